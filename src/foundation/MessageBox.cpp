/*
 * Turns message-box flags into a modal window, runs it and returns the id of the button that ended
 * it. The entry points create a run object on the stack; its Execute builds the form with all its
 * controls and then blocks in ShowModal. Two decoders read the icon bits and the button bits of
 * the flags, and the build step derives sizes, captions and key behaviour from their answers. The
 * handlers for keys and mouse drags work on the form and buttons the run keeps, so they are valid
 * only while the run lives.
 */
#include "src/foundation/MessageBox.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

// mtCustom means a box without an icon: it gets no picture and takes the application title as its
// caption.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The buttons in the fixed order they are laid out.
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbCount };

// This table and ButtonResults are indexed by TMsgDlgBtn, so a new button must be added at the
// same place in the enum and in both. These names identify the controls; the visible text comes
// from ButtonCaption.
const char16_t *const ButtonNames[mbCount] = {u"Yes", u"No", u"OK", u"Cancel", u"Abort", u"Retry", u"Ignore"};
constexpr int32_t ButtonResults[mbCount] = {IDYES, IDNO, IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE};

// Read at each build, so a language switch shows in the next box.
QString ButtonCaption(TMsgDlgBtn Button)
{
    switch (Button) {
    case mbYes:
        return CaptionDlgYes;
    case mbNo:
        return CaptionDlgNo;
    case mbOK:
        return CaptionDlgOK;
    case mbCancel:
        return CaptionDlgCancel;
    case mbAbort:
        return CaptionDlgAbort;
    case mbRetry:
        return CaptionDlgRetry;
    default:
        return CaptionDlgIgnore;
    }
}

TMsgDlgType DialogType(uint32_t Flags)
{
    // Only the icon bits are compared, so button bits and MB_ESCAPECLOSES do not disturb the
    // match. Icon bits that fit no case count as no icon.
    switch (Flags & MB_ICONMASK) {
    case MB_ICONEXCLAMATION:
        return mtWarning;
    case MB_ICONHAND:
        return mtError;
    case MB_ICONASTERISK:
        return mtInformation;
    case MB_ICONQUESTION:
        return mtConfirmation;
    default:
        return mtCustom;
    }
}

// Which buttons show, as flags per TMsgDlgBtn.
std::vector<TMsgDlgBtn> DialogButtons(uint32_t Flags)
{
    // The order in each list is the order from left to right on screen, which is why Cancel stands
    // before Retry. An unknown button type falls back to a lone OK, so the list is never empty and
    // the width sum in Build can rely on one button at least.
    switch (Flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {mbOK, mbCancel};
    case MB_ABORTRETRYIGNORE:
        return {mbAbort, mbRetry, mbIgnore};
    case MB_YESNOCANCEL:
        return {mbYes, mbNo, mbCancel};
    case MB_YESNO:
        return {mbYes, mbNo};
    case MB_RETRYCANCEL:
        return {mbCancel, mbRetry};
    default:
        return {mbOK};
    }
}

bool Has(const std::vector<TMsgDlgBtn> &Buttons, TMsgDlgBtn B)
{
    return std::find(Buttons.begin(), Buttons.end(), B) != Buttons.end();
}

QString TypeCaption(TMsgDlgType Type)
{
    switch (Type) {
    case mtWarning:
        return CaptionDlgWarning;
    case mtError:
        return CaptionDlgError;
    case mtInformation:
        return CaptionDlgInformation;
    case mtConfirmation:
        return CaptionDlgConfirm;
    default:
        return QString();
    }
}

QString ApplicationTitle()
{
    // Falls back on Qt's application name when there is no Application object.
    if (Application)
        return Application->Title();
    return QCoreApplication::applicationName();
}

QImage TypeIcon(TMsgDlgType Type, int32_t Size)
{
    QStyle::StandardPixmap pixmap;
    switch (Type) {
    case mtWarning:
        pixmap = QStyle::SP_MessageBoxWarning;
        break;
    case mtError:
        pixmap = QStyle::SP_MessageBoxCritical;
        break;
    case mtInformation:
        pixmap = QStyle::SP_MessageBoxInformation;
        break;
    case mtConfirmation:
        pixmap = QStyle::SP_MessageBoxQuestion;
        break;
    default:
        return QImage();
    }
    return QApplication::style()->standardIcon(pixmap).pixmap(Size, Size).toImage();
}

int32_t MulDiv(int32_t A, int32_t B, int32_t C)
{
    // Multiplies in double, so a large product cannot overflow 32 bits, and rounds halves away
    // from zero: 10 * 7 / 4 = 17.5 gives 18. C must not be 0.
    return static_cast<int32_t>(std::lround(static_cast<double>(A) * B / C));
}

QString WithoutAmpersands(QString Text)
{
    Text.remove(QLatin1Char('&'));
    return Text;
}

// Builds, runs and answers one box.
class TMessageBoxRun
{
public:
    // Text and caption are copied, but Style is kept as a pointer and must stay alive until
    // Execute returns.
    TMessageBoxRun(const QString &Text, uint32_t Flags, const QString &Caption,
                   const TMessageDialogStyle *Style);
    int32_t Execute();

private:
    void Build();
    void KeyDown(uint16_t &Key, TShiftState Shift);
    void CopyToClipboard();
    void StartDrag();
    void Drag();

    QString FText;
    uint32_t FFlags;
    QString FCaption;
    const TMessageDialogStyle *FStyle;
    std::unique_ptr<TMessageForm> FForm;
    // In the same order as the list from DialogButtons; Build finds a button by its position in
    // that list.
    std::vector<TsButton *> FButtons;
    TButton *FDefaultButton = nullptr;
    // Stays null when no button may answer Escape; KeyDown then looks at MB_ESCAPECLOSES.
    TButton *FCancelButton = nullptr;
};

TMessageBoxRun::TMessageBoxRun(const QString &Text, uint32_t Flags, const QString &Caption,
                               const TMessageDialogStyle *Style)
    : FText(Text), FFlags(Flags), FCaption(Caption), FStyle(Style)
{
}

int32_t TMessageBoxRun::Execute()
{
    // Meant for one call per object, as Build appends to FButtons without clearing it. The form
    // outlives ShowModal and goes with the run object, so the result is read while the window
    // still exists.
    Build();
    return FForm->ShowModal();
}

void TMessageBoxRun::Build()
{
    // The skin's show animation stays off for the rest of the run once a box was shown.
    if (TsSkinManager *skin = TsSkinManager::DefaultManager()) {
        skin->AnimEffects.FormShow.Active = false;
        skin->AnimEffects.FormShow.Time = 0;
    }
    // The owner only suggests the window the box stays over: ShowModal puts it over the window on
    // top whenever a modal window blocks that one, so that no call can leave it over a blocked one.
    TComponent *owner = FStyle && FStyle->Owner ? FStyle->Owner : Application;
    // The controls below are created with the form as owner, and the run keeps plain pointers to
    // them. The form must therefore not be replaced while handlers can still fire.
    FForm = std::make_unique<TMessageForm>(owner);
    TMessageForm &form = *FForm;
    const bool borderless = FStyle && FStyle->Borderless;
    const TMsgDlgType type = DialogType(FFlags);
    const std::vector<TMsgDlgBtn> buttons = DialogButtons(FFlags);

    form.SetBorderStyle(borderless ? bsNone : bsDialog);
    // The form sees keys before the focused control does; without this KeyDown would miss Ctrl+C,
    // Enter and Escape while a button has the focus.
    form.SetKeyPreview(true);
    form.SetPosition(poScreenCenter);
    const double scale = ScreenScale;

    // Dialog units from the average character of the form font.
    const QFontMetrics metrics(form.Font().ToQFont());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average over 52 letters, rounded down: a total advance of 364 pixels gives 7. Horizontal
    // dialog units are quarters of this, vertical ones eighths of unitY.
    const int32_t unitX = metrics.horizontalAdvance(letters) / 52;
    const int32_t unitY = metrics.height();
    const int32_t horzMargin = MulDiv(FStyle ? FStyle->HorzMargin : 8, unitX, 4);
    const int32_t vertMargin = MulDiv(FStyle ? FStyle->VertMargin : 8, unitY, 8);
    const int32_t horzSpacing = MulDiv(FStyle ? FStyle->HorzSpacing : 10, unitX, 4);
    const int32_t vertSpacing = MulDiv(FStyle ? FStyle->VertSpacing : 10, unitY, 8);
    // With unitX 7 the default 50 becomes 87.5, rounded to 88, and with the 12 pixels added 100.
    int32_t buttonWidth = MulDiv(FStyle ? FStyle->ButtonWidth : 50, unitX, 4) + 12;
    const int32_t buttonHeight = MulDiv(14, unitY, 8);
    const int32_t buttonSpacing = MulDiv(4, unitX, 4);

    // All buttons share one width, raised until the longest caption fits. Ampersands are left out
    // of the measurement because they mark the shortcut letter and take no room of their own.
    for (TMsgDlgBtn b : buttons) {
        const int32_t textWidth = metrics.horizontalAdvance(WithoutAmpersands(ButtonCaption(b)));
        buttonWidth = std::max(buttonWidth, textWidth + (FStyle ? 2 * FStyle->ButtonPadding : 8));
    }

    // The message wraps at a quarter of the screen width.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen a width of 1024 is assumed, which wraps at 256 pixels.
    const int32_t wrapWidth = std::max(1, (screen ? screen->geometry().width() : 1024) / 4);
    // The zero height sets no limit: only the width matters for wrapping, and the text grows
    // downwards. The resulting size drives the whole layout below.
    const QRect textRect =
        metrics.boundingRect(QRect(0, 0, wrapWidth, 0), Qt::TextWordWrap | Qt::TextExpandTabs, FText);
    const int32_t iconSize = static_cast<int32_t>(std::lround(scale * 32));
    int32_t iconTextWidth = textRect.width();
    int32_t iconTextHeight = textRect.height();
    if (type != mtCustom) {
        iconTextWidth += horzSpacing + 32;
        iconTextHeight = std::max(iconTextHeight, iconSize);
    }

    const int32_t n = static_cast<int32_t>(buttons.size());
    // Three buttons of 100 pixels with gaps of 7 take 314: one gap fewer than buttons.
    const int32_t groupWidth = n * buttonWidth + (n - 1) * buttonSpacing;
    // Without a title bar the content moves down 25 pixels to leave a strip for the close button;
    // icon, label and buttons must all add this shift.
    const int32_t shift = borderless ? 25 : 0;
    int32_t clientWidth = std::max(iconTextWidth, groupWidth) + 2 * horzMargin;
    // The parts from top to bottom: margin, text or icon, spacing, buttons, margin. The button
    // row's top further down is built from the same terms, so a change here must be repeated
    // there.
    int32_t clientHeight = iconTextHeight + buttonHeight + vertSpacing + 2 * vertMargin;
    if (borderless) {
        clientWidth = std::max(iconTextWidth, groupWidth) + 3 * horzMargin + 2;
        clientHeight += 27;
    }
    form.SetClientWidth(clientWidth);
    form.SetClientHeight(clientHeight);

    // The borderless box frames its content with a one-pixel border panel.
    TWinControl *host = &form;
    if (borderless) {
        auto *border = new TsPanel(&form);
        border->SetName(QStringLiteral("PanelBorder"));
        border->SetParent(&form);
        border->SetBevelOuter(bvNone);
        border->SetBevelInner(bvNone);
        border->SetShowCaption(false);
        border->SkinData().SetSkinSection(QStringLiteral("CHECKBOX"));
        border->SkinData().SetCustomColor(true);
        // FStyle cannot be null here, since borderless is true only with a style.
        border->SetColor(FStyle->BorderColor);
        border->SetAlign(alClient);
        auto *main = new TsPanel(&form);
        main->SetName(QStringLiteral("PanelMain"));
        main->SetParent(border);
        main->SetBevelOuter(bvNone);
        main->SetBevelInner(bvNone);
        main->SetShowCaption(false);
        main->SkinData().SetSkinSection(QStringLiteral("CHECKBOX"));
        main->SkinData().SetCustomColor(true);
        main->SetColor(form.Color());
        // The one-pixel margin keeps the inner panel off the edge of the outer one, whose colour
        // then shows as the frame.
        main->Margins().SetBounds(1, 1, 1, 1);
        main->SetAlignWithMargins(true);
        main->SetAlign(alClient);
        // From here on controls are parented to the inner panel; on the form itself they would lie
        // beside the border panel that fills it.
        host = main;

        auto *close = new TImageButton(&form);
        close->SetName(QStringLiteral("ButtonClose"));
        close->SetParent(main);
        close->SetBounds(0, 0, 18, 18);
        const TPicture *pictures[] = {FStyle->CloseNormalImage, FStyle->CloseDownImage,
                                      FStyle->CloseMoveImage};
        if (pictures[0])
            close->SetNormalImage(*pictures[0]);
        if (pictures[1])
            close->SetDownImage(*pictures[1]);
        if (pictures[2])
            close->SetMoveImage(*pictures[2]);
        // The normal picture alone decides the size; with none, or an empty one, the button stays
        // 18 by 18.
        if (pictures[0] && pictures[0]->Width() > 0)
            close->SetBounds(0, 0, pictures[0]->Width(), pictures[0]->Height());
        close->SetLeft(clientWidth - horzMargin - close->Width());
        // Puts the button's lower edge at 25 + vertMargin / 2, above the content, which begins at
        // 25 + vertMargin. With a margin of 16 and a height of 18 the top is 15, the lower edge 33
        // and the content starts at 41.
        close->SetTop(vertMargin / 2 - close->Height() + 25);
        close->OnClick = [&form](TObject *) { form.SetModalResult(mrCancel); };
    }

    // A box without an icon ignores the caller's caption. With an icon, an empty caption is
    // replaced by the word for the type, such as the warning caption.
    form.SetCaption(type == mtCustom     ? ApplicationTitle()
                    : FCaption.isEmpty() ? TypeCaption(type)
                                         : FCaption);

    TImage *icon = nullptr;
    if (type != mtCustom) {
        icon = new TImage(&form);
        icon->SetName(QStringLiteral("Image"));
        icon->SetParent(host);
        icon->SetPicture(TypeIcon(type, iconSize));
        icon->SetBounds(horzMargin, vertMargin + shift, iconSize, iconSize);
    }

    auto *label = new TLabel(&form);
    form.Message = label;
    label->SetName(QStringLiteral("Message"));
    label->SetParent(host);
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetLayout(tlCenter);
    label->SetCaption(FText);
    const int32_t labelWidth = textRect.width();
    const int32_t labelHeight = std::max<int32_t>(textRect.height(), 32);
    // Undoes the sum above to find where the text starts. Text of 200 with a spacing of 18 makes
    // iconTextWidth 250, so with a margin of 14 the label begins at 64; without an icon it begins
    // at the margin.
    int32_t labelLeft = iconTextWidth - labelWidth + horzMargin;
    if (QGuiApplication::isRightToLeft())
        labelLeft = clientWidth - labelLeft - labelWidth;
    label->SetBounds(labelLeft - (borderless ? 1 : 0), vertMargin + shift, labelWidth, labelHeight);
    // Centres the icon on the text's height: beside a label of 60 an icon of 32 moves down 14.
    if (icon && borderless && icon->Height() != labelHeight)
        icon->SetTop(label->Top() + (labelHeight - icon->Height()) / 2);

    int32_t left;
    // A box without a style is right-aligned, like the default of the style.
    const uint8_t align = FStyle ? FStyle->ButtonAlign : 1;
    if (align == 0)
        left = horzMargin;
    else if (align == 2)
        left = (clientWidth - groupWidth) / 2;
    else
        left = clientWidth - groupWidth - horzMargin;
    const int32_t top = iconTextHeight + vertMargin + vertSpacing + shift;

    for (TMsgDlgBtn b : buttons) {
        auto *button = new TsButton(&form);
        button->SetName(QString::fromUtf16(ButtonNames[b]));
        button->SetParent(host);
        button->SetCaption(ButtonCaption(b));
        // A click stores this id as the modal result, which ends ShowModal and becomes the return
        // value. The keyboard paths go through Click for the same effect.
        button->SetModalResult(ButtonResults[b]);
        button->SetBounds(left, top, buttonWidth, buttonHeight);
        left += buttonWidth + buttonSpacing;
        FButtons.push_back(button);
    }
    auto buttonOf = [&](TMsgDlgBtn b) -> TsButton * {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i] == b)
                return FButtons[i];
        return nullptr;
    };
    // Each set that DialogButtons returns holds OK, Yes or Retry, so a default is found for all of
    // them; a new set without these three would leave it null.
    FDefaultButton = Has(buttons, mbOK)    ? buttonOf(mbOK)
                     : Has(buttons, mbYes) ? buttonOf(mbYes)
                                           : buttonOf(mbRetry);
    // Cancel comes first, then No, then OK. A Yes/No box with MB_ESCAPECLOSES gets no cancel
    // button, so Escape reaches the branch in KeyDown that answers mrCancel. Abort/Retry/Ignore
    // has none either, and there Escape does nothing unless that flag is set.
    if (Has(buttons, mbCancel))
        FCancelButton = buttonOf(mbCancel);
    else if (Has(buttons, mbNo) && !(FFlags & MB_ESCAPECLOSES))
        FCancelButton = buttonOf(mbNo);
    else if (Has(buttons, mbOK))
        FCancelButton = buttonOf(mbOK);
    if (FDefaultButton) {
        FDefaultButton->SetDefault(true);
        // A hidden control cannot take the focus yet: the default one gets it as the box shows.
        form.OnShow = [this](TObject *) {
            if (FDefaultButton->CanFocus())
                FForm->SetActiveControl(FDefaultButton);
        };
    }
    if (FCancelButton)
        FCancelButton->SetCancel(true);

    form.OnKeyDown = [this](TObject *, uint16_t &Key, TShiftState Shift) { KeyDown(Key, Shift); };

    if (borderless) {
        // The icon is null in a box without one, hence the check in the loop. The buttons are left
        // out, so pressing one does not start a drag.
        for (TControl *c : std::initializer_list<TControl *>{&form, host, label, icon}) {
            if (!c)
                continue;
            c->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) { StartDrag(); };
            c->OnMouseMove = [this](TObject *, TShiftState, int32_t, int32_t) { Drag(); };
            c->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
                FForm->IsTitleMoving = false;
            };
        }
    }

    // Shown centred over the window it stays over, else the main window, else the screen.
    form.SetPosition(poOwnerFormCenter);
}

void TMessageBoxRun::KeyDown(uint16_t &Key, TShiftState Shift)
{
    const bool ctrlOnly = Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt);
    // Key holds a virtual key code, so 'C' matches whatever the letter's case. This test must
    // precede the modifier check below, which would turn Ctrl+C away.
    if (Key == 'C' && ctrlOnly) {
        QApplication::beep();
        CopyToClipboard();
        // Zero marks the key as handled, so the focused control does not act on it as well.
        Key = 0;
        return;
    }
    // Enter and Escape count only without modifiers; other combinations pass on untouched.
    if (!Shift.Empty())
        return;
    if (Key == VK_RETURN) {
        // Enter presses the focused button, else the default one.
        TButton *target = FDefaultButton;
        for (TButton *b : FButtons)
            if (b->Focused())
                target = b;
        if (target)
            target->Click();
        Key = 0;
    } else if (Key == VK_ESCAPE) {
        if (FCancelButton)
            FCancelButton->Click();
        else if (FFlags & MB_ESCAPECLOSES)
            FForm->SetModalResult(mrCancel);
        Key = 0;
    }
}

void TMessageBoxRun::CopyToClipboard()
{
    const QString lineBreak = QStringLiteral("\n");
    // Gives a plain-text copy in which rows of 27 dashes separate caption, message and buttons.
    // The captions stand on one line, each followed by three spaces: "Yes   No   ".
    const QString divider = QString(27, QLatin1Char('-')) + lineBreak;
    QString buttons;
    for (TButton *b : FButtons)
        buttons += WithoutAmpersands(b->Caption()) + QStringLiteral("   ");
    Clipboard()->SetAsText(divider + FForm->Caption() + lineBreak + divider + FText + lineBreak + divider +
                           buttons + lineBreak + divider);
}

void TMessageBoxRun::StartDrag()
{
    FForm->IsTitleMoving = true;
    // The starting point must be set with the flag, or the first Drag would jump by the distance
    // from an older point.
    FForm->TitleLastPoint = Mouse->CursorPos();
}

// Works from the cursor, not the event point: a press or move on the text also reaches the panel
// and the form under it, and the later ones then see no change.
void TMessageBoxRun::Drag()
{
    TMessageForm &form = *FForm;
    if (!form.IsTitleMoving)
        return;
    const TPoint now = Mouse->CursorPos();
    // Moves by the distance since the last call: a cursor going from 100 to 105 shifts a left edge
    // of 300 to 305. The size stays.
    form.SetBounds(form.Left() + now.X - form.TitleLastPoint.X, form.Top() + now.Y - form.TitleLastPoint.Y,
                   form.Width(), form.Height());
    form.TitleLastPoint = now;
}

} // namespace

TMessageForm::TMessageForm(TComponent *AOwner) : TForm(AOwner)
{
    IsTitleMoving = false;
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Build takes its dialog units from this font, so it has to be set before anything is
    // measured.
    Font().Name = system.family();
    // Qt reports -1 for a font sized in pixels; the form then keeps the size it had.
    if (system.pointSize() > 0)
        Font().Size = system.pointSize();
    FontChanged();
}

void InitMessageDialogStyle(TMessageDialogStyle &Style)
{
    // Resets every field, so settings of the caller's own, Owner and pictures included, must be
    // made afterwards.
    Style = TMessageDialogStyle();
}

int32_t ShowMessageBoxStyled(const QString &Text, uint32_t Flags, const QString &Caption,
                             const TMessageDialogStyle *Style)
{
    // Blocks until the box is closed; leaving the function then destroys the form with the run
    // object.
    TMessageBoxRun run(Text, Flags, Caption, Style);
    return run.Execute();
}

int32_t ShowMessageBox(const QString &Text, uint32_t Flags, const QString &Caption)
{
    return ShowMessageBoxStyled(Text, Flags, Caption, nullptr);
}
