// Settings > Language as a user tries it: French or German re-captions the window with the shipped
// texts, the bar still shows every caption whole, and English comes back.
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
#include <QImage>

#include <map>
#include <optional>

namespace
{

constexpr int MenuBarLabels = 7;

QString Label(int Index)
{
    return QStringLiteral("MenuBarLabel") + QString::number(Index);
}

// The whole menu bar on the screen: from its first label to its last.
QRect MenuBarRect(gui::TGuiDriver &D)
{
    QRect bar;
    for (int i = 0; i < MenuBarLabels; ++i)
        bar = bar.united(D.ControlRect(Label(i)));
    return bar;
}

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
    const QString folder = D.OnMain([] { return ProgramFolder; });
    TMemIniFile ini(folder + QStringLiteral("Lang/") + File);
    return ini.ReadString(Section, Key, QString()).remove(QLatin1Char('&')).trimmed();
}

void ChooseLanguage(gui::TGuiDriver &D, const char *Item)
{
    D.ClickMenu({Label(5), QStringLiteral("MI_Language"), QString::fromLatin1(Item)});
    gui::WaitMenusClosed(D);
}

// Every label shows its text whole, and the bar is not blank: some dark text on it.
void ExpectBarReadable(gui::TGuiDriver &D, const QString &Language)
{
    for (int i = 0; i < MenuBarLabels; ++i)
        D.WaitFor(Language + QStringLiteral(": menu bar label %1 shown whole").arg(i),
                  [&] { return D.IsFullyShown(Label(i)); });
    D.WaitFor(Language + QStringLiteral(": text on the menu bar"), [&] {
        const QImage bar = D.Grab(MenuBarRect(D));
        return gui::ShareNear(bar, bar.rect(), QColor(0x30, 0x30, 0x30), 90) > 0.005;
    });
}

// The locale the program is started with: LANG alone, the other locale variables unset; the old
// values come back at the end.
class TLocaleScope
{
public:
    explicit TLocaleScope(const char *Lang)
    {
        for (const char *name : Names) {
            FSaved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
            qunsetenv(name);
        }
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
    TLocaleScope(const TLocaleScope &) = delete;
    TLocaleScope &operator=(const TLocaleScope &) = delete;

private:
    static constexpr const char *Names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<const char *, std::optional<QByteArray>> FSaved;
};

} // namespace

GUI_PHASE(LanguageFirstStartFrench)
{
    D.Run(QStringLiteral("a first start on a French desktop comes up in French"), [&] {
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        const int32_t index = D.OnMain([] { return LanguageIndex; });
        D.Expect(index == LANG_FRENCH, QStringLiteral("the language index is %1").arg(index));
        const QString file = QStringLiteral("French.ini"), section = QStringLiteral("MainForm");
        const QString expected =
            ShippedText(D, file, section, QStringLiteral("MainForm.MainMenuFile.Caption"));
        D.Expect(!expected.isEmpty(), QStringLiteral("no French caption for the first label"));
        D.WaitFor(QStringLiteral("the first label to show ") + expected,
                  [&] { return D.ControlText(Label(0)) == expected; });
        D.Shot(QStringLiteral("editor"));
        ExpectBarReadable(D, QStringLiteral("French"));
    });

    D.Run(QStringLiteral("Exit"), [&] { gui::ExitThroughMenu(D); });
}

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
        englishBar = D.Grab(MenuBarRect(D));
        D.Shot(QStringLiteral("english"));
    });

    D.Run(QStringLiteral("Settings > Language > French re-captions the window"), [&] {
        ChooseLanguage(D, "MI_French");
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
            const QString shown = D.ControlText(QString::fromLatin1(t.control)).remove(QLatin1Char('&'));
            D.Expect(!expected.isEmpty() && shown == expected, QString::fromLatin1(t.control) +
                                                                   QStringLiteral(" shows ") + shown +
                                                                   QStringLiteral(", not ") + expected);
        }
        ExpectBarReadable(D, QStringLiteral("French"));
        const QImage frenchBar = D.Grab(MenuBarRect(D));
        D.Expect(frenchBar != englishBar, QStringLiteral("the menu bar's pixels did not change"));
    });

    D.Run(QStringLiteral("Settings > Language > English brings every caption back"), [&] {
        ChooseLanguage(D, "MI_English");
        D.WaitFor(QStringLiteral("the bar in English"), [&] { return LabelTexts(D) == english; });
        const int32_t index = D.OnMain([] { return LanguageIndex; });
        D.Expect(index == LANG_ENGLISH, QStringLiteral("the language index is %1").arg(index));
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

    gui::SaveAndExitStep(D, C.File(QStringLiteral("german.zerazo")));
}

TEST(GuiStory, TheLanguageMenuSwitchesTheWindowToFrenchOrGermanAndBack)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    const TLocaleScope locale("en_US.UTF-8");
    gui::TGuiRun run(QStringLiteral("language"));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("LanguageSwitch")));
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
