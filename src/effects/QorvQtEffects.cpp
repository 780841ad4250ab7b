/*
 * Applies one clip's colour settings to 32-bit frames and stores them as XML or as an escaped
 * string. Prepare measures the average brightness and builds the blurred copy when Contrast or
 * Clarity asks for them; OnPaint then reads both, so Prepare comes first. Values already cached
 * are kept, so for a new picture AvrBrightClear and BlurBitmapDelete must be called before
 * Prepare. Painting runs auto enhancement, colour correction and the table in that order, then
 * blends by FAlpha. Loading starts from the defaults, except that FAlpha keeps its value until a
 * stored one is read.
 */
#include "src/effects/QorvQtEffects.h"

#include "platform/colorcorrection/ColorCorrection.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "src/foundation/ProgramConsts.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"

#include <QFileInfo>

#include <algorithm>
#include <cfenv>

namespace
{

// Masks floating-point exceptions for a scope and restores the previous state.
class TFloatStateGuard
{
public:
    // Saves the floating-point state, clears its flags and turns traps off, so a division by zero
    // in a filter gives infinity or NaN instead of stopping the program.
    TFloatStateGuard() { std::feholdexcept(&FEnv); }
    // Puts back the saved state, flags included; whatever was raised inside the scope is
    // forgotten.
    ~TFloatStateGuard() { std::fesetenv(&FEnv); }
    // A copy would restore the state a second time, at the end of its own scope.
    TFloatStateGuard(const TFloatStateGuard &) = delete;
    TFloatStateGuard &operator=(const TFloatStateGuard &) = delete;

private:
    std::fenv_t FEnv;
};

const QString kQtEff = QStringLiteral("QtEff");

// The table named by a clip's settings, which come from outside: only a plain file name inside the
// program's table folder is taken, and a link there must not lead out of it. Empty otherwise.
QString LutFilePath(const QString &Name)
{
    // Checked before the disk is touched. "warm.cube" passes; "../warm.cube" and "a/warm.cube"
    // give an empty path, and so does "a..b.cube", since two dots are refused anywhere in the
    // name.
    if (Name.isEmpty() || Name.contains(u'/') || Name.contains(u'\\') || Name.contains(QLatin1String("..")) ||
        Name.contains(QChar(0)))
        return QString();
    // The canonical path has its links resolved and is empty for a folder that does not exist.
    const QString folder = QFileInfo(ProgramFolder + QStringLiteral("Resources/Filters/ColorCorrection/lut"))
                               .canonicalFilePath();
    if (folder.isEmpty())
        return QString();
    const QFileInfo file(folder + u'/' + Name);
    if (!file.isFile())
        return QString();
    // The file's links are resolved before the comparison. The slash after the folder matters:
    // without it a target in a sibling such as "lut2" would match the prefix "lut".
    const QString path = file.canonicalFilePath();
    return path.startsWith(folder + u'/') ? path : QString();
}

} // namespace

// The bitmap object exists from here on, because the methods use it without a null test; an empty
// bitmap means that there is no blurred copy.
TQorvQtEffects::TQorvQtEffects() : BlurBitmap(std::make_unique<TBitmap32>()) {}

TQorvQtEffects::~TQorvQtEffects() = default;

// Resets the chosen groups to the header's defaults. Both frame caches are dropped whichever flags
// are given, and FAlpha is left alone.
void TQorvQtEffects::Clear(bool ClearAuto, bool ClearOthers, bool ClearLuts)
{
    if (ClearAuto) {
        AutoEnhancement = false;
        AutoLight = 50;
        AutoColor = 50;
    }
    if (ClearOthers) {
        GrayscaleMode = NegativeMode = false;
        Saturation = Vibrance = Clarity = Temperature = Tint = Exposition = Contrast = 0;
    }
    if (ClearLuts) {
        Lut3DActive = false;
        Lut3DPreset.clear();
        Lut3DOpacity = 100;
    }
    AvrBrightClear();
    BlurBitmapDelete();
}

// Src must be another object, since Clear runs before anything is read from it. A null Src
// therefore means a plain reset. The caches are not taken over, because they belong to the frame
// the source was prepared with, and neither object's lock is taken here.
void TQorvQtEffects::CopyFrom(const TQorvQtEffects *Src)
{
    Clear(true, true, true);
    if (!Src)
        return;
    AutoEnhancement = Src->AutoEnhancement;
    AutoLight = Src->AutoLight;
    AutoColor = Src->AutoColor;
    GrayscaleMode = Src->GrayscaleMode;
    NegativeMode = Src->NegativeMode;
    Saturation = Src->Saturation;
    Vibrance = Src->Vibrance;
    Clarity = Src->Clarity;
    Temperature = Src->Temperature;
    Tint = Src->Tint;
    Exposition = Src->Exposition;
    Contrast = Src->Contrast;
    Lut3DActive = Src->Lut3DActive;
    Lut3DPreset = Src->Lut3DPreset;
    Lut3DOpacity = Src->Lut3DOpacity;
}

bool TQorvQtEffects::IsActive() const
{
    return AutoEnhancement || IsActiveColorCorrection();
}

// An active table counts as colour correction, so a clip with a table alone also passes through
// CCColorCorrection, with zero amounts, before ApplyLut.
bool TQorvQtEffects::IsActiveColorCorrection() const
{
    return GrayscaleMode || NegativeMode || Lut3DActive || Saturation != 0 || Vibrance != 0 || Clarity != 0 ||
           Temperature != 0 || Tint != 0 || Exposition != 0 || Contrast != 0;
}

// Stricter than !IsActive(): a changed table opacity or alpha must survive SaveToString even while
// no effect is on. AutoLight and AutoColor are not compared, because loading ignores them when
// AutoEnhancement is off.
bool TQorvQtEffects::IsNeutral() const
{
    return !AutoEnhancement && !IsActiveColorCorrection() && Lut3DOpacity == 100 && FAlpha == 100;
}

void TQorvQtEffects::BlurBitmapDelete()
{
    BlurBitmap->SetSize(0, 0);
}

void TQorvQtEffects::SetAlpha(int32_t Value)
{
    FAlpha = std::clamp(Value, 0, 100);
}

bool TQorvQtEffects::Prepare(TBitmap32 &Bitmap32)
{
    // INT32_MIN marks a brightness not measured yet. Once measured, the value serves later frames
    // until AvrBrightClear.
    if (Contrast != 0 && AvrBright == INT32_MIN)
        CCAvrBright(Bitmap32.Width(), Bitmap32.Height(), Bitmap32.Bits(), &AvrBright);
    if (Clarity != 0) {
        if (BlurBitmap->Empty()) {
            // Taken from the frame as it is now, so Prepare has to see the picture before OnPaint
            // changes it in place. An existing copy is not compared in size here; OnPaint does
            // that.
            BlurBitmap->Assign(Bitmap32);
            CCBlur(BlurBitmap->Width(), BlurBitmap->Height(), BlurBitmap->Bits());
        }
    } else
        BlurBitmapDelete();
    return true;
}

void TQorvQtEffects::ApplyLut(TBitmap32 &Work)
{
    const QString path = LutFilePath(Lut3DPreset);
    if (path.isEmpty())
        return;
    if (!FLut || path != FLutPath) {
        FLut = std::make_unique<TCubeLut>();
        // Remembered before loading, so a path is parsed once whatever the outcome, not again for
        // each frame.
        FLutPath = path;
        QString error;
        FLut->LoadFromFile(path, error);
    }
    FLut->Apply(Work.Width(), Work.Height(), Work.Bits(), Lut3DOpacity);
}

bool TQorvQtEffects::OnPaint(TBitmap32 &ABitmap32)
{
    TFloatStateGuard fpu;
    try {
        std::unique_ptr<TBitmap32> copy;
        // Below full alpha the passes work on a copy, so the untouched frame is still there to
        // blend onto. At 100 they work on the frame itself and the copy is saved.
        if (FAlpha != 100) {
            copy = std::make_unique<TBitmap32>();
            copy->Assign(ABitmap32);
        }
        TBitmap32 &work = copy ? *copy : ABitmap32;
        const int32_t w = work.Width(), h = work.Height();
        if (AutoEnhancement)
            CCAutoImprove(w, h, work.Bits(), AutoLight, AutoColor);
        if (IsActiveColorCorrection()) {
            // The blurred copy must match the frame; otherwise the frame stands for itself.
            const bool blurFits =
                !BlurBitmap->Empty() && BlurBitmap->Width() == w && BlurBitmap->Height() == h;
            CCColorCorrection(w, h, work.Bits(), blurFits ? BlurBitmap->Bits() : work.Bits(), Saturation,
                              Vibrance, Clarity, Temperature, Tint, Exposition, Contrast, AvrBright,
                              GrayscaleMode ? 1 : 0, NegativeMode ? 1 : 0);
        }
        if (Lut3DActive)
            ApplyLut(work);
        if (copy) {
            // Percent to the 0..255 range: 40 becomes 102.
            copy->SetMasterAlpha(uint32_t(Round(FAlpha / 100.0 * 255)));
            ABitmap32.Draw(0, 0, *copy);
        }
        return true;
    } catch (const std::exception &) {
        // With a copy in use, a failed pass leaves the frame as it was; without one the frame may
        // already hold the passes that ran.
        LogSwallowedException("TQorvQtEffects.OnPaint");
        return false;
    }
}

// Writes all values, defaults included. LoadFromXML looks up the same tag names, so a tag renamed
// on one side alone would load as its default.
void TQorvQtEffects::SaveToXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    TElementDocXML *e = XML.AddElementXML(kQtEff, RootElement);
    XML.WriteBoolean(e, QStringLiteral("AutoEn"), AutoEnhancement);
    XML.WriteInteger(e, QStringLiteral("AutoLg"), AutoLight);
    XML.WriteInteger(e, QStringLiteral("AutoCl"), AutoColor);
    XML.WriteBoolean(e, QStringLiteral("GryMode"), GrayscaleMode);
    XML.WriteBoolean(e, QStringLiteral("NgMode"), NegativeMode);
    XML.WriteInteger(e, QStringLiteral("Sat"), Saturation);
    XML.WriteInteger(e, QStringLiteral("Vibrance"), Vibrance);
    XML.WriteInteger(e, QStringLiteral("Clar"), Clarity);
    XML.WriteInteger(e, QStringLiteral("Temp"), Temperature);
    XML.WriteInteger(e, QStringLiteral("Tint"), Tint);
    XML.WriteInteger(e, QStringLiteral("Expo"), Exposition);
    XML.WriteInteger(e, QStringLiteral("Cont"), Contrast);
    XML.WriteBoolean(e, QStringLiteral("Lt3DAc"), Lut3DActive);
    XML.WriteString(e, QStringLiteral("Lt3DPr"), Lut3DPreset);
    XML.WriteInteger(e, QStringLiteral("Lt3DOp"), Lut3DOpacity);
    XML.WriteInteger(e, QStringLiteral("Alpha"), FAlpha);
}

void TQorvQtEffects::LoadFromXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    // Each read below passes the current value as its default, so a missing tag keeps the reset
    // value. Alpha is the exception: the reset does not touch it, so a missing tag keeps the alpha
    // held before.
    CopyFrom(nullptr);
    TElementDocXML *e = RootElement ? XML.GetElementXML(kQtEff, RootElement) : nullptr;
    if (!e)
        return;
    AutoEnhancement = XML.ReadBoolean(e, QStringLiteral("AutoEn"), AutoEnhancement);
    if (AutoEnhancement) {
        AutoLight = XML.ReadInteger(e, QStringLiteral("AutoLg"), AutoLight);
        AutoColor = XML.ReadInteger(e, QStringLiteral("AutoCl"), AutoColor);
    }
    GrayscaleMode = XML.ReadBoolean(e, QStringLiteral("GryMode"), GrayscaleMode);
    NegativeMode = XML.ReadBoolean(e, QStringLiteral("NgMode"), NegativeMode);
    Saturation = XML.ReadInteger(e, QStringLiteral("Sat"), Saturation);
    Vibrance = XML.ReadInteger(e, QStringLiteral("Vibrance"), Vibrance);
    Clarity = XML.ReadInteger(e, QStringLiteral("Clar"), Clarity);
    Temperature = XML.ReadInteger(e, QStringLiteral("Temp"), Temperature);
    Tint = XML.ReadInteger(e, QStringLiteral("Tint"), Tint);
    Exposition = XML.ReadInteger(e, QStringLiteral("Expo"), Exposition);
    Contrast = XML.ReadInteger(e, QStringLiteral("Cont"), Contrast);
    Lut3DActive = XML.ReadBoolean(e, QStringLiteral("Lt3DAc"), Lut3DActive);
    Lut3DPreset = XML.ReadString(e, QStringLiteral("Lt3DPr"), Lut3DPreset);
    Lut3DOpacity = XML.ReadInteger(e, QStringLiteral("Lt3DOp"), Lut3DOpacity);
    // Goes through the setter for its range: a stored 150 becomes 100.
    SetAlpha(XML.ReadInteger(e, QStringLiteral("Alpha"), FAlpha));
}

QString TQorvQtEffects::SaveToString()
{
    // An empty string stands for neutral settings; LoadFromString turns it back into the defaults.
    if (IsNeutral())
        return QString();
    TProjectFile xml;
    SaveToXML(xml, xml.AddElementXML(QStringLiteral("Settings"), nullptr));
    // Angle brackets are replaced so that the result holds no tag characters: "<Sat>" becomes
    // "&#EM60;Sat&#EM62;". LoadFromString reverses exactly these two replacements.
    return xml.SimploXML()
        ->AsString(false)
        .replace(u'<', QStringLiteral("&#EM60;"))
        .replace(u'>', QStringLiteral("&#EM62;"));
}

void TQorvQtEffects::LoadFromString(const QString &Str)
{
    CopyFrom(nullptr);
    if (Str.isEmpty())
        return;
    try {
        TProjectFile xml;
        // replace() edits in place, hence the copy of the constant argument. A parse error leaves
        // the defaults set above, because no setting has been read by then.
        xml.SimploXML()->LoadFromString(QString(Str)
                                            .replace(QStringLiteral("&#EM60;"), QStringLiteral("<"))
                                            .replace(QStringLiteral("&#EM62;"), QStringLiteral(">")));
        LoadFromXML(xml, xml.GetRoot());
    } catch (const std::exception &) {
        // The settings keep what was read.
        LogSwallowedException("TQorvQtEffects.LoadFromString");
    }
}
