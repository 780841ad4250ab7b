/*
 * Shows one hint bubble at a time, with a picture that stretches to fit its translated text.
 * ShowHintInfo replaces any earlier bubble, and the module keeps a pointer to the current one for
 * FormHintInfo and FreeFormHintInfo. Each change of language repeats the same sequence: translate
 * the label, rebuild the picture around it from the untouched design, then apply the window
 * region. That order matters, because the picture is measured from the label and the region from
 * the picture.
 */
#include "src/mediapanels/HintInfo.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/Image32.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"

#include <QImage>
#include <QRegion>
#include <algorithm>
#include <array>
#include <utility>

namespace
{

// Null while there is no bubble. The form's destructor also clears it, so it does not dangle when
// something other than FreeFormHintInfo deletes the form.
TFormHintInfo *HintForm = nullptr;

// The bubble's body above a pointer at its bottom right.
const THintBalloonShape InfoShape{Rect(0, 0, 334, 55), {{{291, 55}, {320, 72}, {322, 72}, {318, 55}}}};

} // namespace

TFormHintInfo::TFormHintInfo(TCustomForm *Host)
    : THintBalloon(Host, QStringLiteral("FormHintInfo"), kPictureWidth, kPictureHeight, InfoShape,
                   kCloseAfterMs),
      FDesign(std::make_unique<TBitmap32>())
{
    // Keeps the unstretched picture, since FitHintPicture overwrites the one on show. Fitting
    // again from a fitted picture would add up the distortion with each language.
    FDesign->Assign(Image->Bitmap());
    FDesign->SetDrawMode(dmOpaque);
    ButtonCloseHint->SetLeft(Scaled(13));
    LabelHint->SetBounds(Scaled(28), Scaled(18), Scaled(kPictureWidth - 56), Scaled(20));
    LabelHint->SetCaption(QString::fromUtf16(u"Добавьте нужные файлы на монтажный стол"));
    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION150"));
    TranslateForm(this, QStringLiteral("VERSION190"));
    FitHintPicture();
    ApplyHintRegion();
}

TFormHintInfo::~TFormHintInfo()
{
    // The comparison keeps an older bubble's end from wiping the pointer to a newer one.
    if (HintForm == this)
        HintForm = nullptr;
}

void TFormHintInfo::InitLangResource()
{
    for (const char *Section : {"FormHintInfo", "VERSION150", "VERSION185", "VERSION190"})
        TranslateForm(this, QString::fromLatin1(Section));
    FitHintPicture();
    ApplyHintRegion();
}

// Cuts the design into three columns and three rows; corners keep their size and the middle
// stretches. At scale one, a label at 28, 18 measuring 300 by 20 gives W = 56 + 300 = 356 and H =
// 36 + 20 + 16 = 72. The columns then split at 20 and 311, the rows at 5 and 47.
void TFormHintInfo::FitHintPicture()
{
    const int32_t SW = FDesign->Width(), SH = FDesign->Height();
    const int32_t Left = Scaled(20), Top = Scaled(5), Right = Scaled(45), Bottom = Scaled(25);
    // A label narrower than the corners still leaves the middle one pixel.
    const int32_t W = std::max(2 * LabelHint->Left() + LabelHint->Width(), Left + Right + 1);
    const int32_t H = std::max(2 * LabelHint->Top() + LabelHint->Height() + Scaled(16), Top + Bottom + 1);
    using TSpans = std::array<std::pair<int32_t, int32_t>, 3>;
    // The right column and the bottom row hold the pointer: they keep their size.
    const TSpans DstCols{{{0, Left}, {Left, W - Right}, {W - Right, W}}};
    // The middle column is stretched from the strip between 20 and 40 alone; the design between 40
    // and its right column is not drawn.
    const TSpans SrcCols{{{0, Left}, {Left, Scaled(40)}, {SW - Right, SW}}};
    const TSpans DstRows{{{0, Top}, {Top, H - Bottom}, {H - Bottom, H}}};
    const TSpans SrcRows{{{0, Top}, {Top, SH - Bottom}, {SH - Bottom, SH}}};
    TBitmap32 Fitted;
    Fitted.SetSize(W, H);
    Fitted.Clear(0);
    Fitted.SetCombineMode(cmMerge);
    for (size_t Row = 0; Row < 3; ++Row)
        for (size_t Col = 0; Col < 3; ++Col)
            Fitted.Draw(
                Rect(DstCols[Col].first, DstRows[Row].first, DstCols[Col].second, DstRows[Row].second),
                Rect(SrcCols[Col].first, SrcRows[Row].first, SrcCols[Col].second, SrcRows[Row].second),
                *FDesign);
    Image->Bitmap().Assign(Fitted);
    Image->Bitmap().SetDrawMode(dmBlend);
    Image->SetBounds(Image->Left(), Image->Top(), W, H);
}

// Collects each row's runs of non-background pixels as rectangles one pixel high: coloured pixels
// 5 to 9 become one rectangle at 5, 5 wide. A null picture has no rows and adds none. The caller
// receives the region handle and owns it.
HRGN TFormHintInfo::PictureRegion() const
{
    // The picture's pixels not of its top-left pixel's colour.
    const QImage Picture = Image->Bitmap().Image();
    const QRgb Background = Picture.isNull() ? 0 : Picture.pixel(0, 0);
    HRGN Region = CreateRectRgn(0, 0, 0, 0);
    for (int32_t Y = 0; Y < Picture.height(); ++Y)
        for (int32_t X = 0; X < Picture.width();) {
            if (Picture.pixel(X, Y) == Background) {
                ++X;
                continue;
            }
            const int32_t Start = X;
            while (X < Picture.width() && Picture.pixel(X, Y) != Background)
                ++X;
            Region->Region += QRect(Start, Y, X - Start, 1);
        }
    // The pointer, where the fitting moved it.
    const int32_t Dx = Picture.width() - Scaled(kPictureWidth),
                  Dy = Picture.height() - Scaled(kPictureHeight);
    // The tip stays on the picture's bottom edge, while the other corners shift with the growth.
    // At scale one, a picture 22 pixels wider than the design moves the left corner from 291 to
    // 313.
    const int32_t Tip = Picture.height();
    const std::array<TPoint, 4> Pointer{{{Scaled(291) + Dx, Scaled(55) + Dy},
                                         {Scaled(320) + Dx, Tip},
                                         {Scaled(322) + Dx, Tip},
                                         {Scaled(318) + Dx, Scaled(55) + Dy}}};
    HRGN Tail = CreatePolygonRgn(Pointer.data(), int32_t(Pointer.size()), WINDING);
    if (Tail != nullptr) {
        // CombineRgn copies the pointer's shape into Region, so Tail can be deleted straight
        // after.
        CombineRgn(Region, Region, Tail, RGN_OR);
        DeleteObject(Tail);
    }
    return Region;
}

void ShowHintInfo(TComponent *AOwner, int32_t X, int32_t Y)
{
    auto *Host = dynamic_cast<TCustomForm *>(AOwner);
    if (Host == nullptr && Application != nullptr)
        Host = Application->MainForm();
    if (Host == nullptr)
        return;
    // The old bubble goes before the new one is stored, which keeps it to one at a time.
    FreeFormHintInfo();
    HintForm = new TFormHintInfo(Host);
    // X is where the right edge should be: for X = 900 and a picture 356 wide, the left edge
    // passed on is 544.
    HintForm->PlaceBubble(X - HintForm->Image->Width(), Y);
    HintForm->Offer();
}

TFormHintInfo *FormHintInfo()
{
    return HintForm;
}

void FreeFormHintInfo()
{
    TFormHintInfo *Form = HintForm;
    // Cleared before the delete, so FormHintInfo already returns null while the form is being
    // destroyed. With no bubble, the delete of null does nothing.
    HintForm = nullptr;
    try {
        delete Form;
    } catch (...) {
        LogSwallowedException("FreeFormHintInfo");
    }
}
