#include "src/tracking/FrameImageEnglish.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/views/Image32.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

TFrameImageEnglish *FrameImageEnglish = nullptr;

namespace
{

const QColor BrandDark(0x1F, 0x3A, 0x5F);
const QColor BrandLight(0x3D, 0x8B, 0xD9);

// The artwork is drawn here rather than stored: a gradient band with a text, or a round mark.
QImage Banner(int W, int H, const QString &Text, bool Transparent)
{
    QImage image(W, H, QImage::Format_ARGB32);
    image.fill(Transparent ? Qt::transparent : QColor(Qt::white));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (!Transparent) {
        QLinearGradient band(0, 0, W, 0);
        band.setColorAt(0, BrandDark);
        band.setColorAt(1, BrandLight);
        p.fillRect(image.rect(), band);
    }
    QFont font(QStringLiteral("Noto Sans"));
    font.setPixelSize(std::max(8, H * 11 / 20));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Transparent ? BrandDark : QColor(Qt::white));
    p.drawText(image.rect(), Qt::AlignCenter, Text);
    return image;
}

void Mark(TBitmap32 &B, int Size)
{
    B.SetSize(Size, Size);
    B.Clear(0);
    QImage image = B.Image();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(BrandDark);
    p.drawEllipse(QRectF(1, 1, Size - 2, Size - 2));
    p.setBrush(BrandLight);
    p.drawEllipse(QRectF(Size * 0.3, Size * 0.3, Size * 0.4, Size * 0.4));
    p.end();
    // The painter drew into the bitmap's own pixels: tell its watchers.
    B.Changed();
}

TImage *NewImage(TFrameImageEnglish *Frame, const QString &Name, const QImage &Picture, int Top)
{
    auto *image = new TImage(Frame);
    image->SetName(Name);
    image->SetParent(Frame);
    image->SetBounds(0, Top, Picture.width(), Picture.height());
    image->SetPicture(Picture);
    return image;
}

TImage32 *NewImage32(TFrameImageEnglish *Frame, const QString &Name, int Top)
{
    auto *view = new TImage32(Frame);
    view->SetName(Name);
    view->SetParent(Frame);
    view->SetTop(Top);
    return view;
}

} // namespace

TFrameImageEnglish::TFrameImageEnglish(TComponent *AOwner)
    : TFrameImageEnglish(AOwner, Screen ? Screen->PixelsPerInch() : 96)
{
}

TFrameImageEnglish::TFrameImageEnglish(TComponent *AOwner, int32_t PixelsPerInch) : vcl::TFrame(AOwner)
{
    SetName(QStringLiteral("FrameImageEnglish"));
    ImageEnglishBox =
        NewImage(this, QStringLiteral("ImageEnglishBox"), Banner(200, 60, ProductName, false), 0);
    ImageProgramName =
        NewImage(this, QStringLiteral("ImageProgramName"), Banner(240, 40, ProductName, true), 60);
    ImageTop = NewImage(this, QStringLiteral("ImageTop"), Banner(400, 80, QString(), false), 100);
    ImageInfo = NewImage(this, QStringLiteral("ImageInfo"), Banner(32, 32, QStringLiteral("i"), true), 180);

    ImageLogo = NewImage32(this, QStringLiteral("ImageLogo"), 212);
    Mark(ImageLogo->Bitmap(), 64);
    ImageLogo->SetBounds(0, 212, 64, 64);
    Image32 = NewImage32(this, QStringLiteral("Image32"), 276);
    {
        const QImage about = Banner(300, 100, ProductName, false);
        TBitmap32 &b = Image32->Bitmap();
        b.SetSize(about.width(), about.height());
        QImage target = b.Image();
        QPainter(&target).drawImage(0, 0, about);
        b.Changed();
        Image32->SetBounds(0, 276, b.Width(), b.Height());
    }

    ScreenScale = float(PixelsPerInch) / 96.0f;
    if (ScreenScale != 1.0f) {
        ScaleImageControl(ImageTop, ScreenScale, true);
        ScaleImageControl(ImageEnglishBox, ScreenScale, true);
        ScaleImage32(Image32, ScreenScale, true);
    }
}

TFrameImageEnglish::~TFrameImageEnglish() = default;

void FrameImageEnglishInitialization()
{
    if (!FrameImageEnglish)
        FrameImageEnglish = new TFrameImageEnglish(nullptr);
}

void FrameImageEnglishFinalization()
{
    delete FrameImageEnglish;
    FrameImageEnglish = nullptr;
}
