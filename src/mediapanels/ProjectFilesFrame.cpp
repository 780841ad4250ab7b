#include "src/mediapanels/ProjectFilesFrame.h"

#include "platform/gr32/Canvas.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/DrawText.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"
#include "src/mediapanels/HintInfo.h"
#include "src/mediapanels/MediaPanelHost.h"
#include "src/mediapanels/ProjectFilesPreview.h"
#include "src/sharedforms/FormDrag.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <exception>
#include <functional>
#include <set>

using namespace mediabin;

namespace
{

constexpr TColor kBinBackground = 0xF8F8F8;
constexpr TColor kPictureArea = 0xE9E9E9;
constexpr TColor kBorder = 0xD9D9D9;
constexpr TColor kSelection = 0xCCAF31;
constexpr TColor kEnabledText = 0x373737;
constexpr TColor kDisabledText = 0xC7BFBC;

QColor ColorOf(TColor C)
{
    return QColor(int(C & 0xFF), int((C >> 8) & 0xFF), int((C >> 16) & 0xFF));
}

// The stub icons of the placeholders, 31 x 31: a photo, a film and a note.
QImage StubIcon(int32_t Kind)
{
    QImage Icon(31, 31, QImage::Format_ARGB32);
    Icon.fill(Qt::transparent);
    QPainter P(&Icon);
    P.setRenderHint(QPainter::Antialiasing);
    const QColor Ink(0x9A, 0x9A, 0x9A);
    P.setPen(QPen(Ink, 2));
    P.setBrush(Qt::NoBrush);
    if (Kind == bkPhoto) {
        P.drawRoundedRect(QRectF(3, 6, 25, 19), 2, 2);
        P.setBrush(Ink);
        P.drawPolygon(
            QPolygonF({QPointF(6, 22), QPointF(13, 13), QPointF(18, 19), QPointF(21, 16), QPointF(25, 22)}));
        P.drawEllipse(QPointF(21, 11), 2, 2);
    } else if (Kind == bkVideo) {
        P.drawRoundedRect(QRectF(3, 6, 25, 19), 2, 2);
        P.setBrush(Ink);
        P.drawPolygon(QPolygonF({QPointF(13, 11), QPointF(20, 15.5), QPointF(13, 20)}));
    } else {
        P.setBrush(Ink);
        P.drawEllipse(QPointF(10, 23), 4, 3);
        P.drawEllipse(QPointF(23, 20), 4, 3);
        P.setBrush(Qt::NoBrush);
        P.drawPolyline(QPolygonF({QPointF(14, 23), QPointF(14, 6), QPointF(27, 4), QPointF(27, 20)}));
    }
    return Icon;
}

// The mark of a file the project uses, 16 x 16.
QImage UsedMark()
{
    QImage Mark(16, 16, QImage::Format_ARGB32);
    Mark.fill(Qt::transparent);
    QPainter P(&Mark);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0x31, 0xAF, 0x4C));
    P.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    P.setPen(QPen(Qt::white, 2));
    P.drawPolyline(QPolygonF({QPointF(4, 8), QPointF(7, 11), QPointF(12, 5)}));
    return Mark;
}

// The duration badge's background, 35 x 16.
QImage TimeBadge()
{
    QImage Badge(35, 16, QImage::Format_ARGB32);
    Badge.fill(Qt::transparent);
    QPainter P(&Badge);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(255, 255, 255, 210));
    P.drawRoundedRect(QRectF(0, 0, 35, 16), 4, 4);
    return Badge;
}

const QString kVideoPatterns =
    QStringLiteral("*.3GP;*.ASF;*.AVI;*.AVM;*.AVS;*.DAT;*.FLV;*.MKV;*.MOV;*.MP4;*.MPEG;*.MPG;"
                   "*.NSV;*.OGM;*.RM;*.RMVB;*.TP;*.TS;*.VOB;*.WMV;*.MTS;*.M2T; *.MOD");
const QString kImagePatterns =
    QStringLiteral("*.BMP;*.GIF;*.JP2;*.JPC;*.JPE;*.JPEG;*.JPG;*.WBMP;*.WDP;*.X3F;*.XIF;*.PNG;");
const QString kAudioPatterns = QStringLiteral(
    "*.AAC;*.AC3;*.APE;*.DTS;*.FLAC;*.M4A;*.MKA;*.MP2;*.MP3;*.MPA;*.MPC;*.OFR;*.OGG;*.RA;*.TTA;*.WAV;*.WMA");

} // namespace

TFrameProjectFiles::TFrameProjectFiles(TComponent *AOwner, TProjectFilesHost &Host)
    : vcl::TFrame(AOwner), FHost(Host)
{
    SetName(QStringLiteral("FrameProjectFiles"));
    BuildControls();
    BuildMenus();
    FillFrame();
    const TBinSortSettings Sort = LoadBinSortSettings();
    fTypeSortFiles = Sort.Order;
    fSortingDirection = Sort.Direction;
    for (int32_t Kind = 0; Kind < 3; ++Kind)
        FStubs[Kind] = StubFor(Kind);
    MakePlaceholders();
    ClearImageEnFiles();
    ButtonDeleteUpdate();
    InitImageEnFiles();
}

TFrameProjectFiles::~TFrameProjectFiles()
{
    StopVideo();
    // The host keeps the player: its events must not reach a freed bin.
    FAlive.reset();
    if (FPlayer)
        FPlayer->SetEvents({}, {});
    // The threads read the list and call back into this frame: they end first.
    ThreadPreview.reset();
    ThreadFilePreview.reset();
}

void TFrameProjectFiles::BuildControls()
{
    SetBounds(0, 0, 480, 400);
    PanelProjectFiles = new TPanel(this);
    PanelProjectFiles->SetName(QStringLiteral("PanelProjectFiles"));
    PanelProjectFiles->SetParent(this);
    PanelProjectFiles->SetAlign(alClient);
    PanelProjectFiles->SetBevelOuter(bvNone);
    PanelProjectFiles->SetColor(kBinBackground);

    PanelHintFiles = new TPanel(this);
    PanelHintFiles->SetName(QStringLiteral("PanelHintFiles"));
    PanelHintFiles->SetParent(PanelProjectFiles);
    PanelHintFiles->SetAlign(alTop);
    PanelHintFiles->SetHeight(54);
    PanelHintFiles->SetBevelOuter(bvNone);
    PanelHintFiles->SetColor(kBinBackground);
    LabelHintFiles = new TLabel(this);
    LabelHintFiles->SetName(QStringLiteral("LabelHintFiles"));
    LabelHintFiles->SetParent(PanelHintFiles);
    LabelHintFiles->SetCaption(QStringLiteral("Перетащите нужные файлы на монтажный стол."));
    LabelHintFiles->SetWordWrap(true);
    LabelHintFiles->SetVisible(false);

    auto MakeButton = [&](const QString &Name, const QString &Text, int32_t Left, int32_t Width) {
        auto *B = new TImageButton(this);
        B->SetName(Name);
        B->SetParent(PanelHintFiles);
        B->SetBounds(Left, 12, Width, 30);
        B->SetText(Text);
        B->SetShowHint(true);
        return B;
    };
    ButtonAddFiles = MakeButton(QStringLiteral("ButtonAddFiles"), QStringLiteral("Добавить файлы"), 12, 150);
    ButtonAddFiles->OnClick = [this](TObject *S) { SpeedButtonAddFileClick(S); };
    ButtonAddFiles->OnDblClick = [this](TObject *S) { SpeedButtonAddFileClick(S); };
    SpeedButtonSort = MakeButton(QStringLiteral("SpeedButtonSort"), QStringLiteral("⇅"), 440, 30);
    SpeedButtonSort->SetAnchors({akTop, akRight});
    SpeedButtonSort->SetHint(QStringLiteral("Изменить сортировку"));
    SpeedButtonSort->OnClick = [this](TObject *) {
        const TPoint P = SpeedButtonSort->ClientToScreen({0, SpeedButtonSort->Height() + 2});
        PopupMenuSortFiles->Popup(P.X, P.Y);
    };
    ButtonInfo = MakeButton(QStringLiteral("ButtonInfo"), QStringLiteral("?"), 405, 30);
    ButtonInfo->SetAnchors({akTop, akRight});
    ButtonInfo->SetHint(QStringLiteral("Добавьте нужные файлы на монтажный стол"));
    ButtonInfo->OnClick = [this](TObject *) {
        const TPoint P = ButtonInfo->ClientToScreen({ButtonInfo->Width() / 2, ButtonInfo->Height() / 2 - 2});
        ShowHintInfo(nullptr, P.X, P.Y);
    };
    ButtonDelete = MakeButton(QStringLiteral("ButtonDelete"), QStringLiteral("Удалить"), 300, 100);
    ButtonDelete->SetAnchors({akTop, akRight});
    ButtonDelete->SetHint(QStringLiteral("Удалить выбранные файлы"));
    ButtonDelete->SetVisible(false);
    ButtonDelete->OnClick = [this](TObject *) {
        StopVideo();
        DeleteSelected();
    };
    ButtonDelete->OnMouseEnter = [this](TObject *) {
        if (ButtonDelete->Enabled())
            ButtonDelete->Font().Color = kSelection;
        ButtonDelete->Invalidate();
    };
    ButtonDelete->OnMouseLeave = [this](TObject *) {
        ButtonDelete->Font().Color = ImageEnFiles->SelectedImage() >= 0 ? kEnabledText : kDisabledText;
        ButtonDelete->Invalidate();
    };

    PanelBrowserFiles = new TPanel(this);
    PanelBrowserFiles->SetName(QStringLiteral("PanelBrowserFiles"));
    PanelBrowserFiles->SetParent(PanelProjectFiles);
    PanelBrowserFiles->SetAlign(alClient);
    PanelBrowserFiles->SetBevelOuter(bvNone);
    PanelBrowserFiles->SetColor(kBinBackground);
    ShapeFiles = new TShape(this);
    ShapeFiles->SetName(QStringLiteral("ShapeFiles"));
    ShapeFiles->SetParent(PanelBrowserFiles);
    ShapeFiles->SetShape(stRoundRect);
    ShapeFiles->Pen().Color = 0xC5C5C5;
    ShapeFiles->Brush().Color = kBinBackground;
    ShapeFiles->SetAlign(alClient);
    ShapeFiles->SetAlignWithMargins(true);
    ShapeFiles->Margins().SetBounds(7, 7, 7, 7);

    ImageEnFiles = new TImageEnMView(this);
    ImageEnFiles->SetName(QStringLiteral("ImageEnFiles"));
    ImageEnFiles->SetParent(PanelBrowserFiles);
    ImageEnFiles->SetAlign(alClient);
    ImageEnFiles->SetAlignWithMargins(true);
    ImageEnFiles->Margins().SetBounds(9, 9, 9, 9);
    ImageEnFiles->SetThumbWidth(kThumbWidth);
    ImageEnFiles->SetThumbHeight(kThumbHeight + kTextBand);
    ImageEnFiles->SetHorizBorder(12);
    ImageEnFiles->SetVertBorder(12);
    ImageEnFiles->SetTextHeight(0);
    ImageEnFiles->SetSelectionWidth(0);
    ImageEnFiles->SetThumbnailsBackground(kBinBackground);
    ImageEnFiles->SetColor(kBinBackground);
    ImageEnFiles->SetEnableMultiSelect(true);
    ImageEnFiles->SetMouseInteraction(false);
    ImageEnFiles->SetShowHint(true);
    ImageEnFiles->SoftShadow.Enabled = false;
    ImageEnFiles->OnImageDraw2 = [this](TObject *S, int32_t Idx, int32_t L, int32_t T, const TRect &,
                                        TCanvas *C) { ImageEnFilesImageDraw2(S, Idx, L, T, C); };
    ImageEnFiles->OnDblClick = [this](TObject *S) { ImageEnFilesDblClick(S); };
    ImageEnFiles->OnKeyPress = [this](TObject *S, QChar &Key) {
        if (Key == QChar(13)) {
            FDragFileIndex = -1;
            ImageEnFilesDblClick(S);
        }
    };
    ImageEnFiles->OnMouseDown = [this](TObject *, TMouseButton B, TShiftState S, int32_t X, int32_t Y) {
        MouseDown(B, S, X, Y);
    };
    ImageEnFiles->OnMouseMove = [this](TObject *, TShiftState S, int32_t X, int32_t Y) {
        MouseMove(S, X, Y);
    };
    ImageEnFiles->OnMouseUp = [this](TObject *, TMouseButton B, TShiftState S, int32_t X, int32_t Y) {
        MouseUp(B, S, X, Y);
    };
    ImageEnFiles->OnMouseLeave = [this](TObject *) {
        FImageEnFilesMouseIndex = -1;
        ImageEnFiles->Invalidate();
    };

    TimerFilesNotExists = new TTimer(this);
    TimerFilesNotExists->SetEnabled(false);
    TimerFilesNotExists->SetInterval(10);
    TimerFilesNotExists->SetOnTimer([this](TObject *S) { TimerFilesNotExistsTimer(S); });
    TimerLoadVideo = new TTimer(this);
    TimerLoadVideo->SetEnabled(false);
    TimerLoadVideo->SetInterval(100);
    TimerLoadVideo->SetOnTimer([this](TObject *S) { TimerLoadVideoTimer(S); });
    auto MakeTimer = [this](uint32_t Interval, std::function<void(TObject *)> OnTimer) {
        auto *T = new TTimer(this);
        T->SetEnabled(false);
        T->SetInterval(Interval);
        T->SetOnTimer(std::move(OnTimer));
        return T;
    };
    TimerLoadPreview = MakeTimer(100, [this](TObject *S) { TimerLoadPreviewTimer(S); });
    TimerVideoProgress = MakeTimer(55, [this](TObject *S) { TimerVideoProgressTimer(S); });
    TimerPlayVideo = MakeTimer(200, [this](TObject *S) { TimerPlayVideoTimer(S); });
    TimerSoundProgress = MakeTimer(55, [this](TObject *S) { TimerSoundProgressTimer(S); });
}

void TFrameProjectFiles::BuildMenus()
{
    auto Item = [this](TMenu *Menu, const QString &Name, const QString &Caption) {
        auto *I = new TMenuItem(this);
        I->SetName(Name);
        I->SetCaption(Caption);
        Menu->Items()->Add(I);
        return I;
    };
    PopupMenuSortFiles = new TPopupMenu(this);
    PopupMenuSortFiles->SetName(QStringLiteral("PopupMenuSortFiles"));
    PopupMenuSortFiles->OnPopup = [this](TObject *S) { PopupMenuSortFilesPopup(S); };
    MI_SortAddTime = Item(PopupMenuSortFiles, QStringLiteral("MI_SortAddTime"),
                          QStringLiteral("Сортировать в порядке добавления"));
    MI_SortName =
        Item(PopupMenuSortFiles, QStringLiteral("MI_SortName"), QStringLiteral("Сортировать по имени"));
    MI_SortType =
        Item(PopupMenuSortFiles, QStringLiteral("MI_SortType"), QStringLiteral("Сортировать по типу"));
    MI_SortTime = Item(PopupMenuSortFiles, QStringLiteral("MI_SortTime"),
                       QStringLiteral("Сортировать по дате изменения"));
    auto *N1 = Item(PopupMenuSortFiles, QStringLiteral("N1"), QStringLiteral("-"));
    N1->SetGroupIndex(1);
    MI_SortAsc = Item(PopupMenuSortFiles, QStringLiteral("MI_SortAsc"), QStringLiteral("По возрастанию"));
    MI_SortDesc = Item(PopupMenuSortFiles, QStringLiteral("MI_SortDesc"), QStringLiteral("По убыванию"));
    for (TMenuItem *I : {MI_SortAddTime, MI_SortName, MI_SortType, MI_SortTime, MI_SortAsc, MI_SortDesc}) {
        const bool Direction = I == MI_SortAsc || I == MI_SortDesc;
        I->SetGroupIndex(Direction ? 2 : 1);
        I->SetRadioItem(true);
        I->SetAutoCheck(true);
        I->OnClick = [this](TObject *S) { MI_SortNameClick(S); };
    }
    MI_SortAddTime->SetChecked(true);
    MI_SortAsc->SetChecked(true);

    PopupMenuActionFiles = new TPopupMenu(this);
    PopupMenuActionFiles->SetName(QStringLiteral("PopupMenuActionFiles"));
    PopupMenuActionFiles->OnPopup = [this](TObject *S) { PopupMenuActionFilesPopup(S); };
    MI_AddBgn = Item(PopupMenuActionFiles, QStringLiteral("MI_AddBgn"), QStringLiteral("Добавить в начало"));
    MI_AddEnd = Item(PopupMenuActionFiles, QStringLiteral("MI_AddEnd"), QStringLiteral("Добавить в конец"));
    MI_AddPrj = Item(PopupMenuActionFiles, QStringLiteral("MI_AddPrj"), QStringLiteral("Добавить в проект"));
    MI_AddPrj->SetVisible(false);
    MI_Insert = Item(PopupMenuActionFiles, QStringLiteral("MI_Insert"),
                     QStringLiteral("Добавить после выделенного клипа"));
    Item(PopupMenuActionFiles, QStringLiteral("N4"), QStringLiteral("-"));
    MI_ShowDirectory =
        Item(PopupMenuActionFiles, QStringLiteral("MI_ShowDirectory"), QStringLiteral("Показать в папке"));
    MI_OpenPlayer = Item(PopupMenuActionFiles, QStringLiteral("MI_OpenPlayer"),
                         QStringLiteral("Открыть во встроенном плеере"));
    MI_FileInfo =
        Item(PopupMenuActionFiles, QStringLiteral("MI_FileInfo"), QStringLiteral("Информация о файле"));
    Item(PopupMenuActionFiles, QStringLiteral("N2"), QStringLiteral("-"));
    MI_Delete = Item(PopupMenuActionFiles, QStringLiteral("MI_Delete"), QStringLiteral("Удалить из списка"));

    MI_AddBgn->OnClick = [this](TObject *) {
        if (ImageEnFiles->SelectedImage() >= 0)
            AddSelectedToProject(0);
    };
    auto AddEnd = [this](TObject *) {
        if (ImageEnFiles->SelectedImage() >= 0)
            AddSelectedToProject(FHost.SlideCount());
    };
    MI_AddEnd->OnClick = AddEnd;
    MI_AddPrj->OnClick = AddEnd;
    MI_Insert->OnClick = [this](TObject *) {
        if (ImageEnFiles->SelectedImage() >= 0)
            AddSelectedToProject(FHost.SelectedSlide() + 1);
    };
    auto Selected = [this]() -> QString {
        const int32_t I = ImageEnFiles->SelectedImage();
        return I >= 0 && I < FList.Count() ? FList.Item(I).Path : QString();
    };
    MI_ShowDirectory->OnClick = [this, Selected](TObject *) {
        const QString Path = Selected();
        if (Path.isEmpty())
            return;
        if (QFileInfo(Path).isFile())
            FHost.ShowInExplorer(Path);
        else
            FHost.ShowMessage(MSG_ADD_FILE_NOT_FOUND, MB_ICONERROR);
    };
    MI_OpenPlayer->OnClick = [this, Selected](TObject *) {
        const QString Path = Selected();
        if (Path.isEmpty())
            return;
        if (QFileInfo(Path).isFile())
            FHost.OpenInPlayer(Path);
        else
            FHost.ShowMessage(MSG_FILE_NOT_FOUND, MB_ICONINFORMATION);
    };
    MI_FileInfo->OnClick = [this, Selected](TObject *) {
        StopVideo();
        const QString Path = Selected();
        if (Path.isEmpty())
            return;
        if (!QFileInfo(Path).isFile()) {
            FHost.ShowMessage(MSG_ADD_FILE_NOT_FOUND, MB_ICONERROR);
            return;
        }
        FHost.ShowFileInfo(Path, BinKind(FList.Item(ImageEnFiles->SelectedImage()).Tag) == bkPhoto);
    };
    MI_Delete->OnClick = [this](TObject *) {
        if (ImageEnFiles->MultiSelectedImagesCount() > 0 && ImageEnFiles->SelectedImage() >= 0)
            DeleteSelected();
    };
}

QImage TFrameProjectFiles::StubFor(int32_t Kind) const
{
    QImage Stub(kThumbWidth, kThumbHeight, QImage::Format_RGB32);
    Stub.fill(ColorOf(0xF2F2F2));
    QPainter P(&Stub);
    P.setPen(ColorOf(0xF0F0F0));
    P.drawRect(0, 0, kThumbWidth - 1, kThumbHeight - 1);
    const QImage Icon = StubIcon(Kind);
    P.drawImage((kThumbWidth - Icon.width()) / 2, (kThumbHeight - Icon.height()) / 2, Icon);
    return Stub;
}

void TFrameProjectFiles::MakePlaceholders()
{
    // A soft gradient with the icon and "could not load" under it, in the largest size that fits.
    auto Make = [&](int32_t Kind, const QString &Text) {
        QImage Img(kThumbWidth, kThumbHeight, QImage::Format_RGB32);
        QPainter P(&Img);
        QLinearGradient G(0, 0, 0, kThumbHeight);
        G.setColorAt(0, ColorOf(0xFEFEFE));
        G.setColorAt(1, ColorOf(0x90D8EB));
        P.fillRect(Img.rect(), G);
        const QString Lines = QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QFont Font = this->Font().ToQFont();
        int32_t Size = 10;
        for (; Size >= 1; --Size) {
            Font.setPointSize(Size);
            if (QFontMetrics(Font).boundingRect(QRect(0, 0, 1000, 1000), 0, Lines).width() < kThumbWidth - 10)
                break;
        }
        if (Size < 1)
            return Img;
        P.setFont(Font);
        const QImage Icon = StubIcon(Kind);
        const int32_t TextH = QFontMetrics(Font).boundingRect(QRect(0, 0, 1000, 1000), 0, Lines).height();
        const int32_t Y = (kThumbHeight - Icon.height() - TextH - 5) / 2;
        P.drawImage((kThumbWidth - Icon.width()) / 2, Y, Icon);
        P.setPen(Qt::black);
        P.drawText(QRect(0, Y + Icon.height() + 5, kThumbWidth, kThumbHeight - Y - (Y + Icon.height() + 5)),
                   Qt::AlignCenter, Lines);
        return Img;
    };
    NoLoadImgPhoto = Make(bkPhoto, CAPTION_LOAD_PHOTO_ERROR);
    NoLoadImgVideo = Make(bkVideo, CAPTION_LOAD_VIDEO_ERROR);
}

void TFrameProjectFiles::FillFrame()
{
    TranslateForm(this, QStringLiteral("FrameProjectFiles"));
    for (const char *Section : {"VERSION180", "VERSION185", "VERSION190", "VERSION210"})
        TranslateForm(this, QString::fromLatin1(Section));
}

void TFrameProjectFiles::InitLangResource()
{
    FillFrame();
    MakePlaceholders();
    InitImageEnFiles();
}

bool TFrameProjectFiles::TestAddFile(const QString &FileName) const
{
    return FHost.TestAddFile(FileName);
}

void TFrameProjectFiles::ClearImageEnFiles()
{
    if (ThreadPreview)
        ThreadPreview->PauseLoad();
    FList.Clear();
    ImageEnFiles->Clear();
    ImageEnFiles->Invalidate();
    if (ThreadPreview)
        ThreadPreview->ResumeLoad();
}

void TFrameProjectFiles::InitImageEnFiles()
{
    StopVideo();
    if (ThreadPreview)
        ThreadPreview->PauseLoad();
    const QStringList Files = FHost.ProjectFiles();
    if (Files.isEmpty()) {
        ClearImageEnFiles();
        ButtonDeleteUpdate();
        return;
    }
    const QStringList Selected = [&] {
        QStringList Out;
        for (int32_t I : TakenItems())
            Out << FList.Item(I).Path;
        return Out;
    }();
    FList.AppendNew(Files);
    FList.Sort(fTypeSortFiles, fSortingDirection, Files);
    SyncView();
    SelectPaths(Selected);
    ButtonDeleteUpdate();
    if (!ThreadPreview)
        ThreadPreview = std::make_unique<TThreadPreview>(static_cast<TBinThumbHost &>(*this));
    ThreadPreview->ResumeLoad();
}

void TFrameProjectFiles::SyncView()
{
    ImageEnFiles->LockUpdate();
    ImageEnFiles->Deselect();
    while (ImageEnFiles->ImageCount() > FList.Count())
        ImageEnFiles->DeleteImage(ImageEnFiles->ImageCount() - 1);
    while (ImageEnFiles->ImageCount() < FList.Count())
        ImageEnFiles->AppendImage(QImage());
    for (int32_t I = 0; I < FList.Count(); ++I) {
        const TBinItem &Item = FList.Item(I);
        ImageEnFiles->SetImageFileName(I, Item.Path);
        ImageEnFiles->SetImageBottomText(I, Item.Name);
        ImageEnFiles->SetImageTag(I, Item.Tag);
        ImageEnFiles->SetImageUserValue(I, Item.Duration);
    }
    ImageEnFiles->UnlockUpdate();
}

void TFrameProjectFiles::SelectPaths(const QStringList &Paths)
{
    std::vector<int32_t> Items;
    for (const QString &Path : Paths)
        if (const int32_t I = FList.IndexOf(Path); I >= 0)
            Items.push_back(I);
    ImageEnFiles->Deselect();
    if (!Items.empty())
        ImageEnFiles->SelectImages(Items);
}

std::vector<int32_t> TFrameProjectFiles::TakenItems() const
{
    std::vector<int32_t> Out = ImageEnFiles->MultiSelectedImages();
    if (Out.empty() && ImageEnFiles->SelectedImage() >= 0)
        Out.push_back(ImageEnFiles->SelectedImage());
    std::erase_if(Out, [&](int32_t I) { return I < 0 || I >= FList.Count(); });
    return Out;
}

void TFrameProjectFiles::ButtonDeleteUpdate()
{
    const bool Any = !TakenItems().empty();
    ButtonDelete->SetEnabled(Any);
    ButtonDelete->Font().Color = Any ? kEnabledText : kDisabledText;
    if (FList.Count() > 0 && !ButtonDelete->Visible())
        ButtonDelete->SetLeft(ButtonInfo->Left() - ButtonInfo->Margins().Left() - ButtonDelete->Width() -
                              ButtonDelete->Margins().Right());
    ButtonDelete->SetVisible(FList.Count() > 0);
    ButtonDelete->Invalidate();
}

void TFrameProjectFiles::DeleteSelected()
{
    const std::vector<int32_t> Items =
        ImageEnFiles->MultiSelectedImages().empty() ? TakenItems() : ImageEnFiles->MultiSelectedImages();
    if (Items.empty())
        return;
    if (ThreadPreview)
        ThreadPreview->PauseLoad();
    const QStringList Project = FHost.ProjectFiles();
    for (int32_t I : Items)
        if (I >= 0 && I < FList.Count() && Project.contains(FList.Item(I).Path))
            FHost.RemoveProjectFile(FList.Item(I).Path);
    FList.Remove(Items);
    SyncView();
    ImageEnFiles->Deselect();
    if (ThreadPreview)
        ThreadPreview->ResumeLoad();
    if (FList.Count() == 0) {
        ClearImageEnFiles();
        FHost.FilesPageBack();
    }
    ButtonDeleteUpdate();
    FHost.PlayerShow();
}

void TFrameProjectFiles::AddSelectedToProject(int32_t InsertIndex)
{
    PreviewHandedBack();
    const int32_t Selected = ImageEnFiles->MultiSelectedImagesCount();
    try {
        std::vector<TBinQueuedFile> Files;
        for (int32_t I : TakenItems()) {
            const TBinItem &Item = FList.Item(I);
            if (!QFileInfo(Item.Path).isFile())
                continue;
            const int32_t Kind = BinKind(Item.Tag);
            Files.push_back({Kind == bkPhoto ? 1 : Kind == bkAudio ? 5 : 0, I, Item.Path});
        }
        const int32_t Queued = static_cast<int32_t>(Files.size());
        if (Queued == 0 && Selected >= 2)
            FHost.ShowMessage(MSG_ADD_FILES_NOT_FOUND, MB_ICONERROR);
        else if (Queued < Selected)
            FHost.ShowMessage(Selected == 1 ? MSG_ADD_FILE_NOT_FOUND : MSG_SOME_FILES_NOT_FOUND,
                              MB_ICONERROR);
        FHost.QueueBinFiles(Files, InsertIndex);
    } catch (const std::exception &E) {
        // The user sees why nothing was queued.
        LogSwallowedException("TFrameProjectFiles.AddSelectedToProject", QString::fromUtf8(E.what()));
        FHost.ShowMessage(QString::fromUtf8(E.what()), MB_ICONERROR);
    }
}

void TFrameProjectFiles::SpeedButtonAddFileClick(TObject *Sender)
{
    StopVideo();
    if (Sender == ButtonAddFiles)
        FHost.PlayerShow();
    ImageEnFiles->SetEnabled(false);
    ImageEnFiles->Deselect();
    QStringList Chosen;
    try {
        const QString Filter = CAPTION_VIDEO_FILES + QLatin1Char('|') + kVideoPatterns + QLatin1Char('|') +
                               CAPTION_IMAGES_FILES + QLatin1Char('|') + kImagePatterns + QLatin1Char('|') +
                               CAPTION_ALL_MUSIC + QLatin1Char('|') + kAudioPatterns + QLatin1Char('|') +
                               CAPTION_MEDIA_FILES + QLatin1Char('|') + kVideoPatterns + QLatin1Char(';') +
                               kImagePatterns + QLatin1Char(';') + kAudioPatterns;
        Chosen = FHost.ChooseFiles(Filter, 4);
        if (!Chosen.isEmpty()) {
            for (const QString &Path : Chosen)
                if (FHost.TestAddFile(Path))
                    FHost.AppendProjectFile(Path);
            FHost.SetProjectModified();
            InitImageEnFiles();
            SelectPaths(Chosen);
        }
    } catch (...) {
        LogSwallowedException("TFrameProjectFiles.ButtonAddFilesClick", QString());
    }
    ImageEnFiles->SetEnabled(true);
    if (ImageEnFiles->SelectedImage() >= 0)
        ImageEnFilesImageSelect(ImageEnFiles, ImageEnFiles->SelectedImage());
    ButtonDeleteUpdate();
}

void TFrameProjectFiles::ImageEnFilesDblClick(TObject *)
{
    const int32_t I = FDragFileIndex == -1 && ImageEnFiles->SelectedImage() >= 0
                          ? ImageEnFiles->SelectedImage()
                          : ImageEnFiles->ImageAtPos(FDownMousePos.X, FDownMousePos.Y);
    if (I < 0) {
        SpeedButtonAddFileClick(ImageEnFiles);
        ImageEnFiles->SetTag(1);
        return;
    }
    ImageEnFiles->Deselect();
    ImageEnFiles->SetSelectedImage(I);
    const QString Path = FList.Item(I).Path;
    if (!QFileInfo(Path).isFile()) {
        FHost.ShowMessage(MSG_ADD_FILE_NOT_FOUND, MB_ICONERROR);
        return;
    }
    const int32_t Kind = BinKind(FList.Item(I).Tag);
    // The film shows what is added: the still the first press asked for must not cover it.
    PreviewHandedBack();
    FHost.QueueBinFiles({{Kind == bkPhoto ? 1 : Kind == bkAudio ? 5 : 0, I, Path}}, FHost.SlideCount());
}

void TFrameProjectFiles::SortFiles(TTypeSortFiles Order, TSortingDirection Direction, bool Store)
{
    fTypeSortFiles = Order;
    fSortingDirection = Direction;
    QStringList Names;
    for (int32_t I : TakenItems())
        Names << FList.Item(I).Name;
    if (ThreadPreview)
        ThreadPreview->PauseLoad();
    FList.Sort(Order, Direction, FHost.ProjectFiles());
    SyncView();
    ImageEnFiles->Deselect();
    if (!Names.isEmpty())
        ImageEnFiles->SelectImages(FList.IndexesOfNames(Names));
    if (ThreadPreview)
        ThreadPreview->ResumeLoad();
    if (Store)
        SaveBinSortSettings({Order, Direction});
    ImageEnFiles->Invalidate();
}

void TFrameProjectFiles::PopupMenuSortFilesPopup(TObject *)
{
    MI_SortName->SetChecked(fTypeSortFiles == tsfName);
    MI_SortType->SetChecked(fTypeSortFiles == tsfType);
    MI_SortTime->SetChecked(fTypeSortFiles == tsfTime);
    MI_SortAsc->SetChecked(fSortingDirection == sdAsc);
    MI_SortDesc->SetChecked(fSortingDirection == sdDesc);
}

void TFrameProjectFiles::MI_SortNameClick(TObject *)
{
    TTypeSortFiles Order = fTypeSortFiles;
    if (MI_SortAddTime->Checked())
        Order = tsfNoSort;
    else if (MI_SortName->Checked())
        Order = tsfName;
    else if (MI_SortType->Checked())
        Order = tsfType;
    else if (MI_SortTime->Checked())
        Order = tsfTime;
    TSortingDirection Direction = fSortingDirection;
    if (MI_SortAsc->Checked())
        Direction = sdAsc;
    else if (MI_SortDesc->Checked())
        Direction = sdDesc;
    SortFiles(Order, Direction, true);
}

void TFrameProjectFiles::PopupMenuActionFilesPopup(TObject *)
{
    bool Audio = false, Video = false, Other = false;
    for (int32_t I : ImageEnFiles->MultiSelectedImages()) {
        if (I < 0 || I >= FList.Count())
            continue;
        const int32_t Kind = BinKind(FList.Item(I).Tag);
        Audio |= Kind == bkAudio;
        Video |= Kind == bkVideo;
        Other |= Kind != bkAudio;
        if (Audio && Other)
            break;
    }
    const bool Has = ImageEnFiles->SelectedImage() >= 0;
    const int32_t Count = ImageEnFiles->MultiSelectedImagesCount();
    MI_AddEnd->SetEnabled(Has && !Audio);
    MI_AddEnd->SetVisible(!Audio);
    MI_AddPrj->SetEnabled(Has && Audio);
    MI_AddPrj->SetVisible(Audio);
    MI_OpenPlayer->SetEnabled(Has && Count < 2 && Video);
    MI_Delete->SetEnabled(Has);
    MI_AddBgn->SetEnabled(MI_AddEnd->Enabled() && !Audio);
    MI_Insert->SetEnabled(Has && FHost.SelectedSlide() >= 0 && !Audio);
    MI_ShowDirectory->SetEnabled(Count == 1);
    MI_FileInfo->SetEnabled(Count == 1);
}

void TFrameProjectFiles::TimerFilesNotExistsTimer(TObject *)
{
    TimerFilesNotExists->SetEnabled(false);
    switch (TimerFilesNotExists->Tag()) {
    case 1:
        FHost.ShowMessage(MSG_ADD_FILE_NOT_FOUND, MB_ICONERROR);
        break;
    case 2:
        FHost.ShowMessage(MSG_SOME_FILES_NOT_FOUND, MB_ICONERROR);
        break;
    case 3:
        FHost.ShowMessage(MSG_ADD_FILES_NOT_FOUND, MB_ICONERROR);
        break;
    default:
        break;
    }
}

int32_t TFrameProjectFiles::FirstVisibleItem() const
{
    int32_t I = ImageEnFiles->ImageAtPos(ImageEnFiles->HorizBorder() + 4, 4);
    if (I < 0)
        I = ImageEnFiles->ImageAtPos(ImageEnFiles->HorizBorder() + 8, 8);
    return std::max(I, 0);
}

void TFrameProjectFiles::ThumbnailChanged(int32_t Index)
{
    if (Index < 0 || Index >= ImageEnFiles->ImageCount())
        return;
    ImageEnFiles->SetImageTag(Index, FList.Item(Index).Tag);
    ImageEnFiles->SetImageUserValue(Index, FList.Item(Index).Duration);
    ImageEnFiles->Invalidate();
}

bool TFrameProjectFiles::StillSelection(TBinJob &Item, int32_t &Tag)
{
    int32_t I = ImageEnFiles->SelectedImage();
    if (I < 0 && ImageEnFiles->MultiSelectedImagesCount() > 0)
        I = ImageEnFiles->MultiSelectedImages().front();
    if (I < 0 || I >= FList.Count())
        return false;
    Item = {I, BinKind(FList.Item(I).Tag), FList.Item(I).Path};
    Tag = FList.Item(I).Tag;
    return true;
}

void TFrameProjectFiles::StillPhotoStarting()
{
    if (!FHoldsPreview)
        return;
    StopVideo();
}

int32_t TFrameProjectFiles::StillHeight()
{
    return FHost.StillHeight();
}

void TFrameProjectFiles::ApplyFilePreview(int32_t Tag, const QImage &Picture)
{
    // A still made after the pick was taken into the film, or the area went back to the player.
    if (!FHoldsPreview)
        return;
    if (BinState(Tag) == bsGivenUp) {
        StopVideo();
        FHost.PlayerShow();
        return;
    }
    if (!Picture.isNull())
        FHost.ShowStill(Picture);
}

void TFrameProjectFiles::DisablePlayFootage()
{
    FVideo.PlayFootageEnabled = false;
    FVideo.PlayFootageVisible = false;
    PublishVideo();
}

void TFrameProjectFiles::ShowFootagePlayControls()
{
    if (!FHoldsPreview)
        return;
    // A video whose open was given up keeps its still without play.
    FVideo.PlayFootageVisible = !FVideo.PlayDown;
    FVideo.PlayFootageEnabled = !FLastFileName.isEmpty() || (FPlayer && !FPlayer->FileName().isEmpty());
    FVideo.BottomVisible = true;
    PublishVideo();
}

void TFrameProjectFiles::ImageEnFilesImageDraw2(TObject *, int32_t Idx, int32_t Left, int32_t Top,
                                                TCanvas *Canvas)
{
    if (Canvas == nullptr || Idx < 0 || Idx >= FList.Count())
        return;
    try {
        const TBinItem &Item = FList.Item(Idx);
        const int32_t W = ImageEnFiles->ThumbWidth(), H = ImageEnFiles->ThumbHeight();
        Canvas->Brush().Style = bsSolid;
        Canvas->Brush().Color = ImageEnFiles->ThumbnailsBackground();
        Canvas->FillRect(TRect(Left, Top, Left + W, Top + H));
        const TRect R(Left, Top, Left + W, Top + H - kTextBand);
        Canvas->Brush().Color = kPictureArea;
        Canvas->Pen().Color = kBorder;
        Canvas->FillRect(R);
        QImage Picture = Item.Picture.isNull() ? FStubs[BinKind(Item.Tag) % 3] : Item.Picture;
        if (Picture.width() > R.Width() || Picture.height() > R.Height())
            Picture = Picture.scaled(R.Width(), R.Height(), Qt::KeepAspectRatio, Qt::FastTransformation);
        if (Idx == FImageEnFilesMouseIndex) {
            Picture = Picture.convertToFormat(QImage::Format_ARGB32);
            QPainter P(&Picture);
            P.fillRect(Picture.rect(), QColor(0xEB, 0xDF, 0xAD, 0x40));
        }
        Canvas->Draw(R.Left + (R.Width() - Picture.width()) / 2, R.Top + (R.Height() - Picture.height()) / 2,
                     Picture);
        Canvas->Pen().Width = 2;
        Canvas->Brush().Style = bsClear;
        Canvas->Rectangle(R.Left + 1, R.Top + 1, R.Right, R.Bottom);
        Canvas->Brush().Style = bsSolid;
        Canvas->Brush().Color = ImageEnFiles->ThumbnailsBackground();
        Canvas->Pen().Width = 1;
        if (Item.Duration > 0) {
            Canvas->Font().Color = clBlack;
            Canvas->Font().Size = 8;
            const QString Text = SecToTimeStr(Item.Duration / 1000, false);
            const int32_t Tw = Canvas->TextWidth(Text), Th = Canvas->TextHeight(Text);
            const TRect B(R.Right - Tw - 13, R.Top + 3, R.Right - 3, R.Top + Th + 9);
            static const QImage Badge = TimeBadge();
            Canvas->StretchDraw(B, Badge);
            Canvas->Brush().Style = bsClear;
            DrawTextEx(*Canvas, Text, B, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            Canvas->Brush().Style = bsSolid;
        }
        Canvas->Font().Size = 8;
        Canvas->Font().Color = clBlack;
        Canvas->Brush().Style = bsClear;
        const int32_t Th = Canvas->TextHeight(Item.Name);
        DrawTextEx(*Canvas, Item.Name, TRect(Left, R.Bottom + 5, Left + W, R.Bottom + 5 + Th),
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        if (ImageEnFiles->SelectedImage() == Idx || ImageEnFiles->IsSelected(Idx)) {
            Canvas->Pen().Color = kSelection;
            Canvas->Pen().Width = 3;
            Canvas->Rectangle(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom);
            Canvas->Pen().Width = 1;
        }
        Canvas->Brush().Style = bsSolid;
        if (FHost.FileInProjectUse(Item.Path, BinKind(Item.Tag))) {
            static const QImage Mark = UsedMark();
            Canvas->Draw(R.Left + 5, R.Bottom - Mark.height() - 5, Mark);
        }
    } catch (...) {
        LogSwallowedException("TFrameProjectFiles.ImageEnFilesImageDraw2", QString::number(Idx));
    }
}

void TFrameProjectFiles::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    FDownMousePos = {X, Y};
    int32_t I = ImageEnFiles->ImageAtPos(X, Y);
    FDragFileIndex = I;
    if (I < 0 && ImageEnFiles->Tag() == 0) {
        ImageEnFiles->Deselect();
        ImageEnFilesImageSelect(ImageEnFiles, -1);
        ImageEnFiles->Invalidate();
        return;
    }
    if (Button == mbRight && I >= 0) {
        if (ImageEnFiles->MultiSelectedImagesCount() < 2 || !ImageEnFiles->IsSelected(I)) {
            ImageEnFiles->Deselect();
            ImageEnFiles->SetSelectedImage(I);
            ImageEnFiles->SelectImages({I});
            ImageEnFilesImageSelect(ImageEnFiles, I);
        }
        const TPoint P = ImageEnFiles->ClientToScreen({X, Y});
        PopupMenuActionFiles->Popup(P.X, P.Y);
    } else if (I >= 0 && Shift.Contains(ssCtrl) && ImageEnFiles->MultiSelectedImagesCount() > 0) {
        // Ctrl toggles the pressed item.
        std::vector<int32_t> Items = ImageEnFiles->MultiSelectedImages();
        const auto It = std::find(Items.begin(), Items.end(), I);
        if (It != Items.end())
            Items.erase(It);
        else
            Items.push_back(I);
        ImageEnFiles->Deselect();
        if (!Items.empty())
            ImageEnFiles->SelectImages(Items);
        ButtonDeleteUpdate();
    } else if (I >= 0 && !Shift.Contains(ssShift)) {
        FPosition = {X - ImageEnFiles->ImageX(I), Y - ImageEnFiles->ImageY(I)};
        MouseDx = FPosition.X;
        MouseDy = FPosition.Y;
        FNewPos = Button == mbLeft;
        OldPosition = {X, Y};
        ImageEnFiles->ScrollToImage(I);
        if (ImageEnFiles->SelectedImage() != I || ImageEnFiles->MultiSelectedImagesCount() != 1) {
            ImageEnFiles->Deselect();
            ImageEnFiles->SelectImages({I});
            ImageEnFilesImageSelect(ImageEnFiles, I);
        }
    }
    ImageEnFiles->SetTag(0);
    ImageEnFiles->Invalidate();
}

void TFrameProjectFiles::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    if (Shift.Contains(ssLeft)) {
        if (FNewPos && !FDragging && BinDragMoved(OldPosition, {X, Y}))
            BeginDrag();
        if (FDragging) {
            const TPoint Cursor = ImageEnFiles->ClientToScreen({X, Y});
            if (FormDrag)
                FormDrag->SetBounds(Cursor.X - FPosition.X, Cursor.Y - MouseDy, FormDrag->Width(),
                                    FormDrag->Height());
            const TPoint Point = FHost.BinScreenToTimeline(Cursor);
            FHost.StartBinMoving(BinMovingMode(FDragKinds), Point);
            FHost.BinDragRowsFollow(LitTarget({Point.X - FPosition.X, Point.Y}));
        }
        return;
    }
    const int32_t I = ImageEnFiles->ImageAtPos(X, Y);
    // A name cut short under its thumbnail shows whole as the hint.
    QString Hint;
    if (I >= 0) {
        QFont Font = ImageEnFiles->Font().ToQFont();
        Font.setPointSize(10);
        if (QFontMetrics(Font).horizontalAdvance(FList.Item(I).Name) >
            ImageEnFiles->ThumbWidth() - ScreenScale * 4)
            Hint = FList.Item(I).Name;
    }
    if (ImageEnFiles->Hint() != Hint)
        ImageEnFiles->SetHint(Hint);
    if (I != FImageEnFilesMouseIndex) {
        FImageEnFilesMouseIndex = I;
        ImageEnFiles->Invalidate();
    }
    ImageEnFiles->SetCursor(I >= 0 ? crHandPoint : crDefault);
}

void TFrameProjectFiles::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Button != mbLeft)
        return;
    FHost.BinDragRowsEnd();
    if (FDragging) {
        DropAt(FHost.BinScreenToTimeline(ImageEnFiles->ClientToScreen({X, Y})));
        return;
    }
    FNewPos = false;
    const int32_t End = ImageEnFiles->ImageAtPos(X, Y);
    if (!Shift.Contains(ssShift)) {
        ImageEnFilesStartIndex = End;
        return;
    }
    if (ImageEnFiles->MultiSelectedImagesCount() == 0 || End < 0)
        return;
    const int32_t Start =
        ImageEnFilesStartIndex >= 0 ? ImageEnFilesStartIndex : ImageEnFiles->MultiSelectedImages().front();
    std::vector<int32_t> Range;
    for (int32_t I = std::min(Start, End); I <= std::max(Start, End); ++I)
        Range.push_back(I);
    ImageEnFiles->Deselect();
    ImageEnFiles->SelectImages(Range);
    ButtonDeleteUpdate();
    ImageEnFiles->Invalidate();
}

QStringList TFrameProjectFiles::ExistingTakenFiles(int32_t &Missing) const
{
    QStringList Files;
    Missing = 0;
    for (int32_t I : TakenItems()) {
        if (QFileInfo(FList.Item(I).Path).isFile())
            Files << FList.Item(I).Path;
        else
            ++Missing;
    }
    return Files;
}

void TFrameProjectFiles::BeginDrag()
{
    const int32_t Pressed = ImageEnFiles->ImageAtPos(FDownMousePos.X, FDownMousePos.Y);
    if (Pressed < 0)
        return;
    if (TakenItems().empty())
        ImageEnFiles->SelectImages({Pressed});
    PreviewHandedBack();
    StopVideo();
    FDragging = true;
    FHost.SetFilesDragging(true);
    FImageEnFilesMouseIndex = -1;
    FDragKinds = {};
    auto Mark = [this](int32_t I) {
        const int32_t Kind = BinKind(FList.Item(I).Tag);
        FDragKinds.Photos |= Kind == bkPhoto;
        FDragKinds.Audios |= Kind == bkAudio;
        FDragKinds.Videos |= Kind == bkVideo;
    };
    Mark(Pressed);
    for (int32_t I : TakenItems())
        Mark(I);
    FHost.BinDragRowsStart(FDragKinds);
    // The thumbnail follows the pointer; several files show as one.
    FormDrag = std::make_unique<TFormDrag>(nullptr);
    FormDrag->SetBounds(0, 0, kThumbWidth, kThumbHeight);
    const TBinItem &Item = FList.Item(Pressed);
    const QImage Picture = Item.Picture.isNull() ? FStubs[BinKind(Item.Tag) % 3] : Item.Picture;
    if (TakenItems().size() < 2) {
        FormDrag->Image1->SetPicture(Picture);
        FormDrag->Image1->SetVisible(true);
        FormDrag->Image2->SetVisible(false);
    } else {
        FormDrag->Image1->SetVisible(false);
        FormDrag->Image2->SetVisible(true);
    }
    const TPoint Cursor = ImageEnFiles->ClientToScreen(FDownMousePos);
    FormDrag->SetBounds(Cursor.X - FPosition.X, Cursor.Y - MouseDy, kThumbWidth, kThumbHeight);
    FormDrag->Show();
    ImageEnFiles->Invalidate();
}

void TFrameProjectFiles::EndDrag()
{
    FormDrag.reset();
    FNewPos = false;
    FDragging = false;
    FHost.SetFilesDragging(false);
    ImageEnFiles->SetCursor(crDefault);
}

TBinDropTarget TFrameProjectFiles::LitTarget(const TPoint &P) const
{
    const TBinDropTarget Target = BinDropTarget(FHost.BinDropGeometry(), P, MouseDx, MouseDy, FDragKinds);
    // The video-layer row takes videos only; anything else dropped there adds nothing.
    return Target == TBinDropTarget::VideoLayers && !FDragKinds.VideosOnly() ? TBinDropTarget::None : Target;
}

void TFrameProjectFiles::DropAt(const TPoint &Point)
{
    if (!FDragging)
        return;
    // The picture goes with the drop, not once the files are in: adding them may take a while.
    FormDrag.reset();
    const int32_t Selected = ImageEnFiles->SelectedImage();
    const TPoint P{Point.X - FPosition.X, Point.Y};
    const TBinDropGeometry G = FHost.BinDropGeometry();
    int32_t Missing = 0;
    const QStringList Files = ExistingTakenFiles(Missing);
    switch (BinDropTarget(G, P, MouseDx, MouseDy, FDragKinds)) {
    case TBinDropTarget::None:
        FHost.StopBinMoving();
        break;
    case TBinDropTarget::VideoLayers:
        FHost.StopBinMoving();
        // Only videos become video layers; anything else dropped there adds nothing.
        if (!Files.isEmpty() && FDragKinds.VideosOnly())
            FHost.AddFilesToVideoLayers(Files, P);
        break;
    case TBinDropTarget::Layers:
        FHost.StopBinMoving();
        if (!Files.isEmpty())
            FHost.AddFilesToLayers(Files, P);
        break;
    case TBinDropTarget::Music:
    case TBinDropTarget::Voice: {
        FHost.StopBinMoving();
        const int32_t Taken = static_cast<int32_t>(TakenItems().size());
        if (Missing > 0) {
            TimerFilesNotExists->SetTag(Taken == 1 ? 1 : Files.isEmpty() ? 3 : 2);
            TimerFilesNotExists->SetEnabled(true);
        }
        const bool OnMusic = BinDropTarget(G, P, MouseDx, MouseDy, FDragKinds) == TBinDropTarget::Music;
        if (!Files.isEmpty())
            FHost.AddBinSounds(Files, OnMusic, {P.X + MouseDx, P.Y}, P.X);
        break;
    }
    case TBinDropTarget::Storyboard: {
        const int32_t N = FHost.StopBinMoving();
        AddSelectedToProject(N < 0 ? G.SlideCount : N);
        break;
    }
    }
    if (Selected >= 0 && ImageEnFiles->SelectedImage() != Selected)
        ImageEnFiles->SetSelectedImage(Selected);
    EndDrag();
}
