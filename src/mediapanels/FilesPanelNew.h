#pragma once
// The files tab's working area: a page bar over five pages (start page, the project media bin, the
// footage library, the sound effects library, voice-over recording) and a row of tools under the
// first two. It only appends to the project's file list; the bin removes.
#include "src/mediapanels/FilesPanelHost.h"
#include "src/mediapanels/FilesPanelParts.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TCustomImageList;
class TFrameProjectFiles;
class TImageButton;
class TLabel;
class TListBox;
class TPanel;
class TShape;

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

class TFramePanelFilesNew : public filespanelparts::TFilesPanelFrame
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

    int32_t ImageEnFilesMouseIndex() const;

    void PanelFilesResize();
    void PanelAddFilesTopResize();
    void PanelAddFilesResize();
    void PanelAddFilesButtonsResize();

    TFrameProjectFiles *FrameProjectFiles() const { return FFrameProjectFiles; }

    TPanel *PanelMenu = nullptr;
    TListBox *FilesMainMenu = nullptr;
    TSpeedButton *ButtonFiles = nullptr;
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

private:
    void BuildControls();
    void PageBarSwitch(int32_t Page);
    void ShowPageBarSelection();
    std::vector<TImageButton *> ToolButtons() const;
    void SetToolPictures(TCustomImageList *List, bool Halves);

    TFrameProjectFiles *FFrameProjectFiles = nullptr;
    int32_t FOldMenuIndex = 0;
    int32_t fButtonAddFilesWidth = 0;
    int32_t fPanelAddFilesButtonsHeight = 0;
    int32_t LabelAddFilesHintFontSize = 0;
    bool FLayingOut = false;
};
