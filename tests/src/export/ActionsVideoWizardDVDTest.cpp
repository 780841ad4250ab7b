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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

using namespace dvdexport;

namespace
{

// The wizard's side, answered by the test; every message box is recorded.
class TTestHost : public TDvdWizardHost
{
public:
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
    bool ExecuteISODialog() override
    {
        DialogShownWith = IsoName;
        if (IsoAnswer.isEmpty())
            return false;
        IsoName = IsoAnswer;
        return true;
    }
    QString ProjectFileName() const override { return QStringLiteral("My project"); }
    bool BrowseForFolder(const QString &Title, QString &Folder) override
    {
        PickerTitle = Title;
        Folder = FolderAnswer;
        return !FolderAnswer.isEmpty();
    }
    void SetBurnProgress(int32_t Percent) override { Progress << Percent; }
    int32_t MessageBox(const QString &Text, uint32_t Flags) override
    {
        Messages << Text;
        LastFlags = Flags;
        return Answer;
    }

    TMCDBurnerExe *Recorder = nullptr;
    QStringList Burners;
    int32_t Selected = -1;
    bool BurnersEnabled = true;
    bool Stop = false;
    QString IsoName, IsoAnswer, DialogShownWith, FolderAnswer, PickerTitle;
    QList<int32_t> Progress;
    QStringList Messages;
    uint32_t LastFlags = 0;
    int32_t Answer = IDCANCEL;
};

QStringList Entries(const QString &Folder)
{
    return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Puts the rendered stream where the render engine would write it.
QString Render(const TActionsVideoWizardDVD &Actions, const QString &Stream)
{
    const QString Vob = Actions.GetDstVobFileName();
    EXPECT_TRUE(QFile::copy(Stream, Vob));
    return Vob;
}

// The real recorder program beside the test executables, started by the client as the wizard does,
// its write-done report handed to the DVD steps.
class TRecorderSetup
{
public:
    TRecorderSetup() : FOldFolder(ProgramFolder), FForm(nullptr)
    {
        AppLogInitialization();
        ProgramFolder = testsupport::BinDir() + QLatin1Char('/');
    }
    ~TRecorderSetup()
    {
        FBurner.reset();
        ProgramFolder = FOldFolder;
    }
    TRecorderSetup(const TRecorderSetup &) = delete;
    TRecorderSetup &operator=(const TRecorderSetup &) = delete;

    TMCDBurnerExe &Start(TActionsVideoWizardDVD &Actions)
    {
        FBurner = std::make_unique<TMCDBurnerExe>(&FForm);
        FBurner->SetOnWriteDone(
            [&Actions](TObject *, uint8_t, bool WriteFailed) { Actions.OnBurnFinish(WriteFailed); });
        return *FBurner;
    }

private:
    QString FOldFolder;
    TForm FForm;
    std::unique_ptr<TMCDBurnerExe> FBurner;
};

bool HaveRecorderTools()
{
    return HaveDvdAuthor() && !QStandardPaths::findExecutable(QStringLiteral("xorriso")).isEmpty() &&
           QFileInfo(testsupport::BinDir() + QStringLiteral("/LibAV/DVD/DVDRecorder")).isFile();
}

// A recorder scripted by the test: it answers each command from a table (command number -> answers
// used in turn, the last one repeated; 0 for commands not in it), lists one drive, logs what it is
// asked and, once a burn was accepted, reports the end of the write after the third progress
// query.
const char *const ScriptedRecorder = R"PEER(
import json, os, socket, struct, sys
answers = json.loads(os.environ["QV_TEST_RECORDER"])
log = open(os.environ["QV_TEST_RECORDER_LOG"], "a")
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(sys.argv[1])
def send(body):
    s.sendall(struct.pack("<I", len(body)) + body)
def record(kind, text):
    data = (text + "\0").encode("utf-16-le") if text else b""
    send(struct.pack("<BII", 3, kind, len(data)) + data)
def answer(key):
    values = answers.get(key, [0])
    return values.pop(0) if len(values) > 1 else values[0]
def read(n):
    data = b""
    while len(data) < n:
        part = s.recv(n - len(data))
        if not part:
            sys.exit(0)
        data += part
    return data
record(1, "scripted")
burning, queries = False, 0
while True:
    body = read(struct.unpack("<I", read(4))[0])
    if body[0] == 5:
        break
    if body[0] == 3:
        kind, size = struct.unpack("<II", body[1:9])
        text = body[9:9 + size].decode("utf-16-le").rstrip("\0")
        log.write("r%d %s\n" % (kind, text.replace("\r\n", "|")))
        send(struct.pack("<Bq", 2, answer("r%d" % kind)))
        continue
    msg, wparam, lparam = struct.unpack("<Hqq", body[1:19])
    log.write("%d %d\n" % (msg, lparam))
    log.flush()
    if msg == 1121:
        record(16, "0,/dev/quorvel-sr9 ACME DVD-RW\r\n")
        result = 1
    elif msg == 1150:
        result = 1 if lparam in answers.get("can", []) else 0
    else:
        result = answer(str(msg))
    send(struct.pack("<Bq", 2, result))
    if msg == 1116 and result == 1:
        burning = True
    if burning and msg in (1126, 1127) and not (msg == 1127 and result != 0):
        queries += 1
        if queries == 3:
            burning = False
            send(struct.pack("<Bqq", 4, 0, answer("failed")))
)PEER";

// Starts the scripted recorder as the real one is started: from the program folder.
class TScriptedRecorder
{
public:
    TScriptedRecorder(const QString &Folder, const QJsonObject &Answers)
        : FOldFolder(ProgramFolder), FLog(Folder + QStringLiteral("/asked.txt"))
    {
        AppLogInitialization();
        const QString Dir = Folder + QStringLiteral("/LibAV/DVD");
        testsupport::WriteFileBytes(Dir + QStringLiteral("/peer.py"), ScriptedRecorder);
        testsupport::WriteFileBytes(Dir + QStringLiteral("/DVDRecorder"),
                                    "#!/bin/sh\nexec '" + Python().toLocal8Bit() + "' '" +
                                        (Dir + QStringLiteral("/peer.py")).toLocal8Bit() + "' \"$@\"\n");
        QFile::setPermissions(Dir + QStringLiteral("/DVDRecorder"), QFile::ReadOwner | QFile::ExeOwner);
        qputenv("QV_TEST_RECORDER", QJsonDocument(Answers).toJson(QJsonDocument::Compact));
        qputenv("QV_TEST_RECORDER_LOG", FLog.toLocal8Bit());
        ProgramFolder = Folder + QLatin1Char('/');
    }
    ~TScriptedRecorder()
    {
        FBurner.reset();
        ProgramFolder = FOldFolder;
        qunsetenv("QV_TEST_RECORDER");
        qunsetenv("QV_TEST_RECORDER_LOG");
    }
    TScriptedRecorder(const TScriptedRecorder &) = delete;
    TScriptedRecorder &operator=(const TScriptedRecorder &) = delete;

    // The system's own first: a version manager's stand-in takes long to start.
    static QString Python()
    {
        const QString System = QStandardPaths::findExecutable(
            QStringLiteral("python3"), {QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
        return System.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : System;
    }

    TMCDBurnerExe &Start(TActionsVideoWizardDVD &Actions)
    {
        FBurner = std::make_unique<TMCDBurnerExe>(&FForm);
        FBurner->SetOnWriteDone(
            [&Actions](TObject *, uint8_t, bool WriteFailed) { Actions.OnBurnFinish(WriteFailed); });
        return *FBurner;
    }

    // The commands asked so far ("<number> <lParam>", "r<record> <text>"), of the given numbers only.
    QStringList Asked(const QStringList &Prefixes) const
    {
        QStringList Lines;
        for (const QString &Line :
             QString::fromUtf8(testsupport::ReadFileBytes(FLog)).split(QLatin1Char('\n')))
            for (const QString &Prefix : Prefixes)
                if (Line.startsWith(Prefix + QLatin1Char(' ')))
                    Lines << Line;
        return Lines;
    }

private:
    QString FOldFolder;
    QString FLog;
    TForm FForm{nullptr};
    std::unique_ptr<TMCDBurnerExe> FBurner;
};

QJsonObject Answers(std::initializer_list<std::pair<const char *, QJsonArray>> Values)
{
    QJsonObject Object;
    for (const auto &[Key, Value] : Values)
        Object.insert(QLatin1String(Key), Value);
    return Object;
}

// A drive that passes every check before the export.
QJsonObject GoodDrive()
{
    return Answers({{"1100", {1}},
                    {"1120", {1}},
                    {"1106", {1}},
                    {"1109", {1}},
                    {"1110", {1}},
                    {"can", {27}},
                    {"1107", {0}},
                    {"1111", {1}}});
}

} // namespace

TEST(ActionsVideoWizardDVD, ImageModeGivesALabelledImageAndNothingElse)
{
    if (!HaveRecorderTools())
        GTEST_SKIP() << "dvdauthor, xorriso or the recorder program is missing";
    const QString Stream = PalWide();
    ASSERT_FALSE(Stream.isEmpty());
    testsupport::TempDir Dir;
    const QString Chosen = Dir.file(QStringLiteral("Образ & \"disc\" ;"));
    ASSERT_TRUE(QDir().mkpath(Chosen));
    TTestHost Host;
    Host.IsoAnswer = Chosen + QStringLiteral("/My disc.iso");
    TActionsVideoWizardDVD Actions(Host, Dir.file(QStringLiteral("TempConv")));
    TRecorderSetup Recorder;
    Host.Recorder = &Recorder.Start(Actions);

    ASSERT_TRUE(Actions.CanStartSaveToISO());
    ASSERT_TRUE(Actions.OnFinishVobConvert(Render(Actions, Stream)))
        << Host.Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Host.Messages.isEmpty()) << Host.Messages.join(QLatin1Char('|')).toStdString();
    ASSERT_GE(Host.Progress.size(), 3);
    EXPECT_EQ(Host.Progress.mid(0, 2), (QList<int32_t>{30, 80}));
    EXPECT_EQ(Host.Progress.back(), 100);
    EXPECT_EQ(Entries(Chosen), QStringList{QStringLiteral("My disc.iso")});

    // The label is the primary volume descriptor's volume id (32 characters padded with blanks), and
    // the image holds the manager's and the title set's information files.
    const QByteArray Image = testsupport::ReadFileBytes(Host.IsoAnswer);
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
    ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable(QStringLiteral("dvdauthor")),
                            Bin + QStringLiteral("/dvdauthor")));
    const QString Chosen = Dir.file(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(Chosen));
    TTestHost Host;
    Host.IsoAnswer = Chosen + QStringLiteral("/disc.iso");
    TActionsVideoWizardDVD Actions(Host, Dir.file(QStringLiteral("TempConv")));
    const QByteArray OldPath = qgetenv("PATH");
    qputenv("PATH", Bin.toLocal8Bit());
    {
        TRecorderSetup Recorder;
        Host.Recorder = &Recorder.Start(Actions);
        EXPECT_TRUE(Actions.CanStartSaveToISO());
        EXPECT_FALSE(Actions.OnFinishVobConvert(Render(Actions, Stream)));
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
    for (const TCase &Case : {TCase{PalWide(), true, true}, TCase{NtscNarrow(), false, false}}) {
        SCOPED_TRACE(Case.Pal ? "PAL 16:9" : "NTSC 4:3");
        ASSERT_FALSE(Case.Stream.isEmpty());
        testsupport::TempDir Dir;
        // Blanks, quotes, "&", ";" and Cyrillic reach dvdauthor intact.
        const QString Chosen = Dir.file(QStringLiteral("a b \"q\" & ; Пап'ка"));
        ASSERT_TRUE(QDir().mkpath(Chosen));
        TTestHost Host;
        Host.FolderAnswer = Chosen;
        TActionsVideoWizardDVD Actions(Host, Dir.file(QStringLiteral("TempConv")));

        for (const QString &Expected : {QStringLiteral("DVD_VIDEO"), QStringLiteral("DVD_VIDEO_1")}) {
            ASSERT_TRUE(Actions.CanStartSaveFolders());
            EXPECT_EQ(Host.PickerTitle, CAPTION_VW_DVD_SELECT_PATH);
            EXPECT_EQ(Actions.ModeDVD, 2);
            EXPECT_EQ(Actions.DstFolderPath, Chosen + QLatin1Char('/') + Expected + QLatin1Char('/'));
            const QString Vob = Render(Actions, Case.Stream);
            EXPECT_EQ(QFileInfo(Vob).fileName(), QStringLiteral("TEMP_DVD_VIDEO_1.vob"));
            Host.Progress.clear();
            ASSERT_TRUE(Actions.OnFinishVobConvert(Vob))
                << Host.Messages.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(Host.Progress, (QList<int32_t>{30, 100}));

            std::vector<TDvdTitleInfo> Titles;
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
        EXPECT_TRUE(
            Host.Messages[0].startsWith(MSG_VW_ERR_DVD_ERROR + QStringLiteral("\r\n\r\nException: ERR:")))
            << Host.Messages[0].toStdString();
        EXPECT_EQ(Host.LastFlags, MB_ICONWARNING);
        EXPECT_EQ(Entries(Dir.path()), QStringList());
    }
}

TEST(ActionsVideoWizardDVD, StopDuringTheStructureEndsSilently)
{
    testsupport::TempDir Dir;
    ASSERT_TRUE(QDir().mkpath(Dir.file(QStringLiteral("bin"))));
    const TFakeDvdAuthor Fake(Dir.file(QStringLiteral("bin")), "echo 'STAT: working'; exec sleep 60");
    const QString Chosen = Dir.file(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(Chosen));
    TTestHost Host;
    Host.FolderAnswer = Chosen;
    TActionsVideoWizardDVD Actions(Host, Dir.file(QStringLiteral("TempConv")));
    ASSERT_TRUE(Actions.CanStartSaveFolders());
    const QString Vob = Actions.GetDstVobFileName();
    testsupport::WriteFileBytes(Vob, "not a stream");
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
    Host.FolderAnswer = Dir.path();
    Host.IsoAnswer = Dir.file(QStringLiteral("disc.iso"));
    {
        TActionsVideoWizardDVD Actions(Host, Dir.path());
        EXPECT_FALSE(Actions.CanStartSaveFolders());
        EXPECT_FALSE(Actions.CanStartSaveToISO());
        EXPECT_FALSE(Actions.CanStartBurnDVD(Dir.path()));
    }
    qputenv("PATH", OldPath);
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
    testsupport::WriteFileBytes(Chosen + QStringLiteral("/DVD_VIDEO/mine.txt"), "x");
    testsupport::WriteFileBytes(Chosen + QStringLiteral("/DVD_TEMP/mine.txt"), "x");
    TTestHost Host;
    Host.FolderAnswer = Chosen;
    {
        TActionsVideoWizardDVD Actions(Host, Default);
        EXPECT_EQ(Actions.DstFolderPath, Default + QLatin1Char('/'));
        ASSERT_TRUE(Actions.CanStartSaveFolders());
        EXPECT_EQ(Actions.DstFolderPath, Chosen + QStringLiteral("/DVD_VIDEO_1/"));
        EXPECT_EQ(Actions.TempFolderPath, Chosen + QStringLiteral("/DVD_TEMP_1/"));
        testsupport::WriteFileBytes(Actions.GetDstVobFileName(), "x");
        EXPECT_EQ(QFileInfo(Actions.GetDstVobFileName()).fileName(), QStringLiteral("TEMP_DVD_VIDEO_2.vob"));
        // The render never finished: no OnFinishVobConvert.
    }
    {
        // Without a folder of its own, a stray call touches nothing of the default folder.
        TActionsVideoWizardDVD Actions(Host, Default);
        ASSERT_TRUE(Actions.CanStartDVDAuthor());
        EXPECT_FALSE(Actions.OnFinishVobConvert(Default + QStringLiteral("/keep.txt")));
    }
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
    Host.FolderAnswer = Dir.file(QStringLiteral("missing"));
    EXPECT_FALSE(Actions.CanStartSaveFolders());
    // The image dialog starts with the project's name, then keeps the user's.
    EXPECT_FALSE(Actions.CanStartSaveToISO());
    EXPECT_EQ(Host.DialogShownWith, QStringLiteral("My project"));
    Host.IsoAnswer = Dir.file(QStringLiteral("img/disc.iso"));
    ASSERT_TRUE(QDir().mkpath(Dir.file(QStringLiteral("img"))));
    ASSERT_TRUE(Actions.CanStartSaveToISO());
    EXPECT_EQ(Host.DialogShownWith, QStringLiteral("My project"));
    EXPECT_EQ(Actions.ModeDVD, 3);
    EXPECT_EQ(Actions.DstISOFile, Host.IsoAnswer);
    EXPECT_EQ(Actions.DstFolderPath, Dir.file(QStringLiteral("img/DVD_VIDEO/")));
    EXPECT_EQ(Actions.TempFolderPath, Dir.file(QStringLiteral("img/DVD_TEMP/")));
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
        EXPECT_EQ(TActionsVideoWizardDVD::DeviceFolderOf(Case.Line), Case.Folder);
    }
}

TEST(ActionsVideoWizardDVD, DriveFolderEmptiness)
{
    testsupport::TempDir Dir;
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
        EXPECT_EQ(TActionsVideoWizardDVD::IsDriveFolderEmpty(Case.Folder), Case.Empty);
    }
}

TEST(ActionsVideoWizardDVD, BurnChecksStopAtTheFirstRefusal)
{
    if (!HaveDvdAuthor() || TScriptedRecorder::Python().isEmpty())
        GTEST_SKIP() << "dvdauthor or python3 is missing";
    struct TCase {
        const char *Name;
        const char *Key; // the answer that differs from a good drive
        QJsonArray Value;
        QString Message; // empty: every check passes
    };
    const QString AllCapabilities = QStringLiteral("1150 23,1150 24,1150 25,1150 26,1150 28,1150 27");
    const TCase Cases[] = {
        {"none chosen", nullptr, {}, MSG_VW_ERR_DVD_BURN_2},
        {"not selected", "1106", {0}, MSG_VW_ERR_DVD_BURN_3},
        {"not unlocked", "1109", {0}, MSG_VW_ERR_DVD_BURN_3},
        {"no burner", "1110", {0}, MSG_VW_ERR_DVD_BURN_4},
        {"writes no DVD", "can", {}, MSG_VW_ERR_DVD_BURN_4},
        {"a CD in the drive", "1107", {1}, MSG_VW_ERR_DVD_BURN_5},
        {"not writable", "1111", {0}, MSG_VW_ERR_DVD_BURN_5},
        // An unknown disc that is writable passes; the burn itself asks again.
        {"good", nullptr, {}, QString()},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        testsupport::TempDir Dir;
        QJsonObject Drive = GoodDrive();
        if (Case.Key != nullptr)
            Drive.insert(QLatin1String(Case.Key), Case.Value);
        TTestHost Host;
        const QString Default = Dir.file(QStringLiteral("TempConv"));
        ASSERT_TRUE(QDir().mkpath(Default));
        TActionsVideoWizardDVD Actions(Host, Default);
        TScriptedRecorder Recorder(Dir.path(), Drive);
        Host.Recorder = &Recorder.Start(Actions);
        Actions.InitializationBurner();
        ASSERT_EQ(Host.Burners, QStringList{QStringLiteral("/dev/quorvel-sr9 ACME DVD-RW")});
        EXPECT_EQ(Host.Selected, 0);
        if (QLatin1String(Case.Name) == QLatin1String("none chosen"))
            Host.Selected = -1;

        EXPECT_EQ(Actions.CanStartBurnDVD(Default), Case.Message.isEmpty());
        EXPECT_EQ(Host.Messages.join(QLatin1Char('|')), Case.Message);
        if (Case.Message.isEmpty()) {
            EXPECT_EQ(Actions.ModeDVD, 1);
            EXPECT_EQ(Actions.DstFolderPath, Default + QStringLiteral("/DVD_VIDEO/"));
            EXPECT_EQ(Actions.TempFolderPath, Default + QStringLiteral("/DVD_TEMP/"));
        } else {
            EXPECT_EQ(Entries(Default), QStringList());
        }
        if (QLatin1String(Case.Name) == QLatin1String("writes no DVD") ||
            QLatin1String(Case.Name) == QLatin1String("good")) {
            EXPECT_EQ(Recorder.Asked({QStringLiteral("1150")}).join(QLatin1Char(',')), AllCapabilities);
        }
    }
}

TEST(ActionsVideoWizardDVD, BurnWaitsForTheWriteAndReportsItsEnd)
{
    if (!HaveDvdAuthor() || TScriptedRecorder::Python().isEmpty())
        GTEST_SKIP() << "dvdauthor or python3 is missing";
    const QString Stream = PalWide();
    ASSERT_FALSE(Stream.isEmpty());
    struct TCase {
        const char *Name;
        std::vector<std::pair<const char *, QJsonArray>> Answers;
        int32_t QuestionAnswer;
        bool Result;
        QStringList Messages;
    };
    const QJsonArray Status{1}, Sizes{0, 0, 100}, Blocks{50};
    const TCase Cases[] = {
        {"written", {}, IDCANCEL, true, {}},
        {"write failed", {{"failed", {1}}}, IDCANCEL, false, {MSG_VW_ERR_DVD_BURN}},
        {"burn refused", {{"1116", {0}}}, IDCANCEL, false, {MSG_VW_ERR_DVD_BURN}},
        {"nothing handed over", {{"1124", {0}}}, IDCANCEL, false, {MSG_VW_ERR_DVD_NOT_ADD}},
        // The burn asks until a DVD is there.
        {"disc inserted on retry", {{"1107", {0, 0, 5}}}, IDRETRY, true, {MSG_VW_ERR_DVD_NOT_REC}},
        {"cancelled without a disc", {{"1107", {0}}}, IDCANCEL, false, {MSG_VW_ERR_DVD_NOT_REC}},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        testsupport::TempDir Dir;
        QJsonObject Drive = GoodDrive();
        for (const auto &[Key, Value] : {std::pair<const char *, QJsonArray>{"1107", {5}},
                                         {"1116", {1}},
                                         {"1123", {1}},
                                         {"1124", {3}},
                                         {"1128", Status},
                                         {"1127", Sizes},
                                         {"1126", Blocks}})
            Drive.insert(QLatin1String(Key), Value);
        // The check before the export takes the first answer, the burn the second.
        Drive.insert(QStringLiteral("1107"), QJsonArray{0, 5});
        for (const auto &[Key, Value] : Case.Answers)
            Drive.insert(QLatin1String(Key), Value);
        TTestHost Host;
        Host.Answer = Case.QuestionAnswer;
        const QString Default = Dir.file(QStringLiteral("TempConv"));
        ASSERT_TRUE(QDir().mkpath(Default));
        TActionsVideoWizardDVD Actions(Host, Default);
        TScriptedRecorder Recorder(Dir.path(), Drive);
        Host.Recorder = &Recorder.Start(Actions);
        Actions.InitializationBurner();
        ASSERT_TRUE(Actions.CanStartBurnDVD(Default));

        EXPECT_EQ(Actions.OnFinishVobConvert(Render(Actions, Stream)), Case.Result);
        EXPECT_EQ(Host.Messages, Case.Messages);
        if (Case.Messages.isEmpty() || Case.Result) {
            // While the recorder does not know the size the row stays at 80.
            EXPECT_EQ(Host.Progress, (QList<int32_t>{30, 80, 80, 80, 90, 100}));
            EXPECT_EQ(Recorder.Asked({QStringLiteral("r21"), QStringLiteral("r17")}),
                      (QStringList{QStringLiteral("r21 /|") + Default + QStringLiteral("/DVD_VIDEO|*.*|1|0|"),
                                   QStringLiteral("r17 DVD Video")}));
        }
        // Nothing of a burn stays behind.
        EXPECT_EQ(Entries(Default), QStringList());
    }
}
