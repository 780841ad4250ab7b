// The tools panel: six category buttons that switch the side pages, each with its icon.
#include "src/mainwindow/editing/ToolsPanel.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ImagePanel.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/ImportCommands.h"
#include "src/mainwindow/media/MainFormMedia.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/tracking/TrackingAPI.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <array>
#include <cmath>

namespace
{

// The glyph coordinates in CategoryIcon are written for this size, so changing it alone would
// leave the drawings too small or cut off.
constexpr int32_t IconSize = 24;
// TColor keeps blue in the high byte and red in the low one, so 0xF6F0E7 is the same colour as
// QColor(0xE7, 0xF0, 0xF6), the active icon's ink. The normal caption likewise matches the normal
// icon.
const TColor DownCaptionColor = TColor(0xF6F0E7);
const TColor UpCaptionColor = TColor(0x613D33);

// A plain glyph per category, grey when normal and white when active.
QImage CategoryIcon(int32_t Category, bool Active)
{
    QImage icon(IconSize, IconSize, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = Active ? QColor(0xE7, 0xF0, 0xF6) : QColor(0x33, 0x3D, 0x61);
    p.setPen(QPen(ink, 2));
    p.setBrush(Qt::NoBrush);
    switch (Category) {
    case 0: // files: a folder
        p.drawRect(3, 7, 18, 13);
        p.drawLine(3, 7, 9, 4);
        break;
    case 1: // titles: a letter
        p.drawLine(5, 5, 19, 5);
        p.drawLine(12, 5, 12, 20);
        break;
    case 2: // layers: two sheets
        p.drawRect(3, 8, 12, 12);
        p.drawRect(9, 3, 12, 12);
        break;
    case 3: // transitions: two frames and an arrow
        p.drawRect(2, 6, 8, 12);
        p.drawRect(14, 6, 8, 12);
        break;
    case 4: // effects: a star
        p.drawLine(12, 3, 12, 21);
        p.drawLine(3, 12, 21, 12);
        p.drawLine(6, 6, 18, 18);
        p.drawLine(18, 6, 6, 18);
        break;
    // Category 5 and any other number without a case of its own end up here.
    default: // tools: a wrench-like bar
        p.drawEllipse(3, 3, 8, 8);
        p.drawLine(10, 10, 20, 20);
        break;
    }
    return icon;
}

// The active button's light caption and icon lie on a dark plate of the button's size; the normal
// state's clear picture of the same size keeps the plate in place.
void SetButtonPlates(TImageButton &Button, int32_t Width, int32_t Height)
{
    // Plates are rebuilt only when the size changes, which keeps repeated resizes cheap. Checking
    // NormalImage is enough because all the pictures are set together below.
    if (Width <= 0 || Height <= 0 ||
        (Button.NormalImage().Width() == Width && Button.NormalImage().Height() == Height))
        return;
    QImage clear(Width, Height, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    // The copy shares its pixels with clear until the painter writes to it; QImage then detaches,
    // so clear stays transparent.
    QImage plate = clear;
    {
        // The inner block ends the painter before the plate is handed to the bitmap.
        QPainter p(&plate);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x33, 0x3D, 0x61));
        // The plate is inset by one pixel on each side: a button of 116 by 75 gets a rounded
        // rectangle of 114 by 73.
        p.drawRoundedRect(QRectF(1, 1, Width - 2, Height - 2), 4, 4);
    }
    TBitmap picture;
    picture.SetPixelFormat(pf32bit);
    TPicture normal, active;
    picture.AssignImage(clear);
    normal.SetGraphic(&picture);
    picture.AssignImage(plate);
    active.SetGraphic(&picture);
    Button.SetNormalImage(normal);
    // One dark plate serves all three second images, while NormalImage alone gets the clear
    // picture.
    Button.SetNormalImage2(active);
    Button.SetMoveImage2(active);
    Button.SetDownImage2(active);
}

} // namespace

// With Preferred 75, six buttons, InnerTop 2 and Scale 1, the column needs 454 pixels. A panel of
// 500 gives an inner height of 450, buttons of 75 and an icon top of 19. A panel of 400 gives 396,
// 66 and 15.
TToolsColumnLayout ToolsColumnLayout(int32_t PanelHeight, int32_t InnerTop, int32_t Visible,
                                     int32_t Preferred, double Scale)
{
    TToolsColumnLayout l;
    // This also keeps the division by Visible below from dividing by zero.
    if (Visible <= 0)
        return l;
    if (2 * InnerTop + Visible * Preferred > PanelHeight) {
        // The gap above the inner panel is kept below it too, hence twice InnerTop. The result can
        // be zero or negative in a very low panel, which PanelToolsResize handles by skipping the
        // layout.
        l.InnerHeight = PanelHeight - 2 * InnerTop;
        // The division rounds down, so up to Visible - 1 pixels stay unused under the last button:
        // 399 shared by six gives 66 each and leaves 3.
        l.ButtonHeight = l.InnerHeight / Visible;
    } else {
        l.InnerHeight = Visible * Preferred;
        l.ButtonHeight = Preferred;
    }
    // Half of the height a button has lost is taken off the icon's top, so the icon moves up as
    // the button shrinks. With 75 reduced to 66, that is 9 / 2, or 4 pixels. Scale must not be
    // zero.
    l.IconTop = int32_t(std::trunc(19 / Scale)) - (Preferred - l.ButtonHeight) / 2;
    return l;
}

void TMainForm::CreateToolsPanelComponents()
{
    const double s = ScreenScale;
    // This is the full button height; PanelToolsResize passes it as Preferred each time, so
    // buttons that were shrunk can grow back.
    fSectionButtonsHeight = int32_t(Round(75 * s));
    const int32_t buttonWidth = int32_t(Round(116 * s));
    PanelTools = new TPanel(this);
    PanelTools->SetName(QStringLiteral("PanelTools"));
    PanelTools->SetParent(PanelWork);
    PanelTools->SetBevelOuter(bvNone);
    PanelTools->SetShowCaption(false);
    // The extra 4 pixels are the inner panel's inset of 2 on the left and on the right.
    PanelTools->SetWidth(buttonWidth + 4);
    PanelTools->SetAlign(alLeft);
    PanelTools->SetAlignWithMargins(true);
    PanelTools->Margins().SetBounds(4, 0, 0, 4);
    PanelTools_ = new TPanel(this);
    PanelTools_->SetName(QStringLiteral("PanelTools_"));
    PanelTools_->SetParent(PanelTools);
    PanelTools_->SetBevelOuter(bvNone);
    PanelTools_->SetShowCaption(false);
    PanelTools_->SetBounds(2, 2, buttonWidth, 6 * fSectionButtonsHeight);

    ImageListTools = new TImageList(this);
    ImageListTools->SetName(QStringLiteral("ImageListTools"));
    ImageListTools->SetSize(IconSize, IconSize);
    // Images go in as pairs, normal at 2 * i and active at 2 * i + 1; PanelToolsRefrButtons works
    // out its image indexes from this order.
    for (int32_t i = 0; i < 6; ++i) {
        ImageListTools->Add(CategoryIcon(i, false));
        ImageListTools->Add(CategoryIcon(i, true));
    }

    // The last two columns are references to the form's own pointers, filled in by the loops
    // below. The row order is shared with CategoryIcon, with the arrays in the methods below and
    // with the index given to PanelToolsRefrButtons, so all of them must change together.
    const struct {
        const char *Button, *Icon;
        const char16_t *Caption;
        TImageButton *&ButtonField;
        TImageView *&IconField;
    } categories[] = {
        {"ButtonImportFiles", "ImageViewImportFiles", u"ФАЙЛЫ", ButtonImportFiles, ImageViewImportFiles},
        {"ButtonTitles", "ImageViewTitles", u"ТИТРЫ", ButtonTitles, ImageViewTitles},
        {"ButtonLayers", "ImageViewLayers", u"СЛОИ", ButtonLayers, ImageViewLayers},
        {"ButtonTransitions", "ImageViewTransitions", u"ПЕРЕХОДЫ", ButtonTransitions, ImageViewTransitions},
        {"ButtonEffects", "ImageViewEffects", u"ЭФФЕКТЫ", ButtonEffects, ImageViewEffects},
        {"ButtonTools", "ImageViewTools", u"ИНСТРУМЕНТЫ", ButtonTools, ImageViewTools},
    };
    int32_t top = 0;
    for (const auto &c : categories) {
        auto *b = new TImageButton(this);
        b->SetName(QString::fromLatin1(c.Button));
        b->SetParent(PanelTools_);
        // Each button starts below the one before it, so that the top alignment stacks them in
        // table order.
        b->SetBounds(0, top, buttonWidth, fSectionButtonsHeight);
        b->SetAlign(alTop);
        b->SetText(QString::fromUtf16(c.Caption));
        b->Font().Size = 10;
        b->SetCursor(crHandPoint);
        top += fSectionButtonsHeight;
        c.ButtonField = b;
    }
    ButtonImportFiles->SetHint(QString::fromUtf16(u"Добавьте в проект видео, музыку, фото"));
    ButtonImportFiles->SetShowHint(true);
    // The icons lie over the buttons, centred across them.
    for (const auto &c : categories) {
        // The icons are made in a second pass, after all the buttons, which puts them higher in
        // the stacking order.
        auto *v = new TImageView(this);
        v->SetName(QString::fromLatin1(c.Icon));
        v->SetParent(PanelTools_);
        v->SetImages(ImageListTools);
        v->SetLeft((buttonWidth - IconSize) / 2);
        // A press on the icon is a press on its button, hover included.
        v->Widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
        c.IconField = v;
    }
    PanelTools->OnResize = [this](TObject *Sender) { PanelToolsResize(Sender); };
    // Both calls use the buttons and icons without null checks, so they come after the two loops.
    // The first marks the files button as active, the second gives the column its first layout.
    PanelToolsRefrButtons(0);
    PanelToolsResize(PanelTools);
}

// An index outside 0 to 5 leaves the pressed button and the icons as they are, but the preview,
// effect and colour steps still run.
void TMainForm::PanelToolsRefrButtons(int32_t ActiveButtonIndex)
{
    const std::array<TImageButton *, 6> buttons{ButtonImportFiles, ButtonTitles,  ButtonLayers,
                                                ButtonTransitions, ButtonEffects, ButtonTools};
    const std::array<TImageView *, 6> icons{ImageViewImportFiles, ImageViewTitles,  ImageViewLayers,
                                            ImageViewTransitions, ImageViewEffects, ImageViewTools};
    if (ActiveButtonIndex >= 0 && ActiveButtonIndex < 6)
        for (int32_t i = 0; i < 6; ++i) {
            const bool active = i == ActiveButtonIndex;
            buttons[size_t(i)]->SetDown(active);
            // With button 3 active, its icon shows image 7, while icon 2 shows image 4.
            icons[size_t(i)]->SetImageIndex(2 * i + (active ? 1 : 0));
        }
    // Only the transitions page shows the transition preview, only the titles page the title one.
    if ((ActiveButtonIndex != 3 && FTransitionsPage && FTransitionsPage->PreviewShown()) ||
        (ActiveButtonIndex != 1 && FLayerOptions && FLayerOptions->TitleSlidePreviewShown()))
        PlayerShow();
    // A pending effect is reported once, when the panel moves to anything but the effects page.
    // The stored values are sent before they are cleared, and they are cleared even when there is
    // no tracking object.
    if (ActiveButtonIndex != 4 && fEffectFlag) {
        if (TrackingAPI)
            TrackingAPI->SendEvent(QStringLiteral("AddEffect"), QString::number(fCtgEffect),
                                   fPresetNameEffect);
        fEffectFlag = false;
        fPresetNameEffect.clear();
        fCtgEffect = -1;
    }
    // The colour is taken from each button's own state rather than from the index, so it is also
    // right when the index was out of range.
    for (TImageButton *b : buttons) {
        b->Font().Color = b->Down() ? DownCaptionColor : UpCaptionColor;
        b->Invalidate();
    }
}

// Only the latest effect is remembered: a second call before the user leaves the effects page
// replaces the first. PanelToolsRefrButtons sends it.
void TMainForm::SetPendingEffectEvent(int32_t Category, const QString &PresetName)
{
    fEffectFlag = true;
    fCtgEffect = Category;
    fPresetNameEffect = PresetName;
}

void TMainForm::PanelToolsResize(TObject *)
{
    if (!PanelTools_)
        return;
    // The inner panel holds the icons as well as the buttons, so the cast picks out the buttons,
    // and only visible ones share the height.
    int32_t visible = 0;
    for (int32_t i = 0; i < PanelTools_->ControlCount(); ++i)
        if (auto *b = dynamic_cast<TImageButton *>(PanelTools_->Controls(i)); b && b->Visible())
            ++visible;
    const TToolsColumnLayout l = ToolsColumnLayout(PanelTools->Height(), PanelTools_->Top(), visible,
                                                   fSectionButtonsHeight, ScreenScale);
    // With no visible button, or a panel too low for even one pixel each, the previous layout
    // stays.
    if (l.ButtonHeight <= 0)
        return;
    PanelTools_->SetHeight(l.InnerHeight);
    for (int32_t i = 0; i < PanelTools_->ControlCount(); ++i)
        if (auto *b = dynamic_cast<TImageButton *>(PanelTools_->Controls(i))) {
            // Hidden buttons are resized too, so they already fit when they are shown again.
            b->SetHeight(l.ButtonHeight);
            b->SetOffsetTextY(l.IconTop + 1);
            SetButtonPlates(*b, b->Width(), l.ButtonHeight);
        }
    // The icons keep the button pitch even when some buttons are hidden.
    const std::array<TImageView *, 6> icons{ImageViewImportFiles, ImageViewTitles,  ImageViewLayers,
                                            ImageViewTransitions, ImageViewEffects, ImageViewTools};
    // The loop above has just set the button height used here as the pitch. With a height of 66
    // and an icon top of 15, the icons land at 15, 81 and 147, and so on.
    for (size_t k = 0; k < icons.size(); ++k)
        icons[k]->SetTop(l.IconTop + int32_t(k) * ButtonImportFiles->Height());
}

void TMainForm::ButtonImportFilesClick(TObject *)
{
    // The leading :: picks the free function of the same name; without it, the lookup would stop
    // at this method. It is given the number of files already in the project.
    if (FImportHost && Editor)
        ::ButtonImportFilesClick(*FImportHost, int32_t(Editor->ProjectFiles().size()));
}
