/*
 * Measures music files with a player and appends the usable ones to a track list, and edits that
 * list's volume and fades. The library parameters carry the folders, language and player for
 * choosing files. Adding borrows the caller's player, replacing its open file and leaving it
 * closed.
 */
#include "src/audiotools/MusicListActions.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/Controls.h"
#include "src/audio/BassPlayer.h"
#include "src/audiotools/FadersForm.h"
#include "src/foundation/Languages.h"
#include "src/timeline/MusicTrack.h"

#include <memory>

TFormMusicLibraryParams WizardMusicLibraryParams(const QString &ProgramFolder, const QString &UserFolder,
                                                 TBassPlayer *Player)
{
    TFormMusicLibraryParams Params;
    Params.AppID = QStringLiteral("PLAVIC");
    Params.SrcPath = ProgramFolder + QStringLiteral("Audio/MusicLibrary/");
    Params.DstAppDataPath = UserFolder + QStringLiteral("Audio/MusicLibrary/");
    const QString Language = GetLanguageName().toLower();
    // An empty language name falls back to "english".
    Params.Language = Language.isEmpty() ? QStringLiteral("english") : Language;
    Params.IsBlackSkin = false;
    Params.BassPlayer = Player;
    return Params;
}

int32_t AddMusicTracks(TBassPlayer &Player, TTrackList &List, const QStringList &Files,
                       const QStringList &Titles, bool EndToEnd, QString &Failed)
{
    int32_t Added = 0;
    for (qsizetype K = 0; K < Files.size(); ++K) {
        const QString &File = Files[K];
        int64_t Length = 0;
        try {
            Player.FileName = File;
            if (Player.Open() != 0)
                Length = Player.Length();
        } catch (const Exception &) {
            // Length stays 0 after an exception, so the file is reported below and the loop goes
            // on.
            LogSwallowedException("AddMusicTracks", File);
        }
        Player.Close();
        if (Length <= 0) {
            // Appended without clearing, so the caller's earlier text stays; each name follows a
            // line break.
            Failed += u'\n' + File;
            continue;
        }
        auto *Track = new TMusicTrack(&List);
        Track->FileName = File;
        if (K < Titles.size())
            Track->Title = Titles[K];
        Track->Duration = Length;
        Track->CutBegin = 0;
        Track->CutEnd = Length;
        // Asked before AddTrack: if the list's length is 3000, this track starts at 3000.
        if (EndToEnd)
            Track->SetTimeStart(List.GetAllTimeLength(true));
        List.AddTrack(Track, true);
        ++Added;
    }
    return Added;
}

bool EditMusicListFaders(TComponent *Owner, TTrackList &List, TTrackList *AlsoInto)
{
    const auto Dialog = std::make_unique<TFormFaders>(Owner);
    Dialog->SetOnlyMusicParams(true);
    // An empty second list for the dialog's calls; its contents are dropped on return.
    TTrackList Voices;
    Dialog->FillFrom(List, Voices);
    if (Dialog->ShowModal() != mrOk)
        return false;
    Dialog->ApplyTo(List, Voices);
    // Copied from List after ApplyTo, so both lists get the accepted values; Cancel changes
    // neither here.
    if (AlsoInto) {
        AlsoInto->SetVolume(List.Volume());
        AlsoInto->SetFadersEnabled(List.FadersEnabled());
        AlsoInto->SetFadersStart(List.FadersStart());
        AlsoInto->SetFadersEnd(List.FadersEnd());
    }
    return true;
}
