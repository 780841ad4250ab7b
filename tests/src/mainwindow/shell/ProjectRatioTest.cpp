/*
 * Checks how the project's aspect ratio is chosen, applied, recorded and captioned. A fake host
 * holds the window's values as plain fields and logs most of the steps asked of it, so tests can
 * compare both the results and their order. The fixture joins this host with a real editor and the
 * ratio object under test, and swaps the global rotation hook for the length of each test. The
 * pure functions are run through tables without the fixture, and the last test drives the real
 * question box from a timer while it blocks.
 */
#include "src/mainwindow/shell/ProjectRatio.h"

#include "platform/vcl/Controls.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// Records the window steps; answers the ratio question with Answer.
class TFakeRatioHost : public TProjectRatioHost
{
public:
    TPoint StoryBoard{16, 9};
    TPoint Panel{1000, 500};
    TViewBounds View;
    // Answer is what the question returns and Asked counts how often it was put. Questions and
    // view bounds do not appear in Calls, so a test reads Asked and View for them.
    bool Answer = true;
    int32_t Asked = 0;
    // Host steps and history records go into this one list, so a single comparison proves their
    // order, such as a record made before the storyboard changes.
    QStringList Calls;
    // Records without a project: counted, not captured.
    THistoryVEManager Undo;

    TFakeRatioHost()
    {
        Undo.OnAfterAddRecord = [this](THistoryVEManager *) { Calls << QStringLiteral("record"); };
    }

    TPoint StoryBoardRatio() const override { return StoryBoard; }
    void SetStoryBoardRatio(TPoint Value) override
    {
        StoryBoard = Value;
        Calls << QStringLiteral("storyboard %1:%2").arg(Value.X).arg(Value.Y);
    }
    void RepaintStoryBoard() override { Calls << QStringLiteral("repaint"); }
    TPoint PreviewPanelSize() const override { return Panel; }
    TViewBounds PreviewViewBounds() const override { return View; }
    void SetPreviewViewBounds(const TViewBounds &Bounds) override { View = Bounds; }
    void RebuildAllThumbnails() override { Calls << QStringLiteral("thumbnails"); }
    THistoryVEManager *History() override { return &Undo; }
    void SendUsageEvent(const QString &Name, const QString &Value) override
    {
        Calls << Name + QLatin1Char(' ') + Value;
    }
    bool AskChangeProjectRatio() override
    {
        ++Asked;
        return Answer;
    }
};

// Rotation is read from the effect stack text: here the text is the angle itself.
class ProjectRatioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hook is shared by the whole process, so it is saved here and put back in TearDown;
        // otherwise later tests would read effect stacks as plain numbers.
        FSavedAngle = VideoItemServices().EffectsAngle;
        // Text that is no number gives angle 0, and the two flags are left as the caller set them.
        VideoItemServices().EffectsAngle = [](const QString &Data, bool &, bool &) { return Data.toInt(); };
    }
    void TearDown() override { VideoItemServices().EffectsAngle = FSavedAngle; }

    // The editor's list owns the clip. The returned pointer is for adjusting it afterwards and
    // dangles once Editor.List is cleared.
    TVideoItemFile *AddVideo(TPoint Size, int32_t Angle = 0)
    {
        auto item = std::make_unique<TVideoItemFile>();
        item->VideoSize = Size;
        item->EffectsData = QString::number(Angle);
        auto *raw = item.get();
        Editor.List.push_back(std::move(item));
        return raw;
    }
    TVideoItemPhoto *AddPhoto(TPoint Size, int32_t Angle = 0)
    {
        auto item = std::make_unique<TVideoItemPhoto>();
        item->PhotoSize = Size;
        item->EffectsData = QString::number(Angle);
        auto *raw = item.get();
        Editor.List.push_back(std::move(item));
        return raw;
    }

    TProjectVideoEditor Editor;
    TFakeRatioHost Host;
    // Declared after Editor and Host because its initializer uses both: members are built in
    // declaration order and destroyed in reverse.
    TProjectRatio Ratio{Editor, Host};

private:
    decltype(TVideoItemServices::EffectsAngle) FSavedAngle;
};

// Storyboard contents for the table below; the switch in the test builds them. csEmptyVideo and
// csPhotoFirst hold the same two clips in opposite order, which shows when the first clip decides.
enum TClips {
    csNone,
    csRotatedVideo,
    csCroppedRotatedVideo,
    csPhoto,
    csEmptyVideo,
    csFlatVideo,
    csPhotoFirst
};

// Ratio and Auto are the editor's state before the call. The frame starts at 999x111, so a 999 or
// 111 in WantFrame means that side was left untouched.
struct TFrameSizeCase {
    const char *Name;
    TClips Clips;
    TPoint Ratio;
    bool Auto;
    TFrameSizeVariant Variant;
    TPoint WantRatio;
    TPoint WantFrame;
};

} // namespace

TEST_F(ProjectRatioTest, EditorFrameSizeFollowsTheFirstClipByVariant)
{
    // The letters A, B and C stand for fsvSetAutoRatio, fsvChoice and fsvInvalidate. When only the
    // frame is shaped, its width becomes 720: a 1000x500 photo gives 720 * 500 / 1000 = 360, and
    // 16:9 gives 405. A set ratio keeps the width under fsvChoice: 999 * 3 / 4 = 749.25, so 749.
    const TFrameSizeCase cases[] = {
        {"A: video 1080x1920 turned 90",
         csRotatedVideo,
         {0, 0},
         true,
         fsvSetAutoRatio,
         {1920, 1080},
         {1920, 1080}},
        {"B: the same", csRotatedVideo, {0, 0}, true, fsvChoice, {1920, 1080}, {1920, 1080}},
        {"A: crop 600x800 turned 270",
         csCroppedRotatedVideo,
         {0, 0},
         true,
         fsvSetAutoRatio,
         {800, 600},
         {800, 600}},
        {"B: crop 600x800 turned 270",
         csCroppedRotatedVideo,
         {0, 0},
         true,
         fsvChoice,
         {800, 600},
         {800, 600}},
        {"C: crop ignored, 270 not exchanged",
         csCroppedRotatedVideo,
         {0, 0},
         true,
         fsvInvalidate,
         {1080, 1920},
         {1080, 1920}},
        {"A: only a photo decides", csPhoto, {0, 0}, true, fsvSetAutoRatio, {1000, 500}, {1000, 500}},
        {"B: a photo only shapes the frame", csPhoto, {0, 0}, true, fsvChoice, {0, 0}, {720, 360}},
        {"C: a photo first shapes the frame", csPhotoFirst, {0, 0}, true, fsvInvalidate, {0, 0}, {720, 360}},
        {"A: empty storyboard", csNone, {0, 0}, true, fsvSetAutoRatio, {0, 0}, {720, 405}},
        {"A: a video of no size keeps the height",
         csEmptyVideo,
         {0, 0},
         true,
         fsvSetAutoRatio,
         {0, 0},
         {720, 111}},
        {"A: a zero height is skipped", csFlatVideo, {0, 0}, true, fsvSetAutoRatio, {0, 0}, {720, 111}},
        {"C: a zero height is skipped", csFlatVideo, {0, 0}, true, fsvInvalidate, {0, 0}, {720, 111}},
        {"B: a set ratio shapes the height", csRotatedVideo, {4, 3}, false, fsvChoice, {4, 3}, {999, 749}},
        {"A: a set ratio stays", csRotatedVideo, {16, 9}, false, fsvSetAutoRatio, {16, 9}, {999, 111}},
        {"C: a set ratio stays", csRotatedVideo, {16, 9}, false, fsvInvalidate, {16, 9}, {999, 111}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // All cases share one fixture, so the clips, the ratio, the auto flag and the frame are
        // set anew each time; a leftover clip would become the first one.
        Editor.List.clear();
        switch (c.Clips) {
        case csRotatedVideo:
            AddVideo({1080, 1920}, 90);
            break;
        case csCroppedRotatedVideo: {
            auto *v = AddVideo({1080, 1920}, 270);
            // The crop is given before rotation: 600x800 turned by 270 is expected as 800x600.
            v->CropInfo.FApply = true;
            v->CropInfo.W = 600;
            v->CropInfo.H = 800;
            break;
        }
        case csPhoto:
            AddPhoto({1000, 500});
            break;
        case csPhotoFirst:
            AddPhoto({1000, 500});
            // The sizeless video adds no shape of its own, so the expected 720x360 can only come
            // from the photo before it.
            AddVideo({0, 0});
            break;
        case csEmptyVideo:
            AddVideo({0, 0});
            AddPhoto({1000, 500});
            break;
        case csFlatVideo:
            AddVideo({1920, 0});
            break;
        case csNone:
            break;
        }
        Editor.SetRatio(c.Ratio);
        Editor.SetAutoRatio(c.Auto);
        // Start values that no clip or ratio in the table would produce, so an untouched side can
        // be told from a computed one.
        Ratio.VideoWidth = 999;
        Ratio.VideoHeigth = 111;
        Ratio.ComputeEditorFrameSize(c.Variant);
        EXPECT_EQ(Editor.Ratio(), c.WantRatio);
        EXPECT_EQ((TPoint{Ratio.VideoWidth, Ratio.VideoHeigth}), c.WantFrame);
    }
}

// The view takes the largest size of the given proportion that fits the panel. For 9:16 in
// 1000x500 the width is 500 * 9 / 16 = 281 and the left edge (1000 - 281) / 2 = 359, both cut to
// whole pixels. A ratio with a zero height gives way to the frame size, and if that has none
// either there is no result.
TEST(ProjectRatio, PreviewViewFitsItsPanel)
{
    struct TCase {
        const char *Name;
        TPoint Ratio;
        TPoint Frame;
        TPoint Panel;
        bool Center;
        std::optional<TViewBounds> Want;
    };
    // The 7 marks a kept coordinate: when the view fills the panel's height, its top stays at 7
    // unless centring is asked for, which makes it 0.
    const TViewBounds current{7, 7, 1, 1};
    const TCase cases[] = {
        {"9:16 in 1000x500", {9, 16}, {0, 0}, {1000, 500}, false, TViewBounds{359, 7, 281, 500}},
        {"16:9 in 500x500 is too wide", {16, 9}, {0, 0}, {500, 500}, false, TViewBounds{0, 109, 500, 281}},
        {"the frame size when no ratio",
         {0, 0},
         {720, 360},
         {1000, 400},
         false,
         TViewBounds{100, 7, 800, 400}},
        {"SetAutoRatio centres", {0, 0}, {720, 360}, {1000, 400}, true, TViewBounds{100, 0, 800, 400}},
        {"a ratio of zero height is skipped",
         {16, 0},
         {4, 3},
         {800, 300},
         false,
         TViewBounds{200, 7, 400, 300}},
        {"nothing to fit by", {16, 0}, {720, 0}, {800, 300}, false, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FitPreviewView(c.Ratio, c.Frame, c.Panel, current, c.Center), c.Want);
    }
}

// The clip's width divided by its height puts it in a class, and a switch is offered only if that
// class differs from the project's. 1280x960 gives 1.33 and counts as 4:3, while 1.2 and 1.0 fall
// in no class. Projects at 1:1, 800:640 or 0:0 get no offer, nor does a clip of zero height.
TEST(ProjectRatio, AddedClipsAskToSwitchByTheirClass)
{
    struct TCase {
        TPoint Project;
        TPoint Clip;
        std::optional<TRatioChoice> Want;
    };
    const TCase cases[] = {
        {{16, 9}, {1280, 960}, rc4x3},         {{16, 9}, {1000, 1000}, std::nullopt},
        {{16, 9}, {1200, 1000}, std::nullopt}, {{16, 9}, {1920, 1080}, std::nullopt},
        {{16, 9}, {57, 80}, rc9x16},    // q = 0.7125 is portrait
        {{16, 9}, {1400, 1000}, rc4x3}, // q = 1.4 is still 4:3
        {{4, 3}, {1920, 1080}, rc16x9},        {{4, 3}, {1080, 1920}, rc9x16},
        {{4, 3}, {1280, 960}, std::nullopt},   {{9, 16}, {1280, 960}, rc4x3},
        {{9, 16}, {1920, 1080}, rc16x9},       {{9, 16}, {1080, 1920}, std::nullopt},
        {{1, 1}, {1920, 1080}, std::nullopt},  {{800, 640}, {1080, 1920}, std::nullopt},
        {{0, 0}, {1280, 960}, std::nullopt},   {{16, 9}, {1280, 0}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.Project.X << ":" << c.Project.Y << " with " << c.Clip.X << "x" << c.Clip.Y);
        EXPECT_EQ(RatioSwitchFor(c.Project, c.Clip), c.Want);
    }
}

TEST(ProjectRatio, CaptionShowsKnownRatiosOnly)
{
    struct TCase {
        bool Auto;
        TPoint Ratio;
        QString Want;
    };
    // Ratios are matched as exact pairs, not reduced: 1920:1080 is not captioned 16:9. The auto
    // flag wins over the numbers.
    const TCase cases[] = {
        {true, {1920, 1080}, CAPTION_RATIO_AUTO},   {false, {5, 4}, QStringLiteral("5:4")},
        {false, {9, 16}, QStringLiteral("9:16")},   {false, {800, 640}, CAPTION_RATIO_OTHER},
        {false, {1920, 1080}, CAPTION_RATIO_OTHER}, {false, {0, 0}, CAPTION_RATIO_OTHER},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RatioCaption(c.Auto, c.Ratio), c.Want) << c.Ratio.X << ":" << c.Ratio.Y;
    EXPECT_EQ(CurrentRatioChoice(true, {16, 9}), rcAuto);
    // 0:0 counts as the automatic choice even with the flag off, although its caption is
    // CAPTION_RATIO_OTHER.
    EXPECT_EQ(CurrentRatioChoice(false, {0, 0}), rcAuto);
    EXPECT_EQ(CurrentRatioChoice(false, {9, 16}), rc9x16);
    // 18:32 has the proportion of 9:16 but is not that pair, so it counts as a custom ratio.
    EXPECT_EQ(CurrentRatioChoice(false, {18, 32}), rcXxY);
    EXPECT_EQ(RatioCaptionColumns(QString::fromUtf16(u"16:9   YouTube")),
              (std::pair<QString, QString>{QStringLiteral("16:9"), QStringLiteral("YouTube")}));
    // A caption without a gap goes wholly into the first column and leaves the second empty.
    EXPECT_EQ(RatioCaptionColumns(QStringLiteral("Auto")), (std::pair<QString, QString>{"Auto", ""}));
    // A 16:9 project gives no preset, an unset ratio gives 800:640, and 5:4 is passed through as
    // it is.
    EXPECT_EQ(CustomRatioPreset({16, 9}), std::nullopt);
    EXPECT_EQ(CustomRatioPreset({0, 0}), (TPoint{800, 640}));
    EXPECT_EQ(CustomRatioPreset({5, 4}), (TPoint{5, 4}));
}

TEST_F(ProjectRatioTest, ClipOf1280x960AskedYesSwitchesTo4x3WithItsOwnRecord)
{
    AddVideo({1920, 1080});
    Editor.SetRatio(16, 9);
    Editor.SetAutoRatio(false);
    Ratio.CheckedChoice = rc16x9;
    // The clip is being added: its undo step is open.
    TEditTransaction adding(&Host.Undo, thssrtStandard);
    // Drops whatever opening the step has logged, so the lists compared below hold only what the
    // ratio check causes.
    Host.Calls.clear();

    Host.Answer = false;
    Ratio.TestAndChangeProjectRatio({1280, 960});
    EXPECT_EQ(Host.Asked, 1);
    EXPECT_EQ(Editor.Ratio(), (TPoint{16, 9}));
    EXPECT_TRUE(Host.Calls.isEmpty());

    // 1200 / 1000 = 1.2 belongs to no class, so the count of questions stays at 1.
    Ratio.TestAndChangeProjectRatio({1200, 1000});
    EXPECT_EQ(Host.Asked, 1);

    Host.Answer = true;
    // The storyboard receives the frame size, not the bare 4:3: width 720 gives 720 * 3 / 4 = 540,
    // hence "storyboard 720:540" in the log.
    Ratio.TestAndChangeProjectRatio({1280, 960});
    EXPECT_EQ(Host.Asked, 2);
    EXPECT_EQ(Editor.Ratio(), (TPoint{4, 3}));
    EXPECT_FALSE(Editor.AutoRatio());
    EXPECT_TRUE(Editor.Modified());
    EXPECT_EQ(RatioCaption(Editor.AutoRatio(), Editor.Ratio()), QStringLiteral("4:3"));
    // The caller's record goes, the switch is one record, and the caller gets a new one, locked again.
    EXPECT_EQ(Host.Calls, (QStringList{"record", "storyboard 720:540", "OptARatio 4:3", "record"}));
    EXPECT_EQ(Host.Undo.Count(), 2);
    // The transaction opened above is still alive and ends with this scope, so the history must be
    // handed back locked.
    EXPECT_TRUE(Host.Undo.Locked());
    // 4:3 in the 1000x500 panel.
    EXPECT_EQ(Host.View, (TViewBounds{166, 0, 667, 500}));
    EXPECT_EQ(Ratio.FrameWidth, 667);
}

TEST_F(ProjectRatioTest, ChoicesRecordOnlyWhatChanges)
{
    AddVideo({1920, 1080});
    Editor.SetRatio(16, 9);
    Editor.SetAutoRatio(false);
    // ChoiceClick ignores a choice equal to the checked one, so this makes the first click below a
    // repeat.
    Ratio.CheckedChoice = rc16x9;

    // The main menu's 16:9 while its pop-up twin is checked does nothing.
    Ratio.ChoiceClick(rc16x9);
    EXPECT_TRUE(Host.Calls.isEmpty());
    // From the pop-up (opened with no item checked) it is applied again, but not recorded.
    Ratio.ClearCheckedChoice();
    Ratio.ChoiceClick(rc16x9);
    EXPECT_FALSE(Host.Calls.contains(QStringLiteral("record")));
    EXPECT_FALSE(Editor.Modified());

    // Auto over an automatic 1920:1080 counts as a change: only 0:0 is unchanged.
    Editor.SetRatio(1920, 1080);
    Editor.SetAutoRatio(true);
    Host.Calls.clear();
    // Without this, rcAuto could be taken for a repeat of the checked item, and the comparison
    // with 0:0 would not be reached.
    Ratio.ClearCheckedChoice();
    Ratio.ChoiceClick(rcAuto);
    EXPECT_TRUE(Host.Calls.contains(QStringLiteral("record")));
    // No outer step is open in this test, so the click must close the one it began.
    EXPECT_FALSE(Host.Undo.Locked());
    EXPECT_TRUE(Host.Calls.contains(QStringLiteral("OptARatio auto")));
    // The automatic ratio is worked out again from the 1920x1080 clip and gives the same pair, yet
    // the click was recorded.
    EXPECT_EQ(Editor.Ratio(), (TPoint{1920, 1080}));
    EXPECT_TRUE(Editor.AutoRatio());

    // X:Y takes the dialog's values.
    Ratio.CustomDialogValues = TPoint{800, 640};
    Ratio.ChoiceClick(rcXxY);
    EXPECT_EQ(Editor.Ratio(), (TPoint{800, 640}));
    EXPECT_FALSE(Editor.AutoRatio());
    EXPECT_EQ(RatioCaption(Editor.AutoRatio(), Editor.Ratio()), CAPTION_RATIO_OTHER);
}

TEST_F(ProjectRatioTest, EmptyStoryboardKeepsItsHeightPart)
{
    // With no clips the choice changes only the host's storyboard: the height 9 stays and the
    // width becomes 9 * 4 / 3 = 12. The project is not marked as modified.
    Host.StoryBoard = {16, 9};
    Ratio.ChoiceClick(rc4x3);
    EXPECT_EQ(Host.StoryBoard, (TPoint{12, 9}));
    EXPECT_FALSE(Editor.Modified());
}

TEST_F(ProjectRatioTest, InvalidateRebuildsThumbnailsOnlyWhenTheProportionChanges)
{
    AddVideo({1280, 720});
    Editor.SetRatio(0, 0);
    Editor.SetAutoRatio(true);
    // Equal to the clip's own proportion, so the first call has nothing to change and makes no
    // logged host call.
    Host.StoryBoard = {1280, 720};
    Ratio.InvalidateRatio();
    EXPECT_TRUE(Host.Calls.isEmpty());

    Editor.List.clear();
    AddPhoto({1000, 500});
    // The photo shapes the frame as 720x360, which is 2:1 against the former 16:9. The storyboard
    // gets its new ratio before the thumbnails are rebuilt for it.
    Ratio.InvalidateRatio();
    EXPECT_EQ(Host.Calls, (QStringList{"storyboard 720:360", "thumbnails"}));

    Editor.List.clear();
    Host.Calls.clear();
    // With no clips left there are no thumbnails to rebuild, so a repaint is enough.
    Ratio.InvalidateRatio();
    EXPECT_EQ(Host.Calls, QStringList{"repaint"});
}

TEST_F(ProjectRatioTest, SetAutoRatioFitsTheViewAndSettlesBlurredBackgrounds)
{
    auto *same = AddVideo({1280, 720});
    // This clip has the project's own proportion, so no border is left to blur and the flag is
    // expected to be cleared.
    same->BlurInfo.UseBackgroundBlur = true;
    auto *other = AddPhoto({600, 800});
    other->BlurInfo.UseBackgroundBlur = true;
    Host.Panel = {800, 600};
    Ratio.SetAutoRatio();
    EXPECT_EQ(Editor.Ratio(), (TPoint{1280, 720}));
    EXPECT_EQ(Host.StoryBoard, (TPoint{1280, 720}));
    // 1280:720 at the panel's width of 800 is 450 high, centred at (600 - 450) / 2 = 75. The
    // photo's OutRatio below is this same 800x450.
    EXPECT_EQ(Host.View, (TViewBounds{0, 75, 800, 450}));
    EXPECT_FALSE(same->BlurInfo.UseBackgroundBlur);
    EXPECT_TRUE(other->BlurInfo.UseBackgroundBlur);
    EXPECT_EQ(other->BlurInfo.OutRatio, (TPoint{800, 450}));
}

// The question box blocks until it is answered, so a repeating timer, which keeps firing inside
// the box's own event loop, finds the window and clicks its button.
TEST(ProjectRatio, QuestionBoxUsesTheSwitchCaptionsAndRestoresThem)
{
    // Copied beforehand because the box replaces this global caption while it is open; the last
    // check compares against the copy.
    const QString yes = CaptionDlgYes;
    QString seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !dynamic_cast<TMessageForm *>(TControl::FromWidget(w)))
                continue;
            QAbstractButton *yes = nullptr;
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
                // The ampersand that marks a keyboard shortcut is removed, or the text would not
                // equal the plain caption.
                const QString text = b->text().remove(QLatin1Char('&'));
                // Collects the button texts seen on every pass. They serve the check for the No
                // caption and are printed if the question fails.
                seen += text + QLatin1Char('|');
                if (text == CAPTION_CHANGE_PROJECT_RATIO_BTN_YES)
                    yes = b;
            }
            if (yes) {
                // Stopped before the click, so no later tick can search the windows while this one
                // is closing.
                poll.stop();
                yes->click();
                return;
            }
        }
    });
    poll.start();
    // If the button is never found, the modal window is closed after five seconds, so the test
    // fails instead of hanging. With poll as context, the call is dropped once poll is destroyed.
    QTimer::singleShot(5000, &poll, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    EXPECT_TRUE(AskChangeProjectRatioBox()) << seen.toStdString();
    EXPECT_TRUE(seen.contains(CAPTION_CHANGE_PROJECT_RATIO_BTN_NO));
    EXPECT_EQ(CaptionDlgYes, yes);
}
