/*
 * Gathers the sound of the music rows, voice row, video layers and storyboard clips into playlists
 * and has them mixed into one audio file. The constructor creates the playlists, FillPlayLists
 * loads them from the timeline, and StartConvert passes the whole set to the mixer, which reports
 * its end through ConverterFinished. Sources are placed by the silence before each item, so much
 * of the work is turning timeline positions into gaps. The object deletes its output file when it
 * is destroyed or started again, so the result has to be used or copied before then.
 */
#include "src/audio/AudioConverter.h"

#include "src/audio/ActionsMusic.h"
#include "src/audio/BassPlaylist.h"
#include "src/audio/BassPlaylistsConverter.h"
#include "src/media/VideoLayerConverter.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace
{

// Maps a volume scale where 128 is full to percent: 128 gives 100, 64 gives 50, and 100 gives 78
// (from 78.125).
int32_t PercentOf128(int32_t Volume)
{
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(Volume) / 128.0 * 100.0));
}

// The time a cut takes to play at the given speed: 9000 ms at speed 1.5 last 6000 ms. Speed must
// not be zero.
int64_t RoundedCut(int64_t CutBegin, int64_t CutEnd, float Speed)
{
    return static_cast<int64_t>(std::nearbyint(static_cast<double>(CutEnd - CutBegin) / Speed));
}

// Clears the length as well as the items, so a row skipped afterwards, for instance because it is
// muted, leaves no old duration behind.
void ResetPlaylist(TBassPlaylist *P)
{
    P->Clear();
    P->FMaxDurationPlayList = 0;
}

} // namespace

// The numbers of music and layer playlists are fixed here. FillPlayLists does not add any, so a
// music track moved to a higher level later finds no playlist and stays out of the mix.
TAudioConverter::TAudioConverter(TComponent *Form, TActionsMusic *M, TDecoderVideoLayers *DecoderVideoLayers)
    : AllPlayLists(std::make_unique<TAllBassPlaylists>()), fDecoderVideoLayers(DecoderVideoLayers)
{
    int32_t MusicRows = 1;
    if (M && M->FTimeLine && M->FTimeLine->TrackList())
        MusicRows = M->FTimeLine->TrackList()->GetMaxLevel() + 1;
    for (int32_t i = 0; i < MusicRows; ++i)
        PlayerForMusic.push_back(NewPlaylist(Form));
    PlayerForRecords = NewPlaylist(Form);
    PlayerForSlides1 = NewPlaylist(Form);
    PlayerForSlides2 = NewPlaylist(Form);
    PlayerForTransitions = NewPlaylist(Form);
    if (fDecoderVideoLayers)
        for (int32_t i = 0; i < fDecoderVideoLayers->LevelCount(); ++i)
            PlayersForLayers.push_back(NewPlaylist(Form));
    FBassPlaylistsConverter = std::make_unique<TBassPlaylistsConverter>(Form);
}

TAudioConverter::~TAudioConverter()
{
    // The mixer goes first because StartConvert gave it a bare pointer to AllPlayLists. The file
    // is removed last, when the mixer no longer exists.
    FBassPlaylistsConverter.reset();
    AllPlayLists.reset();
    if (!OutputAudioFile.isEmpty() && QFileInfo::exists(OutputAudioFile))
        QFile::remove(OutputAudioFile);
    PlayersForLayers.clear();
}

// Every playlist is registered in AllPlayLists, the set that StartConvert hands to the mixer; one
// created elsewhere would not be heard. The members keep plain pointers and do not delete them.
TBassPlaylist *TAudioConverter::NewPlaylist(TComponent *Form)
{
    auto *P = new TBassPlaylist(Form);
    AllPlayLists->Add(P);
    return P;
}

QString TAudioConverter::ErrorMessage() const
{
    return FBassPlaylistsConverter->ErrorMessage();
}

// Can be called repeatedly, as each playlist is reset before it is filled. The items point to the
// volume maps of the tracks, layers and slides, which must therefore outlive the conversion.
void TAudioConverter::FillPlayLists(TActionsMusic *M)
{
    TTimeLineModel *TL = M ? M->FTimeLine : nullptr;

    // Music rows.
    for (size_t i = 0; i < PlayerForMusic.size(); ++i) {
        TBassPlaylist *P = PlayerForMusic[i];
        ResetPlaylist(P);
        // Leaving after the reset keeps the playlist in the set, but empty and with length 0.
        if (!M || M->FMusicMute || !TL || !TL->TrackList())
            continue;
        TTrackList *List = TL->TrackList();
        for (int32_t k = 0; k < List->Count(); ++k) {
            TMusicTrack *T = List->GetTrack(k);
            if (!T || T->Level() != static_cast<int32_t>(i) || T->Mute)
                continue;
            auto *E = new TBassTrack();
            E->FileName = T->FileName;
            E->CutBegin = T->CutBegin;
            E->CutEnd = T->CutEnd;
            E->VolumeMapControlTrack = T->VolumeMapControl();
            E->FaderIn = T->FadersEnabled ? T->FaderIn : 0;
            E->FaderOut = T->FadersEnabled ? T->FaderOut : 0;
            E->VolumeTrack = T->VolumeTrack;
            E->GainVolume = T->GainVolume;
            E->Speed = T->Speed();
            E->BeforeSilent = T->GetSilenceDuration(true);
            P->Add(E);
        }
        P->FMaxDurationPlayList = M->FVolumeMapMusics->MaxDuration();
    }

    // Voice.
    ResetPlaylist(PlayerForRecords);
    if (M && !M->FRecordsMute && TL && TL->RecordsTrackList()) {
        TTrackList *List = TL->RecordsTrackList();
        for (int32_t k = 0; k < List->Count(); ++k) {
            TMusicTrack *T = List->GetTrack(k);
            if (!T || T->Mute)
                continue;
            auto *E = new TBassTrack();
            E->FileName = T->FileName;
            E->CutBegin = T->CutBegin;
            E->CutEnd = T->CutEnd;
            E->VolumeMapControlTrack = T->VolumeMapControl();
            // Voice tracks take their fade lengths from the row, unlike music tracks, which carry
            // their own; the track only decides whether they apply.
            E->FaderIn = T->FadersEnabled ? List->FadersStart() : 0;
            E->FaderOut = T->FadersEnabled ? List->FadersEnd() : 0;
            E->VolumeTrack = T->VolumeTrack;
            E->GainVolume = T->GainVolume;
            E->Speed = T->Speed();
            E->BeforeSilent = T->GetSilenceDuration(true);
            PlayerForRecords->Add(E);
        }
        PlayerForRecords->FMaxDurationPlayList = M->FVolumeMapRecords->MaxDuration();
    }

    // Video-layer rows.
    for (size_t i = 0; i < PlayersForLayers.size(); ++i) {
        TBassPlaylist *P = PlayersForLayers[i];
        ResetPlaylist(P);
        // End of the previous audible layer in this row, its delay included; the next item's
        // silence is counted from here.
        int64_t e = 0;
        if (!fDecoderVideoLayers || i >= fDecoderVideoLayers->LevelsLayers().size())
            continue;
        for (const TLayerRec &R : fDecoderVideoLayers->LevelsLayers()[i]) {
            auto *VT = dynamic_cast<TVideoLayerTrack *>(R.LayerTrack);
            // A skipped layer does not move e, so its time becomes part of the silence before the
            // next audible one.
            if (!VT || VT->Mute || VT->AudioUnplugged)
                continue;
            auto *E = new TBassTrack();
            E->FileName = VT->VideoFileName;
            E->GainVolume = VT->GainVolume;
            // The layer's cuts are in units a thousand times finer than the item's.
            E->CutBegin = VT->VideoCutBgn / 1000;
            E->CutEnd = VT->VideoCutEnd / 1000;
            E->VolumeMapControlTrack = VT->VolumeMapControl();
            E->Speed = VT->Speed();
            E->VolumeTrack = PercentOf128(VT->AudioVolume);
            E->BeforeSilent = R.CutBegin - e;
            const int64_t d = VT->AudioDelayRelativeToVideo;
            // Sound that must come earlier is read from further into the file: with a delay of
            // -200, a cut of 1000 to 5000 becomes 1200 to 5200, its length unchanged. Sound that
            // must come later gets more silence in front.
            if (d < 0) {
                E->CutBegin -= d;
                E->CutEnd -= d;
            } else if (d > 0) {
                E->BeforeSilent += d;
            }
            // Example with a delay of 300 on layers at 1000-4000 and 6000-9000: the first gets
            // 1300 of silence and e becomes 4300; the second gets 6000 - 4300 + 300 = 2000 and so
            // starts at 6300.
            e = std::max<int64_t>(0, R.CutEnd);
            if (d > 0)
                e += d;
            P->Add(E);
        }
        if (P->Count() > 0 && M)
            P->FMaxDurationPlayList = M->FVolumeMapRecords->MaxDuration();
    }

    // Storyboard clips, alternating between two playlists so that neighbours overlap.
    ResetPlaylist(PlayerForSlides1);
    ResetPlaylist(PlayerForSlides2);
    int32_t c = 0;
    // For each of the two playlists, the silence from the end of its last clip to the start of the
    // next slide. It is negative while that clip still runs under the transition.
    int64_t g1 = 0, g2 = 0;
    TFrameList *Slides = TL ? TL->FrameList() : nullptr;
    for (int32_t k = 0; Slides && k < Slides->Count(); ++k) {
        TFrame *Slide = Slides->GetFrame(k);
        if (!Slide)
            continue;
        TSlideSound Item;
        // Without a reader, or when it declines the slide, the slide adds neither sound nor time
        // to the gaps.
        if (!OnReadSlideSound || !OnReadSlideSound(*Slide, Item))
            continue;
        const int64_t T = Slide->EffectDuration();
        const bool VideoFile = Item.TypeItem == 1;
        if (VideoFile && !Item.Mute && !Item.AudioUnplugged && Item.AudioStreamCount > 0) {
            auto *E = new TBassTrack();
            E->FileName = Item.VideoFile;
            E->GainVolume = Item.GainVolume;
            const int64_t d = Item.AudioDelayRelativeToVideo;
            E->CutBegin = Item.CutBegin;
            E->CutEnd = Item.CutEnd;
            if (d < 0) {
                E->CutBegin -= d;
                E->CutEnd -= d;
            } else {
                E->BeforeSilent = d;
            }
            E->Speed = Item.SpeedVideo;
            E->VolumeMapControlTrack = Slide->VolumeMapControl();
            E->VolumeTrack = PercentOf128(Item.Volume);
            TFrame *Previous = k > 0 ? Slides->GetFrame(k - 1) : nullptr;
            // The fades match the transitions: in over the previous slide's, out over this one's.
            // The first slide has no fade-in.
            E->FaderIn = Previous ? Previous->EffectDuration() : 0;
            E->FaderOut = static_cast<int32_t>(T);
            // The step from this slide's start to the next one's: its playing time less the
            // transition they share.
            const int64_t L = RoundedCut(E->CutBegin, E->CutEnd, E->Speed) - T;
            // Example: clips of 10000 and 6000 with transitions of 2000 and 1000. The first leaves
            // g1 = -2000 and g2 = 8000, so the second starts at 8000, 2000 before the first ends.
            // That makes g1 = -2000 + 5000 = 3000, and a third clip starts at 13000, 1000 before
            // the second ends.
            if (c % 2 == 0) {
                E->BeforeSilent += g1;
                g1 = -T;
                g2 += L;
                PlayerForSlides1->Add(E);
            } else {
                E->BeforeSilent += g2;
                g2 = -T;
                g1 += L;
                PlayerForSlides2->Add(E);
            }
            // Counts only clips with sound, so silent slides between them do not disturb the
            // alternation.
            ++c;
        } else {
            // A slide without usable sound moves both gaps on by its step. Video takes its length
            // from the cut and speed, anything else from its stated duration.
            const int64_t L =
                (VideoFile ? RoundedCut(Item.CutBegin, Item.CutEnd, Item.SpeedVideo) : Item.Duration) - T;
            g1 += L;
            g2 += L;
        }
    }
    if (M) {
        PlayerForSlides1->FMaxDurationPlayList = M->FVolumeMapRecords->MaxDuration();
        PlayerForSlides2->FMaxDurationPlayList = M->FVolumeMapRecords->MaxDuration();
    }

    // Only the entries' own envelopes shape the volume.
    for (TBassPlaylist *P : PlayerForMusic)
        P->VolumeMapControl()->Clear();
    PlayerForRecords->VolumeMapControl()->Clear();
}

void TAudioConverter::StartConvert(const QString &AudioFileName, const TOldOutputOptions &Options,
                                   int64_t ProjectLengthMs, bool Forced)
{
    // The file of an earlier run is removed even if the new run writes to another name.
    if (!OutputAudioFile.isEmpty() && QFileInfo::exists(OutputAudioFile))
        QFile::remove(OutputAudioFile);
    OutputAudioFile = AudioFileName;
    FBassPlaylistsConverter->FFinishConverter = [this](TObject *Sender) { ConverterFinished(Sender); };
    // Set before the mixer starts, so that a finish reported from inside the call is not
    // overwritten afterwards.
    FWorking = true;
    FBassPlaylistsConverter->StartConvert(AudioFileName, AllPlayLists.get(), Options, ProjectLengthMs,
                                          Forced);
}

void TAudioConverter::ConverterFinished(TObject *)
{
    FWorking = false;
    FPaused = false;
    // The mixer's own file name replaces the requested one, so later clean-up removes the file the
    // mixer names.
    OutputAudioFile = FBassPlaylistsConverter->FOutputFile;
    // Called last, with the flags already cleared, so the handler sees an idle converter and may
    // start another run.
    if (FOnFinishConvert)
        FOnFinishConvert(this);
}

void TAudioConverter::Pause()
{
    if (FWorking && !FPaused && !FBassPlaylistsConverter->Paused()) {
        FBassPlaylistsConverter->Pause();
        FPaused = true;
    }
}

void TAudioConverter::Resume()
{
    // Between two stages the encoder idles; the mixer's own flag holds the next stage then.
    if (FWorking && FPaused) {
        FBassPlaylistsConverter->Resume();
        FPaused = false;
    }
}

// Does not call FOnFinishConvert itself and leaves OutputAudioFile set, so the destructor or the
// next start removes a partial file.
void TAudioConverter::Stop()
{
    // Also between two stages, when the encoder idles for a tick of the stage timer.
    if (FWorking) {
        FBassPlaylistsConverter->Stop();
        FWorking = false;
        FPaused = false;
    }
}
