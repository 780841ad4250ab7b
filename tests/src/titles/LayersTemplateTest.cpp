// The project's layers template text back into the preview document, the packed empty template,
// and the output size of a slide.
#include "src/titles/LayersTemplate.h"

#include "TitlesFixture.h"

#include "src/effects/ImageFilters.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqText.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using titlesfixture::TPreview;

namespace
{
// Preview fixture with what a template load needs already connected. The target holds plain
// pointers to this object's own view, timeline and project, so a copy of the struct would still
// point at the original, and no load may run after the object is gone.
struct TTemplateDoc : TPreview {
    TTemplateDoc()
    {
        Target.View = Control.get();
        Target.TimeLine = &TimeLine;
        Target.Project = &Project;
        // These 800 by 450 pixels are what the tests below expect as the page size when the target
        // has no slide, so a change here has to be made there too.
        Target.FrameWidth = 800;
        Target.FrameHeight = 450;
    }
    // Stores the document as the template writer does.
    void Store()
    {
        QString text;
        // A failed save returns from this helper only. The calling test would then run on with the
        // project's earlier text.
        ASSERT_TRUE(View()->SaveToString(text));
        // Sets the layers text alone and leaves VyqParamsLayers as it was, unlike
        // TLayersTemplateStore, which writes both.
        Project.SetLayersData(EscapeTemplateText(text));
    }

    TProjectVideoEditor Project;
    TLayersTemplateTarget Target;
};
} // namespace

TEST(LayersTemplate, StoredTextComesBackWithItsTracksBound)
{
    TTemplateDoc doc;
    doc.Add<TVyqLayerText>(5)->Text()->SetText(QStringLiteral("\u00BB<>"));
    doc.Add<TVyqLayerText>(7);
    doc.Store();
    // The stored text opens with three characters, each wrapped in an ampersand and a semicolon.
    // Code that compares it with plain XML has to allow for this prefix.
    EXPECT_TRUE(doc.Project.LayersData().startsWith(QStringLiteral("&\u043F;&\u00BB;&\u0457;")));
    EXPECT_TRUE(doc.Project.LayersData().contains(QStringLiteral("&\u00BB;")));
    EXPECT_FALSE(doc.Project.LayersData().contains(QLatin1Char('<')));
    doc.AddTrack({5, 7});
    // The second argument puts the track among the timeline's video layers. Layer 7 now stands on
    // two tracks, so the load has to bind it in both lists.
    doc.AddTrack({7}, true);
    // Clearing comes after the tracks are made, so the layer pointers checked below can only come
    // from the load finding the numbers 5 and 7 again.
    doc.Page()->Layers()->Clear(true);

    // The load must be forced: the target has no slide, and an unforced load would then return
    // true without reading the text.
    ASSERT_TRUE(LoadLayersTemplateText(doc.Target, true, QString()));
    // Stops the test on a wrong count, because the cast below is dereferenced without a null
    // check.
    ASSERT_EQ(doc.LayerCount(), 2);
    EXPECT_EQ(dynamic_cast<TVyqLayerText *>(doc.Find(5))->Text()->Text(), QStringLiteral("\u00BB<>"));
    const TLayerTrack *track = doc.TimeLine.LayersList()->GetLayer(0);
    EXPECT_EQ(track->GetVyqLayerFromIndex(0), doc.Find(5));
    EXPECT_EQ(track->GetVyqLayerFromIndex(1), doc.Find(7));
    EXPECT_EQ(doc.TimeLine.VideoLayersList()->GetLayer(0)->GetVyqLayerFromIndex(0), doc.Find(7));
    // Without a slide the page takes the frame size.
    EXPECT_FLOAT_EQ(doc.View()->Format()->Size().X, 800);
    EXPECT_FLOAT_EQ(doc.View()->Format()->Size().Y, 450);
}

TEST(LayersTemplate, TheStoreWritesTheEscapedTextAndTheParameters)
{
    TTemplateDoc doc;
    // Holds the same three characters that open the stored text in the test above. A load that
    // removed them everywhere, and not just at the start, would damage this text.
    const QString cyrillic = QStringLiteral("\u043F\u00BB\u0457 <b>");
    doc.Add<TVyqLayerText>(5)->Text()->SetText(cyrillic);
    doc.AddTrack({5});
    ASSERT_TRUE(TLayersTemplateStore().Store(*doc.Control, doc.TimeLine, doc.Project));
    const QString stored = doc.Project.LayersData();
    // Angle brackets come from two sources, the XML markup and the layer's own text, and neither
    // may reach the project unescaped.
    EXPECT_FALSE(stored.contains(QLatin1Char('<')));
    EXPECT_FALSE(stored.contains(QLatin1Char('>')));
    EXPECT_TRUE(doc.Project.VyqParamsLayers.contains(QLatin1String("VYQParamsLayersData")));
    // Written and read back, the layer's own text is unchanged.
    doc.Page()->Layers()->Clear(true);
    ASSERT_TRUE(LoadLayersTemplateText(doc.Target, true, QString()));
    ASSERT_EQ(doc.LayerCount(), 1);
    EXPECT_EQ(dynamic_cast<TVyqLayerText *>(doc.Find(5))->Text()->Text(), cyrillic);
    // Without tracks the parameters are empty; the text is still stored.
    doc.TimeLine.LayersList()->Clear();
    // The project still holds the parameters of the first store, so the empty value below shows
    // that a store overwrites old parameters when there is nothing to write.
    ASSERT_TRUE(TLayersTemplateStore().Store(*doc.Control, doc.TimeLine, doc.Project));
    EXPECT_TRUE(doc.Project.VyqParamsLayers.isEmpty());
    EXPECT_FALSE(doc.Project.LayersData().isEmpty());
}

// A drag changes one layer a step at a time: each step rewrites only that layer's elements and the
// stored texts are those of a whole store, with the layers around it, other pages and characters the
// stored text escapes.
TEST(LayersTemplate, AStoreOfOneLayerGivesTheTextsOfAWholeStore)
{
    TTemplateDoc doc;
    // Layer 8 goes on this second page, index 1, so the one-layer store also has to find a layer
    // outside the first page.
    doc.AddPage();
    auto *first = doc.Add<TVyqLayerText>(5);
    first->Text()->SetText(QStringLiteral("\u043F\u00BB\u0457 <b> & \"q\""));
    auto *dragged = doc.Add<TVyqLayerText>(6);
    dragged->Text()->SetText(QStringLiteral("short"));
    // With layer 5 before the dragged one and this picture after it, a step has to leave the text
    // in front alone and shift the text behind by the change in length.
    doc.Add<TVyqLayerPicture>(7)->Image()->SetFileName(QStringLiteral("/missing/photo.jpg"));
    doc.Add<TVyqLayerText>(8, 1)->Text()->SetText(QStringLiteral("second page"));
    doc.AddTrack({5, 6, 8});
    doc.AddTrack({7}, true);
    TLayersTemplateStore store;
    // One whole store through the same object comes before the steps, which then replace single
    // elements in the texts it wrote.
    ASSERT_TRUE(store.Store(*doc.Control, doc.TimeLine, doc.Project));
    TProjectVideoEditor whole;
    // Compares the project under test with a whole store of the document as it stands at the call.
    // The reference goes into a separate project and through a fresh store object, so it shares no
    // state with the one being tested.
    const auto sameAsWhole = [&](const char *Step) {
        ASSERT_TRUE(TLayersTemplateStore().Store(*doc.Control, doc.TimeLine, whole));
        EXPECT_EQ(doc.Project.LayersData(), whole.LayersData()) << Step;
        EXPECT_EQ(doc.Project.VyqParamsLayers, whole.VyqParamsLayers) << Step;
    };
    // Steps that make the element longer and shorter, and a later layer's step after them.
    for (const float alpha : {0.5f, 0.125f, 1.0f}) {
        dragged->SetTransparent(alpha);
        // Traced: at 0.5 the text grows from 5 to 22 characters, at 0.125 it keeps its length
        // while the transparency changes, and at 1 it shrinks to one character. Growth and
        // shrinkage are thus both followed by another store.
        dragged->Text()->SetText(alpha < 1 ? QStringLiteral("a much longer text \u00BB<>")
                                           : QStringLiteral("s"));
        ASSERT_TRUE(store.StoreLayer(*doc.Control, doc.TimeLine, doc.Project, *dragged));
        sameAsWhole("a step");
    }
    // Layer 8 comes behind the element whose length the loop has changed, so its own step must
    // find it at its shifted place.
    auto *later = dynamic_cast<TVyqLayerText *>(doc.Find(8));
    later->SetAngle(30);
    ASSERT_TRUE(store.StoreLayer(*doc.Control, doc.TimeLine, doc.Project, *later));
    sameAsWhole("a layer of the second page");
}

// What a store of one layer cannot see makes it a whole store: layers added, removed or restacked,
// the project's texts replaced elsewhere, the first layer track added.
TEST(LayersTemplate, AStoreOfOneLayerStoresTheWholeDocumentWhenMoreChanged)
{
    TTemplateDoc doc;
    auto *a = doc.Add<TVyqLayerText>(5);
    auto *b = doc.Add<TVyqLayerText>(6);
    TLayersTemplateStore store;
    ASSERT_TRUE(store.Store(*doc.Control, doc.TimeLine, doc.Project));
    // Without a track there are no parameters to patch, which is why the first track below cannot
    // be handled by a store of one layer.
    EXPECT_TRUE(doc.Project.VyqParamsLayers.isEmpty());
    TProjectVideoEditor whole;
    // The changes run in this order on one document and build on each other: layer 7 is added,
    // then moved to index 0, and freed at the end. An entry therefore cannot be dropped or moved
    // without looking at the later ones.
    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"the first track",
         [&] {
             doc.AddTrack({5, 6});
         }},
        {"a layer added", [&] { doc.Add<TVyqLayerText>(7)->SetAngle(10); }},
        {"restacked", [&] { doc.Page()->Layers()->Move(doc.Find(7), 0); }},
        {"replaced elsewhere", [&] { doc.Project.SetLayersData(QStringLiteral("old")); }},
        {"a layer removed", [&] { doc.Find(7)->Free(); }},
    };
    for (const auto &[what, change] : changes) {
        change();
        // Both layers turn, but just b is handed to the store. The new angle of a reaches the
        // project only if the store falls back to the whole document, so a store of b alone would
        // fail the comparison.
        b->SetAngle(b->Angle() + 5);
        a->SetAngle(a->Angle() + 1);
        // The same store object serves every round, so a fallback also has to leave it ready for
        // the next change.
        ASSERT_TRUE(store.StoreLayer(*doc.Control, doc.TimeLine, doc.Project, *b)) << what;
        ASSERT_TRUE(TLayersTemplateStore().Store(*doc.Control, doc.TimeLine, whole));
        EXPECT_EQ(doc.Project.LayersData(), whole.LayersData()) << what;
        EXPECT_EQ(doc.Project.VyqParamsLayers, whole.VyqParamsLayers) << what;
    }
}

// The stored text holds layer 5 alone while the second track refers to layer 6, so binding the
// tracks fails partway. The load reports this by throwing, and the entry of layer 6 must by then
// be null, since the layer it pointed to has been replaced.
TEST(LayersTemplate, AMissingLayerFailsAndLeavesNoStaleRecord)
{
    TTemplateDoc doc;
    doc.Add<TVyqLayerText>(5);
    doc.Store();
    // Added after the store, so the text knows nothing of this layer.
    doc.Add<TVyqLayerText>(6);
    doc.AddTrack({5});
    doc.AddTrack({6});
    try {
        LoadLayersTemplateText(doc.Target, true, QString());
        FAIL() << "no error";
    } catch (const EAssertionFailed &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Layer not found"));
    }
    // The old layers are already gone when the error arrives: a failed binding does not bring the
    // previous document back.
    EXPECT_EQ(doc.Find(6), nullptr);
    EXPECT_EQ(doc.TimeLine.LayersList()->GetLayer(1)->GetVyqLayerFromIndex(0), nullptr);
    EXPECT_TRUE(titlesfixture::RecordsPointIntoDocument(doc));
}

TEST(LayersTemplate, UnloadableTextKeepsLayersAndTracks)
{
    TTemplateDoc doc;
    doc.Add<TVyqLayerText>(5);
    doc.AddTrack({5});
    // Two ways to be unloadable: XML that breaks off inside a tag, and well-formed XML with a
    // different root element. Both have to be refused before the current layers are touched.
    for (const QString &stored :
         {QStringLiteral("&#60;?xml version=\"1.0\"?&#62;&#60;broken"),
          QStringLiteral("&#60;?xml version=\"1.0\"?&#62;&#60;Other&#62;&#60;/Other&#62;")}) {
        doc.Project.SetLayersData(stored);
        // Text that cannot be read is reported by the return value, while a track without its
        // layer throws, so a caller has to handle both.
        EXPECT_FALSE(LoadLayersTemplateText(doc.Target, true, QString())) << qPrintable(stored);
        EXPECT_EQ(doc.LayerCount(), 1);
        ASSERT_EQ(doc.TimeLine.LayersList()->Count(), 1);
        EXPECT_EQ(doc.TimeLine.LayersList()->GetLayer(0)->GetVyqLayerFromIndex(0), doc.Find(5));
        EXPECT_EQ(doc.Project.LayersData(), stored);
    }
    // Not forced and without a slide, nothing is read at all; forced, the empty text of a cleared
    // project removes the layers and frees the tracks.
    doc.Project.SetLayersData(QString());
    // True means that nothing failed, not that something was loaded. The layer count of 1 below
    // shows the document was left alone.
    EXPECT_TRUE(LoadLayersTemplateText(doc.Target, false, QString()));
    EXPECT_EQ(doc.LayerCount(), 1);
    EXPECT_TRUE(LoadLayersTemplateText(doc.Target, true, QString()));
    EXPECT_EQ(doc.LayerCount(), 0);
    // The page itself stays, and only its layers are removed.
    EXPECT_EQ(doc.PageCount(), 1);
    EXPECT_EQ(doc.TimeLine.LayersList()->Count(), 0);
}

TEST(LayersTemplate, SlidesTakeTheOutputFrameSize)
{
    struct TCase {
        const char *Name;
        std::function<std::unique_ptr<TVideoItem>()> Make;
        // A ratio of {0, 0} stands for none given, in both ratio fields.
        TPoint ProjectRatio;
        TPoint StoryBoardRatio;
        TPoint Size;
    };
    // The size is captured by value because the returned function runs after this call has ended,
    // when a reference to the parameter would dangle.
    const auto photo = [](TPoint Size) {
        return [Size] {
            auto item = std::make_unique<TVideoItemPhoto>();
            item->PhotoSize = Size;
            return std::unique_ptr<TVideoItem>(std::move(item));
        };
    };
    const auto video = [](TPoint Size, int32_t Tp, TPoint Custom) {
        return [=] {
            auto item = std::make_unique<TVideoItemFile>();
            item->VideoSize = Size;
            // Of the two values used in the cases, 2 makes the custom width and height count,
            // while 1 leaves the size to the video itself.
            item->PositionInfo.Tp = Tp;
            item->PositionInfo.Width = Custom.X;
            item->PositionInfo.Height = Custom.Y;
            return std::unique_ptr<TVideoItem>(std::move(item));
        };
    };
    // The photo cases end at a height of 2160 with the width taken from a ratio: 2160 x 16 / 9 =
    // 3840, 2160 x 4 / 3 = 2880, and from the photo's own sides 2160 x 1000 / 3000 = 720. A video
    // ignores the project's 4:3, and the small one doubles from 640 by 360 to 1280 by 720, which
    // keeps its shape.
    const TCase cases[] = {
        {"photo in 16:9", photo({4000, 3000}), {16, 9}, {0, 0}, {3840, 2160}},
        {"photo, storyboard ratio", photo({4000, 3000}), {0, 0}, {4, 3}, {2880, 2160}},
        {"photo, no ratio", photo({1000, 3000}), {0, 0}, {0, 0}, {720, 2160}},
        {"video stays", video({1920, 1080}, 1, {0, 0}), {4, 3}, {0, 0}, {1920, 1080}},
        {"small video grows", video({640, 360}, 1, {0, 0}), {0, 0}, {0, 0}, {1280, 720}},
        {"custom frame", video({1920, 1080}, 2, {1000, 1000}), {0, 0}, {0, 0}, {1000, 1000}},
    };
    for (const TCase &c : cases) {
        const std::unique_ptr<TVideoItem> item = c.Make();
        const TPoint size = TemplateFrameSize(*item, c.ProjectRatio, c.StoryBoardRatio);
        EXPECT_EQ(size.X, c.Size.X) << c.Name;
        EXPECT_EQ(size.Y, c.Size.Y) << c.Name;
    }
}

TEST(LayersTemplate, PackedTemplateLoadsOrReportsItsFile)
{
    TTemplateDoc doc;
    // Put in before the load so that the zero count afterwards shows the document being emptied
    // even when the file does not exist.
    doc.Add<TVyqLayerText>(5);
    testsupport::TempDir dir;
    // The result is a message key, and an empty text means success. After a failure the page still
    // takes the target's frame size.
    EXPECT_EQ(LoadTemplateFromFile(doc.Target, dir.file(QStringLiteral("Data/ClearTemplate.brtz"))),
              QStringLiteral("MSG_INF_FILE_NOT_FOUND"));
    EXPECT_EQ(doc.LayerCount(), 0);
    EXPECT_EQ(doc.PageCount(), 1);
    EXPECT_FLOAT_EQ(doc.View()->Format()->Size().X, 800);
    EXPECT_FLOAT_EQ(doc.View()->Format()->Size().Y, 450);

    // The empty template the build packs.
    doc.Add<TVyqLayerText>(6);
    // A frame size different from the first load's shows that the page is sized again and does not
    // keep 800 by 450.
    doc.Target.FrameWidth = 1280;
    doc.Target.FrameHeight = 720;
    EXPECT_EQ(
        LoadTemplateFromFile(doc.Target, testsupport::BinDir() + QStringLiteral("/Data/ClearTemplate.brtz")),
        QString());
    EXPECT_EQ(doc.LayerCount(), 0);
    EXPECT_EQ(doc.PageCount(), 1);
    EXPECT_FLOAT_EQ(doc.View()->Format()->Size().X, 1280);

    // An existing file that is no container gives a different key from an absent one, so the two
    // can be told apart in the message shown.
    const QString junk = dir.file(QStringLiteral("junk.brtz"));
    testsupport::WriteFileBytes(junk, QByteArray("not a container"));
    EXPECT_EQ(LoadTemplateFromFile(doc.Target, junk), QStringLiteral("MSG_ERR_FILE_NOT_READ_2"));
}
