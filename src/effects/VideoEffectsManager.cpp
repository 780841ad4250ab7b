#include "src/effects/VideoEffectsManager.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Bitmap32List.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/rtl/SysUtils.h"
#include "platform/views/ImageEnMView.h"
#include "src/effects/AnimatedEffects.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/SkippedEffects.h"
#include "src/effects/TextureEffects.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VclBitmapFrame.h"
#include "src/effects/VideoOverlayEffect.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/AspectFit.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/LayerTrack.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace
{

const QString kEffects = QStringLiteral("Effects");
const QString kSettings = QStringLiteral("Settings");

std::unique_ptr<TImageEffect> NewEffectOfType(TEffTypes t)
{
    switch (t) {
    case eftGrayScaleEffect:
        return std::make_unique<TGrayScaleEffect>();
    case eftSepiaEffect:
        return std::make_unique<TSepiaEffect>();
    case eftNegativeEffect:
        return std::make_unique<TNegativeEffect>();
    case eftMonochromeEffect:
        return std::make_unique<TMonochromeEffect>();
    case eftEmbossEffect:
        return std::make_unique<TEmbossEffect>();
    case eftPixelizedEffect:
        return std::make_unique<TPixelizedEffect>();
    case eftLightnessEffect:
        return std::make_unique<TLightnessEffect>();
    case eftDarknessEffect:
        return std::make_unique<TDarknessEffect>();
    case eftJitterEffect:
        return std::make_unique<TJitterEffect>();
    case eftAdditiveNoiseEffect:
        return std::make_unique<TAdditiveNoiseEffect>();
    case eftRotateChannelEffect:
        return std::make_unique<TRotateChannelEffect>();
    case eftHSLCorrectEffect:
        return std::make_unique<THSLCorrectEffect>();
    case eftBCSHEffect:
        return std::make_unique<TBCSHEffect>();
    case eftCurvesEffect:
        return std::make_unique<TCurvesEffect>();
    case eftLevelsEffect:
        return std::make_unique<TLevelsEffect>();
    case eftToningEffect:
        return std::make_unique<TToningEffect>();
    case eftNewCoolMaskEffect:
        return std::make_unique<TNewCoolMaskEffect>();
    case eftNewCoolLightEffect:
        return std::make_unique<TNewCoolLightEffect>();
    case eftVignetteEffect:
        return std::make_unique<TVignetteEffect>();
    case eftPhotoNoise_Effect:
        return std::make_unique<TPhotoNoise_Effect>();
    case eftShakeEffect:
        return std::make_unique<TShakeEffect>();
    case eftVillusEffect:
        return std::make_unique<TVillusEffect>();
    case eftHorizLineEffect:
        return std::make_unique<THorizLineEffect>();
    case eftVertLineEffect:
        return std::make_unique<TVertLineEffect>();
    case eftVideoOverlayEffect:
        return std::make_unique<TVideoOverlayEffect>(false);
    default:
        return nullptr; // classes not built yet, and numbers without a class
    }
}

// Class names the current stored form turns into user effects.
const std::map<QString, std::function<std::unique_ptr<TImageEffect>()>> &EffectsByClassName()
{
    static const std::map<QString, std::function<std::unique_ptr<TImageEffect>()>> table = [] {
        std::map<QString, std::function<std::unique_ptr<TImageEffect>()>> m;
        for (int32_t t = eftGrayScaleEffect; t <= eftVideoOverlayEffect; ++t)
            if (auto probe = NewEffectOfType(TEffTypes(t)))
                m[probe->ClassName()] = [t] { return NewEffectOfType(TEffTypes(t)); };
        m[QStringLiteral("TAutoWhiteBalanceEffect")] = [] {
            return std::make_unique<TAutoWhiteBalanceEffect>();
        };
        return m;
    }();
    return table;
}

template <class T> T *FirstOfClass(const std::vector<std::unique_ptr<TImageEffect>> &Effects)
{
    for (const auto &e : Effects)
        if (auto *found = dynamic_cast<T *>(e.get()))
            return found;
    return nullptr;
}

// The indexes below Count, ascending, for which Parent has a child named Prefix and the index in
// plain decimals.
std::vector<int32_t> StoredIndexes(const TElementDocXML *Parent, const QString &Prefix, int64_t Count)
{
    std::vector<int32_t> found;
    for (const auto &e : Parent->Elements()) {
        if (!e->FName.startsWith(Prefix))
            continue;
        const QString digits = e->FName.mid(Prefix.size());
        bool ok = false;
        const qlonglong index = digits.toLongLong(&ok);
        if (ok && index >= 0 && index < Count && index <= INT32_MAX && QString::number(index) == digits)
            found.push_back(int32_t(index));
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

QString Escape(QString s)
{
    return s.replace(u'<', QStringLiteral("&#60;")).replace(u'>', QStringLiteral("&#62;"));
}

QString Unescape(QString s)
{
    return s.replace(QStringLiteral("&#60;"), QStringLiteral("<"))
        .replace(QStringLiteral("&#62;"), QStringLiteral(">"));
}

} // namespace

TVideoEffectsManager::TVideoEffectsManager()
    : FAutoLevels(std::make_unique<TAutoLevelsEffect>()), FSysBCSHEffect(std::make_unique<TSysBCSHEffect>()),
      FRenderImage(std::make_unique<TBitmap32>()), FSourceImage(std::make_unique<TBitmap32>()),
      CategoryesList(std::make_unique<TStringList>())
{
    FRenderImage->SetResampler(std::make_unique<TDraftResampler>());
    BuildSysEffects();
}

TVideoEffectsManager::~TVideoEffectsManager() = default;

void TVideoEffectsManager::BuildSysEffects()
{
    FSysEffects.clear();
    FSysEffects.push_back(std::make_unique<TRotate90RightEffect>());
    FSysEffects.push_back(std::make_unique<TRotate90LeftEffect>());
    FSysEffects.push_back(std::make_unique<TRotate180Effect>());
    FSysEffects.push_back(std::make_unique<TFlipHEffect>());
    FSysEffects.push_back(std::make_unique<TFlipVEffect>());
}

// --- lists ---

TImageEffect *TVideoEffectsManager::CreateEffByType(TEffTypes EffTypes)
{
    std::unique_ptr<TImageEffect> e;
    if (EffTypes == eftVideoOverlayEffect)
        e = std::make_unique<TVideoOverlayEffect>(VideoOverlayEffectPlayerFlag);
    else
        e = NewEffectOfType(EffTypes);
    if (e)
        e->FVideoEffectsManager = this;
    return e.release();
}

void TVideoEffectsManager::AddImageEffect(TImageEffect *Effect)
{
    if (Effect)
        FImageEffects.emplace_back(Effect);
}

void TVideoEffectsManager::DeleteImageEffect(int32_t IDx)
{
    if (IDx >= 0 && IDx < ImageEffectsCount())
        FImageEffects.erase(FImageEffects.begin() + IDx);
}

void TVideoEffectsManager::ChangeStateImageEff(int32_t IDx)
{
    if (TImageEffect *e = GetImageEffect(IDx))
        e->Enabled = !e->Enabled;
}

bool TVideoEffectsManager::GetEffState(int32_t IDx) const
{
    const TImageEffect *e = GetImageEffect(IDx);
    return e && e->Enabled;
}

QString TVideoEffectsManager::GetEffName(int32_t IDx) const
{
    const TImageEffect *e = GetImageEffect(IDx);
    return e ? e->Name() : QString();
}

TImageEffect *TVideoEffectsManager::GetImageEffect(int32_t Index) const
{
    return (Index >= 0 && Index < ImageEffectsCount()) ? FImageEffects[Index].get() : nullptr;
}

TImageEffect *TVideoEffectsManager::GetSysEffect(int32_t Index) const
{
    return FSysEffects.at(Index).get();
}

TImageEffect *TVideoEffectsManager::GetEffect(int32_t Index) const
{
    return Index < SysEffectsCount() ? GetSysEffect(Index)
                                     : FImageEffects.at(Index - SysEffectsCount()).get();
}

int32_t TVideoEffectsManager::GetImageEffectIndex(TEffTypes EffTypeID) const
{
    for (int32_t i = 0; i < ImageEffectsCount(); ++i)
        if (FImageEffects[i]->EFType() == EffTypeID)
            return i;
    return -1;
}

int32_t TVideoEffectsManager::PresetItemUp(int32_t IDx)
{
    if (IDx <= 0 || IDx >= ImageEffectsCount())
        return -1;
    std::swap(FImageEffects[IDx], FImageEffects[IDx - 1]);
    return IDx - 1;
}

int32_t TVideoEffectsManager::PresetItemDown(int32_t IDx)
{
    if (IDx < 0 || IDx >= ImageEffectsCount() - 1)
        return -1;
    std::swap(FImageEffects[IDx], FImageEffects[IDx + 1]);
    return IDx + 1;
}

void TVideoEffectsManager::UpdEffect(int32_t EffID, const TImageEffect *Effect)
{
    FImageEffects.at(EffID)->CopyFrom(Effect);
}

void TVideoEffectsManager::ClearImageEffects()
{
    FImageEffects.clear();
    CategoryIndex = -1;
    PresetIndex = -1;
}

void TVideoEffectsManager::ClearSysEffects()
{
    FSysEffects.clear();
}

void TVideoEffectsManager::ResetSysEffects()
{
    for (auto &e : FSysEffects)
        e->Enabled = false;
}

void TVideoEffectsManager::DisableRotate()
{
    for (auto &e : FSysEffects)
        if (dynamic_cast<TRotateEffect *>(e.get()))
            e->Enabled = false;
}

void TVideoEffectsManager::ClearEffects()
{
    SetAlpha(100);
    ClearImageEffects();
    ResetSysEffects();
    FAutoLevels->Enabled = false;
    // Values only: the table stays as built until the values are assigned again.
    FSysBCSHEffect->FValues = TBCSHValues{};
}

void TVideoEffectsManager::DisableEffects()
{
    SetAlpha(100);
    for (auto &e : FImageEffects)
        e->Enabled = false;
    ResetSysEffects();
    FAutoLevels->Enabled = false;
}

void TVideoEffectsManager::CopyImageEffects(const TVideoEffectsManager &Manager)
{
    ClearImageEffects();
    for (const auto &src : Manager.FImageEffects) {
        TImageEffect *e = CreateEffByType(src->EFType());
        if (!e)
            continue; // classes without a number are not copied
        AddImageEffect(e);
        e->CopyFrom(src.get());
        e->Enabled = src->Enabled;
    }
    FSysBCSHEffect->CopyFrom(Manager.FSysBCSHEffect.get());
    FSpeedItemIndex = Manager.FSpeedItemIndex;
    FSpeedVideo = Manager.FSpeedVideo;
    FVideoStabFilter = Manager.FVideoStabFilter;
}

void TVideoEffectsManager::CopyFrom(const TVideoEffectsManager *Manager)
{
    if (!Manager) {
        ClearImageEffects();
        ResetSysEffects();
        FAutoLevels->Enabled = false;
        FSysBCSHEffect->Enabled = false;
        FSpeedItemIndex = 5;
        FSpeedVideo = 1.0;
        FVideoStabFilter = 0;
        return;
    }
    SetAlpha(Manager->FAlpha);
    for (int32_t i = 0; i < Manager->SysEffectsCount(); ++i) {
        const TImageEffect *src = Manager->FSysEffects[i].get();
        const int32_t j = SysEffectIndexByClassName(src->ClassName());
        if (j < 0)
            continue;
        FSysEffects[j]->CopyFrom(src);
        FSysEffects[j]->Enabled = src->Enabled;
        if (j != i && i < SysEffectsCount()) {
            auto moved = std::move(FSysEffects[j]);
            FSysEffects.erase(FSysEffects.begin() + j);
            FSysEffects.insert(FSysEffects.begin() + i, std::move(moved));
        }
    }
    CopyImageEffects(*Manager);
}

void TVideoEffectsManager::CopyImageEffectsFrom(const TVideoEffectsManager *Manager)
{
    if (!Manager) {
        CopyFrom(nullptr);
        return;
    }
    SetAlpha(Manager->FAlpha);
    CopyImageEffects(*Manager);
}

int32_t TVideoEffectsManager::SysEffectIndexByClassName(const QString &ClassName) const
{
    for (int32_t i = 0; i < SysEffectsCount(); ++i)
        if (FSysEffects[i]->ClassName() == ClassName)
            return i;
    return -1;
}

// --- rotation, flips, rectangles, state ---

int32_t TVideoEffectsManager::GetAngleRotate() const
{
    int32_t a = 0;
    for (const auto &e : FSysEffects) {
        if (!e->Enabled)
            continue;
        if (dynamic_cast<const TRotate90RightEffect *>(e.get()))
            a += 90;
        else if (dynamic_cast<const TRotate90LeftEffect *>(e.get()))
            a -= 90;
        else if (dynamic_cast<const TRotate180Effect *>(e.get()))
            a += 180;
    }
    return a;
}

void TVideoEffectsManager::SetAngleRotate(int32_t Angle)
{
    if (FSysEffects.empty())
        BuildSysEffects();
    DisableRotate();
    const int32_t a = Angle % 360; // keeps the sign
    auto enable = [this](const QString &cls) {
        const int32_t i = SysEffectIndexByClassName(cls);
        if (i >= 0)
            FSysEffects[i]->Enabled = true;
    };
    if (a == 90)
        enable(QStringLiteral("TRotate90RightEffect"));
    else if (a == 180 || a == -180)
        enable(QStringLiteral("TRotate180Effect"));
    else if (a == 270 || a == -90)
        enable(QStringLiteral("TRotate90LeftEffect"));
}

void TVideoEffectsManager::SetAreaRotate(const TRect &Area)
{
    FAreaRotate = Area;
    for (auto &e : FSysEffects)
        if (dynamic_cast<TRotate90LeftEffect *>(e.get()) || dynamic_cast<TRotate90RightEffect *>(e.get()))
            static_cast<TRotateEffect *>(e.get())->FAreaRotate = Area;
}

void TVideoEffectsManager::SetEffectRect(const TRect &Value)
{
    if (Value == FEffectRect)
        return;
    for (auto &e : FImageEffects)
        if (e->isDinamic_)
            e->FEffectRect = Value;
    FEffectRect = Value;
}

void TVideoEffectsManager::SetAlpha(int32_t Value)
{
    FAlpha = std::clamp(Value, 0, 100);
}

void TVideoEffectsManager::SetFPS(double Value)
{
    if (Value != fFPS)
        fFPS = Value;
}

TActiveEffects TVideoEffectsManager::GetIsActive() const
{
    TActiveEffects s;
    const TBCSHValues &v = FSysBCSHEffect->FValues;
    s[aeAutoLevels] = FAutoLevels->Enabled;
    s[aeBCSH] =
        FSysBCSHEffect->Enabled && (v.Brightness != 0 || v.Contrast != 0 || v.Saturation != 0 || v.Hue != 0);
    s[aeSpeed] = FSpeedVideo != 1.0;
    s[aeStab] = FVideoStabFilter != 0;
    s[aeEffects] =
        std::any_of(FImageEffects.begin(), FImageEffects.end(), [](auto &e) { return e->Enabled; });
    s[aeSysEffects] = std::any_of(FSysEffects.begin(), FSysEffects.end(), [](auto &e) { return e->Enabled; });
    return s;
}

TActiveEffects TVideoEffectsManager::GetIsImageEffectsActive() const
{
    TActiveEffects s;
    s[aeEffects] =
        std::any_of(FImageEffects.begin(), FImageEffects.end(), [](auto &e) { return e->Enabled; });
    return s;
}

bool TVideoEffectsManager::UsedDinamicEffects() const
{
    return std::any_of(FImageEffects.begin(), FImageEffects.end(),
                       [](auto &e) { return e->Enabled && e->isDinamic_; });
}

bool TVideoEffectsManager::UsedEffects(const TEffsType &EffTypes) const
{
    return std::any_of(FImageEffects.begin(), FImageEffects.end(),
                       [&](auto &e) { return e->Enabled && EffTypes.test(e->EFType()); });
}

TImageEffect *TVideoEffectsManager::CurvesEffect() const
{
    for (auto it = FImageEffects.rbegin(); it != FImageEffects.rend(); ++it)
        if ((*it)->ClassName() == QLatin1String("TCurvesEffect"))
            return it->get();
    return nullptr;
}

TToningEffect *TVideoEffectsManager::ToningEffect() const
{
    return FirstOfClass<TToningEffect>(FImageEffects);
}

TVideoOverlayEffect *TVideoEffectsManager::VideoOverlayEffect() const
{
    return FirstOfClass<TVideoOverlayEffect>(FImageEffects);
}

TFlipHEffect *TVideoEffectsManager::FlipHEffect() const
{
    for (auto &e : FSysEffects)
        if (auto *f = dynamic_cast<TFlipHEffect *>(e.get()))
            return f;
    return nullptr;
}

TFlipVEffect *TVideoEffectsManager::FlipVEffect() const
{
    for (auto &e : FSysEffects)
        if (auto *f = dynamic_cast<TFlipVEffect *>(e.get()))
            return f;
    return nullptr;
}

// --- painting ---

bool TVideoEffectsManager::Prepare(const TPoint &ImageSize)
{
    if (ImageSize.X <= 0 || ImageSize.Y <= 0)
        return false;
    FAutoLevels->Init(ImageSize);
    for (auto &e : FSysEffects)
        e->Init(ImageSize);
    for (auto &e : FImageEffects)
        e->Init(ImageSize);
    return true;
}

bool TVideoEffectsManager::PaintEffect(TImageEffect &Effect, TBitmap32 &Frame, bool ThroughCopy)
{
    if (Effect.FMasterAlpha <= 0)
        return false;
    if (Effect.FMasterAlpha >= 255 && !ThroughCopy) {
        Effect.OnPaint32(Frame);
        return true;
    }
    FRenderImage->Assign(Frame);
    FRenderImage->ResetClipRect();
    Effect.OnPaint32(*FRenderImage);
    FRenderImage->SetDrawMode(dmBlend);
    FRenderImage->SetMasterAlpha(uint32_t(Effect.FMasterAlpha));
    Frame.Draw(0, 0, *FRenderImage);
    return true;
}

bool TVideoEffectsManager::OnOutputPaint(TBitmap32 &Bitmap32, bool IsEncoder)
{
    (void)IsEncoder;
    if (FLoading || Bitmap32.Width() <= 0 || Bitmap32.Height() <= 0)
        return false;
    bool painted = false;
    auto paintGuarded = [&](TImageEffect &e, bool throughCopy) {
        try {
            painted |= PaintEffect(e, Bitmap32, throughCopy);
        } catch (const std::exception &) {
            LogSwallowedException("TVideoEffectsManager.OnOutputPaint", e.ClassName());
            painted = true; // attempted; the frame keeps what the effect made of it
        }
    };
    auto passes = [this](const TImageEffect &e) {
        return e.Enabled || (ForcedPaintCurve && e.ClassName() == QLatin1String("TCurvesEffect"));
    };
    try {
        if (FEffectRect.Width() > 0 && FEffectRect.Height() > 0)
            Bitmap32.SetClipRect(FEffectRect);
        if (FAutoLevels->Enabled && FSysBCSHEffect->Enabled) {
            FAutoLevels->PaintThen(Bitmap32, *FSysBCSHEffect); // one pass over the frame for both
            painted = true;
        } else if (FAutoLevels->Enabled) {
            FAutoLevels->OnPaint32(Bitmap32);
            painted = true;
        } else if (FSysBCSHEffect->Enabled) {
            FSysBCSHEffect->OnPaint32(Bitmap32);
            painted = true;
        }
        if (FAlpha == 100)
            FSourceImage->SetSize(0, 0);
        else
            FSourceImage->Assign(Bitmap32);
        for (auto &e : FImageEffects)
            if (!e->isDinamic_ && passes(*e))
                paintGuarded(*e, false);
        TImageEffect *shake = nullptr;
        if (FDinamicEffectPaint)
            for (auto &e : FImageEffects) {
                if (!e->isDinamic_ || !passes(*e))
                    continue;
                const QString cls = e->ClassName();
                if (cls == QLatin1String("TShakeEffect"))
                    shake = e.get(); // painted after the strength blend
                else
                    paintGuarded(*e, cls == QLatin1String("THorizLineEffect"));
            }
        if (FAlpha != 100 && !FSourceImage->Empty()) {
            TColor32 *p = FSourceImage->Bits();
            for (size_t i = 0, n = size_t(FSourceImage->Width()) * FSourceImage->Height(); i < n; ++i)
                p[i] |= 0xFF000000u;
            FSourceImage->SetDrawMode(dmBlend);
            FSourceImage->SetMasterAlpha(uint32_t(Round((100 - FAlpha) * 255 / 100.0)));
            Bitmap32.Draw(TRect{0, 0, Bitmap32.Width(), Bitmap32.Height()}, FSourceImage->BoundsRect(),
                          *FSourceImage);
        }
        if (shake && shake->Enabled)
            paintGuarded(*shake, false);
        TImageEffect *left = nullptr, *right = nullptr;
        for (auto &e : FSysEffects) {
            if (!e->Enabled)
                continue;
            if (dynamic_cast<TRotate90LeftEffect *>(e.get()))
                left = e.get();
            else if (dynamic_cast<TRotate90RightEffect *>(e.get()))
                right = e.get();
            else if ((dynamic_cast<TRotateEffect *>(e.get()) && IgnoreRotate) ||
                     ((dynamic_cast<TFlipHEffect *>(e.get()) || dynamic_cast<TFlipVEffect *>(e.get())) &&
                      IgnoreFlip))
                painted = true; // skipped on purpose
            else
                painted |= PaintEffect(*e, Bitmap32);
        }
        if ((left != nullptr) != (right != nullptr)) {
            if (IgnoreRotate)
                painted = true;
            else
                painted |= PaintEffect(left ? *left : *right, Bitmap32);
        }
    } catch (const std::exception &) {
        // Ends the pipeline early; the clip rectangle is still reset below.
        LogSwallowedException("TVideoEffectsManager.OnOutputPaint");
    }
    Bitmap32.ResetClipRect();
    return painted;
}

bool TVideoEffectsManager::OnOutputPaint(TBitmap &Bitmap, bool IsEncoder)
{
    if (FLoading)
        return false;
    try {
        TBitmap32 frame;
        frame.SetDrawMode(dmBlend);
        VclBitmapToFrame(Bitmap, frame);
        OnOutputPaint(frame, IsEncoder);
        FrameToVclBitmap(frame, Bitmap);
    } catch (const std::exception &) {
        LogSwallowedException("TVideoEffectsManager.OnOutputPaint");
    }
    return false;
}

void TVideoEffectsManager::GetPreview(const TBitmap32 &OriginalBitmap, TBitmap32 &Img, int32_t W, int32_t H)
{
    if (W == -1 && H == -1)
        W = H = 160;
    ResizeBitmap32To(&OriginalBitmap, &Img, W, H, true);
    OnOutputPaint(Img, false);
}

void TVideoEffectsManager::SavePreview(const QString &SaveTo, const TBitmap32 &OriginalBitmap, int32_t W,
                                       int32_t H)
{
    TBitmap32 img;
    GetPreview(OriginalBitmap, img, W, H);
    SaveBitmap32ToFile(img, SaveTo, -1);
}

// --- stored forms ---

void TVideoEffectsManager::SaveToXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    TElementDocXML *b = XML.AddElementXML(kEffects, RootElement);
    XML.WriteInteger(b, QStringLiteral("CategoryIndex"), CategoryIndex);
    XML.WriteInteger(b, QStringLiteral("PresetIndex"), PresetIndex);
    XML.WriteInteger(b, QStringLiteral("Alpha"), FAlpha);
    for (auto &e : FImageEffects)
        e->SaveToXML(XML, b);
    for (auto &e : FSysEffects)
        e->SaveToXML(XML, b);
    FAutoLevels->SaveToXML(XML, b);
    FSysBCSHEffect->SaveToXML(XML, b);
    TElementDocXML *speed = XML.AddElementXML(QStringLiteral("SpeedEffect"), b);
    XML.WriteInteger(speed, QStringLiteral("SpeedItemIndex"), FSpeedItemIndex);
    XML.WriteDouble(speed, QStringLiteral("SpeedVideo"), FSpeedVideo);
    TElementDocXML *stab = XML.AddElementXML(QStringLiteral("VideoStabFilter"), b);
    XML.WriteInteger(stab, QStringLiteral("VideoStabFilterIndex"), FVideoStabFilter);
}

std::unique_ptr<TImageEffect> TVideoEffectsManager::CreateEffByClassName(const QString &ClassName)
{
    const auto &table = EffectsByClassName();
    const auto it = table.find(ClassName);
    return it == table.end() ? nullptr : it->second();
}

void TVideoEffectsManager::LoadFromXML(TProjectFile &XML, TElementDocXML *RootElement, bool LoadSysEffects,
                                       bool LoadOnlySysEffects)
{
    struct TLoadingFlag {
        bool &F;
        explicit TLoadingFlag(bool &f) : F(f) { F = true; }
        ~TLoadingFlag() { F = false; }
    } loading(FLoading);

    if (LoadOnlySysEffects)
        DisableEffects();
    else if (LoadSysEffects)
        ClearEffects();
    else
        ClearImageEffects();
    if (!RootElement)
        return;

    TElementDocXML *b = RootElement;
    if (RootElement->FName == kSettings) {
        b = RootElement->FElements.empty() ? nullptr : RootElement->FElements.front().get();
        if (!b || XML.ReadInteger(b, QStringLiteral("ElCount"), 0) == 0) {
            TElementDocXML *eff = XML.GetElementXML(kEffects, RootElement);
            b = eff ? eff : RootElement;
        }
    }

    if (b->FName == kSettings) {
        // The old form, read but never written.
        if (b->FElements.empty())
            return;
        b = b->FElements.front().get();
        CategoryIndex = XML.ReadInteger(b, QStringLiteral("CategoryIndex"), -1);
        PresetIndex = XML.ReadInteger(b, QStringLiteral("PresetIndex"), -1);
        FAlpha = XML.ReadInteger(b, QStringLiteral("Alpha"), 100);
        // Only the indexes that have their "ElInfo" element can add an effect, so a damaged count
        // far above them costs nothing.
        const int64_t count = XML.ReadInteger(b, QStringLiteral("ElCount"), 0);
        for (const int32_t i : StoredIndexes(b, QStringLiteral("ElInfo"), count)) {
            TElementDocXML *info = XML.GetElementXML(QStringLiteral("ElInfo") + QString::number(i), b);
            const QString type =
                info ? XML.ReadString(info, QStringLiteral("Elinfo_Type"), QString()) : QString();
            TImageEffect *e = CreateEffByType(EffectTypeFromName(type));
            if (!e)
                continue;
            AddImageEffect(e);
            TElementDocXML *el = XML.GetElementXML(QStringLiteral("El") + QString::number(i), b);
            if (!el || el->FElements.empty())
                return; // the effect made for this index keeps its defaults
            e->LoadFromXMLElement(XML, el->FElements.front().get());
        }
        return;
    }

    CategoryIndex = XML.ReadInteger(b, QStringLiteral("CategoryIndex"), -1);
    PresetIndex = XML.ReadInteger(b, QStringLiteral("PresetIndex"), -1);
    FAlpha = XML.ReadInteger(b, QStringLiteral("Alpha"), 100);
    if (!LoadOnlySysEffects)
        for (const auto &child : b->FElements) {
            std::unique_ptr<TImageEffect> e = CreateEffByClassName(child->FName);
            if (!e)
                continue; // system elements, other keys and effects of later versions
            e->LoadFromXMLElement(XML, child.get());
            e->FVideoEffectsManager = this;
            FImageEffects.push_back(std::move(e));
        }
    if (LoadSysEffects) {
        for (auto &e : FSysEffects)
            e->LoadFromXML(XML, b);
        FAutoLevels->LoadFromXML(XML, b);
        FSysBCSHEffect->LoadFromXML(XML, b);
        TElementDocXML *speed = XML.GetElementXML(QStringLiteral("SpeedEffect"), RootElement);
        FSpeedItemIndex = speed ? XML.ReadInteger(speed, QStringLiteral("SpeedItemIndex"), 5) : 5;
        FSpeedVideo = speed ? XML.ReadDouble(speed, QStringLiteral("SpeedVideo"), 1.0) : 1.0;
        TElementDocXML *stab = XML.GetElementXML(QStringLiteral("VideoStabFilter"), RootElement);
        FVideoStabFilter = stab ? XML.ReadInteger(stab, QStringLiteral("VideoStabFilterIndex"), 0) : 0;
    }
}

QString TVideoEffectsManager::SaveToString()
{
    TProjectFile xml;
    // The stack's string form is declared UTF-8; the reader decodes such text back.
    xml.SimploXML()->UTFType = TUTFType::UTF8;
    try {
        TElementDocXML *root = xml.AddElementXML(kSettings, nullptr);
        SaveToXML(xml, root);
    } catch (const std::exception &) {
        // What was written so far is answered.
        LogSwallowedException("TVideoEffectsManager.SaveToString");
    }
    return Escape(xml.SimploXML()->AsString(false));
}

void TVideoEffectsManager::LoadFromString(const QString &Str, bool LoadSysEffects, bool LoadOnlySysEffects)
{
    // LoadOnlySysEffects only decides what an empty string clears: a stored one gives its image
    // effects as well, which callers asking for the turn rely on.
    LoadStringForm(Str, LoadSysEffects, LoadOnlySysEffects, false, "TVideoEffectsManager.LoadFromString");
}

void TVideoEffectsManager::LoadSysEffectsFromString(const QString &Str)
{
    LoadStringForm(Str, true, true, true, "TVideoEffectsManager.LoadSysEffectsFromString");
}

void TVideoEffectsManager::LoadStringForm(const QString &Str, bool LoadSysEffects, bool LoadOnlySysEffects,
                                          bool SkipImageEffects, const char *Where)
{
    if (Str.isEmpty()) {
        if (LoadOnlySysEffects)
            DisableEffects();
        else if (LoadSysEffects)
            ClearEffects();
        else
            ClearImageEffects();
        return;
    }
    try {
        TProjectFile xml;
        xml.SimploXML()->LoadFromString(Unescape(Str));
        LoadFromXML(xml, xml.GetRoot(), LoadSysEffects, SkipImageEffects);
    } catch (const std::exception &) {
        // The stack keeps what was loaded before the error.
        LogSwallowedException(Where);
    }
}

void TVideoEffectsManager::SavePresetToFile(const QString &FileName)
{
    TProjectFile xml;
    xml.SetFileName(FileName);
    // A file that cannot be made or written raises to the caller, as a project save does; the
    // previous preset at FileName is then left as it was.
    xml.OpenFile(false);
    try {
        SaveToXML(xml, nullptr);
    } catch (const std::exception &) {
        // What was written so far is saved.
        LogSwallowedException("TVideoEffectsManager.SavePresetToFile");
    }
    xml.FlushXML();
    xml.CloseFile();
}

void TVideoEffectsManager::LoadPresetFromFile(const QString &FileName)
{
    if (!QFileInfo::exists(FileName))
        return;
    TProjectFile xml;
    xml.SetFileName(FileName);
    xml.OpenFile(true);
    try {
        LoadFromXML(xml, xml.GetRoot(), false, false);
    } catch (const std::exception &) {
        LogSwallowedException("TVideoEffectsManager.LoadPresetFromFile");
    }
}

void TVideoEffectsManager::LoadPresetCategoryes()
{
    CategoryesList->Clear();
    const QDir dir(ProgramFolder + QStringLiteral("Data/Presets"));
    if (dir.exists())
        for (const QString &name :
             dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
            if (!name.contains(u'.'))
                CategoryesList->Add(name);
    CategoryesList->Add(QStringLiteral("UserEffects"));
}

void TVideoEffectsManager::LoadPresetListByIdx(int32_t CategoryIdx, TStrings &STL)
{
    const int32_t count = CategoryesList->Count();
    if (CategoryIdx < 0 || CategoryIdx >= count)
        return;
    STL.Clear();
    const QString presets = ProgramFolder + QStringLiteral("Data/Presets");
    if (CategoryIdx == 0) {
        const QString favourites = AppDataFolder + QStringLiteral("Favorites.dat");
        if (!QFileInfo::exists(favourites))
            return;
        TStringList lines;
        lines.LoadFromFile(favourites);
        // A line is a path below the presets folder; one that leaves it is ignored.
        const QString root = QDir::cleanPath(presets) + u'/';
        for (int32_t i = 0; i < lines.Count(); ++i) {
            const QString line = QString(lines.Strings(i)).trimmed().replace(u'\\', u'/');
            const QString file = QDir::cleanPath(presets + u'/' + line);
            if (!line.isEmpty() && file.startsWith(root))
                STL.Add(file);
        }
        return;
    }
    const QString folder = CategoryIdx == count - 1 ? AppDataFolder + QStringLiteral("UserPresets")
                                                    : presets + u'/' + CategoryesList->Strings(CategoryIdx);
    const QDir dir(folder);
    for (const QString &name :
         dir.entryList({QStringLiteral("*.eff")}, QDir::Files | QDir::Hidden, QDir::Name))
        STL.Add(folder + u'/' + name);
}

void TVideoEffectsManager::LoadPresetListByCat(const QString &CategoryName)
{
    (void)CategoryName;
}

void TVideoEffectsManager::LoadPresetImageByIDx(TBitmap32List &PrewImageList, const TBitmap32 &OriginalBitmap,
                                                int32_t CategoryIDx, TImageEnMView &ImageList,
                                                TColor32 Background, bool NOEffectsPreset)
{
    if (CategoryIDx < 0 || CategoryIDx >= CategoryesList->Count())
        return;
    ImageList.Clear();
    PrewImageList.Clear();
    {
        // The browser repaints once, with the whole list.
        struct TUpdateLock {
            TImageEnMView &View;
            explicit TUpdateLock(TImageEnMView &AView) : View(AView) { View.LockUpdate(); }
            ~TUpdateLock() { View.UnlockUpdate(); }
        } lock(ImageList);

        TStringList files;
        LoadPresetListByIdx(CategoryIDx, files);
        const QString noEffects = ProgramFolder + QStringLiteral("Data/Presets/No_Effects.eff");
        if (NOEffectsPreset && QFileInfo::exists(noEffects))
            files.Add(noEffects);

        // The source picture over the background, above the caption strip; every preset starts
        // from a copy of it.
        TBitmap32 plain;
        try {
            const int32_t border = ImageList.SelectionWidth();
            const int32_t caption = int32_t(Round(ScreenScale * 15)) - 2 * border;
            const int32_t w = ImageList.ThumbWidth() - 2 * border, h = ImageList.ThumbHeight() - caption;
            if (w > 0 && h > 0) {
                plain.SetSize(w, h);
                plain.Clear(Background);
                TBitmap32 fitted;
                ResizeBitmap32To(&OriginalBitmap, &fitted, w, h, true);
                const TRect place = FitAspectInRectAligned(TRect{0, 0, w, h - caption}, fitted.Width(),
                                                           fitted.Height(), 2, 2);
                if (!fitted.Empty() && place.Width() > 0 && place.Height() > 0)
                    plain.Draw(place, fitted.BoundsRect(), fitted);
            }
        } catch (const std::exception &) {
            LogSwallowedException("TVideoEffectsManager.LoadPresetImageByIDx");
        }

        for (int32_t i = 0; i < files.Count(); ++i) {
            const QString path = files.Strings(i);
            if (!QFileInfo::exists(path))
                continue;
            // Tag 0: the painter has yet to draw the preset's effects on the thumbnail.
            const int32_t idx = ImageList.AppendImage(QImage());
            ImageList.SetImageTag(idx, 0);
            ImageList.SetImageFileName(idx, path);
            ImageList.SetImageBottomText(idx, QString());
            PrewImageList.Add(plain);
        }
    }
    if (ImageList.ImageCount() > 0)
        ImageList.SetSelectedImage(0);
}

void TVideoEffectsManager::SetLayerImprovement(const TLayerImproveData &Data)
{
    TBCSHValues Values{Data.Brightness, Data.Contrast, Data.Saturation, Data.Hue};
    if (Data.AutoContrastAndSatur) {
        Values.Contrast += 20;
        Values.Saturation += 20;
    }
    SysBCSHEffect()->SetValues(Values);
    AutoLevels()->Enabled = Data.AutoLevels;
}

namespace
{

// Whether the effect's texture is a picture the effect can draw with: a file that is there and
// that the picture loader reads.
bool EffectTextureReadable(const QString &Texture)
{
    if (!QFileInfo(Texture).isFile())
        return false;
    TBitmap32 probe;
    try {
        LoadPictureToBitmap32(&probe, Texture, 16, 16);
    } catch (const std::exception &) {
        LogSwallowedException("EffectTextureReadable", Texture);
        return false;
    }
    return !probe.Empty();
}

} // namespace

QStringList SkippedEffects(const QString &EffectsData)
{
    QStringList skipped;
    if (EffectsData.isEmpty())
        return skipped;
    // Classes the manager keeps as its own, never as user effects.
    static const QStringList own{TRotate90RightEffect().ClassName(), TRotate90LeftEffect().ClassName(),
                                 TRotate180Effect().ClassName(),     TFlipHEffect().ClassName(),
                                 TFlipVEffect().ClassName(),         TAutoLevelsEffect().ClassName(),
                                 TSysBCSHEffect().ClassName()};
    try {
        TProjectFile xml;
        xml.SimploXML()->LoadFromString(Unescape(EffectsData));
        TElementDocXML *root = xml.GetRoot();
        if (!root)
            return skipped;
        // The element the load takes the effects from.
        TElementDocXML *b = root;
        if (root->FName == kSettings) {
            b = root->FElements.empty() ? nullptr : root->FElements.front().get();
            if (!b || xml.ReadInteger(b, QStringLiteral("ElCount"), 0) == 0) {
                TElementDocXML *eff = xml.GetElementXML(kEffects, root);
                b = eff ? eff : root;
            }
        }
        // The old form names its effects by number.
        if (b->FName == kSettings)
            return skipped;
        const QString enabledKey = QStringLiteral("E");
        for (const auto &child : b->FElements) {
            // Every stored effect carries its "E"; other children are settings.
            if (!xml.TagExists(child.get(), enabledKey) || own.contains(child->FName))
                continue;
            const auto &table = EffectsByClassName();
            const auto make = table.find(child->FName);
            if (make == table.end()) {
                skipped << child->FName;
                continue;
            }
            const std::unique_ptr<TImageEffect> e = make->second();
            e->LoadFromXMLElement(xml, child.get());
            const QString texture = e->TextureFile();
            if (!texture.isEmpty() && !EffectTextureReadable(texture)) {
                skipped << e->Name() + QStringLiteral(" (") + texture + QLatin1Char(')');
                continue;
            }
            // Below 0 the effect is drawn with no weight at all.
            const QString alphaKey = QStringLiteral("MasterAlpha");
            const int64_t alpha = xml.ReadInteger(child.get(), alphaKey, 0);
            if (alpha < 0)
                skipped << e->Name() + QStringLiteral(" (") + alphaKey + QLatin1Char(' ') +
                               QString::number(alpha) + QLatin1Char(')');
        }
    } catch (const std::exception &) {
        LogSwallowedException("SkippedEffects");
    }
    return skipped;
}
