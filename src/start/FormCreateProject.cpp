/*
 * Builds a small borderless window with two picture buttons and passes the user's choice to the
 * TStartHost it was given. The constructor creates the controls, wires their events and calls
 * FormCreate, which translates the texts, applies ScreenScale and leaves the final positions to
 * Layout. The button faces are drawn in code, one image for each state. The window reports through
 * its modal result: mrCancel from the close button, mrOk once the host has carried out a choice.
 * IsTitleMoving and TitleLastPoint carry a drag from one mouse event to the next.
 */
#include "src/start/FormCreateProject.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/start/DrawnPicture.h"
#include "src/start/StartHost.h"

#include <QCursor>
#include <QPainter>

#include <cmath>

namespace
{

// Rounds to the nearest whole number and, in the default rounding mode, takes halves to the even
// neighbour: 35 * 1.5 = 52.5 gives 52, but 45 * 1.5 = 67.5 gives 68.
int32_t RoundEven(double V)
{
    return int32_t(std::nearbyint(V));
}

// Draws the face of a choice button for one state. The drawing in the middle has fixed pixel
// sizes, and only its horizontal position follows W.
QImage Card(int32_t W, int32_t H, QColor Fill, QColor Frame, bool Wizard)
{
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, and the corners outside the rounded frame are
    // never painted, so they have to be cleared here.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Frame, 1));
    p.setBrush(Fill);
    // The half-pixel inset lets the one-pixel frame cover whole pixels; drawn from 0 it would lose
    // half its width at the image's edge and blur.
    p.drawRoundedRect(QRectF(0.5, 0.5, W - 1, H - 1), 8, 8);
    // A picture of what the choice makes: a blank sheet or a film strip.
    p.setPen(QPen(QColor(0x1E, 0x88, 0xE5), 3));
    p.setBrush(Qt::NoBrush);
    // With W = 223 this spans 81.5 to 141.5 across and 34 to 78 down. The three wizard frames then
    // start at 87.5, 105.5 and 123.5, leaving 6 pixels free at both ends.
    const QRectF r(W / 2.0 - 30, 34, 60, 44);
    p.drawRect(r);
    if (Wizard)
        for (int32_t i = 0; i < 3; ++i)
            p.drawRect(QRectF(r.left() + 6 + i * 18, r.top() + 12, 12, 20));
    else
        p.drawLine(QPointF(r.center().x(), r.top() + 10), QPointF(r.center().x(), r.bottom() - 10));
    // Crosses the upright line into a plus sign: both strokes are 24 long and, with W = 223, meet
    // at (111.5, 56).
    if (!Wizard)
        p.drawLine(QPointF(r.left() + 18, r.center().y()), QPointF(r.right() - 18, r.center().y()));
    return img;
}

// The close button's face. Its 25 by 24 size matches the bounds the constructor gives
// ButtonFormClose, so the two change together.
QImage Cross()
{
    QImage img(25, 24, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x61, 0x61, 0x61), 2));
    p.drawLine(QPointF(7, 6), QPointF(18, 17));
    p.drawLine(QPointF(18, 6), QPointF(7, 17));
    return img;
}

// Makes one of the two choice buttons, owned by the form. PanelMain has to exist already because
// it becomes the parent.
TImageButtonExt *MakeChoice(TFormCreateProject *Form, const char *Name, const QString &Caption,
                            const QString &Hint, bool Wizard)
{
    auto *b = new TImageButtonExt(Form);
    b->SetName(QString::fromLatin1(Name));
    b->SetParent(Form->PanelMain);
    // Only the size matters here; Layout sets the position later. The card images below are drawn
    // at this same size.
    b->SetBounds(b->Left(), b->Top(), 223, 207);
    b->SetText(Caption);
    b->SetTextHint(Hint);
    TFont f;
    f.Name = QStringLiteral("Noto Sans");
    f.Height = 17;
    f.Color = RGB(33, 33, 33);
    b->SetFont(f);
    TFont h;
    h.Name = QStringLiteral("Tahoma");
    h.Height = 12;
    h.Color = clGrayText;
    b->SetFontTextHint(h);
    b->SetOffsetTextY(10);
    b->SetOffsetTextHintY(45);
    b->SetCursor(crHandPoint);
    // The state shows in colours alone: a grey frame at rest, a blue one under the mouse, and a
    // darker fill as well while pressed.
    b->SetNormalImage(PictureOf(Card(223, 207, QColor(0xFF, 0xFF, 0xFF), QColor(0xD0, 0xD0, 0xD0), Wizard)));
    b->SetMoveImage(PictureOf(Card(223, 207, QColor(0xFF, 0xFF, 0xFF), QColor(0x1E, 0x88, 0xE5), Wizard)));
    b->SetDownImage(PictureOf(Card(223, 207, QColor(0xEE, 0xEE, 0xEE), QColor(0x1E, 0x88, 0xE5), Wizard)));
    return b;
}

} // namespace

TFormCreateProject::TFormCreateProject(TComponent *AOwner, TStartHost &Host) : TForm(AOwner), FHost(Host)
{
    SetName(QStringLiteral("FormCreateProject"));
    SetBorderStyle(bsNone);
    SetCaption(QString::fromUtf16(u"Создание видео"));
    SetPosition(poMainFormCenter);
    SetClientWidth(570);
    SetClientHeight(333);

    PanelForm = new TPanel(this);
    PanelForm->SetName(QStringLiteral("PanelForm"));
    PanelForm->SetParent(this);
    // This panel fills the window, and Layout keeps the two inner panels one pixel away from its
    // edges, so its darker grey remains visible as the window's border.
    PanelForm->SetAlign(alClient);
    PanelForm->SetBevelOuter(bvNone);
    PanelForm->SetShowCaption(false);
    PanelForm->SetColor(RGB(158, 158, 158));
    PanelTop = new TPanel(this);
    PanelTop->SetName(QStringLiteral("PanelTop"));
    PanelTop->SetParent(PanelForm);
    PanelTop->SetBevelOuter(bvNone);
    PanelTop->SetShowCaption(false);
    PanelTop->SetColor(RGB(244, 244, 244));
    PanelMain = new TPanel(this);
    PanelMain->SetName(QStringLiteral("PanelMain"));
    PanelMain->SetParent(PanelForm);
    PanelMain->SetBevelOuter(bvNone);
    PanelMain->SetShowCaption(false);
    PanelMain->SetColor(RGB(244, 244, 244));

    ButtonFormClose = new TImageButton(this);
    ButtonFormClose->SetName(QStringLiteral("ButtonFormClose"));
    ButtonFormClose->SetParent(PanelTop);
    ButtonFormClose->SetBounds(ButtonFormClose->Left(), ButtonFormClose->Top(), 25, 24);
    ButtonFormClose->SetNormalImage(PictureOf(Cross()));
    ButtonFormClose->SetCursor(crHandPoint);
    ButtonFormClose->SetHint(QString::fromUtf16(u"Закрыть"));
    ButtonFormClose->SetShowHint(true);

    LabelCaption = new TLabel(this);
    LabelCaption->SetName(QStringLiteral("LabelCaption"));
    LabelCaption->SetParent(PanelMain);
    LabelCaption->SetCaption(QString::fromUtf16(u"Создание видео"));
    LabelCaption->SetAutoSize(true);
    TFont cf;
    cf.Name = QStringLiteral("Noto Sans");
    cf.Height = 19;
    cf.Color = RGB(33, 33, 33);
    LabelCaption->SetFont(cf);

    const QString br = QStringLiteral("\r\n");
    ButtonNewProject = MakeChoice(this, "ButtonNewProject", QString::fromUtf16(u"Проект с нуля"),
                                  QString::fromUtf16(u"Доступны все функции для") + br +
                                      QString::fromUtf16(u"редактирования видео. "),
                                  false);
    ButtonWizardProject = MakeChoice(
        this, "ButtonWizardProject", QString::fromUtf16(u"Конструктор видео"),
        QString::fromUtf16(u"Готовый видеоролик") + br + QString::fromUtf16(u"за несколько кликов!"), true);

    ButtonFormClose->OnClick = [this](TObject *Sender) { ButtonFormCloseClick(Sender); };
    ButtonNewProject->OnClick = [this](TObject *Sender) { ButtonNewProjectClick(Sender); };
    ButtonWizardProject->OnClick = [this](TObject *Sender) { ButtonWizardProjectClick(Sender); };
    // The window has no system title bar, so these three controls act as one. The choice buttons
    // and the close button are left out and keep their clicks.
    for (TControl *c : std::initializer_list<TControl *>{PanelTop, PanelMain, LabelCaption}) {
        c->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
            // A drag starts only from the normal window state; in another state the flag stays
            // false and the move handler returns at once.
            IsTitleMoving = WindowState() == wsNormal;
            const QPoint p = QCursor::pos();
            TitleLastPoint = {p.x(), p.y()};
        };
        c->OnMouseMove = [this](TObject *, TShiftState, int32_t, int32_t) {
            // The cursor is read in screen co-ordinates because the control under it travels with
            // the window, which would shift positions measured relative to the control.
            const QPoint q = QCursor::pos();
            const TPoint p{q.x(), q.y()};
            if (!IsTitleMoving || p == TitleLastPoint)
                return;
            // Moves by the distance since the last event: from (400, 300) to (410, 305) the window
            // goes 10 right and 5 down. The new point is then stored so that the same distance is
            // not added twice.
            SetBounds(Left() + p.X - TitleLastPoint.X, Top() + p.Y - TitleLastPoint.Y, Width(), Height());
            TitleLastPoint = p;
        };
        c->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
            IsTitleMoving = false;
        };
    }
    // Needs all the controls above. DoCreate follows it, so it runs on a window that is already
    // translated, scaled and laid out.
    FormCreate();
    DoCreate();
}

TFormCreateProject::~TFormCreateProject()
{
    DoDestroy();
}

// Adapts the 100% sizes set in the constructor to the screen. At a scale of 1, or one that is not
// positive, those sizes stay as they are.
void TFormCreateProject::FormCreate()
{
    TranslateForm(this, QString());
    const double s = ScreenScale;
    if (s > 0 && s != 1.0) {
        ButtonNewProject->SetOffsetTextY(RoundEven(10 * s));
        ButtonNewProject->SetOffsetTextHintY(RoundEven(45 * s));
        // At 1.5 the client area becomes 855 by 500, since 499.5 rounds to the even 500.
        SetClientWidth(RoundEven(570 * s));
        SetClientHeight(RoundEven(333 * s));
        ButtonNewProject->SetBounds(ButtonNewProject->Left(), ButtonNewProject->Top(), RoundEven(223 * s),
                                    RoundEven(207 * s));
        ButtonWizardProject->SetBounds(ButtonWizardProject->Left(), ButtonWizardProject->Top(),
                                       ButtonNewProject->Width(), ButtonNewProject->Height());
        // The hint font is read once, scaled and given to both buttons. Its height is cut, not
        // rounded: 12 * 1.3 = 15.6 gives 15.
        TFont h = ButtonNewProject->FontTextHint();
        h.Height = int32_t(h.Height * s);
        ButtonNewProject->SetFontTextHint(h);
        // The second button copies the first one's finished values instead of scaling its own, so
        // the pair cannot drift apart.
        ButtonWizardProject->SetOffsetTextY(ButtonNewProject->OffsetTextY());
        ButtonWizardProject->SetOffsetTextHintY(ButtonNewProject->OffsetTextHintY());
        ButtonWizardProject->SetFontTextHint(h);
        for (TImageButton *b : {static_cast<TImageButton *>(ButtonNewProject),
                                static_cast<TImageButton *>(ButtonWizardProject), ButtonFormClose})
            ScaleImageButton(b, s, true);
    }
    // Comes last because it reads the final client size, the button widths and the caption's
    // width, which depends on the translated text.
    Layout();
}

// Places everything from the current client size. At scale 1 the title strip is 568 by 35 at (1,
// 1), and the body starts at 36 and is 296 high, ending one pixel above the bottom.
void TFormCreateProject::Layout()
{
    const int32_t w = ClientWidth(), h = ClientHeight();
    const double s = ScreenScale > 0 ? ScreenScale : 1.0;
    const int32_t top = RoundEven(35 * s);
    PanelTop->SetBounds(1, 1, w - 2, top);
    PanelMain->SetBounds(1, 1 + top, w - 2, h - top - 2);
    ButtonFormClose->SetLeft(PanelTop->Width() - ButtonFormClose->Width() - RoundEven(16 * s));
    ButtonFormClose->SetTop(RoundEven(8 * s));
    LabelCaption->SetLeft((PanelMain->Width() - LabelCaption->Width()) / 2);
    LabelCaption->SetTop(0);
    const int32_t margin = RoundEven(58 * s), y = RoundEven(27 * s);
    ButtonNewProject->SetLeft(margin);
    ButtonNewProject->SetTop(y);
    // Mirrors the left margin: 568 - 58 - 223 = 287 at scale 1, which leaves 6 pixels between the
    // buttons.
    ButtonWizardProject->SetLeft(PanelMain->Width() - margin - ButtonWizardProject->Width());
    ButtonWizardProject->SetTop(y);
}

// Leaves without calling the host, so no project is started.
void TFormCreateProject::ButtonFormCloseClick(TObject *)
{
    SetModalResult(mrCancel);
    Close();
}

// The host is called before the result is set, so mrOk means that NewProject has already returned.
void TFormCreateProject::ButtonNewProjectClick(TObject *)
{
    FHost.NewProject();
    SetModalResult(mrOk);
}

// Steps out of the way while the wizard runs, then judges the outcome by the start panel. When the
// window comes back its result is still unset, and the user can choose again.
void TFormCreateProject::ButtonWizardProjectClick(TObject *)
{
    SetVisible(false);
    FHost.OpenProjectWizard();
    // A generated project hid the start panel: the choice is done; otherwise it comes back.
    if (!FHost.StartPanelVisible())
        SetModalResult(mrOk);
    else
        SetVisible(true);
}
