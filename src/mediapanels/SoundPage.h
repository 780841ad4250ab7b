#pragma once
// The sound-effect page of the media panel: the categories on the left, their sounds on the right,
// each drawn as one waveform picture with its caption. A sound is heard through the main window's
// shared preview player and reaches the project by a drag onto the timeline or a double click.
#include "platform/vcl/Forms.h"
#include "src/mediapanels/MediaPageLayout.h"
#include "src/mediapanels/MediaPanelHost.h"
#include "src/mediapanels/SoundCatalogue.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TActionsNewCtgSounds;
class TActionsNewSounds;
class TCanvas;
class TFormDrag;
class TImageButton;
class TImage;
class TImageEnMView;
class TLabel;
class TListBox;
class TPanel;
class TProgressBar;
class TSpeedButton;
class TTimer;

namespace mediapages
{

class TMediaPageHost;
class TCategoryRows;

class TFrameAddSounds : public vcl::TFrame
{
public:
    static constexpr int32_t kThumbWidth = 110;
    static constexpr int32_t kThumbHeight = 130;
    // The waveform square at the top of a cell, and the play picture over it.
    static constexpr int32_t kWaveSize = 98;

    TFrameAddSounds(TComponent *AOwner, TMediaPanelHost &Host, TMediaPageHost &Page);
    ~TFrameAddSounds() override;

    void LoadCatalogue(const TSoundCatalogue &Catalogue, const QString &ProgramFolder,
                       const TActionsNewSounds *NewMarks);
    // The new marks of categories; the list is redrawn and the column sized again.
    void SetNewCategoryMarks(const TActionsNewCtgSounds *Marks);
    // The category column as wide as its widest caption needs.
    void PanelCtgSoundsCalcWidth();
    TCategoryRows &CategoryRows() const { return *FCategoryRows; }
    // Shows the selected row (row 0 when none is).
    void ListCtgSoundsClick(TObject *Sender);
    const std::vector<TSoundThumb> &Thumbs() const { return FThumbs; }
    QString SoundFile(int32_t Index) const;
    QString SoundTitle(int32_t Index) const;

    // The shared preview panel's handlers while this page is in use.
    void ButtonSoundPlayClick(TObject *Sender);
    void ButtonNextSoundStepClick(TObject *Sender);
    void ButtonBackSoundStepClick(TObject *Sender);
    void ProgressBarSoundChangePosBegin(int64_t PositionMs);
    void ProgressBarSoundChangePosMoving(int64_t PositionMs);
    void ProgressBarSoundChangePosEnd(int64_t PositionMs);
    void TimerSoundProgressTimer(TObject *Sender);
    const TBinSoundControls &SoundControls() const { return FSound; }

    void ImageEnSoundsImageSelect(TObject *Sender, int32_t Idx);
    void ImageEnSoundsClick(TObject *Sender);
    void ImageEnSoundsDblClick(TObject *Sender);
    void ImageEnSoundsMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void ImageEnSoundsMouseMove(TShiftState Shift, int32_t X, int32_t Y);
    void ImageEnSoundsMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    bool Dragging() const { return FDragging; }
    int32_t MouseIndex() const { return FImageEnSoundsMouseIndex; }
    // Whether the files panel badges its sound button: the library has sounds marked new.
    bool FButtonAddSoundNewIconVisible = false;
    bool PlayAreaEntered() const { return FSoundPlayerBtnEnter; }

    TPanel *PanelCtgSounds = nullptr;
    TListBox *ListCtgSounds = nullptr;
    TPanel *PanelButtonBack = nullptr;
    TImageButton *ButtonBack = nullptr;
    TPanel *PanelBrowserSounds = nullptr;
    TImageEnMView *ImageEnSounds = nullptr;
    TTimer *TimerSoundProgress = nullptr;
    TPanel *PanelHintSounds = nullptr;
    TImage *ImageHintSounds = nullptr;
    TLabel *LabelHintSounds = nullptr;
    TSpeedButton *ButtonCloseHintSounds = nullptr;
    TPanel *PanelHintFiles = nullptr;
    TLabel *LabelFiles = nullptr;
    TLabel *LabelHintFiles = nullptr;
    TPanel *PanelLoadSoundFiles = nullptr;
    TLabel *LabelLoadSoundFiles = nullptr;
    TProgressBar *ProgressBarLoadSounds = nullptr;
    // Hides the hint for good: the settings remember it.
    void ButtonCloseHintSoundsClick(TObject *Sender);
    void PanelHintSoundsResize(TObject *Sender);
    void PanelHintFilesResize();

private:
    void BuildControls();
    void BuildHints();
    TFilesHintPanel FHintFiles;
    TLoadPanel FLoadSounds;
    void ShowSoundCategory(int32_t Row);
    void ImageEnSoundsImageDraw2(int32_t Idx, int32_t Left, int32_t Top, TCanvas *Canvas);
    void SelectThumb(int32_t Index);
    // Loads thumbnail Index into the player; with Report a failure shows the message.
    bool LoadSound(int32_t Index, bool Report);
    void PausePlaying();
    void SeekTo(int64_t Position);
    void BeginDrag();
    std::vector<TSoundThumb> Dragged() const;

    TMediaPanelHost &FHost;
    TMediaPageHost &FPage;
    TSoundCatalogue FCatalogue;
    QString FProgramFolder;
    const TActionsNewSounds *FNewMarks = nullptr;
    std::vector<TSoundThumb> FThumbs;
    QImage FWave;
    QImage FPlay;
    QImage FPause;
    // The "new" badge the footage page and the category rows show.
    QImage FNewIcon;
    TBinSoundControls FSound;
    bool FBarDragging = false;
    int32_t FImageEnSoundsMouseIndex = -1;
    bool FSoundPlayerBtnEnter = false;
    TPoint FDownMousePos;
    TPoint OldPosition;
    TPoint FPosition;
    int32_t MouseDx = 0;
    int32_t MouseDy = 0;
    bool FNewPos = false;
    bool FDragging = false;
    int32_t ImageEnSoundsStartIndex = -1;
    std::unique_ptr<TFormDrag> FormDrag;
    std::unique_ptr<TCategoryRows> FCategoryRows;
    const TActionsNewCtgSounds *FNewCategoryMarks = nullptr;
};

} // namespace mediapages
