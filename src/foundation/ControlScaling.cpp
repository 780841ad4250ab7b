#include "src/foundation/ControlScaling.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/views/Image32.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/ImageButton.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstring>
#include <memory>

namespace
{

void ImageToBitmap32(const QImage &Image, TBitmap32 &B)
{
    const QImage src = Image.convertToFormat(QImage::Format_ARGB32);
    B.SetSize(src.width(), src.height());
    for (int32_t y = 0; y < B.Height(); ++y)
        std::memcpy(B.ScanLine(y), src.constScanLine(y), size_t(B.Width()) * 4);
}

int32_t Scaled(int32_t Value, double Factor)
{
    return int32_t(Round(double(Value) * Factor));
}

// The update lock's state: the locked window and how many locks are pending.
HWND LockedWindow = nullptr;
int32_t LockCount = 0;

void SetUpdatesEnabled(HWND Handle, bool Enabled)
{
    if (TWinControl *c = FindControl(Handle))
        c->Widget()->setUpdatesEnabled(Enabled);
}

// The widget's painted image, as the window system would show it.
QImage WindowImage(HWND Handle)
{
    TWinControl *c = FindControl(Handle);
    if (!c)
        return {};
    return c->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

void ResizeGraphic(TGraphic *Graphic, int32_t W, int32_t H)
{
    if (!Graphic || Graphic->Width() <= 0 || Graphic->Height() <= 0 || W <= 0 || H <= 0)
        return;
    TBitmap32 temp;
    if (auto *png = dynamic_cast<TPngImage *>(Graphic)) {
        PngImageToBitmap32(*png, temp);
        ResizeBitmap32(&temp, W, H, false);
        Bitmap32ToPngImage(temp, *png);
    } else if (auto *bmp = dynamic_cast<TBitmap *>(Graphic)) {
        ImageToBitmap32(bmp->ToImage(), temp);
        ResizeBitmap32(&temp, W, H, false);
        // The bitmap keeps its pixel format; a 32-bit one keeps the alpha.
        bmp->AssignImage(temp.Image());
    }
}

void ScalePicture(TPicture &Picture, double Factor)
{
    TGraphic *g = Picture.Graphic();
    if (!g || g->Width() <= 0 || g->Height() <= 0)
        return;
    ResizeGraphic(g, Scaled(g->Width(), Factor), Scaled(g->Height(), Factor));
}

void ScaleImageButton(TImageButton *Button, double Factor, bool ResizeControl)
{
    if (!Button || Factor == 1.0)
        return;
    // The background picture keeps its size: it is stretched over the button anyway.
    for (TPicture *p : {&Button->IconRigth(), &Button->NormalImage(), &Button->NormalImage2(),
                        &Button->MoveImage(), &Button->MoveImage2(), &Button->DownImage(),
                        &Button->DownImage2(), &Button->DisabledImage(), &Button->DisabledImage2()})
        ScalePicture(*p, Factor);
    if (ResizeControl) {
        const TPicture &normal = Button->NormalImage();
        if (normal.Width() > 0 && normal.Height() > 0)
            Button->SetBounds(Button->Left(), Button->Top(), normal.Width(), normal.Height());
        else
            Button->SetBounds(Button->Left(), Button->Top(), Scaled(Button->Width(), Factor),
                              Scaled(Button->Height(), Factor));
    }
    Button->Invalidate();
}

void ScaleImageControl(TImage *Image, double Factor, bool ResizeControl)
{
    if (!Image || Factor == 1.0)
        return;
    const QImage &picture = Image->Picture();
    if (!picture.isNull() && picture.width() > 0 && picture.height() > 0) {
        TBitmap32 temp;
        ImageToBitmap32(picture, temp);
        ResizeBitmap32(&temp, Scaled(temp.Width(), Factor), Scaled(temp.Height(), Factor), false);
        const bool autoSize = Image->AutoSize();
        // The control's size follows the flag below, not the new picture.
        Image->SetAutoSize(false);
        Image->SetPicture(temp.Image().copy());
        Image->SetAutoSize(autoSize);
    }
    if (ResizeControl)
        Image->SetBounds(Image->Left(), Image->Top(), Scaled(Image->Width(), Factor),
                         Scaled(Image->Height(), Factor));
}

void ScaleImage32(TImage32 *View, double Factor, bool ResizeControl)
{
    if (!View)
        return;
    TBitmap32 &b = View->Bitmap();
    // The resize leaves a bitmap of unchanged size alone, so a factor of 1 changes nothing.
    if (!b.Empty())
        ResizeBitmap32(&b, Scaled(b.Width(), Factor), Scaled(b.Height(), Factor), false);
    if (ResizeControl)
        View->SetBounds(View->Left(), View->Top(), b.Width(), b.Height());
}

void LockWindowUpdateNested(HWND Handle)
{
    if (Handle) {
        ++LockCount;
        if (!LockedWindow) {
            LockedWindow = Handle;
            SetUpdatesEnabled(Handle, false);
        }
        return;
    }
    if (!LockedWindow)
        return;
    if (--LockCount <= 0) {
        LockCount = 0;
        const HWND released = LockedWindow;
        LockedWindow = nullptr;
        SetUpdatesEnabled(released, true);
    }
}

HWND LockedUpdateWindow()
{
    return LockedWindow;
}

HPALETTE GetGrayscalePalette()
{
    static const std::unique_ptr<TLogPalette> palette = [] {
        auto p = std::make_unique<TLogPalette>();
        for (int i = 0; i < 256; ++i) {
            const auto v = uint8_t(i);
            p->palPalEntry[size_t(i)] = {v, v, v, 0};
        }
        return p;
    }();
    return palette.get();
}

TColor GetWindowPixel(HWND Handle, int32_t X, int32_t Y)
{
    const QImage image = WindowImage(Handle);
    if (image.isNull() || X < 0 || Y < 0 || X >= image.width() || Y >= image.height())
        return CLR_INVALID;
    const QRgb c = image.pixel(X, Y);
    return RGB(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
}

void CaptureWindowToBitmap(HWND Handle, TBitmap &Bitmap)
{
    // Our windows have no frame of their own: window and client area are the same rectangle, so the
    // copy starts at the client origin.
    const QImage image = WindowImage(Handle);
    if (image.isNull())
        return;
    Bitmap.AssignImage(image);
}

bool IsShiftKeyDown()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool IsWinVistaOrLater()
{
    // The test guards facilities the oldest supported systems lacked; every system we run on has them.
    return true;
}
