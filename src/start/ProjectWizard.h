#pragma once
// The project wizard: five steps that collect photos and videos, start and finish titles, music,
// a transition style and an effect, then build the film into the main window's project.
#include "platform/vcl/Forms.h"
#include "src/project/WizardFileItems.h"
#include "src/start/ProjectWizardGeneration.h"

#include "platform/rtl/Types.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <mutex>
#include <vector>

class IPresetThumbnailHost;
class TBassPlayer;
class TFormCutMusic;
namespace musictrim
{
struct TSoundParams;
}
class TBitmap32;
class TBitmap32List;
class TButton;
class TFFPlayer;
class TImage;
class TImage32;
class TImageEnMView;
class TLabel;
class TMenuItem;
class TCanvas;
class TListBox;
class TPanel;
class TPopupMenu;
class TProjectWizardHost;
class TRadioButton;
class TSpeedButton;
class TTimer;
class TPosbar;
class TTrackList;
class TUpdaterCurrPresetPage;
class TVideoEffectsManager;
class TsWzDecimalSpinEdit;

class TFormWizardProject : public TForm
{
public:
    TFormWizardProject(TComponent *AOwner, TProjectWizardHost &Host);
    ~TFormWizardProject() override;

    enum { PageFiles = 0, PageTitles, PageMusic, PageTransitions, PageEffects, PageCount };

    int32_t Step() const { return FStep; }
    void ButtonNextClick(TObject *Sender);
    void ButtonBackClick(TObject *Sender);
    void UpdateComponents();
    void UpdateProjectDuration();
    // Closing without Finish asks first while the user's files or music are in the wizard.
    void FormCloseQuery(bool &CanClose);

    // Files: the thumbnails and FileItems change together.
    bool AddFile(const QString &FileName);
    // Adds (or with Replace puts in place of the selected thumbnail) the files in this order;
    // gives how many were added.
    int32_t AddFiles(const QStringList &Files, bool Replace);
    void AddFolder(const QString &Folder);
    void ButtonAddPhotos1Click(TObject *Sender);
    void ButtonAddPhotos2Click(TObject *Sender);
    void ButtonDelPhotosClick(TObject *Sender);
    void ButtonClearPhotosClick(TObject *Sender);
    void ClearFiles();
    void MoveSelectedFiles(bool Forward);
    void ButtonRandomClick(TObject *Sender);
    void ButtonRotateClick(TObject *Sender);
    void ButtonCropClick(TObject *Sender);
    void ButtonMuteClick(TObject *Sender);
    void BrowserFilesImageDraw2(int32_t Index, int32_t Left, const TRect &R, TCanvas *Canvas);
    void CheckBrowserTimePanels();
    int32_t HitTestTimePanel(int32_t X, int32_t Y) const;
    void OnClickForTimePanel(int32_t Idx);
    void UpdateCropButtonPos();
    void UpdateMoveButtons();
    void UpdateTrackList(int32_t SelectIndex);
    void ListBoxMusicClick(TObject *Sender);
    void ListBoxMusicDrawItem(int32_t Index, const TRect &R, bool Selected);
    void OnHideFormCutMusic();
    void TimerBassPlayerPositionTimer(TObject *Sender);
    // The music list's own preview player and the dialog that trims a track.
    TBassPlayer *BassPlayer = nullptr;
    TTimer *TimerBassPlayerPosition = nullptr;
    TFormCutMusic *FormCutMusic = nullptr;
    std::unique_ptr<musictrim::TSoundParams> ParamsFormCutMusic;
    // A title from a packed template: Finish false for the start title.
    void SetTitle(bool Finish, const QString &TemplateFile);
    // Creates or replaces a slide through the title slide wizard.
    void ButtonAddTitleBgnClick(TObject *Sender);
    void ButtonAddTitleEndClick(TObject *Sender);
    // Edits a slide in the template editor window.
    void ButtonEditTitleBgnClick(TObject *Sender);
    void ButtonEditTitleEndClick(TObject *Sender);
    // Either delete button: removes its slide after a question.
    void ButtonDelTitleBgnClick(TObject *Sender);
    // Removes a slide without asking; its layers and effect texts stay.
    void DeleteTitle(bool Finish);
    bool AddMusic(const QString &FileName);
    // From the music library (its button and menu item) or from files (the others); the files that
    // cannot be read are named in one message afterwards.
    void ButtonAddMusic1Click(TObject *Sender);
    // Tracks for Files (titles from Titles), the last one selected; the number taken.
    int32_t AddMusicFiles(const QStringList &Files, const QStringList &Titles);
    void ButtonClearMusicClick();
    void ButtonMusicFadersClick();
    void DeleteSelectedMusic();
    void MoveSelectedMusic(int32_t Delta);
    TWizardTransitionKind TransitionKind() const;

    // What the steps collected, as the generation takes it.
    TWizardProjectChoices Choices();
    void GenerateProject();

    TWizardFileItems FileItems;
    std::unique_ptr<TTrackList> TempTrackList;
    std::unique_ptr<TVideoEffectsManager> ManagerEffects;
    TWizardTitleChoice FirstTitle;
    TWizardTitleChoice SecondTitle;

    TLabel *LabelPage = nullptr;
    TPanel *PanelBottom = nullptr;
    TButton *ButtonBack = nullptr;
    TButton *ButtonNext = nullptr;
    TButton *ButtonFinish = nullptr;
    TButton *ButtonSkip = nullptr;
    TButton *ButtonClose = nullptr;
    TPanel *Pages[PageCount] = {};

    TLabel *LabelProjectDuration = nullptr;
    TLabel *LabelEmptyPhotos = nullptr;
    TImageEnMView *BrowserFiles = nullptr;
    TButton *ButtonAddPhotos1 = nullptr;
    TButton *ButtonAddPhotos2 = nullptr;
    TButton *ButtonDelPhotos = nullptr;
    TButton *ButtonClearPhotos = nullptr;
    TButton *ButtonMoveImage1 = nullptr;
    TButton *ButtonMoveImage2 = nullptr;
    TButton *ButtonRandom = nullptr;
    TButton *ButtonRotate = nullptr;
    TButton *ButtonCrop = nullptr;
    TSpeedButton *ButtonMute = nullptr;
    TPopupMenu *PopupBrowserPhotos = nullptr;
    TMenuItem *ItemDelPhotos = nullptr;
    TMenuItem *ItemClearPhotos = nullptr;
    TTimer *TimerUpdateComponents = nullptr;
    TTimer *TimerClickForTimePanel = nullptr;
    // Per thumbnail, as last drawn: its duration panel and its picture; (-1,-1,-1,-1) until drawn.
    std::vector<TRect> BrowserTimePanels;
    std::vector<TRect> BrowserPhotosRects;
    bool FCropFlag = false;
    bool FCutDialogOpen = false;

    TLabel *LabelTitleBgn = nullptr;
    TLabel *LabelTitleEnd = nullptr;
    TButton *ButtonAddTitleBgn = nullptr;
    TButton *ButtonAddTitleEnd = nullptr;
    TButton *ButtonDelTitleBgn = nullptr;
    TButton *ButtonDelTitleEnd = nullptr;
    TButton *ButtonAddTitleBgn1 = nullptr;
    TButton *ButtonAddTitleEnd1 = nullptr;
    TButton *ButtonEditTitleBgn = nullptr;
    TButton *ButtonEditTitleEnd = nullptr;
    // A slide's picture name in its folder ("StartSlide.bmp", "FinishSlide.bmp"); empty without it.
    QString FirstFileName;
    QString SecondFileName;
    // Each slide's folder, taken at its first creation and kept while the wizard runs.
    QString TempPath1;
    QString TempPath2;
    TsWzDecimalSpinEdit *EditTitleBgnDur = nullptr;
    TsWzDecimalSpinEdit *EditTitleEndDur = nullptr;
    // The slides' previews, and their pictures at the title size (none while there is no slide).
    TImage *FirstSlideShow = nullptr;
    TImage *SecondSlideShow = nullptr;
    std::unique_ptr<TBitmap32> FirstBMP;
    std::unique_ptr<TBitmap32> SecondBMP;
    // Shows a slide's rendered page in its preview and keeps it fitted to the title size.
    void SetTitlePicture(bool Finish, const TBitmap32 *Page);

    TListBox *ListBoxMusic = nullptr;
    // Shown over the list while it is empty.
    TPanel *PanelBoxMusic = nullptr;
    TImage32 *ImagePanelBoxMusic = nullptr;
    TButton *ButtonMusicLibrary = nullptr;
    TButton *ButtonAddMusicFromFile = nullptr;
    TButton *ButtonAddMusic1 = nullptr;
    TButton *ButtonMusicFaders = nullptr;
    TPopupMenu *PopupMenuMusic = nullptr;
    TMenuItem *ItemMusicLibrary1 = nullptr;
    TMenuItem *ItemAddMusic = nullptr;
    TButton *ButtonDeleteMusic = nullptr;
    TButton *ButtonClearMusic = nullptr;
    TButton *ButtonGoTop = nullptr;
    TButton *ButtonGoBottom = nullptr;
    TLabel *LabelMusicTime1 = nullptr;
    TLabel *LabelMusicTime2 = nullptr;

    TRadioButton *ButtonNoTransition = nullptr;
    TRadioButton *ButtonRndTransition = nullptr;
    TRadioButton *ButtonSimpleTransition = nullptr;
    TRadioButton *ButtonDissolvingTransition = nullptr;
    TRadioButton *ButtonArtTransition = nullptr;

    TLabel *LabelEffects = nullptr;

    // Effects step: the preview player and the preset browser.
    void PrepareEffectPreview();
    void OpenPreviewVideo(const QString &FileName);
    void SeekPreview(int64_t TimeUs, bool Immediate);
    void ShowPlayerTime(int64_t Ms);
    void UpdatePreviewFilters();
    void RealignPreviewView();
    void ResetEffectSelection();
    void TimerViewTimer(TObject *Sender);
    void TimerSeekTimer(TObject *Sender);
    void TimerPlayPhotoTimer(TObject *Sender);
    void FFPlayerFileOpen(int64_t DurationUs);
    void FFPlayerPosition(int64_t PositionUs);
    void FFPlayerState(int32_t State);
    void ProgressBarChangePosBegin(int32_t Position);
    void ProgressBarChangePosEnd(int32_t Position);
    void ButtonPlayClick(TObject *Sender);
    void ButtonBackStepClick(TObject *Sender);
    void ButtonNextStepClick(TObject *Sender);
    void ButtonPlayerMuteClick(TObject *Sender);
    void PosBarPresetValChangePosMoving(TObject *Sender);
    void SpeedButtonEffectClearClick(TObject *Sender);
    void LoadPresetCategories();
    void ListBoxPresetCategoryesListClick(TObject *Sender);
    void PresetCategoryMenuClick(int32_t Row);
    void BtnBackCategoryClick(TObject *Sender);
    void BtnNextCategoryClick(TObject *Sender);
    void BrowserEffectsImageSelect(int32_t Index);
    // A preset whose thumbnail is not rendered yet wears the pending mark at its cell's corner.
    void BrowserEffectsImageDraw2(int32_t Index, int32_t Left, int32_t Top, TCanvas *Canvas);
    // The hovered preset's full name as the hint, when its caption does not fit under it.
    void BrowserEffectsMouseMove(int32_t X, int32_t Y);
    void StartPresetPreviewUpdater();
    void StopPresetPreviewUpdater();
    bool PreviewIsVideo() const;
    bool PlayerPlaying() const;
    const TWizardFileItem *PreviewItem() const;

    TPanel *PanelPlayer = nullptr;
    TPanel *PanelVYQ = nullptr;
    TImage *VyqProjectView = nullptr;
    TLabel *LabelWait = nullptr;
    TPosbar *ProgressBar = nullptr;
    TLabel *LabelTime = nullptr;
    TSpeedButton *ButtonPlay = nullptr;
    TButton *ButtonBackStep = nullptr;
    TButton *ButtonNextStep = nullptr;
    TSpeedButton *ButtonPlayerMute = nullptr;
    TPosbar *PosBarPresetVal = nullptr;
    TLabel *LabelPresetVal = nullptr;
    TButton *SpeedButtonEffectClear = nullptr;
    TButton *BtnBackCategory = nullptr;
    TButton *BtnCategoryList = nullptr;
    TButton *BtnNextCategory = nullptr;
    TListBox *ListBoxPresetCategoryesList = nullptr;
    TPopupMenu *PopupMenuPresetCategoryes = nullptr;
    TImageEnMView *BrowserEffects = nullptr;
    TTimer *TimerView = nullptr;
    TTimer *TimerSeek = nullptr;
    TTimer *TimerPlayPhoto = nullptr;
    std::unique_ptr<TFFPlayer> FFPlayer;

    int32_t FPeviewClipIndex = -1;
    QString FPreviewFileName;
    std::unique_ptr<TBitmap32> FVideoPreview;
    std::unique_ptr<TBitmap32> FPaintBitMap;
    // The composed picture the view shows.
    std::unique_ptr<TBitmap32> FPageBitmap;
    TPoint DARInfo{1, 1};
    double FFrameDuration = 40.0;
    int64_t FSeekPosition = 0;
    bool FUpdatePosition = false;
    bool FTrackChanging = false;
    bool FStartPaint = false;
    bool FClose = false;
    int32_t FOldLoadIDx = -1;
    // The preset under the mouse at its last move; -1 for none.
    int32_t FEffectHintIndex = -1;
    QImage FPendingMark;
    QString FNameNoEffects;
    TPoint FRatio{16, 9};
    // Playback held for a drag or a re-layout, to resume afterwards.
    bool FResumeAfter = false;
    // The user drags the position bar.
    bool FBarDragging = false;
    std::unique_ptr<TBitmap32List> PrewImageList;
    std::unique_ptr<IPresetThumbnailHost> FThumbHost;
    std::unique_ptr<TUpdaterCurrPresetPage> CurPrewUpdater;
    std::mutex CS_CurPrewUpdater;

private:
    void BuildEffectsPage();
    void BuildFilesPage();
    void BuildMusicList();
    // Stops the list's preview and forgets its file.
    void ResetMusicPreview();
    // Puts File into thumbnail and item Index (made by the caller); false when it is no photo or video.
    bool AddFileAt(int32_t Index, const QString &File, bool Replace);
    void AddTitleFromDialog(bool Finish);
    void EditTitle(bool Finish);
    // The slide's folder, made on first use; empty when it cannot be made.
    QString TitleFolder(bool Finish);
    // The files chosen in the music open dialog, which starts in and remembers the audio folder.
    QStringList MusicFilesFromDialog();
    void CloseWizard(TCloseAction &Action);

    TProjectWizardHost &FHost;
    int32_t FStep = PageFiles;
    // Where each slide's template copy and pictures stay while the wizard runs.
    std::unique_ptr<QTemporaryDir> FTitleFolders[2];
};

// Runs the wizard modally; on Finish the film is built through Host. True when it was built.
bool ShowProjectWizard(TProjectWizardHost &Host, TComponent *Owner);
// The thumbnail of Browser whose duration badge (Panels, by thumbnail) holds the client point; -1
// for none.
int32_t TimePanelAtPos(const TImageEnMView &Browser, const std::vector<TRect> &Panels, int32_t X, int32_t Y);
