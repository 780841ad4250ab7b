// Layer tracks and music tracks through clipboard items: copy, paste at the time cursor, the
// layer parameter record, and records whose size fields promise more than they hold.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "src/effects/Censors.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/project/LayerClipboard.h"
#include "src/project/VyqLayerParams.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"

#include "DocFixture.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
// Stands in for the timeline that the clipboard code pastes into. The four track lists come from a
// real TTimeLineModel, so a test can look at the pasted tracks through the same calls, while the
// time cursor stays at the value given to the constructor and Resize only counts its calls.
class TTestTimeline : public TClipboardTimeline
{
public:
    explicit TTestTimeline(int64_t Cursor) : FCursor(Cursor) {}
    TlayersList *LayersList() override { return Model.LayersList(); }
    TlayersList *VideoLayersList() override { return Model.VideoLayersList(); }
    TTrackList *TrackList() override { return Model.TrackList(); }
    TTrackList *RecordsTrackList() override { return Model.RecordsTrackList(); }
    int64_t TimePosition() const override { return FCursor; }
    void Resize() override { ++Resizes; }

    // Held by value, so the list pointers returned above stay valid for as long as this object
    // lives.
    TTimeLineModel Model;
    int32_t Resizes = 0;

private:
    int64_t FCursor;
};

// A text track of three layers with animations and one censor area of three key points.
TLayerTrack *MakeTextTrack(TTestDoc &Doc, TTestTimeline &TimeLine)
{
    // The track is built for the timeline's own list and then added to that same list, so both
    // calls must name one timeline.
    auto *track = new TLayerTrack(TimeLine.LayersList());
    TimeLine.LayersList()->AddLayer(track, true);
    track->Title = QStringLiteral("Titles");
    // A cut 3000 long. A paste keeps this length and moves the start, so 1000..4000 becomes
    // 5000..8000 at a cursor of 5000.
    track->CutBegin = 1000;
    track->CutEnd = 4000;
    // Most numbers depend on i, so records that come back in the wrong order are noticed:
    // AnimTimeIn runs 300, 301, 302, and LayerCutBegin runs 0, 100, 200.
    for (int i = 0; i < 3; ++i) {
        auto *layer = Doc.add<TVyqLayerText>();
        layer->Text()->SetText(QStringLiteral("Line %1").arg(i));
        layer->SetLocation({10.0f * i, 20, 200, 80});
        // The ID has to be set before AddVyqLayer below, which registers the layer in the track
        // under layer->ID().
        layer->SetID(TlayersList::GetNextID());
        // AddVyqLayer returns an index, which is turned into the record to fill in. The layer
        // holds the content, while the record holds its timing and animations within the track.
        TVyqRec *rec = track->GetVyqRecFromIndex(track->AddVyqLayer(layer->ID(), layer));
        rec->AnimationIn = {atRollInLeft};
        rec->AnimationOut = {atDeparture, atZoomOut};
        rec->AnimTimeIn = 300 + i;
        rec->AnimTimeOut = 400 + i;
        rec->TypeAnimationIn = tadBounceOut;
        rec->CornerDirectionOut = scdRightBottom;
        rec->LayerCutBegin = 100 * i;
        rec->LayerCutEnd = 2500;
        rec->TotalDuration = 3000;
        rec->Transparent = 0.1 * i;
    }
    track->Censors = std::make_shared<TCensors>();
    TCensorArea *area = track->Censors->GetCensorArea(track->Censors->AddCensorship());
    // Emptied first, so that the area holds exactly the three points added below, whatever a new
    // area starts with.
    area->ClearAll();
    area->Pixelization = 12;
    area->FCensorMode = tcmBlur;
    for (int k = 0; k < 3; ++k) {
        TCensorKeyPoint *p = area->GetCensorKeyPoint(area->AddKeyPoint());
        p->Time = 500 * k;
        // Only the middle point is hidden, giving true, false, true, so a flag that is lost or
        // shifted by one point shows up.
        p->Visible = k != 1;
        // The left and right edges move with k: for k = 2 the rectangle is {0.2, 0.2, 0.5, 0.6}.
        p->Rect = {0.1f * k, 0.2f, 0.3f + 0.1f * k, 0.6f};
    }
    return track;
}

// Copies through a flushed stream, as the clipboard carries it.
std::unique_ptr<TProjectStream> ClipboardRoundTrip(TProjectStream &Source)
{
    Source.FlushXML();
    auto copy = std::make_unique<TProjectStream>();
    Source.Stream()->SetPosition(0);
    // A count of 0 asks for the whole source stream.
    copy->Stream()->CopyFrom(Source.Stream(), 0);
    QString text;
    // EXPECT and not ASSERT, because the fatal gtest macros can only be used in functions that
    // return void. After a failure the function goes on and still returns a stream.
    EXPECT_TRUE(TContainerXML::ReadDirectory(copy->Stream(), 0, text));
    // Parsing the directory text gives the copy an element tree of its own, which is what the
    // paste functions walk.
    copy->SimploXML()->LoadFromString(text);
    return copy;
}
} // namespace

// Source and target have separate documents and timelines, so whatever the pasted track holds must
// have come through the stream.
TEST(LayerClipboard, TextTrackCopiedAndPastedAtCursor)
{
    TTestDoc source;
    TTestTimeline sourceLine(0);
    TLayerTrack *original = MakeTextTrack(source, sourceLine);

    TProjectStream stream;
    TElementDocXML *root = stream.AddElementXML(QStringLiteral("CutLayer"), nullptr);
    // With false as the last argument all layers of the track are written. With true only the
    // selected one is.
    CopyLayerTrackToStream(original, root, stream, false);
    auto pasted = ClipboardRoundTrip(stream);
    EXPECT_FALSE(StreamHasVideoLayerItem(*pasted));

    TTestDoc target;
    TTestTimeline timeline(5000);
    // The result counts layers and not tracks: one track with three layers gives 3.
    EXPECT_EQ(PasteLayerTracksFromStream(*pasted, target.view.get(), timeline), 3);
    ASSERT_EQ(timeline.LayersList()->Count(), 1);
    TLayerTrack *track = timeline.LayersList()->GetLayer(0);
    EXPECT_EQ(track->CutBegin, 5000);
    // The cut length is kept: 5000 + (4000 - 1000) = 8000.
    EXPECT_EQ(track->CutEnd, 8000);
    EXPECT_EQ(track->Title, QStringLiteral("Titles"));
    EXPECT_TRUE(track->Select());
    EXPECT_GE(timeline.Resizes, 1);
    ASSERT_EQ(track->VyqCount(), 3);

    // Collects the IDs seen so far, starting with the track's own. The first layer shares the
    // track's ID, and each later layer must differ from the track and from all layers before it.
    QList<int64_t> ids{track->ID()};
    for (int64_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Source and pasted records are paired by index, so this loop also checks that the order
        // of the layers is kept.
        const TVyqRec &want = *original->GetVyqRecFromIndex(i);
        const TVyqRec &got = *track->GetVyqRecFromIndex(i);
        auto *layer = dynamic_cast<TVyqLayerText *>(track->GetVyqLayerFromIndex(i));
        // Fatal, because the lines below dereference the layer. A null here also means that a
        // layer of another kind was created.
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->Text()->Text(), QStringLiteral("Line %1").arg(i));
        EXPECT_EQ(layer->Location(), original->GetVyqLayerFromIndex(i)->Location());
        EXPECT_EQ(got.VyqID, layer->ID());
        // A pasted layer gets a new ID instead of the stored one, and the record's VyqID must
        // follow that new ID, as the line above checks.
        EXPECT_NE(layer->ID(), want.VyqID);
        if (i == 0)
            EXPECT_EQ(layer->ID(), track->ID());
        else
            EXPECT_FALSE(ids.contains(layer->ID()));
        ids << layer->ID();
        EXPECT_EQ(got.AnimationIn, want.AnimationIn);
        EXPECT_EQ(got.AnimationOut, want.AnimationOut);
        EXPECT_EQ(got.AnimTimeIn, want.AnimTimeIn);
        EXPECT_EQ(got.AnimTimeOut, want.AnimTimeOut);
        EXPECT_EQ(got.TypeAnimationIn, tadBounceOut);
        EXPECT_EQ(got.CornerDirectionOut, scdRightBottom);
        EXPECT_EQ(got.LayerCutBegin, want.LayerCutBegin);
        EXPECT_EQ(got.TotalDuration, 3000);
        // The value is a fraction such as 0.1 that has passed through the stored record, so it is
        // compared with a small tolerance and not bit for bit.
        EXPECT_NEAR(got.Transparent, want.Transparent, 1e-9);
    }
    EXPECT_NE(track->ID(), original->ID());

    // Censors is a shared pointer that may be empty, so it is checked before it is used.
    ASSERT_TRUE(track->Censors);
    ASSERT_EQ(track->Censors->Count(), 1);
    TCensorArea *area = track->Censors->GetCensorArea(0);
    EXPECT_EQ(area->Pixelization, 12);
    EXPECT_EQ(area->FCensorMode, tcmBlur);
    TCensorArea *wantArea = original->Censors->GetCensorArea(0);
    ASSERT_EQ(area->Count(), 3);
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(area->GetCensorKeyPoint(k)->Time, wantArea->GetCensorKeyPoint(k)->Time);
        EXPECT_EQ(area->GetCensorKeyPoint(k)->Visible, wantArea->GetCensorKeyPoint(k)->Visible);
        // The corners are compared exactly: key points travel as raw binary records, which leaves
        // the floats unrounded.
        EXPECT_EQ(area->GetCensorKeyPoint(k)->Rect, wantArea->GetCensorKeyPoint(k)->Rect);
    }
}

// Checks the copy of the selected layer alone, two items in one stream, and streams that hold
// nothing for this paste.
TEST(LayerClipboard, ActiveLayerOnlyAndForeignRoots)
{
    TTestDoc source;
    TTestTimeline sourceLine(0);
    TLayerTrack *original = MakeTextTrack(source, sourceLine);
    // The selection in the view decides which layer the copies below take, so it has to be made
    // before them.
    source.view->SelectLayer(original->GetVyqLayerFromIndex(1), false);

    TProjectStream stream;
    TElementDocXML *root = stream.AddElementXML(QStringLiteral("CutLayer"), nullptr);
    CopyLayerTrackToStream(original, root, stream, true);
    // A second copy into the same root adds another item beside the first and does not replace it.
    CopyLayerTrackToStream(original, root, stream, true);
    auto pasted = ClipboardRoundTrip(stream);
    TTestDoc target;
    TTestTimeline timeline(250);
    // Two items of one layer each: two tracks, both at the cursor.
    EXPECT_EQ(PasteLayerTracksFromStream(*pasted, target.view.get(), timeline), 2);
    ASSERT_EQ(timeline.LayersList()->Count(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        TLayerTrack *track = timeline.LayersList()->GetLayer(i);
        // The second track is not placed after the first one: each item starts at the same cursor
        // of 250.
        EXPECT_EQ(track->CutBegin, 250);
        ASSERT_EQ(track->VyqCount(), 1);
        EXPECT_EQ(dynamic_cast<TVyqLayerText *>(track->GetVyqLayerFromIndex(0))->Text()->Text(),
                  QStringLiteral("Line 1"));
    }

    // A root with another name is not an error. The paste returns 0 and leaves the timeline alone,
    // and a stream without any root does the same.
    TProjectStream other;
    other.AddElementXML(QStringLiteral("CutMusic"), nullptr);
    EXPECT_EQ(PasteLayerTracksFromStream(other, target.view.get(), timeline), 0);
    TProjectStream empty;
    EXPECT_EQ(PasteLayerTracksFromStream(empty, target.view.get(), timeline), 0);
    // Still the two tracks of the first paste, so the two calls above added nothing.
    EXPECT_EQ(timeline.LayersList()->Count(), 2);
}

// The counts in a record are only claims, and the reader must be limited by the data that is
// there. Three of them are too large here: the layers, the gradient colors and the key points.
TEST(LayerClipboard, OversizedCountsFromTheClipboardAreBounded)
{
    // A hand-made item: key point records of 40 bytes (ours are 25) and counts far beyond the data.
    TProjectStream stream;
    TElementDocXML *root = stream.AddElementXML(QStringLiteral("CutLayer"), nullptr);
    TElementDocXML *item = root->AddElement(QStringLiteral("LayerItem"));
    stream.WriteString(item, QStringLiteral("ClassName"), QStringLiteral("TLayerTrack"));
    stream.WriteInteger(item, QStringLiteral("CutEnd"), 1000);
    // Two billion layers are announced but only VyqLayer_0 exists, so the paste below must return
    // 1 and must not loop or allocate by this number.
    stream.WriteInteger(item, QStringLiteral("VYQCount"), 2000000000);
    // The root has a single child at this point, so back() is the item added above.
    TElementDocXML *data = root->Elements().back()->AddElement(QStringLiteral("VyqData"));
    TElementDocXML *params = data->AddElement(QStringLiteral("VyqLayer_0"));
    stream.WriteInteger(params, QStringLiteral("LayerType"), LayerTypeText);
    // Beyond the range of a signed 32-bit integer (2147483647), so the count also tests a reader
    // that narrows it.
    stream.WriteInteger(params, QStringLiteral("Gradient_Color_Count"), 4000000000LL);
    // Only the color with index 1 is stored. The pasted array must therefore reach at least two
    // entries, with this value in the second.
    stream.WriteInteger(params, QStringLiteral("Gradient_Colors1"), 0xFF112233);
    TElementDocXML *censors = item->AddElement(QStringLiteral("CensorsData"));
    stream.WriteInteger(censors, QStringLiteral("AreaCount"), 1);
    // The record size is part of the data and the reader must step by it. With 40 the second point
    // starts at byte 40, and with the usual 25 it would be read from the filler of the first
    // record.
    stream.WriteInteger(censors, QStringLiteral("AreaDataSize"), 40);
    TElementDocXML *area = censors->AddElement(QStringLiteral("CensorsAreaData_0"));
    stream.WriteInteger(area, QStringLiteral("PointCount"), 1000);
    TMemoryStream points;
    for (int k = 0; k < 2; ++k) {
        unsigned char record[40];
        // Filler for the 15 bytes after the 25 known ones. If the reader took them for data, the
        // times and rectangles below would not match.
        std::memset(record, 0xAB, sizeof record);
        TCensorKeyPoint p;
        p.Time = 700 + k;
        p.Visible = true;
        p.Rect = {0.25f, 0.25f, 0.75f, 0.75f};
        // Overwrites just the leading bytes with the known fields, as a longer record that begins
        // with the same layout would have them.
        std::memcpy(record, &p, CensorKeyPointDataSize);
        points.WriteBuffer(record, sizeof record);
    }
    points.WriteBuffer("tail", 4); // a partial third record
    // Writing left the position at the end, at byte 84, so it is set back before the stream is
    // handed over.
    points.SetPosition(0);
    stream.WriteStream(area, QStringLiteral("StreamPointData"), &points);
    auto pasted = ClipboardRoundTrip(stream);

    TTestDoc target;
    TTestTimeline timeline(0);
    EXPECT_EQ(PasteLayerTracksFromStream(*pasted, target.view.get(), timeline), 1);
    ASSERT_EQ(timeline.LayersList()->Count(), 1);
    TLayerTrack *track = timeline.LayersList()->GetLayer(0);
    auto *layer = dynamic_cast<TVyqLayerText *>(track->GetVyqLayerFromIndex(0));
    ASSERT_NE(layer, nullptr);
    const TArrayOfColor32 &colors = layer->Fill()->Gradient()->Colors();
    // Only an upper bound is fixed, since the point is that the size follows the stored data and
    // not the announced four billion. The lower bound after it protects the access to colors[1].
    EXPECT_LE(colors.size(), 4u);
    ASSERT_GE(colors.size(), 2u);
    EXPECT_EQ(colors[1], 0xFF112233u);
    ASSERT_TRUE(track->Censors);
    TCensorArea *got = track->Censors->GetCensorArea(0);
    ASSERT_NE(got, nullptr);
    // The stream holds 2 * 40 + 4 = 84 bytes. That makes two whole records; the four bytes left
    // over and the announced 1000 points add none.
    ASSERT_EQ(got->Count(), 2);
    EXPECT_EQ(got->GetCensorKeyPoint(0)->Time, 700);
    // 701 can only be found at byte 40, so this confirms that the reader stepped by the stored
    // record size.
    EXPECT_EQ(got->GetCensorKeyPoint(1)->Time, 701);
    EXPECT_EQ(got->GetCensorKeyPoint(1)->Rect, (TFloatRect{0.25f, 0.25f, 0.75f, 0.75f}));
}

// Writes the parameters of a text layer and a picture layer, reads them into fresh layers of the
// same kind and compares the two. At the end a record without any values shows which properties
// keep their value and which are reset.
TEST(LayerParams, TextAndPictureRecords)
{
    TTestDoc doc;
    auto *text = doc.add<TVyqLayerText>();
    text->SetTransparent(0.25f);
    text->SetAngle(30);
    text->Text()->SetFont(QStringLiteral("Serif"));
    text->Text()->SetStyle({fsBold, fsStrikeOut});
    text->Text()->SetHAlign(tah_Right);
    text->Text()->SetText(QStringLiteral("Hello"));
    text->Fill()->SetSolid(0xFF00FF00);
    text->Fill()->Gradient()->SetColors({0xFF000000, 0xFFFFFFFF, 0x80808080});
    text->Stroke()->SetWidth(3);
    text->Effects()->FindIs<TVyqEffectShadow>()->SetAngle(45);
    text->SetProp(true);
    text->SetLocation({5, 6, 305, 106});

    auto *picture = doc.add<TVyqLayerPicture>();
    auto *conture = picture->Effects()->FindIs<TVyqEffectConture>();
    // Four different sides, so that two swapped edges do not go unnoticed.
    conture->SetSize({1, 2, 3, 4});
    conture->SetColor(0xFF0000FF);
    picture->Image()->SetCrop({0.1f, 0.1f, 0.9f, 0.9f});

    TProjectStream stream;
    TElementDocXML *root = stream.AddElementXML(QStringLiteral("R"), nullptr);
    TElementDocXML *textRecord = root->AddElement(QStringLiteral("T"));
    TElementDocXML *pictureRecord = root->AddElement(QStringLiteral("P"));
    // Each call writes into the element it is given, so two records can lie side by side in one
    // stream although they use the same key names.
    WriteVyqLayerParams(stream, textRecord, text);
    WriteVyqLayerParams(stream, pictureRecord, picture);
    EXPECT_EQ(stream.ReadInteger(textRecord, QStringLiteral("LayerType"), 0), LayerTypeText);
    EXPECT_EQ(stream.ReadInteger(pictureRecord, QStringLiteral("LayerType"), 0), LayerTypePicture);
    // The contour size belongs to the picture record, and the text record must not carry the
    // element at all.
    EXPECT_EQ(stream.GetElementXML(QStringLiteral("Conture_Size"), textRecord), nullptr);

    auto *text2 = doc.add<TVyqLayerText>();
    text2->SetProp(true);
    ReadVyqLayerParams(stream, textRecord, text2);
    EXPECT_FLOAT_EQ(text2->Transparent(), 0.25f);
    EXPECT_FLOAT_EQ(text2->Angle(), 30);
    EXPECT_EQ(text2->Text()->Font(), QStringLiteral("Serif"));
    EXPECT_EQ(text2->Text()->Style(), (TFontStyles{fsBold, fsStrikeOut}));
    EXPECT_EQ(text2->Text()->HAlign(), tah_Right);
    EXPECT_EQ(text2->Text()->Text(), QStringLiteral("Hello"));
    EXPECT_EQ(text2->Fill()->Solid(), 0xFF00FF00u);
    EXPECT_EQ(text2->Fill()->Gradient()->Colors(), (TArrayOfColor32{0xFF000000, 0xFFFFFFFF, 0x80808080}));
    // Compared with what the source layer reports and not with the literal 3, so the check holds
    // whatever SetWidth makes of its argument.
    EXPECT_FLOAT_EQ(text2->Stroke()->Width(), text->Stroke()->Width());
    EXPECT_FLOAT_EQ(text2->Effects()->FindIs<TVyqEffectShadow>()->Angle(), 45);
    EXPECT_TRUE(text2->Prop());
    EXPECT_EQ(text2->Location(), text->Location());

    auto *picture2 = doc.add<TVyqLayerPicture>();
    ReadVyqLayerParams(stream, pictureRecord, picture2);
    EXPECT_EQ(picture2->Effects()->FindIs<TVyqEffectConture>()->Size(), conture->Size());
    EXPECT_EQ(picture2->Effects()->FindIs<TVyqEffectConture>()->Color(), 0xFF0000FFu);
    EXPECT_EQ(picture2->Image()->Crop(), picture->Image()->Crop());

    // An empty record keeps the style, empties the text and the gradient.
    TElementDocXML *bare = root->AddElement(QStringLiteral("B"));
    // text2 still holds everything from the first read, so what differs afterwards was changed by
    // the empty record.
    ReadVyqLayerParams(stream, bare, text2);
    EXPECT_EQ(text2->Text()->Style(), (TFontStyles{fsBold, fsStrikeOut}));
    EXPECT_TRUE(text2->Text()->Text().isEmpty());
    EXPECT_TRUE(text2->Fill()->Gradient()->Colors().empty());
    // Unlike the font style, which is kept, the gradient style falls back to its zero value when
    // its key is missing.
    EXPECT_EQ(text2->Fill()->Gradient()->Style(), TVyqGradientStyle(0));
}

// One copied music item is pasted into two lists with different placement rules. The list passed
// as the last argument decides which rule applies.
TEST(MusicClipboard, MusicAndVoicePlacement)
{
    TTestTimeline source(0);
    auto *music = new TMusicTrack(source.TrackList());
    music->FileName = QStringLiteral("/music/song.mp3");
    music->Title = QStringLiteral("Song");
    music->Duration = 9000;
    music->CutBegin = 1000;
    music->CutEnd = 4000;
    music->FaderIn = 500;
    music->VolumeMapControl()->Clear();
    // The points are added out of order on purpose, with a volume of a hundredth of the time: 3000
    // gets 30. After the paste they must stand in order of time, so point 0 has time 1000 and
    // point 2 has volume 30.
    for (int64_t t : {3000, 1000, 2000})
        music->VolumeMapControl()->AddPoint({t, int32_t(t / 100)}, false);
    source.TrackList()->AddTrack(music, true);

    TProjectStream stream;
    TElementDocXML *root = stream.AddElementXML(QStringLiteral("CutMusic"), nullptr);
    CopyMusicTrackToStream(music, root, stream);
    auto pasted = ClipboardRoundTrip(stream);

    // The music list: always at the cursor.
    TTestTimeline timeline(5000);
    EXPECT_EQ(PasteMusicTracksFromStream(*pasted, timeline, timeline.TrackList()), 1);
    ASSERT_EQ(timeline.TrackList()->Count(), 1);
    TMusicTrack *got = timeline.TrackList()->GetTrack(0);
    EXPECT_EQ(got->TimeStart(), 5000);
    EXPECT_EQ(got->FileName, music->FileName);
    // Only the length of the cut is compared: 4000 - 1000 = 3000.
    EXPECT_EQ(got->CutEnd - got->CutBegin, 3000);
    EXPECT_EQ(got->FaderIn, 500);
    EXPECT_FALSE(got->FadersEnabled); // stored as it was, not derived from the faders
    ASSERT_EQ(got->VolumeMapControl()->Count(), 3);
    EXPECT_EQ(got->VolumeMapControl()->GetPoint(0).Time, 1000);
    EXPECT_EQ(got->VolumeMapControl()->GetPoint(2).Volume, 30);

    // The voice list: a cursor inside a voice track puts the new one at its end and moves the
    // later tracks by the overlap.
    TTrackList *voice = timeline.RecordsTrackList();
    // Adds a voice track that covers Start to Start + Length. CutEnd is set before SetTimeStart,
    // so the track has its full length when it is placed.
    auto addVoice = [&](int64_t Start, int64_t Length) {
        auto *t = new TMusicTrack(voice);
        t->FileName = QStringLiteral("/voice.wav");
        t->Duration = Length;
        t->CutEnd = Length;
        t->SetTimeStart(Start);
        voice->AddTrack(t, true);
        return t;
    };
    // Covers 4000..6000, so the cursor at 5000 lies inside it. The next track covers 6500..7500.
    addVoice(4000, 2000);
    TMusicTrack *later = addVoice(6500, 1000);
    EXPECT_EQ(PasteMusicTracksFromStream(*pasted, timeline, voice), 1);
    ASSERT_EQ(voice->Count(), 3);
    // The new track starts where the first one ends and takes the place between the two existing
    // ones in the list.
    EXPECT_EQ(voice->GetTrack(1)->TimeStart(), 6000);
    // The new track covers 6000..9000 and would overlap the one at 6500 by 9000 - 6500 = 2500, so
    // that one moves to 6500 + 2500 = 9000.
    EXPECT_EQ(later->TimeStart(), 9000);
}

// Takes a video track with a volume envelope through copy and paste, and checks that the cut on
// the timeline comes from the video times of its layer.
TEST(LayerClipboard, VideoLayerTrackWithEnvelope)
{
    TTestDoc source;
    TTestTimeline sourceLine(0);
    auto *track = new TVideoLayerTrack(sourceLine.VideoLayersList());
    sourceLine.VideoLayersList()->AddLayer(track, true);
    track->CutBegin = 0;
    // Differs from the length of the video cut on purpose: the pasted track must not come out 9999
    // long.
    track->CutEnd = 9999;
    track->AudioStreamCount = 1;
    track->AudioVolume = 90;
    track->VolumeMapControl()->Clear();
    for (int64_t t : {2500, 1500, 2000})
        track->VolumeMapControl()->AddPoint({t, 50}, false);
    auto *picture = source.add<TVyqLayerPicture>();
    picture->Image()->SetIsVideo(true);
    picture->Image()->SetFileName(QStringLiteral("/videos/clip.mp4"));
    // The video times are a thousand times finer than those of the timeline: 10000000 here is
    // 10000 there, and the cut 1000000..4000000 is 3000 long.
    picture->Image()->SetVideoDuration(10000000);
    picture->Image()->SetVideoCutBgn(1000000);
    picture->Image()->SetVideoCutEnd(4000000);
    // The fixed ID 7 is only valid in the source. After the paste the layer carries the ID of its
    // new track.
    track->AddVyqLayer(7, picture);

    TProjectStream stream;
    TElementDocXML *root = stream.AddElementXML(QStringLiteral("CutLayer"), nullptr);
    CopyLayerTrackToStream(track, root, stream, false);
    // The track takes its video timing from its first layer before it is written.
    EXPECT_EQ(track->VideoCutEnd, 4000000);
    auto pasted = ClipboardRoundTrip(stream);
    EXPECT_TRUE(StreamHasVideoLayerItem(*pasted));

    TTestDoc target;
    TTestTimeline timeline(2000);
    EXPECT_EQ(PasteLayerTracksFromStream(*pasted, target.view.get(), timeline), 1);
    // A video item goes to the video list only, and the list of ordinary layer tracks stays empty.
    EXPECT_EQ(timeline.LayersList()->Count(), 0);
    ASSERT_EQ(timeline.VideoLayersList()->Count(), 1);
    TVideoLayerTrack *got = timeline.VideoLayersList()->GetVideoLayer(0);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->CutBegin, 2000);
    // 2000 + (4000000 - 1000000) / 1000 = 5000.
    EXPECT_EQ(got->CutEnd, 5000);
    EXPECT_EQ(got->VideoFileName, QStringLiteral("/videos/clip.mp4"));
    EXPECT_EQ(got->AudioVolume, 90);
    ASSERT_EQ(got->VolumeMapControl()->Count(), 3);
    // Envelope points are sorted but not moved with the track: the first stays at 1500 although
    // the track now starts at 2000.
    EXPECT_EQ(got->VolumeMapControl()->GetPoint(0).Time, 1500);
    EXPECT_EQ(got->VolumeMapControl()->GetPoint(2).Time, 2500);
    auto *layer = dynamic_cast<TVyqLayerPicture *>(got->GetVyqLayerFromIndex(0));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->Image()->IsVideo());
    EXPECT_EQ(layer->Image()->VideoCutBgn(), 1000000);
    EXPECT_EQ(layer->ID(), got->ID());
}

// Runs the same copy and paste for three combinations of envelope points and video file, and
// compares the times of the points that arrive.
TEST(LayerClipboard, VideoEnvelopeDefaultPointsOnlyFromAnItemWithPoints)
{
    // Source envelope points and the video file: with no points the pasted envelope stays as made;
    // with points but no file to measure them against, two default points span the cut.
    struct Case {
        const char *Name;
        std::vector<int64_t> Points;
        QString File;
        // The expected times in ascending order. An empty list means an envelope without points.
        std::vector<int64_t> Want;
    };
    // In the second case the stored 1500 and 2500 are replaced, not completed: the defaults are
    // the ends of the video cut, 1000000 / 1000 and 4000000 / 1000. In the third case the same two
    // times are kept and only sorted.
    const Case cases[] = {
        {"no points", {}, QStringLiteral("/videos/clip.mp4"), {}},
        {"points without a file", {1500, 2500}, QString(), {1000, 4000}},
        {"points with a file", {2500, 1500}, QStringLiteral("/videos/clip.mp4"), {1500, 2500}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TTestDoc source;
        TTestTimeline sourceLine(0);
        auto *track = new TVideoLayerTrack(sourceLine.VideoLayersList());
        sourceLine.VideoLayersList()->AddLayer(track, true);
        track->AudioStreamCount = 1;
        // Cleared so that the first case really is copied without points.
        track->VolumeMapControl()->Clear();
        for (int64_t t : c.Points)
            track->VolumeMapControl()->AddPoint({t, 50}, false);
        auto *picture = source.add<TVyqLayerPicture>();
        picture->Image()->SetIsVideo(true);
        picture->Image()->SetFileName(c.File);
        picture->Image()->SetVideoDuration(10000000);
        picture->Image()->SetVideoCutBgn(1000000);
        picture->Image()->SetVideoCutEnd(4000000);
        track->AddVyqLayer(7, picture);

        TProjectStream stream;
        TElementDocXML *root = stream.AddElementXML(QStringLiteral("CutLayer"), nullptr);
        CopyLayerTrackToStream(track, root, stream, false);
        auto pasted = ClipboardRoundTrip(stream);
        TTestDoc target;
        TTestTimeline timeline(0);
        ASSERT_EQ(PasteLayerTracksFromStream(*pasted, target.view.get(), timeline), 1);
        TVideoLayerTrack *got = timeline.VideoLayersList()->GetVideoLayer(0);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->AudioStreamCount, 1);
        const TVolumeMapControl &map = *got->VolumeMapControl();
        // Fatal, so that the loop below does not ask for a point that is not there.
        ASSERT_EQ(map.Count(), int32_t(c.Want.size()));
        for (size_t i = 0; i < c.Want.size(); ++i)
            EXPECT_EQ(map.GetPoint(int32_t(i)).Time, c.Want[i]);
    }
}

// An exception in the middle of a paste must reach the caller, keep what was finished and take
// back what was only half made. Two items are needed: one that succeeds and one that fails.
TEST(LayerClipboard, AnErrorLeavesThePasteWithoutStrayLayers)
{
    // The time cursor fails from its second reading on, in the middle of the second item.
    class TFailingTimeline : public TTestTimeline
    {
    public:
        TFailingTimeline() : TTestTimeline(300) {}
        // The method is const in the interface, which is why the counter below is mutable.
        int64_t TimePosition() const override
        {
            // The first reading returns 300 and the second one throws. This relies on the paste
            // asking for the cursor once per item; a further reading within the first item would
            // move the failure there.
            if (++Readings > 1)
                throw EInvalidOperation(QStringLiteral("cursor lost"));
            return TTestTimeline::TimePosition();
        }
        mutable int Readings = 0;
    };

    TTestDoc source;
    TTestTimeline sourceLine(0);
    TLayerTrack *original = MakeTextTrack(source, sourceLine);
    source.view->SelectLayer(original->GetVyqLayerFromIndex(0), false);
    TProjectStream stream;
    TElementDocXML *root = stream.AddElementXML(QStringLiteral("CutLayer"), nullptr);
    CopyLayerTrackToStream(original, root, stream, true);
    CopyLayerTrackToStream(original, root, stream, true);
    auto pasted = ClipboardRoundTrip(stream);

    TTestDoc target;
    // Taken before the paste, because the page of a new document may already hold layers.
    const int32_t layersBefore = target.page()->Layers()->Count();
    TFailingTimeline timeline;
    EXPECT_THROW(PasteLayerTracksFromStream(*pasted, target.view.get(), timeline), EInvalidOperation);
    // The first item's track stays with its layer; the failed item leaves nothing behind.
    ASSERT_EQ(timeline.LayersList()->Count(), 1);
    EXPECT_EQ(timeline.LayersList()->GetLayer(0)->VyqCount(), 1);
    // A layer left over from the failed item would make this layersBefore + 2.
    EXPECT_EQ(target.page()->Layers()->Count(), layersBefore + 1);
}

// Covers special cases of the parameter record: two ways to store the contour size, a video
// without a preview image, and a layer kind that has no type number.
TEST(LayerParams, ContourPreviewAndKindEdges)
{
    TTestDoc doc;
    TProjectStream stream;
    TElementDocXML *root = stream.AddElementXML(QStringLiteral("R"), nullptr);

    // The contour size: the element alone sets it; the flat keys, when present, win.
    auto *picture = doc.add<TVyqLayerPicture>();
    auto *conture = picture->Effects()->FindIs<TVyqEffectConture>();
    ASSERT_NE(conture, nullptr);
    TElementDocXML *onlyElement = root->AddElement(QStringLiteral("E"));
    TElementDocXML *size = onlyElement->AddElement(QStringLiteral("Conture_Size"));
    for (const char *edge : {"Left", "Top", "Right", "Bottom"})
        stream.WriteDouble(size, QLatin1String(edge), 2);
    // "Conture_Percent" is a copy for other readers and changes nothing.
    stream.WriteBoolean(onlyElement, QStringLiteral("Conture_Percent"), !conture->Persent());
    // Remembered before the read. The record holds the opposite value, so a reader that used the
    // key would flip the property.
    const bool persent = conture->Persent();
    ReadVyqLayerParams(stream, onlyElement, picture);
    EXPECT_EQ(conture->Size(), (TFloatRect{2, 2, 2, 2}));
    EXPECT_EQ(conture->Persent(), persent);
    // Only two of the four flat keys are written. They win side by side and not as a group: left
    // becomes 1 and bottom 3, while top and right keep the 2 of the element.
    stream.WriteDouble(onlyElement, QStringLiteral("Conture_Size_Left"), 1);
    stream.WriteDouble(onlyElement, QStringLiteral("Conture_Size_Bottom"), 3);
    ReadVyqLayerParams(stream, onlyElement, picture);
    EXPECT_EQ(conture->Size(), (TFloatRect{1, 2, 2, 3}));

    // A video picture with an empty bitmap carries no preview, and reading keeps the bitmap.
    auto *video = doc.add<TVyqLayerPicture>();
    video->Image()->SetIsVideo(true);
    ASSERT_NE(video->Image()->Bitmap(), nullptr);
    video->Image()->Bitmap()->SetSize(0, 0);
    TElementDocXML *videoRecord = root->AddElement(QStringLiteral("V"));
    WriteVyqLayerParams(stream, videoRecord, video);
    EXPECT_EQ(stream.ReadInteger(videoRecord, QStringLiteral("LayerType"), 0), LayerTypeVideo);
    EXPECT_EQ(stream.GetElementXML(QStringLiteral("VideoPreview"), videoRecord), nullptr);
    auto *video2 = doc.add<TVyqLayerPicture>();
    // A size other than zero, so that a read that cleared or replaced the bitmap would be seen in
    // the width.
    video2->Image()->Bitmap()->SetSize(4, 3);
    ReadVyqLayerParams(stream, videoRecord, video2);
    // video2 began as an ordinary picture, and the record alone turns it into a video.
    EXPECT_TRUE(video2->Image()->IsVideo());
    EXPECT_EQ(video2->Image()->Bitmap()->Width(), 4);

    // A shape names no kind, so a paste makes nothing of it.
    auto *shape = doc.add<TVyqLayerShape>();
    TElementDocXML *shapeRecord = root->AddElement(QStringLiteral("S"));
    WriteVyqLayerParams(stream, shapeRecord, shape);
    // The default of -1 comes back because the key is missing. With a default of 0 a missing key
    // could not be told from a stored 0.
    EXPECT_EQ(stream.ReadInteger(shapeRecord, QStringLiteral("LayerType"), -1), -1);
    // The common parameters are still written; only the kind is left out.
    EXPECT_NE(stream.GetElementXML(QStringLiteral("Location"), shapeRecord), nullptr);
}

// A track with a still picture must receive a preview bitmap of its own during the paste.
TEST(LayerClipboard, StillPictureTrackGetsASmallFadedPreview)
{
    TTestDoc source;
    TTestTimeline sourceLine(0);
    auto *track = new TLayerTrack(sourceLine.LayersList());
    sourceLine.LayersList()->AddLayer(track, true);
    track->CutEnd = 2000;
    auto *picture = source.add<TVyqLayerPicture>();
    // A square layer, so both sides of the preview must come out equal.
    picture->SetLocation({0, 0, 120, 120});
    track->AddVyqLayer(3, picture);

    TProjectStream stream;
    TElementDocXML *root = stream.AddElementXML(QStringLiteral("CutLayer"), nullptr);
    CopyLayerTrackToStream(track, root, stream, false);
    auto pasted = ClipboardRoundTrip(stream);
    TTestDoc target;
    TTestTimeline timeline(100);
    ASSERT_EQ(PasteLayerTracksFromStream(*pasted, target.view.get(), timeline), 1);
    ASSERT_EQ(timeline.LayersList()->Count(), 1);
    TLayerTrack *got = timeline.LayersList()->GetLayer(0);
    EXPECT_EQ(got->CutBegin, 100);
    // CutBegin was left as constructed, and the whole length up to the CutEnd of 2000 is kept: 100
    // + 2000 = 2100.
    EXPECT_EQ(got->CutEnd, 2100);
    const TBitmap32 *preview = got->BitmapPreview();
    ASSERT_NE(preview, nullptr);
    // The fading is kept in the bitmap's master alpha: 180 of 255 is about 70 percent opacity.
    EXPECT_EQ(preview->MasterAlpha(), 180u);
    EXPECT_EQ(preview->Width(), 28);
    EXPECT_EQ(preview->Height(), 28);
}
