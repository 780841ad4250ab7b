/*
 * Keeps an animation record on each layer as its user data and carries these records to and from
 * XML. ForEachLayer is the shared walk, and its order gives the Layer_n numbers in both
 * directions. Loading first gives a layer default values, then overlays a stored entry whose ID
 * matches, and fits the stored times to the current duration with FitLayerSpan. Layer IDs come
 * from the caller's TLayerIdCounter, with -1 standing for a layer that has none yet.
 */
#include "src/templateeditor/TemplateUserData.h"

#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/project/storage/DataXML.h"
#include "src/project/storage/SimploXML.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// Stored times beyond this many ms (some 30 years) are damage; they are cut here so that sums
// cannot overflow.
constexpr int64_t kTimeLimit = int64_t(1) << 40;

// Handed to the layer together with the record. The cast back is needed for the record's
// destructor to run.
void FreeRec(void *Data)
{
    delete static_cast<TLayerAnimationRec *>(Data);
}

// Visits pages in order and the layers of each in order, passing over items of other types. A
// return inside Fn ends the work on that layer alone; the walk goes on. Fn may change a layer even
// though View is const.
template <typename F> void ForEachLayer(const TVyqView *View, F &&Fn)
{
    if (View == nullptr || View->Pages() == nullptr)
        return;
    for (int32_t p = 0; p < View->Pages()->Count(); ++p) {
        auto *page = dynamic_cast<TVyqPage *>(View->Pages()->Items(p));
        if (page == nullptr || page->Layers() == nullptr)
            continue;
        for (int32_t l = 0; l < page->Layers()->Count(); ++l)
            if (auto *layer = dynamic_cast<TVyqLayer *>(page->Layers()->Items(l)))
                Fn(layer);
    }
}

// Half the duration, at most a second: 5000 gives 1000, 1200 gives 600, and a negative duration
// gives 0. The fade in and fade out together thus fit into a duration that isn't negative.
int64_t DefaultAnimTime(int64_t Duration)
{
    return std::clamp<int64_t>(Duration / 2, 0, 1000);
}

// The values that a new and a reset record have in common. The directions, corners and
// TotalDuration are not touched, so a reset keeps them while AddLayerAnimationRec sets them
// itself.
void FillCommon(TLayerAnimationRec &Rec, TVyqLayer *Layer, int64_t Duration)
{
    Rec.ID = Layer->ID();
    Rec.Layer = Layer;
    Rec.Transparent = Layer->Transparent();
    Rec.AnimationIn = {};
    Rec.AnimationOut = {};
    Rec.LayerCutBegin = 0;
    Rec.LayerCutEnd = Duration;
    Rec.AnimTimeIn = DefaultAnimTime(Duration);
    Rec.AnimTimeOut = Rec.AnimTimeIn;
    Rec.RunLineHorizDirection = hLeftToRight;
    Rec.RunLineVertDirection = vBottomToTop;
    Rec.TypeAnimationIn = tadLinear;
    Rec.TypeAnimationOut = tadLinear;
}

int64_t Trunc(double Value)
{
    return int64_t(std::trunc(Value));
}

// Clamped on both sides, as a stored time may be negative; the fitting later adds several of these
// values.
int64_t ReadTime(TDataXML &XML, TElementDocXML *E, const char *Name, int64_t Default)
{
    return std::clamp<int64_t>(XML.ReadInteger(E, QLatin1String(Name), Default), -kTimeLimit, kTimeLimit);
}

// An enumeration's value, or Default when the stored number names none.
template <typename T> T ReadEnum(TDataXML &XML, TElementDocXML *E, const char *Name, int64_t Count, T Default)
{
    // Count is one more than the highest valid value, which is why callers pass the last
    // enumerator + 1. With Count 2, a stored 2 or -1 gives Default. The check comes before the
    // cast, so no unnamed value gets into the record.
    const int64_t v = XML.ReadInteger(E, QLatin1String(Name), int64_t(Default));
    return v >= 0 && v < Count ? T(v) : Default;
}

// A key that is absent reads as false, so entries may leave out animations.
TLayerAnimation ReadMembers(TDataXML &XML, TElementDocXML *E, const TLayerAnimationKey *Keys, size_t Count)
{
    TLayerAnimation set;
    for (size_t i = 0; i < Count; ++i)
        if (XML.ReadBoolean(E, QLatin1String(Keys[i].Key), false))
            set.Include(Keys[i].Type);
    return set;
}

void WriteMembers(TDataXML &XML, TElementDocXML *E, const TLayerAnimationKey *Keys, size_t Count,
                  const TLayerAnimation &Set)
{
    for (size_t i = 0; i < Count; ++i)
        XML.WriteBoolean(E, QLatin1String(Keys[i].Key), Set.Contains(Keys[i].Type));
}

void WriteRecord(TDataXML &XML, TElementDocXML *E, const TLayerAnimationRec &R)
{
    XML.WriteInteger(E, QStringLiteral("ID"), R.ID);
    XML.WriteInteger(E, QStringLiteral("CutBegin"), R.LayerCutBegin);
    XML.WriteInteger(E, QStringLiteral("CutEnd"), R.LayerCutEnd);
    XML.WriteDouble(E, QStringLiteral("Transparent"), R.Transparent);

    TElementDocXML *in = XML.AddElementXML(QStringLiteral("LayerAnimationIn"), E);
    XML.WriteInteger(in, QStringLiteral("TypeAnimationIn"), R.TypeAnimationIn);
    // The flags and the directions that go with them are written just for a set with members; the
    // easing type and time are written regardless.
    if (!R.AnimationIn.Empty()) {
        WriteMembers(XML, in, LayerAnimationInKeys, std::size(LayerAnimationInKeys), R.AnimationIn);
        XML.WriteInteger(in, QStringLiteral("RunLineHorizDirection"), R.RunLineHorizDirection);
        XML.WriteInteger(in, QStringLiteral("RunLineVertDirection"), R.RunLineVertDirection);
        XML.WriteInteger(in, QStringLiteral("TypeDirection"), R.TypeDirectionIn);
        XML.WriteInteger(in, QStringLiteral("CornerDirection"), R.CornerDirectionIn);
    }
    XML.WriteInteger(in, QStringLiteral("TimeIn"), R.AnimTimeIn);

    TElementDocXML *out = XML.AddElementXML(QStringLiteral("LayerAnimationOut"), E);
    XML.WriteInteger(out, QStringLiteral("TypeAnimationOut"), R.TypeAnimationOut);
    if (!R.AnimationOut.Empty())
        WriteMembers(XML, out, LayerAnimationOutKeys, std::size(LayerAnimationOutKeys), R.AnimationOut);
    XML.WriteInteger(out, QStringLiteral("TimeOut"), R.AnimTimeOut);
    XML.WriteInteger(out, QStringLiteral("TypeDirection"), R.TypeDirectionOut);
    XML.WriteInteger(out, QStringLiteral("CornerDirection"), R.CornerDirectionOut);
}

// Expects R to hold its defaults already: if an in or out element is missing, those fields stay as
// they are. The span is first read into fit and reaches R after fitting.
void ReadRecord(TDataXML &XML, TElementDocXML *E, TLayerAnimationRec &R, int64_t Total, int64_t Duration)
{
    TLayerSpanFit fit;
    fit.CutBegin = ReadTime(XML, E, "CutBegin", 0);
    // A missing end means the layer lasts to the end of the stored duration, not the current one;
    // the fit converts it.
    fit.CutEnd = ReadTime(XML, E, "CutEnd", Total);
    R.Transparent = float(std::clamp(XML.ReadDouble(E, QStringLiteral("Transparent"), 0.0), 0.0, 1.0));
    R.TotalDuration = Total;
    if (TElementDocXML *in = XML.GetElementXML(QStringLiteral("LayerAnimationIn"), E)) {
        R.TypeAnimationIn = ReadEnum(XML, in, "TypeAnimationIn", tadCubicInOut + 1, tadLinear);
        R.AnimationIn = ReadMembers(XML, in, LayerAnimationInKeys, std::size(LayerAnimationInKeys));
        R.RunLineHorizDirection = ReadEnum(XML, in, "RunLineHorizDirection", 2, hRightToLeft);
        R.RunLineVertDirection = ReadEnum(XML, in, "RunLineVertDirection", 2, vBottomToTop);
        R.TypeDirectionIn = ReadEnum(XML, in, "TypeDirection", tdFromCenter + 1, tdLeftToRight);
        R.CornerDirectionIn = ReadEnum(XML, in, "CornerDirection", scdRightBottom + 1, scdLeftTop);
        R.AnimTimeIn = ReadTime(XML, in, "TimeIn", 0);
    }
    if (TElementDocXML *out = XML.GetElementXML(QStringLiteral("LayerAnimationOut"), E)) {
        R.TypeAnimationOut = ReadEnum(XML, out, "TypeAnimationOut", tadCubicInOut + 1, tadLinear);
        R.AnimationOut = ReadMembers(XML, out, LayerAnimationOutKeys, std::size(LayerAnimationOutKeys));
        R.AnimTimeOut = ReadTime(XML, out, "TimeOut", 0);
        R.TypeDirectionOut = ReadEnum(XML, out, "TypeDirection", tdFromCenter + 1, tdLeftToRight);
        R.CornerDirectionOut = ReadEnum(XML, out, "CornerDirection", scdRightBottom + 1, scdLeftTop);
    }
    // Can be filled only now, since the times and the two flags depend on both elements above.
    fit.TimeIn = R.AnimTimeIn;
    fit.TimeOut = R.AnimTimeOut;
    fit.HasIn = !R.AnimationIn.Empty();
    fit.HasOut = !R.AnimationOut.Empty();
    FitLayerSpan(fit, Total, Duration);
    R.LayerCutBegin = fit.CutBegin;
    R.LayerCutEnd = fit.CutEnd;
    R.AnimTimeIn = fit.TimeIn;
    R.AnimTimeOut = fit.TimeOut;
    // The times now refer to the current duration, so this replaces the stored total set above.
    R.TotalDuration = Duration;
}
} // namespace

// Does nothing for a layer that already has user data, so repeated calls neither leak a record nor
// overwrite one.
void AddLayerAnimationRec(TVyqLayer *Layer, int64_t Duration, TLayerIdCounter &Ids)
{
    if (Layer == nullptr || Layer->UserData() != nullptr)
        return;
    auto *rec = new TLayerAnimationRec;
    Layer->SetUserData(rec, FreeRec);
    // Must precede FillCommon, which copies the layer's ID into the record.
    if (Layer->ID() == -1)
        Layer->SetID(Ids.Next());
    FillCommon(*rec, Layer, Duration);
    rec->TypeDirectionIn = tdLeftToRight;
    rec->TypeDirectionOut = tdLeftToRight;
    rec->CornerDirectionIn = scdLeftTop;
    rec->CornerDirectionOut = scdLeftTop;
    rec->TotalDuration = 0;
}

void ResetLayerAnimationRec(TVyqLayer *Layer, int64_t Duration)
{
    if (PLayerAnimationRec rec = LayerAnimationRecOf(Layer))
        FillCommon(*rec, Layer, Duration);
}

void FreeLayerAnimationRecs(TVyqView *View)
{
    ForEachLayer(View, [](TVyqLayer *Layer) {
        if (Layer->UserData() != nullptr) {
            delete LayerAnimationRecOf(Layer);
            // Clears the pointer to the deleted record, so that a later AddLayerAnimationRec sees
            // a layer without one and makes it anew.
            Layer->SetUserData(nullptr);
        }
    });
}

int32_t MaxLayerID(const TVyqView *View)
{
    // Gathered in 64 bits and cut on return; the limit of INT32_MAX - 1 leaves room for one more
    // ID in an int32_t. Without layers the answer is -1.
    int64_t result = -1;
    ForEachLayer(View, [&](TVyqLayer *Layer) { result = std::max(result, Layer->ID()); });
    return int32_t(std::min<int64_t>(result, INT32_MAX - 1));
}

void AssignLayerIDs(TVyqView *View, TLayerIdCounter &Ids)
{
    ForEachLayer(View, [&](TVyqLayer *Layer) {
        if (Layer->ID() == -1)
            Layer->SetID(Ids.Next());
    });
}

// Moves a span stored for a template of Total ms to one of Duration ms. The gap after the layer is
// kept where possible, otherwise everything is scaled. On return 0 <= CutBegin <= CutEnd <=
// Duration, with a negative Duration taken as 0.
void FitLayerSpan(TLayerSpanFit &F, int64_t Total, int64_t Duration)
{
    const int64_t D = std::max<int64_t>(Duration, 0);
    // An unknown total counts as equal to the current duration, so the span is neither moved nor
    // scaled.
    const int64_t T = Total > 0 ? std::min(Total, kTimeLimit) : D;
    F.TimeIn = std::clamp<int64_t>(F.TimeIn, 0, kTimeLimit);
    F.TimeOut = std::clamp<int64_t>(F.TimeOut, 0, kTimeLimit);
    // Taken before the ends move: it is the length that the stored animation times belonged to.
    const int64_t span0 = F.CutEnd - F.CutBegin;
    if (T < D) {
        // A longer template stretches the layer: 1000 to 4000 of 5000 becomes 1000 to 7000 of
        // 8000, still ending 1000 before the end.
        F.CutEnd += D - T;
    } else if (T > D) {
        // The part that must not shrink: lead, animations and tail. For 1000 to 9000 of 10000 with
        // 500 in and 500 out it is 3000. A duration of 6000 holds that, so the end moves to 5000.
        // One of 2500 does not, so both ends are scaled by 0.25 to 250 and 2250.
        const int64_t fixed =
            F.CutBegin + (F.HasIn ? F.TimeIn : 0) + (F.HasOut ? F.TimeOut : 0) + (T - F.CutEnd);
        if (fixed <= D) {
            F.CutEnd = D - T + F.CutEnd;
        } else {
            const double k = double(D) / double(T);
            F.CutBegin = Trunc(double(F.CutBegin) * k);
            F.CutEnd = Trunc(double(F.CutEnd) * k);
        }
    }
    // The begin goes first because it is the lower bound for the end; in the other order the end
    // could lie before it.
    F.CutBegin = std::clamp<int64_t>(F.CutBegin, 0, D);
    F.CutEnd = std::clamp<int64_t>(F.CutEnd, F.CutBegin, D);
    const int64_t span = F.CutEnd - F.CutBegin;
    const int64_t both = F.TimeIn + F.TimeOut;
    // Animations longer than the span shrink with it: if 4000 became 1000, times of 1000 and 1000
    // become 250 each.
    if (span < both) {
        if (span0 > 0) {
            const double k = double(span) / double(span0);
            F.TimeIn = Trunc(double(F.TimeIn) * k);
            F.TimeOut = Trunc(double(F.TimeOut) * k);
        } else {
            // No stored span to scale by: the two times share the new one as they shared their sum.
            F.TimeIn = Trunc(double(span) * double(F.TimeIn) / double(both));
            F.TimeOut = span - F.TimeIn;
        }
    }
}

// True for a layer shown over the whole duration without animations. Leftover animation times do
// not count, as without a set nothing uses them here.
bool LayerRecordIsDefault(const TLayerAnimationRec &Rec, int64_t Duration)
{
    return Rec.LayerCutBegin <= 0 && Rec.LayerCutEnd >= Duration && Rec.AnimationIn.Empty() &&
           Rec.AnimationOut.Empty();
}

QString LayersUserDataToXML(const TVyqView *View, int64_t Duration, const QString &EffectsData,
                            bool SaveEffects)
{
    const bool effects = SaveEffects && !EffectsData.isEmpty();
    bool any = effects;
    // One record that differs, or effects to store, is enough to have all layers written;
    // otherwise the result is an empty string.
    ForEachLayer(View, [&](TVyqLayer *Layer) {
        if (const PLayerAnimationRec rec = LayerAnimationRecOf(Layer))
            any = any || !LayerRecordIsDefault(*rec, Duration);
    });
    if (!any)
        return {};
    TDataXML xml;
    TElementDocXML *root = xml.AddElementXML(QStringLiteral("UserDataLayers"), nullptr);
    int64_t n = 0;
    ForEachLayer(View, [&](TVyqLayer *Layer) {
        // A layer without a record still gets its empty element and uses up a number, which keeps
        // later entries in step with the walk on loading.
        TElementDocXML *e = xml.AddElementXML(QStringLiteral("Layer_") + QString::number(n++), root);
        if (const PLayerAnimationRec rec = LayerAnimationRecOf(Layer))
            WriteRecord(xml, e, *rec);
    });
    xml.WriteInteger(root, QStringLiteral("LayersCount"), n);
    xml.WriteInteger(root, QStringLiteral("TotalDuration"), Duration);
    if (effects)
        xml.WriteString(root, QStringLiteral("EffectsData"), EffectsData);
    return xml.SimploXML()->AsString(false);
}

void LayersUserDataFromXML(TVyqView *View, const QString &Text, int64_t Duration, TLayerIdCounter &Ids)
{
    if (View == nullptr || Text.isEmpty())
        return;
    TDataXML xml;
    xml.SimploXML()->LoadFromString(Text);
    TElementDocXML *root = xml.GetRoot();
    if (root == nullptr)
        return;
    // Cut to 0 or more; a 0 is replaced by Duration when the records are read below.
    const int64_t total =
        std::clamp(xml.ReadInteger(root, QStringLiteral("TotalDuration"), Duration), int64_t(0), kTimeLimit);
    // The count only says whether entries exist: the walk never goes past the layers present.
    if (xml.ReadInteger(root, QStringLiteral("LayersCount"), 0) < 1)
        return;
    int64_t n = 0;
    ForEachLayer(View, [&](TVyqLayer *Layer) {
        // Done before the entry is looked up, so a layer without a matching entry ends with
        // defaults, not with old values. It also gives a layer its ID before the comparison below.
        if (Layer->UserData() != nullptr)
            ResetLayerAnimationRec(Layer, Duration);
        else
            AddLayerAnimationRec(Layer, Duration, Ids);
        // n advances even when the entry is then passed over. A position whose stored ID differs
        // is skipped, so one layer's animation does not land on another.
        TElementDocXML *e = xml.GetElementXML(QStringLiteral("Layer_") + QString::number(n++), root);
        if (e == nullptr || xml.ReadInteger(e, QStringLiteral("ID"), -1) != Layer->ID())
            return;
        ReadRecord(xml, e, *LayerAnimationRecOf(Layer), total > 0 ? total : Duration, Duration);
    });
}

bool IsTemplateNameAllowed(const QString &Name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    // Trimming serves the empty and dot tests, so " .. " is refused, while "a.b" passes. The
    // forbidden characters are searched in the name as given.
    const QString trimmed = Name.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String(".."))
        return false;
    return std::none_of(Name.begin(), Name.end(), [](QChar C) { return forbidden.contains(C); });
}
