#include "src/mediapanels/FilesPanelOld.h"

#include "platform/gr32/Canvas.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/audiotools/FrameAudioRecord.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mediapanels/CategoryRows.h"
#include "src/mediapanels/FilesPanelParts.h"
#include "src/mediapanels/FootagePage.h"
#include "src/mediapanels/FootagePlayer.h"
#include "src/mediapanels/MediaPanelHost.h"
#include "src/mediapanels/SoundPage.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace
{

using filespanelparts::kPanelColour;
using filespanelparts::Make;
using filespanelparts::PictureOf;

// The start page's big buttons' glyphs, 36 × 36 on white: film, note, notes, envelope.
QImage GridIcon(int32_t Kind)
{
    QImage Icon(36, 36, QImage::Format_ARGB32);
    Icon.fill(Qt::white);
    QPainter P(&Icon);
    P.setRenderHint(QPainter::Antialiasing);
    const QColor Ink(0x31, 0x7F, 0xCC);
    P.setPen(QPen(Ink, 2.4));
    switch (Kind) {
    case 0:
        P.drawRoundedRect(QRectF(4, 8, 28, 20), 3, 3);
        P.setBrush(Ink);
        P.drawPolygon(QPolygonF({QPointF(15, 13), QPointF(23, 18), QPointF(15, 23)}));
        break;
    case 1:
        P.setBrush(Ink);
        P.drawEllipse(QPointF(12, 27), 5, 4);
        P.setBrush(Qt::NoBrush);
        P.drawPolyline(QPolygonF({QPointF(17, 27), QPointF(17, 6), QPointF(28, 10)}));
        break;
    case 2:
        P.setBrush(Ink);
        P.drawEllipse(QPointF(10, 27), 4, 3);
        P.drawEllipse(QPointF(27, 24), 4, 3);
        P.setBrush(Qt::NoBrush);
        P.drawPolyline(QPolygonF({QPointF(14, 27), QPointF(14, 8), QPointF(31, 5), QPointF(31, 24)}));
        break;
    default:
        P.drawRect(QRectF(4, 9, 28, 19));
        P.drawPolyline(QPolygonF({QPointF(4, 9), QPointF(18, 20), QPointF(32, 9)}));
        break;
    }
    return Icon;
}

// The link icons, 18 × 18: camera, screen, voice; Hover draws them in navy.
QImage LinkPicture(int32_t Kind, bool Hover)
{
    QImage Icon(18, 18, QImage::Format_ARGB32);
    Icon.fill(QColor(0xF8, 0xF8, 0xF8));
    QPainter P(&Icon);
    P.setRenderHint(QPainter::Antialiasing);
    const QColor Ink = Hover ? QColor(0x00, 0x00, 0x80) : QColor(0x14, 0x19, 0x27);
    P.setPen(QPen(Ink, 1.6));
    switch (Kind) {
    case 0:
        P.drawRoundedRect(QRectF(1.5, 5, 11, 8), 1.5, 1.5);
        P.drawPolygon(
            QPolygonF({QPointF(12.5, 8), QPointF(16.5, 5.5), QPointF(16.5, 12.5), QPointF(12.5, 10)}));
        break;
    case 1:
        P.drawRect(QRectF(1.5, 2.5, 15, 10));
        P.drawLine(QPointF(9, 12.5), QPointF(9, 15.5));
        P.drawLine(QPointF(5, 15.5), QPointF(13, 15.5));
        break;
    default:
        P.drawRoundedRect(QRectF(6.5, 1.5, 5, 9), 2.5, 2.5);
        P.drawArc(QRectF(3.5, 5, 11, 8), 180 * 16, 180 * 16);
        P.drawLine(QPointF(9, 13), QPointF(9, 16.5));
        break;
    }
    return Icon;
}

void SetFontColour(TControl *Control, TColor Colour)
{
    TFont Font = Control->Font();
    if (Font.Color == Colour)
        return;
    Font.Color = Colour;
    Control->SetFont(Font);
}

} // namespace

TFramePanelFilesOld::TFramePanelFilesOld(TComponent *AOwner, const TFilesPanelHosts &Hosts)
    : TFilesPanelFrame(AOwner, Hosts, pgFootages)
{
    SetName(QStringLiteral("FramePanelFilesOld"));
    BuildControls();
    for (TLabel *L : {LabelWeb, LabelScreenCam, LabelTextToSpeech}) {
        SetFontColour(L, kLinkColour);
        L->SetEnabled(true);
    }
    FrameAudioRecord = nullptr;
    FillFrame();
    if (ScreenScale != 1.0f) {
        for (TImageButton *B : {ButtonAddVideos, ButtonAddVideoCard, ButtonMusicCollection, ButtonAddMusic})
            ScaleImageButton(B, ScreenScale, false);
        ButtonAddVideos->SetOffsetIconRigthX(filespanelparts::Scaled(85) - ButtonAddVideos->Width());
        ButtonAddVideos->SetOffsetIconRigthY(filespanelparts::Scaled(-19));
        ButtonAddVideos->SetOffsetTextY(filespanelparts::Scaled(22));
        for (TImageButton *B : {ButtonAddMusic, ButtonMusicCollection, ButtonAddVideoCard}) {
            B->SetOffsetIconRigthX(ButtonAddVideos->OffsetIconRigthX());
            B->SetOffsetIconRigthY(ButtonAddVideos->OffsetIconRigthY());
            B->SetOffsetTextY(ButtonAddVideos->OffsetTextY());
        }
    }
    LabelScreenCam->SetVisible(true);
    ImageViewScreenCam->SetVisible(true);
    ShowLinkNormal(lkScreenCam);
    LabelTextToSpeech->SetVisible(false);
    ImageViewTextToSpeech->SetVisible(false);

    MakeLibraryPages();
    // The page bar leads back here: the pages' own Back buttons have nowhere to go.
    FFrameAddFootages->PanelButtonBack->SetVisible(false);
    FFrameAddSounds->PanelButtonBack->SetVisible(false);
}

TFramePanelFilesOld::~TFramePanelFilesOld()
{
    // No layout runs on children half gone.
    PanelFiles->OnResize = nullptr;
    PanelAddFilesTop->OnResize = nullptr;
    PanelAddFiles->OnResize = nullptr;
    ReleasePages();
}

void TFramePanelFilesOld::BuildControls()
{
    SetBounds(0, 0, 520, 600);
    ButtonAddFiles = BuildPanels("ButtonAddFiles");
    PanelFiles->OnResize = [this](TObject *) { PanelFilesResize(); };
    PanelAddFilesTop->SetTag(pgStart);
    ButtonAddFiles->OnClick = [this](TObject *S) { ButtonAddFilesClick(S); };
    ButtonAddFootages->OnClick = [this](TObject *S) { ButtonAddFootagesClick(S); };
    ButtonAddSound->OnClick = [this](TObject *S) { ButtonAddSoundClick(S); };
    ButtonMicRecord->OnClick = [this](TObject *S) { ButtonMicRecordClick(S); };
    ButtonAddSound->OnPaint = [this](TObject *S) { ButtonAddSoundPaint(S); };
    for (TSpeedButton *B : {ButtonAddFiles, ButtonAddFootages, ButtonAddSound, ButtonMicRecord}) {
        B->OnMouseEnter = [this](TObject *S) { ButtonAddFilesMouseEnter(S); };
        B->OnMouseLeave = [this](TObject *S) { ButtonAddFilesMouseLeave(S); };
    }
    ImageHoverAdFiles = Make<TImage>(this, PanelAddFilesTop, "ImageHoverAdFiles");
    QImage Hover(2, 2, QImage::Format_RGB32);
    Hover.fill(QColor(0xA9, 0xC9, 0xEA));
    ImageHoverAdFiles->SetStretch(true);
    ImageHoverAdFiles->SetPicture(Hover);
    ImageHoverAdFiles->SetBounds(0, 42, 2, 2);
    ImageHoverAdFiles->SetVisible(false);
    // Set after the bar's controls exist: a resize lays them out.
    PanelAddFilesTop->OnResize = [this](TObject *) { PanelAddFilesTopResize(); };

    PanelAddFiles = Make<TPanel>(this, PanelFiles, "PanelAddFiles");
    PanelAddFiles->SetAlign(alClient);
    PanelAddFiles->SetBevelOuter(bvNone);
    PanelAddFiles->SetColor(kPanelColour);
    PanelAddFiles->OnMouseDown = [this](TObject *, TMouseButton B, TShiftState S, int32_t X, int32_t Y) {
        PanelAddFilesMouseDown(B, S, X, Y);
    };
    PanelAddFiles->OnMouseMove = [this](TObject *, TShiftState S, int32_t X, int32_t Y) {
        PanelAddFilesMouseMove(S, X, Y);
    };
    PanelAddFiles->OnMouseUp = [this](TObject *, TMouseButton B, TShiftState S, int32_t X, int32_t Y) {
        PanelAddFilesMouseUp(B, S, X, Y);
    };
    PanelAddFiles->OnMouseLeave = [this](TObject *S) { PanelAddFilesMouseLeave(S); };

    auto Hint = [&](const char *Name, const char16_t *Caption) {
        auto *L = Make<TLabel>(this, PanelAddFiles, Name);
        L->SetCaption(QString::fromUtf16(Caption));
        L->Font().Size = 11;
        L->Font().Color = 0x505050;
        L->SetAutoSize(true);
        return L;
    };
    LabelAddFile1 = Hint("LabelAddFile1", u"Выберите нужные файлы");
    LabelAddFile2 = Hint("LabelAddFile2", u"или просто перетащите их из проводника");

    const QColor Fill = Qt::white;
    const QColor Back(0xF8, 0xF8, 0xF8);
    auto Big = [&](const char *Name, const char16_t *Caption, const char16_t *HintText, int32_t Icon) {
        auto *B = Make<TImageButton>(this, PanelAddFiles, Name);
        B->SetBounds(0, 0, 170, 104);
        B->SetText(QString::fromUtf16(Caption));
        B->SetHint(QString::fromUtf16(HintText));
        B->SetShowHint(true);
        B->Font().Size = 10;
        B->SetNormalImage(*PictureOf(filespanelparts::ButtonFace(170, 104, 0, Fill, Back)));
        B->SetMoveImage(*PictureOf(filespanelparts::ButtonFace(170, 104, 1, Fill, Back)));
        B->SetDownImage(*PictureOf(filespanelparts::ButtonFace(170, 104, 2, Fill, Back)));
        B->SetIconRigth(*PictureOf(GridIcon(Icon)));
        B->SetOffsetIconRigthX(18 - 170 / 2);
        B->SetOffsetIconRigthY(-19);
        B->SetOffsetTextY(22);
        return B;
    };
    ButtonAddVideos =
        Big("ButtonAddVideos", u"Добавить\r\nвидео и фото", u"Добавить видео или фото в проект", 0);
    ButtonAddMusic = Big("ButtonAddMusic", u"Добавить\r\nаудиофайлы", u"Добавить аудиофайлы в проект", 1);
    ButtonMusicCollection = Big("ButtonMusicCollection", u"Коллекция\r\nмузыки",
                                u"Добавить в проект музыку из коллекции программы", 2);
    ButtonAddVideoCard =
        Big("ButtonAddVideoCard", u"Создать\r\nвидеооткрытку", u"Открыть мастер создания видеооткрытки", 3);
    ButtonAddVideos->OnClick = [this](TObject *S) { ButtonAddVideosClick(S); };
    ButtonAddMusic->OnClick = [this](TObject *S) { ButtonAddMusicClick(S); };
    ButtonMusicCollection->OnClick = [this](TObject *S) { ButtonMusicCollectionClick(S); };
    ButtonAddVideoCard->OnClick = [this](TObject *S) { ButtonAddVideoCardClick(S); };
    // Until the main window has a postcard wizard the button is off.
    ButtonAddVideoCard->SetEnabled(FHosts.Panel.PostcardAvailable());

    ImageList18x18 = new TCustomImageList(this, 18, 18);
    ImageList18x18->SetName(QStringLiteral("ImageList18x18"));
    for (int32_t Kind = 0; Kind < 3; ++Kind) {
        ImageList18x18->Add(LinkPicture(Kind, false));
        ImageList18x18->Add(LinkPicture(Kind, true));
    }
    auto Icon = [&](const char *Name) {
        auto *I = Make<TImage>(this, PanelAddFiles, Name);
        I->SetBounds(0, 0, 18, 18);
        // The pointer over an icon belongs to the start page, which tests the link areas.
        I->SetEnabled(false);
        I->Widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
        return I;
    };
    ImageViewWeb = Icon("ImageViewWeb");
    ImageViewScreenCam = Icon("ImageViewScreenCam");
    ImageViewTextToSpeech = Icon("ImageViewTextToSpeech");
    auto Link = [&](const char *Name, const char16_t *Caption) {
        auto *L = Make<TLabel>(this, PanelAddFiles, Name);
        L->SetCaption(QString::fromUtf16(Caption));
        L->Font().Size = 10;
        L->Font().Style.Include(fsUnderline);
        L->SetAutoSize(true);
        return L;
    };
    LabelWeb = Link("LabelWeb", u"Записать с веб-камеры");
    LabelScreenCam = Link("LabelScreenCam", u"Захват видео с экрана");
    LabelScreenCam->SetVisible(false);
    LabelTextToSpeech = Link("LabelTextToSpeech", u"Озвучка с помощью нейросети");
    LabelWeb->OnClick = [this](TObject *S) { ButtonWebClick(S); };
    LabelScreenCam->OnClick = [this](TObject *S) { ButtonScreenCamClick(S); };
    LabelWeb->OnMouseEnter = [this](TObject *S) { LabelWebMouseEnter(S); };
    LabelScreenCam->OnMouseEnter = [this](TObject *S) { LabelScreenCamMouseEnter(S); };
    for (TLink L : {lkWeb, lkScreenCam, lkTextToSpeech})
        LinkIcon(L)->SetPicture(ImageList18x18->GetImage(2 * L));

    ImageAddFiles = Make<TImage>(this, PanelAddFiles, "ImageAddFiles");
    ImageAddFiles->SetAlign(alBottom);
    ImageAddFiles->SetHeight(3);
    ImageAddFiles->SetStretch(true);
    QImage Strip(2, 3, QImage::Format_RGB32);
    Strip.fill(QColor(0xE4, 0xE4, 0xE4));
    ImageAddFiles->SetPicture(Strip);
    PanelAddFiles->OnResize = [this](TObject *) { PanelAddFilesResize(); };

    FPageCaptions = filespanelparts::PageCaptions(PageBar());
}

void TFramePanelFilesOld::InitLangResource()
{
    FillFrame();
    PanelAddFilesResize();
    PanelAddFilesTopResize();
    TranslatePages();
}

int32_t TFramePanelFilesOld::Page() const
{
    return PanelAddFilesTop->Tag();
}

void TFramePanelFilesOld::SetPage(int32_t Page)
{
    PanelAddFilesTop->SetTag(Page);
}

void TFramePanelFilesOld::PanelFilesRefr()
{
    // A bar resize during the switch would come back here; before the pages exist there is nothing to show.
    if (FRefreshing || !FFrameAddFootages || !FFrameAddSounds)
        return;
    FRefreshing = true;
    struct TDone {
        bool &Flag;
        ~TDone() { Flag = false; }
    } Done{FRefreshing};

    const int32_t NewPage = Page();
    const filespanelparts::TPageBar Bar = PageBar();
    filespanelparts::LayOutPageBar(Bar, FPageCaptions);
    PauseSoundPreview(NewPage);
    if (FrameAudioRecord && NewPage != pgVoice &&
        (FrameAudioRecord->fCounterTag == 1 || FrameAudioRecord->Working()))
        FrameAudioRecord->ButtonStopRecordClick(this);
    filespanelparts::ShowPageBarSelection(Bar, PageButton(NewPage));
    if (NewPage == pgStart || NewPage == pgVoice)
        FHosts.Files.PlayerShow();
    RepaintPageButtons();

    TControl *Footages = FFrameAddFootages;
    TControl *Sounds = FFrameAddSounds;
    TControl *Voice = FrameAudioRecord ? FrameAudioRecord->PanelFrameAudioRecord : nullptr;
    if (NewPage != pgFootages && NewPage != pgSounds && NewPage != pgVoice) {
        Footages->SetVisible(false);
        Sounds->SetVisible(false);
        if (Voice)
            Voice->SetVisible(false);
        PanelAddFiles->SetVisible(true);
        return;
    }
    FHosts.Panel.LockPainting();
    try {
        switch (NewPage) {
        case pgFootages: {
            const bool Clear = !Footages->Visible() || !FHosts.Panel.StillPreviewVisible();
            PanelAddFiles->SetVisible(false);
            Sounds->SetVisible(false);
            if (Voice)
                Voice->SetVisible(false);
            Footages->SetAlign(alClient);
            Footages->SetVisible(true);
            Footages->Invalidate();
            FHosts.Panel.PageControlResize();
            const mediapages::TFramePlayerFootage *Player = FFrameAddFootages->FramePlayerFootage();
            if (!Player || !Player->IsPlayng())
                FHosts.Panel.ShowPlayFootageButton();
            FFrameAddFootages->ListCtgFootagesClick(FFrameAddFootages->ListCtgFootages);
            if (Clear)
                FFrameAddFootages->ImageEnFootages->Deselect();
            break;
        }
        case pgSounds:
            PanelAddFiles->SetVisible(false);
            Footages->SetVisible(false);
            if (Voice)
                Voice->SetVisible(false);
            Sounds->SetAlign(alClient);
            Sounds->SetVisible(true);
            Sounds->Invalidate();
            FHosts.Panel.PageControlResize();
            FFrameAddSounds->ListCtgSoundsClick(FFrameAddSounds->ListCtgSounds);
            FHosts.Panel.StopPreviewPlayback();
            break;
        default:
            if (!FrameAudioRecord) {
                FrameAudioRecord = new TFrameAudioRecord(this, FHosts.Voice);
                FrameAudioRecord->PanelFrameAudioRecord->SetParent(PanelFiles);
                FrameAudioRecord->PanelFrameAudioRecord->SetAlign(alClient);
            }
            FFrameAddFootages->StopPlayerFootage();
            PanelAddFiles->SetVisible(false);
            Footages->SetVisible(false);
            Sounds->SetVisible(false);
            FHosts.Panel.PageControlResize();
            FHosts.Panel.StopPreviewPlayback();
            FrameAudioRecord->PanelFrameAudioRecord->SetVisible(true);
            FrameAudioRecord->PanelCodecInfoResize();
            break;
        }
    } catch (...) {
        FHosts.Panel.UnlockPainting();
        throw;
    }
    FHosts.Panel.UnlockPainting();
}

void TFramePanelFilesOld::FootageReport()
{
    const mediapages::TFootageStatus Status = FFrameAddFootages->FootageStatus();
    if (Status == mediapages::fstNone)
        return;
    QString Value;
    switch (Status) {
    case mediapages::fstNoChange:
        Value = QStringLiteral("NoChange");
        break;
    case mediapages::fstBrowse:
        Value = QStringLiteral("Browse");
        break;
    case mediapages::fstPreview:
        Value = QStringLiteral("Preview ");
        break;
    default:
        Value = QStringLiteral("AddToProject");
        break;
    }
    FHosts.Media.SendEvent(QStringLiteral("FootageWork"), Value);
    FFrameAddFootages->SetFootageStatus(mediapages::fstNone);
}

void TFramePanelFilesOld::ButtonAddFilesClick(TObject *)
{
    if (Page() == pgStart)
        return;
    SetPage(pgStart);
    PanelFilesRefr();
    FootageReport();
}

void TFramePanelFilesOld::ButtonAddFootagesClick(TObject *)
{
    if (FFrameAddFootages->FootageStatus() == mediapages::fstNone)
        FFrameAddFootages->SetFootageStatus(mediapages::fstNoChange);
    if (Page() != pgFootages) {
        SetPage(pgFootages);
        PanelFilesRefr();
    }
}

void TFramePanelFilesOld::ButtonAddSoundClick(TObject *)
{
    if (Page() != pgSounds) {
        SetPage(pgSounds);
        PanelFilesRefr();
    }
    FootageReport();
}

void TFramePanelFilesOld::ButtonMicRecordClick(TObject *Sender)
{
    QString From = QStringLiteral("OldPanelButtonMic");
    if (Sender && FHosts.Panel.IsTimeline(Sender))
        From = QStringLiteral("Timeline");
    else if (Sender == ButtonMicRecord)
        From = QStringLiteral("OldPanelButtonTop");
    FHosts.Media.SendEvent(QStringLiteral("AddVoice"), From);
    if (Page() != pgVoice) {
        SetPage(pgVoice);
        PanelFilesRefr();
    }
    FootageReport();
}

void TFramePanelFilesOld::ButtonAddFilesMouseEnter(TObject *Sender)
{
    const auto *B = dynamic_cast<const TSpeedButton *>(Sender);
    if (!B)
        return;
    filespanelparts::PlaceUnderline(ImageHoverAdFiles, B);
    ImageHoverAdFiles->SetVisible(true);
}

void TFramePanelFilesOld::ButtonAddFilesMouseLeave(TObject *)
{
    ImageHoverAdFiles->SetVisible(false);
}

void TFramePanelFilesOld::ButtonAddSoundPaint(TObject *)
{
    if (!FFrameAddSounds || !FFrameAddSounds->FButtonAddSoundNewIconVisible)
        return;
    // In the language's own word, whole inside the button however narrow the button is.
    const QImage Badge = mediapages::NewBadgeIcon();
    const int32_t t =
        QFontMetrics(ButtonAddSound->Font().ToQFont()).horizontalAdvance(ButtonAddSound->Caption());
    const int32_t i = ButtonAddSound->Images() ? ButtonAddSound->Images()->Width() : 0;
    const int32_t x = std::max(0, std::min((ButtonAddSound->Width() - t - i - 10) / 2 + t + i + 10 + 5,
                                           ButtonAddSound->Width() - Badge.width() - 1));
    ButtonAddSound->Canvas()->Draw(x, 2, Badge);
}

void TFramePanelFilesOld::ButtonAddVideosClick(TObject *Sender)
{
    FHosts.Panel.AddVideosAndPhotos(Sender);
}

void TFramePanelFilesOld::ButtonAddMusicClick(TObject *)
{
    FHosts.Panel.AddMusicFiles();
}

void TFramePanelFilesOld::ButtonScreenCamClick(TObject *Sender)
{
    filespanelparts::StartScreenRecorder(FHosts, Sender == LabelScreenCam);
}

TImage *TFramePanelFilesOld::LinkIcon(TLink Link) const
{
    return Link == lkWeb ? ImageViewWeb : Link == lkScreenCam ? ImageViewScreenCam : ImageViewTextToSpeech;
}

TLabel *TFramePanelFilesOld::LinkLabel(TLink Link) const
{
    return Link == lkWeb ? LabelWeb : Link == lkScreenCam ? LabelScreenCam : LabelTextToSpeech;
}

TRect TFramePanelFilesOld::LinkArea(TLink Link) const
{
    const TLabel *Label = LinkLabel(Link);
    if (Link == lkTextToSpeech || (Link == lkScreenCam && !Label->Visible()))
        return {};
    const TImage *Icon = LinkIcon(Link);
    return {Icon->Left(), std::min(Icon->Top(), Label->Top()), Label->Left() + Label->Width(),
            std::max(Icon->Top() + Icon->Height(), Label->Top() + Label->Height())};
}

bool TFramePanelFilesOld::InLink(TLink Link, int32_t X, int32_t Y) const
{
    const TRect R = LinkArea(Link);
    return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

bool TFramePanelFilesOld::LinkHovered(TLink Link) const
{
    return FLinkHovered[Link];
}

void TFramePanelFilesOld::ShowLinkNormal(TLink Link)
{
    FLinkHovered[Link] = false;
    LinkIcon(Link)->SetPicture(ImageList18x18->GetImage(2 * Link));
    SetFontColour(LinkLabel(Link), kLinkColour);
    if (Screen)
        Screen->SetCursor(crDefault);
}

void TFramePanelFilesOld::ShowLinkHovered(TLink Link)
{
    for (TLink Other : {lkWeb, lkScreenCam, lkTextToSpeech})
        if (Other != Link)
            ShowLinkNormal(Other);
    FLinkHovered[Link] = true;
    LinkIcon(Link)->SetPicture(ImageList18x18->GetImage(2 * Link + 1));
    SetFontColour(LinkLabel(Link), kLinkHoverColour);
    if (Screen)
        Screen->SetCursor(crHandPoint);
}

void TFramePanelFilesOld::LabelWebMouseEnter(TObject *)
{
    ShowLinkHovered(lkWeb);
}

void TFramePanelFilesOld::LabelScreenCamMouseEnter(TObject *)
{
    ShowLinkHovered(lkScreenCam);
}

void TFramePanelFilesOld::PanelAddFilesMouseDown(TMouseButton, TShiftState, int32_t, int32_t)
{
    PanelAddFiles->SetTag(1);
}

void TFramePanelFilesOld::PanelAddFilesMouseMove(TShiftState, int32_t X, int32_t Y)
{
    if (InLink(lkScreenCam, X, Y)) {
        ShowLinkHovered(lkScreenCam);
        return;
    }
    ShowLinkNormal(lkScreenCam);
    if (InLink(lkWeb, X, Y))
        ShowLinkHovered(lkWeb);
    else
        ShowLinkNormal(lkWeb);
}

void TFramePanelFilesOld::PanelAddFilesMouseUp(TMouseButton, TShiftState, int32_t X, int32_t Y)
{
    if (PanelAddFiles->Tag() != 1)
        return;
    PanelAddFiles->SetTag(0);
    if (InLink(lkScreenCam, X, Y))
        ButtonScreenCamClick(LabelScreenCam);
    if (InLink(lkWeb, X, Y))
        ButtonWebClick(LabelWeb);
}

void TFramePanelFilesOld::PanelAddFilesMouseLeave(TObject *)
{
    for (TLink L : {lkWeb, lkScreenCam, lkTextToSpeech})
        ShowLinkNormal(L);
}

void TFramePanelFilesOld::PanelFilesResize()
{
    // The start page is client-aligned, which centres it already; placed by hand it is centred here.
    if (PanelAddFiles->Align() != alNone)
        return;
    const int32_t BarBottom = PanelAddFilesTop->Top() + PanelAddFilesTop->Height();
    const int32_t Room = PanelFiles->Height() - BarBottom;
    const int32_t Top = std::max(BarBottom + 1, BarBottom + (Room - PanelAddFiles->Height()) / 2);
    PanelAddFiles->SetBounds((PanelFiles->Width() - PanelAddFiles->Width()) / 2, Top, PanelAddFiles->Width(),
                             PanelAddFiles->Height());
}

void TFramePanelFilesOld::PanelAddFilesTopResize()
{
    PanelFilesRefr();
}

void TFramePanelFilesOld::PanelAddFilesResize()
{
    if (!ImageAddFiles)
        return;
    const int32_t H = PanelAddFiles->Height();
    const int32_t W = PanelAddFiles->Width();
    const int32_t bw = ButtonAddVideos->Width();
    const int32_t bh = ButtonAddVideos->Height();
    const int32_t h1 = LabelAddFile1->Height();
    const int32_t h2 = LabelAddFile2->Height();
    const int32_t hw = LabelWeb->Height();
    const int32_t hs = LabelScreenCam->Height();

    const bool Second = H >= PanelAddFilesTop->Height() + 2 * h1 + 2 * bh + hw + hs;
    LabelAddFile2->SetVisible(Second);
    LabelAddFile1->SetLeft((W - LabelAddFile1->Width()) / 2);
    LabelAddFile2->SetLeft((W - LabelAddFile2->Width()) / 2);
    int32_t y = 0;
    int32_t Top1 = 0;
    if (Second) {
        y = (H - 2 * bh - 9) / 2;
        Top1 = y - (h1 + h2) - filespanelparts::Scaled(10);
        if (Top1 < 0) {
            Top1 = 5;
            y = h1 + h2 + 10;
        }
    } else {
        y = (H - (2 * bh + hw + 9 + hs)) / 2;
        Top1 = y - h1;
        if (Top1 < 0) {
            Top1 = 0;
            y = h1;
        }
    }
    LabelAddFile1->SetTop(Top1);
    LabelAddFile2->SetTop(Top1 + h1);

    const int32_t x = (W - 2 * bw - 9) / 2;
    ButtonAddVideos->SetBounds(x, y, bw, bh);
    ButtonAddMusic->SetBounds(x + bw + 9, y, bw, bh);
    ButtonMusicCollection->SetBounds(x, y + bh + 9, bw, bh);
    ButtonAddVideoCard->SetBounds(x + bw + 9, y + bh + 9, bw, bh);

    const int32_t d = ButtonMusicCollection->Top() + ButtonMusicCollection->Height();
    const int32_t c = std::max(hw, ImageViewWeb->Height());
    int32_t e = Second ? 18 : 9;
    if (H < d + c + 36) {
        const int32_t c2 = std::max(hw + hs + 5, ImageViewWeb->Height() + ImageViewScreenCam->Height() + 5);
        e = (H - d - c2) / 2;
    }
    LabelScreenCam->SetTop(d + e);
    const int32_t ScreenBottom = LabelScreenCam->Top() + hs;
    LabelWeb->SetTop(ScreenBottom + 5 + hw > H ? ScreenBottom : ScreenBottom + 5);
    const int32_t iw = ImageViewWeb->Width();
    const int32_t IconLeft =
        std::min((W - LabelScreenCam->Width() - iw - 5) / 2, (W - LabelWeb->Width() - iw - 5) / 2);
    for (TLink L : {lkWeb, lkScreenCam}) {
        TImage *Icon = LinkIcon(L);
        TLabel *Label = LinkLabel(L);
        Icon->SetLeft(IconLeft);
        Icon->SetTop(Label->Top() + (Label->Height() - Icon->Height()) / 2);
        Label->SetLeft(IconLeft + Icon->Width() + 5);
    }
}
