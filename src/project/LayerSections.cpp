/*
 * Turns the rows of layer tracks into XML text and back, and writes that text into a project
 * element as UTF-16 streams. Saving walks a row and stores each track as a numbered item with its
 * own values, video group, graphics records, censor areas and improve settings. Loading matches
 * items to the tracks of the row by ID, reuses those it finds, creates the others, then deletes
 * and reorders until the row follows the section. Because tracks are reused, the readers must
 * reset old state before filling in new values, and the graphics records must exist before the
 * older whole-layer animations are applied to them.
 */
#include "src/project/LayerSections.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SwallowedException.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/project/BlurredBackground.h"
#include "src/project/SectionXML.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/project/layers/LayerFilters.h"
#include "src/project/storage/DataXML.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <algorithm>
#include <map>

namespace
{

// The class name stored with video tracks. The loader compares it without regard to letter case to
// decide which track type to create.
const QString VideoLayerClass = QStringLiteral("TVideoLayerTrack");

using TAnimationFlag = TLayerAnimationKey;
// The older one-animation sections use the leading part of each key list.
constexpr int OldInFlagCount = 9;
// Both counts tie the key lists to old sections: a key moved beyond position 9 of the in list or 6
// of the out list would no longer be read from them.
constexpr int OldOutFlagCount = 6;

QString Name(const char *Text)
{
    return QString::fromLatin1(Text);
}

// Builds a numbered tag: "Item_" with 3 gives "Item_3". The number has no padding, and
// StoredIndexes relies on that when it picks out names that can be looked up again.
QString Indexed(const char *Prefix, int64_t Index)
{
    return QString::fromLatin1(Prefix) + QString::number(Index);
}

// The picture layer of the layer's first graphics record, if it is one.
TVyqLayerPicture *FirstPicture(TLayerTrack *Layer)
{
    // The count is tested before the first record is touched, so an empty track gives null. A
    // record without a layer gives null too, because dynamic_cast of a null pointer is null.
    return Layer->VyqCount() > 0 ? dynamic_cast<TVyqLayerPicture *>(Layer->GetVyqLayerFromIndex(0)) : nullptr;
}

// An enumeration value; a stored ordinal outside the type gives the default.
template <class T>
T ReadOrdinal(const TDataXML &XML, TElementDocXML *E, const QString &Tag, T Default, int Last)
{
    // The check runs on the full 64-bit number before the cast. Cast first, a stored 257 would
    // wrap to 1 in a byte-sized enumeration and pass as valid.
    const int64_t v = XML.ReadInteger(E, Tag, Default);
    return v >= 0 && v <= Last ? T(v) : Default;
}

int32_t ReadInt32(const TDataXML &XML, TElementDocXML *E, const QString &Tag, int32_t Default)
{
    // A number that does not fit is replaced by Default, not clamped to the nearest limit:
    // 3000000000 read with a default of 128 gives 128.
    const int64_t v = XML.ReadInteger(E, Tag, Default);
    return v >= INT32_MIN && v <= INT32_MAX ? int32_t(v) : Default;
}

// A value only when the tag is there and converts: the two defaults then cannot both come back.
std::optional<int64_t> OptionalInteger(const TDataXML &XML, TElementDocXML *E, const QString &Tag,
                                       int64_t Min, int64_t Max)
{
    // A missing tag returns 0 and then 1, which differ, so the result is empty. A stored 7 returns
    // 7 both times and is then checked against Min and Max.
    const int64_t a = XML.ReadInteger(E, Tag, 0);
    if (a != XML.ReadInteger(E, Tag, 1) || a < Min || a > Max)
        return std::nullopt;
    return a;
}

std::optional<bool> OptionalBoolean(const TDataXML &XML, TElementDocXML *E, const QString &Tag)
{
    // The same double read with opposite defaults: a stored flag comes back alike twice, while a
    // missing one follows the default and differs.
    const bool a = XML.ReadBoolean(E, Tag, false);
    if (a != XML.ReadBoolean(E, Tag, true))
        return std::nullopt;
    return a;
}

// Indexes i in 0..Count-1 for which a value Prefix + i is stored (names ignore letter case, as
// value lookups do). Only stored children are visited, whatever Count says.
std::vector<int64_t> StoredIndexes(const TElementDocXML *Parent, const QString &Prefix, int64_t Count)
{
    std::vector<int64_t> result;
    if (!Parent)
        return result;
    for (const auto &e : Parent->Elements()) {
        if (!e->FName.startsWith(Prefix, Qt::CaseInsensitive))
            continue;
        // What follows the prefix must be the plain decimal form of the number. "VYQ_ID_07" parses
        // as 7 but does not turn back into "07", so it is dropped; accepted, it would send the
        // caller to look up "VYQ_ID_7", a different tag.
        const QString digits = e->FName.mid(Prefix.size());
        bool ok = false;
        const qlonglong index = digits.toLongLong(&ok);
        if (ok && index >= 0 && index < Count && QString::number(index) == digits)
            result.push_back(index);
    }
    // Numeric order, not document order or text order, so index 2 comes before 10. Sorting also
    // brings equal indexes together, which std::unique needs in order to drop names that occur
    // twice or differ only in letter case.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

// ---- writing

void WriteFlags(TDataXML &XML, TElementDocXML *E, const TAnimationFlag *Flags, int Count,
                const TLayerAnimation &Set)
{
    // Flags that are off are written as well, so the element holds one value for each key of the
    // list.
    for (int i = 0; i < Count; ++i)
        XML.WriteBoolean(E, Name(Flags[i].Key), Set.Contains(Flags[i].Type));
}

// Stores one graphics record. Its plain values lie side by side in VyqData and carry the record
// index j in their tags, while each of its two animations gets a numbered child element.
// ReadRecords finds a record through its VYQ_ID_ tag, so that tag must be written for the other
// values to be read.
void WriteRecord(TDataXML &XML, TElementDocXML *VyqData, int64_t j, const TVyqRec &R)
{
    XML.WriteInteger(VyqData, Indexed("VYQ_ID_", j), R.VyqID);
    XML.WriteDouble(VyqData, Indexed("Transparent_", j), R.Transparent);
    XML.WriteInteger(VyqData, Indexed("LayerCutBegin_", j), R.LayerCutBegin);
    XML.WriteInteger(VyqData, Indexed("LayerCutEnd_", j), R.LayerCutEnd);
    XML.WriteInteger(VyqData, Indexed("LayerTotalDuration_", j), R.TotalDuration);

    TElementDocXML *in = XML.AddElementXML(Indexed("LayerAnimationIn_", j), VyqData);
    XML.WriteInteger(in, QStringLiteral("TypeAnimationIn"), R.TypeAnimationIn);
    // Flags and directions are stored only when an in animation is set. Without them ReadRecords
    // falls back to its defaults, such as hRightToLeft and tdLeftToRight. The easing type and the
    // time are stored in either case.
    if (!R.AnimationIn.Empty()) {
        WriteFlags(XML, in, LayerAnimationInKeys, int(std::size(LayerAnimationInKeys)), R.AnimationIn);
        XML.WriteInteger(in, QStringLiteral("RunLineHorizDirection"), R.RunLineHorizDirection);
        XML.WriteInteger(in, QStringLiteral("RunLineVertDirection"), R.RunLineVertDirection);
        XML.WriteInteger(in, QStringLiteral("TypeDirection"), R.TypeDirectionIn);
        XML.WriteInteger(in, QStringLiteral("CornerDirection"), R.CornerDirectionIn);
    }
    XML.WriteInteger(in, QStringLiteral("TimeIn"), R.AnimTimeIn);

    TElementDocXML *out = XML.AddElementXML(Indexed("LayerAnimationOut_", j), VyqData);
    XML.WriteInteger(out, QStringLiteral("TypeAnimationOut"), R.TypeAnimationOut);
    // Unlike the in side, only the flags depend on the set here; both directions are written even
    // when no out animation is set.
    if (!R.AnimationOut.Empty())
        WriteFlags(XML, out, LayerAnimationOutKeys, int(std::size(LayerAnimationOutKeys)), R.AnimationOut);
    XML.WriteInteger(out, QStringLiteral("TimeOut"), R.AnimTimeOut);
    XML.WriteInteger(out, QStringLiteral("TypeDirection"), R.TypeDirectionOut);
    XML.WriteInteger(out, QStringLiteral("CornerDirection"), R.CornerDirectionOut);
}

// Stores the video values of a track whose first picture is a video. Saving also changes the
// track: the image's file name, length and cuts are copied into a video track first, so that the
// track and the stored values agree. A plain track skips that block, but the file name, length,
// cuts and preview are still written for it.
void WriteVideoGroup(TDataXML &XML, TElementDocXML *Item, TLayerTrack *Layer, const TVyqImage &Image)
{
    if (auto *video = dynamic_cast<TVideoLayerTrack *>(Layer)) {
        video->VideoFileName = Image.FileName();
        video->VideoMaxDuration = Image.VideoDuration();
        video->VideoCutBgn = Image.VideoCutBgn();
        video->VideoCutEnd = Image.VideoCutEnd();
        XML.WriteBoolean(Item, QStringLiteral("VideoPostCardFlag"), video->VideoPostcard());
        XML.WriteInteger(Item, QStringLiteral("AudioVolume"), video->AudioVolume);
        XML.WriteDouble(Item, QStringLiteral("GainVolume"), video->GainVolume);
        XML.WriteDouble(Item, QStringLiteral("Speed"), video->Speed());
        XML.WriteBoolean(Item, QStringLiteral("Mute"), video->Mute);
        XML.WriteInteger(Item, QStringLiteral("AudioStreamCount"), video->AudioStreamCount);
        XML.WriteBoolean(Item, QStringLiteral("AudioUnplugged"), video->AudioUnplugged);
        // Left out when empty, which reads back the same, since ReadVideoGroup uses an empty
        // string as the default.
        if (!video->EffectsData.isEmpty())
            XML.WriteString(Item, QStringLiteral("EffectsData"), video->EffectsData);
        XML.WriteBoolean(Item, QStringLiteral("EffectIconVisible"), video->EffectIconVisible());
        // An envelope without points is not stored. On reading, such a track can get two default
        // points from ReadVideoGroup instead.
        if (video->VolumeMapControl() && video->VolumeMapControl()->Count() > 0)
            WriteVolumeMapXML(XML, Item, *video->VolumeMapControl());
    }
    XML.WriteString(Item, QStringLiteral("VideoFileName"), Image.FileName());
    XML.WriteInteger(Item, QStringLiteral("VideoMaxDuration"), Image.VideoDuration());
    XML.WriteInteger(Item, QStringLiteral("VideoCutBgn"), Image.VideoCutBgn());
    XML.WriteInteger(Item, QStringLiteral("VideoCutEnd"), Image.VideoCutEnd());

    const TBitmap32 *preview = Layer->BitmapPreview();
    if (preview && !preview->Empty()) {
        TElementDocXML *e = XML.AddElementXML(QStringLiteral("PreviewMini"), Item);
        TMemoryStream bmp;
        try {
            // The bitmap goes to memory first, so a failure halfway puts no partial data into the
            // XML. ReadVideoGroup loads a preview only if it gets more than zero bytes.
            preview->SaveToStream(&bmp);
        } catch (const std::exception &) {
            LogSwallowedException("WriteVideoGroup PreviewMini", Image.FileName());
            return; // the element stays empty
        }
        XML.WriteStream(e, QStringLiteral("Bitmap32"), &bmp);
    }
}

void WriteCensors(TDataXML &XML, TElementDocXML *Item, const TLayerTrack &Layer,
                  const TLayerCensorsIO *Censors)
{
    TLayerCensorsData data;
    // No element is written when there is no censor interface, when it has no data for the track,
    // or when the list of areas is empty. ReadCensors then clears the track's areas and adds none.
    if (!Censors || !Censors->Get(Layer, data) || data.Areas.empty())
        return;
    TElementDocXML *e = XML.AddElementXML(QStringLiteral("CensorsData"), Item);
    XML.WriteInteger(e, QStringLiteral("AngleRotate"), data.AngleRotate);
    XML.WriteBoolean(e, QStringLiteral("VFlip"), data.VFlip);
    XML.WriteBoolean(e, QStringLiteral("HFlip"), data.HFlip);
    XML.WriteInteger(e, QStringLiteral("SrcSizeX"), data.SrcSize.X);
    XML.WriteInteger(e, QStringLiteral("SrcSizeY"), data.SrcSize.Y);
    XML.WriteInteger(e, QStringLiteral("AreaCount"), int64_t(data.Areas.size()));
    // Stored beside the areas so that the reader can step through the point data by the size it
    // was written with, even if LayerCensorKeyPointSize differs when it is read.
    XML.WriteInteger(e, QStringLiteral("AreaDataSize"), LayerCensorKeyPointSize);
    for (size_t i = 0; i < data.Areas.size(); ++i) {
        const TLayerCensorArea &a = data.Areas[i];
        TElementDocXML *ae = XML.AddElementXML(Indexed("CensorsAreaData_", int64_t(i)), e);
        XML.WriteInteger(ae, QStringLiteral("AID"), a.ID);
        // Optional values that are unset are written as fixed ones, visible as true and the others
        // as 0. After a save and a load they therefore come back as set values.
        XML.WriteBoolean(ae, QStringLiteral("AVisible"), a.Visible.value_or(true));
        XML.WriteInteger(ae, QStringLiteral("APixelization"), a.Pixelization.value_or(0));
        XML.WriteInteger(ae, QStringLiteral("AIntensity"), a.Intensity.value_or(0));
        XML.WriteInteger(ae, QStringLiteral("ABlurRadius"), a.BlurRadius.value_or(0));
        XML.WriteInteger(ae, QStringLiteral("AMode"), a.Mode.value_or(0));
        XML.WriteInteger(ae, QStringLiteral("AColor"), a.Color.value_or(0));
        XML.WriteInteger(ae, QStringLiteral("AShape"), a.Shape.value_or(0));
        XML.WriteInteger(ae, QStringLiteral("PointCount"), int64_t(a.KeyPoints.size()));
        if (!a.KeyPoints.empty()) {
            TMemoryStream points;
            // Taken by value, because resize changes it and the area's own points must stay as
            // they are. Padding with zeros or cutting to one fixed size puts record k at exactly k
            // times LayerCensorKeyPointSize, which is how ReadKeyPoints finds it.
            for (QByteArray k : a.KeyPoints) {
                k.resize(LayerCensorKeyPointSize, '\0');
                points.Write(k.constData(), LayerCensorKeyPointSize);
            }
            XML.WriteStream(ae, QStringLiteral("StreamPointData"), &points);
        }
    }
}

void WriteImprove(TDataXML &XML, TElementDocXML *Item, const TLayerImproveData &D)
{
    TElementDocXML *e = XML.AddElementXML(QStringLiteral("ImproveData"), Item);
    XML.WriteInteger(e, QStringLiteral("Brightness"), D.Brightness);
    XML.WriteInteger(e, QStringLiteral("Contrast"), D.Contrast);
    XML.WriteInteger(e, QStringLiteral("Saturation"), D.Saturation);
    XML.WriteInteger(e, QStringLiteral("Hue"), D.Hue);
    XML.WriteBoolean(e, QStringLiteral("AutoLevels"), D.AutoLevels);
    XML.WriteBoolean(e, QStringLiteral("AutoContrastAndSatur"), D.AutoContrastAndSatur);
    // Without filters no FiltersData element is written, and its absence is what makes ReadImprove
    // drop the filters of the track it fills.
    if (!D.Filters)
        return;
    // This element is a sibling of ImproveData under the item, not a child of it, and ReadImprove
    // looks for it there.
    TElementDocXML *f = XML.AddElementXML(QStringLiteral("FiltersData"), Item);
    const TSharpnessFilter &s = D.Filters->FSharpnessFilter;
    TElementDocXML *se = XML.AddElementXML(QStringLiteral("SharpnessFilter"), f);
    XML.WriteInteger(se, QStringLiteral("FilterType"), s.FilterType);
    XML.WriteDouble(se, QStringLiteral("alpha"), s.alpha);
    XML.WriteInteger(se, QStringLiteral("TypeCoreConvolution"), s.TypeCoreConvolution);
    XML.WriteInteger(se, QStringLiteral("Radius"), s.Radius);
    XML.WriteDouble(se, QStringLiteral("Threshold"), s.Threshold);
    XML.WriteDouble(se, QStringLiteral("Strength"), s.Strength);
    const TNoiseReductionFilter &n = D.Filters->FNoiseReductionFilter;
    TElementDocXML *ne = XML.AddElementXML(QStringLiteral("NoiseReductionFilter"), f);
    XML.WriteInteger(ne, QStringLiteral("FilterType"), n.FilterType);
    XML.WriteInteger(ne, QStringLiteral("Radius"), n.Radius);
    XML.WriteDouble(ne, QStringLiteral("SpatialSigma"), n.SpatialSigma);
    XML.WriteDouble(ne, QStringLiteral("ColorSigma"), n.ColorSigma);
    XML.WriteInteger(ne, QStringLiteral("MaxWindowSize"), n.MaxWindowSize);
}

// Stores one track as an item whose number is its position in the row, so the order of the row
// travels in the tag names. Values that hold for the whole track come first, then the groups that
// depend on its graphics records.
void WriteLayer(TDataXML &XML, TElementDocXML *Root, int32_t Index, TLayerTrack *Layer, TLayerRowKind Kind,
                const TLayerCensorsIO *Censors)
{
    TVyqLayerPicture *picture = FirstPicture(Layer);
    // Set only if the first record is a picture that has an image and that image is a video. It
    // decides both the stored class name and whether the video group is written.
    TVyqImage *video =
        picture && picture->Image() && picture->Image()->IsVideo() ? picture->Image() : nullptr;
    TElementDocXML *e = XML.AddElementXML(Indexed("Item_", Index), Root);
    QString className;
    // In the ordinary row, a plain track that shows a video is also stored under the video class,
    // so loading it creates a TVideoLayerTrack. In the video row the class does not depend on the
    // content.
    if (Kind == lrkVideoLayers || video)
        className = VideoLayerClass;
    else
        className = dynamic_cast<TVideoLayerTrack *>(Layer) ? VideoLayerClass : QStringLiteral("TLayerTrack");
    XML.WriteString(e, QStringLiteral("ClassName"), className);
    XML.WriteInteger(e, QStringLiteral("ID"), Layer->ID());
    XML.WriteInteger(e, QStringLiteral("Level"), Layer->Level());
    XML.WriteString(e, QStringLiteral("Title"), Layer->Title);
    XML.WriteInteger(e, QStringLiteral("CutBegin"), Layer->CutBegin);
    XML.WriteInteger(e, QStringLiteral("CutEnd"), Layer->CutEnd);
    XML.WriteBoolean(e, QStringLiteral("IsFullShow"), Layer->IsFullShow);
    XML.WriteDouble(e, QStringLiteral("PaintX"), Layer->PaintX);
    XML.WriteDouble(e, QStringLiteral("PaintW"), Layer->PaintW);
    XML.WriteInteger(e, QStringLiteral("TotalTitleDuration"), Layer->TotalTitleDuration);
    XML.WriteInteger(e, QStringLiteral("VYQCount"), Layer->VyqCount());
    // A track without graphics records ends here: its item has no crop, record, censor or improve
    // elements.
    if (Layer->VyqCount() <= 0)
        return;

    if (picture) {
        const TVLCropInfo &c = Layer->CropInfo;
        TElementDocXML *ce = XML.AddElementXML(QStringLiteral("VLCropInfo"), e);
        XML.WriteBoolean(ce, QStringLiteral("FApply"), c.FApply);
        XML.WriteInteger(ce, QStringLiteral("AngleRotate"), c.AngleRotate);
        XML.WriteInteger(ce, QStringLiteral("SrcSizeX"), c.SrcSize.X);
        XML.WriteInteger(ce, QStringLiteral("SrcSizeY"), c.SrcSize.Y);
        XML.WriteInteger(ce, QStringLiteral("X"), c.X);
        XML.WriteInteger(ce, QStringLiteral("y"), c.Y);
        XML.WriteInteger(ce, QStringLiteral("W"), c.W);
        XML.WriteInteger(ce, QStringLiteral("H"), c.H);
        XML.WriteInteger(ce, QStringLiteral("PropIndex"), c.ProportionsIndex);
    }
    if (video)
        WriteVideoGroup(XML, e, Layer, *video);

    TElementDocXML *vyqData = XML.AddElementXML(QStringLiteral("VyqData"), e);
    for (int64_t j = 0; j < Layer->VyqCount(); ++j)
        WriteRecord(XML, vyqData, j, *Layer->GetVyqRecFromIndex(j));
    WriteCensors(XML, e, *Layer, Censors);
    WriteImprove(XML, e, Layer->LayerImproveData);
}

// ---- reading

TLayerAnimation ReadFlags(const TDataXML &XML, TElementDocXML *E, const TAnimationFlag *Flags, int Count)
{
    // Starts from an empty set and only adds to it, so a flag that is missing from the element
    // counts as off.
    TLayerAnimation set;
    for (int i = 0; i < Count; ++i)
        if (XML.ReadBoolean(E, Name(Flags[i].Key), false))
            set.Include(Flags[i].Type);
    return set;
}

// Ordinals beyond tdFromCenter read as tdLeftToRight, so a direction added after it needs this
// bound moved as well, or it would be lost on loading. The corner and easing readers below are
// bounded in the same way.
TTypeDirection ReadTypeDirection(const TDataXML &XML, TElementDocXML *E)
{
    return ReadOrdinal(XML, E, QStringLiteral("TypeDirection"), tdLeftToRight, tdFromCenter);
}

TCornerDirection ReadCornerDirection(const TDataXML &XML, TElementDocXML *E)
{
    return ReadOrdinal(XML, E, QStringLiteral("CornerDirection"), scdLeftTop, scdRightBottom);
}

TTypeAnimDirection ReadEasing(const TDataXML &XML, TElementDocXML *E, const QString &Tag)
{
    return ReadOrdinal(XML, E, Tag, tadLinear, tadCubicInOut);
}

// Appends one graphics record to Layer for each stored ID with an index below Count. Gaps close
// up: stored indexes 0, 2 and 5 become records 0, 1 and 2, while the values are still looked up by
// the stored index. Transparent is the fallback for a record that has no transparency of its own.
void ReadRecords(const TDataXML &XML, TElementDocXML *VyqData, int64_t Count, double Transparent,
                 TLayerTrack *Layer)
{
    for (int64_t j : StoredIndexes(VyqData, QStringLiteral("VYQ_ID_"), Count)) {
        const int64_t id = XML.ReadInteger(VyqData, Indexed("VYQ_ID_", j), -1);
        // Graphics IDs share the 32-bit layer-ID counter; larger ones could not be kept unique.
        if (id < 0 || id > INT32_MAX)
            continue;
        // The record is made with its ID but a null layer, so this step restores the settings of a
        // record and not its graphics.
        TVyqRec &r = *Layer->GetVyqRecFromIndex(Layer->AddVyqLayer(id, nullptr));
        r.Transparent = XML.ReadDouble(VyqData, Indexed("Transparent_", j), Transparent);
        r.LayerCutBegin = XML.ReadInteger(VyqData, Indexed("LayerCutBegin_", j), 0);
        r.LayerCutEnd = XML.ReadInteger(VyqData, Indexed("LayerCutEnd_", j), 0);
        r.TotalDuration = XML.ReadInteger(VyqData, Indexed("LayerTotalDuration_", j), 0);
        // If the element is missing, the in fields keep the values AddVyqLayer gave the new
        // record. The out element below is handled the same way.
        if (TElementDocXML *in = XML.GetElementXML(Indexed("LayerAnimationIn_", j), VyqData)) {
            r.TypeAnimationIn = ReadEasing(XML, in, QStringLiteral("TypeAnimationIn"));
            r.AnimationIn = ReadFlags(XML, in, LayerAnimationInKeys, int(std::size(LayerAnimationInKeys)));
            // hRightToLeft serves as both the default and the highest ordinal accepted;
            // vBottomToTop does the same for the vertical direction.
            r.RunLineHorizDirection =
                ReadOrdinal(XML, in, QStringLiteral("RunLineHorizDirection"), hRightToLeft, hRightToLeft);
            r.RunLineVertDirection =
                ReadOrdinal(XML, in, QStringLiteral("RunLineVertDirection"), vBottomToTop, vBottomToTop);
            r.TypeDirectionIn = ReadTypeDirection(XML, in);
            r.CornerDirectionIn = ReadCornerDirection(XML, in);
            r.AnimTimeIn = XML.ReadInteger(in, QStringLiteral("TimeIn"), 0);
        }
        if (TElementDocXML *out = XML.GetElementXML(Indexed("LayerAnimationOut_", j), VyqData)) {
            r.TypeAnimationOut = ReadEasing(XML, out, QStringLiteral("TypeAnimationOut"));
            r.AnimationOut =
                ReadFlags(XML, out, LayerAnimationOutKeys, int(std::size(LayerAnimationOutKeys)));
            r.AnimTimeOut = XML.ReadInteger(out, QStringLiteral("TimeOut"), 0);
            r.TypeDirectionOut = ReadTypeDirection(XML, out);
            r.CornerDirectionOut = ReadCornerDirection(XML, out);
        }
    }
}

// Sections from before the per-record animations keep one animation for the whole layer.
void ReadOlderAnimations(const TDataXML &XML, TElementDocXML *Item, TLayerTrack *Layer)
{
    // The three old forms are tried in turn and each overwrites what the one before it set, so
    // AnimationIn and AnimationOut win over Animation. They change only records that already
    // exist; a layer without records stays as it is.
    if (TElementDocXML *a = XML.GetElementXML(QStringLiteral("Animation"), Item)) {
        TLayerAnimation in, out;
        if (XML.ReadBoolean(a, QStringLiteral("atArrival"), false))
            in.Include(atArrival);
        if (XML.ReadBoolean(a, QStringLiteral("atRightRoll"), false))
            in.Include(atRollInRight);
        if (XML.ReadBoolean(a, QStringLiteral("atDeparture"), false))
            out.Include(atDeparture);
        // The animation time comes from the length of the layer, because this form stores none.
        // With a span of 6000, an in and an out animation get 2000 each and leave 2000 between
        // them; with only one of them the time is 3000.
        const int64_t span = Layer->CutEnd - Layer->CutBegin;
        const int64_t time = !in.Empty() && !out.Empty() ? span / 3 : span / 2;
        for (int64_t j = 0; j < Layer->VyqCount(); ++j) {
            TVyqRec &r = *Layer->GetVyqRecFromIndex(j);
            r.AnimationIn = in;
            r.AnimationOut = out;
            r.AnimTimeIn = time;
            r.AnimTimeOut = time;
        }
    }
    if (TElementDocXML *a = XML.GetElementXML(QStringLiteral("AnimationIn"), Item)) {
        // The flags, directions and time are read once and then copied to all records, since this
        // form describes the layer as a whole.
        const TLayerAnimation in = ReadFlags(XML, a, LayerAnimationInKeys, OldInFlagCount);
        const auto horiz =
            ReadOrdinal(XML, a, QStringLiteral("RunLineHorizDirection"), hRightToLeft, hRightToLeft);
        const auto vert =
            ReadOrdinal(XML, a, QStringLiteral("RunLineVertDirection"), vBottomToTop, vBottomToTop);
        const int64_t time = XML.ReadInteger(a, QStringLiteral("TimeIn"), 0);
        for (int64_t j = 0; j < Layer->VyqCount(); ++j) {
            TVyqRec &r = *Layer->GetVyqRecFromIndex(j);
            r.AnimationIn = in;
            r.RunLineHorizDirection = horiz;
            r.RunLineVertDirection = vert;
            r.AnimTimeIn = time;
            // This form has no such direction, so the field is set outright instead of keeping
            // what ReadRecords left in it. The out side below does the same.
            r.TypeDirectionIn = tdLeftToRight;
        }
    }
    if (TElementDocXML *a = XML.GetElementXML(QStringLiteral("AnimationOut"), Item)) {
        const TLayerAnimation out = ReadFlags(XML, a, LayerAnimationOutKeys, OldOutFlagCount);
        const int64_t time = XML.ReadInteger(a, QStringLiteral("TimeOut"), 0);
        for (int64_t j = 0; j < Layer->VyqCount(); ++j) {
            TVyqRec &r = *Layer->GetVyqRecFromIndex(j);
            r.AnimationOut = out;
            r.AnimTimeOut = time;
            r.TypeDirectionOut = tdLeftToRight;
        }
    }
}

void ReadVideoGroup(TDataXML &XML, TElementDocXML *Item, TVideoLayerTrack *Video)
{
    Video->SetVideoPostcard(XML.ReadBoolean(Item, QStringLiteral("VideoPostCardFlag"), false));
    Video->AudioVolume = ReadInt32(XML, Item, QStringLiteral("AudioVolume"), 128);
    Video->GainVolume = XML.ReadDouble(Item, QStringLiteral("GainVolume"), 1.0);
    Video->SetSpeed(float(XML.ReadDouble(Item, QStringLiteral("Speed"), 1.0)));
    Video->Mute = XML.ReadBoolean(Item, QStringLiteral("Mute"), false);
    // The icon is derived from the flag just read and is not stored, so it must be set after Mute.
    Video->SetMuteIconVisible(Video->Mute);
    Video->AudioStreamCount = ReadInt32(XML, Item, QStringLiteral("AudioStreamCount"), 0);
    Video->AudioUnplugged = XML.ReadBoolean(Item, QStringLiteral("AudioUnplugged"), false);
    Video->EffectsData = XML.ReadString(Item, QStringLiteral("EffectsData"), QString());
    Video->SetEffectIconVisible(XML.ReadBoolean(Item, QStringLiteral("EffectIconVisible"), false));
    Video->VideoFileName = XML.ReadString(Item, QStringLiteral("VideoFileName"), QString());
    Video->VideoMaxDuration = XML.ReadInteger(Item, QStringLiteral("VideoMaxDuration"), 0);
    Video->VideoCutBgn = XML.ReadInteger(Item, QStringLiteral("VideoCutBgn"), 0);
    Video->VideoCutEnd = XML.ReadInteger(Item, QStringLiteral("VideoCutEnd"), 0);
    // Read after the video's length, which is the envelope's default length.
    if (TElementDocXML *map = XML.GetElementXML(QStringLiteral("VolumeMapControl"), Item)) {
        // Points read from the section go into an envelope whose length is already known.
        // ReadLayer emptied it beforehand, so points of a reused track do not mix with the stored
        // ones.
        TVolumeMapControl &envelope = *Video->VolumeMapControl();
        envelope.SetMaxDuration(Video->VideoMaxDuration);
        ReadVolumeMapXML(XML, map, envelope);
    }
    if (TElementDocXML *preview = XML.GetElementXML(QStringLiteral("PreviewMini"), Item)) {
        try {
            TMemoryStream bmp;
            // An element without data gives zero bytes and leaves the track's preview alone.
            // Otherwise the stream is rewound so that the bitmap loads from its first byte.
            if (XML.ReadStream(preview, QStringLiteral("Bitmap32"), &bmp) > 0) {
                bmp.SetPosition(0);
                Video->BitmapPreview()->LoadFromStream(&bmp);
            }
        } catch (const std::exception &) {
            // A preview that does not load is only a missing thumbnail.
            LogSwallowedException("ReadVideoGroup");
        }
    }
    if (Video->WavePaintData())
        Video->WavePaintData()->FileName = Video->VideoFileName;
    TVolumeMapControl &envelope = *Video->VolumeMapControl();
    // A clip with sound and a cut that is not empty gets one point at each end if the section
    // supplied none. Cuts of 2000 and 8500 give points at 2 and 8, as the integer division drops
    // the rest. This has to follow the reads of the stream count, the cuts and the stored
    // envelope.
    if (envelope.Count() == 0 && Video->AudioStreamCount > 0 && Video->VideoCutBgn != Video->VideoCutEnd) {
        envelope.AddDefPoint(Video->VideoCutBgn / 1000);
        envelope.AddDefPoint(Video->VideoCutEnd / 1000);
    }
}

void ReadCropInfo(const TDataXML &XML, TElementDocXML *Item, TVLCropInfo &C)
{
    // Switched off before the element is looked up, so a reused track does not keep a crop the
    // section no longer has. In that case only the flag changes and the old rectangle stays in
    // place.
    C.FApply = false;
    TElementDocXML *e = XML.GetElementXML(QStringLiteral("VLCropInfo"), Item);
    if (!e)
        return;
    C.FApply = XML.ReadBoolean(e, QStringLiteral("FApply"), false);
    C.AngleRotate = ReadInt32(XML, e, QStringLiteral("AngleRotate"), 0);
    C.SrcSize = TPoint{ReadInt32(XML, e, QStringLiteral("SrcSizeX"), 0),
                       ReadInt32(XML, e, QStringLiteral("SrcSizeY"), 0)};
    C.X = ReadInt32(XML, e, QStringLiteral("X"), 0);
    C.Y = ReadInt32(XML, e, QStringLiteral("y"), 0);
    C.W = ReadInt32(XML, e, QStringLiteral("W"), 0);
    C.H = ReadInt32(XML, e, QStringLiteral("H"), 0);
    C.ProportionsIndex = ReadInt32(XML, e, QStringLiteral("PropIndex"), 0);
}

// The key points of one stored area: only whole records inside the stored bytes, each at most one
// key point long; a record size that is not positive gives none.
std::vector<QByteArray> ReadKeyPoints(TDataXML &XML, TElementDocXML *Area, int64_t Count, int64_t RecordSize)
{
    std::vector<QByteArray> points;
    if (Count <= 0 || RecordSize <= 0)
        return points;
    TMemoryStream data;
    try {
        XML.ReadStream(Area, QStringLiteral("StreamPointData"), &data);
    } catch (const EConvertError &) {
        // Data that cannot be converted gives an area without key points instead of ending the
        // load. Only EConvertError is handled here; other exceptions reach the caller.
        return points;
    }
    // The stored count is only an upper limit. With 100 bytes and records of 40, a count of 5
    // still gives 2 points, and the last 20 bytes are ignored.
    const int64_t whole = std::min(Count, data.Size() / RecordSize);
    const int64_t kept = std::min<int64_t>(RecordSize, LayerCensorKeyPointSize);
    // Steps by the stored record size but copies only the kept part, so longer records lose their
    // tail without shifting the ones after them. Shorter records keep their own length, and
    // WriteCensors pads them on the next save.
    for (int64_t k = 0; k < whole; ++k)
        points.emplace_back(data.Memory() + k * RecordSize, qsizetype(kept));
    return points;
}

void ReadCensors(TDataXML &XML, TElementDocXML *Item, TLayerTrack *Layer, const TLayerCensorsIO *Censors)
{
    if (!Censors)
        return;
    // Old areas go before the element is looked up, so reading a track in place also removes areas
    // that the section does not mention.
    Censors->ClearAreas(*Layer);
    TElementDocXML *e = XML.GetElementXML(QStringLiteral("CensorsData"), Item);
    if (!e)
        return;
    TLayerCensorsData data;
    data.AngleRotate = ReadInt32(XML, e, QStringLiteral("AngleRotate"), 0);
    data.VFlip = XML.ReadBoolean(e, QStringLiteral("VFlip"), false);
    data.HFlip = XML.ReadBoolean(e, QStringLiteral("HFlip"), false);
    // The default of -1 keeps a size that is missing apart from a stored size of 0.
    data.SrcSize = TPoint{ReadInt32(XML, e, QStringLiteral("SrcSizeX"), -1),
                          ReadInt32(XML, e, QStringLiteral("SrcSizeY"), -1)};
    const int64_t areaCount = XML.ReadInteger(e, QStringLiteral("AreaCount"), 0);
    const int64_t recordSize = XML.ReadInteger(e, QStringLiteral("AreaDataSize"), LayerCensorKeyPointSize);
    for (TElementDocXML *ae : NumberedElements(e, QStringLiteral("CensorsAreaData_"), areaCount)) {
        TLayerCensorArea a;
        a.Visible = OptionalBoolean(XML, ae, QStringLiteral("AVisible"));
        a.Pixelization = OptionalInteger(XML, ae, QStringLiteral("APixelization"), 0, 255);
        a.Intensity = OptionalInteger(XML, ae, QStringLiteral("AIntensity"), 0, 255);
        a.BlurRadius = OptionalInteger(XML, ae, QStringLiteral("ABlurRadius"), 0, 255);
        a.Mode = OptionalInteger(XML, ae, QStringLiteral("AMode"), 0, 2);
        // The range takes a 32-bit colour written either signed or unsigned: -16776961 and
        // 4278190335 are the same bits and both pass.
        a.Color = OptionalInteger(XML, ae, QStringLiteral("AColor"), INT32_MIN, UINT32_MAX);
        a.Shape = OptionalInteger(XML, ae, QStringLiteral("AShape"), 0, 2);
        a.KeyPoints =
            ReadKeyPoints(XML, ae, XML.ReadInteger(ae, QStringLiteral("PointCount"), 0), recordSize);
        data.Areas.push_back(std::move(a));
    }
    Censors->Add(*Layer, data);
}

void ReadImprove(const TDataXML &XML, TElementDocXML *Item, TLayerTrack *Layer)
{
    TLayerImproveData &d = Layer->LayerImproveData;
    // Resets a reused filter object, because the reads below pass its current fields as their
    // defaults. Without this, a missing "alpha" would keep the old track's value instead of
    // returning to 2.0.
    if (d.Filters)
        d.Filters->Clear();
    if (TElementDocXML *e = XML.GetElementXML(QStringLiteral("ImproveData"), Item)) {
        d.Brightness = ReadInt32(XML, e, QStringLiteral("Brightness"), 0);
        d.Contrast = ReadInt32(XML, e, QStringLiteral("Contrast"), 0);
        d.Saturation = ReadInt32(XML, e, QStringLiteral("Saturation"), 0);
        d.Hue = ReadInt32(XML, e, QStringLiteral("Hue"), 0);
        d.AutoLevels = XML.ReadBoolean(e, QStringLiteral("AutoLevels"), false);
        d.AutoContrastAndSatur = XML.ReadBoolean(e, QStringLiteral("AutoContrastAndSatur"), false);
    }
    // A track read back in place (an undo) had no filters when none were written.
    TElementDocXML *f = XML.GetElementXML(QStringLiteral("FiltersData"), Item);
    if (f == nullptr) {
        d.Filters.reset();
    } else {
        // Filters are created only if the track has none; a new object starts with the same
        // defaults that Clear restores.
        if (!d.Filters)
            d.Filters = std::make_shared<TLayerFilters>();
        if (TElementDocXML *e = XML.GetElementXML(QStringLiteral("SharpnessFilter"), f)) {
            TSharpnessFilter &s = d.Filters->FSharpnessFilter;
            s.FilterType = ReadOrdinal(XML, e, QStringLiteral("FilterType"), sftNone, sftMasking);
            s.alpha = float(XML.ReadDouble(e, QStringLiteral("alpha"), s.alpha));
            s.TypeCoreConvolution =
                ReadInt32(XML, e, QStringLiteral("TypeCoreConvolution"), s.TypeCoreConvolution);
            s.Radius = ReadInt32(XML, e, QStringLiteral("Radius"), s.Radius);
            s.Threshold = float(XML.ReadDouble(e, QStringLiteral("Threshold"), s.Threshold));
            s.Strength = float(XML.ReadDouble(e, QStringLiteral("Strength"), s.Strength));
        }
        if (TElementDocXML *e = XML.GetElementXML(QStringLiteral("NoiseReductionFilter"), f)) {
            TNoiseReductionFilter &n = d.Filters->FNoiseReductionFilter;
            n.FilterType = ReadOrdinal(XML, e, QStringLiteral("FilterType"), nftNone, nftGaussian);
            n.Radius = ReadInt32(XML, e, QStringLiteral("Radius"), n.Radius);
            n.SpatialSigma = ReadInt32(XML, e, QStringLiteral("SpatialSigma"), n.SpatialSigma);
            n.ColorSigma = ReadInt32(XML, e, QStringLiteral("ColorSigma"), n.ColorSigma);
            n.MaxWindowSize = ReadInt32(XML, e, QStringLiteral("MaxWindowSize"), n.MaxWindowSize);
        }
    }
    // Comes last, because the icon depends on the improve values and filters that were just read.
    Layer->SetImproveIconVisible(IsLayerImproveActive(d, false));
}

// Fills a new or a reused track from one item. Censor areas and improve settings are not part of
// it; LoadLayersFromXml reads them afterwards, once a new track has joined its row.
void ReadLayer(TDataXML &XML, TElementDocXML *Item, TLayerTrack *Layer)
{
    auto *video = dynamic_cast<TVideoLayerTrack *>(Layer);
    if (video && video->VolumeMapControl())
        video->VolumeMapControl()->Clear();
    // Records are appended by ReadRecords, so without this a reused track would keep its old ones
    // in front of those from the section.
    Layer->ClearVyqData();

    Layer->SetLevel(ReadInt32(XML, Item, QStringLiteral("Level"), 0));
    Layer->Title = XML.ReadString(Item, QStringLiteral("Title"), QString());
    Layer->CutBegin = XML.ReadInteger(Item, QStringLiteral("CutBegin"), 0);
    Layer->CutEnd = XML.ReadInteger(Item, QStringLiteral("CutEnd"), 0);
    Layer->IsFullShow = XML.ReadBoolean(Item, QStringLiteral("IsFullShow"), false);
    Layer->TotalTitleDuration = XML.ReadInteger(Item, QStringLiteral("TotalTitleDuration"), 0);
    const int64_t vyqCount = XML.ReadInteger(Item, QStringLiteral("VYQCount"), 0);
    const double transparent = XML.ReadDouble(Item, QStringLiteral("Transparent"), 0);
    // Clamped before the cast to 16 bits: 70000 becomes 65535, where the cast alone would wrap it
    // to 4464 and point at a different number.
    Layer->NumberToReplace = uint16_t(
        std::clamp<int64_t>(XML.ReadInteger(Item, QStringLiteral("NumberToReplace"), 0), 0, UINT16_MAX));
    Layer->AutoCrop = XML.ReadBoolean(Item, QStringLiteral("AutoCrop"), false);

    // With a count of zero or less, the video group, crop and records are skipped, and a reused
    // track keeps its earlier video and crop values.
    if (vyqCount > 0) {
        if (video)
            ReadVideoGroup(XML, Item, video);
        ReadCropInfo(XML, Item, Layer->CropInfo);
        if (TElementDocXML *vyqData = XML.GetElementXML(QStringLiteral("VyqData"), Item))
            ReadRecords(XML, vyqData, vyqCount, transparent, Layer);
    }
    // Runs after the records are in place, since it only edits those that exist.
    ReadOlderAnimations(XML, Item, Layer);
}

TLayerTrack *FindLayer(const TlayersList *Row, int64_t ID)
{
    for (const auto &layer : Row->List())
        if (layer->ID() == ID)
            return layer.get();
    return nullptr;
}

} // namespace

QString SaveLayersToXml(TlayersList *Row, TLayerRowKind Kind, const TLayerCensorsIO *Censors)
{
    // A null or empty row gives an empty string. LoadLayersFromXml reads that as a request to
    // clear the row, so the state of an empty row survives a save and a load.
    if (!Row || Row->Count() == 0)
        return QString();
    TDataXML xml;
    TElementDocXML *root = xml.AddElementXML(Kind == lrkVideoLayers ? QStringLiteral("TimeLineVideoLayers")
                                                                    : QStringLiteral("TimeLineLayers"),
                                             nullptr);
    xml.WriteInteger(root, QStringLiteral("LayersCount"), Row->Count());
    for (int32_t i = 0; i < Row->Count(); ++i)
        WriteLayer(xml, root, i, Row->GetLayer(i), Kind, Censors);
    return xml.SimploXML()->AsString(true);
}

// Brings Row in line with the section. Empty text clears the row, but text that does not load, has
// no root or gives no positive count leaves it untouched, so a damaged section does not wipe
// existing tracks. New tracks of the video class go to VideoRow when there is one.
void LoadLayersFromXml(const QString &Text, TlayersList *Row, TLayerRowKind Kind, TlayersList *VideoRow,
                       const TLayerCensorsIO *Censors)
{
    if (!Row)
        return;
    if (Text.isEmpty()) {
        Row->Clear();
        return;
    }
    TDataXML xml;
    if (!xml.SimploXML()->LoadFromString(Text))
        return;
    TElementDocXML *root = xml.GetRoot();
    if (!root)
        return;
    const int64_t count = xml.ReadInteger(root, QStringLiteral("LayersCount"), 0);
    if (count <= 0)
        return;

    // The tracks met so far, in section order and without owning them. After the loop this list
    // decides which tracks of Row stay and in what order.
    std::vector<TLayerTrack *> read;
    for (TElementDocXML *item : NumberedElements(root, QStringLiteral("Item_"), count)) {
        const int64_t id = xml.ReadInteger(item, QStringLiteral("ID"), -1);
        // Layer IDs share a 32-bit counter with newly made layers; a larger one could not stay unique.
        if (id < 0 || id > INT32_MAX)
            continue;
        // In the video row the stored class name is ignored, so a new track there is a video track
        // whatever the item says.
        const QString className = Kind == lrkVideoLayers
                                      ? VideoLayerClass
                                      : xml.ReadString(item, QStringLiteral("ClassName"), QString());

        TLayerTrack *layer = FindLayer(Row, id);
        std::unique_ptr<TLayerTrack> created;
        TlayersList *target = Row;
        if (!layer) {
            if (className.compare(VideoLayerClass, Qt::CaseInsensitive) == 0) {
                target = VideoRow ? VideoRow : Row;
                created = std::make_unique<TVideoLayerTrack>(target);
            } else {
                created = std::make_unique<TLayerTrack>(Row);
            }
            created->SetID(id);
            layer = created.get();
        }
        // Two items with the same ID can lead to one track. The later item then overwrites its
        // values, but the track is listed once and keeps the position of the first.
        if (std::find(read.begin(), read.end(), layer) == read.end())
            read.push_back(layer);

        // A new track is filled while the unique_ptr still owns it, so an exception here frees it
        // and the row never sees it half read.
        ReadLayer(xml, item, layer);
        // Ownership passes to the target row, and layer goes on pointing to the same track for the
        // two reads below.
        if (created)
            target->AddLayer(created.release(), false);
        ReadCensors(xml, item, layer, Censors);
        ReadImprove(xml, item, layer);
    }

    // Keep exactly the layers the section names, in its order.
    for (int32_t i = Row->Count() - 1; i >= 0; --i)
        if (std::find(read.begin(), read.end(), Row->GetLayer(i)) == read.end())
            Row->DelLayer(i);
    // Tracks before position are already in their final order. With a row of A, B, C and a section
    // order of C, A, B, C is found at 2 and moved to 0, after which position 1 is settled.
    int32_t position = 0;
    for (TLayerTrack *layer : read) {
        const int32_t at = Row->IndexOf(layer);
        // Tracks that went to VideoRow are in the list but not in Row. They are passed over
        // without using up a position.
        if (at < 0)
            continue;
        if (at != position)
            Row->MoveLayer(at, position);
        ++position;
    }
}

// Collects the longest span wanted for each placeholder number straight from the section, without
// building tracks. Durations is extended and never cleared, so calls for several sections add up
// to one result.
void LoadReplaceDurations(const QString &Text, std::vector<int64_t> &Durations, int64_t MaxNumber)
{
    if (Text.isEmpty())
        return;
    TDataXML xml;
    if (!xml.SimploXML()->LoadFromString(Text))
        return;
    TElementDocXML *root = xml.GetRoot();
    if (!root)
        return;
    const int64_t count = xml.ReadInteger(root, QStringLiteral("LayersCount"), 0);
    for (TElementDocXML *item : NumberedElements(root, QStringLiteral("Item_"), count)) {
        const int64_t n = xml.ReadInteger(item, QStringLiteral("NumberToReplace"), 0);
        // Placeholder numbers are 16-bit; a larger one is not a placeholder of any template.
        if (n <= 0 || n > MaxNumber)
            continue;
        // Number n lives at index n - 1, so number 3 needs a size of 3, and skipped numbers are
        // filled with 0. The check against MaxNumber above keeps a stored number from growing the
        // vector without limit.
        if (int64_t(Durations.size()) < n)
            Durations.resize(size_t(n), 0);
        const int64_t span = xml.ReadInteger(item, QStringLiteral("CutEnd"), 0) -
                             xml.ReadInteger(item, QStringLiteral("CutBegin"), 0);
        // Of two items with number 3 and spans of 4000 and 6500, the second decides and 6500
        // remains. Entries added here start at 0, so a negative span leaves them at 0.
        Durations[size_t(n - 1)] = std::max(Durations[size_t(n - 1)], span);
    }
}

void WriteLayersDataStreams(TProjectFile &File, TElementDocXML *Element, TlayersList *Row,
                            TlayersList *VideoRow, const QString &VyqParams, const TLayerCensorsIO *Censors)
{
    if (!Element)
        return;
    const auto write = [&](const QString &Tag, const QString &Text) {
        // Empty text adds no stream, so a null or empty row leaves no trace of its tag from this
        // call.
        if (Text.isEmpty())
            return;
        TMemoryStream units;
        // Each UTF-16 unit is written low byte first by hand, so the bytes do not depend on the
        // machine: "A" becomes 41 00 in hexadecimal. There is no byte-order mark and no
        // terminator, and a character outside the basic plane takes two units, or four bytes.
        for (const QChar c : Text) {
            const char16_t u = c.unicode();
            const uint8_t bytes[2] = {uint8_t(u & 0xFF), uint8_t(u >> 8)};
            units.Write(bytes, 2);
        }
        // Writing left the position at the end, so the stream is rewound before it is handed over.
        units.SetPosition(0);
        File.WriteStream(Element, Tag, &units);
    };
    write(QStringLiteral("VYQParamsLayers"), VyqParams);
    write(QStringLiteral("StreamLayersDataInfo"), SaveLayersToXml(Row, lrkLayers, Censors));
    write(QStringLiteral("StreamVideoLayersDataInfo"), SaveLayersToXml(VideoRow, lrkVideoLayers, Censors));
}
