// Music and voice tracks from files.
#include "src/mainwindow/media/AddAudioTracks.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Windows.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/AddMediaHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"

#include <algorithm>
#include <memory>

namespace
{

// Turns audio files into tracks on the music row or the voice row. Three routes lead in: one queue
// entry at a time, a list of files with a start time, and the chosen files of a command, which has
// its own undo transaction. Each opens the file with the host's one player to read its length,
// turns away files that fail or hold no sound, fills a track through NewTrackFor, picks its start
// and hands it to the row. The player is closed again before the next file. Raw pointers to a
// track are used after the row has taken it, so the row must keep it alive.
enum class TOpen { Opened, Failed, Raised };

// Opens FileName with the window's player; Duration gets its length in ms.
TOpen OpenAudio(TAddMediaHost &Host, const QString &FileName, int64_t &Duration)
{
    TBassPlayer *Player = Host.BassPlayer();
    if (!Player)
        return TOpen::Failed;
    // Duration is written only after a successful open, so callers may use it only when the result
    // is Opened.
    try {
        Player->FileName = FileName;
        if (!Player->Open(0))
            return TOpen::Failed;
        Duration = Player->Length();
        return TOpen::Opened;
    } catch (const std::exception &) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("OpenAudio exception: ") + FileName);
        // Raised is kept apart from Failed because AddMusic and AddMusicFiles name the file in
        // their message only for Raised.
        return TOpen::Raised;
    }
}

// Called after a failed open as well as after a finished track. Exceptions end here, so trouble
// while closing can't undo the work on a track that is already on the row.
void CloseAudio(TAddMediaHost &Host)
{
    if (TBassPlayer *Player = Host.BassPlayer()) {
        try {
            Player->Close();
        } catch (const std::exception &) {
            if (AppLog)
                AppLog->LogE(QStringLiteral("CloseAudio exception"));
        }
    }
}

// A file that opens but holds no sound would make a track of no length, which nobody sees and which
// plays nothing: it is left out, and the user told so. True when it is.
bool LeftOutSilent(TAddMediaHost &Host, const QString &FileName, int64_t Duration)
{
    if (Duration > 0)
        return false;
    // The callers go straight on to the next file or return when this gives true, so the player
    // has to be closed here.
    CloseAudio(Host);
    Host.ShowMessage(ReadLangString(QStringLiteral("MainForm"), QStringLiteral("MSG_AUDIO_NO_SOUND"),
                                    QStringLiteral("The file \"%1\" holds no sound and is left out."))
                         .arg(FileName),
                     MB_ICONWARNING);
    return true;
}

// Length between the cut points, which can be shorter than Duration: a cut from 2000 to 5000 gives
// 3000. Added to TimeStart it gives the track's end on the row.
int64_t CutLength(const TMusicTrack &T)
{
    return T.CutEnd - T.CutBegin;
}

// Callers test both indexes for >= 0, so -1 in each means no drop target. Without this reset the
// next file of the same drop would be aimed at the same track again. FromRigth can stay, as it is
// read only together with a valid Index.
void ResetDropTrackInfo(TAddFilesQueue &Queue)
{
    Queue.DropTrackInfo.Index = -1;
    Queue.DropTrackInfo.NearIndex = -1;
}

// Voice tracks placed by a drop stay on the row's one level, also where they touch a neighbour.
void InsertAt(TTrackList &Row, int32_t Index, std::unique_ptr<TMusicTrack> &N)
{
    // The plain pointer is taken first because N is empty once released. The level is set after
    // the insert so that it overrides whatever level the insert gave.
    TMusicTrack *Track = N.get();
    int32_t Overlay = -1;
    Row.InsertTrack(Index, N.release(), true, Overlay);
    Track->SetLevel(0);
}

// The track index before which a drop at project time T near track NearIndex lands, and the end
// of the track before it (0 at the row's start). P is -1 before the first track.
void NearPlace(const TTrackList &Row, int32_t NearIndex, int64_t T, int32_t &P, int64_t &B)
{
    // Row must hold at least one track, as Last is used without a check; both callers test Count()
    // first.
    const TMusicTrack *Last = Row.GetTrack(Row.Count() - 1);
    const int64_t E = Last->TimeStart() + CutLength(*Last);
    // P is the track that will stand before the new one, and callers insert at P + 1. With
    // NearIndex 2 and the last track ending at 9000, T = 9500 gives P = 2 and T = 4000 gives P =
    // 1.
    P = std::max(T > E ? NearIndex : NearIndex - 1, 0);
    B = 0;
    if (NearIndex == 0) {
        // NearIndex 0 overrides the clamped 0 above, so that P + 1 becomes 0 and the new track
        // goes to the front.
        P = -1;
    } else if (const TMusicTrack *Before = Row.GetTrack(P)) {
        B = Before->TimeStart() + CutLength(*Before);
    }
}

} // namespace

// The caller owns the result and wraps it in a unique_ptr until a row takes it. The start of 0 is
// only a default, which callers replace where they work out a place.
TMusicTrack *NewTrackFor(TTrackList &Row, const QString &FileName, int64_t Duration)
{
    auto *N = new TMusicTrack(&Row);
    N->FileName = FileName;
    N->Duration = Duration;
    N->CutBegin = 0;
    N->CutEnd = Duration;
    // The cut must be set before this, since the points sit at its two ends. Both carry the same
    // value, so the volume map starts out flat.
    N->VolumeMapControl()->AddPoint(TVolumePoint{N->CutBegin, 100}, false);
    N->VolumeMapControl()->AddPoint(TVolumePoint{N->CutEnd, 100}, false);
    N->FaderIn = Row.FadersStart();
    N->FaderOut = Row.FadersEnd();
    N->FadersEnabled = Row.FadersEnabled();
    N->VolumeTrack = Row.Volume();
    N->SetTimeStart(0);
    return N;
}

void FitNewTrackBefore(TTrackList &Row, TMusicTrack &N, int32_t I)
{
    const TMusicTrack *T = Row.GetTrack(I);
    if (!T)
        return;
    const int64_t G = T->GetSilenceDuration(false);
    if (G < N.Duration) {
        N.SetTimeStart(T->TimeStart() - G);
        Row.MoveTracksForTime(N.TimeStart(), N.Duration - G, 0);
    } else {
        N.SetTimeStart(T->TimeStart() - N.Duration);
    }
}

// If there is no last track, N keeps the start its caller has already given it.
void PlaceNewTrackAfterLast(const TTrackList &Row, TMusicTrack &N)
{
    if (const TMusicTrack *T = Row.GetTrack(Row.Count() - 1))
        N.SetTimeStart(T->TimeStart() + CutLength(*T));
}

// Returns false only before a track is made. The order of the placing branches matters: the music
// row ignores drop data, then a hit on a track wins over a nearby one, then comes an audio-only
// drag, and appending is what remains. A voice recording passes through one of these and is then
// moved to the player's position.
bool AddAudioFromQueue(TAddFilesQueue &Queue, const TNewFileRec &Entry, int32_t Index, bool &Update)
{
    TAddMediaHost &Host = Queue.Host();
    TTimeLineModel *TimeLine = Queue.Editor().StoryBoard;
    if (!TimeLine)
        return false;
    const QString &F = Entry.FileName;
    int64_t Duration = 0;
    if (OpenAudio(Host, F, Duration) != TOpen::Opened) {
        CloseAudio(Host);
        Host.ShowMessage(Format(MSG_ERR_OPEN_FILENAME_AUDIO, {F}), MB_ICONERROR);
        return false;
    }
    if (LeftOutSilent(Host, F, Duration))
        return false;
    // Set for voice entries too, but only once the file has proved usable; AddNewFiles reads it
    // when the queue runs empty.
    Queue.fAddMusicFiles = true;

    // A recording goes to the voice row wherever the last drag was; other audio goes there only if
    // that drag was over the voice row.
    const bool Voice = Entry.Tag == nfkVoiceRecord || Host.LastDragOnVoiceRow();
    if (Entry.Tag == nfkVoiceRecord)
        Host.ScrollToVoiceRow();
    TTrackList &Row = Voice ? *TimeLine->RecordsTrackList() : *TimeLine->TrackList();
    // Owned frees the track if something throws before a row takes it. N stays for the steps after
    // the release.
    std::unique_ptr<TMusicTrack> Owned(NewTrackFor(Row, F, Duration));
    TMusicTrack *N = Owned.get();

    if (!Voice) {
        int32_t Overlay = -1;
        Row.AddTrack(Owned.release(), true, Overlay);
    } else if (Queue.DropTrackInfo.Index >= 0) {
        const int32_t I = Queue.DropTrackInfo.Index;
        int32_t At = I;
        if (Queue.DropTrackInfo.FromRigth) {
            At = I + 1;
            if (At < Row.Count())
                FitNewTrackBefore(Row, *N, At);
        } else if (const TMusicTrack *T = Row.GetTrack(I)) {
            // N takes the start of T before the row is moved, because T is pushed along by the
            // move. The push is N's whole length, as N takes T's place and no gap is used.
            N->SetTimeStart(T->TimeStart());
            Row.MoveTracksForTime(T->TimeStart(), N->Duration, 0);
        }
        Queue.FFirstAddFrameIndex = At;
        InsertAt(Row, std::min(At, Row.Count()), Owned);
        ResetDropTrackInfo(Queue);
    } else if (Queue.DropTrackInfo.NearIndex >= 0) {
        const int64_t T = Host.TimeUnderMovingPos();
        int32_t P = -1;
        int64_t B = 0;
        if (Row.Count() > 0) {
            NearPlace(Row, Queue.DropTrackInfo.NearIndex, T, P, B);
            // Times on the row are absolute: the track starts at the drop time, not before B.
            N->SetTimeStart(std::max<int64_t>(0, std::max(T, B)));
        } else {
            N->SetTimeStart(std::max<int64_t>(0, T));
        }
        // Behind the last track the drop time gives way to that track's end, so no gap is left. In
        // the other branch FitNewTrackBefore likewise replaces the start set above.
        if (P + 1 >= Row.Count()) {
            PlaceNewTrackAfterLast(Row, *N);
            Row.AddTrack(Owned.release(), true);
            Queue.DropFrameIndex = Queue.FFirstAddFrameIndex = Row.Count();
        } else {
            Queue.FFirstAddFrameIndex = P + 1;
            FitNewTrackBefore(Row, *N, P + 1);
            InsertAt(Row, P + 1, Owned);
        }
        ResetDropTrackInfo(Queue);
    } else if (Queue.IsDragOnlyAudio && Index >= 0 && Index < Row.Count()) {
        // Later files of an audio-only drop on the voice row come here, since the first one has
        // reset DropTrackInfo. Index is the queue's DropFrameIndex, which the timer raises after
        // each entry.
        FitNewTrackBefore(Row, *N, Index);
        InsertAt(Row, Index, Owned);
    } else {
        // The player's position counts only on an empty row; otherwise the last track's end
        // replaces it.
        N->SetTimeStart(Host.PlayerPosition());
        if (Row.Count() > 0)
            PlaceNewTrackAfterLast(Row, *N);
        Row.AddTrack(Owned.release(), true);
    }

    if (Entry.Tag == nfkVoiceRecord) {
        // Read once before SetPlayerPosition below moves the player, so every step here works with
        // the same time.
        const int64_t Position = Host.PlayerPosition();
        if (Row.Count() == 1) {
            N->SetTimeStart(Position);
        } else {
            const int32_t J = Row.GetTrackIndexToInterval(Position, Position + N->Duration, 0);
            const TMusicTrack *Other = Row.GetTrack(J);
            if (Other && Other != N && int32_t(Other->TimeStart() - Position) > 0)
                Row.MoveTracksForTime(N->TimeStart(), Other->TimeStart() - Position, 0);
            N->SetTimeStart(Position);
        }
        if (const TMusicTrack *Last = Row.GetTrack(Row.Count() - 1))
            Host.SetPlayerPosition(Last->TimeStart());
        // Deselecting has to come first, or it would clear the selection of N again. Update is the
        // caller's variable: false makes AddNewFiles skip its repaint for this entry.
        TimeLine->DeselectAll(-1);
        N->SetSelect(true);
        Update = false;
    }

    Host.UpdateVolumeMapMaxDuration();
    CloseAudio(Host);
    return true;
}

// S is the running start. It moves on only after a track is added, so a skipped file leaves no
// hole. On the voice row the drop data decides the place of the first file, and the ones after it
// are appended.
void AddMusic(TAddFilesQueue &Queue, const QStringList &Files, const QStringList *Titles, bool IsMusic,
              int64_t TimeStart)
{
    TAddMediaHost &Host = Queue.Host();
    TTimeLineModel *TimeLine = Queue.Editor().StoryBoard;
    if (!TimeLine)
        return;
    TTrackList &Row = IsMusic ? *TimeLine->TrackList() : *TimeLine->RecordsTrackList();
    int64_t S = TimeStart;
    bool AnyMusic = false;
    bool Any = false;
    int32_t LastLevel = 0;
    for (int32_t K = 0; K < Files.size(); ++K) {
        const QString &F = Files[K];
        int64_t Duration = 0;
        const TOpen Opened = OpenAudio(Host, F, Duration);
        if (Opened != TOpen::Opened) {
            CloseAudio(Host);
            Host.ShowMessage(Opened == TOpen::Raised ? Format(MSG_ERR_OPEN_FILENAME_AUDIO, {F})
                                                     : MSG_ERR_OPEN_FILE_AUDIO,
                             MB_ICONERROR);
            continue;
        }
        if (LeftOutSilent(Host, F, Duration))
            continue;
        std::unique_ptr<TMusicTrack> Owned(NewTrackFor(Row, F, Duration));
        TMusicTrack *N = Owned.get();
        // Titles are matched by the file's place in Files, so a skipped file doesn't shift the
        // names of later ones. A shorter list leaves the rest without a title from here.
        if (Titles && K < Titles->size())
            N->Title = (*Titles)[K];
        N->SetTimeStart(S == -1 ? Host.PlayerPosition() : S);
        int32_t Overlay = -1;

        // A voice file with start -1 also goes this way, but only as the first one added, because
        // S holds a real time after it.
        if (S < 0 || IsMusic) {
            Row.AddTrack(Owned.release(), true, Overlay);
        } else if (Queue.DropTrackInfo.Index >= 0) {
            // P is the index to insert at: a hit on the right side of track 1 gives 2, on its left
            // side 1.
            int32_t P = Queue.DropTrackInfo.Index + (Queue.DropTrackInfo.FromRigth ? 1 : 0);
            int64_t At = S;
            // A time on a track's very start is on that track: left there, N would lie over it on
            // the row's one level.
            const auto Inside = [&At](const TMusicTrack *T) {
                // The start belongs to the track and the end does not: for a track from 1000 to
                // 3000, 1000 is inside and 3000 is free.
                return T && At >= T->TimeStart() && At < T->TimeEnd();
            };
            if (P < Row.Count()) {
                const TMusicTrack *Before = P > 0 ? Row.GetTrack(P - 1) : nullptr;
                if (Inside(Before)) {
                    // The nearer edge wins, and the exact middle counts as the first half. With
                    // Before from 1000 to 3000, a time of 1800 becomes 1000 and N goes in front of
                    // it; 2500 becomes 3000 and N goes behind it.
                    if (At <= Before->TimeStart() + Before->GetCutDuration() / 2) {
                        At = Before->TimeStart();
                        P -= 1;
                    } else {
                        At = Before->TimeEnd();
                    }
                } else if (const TMusicTrack *On = Row.GetTrack(P);
                           On && At > On->TimeStart() && At < On->TimeEnd()) {
                    // Same choice for the track at P. In its first half P stays, since inserting
                    // at P already puts N in front of it; in the second half P moves past it.
                    if (At <= On->TimeStart() + On->GetCutDuration() / 2) {
                        At = On->TimeStart();
                    } else {
                        At = On->TimeEnd();
                        P += 1;
                    }
                }
            }
            N->SetTimeStart(At);
            if (const TMusicTrack *T = Row.GetTrack(P)) {
                // Only the part that the gap can't hold is pushed. With At 3000, T starting at
                // 4000 and a length of 2500, G is 1000 and the row moves by 1500, so T starts at
                // 5500, where N ends. The clamp covers a T that starts before At.
                const int64_t G = std::max<int64_t>(0, T->TimeStart() - At);
                if (G < N->Duration)
                    Row.MoveTracksForTime(At, N->Duration - G, 0);
            } else if (const TMusicTrack *Last = Row.GetTrack(Row.Count() - 1); Inside(Last)) {
                // No track stands at P, so N goes last and must not start inside the track before
                // it.
                N->SetTimeStart(Last->TimeEnd());
            }
            N->SetLevel(0);
            Queue.FFirstAddFrameIndex = P;
            InsertAt(Row, std::min(P, Row.Count()), Owned);
            ResetDropTrackInfo(Queue);
        } else if (Queue.DropTrackInfo.NearIndex >= 0) {
            const int64_t T = Host.TimeUnderMovingPos();
            int32_t P = -1;
            int64_t B = 0;
            if (Row.Count() > 0)
                NearPlace(Row, Queue.DropTrackInfo.NearIndex, T, P, B);
            // The time under the drag sets the start here, not S, and never earlier than the end
            // of the track before.
            N->SetTimeStart(std::max<int64_t>(0, std::max(T, B)));
            N->SetLevel(0);
            const auto PushPast = [&](int32_t I) {
                if (const TMusicTrack *Next = Row.GetTrack(I)) {
                    // N from 4000 with length 3000 ends at 7000; a next track at 5000 is pushed by
                    // 2000. N is not on the row yet, so it doesn't move itself.
                    const int32_t Overlap = int32_t(N->TimeStart() + CutLength(*N) - Next->TimeStart());
                    if (Overlap > 0)
                        Row.MoveTracksForTime(N->TimeStart(), Overlap, 0);
                }
            };
            PushPast(P + 1);
            if (P + 1 >= Row.Count()) {
                Row.AddTrack(Owned.release(), true);
                Queue.DropFrameIndex = Queue.FFirstAddFrameIndex = Row.Count();
            } else {
                Queue.FFirstAddFrameIndex = P + 1;
                PushPast(P + 1);
                InsertAt(Row, P + 1, Owned);
            }
            ResetDropTrackInfo(Queue);
        } else {
            // Voice files after the first of a drop end up here, as the drop data is reset by
            // then. S matters only while the row is empty.
            if (Row.Count() > 0)
                PlaceNewTrackAfterLast(Row, *N);
            else
                N->SetTimeStart(std::max<int64_t>(0, S));
            N->SetLevel(0);
            Row.AddTrack(Owned.release(), true, Overlay);
        }

        // With -1 the real start is read back from the track: a start of 5000 and a length of 3000
        // make the next S 8000. Otherwise S grows by the length alone, wherever the track was put.
        S = (S == -1 ? N->TimeStart() : S) + N->Duration;
        Host.UpdateVolumeMapMaxDuration();
        CloseAudio(Host);
        Any = true;
        if (IsMusic) {
            AnyMusic = true;
            // Read after AddTrack, which may settle the level. Only the last value is used, for
            // one scroll after the loop.
            LastLevel = N->Level();
            if (Overlay >= 0)
                Host.MusicRowLevelAdded();
        }
    }
    if (AnyMusic)
        Host.ScrollToMusicLevel(LastLevel);
    if (Any)
        Host.InvalidateTimeline();
    // Runs even when no file could be added, so the timeline isn't left disabled.
    Host.SetTimelineEnabled(true);
}

// Unlike AddMusic it opens its own transaction. The three counts are taken before the loop so that
// Commit can be told whether anything was really added.
void AddMusicFiles(TAddFilesQueue &Queue, const QStringList &Chosen, bool IsMusic)
{
    TAddMediaHost &Host = Queue.Host();
    TProjectVideoEditor &Editor = Queue.Editor();
    TTimeLineModel *TimeLine = Editor.StoryBoard;
    if (Chosen.isEmpty() || !TimeLine)
        return;
    Host.SendEvent(QStringLiteral("AddMusic"), {QStringLiteral("File")});
    TEditTransaction Edit(Host.History(), hssrtOnlyTracks);
    const int32_t OldClips = TimeLine->FrameList()->Count();
    const int32_t OldMusic = TimeLine->TrackList()->Count();
    const int32_t OldRecords = TimeLine->RecordsTrackList()->Count();
    Host.HistoryHideHint();

    TTrackList &Row = IsMusic ? *TimeLine->TrackList() : *TimeLine->RecordsTrackList();
    bool Any = false;
    for (const QString &F : Chosen) {
        int64_t Duration = 0;
        const TOpen Opened = OpenAudio(Host, F, Duration);
        if (Opened != TOpen::Opened) {
            CloseAudio(Host);
            Host.ShowMessage(Opened == TOpen::Raised ? Format(MSG_ERR_OPEN_FILENAME_AUDIO, {F})
                                                     : MSG_ERR_OPEN_FILE_AUDIO,
                             MB_ICONERROR);
            // Leaves only the loop: the repaint and Commit below still run for the files added
            // before this one.
            break;
        }
        if (LeftOutSilent(Host, F, Duration))
            continue;
        // Reached only by files that opened and hold sound, so rejected ones get neither into the
        // files panel nor into the remembered folder.
        Host.FilesPanelAddFiles(QStringList{F}, false);
        ProgramOptions.FAudioPath = ExtractFilePath(F);
        std::unique_ptr<TMusicTrack> Owned(NewTrackFor(Row, F, Duration));
        TMusicTrack *N = Owned.get();
        if (IsMusic) {
            // There is no running start here: each chosen music file asks for the player's
            // position, and a reported Overlay tells the host of an added level.
            N->SetTimeStart(Host.PlayerPosition());
            int32_t Overlay = -1;
            Row.AddTrack(Owned.release(), true, Overlay);
            if (Overlay >= 0)
                Host.MusicRowLevelAdded();
        } else {
            // The row's length must be read before AddTrack, or it would already include N.
            N->SetTimeStart(Row.GetAllTimeLength(true));
            Row.AddTrack(Owned.release(), true);
            Host.ScrollToVoiceEnd();
        }
        Editor.FModified = true;
        Host.ScrollToMusicLevel(N->Level());
        Host.UpdateVolumeMapMaxDuration();
        CloseAudio(Host);
        Any = true;
    }

    if (Any)
        Host.InvalidateTimeline();
    Host.SetTimelineEnabled(true);
    Edit.Commit(TimeLine->FrameList()->Count() != OldClips || TimeLine->TrackList()->Count() != OldMusic ||
                TimeLine->RecordsTrackList()->Count() != OldRecords);
}

void AddMediaFile(TAddMediaHost &Host, const QString &FileName)
{
    // No queue entry, track or undo record is made.
    Host.FilesPanelAddFiles(QStringList{FileName}, false);
}
