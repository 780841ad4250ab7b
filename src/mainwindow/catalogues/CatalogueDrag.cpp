/*
 * Carries a thumbnail from a catalogue browser to the timeline as a small state machine driven by
 * the mouse. A press arms it, a move far enough from the press creates the drag window, later
 * moves shift that window and feed the timeline, and the release asks the timeline for the clip.
 * The grab offset ties the steps together: it places the window under the pointer and later gives
 * the pointer back from the window.
 */
#include "src/mainwindow/catalogues/CatalogueDrag.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/views/ImageEnMView.h"
#include "src/mainwindow/MainForm.h"
#include "src/sharedforms/FormDrag.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <cstdlib>

// Each axis is tested alone: a move by (4, 4) does not start a drag, one by (5, 0) does.
bool CatalogueDragStarts(const TPoint &Press, int32_t X, int32_t Y)
{
    return std::abs(X - Press.X) > 4 || std::abs(Y - Press.Y) > 4;
}

TCatalogueDrag::TCatalogueDrag(TMainForm &Form, TImageEnMView &Browser, TMovingMode Mode)
    : FForm(Form), FBrowser(Browser), FMode(Mode)
{
}

// Defined here because the unique_ptr needs the complete TFormDrag to delete it, and the header
// only declares that class.
TCatalogueDrag::~TCatalogueDrag() = default;

void TCatalogueDrag::MouseDown(bool LeftButton, int32_t X, int32_t Y)
{
    // Disarmed first, so that a press beside the thumbnails or with another button cannot start a
    // drag from an earlier press.
    FNewPos = false;
    FIndex = LeftButton ? FBrowser.ImageAtPos(X, Y) : -1;
    if (FIndex >= 0) {
        FBrowser.SetSelectedImage(FIndex);
        FBrowser.ScrollToImage(FIndex);
        FGrab = {X - FBrowser.ImageX(FIndex), Y - FBrowser.ImageY(FIndex)};
        FNewPos = true;
    }
    OldPosition = {X, Y};
}

TPoint TCatalogueDrag::Cursor() const
{
    if (FFormDrag)
        return {FFormDrag->Left() + FGrab.X, FFormDrag->Top() + FGrab.Y};
    return Mouse != nullptr ? Mouse->CursorPos() : TPoint{0, 0};
}

void TCatalogueDrag::MouseMove(bool LeftHeld, int32_t X, int32_t Y)
{
    if (!LeftHeld)
        return;
    // The drag window and the timeline do not share the browser's coordinates, so the pointer goes
    // through the screen.
    const TPoint screen = FBrowser.ClientToScreen({X, Y});
    if (FDragging && FFormDrag) {
        FFormDrag->SetBounds(screen.X - FGrab.X, screen.Y - FGrab.Y, FFormDrag->Width(), FFormDrag->Height());
        FForm.TimeLineControl()->StartMoving(FMode, FForm.TimeLineControl()->ScreenToClient(screen));
        FBrowser.SetCursor(crDrag);
        return;
    }
    if (!FNewPos || !CatalogueDragStarts(OldPosition, X, Y))
        return;
    // The move that starts the drag only creates and shows the window; the timeline hears of the
    // drag from the next move on.
    FDragging = true;
    FFormDrag = std::make_unique<TFormDrag>(&FForm);
    FFormDrag->SetClientWidth(FBrowser.ThumbWidth());
    FFormDrag->SetClientHeight(FBrowser.ThumbHeight());
    FFormDrag->Image1->SetPicture(FBrowser.GetImage(FIndex));
    FFormDrag->SetBounds(screen.X - FGrab.X, screen.Y - FGrab.Y, FFormDrag->Width(), FFormDrag->Height());
    FFormDrag->Show();
    FBrowser.SetCursor(crDrag);
}

std::optional<int32_t> TCatalogueDrag::MouseUp()
{
    // Kept before the flags are cleared, since the rest depends on whether a drag was running.
    // FIndex stays as it is, so DraggedIndex still names the thumbnail after the release.
    const bool dragging = FDragging;
    FNewPos = false;
    FDragging = false;
    FBrowser.SetCursor(crDefault);
    if (!dragging)
        return std::nullopt;
    TTimeLineEx &timeline = *FForm.TimeLineControl();
    // Must be read before the drag window is destroyed: Cursor works from the window's place, and
    // without it falls back to the mouse.
    const TPoint p = timeline.ScreenToClient(Cursor());
    FFormDrag.reset();
    const bool inside = p.X >= 0 && p.Y >= 0 && p.X <= timeline.Width() && p.Y <= timeline.Height();
    // Repeated at the drop point in case no move followed the one that began the drag. StopMoving
    // is called even for a drop outside, so that each StartMoving is followed by its end.
    timeline.StartMoving(FMode, p);
    const int32_t clip = timeline.StopMoving();
    if (!inside || clip < 0 || clip >= timeline.Model()->FrameList()->Count())
        return std::nullopt;
    return clip;
}
