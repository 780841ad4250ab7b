/*
 * Connects the main window to the music library. A click stops the queue's audio recording, then
 * opens the library with a host object that hands out the parameters and takes back the chosen
 * tracks. Those parameters pass through a helper that other callers can share, which fills in the
 * player and the music server. The files queue supplies the player and receives the tracks.
 */
#include "src/mainwindow/media/MusicLibraryAdapter.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win/Registry.h"
#include "src/audiotools/MusicLibraryHost.h"
#include "src/foundation/AppDataManager.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/AddAudioTracks.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/AddMediaHost.h"

namespace
{

// The settings value naming the music server; empty (no downloads) unless the user set one.
QString MusicServerSetting()
{
    TRegistry Reg;
    // The key is opened without being created, and a missing key or value gives an empty string.
    if (!OpenSettingsKey(&Reg) || !Reg.OpenKey(SettingsValuesKeyPath(), false) ||
        !Reg.ValueExists(QStringLiteral("MusicServer")))
        return QString();
    // A value that is there but fails to read counts as unset, so the library can still open.
    try {
        return Reg.ReadString(QStringLiteral("MusicServer"));
    } catch (const Exception &) {
        return QString();
    }
}

class TMainFormMusicLibraryHost final : public TMusicLibraryHost
{
public:
    explicit TMainFormMusicLibraryHost(TMainForm &F) : Form(F) {}

    TFormMusicLibraryParams MusicLibraryParams() override
    {
        TFormMusicLibraryParams P;
        P.AppID = ProgramName;
        P.SrcPath = ProgramFolder + QStringLiteral("Audio/MusicLibrary/");
        const QString Data = AppDataManager ? AppDataManager->AppDirectory : AppDataFolder;
        P.DstAppDataPath = Data + QStringLiteral("Audio/MusicLibrary/");
        P.Language = GetLanguageName().toLower();
        return WithMainFormMusicLibrary(Form, P);
    }

    // The titles are not used here, and without a queue the chosen files are dropped.
    void AddChosenMusic(const QStringList &Files, const QStringList &) override
    {
        if (TAddFilesQueue *Queue = Form.AddFilesQueue())
            AddMusicFiles(*Queue, Files, true);
    }

private:
    TMainForm &Form;
};

} // namespace

// Without a queue, BassPlayer keeps what the caller put in Params; the server is overwritten
// either way.
TFormMusicLibraryParams WithMainFormMusicLibrary(TMainForm &F, TFormMusicLibraryParams Params)
{
    if (TAddFilesQueue *Queue = F.AddFilesQueue())
        Params.BassPlayer = Queue->Host().BassPlayer();
    Params.MusicServer = MusicServerSetting();
    return Params;
}

void MusicCollectionClick(TMainForm &F)
{
    if (TAddFilesQueue *Queue = F.AddFilesQueue())
        Queue->Host().FrameAudioRecordStop();
    // The host lives on this stack frame, so it must not be used after this function returns.
    TMainFormMusicLibraryHost Host(F);
    OpenMusicLibrary(&F, Host);
}
