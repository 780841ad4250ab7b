// The clip panel left open while the user clicks another clip on the timeline: it shows the sections
// of the clip now clicked, and what it edits is that clip.
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "src/clipeditors/panel/DurationSection.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/SpinEdits.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/project/VideoItem.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QApplication>
#include <QMouseEvent>

using testsupport::AddFilesAndWait;
using testsupport::ClickTimeline;
using testsupport::MainWindowTest;
using testsupport::Model;

namespace
{

// A press and a release in the middle of slide Index on the window's timeline.
void ClickSlide(TMainForm &F, int32_t Index)
{
    TTimeLineEx &t = *F.TimeLineControl();
    t.Resize();
    const auto &slides = t.TimeLineBlock()->LayerSlides->VisibleSlides;
    ASSERT_LT(size_t(Index), slides.size());
    const TRect r = slides[size_t(Index)].Rect;
    ClickTimeline(F, QPointF((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
}

// What the panel shows of a video's and of a still clip's sections.
struct TShown {
    bool Trim, Length, Sound, SpeedCategory;
    bool operator==(const TShown &) const = default;
};

TShown Shown(TFormOptions &P)
{
    return {P.Duration->PanelCut->Visible(), P.Duration->PanelDurPhoto->Visible(),
            P.PanelAudioVolume->Visible(), P.ButtonCtgSpeed->Visible()};
}

std::ostream &operator<<(std::ostream &O, const TShown &S)
{
    return O << "trim " << S.Trim << ", length " << S.Length << ", sound " << S.Sound << ", speed category "
             << S.SpeedCategory;
}

} // namespace

// A video and a photo, the panel opened on one, then a click on the other and back.
TEST_F(MainWindowTest, TheClipPanelShowsTheSectionsOfTheClipClickedOnTheTimeline)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    constexpr TShown video{true, false, true, true};
    constexpr TShown photo{false, true, false, false};
    const struct {
        const char *Name;
        int32_t OpenOn;
        TOptionsCategory Category;
    } cases[] = {
        {"opened on the video, General", 0, TOptionsCategory::General},
        {"opened on the video, Speed", 0, TOptionsCategory::Speed},
        {"opened on the photo, General", 1, TOptionsCategory::General},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {media->Clip, media->Jpeg}, 2));
        TTimeLineModel &m = Model(f);
        ClickSlide(f, c.OpenOn);
        ASSERT_EQ(m.FrameIndex(), c.OpenOn);
        OpenClipOptions(f, c.Category);
        ASSERT_TRUE(f.ClipOptions().Visible());
        TFormOptions &panel = *f.ClipOptions().Panel();
        for (const int32_t clicked : {1 - c.OpenOn, c.OpenOn}) {
            SCOPED_TRACE(clicked);
            ClickSlide(f, clicked);
            ASSERT_EQ(m.FrameIndex(), clicked);
            ASSERT_TRUE(f.ClipOptions().Visible());
            EXPECT_EQ(f.ClipOptions().ShownClipID(), m.FrameList()->GetFrame(clicked)->DataPointer()->ID());
            const TShown shown = Shown(panel);
            const TShown wanted = clicked == 0 ? video : photo;
            EXPECT_EQ(shown.SpeedCategory, wanted.SpeedCategory);
            const int32_t kind = m.FrameList()->GetFrame(clicked)->DataPointer()->TypeItem;
            EXPECT_TRUE(CategoryShownFor(panel.CurrentCategory(), kind));
            if (panel.CurrentCategory() == TOptionsCategory::General) {
                EXPECT_EQ(shown, wanted);
            }
        }
        Form.reset();
    }
}

// A length typed for one photo and still waiting for its pause in typing when the user clicks the
// other photo goes to the photo it was typed for.
TEST_F(MainWindowTest, ALengthStillBeingTypedWhenAnotherClipIsClickedGoesToItsOwnClip)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    TMainForm &f = Make();
    f.FormShow(nullptr);
    ASSERT_TRUE(AddFilesAndWait(f, {media->Jpeg, media->Png}, 2));
    TTimeLineModel &m = Model(f);
    const int64_t length = m.FrameList()->GetFrame(1)->DataPointer()->Duration;
    ASSERT_NE(length, 3000);
    ClickSlide(f, 0);
    OpenClipOptions(f, TOptionsCategory::General);
    ASSERT_TRUE(f.ClipOptions().Visible());
    f.ClearHistory();
    TsWzDecimalSpinEdit *edit = f.ClipOptions().Panel()->Duration->DecimalSpinEditLength;
    edit->OnEnter(edit);
    edit->SetText(QStringLiteral("3"));
    ClickSlide(f, 1);
    edit->OnExit(edit);
    EXPECT_EQ(m.FrameList()->GetFrame(0)->DataPointer()->Duration, 3000);
    EXPECT_EQ(m.FrameList()->GetFrame(1)->DataPointer()->Duration, length);
    EXPECT_EQ(edit->Value(), double(length) / 1000) << "the panel shows the photo clicked";
    ASSERT_TRUE(f.CanUndo());
    f.SpeedButtonUndoClick();
    EXPECT_FALSE(f.CanUndo()) << "the length and the click took more than one step";
    EXPECT_EQ(m.FrameList()->GetFrame(0)->DataPointer()->Duration, length);
}
