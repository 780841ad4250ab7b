// Program folders: the first start makes the per-user folders, seed files and desktop files and a
// second start rewrites nothing; the launcher's quoting; template folders; counting running copies.
#include "src/mainwindow/shell/ProgramFolders.h"

#include "platform/rtl/FileUtils.h"
#include "platform/win/Windows.h"
#include "src/foundation/ProgramConsts.h"
#include "tests/common/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

// A program folder with catalogue files, effect presets and the project icon; the user's data
// folder of this test process; recording stand-ins for the desktop database tools on PATH.
class ProgramFolders : public ::testing::Test
{
protected:
    // Builds a complete small installation in temporary folders and points the program's global
    // paths at it. Everything a start reads or writes then lies in places the test can inspect.
    void SetUp() override
    {
        // These values belong to the whole process, so they are kept here and TearDown puts them
        // back for the tests that follow.
        SavedProgram = ProgramFolder;
        SavedAppData = AppDataFolder;
        SavedPath = qEnvironmentVariable("PATH");
        ProgramFolder = Program.path() + QLatin1Char('/');
        // Data ends with a slash; the paths in these tests are built by appending to it directly.
        Data = GetSpecialFolderPath(CSIDL_APPDATA, true);
        AppDataFolder = Data + QStringLiteral("QORV Software/Quorvel/");
        // The folder belongs to the test process, not to a single test. Files left by an earlier
        // test would make a first start look like a second one.
        QDir(Data).removeRecursively();
        QDir().mkpath(Data);

        // Each file holds a header and its own name, for example "[english]" followed by
        // "Names.dat", so a copy that landed under the wrong name shows up in its content.
        for (const char *name : {"Names.dat", "CtgNames.dat", "Favorites.dat"})
            testsupport::WriteFileBytes(Program.file(QStringLiteral("Data/Presets/") + QLatin1String(name)),
                                        QByteArray("[english]\n") + name);
        testsupport::WriteFileBytes(Program.file(QStringLiteral("VEff/Warm.eff")), "warm");
        // Writing ICO depends on the image formats this Qt installation supports. Without it no
        // icon is made, and the icon checks are left out.
        HasIcon = QImageWriter::supportedImageFormats().contains("ico");
        if (HasIcon) {
            QImage icon(32, 32, QImage::Format_ARGB32);
            icon.fill(Qt::red);
            QDir().mkpath(Program.file(QStringLiteral("Resources")));
            ASSERT_TRUE(icon.save(Program.file(QStringLiteral("Resources/plvc_project.ico")), "ico"));
        }

        // Each tool appends its name and arguments to the log.
        for (const char *tool : {"update-mime-database", "update-desktop-database"}) {
            const QString script = Tools.file(QLatin1String(tool));
            // A run leaves one line in the log, such as "update-mime-database" followed by its
            // folder. The log therefore records which tools ran, in what order and with which
            // arguments.
            testsupport::WriteFileBytes(script, QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> \"%2\"\n")
                                                    .arg(QLatin1String(tool), ToolLog())
                                                    .toUtf8());
            // Without the execute permission the search through PATH would pass over the script.
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The scripts' folder goes in front, so they are found before any installed tools of the
        // same name, while the old entries stay available.
        qputenv("PATH", (Tools.path() + QLatin1Char(':') + SavedPath).toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("PATH", SavedPath.toLocal8Bit());
        ProgramFolder = SavedProgram;
        AppDataFolder = SavedAppData;
    }

    // The file exists only once a tool has run, as the scripts create it by appending.
    QString ToolLog() const { return Tools.file(QStringLiteral("tools.log")); }

    // Carries out one program start. The first call fills AppDataPath and ProgramTemp by
    // reference, and the tests compare them afterwards. Calling Start again stands for starting
    // the program again with the same user folder.
    void Start()
    {
        PrepareUserFolders(AppDataPath, ProgramTemp);
        SeedUserPresetFiles();
        RegisterProjectFileTypes();
    }

    // Every file under the user's data folder with its modification time.
    std::vector<std::pair<QString, QDateTime>> Files() const
    {
        std::vector<std::pair<QString, QDateTime>> files;
        QDirIterator it(Data, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            files.emplace_back(it.filePath(), it.fileInfo().lastModified());
        }
        // The directory iterator promises no order, so the list is sorted; otherwise two equal
        // snapshots could compare unequal.
        std::sort(files.begin(), files.end());
        return files;
    }

    testsupport::TempDir Program;
    testsupport::TempDir Tools;
    QString Data;
    QString SavedProgram, SavedAppData, SavedPath;
    QString AppDataPath, ProgramTemp;
    bool HasIcon = false;
};

TEST_F(ProgramFolders, FirstStartMakesFoldersAndDesktopFilesAndASecondStartRewritesNothing)
{
    Start();
    // The path handed back has no closing slash, unlike Data.
    EXPECT_EQ(AppDataPath + QLatin1Char('/'), Data);
    EXPECT_EQ(ProgramTemp, GetTempPath());
    for (const char *folder : {"Templates/TITLE", "Templates/SLIDE", "UserPresets", "VEff"})
        EXPECT_TRUE(QFileInfo(AppDataFolder + QLatin1String(folder)).isDir()) << folder;
    for (const char *name : {"Names.dat", "CtgNames.dat", "Favorites.dat"})
        EXPECT_EQ(testsupport::ReadFileBytes(AppDataFolder + QLatin1String(name)),
                  QByteArray("[english]\n") + name);
    // The program folder was given no NamesExt.dat, so none may appear in the user's folder
    // either.
    EXPECT_FALSE(QFileInfo::exists(AppDataFolder + QStringLiteral("NamesExt.dat")));
    EXPECT_EQ(testsupport::ReadFileBytes(AppDataFolder + QStringLiteral("VEff/Warm.eff")),
              QByteArray("warm"));

    const QString desktop =
        QString::fromUtf8(testsupport::ReadFileBytes(Data + QStringLiteral("applications/quorvel.desktop")));
    EXPECT_TRUE(desktop.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // The launcher has to start the running executable, which here is the test program itself.
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nExec=") +
                                 DesktopExecValue(QCoreApplication::applicationFilePath()) +
                                 QLatin1Char('\n')));
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nMimeType=application/x-quorvel-project;\n")));
    const QString mime =
        QString::fromUtf8(testsupport::ReadFileBytes(Data + QStringLiteral("mime/packages/quorvel.xml")));
    EXPECT_TRUE(mime.contains(QStringLiteral("<mime-type type=\"application/x-quorvel-project\">")));
    EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.zerazo\"/>")));
    EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.zuvor\"/>")));
    EXPECT_FALSE(mime.contains(QStringLiteral("case-sensitive")));
    if (HasIcon) {
        const QString icon =
            Data + QStringLiteral("icons/hicolor/256x256/mimetypes/application-x-quorvel-project.png");
        // The source icon is only 32 by 32, so this size shows that the picture was scaled up for
        // the 256x256 theme folder.
        EXPECT_EQ(QImage(icon).size(), QSize(256, 256));
        EXPECT_TRUE(desktop.contains(QStringLiteral("\nIcon=") + icon + QLatin1Char('\n')));
        EXPECT_TRUE(mime.contains(QStringLiteral("<icon name=\"application-x-quorvel-project\"/>")));
    }
    const QByteArray toolsRun = testsupport::ReadFileBytes(ToolLog());
    // The comparison covers the whole log: each tool runs exactly once, the MIME tool first, and
    // each gets its own folder.
    EXPECT_EQ(toolsRun,
              QStringLiteral("update-mime-database %1mime\nupdate-desktop-database %1applications\n")
                  .arg(Data)
                  .toUtf8());

    // Age every file, then start again: nothing is written and no tool runs.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    // Three days is far more than the resolution of file times, so even a rewrite with identical
    // content would show as a new time.
    for (const auto &[path, time] : Files()) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // Taken after the ageing, so this snapshot holds the old times that the next start must leave
    // alone.
    const auto before = Files();
    Start();
    EXPECT_EQ(Files(), before);
    // An unchanged log means that neither tool was started again.
    EXPECT_EQ(testsupport::ReadFileBytes(ToolLog()), toolsRun);

    // A changed catalogue file comes back from the program folder; a user's effect preset stays.
    testsupport::WriteFileBytes(AppDataFolder + QStringLiteral("Favorites.dat"), "mine");
    testsupport::WriteFileBytes(AppDataFolder + QStringLiteral("VEff/Warm.eff"), "my warm");
    Start();
    EXPECT_EQ(testsupport::ReadFileBytes(AppDataFolder + QStringLiteral("Favorites.dat")),
              QByteArray("[english]\nFavorites.dat"));
    EXPECT_EQ(testsupport::ReadFileBytes(AppDataFolder + QStringLiteral("VEff/Warm.eff")),
              QByteArray("my warm"));
}

TEST_F(ProgramFolders, ADamagedDesktopFileIsRewrittenAndOnlyItsToolRuns)
{
    Start();
    // The first start's entries are removed, so the log afterwards shows the second start alone.
    QFile::remove(ToolLog());
    // The file still exists and begins correctly but lacks its Exec line. A start that only
    // checked for the file's existence would leave it like this.
    testsupport::WriteFileBytes(Data + QStringLiteral("applications/quorvel.desktop"), "[Desktop Entry]\n");
    Start();
    EXPECT_TRUE(
        testsupport::ReadFileBytes(Data + QStringLiteral("applications/quorvel.desktop")).contains("Exec="));
    // The MIME package was not touched, so its tool must be missing from the log.
    EXPECT_EQ(testsupport::ReadFileBytes(ToolLog()),
              QStringLiteral("update-desktop-database %1applications\n").arg(Data).toUtf8());
}

TEST_F(ProgramFolders, WithoutTheProjectIconTheGenericVideoIconIsUsed)
{
    // Where ICO could not be written the file was never there; the removal then does nothing and
    // the test still holds.
    QFile::remove(Program.file(QStringLiteral("Resources/plvc_project.ico")));
    Start();
    EXPECT_TRUE(testsupport::ReadFileBytes(Data + QStringLiteral("applications/quorvel.desktop"))
                    .contains("\nIcon=video-x-generic\n"));
    EXPECT_FALSE(
        testsupport::ReadFileBytes(Data + QStringLiteral("mime/packages/quorvel.xml")).contains("<icon"));
}

TEST(ProgramFoldersTexts, LauncherQuotesTheExecutable)
{
    // Two layers of escaping add up. One backslash becomes two through quoting and four through
    // the string value; "$" becomes a backslash and "$", then two backslashes and "$". "100%"
    // turns into "100%%", while the %f outside the quotes stays single because it is the field
    // code for the opened file.
    const std::pair<const char *, const char *> cases[] = {
        {"/opt/quorvel/quorvel", R"("/opt/quorvel/quorvel" %f)"},
        {"/home/a b/Quorvel", R"("/home/a b/Quorvel" %f)"},
        // Reserved characters get a backslash, which the string value doubles; % is doubled.
        {"/x/$HOME`q\"/100%", R"("/x/\\$HOME\\`q\\"/100%%" %f)"},
        {"/x/back\\slash", R"("/x/back\\\\slash" %f)"},
    };
    for (const auto &[exe, want] : cases)
        EXPECT_EQ(DesktopExecValue(QString::fromUtf8(exe)), QString::fromUtf8(want)) << exe;
}

TEST(ProgramFoldersTexts, TemplateFolders)
{
    const QString saved = ProgramFolder;
    ProgramFolder = QStringLiteral("/opt/q/");
    const QString titles = QStringLiteral("/opt/q/Templates/TITLES/");
    EXPECT_EQ(GetTitlesTemplatesPath(0), titles + QStringLiteral("SINGLE/"));
    EXPECT_EQ(GetTitlesTemplatesPath(1), titles + QStringLiteral("STANDART/"));
    EXPECT_EQ(GetTitlesTemplatesPath(2), titles + QStringLiteral("ADDITIONS/"));
    // The first function counts from 0 and the ByNumber one from 1, so SINGLE is index 0 but
    // number 1. Values outside the known ones, here index 3 and number 0, give the common TITLES
    // folder.
    EXPECT_EQ(GetTitlesTemplatesPath(3), titles);
    EXPECT_EQ(GetTitlesTemplatesPathByNumber(1), titles + QStringLiteral("SINGLE/"));
    EXPECT_EQ(GetTitlesTemplatesPathByNumber(2), titles + QStringLiteral("STANDART/"));
    EXPECT_EQ(GetTitlesTemplatesPathByNumber(0), titles);
    // The base folder is passed without a closing slash, and the result has to supply the
    // separator.
    EXPECT_EQ(GetUserFootageBaseFolder(QStringLiteral("/d")),
              QStringLiteral("/d/QORV Software/Quorvel/Templates/FOOTAGE/BASE/"));
    EXPECT_EQ(GetUserPostcardTemplatesFolder(QStringLiteral("/d")),
              QStringLiteral("/d/QORV Software/Quorvel/Templates/POSTCARD/STANDART/"));
    ProgramFolder = saved;
}

// Two copies of a program under a name no other process has are both counted, in any letter case.
TEST(ProgramFoldersCopies, CountsRunningCopiesByFileName)
{
    // The test process counts itself. Only a lower bound is checked, since other copies of the
    // test program may be running.
    EXPECT_GE(CountRunningCopies(), 1);
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    if (sleep.isEmpty())
        GTEST_SKIP() << "no sleep program";
    testsupport::TempDir dir;
    // The process id makes the name unique: process 4321 would use "QvCopy4321". The capitals
    // matter, because without them the lower-case search below would prove nothing.
    const QString name = QStringLiteral("QvCopy%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(QFile::copy(sleep, dir.file(name)));
    std::vector<std::unique_ptr<QProcess>> copies;
    for (int i = 0; i < 2; ++i) {
        copies.push_back(std::make_unique<QProcess>());
        // The copies sleep for 60 seconds, which leaves time to count them; they are killed long
        // before that.
        copies.back()->start(dir.file(name), {QStringLiteral("60")});
        ASSERT_TRUE(copies.back()->waitForStarted(10000));
    }
    EXPECT_EQ(CountProcessesNamed(name), 2);
    EXPECT_EQ(CountProcessesNamed(name.toLower()), 2);
    for (auto &p : copies) {
        p->kill();
        // Waiting matters as much as killing: until a killed child has been collected it can still
        // appear in the process list and spoil the final count of 0.
        p->waitForFinished(10000);
    }
    EXPECT_EQ(CountProcessesNamed(name), 0);
}

} // namespace
