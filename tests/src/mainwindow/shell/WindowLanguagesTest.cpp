// With each shipped language file loaded (English, French, German, Italian), no window of the program
// shows a Russian text, nor an English one where the language has its own: every caption, hint, list
// item, tab and menu item of the main window and of each dialog, the title the system shows for it,
// and the texts the timeline paints, come from the file.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "src/audiotools/FormAudioRecord.h"
#include "src/audiotools/FrameAudioRecord.h"
#include "src/audiotools/RemovePausesForm.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/cutting/DlgCrop.h"
#include "src/cutting/DlgCutPhoto.h"
#include "src/cutting/DlgCutVideo.h"
#include "src/cutting/Player.h"
#include "src/export/FormCreateVideo.h"
#include "src/export/FormatSettings.h"
#include "src/export/VideoWizard.h"
#include "src/export/VideoWizardSideForms.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/ProgressForm.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/editing/ProjectWizardAdapter.h"
#include "src/mainwindow/editing/RemovePausesEntry.h"
#include "src/mainwindow/editing/ToolsPage.h"
#include "src/mainwindow/layers/AfterAddTextLayerForm.h"
#include "src/mainwindow/layers/AfterTitlesForm.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/CreateVideoDialog.h"
#include "src/mainwindow/media/MainFormRenderHost.h"
#include "src/mainwindow/shell/AboutForm.h"
#include "src/mainwindow/shell/ExceptionLog.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/mainwindow/shell/PostcardWizard.h"
#include "src/mainwindow/shell/ProgramOptionsForm.h"
#include "src/mainwindow/shell/ProjectExportForm.h"
#include "src/mainwindow/shell/ReviewForm.h"
#include "src/mainwindow/shell/Settings.h"
#include "src/mainwindow/shell/StartScreen.h"
#include "src/mainwindow/shell/UpdateFreeForm.h"
#include "src/mediapanels/MediaInfoForm.h"
#include "src/mediapanels/WebcamForm.h"
#include "src/mediapanels/WebcamSettings.h"
#include "src/postcard/WizardPostcardForm.h"
#include "src/presets/FramePresets.h"
#include "src/project/DlgFileNotFound.h"
#include "src/project/ProjectBackups.h"
#include "src/render/FrmMain.h"
#include "src/sharedforms/EditForm.h"
#include "src/sharedforms/FormDrag.h"
#include "src/sharedforms/FormGallery.h"
#include "src/start/FormCreateProject.h"
#include "src/start/FormCustomRatio.h"
#include "src/start/FormCutTitles.h"
#include "src/start/FormFirstSave.h"
#include "src/start/FormProgressEvent.h"
#include "src/start/FormRecentFiles.h"
#include "src/start/FormStart.h"
#include "src/start/FormTitleWizard.h"
#include "src/start/News.h"
#include "src/start/ProjectWizard.h"
#include "src/templateeditor/FormTemplateWizard.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineMoving.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"
#include "tests/src/mainwindow/shell/WindowsList.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include <functional>

using testsupport::MainWindowTest;

namespace
{

bool HasCyrillic(const QString &Text)
{
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return Text.contains(cyrillic);
}

// Every value of the sections of an ini file (all sections when Section is empty), as the program
// shows it: without the hot-key mark, trimmed, line breaks as blanks.
QSet<QString> IniValues(const QString &File, const QString &Section = QString())
{
    QSet<QString> values;
    TMemIniFile ini(File);
    TStringList sections;
    ini.ReadSections(&sections);
    for (int32_t i = 0; i < sections.Count(); ++i) {
        if (!Section.isEmpty() && sections[i] != Section)
            continue;
        TStringList keys;
        ini.ReadSection(sections[i], &keys);
        for (int32_t k = 0; k < keys.Count(); ++k)
            values.insert(ini.ReadString(sections[i], keys[k], QString())
                              .remove(QLatin1Char('&'))
                              .replace(QStringLiteral("||"), QStringLiteral(" "))
                              .trimmed());
    }
    values.remove(QString());
    return values;
}

// The texts English shows that another language shows otherwise: an English text among the visible
// ones of that language is one left untranslated.
struct TEnglishLeft {
    QSet<QString> English, Own;
    bool Left(const QString &Text) const
    {
        const QString t = QString(Text)
                              .remove(QLatin1Char('&'))
                              .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                              .trimmed();
        return English.contains(t) && !Own.contains(t);
    }
};

// Every Russian text the component tree under Root and its widgets hold, as "where: text", and with
// English set every English text left in another language.
class TRussianTexts
{
public:
    const TEnglishLeft *English = nullptr;

    void Walk(TComponent *Root)
    {
        if (Root == nullptr)
            return;
        WalkComponent(Root, Root->Name());
        if (auto *control = dynamic_cast<TControl *>(Root))
            WalkWidget(control->Widget(), Root->Name());
    }
    void Check(const QString &Where, const QString &Text)
    {
        if (HasCyrillic(Text))
            Found << Where + QStringLiteral(": ") + Text;
        else if (English && English->Left(Text))
            Found << Where + QStringLiteral(" (English): ") + Text;
    }
    QStringList Found;

private:
    void WalkComponent(TComponent *C, const QString &Path)
    {
        if (!FSeen.contains(C)) {
            FSeen.insert(C);
            if (auto *control = dynamic_cast<TControl *>(C)) {
                Check(Path + QStringLiteral(".Caption"), control->Caption());
                Check(Path + QStringLiteral(".Hint"), control->Hint());
                // Picture buttons draw texts of their own.
                if (auto *b = dynamic_cast<TImageButton *>(C))
                    Check(Path + QStringLiteral(".Text"), b->Text());
                if (auto *b = dynamic_cast<TImageButtonExt *>(C))
                    Check(Path + QStringLiteral(".TextHint"), b->TextHint());
            } else if (auto *item = dynamic_cast<TMenuItem *>(C)) {
                Check(Path + QStringLiteral(".Caption"), item->Caption());
                Check(Path + QStringLiteral(".Hint"), item->Hint());
                for (int32_t i = 0; i < item->Count(); ++i)
                    WalkComponent(item->Items(i), Path + QLatin1Char('/') + item->Items(i)->Name());
            }
            for (int32_t i = 0; i < C->ComponentCount(); ++i)
                WalkComponent(C->Components(i), Path + QLatin1Char('.') + C->Components(i)->Name());
        }
    }
    void WalkWidget(QWidget *W, const QString &Path)
    {
        if (W == nullptr)
            return;
        const QString where = Path + QLatin1Char('<') + QString::fromLatin1(W->metaObject()->className()) +
                              QLatin1Char(' ') + W->objectName() + QLatin1Char('>');
        Check(where + QStringLiteral(" title"), W->windowTitle());
        // The system shows the program's title after a window's own.
        if (W->isWindow())
            Check(where + QStringLiteral(" program title"), QGuiApplication::applicationDisplayName());
        Check(where + QStringLiteral(" tool tip"), W->toolTip());
        if (auto *l = qobject_cast<QLabel *>(W))
            Check(where, l->text());
        if (auto *b = qobject_cast<QAbstractButton *>(W))
            Check(where, b->text());
        if (auto *g = qobject_cast<QGroupBox *>(W))
            Check(where, g->title());
        if (auto *e = qobject_cast<QLineEdit *>(W)) {
            Check(where, e->text());
            Check(where + QStringLiteral(" hint"), e->placeholderText());
        }
        if (auto *e = qobject_cast<QPlainTextEdit *>(W))
            Check(where, e->toPlainText());
        if (auto *e = qobject_cast<QTextEdit *>(W))
            Check(where, e->toPlainText());
        if (auto *c = qobject_cast<QComboBox *>(W))
            for (int i = 0; i < c->count(); ++i)
                Check(where + QStringLiteral(" item %1").arg(i), c->itemText(i));
        if (auto *l = qobject_cast<QListWidget *>(W))
            for (int i = 0; i < l->count(); ++i)
                Check(where + QStringLiteral(" item %1").arg(i), l->item(i)->text());
        if (auto *t = qobject_cast<QTabBar *>(W))
            for (int i = 0; i < t->count(); ++i)
                Check(where + QStringLiteral(" tab %1").arg(i), t->tabText(i));
        if (auto *m = qobject_cast<QMenu *>(W))
            for (QAction *a : m->actions())
                Check(where + QStringLiteral(" action"), a->text());
        for (QObject *child : W->children())
            if (auto *w = qobject_cast<QWidget *>(child))
                WalkWidget(w, Path);
    }
    QSet<TComponent *> FSeen;
};

// The language file loaded and the string table filled from it; the built-in texts come back at the
// end, as the other tests of the process expect them.
class WindowLanguagesTest : public MainWindowTest, public ::testing::WithParamInterface<int32_t>
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The microphone folder is named in the language of the run that first stored it; here every
        // run is a first one.
        if (TRegistry reg; OpenSettingsKey(&reg))
            reg.DeleteValue(QStringLiteral("AudioRecordsPath"));
        FOldIndex = LanguageIndex;
        LoadLanguageFile(GetParam());
        ASSERT_TRUE(LangIni) << "no language file " << GetParam() << " in " << ProgramFolder.toStdString();
        FillStringTable();
        if (GetParam() != LANG_ENGLISH) {
            const QString language = LangFileName;
            FEnglish.English = IniValues(ProgramFolder + QStringLiteral("Lang/English.ini"));
            FEnglish.Own = IniValues(language);
            const QString catalogue = ProgramFolder + QStringLiteral("Presets2/PresetsCtgNames.dat");
            FEnglish.English += IniValues(catalogue, QStringLiteral("english"));
            FEnglish.Own += IniValues(catalogue, GetLanguageName().toLower());
        }
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        LangIni.reset();
        LangFileName.clear();
        LanguageIndex = FOldIndex;
        for (const TStringTableEntry &entry : StringTableEntries())
            *entry.Text = entry.BuiltIn.toString();
        for (int32_t i = 0; i < MassRenderCount; ++i)
            MassRenderOperations[size_t(i)] = {MassRenderBuiltInName(i).toString(), QStringLiteral("1")};
        if (Application)
            Application->SetToolkitLanguage(QString());
    }

    // Shows the window offscreen for a moment, so that texts filled as it opens are there too.
    static void Shown(TForm &Form)
    {
        Form.Show();
        QCoreApplication::processEvents();
        Form.Hide();
    }
    // A checker for this language.
    TRussianTexts Texts() const
    {
        TRussianTexts texts;
        if (GetParam() != LANG_ENGLISH)
            texts.English = &FEnglish;
        return texts;
    }

private:
    testsupport::ProgramFolderScope FFolder;
    int32_t FOldIndex = 0;
    TEnglishLeft FEnglish;
};

std::string Listed(const QStringList &Texts)
{
    return Texts.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST_P(WindowLanguagesTest, TheMainWindowShowsTheLanguagesTexts)
{
    TMainForm &f = Make();
    Shown(f);
    TRussianTexts texts;
    texts.Walk(&f);
    // Texts the timeline paints itself.
    TTimeLineEx *t = f.TimeLineControl();
    for (const QString *s :
         {&t->FSecText, &t->FMilliSecText, &t->FHintTimeLineAdd, &t->FHintMusic, &t->FHintForRecords,
          &t->FHintLayers, &t->FHintDuration, &t->FHintEffectDuration, &t->FHintStarButton,
          &t->FHintTextButton, &t->FHintAddFrame, &t->FHintCutMusic, &t->FHintCutLayer})
        texts.Check(QStringLiteral("timeline"), *s);
    EXPECT_TRUE(texts.Found.isEmpty()) << Listed(texts.Found);
}

TEST_P(WindowLanguagesTest, EveryDialogShowsTheLanguagesTexts)
{
    TMainForm &main = Make();
    const testsupport::TProgramWindows windows(main);
    for (const auto &[name, make] : windows.List()) {
        SCOPED_TRACE(name);
        std::unique_ptr<TForm> form = make();
        Shown(*form);
        TRussianTexts texts = Texts();
        texts.Walk(form.get());
        // The save-video wizard's device and site lists fill when their modes are picked.
        if (auto *wizard = dynamic_cast<TFormVideoWizard *>(form.get())) {
            TRussianTexts devices = Texts();
            form->Show();
            for (TsSpeedButton *mode : {wizard->ButtonMode2, wizard->ButtonMode3}) {
                mode->Click();
                QCoreApplication::processEvents();
                devices.Walk(form.get());
            }
            form->Hide();
            EXPECT_TRUE(devices.Found.isEmpty()) << Listed(devices.Found);
        }
        EXPECT_TRUE(texts.Found.isEmpty()) << Listed(texts.Found);
    }
    // The media player opens its file as it shows, so its texts are read before.
    {
        TPlayerFrm player(nullptr);
        TRussianTexts texts = Texts();
        texts.Walk(&player);
        EXPECT_TRUE(texts.Found.isEmpty()) << Listed(texts.Found);
    }
    // The start screen as the first show puts it up, and its new-project choice.
    SetStartScreenAtFirstShow(main, true);
    PutUpStartScreen(main);
    ASSERT_NE(StartWindow(main), nullptr);
    {
        TRussianTexts texts = Texts();
        texts.Walk(StartWindow(main));
        TFormCreateProject choice(nullptr, StartWindowHost(main));
        texts.Walk(&choice);
        TFormRecentFiles recent(nullptr, StartWindowHost(main));
        texts.Walk(&recent);
        EXPECT_TRUE(texts.Found.isEmpty()) << Listed(texts.Found);
    }
    // The presets page is a frame that windows embed.
    TForm host(nullptr);
    auto *presets = new wz::TFramePagePresets(&host);
    TRussianTexts texts = Texts();
    texts.Walk(presets);
    // So is the voice-over panel (the files panel's record page); the records folder it shows is the
    // user's, named when an earlier run stored it, so a folder of no language stands in.
    const QString records = ProgramOptions.FAudioRecordsPath;
    ProgramOptions.FAudioRecordsPath = QDir::tempPath() + QLatin1Char('/');
    auto *voice = new TFrameAudioRecord(&host, main.Hosts().Voice.PanelHost());
    voice->SetParent(&host);
    texts.Walk(voice);
    ProgramOptions.FAudioRecordsPath = records;
    EXPECT_TRUE(texts.Found.isEmpty()) << Listed(texts.Found);
}

// Picked from the settings menu, a language shows at once in the windows that are up: the start
// screen over the editor and the editor's title categories keep nothing of the language before.
TEST_P(WindowLanguagesTest, ALanguageSwitchTranslatesTheStartScreenAndTheTitleCategoriesAtOnce)
{
    const int32_t before = GetParam() == LANG_ENGLISH ? LANG_GERMAN : LANG_ENGLISH;
    LoadLanguageFile(before);
    FillStringTable();
    const QString beforeFile = LangFileName, beforeName = GetLanguageName().toLower();
    TMainForm &main = Make();
    SetStartScreenAtFirstShow(main, true);
    PutUpStartScreen(main);
    ASSERT_NE(StartWindow(main), nullptr);
    main.SwitchLanguage(GetParam());
    ASSERT_EQ(LanguageIndex, GetParam());
    // The never-saved project behind the start screen is named in the new language.
    EXPECT_EQ(main.Caption(), TProjectBackups::GenPrjCurrentName() + QStringLiteral(" - Quorvel"));

    TEnglishLeft old;
    old.English = IniValues(beforeFile);
    old.Own = IniValues(LangFileName);
    const QString categories = ProgramFolder + QStringLiteral("Data/TitleImageCtg/TitleCtgNames.dat");
    old.English += IniValues(categories, beforeName);
    old.Own += IniValues(categories, GetLanguageName().toLower());
    TRussianTexts texts;
    texts.English = &old;
    texts.Walk(StartWindow(main));
    // The category lists draw their rows from these name=caption lines.
    const QStringList &names = main.LayerOptions().TitleCategoryNames();
    ASSERT_FALSE(names.isEmpty());
    for (const QString &line : names)
        texts.Check(QStringLiteral("category ") + line.section(QLatin1Char('='), 0, 0),
                    line.section(QLatin1Char('='), 1));
    // The tools list draws each row's caption for its id.
    const QString tools = ProgramFolder + QStringLiteral("Data/Tools/ToolsNames.dat");
    old.English += IniValues(tools, beforeName);
    old.Own += IniValues(tools, GetLanguageName().toLower());
    TFrameTools *list = main.ToolsPage().FFrameTools;
    ASSERT_NE(list, nullptr);
    for (int32_t i = 0; i < list->ListTools->Count(); ++i)
        texts.Check(QStringLiteral("tool ") + list->ListTools->Items().Get(i),
                    list->GetToolCaption(list->ListTools->Items().Get(i)));
    EXPECT_TRUE(texts.Found.isEmpty()) << Listed(texts.Found);
}

// Texts the program sets by code come from the string table; the file dialog's own from the toolkit.
TEST_P(WindowLanguagesTest, TheStringTableAndTheFileDialogShowTheLanguagesTexts)
{
    TRussianTexts texts = Texts();
    for (const TStringTableEntry &entry : StringTableEntries())
        texts.Check(QString::fromLatin1(entry.Key), *entry.Text);
    EXPECT_TRUE(texts.Found.isEmpty()) << Listed(texts.Found);

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    QCoreApplication::processEvents();
    QStringList shown;
    for (const QLabel *l : dialog.findChildren<QLabel *>())
        shown << QString(l->text()).remove(QLatin1Char('&'));
    for (const QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
        shown << QString(b->text()).remove(QLatin1Char('&'));
    dialog.hide();
    for (const char *english : {"Look in:", "File name:", "Files of type:", "Open", "Cancel"})
        EXPECT_EQ(shown.contains(QLatin1String(english)), GetParam() == LANG_ENGLISH)
            << english << " in " << shown.join(QLatin1Char('|')).toStdString();
}

namespace
{

// Looks at the program's file dialog once the rows of its first folder are in, until Look finds
// nothing amiss or Patience ms have passed (the columns and the dialog widen as the rows come),
// then closes it; Found keeps what the last look found.
class TWhenFolderListed : public QObject
{
public:
    TWhenFolderListed(std::function<QStringList(QFileDialog &)> Look, int Patience)
        : FLook(std::move(Look)), FPatience(Patience)
    {
        qApp->installEventFilter(this);
        FPoll.setInterval(20);
        connect(&FPoll, &QTimer::timeout, this, [this] { Poll(); });
    }
    ~TWhenFolderListed() override { qApp->removeEventFilter(this); }
    TWhenFolderListed(const TWhenFolderListed &) = delete;
    TWhenFolderListed &operator=(const TWhenFolderListed &) = delete;
    bool Listed = false;
    QStringList Found;

    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        auto *dialog = qobject_cast<QFileDialog *>(Watched);
        if (Event->type() != QEvent::Show || dialog == nullptr || FDialog)
            return false;
        FDialog = dialog;
        // Shown before the dialog's loop runs: the folder's rows are still to come.
        if (auto *model = dialog->findChild<QFileSystemModel *>())
            connect(model, &QFileSystemModel::directoryLoaded, this, [this] {
                Listed = true;
                FPoll.start();
            });
        QTimer::singleShot(FPatience, this, [this] {
            FPoll.stop();
            if (FDialog && FDialog->isVisible())
                FDialog->reject();
        });
        return false;
    }

private:
    void Poll()
    {
        if (!FDialog || !FDialog->isVisible()) {
            FPoll.stop();
            return;
        }
        Found = FLook(*FDialog);
        if (Found.isEmpty()) {
            FPoll.stop();
            FDialog->reject();
        }
    }

    std::function<QStringList(QFileDialog &)> FLook;
    int FPatience;
    QTimer FPoll;
    QPointer<QFileDialog> FDialog;
};

} // namespace

// The open dialog as it first shows a folder: a folder is named a folder in the language, and the
// headings and cells of the columns after the name, and the places beside the list, show whole.
TEST_P(WindowLanguagesTest, TheFileDialogNamesItsEntriesInTheLanguageAndShowsItsColumnsWhole)
{
    Make();
    testsupport::TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Holiday")));
    {
        QFile clip(dir.file(QStringLiteral("clip.mp4")));
        ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
        clip.write(QByteArray(4096, '\0'));
    }
    const bool english = GetParam() == LANG_ENGLISH;
    TWhenFolderListed check(
        [&](QFileDialog &D) {
            QStringList found;
            auto *list = D.findChild<QTreeView *>(QStringLiteral("treeView"));
            auto *model = D.findChild<QFileSystemModel *>();
            if (!list || !model)
                return QStringList{QStringLiteral("no list")};
            const QModelIndex root = model->index(dir.path());
            for (int row = 0; row < model->rowCount(root); ++row) {
                const QString kind = model->index(row, 2, root).data().toString();
                if (model->isDir(model->index(row, 0, root)) &&
                    (kind.isEmpty() || (!english && kind == QLatin1String("Folder"))))
                    found << QStringLiteral("a folder's kind reads \"%1\"").arg(kind);
            }
            QHeaderView *header = list->header();
            for (int i = 1; i < header->count(); ++i) {
                const int need = std::max(header->sectionSizeHint(i),
                                          static_cast<const QAbstractItemView *>(list)->sizeHintForColumn(i));
                if (!header->isSectionHidden(i) && header->sectionSize(i) < need)
                    found << QStringLiteral("column %1 \"%2\" (%3/%4)")
                                 .arg(i)
                                 .arg(model->headerData(i, Qt::Horizontal).toString())
                                 .arg(need)
                                 .arg(header->sectionSize(i));
            }
            if (auto *places = D.findChild<QListView *>(QStringLiteral("sidebar"));
                places && places->sizeHintForColumn(0) > places->viewport()->width())
                found << QStringLiteral("places (%1/%2)")
                             .arg(places->sizeHintForColumn(0))
                             .arg(places->viewport()->width());
            return found;
        },
        10000);
    TOpenDialog dialog(nullptr);
    dialog.Filter = QStringLiteral("Video|*.mp4");
    dialog.InitialDir = dir.path();
    EXPECT_FALSE(dialog.Execute());
    ASSERT_TRUE(check.Listed) << "the folder's rows did not come";
    EXPECT_TRUE(check.Found.isEmpty()) << Listed(check.Found);
}

// The quick video wizard, opened from the menu or from the start screen's choice: the program's title
// is the wizard's own caption while it is up, and the one before once it is gone.
TEST_P(WindowLanguagesTest, TheWizardsTitleIsItsCaptionWhileItIsUp)
{
    TMainForm &main = Make();
    SetStartScreenAtFirstShow(main, true);
    PutUpStartScreen(main);
    // The program's own title, as the program sets it at start.
    const QString before = QStringLiteral("Quorvel");
    const QString old = Application->Title();
    Application->SetTitle(before);
    const struct {
        const char *Place;
        std::function<void()> Open;
    } places[] = {
        {"menu", [&] { OpenProjectWizard(main); }},
        {"start screen",
         [&] {
             TFormCreateProject choice(nullptr, StartWindowHost(main));
             choice.ButtonWizardProjectClick(nullptr);
         }},
    };
    for (const auto &place : places) {
        SCOPED_TRACE(place.Place);
        QString shown, caption;
        testsupport::TFormAnswer<TFormWizardProject> answer([&](TFormWizardProject &W) {
            shown = QGuiApplication::applicationDisplayName();
            caption = W.Caption();
            TRussianTexts texts = Texts();
            texts.Walk(&W);
            EXPECT_TRUE(texts.Found.isEmpty()) << Listed(texts.Found);
            W.SetModalResult(mrCancel);
        });
        place.Open();
        ASSERT_EQ(answer.Shown, 1);
        EXPECT_EQ(shown, caption);
        EXPECT_FALSE(HasCyrillic(shown)) << shown.toStdString();
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), before);
    }
    Application->SetTitle(old);
}

namespace
{

std::string WindowLanguageName(const ::testing::TestParamInfo<int32_t> &Info)
{
    static const char *const names[] = {"English", "French", "German", "Italian"};
    return names[Info.param];
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Languages, WindowLanguagesTest,
                         ::testing::Values(LANG_ENGLISH, LANG_FRENCH, LANG_GERMAN, LANG_ITALIAN),
                         WindowLanguageName);
