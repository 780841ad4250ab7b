/*
 * Carries a template's music from its project into the step's list and back into a project row.
 * PrepareTemplateTracks repairs paths and titles in place and has to run before
 * ListTemplateTracks, which drops tracks whose file gives no length. ReplaceTemplateTracks then
 * rebuilds a row from the list. The remaining functions work out start times, mouse zones and the
 * selection from their arguments alone.
 */
#include "src/postcard/MusicStep.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SwallowedException.h"
#include "src/postcard/TemplateCatalogue.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"

#include <QFileInfo>
#include <algorithm>

namespace postcard
{

int64_t AudioFileLength(const QString &FileName)
{
    if (!QFileInfo(FileName).isFile())
        return 0;
    try {
        TFFDecoder decoder;
        if (!decoder.LoadFile(FileName))
            return 0;
        // The decoder counts in µs and the division drops the rest, so 1999 gives 1 ms and
        // anything under 1000 gives 0, the same as a file that fails to open.
        const int64_t us = decoder.GetFileStreamInfo().Duration;
        decoder.CloseFile();
        return us > 0 ? us / 1000 : 0;
    } catch (const Exception &) {
        LogSwallowedException("AudioFileLength", FileName);
    }
    return 0;
}

void PrepareTemplateTracks(TTrackList &Tracks, const QString &TemplateFile, const QString &CatalogueFile,
                           const QString &Language)
{
    const QFileInfo info(TemplateFile);
    const QString audioFolder = info.absolutePath() + QStringLiteral("/Audio/");
    const QString templateName = info.completeBaseName();
    for (int32_t i = 0; i < Tracks.Count(); ++i) {
        TMusicTrack *track = Tracks.GetTrack(i);
        // Skipped tracks still use up their index, because i is also the key of the title lookup
        // below.
        if (!track || track->NumberToReplace != 0)
            continue;
        if (!QFileInfo(track->FileName).isFile()) {
            // A stored path may use Windows separators, which Qt does not split on elsewhere.
            // After the replacement "C:\Music\a.mp3" gives "a.mp3" on any platform.
            const QString bare = QFileInfo(QString(track->FileName).replace(u'\\', u'/')).fileName();
            const QString moved = FindTemplateFile(audioFolder, bare, QString());
            if (!bare.isEmpty() && QFileInfo(moved).isFile())
                track->FileName = moved;
        }
        const QString title = GetTemplateMusicTitle(CatalogueFile, Language, templateName, i);
        if (!title.isEmpty())
            track->Title = title;
    }
}

int32_t ListTemplateTracks(const TTrackList &Tracks, TTrackList &List, const TAudioLength &Length)
{
    // List is emptied before Tracks is read, so the two must be different objects.
    List.Clear();
    for (int32_t i = 0; i < Tracks.Count(); ++i) {
        const TMusicTrack *from = Tracks.GetTrack(i);
        if (!from)
            continue;
        // Without a callback the length counts as 0, and List ends up empty.
        const int64_t length = Length ? Length(from->FileName) : 0;
        if (length <= 0)
            continue;
        auto *track = new TMusicTrack(&List);
        track->FileName = from->FileName;
        track->Title = from->Title;
        track->CutBegin = from->CutBegin;
        track->CutEnd = from->CutEnd;
        track->SetTimeStart(from->TimeStart());
        track->Duration = length;
        List.AddTrack(track, true);
    }
    return List.Count();
}

void ReplaceTemplateTracks(const TTrackList &List, TTrackList &Row)
{
    Row.Clear();
    Row.SetVolume(List.Volume());
    Row.SetFadersEnabled(List.FadersEnabled());
    Row.SetFadersStart(List.FadersStart());
    Row.SetFadersEnd(List.FadersEnd());
    for (int32_t i = 0; i < List.Count(); ++i) {
        const TMusicTrack *from = List.GetTrack(i);
        if (!from)
            continue;
        auto *track = new TMusicTrack(&Row);
        track->Assign(from);
        // Set again after Assign, so that the copy belongs to Row whatever Assign took over from
        // the source.
        track->SetParent(&Row);
        TVolumeMapControl *envelope = track->VolumeMapControl();
        envelope->Clear();
        // The envelope starts afresh as a flat line at 100 from cut begin to cut end, replacing
        // any points that came with the copy.
        envelope->AddPoint(TVolumePoint{track->CutBegin, 100}, false);
        envelope->AddPoint(TVolumePoint{track->CutEnd, 100}, false);
        track->FaderIn = List.FadersEnabled() ? List.FadersStart() : 0;
        track->FaderOut = List.FadersEnabled() ? List.FadersEnd() : 0;
        // VolumeTrack holds the source track's own volume at this point, so scaling starts from
        // that value.
        track->VolumeTrack = TemplateTrackVolume(track->VolumeTrack, List.Volume());
        Row.AddTrack(track, true);
    }
}

void RelayMusicTracks(TTrackList &List, int32_t From)
{
    if (From <= 0 && List.Count() > 0)
        List.GetTrack(0)->SetTimeStart(0);
    // Goes upwards because each start builds on the one before it: cuts of 3000, 5000 and 2000 ms
    // start at 0, 3000 and 8000. Rows before From keep their starts, and the lower bound of 1
    // keeps i - 1 valid.
    for (int32_t i = std::max(1, From); i < List.Count(); ++i) {
        const TMusicTrack *before = List.GetTrack(i - 1);
        List.GetTrack(i)->SetTimeStart(before->TimeStart() + before->GetCutDuration());
    }
}

TMusicRowZone MusicRowZone(int32_t X, int32_t ClientWidth)
{
    // Tested first, so the trim area wins where a narrow list makes the zones overlap. At width
    // 300 it begins at X 217; at width 100, X 20 is already Cut.
    if (X > ClientWidth - 84)
        return TMusicRowZone::Cut;
    if (X < 35)
        return TMusicRowZone::Play;
    return TMusicRowZone::Select;
}

bool MusicRowHandZone(int32_t X, int32_t ClientWidth)
{
    return X <= 34 || X > ClientWidth - 90;
}

// With the last of three rows removed, Index 2 and Count 2 give 1.
int32_t MusicListSelection(int32_t Index, int32_t Count)
{
    if (Count <= 0)
        return -1;
    if (Index >= 0 && Index < Count)
        return Index;
    return Index < 0 ? 0 : Count - 1;
}

} // namespace postcard
