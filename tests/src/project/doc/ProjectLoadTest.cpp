// Slide refreshes, the clip probe and DVD re-pointing on load, and postcard template loading.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/project/LayerSections.h"
#include "src/project/ProjectHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TrackSections.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"
#include "tests/common/TestSupport.h"
#include "tests/src/project/doc/DocFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>

using testsupport::TempDir;

namespace
{

// Recording host: each callback appends to or counts in the public fields below, so a test can
// check after a load what the user would have been shown or asked, how often and in what order. It
// never blocks on input, since the answers are constant or come from StopAt.
class TLoadMessagesHost : public TProjectHost
{
public:
    void ShowMessage(const QString &Text, uint32_t Flags) override
    {
        Messages.append({Text, Flags});
        Log.append(QStringLiteral("message ") + Text);
    }
    // The answer is the same for each file, so a load that asks goes on without a replacement
    // path. Whether the item then stays is the document's decision, which
    // StreamLoadAsksOnlyForMissingPhotos checks.
    int32_t FileNotFound(TMissingFileQuery &Query) override
    {
        Asked.append(Query.FileName);
        Log.append(QStringLiteral("ask ") + Query.FileName);
        return FileNotFoundIgnore;
    }
    // True means go on. With StopAt at 3 the indexes 0, 1 and 2 pass and the call with 3 stops the
    // load; the second argument plays no part.
    bool LoadProgress(int32_t Index, int32_t) override { return Index < StopAt; }
    // Only the requested ratio is recorded. The two reference arguments keep whatever the caller
    // put in them.
    void LayoutForRatio(TPoint Ratio, int32_t &, int32_t &) override { Layouts.append(Ratio); }
    void SetAutoRatio() override { ++AutoRatios; }
    // The counter and the flag answer different questions: Pauses tells how often extraction was
    // paused, WavesPaused whether the last call left it paused. Together, one pause and a false
    // flag prove that the load resumed what it had stopped, on failing paths too.
    void WavesPauseExtract() override
    {
        ++Pauses;
        WavesPaused = true;
    }
    void WavesResumeExtract() override
    {
        ++Resumes;
        WavesPaused = false;
    }

    struct TMessage {
        QString Text;
        uint32_t Flags;
    };
    QList<TMessage> Messages;
    // File names alone, for tests that ask which files were queried; Log repeats them with a
    // prefix so that their order against the messages can be checked.
    QStringList Asked;
    // Messages and missing-file questions in the order asked.
    QStringList Log;
    QList<TPoint> Layouts;
    int32_t AutoRatios = 0;
    int32_t Pauses = 0;
    int32_t Resumes = 0;
    bool WavesPaused = false;
    // 1 << 30 is far above the element counts used here, so a load runs to its end unless a test
    // lowers it.
    int32_t StopAt = 1 << 30;
};

using docfixtures::TDoc;

// Effect stacks named by their text: "fx" has an image effect, "rot" a rotation.
TItemEffectIcons FakeIcons(const QString &EffectsData)
{
    TItemEffectIcons I;
    // Both flags are plain substring tests: "fx rot" sets the two of them, "fx" only Effect, and a
    // text with neither leaves both off.
    I.Effect = EffectsData.contains(QStringLiteral("fx"));
    I.Rotate = EffectsData.contains(QStringLiteral("rot"));
    return I;
}

// A layer document with two text layers with text and one without.
QString TextLayersDocument()
{
    TVyqProjectView Doc(nullptr);
    // EXPECT is used here and for the save because ASSERT macros return without a value and so do
    // not compile in a function returning QString. The load has to leave a view with at least one
    // page, as page 0 is taken right after it.
    EXPECT_TRUE(LoadVyqTemplateFromString(&Doc, QString()));
    auto *Page = dynamic_cast<TVyqPage *>(Doc.View()->Pages()->Items(0));
    VyqCreate<TVyqLayerText>(Page->Layers())->Text()->SetText(QStringLiteral("Hello"));
    VyqCreate<TVyqLayerText>(Page->Layers())->Text()->SetText(QString());
    VyqCreate<TVyqLayerText>(Page->Layers())->Text()->SetText(QStringLiteral("World"));
    QString Text;
    EXPECT_TRUE(SaveVyqTemplateToString(&Doc, Text));
    return Text;
}

// Shared fixture. GoogleTest builds a new object for each test, so each one has its own Dir and
// file names may repeat between tests without clashing.
class ProjectLoadTest : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite, because the temp manager and the item
    // services are shared by all of its tests and not held per fixture object.
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices();
    }
    // A test may put its own lambda into the services, as DvdSourcesFollowTheirDisc does with one
    // that captures local variables by reference. Installing the services again after each test
    // keeps later tests from calling into a stack frame that is gone.
    void TearDown() override { InstallVideoItemServices(); }

    QString Picture(const QString &Name, int W, int H) { return docfixtures::SavePicture(Dir, Name, W, H); }

    // Returns a bare new object. Tests that pass it to AddItem do not delete it afterwards, while
    // items meant for WriteContainer stay with the test, which has to free them.
    static TVideoItemPhoto *Photo(const QString &File, int64_t Duration)
    {
        auto *p = new TVideoItemPhoto;
        p->PhotoFile = File;
        p->Duration = Duration;
        return p;
    }

    // Writes a container holding the given items, with their placeholder numbers.
    struct TItemSpec {
        // Borrowed: WriteContainer only saves the item, so the caller must keep it alive until the
        // call returns and free it later.
        TVideoItem *Item;
        // Written only when above 0, so the default produces an item element without any
        // "NumberToReplace", that is, fixed media and not a slot.
        int64_t NumberToReplace = 0;
    };
    // Builds the element tree by hand instead of calling SaveProject, which lets a test choose the
    // major version and the placeholder numbers. The order of the root's children matters:
    // version, duration, then the items, as StopKeepsTheItemsReadSoFar counts on it to stop at a
    // given item.
    void WriteContainer(const QString &File, const std::vector<TItemSpec> &Items, int32_t Major = 26)
    {
        TProjectFile out;
        out.SetFileName(File);
        out.OpenFile(false);
        TElementDocXML *root = out.AddElementXML(QStringLiteral("Project"), nullptr);
        TElementDocXML *v = out.AddElementXML(QStringLiteral("VersionInfo"), root);
        out.WriteInteger(v, QStringLiteral("MajNumber"), Major);
        out.WriteInteger(v, QStringLiteral("MinNumber"), 0);
        // TemplateMusicAloneWithoutMusic expects exactly this value back, although the items
        // written with it add up to another length.
        out.WriteInteger(root, QStringLiteral("ProjectDuration"), 12000);
        for (const TItemSpec &s : Items) {
            s.Item->SaveToFile(root, &out);
            // SaveToFile has just appended the item's element, so it is the root's last child. The
            // number must be written before the next item is saved, or it would land on the wrong
            // element.
            if (s.NumberToReplace > 0)
                out.WriteInteger(root->Elements().back().get(), QStringLiteral("NumberToReplace"),
                                 s.NumberToReplace);
        }
        out.FlushXML();
    }

    TempDir Dir;
};

// UpdateItem works on the slide selected in the time line, not on an index passed in. The test
// covers a selected slide with and without an icon reader, and then no selection at all.
TEST_F(ProjectLoadTest, UpdateItemRefreshesTheSelectedSlide)
{
    TDoc d;
    // The picture is 80 x 60, of another shape than 64 x 36, so a preview of 64 x 36 can only come
    // from this ratio and not from the source size.
    d.Doc.StoryBoardRatio = TPoint{64, 36};
    const QString pic = Picture(QStringLiteral("a.png"), 80, 60);
    d.Doc.AddItem(Photo(pic, 3000), true);
    d.Doc.AddItem(Photo(pic, 3000), true);
    d.Doc.Item(1)->EffectsData = QStringLiteral("fx rot");
    // -2 is neither a slide index nor the usual -1 for "none", so an event raised with -1 would
    // still be noticed.
    int32_t raised = -2;
    QSize picture;
    d.Doc.OnAfterUpdateItem = [&](int32_t Index, TVideoItemFile *Video, TBitmap32 *Preview) {
        raised = Index;
        EXPECT_EQ(Video, nullptr);
        picture = Preview ? QSize(Preview->Width(), Preview->Height()) : QSize();
    };
    // Adding an item with true leaves that item selected, hence index 1 after two additions. The
    // UpdateItem calls below depend on this selection.
    ASSERT_EQ(d.TimeLine.FrameIndex(), 1);
    TFrame *slide = d.TimeLine.FrameList()->GetFrame(1);

    // The icons come from running the reader over the selected item's EffectsData: "fx rot"
    // contains both marks, so both icons appear.
    d.Doc.UpdateItem(nullptr, FakeIcons);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(picture, QSize(64, 36));
    EXPECT_TRUE(slide->EffectIconVisible());
    EXPECT_TRUE(slide->RotateIconVisible());

    // Without an effect stack reader the effect icons go.
    d.Doc.UpdateItem(nullptr, {});
    EXPECT_FALSE(slide->EffectIconVisible());
    EXPECT_FALSE(slide->RotateIconVisible());

    // No selected slide: nothing happens.
    d.TimeLine.DeselectAll(-1);
    // Put back to the marker value because the earlier updates left it at 1. If it is still -2
    // after the call, no event was raised.
    raised = -2;
    d.Doc.UpdateItem(nullptr, FakeIcons);
    EXPECT_EQ(raised, -2);
    EXPECT_EQ(d.Doc.Count(), 2);
}

TEST_F(ProjectLoadTest, TextLayersBySlideIndex)
{
    TDoc d;
    d.Doc.AddItem(Photo(Picture(QStringLiteral("a.png"), 40, 30), 3000), true);
    d.Doc.AddItem(Photo(Dir.file(QStringLiteral("a.png")), 3000), true);
    d.Doc.Item(1)->LayersData = TextLayersDocument();
    // Indexes just outside the list, -1 and 2 for two slides, answer 0 instead of failing, and so
    // does slide 0, which has no layers document. Slide 1 holds three text layers but counts 2, as
    // the layer without text is left out.
    EXPECT_EQ(d.Doc.GetCountTextLayers(-1), 0);
    EXPECT_EQ(d.Doc.GetCountTextLayers(0), 0);
    EXPECT_EQ(d.Doc.GetCountTextLayers(1), 2);
    EXPECT_EQ(d.Doc.GetCountTextLayers(2), 0);
}

TEST_F(ProjectLoadTest, LoadProbesClipsAndSetsSlideIcons)
{
    const QString clip = Dir.file(QStringLiteral("clip.mkv"));
    // Makes a real three-second clip with one picture and one sound stream, since the load opens
    // the file to read its facts and a file of arbitrary bytes would not do.
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=s=64x48:r=10:d=3"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=d=3"), QStringLiteral("-c:v"), QStringLiteral("ffv1"),
         QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")},
        clip));
    const QString file = Dir.file(QStringLiteral("p.zerazo"));
    {
        TDoc a;
        auto *video = new TVideoItemFile;
        ASSERT_TRUE(video->LoadFromFileVideo(clip));
        // Stale stream facts: the load takes them from the file again.
        video->SetAudioStreamCount(0);
        video->DARInfo = TPoint{0, 0};
        video->PARInfo = TPoint{0, 0};
        a.Doc.AddItem(video, true);
        auto *photo = Photo(Picture(QStringLiteral("a.png"), 40, 30), 3000);
        photo->EffectsData = QStringLiteral("fx");
        photo->LayersData = TextLayersDocument();
        a.Doc.AddItem(photo, true);
        a.Doc.SaveProject(file, false, false);
    }
    TDoc b;
    ASSERT_TRUE(b.Doc.LoadProject(file, FakeIcons));
    ASSERT_EQ(b.Doc.Count(), 2);
    auto *video = dynamic_cast<TVideoItemFile *>(b.Doc.Item(0));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->AudioStreamCount(), 1);
    // 64 x 48 reduces to 4:3 and, with square pixels, gives a pixel ratio of 1:1. The saved values
    // were 0:0, so these can only come from the probe.
    EXPECT_EQ(video->DARInfo, (TPoint{4, 3}));
    EXPECT_EQ(video->PARInfo, (TPoint{1, 1}));
    // The photo's stack says "fx" but not "rot", so just the effect icon is on, and its layers
    // document switches on the text icon. The video has no layers document and keeps the text icon
    // off.
    const TFrame *photoSlide = b.TimeLine.FrameList()->GetFrame(1);
    EXPECT_TRUE(photoSlide->EffectIconVisible());
    EXPECT_FALSE(photoSlide->RotateIconVisible());
    EXPECT_TRUE(photoSlide->TextIconVisible());
    EXPECT_FALSE(b.TimeLine.FrameList()->GetFrame(0)->TextIconVisible());
}

// The stored count is an upper limit and not a promise: the load reads no further than the points
// that exist. Points also come back in time order, whatever order they have in the file.
TEST_F(ProjectLoadTest, EnvelopeCountsReadOnlyThePointsStored)
{
    const QString clip = Dir.file(QStringLiteral("clip.mkv"));
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=s=32x24:r=10:d=1"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=d=1"), QStringLiteral("-c:v"), QStringLiteral("ffv1"),
         QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")},
        clip));
    // A count no file could hold, a count below the points stored, and a negative one.
    struct TCase {
        // Kept as text and written as a string, so that each count reaches the file exactly as
        // spelled here.
        const char *Count;
        // The points expected on the slide after the load, as pairs of time and volume.
        std::vector<std::pair<int64_t, int32_t>> Points;
    };
    // Point_0 is stored at 700 and Point_1 at 100. The huge count therefore yields both, sorted to
    // 100 then 700. A count of 1 reads Point_0 alone, giving 700, and not the earliest point. A
    // count of -5 reads none.
    const TCase Cases[] = {
        {"9223372036854775807", {{100, 50}, {700, 90}}},
        {"1", {{700, 90}}},
        {"-5", {}},
    };
    for (const TCase &c : Cases) {
        auto v = std::make_unique<TVideoItemFile>();
        ASSERT_TRUE(v->LoadFromFileVideo(clip));
        const QString file = Dir.file(QStringLiteral("envelope.zerazo"));
        {
            TProjectFile out;
            out.SetFileName(file);
            out.OpenFile(false);
            TElementDocXML *root = out.AddElementXML(QStringLiteral("Project"), nullptr);
            v->SaveToFile(root, &out);
            // The envelope belongs to the slide's item, so it is hung under the element SaveToFile
            // has just added at the end of the root.
            TElementDocXML *map =
                out.AddElementXML(QStringLiteral("VolumeMapControl"), root->Elements().back().get());
            out.WriteString(map, QStringLiteral("Count"), QString::fromLatin1(c.Count));
            // Stored with the later time first, which makes the sorting visible in the case that
            // reads both points.
            const std::pair<int64_t, int32_t> stored[] = {{700, 90}, {100, 50}};
            for (size_t i = 0; i < std::size(stored); ++i) {
                TElementDocXML *p = out.AddElementXML(QStringLiteral("Point_%1").arg(i), map);
                out.WriteInteger(p, QStringLiteral("Time"), stored[i].first);
                out.WriteInteger(p, QStringLiteral("Volume"), stored[i].second);
            }
            out.FlushXML();
        }
        TDoc d;
        QElapsedTimer took;
        took.start();
        ASSERT_TRUE(d.Doc.LoadProject(file)) << c.Count;
        // A loop trusting the count of 2^63 - 1 would not end in any useful time. The limit is
        // generous, so a slow machine does not fail the test.
        EXPECT_LT(took.elapsed(), 10000) << c.Count;
        const TFrame *slide = d.TimeLine.FrameList()->GetFrame(0);
        ASSERT_NE(slide, nullptr);
        ASSERT_FALSE(slide->WavePaintData()->FileName.isEmpty());
        std::vector<std::pair<int64_t, int32_t>> points;
        for (int32_t i = 0; i < slide->VolumeMapControl()->Count(); ++i)
            points.emplace_back(slide->VolumeMapControl()->GetPoint(i).Time,
                                slide->VolumeMapControl()->GetPoint(i).Volume);
        EXPECT_EQ(points, c.Points) << c.Count;
    }
}

// Two clips from one disc are loaded twice: first with the disc in another drive, then with the
// disc in none. Only the hook's answer changes between the two loads; the project file stays the
// same.
TEST_F(ProjectLoadTest, DvdSourcesFollowTheirDisc)
{
    const auto dvdItem = [](const QString &Disc) {
        auto *v = new TVideoItemFile;
        v->isDVD = true;
        v->DVDDisc = Disc;
        // The part before the bar names the drive and may change on load. The part after it
        // selects title and chapters and has to survive unchanged.
        v->VideoFile = QStringLiteral("opendvd:/dev/sr0|Title=1,FromChapter=1,ToChapter=2");
        v->VideoSize = TPoint{720, 576};
        v->Duration = 60000;
        v->CutEnd = 60000;
        return v;
    };
    const QString file = Dir.file(QStringLiteral("dvd.zerazo"));
    TVideoItemFile *a = dvdItem(QStringLiteral("HOLIDAY"));
    TVideoItemFile *b = dvdItem(QStringLiteral("HOLIDAY"));
    WriteContainer(file, {{a}, {b}});
    delete a;
    delete b;

    QStringList asked;
    // The hook reports the drive through its last argument and returns 1 for a disc that was
    // found; the version further down returns -1 with the drive cleared. It captures the local
    // list by reference, so it must not outlive this test.
    VideoItemServices().FindDvdDrive = [&](int32_t Kind, const QString &Name, QString &Drive) {
        asked.append(QString::number(Kind) + Name);
        Drive = QStringLiteral("/dev/sr1");
        return 1;
    };
    {
        // Declared before the document it is passed to, so it is destroyed after it. Keep this
        // order wherever a host and a document are made together.
        TLoadMessagesHost host;
        TDoc d(&host);
        d.Doc.LoadProject(file);
        ASSERT_EQ(d.Doc.Count(), 2);
        EXPECT_EQ(static_cast<TVideoItemFile *>(d.Doc.Item(0))->VideoFile,
                  QStringLiteral("opendvd:/dev/sr1|Title=1,FromChapter=1,ToChapter=2"));
        // Kind 0 followed by the disc name. value(0) gives an empty string if the hook was never
        // called, so that case fails the comparison instead of reading past the list. Later
        // queries are not checked.
        EXPECT_EQ(asked.value(0), QStringLiteral("0HOLIDAY"));
        EXPECT_TRUE(host.Messages.isEmpty());
    }

    // The disc is nowhere: the clips go, with one notice for the load.
    VideoItemServices().FindDvdDrive = [](int32_t, const QString &, QString &Drive) {
        Drive.clear();
        return -1;
    };
    TLoadMessagesHost host;
    TDoc d(&host);
    d.Doc.LoadProject(file);
    EXPECT_EQ(d.Doc.Count(), 0);
    // Two clips were dropped but they share one disc, and the user is told once and not per clip.
    ASSERT_EQ(host.Messages.size(), 1);
    EXPECT_TRUE(host.Messages.front().Text.contains(QStringLiteral("HOLIDAY")));
    EXPECT_EQ(host.Messages.front().Flags, 64u);
}

// Three items go in and two come out. The numbered slot stays although its file is missing, the
// fixed photo is found again in the postcard folder by its file name, and the fixed clip found
// nowhere is dropped with a message.
TEST_F(ProjectLoadTest, TemplateKeepsPlaceholdersAndFindsFixedMedia)
{
    // The postcard folder holds the fixed photo under "Backgrounds/".
    const QString postcard = Dir.file(QStringLiteral("postcard/"));
    // postcard ends in a slash, so names are joined to it directly here and in the expected path
    // below.
    ASSERT_TRUE(QDir().mkpath(postcard + QStringLiteral("Backgrounds")));
    {
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(0xFF112233);
        ASSERT_TRUE(image.save(postcard + QStringLiteral("Backgrounds/sky.png")));
    }
    ASSERT_TRUE(QDir().mkpath(Dir.file(QStringLiteral("tpl"))));
    const QString tpl = Dir.file(QStringLiteral("tpl/card.vpt"));

    // Points to a file that does not exist. As a numbered slot waiting for the user's own media it
    // must neither be dropped nor reported.
    auto *placeholder = new TVideoItemFile;
    placeholder->VideoFile = Dir.file(QStringLiteral("gone/slot.mp4"));
    placeholder->VideoSize = TPoint{1280, 720};
    placeholder->Duration = 5000;
    placeholder->CutEnd = 5000;
    // Has no number and no copy under the postcard folder either, which makes it the one item
    // reported as missing.
    auto *fixedVideo = new TVideoItemFile;
    fixedVideo->VideoFile = Dir.file(QStringLiteral("gone/intro.mp4"));
    fixedVideo->Duration = 4000;
    fixedVideo->CutEnd = 4000;
    // The stored folder does not exist, but the name sky.png matches the image saved under
    // "Backgrounds/", and the load has to point the item there.
    TVideoItemPhoto *fixedPhoto = Photo(Dir.file(QStringLiteral("gone/sky.png")), 3000);
    WriteContainer(tpl, {{placeholder, 1}, {fixedVideo}, {fixedPhoto}});
    delete placeholder;
    delete fixedVideo;
    delete fixedPhoto;

    TLoadMessagesHost host;
    TDoc d(&host);
    int32_t ratioEvents = 0;
    // Set before the load so that an event raised during it would be counted; loading this
    // template is expected to raise none.
    d.Doc.OnUpdateRatio = [&](void *) { ++ratioEvents; };
    ASSERT_TRUE(d.Doc.LoadTemplate(tpl, nullptr, postcard));
    ASSERT_EQ(d.Doc.Count(), 2);
    EXPECT_EQ(d.Doc.Item(0)->NumberToReplace, 1);
    // The photo was written third and is now at index 1, because the dropped clip stood between it
    // and the slot.
    EXPECT_EQ(static_cast<TVideoItemPhoto *>(d.Doc.Item(1))->PhotoFile,
              postcard + QStringLiteral("Backgrounds/sky.png"));
    // Only the fixed clip missing everywhere is reported; no missing-file dialog for it.
    ASSERT_EQ(host.Messages.size(), 1);
    EXPECT_EQ(host.Messages.front().Text, QStringLiteral("File ") +
                                              Dir.file(QStringLiteral("gone/intro.mp4")) +
                                              QStringLiteral(" not found."));
    EXPECT_EQ(host.Messages.front().Flags, 16u);
    EXPECT_TRUE(host.Asked.isEmpty());
    EXPECT_TRUE(d.Doc.VideoPostCard());
    EXPECT_FALSE(d.Doc.Modified());
    EXPECT_TRUE(d.Doc.FileNameBkp().isEmpty());
    EXPECT_EQ(ratioEvents, 0);

    // The same container under a project's name is no postcard.
    const QString asProject = Dir.file(QStringLiteral("tpl/card.zerazo"));
    ASSERT_TRUE(QFile::copy(tpl, asProject));
    // Loads into the same document, whose postcard flag is still true from the first load. The
    // flag therefore has to be set anew on each load, by the file's extension.
    ASSERT_TRUE(d.Doc.LoadTemplate(asProject, nullptr, postcard));
    EXPECT_FALSE(d.Doc.VideoPostCard());

    // A stop from the progress dialog answers false.
    host.StopAt = 1;
    // Index 0 passes and index 1 stops. A stopped template load fails, unlike LoadProject, which
    // answers true and keeps what it has read.
    EXPECT_FALSE(d.Doc.LoadTemplate(tpl, nullptr, postcard));
}

TEST_F(ProjectLoadTest, NewerTemplateIsRefused)
{
    const QString tpl = Dir.file(QStringLiteral("new.vpt"));
    TVideoItemPhoto *photo = Photo(Picture(QStringLiteral("a.png"), 40, 30), 3000);
    // 27 is one above the 26 used elsewhere, and the photo itself exists, so the major version
    // alone decides the refusal.
    WriteContainer(tpl, {{photo}}, 27);
    delete photo;
    TLoadMessagesHost host;
    TDoc d(&host);
    EXPECT_FALSE(d.Doc.LoadTemplate(tpl, nullptr, Dir.file(QStringLiteral("postcard/"))));
    ASSERT_EQ(host.Messages.size(), 1);
    EXPECT_EQ(host.Messages.front().Text, MSG_TEMPLATE_LOAD_ERROR);
    EXPECT_EQ(d.Doc.Count(), 0);
    // The refusal comes after wave extraction was paused, so the early way out must resume it as
    // well.
    EXPECT_EQ(host.Pauses, 1);
    EXPECT_FALSE(host.WavesPaused);
}

// LoadTraksTemplate takes the tracks and the duration from a template but none of its slides: the
// container holds a photo, yet the document stays empty. A template without music is a success
// with no tracks, not an error.
TEST_F(ProjectLoadTest, TemplateMusicAloneWithoutMusic)
{
    const QString tpl = Dir.file(QStringLiteral("quiet.vpt"));
    TVideoItemPhoto *photo = Photo(Picture(QStringLiteral("a.png"), 40, 30), 3000);
    WriteContainer(tpl, {{photo}});
    delete photo;
    TLoadMessagesHost host;
    TDoc d(&host);
    // Starts at -1 so that a load which forgets to fill the reference argument is noticed.
    int64_t duration = -1;
    EXPECT_TRUE(d.Doc.LoadTraksTemplate(tpl, Dir.file(QStringLiteral("postcard/")), duration));
    EXPECT_EQ(host.Pauses, 1);
    EXPECT_FALSE(host.WavesPaused);
    EXPECT_EQ(duration, 12000);
    EXPECT_EQ(d.TimeLine.TrackList()->Count(), 0);
    EXPECT_EQ(d.Doc.Count(), 0);
    EXPECT_EQ(d.Doc.PrjFileName(), tpl);
    EXPECT_FALSE(d.Doc.PrjLoadFlag());
}

// A file of one byte: enough for the load's existence checks.
QString Touch(const QString &Path)
{
    // The file is closed when f goes out of scope, so the byte is on disk by the time the caller
    // has the path.
    QFile f(Path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    return Path;
}

// The file is put together by hand from elements of older projects, with the track and layer texts
// produced by the same writers the program uses. The checks then follow each element to its place
// in the document.
TEST_F(ProjectLoadTest, OlderProjectElementsLoadLikeCurrentOnes)
{
    const QString song = Touch(Dir.file(QStringLiteral("song.mp3")));
    const QString voice = Touch(Dir.file(QStringLiteral("voice.wav")));
    TTimeLineModel source;
    const auto addTrack = [](TTrackList *List, const QString &File, int64_t Start, int32_t Level) {
        auto *t = new TMusicTrack(List);
        t->FileName = File;
        t->Duration = 4000;
        t->CutEnd = 4000;
        t->SetTimeStart(Start);
        t->SetLevel(Level);
        List->AddTrack(t, true);
    };
    addTrack(source.TrackList(), song, 0, 0);
    // The later recording is added first and on a higher level, so both the sorting by time and
    // the move to a single level show in the loaded list.
    addTrack(source.RecordsTrackList(), voice, 6000, 2);
    addTrack(source.RecordsTrackList(), voice, 1000, 1);
    // Switched on in the source only. The parameters written to the file below hold nothing but a
    // volume, so the loaded list must come back with its faders off.
    source.RecordsTrackList()->SetFadersEnabled(true);
    // Guards for the test itself: if the source list already sorted its tracks or put them on
    // level 0, the checks after the load would pass without proving anything.
    ASSERT_EQ(source.RecordsTrackList()->GetTrack(0)->TimeStart(), 6000);
    ASSERT_NE(source.RecordsTrackList()->GetTrack(0)->Level(), 0);
    auto *layer = new TLayerTrack(source.LayersList());
    layer->Title = QStringLiteral("Caption");
    layer->CutEnd = 3000;
    source.LayersList()->AddLayer(layer, true);

    const QString file = Dir.file(QStringLiteral("old.zuvor"));
    // Entry 1 repeats entry 0 in other letter case, entry 2 is a project and entry 3 an overlay
    // clip. After the load only entries 0 and 5 are left, so the comparison of names ignores case.
    const QStringList projectFiles = {QStringLiteral("/home/ann/Clip.mp4"),
                                      QStringLiteral("/home/ann/CLIP.MP4"),
                                      QStringLiteral("/home/ann/old.zerazo"),
                                      QStringLiteral("/home/ann/overlay.plvcvdt"),
                                      QString(),
                                      QStringLiteral("/home/ann/b.mov")};
    {
        TProjectFile out;
        out.SetFileName(file);
        out.OpenFile(false);
        TElementDocXML *root = out.AddElementXML(QStringLiteral("Project"), nullptr);
        TElementDocXML *v = out.AddElementXML(QStringLiteral("VersionInfo"), root);
        out.WriteInteger(v, QStringLiteral("MajNumber"), 26);
        // A high minor number does not stop the load: it is kept and no message appears, whereas a
        // higher major number is refused in NewerTemplateIsRefused.
        out.WriteInteger(v, QStringLiteral("MinNumber"), 99);
        TElementDocXML *layers = out.AddElementXML(QStringLiteral("Layers"), root);
        // The template text lost its mark and one more character: "?xml" stands at position 3.
        out.WriteString(layers, QStringLiteral("LayersData"), QStringLiteral("ab?xml version=\"1.0\"?><T/>"));
        out.WriteString(layers, QStringLiteral("LayersDataInfo"),
                        SaveLayersToXml(source.LayersList(), lrkLayers));
        out.WriteString(out.AddElementXML(QStringLiteral("Musics"), root), QStringLiteral("MusicsData"),
                        SaveTracksToXml(QStringLiteral("TracksDataInfo"), source.TrackList()));
        TElementDocXML *music = out.AddElementXML(QStringLiteral("TrackListParams"), root);
        // More than a byte can hold. The load keeps the low eight bits, 300 - 256 = 44, and does
        // not cut the value off at 255.
        out.WriteInteger(music, QStringLiteral("Volume"), 300);
        out.WriteBoolean(music, QStringLiteral("FadersEnabled"), true);
        out.WriteInteger(music, QStringLiteral("FadersStart"), 700);
        out.WriteInteger(music, QStringLiteral("FadersEnd"), 800);
        out.WriteString(out.AddElementXML(QStringLiteral("Records"), root), QStringLiteral("RecordsData"),
                        SaveTracksToXml(QStringLiteral("TracksDataInfo"), source.RecordsTrackList()));
        out.WriteInteger(out.AddElementXML(QStringLiteral("RecordsListParams"), root),
                         QStringLiteral("Volume"), 60);
        TElementDocXML *audio = out.AddElementXML(QStringLiteral("Audio_0"),
                                                  out.AddElementXML(QStringLiteral("AudioProject"), root));
        out.WriteString(audio, QStringLiteral("FileName"), song);
        // These older audio entries count in seconds: 2 and 3 become 2000 and 3000 ms in the
        // loaded list.
        out.WriteInteger(audio, QStringLiteral("TimeStart"), 2);
        out.WriteInteger(audio, QStringLiteral("TimeLength"), 3);
        TElementDocXML *files = out.AddElementXML(QStringLiteral("ProjectFiles"), root);
        for (const QString &f : projectFiles)
            out.WriteString(out.AddElementXML(QStringLiteral("File"), files), QStringLiteral("FileName"), f);
        out.FlushXML();
    }

    TLoadMessagesHost host;
    TDoc d(&host);
    ASSERT_TRUE(d.Doc.LoadProject(file));
    EXPECT_TRUE(host.Messages.isEmpty());
    EXPECT_EQ(d.Doc.PrjMajor(), 26);
    EXPECT_EQ(d.Doc.PrjMinor(), 99);
    EXPECT_EQ(d.Doc.Name, QStringLiteral("old"));
    // The two characters in front of "?xml" are gone and the full opening mark stands in their
    // place; everything from "?xml" on is unchanged.
    EXPECT_EQ(d.Doc.LayersData(), QStringLiteral("&п;&»;&ї;&#60;?xml version=\"1.0\"?><T/>"));
    ASSERT_EQ(d.TimeLine.LayersList()->GetCount(), 1);
    EXPECT_EQ(d.TimeLine.LayersList()->GetLayer(0)->Title, QStringLiteral("Caption"));

    TTrackList *music = d.TimeLine.TrackList();
    ASSERT_EQ(music->Count(), 1);
    EXPECT_EQ(music->GetTrack(0)->FileName, song);
    EXPECT_EQ(music->Volume(), 300 % 256);
    EXPECT_TRUE(music->FadersEnabled());
    EXPECT_EQ(music->FadersStart(), 700);
    EXPECT_EQ(music->FadersEnd(), 800);
    // Voice tracks come back on one level in time order; their faders are off unless stated.
    TTrackList *records = d.TimeLine.RecordsTrackList();
    ASSERT_EQ(records->Count(), 2);
    EXPECT_EQ(records->GetTrack(0)->TimeStart(), 1000);
    EXPECT_EQ(records->GetTrack(1)->TimeStart(), 6000);
    EXPECT_EQ(records->GetTrack(0)->Level(), 0);
    EXPECT_EQ(records->GetTrack(1)->Level(), 0);
    EXPECT_EQ(records->Volume(), 60);
    EXPECT_FALSE(records->FadersEnabled());

    ASSERT_EQ(d.Doc.AudioList->AudioFiles.size(), 1u);
    EXPECT_EQ(d.Doc.AudioList->AudioFiles.front().FileName, song);
    EXPECT_EQ(d.Doc.AudioList->AudioFiles.front().TimeStart, 2000);
    EXPECT_EQ(d.Doc.AudioList->AudioFiles.front().TimeLength, 3000);
    // Projects, overlay clips and repeats are no project files.
    EXPECT_TRUE(d.Doc.ProjectFilesExists());
    EXPECT_EQ(d.Doc.ProjectFiles(), (QStringList{projectFiles[0], projectFiles[5]}));
    // A file without "MixMusic" does not mix.
    EXPECT_FALSE(d.Doc.MixMusic());
    // The file above states neither the mixing switch nor its volume, so both values are what a
    // load leaves when the elements are absent.
    EXPECT_EQ(d.Doc.MixVol(), 32);
}

// Each case writes only a ratio, loads it and checks four effects: the ratio event, the layout
// request to the host, the switch to automatic ratio and the storyboard thumbnail size.
TEST_F(ProjectLoadTest, RatioOfTheFileAndThePreviewLayout)
{
    struct TCase {
        TPoint Ratio;
        bool Auto;
        // How many times OnUpdateRatio is expected to fire.
        int32_t Events;
        QList<TPoint> Layouts;
        TPoint StoryBoard;
    };
    // All cases start from thumbnails of 40 x 30. For 16:9 the height stays 30 and the width
    // becomes 30 * 16 / 9 = 53.3, cut to 53. A ratio of 0:0 means automatic and raises no event. A
    // negative side still counts as fixed and raises the event, but changes neither layout nor
    // thumbnails.
    const TCase cases[] = {
        {{0, 0}, true, 0, {}, {40, 30}},
        // The storyboard thumbnails keep their height.
        {{16, 9}, false, 1, {{16, 9}}, {53, 30}},
        // Fixed, but nothing to lay out.
        {{-4, 3}, false, 1, {}, {40, 30}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Ratio.X);
        const QString file = Dir.file(QStringLiteral("ratio.zerazo"));
        {
            TProjectFile out;
            out.SetFileName(file);
            out.OpenFile(false);
            TElementDocXML *root = out.AddElementXML(QStringLiteral("Project"), nullptr);
            TElementDocXML *ratio = out.AddElementXML(QStringLiteral("Ratio"), root);
            out.WriteInteger(ratio, QStringLiteral("X"), c.Ratio.X);
            out.WriteInteger(ratio, QStringLiteral("Y"), c.Ratio.Y);
            out.FlushXML();
        }
        TLoadMessagesHost host;
        TDoc d(&host);
        d.Doc.StoryBoardRatio = TPoint{40, 30};
        int32_t events = 0;
        // The sender arrives as a bare pointer and must be the document itself, since a handler
        // has nothing else to recognise it by.
        d.Doc.OnUpdateRatio = [&](void *Sender) {
            EXPECT_EQ(Sender, &d.Doc);
            ++events;
        };
        ASSERT_TRUE(d.Doc.LoadProject(file));
        EXPECT_EQ(d.Doc.AutoRatio(), c.Auto);
        EXPECT_EQ(d.Doc.Ratio(), c.Ratio);
        EXPECT_EQ(events, c.Events);
        EXPECT_EQ(host.Layouts, c.Layouts);
        EXPECT_EQ(host.AutoRatios, c.Auto ? 1 : 0);
        EXPECT_EQ(d.Doc.StoryBoardRatio, c.StoryBoard);
        EXPECT_EQ(host.Pauses, 1);
        EXPECT_FALSE(host.WavesPaused);
    }
}

// Two backups with the same contents are loaded. One lies beside a project of the same base name
// and is tied to it; the other has no such neighbour and becomes an untitled project.
TEST_F(ProjectLoadTest, BackupsAreNamedAfterTheirProject)
{
    const QString pic = Picture(QStringLiteral("b.png"), 8, 6);
    const QString project = Dir.file(QStringLiteral("Trip.zerazo"));
    {
        TDoc a;
        a.Doc.AddItem(Photo(pic, 4000), true);
        a.Doc.SaveProject(project, false, false);
    }
    const QString backup = Dir.file(QStringLiteral("Trip.bkpve"));
    ASSERT_TRUE(QFile::copy(project, backup));
    // Read-only on purpose of the check at the end: the load has to give the owner write access
    // back.
    ASSERT_TRUE(QFile::setPermissions(backup, QFile::ReadOwner));

    TDoc d;
    ASSERT_TRUE(d.Doc.LoadProject(backup));
    EXPECT_EQ(d.Doc.Count(), 1);
    EXPECT_EQ(d.Doc.Name, QStringLiteral("Trip"));
    // A restored backup counts as changed straight after loading, because its contents have not
    // been saved to the project file yet.
    EXPECT_TRUE(d.Doc.Modified());
    // The restored work is still the project's: a save writes the file the backup lies beside.
    EXPECT_EQ(d.Doc.PrjFileName(), project);
    EXPECT_EQ(d.Doc.FileNameBkp(), backup);
    // A read-only backup from elsewhere is made writable: it is replaced and deleted later.
    EXPECT_TRUE(QFile::permissions(backup) & QFile::WriteOwner);

    // Alone, a backup from elsewhere loads untitled, its next backup going to the backup folder.
    const QString lone = Dir.file(QStringLiteral("Lone.bkpve"));
    ASSERT_TRUE(QFile::copy(project, lone));
    // A new document, so that no name or path from the first backup can carry over into these
    // checks.
    TDoc e;
    ASSERT_TRUE(e.Doc.LoadProject(lone));
    EXPECT_TRUE(e.Doc.Modified());
    EXPECT_TRUE(e.Doc.PrjFileName().isEmpty());
    // Only the beginning is compared, which leaves room for anything appended to the default name.
    EXPECT_TRUE(e.Doc.Name.startsWith(NEW_PROJECT_NAME_DEF));
    EXPECT_EQ(e.Doc.FileNameBkp(),
              IncludeTrailingPathDelimiter(AppDataFolder) + QStringLiteral("LastBackup/Lone.bkpve"));
}

TEST_F(ProjectLoadTest, StopKeepsTheItemsReadSoFar)
{
    const QString pic = Picture(QStringLiteral("s.png"), 40, 30);
    const QString file = Dir.file(QStringLiteral("three.zerazo"));
    std::vector<std::unique_ptr<TVideoItemPhoto>> photos;
    for (int i = 0; i < 3; ++i)
        photos.emplace_back(Photo(pic, 3000));
    // Root: "VersionInfo", "ProjectDuration", then the items.
    WriteContainer(file, {{photos[0].get()}, {photos[1].get()}, {photos[2].get()}});
    TLoadMessagesHost host;
    // Indexes 0 and 1 are the version and the duration and index 2 is the first photo. The stop at
    // 3 comes before the second photo, so one slide remains.
    host.StopAt = 3;
    TDoc d(&host);
    EXPECT_TRUE(d.Doc.LoadProject(file));
    EXPECT_EQ(d.Doc.Count(), 1);
    EXPECT_EQ(d.TimeLine.FrameList()->Count(), 1);
    EXPECT_EQ(d.Doc.Name, QStringLiteral("three"));
    // A stopped load is treated like a finished one: the document has its name, counts as
    // unmodified and gets its backup path beside the project.
    EXPECT_FALSE(d.Doc.Modified());
    EXPECT_EQ(d.Doc.FileNameBkp(), Dir.file(QStringLiteral("three.bkpve")));
}

// The first clip carries all the values that need mending, the second only the odd height, so it
// also shows that attached audio is not removed in general. The files hold a single byte, so the
// expected size can only come from the stored values.
TEST_F(ProjectLoadTest, VideoItemsAreMendedOnLoad)
{
    const QString overlay = Touch(Dir.file(QStringLiteral("fx.plvcvdt")));
    const QString song = Touch(Dir.file(QStringLiteral("song.mp3")));
    const auto video = [&](const QString &Name, int64_t Begin, int64_t End, int32_t Transition,
                           const QString &Audio) {
        auto v = std::make_unique<TVideoItemFile>();
        v->VideoFile = Touch(Dir.file(Name));
        v->VideoSize = TPoint{1920, 1081};
        v->Duration = 20000;
        v->CutBegin = Begin;
        v->CutEnd = End;
        v->Transition.Duration = Transition;
        TAudioFile attached;
        attached.FileName = Audio;
        attached.TimeLength = 1000;
        v->AudioList->AudioFiles.push_back(attached);
        return v;
    };
    // The cut begins at 9000 and ends at 1000, so the load swaps the two. That leaves 8000 ms, and
    // the transition of 6000 comes down to 4000, half of it.
    const auto a = video(QStringLiteral("a.mp4"), 9000, 1000, 6000, overlay);
    const auto b = video(QStringLiteral("b.mp4"), 0, 20000, 0, song);
    const QString file = Dir.file(QStringLiteral("clips.zerazo"));
    WriteContainer(file, {{a.get()}, {b.get()}});

    TLoadMessagesHost host;
    TDoc d(&host);
    ASSERT_TRUE(d.Doc.LoadProject(file));
    ASSERT_EQ(d.Doc.Count(), 2);
    auto *first = static_cast<TVideoItemFile *>(d.Doc.Item(0));
    EXPECT_EQ(first->CutBegin, 1000);
    EXPECT_EQ(first->CutEnd, 9000);
    EXPECT_EQ(first->Transition.Duration, 4000);
    // The slide in the time line has to show the mended transition, not the stored one, so the two
    // must agree after the load.
    EXPECT_EQ(d.TimeLine.FrameList()->GetFrame(0)->EffectDuration(), 4000);
    // An odd frame height is made even.
    EXPECT_EQ(d.Doc.VideoWidth, 1920);
    EXPECT_EQ(d.Doc.VideoHeigth, 1082);
    // An overlay clip's attached audio goes; other attached audio stays and shows.
    EXPECT_TRUE(first->AudioList->AudioFiles.empty());
    EXPECT_FALSE(d.TimeLine.FrameList()->GetFrame(0)->SoundIconVisible());
    EXPECT_EQ(static_cast<TVideoItemFile *>(d.Doc.Item(1))->AudioList->AudioFiles.size(), 1u);
    EXPECT_TRUE(d.TimeLine.FrameList()->GetFrame(1)->SoundIconVisible());
}

TEST_F(ProjectLoadTest, StreamLoadAsksOnlyForMissingPhotos)
{
    const QString clip = Touch(Dir.file(QStringLiteral("gone.mp4")));
    const QString pic = Picture(QStringLiteral("gone.png"), 40, 30);
    // The same stream object is saved to and then loaded from, with no rewind in between by the
    // caller.
    TMemoryStream stream;
    {
        TDoc a;
        auto *v = new TVideoItemFile;
        v->VideoFile = clip;
        v->VideoSize = TPoint{64, 48};
        v->Duration = 5000;
        v->CutEnd = 5000;
        a.Doc.AddItem(v, true);
        a.Doc.AddItem(Photo(pic, 3000), true);
        a.Doc.SaveProject(&stream, false);
    }
    // Removed only after the project was saved, so the stored paths refer to files that are now
    // gone.
    ASSERT_TRUE(QFile::remove(clip));
    ASSERT_TRUE(QFile::remove(pic));
    TLoadMessagesHost host;
    TDoc d(&host);
    EXPECT_TRUE(d.Doc.LoadProjectFromStream(&stream));
    // No project folder to search from: the clip goes unasked; the ignored photo stays.
    EXPECT_EQ(host.Asked, QStringList{pic});
    ASSERT_EQ(d.Doc.Count(), 1);
    // Type 2 is the photo; the clip is the item that was dropped. The photo stays although its
    // file is missing, because the host answered with ignore.
    EXPECT_EQ(d.Doc.Item(0)->TypeItem, 2);
    EXPECT_EQ(host.Pauses, 1);
    EXPECT_FALSE(host.WavesPaused);
}

// A fixed photo differs from a fixed clip: both are reported when found nowhere, but the photo is
// then also asked about. Log is used here because the order of message and question is the point.
TEST_F(ProjectLoadTest, TemplatePhotoMissingEverywhereIsReportedThenAsked)
{
    ASSERT_TRUE(QDir().mkpath(Dir.file(QStringLiteral("tpl"))));
    const QString tpl = Dir.file(QStringLiteral("tpl/card.vpt"));
    const QString gone = Dir.file(QStringLiteral("gone/rose.png"));
    const std::unique_ptr<TVideoItemPhoto> photo(Photo(gone, 3000));
    WriteContainer(tpl, {{photo.get()}});
    TLoadMessagesHost host;
    TDoc d(&host);
    d.Doc.LoadTemplate(tpl, nullptr, Dir.file(QStringLiteral("postcard/")));
    EXPECT_EQ(host.Log, (QStringList{QStringLiteral("message File ") + gone + QStringLiteral(" not found."),
                                     QStringLiteral("ask ") + gone}));
}

} // namespace

// The cuts and lengths are checked before any frames are laid out. A cut end beyond the clip is
// pulled back to its length, while a cut begin beyond it, a negative cut or an item longer than a
// day refuses the whole project.
TEST_F(ProjectLoadTest, StoredTimesAreHeldInsideTheirItemOrRefusedAtOnce)
{
    const QString clip = Dir.file(QStringLiteral("two.mkv"));
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=32x24:r=10:d=2"), QStringLiteral("-c:v"),
                                        QStringLiteral("ffv1")},
                                       clip));
    const QString picture = Picture(QStringLiteral("still.png"), 40, 30);
    // A 2 s clip as stored: its own length (0 when the project does not know it), cut and speed.
    const auto video = [&](int64_t FileUs, int64_t Begin, int64_t End, float Speed = 1.0f) {
        auto v = std::make_unique<TVideoItemFile>();
        v->VideoFile = clip;
        // In microseconds, unlike the cuts, which are in milliseconds: 2000000 here and a cut end
        // of 2000 both mean 2 s.
        v->SetFileDuration(FileUs);
        v->CutBegin = Begin;
        v->CutEnd = End;
        v->UpdateVideo.SpeedVideo = Speed;
        // No transition, so its own limits cannot influence the cut that is checked.
        v->Transition.Duration = 0;
        return std::unique_ptr<TVideoItem>(std::move(v));
    };
    const char *cutOutside = "has a length or a cut outside what it can hold";
    // A day is 86400 s. The slowed clip lasts 2 / 0.00001 = 200000 s, over two days, and the
    // shorter photo is one second above the limit. With no stored length the load takes the 2 s
    // from the file, so a cut end of 2^32 still comes back as 2000.
    const struct {
        const char *Name;
        // A factory, so that each item is created only when its row runs.
        std::function<std::unique_ptr<TVideoItem>()> Make;
        // The cut the load keeps; both -1 when the project is refused, for Refused.
        int64_t Begin, End;
        // Rows that leave out the last value expect this text, and rows that load successfully
        // never look at it.
        const char *Refused = "lasts longer than a day";
    } rows[] = {
        {"cut end of 2^31 - 1 ms, length stored", [&] { return video(2000000, 0, 2147483647); }, 0, 2000},
        {"cut end of 2^32 ms, length not stored", [&] { return video(0, 0, 4294967296); }, 0, 2000},
        {"cut begin of 2^32 ms", [&] { return video(2000000, 4294967296, 500); }, -1, -1, cutOutside},
        {"cut begin of 2^63 - 1 ms, length not stored", [&] { return video(0, INT64_MAX, 500); }, -1, -1,
         cutOutside},
        {"negative cut", [&] { return video(2000000, -4294967296, -5); }, -1, -1, cutOutside},
        {"clip of 24 days", [&] { return video(2147483647000, 0, 2000); }, -1, -1},
        {"2 s played at a 100000th of its speed", [&] { return video(2000000, 0, 2000, 1e-5f); }, -1, -1},
        {"photo of 24 days", [&] { return std::unique_ptr<TVideoItem>(Photo(picture, 2147483647)); }, -1, -1},
        {"photo of a day and a second", [&] { return std::unique_ptr<TVideoItem>(Photo(picture, 86401000)); },
         -1, -1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // Kept to the end of the row, because its type is needed later to tell which file name the
        // refusal must quote.
        const std::unique_ptr<TVideoItem> item = row.Make();
        const QString file = Dir.file(QStringLiteral("times.zerazo"));
        WriteContainer(file, {{item.get()}});
        TDoc d;
        QElapsedTimer took;
        took.start();
        QString refusal;
        bool loaded = false;
        // A refusal arrives as EReadError and not as a false result, and loaded then keeps its
        // false. Any other exception escapes and fails the test.
        try {
            loaded = d.Doc.LoadProject(file);
        } catch (const EReadError &E) {
            refusal = E.Message();
        }
        EXPECT_LT(took.elapsed(), 10000); // never a walk through days of frames
        if (row.End < 0) {
            EXPECT_FALSE(loaded);
            EXPECT_TRUE(refusal.contains(QLatin1String(row.Refused))) << refusal.toStdString();
            // The message must name the offending media file in double quotes, so the user can
            // tell which item caused the refusal.
            const QString name = item->TypeItem == 1 ? clip : picture;
            EXPECT_TRUE(refusal.contains(QLatin1Char('"') + name + QLatin1Char('"')))
                << refusal.toStdString();
            continue;
        }
        ASSERT_TRUE(loaded) << refusal.toStdString();
        ASSERT_EQ(d.Doc.Count(), 1);
        const auto *kept = static_cast<const TVideoItemFile *>(d.Doc.Item(0));
        EXPECT_EQ(kept->CutBegin, row.Begin);
        // The length read from the file may be a millisecond off after conversion; the project
        // duration below gets the same allowance, hence 2001.
        EXPECT_NEAR(double(kept->CutEnd), double(row.End), 1.0);
        EXPECT_LE(d.Doc.GetProjectDuration(), 2001);
    }
}
