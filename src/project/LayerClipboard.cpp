/*
 * Turns timeline layer tracks and music tracks into XML elements, and builds new tracks from such
 * elements at the timeline cursor. The copy functions add a "LayerItem" or "TrackItem" under a
 * root supplied by the caller, and the paste functions accept a stream whose root carries the
 * matching name. Writers and readers share nothing but literal key names and numbered children
 * such as "VyqLayer_0", so a key changed on one side is no longer found on the other.
 * PasteLayerItem carries the layer side: it makes the track, reads its layers one by one, places
 * the track in its list with the first of them, and then fills in preview, censor areas and
 * filters. The ID and level stored for a track are written but not read back, because a pasted
 * track is a new object.
 */
#include "src/project/LayerClipboard.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "src/effects/Censors.h"
#include "src/foundation/BitmapOps.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/project/BlurredBackground.h"
#include "src/project/VyqLayerParams.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/project/layers/LayerFilters.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Names of the root element. Each paste function compares the root with its own name and returns 0
// on a mismatch, so music is not pasted as layers or the other way round.
const QString RootLayers = QStringLiteral("CutLayer");
const QString RootMusic = QStringLiteral("CutMusic");
// Stored as text in "ClassName" and compared as text on paste. It is part of the stored format:
// with another value here, items copied earlier would be refused by PasteLayerItem.
const QString VideoTrackClass = QStringLiteral("TVideoLayerTrack");

// Wraps a literal key as Latin-1, so keys have to stay within that character set.
QString K(const char *Key)
{
    return QLatin1String(Key);
}

// Builds the key of a numbered child: N("Point_", 3) gives "Point_3". Writers count from 0 and the
// readers' loops do the same.
QString N(const char *Key, int64_t Index)
{
    return QLatin1String(Key) + QString::number(Index);
}

// Gives null for a null layer as well as for a layer of another kind, since dynamic_cast passes
// null through. Callers hand it the result of GetVyqLayerFromIndex directly and test just once.
TVyqLayerPicture *PictureOf(TVyqLayer *Layer)
{
    return dynamic_cast<TVyqLayerPicture *>(Layer);
}

// A true result also guarantees that the layer is a picture layer with an image. The callers rely
// on this when they use PictureOf(layer)->Image() without a further null test.
bool ShowsVideo(TVyqLayer *Layer)
{
    TVyqLayerPicture *picture = PictureOf(Layer);
    return picture != nullptr && picture->Image() != nullptr && picture->Image()->IsVideo();
}

// A count from the clipboard bounded by the children that can answer it, so that a damaged
// count never drives a loop far past the record.
int64_t BoundedCount(int64_t Count, const TElementDocXML *Element)
{
    // With 3 children a count of 1000000 becomes 3 and a count of -5 becomes 0; a null element
    // gives 0, so a loop over an absent block does not run at all.
    return std::clamp<int64_t>(Count, 0, Element ? int64_t(Element->Elements().size()) : 0);
}

// Shared by video and music tracks. The block is written even for an envelope without points;
// ReadEnvelope then sees a count of 0 and reports that nothing was read.
void WriteEnvelope(TProjectStream &S, TElementDocXML *Parent, const TVolumeMapControl &Map)
{
    TElementDocXML *e = Parent->AddElement(K("VolumeMapControl"));
    S.WriteInteger(e, K("Count"), Map.Count());
    S.WriteInteger(e, K("MaxDuration"), Map.MaxDuration());
    for (int32_t i = 0; i < Map.Count(); ++i) {
        TElementDocXML *p = e->AddElement(N("Point_", i));
        S.WriteInteger(p, K("Time"), Map.GetPoint(i).Time);
        S.WriteInteger(p, K("Volume"), Map.GetPoint(i).Volume);
    }
}

// Refills the envelope from "VolumeMapControl" when it holds points and the file is known.
// False when the item carries no points for it (the envelope then stays as it was).
bool ReadEnvelope(TProjectStream &S, TElementDocXML *Item, TVolumeMapControl *Map, TWavePaintData *Wave,
                  const QString &FileName)
{
    TElementDocXML *e = S.GetElementXML(K("VolumeMapControl"), Item);
    // A null map ends here with false, which lets PasteLayerItem use the map after a true result
    // without testing it again.
    if (e == nullptr || Map == nullptr)
        return false;
    const int64_t count = S.ReadInteger(e, K("Count"), 0);
    if (count <= 0)
        return false;
    // The maximum duration is set before the file test below, so it is taken over even when the
    // points themselves are not.
    Map->SetMaxDuration(S.ReadInteger(e, K("MaxDuration"), 0));
    if (Wave != nullptr)
        Wave->FileName = FileName;
    // Still true without wave data or a file name: the item did hold points, but none are taken
    // and the map keeps its content. PasteLayerItem tells this case apart by looking at the number
    // of points afterwards.
    if (Wave == nullptr || Wave->FileName.isEmpty())
        return true;
    Map->Clear();
    const int64_t bounded = BoundedCount(count, e);
    // A missing index is skipped, not taken as the end, so a gap in the numbering loses one point
    // and not the rest.
    for (int64_t i = 0; i < bounded; ++i) {
        TElementDocXML *p = S.GetElementXML(N("Point_", i), e);
        if (p == nullptr)
            continue;
        TVolumePoint point;
        point.Time = S.ReadInteger(p, K("Time"), 0);
        // A point stored without a volume counts as 100.
        point.Volume = int32_t(S.ReadInteger(p, K("Volume"), 100));
        Map->AddPoint(point, false);
    }
    // Points arrive in the order of their index, which need not be time order, so they are sorted
    // once after the last one is in.
    Map->Sort();
    return true;
}

// Writes the entry and exit animation of one record as two numbered children. The number n is the
// position within the item, the same one used for the record's "VyqLayer_" element, and
// ReadAnimation depends on that match.
void WriteAnimation(TProjectStream &S, TElementDocXML *VyqData, int32_t n, const TVyqRec &Rec)
{
    TElementDocXML *in = VyqData->AddElement(N("LayerAnimationIn_", n));
    S.WriteInteger(in, K("TypeAnimationIn"), Rec.TypeAnimationIn);
    // With an empty set the flags and the entry directions are left out. On reading, absent flags
    // give an empty set again and absent directions keep the value the new record already has.
    if (!Rec.AnimationIn.Empty()) {
        for (const TLayerAnimationKey &key : LayerAnimationInKeys)
            S.WriteBoolean(in, K(key.Key), Rec.AnimationIn.Contains(key.Type));
        S.WriteInteger(in, K("RunLineHorizDirection"), Rec.RunLineHorizDirection);
        S.WriteInteger(in, K("RunLineVertDirection"), Rec.RunLineVertDirection);
        S.WriteInteger(in, K("TypeDirection"), Rec.TypeDirectionIn);
        S.WriteInteger(in, K("CornerDirection"), Rec.CornerDirectionIn);
    }
    S.WriteInteger(in, K("TimeIn"), Rec.AnimTimeIn);
    TElementDocXML *out = VyqData->AddElement(N("LayerAnimationOut_", n));
    S.WriteInteger(out, K("TypeAnimationOut"), Rec.TypeAnimationOut);
    // Unlike the entry side, just the flags depend on the set here; the exit directions are
    // written either way.
    if (!Rec.AnimationOut.Empty())
        for (const TLayerAnimationKey &key : LayerAnimationOutKeys)
            S.WriteBoolean(out, K(key.Key), Rec.AnimationOut.Contains(key.Type));
    S.WriteInteger(out, K("TimeOut"), Rec.AnimTimeOut);
    S.WriteInteger(out, K("TypeDirection"), Rec.TypeDirectionOut);
    S.WriteInteger(out, K("CornerDirection"), Rec.CornerDirectionOut);
}

// Reads more than the animation: transparency and the layer's cut and duration values sit directly
// under "VyqData" with the number in the key. Each value falls back to what the record holds, so
// the caller has to put its defaults into Rec first.
void ReadAnimation(TProjectStream &S, TElementDocXML *VyqData, int64_t n, TVyqRec &Rec)
{
    Rec.Transparent = S.ReadDouble(VyqData, N("Transparent_", n), Rec.Transparent);
    Rec.LayerCutBegin = S.ReadInteger(VyqData, N("LayerCutBegin_", n), Rec.LayerCutBegin);
    Rec.LayerCutEnd = S.ReadInteger(VyqData, N("LayerCutEnd_", n), Rec.LayerCutEnd);
    Rec.TotalDuration = S.ReadInteger(VyqData, N("LayerTotalDuration_", n), Rec.TotalDuration);
    if (TElementDocXML *in = S.GetElementXML(N("LayerAnimationIn_", n), VyqData)) {
        Rec.TypeAnimationIn =
            TTypeAnimDirection(S.ReadInteger(in, K("TypeAnimationIn"), Rec.TypeAnimationIn));
        // The set is built from scratch and then replaces the old one. Flags default to false, so
        // an "In" element without flags clears the set, whereas an absent element leaves it as it
        // was.
        TLayerAnimation set;
        for (const TLayerAnimationKey &key : LayerAnimationInKeys)
            if (S.ReadBoolean(in, K(key.Key), false))
                set.Include(key.Type);
        Rec.AnimationIn = set;
        Rec.RunLineHorizDirection =
            TRunLineHorizDirection(S.ReadInteger(in, K("RunLineHorizDirection"), Rec.RunLineHorizDirection));
        Rec.RunLineVertDirection =
            TRunLineVertDirection(S.ReadInteger(in, K("RunLineVertDirection"), Rec.RunLineVertDirection));
        Rec.TypeDirectionIn = TTypeDirection(S.ReadInteger(in, K("TypeDirection"), Rec.TypeDirectionIn));
        Rec.CornerDirectionIn =
            TCornerDirection(S.ReadInteger(in, K("CornerDirection"), Rec.CornerDirectionIn));
        Rec.AnimTimeIn = S.ReadInteger(in, K("TimeIn"), Rec.AnimTimeIn);
    }
    if (TElementDocXML *out = S.GetElementXML(N("LayerAnimationOut_", n), VyqData)) {
        Rec.TypeAnimationOut =
            TTypeAnimDirection(S.ReadInteger(out, K("TypeAnimationOut"), Rec.TypeAnimationOut));
        // Same rule as for the entry set: the stored flags replace the record's set and are not
        // merged into it.
        TLayerAnimation set;
        for (const TLayerAnimationKey &key : LayerAnimationOutKeys)
            if (S.ReadBoolean(out, K(key.Key), false))
                set.Include(key.Type);
        Rec.AnimationOut = set;
        Rec.AnimTimeOut = S.ReadInteger(out, K("TimeOut"), Rec.AnimTimeOut);
        Rec.TypeDirectionOut = TTypeDirection(S.ReadInteger(out, K("TypeDirection"), Rec.TypeDirectionOut));
        Rec.CornerDirectionOut =
            TCornerDirection(S.ReadInteger(out, K("CornerDirection"), Rec.CornerDirectionOut));
    }
}

void WriteCensors(TProjectStream &S, TElementDocXML *Item, const TCensors &C)
{
    TElementDocXML *e = Item->AddElement(K("CensorsData"));
    S.WriteInteger(e, K("AngleRotate"), C.AngleRotate);
    S.WriteBoolean(e, K("VFlip"), C.VFlip);
    S.WriteBoolean(e, K("HFlip"), C.HFlip);
    S.WriteInteger(e, K("SrcSizeX"), C.SrcSize.X);
    S.WriteInteger(e, K("SrcSizeY"), C.SrcSize.Y);
    S.WriteInteger(e, K("AreaCount"), C.Count());
    // The size of one key point record goes into the item, so that a reader whose record has
    // another size can still step through the block correctly.
    S.WriteInteger(e, K("AreaDataSize"), CensorKeyPointDataSize);
    for (int32_t j = 0; j < C.Count(); ++j) {
        const TCensorArea *area = C.GetCensorArea(j);
        TElementDocXML *a = e->AddElement(N("CensorsAreaData_", j));
        S.WriteInteger(a, K("AID"), area->FID);
        S.WriteBoolean(a, K("AVisible"), area->Visible);
        S.WriteInteger(a, K("APixelization"), area->Pixelization);
        S.WriteInteger(a, K("AIntensity"), area->Intensity);
        S.WriteInteger(a, K("ABlurRadius"), area->BlurRadius);
        S.WriteInteger(a, K("AMode"), area->FCensorMode);
        S.WriteInteger(a, K("AColor"), area->Color);
        S.WriteInteger(a, K("AShape"), area->FCensorShape);
        S.WriteInteger(a, K("PointCount"), area->Count());
        if (area->Count() > 0) {
            // Key points are stored as raw memory, one record after another. The layout of
            // TCensorKeyPoint is therefore part of the stored format, and reordering its fields
            // would make older blocks read wrongly.
            TMemoryStream mem;
            for (const TCensorKeyPoint &point : area->FCensorKeyPoints)
                mem.WriteBuffer(&point, CensorKeyPointDataSize);
            // The writes leave the position at the end, so the stream is taken back to its start
            // before it is handed on.
            mem.SetPosition(0);
            S.WriteStream(a, K("StreamPointData"), &mem);
        }
    }
}

// Replaces the track's censor areas by those of the item. The stored "AID" is not read; a new area
// keeps the ID it was created with.
void ReadCensors(TProjectStream &S, TElementDocXML *Item, TLayerTrack *Track)
{
    // Cleared before the block is looked up, so an item without "CensorsData" leaves the track
    // with no areas. That matches the writer, which leaves the block out when there are none.
    if (Track->Censors)
        Track->Censors->Clear();
    TElementDocXML *e = S.GetElementXML(K("CensorsData"), Item);
    if (e == nullptr)
        return;
    if (!Track->Censors)
        Track->Censors = std::make_shared<TCensors>();
    TCensors &c = *Track->Censors;
    c.AngleRotate = int32_t(S.ReadInteger(e, K("AngleRotate"), 0));
    c.VFlip = S.ReadBoolean(e, K("VFlip"), false);
    c.HFlip = S.ReadBoolean(e, K("HFlip"), false);
    c.SrcSize.X = int32_t(S.ReadInteger(e, K("SrcSizeX"), -1));
    c.SrcSize.Y = int32_t(S.ReadInteger(e, K("SrcSizeY"), -1));
    const int64_t areaCount = BoundedCount(S.ReadInteger(e, K("AreaCount"), 0), e);
    // If the size is missing, records are taken to have the present size.
    const int64_t dataSize = S.ReadInteger(e, K("AreaDataSize"), CensorKeyPointDataSize);
    for (int64_t j = 0; j < areaCount; ++j) {
        TElementDocXML *a = S.GetElementXML(N("CensorsAreaData_", j), e);
        if (a == nullptr)
            continue;
        // The new area's own values serve as defaults for the settings below, so a missing key
        // leaves a setting as AddCensorship made it.
        TCensorArea *area = c.GetCensorArea(c.AddCensorship());
        area->Visible = S.ReadBoolean(a, K("AVisible"), area->Visible);
        area->Pixelization = uint8_t(S.ReadInteger(a, K("APixelization"), area->Pixelization));
        area->Intensity = uint8_t(S.ReadInteger(a, K("AIntensity"), area->Intensity));
        area->BlurRadius = uint8_t(S.ReadInteger(a, K("ABlurRadius"), area->BlurRadius));
        area->FCensorMode = TCensorMode(S.ReadInteger(a, K("AMode"), area->FCensorMode));
        area->Color = TColor(S.ReadInteger(a, K("AColor"), area->Color));
        area->FCensorShape = TCensorShape(S.ReadInteger(a, K("AShape"), area->FCensorShape));
        // Any points the area holds at this moment are dropped, so that it ends up with the stored
        // points alone.
        area->ClearAll();
        const int64_t pointCount = S.ReadInteger(a, K("PointCount"), 0);
        // A record size that is not positive carries no points.
        if (pointCount <= 0 || dataSize <= 0)
            continue;
        // The block's real length limits the loop, not the stored count: 100 bytes with records of
        // 24 bytes hold 4 whole records, so a stored count of 10 gives 4 points.
        TMemoryStream mem;
        S.ReadStream(a, K("StreamPointData"), &mem);
        mem.SetPosition(0);
        // Never more points than the block holds whole records for.
        const int64_t points = std::min(pointCount, mem.Size() / dataSize);
        // A record larger than ours: its known part is taken and the rest skipped.
        const int64_t known = std::min<int64_t>(dataSize, CensorKeyPointDataSize);
        for (int64_t k = 0; k < points; ++k) {
            const int32_t index = area->AddKeyPoint();
            try {
                TCensorKeyPoint *point = area->GetCensorKeyPoint(index);
                unsigned char raw[CensorKeyPointDataSize] = {};
                // The buffer starts as a copy of the new point. When the stored record is shorter
                // than ours, the bytes it does not cover keep the new point's values instead of
                // becoming zero.
                std::memcpy(raw, point, CensorKeyPointDataSize);
                mem.ReadBuffer(raw, known);
                // The unread tail of a longer record has to be skipped, otherwise the next point
                // would start in the middle of this one.
                if (dataSize > known)
                    mem.SetPosition(mem.Position() + (dataSize - known));
                std::memcpy(static_cast<void *>(point), raw, CensorKeyPointDataSize);
            } catch (...) {
                // One unreadable point does not end the paste: the error is logged, the half-made
                // point is removed and the loop goes on.
                LogSwallowedException("ReadCensors");
                area->Delete(index);
            }
        }
    }
}

// Writes two sibling elements under the item, "ImproveData" and "FiltersData". The second exists
// just when the track has a filter object, and ReadFilters takes its presence as the reason to
// create one.
void WriteImprove(TProjectStream &S, TElementDocXML *Item, const TLayerImproveData &D)
{
    TElementDocXML *e = Item->AddElement(K("ImproveData"));
    S.WriteInteger(e, K("Brightness"), D.Brightness);
    S.WriteInteger(e, K("Contrast"), D.Contrast);
    S.WriteInteger(e, K("Saturation"), D.Saturation);
    S.WriteInteger(e, K("Hue"), D.Hue);
    S.WriteBoolean(e, K("AutoLevels"), D.AutoLevels);
    S.WriteBoolean(e, K("AutoContrastAndSatur"), D.AutoContrastAndSatur);
    if (!D.Filters)
        return;
    TElementDocXML *f = Item->AddElement(K("FiltersData"));
    const TSharpnessFilter &sh = D.Filters->FSharpnessFilter;
    TElementDocXML *s = f->AddElement(K("SharpnessFilter"));
    S.WriteInteger(s, K("FilterType"), sh.FilterType);
    S.WriteDouble(s, K("alpha"), sh.alpha);
    S.WriteInteger(s, K("TypeCoreConvolution"), sh.TypeCoreConvolution);
    S.WriteInteger(s, K("Radius"), sh.Radius);
    S.WriteDouble(s, K("Threshold"), sh.Threshold);
    S.WriteDouble(s, K("Strength"), sh.Strength);
    const TNoiseReductionFilter &nr = D.Filters->FNoiseReductionFilter;
    TElementDocXML *n = f->AddElement(K("NoiseReductionFilter"));
    S.WriteInteger(n, K("FilterType"), nr.FilterType);
    S.WriteInteger(n, K("Radius"), nr.Radius);
    S.WriteDouble(n, K("SpatialSigma"), nr.SpatialSigma);
    S.WriteDouble(n, K("ColorSigma"), nr.ColorSigma);
    S.WriteInteger(n, K("MaxWindowSize"), nr.MaxWindowSize);
}

// An element that is present sets all six values, with 0 or false for those it lacks. An absent
// element changes nothing.
void ReadImprove(TProjectStream &S, TElementDocXML *Item, TLayerImproveData &D)
{
    if (TElementDocXML *e = S.GetElementXML(K("ImproveData"), Item)) {
        D.Brightness = int32_t(S.ReadInteger(e, K("Brightness"), 0));
        D.Contrast = int32_t(S.ReadInteger(e, K("Contrast"), 0));
        D.Saturation = int32_t(S.ReadInteger(e, K("Saturation"), 0));
        D.Hue = int32_t(S.ReadInteger(e, K("Hue"), 0));
        D.AutoLevels = S.ReadBoolean(e, K("AutoLevels"), false);
        D.AutoContrastAndSatur = S.ReadBoolean(e, K("AutoContrastAndSatur"), false);
    }
}

void ReadFilters(TProjectStream &S, TElementDocXML *Item, TLayerImproveData &D)
{
    TElementDocXML *f = S.GetElementXML(K("FiltersData"), Item);
    if (f == nullptr)
        return;
    // The filter object is created only when the item has filter data, so a track copied without
    // filters does not gain one by being pasted.
    if (!D.Filters)
        D.Filters = std::make_shared<TLayerFilters>();
    if (TElementDocXML *s = S.GetElementXML(K("SharpnessFilter"), f)) {
        TSharpnessFilter &sh = D.Filters->FSharpnessFilter;
        // The filter type falls back to 0, while the other settings fall back to what the filter
        // object already holds.
        sh.FilterType = TSharpnessFilterType(S.ReadInteger(s, K("FilterType"), 0));
        sh.alpha = float(S.ReadDouble(s, K("alpha"), sh.alpha));
        sh.TypeCoreConvolution = int32_t(S.ReadInteger(s, K("TypeCoreConvolution"), sh.TypeCoreConvolution));
        sh.Radius = int32_t(S.ReadInteger(s, K("Radius"), sh.Radius));
        sh.Threshold = float(S.ReadDouble(s, K("Threshold"), sh.Threshold));
        sh.Strength = float(S.ReadDouble(s, K("Strength"), sh.Strength));
    }
    if (TElementDocXML *n = S.GetElementXML(K("NoiseReductionFilter"), f)) {
        TNoiseReductionFilter &nr = D.Filters->FNoiseReductionFilter;
        nr.FilterType = TNoiseReductionFilterType(S.ReadInteger(n, K("FilterType"), 0));
        nr.Radius = int32_t(S.ReadInteger(n, K("Radius"), nr.Radius));
        nr.SpatialSigma = int32_t(S.ReadDouble(n, K("SpatialSigma"), nr.SpatialSigma));
        nr.ColorSigma = int32_t(S.ReadDouble(n, K("ColorSigma"), nr.ColorSigma));
        nr.MaxWindowSize = int32_t(S.ReadInteger(n, K("MaxWindowSize"), nr.MaxWindowSize));
    }
}

// The track's small preview from its first layer, drawn at alpha 180.
void MakeTrackPreview(TProjectStream &S, TElementDocXML *Item, TLayerTrack *Track)
{
    TVyqLayerPicture *picture = PictureOf(Track->GetVyqLayerFromIndex(0));
    TBitmap32 *preview = Track->BitmapPreview();
    if (picture == nullptr || preview == nullptr)
        return;
    // A video layer takes its preview from the item, where CopyLayerTrackToStream stored it. Other
    // pictures are drawn again from the bitmap just pasted and need nothing stored.
    if (ShowsVideo(picture)) {
        try {
            if (TElementDocXML *e = S.GetElementXML(K("PreviewMini"), Item)) {
                TMemoryStream mem;
                if (S.ReadStream(e, K("Bitmap32"), &mem) > 0) {
                    mem.SetPosition(0);
                    preview->LoadFromStream(&mem);
                }
            }
        } catch (...) {
            // A damaged preview is logged and not passed on, so that it cannot undo a paste whose
            // layers are already in place.
            LogSwallowedException("MakeTrackPreview");
        }
    } else {
        // Works on a copy, so the resizing below does not touch the layer's own bitmap.
        TBitmap32 bmp;
        if (!picture->GetPreviewGifBitmap(bmp) && picture->Bitmap() != nullptr)
            bmp.Assign(*picture->Bitmap());
        // The middle case asks whether the width scaled to a height of 34 is still at least one
        // pixel, in integer division. 100 by 200 gives 3400 / 200 = 17 and takes 32 by 28; 5 by
        // 200 gives 170 / 200 = 0 and takes the fixed 1 by 34, where a proportional width would
        // vanish.
        const int32_t w = bmp.Width();
        const int32_t h = bmp.Height();
        if (w >= h)
            ResizeBitmap32(&bmp, 28, 28, true);
        else if (h > 0 && (34 * w) / h >= 1)
            ResizeBitmap32(&bmp, 32, 28, true);
        else
            ResizeBitmap32(&bmp, 1, 34, false);
        preview->Assign(bmp);
    }
    // Set after both branches, because loading or assigning a bitmap comes first and the alpha has
    // to hold for the final one.
    preview->SetMasterAlpha(180);
}

// Brings a track of the given row and level between the time ruler and the lower edge of the
// timeline. RowSize is the height of one level, so the upper edge of a track lies Level * RowSize
// below the top of its row.
void ScrollIntoView(TClipboardTimeline &T, TClipboardTimeline::TRow Row, int32_t Level, int32_t RowSize,
                    int32_t Margin)
{
    const int32_t top = T.RowTop(Row) + int32_t(std::nearbyint(double(Level) * RowSize));
    const int32_t ruler = T.RowHeight(TClipboardTimeline::rowTime);
    // With a ruler of 30 and a track whose top is at 10, the scroll position goes down by 20,
    // which puts the track just below the ruler.
    if (top < ruler)
        T.SetScrollPosition(T.ScrollPosition() - (ruler - top));
    if (top + RowSize > T.Height() - 12) {
        // This position is absolute, not a change to the present one. Ruler 30, level 2, row size
        // 74, height 200 and margin 88 give 30 + 148 - 200 + 88 = 66; a video row adds the height
        // of the layers row to that.
        int32_t pos = ruler + int32_t(std::nearbyint(double(Level) * RowSize)) - T.Height() + Margin;
        if (Row == TClipboardTimeline::rowVideoLayers)
            pos += T.RowHeight(TClipboardTimeline::rowLayers);
        T.SetScrollPosition(pos);
    }
}

// One "LayerItem": the track, its layers and their entries. Returns the layers created.
int32_t PasteLayerItem(TProjectStream &S, TElementDocXML *Item, TVyqView *View, TClipboardTimeline &TimeLine)
{
    const QString className = S.ReadString(Item, K("ClassName"), QString());
    // Only the two kinds of track this program writes; anything else is foreign.
    if (className != VideoTrackClass && className != QStringLiteral("TLayerTrack"))
        return 0;
    // One flag settles both the class of the track and the list it goes into, and the two have to
    // agree.
    const bool video = className == VideoTrackClass;
    TlayersList *list = video ? TimeLine.VideoLayersList() : TimeLine.LayersList();
    std::unique_ptr<TLayerTrack> owned(video ? new TVideoLayerTrack(list) : new TLayerTrack(list));
    // A plain pointer is kept beside the owner, because the owner gives the track up when it goes
    // into the list and the code below still works on it.
    TLayerTrack *track = owned.get();
    auto *videoTrack = dynamic_cast<TVideoLayerTrack *>(track);
    // The level stored in the item is not used: the track starts at level 0.
    track->SetLevel(0);
    // Most of these values use the new track's own value as the default, so an item lacking a key
    // leaves that field as the constructor set it.
    track->Title = S.ReadString(Item, K("Title"), track->Title);
    track->CutBegin = S.ReadInteger(Item, K("CutBegin"), track->CutBegin);
    track->CutEnd = S.ReadInteger(Item, K("CutEnd"), track->CutEnd);
    track->IsFullShow = S.ReadBoolean(Item, K("IsFullShow"), track->IsFullShow);
    track->PaintX = S.ReadDouble(Item, K("PaintX"), track->PaintX);
    track->PaintW = S.ReadDouble(Item, K("PaintW"), track->PaintW);
    track->TotalTitleDuration = S.ReadInteger(Item, K("TotalTitleDuration"), track->TotalTitleDuration);
    if (videoTrack != nullptr) {
        videoTrack->SetVideoPostcard(S.ReadBoolean(Item, K("VideoPostCardFlag"), false));
        videoTrack->AudioVolume = int32_t(S.ReadInteger(Item, K("AudioVolume"), videoTrack->AudioVolume));
        videoTrack->GainVolume = S.ReadDouble(Item, K("GainVolume"), videoTrack->GainVolume);
        videoTrack->SetSpeed(float(S.ReadDouble(Item, K("Speed"), 1.0)));
        videoTrack->Mute = S.ReadBoolean(Item, K("Mute"), videoTrack->Mute);
        videoTrack->AudioStreamCount =
            int32_t(S.ReadInteger(Item, K("AudioStreamCount"), videoTrack->AudioStreamCount));
        videoTrack->AudioUnplugged = S.ReadBoolean(Item, K("AudioUnplugged"), false);
        videoTrack->EffectsData = S.ReadString(Item, K("EffectsData"), QString());
        videoTrack->SetEffectIconVisible(S.ReadBoolean(Item, K("EffectIconVisible"), false));
        videoTrack->SetMuteIconVisible(S.ReadBoolean(Item, K("MuteIconVisible"), false));
        videoTrack->VideoFileName = S.ReadString(Item, K("VideoFileName"), QString());
        videoTrack->VideoMaxDuration = S.ReadInteger(Item, K("VideoMaxDuration"), 0);
        videoTrack->VideoCutBgn = S.ReadInteger(Item, K("VideoCutBgn"), 0);
        videoTrack->VideoCutEnd = S.ReadInteger(Item, K("VideoCutEnd"), 0);
        // An item without envelope points keeps the envelope the track was created with.
        TVolumeMapControl *map = videoTrack->VolumeMapControl();
        // Points were stored but none could be taken, so a track with audio gets one default point
        // at each end of its cut. The video cut values are a thousand times finer than timeline
        // values: a cut start of 2000000 becomes a point at 2000. The map is not null here, since
        // ReadEnvelope returns false for a null map.
        if (ReadEnvelope(S, Item, map, videoTrack->WavePaintData(), videoTrack->VideoFileName) &&
            map->Count() == 0 && videoTrack->AudioStreamCount > 0) {
            map->AddDefPoint(videoTrack->VideoCutBgn / 1000);
            map->AddDefPoint(videoTrack->VideoCutEnd / 1000);
        }
    }
    if (TElementDocXML *crop = S.GetElementXML(K("VLCropInfo"), Item)) {
        TVLCropInfo &c = track->CropInfo;
        c.FApply = S.ReadBoolean(crop, K("FApply"), false);
        c.AngleRotate = int32_t(S.ReadInteger(crop, K("AngleRotate"), 0));
        c.SrcSize.X = int32_t(S.ReadInteger(crop, K("SrcSizeX"), 0));
        c.SrcSize.Y = int32_t(S.ReadInteger(crop, K("SrcSizeY"), 0));
        c.X = int32_t(S.ReadInteger(crop, K("X"), 0));
        // The key is a lower-case "y" both here and in CopyLayerTrackToStream; the two have to
        // change together.
        c.Y = int32_t(S.ReadInteger(crop, K("y"), 0));
        c.W = int32_t(S.ReadInteger(crop, K("W"), 0));
        c.H = int32_t(S.ReadInteger(crop, K("H"), 0));
        c.ProportionsIndex = int32_t(S.ReadInteger(crop, K("PropIndex"), -1));
    }
    ReadImprove(S, Item, track->LayerImproveData);

    int32_t created = 0;
    bool added = false;
    TElementDocXML *vyqData = S.GetElementXML(K("VyqData"), Item);
    TVyqPage *page = nullptr;
    // Layers are pasted into the first page. Without a view or a page the loop below does not run,
    // no layer is created and the track never reaches its list.
    if (View != nullptr && View->Pages() != nullptr && View->Pages()->Count() > 0)
        page = dynamic_cast<TVyqPage *>(View->Pages()->Items(0));
    const int64_t vyqCount = BoundedCount(S.ReadInteger(Item, K("VYQCount"), 0), vyqData);
    for (int64_t n = 0; vyqData != nullptr && page != nullptr && n < vyqCount; ++n) {
        TElementDocXML *params = S.GetElementXML(N("VyqLayer_", n), vyqData);
        if (params == nullptr)
            continue;
        // Tested before BeginUpdate, so that skipping a record of another type leaves no update
        // open on the view.
        const int64_t type = S.ReadInteger(params, K("LayerType"), 0);
        if (type != LayerTypeText && type != LayerTypePicture && type != LayerTypeVideo)
            continue;
        // Paired with EndUpdate(2) on both ways out, after the last step and in the catch block.
        // Any new exit from the loop body between them has to close the update too.
        View->BeginUpdate();
        // A layer made for this record but not yet in the track; on an error it leaves the
        // document again rather than stay there without a track.
        TVyqLayer *loose = nullptr;
        try {
            TVyqLayer *layer = nullptr;
            // Video has no layer class of its own: a video record becomes a picture layer whose
            // image shows the video.
            if (type == LayerTypeText)
                layer = VyqCreate<TVyqLayerText>(page->Layers());
            else
                layer = VyqCreate<TVyqLayerPicture>(page->Layers());
            loose = layer;
            layer->BeginUpdate();
            // The layer's own update is closed before the error goes on, so the outer handler
            // frees a layer that has no update pending.
            try {
                ReadVyqLayerParams(S, params, layer);
            } catch (...) {
                layer->EndUpdate(2);
                throw;
            }
            layer->EndUpdate(2);
            ++created;
            int64_t entry = -1;
            // The first layer that is read successfully brings the track into the timeline; later
            // ones join the track. It need not be record 0, since records before it may have been
            // skipped.
            if (created == 1) {
                if (videoTrack != nullptr) {
                    // The file name, duration and cut stored for the track are put into the image,
                    // so track and image start from the same values. The length computed below
                    // uses the image's cut.
                    if (TVyqLayerPicture *picture = PictureOf(layer); picture && picture->Image()) {
                        TVyqImage *image = picture->Image();
                        image->SetFileName(videoTrack->VideoFileName);
                        image->SetVideoDuration(videoTrack->VideoMaxDuration);
                        image->SetVideoCutBgn(videoTrack->VideoCutBgn);
                        image->SetVideoCutEnd(videoTrack->VideoCutEnd);
                    }
                }
                // The length has to be taken before CutBegin is overwritten. A track copied from
                // 5000 to 8000 and pasted at 20000 then runs to 23000. For video the length comes
                // from the cut instead: 1000000 to 4000000 gives 3000, whatever the old length
                // was.
                const int64_t oldLength = track->CutEnd - track->CutBegin;
                track->CutBegin = TimeLine.TimePosition();
                if (ShowsVideo(layer)) {
                    TVyqImage *image = PictureOf(layer)->Image();
                    track->CutEnd = track->CutBegin + (image->VideoCutEnd() - image->VideoCutBgn()) / 1000;
                } else {
                    track->CutEnd = track->CutBegin + oldLength;
                }
                int32_t overlay = -1;
                const int32_t index = list->AddLayer(owned.release(), true, overlay);
                added = index >= 0;
                if (added) {
                    // The first layer shares the ID of its track, while the later ones get fresh
                    // IDs from AddVyqLayerWithNewID.
                    layer->SetID(track->ID());
                    entry = track->AddVyqLayer(track->ID(), layer);
                    // From here on the layer belongs to a track, so the handler below must no
                    // longer free it.
                    loose = nullptr;
                    TVyqRec *rec = track->GetVyqRecFromIndex(entry);
                    // Starting values for an item that carries no times or transparency;
                    // ReadAnimation uses them as its defaults.
                    rec->AnimTimeIn = 1000;
                    rec->AnimTimeOut = 1000;
                    rec->Transparent = layer->Transparent();
                    track->SetSelect(true);
                }
                const auto row = video ? TClipboardTimeline::rowVideoLayers : TClipboardTimeline::rowLayers;
                const int32_t rowSize = video ? 74 : 35;
                // The row grows before Resize and before the scroll position is worked out, so
                // both see the new height.
                if (overlay >= 0)
                    TimeLine.SetRowHeight(row, TimeLine.RowHeight(row) + 35);
                TimeLine.Resize();
                ScrollIntoView(TimeLine, row, track->Level(), rowSize, video ? 88 : 48);
            } else {
                AddVyqLayerWithNewID(track, layer);
                loose = nullptr;
                // AddVyqLayerWithNewID returns nothing, so the entry is found as the last one in
                // the track.
                entry = track->VyqCount() - 1;
            }
            if (TVyqRec *rec = entry >= 0 ? track->GetVyqRecFromIndex(entry) : nullptr) {
                // The record is read with n, its number in the item, not with entry, its place in
                // the track. The two differ once a record was skipped: with record 0 missing,
                // record 1 becomes entry 0 but still reads "Transparent_1".
                ReadAnimation(S, vyqData, n, *rec);
                // The layer rests at its record's transparency, whatever fade the copy caught.
                rec->Transparent = rec->Transparent >= 0.0 ? std::min(rec->Transparent, 1.0) : 0.0;
                // The limits turn 1.4 into 1.0 and -0.2 into 0.0. A NaN fails the comparison with
                // 0.0 and so becomes 0.0 as well.
                layer->SetTransparent(float(rec->Transparent));
            }
        } catch (...) {
            // The error leaves the paste; tracks already added stay, this one's owner frees it
            // when it was not added.
            if (loose != nullptr) {
                try {
                    loose->Free();
                } catch (...) {
                    // The paste's own error is raised below; this one would only hide it.
                    LogSwallowedException("PasteLayerItem Free");
                }
            }
            View->EndUpdate(2);
            throw;
        }
        View->EndUpdate(2);
    }
    if (!added)
        return created; // the track is freed with its owner here
    // The preview is made from layer 0 of the track, so it has to wait until the loop has added
    // the layers.
    MakeTrackPreview(S, Item, track);
    ReadCensors(S, Item, track);
    ReadFilters(S, Item, track->LayerImproveData);
    // Comes last because the answer depends on the improve data, which ReadFilters has just
    // completed.
    track->SetImproveIconVisible(IsLayerImproveActive(track->LayerImproveData, false));
    return created;
}
} // namespace

// Adds one "LayerItem" to Root for the whole track or, with ActiveOnly, for its active layer
// alone. It is not purely a reader of the track: for a video track it first brings the track's
// video fields up to date.
void CopyLayerTrackToStream(TLayerTrack *Track, TElementDocXML *Root, TProjectStream &Stream, bool ActiveOnly)
{
    TProjectStream &S = Stream;
    TElementDocXML *item = Root->AddElement(K("LayerItem"));
    TVyqLayer *first = Track->GetVyqLayerFromIndex(0);
    auto *videoTrack = dynamic_cast<TVideoLayerTrack *>(Track);
    const bool firstShowsVideo = ShowsVideo(first);
    // The image holds the current file, duration and cut; the track's own fields are refreshed
    // from it before anything is written.
    if (videoTrack != nullptr && firstShowsVideo) {
        TVyqImage *image = PictureOf(first)->Image();
        videoTrack->VideoFileName = image->FileName();
        videoTrack->VideoMaxDuration = image->VideoDuration();
        videoTrack->VideoCutBgn = image->VideoCutBgn();
        videoTrack->VideoCutEnd = image->VideoCutEnd();
    }
    TVyqLayer *active = nullptr;
    // The active layer is asked from the view of the first layer, so without a first layer or a
    // view there is no active layer to look for.
    if (ActiveOnly && first != nullptr && first->View() != nullptr)
        active = dynamic_cast<TVyqLayer *>(first->View()->GetActiveLayer());

    // A plain track whose first layer shows video is also written as a video track, so pasting
    // puts it into the video list.
    S.WriteString(item, K("ClassName"),
                  videoTrack != nullptr || firstShowsVideo ? VideoTrackClass : QStringLiteral("TLayerTrack"));
    S.WriteInteger(item, K("ID"), Track->ID());
    S.WriteInteger(item, K("Level"), Track->Level());
    S.WriteString(item, K("Title"), Track->Title);
    S.WriteInteger(item, K("CutBegin"), Track->CutBegin);
    S.WriteInteger(item, K("CutEnd"), Track->CutEnd);
    S.WriteBoolean(item, K("IsFullShow"), Track->IsFullShow);
    S.WriteDouble(item, K("PaintX"), Track->PaintX);
    S.WriteDouble(item, K("PaintW"), Track->PaintW);
    S.WriteInteger(item, K("TotalTitleDuration"), Track->TotalTitleDuration);
    S.WriteInteger(item, K("VYQCount"), ActiveOnly ? 1 : Track->VyqCount());
    // The item of a track without layers ends here and has no "VyqData". When pasted, its layer
    // count is bounded to 0 and no track appears.
    if (Track->VyqCount() == 0)
        return;

    if (PictureOf(first) != nullptr) {
        const TVLCropInfo &c = Track->CropInfo;
        TElementDocXML *e = item->AddElement(K("VLCropInfo"));
        S.WriteBoolean(e, K("FApply"), c.FApply);
        S.WriteInteger(e, K("AngleRotate"), c.AngleRotate);
        S.WriteInteger(e, K("SrcSizeX"), c.SrcSize.X);
        S.WriteInteger(e, K("SrcSizeY"), c.SrcSize.Y);
        S.WriteInteger(e, K("X"), c.X);
        S.WriteInteger(e, K("y"), c.Y);
        S.WriteInteger(e, K("W"), c.W);
        S.WriteInteger(e, K("H"), c.H);
        S.WriteInteger(e, K("PropIndex"), c.ProportionsIndex);
    }
    // Sound and effect settings exist on the video track class alone, so a plain track showing
    // video skips them. The file name and cut further down come from the image and are written for
    // both.
    if (videoTrack != nullptr && firstShowsVideo) {
        S.WriteBoolean(item, K("VideoPostCardFlag"), videoTrack->VideoPostcard());
        S.WriteInteger(item, K("AudioVolume"), videoTrack->AudioVolume);
        S.WriteDouble(item, K("GainVolume"), videoTrack->GainVolume);
        S.WriteDouble(item, K("Speed"), videoTrack->Speed());
        S.WriteBoolean(item, K("Mute"), videoTrack->Mute);
        S.WriteInteger(item, K("AudioStreamCount"), videoTrack->AudioStreamCount);
        S.WriteBoolean(item, K("AudioUnplugged"), videoTrack->AudioUnplugged);
        if (!videoTrack->EffectsData.isEmpty())
            S.WriteString(item, K("EffectsData"), videoTrack->EffectsData);
        S.WriteBoolean(item, K("EffectIconVisible"), videoTrack->EffectIconVisible());
        S.WriteBoolean(item, K("MuteIconVisible"), videoTrack->MuteIconVisible());
        if (videoTrack->VolumeMapControl() != nullptr)
            WriteEnvelope(S, item, *videoTrack->VolumeMapControl());
    }
    if (firstShowsVideo) {
        TBitmap32 *preview = Track->BitmapPreview();
        if (preview != nullptr && !preview->Empty()) {
            TMemoryStream mem;
            preview->SaveToStream(&mem, false);
            mem.SetPosition(0);
            S.WriteStream(item->AddElement(K("PreviewMini")), K("Bitmap32"), &mem);
        }
        TVyqImage *image = PictureOf(first)->Image();
        S.WriteString(item, K("VideoFileName"), image->FileName());
        S.WriteInteger(item, K("VideoMaxDuration"), image->VideoDuration());
        S.WriteInteger(item, K("VideoCutBgn"), image->VideoCutBgn());
        S.WriteInteger(item, K("VideoCutEnd"), image->VideoCutEnd());
    }

    TElementDocXML *vyqData = item->AddElement(K("VyqData"));
    // Counts the layers written, not those visited. If the active layer is at index 2, it is still
    // stored as "VyqLayer_0", which is where the paste loop begins for a count of 1.
    int32_t n = 0;
    for (int64_t i = 0; i < Track->VyqCount(); ++i) {
        TVyqLayer *layer = Track->GetVyqLayerFromIndex(i);
        if (ActiveOnly && layer != active)
            continue;
        const TVyqRec &rec = *Track->GetVyqRecFromIndex(i);
        TElementDocXML *params = vyqData->AddElement(N("VyqLayer_", n));
        if (layer != nullptr)
            WriteVyqLayerParams(S, params, layer);
        S.WriteInteger(vyqData, N("VYQ_ID_", n), rec.VyqID);
        S.WriteDouble(vyqData, N("Transparent_", n), rec.Transparent);
        S.WriteInteger(vyqData, N("LayerCutBegin_", n), rec.LayerCutBegin);
        S.WriteInteger(vyqData, N("LayerCutEnd_", n), rec.LayerCutEnd);
        S.WriteInteger(vyqData, N("LayerTotalDuration_", n), rec.TotalDuration);
        WriteAnimation(S, vyqData, n, rec);
        ++n;
    }
    // An empty set of areas is not written, and ReadCensors takes the missing block as no areas.
    if (Track->Censors && Track->Censors->Count() > 0)
        WriteCensors(S, item, *Track->Censors);
    WriteImprove(S, item, Track->LayerImproveData);
}

// Looks at root and class names alone and builds nothing, so it can be asked before a paste. It
// stops at the first video item.
bool StreamHasVideoLayerItem(TProjectStream &Stream)
{
    TElementDocXML *root = Stream.GetRoot();
    if (root == nullptr || root->Name() != RootLayers)
        return false;
    for (TElementDocXML *item : root->ElementsByName(K("LayerItem")))
        if (Stream.ReadString(item, K("ClassName"), QString()) == VideoTrackClass)
            return true;
    return false;
}

// Returns the number of layers created, not of tracks: one item with three layers counts 3. Items
// are pasted in order, and an error in one leaves those before it in the timeline.
int32_t PasteLayerTracksFromStream(TProjectStream &Stream, TVyqView *View, TClipboardTimeline &TimeLine)
{
    TElementDocXML *root = Stream.GetRoot();
    if (root == nullptr || root->Name() != RootLayers)
        return 0;
    int32_t total = 0;
    for (TElementDocXML *item : root->ElementsByName(K("LayerItem")))
        total += PasteLayerItem(Stream, item, View, TimeLine);
    return total;
}

int32_t PasteLayerTracksFromStream(TProjectStream &Stream, TVyqProjectView *View,
                                   TClipboardTimeline &TimeLine)
{
    // A null project view is passed on as a null view; PasteLayerItem then finds no page and the
    // result is 0.
    return PasteLayerTracksFromStream(Stream, View != nullptr ? View->View() : nullptr, TimeLine);
}

// The ID is assigned first because the track registers the layer under Layer->ID(). The record
// starts with animation times of 1000, which PasteLayerItem may replace from the item afterwards.
void AddVyqLayerWithNewID(TLayerTrack *Track, TVyqLayer *Layer)
{
    Layer->SetID(TlayersList::GetNextID());
    const int64_t index = Track->AddVyqLayer(Layer->ID(), Layer);
    TVyqRec *rec = Track->GetVyqRecFromIndex(index);
    rec->AnimTimeIn = 1000;
    rec->AnimTimeOut = 1000;
}

bool ClipboardHasLayers()
{
    // Loads the clipboard into a stream of its own, so a caller's stream is not touched. The order
    // of the tests matters: the root is looked at only after a successful load and a null test.
    TProjectStream stream;
    return stream.LoadFromClipboard() && stream.GetRoot() != nullptr &&
           stream.GetRoot()->Name() == RootLayers;
}

// Adds one "TrackItem" to Root. The caller names the root, and PasteMusicTracksFromStream accepts
// it only under the name held in RootMusic.
void CopyMusicTrackToStream(TMusicTrack *Track, TElementDocXML *Root, TProjectStream &Stream)
{
    TProjectStream &S = Stream;
    TElementDocXML *item = Root->AddElement(K("TrackItem"));
    S.WriteInteger(item, K("ID"), Track->ID());
    S.WriteString(item, K("FileName"), Track->FileName);
    S.WriteString(item, K("Title"), Track->Title);
    S.WriteInteger(item, K("Duration"), Track->Duration);
    S.WriteInteger(item, K("CutBegin"), Track->CutBegin);
    S.WriteInteger(item, K("CutEnd"), Track->CutEnd);
    S.WriteInteger(item, K("FaderIn"), Track->FaderIn);
    S.WriteInteger(item, K("FaderOut"), Track->FaderOut);
    S.WriteBoolean(item, K("FadersEnabled"), Track->FadersEnabled);
    S.WriteInteger(item, K("VolumeTrack"), Track->VolumeTrack);
    S.WriteDouble(item, K("GainVolume"), Track->GainVolume);
    S.WriteDouble(item, K("Speed"), Track->Speed());
    S.WriteBoolean(item, K("Mute"), Track->Mute);
    // The frame and layer links are written for unplugged tracks alone, and only when they are not
    // negative. The reader's default of -1 restores "no link" for the rest.
    if (Track->IsUnplugged) {
        S.WriteBoolean(item, K("IsUnplugged"), true);
        if (Track->FrameID >= 0)
            S.WriteInteger(item, K("FrameID"), Track->FrameID);
        if (Track->LayerID >= 0)
            S.WriteInteger(item, K("LayerID"), Track->LayerID);
    }
    if (Track->VolumeMapControl() != nullptr)
        WriteEnvelope(S, item, *Track->VolumeMapControl());
}

// Pastes into the music list or into another track list, with different placing: music starts at
// the cursor, while in another list a track follows an existing one and pushes later ones back.
// Returns the number of tracks inserted.
int32_t PasteMusicTracksFromStream(TProjectStream &Stream, TClipboardTimeline &TimeLine, TTrackList *List)
{
    TProjectStream &S = Stream;
    TElementDocXML *root = S.GetRoot();
    if (root == nullptr || root->Name() != RootMusic || List == nullptr)
        return 0;
    const int64_t cursor = TimeLine.TimePosition();
    const bool musicList = List == TimeLine.TrackList();
    // The track starting last before the cursor (ties: the later index).
    int32_t ref = -1;
    // With starts of 0, 500, 500 and 900 and the cursor at 600, ref becomes 2: the later of the
    // two equal starts wins, and 900 is not before the cursor. It stays -1 when no track starts
    // before the cursor.
    for (int32_t i = 0; i < List->Count(); ++i) {
        const TMusicTrack *t = List->GetTrack(i);
        if (t->TimeStart() < cursor && (ref < 0 || t->TimeStart() >= List->GetTrack(ref)->TimeStart()))
            ref = i;
    }
    int32_t inserted = 0;
    for (TElementDocXML *item : root->ElementsByName(K("TrackItem"))) {
        auto track = std::make_unique<TMusicTrack>(List);
        TMusicTrack *t = track.get();
        t->SetLevel(0);
        t->FileName = S.ReadString(item, K("FileName"), QString());
        t->Title = S.ReadString(item, K("Title"), QString());
        t->Duration = S.ReadInteger(item, K("Duration"), 0);
        t->CutBegin = S.ReadInteger(item, K("CutBegin"), 0);
        t->CutEnd = S.ReadInteger(item, K("CutEnd"), 0);
        t->FaderIn = int32_t(S.ReadInteger(item, K("FaderIn"), t->FaderIn));
        t->FaderOut = int32_t(S.ReadInteger(item, K("FaderOut"), t->FaderOut));
        // Gives the default for an item without the "FadersEnabled" key: a fade in of 500 with a
        // fade out of 0 turns the faders on. A stored value overrides it on the next line.
        t->FadersEnabled = t->FaderIn > 0 || t->FaderOut > 0;
        t->FadersEnabled = S.ReadBoolean(item, K("FadersEnabled"), t->FadersEnabled);
        t->VolumeTrack = int32_t(S.ReadInteger(item, K("VolumeTrack"), t->VolumeTrack));
        t->GainVolume = S.ReadDouble(item, K("GainVolume"), 1.0);
        t->SetSpeed(float(S.ReadDouble(item, K("Speed"), 1.0)));
        t->Mute = S.ReadBoolean(item, K("Mute"), t->Mute);
        t->IsUnplugged = S.ReadBoolean(item, K("IsUnplugged"), false);
        t->FrameID = int32_t(S.ReadInteger(item, K("FrameID"), -1));
        t->LayerID = int32_t(S.ReadInteger(item, K("LayerID"), -1));
        ReadEnvelope(S, item, t->VolumeMapControl(), t->WavePaintData(), t->FileName);

        if (musicList) {
            t->SetTimeStart(cursor);
        } else {
            // No track starts before the cursor. In an empty list the new track begins at the
            // cursor and ref stays -1, so it is inserted at index 0. Otherwise it goes behind the
            // last track, and starts at that track's end if this is later than the cursor.
            if (ref < 0) {
                t->SetTimeStart(cursor);
                if (List->Count() > 0) {
                    ref = List->Count() - 1;
                    const int64_t end = List->GetTrack(ref)->TimeEnd();
                    if (end > cursor)
                        t->SetTimeStart(end);
                }
            } else {
                const TMusicTrack *r = List->GetTrack(ref);
                // A speed of zero or less counts as 1.0, which keeps the division below valid.
                const double speed = r->Speed() > 0 ? r->Speed() : 1.0;
                // The end of the preceding track as heard: an offset of 1000 and a cut from 0 to
                // 6000 at speed 2 give 1000 + 3000 = 4000.
                const int64_t start = List->GetOffsetTimeTrack(ref) +
                                      int64_t(std::nearbyint(double(r->CutEnd - r->CutBegin) / speed));
                if (start > t->TimeStart())
                    t->SetTimeStart(start);
            }
            // Room is made before the insertion, while the new track is not yet in the list and
            // cannot be moved along. A new track from 4000 with a length of 3000 that meets one
            // starting at 5000 gives a shift of 7000 - 5000 = 2000.
            const int32_t overlap = List->GetTrackIndexToInterval(t->TimeStart(), t->TimeEnd(), -1);
            if (overlap >= 0) {
                const int32_t shift =
                    int32_t(t->GetCutDuration() + t->TimeStart() - List->GetTrack(overlap)->TimeStart());
                if (shift > 0)
                    List->MoveTracksForTime(t->TimeStart(), shift, -1);
            }
        }
        int32_t overlay = -1;
        // Music keeps its list in start order, as a load reads it back; a voice track goes right
        // after the one it follows.
        const bool placed = musicList ? List->AddTrack(track.get(), true, overlay) >= 0
                                      : List->InsertTrack(ref + 1, track.get(), true, overlay);
        // Ownership passes to the list only after it has accepted the track; if it refuses, the
        // unique_ptr still holds the track and frees it at the end of this pass.
        if (placed) {
            track.release();
            ++inserted;
            t->SetSelect(true);
            if (musicList) {
                if (overlay >= 0)
                    TimeLine.SetRowHeight(TClipboardTimeline::rowMusic,
                                          TimeLine.RowHeight(TClipboardTimeline::rowMusic) + 40);
                TimeLine.ScrollBarChanged();
                const int32_t top = TimeLine.RowTop(TClipboardTimeline::rowMusic) +
                                    int32_t(std::nearbyint(t->Level() * 40.0));
                const int32_t ruler = TimeLine.RowHeight(TClipboardTimeline::rowTime);
                if (top < ruler)
                    TimeLine.SetScrollPosition(TimeLine.ScrollPosition() - (ruler - top));
                // The 52 is the track height of 40 plus the 12 kept free below. With a height of
                // 400, a top of 380 and a scroll position of 100, the new position is 132; the top
                // moves to 348 and the lower edge to 388, exactly 12 above the end.
                if (top + 40 > TimeLine.Height() - 12)
                    TimeLine.SetScrollPosition(TimeLine.ScrollPosition() + top - TimeLine.Height() + 52);
                TimeLine.Resize();
            }
        }
    }
    return inserted;
}
