#pragma once
// The older files tab: a start page with large add buttons and two text links, and the footage,
// sound and voice-over pages behind the same page bar as the newer panel. It keeps no file list
// of its own; added files go straight to the main window's commands.
#include "platform/rtl/Types.h"
#include "src/mediapanels/FilesPanelHost.h"
#include "src/mediapanels/FilesPanelParts.h"

#include <QStringList>
#include <array>
#include <cstdint>

class TCustomImageList;
class TImage;
class TImageButton;
class TLabel;
class TPanel;
class TSpeedButton;

class TFramePanelFilesOld : public filespanelparts::TFilesPanelFrame
{
public:
    enum TPage { pgStart = 0, pgFootages = 1, pgSounds = 2, pgVoice = 3 };
    enum TLink { lkWeb = 0, lkScreenCam = 1, lkTextToSpeech = 2 };
    // Windows colour values ($00BBGGRR).
    static constexpr TColor kLinkColour = 0x271914;
    static constexpr TColor kLinkHoverColour = 0x800000;

    TFramePanelFilesOld(TComponent *AOwner, const TFilesPanelHosts &Hosts);
    ~TFramePanelFilesOld() override;
    TFramePanelFilesOld(const TFramePanelFilesOld &) = delete;
    TFramePanelFilesOld &operator=(const TFramePanelFilesOld &) = delete;

    // Lays out the page bar and shows the page PanelAddFilesTop's Tag holds.
    void PanelFilesRefr();
    void InitLangResource();

    int32_t Page() const;
    void SetPage(int32_t Page);

    void ButtonAddFilesClick(TObject *Sender);
    void ButtonAddFootagesClick(TObject *Sender);
    void ButtonAddSoundClick(TObject *Sender);
    void ButtonMicRecordClick(TObject *Sender);
    void ButtonAddFilesMouseEnter(TObject *Sender);
    void ButtonAddFilesMouseLeave(TObject *Sender);
    void ButtonAddSoundPaint(TObject *Sender);
    void ButtonAddVideosClick(TObject *Sender);
    void ButtonAddMusicClick(TObject *Sender);
    void ButtonScreenCamClick(TObject *Sender);
    void LabelWebMouseEnter(TObject *Sender);
    void LabelScreenCamMouseEnter(TObject *Sender);
    void PanelAddFilesMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void PanelAddFilesMouseMove(TShiftState Shift, int32_t X, int32_t Y);
    void PanelAddFilesMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void PanelAddFilesMouseLeave(TObject *Sender);

    // A link's area in PanelAddFiles: from its icon's left to its label's right end. An empty
    // rectangle for a link that does not count (hidden).
    TRect LinkArea(TLink Link) const;
    bool InLink(TLink Link, int32_t X, int32_t Y) const;
    bool LinkHovered(TLink Link) const;

    void PanelFilesResize();
    void PanelAddFilesTopResize();
    void PanelAddFilesResize();

    TSpeedButton *ButtonAddFiles = nullptr;
    TImage *ImageHoverAdFiles = nullptr;
    TPanel *PanelAddFiles = nullptr;
    TLabel *LabelAddFile1 = nullptr;
    TLabel *LabelAddFile2 = nullptr;
    TImageButton *ButtonAddVideos = nullptr;
    TImageButton *ButtonAddMusic = nullptr;
    TImageButton *ButtonMusicCollection = nullptr;
    TImageButton *ButtonAddVideoCard = nullptr;
    TImage *ImageViewWeb = nullptr;
    TImage *ImageViewScreenCam = nullptr;
    TImage *ImageViewTextToSpeech = nullptr;
    TLabel *LabelWeb = nullptr;
    TLabel *LabelScreenCam = nullptr;
    TLabel *LabelTextToSpeech = nullptr;
    TImage *ImageAddFiles = nullptr;
    // The link icons: normal and under the mouse for each link in turn.
    TCustomImageList *ImageList18x18 = nullptr;

private:
    void BuildControls();
    void FootageReport();
    TImage *LinkIcon(TLink Link) const;
    TLabel *LinkLabel(TLink Link) const;
    void ShowLinkNormal(TLink Link);
    void ShowLinkHovered(TLink Link);

    std::array<bool, 3> FLinkHovered{};
    bool FRefreshing = false;
};
