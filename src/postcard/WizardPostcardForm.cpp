/*
 * Runs the five-page postcard wizard: template, files, music, editor and finish. FStep is the
 * current page; ButtonNextClick lets that page's step check and prepare what follows before FStep
 * advances, and UpdateComponents then shows the new page. The chosen template sets FNeed, which
 * limits the files the user can add. FileItems and the images of BrowserFiles are parallel lists,
 * so a change of order or number in one must be made in the other. On the template page, timers
 * and FFPlayer play a demo over the thumbnail under the pointer.
 */
#include "src/postcard/WizardPostcardForm.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/audio/BassPlayer.h"
#include "src/audiotools/FormVolume.h"
#include "src/audiotools/MusicTrimDialog.h"
#include "src/cutting/DlgCrop.h"
#include "src/cutting/DlgCutVideo.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/KeyShortCut.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/media/DecoderFactory.h"
#include "src/postcard/FilesShuffle.h"
#include "src/postcard/MusicStep.h"
#include "src/postcard/PostcardHost.h"
#include "src/postcard/TemplateDownload.h"
#include "src/postcard/WizardEditor.h"
#include "src/postcard/WizardTimeLine.h"
#include "src/project/PostcardTemplates.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/start/FormProgressEvent.h"
#include "src/start/ProjectWizard.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBitmaps.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <algorithm>

namespace
{

// The picture area of a template's cell, in 16:9. The demo overlay has the same size, so it covers
// the still picture exactly, and the hit test of the download badge counts from its corner.
constexpr int32_t ThumbWidth = 256;
constexpr int32_t ThumbHeight = 144;
constexpr int32_t MessageInfo = 64;
constexpr int32_t MessageYesNoInfo = 68;
// The answer ShowMessageBoxStyled gives for Yes. The comparisons below take any other answer as a
// refusal.
constexpr int32_t IdYes = 6;

// Creates a control that Form owns and Parent shows. The owner frees it, so callers keep a plain
// pointer and do not delete it.
template <typename T> T *Make(TFormWizardPostcard *Form, TWinControl *Parent, const char *Name)
{
    auto *c = new T(Form);
    c->SetName(QString::fromLatin1(Name));
    c->SetParent(Parent);
    return c;
}

TButton *MakeButton(TFormWizardPostcard *Form, TWinControl *Parent, const char *Name, const char16_t *Caption,
                    int32_t X, int32_t Y, int32_t W = 150, int32_t H = 40)
{
    auto *b = Make<TButton>(Form, Parent, Name);
    b->SetCaption(QString::fromUtf16(Caption));
    b->SetBounds(X, Y, W, H);
    return b;
}

TLabel *MakeLabel(TFormWizardPostcard *Form, TWinControl *Parent, const char *Name, const QString &Caption,
                  int32_t X, int32_t Y)
{
    auto *l = Make<TLabel>(Form, Parent, Name);
    l->SetCaption(Caption);
    l->SetAutoSize(true);
    l->SetLeft(X);
    l->SetTop(Y);
    return l;
}

// Indexed by FStep, so the order must follow the page numbers. Pointers are kept and not copies,
// so UpdateComponents reads each text as it stands at the time of the call.
const QString *const PageTitles[] = {&CAPTION_WIZARD_POSTCARD_PAGE_1, &CAPTION_WIZARD_POSTCARD_PAGE_2,
                                     &CAPTION_WIZARD_POSTCARD_PAGE_3, &CAPTION_WIZARD_POSTCARD_PAGE_4,
                                     &CAPTION_WIZARD_POSTCARD_PAGE_5};

// The badge of a template whose content must be downloaded; without a template server it is grey
// and crossed out, as nothing can be fetched.
void DrawDownloadBadge(QPainter &Painter, const QRect &Picture, const TBitmap32 *Icon, bool ServerSet)
{
    // The icon needs both a server and a picture that is not empty; otherwise the badge is painted
    // by hand below. DownloadBadgeSize makes the same choice for the mouse.
    if (ServerSet && Icon && Icon->Width() > 0) {
        const QImage icon = Icon->Image();
        Painter.drawImage(Picture.right() - icon.width(), Picture.bottom() - icon.height(), icon);
        return;
    }
    const int r = 14;
    // A full 256 x 144 thumbnail arrives as a rectangle whose right() is 254 and bottom() 142. The
    // centre is then 239, 127, and the circle ends one pixel before the rectangle's edges.
    const QPointF c(Picture.right() - r - 1, Picture.bottom() - r - 1);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(ServerSet ? QColor(65, 155, 208) : QColor(150, 150, 150));
    Painter.drawEllipse(c, r, r);
    Painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Painter.drawLine(c + QPointF(0, -7), c + QPointF(0, 6));
    Painter.drawPolyline(QPolygonF({c + QPointF(-5, 1), c + QPointF(0, 6), c + QPointF(5, 1)}));
    if (!ServerSet) {
        Painter.setPen(QPen(QColor(200, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
        Painter.drawLine(c + QPointF(-9, -9), c + QPointF(9, 9));
    }
}

// The drawn badge without an icon picture: the circle of DrawDownloadBadge and its margin.
constexpr int32_t FallbackBadgeSize = 29;

// The timer is created switched off, so nothing ticks while the form is still being built; whoever
// needs it starts it later.
TTimer *MakeTimer(TFormWizardPostcard *Form, const char *Name, uint32_t Interval,
                  std::function<void()> OnTimer)
{
    auto *t = new TTimer(Form);
    t->SetName(QString::fromLatin1(Name));
    t->SetEnabled(false);
    t->SetInterval(Interval);
    t->SetOnTimer([OnTimer = std::move(OnTimer)](TObject *) { OnTimer(); });
    return t;
}

// Switching off first makes the interval count again from now, so a run of quick calls ends in one
// tick after the last of them.
void RestartTimer(TTimer *Timer)
{
    Timer->SetEnabled(false);
    Timer->SetEnabled(true);
}

// A load of the user's files: the hourglass and, for a long one, the progress dialog whose Stop
// ends it. The dialog's loop runs window messages, so the page's commands and closing wait.
class TFilesLoading
{
public:
    // The flag goes up before the dialog appears, since from then on window messages can call back
    // into the form. AddFiles, FormShortCut and FormCloseQuery test it and back off.
    TFilesLoading(TFormWizardPostcard &Form, bool ShowProgress) : FForm(Form)
    {
        FForm.FLoadingFiles = true;
        if (Screen) {
            FCursor = Screen->Cursor();
            Screen->SetCursor(crHourGlass);
        }
        // A short load takes just the flag and the hourglass: no panel is disabled and Step
        // returns at once.
        if (!ShowProgress)
            return;
        FForm.PanelBottom->SetEnabled(false);
        FForm.Pages[TFormWizardPostcard::PageFiles]->SetEnabled(false);
        FProgress = std::make_unique<TFormProgressEvent>(&Form);
        FProgress->SetProgress(0, 1);
        FProgress->Show();
        FProgress->Repaint();
    }
    // Undoes the constructor on every way out of the load, an exception included. The panels are
    // enabled again only if this load had a dialog, as only then were they disabled.
    ~TFilesLoading()
    {
        if (FProgress) {
            FProgress->Hide();
            FProgress.reset();
            FForm.PanelBottom->SetEnabled(true);
            FForm.Pages[TFormWizardPostcard::PageFiles]->SetEnabled(true);
        }
        FForm.FLoadingFiles = false;
        if (Screen)
            Screen->SetCursor(FCursor);
    }
    TFilesLoading(const TFilesLoading &) = delete;
    TFilesLoading &operator=(const TFilesLoading &) = delete;
    // Cancel, or the application's end, which must not wait for the rest of the files.
    bool Stopped() const
    {
        return (FProgress && FProgress->Stop) || (Application != nullptr && Application->Terminated());
    }
    // After file Done (from 0) of Total.
    void Step(qsizetype Done, qsizetype Total)
    {
        if (!FProgress)
            return;
        // Done counts from 0, so the last of five files reports 4 of 4 and fills the bar. The
        // maximum is held at 1 or more, since a single file would give 0.
        FProgress->SetProgress(Done, std::max<qsizetype>(1, Total - 1));
        FProgress->Repaint();
        // The dialog's Cancel and the queued calls of other threads get their turn.
        QCoreApplication::processEvents();
        CheckSynchronize(0);
    }

private:
    TFormWizardPostcard &FForm;
    std::unique_ptr<TFormProgressEvent> FProgress;
    TCursor FCursor = crDefault;
};

} // namespace

// Builds the controls first, because translation, the template browser and the first
// UpdateComponents work on them. fAppPostcardPath is joined to folder names without a separator,
// so the path the host gives must end in one.
TFormWizardPostcard::TFormWizardPostcard(TComponent *AOwner, TPostcardHost &Host,
                                         const QString &ProgramTemplatesFolder)
    : TForm(AOwner), TempTrackList(std::make_unique<TTrackList>()), FHost(Host),
      fBasePathTemplates(ProgramTemplatesFolder), fAppPostcardPath(Host.UserPostcardTemplatesFolder())
{
    ManagerEffects = std::make_unique<TVideoEffectsManager>();
    BuildLayout();
    BuildEditorPages();
    FEditorParts = std::make_unique<postcard::TWizardEditor>(*this);
    BuildPageLayouts();
    FFPlayer = std::make_unique<TFFPlayer>();
    FFPlayer->SetMute(true);
    FFPlayer->DisableAudio = true;
    // Play states must arrive in the main thread, because FFPlayerPlayState reads a control's tag
    // and restarts a timer.
    FFPlayer->SetTriggerEventInMainThread(true);
    FFPlayer->SetOnPlayState([this](TObject *, TPlayState State) { FFPlayerPlayState(State); });
    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION190"));
    AfterTranslateForm(this);
    SetCaption(CAPTION_WIZARD_POSTCARD);
    FitFormToScreen();
    // The empty name makes the base folder itself. mkpath also succeeds for a folder that exists,
    // so this can run at each opening of the wizard.
    for (const char *sub : {"", "Audio", "Backgrounds", "Layers"})
        QDir().mkpath(fAppPostcardPath + QLatin1String(sub));
    // The names lie one level above the templates: a base of Data/Templates/ gives
    // Data/PostcardNames.dat. They are loaded before LoadTemplatesBrowser, which takes the
    // captions from them.
    AssociateTemplateNames.Load(QDir::cleanPath(fBasePathTemplates + QStringLiteral("../PostcardNames.dat")),
                                GetLanguageName());
    LoadTemplatesBrowser();
    TimerBrowserTemplatesTimer();
    OnCloseQuery = [this](TObject *, bool &CanClose) { FormCloseQuery(CanClose); };
    UpdateComponents();
    FitFormToWorkArea();
}

TFormWizardPostcard::~TFormWizardPostcard()
{
    // No question about closing may be asked once the form is being destroyed.
    OnCloseQuery = nullptr;
    // The visible-layer worker and the preview's players stop before what they read goes.
    TimerView->SetEnabled(false);
    TimerStartPlay->SetEnabled(false);
    TimerVyqProjectViewRealign->SetEnabled(false);
    TimerBassPlayerPosition->SetEnabled(false);
    // The trim dialog goes before the player it uses. Its callback and its link to BassPlayer are
    // cut first, so the delete cannot reach either.
    if (FormCutMusic) {
        FormCutMusic->OnChangeCut = nullptr;
        FormCutMusic->SetBassPlayer(nullptr);
        delete FormCutMusic;
        FormCutMusic = nullptr;
    }
    // The callbacks are cleared before the player is shut down, so that stopping it cannot call
    // into a form that is half gone.
    BassPlayer->OnEndPlaying = nullptr;
    BassPlayer->OnPause = nullptr;
    BassPlayer->ClearParams();
    BassPlayer->FreeBass();
    VyqProjectView->View()->OnChangeActiveLayer = nullptr;
    // The timeline goes after the form's members: nothing it raises may reach them then.
    for (TlayersList *row : {FTimeLine->LayersList(), FTimeLine->VideoLayersList()})
        row->OnSelect = row->OnUnSelect = nullptr;
    TimeLineControl->OnMouseDown = nullptr;
    TimeLineControl->OnMouseUp = nullptr;
    TimeLineControl->OnClick = nullptr;
    TimeLineControl->OnMoveChangeTime = nullptr;
    TimeLineControl->OnGetTransitionBitmap32 = nullptr;
    TimeLineControl->OnEndChangeFrame = nullptr;
    TimeLineControl->OnMoveFrames = nullptr;
    TimeLineControl->OnChangeLayers = TimeLineControl->OnChangeTracks = TimeLineControl->OnChangeSlideTrack =
        nullptr;
    // This comes after the callbacks of the timeline and the project view are cut, and while the
    // form's controls and players still exist.
    FEditorParts->Shutdown();
    TimerTemplateDemo->SetEnabled(false);
    TimerPreview->SetEnabled(false);
    TimerPlayerResume->SetEnabled(false);
    // The player's threads end before the controls its frames are painted into.
    FFPlayer->SetOnPlayState(nullptr);
    // The handler is gone by now, so the end of playing cannot reach FFPlayerPlayState and start
    // TimerPlayerResume, which was switched off above.
    FFPlayer->Stop(true);
}

// Creates the panels, the pages and the controls of the template and files pages, and wires their
// events. All pages fill the same client area and start hidden; UpdateComponents shows the one
// whose number is FStep. The handlers find the controls through this when they run, so they may
// name one that is created further down.
void TFormWizardPostcard::BuildLayout()
{
    SetName(QStringLiteral("FormWizardPostcard"));
    SetCaption(CAPTION_WIZARD_POSTCARD);
    SetPosition(poMainFormCenter);
    SetClientWidth(984);
    // The editor page holds the preview and, under it, the timeline with all its rows.
    SetClientHeight(781);
    Constraints().SetMinWidth(850);
    Constraints().SetMinHeight(600);
    SetColor(clWhite);

    PanelTop = Make<TPanel>(this, this, "PanelTop");
    PanelTop->SetAlign(alTop);
    PanelTop->SetHeight(65);
    PanelTop->SetBevelOuter(bvNone);
    PanelTop->SetShowCaption(false);
    LabelNumPage = MakeLabel(this, PanelTop, "LabelNumPage", QStringLiteral("1/5"), 20, 18);
    LabelPage = MakeLabel(this, PanelTop, "LabelPage", QString(), 70, 18);
    TFont big = LabelPage->Font();
    big.Height = 22;
    big.Style.Include(fsBold);
    LabelPage->SetFont(big);
    LabelNumPage->SetFont(big);

    PanelBottom = Make<TPanel>(this, this, "PanelBottom");
    PanelBottom->SetAlign(alBottom);
    PanelBottom->SetHeight(75);
    PanelBottom->SetBevelOuter(bvNone);
    PanelBottom->SetShowCaption(false);
    ButtonClose = MakeButton(this, PanelBottom, "ButtonClose", u"Отменить", 20, 18);
    ButtonClose->SetCancel(true);
    ButtonClose->SetModalResult(mrCancel);
    ButtonBack = MakeButton(this, PanelBottom, "ButtonBack", u"Назад", 654, 18);
    ButtonNext = MakeButton(this, PanelBottom, "ButtonNext", u"Далее", 814, 18);
    // The row stays at the right edge whatever the window's width.
    ButtonBack->SetAnchors({akTop, akRight});
    ButtonNext->SetAnchors({akTop, akRight});
    // Enter presses this button, as Escape presses ButtonClose through its Cancel flag.
    ButtonNext->SetDefault(true);
    ButtonBack->OnClick = [this](TObject *Sender) { ButtonBackClick(Sender); };
    ButtonNext->OnClick = [this](TObject *Sender) { ButtonNextClick(Sender); };

    // The names stand in the order of the page numbers, because the index in Pages is the one
    // FStep and the page constants use.
    const char *pageNames[PageCount] = {"PanelPageTemplates", "PanelPageFiles", "PanelClientMusic",
                                        "PanelEditor", "PanelPageFinish"};
    for (int32_t i = 0; i < PageCount; ++i) {
        Pages[i] = Make<TPanel>(this, this, pageNames[i]);
        Pages[i]->SetAlign(alClient);
        Pages[i]->SetBevelOuter(bvNone);
        Pages[i]->SetShowCaption(false);
        Pages[i]->SetVisible(false);
    }

    TPanel *templates = Pages[PageTemplates];
    LabelHintTemplate = MakeLabel(this, templates, "LabelHintTemplate", CAPTION_HINT_TEMPLATE, 20, 8);
    BrowserTemplates = Make<TImageEnMView>(this, templates, "BrowserTemplates");
    BrowserTemplates->SetBounds(10, 36, 964, 600);
    BrowserTemplates->SetThumbWidth(ThumbWidth);
    BrowserTemplates->SetThumbHeight(175);
    BrowserTemplates->SetVertBorder(10);
    BrowserTemplates->SetSelectionWidth(3);
    BrowserTemplates->SetSelectionColor(TColor(13671489));
    BrowserTemplates->SetTextHeight(28);
    BrowserTemplates->OnImageSelect = [this](TObject *, int32_t Index) {
        BrowserTemplatesImageSelect(Index);
    };
    BrowserTemplates->OnImageDeselect = [this](TObject *, int32_t) { UpdateComponents(); };
    // The double click goes through ButtonNextClick, so it meets the same checks as the Next
    // button.
    BrowserTemplates->OnDblClick = [this](TObject *) {
        if (BrowserTemplates->SelectedImage() >= 0)
            ButtonNextClick(nullptr);
    };
    BrowserTemplates->OnMouseDown = [this](TObject *, TMouseButton Button, TShiftState Shift, int32_t X,
                                           int32_t Y) { BrowserTemplatesMouseDown(Button, Shift, X, Y); };
    BrowserTemplates->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t Y) {
        BrowserTemplatesMouseMove(X, Y);
    };
    BrowserTemplates->OnMouseLeave = [this](TObject *) { BrowserTemplatesMouseLeave(); };
    // The wheel moves the thumbnails away under the pointer, so a demo that runs or waits is
    // ended.
    BrowserTemplates->OnMouseWheel = [this](TObject *, TShiftState, int32_t, TPoint, bool &) {
        if (TemplateDemo->Tag() >= 0)
            StopTemplateDemo();
    };
    BrowserTemplates->OnImageDraw = [this](TObject *, int32_t Index, int32_t Left, int32_t Top, TCanvas *) {
        // The demo follows its thumbnail when the browser scrolls.
        if (Index == TemplateDemo->Tag() && (TemplateDemo->Left() != Left || TemplateDemo->Top() != Top + 1))
            TemplateDemo->SetBounds(Left, Top + 1, ThumbWidth, ThumbHeight);
    };
    TemplateDemo = Make<TImage>(this, BrowserTemplates, "TemplateDemo");
    TemplateDemo->SetBounds(0, 0, ThumbWidth, ThumbHeight);
    TemplateDemo->SetVisible(false);
    TemplateDemo->SetEnabled(false);
    // The tag is the index of the template whose demo is shown or about to start, and -1 stands
    // for none. The mouse handlers, the timers and the drawing above go by it.
    TemplateDemo->SetTag(-1);
    // Three timers serve the demo: one starts it 10 ms after the pointer came to a thumbnail, one
    // copies about 30 pictures a second (33 ms), and one rewinds the player after the end.
    TimerTemplateDemo = MakeTimer(this, "TimerTemplateDemo", 10, [this] { TimerTemplateDemoTimer(); });
    TimerPreview = MakeTimer(this, "TimerPreview", 33, [this] { TimerPreviewTimer(); });
    TimerPlayerResume = MakeTimer(this, "TimerPlayerResume", 10, [this] { TimerPlayerResumeTimer(); });

    TPanel *files = Pages[PageFiles];
    LabelHintFiles = MakeLabel(this, files, "LabelHintFiles", QString(), 20, 8);
    BrowserFiles = Make<TImageEnMView>(this, files, "BrowserFiles");
    BrowserFiles->SetBounds(10, 36, 790, 600);
    BrowserFiles->SetThumbWidth(150);
    BrowserFiles->SetThumbHeight(150);
    BrowserFiles->SetTextHeight(0);
    BrowserFiles->SetEnableMultiSelect(true);
    BrowserFiles->OnImageSelect = [this](TObject *, int32_t) { UpdateComponents(); };
    BrowserFiles->OnImageDeselect = [this](TObject *, int32_t) { UpdateComponents(); };
    BrowserFiles->OnImageDraw2 = [this](TObject *, int32_t Index, int32_t, int32_t, const TRect &ImageRect,
                                        TCanvas *Canvas) {
        BrowserFilesImageDraw2(Index, ImageRect, Canvas);
    };
    LabelEmptyFiles = MakeLabel(this, files, "LabelEmptyFiles",
                                QString::fromUtf16(u"Добавьте фото и видео для видеооткрытки"), 250, 250);
    ButtonAddFiles = MakeButton(this, files, "ButtonAddFiles", u"Добавить файлы", 814, 36);
    ButtonDelFiles = MakeButton(this, files, "ButtonDelFiles", u"Удалить", 814, 86);
    ButtonClearFiles = MakeButton(this, files, "ButtonClearFiles", u"Очистить", 814, 136);
    ButtonRandom = MakeButton(this, files, "ButtonRandom", u"Перемешать", 814, 186);
    ButtonRandom->SetHint(QString::fromUtf16(u"Нажмите, чтобы перемешать файлы"));
    ButtonAddFiles->OnClick = [this](TObject *) { ButtonAddFilesClick(); };
    ButtonDelFiles->OnClick = [this](TObject *) { DeleteSelectedFiles(); };
    ButtonRandom->OnClick = [this](TObject *) { ButtonRandomClick(); };
    ButtonClearFiles->OnClick = [this](TObject *) { ButtonClearFilesClick(); };
    ButtonDelFiles->SetHint(QString::fromUtf16(u"Нажмите, чтобы удалить выбранные файлы"));
    ButtonClearFiles->SetHint(QString::fromUtf16(u"Нажмите, чтобы удалить все файлы"));
    ButtonAddFolder = MakeButton(this, files, "ButtonAddFolder", u"Добавить папку", 814, 236);
    ButtonAddFolder->OnClick = [this](TObject *) { ButtonAddFolderClick(); };
    ButtonMoveFile1 = MakeButton(this, files, "ButtonMoveFile1", u"<", 814, 286, 70);
    ButtonMoveFile2 = MakeButton(this, files, "ButtonMoveFile2", u">", 894, 286, 70);
    ButtonMoveFile1->SetHint(QString::fromUtf16(u"Нажмите, чтобы переместить файл влево"));
    ButtonMoveFile2->SetHint(QString::fromUtf16(u"Нажмите, чтобы переместить файл вправо"));
    ButtonMoveFile1->OnClick = [this](TObject *) { ButtonMoveFileClick(true); };
    ButtonMoveFile2->OnClick = [this](TObject *) { ButtonMoveFileClick(false); };
    ButtonRotate = MakeButton(this, BrowserFiles, "ButtonRotate", u"↻", 0, 0, 26, 26);
    ButtonCrop = MakeButton(this, BrowserFiles, "ButtonCrop", u"⌗", 0, 0, 26, 26);
    ButtonCut = MakeButton(this, BrowserFiles, "ButtonCut", u"✂", 0, 0, 26, 26);
    ButtonMute = MakeButton(this, BrowserFiles, "ButtonMute", u"♪", 0, 0, 26, 26);
    ButtonRotate->SetHint(QString::fromUtf16(u"Повернуть"));
    ButtonCrop->SetHint(QString::fromUtf16(u"Кадрировать"));
    ButtonCut->SetHint(QString::fromUtf16(u"Обрезать видео"));
    ButtonMute->SetHint(QString::fromUtf16(u"Громкость"));
    // The four clip buttons lie on the browser and serve one thumbnail at a time. PlaceClipButtons
    // moves them there and writes its index into their tags; -1 means that they have not been
    // placed yet.
    for (TButton *b : {ButtonRotate, ButtonCrop, ButtonCut, ButtonMute}) {
        b->SetVisible(false);
        b->SetTag(-1);
        b->SetShowHint(true);
        // A press makes the button's thumbnail the selected one before the command runs.
        b->OnMouseDown = [this, b](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
            const int32_t i = int32_t(b->Tag());
            if (ClipIndexValid(i) && BrowserFiles->SelectedImage() != i)
                BrowserFiles->SetSelectedImage(i);
        };
    }
    ButtonRotate->OnClick = [this](TObject *) { ButtonRotateClick(); };
    ButtonCrop->OnClick = [this](TObject *) { ButtonCropClick(); };
    ButtonCut->OnClick = [this](TObject *) { ButtonCutClick(); };
    ButtonMute->OnClick = [this](TObject *) { ButtonMuteClick(); };
    // The place of the pointer decides and not the selection: empty space adds files, a thumbnail
    // has its file replaced.
    BrowserFiles->OnDblClick = [this](TObject *) {
        const TPoint p = BrowserFiles->ScreenToClient(Mouse->CursorPos());
        if (BrowserFiles->ImageAtPos(p.X, p.Y) < 0)
            ButtonAddFilesClick();
        else
            ReplaceSelectedFile();
    };
    // The buttons do not scroll with the images, so a changed view has to place them again.
    BrowserFiles->OnViewChange = [this](TObject *) { PlaceClipButtons(); };
    BrowserFiles->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t Y) {
        BrowserFilesMouse(X, Y);
    };
    BrowserFiles->OnMouseDown = [this](TObject *, TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
        // A right press selects what lies under it, so that the popup menu's Delete applies to
        // that file. On empty space the selection is dropped, and UpdateComponents then disables
        // Delete.
        if (Button == mbRight) {
            const int32_t i = BrowserFiles->ImageAtPos(X, Y);
            if (i >= 0)
                BrowserFiles->SetSelectedImage(i);
            else
                BrowserFiles->Deselect();
            UpdateComponents();
            return;
        }
        BrowserFilesMouse(X, Y);
    };
    BuildFilesPopupAndLoadPanel();

    BuildMusicPage();
}

// Gives the path of the template's .vpt file, or an empty string for an index outside the
// catalogue, such as -1. LoadTemplateMusic answers an empty path with false.
QString TFormWizardPostcard::TemplateFile(int32_t Index) const
{
    if (Index < 0 || Index >= int32_t(FTemplates.size()))
        return QString();
    return postcard::FindTemplateFile(fBasePathTemplates, FTemplates[size_t(Index)].Name,
                                      QStringLiteral(".vpt"));
}

// Builds a cell's picture: the preview fitted into the thumbnail on white, a thin outline, and the
// badge when content has yet to be downloaded. Without a preview the outline takes the full area.
// Index is used without a test, so callers must pass one that lies in FTemplates.
QImage TFormWizardPostcard::TemplateThumbnail(int32_t Index) const
{
    const postcard::TTemplateEntry &entry = FTemplates[size_t(Index)];
    QImage thumb(ThumbWidth, ThumbHeight, QImage::Format_ARGB32);
    thumb.fill(Qt::white);
    QPainter p(&thumb);
    const QImage preview(postcard::FindTemplateFile(fBasePathTemplates, entry.Name, QStringLiteral(".jpg")));
    QRect picture(0, 0, ThumbWidth, ThumbHeight);
    if (!preview.isNull()) {
        // An 800 x 600 preview becomes 192 x 144 and starts at X 32, leaving white at both sides.
        // Outline and badge follow this smaller rectangle.
        const QImage fitted =
            preview.scaled(ThumbWidth, ThumbHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture = QRect((ThumbWidth - fitted.width()) / 2, (ThumbHeight - fitted.height()) / 2,
                        fitted.width(), fitted.height());
        p.drawImage(picture.topLeft(), fitted);
    }
    p.setPen(QColor(224, 224, 224));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's size. At the full size its
    // right and lower lines would fall outside the image.
    p.drawRect(picture.adjusted(0, 0, -1, -1));
    if (entry.Required.NeedDownloadContent)
        DrawDownloadBadge(p, picture.adjusted(0, 0, -1, -1), FHost.DownloadIcon(),
                          !PostcardFilesUrl.isEmpty());
    return thumb;
}

// Fills the browser in catalogue order with one image per template, so an index in
// BrowserTemplates is also an index in FTemplates; the other template methods rely on that.
// ShowTemplatesLoading may bring up PanelLoadFiles while the catalogue is read, and it is hidden
// here whether or not it appeared.
void TFormWizardPostcard::LoadTemplatesBrowser()
{
    BrowserTemplates->LockUpdate();
    BrowserTemplates->Clear();
    FTemplates = postcard::LoadTemplateCatalogue(
        fBasePathTemplates, fAppPostcardPath,
        [this](int32_t Index, int32_t Count) { ShowTemplatesLoading(Index, Count); });
    PanelLoadFiles->SetVisible(false);
    for (int32_t i = 0; i < int32_t(FTemplates.size()); ++i) {
        const int32_t at = BrowserTemplates->AppendImage(TemplateThumbnail(i));
        BrowserTemplates->SetImageBottomText(at,
                                             AssociateTemplateNames.DisplayName(FTemplates[size_t(i)].Name));
    }
    BrowserTemplates->Deselect();
    BrowserTemplates->UnlockUpdate();
}

// Copies the selected template's needs into FNeed and ends the demo of another template. Code that
// sets the selection itself calls this as well, so it may run twice for one choice and must then
// give the same result.
void TFormWizardPostcard::BrowserTemplatesImageSelect(int32_t Index)
{
    if (TemplateDemo->Tag() >= 0 && TemplateDemo->Tag() != Index)
        StopTemplateDemo();
    if (Index >= 0 && Index < int32_t(FTemplates.size())) {
        const postcard::TRequiredNumberFiles &r = FTemplates[size_t(Index)].Required;
        FNeed = {r.VideoCount, r.PhotoCount, r.AudioCount};
    }
    UpdateComponents();
}

// Downloads a template's package and returns whether its content is in place afterwards. The
// answer comes from looking at the installed content and not from the download call, so it holds
// however the download ended. The thumbnail is drawn again because its badge depends on the flag.
bool TFormWizardPostcard::DownloadTemplateContent(int32_t Index)
{
    StopTemplateDemo();
    if (Index < 0 || Index >= int32_t(FTemplates.size()))
        return false;
    postcard::TTemplateEntry &entry = FTemplates[size_t(Index)];
    postcard::DownloadTemplatePackage(this, fBasePathTemplates, entry.Name, PostcardFilesUrl,
                                      fAppPostcardPath);
    entry.Required.NeedDownloadContent =
        !postcard::TemplateContentInstalled(fBasePathTemplates, fAppPostcardPath, entry.Name);
    BrowserTemplates->SetImage(Index, TemplateThumbnail(Index));
    return !entry.Required.NeedDownloadContent;
}

namespace
{

// The files of Files the add command takes, Need and Have as FilesToAdd takes them: a file that
// does not read leaves its place to the next of its kind and goes to Unreadable.
QStringList ReadableFilesToAdd(const postcard::TFileNeeds &Need, const postcard::TFileNeeds &Have,
                               QStringList &Files, QStringList &Unreadable)
{
    // With two photos missing and a, b and c given, where b does not read, the first round takes a
    // and b, strikes b from Files, and the second takes a and c. Another round needs a newly
    // unreadable file, which is then removed, so the loop ends.
    for (;;) {
        QStringList taken = postcard::FilesToAdd(Need, Have, Files);
        const qsizetype before = Unreadable.size();
        for (const QString &file : taken)
            if (!WizardFileReadable(file))
                Unreadable << file;
        if (Unreadable.size() == before)
            return taken;
        for (qsizetype k = before; k < Unreadable.size(); ++k)
            Files.removeOne(Unreadable[k]);
    }
}

} // namespace

// Adds those of the given files the template still needs and returns how many were added. Choosing
// and testing come first, then the loading, and the messages last, after the block with
// TFilesLoading has closed. By then the hourglass is gone and the panels work again, so a message
// can wait for the user.
int32_t TFormWizardPostcard::AddFiles(const QStringList &Given)
{
    // Window messages run during a load, so a second add can arrive before the first has ended; it
    // is turned away.
    if (FLoadingFiles)
        return 0;
    QStringList Files = Given, unreadable;
    const QStringList taken =
        ReadableFilesToAdd(FNeed, postcard::CountWizardFileKinds(FileItems), Files, unreadable);
    std::vector<int32_t> added;
    {
        // The progress dialog comes from five files on. Files has lost the unreadable ones but
        // still holds those without a place, so it can count more than will be loaded.
        TFilesLoading loading(*this, Files.size() > 4);
        BrowserFiles->LockUpdate();
        for (qsizetype k = 0; k < taken.size(); ++k) {
            if (loading.Stopped())
                break;
            const QString &file = taken[k];
            TWizardFileItem &item = FileItems[size_t(AddWizardFileItem(FileItems))];
            postcard::SetWizardFile(item, file);
            if (item.TypeFile == TWizardTypeFile::wtfImage)
                item.Duration = postcard::kPostcardPhotoDuration;
            std::unique_ptr<TBitmap32> thumb;
            // A thumbnail that fails is logged, and the file stays with an empty picture, as an
            // audio file does. An image is appended in each case, which keeps the browser's
            // indexes equal to those of FileItems.
            try {
                if (item.TypeFile != TWizardTypeFile::wtfAudio)
                    thumb = MakeWizardItemThumbnail(item, 150 - 24, 150 - 44, true);
            } catch (const Exception &) {
                LogSwallowedException("TFormWizardPostcard.AddFiles", file);
            }
            item.ClearCropAndRotate();
            const int32_t at = BrowserFiles->AppendImage(thumb ? thumb->Image().copy() : QImage());
            BrowserFiles->SetImageBottomText(at, QFileInfo(file).fileName());
            added.push_back(at);
            loading.Step(k, taken.size());
        }
        BrowserFiles->SelectImages(added);
        BrowserFiles->UnlockUpdate();
        if (!added.empty())
            BrowserFiles->ScrollToImage(BrowserFiles->ImageCount() - 1);
        UpdateComponents();
    }
    // A file the template has no place for is named, never dropped unseen, even after a Stop: the
    // files the Stop kept out had a place and are not named.
    if (!unreadable.isEmpty())
        ShowMessageBoxStyled(UnreadableFilesMessage(unreadable), MB_OK | MB_ICONERROR, QString(), nullptr);
    if (const QString leftOut = postcard::LeftOutFilesMessage(Files, taken, FNeed); !leftOut.isEmpty())
        ShowMessageBoxStyled(leftOut, MessageInfo, QString(), nullptr);
    return int32_t(added.size());
}

void TFormWizardPostcard::ButtonAddFilesClick()
{
    const postcard::TFileNeeds have = postcard::CountWizardFileKinds(FileItems);
    // Each kind is held at 0 before the sum. With two photos missing and two videos too many, the
    // bare differences would add up to 0 and the user would be told that there are enough files.
    const postcard::TFileNeeds missing{std::max(0, FNeed.Videos - have.Videos),
                                       std::max(0, FNeed.Photos - have.Photos), 0};
    if (missing.Videos + missing.Photos == 0) {
        ShowMessageBoxStyled(MSG_INF_ENOUGH_FILES, MessageInfo, QString(), nullptr);
        return;
    }
    TPostcardOpenDialog settings;
    settings.Filter = postcard::AddFilesFilter(missing);
    settings.FilterIndex = 3;
    AddFiles(FHost.RunOpenDialog(settings));
}

void TFormWizardPostcard::ReplaceSelectedFile()
{
    const int32_t target = BrowserFiles->SelectedImage();
    if (!ClipIndexValid(target))
        return;
    TPostcardOpenDialog settings;
    // The filter is made of pairs of description and mask divided by bars. Two entries have 3 bars
    // and three have 5, so more than 3 bars shows that the third entry is there.
    settings.Filter = postcard::ReplaceFilesFilter(FNeed, postcard::CountWizardFileKinds(FileItems),
                                                   FileItems[size_t(target)].IsVideoFile);
    // The union entry, when offered, is the third.
    settings.FilterIndex = settings.Filter.count(u'|') > 3 ? 3 : 1;
    ReplaceFile(target, FHost.RunOpenDialog(settings));
}

// Puts one of Files in the place of item Index and returns whether it did. ReplacementFile is
// asked again until its offer reads or there is none; an unreadable offer is struck from the list,
// so the loop ends. The old file stays if nothing fits.
bool TFormWizardPostcard::ReplaceFile(int32_t Index, const QStringList &Files)
{
    if (!ClipIndexValid(Index))
        return false;
    TWizardFileItem &item = FileItems[size_t(Index)];
    QStringList files = Files, unreadable;
    QString file;
    for (;;) {
        file = postcard::ReplacementFile(FNeed, postcard::CountWizardFileKinds(FileItems), item.IsVideoFile,
                                         files);
        if (file.isEmpty() || WizardFileReadable(file))
            break;
        unreadable << file;
        files.removeOne(file);
    }
    if (!unreadable.isEmpty())
        ShowMessageBoxStyled(UnreadableFilesMessage(unreadable), MB_OK | MB_ICONERROR, QString(), nullptr);
    if (file.isEmpty())
        return false;
    postcard::SetWizardFile(item, file);
    RefreshFileThumbnail(Index);
    BrowserFiles->SetImageBottomText(Index, QFileInfo(file).fileName());
    BrowserFiles->SelectImages({Index});
    UpdateComponents();
    return true;
}

void TFormWizardPostcard::DeleteSelectedFiles()
{
    std::vector<int32_t> selected = BrowserFiles->MultiSelectedImages();
    if (selected.empty() && BrowserFiles->SelectedImage() >= 0)
        selected.push_back(BrowserFiles->SelectedImage());
    // Deletes from the highest index down, so that those still to come stay right. With 1 and 3
    // selected, deleting 1 first would turn 3 into 2.
    std::sort(selected.rbegin(), selected.rend());
    BrowserFiles->LockUpdate();
    for (int32_t i : selected) {
        BrowserFiles->DeleteImage(i);
        DeleteWizardFileItem(FileItems, i);
    }
    BrowserFiles->UnlockUpdate();
    UpdateComponents();
}

void TFormWizardPostcard::ClearFiles()
{
    BrowserFiles->Clear();
    FileItems.clear();
    UpdateComponents();
}

void TFormWizardPostcard::ButtonRandomClick()
{
    // The browser and the items go into one call, because shuffling one alone would put thumbnails
    // on the wrong files.
    postcard::ShuffleFiles(*BrowserFiles, FileItems, postcard::ShuffleRandom);
    UpdateComponents();
}

// Creates the popup menu of the files browser and the panel that shows the reading of the
// templates. The constructor must run this, through BuildLayout, before LoadTemplatesBrowser,
// whose progress callback uses the panel.
void TFormWizardPostcard::BuildFilesPopupAndLoadPanel()
{
    PopupBrowserFiles = new TPopupMenu(this);
    PopupBrowserFiles->SetName(QStringLiteral("PopupBrowserFiles"));
    auto item = [this](const char *Name, const char16_t *Caption, TShortCut Keys, std::function<void()> Run) {
        auto *i = new TMenuItem(this);
        i->SetName(QString::fromLatin1(Name));
        i->SetCaption(QString::fromUtf16(Caption));
        i->SetShortCut(Keys);
        // The separator comes with a null Run and gets no handler, since calling an empty
        // std::function throws.
        if (Run)
            i->OnClick = [Run = std::move(Run)](TObject *) { Run(); };
        PopupBrowserFiles->Items()->Add(i);
        return i;
    };
    ItemAddFiles =
        item("ItemAddFiles", u"Добавить файлы...", ShortCut('O', scCtrl), [this] { ButtonAddFilesClick(); });
    ItemAddFolder = item("ItemAddFolder", u"Добавить папку с файлами...", ShortCut('O', scCtrl | scShift),
                         [this] { ButtonAddFolderClick(); });
    item("ItemSep1", u"-", scNone, nullptr);
    ItemDelFiles =
        item("ItemDelFiles", u"Удалить", ShortCut(VK_DELETE, 0), [this] { DeleteSelectedFiles(); });
    ItemClearFiles = item("ItemClearFiles", u"Очистить...", ShortCut(VK_DELETE, scCtrl),
                          [this] { ButtonClearFilesClick(); });
    BrowserFiles->SetPopupMenu(PopupBrowserFiles);
    OnShortCut = [this](TWMKey &Msg, bool &Handled) { FormShortCut(Msg, Handled); };

    PanelLoadFiles = Make<TPanel>(this, Pages[PageTemplates], "PanelLoadFiles");
    PanelLoadFiles->SetCaption(QString::fromUtf16(u"Загрузка списка файлов..."));
    PanelLoadFiles->SetBounds(292, 240, 400, 90);
    PanelLoadFiles->SetVisible(false);
    ProgressBarLoadFiles = Make<TsProgressBar>(this, PanelLoadFiles, "ProgressBarLoadFiles");
    ProgressBarLoadFiles->SetBounds(20, 62, 360, 16);
    ProgressBarLoadFiles->SetMin(0);
    // The real maximum is known later: ShowTemplatesLoading sets it when it first shows the panel.
    ProgressBarLoadFiles->SetMax(0);
}

// Passes a key to the popup menu of the files page. Nothing is passed during a load, as Delete
// would change FileItems while AddFiles is filling it.
void TFormWizardPostcard::FormShortCut(TWMKey &Msg, bool &Handled)
{
    // The browser's popup keys are the files page's own; other pages leave Delete to their editors.
    if (FStep != PageFiles || FLoadingFiles)
        return;
    Handled = PopupBrowserFiles->IsShortCut(KeyShortCut(Msg));
}

// Reports the reading of the catalogue. The first call that shows the panel also sets the maximum.
// Index counts from 0, so the last of 40 templates gives 40 of 40. The reading keeps the thread
// busy, so the panel is painted at once with Repaint.
void TFormWizardPostcard::ShowTemplatesLoading(int32_t Index, int32_t Count)
{
    if (!postcard::ShowsTemplatesLoadingPanel(Count))
        return;
    if (!PanelLoadFiles->Visible()) {
        ProgressBarLoadFiles->SetMax(Count);
        PanelLoadFiles->BringToFront();
        PanelLoadFiles->SetVisible(true);
    }
    ProgressBarLoadFiles->SetPosition(Index + 1);
    PanelLoadFiles->Repaint();
}

// Loads the music side of a template for the music page. FFileTrackTemplate is emptied first and
// set again near the end, so a load that breaks off is not taken for a finished one by
// NextFromFiles. An exception is logged and gives false.
bool TFormWizardPostcard::LoadTemplateMusic(const QString &TemplateFile)
{
    FFileTrackTemplate.clear();
    if (!QFileInfo(TemplateFile).isFile())
        return false;
    try {
        // The editor is created with the first template and kept for later ones. It works on the
        // form's own timeline as its storyboard.
        if (!FEditor) {
            FEditor = std::make_unique<TProjectVideoEditor>();
            FEditor->StoryBoard = FTimeLine;
        }
        int64_t duration = 0;
        if (!FEditor->LoadTraksTemplate(TemplateFile, fAppPostcardPath, duration))
            return false;
        bool ok = true;
        if (duration <= 0) {
            // No recorded length: the whole template is prepared, which puts its music on the timeline.
            ok = PrepareEditorStep(TemplateFile, false);
        } else {
            FProjectDuration = duration;
            FProgressChanging = true;
            // The bar counts in 32 bits, so a longer duration is cut to INT32_MAX and does not
            // wrap.
            ProgressBar->SetMax(int32_t(std::min<int64_t>(duration, INT32_MAX)));
            FProgressChanging = false;
            postcard::PrepareTemplateTracks(*FTimeLine->TrackList(), TemplateFile,
                                            QDir::cleanPath(QFileInfo(TemplateFile).absolutePath() +
                                                            QStringLiteral("/../PostacdMusicNames.dat")),
                                            GetLanguageName());
        }
        // NextFromFiles sets the tag to 0 when the template changes. With another value the list
        // on the page is left as it is.
        if (ListBoxMusic->Tag() == 0)
            ListTemplateMusic();
        FFileTrackTemplate = TemplateFile;
        return ok;
    } catch (const Exception &) {
        LogSwallowedException("TFormWizardPostcard.LoadTemplateMusic", TemplateFile);
    }
    return false;
}

// Draws the length badge on a video's thumbnail and stores its rectangle in BrowserTimePanels,
// where TimePanelAtPos finds it for the hint. The entry is set to -1 first, so an image that has
// no badge any more leaves no old rectangle for the mouse to hit.
void TFormWizardPostcard::BrowserFilesImageDraw2(int32_t Index, const TRect &ImageRect, TCanvas *Canvas)
{
    // The rectangles are kept by index, so a changed number of images makes them useless. They are
    // filled in again as the images are drawn.
    if (int32_t(BrowserTimePanels.size()) != BrowserFiles->ImageCount())
        BrowserTimePanels.assign(size_t(BrowserFiles->ImageCount()), TRect{-1, -1, -1, -1});
    if (Index >= 0 && Index < int32_t(BrowserTimePanels.size()))
        BrowserTimePanels[size_t(Index)] = TRect{-1, -1, -1, -1};
    const postcard::TVideoBadge badge = postcard::VideoDurationBadge(FileItems, Index, fNeededVideoDurations);
    if (badge.Own.isEmpty() || !Canvas)
        return;
    // The own length in red when the video is shorter than its place needs.
    Canvas->Brush().Style = bsSolid;
    Canvas->Brush().Color = clWhite;
    const int32_t ownWidth = Canvas->TextWidth(badge.Own);
    // Four pixels of margin on each side: texts 30 and 40 wide give a badge of 78, and the second
    // text starts at left + 34.
    const int32_t width = ownWidth + Canvas->TextWidth(badge.Needed) + 8;
    const int32_t height = Canvas->TextHeight(QStringLiteral("0")) + 4;
    const int32_t left = ImageRect.Right - width - 3;
    const int32_t top = ImageRect.Top + 3;
    Canvas->FillRect(Rect(left, top, left + width, top + height));
    if (Index >= 0 && Index < int32_t(BrowserTimePanels.size()))
        BrowserTimePanels[size_t(Index)] = Rect(left, top, left + width, top + height);
    Canvas->Brush().Style = bsClear;
    Canvas->Font().Color = badge.Short() ? clRed : clBlack;
    Canvas->TextOut(left + 4, top + 2, badge.Own);
    Canvas->Font().Color = clBlack;
    Canvas->TextOut(left + 4 + ownWidth, top + 2, badge.Needed);
}

// Shows what is still missing or, once nothing is, the template's needs. The message is the one
// NextFromFiles puts in a box, so the label and the box agree.
void TFormWizardPostcard::UpdateFilesHint()
{
    const postcard::TFileNeeds have = postcard::CountWizardFileKinds(FileItems);
    const QString missing = postcard::MissingFilesMessage(FNeed, BrowserFiles->ImageCount(), have);
    LabelHintFiles->SetCaption(missing.isEmpty() ? postcard::TemplateNeedsHint(true, FNeed)
                                                 : missing.trimmed());
}

// Brings the pages, buttons and labels into line with FStep, the selections and the lists. Call it
// after a change to one of them. It works from the present state, so callers need not say what
// they changed.
void TFormWizardPostcard::UpdateComponents()
{
    ButtonBack->SetVisible(FStep > 0);
    ButtonBack->SetEnabled(FStep > 0);
    ButtonNext->SetEnabled(FStep < PageFinish);
    for (int32_t i = 0; i < PageCount; ++i)
        Pages[i]->SetVisible(i == FStep);
    LabelNumPage->SetCaption(QString::number(FStep + 1) + QStringLiteral("/5"));
    LabelPage->SetCaption(*PageTitles[FStep]);
    switch (FStep) {
    case PageTemplates:
        LabelHintTemplate->SetCaption(
            postcard::TemplateNeedsHint(BrowserTemplates->SelectedImage() >= 0, FNeed));
        break;
    case PageFiles: {
        UpdateFilesHint();
        std::vector<int32_t> selected = BrowserFiles->MultiSelectedImages();
        if (selected.empty() && BrowserFiles->SelectedImage() >= 0)
            selected.push_back(BrowserFiles->SelectedImage());
        const postcard::TMoveButtons move = postcard::MoveFileButtons(selected, BrowserFiles->ImageCount());
        ButtonMoveFile1->SetEnabled(move.Left);
        ButtonMoveFile2->SetEnabled(move.Right);
        PlaceClipButtons();
        const int32_t count = BrowserFiles->ImageCount();
        LabelEmptyFiles->SetVisible(count == 0);
        ButtonDelFiles->SetEnabled(BrowserFiles->SelectedImage() >= 0 ||
                                   BrowserFiles->MultiSelectedImagesCount() > 0);
        ButtonClearFiles->SetEnabled(count > 0);
        // The menu entries copy the state of the buttons, so both ways to a command open and close
        // together.
        ItemDelFiles->SetEnabled(ButtonDelFiles->Enabled());
        ItemClearFiles->SetEnabled(ButtonClearFiles->Enabled());
        ButtonRandom->SetEnabled(count >= 2);
        break;
    }
    case PageMusic: {
        const int32_t s = ListBoxMusic->ItemIndex();
        const int32_t count = ListBoxMusic->Count();
        ButtonDeleteMusic->SetEnabled(s >= 0);
        ButtonClearMusic->SetEnabled(count > 0);
        ButtonMusicFaders->SetEnabled(count > 0);
        // With three tracks and the last one selected, s is 2: moving up is allowed, and moving
        // down is not, as 2 < 2 fails. Without a selection s is -1 and both are off.
        ButtonGoTop->SetEnabled(s > 0);
        ButtonGoBottom->SetEnabled(s >= 0 && s < count - 1);
        // The two large buttons stand over the empty list.
        for (TControl *c :
             {static_cast<TControl *>(ButtonMusicLibrary), static_cast<TControl *>(ButtonAddMusicFromFile),
              static_cast<TControl *>(LabelHintMusic)}) {
            c->SetVisible(count == 0);
            if (count == 0)
                c->BringToFront();
        }
        // The hint's width follows the language.
        if (count == 0)
            PanelBoxMusicResize();
        UpdateMusicDurationLabels();
        break;
    }
    default:
        break;
    }
}

// Settles the chosen template: asks before files would be dropped, fetches missing content, reads
// the needs anew and removes the surplus last. A refusal or a failed download thus leaves the
// user's files as they were. An image must be selected, which ButtonNextClick checks, as the index
// is used here without a test.
bool TFormWizardPostcard::NextFromTemplates()
{
    const int32_t index = BrowserTemplates->SelectedImage();
    const postcard::TFileNeeds have = postcard::CountWizardFileKinds(FileItems);
    const QString question = postcard::ExcessFilesQuestion(FNeed, have);
    if (!question.isEmpty() &&
        ShowMessageBoxStyled(question, MessageYesNoInfo, QString(), nullptr) != IdYes) {
        // A refusal goes back to the template settled before, if there is one. The select handler
        // is called as well, because it brings back that template's FNeed.
        if (FOldIndexTemplate >= 0) {
            BrowserTemplates->SetSelectedImage(FOldIndexTemplate);
            BrowserTemplatesImageSelect(FOldIndexTemplate);
        }
        return false;
    }
    StopTemplateDemo();
    postcard::TTemplateEntry &entry = FTemplates[size_t(index)];
    // Worked out anew, since the content may have come or gone after the catalogue was read.
    entry.Required.NeedDownloadContent =
        !postcard::TemplateContentInstalled(fBasePathTemplates, fAppPostcardPath, entry.Name);
    if (entry.Required.NeedDownloadContent && !DownloadTemplateContent(index))
        return false;
    // The needs in the catalogue may date from before the download, so they are read again from
    // the template as it is now.
    const postcard::TRequiredNumberFiles r =
        postcard::ReadTemplateRequirements(fBasePathTemplates, fAppPostcardPath, entry.Name);
    FNeed = {r.VideoCount, r.PhotoCount, r.AudioCount};
    // Cleared first, so that a failed read leaves no lengths of the former template. With an empty
    // list BrowserFilesMouse shows no hint, and the step itself goes on.
    fNeededVideoDurations.clear();
    try {
        if (FNeed.Videos > 0)
            LoadVideoDurationForReplace(TemplateFile(index), fNeededVideoDurations);
    } catch (const Exception &) {
        LogSwallowedException("TFormWizardPostcard.NextFromTemplates", entry.Name);
    }
    const bool ok = FNeed.Videos + FNeed.Photos + FNeed.Audios > 0;
    // A refusal has returned above, so a question that is not empty here was answered with Yes.
    // The callback deletes the image that belongs to each removed item.
    if (ok && !question.isEmpty())
        postcard::RemoveExcessFiles(FileItems, FNeed, [this](int32_t I) { BrowserFiles->DeleteImage(I); });
    FOldIndexTemplate = index;
    return ok;
}

// Lets the user on once the template has its files, and loads its music. With the same template as
// before the music list stays as the user left it. Another template empties both lists and sets
// the tag to 0, which makes LoadTemplateMusic fill the page again.
bool TFormWizardPostcard::NextFromFiles()
{
    StopTemplateDemo();
    TimerPreview->SetEnabled(false);
    const QString missing = postcard::MissingFilesMessage(FNeed, BrowserFiles->ImageCount(),
                                                          postcard::CountWizardFileKinds(FileItems));
    if (!missing.isEmpty()) {
        ShowMessageBoxStyled(missing, MessageInfo, QString(), nullptr);
        return false;
    }
    const QString file = TemplateFile(FOldIndexTemplate);
    if (!FFileTrackTemplate.isEmpty() && FFileTrackTemplate == file)
        return true;
    TempTrackList->Clear();
    ListBoxMusic->Clear();
    ListBoxMusic->SetTag(0);
    return LoadTemplateMusic(file);
}

// Prepares the editor page. The old text data is dropped, and it is gathered again just when the
// editor was last prepared with this same template, as texts of another would not fit its layers.
// That has to come before PrepareEditorStep sets the template up again; SaveTemplate follows only
// on success.
void TFormWizardPostcard::NextFromMusic()
{
    StopTemplateDemo();
    TimerPreview->SetEnabled(false);
    const QString file = TemplateFile(FOldIndexTemplate);
    const bool sameTemplate = !FFileTemplate.isEmpty() && FFileTemplate == file;
    FEditorParts->TextLayersData.clear();
    if (sameTemplate)
        SaveTextLayersData();
    if (PrepareEditorStep(file, true))
        FEditorParts->SaveTemplate();
}

// Goes one page forward if the current page's step agrees. The music and the editor's preview stop
// first, even when the step is then refused. The finish page has no case of its own, so ok stays
// false there and FStep cannot run past the last page.
void TFormWizardPostcard::ButtonNextClick(TObject *)
{
    StopMusicPreview();
    if (FStep == PageEditor && GetPreviewPlaying())
        ButtonPlayClick();
    bool ok = false;
    switch (FStep) {
    case PageTemplates:
        if (BrowserTemplates->SelectedImage() < 0) {
            ShowMessageBoxStyled(MSG_HINT_TEMPLATE, MessageInfo, QString(), nullptr);
            return;
        }
        ok = NextFromTemplates();
        break;
    case PageFiles:
        ok = NextFromFiles();
        break;
    case PageMusic:
        NextFromMusic();
        ok = true;
        break;
    case PageEditor:
        ok = true;
        break;
    default:
        break;
    }
    if (ok) {
        ++FStep;
        UpdateComponents();
    }
}

// Going back asks nothing and clears nothing here. Next runs the page's step again, which checks
// anew what has changed in the meantime.
void TFormWizardPostcard::ButtonBackClick(TObject *)
{
    if (FStep <= 0)
        return;
    StopMusicPreview();
    if (GetPreviewPlaying())
        ButtonPlayClick();
    --FStep;
    UpdateComponents();
}

// Closing is refused during a load, because AddFiles is still running further up the stack and
// goes on using the form. Otherwise the question comes when videos or photos have been added and
// neither button of the finish page carries a mark in its tag. In other cases CanClose keeps the
// value it came with.
void TFormWizardPostcard::FormCloseQuery(bool &CanClose)
{
    if (FLoadingFiles) {
        CanClose = false;
        return;
    }
    const postcard::TFileNeeds have = postcard::CountWizardFileKinds(FileItems);
    const bool finished = ButtonEditPostcard->Tag() + ButtonSavePostcard->Tag() != 0;
    if (!finished && have.Videos + have.Photos > 0)
        CanClose = ShowMessageBoxStyled(MSG_INF_POSTCARD_EXIT, MessageYesNoInfo, QString(), nullptr) == IdYes;
}

// Gives the size of the badge DrawDownloadBadge paints, by the same test of icon and server. The
// two must change together, or presses would miss the badge.
QSize TFormWizardPostcard::DownloadBadgeSize() const
{
    const TBitmap32 *icon = FHost.DownloadIcon();
    if (icon && icon->Width() > 0 && !PostcardFilesUrl.isEmpty())
        return QSize(icon->Width(), icon->Height());
    return QSize(FallbackBadgeSize, FallbackBadgeSize);
}

// Selects the template under the pointer, or downloads its content when a left press falls on the
// badge. After the download the template is selected too, whatever the result, so FNeed follows
// the template the user pressed.
void TFormWizardPostcard::BrowserTemplatesMouseDown(TMouseButton Button, TShiftState Shift, int32_t X,
                                                    int32_t Y)
{
    const int32_t index = BrowserTemplates->ImageAtPos(X, Y);
    if (index < 0 || index >= int32_t(FTemplates.size()))
        return;
    if (Button == mbLeft && !Shift.Contains(ssRight) &&
        FTemplates[size_t(index)].Required.NeedDownloadContent) {
        // The thumbnail's picture sits one pixel below the cell's top.
        const int32_t right = BrowserTemplates->ImageX(index) + ThumbWidth;
        const int32_t bottom = BrowserTemplates->ImageY(index) + 1 + ThumbHeight;
        const QSize badge = DownloadBadgeSize();
        // A cell at 10, 20 has its picture's lower right corner at 266, 165; the badge is looked
        // for from there, by its own width and height.
        if (postcard::DownloadBadgeHit(right, bottom, badge.width(), badge.height(), X, Y)) {
            DownloadTemplateContent(index);
            BrowserTemplates->SetSelectedImage(index);
            BrowserTemplatesImageSelect(index);
            return;
        }
    }
    if (index != BrowserTemplates->SelectedImage()) {
        BrowserTemplates->SetSelectedImage(index);
        BrowserTemplatesImageSelect(index);
    }
}

// Notes the template under the pointer and asks for its demo. A new template does not play at
// once: its index goes into the overlay's tag and the timer starts over, so a quick sweep across
// several thumbnails opens just the last one.
void TFormWizardPostcard::BrowserTemplatesMouseMove(int32_t X, int32_t Y)
{
    const int32_t index = BrowserTemplates->ImageAtPos(X, Y);
    FPointerItem = index;
    const TCursor cursor = index >= 0 ? crHandPoint : crDefault;
    if (BrowserTemplates->Cursor() != cursor)
        BrowserTemplates->SetCursor(cursor);
    if (index < 0) {
        if (TemplateDemo->Tag() >= 0)
            StopTemplateDemo();
        return;
    }
    if (index == TemplateDemo->Tag() && TemplateDemo->Visible())
        return;
    // The player still runs this template's demo and the overlay is merely hidden, so showing it
    // is enough.
    if (index == TemplateDemo->Tag() && FFPlayer->HasPlayState() &&
        (FFPlayer->PlayState() == psPlay || FFPlayer->PlayState() == psResume)) {
        TemplateDemo->SetVisible(true);
        return;
    }
    TemplateDemo->SetVisible(false);
    BrowserTemplates->Invalidate();
    TemplateDemo->SetTag(index);
    TimerTemplateDemo->SetTag(1);
    RestartTimer(TimerTemplateDemo);
}

void TFormWizardPostcard::BrowserTemplatesMouseLeave()
{
    // Leaving the browser for the demo above it is no leave.
    if (TemplateDemo->Visible()) {
        const TPoint p = TemplateDemo->ScreenToClient(Mouse->CursorPos());
        if (p.X >= 0 && p.Y >= 0 && p.X <= TemplateDemo->Width() && p.Y <= TemplateDemo->Height())
            return;
    }
    // Without this reset PlayTemplateDemo would still take the pointer to be on the thumbnail.
    FPointerItem = -1;
    if (TemplateDemo->Tag() >= 0)
        StopTemplateDemo();
}

// Ticks once for each request. The tag of 1 is set by BrowserTemplatesMouseMove and is cleared
// before the demo starts, so a request is used up even if playing fails.
void TFormWizardPostcard::TimerTemplateDemoTimer()
{
    TimerTemplateDemo->SetEnabled(false);
    const bool pending = TimerTemplateDemo->Tag() == 1;
    TimerTemplateDemo->SetTag(0);
    if (pending)
        PlayTemplateDemo(int32_t(TemplateDemo->Tag()));
}

// Opens or rewinds a template's demo and lays the overlay on its thumbnail. The pointer may have
// moved on since the timer was set, so it is tested before the file is opened and again
// afterwards. A template without an .mp4 file ends the demo.
void TFormWizardPostcard::PlayTemplateDemo(int32_t Index)
{
    if (Index < 0)
        return;
    if (FPointerItem != Index || Index >= int32_t(FTemplates.size())) {
        StopTemplateDemo();
        return;
    }
    const postcard::TTemplateEntry &entry = FTemplates[size_t(Index)];
    const QString demo = postcard::FindTemplateFile(fBasePathTemplates, entry.Name, QStringLiteral(".mp4"));
    if (!QFileInfo(demo).isFile()) {
        StopTemplateDemo();
        return;
    }
    // Keeps a second call out while a demo is still being opened.
    if (FOpenVideo)
        return;
    FOpenVideo = true;
    const bool alreadyOpen = FFPlayer->HasPlayState() && FFPlayer->FileName() == demo;
    // The still thumbnail fills the overlay until TimerPreviewTimer has the first picture of the
    // demo.
    TemplateDemo->SetPicture(TemplateThumbnail(Index));
    bool opened = true;
    if (!alreadyOpen) {
        // Windowless: the preview timer copies the pictures into the overlay.
        opened = FFPlayer->Open(demo, nullptr, false);
        if (!opened) {
            TemplateDemo->SetVisible(false);
            FFPlayer->Pause();
        }
    } else {
        // The handler is off during the pause and the seek, so a state they raise cannot start
        // TimerPlayerResume and rewind a second time.
        FFPlayer->SetOnPlayState(nullptr);
        FFPlayer->Pause();
        FFPlayer->Seek(0, {}, true);
        FFPlayer->SetOnPlayState([this](TObject *, TPlayState State) { FFPlayerPlayState(State); });
        FFPlayer->Resume();
    }
    FOpenVideo = false;
    if (!opened)
        return;
    if (TemplateDemo->Tag() == Index && FPointerItem == Index) {
        TemplateDemo->SetBounds(BrowserTemplates->ImageX(Index), BrowserTemplates->ImageY(Index) + 1,
                                ThumbWidth, ThumbHeight);
        // Asks for one picture at the next tick even if the player is not yet in its play state.
        FUpdatePosition = true;
        RestartTimer(TimerPreview);
        TemplateDemo->SetVisible(true);
    } else {
        StopTemplateDemo();
    }
}

// Ends the demo but leaves its file open in the player, so PlayTemplateDemo can rewind it without
// opening it again. It may be called when nothing plays; the player is paused only if it is
// running. An exception is logged and held back, so that the page change or selection that called
// this goes on.
void TFormWizardPostcard::StopTemplateDemo()
{
    try {
        TimerTemplateDemo->SetEnabled(false);
        TimerPreview->SetEnabled(false);
        TemplateDemo->SetVisible(false);
        if (FFPlayer->HasPlayState() && !FFPlayer->Paused()) {
            FFPlayer->Pause();
            TemplateDemo->SetTag(-1);
        }
        BrowserTemplates->Invalidate();
    } catch (const Exception &) {
        LogSwallowedException("TFormWizardPostcard.StopTemplateDemo");
    }
}

// The overlay hides the thumbnail, so its badge and outline are painted again on each demo
// picture, along with the time text. The overlay's tag names the template; for an index outside
// the catalogue the outline alone is drawn.
void TFormWizardPostcard::PaintDemoBadges(QImage &Picture, int64_t PtsUs)
{
    const int32_t index = int32_t(TemplateDemo->Tag());
    QPainter p(&Picture);
    const int32_t w = Picture.width(), h = Picture.height();
    if (index >= 0 && index < int32_t(FTemplates.size())) {
        const postcard::TTemplateEntry &entry = FTemplates[size_t(index)];
        if (entry.Required.NeedDownloadContent)
            DrawDownloadBadge(p, QRect(0, 0, w - 1, h - 1), FHost.DownloadIcon(),
                              !PostcardFilesUrl.isEmpty());
        QFont font = p.font();
        font.setPointSize(8);
        p.setFont(font);
        const QString text = postcard::TemplateDemoTimeText(PtsUs, entry.Info.Duration);
        const QFontMetrics metrics(font);
        const int32_t tw = metrics.horizontalAdvance(text), th = metrics.height();
        // Both corners are inclusive. A text 40 wide and 14 high in a picture 256 wide gives X 203
        // to 252 and Y 3 to 22: a box of 50 x 20 with 5 pixels beside the text and 3 above and
        // below it.
        const QRect badge(QPoint(w - tw - 13, 3), QPoint(w - 3 - 1, th + 9 - 1));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 220));
        p.drawRoundedRect(badge, 4, 4);
        p.setPen(Qt::black);
        p.drawText(badge, Qt::AlignCenter, text);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    p.setPen(QColor(224, 224, 224));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, w - 1, h - 1);
}

// Copies the player's present picture into the overlay. FStartPaint keeps a tick out while another
// is at work and is lowered after the try block, so a caught exception cannot leave it up. A
// picture is taken while the demo plays, once after FUpdatePosition, and while the tag counts
// down: a tag of 3 is good for three ticks.
void TFormWizardPostcard::TimerPreviewTimer()
{
    if (FStartPaint || AppClosing)
        return;
    const bool wasEnabled = TimerPreview->Enabled();
    FStartPaint = true;
    try {
        const bool playing = FFPlayer->HasPlayState() &&
                             (FFPlayer->PlayState() == psPlay || FFPlayer->PlayState() == psResume);
        if (playing || FUpdatePosition || TimerPreview->Tag() > 0) {
            FUpdatePosition = false;
            TBitmap32 frame;
            int64_t pts = 0;
            if (FFPlayer->CopyCurrentFrame(frame, pts) && frame.Width() > 0 && frame.Height() > 0) {
                // The copy has its own pixels, since frame ends with this block and the picture is
                // handed on to the overlay.
                QImage picture = frame.Image().copy();
                PaintDemoBadges(picture, pts);
                TemplateDemo->SetPicture(picture);
            }
        }
    } catch (const Exception &) {
        LogSwallowedException("TFormWizardPostcard.TimerPreviewTimer");
    }
    TimerPreview->SetEnabled(wasEnabled);
    FStartPaint = false;
    if (TimerPreview->Tag() > 0)
        TimerPreview->SetTag(TimerPreview->Tag() - 1);
}

// Makes the demo start over at its end. The rewind is left to a timer, so the player is not paused
// and sought from inside its own event.
void TFormWizardPostcard::FFPlayerPlayState(TPlayState State)
{
    if (State == psEnd && TemplateDemo->Tag() >= 0)
        RestartTimer(TimerPlayerResume);
}

void TFormWizardPostcard::TimerPlayerResumeTimer()
{
    TimerPlayerResume->SetEnabled(false);
    // As in PlayTemplateDemo, the handler stays off until the seek is done; otherwise a state
    // raised here could restart this timer.
    FFPlayer->SetOnPlayState(nullptr);
    FFPlayer->Pause();
    FFPlayer->Seek(0, {}, true);
    FFPlayer->SetOnPlayState([this](TObject *, TPlayState State) { FFPlayerPlayState(State); });
    FFPlayer->Resume();
}

// Both parallel lists must have the index. During AddFiles an item enters FileItems before its
// image is appended, and until then its index does not count.
bool TFormWizardPostcard::ClipIndexValid(int32_t Index) const
{
    return Index >= 0 && Index < int32_t(FileItems.size()) && Index < BrowserFiles->ImageCount();
}

// Puts the clip buttons on the selected thumbnail and hides them when it is scrolled out of sight,
// when nothing is selected or when another page is open. A photo gets rotate and crop, a video
// gets cut and mute as well, and an audio file gets none.
void TFormWizardPostcard::PlaceClipButtons()
{
    const int32_t i = BrowserFiles->SelectedImage();
    TButton *const buttons[] = {ButtonRotate, ButtonCrop, ButtonCut, ButtonMute};
    const int32_t top = BrowserFiles->ImageY(i);
    const bool shown = FStep == PageFiles && ClipIndexValid(i) && top + BrowserFiles->ThumbHeight() > 0 &&
                       top < BrowserFiles->Height();
    if (!shown) {
        for (TButton *b : buttons)
            b->SetVisible(false);
        return;
    }
    const TWizardTypeFile kind = FileItems[size_t(i)].TypeFile;
    const bool picture = kind == TWizardTypeFile::wtfVideo || kind == TWizardTypeFile::wtfImage;
    const bool video = kind == TWizardTypeFile::wtfVideo;
    const bool visible[] = {picture, picture, video, video};
    // A row along the thumbnail's bottom edge, above its name.
    int32_t x = BrowserFiles->ImageX(i) + 8;
    // 26 is the height of a button and 30 the space kept below it: a thumbnail 150 high that
    // starts at 20 has its row at 114.
    const int32_t y = top + BrowserFiles->ThumbHeight() - 26 - 30;
    for (size_t k = 0; k < 4; ++k) {
        buttons[k]->SetTag(i);
        buttons[k]->SetVisible(visible[k]);
        // Hidden buttons take up no place in the row. On a video's thumbnail at X 10 the four
        // stand at 18, 46, 74 and 102.
        if (visible[k]) {
            buttons[k]->SetBounds(x, y, 26, 26);
            x += 28;
        }
    }
}

// Works on a copy, because RotateAngle in the item must hold the user's turn alone; with the
// file's turn stored in it, the next refresh would add that again. Lengths found while the
// thumbnail was made are taken back into the item where it had 0.
QImage TFormWizardPostcard::FileThumbnail(TWizardFileItem &Item) const
{
    // The file's own turn comes under the user's.
    TWizardFileItem shown = Item;
    const int32_t meta = Item.MetaInfo.AngleRotate == -90 ? 270 : Item.MetaInfo.AngleRotate;
    // A file turned by 270 that the user turned by 180 gives 450, so 90 is shown. A file angle
    // other than 90, 180 or 270 counts as 0.
    shown.RotateAngle = ((meta == 90 || meta == 180 || meta == 270 ? meta : 0) + Item.RotateAngle) % 360;
    std::unique_ptr<TBitmap32> thumb;
    try {
        thumb = MakeWizardItemThumbnail(shown, 150 - 24, 150 - 44, false);
    } catch (const Exception &) {
        LogSwallowedException("TFormWizardPostcard.FileThumbnail", Item.FileName);
    }
    if (Item.Duration == 0)
        Item.Duration = shown.Duration;
    if (Item.MaxDuration == 0)
        Item.MaxDuration = shown.MaxDuration;
    return thumb ? thumb->Image().copy() : QImage();
}

void TFormWizardPostcard::RefreshFileThumbnail(int32_t Index)
{
    if (!ClipIndexValid(Index))
        return;
    BrowserFiles->SetImage(Index, FileThumbnail(FileItems[size_t(Index)]));
}

void TFormWizardPostcard::ButtonRotateClick()
{
    const int32_t i = int32_t(ButtonCrop->Tag());
    if (!ClipIndexValid(i))
        return;
    TWizardFileItem &item = FileItems[size_t(i)];
    item.RotateAngle = postcard::NextRotateAngle(item.RotateAngle);
    RefreshFileThumbnail(i);
}

// Opens the crop dialog on a temporary item and stores its crop in the file entry when the dialog
// returns 1. FCropFlag bars a second dialog and is lowered after the try block, so a caught
// exception does not lock the button. The index is tested again after the dialog, as the list may
// be shorter by then.
void TFormWizardPostcard::ButtonCropClick()
{
    const int32_t i = int32_t(ButtonCrop->Tag());
    if (FCropFlag || !ClipIndexValid(i))
        return;
    FCropFlag = true;
    try {
        TWizardFileItem &entry = FileItems[size_t(i)];
        std::unique_ptr<TVideoItem> temp;
        if (entry.TypeFile == TWizardTypeFile::wtfVideo)
            temp = CreateVideoItemFromWizardItem(entry, *ManagerEffects);
        else
            temp = CreatePhotoItemFromWizardItem(entry, *ManagerEffects);
        if (temp) {
            // 270 is taken as -90, so a file turned by 270 and by the user through 90 comes out at
            // 0 and not at 360.
            const int32_t meta = entry.MetaInfo.AngleRotate == 270 ? -90 : entry.MetaInfo.AngleRotate;
            const int32_t angle = meta + entry.RotateAngle;
            temp->SetAngleRotate(angle);
            temp->CropInfo.AngleRotate = angle;
            const TPoint ratio = FEditor && FEditor->Ratio().X > 0 ? FEditor->Ratio() : TPoint{16, 9};
            // The temporary item is no clip of the project: no undo step.
            if (ShowCropForVideoItem(temp.get(), 0, nullptr, ratio) == 1 && ClipIndexValid(i)) {
                FileItems[size_t(i)].CropInfo = temp->CropInfo;
                RefreshFileThumbnail(i);
            }
        }
    } catch (const Exception &) {
        LogSwallowedException("TFormWizardPostcard.ButtonCropClick", QString::number(i));
    }
    FCropFlag = false;
}

void TFormWizardPostcard::ButtonCutClick()
{
    const int32_t i = int32_t(ButtonCut->Tag());
    if (FormCutVideo || !ClipIndexValid(i) || FileItems[size_t(i)].TypeFile != TWizardTypeFile::wtfVideo)
        return;
    // A copy, so the values given to the dialog stay as they were while it is open. The result
    // goes into FileItems by index, after another test of that index.
    const TWizardFileItem entry = FileItems[size_t(i)];
    std::unique_ptr<TVideoItemFile> temp = CreateVideoItemFromWizardItem(entry, *ManagerEffects);
    if (!temp) {
        ShowMessageBoxStyled(MSG_ERR_NOT_LOAD_FILE, MB_OK | MB_ICONERROR, QString(), nullptr);
        return;
    }
    auto dialog = std::make_unique<TFormCutVideo>(this);
    dialog->SoundButton->SetVisible(false);
    // The item holds milliseconds and a length, the dialog takes units a thousand times finer and
    // an end. A CutBegin of 2000 with a Duration of 5000 becomes 2000000 and 7000000. The way back
    // divides by 1000, which drops a smaller remainder.
    int64_t b = entry.CutBegin * 1000;
    int64_t e = (entry.CutBegin + entry.Duration) * 1000;
    const double frameDuration = 0;
    if (dialog->ShowModalEx(CAPTION_CUT_VIDEO_TITLE, entry.FileName, temp->CropInfo, temp->GetAngleRotate(),
                            b, e, 0, entry.IsVideoMute, frameDuration) == 1 &&
        ClipIndexValid(i) && e > b) {
        FileItems[size_t(i)].CutBegin = b / 1000;
        FileItems[size_t(i)].Duration = (e - b) / 1000;
        BrowserFiles->Invalidate();
    }
}

// A second press closes the popup that the first one opened. The callback reads the button's tag
// when it runs and not when the popup opens, so the new volume goes to the item the button stands
// for at that moment, and is dropped if there is no such item.
void TFormWizardPostcard::ButtonMuteClick()
{
    if (IsVolumePopupActive()) {
        CloseVolumePopup();
        return;
    }
    const int32_t i = int32_t(ButtonMute->Tag());
    if (i < 0 || i >= int32_t(FileItems.size()))
        return;
    FPopupMute = FileItems[size_t(i)].IsVideoMute;
    FPopupVolume = FileItems[size_t(i)].Volume;
    const TPoint at = ButtonMute->ClientToScreen(TPoint{ButtonMute->Width() / 2, 0});
    ShowVolumePopup(
        this, at.X, at.Y,
        [this](TObject *, bool NewMute, int32_t NewVolume) {
            const int32_t k = int32_t(ButtonMute->Tag());
            if (k < 0 || k >= int32_t(FileItems.size()))
                return;
            FileItems[size_t(k)].IsVideoMute = NewMute;
            FileItems[size_t(k)].Volume = NewVolume;
        },
        FPopupMute, FPopupVolume, 100);
}

// Moves the selected files one way by the steps MoveSelectedFiles gives. They must run in order,
// as each counts on the places the one before has left, and each is done in the browser and in
// FileItems alike. The selection is then set again, and the view goes to its first file on the way
// left and to its last on the way right.
void TFormWizardPostcard::ButtonMoveFileClick(bool Left)
{
    std::vector<int32_t> selected = BrowserFiles->MultiSelectedImages();
    if (selected.empty() && BrowserFiles->SelectedImage() >= 0)
        selected.push_back(BrowserFiles->SelectedImage());
    if (selected.empty())
        return;
    const auto moves = postcard::MoveSelectedFiles(selected, BrowserFiles->ImageCount(), Left);
    BrowserFiles->LockUpdate();
    for (const auto &[from, to] : moves) {
        BrowserFiles->MoveImage(from, to);
        MoveWizardFileItem(FileItems, from, to);
    }
    BrowserFiles->SelectImages(selected);
    BrowserFiles->UnlockUpdate();
    BrowserFiles->ScrollToImage(Left ? selected.front() : selected.back());
    UpdateComponents();
}

void TFormWizardPostcard::ButtonClearFilesClick()
{
    if (ShowMessageBoxStyled(MSG_QUE_CLEAR_WIZARD_FILES, MB_YESNO | MB_ICONQUESTION, QString(), nullptr) !=
        IdYes)
        return;
    ClearFiles();
}

void TFormWizardPostcard::ButtonAddFolderClick()
{
    const postcard::TFileNeeds have = postcard::CountWizardFileKinds(FileItems);
    // The same clamped sum as in ButtonAddFilesClick, tested before the folder dialog so that the
    // user does not pick a folder in vain.
    if (std::max(0, FNeed.Videos - have.Videos) + std::max(0, FNeed.Photos - have.Photos) == 0) {
        ShowMessageBoxStyled(MSG_INF_ENOUGH_FILES, MessageInfo, QString(), nullptr);
        return;
    }
    const QString folder = SelectFolderDialog(CAPTION_SELECT_FOLDER, false);
    if (!folder.isEmpty())
        AddFolder(folder);
}

// Folder may come with or without its final slash. The listed names are joined to it, and AddFiles
// sorts out which of them the template needs. A folder without files gives a message and 0.
int32_t TFormWizardPostcard::AddFolder(const QString &Folder)
{
    const QString folder = Folder.endsWith(u'/') ? Folder : Folder + u'/';
    TStringList names;
    ListFolderContents(folder, nullptr, &names, -1, true, true);
    if (names.Count() == 0) {
        ShowMessageBoxStyled(MSG_INF_NOT_FOUND_IN_DIR, MessageInfo, QString(), nullptr);
        return 0;
    }
    QStringList files;
    for (int32_t k = 0; k < names.Count(); ++k)
        files.append(folder + names[k]);
    const int32_t added = AddFiles(files);
    if (added > 0)
        BrowserFiles->ScrollToImage(BrowserFiles->ImageCount() - 1);
    return added;
}

int32_t TFormWizardPostcard::TimePanelAtPos(int32_t X, int32_t Y) const
{
    return ::TimePanelAtPos(*BrowserFiles, BrowserTimePanels, X, Y);
}

// Shows the hint about the needed length over the length badge of a video that is too short, and
// turns it off elsewhere. The needed lengths are counted by video and not by file: with a photo
// first and two videos after it, item 2 is compared with entry 1. A length equal to the need is
// enough.
void TFormWizardPostcard::BrowserFilesMouse(int32_t X, int32_t Y)
{
    const int32_t i = TimePanelAtPos(X, Y);
    const int32_t k = postcard::VideoOrdinalOfItem(FileItems, i);
    if (i < 0 || k < 0 || k >= int32_t(fNeededVideoDurations.size()) ||
        FileItems[size_t(i)].Duration >= fNeededVideoDurations[size_t(k)]) {
        BrowserFiles->SetShowHint(false);
        return;
    }
    BrowserFiles->SetHint(
        QString(HINT_MIN_VIDEO_DURATION)
            .replace(QStringLiteral("%s"), MsToShortTimeStr(fNeededVideoDurations[size_t(k)])));
    BrowserFiles->SetShowHint(true);
}
