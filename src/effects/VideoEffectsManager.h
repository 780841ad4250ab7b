#pragma once
// The effect stack of one clip: user effects, system rotations and mirrors, automatic levels and
// the stack's own BCSH correction, the per-frame pipeline and the stored forms (XML branch,
// escaped string, ".eff" preset files).
#include "platform/gr32/GR32.h"
#include "src/effects/ImageEffect.h"

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class TBitmap;
class TBitmap32;
class TBitmap32List;
class TImageEnMView;
class TStrings;
class TStringList;
class TAutoLevelsEffect;
class TSysBCSHEffect;
struct TLayerImproveData;
class TFlipHEffect;
class TFlipVEffect;
class TToningEffect;
class TVideoOverlayEffect;

enum TActiveEffect { aeCrop, aeLayers, aeAutoLevels, aeBCSH, aeEffects, aeSpeed, aeStab, aeSysEffects };
using TActiveEffects = std::bitset<8>;

class TVideoEffectsManager
{
public:
    TVideoEffectsManager();
    ~TVideoEffectsManager();
    TVideoEffectsManager(const TVideoEffectsManager &) = delete;
    TVideoEffectsManager &operator=(const TVideoEffectsManager &) = delete;

    // Lists
    TImageEffect *CreateEffByType(TEffTypes EffTypes);
    // Takes ownership.
    void AddImageEffect(TImageEffect *Effect);
    void DeleteImageEffect(int32_t IDx);
    void ChangeStateImageEff(int32_t IDx);
    bool GetEffState(int32_t IDx) const;
    QString GetEffName(int32_t IDx) const;
    TImageEffect *GetImageEffect(int32_t Index) const;
    TImageEffect *GetSysEffect(int32_t Index) const;
    TImageEffect *GetEffect(int32_t Index) const;
    int32_t GetImageEffectIndex(TEffTypes EffTypeID) const;
    int32_t PresetItemUp(int32_t IDx);
    int32_t PresetItemDown(int32_t IDx);
    void UpdEffect(int32_t EffID, const TImageEffect *Effect);
    void ClearImageEffects();
    void ClearSysEffects();
    void ResetSysEffects();
    void DisableRotate();
    void ClearEffects();
    void DisableEffects();
    void CopyFrom(const TVideoEffectsManager *Manager);
    void CopyImageEffectsFrom(const TVideoEffectsManager *Manager);
    int32_t SysEffectIndexByClassName(const QString &ClassName) const;

    // Rotation, flips, rectangles and time
    int32_t GetAngleRotate() const;
    void SetAngleRotate(int32_t Angle);
    int32_t AngleRotate() const { return GetAngleRotate(); }
    void SetAreaRotate(const TRect &Area);
    const TRect &AreaRotate() const { return FAreaRotate; }
    void SetEffectRect(const TRect &Value);
    const TRect &EffectRect() const { return FEffectRect; }
    void SetAlpha(int32_t Value);
    int32_t Alpha() const { return FAlpha; }
    void SetFPS(double Value);
    double FPS() const { return fFPS; }
    void SetFrameIndex(int32_t Value) { fFrameIndex = Value; }
    void SetCurrentPTS(int64_t Value) { FCurrentPTS = Value; }
    TActiveEffects GetIsActive() const;
    TActiveEffects IsActive() const { return GetIsActive(); }
    TActiveEffects GetIsImageEffectsActive() const;
    TActiveEffects IsImageEffectsActive() const { return GetIsImageEffectsActive(); }
    bool UsedDinamicEffects() const;
    bool EffDinamicEnabled() const { return UsedDinamicEffects(); }
    bool UsedEffects(const TEffsType &EffTypes) const;

    TAutoLevelsEffect *AutoLevels() const { return FAutoLevels.get(); }
    TSysBCSHEffect *SysBCSHEffect() const { return FSysBCSHEffect.get(); }
    // A layer track's colour settings on the built-in colour and auto-levels effects; the automatic
    // contrast and saturation add 20 to each.
    void SetLayerImprovement(const TLayerImproveData &Data);
    TImageEffect *CurvesEffect() const;
    // The first of its class in the image list; nullptr when there is none.
    TToningEffect *ToningEffect() const;
    TVideoOverlayEffect *VideoOverlayEffect() const;
    TFlipHEffect *FlipHEffect() const;
    TFlipVEffect *FlipVEffect() const;
    int32_t SysEffectsCount() const { return int32_t(FSysEffects.size()); }
    int32_t ImageEffectsCount() const { return int32_t(FImageEffects.size()); }
    int32_t EffectsCount() const { return SysEffectsCount() + ImageEffectsCount(); }
    double SpeedVideo() const { return FSpeedVideo; }
    int32_t SpeedItemIndex() const { return FSpeedItemIndex; }
    int32_t VideoStabFilter() const { return FVideoStabFilter; }
    std::recursive_mutex &CS() { return FCS; }

    // Painting
    bool Prepare(const TPoint &ImageSize);
    bool OnOutputPaint(TBitmap32 &Bitmap32, bool IsEncoder);
    // The same on a VCL bitmap, through a 32-bit copy of its picture; errors are swallowed (and
    // logged) and the answer is always false.
    bool OnOutputPaint(TBitmap &Bitmap, bool IsEncoder);
    void GetPreview(const TBitmap32 &OriginalBitmap, TBitmap32 &Img, int32_t W, int32_t H);
    void SavePreview(const QString &SaveTo, const TBitmap32 &OriginalBitmap, int32_t W, int32_t H);

    // Stored forms
    void SaveToXML(TProjectFile &XML, TElementDocXML *RootElement);
    void LoadFromXML(TProjectFile &XML, TElementDocXML *RootElement, bool LoadSysEffects,
                     bool LoadOnlySysEffects);
    QString SaveToString();
    void LoadFromString(const QString &Str, bool LoadSysEffects, bool LoadOnlySysEffects);
    // Reads the rotations, flips and the other system settings of a stored string and leaves the
    // image effects unread (those there are disabled): cheap enough for checks made while playing.
    void LoadSysEffectsFromString(const QString &Str);
    // Raises the run-time's error, with the system's message, when the file cannot be made or
    // written; a file already at FileName then stays as it was.
    void SavePresetToFile(const QString &FileName);
    void LoadPresetFromFile(const QString &FileName);
    void LoadPresetCategoryes();
    void LoadPresetListByIdx(int32_t CategoryIdx, TStrings &STL);
    void LoadPresetListByCat(const QString &CategoryName);
    // Refills ImageList with one cell per existing preset of the category (tag 0, the preset's
    // path as file name, no caption; No_Effects.eff last when NOEffectsPreset), and
    // PrewImageList with one thumbnail of OriginalBitmap per cell for the preset painter to draw
    // on. The first cell is selected.
    void LoadPresetImageByIDx(TBitmap32List &PrewImageList, const TBitmap32 &OriginalBitmap,
                              int32_t CategoryIDx, TImageEnMView &ImageList, TColor32 Background,
                              bool NOEffectsPreset);

    // Public fields that owners set directly.
    std::vector<std::unique_ptr<TImageEffect>> FImageEffects;
    std::vector<std::unique_ptr<TImageEffect>> FSysEffects;
    std::unique_ptr<TAutoLevelsEffect> FAutoLevels;
    std::unique_ptr<TSysBCSHEffect> FSysBCSHEffect;
    TRect FEffectRect{};
    double FSpeedVideo = 1.0;
    int32_t FSpeedItemIndex = 5;
    int32_t FVideoStabFilter = 0;
    bool FLoading = false;
    std::unique_ptr<TBitmap32> FRenderImage;
    std::unique_ptr<TBitmap32> FSourceImage;
    int32_t FAlpha = 100;
    int64_t FCurrentPTS = -1;
    int64_t FFrameDuration = 0;
    bool FDinamicEffectPaint = true;
    TRect FAreaRotate{};
    double fFPS = 0;
    bool IgnoreRotate = false;
    bool IgnoreFlip = false;
    bool ForcedPaintCurve = false;
    std::unique_ptr<TStringList> CategoryesList;
    int32_t CategoryIndex = -1;
    int32_t PresetIndex = -1;
    bool VideoOverlayEffectPlayerFlag = true;
    int32_t fFrameIndex = -1;

private:
    void BuildSysEffects();
    bool PaintEffect(TImageEffect &Effect, TBitmap32 &Frame, bool ThroughCopy = false);
    std::unique_ptr<TImageEffect> CreateEffByClassName(const QString &ClassName);
    void CopyImageEffects(const TVideoEffectsManager &Manager);
    void LoadStringForm(const QString &Str, bool LoadSysEffects, bool LoadOnlySysEffects,
                        bool SkipImageEffects, const char *Where);

    std::recursive_mutex FCS;
};
