/*
 * Slides and overlay layers are checked for a drop and converted into each other, with their
 * settings and linked rows carried along. The MayDrop checks and SlidesToDrop only read the model,
 * while TakeLayerIntoSlide and MoveSlidesToLayers change the project. Both changing functions
 * refresh the clip offsets with InitTimesOffset before they use time_offset_us, because linked
 * music, voice and layers are found and shifted by those times. Each removes its source last, once
 * everything worth keeping has been copied from it. Row times are in ms, while time_offset_us is
 * divided by 1000 to match.
 */
#include "src/mainwindow/editing/RowMoves.h"

#include "platform/gr32/GR32.h"
#include "platform/rtl/SysUtils.h"
#include "src/effects/Censors.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/mainwindow/editing/ClipTiming.h"
#include "src/project/BlurredBackground.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServices.h"
#include "src/project/layers/LayerFilters.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace
{

// True when nothing is selected. A selected slide without an item fails, as its kind cannot be
// known.
bool SelectedSlidesAre(const TTimeLineModel &Model, int32_t TypeItem)
{
    const TFrameList &Frames = *Model.FrameList();
    for (int32_t i = 0; i < Frames.Count(); ++i) {
        const TFrame *Slide = Frames.GetFrame(i);
        if (Slide->Select() && (!Slide->DataPointer() || Slide->DataPointer()->TypeItem != TypeItem))
            return false;
    }
    return true;
}

} // namespace

bool MayDropSlidesOnLayers(const TTimeLineModel &Model)
{
    const TFrameList &Frames = *Model.FrameList();
    // Counts the whole row, selected or not, so the only slide of a project cannot be dragged off.
    if (Frames.Count() <= 1)
        return false;
    if (const TFrame *Current = Frames.GetFrame(Model.FrameIndex()); Current && Current->Select())
        if (!Current->DataPointer() || Current->DataPointer()->TypeItem != 2)
            return false;
    return SelectedSlidesAre(Model, 2);
}

bool MayDropSlidesOnVideoLayers(const TTimeLineModel &Model)
{
    return Model.FrameList()->Count() > 1 && SelectedSlidesAre(Model, 1);
}

// An empty selection passes. The cast matters as much as the count, since a lone layer of another
// class has no picture file to become a clip.
bool MayDropLayersOnSlides(const TTimeLineModel &Model)
{
    const TlayersList &Row = *Model.LayersList();
    for (int32_t i = 0; i < Row.Count(); ++i) {
        const TLayerTrack *Track = Row.GetLayer(i);
        if (Track->Select() &&
            (Track->VyqCount() != 1 || !dynamic_cast<TVyqLayerPicture *>(Track->GetVyqLayerFromIndex(0))))
            return false;
    }
    return true;
}

namespace
{

// Compares absolute paths, so a relative and an absolute name of one file match. Links are not
// resolved, and an empty A matches nothing, not even an empty B.
bool SameClipFile(const QString &A, const QString &B)
{
    return !A.isEmpty() && QFileInfo(A).absoluteFilePath() == QFileInfo(B).absoluteFilePath();
}

// Copies the plain colour values only; sharpness and noise reduction sit in a separate Filters
// object that may be null, and TakeLayerIntoSlide handles them itself.
void TakeColours(TVideoItem &Item, const TLayerImproveData &From)
{
    Item.UpdateVideo.Brightness = From.Brightness;
    Item.UpdateVideo.Contrast = From.Contrast;
    Item.UpdateVideo.Saturation = From.Saturation;
    Item.UpdateVideo.Hue = From.Hue;
    Item.UpdateVideo.AutoLevels = From.AutoLevels;
    Item.UpdateVideo.AutoContrastAndSatur = From.AutoContrastAndSatur;
}

// Clip and track use different crop types, hence the copy field by field. GiveCrop is the reverse,
// so a field added to one belongs in the other too.
void TakeCrop(TVideoItem &Item, const TVLCropInfo &From)
{
    Item.CropInfo.FApply = From.FApply;
    Item.CropInfo.SrcSize = From.SrcSize;
    Item.CropInfo.AngleRotate = From.AngleRotate;
    Item.CropInfo.X = From.X;
    Item.CropInfo.Y = From.Y;
    Item.CropInfo.W = From.W;
    Item.CropInfo.H = From.H;
    Item.CropInfo.ProportionsIndex = From.ProportionsIndex;
}

// The previous clip's transition (none for the first); the linked rows follow a change. The item's
// old transition, for the caller's own correction.
int32_t TakeTransition(TFrameList &Frames, int32_t Index, TVideoItem &Item)
{
    // Read before the overwrite: callers need the difference between old and new to shift the
    // linked rows.
    const int32_t Old = Item.Transition.Duration;
    TFrame &Slide = *Frames.GetFrame(Index);
    if (Index == 0) {
        // The first clip has no predecessor to blend with. Only the duration is cleared; the rest
        // of its transition stays.
        Item.Transition.Duration = 0;
    } else {
        const TFrame &Before = *Frames.GetFrame(Index - 1);
        if (const TVideoItem *Previous = Before.DataPointer())
            Item.Transition = Previous->Transition;
        Slide.SetEffectIndex(Before.EffectIndex());
        Slide.SetEffectGroup(Before.EffectGroup());
    }
    // The frame holds its own copy of the transition length, which has to equal the item's.
    Slide.SetEffectDuration(Item.Transition.Duration);
    return Old;
}

// Layer and clip count quarter turns in opposite directions, so a layer at 90 gives a clip at 270.
// The angle is rounded first, so 89.7 counts as 90. At 0 the clip is set to 0 only if the image
// has a MetaAngle; a free angle such as 45 leaves the clip's rotation alone.
void TakeRotation(TVideoItem &Item, const TVyqLayerPicture &Layer)
{
    const int32_t Angle = int32_t(Round(Layer.Angle()));
    if (Angle == 90)
        Item.SetAngleRotate(270);
    else if (Angle == -90 || Angle == 270)
        Item.SetAngleRotate(90);
    else if (Angle == 180)
        Item.SetAngleRotate(180);
    else if (Angle == 0 && Layer.Image() && Layer.Image()->MetaAngle != 0)
        Item.SetAngleRotate(0);
}

void TakeOutline(TVideoItem &Item, const TVyqLayerPicture &Layer, bool Video)
{
    const auto *Outline = Layer.Effects() ? Layer.Effects()->FindIs<TVyqEffectConture>() : nullptr;
    if (!Outline)
        return;
    Item.SetUseBackgroundColor(Outline->Enable());
    // A video keeps the outline's colour even while the outline is off; a photo gets 0 then.
    Item.SetBackgroundColor(Video || Outline->Enable() ? WinColor(Outline->Color()) : 0);
}

} // namespace

// The checks come before any write, so a false return leaves clip and track as they were. After
// true the track has been taken off its row, and neither Track nor a layer it held may be used
// again.
bool TakeLayerIntoSlide(TProjectVideoEditor &Editor, TEditingHost &Host, TLayerTrack &Track,
                        const TVyqLayerPicture &Layer, int32_t Index, bool Video)
{
    TTimeLineModel *T = Editor.StoryBoard;
    TFrameList *Frames = T ? T->FrameList() : nullptr;
    TFrame *Slide = Frames ? Frames->GetFrame(Index) : nullptr;
    TVideoItem *Item = Slide ? Slide->DataPointer() : nullptr;
    const QString File = Layer.Image() ? Layer.Image()->FileName() : QString();
    if (!Item)
        return false;
    if (Video) {
        auto *Clip = dynamic_cast<TVideoItemFile *>(Item);
        auto *VideoTrack = dynamic_cast<TVideoLayerTrack *>(&Track);
        if (Item->TypeItem != 1 || !Clip || !VideoTrack || !SameClipFile(Clip->VideoFile, File))
            return false;
        // Taken before the new cut is written, to measure how much the clip's length changes.
        const int64_t OldCut = Item->GetCutDuration();
        // The image counts its cut in units 1000 times finer than the clip: 2500000 becomes 2500,
        // and the division drops any remainder.
        Clip->CutBegin = Layer.Image()->VideoCutBgn() / 1000;
        Clip->CutEnd = Layer.Image()->VideoCutEnd() / 1000;
        Item->Mute = VideoTrack->Mute;
        Item->Volume = VideoTrack->AudioVolume;
        Item->GainVolume = VideoTrack->GainVolume;
        TakeCrop(*Item, Track.CropInfo);
        Item->EffectsData = VideoTrack->EffectsData;
        Item->AudioUnplugged = Slide->AudioUnplugged = VideoTrack->AudioUnplugged;
        // A speed of zero or less counts as normal speed; SlideSpan later divides by the stored
        // value.
        const float Speed = VideoTrack->Speed() > 0 ? VideoTrack->Speed() : 1.0f;
        Item->UpdateVideo.SpeedVideo = Speed;
        Slide->SetSpeed(Speed);
        TakeColours(*Item, Track.LayerImproveData);
        // The envelope is replaced, not merged, and only when both sides have one. Points are
        // sorted once, after the last is added.
        if (Slide->VolumeMapControl() && VideoTrack->VolumeMapControl()) {
            Slide->VolumeMapControl()->Clear();
            for (int32_t i = 0; i < VideoTrack->VolumeMapControl()->Count(); ++i)
                Slide->VolumeMapControl()->AddPoint(VideoTrack->VolumeMapControl()->GetPoint(i), false);
            Slide->VolumeMapControl()->Sort();
        }
        // Must come after the new cut and speed and before TakeTransition, as the shift below adds
        // the old transition to this offset.
        InitTimesOffset(Editor);
        const int32_t OldTransition = TakeTransition(*Frames, Index, *Item);
        // The transition's shrinkage plus the cut's growth. With a transition going from 1000 to
        // 500 and a cut from 5000 to 3000, Move is 500 - 2000 = -1500.
        const int64_t Move = (OldTransition - Item->Transition.Duration) + (Item->GetCutDuration() - OldCut);
        if (Move != 0)
            MoveLinkedRows(Editor, Item->time_offset_us / 1000 + OldTransition, Move);
        TakeRotation(*Item, Layer);
        TakeOutline(*Item, Layer, true);
        // The frame mirrors the item's cut, and its duration is the cut length without regard to
        // speed.
        Slide->SetCutLeft(int32_t(Clip->CutBegin));
        Slide->SetCutRight(int32_t(Clip->CutEnd));
        Slide->SetDuration(int32_t(Clip->CutEnd - Clip->CutBegin));
        Slide->GainVolume = Item->GainVolume;
    } else {
        auto *Photo = dynamic_cast<TVideoItemPhoto *>(Item);
        if (Item->TypeItem != 2 || !Photo || !SameClipFile(Photo->PhotoFile, File))
            return false;
        TakeCrop(*Item, Track.CropInfo);
        Item->UpdateVideo.SpeedVideo = 1.0;
        Slide->SetSpeed(1.0f);
        TakeColours(*Item, Track.LayerImproveData);
        InitTimesOffset(Editor);
        const int32_t OldTransition = TakeTransition(*Frames, Index, *Item);
        // Only the transition counts here: from 1000 to 500 the linked rows move by 500.
        if (OldTransition != Item->Transition.Duration)
            MoveLinkedRows(Editor, Item->time_offset_us / 1000 + OldTransition,
                           OldTransition - Item->Transition.Duration);
        TakeRotation(*Item, Layer);
        TakeOutline(*Item, Layer, false);
        // The photo lasts as long as its layer did: a track from 4000 to 9000 gives 5000.
        Item->Duration = int32_t(Track.CutEnd - Track.CutBegin);
        Slide->SetDuration(Item->Duration);
        Slide->GainVolume = 1.0;
    }
    // Waits until the clip's new length and transition are both set.
    CorrectEffectDuration(Editor, Index);
    Editor.SetModified(true);

    // What the track kept beside its layer goes to the clip, then the track goes.
    const TVideoItemServices &S = VideoItemServices();
    // The censor services are function pointers that may be unset, so each is tested before use.
    // The clip's own list is created only when there are areas to copy.
    if (Track.Censors && S.CensorAreaCount && S.AssignCensors && S.CensorAreaCount(*Track.Censors) > 0) {
        if (!Item->Censors())
            Item->CreateCensors();
        if (Item->Censors())
            S.AssignCensors(*Item->Censors(), *Track.Censors);
    }
    // A track without a Filters object leaves the clip's two filters unchanged.
    if (const TLayerFilters *Filters = Track.LayerImproveData.Filters.get()) {
        Item->UpdateVideo.SharpnessFilter = Filters->FSharpnessFilter;
        Item->UpdateVideo.NoiseReductionFilter = Filters->FNoiseReductionFilter;
    }
    TlayersList *Row = Video ? T->VideoLayersList() : T->LayersList();
    // Read while the track still exists; LayersDelLevel needs it after DelLayer.
    const int32_t Level = Track.Level();
    // The graphics go first, because the host finds them through the track.
    Host.DeleteLayerGraphics(Track);
    Row->DelLayer(&Track);
    TTimeLineModel::LayersDelLevel(Row, Level, false);
    return true;
}

// With TimeUp 10000 and slides of 3000 (selected photo), 5000 (unselected) and 2000 (selected
// photo), the drops start at 10000 and 18000. Slides without an item are skipped and take up no
// time.
std::vector<TSlideDrop> SlidesToDrop(const TTimeLineModel &Model, bool Video, int64_t TimeUp)
{
    std::vector<TSlideDrop> Drops;
    const TFrameList &Frames = *Model.FrameList();
    int64_t t = TimeUp;
    for (int32_t i = 0; i < Frames.Count(); ++i) {
        const TFrame *Slide = Frames.GetFrame(i);
        const TVideoItem *Item = Slide->DataPointer();
        if (!Item)
            continue;
        if (Slide->Select() && Item->TypeItem == (Video ? 1 : 2)) {
            Drops.push_back({i, t});
            t += Item->GetCutDuration();
        } else if (!Drops.empty()) {
            t += Item->GetCutDuration();
        }
    }
    return Drops;
}

namespace
{

void GiveCrop(TVLCropInfo &To, const TCropInfo &From)
{
    To.FApply = From.FApply;
    To.SrcSize = From.SrcSize;
    To.AngleRotate = From.AngleRotate;
    To.X = From.X;
    To.Y = From.Y;
    To.W = From.W;
    To.H = From.H;
    To.ProportionsIndex = From.ProportionsIndex;
}

void GiveColours(TLayerImproveData &To, const TVideoItem &From)
{
    To.Brightness = From.UpdateVideo.Brightness;
    To.Contrast = From.UpdateVideo.Contrast;
    To.Saturation = From.UpdateVideo.Saturation;
    To.Hue = From.UpdateVideo.Hue;
    To.AutoLevels = From.UpdateVideo.AutoLevels;
    To.AutoContrastAndSatur = From.UpdateVideo.AutoContrastAndSatur;
}

// Where the slide lies on the timeline (ms): its start and its end less its transition.
std::pair<int64_t, int64_t> SlideSpan(const TVideoItem &Item)
{
    // Speed shortens the slide but not its transition. An offset of 12000000 us, a cut of 6000,
    // speed 2 and a transition of 500 give 12000 to 14500.
    const double Speed = Item.UpdateVideo.SpeedVideo > 0 ? Item.UpdateVideo.SpeedVideo : 1.0;
    const int64_t s = Item.time_offset_us / 1000;
    return {s, s + Round(double(Item.GetCutDuration()) / Speed - double(Item.Transition.Duration))};
}

} // namespace

// Works on a track that already exists and leaves the slide unchanged.
void GiveSlideToTrack(const TVideoItem &Item, const TFrame &Slide, TLayerTrack &Track, bool Video,
                      bool KeepColours)
{
    GiveCrop(Track.CropInfo, Item.CropInfo);
    if (Video) {
        // A track of another class still gets crop, colours and censor areas, but no sound, speed
        // or envelope.
        if (auto *V = dynamic_cast<TVideoLayerTrack *>(&Track)) {
            V->Mute = Item.Mute;
            V->SetMuteIconVisible(Item.Mute);
            V->AudioVolume = Item.Volume;
            V->GainVolume = Item.GainVolume;
            V->EffectsData = Item.EffectsData;
            V->AudioUnplugged = Item.AudioUnplugged;
            V->SetSpeed(Item.UpdateVideo.SpeedVideo > 0 ? Item.UpdateVideo.SpeedVideo : 1.0f);
            if (V->VolumeMapControl() && Slide.VolumeMapControl())
                V->VolumeMapControl()->Assign(Slide.VolumeMapControl());
        }
        Track.SetEffectIconVisible(Slide.EffectIconVisible());
    } else {
        Track.SetEffectIconVisible(false);
    }
    if (KeepColours) {
        GiveColours(Track.LayerImproveData, Item);
        // Filters are created on demand, so the two writes below have a target.
        if (!Track.LayerImproveData.Filters)
            Track.LayerImproveData.Filters = std::make_shared<TLayerFilters>();
        Track.LayerImproveData.Filters->FSharpnessFilter = Item.UpdateVideo.SharpnessFilter;
        Track.LayerImproveData.Filters->FNoiseReductionFilter = Item.UpdateVideo.NoiseReductionFilter;
        Track.SetImproveIconVisible(IsLayerImproveActive(Track.LayerImproveData, false));
    }
    // A slide without censor areas leaves the track's own list untouched.
    if (Item.Censors() && Item.Censors()->Count() > 0) {
        if (!Track.Censors)
            Track.Censors = std::make_shared<TCensors>();
        Track.Censors->Assign(*Item.Censors());
    }
}

// Each drop must name a slide that has an item, in ascending order, as SlidesToDrop delivers them.
// The indices stay valid throughout because no slide is deleted until the end.
TLayerTrack *MoveSlidesToLayers(TProjectVideoEditor &Editor, const std::vector<TSlideDrop> &Drops,
                                const TMakeSlideLayer &Make)
{
    TTimeLineModel *T = Editor.StoryBoard;
    if (!T || Drops.empty())
        return nullptr;
    TFrameList &Frames = *T->FrameList();
    InitTimesOffset(Editor);
    // Where each slide lies before anything moves.
    std::vector<std::pair<int64_t, int64_t>> Spans;
    for (const TSlideDrop &D : Drops)
        Spans.push_back(SlideSpan(*Frames.GetFrame(D.Index)->DataPointer()));

    // Linked layers inside the slides go; from the last slide back, so each interval is still where
    // it was when the ones after it closed up.
    for (size_t k = Drops.size(); k-- > 0;) {
        // Done before Make adds the new layers, which could otherwise fall inside one of these
        // intervals and be deleted with the old ones.
        const auto [s, e] = Spans[k];
        if (Editor.Links.Layers)
            T->DelLayersToTimeInterval(T->LayersList(), int32_t(s), int32_t(e), true, 0);
        if (Editor.Links.VideoLayers) {
            T->DelLayersToTimeInterval(T->VideoLayersList(), int32_t(s), int32_t(e), true, 0);
            CorrectVideoLayersCutting(Editor);
        }
    }

    // Tracks lifted off their rows wait here, out of reach of the MoveTracks calls below, until
    // BackMoveTracks returns them.
    TMusicTrackList Musics, Records;
    // Slides that got a track; the later loops skip the others, so those are neither closed up nor
    // deleted.
    std::vector<bool> Made(Drops.size(), false);
    TLayerTrack *Last = nullptr;
    for (size_t k = 0; k < Drops.size(); ++k) {
        TFrame &Slide = *Frames.GetFrame(Drops[k].Index);
        TVideoItem &Item = *Slide.DataPointer();
        TLayerTrack *Track = Make(Item, Slide, Drops[k].Start);
        if (!Track)
            continue;
        Made[k] = true;
        Last = Track;
        // The slide's music and voice follow the new track at the same offset.
        const auto [s, e] = Spans[k];
        // Both lists grow over all slides; these sizes mark where this slide's tracks begin, so
        // earlier ones are not shifted twice.
        const size_t FirstMusic = Musics.size(), FirstRecord = Records.size();
        // Music is picked by the slide's ID as well as the interval, voice by the interval alone.
        if (Editor.Links.Musics)
            T->ExtractTracksToInterval(T->TrackList(), Item.ID(), &Musics, s, e);
        if (Editor.Links.Records)
            T->ExtractTracksToInterval(T->RecordsTrackList(), &Records, s, e);
        for (auto [List, First] : {std::pair{&Musics, FirstMusic}, std::pair{&Records, FirstRecord}}) {
            for (size_t j = First; j < List->size(); ++j) {
                TMusicTrack &Taken = *(*List)[j];
                // A track bound to the slide is bound to the new layer instead. FrameID is then
                // cleared for all, as the slide is about to go.
                if (Taken.FrameID > 0)
                    Taken.LayerID = int32_t(Track->ID());
                Taken.FrameID = -1;
                // Keeps the distance from the slide's start: music at 12500 over a slide at 12000
                // lands at 30500 when the layer begins at 30000.
                Taken.SetTimeStart(Taken.TimeStart() + Track->CutBegin - s);
            }
        }
    }
    // The linked tracks after each converted slide close up, from the last slide back.
    for (size_t k = Drops.size(); k-- > 0;) {
        if (!Made[k])
            continue;
        const TVideoItem &Item = *Frames.GetFrame(Drops[k].Index)->DataPointer();
        const double Speed =
            Frames.GetFrame(Drops[k].Index)->Speed() > 0 ? Frames.GetFrame(Drops[k].Index)->Speed() : 1.0;
        // Negative, so tracks move earlier: a cut of 6000 at speed 2 with a transition of 500
        // gives -2500. Going backwards keeps the recorded starts of earlier slides valid.
        const int64_t Shift =
            -Trunc(double(Item.GetCutDuration()) / Speed - double(Item.Transition.Duration));
        if (Editor.Links.Musics)
            T->MoveTracks(T->TrackList(), Spans[k].first, Shift);
        if (Editor.Links.Records)
            T->MoveTracks(T->RecordsTrackList(), Spans[k].first, Shift);
    }
    bool Raised = false;
    // Returned only after the closing up, so the tracks stay at the times set for them above.
    T->BackMoveTracks(T->TrackList(), &Musics, Raised);
    T->BackMoveTracks(T->RecordsTrackList(), &Records, Raised);
    // Returned tracks may start anywhere, so both rows are put back in time order.
    T->TrackList()->SortTracksAscTime();
    T->RecordsTrackList()->SortTracksAscTime();

    // Deleting from the back keeps lower indices right: with drops 2 and 5, removing 2 first would
    // turn 5 into 4.
    for (size_t k = Drops.size(); k-- > 0;)
        if (Made[k])
            Editor.Delete(Drops[k].Index);
    Editor.UpdateFromTimeLine();
    // The remaining slides have moved up, so their offsets are computed anew.
    InitTimesOffset(Editor);
    Editor.SetModified(true);
    return Last;
}
