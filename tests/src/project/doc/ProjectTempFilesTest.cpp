// What saves and loads do with temporary files: two copies of the program saving projects with
// pictures at once, nothing written outside the private temporary folder, and a read-only
// project left alone. The copies run ProjectSaveChild below, started by these tests.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/win/PrivateTemp.h"
#include "platform/win/Windows.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "tests/common/TestSupport.h"
#include "tests/src/project/doc/DocFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

using testsupport::TempDir;

namespace
{

// The folder a copy works in, and the colour its pictures get (hexadecimal ARGB).
const char *kChildWork = "QV_SAVE_CHILD_WORK";
const char *kChildColour = "QV_SAVE_CHILD_COLOUR";
// Rounds 0 to 5 change at most the lowest three bits of a copy's colour, so the two copies never
// arrive at the same one.
constexpr int kRounds = 6;

// Fills the whole picture with one colour, so a single pixel is enough to identify it later. PNG
// is lossless, which lets the tests compare colours exactly. A failed save is recorded but the
// path is still returned.
QString SavePicture(const QString &Path, QRgb Colour)
{
    QImage image(24, 16, QImage::Format_ARGB32);
    image.fill(Colour);
    EXPECT_TRUE(image.save(Path));
    return Path;
}

// Gives null when the first item is not a TVyqPage. Callers load a template into the view before
// they ask for the page.
TVyqPage *FirstPage(TVyqProjectView &View)
{
    return dynamic_cast<TVyqPage *>(View.View()->Pages()->Items(0));
}

// A layer document holding one picture layer showing Picture.
QString LayerDocument(const QString &Picture)
{
    TVyqProjectView view(nullptr);
    EXPECT_TRUE(LoadVyqTemplateFromString(&view, QString()));
    auto *layer = VyqCreate<TVyqLayerPicture>(FirstPage(view)->Layers());
    layer->Image()->SetFileName(Picture);
    QString text;
    EXPECT_TRUE(SaveVyqTemplateToString(&view, text));
    return text;
}

// The colour of the picture the item's layer document shows once its template is unpacked;
// 0 when there is none.
QRgb LayerPictureColour(TVideoItem &Item)
{
    QString key;
    // A non-empty result counts as failure here. On success the call has filled LayersData, which
    // is parsed below.
    if (!Item.LoadLayersFromTemplateFile(key, Item.ProjectVYQ).isEmpty())
        return 0;
    TVyqProjectView view(nullptr);
    if (!LoadVyqTemplateFromString(&view, Item.LayersData) || FirstPage(view)->Layers()->Count() != 1)
        return 0;
    auto *layer = dynamic_cast<TVyqLayerPicture *>(FirstPage(view)->Layers()->Items(0));
    const QImage image(layer ? layer->Image()->FileName() : QString());
    // A missing layer gives an empty file name, and that or an unreadable file gives a null image,
    // hence 0. The pictures saved here are opaque (alpha FF), so 0 can't be mistaken for one of
    // their colours.
    return image.isNull() ? 0 : image.pixel(0, 0);
}

// Hidden and system entries are included so that a stray dot file or broken link shows up as well.
// A folder that doesn't exist gives an empty list, just like an empty one.
QStringList Entries(const QString &Folder)
{
    return QDir(Folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

// The names in Folder, sorted and joined by spaces.
std::string Listing(const QString &Folder)
{
    return Entries(Folder).join(QLatin1Char(' ')).toStdString();
}

class ProjectTempFilesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }

    // The test framework builds a new fixture object for each test, so tests don't see each
    // other's files.
    TempDir Dir;
};

} // namespace

// Starts this same test program twice, with a filter that selects the child test, and passes each
// copy its folder and colour through the environment. The children check their own pictures; this
// side checks how they ended and what they left behind.
TEST_F(ProjectTempFilesTest, TwoCopiesSavingProjectsWithPicturesAtOnceEachGetTheirOwn)
{
    const QString tmp = Dir.file(QStringLiteral("tmp"));
    const QString data = Dir.file(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(tmp));
    // Without a runtime folder Qt would make one in the temporary folder.
    const QString runtime = Dir.file(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkdir(runtime));
    // Qt expects the runtime folder to be accessible to its owner alone.
    ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner));
    const QRgb colours[] = {0xFFC01020, 0xFF2040E0};
    std::vector<std::unique_ptr<QProcess>> copies;
    for (QRgb colour : colours) {
        // The colour doubles as the folder name, for example ffc01020, so the copies share no
        // project or picture files. What they do share is the temporary and data folders.
        const QString work = Dir.file(QString::number(colour, 16));
        ASSERT_TRUE(QDir().mkpath(work));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // One temporary folder and one per-user data folder for both, as two copies of one user.
        env.insert(QStringLiteral("TMPDIR"), tmp);
        env.insert(QStringLiteral("QV_KEEP_XDG"), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Dir.file(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), Dir.file(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QString::fromLatin1(kChildWork), work);
        env.insert(QString::fromLatin1(kChildColour), QString::number(colour, 16));
        auto copy = std::make_unique<QProcess>();
        copy->setProcessEnvironment(env);
        // Puts the child's error output together with its normal output, so the readAll below
        // shows both when a copy fails.
        copy->setProcessChannelMode(QProcess::MergedChannels);
        copies.push_back(std::move(copy));
    }
    // Starting is a separate loop from waiting: start returns at once, so both copies run side by
    // side. Waiting inside this loop would run them one after the other and test nothing about
    // sharing.
    for (auto &copy : copies)
        copy->start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ProjectSaveChild.SavesAndLoadsItsProject")});
    for (auto &copy : copies) {
        // The limit is in milliseconds, two minutes for each wait. The exit status is checked as
        // well because an exit code means nothing after a crash.
        ASSERT_TRUE(copy->waitForFinished(120000));
        EXPECT_EQ(copy->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy->exitCode(), 0) << copy->readAll().constData();
    }
    // Each copy removed its private folder when it ended, and its items their template folders.
    const QString parent = PrivateTempParent(tmp);
    // The common parent folder itself stays, and must be the sole entry in the temporary folder.
    EXPECT_EQ(Listing(tmp), QFileInfo(parent).fileName().toStdString());
    EXPECT_EQ(Listing(parent), "");
    EXPECT_EQ(Listing(data + QStringLiteral("/QORV Software/Quorvel/Temp")), "");
}

// Does nothing in an ordinary run, where the work folder variable is unset. It is outside the
// fixture, so it does the suite's setup itself.
TEST(ProjectSaveChild, SavesAndLoadsItsProject)
{
    const QString work = qEnvironmentVariable(kChildWork);
    if (work.isEmpty())
        GTEST_SKIP() << "runs as a child process";
    const QRgb colour = qEnvironmentVariable(kChildColour).toUInt(nullptr, 16);
    TempManagerInitialization();
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    const QString project = work + QStringLiteral("/Pictures.zerazo");
    const QString photo = SavePicture(work + QStringLiteral("/photo.png"), colour);
    for (int round = 0; round < kRounds; ++round) {
        // Gives each round its own colour, so a picture left from an earlier round is noticed. For
        // ffc01020, round 3 gives ffc01023.
        const QRgb layerColour = colour ^ QRgb(round);
        const QString layer = SavePicture(work + QStringLiteral("/layer%1.png").arg(round), layerColour);
        {
            // The block ends the saving document before the load, so nothing can be carried over
            // in memory. From the second round on, the save goes over the project of the round
            // before.
            docfixtures::TDoc a;
            auto *item = new TVideoItemPhoto;
            item->PhotoFile = photo;
            item->Duration = 4000;
            item->LayersData = LayerDocument(layer);
            a.Doc.AddItem(item, true);
            a.Doc.SaveProject(project, false, false);
        }
        // The load must take the layer's picture from the project.
        ASSERT_TRUE(QFile::remove(layer));
        docfixtures::TDoc b;
        ASSERT_TRUE(b.Doc.LoadProject(project)) << round;
        ASSERT_EQ(b.Doc.Count(), 1);
        auto *item = dynamic_cast<TVideoItemPhoto *>(b.Doc.Item(0));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->PhotoFile, photo);
        EXPECT_EQ(LayerPictureColour(*item), layerColour) << round;
    }
    // Nothing was written in the temporary folder outside the private folders.
    const QString tmp = QDir::tempPath();
    const QString parent = PrivateTempParent(tmp);
    EXPECT_EQ(Listing(tmp), QFileInfo(parent).fileName().toStdString());
    // The canonical path has no trailing slash, without which fileName would return an empty
    // string.
    const QString own = QFileInfo(GetTempPath()).canonicalFilePath();
    EXPECT_TRUE(Entries(parent).contains(QFileInfo(own).fileName()));
    // The other copy may be running, so its folder can be listed here too. The names are therefore
    // checked by pattern, digits followed by a hyphen, and not by count.
    for (const QString &name : Entries(parent))
        EXPECT_TRUE(name.contains(QRegularExpression(QStringLiteral("^[0-9]+-")))) << name.toStdString();
}

TEST_F(ProjectTempFilesTest, ReadOnlyProjectIsNotSavedOver)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the administrator may write any file";
    const QString project = Dir.file(QStringLiteral("Locked.zerazo"));
    const QString photo = SavePicture(Dir.file(QStringLiteral("p.png")), 0xFF336699);
    docfixtures::TDoc d;
    auto *item = new TVideoItemPhoto;
    item->PhotoFile = photo;
    d.Doc.AddItem(item, true);
    d.Doc.SaveProject(project, false, false);
    // The bytes are read before the second save is tried, for comparison afterwards.
    const QByteArray saved = [&] {
        QFile f(project);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Takes away write access to the file while its folder stays writable. Replacing the file by a
    // rename would still be possible, so the checks below compare the contents too.
    ASSERT_TRUE(QFile::setPermissions(project, QFileDevice::ReadOwner | QFileDevice::ReadUser));

    item->Duration = 9000;
    // Set by hand so that the check at the end can tell whether a failed save wrongly cleared it.
    // The new duration makes the document differ from what is on disk.
    d.Doc.FModified = true;
    try {
        d.Doc.SaveProject(project, false, false);
        // Records the failure without leaving the test, so the file is still compared below.
        ADD_FAILURE() << "saved over a read-only project";
    } catch (const EFCreateError &e) {
        // Passing both texts to one arg call keeps a percent sign in the path from being taken as
        // a placeholder.
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot create file \"%1\". %2")
                                   .arg(project, QString::fromLocal8Bit(std::strerror(EACCES))));
    }
    QFile f(project);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), saved);
    EXPECT_TRUE(d.Doc.Modified());
    // The failed save must leave no partial or temporary file beside the project.
    EXPECT_EQ(Listing(Dir.path()), "Locked.zerazo p.png");
}
