// The wizard's layer view and the stored layers text: loading with bound tracks, the refusals,
// the timing records, and the title cards' texts turned into layers.
#include "src/postcard/TemplateLoading.h"

#include "platform/rtl/Exceptions.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/titles/LayersTemplate.h"

#include <gtest/gtest.h>
#include <memory>

using namespace postcard;

namespace
{

// Gives null for a view without pages and also when the first item is not a TVyqPage, so callers
// that can't be sure of a page assert on the result first.
TVyqPage *FirstPage(TVyqProjectView &View)
{
    return View.View()->Pages()->Count() > 0 ? dynamic_cast<TVyqPage *>(View.View()->Pages()->Items(0))
                                             : nullptr;
}

// The view emptied to its one blank page.
TVyqPage &BlankPage(TVyqProjectView &View)
{
    // FirstPage's result is dereferenced unchecked, which relies on Empty() leaving one page
    // behind.
    View.View()->Empty();
    return *FirstPage(View);
}

// The layer is created on the page's own layer list, and callers keep just a borrowed pointer.
// They pass -1 as ID where the code under test is expected to assign one.
TVyqLayerText *AddText(TVyqPage &Page, const QString &Text, int64_t ID)
{
    auto *layer = VyqCreate<TVyqLayerText>(Page.Layers());
    layer->SetLocation({10, 10, 210, 60});
    layer->Text()->SetText(Text);
    layer->SetID(ID);
    return layer;
}

// A document of one page holding the given texts, as the project stores it.
QString StoredText(std::initializer_list<std::pair<const char *, int64_t>> Texts)
{
    TVyqProjectView view(nullptr);
    TVyqPage *page = &BlankPage(view);
    for (const auto &[text, id] : Texts)
        AddText(*page, QString::fromUtf8(text), id);
    QString s;
    EXPECT_TRUE(view.View()->SaveToString(s));
    // The loader takes the escaped form from the project, so handing it the plain SaveToString
    // result would test a different input.
    return EscapeTemplateText(s);
}

// One set of the objects a load works on. Target() hands out raw pointers to these members, so a
// TLoad has to outlive every target taken from it.
struct TLoad {
    TVyqProjectView View{nullptr};
    TTimeLineModel TimeLine;
    TProjectVideoEditor Project;
    std::mutex Lock;

    TLayersTemplateTarget Target()
    {
        TLayersTemplateTarget t;
        t.View = &View;
        t.TimeLine = &TimeLine;
        t.Project = &Project;
        return t;
    }
    // Prepares a track the way a load expects to find it: the slot at index 0 knows the ID of its
    // layer but holds no pointer yet. Binding means finding the layer with that ID in the loaded
    // document and filling the slot.
    TLayerTrack &Track(TlayersList *Row, int64_t ID)
    {
        // Tracks of the video row need the derived class, so the row itself decides which type is
        // built.
        TLayerTrack *track =
            Row == TimeLine.VideoLayersList() ? new TVideoLayerTrack(Row) : new TLayerTrack(Row);
        track->SetID(ID);
        track->AddVyqLayer(ID, nullptr);
        Row->AddLayer(track, false);
        return *track;
    }
};

} // namespace

TEST(TemplateLoading, TheStoredTextKeepsEveryCharacter)
{
    const QString text = QChar(0xFEFF) + QString::fromUtf8("<a b=\"п»ї\">&п; 1 < 2 > 0</a>");
    const QString stored = EscapeTemplateText(text);
    // The mark's stand-in is escaped like any other text.
    EXPECT_TRUE(stored.startsWith(QString::fromUtf8("&п;&»;&ї;")));
    EXPECT_FALSE(stored.contains(QLatin1Char('<')) || stored.contains(QLatin1Char('>')));
    EXPECT_EQ(UnescapeTemplateText(stored), QString::fromUtf8("п»ї<a b=\"п»ї\">&п; 1 < 2 > 0</a>"));
}

TEST(TemplateLoading, TracksAreBoundToTheLoadedLayers)
{
    TLoad l;
    l.Project.SetLayersData(StoredText({{"Happy", 5}, {"Video", 6}}));
    // The IDs 5 and 6 match those in the stored text; a track ID without a matching layer would
    // make the load raise, as the next test shows.
    TLayerTrack &text = l.Track(l.TimeLine.LayersList(), 5);
    TLayerTrack &video = l.Track(l.TimeLine.VideoLayersList(), 6);
    int afterLoad = 0;
    LoadVyqTemplateFromString(l.Target(), true, QString(), QStringLiteral("/nowhere/"), l.Lock,
                              [&] { ++afterLoad; });
    EXPECT_EQ(afterLoad, 1);
    ASSERT_NE(text.GetVyqLayerFromIndex(0), nullptr);
    EXPECT_EQ(text.GetVyqLayerFromIndex(0)->ID(), 5);
    EXPECT_EQ(dynamic_cast<TVyqLayerText *>(text.GetVyqLayerFromIndex(0))->Text()->Text(),
              QStringLiteral("Happy"));
    ASSERT_NE(video.GetVyqLayerFromIndex(0), nullptr);
    EXPECT_EQ(video.GetVyqLayerFromIndex(0)->ID(), 6);
    EXPECT_TRUE(l.Lock.try_lock()) << "the template lock is let go";
    // A successful try_lock leaves this thread owning the mutex, and destroying a std::mutex that
    // is still locked is undefined behaviour.
    l.Lock.unlock();
}

TEST(TemplateLoading, AMissingIdRaisesAndLeavesNoStaleLayer)
{
    TLoad l;
    l.Project.SetLayersData(StoredText({{"Happy", 5}}));
    // The document holds just layer 5, so 99 cannot be found.
    TLayerTrack &lost = l.Track(l.TimeLine.LayersList(), 99);
    // Bound to a layer of the document the load replaces.
    lost.SetVyqLayerToIndex(0, AddText(BlankPage(l.View), QStringLiteral("old"), 99));
    EXPECT_THROW(LoadVyqTemplateFromString(l.Target(), true, QString(), QString(), l.Lock), Exception);
    // The old layer went away with the document it belonged to. A slot left as it was would now
    // dangle, so it must be null even though the load failed.
    EXPECT_EQ(lost.GetVyqLayerFromIndex(0), nullptr);
    // The lock has to be released on the exception path too.
    EXPECT_TRUE(l.Lock.try_lock());
    l.Lock.unlock();
}

TEST(TemplateLoading, TextsThatDoNotLoadRaiseAndEmptyDocumentsFreeTheTracks)
{
    // The steps below share one TLoad, and the track added here is still on its row when the later
    // loads run.
    TLoad l;
    l.Track(l.TimeLine.LayersList(), 5);
    l.Project.SetLayersData(QStringLiteral("not a layer document"));
    try {
        LoadVyqTemplateFromString(l.Target(), true, QString(), QString(), l.Lock);
        ADD_FAILURE() << "a text that does not load must raise";
    } catch (const Exception &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Layers load error"));
    }
    EXPECT_EQ(l.TimeLine.LayersList()->Count(), 1) << "the tracks stay";

    // A valid document with one page and no layers, unlike the unreadable text above: this load
    // succeeds and removes the tracks of both rows.
    l.Project.SetLayersData(StoredText({}));
    l.Track(l.TimeLine.VideoLayersList(), 6);
    LoadVyqTemplateFromString(l.Target(), true, QString(), QString(), l.Lock);
    EXPECT_EQ(l.TimeLine.LayersList()->Count(), 0);
    EXPECT_EQ(l.TimeLine.VideoLayersList()->Count(), 0);

    // Without a selected slide the view is left alone unless forced.
    l.Track(l.TimeLine.LayersList(), 7);
    l.Project.SetLayersData(QStringLiteral("not a layer document"));
    // The same unreadable text raised above. With the force argument false and no slide on the
    // timeline it causes no error, and the track stays.
    EXPECT_NO_THROW(LoadVyqTemplateFromString(l.Target(), false, QString(), QString(), l.Lock));
    EXPECT_EQ(l.TimeLine.LayersList()->Count(), 1);
}

TEST(TemplateLoading, TimingRecordsAreKeptOnlyWhenTheySayMore)
{
    TVyqProjectView view(nullptr);
    TVyqPage *page = &BlankPage(view);
    TVyqLayerText *a = AddText(*page, QStringLiteral("a"), 1);
    AddText(*page, QStringLiteral("b"), 2);
    EXPECT_TRUE(SaveLayerUserData(view, 5000, QString(), true).isEmpty()) << "no records";
    // The record now covers the full 5000, which says nothing beyond the default, so the result is
    // still empty.
    InitLayerAnimation(a, 5000);
    EXPECT_TRUE(SaveLayerUserData(view, 5000, QString(), false).isEmpty()) << "a whole-length record";
    EXPECT_FALSE(SaveLayerUserData(view, 5000, QStringLiteral("<fx/>"), true).isEmpty()) << "effects";
    // Starting at 500 instead of the beginning makes the record differ from a whole-length one,
    // and that is enough for it to be written.
    LayerAnimationRecOf(a)->LayerCutBegin = 500;
    const QString xml = SaveLayerUserData(view, 5000, QString(), false);
    EXPECT_TRUE(xml.contains(QStringLiteral("UserDataLayers")));
    EXPECT_TRUE(xml.contains(QStringLiteral("Layer_0")));
    // Once one record matters, both layers get an entry by index, including "b", which this test
    // never gave a record.
    EXPECT_TRUE(xml.contains(QStringLiteral("Layer_1")));
    EXPECT_FALSE(xml.contains(QStringLiteral("Layer_2")));
}

TEST(TemplateLoading, TextTracksAreTitledAfterTheirTexts)
{
    TVyqProjectView view(nullptr);
    TVyqPage *page = &BlankPage(view);
    TTimeLineModel timeLine;
    TVyqLayerText *first = AddText(*page, QStringLiteral(" Happy\r\n"), -1);
    // The last two arguments are start and length: 2000 + 3000 gives the CutEnd of 5000 checked
    // below. The title loses the blank and the line break around "Happy".
    TLayerTrack *track = CreateLayerTrackForVyqLayer(*timeLine.LayersList(), *first, 2000, 3000);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->Title, QStringLiteral("Happy"));
    EXPECT_EQ(track->CutBegin, 2000);
    EXPECT_EQ(track->CutEnd, 5000);
    EXPECT_EQ(first->ID(), track->ID());
    EXPECT_EQ(track->GetVyqLayerFromIndex(0), first);
    // An empty text still takes a slot on the track but adds nothing to the title.
    AddVyqLayerToTrack(*track, *AddText(*page, QStringLiteral(""), -1));
    AddVyqLayerToTrack(*track, *AddText(*page, QStringLiteral("New\r\nYear"), -1));
    EXPECT_EQ(track->VyqCount(), 3);
    // Texts are joined with " \r", and inside a text the \r and the \n become one blank apiece,
    // hence the two blanks in "New  Year".
    EXPECT_EQ(track->Title, QStringLiteral("Happy \rNew  Year"));
    EXPECT_NE(track->GetVyqLayerFromIndex(2)->ID(), first->ID());
}

TEST(TemplateLoading, TitleCardTextsBecomeLayersOnATrackOfTheirOwn)
{
    TVyqProjectView view(nullptr);
    BlankPage(view);
    TTimeLineModel timeLine;

    TVyqProjectView card(nullptr);
    TVyqPage *cardPage = &BlankPage(card);
    AddText(*cardPage, QStringLiteral("Best"), 1);
    AddText(*cardPage, QStringLiteral("wishes"), 2);
    // The hidden text and the picture are the two layers that must stay on the card; the two
    // visible texts are to move.
    AddText(*cardPage, QStringLiteral("hidden"), 3)->SetVisible(false);
    VyqCreate<TVyqLayerPicture>(cardPage->Layers())->SetID(4);
    QString cardText;
    ASSERT_TRUE(card.View()->SaveToString(cardText));

    std::vector<std::unique_ptr<TVideoItem>> items;
    // The second card has no layers text, so it must be passed over without an error and without a
    // track.
    for (bool withTexts : {true, false}) {
        auto title = std::make_unique<TVideoItemTitles>();
        title->Duration = 4000;
        // The offset is in thousandths of the unit used by Duration and the track cuts: 3000000
        // becomes a CutBegin of 3000, and 3000 + 4000 gives the CutEnd of 7000.
        title->time_offset_abs = withTexts ? 3000000 : 9000000;
        title->LayersData = withTexts ? cardText : QString();
        auto *slide = new TFrame(timeLine.FrameList());
        // The slide gets a raw pointer; the items vector owns the title and keeps it available for
        // the checks at the end.
        slide->SetDataPointer(title.get());
        timeLine.FrameList()->AddFrame(slide);
        items.push_back(std::move(title));
    }
    EXPECT_EQ(ExtractTitleTextLayers(timeLine, view), 1);
    ASSERT_EQ(timeLine.LayersList()->Count(), 1);
    TLayerTrack *track = timeLine.LayersList()->GetLayer(0);
    EXPECT_EQ(track->CutBegin, 3000);
    EXPECT_EQ(track->CutEnd, 7000);
    EXPECT_EQ(track->TotalTitleDuration, 4000);
    EXPECT_EQ(track->VyqCount(), 2);
    EXPECT_EQ(track->Title, QStringLiteral("Best \rwishes"));
    EXPECT_EQ(FirstPage(view)->Layers()->Count(), 2);

    // The card keeps its hidden text and its picture only.
    TVyqProjectView after(nullptr);
    ASSERT_TRUE(LoadTemplateFromString(&after, items[0]->LayersData, QString()));
    ASSERT_NE(FirstPage(after), nullptr);
    // Four layers less the two that moved. The card's LayersData was rewritten by the extraction,
    // so it is loaded again into a fresh view to count them.
    EXPECT_EQ(FirstPage(after)->Layers()->Count(), 2);
    EXPECT_TRUE(items[1]->LayersData.isEmpty());
}
