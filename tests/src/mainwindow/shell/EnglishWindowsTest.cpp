// With the shipped English language file loaded, no window of the program shows a Russian text: every
// caption, hint, list item, tab and menu item of the main window and of each dialog, and the texts
// the timeline paints, come from the file.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Menus.h"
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
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgressForm.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/editing/ProjectWizardAdapter.h"
#include "src/mainwindow/editing/RemovePausesEntry.h"
#include "src/mainwindow/layers/AfterAddTextLayerForm.h"
#include "src/mainwindow/layers/AfterTitlesForm.h"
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
#include "src/timeline/control/TimeLineEx.h"
#include "src/timeline/control/TimeLineMoving.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/WindowsList.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextEdit>

#include <functional>

using testsupport::MainWindowTest;

namespace
{

// The fixture loads the English file before a test creates any window, and a collector then walks
// each window and gathers the texts that contain a Cyrillic letter. It goes through the component
// tree and, separately, the Qt widgets below the root, because some texts exist in only one of
// them. A test passes when the collected list is empty; otherwise the list becomes the failure
// message. Most windows are shown briefly before the walk, so the order is load, create, show,
// walk.
bool HasCyrillic(const QString &Text)
{
    // Static, so the pattern is compiled once for the many texts tested. It covers the Unicode
    // Cyrillic block, and a single letter from it is enough for a match.
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return Text.contains(cyrillic);
}

// Every Russian text the component tree under Root and its widgets hold, as "where: text".
class TRussianTexts
{
public:
    // One collector can walk several roots, and its findings add up in Found. A null root is
    // passed over without a finding, so callers that need the window to exist must check that
    // themselves.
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
    }
    QStringList Found;

private:
    void WalkComponent(TComponent *C, const QString &Path)
    {
        // A menu item can be reached as an entry of its parent item and again as a component of
        // its owner. The set keeps it from being reported twice and ends any loop; the path that
        // got there first is the one reported.
        if (!FSeen.contains(C)) {
            FSeen.insert(C);
            if (auto *control = dynamic_cast<TControl *>(C)) {
                Check(Path + QStringLiteral(".Caption"), control->Caption());
                Check(Path + QStringLiteral(".Hint"), control->Hint());
            } else if (auto *item = dynamic_cast<TMenuItem *>(C)) {
                Check(Path + QStringLiteral(".Caption"), item->Caption());
                Check(Path + QStringLiteral(".Hint"), item->Hint());
                // Menu entries are joined to the path with a slash and owned components with a
                // dot, so the path shows which way the walk went.
                for (int32_t i = 0; i < item->Count(); ++i)
                    WalkComponent(item->Items(i), Path + QLatin1Char('/') + item->Items(i)->Name());
            }
            for (int32_t i = 0; i < C->ComponentCount(); ++i)
                WalkComponent(C->Components(i), Path + QLatin1Char('.') + C->Components(i)->Name());
        }
    }
    // Finds texts that only the Qt widgets hold. It does not consult the set of seen components,
    // so one text may be listed once for the component and once for its widget.
    void WalkWidget(QWidget *W, const QString &Path)
    {
        if (W == nullptr)
            return;
        // The class and object name tell widgets apart, since the path stays that of the root: a
        // label under MainForm reads as MainForm, then QLabel and its object name in angle
        // brackets.
        const QString where = Path + QLatin1Char('<') + QString::fromLatin1(W->metaObject()->className()) +
                              QLatin1Char(' ') + W->objectName() + QLatin1Char('>');
        Check(where + QStringLiteral(" title"), W->windowTitle());
        Check(where + QStringLiteral(" tool tip"), W->toolTip());
        // These tests are not chained with else: each cast gives null for other classes and also
        // accepts subclasses, so a widget is read by each test that fits it.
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
        // Reads the whole list, not just the current entry, as the others appear only once the
        // list is opened.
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
        // children() also returns objects that are not widgets, such as layouts, and the cast
        // drops them.
        for (QObject *child : W->children())
            if (auto *w = qobject_cast<QWidget *>(child))
                WalkWidget(w, Path);
    }
    // Holds bare addresses. If a component were freed and another created at the same address, a
    // collector used again would take the new one for seen, so windows that share a collector must
    // be alive together.
    QSet<TComponent *> FSeen;
};

// The English file loaded and the string table filled from it; the built-in texts come back at the
// end, as the other tests of the process expect them.
class EnglishWindowsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Saved before the load, which may change the index.
        FOldIndex = LanguageIndex;
        LoadLanguageFile(LANG_ENGLISH);
        // If this fails, the test body does not run, so no window is judged against the built-in
        // texts. TearDown still runs and cleans up.
        ASSERT_TRUE(LangIni) << "no English file in " << ProgramFolder.toStdString();
        // Needs the file that was just loaded, so it comes last.
        FillStringTable();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        LangIni.reset();
        LangFileName.clear();
        LanguageIndex = FOldIndex;
        // Each entry points at the string variable that the program reads, and the built-in text
        // is written back through that pointer.
        for (const TStringTableEntry &entry : StringTableEntries())
            *entry.Text = entry.BuiltIn.toString();
        // These names are kept outside the string table, so they are restored on their own.
        for (int32_t i = 0; i < MassRenderCount; ++i)
            MassRenderOperations[size_t(i)] = {MassRenderBuiltInName(i).toString(), QStringLiteral("1")};
    }

    // Shows the window offscreen for a moment, so that texts filled as it opens are there too.
    static void Shown(TForm &Form)
    {
        Form.Show();
        // Handles the events that Show() queued while the window is still visible.
        QCoreApplication::processEvents();
        Form.Hide();
    }

private:
    // As a member it is built before SetUp and destroyed after TearDown, so its scope covers both
    // the loading of the file and the clean-up.
    testsupport::ProgramFolderScope FFolder;
    int32_t FOldIndex = 0;
};

std::string Listed(const QStringList &Texts)
{
    return Texts.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST_F(EnglishWindowsTest, TheMainWindowShowsNoRussianText)
{
    TMainForm &f = Make();
    Shown(f);
    TRussianTexts texts;
    texts.Walk(&f);
    // Texts the timeline paints itself.
    TTimeLineEx *t = f.TimeLineControl();
    // These are plain strings of the timeline control, neither components nor widgets, so the walk
    // cannot reach them. A new text painted by the timeline has to be added to this list.
    for (const QString *s :
         {&t->FSecText, &t->FMilliSecText, &t->FHintTimeLineAdd, &t->FHintMusic, &t->FHintForRecords,
          &t->FHintLayers, &t->FHintDuration, &t->FHintEffectDuration, &t->FHintStarButton,
          &t->FHintTextButton, &t->FHintAddFrame, &t->FHintCutMusic, &t->FHintCutLayer})
        texts.Check(QStringLiteral("timeline"), *s);
    EXPECT_TRUE(texts.Found.isEmpty()) << Listed(texts.Found);
}

TEST_F(EnglishWindowsTest, NoDialogShowsARussianText)
{
    TMainForm &main = Make();
    // Built from the main form, which is declared first and so outlives the list and the windows
    // made from it.
    const testsupport::TProgramWindows windows(main);
    // The list holds functions that make windows, not windows. Each one is made, shown, walked and
    // destroyed before the next, with a collector of its own, so the findings belong to the window
    // named in the trace.
    for (const auto &[name, make] : windows.List()) {
        SCOPED_TRACE(name);
        std::unique_ptr<TForm> form = make();
        Shown(*form);
        TRussianTexts texts;
        texts.Walk(form.get());
        EXPECT_TRUE(texts.Found.isEmpty()) << Listed(texts.Found);
    }
    // The media player opens its file as it shows, so its texts are read before.
    {
        TPlayerFrm player(nullptr);
        TRussianTexts texts;
        texts.Walk(&player);
        EXPECT_TRUE(texts.Found.isEmpty()) << Listed(texts.Found);
    }
    // The start screen as the first show puts it up, and its new-project choice.
    SetStartScreenAtFirstShow(main, true);
    PutUpStartScreen(main);
    // Without this check a start screen that failed to appear would pass, because Walk ignores
    // null.
    ASSERT_NE(StartWindow(main), nullptr);
    {
        // The start window and both choices share one collector, and all of them are alive until
        // its result is read.
        TRussianTexts texts;
        texts.Walk(StartWindow(main));
        TFormCreateProject choice(nullptr, StartWindowHost(main));
        texts.Walk(&choice);
        TFormRecentFiles recent(nullptr, StartWindowHost(main));
        texts.Walk(&recent);
        EXPECT_TRUE(texts.Found.isEmpty()) << Listed(texts.Found);
    }
    // The presets page is a frame that windows embed.
    TForm host(nullptr);
    // The host is the owner of the frame, so the test does not delete it. The walk starts at the
    // frame itself, not at the host.
    auto *presets = new wz::TFramePagePresets(&host);
    TRussianTexts texts;
    texts.Walk(presets);
    // So is the voice-over panel (the files panel's record page).
    auto *voice = new TFrameAudioRecord(&host, main.Hosts().Voice.PanelHost());
    voice->SetParent(&host);
    texts.Walk(voice);
    // Covers both embedded panels, as the collector has gathered the findings of the two walks.
    EXPECT_TRUE(texts.Found.isEmpty()) << Listed(texts.Found);
}
