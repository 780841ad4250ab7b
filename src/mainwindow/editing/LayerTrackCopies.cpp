/*
 * Writes the selected layer and sound tracks to a project stream for the clipboard, and duplicates
 * them on the timeline. A layer is duplicated by a round trip: it is written to a stream of its
 * own, pasted back with the time cursor at its start, and then given what the stream leaves out.
 * Sound tracks are copied field by field instead and inserted into their list. An animated GIF met
 * while the document is over its memory limit ends the layer run, and the copies made until then
 * stay.
 */
#include "src/mainwindow/editing/LayerTrackCopies.h"

#include "platform/imageio/GifReader.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/vcl/Clipbrd.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/project/LayerClipboard.h"
#include "src/project/layers/EditorUtils.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Pixels taken by one level of the music row; the duplicates use it to grow the row and to scroll.
constexpr int32_t MusicLevelHeight = 40;

// Returns a separate list in track order, so callers may add tracks to List while they go through
// the result. A null List gives an empty one.
std::vector<TLayerTrack *> SelectedLayers(TlayersList *List)
{
    std::vector<TLayerTrack *> result;
    for (int32_t i = 0; List && i < List->Count(); ++i)
        if (TLayerTrack *t = List->GetLayer(i); t && t->Select())
            result.push_back(t);
    return result;
}

// The timeline as it is, its time cursor at a time of the caller's choosing.
class TTimelineAt : public TClipboardTimeline
{
public:
    // Only TimePosition answers for itself; the other calls go to Base, so what a paste changes
    // lands on the real timeline.
    TTimelineAt(TClipboardTimeline &Base, int64_t Time) : FBase(Base), FTime(Time) {}
    TlayersList *LayersList() override { return FBase.LayersList(); }
    TlayersList *VideoLayersList() override { return FBase.VideoLayersList(); }
    TTrackList *TrackList() override { return FBase.TrackList(); }
    TTrackList *RecordsTrackList() override { return FBase.RecordsTrackList(); }
    int64_t TimePosition() const override { return FTime; }
    int32_t RowTop(TRow Row) const override { return FBase.RowTop(Row); }
    int32_t RowHeight(TRow Row) const override { return FBase.RowHeight(Row); }
    void SetRowHeight(TRow Row, int32_t Height) override { FBase.SetRowHeight(Row, Height); }
    int32_t Height() const override { return FBase.Height(); }
    int32_t ScrollPosition() const override { return FBase.ScrollPosition(); }
    void SetScrollPosition(int32_t Position) override { FBase.SetScrollPosition(Position); }
    void ScrollBarChanged() override { FBase.ScrollBarChanged(); }
    void Resize() override { FBase.Resize(); }

private:
    // Held by reference, so the base timeline must outlive this object.
    TClipboardTimeline &FBase;
    int64_t FTime;
};

// The first animated GIF among the track's pictures, when the document's GIF frames already pass
// the limit.
QString GifOverLimit(TLayerTrack &Track, TVyqView *View, int64_t Limit)
{
    for (int64_t m = 0; m < Track.VyqCount(); ++m) {
        auto *picture = dynamic_cast<TVyqLayerPicture *>(Track.GetVyqLayerFromIndex(m));
        if (!picture || !picture->Image())
            continue;
        const QString file = picture->Image()->FileName();
        // Compared in lower case, so ".GIF" counts as well.
        if (ExtractFileExt(file).toLower() != QStringLiteral(".gif"))
            continue;
        // The limit is tested first, so files are opened to count their frames only once the
        // document is over it. A GIF with a single frame is let through even then.
        if (GetGifFramesMemorySize(View) > Limit && GifFrameCount(file) > 1)
            return file;
    }
    return {};
}

// The copy made from Source takes what the stream does not carry, and the span of its source.
void CompleteLayerCopy(const TLayerTrack &Source, TLayerTrack &Copy)
{
    Copy.Title = Source.Title;
    Copy.CutBegin = Source.CutBegin;
    Copy.CutEnd = Source.CutEnd;
    Copy.TotalTitleDuration = Source.TotalTitleDuration;
    // Pictures are copied only when both tracks have one; the copy is not given a new one.
    if (Source.BitmapPreview() && Copy.BitmapPreview())
        Copy.BitmapPreview()->Assign(*Source.BitmapPreview());
    Copy.SetCropIconVisible(Source.CropIconVisible());
    Copy.SetImproveIconVisible(Source.ImproveIconVisible());
    const auto *from = dynamic_cast<const TVideoLayerTrack *>(&Source);
    auto *to = dynamic_cast<TVideoLayerTrack *>(&Copy);
    // Layers that are not video are complete at this point.
    if (!from || !to)
        return;
    to->AudioDelayRelativeToVideo = from->AudioDelayRelativeToVideo;
    to->AudioFaderIn = from->AudioFaderIn;
    to->AudioFaderOut = from->AudioFaderOut;
    to->SetEffectIconVisible(from->EffectIconVisible());
    // The icon follows the source's actual mute state, not its icon.
    to->SetMuteIconVisible(from->Mute);
    if (from->VolumeMapControl() && to->VolumeMapControl() && from->WavePaintData() &&
        !from->WavePaintData()->FileName.isEmpty()) {
        // Emptied first, because points the paste has already put there would otherwise stand
        // beside the copied ones. Sorting waits until all are in.
        to->VolumeMapControl()->Clear();
        to->VolumeMapControl()->SetMaxDuration(from->VolumeMapControl()->MaxDuration());
        for (int32_t i = 0; i < from->VolumeMapControl()->Count(); ++i)
            to->VolumeMapControl()->AddPoint(from->VolumeMapControl()->GetPoint(i), false);
        to->VolumeMapControl()->Sort();
    }
}

// A copy of a music or voice track, not yet in a list.
std::unique_ptr<TMusicTrack> CopyOfTrack(const TMusicTrack &Source, TTrackList *List)
{
    // TimeStart, the level and the selection are not copied; DuplicateSelectedSoundTracks sets
    // them.
    auto copy = std::make_unique<TMusicTrack>(List);
    copy->FileName = Source.FileName;
    copy->Title = Source.Title;
    copy->Duration = Source.Duration;
    copy->CutBegin = Source.CutBegin;
    copy->CutEnd = Source.CutEnd;
    copy->FadersEnabled = Source.FadersEnabled;
    copy->FaderIn = Source.FaderIn;
    copy->FaderOut = Source.FaderOut;
    copy->VolumeTrack = Source.VolumeTrack;
    copy->GainVolume = Source.GainVolume;
    copy->SetSpeed(Source.Speed());
    copy->Mute = Source.Mute;
    // The waveform is taken as it is; nothing is extracted again.
    if (Source.VolumeMapControl() && Source.WavePaintData() && !Source.WavePaintData()->FileName.isEmpty() &&
        copy->WavePaintData())
        copy->WavePaintData()->Assign(Source.WavePaintData());
    if (Source.VolumeMapControl() && copy->VolumeMapControl())
        copy->VolumeMapControl()->Assign(Source.VolumeMapControl());
    return copy;
}

} // namespace

bool WriteSelectedLayerTracks(TTimeLineModel &Model, TProjectStream &Stream)
{
    std::vector<TLayerTrack *> tracks = SelectedLayers(Model.LayersList());
    const std::vector<TLayerTrack *> video = SelectedLayers(Model.VideoLayersList());
    tracks.insert(tracks.end(), video.begin(), video.end());
    // Left before Clear, so with nothing selected the stream keeps what it held.
    if (tracks.empty())
        return false;
    Stream.Clear();
    TElementDocXML *root = Stream.AddElementXML(QStringLiteral("CutLayer"), nullptr);
    for (TLayerTrack *t : tracks)
        CopyLayerTrackToStream(t, root, Stream, false);
    // Flushed once, after the last track has been added to the root element.
    Stream.FlushXML();
    return true;
}

bool WriteSelectedSoundTracks(TTimeLineModel &Model, TProjectStream &Stream)
{
    std::vector<TMusicTrack *> tracks;
    // Music comes before voice in the stream, each in list order; a missing list is passed over.
    for (TTrackList *list : {Model.TrackList(), Model.RecordsTrackList()})
        for (int32_t i = 0; list && i < list->Count(); ++i)
            if (TMusicTrack *t = list->GetTrack(i); t && t->Select())
                tracks.push_back(t);
    if (tracks.empty())
        return false;
    Stream.Clear();
    TElementDocXML *root = Stream.AddElementXML(QStringLiteral("CutMusic"), nullptr);
    for (TMusicTrack *t : tracks)
        CopyMusicTrackToStream(t, root, Stream);
    Stream.FlushXML();
    return true;
}

bool PutStreamOnClipboard(TProjectStream &Stream)
{
    Stream.CopyToClipboard();
    // Success is read from the clipboard itself: it must now offer the project format.
    return Clipboard()->HasFormat(ProjectClipboardFormat);
}

// The result is at least 1. A file that cannot be loaded, or that throws while loading, counts as
// one frame, and GifOverLimit therefore does not refuse it as animated.
int32_t GifFrameCount(const QString &FileName)
{
    TGifReader gif;
    try {
        if (!gif.LoadFromFile(FileName))
            return 1;
    } catch (...) {
        LogSwallowedException("GifFrameCount");
        return 1;
    }
    return std::max<int32_t>(gif.ImageCount(), 1);
}

TLayerDuplicates DuplicateSelectedLayerTracks(TClipboardTimeline &TimeLine, TVyqView *View, int64_t GifLimit)
{
    TLayerDuplicates result;
    std::vector<TLayerTrack *> sources = SelectedLayers(TimeLine.LayersList());
    const std::vector<TLayerTrack *> video = SelectedLayers(TimeLine.VideoLayersList());
    sources.insert(sources.end(), video.begin(), video.end());
    for (TLayerTrack *src : sources) {
        src->SetSelect(false);
        // Asked again for each source, because the copies already made add to the document's
        // frames.
        result.RefusedGif = GifOverLimit(*src, View, GifLimit);
        if (!result.RefusedGif.isEmpty())
            return result;
        TlayersList *list = src->Parent();
        // The paste reports only a number, so the tracks present before it are noted and the new
        // one is found as the pointer that is not among them.
        std::vector<TLayerTrack *> before;
        for (int32_t i = 0; i < list->Count(); ++i)
            before.push_back(list->GetLayer(i));
        TProjectStream stream;
        TElementDocXML *root = stream.AddElementXML(QStringLiteral("CutLayer"), nullptr);
        CopyLayerTrackToStream(src, root, stream, false);
        // The paste goes by the time cursor, so a cursor at the source's start puts the copy there
        // instead of at the user's position.
        TTimelineAt at(TimeLine, src->CutBegin);
        if (PasteLayerTracksFromStream(stream, View, at) == 0)
            continue;
        // Each stream holds one source, so the search stops at the first new track.
        for (int32_t i = 0; i < list->Count(); ++i) {
            TLayerTrack *t = list->GetLayer(i);
            if (std::find(before.begin(), before.end(), t) == before.end()) {
                CompleteLayerCopy(*src, *t);
                ++result.Made;
                break;
            }
        }
    }
    return result;
}

int32_t DuplicateSelectedSoundTracks(TClipboardTimeline &TimeLine, int64_t &LastStart)
{
    int32_t made = 0;
    for (TTrackList *list : {TimeLine.TrackList(), TimeLine.RecordsTrackList()}) {
        const bool music = list == TimeLine.TrackList();
        const int32_t madeBefore = made;
        // Goes backwards because each copy is inserted at i + 1 and selected. Going forwards, the
        // loop would meet the copy next and duplicate it again without end. A null list starts at
        // -1 and is skipped.
        for (int32_t i = list ? list->Count() - 1 : -1; i >= 0; --i) {
            TMusicTrack *src = list->GetTrack(i);
            if (!src || !src->Select())
                continue;
            src->SetSelect(false);
            std::unique_ptr<TMusicTrack> dst = CopyOfTrack(*src, list);
            dst->SetLevel(0);
            // Music copies may lie over their source on another level, so they keep its start. A
            // voice copy goes right behind its source, and what stands in the way is moved.
            if (music) {
                dst->SetTimeStart(src->TimeStart());
            } else {
                const int64_t start = src->TimeStart() + src->GetCutDuration();
                dst->SetTimeStart(start);
                const int32_t overlap =
                    list->GetTrackIndexToInterval(start, start + dst->GetCutDuration(), -1);
                if (overlap >= 0) {
                    // The shift is how far the copy reaches past the start of the track it meets.
                    // A source at 1000 lasting 500 gives a copy from 1500 to 2000; a track
                    // starting at 1600 yields d = 400.
                    const int32_t d =
                        int32_t(start + dst->GetCutDuration() - list->GetTrack(overlap)->TimeStart());
                    if (d > 0)
                        list->MoveTracksForTime(start, d, 0);
                }
            }
            int32_t overlay = -1;
            // The plain pointer is taken before release() empties dst, since the copy is still
            // needed after the insertion.
            TMusicTrack *copy = dst.get();
            if (!list->InsertTrack(i + 1, dst.release(), true, overlay))
                continue;
            ++made;
            copy->SetSelect(true);
            // Ends as the start of the copy made last and is left untouched when none is made.
            LastStart = copy->TimeStart();
            if (music) {
                // An overlay of 0 or more makes the row one level taller before the scroll
                // positions are worked out.
                if (overlay >= 0) {
                    TimeLine.SetRowHeight(TClipboardTimeline::rowMusic,
                                          TimeLine.RowHeight(TClipboardTimeline::rowMusic) +
                                              MusicLevelHeight);
                    TimeLine.ScrollBarChanged();
                }
                const int32_t y = int32_t(std::lround(copy->Level() * double(MusicLevelHeight)));
                const int32_t top = TimeLine.RowTop(TClipboardTimeline::rowMusic);
                const int32_t ruler = TimeLine.RowHeight(TClipboardTimeline::rowTime);
                // Scrolls up when the copy's top is hidden by the ruler. With ruler 30, top -60
                // and y 40 the copy stands at -20, so the position drops by 50 and the copy lands
                // at 30, just below the ruler.
                if (top + y < ruler)
                    TimeLine.SetScrollPosition(TimeLine.ScrollPosition() - (ruler - top - y));
                // Scrolls down when the copy reaches into the last 12 pixels; the 52 is the level
                // height of 40 plus those 12. With height 300, top 200 and y 80 the bottom is at
                // 320, and scrolling by 32 brings it to 288.
                if (top + y + MusicLevelHeight > TimeLine.Height() - 12)
                    TimeLine.SetScrollPosition(TimeLine.ScrollPosition() + top + y - TimeLine.Height() + 52);
                TimeLine.Resize();
            }
        }
        // The copy has the highest ID: it goes after the pieces that start with it.
        if (made > madeBefore)
            list->PutInStartOrder();
    }
    return made;
}
