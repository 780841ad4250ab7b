#include "src/mediapanels/FilesPanelNew.h"

#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/audio/PrepareMusicLibrary.h"
#include "src/audiotools/FrameAudioRecord.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mediapanels/FilesPanelParts.h"
#include "src/mediapanels/FootagePage.h"
#include "src/mediapanels/MediaPanelHost.h"
#include "src/mediapanels/ProjectFilesFrame.h"
#include "src/mediapanels/SoundPage.h"

#include <QCursor>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace
{

constexpr TColor kRowColour = 0xF0F0F0;
constexpr int32_t kCompactRowHeight = 74;
constexpr int32_t kRoomForRow = 220;

const QString kVideoMasks =
    QStringLiteral("*.3GP;*.ASF;*.AVI;*.AVM;*.AVS;*.DAT;*.FLV;*.MKV;*.MOV;*.MP4;*.MPEG;*.MPG;"
                   "*.NSV;*.OGM;*.RM;*.RMVB;*.TP;*.TS;*.VOB;*.WMV;*.MTS;*.M2T; *.MOD");
const QString kImageMasks =
    QStringLiteral("*.BMP;*.GIF;*.JP2;*.JPC;*.JPE;*.JPEG;*.JPG;*.WBMP;*.WDP;*.X3F;*.XIF;*.PNG;");
const QString kMusicMasks = QStringLiteral(
    "*.AAC;*.AC3;*.APE;*.DTS;*.FLAC;*.M4A;*.MKA;*.MP2;*.MP3;*.MPA;*.MPC;*.OFR;*.OGG;*.RA;*.TTA;*.WAV;*.WMA");

using filespanelparts::ButtonFace;
using filespanelparts::kPanelColour;
using filespanelparts::Make;
using filespanelparts::PictureOf;
using filespanelparts::Scaled;

QColor ColourOf(TColor C)
{
    return QColor(int(C & 0xFF), int((C >> 8) & 0xFF), int((C >> 16) & 0xFF));
}

void AssignPicture(TPicture &Picture, const QImage &Image)
{
    TBitmap Bitmap;
    Bitmap.AssignImage(Image);
    Picture.SetGraphic(&Bitmap);
}

// The tool buttons' glyphs, 28 × 28: a note, a screen, a camera, an envelope, a voice.
QImage ToolIcon(int32_t Kind)
{
    // Drawn on the tool buttons' white face: the button's pictures keep no alpha.
    QImage Icon(28, 28, QImage::Format_ARGB32);
    Icon.fill(Qt::white);
    QPainter P(&Icon);
    P.setRenderHint(QPainter::Antialiasing);
    const QColor Ink(0x31, 0x7F, 0xCC);
    P.setPen(QPen(Ink, 2));
    switch (Kind) {
    case 0:
        P.setBrush(Ink);
        P.drawEllipse(QPointF(8, 21), 4, 3);
        P.drawEllipse(QPointF(21, 18), 4, 3);
        P.setBrush(Qt::NoBrush);
        P.drawPolyline(QPolygonF({QPointF(12, 21), QPointF(12, 5), QPointF(25, 3), QPointF(25, 18)}));
        break;
    case 1:
        P.drawRoundedRect(QRectF(3, 4, 22, 15), 2, 2);
        P.drawLine(QPointF(14, 19), QPointF(14, 24));
        P.drawLine(QPointF(8, 24), QPointF(20, 24));
        break;
    case 2:
        P.drawRoundedRect(QRectF(2, 8, 18, 13), 2, 2);
        P.drawPolygon(QPolygonF({QPointF(20, 13), QPointF(26, 9), QPointF(26, 20), QPointF(20, 16)}));
        break;
    case 3:
        P.drawRect(QRectF(3, 7, 22, 15));
        P.drawPolyline(QPolygonF({QPointF(3, 7), QPointF(14, 16), QPointF(25, 7)}));
        break;
    default:
        P.drawRoundedRect(QRectF(10, 3, 8, 14), 4, 4);
        P.drawArc(QRectF(6, 9, 16, 12), 180 * 16, 180 * 16);
        P.drawLine(QPointF(14, 21), QPointF(14, 25));
        break;
    }
    return Icon;
}

int32_t WidestLine(const QFontMetrics &Metrics, const QString &Text)
{
    int32_t Widest = 0;
    for (const QString &Line : Text.split(QRegularExpression(QStringLiteral("\r\n|\n"))))
        Widest = std::max(Widest, static_cast<int32_t>(Metrics.horizontalAdvance(Line)));
    return Widest;
}

QFontMetrics MetricsAt(TFont Font, int32_t Size)
{
    Font.Size = Size;
    Font.Height = 0;
    return QFontMetrics(Font.ToQFont());
}

} // namespace

TFramePanelFilesNew::TFramePanelFilesNew(TComponent *AOwner, const TFilesPanelHosts &Hosts)
    : TFilesPanelFrame(AOwner, Hosts, pgFootages)
{
    SetName(QStringLiteral("FramePanelFilesNew"));
    BuildControls();
    FillFrame();
    FilesMainMenu->SetItemIndex(pgStart);
    ButtonScreenCam->SetVisible(true);
    ButtonTextToSpeech->SetVisible(false);
    if (ScreenScale != 1.0f) {
        for (TImageButton *B : {ButtonAddFiles, ButtonScreenCam, ButtonWeb, ButtonAddVideoCard})
            ScaleImageButton(B, ScreenScale, false);
        ButtonAddFiles->SetOffsetTextX(Scaled(10));
        ButtonAddFiles->SetOffsetIconRigthX(Scaled(-150));
        ButtonMusicCollection->SetOffsetIconRigthX(ButtonMusicCollection->IconRigth().Width() / 2 -
                                                   ButtonMusicCollection->Width() / 2);
    }
    fButtonAddFilesWidth = ButtonAddFiles->Width();
    fPanelAddFilesButtonsHeight = PanelAddFilesButtons->Height();
    for (TImageButton *B : {ButtonScreenCam, ButtonWeb, ButtonAddVideoCard}) {
        B->SetOffsetIconRigthX(B->IconRigth().Width() / 2 - B->Width() / 2);
        B->SetOffsetIconRigthY(ButtonMusicCollection->OffsetIconRigthY());
        B->SetOffsetTextY(ButtonMusicCollection->OffsetTextY());
    }

    FFrameProjectFiles = new TFrameProjectFiles(this, FHosts.Files);
    FFrameProjectFiles->PanelProjectFiles->SetParent(PanelFiles);
    FFrameProjectFiles->PanelProjectFiles->SetVisible(false);

    MakeLibraryPages();
    FFrameAddFootages->ButtonBack->SetVisible(true);
    FFrameAddSounds->ButtonBack->SetVisible(true);

    LabelAddFilesHintFontSize = LabelAddFilesHint->Font().Size;
    FHosts.Panel.AlignWidthPanelsCtg();
    PanelFilesRefr();
}

TFramePanelFilesNew::~TFramePanelFilesNew()
{
    ReleasePages();
    delete FFrameProjectFiles;
}

void TFramePanelFilesNew::BuildControls()
{
    SetBounds(0, 0, 520, 600);
    ButtonFiles = BuildPanels("ButtonFiles");
    PanelFiles->SetVisible(false);
    PanelFiles->OnResize = [this](TObject *) { PanelFilesResize(); };

    PanelMenu = Make<TPanel>(this, this, "PanelMenu");
    PanelMenu->SetVisible(false);
    FilesMainMenu = Make<TListBox>(this, PanelMenu, "FilesMainMenu");
    for (const char16_t *Entry :
         {u"Добавить файлы", u"Мои файлы", u"Видеофоны", u"Звуковые эффекты", u"Запись с микрофона"})
        FilesMainMenu->Items().Add(QString::fromUtf16(Entry));
    FilesMainMenu->OnClick = [this](TObject *S) { FilesMainMenuClick(S); };

    PanelAddFilesTop->OnResize = [this](TObject *) { PanelAddFilesTopResize(); };
    ButtonFiles->OnClick = [this](TObject *S) { ButtonFilesClick(S); };
    ButtonAddFootages->OnClick = [this](TObject *S) { ButtonAddFootagesClick(S); };
    ButtonAddSound->OnClick = [this](TObject *S) { ButtonAddSoundClick(S); };
    ButtonMicRecord->OnClick = [this](TObject *S) { ButtonMicRecordClick(S); };

    PanelAddFilesButtons = Make<TPanel>(this, PanelFiles, "PanelAddFilesButtons");
    PanelAddFilesButtons->SetAlign(alBottom);
    PanelAddFilesButtons->SetHeight(107);
    PanelAddFilesButtons->SetBevelOuter(bvNone);
    PanelAddFilesButtons->SetColor(kRowColour);
    PanelAddFilesButtons->OnResize = [this](TObject *) { PanelAddFilesButtonsResize(); };

    ImageList125x91 = new TCustomImageList(this, 125, 91);
    ImageList125x91->SetName(QStringLiteral("ImageList125x91"));
    ImageList70x60 = new TCustomImageList(this, 70, 60);
    ImageList70x60->SetName(QStringLiteral("ImageList70x60"));
    for (int32_t State = 0; State < 3; ++State) {
        ImageList125x91->Add(ButtonFace(125, 91, State, Qt::white, ColourOf(kRowColour)));
        ImageList70x60->Add(ButtonFace(70, 60, State, Qt::white, ColourOf(kRowColour)));
    }
    auto Tool = [&](const char *Name, const char16_t *Caption, const char16_t *Hint, int32_t Icon) {
        auto *B = Make<TImageButton>(this, PanelAddFilesButtons, Name);
        B->SetText(QString::fromUtf16(Caption));
        B->SetHint(QString::fromUtf16(Hint));
        B->SetShowHint(true);
        B->SetBounds(0, 8, 125, 91);
        B->SetIconRigth(*PictureOf(ToolIcon(Icon)));
        B->SetOffsetIconRigthX(14 - 125 / 2);
        B->SetOffsetIconRigthY(-19);
        B->SetOffsetTextY(18);
        return B;
    };
    ButtonMusicCollection =
        Tool("ButtonMusicCollection", u"Коллекция\r\nмузыки", u"Открыть коллекцию музыки", 0);
    ButtonScreenCam =
        Tool("ButtonScreenCam", u"Захват видео \r\nс экрана", u"Запустить модуль записи с экрана", 1);
    ButtonScreenCam->SetVisible(false);
    ButtonWeb = Tool("ButtonWeb", u"Записать \r\nс веб-камеры", u"Записать с веб-камеры", 2);
    ButtonAddVideoCard =
        Tool("ButtonAddVideoCard", u"Создать\r\nвидеооткрытку", u"Открыть мастер создания видеооткрытки", 3);
    ButtonTextToSpeech = Tool("ButtonTextToSpeech", u"Озвучка \r\nнейросетью",
                              u"Открыть мастер озвучки с помощью нейросети", 4);
    ButtonMusicCollection->OnClick = [this](TObject *S) { ButtonMusicCollectionClick(S); };
    ButtonScreenCam->OnClick = [this](TObject *S) { ButtonScreenCamClick(S); };
    ButtonWeb->OnClick = [this](TObject *S) { ButtonWebClick(S); };
    ButtonAddVideoCard->OnClick = [this](TObject *S) { ButtonAddVideoCardClick(S); };
    // Until the main window has a postcard wizard the button is off.
    ButtonAddVideoCard->SetEnabled(FHosts.Panel.PostcardAvailable());
    SetToolPictures(ImageList125x91, true);

    PanelAddFiles = Make<TPanel>(this, PanelFiles, "PanelAddFiles");
    PanelAddFiles->SetAlign(alClient);
    PanelAddFiles->SetBevelOuter(bvNone);
    PanelAddFiles->SetColor(kPanelColour);
    PanelAddFiles->OnResize = [this](TObject *) { PanelAddFilesResize(); };
    ShapeAddFiles = Make<TShape>(this, PanelAddFiles, "ShapeAddFiles");
    ShapeAddFiles->SetShape(stRoundRect);
    ShapeAddFiles->Pen().Color = 0xC8C8C8;
    ShapeAddFiles->Brush().Color = 0xFFFFFF;
    ShapeAddFiles->OnDblClick = [this](TObject *S) { ButtonAddFilesClick(S); };
    ButtonAddFiles = Make<TImageButton>(this, PanelAddFiles, "ButtonAddFiles");
    ButtonAddFiles->SetBounds(0, 0, 260, 48);
    ButtonAddFiles->SetText(QStringLiteral("Добавить файлы"));
    ButtonAddFiles->Font().Size = 11;
    ButtonAddFiles->Font().Color = clWhite;
    ButtonAddFiles->SetNormalImage(*PictureOf(ButtonFace(260, 48, 0, QColor(0x31, 0x7F, 0xCC), Qt::white)));
    ButtonAddFiles->SetMoveImage(*PictureOf(ButtonFace(260, 48, 1, QColor(0x31, 0x7F, 0xCC), Qt::white)));
    ButtonAddFiles->SetDownImage(*PictureOf(ButtonFace(260, 48, 2, QColor(0x31, 0x7F, 0xCC), Qt::white)));
    ButtonAddFiles->OnClick = [this](TObject *S) { ButtonAddFilesClick(S); };
    LabelAddFilesHint = Make<TLabel>(this, PanelAddFiles, "LabelAddFilesHint");
    LabelAddFilesHint->SetCaption(QStringLiteral("Перетащите видео, фото или музыку в это окно"));
    LabelAddFilesHint->Font().Size = 10;
    LabelAddFilesHint->Font().Color = 0x808080;
    LabelAddFilesHint->SetAutoSize(true);
    FPageCaptions = filespanelparts::PageCaptions(PageBar());
}

void TFramePanelFilesNew::InitLangResource()
{
    FillFrame();
    PanelAddFilesResize();
    PanelAddFilesTopResize();
    TranslatePages();
    FFrameProjectFiles->InitLangResource();
}

int32_t TFramePanelFilesNew::Page() const
{
    return FilesMainMenu->ItemIndex();
}

void TFramePanelFilesNew::SetPage(int32_t Page)
{
    FilesMainMenu->SetItemIndex(Page);
}

void TFramePanelFilesNew::ShowPageBarSelection()
{
    filespanelparts::ShowPageBarSelection(PageBar(), PageButton(Page()));
}

void TFramePanelFilesNew::PanelFilesRefr()
{
    const int32_t NewPage = Page();
    FHosts.Panel.LockPainting();
    try {
        PauseSoundPreview(NewPage);
        if (FOldMenuIndex == pgFiles && NewPage != pgFiles && FHosts.Panel.StillPreviewVisible())
            FFrameProjectFiles->StopVideo();
        if (NewPage != FOldMenuIndex && !FHosts.Panel.PlayerPanelVisible())
            FHosts.Files.PlayerShow();
        if (FrameAudioRecord && NewPage != pgVoice) {
            if (FrameAudioRecord->fCounterTag == 1 || FrameAudioRecord->Working())
                FrameAudioRecord->ButtonStopRecordClick(this);
            FrameAudioRecord->UpdateRecordButtons(this);
            FrameAudioRecord->PanelFrameAudioRecord->SetVisible(false);
            FrameAudioRecord->BassPlayerPause();
        }
        PanelAddFilesButtons->SetVisible(NewPage == pgStart || NewPage == pgFiles);
        ShowPageBarSelection();

        TPanel *Bin = FFrameProjectFiles->PanelProjectFiles;
        TControl *Footages = FFrameAddFootages;
        TControl *Sounds = FFrameAddSounds;
        switch (NewPage) {
        case pgFiles:
            FFrameAddFootages->StopPlayerFootage();
            FHosts.Panel.BindPreviewControls(pgFiles);
            FOldMenuIndex = pgFiles;
            PanelAddFiles->SetVisible(false);
            Footages->SetVisible(false);
            Sounds->SetVisible(false);
            Bin->SetAlign(alClient);
            Bin->SetVisible(true);
            FHosts.Panel.PageControlResize();
            FHosts.Panel.StopPreviewPlayback();
            FHosts.Panel.AlignBinThumbnails();
            if (const int32_t I = FFrameProjectFiles->ImageEnFiles->SelectedImage(); I >= 0)
                FFrameProjectFiles->ImageEnFilesImageSelect(FFrameProjectFiles->ImageEnFiles, I);
            try {
                if (FFrameProjectFiles->ImageEnFiles->CanFocus())
                    FFrameProjectFiles->ImageEnFiles->SetFocus();
            } catch (const std::exception &E) {
                LogSwallowedException("TFramePanelFilesNew.PanelFilesRefr", QString::fromUtf8(E.what()));
            }
            break;
        case pgFootages: {
            const bool Clear = !Footages->Visible() || !FHosts.Panel.StillPreviewVisible();
            Sounds->SetVisible(false);
            Bin->SetVisible(false);
            Footages->SetAlign(alClient);
            Footages->SetVisible(true);
            FHosts.Panel.PageControlResize();
            FHosts.Panel.ShowPlayFootageButton();
            Footages->Invalidate();
            FFrameAddFootages->ListCtgFootagesClick(FFrameAddFootages->ListCtgFootages);
            if (Clear) {
                FFrameAddFootages->ImageEnFootages->Deselect();
                FFrameProjectFiles->ButtonDeleteUpdate();
            }
            break;
        }
        case pgSounds:
            FHosts.Panel.BindPreviewControls(pgSounds);
            Footages->SetVisible(false);
            Bin->SetVisible(false);
            Sounds->SetAlign(alClient);
            Sounds->SetVisible(true);
            FHosts.Panel.PageControlResize();
            Sounds->Invalidate();
            FFrameAddSounds->ListCtgSoundsClick(FFrameAddSounds->ListCtgSounds);
            FHosts.Panel.StopPreviewPlayback();
            break;
        case pgVoice:
            FFrameAddFootages->StopPlayerFootage();
            FOldMenuIndex = pgVoice;
            PanelAddFiles->SetVisible(false);
            Footages->SetVisible(false);
            Sounds->SetVisible(false);
            Bin->SetVisible(false);
            FHosts.Panel.PageControlResize();
            FHosts.Panel.StopPreviewPlayback();
            if (!FrameAudioRecord) {
                FrameAudioRecord = new TFrameAudioRecord(this, FHosts.Voice);
                FrameAudioRecord->PanelFrameAudioRecord->SetParent(PanelFiles);
                FrameAudioRecord->PanelFrameAudioRecord->SetAlign(alClient);
            }
            FrameAudioRecord->PanelFrameAudioRecord->SetVisible(true);
            FrameAudioRecord->PanelCodecInfoResize();
            FHosts.Panel.AlignWidthPanelsCtg();
            break;
        default:
            FOldMenuIndex = pgStart;
            PanelAddFiles->SetVisible(true);
            Bin->SetVisible(false);
            Footages->SetVisible(false);
            Sounds->SetVisible(false);
            break;
        }
        RepaintPageButtons();
    } catch (...) {
        FHosts.Panel.UnlockPainting();
        throw;
    }
    FHosts.Panel.UnlockPainting();
    if (FrameAudioRecord)
        FrameAudioRecord->TimerForBassPlayer->SetEnabled(FrameAudioRecord->PanelFrameAudioRecord->Visible());
}

void TFramePanelFilesNew::FilesMainMenuClick(TObject *)
{
    if (Page() == pgVoice)
        FHosts.Media.SendEvent(QStringLiteral("AddVoice"), QStringLiteral("ListItem"));
    FFrameProjectFiles->StopVideo();
    PanelFilesRefr();
}

void TFramePanelFilesNew::ButtonFilesClick(TObject *Sender)
{
    SetPage(FHosts.Files.ProjectFiles().isEmpty() ? pgStart : pgFiles);
    FilesMainMenuClick(Sender);
}

void TFramePanelFilesNew::PageBarSwitch(int32_t Page)
{
    FHosts.Panel.BeginPageSeek();
    try {
        SetPage(Page);
        FilesMainMenuClick(FilesMainMenu);
    } catch (...) {
        FHosts.Panel.EndPageSeek();
        throw;
    }
    FHosts.Panel.EndPageSeek();
}

void TFramePanelFilesNew::ButtonAddFootagesClick(TObject *)
{
    PageBarSwitch(pgFootages);
}

void TFramePanelFilesNew::ButtonAddSoundClick(TObject *)
{
    PageBarSwitch(pgSounds);
}

void TFramePanelFilesNew::ButtonMicRecordClick(TObject *)
{
    PageBarSwitch(pgVoice);
}

void TFramePanelFilesNew::ButtonBackClick(TObject *)
{
    if (FOldMenuIndex == pgFiles && FHosts.Panel.StillPreviewVisible())
        FFrameProjectFiles->StopVideo();
    FHosts.Files.PlayerShow();
    SetPage(FOldMenuIndex);
    PanelFilesRefr();
}

void TFramePanelFilesNew::ButtonAddFilesClick(TObject *)
{
    const QString Filter = CAPTION_VIDEO_FILES + QLatin1Char('|') + kVideoMasks + QLatin1Char('|') +
                           CAPTION_IMAGES_FILES + QLatin1Char('|') + kImageMasks + QLatin1Char('|') +
                           CAPTION_ALL_MUSIC + QLatin1Char('|') + kMusicMasks + QLatin1Char('|') +
                           CAPTION_MEDIA_FILES + QLatin1Char('|') + kVideoMasks + QLatin1Char(';') +
                           kImageMasks + QLatin1Char(';') + kMusicMasks;
    const QStringList Chosen = FHosts.Files.ChooseFiles(Filter, 4);
    if (Chosen.isEmpty())
        return;
    for (const QString &Path : Chosen)
        if (FHosts.Files.TestAddFile(Path)) {
            FHosts.Files.AppendProjectFile(Path);
            FHosts.Files.SetProjectModified();
        }
    FHosts.Files.SetProjectModified();
    FFrameProjectFiles->InitImageEnFiles();
    TImageEnMView *View = FFrameProjectFiles->ImageEnFiles;
    View->Deselect();
    std::vector<int32_t> Shown;
    for (const QString &Path : Chosen)
        if (const int32_t I = FFrameProjectFiles->ImageEnFilesFileExists(Path); I >= 0)
            Shown.push_back(I);
    if (!Shown.empty())
        View->SelectImages(Shown);
    FFrameProjectFiles->ButtonDeleteUpdate();
    if (!FHosts.Files.ProjectFiles().isEmpty()) {
        SetPage(pgFiles);
        PanelFilesRefr();
    }
}

void TFramePanelFilesNew::AddFile(const QString &FileName)
{
    if (!FHosts.Files.TestAddFile(FileName))
        return;
    FHosts.Files.AppendProjectFile(FileName);
    FHosts.Files.SetProjectModified();
    FFrameProjectFiles->InitImageEnFiles();
    // A recording that is being saved keeps its own page.
    const bool Saving = FrameAudioRecord && FrameAudioRecord->ButtonSave->Tag() == 1;
    if (Page() != pgFiles && !FHosts.Files.ProjectFiles().isEmpty() && !Saving) {
        SetPage(pgFiles);
        PanelFilesRefr();
    }
}

void TFramePanelFilesNew::AddFiles(const QStringList &Files, bool ASelection)
{
    bool Appended = false;
    for (const QString &Path : Files) {
        // Overlay clips of the footage library never join the list.
        if (QFileInfo(Path).suffix().toLower() == QLatin1String("plvcvdt"))
            continue;
        if (FHosts.Files.TestAddFile(Path)) {
            FHosts.Files.SetProjectModified();
            FHosts.Files.AppendProjectFile(Path);
            Appended = true;
        }
    }
    if (!Appended)
        return;
    FFrameProjectFiles->InitImageEnFiles();
    if (Page() != pgFiles && !FHosts.Files.ProjectFiles().isEmpty()) {
        SetPage(pgFiles);
        PanelFilesRefr();
    }
    TImageEnMView *View = FFrameProjectFiles->ImageEnFiles;
    View->Deselect();
    if (ASelection) {
        std::vector<int32_t> Shown;
        for (const QString &Path : Files)
            if (const int32_t I = FFrameProjectFiles->ImageEnFilesFileExists(Path); I >= 0)
                Shown.push_back(I);
        if (!Shown.empty())
            View->SelectImages(Shown);
    }
    FFrameProjectFiles->ButtonDeleteUpdate();
}

void TFramePanelFilesNew::UpdateFiles(const TProjectUsedFiles &Used)
{
    const QString Program = FHosts.Panel.ProgramFolder();
    const QString User = FHosts.Panel.UserFolder();
    auto Offer = [this](const QString &Path) {
        if (!Path.isEmpty() && !FHosts.Files.ProjectFiles().contains(Path) && FHosts.Files.TestAddFile(Path))
            FHosts.Files.AppendProjectFile(Path);
    };
    for (const TProjectUsedFiles::TSlideFile &Slide : Used.Slides)
        if (Slide.Kind >= 1 && Slide.Kind <= 3)
            Offer(Slide.File);
    const QString Pictures = Program + QStringLiteral("Data/Pictures/");
    for (const QString &Picture : Used.LayerPictures)
        if (QFileInfo(Picture).suffix().toLower() != QLatin1String("plvcvdt") && !Picture.contains(Pictures))
            Offer(Picture);
    const QString Effects = Program + QStringLiteral("Data/Sounds/");
    const QString Collection = User + QStringLiteral("Audio/MusicLibrary/");
    for (const QStringList *Tracks : {&Used.MusicTracks, &Used.VoiceTracks})
        for (const QString &Track : *Tracks)
            if (!Track.contains(Effects) && !Track.contains(Collection))
                Offer(Track);
    FFrameProjectFiles->InitImageEnFiles();
    FFrameProjectFiles->ImageEnFiles->Deselect();
    FFrameProjectFiles->ButtonDeleteUpdate();
}

void TFramePanelFilesNew::ButtonScreenCamClick(TObject *Sender)
{
    filespanelparts::StartScreenRecorder(FHosts, Sender == ButtonScreenCam);
}

int32_t TFramePanelFilesNew::ImageEnFilesMouseIndex() const
{
    const TImageEnMView *View = FFrameProjectFiles->ImageEnFiles;
    const TPoint P = View->ScreenToClient(TPoint{QCursor::pos().x(), QCursor::pos().y()});
    return View->ImageAtPos(P.X, P.Y);
}

void TFramePanelFilesNew::PanelFilesResize()
{
    const int32_t Room = PanelFiles->Height() - fPanelAddFilesButtonsHeight - PanelAddFilesTop->Height();
    const int32_t Height = PanelAddFilesButtons->Height();
    if (Room >= kRoomForRow) {
        if (Height < fPanelAddFilesButtonsHeight)
            PanelAddFilesButtons->SetHeight(fPanelAddFilesButtonsHeight);
    } else if (Height >= fPanelAddFilesButtonsHeight) {
        PanelAddFilesButtons->SetHeight(kCompactRowHeight);
    }
    if (PanelAddFilesButtons->Height() != Height)
        PanelAddFilesButtonsResize();
}

void TFramePanelFilesNew::PanelAddFilesTopResize()
{
    if (FLayingOut || FPageCaptions.size() != 4)
        return;
    FLayingOut = true;
    filespanelparts::LayOutPageBar(PageBar(), FPageCaptions);
    ShowPageBarSelection();
    FLayingOut = false;
}

void TFramePanelFilesNew::PanelAddFilesResize()
{
    ShapeAddFiles->SetBounds(5, 7, std::max(0, PanelAddFiles->Width() - 10),
                             std::max(0, PanelAddFiles->Height() - 10));
    const int32_t Room = ShapeAddFiles->Width() - 10;
    const QString Hint = LabelAddFilesHint->Caption();
    for (int32_t Size = LabelAddFilesHintFontSize; Size >= 1; --Size) {
        if (MetricsAt(LabelAddFilesHint->Font(), Size).horizontalAdvance(Hint) < Room) {
            if (LabelAddFilesHint->Font().Size != Size) {
                TFont Font = LabelAddFilesHint->Font();
                Font.Size = Size;
                LabelAddFilesHint->SetFont(Font);
            }
            break;
        }
    }
    ButtonAddFiles->SetWidth(Room < fButtonAddFilesWidth ? std::max(0, Room) : fButtonAddFilesWidth);
    const int32_t h = ButtonAddFiles->Height() + LabelAddFilesHint->Height() + Scaled(10);
    const int32_t Top = (ShapeAddFiles->Height() - h) / 2;
    ButtonAddFiles->SetLeft((PanelAddFiles->Width() - ButtonAddFiles->Width()) / 2);
    ButtonAddFiles->SetTop(Top);
    LabelAddFilesHint->SetLeft((PanelAddFiles->Width() - LabelAddFilesHint->Width()) / 2);
    LabelAddFilesHint->SetTop(Top + h - LabelAddFilesHint->Height());
}

std::vector<TImageButton *> TFramePanelFilesNew::ToolButtons() const
{
    return {ButtonMusicCollection, ButtonScreenCam, ButtonWeb, ButtonAddVideoCard};
}

void TFramePanelFilesNew::SetToolPictures(TCustomImageList *List, bool Halves)
{
    const int32_t W = ButtonMusicCollection->Width();
    const int32_t H = ButtonMusicCollection->Height();
    TPicture States[4];
    for (int32_t State = 0; State < 3 && State < List->Count(); ++State) {
        QImage Face(W, H, QImage::Format_ARGB32);
        Face.fill(ColourOf(kRowColour));
        QPainter P(&Face);
        const QImage Source = List->GetImage(State);
        if (Halves) {
            // Both rounded ends keep their shape at any width.
            const int32_t Left = W / 2;
            P.drawImage(QRect(0, 0, Left, H), Source, QRect(0, 0, Left, Source.height()));
            P.drawImage(QRect(Left, 0, W - Left, H), Source,
                        QRect(Source.width() - (W - Left), 0, W - Left, Source.height()));
        } else {
            P.drawImage(0, 0, Source);
        }
        P.end();
        AssignPicture(States[State], Face);
        if (State == 0) {
            // The disabled look: the normal face washed out.
            QPainter Wash(&Face);
            Wash.fillRect(Face.rect(), QColor(0xF0, 0xF0, 0xF0, 150));
            Wash.end();
            AssignPicture(States[3], Face);
        }
    }
    for (TImageButton *B :
         {ButtonMusicCollection, ButtonScreenCam, ButtonWeb, ButtonAddVideoCard, ButtonTextToSpeech}) {
        B->SetNormalImage(States[0]);
        B->SetMoveImage(States[1]);
        B->SetDownImage(States[2]);
        B->SetDisabledImage(States[3]);
    }
}

void TFramePanelFilesNew::PanelAddFilesButtonsResize()
{
    if (fPanelAddFilesButtonsHeight == 0)
        return;
    const std::vector<TImageButton *> Tools = ToolButtons();
    const int32_t RowW = PanelAddFilesButtons->Width();
    const int32_t RowH = PanelAddFilesButtons->Height();
    auto Place = [&](int32_t w, int32_t g, int32_t First) {
        int32_t X = First;
        for (TImageButton *B : Tools) {
            B->SetBounds(X, std::max(0, (RowH - B->Height()) / 2), w, B->Height());
            X += w + g;
        }
    };
    if (RowH < fPanelAddFilesButtonsHeight) {
        if (ButtonMusicCollection->ShowText()) {
            for (TImageButton *B : Tools) {
                B->SetShowText(false);
                B->SetBounds(B->Left(), B->Top(), ImageList70x60->Width(), ImageList70x60->Height());
                B->SetOffsetIconRigthX(B->IconRigth().Width() / 2 - B->Width() / 2);
                B->SetOffsetIconRigthY(0);
            }
            SetToolPictures(ImageList70x60, false);
        }
        const int32_t w = ButtonMusicCollection->Width();
        const int32_t g = std::clamp((RowW - 4 * w - 14) / 2, 1, 10);
        Place(w, g, (RowW - (4 * w + 3 * g) - 14) / 2 + 7);
        return;
    }
    if (!ButtonMusicCollection->ShowText())
        for (TImageButton *B : Tools) {
            B->SetShowText(true);
            B->SetHeight(Scaled(91));
            B->SetOffsetIconRigthY(Scaled(-19));
        }
    const int32_t w = Scaled(125);
    if (4 * w < RowW - 16) {
        for (TImageButton *B : Tools)
            B->SetWidth(w);
        const int32_t g = std::clamp((RowW - 4 * w - 14) / 2, 1, 10);
        Place(w, g, (RowW - (4 * w + 3 * g) - 14) / 2 + 7);
    } else {
        const int32_t w2 = std::max(1, (RowW - 10) / 4 - 2);
        for (TImageButton *B : Tools)
            B->SetWidth(w2);
        const int32_t g = std::clamp((RowW - 4 * w2 - 10) / 2, 1, 10);
        Place(w2, g, (RowW - 4 * w2 - 3 * g) / 2);
    }
    for (TImageButton *B : Tools)
        B->SetOffsetIconRigthX(B->IconRigth().Width() / 2 - B->Width() / 2);
    if (ButtonMusicCollection->NormalImage().Width() != ButtonMusicCollection->Width())
        SetToolPictures(ImageList125x91, true);
    for (int32_t Size = LabelAddFilesHintFontSize; Size >= 1; --Size) {
        const QFontMetrics Metrics = MetricsAt(ButtonMusicCollection->Font(), Size);
        int32_t Widest = 0;
        for (TImageButton *B : Tools)
            Widest = std::max(Widest, WidestLine(Metrics, B->Text()));
        if (Widest < ButtonMusicCollection->Width() - 4) {
            for (TImageButton *B : Tools) {
                TFont Font = B->Font();
                Font.Size = Size;
                Font.Height = 0;
                B->SetFont(Font);
            }
            break;
        }
    }
}
