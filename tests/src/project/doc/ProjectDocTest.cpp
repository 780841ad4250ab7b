/*
 * Puts the project document through saves, loads, backups, snapshots and resets, and checks the
 * resulting document, the written elements and the calls made to the window. Most tests fill one
 * document over its own timeline, save it to a temporary folder or a memory stream, and then load
 * it into a second document or read the container directly. Host classes play the window's part:
 * they collect messages and captions, hold the row switches and answer questions about lost files.
 * Items, slides, tracks and layers live partly in the document and partly in the timeline, so the
 * checks often look at both.
 */
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqPacked.h"
#include "src/project/MissingFiles.h"
#include "src/project/ProjectHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/RecentProjects.h"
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
#include <QFile>
#include <QFileInfo>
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
    // Query carries values both ways: it comes with the lost path and the project folder, and goes
    // back with the new path and the folder searched. Without a SearchFolder the fixed Answer is
    // given. Otherwise the file is looked up by its bare name anywhere under that folder, so a
    // lost media/a.png is answered with moved/a.png.
    int32_t FileNotFound(TMissingFileQuery &Query) override
    {
        Asked.append(Query.FileName);
        AskedFolders.append(Query.ProjectFolder);
        if (SearchFolder.isEmpty())
            return Answer;
        // As the dialog's folder search: this file relinked when the folder holds it.
        Query.SearchedFolder = SearchFolder;
        // value gives an empty string for a name that is not in the map, and the file then counts
        // as ignored although a folder was searched.
        const QString found = FilesUnderFolder(SearchFolder).value(QFileInfo(Query.FileName).fileName());
        if (found.isEmpty())
            return FileNotFoundIgnore;
        // Must follow the lookup above, which still needs the old name.
        Query.FileName = found;
        // As the dialog's file chooser: the folder told is the chosen file's own.
        if (PickFile)
            Query.SearchedFolder = QFileInfo(found).absolutePath();
        return FileNotFoundFound;
    }
    TRowsOn RowsOn() const override { return On; }
    void SetRowsOn(const TRowsOn &Value) override
    {
        On = Value;
        // Counted so that a test can ask for exactly one call per load.
        ++RowsOnSet;
    }
    // Returning false means that there is no layer document to embed, which is the case until a
    // test sets LayerDocument.
    bool SaveLayerView(const QString &FileName, TVyqPacked *) override
    {
        if (LayerDocument.isEmpty())
            return false;
        QFile f(FileName);
        // NewOnly makes the open fail if the file already exists. The write counts as done only if
        // every byte went out.
        return f.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
               f.write(LayerDocument) == LayerDocument.size();
    }
    // Unpacks the embedded document to a folder of this host and keeps the bytes of Project.xml.
    // If any step fails, LoadedLayerDocument stays empty and the comparison in the test fails.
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
    QStringList AskedFolders;
    // Used only while SearchFolder is empty.
    int32_t Answer = FileNotFoundIgnore;
    // Answers every question with a search of this folder, or with the file chosen from under it.
    QString SearchFolder;
    bool PickFile = false;
    // Read by the document when it saves and replaced by it when it loads.
    TRowsOn On;
    int32_t RowsOnSet = 0;
    QByteArray LayerDocument;
    QByteArray LoadedLayerDocument;
    TempDir Unpacked;
};

using docfixtures::TDoc;

class ProjectDocTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }

    QString Picture(const QString &Name, int W, int H) { return docfixtures::SavePicture(Dir, Name, W, H); }

    // Makes a seven-second clip of 64 x 48 at 10 frames per second with a tone. If ffmpeg fails,
    // the result is an empty string, so a test has to check it before use.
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

    // The tests pass the new photo straight to AddItem and never delete it themselves.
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
        // The music track uses the same clip as its source, so the project needs only one file
        // with sound. It plays 500 to 6500 and starts at 2000.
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

// Gives -1 if the element or the value is absent, so that a missing version or ratio cannot pass
// for the 0 that is expected.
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
    // Taken before the save and compared with the same text made from the loaded row, which covers
    // every stored track field without listing them.
    const QString tracks = SaveTracksToXml(QStringLiteral("TracksDataInfo"), a.TimeLine.TrackList());
    const QString file = Dir.file(QStringLiteral("My.zerazo"));
    // Set by hand, so that finding the flag cleared after the save proves something.
    a.Doc.FModified = true;
    // The second argument marks a backup save; the third asks for the list of project files.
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
    // An automatic ratio is stored as 0 x 0 and not as a ratio worked out from the items.
    EXPECT_EQ(ReadRootInteger(file, QStringLiteral("Ratio"), QStringLiteral("X")), 0);
    EXPECT_EQ(ReadRootInteger(file, QStringLiteral("Ratio"), QStringLiteral("Y")), 0);

    TDoc b;
    ASSERT_TRUE(b.Doc.LoadProject(file));
    ASSERT_EQ(b.Doc.Count(), 3);
    // Each item has a slide in the timeline, so both counts must agree after a load.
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
    // The slide must carry the capped transition too: the clip asked for 3000, and half of the
    // photo's 4000 is 2000.
    EXPECT_EQ(b.TimeLine.FrameList()->GetFrame(0)->EffectDuration(), 2000);
    auto *photo = dynamic_cast<TVideoItemPhoto *>(b.Doc.Item(1));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->Duration, 4000);
    EXPECT_EQ(photo->Transition.Duration, 1000);
    // The size is read from the 40 x 30 picture itself; the test never set it on the item.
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
    // Equal texts mean that saving the loaded row again would write the same section.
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
    // The stream is passed on just as the save left it, without rewinding, so the load has to find
    // the start itself.
    EXPECT_TRUE(b.Doc.LoadProjectFromStream(&stream));
    EXPECT_EQ(b.Doc.Count(), 1);
    EXPECT_EQ(b.Doc.Ratio(), (TPoint{16, 9}));
    EXPECT_FALSE(b.Doc.AutoRatio());
    // One event for the whole load, however many ratio values it sets on the way.
    EXPECT_EQ(ratioEvents, 1);
    // Content from memory has no project file behind it, so it counts as modified, whereas a plain
    // load from a file does not.
    EXPECT_TRUE(b.Doc.Modified());
    // 40 x 30 scaled to a height of 1080, then the 16:9 ratio.
    EXPECT_EQ(b.Doc.VideoWidth, 1440);
    EXPECT_EQ(b.Doc.VideoHeigth, 810);

    TMemoryStream empty;
    // An empty stream and a null pointer are both answered with false, without an exception.
    EXPECT_FALSE(b.Doc.LoadProjectFromStream(&empty));
    EXPECT_FALSE(b.Doc.LoadProjectFromStream(nullptr));
}

// Keeps what a load tells the user.
class TLeftOutMessagesHost : public TProjectHost
{
public:
    void ShowMessage(const QString &Text, uint32_t) override { Messages << Text; }
    QStringList Messages;
};

TEST_F(ProjectDocTest, AStreamLoadSaysWhichClipsItLeavesOut)
{
    // From memory there is no project folder to search and nobody is asked about a clip.
    TDoc a;
    auto *video = new TVideoItemFile;
    // This file is never created, so the clip is lost from the start.
    video->VideoFile = Dir.file(QStringLiteral("gone.mp4"));
    video->Duration = 3000;
    video->CutEnd = 3000;
    a.Doc.AddItem(video, true);
    a.Doc.AddItem(Photo(Picture(QStringLiteral("p.png"), 40, 30), 4000, 2000), true);
    TMemoryStream stream;
    a.Doc.SaveProject(&stream, false);

    TLeftOutMessagesHost host;
    TDoc b(&host);
    ASSERT_TRUE(b.Doc.LoadProjectFromStream(&stream));
    // Only the photo remains. A load from a file behaves differently: there an ignored photo stays
    // in the project with its old path.
    EXPECT_EQ(b.Doc.Count(), 1);
    EXPECT_EQ(host.Messages,
              QStringList{QStringLiteral("These files are not found, so their clips are left out:\r\n") +
                          Dir.file(QStringLiteral("gone.mp4"))});
}

TEST_F(ProjectDocTest, NewerMajorVersionIsRefused)
{
    const QString file = Dir.file(QStringLiteral("newer.zerazo"));
    {
        // The inner scope ends this document before the file is written again below.
        TDoc a;
        a.Doc.AddItem(Photo(Picture(QStringLiteral("p.png"), 40, 30), 4000, 2000), true);
        a.Doc.SaveProject(file, false, false);
    }
    // Rewrite the version as a newer program would.
    {
        TProjectFile in;
        in.SetFileName(file);
        in.OpenFile(true);
        // Shows that the first save left a readable project before it is replaced.
        ASSERT_NE(in.GetRoot(), nullptr);
        TMemoryStream copy;
        TDoc a;
        a.Doc.AddItem(Photo(Dir.file(QStringLiteral("p.png")), 4000, 2000), true);
        TProjectFile out;
        out.SetFileName(file);
        out.OpenFile(false);
        TElementDocXML *root = out.AddElementXML(QStringLiteral("Project"), nullptr);
        TElementDocXML *v = out.AddElementXML(QStringLiteral("VersionInfo"), root);
        // The document writes major version 26, so 27 is the smallest newer one. The rest is a
        // proper project with one item, which leaves the version as the only reason to refuse it.
        out.WriteInteger(v, QStringLiteral("MajNumber"), 27);
        out.WriteInteger(v, QStringLiteral("MinNumber"), 0);
        a.Doc.Item(0)->SaveToFile(root, &out);
        out.FlushXML();
    }
    TTestHost host;
    TDoc b(&host);
    // The document starts with an item, so the count of 0 below shows that a refused load still
    // drops what was open. The name, by contrast, stays.
    b.Doc.AddItem(Photo(Dir.file(QStringLiteral("p.png")), 4000, 2000), true);
    const QString nameBefore = b.Doc.Name;
    EXPECT_FALSE(b.Doc.LoadProject(file));
    ASSERT_EQ(host.Messages.size(), 1);
    EXPECT_EQ(host.Messages.front().Text, MSG_PROJECT_LOAD);
    EXPECT_EQ(host.Messages.front().Flags, 16u);
    EXPECT_EQ(b.Doc.Count(), 0);
    EXPECT_EQ(b.TimeLine.FrameList()->Count(), 0);
    EXPECT_EQ(b.Doc.Name, nameBefore);
    // The loading flag must be down again after a refusal, or the document would still count as
    // loading.
    EXPECT_FALSE(b.Doc.PrjLoadFlag());

    // Bytes that are no container load nothing and say so.
    const QString junk = Dir.file(QStringLiteral("junk.zerazo"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a project");
    f.close();
    // Junk is reported through the return value alone: the message count stays at the 1 left by
    // the newer version.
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
    // Ignoring the lost photo keeps both items and the load succeeds. Cancelling gives up the
    // whole load and leaves an empty document.
    for (const Case c : {Case{FileNotFoundIgnore, true, 2}, Case{FileNotFoundCancel, false, 0}}) {
        SCOPED_TRACE(c.Answer);
        // Each case has a folder of its own, because it deletes one of the pictures.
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
        // Removed only after the save, so the project refers to a file that was there when it was
        // written.
        ASSERT_TRUE(QFile::remove(gone));
        TTestHost host;
        host.Answer = c.Answer;
        TDoc b(&host);
        EXPECT_EQ(b.Doc.LoadProject(file), c.Loaded);
        // One question, and only for the lost picture. The one still in place is not asked about.
        EXPECT_EQ(host.Asked, QStringList{gone});
        EXPECT_EQ(b.Doc.Count(), c.Items);
        // Neither answer changes what the project holds, so there is nothing to save.
        EXPECT_FALSE(b.Doc.Modified());
        if (c.Items == 2) {
            // The ignored photo keeps its path, so saving again keeps it too.
            auto *photo = dynamic_cast<TVideoItemPhoto *>(b.Doc.Item(1));
            ASSERT_NE(photo, nullptr);
            EXPECT_EQ(photo->PhotoFile, gone);
            EXPECT_EQ(photo->Duration, 3000);
            // Saved over the same file and loaded once more. The new host also ignores by default,
            // so the count of 2 shows that the lost photo was written again.
            b.Doc.SaveProject(file, false, false);
            TTestHost again;
            TDoc c2(&again);
            ASSERT_TRUE(c2.Doc.LoadProject(file));
            EXPECT_EQ(c2.Doc.Count(), 2);
        }
    }
}

// Three photos of a project moved from media/ to places under moved/ or into the project's folder.
struct TMovedMedia {
    TempDir Dir;
    QString Project;
    // The paths as the project holds them. After construction there is no file at any of them.
    QStringList Stored;

    // NewPlaces needs three entries relative to Dir, in the order a, b, c. The project is saved
    // before the files are moved, since it has to keep the old paths.
    TMovedMedia(const QStringList &NewPlaces)
    {
        EXPECT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("media")));
        EXPECT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("proj")));
        Project = Dir.file(QStringLiteral("proj/p.zerazo"));
        TDoc a;
        for (const QString &n : {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")}) {
            Stored << docfixtures::SavePicture(Dir, QStringLiteral("media/") + n, 20, 10);
            a.Doc.AddItem(NewPhoto(Stored.back()), true);
        }
        a.Doc.SaveProject(Project, false, false);
        for (qsizetype i = 0; i < Stored.size(); ++i) {
            const QString to = Dir.file(NewPlaces[i]);
            // A rename does not create folders, so the target's folder has to exist first.
            EXPECT_TRUE(QDir().mkpath(QFileInfo(to).absolutePath()));
            EXPECT_TRUE(QFile::rename(Stored[i], to));
        }
    }
    static TVideoItemPhoto *NewPhoto(const QString &File)
    {
        auto *p = new TVideoItemPhoto;
        p->PhotoFile = File;
        p->Duration = 3000;
        return p;
    }
    // An item that is no photo gives an empty path, so the comparison in the test fails without a
    // crash.
    QString PhotoOf(TProjectVideoEditor &Doc, int32_t I)
    {
        auto *photo = dynamic_cast<TVideoItemPhoto *>(Doc.Item(I));
        return photo ? photo->PhotoFile : QString();
    }
};

TEST_F(ProjectDocTest, OneFolderSearchRelinksEveryMovedFile)
{
    // The files lie at three depths under moved/, so relinking all of them needs a search through
    // the subfolders.
    const QStringList places = {QStringLiteral("moved/a.png"), QStringLiteral("moved/x/b.png"),
                                QStringLiteral("moved/x/y/c.png")};
    // The user searches the folder, or chooses the first file in it.
    for (const bool pickFile : {false, true}) {
        SCOPED_TRACE(pickFile);
        TMovedMedia m(places);
        TTestHost host;
        host.SearchFolder = m.Dir.file(QStringLiteral("moved"));
        // If the file is chosen, the folder reported is the one that holds it. For a.png that is
        // moved/ itself, so both ways must find the same three files.
        host.PickFile = pickFile;
        TDoc b(&host);
        ASSERT_TRUE(b.Doc.LoadProject(m.Project));
        // Asked once, with the project's folder for the chooser to start in.
        ASSERT_EQ(host.Asked, QStringList{m.Stored[0]});
        ASSERT_EQ(host.AskedFolders.size(), 1);
        // absolutePath gives the folder without a trailing separator, so the comparison does not
        // depend on how the document wrote it.
        EXPECT_EQ(QDir(host.AskedFolders[0]).absolutePath(), m.Dir.file(QStringLiteral("proj")));
        ASSERT_EQ(b.Doc.Count(), 3);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(m.PhotoOf(b.Doc, i), m.Dir.file(places[i]));
        // New paths that come from an answer count as a change that has to be saved.
        EXPECT_TRUE(b.Doc.Modified());
        // The user is told how many more were found there.
        ASSERT_EQ(host.Messages.size(), 1);
        EXPECT_EQ(host.Messages[0].Flags, 64u);
        // Three files were lost and one was answered for, which leaves two found along with it.
        EXPECT_TRUE(host.Messages[0].Text.contains(QStringLiteral(": 2")))
            << host.Messages[0].Text.toStdString();
    }
}

TEST_F(ProjectDocTest, FilesFoundBesideTheProjectAreReportedOnce)
{
    // One of the files lies in a subfolder, so the search beside the project also has to go down
    // into folders.
    const QStringList places = {QStringLiteral("proj/a.png"), QStringLiteral("proj/clips/b.png"),
                                QStringLiteral("proj/c.png")};
    TMovedMedia m(places);
    TTestHost host;
    TDoc b(&host);
    ASSERT_TRUE(b.Doc.LoadProject(m.Project));
    // Files that turn up under the project's own folder are relinked without a question.
    EXPECT_TRUE(host.Asked.isEmpty());
    ASSERT_EQ(b.Doc.Count(), 3);
    // One message lists all three files, instead of one message per file.
    ASSERT_EQ(host.Messages.size(), 1);
    EXPECT_EQ(host.Messages[0].Flags, 64u);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m.PhotoOf(b.Doc, i), m.Dir.file(places[i]));
        EXPECT_TRUE(host.Messages[0].Text.contains(m.Dir.file(places[i])));
    }
    // In contrast to a folder the user pointed out, files found beside the project leave it
    // unmodified.
    EXPECT_FALSE(b.Doc.Modified());
}

TEST_F(ProjectDocTest, RowSwitchesRoundTrip)
{
    // The second set is the exact opposite of the first, so each switch is stored once on and once
    // off. The last one uses the defaults of TRowsOn.
    const TRowsOn cases[] = {{false, true, true, false}, {true, false, false, true}, {}};
    for (const TRowsOn &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Layers << c.VideoLayers << c.Music << c.Records);
        const QString file = Dir.file(QStringLiteral("rows.zerazo"));
        TTestHost saving;
        saving.On = c;
        {
            TDoc a(&saving);
            a.Doc.AddItem(Photo(Picture(QStringLiteral("rows.png"), 40, 30), 4000, 0), true);
            a.Doc.SaveProject(file, false, false);
        }
        TTestHost opening;
        // All switches start off, so any that is on after the load came from the file.
        opening.On = {false, false, false, false};
        TDoc b(&opening);
        ASSERT_TRUE(b.Doc.LoadProject(file));
        // The four switches are handed over in a single call.
        EXPECT_EQ(opening.RowsOnSet, 1);
        EXPECT_EQ(opening.On.Layers, c.Layers);
        EXPECT_EQ(opening.On.VideoLayers, c.VideoLayers);
        EXPECT_EQ(opening.On.Music, c.Music);
        EXPECT_EQ(opening.On.Records, c.Records);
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
    // A project lasts as long as its items play, less the overlap of each transition between
    // neighbours; the last item's transition does not count. Three photos give 3 * 4000 - 2 * 2000
    // = 8000. A transition is cut to half the shorter neighbour, so 3000 between two photos of
    // 4000 becomes 2000, and 8000 - 2000 = 6000.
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
             // At double speed the cut of 8000 plays for 4000. Half of that, 2000, caps the
             // transition of 3000; half of the photo would have allowed it.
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
        // The calculation and the plain getter must agree for every case, the empty project
        // included.
        EXPECT_EQ(d.Doc.GetProjectDuration(), c.Expected);
        EXPECT_EQ(d.Doc.ProjectDuration(), c.Expected);
    }
}

TEST_F(ProjectDocTest, EmbeddedLayerDocumentIsReadBack)
{
    TTestHost host;
    // Being set, it makes SaveLayerView write a document for the project to embed.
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

    // A second host, so the bytes found in it can only have come out of the project file.
    TTestHost readHost;
    TDoc b(&readHost);
    ASSERT_TRUE(b.Doc.LoadProject(file));
    EXPECT_EQ(readHost.LoadedLayerDocument, host.LayerDocument);
    // The layer text has to come back character for character, entities included.
    EXPECT_EQ(b.Doc.LayersData(), a.Doc.LayersData());
    ASSERT_EQ(b.TimeLine.LayersList()->GetCount(), 1);
    EXPECT_EQ(b.TimeLine.LayersList()->GetLayer(0)->Title, QStringLiteral("Caption"));
}

TEST_F(ProjectDocTest, BackupOfUntitledProjectLoadsAndGoesOnSave)
{
    TDoc a;
    a.Doc.AddItem(Photo(Picture(QStringLiteral("b.png"), 8, 6), 4000, 1000), true);
    a.Doc.FModified = true;
    // The project was never saved and has no file name, so the document picks the place of the
    // backup itself.
    a.Doc.SaveProjectBkp();
    const QString backup = a.Doc.FileNameBkp();
    ASSERT_TRUE(FileExists(backup));
    EXPECT_TRUE(backup.contains(QStringLiteral("LastBackup")));
    EXPECT_TRUE(backup.endsWith(QStringLiteral(".bkpve")));
    // A backup save leaves the naming alone.
    EXPECT_TRUE(a.Doc.PrjFileName().isEmpty());
    // A backup does not count as saving: the flag stays up, and so the user's changes still count
    // as unsaved.
    EXPECT_TRUE(a.Doc.Modified());

    TDoc b;
    ASSERT_TRUE(b.Doc.LoadProject(backup));
    EXPECT_EQ(b.Doc.Count(), 1);
    // A project opened from a backup is unsaved work: it is marked modified and gets no project
    // file name, so the backup is not taken for the project itself.
    EXPECT_TRUE(b.Doc.Modified());
    EXPECT_TRUE(b.Doc.PrjFileName().isEmpty());

    a.Doc.SaveProject(Dir.file(QStringLiteral("Saved.zerazo")), false, false);
    // A real save makes the earlier backup obsolete and removes it. From then on the backup path
    // follows the saved file.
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
    // True after NewProject, while a document that was only constructed reports false, as the test
    // of the defaults shows.
    EXPECT_TRUE(d.Doc.ProjectFilesExists());
    // The ratio stays as it was.
    EXPECT_EQ(d.Doc.Ratio(), (TPoint{4, 3}));
    EXPECT_FALSE(d.Doc.AutoRatio());
    // Only the start is compared, so the name may have something added after the default.
    EXPECT_TRUE(d.Doc.Name.startsWith(NEW_PROJECT_NAME_DEF));
}

// Records the window-side calls the document makes while it is reset or named.
class TCaptionHost : public TProjectHost
{
public:
    void SetCaption(const QString &Text) override { Captions.append(Text); }
    void ResetVideoLayerPlayers() override { ++PlayerResets; }
    void ResetTimeLineView() override { ++ViewResets; }
    QStringList Captions;
    int PlayerResets = 0;
    int ViewResets = 0;
};

// The names of an element's children, in order.
QStringList ChildNames(const TElementDocXML *Element)
{
    // A null element gives an empty list, just like one without children. Where the difference
    // matters, a test has to check the pointer as well.
    QStringList names;
    if (Element)
        for (const auto &child : Element->Elements())
            names.append(child->Name());
    return names;
}

// A container read from a file or from a snapshot stream.
struct TReadBack {
    // Root and Child return pointers into Container, so they can be used only as long as this
    // object lives.
    explicit TReadBack(const QString &File)
    {
        Container.SetFileName(File);
        Container.OpenFile(true);
    }
    explicit TReadBack(TMemoryStream &Stream)
    {
        // Saving leaves the stream at its end; it has to be rewound before the container is read.
        Stream.SetPosition(0);
        Container.AttachStream(&Stream, true);
    }
    TElementDocXML *Root() const { return Container.GetRoot(); }
    // Without a parent the search starts at the root.
    TElementDocXML *Child(const QString &Name, TElementDocXML *Parent = nullptr) const
    {
        return Container.GetElementXML(Name, Parent ? Parent : Root());
    }
    int64_t Integer(const QString &Parent, const QString &Name) const
    {
        TElementDocXML *e = Child(Parent);
        return e ? Container.ReadInteger(e, Name, -1) : -1;
    }
    TProjectFile Container;
};

TEST_F(ProjectDocTest, CreateDefaultsAndClearWithoutItems)
{
    TCaptionHost host;
    TDoc d(&host);
    EXPECT_EQ(d.Doc.Name, NEW_PROJECT_NAME_DEF);
    // The caption is set while the document is being constructed, before TDoc connects its
    // timeline. Setting it therefore must not depend on StoryBoard.
    EXPECT_EQ(host.Captions, QStringList{NEW_PROJECT_NAME_DEF + QStringLiteral(" - Quorvel")});
    EXPECT_TRUE(d.Doc.AutoRatio());
    EXPECT_EQ(d.Doc.Ratio(), (TPoint{0, 0}));
    EXPECT_TRUE(d.Doc.MixMusic());
    EXPECT_EQ(d.Doc.MixVol(), 32);
    EXPECT_EQ(d.Doc.PrjMajor(), 26);
    EXPECT_EQ(d.Doc.PrjMinor(), 0);
    EXPECT_FALSE(d.Doc.ProjectFilesExists());
    EXPECT_FALSE(d.Doc.Modified());
    EXPECT_NE(d.Doc.RecentFile, nullptr);

    // No items, but a timeline that still holds layers and tracks.
    auto *layer = new TLayerTrack(d.TimeLine.LayersList());
    layer->CutEnd = 1000;
    d.TimeLine.LayersList()->AddLayer(layer, true);
    auto *track = new TMusicTrack(d.TimeLine.TrackList());
    track->FileName = QStringLiteral("m.wav");
    track->Duration = 1000;
    track->CutEnd = 1000;
    d.TimeLine.TrackList()->AddTrack(track, true);
    // Recordings have a track list of their own, which needs clearing separately from the music.
    auto *record = new TMusicTrack(d.TimeLine.RecordsTrackList());
    record->FileName = QStringLiteral("r.wav");
    record->Duration = 1000;
    record->CutEnd = 1000;
    d.TimeLine.RecordsTrackList()->AddTrack(record, true);
    d.Doc.AudioList->AudioFiles.push_back({QStringLiteral("a.wav"), {}, 0, 1000, {}, false});
    d.Doc.Name = QStringLiteral("Named");
    d.Doc.SetLayersData(QStringLiteral("<T/>"));
    d.Doc.SetVideoPostCard(true);
    d.Doc.Clear();
    EXPECT_EQ(d.Doc.Count(), 0);
    EXPECT_EQ(d.TimeLine.LayersList()->GetCount(), 0);
    EXPECT_EQ(d.TimeLine.TrackList()->Count(), 0);
    EXPECT_EQ(d.TimeLine.RecordsTrackList()->Count(), 0);
    EXPECT_TRUE(d.Doc.AudioList->AudioFiles.empty());
    // Clear also takes back a name that was set by hand.
    EXPECT_EQ(d.Doc.Name, NEW_PROJECT_NAME_DEF);
    EXPECT_TRUE(d.Doc.LayersData().isEmpty());
    EXPECT_FALSE(d.Doc.VideoPostCard());
}

TEST_F(ProjectDocTest, NewProjectResetsTheDocumentButNotRatioOrHandlers)
{
    TCaptionHost host;
    TDoc d(&host);
    const QString pic = Picture(QStringLiteral("n.png"), 4, 3);
    d.Doc.AddItem(Photo(pic, 4000, 1000), true);
    d.Doc.AddItem(Photo(pic, 4000, 1000), true);
    // The item counter has moved past 1, which is what the last check of this test relies on.
    ASSERT_EQ(d.Doc.Item(1)->ID(), 2);
    // Gives the document a file name, a backup path and a name of its own, so that resetting them
    // can be seen.
    d.Doc.SaveProject(Dir.file(QStringLiteral("Old.zerazo")), false, true);
    d.Doc.SetAutoRatio(false);
    d.Doc.SetRatio(9, 16);
    d.Doc.SetMixMusic(false);
    d.Doc.SetMixVol(70);
    d.Doc.TextStyleCurIndex = 5;
    d.Doc.VyqParamsLayers = QStringLiteral("<VYQParamsLayersData/>");
    // ProjectFiles returns the list itself, so this changes the document.
    d.Doc.ProjectFiles().append(pic);
    d.Doc.FModified = true;
    int ratioEvents = 0;
    // Attached before the reset, so an event raised by NewProject would be counted.
    d.Doc.OnUpdateRatio = [&](void *) { ++ratioEvents; };

    d.Doc.NewProject();
    // The window is told exactly once to reset its players and its timeline view.
    EXPECT_EQ(host.PlayerResets, 1);
    EXPECT_EQ(host.ViewResets, 1);
    EXPECT_TRUE(d.Doc.PrjFileName().isEmpty());
    EXPECT_TRUE(d.Doc.FileNameBkp().isEmpty());
    EXPECT_FALSE(d.Doc.Modified());
    EXPECT_TRUE(d.Doc.MixMusic());
    EXPECT_EQ(d.Doc.MixVol(), 32);
    EXPECT_EQ(d.Doc.TextStyleCurIndex, 0);
    EXPECT_EQ(d.Doc.ProjectDuration(), 0);
    EXPECT_TRUE(d.Doc.VyqParamsLayers.isEmpty());
    EXPECT_TRUE(d.Doc.ProjectFiles().isEmpty());
    EXPECT_EQ(host.Captions.back(), d.Doc.Name + QStringLiteral(" - Quorvel"));
    // The name of the saved project must not live on in the new one.
    EXPECT_NE(d.Doc.Name, QStringLiteral("Old"));
    // Kept: the ratio, its mode and the handlers.
    EXPECT_EQ(d.Doc.Ratio(), (TPoint{9, 16}));
    EXPECT_FALSE(d.Doc.AutoRatio());
    EXPECT_TRUE(bool(d.Doc.OnUpdateRatio));
    EXPECT_EQ(ratioEvents, 0);
    // Item IDs start over.
    d.Doc.AddItem(Photo(pic, 4000, 1000), true);
    // Two items had been added before the reset, so a counter that ran on would not give 1 here.
    EXPECT_EQ(d.Doc.Item(0)->ID(), 1);
}

TEST_F(ProjectDocTest, SetRatioStoresOnlyAndRaisesNothing)
{
    TDoc d;
    int ratioEvents = 0;
    d.Doc.OnUpdateRatio = [&](void *) { ++ratioEvents; };
    struct Case {
        TPoint Value;
        // Chooses between the two overloads of SetRatio, which must behave alike.
        bool AsPoint;
    };
    for (const Case c :
         {Case{{16, 9}, false}, Case{{16, 9}, true}, Case{{4, 3}, true}, Case{{0, 0}, false}}) {
        if (c.AsPoint)
            d.Doc.SetRatio(c.Value);
        else
            d.Doc.SetRatio(c.Value.X, c.Value.Y);
        EXPECT_EQ(d.Doc.Ratio(), c.Value);
        // Storing a ratio does not turn off the automatic mode; only SetAutoRatio does that.
        EXPECT_TRUE(d.Doc.AutoRatio());
    }
    EXPECT_EQ(ratioEvents, 0);
}

// A menu that only counts how often it was filled.
class TCountingMenu : public TRecentMenu
{
public:
    void HideItems() override { ++Fills; }
    // Keeps the menu item's name, not the file it opens.
    void ShowItem(int32_t, const QString &Name, const QString &) override { Shown.append(Name); }
    int Fills = 0;
    QStringList Shown;
};

TEST_F(ProjectDocTest, RecentFileFollowsHandlerMenusAndSaves)
{
    TDoc d;
    int menuUpdates = 0;
    TRecentFile *sender = nullptr;
    // The document passes the handler on to its RecentFile, which calls it with itself as the
    // sender.
    d.Doc.SetOnAfterUpdateMenu([&](TRecentFile *Sender) {
        ++menuUpdates;
        sender = Sender;
    });
    // The keeper has the handler at once.
    ASSERT_TRUE(bool(d.Doc.RecentFile->OnAfterUpdateMenu));
    d.Doc.RecentFile->UpdateMenus();
    EXPECT_EQ(menuUpdates, 1);
    EXPECT_EQ(sender, d.Doc.RecentFile.get());

    TCountingMenu menu;
    // At this point the menu is only noted in the document. Setting the folder below hands it to
    // RecentFile and fills it, so the menu comes first.
    d.Doc.MenuItemRecentProjects = &menu;
    const QString folder = IncludeTrailingPathDelimiter(Dir.file(QStringLiteral("lists")));
    // The folder has to exist before it is given to the document, as the lists are kept in it.
    ASSERT_TRUE(QDir().mkpath(folder));
    d.Doc.SetProgramTemp(folder);
    EXPECT_EQ(d.Doc.ProgramTemp(), folder);
    EXPECT_EQ(d.Doc.RecentFile->MenuItemRecentProjects, &menu);
    // At least one fill is required; the exact number is left open.
    EXPECT_GE(menu.Fills, 1);

    d.Doc.AddItem(Photo(Picture(QStringLiteral("r.png"), 4, 3), 4000, 1000), true);
    const QString saved = Dir.file(QStringLiteral("Recent.zerazo"));
    d.Doc.SaveProject(saved, false, false);
    EXPECT_EQ(d.Doc.RecentFile->RecentListProjects(), QStringList{saved});
    // The menu items are counted from 0, so the only project is the first one.
    EXPECT_EQ(menu.Shown.back(), QStringLiteral("RecentItem0"));
    // A backup is never listed.
    d.Doc.SaveProject(Dir.file(QStringLiteral("Recent2.bkpve")), true, false);
    EXPECT_EQ(d.Doc.RecentFile->RecentListProjects(), QStringList{saved});

    // The document answers for its lists and draws a listed project from its file.
    EXPECT_TRUE(d.Doc.FoundRecentProjects());
    EXPECT_EQ(d.Doc.RecentProjectsCount(), 1);
    EXPECT_EQ(d.Doc.GetRecentProject(0), saved);
    std::unique_ptr<TBitmap32> preview;
    ASSERT_TRUE(d.Doc.GetPrjPreview(0, 80, preview));
    // The picture is 4 x 3, so a width of 80 gives a height of 80 * 3 / 4 = 60.
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Width(), 80);
    EXPECT_EQ(preview->Height(), 60);
    // With one project in the list, index 1 is past the end and is answered with false.
    EXPECT_FALSE(d.Doc.GetPrjPreview(1, 80, preview));
    const QString take = Dir.file(QStringLiteral("take1.wav"));
    // Leaves an empty file behind; the temporary QFile closes it at the end of the statement.
    QFile(take).open(QIODevice::WriteOnly);
    d.Doc.UpdateRecentRecord(take);
    EXPECT_EQ(d.Doc.GetRecentRecord(0), take);
}

TEST_F(ProjectDocTest, FileAndSnapshotElementOrder)
{
    TTestHost host;
    // Without a layer document from the host, the VyqProjectData element checked below would not
    // be written.
    host.LayerDocument = QByteArrayLiteral("<Document/>");
    TDoc d(&host);
    d.Doc.AddItem(Photo(Picture(QStringLiteral("o.png"), 8, 6), 4000, 1000), true);
    auto *layer = new TLayerTrack(d.TimeLine.LayersList());
    layer->Title = QStringLiteral("T");
    layer->CutEnd = 2000;
    d.TimeLine.LayersList()->AddLayer(layer, true);
    d.Doc.SetLayersData(QStringLiteral("<Template/>"));
    d.Doc.SetVideoPostCard(true);
    // Times are held in milliseconds but written in whole seconds, cut off and not rounded: 1999
    // becomes 1 and 5999 becomes 5, as checked below.
    d.Doc.AudioList->AudioFiles.push_back(
        {QStringLiteral("a.wav"), QStringLiteral("e.wav"), 1999, 5999, {}, false});

    const QString file = Dir.file(QStringLiteral("order.zerazo"));
    d.Doc.SaveProject(file, false, true);
    TReadBack f(file);
    // The order of the elements is part of the format and is compared as a whole. A file has
    // ProjectDuration, puts MusicsData right after Layers and, when asked, ends with ProjectFiles.
    EXPECT_EQ(ChildNames(f.Root()), (QStringList{"VersionInfo",
                                                 "VideoPostCardFlag",
                                                 "ProjectDuration",
                                                 "Layers",
                                                 "MusicsData",
                                                 "SlideCount",
                                                 "LayersLink",
                                                 "VideoLayersLink",
                                                 "MusicsLink",
                                                 "RecordsLink",
                                                 "LayersOn",
                                                 "VideoLayersOn",
                                                 "MusicOn",
                                                 "RecordsOn",
                                                 "RecordsData",
                                                 "TextStyle",
                                                 "Ratio",
                                                 "MixMusic",
                                                 "Item",
                                                 "AudioProject",
                                                 "ProjectFiles"}));
    EXPECT_EQ(ChildNames(f.Child(QStringLiteral("Layers"))),
              (QStringList{"VyqProjectData", "StreamLayersData", "StreamLayersDataInfo"}));
    // One photo of 4000; its transition has no neighbour to overlap, so nothing is taken off.
    EXPECT_EQ(f.Container.ReadInteger(f.Root(), QStringLiteral("ProjectDuration"), -1), 4000);
    TElementDocXML *audio = f.Child(QStringLiteral("AudioFile"), f.Child(QStringLiteral("AudioProject")));
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(f.Container.ReadInteger(audio, QStringLiteral("TimeStart"), -1), 1);
    EXPECT_EQ(f.Container.ReadInteger(audio, QStringLiteral("TimeLength"), -1), 5);
    EXPECT_EQ(f.Container.ReadString(audio, QStringLiteral("EndFile"), QString()), QStringLiteral("e.wav"));
    // Asked for, but nothing to list.
    EXPECT_TRUE(ChildNames(f.Child(QStringLiteral("ProjectFiles"))).isEmpty());

    TMemoryStream snapshot;
    ASSERT_TRUE(d.Doc.SaveProjectToStream(&snapshot));
    TReadBack s(snapshot);
    // A snapshot differs from the file: it has no ProjectDuration, MusicsData comes after the row
    // switches, and each slide adds a TimeLine element after the items.
    EXPECT_EQ(
        ChildNames(s.Root()),
        (QStringList{"VersionInfo",     "VideoPostCardFlag", "Layers",      "SlideCount",  "LayersLink",
                     "VideoLayersLink", "MusicsLink",        "RecordsLink", "LayersOn",    "VideoLayersOn",
                     "MusicOn",         "RecordsOn",         "MusicsData",  "RecordsData", "TextStyle",
                     "Ratio",           "MixMusic",          "Item",        "TimeLine_0",  "AudioProject"}));
    // Where the file embeds the packed layer document, the snapshot stores the VYQParamsLayers
    // text.
    EXPECT_EQ(ChildNames(s.Child(QStringLiteral("Layers"))),
              (QStringList{"VYQParamsLayers", "StreamLayersData", "StreamLayersDataInfo"}));
}

TEST_F(ProjectDocTest, LayersElementDependsOnTextsAndLayers)
{
    struct Case {
        const char *Name;
        QString LayersData;
        bool WithLayer;
        bool FileHasLayers;
        QStringList FileLayers;
        QStringList SnapshotLayers;
    };
    const QStringList params{QStringLiteral("VYQParamsLayers")};
    // A file gets the Layers element only if there are layers, and the layer data inside it only
    // if the template also holds more than blanks. With a blank template the element is therefore
    // present but empty. A snapshot always has VYQParamsLayers and adds the layer data under the
    // same condition. These documents have no host, so no packed layer document shows up.
    const std::vector<Case> cases = {
        {"nothing", QString(), false, false, {}, params},
        {"template without layers", QStringLiteral("<T/>"), false, false, {}, params},
        {"blank template", QStringLiteral("  \n "), true, true, {}, params},
        {"template and layer",
         QStringLiteral("<T/>"),
         true,
         true,
         {QStringLiteral("StreamLayersData"), QStringLiteral("StreamLayersDataInfo")},
         params + QStringList{QStringLiteral("StreamLayersData"), QStringLiteral("StreamLayersDataInfo")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc d;
        d.Doc.AddItem(Photo(Picture(QStringLiteral("l.png"), 8, 6), 4000, 1000), true);
        if (c.WithLayer) {
            auto *layer = new TLayerTrack(d.TimeLine.LayersList());
            layer->CutEnd = 2000;
            d.TimeLine.LayersList()->AddLayer(layer, true);
        }
        d.Doc.SetLayersData(c.LayersData);
        const QString file = Dir.file(QStringLiteral("layers.zerazo"));
        d.Doc.SaveProject(file, false, false);
        TReadBack f(file);
        TElementDocXML *layers = f.Child(QStringLiteral("Layers"));
        // The pointer is compared as well, because ChildNames gives the same empty list for an
        // absent element and an empty one.
        EXPECT_EQ(layers != nullptr, c.FileHasLayers);
        EXPECT_EQ(ChildNames(layers), c.FileLayers);
        TMemoryStream snapshot;
        ASSERT_TRUE(d.Doc.SaveProjectToStream(&snapshot));
        TReadBack s(snapshot);
        EXPECT_EQ(ChildNames(s.Child(QStringLiteral("Layers"))), c.SnapshotLayers);
        // Without a project file list the snapshot leaves the element out.
        EXPECT_EQ(s.Child(QStringLiteral("ProjectFiles")), nullptr);
    }
}

TEST_F(ProjectDocTest, RatioWrittenToFilesAndSnapshots)
{
    struct Case {
        bool Auto;
        TPoint InFile;
    };
    // With the automatic mode on, a file stores 0 x 0 in place of the ratio that was set.
    for (const Case c : {Case{true, {0, 0}}, Case{false, {16, 9}}}) {
        SCOPED_TRACE(c.Auto);
        TDoc d;
        d.Doc.AddItem(Photo(Picture(QStringLiteral("q.png"), 8, 6), 4000, 1000), true);
        d.Doc.SetRatio(16, 9);
        d.Doc.SetAutoRatio(c.Auto);
        const QString file = Dir.file(QStringLiteral("ratio.zerazo"));
        d.Doc.SaveProject(file, false, false);
        TReadBack f(file);
        EXPECT_EQ(f.Integer(QStringLiteral("Ratio"), QStringLiteral("X")), c.InFile.X);
        EXPECT_EQ(f.Integer(QStringLiteral("Ratio"), QStringLiteral("Y")), c.InFile.Y);
        TMemoryStream snapshot;
        ASSERT_TRUE(d.Doc.SaveProjectToStream(&snapshot));
        TReadBack s(snapshot);
        // A snapshot keeps the ratio in force, in automatic mode too, so 16 x 9 is expected in
        // both cases.
        EXPECT_EQ(s.Integer(QStringLiteral("Ratio"), QStringLiteral("X")), 16);
        EXPECT_EQ(s.Integer(QStringLiteral("Ratio"), QStringLiteral("Y")), 9);
    }
}

TEST_F(ProjectDocTest, SaveNamesTheProjectBackupSaveDoesNot)
{
    struct Case {
        const char *File;
        const char *Name;
        const char *Backup;
    };
    // The name loses every project extension, while the backup path only swaps the last one. So
    // a.zerazo.zerazo is called "a", and its backup is a.zerazo.bkpve.
    for (const Case c :
         {Case{"My.zerazo", "My", "My.bkpve"}, Case{"a.zerazo.zerazo", "a", "a.zerazo.bkpve"}}) {
        SCOPED_TRACE(c.File);
        TCaptionHost host;
        TDoc d(&host);
        d.Doc.AddItem(Photo(Picture(QStringLiteral("s.png"), 8, 6), 4000, 1000), true);
        d.Doc.FModified = true;
        const QString file = Dir.file(QLatin1String(c.File));
        d.Doc.SaveProject(file, false, false);
        EXPECT_EQ(d.Doc.Name, QLatin1String(c.Name));
        EXPECT_EQ(host.Captions.back(), QLatin1String(c.Name) + QStringLiteral(" - Quorvel"));
        EXPECT_EQ(d.Doc.PrjFileName(), file);
        EXPECT_FALSE(d.Doc.Modified());

        // The save just cleared the flag. It is raised again to show that a backup save leaves it
        // alone.
        d.Doc.FModified = true;
        // Remembered so that a caption set again by the backup save is noticed, even one with the
        // same text.
        const int captions = host.Captions.size();
        const QString backup = Dir.file(QStringLiteral("other.bkpve"));
        d.Doc.SaveProject(backup, true, false);
        EXPECT_TRUE(FileExists(backup));
        EXPECT_EQ(d.Doc.Name, QLatin1String(c.Name));
        EXPECT_EQ(d.Doc.PrjFileName(), file);
        EXPECT_TRUE(d.Doc.Modified());
        EXPECT_EQ(host.Captions.size(), captions);
        // The next backup lies beside the saved file.
        EXPECT_EQ(d.Doc.FileNameBkp(), Dir.file(QLatin1String(c.Backup)));
    }
}

TEST_F(ProjectDocTest, ItemsFollowTheirSlidesWhenWritten)
{
    TDoc d;
    const QString pic = Picture(QStringLiteral("i.png"), 8, 6);
    d.Doc.AddItem(Photo(pic, 2000, 1000), true);
    // The clip has no file name. This project is only written and read back as elements, never
    // loaded into a document.
    auto *video = new TVideoItemFile;
    video->Duration = 3000;
    video->CutBegin = 0;
    video->CutEnd = 3000;
    video->Transition.Duration = 500;
    d.Doc.AddItem(video, true);
    TFrameList *frames = d.TimeLine.FrameList();
    for (int i = 0; i < 2; ++i) {
        // The maximum is changed ahead of the duration, so that the new length of 6000 is not held
        // to the old limit.
        frames->GetFrame(i)->SetMaxDuration(-1);
        frames->GetFrame(i)->SetDuration(6000);
        frames->GetFrame(i)->SetEffectDuration(1500);
    }
    // An envelope is written only for a slide that has wave data.
    TFrame *first = frames->GetFrame(0);
    first->WavePaintData()->FileName = QStringLiteral("w.wav");
    // Emptied first, so that the two points added here are the only ones and the stored count of 2
    // is exact.
    first->VolumeMapControl()->Clear();
    first->VolumeMapControl()->AddPoint({100, 50}, false);
    first->VolumeMapControl()->AddPoint({900, 80}, false);
    first->VolumeMapControl()->SetMaxDuration(1000);
    // The second slide has no wave data, so its item must be written without an envelope.
    frames->GetFrame(1)->WavePaintData()->FileName.clear();
    // Icons in their stored order: only rotate (7) and text (2) shown.
    first->SetRotateIconVisible(true);
    first->SetTextIconVisible(true);

    const QString file = Dir.file(QStringLiteral("items.zerazo"));
    d.Doc.SaveProject(file, false, false);
    // The photo takes the longer slide; the video clip keeps its own length.
    EXPECT_EQ(d.Doc.Item(0)->Duration, 6000);
    EXPECT_EQ(d.Doc.Item(1)->Duration, 3000);
    EXPECT_EQ(d.Doc.Item(0)->Transition.Duration, 1500);
    EXPECT_EQ(d.Doc.Item(1)->Transition.Duration, 1500);

    TReadBack f(file);
    // Collected by hand because all items share one element name and a lookup by name returns a
    // single element. The pointers belong to f.
    std::vector<TElementDocXML *> items;
    for (const auto &child : f.Root()->Elements())
        if (child->Name() == QStringLiteral("Item"))
            items.push_back(child.get());
    ASSERT_EQ(items.size(), 2u);
    TElementDocXML *map = f.Child(QStringLiteral("VolumeMapControl"), items[0]);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(f.Container.ReadInteger(map, QStringLiteral("Count"), -1), 2);
    EXPECT_EQ(f.Container.ReadInteger(map, QStringLiteral("MaxDuration"), -1), 1000);
    // Points are numbered from 0, so Point_1 is the second one, at 900 with volume 80.
    TElementDocXML *point = f.Child(QStringLiteral("Point_1"), map);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(f.Container.ReadInteger(point, QStringLiteral("Time"), -1), 900);
    EXPECT_EQ(f.Container.ReadInteger(point, QStringLiteral("Volume"), -1), 80);
    EXPECT_EQ(f.Child(QStringLiteral("VolumeMapControl"), items[1]), nullptr);

    TMemoryStream snapshot;
    ASSERT_TRUE(d.Doc.SaveProjectToStream(&snapshot));
    TReadBack s(snapshot);
    TElementDocXML *timeline = s.Child(QStringLiteral("TimeLine_0"));
    ASSERT_NE(timeline, nullptr);
    const QStringList flags{"EffectIconVisible",  "RotateIconVisible", "SoundIconVisible",
                            "ImproveIconVisible", "CutIconVisible",    "SpeedIconVisible",
                            "CropIconVisible",    "TextIconVisible",   "MuteIconVisible",
                            "PanZoomIconVisible"};
    // The preview comes first and the flags follow in a fixed order.
    EXPECT_EQ(ChildNames(timeline), QStringList{QStringLiteral("Preview")} + flags);
    // Each flag is compared, so one that is wrongly on fails just like one that is wrongly off.
    for (const QString &flag : flags)
        EXPECT_EQ(s.Container.ReadBoolean(timeline, flag, false),
                  flag == QStringLiteral("RotateIconVisible") || flag == QStringLiteral("TextIconVisible"))
            << flag.toStdString();
    // The second slide has an element of its own, even though it belongs to a clip without a file.
    EXPECT_NE(s.Child(QStringLiteral("TimeLine_1")), nullptr);
}

} // namespace
