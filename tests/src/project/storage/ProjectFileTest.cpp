/*
 * Checks TProjectFile as a container: the stored contents come first, then a directory of UTF-16
 * XML with its length, and last an 8-byte position that points back to the directory. The tests
 * write elements and contents, call FlushXML to complete the container, and read it back by name,
 * from a named file or an attached stream. Later tests damage the bytes, interrupt saves, lock the
 * target or leave remains of earlier saves. The fixture supplies a temporary folder and starts the
 * temporary file manager.
 */
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"

#include "common/TestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/TempManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

// Part of the directory text, so its characters count in the stored length.
const QString XmlHeader = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n");

using testsupport::ReadFileBytes;

using testsupport::WriteFileBytes;

// The offset counts bytes, and the value is little-endian whatever the machine. Nothing is checked
// here: the caller makes sure that eight bytes follow.
int64_t Int64At(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<int64_t>(b.constData() + at);
}

int32_t Int32At(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<int32_t>(b.constData() + at);
}

// The bytes are copied, so the result stays as it is when the stream is written further or goes
// away.
QByteArray Bytes(TMemoryStream &s)
{
    return QByteArray(s.Memory(), s.Size());
}

class ProjectFileTest : public ::testing::Test
{
protected:
    // Runs once for the suite and not before each test, so the manager's file count can carry
    // over; a test compares it with a count taken beforehand.
    static void SetUpTestSuite() { TempManagerInitialization(); }
    testsupport::TempDir Dir;
};

// A container with a stream, a stored file and three typed values.
QByteArray SampleStream()
{
    QByteArray b;
    // Since 7 is odd, the first 256 steps give each byte value once, zero included. A copy that
    // stopped at a zero byte or changed line ends would therefore show.
    for (int i = 0; i < 300; ++i)
        b.append(char(i * 7));
    return b;
}

// The order fixes the offsets checked later: Thumb puts its 300 bytes at 0, so the block of the
// stored file begins at 300. The title has angle brackets and characters outside Latin-1, and the
// length does not fit in 32 bits.
void WriteSample(TProjectFile &pf, const QString &storedFile)
{
    TElementDocXML *root = pf.AddElementXML(QStringLiteral("Project"), nullptr);
    pf.WriteString(root, QStringLiteral("Title"), QStringLiteral("Mein <Film> – 映画"));
    pf.WriteInteger(root, QStringLiteral("Length"), 123456789012LL);
    pf.WriteDouble(root, QStringLiteral("Speed"), 1.75);
    TBytesStream s(SampleStream());
    pf.WriteStream(root, QStringLiteral("Thumb"), &s);
    pf.WriteFile(root, QStringLiteral("Music"), storedFile);
}

} // namespace

TEST_F(ProjectFileTest, ContainerReadsBackEqualAndEndsWithItsDirectory)
{
    const QString stored = Dir.file("song.mp3");
    WriteFileBytes(stored, QByteArray("ID3 sound bytes"));
    const QString path = Dir.file("p.zerazo");
    {
        TProjectFile pf;
        pf.SetFileName(path);
        pf.OpenFile(false, 0, false);
        WriteSample(pf, stored);
        pf.FlushXML();
        pf.CloseFile();
    }
    const QByteArray bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 8);
    // The stream comes first, the stored file right behind it, then the directory.
    EXPECT_EQ(bytes.left(300), SampleStream());
    // The last eight bytes hold the directory's position, so a reader starts from the end of the
    // container.
    const int64_t dir = Int64At(bytes, bytes.size() - 8);
    ASSERT_GE(dir, 0);
    const int32_t count = Int32At(bytes, dir);
    // Four bytes of count, two for each UTF-16 unit and eight for the position must reach the end
    // exactly, with nothing between or behind them.
    ASSERT_EQ(dir + 4 + 2 * int64_t(count) + 8, bytes.size());
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + dir + 4), count);
    EXPECT_TRUE(text.startsWith(XmlHeader + QStringLiteral("<Project><Title>")));
    // A stream's element has the length as its text and the offset in a BeginPos child. For a
    // stored file the text is the path instead, and its size stands in the block itself.
    EXPECT_TRUE(text.contains(QStringLiteral("<Thumb>300<BeginPos>0</BeginPos></Thumb>")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("<Music>") + stored + QStringLiteral("<BeginPos>300</BeginPos>")));

    TProjectFile pf;
    pf.SetFileName(path);
    pf.OpenFile(true, 0, false);
    TElementDocXML *root = pf.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->FName, QStringLiteral("Project"));
    EXPECT_EQ(pf.ReadString(root, QStringLiteral("Title"), QString()), QStringLiteral("Mein <Film> – 映画"));
    EXPECT_EQ(pf.ReadInteger(root, QStringLiteral("Length"), 0), 123456789012LL);
    EXPECT_DOUBLE_EQ(pf.ReadDouble(root, QStringLiteral("Speed"), 0), 1.75);
    TMemoryStream dst;
    EXPECT_EQ(pf.ReadStream(root, QStringLiteral("Thumb"), &dst), 300);
    EXPECT_EQ(Bytes(dst), SampleStream());
    // The contents are unpacked to another file with the same extension, and its path is returned.
    // The name is found here although its case differs from Music.
    const QString copy = pf.ReadFile(root, QStringLiteral("music"), QString());
    EXPECT_NE(copy, stored);
    EXPECT_TRUE(copy.endsWith(QStringLiteral(".mp3")));
    EXPECT_EQ(ReadFileBytes(copy), QByteArray("ID3 sound bytes"));
}

TEST_F(ProjectFileTest, EmptyContainerAndStreamInFrontOfIt)
{
    TMemoryStream s;
    TProjectFile pf;
    pf.AttachStream(&s, false, 0, false);
    pf.AddElementXML(QStringLiteral("Empty"), nullptr);
    pf.FlushXML();
    pf.CloseFile();
    const QByteArray bytes = Bytes(s);
    // Nothing was stored in front of the directory, so it starts at 0, which has to count as a
    // valid position.
    EXPECT_EQ(Int64At(bytes, bytes.size() - 8), 0);
    const QString dirText = XmlHeader + QStringLiteral("<Empty></Empty>");
    EXPECT_EQ(Int32At(bytes, 0), dirText.size());
    EXPECT_EQ(bytes.size(), 4 + 2 * dirText.size() + 8);

    // Attached for writing behind 100 bytes: every position counts from the stream's start.
    TMemoryStream t;
    t.WriteBuffer(QByteArray(100, 'x').constData(), 100);
    pf.AttachStream(&t, false, 0, false);
    TElementDocXML *root = pf.AddElementXML(QStringLiteral("R"), nullptr);
    TBytesStream payload(QByteArray("abc"));
    pf.WriteStream(root, QStringLiteral("P"), &payload);
    TBytesStream none;
    pf.WriteStream(root, QStringLiteral("Zero"), &none);
    pf.FlushXML();
    const QByteArray withFront = Bytes(t);
    EXPECT_EQ(withFront.left(103), QByteArray(100, 'x') + "abc");
    // The 100 bytes in front and the 3 of the payload give 103; the empty stream adds nothing.
    EXPECT_EQ(Int64At(withFront, withFront.size() - 8), 103);

    TProjectFile reader;
    reader.AttachStream(&t, true, 0, false);
    TMemoryStream dst;
    dst.WriteBuffer("12", 2);
    // The result is the size of dst after the call and not the number of bytes read: two were
    // there and three are appended, which makes 5. The empty stream below therefore gives 5 again.
    EXPECT_EQ(reader.ReadStream(nullptr, QStringLiteral("P"), &dst), 5);
    EXPECT_EQ(Bytes(dst), QByteArray("12abc"));
    EXPECT_EQ(reader.ReadStream(nullptr, QStringLiteral("Zero"), &dst), 5);
    // Here the name must match in case too, unlike ReadFile with music above, and an unknown name
    // gives 0.
    EXPECT_EQ(reader.ReadStream(nullptr, QStringLiteral("p"), &dst), 0);
}

TEST_F(ProjectFileTest, FilesInsideTheProgramFolderAndMissingFiles)
{
    // ProgramFolder is global and decides how files are stored and found again, so the old value
    // is put back at the end for the tests that follow.
    const QString saved = ProgramFolder;
    ProgramFolder = Dir.path() + QStringLiteral("/App/");
    QDir().mkpath(ProgramFolder + QStringLiteral("Data"));
    const QString inside = ProgramFolder + QStringLiteral("Data/a.png");
    WriteFileBytes(inside, QByteArray("png"));

    TMemoryStream s;
    TProjectFile pf;
    pf.AttachStream(&s, false, 0, false);
    TElementDocXML *root = pf.AddElementXML(QStringLiteral("R"), nullptr);
    pf.WriteFile(root, QStringLiteral("Pic"), inside);
    pf.WriteFile(root, QStringLiteral("Gone"), Dir.file("gone.wav"));
    // A block is a 4-byte name length, the name in UTF-16 and an 8-byte size: 4 + 16 + 8 = 28
    // bytes for gone.wav, with no contents behind it. The picture inside the program folder added
    // nothing.
    EXPECT_EQ(s.Size(), 4 + 2 * QStringLiteral("gone.wav").size() + 8); // only the empty block
    pf.FlushXML();

    TElementDocXML *pic = pf.GetElementXML(QStringLiteral("Pic"), root);
    ASSERT_NE(pic, nullptr);
    // A file of the program is kept as a path relative to its folder, with -1 as position because
    // nothing is embedded. Such a project finds the file again wherever ProgramFolder points when
    // it is read.
    EXPECT_EQ(pic->FText, QStringLiteral("/Data/a.png"));
    EXPECT_EQ(pf.ReadInteger(pic, QStringLiteral("BeginPos"), 0), -1);

    TProjectFile reader;
    reader.AttachStream(&s, true, 0, false);
    // ProgramFolder ends in a slash and the stored path begins with one, so the expected text has
    // two in a row.
    EXPECT_EQ(reader.ReadFile(nullptr, QStringLiteral("Pic"), QString()),
              ProgramFolder + QStringLiteral("/Data/a.png"));
    // Without contents the bare file name comes back; the caller's default is used only when the
    // element itself is absent, as in the next check.
    EXPECT_EQ(reader.ReadFile(nullptr, QStringLiteral("Gone"), QString()), QStringLiteral("gone.wav"));
    EXPECT_EQ(reader.ReadFile(nullptr, QStringLiteral("None"), QStringLiteral("d")), QStringLiteral("d"));
    ProgramFolder = saved;
}

TEST_F(ProjectFileTest, DamagedContainersAreRefused)
{
    // A good container to damage: a 4-byte stream, then the directory.
    TMemoryStream good;
    {
        TProjectFile pf;
        pf.AttachStream(&good, false, 0, false);
        TElementDocXML *root = pf.AddElementXML(QStringLiteral("R"), nullptr);
        TBytesStream payload(QByteArray("data"));
        pf.WriteStream(root, QStringLiteral("S"), &payload);
        pf.FlushXML();
    }
    const QByteArray ok = Bytes(good);
    // Replaces only the position in the last eight bytes, so the rest of the container stays sound
    // and the position alone causes the refusal.
    auto withTail = [&](int64_t pos) {
        QByteArray b = ok;
        qToLittleEndian<int64_t>(pos, b.data() + b.size() - 8);
        return b;
    };
    QByteArray hugeCount = ok;
    // The four bytes of stream data put the count at offset 4 and the text at offset 8. Twice this
    // count does not fit in 32 bits, so a size worked out in 32 bits could wrap and pass the
    // check.
    qToLittleEndian<int32_t>(0x7FFFFFFF, hugeCount.data() + 4);
    QByteArray notXml = ok;
    notXml[4 + 4] = 'X'; // first unit of the text
    struct Case {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"shorter than the tail", QByteArray("1234")},
        {"tail past the end", withTail(ok.size() + 10)},
        {"tail negative", withTail(-4)},
        {"tail at itself", withTail(ok.size() - 8)},
        {"count past the tail", hugeCount},
        {"text not XML", notXml},
        {"foreign bytes", QByteArray(64, '\x7F')},
    };
    for (const Case &c : cases) {
        const QString path = Dir.file("bad.zerazo");
        WriteFileBytes(path, c.Bytes);
        TProjectFile pf;
        pf.SetFileName(path);
        pf.OpenFile(true, 0, false);
        // The same bytes are reported in two ways: OpenFile returns normally and leaves no root,
        // while AttachStream raises EReadError. Callers of OpenFile therefore have to look at
        // GetRoot.
        EXPECT_EQ(pf.GetRoot(), nullptr) << c.Name;

        TBytesStream s(c.Bytes);
        try {
            pf.AttachStream(&s, true, 0, false);
            ADD_FAILURE() << c.Name << ": accepted";
        } catch (const EReadError &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Invalid file header ("))) << c.Name;
        }
        EXPECT_EQ(pf.GetRoot(), nullptr) << c.Name;
        // After the failed attach the object must not stay half open with a stream that the caller
        // is about to destroy.
        EXPECT_EQ(pf.FileState(), pfsClosed) << c.Name;
    }

    // A sound directory whose items point outside the container.
    struct ItemCase {
        const char *Name;
        const char *Length;
        const char *BeginPos;
    } items[] = {{"length past the end", "999", "0"},
                 {"negative length", "-1", "0"},
                 {"position past the end", "4", "5000"},
                 {"negative position", "4", "-7"}};
    for (const ItemCase &c : items) {
        TBytesStream s(ok);
        TProjectFile pf;
        pf.AttachStream(&s, true, 0, false);
        TElementDocXML *e = pf.GetElementXML(QStringLiteral("S"), nullptr);
        ASSERT_NE(e, nullptr);
        // The damage is done in the loaded tree, because the directory has to be accepted first.
        // BeginPos is the only child of S, hence index 0.
        e->FText = QString::fromLatin1(c.Length);
        e->Elements()[0]->FText = QString::fromLatin1(c.BeginPos);
        TMemoryStream dst;
        EXPECT_THROW(pf.ReadStream(nullptr, QStringLiteral("S"), &dst), EReadError) << c.Name;
        // The bounds must be checked before copying starts, since a refused item may not leave
        // part of its bytes in the destination.
        EXPECT_EQ(dst.Size(), 0) << c.Name;
    }

    // A stored-file block whose size runs past the end writes no temporary file.
    TMemoryStream withFile;
    const QString f = Dir.file("x.bin");
    WriteFileBytes(f, QByteArray(50, 'z'));
    {
        TProjectFile pf;
        pf.AttachStream(&withFile, false, 0, false);
        pf.WriteFile(pf.AddElementXML(QStringLiteral("R"), nullptr), QStringLiteral("F"), f);
        pf.FlushXML();
    }
    QByteArray cut = Bytes(withFile);
    // The block starts at 0: four bytes of length and ten for the five characters of x.bin put the
    // size at offset 14. It then claims 1048576 bytes where 50 were stored.
    const qsizetype sizeAt = 4 + 2 * QStringLiteral("x.bin").size();
    qToLittleEndian<int64_t>(1 << 20, cut.data() + sizeAt);
    TBytesStream damaged(cut);
    TProjectFile pf;
    pf.AttachStream(&damaged, true, 0, false);
    // An unchanged count shows that the size was refused before a temporary file was registered.
    const int32_t before = TempManager->FileCount();
    EXPECT_THROW(pf.ReadFile(nullptr, QStringLiteral("F"), QString()), EReadError);
    EXPECT_EQ(TempManager->FileCount(), before);
}

TEST_F(ProjectFileTest, InterruptedSaveLeavesTheOldFile)
{
    const QString path = Dir.file("keep.zerazo");
    {
        TProjectFile pf;
        pf.SetFileName(path);
        pf.OpenFile(false, 0, false);
        pf.WriteString(pf.AddElementXML(QStringLiteral("Project"), nullptr), QStringLiteral("V"),
                       QStringLiteral("1"));
        pf.FlushXML();
    }
    const QByteArray old = ReadFileBytes(path);
    ASSERT_FALSE(old.isEmpty());

    // The file-size limit makes the write fail part way, as a full disk would.
    struct rlimit saved {
    };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process. Once it is ignored, a write past the limit fails
    // with EFBIG, which the code can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Only the soft limit is lowered, so the old value can be set again afterwards without special
    // rights.
    limited.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool raised = false;
    {
        TProjectFile pf;
        pf.SetFileName(path);
        pf.OpenFile(false, 0, false);
        TElementDocXML *root = pf.AddElementXML(QStringLiteral("Project"), nullptr);
        // Four times the limit, so the write has to fail before the stream is complete.
        TBytesStream big(QByteArray(64 * 1024, 'b'));
        try {
            pf.WriteStream(root, QStringLiteral("Big"), &big);
        } catch (const EWriteError &E) {
            raised = true;
            // The message names the project, not the temporary name, and the system's reason.
            EXPECT_EQ(E.Message(), QStringLiteral("Stream write error on \"%1\". %2")
                                       .arg(path, QString::fromLocal8Bit(std::strerror(EFBIG))));
        }
        // The limit is lifted before FlushXML is tried. Its failure must then come from the error
        // remembered in pf and not from a new write that fails.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        // A caller that carries on after the error still cannot put the damaged save in place.
        EXPECT_THROW(pf.FlushXML(), EWriteError);
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(ReadFileBytes(path), old);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("keep.zerazo")});

    // A writer that never flushes does not touch the old file either.
    {
        TProjectFile pf;
        pf.SetFileName(path);
        pf.OpenFile(false, 0, false);
        pf.AddElementXML(QStringLiteral("Other"), nullptr);
    }
    EXPECT_EQ(ReadFileBytes(path), old);
}

// What a killed save left beside the project goes at its next save; a save still running in another
// copy (its file held) and the files of other projects stay.
TEST_F(ProjectFileTest, ASaveRemovesWhatKilledSavesOfItsProjectLeft)
{
    const QString path = Dir.file("film.zerazo");
    // Both middle parts, deadbeef and 7, are hexadecimal and differ in length. The files that must
    // stay miss the pattern in one point each: another project's name, a middle part that is not
    // hexadecimal, or no leading dot.
    const QString dead[] = {Dir.file(".film.zerazo.deadbeef.saving"), Dir.file(".film.zerazo.7.saving")};
    const QString running = Dir.file(".film.zerazo.1234abcd.saving");
    const QString others[] = {Dir.file(".other.zerazo.deadbeef.saving"),
                              Dir.file(".film.zerazo.notours.saving"),
                              Dir.file("film.zerazo.deadbeef.saving")};
    for (const QString &f : dead)
        WriteFileBytes(f, QByteArray(1000, 'x'));
    for (const QString &f : others)
        WriteFileBytes(f, "keep");
    WriteFileBytes(running, "being written");
    QFile held(running);
    ASSERT_TRUE(held.open(QIODevice::ReadWrite));
    // A flock lock belongs to the opened file, so it holds off a second opening even within the
    // same process, just as one from another copy would. It lasts while held is open, which covers
    // the whole save below.
    ASSERT_EQ(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);

    TProjectFile pf;
    pf.SetFileName(path);
    pf.OpenFile(false, 0, false);
    pf.WriteString(pf.AddElementXML(QStringLiteral("Project"), nullptr), QStringLiteral("V"),
                   QStringLiteral("1"));
    pf.FlushXML();
    pf.CloseFile();

    EXPECT_TRUE(QFileInfo(path).isFile());
    for (const QString &f : dead)
        EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    for (const QString &f : others)
        EXPECT_EQ(ReadFileBytes(f), QByteArray("keep")) << f.toStdString();
    EXPECT_EQ(ReadFileBytes(running), QByteArray("being written"));
}

TEST_F(ProjectFileTest, FileMadeReadOnlyIsNotSavedOver)
{
    // Also for the administrator, whom access() lets write any file: the file's mode decides.
    const QString path = Dir.file("locked.zerazo");
    const QString link = Dir.file("link.zerazo");
    // Lock is the file made read-only after writing has begun but before FlushXML puts the result
    // in place. When FlushXML throws, pf is destroyed on the way out, so its temporary file must
    // be gone by the time the caller looks at the folder.
    const auto Save = [](const QString &Name, bool LockBeforeFlush, const QString &Lock,
                         const QString &Value) {
        TProjectFile pf;
        pf.SetFileName(Name);
        pf.OpenFile(false, 0, false);
        pf.WriteString(pf.AddElementXML(QStringLiteral("Project"), nullptr), QStringLiteral("V"), Value);
        if (LockBeforeFlush)
            QFile::setPermissions(Lock, QFileDevice::ReadOwner);
        pf.FlushXML();
    };
    Save(path, false, QString(), QStringLiteral("1"));
    const QByteArray old = ReadFileBytes(path);
    ASSERT_TRUE(QFile::link(path, link));
    const QString reason = QString::fromLocal8Bit(std::strerror(EACCES));

    // Read-only before the save starts, or made so while it runs; saved by its name or a link.
    for (const bool whileSaving : {false, true})
        for (const QString &name : {path, link}) {
            // The round before left the file read-only. It is made writable again so that, with
            // whileSaving set, the save really starts on a writable file.
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            if (!whileSaving)
                QFile::setPermissions(path, QFileDevice::ReadOwner);
            try {
                Save(name, whileSaving, path, QStringLiteral("2"));
                ADD_FAILURE() << "saved over a read-only file";
            } catch (const EFCreateError &e) {
                // The message names the real file even when the save went through the link.
                EXPECT_EQ(e.Message(), QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
            }
            EXPECT_EQ(ReadFileBytes(path), old);
            // Keeps only the owner's three flags, because permissions() reports those of the user,
            // group and others as well.
            EXPECT_EQ(QFile::permissions(path) & 0x7000, QFileDevice::ReadOwner);
            // A save through the link must not put a plain file in the link's place.
            EXPECT_TRUE(QFileInfo(link).isSymLink());
            // The exact listing also shows that no temporary file stayed behind, hidden ones
            // included.
            EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                      (QStringList{QStringLiteral("link.zerazo"), QStringLiteral("locked.zerazo")}));
        }
    // Writable again, it saves.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Save(path, false, QString(), QStringLiteral("2"));
    EXPECT_NE(ReadFileBytes(path), old);
}

TEST_F(ProjectFileTest, StateAndAutoClose)
{
    const QString path = Dir.file("s.zerazo");
    TProjectFile pf;
    pf.SetFileName(path);
    pf.OpenFile(false, 0, false);
    EXPECT_EQ(pf.FileState(), pfsOpen);
    pf.SetFileName(path); // the same name keeps it open
    EXPECT_EQ(pf.FileState(), pfsOpen);
    TElementDocXML *root = pf.AddElementXML(QStringLiteral("R"), nullptr);
    TBytesStream payload(QByteArray("abc"));
    pf.WriteStream(root, QStringLiteral("S"), &payload);
    pf.FlushXML();
    // A different name closes the file, while the same name above left it open with its elements
    // intact.
    pf.SetFileName(Dir.file("other"));
    EXPECT_EQ(pf.FileState(), pfsClosed);

    pf.SetFileName(path);
    // With the last argument true the file is closed as soon as the directory is loaded. The
    // elements stay readable, but there is no stream left to fetch embedded contents from, so
    // ReadStream gives 0 and does not raise an error.
    pf.OpenFile(true, 0, true);
    ASSERT_NE(pf.GetRoot(), nullptr);
    EXPECT_EQ(pf.FileStream(), nullptr);
    TMemoryStream dst;
    EXPECT_EQ(pf.ReadStream(nullptr, QStringLiteral("S"), &dst), 0); // embedded items need the stream

    TBytesStream s(ReadFileBytes(path));
    // An attached stream follows the same rule: pf lets go of it after loading and keeps the tree.
    pf.AttachStream(&s, true, 0, true);
    EXPECT_EQ(pf.FileState(), pfsClosed);
    EXPECT_NE(pf.GetRoot(), nullptr);
}
