// Slide refreshes, the clip probe and DVD re-pointing on load, and postcard template loading.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/FileUtils.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/project/ProjectFile.h"
#include "src/project/ProjectHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/SimploXML.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{

class TMessagesHost : public TProjectHost
{
public:
    void ShowMessage(const QString &Text, uint32_t Flags) override { Messages.append({Text, Flags}); }
    int32_t FileNotFound(QString &FileName) override
    {
        Asked.append(FileName);
        return FileNotFoundIgnore;
    }
    bool LoadProgress(int32_t Index, int32_t) override { return Index < StopAt; }

    struct TMessage {
        QString Text;
        uint32_t Flags;
    };
    QList<TMessage> Messages;
    QStringList Asked;
    int32_t StopAt = 1 << 30;
};

struct TDoc {
    explicit TDoc(TProjectHost *Host = nullptr) : Doc(Host) { Doc.StoryBoard = &TimeLine; }
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
};

// Effect stacks named by their text: "fx" has an image effect, "rot" a rotation.
TItemEffectIcons FakeIcons(const QString &EffectsData)
{
    TItemEffectIcons I;
    I.Effect = EffectsData.contains(QStringLiteral("fx"));
    I.Rotate = EffectsData.contains(QStringLiteral("rot"));
    return I;
}

// A layer document with two text layers with text and one without.
QString TextLayersDocument()
{
    TVyqProjectView Doc(nullptr);
    EXPECT_TRUE(LoadVyqTemplateFromString(&Doc, QString()));
    auto *Page = dynamic_cast<TVyqPage *>(Doc.View()->Pages()->Items(0));
    VyqCreate<TVyqLayerText>(Page->Layers())->Text()->SetText(QStringLiteral("Hello"));
    VyqCreate<TVyqLayerText>(Page->Layers())->Text()->SetText(QString());
    VyqCreate<TVyqLayerText>(Page->Layers())->Text()->SetText(QStringLiteral("World"));
    QString Text;
    EXPECT_TRUE(SaveVyqTemplateToString(&Doc, Text));
    return Text;
}

class ProjectLoadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices();
    }
    void TearDown() override { InstallVideoItemServices(); }

    QString Picture(const QString &Name, int W, int H)
    {
        QImage image(W, H, QImage::Format_ARGB32);
        image.fill(0xFF336699);
        const QString path = Dir.file(Name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    static TVideoItemPhoto *Photo(const QString &File, int64_t Duration)
    {
        auto *p = new TVideoItemPhoto;
        p->PhotoFile = File;
        p->Duration = Duration;
        return p;
    }

    // Writes a container holding the given items, with their placeholder numbers.
    struct TItemSpec {
        TVideoItem *Item;
        int64_t NumberToReplace = 0;
    };
    void WriteContainer(const QString &File, const std::vector<TItemSpec> &Items, int32_t Major = 26)
    {
        TProjectFile out;
        out.SetFileName(File);
        out.OpenFile(false);
        TElementDocXML *root = out.AddElementXML(QStringLiteral("Project"), nullptr);
        TElementDocXML *v = out.AddElementXML(QStringLiteral("VersionInfo"), root);
        out.WriteInteger(v, QStringLiteral("MajNumber"), Major);
        out.WriteInteger(v, QStringLiteral("MinNumber"), 0);
        out.WriteInteger(root, QStringLiteral("ProjectDuration"), 12000);
        for (const TItemSpec &s : Items) {
            s.Item->SaveToFile(root, &out);
            if (s.NumberToReplace > 0)
                out.WriteInteger(root->Elements().back().get(), QStringLiteral("NumberToReplace"),
                                 s.NumberToReplace);
        }
        out.FlushXML();
    }

    TempDir Dir;
};

TEST_F(ProjectLoadTest, UpdateItemRefreshesTheSelectedSlide)
{
    TDoc d;
    d.Doc.StoryBoardRatio = TPoint{64, 36};
    const QString pic = Picture(QStringLiteral("a.png"), 80, 60);
    d.Doc.AddItem(Photo(pic, 3000), true);
    d.Doc.AddItem(Photo(pic, 3000), true);
    d.Doc.Item(1)->EffectsData = QStringLiteral("fx rot");
    int32_t raised = -2;
    QSize picture;
    d.Doc.OnAfterUpdateItem = [&](int32_t Index, TVideoItemFile *Video, TBitmap32 *Preview) {
        raised = Index;
        EXPECT_EQ(Video, nullptr);
        picture = Preview ? QSize(Preview->Width(), Preview->Height()) : QSize();
    };
    ASSERT_EQ(d.TimeLine.FrameIndex(), 1);
    TFrame *slide = d.TimeLine.FrameList()->GetFrame(1);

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
    d.TimeLine.SetFrameIndex(-1);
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
    EXPECT_EQ(d.Doc.GetCountTextLayers(-1), 0);
    EXPECT_EQ(d.Doc.GetCountTextLayers(0), 0);
    EXPECT_EQ(d.Doc.GetCountTextLayers(1), 2);
    EXPECT_EQ(d.Doc.GetCountTextLayers(2), 0);
}

TEST_F(ProjectLoadTest, LoadProbesClipsAndSetsSlideIcons)
{
    const QString clip = Dir.file(QStringLiteral("clip.mkv"));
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
    EXPECT_EQ(video->DARInfo, (TPoint{4, 3}));
    EXPECT_EQ(video->PARInfo, (TPoint{1, 1}));
    const TFrame *photoSlide = b.TimeLine.FrameList()->GetFrame(1);
    EXPECT_TRUE(photoSlide->EffectIconVisible());
    EXPECT_FALSE(photoSlide->RotateIconVisible());
    EXPECT_TRUE(photoSlide->TextIconVisible());
    EXPECT_FALSE(b.TimeLine.FrameList()->GetFrame(0)->TextIconVisible());
}

TEST_F(ProjectLoadTest, DvdSourcesFollowTheirDisc)
{
    const auto dvdItem = [](const QString &Disc) {
        auto *v = new TVideoItemFile;
        v->isDVD = true;
        v->DVDDisc = Disc;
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
    VideoItemServices().FindDvdDrive = [&](int32_t Kind, const QString &Name, QString &Drive) {
        asked.append(QString::number(Kind) + Name);
        Drive = QStringLiteral("/dev/sr1");
        return 1;
    };
    {
        TMessagesHost host;
        TDoc d(&host);
        d.Doc.LoadProject(file);
        ASSERT_EQ(d.Doc.Count(), 2);
        EXPECT_EQ(static_cast<TVideoItemFile *>(d.Doc.Item(0))->VideoFile,
                  QStringLiteral("opendvd:/dev/sr1|Title=1,FromChapter=1,ToChapter=2"));
        EXPECT_EQ(asked.value(0), QStringLiteral("0HOLIDAY"));
        EXPECT_TRUE(host.Messages.isEmpty());
    }

    // The disc is nowhere: the clips go, with one notice for the load.
    VideoItemServices().FindDvdDrive = [](int32_t, const QString &, QString &Drive) {
        Drive.clear();
        return -1;
    };
    TMessagesHost host;
    TDoc d(&host);
    d.Doc.LoadProject(file);
    EXPECT_EQ(d.Doc.Count(), 0);
    ASSERT_EQ(host.Messages.size(), 1);
    EXPECT_TRUE(host.Messages.front().Text.contains(QStringLiteral("HOLIDAY")));
    EXPECT_EQ(host.Messages.front().Flags, 64u);
}

TEST_F(ProjectLoadTest, TemplateKeepsPlaceholdersAndFindsFixedMedia)
{
    // The postcard folder holds the fixed photo under "Backgrounds/".
    const QString postcard = Dir.file(QStringLiteral("postcard/"));
    ASSERT_TRUE(QDir().mkpath(postcard + QStringLiteral("Backgrounds")));
    {
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(0xFF112233);
        ASSERT_TRUE(image.save(postcard + QStringLiteral("Backgrounds/sky.png")));
    }
    ASSERT_TRUE(QDir().mkpath(Dir.file(QStringLiteral("tpl"))));
    const QString tpl = Dir.file(QStringLiteral("tpl/card.vpt"));

    auto *placeholder = new TVideoItemFile;
    placeholder->VideoFile = Dir.file(QStringLiteral("gone/slot.mp4"));
    placeholder->VideoSize = TPoint{1280, 720};
    placeholder->Duration = 5000;
    placeholder->CutEnd = 5000;
    auto *fixedVideo = new TVideoItemFile;
    fixedVideo->VideoFile = Dir.file(QStringLiteral("gone/intro.mp4"));
    fixedVideo->Duration = 4000;
    fixedVideo->CutEnd = 4000;
    TVideoItemPhoto *fixedPhoto = Photo(Dir.file(QStringLiteral("gone/sky.png")), 3000);
    WriteContainer(tpl, {{placeholder, 1}, {fixedVideo}, {fixedPhoto}});
    delete placeholder;
    delete fixedVideo;
    delete fixedPhoto;

    TMessagesHost host;
    TDoc d(&host);
    int32_t ratioEvents = 0;
    d.Doc.OnUpdateRatio = [&](void *) { ++ratioEvents; };
    ASSERT_TRUE(d.Doc.LoadTemplate(tpl, nullptr, postcard));
    ASSERT_EQ(d.Doc.Count(), 2);
    EXPECT_EQ(d.Doc.Item(0)->NumberToReplace, 1);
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
    ASSERT_TRUE(d.Doc.LoadTemplate(asProject, nullptr, postcard));
    EXPECT_FALSE(d.Doc.VideoPostCard());

    // A stop from the progress dialog answers false.
    host.StopAt = 1;
    EXPECT_FALSE(d.Doc.LoadTemplate(tpl, nullptr, postcard));
}

TEST_F(ProjectLoadTest, NewerTemplateIsRefused)
{
    const QString tpl = Dir.file(QStringLiteral("new.vpt"));
    TVideoItemPhoto *photo = Photo(Picture(QStringLiteral("a.png"), 40, 30), 3000);
    WriteContainer(tpl, {{photo}}, 27);
    delete photo;
    TMessagesHost host;
    TDoc d(&host);
    EXPECT_FALSE(d.Doc.LoadTemplate(tpl, nullptr, Dir.file(QStringLiteral("postcard/"))));
    ASSERT_EQ(host.Messages.size(), 1);
    EXPECT_EQ(host.Messages.front().Text, MSG_TEMPLATE_LOAD_ERROR);
    EXPECT_EQ(d.Doc.Count(), 0);
}

TEST_F(ProjectLoadTest, TemplateMusicAloneWithoutMusic)
{
    const QString tpl = Dir.file(QStringLiteral("quiet.vpt"));
    TVideoItemPhoto *photo = Photo(Picture(QStringLiteral("a.png"), 40, 30), 3000);
    WriteContainer(tpl, {{photo}});
    delete photo;
    TDoc d;
    int64_t duration = -1;
    EXPECT_TRUE(d.Doc.LoadTraksTemplate(tpl, Dir.file(QStringLiteral("postcard/")), duration));
    EXPECT_EQ(duration, 12000);
    EXPECT_EQ(d.TimeLine.TrackList()->Count(), 0);
    EXPECT_EQ(d.Doc.Count(), 0);
    EXPECT_EQ(d.Doc.PrjFileName(), tpl);
    EXPECT_FALSE(d.Doc.PrjLoadFlag());
}

} // namespace
