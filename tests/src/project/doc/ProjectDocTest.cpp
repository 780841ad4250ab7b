#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqPacked.h"
#include "src/project/ProjectFile.h"
#include "src/project/ProjectHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/SimploXML.h"
#include "src/project/TrackSections.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{

// Records what the document asked of its window.
class TTestHost : public TProjectHost
{
public:
    void ShowMessage(const QString &Text, uint32_t Flags) override { Messages.append({Text, Flags}); }
    int32_t FileNotFound(QString &FileName) override
    {
        Asked.append(FileName);
        return Answer;
    }
    bool SaveLayerView(const QString &FileName, TVyqPacked *) override
    {
        if (LayerDocument.isEmpty())
            return false;
        QFile f(FileName);
        return f.open(QIODevice::WriteOnly) && f.write(LayerDocument) == LayerDocument.size();
    }
    void LoadLayerView(const QString &PackedFile, const QString &) override
    {
        const QString out = Unpacked.path() + QStringLiteral("/out");
        TVyqPtr<TVyqPacked> pack(VyqCreate<TVyqPacked>(nullptr));
        if (pack->UnPack(PackedFile, out)) {
            QFile f(out + QStringLiteral("/Project.xml"));
            if (f.open(QIODevice::ReadOnly))
                LoadedLayerDocument = f.readAll();
        }
    }

    struct TMessage {
        QString Text;
        uint32_t Flags;
    };
    QList<TMessage> Messages;
    QStringList Asked;
    int32_t Answer = FileNotFoundIgnore;
    QByteArray LayerDocument;
    QByteArray LoadedLayerDocument;
    TempDir Unpacked;
};

// A document over its own timeline; the timeline outlives the document.
struct TDoc {
    explicit TDoc(TProjectHost *Host = nullptr) : Doc(Host) { Doc.StoryBoard = &TimeLine; }
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
};

class ProjectDocTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }

    QString Picture(const QString &Name, int W, int H)
    {
        QImage image(W, H, QImage::Format_ARGB32);
        image.fill(0xFF336699);
        const QString path = Dir.file(Name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    QString Clip()
    {
        const QString path = Dir.file(QStringLiteral("clip.mkv"));
        const bool ok = testsupport::RunFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=s=64x48:r=10:d=7"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("sine=d=7"), QStringLiteral("-c:v"), QStringLiteral("ffv1"),
             QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")},
            path);
        return ok ? path : QString();
    }

    static TVideoItemPhoto *Photo(const QString &File, int64_t Duration, int32_t Transition)
    {
        auto *p = new TVideoItemPhoto;
        p->PhotoFile = File;
        p->Duration = Duration;
        p->Transition.Duration = Transition;
        return p;
    }

    // Video clip (cut 1000-6000 ms), photo, title card, automatic ratio, one music track.
    void BuildProject(TProjectVideoEditor &Doc, const QString &ClipFile)
    {
        auto *video = new TVideoItemFile;
        video->VideoFile = ClipFile;
        video->Duration = 7000;
        video->CutBegin = 1000;
        video->CutEnd = 6000;
        video->VideoSize = {64, 48};
        video->Transition.Duration = 3000; // more than the next photo's half
        Doc.AddItem(video, true);
        Doc.AddItem(Photo(Picture(QStringLiteral("photo.png"), 40, 30), 4000, 1000), true);
        auto *title = new TVideoItemTitles;
        title->TitleFile = Picture(QStringLiteral("title.png"), 16, 9);
        title->TitleSize = {16, 9};
        title->Duration = 5000;
        title->Transition.Duration = 1500;
        Doc.AddItem(title, true);
        Doc.SetAutoRatio(true);
        Doc.SetMixMusic(false);
        Doc.SetMixVol(50);
        Doc.TextStyleCurIndex = 3;
        auto *track = new TMusicTrack(Doc.StoryBoard->TrackList());
        track->FileName = ClipFile;
        track->Title = QStringLiteral("Theme");
        track->Duration = 7000;
        track->CutBegin = 500;
        track->CutEnd = 6500;
        track->SetTimeStart(2000);
        Doc.StoryBoard->TrackList()->AddTrack(track, true);
    }

    TempDir Dir;
};

int64_t ReadRootInteger(const QString &File, const QString &Parent, const QString &Name)
{
    TProjectFile f;
    f.SetFileName(File);
    f.OpenFile(true);
    TElementDocXML *e = f.GetElementXML(Parent, f.GetRoot());
    return e ? f.ReadInteger(e, Name, -1) : -1;
}

TEST_F(ProjectDocTest, SavedProjectLoadsBackEqual)
{
    const QString clip = Clip();
    ASSERT_FALSE(clip.isEmpty());
    TDoc a;
    BuildProject(a.Doc, clip);
    const QString tracks = SaveTracksToXml(QStringLiteral("TracksDataInfo"), a.TimeLine.TrackList());
    const QString file = Dir.file(QStringLiteral("My.zerazo"));
    a.Doc.FModified = true;
    a.Doc.SaveProject(file, false, true);

    EXPECT_EQ(a.Doc.Name, QStringLiteral("My"));
    EXPECT_EQ(a.Doc.PrjFileName(), file);
    EXPECT_FALSE(a.Doc.Modified());
    EXPECT_EQ(a.Doc.FileNameBkp(), Dir.file(QStringLiteral("My.bkpve")));
    // The save went through a temporary file that is gone now.
    EXPECT_EQ(
        QDir(Dir.path()).entryList({QStringLiteral("*.tmp*"), QStringLiteral("*~*")}, QDir::Files).size(), 0);
    EXPECT_EQ(ReadRootInteger(file, QStringLiteral("VersionInfo"), QStringLiteral("MajNumber")), 26);
    EXPECT_EQ(ReadRootInteger(file, QStringLiteral("VersionInfo"), QStringLiteral("MinNumber")), 0);
    EXPECT_EQ(ReadRootInteger(file, QStringLiteral("Ratio"), QStringLiteral("X")), 0);
    EXPECT_EQ(ReadRootInteger(file, QStringLiteral("Ratio"), QStringLiteral("Y")), 0);

    TDoc b;
    ASSERT_TRUE(b.Doc.LoadProject(file));
    ASSERT_EQ(b.Doc.Count(), 3);
    ASSERT_EQ(b.TimeLine.FrameList()->Count(), 3);
    EXPECT_TRUE(b.Doc.AutoRatio());
    EXPECT_FALSE(b.Doc.MixMusic());
    EXPECT_EQ(b.Doc.MixVol(), 50);
    EXPECT_EQ(b.Doc.TextStyleCurIndex, 3);
    EXPECT_EQ(b.Doc.Name, QStringLiteral("My"));
    EXPECT_FALSE(b.Doc.Modified());
    EXPECT_EQ(b.Doc.PrjMajor(), 26);

    auto *video = dynamic_cast<TVideoItemFile *>(b.Doc.Item(0));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->CutBegin, 1000);
    EXPECT_EQ(video->CutEnd, 6000);
    // Capped at half the shorter neighbour: the 4000 ms photo.
    EXPECT_EQ(video->Transition.Duration, 2000);
    EXPECT_EQ(b.TimeLine.FrameList()->GetFrame(0)->EffectDuration(), 2000);
    auto *photo = dynamic_cast<TVideoItemPhoto *>(b.Doc.Item(1));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->Duration, 4000);
    EXPECT_EQ(photo->Transition.Duration, 1000);
    EXPECT_EQ(photo->OrigSize, (TPoint{40, 30}));
    auto *title = dynamic_cast<TVideoItemTitles *>(b.Doc.Item(2));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Duration, 5000);
    EXPECT_EQ(title->Transition.Duration, 1500);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b.Doc.Item(i)->ID(), a.Doc.Item(i)->ID());
    // The first item, a video clip, gives the frame size.
    EXPECT_EQ(b.Doc.VideoWidth, 64);
    EXPECT_EQ(b.Doc.VideoHeigth, 48);
    EXPECT_EQ(SaveTracksToXml(QStringLiteral("TracksDataInfo"), b.TimeLine.TrackList()), tracks);
}

TEST_F(ProjectDocTest, StreamRoundTripReportsSuccess)
{
    TDoc a;
    a.Doc.AddItem(Photo(Picture(QStringLiteral("p.png"), 40, 30), 4000, 2000), true);
    a.Doc.SetAutoRatio(false);
    a.Doc.SetRatio(16, 9);
    TMemoryStream stream;
    a.Doc.SaveProject(&stream, false);
    // The stream overload leaves the naming alone.
    EXPECT_TRUE(a.Doc.PrjFileName().isEmpty());

    int ratioEvents = 0;
    TDoc b;
    b.Doc.OnUpdateRatio = [&](void *) { ++ratioEvents; };
    EXPECT_TRUE(b.Doc.LoadProjectFromStream(&stream));
    EXPECT_EQ(b.Doc.Count(), 1);
    EXPECT_EQ(b.Doc.Ratio(), (TPoint{16, 9}));
    EXPECT_FALSE(b.Doc.AutoRatio());
    EXPECT_EQ(ratioEvents, 1);
    EXPECT_TRUE(b.Doc.Modified());
    // 40 x 30 scaled to a height of 1080, then the 16:9 ratio.
    EXPECT_EQ(b.Doc.VideoWidth, 1440);
    EXPECT_EQ(b.Doc.VideoHeigth, 810);

    TMemoryStream empty;
    EXPECT_FALSE(b.Doc.LoadProjectFromStream(&empty));
    EXPECT_FALSE(b.Doc.LoadProjectFromStream(nullptr));
}

TEST_F(ProjectDocTest, NewerMajorVersionIsRefused)
{
    const QString file = Dir.file(QStringLiteral("newer.zerazo"));
    {
        TDoc a;
        a.Doc.AddItem(Photo(Picture(QStringLiteral("p.png"), 40, 30), 4000, 2000), true);
        a.Doc.SaveProject(file, false, false);
    }
    // Rewrite the version as a newer program would.
    {
        TProjectFile in;
        in.SetFileName(file);
        in.OpenFile(true);
        ASSERT_NE(in.GetRoot(), nullptr);
        TMemoryStream copy;
        TDoc a;
        a.Doc.AddItem(Photo(Dir.file(QStringLiteral("p.png")), 4000, 2000), true);
        TProjectFile out;
        out.SetFileName(file);
        out.OpenFile(false);
        TElementDocXML *root = out.AddElementXML(QStringLiteral("Project"), nullptr);
        TElementDocXML *v = out.AddElementXML(QStringLiteral("VersionInfo"), root);
        out.WriteInteger(v, QStringLiteral("MajNumber"), 27);
        out.WriteInteger(v, QStringLiteral("MinNumber"), 0);
        a.Doc.Item(0)->SaveToFile(root, &out);
        out.FlushXML();
    }
    TTestHost host;
    TDoc b(&host);
    b.Doc.AddItem(Photo(Dir.file(QStringLiteral("p.png")), 4000, 2000), true);
    const QString nameBefore = b.Doc.Name;
    EXPECT_FALSE(b.Doc.LoadProject(file));
    ASSERT_EQ(host.Messages.size(), 1);
    EXPECT_EQ(host.Messages.front().Text, MSG_PROJECT_LOAD);
    EXPECT_EQ(host.Messages.front().Flags, 16u);
    EXPECT_EQ(b.Doc.Count(), 0);
    EXPECT_EQ(b.TimeLine.FrameList()->Count(), 0);
    EXPECT_EQ(b.Doc.Name, nameBefore);
    EXPECT_FALSE(b.Doc.PrjLoadFlag());

    // Bytes that are no container load nothing and say so.
    const QString junk = Dir.file(QStringLiteral("junk.zerazo"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a project");
    f.close();
    EXPECT_FALSE(b.Doc.LoadProject(junk));
    EXPECT_EQ(b.Doc.Count(), 0);
    EXPECT_EQ(host.Messages.size(), 1);
}

TEST_F(ProjectDocTest, MissingPhotoAnswers)
{
    struct Case {
        int32_t Answer;
        bool Loaded;
        int32_t Items;
    };
    for (const Case c : {Case{FileNotFoundIgnore, true, 2}, Case{FileNotFoundCancel, false, 0}}) {
        SCOPED_TRACE(c.Answer);
        TempDir dir;
        QImage image(20, 10, QImage::Format_ARGB32);
        image.fill(0xFF000000);
        const QString kept = dir.file(QStringLiteral("kept.png"));
        const QString gone = dir.file(QStringLiteral("gone.png"));
        ASSERT_TRUE(image.save(kept) && image.save(gone));
        const QString file = dir.file(QStringLiteral("p.zerazo"));
        {
            TDoc a;
            a.Doc.AddItem(Photo(kept, 4000, 1000), true);
            a.Doc.AddItem(Photo(gone, 3000, 1000), true);
            a.Doc.SaveProject(file, false, false);
        }
        ASSERT_TRUE(QFile::remove(gone));
        TTestHost host;
        host.Answer = c.Answer;
        TDoc b(&host);
        EXPECT_EQ(b.Doc.LoadProject(file), c.Loaded);
        EXPECT_EQ(host.Asked, QStringList{gone});
        EXPECT_EQ(b.Doc.Count(), c.Items);
        EXPECT_FALSE(b.Doc.Modified());
        if (c.Items == 2) {
            // The ignored photo keeps its path, so saving again keeps it too.
            auto *photo = dynamic_cast<TVideoItemPhoto *>(b.Doc.Item(1));
            ASSERT_NE(photo, nullptr);
            EXPECT_EQ(photo->PhotoFile, gone);
            EXPECT_EQ(photo->Duration, 3000);
            b.Doc.SaveProject(file, false, false);
            TTestHost again;
            TDoc c2(&again);
            ASSERT_TRUE(c2.Doc.LoadProject(file));
            EXPECT_EQ(c2.Doc.Count(), 2);
        }
    }
}

TEST_F(ProjectDocTest, ProjectDurationAtSpeedWithCappedTransitions)
{
    struct Case {
        const char *Name;
        std::function<void(TProjectVideoEditor &)> Build;
        int64_t Expected;
    };
    const QString pic = Picture(QStringLiteral("d.png"), 4, 3);
    const std::vector<Case> cases = {
        {"empty", [](TProjectVideoEditor &) {}, 0},
        {"single ignores its transition",
         [&](TProjectVideoEditor &d) { d.AddItem(Photo(pic, 4000, 2000), true); }, 4000},
        {"three photos",
         [&](TProjectVideoEditor &d) {
             for (int i = 0; i < 3; ++i)
                 d.AddItem(Photo(pic, 4000, 2000), true);
         },
         8000},
        {"cap at the shorter neighbour",
         [&](TProjectVideoEditor &d) {
             d.AddItem(Photo(pic, 4000, 3000), true);
             d.AddItem(Photo(pic, 4000, 0), true);
         },
         6000},
        {"video at double speed caps with its played cut",
         [&](TProjectVideoEditor &d) {
             auto *v = new TVideoItemFile;
             v->Duration = 60000; // the whole file: not the cap
             v->CutBegin = 0;
             v->CutEnd = 8000;
             v->UpdateVideo.SpeedVideo = 2.0f;
             v->Transition.Duration = 3000;
             d.AddItem(v, true);
             d.AddItem(Photo(pic, 6000, 0), true);
         },
         4000 + 6000 - 2000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc d;
        c.Build(d.Doc);
        EXPECT_EQ(d.Doc.GetProjectDuration(), c.Expected);
        EXPECT_EQ(d.Doc.ProjectDuration(), c.Expected);
    }
}

TEST_F(ProjectDocTest, EmbeddedLayerDocumentIsReadBack)
{
    TTestHost host;
    host.LayerDocument = QByteArrayLiteral("<Document>layers</Document>");
    TDoc a(&host);
    a.Doc.AddItem(Photo(Picture(QStringLiteral("l.png"), 8, 6), 4000, 1000), true);
    auto *layer = new TLayerTrack(a.TimeLine.LayersList());
    layer->Title = QStringLiteral("Caption");
    layer->CutBegin = 0;
    layer->CutEnd = 3000;
    a.TimeLine.LayersList()->AddLayer(layer, true);
    a.Doc.SetLayersData(QStringLiteral("&п;&»;&ї;&#60;?xml version=\"1.0\"?><Template/>"));
    const QString file = Dir.file(QStringLiteral("layers.zerazo"));
    a.Doc.SaveProject(file, false, false);

    TTestHost readHost;
    TDoc b(&readHost);
    ASSERT_TRUE(b.Doc.LoadProject(file));
    EXPECT_EQ(readHost.LoadedLayerDocument, host.LayerDocument);
    EXPECT_EQ(b.Doc.LayersData(), a.Doc.LayersData());
    ASSERT_EQ(b.TimeLine.LayersList()->GetCount(), 1);
    EXPECT_EQ(b.TimeLine.LayersList()->GetLayer(0)->Title, QStringLiteral("Caption"));
}

TEST_F(ProjectDocTest, BackupOfUntitledProjectLoadsAndGoesOnSave)
{
    TDoc a;
    a.Doc.AddItem(Photo(Picture(QStringLiteral("b.png"), 8, 6), 4000, 1000), true);
    a.Doc.FModified = true;
    a.Doc.SaveProjectBkp();
    const QString backup = a.Doc.FileNameBkp();
    ASSERT_TRUE(FileExists(backup));
    EXPECT_TRUE(backup.contains(QStringLiteral("LastBackup")));
    EXPECT_TRUE(backup.endsWith(QStringLiteral(".bkpve")));
    // A backup save leaves the naming alone.
    EXPECT_TRUE(a.Doc.PrjFileName().isEmpty());
    EXPECT_TRUE(a.Doc.Modified());

    TDoc b;
    ASSERT_TRUE(b.Doc.LoadProject(backup));
    EXPECT_EQ(b.Doc.Count(), 1);
    EXPECT_TRUE(b.Doc.Modified());
    EXPECT_TRUE(b.Doc.PrjFileName().isEmpty());

    a.Doc.SaveProject(Dir.file(QStringLiteral("Saved.zerazo")), false, false);
    EXPECT_FALSE(FileExists(backup));
    EXPECT_EQ(a.Doc.FileNameBkp(), Dir.file(QStringLiteral("Saved.bkpve")));
}

TEST_F(ProjectDocTest, ClearAndNewProject)
{
    TDoc d;
    d.Doc.AddItem(Photo(Picture(QStringLiteral("c.png"), 4, 3), 4000, 1000), true);
    d.Doc.SetAutoRatio(false);
    d.Doc.SetRatio(4, 3);
    d.Doc.SetLayersData(QStringLiteral("x"));
    d.Doc.SetVideoPostCard(true);
    d.Doc.NewProject();
    EXPECT_EQ(d.Doc.Count(), 0);
    EXPECT_EQ(d.TimeLine.FrameList()->Count(), 0);
    EXPECT_TRUE(d.Doc.LayersData().isEmpty());
    EXPECT_FALSE(d.Doc.VideoPostCard());
    EXPECT_TRUE(d.Doc.ProjectFilesExists());
    // The ratio stays as it was.
    EXPECT_EQ(d.Doc.Ratio(), (TPoint{4, 3}));
    EXPECT_FALSE(d.Doc.AutoRatio());
    EXPECT_TRUE(d.Doc.Name.startsWith(NEW_PROJECT_NAME_DEF));
}

} // namespace
