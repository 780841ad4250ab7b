/*
 * Exports small real projects into a temporary directory and checks both the folder written and
 * the project left open. The calls follow the order the export needs: a document is filled, its
 * media are collected into lists, and the lists go with a target folder and a host to the export,
 * which reports progress and errors through that host and returns a result. The recording host
 * keeps what it was told and can ask for a stop. The services that video items need are installed
 * once for the suite, before the first item is created.
 */
#include "src/mainwindow/shell/ProjectExport.h"

#include "src/foundation/ProductInfo.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TempManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "tests/common/TestSupport.h"
#include "tests/src/project/doc/DocFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace
{

TAudioFile Sound(const QString &FileName)
{
    TAudioFile a;
    a.FileName = FileName;
    return a;
}

// Keeps the last progress and every error text, and asks for a stop once the progress has reached
// StopAfter.
class TRecordingExportHost : public TProjectExportHost
{
public:
    QStringList Errors;
    int32_t LastPosition = -1;
    int32_t Max = -1;
    // A negative value means no stop. With 0 the stop comes as soon as LastPosition is 0 or more;
    // the initial LastPosition of -1 does not trigger it.
    int32_t StopAfter = -1;
    void Progress(int32_t Position, int32_t AMax) override
    {
        LastPosition = Position;
        Max = AMax;
    }
    bool Stopped() override { return StopAfter >= 0 && LastPosition >= StopAfter; }
    void ShowError(const QString &Text) override { Errors << Text; }
};

class ProjectExportTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices();
    }

    // A short clip of the given size, made once per test.
    QString Clip(const QString &Path, const char *Size)
    {
        // ffmpeg does not create the folder of its output file.
        QDir().mkpath(QFileInfo(Path).path());
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The clip is one second at five frames.
        EXPECT_TRUE(testsupport::RunFfmpeg(
            {"-f", "lavfi", "-i", QStringLiteral("testsrc=s=%1:r=5:d=1").arg(Size), "-c:v", "mpeg4"}, Path));
        return Path;
    }
    // The pointer is not freed here; callers pass it straight to AddItem.
    static TVideoItemFile *Video(const QString &File)
    {
        auto *v = new TVideoItemFile;
        EXPECT_TRUE(v->LoadFromFileVideo(File));
        return v;
    }

    TempDir Dir;
};

} // namespace

TEST_F(ProjectExportTest, NameClashesGetFreeNamesAndTheOpenProjectStaysAsItWas)
{
    // Same file name in two folders, with different picture sizes, so that the clips can be told
    // apart after they are renamed.
    const QString a = Clip(Dir.file("src/a/clip.mp4"), "64x48");
    const QString b = Clip(Dir.file("src/b/clip.mp4"), "32x24");
    QDir().mkpath(Dir.file("src"));
    const QString photo = docfixtures::SavePicture(Dir, "src/photo.png", 40, 30);
    // The bytes need not be playable sound: the test looks only for the file in the exported
    // folder.
    WriteFileBytes(Dir.file("src/music.wav"), QByteArray("RIFF-not-really"));

    docfixtures::TDoc d;
    d.Doc.AddItem(Video(a), true);
    d.Doc.AddItem(Video(a), true);
    d.Doc.AddItem(Video(b), true);
    auto *p = new TVideoItemPhoto;
    p->PhotoFile = photo;
    d.Doc.AddItem(p, true);
    d.Doc.AudioList->AudioFiles.push_back(Sound(Dir.file("src/music.wav")));
    const QString project = Dir.file("src/show.zerazo");
    d.Doc.SaveProject(project, false, false);
    // A changed project with a backup beside it.
    WriteFileBytes(d.Doc.FileNameBkp(), "backup");
    // Set after the save, so that the check below can tell whether the export cleared it.
    d.Doc.FModified = true;

    const QString target = Dir.file("out/show");
    // The plain name is already taken in the target by other content, so the first clip must
    // become clip_1.mp4 and the second clip_2.mp4.
    WriteFileBytes(target + "/Video/clip.mp4", "a different clip");
    const TProjectExportLists lists = CollectProjectExportLists(d.Doc, d.TimeLine, nullptr);
    // Five references, four files: two clips, the photo and the music.
    ASSERT_EQ(lists.Media.size(), 4u); // the clip used twice is listed once
    EXPECT_GT(ProjectExportSize(d.Doc, lists), QFileInfo(a).size() + QFileInfo(b).size());

    TRecordingExportHost host;
    const TProjectExportResult r = ExportProjectFolder(d.Doc, d.TimeLine, nullptr, lists, target, host);
    ASSERT_TRUE(r.Written) << r.Error.toStdString();
    EXPECT_TRUE(host.Errors.isEmpty());
    // The last progress position equals the number of listed media.
    EXPECT_EQ(host.LastPosition, 4);
    EXPECT_EQ(r.ProjectFile, target + "/show.zerazo");
    // The file that was there first is not overwritten.
    EXPECT_EQ(ReadFileBytes(target + "/Video/clip.mp4"), QByteArray("a different clip"));
    EXPECT_EQ(ReadFileBytes(target + "/Video/clip_1.mp4"), ReadFileBytes(a));
    EXPECT_EQ(ReadFileBytes(target + "/Video/clip_2.mp4"), ReadFileBytes(b));
    EXPECT_TRUE(QFileInfo::exists(target + "/Image/photo.png"));
    EXPECT_TRUE(QFileInfo::exists(target + "/Audio/music.wav"));
    EXPECT_TRUE(QDir(target + "/Image/Layers").exists());

    // The open project: same name, still changed, backup kept, references as they were.
    EXPECT_EQ(d.Doc.PrjFileName(), project);
    EXPECT_TRUE(d.Doc.Modified());
    EXPECT_EQ(ReadFileBytes(d.Doc.FileNameBkp()), QByteArray("backup"));
    // The copies are referred to in the exported project only; the open document still points at
    // the original.
    EXPECT_EQ(static_cast<TVideoItemFile *>(d.Doc.Item(2))->VideoFile, b);

    // Exporting again into the same folder copies nothing new.
    EXPECT_TRUE(ExportProjectFolder(d.Doc, d.TimeLine, nullptr, lists, target, host).Written);
    // The foreign clip.mp4, clip_1.mp4 and clip_2.mp4. A second set of copies would raise the
    // count above three.
    EXPECT_EQ(QDir(target + "/Video").entryList(QDir::Files).size(), 3);

    // Elsewhere: the originals are gone and each clip comes back from the exported folder.
    ASSERT_TRUE(QDir().rename(Dir.file("src"), Dir.file("moved")));
    docfixtures::TDoc e;
    ASSERT_TRUE(e.Doc.LoadProject(r.ProjectFile));
    ASSERT_EQ(e.Doc.Count(), 4);
    const auto video = [&e](int32_t I) { return static_cast<TVideoItemFile *>(e.Doc.Item(I)); };
    EXPECT_EQ(QFileInfo(video(0)->VideoFile).fileName(), QStringLiteral("clip_1.mp4"));
    // The size proves which clip came back: items 0 and 1 share the 64x48 one, item 2 is the 32x24
    // one.
    EXPECT_EQ(video(0)->VideoSize, (TPoint{64, 48}));
    EXPECT_EQ(video(1)->VideoSize, (TPoint{64, 48}));
    EXPECT_EQ(video(2)->VideoSize, (TPoint{32, 24}));
    EXPECT_EQ(static_cast<TVideoItemPhoto *>(e.Doc.Item(3))->PhotoFile, target + "/Image/photo.png");
}

TEST_F(ProjectExportTest, UnwritableTargetsAndStopping)
{
    docfixtures::TDoc d;
    auto *p = new TVideoItemPhoto;
    p->PhotoFile = docfixtures::SavePicture(Dir, "photo.png", 40, 30);
    d.Doc.AddItem(p, true);
    // The document has no file name, so the exported project takes its file name from this:
    // untitled.zerazo.
    d.Doc.Name = QStringLiteral("untitled");
    const TProjectExportLists lists = CollectProjectExportLists(d.Doc, d.TimeLine, nullptr);

    // Below a plain file no folder can be made.
    WriteFileBytes(Dir.file("file"), "x");
    TRecordingExportHost host;
    const QString target = Dir.file("file/out");
    TProjectExportResult r = ExportProjectFolder(d.Doc, d.TimeLine, nullptr, lists, target, host);
    EXPECT_FALSE(r.Written);
    ASSERT_EQ(host.Errors.size(), 1);
    // The message names the target with a slash at its end, although it was passed without one.
    EXPECT_TRUE(host.Errors[0].contains(target + "/"));
    EXPECT_EQ(host.Errors[0], QString(MSG_ERR_CREATE_PATH_EXPORT).replace("%s", target + "/"));

    // A folder that takes no files (and no subfolders): the copy's own error, no project written.
    host.Errors.clear();
    // /proc/self is an existing folder on Linux in which no file can be created, so the failure
    // comes at the copy and not at making the target. The error path has no "Image" part, as that
    // subfolder could not be made either.
    r = ExportProjectFolder(d.Doc, d.TimeLine, nullptr, lists, QStringLiteral("/proc/self"), host);
    EXPECT_FALSE(r.Written);
    ASSERT_EQ(host.Errors.size(), 1);
    EXPECT_TRUE(host.Errors[0].contains(QStringLiteral("/proc/self/photo.png")))
        << host.Errors[0].toStdString();
    EXPECT_EQ(r.Error, host.Errors[0]);

    // Stopped before the first copy: nothing copied, the project still written.
    host.Errors.clear();
    // The host still holds what earlier runs left. Position 0 with StopAfter 0 makes Stopped()
    // true at the first question.
    host.LastPosition = 0;
    host.StopAfter = 0;
    r = ExportProjectFolder(d.Doc, d.TimeLine, nullptr, lists, Dir.file("stopped"), host);
    // Stopped and Written are independent: a stop ends the copying but not the writing of the
    // project.
    EXPECT_TRUE(r.Stopped);
    EXPECT_TRUE(r.Written);
    EXPECT_EQ(r.ProjectFile, Dir.file("stopped/untitled.zerazo"));
    EXPECT_TRUE(QFileInfo::exists(r.ProjectFile));
    EXPECT_FALSE(QFileInfo::exists(Dir.file("stopped/Image/photo.png")));
    EXPECT_TRUE(d.Doc.PrjFileName().isEmpty());
}

TEST_F(ProjectExportTest, ProposedFolderSkipsNamesHoldingSubfolders)
{
    docfixtures::TDoc d;
    const QString projects = Dir.file("Projects") + "/";
    QDir().mkpath(projects);
    const QString untitled = projects + ProjectDefaultTitle;
    EXPECT_EQ(ProposeProjectExportFolder(d.Doc, projects), untitled + "/");
    // A folder holding only files is still proposed; it is a subfolder that makes the name count
    // as taken.
    WriteFileBytes(untitled + "/only-a-file", "x");
    EXPECT_EQ(ProposeProjectExportFolder(d.Doc, projects), untitled + "/");
    QDir().mkpath(untitled + "/Video");
    // The number starts at 2 and grows until a name is free, so the next one is (3).
    EXPECT_EQ(ProposeProjectExportFolder(d.Doc, projects), untitled + "(2)/");
    QDir().mkpath(untitled + "(2)/Audio");
    EXPECT_EQ(ProposeProjectExportFolder(d.Doc, projects), untitled + "(3)/");

    auto *p = new TVideoItemPhoto;
    p->PhotoFile = docfixtures::SavePicture(Dir, "photo.png", 40, 30);
    d.Doc.AddItem(p, true);
    // Once the project has a file, the proposal lies beside it under its name without the
    // extension, and the projects folder passed in plays no part: mine.zuvor gives mine/.
    d.Doc.SaveProject(Dir.file("mine.zuvor"), false, false);
    EXPECT_EQ(ProposeProjectExportFolder(d.Doc, projects), Dir.file("mine/"));
}
