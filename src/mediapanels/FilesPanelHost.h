#pragma once
// What the files panel of either variant needs of the main window, and the hosts it is made with.
#include <QString>
#include <QStringList>
#include <cstdint>

class TCustomImageList;
class TFrameAudioRecordHost;
class TMediaPanelHost;
class TObject;
class TProjectFilesHost;
struct TFormMusicLibraryParams;

namespace mediapages
{
class TMediaPageHost;
}

// What the files panel needs of the main window beyond what its child frames ask. Main thread.
class TFilesPanelHost
{
public:
    virtual ~TFilesPanelHost() = default;

    // The main window's nesting update lock, taken and released once per page switch.
    virtual void LockPainting() = 0;
    virtual void UnlockPainting() = 0;
    // PanelPlayer is on show.
    virtual bool PlayerPanelVisible() const = 0;
    // PanelTitleSlidePreview is on show.
    virtual bool StillPreviewVisible() const = 0;
    // The side page control re-lays out and repaints.
    virtual void PageControlResize() = 0;
    // Transition preview and project playback stop (their play buttons' click when down).
    virtual void StopPreviewPlayback() = 0;
    virtual void AlignBinThumbnails() = 0;
    virtual void AlignWidthPanelsCtg() = 0;
    // ButtonPlayFootage comes on show over a repainted title preview.
    virtual void ShowPlayFootageButton() = 0;
    // The shared preview controls' events go to the bin (Page 1) or the sound page (Page 3).
    virtual void BindPreviewControls(int32_t Page) = 0;
    // The project players hold their pending seek at the timeline's time while the page changes.
    virtual void BeginPageSeek() = 0;
    virtual void EndPageSeek() = 0;
    // The page-bar icons; null for none.
    virtual TCustomImageList *PageButtonImages() = 0;

    // The program folder and the per-user application folder, each ending in "/".
    virtual QString ProgramFolder() const = 0;
    virtual QString UserFolder() const = 0;
    // The English name of the UI language; empty when unknown.
    virtual QString LanguageName() const = 0;
    // The music library dialog, modal: its result, the chosen files and their titles.
    virtual int32_t ShowMusicLibrary(const TFormMusicLibraryParams &Params, QStringList &Files,
                                     QStringList &Titles) = 0;
    // The tracks on the music row as one undo step of the tracks only; the project is modified.
    virtual void AddCollectionMusic(const QStringList &Files, const QStringList &Titles) = 0;
    // The main window's screen-recorder link (made on first use) starts the recorder.
    virtual void StartScreenRecorder() = 0;
    virtual void CaptureWeb() = 0;
    // The postcard wizard; false while the main window has none, so the button stays off.
    virtual bool PostcardAvailable() const = 0;
    virtual void NewWizardPostcard(TObject *Sender) = 0;

    // Only the older variant asks these; the newer one has its own open dialog and no voice link.
    // The main window's open dialog for videos and photos, as its timeline hint offers it.
    virtual void AddVideosAndPhotos(TObject *Sender) { (void)Sender; }
    // The main window's open dialog for music tracks, onto the music row.
    virtual void AddMusicFiles() {}
    // Whether Sender is the main window's timeline (its add-voice button).
    virtual bool IsTimeline(const TObject *Sender) const
    {
        (void)Sender;
        return false;
    }
};

struct TFilesPanelHosts {
    TFilesPanelHost &Panel;
    TProjectFilesHost &Files;
    TMediaPanelHost &Media;
    mediapages::TMediaPageHost &Pages;
    TFrameAudioRecordHost &Voice;
};
