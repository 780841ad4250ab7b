// The censorship editor as a user reaches it: Video > Censorship on a selected clip, an area added
// and pulled larger with the pointer on the editor's preview, made an ellipse, Save; the main preview
// shows the mosaic inside the ellipse only, the saved project holds the area, and Undo takes it back.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "WaitSteps.h"

#include "platform/views/Image32.h"
#include "src/censor/FormCensorship.h"
#include "src/cutting/WzRubberbandLayer.h"
#include "src/effects/Censors.h"
#include "src/mainwindow/MainForm.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <QColor>
#include <QImage>
#include <QWidget>
#include <algorithm>

namespace
{

using gui::Main;

// The TEST passes this name to run.File to create the clip and the phase passes it to C.File to
// open it, so both sides have to share the constant.
const QString KCensorClip = QStringLiteral("checker.mp4");
const QString KCensorProject = QStringLiteral("censored.zerazo");

// The first clip's areas, -1 without a clip.
int AreaCount(gui::TGuiDriver &D)
{
    // The model is read inside OnMain and only a number leaves the lambda, so no pointer into the
    // project outlives the call. A clip without a censor list counts as 0 like one with an empty
    // list; only a missing clip gives -1.
    return D.OnMain([] {
        const TTimeLineModel &m = *Main()->TimeLineControl()->Model();
        const TFrame *frame = m.FrameList()->Count() > 0 ? m.FrameList()->GetFrame(0) : nullptr;
        const TVideoItem *item = frame ? frame->DataPointer() : nullptr;
        if (!item)
            return -1;
        return item->Censors() ? item->Censors()->Count() : 0;
    });
}

// The share of mid grey, what a mosaic makes of the black and white checker, in a part of the
// main preview given in fractions of it.
double GreyShare(gui::TGuiDriver &D, double L, double T, double R, double B)
{
    // The fractions are scaled to the size of the grab itself. In a 640 x 360 grab, 0.55 to 0.8
    // both ways is a part of about 160 x 90 pixels starting near (352, 198).
    const QImage shot = D.Grab(D.ControlRect(QStringLiteral("VyqProjectView")));
    const QRect part(int(shot.width() * L), int(shot.height() * T), int(shot.width() * (R - L)),
                     int(shot.height() * (B - T)));
    // 0x7E is 126, so black and white lie at least 126 away in each channel, far beyond the
    // tolerance of 45. Scaling can blend the edges of the squares into grey, which is why callers
    // compare the share with a limit and not with 0.
    return gui::ShareNear(shot, part, QColor(0x7E, 0x7E, 0x7E), 45);
}

} // namespace

GUI_PHASE(Censor)
{
    D.Run(QStringLiteral("a checker clip is added and selected"), [&] {
        gui::AddFileThroughButton(D, C.File(KCensorClip), 1);
        D.Display().Click(gui::SlideRowBox(D, 0).center());
        gui::WaitClipCurrent(D, 0);
        // The later checks for exactly one area, and for none after Undo, prove something only
        // from a start of zero. A result of -1, no clip at all, fails here too.
        D.Expect(AreaCount(D) == 0, QStringLiteral("the clip has areas already"));
    });

    D.Run(QStringLiteral("Video > Censorship opens the editor; an area is added and pulled larger"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel3"), QStringLiteral("MenuItemCensor")});
        D.WaitWindow(QStringLiteral("FormCensorship"));
        D.Click(QStringLiteral("FormCensorship.ButtonAddArea"));
        // FormCensorship is a global pointer, tested before use because this is polled while the
        // editor is still coming up. The band has to be visible before its corner is read below.
        D.WaitFor(QStringLiteral("the rubber band"), [&] {
            return D.OnMain([] { return FormCensorship && FormCensorship->CensorLayer->Visible(); });
        });
        // The band's bottom right corner and the picture's, on the screen.
        const auto corners = D.OnMain([] {
            // Both points are taken in one visit to the window's thread, so they belong to the
            // same layout. The -1 puts the press on the band's last pixel inside its corner; the
            // target is nine tenths into the picture, x = 576 for one 640 wide at 0.
            TFormCensorship &f = *FormCensorship;
            const TFloatRect band = f.CensorLayer->GetAdjustedLocation();
            const TRect picture = f.PreviewImage->GetBitmapRect();
            QWidget *w = f.PreviewImage->Widget();
            return std::pair{w->mapToGlobal(QPoint(int(band.Right) - 1, int(band.Bottom) - 1)),
                             w->mapToGlobal(QPoint(picture.Left + picture.Width() * 9 / 10,
                                                   picture.Top + picture.Height() * 9 / 10))};
        });
        D.Drag(corners.first, corners.second);
        // The rectangle is held in fractions of the picture. Right and bottom past 0.8 show that
        // the drag arrived; a left edge still under 0.45 shows that the area grew, since moving it
        // whole would have carried that edge along.
        D.WaitFor(QStringLiteral("the area pulled to the picture's bottom right"), [&] {
            const TFloatRect r = D.OnMain(
                [] { return FormCensorship->FCensors->GetCensorArea(0)->GetCensorKeyPoint(0)->Rect; });
            return r.Right > 0.8f && r.Bottom > 0.8f && r.Left < 0.45f;
        });
        D.Click(QStringLiteral("FormCensorship.ButtonShapeEllipse"));
        D.WaitFor(QStringLiteral("the area an ellipse"), [&] {
            return D.OnMain([] { return FormCensorship->FCensors->GetCensorArea(0)->Shape() == tcsEllipse; });
        });
        D.Shot(QStringLiteral("censor-editor"));
        D.Click(QStringLiteral("FormCensorship.ButtonApply"));
        D.WaitFor(QStringLiteral("the editor to close"),
                  [&] { return !D.WindowShown(QStringLiteral("FormCensorship")); });
        // This count comes from the clip in the project, not from the editor's FCensors, so it
        // shows that Save handed the area over. It is read only after the editor has closed.
        D.Expect(AreaCount(D) == 1, QStringLiteral("the clip holds %1 areas").arg(AreaCount(D)));
    });

    D.Run(QStringLiteral("the main preview shows the mosaic inside the area only"), [&] {
        // The sampled part has to lie inside the ellipse, not just its rectangle. For an area from
        // 0.4 to 0.9 the centre is 0.65 and the radius 0.25; the sample's far corner at 0.8 gives
        // 0.6² + 0.6² = 0.72, below 1 and so inside.
        D.WaitFor(QStringLiteral("the mosaic on the preview"),
                  [&] { return GreyShare(D, 0.55, 0.55, 0.8, 0.8) > 0.5; });
        // One reading is enough here, because the wait above has already seen the preview redrawn
        // with the mosaic.
        D.Expect(GreyShare(D, 0.05, 0.05, 0.3, 0.3) < 0.2,
                 QStringLiteral("the mosaic spreads outside the area"));
        // The corners of the area's rectangle lie outside its ellipse: the checker stays there.
        const TFloatRect r = D.OnMain([] {
            const TTimeLineModel &m = *Main()->TimeLineControl()->Model();
            return m.FrameList()
                ->GetFrame(0)
                ->DataPointer()
                ->Censors()
                ->GetCensorArea(0)
                ->GetCensorKeyPoint(0)
                ->Rect;
        });
        // A patch just inside the rectangle's bottom right corner. For an area from 0.4 to 0.9 it
        // spans 0.85 to 0.89, and its nearest point gives 0.8² + 0.8² = 1.28, above 1 and so
        // outside the ellipse. A mosaic that ignored the shape would turn it grey.
        const double corner = GreyShare(D, r.Right - 0.05, r.Bottom - 0.05, r.Right - 0.01, r.Bottom - 0.01);
        D.Expect(corner < 0.2,
                 QStringLiteral("the ellipse's mosaic fills its rectangle's corner (%1 grey)").arg(corner));
        D.Shot(QStringLiteral("censored-preview"));
    });

    D.Run(QStringLiteral("after the area's only key point, to the clip's end, the mosaic stays"), [&] {
        const int64_t key = D.OnMain([] {
            const TTimeLineModel &m = *Main()->TimeLineControl()->Model();
            return m.FrameList()
                ->GetFrame(0)
                ->DataPointer()
                ->Censors()
                ->GetCensorArea(0)
                ->GetCensorKeyPoint(0)
                ->Time;
        });
        // At least 1200 ms past the key point and never before 3500 ms. A key at 0 gives 3500,
        // half a second before the end of the 4 s clip.
        const int64_t at = std::max<int64_t>(key + 1200, 3500);
        const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
        const int x = D.OnMain([at] {
            const TTimeLineBlock *b = Main() ? Main()->TimeLineControl()->TimeLineBlock() : nullptr;
            // TimeToPx counts from the start of the timeline's content, so the scroll offset is
            // taken off and the left panel's width added to get an x inside the control. The
            // control's own screen position is added at the click.
            return b ? b->TimeToPx(at) - b->HPos() + TimeLineLeftPanel : -1;
        });
        D.Expect(x > 0, QStringLiteral("the timeline has no ruler"));
        D.Display().Click(QPoint(line.left() + x, line.top() + 10));
        // The click lands on a whole pixel, so the time reached is only near the one asked for;
        // 500 ms past the key leaves at least 700 ms of room. This wait comes before the grey
        // check because the earlier frame shows the mosaic too.
        D.WaitFor(QStringLiteral("the cursor past the key point"), [&] {
            return D.OnMain([] { return Main()->TimeLineControl()->TimeLineBlock()->TimePosition(); }) >
                   key + 500;
        });
        D.WaitFor(QStringLiteral("the mosaic on the preview there"),
                  [&] { return GreyShare(D, 0.55, 0.55, 0.8, 0.8) > 0.5; });
    });

    D.Run(QStringLiteral("the saved project holds the area"), [&] {
        gui::SaveProjectThroughMenu(D, C.File(KCensorProject));
        const QByteArray saved = testsupport::ReadFileBytes(C.File(KCensorProject));
        // The project's directory of elements is UTF-16 text.
        const QString element = QStringLiteral("CensorsData");
        // size() counts 16-bit units, so the 11 letters make 22 bytes. The length is given
        // explicitly because the text holds zero bytes, at which a plain C string would end.
        const QByteArray name(reinterpret_cast<const char *>(element.utf16()), element.size() * 2);
        D.Expect(saved.contains(name), QStringLiteral("the saved project has no censor areas"));
    });

    D.Run(QStringLiteral("Undo takes the area back"), [&] {
        D.Click(QStringLiteral("SpeedButtonUndo"));
        // The count has to be 0 and not -1: the clip itself must survive, so one Undo may take
        // away no more than the area.
        D.WaitFor(QStringLiteral("Undo to take the area away"), [&] { return AreaCount(D) == 0; });
        D.WaitFor(QStringLiteral("the checker back on the preview"),
                  [&] { return GreyShare(D, 0.55, 0.55, 0.8, 0.8) < 0.2; });
        D.Shot(QStringLiteral("censor-undone"));
    });
    D.Run(QStringLiteral("the project is saved again and the program ends"), [&] {
        // Undo changed the named project: saved once more (no file dialog now), the exit asks nothing.
        const QByteArray before = testsupport::ReadFileBytes(C.File(KCensorProject));
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileSaveProject")});
        D.WaitFor(QStringLiteral("the project saved without the area"),
                  [&] { return testsupport::ReadFileBytes(C.File(KCensorProject)) != before; });
        gui::ExitThroughMenu(D);
    });
}

TEST(GuiStory, ACensorAreaDrawnOnAClipShowsOnThePreviewAndUndoTakesItBack)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("censor"));
    // The checker has squares of 8 pixels with neutral chroma: at X=0, Y=0 the sum is 0 and the
    // luma 16, at X=8, Y=0 it is 1 and the luma 235. The length of 4 s matters, as a step above
    // moves the cursor to 3500 ms or later.
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral(
             "nullsrc=s=320x180:r=25:d=4,geq=lum='if(mod(floor(X/8)+floor(Y/8),2),235,16)':cb=128:cr=128"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
         QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
        run.File(KCensorClip)));
    // The string has to match the name given to GUI_PHASE.
    ASSERT_TRUE(run.RunPhase(QStringLiteral("Censor")));
}
