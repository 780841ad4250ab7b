/*
 * Runs the DVD steps of the export wizard in its three modes (burn, folder, image) without any
 * window and checks their messages, progress and the folders left on disk. A test first calls one
 * of the CanStart methods, which sets the target and temporary folders, then puts a stream at the
 * name GetDstVobFileName gives, and hands it to OnFinishVobConvert, which does the rest. TTestHost
 * answers the questions of the wizard's side and records what it is told. The recorder is a child
 * program found through the global ProgramFolder, either the real one or a scripted one that logs
 * its commands. Tests skip themselves where a tool they need is not installed.
 */
#include "src/export/ActionsVideoWizardDVD.h"

#include "DvdFixtures.h"
#include "common/TestSupport.h"
#include "platform/dvd/DvdReader.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"
#include "src/export/DvdCreator.h"
#include "src/export/MCDBurnerExe.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <map>

using namespace dvdexport;

namespace
{

// The wizard's side, answered by the test; every message box is recorded.
class TTestHost : public TDvdWizardHost
{
public:
    // Null until a test starts a recorder, which is how the export sees a machine without one. The
    // host does not own the object, so it must not outlive the TRecorderRun that made it.
    TMCDBurnerExe *Burner() override { return Recorder; }
    void ClearBurners() override { Burners.clear(); }
    void AddBurner(const QString &Name) override { Burners << Name; }
    int32_t BurnerCount() const override { return int32_t(Burners.size()); }
    int32_t BurnerIndex() const override { return Selected; }
    void SetBurnerIndex(int32_t Index) override { Selected = Index; }
    void SetBurnersEnabled(bool Enabled) override { BurnersEnabled = Enabled; }
    bool IsStopProcess() const override { return Stop; }
    QString ISOFileName() const override { return IsoName; }
    void SetISOFileName(const QString &FileName) override { IsoName = FileName; }
    // An empty IsoAnswer plays the user's cancel and leaves IsoName as it was. The name on offer
    // is noted before the answer replaces it, so a test can tell what the dialog proposed from
    // what was chosen.
    bool ExecuteISODialog() override
    {
        DialogShownWith = IsoName;
        if (IsoAnswer.isEmpty())
            return false;
        IsoName = IsoAnswer;
        return true;
    }
    QString ProjectFileName() const override { return QStringLiteral("My project"); }
    // Folder is overwritten even on a cancel, with the empty answer; the caller has to go by the
    // result.
    bool BrowseForFolder(const QString &Title, QString &Folder) override
    {
        PickerTitle = Title;
        Folder = FolderAnswer;
        return !FolderAnswer.isEmpty();
    }
    void SetBurnProgress(int32_t Percent) override { Progress << Percent; }
    // Every question in a test gets the same answer. With IDRETRY the recorder's script must
    // therefore change its reply at some point, or a loop that asks again would not end.
    int32_t MessageBox(const QString &Text, uint32_t Flags) override
    {
        Messages << Text;
        LastFlags = Flags;
        return Answer;
    }

    TMCDBurnerExe *Recorder = nullptr;
    QStringList Burners;
    // -1 means that no burner is selected; InitializationBurner is expected to move it to 0 when
    // it finds a drive.
    int32_t Selected = -1;
    // Starts as true so that a false seen later proves the export switched the list off.
    bool BurnersEnabled = true;
    bool Stop = false;
    QString IsoName, IsoAnswer, DialogShownWith, FolderAnswer, PickerTitle;
    QList<int32_t> Progress;
    QStringList Messages;
    uint32_t LastFlags = 0;
    int32_t Answer = IDCANCEL;
};

// Hidden entries are listed too, so a leftover cannot escape the checks, and sorting by name lets
// the result be compared with a fixed list.
QStringList Entries(const QString &Folder)
{
    return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Puts the rendered stream where the render engine would write it.
QString Render(const TActionsVideoWizardDVD &Actions, const QString &Stream)
{
    // Ask for the name once and keep it: as soon as a file of that name exists, the next call
    // gives the next number.
    const QString Vob = Actions.GetDstVobFileName();
    // QFile::copy refuses to overwrite, so this also checks that the name given was still free.
    EXPECT_TRUE(QFile::copy(Stream, Vob));
    return Vob;
}

// A recorder program taken from Folder as the program folder and started by the client as the
// wizard does, its write-done report handed to the DVD steps; the program folder is put back after.
class TRecorderRun
{
public:
    // The initialiser list saves the old program folder before the body replaces it. The folder is
    // global, so two of these objects must be destroyed in the reverse order of their making.
    explicit TRecorderRun(const QString &Folder) : FOldFolder(ProgramFolder)
    {
        AppLogInitialization();
        ProgramFolder = Folder + QLatin1Char('/');
    }
    // The client goes first, while ProgramFolder still points at its recorder; left to the member
    // destructors, it would end after the folder had been put back.
    ~TRecorderRun()
    {
        FBurner.reset();
        ProgramFolder = FOldFolder;
    }
    // A copy would put the global folder back a second time, at a moment nobody expects.
    TRecorderRun(const TRecorderRun &) = delete;
    TRecorderRun &operator=(const TRecorderRun &) = delete;

    // The callback keeps a reference to Actions, so Actions must live longer than this object; the
    // tests declare it first for that reason. The returned client stays valid until the next Start
    // or the end of this object.
    TMCDBurnerExe &Start(TActionsVideoWizardDVD &Actions)
    {
        FBurner = std::make_unique<TMCDBurnerExe>(&FForm);
        FBurner->SetOnWriteDone(
            [&Actions](TObject *, uint8_t, bool WriteFailed) { Actions.OnBurnFinish(WriteFailed); });
        return *FBurner;
    }

private:
    // FForm stands before FBurner because the client is given its address: members are destroyed
    // in reverse order, so the form outlives the client.
    QString FOldFolder;
    TForm FForm{nullptr};
    std::unique_ptr<TMCDBurnerExe> FBurner;
};

// The real recorder program beside the test executables.
class TRecorderSetup : public TRecorderRun
{
public:
    TRecorderSetup() : TRecorderRun(testsupport::BinDir()) {}
};

// All three are needed for an image: dvdauthor for the structure, xorriso for the image and the
// recorder program that is asked to build it.
bool HaveRecorderTools()
{
    return HaveDvdAuthor() && !QStandardPaths::findExecutable(QStringLiteral("xorriso")).isEmpty() &&
           QFileInfo(testsupport::BinDir() + QStringLiteral("/LibAV/DVD/DVDRecorder")).isFile();
}

// The stand-in recorder of the client's tests, started as the real one is: from the program folder.
// Its script gives, for each command or record, the actions of each call in turn (the last one
// again and again); it logs what it is asked.
using TRecorderScript = std::map<QString, QStringList>;

class TScriptedRecorder : public TRecorderRun
{
public:
    TScriptedRecorder(const QString &Folder, const TRecorderScript &Script)
        : TRecorderRun(Folder), FLog(Folder + QStringLiteral("/asked.txt"))
    {
        // Each call becomes a line of its own, such as "cmd:1107 | reply 0" followed by "cmd:1107
        // | reply 5", and the order of a key's lines is the order of its answers.
        QString Text;
        for (const auto &[Key, Calls] : Script)
            for (const QString &Actions : Calls)
                Text += Key + QStringLiteral(" | ") + Actions + QLatin1Char('\n');
        const QString ScriptFile = Folder + QStringLiteral("/peer.script");
        testsupport::WriteFileBytes(ScriptFile, Text.toUtf8());
        const QString Program = Folder + QStringLiteral("/LibAV/DVD/DVDRecorder");
        // The wrapper puts the script and log paths in front of whatever arguments the client
        // passes, and exec keeps the process the client started as the one that answers. The
        // three-argument arg() fills the places in one pass, so a "%1" inside a path is not
        // replaced again.
        testsupport::WriteFileBytes(Program, QStringLiteral("#!/bin/sh\nexec '%1' '%2' '%3' \"$@\"\n")
                                                 .arg(QStringLiteral(RECORDER_PEER), ScriptFile, FLog)
                                                 .toUtf8());
        // A file just written cannot be expected to be executable; without the owner's execute
        // right the client could not start it.
        QFile::setPermissions(Program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The log lines that begin with Prefix, without it ("cmd <n> <wParam> <lParam>", "rec <dwData>
    // <cbData> <text>").
    QStringList Asked(const QString &Prefix) const
    {
        QStringList Lines;
        // Prefix should end with a blank, as in "rec 17 ", so that the number is matched whole and
        // "rec 1" does not also pick up 16, 17 and 21.
        for (const QString &Line :
             QString::fromUtf8(testsupport::ReadFileBytes(FLog)).split(QLatin1Char('\n')))
            if (Line.startsWith(Prefix))
                Lines << Line.mid(Prefix.size());
        return Lines;
    }

private:
    QString FLog;
};

// One drive that passes every check before the export; it writes DVD-RAM only, the capability
// asked last.
TRecorderScript GoodDrive()
{
    // Replies are plain numbers, here used as yes and no. For cmd:1107, which asks for the disc, 0
    // means an unknown disc and not a refusal. The doubled backslashes below keep "\r\n" as
    // visible text, so a record does not break the script into a further line.
    const QString Yes = QStringLiteral("reply 1"), No = QStringLiteral("reply 0");
    return {{QStringLiteral("start"), {QStringLiteral("record 1 scripted")}},
            {QStringLiteral("cmd:1100"), {Yes}},
            {QStringLiteral("cmd:1120"), {Yes}},
            {QStringLiteral("cmd:1121"),
             {QStringLiteral("record 16 0,/dev/quorvel-sr9 ACME DVD-RW\\r\\n | reply 1")}},
            {QStringLiteral("cmd:1106"), {Yes}},
            {QStringLiteral("cmd:1109"), {Yes}},
            {QStringLiteral("cmd:1110"), {Yes}},
            {QStringLiteral("cmd:1150"), {No, No, No, No, No, Yes}},
            {QStringLiteral("cmd:1107"), {No}},
            {QStringLiteral("cmd:1111"), {Yes}}};
}

} // namespace

TEST(ActionsVideoWizardDVD, ImageModeGivesALabelledImageAndNothingElse)
{
    if (!HaveRecorderTools())
        GTEST_SKIP() << "dvdauthor, xorriso or the recorder program is missing";
    const QString Stream = PalWide();
    ASSERT_FALSE(Stream.isEmpty());
    testsupport::TempDir Dir;
    // Blanks, quotes, "&", ";" and Cyrillic in the folder name show that the path reaches the
    // tools as one argument and is not taken apart by a shell.
    const QString Chosen = Dir.file(QStringLiteral("Образ & \"disc\" ;"));
    ASSERT_TRUE(QDir().mkpath(Chosen));
    TTestHost Host;
    Host.IsoAnswer = Chosen + QStringLiteral("/My disc.iso");
    TActionsVideoWizardDVD Actions(Host, Dir.file(QStringLiteral("TempConv")));
    // Declared after Actions and so destroyed before it, which keeps the write-done callback from
    // reaching an object that is gone.
    TRecorderSetup Recorder;
    Host.Recorder = &Recorder.Start(Actions);

    ASSERT_TRUE(Actions.CanStartSaveToISO());
    ASSERT_TRUE(Actions.OnFinishVobConvert(Render(Actions, Stream)))
        << Host.Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Host.Messages.isEmpty()) << Host.Messages.join(QLatin1Char('|')).toStdString();
    ASSERT_GE(Host.Progress.size(), 3);
    // 30 and 80 are fixed steps before the recorder takes over. What follows depends on how the
    // image build reports itself, so only the last value is checked.
    EXPECT_EQ(Host.Progress.mid(0, 2), (QList<int32_t>{30, 80}));
    EXPECT_EQ(Host.Progress.back(), 100);
    // Actions is still alive here, so the DVD_VIDEO and DVD_TEMP folders beside the image must
    // have been removed by OnFinishVobConvert itself and not by the destructor.
    EXPECT_EQ(Entries(Chosen), QStringList{QStringLiteral("My disc.iso")});

    // The label is the primary volume descriptor's volume id (32 characters padded with blanks), and
    // the image holds the manager's and the title set's information files.
    const QByteArray Image = testsupport::ReadFileBytes(Host.IsoAnswer);
    // The primary volume descriptor is sector 16 of the image: 16 x 2048 = 0x8000. The size check
    // makes sure the whole sector exists before the 32 bytes at offset 40 in it are read.
    ASSERT_GT(Image.size(), 0x8000 + 2048);
    EXPECT_EQ(Image.mid(0x8000 + 40, 32).trimmed(), QByteArray("DVD Video"));
    EXPECT_TRUE(Image.contains("DVDVIDEO-VMG"));
    EXPECT_TRUE(Image.contains("DVDVIDEO-VTS"));
    EXPECT_GT(Image.size(), QFileInfo(Stream).size());
}

// A recorder that cannot build the image (here: no xorriso on its path) has written nothing: the
// export fails instead of reporting success.
TEST(ActionsVideoWizardDVD, RefusedImageBuildFails)
{
    if (!HaveRecorderTools())
        GTEST_SKIP() << "dvdauthor, xorriso or the recorder program is missing";
    const QString Stream = PalWide();
    ASSERT_FALSE(Stream.isEmpty());
    testsupport::TempDir Dir;
    const QString Bin = Dir.file(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(Bin));
    // dvdauthor stays reachable through this link, so the structure can be made and the failure
    // comes from the image step alone.
    ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable(QStringLiteral("dvdauthor")),
                            Bin + QStringLiteral("/dvdauthor")));
    const QString Chosen = Dir.file(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(Chosen));
    TTestHost Host;
    Host.IsoAnswer = Chosen + QStringLiteral("/disc.iso");
    TActionsVideoWizardDVD Actions(Host, Dir.file(QStringLiteral("TempConv")));
    const QByteArray OldPath = qgetenv("PATH");
    // Set before the recorder starts, because a child process takes over the environment as it is
    // at that moment.
    qputenv("PATH", Bin.toLocal8Bit());
    {
        TRecorderSetup Recorder;
        Host.Recorder = &Recorder.Start(Actions);
        // EXPECT and not ASSERT: an ASSERT would leave the test at once and the shortened PATH
        // would stay for the tests that follow.
        EXPECT_TRUE(Actions.CanStartSaveToISO());
        EXPECT_FALSE(Actions.OnFinishVobConvert(Render(Actions, Stream)));
        // The client dies at the end of this block while Host and Actions live on, so the pointer
        // is cleared first.
        Host.Recorder = nullptr;
    }
    qputenv("PATH", OldPath);
    EXPECT_EQ(Host.Messages, QStringList{MSG_VW_ERR_DVD_BURN});
    EXPECT_EQ(Entries(Chosen), QStringList());
}

TEST(ActionsVideoWizardDVD, WithoutDrivesTheRecorderListsNoBurner)
{
    if (!HaveRecorderTools())
        GTEST_SKIP() << "dvdauthor, xorriso or the recorder program is missing";
    // The real recorder looks for real drives, so an empty list can be expected only on a machine
    // that has none.
    if (!OpticalDriveDevices().isEmpty())
        GTEST_SKIP() << "this machine has an optical drive";
    testsupport::TempDir Dir;
    TTestHost Host;
    TActionsVideoWizardDVD Actions(Host, Dir.path());
    TRecorderSetup Recorder;
    Host.Recorder = &Recorder.Start(Actions);
    Actions.InitializationBurner();
    EXPECT_TRUE(Host.Burners.isEmpty());
    EXPECT_FALSE(Host.BurnersEnabled);
    EXPECT_FALSE(Actions.CanStartBurnDVD(Dir.path()));
    EXPECT_EQ(Host.Messages, QStringList{MSG_VW_ERR_DVD_BURN_1});
    EXPECT_EQ(Entries(Dir.path()), QStringList());
}

TEST(ActionsVideoWizardDVD, FolderModeMakesOneTitleOfTheRightNormAndAspect)
{
    if (!HaveDvdAuthor())
        GTEST_SKIP() << "dvdauthor is not installed";
    struct TCase {
        QString Stream;
        bool Pal, Wide;
    };
    // The two streams differ in both norm and aspect, so a value that was fixed instead of read
    // from the stream would fail in one of the cases.
    for (const TCase &Case : {TCase{PalWide(), true, true}, TCase{NtscNarrow(), false, false}}) {
        SCOPED_TRACE(Case.Pal ? "PAL 16:9" : "NTSC 4:3");
        ASSERT_FALSE(Case.Stream.isEmpty());
        testsupport::TempDir Dir;
        // Blanks, quotes, "&", ";", a line break and Cyrillic reach dvdauthor intact.
        const QString Chosen = Dir.file(QStringLiteral("a b \"q\" & ;\nПап'ка"));
        ASSERT_TRUE(QDir().mkpath(Chosen));
        TTestHost Host;
        Host.FolderAnswer = Chosen;
        TActionsVideoWizardDVD Actions(Host, Dir.file(QStringLiteral("TempConv")));

        // The same object exports twice into one folder. The first result is kept, so the second
        // pass has to find DVD_VIDEO taken and move on to DVD_VIDEO_1.
        for (const QString &Expected : {QStringLiteral("DVD_VIDEO"), QStringLiteral("DVD_VIDEO_1")}) {
            ASSERT_TRUE(Actions.CanStartSaveFolders());
            EXPECT_EQ(Host.PickerTitle, CAPTION_VW_DVD_SELECT_PATH);
            EXPECT_EQ(Actions.ModeDVD, 2);
            EXPECT_EQ(Actions.DstFolderPath, Chosen + QLatin1Char('/') + Expected + QLatin1Char('/'));
            const QString Vob = Render(Actions, Case.Stream);
            // The number is 1 in both passes because the temporary folder of the first pass, with
            // its stream, is gone by then.
            EXPECT_EQ(QFileInfo(Vob).fileName(), QStringLiteral("TEMP_DVD_VIDEO_1.vob"));
            Host.Progress.clear();
            ASSERT_TRUE(Actions.OnFinishVobConvert(Vob))
                << Host.Messages.join(QLatin1Char('|')).toStdString();
            // No 80 here, unlike the image and burn modes: nothing follows the structure in folder
            // mode.
            EXPECT_EQ(Host.Progress, (QList<int32_t>{30, 100}));

            std::vector<TDvdTitleInfo> Titles;
            // ReadDvdTitles gives back an error text; an empty one means the structure was read.
            ASSERT_EQ(ReadDvdTitles(Actions.DstFolderPath + QStringLiteral("VIDEO_TS"), Titles), QString());
            ASSERT_EQ(Titles.size(), 1u);
            EXPECT_NEAR(Titles[0].Length, 5.0, 0.5);
            EXPECT_EQ(Titles[0].Pal, Case.Pal);
            EXPECT_EQ(Titles[0].Wide, Case.Wide);
        }
        EXPECT_TRUE(Host.Messages.isEmpty()) << Host.Messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Entries(Chosen), (QStringList{QStringLiteral("DVD_VIDEO"), QStringLiteral("DVD_VIDEO_1")}));
        EXPECT_EQ(Entries(Chosen + QStringLiteral("/DVD_VIDEO")),
                  (QStringList{QStringLiteral("AUDIO_TS"), QStringLiteral("VIDEO_TS")}));
    }
}

TEST(ActionsVideoWizardDVD, RefusedStreamFailsWithDvdAuthorsTextAndLeavesNothing)
{
    if (!HaveDvdAuthor())
        GTEST_SKIP() << "dvdauthor is not installed";
    const QString Mp4 = Mp4Clip();
    ASSERT_FALSE(Mp4.isEmpty());
    testsupport::TempDir Dir;
    TTestHost Host;
    Host.FolderAnswer = Dir.path();
    {
        TActionsVideoWizardDVD Actions(Host, Dir.file(QStringLiteral("TempConv")));
        ASSERT_TRUE(Actions.CanStartSaveFolders());
        EXPECT_FALSE(Actions.OnFinishVobConvert(Render(Actions, Mp4)));
        ASSERT_EQ(Host.Messages.size(), 1);
        // Only the beginning is compared, since the rest is dvdauthor's own wording and may differ
        // between installations.
        EXPECT_TRUE(
            Host.Messages[0].startsWith(MSG_VW_ERR_DVD_ERROR + QStringLiteral("\r\n\r\nException: ERR:")))
            << Host.Messages[0].toStdString();
        EXPECT_EQ(Host.LastFlags, MB_ICONWARNING);
        // Checked inside the block, so a failed export has to clean up at once and cannot leave
        // that to the destructor.
        EXPECT_EQ(Entries(Dir.path()), QStringList());
    }
}

TEST(ActionsVideoWizardDVD, StopDuringTheStructureEndsSilently)
{
    testsupport::TempDir Dir;
    ASSERT_TRUE(QDir().mkpath(Dir.file(QStringLiteral("bin"))));
    // The first line shows a dvdauthor at work, then it hangs for a minute. With exec the sleep
    // takes the place of the shell, so ending the process ends the sleep as well.
    const TFakeDvdAuthor Fake(Dir.file(QStringLiteral("bin")), "echo 'STAT: working'; exec sleep 60");
    const QString Chosen = Dir.file(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(Chosen));
    TTestHost Host;
    Host.FolderAnswer = Chosen;
    TActionsVideoWizardDVD Actions(Host, Dir.file(QStringLiteral("TempConv")));
    ASSERT_TRUE(Actions.CanStartSaveFolders());
    const QString Vob = Actions.GetDstVobFileName();
    testsupport::WriteFileBytes(Vob, "not a stream");
    // Set after CanStartSaveFolders, so the stop meets the running structure step. The user asked
    // for it, which is why the result is false but no message is expected.
    Host.Stop = true;
    EXPECT_FALSE(Actions.OnFinishVobConvert(Vob));
    EXPECT_TRUE(Host.Messages.isEmpty()) << Host.Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Entries(Chosen), QStringList());
}

TEST(ActionsVideoWizardDVD, WithoutDvdAuthorNothingStarts)
{
    testsupport::TempDir Dir;
    const QByteArray OldPath = qgetenv("PATH");
    qputenv("PATH", Dir.path().toLocal8Bit());
    TTestHost Host;
    // Both dialogs would be answered, so a refusal below can come from the absent dvdauthor and
    // not from a cancel.
    Host.FolderAnswer = Dir.path();
    Host.IsoAnswer = Dir.file(QStringLiteral("disc.iso"));
    {
        TActionsVideoWizardDVD Actions(Host, Dir.path());
        EXPECT_FALSE(Actions.CanStartSaveFolders());
        EXPECT_FALSE(Actions.CanStartSaveToISO());
        EXPECT_FALSE(Actions.CanStartBurnDVD(Dir.path()));
    }
    qputenv("PATH", OldPath);
    // One message for each of the three modes, all the same text.
    EXPECT_EQ(Host.Messages, QStringList(3, MSG_VW_ERR_DVD_MODULE_NONE));
    EXPECT_EQ(Host.LastFlags, MB_ICONWARNING);
    EXPECT_EQ(Entries(Dir.path()), QStringList());
}

TEST(ActionsVideoWizardDVD, DestructionDeletesOnlyFoldersItMade)
{
    if (!HaveDvdAuthor())
        GTEST_SKIP() << "dvdauthor is not installed";
    testsupport::TempDir Dir;
    // The default DVD folder, with things of others in it.
    const QString Default = Dir.file(QStringLiteral("TempConv"));
    testsupport::WriteFileBytes(Default + QStringLiteral("/keep.txt"), "x");
    const QString Chosen = Dir.file(QStringLiteral("chosen"));
    // With these files DVD_VIDEO and DVD_TEMP belong to someone else: the export has to take the
    // _1 names and leave both folders standing.
    testsupport::WriteFileBytes(Chosen + QStringLiteral("/DVD_VIDEO/mine.txt"), "x");
    testsupport::WriteFileBytes(Chosen + QStringLiteral("/DVD_TEMP/mine.txt"), "x");
    TTestHost Host;
    Host.FolderAnswer = Chosen;
    {
        TActionsVideoWizardDVD Actions(Host, Default);
        // Until a mode is started the target is the default folder itself, which is why cleaning
        // up must not simply delete DstFolderPath.
        EXPECT_EQ(Actions.DstFolderPath, Default + QLatin1Char('/'));
        ASSERT_TRUE(Actions.CanStartSaveFolders());
        EXPECT_EQ(Actions.DstFolderPath, Chosen + QStringLiteral("/DVD_VIDEO_1/"));
        EXPECT_EQ(Actions.TempFolderPath, Chosen + QStringLiteral("/DVD_TEMP_1/"));
        // The file takes the name with number 1, so the next question, just below, is answered
        // with number 2.
        testsupport::WriteFileBytes(Actions.GetDstVobFileName(), "x");
        EXPECT_EQ(QFileInfo(Actions.GetDstVobFileName()).fileName(), QStringLiteral("TEMP_DVD_VIDEO_2.vob"));
        // The render never finished: no OnFinishVobConvert.
    }
    {
        // Without a folder of its own, a stray call touches nothing of the default folder.
        TActionsVideoWizardDVD Actions(Host, Default);
        // Looks for the tool but makes no folders, so DstFolderPath is still the default folder
        // when the stray call comes.
        ASSERT_TRUE(Actions.CanStartDVDAuthor());
        EXPECT_FALSE(Actions.OnFinishVobConvert(Default + QStringLiteral("/keep.txt")));
    }
    // By now both objects are destroyed: the _1 folders of the first are gone, and the files that
    // were there before are not.
    EXPECT_EQ(Entries(Default), QStringList{QStringLiteral("keep.txt")});
    EXPECT_EQ(Entries(Chosen), (QStringList{QStringLiteral("DVD_TEMP"), QStringLiteral("DVD_VIDEO")}));
}

TEST(ActionsVideoWizardDVD, FolderAndImageChoices)
{
    if (!HaveDvdAuthor())
        GTEST_SKIP() << "dvdauthor is not installed";
    testsupport::TempDir Dir;
    TTestHost Host;
    TActionsVideoWizardDVD Actions(Host, Dir.path());
    // Nothing chosen, or a folder that does not exist: no export, no message.
    EXPECT_FALSE(Actions.CanStartSaveFolders());
    // The picker reports a choice this time, so it is the export that has to turn the folder down.
    Host.FolderAnswer = Dir.file(QStringLiteral("missing"));
    EXPECT_FALSE(Actions.CanStartSaveFolders());
    // The image dialog starts with the project's name, then keeps the user's.
    EXPECT_FALSE(Actions.CanStartSaveToISO());
    EXPECT_EQ(Host.DialogShownWith, QStringLiteral("My project"));
    Host.IsoAnswer = Dir.file(QStringLiteral("img/disc.iso"));
    ASSERT_TRUE(QDir().mkpath(Dir.file(QStringLiteral("img"))));
    // Passes although Host.Recorder is null: the recorder is not a condition for starting an image
    // export.
    ASSERT_TRUE(Actions.CanStartSaveToISO());
    EXPECT_EQ(Host.DialogShownWith, QStringLiteral("My project"));
    EXPECT_EQ(Actions.ModeDVD, 3);
    EXPECT_EQ(Actions.DstISOFile, Host.IsoAnswer);
    EXPECT_EQ(Actions.DstFolderPath, Dir.file(QStringLiteral("img/DVD_VIDEO/")));
    EXPECT_EQ(Actions.TempFolderPath, Dir.file(QStringLiteral("img/DVD_TEMP/")));
    // The dialog is cancelled again, but IsoName keeps the earlier choice, and that has to be
    // offered in place of the project's name.
    Host.IsoAnswer.clear();
    EXPECT_FALSE(Actions.CanStartSaveToISO());
    EXPECT_EQ(Host.DialogShownWith, Dir.file(QStringLiteral("img/disc.iso")));
    EXPECT_TRUE(Host.Messages.isEmpty());
}

TEST(ActionsVideoWizardDVD, WithoutRecorderThereIsNoBurner)
{
    if (!HaveDvdAuthor())
        GTEST_SKIP() << "dvdauthor is not installed";
    testsupport::TempDir Dir;
    TTestHost Host;
    // A name left from an earlier listing: the list has to be emptied even when there is no
    // recorder to fill it again.
    Host.Burners << QStringLiteral("old");
    TActionsVideoWizardDVD Actions(Host, Dir.path());
    Actions.InitializationBurner();
    EXPECT_TRUE(Host.Burners.isEmpty());
    EXPECT_FALSE(Host.BurnersEnabled);
    EXPECT_FALSE(Actions.CanStartBurnDVD(Dir.path()));
    EXPECT_EQ(Host.Messages, QStringList{MSG_VW_ERR_DVD_BURN_1});
    EXPECT_EQ(Host.LastFlags, MB_ICONINFORMATION);
    EXPECT_EQ(Actions.GetDeviceFolder(0), QString());
    EXPECT_EQ(Entries(Dir.path()), QStringList());
}

TEST(ActionsVideoWizardDVD, DriveFolderOfADeviceLine)
{
    struct TCase {
        QString Line, Folder;
    };
    // A disc that is not mounted has no folder to list: its device file stands for it.
    for (const TCase &Case :
         {TCase{QStringLiteral("0,/dev/quorvel-sr9 ACME DVD-RW"), QStringLiteral("/dev/quorvel-sr9")},
          TCase{QStringLiteral("1, /dev/quorvel-sr8"), QStringLiteral("/dev/quorvel-sr8")},
          TCase{QStringLiteral("/dev/quorvel-sr9 no comma"), QString()},
          TCase{QStringLiteral("2,"), QString()}, TCase{QString(), QString()}}) {
        SCOPED_TRACE(Case.Line.toStdString());
        // The folder is the text after the comma, without leading blanks, up to the next blank:
        // "0,/dev/quorvel-sr9 ACME DVD-RW" gives "/dev/quorvel-sr9". Without a comma, or with
        // nothing after it, the result is empty.
        EXPECT_EQ(TActionsVideoWizardDVD::DeviceFolderOf(Case.Line), Case.Folder);
    }
}

TEST(ActionsVideoWizardDVD, DriveFolderEmptiness)
{
    testsupport::TempDir Dir;
    // A hidden file is the only content, so a listing that leaves hidden files out would wrongly
    // call this folder empty.
    testsupport::WriteFileBytes(Dir.file(QStringLiteral("used/.hidden")), "x");
    ASSERT_TRUE(QDir().mkpath(Dir.file(QStringLiteral("blank"))));
    struct TCase {
        QString Folder;
        bool Empty;
    };
    for (const TCase &Case :
         {TCase{QString(), false}, TCase{QStringLiteral("  "), false},
          TCase{Dir.file(QStringLiteral("blank")), true}, TCase{Dir.file(QStringLiteral("used")), false},
          // A device file cannot be listed: a disc that is not mounted counts as free.
          TCase{QStringLiteral("/dev/null"), true}}) {
        SCOPED_TRACE(Case.Folder.toStdString());
        // An empty or blank name means that no drive is known, and that must not pass for a free
        // disc.
        EXPECT_EQ(TActionsVideoWizardDVD::IsDriveFolderEmpty(Case.Folder), Case.Empty);
    }
}

TEST(ActionsVideoWizardDVD, BurnChecksStopAtTheFirstRefusal)
{
    if (!HaveDvdAuthor())
        GTEST_SKIP() << "dvdauthor is not installed";
    struct TCase {
        const char *Name;
        const char *Key; // the command that answers unlike a good drive
        QString Answer;
        QString Message; // empty: every check passes
    };
    const TCase Cases[] = {
        {"none chosen", nullptr, QString(), MSG_VW_ERR_DVD_BURN_2},
        {"not selected", "cmd:1106", QStringLiteral("reply 0"), MSG_VW_ERR_DVD_BURN_3},
        {"not unlocked", "cmd:1109", QStringLiteral("reply 0"), MSG_VW_ERR_DVD_BURN_3},
        {"no burner", "cmd:1110", QStringLiteral("reply 0"), MSG_VW_ERR_DVD_BURN_4},
        {"writes no DVD", "cmd:1150", QStringLiteral("reply 0"), MSG_VW_ERR_DVD_BURN_4},
        {"a CD in the drive", "cmd:1107", QStringLiteral("reply 1"), MSG_VW_ERR_DVD_BURN_5},
        {"not writable", "cmd:1111", QStringLiteral("reply 0"), MSG_VW_ERR_DVD_BURN_5},
        // An unknown disc that is writable passes; the burn itself asks again.
        {"good", nullptr, QString(), QString()},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        testsupport::TempDir Dir;
        TRecorderScript Drive = GoodDrive();
        // The single answer replaces the whole list of that key. For cmd:1150 the last answer
        // repeats, so one "reply 0" says no to all six capabilities. A null key leaves the good
        // drive as it is.
        if (Case.Key != nullptr)
            Drive[QLatin1String(Case.Key)] = QStringList{Case.Answer};
        TTestHost Host;
        const QString Default = Dir.file(QStringLiteral("TempConv"));
        ASSERT_TRUE(QDir().mkpath(Default));
        TActionsVideoWizardDVD Actions(Host, Default);
        TScriptedRecorder Recorder(Dir.path(), Drive);
        Host.Recorder = &Recorder.Start(Actions);
        Actions.InitializationBurner();
        // The client's record is "0,/dev/quorvel-sr9 ACME DVD-RW" with a line end; the list shows
        // it without the index and the line end.
        ASSERT_EQ(Host.Burners, QStringList{QStringLiteral("/dev/quorvel-sr9 ACME DVD-RW")});
        EXPECT_EQ(Host.Selected, 0);
        // Has to come after InitializationBurner, which selects the first drive.
        if (QLatin1String(Case.Name) == QLatin1String("none chosen"))
            Host.Selected = -1;

        EXPECT_EQ(Actions.CanStartBurnDVD(Default), Case.Message.isEmpty());
        EXPECT_EQ(Host.Messages.join(QLatin1Char('|')), Case.Message);
        if (Case.Message.isEmpty()) {
            EXPECT_EQ(Actions.ModeDVD, 1);
            EXPECT_EQ(Actions.DstFolderPath, Default + QStringLiteral("/DVD_VIDEO/"));
            EXPECT_EQ(Actions.TempFolderPath, Default + QStringLiteral("/DVD_TEMP/"));
        } else {
            // A refused burn must not have made its folders yet.
            EXPECT_EQ(Entries(Default), QStringList());
        }
        if (QLatin1String(Case.Name) == QLatin1String("writes no DVD") ||
            QLatin1String(Case.Name) == QLatin1String("good")) {
            QStringList Capabilities;
            for (const QString &Line : Recorder.Asked(QStringLiteral("cmd 1150 ")))
                Capabilities << Line.section(QLatin1Char(' '), 1);
            // All six are asked in both cases: one drive refuses each of them, the other says yes
            // to the last. section() drops wParam and keeps lParam, the capability, so the order
            // of the questions is checked too.
            EXPECT_EQ(Capabilities.join(QLatin1Char(',')), QStringLiteral("23,24,25,26,28,27"));
        }
    }
}

TEST(ActionsVideoWizardDVD, BurnWaitsForTheWriteAndReportsItsEnd)
{
    if (!HaveDvdAuthor())
        GTEST_SKIP() << "dvdauthor is not installed";
    const QString Stream = PalWide();
    ASSERT_FALSE(Stream.isEmpty());
    struct TCase {
        const char *Name;
        TRecorderScript Changes;
        // Matters where no DVD is found. After IDRETRY the disc is asked for again: the replies 0,
        // 0, 5 serve the check, the first try and the retry, which gives one message and a
        // success. IDCANCEL ends the export.
        int32_t QuestionAnswer;
        bool Result;
        QStringList Messages;
    };
    // The size is unknown at the first two progress queries; the write ends after the third.
    const QString Written = QStringLiteral("reply 50 | writedone 0 0");
    const TCase Cases[] = {
        {"written", {}, IDCANCEL, true, {}},
        {"write failed",
         {{QStringLiteral("cmd:1126"), {QStringLiteral("reply 50 | writedone 0 1")}}},
         IDCANCEL,
         false,
         {MSG_VW_ERR_DVD_BURN}},
        {"burn refused",
         {{QStringLiteral("cmd:1116"), {QStringLiteral("reply 0")}}},
         IDCANCEL,
         false,
         {MSG_VW_ERR_DVD_BURN}},
        {"nothing handed over",
         {{QStringLiteral("cmd:1124"), {QStringLiteral("reply 0")}}},
         IDCANCEL,
         false,
         {MSG_VW_ERR_DVD_NOT_ADD}},
        // The burn asks until a DVD is there.
        {"disc inserted on retry",
         {{QStringLiteral("cmd:1107"),
           {QStringLiteral("reply 0"), QStringLiteral("reply 0"), QStringLiteral("reply 5")}}},
         IDRETRY,
         true,
         {MSG_VW_ERR_DVD_NOT_REC}},
        {"cancelled without a disc",
         {{QStringLiteral("cmd:1107"), {QStringLiteral("reply 0")}}},
         IDCANCEL,
         false,
         {MSG_VW_ERR_DVD_NOT_REC}},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        testsupport::TempDir Dir;
        TRecorderScript Drive = GoodDrive();
        // The check before the export takes the first disc answer, the burn the second.
        Drive[QStringLiteral("cmd:1107")] = QStringList{QStringLiteral("reply 0"), QStringLiteral("reply 5")};
        Drive[QStringLiteral("cmd:1116")] = QStringList{QStringLiteral("reply 1")};
        Drive[QStringLiteral("cmd:1123")] = QStringList{QStringLiteral("reply 1")};
        Drive[QStringLiteral("cmd:1124")] = QStringList{QStringLiteral("reply 3")};
        Drive[QStringLiteral("cmd:1128")] = QStringList{QStringLiteral("reply 1")};
        // The total size, asked on each progress query: twice unknown, then 100. Together with the
        // 50 written from cmd:1126 that makes the write half done.
        Drive[QStringLiteral("cmd:1127")] =
            QStringList{QStringLiteral("reply 0"), QStringLiteral("reply 0"), QStringLiteral("reply 100")};
        Drive[QStringLiteral("cmd:1126")] = QStringList{Written};
        // A change replaces the whole list of answers for its key, including the one used up by
        // the check before the export.
        for (const auto &[Key, Calls] : Case.Changes)
            Drive[Key] = Calls;
        TTestHost Host;
        Host.Answer = Case.QuestionAnswer;
        const QString Default = Dir.file(QStringLiteral("TempConv"));
        ASSERT_TRUE(QDir().mkpath(Default));
        TActionsVideoWizardDVD Actions(Host, Default);
        TScriptedRecorder Recorder(Dir.path(), Drive);
        Host.Recorder = &Recorder.Start(Actions);
        Actions.InitializationBurner();
        // Uses up the first cmd:1107 answer; without this call the burn would start with the wrong
        // one.
        ASSERT_TRUE(Actions.CanStartBurnDVD(Default));

        // Returns after the write has ended: the scripted "writedone" reaches OnBurnFinish through
        // the client's callback, and its failure flag decides the result.
        EXPECT_EQ(Actions.OnFinishVobConvert(Render(Actions, Stream)), Case.Result);
        EXPECT_EQ(Host.Messages, Case.Messages);
        // Of the expected values, 30 and the first 80 come before the write. The next two belong
        // to the queries with unknown size; then 50 of 100 is half of the way from 80 to 100, so
        // 90, and 100 closes the export.
        if (Case.Result) {
            // While the recorder does not know the size the row stays at 80.
            EXPECT_EQ(Host.Progress, (QList<int32_t>{30, 80, 80, 80, 90, 100}));
            const QStringList Folders = Recorder.Asked(QStringLiteral("rec 21 "));
            // One record hands over the whole DVD_VIDEO folder. The text is compared from its end
            // because the log puts the byte count in front, and that changes with the length of
            // the temporary path.
            ASSERT_EQ(Folders.size(), 1);
            EXPECT_TRUE(Folders[0].endsWith(QStringLiteral(" /\\r\\n") + Default +
                                            QStringLiteral("/DVD_VIDEO\\r\\n*.*\\r\\n1\\r\\n0\\r\\n")))
                << Folders[0].toStdString();
            const QStringList Labels = Recorder.Asked(QStringLiteral("rec 17 "));
            ASSERT_EQ(Labels.size(), 1);
            EXPECT_TRUE(Labels[0].endsWith(QStringLiteral(" DVD Video")));
        }
        // Nothing of a burn stays behind.
        EXPECT_EQ(Entries(Default), QStringList());
    }
}
