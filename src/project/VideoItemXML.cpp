// The "Item" element of a storyboard item in the project file and in the project stream.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "src/effects/Censors.h"
#include "src/foundation/Languages.h"
#include "src/graphics/VyqPacked.h"
#include "src/graphics/VyqRegistry.h"
#include "src/project/DamagedProject.h"
#include "src/project/SectionXML.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemLayerFiles.h"
#include "src/project/VideoItemServices.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/project/storage/SnapshotPictures.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

const QString sItem = QStringLiteral("Item");

// The "ProjectReader" text Key of a damaged item, "%S" standing for the item; Text when the
// language file lacks it.
QString ItemDamageText(const char *Key, const char *Text)
{
    return ReadLangString(QStringLiteral("ProjectReader"), QString::fromLatin1(Key), QString::fromUtf8(Text));
}

// Key points are stored at most this large; a bigger stored size is taken as damage.
constexpr int64_t MaxAreaDataSize = 4096;

// Packs one point field by field, so no struct padding reaches the stream: the time in bytes 0 to
// 7, the visible flag in byte 8, four floats in bytes 9 to 24. ReadKeyPoint relies on these same
// offsets, so both must change together.
void WriteKeyPoint(TMemoryStream &S, const TCensorKeyPoint &P)
{
    char Buf[CensorKeyPointDataSize];
    std::memcpy(Buf, &P.Time, 8);
    Buf[8] = P.Visible ? 1 : 0;
    // The edges go out as left, top, right, bottom; ReadKeyPoint fills its rectangle in this
    // order.
    const float Edges[4] = {P.Rect.Left, P.Rect.Top, P.Rect.Right, P.Rect.Bottom};
    std::memcpy(Buf + 9, Edges, 16);
    S.WriteBuffer(Buf, CensorKeyPointDataSize);
}

// Size is the record size stored in the project, which may differ from CensorKeyPointDataSize. A
// shorter record leaves its missing fields zero, a longer one loses its tail. With Size 9, for
// example, the time and the flag are read and all four edges become 0.
void ReadKeyPoint(const char *Buf, int64_t Size, TCensorKeyPoint &P)
{
    char Full[CensorKeyPointDataSize] = {};
    // The minimum keeps the copy inside Full. Size must not be negative, since it is cast to
    // size_t; ReadCensors lets only 1 to MaxAreaDataSize through.
    std::memcpy(Full, Buf, size_t(std::min<int64_t>(Size, CensorKeyPointDataSize)));
    std::memcpy(&P.Time, Full, 8);
    P.Visible = Full[8] != 0;
    float Edges[4];
    std::memcpy(Edges, Full + 9, 16);
    P.Rect = {Edges[0], Edges[1], Edges[2], Edges[3]};
}

} // namespace

// An empty list writes no element at all, so the rotation, the flips and the source size of an
// item without areas are not stored. ReadCensors then finds no "CensorsData" and leaves the list
// cleared.
void TVideoItem::WriteCensors(TContainerXML &XML, TElementDocXML *Item, bool StreamLayout) const
{
    if (!FCensors || FCensors->Count() == 0)
        return;
    TElementDocXML *C = XML.AddElementXML(QStringLiteral("CensorsData"), Item);
    XML.WriteInteger(C, QStringLiteral("AngleRotate"), FCensors->AngleRotate);
    XML.WriteBoolean(C, QStringLiteral("VFlip"), FCensors->VFlip);
    XML.WriteBoolean(C, QStringLiteral("HFlip"), FCensors->HFlip);
    // The two layouts differ only in where "AreaCount" stands: before the source size in the
    // project file, after it in the stream. The value is the same, and ReadCensors asks for it by
    // name.
    if (!StreamLayout)
        XML.WriteInteger(C, QStringLiteral("AreaCount"), FCensors->Count());
    XML.WriteInteger(C, QStringLiteral("SrcSizeX"), FCensors->SrcSize.X);
    XML.WriteInteger(C, QStringLiteral("SrcSizeY"), FCensors->SrcSize.Y);
    if (StreamLayout)
        XML.WriteInteger(C, QStringLiteral("AreaCount"), FCensors->Count());
    // The record size is stored with the areas so that the reader can step through the points by
    // it rather than by its own constant.
    XML.WriteInteger(C, QStringLiteral("AreaDataSize"), CensorKeyPointDataSize);
    for (int32_t i = 0; i < FCensors->Count(); ++i) {
        const TCensorArea &A = *FCensors->FCensorAreas[size_t(i)];
        // Areas are numbered from 0 without gaps, so three areas give "CensorsAreaData_0" to
        // "CensorsAreaData_2". ReadCensors compares the number of elements with this prefix
        // against "AreaCount".
        TElementDocXML *E = XML.AddElementXML(QStringLiteral("CensorsAreaData_") + QString::number(i), C);
        // ReadCensors does not read this ID back; an area it loads has whatever ID AddCensorship
        // gave it.
        XML.WriteInteger(E, QStringLiteral("AID"), A.FID);
        XML.WriteBoolean(E, QStringLiteral("AVisible"), A.Visible);
        XML.WriteInteger(E, QStringLiteral("APixelization"), A.Pixelization);
        XML.WriteInteger(E, QStringLiteral("AIntensity"), A.Intensity);
        XML.WriteInteger(E, QStringLiteral("ABlurRadius"), A.BlurRadius);
        XML.WriteInteger(E, QStringLiteral("AMode"), A.FCensorMode);
        XML.WriteInteger(E, QStringLiteral("AColor"), A.Color);
        XML.WriteInteger(E, QStringLiteral("AShape"), A.FCensorShape);
        XML.WriteInteger(E, QStringLiteral("PointCount"), A.Count());
        // An area without points gets no "StreamPointData": the reader takes point data beside a
        // count of 0 as damage.
        if (A.Count() > 0) {
            TMemoryStream Points;
            for (const TCensorKeyPoint &P : A.FCensorKeyPoints)
                WriteKeyPoint(Points, P);
            // Writing left the position at the end, so it goes back to the first point before the
            // stream is stored.
            Points.SetPosition(0);
            XML.WriteStream(E, QStringLiteral("StreamPointData"), &Points);
        }
    }
}

// Replaces the item's areas with the stored ones. With Whole set, any mismatch between the counts
// and the data raises EProjectDamaged; without it the unreadable parts are dropped and the rest is
// kept. ReadBase sets Whole for every reader but rdStream.
void TVideoItem::ReadCensors(TContainerXML &XML, TElementDocXML *Item, bool Whole)
{
    const TVideoItemServices &S = VideoItemServices();
    // All the services are checked before the list is cleared, so an item never loses its areas
    // when there is no way to add the stored ones.
    if (!FCensors || !S.ClearCensors || !S.AddCensorship || !S.AddKeyPoint || !S.ClearKeyPoints ||
        !S.DeleteKeyPoint)
        return;
    // Cleared before looking for the element, so an item stored without areas ends up with none
    // rather than with its earlier ones.
    S.ClearCensors(*FCensors);
    TElementDocXML *C = XML.GetElementXML(QStringLiteral("CensorsData"), Item);
    if (!C)
        return;
    // This returns normally when Whole is false, even for a real fault. The code after each call
    // must therefore cope with the bad value itself, which is why some conditions are tested a
    // second time below.
    const auto damaged = [&](bool Fault) {
        if (Fault && Whole)
            RaiseDamaged(XML, Item,
                         ItemDamageText("MSG_ITEM_CENSORS_DAMAGED",
                                        "The project is damaged: the censor areas of "
                                        "the item \"%S\" cannot be read."));
    };
    // A count that is there but no whole number reads as its default.
    const auto count = [&](TElementDocXML *E, const QString &Name, int64_t Default) {
        // The value is read with two different defaults. A stored whole number comes back the same
        // both times, while an unreadable one comes back as, say, 0 and then 1, and the difference
        // shows the fault. A missing key is no fault and simply gives Default.
        const int64_t Value = XML.ReadInteger(E, Name, Default);
        damaged(XML.TagExists(E, Name) && Value != XML.ReadInteger(E, Name, Default + 1));
        return Value;
    };
    FCensors->AngleRotate = int32_t(XML.ReadInteger(C, QStringLiteral("AngleRotate"), 0));
    FCensors->VFlip = XML.ReadBoolean(C, QStringLiteral("VFlip"), false);
    FCensors->HFlip = XML.ReadBoolean(C, QStringLiteral("HFlip"), false);
    // A missing source size reads as -1 by -1.
    FCensors->SrcSize = {int32_t(XML.ReadInteger(C, QStringLiteral("SrcSizeX"), -1)),
                         int32_t(XML.ReadInteger(C, QStringLiteral("SrcSizeY"), -1))};
    const int64_t AreaCount = count(C, QStringLiteral("AreaCount"), 0);
    const int64_t DataSize = count(C, QStringLiteral("AreaDataSize"), CensorKeyPointDataSize);
    const QString AreaPrefix = QStringLiteral("CensorsAreaData_");
    // The check below compares both the elements found and those that merely carry the prefix.
    // With a count of 2 and elements 0, 1 and 2 the prefix is met three times, so the surplus area
    // is reported instead of being dropped silently. A negative count fails too, as no list has a
    // negative size.
    const std::vector<TElementDocXML *> Areas = NumberedElements(C, AreaPrefix, AreaCount);
    // Every area the count names is there, and no other.
    damaged(int64_t(Areas.size()) != AreaCount ||
            std::count_if(C->Elements().begin(), C->Elements().end(),
                          [&](const auto &E) { return E->FName.startsWith(AreaPrefix); }) != AreaCount);
    for (TElementDocXML *E : Areas) {
        // The new area's own values serve as the defaults for the keys read below, so a missing
        // key leaves that setting as AddCensorship made it.
        TCensorArea *A = S.AddCensorship(*FCensors);
        if (!A)
            continue;
        A->Visible = XML.ReadBoolean(E, QStringLiteral("AVisible"), A->Visible);
        A->Pixelization = uint8_t(XML.ReadInteger(E, QStringLiteral("APixelization"), A->Pixelization));
        A->Intensity = uint8_t(XML.ReadInteger(E, QStringLiteral("AIntensity"), A->Intensity));
        A->BlurRadius = uint8_t(XML.ReadInteger(E, QStringLiteral("ABlurRadius"), A->BlurRadius));
        // A mode outside tcmMosaic to tcmColor is ignored and the new area keeps its mode; the
        // cast never makes an enum value outside that range. The shape below is treated alike.
        const int64_t Mode = XML.ReadInteger(E, QStringLiteral("AMode"), A->FCensorMode);
        if (Mode >= tcmMosaic && Mode <= tcmColor)
            A->FCensorMode = TCensorMode(Mode);
        A->Color = TColor(XML.ReadInteger(E, QStringLiteral("AColor"), A->Color));
        const int64_t Shape = XML.ReadInteger(E, QStringLiteral("AShape"), A->FCensorShape);
        if (Shape >= tcsRect && Shape <= tcsMaskFile)
            A->FCensorShape = TCensorShape(Shape);
        // Removes any points the new area came with, so that it ends up with stored points only.
        S.ClearKeyPoints(*A);
        const int64_t PointCount = count(E, QStringLiteral("PointCount"), 0);
        damaged(PointCount < 0);
        // Points are stored only for a count above 0.
        damaged(PointCount == 0 && XML.TagExists(E, QStringLiteral("StreamPointData")));
        // A negative count gets this far only when Whole is false; the area then stays in the list
        // without points.
        if (PointCount <= 0)
            continue;
        // Checked per area and only once points are expected, so a bad record size does no harm
        // where no area has points.
        damaged(DataSize <= 0 || DataSize > MaxAreaDataSize);
        // Needed even after the call above, which lets a fault pass when Whole is false. A
        // DataSize of 0 would otherwise divide by zero below.
        if (DataSize <= 0 || DataSize > MaxAreaDataSize)
            continue;
        TMemoryStream Points;
        try {
            XML.ReadStream(E, QStringLiteral("StreamPointData"), &Points);
        } catch (const EReadError &) {
            // With Whole set this throws out of the handler, so the log line is reached only when
            // the fault is tolerated; the area then stays without points.
            damaged(true);
            LogSwallowedException("TVideoItem.ReadCensors");
            continue;
        }
        // Only as many points as the stored bytes hold; a count that names fewer drops the rest.
        const int64_t Stored = std::min<int64_t>(PointCount, Points.Size() / DataSize);
        // Only complete records count. With DataSize 25 and 60 stored bytes there are 2 records,
        // so a PointCount of 3 is damage, or yields 2 points when Whole is false. A PointCount of
        // 2 passes and the last 10 bytes are ignored.
        damaged(Points.Size() / DataSize != PointCount);
        for (int64_t p = 0; p < Stored; ++p) {
            const int32_t Index = S.AddKeyPoint(*A);
            // The pointer is looked up anew for each point and used only within this round, since
            // the next AddKeyPoint changes the list it points into.
            TCensorKeyPoint *K =
                Index >= 0 && Index < A->Count() ? &A->FCensorKeyPoints[size_t(Index)] : nullptr;
            // A point that cannot be reached is skipped and the following ones are still read. An
            // index of 0 or more that lies outside the list is handed to DeleteKeyPoint first; a
            // negative one leaves nothing to take back.
            if (!K) {
                if (Index >= 0)
                    S.DeleteKeyPoint(*A, Index);
                continue;
            }
            // The step is the stored record size, not CensorKeyPointDataSize, so records of
            // another length still line up. Stored keeps the last record inside the buffer.
            ReadKeyPoint(Points.Memory() + p * DataSize, DataSize, *K);
        }
    }
}

// Writes the item for both targets. StreamLayout adds "OrigSize" and "PreviewMini", leaves out the
// crop's "AngleRotate" and moves the censor "AreaCount". Pictures is passed only by SaveToStream
// and, when not null, takes the preview picture and can spare the layer pack. A key added here
// needs its counterpart in ReadBase.
void TVideoItem::WriteBase(TContainerXML &XML, TElementDocXML *Element, bool StreamLayout,
                           TSnapshotPictures *Pictures)
{
    TElementDocXML *Item = XML.AddElementXML(sItem, Element);
    // Set before anything is written into the element, so it refers to this item's element even if
    // a later write throws.
    NewElement = Item;

    if (!LayersData.isEmpty()) {
        // A snapshot's reader unpacks nothing for a clip's or photo's document that draws nothing
        // (see ReadBase), so the pack on disk is neither checked nor written for it.
        const bool PackNeeded =
            !Pictures || !((TypeItem == 1 || TypeItem == 2) && LayersTextDrawsNothing(LayersData));
        // The pack is brought up to date before ProjectVYQ is tested and stored; in the other
        // order an outdated file could be written.
        if (PackNeeded)
            PackLayers(QString(), false);
        // A missing pack is no error: the layer text is still written below, and ReadBase takes
        // LayersData from that text alone.
        if (PackNeeded && !ProjectVYQ.isEmpty() && FileExists(ProjectVYQ))
            XML.WriteFile(Item, QStringLiteral("VideoItem"), ProjectVYQ);
        TBytesStream Bytes(EncodeLayersText(LayersData));
        Bytes.SetPosition(0);
        XML.WriteStream(Item, QStringLiteral("VideoItemStream"), &Bytes);
    }

    XML.WriteInteger(Item, QStringLiteral("ID"), FID);
    // An item of type 1 gets no "Duration" here. ReadBase uses the current Duration as the
    // default, so without the key that value stays.
    if (TypeItem != 1)
        XML.WriteInteger(Item, QStringLiteral("Duration"), Duration);
    XML.WriteInteger(Item, QStringLiteral("Volume"), Volume);
    XML.WriteDouble(Item, QStringLiteral("GainVolume"), GainVolume);
    XML.WriteBoolean(Item, QStringLiteral("Mute"), Mute);
    XML.WriteBoolean(Item, QStringLiteral("AudioUnplugged"), AudioUnplugged);
    XML.WriteInteger(Item, QStringLiteral("BackgroundColor"), FBackgroundColor);
    XML.WriteBoolean(Item, QStringLiteral("UseBackgroundColor"), FUseBackgroundColor);
    XML.WriteBoolean(Item, QStringLiteral("UseBackgroundBlur"), BlurInfo.UseBackgroundBlur);
    XML.WriteDouble(Item, QStringLiteral("BlurRadius"), BlurInfo.BlurRadius);
    XML.WriteDouble(Item, QStringLiteral("BlurScale"), BlurInfo.BlurScale);
    XML.WriteBoolean(Item, QStringLiteral("BlurFlip"), BlurInfo.BlurFlip);
    XML.WriteInteger(Item, QStringLiteral("BlurTransparent"), BlurInfo.BlurTransparent);
    XML.WriteInteger(Item, QStringLiteral("BlurRatio_X"), BlurInfo.OutRatio.X);
    XML.WriteInteger(Item, QStringLiteral("BlurRatio_Y"), BlurInfo.OutRatio.Y);
    // ReadBase looks for this element only with rdStream, so the project file does without it.
    if (StreamLayout) {
        TElementDocXML *O = XML.AddElementXML(QStringLiteral("OrigSize"), Item);
        XML.WriteInteger(O, QStringLiteral("X"), OrigSize.X);
        XML.WriteInteger(O, QStringLiteral("Y"), OrigSize.Y);
    }

    TElementDocXML *P = XML.AddElementXML(QStringLiteral("PosInfo"), Item);
    XML.WriteInteger(P, QStringLiteral("Tp"), PositionInfo.Tp);
    XML.WriteInteger(P, QStringLiteral("X"), PositionInfo.X);
    XML.WriteInteger(P, QStringLiteral("Y"), PositionInfo.Y);
    XML.WriteInteger(P, QStringLiteral("Width"), PositionInfo.Width);
    XML.WriteInteger(P, QStringLiteral("Height"), PositionInfo.Height);

    TElementDocXML *C = XML.AddElementXML(QStringLiteral("CropInfo"), Item);
    XML.WriteBoolean(C, QStringLiteral("Apply"), CropInfo.FApply);
    // In the stream the angle is left out; reading a "CropInfo" without it keeps the angle the
    // item already has.
    if (!StreamLayout)
        XML.WriteInteger(C, QStringLiteral("AngleRotate"), CropInfo.AngleRotate);
    XML.WriteInteger(C, QStringLiteral("X"), CropInfo.X);
    XML.WriteInteger(C, QStringLiteral("Y"), CropInfo.Y);
    XML.WriteInteger(C, QStringLiteral("W"), CropInfo.W);
    XML.WriteInteger(C, QStringLiteral("H"), CropInfo.H);
    XML.WriteInteger(C, QStringLiteral("Index"), CropInfo.ProportionsIndex);
    XML.WriteInteger(C, QStringLiteral("SrcWidth"), CropInfo.SrcSize.X);
    XML.WriteInteger(C, QStringLiteral("SrcHeight"), CropInfo.SrcSize.Y);

    TElementDocXML *Z = XML.AddElementXML(QStringLiteral("PanZoom"), Item);
    XML.WriteBoolean(Z, QStringLiteral("Apply"), PanZoomInfo.Apply);
    XML.WriteString(Z, QStringLiteral("PresetFileName"), PanZoomInfo.PresetName);
    XML.WriteInteger(Z, QStringLiteral("PresetIndex"), PanZoomInfo.PresetIndex);
    XML.WriteInteger(Z, QStringLiteral("TpMotion"), PanZoomInfo.TpMotion);
    // The prefix keeps the two rectangles apart within one element: "R1" gives the keys "R1L",
    // "R1T", "R1R" and "R1B", and "R2" gives the same four for the end rectangle. ReadRect in
    // ReadBase builds the same names.
    auto WriteRect = [&](const QString &Pre, const TFloatRect &R) {
        XML.WriteDouble(Z, Pre + QStringLiteral("L"), R.Left);
        XML.WriteDouble(Z, Pre + QStringLiteral("T"), R.Top);
        XML.WriteDouble(Z, Pre + QStringLiteral("R"), R.Right);
        XML.WriteDouble(Z, Pre + QStringLiteral("B"), R.Bottom);
    };
    WriteRect(QStringLiteral("R1"), PanZoomInfo.RectBgn);
    WriteRect(QStringLiteral("R2"), PanZoomInfo.RectEnd);
    XML.WriteInteger(Z, QStringLiteral("TimeBgn"), PanZoomInfo.TimeBgn);
    XML.WriteInteger(Z, QStringLiteral("Duration"), PanZoomInfo.Duration);
    XML.WriteInteger(Z, QStringLiteral("FilterMode"), PanZoomInfo.FilterMode);

    XML.WriteInteger(Item, QStringLiteral("TransitionIndex"), Transition.Index);
    XML.WriteInteger(Item, QStringLiteral("TransitionDuration"), Transition.Duration);
    // QString::replace changes the string it is called on, so it works on a copy here and the
    // item's own EffectsData keeps its "<" characters. The same holds for EffectsQtData below.
    XML.WriteString(Item, QStringLiteral("Effects"),
                    QString(EffectsData).replace(QLatin1Char('<'), QLatin1Char('#')));
    XML.WriteString(Item, QStringLiteral("EffectsQt"),
                    QString(EffectsQtData).replace(QLatin1Char('<'), QLatin1Char('#')));
    XML.WriteInteger(Item, QStringLiteral("EffectBrightness"), UpdateVideo.Brightness);
    XML.WriteInteger(Item, QStringLiteral("EffectContrast"), UpdateVideo.Contrast);
    XML.WriteInteger(Item, QStringLiteral("EffectSaturation"), UpdateVideo.Saturation);
    XML.WriteInteger(Item, QStringLiteral("EffectHue"), UpdateVideo.Hue);
    XML.WriteBoolean(Item, QStringLiteral("EffectAutoLevels"), UpdateVideo.AutoLevels);
    XML.WriteBoolean(Item, QStringLiteral("EffectAutoContrast"), UpdateVideo.AutoContrastAndSatur);
    // The index sits in an element of its own rather than directly under the item, and ReadBase
    // looks for it there.
    XML.WriteInteger(XML.AddElementXML(QStringLiteral("VideoStabFilter"), Item),
                     QStringLiteral("VideoStabFilterIndex"), UpdateVideo.VideoStabFilter);
    TElementDocXML *Sp = XML.AddElementXML(QStringLiteral("SpeedEffect"), Item);
    XML.WriteDouble(Sp, QStringLiteral("SpeedVideo"), UpdateVideo.SpeedVideo);
    XML.WriteInteger(Sp, QStringLiteral("SpeedItemIndex"), UpdateVideo.SpeedItemIndex);
    const TSharpnessFilter &Sh = UpdateVideo.SharpnessFilter;
    TElementDocXML *ShE = XML.AddElementXML(QStringLiteral("SharpnessFilter"), Item);
    XML.WriteInteger(ShE, QStringLiteral("FilterType"), Sh.FilterType);
    XML.WriteDouble(ShE, QStringLiteral("alpha"), Sh.alpha);
    XML.WriteDouble(ShE, QStringLiteral("Threshold"), Sh.Threshold);
    XML.WriteDouble(ShE, QStringLiteral("Strength"), Sh.Strength);
    XML.WriteInteger(ShE, QStringLiteral("TypeCoreConvolution"), Sh.TypeCoreConvolution);
    XML.WriteInteger(ShE, QStringLiteral("Radius"), Sh.Radius);
    const TNoiseReductionFilter &No = UpdateVideo.NoiseReductionFilter;
    TElementDocXML *NoE = XML.AddElementXML(QStringLiteral("NoiseReductionFilter"), Item);
    XML.WriteInteger(NoE, QStringLiteral("FilterType"), No.FilterType);
    XML.WriteInteger(NoE, QStringLiteral("Radius"), No.Radius);
    XML.WriteInteger(NoE, QStringLiteral("MaxWindowSize"), No.MaxWindowSize);
    XML.WriteDouble(NoE, QStringLiteral("SpatialSigma"), No.SpatialSigma);
    XML.WriteDouble(NoE, QStringLiteral("ColorSigma"), No.ColorSigma);

    WriteCensors(XML, Item, StreamLayout);

    // AudioList is used without a null check here and in ReadBase, so it must exist before an item
    // is saved or loaded.
    TElementDocXML *AL = XML.AddElementXML(QStringLiteral("AudioList"), Item);
    XML.WriteString(AL, QStringLiteral("EndFile"), AudioList->EndFile);
    // ReadBase does not read this key. It relies on the TypeItem the item already has when its
    // choices about layer files and speed are made.
    XML.WriteInteger(Item, QStringLiteral("TypeItem"), TypeItem);
    TElementDocXML *AF = XML.AddElementXML(QStringLiteral("AudioFiles"), AL);
    // The Missing flag is not stored; ReadBase works it out again by looking for the file.
    for (const TAudioFile &F : AudioList->AudioFiles) {
        TElementDocXML *AI = XML.AddElementXML(QStringLiteral("AudioItem"), AF);
        XML.WriteString(AI, QStringLiteral("FileName"), F.FileName);
        XML.WriteString(AI, QStringLiteral("EndFile"), F.EndFile);
        XML.WriteInteger(AI, QStringLiteral("TimeStart"), F.TimeStart);
        XML.WriteInteger(AI, QStringLiteral("TimeLength"), F.TimeLength);
    }

    if (StreamLayout) {
        TElementDocXML *PM = XML.AddElementXML(QStringLiteral("PreviewMini"), Item);
        // A preview that cannot be written is only logged, so it does not stop the rest of the
        // snapshot from being saved.
        try {
            if (Pictures) {
                // Odd keys: the slide pictures of the same clips take the even ones.
                Pictures->Write(XML, PM, QStringLiteral("Bitmap32"), SharedPreviewMini());
            } else {
                TMemoryStream Bmp;
                // Without a picture store the bitmap itself is embedded in the element; ReadBase
                // falls back to this form when Pictures gives it nothing.
                FPreviewMini->SaveToStream(&Bmp, true);
                Bmp.SetPosition(0);
                XML.WriteStream(PM, QStringLiteral("Bitmap32"), &Bmp);
            }
        } catch (const std::exception &) {
            LogSwallowedException("TVideoItem.WriteBase");
        }
    }
}

// Fills the item from its element for all three readers. A missing key gives either a fixed
// default or the item's current value, so what the item held before the call can matter.
// EProjectDamaged may be thrown midway, with the fields before that point already replaced; the
// caller must not go on using such an item as if it were loaded.
void TVideoItem::ReadBase(TContainerXML &XML, TElementDocXML *Item, TReader Reader, PStringArray Paths,
                          const TSnapshotPictures *Pictures)
{
    // Emptied first, so an element without layer text does not leave the earlier layers in place.
    LayersData.clear();
    if (XML.GetElementXML(QStringLiteral("VideoItemStream"), Item)) {
        TMemoryStream Text;
        XML.ReadStream(Item, QStringLiteral("VideoItemStream"), &Text);
        if (Text.Size() > 0)
            LayersData = DecodeLayersText(QByteArray(Text.Memory(), qsizetype(Text.Size())));
    }
    // A clip's or photo's document that draws nothing has no pictures to unpack; saving packs it
    // again from its text.
    const bool NoFiles = (TypeItem == 1 || TypeItem == 2) && LayersTextDrawsNothing(LayersData);
    // The text had to be decoded before this point, because NoFiles is judged from it.
    if (!NoFiles && XML.GetElementXML(QStringLiteral("VideoItem"), Item)) {
        // Failing any test below, or failing to copy, skips the unpacking without an error.
        // LayersData keeps the text read above.
        const QString Packed = XML.ReadFile(Item, QStringLiteral("VideoItem"), QString());
        // Only the unpacked pictures are wanted here: the layer text itself is read from
        // "VideoItemStream" below.
        if (IsProjectOwnFile(Packed, FVyqTempDir) && !ProjectVYQ.isEmpty() && !FVyqTempDir.isEmpty() &&
            CopyFile(Packed, ProjectVYQ, false)) {
            RegisterVyqLibraryClasses();
            VyqMake<TVyqPacked>()->UnPack(ProjectVYQ, FVyqTempDir);
        }
    }

    FID = int32_t(XML.ReadInteger(Item, QStringLiteral("ID"), -1));
    // The transition keeps its current values when its keys are missing, whereas the colour
    // corrections below go back to 0 or off.
    Transition.Index = int32_t(XML.ReadInteger(Item, QStringLiteral("TransitionIndex"), Transition.Index));
    Transition.Duration =
        int32_t(XML.ReadInteger(Item, QStringLiteral("TransitionDuration"), Transition.Duration));
    EffectsData = XML.ReadString(Item, QStringLiteral("Effects"), EffectsData);
    EffectsQtData = XML.ReadString(Item, QStringLiteral("EffectsQt"), EffectsQtData);
    UpdateVideo.Brightness = int32_t(XML.ReadInteger(Item, QStringLiteral("EffectBrightness"), 0));
    UpdateVideo.Contrast = int32_t(XML.ReadInteger(Item, QStringLiteral("EffectContrast"), 0));
    UpdateVideo.Saturation = int32_t(XML.ReadInteger(Item, QStringLiteral("EffectSaturation"), 0));
    UpdateVideo.Hue = int32_t(XML.ReadInteger(Item, QStringLiteral("EffectHue"), 0));
    UpdateVideo.AutoLevels = XML.ReadBoolean(Item, QStringLiteral("EffectAutoLevels"), false);
    UpdateVideo.AutoContrastAndSatur = XML.ReadBoolean(Item, QStringLiteral("EffectAutoContrast"), false);
    // A missing sub-element reads its keys from the root, where they are normally absent.
    TElementDocXML *Stab = XML.GetElementXML(QStringLiteral("VideoStabFilter"), Item);
    UpdateVideo.VideoStabFilter = int32_t(XML.ReadInteger(Stab, QStringLiteral("VideoStabFilterIndex"), 0));
    // The speed has three outcomes: a missing key gives 1.0, a stored number gives itself, and
    // anything else gives NaN. Since NaN fails every comparison, CheckStoredSpeed refuses it.
    TElementDocXML *Sp = XML.GetElementXML(QStringLiteral("SpeedEffect"), Item);
    // A stored speed that is no number is damage, not the default speed.
    UpdateVideo.SpeedVideo = XML.TagExists(Sp, QStringLiteral("SpeedVideo"))
                                 ? float(XML.ReadDouble(Sp, QStringLiteral("SpeedVideo"), std::nan("")))
                                 : 1.0f;
    UpdateVideo.SpeedItemIndex = int32_t(XML.ReadInteger(Sp, QStringLiteral("SpeedItemIndex"), 3));
    TSharpnessFilter &Sh = UpdateVideo.SharpnessFilter;
    TElementDocXML *ShE = XML.GetElementXML(QStringLiteral("SharpnessFilter"), Item);
    // Read as a number and range-checked before the cast, so an unknown filter type switches the
    // filter off instead of becoming an enum value with no name. The noise filter's type below
    // follows the same rule.
    const int64_t ShType = XML.ReadInteger(ShE, QStringLiteral("FilterType"), 0);
    Sh.FilterType = ShType >= sftNone && ShType <= sftMasking ? TSharpnessFilterType(ShType) : sftNone;
    Sh.alpha = float(XML.ReadDouble(ShE, QStringLiteral("alpha"), Sh.alpha));
    Sh.Threshold = float(XML.ReadDouble(ShE, QStringLiteral("Threshold"), Sh.Threshold));
    Sh.Strength = float(XML.ReadDouble(ShE, QStringLiteral("Strength"), Sh.Strength));
    Sh.TypeCoreConvolution =
        int32_t(XML.ReadInteger(ShE, QStringLiteral("TypeCoreConvolution"), Sh.TypeCoreConvolution));
    Sh.Radius = int32_t(XML.ReadInteger(ShE, QStringLiteral("Radius"), Sh.Radius));
    TNoiseReductionFilter &No = UpdateVideo.NoiseReductionFilter;
    TElementDocXML *NoE = XML.GetElementXML(QStringLiteral("NoiseReductionFilter"), Item);
    const int64_t NoType = XML.ReadInteger(NoE, QStringLiteral("FilterType"), 0);
    No.FilterType = NoType >= nftNone && NoType <= nftGaussian ? TNoiseReductionFilterType(NoType) : nftNone;
    No.Radius = int32_t(XML.ReadInteger(NoE, QStringLiteral("Radius"), No.Radius));
    No.MaxWindowSize = int32_t(XML.ReadInteger(NoE, QStringLiteral("MaxWindowSize"), No.MaxWindowSize));
    No.SpatialSigma = int32_t(XML.ReadInteger(NoE, QStringLiteral("SpatialSigma"), No.SpatialSigma));
    No.ColorSigma = int32_t(XML.ReadInteger(NoE, QStringLiteral("ColorSigma"), No.ColorSigma));

    // The list's end file is written inside "AudioList"; older readers looked under the item.
    TElementDocXML *AL = XML.GetElementXML(QStringLiteral("AudioList"), Item);
    // A key directly under the item wins. The one inside "AudioList" serves as its default, and
    // with neither present the name becomes empty.
    AudioList->EndFile =
        XML.ReadString(Item, QStringLiteral("EndFile"),
                       AL ? XML.ReadString(AL, QStringLiteral("EndFile"), QString()) : QString());

    Duration = XML.ReadInteger(Item, QStringLiteral("Duration"), Duration);
    // Applies to every reader, snapshots included; a length of exactly MaxItemDurationMs still
    // passes.
    if (Duration > MaxItemDurationMs)
        RaiseTooLong(XML, Item);
    // A negative length is refused from a project file but accepted from a snapshot, which keeps
    // whatever length the item had when it was written.
    if (Reader != rdStream && Duration < 0)
        RaiseBadLength(XML, Item);
    // A clip's speed is checked with its cut, which a too slow speed makes too long first.
    if (TypeItem != 1)
        CheckStoredSpeed(XML, Item);
    Volume = int32_t(XML.ReadInteger(Item, QStringLiteral("Volume"), 128));
    GainVolume = XML.ReadDouble(Item, QStringLiteral("GainVolume"), 1.0);
    Mute = XML.ReadBoolean(Item, QStringLiteral("Mute"), false);
    AudioUnplugged = XML.ReadBoolean(Item, QStringLiteral("AudioUnplugged"), false);
    // WriteBase writes neither this key nor "AutoCrop", so an element holding only its keys sets
    // them to 0 and false.
    NumberToReplace = uint16_t(XML.ReadInteger(Item, QStringLiteral("NumberToReplace"), 0));
    AutoCrop = XML.ReadBoolean(Item, QStringLiteral("AutoCrop"), false);
    FBackgroundColor = TColor(XML.ReadInteger(Item, QStringLiteral("BackgroundColor"), 0));
    FUseBackgroundColor = XML.ReadBoolean(Item, QStringLiteral("UseBackgroundColor"), false);
    BlurInfo.UseBackgroundBlur = XML.ReadBoolean(Item, QStringLiteral("UseBackgroundBlur"), false);
    // The fallback depends on the reader: a snapshot without the key gets 15.0, a project file
    // leaves the current radius.
    BlurInfo.BlurRadius =
        XML.ReadDouble(Item, QStringLiteral("BlurRadius"), Reader == rdStream ? 15.0 : BlurInfo.BlurRadius);
    BlurInfo.BlurScale = XML.ReadDouble(Item, QStringLiteral("BlurScale"), 1.0);
    BlurInfo.BlurFlip = XML.ReadBoolean(Item, QStringLiteral("BlurFlip"), BlurInfo.BlurFlip);
    BlurInfo.BlurTransparent =
        uint8_t(XML.ReadInteger(Item, QStringLiteral("BlurTransparent"), BlurInfo.BlurTransparent));
    BlurInfo.OutRatio.X = int32_t(XML.ReadInteger(Item, QStringLiteral("BlurRatio_X"), BlurInfo.OutRatio.X));
    BlurInfo.OutRatio.Y = int32_t(XML.ReadInteger(Item, QStringLiteral("BlurRatio_Y"), BlurInfo.OutRatio.Y));
    if (Reader == rdStream)
        if (TElementDocXML *O = XML.GetElementXML(QStringLiteral("OrigSize"), Item)) {
            OrigSize.X = int32_t(XML.ReadInteger(O, QStringLiteral("X"), OrigSize.X));
            OrigSize.Y = int32_t(XML.ReadInteger(O, QStringLiteral("Y"), OrigSize.Y));
        }

    TElementDocXML *P = XML.GetElementXML(QStringLiteral("PosInfo"), Item);
    // Without "PosInfo" the lookup goes to the root, so Tp is set to 0 right after it; the
    // position and size below have no such reset and keep their current values if the root lacks
    // the keys too.
    PositionInfo.Tp = int32_t(XML.ReadInteger(P, QStringLiteral("Tp"), PositionInfo.Tp));
    if (!P)
        PositionInfo.Tp = 0;
    PositionInfo.X = int32_t(XML.ReadInteger(P, QStringLiteral("X"), PositionInfo.X));
    PositionInfo.Y = int32_t(XML.ReadInteger(P, QStringLiteral("Y"), PositionInfo.Y));
    PositionInfo.Width = int32_t(XML.ReadInteger(P, QStringLiteral("Width"), PositionInfo.Width));
    PositionInfo.Height = int32_t(XML.ReadInteger(P, QStringLiteral("Height"), PositionInfo.Height));

    TElementDocXML *C = XML.GetElementXML(QStringLiteral("CropInfo"), Item);
    // The explicit test for C keeps a missing "CropInfo" from picking up an "Apply" key at the
    // root: no element means no crop.
    CropInfo.FApply = C ? XML.ReadBoolean(C, QStringLiteral("Apply"), false) : false;
    // With rdReplace the item keeps its own angle and only the rest of the crop is taken over.
    if (Reader != rdReplace)
        CropInfo.AngleRotate =
            int32_t(XML.ReadInteger(C, QStringLiteral("AngleRotate"), CropInfo.AngleRotate));
    CropInfo.X = int32_t(XML.ReadInteger(C, QStringLiteral("X"), CropInfo.X));
    CropInfo.Y = int32_t(XML.ReadInteger(C, QStringLiteral("Y"), CropInfo.Y));
    CropInfo.W = int32_t(XML.ReadInteger(C, QStringLiteral("W"), CropInfo.W));
    CropInfo.H = int32_t(XML.ReadInteger(C, QStringLiteral("H"), CropInfo.H));
    CropInfo.ProportionsIndex =
        int32_t(XML.ReadInteger(C, QStringLiteral("Index"), CropInfo.ProportionsIndex));
    // With rdReplace the source size is looked up in "PosInfo". WriteBase stores these keys in
    // "CropInfo", so a "PosInfo" it wrote leaves SrcSize as it was.
    TElementDocXML *SrcFrom = Reader == rdReplace ? P : C;
    CropInfo.SrcSize.X = int32_t(XML.ReadInteger(SrcFrom, QStringLiteral("SrcWidth"), CropInfo.SrcSize.X));
    CropInfo.SrcSize.Y = int32_t(XML.ReadInteger(SrcFrom, QStringLiteral("SrcHeight"), CropInfo.SrcSize.Y));

    if (TElementDocXML *Z = XML.GetElementXML(QStringLiteral("PanZoom"), Item)) {
        PanZoomInfo.Apply = XML.ReadBoolean(Z, QStringLiteral("Apply"), false);
        PanZoomInfo.PresetName = XML.ReadString(Z, QStringLiteral("PresetFileName"), QString());
        PanZoomInfo.PresetIndex = int32_t(XML.ReadInteger(Z, QStringLiteral("PresetIndex"), 0));
        const int64_t M = XML.ReadInteger(Z, QStringLiteral("TpMotion"), 0);
        // A motion type outside mtLinear to mtCubicOut becomes mtLinear.
        PanZoomInfo.TpMotion = M >= mtLinear && M <= mtCubicOut ? TMotionType(M) : mtLinear;
        // Missing edges default to 0, 0, 1 and 1, so an element without the keys still gives a
        // rectangle that has an area.
        auto ReadRect = [&](const QString &Pre) {
            return TFloatRect{float(XML.ReadDouble(Z, Pre + QStringLiteral("L"), 0)),
                              float(XML.ReadDouble(Z, Pre + QStringLiteral("T"), 0)),
                              float(XML.ReadDouble(Z, Pre + QStringLiteral("R"), 1)),
                              float(XML.ReadDouble(Z, Pre + QStringLiteral("B"), 1))};
        };
        PanZoomInfo.RectBgn = ReadRect(QStringLiteral("R1"));
        PanZoomInfo.RectEnd = ReadRect(QStringLiteral("R2"));
        // A missing start or duration reads as -1, which sets it apart from a stored 0.
        PanZoomInfo.TimeBgn = XML.ReadInteger(Z, QStringLiteral("TimeBgn"), -1);
        PanZoomInfo.Duration = XML.ReadInteger(Z, QStringLiteral("Duration"), -1);
        const int64_t F = XML.ReadInteger(Z, QStringLiteral("FilterMode"), 2);
        PanZoomInfo.FilterMode = F >= fmOff && F <= fmThreeLine ? TFilterMode(F) : fmThreeLine;
    } else {
        // Only the switch is turned off; the rectangles, times and preset keep their earlier
        // values.
        PanZoomInfo.Apply = false;
    }

    // Damaged censor areas stop the loading of a project file, while a snapshot loads with the
    // areas and points that can be read.
    if (FCensors)
        ReadCensors(XML, Item, Reader != rdStream);

    // AL is tested first so that a missing "AudioList" is not looked up from the root. The current
    // files are cleared only when an "AudioFiles" element is there; without one they stay.
    if (TElementDocXML *AF = AL ? XML.GetElementXML(QStringLiteral("AudioFiles"), AL) : nullptr) {
        AudioList->AudioFiles.clear();
        for (const auto &Child : AF->Elements()) {
            TElementDocXML *AI = Child.get();
            TAudioFile F;
            // The name is settled before the file is looked for below: with rdPaths it passes
            // through SearchInPaths first, so Missing describes the path that is finally kept.
            F.FileName = XML.ReadString(AI, QStringLiteral("FileName"), QString());
            // The replacement name belongs to the clip's own media; attached audio keeps its name.
            if (Reader == rdPaths)
                F.FileName = SearchInPaths(F.FileName, Paths);
            F.EndFile = XML.ReadString(AI, QStringLiteral("EndFile"), QString());
            F.TimeStart = XML.ReadInteger(AI, QStringLiteral("TimeStart"), -1);
            F.TimeLength = XML.ReadInteger(AI, QStringLiteral("TimeLength"), -1);
            // A file not found stays listed under its path so that the next save keeps it.
            F.Missing = !FileExists(F.FileName);
            AudioList->AudioFiles.push_back(F);
        }
    }

    if (TElementDocXML *PM = XML.GetElementXML(QStringLiteral("PreviewMini"), Item)) {
        // A preview that cannot be read is logged and the item keeps the one it has; it never
        // makes the load fail.
        try {
            TMemoryStream Bmp;
            // The picture store is asked first. If there is none, or it returns null, the bitmap
            // embedded in the element is tried, and an empty one changes nothing.
            if (const TBitmap32 *Kept =
                    Pictures ? Pictures->Read(XML, PM, QStringLiteral("Bitmap32")) : nullptr) {
                EditPreviewMini()->Assign(*Kept);
            } else if (XML.ReadStream(PM, QStringLiteral("Bitmap32"), &Bmp) > 0) {
                Bmp.SetPosition(0);
                // Decoded into a separate bitmap first, so data that fails halfway throws before
                // the item's preview is touched.
                auto Loaded = std::make_unique<TBitmap32>();
                Loaded->LoadFromStream(&Bmp);
                EditPreviewMini()->Assign(*Loaded);
            }
        } catch (const std::exception &) {
            LogSwallowedException("TVideoItem.ReadBase");
        }
    }
}

// Never returns normally. The name shown comes from the stored element, not from the item's
// members, which may be only partly filled at this moment.
void TVideoItem::RaiseDamaged(TContainerXML &XML, TElementDocXML *Item, QString Message)
{
    QString name = XML.ReadString(Item, QStringLiteral("FileName"), QString());
    // An item without a file name is named by its number, such as "ID 7", or "ID -1" if that is
    // missing as well.
    if (name.isEmpty())
        name = QStringLiteral("ID %1").arg(XML.ReadInteger(Item, QStringLiteral("ID"), -1));
    // Message is taken by value because replace alters it; every "%S" in the text is filled in,
    // including those of a translated one.
    throw EProjectDamaged(Message.replace(QLatin1String("%S"), name));
}

void TVideoItem::RaiseTooLong(TContainerXML &XML, TElementDocXML *Item)
{
    RaiseDamaged(XML, Item,
                 ItemDamageText("MSG_ITEM_TOO_LONG",
                                "The project is damaged: the item \"%S\" lasts longer than a day."));
}

// ReadBase calls this for a negative length. Like RaiseTooLong it always ends in an exception, so
// the code after the call can count on a valid value.
void TVideoItem::RaiseBadLength(TContainerXML &XML, TElementDocXML *Item)
{
    RaiseDamaged(XML, Item,
                 ItemDamageText("MSG_ITEM_LENGTH", "The project is damaged: the item \"%S\" has a length or "
                                                   "a cut outside what it can hold."));
}

// Judges the speed already stored in UpdateVideo, so it must run after that has been read. The
// element serves only to name the item in the message.
void TVideoItem::CheckStoredSpeed(TContainerXML &XML, TElementDocXML *Item) const
{
    // Written as NaN-safe: a speed that is no number is refused too. A speed of 0 or below, or a
    // huge one, would make the film endless.
    const double Speed = UpdateVideo.SpeedVideo;
    // Both limits themselves are allowed. Written the other way round, as below the minimum or
    // above the maximum, the test would be false for NaN and let it pass.
    if (!(Speed >= double(MinClipSpeed) && Speed <= double(MaxClipSpeed)))
        RaiseDamaged(
            XML, Item,
            ItemDamageText("MSG_ITEM_SPEED",
                           "The project is damaged: the item \"%S\" has a speed outside 0.25x to 10x."));
}

// No picture store is passed, so a project file gets the layer pack whenever there is layer text
// and a pack on disk.
void TVideoItem::SaveToFile(TElementDocXML *Element, TProjectFile *ProjectFile)
{
    WriteBase(*ProjectFile, Element, false);
}

// The stream's picture store goes along to WriteBase; LoadFromStream must pass the same stream's
// store so that the pictures can be found again.
void TVideoItem::SaveToStream(TElementDocXML *Element, TProjectStream *ProjectStream)
{
    WriteBase(*ProjectStream, Element, true, ProjectStream->Pictures());
}

// Paths is used in ReadBase only to find the attached audio files again.
void TVideoItem::LoadFromFile(TElementDocXML *Element, TProjectFile *ProjectFile, PStringArray Paths)
{
    ReadBase(*ProjectFile, Element, rdPaths, Paths);
}

// The string is ignored here, so attached audio keeps its stored names; rdReplace also changes
// where the crop's source size is read from.
void TVideoItem::LoadFromFile(TElementDocXML *Element, TProjectFile *ProjectFile, const QString &)
{
    ReadBase(*ProjectFile, Element, rdReplace, nullptr);
}

// Loads with rdStream, the tolerant reader: damaged censor areas and negative lengths do not
// raise, though a too long item, or a bad speed on an item not of type 1, still does.
void TVideoItem::LoadFromStream(TElementDocXML *Element, TProjectStream *ProjectStream)
{
    ReadBase(*ProjectStream, Element, rdStream, nullptr, ProjectStream->Pictures());
}
