/*
 * Builds the start screen: two project buttons with a drop button for recent projects on the left,
 * four tool buttons on the right. The constructor lays it out for 96 pixels per inch, FormCreate
 * translates and scales it and sets the global ScreenScale, and the recent-projects popup is
 * created after that because it reads the scale. Clicks go to the host; the handlers then ask it
 * whether the start panel is still visible and close this window if not. The tool buttons other
 * than the webcam one go through RunTool, which puts the windows aside meanwhile.
 */
#include "src/start/FormStart.h"

#include "platform/gr32/Canvas.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/start/DrawnPicture.h"
#include "src/start/FormCreateProject.h"
#include "src/start/FormRecentFiles.h"
#include "src/start/StartHost.h"
#include "src/titles/NewItemMarks.h"
#include "src/titles/TextCategories.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <exception>

TFormStart *FormStart = nullptr;

namespace
{

int32_t RoundStart(double V)
{
    return int32_t(std::nearbyint(V));
}

QImage Plate(int32_t W, int32_t H, QColor Fill, QColor Frame)
{
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A fully transparent Frame means a plate without a border.
    p.setPen(Frame.alpha() ? QPen(Frame, 1) : QPen(Qt::NoPen));
    p.setBrush(Fill);
    // The half pixel inset puts the one pixel border on whole pixels, which keeps it sharp under
    // antialiasing.
    p.drawRoundedRect(QRectF(0.5, 0.5, W - 1, H - 1), 6, 6);
    return img;
}

// The normal, hover and pressed looks of a button of the start screen's grey; SplitW > 0 marks off
// the right end where the recent-projects button lies.
void SetPlates(TImageButton &Button, int32_t W, int32_t H, int32_t SplitW = 0)
{
    const auto plate = [&](QColor Fill, QColor Frame) {
        QImage img = Plate(W, H, Fill, Frame);
        if (SplitW > 0) {
            QPainter p(&img);
            p.setPen(QPen(Frame, 1));
            // For the open button this is x = 337 - 40 = 297. The button starts at 4, so the line
            // falls on 301, where the recent-projects button begins.
            p.drawLine(W - SplitW, 8, W - SplitW, H - 9);
        }
        return img;
    };
    Button.SetNormalImage(PictureOf(plate(QColor(0xF4, 0xF4, 0xF4), QColor(0xC8, 0xC8, 0xC8))));
    Button.SetMoveImage(PictureOf(plate(QColor(0xFF, 0xFF, 0xFF), QColor(0x9E, 0x9E, 0x9E))));
    Button.SetDownImage(PictureOf(plate(QColor(0xE8, 0xE8, 0xE8), QColor(0x9E, 0x9E, 0x9E))));
}

// The 40 x 40 icons: even indices in grey, odd (the hover twin) in the accent colour.
QImage ToolIcon(int32_t Index)
{
    QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = Index % 2 ? QColor(0x1E, 0x88, 0xE5) : QColor(0x61, 0x61, 0x61);
    p.setPen(QPen(c, 2.5));
    p.setBrush(Qt::NoBrush);
    // Index / 2 picks the drawing and the parity its colour: 4 is the grey camera, 5 the blue one.
    // Pair 1 has no case of its own and takes the sound wave.
    switch (Index / 2) {
    case 0: // scissors
        p.drawEllipse(QRectF(6, 24, 10, 10));
        p.drawEllipse(QRectF(24, 24, 10, 10));
        p.drawLine(QPointF(14, 25), QPointF(30, 5));
        p.drawLine(QPointF(26, 25), QPointF(10, 5));
        break;
    case 2: // camera
        p.drawRoundedRect(QRectF(5, 11, 22, 18), 3, 3);
        p.drawPolygon(QPolygonF({QPointF(27, 17), QPointF(36, 12), QPointF(36, 28), QPointF(27, 23)}));
        break;
    case 3: // card
        p.drawRect(QRectF(6, 10, 28, 20));
        p.drawLine(QPointF(6, 10), QPointF(20, 21));
        p.drawLine(QPointF(34, 10), QPointF(20, 21));
        break;
    default: // a sound wave with a gap
        for (int32_t i = 0; i < 7; ++i) {
            // Bars of 6 to 20 pixels around y = 20. The fourth is cut to 2, which makes the gap in
            // the wave.
            const double h = i == 3 ? 2 : 6 + 14 * std::abs(std::sin(i * 1.3));
            p.drawLine(QPointF(8 + i * 4, 20 - h / 2), QPointF(8 + i * 4, 20 + h / 2));
        }
        break;
    }
    return img;
}

QImage ProjectIcon(bool Open)
{
    QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1E, 0x88, 0xE5), 3));
    if (Open) {
        // The last point repeats the first, because a polyline does not close itself.
        p.drawPolyline(QPolygonF({QPointF(5, 32), QPointF(5, 9), QPointF(15, 9), QPointF(19, 13),
                                  QPointF(35, 13), QPointF(35, 32), QPointF(5, 32)}));
    } else {
        p.drawLine(QPointF(20, 6), QPointF(20, 34));
        p.drawLine(QPointF(6, 20), QPointF(34, 20));
    }
    return img;
}

QImage DropIcon()
{
    QImage img(16, 10, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x61, 0x61, 0x61));
    p.drawPolygon(QPolygonF({QPointF(1, 1), QPointF(15, 1), QPointF(8, 9)}));
    return img;
}

TFont FontOf(const char *Name, int32_t Height, TColor Color)
{
    TFont f;
    f.Name = QString::fromLatin1(Name);
    f.Height = Height;
    f.Color = Color;
    return f;
}

// Makes a caption of the start screen, owned by the form. The height also picks the typeface:
// above 20 it is the thin headline face, so 36 gets that and 17 the plain one.
TLabel *MakeLabel(TFormStart *Form, TWinControl *Parent, const char *Name, const QString &Caption, int32_t X,
                  int32_t Y, int32_t Height)
{
    auto *l = new TLabel(Form);
    l->SetName(QString::fromLatin1(Name));
    l->SetParent(Parent);
    l->SetCaption(Caption);
    l->SetAutoSize(true);
    l->SetLeft(X);
    l->SetTop(Y);
    l->SetFont(FontOf(Height > 20 ? "Roboto Thin" : "Noto Sans", Height, RGB(33, 33, 33)));
    return l;
}

// Sets what the start screen's buttons have in common. Pictures, icons and offsets are left to the
// constructor, since they differ between the two columns.
TImageButtonExt *MakeButton(TFormStart *Form, TWinControl *Parent, const char *Name, const QString &Caption,
                            const QString &Hint, const TRect &Bounds)
{
    auto *b = new TImageButtonExt(Form);
    b->SetName(QString::fromLatin1(Name));
    b->SetParent(Parent);
    b->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    b->SetAlignImages(taLeftJustify);
    b->SetText(Caption);
    b->SetTextHint(Hint);
    b->SetFont(FontOf("Noto Sans", 17, RGB(33, 33, 33)));
    b->SetFontTextHint(FontOf("Tahoma", 13, clGrayText));
    // The caption moves with the button when it is pressed; MarkNewBadge shifts the badge in the
    // pressed picture to match.
    b->SetOffsetTextWithDown(true);
    b->SetCursor(crHandPoint);
    return b;
}

} // namespace

TFormStart::TFormStart(TComponent *AOwner, TStartHost &Host, int32_t PixelsPerInch)
    : TForm(AOwner), FHost(Host)
{
    SetName(QStringLiteral("FormStart"));
    SetBorderStyle(bsNone);
    SetClientWidth(810);
    SetClientHeight(501);
    SetColor(RGB(0xE0, 0xE0, 0xE0));

    PanelForm = new TPanel(this);
    PanelForm->SetName(QStringLiteral("PanelForm"));
    PanelForm->SetParent(this);
    PanelForm->SetAlign(alClient);
    PanelForm->SetBevelOuter(bvNone);
    PanelForm->SetShowCaption(false);
    PanelForm->SetColor(RGB(0xE0, 0xE0, 0xE0));
    PanelClient = new TPanel(this);
    PanelClient->SetName(QStringLiteral("PanelClient"));
    PanelClient->SetParent(PanelForm);
    // Positions here and below are in design pixels; FormCreate scales the buttons afterwards when
    // the screen needs it.
    PanelClient->SetBounds(12, 2, 796, 483);
    PanelClient->SetBevelOuter(bvNone);
    PanelClient->SetShowCaption(false);
    PanelClient->SetParentColor(true);

    Image = new TImage(this);
    Image->SetName(QStringLiteral("Image"));
    Image->SetParent(PanelClient);
    Image->SetBounds(117, 25, 561, 444);
    Image->SetStretch(true);
    Image->SetCenter(true);
    ImageLine = new TImage(this);
    ImageLine->SetName(QStringLiteral("ImageLine"));
    ImageLine->SetParent(PanelClient);
    ImageLine->SetBounds(389, 19, 2, 457);
    ImageLine->SetStretch(true);
    QImage line(2, 457, QImage::Format_ARGB32);
    line.fill(QColor(0xC8, 0xC8, 0xC8));
    ImageLine->SetPicture(line);

    LabelCreate1 = MakeLabel(this, PanelClient, "LabelCreate1", QString::fromUtf16(u"Создайте"), 4, 76, 17);
    LabelCreate2 =
        MakeLabel(this, PanelClient, "LabelCreate2", QString::fromUtf16(u"Новый проект"), 4, 98, 36);
    LabelTools1 =
        MakeLabel(this, PanelClient, "LabelTools1", QString::fromUtf16(u"Или воспользуйтесь"), 423, 32, 17);
    LabelTools2 =
        MakeLabel(this, PanelClient, "LabelTools2", QString::fromUtf16(u"Инструментами"), 423, 53, 36);

    const QString br = QStringLiteral("\r\n");
    ButtonNewProject = MakeButton(this, PanelClient, "ButtonNewProject", QString::fromUtf16(u"Новый проект"),
                                  QString::fromUtf16(u"Создание нового проекта"), Bounds(4, 155, 337, 89));
    ButtonOpenProject =
        MakeButton(this, PanelClient, "ButtonOpenProject", QString::fromUtf16(u"Открыть проект"),
                   QString::fromUtf16(u"Ранее созданные проекты"), Bounds(4, 256, 337, 89));
    ButtonOpenRecentFiles = MakeButton(this, PanelClient, "ButtonOpenRecentFiles", QString(), QString(),
                                       Bounds(301, 256, 40, 89));
    // The plate with the dividing line. FormCreate swaps it for the undivided one of
    // ButtonNewProject when there are no recent projects.
    SetPlates(*ButtonOpenProject, 337, 89, 40);
    for (TImageButtonExt *b : {ButtonNewProject, ButtonOpenProject}) {
        if (b == ButtonNewProject)
            SetPlates(*b, 337, 89);
        b->SetOffsetTextX(90);
        b->SetOffsetTextY(-12);
        b->SetOffsetTextHintX(90);
        b->SetOffsetTextHintY(11);
        // Measured from the right edge: 76 - 337 = -261, the sum Rescale repeats with scaled
        // numbers.
        b->SetOffsetIconRigthX(-261);
        b->SetOffsetIconRigthY(-1);
    }
    ButtonNewProject->SetIconRigth(PictureOf(ProjectIcon(false)));
    ButtonOpenProject->SetIconRigth(PictureOf(ProjectIcon(true)));
    // The open button's plate leaves room at its right for the recent-projects drop button.
    SetPlates(*ButtonOpenRecentFiles, 40, 89);
    ButtonOpenRecentFiles->SetAlignImages(taCenter);
    ButtonOpenRecentFiles->SetIconRigth(PictureOf(DropIcon()));
    ButtonOpenRecentFiles->SetOffsetIconRigthX(-12);

    ButtonCutting = MakeButton(this, PanelClient, "ButtonCutting", QString::fromUtf16(u"Нарезка видео"),
                               QString::fromUtf16(u"Разделение одного видео") + br +
                                   QString::fromUtf16(u"на несколько файлов"),
                               Bounds(429, 110, 355, 69));
    ButtonRemovePauses =
        MakeButton(this, PanelClient, "ButtonRemovePauses", QString::fromUtf16(u"Удаление пауз"),
                   QString::fromUtf16(u"Автоматическое обнаружение") + br +
                       QString::fromUtf16(u"и удаление тишины в видео"),
                   Bounds(429, 179, 355, 69));
    ButtonWebCam = MakeButton(this, PanelClient, "ButtonWebCam", QString::fromUtf16(u"Веб-камера"),
                              QString::fromUtf16(u"Удобный захват видео с веб-камеры") + br +
                                  QString::fromUtf16(u"и последующий монтаж"),
                              Bounds(429, 248, 355, 69));
    ButtonCard = MakeButton(this, PanelClient, "ButtonCard", QString::fromUtf16(u"Видеооткрытка"),
                            QString::fromUtf16(u"Создание поздравительной открытки") + br +
                                QString::fromUtf16(u"с музыкой и оформлением"),
                            Bounds(429, 317, 355, 69));
    // One button gets plates here; FormCreate gives the same pictures to the other three once
    // scaling is done.
    SetPlates(*ButtonCutting, 355, 69);
    for (TImageButtonExt *b : {ButtonCutting, ButtonRemovePauses, ButtonWebCam, ButtonCard}) {
        b->SetOffsetTextX(75);
        b->SetOffsetTextY(-18);
        b->SetOffsetTextHintX(75);
        b->SetOffsetTextHintY(17);
        // Again from the right edge: 58 - 355 = -297.
        b->SetOffsetIconRigthX(-297);
        b->SetOffsetIconRigthY(-3);
    }
    // Drawn before FormCreate runs, which scales these images and puts the first of them on the
    // buttons.
    for (size_t i = 0; i < FIcons.size(); ++i)
        FIcons[i] = ToolIcon(int32_t(i));

    ButtonNewProject->OnClick = [this](TObject *Sender) { ButtonNewProjectClick(Sender); };
    ButtonOpenProject->OnClick = [this](TObject *Sender) { ButtonOpenProjectClick(Sender); };
    ButtonOpenRecentFiles->OnClick = [this](TObject *Sender) { ButtonOpenRecentFilesClick(Sender); };
    ButtonCutting->OnClick = [this](TObject *Sender) { ButtonCuttingClick(Sender); };
    ButtonRemovePauses->OnClick = [this](TObject *Sender) { ButtonRemovePausesClick(Sender); };
    ButtonWebCam->OnClick = [this](TObject *Sender) { ButtonWebCamClick(Sender); };
    ButtonCard->OnClick = [this](TObject *Sender) { ButtonCardClick(Sender); };
    // The order has to match the rows of ToolIcons, where the first entry is the resting icon and
    // the second the hover one.
    const TImageButtonExt *tools[] = {ButtonCutting, ButtonRemovePauses, ButtonWebCam, ButtonCard};
    for (size_t i = 0; i < 4; ++i) {
        auto *b = const_cast<TImageButtonExt *>(tools[i]);
        const auto icons = ToolIcons[i];
        // Button and icons are captured by value, since they are locals of the loop; the handlers
        // live on with the button.
        b->OnMouseEnter = [this, b, icons](TObject *) { SetToolIcon(*b, icons[1]); };
        b->OnMouseLeave = [this, b, icons](TObject *) { SetToolIcon(*b, icons[0]); };
    }
    OnClose = [this](TObject *Sender, TCloseAction &Action) { FormClose(Sender, Action); };

    // Must come before the popup is created: it sets ScreenScale, from which the popup takes its
    // size.
    FormCreate(PixelsPerInch);
    // The tag serves as a "mouse is over" flag. The popup asks for it through OverOwnerButton when
    // it loses activation, to leave a click on this button to the button's own handler.
    ButtonOpenRecentFiles->OnMouseEnter = [this](TObject *) { ButtonOpenRecentFiles->SetTag(1); };
    ButtonOpenRecentFiles->OnMouseLeave = [this](TObject *) { ButtonOpenRecentFiles->SetTag(0); };
    RecentFilesPopup = new TFormRecentFiles(this, FHost);
    FormRecentFiles = RecentFilesPopup;
    RecentFilesPopup->OnOpenProject = [this](const QString &FileName) { OpenRecentProject(FileName); };
    RecentFilesPopup->OverOwnerButton = [this] { return ButtonOpenRecentFiles->Tag() != 0; };
    // Releases the drop button when the popup hides itself, so it does not stay drawn as pressed.
    RecentFilesPopup->OnHidden = [this](TObject *) { ButtonOpenRecentFiles->SetDown(false); };
    FormStart = this;
    DoCreate();
}

TFormStart::~TFormStart()
{
    DoDestroy();
    // The global pointer is cleared just when it is this window's.
    if (FormStart == this)
        FormStart = nullptr;
}

// Finishes the window after its controls exist. The order matters: the list of new controls and
// the translated captions are needed by MarkNewBadge, and scaling comes before the pictures are
// shared among the buttons.
void TFormStart::FormCreate(int32_t PixelsPerInch)
{
    ActionsNewControls = std::make_unique<TActionsNewControls>();
    ActionsNewControls->LoadNewControlsFromFile(ProgramFolder + QStringLiteral("Resources/NewControls.dat"),
                                                true);
    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION260"));

    // A given density wins, then the screen's, then 96. A density of 120 makes a scale of 1.25,
    // 144 makes 1.5.
    const int32_t ppi = PixelsPerInch > 0 ? PixelsPerInch : (Screen ? Screen->PixelsPerInch() : 96);
    ScreenScale = float(ppi / 96.0);
    if (ScreenScale != 1.0f)
        Rescale(ScreenScale);

    // Taken over after Rescale, so the buttons receive the pictures in the state ButtonCutting
    // ended with.
    ButtonRemovePauses->SetNormalImage(ButtonCutting->NormalImage());
    ButtonRemovePauses->SetMoveImage(ButtonCutting->MoveImage());
    ButtonRemovePauses->SetDownImage(ButtonCutting->DownImage());
    for (TImageButtonExt *b : {ButtonWebCam, ButtonCard}) {
        b->SetNormalImage(ButtonCutting->NormalImage());
        b->SetMoveImage(ButtonCutting->MoveImage());
        b->SetDownImage(ButtonCutting->DownImage());
    }
    const TImageButtonExt *tools[] = {ButtonCutting, ButtonRemovePauses, ButtonWebCam, ButtonCard};
    // Starts the tool buttons with their resting icons, taken from the scaled set.
    for (size_t i = 0; i < 4; ++i)
        SetToolIcon(*const_cast<TImageButtonExt *>(tools[i]), ToolIcons[i][0]);
    // Runs once ButtonRemovePauses has its pictures, because the badge is painted into them. It
    // sets new pictures on that button, so those of ButtonCutting stay without a badge.
    MarkNewBadge();
    ButtonWebCam->SetEnabled(FHost.WebCamAvailable());
    ButtonCard->SetEnabled(FHost.PostcardAvailable());
    // A disabled button keeps the normal plate, without hover or pressed looks.
    for (TImageButtonExt *b : {ButtonWebCam, ButtonCard})
        b->SetDisabledImage(ButtonCutting->NormalImage());

    // Goes by the host's count alone; whether the files still exist is checked when the popup
    // fills its rows.
    const bool recent = FHost.RecentProjectsCount() >= 1;
    ButtonOpenRecentFiles->SetVisible(recent);
    if (!recent) {
        // Without the drop button the dividing line would mark off nothing, so the undivided plate
        // is used.
        ButtonOpenProject->SetNormalImage(ButtonNewProject->NormalImage());
        ButtonOpenProject->SetMoveImage(ButtonNewProject->MoveImage());
        ButtonOpenProject->SetDownImage(ButtonNewProject->DownImage());
    }
}

// Rebuilds sizes and offsets from the design numbers times S, setting one button of a column and
// copying it to the others. To be run once: the hint fonts are multiplied from their current
// height, so a second call would enlarge them again.
void TFormStart::Rescale(double S)
{
    const auto scaleFont = [S](TImageButtonExt &B) {
        TFont f = B.FontTextHint();
        // Cuts off the fraction: 13 at 1.5 is 19.5 and becomes 19.
        f.Height = int32_t(f.Height * S);
        B.SetFontTextHint(f);
    };
    for (TImageButtonExt *b : {ButtonNewProject, ButtonOpenProject, ButtonOpenRecentFiles})
        ScaleImageButton(b, S, false);
    // Uses the width that ScaleImageButton has just set, so it has to follow that loop.
    ButtonNewProject->SetOffsetIconRigthX(RoundStart(76 * S) - ButtonNewProject->Width());
    ButtonNewProject->SetOffsetTextX(RoundStart(87 * S));
    ButtonNewProject->SetOffsetTextY(RoundStart(-12 * S));
    ButtonNewProject->SetOffsetTextHintY(RoundStart(11 * S));
    ButtonNewProject->SetOffsetTextHintX(ButtonNewProject->OffsetTextX());
    scaleFont(*ButtonNewProject);
    ButtonOpenProject->SetOffsetIconRigthX(ButtonNewProject->OffsetIconRigthX());
    ButtonOpenProject->SetOffsetTextX(ButtonNewProject->OffsetTextX());
    ButtonOpenProject->SetOffsetTextY(ButtonNewProject->OffsetTextY());
    ButtonOpenProject->SetOffsetTextHintY(ButtonNewProject->OffsetTextHintY());
    ButtonOpenProject->SetFontTextHint(ButtonNewProject->FontTextHint());
    ButtonOpenProject->SetOffsetTextHintX(ButtonOpenProject->OffsetTextX());
    // Stacked from the scaled button above instead of scaling its own top, which keeps the gap at
    // 12 * S. At scale 1 this is the designed 155 + 89 + 12 = 256.
    ButtonOpenProject->SetTop(ButtonNewProject->Top() + ButtonNewProject->Height() + RoundStart(12 * S));
    ButtonOpenRecentFiles->SetTop(ButtonOpenProject->Top());
    // Right edges aligned, so the drop button covers the part of the plate marked off for it: 4 +
    // 337 - 40 = 301 at scale 1.
    ButtonOpenRecentFiles->SetLeft(ButtonOpenProject->Left() + ButtonOpenProject->Width() -
                                   ButtonOpenRecentFiles->Width());

    for (TImageButtonExt *b : {ButtonCutting, ButtonRemovePauses, ButtonWebCam, ButtonCard}) {
        ScaleImageButton(b, S, false);
        // ButtonCutting comes first in the list, so its width is already scaled when the others
        // take it.
        b->SetWidth(ButtonCutting->Width());
    }
    ButtonCutting->SetOffsetIconRigthX(RoundStart(58 * S) - ButtonCutting->Width());
    ButtonCutting->SetOffsetTextX(RoundStart(72 * S));
    ButtonCutting->SetOffsetTextHintX(ButtonCutting->OffsetTextX());
    ButtonCutting->SetOffsetTextY(RoundStart(-19 * S));
    ButtonCutting->SetOffsetTextHintY(RoundStart(18 * S));
    scaleFont(*ButtonCutting);
    for (TImageButtonExt *b : {ButtonRemovePauses, ButtonWebCam, ButtonCard}) {
        b->SetOffsetIconRigthX(ButtonCutting->OffsetIconRigthX());
        b->SetOffsetTextX(ButtonCutting->OffsetTextX());
        b->SetOffsetTextHintX(ButtonCutting->OffsetTextHintX());
        b->SetOffsetTextY(ButtonCutting->OffsetTextY());
        b->SetOffsetTextHintY(ButtonCutting->OffsetTextHintY());
        b->SetFontTextHint(ButtonCutting->FontTextHint());
    }
    const int32_t icon = RoundStart(40 * S);
    // Replaces the stored icons, so SetToolIcon hands out the scaled ones from here on.
    for (QImage &i : FIcons)
        i = i.scaled(icon, icon, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TFormStart::SetToolIcon(TImageButtonExt &Button, int32_t Index)
{
    // An index outside the set leaves the present icon in place.
    if (Index < 0 || Index >= int32_t(FIcons.size()))
        return;
    Button.SetIconRigth(PictureOf(FIcons[size_t(Index)]));
    Button.Invalidate();
}

// Paints the new-item badge into the three pictures of ButtonRemovePauses, if the loaded list
// marks that button as new. It draws on whatever pictures the button has, so a caller that repeats
// it must put back pictures without a badge first, as InitLangResource does.
void TFormStart::MarkNewBadge()
{
    if (!ActionsNewControls || !ActionsNewControls->IsNewControls(ButtonRemovePauses->Name()))
        return;
    const QImage badge = NewItemBadgeImage();
    if (badge.isNull())
        return;
    // Two thirds along, or after the caption when the language's caption reaches further.
    const int32_t textEnd =
        ButtonRemovePauses->OffsetTextX() +
        QFontMetrics(ButtonRemovePauses->Font().ToQFont()).horizontalAdvance(ButtonRemovePauses->Text()) + 6;
    // On a button 355 wide the two-thirds mark is 236. A caption from 75 that is 120 long ends at
    // 201 with its gap, so the badge goes to 236; one of 180 ends at 261 and pushes it there. The
    // upper bound keeps 4 pixels free at the right edge, and the outer max keeps x from going
    // negative on a narrow button.
    const int32_t x = std::max(0, std::min(std::max(int32_t(ButtonRemovePauses->Width() / 3.0 * 2), textEnd),
                                           ButtonRemovePauses->Width() - badge.width() - 4));
    // Returns a copy of the picture with the badge on it, or a null image if there is no picture;
    // Shift moves the badge right and down. The area under the badge is first filled, in the
    // window's grey when Opaque, otherwise in the plate's own colour with some transparency.
    const auto mark = [&](TPicture &Picture, bool Opaque, int32_t Shift) -> QImage {
        if (!Picture.Graphic())
            return QImage();
        QImage img = Picture.Graphic()->ToImage().convertToFormat(QImage::Format_ARGB32);
        const QRect r(x + Shift, 5 + Shift, badge.width(), badge.height());
        // The sample is taken just right of x, kept inside the image when the picture is narrower
        // than the button.
        QColor fill = Opaque ? QColor(0xE0, 0xE0, 0xE0) : img.pixelColor(qMin(x + 1, img.width() - 1), 6);
        if (!Opaque)
            fill.setAlpha(0xDD);
        QPainter p(&img);
        // Source mode replaces the pixels together with their alpha instead of blending; the badge
        // itself is then blended over the fill.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(r, fill);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.drawImage(r.topLeft(), badge);
        return img;
    };
    const QImage normal = mark(ButtonRemovePauses->NormalImage(), true, 0);
    const QImage move = mark(ButtonRemovePauses->MoveImage(), false, 0);
    const QImage down = mark(ButtonRemovePauses->DownImage(), false, 1);
    // A picture that was missing gave a null image and is left as it was.
    if (!normal.isNull())
        ButtonRemovePauses->SetNormalImage(PictureOf(normal));
    if (!move.isNull())
        ButtonRemovePauses->SetMoveImage(PictureOf(move));
    if (!down.isNull())
        ButtonRemovePauses->SetDownImage(PictureOf(down));
}

// Applies a changed language while the window exists. The popup is refilled after its translation,
// so that project names replace the translated row texts. The pauses button starts again from the
// pictures of ButtonCutting, which carry no badge; otherwise the old badge would remain where the
// former caption needed it.
void TFormStart::InitLangResource()
{
    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION260"));
    // The recent-projects popup is a window of its own: its empty rows' texts, then the projects.
    if (RecentFilesPopup) {
        TranslateForm(RecentFilesPopup, QString());
        RecentFilesPopup->InitButtonsRecentFiles();
    }
    // The new-item badge is drawn again into the button's pictures, beside the new caption.
    ButtonRemovePauses->SetNormalImage(ButtonCutting->NormalImage());
    ButtonRemovePauses->SetMoveImage(ButtonCutting->MoveImage());
    ButtonRemovePauses->SetDownImage(ButtonCutting->DownImage());
    MarkNewBadge();
    ButtonRemovePauses->Invalidate();
}

void TFormStart::ButtonNewProjectClick(TObject *)
{
    {
        // The inner block destroys the dialog before this window may close.
        TFormCreateProject choice(this, FHost);
        choice.ShowModal();
    }
    // The host's panel tells how the choice ended: still visible means the start screen stays. The
    // relayout follows Close, while audio is set up again in both cases.
    if (!FHost.StartPanelVisible()) {
        Close();
        FHost.RelayoutAfterStart();
    }
    FHost.ReinitAudio();
}

// Lists up to three existing paths in the host's order. It reads the host afresh and does not
// depend on the popup or its rows.
QStringList TFormStart::RecentFiles() const
{
    QStringList files;
    for (int32_t i = 0, n = FHost.RecentProjectsCount(); i < n && files.size() < 3; ++i) {
        const QString path = FHost.RecentProject(i);
        if (!path.isEmpty() && QFileInfo::exists(path))
            files << path;
    }
    return files;
}

void TFormStart::ButtonOpenRecentFilesClick(TObject *)
{
    if (!RecentFilesPopup)
        return;
    // A second click puts the popup away. Hide called from here does not reach OnHidden, so the
    // button is released directly.
    if (RecentFilesPopup->Visible()) {
        RecentFilesPopup->Hide();
        ButtonOpenRecentFiles->SetDown(false);
        return;
    }
    // The lower left corner of the open button in screen coordinates, where the popup is placed.
    // Subtracting the window's own origin turns it into the window coordinates that grab needs.
    const TPoint local = ButtonOpenProject->ClientToScreen({0, ButtonOpenProject->Height()});
    const TPoint origin = ClientToScreen({0, 0});
    // The popup's background is the part of this window under it.
    if (QWidget *w = Widget())
        RecentFilesPopup->SetBackground(w->grab(QRect(local.X - origin.X, local.Y - origin.Y,
                                                      RecentFilesPopup->Width(), RecentFilesPopup->Height()))
                                            .toImage());
    // The background is grabbed before the popup is shown, so the popup cannot appear in its own
    // background.
    RecentFilesPopup->SetBounds(local.X, local.Y, RecentFilesPopup->Width(), RecentFilesPopup->Height());
    // Stays pressed while the popup is open, until OnHidden or the next click releases it.
    ButtonOpenRecentFiles->SetDown(true);
    RecentFilesPopup->Show();
}

// Called by the popup after it has hidden itself. If the start panel is still visible after the
// host's attempt, this window stays open for another choice.
void TFormStart::OpenRecentProject(const QString &FileName)
{
    FHost.OpenProjectFile(FileName);
    if (!FHost.StartPanelVisible())
        Close();
}

void TFormStart::ButtonOpenProjectClick(TObject *)
{
    FHost.OpenProject();
    if (!FHost.StartPanelVisible())
        Close();
}

// Runs one of the host's tools with the start panel moved away and the main window disabled, then
// puts both back. With DisableStart this window is disabled too. SavePanelTop keeps the panel's
// position in PanelStartTop, and the value found there afterwards is the one restored; otherwise
// the local copy is used.
void TFormStart::RunTool(void (TStartHost::*Open)(), bool DisableStart, bool SavePanelTop)
{
    const int32_t top = FHost.StartPanelTop();
    if (SavePanelTop)
        PanelStartTop = top;
    TForm *main = FHost.MainWindow();
    try {
        // Far above the visible area: the panel is out of sight but still counts as visible, so
        // StartPanelVisible can tell afterwards whether the tool ended the start screen.
        FHost.SetStartPanelTop(-2000);
        if (main)
            main->SetEnabled(false);
        if (DisableStart)
            SetEnabled(false);
        (FHost.*Open)();
    } catch (const std::exception &E) {
        // The exception stops here, so the steps below also run after a failed tool; otherwise the
        // windows would stay disabled and the panel out of sight.
        if (AppLog)
            AppLog->LogW(QStringLiteral("Start screen tool: ") + QString::fromUtf8(E.what()));
    }
    FHost.SetStartPanelTop(SavePanelTop ? PanelStartTop : top);
    if (!FHost.StartPanelVisible())
        Close();
    // This form is still used after Close, so closing it must not destroy it on the spot.
    SetEnabled(true);
    if (main)
        main->SetEnabled(true);
    FHost.ReinitAudio();
}

void TFormStart::ButtonCuttingClick(TObject *)
{
    RunTool(&TStartHost::OpenCuttingTool, true, false);
}

void TFormStart::ButtonRemovePausesClick(TObject *)
{
    RunTool(&TStartHost::OpenRemovePausesTool, true, false);
}

void TFormStart::ButtonWebCamClick(TObject *)
{
    // Goes straight to the host, without moving the panel, disabling windows or setting up audio
    // again as RunTool does.
    FHost.OpenWebCam();
    if (!FHost.StartPanelVisible())
        Close();
}

void TFormStart::ButtonCardClick(TObject *)
{
    // Unlike the two video tools, the wizard leaves this window enabled and has the panel's
    // position kept in PanelStartTop.
    RunTool(&TStartHost::OpenPostcardWizard, false, true);
}

// Hands the editor back whichever handler closed the window, so they need not do it themselves.
// The close action is left as it came.
void TFormStart::FormClose(TObject *, TCloseAction &)
{
    FHost.GiveBackEditor();
}
