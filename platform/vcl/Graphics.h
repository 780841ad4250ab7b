#pragma once
// The VCL picture classes: TGraphic, TBitmap (device-independent rows as Windows lays them out),
// TPngImage (colour rows plus a separate alpha plane) and TPicture holding any of them.
#include "platform/rtl/Types.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>

class TCanvas;
class TStream;

class TGraphic
{
public:
    virtual ~TGraphic();
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    bool Empty() const { return Width() <= 0 || Height() <= 0; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { FTransparent = Value; }
    // The picture as Qt sees it (straight alpha ARGB32 where the graphic has alpha).
    virtual QImage ToImage() const = 0;
    virtual void LoadFromFile(const QString &FileName) = 0;
    virtual void SaveToFile(const QString &FileName) const = 0;
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
    // Draws the picture stretched into Rect.
    void Draw(TCanvas &Canvas, const TRect &Rect) const;

private:
    bool FTransparent = false;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

class TBitmap : public TGraphic
{
public:
    TBitmap();
    TBitmap(const TBitmap &Other);
    TBitmap &operator=(const TBitmap &Other);
    ~TBitmap() override;

    int32_t Width() const override { return FImage.width(); }
    int32_t Height() const override { return FImage.height(); }
    void SetWidth(int32_t Value) { SetSize(Value, Height()); }
    void SetHeight(int32_t Value) { SetSize(Width(), Value); }
    // Keeps the overlapping pixels; new pixels are black (alpha 0 in pf32bit).
    void SetSize(int32_t AWidth, int32_t AHeight);
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    // pf24bit and pf32bit hold their pixels as such; other formats are kept as pf24bit.
    void SetPixelFormat(TPixelFormat Value);
    // Row y (top first): pf24bit rows are B, G, R triples padded to 4 bytes; pf32bit rows B, G, R, A.
    uint8_t *ScanLine(int32_t Row);
    const uint8_t *ScanLine(int32_t Row) const;
    int32_t BytesPerLine() const { return int32_t(FImage.bytesPerLine()); }
    TCanvas &Canvas();

    void Assign(const TGraphic &Source);
    QImage ToImage() const override;
    // Takes the picture over, converting it to this bitmap's pixel format.
    void AssignImage(const QImage &Image);
    // Windows BMP files; 24- and 32-bit.
    void LoadFromStream(TStream &Stream);
    void SaveToStream(TStream &Stream) const;
    void LoadFromFile(const QString &FileName) override;
    void SaveToFile(const QString &FileName) const override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }

    // The pixels themselves (Format_BGR888 for pf24bit, Format_ARGB32 for pf32bit).
    QImage &Image() { return FImage; }
    const QImage &Image() const { return FImage; }

private:
    static QImage::Format FormatOf(TPixelFormat Value);
    TPixelFormat FPixelFormat = pf24bit;
    QImage FImage;
    std::unique_ptr<TCanvas> FCanvas;
};

// PNG colour types as stored in the file header.
constexpr uint8_t COLOR_GRAYSCALE = 0;
constexpr uint8_t COLOR_RGB = 2;
constexpr uint8_t COLOR_PALETTE = 3;
constexpr uint8_t COLOR_GRAYSCALEALPHA = 4;
constexpr uint8_t COLOR_RGBALPHA = 6;

struct TPngHeader {
    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t BitDepth = 8;
    uint8_t ColorType = COLOR_RGB;
};

class TPngImage : public TGraphic
{
public:
    TPngImage();
    TPngImage(const TPngImage &Other);
    TPngImage &operator=(const TPngImage &Other);
    ~TPngImage() override;

    // An 8-bit picture of the colour type (RGB or RGB with alpha; other types are kept as RGB).
    void CreateBlank(uint8_t ColorType, uint8_t BitDepth, int32_t AWidth, int32_t AHeight);
    const TPngHeader &Header() const { return FHeader; }
    int32_t Width() const override { return FHeader.Width; }
    int32_t Height() const override { return FHeader.Height; }
    // Colour row y as B, G, R triples (colour types 2 and 6 only; null otherwise).
    uint8_t *Scanline(int32_t Row);
    const uint8_t *Scanline(int32_t Row) const;
    // Alpha row y, one byte a pixel; null when the picture has no alpha plane.
    uint8_t *AlphaScanline(int32_t Row);
    const uint8_t *AlphaScanline(int32_t Row) const;
    // Gives an RGB picture an opaque alpha plane (colour type 6).
    void CreateAlpha();
    void RemoveTransparency();

    void Assign(const TGraphic &Source);
    QImage ToImage() const override;
    void LoadFromFile(const QString &FileName) override;
    void SaveToFile(const QString &FileName) const override;
    void LoadFromStream(TStream &Stream);
    void SaveToStream(TStream &Stream) const;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TPngImage>(*this); }

private:
    void LoadFromData(const QByteArray &Data);
    TPngHeader FHeader;
    QImage FRgb;       // Format_BGR888 for colour types 2 and 6
    QByteArray FAlpha; // Width * Height bytes, or empty
    QImage FOther;     // the picture of any other colour type, as read
};

// Holds one graphic of any class; Assign copies keep the class.
class TPicture
{
public:
    TPicture();
    ~TPicture();
    TGraphic *Graphic() const { return FGraphic.get(); }
    void SetGraphic(const TGraphic *Value);
    // The graphic as a TBitmap, replacing any other class with a bitmap of the same picture.
    TBitmap &Bitmap();
    int32_t Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int32_t Height() const { return FGraphic ? FGraphic->Height() : 0; }
    void Assign(const TPicture &Source) { SetGraphic(Source.Graphic()); }
    // ".png" loads a TPngImage, anything else a TBitmap of the picture; raises on failure.
    void LoadFromFile(const QString &FileName);
    void SaveToFile(const QString &FileName) const;

private:
    std::unique_ptr<TGraphic> FGraphic;
};
