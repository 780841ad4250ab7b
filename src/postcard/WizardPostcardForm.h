#pragma once
// The video postcard wizard: five steps, one page each: a template chosen by theme (its content
// downloaded when missing), the photos and videos it asks for, its music, the editor with the
// preview, and the finish page. This window holds the step machine and the first three pages; the
// editor and finish pages come with the editor step.
#include "platform/ffmedia/FFTypes.h"
#include "platform/vcl/Forms.h"
#include "src/postcard/FilesStep.h"
#include "src/postcard/TemplateCatalogue.h"
#include "src/project/WizardFileItems.h"

#include <QSize>
#include <QString>
#include <memory>
#include <vector>

class TButton;
class TFFPlayer;
class TImage;
class TTimer;
class TImageEnMView;
class TLabel;
class TListBox;
class TPanel;
class TPostcardHost;
class TProjectVideoEditor;
class TTimeLineModel;
class TTrackList;
class TVideoEffectsManager;

class TFormWizardPostcard : public TForm
{
public:
    enum { PageTemplates = 0, PageFiles, PageMusic, PageEditor, PageFinish, PageCount };

    // ProgramTemplatesFolder: the shipped templates ("Templates/POSTCARD/STANDART/" of the program).
    TFormWizardPostcard(TComponent *AOwner, TPostcardHost &Host, const QString &ProgramTemplatesFolder);
    ~TFormWizardPostcard() override;

    int32_t Step() const { return FStep; }
    void ButtonNextClick(TObject *Sender);
    void ButtonBackClick(TObject *Sender);
    void UpdateComponents();

    // Templates page.
    void LoadTemplatesBrowser();
    void BrowserTemplatesImageSelect(int32_t Index);
    // Downloads the content of template Index; true when it is installed afterwards.
    bool DownloadTemplateContent(int32_t Index);
    const std::vector<postcard::TTemplateEntry> &Templates() const { return FTemplates; }
    // The browser's pointer events; X and Y in the browser's client coordinates.
    void BrowserTemplatesMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void BrowserTemplatesMouseMove(int32_t X, int32_t Y);
    void BrowserTemplatesMouseLeave();
    // The demo of a template over its thumbnail: muted, looping, with its time badge.
    void PlayTemplateDemo(int32_t Index);
    void StopTemplateDemo();
    void TimerTemplateDemoTimer();
    void TimerPreviewTimer();
    void TimerPlayerResumeTimer();
    void FFPlayerPlayState(TPlayState State);
    QString TemplateFile(int32_t Index) const;

    // Files page: the browser and FileItems change together.
    int32_t AddFiles(const QStringList &Files);
    void ButtonAddFilesClick();
    void DeleteSelectedFiles();
    void ClearFiles();
    void ButtonRandomClick();
    // Asks first; Yes removes every file.
    void ButtonClearFilesClick();
    // Moves the selected thumbnails one place left or right.
    void ButtonMoveFileClick(bool Left);
    void ButtonAddFolderClick();
    // Adds the pictures and videos of Folder the template still needs; gives how many.
    int32_t AddFolder(const QString &Folder);
    // The buttons over the selected thumbnail; hidden without one or when it is scrolled away.
    void PlaceClipButtons();
    // The file commands on the entry named by the clip buttons' Tag.
    void ButtonRotateClick();
    void ButtonCropClick();
    void ButtonCutClick();
    void ButtonMuteClick();
    // The thumbnail index whose duration badge holds the client point, -1 for none.
    int32_t TimePanelAtPos(int32_t X, int32_t Y) const;

    // Music page.
    bool LoadTemplateMusic(const QString &TemplateFile);
    void ListTemplateMusic();
    void DeleteSelectedMusic();
    void UpdateMusicDurationLabels();

    postcard::TFileNeeds Need() const { return FNeed; }
    // The length each video place of the chosen template needs, by the video's rank.
    const std::vector<int64_t> &NeededVideoDurations() const { return fNeededVideoDurations; }
    TWizardFileItems FileItems;
    std::unique_ptr<TTrackList> TempTrackList;

    TPanel *PanelTop = nullptr;
    TLabel *LabelNumPage = nullptr;
    TLabel *LabelPage = nullptr;
    TPanel *PanelBottom = nullptr;
    TButton *ButtonClose = nullptr;
    TButton *ButtonBack = nullptr;
    TButton *ButtonNext = nullptr;
    TPanel *Pages[PageCount] = {};

    TLabel *LabelHintTemplate = nullptr;
    TImageEnMView *BrowserTemplates = nullptr;
    TImage *TemplateDemo = nullptr;
    TTimer *TimerTemplateDemo = nullptr;
    TTimer *TimerPreview = nullptr;
    TTimer *TimerPlayerResume = nullptr;
    std::unique_ptr<TFFPlayer> FFPlayer;

    TImageEnMView *BrowserFiles = nullptr;
    TLabel *LabelEmptyFiles = nullptr;
    TLabel *LabelHintFiles = nullptr;
    TButton *ButtonAddFiles = nullptr;
    TButton *ButtonDelFiles = nullptr;
    TButton *ButtonClearFiles = nullptr;
    TButton *ButtonRandom = nullptr;
    TButton *ButtonAddFolder = nullptr;
    TButton *ButtonMoveFile1 = nullptr;
    TButton *ButtonMoveFile2 = nullptr;
    TButton *ButtonRotate = nullptr;
    TButton *ButtonCrop = nullptr;
    TButton *ButtonCut = nullptr;
    TButton *ButtonMute = nullptr;

    TListBox *ListBoxMusic = nullptr;
    TButton *ButtonDeleteMusic = nullptr;
    TButton *ButtonClearMusic = nullptr;
    TLabel *LabelMusicTime1 = nullptr;
    TLabel *LabelMusicTime2 = nullptr;

private:
    void BuildLayout();
    void FormCloseQuery(bool &CanClose);
    QImage TemplateThumbnail(int32_t Index) const;
    void UpdateFilesHint();
    void BrowserFilesImageDraw2(int32_t Index, const TRect &ImageRect, TCanvas *Canvas);
    bool NextFromTemplates();
    bool NextFromFiles();

    QSize DownloadBadgeSize() const;
    void PaintDemoBadges(QImage &Picture, int64_t PtsUs);
    int32_t FPointerItem = -1; // the thumbnail under the pointer, -1 for none
    bool FStartPaint = false;
    bool FUpdatePosition = false;
    bool FOpenVideo = false;
    QImage FileThumbnail(TWizardFileItem &Item) const;
    void RefreshFileThumbnail(int32_t Index);
    bool ClipIndexValid(int32_t Index) const;
    void BrowserFilesMouse(int32_t X, int32_t Y);
    bool FCropFlag = false;
    // The volume popup edits these copies; its close handler writes them back to the entry.
    bool FPopupMute = false;
    int32_t FPopupVolume = 100;
    std::vector<TRect> BrowserTimePanels;
    std::unique_ptr<TVideoEffectsManager> ManagerEffects;

    TPostcardHost &FHost;
    QString fBasePathTemplates;
    QString fAppPostcardPath;
    postcard::TTemplateNames AssociateTemplateNames;
    std::vector<postcard::TTemplateEntry> FTemplates;
    postcard::TFileNeeds FNeed;
    std::vector<int64_t> fNeededVideoDurations;
    int32_t FStep = 0;
    int32_t FOldIndexTemplate = -1;
    QString FFileTrackTemplate;
    int64_t FProjectDuration = 0;
    std::unique_ptr<TTimeLineModel> FTimeLine;
    std::unique_ptr<TProjectVideoEditor> FEditor;
};
