// Packed container: exact layout, integrity checks and refusal of hostile names.
#include "common/TestSupport.h"
#include "platform/rtl/Streams.h"
#include "src/graphics/VyqCrc32.h"
#include "src/graphics/VyqPacked.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
using testsupport::ReadFileBytes;

using testsupport::WriteFileBytes;

// The bytes are read as little-endian whatever the machine, and the offset need not be a multiple
// of 4 (38 is used below). Nothing checks the bounds, so tests assert the size of the array first.
uint32_t U32(const QByteArray &b, int at)
{
    return qFromLittleEndian<uint32_t>(b.constData() + at);
}

void AddFile(TVyqPacked *pack, const QString &src, const QString &dst)
{
    // Creating the block with the pack as owner is what adds it. src is the path read when
    // packing, dst the name stored in the container.
    auto *block = VyqCreate<TVyqPackedBlockFile>(pack);
    block->mSrcName = src;
    block->mDstName = dst;
}

// A container with the given stored names, each holding its own name as data, with a valid CRC.
QByteArray Container(const QStringList &names)
{
    QByteArray body;
    for (const QString &name : names) {
        QByteArray payload;
        const auto put = [&](uint32_t v) { payload.append(reinterpret_cast<const char *>(&v), 4); };
        // The name length counts UTF-16 units, not bytes: "n.txt" stores 5, followed by 10 bytes,
        // low byte first.
        put(uint32_t(name.size()));
        for (QChar c : name) {
            payload.append(char(c.unicode() & 0xFF));
            payload.append(char(c.unicode() >> 8));
        }
        const QByteArray data = name.toUtf8();
        put(uint32_t(data.size()));
        payload += data;
        QByteArray record;
        const auto rec = [&](uint32_t v) { record.append(reinterpret_cast<const char *>(&v), 4); };
        rec(0x80000001u);
        // This is the file offset of the payload: the 12-byte header, the records so far, and the
        // 12 bytes of this record. It must be worked out before body grows; for the first record
        // it is 24.
        rec(uint32_t(12 + body.size() + 12));
        // The stored length is 4 more than the payload. A five-letter name with three bytes of
        // data makes 4 + 10 + 4 + 3 = 21 and stores 25, as the layout test expects from Pack.
        rec(uint32_t(payload.size() + 4));
        body += record + payload;
    }
    QByteArray head;
    const auto h = [&](uint32_t v) { head.append(reinterpret_cast<const char *>(&v), 4); };
    h(65536);
    h(uint32_t(12 + body.size()));
    // The CRC covers only what follows the 12-byte header, so the version and the CRC field itself
    // are outside it.
    h(~Crc32Update(0xFFFFFFFFu, body.constData(), body.size()));
    return head + body;
}
} // namespace

TEST(VyqCrc32, KnownValues)
{
    const char *check = "123456789";
    // Crc32Update works on the raw register, so the caller starts it with all ones and inverts the
    // result. 0xCBF43926 is the standard check value of CRC-32 for these nine digits.
    EXPECT_EQ(~Crc32Update(0xFFFFFFFFu, check, 9), 0xCBF43926u);
    EXPECT_EQ(Crc32Update(0x1234u, check, 0), 0x1234u);
    EXPECT_EQ(Crc32Table()[1], 0x77073096u);
    EXPECT_EQ(Crc32OfString(QString()), 0u);
    // "A" as UTF-16LE is the bytes 41 00.
    EXPECT_EQ(Crc32OfString(QStringLiteral("A")), ~Crc32Update(0xFFFFFFFFu, "A\0", 2));
    TBytesStream s(QByteArray("xx123456789"));
    // Skipping "xx" must give the plain check value, so the stream is read from its current
    // position and not from the start.
    s.SetPosition(2);
    EXPECT_EQ(Crc32OfStream(&s), 0xCBF43926u);
}

TEST(VyqPacked, LayoutOfEmptyAndOneFileContainers)
{
    testsupport::TempDir dir;
    auto empty = VyqMake<TVyqPacked>();
    const QString emptyFile = dir.file(QStringLiteral("deep/er/empty.brtz"));
    ASSERT_TRUE(empty->Pack(emptyFile));
    const QByteArray e = ReadFileBytes(emptyFile);
    // With no blocks the file is just the header: its length field holds 12, and the CRC over zero
    // bytes is 0.
    ASSERT_EQ(e.size(), 12);
    EXPECT_EQ(U32(e, 0), 65536u);
    EXPECT_EQ(U32(e, 4), 12u);
    EXPECT_EQ(U32(e, 8), 0u);

    WriteFileBytes(dir.file(QStringLiteral("src.bin")), QByteArray("abc"));
    auto pack = VyqMake<TVyqPacked>();
    AddFile(pack.get(), dir.file(QStringLiteral("src.bin")), QStringLiteral("a.txt"));
    const QString packed = dir.file(QStringLiteral("one.brtz"));
    WriteFileBytes(packed, QByteArray(200, 'z')); // an older, longer file is cut
    ASSERT_TRUE(pack->Pack(packed));
    const QByteArray b = ReadFileBytes(packed);
    // The 45 bytes are 12 for the header, 12 for the record, 4 + 10 for the name and 4 + 3 for the
    // data. The offsets below follow from this.
    ASSERT_EQ(b.size(), 45);
    EXPECT_EQ(U32(b, 4), 45u);
    EXPECT_EQ(U32(b, 12), 0x80000001u);
    EXPECT_EQ(U32(b, 16), 24u);
    EXPECT_EQ(U32(b, 20), 25u);
    EXPECT_EQ(U32(b, 24), 5u);
    EXPECT_EQ(b.mid(28, 10), QByteArray("a\0.\0t\0x\0t\0", 10));
    EXPECT_EQ(U32(b, 38), 3u);
    EXPECT_EQ(b.mid(42), QByteArray("abc"));
    EXPECT_EQ(U32(b, 8), ~Crc32Update(0xFFFFFFFFu, b.constData() + 12, 33));
}

TEST(VyqPacked, RoundTripWithFoldersMissingSourcesAndRepeats)
{
    testsupport::TempDir dir;
    WriteFileBytes(dir.file(QStringLiteral("p1.png")), QByteArray("first"));
    WriteFileBytes(dir.file(QStringLiteral("p2.png")), QByteArray("second!"));
    // This name differs from the first only in case and serves the FindBlockFile check below. The
    // test needs a file system that tells case apart; elsewhere it would overwrite "first".
    WriteFileBytes(dir.file(QStringLiteral("P1.png")), QByteArray("upper"));
    auto pack = VyqMake<TVyqPacked>();
    AddFile(pack.get(), dir.file(QStringLiteral("p1.png")), QStringLiteral("Images\\pic.png"));
    // A source that cannot be found does not fail Pack. It becomes a block without data, which
    // unpacks to an empty file and still counts among the four.
    AddFile(pack.get(), dir.file(QStringLiteral("missing.png")), QStringLiteral("gone.png"));
    AddFile(pack.get(), dir.file(QStringLiteral("p2.png")), QStringLiteral("dup.bin"));
    // The order of the two dup.bin blocks matters. The later, shorter data must replace the
    // earlier data whole: a plain overwrite of "second!" would leave "firstd!".
    AddFile(pack.get(), dir.file(QStringLiteral("p1.png")), QStringLiteral("dup.bin"));
    EXPECT_TRUE(pack->FindBlockFile(dir.file(QStringLiteral("p1.png"))));
    EXPECT_FALSE(pack->FindBlockFile(dir.file(QStringLiteral("P1.png"))));
    EXPECT_TRUE(pack->FindBlockFile(dir.file(QStringLiteral("p2.png")), QStringLiteral("dup.bin")));
    const QString packed = dir.file(QStringLiteral("t.brtz"));
    ASSERT_TRUE(pack->Pack(packed));

    const QString out = dir.file(QStringLiteral("out/work"));
    // The second run unpacks over the results of the first, so files that already exist must not
    // make UnPack fail.
    for (int run = 0; run < 2; ++run) {
        auto reader = VyqMake<TVyqPacked>();
        ASSERT_TRUE(reader->UnPack(packed, out)) << run;
        EXPECT_EQ(reader->Count(), 4);
        EXPECT_EQ(ReadFileBytes(out + QStringLiteral("/Images/pic.png")), QByteArray("first"));
        EXPECT_TRUE(QFile::exists(out + QStringLiteral("/gone.png")));
        EXPECT_EQ(ReadFileBytes(out + QStringLiteral("/gone.png")), QByteArray());
        // The later block of the same name wins, also over the longer file of the first run.
        EXPECT_EQ(ReadFileBytes(out + QStringLiteral("/dup.bin")), QByteArray("first"));
        // The stored name keeps its backslash in memory, though on disk it has become a folder
        // separator.
        EXPECT_EQ(dynamic_cast<TVyqPackedBlockFile *>(reader->Items(0))->mDstName,
                  QStringLiteral("Images\\pic.png"));
    }
}

TEST(VyqPacked, AnyChangedOrCutByteIsRefusedButVersionIsNot)
{
    testsupport::TempDir dir;
    WriteFileBytes(dir.file(QStringLiteral("s.bin")), QByteArray("payload"));
    auto pack = VyqMake<TVyqPacked>();
    AddFile(pack.get(), dir.file(QStringLiteral("s.bin")), QStringLiteral("f.bin"));
    const QString packed = dir.file(QStringLiteral("x.brtz"));
    ASSERT_TRUE(pack->Pack(packed));
    const QByteArray good = ReadFileBytes(packed);

    const QString damaged = dir.file(QStringLiteral("d.brtz"));
    // The loop starts at 4 because the first four bytes hold the version, which is not checked.
    // From there on it covers the length, the CRC and every byte of the body.
    for (int at = 4; at < good.size(); ++at) {
        QByteArray bad = good;
        bad[at] = char(bad[at] ^ 0x01);
        WriteFileBytes(damaged, bad);
        // Each damaged copy unpacks into its own folder, so a file written by one step cannot be
        // mistaken for the result of another.
        const QString out = dir.file(QStringLiteral("o%1").arg(at));
        EXPECT_FALSE(VyqMake<TVyqPacked>()->UnPack(damaged, out)) << at;
        EXPECT_FALSE(QFile::exists(out + QStringLiteral("/f.bin"))) << at;
    }
    WriteFileBytes(damaged, good.left(good.size() - 1));
    EXPECT_FALSE(VyqMake<TVyqPacked>()->UnPack(damaged, dir.file(QStringLiteral("cut"))));

    QByteArray version = good;
    // Only the lowest byte changes, so the little-endian 65536 becomes 65543. The reader keeps
    // this number in mVersion and unpacks as usual.
    version[0] = 7;
    WriteFileBytes(damaged, version);
    auto reader = VyqMake<TVyqPacked>();
    EXPECT_TRUE(reader->UnPack(damaged, dir.file(QStringLiteral("v"))));
    EXPECT_EQ(reader->mVersion, 65536 + 7);
    EXPECT_EQ(ReadFileBytes(dir.file(QStringLiteral("v/f.bin"))), QByteArray("payload"));
    EXPECT_FALSE(
        VyqMake<TVyqPacked>()->UnPack(dir.file(QStringLiteral("none.brtz")), dir.file(QStringLiteral("v"))));
}

TEST(VyqPacked, HostileNamesAreRefusedAndNothingIsWritten)
{
    testsupport::TempDir dir;
    const QString packed = dir.file(QStringLiteral("h.brtz"));
    // The output folder sits two levels down so that a name climbing out of it still lands inside
    // the temporary folder, where the test can look. "..\\evil.txt" would end up as box/evil.txt.
    const QString out = dir.file(QStringLiteral("box/out"));
    // The list covers both separators, a climb hidden behind a folder, absolute paths, a drive
    // letter, a name ending in a separator and an empty name.
    const QStringList hostile = {QStringLiteral("..\\evil.txt"),
                                 QStringLiteral("a/../../evil.txt"),
                                 QStringLiteral("/tmp/evil.txt"),
                                 QStringLiteral("\\evil.txt"),
                                 QStringLiteral("C:\\evil.txt"),
                                 QStringLiteral("sub/"),
                                 QString()};
    for (const QString &name : hostile) {
        // A good name before the hostile one must not be written either.
        WriteFileBytes(packed, Container({QStringLiteral("good.txt"), name}));
        // The CRC is valid, so the refusal can only come from the name. That good.txt is absent
        // shows that all names are checked before the first file is written. This loop must run
        // before the successful unpack below, which leaves a good.txt in the same folder.
        EXPECT_FALSE(VyqMake<TVyqPacked>()->UnPack(packed, out)) << name.toStdString();
        EXPECT_FALSE(QFile::exists(out + QStringLiteral("/good.txt"))) << name.toStdString();
        EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("box/evil.txt"))));
        EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("evil.txt"))));
    }
    // Ordinary names with folders unpack.
    WriteFileBytes(packed, Container({QStringLiteral("good.txt"), QStringLiteral("Images\\a.png")}));
    EXPECT_TRUE(VyqMake<TVyqPacked>()->UnPack(packed, out));
    // Container stores each name as its own data, so the content still has the backslash while the
    // path has a folder.
    EXPECT_EQ(ReadFileBytes(out + QStringLiteral("/Images/a.png")), QByteArray("Images\\a.png"));

    // A folder link inside the output folder is not followed.
    const QString outside = dir.file(QStringLiteral("outside"));
    QDir().mkpath(outside);
    // The link can be made only because the unpack just above has already created the output
    // folder.
    ASSERT_TRUE(QFile::link(outside, out + QStringLiteral("/link")));
    WriteFileBytes(packed, Container({QStringLiteral("link/x.txt")}));
    EXPECT_FALSE(VyqMake<TVyqPacked>()->UnPack(packed, out));
    EXPECT_FALSE(QFile::exists(outside + QStringLiteral("/x.txt")));

    // A name length beyond the file is damage, not an allocation.
    QByteArray huge = Container({QStringLiteral("n.txt")});
    // Offset 24 is the name length of the first block, after the 12-byte header and the 12-byte
    // record.
    qToLittleEndian<uint32_t>(0x7FFFFFFFu, huge.data() + 24);
    // The CRC is renewed after the change; otherwise the file would be refused for its checksum
    // and the length check would never be reached.
    qToLittleEndian<uint32_t>(~Crc32Update(0xFFFFFFFFu, huge.constData() + 12, huge.size() - 12),
                              huge.data() + 8);
    WriteFileBytes(packed, huge);
    EXPECT_FALSE(VyqMake<TVyqPacked>()->UnPack(packed, out));
}

TEST(VyqPacked, LinksAtFileNamesAreRefusedAndEarlierFilesReplaced)
{
    testsupport::TempDir dir;
    const QString packed = dir.file(QStringLiteral("l.brtz"));
    const QString out = dir.file(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    const QString target = dir.file(QStringLiteral("target.txt"));
    WriteFileBytes(target, QByteArray("precious"));

    // A link planted at a stored name is not written through; the other names still unpack.
    ASSERT_TRUE(QFile::link(target, out + QStringLiteral("/Project.xml")));
    WriteFileBytes(packed, Container({QStringLiteral("Project.xml"), QStringLiteral("pic.png")}));
    // Unlike a bad name, a link in the way does not stop the whole container: the result is false,
    // yet pic.png has been written. A caller cannot take false to mean that the folder is
    // untouched.
    EXPECT_FALSE(VyqMake<TVyqPacked>()->UnPack(packed, out));
    EXPECT_EQ(ReadFileBytes(target), QByteArray("precious"));
    EXPECT_EQ(ReadFileBytes(out + QStringLiteral("/pic.png")), QByteArray("pic.png"));

    // A file there from before is replaced by a new one: a second name made for it keeps its bytes.
    const QString before = out + QStringLiteral("/before.png");
    const QString second = dir.file(QStringLiteral("second.png"));
    WriteFileBytes(before, QByteArray("older bytes"));
    // A hard link is needed here, and QFile::link makes symbolic ones. Both names now share the
    // same bytes, so writing into the old file would change second.png too, while putting a new
    // file in its place leaves it alone.
    ASSERT_EQ(::link(QFile::encodeName(before).constData(), QFile::encodeName(second).constData()), 0);
    WriteFileBytes(packed, Container({QStringLiteral("before.png")}));
    EXPECT_TRUE(VyqMake<TVyqPacked>()->UnPack(packed, out));
    EXPECT_EQ(ReadFileBytes(before), QByteArray("before.png"));
    EXPECT_EQ(ReadFileBytes(second), QByteArray("older bytes"));

    // A container is not made through a link at a fresh name.
    const QString dangling = dir.file(QStringLiteral("made.brtz"));
    const QString nowhere = dir.file(QStringLiteral("nowhere.brtz"));
    // The link points to a file that does not exist, so an ordinary open for writing would follow
    // it and create nowhere.brtz.
    ASSERT_TRUE(QFile::link(nowhere, dangling));
    EXPECT_FALSE(VyqMake<TVyqPacked>()->Pack(dangling));
    EXPECT_FALSE(QFile::exists(nowhere));
}
