// Backups of modified projects and numbered default project names.
#include "src/project/ProjectBackups.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"

#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace
{
class TTestProject : public TProjectBackupHost
{
public:
    bool Modified() const override { return FModified; }
    QString PrjFileName() const override { return FPrjFileName; }
    void WriteProjectBackup(TProjectFile &File) override
    {
        ++Writes;
        TElementDocXML *root = File.AddElementXML(QStringLiteral("Project"), nullptr);
        File.WriteString(root, QStringLiteral("Content"), Content);
        if (Fail)
            throw EWriteError(QStringLiteral("disk full"));
    }

    bool FModified = true;
    QString FPrjFileName;
    QString Content = QStringLiteral("first");
    bool Fail = false;
    int Writes = 0;
};

QString Registry(const QString &Name)
{
    TRegistry reg;
    if (!OpenSettingsKey(&reg) || !reg.ValueExists(Name))
        return QStringLiteral("<none>");
    return reg.GetDataType(Name) == rdInteger ? QString::number(reg.ReadInteger(Name)) : reg.ReadString(Name);
}

void ClearRegistry()
{
    TRegistry reg;
    if (OpenSettingsKey(&reg)) {
        reg.DeleteValue(QStringLiteral("LastBackupFile"));
        reg.DeleteValue(QStringLiteral("PrjCurrentNumber"));
    }
}

QString ContentOf(const QString &FileName)
{
    TProjectFile file;
    file.SetFileName(FileName);
    file.OpenFile(true, 0, true);
    return file.GetRoot() ? file.ReadString(file.GetRoot(), QStringLiteral("Content"), QString()) : QString();
}

void Touch(const QString &FileName)
{
    QFile f(FileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
} // namespace

TEST(ProjectBackups, NumberedProjectNames)
{
    testsupport::TempDir home;
    ClearRegistry();
    ProgramOptions.FPathPrj = home.path();
    // Without the unnumbered file the plain name is used whatever the settings hold.
    TProjectBackups::SaveRegPrjCurrentNumber(7);
    EXPECT_EQ(TProjectBackups::GenPrjCurrentName(), QStringLiteral("New Project"));
    ClearRegistry();

    Touch(home.file(QStringLiteral("New Project.zerazo")));
    Touch(home.file(QStringLiteral("New Project (1).zerazo")));
    Touch(home.file(QStringLiteral("New Project (2).zerazo")));
    EXPECT_EQ(TProjectBackups::GenPrjCurrentName(), QStringLiteral("New Project (3)"));
    EXPECT_TRUE(ProgramOptions.FPathPrj.endsWith(QLatin1Char('/')));
    EXPECT_EQ(Registry(QStringLiteral("PrjCurrentNumber")), QStringLiteral("3"));

    // A stored number is never lowered to a freed name.
    TProjectBackups::SaveRegPrjCurrentNumber(5);
    EXPECT_EQ(TProjectBackups::GetPrjCurrentNumber(), 5);
    TProjectBackups::SaveIncPrjCurrentNumber();
    EXPECT_EQ(Registry(QStringLiteral("PrjCurrentNumber")), QStringLiteral("6"));
    ClearRegistry();
}

TEST(ProjectBackups, TimeStamps)
{
    const QDate day(2024, 3, 15);
    EXPECT_EQ(TProjectBackups::BackupTimeStamp(QDateTime(day, QTime(9, 5, 7, 45))),
              QStringLiteral("20240315_09050745"));
    EXPECT_EQ(TProjectBackups::BackupTimeStamp(QDateTime(day, QTime(9, 5, 7, 123))),
              QStringLiteral("20240315_090507123"));
    EXPECT_EQ(TProjectBackups::BackupNameBeside(QStringLiteral("/films/Trip.zerazo")),
              QStringLiteral("/films/Trip.bkpve"));
}

TEST(ProjectBackups, UntitledProjectBackupAndRealSave)
{
    testsupport::TempDir home;
    ClearRegistry();
    AppDataFolder = home.path() + QStringLiteral("/data/");
    TTestProject project;
    TProjectBackups backups(project);

    project.FModified = false;
    backups.SaveProjectBkp();
    EXPECT_EQ(project.Writes, 0);
    EXPECT_TRUE(backups.FFileNameBkp.isEmpty());

    project.FModified = true;
    backups.SaveProjectBkp();
    const QString name = backups.FFileNameBkp;
    EXPECT_EQ(QFileInfo(name).absolutePath(),
              QDir(AppDataFolder + QStringLiteral("LastBackup")).absolutePath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}_\\d{8,9}\\.bkpve$"))
                    .match(QFileInfo(name).fileName())
                    .hasMatch())
        << name.toStdString();
    EXPECT_EQ(ContentOf(name), QStringLiteral("first"));
    EXPECT_EQ(Registry(QStringLiteral("LastBackupFile")), name);

    // A failing write leaves the last good backup untouched and keeps the name for the next try.
    project.Content = QStringLiteral("second");
    project.Fail = true;
    backups.SaveProjectBkp();
    EXPECT_EQ(backups.FFileNameBkp, name);
    EXPECT_EQ(ContentOf(name), QStringLiteral("first"));
    EXPECT_EQ(QDir(QFileInfo(name).absolutePath()).entryList(QDir::Files).size(), 1);
    project.Fail = false;
    backups.SaveProjectBkp();
    EXPECT_EQ(ContentOf(name), QStringLiteral("second"));

    // A fresh name deletes the current backup; the next backup removes the one that was opened.
    const QString old = home.file(QStringLiteral("opened.bkpve"));
    Touch(old);
    backups.FFileNameBkpOld = old;
    backups.GenFileNameBkp();
    EXPECT_FALSE(QFile::exists(name));
    backups.SaveProjectBkp();
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(backups.FFileNameBkpOld.isEmpty());

    // A real save removes the backup and the remembered path; the next backup lies beside it.
    const QString stamped = backups.FFileNameBkp;
    project.FPrjFileName = home.file(QStringLiteral("films/Trip.zerazo"));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("films")));
    backups.ProjectSaved(project.FPrjFileName);
    EXPECT_FALSE(QFile::exists(stamped));
    EXPECT_EQ(Registry(QStringLiteral("LastBackupFile")), QStringLiteral("<none>"));
    backups.SaveProjectBkp();
    EXPECT_EQ(backups.FFileNameBkp, home.file(QStringLiteral("films/Trip.bkpve")));
    EXPECT_EQ(ContentOf(backups.FFileNameBkp), QStringLiteral("second"));
    EXPECT_EQ(Registry(QStringLiteral("LastBackupFile")), QStringLiteral("<none>"));
    backups.DelFileNameBkp();
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("films/Trip.bkpve"))));

    // Saving a project that has no backup on disk leaves another project's backup reference.
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        reg.WriteString(QStringLiteral("LastBackupFile"), QStringLiteral("/elsewhere/other.bkpve"));
    }
    backups.ProjectSaved(project.FPrjFileName);
    EXPECT_EQ(Registry(QStringLiteral("LastBackupFile")), QStringLiteral("/elsewhere/other.bkpve"));
    // So does a saved project's own backup, which the reference never names.
    backups.SaveProjectBkp();
    ASSERT_TRUE(QFile::exists(home.file(QStringLiteral("films/Trip.bkpve"))));
    backups.ProjectSaved(project.FPrjFileName);
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("films/Trip.bkpve"))));
    EXPECT_EQ(Registry(QStringLiteral("LastBackupFile")), QStringLiteral("/elsewhere/other.bkpve"));
    ClearRegistry();
}

// A backup under this copy's name that this copy neither wrote nor took over is another copy's:
// this copy lets go of the name and leaves the file.
TEST(ProjectBackups, OnlyABackupThisCopyWroteOrTookOverIsDeleted)
{
    testsupport::TempDir home;
    ClearRegistry();
    AppDataFolder = home.path() + QStringLiteral("/data/");
    TTestProject project;
    project.FPrjFileName = home.file(QStringLiteral("Trip.zerazo"));
    const QString beside = TProjectBackups::BackupNameBeside(project.FPrjFileName);
    struct TCase {
        const char *Name;
        bool TakenOver;
        bool Written;
    };
    for (const TCase &c : {TCase{"another's", false, false}, TCase{"taken over", true, false},
                           TCase{"written", false, true}}) {
        SCOPED_TRACE(c.Name);
        QFile::remove(beside);
        TProjectBackups backups(project);
        backups.FFileNameBkp = beside;
        if (c.TakenOver)
            backups.TakeOver(beside);
        if (c.Written)
            backups.SaveProjectBkp();
        else
            Touch(beside);
        ASSERT_TRUE(QFile::exists(beside));
        backups.DelFileNameBkp();
        EXPECT_TRUE(backups.FFileNameBkp.isEmpty());
        EXPECT_EQ(QFile::exists(beside), !c.TakenOver && !c.Written);
    }
}

// A copy that edits a saved project whose backup is another copy's, running or gone without its
// closing steps, writes its own backup in the backup folder and names it for the next start, so
// neither edit replaces the other.
TEST(ProjectBackups, AnotherCopysBackupBesideTheProjectIsNotWrittenOver)
{
    testsupport::TempDir home;
    AppDataFolder = home.path() + QStringLiteral("/data/");
    TTestProject project;
    project.FPrjFileName = home.file(QStringLiteral("Trip.zerazo"));
    const QString beside = TProjectBackups::BackupNameBeside(project.FPrjFileName);
    struct TCase {
        const char *Name;
        bool Left;    // a left-over file of a copy that is gone
        bool Running; // held by a running copy
        bool TakenOver;
    };
    for (const TCase &c :
         {TCase{"left over", true, false, false}, TCase{"held", false, true, false},
          TCase{"held and there", true, true, false}, TCase{"taken over", true, false, true}}) {
        SCOPED_TRACE(c.Name);
        ClearRegistry();
        QFile::remove(beside);
        if (c.Left) {
            QFile file(beside);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("other");
        }
        std::unique_ptr<TBackupHold> other;
        if (c.Running) {
            other = std::make_unique<TBackupHold>(beside);
            ASSERT_TRUE(other->Held());
        }
        TProjectBackups backups(project);
        backups.FFileNameBkp = beside;
        if (c.TakenOver)
            backups.TakeOver(beside);
        backups.SaveProjectBkp();
        backups.SaveProjectBkp();
        if (c.TakenOver) {
            EXPECT_EQ(backups.FFileNameBkp, beside);
            EXPECT_EQ(ContentOf(beside), QStringLiteral("first"));
            EXPECT_EQ(Registry(QStringLiteral("LastBackupFile")), QStringLiteral("<none>"));
            continue;
        }
        EXPECT_EQ(QFile::exists(beside), c.Left);
        if (c.Left) {
            EXPECT_EQ(testsupport::ReadFileBytes(beside), QByteArray("other"));
        }
        EXPECT_EQ(QFileInfo(backups.FFileNameBkp).absolutePath(),
                  QDir(AppDataFolder + QStringLiteral("LastBackup")).absolutePath());
        EXPECT_EQ(ContentOf(backups.FFileNameBkp), QStringLiteral("first"));
        EXPECT_EQ(Registry(QStringLiteral("LastBackupFile")), backups.FFileNameBkp);
        // Held by this copy, so no other copy offers it while this one runs.
        EXPECT_FALSE(TBackupHold(backups.FFileNameBkp).Held());
        // A real save lets it go with its name in the settings.
        const QString stamped = backups.FFileNameBkp;
        backups.ProjectSaved(project.FPrjFileName);
        EXPECT_FALSE(QFile::exists(stamped));
        EXPECT_EQ(Registry(QStringLiteral("LastBackupFile")), QStringLiteral("<none>"));
        EXPECT_EQ(QFile::exists(beside), c.Left);
    }
    ClearRegistry();
}
