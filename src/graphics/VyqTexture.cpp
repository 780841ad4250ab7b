/*
 * Draws a picture into a bitmap buffer, either repeated as tiles or placed once in a computed
 * rectangle. Both Draw methods skip a missing or empty buffer, hold the image's cache open while
 * they work and take their proportions from FitSizeToAspect. The setters pass a changed value to a
 * virtual Change method, which records old and new value before storing it inside an update
 * bracket. The property tables extend the one of TVyqImage, and their defaults repeat what
 * SetupObject assigns.
 */
#include "src/graphics/VyqTexture.h"
#include "src/graphics/VyqRound.h"

#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqProps.h"
#include "src/graphics/VyqUtils.h"

#include <algorithm>
#include <cmath>
#include <exception>

VYQ_IMPLEMENT_CLASS(TVyqTexture)
VYQ_IMPLEMENT_CLASS(TVyqPicture)

void RegisterVyqTextureClasses()
{
    RegisterVyqClass(TVyqTexture::StaticClass());
    RegisterVyqClass(TVyqPicture::StaticClass());
}

namespace
{
// Closes the image's cache bracket also when drawing fails.
struct TCacheBracket {
    TVyqImage &image;
    TCacheBracket(TVyqImage &i, TBitmap32 *Buffer) : image(i)
    {
        image.BeginCache(Buffer, Buffer->BoundsRect());
    }
    TCacheBracket(const TCacheBracket &) = delete;
    TCacheBracket &operator=(const TCacheBracket &) = delete;
    // Runs on every way out of Draw, so the early returns taken after the bracket opens are closed
    // as well.
    ~TCacheBracket() { image.EndCache(); }
};

using TUpdateBracket = TVyqUpdateBracket;
} // namespace

// TVyqTexture ----------------------------------------------------------------------------------

void TVyqTexture::SetupObject()
{
    TVyqImage::SetupObject();
    mScale = 0.1f;
}

void TVyqTexture::SetScale(float Value)
{
    // NaN is let through to ChangeScale; Draw then lays nothing, as the tile size is no longer
    // finite.
    if (Value != mScale || std::isnan(Value))
        ChangeScale(Value, mScale);
}

void TVyqTexture::ChangeScale(float New, float Old)
{
    // Declared first so that it closes last, when mScale already holds the new value.
    TUpdateBracket bracket(*this);
    RecordChangeOf(QStringLiteral("Scale"), TVyqVariant(double(New)), TVyqVariant(double(Old)));
    mScale = New;
}

void TVyqTexture::Draw(TBitmap32 *Buffer)
{
    if (!Buffer || Buffer->Empty())
        return;
    TCacheBracket cache(*this, Buffer);
    TBitmap32 &pic = *mBitmap;
    if (pic.Empty())
        return;
    // Mode 1 covers the buffer, and mScale then shrinks that size to one tile. A 200x100 picture
    // in a 400x300 buffer covers it at 600x300, so a scale of 0.1 gives tiles of 60x30.
    TFloatPoint t = FitSizeToAspect(TFloatPoint{float(Buffer->Width()), float(Buffer->Height())},
                                    TFloatPoint{float(pic.Width()), float(pic.Height())}, 1);
    t = TFloatPoint{t.X * mScale, t.Y * mScale};
    if (!(std::isfinite(t.X) && std::isfinite(t.Y)))
        return;
    const int32_t tw = RoundEven(t.X), th = RoundEven(t.Y);
    // A tile that rounds to nothing (or past any buffer) cannot be laid: nothing is drawn.
    if (tw <= 0 || th <= 0 || tw > 65536 || th > 65536)
        return;
    TBitmap32 tile;
    CopyResampler(&tile, &pic);
    CopyDrawMode(&tile, &pic);
    tile.SetSize(tw, th);
    {
        // The picture is copied opaquely so that its pixels reach the tile unblended. The tile
        // already carries the picture's own draw mode, which therefore takes effect once, when the
        // tile is laid on Buffer.
        const TDrawMode mode = pic.DrawMode();
        pic.SetDrawMode(dmOpaque);
        tile.Draw(tile.BoundsRect(), pic.BoundsRect(), pic);
        pic.SetDrawMode(mode);
    }
    // Whole tiles that fit; the loops run up to and including these counts to cover the remainder.
    // With 60x30 tiles in 400x300, nx is 6 and ny is 10, so 7 columns reach 420 and 11 rows reach
    // 330.
    int32_t nx = Buffer->Width() / tw, ny = Buffer->Height() / th;
    if (nx == 0)
        nx = 1;
    if (ny == 0)
        ny = 1;
    for (int32_t r = 0; r <= ny; ++r)
        for (int32_t c = 0; c <= nx; ++c)
            Buffer->Draw(c * tw, r * th, tile);
}

const TVyqPropTable *TVyqTexture::PropTable() const
{
    static const TVyqProp props[] = {
        VyqProp<&TVyqTexture::mScale>("Scale", 0.1f),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqImage::PropTable(), props);
    return &table;
}

// TVyqPicture ----------------------------------------------------------------------------------

void TVyqPicture::SetupObject()
{
    TVyqImage::SetupObject();
    mMode = pm_Stretch;
}

void TVyqPicture::SetMode(TVyqPictureMode Value)
{
    if (Value != mMode)
        ChangeMode(Value, mMode);
}

void TVyqPicture::ChangeMode(TVyqPictureMode New, TVyqPictureMode Old)
{
    TUpdateBracket bracket(*this);
    RecordChangeOf(QStringLiteral("Mode"), TVyqVariant(int32_t(New)), TVyqVariant(int32_t(Old)));
    mMode = New;
}

// For a 200x100 picture in a 400x300 buffer, pm_Center gives 400x200 at (0, 50), as it also
// enlarges. The covering mode gives 600x300 at (-100, 0), overhanging left and right.
TRect TVyqPicture::TargetRect(int32_t BufferWidth, int32_t BufferHeight, int32_t PictureWidth,
                              int32_t PictureHeight) const
{
    if (PictureWidth < 1 || PictureHeight < 1)
        return TRect{0, 0, 0, 0};
    if (mMode == pm_Stretch)
        return TRect{0, 0, BufferWidth, BufferHeight};
    const TFloatPoint s =
        FitSizeToAspect(TFloatPoint{float(BufferWidth), float(BufferHeight)},
                        TFloatPoint{float(PictureWidth), float(PictureHeight)}, mMode == pm_Center ? 0 : 1);
    const int32_t w = RoundEven(s.X), h = RoundEven(s.Y);
    // Right and bottom are derived from left and top, so an odd difference shifts the rectangle by
    // half a pixel but never changes its size.
    const int32_t left = (BufferWidth - w) / 2, top = (BufferHeight - h) / 2;
    return TRect{left, top, left + w, top + h};
}

void TVyqPicture::Draw(TBitmap32 *Buffer)
{
    if (!Buffer || Buffer->Empty())
        return;
    TCacheBracket cache(*this, Buffer);
    // An empty picture has no width or height, which makes the rectangle empty and skips the
    // drawing.
    const TRect d = TargetRect(Buffer->Width(), Buffer->Height(), mBitmap->Width(), mBitmap->Height());
    if (d.Left < d.Right && d.Top < d.Bottom)
        Buffer->Draw(d, mBitmap->BoundsRect(), *mBitmap);
}

const TVyqPropTable *TVyqPicture::PropTable() const
{
    static const TVyqProp props[] = {
        VyqProp<&TVyqPicture::mMode>("Mode", pm_Stretch).OrDefault(pm_Fit),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqImage::PropTable(), props);
    return &table;
}
