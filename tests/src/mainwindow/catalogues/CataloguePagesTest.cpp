// The transitions and effects pages in the window: opened from their buttons and menu items,
// filled from the shipped catalogue, and giving a clip a transition, a preset and a strength.
#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/clipeditors/FormEditPreset.h"
#include "src/clipeditors/curves/ToneExchange.h"
#include "src/effects/ImageEffect.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/CatalogueDrag.h"
#include "src/mainwindow/catalogues/EffectPresetNames.h"
#include "src/mainwindow/catalogues/EffectStackEdits.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/catalogues/TransitionPreview.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/LayerEffectsRefresh.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/Players.h"
#include "src/project/VideoItem.h"
#include "src/sharedforms/FormDrag.h"
#include "src/sharedforms/FormSavePreset.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using testsupport::AddFilesAndWait;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::TModalAnswers;
using testsupport::WaitFor;

namespace
{

// Each test starts with a fresh window whose main timeline holds three added media files and whose
// undo history is empty. That is why the tests can compare History()->Count() with exact numbers
// such as 0, 1 or 2. Handlers are mostly called straight from the test, so the outcome doesn't
// hang on real pointer input or timer delays.
class CataloguePagesTest : public MainWindowTest
{
protected:
    // The base class comes first, because Make() builds the window on top of what it sets up. A
    // skip or a failed ASSERT here also keeps the test body from running, so the bodies use Form
    // and Media without checking them again. The history is cleared last, so that nothing the
    // adding of files may have recorded counts in a test.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Clip, Media->Jpeg, Media->Png}, 3));
        f.ClearHistory();
    }
    // Runs the OnClick of a component found by its name, with the component itself as sender. The
    // menu item is tried first, then the image button. An unknown name gives a null pointer, both
    // casts then give null as well, and the call ends in the same failure as a component without a
    // handler. The failure doesn't stop the test, so a check of the page opened has to follow.
    void Click(const char *Name)
    {
        TComponent *c = Form->FindComponent(QString::fromLatin1(Name));
        if (auto *item = dynamic_cast<TMenuItem *>(c); item && item->OnClick)
            item->OnClick(item);
        else if (auto *button = dynamic_cast<TImageButton *>(c); button && button->OnClick)
            button->OnClick(button);
        else
            ADD_FAILURE() << Name << " has no handler";
    }
    // Borrowed from MediaFiles() and not freed here. It is null only when SetUp skips the test.
    const mediatest::TMediaFiles *Media = nullptr;
};

// Tiles are found by tag because their position depends on the category on show, while the tag
// names the transition itself. The first match wins. The result is -1 when no tile has the tag, so
// callers check for >= 0 before they use it as an index.
int32_t IndexOfTag(const TImageEnMView &View, int32_t Tag)
{
    for (int32_t i = 0; i < View.ImageCount(); ++i)
        if (View.ImageTag(i) == Tag)
            return i;
    return -1;
}

} // namespace

TEST_F(CataloguePagesTest, TransitionsOpenFromTheButtonAndTheMenuAndGoOnTheSelectedClip)
{
    TMainForm &f = *Form;
    TTransitionsPage &page = f.TransitionsPage();
    for (const char *opener : {"ButtonTransitions", "MenuItemProjectSelectEffect"}) {
        SCOPED_TRACE(opener);
        // The first page is brought back before each opener. Without this the second pass would
        // succeed on the page that the first one had left open.
        f.SidePages()->SetActivePageIndex(0);
        Click(opener);
        EXPECT_EQ(f.SidePages()->ActivePage(), page.PageTransitions);
    }
    TImageEnMView &view = *page.ImageEnMViewTransitions;
    EXPECT_GE(view.ImageCount(), 119);
    EXPECT_GE(IndexOfTag(view, 59), 0); // Gradient 1 by its table index
    // An index inside the table has an icon, and one beyond it gives null rather than a failure.
    EXPECT_NE(page.TransitionIcon(0), nullptr);
    EXPECT_EQ(page.TransitionIcon(1000), nullptr);

    // A double click gives the selected transition to the current clip, as one undo step.
    Model(f).SelectFrame(1, false, false);
    // The double click handler takes no index, only the sender, so the tile has to be selected
    // before it is called.
    view.SetSelectedImage(IndexOfTag(view, 59));
    view.OnDblClick(&view);
    TFrame *clip = Model(f).FrameList()->GetFrame(1);
    EXPECT_EQ(clip->EffectIndex(), 59);
    EXPECT_EQ(clip->DataPointer()->Transition.Index, 59);
    EXPECT_EQ(f.History()->Count(), 1);
    // The clip is fetched from the list again after Undo, so the check doesn't depend on the
    // earlier pointer still being the one in the list.
    ASSERT_TRUE(f.History()->Undo());
    EXPECT_NE(Model(f).FrameList()->GetFrame(1)->EffectIndex(), 59);

    // The gradients category holds its own members, numbered from the table.
    const int32_t row = page.ListBoxTransitionCtg->Items().IndexOf("Gradients");
    ASSERT_GE(row, 0);
    page.ListBoxTransitionCtg->SetItemIndex(row);
    // The row is set from code and the click handler is then called by hand, which is what refills
    // the browser.
    page.ListBoxTransitionCtg->OnClick(page.ListBoxTransitionCtg);
    // Without a tile the loop below would check nothing and still pass.
    ASSERT_GT(view.ImageCount(), 0);
    // A tag stays the index in the whole table and doesn't restart at 0 inside a category.
    // Gradient 1 has 59, so a tag below that would be a transition from another category.
    for (int32_t i = 0; i < view.ImageCount(); ++i)
        EXPECT_GE(view.ImageTag(i), 59);
}

TEST_F(CataloguePagesTest, EffectsOpenDrawTheirThumbnailsAndApplyAPresetAndAStrength)
{
    TMainForm &f = *Form;
    TEffectsPage &page = f.EffectsPage();
    Model(f).SelectFrame(0, false, false);
    Click("MenuItemVideoEffect");
    EXPECT_EQ(f.SidePages()->ActivePage(), page.PageEffects);
    // The page is left once more, so that the button is seen to open it by itself and not just to
    // find it open from the menu item.
    f.SidePages()->SetActivePageIndex(0);
    Click("ButtonEffects");
    ASSERT_EQ(f.SidePages()->ActivePage(), page.PageEffects);
    TImageEnMView &view = *page.BrowserImages;
    ASSERT_GE(view.ImageCount(), 8);
    // Captions are display names, not file names.
    EXPECT_FALSE(view.ImageBottomText(0).isEmpty());
    EXPECT_FALSE(view.ImageBottomText(0).contains('_'));
    // Every thumbnail is drawn by the thread, which then rests.
    ASSERT_TRUE(WaitFor([&] {
        CheckSynchronize(10);
        for (int32_t i = 0; i < view.ImageCount(); ++i)
            if (view.ImageTag(i) != 2)
                return false;
        return true;
    }));

    // A copy of the text is kept, because the double click below changes the very item it is read
    // from.
    const std::string before = Model(f).FrameList()->GetFrame(0)->DataPointer()->EffectsData.toStdString();
    view.SetSelectedImage(0);
    view.OnDblClick(&view);
    TVideoItem &item = *Model(f).FrameList()->GetFrame(0)->DataPointer();
    EXPECT_NE(item.EffectsData.toStdString(), before);
    // The clip's marks follow its thumbnail, which is drawn again off the main thread.
    EXPECT_TRUE(WaitFor([&] {
        CheckSynchronize(10);
        return Model(f).FrameList()->GetFrame(0)->EffectIconVisible();
    }));
    EXPECT_EQ(f.History()->Count(), 1);

    // Moving the bar from code goes through the same path as a user's change: the strength is
    // stored in the clip as a second undo step and the caption follows it.
    page.PosBarPresetVal->SetPosition(40);
    EXPECT_EQ(f.History()->Count(), 2);
    EXPECT_EQ(page.LabelPresetVal->Caption(), "40%");
    // The stored text is parsed by a manager of its own. Reading the page's working copy would
    // only show what the page holds in memory, not what reached the clip.
    TVideoEffectsManager stack;
    stack.LoadFromString(item.EffectsData, true, false);
    EXPECT_EQ(stack.Alpha(), 40);
    // Only the strength step is undone. The preset stays on the clip, so the text read back still
    // has a stack, now with its strength of 100 again.
    ASSERT_TRUE(f.History()->Undo());
    stack.LoadFromString(Model(f).FrameList()->GetFrame(0)->DataPointer()->EffectsData, true, false);
    EXPECT_EQ(stack.Alpha(), 100);
}

// The page edits either a clip or a video layer, depending on the selection. Here a layer is the
// only thing selected, and after each edit all the clips' texts are compared with those taken at
// the start, so an edit that reached a clip by mistake shows at once.
TEST_F(CataloguePagesTest, APresetTheStrengthAndTheResetOnASelectedVideoLayerChangeOnlyTheLayer)
{
    TMainForm &f = *Form;
    TTimeLineModel &m = Model(f);
    f.AddFilesToVideoLayers({Media->Clip}, 0);
    ASSERT_EQ(m.VideoLayersList()->Count(), 1);
    // Undo and Redo make the row again: the layer is looked up each time.
    const auto layer = [&]() -> TVideoLayerTrack & { return *m.VideoLayersList()->GetVideoLayer(0); };
    // Everything is deselected first, so that the layer is the only possible target of the edits.
    m.DeselectAll(-1);
    layer().SetSelect(true);
    TEffectsPage &page = f.EffectsPage();
    Click("ButtonEffects");
    ASSERT_EQ(f.SidePages()->ActivePage(), page.PageEffects);
    ASSERT_GE(page.BrowserImages->ImageCount(), 1);
    const auto clipTexts = [&] {
        QStringList texts;
        for (int32_t i = 0; i < m.FrameList()->Count(); ++i)
            texts.append(m.FrameList()->GetFrame(i)->DataPointer()->EffectsData);
        return texts;
    };
    const QStringList clips = clipTexts();
    // Reads the layer's stored text through a separate manager. An empty stack is reported as -1,
    // which no strength can be, so that the reset is told apart from a stack that merely has some
    // strength left.
    const auto layerStack = [&] {
        TVideoEffectsManager stack;
        stack.LoadFromString(layer().EffectsData, true, false);
        return stack.ImageEffectsCount() > 0 ? stack.Alpha() : -1;
    };
    // Each edit: one layer step, the clips as they were, and Undo gives the layer's text back.
    const struct {
        const char *Name;
        std::function<void()> Edit;
        int32_t Alpha; // of the layer's stack after it; -1: no image effects
    } cases[] = {
        {"preset",
         [&] {
             page.BrowserImages->SetSelectedImage(0);
             page.BrowserImagesDblClick(page.BrowserImages);
         },
         100},
        {"strength", [&] { page.PosBarPresetVal->SetPosition(40); }, 40},
        {"reset", [&] { page.SpeedButtonEffectClearClick(nullptr); }, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString before = layer().EffectsData;
        // With the history emptied before the edit, Count() afterwards is the number of steps this
        // one edit took.
        f.ClearHistory();
        c.Edit();
        EXPECT_NE(layer().EffectsData, before);
        EXPECT_EQ(layerStack(), c.Alpha);
        EXPECT_EQ(layer().EffectIconVisible(), c.Alpha >= 0);
        EXPECT_EQ(clipTexts(), clips);
        ASSERT_EQ(f.History()->Count(), 1);
        // With -1 the working copy belongs to no clip, so saving it can't write the layer's
        // effects into one.
        EXPECT_EQ(f.ManagerEffects().fFrameIndex, -1);
        const QString after = layer().EffectsData;
        ASSERT_TRUE(f.History()->Undo());
        // Nothing is left to undo after a single Undo, so the edit was one step and not several.
        EXPECT_FALSE(f.History()->UndoActive());
        ASSERT_EQ(m.VideoLayersList()->Count(), 1);
        EXPECT_EQ(layer().EffectsData, before);
        ASSERT_TRUE(f.History()->Redo());
        ASSERT_EQ(m.VideoLayersList()->Count(), 1);
        ASSERT_EQ(layer().EffectsData, after);
        // Redo has made the row anew, so the new row is selected and the working copy is read from
        // it again. Without this the next case would not be editing the layer that is now in the
        // list.
        m.DeselectAll(-1);
        layer().SetSelect(true);
        page.LoadManagerEffect();
    }
}

TEST_F(CataloguePagesTest, AnEditorEditOnAVideoLayerAsksTheLayerRefreshAndTheModeButtonChangesItsPicture)
{
    TMainForm &f = *Form;
    TTimeLineModel &m = Model(f);
    TEffectsPage &page = f.EffectsPage();
    f.AddFilesToVideoLayers({Media->Clip}, 0);
    ASSERT_EQ(m.VideoLayersList()->Count(), 1);
    testsupport::DeselectEverything(f);
    m.VideoLayersList()->GetVideoLayer(0)->SetSelect(true);
    Click("ButtonEffects");
    auto *mode = qobject_cast<QPushButton *>(page.SpeedButtonEffectsMode->Widget());
    ASSERT_NE(mode, nullptr);
    // Icons can't be compared with each other directly, so both are drawn at the same size and
    // compared as images, pixel by pixel.
    const auto picture = [mode] { return mode->icon().pixmap(16, 16).toImage(); };
    const QImage browserPicture = picture();
    EXPECT_FALSE(mode->icon().isNull());
    page.SpeedButtonEffectsModeClick(nullptr);
    TFormEditPreset *editor = page.EditPreset();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(mode->icon().isNull());
    EXPECT_NE(picture(), browserPicture);

    // The layer's preview is redrawn by the visible-layer thread, asked once per stored edit; the
    // preset preview's timer stays off meanwhile.
    struct TCounting : TLayerEffectsRefresh {
        // Stands in for the preview and only counts the requests, so the test can see that the
        // page asked for a refresh without waiting for the thread that does it.
        int32_t Calls = 0;
        void RefreshSelectedLayerEffects() override { ++Calls; }
    } refresh;
    page.SetLayerEffectsRefresh(&refresh);
    // The timer is switched on beforehand, so that finding it off after the edit proves that the
    // edit stopped it.
    page.TimerEffectPreview->SetEnabled(true);
    // The choice of an effect is answered by this function in place of a question to the user. It
    // gives the type's name, eftGrayScaleEffect, while the layer's text below is searched for the
    // class name, TGrayScaleEffect.
    editor->ChooseEffectType = [] { return QStringLiteral("eftGrayScaleEffect"); };
    editor->BtnAddEffectClick();
    // The real receiver goes back in before the test ends, because the window outlives the local
    // counter and must not be left with its address.
    page.SetLayerEffectsRefresh(&f.Preview());
    EXPECT_TRUE(
        m.VideoLayersList()->GetVideoLayer(0)->EffectsData.contains(QLatin1String("TGrayScaleEffect")));
    EXPECT_GE(refresh.Calls, 1);
    EXPECT_FALSE(page.TimerEffectPreview->Enabled());

    page.SpeedButtonEffectsModeClick(nullptr);
    EXPECT_EQ(picture(), browserPicture);
}

TEST_F(CataloguePagesTest, TheSettingsModeDocksOneEditorThatFollowsTheSelectionAndUndo)
{
    TMainForm &f = *Form;
    TTimeLineModel &m = Model(f);
    TEffectsPage &page = f.EffectsPage();
    {
        // Clip 1 holds two effects.
        TVideoEffectsManager stack;
        // Two effects are needed for the rest of the test: the second line is deleted later on,
        // and Undo has to choose that line again instead of falling back to the first.
        for (TEffTypes type : {eftGrayScaleEffect, eftBCSHEffect}) {
            TImageEffect *e = stack.CreateEffByType(type);
            e->Enabled = true;
            stack.AddImageEffect(e);
        }
        ASSERT_TRUE(StoreClipEffects(*f.ProjectEditor(), f.History(), 1, stack));
    }
    f.AddFilesToVideoLayers({Media->Clip}, 0);
    ASSERT_EQ(m.VideoLayersList()->Count(), 1);
    // Storing the stack and adding the layer belong to the preparation. After this the history is
    // empty, so the count of 0 below shows that opening the editor records nothing.
    f.ClearHistory();
    testsupport::DeselectEverything(f);
    m.SelectFrame(1, false, false);
    Click("ButtonEffects");
    EXPECT_FALSE(page.SpeedButtonSavePreset->Visible());
    page.SpeedButtonEffectsModeClick(nullptr);
    // The editor is asked for after the switch to the settings mode. The pointer is kept, so that
    // the end of the test can tell the same editor from a newly made one.
    TFormEditPreset *editor = page.EditPreset();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Visible());
    EXPECT_TRUE(page.PanelEffectSetting->Visible());
    EXPECT_FALSE(page.BrowserImages->Visible());
    EXPECT_TRUE(page.SpeedButtonSavePreset->Visible());
    TListBox &list = *editor->ListBoxApplyedEffects;
    ASSERT_EQ(list.Items().Count(), 2);
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_EQ(f.History()->Count(), 0);

    // The curves and levels tools read the preview's frame and the project's modified flag.
    {
        TToneExchange &tone = *editor->Tone;
        // The three functions are supplied from outside the tools, so each has to be set before it
        // is called. Calling an empty std::function would throw.
        ASSERT_TRUE(tone.CurrentFrame && tone.ProjectModified && tone.SetProjectModified);
        TBitmap32 frame;
        EXPECT_TRUE(tone.CurrentFrame(frame));
        EXPECT_GT(frame.Width(), 0);
        const bool modified = f.ProjectEditor()->Modified();
        // The flag is turned over rather than set to true, so the check holds whichever value the
        // project has at this point. It is put back below, so that the later steps meet the
        // project as it was.
        tone.SetProjectModified(!modified);
        EXPECT_EQ(f.ProjectEditor()->Modified(), !modified);
        EXPECT_EQ(tone.ProjectModified(), !modified);
        tone.SetProjectModified(modified);
    }

    // Undo gives back the line its step was taken on.
    list.SetItemIndex(1);
    // Setting the index from code is followed by the click handler, so that the editor takes the
    // second line as its current one before the delete button acts on it. The list goes from two
    // lines to one, and Undo brings back two with index 1 chosen.
    editor->ListBoxApplyedEffectsClick();
    editor->BtnDeleteEffectApplyClick();
    ASSERT_EQ(list.Items().Count(), 1);
    f.SpeedButtonUndoClick();
    ASSERT_EQ(list.Items().Count(), 2);
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(editor->OldSelectedIDX, 1);
    // Taken after the Undo. All that follows only shows things again, so the count has to be the
    // same at the end.
    const int32_t records = f.History()->Count();

    // A video layer chosen: the editor shows its (empty) stack; the clip keeps its own.
    testsupport::DeselectEverything(f);
    m.VideoLayersList()->GetVideoLayer(0)->SetSelect(true);
    // The selection was changed in the model, so the page is told here to read it again. The
    // editor then moves from the clip's two effects to the layer's empty stack, and its current
    // line becomes -1.
    page.RefreshEffectsPreview();
    EXPECT_EQ(f.ManagerEffects().fFrameIndex, -1);
    EXPECT_EQ(list.Items().Count(), 0);
    EXPECT_EQ(editor->OldSelectedIDX, -1);

    // Back to the browser and again: the same editor.
    page.SpeedButtonEffectsModeClick(nullptr);
    EXPECT_FALSE(page.PanelEffectSetting->Visible());
    EXPECT_TRUE(page.BrowserImages->Visible());
    EXPECT_FALSE(page.SpeedButtonSavePreset->Visible());
    EXPECT_FALSE(editor->Visible());
    page.SpeedButtonEffectsModeClick(nullptr);
    EXPECT_EQ(page.EditPreset(), editor);
    EXPECT_EQ(f.History()->Count(), records) << "refilling and reopening take no step";
}

TEST_F(CataloguePagesTest, AUserPresetIsSavedFromTheWorkingStackAndDeletedAfterAsking)
{
    TMainForm &f = *Form;
    TEffectsPage &page = f.EffectsPage();
    Model(f).SelectFrame(1, false, false);
    Click("ButtonEffects");
    page.SpeedButtonEffectsModeClick(nullptr);
    // Nothing to save: said so.
    {
        TModalAnswers answers;
        // The answer is given before the click, because the handler doesn't return until its
        // message box has been closed.
        answers.Box(IDOK);
        page.SpeedButtonSavePresetClick(nullptr);
        ASSERT_EQ(answers.BoxTexts.size(), 1);
        EXPECT_EQ(answers.BoxTexts[0], QString(MSG_CLEAR_EFF_LIST));
    }
    // The effect goes straight into the page's working stack and is not stored in the clip first.
    // The preset is made from this stack, so that is enough for the save to find something.
    TImageEffect *grey = f.ManagerEffects().CreateEffByType(eftGrayScaleEffect);
    grey->Enabled = true;
    f.ManagerEffects().AddImageEffect(grey);
    // The dialog named and saved as a user would.
    QTimer typing;
    typing.setInterval(10);
    // The save call below doesn't return while its dialog is open, but the dialog's event loop
    // still delivers timer ticks. Ticks before the dialog is visible do nothing. The first one
    // that finds it stops the timer before it acts, so the name is typed and the button pressed
    // only once.
    QObject::connect(&typing, &QTimer::timeout, [&] {
        if (FormSavePreset == nullptr || !FormSavePreset->Visible())
            return;
        typing.stop();
        FormSavePreset->EditPresetName->SetText(QStringLiteral("Mine"));
        FormSavePreset->BtnSaveClick(nullptr);
    });
    typing.start();
    page.SpeedButtonSavePresetClick(nullptr);
    // After the save the page is back in the browser, on the last category row, which now shows
    // the new preset as its only tile.
    EXPECT_EQ(page.EffectsMode(), 0);
    TListBox &rows = *page.ListBoxPresetCategoryesList;
    EXPECT_EQ(rows.ItemIndex(), rows.Items().Count() - 1);
    ASSERT_EQ(page.BrowserImages->ImageCount(), 1);
    const QString file = page.BrowserImages->ImageFileName(0);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(page.BrowserImages->ImageBottomText(0), "Mine");
    EXPECT_FALSE(page.LabelMyEffectInfo->Visible());

    // Asked, and no: all stays.
    page.BrowserImages->SetSelectedImage(0);
    {
        TModalAnswers answers;
        answers.Box(IDNO);
        page.PI_DELETE_PRESETClick(nullptr);
        EXPECT_TRUE(answers.AllUsed());
    }
    EXPECT_TRUE(QFileInfo::exists(file));
    // Yes: the file, its name and its thumbnail go.
    page.BrowserImages->SetSelectedImage(0);
    {
        TModalAnswers answers;
        answers.Box(IDYES);
        page.PI_DELETE_PRESETClick(nullptr);
        ASSERT_EQ(answers.BoxTexts.size(), 1);
        EXPECT_TRUE(answers.BoxTexts[0].contains("Mine"));
    }
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(page.BrowserImages->ImageCount(), 0);
    // The name is kept in a list apart from the file, under the file's base name. Both have to go,
    // or the name would stay behind without its preset.
    EXPECT_TRUE(TPresetNameLists::ValueOf(page.Names.UserNames, PresetBaseName(file)).isEmpty());
    EXPECT_TRUE(page.LabelMyEffectInfo->Visible());
}

// Starting from (10, 10), 14 is 4 away and is still a click, while 15 is 5 away and starts a drag.
// The same holds towards smaller values, as 6 and 5 show. Each axis is judged by itself: (6, 14)
// is more than 5 away on the diagonal, yet neither axis passes 4, so no drag starts.
TEST(CatalogueDrag, StartsBeyondFourPixels)
{
    const struct {
        int32_t X, Y;
        bool Starts;
    } cases[] = {{14, 10, false}, {10, 6, false}, {6, 14, false},
                 {15, 10, true},  {10, 5, true},  {5, 15, true}};
    for (const auto &c : cases)
        EXPECT_EQ(CatalogueDragStarts({10, 10}, c.X, c.Y), c.Starts) << c.X << "," << c.Y;
}

TEST_F(CataloguePagesTest, ADraggedTransitionLandsOnTheClipUnderItAndNowhereElse)
{
    TMainForm &f = *Form;
    TTransitionsPage &page = f.TransitionsPage();
    Click("ButtonTransitions");
    TImageEnMView &view = *page.ImageEnMViewTransitions;
    ASSERT_GT(view.ImageCount(), 0);
    const int32_t gradient = IndexOfTag(view, 59);
    ASSERT_GE(gradient, 0);
    // The tile is scrolled into view before its place is read, since its coordinates move with the
    // scrolling.
    view.ScrollToImage(gradient);
    const int32_t x = view.ImageX(gradient) + 10, y = view.ImageY(gradient) + 10;
    const int32_t tag = 59;

    // Four pixels are a click, five a drag; a release away from the timeline changes nothing.
    page.Drag().MouseDown(true, x, y);
    page.Drag().MouseMove(true, x + 4, y);
    EXPECT_FALSE(page.Drag().Dragging());
    page.Drag().MouseMove(true, x + 5, y);
    ASSERT_TRUE(page.Drag().Dragging());
    ASSERT_NE(page.Drag().DragForm(), nullptr);
    // The floating form's place is what makes this a drop away from the timeline: far outside the
    // screen there is no clip under it.
    page.Drag().DragForm()->SetBounds(-5000, -5000, 10, 10);
    page.ImageEnMViewTransitionsMouseUp(&view);
    EXPECT_FALSE(page.Drag().Dragging());
    EXPECT_EQ(page.Drag().DragForm(), nullptr);
    EXPECT_EQ(f.History()->Count(), 0);

    // Over the last clip.
    TTimeLineModel &m = Model(f);
    const int32_t last = m.FrameList()->Count() - 1;
    // The last clip must not have the transition yet, or the check after the drop would pass
    // without one.
    ASSERT_NE(m.FrameList()->GetFrame(last)->EffectIndex(), tag);
    // The timeline is repainted and the pending events are handled first, so that the slide places
    // read below belong to the current layout.
    f.TimeLineControl()->Invalidate();
    QApplication::processEvents();
    page.Drag().MouseDown(true, x, y);
    page.Drag().MouseMove(true, x + 10, y);
    ASSERT_NE(page.Drag().DragForm(), nullptr);
    TTimeLineLayerSlides &slides = *f.TimeLineControl()->TimeLineBlock()->LayerSlides;
    slides.UpdateVisibleSlides();
    // Only the slides in sight have a rectangle, so the last clip is looked up by its index and
    // has to be among them.
    const auto slide = std::find_if(slides.VisibleSlides.begin(), slides.VisibleSlides.end(),
                                    [&](const TSlideDrawInfo &v) { return v.Index == last; });
    ASSERT_NE(slide, slides.VisibleSlides.end());
    // The middle of the slide, turned into screen coordinates. The form is then placed so that its
    // lower right corner meets this point, 10 pixels on from its upper left one in both
    // directions.
    const TPoint target = f.TimeLineControl()->ClientToScreen(
        {(slide->Rect.Left + slide->Rect.Right) / 2, (slide->Rect.Top + slide->Rect.Bottom) / 2});
    page.Drag().DragForm()->SetBounds(target.X - 10, target.Y - 10, 10, 10);
    // The timeline reads the pointer itself for a transition's drop.
    QCursor::setPos(target.X, target.Y);
    page.ImageEnMViewTransitionsMouseUp(&view);
    EXPECT_EQ(m.FrameList()->GetFrame(last)->EffectIndex(), tag);
    EXPECT_EQ(f.History()->Count(), 1);
}

TEST_F(CataloguePagesTest, PreviewingAPresetNeverChangesTheProject)
{
    TMainForm &f = *Form;
    TEffectsPage &page = f.EffectsPage();
    Model(f).SelectFrame(0, false, false);
    Click("ButtonEffects");
    TImageEnMView &view = *page.BrowserImages;
    ASSERT_GT(view.ImageCount(), 0);
    const QString before = Model(f).FrameList()->GetFrame(0)->DataPointer()->EffectsData;
    view.SetSelectedImage(0);
    // The select handler is called by hand, and so is the timer's tick after it. The preview
    // therefore runs at once and the test doesn't wait for the interval.
    view.OnImageSelect(&view, 0);
    EXPECT_TRUE(page.EffectPreviewShown());
    page.TimerEffectPreviewTimer(nullptr);
    EXPECT_EQ(Model(f).FrameList()->GetFrame(0)->DataPointer()->EffectsData, before);
    EXPECT_EQ(f.History()->Count(), 0);
    // Another page ends the preview at the next tick.
    f.SidePages()->SetActivePageIndex(0);
    page.TimerEffectPreviewTimer(nullptr);
    EXPECT_FALSE(page.EffectPreviewShown());
    EXPECT_EQ(view.SelectedImage(), -1);
}

TEST(TransitionPreview, BoxTimeTextAndSteps)
{
    // 16:9 as high as the panel, centred; as wide as the panel when that is narrower.
    const TRect wide = TransitionPreviewBox(800, 300);
    EXPECT_EQ(wide.Left, 133);
    EXPECT_EQ(wide.Right - wide.Left, 533);
    EXPECT_EQ(wide.Bottom - wide.Top, 300);
    const TRect tall = TransitionPreviewBox(320, 400);
    EXPECT_EQ(tall.Left, 0);
    EXPECT_EQ(tall.Bottom - tall.Top, 180);
    EXPECT_EQ(tall.Top, 110);
    // The time is given in milliseconds: 1250 is one second and 250 thousandths.
    EXPECT_EQ(TransitionTimeText(1250).toStdString(), "00:00:01.250");
    EXPECT_EQ(TransitionTimeText(0).toStdString(), "00:00:00.000");
}

TEST_F(CataloguePagesTest, ASelectedTransitionPlaysInPlaceOfThePlayerUntilAnotherPageOpens)
{
    TMainForm &f = *Form;
    TTransitionsPage &page = f.TransitionsPage();
    Click("ButtonTransitions");
    TImageEnMView &view = *page.ImageEnMViewTransitions;
    const int32_t gradient = IndexOfTag(view, 59);
    ASSERT_GE(gradient, 0);
    view.OnImageSelect(&view, gradient);
    TTransitionPreview &preview = page.Preview();
    ASSERT_TRUE(preview.Shown());
    EXPECT_FALSE(f.PlayerPanel()->Visible());
    // Gradient 1 draws through its mask.
    EXPECT_EQ(preview.PicShowPreview->Style(), 181);
    EXPECT_TRUE(preview.Playing());
    // The first picture is kept, to show later that the finished transition no longer looks like
    // its start.
    const QImage start = preview.PicShowPreview->Frame();
    ASSERT_TRUE(WaitFor([&] { return !preview.Playing(); }));
    // The bar runs from 0 to 2000 while the picture's progress runs from 0 to 100, so one step is
    // 20 on the bar. One step back from the end therefore gives 1980.
    EXPECT_EQ(preview.ProgressBarTransition->Position(), 2000);
    EXPECT_FALSE(preview.ButtonNextTransitionStep->Enabled());
    EXPECT_NE(preview.PicShowPreview->Frame(), start);
    // A step past the end stays there; back steps down.
    preview.Step(1);
    EXPECT_EQ(preview.PicShowPreview->Progress(), 100);
    preview.Step(-1);
    EXPECT_EQ(preview.ProgressBarTransition->Position(), 1980);
    EXPECT_TRUE(preview.ButtonNextTransitionStep->Enabled());
    // Play at the end starts again from 0.
    preview.ProgressBarTransition->SetPosition(2000);
    preview.ButtonTransitionPlayClick(nullptr);
    // The play is already running when this is read, so the progress may have moved on from 0.
    // Anything below half still proves that it didn't go on from the end.
    EXPECT_LT(preview.PicShowPreview->Progress(), 50);
    // Another page brings the project player back.
    Click("ButtonEffects");
    EXPECT_FALSE(preview.Shown());
    EXPECT_TRUE(f.PlayerPanel()->Visible());
}

namespace
{

// Answers the first message box shown while Action runs, keeping its text.
QString AnswerMessage(const std::function<void()> &Action)
{
    // Stays empty when no box was shown, so a caller that expects a message fails on the text.
    QString text;
    QTimer poll;
    poll.setInterval(20);
    // Action is blocked while its box is open, but the box's own event loop keeps the timer going.
    // The tick looks through the visible top-level windows, takes the text of a message box and
    // closes it with OK, which lets Action return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box =
                    w->isVisible() ? dynamic_cast<TMessageForm *>(TControl::FromWidget(w)) : nullptr) {
                text = box->Message->Caption();
                box->SetModalResult(IDOK);
            }
    });
    poll.start();
    Action();
    poll.stop();
    return text;
}

} // namespace

TEST_F(CataloguePagesTest, AVideoTransitionPlaysItsClipOverThePicturesAndOpensItOnce)
{
    TTransitionsPage &page = Form->TransitionsPage();
    Click("ButtonTransitions");
    TImageEnMView &view = *page.ImageEnMViewTransitions;
    TTransitionPreview &preview = page.Preview();
    const int32_t swirl = IndexOfTag(view, 1000);
    const int32_t sparkles = IndexOfTag(view, 1001);
    const int32_t gradient = IndexOfTag(view, 59);
    ASSERT_GE(swirl, 0);
    ASSERT_GE(sparkles, 0);
    view.OnImageSelect(&view, swirl);
    EXPECT_EQ(preview.PicShowPreview->Style(), 179);
    EXPECT_EQ(preview.TransitionVideoFile().toStdString(), "Particle Swirl 1.flv");
    // The clip's first picture starts the play; two seconds of clip play at speed 1.
    EXPECT_FALSE(preview.Playing());
    ASSERT_TRUE(WaitFor([&] { return preview.Playing(); }));
    EXPECT_TRUE(preview.PicShowPreview->Manual());
    // The delay is in seconds, so 0.04 means 25 pictures a second. The duration is in
    // microseconds: 2000000 is two seconds, and up to 50000 either way is accepted.
    EXPECT_NEAR(preview.VideoPlayer().FrameDelay(), 0.04, 1e-9);
    EXPECT_NEAR(double(preview.VideoPlayer().MediaDuration()), 2000000.0, 50000.0);
    EXPECT_DOUBLE_EQ(preview.VideoPlayer().PlaybackSpeed(), 1.0);
    // Paused from the bar's own update once it passes 400: however late the main thread runs, the
    // clip cannot reach its end between that update and the press.
    const auto paused = std::make_shared<bool>(false);
    const TNotifyEvent progress = preview.PicShowPreview->OnProgress;
    // The original handler runs first, so the bar already has its new position when it is compared
    // with 400. The shared flag lets the button be pressed just once. A second press would set the
    // transition playing again, because the same button pauses and resumes.
    preview.PicShowPreview->OnProgress = [progress, paused, p = &preview](TObject *Sender) {
        progress(Sender);
        if (!*paused && p->Playing() && p->ProgressBarTransition->Position() > 400) {
            *paused = true;
            p->ButtonTransitionPlayClick(nullptr);
        }
    };
    const bool pausedMidClip = WaitFor([&] { return *paused; });
    // Put back before the result is checked, so that a failure there doesn't leave the test's own
    // handler in the control.
    preview.PicShowPreview->OnProgress = progress;
    ASSERT_TRUE(pausedMidClip);
    EXPECT_FALSE(preview.Playing());
    EXPECT_LT(preview.ProgressBarTransition->Position(), preview.ProgressBarTransition->Max());
    // The clip's picture lies over the step.
    ASSERT_TRUE(WaitFor([&] { return preview.VideoFrameSize().width() > 0; }));
    const QImage over = preview.PicShowPreview->Frame();
    // The handler that lays the clip's picture over the step is taken out for a moment. The same
    // step is then drawn from the two still pictures alone, and the difference between the images
    // is the clip. The handler goes back in before the play is resumed.
    const auto blend = std::exchange(preview.PicShowPreview->OnAfterNewFrame, nullptr);
    const QImage plain = preview.PicShowPreview->Frame();
    preview.PicShowPreview->OnAfterNewFrame = blend;
    EXPECT_NE(over, plain);
    // The clip's end ends the transition.
    preview.ButtonTransitionPlayClick(nullptr);
    ASSERT_TRUE(WaitFor([&] { return !preview.Playing(); }));
    EXPECT_EQ(preview.ProgressBarTransition->Position(), 2000);
    EXPECT_EQ(preview.PicShowPreview->Progress(), 100);
    // A step back seeks the clip; its picture then sets the progress.
    preview.Step(-1);
    // The bar moves at once, but the picture's progress waits for the clip to reach the new place.
    // The timer goes off when that is done, and the progress is then 1980 / 20 = 99.
    EXPECT_EQ(preview.ProgressBarTransition->Position(), 1980);
    EXPECT_EQ(preview.TimerUpdateVideoTransitionTag, 2);
    ASSERT_TRUE(WaitFor([&] { return !preview.TimerUpdateVideoTransition->Enabled(); }));
    EXPECT_EQ(preview.PicShowPreview->Progress(), 99);

    // The same transition again: no new opening, it starts over at once.
    view.OnImageSelect(&view, swirl);
    // Playing is already true here without a wait, unlike after the first selection, because the
    // clip is still open.
    EXPECT_TRUE(preview.Playing());
    // A picture transition stops the clip; a video one after it opens its clip again.
    view.OnImageSelect(&view, gradient);
    EXPECT_TRUE(preview.TransitionVideoFile().isEmpty());
    EXPECT_FALSE(preview.VideoPlayer().HasPlayState());
    view.OnImageSelect(&view, sparkles);
    EXPECT_EQ(preview.PicShowPreview->Style(), 119);
    // The picture transition closed the clip, so this selection has to wait for an opening again.
    EXPECT_FALSE(preview.Playing());
    ASSERT_TRUE(WaitFor([&] { return preview.Playing(); }));
    EXPECT_TRUE(preview.VideoPlayer().FileName().endsWith(QStringLiteral("transition1.mov")));
    // Another page stops it.
    Click("ButtonEffects");
    EXPECT_FALSE(preview.Playing());
}

TEST_F(CataloguePagesTest, AVideoTransitionWhoseClipCannotOpenSaysSoAndPlaysThePicturesAlone)
{
    TTransitionsPage &page = Form->TransitionsPage();
    Click("ButtonTransitions");
    TImageEnMView &view = *page.ImageEnMViewTransitions;
    TTransitionPreview &preview = page.Preview();
    const int32_t swirl = IndexOfTag(view, 1000);
    ASSERT_GE(swirl, 0);
    // The sample pictures are read once, from the program's folder.
    view.OnImageSelect(&view, IndexOfTag(view, 59));
    testsupport::TempDir dir;
    // The file is there under the right name, but its bytes are no video. The test is thus about a
    // clip that fails to open, not one that can't be found.
    testsupport::WriteFileBytes(dir.file(QStringLiteral("Transitions/WithVideo/Particle Swirl 1.flv")),
                                QByteArray(4096, 'x'));
    // Declared after the temporary folder, so it ends first: the program's folder is given back
    // before the temporary one is removed.
    const testsupport::ProgramFolderScope folder(dir.path() + u'/');
    const QString said = AnswerMessage([&] { view.OnImageSelect(&view, swirl); });
    EXPECT_TRUE(said.contains(QStringLiteral("cannot be opened"))) << said.toStdString();
    EXPECT_TRUE(preview.TransitionVideoFile().isEmpty());
    EXPECT_TRUE(preview.Playing());
    // With a clip open the progress is set by hand from the clip's time. Here the control runs it
    // by itself, and so the transition still reaches its end at 2000.
    EXPECT_FALSE(preview.PicShowPreview->Manual());
    ASSERT_TRUE(WaitFor([&] { return !preview.Playing(); }));
    EXPECT_EQ(preview.ProgressBarTransition->Position(), 2000);
}

TEST_F(CataloguePagesTest, TheWorkingCopyGoesBackOnlyIntoTheClipItWasReadFrom)
{
    TMainForm &f = *Form;
    Click("ButtonEffects");
    TEffectsPage &page = f.EffectsPage();
    TVideoEffectsManager &stack = f.ManagerEffects();
    // Opening the page has read a clip into the working copy, and fFrameIndex says which one. It
    // is kept so that the right index can be put back for the last save.
    const int32_t clip = stack.fFrameIndex;
    ASSERT_GE(clip, 0);
    const auto text = [&](int32_t Index) {
        return Model(f).FrameList()->GetFrame(Index)->DataPointer()->EffectsData;
    };
    const int32_t records = f.History()->Count();
    // Unchanged: nothing recorded.
    page.SaveManagerEffect();
    EXPECT_EQ(f.History()->Count(), records);
    // Changes the working copy alone. The new effect is the last one in the stack, hence the index
    // of count less one when it is enabled.
    stack.AddImageEffect(new TGrayScaleEffect());
    stack.GetImageEffect(stack.ImageEffectsCount() - 1)->Enabled = true;
    // A copy claiming another clip than the one it was read from stores nothing.
    const int32_t other = clip == 0 ? 1 : 0;
    const QString before = text(other);
    // Only the index is changed, not the contents. The copy now claims a clip it wasn't read from,
    // and a save that trusted the index alone would overwrite that clip's effects.
    stack.fFrameIndex = other;
    page.SaveManagerEffect();
    EXPECT_EQ(text(other), before);
    EXPECT_EQ(f.History()->Count(), records);
    // Into its own clip: one undo step.
    stack.fFrameIndex = clip;
    // The refused save has not lost the edit: with its own index back, the same working copy is
    // stored, and as a single step.
    page.SaveManagerEffect();
    EXPECT_TRUE(text(clip).contains(QStringLiteral("TGrayScaleEffect")));
    EXPECT_EQ(f.History()->Count(), records + 1);
}

TEST_F(CataloguePagesTest, TheCategoryStepperWrapsRoundAndShowsTheClipsPresetInItsOwnCategory)
{
    TMainForm &f = *Form;
    Click("ButtonEffects");
    TEffectsPage &page = f.EffectsPage();
    TListBox &list = *page.ListBoxPresetCategoryesList;
    const int32_t count = list.Items().Count();
    ASSERT_GE(count, 3);
    // The menu offers the same categories as the list, one item for each row.
    EXPECT_EQ(page.PopupMenuPresetCategoryes->Items()->Count(), count);
    // The clip takes the second preset of the category on show.
    const int32_t category = list.ItemIndex();
    ASSERT_GE(page.BrowserImages->ImageCount(), 2);
    page.BrowserImages->SetSelectedImage(1);
    page.BrowserImagesDblClick(page.BrowserImages);
    // The working stack remembers which category its preset came from. That is how the stepper can
    // tell where to mark a tile.
    ASSERT_EQ(f.ManagerEffects().CategoryIndex, category);
    // From the last row one step forward gives row 0, and one step back from there gives the last
    // row again.
    list.SetItemIndex(count - 1);
    page.BtnNextCategoryClick(nullptr);
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_EQ(page.BtnCategoryList->Caption(), list.Items().Strings(0));
    page.BtnBackCategoryClick(nullptr);
    EXPECT_EQ(list.ItemIndex(), count - 1);
    // This category isn't the one the clip's preset belongs to, so no tile is selected.
    EXPECT_LT(page.BrowserImages->SelectedImage(), 0);
    // Moves to the row just before the preset's own category, so that one step forward arrives
    // there. For category 0 that is the last row, and the step wraps round.
    list.SetItemIndex(category == 0 ? count - 1 : category - 1);
    page.BtnNextCategoryClick(nullptr);
    EXPECT_EQ(list.ItemIndex(), category);
    EXPECT_EQ(page.BrowserImages->SelectedImage(), 1);
}

TEST_F(CataloguePagesTest, AMaskTransitionHalfwayLooksAsStored)
{
    Click("ButtonTransitions");
    TTransitionsPage &page = Form->TransitionsPage();
    TImageEnMView &view = *page.ImageEnMViewTransitions;
    TTransitionPreview &preview = page.Preview();
    view.OnImageSelect(&view, IndexOfTag(view, 59));
    // Selecting the transition has already started it, so this press of the play button pauses it.
    preview.ButtonTransitionPlayClick(nullptr);
    ASSERT_FALSE(preview.Playing());
    // The stored picture can only be compared at a fixed size and a fixed step. Manual keeps the
    // control from moving the progress on by itself. 40 of 100 is 800 of the 2000 milliseconds,
    // which is the time the label shows.
    preview.PicShowPreview->SetBounds(0, 0, 320, 180);
    preview.PicShowPreview->SetManual(true);
    preview.PicShowPreview->SetProgress(40);
    EXPECT_EQ(preview.LabelTransitionTime->Caption().toStdString(), "00:00:00.800");
    EXPECT_TRUE(testsupport::MatchesReferencePicture(
        preview.PicShowPreview->Frame(), QStringLiteral(QV_CATALOGUES_TEST_DATA "/gradient1-at-40.png"), 8,
        0.01));
}

TEST_F(CataloguePagesTest, ALanguageSwitchNamesTheCategoriesAnewAndShowsTheFirstEffectCategory)
{
    TMainForm &f = *Form;
    Click("ButtonTransitions");
    TTransitionsPage &transitions = f.TransitionsPage();
    TListBox &transitionRows = *transitions.ListBoxTransitionCtg;
    ASSERT_GE(transitionRows.Items().Count(), 3);
    transitionRows.SetItemIndex(2);
    transitionRows.OnClick(&transitionRows);
    const int32_t transitionCount = transitions.ImageEnMViewTransitions->ImageCount();

    Click("ButtonEffects");
    TEffectsPage &page = f.EffectsPage();
    TListBox &list = *page.ListBoxPresetCategoryesList;
    ASSERT_GE(list.Items().Count(), 3);
    // Two steps back can't end on row 0 when the page opens on it and there are at least three
    // rows: with three the way is 0, 2, 1. Row 0 after the language switch is then a real change.
    page.BtnBackCategoryClick(nullptr);
    page.BtnBackCategoryClick(nullptr);
    ASSERT_NE(list.ItemIndex(), 0);
    // The user's names file now names the first category otherwise, as another language would.
    const QStringList keys =
        QDir(ProgramFolder + "Data/Presets/").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_FALSE(keys.isEmpty());
    const QString names = IncludeTrailingPathDelimiter(AppDataFolder) + "CtgNames.dat";
    // The file has one "key=name" on each line, ended by a carriage return and a line feed.
    // Splitting at the line feed leaves the carriage return at the end of each piece, so the new
    // line has to bring its own before the pieces are joined again.
    QList<QByteArray> lines = testsupport::ReadFileBytes(names).split('\n');
    const QByteArray key = keys[0].toUtf8() + '=';
    const auto line =
        std::find_if(lines.begin(), lines.end(), [&](const QByteArray &l) { return l.startsWith(key); });
    ASSERT_NE(line, lines.end());
    *line = key + "Renamed first\r";
    const QByteArray text = lines.join('\n');
    testsupport::WriteFileBytes(names, text);

    f.InitLangResource();
    // The effects page goes back to its first category. The new name has to show in three places:
    // the list, the button's caption and the popup menu.
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_EQ(list.Items().Strings(0), "Renamed first");
    EXPECT_EQ(page.BtnCategoryList->Caption(), "Renamed first");
    EXPECT_EQ(page.PopupMenuPresetCategoryes->Items()->Items(0)->Caption(), "Renamed first");
    EXPECT_GT(page.BrowserImages->ImageCount(), 0);
    // The transitions keep the category on show.
    EXPECT_EQ(transitionRows.ItemIndex(), 2);
    EXPECT_EQ(transitions.ImageEnMViewTransitions->ImageCount(), transitionCount);
    EXPECT_FALSE(transitionRows.Items().Strings(2).isEmpty());
}

TEST_F(CataloguePagesTest, TheFirstUseHintsPointAtTheSecondRowOncePerRunAndOnlyOnTheirPage)
{
    TMainForm &f = *Form;
    TEffectsPage &effects = f.EffectsPage();
    TTransitionsPage &transitions = f.TransitionsPage();
    // Both pages are put through the same steps. Fire calls the timer's tick directly, so the test
    // doesn't wait for the interval.
    struct TCase {
        const char *Opener;
        TTimer *Timer;
        TPanel *Frame;
        TImageEnMView *View;
        std::function<void()> Fire;
    };
    const std::vector<TCase> cases = {
        {"ButtonEffects", effects.TimerEffectsHint, effects.ImageEffectsHint, effects.BrowserImages,
         [&] { effects.TimerEffectsHintTimer(nullptr); }},
        {"ButtonTransitions", transitions.TimerTransitionHint, transitions.ImageTransitionsHint,
         transitions.ImageEnMViewTransitions, [&] { transitions.TimerTransitionHintTimer(nullptr); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Opener);
        Click(c.Opener);
        ASSERT_TRUE(c.Timer->Enabled());
        // Away from the page the tick places nothing and the hint waits for the next opening.
        f.SidePages()->SetActivePageIndex(0);
        c.Fire();
        EXPECT_FALSE(c.Timer->Enabled());
        // The timer's tag records whether the hint has been placed. It is still 0 here, and so the
        // next opening starts the timer once more.
        EXPECT_EQ(c.Timer->Tag(), 0);

        Click(c.Opener);
        ASSERT_TRUE(c.Timer->Enabled());
        c.Fire();
        EXPECT_EQ(c.Timer->Tag(), 1);
        // The frame stands out 2 pixels on each side of the thumbnail, which makes 4 in each
        // direction.
        EXPECT_EQ(c.Frame->Width(), c.View->ThumbWidth() + 4);
        EXPECT_EQ(c.Frame->Height(), c.View->ThumbHeight() + 4);
        // 2 pixels out from the second row's top.
        EXPECT_EQ(c.Frame->Top(), 2 * c.View->VertBorder() + c.View->ThumbHeight() - 2);
        // Placed once while the program runs.
        f.SidePages()->SetActivePageIndex(0);
        Click(c.Opener);
        // The tag of 1 keeps the timer off for any later opening.
        EXPECT_FALSE(c.Timer->Enabled());
    }
}

TEST_F(CataloguePagesTest, EveryCategoryColumnTakesTheWidestNamesWidthAndACutNameShowsAsTheHint)
{
    TMainForm &f = *Form;
    Click("ButtonEffects");
    TEffectsPage &page = f.EffectsPage();
    TListBox &list = *page.ListBoxPresetCategoryesList;
    ASSERT_GE(list.Items().Count(), 2);
    // The columns of the effects, the transitions, the titles and the pictures, read together so
    // that one comparison shows whether all four have the same width.
    const auto widths = [&] {
        return std::vector<int32_t>{page.PanelEffectCtg->Width(),
                                    f.TransitionsPage().PanelCtgTransitions->Width(),
                                    f.LayerOptions().TitleCategoryColumn()->Width(),
                                    f.LayerOptions().PictureCategoryColumn()->Width()};
    };
    const int32_t before = page.PanelEffectCtg->Width();
    // The smallest width is 155 pixels, scaled to the screen and rounded.
    EXPECT_GE(before, int32_t(std::lround(155 * ScreenScale)));
    EXPECT_EQ(widths(), std::vector<int32_t>(4, before));

    // A long name in the user's names file, read at the next language switch, widens them all.
    const QStringList keys =
        QDir(ProgramFolder + "Data/Presets/").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_FALSE(keys.isEmpty());
    const QString names = IncludeTrailingPathDelimiter(AppDataFolder) + "CtgNames.dat";
    QList<QByteArray> lines = testsupport::ReadFileBytes(names).split('\n');
    const QByteArray key = keys[0].toUtf8() + '=';
    const auto line =
        std::find_if(lines.begin(), lines.end(), [&](const QByteArray &l) { return l.startsWith(key); });
    ASSERT_NE(line, lines.end());
    const QString longName = "Effects of every season, colour and light of the world";
    *line = key + longName.toUtf8() + '\r';
    testsupport::WriteFileBytes(names, lines.join('\n'));
    f.InitLangResource();
    ASSERT_EQ(list.Items().Strings(0), longName);
    const int32_t after = page.PanelEffectCtg->Width();
    // The width has to hold the whole name in the list's own font, with more than 40 pixels to
    // spare.
    EXPECT_GT(after, QFontMetrics(list.Font().ToQFont()).horizontalAdvance(longName) + 40);
    EXPECT_EQ(widths(), std::vector<int32_t>(4, after));

    // Narrowed, the list shows the long name as its hint over its row, and none over a short one.
    page.PanelEffectCtg->SetWidth(160);
    list.SetWidth(160);
    // Half a row's height is the middle of the first row. One and a half, as used below, is the
    // middle of the second, whose name fits, so the hint has to be taken away again.
    page.ListBoxPresetCategoryesListMouseMove(5, list.ItemHeight() / 2);
    EXPECT_EQ(list.Hint(), longName);
    EXPECT_TRUE(list.ShowHint());
    page.ListBoxPresetCategoryesListMouseMove(5, list.ItemHeight() + list.ItemHeight() / 2);
    EXPECT_TRUE(list.Hint().isEmpty());
    EXPECT_FALSE(list.ShowHint());
}

TEST_F(CataloguePagesTest, DraggingTheStrengthOfAClipWithEffectsPausesThePlayersEffectThreadUntilTheRelease)
{
    TMainForm &f = *Form;
    Model(f).SelectFrame(0, false, false);
    Click("ButtonEffects");
    TEffectsPage &page = f.EffectsPage();
    TPlayers *players = f.Preview().Players();
    TPlayerContext *context = players != nullptr ? players->MainContext() : nullptr;
    ASSERT_NE(context, nullptr);
    auto *slider = qobject_cast<QSlider *>(page.PosBarPresetVal->Widget());
    ASSERT_NE(slider, nullptr);
    // Holding the slider down and letting it go from code sends the same signals as a drag with
    // the mouse. The pause is read while it is held. The new position is chosen to differ from the
    // current one, 60 if it stands at 50 and otherwise 50, because setting the same value would be
    // no change.
    const auto pausedWhileDragging = [&] {
        slider->setSliderDown(true);
        const bool paused = context->EffectsThread().Paused();
        page.PosBarPresetVal->SetPosition(page.PosBarPresetVal->Position() == 50 ? 60 : 50);
        slider->setSliderDown(false);
        EXPECT_FALSE(context->EffectsThread().Paused());
        return paused;
    };
    // Without image effects nothing is composed from the stack: the thread runs on.
    ASSERT_TRUE(f.ManagerEffects().IsImageEffectsActive().none());
    EXPECT_FALSE(pausedWhileDragging());
    TVideoEffectsManager &stack = f.ManagerEffects();
    // An enabled image effect is added and stored in the clip. Now the player's picture does
    // depend on the stack, and the same drag has to pause the thread.
    stack.AddImageEffect(new TGrayScaleEffect());
    stack.GetImageEffect(stack.ImageEffectsCount() - 1)->Enabled = true;
    page.SaveManagerEffect();
    ASSERT_TRUE(stack.IsImageEffectsActive().any());
    EXPECT_TRUE(pausedWhileDragging());
}

TEST_F(CataloguePagesTest, WithNothingSelectedTheEffectsPageSelectsAndEditsTheClipThePlayerShows)
{
    TMainForm &f = *Form;
    TPlayers *players = f.Preview().Players();
    const TPlayerContext *context = players != nullptr ? players->MainContext() : nullptr;
    ASSERT_NE(context, nullptr);
    // The player opens the clip in the background; on a loaded machine that takes a while.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return context->IndexVideo() >= 0; }, 20000));
    const int32_t shown = context->IndexVideo();
    Model(f).DeselectAll(-1);
    // Both the selection and the current index are cleared, so the only thing left to tell the
    // page which clip to take is the player.
    Model(f).SetFrameIndex(-1);
    ASSERT_EQ(Model(f).IsSelect(), 0);
    Click("ButtonEffects");
    // The model's current index, the clip's selection and the working copy's index all have to
    // name the same clip, or the page would show one clip and edit another.
    EXPECT_EQ(Model(f).FrameIndex(), shown);
    EXPECT_TRUE(Model(f).FrameList()->GetFrame(shown)->Select());
    EXPECT_EQ(f.ManagerEffects().fFrameIndex, shown);
}

namespace
{

// A press and a release of the left button at the widget's point Local, as the user clicks; Double
// sends the second click of a double click.
void ClickAt(QWidget *W, const QPoint &Local, bool Double = false)
{
    const QPointF global = W->mapToGlobal(QPointF(Local));
    // Sends one mouse event and returns when the widget has handled it. For a release the set of
    // buttons still held is empty, because Qt gives the state after the event.
    const auto send = [&](QEvent::Type Type) {
        QMouseEvent e(Type, QPointF(Local), global, Qt::LeftButton,
                      Type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(W, &e);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    // Qt reports the second press of a double click as an event of its own type, so the full order
    // is press, release, double click, release.
    if (Double) {
        send(QEvent::MouseButtonDblClick);
        send(QEvent::MouseButtonRelease);
    }
    QCoreApplication::processEvents();
}

} // namespace

TEST_F(CataloguePagesTest, TransitionsChosenOneAfterAnotherEachLandOnThePlaceClickedLast)
{
    TMainForm &f = *Form;
    // The window is really shown, since this test clicks on painted widgets instead of calling
    // handlers.
    f.Show();
    TTimeLineModel &m = Model(f);
    ASSERT_TRUE(AddFilesAndWait(f, {Media->Jpeg, Media->Png, Media->Jpeg}, 6));
    f.ClearHistory();
    TTransitionsPage &page = f.TransitionsPage();
    Click("ButtonTransitions");
    TImageEnMView &view = *page.ImageEnMViewTransitions;
    ASSERT_GE(view.ImageCount(), 12);
    TTimeLineEx &line = *f.TimeLineControl();
    auto *realign = FindNamed<TTimer>(f, "TimerVyqProjectViewRealign");
    auto *load = FindNamed<TTimer>(f, "TimerLoadVideo");
    ASSERT_NE(realign, nullptr);
    ASSERT_NE(load, nullptr);
    // The preview done with what was asked of it: its frame read and its clip reported.
    const auto settled = [&] {
        // Both timers off and the players idle means that no delayed work is left which could move
        // the selection or redraw the timeline between two clicks.
        return WaitFor([&] { return !realign->Enabled() && !load->Enabled() && !f.Preview().PlayersBusy(); });
    };
    for (const TTimeLineMode mode : {tlmTimeLine, tlmStoryBoard}) {
        SCOPED_TRACE(mode == tlmTimeLine ? "timeline" : "storyboard");
        line.SetMode(mode);
        if (mode == tlmTimeLine)
            while (line.TimeLineBlock()->LayerSlides->VisibleSlides.size() < 6 &&
                   line.TimeLineBlock()->Scale() > 0.01) {
                line.TimeLineBlock()->ScaleDown();
                line.Resize();
            }
        std::vector<int32_t> before;
        for (int32_t i = 0; i < m.FrameList()->Count(); ++i)
            before.push_back(m.FrameList()->GetFrame(i)->EffectIndex());
        // Places along the film, each given a tile of its own that none of them has.
        std::vector<int32_t> given(before);
        int32_t tile = mode == tlmTimeLine ? 4 : 8;
        // The storyboard's cells are wider: three places are in sight there.
        const int32_t places = mode == tlmTimeLine ? 4 : 3;
        for (int32_t clip = 0; clip < places; ++clip) {
            SCOPED_TRACE(clip);
            ASSERT_TRUE(settled());
            // The layout is brought up to date and the widget painted into a picture, because the
            // places read below are those noted by the last drawing.
            line.Resize();
            QCoreApplication::processEvents();
            line.Widget()->grab();
            // Starts out empty. If the clip isn't among those drawn, its width stays 0 and the
            // check below stops the test before a click goes to the wrong point.
            TRect place{};
            if (mode == tlmTimeLine) {
                for (const TSlideDrawInfo &s : line.TimeLineBlock()->LayerSlides->VisibleSlides)
                    if (s.Index == clip)
                        place = s.TransitionRect;
            } else {
                for (const TFrameImageInfo &s : line.CurrentFrames)
                    if (s.Index == clip)
                        place = s.EffectRect;
            }
            ASSERT_GT(place.Width(), 0) << "no transition place drawn";
            ClickAt(line.Widget(), QPoint((place.Left + place.Right) / 2, (place.Top + place.Bottom) / 2));
            // The player comes back in place of the transition's preview and reads its frame again.
            EXPECT_TRUE(settled());
            // Tiles whose transition some clip had before or has been given since are passed over.
            // Each new transition is thus found on one clip only, and one that lands on the wrong
            // place can't look right by chance.
            while (std::find(before.begin(), before.end(), int32_t(view.ImageTag(tile))) != before.end() ||
                   std::find(given.begin(), given.end(), int32_t(view.ImageTag(tile))) != given.end())
                ++tile;
            // Scrolled into view first, as the click needs the tile's place after the scrolling.
            view.ScrollToImage(tile);
            ClickAt(
                view.Widget(),
                QPoint(view.ImageX(tile) + view.ThumbWidth() / 2, view.ImageY(tile) + view.ThumbHeight() / 2),
                true);
            given[size_t(clip)] = int32_t(view.ImageTag(tile));
            // All the clips are compared, not just the one clicked. A transition that went to the
            // place clicked before would otherwise pass unnoticed.
            for (int32_t i = 0; i < m.FrameList()->Count(); ++i)
                EXPECT_EQ(m.FrameList()->GetFrame(i)->EffectIndex(), given[size_t(i)]) << "clip " << i;
        }
    }
}
