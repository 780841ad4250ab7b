// Settings > Language as a user tries it: French or German re-captions the window with the shipped
// texts, the bar still shows every caption whole, and English comes back. On the start screen the
// switch names the new project in French, and the file dialog then speaks French and shows its
// columns whole.
#include "ExportVariant.h"
#include "FileSteps.h"
#include "GuiPhase.h"
#include "WaitSteps.h"

#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Forms.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QImage>
#include <QListView>
#include <QTreeView>

#include <map>
#include <optional>

namespace
{

// The labels are numbered from 0 to 6; the loops below and the fixed names such as MenuBarLabel5
// depend on this numbering.
constexpr int MenuBarLabels = 7;

QString Label(int Index)
{
    return QStringLiteral("MenuBarLabel") + QString::number(Index);
}

// The whole menu bar on the screen: from its first label to its last.
QRect MenuBarRect(gui::TGuiDriver &D)
{
    // The rectangle starts out null, and uniting a null rectangle with another gives the other
    // one, so the screen's corner at 0,0 is not drawn into the result.
    QRect bar;
    for (int i = 0; i < MenuBarLabels; ++i)
        bar = bar.united(D.ControlRect(Label(i)));
    return bar;
}

// The texts stand in label order, so two lists can be compared as a whole: equal means all seven
// captions match, unequal means at least one differs.
QStringList LabelTexts(gui::TGuiDriver &D)
{
    QStringList texts;
    for (int i = 0; i < MenuBarLabels; ++i)
        texts << D.ControlText(Label(i));
    return texts;
}

// A text of the shipped language file, read the way the program reads it, without the hot-key mark.
QString ShippedText(gui::TGuiDriver &D, const QString &File, const QString &Section, const QString &Key)
{
    // The folder is joined to "Lang/" with no separator between them, so ProgramFolder has to end
    // with a slash.
    const QString folder = D.OnMain([] { return ProgramFolder; });
    TMemIniFile ini(folder + QStringLiteral("Lang/") + File);
    // A missing file, section or key gives an empty string. The French and German checks test for
    // that first, as an empty expected text would match a control that shows nothing. A caption
    // stored as "&File" comes back as "File".
    return ini.ReadString(Section, Key, QString()).remove(QLatin1Char('&')).trimmed();
}

void ChooseLanguage(gui::TGuiDriver &D, const char *Item)
{
    // The menu is reached by label number and item name, not by caption, so the same call works
    // whichever language the window shows at the time.
    D.ClickMenu({Label(5), QStringLiteral("MI_Language"), QString::fromLatin1(Item)});
    // A menu still open could lie over the bar or the controls that the callers grab and check
    // next.
    gui::WaitMenusClosed(D);
}

// Every label shows its text whole, and the bar is not blank: some dark text on it.
void ExpectBarReadable(gui::TGuiDriver &D, const QString &Language)
{
    // Each label has its own wait, so a failure names the language and the number of the label
    // that is cut.
    for (int i = 0; i < MenuBarLabels; ++i)
        D.WaitFor(Language + QStringLiteral(": menu bar label %1 shown whole").arg(i),
                  [&] { return D.IsFullyShown(Label(i)); });
    D.WaitFor(Language + QStringLiteral(": text on the menu bar"), [&] {
        const QImage bar = D.Grab(MenuBarRect(D));
        // More than 0.5% of the bar's pixels must be near dark grey. This catches a bar whose
        // controls report the right texts and sizes while nothing is painted.
        return gui::ShareNear(bar, bar.rect(), QColor(0x30, 0x30, 0x30), 90) > 0.005;
    });
}

// The locale the program is started with: LANG alone, the other locale variables unset; the old
// values come back at the end.
class TLocaleScope
{
public:
    // The object has to exist before the program starts and to outlive its run; the tests
    // therefore declare it ahead of TGuiRun, which is then destroyed first.
    explicit TLocaleScope(const char *Lang)
    {
        for (const char *name : Names) {
            // An unset variable and one set to an empty value both read as empty bytes, so the
            // unset case is kept apart as nullopt and the destructor can bring back either state
            // exactly.
            FSaved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
            qunsetenv(name);
        }
        // LANG is itself one of Names and was cleared by the loop, so it can be set only after the
        // loop has ended.
        qputenv("LANG", Lang);
    }
    ~TLocaleScope()
    {
        for (const char *name : Names) {
            if (FSaved[name])
                qputenv(name, *FSaved[name]);
            else
                qunsetenv(name);
        }
    }
    // A copy would put the old values back a second time, possibly in the middle of another scope.
    TLocaleScope(const TLocaleScope &) = delete;
    TLocaleScope &operator=(const TLocaleScope &) = delete;

private:
    // LANGUAGE, LC_ALL and LC_MESSAGES take precedence over LANG when the language of messages is
    // chosen. If one of them stayed set on the test machine, the LANG given here could be without
    // effect.
    static constexpr const char *Names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // The keys are compared as pointers, not as text. That works because the constructor and the
    // destructor both take them from the same Names array.
    std::map<const char *, std::optional<QByteArray>> FSaved;
};

} // namespace

// Nothing is chosen in the menu here: the French has to come from the locale alone, which the test
// sets to fr_FR.UTF-8 before the run.
GUI_PHASE(LanguageFirstStartFrench)
{
    D.Run(QStringLiteral("a first start on a French desktop comes up in French"), [&] {
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        const int32_t index = D.OnMain([] { return LanguageIndex; });
        D.Expect(index == LANG_FRENCH, QStringLiteral("the language index is %1").arg(index));
        const QString file = QStringLiteral("French.ini"), section = QStringLiteral("MainForm");
        const QString expected =
            ShippedText(D, file, section, QStringLiteral("MainForm.MainMenuFile.Caption"));
        // Without this check a missing caption would leave the wait below looking for an empty
        // label text.
        D.Expect(!expected.isEmpty(), QStringLiteral("no French caption for the first label"));
        D.WaitFor(QStringLiteral("the first label to show ") + expected,
                  [&] { return D.ControlText(Label(0)) == expected; });
        D.Shot(QStringLiteral("editor"));
        ExpectBarReadable(D, QStringLiteral("French"));
    });

    D.Run(QStringLiteral("Exit"), [&] { gui::ExitThroughMenu(D); });
}

// The phase goes from English to French and back. It has to end in English, because the German
// phase follows in the same run and takes the captions it finds at its start as the English ones.
GUI_PHASE(LanguageSwitch)
{
    QStringList english;
    QImage englishBar;
    D.Run(QStringLiteral("the editor starts in English"), [&] {
        // The German phase's start saves through the wizard, whatever the clock chose at this one.
        gui::StoreExportDialogVariant(D, false);
        english = LabelTexts(D);
        D.Expect(english.value(0) == QStringLiteral("File"),
                 QStringLiteral("the first label is ") + english.value(0));
        ExpectBarReadable(D, QStringLiteral("English"));
        // Grabbed only after the bar proved readable, so the later comparison with the French bar
        // is not made against a half-painted picture.
        englishBar = D.Grab(MenuBarRect(D));
        D.Shot(QStringLiteral("english"));
    });

    D.Run(QStringLiteral("Settings > Language > French re-captions the window"), [&] {
        ChooseLanguage(D, "MI_French");
        // This ends as soon as one caption differs from the English list; whether the captions are
        // the right ones is decided by the table below.
        D.WaitFor(QStringLiteral("the bar in French"), [&] { return LabelTexts(D) != english; });
        D.Shot(QStringLiteral("french"));
        const int32_t index = D.OnMain([] { return LanguageIndex; });
        D.Expect(index == LANG_FRENCH, QStringLiteral("the language index is %1").arg(index));
        const QString file = QStringLiteral("French.ini"), section = QStringLiteral("MainForm");
        const struct {
            const char *control, *key;
        } texts[] = {
            {"MenuBarLabel0", "MainForm.MainMenuFile.Caption"},
            {"MenuBarLabel5", "MainForm.MI_Settings.Caption"},
            {"MenuBarLabel6", "MainForm.MainMenuHelp.Caption"},
            {"ButtonConvert", "MainForm.ButtonConvert.Caption"},
        };
        for (const auto &t : texts) {
            const QString expected = ShippedText(D, file, section, QString::fromLatin1(t.key));
            // A button's text may still carry its hot-key mark, while ShippedText has it removed,
            // so it is taken off here too before the two are compared.
            const QString shown = D.ControlText(QString::fromLatin1(t.control)).remove(QLatin1Char('&'));
            D.Expect(!expected.isEmpty() && shown == expected, QString::fromLatin1(t.control) +
                                                                   QStringLiteral(" shows ") + shown +
                                                                   QStringLiteral(", not ") + expected);
        }
        ExpectBarReadable(D, QStringLiteral("French"));
        const QImage frenchBar = D.Grab(MenuBarRect(D));
        // The texts above are what the controls report; the pixels show that the bar was painted
        // anew as well. Images of different sizes also count as different, so a bar that changed
        // its width passes.
        D.Expect(frenchBar != englishBar, QStringLiteral("the menu bar's pixels did not change"));
    });

    D.Run(QStringLiteral("Settings > Language > English brings every caption back"), [&] {
        ChooseLanguage(D, "MI_English");
        D.WaitFor(QStringLiteral("the bar in English"), [&] { return LabelTexts(D) == english; });
        const int32_t index = D.OnMain([] { return LanguageIndex; });
        D.Expect(index == LANG_ENGLISH, QStringLiteral("the language index is %1").arg(index));
        // The save button is not part of the english list, which holds the bar's labels only, so
        // its caption is compared with the shipped English file.
        D.Expect(D.ControlText(QStringLiteral("ButtonConvert")).remove(QLatin1Char('&')) ==
                     ShippedText(D, QStringLiteral("English.ini"), QStringLiteral("MainForm"),
                                 QStringLiteral("MainForm.ButtonConvert.Caption")),
                 QStringLiteral("the save button is not English again"));
        ExpectBarReadable(D, QStringLiteral("English"));
        D.Shot(QStringLiteral("english-again"));
    });

    D.Run(QStringLiteral("Exit"), [&] { gui::ExitThroughMenu(D); });
}

// German runs about a third longer than English: the bar, the player and the save-video wizard show
// the shipped German texts, the bar whole.
GUI_PHASE(LanguageSwitchGerman)
{
    QStringList english;
    D.Run(QStringLiteral("a clip is added, so that a video can be saved"), [&] {
        // Taken before the switch, as both the wait for German and the wait for English at the end
        // compare against it.
        english = LabelTexts(D);
        gui::AddFileThroughButton(D, C.File(QStringLiteral("clip.mp4")), 1);
    });

    const QString file = QStringLiteral("German.ini");
    D.Run(QStringLiteral("Settings > Language > German re-captions the bar and the player"), [&] {
        ChooseLanguage(D, "MI_German");
        D.WaitFor(QStringLiteral("the bar in German"), [&] { return LabelTexts(D) != english; });
        D.Shot(QStringLiteral("german"));
        const int32_t index = D.OnMain([] { return LanguageIndex; });
        D.Expect(index == LANG_GERMAN, QStringLiteral("the language index is %1").arg(index));
        // Label 4 has no row here, so its text is not compared with the shipped file;
        // ExpectBarReadable still checks that it is shown whole.
        const struct {
            int label;
            const char *key;
        } bar[] = {
            {0, "MainForm.MainMenuFile.Caption"},    {1, "MainForm.MainMenuEdit.Caption"},
            {2, "MainForm.MainMenuProject.Caption"}, {3, "MainForm.MainMenuVideo.Caption"},
            {5, "MainForm.MI_Settings.Caption"},     {6, "MainForm.MainMenuHelp.Caption"},
        };
        for (const auto &b : bar) {
            const QString expected =
                ShippedText(D, file, QStringLiteral("MainForm"), QString::fromLatin1(b.key));
            const QString shown = D.ControlText(Label(b.label));
            D.Expect(!expected.isEmpty() && shown == expected, Label(b.label) + QStringLiteral(" shows ") +
                                                                   shown + QStringLiteral(", not ") +
                                                                   expected);
        }
        ExpectBarReadable(D, QStringLiteral("German"));
        // The player's own texts: its snapshot button's hint.
        const QString hint = D.OnMain([] {
            // A hint is not part of a control's text, so the button is looked up through its form.
            // If the form or the button is not found the result is an empty string, which cannot
            // pass below because the expected hint must not be empty.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *form = dynamic_cast<TForm *>(TControl::FromWidget(w));
                    form && form->Name() == QLatin1String("MainForm"))
                    if (auto *c =
                            dynamic_cast<TControl *>(form->FindComponent(QStringLiteral("ButtonFrameSave"))))
                        return c->Hint();
            return QString();
        });
        const QString expectedHint =
            ShippedText(D, file, QStringLiteral("MainForm"), QStringLiteral("MainForm.ButtonFrameSave.Hint"));
        D.Expect(!expectedHint.isEmpty() && hint == expectedHint,
                 QStringLiteral("the player's snapshot hint is ") + hint + QStringLiteral(", not ") +
                     expectedHint);
    });

    D.Run(QStringLiteral("the save-video wizard opens with its German title"), [&] {
        D.Click(QStringLiteral("ButtonConvert"));
        D.WaitWindow(QStringLiteral("FormVideoWizard"), 30000);
        const QString expected =
            ShippedText(D, file, QStringLiteral("VERSION240"), QStringLiteral("CAPTION_SAVE_VIDEO"));
        D.Expect(!expected.isEmpty(), QStringLiteral("no German title for the wizard"));
        D.WaitFor(QStringLiteral("the wizard's title to read ") + expected,
                  [&] { return D.ControlText(QStringLiteral("FormVideoWizard.LabelTitle")) == expected; });
        D.Shot(QStringLiteral("german-wizard"));
        // The key goes to whichever window is active, so Escape is held back until the wizard is
        // the one that receives it.
        D.WaitFor(QStringLiteral("the wizard to have the keys"),
                  [&] { return D.WindowActive(QStringLiteral("FormVideoWizard")); });
        D.Keys(QStringLiteral("Escape"));
        D.WaitFor(QStringLiteral("the wizard to close"),
                  [&] { return !D.WindowShown(QStringLiteral("FormVideoWizard")); });
    });

    D.Run(QStringLiteral("Settings > Language > English again"), [&] {
        ChooseLanguage(D, "MI_English");
        D.WaitFor(QStringLiteral("the bar in English"), [&] { return LabelTexts(D) == english; });
        ExpectBarReadable(D, QStringLiteral("English"));
        D.Shot(QStringLiteral("english-after-german"));
    });

    // The added clip changed the project, so this phase ends with a save to a file of its own
    // before the exit, unlike the French phases, which leave through the menu directly.
    gui::SaveAndExitStep(D, C.File(QStringLiteral("german.zerazo")));
}

namespace
{

// The shown file dialog's list once it lists every entry of Folder with its kind, or null.
QTreeView *ListedFolder(const QString &Folder)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (!dialog || !dialog->isVisible())
            continue;
        // "treeView" here, and "sidebar" and "fileNameEdit" further down, are object names inside
        // Qt's own file dialog. A native dialog of the desktop has no such children, and the
        // search would find nothing.
        auto *list = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        auto *model = dialog->findChild<QFileSystemModel *>();
        if (!list || !model)
            return nullptr;
        const QModelIndex root = model->index(Folder);
        // The model fills in the background, so its row count is held against what is on disk. For
        // the test's folder, with Vacances and clip.mp4, the result stays null until two rows are
        // there.
        const int entries = int(QDir(Folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
        if (model->rowCount(root) < entries)
            return nullptr;
        // Column 2 of the file system model is the kind of the entry. An empty one means that
        // row's details have not arrived yet, and column widths measured now would be too small.
        for (int r = 0; r < model->rowCount(root); ++r)
            if (model->index(r, 2, root).data().toString().isEmpty())
                return nullptr;
        return list;
    }
    return nullptr;
}

// What the shown dialog's list and places cut, and the kind it gives a folder of Folder.
struct TDialogLook {
    // Holds the captions of the columns that are too narrow, "places" for the side list, or "no
    // dialog" when there was nothing to measure; empty means that everything fits.
    QStringList Cut;
    QString FolderKind;
};

// It reads live widgets and so has to run on the program's main thread; the phase below calls it
// inside WaitForMain, which repeats it until the look is right.
TDialogLook LookAtDialog(const QString &Folder)
{
    TDialogLook look;
    QTreeView *list = ListedFolder(Folder);
    if (!list) {
        // The entry keeps Cut from being empty, so a dialog that is absent or still loading is not
        // taken for one where all columns fit.
        look.Cut << QStringLiteral("no dialog");
        return look;
    }
    // The cast holds while the dialog has no proxy model set, as the view then works directly on
    // the file system model.
    auto *model = static_cast<QFileSystemModel *>(list->model());
    const QModelIndex root = model->index(Folder);
    // With several folders the last one's kind remains; the test's folder holds just Vacances.
    // Without a folder the text stays empty and the caller's wait goes on.
    for (int r = 0; r < model->rowCount(root); ++r)
        if (model->isDir(model->index(r, 0, root)))
            look.FolderKind = model->index(r, 2, root).data().toString();
    QHeaderView *header = list->header();
    // Counting from 1 leaves the name column out, so a long file name cut there is no failure.
    for (int i = 1; i < header->count(); ++i) {
        // A column needs the wider of its caption and its widest cell: with a caption of 90 and a
        // cell of 120, a section of 100 counts as cut. The list is cast to its base class because
        // QTreeView makes sizeHintForColumn protected, while QAbstractItemView has it public.
        const int need = std::max(header->sectionSizeHint(i),
                                  static_cast<const QAbstractItemView *>(list)->sizeHintForColumn(i));
        if (!header->isSectionHidden(i) && header->sectionSize(i) < need)
            look.Cut << model->headerData(i, Qt::Horizontal).toString();
    }
    if (auto *places = list->window()->findChild<QListView *>(QStringLiteral("sidebar"));
        places && places->sizeHintForColumn(0) > places->viewport()->width())
        look.Cut << QStringLiteral("places");
    return look;
}

} // namespace

GUI_PHASE(StartScreenLanguageSwitch)
{
    const QString french = QStringLiteral("French.ini");
    D.Run(QStringLiteral("the start screen shows with the program's name as the title"), [&] {
        D.WaitShown(QStringLiteral("MainForm.ButtonNewProject"), 30000);
        D.Expect(D.ControlText(QStringLiteral("LabelTitle")) == QStringLiteral("Quorvel"),
                 QStringLiteral("the title reads ") + D.ControlText(QStringLiteral("LabelTitle")));
    });

    D.Run(QStringLiteral("Settings > Language > French re-captions the start screen and its title"), [&] {
        ChooseLanguage(D, "MI_French");
        const QString create = ShippedText(D, french, QStringLiteral("FormStart"),
                                           QStringLiteral("FormStart.LabelCreate1.Caption"));
        D.Expect(!create.isEmpty(), QStringLiteral("no French caption for the start screen"));
        // The control is found on MainForm although its text stands in the FormStart section, so
        // the name used for the control and the key used for the text differ.
        D.WaitFor(QStringLiteral("the start screen in French"),
                  [&] { return D.ControlText(QStringLiteral("MainForm.LabelCreate1")) == create; });
        D.Shot(QStringLiteral("start-french"));
        // The never-saved project behind the start screen is named in French.
        const QString name =
            ShippedText(D, french, QStringLiteral("VERSION125"), QStringLiteral("NEW_PROJECT_NAME_DEF"));
        const QString title = D.ControlText(QStringLiteral("LabelTitle"));
        // Only the two ends of the title are compared, so something may stand between the
        // project's name and the program's, such as a number after the name.
        D.Expect(!name.isEmpty() && title.startsWith(name) && title.endsWith(QStringLiteral(" - Quorvel")),
                 QStringLiteral("the title reads ") + title);
        // The loop's name hides the project name declared above it. Longer French texts may
        // outgrow the room the English ones had, so each of these four labels is checked for being
        // cut.
        for (const char *name : {"LabelCreate1", "LabelCreate2", "LabelTools1", "LabelTools2"})
            D.Expect(D.IsFullyShown(QStringLiteral("MainForm.") + QString::fromLatin1(name)),
                     QString::fromLatin1(name) + QStringLiteral(" is cut"));
    });

    D.Run(QStringLiteral("a new project is named in French"), [&] {
        // Two forms have a button of this name, so the form is given as a prefix: the first click
        // opens the creation form, the second confirms it.
        D.Click(QStringLiteral("MainForm.ButtonNewProject"));
        D.WaitShown(QStringLiteral("FormCreateProject.ButtonNewProject"));
        D.Click(QStringLiteral("FormCreateProject.ButtonNewProject"));
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        const QString name =
            ShippedText(D, french, QStringLiteral("VERSION125"), QStringLiteral("NEW_PROJECT_NAME_DEF"));
        D.Expect(!name.isEmpty(), QStringLiteral("no French name for a new project"));
        D.WaitFor(QStringLiteral("the title to name the project ") + name, [&] {
            const QString title = D.ControlText(QStringLiteral("LabelTitle"));
            return title.startsWith(name) && title.endsWith(QStringLiteral(" - Quorvel"));
        });
    });

    D.Run(QStringLiteral("the add-video dialog names a folder in French and shows its columns whole"), [&] {
        const QString folder = C.File(QStringLiteral("media"));
        D.ClickMenu({QStringLiteral("MenuBarLabel2"), QStringLiteral("MenuItemProjectAddVideo")});
        D.WaitShown(QStringLiteral("fileNameEdit"), 60000);
        // Typed text goes to the widget that has the focus. Being shown is not enough: the first
        // letters of the path could be lost before the field takes the keys.
        D.WaitForMain(QStringLiteral("the dialog's name field to have the keys"), [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible())
                    if (auto *field = dialog->findChild<QWidget *>(QStringLiteral("fileNameEdit")))
                        return field->hasFocus();
            return false;
        });
        // The path ends in a slash and names a folder, so Return makes the dialog go into it
        // instead of accepting a file.
        D.Type(folder + QLatin1Char('/'));
        D.Keys(QStringLiteral("Return"));
        D.WaitForMain(QStringLiteral("the dialog to list the folder"),
                      [&] { return ListedFolder(folder) != nullptr; });
        // The columns widen as the folder's rows come in.
        TDialogLook look;
        // All three conditions are needed: nothing is cut, a folder's kind has been read, and that
        // kind is not the English word. The look is taken afresh on every try, since widths and
        // rows are still changing.
        D.WaitForMain(QStringLiteral("a folder named in French and every column whole"), [&] {
            look = LookAtDialog(folder);
            return look.Cut.isEmpty() && !look.FolderKind.isEmpty() &&
                   look.FolderKind != QLatin1String("Folder");
        });
        D.Shot(QStringLiteral("file-dialog-french"));
        // The typed folder left the name field's completions open: the first Escape closes them.
        const auto completions = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowType() == Qt::Popup)
                    return true;
            return false;
        };
        // Escape is sent here only if a popup is really open. Without one, this key would already
        // close the dialog and the next Escape would go to the window behind it.
        if (D.OnMain(completions)) {
            D.Keys(QStringLiteral("Escape"));
            D.WaitForMain(QStringLiteral("the name field's completions to close"),
                          [&] { return !completions(); });
        }
        D.Keys(QStringLiteral("Escape"));
        D.WaitGone(QStringLiteral("fileNameEdit"));
    });

    D.Run(QStringLiteral("Exit"), [&] { gui::ExitThroughMenu(D); });
}

TEST(GuiStory, TheLanguageMenuSwitchesTheWindowToFrenchOrGermanAndBack)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    // The locale is fixed to English so that the first phase finds "File" on the bar whatever the
    // machine's own settings are. The object needs a name: an unnamed one would be destroyed at
    // the end of this line.
    const TLocaleScope locale("en_US.UTF-8");
    gui::TGuiRun run(QStringLiteral("language"));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("LanguageSwitch")));
    // Made between the two phases because only the German one adds it; the first phase runs
    // without any media.
    ASSERT_TRUE(gui::MakeColourClip(run.File(QStringLiteral("clip.mp4")), QColor(0x20, 0x80, 0xC0), 3));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("LanguageSwitchGerman")));
}

TEST(GuiStory, AFirstStartOnAFrenchDesktopComesUpInFrench)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    const TLocaleScope locale("fr_FR.UTF-8");
    gui::TGuiRun run(QStringLiteral("language-first-start"));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("LanguageFirstStartFrench")));
}

TEST(GuiStory, OnTheStartScreenFrenchNamesTheProjectAndTheFileDialogFitsItsTexts)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    const TLocaleScope locale("en_US.UTF-8");
    gui::TGuiRun run(QStringLiteral("language-start-screen"));
    // This makes media and Vacances in one go. It has to come before the clip, which is written
    // into media, and Vacances is the folder whose kind the dialog must name in French.
    ASSERT_TRUE(QDir().mkpath(run.File(QStringLiteral("media/Vacances"))));
    ASSERT_TRUE(gui::MakeColourClip(run.File(QStringLiteral("media/clip.mp4")), QColor(0x20, 0x80, 0xC0), 2));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("StartScreenLanguageSwitch")));
}
