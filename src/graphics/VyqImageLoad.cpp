// Filling a TVyqImage's pixels: picture files, animated GIFs, pushed video frames and masks.
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqRound.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/imageio/GifReader.h"
#include "platform/imageio/ImageEnIO.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/Graphics.h"
#include "src/graphics/VyqFilters.h"
#include "src/graphics/VyqUtils.h"
#include "src/graphics/VyqView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace
{
// Guards resizing of mBitmap: on the application's own thread, or with no application object, the
// GIF code may give it a new size; on other threads it copies a frame only when the sizes already
// match.
bool OnMainThreadOrNoApp()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// The alpha byte stays 0, so a comparison with a pixel has to mask out the pixel's alpha first, as
// KeyOutTranspColor does.
TColor32 ToColor32(TRGB c)
{
    return TColor32(c.b) | TColor32(c.g) << 8 | TColor32(c.r) << 16;
}

// Duration and FrameRatMode are not filled here; SetupGif works them out from the frames, and
// GetGifTimeIndex recomputes Duration for uniform delays.
void ReadGifParams(const TIOParams &p, TVyqGifParams &g)
{
    g.ImageCount = p.GIF_ImageCount;
    // The GIF delay counts hundredths of a second: 7 becomes 70 ms. A delay of 0 becomes 40 ms,
    // which also keeps the divisions by DelayTime in GetGifTimeIndex away from zero.
    g.DelayTime = p.GIF_DelayTime * 10;
    if (g.DelayTime == 0)
        g.DelayTime = 40;
    g.Width = p.GIF_WinWidth;
    g.Height = p.GIF_WinHeight;
    g.ImageIndex = p.GIF_ImageIndex;
    g.Background = p.GIF_Background;
    g.Background32 = ToColor32(g.Background);
    g.FlagTranspColor = p.GIF_FlagTranspColor;
    g.TranspColor = p.GIF_TranspColor;
    g.TranspColor32 = ToColor32(g.TranspColor);
}

// A frame copy as a 32-bit device bitmap gives it: colours kept, every pixel opaque.
void CopyOpaque(TBitmap32 &Dst, const TBitmap32 &Src)
{
    if (Dst.Width() != Src.Width() || Dst.Height() != Src.Height())
        Dst.SetSize(Src.Width(), Src.Height());
    if (Src.Empty())
        return;
    const size_t n = size_t(Src.Width()) * size_t(Src.Height());
    const TColor32 *s = Src.Bits();
    TColor32 *d = Dst.Bits();
    // The source alpha is lost here, so transparent GIF pixels have to be found again by their
    // colour, in KeyOutTranspColor.
    for (size_t i = 0; i < n; ++i)
        d[i] = s[i] | 0xFF000000u;
}

// Rows of a 32-bit VCL bitmap into Bmp with every alpha 255; nothing for other pixel formats.
void CopyPf32Bitmap(TBitmap32 &Bmp, const TBitmap &Src)
{
    try {
        if (Src.PixelFormat() != pf32bit)
            return;
        if (Bmp.Width() != Src.Width() || Bmp.Height() != Src.Height())
            Bmp.SetSize(Src.Width(), Src.Height());
        if (Bmp.Empty())
            return;
        Bmp.BeginUpdate();
        for (int32_t y = 0; y < Bmp.Height(); ++y) {
            const uint8_t *row = Src.ScanLine(y);
            TColor32 *d = Bmp.ScanLine(y);
            // The bytes of a row lie as blue, green, red, unused; the fourth is ignored and
            // replaced by alpha 255.
            for (int32_t x = 0; x < Bmp.Width(); ++x, row += 4)
                d[x] = TColor32(row[0]) | TColor32(row[1]) << 8 | TColor32(row[2]) << 16 | 0xFF000000u;
        }
        Bmp.EndUpdate();
    } catch (...) {
        LogSwallowedException("CopyPf32Bitmap");
    }
}

// Empties the file's picture when the file itself is empty; 0 when it is not found.
int64_t FileSizeOf(const QString &FileName)
{
    // A missing file and an empty one both give 0. LoadImageEn uses this to tell a real picture of
    // one pixel from what reading an empty file yields.
    const QFileInfo info(FileName);
    return info.isFile() ? info.size() : 0;
}
} // namespace

// Looks at the loaded mask mMaskBitmap, not at its scaled copy mMaskBmp. A true result therefore
// still needs PrepareMask before ApplyMask.
bool TVyqImage::MaskWanted() const
{
    return mMaskApply && !mMaskFileName.isEmpty() && mMaskBitmap && !mMaskBitmap->Empty();
}

void TVyqImage::KeyOutTranspColor(TBitmap32 &Bmp) const
{
    if (Bmp.Empty())
        return;
    // Alpha is left out of the comparison because CopyOpaque has just set it to 255. Matching
    // pixels keep their colour and get alpha 0.
    const TColor32 key = mVyqGifParams.TranspColor32 & 0x00FFFFFFu;
    const size_t n = size_t(Bmp.Width()) * size_t(Bmp.Height());
    TColor32 *p = Bmp.Bits();
    for (size_t i = 0; i < n; ++i)
        if ((p[i] & 0x00FFFFFFu) == key)
            p[i] &= 0x00FFFFFFu;
}

void TVyqImage::ApplyMask()
{
    try {
        // A scaled mask that does not fit the bitmap exactly leaves the picture unmasked; this is
        // also how a failed PrepareMask, which empties mMaskBmp, ends up.
        if (!mMaskBmp || mMaskBmp->Width() != mBitmap->Width() || mMaskBmp->Height() != mBitmap->Height() ||
            mBitmap->Empty())
            return;
        const size_t n = size_t(mBitmap->Width()) * size_t(mBitmap->Height());
        TColor32 *p = mBitmap->Bits();
        const TColor32 *m = mMaskBmp->Bits();
        for (size_t i = 0; i < n; ++i) {
            // The lowest byte (blue) of the mask pixel is the limit for alpha, and the smaller
            // value wins: alpha 200 under mask 128 becomes 128, alpha 100 stays 100. Applying the
            // same mask twice therefore changes nothing more.
            const TColor32 mb = m[i] & 0xFF;
            if (mb < (p[i] >> 24))
                p[i] = (p[i] & 0x00FFFFFFu) | mb << 24;
        }
    } catch (...) {
        LogSwallowedException("TVyqImage.ApplyMask");
    }
}

// Builds mMaskBmp, the mask turned and scaled to the present size of mBitmap. It must run after
// loading and cropping have settled that size, and before ApplyMask.
void TVyqImage::PrepareMask(bool Force)
{
    if (!mMaskBitmap || mMaskBitmap->Empty() || mFileName.isEmpty() || mBitmap->Empty())
        return;
    // Only the size is compared, which spares video a rebuild for each frame. A new mask picture
    // or another MetaAngle at the same size takes effect here only with Force.
    if (!Force && mMaskBmp && mMaskBmp->Width() == mBitmap->Width() &&
        mMaskBmp->Height() == mBitmap->Height())
        return;
    try {
        if (!mMaskBmp) {
            mMaskBmp = std::make_unique<TBitmap32>();
            mMaskBmp->SetResampler(std::make_unique<TDraftResampler>());
        }
        // The turning is done on a copy, so mMaskBitmap keeps its own orientation and can be
        // prepared again for another size or angle.
        TBitmap32 turned;
        turned.Assign(*mMaskBitmap);
        // The mask follows the video's metadata rotation, which the frames already carry.
        switch (MetaAngle) {
        case 90:
            turned.Rotate270();
            break;
        case 180:
            turned.Rotate180();
            break;
        case 270:
        case -90:
            turned.Rotate90();
            break;
        default:
            break;
        }
        turned.SetResampler(std::make_unique<TDraftResampler>());
        // Opaque drawing copies the mask's pixels as they are; blending would let the mask's own
        // alpha change the values that ApplyMask reads.
        turned.SetDrawMode(dmOpaque);
        mMaskBmp->SetSize(mBitmap->Width(), mBitmap->Height());
        mMaskBmp->Draw(mMaskBmp->BoundsRect(), turned.BoundsRect(), turned);
    } catch (...) {
        LogSwallowedException("TVyqImage.PrepareMask");
        if (mMaskBmp)
            mMaskBmp->SetSize(0, 0);
    }
}

// Replaces the mask's pixels but leaves mMaskFileName and the picture's alpha alone; the mask
// shows once a later load or video frame applies it.
bool TVyqImage::LoadMaskImageEn(const QString &MaskFileName)
{
    if (MaskFileName.isEmpty())
        return false;
    try {
        if (!mMaskBitmap)
            mMaskBitmap = std::make_unique<TBitmap32>();
        // The old mask is emptied first, so a missing file leaves no mask and MaskWanted turns
        // false.
        mMaskBitmap->SetSize(0, 0);
        if (!FileExists(MaskFileName))
            return false;
        mMaskBitmap->LoadFromFile(MaskFileName);
        // Forced, since a scaled copy of the previous mask could have the right size and would
        // otherwise be kept. With no picture loaded yet this does nothing, and the next load
        // prepares the mask.
        PrepareMask(true);
        return !mMaskBitmap->Empty();
    } catch (...) {
        LogSwallowedException("TVyqImage.LoadMaskImageEn", MaskFileName);
        if (mMaskBitmap)
            mMaskBitmap->SetSize(0, 0);
        return false;
    }
}

bool TVyqImage::ReloadImageEn(TPoint Size, bool Croped)
{
    if (mFileName.isEmpty() || !FileExists(mFileName))
        return false;
    // A video frame already in the bitmap counts as loaded, so Size and Croped have no effect
    // then. The overload without Size has no such shortcut and asks for the frame again.
    if (mIsVideo && !mBitmap->Empty())
        return true;
    return LoadImageEn(mFileName, Size, Croped);
}

bool TVyqImage::ReloadImageEn(bool Croped)
{
    if (mFileName.isEmpty())
        return false;
    return LoadImageEn(mFileName, Croped);
}

// Needs mVyqGifParams filled by ReadGifParams beforehand, because the transparent colour and
// DelayTime are read from it.
void TVyqImage::SetupGif(const QString &FileName)
{
    // The reader is kept even when loading fails, so LoadImageEn, which calls this while fGif is
    // null, does not retry the same file on each load.
    fGif = std::make_unique<TGifReader>();
    fGifFrames.clear();
    fGifFrameIndex = -1;
    fGifFileName = FileName;
    if (!fGif->LoadFromFile(FileName))
        return;
    // Every frame composed once on the logical screen; uncovered pixels carry the transparent
    // colour so that keying removes them as it removes the frames' own transparent pixels.
    const TColor32 fill = mVyqGifParams.TranspColor32 & 0x00FFFFFFu;
    for (int32_t i = 0; i < fGif->ImageCount(); ++i) {
        try {
            auto frame = std::make_unique<TBitmap32>();
            fGif->RenderFrame(i, *frame);
            const size_t n = size_t(frame->Width()) * size_t(frame->Height());
            TColor32 *p = frame->Bits();
            for (size_t k = 0; k < n; ++k)
                if ((p[k] >> 24) == 0)
                    p[k] = fill;
            fGifFrames.push_back(std::move(frame));
        } catch (...) {
            LogSwallowedException("TVyqImage.SetupGif", FileName);
            // The frames composed before the failure stay usable; ImageCount is lowered to their
            // number at the end.
            break;
        }
    }
    if (fGifFrames.empty())
        return;
    fGifFrameIndex = 0;
    // Duration, FrameRatMode and the corrected ImageCount are set after this call, so a
    // LayerChangeCalback handler run from here still sees the earlier values.
    if (OnMainThreadOrNoApp())
        GifChanged();
    // Frames whose delay equals the first one's count with DelayTime, which includes the 40 ms
    // fallback; others count with their own delay. With DelayTime 100 and frame delays 10, 10, 20,
    // Duration is 100 + 100 + 200 = 400 and the mode becomes frmVar.
    const int32_t d0 = fGif->Frame(0).DelayTime;
    int32_t sum = 0;
    mVyqGifParams.FrameRatMode = frmConst;
    for (int32_t i = int32_t(fGifFrames.size()) - 1; i >= 0; --i) {
        const int32_t d = fGif->Frame(i).DelayTime;
        if (d == d0) {
            sum += mVyqGifParams.DelayTime;
        } else {
            sum += d * 10;
            mVyqGifParams.FrameRatMode = frmVar;
        }
    }
    mVyqGifParams.Duration = sum;
    if (int32_t(fGifFrames.size()) != mVyqGifParams.ImageCount)
        mVyqGifParams.ImageCount = int32_t(fGifFrames.size());
}

// Shows the current frame: copy, key out, then notify. Keying must follow the copy, which makes
// each pixel opaque. Exceptions from the callback are logged and do not stop the load that led
// here.
void TVyqImage::GifChanged()
{
    if (OnMainThreadOrNoApp() && fGifFrameIndex >= 0 && fGifFrameIndex < int32_t(fGifFrames.size()))
        CopyOpaque(*mBitmap, *fGifFrames[size_t(fGifFrameIndex)]);
    if (mVyqGifParams.FlagTranspColor)
        KeyOutTranspColor(*mBitmap);
    if (LayerChangeCalback) {
        try {
            LayerChangeCalback(this);
        } catch (...) {
            LogSwallowedException("TVyqImage.GifChanged");
        }
    }
}

void TVyqImage::NotifyDocument()
{
    // The picture of a layer: image, layer, layer list, page, page list, document.
    TVyqObject *owner = this;
    // Five steps up the owners lead from the image to the document. A shorter chain ends in null,
    // the cast then gives null, and nobody is notified.
    for (int32_t level = 0; level < 5 && owner; ++level)
        owner = owner->Owner();
    if (auto *view = dynamic_cast<TVyqView *>(owner); view && view->OnLoadVyqImageFile)
        view->OnLoadVyqImageFile(this);
}

// Fills mBitmap by one of three ways: a video frame from LoadFrameExternalProc, a composed GIF
// frame, or a decoded still picture. Cropping comes before the mask in all of them, so the mask is
// scaled to the cropped size.
bool TVyqImage::LoadImageEn(const QString &FileName, TPoint Size, bool Croped)
{
    if (mIsVideo) {
        // Without a loader the pixels already in mBitmap are used again. Success is judged by the
        // bitmap's size alone, which is why a loader reports "no frame" with an empty bitmap.
        if (LoadFrameExternalProc)
            LoadFrameExternalProc(this, FileName, mVideoCurrentTime, *mBitmap);
        if (OnPrepareAlphaChannel)
            OnPrepareAlphaChannel(this, mBitmap.get());
        const bool result = mBitmap->Width() >= 1 && mBitmap->Height() >= 1;
        if (result && Croped) {
            // The crop reads from one bitmap and writes to another, so the source has to be a
            // copy.
            TBitmap32 copy;
            copy.Assign(*mBitmap);
            CropBitmapNormalized(mBitmap.get(), &copy, mCrop);
        }
        if (MaskWanted()) {
            PrepareMask(false);
            ApplyMask();
        }
        return result;
    }

    bool result = false;
    try {
        TIEBitmap view;
        TImageEnIO io(&view);
        // A crop asks the decoder for a larger picture, to make up for the part cut away: 100
        // pixels wide with a crop from 0.25 to 0.75 asks for 100 * (2 - 0.5) = 150. The full range
        // 0 to 1 leaves Size unchanged, and 0 stays 0.
        if (Croped)
            Size = TPoint{RoundEven(Size.X * (2.0 - (double(mCrop.Right) - mCrop.Left))),
                          RoundEven(Size.Y * (2.0 - (double(mCrop.Bottom) - mCrop.Top)))};
        const QString ext = ExtractFileExt(FileName).toLower();
        try {
            // Another file than the GIF held so far starts afresh.
            if ((fGif || mAnimatedGIF) && FileName != fGifFileName) {
                fGif.reset();
                fGifFrames.clear();
                fGifFrameIndex = -1;
                mAnimatedGIF = false;
                mVyqGifParams = TVyqGifParams();
            }
            if (ext == QLatin1String(".wmf") || ext == QLatin1String(".emf")) {
                const int32_t m = std::max(Size.X, Size.Y);
                // The longer side is passed and the other left at -1: 300 by 200 passes width 300,
                // 200 by 300 passes height 300. Equal sides pass the height.
                const bool ok = m == Size.X && Size.X != Size.Y
                                    ? io.ImportMetafile(FileName, m, -1, true, clNone, false)
                                    : io.ImportMetafile(FileName, -1, m, true, clNone, false);
                if (!ok)
                    throw EInvalidOperation(QStringLiteral("Metafiles cannot be read: \"%1\"").arg(FileName));
            } else {
                // The wanted size lets the JPEG decoder choose a reduced scale by itself, which
                // saves time and memory on large photos. Without a size the picture is read in
                // full.
                if (Size.X > 0 && Size.Y > 0) {
                    io.Params().Width = Size.X;
                    io.Params().Height = Size.Y;
                    io.Params().JPEG_Scale = ioJPEG_AUTOCALC;
                }
                // Skipped for a GIF whose parameters are already known from an earlier load or
                // from LoadImageEnSize; its pixels then come from fGifFrames, which SetupGif fills
                // below if there is no reader yet.
                if (!(mAnimatedGIF && mVyqGifParams.Width != 0 && mVyqGifParams.Height != 0)) {
                    if (!io.LoadFromFile(FileName, true))
                        throw EReadError(QStringLiteral("Invalid image format: \"%1\"").arg(FileName));
                    mAnimatedGIF = io.Params().GIF_ImageCount > 1;
                    if (mAnimatedGIF) {
                        ReadGifParams(io.Params(), mVyqGifParams);
                        fGifFileName = FileName;
                    }
                }
                if (mAnimatedGIF && !fGif)
                    SetupGif(FileName);
            }
            // Reached only after reading succeeded, so a failed load does not set the new name. It
            // must come before the mask step, as PrepareMask does nothing while mFileName is
            // empty.
            SetFileName(FileName);
        } catch (...) {
            LogSwallowedException("TVyqImage.LoadImageEn", FileName);
            mBitmap->SetSize(0, 0);
            return false;
        }

        // A GIF frame may cover just part of the picture, so the logical screen gives the size for
        // animations.
        const int32_t W = mAnimatedGIF ? mVyqGifParams.Width : io.Params().Width;
        const int32_t H = mAnimatedGIF ? mVyqGifParams.Height : io.Params().Height;
        if (W < 1 || H < 1) {
            mBitmap->SetSize(0, 0);
        } else {
            if (mAnimatedGIF) {
                if (fGifFrameIndex < 0 || fGifFrameIndex >= int32_t(fGifFrames.size())) {
                    view.CopyToBitmap32(*mBitmap);
                } else {
                    try {
                        const TBitmap32 &frame = *fGifFrames[size_t(fGifFrameIndex)];
                        // Off the application's thread a frame of another size is not copied,
                        // since that would resize a bitmap that may be in use there.
                        if (OnMainThreadOrNoApp() ||
                            (frame.Width() == mBitmap->Width() && frame.Height() == mBitmap->Height()))
                            CopyOpaque(*mBitmap, frame);
                    } catch (...) {
                        LogSwallowedException("TVyqImage.LoadImageEn");
                    }
                }
                if (mVyqGifParams.FlagTranspColor)
                    KeyOutTranspColor(*mBitmap);
            } else {
                // An empty file that reads as a single pixel is treated as having no picture.
                if (view.Width() == 1 && view.Height() == 1 && FileSizeOf(FileName) == 0)
                    view.FreeImage();
                // The reader keeps a picture's alpha in its channel; without one every pixel is opaque.
                view.CopyToBitmap32(*mBitmap);
                // The document's handler runs first and gets the whole picture, before alpha
                // preparation, crop and mask.
                NotifyDocument();
                if (OnPrepareAlphaChannel)
                    OnPrepareAlphaChannel(this, mBitmap.get());
            }
            // With a crop to come the mask waits until after it; scaled now, it would fit the
            // uncropped size. Force is used because the file, and with it the mask, may have
            // changed at the same size.
            if (!Croped && MaskWanted()) {
                PrepareMask(true);
                ApplyMask();
            }
            result = true;
        }
        if (result && Croped) {
            TBitmap32 copy;
            copy.Assign(*mBitmap);
            CropBitmapNormalized(mBitmap.get(), &copy, mCrop);
            if (MaskWanted()) {
                PrepareMask(true);
                ApplyMask();
            }
        }
    } catch (...) {
        LogSwallowedException("TVyqImage.LoadImageEn");
    }
    return result;
}

// Also records whether the file is an animated GIF, so that a later LoadImageEn can go straight to
// composing frames. For video it ignores FileName and gives the size of the frame held.
TPoint TVyqImage::LoadImageEnSize(const QString &FileName)
{
    if (mIsVideo)
        return TPoint{mBitmap->Width(), mBitmap->Height()};
    try {
        if (!FileExists(FileName))
            return TPoint{0, 0};
        TImageEnIO io;
        io.ResetInfo();
        // The header alone gives the size: the picture is not decoded.
        if (!io.ParamsFromFile(FileName, true))
            return TPoint{0, 0};
        const TPoint size{io.Params().Width, io.Params().Height};
        // The decoder of another file is dropped by the next load, which sees the new name.
        if (io.Params().GIF_ImageCount > 1 && (!fGif || FileName == fGifFileName)) {
            mAnimatedGIF = true;
            ReadGifParams(io.Params(), mVyqGifParams);
            fGifFileName = FileName;
        } else if (!fGif) {
            mAnimatedGIF = false;
        }
        return size;
    } catch (...) {
        LogSwallowedException("TVyqImage.LoadImageEnSize", FileName);
        return TPoint{0, 0};
    }
}

// Writes mBitmap as it stands, with crop and mask already in it. The file is created before the
// bitmap is checked, so it can exist although the result is false.
bool TVyqImage::SaveImageEn(const QString &FileName, TVyqImageParam *Prop)
{
    if (!FileExists(FileName))
        CreateEmptyFile(FileName);
    try {
        if (mBitmap->Empty())
            return false;
        TIEBitmap out;
        out.AssignBitmap32(*mBitmap);
        // Alpha is written only when Prop asks for it; a null Prop means no alpha and leaves the
        // JPEG settings at the writer's defaults.
        if (!(Prop && Prop->Alpha))
            out.RemoveAlphaChannel();
        TImageEnIO io(&out);
        io.Params().Width = out.Width();
        io.Params().Height = out.Height();
        if (Prop) {
            io.Params().JPEG_Quality = Prop->JPEG.Compress;
            io.Params().JPEG_Smooth = Prop->JPEG.Smooth;
            io.Params().JPEG_OptimalHuffman = Prop->JPEG.Optimaze;
        }
        io.SaveToFile(FileName);
        return true;
    } catch (...) {
        LogSwallowedException("TVyqImage.SaveImageEn", FileName);
        return false;
    }
}

// A Size of 0 or less, or an empty bitmap, goes to the plain overload without scaling.
bool TVyqImage::SaveImageEn(const QString &FileName, int32_t Size, TVyqImageParam *Prop)
{
    try {
        const int32_t w = mBitmap->Width(), h = mBitmap->Height();
        if (w <= 0 || h <= 0 || Size <= 0)
            return SaveImageEn(FileName, Prop);
        // For Size 200, a 400 by 300 picture becomes 200 by 150, a 300 by 400 one 150 by 200, and
        // a square one 200 by 200. Smaller pictures are enlarged the same way.
        TPoint target{Size, Size};
        if (h < w)
            target = TPoint{Size, RoundEven(double(Size) * h / w)};
        else if (h > w)
            target = TPoint{RoundEven(double(Size) * w / h), Size};
        auto scaled = std::make_unique<TBitmap32>();
        CopyResampler(scaled.get(), mBitmap.get());
        CopyDrawMode(scaled.get(), mBitmap.get());
        scaled->SetSize(target.X, target.Y);
        scaled->Draw(scaled->BoundsRect(), mBitmap->BoundsRect(), *mBitmap);
        // The other overload saves mBitmap, so the scaled picture takes its place for the call,
        // and Bitmap() returns it meanwhile. TRestore swaps the original back on return or
        // exception; being declared after scaled, it is destroyed first, while both bitmaps still
        // exist.
        std::swap(scaled, mBitmap);
        struct TRestore {
            std::unique_ptr<TBitmap32> &a, &b;
            ~TRestore() { std::swap(a, b); }
        } restore{scaled, mBitmap};
        return SaveImageEn(FileName, Prop);
    } catch (...) {
        LogSwallowedException("TVyqImage.SaveImageEn", FileName);
        return false;
    }
}

void TVyqImage::VideoFrameChange(const TBitmap32 &AFrame)
{
    if (mBitmap->Width() != AFrame.Width() || mBitmap->Height() != AFrame.Height())
        mBitmap->SetSize(AFrame.Width(), AFrame.Height());
    // The frame may be the image's own bitmap, filled in place by the caller; then only the mask
    // and the callback remain to be done.
    if (!mBitmap->Empty() && &AFrame != mBitmap.get())
        std::copy_n(AFrame.Bits(), size_t(AFrame.Width()) * size_t(AFrame.Height()), mBitmap->Bits());
    // The copy has overwritten the alpha, so the mask is applied anew for each frame, while its
    // scaled copy is rebuilt only when the frame size changes.
    if (MaskWanted()) {
        PrepareMask(false);
        ApplyMask();
    }
    if (LayerChangeCalback)
        LayerChangeCalback(this);
}

void TVyqImage::VideoFrameChange(const TBitmap &AFrame)
{
    if (AFrame.PixelFormat() == pf32bit && AFrame.Width() == mBitmap->Width() &&
        AFrame.Height() == mBitmap->Height()) {
        // The quick way for a running video: same size and 32-bit pixels, copied without an
        // intermediate image, each pixel opaque. The first frame of a new size takes the other
        // branch.
        CopyPf32Bitmap(*mBitmap, AFrame);
    } else {
        // Format_ARGB32 holds each pixel as one 32-bit value with alpha on top and blue lowest,
        // the same layout as TColor32, so rows can be copied whole.
        const QImage img = AFrame.ToImage().convertToFormat(QImage::Format_ARGB32);
        mBitmap->SetSize(img.width(), img.height());
        for (int32_t y = 0; y < mBitmap->Height(); ++y)
            std::copy_n(reinterpret_cast<const TColor32 *>(img.constScanLine(y)), mBitmap->Width(),
                        mBitmap->ScanLine(y));
    }
    if (MaskWanted()) {
        PrepareMask(false);
        ApplyMask();
    }
    if (LayerChangeCalback)
        LayerChangeCalback(this);
}

// GIF frames ----------------------------------------------------------------------------------

int32_t TVyqImage::GifFrameIndex() const
{
    if (!mAnimatedGIF || !fGif)
        return -1;
    return fGifFrameIndex;
}

void TVyqImage::SetGifFrameIndex(int32_t Value)
{
    if (!fGif)
        return;
    const int32_t count = int32_t(fGifFrames.size());
    // An index past the end starts the loop again: with 5 frames, 5 becomes 0. Negative values are
    // ignored, and choosing the current frame again does not call the callback.
    if (Value > count - 1)
        Value = 0;
    if (!mAnimatedGIF || Value == fGifFrameIndex || count == 0 || Value < 0)
        return;
    // The index moves on even if the copy below is skipped for its size; a later LoadImageEn then
    // shows this frame.
    fGifFrameIndex = Value;
    const TBitmap32 &frame = *fGifFrames[size_t(Value)];
    if (OnMainThreadOrNoApp())
        CopyOpaque(*mBitmap, frame);
    else if (!mBitmap->Empty() && frame.Width() == mBitmap->Width() && frame.Height() == mBitmap->Height())
        CopyOpaque(*mBitmap, frame);
    if (LayerChangeCalback)
        LayerChangeCalback(this);
}

int32_t TVyqImage::GifFrameTime() const
{
    if (!mAnimatedGIF || !fGif)
        return 0;
    // Counts with the uniform delay: index 3 at 40 ms gives 120.
    return fGifFrameIndex * mVyqGifParams.DelayTime;
}

// Maps a time in milliseconds, also one beyond the end of the loop, to a frame, and stores
// Duration as it goes unless the delays vary.
int32_t TVyqImage::GetGifTimeIndex(int32_t Value)
{
    if (!mAnimatedGIF)
        return 0;
    TVyqGifParams &g = mVyqGifParams;
    const int32_t frames = int32_t(fGifFrames.size());
    // Before the frames are composed, the header's values serve as an estimate: 10 frames of 100
    // ms last 1000, so 1250 leaves 250 and gives frame 2.
    if (!fGif || frames == 0) {
        g.Duration = g.DelayTime * g.ImageCount;
        if (g.Duration <= 0 || g.DelayTime <= 0)
            return 0;
        return (Value % g.Duration) / g.DelayTime;
    }
    if (Value < 0 || g.DelayTime == 0)
        return 0;
    if (g.FrameRatMode == frmVar) {
        // Variable delays that all read 0 leave no loop length to take the remainder of.
        if (g.Duration <= 0)
            return 0;
        const int32_t t = Value % g.Duration;
        int32_t sum = 0;
        for (int32_t i = 0; i < frames; ++i) {
            sum += fGif->Frame(i).DelayTime * 10;
            // A time on the border belongs to the earlier frame. With delays of 100, 100 and 200
            // ms, 100 gives frame 0 and 150 gives frame 1.
            if (sum >= t)
                return i;
        }
        // Reached when Duration is longer than the raw delays, because it counts 40 ms for a first
        // delay of 0. Delays 0 and 20 give 240 against a sum of 200, so 230 returns 2, one past
        // the last frame, which SetGifFrameIndex turns into 0.
        return frames;
    }
    g.Duration = g.DelayTime * frames;
    return (Value % g.Duration) / g.DelayTime;
}

void TVyqImage::SetGifFrameTime(int32_t Value)
{
    if (!mAnimatedGIF)
        return;
    SetGifFrameIndex(GetGifTimeIndex(Value));
}

// Leaves the current frame index alone. True means Bmp holds the first composed frame; false for
// an animated GIF without frames means a copy of the present bitmap, and for other pictures Bmp is
// untouched.
bool TVyqImage::GetFirstGifBitmap(TBitmap32 &Bmp)
{
    if (!mAnimatedGIF)
        return false;
    // Set so that a caller drawing Bmp gets the keyed-out pixels blended away and alpha merged
    // with the target.
    Bmp.SetDrawMode(dmBlend);
    Bmp.SetCombineMode(cmMerge);
    if (!fGifFrames.empty()) {
        CopyOpaque(Bmp, *fGifFrames.front());
        if (mVyqGifParams.FlagTranspColor)
            KeyOutTranspColor(Bmp);
        return true;
    }
    Bmp.SetSize(mBitmap->Width(), mBitmap->Height());
    if (!mBitmap->Empty())
        std::copy_n(mBitmap->Bits(), size_t(mBitmap->Width()) * size_t(mBitmap->Height()), Bmp.Bits());
    return false;
}
