#pragma once
// Colour-correction settings of one clip and their application to 32-bit frames.
#include <QString>

#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>

class TBitmap32;
class TCubeLut;
class TElementDocXML;
class TProjectFile;

class TQorvQtEffects
{
public:
    TQorvQtEffects();
    ~TQorvQtEffects();
    TQorvQtEffects(const TQorvQtEffects &) = delete;
    TQorvQtEffects &operator=(const TQorvQtEffects &) = delete;

    void Clear(bool ClearAuto, bool ClearOthers, bool ClearLuts);
    // FAlpha is not copied.
    void CopyFrom(const TQorvQtEffects *QorvQtEffects);
    bool IsActive() const;
    bool IsActiveColorCorrection() const;
    void AvrBrightClear() { AvrBright = INT32_MIN; }
    void BlurBitmapDelete();
    void SetAlpha(int32_t Value);
    int32_t Alpha() const { return FAlpha; }
    std::recursive_mutex &CS() { return FCS; }

    // Fills the per-frame caches (average brightness, blurred copy).
    bool Prepare(TBitmap32 &Bitmap32);
    // Applies the correction in place; false when an error occurred.
    bool OnPaint(TBitmap32 &ABitmap32);

    void SaveToXML(TProjectFile &XML, TElementDocXML *RootElement);
    void LoadFromXML(TProjectFile &XML, TElementDocXML *RootElement);
    QString SaveToString();
    void LoadFromString(const QString &Str);

    int32_t AvrBright = INT32_MIN;
    std::unique_ptr<TBitmap32> BlurBitmap;
    int32_t FAlpha = 100;
    bool AutoEnhancement = false;
    int32_t AutoLight = 50;
    int32_t AutoColor = 50;
    bool GrayscaleMode = false;
    bool NegativeMode = false;
    int32_t Saturation = 0;
    int32_t Vibrance = 0;
    int32_t Clarity = 0;
    int32_t Temperature = 0;
    int32_t Tint = 0;
    int32_t Exposition = 0;
    int32_t Contrast = 0;
    bool Lut3DActive = false;
    QString Lut3DPreset;
    int32_t Lut3DOpacity = 100;

private:
    bool IsNeutral() const;
    void ApplyLut(TBitmap32 &Work);

    std::recursive_mutex FCS;
    // The table file is parsed once and reused while its path stays the same.
    std::unique_ptr<TCubeLut> FLut;
    QString FLutPath;
};
