#pragma once
// Resamplers: how a bitmap is sampled when it is stretched or transformed.
// Coordinates: pixel (i, j) covers [i, i + 1) x [j, j + 1); sampling positions below are in pixel
// index space, so (i, j) is the centre of pixel (i, j).
#include "platform/gr32/Bitmap32.h"

#include <QString>

#include <memory>

// How sampled pixels land on the destination: the source's draw mode, combine mode and master
// alpha (and the custom handler for dmCustom).
struct TPixelCombineInfo {
    TDrawMode DrawMode = dmOpaque;
    TCombineMode CombineMode = cmBlend;
    uint32_t MasterAlpha = 255;
    const TPixelCombineEvent *OnPixelCombine = nullptr;
    TColor32 TransparentColor = 0; // dmTransparent leaves pixels of this colour out

    static TPixelCombineInfo From(const TBitmap32 &src);
    void CombineLine(const TColor32 *src, TColor32 *dst, int32_t count) const;
};

class TCustomResampler
{
public:
    virtual ~TCustomResampler();
    virtual QString ClassName() const = 0;
    // A new resampler of the same class with the same settings.
    virtual std::unique_ptr<TCustomResampler> Clone() const = 0;
    // The sample at (x, y) in pixel index space; pixels outside src read through its
    // PixelAccessMode.
    virtual TColor32 GetSampleFloat(const TBitmap32 &src, float x, float y) const = 0;
    // Stretches srcRect of src onto dstRect of dst; only pixels inside dstClip are touched.
    virtual void Resample(TBitmap32 &dst, const TRect &dstRect, const TRect &dstClip, const TBitmap32 &src,
                          const TRect &srcRect, const TPixelCombineInfo &combine) const;
    // How the bitmap sampled through this resampler reads outside its bounds; one of its
    // settings, so a clone carries it.
    TPixelAccessMode PixelAccessMode() const { return FPixelAccessMode; }
    void SetPixelAccessMode(TPixelAccessMode m) { FPixelAccessMode = m; }

private:
    TPixelAccessMode FPixelAccessMode = pamSafe;
};

// The source pixel whose area holds the destination pixel's centre.
class TNearestResampler : public TCustomResampler
{
public:
    QString ClassName() const override { return QStringLiteral("TNearestResampler"); }
    std::unique_ptr<TCustomResampler> Clone() const override;
    TColor32 GetSampleFloat(const TBitmap32 &src, float x, float y) const override;
    void Resample(TBitmap32 &dst, const TRect &dstRect, const TRect &dstClip, const TBitmap32 &src,
                  const TRect &srcRect, const TPixelCombineInfo &combine) const override;
};

// Bilinear interpolation of the four neighbours (a tent filter that widens when shrinking).
class TLinearResampler : public TCustomResampler
{
public:
    QString ClassName() const override { return QStringLiteral("TLinearResampler"); }
    std::unique_ptr<TCustomResampler> Clone() const override;
    TColor32 GetSampleFloat(const TBitmap32 &src, float x, float y) const override;
    void Resample(TBitmap32 &dst, const TRect &dstRect, const TRect &dstClip, const TBitmap32 &src,
                  const TRect &srcRect, const TPixelCombineInfo &combine) const override;
};

// Fast: nearest when enlarging, the plain average of the covered source block when shrinking.
class TDraftResampler : public TCustomResampler
{
public:
    QString ClassName() const override { return QStringLiteral("TDraftResampler"); }
    std::unique_ptr<TCustomResampler> Clone() const override;
    TColor32 GetSampleFloat(const TBitmap32 &src, float x, float y) const override;
    void Resample(TBitmap32 &dst, const TRect &dstRect, const TRect &dstClip, const TBitmap32 &src,
                  const TRect &srcRect, const TPixelCombineInfo &combine) const override;
};

// Filter kernels: Filter(x) for |x| up to Width().
class TCustomKernel
{
public:
    virtual ~TCustomKernel();
    virtual QString ClassName() const = 0;
    virtual std::unique_ptr<TCustomKernel> Clone() const = 0;
    virtual double Filter(double x) const = 0;
    virtual double Width() const = 0;
};

#define QV_GR32_KERNEL(Name, WidthValue)                                                                     \
    class Name : public TCustomKernel                                                                        \
    {                                                                                                        \
    public:                                                                                                  \
        QString ClassName() const override { return QStringLiteral(#Name); }                                 \
        std::unique_ptr<TCustomKernel> Clone() const override { return std::make_unique<Name>(*this); }      \
        double Filter(double x) const override;                                                              \
        double Width() const override { return WidthValue; }                                                 \
    };
QV_GR32_KERNEL(TBoxKernel, 0.5)
QV_GR32_KERNEL(TLinearKernel, 1.0)
QV_GR32_KERNEL(TCosineKernel, 1.0)
QV_GR32_KERNEL(TSplineKernel, 2.0)   // cubic B-spline
QV_GR32_KERNEL(TMitchellKernel, 2.0) // B = C = 1/3
QV_GR32_KERNEL(THermiteKernel, 1.0)
#undef QV_GR32_KERNEL

// Keys cubic convolution; Coeff is the usual "a" (-0.5 by default).
class TCubicKernel : public TCustomKernel
{
public:
    QString ClassName() const override { return QStringLiteral("TCubicKernel"); }
    std::unique_ptr<TCustomKernel> Clone() const override { return std::make_unique<TCubicKernel>(*this); }
    double Filter(double x) const override;
    double Width() const override { return 2.0; }
    double Coeff = -0.5;
};

// Windowed sinc with Radius lobes (3 by default).
class TLanczosKernel : public TCustomKernel
{
public:
    QString ClassName() const override { return QStringLiteral("TLanczosKernel"); }
    std::unique_ptr<TCustomKernel> Clone() const override { return std::make_unique<TLanczosKernel>(*this); }
    double Filter(double x) const override;
    double Width() const override { return Radius; }
    double Radius = 3.0;
};

// A separable filter with any kernel; the kernel widens by the shrink factor when shrinking.
class TKernelResampler : public TCustomResampler
{
public:
    TKernelResampler();
    explicit TKernelResampler(std::unique_ptr<TCustomKernel> kernel);
    TKernelResampler(const TKernelResampler &other);
    QString ClassName() const override { return QStringLiteral("TKernelResampler"); }
    std::unique_ptr<TCustomResampler> Clone() const override;
    TColor32 GetSampleFloat(const TBitmap32 &src, float x, float y) const override;
    void Resample(TBitmap32 &dst, const TRect &dstRect, const TRect &dstClip, const TBitmap32 &src,
                  const TRect &srcRect, const TPixelCombineInfo &combine) const override;

    TCustomKernel &Kernel() const { return *FKernel; }
    void SetKernel(std::unique_ptr<TCustomKernel> kernel); // null gives a TBoxKernel

private:
    std::unique_ptr<TCustomKernel> FKernel;
};
