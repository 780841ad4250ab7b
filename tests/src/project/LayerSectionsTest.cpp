/*
 * Tests the XML sections that hold the timeline's layers: saving a row to text, loading text into
 * a row that may already have layers, and storing the sections as streams in a project file. The
 * round trips build a layer with distinct settings, save it, load it into an empty row and
 * compare. Other tests feed hand-written sections with older or damaged values and check what is
 * refused, defaulted or skipped. Censor areas do not live in the layer, so a fake keyed by layer
 * address keeps them, and the same fake has to be passed for the same row.
 */
#include "src/project/LayerSections.h"

#include "common/TestSupport.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Streams.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/project/layers/LayerFilters.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>
#include <map>

namespace
{

// Keeps each layer's censor areas the way the effects library would, new areas with its defaults.
class FakeCensors : public TLayerCensorsIO
{
public:
    // A layer whose areas were cleared keeps its entry here, so the areas decide the answer, not
    // the entry. On false, Data is left as it was.
    bool Get(const TLayerTrack &Layer, TLayerCensorsData &Data) const override
    {
        const auto it = Store.find(&Layer);
        if (it == Store.end() || it->second.Areas.empty())
            return false;
        Data = it->second;
        return true;
    }
    void ClearAreas(TLayerTrack &Layer) const override
    {
        // Counts the call even when the layer has no entry, so a test can tell that the load asked
        // for the clearing.
        ++Clears;
        if (const auto it = Store.find(&Layer); it != Store.end())
            it->second.Areas.clear();
    }
    // Appends to the areas already held, so a load that is to replace them must call ClearAreas
    // first. Rotation, flips and source size are overwritten.
    void Add(TLayerTrack &Layer, const TLayerCensorsData &Data) const override
    {
        TLayerCensorsData &d = Store[&Layer];
        d.AngleRotate = Data.AngleRotate;
        d.VFlip = Data.VFlip;
        d.HFlip = Data.HFlip;
        d.SrcSize = Data.SrcSize;
        for (const TLayerCensorArea &a : Data.Areas) {
            TLayerCensorArea n;
            // The stored ID is not used; each new area takes the next number.
            n.ID = NextID++;
            // A setting that arrives unset takes the default here. A stored pixelization of 300,
            // for instance, must reach this point unset and so become 25; a loader that passed 0
            // instead would show up as 0.
            n.Visible = a.Visible.value_or(true);
            n.Pixelization = a.Pixelization.value_or(25);
            n.Intensity = a.Intensity.value_or(255);
            n.BlurRadius = a.BlurRadius.value_or(6);
            n.Mode = a.Mode.value_or(0);
            n.Color = a.Color.value_or(0);
            n.Shape = a.Shape.value_or(0);
            for (const QByteArray &k : a.KeyPoints) {
                // Starts from a whole default point and lays the stored bytes over it, so a short
                // record keeps the default for its tail.
                QByteArray point = KeyPoint(-1, true, 0.4f, 0.4f, 0.6f, 0.6f);
                // The smaller of the two sizes bounds the copy, for records shorter or longer than
                // a point.
                std::memcpy(point.data(), k.constData(), size_t(std::min(k.size(), point.size())));
                n.KeyPoints.push_back(point);
            }
            d.Areas.push_back(n);
        }
    }

    // Builds a packed little-endian record: time in bytes 0 to 7, visibility in byte 8, then four
    // floats at 9, 13, 17 and 21, ending at byte 25. The floats are not aligned, hence the writes
    // through byte addresses.
    static QByteArray KeyPoint(int64_t Time, bool Visible, float L, float T, float R, float B)
    {
        QByteArray b(LayerCensorKeyPointSize, '\0');
        qToLittleEndian(Time, b.data());
        b[8] = Visible ? 1 : 0;
        qToLittleEndian(L, b.data() + 9);
        qToLittleEndian(T, b.data() + 13);
        qToLittleEndian(R, b.data() + 17);
        qToLittleEndian(B, b.data() + 21);
        return b;
    }

    // Mutable because the interface's methods are const while the fake has to record what they do.
    // The address as key keeps layers with equal IDs in different rows apart.
    mutable std::map<const TLayerTrack *, TLayerCensorsData> Store;
    mutable int32_t Clears = 0;
    // A fresh fake starts at 100, the ID BuildTextLayer gives its area, so the text saved after
    // loading can equal the first text.
    mutable int32_t NextID = 100;
};

// The returned pointer is for later checks; the tests do not delete it themselves.
TLayerTrack *AddLayer(TlayersList &Row, int64_t ID, const QString &Title = QString())
{
    auto *layer = new TLayerTrack(&Row);
    layer->SetID(ID);
    layer->Title = Title;
    Row.AddLayer(layer, false);
    return layer;
}

// Items are filled in last, so percent signs in them are not taken for placeholders. Count is
// separate from Items so that a test can make the two disagree, as with -3.
QString Section(const QString &Items, int Count, const QString &Root = QStringLiteral("TimeLineLayers"))
{
    return QStringLiteral("<%1><LayersCount>%2</LayersCount>%3</%1>").arg(Root).arg(Count).arg(Items);
}

// A text layer of two graphics records with every animation, colour and filter setting in use.
TLayerTrack *BuildTextLayer(TlayersList &Row, FakeCensors &Censors)
{
    // The title mixes Cyrillic with a tag, an ampersand and quotes, so both the escaping and the
    // text encoding have to hold.
    TLayerTrack *layer = AddLayer(Row, 12, QStringLiteral("Титр <b> & \"q\""));
    layer->SetLevel(3);
    layer->CutBegin = 1500;
    layer->CutEnd = 9000;
    layer->IsFullShow = true;
    layer->TotalTitleDuration = 7500;
    // No graphics object is given, so the record has just its ID; the loaded layer must show the
    // same.
    layer->AddVyqLayer(40, nullptr);
    layer->AddVyqLayer(41, nullptr);
    // Taken after both records are added, so the references hold whatever the list does when it
    // grows.
    TVyqRec &a = *layer->GetVyqRecFromIndex(0);
    a.Transparent = 0.25;
    a.LayerCutBegin = 100;
    a.LayerCutEnd = 7000;
    a.TotalDuration = 7500;
    a.AnimationIn = {atArrival, atRollInTop, atMoveFromCorner};
    a.AnimationOut = {atDeparture, atFoldingRoll};
    a.AnimTimeIn = 700;
    a.AnimTimeOut = 800;
    a.RunLineHorizDirection = hLeftToRight;
    a.RunLineVertDirection = vTopToBottom;
    a.TypeDirectionIn = tdFromCenter;
    a.TypeDirectionOut = tdBottomToTop;
    a.TypeAnimationIn = tadBounceInOut;
    a.TypeAnimationOut = tadCubicInOut;
    a.CornerDirectionIn = scdRightBottom;
    a.CornerDirectionOut = scdLeftBottom;
    TVyqRec &b = *layer->GetVyqRecFromIndex(1);
    b.Transparent = 1;
    b.AnimTimeIn = 5; // without flags: only the easing, the time and the out directions travel
    b.TypeDirectionOut = tdRightToLeft;
    layer->LayerImproveData.Brightness = -20;
    layer->LayerImproveData.Hue = 45;
    layer->LayerImproveData.AutoContrastAndSatur = true;
    layer->LayerImproveData.Filters = std::make_shared<TLayerFilters>();
    // Neighbouring fields get different values, so a swap shows: the checks later read 1.5 as
    // alpha, 4 as Radius and 0.125 as Threshold, and 7, 40 and 9 in the noise filter.
    layer->LayerImproveData.Filters->FSharpnessFilter = {sftMasking, 1.5f, 2, 4, 0.125f, 0.75f};
    layer->LayerImproveData.Filters->FNoiseReductionFilter = {nftBilateral, 5, 7, 40, 9};

    // These settings go into the fake, not the layer; a save that is not given this fake would not
    // find them.
    TLayerCensorsData &c = Censors.Store[layer];
    c.AngleRotate = 90;
    c.HFlip = true;
    c.SrcSize = TPoint{1920, 1080};
    TLayerCensorArea area;
    area.ID = 100; // the ID the loading side hands out first
    area.Visible = false;
    area.Pixelization = 12;
    area.Intensity = 200;
    area.BlurRadius = 9;
    area.Mode = 2;
    area.Color = 0x00FF8040;
    area.Shape = 1;
    // The hidden point sits between two visible ones, and the last covers the whole range from 0
    // to 1, so a mix-up in order or flags cannot pass.
    area.KeyPoints = {FakeCensors::KeyPoint(0, true, 0.1f, 0.2f, 0.3f, 0.4f),
                      FakeCensors::KeyPoint(1000, false, 0.5f, 0.5f, 0.9f, 0.8f),
                      FakeCensors::KeyPoint(2500, true, 0, 0, 1, 1)};
    c.Areas.push_back(area);
    return layer;
}

// Compares field by field with non-fatal checks, so one run lists each field that differs. A new
// stored field of TVyqRec needs a line here to be covered.
void ExpectSameRecord(const TVyqRec &A, const TVyqRec &B)
{
    EXPECT_EQ(A.VyqID, B.VyqID);
    EXPECT_DOUBLE_EQ(A.Transparent, B.Transparent);
    EXPECT_EQ(A.AnimationIn, B.AnimationIn);
    EXPECT_EQ(A.AnimationOut, B.AnimationOut);
    EXPECT_EQ(A.AnimTimeIn, B.AnimTimeIn);
    EXPECT_EQ(A.AnimTimeOut, B.AnimTimeOut);
    EXPECT_EQ(A.RunLineHorizDirection, B.RunLineHorizDirection);
    EXPECT_EQ(A.RunLineVertDirection, B.RunLineVertDirection);
    EXPECT_EQ(A.TypeDirectionIn, B.TypeDirectionIn);
    EXPECT_EQ(A.TypeDirectionOut, B.TypeDirectionOut);
    EXPECT_EQ(A.TypeAnimationIn, B.TypeAnimationIn);
    EXPECT_EQ(A.TypeAnimationOut, B.TypeAnimationOut);
    EXPECT_EQ(A.CornerDirectionIn, B.CornerDirectionIn);
    EXPECT_EQ(A.CornerDirectionOut, B.CornerDirectionOut);
    EXPECT_EQ(A.LayerCutBegin, B.LayerCutBegin);
    EXPECT_EQ(A.LayerCutEnd, B.LayerCutEnd);
    EXPECT_EQ(A.TotalDuration, B.TotalDuration);
}

} // namespace

TEST(LayerSections, MergeDeletesUnnamedLayersUpdatesNamedInPlaceAndTakesSectionOrder)
{
    TlayersList row;
    AddLayer(row, 5, QStringLiteral("five"));
    TLayerTrack *seven = AddLayer(row, 7, QStringLiteral("seven"));
    // The row holds 5 and 7 and the section names just 7: layer 5 is deleted, 7 is changed in
    // place.
    LoadLayersFromXml(Section(QStringLiteral("<Item_0><ClassName>TLayerTrack</ClassName><ID>7</ID>"
                                             "<Title>updated</Title><CutEnd>4000</CutEnd></Item_0>"),
                              1),
                      &row, lrkLayers, nullptr);
    ASSERT_EQ(row.Count(), 1);
    // Compares addresses, not IDs: a layer rebuilt with ID 7 would fail, and pointers held
    // elsewhere would be stale.
    EXPECT_EQ(row.GetLayer(0), seven);
    EXPECT_EQ(seven->Title, QStringLiteral("updated"));
    EXPECT_EQ(seven->CutEnd, 4000);

    // A new layer keeps its stored ID and the row follows the section's order.
    LoadLayersFromXml(Section(QStringLiteral("<Item_0><ID>30</ID></Item_0><Item_1><ID>7</ID></Item_1>"), 2),
                      &row, lrkLayers, nullptr);
    ASSERT_EQ(row.Count(), 2);
    EXPECT_EQ(row.GetLayer(0)->ID(), 30);
    EXPECT_EQ(row.GetLayer(1), seven);
    // Taking a stored ID has to move the counter past it, otherwise a layer created later could be
    // given 30 again.
    EXPECT_GT(LayerIDCounter(), 30);

    // Empty text empties the row.
    LoadLayersFromXml(QString(), &row, lrkLayers, nullptr);
    EXPECT_EQ(row.Count(), 0);
}

TEST(LayerSections, TextLayerSectionWritesAndReadsBackEqual)
{
    FakeCensors censors;
    TlayersList row;
    AddLayer(row, 3, QStringLiteral("plain"));
    TLayerTrack *source = BuildTextLayer(row, censors);
    const QString text = SaveLayersToXml(&row, lrkLayers, &censors);
    // Pins the start of the text exactly: the declaration, the root, the count and then the class
    // name as the first value of an item.
    ASSERT_TRUE(
        text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<TimeLineLayers>"
                                       "<LayersCount>2</LayersCount><Item_0><ClassName>TLayerTrack")));
    // A layer without records stops at its record count.
    EXPECT_TRUE(text.contains(QStringLiteral("<VYQCount>0</VYQCount></Item_0>")));

    // A second fake, so whatever it holds can have come only from the text.
    FakeCensors loadedCensors;
    TlayersList loaded;
    LoadLayersFromXml(text, &loaded, lrkLayers, nullptr, &loadedCensors);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.GetLayer(0)->ID(), 3);
    TLayerTrack *l = loaded.GetLayer(1);
    // Checks that the stored class name gave a plain layer and not the video class derived from
    // it.
    EXPECT_EQ(dynamic_cast<TVideoLayerTrack *>(l), nullptr);
    EXPECT_EQ(l->ID(), 12);
    EXPECT_EQ(l->Title, source->Title);
    EXPECT_EQ(l->Level(), 3);
    EXPECT_EQ(l->CutBegin, 1500);
    EXPECT_EQ(l->CutEnd, 9000);
    EXPECT_TRUE(l->IsFullShow);
    EXPECT_EQ(l->TotalTitleDuration, 7500);
    ASSERT_EQ(l->VyqCount(), 2);
    for (int j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        // The text stores the record's ID, not the graphics, and none were passed to the load, so
        // the pointer stays null.
        EXPECT_EQ(l->GetVyqLayerFromIndex(j), nullptr);
        ExpectSameRecord(*l->GetVyqRecFromIndex(j), *source->GetVyqRecFromIndex(j));
    }
    const TLayerImproveData &d = l->LayerImproveData;
    EXPECT_EQ(d.Brightness, -20);
    EXPECT_EQ(d.Hue, 45);
    EXPECT_TRUE(d.AutoContrastAndSatur);
    // BuildTextLayer does not switch the icon on; it shows because improve settings are in use.
    EXPECT_TRUE(l->ImproveIconVisible());
    ASSERT_TRUE(d.Filters);
    EXPECT_EQ(d.Filters->FSharpnessFilter.FilterType, sftMasking);
    EXPECT_FLOAT_EQ(d.Filters->FSharpnessFilter.alpha, 1.5f);
    EXPECT_EQ(d.Filters->FSharpnessFilter.Radius, 4);
    EXPECT_FLOAT_EQ(d.Filters->FSharpnessFilter.Threshold, 0.125f);
    EXPECT_EQ(d.Filters->FNoiseReductionFilter.FilterType, nftBilateral);
    EXPECT_EQ(d.Filters->FNoiseReductionFilter.SpatialSigma, 7);
    EXPECT_EQ(d.Filters->FNoiseReductionFilter.ColorSigma, 40);
    EXPECT_EQ(d.Filters->FNoiseReductionFilter.MaxWindowSize, 9);

    TLayerCensorsData c;
    ASSERT_TRUE(loadedCensors.Get(*l, c));
    EXPECT_EQ(c.AngleRotate, 90);
    EXPECT_TRUE(c.HFlip);
    EXPECT_FALSE(c.VFlip);
    EXPECT_EQ(c.SrcSize, (TPoint{1920, 1080}));
    ASSERT_EQ(c.Areas.size(), 1u);
    const TLayerCensorArea &a = c.Areas[0];
    const TLayerCensorArea &s = censors.Store[source].Areas[0];
    EXPECT_EQ(a.Visible, s.Visible);
    EXPECT_EQ(a.Pixelization, s.Pixelization);
    EXPECT_EQ(a.Intensity, s.Intensity);
    EXPECT_EQ(a.BlurRadius, s.BlurRadius);
    EXPECT_EQ(a.Mode, s.Mode);
    EXPECT_EQ(a.Color, s.Color);
    EXPECT_EQ(a.Shape, s.Shape);
    EXPECT_EQ(a.KeyPoints, s.KeyPoints);

    // The loaded row saves to the same text.
    EXPECT_EQ(SaveLayersToXml(&loaded, lrkLayers, &loadedCensors), text);
}

TEST(LayerSections, VideoLayerSectionWritesAndReadsBackEqual)
{
    // Declared before the row, so it is destroyed after the layer that was given its plain
    // pointer.
    auto picture = VyqMake<TVyqLayerPicture>();
    picture->Image()->SetIsVideo(true);
    picture->Image()->SetFileName(QStringLiteral("/media/clips/holiday <1>.mp4"));
    // The picture's times are in microseconds, a 12 s video cut from 2 s to 5 s. The layer's own
    // cuts, 1000 to 4000, are in milliseconds and span the same 3 s.
    picture->Image()->SetVideoDuration(12000000);
    picture->Image()->SetVideoCutBgn(2000000);
    picture->Image()->SetVideoCutEnd(5000000);

    TlayersList row;
    auto *v = new TVideoLayerTrack(&row);
    v->SetID(21);
    v->CutBegin = 1000;
    v->CutEnd = 4000;
    v->AddVyqLayer(22, picture.get());
    v->CropInfo = TVLCropInfo{true, TPoint{1280, 720}, 90, 10, 20, 640, 360, 2};
    v->SetVideoPostcard(true);
    v->AudioVolume = 90;
    v->GainVolume = 1.75;
    v->SetSpeed(2.0f);
    v->Mute = true;
    v->AudioStreamCount = 2;
    v->AudioUnplugged = true;
    // The effects are themselves markup, yet have to travel as plain text and come back character
    // for character.
    v->EffectsData = QStringLiteral("<Effects><Sepia Level=\"3\"/></Effects>");
    v->SetEffectIconVisible(true);
    v->VolumeMapControl()->SetMaxDuration(3000);
    v->VolumeMapControl()->AddPoint({2000, 100}, true);
    v->VolumeMapControl()->AddPoint({4500, 30}, true);
    v->BitmapPreview()->SetSize(4, 3);
    v->BitmapPreview()->Clear(0xFF336699);
    // One odd pixel in the last row: turned upside down, the picture would have it at (1, 0). Its
    // alpha of 0x80 shows whether transparency survives.
    v->BitmapPreview()->SetPixel(1, 2, 0x80FF0000);
    row.AddLayer(v, false);

    const QString text = SaveLayersToXml(&row, lrkVideoLayers);
    EXPECT_TRUE(text.contains(QStringLiteral("<TimeLineVideoLayers>")));
    // The layer took its video's name and cuts from the picture layer.
    EXPECT_EQ(v->VideoFileName, picture->Image()->FileName());
    EXPECT_EQ(v->VideoCutEnd, 5000000);

    TlayersList loaded;
    LoadLayersFromXml(text, &loaded, lrkVideoLayers, nullptr);
    ASSERT_EQ(loaded.Count(), 1);
    TVideoLayerTrack *l = loaded.GetVideoLayer(0);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->ID(), 21);
    EXPECT_TRUE(l->CropInfo.FApply);
    EXPECT_EQ(l->CropInfo.SrcSize, (TPoint{1280, 720}));
    EXPECT_EQ(l->CropInfo.AngleRotate, 90);
    EXPECT_EQ(l->CropInfo.Y, 20);
    EXPECT_EQ(l->CropInfo.H, 360);
    EXPECT_EQ(l->CropInfo.ProportionsIndex, 2);
    EXPECT_TRUE(l->VideoPostcard());
    EXPECT_EQ(l->AudioVolume, 90);
    EXPECT_DOUBLE_EQ(l->GainVolume, 1.75);
    EXPECT_FLOAT_EQ(l->Speed(), 2.0f);
    EXPECT_TRUE(l->Mute);
    EXPECT_TRUE(l->MuteIconVisible());
    EXPECT_EQ(l->AudioStreamCount, 2);
    EXPECT_TRUE(l->AudioUnplugged);
    EXPECT_EQ(l->EffectsData, v->EffectsData);
    EXPECT_TRUE(l->EffectIconVisible());
    EXPECT_EQ(l->VideoFileName, v->VideoFileName);
    // The source's wave data was given no name in this test; it has to follow the video's file
    // name.
    EXPECT_EQ(l->WavePaintData()->FileName, v->VideoFileName);
    EXPECT_EQ(l->VideoMaxDuration, 12000000);
    EXPECT_EQ(l->VideoCutBgn, 2000000);
    EXPECT_EQ(l->VideoCutEnd, 5000000);
    ASSERT_EQ(l->VolumeMapControl()->Count(), 2);
    EXPECT_EQ(l->VolumeMapControl()->MaxDuration(), 3000);
    EXPECT_EQ(l->VolumeMapControl()->GetPoint(1).Time, 4500);
    EXPECT_EQ(l->VolumeMapControl()->GetPoint(1).Volume, 30);
    ASSERT_EQ(l->BitmapPreview()->Width(), 4);
    ASSERT_EQ(l->BitmapPreview()->Height(), 3);
    EXPECT_EQ(l->BitmapPreview()->Pixel(0, 0), 0xFF336699u);
    EXPECT_EQ(l->BitmapPreview()->Pixel(1, 2), 0x80FF0000u);
    ASSERT_EQ(l->VyqCount(), 1);
    EXPECT_EQ(l->GetVyqIDFromIndex(0), 22);
}

TEST(LayerSections, VideoLayersOfATextSectionGoToTheVideoRow)
{
    TlayersList text, video;
    // The class name is matched without regard to case, so "tvideolayertrack" makes a video layer.
    // It goes to the second row while the text layer after it stays, each with its stored ID.
    LoadLayersFromXml(
        Section(QStringLiteral("<Item_0><ClassName>tvideolayertrack</ClassName><ID>8</ID></Item_0>"
                               "<Item_1><ClassName>TLayerTrack</ClassName><ID>9</ID></Item_1>"),
                2),
        &text, lrkLayers, &video);
    ASSERT_EQ(video.Count(), 1);
    EXPECT_NE(video.GetVideoLayer(0), nullptr);
    EXPECT_EQ(video.GetLayer(0)->ID(), 8);
    ASSERT_EQ(text.Count(), 1);
    EXPECT_EQ(text.GetLayer(0)->ID(), 9);

    // Without a video row the video layer stays on the row read.
    TlayersList only;
    LoadLayersFromXml(
        Section(QStringLiteral("<Item_0><ClassName>TVideoLayerTrack</ClassName><ID>8</ID></Item_0>"), 1),
        &only, lrkLayers, nullptr);
    ASSERT_EQ(only.Count(), 1);
    EXPECT_NE(only.GetVideoLayer(0), nullptr);
}

TEST(LayerSections, OlderAnimationsAndDefaultEnvelope)
{
    TlayersList row;
    // The older form keeps one animation group per layer instead of one per record, so the load
    // has to copy it to each record. Here -1 stands for a flag that is set.
    LoadLayersFromXml(
        Section(QStringLiteral(
                    "<Item_0><ID>1</ID><CutBegin>0</CutBegin><CutEnd>9000</CutEnd><VYQCount>2</VYQCount>"
                    "<VyqData><VYQ_ID_0>10</VYQ_ID_0><VYQ_ID_1>11</VYQ_ID_1></VyqData>"
                    "<Animation><atArrival>-1</atArrival><atDeparture>-1</atDeparture></Animation></Item_0>"
                    "<Item_1><ID>2</ID><CutEnd>9000</CutEnd><VYQCount>1</VYQCount>"
                    "<VyqData><VYQ_ID_0>12</VYQ_ID_0></VyqData>"
                    "<Animation><atRightRoll>-1</atRightRoll></Animation>"
                    "<AnimationOut><atZoomOut>-1</atZoomOut><TimeOut>700</TimeOut></AnimationOut></Item_1>"),
                2),
        &row, lrkLayers, nullptr);
    ASSERT_EQ(row.Count(), 2);
    for (int j = 0; j < 2; ++j) {
        const TVyqRec &r = *row.GetLayer(0)->GetVyqRecFromIndex(j);
        // The single group is split: arrival becomes the entry animation, departure the exit.
        EXPECT_EQ(r.AnimationIn, (TLayerAnimation{atArrival}));
        EXPECT_EQ(r.AnimationOut, (TLayerAnimation{atDeparture}));
        // No time is stored, so the load supplies one: 3000 here, a third of the layer's 9000. The
        // second layer's entry gets 4500, half of its 9000.
        EXPECT_EQ(r.AnimTimeIn, 3000);
        EXPECT_EQ(r.AnimTimeOut, 3000);
    }
    const TVyqRec &r = *row.GetLayer(1)->GetVyqRecFromIndex(0);
    // The older name atRightRoll has to be read as the present atRollInRight.
    EXPECT_EQ(r.AnimationIn, (TLayerAnimation{atRollInRight}));
    EXPECT_EQ(r.AnimTimeIn, 4500);
    EXPECT_EQ(r.AnimationOut, (TLayerAnimation{atZoomOut}));
    // A stored time goes before a computed one.
    EXPECT_EQ(r.AnimTimeOut, 700);

    // A video layer with sound but no stored envelope gets points at its cut ends.
    TlayersList video;
    // The item has no class name; being loaded as a video row is enough to make it a video layer.
    LoadLayersFromXml(
        Section(
            QStringLiteral("<Item_0><ID>4</ID><VYQCount>1</VYQCount><AudioStreamCount>1</AudioStreamCount>"
                           "<VideoCutBgn>2000000</VideoCutBgn><VideoCutEnd>5000000</VideoCutEnd>"
                           "<VyqData><VYQ_ID_0>5</VYQ_ID_0></VyqData></Item_0>"),
            1, QStringLiteral("TimeLineVideoLayers")),
        &video, lrkVideoLayers, nullptr);
    ASSERT_EQ(video.Count(), 1);
    const TVolumeMapControl &env = *video.GetVideoLayer(0)->VolumeMapControl();
    ASSERT_EQ(env.Count(), 2);
    // The video cuts are in microseconds and the points in milliseconds, so 2000000 becomes 2000
    // and 5000000 becomes 5000, at volume 100.
    EXPECT_EQ(env.GetPoint(0).Time, 2000);
    EXPECT_EQ(env.GetPoint(1).Time, 5000);
    EXPECT_EQ(env.GetPoint(0).Volume, 100);
}

TEST(LayerSections, ReplaceDurationsKeepTheLongestSpanPerNumber)
{
    const QString text =
        Section(QStringLiteral("<Item_0><NumberToReplace>2</NumberToReplace><CutBegin>1000</"
                               "CutBegin><CutEnd>4000</CutEnd></Item_0>"
                               "<Item_1><NumberToReplace>2</NumberToReplace><CutEnd>5000</CutEnd></Item_1>"
                               "<Item_2><NumberToReplace>0</NumberToReplace><CutEnd>9000</CutEnd></Item_2>"),
                3);
    // Number n goes to index n - 1. For number 2 the spans are 4000 - 1000 = 3000 and, with no
    // begin stored, 5000 - 0 = 5000; the longer stays. Index 0 is filled with 0, and the item
    // numbered 0 is ignored.
    std::vector<int64_t> durations;
    LoadReplaceDurations(text, durations);
    EXPECT_EQ(durations, (std::vector<int64_t>{0, 5000}));
    // Values already present take part: index 1 rises from 1 to 5000, while the entries that no
    // item names keep 7000 and 2.
    durations = {7000, 1, 2};
    LoadReplaceDurations(text, durations);
    EXPECT_EQ(durations, (std::vector<int64_t>{7000, 5000, 2}));
    // Neither empty nor unreadable text clears or shortens the list.
    LoadReplaceDurations(QString(), durations);
    LoadReplaceDurations(QStringLiteral("not xml"), durations);
    EXPECT_EQ(durations.size(), 3u);
}

TEST(LayerSections, DamagedSectionsAreRefusedOrDefaulted)
{
    struct Case {
        const char *Name;
        QString Text;
        // 2 means the section was refused as a whole and the row left alone; a smaller number
        // means it was accepted and merged. Wholly empty text is different again: it empties the
        // row.
        int32_t Layers;  // in the row afterwards; it held layers 5 and 7
        int64_t Records; // of the first layer, -1: not checked
    };
    // Beyond the 32-bit maximum of 2147483647. The load must neither wrap this to a negative count
    // nor step through four billion numbers; it reads the items that exist.
    const QString bigCount = QStringLiteral("<LayersCount>4000000000</LayersCount>");
    // With bad IDs the section still counts as read, so the old layers go and none come: 0. Of the
    // four stored record IDs, -1 and 5000000000 are dropped, while 6 and the lower-case 8 stay: 2.
    const Case cases[] = {
        {"no root", QStringLiteral("<?xml version=\"1.0\"?>"), 2, -1},
        {"no layer count", QStringLiteral("<TimeLineLayers><Item_0><ID>1</ID></Item_0></TimeLineLayers>"), 2,
         -1},
        {"negative layer count", Section(QStringLiteral("<Item_0><ID>1</ID></Item_0>"), -3), 2, -1},
        {"huge layer count",
         QStringLiteral("<TimeLineLayers>") + bigCount +
             QStringLiteral("<Item_1><ID>1</ID></Item_1></TimeLineLayers>"),
         1, 0},
        {"items without or with bad IDs",
         Section(QStringLiteral("<Item_0/><Item_1><ID>-4</ID></Item_1>"
                                "<Item_2><ID>99999999999</ID></Item_2>"
                                "<Item_3><ID>x</ID></Item_3><Item_01><ID>3</ID></Item_01>"),
                 4),
         0, -1},
        {"huge record count",
         Section(QStringLiteral("<Item_0><ID>1</ID><VYQCount>9000000000000</VYQCount><VyqData>"
                                "<VYQ_ID_5>6</VYQ_ID_5><VYQ_ID_6>-1</VYQ_ID_6><vyq_id_7>8</vyq_id_7>"
                                "<VYQ_ID_8>5000000000</VYQ_ID_8></VyqData></Item_0>"),
                 1),
         1, 2},
        {"records without their group",
         Section(QStringLiteral("<Item_0><ID>1</ID><VYQCount>3</VYQCount>"
                                "<VYQ_ID_0>4</VYQ_ID_0></Item_0>"),
                 1),
         1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TlayersList row;
        AddLayer(row, 5);
        AddLayer(row, 7);
        LoadLayersFromXml(c.Text, &row, lrkLayers, nullptr);
        // Fatal, because the record check below needs a first layer to exist.
        ASSERT_EQ(row.Count(), c.Layers);
        // Skipped for -1, which includes the case where the row ends up empty.
        if (c.Records >= 0) {
            EXPECT_EQ(row.GetLayer(0)->VyqCount(), c.Records);
        }
    }
}

TEST(LayerSections, DamagedValuesInsideALayerTakeDefaults)
{
    FakeCensors censors;
    TlayersList row;
    // The two points differ in each field, so a record read from the wrong offset cannot look like
    // either.
    const QByteArray p0 = FakeCensors::KeyPoint(10, true, 0.1f, 0.1f, 0.2f, 0.2f);
    const QByteArray p1 = FakeCensors::KeyPoint(20, false, 0.3f, 0.3f, 0.4f, 0.4f);
    // Records of 30 bytes (five unknown trailing bytes each), two whole and one cut short.
    const QByteArray stored =
        (p0 + QByteArray(5, 'x') + p1 + QByteArray(5, 'y') + p0.left(12)).toHex().toUpper();
    const QString item = QStringLiteral(
        "<Item_0><ID>1</ID><VYQCount>1</VYQCount><AudioVolume>7</AudioVolume>"
        "<VyqData><VYQ_ID_0>3</VYQ_ID_0><LayerAnimationIn_0><TypeAnimationIn>77</TypeAnimationIn>"
        "<RunLineHorizDirection>9</RunLineHorizDirection><TypeDirection>-2</TypeDirection>"
        "<CornerDirection>300</CornerDirection></LayerAnimationIn_0></VyqData>"
        "<CensorsData><AreaCount>1000000</AreaCount><AreaDataSize>30</AreaDataSize>"
        "<CensorsAreaData_0><AMode>9</AMode><APixelization>300</APixelization><AIntensity>abc</AIntensity>"
        "<PointCount>1000000</PointCount><StreamPointData>%1<StreamData>%2</StreamData></StreamPointData>"
        "</CensorsAreaData_0>"
        "<CensorsAreaData_1><PointCount>2</PointCount><StreamPointData>4<StreamData>ZZZZ</StreamData>"
        "</StreamPointData></CensorsAreaData_1>"
        "<CensorsAreaData_2><PointCount>2</PointCount></CensorsAreaData_2>"
        "</CensorsData>"
        "<ImproveData><Brightness>1e99</Brightness></ImproveData>"
        "<FiltersData><SharpnessFilter><FilterType>12</FilterType><Radius>3</Radius></SharpnessFilter></"
        "FiltersData>"
        "</Item_0>");
    // Two hex digits make one byte, so half the text length is the byte count stored before the
    // data: 30 + 30 + 12 = 72.
    LoadLayersFromXml(Section(item.arg(stored.size() / 2).arg(QString::fromLatin1(stored)), 1), &row,
                      lrkLayers, nullptr, &censors);
    ASSERT_EQ(row.Count(), 1);
    TLayerTrack *l = row.GetLayer(0);
    ASSERT_EQ(l->VyqCount(), 1);
    const TVyqRec &r = *l->GetVyqRecFromIndex(0);
    // The stored 77, 9, -2 and 300 name no value of their types, so each field falls back by
    // itself and the record is kept.
    EXPECT_EQ(r.TypeAnimationIn, tadLinear);
    EXPECT_EQ(r.RunLineHorizDirection, hRightToLeft);
    EXPECT_EQ(r.TypeDirectionIn, tdLeftToRight);
    EXPECT_EQ(r.CornerDirectionIn, scdLeftTop);
    // 1e99 fits no integer and reads as 0; it is not cut down to the largest value.
    EXPECT_EQ(l->LayerImproveData.Brightness, 0);
    ASSERT_TRUE(l->LayerImproveData.Filters);
    // A bad filter type switches the filter off without losing the radius stored beside it.
    EXPECT_EQ(l->LayerImproveData.Filters->FSharpnessFilter.FilterType, sftNone);
    EXPECT_EQ(l->LayerImproveData.Filters->FSharpnessFilter.Radius, 3);

    TLayerCensorsData c;
    ASSERT_TRUE(censors.Get(*l, c));
    // A million areas are claimed and three are stored; the stored ones count, even those without
    // usable points.
    ASSERT_EQ(c.Areas.size(), 3u);
    // Out-of-range settings keep the new area's own values.
    EXPECT_EQ(c.Areas[0].Mode, 0);
    EXPECT_EQ(c.Areas[0].Pixelization, 25);
    EXPECT_EQ(c.Areas[0].Intensity, 255);
    // Records are stepped through by the stored size of 30, keeping the first 25 bytes of each.
    // The last 12 bytes are no whole record and are dropped, and the claimed million points has no
    // effect.
    EXPECT_EQ(c.Areas[0].KeyPoints, (std::vector<QByteArray>{p0, p1}));
    // "ZZZZ" is not hex, and the third area has no point data at all; both give an area with no
    // points.
    EXPECT_TRUE(c.Areas[1].KeyPoints.empty());
    EXPECT_TRUE(c.Areas[2].KeyPoints.empty());

    // Loading the same layer again first clears the areas it had.
    const int32_t clears = censors.Clears;
    LoadLayersFromXml(Section(QStringLiteral("<Item_0><ID>1</ID></Item_0>"), 1), &row, lrkLayers, nullptr,
                      &censors);
    // One layer loaded means one clearing, even though this section has no censor data. Without it
    // the old areas would stay on the layer.
    EXPECT_EQ(censors.Clears, clears + 1);
    EXPECT_FALSE(censors.Get(*row.GetLayer(0), c));

    // A preview that is not a picture is skipped; the rest of the video layer loads.
    TlayersList video;
    LoadLayersFromXml(
        Section(QStringLiteral("<Item_0><ID>2</ID><VYQCount>1</VYQCount><AudioVolume>7</AudioVolume>"
                               "<PreviewMini><Bitmap32>4<StreamData>424D0000</StreamData></Bitmap32>"
                               "</PreviewMini></Item_0>"),
                1, QStringLiteral("TimeLineVideoLayers")),
        &video, lrkVideoLayers, nullptr);
    ASSERT_EQ(video.Count(), 1);
    // The preview stays empty while the volume beside it is read, so a bad picture costs nothing
    // but itself.
    EXPECT_TRUE(video.GetLayer(0)->BitmapPreview()->Empty());
    EXPECT_EQ(video.GetVideoLayer(0)->AudioVolume, 7);
}

TEST(LayerSections, DataStreamsHoldTheSectionsAsUtf16Units)
{
    testsupport::TempDir dir;
    TlayersList row, video;
    AddLayer(row, 2, QStringLiteral("Ünï"));
    const QString path = dir.file(QStringLiteral("p.zerazo"));
    {
        // The writer has its own block and is flushed and closed before the file is opened for
        // reading.
        TProjectFile file;
        file.SetFileName(path);
        file.OpenFile(false);
        TElementDocXML *root = file.AddElementXML(QStringLiteral("Project"), nullptr);
        WriteLayersDataStreams(file, root, &row, &video, QStringLiteral("<P/>"));
        file.FlushXML();
        file.CloseFile();
    }
    TProjectFile file;
    file.SetFileName(path);
    file.OpenFile(true);
    ASSERT_NE(file.GetRoot(), nullptr);
    // The video row is empty, so no stream is written for it, not even an empty one.
    EXPECT_EQ(file.GetElementXML(QStringLiteral("StreamVideoLayersDataInfo"), nullptr), nullptr);
    const auto read = [&](const QString &tag) {
        TMemoryStream s;
        file.ReadStream(nullptr, tag, &s);
        // Two bytes make one UTF-16 unit, hence half the size. The string copies the units, so it
        // outlives the stream it was read from.
        return QString(reinterpret_cast<const QChar *>(s.Memory()), qsizetype(s.Size() / 2));
    };
    EXPECT_EQ(read(QStringLiteral("VYQParamsLayers")), QStringLiteral("<P/>"));
    // The stream must equal the saved text unit for unit; the accented title would show a
    // conversion to single bytes.
    EXPECT_EQ(read(QStringLiteral("StreamLayersDataInfo")), SaveLayersToXml(&row, lrkLayers));
}
