/*
 * Drives a project document joined to a timeline model through real edits and checks both sides
 * afterwards. An edit touches two lists, the document's items and the timeline's slides, and some
 * edits change only the slides, so the item list catches up when MoveItem or UpdateFromTimeLine is
 * called. The paste tests go through XML in a memory stream: either one document is saved and
 * parts of it are pasted into another, or the elements are written by hand. Layer times and
 * durations are in milliseconds, while the items' start offsets are in microseconds.
 */
#include "platform/rtl/Streams.h"
#include "src/effects/Censors.h"
#include "src/foundation/TempManager.h"
#include "src/project/LayerCensorsBinding.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TrackSections.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServices.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{

// The model is declared before the document, so it is built first and destroyed last. The
// StoryBoard pointer set in the constructor therefore stays valid while the document is being
// destroyed.
struct TEditDoc {
    TEditDoc() { Doc.StoryBoard = &TimeLine; }
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
};

// Begin and End are milliseconds on the output. The row is named twice, as the constructor's
// argument and as the list the layer is added to. Callers use the returned pointer to read or
// adjust the layer and never delete it.
TLayerTrack *AddLayer(TlayersList *Row, const QString &Title, int64_t Begin, int64_t End)
{
    auto *layer = new TLayerTrack(Row);
    layer->Title = Title;
    layer->CutBegin = Begin;
    layer->CutEnd = End;
    Row->AddLayer(layer, true);
    return layer;
}

// Finds a layer by title so that the checks do not depend on the order within a row. The first
// match wins, and nullptr means that no layer has the title, which one test uses to show that a
// layer is gone.
TLayerTrack *LayerTitled(TlayersList *Row, const QString &Title)
{
    for (int32_t i = 0; i < Row->GetCount(); ++i)
        if (Row->GetLayer(i)->Title == Title)
            return Row->GetLayer(i);
    return nullptr;
}

// The item list and the slide list hold the same items in the same order.
void ExpectListsInStep(const TEditDoc &D)
{
    // A different count ends this helper before the loop, so neither list is read past its end,
    // but the calling test goes on. The loop compares pointers: an equal copy of an item in the
    // wrong list would still fail.
    TFrameList *frames = D.TimeLine.FrameList();
    ASSERT_EQ(D.Doc.Count(), frames->Count());
    for (int32_t i = 0; i < frames->Count(); ++i)
        EXPECT_EQ(D.Doc.Item(i), frames->GetFrame(i)->DataPointer()) << "slide " << i;
}

class ProjectEditingTest : public ::testing::Test
{
protected:
    // Runs once, before the first test: the tests call VideoItemServices() directly, so the
    // services have to be installed by then.
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }

    // The picture is written on the first call in a test and reused afterwards, so all photos of
    // one test share one 8 by 6 file. Each test has its own fixture object and with it its own
    // directory.
    QString Picture()
    {
        const QString path = Dir.file(QStringLiteral("p.png"));
        if (!QFile::exists(path)) {
            QImage image(8, 6, QImage::Format_ARGB32);
            image.fill(0xFF336699);
            EXPECT_TRUE(image.save(path));
        }
        return path;
    }

    // Returns a bare pointer that the caller has to hand on, here to a document through AddItem.
    // Both times are milliseconds, and the transition is 0 unless a test asks for one.
    TVideoItemPhoto *Photo(int64_t Duration, int32_t Transition = 0)
    {
        auto *p = new TVideoItemPhoto;
        p->PhotoFile = Picture();
        p->Duration = Duration;
        p->Transition.Duration = Transition;
        return p;
    }

    // Three 5000 ms photos with their start times on the output.
    void ThreePhotos(TEditDoc &D, int32_t Transition = 0)
    {
        for (int i = 0; i < 3; ++i) {
            TVideoItemPhoto *p = Photo(5000, Transition);
            // The duration is 5000 ms but offsets count microseconds, so the photos start at 0,
            // 5000000 and 10000000. The last value is the insertion point that the shifting tests
            // calculate with.
            p->time_offset_us = p->time_offset_abs = int64_t(i) * 5000000;
            ASSERT_EQ(D.Doc.AddItem(p, false, true, 0, true, nullptr), i);
        }
    }

    TempDir Dir;
};

// One document is saved to a stream and its parts are pasted into a second one with other
// contents. Using a second document shows that the values come out of the stream, and the layer it
// already holds shows that pasting replaces a row instead of adding to it.
TEST_F(ProjectEditingTest, UndoSnapshotRestoresLayerAndTrackRows)
{
    // The snapshot: a text layer at 5000 ms with its animations, a second layer and a music track.
    TEditDoc a;
    a.Doc.AddItem(Photo(8000), true);
    TLayerTrack *text = AddLayer(a.TimeLine.LayersList(), QStringLiteral("Text"), 5000, 8000);
    text->AddVyqLayer(5, nullptr);
    PVyqRec rec = text->GetVyqRecFromIndex(0);
    rec->AnimationIn = TLayerAnimation{atArrival};
    // The two times differ on purpose, 700 in and 300 out, so a paste that swapped them would be
    // noticed.
    rec->AnimTimeIn = 700;
    rec->AnimTimeOut = 300;
    text->LayerImproveData.Brightness = 9;
    AddLayer(a.TimeLine.LayersList(), QStringLiteral("Logo"), 0, 1000);
    auto *track = new TMusicTrack(a.TimeLine.TrackList());
    track->Title = QStringLiteral("Theme");
    track->FileName = Picture(); // any file that exists
    track->Duration = 7000;
    track->CutEnd = 7000;
    a.TimeLine.TrackList()->AddTrack(track, true);
    // The text begins with the question mark, without the less-than sign that would open an XML
    // header. The paste further down puts a mark in front that ends in the character reference for
    // that sign.
    a.Doc.SetLayersData(QStringLiteral("?xml version=\"1.0\"?><Template/>"));
    a.Doc.VyqParamsLayers = QStringLiteral("<VYQParamsLayersData/>");
    // Kept for the check after the paste: the layer there is a new object in another document, yet
    // it has to carry the same ID.
    const int64_t textID = text->ID();
    TMemoryStream snapshot;
    ASSERT_TRUE(a.Doc.SaveProjectToStream(&snapshot));

    // The document moved on: the text layer shifted, another layer added, the track gone.
    TEditDoc b;
    AddLayer(b.TimeLine.LayersList(), QStringLiteral("Later"), 9000, 9500);
    TProjectFile file;
    // The save wrote through this stream, so it is set back to the start before the project file
    // reads from it.
    snapshot.SetPosition(0);
    // The flag is true here, where the stream already holds a project, and false in the tests that
    // build their elements from nothing.
    file.AttachStream(&snapshot, true);
    TElementDocXML *layers = file.GetElementXML(QStringLiteral("Layers"), file.GetRoot());
    // The test has to stop on a null element, because null is a valid argument further on: it
    // empties the rows, and the checks below would then fail for a misleading reason.
    ASSERT_NE(layers, nullptr);

    // Starts with a wrong text so that the check after the paste proves the parameter was
    // overwritten and not merely left alone.
    QString params = QStringLiteral("stale");
    b.Doc.PastePartParamsLayersData(file, layers, params);
    EXPECT_EQ(params, a.Doc.VyqParamsLayers);
    // Two layers are Text and Logo. Had the paste added to the row, Later would still be there and
    // the count would be 3.
    ASSERT_EQ(b.TimeLine.LayersList()->GetCount(), 2);
    EXPECT_EQ(LayerTitled(b.TimeLine.LayersList(), QStringLiteral("Later")), nullptr);
    const TLayerTrack *back = LayerTitled(b.TimeLine.LayersList(), QStringLiteral("Text"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->CutBegin, 5000);
    EXPECT_EQ(back->CutEnd, 8000);
    EXPECT_EQ(back->ID(), textID);
    EXPECT_EQ(back->LayerImproveData.Brightness, 9);
    ASSERT_EQ(back->VyqCount(), 1);
    // The record is fetched only after the count of 1 is asserted, since index 0 needs a record to
    // exist. The cast is there because the accessor is called on a layer held as const; nothing is
    // changed through it.
    const TVyqRec &r = const_cast<TLayerTrack *>(back)->GetVyqRecFromIndex(0)[0];
    EXPECT_EQ(r.AnimationIn, TLayerAnimation{atArrival});
    EXPECT_EQ(r.AnimTimeIn, 700);
    EXPECT_EQ(r.AnimTimeOut, 300);

    // The template text gets its mark in front of the XML header.
    b.Doc.PasteLayersData(file, layers, nullptr);
    EXPECT_EQ(b.Doc.LayersData(), QStringLiteral("&п;&»;&ї;&#60;?xml version=\"1.0\"?><Template/>"));
    // The same element has now been pasted twice and the row still holds two layers, not four, so
    // pasting again does not pile layers up.
    EXPECT_EQ(b.TimeLine.LayersList()->GetCount(), 2);

    TElementDocXML *musics = file.GetElementXML(QStringLiteral("MusicsData"), file.GetRoot());
    ASSERT_NE(musics, nullptr);
    // The tracks have an element of their own beside Layers. The last argument decides whether an
    // empty element may clear the row; this element holds a track, so the row is filled although
    // the argument is false.
    b.Doc.PasteTracksData(file, musics, nullptr, false);
    ASSERT_EQ(b.TimeLine.TrackList()->Count(), 1);
    EXPECT_EQ(b.TimeLine.TrackList()->GetTrack(0)->Title, QStringLiteral("Theme"));

    // No element: both layer rows are emptied and no parameters come back.
    b.Doc.PastePartParamsLayersData(file, nullptr, params);
    EXPECT_TRUE(params.isEmpty());
    EXPECT_EQ(b.TimeLine.LayersList()->GetCount(), 0);
    EXPECT_EQ(b.TimeLine.VideoLayersList()->GetCount(), 0);
}

// A layer's censor areas travel through a project snapshot when the document has the censor
// binding, and are left out (not invented) without it.
TEST_F(ProjectEditingTest, LayerCensorAreasTravelThroughASnapshot)
{
    // Lent by address to both documents, so it is declared before them and outlives them.
    const TEffectsLayerCensors censors;
    TEditDoc a;
    a.Doc.LayerCensors = &censors;
    a.Doc.AddItem(Photo(8000), true);
    TLayerTrack *text = AddLayer(a.TimeLine.LayersList(), QStringLiteral("Text"), 5000, 8000);
    text->AddVyqLayer(5, nullptr);
    text->Censors = std::make_shared<TCensors>();
    // The reference points into the first document's layer, which lives to the end of the test.
    // The last loop reads it again to compare the pasted rectangles.
    TCensorArea &area = *text->Censors->GetCensorArea(text->Censors->AddCensorship());
    // Emptied first so that the area holds exactly the three key points added below, which is the
    // count expected after the paste.
    area.ClearAll();
    for (int i = 0; i < 3; ++i) {
        // The points get the times 0, 1000 and 2000, and rectangles whose first value is 0, 0.1
        // and 0.2, so a lost or reordered point shows in both fields.
        TCensorKeyPoint &k = *area.GetCensorKeyPoint(area.AddKeyPoint());
        k.Time = 1000 * i;
        k.Rect = TFloatRect{0.1f * i, 0.2f, 0.5f, 0.6f};
    }
    a.Doc.SetLayersData(QStringLiteral("?xml version=\"1.0\"?><Template/>"));
    TMemoryStream snapshot;
    ASSERT_TRUE(a.Doc.SaveProjectToStream(&snapshot));

    // The same snapshot is pasted twice, into a document with the binding and into one without, so
    // the binding is the only difference between the rounds.
    for (const bool bound : {true, false}) {
        SCOPED_TRACE(bound);
        TEditDoc b;
        if (bound)
            b.Doc.LayerCensors = &censors;
        TProjectFile file;
        // Needed in each round: the stream stands where the save or the previous round's reading
        // left it.
        snapshot.SetPosition(0);
        file.AttachStream(&snapshot, true);
        TElementDocXML *layers = file.GetElementXML(QStringLiteral("Layers"), file.GetRoot());
        ASSERT_NE(layers, nullptr);
        QString params;
        b.Doc.PastePartParamsLayersData(file, layers, params);
        // Checked before the two rounds part: the layer itself has to arrive with or without the
        // binding, only its areas may stay behind.
        ASSERT_EQ(b.TimeLine.LayersList()->GetCount(), 1);
        const TLayerTrack *back = LayerTitled(b.TimeLine.LayersList(), QStringLiteral("Text"));
        ASSERT_NE(back, nullptr);
        if (!bound) {
            // Either no censor object or an empty one is accepted, since both mean that no area
            // was invented.
            EXPECT_TRUE(!back->Censors || back->Censors->Count() == 0);
            continue;
        }
        ASSERT_TRUE(back->Censors);
        ASSERT_EQ(back->Censors->Count(), 1);
        const TCensorArea &r = *back->Censors->GetCensorArea(0);
        ASSERT_EQ(r.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(r.FCensorKeyPoints[size_t(i)].Time, 1000 * i);
            EXPECT_EQ(r.FCensorKeyPoints[size_t(i)].Rect, area.FCensorKeyPoints[size_t(i)].Rect);
        }
    }
}

// The elements here hold no track texts at all. Whether such an element clears a row depends on
// the last argument of PasteTracksData and on which row the element belongs to.
TEST_F(ProjectEditingTest, EmptyTrackTextsClearOnlyWhenAsked)
{
    TEditDoc d;
    for (TTrackList *list : {d.TimeLine.TrackList(), d.TimeLine.RecordsTrackList()}) {
        auto *t = new TMusicTrack(list);
        t->Duration = 1000;
        t->CutEnd = 1000;
        list->AddTrack(t, true);
    }
    TMemoryStream ms;
    TProjectFile file;
    file.AttachStream(&ms, false);
    TElementDocXML *root = file.AddElementXML(QStringLiteral("Root"), nullptr);
    TElementDocXML *musics = file.AddElementXML(QStringLiteral("MusicsData"), root);
    TElementDocXML *records = file.AddElementXML(QStringLiteral("RecordsData"), root);

    // With the argument false, the empty element leaves the existing music track in place.
    d.Doc.PasteTracksData(file, musics, nullptr, false);
    EXPECT_EQ(d.TimeLine.TrackList()->Count(), 1);
    // The records row keeps its track even with the argument true, unlike the music row in the
    // next step.
    d.Doc.PasteTracksData(file, records, nullptr, true);
    EXPECT_EQ(d.TimeLine.RecordsTrackList()->Count(), 1);
    d.Doc.PasteTracksData(file, musics, nullptr, true);
    EXPECT_EQ(d.TimeLine.TrackList()->Count(), 0);
}

// The template text's mark goes in front unless its first "?" is at position 15 or later; a
// "Layers" element whose row texts are both empty drops the template and empties both rows.
TEST_F(ProjectEditingTest, PastedLayersTemplateText)
{
    // Its last part is the numeric character reference for a less-than sign, the character that a
    // stored text starting with a question mark lacks.
    const QString mark = QStringLiteral("&п;&»;&ї;&#60;");
    struct Case {
        const char *Name;
        QString Stored;
        QString Expected;
    };
    // The mark is 14 characters long, so in an already marked text the first question mark is the
    // 15th character and the text stays as it is. In "junk?xml" it is the 5th: the four characters
    // before it are dropped and the mark takes their place. A text without a question mark is kept
    // whole behind the mark.
    const Case cases[] = {
        {"at the start", QStringLiteral("?xml?"), mark + QStringLiteral("?xml?")},
        {"after junk", QStringLiteral("junk?xml"), mark + QStringLiteral("?xml")},
        {"none", QStringLiteral("plain"), mark + QStringLiteral("plain")},
        {"already marked", mark + QStringLiteral("?xml"), mark + QStringLiteral("?xml")},
    };
    // A row text that lists no layers is still not an empty text. Without it the paste would take
    // the path that drops the template, and the cases could not see their mark.
    const QString rows = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><LayersDataInfo><Count>0</Count></LayersDataInfo>");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TEditDoc d;
        TMemoryStream ms;
        TProjectFile file;
        file.AttachStream(&ms, false);
        TElementDocXML *root = file.AddElementXML(QStringLiteral("Root"), nullptr);
        TElementDocXML *layers = file.AddElementXML(QStringLiteral("Layers"), root);
        file.WriteString(layers, QStringLiteral("LayersData"), c.Stored);
        file.WriteString(layers, QStringLiteral("LayersDataInfo"), rows);
        d.Doc.PasteLayersData(file, layers, nullptr);
        EXPECT_EQ(d.Doc.LayersData(), c.Expected);
    }

    TEditDoc d;
    AddLayer(d.TimeLine.LayersList(), QStringLiteral("Text"), 0, 1000);
    AddLayer(d.TimeLine.VideoLayersList(), QStringLiteral("Clip"), 0, 1000);
    TMemoryStream ms;
    TProjectFile file;
    file.AttachStream(&ms, false);
    TElementDocXML *root = file.AddElementXML(QStringLiteral("Root"), nullptr);
    // Its name is one letter short of "Layers". It is pasted first, while the row still holds a
    // layer, so the count of 1 shows that an element of another name changes nothing.
    TElementDocXML *other = file.AddElementXML(QStringLiteral("Layer"), root);
    TElementDocXML *layers = file.AddElementXML(QStringLiteral("Layers"), root);
    file.WriteString(other, QStringLiteral("LayersData"), QStringLiteral("?xml"));
    file.WriteString(layers, QStringLiteral("LayersData"), QStringLiteral("?xml"));
    // One row text is written as empty and the other is not written at all. Together they count as
    // both empty, so the paste drops the template and clears both rows.
    file.WriteString(layers, QStringLiteral("LayersDataInfo"), QString());
    d.Doc.PasteLayersData(file, other, nullptr); // names compare exactly
    EXPECT_TRUE(d.Doc.LayersData().isEmpty());
    EXPECT_EQ(d.TimeLine.LayersList()->GetCount(), 1);
    d.Doc.PasteLayersData(file, layers, nullptr);
    EXPECT_TRUE(d.Doc.LayersData().isEmpty());
    EXPECT_EQ(d.TimeLine.LayersList()->GetCount(), 0);
    EXPECT_EQ(d.TimeLine.VideoLayersList()->GetCount(), 0);
}

// The new item goes in at index 2 of three 5000 ms photos, at 10000 ms. The third item and the
// layers after that point have to make room, while a layer before it stays.
TEST_F(ProjectEditingTest, DropShiftsWhatFollows)
{
    struct Case {
        const char *Name;
        int32_t PrevTransition;
        bool Video;     // an 8000 ms cut at double speed with a 1000 ms transition
        int64_t Layer;  // start of a linked layer after the insertion point
        int64_t Moved;  // where it ends up
        int64_t Offset; // the third item's start afterwards, us
    };
    // The transition of 1001 is halved to 500 in whole milliseconds, so layers move from 10500 on:
    // the one at 10000 stays and the one at 10500 goes to 13500. For the clip the two expectations
    // differ: the third item moves by (8000 - 1000) / 2 = 3500 ms, the layer by 3000 ms.
    const Case cases[] = {
        {"photo of 3000 ms", 0, false, 10000, 13000, 13000000},
        {"half the previous transition", 1001, false, 10000, 10000, 13000000},
        {"after half the previous transition", 1001, false, 10500, 13500, 13000000},
        {"clip at double speed", 0, true, 10000, 13000, 10000000 + 7000000 / 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TEditDoc d;
        ThreePhotos(d);
        d.Doc.Item(1)->Transition.Duration = c.PrevTransition;
        TLayerTrack *before = AddLayer(d.TimeLine.LayersList(), QStringLiteral("Before"), 2000, 3000);
        TLayerTrack *after =
            AddLayer(d.TimeLine.LayersList(), QStringLiteral("After"), c.Layer, c.Layer + 500);
        // Held by pointer because its slide goes from index 2 to 3 when the new one comes in
        // before it.
        TVideoItem *third = d.Doc.Item(2);
        TVideoItem *item;
        if (c.Video) {
            auto *v = new TVideoItemFile;
            // Much longer than the cut from 1000 to 9000, so a shift worked out from the whole
            // file instead of the cut would give a wrong number.
            v->Duration = 20000;
            v->CutBegin = 1000;
            v->CutEnd = 9000;
            v->UpdateVideo.SpeedVideo = 2.0f;
            v->Transition.Duration = 1000;
            item = v;
        } else {
            item = Photo(3000);
        }
        EXPECT_EQ(d.Doc.AddItem(item, true, true, 2, false, nullptr), 2);
        EXPECT_EQ(before->CutBegin, 2000);
        EXPECT_EQ(after->CutBegin, c.Moved);
        // The new item takes over the start that the third photo had before.
        EXPECT_EQ(item->time_offset_us, 10000000);
        EXPECT_EQ(third->time_offset_us, c.Offset);
        // The three photos took the IDs 1 to 3.
        EXPECT_EQ(item->ID(), 4);
        // Only the new slide is selected; the list follows after resynchronising.
        EXPECT_TRUE(d.TimeLine.FrameList()->GetFrame(2)->Select());
        EXPECT_FALSE(d.TimeLine.FrameList()->GetFrame(3)->Select());
        // The slide already stands at index 2, but the item is still last in the document's list.
        // UpdateFromTimeLine then puts the list in slide order.
        EXPECT_EQ(d.Doc.Item(3), item);
        d.Doc.UpdateFromTimeLine();
        ExpectListsInStep(d);
    }
}

TEST_F(ProjectEditingTest, AppendingAndInsertingAtTheEndMoveNothing)
{
    TEditDoc d;
    int32_t layouts = 0;
    d.TimeLine.OnUpdateHorizScrollBar = [&](TObject *) { ++layouts; };
    // A null item is turned down with -1 before the storyboard is touched, so the layout counter
    // stays at 0.
    EXPECT_EQ(d.Doc.AddItem(nullptr, true, true, 0, false, nullptr), -1);
    EXPECT_EQ(layouts, 0);
    ThreePhotos(d);
    EXPECT_EQ(layouts, 3); // the storyboard's scroll range follows every added slide
    TLayerTrack *layer = AddLayer(d.TimeLine.LayersList(), QStringLiteral("L"), 12000, 13000);
    EXPECT_EQ(d.Doc.AddItem(Photo(3000), false, true, 0, false, nullptr), 3); // Index unused
    // An index equal to the number of items is allowed and works as appending.
    EXPECT_EQ(d.Doc.AddItem(Photo(3000), true, true, 4, false, nullptr), 4);
    EXPECT_EQ(layer->CutBegin, 12000);
    EXPECT_EQ(d.Doc.Item(2)->time_offset_us, 10000000);
    ExpectListsInStep(d);
    // The short form places without moving anything and keeps the list in slide order.
    TVideoItemPhoto *placed = Photo(1000);
    EXPECT_EQ(d.Doc.AddItem(placed, true, 2), 2);
    EXPECT_EQ(layer->CutBegin, 12000);
    EXPECT_EQ(d.Doc.Item(3)->time_offset_us, 10000000);
    ExpectListsInStep(d);
    EXPECT_EQ(d.Doc.Item(2), placed);
    // Takes the placed photo out again, back to five slides, and then selects the last one, index
    // 4. The insertion below has to carry that selection along to index 5.
    d.Doc.Delete(2);
    d.TimeLine.SelectFrame(4, false, false);

    // Inserting leaves the list and the selection; the list catches up on MoveItem.
    TVideoItemPhoto *inserted = Photo(2000);
    d.Doc.InsertItem(1, inserted, true, false, true, nullptr);
    EXPECT_EQ(d.TimeLine.FrameList()->Count(), 6);
    EXPECT_EQ(d.Doc.Count(), 5);
    // The layer started at 12000, behind the insertion point, and moves by the 2000 ms of the new
    // photo.
    EXPECT_EQ(layer->CutBegin, 14000);
    EXPECT_TRUE(d.TimeLine.FrameList()->GetFrame(5)->Select()); // moved along
    d.Doc.MoveItem();
    ExpectListsInStep(d);
    EXPECT_EQ(d.Doc.Item(1), inserted);
}

TEST_F(ProjectEditingTest, DeleteAndMoveKeepListsInStep)
{
    TEditDoc d;
    for (int i = 0; i < 4; ++i)
        d.Doc.AddItem(Photo(4000), true);
    TFrameList *frames = d.TimeLine.FrameList();
    TVideoItem *first = d.Doc.Item(0);
    TVideoItem *last = d.Doc.Item(3);

    // Nothing selected: nothing goes and no slide gets selected.
    d.TimeLine.DeselectAll(-1);
    // Without an index, Delete works on the selected slides.
    d.Doc.Delete();
    ExpectListsInStep(d);
    EXPECT_EQ(d.Doc.Count(), 4);
    EXPECT_EQ(d.TimeLine.FrameIndex(), -1);
    for (int32_t i = 0; i < frames->Count(); ++i)
        EXPECT_FALSE(frames->GetFrame(i)->Select()) << i;

    // Together with the next two lines this makes the selection exactly slides 1 and 2, so the
    // first and last items are the ones left.
    frames->GetFrame(3)->SetSelect(false);
    frames->GetFrame(1)->SetSelect(true);
    frames->GetFrame(2)->SetSelect(true);
    d.Doc.Delete();
    ExpectListsInStep(d);
    ASSERT_EQ(d.Doc.Count(), 2);
    EXPECT_EQ(d.Doc.Item(0), first);
    EXPECT_EQ(d.Doc.Item(1), last);
    EXPECT_EQ(d.TimeLine.FrameIndex(), 1); // the first deleted index

    // Moving a frame changes only the slide order. MoveItem then carries the new order over to the
    // item list.
    d.TimeLine.MoveFrame(1, 0, false);
    d.Doc.MoveItem();
    ExpectListsInStep(d);
    EXPECT_EQ(d.Doc.Item(0), last);

    // Deleting the last slide selects the one before it.
    d.TimeLine.SelectFrame(1, false, false);
    d.Doc.Delete();
    ExpectListsInStep(d);
    EXPECT_EQ(d.TimeLine.FrameIndex(), 0);

    d.Doc.Delete(5); // past the end: nothing
    d.Doc.Delete(0);
    ExpectListsInStep(d);
    EXPECT_EQ(d.Doc.Count(), 0);
    // On an empty document there is nothing left to compare; the call only has to return.
    d.Doc.Delete();
}

// The source gets values of many kinds, plain fields, a nested audio list and a censor area, so
// that a kind the copy forgets shows up in its own check.
TEST_F(ProjectEditingTest, DoubleGivesAnEqualItemWithANewID)
{
    TEditDoc d;
    d.Doc.AddItem(Photo(4000), true);
    TVideoItemPhoto *source = Photo(4500, 700);
    source->PositionInfo.X = 7;
    source->UpdateVideo.Brightness = 12;
    source->EffectsData = QStringLiteral("<Effects/>");
    source->GainVolume = 1.5;
    source->PhotoSize = {8, 6};
    source->AudioList->AudioFiles.push_back({QStringLiteral("a.wav"), {}, 100, 2000, {}, false});
    const TVideoItemServices &S = VideoItemServices();
    TCensorArea *area = S.AddCensorship(*source->Censors());
    for (int k = 0; k < 3; ++k)
        S.AddKeyPoint(*area);
    d.Doc.AddItem(source, true);
    d.Doc.AddItem(Photo(4000), true);

    // The copy goes directly behind its source, from index 1 to index 2.
    d.Doc.DoubleItem(1, true);
    ExpectListsInStep(d);
    ASSERT_EQ(d.Doc.Count(), 4);
    auto *copy = dynamic_cast<TVideoItemPhoto *>(d.Doc.Item(2));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    // Three items were added before, so the copy gets the next ID, 4, and not its source's.
    EXPECT_EQ(copy->ID(), 4);
    EXPECT_EQ(copy->PhotoFile, source->PhotoFile);
    EXPECT_EQ(copy->PhotoSize, source->PhotoSize);
    EXPECT_EQ(copy->Duration, 4500);
    EXPECT_EQ(copy->Transition.Duration, 700);
    EXPECT_EQ(copy->PositionInfo.X, 7);
    EXPECT_EQ(copy->UpdateVideo.Brightness, 12);
    EXPECT_EQ(copy->EffectsData, source->EffectsData);
    EXPECT_EQ(copy->GainVolume, 1.5);
    ASSERT_EQ(copy->AudioList->AudioFiles.size(), 1u);
    EXPECT_EQ(copy->AudioList->AudioFiles[0].TimeLength, 2000);
    ASSERT_NE(copy->Censors(), nullptr);
    ASSERT_EQ(copy->Censors()->Count(), 1);
    // Three points were added, but the area may have held some from the start. The copy is
    // therefore compared with its source and not with a fixed 3.
    EXPECT_GE(source->Censors()->GetCensorArea(0)->Count(), 3);
    EXPECT_EQ(copy->Censors()->GetCensorArea(0)->Count(), source->Censors()->GetCensorArea(0)->Count());
    EXPECT_TRUE(d.TimeLine.FrameList()->GetFrame(2)->ImproveIconVisible());
}

TEST_F(ProjectEditingTest, CopyOfAClipAndTheFirstClip)
{
    auto *clip = new TVideoItemFile;
    // The test makes no such file, so the values found in the copy can only come from the item.
    clip->VideoFile = QStringLiteral("/nowhere/clip.mkv");
    clip->CutBegin = 500;
    clip->CutEnd = 4500;
    clip->SetAudioStreamCount(2);
    clip->SetVideoStreamCount(1);
    clip->SetFrameDuration(40);
    clip->SetAudioDelayRelativeToVideo(-21);
    clip->Mute = true;
    clip->isDVD = true;
    // A null target asks CopyItem to create an item of the source's type and to return it through
    // the reference. The caller then owns it, hence the unique_ptr below.
    TVideoItem *to = nullptr;
    TProjectVideoEditor::CopyItem(clip, to);
    auto *copy = dynamic_cast<TVideoItemFile *>(to);
    ASSERT_NE(copy, nullptr);
    std::unique_ptr<TVideoItem> owned(to);
    EXPECT_EQ(copy->VideoFile, clip->VideoFile);
    EXPECT_EQ(copy->CutBegin, 500);
    EXPECT_EQ(copy->CutEnd, 4500);
    EXPECT_EQ(copy->AudioStreamCount(), 2);
    EXPECT_EQ(copy->VideoStreamCount(), 1);
    EXPECT_EQ(copy->FrameDuration(), 40);
    EXPECT_EQ(copy->AudioDelayRelativeToVideo(), -21);
    EXPECT_TRUE(copy->Mute);
    EXPECT_FALSE(copy->isDVD); // a probe-only value

    // A source without censor areas leaves the target's own.
    TVideoItemFile masked;
    const TVideoItemServices &S = VideoItemServices();
    S.AddKeyPoint(*S.AddCensorship(*masked.Censors()));
    ASSERT_NE(clip->Censors(), nullptr);
    ASSERT_EQ(clip->Censors()->Count(), 0);
    // A target that is not null is filled in place: the pointer stays the same, and the cut end of
    // 4500 arrives although the target keeps its own censor area.
    TVideoItem *maskedTo = &masked;
    TProjectVideoEditor::CopyItem(clip, maskedTo);
    EXPECT_EQ(maskedTo, &masked);
    EXPECT_EQ(masked.Censors()->Count(), 1);
    EXPECT_EQ(masked.CutEnd, 4500);

    TEditDoc d;
    EXPECT_EQ(d.Doc.GetFirstVideoIndex(), -1);
    d.Doc.AddItem(Photo(4000), true);
    EXPECT_EQ(d.Doc.GetFirstVideoIndex(), -1);
    // The document takes the clip here; until then it belonged to the test. It follows a photo, so
    // the first video is at index 1, while an empty document and one with only photos both
    // answered -1.
    d.Doc.AddItem(clip, true);
    EXPECT_EQ(d.Doc.GetFirstVideoIndex(), 1);
}

} // namespace
