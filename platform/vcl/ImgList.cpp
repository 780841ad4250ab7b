/*
 * Stores pictures that all have the list's current size and tells their users when they change.
 * Each picture passes through Fit on its way in, so Draw and GetImage need no scaling. Methods
 * that alter the pictures end by calling Change, which runs the registered links first and the
 * list's own OnChange last. A link and its list point at each other, and whichever is destroyed
 * first clears the other's pointer.
 */
#include "platform/vcl/ImgList.h"

#include "platform/gr32/Canvas.h"
#include "platform/rtl/Exceptions.h"

#include <QPainter>

#include <algorithm>

TChangeLink::~TChangeLink()
{
    if (FSender)
        FSender->UnRegisterChanges(this);
}

TCustomImageList::TCustomImageList(TComponent *AOwner) : TComponent(AOwner) {}

TCustomImageList::TCustomImageList(TComponent *AOwner, int32_t AWidth, int32_t AHeight)
    : TComponent(AOwner), FWidth(std::max(1, AWidth)), FHeight(std::max(1, AHeight))
{
}

TCustomImageList::~TCustomImageList()
{
    // A link may outlive the list; with a null sender its destructor no longer calls back here.
    for (TChangeLink *link : FLinks)
        link->FSender = nullptr;
}

void TCustomImageList::SetSize(int32_t AWidth, int32_t AHeight)
{
    AWidth = std::max(1, AWidth);
    AHeight = std::max(1, AHeight);
    // An unchanged size, once values below 1 are raised to 1, keeps the pictures and sends no
    // notice.
    if (AWidth == FWidth && AHeight == FHeight)
        return;
    FWidth = AWidth;
    FHeight = AHeight;
    FImages.clear();
    Change();
}

QImage TCustomImageList::Fit(const QImage &Image) const
{
    QImage img = Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (img.width() == FWidth && img.height() == FHeight)
        return img;
    return img.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int32_t TCustomImageList::Add(const QImage &Image)
{
    if (Image.isNull())
        return -1;
    // In a 16 x 16 list a 48 x 16 image gives three pictures, while a 40 x 16 one is squeezed into
    // a single picture because 40 % 16 is 8. Change runs once for the whole strip.
    const int32_t first = Count();
    // A strip of whole cells holds one picture per cell.
    if (Image.height() == FHeight && Image.width() > FWidth && Image.width() % FWidth == 0) {
        for (int32_t x = 0; x < Image.width(); x += FWidth)
            FImages.push_back(Fit(Image.copy(x, 0, FWidth, FHeight)));
    } else {
        FImages.push_back(Fit(Image));
    }
    Change();
    return first;
}

int32_t TCustomImageList::AddMasked(const QImage &Image, TColor MaskColor)
{
    if (Image.isNull())
        return -1;
    // Masking has to come before Add scales the picture: smooth scaling would blend the mask
    // colour into its neighbours, and the exact comparison would miss those pixels.
    QImage img = Image.convertToFormat(QImage::Format_ARGB32);
    const TColor rgb = ColorToRGB(MaskColor);
    // TColor keeps red in the low byte, so 0x0000FF becomes qRgb(255, 0, 0).
    const QRgb mask = qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == (mask & 0xFFFFFF))
                line[x] = 0;
        }
    }
    return Add(img);
}

int32_t TCustomImageList::AddFromFile(const QString &FileName)
{
    QImage img(FileName);
    return img.isNull() ? -1 : Add(img);
}

void TCustomImageList::Replace(int32_t Index, const QImage &Image)
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("Image index out of bounds (%1)").arg(Index));
    FImages[static_cast<size_t>(Index)] = Fit(Image);
    Change();
}

void TCustomImageList::Delete(int32_t Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("Image index out of bounds (%1)").arg(Index));
    FImages.erase(FImages.begin() + Index);
    Change();
}

void TCustomImageList::Clear()
{
    FImages.clear();
    Change();
}

QImage TCustomImageList::GetImage(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        return QImage();
    return FImages[static_cast<size_t>(Index)];
}

void TCustomImageList::Draw(TCanvas *Canvas, int32_t X, int32_t Y, int32_t Index, bool Enabled) const
{
    if (!Canvas || Index < 0 || Index >= Count())
        return;
    const QImage &img = FImages[static_cast<size_t>(Index)];
    Canvas->Draw(X, Y, Enabled ? img : GrayedImage(img));
}

void TCustomImageList::RegisterChanges(TChangeLink *Value)
{
    if (!Value || Value->FSender == this)
        return;
    // A link serves one list at a time, so it leaves the old one first.
    if (Value->FSender)
        Value->FSender->UnRegisterChanges(Value);
    Value->FSender = this;
    FLinks.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink *Value)
{
    if (!Value || Value->FSender != this)
        return;
    std::erase(FLinks, Value);
    Value->FSender = nullptr;
}

void TCustomImageList::Change()
{
    // A handler may unregister its link: walk a copy.
    const std::vector<TChangeLink *> links = FLinks;
    for (TChangeLink *link : links) {
        // The sender test skips a link that an earlier handler unregistered, since it is still in
        // the copy.
        if (link->FSender == this && link->OnChange)
            link->OnChange(this);
    }
    if (OnChange)
        OnChange(this);
}

QImage GrayedImage(const QImage &Image)
{
    // This format is not premultiplied, so alpha can be halved without touching the colour. Opaque
    // pure red becomes grey 87 with alpha 127.
    QImage img = Image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int g = qGray(line[x]);
            line[x] = qRgba(g, g, g, qAlpha(line[x]) / 2);
        }
    }
    return img;
}
