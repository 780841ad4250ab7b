// Fitting the layer view to the player: its size follows the project's proportions and the panel,
// its first page has the preview frame's size and its scale maps that page onto the control.
#include "src/mainwindow/media/ViewFit.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewParts.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/media/PlayerCustom.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <cmath>

namespace
{

int32_t RoundHalfEven(double Value)
{
    return int32_t(std::nearbyint(Value));
}

// The page takes the preview frame's size and the view the scale that maps it onto the control.
void FitPage(TVyqProjectView *Control, int32_t FrameWidth, int32_t FrameHeight)
{
    TVyqView *view = Control->View();
    if (TVyqPage *page = FirstPage(view)) {
        // The page's picture is stretched to the new size and kept, not cleared: what the page
        // shows stays until the next frame draws over it.
        if (TBitmap32 *bitmap = page->Bitmap(); bitmap != nullptr && !bitmap->Empty()) {
            TBitmap32 copy;
            copy.Assign(*bitmap);
            ResizeBitmap32(&copy, FrameWidth, FrameHeight, false);
            view->Format()->SetSize({float(FrameWidth), float(FrameHeight)});
            bitmap->Assign(copy);
        } else {
            view->Format()->SetSize({float(FrameWidth), float(FrameHeight)});
        }
    }
    const TFloatPoint format = view->Format()->Size();
    if (format.X != 0 && format.Y != 0)
        Control->SetViewScale({float(Control->Width()) / format.X, float(Control->Height()) / format.Y});
    // The page fills the control from its corner: a shift the view worked out while the control had
    // another size (a page shown before the control took the project's shape) must not stay.
    Control->SetViewShift({0, 0});
    Control->Realign();
}

// The layer view's place in its panel for the project's proportions (a photo's with Photo); a
// panel not laid out yet keeps FrameWidth x FrameHeight.
TRect PlaceLayerView(TMainForm &Form, bool Photo, int32_t FrameWidth, int32_t FrameHeight)
{
    const TPoint projectRatio =
        Form.ProjectEditor()->AutoRatio() ? TPoint{0, 0} : Form.ProjectEditor()->Ratio();
    const TPoint ratio =
        PreviewViewRatio(projectRatio, Form.Ratio()->VideoWidth, Form.Ratio()->VideoHeigth, Photo);
    TRect place{0, 0, FrameWidth, FrameHeight};
    if (Form.LayerViewPanel()->ClientWidth() > 1 && Form.LayerViewPanel()->ClientHeight() > 1)
        place = PreviewViewRect(Form.LayerViewPanel()->ClientWidth(), Form.LayerViewPanel()->ClientHeight(),
                                projectRatio, ratio);
    Form.LayerView()->SetBounds(place.Left, place.Top, place.Width(), place.Height());
    return place;
}

} // namespace

TPoint PreviewViewRatio(TPoint ProjectRatio, int32_t VideoWidth, int32_t VideoHeight, bool CurrentIsPhoto)
{
    if (CurrentIsPhoto) {
        if (ProjectRatio.X != 0 && ProjectRatio.Y != 0)
            return ProjectRatio;
    } else if (ProjectRatio.X != 0 || ProjectRatio.Y != 0) {
        return ProjectRatio;
    }
    if (VideoWidth > 0 && VideoHeight > 0)
        return {VideoWidth, VideoHeight};
    return {16, 9};
}

TRect PreviewViewRect(int32_t PanelWidth, int32_t PanelHeight, TPoint ProjectRatio, TPoint Ratio)
{
    const int32_t w = PanelWidth, h = PanelHeight;
    int32_t width = 0, height = h, top = 0, left = 0;
    if (ProjectRatio.X == 0 && ProjectRatio.Y == 0) {
        width = RoundHalfEven(double(h) * Ratio.X / Ratio.Y);
        left = (w - width) / 2;
        if (w < width) {
            left = 0;
            width = w;
            height = RoundHalfEven(double(w) * Ratio.Y / Ratio.X);
            top = (h - height) / 2;
        }
        return TRect{left, top, left + width, top + height};
    }
    const int32_t fx = ProjectRatio.X, fy = ProjectRatio.Y;
    width = RoundHalfEven(double(h) * fx / fy);
    if (w < width || width % 4 != 0) {
        width = (std::min(w, width) / 4) * 4;
        height = RoundHalfEven(double(width) * fy / fx);
    }
    top = (h - height) / 2;
    left = (w - width) / 2;
    return TRect{left, top, left + width, top + height};
}

void TPreviewPart::VyqProjectViewRealign()
{
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    const int32_t count = model->FrameList()->Count();
    int32_t index = model->FrameIndex();
    if (index < 0 && count > 0 && FFPlayers->MainContext())
        index = FFPlayers->MainContext()->IndexVideo();
    if (!FForm.PlayerPanel()->Visible())
        return;
    if (index < 0 || count == 0) {
        // No clip to show yet: the view still takes the project's shape and its page the view's
        // size, so that a page made before the first frame (a project's captions as it loads) fits.
        const TRect place = PlaceLayerView(FForm, false, _FFrameWidth, _FFrameHeight);
        _FFrameWidth = std::max(place.Width(), 1);
        _FFrameHeight = std::max(place.Height(), 1);
        if (FFPlayers)
            FFPlayers->SetFrameSize(_FFrameWidth, _FFrameHeight);
        FitPage(FForm.LayerView(), _FFrameWidth, _FFrameHeight);
        return;
    }
    if (TPlayerCustom *main = FFPlayers->MainPlayer(); main && main->Seeking())
        FFPlayers->SeekAbort(true);
    PrepareVYQUpdate();
    struct TDone {
        TPreviewPart &F;
        ~TDone() { F.VYQUpdated(); }
    } done{*this};

    FForm.LayerView()->SetVisible(true);
    const TItemList items = FFPlayers->Items();
    const bool photo =
        index < int32_t(items.size()) && items[size_t(index)] && items[size_t(index)]->TypeItem == 2;
    const TRect place = PlaceLayerView(FForm, photo, _FFrameWidth, _FFrameHeight);

    // Playback is held while the frame size changes.
    bool held = false;
    if ((FFPlayers->Playing() || ButtonPlay->Down()) && FPlayersTag == 0) {
        FPlayersTag = 1;
        held = true;
        if (FFPlayers->Playing())
            ButtonPlayClick(&FForm);
    }
    _FFrameWidth = std::max(place.Width(), 1);
    _FFrameHeight = std::max(place.Height(), 1);
    FFPlayers->SetFrameSize(_FFrameWidth, _FFrameHeight);
    FFPlayers->UpdateVideoFilters();
    if (FPlayersTag == 0) {
        TimerView->SetEnabled(false);
        FFPlayers->ForcedSeek = true;
        // The frame is read again at the new size where the cursor stands; a transition the user
        // clicked meanwhile (the cursor stays where it was) stays chosen with its clip current.
        const int32_t current = model->IsTransitionSelect() > 0 ? model->FrameIndex() : -1;
        FKeepTimelineSelection = current >= 0;
        struct TKeep {
            TPreviewPart &F;
            ~TKeep() { F.FKeepTimelineSelection = false; }
        } keep{*this};
        if (!FFPlayers->SeekTimerEnabled() && !FFPlayers->Seeking(false))
            FFPlayersSeekThread(FForm.TimeLineControl()->TimeLineBlock()->TimePosition() * 1000, false,
                                false);
        else
            FFPlayersSeekThread(FFPlayers->SeekPosition(), false, false);
        if (current >= 0 && current < model->FrameList()->Count())
            model->SetFrameIndex(current);
    }
    // A page is shown only while selected: a page made here must be selected, or the view stays black.
    if (FForm.LayerView()->View()->Pages()->Count() == 0)
        VyqCreate<TVyqPage>(FForm.LayerView()->View())->SetVisible(true);
    FitPage(FForm.LayerView(), _FFrameWidth, _FFrameHeight);
    if (TPlayerContext *main = FFPlayers->MainContext()) {
        main->ResetProcessedFlags();
        if (main->IndexVideo() < count - 1)
            if (TPlayerContext *next = FFPlayers->GetPlayerContext((FFPlayers->MainPlayerIndex() + 1) % 3))
                next->ResetProcessedFlags();
    }
    FUpdatePosition = true;
    if (held && FPlayersTag > 0 && --FPlayersTag == 0)
        ButtonPlayClick(&FForm);
}

void TPreviewPart::CalcVYQViewScale()
{
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    const int32_t index = model->FrameIndex();
    const TItemList items = FFPlayers->Items();
    if (index >= 0 && index < int32_t(items.size())) {
        TVideoItem &item = const_cast<TVideoItem &>(*items[size_t(index)]);
        TPoint size = ItemPictureSize(item);
        if (item.TypeItem != 1) {
            const TPoint r =
                FForm.ProjectEditor()->AutoRatio() ? TPoint{0, 0} : FForm.ProjectEditor()->Ratio();
            if (r.X >= 1 && r.Y >= 1)
                size.Y = RoundHalfEven(double(size.X) / r.X * r.Y);
            else if (FForm.Ratio()->VideoWidth > 0 && FForm.Ratio()->VideoHeigth > 0)
                size.Y =
                    RoundHalfEven(double(size.X) / FForm.Ratio()->VideoWidth * FForm.Ratio()->VideoHeigth);
            LimitVideoFrameSize(size, true, 3840, 2160, true);
        } else {
            LimitVideoFrameSize(size, false, 0, 0, true);
        }
        item.Size = size;
    }
    FitPage(FForm.LayerView(), _FFrameWidth, _FFrameHeight);
    FForm.LayerView()->Invalidate();
}

void TPreviewPart::PanelVYQResize(TObject *)
{
    TimerVyqProjectViewRealign->SetEnabled(false);
    TimerVyqProjectViewRealign->SetEnabled(true);
    if (PanelWaitPlay) {
        PanelWaitPlay->SetTop((FForm.LayerViewPanel()->Height() - PanelWaitPlay->Height()) / 2);
        PanelWaitPlay->SetLeft((FForm.LayerViewPanel()->Width() - PanelWaitPlay->Width()) / 2);
    }
}

void TPreviewPart::TimerVyqProjectViewRealignTimer(TObject *)
{
    // A seek under way lands first and the fit comes at a later tick: cut short, the seek stopped at
    // the key frame before its time, which the engine took for the time sought.
    if (FFPlayers->Seeking(true))
        return;
    TimerVyqProjectViewRealign->SetEnabled(false);
    VyqProjectViewRealign();
}
