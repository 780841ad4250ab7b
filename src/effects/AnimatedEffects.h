#pragma once
// Time-driven effects: camera shake, dust and hair, and moving film scratches. Each reads the
// stack's clock (FCurrentPTS, FFrameDuration, fFPS): with a frame duration the picture follows
// from the time alone, without one the effect advances one 30-per-second tick per paint.
#include "src/effects/SimpleEffects.h"

#include <memory>
#include <vector>

class TBitmap32;

class TShakeEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TShakeEffect)
    TShakeEffect();
    ~TShakeEffect() override;

    void SetShakeValX(int32_t Value);
    void SetShakeValY(int32_t Value);
    void SetSpeedShake(int32_t Value) { FSpeedShake = Value; }
    void CopyFrom(const TImageEffect *Effect) override;
    // Refills the 500 random offsets; the size is not used.
    void Init(const TPoint &ImageSize) override;
    // A speed of 0 with a frame duration raises EInvalidOperation (the stack keeps the frame).
    void OnPaint32(TBitmap32 &Bitmap) override;
    void SaveToXML(TProjectFile &XML, TElementDocXML *RootElement) override;
    void LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element) override;

    int32_t FShakeValX = 1;
    int32_t FShakeValY = 0;
    int32_t FSpeedShake = 2;
    int32_t FMaxSpeedShake = 10;
    int32_t Fx = 0;
    int32_t Fy = 0;
    double FCnt = 0;
    std::unique_ptr<TBitmap32> FTmpBmp;
    std::vector<TPoint> FRndPnt;
};

class TVillusEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TVillusEffect)
    TVillusEffect();
    ~TVillusEffect() override;

    void SetPathFiles(const QString &Value);
    void SetSpeedVillus(int32_t Value);
    const QString &PathFiles() const { return FPathFiles; }
    void MakeRandomPoints(int32_t W, int32_t H);
    void CopyFrom(const TImageEffect *Effect) override;
    void Init(const TPoint &ImageSize) override;
    // A speed of 0 with a frame duration raises EInvalidOperation (the stack keeps the frame).
    void OnPaint32(TBitmap32 &Bitmap) override;
    void SaveToXML(TProjectFile &XML, TElementDocXML *RootElement) override;
    void LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element) override;

    int32_t FSpeedVillus = 2;
    QString FPathFiles;
    TPoint FImgVillusSize{0, 0};
    std::vector<std::unique_ptr<TBitmap32>> FImgVillusList;
    int32_t FIndex = -1;
    double FCnt = 2.0;
    int32_t FX = 0;
    int32_t FY = 0;
    bool FLockFrame = false;
    int32_t FIndexPnt = -1;
    std::vector<TPoint> FRndPnt;
};

class THorizLineEffect : public TImageEffect
{
    QV_EFFECT_CLASS(THorizLineEffect)
    THorizLineEffect();
    ~THorizLineEffect() override;

    void SetLineFile(const QString &Value);
    void SetPrcLineHeight(double Value);
    void SetCountLines(int32_t Value);
    // No frame has more rows than this, so a stored count above it draws nothing more.
    static constexpr int32_t MaxStoredLines = 8192;
    void SetDeltaY(double Value);
    const QString &LineFile() const { return FLineFile; }
    void SpreadLines();
    void CopyFrom(const TImageEffect *Effect) override;
    void Init(const TPoint &ImageSize) override;
    void OnPaint32(TBitmap32 &Bitmap) override;
    void SaveToXML(TProjectFile &XML, TElementDocXML *RootElement) override;
    void LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element) override;

    TPoint FImageSize{0, 0};
    std::unique_ptr<TBitmap32> FBitmapOrigLine;
    std::unique_ptr<TBitmap32> FBitmapLine;
    std::unique_ptr<TBitmap32> FBitmapTmp;
    QString FLineFile;
    std::vector<double> Fy;
    std::vector<int32_t> FCnt;
    int32_t FCountLines = 1;
    double FDeltaY = 0.5;
    double FPrcLineHeight = 100;
    int32_t FSpeedShift = -5;
    int32_t FRepeatDelayFrames = 0;

private:
    void LoadOrigLine(const QString &File, double Percent);
    void DrawLineAt(TBitmap32 &Bitmap, int32_t Y, int32_t A);
};

class TVertLineEffect : public TImageEffect
{
    QV_EFFECT_CLASS(TVertLineEffect)
    TVertLineEffect();
    ~TVertLineEffect() override;

    void SetLineFile(const QString &Value);
    const QString &LineFile() const { return FLineFile; }
    void CopyFrom(const TImageEffect *Effect) override;
    void Init(const TPoint &ImageSize) override;
    void OnPaint32(TBitmap32 &Bitmap) override;
    void SaveToXML(TProjectFile &XML, TElementDocXML *RootElement) override;
    void LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element) override;

    TPoint FImageSize{0, 0};
    std::unique_ptr<TBitmap32> FBitmapOrigLine;
    std::unique_ptr<TBitmap32> FBitmapLine;
    std::unique_ptr<TBitmap32> FBitmapTmp;
    double Fy = 0;
    bool FLockFrame = false;
    QString FLineFile;
    int32_t FDeltaHeight = 22;
    int32_t FSpeedShift = 6;
};
