// Recent-project pictures drawn by the storyboard items themselves: photos, clips and disc titles.
#include "platform/gr32/Bitmap32.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqRegistry.h"
#include "src/project/ProjectPreview.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Keys of one stored "Item" element.
struct TRawItem {
    // The tests here store 1 for clips and disc titles, 2 for photos and 4 for a title card.
    int32_t TypeItem = 0;
    QString FileName;
    // Writes further keys into the same element after the two above; left empty, as for the photo
    // items, it is skipped.
    std::function<void(TProjectFile &, TElementDocXML *)> More;
};

// Stores the items in the order given, under one "Project" root. Tests call it repeatedly with the
// same path and count on the earlier items being gone.
void WriteProject(const QString &Path, const std::vector<TRawItem> &Items)
{
    TProjectFile f;
    f.SetFileName(Path);
    f.OpenFile(false);
    TElementDocXML *root = f.AddElementXML(QStringLiteral("Project"), nullptr);
    f.WriteInteger(root, QStringLiteral("ProjectDuration"), 1000);
    for (const TRawItem &i : Items) {
        TElementDocXML *e = f.AddElementXML(QStringLiteral("Item"), root);
        f.WriteInteger(e, QStringLiteral("TypeItem"), i.TypeItem);
        f.WriteString(e, QStringLiteral("FileName"), i.FileName);
        if (i.More)
            i.More(f, e);
    }
    f.FlushXML();
    f.CloseFile();
}

class ProjectPreviewItems : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        RegisterVyqLibraryClasses();
    }
    // The service table is process-wide: every test leaves it as it found it.
    void SetUp() override { Saved = VideoItemServices(); }
    // The disc test puts lambdas into the table that hold references to its local variables, so
    // they must not stay there once the test body has returned. TearDown also runs after a failed
    // ASSERT.
    void TearDown() override { VideoItemServices() = Saved; }

    QString Project() const { return Dir.file(QStringLiteral("trip.zerazo")); }
    // Saves a picture of one colour under the test folder and returns its full path. A failed save
    // marks the test as failed but still returns the path.
    QString Picture(const QString &Name, int W, int H, QRgb Colour) const
    {
        QImage image(W, H, QImage::Format_RGB32);
        image.fill(Colour);
        const QString path = Dir.file(Name);
        // The name may contain a subfolder, as in "media/beach.png", and QImage::save does not
        // create folders.
        QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    TVideoItemServices Saved;
    testsupport::TempDir Dir;
    std::unique_ptr<TBitmap32> Preview;
};

TEST_F(ProjectPreviewItems, PhotoPassesOverTitleCardsAndFilesThatAreNoPicture)
{
    InstallVideoItemServices();
    QFile broken(Dir.file(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    // Moved since the save: found by name in a subfolder of the project's folder.
    Picture(QStringLiteral("media/beach.png"), 200, 100, qRgb(200, 40, 30));
    // The order matters: the two items that give no picture come first, so the search has to go on
    // past both to reach the photo.
    WriteProject(Project(), {{4, QStringLiteral("/gone/title.brtz"), {}},
                             {2, broken.fileName(), {}},
                             {2, QStringLiteral("/gone/beach.png"), {}}});

    TItemPrjPreviewRenderer renderer;
    ASSERT_TRUE(GetProjectFilePreview(Project(), 160, Preview, renderer));
    ASSERT_TRUE(Preview);
    EXPECT_EQ(Preview->Width(), 160);
    // The 200x100 photo at width 160 gets the height 160 * 100 / 200 = 80.
    EXPECT_EQ(Preview->Height(), 80);
    const TColor32 c = Preview->Pixel(80, 40);
    // The tolerance of 8 leaves room for rounding, while red 200 and blue 30 are far enough apart
    // to reveal swapped channels.
    EXPECT_NEAR(RedComponent(c), 200, 8);
    EXPECT_NEAR(BlueComponent(c), 30, 8);

    WriteProject(Project(), {{2, broken.fileName(), {}}});
    // A bitmap of an odd size stands in for an earlier preview: when no item gives a picture, the
    // call returns false and leaves the caller's bitmap in place.
    Preview = std::make_unique<TBitmap32>(7, 5);
    EXPECT_FALSE(GetProjectFilePreview(Project(), 160, Preview, renderer));
    EXPECT_EQ(Preview->Width(), 7);
}

TEST_F(ProjectPreviewItems, ClipIsDrawnAtItsCutStartInTheProportionsOfItsFrame)
{
    InstallVideoItemServices();
    const QString clip = Dir.file(QStringLiteral("clip.mkv"));
    // Three seconds of 64x48 video, so the cut from 1000 to 2000 lies inside the clip. Without the
    // file the rest has nothing to check, hence the ASSERT.
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=64x48:r=10:d=3"), QStringLiteral("-c:v"),
                                        QStringLiteral("ffv1")},
                                       clip));
    // The stored sizes are stale: the frame of the file decides the proportions.
    WriteProject(Project(), {{1, clip, [](TProjectFile &f, TElementDocXML *e) {
                                  f.WriteInteger(e, QStringLiteral("CutBegin"), 1000);
                                  f.WriteInteger(e, QStringLiteral("CutEnd"), 2000);
                                  f.WriteInteger(e, QStringLiteral("Width"), 100);
                                  f.WriteInteger(e, QStringLiteral("Height"), 100);
                              }}});

    std::vector<int32_t> indexes;
    QString notified;
    // The callback writes to the two locals above by reference, so they are declared before the
    // renderer and outlive it.
    TItemPrjPreviewRenderer renderer([&](int32_t Index, TVideoItemFile *Video, TBitmap32 *Picture) {
        indexes.push_back(Index);
        notified = Video ? Video->VideoFile : QString();
        EXPECT_TRUE(Picture && Picture->Width() == 160);
    });
    ASSERT_TRUE(GetProjectFilePreview(Project(), 160, Preview, renderer));
    EXPECT_EQ(Preview->Width(), 160);
    // From the real frame: 160 * 48 / 64 = 120. The stored 100x100 would have given 160.
    EXPECT_EQ(Preview->Height(), 120);
    // Comparing the whole list checks both the index -1 and that the event was raised exactly
    // once.
    EXPECT_EQ(indexes, std::vector<int32_t>{-1});
    EXPECT_EQ(notified, clip);
}

TEST_F(ProjectPreviewItems, DiscTitleIsReadFromTheDriveHoldingTheDiscNow)
{
    std::vector<QString> probed;
    TVideoItemServices &s = VideoItemServices();
    // Stands in for opening a disc: it notes which source was asked for and reports a 720x576
    // frame, so no drive is needed.
    s.ProbeVideo = [&](const QString &Source, bool Dvd, TVideoProbe &Probe) {
        EXPECT_TRUE(Dvd);
        EXPECT_FALSE(Probe.WantInterlace);
        probed.push_back(Source);
        Probe.Width = 720;
        Probe.Height = 576;
        return true;
    };
    s.DecodeFrame = [](const QString &, int64_t, TBitmap32 &Bitmap, const QString &) {
        Bitmap.SetSize(720, 576);
        Bitmap.Clear(0xFF2040C0);
        return true;
    };
    struct TCase {
        QString Folder;   // stored DVDFolder
        int32_t Found;    // what the drive search answers
        QString Expected; // source probed; empty: the item gives no picture
    };
    // With 1 the drive found replaces the stored one and "|title=2" is kept. With 0 the stored
    // source stands, although the search below fills in /dev/sr1 here too. With -1 there is no
    // picture.
    const TCase cases[] = {
        {QString(), 1, QStringLiteral("opendvd:/dev/sr1|title=2")},
        {QString(), -1, QString()},
        {QStringLiteral("/media/disc"), 0, QStringLiteral("opendvd:/dev/sr0|title=2")},
        {QStringLiteral("/media/disc"), -1, QString()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE((c.Folder + QString::number(c.Found)).toStdString());
        // Set anew in each round because it refers to that round's case.
        s.FindDvdDrive = [&](int32_t Kind, const QString &Name, QString &Drive) {
            // Without a stored folder the disc is searched by its name with kind 0, otherwise by
            // the folder with kind 1.
            EXPECT_EQ(Kind, c.Folder.isEmpty() ? 0 : 1);
            EXPECT_EQ(Name, c.Folder.isEmpty() ? QStringLiteral("HOLIDAY") : c.Folder);
            Drive = QStringLiteral("/dev/sr1");
            return c.Found;
        };
        WriteProject(Project(), {{1, QStringLiteral("opendvd:/dev/sr0|title=2"),
                                  [&](TProjectFile &f, TElementDocXML *e) {
                                      f.WriteBoolean(e, QStringLiteral("isDVD"), true);
                                      f.WriteString(e, QStringLiteral("DVDDisc"), QStringLiteral("HOLIDAY"));
                                      f.WriteString(e, QStringLiteral("DVDFolder"), c.Folder);
                                  }}});
        // Both are emptied so that a source or picture left from the previous case cannot satisfy
        // the checks below.
        probed.clear();
        Preview.reset();
        TItemPrjPreviewRenderer renderer;
        EXPECT_EQ(GetProjectFilePreview(Project(), 100, Preview, renderer), !c.Expected.isEmpty());
        if (c.Expected.isEmpty()) {
            // When the disc is not found, the item is given up before its source is probed.
            EXPECT_TRUE(probed.empty());
            continue;
        }
        EXPECT_EQ(probed, std::vector<QString>{c.Expected});
        ASSERT_TRUE(Preview);
        EXPECT_EQ(Preview->Width(), 100);
        // 100 * 576 / 720 = 80.
        EXPECT_EQ(Preview->Height(), 80);
    }
}

} // namespace
