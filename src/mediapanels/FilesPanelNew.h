#pragma once
// The files tab's working area: a page bar over five pages (start page, the project media bin, the
// footage library, the sound effects library, voice-over recording) and a row of tools under the
// first two. It only appends to the project's file list; the bin removes.
#include "platform/vcl/Forms.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TCustomImageList;
class TFrameAudioRecord;
class TFrameAudioRecordHost;
class TFrameProjectFiles;
class TImage;
class TImageButton;
class TLabel;
class TListBox;
class TMediaPanelHost;
class TPanel;
class TProjectFilesHost;
class TShape;
class TSpeedButton;
struct TFormMusicLibraryParams;

namespace filespanelparts
{
struct TPageBar;
}

namespace mediapages
{
class TFrameAddFootages;
class TFrameAddSounds;
class TMediaPageHost;
} // namespace mediapages

// The files the open project uses, as the panel gathers them into the file list. Slides carry
// their item kind (1 video, 2 photo, 3 picture slide, 4 title card).
struct TProjectUsedFiles {
    struct TSlideFile {
        int32_t Kind = 0;
        QString File;
    };
    std::vector<TSlideFile> Slides;
    QStringList LayerPictures;
    QStringList MusicTracks;
    QStringList VoiceTracks;
};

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

class TFramePanelFilesNew : public vcl::TFrame
{
public:
    enum TPage { pgStart = 0, pgFiles = 1, pgFootages = 2, pgSounds = 3, pgVoice = 4 };

    TFramePanelFilesNew(TComponent *AOwner, const TFilesPanelHosts &Hosts);
    ~TFramePanelFilesNew() override;
    TFramePanelFilesNew(const TFramePanelFilesNew &) = delete;
    TFramePanelFilesNew &operator=(const TFramePanelFilesNew &) = delete;

    void AddFile(const QString &FileName);
    void AddFiles(const QStringList &Files, bool ASelection);
    void UpdateFiles(const TProjectUsedFiles &Used);
    // Shows the page FilesMainMenu selects.
    void PanelFilesRefr();
    void InitLangResource();
    void FillFrame();

    int32_t Page() const;
    void SetPage(int32_t Page);
    int32_t OldMenuIndex() const { return FOldMenuIndex; }

    void ButtonFilesClick(TObject *Sender);
    void ButtonAddFootagesClick(TObject *Sender);
    void ButtonAddSoundClick(TObject *Sender);
    void ButtonMicRecordClick(TObject *Sender);
    void FilesMainMenuClick(TObject *Sender);
    void ButtonBackClick(TObject *Sender);
    void ButtonAddFilesClick(TObject *Sender);
    void ButtonScreenCamClick(TObject *Sender);
    void ButtonMusicCollectionClick(TObject *Sender);
    void ButtonWebClick(TObject *Sender);
    void ButtonAddVideoCardClick(TObject *Sender);

    bool PanelFilesVisible() const;
    void SetPanelFilesVisible(bool Value);
    int32_t ImageEnFilesMouseIndex() const;
    int32_t ImageEnSoundsMouseIndex() const;

    void PanelFilesResize();
    void PanelAddFilesTopResize();
    void PanelAddFilesResize();
    void PanelAddFilesButtonsResize();

    TFrameProjectFiles *FrameProjectFiles() const { return FFrameProjectFiles; }
    mediapages::TFrameAddFootages *FrameAddFootages() const { return FFrameAddFootages; }
    mediapages::TFrameAddSounds *FrameAddSounds() const { return FFrameAddSounds; }

    TPanel *PanelFiles = nullptr;
    TPanel *PanelMenu = nullptr;
    TListBox *FilesMainMenu = nullptr;
    TPanel *PanelAddFilesTop = nullptr;
    TSpeedButton *ButtonFiles = nullptr;
    TSpeedButton *ButtonAddFootages = nullptr;
    TSpeedButton *ButtonAddSound = nullptr;
    TSpeedButton *ButtonMicRecord = nullptr;
    TImage *ImageShapeAddFiles = nullptr;
    TImage *ImageShapeAddFootage = nullptr;
    TImage *ImageShapeMAddSound = nullptr;
    TImage *ImageSelectAdFiles = nullptr;
    TPanel *PanelAddFiles = nullptr;
    TShape *ShapeAddFiles = nullptr;
    TImageButton *ButtonAddFiles = nullptr;
    TLabel *LabelAddFilesHint = nullptr;
    TPanel *PanelAddFilesButtons = nullptr;
    TImageButton *ButtonMusicCollection = nullptr;
    TImageButton *ButtonScreenCam = nullptr;
    TImageButton *ButtonWeb = nullptr;
    TImageButton *ButtonAddVideoCard = nullptr;
    TImageButton *ButtonTextToSpeech = nullptr;
    TCustomImageList *ImageList125x91 = nullptr;
    TCustomImageList *ImageList70x60 = nullptr;
    TFrameAudioRecord *FrameAudioRecord = nullptr;

private:
    void BuildControls();
    TSpeedButton *PageButton(int32_t Page) const;
    void PageBarSwitch(int32_t Page);
    filespanelparts::TPageBar PageBar() const;
    void ShowPageBarSelection();
    std::vector<TImageButton *> ToolButtons() const;
    void SetToolPictures(TCustomImageList *List, bool Halves);

    TFilesPanelHosts FHosts;
    TFrameProjectFiles *FFrameProjectFiles = nullptr;
    mediapages::TFrameAddFootages *FFrameAddFootages = nullptr;
    mediapages::TFrameAddSounds *FFrameAddSounds = nullptr;
    int32_t FOldMenuIndex = 0;
    int32_t fButtonAddFilesWidth = 0;
    int32_t fPanelAddFilesButtonsHeight = 0;
    int32_t LabelAddFilesHintFontSize = 0;
    // The full captions of the page-bar buttons; a narrow bar hides them.
    QStringList FPageCaptions;
    bool FLayingOut = false;
};
