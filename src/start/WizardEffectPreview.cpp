/*
 * Turns a video frame or photo into the wizard's preview page and supplies the small calculations
 * around it. The picture passes through fixed stages in one working bitmap: band cut and pixel
 * aspect for video, then crop and rotation, then the effects, and last the scaling onto a
 * transparent page. The geometry functions keep no state and depend only on their arguments. The
 * rest orders effect files for the list, formats the player's time and draws the clock mark.
 */
#include "src/start/WizardEffectPreview.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/BitmapOps.h"
#include "src/media/FFmpegOptions.h"
#include "src/project/WizardFileItems.h"
#include "src/project/layers/EditorUtils.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <cmath>

// The largest width divisible by 8, with the height reduced in proportion and centred. For 854x480
// that is 848 wide and 477 high (476.6 rounded) from top 1, so the band is 0, 1, 848, 478.
TRect WizardFrameBand(int32_t Width, int32_t Height)
{
    if (Width <= 0 || Height <= 0 || Width % 8 == 0)
        return {0, 0, std::max(Width, 0), std::max(Height, 0)};
    const int32_t w8 = Width / 8 * 8;
    const int32_t h8 = int32_t(std::lround(double(w8) / Width * Height));
    const int32_t top = (Height - h8) / 2;
    return {0, top, w8, top + h8};
}

// The width stays and only the height follows the ratio: 720x576 at 16:9 becomes 720x405. A ratio
// of 1:1 or one with a part not above zero leaves the size alone.
TPoint WizardDisplaySize(int32_t W, int32_t H, const TPoint &Dar)
{
    if (Dar.X <= 0 || Dar.Y <= 0 || (Dar.X == 1 && Dar.Y == 1))
        return {W, H};
    return {W, int32_t(std::lround(double(W) / Dar.X * Dar.Y))};
}

TRect WizardPreviewViewRect(const TPoint &Client, const TPoint &Ratio)
{
    if (Ratio.X <= 0 || Ratio.Y <= 0)
        return {0, 0, Client.X, Client.Y};
    // Full height is tried first, full width is the fallback. A 400x400 client at 16:9 would need
    // a width of 711, so it gets 400x225 from top 87.
    int32_t h = Client.Y;
    int32_t w = int32_t(std::lround(double(h) * Ratio.X / Ratio.Y));
    if (w <= Client.X) {
        const int32_t left = (Client.X - w) / 2;
        return {left, 0, left + w, h};
    }
    w = Client.X;
    h = int32_t(std::lround(double(w) * Ratio.Y / Ratio.X));
    const int32_t top = (Client.Y - h) / 2;
    return {0, top, w, top + h};
}

namespace
{

void CutBand(TBitmap32 &Work)
{
    const TRect band = WizardFrameBand(Work.Width(), Work.Height());
    if (band.Right == Work.Width() && band.Top == 0 && band.Bottom == Work.Height())
        return;
    // The band is copied out before SetSize changes the bitmap it comes from. Format_ARGB32 gives
    // four bytes a pixel, which the row copy below relies on.
    const QImage part = Work.Image()
                            .copy(band.Left, band.Top, band.Right - band.Left, band.Bottom - band.Top)
                            .convertToFormat(QImage::Format_ARGB32);
    Work.SetSize(part.width(), part.height());
    for (int32_t y = 0; y < part.height(); ++y)
        std::copy_n(reinterpret_cast<const TColor32 *>(part.constScanLine(y)), part.width(),
                    Work.ScanLine(y));
}

} // namespace

// Work is changed in place, so the caller's bitmap is used up. Page gets its size and is cleared
// even when Work is empty, which leaves a fully transparent page.
void ComposeWizardPreview(TBitmap32 &Work, bool Video, const TPoint &Dar, const TWizardFileItem &Item,
                          TVideoEffectsManager *Effects, int32_t PageWidth, const TPoint &Ratio,
                          TBitmap32 &Page)
{
    if (Video && !Work.Empty()) {
        CutBand(Work);
        const TPoint shown = WizardDisplaySize(Work.Width(), Work.Height(), Dar);
        if (shown.Y != Work.Height() && shown.Y > 0)
            ResizeBitmap32(&Work, shown.X, shown.Y, false);
    }
    // Comes after the aspect correction, so the crop applies to the picture in its displayed
    // shape.
    if (!Work.Empty())
        CropAndRotateBitmap(Work, Item.CropInfo, Item.RotateAngle);
    if (Effects != nullptr && !Work.Empty()) {
        try {
            // The effects are prepared with the size left after crop and rotation. If they fail,
            // the error is logged and the page is still made from what Work holds.
            Effects->Prepare({Work.Width(), Work.Height()});
            Effects->SetEffectRect(TRect{0, 0, Work.Width(), Work.Height()});
            Effects->OnOutputPaint(Work, false);
        } catch (...) {
            LogSwallowedException("ComposeWizardPreview");
        }
    }
    const TPoint ratio = Ratio.X > 0 && Ratio.Y > 0 ? Ratio : TPoint{16, 9};
    const int32_t pw = std::max(PageWidth, 1);
    const int32_t ph = std::max(1, int32_t(std::lround(double(pw) / ratio.X * ratio.Y)));
    Page.SetSize(pw, ph);
    Page.Clear(0x00000000);
    if (Work.Empty())
        return;
    // Taller than the page's shape: full height; else full width.
    int32_t w, h;
    // Example for a 160x90 page: a 300x400 picture would need 169 lines at 16:9 and has more, so
    // it becomes 68x90 with its left edge at 46.
    if (std::lround(double(Work.Width()) / ratio.X * ratio.Y) < Work.Height()) {
        h = ph;
        w = std::max(1, int32_t(std::lround(double(ph) * Work.Width() / Work.Height())));
    } else {
        w = pw;
        h = std::max(1, int32_t(std::lround(double(pw) / Work.Width() * Work.Height())));
    }
    // The picture paints straight into the page's pixels.
    QImage page = Page.Image();
    QPainter p(&page);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Source mode replaces the page's pixels, alpha included, instead of blending with them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRect((pw - w) / 2, (ph - h) / 2, w, h), std::as_const(Work).Image());
}

// Negative puts FileA first. The order is the no-effects entry, in the first category the two
// pinned presets, then the name "<..>", then natural text order. Without a DisplayName function
// both names are empty.
int32_t CompareWizardEffectItems(const QString &FileA, const QString &FileB, const QString &NoEffects,
                                 bool FirstCategory,
                                 const std::function<QString(const QString &)> &DisplayName)
{
    const auto same = [](const QString &A, const QString &B) {
        return QFileInfo(A).absoluteFilePath() == QFileInfo(B).absoluteFilePath();
    };
    if (same(FileA, NoEffects))
        return -1;
    if (same(FileB, NoEffects))
        return 1;
    const QString a0 = QFileInfo(FileA).completeBaseName();
    const QString b0 = QFileInfo(FileB).completeBaseName();
    if (FirstCategory) {
        const auto pinned = [](const QString &Name) {
            return Name == QLatin1String("83002952530127531") || Name == QLatin1String("83002952721697171");
        };
        const bool pa = pinned(a0), pb = pinned(b0);
        if (pa && !pb)
            return -1;
        if (pb && !pa)
            return 1;
    }
    const QString da = DisplayName ? DisplayName(a0) : QString();
    const QString db = DisplayName ? DisplayName(b0) : QString();
    if (da == QLatin1String("<..>"))
        return -1;
    if (db == QLatin1String("<..>"))
        return 1;
    return CompareNaturalText(da, db, false);
}

QString WizardPlayerTime(int64_t Ms)
{
    return FormatMicrosecondsTime(Ms * 1000, true, true);
}

QImage WizardPendingMark(int32_t Side)
{
    const int32_t side = std::max(Side, 8);
    QImage mark(side, side, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    p.setRenderHint(QPainter::Antialiasing);
    // The face is inset by the pen's width so the outline is not cut off: side 48 gives a pen of 4
    // and a face of 40x40 at 4, 4.
    const double pen = std::max(1.5, side / 12.0);
    const QRectF face(pen, pen, side - 2 * pen, side - 2 * pen);
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), pen));
    p.setBrush(QColor(0xFF, 0xFF, 0xFF, 0xE0));
    p.drawEllipse(face);
    // Hands at a quarter to three.
    const QPointF c = face.center();
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), pen, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, QPointF(c.x(), face.top() + face.height() * 0.22));
    p.drawLine(c, QPointF(face.right() - face.width() * 0.28, c.y()));
    return mark;
}
