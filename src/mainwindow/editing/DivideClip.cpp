/*
 * Cuts a clip, a sound track or a layer track in two by giving a second object the settings of the
 * first and then moving the shared boundary on both sides. DivideClip and DivideTrack test the cut
 * point before they write anything, make the second piece themselves and bring the starts or the
 * order of the pieces up to date. SplitLayerTrack tests nothing: its caller has already made the
 * second track with its layers and checked the position. In all three, the old end must reach the
 * second piece before the first is shortened.
 */
#include "src/mainwindow/editing/DivideClip.h"

#include "platform/gr32/Bitmap32.h"
#include "src/effects/Censors.h"
#include "src/mainwindow/editing/ClipTiming.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/layers/LayerFilters.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"

#include <algorithm>
#include <cmath>
#include <memory>

// A video file is measured in source time, so P is compared with its cuts; other clips count from
// zero. A file cut to 2000..5000 accepts 2001 to 4999, while a still of 3000 ms accepts 1 to 2999.
// Both ends are excluded, so neither part can be empty.
bool DivideAccepted(const TVideoItem &Item, int64_t P)
{
    if (const auto *file = dynamic_cast<const TVideoItemFile *>(&Item))
        // An empty first part is refused as well.
        return file->CutBegin < P && P < file->CutEnd;
    return 0 < P && P < Item.Duration;
}

bool DivideClip(TProjectVideoEditor &Editor, int32_t Target, int64_t P)
{
    // A missing storyboard, frame or item counts as a refusal, and it is found before anything is
    // written.
    TFrameList *frames = Editor.StoryBoard ? Editor.StoryBoard->FrameList() : nullptr;
    TFrame *first = frames ? frames->GetFrame(Target) : nullptr;
    TVideoItem *item = first ? first->DataPointer() : nullptr;
    if (!item || !DivideAccepted(*item, P))
        return false;
    const bool panZoom = item->PanZoomInfo.Apply;
    TFloatRect cur{};
    const TFloatRect oldEnd = item->PanZoomInfo.RectEnd;
    if (panZoom) {
        // The rectangle reached at P is read while the clip still has its full length and its old
        // end; once RectEnd is overwritten it could no longer be worked out.
        item->GetCurrentRectPanAndZoom(P, cur);
        item->PanZoomInfo.PresetIndex = 1;
        item->PanZoomInfo.PresetName.clear();
        item->PanZoomInfo.RectEnd = cur;
    }
    Editor.DoubleItem(Target, false);
    TFrame *second = frames->GetFrame(Target + 1);
    TVideoItem *copy = second ? second->DataPointer() : nullptr;
    if (!copy)
        return true;
    // A zoom from A to B that has reached C at P now runs from A to C in the first part and from C
    // to B in the second, so the picture does not jump at the cut.
    if (panZoom) {
        copy->PanZoomInfo.RectBgn = copy->PanZoomInfo.RectEnd = oldEnd;
        // A degenerate rectangle at the cursor leaves the second part at the old end throughout.
        if (cur.Right - cur.Left > 0 && cur.Bottom - cur.Top > 0)
            copy->PanZoomInfo.RectBgn = cur;
    }
    if (auto *file = dynamic_cast<TVideoItemFile *>(item)) {
        // The unchecked cast relies on DoubleItem having made a copy of the same class as the
        // original.
        auto *rest = static_cast<TVideoItemFile *>(copy);
        rest->SetFileDuration(file->FileDuration());
        rest->DARUserInfo = file->DARUserInfo;
        rest->DARInfo = file->DARInfo;
        rest->PARInfo = file->PARInfo;
        rest->AudioStreamIndex = file->AudioStreamIndex;
        // Both parts keep the same source file and differ only in their cuts. With cuts 2000..8000
        // and P 5000 the first part plays 2000..5000 and the second 5000..8000, and each frame
        // gets a duration of 3000.
        file->CutEnd = P;
        rest->CutBegin = P;
        // The first part runs straight into the second. The transition is cleared only now, after
        // DoubleItem, so that the copy can carry it to the next clip.
        item->Transition.Duration = 0;
        first->SetEffectDuration(0);
        first->SetCutRight(int32_t(file->CutEnd));
        first->SetDuration(int32_t(file->CutEnd - file->CutBegin));
        second->SetCutLeft(int32_t(rest->CutBegin));
        second->SetDuration(int32_t(rest->CutEnd - rest->CutBegin));
        second->SetSpeed(first->Speed());
    } else {
        // The remainder is taken before the clip is shortened: 5000 ms divided at 2000 gives the
        // copy 3000. In the other order the subtraction would give 0.
        copy->Duration = item->Duration - P;
        item->Duration = P;
        item->Transition.Duration = 0;
        first->SetEffectDuration(0);
        first->SetDuration(int32_t(item->Duration));
        first->SetCutRight(first->CutLeft() + first->Duration());
        second->SetDuration(int32_t(copy->Duration));
        second->SetCutRight(second->CutLeft() + second->Duration());
    }
    // The whole set of volume points is handed over, not just those after P. An empty map is not
    // assigned.
    if (first->VolumeMapControl() && first->VolumeMapControl()->Count() > 0 && second->VolumeMapControl())
        second->VolumeMapControl()->Assign(first->VolumeMapControl());
    // The copy's start is not set yet: the limits below move the linked rows from the middle of
    // each transition, so the starts come first.
    InitTimesOffset(Editor);
    // The transition before the clip's left neighbour is not the divide's to change.
    for (int32_t i : {Target - 1, Target, Target + 1})
        if (i >= 0)
            CorrectEffectDuration(Editor, i, i != Target - 1);
    copy->AudioUnplugged = item->AudioUnplugged;
    // Set before the icon flags are copied below, so that both parts show the cut icon.
    first->SetCutIconVisible(true);
    // Items of type 1 do not take over the first part's picture; for them
    // SpeedButtonToolsDivideClick queues a preview of the second part.
    if (item->TypeItem != 1 && first->Bitmap32())
        second->SetBitmap32(first->Bitmap32());
    second->SetSoundIconVisible(first->SoundIconVisible());
    second->SetEffectIconVisible(first->EffectIconVisible());
    second->SetCutIconVisible(first->CutIconVisible());
    second->SetSpeedIconVisible(first->SpeedIconVisible());
    second->SetTextIconVisible(first->TextIconVisible());
    second->SetImproveIconVisible(first->ImproveIconVisible());
    second->SetCropIconVisible(first->CropIconVisible());
    second->SetRotateIconVisible(first->RotateIconVisible());
    second->SetMuteIconVisible(first->MuteIconVisible());
    second->SetPanZoomIconVisible(first->PanZoomIconVisible());
    second->GainVolume = first->GainVolume;
    second->AudioUnplugged = first->AudioUnplugged;
    // The starts are worked out again because the limits above may have changed transition
    // lengths, and the starts depend on those.
    InitTimesOffset(Editor);
    Editor.FModified = true;
    return true;
}

// Cursor and the track's start are timeline times, while CutBegin and CutEnd are source times; the
// speed converts between them.
bool DivideTrack(TTrackList &Tracks, int32_t Index, int64_t Cursor)
{
    TMusicTrack *track = Tracks.GetTrack(Index);
    if (!track)
        return false;
    // A speed that is not positive counts as normal speed.
    const double speed = track->Speed() > 0 && std::isfinite(track->Speed()) ? double(track->Speed()) : 1.0;
    const int64_t start = Tracks.GetOffsetTimeTrack(Index);
    // A track that starts at 1000 with cuts 0..6000 and speed 2 lasts 3000 ms and ends at 4000.
    // Cursors 1001 to 3999 are inside it; 1000 and 4000 are refused.
    if (!(start<Cursor &&double(start) + double(track->CutEnd - track->CutBegin) / speed> double(Cursor)))
        return false;
    auto *rest = new TMusicTrack(&Tracks);
    rest->FileName = track->FileName;
    rest->Title = track->Title;
    rest->Duration = track->Duration;
    rest->SetTimeStart(Cursor);
    // With the same track and the cursor at 2500, 1500 timeline ms are 3000 source ms, so the new
    // piece gets cuts 3000..6000.
    rest->CutBegin = track->CutBegin + int64_t(std::nearbyint(double(Cursor - start) * speed));
    rest->CutEnd = track->CutEnd;
    rest->SetLevel(track->Level());
    rest->Mute = track->Mute;
    rest->FadersEnabled = track->FadersEnabled;
    // No fade is wanted at the cut itself: the first piece keeps the fade-in and the second takes
    // the fade-out.
    rest->FaderIn = 0;
    rest->FaderOut = track->FaderOut;
    rest->VolumeTrack = track->VolumeTrack;
    rest->GainVolume = track->GainVolume;
    rest->SetSpeed(track->Speed());
    if (rest->VolumeMapControl() && track->VolumeMapControl())
        rest->VolumeMapControl()->Assign(track->VolumeMapControl());
    // The rounded value is reused rather than computed again, so the two pieces meet exactly, with
    // no sample time lost or played twice.
    track->CutEnd = rest->CutBegin;
    track->FaderOut = 0;
    int32_t overlay = -1;
    if (Index + 1 <= Tracks.Count() - 1) {
        Tracks.InsertTrack(Index + 1, rest, true, overlay);
    } else {
        // Adding selects the new piece alone; the selection stays as it was.
        const bool selected = track->Select();
        Tracks.AddTrack(rest, true, overlay);
        rest->SetSelect(false);
        track->SetSelect(selected);
    }
    // A piece on another level may start between the track and the cursor.
    Tracks.PutInStartOrder();
    return true;
}

void SplitLayerTrack(TLayerTrack &Track, TLayerTrack &Rest, int64_t Position)
{
    Rest.Title = Track.Title;
    Rest.CutBegin = Position;
    Rest.CutEnd = Track.CutEnd;
    Track.CutEnd = Position;
    Rest.SetLevel(Track.Level());
    Rest.TotalTitleDuration = Track.TotalTitleDuration;
    // Layers are paired by index up to the shorter list, so Rest must have received its layers in
    // the same order as Track.
    for (int64_t i = 0; i < std::min(Track.VyqCount(), Rest.VyqCount()); ++i) {
        TVyqRec &from = *Track.GetVyqRecFromIndex(i);
        TVyqRec &to = *Rest.GetVyqRecFromIndex(i);
        // The entry animation stays with the first part, the exit animation goes to the second.
        to.AnimationIn = TLayerAnimation();
        to.RunLineHorizDirection = from.RunLineHorizDirection;
        to.RunLineVertDirection = from.RunLineVertDirection;
        to.TypeDirectionIn = from.TypeDirectionIn;
        to.CornerDirectionIn = from.CornerDirectionIn;
        to.AnimationOut = from.AnimationOut;
        // Cleared only after the line above has copied it; otherwise the exit animation would be
        // lost for both parts.
        from.AnimationOut = TLayerAnimation();
        to.AnimTimeIn = from.AnimTimeIn;
        to.AnimTimeOut = from.AnimTimeOut;
        to.TypeAnimationIn = from.TypeAnimationIn;
        to.TypeAnimationOut = from.TypeAnimationOut;
        to.TypeDirectionOut = from.TypeDirectionOut;
        to.CornerDirectionOut = from.CornerDirectionOut;
        to.LayerCutBegin = from.LayerCutBegin;
        to.LayerCutEnd = from.LayerCutEnd;
        to.Transparent = from.Transparent;
        to.TotalDuration = from.TotalDuration;
    }
    if (Track.BitmapPreview() && Rest.BitmapPreview())
        Rest.BitmapPreview()->Assign(*Track.BitmapPreview());
    auto *video = dynamic_cast<TVideoLayerTrack *>(&Track);
    auto *rest = dynamic_cast<TVideoLayerTrack *>(&Rest);
    if (video && rest) {
        rest->VideoFileName = video->VideoFileName;
        rest->VideoMaxDuration = video->VideoMaxDuration;
        rest->AudioDelayRelativeToVideo = video->AudioDelayRelativeToVideo;
        rest->AudioVolume = video->AudioVolume;
        rest->GainVolume = video->GainVolume;
        rest->AudioFaderIn = video->AudioFaderIn;
        rest->AudioFaderOut = video->AudioFaderOut;
        rest->Mute = video->Mute;
        rest->SetMuteIconVisible(video->MuteIconVisible());
        rest->AudioStreamCount = video->AudioStreamCount;
        rest->CropInfo = video->CropInfo;
        rest->SetCropIconVisible(video->CropIconVisible());
        rest->EffectsData = video->EffectsData;
        rest->SetEffectIconVisible(video->EffectIconVisible());
        rest->AudioUnplugged = video->AudioUnplugged;
        rest->SetSpeed(video->Speed());
        // The volume points go over only when the source track has wave data as well as a map.
        if (video->VolumeMapControl() && video->WavePaintData() && rest->VolumeMapControl())
            rest->VolumeMapControl()->Assign(video->VolumeMapControl());
    }
    Rest.SetImproveIconVisible(Track.ImproveIconVisible());
    Rest.LayerImproveData.Brightness = Track.LayerImproveData.Brightness;
    Rest.LayerImproveData.Contrast = Track.LayerImproveData.Contrast;
    Rest.LayerImproveData.Saturation = Track.LayerImproveData.Saturation;
    Rest.LayerImproveData.Hue = Track.LayerImproveData.Hue;
    Rest.LayerImproveData.AutoLevels = Track.LayerImproveData.AutoLevels;
    Rest.LayerImproveData.AutoContrastAndSatur = Track.LayerImproveData.AutoContrastAndSatur;
    if (Track.Censors && Track.Censors->Count() > 0) {
        if (!Rest.Censors)
            Rest.Censors = std::make_shared<TCensors>();
        Rest.Censors->Assign(*Track.Censors);
    }
    // Rest gets a filter object of its own. Sharing the pointer would make a later change to one
    // part's filters show in the other.
    if (Track.LayerImproveData.Filters)
        Rest.LayerImproveData.Filters = std::make_shared<TLayerFilters>(*Track.LayerImproveData.Filters);
}
