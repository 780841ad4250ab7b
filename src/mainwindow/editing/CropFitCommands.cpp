// Crop, fit in frame and stretch in frame of clips and layers.
#include "src/mainwindow/editing/CropFitCommands.h"

#include "platform/vcl/Controls.h"
#include "src/compose/FrameCompose.h"
#include "src/cutting/DlgCrop.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/tracking/TrackingAPI.h"

#include <algorithm>
#include <tuple>

namespace CropFit
{

// Each size is settled before its corner, because the corner's limit is computed from the size.
// SrcSize must already be filled in: with a zero size the width and height become 0 too.
void NormalizeLayerCrop(TVLCropInfo &Crop)
{
    const int32_t sx = Crop.SrcSize.X, sy = Crop.SrcSize.Y;
    if (Crop.W < 1 || Crop.W > sx)
        Crop.W = sx;
    // With W equal to the full width this gives -1, which the next check lifts to 0; the two
    // checks must stay in this order. For a source 1920 wide, W 960 and X 1200, X becomes 959.
    if (Crop.X > sx - Crop.W)
        Crop.X = sx - Crop.W - 1;
    if (Crop.X < 0)
        Crop.X = 0;
    if (Crop.H < 1 || Crop.H > sy)
        Crop.H = sy;
    if (Crop.Y > sy - Crop.H)
        Crop.Y = sy - Crop.H;
    if (Crop.Y < 0)
        Crop.Y = 0;
}

// Fields are compared through tuples of just the values listed, so a field added to the crop,
// placement or blur structures goes unnoticed here until it is added to its lambda.
bool PreviewPictureDiffers(const TComposeItem &Opened, const TComposeItem &Now)
{
    const auto crop = [](const TCropInfo &C) {
        return std::tuple(C.FApply, C.X, C.Y, C.W, C.H, C.AngleRotate);
    };
    const auto place = [](const TPositionInfo &P) { return std::tuple(P.Tp, P.X, P.Y, P.Width, P.Height); };
    const auto blur = [](const TBlurInfo &B) {
        return std::tuple(B.UseBackgroundBlur, B.BlurRadius, B.BlurScale, B.BlurFlip, B.BlurTransparent);
    };
    // The background colour counts only while it is in use now; a different colour stored with the
    // option off is no difference.
    return crop(Opened.CropInfo) != crop(Now.CropInfo) ||
           place(Opened.PositionInfo) != place(Now.PositionInfo) || Opened.PanZoom != Now.PanZoom ||
           blur(Opened.BlurInfo) != blur(Now.BlurInfo) ||
           Opened.UseBackgroundColor != Now.UseBackgroundColor ||
           (Now.UseBackgroundColor && Opened.BackgroundColor != Now.BackgroundColor);
}

// The left and top edges stay where they are and only the right and bottom ones move. All steps
// are done in double and turned to TFloat at the end.
TFloatRect LayerLocationAfterCrop(const TFloatRect &Location, const TVLCropInfo &Old, const TVLCropInfo &New)
{
    double left = Location.Left, top = Location.Top, right = Location.Right, bottom = Location.Bottom;
    const double width = right - left, height = bottom - top;
    const double sx = New.SrcSize.X, sy = New.SrcSize.Y;
    // A crop or source without area keeps the place: there is no shape to follow.
    if (New.FApply && New.W > 0 && New.H > 0) {
        // From one crop to another the layer keeps its scale: the width follows the crop's width,
        // then the height follows the new shape. A layer 200 wide with a crop going from 400x400
        // to 200x100 becomes 100 wide, and 100 / 200 * 100 = 50 high. An old width of 0 leaves the
        // width as it was, which avoids a division by zero.
        if (Old.FApply) {
            if (New.W != Old.W && Old.W > 0)
                right = left + width / Old.W * New.W;
            // Uses the right edge just set, so it has to come after it.
            bottom = top + (right - left) / New.W * New.H;
        } else if (New.W < sx) {
            // First crop that narrows the source: the height is kept and the width follows. A
            // 320x180 layer cropped to 540x1080 out of 1920x1080 becomes 180 / 1080 * 540 = 90
            // wide.
            right = left + height / New.H * New.W;
        } else {
            // First crop at full width, so only the height was cut: the layer's width is kept and
            // its height follows.
            bottom = top + width / New.W * New.H;
        }
    } else if (!New.FApply && sx > 0 && sy > 0) {
        bottom = top + width / sx * sy;
    }
    return TFloatRect{TFloat(left), TFloat(top), TFloat(right), TFloat(bottom)};
}

// Works on the project alone and touches no player or preview. The caller uses the returned
// indexes to refresh what is shown: Reshaped is a subset of Changed, since an index enters it only
// after entering Changed.
TPlacementResult SetSelectedClipsPlacement(TProjectVideoEditor &Editor, THistoryVEManager *History,
                                           int32_t Tp)
{
    TPlacementResult result;
    if (!Editor.StoryBoard)
        return result;
    // Opened before the first clip is altered; whether a step is kept is settled by the Commit at
    // the end.
    TEditTransaction edit(History, thssrtStandard);
    TFrameList &frames = *Editor.StoryBoard->FrameList();
    for (int32_t i = 0; i < frames.Count(); ++i) {
        TFrame *frame = frames.GetFrame(i);
        TVideoItem *item = frame ? frame->DataPointer() : nullptr;
        if (!item || !frame->Select() || (item->TypeItem != 1 && item->TypeItem != 2))
            continue;
        // A clip that is already stretched but still has its blurred background on is not skipped
        // below: the blur has to go off, so it counts as changed.
        const bool blurOff = Tp == PlacementStretch && item->BlurInfo.UseBackgroundBlur;
        const bool panZoomOff = item->PanZoomInfo.Apply;
        if (item->PositionInfo.Tp == Tp && !blurOff && !panZoomOff)
            continue;
        item->PositionInfo.Tp = Tp;
        if (blurOff)
            item->BlurInfo.UseBackgroundBlur = false;
        if (panZoomOff)
            item->PanZoomInfo.Apply = false;
        result.Changed.push_back(i);
        if (blurOff || panZoomOff)
            result.Reshaped.push_back(i);
    }
    if (!result.Changed.empty())
        Editor.FModified = true;
    edit.Commit(!result.Changed.empty());
    return result;
}

} // namespace CropFit

namespace
{

// The flag belongs to the caller and is set even when TrackingAPI is null, so a call made without
// tracking uses up the one event.
void SendOnce(bool &Sent, const char *Value)
{
    if (Sent)
        return;
    Sent = true;
    if (TrackingAPI)
        TrackingAPI->SendEvent(QStringLiteral("EdCrop"), QString::fromLatin1(Value));
}

// The crop tool button is off while a crop window is open; it may not exist yet.
void EnableCropButton(TMainForm &F, bool Value)
{
    if (auto *button = dynamic_cast<TControl *>(F.FindComponent(QStringLiteral("SpeedButtonToolsCrop"))))
        button->SetEnabled(Value);
}

// Keeps the crop button off for as long as the object lives. ItemCropClick leaves at many points,
// and the destructor turns the button on again at each of them, whether the dialog was accepted,
// cancelled or not shown at all. Copying is deleted because a second object would enable the
// button while the first still wants it off.
class TCropButtonOff
{
public:
    explicit TCropButtonOff(TMainForm &F) : FForm(F) { EnableCropButton(F, false); }
    ~TCropButtonOff()
    {
        EnableCropButton(FForm, true);
        // Runs at the end of the scope, after the edit has been saved, so the undo and redo state
        // is tested against the finished edit.
        FForm.UndoRedoTestEnable();
    }
    TCropButtonOff(const TCropButtonOff &) = delete;
    TCropButtonOff &operator=(const TCropButtonOff &) = delete;

private:
    TMainForm &FForm;
};

// The track's layer on the preview: the active one when it belongs to the track, else its first.
TVyqLayerPicture *TrackPicture(TMainForm &F, TLayerTrack &Track)
{
    // The cast gives null when there is no active layer or it is of another kind, and the track's
    // first layer is then used. A track with several layers matches on any of them, not just on
    // its own ID.
    auto *active = dynamic_cast<TVyqLayerPicture *>(F.LayerView()->GetActiveLayer());
    if (active && (active->ID() == Track.ID() || Track.GetVyqLayerIndexFromID(active->ID()) >= 0))
        return active;
    return dynamic_cast<TVyqLayerPicture *>(Track.GetVyqLayerFromIndex(0));
}

// Gives the lowest selected index, or -1 when nothing is selected; empty entries are passed over.
int32_t SelectedIndex(const TlayersList &List)
{
    for (int32_t i = 0; i < List.Count(); ++i)
        if (List.GetLayer(i) && List.GetLayer(i)->Select())
            return i;
    return -1;
}

// The layer's place after its crop, set with the proportions lock off.
void PlaceCroppedLayer(TVyqLayerPicture &Layer, const TVLCropInfo &Old, const TVLCropInfo &New)
{
    const bool prop = Layer.Prop();
    Layer.SetProp(false);
    Layer.SetPosition(CropFit::LayerLocationAfterCrop(Layer.Position(), Old, New));
    Layer.SetProp(prop);
}

} // namespace

bool TMainForm::DropOlderPreviewClips()
{
    // Tolerates a form whose preview does not exist yet, and then answers false: nothing was
    // dropped.
    TPlayers *players = FPreview ? Preview().Players() : nullptr;
    return players && players->DropOlderItems();
}

void TMainForm::ReopenPreviewClips()
{
    // The players keep a clip's picture settings while it stays open: it is opened again as it is now.
    if (Preview().Players())
        Preview().Players()->PlayersStop(true);
    // The players are stopped first, so this seek to the unchanged position opens the clips anew.
    // The position is widened to 64 bits before it is multiplied by 1000.
    FFPlayersSeekThread(int64_t(Preview().Position()) * 1000, false, true);
    Preview().InvalidateFrame();
}

// Crops one selected thing, looked for in a fixed order: a clip, then a video layer, then a
// picture layer. The first kind with a selection ends the command, even when its item cannot be
// cropped or its window is cancelled, so a selected layer is never cropped while a clip is
// selected. The dialogs edit the item or track directly; the project is marked modified only after
// mrOk.
void TMainForm::ItemCropClick(TObject *)
{
    TTimeLineModel &m = *TimeLine->Model();
    int64_t prev = -1, next = -1;
    VyqUpdateVisibleLayer(Preview().Position(), prev, next, true);
    const TPoint ratio = Ratio()->GetEditorRatio();
    if (m.IsSelect() >= 1) {
        TCropButtonOff button(*this);
        TFrame *frame = m.FrameList()->GetFrame(m.FrameIndex());
        TVideoItem *item = frame ? frame->DataPointer() : nullptr;
        if (!item)
            return;
        FEditingHost->StopPreviews(true);
        if (item->TypeItem != 1 && item->TypeItem != 2)
            return;
        item->CropInfo.AngleRotate = item->GetAngleRotate();
        int64_t position = 0;
        // Microseconds into the source file of what lies under the cursor. With the cursor at
        // 12000 ms, a clip starting at 10000000 us and its cut at 3000 ms, this is 12000000 -
        // 10000000 + 3000000 = 5000000. A cursor far enough before the clip would go negative and
        // is held at 0. A photo keeps position 0.
        if (item->TypeItem == 1)
            position = std::max<int64_t>(0, TimeLine->TimeLineBlock()->TimePosition() * 1000 -
                                                item->time_offset_us + item->SourceCutBegin() * 1000);
        if (ShowCropForVideoItem(item, position, &Hosts().ClipWindows, ratio) != mrOk)
            return;
        SendOnce(fCropDlgEndFlag, "Crop");
        Ratio()->SetAutoRatio();
        // Recorded after the ratio has been updated, so that the new ratio is in place by then.
        AddCurSynchrToArray(true);
        Editor->FModified = true;
        return;
    }
    if (m.IsVideoLayersSelect() > 0) {
        const int32_t index = SelectedIndex(*m.VideoLayersList());
        TVideoLayerTrack *track = m.VideoLayersList()->GetVideoLayer(index);
        TVyqLayerPicture *layer = track ? TrackPicture(*this, *track) : nullptr;
        if (!layer || !layer->Image() || !layer->Image()->IsVideo())
            return;
        TVyqImage &image = *layer->Image();
        if (track->VideoFileName.isEmpty())
            track->VideoFileName = image.FileName();
        TCropButtonOff button(*this);
        // The size known to the opened picture replaces the stored one; an unknown size (0) leaves
        // the stored one in place. This has to precede NormalizeLayerCrop, which measures against
        // SrcSize.
        if (image.VideoSize.X > 0 && image.VideoSize.Y > 0)
            track->CropInfo.SrcSize = image.VideoSize;
        // Copied before the crop is normalized and before the window edits the track in place;
        // afterwards the previous crop could not be read any more, and the layer's new position is
        // computed from it.
        const TVLCropInfo old = track->CropInfo;
        CropFit::NormalizeLayerCrop(track->CropInfo);
        if (ShowCropForVideoLayer(track, image.VideoCurrentTime(), &Hosts().ClipWindows, ratio) != mrOk)
            return;
        SendOnce(fCropDlgEndFlag, "CropVideoLayer");
        PlaceCroppedLayer(*layer, old, track->CropInfo);
        SaveTemplate();
        Editor->FModified = true;
        UppadePreviewVideoLayer(layer, track);
        if (TPlayerVideoLayers *players = Preview().VideoLayers())
            players->UpdatePrewiewCurrentLevels();
        return;
    }
    if (m.IsLayersSelect() > 0) {
        TLayerTrack *track = m.LayersList()->GetLayer(SelectedIndex(*m.LayersList()));
        TVyqLayerPicture *layer = track ? TrackPicture(*this, *track) : nullptr;
        if (!layer || !layer->Image())
            return;
        TVyqImage &image = *layer->Image();
        TCropButtonOff button(*this);
        if (image.ImageSize().X > 0 && image.ImageSize().Y > 0)
            track->CropInfo.SrcSize = image.ImageSize();
        const TVLCropInfo old = track->CropInfo;
        CropFit::NormalizeLayerCrop(track->CropInfo);
        if (ShowCropForPictureLayer(track, layer, &Hosts().ClipWindows, ratio) != mrOk)
            return;
        SendOnce(fCropDlgEndFlag, "CropLayer");
        const TVLCropInfo &crop = track->CropInfo;
        // The proportions lock stays off through the move and the image reload, and returns to its
        // earlier state afterwards. With the lock on, the width and height could not be set freely
        // to the new shape.
        const bool prop = layer->Prop();
        layer->SetProp(false);
        layer->SetPosition(CropFit::LayerLocationAfterCrop(layer->Position(), old, crop));
        // The image takes its crop as fractions of the source. X 480 and W 960 out of 1920 give
        // 0.25 to 0.75. The size test keeps the division away from zero, and without an applied
        // crop the whole picture, 0 to 1, is set.
        if (crop.FApply && crop.SrcSize.X > 0 && crop.SrcSize.Y > 0)
            image.SetCrop(TFloatRect{TFloat(crop.X) / crop.SrcSize.X, TFloat(crop.Y) / crop.SrcSize.Y,
                                     TFloat(crop.X + crop.W) / crop.SrcSize.X,
                                     TFloat(crop.Y + crop.H) / crop.SrcSize.Y});
        else
            image.SetCrop(TFloatRect{0, 0, 1, 1});
        image.ReloadImageEn(true);
        layer->SetProp(prop);
        UppadePreviewLayer(layer, track);
        SaveTemplate();
        Editor->FModified = true;
        Preview().InvalidateFrame();
    }
}

namespace
{

// Shared end of the fit and stretch commands: it changes the project first and then refreshes just
// as much as the result asks for.
void PlaceSelectedClips(TMainForm &F, int32_t Tp)
{
    TPreviewPart &preview = F.Preview();
    const CropFit::TPlacementResult r =
        CropFit::SetSelectedClipsPlacement(*F.ProjectEditor(), F.History(), Tp);
    for (const int32_t i : r.Changed)
        F.AddPreviewQueueItem(i, true);
    // Clips that lost their pan-zoom or blur need the players to seek again; a bare mode change is
    // content with redrawing the frame.
    if (!r.Reshaped.empty())
        F.FFPlayersSeekThread(int64_t(preview.Position()) * 1000, false, true);
    if (!r.Changed.empty())
        preview.InvalidateFrame();
    F.UndoRedoTestEnable();
}

} // namespace

void TMainForm::ItemFitInFrameClick(TObject *)
{
    if (TimeLine->FrameIndex() < 0)
        return;
    SendOnce(fCropFitEndFlag, "Fit");
    PlaceSelectedClips(*this, CropFit::PlacementFit);
    FEditingHost->SpeedButtonsToolsTestEnable();
}

void TMainForm::ItemStretchInFrameClick(TObject *)
{
    if (TimeLine->FrameIndex() < 0)
        return;
    SendOnce(fCropStretchEndFlag, "RemoveBlack");
    PlaceSelectedClips(*this, CropFit::PlacementStretch);
    FEditingHost->SpeedButtonsToolsTestEnable();
}

// Toggles between fit and stretch. The handler it calls already works on the whole selection, so
// the loop returns after the first suitable clip; going on would toggle everything back. With a
// fitted clip first and a stretched one second, both end up stretched.
void TMainForm::SpeedButtonToolsStretchInFrameClick(TObject *Sender)
{
    FEditingHost->StopPreviews(false);
    TFrameList &frames = *TimeLine->Model()->FrameList();
    for (int32_t i = 0; i < frames.Count(); ++i) {
        TFrame *frame = frames.GetFrame(i);
        TVideoItem *item = frame ? frame->DataPointer() : nullptr;
        if (!item || !frame->Select() || (item->TypeItem != 1 && item->TypeItem != 2))
            continue;
        // The first such clip decides for all: a fitted one gets stretched, any other fitted.
        if (item->PositionInfo.Tp == CropFit::PlacementFit)
            ItemStretchInFrameClick(Sender);
        else
            ItemFitInFrameClick(Sender);
        const TPoint ratio = Ratio()->GetEditorRatio();
        // Needed only for a portrait frame whose ratio is chosen automatically, such as 9 by 16.
        if (Editor->AutoRatio() && ratio.X < ratio.Y)
            Ratio()->PrjRatioInvalidate();
        FEditingHost->SpeedButtonsToolsTestEnable();
        return;
    }
}
