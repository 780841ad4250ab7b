// Template packages unpacked into a folder: folders from "^^^", copies of earlier entries, quiet
// refusal of non-packages, and the failures that must stop a run without writing outside the folder
// and without leaving what the run wrote.
#include "src/postcard/TemplatePackage.h"

#include "tests/common/TestSupport.h"
#include "tests/src/postcard/TemplatePackageTestPacker.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

namespace
{

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Ok means that no Exception came out, which includes packages that are quietly ignored and unpack
// nothing.
enum class TOutcome { Ok, Fails };

// Every file below Folder, relative, "/"-separated, with its content.
QMap<QString, QByteArray> FilesBelow(const QString &Folder)
{
    // Folders are not listed, so an empty folder left behind goes unseen here; tests that care
    // about one use QDir::isEmpty as well. Hidden files are included so that a leftover with a
    // dotted name shows up.
    QMap<QString, QByteArray> files;
    QDirIterator it(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(Folder).relativeFilePath(path), ReadFileBytes(path));
    }
    return files;
}

TEST(TemplatePackage, UnpacksAsTheEntriesSay)
{
    using namespace packtest;
    // The length is given explicitly: 11 characters of text and three control bytes make 14.
    const QByteArray jpg("jpeg bytes \x01\x02\x03", 14);
    const QByteArray big(300000, 'z');
    // Package() takes the entries, then optionally a count to announce in place of the real one,
    // then a signature. Copy() names its source by zero-based index. With four entries "4" is one
    // past the end, and like "two" and "-1" it yields no file, without failing the run. An entry
    // that copies itself yields an empty file.
    const struct {
        const char *Case;
        QByteArray Package;
        TOutcome Outcome;
        // Compared as a whole, so unexpected files fail a case as much as absent ones. For failing
        // cases it is empty even where a valid a.jpg comes before the bad entry, which means files
        // already written must be removed again.
        QMap<QString, QByteArray> Files; // the whole content of the folder afterwards
    } cases[] = {
        {"nested folders",
         Package({File(QStringLiteral("Images^^^bg^^^a.jpg"), jpg)}),
         TOutcome::Ok,
         {{QStringLiteral("Images/bg/a.jpg"), jpg}}},
        {"copy of an earlier entry, its bytes skipped",
         Package({File(QStringLiteral("a.jpg"), jpg), Copy(QStringLiteral("b.jpg"), QStringLiteral("0")),
                  File(QStringLiteral("Audio^^^c.mp3"), big)}),
         TOutcome::Ok,
         {{QStringLiteral("a.jpg"), jpg},
          {QStringLiteral("b.jpg"), jpg},
          {QStringLiteral("Audio/c.mp3"), big}}},
        {"copy of itself finds no file",
         Package({Copy(QStringLiteral("self.jpg"), QStringLiteral("0"))}),
         TOutcome::Ok,
         {{QStringLiteral("self.jpg"), QByteArray()}}},
        {"copy indexes that name no entry",
         Package({File(QStringLiteral("a.jpg"), jpg), Copy(QStringLiteral("x.jpg"), QStringLiteral("two")),
                  Copy(QStringLiteral("y.jpg"), QStringLiteral("-1")),
                  Copy(QStringLiteral("z.jpg"), QStringLiteral("4"))}),
         TOutcome::Ok,
         {{QStringLiteral("a.jpg"), jpg}}},
        {"wrong signature",
         Package({File(QStringLiteral("a.jpg"), jpg)}, std::nullopt, "plavicoretta"),
         TOutcome::Ok,
         {}},
        {"no entries", Package({File(QStringLiteral("a.jpg"), jpg)}, 0), TOutcome::Ok, {}},
        {"negative count", Package({File(QStringLiteral("a.jpg"), jpg)}, -3), TOutcome::Ok, {}},
        {"only the signature", QByteArray("Plavicoretta"), TOutcome::Ok, {}},
        {"climbs out", Package({File(QStringLiteral("..^^^evil.txt"), jpg)}), TOutcome::Fails, {}},
        {"climbs out in the middle",
         Package(
             {File(QStringLiteral("a.jpg"), jpg), File(QStringLiteral("Audio^^^..^^^..^^^evil.txt"), jpg)}),
         TOutcome::Fails,
         {}},
        {"absolute name", Package({File(QStringLiteral("/tmp/evil.txt"), jpg)}), TOutcome::Fails, {}},
        {"drive name", Package({File(QStringLiteral("C:^^^evil.txt"), jpg)}), TOutcome::Fails, {}},
        {"copy that climbs out",
         Package({File(QStringLiteral("a.jpg"), jpg),
                  Copy(QStringLiteral("..^^^evil.jpg"), QStringLiteral("0"))}),
         TOutcome::Fails,
         {}},
        {"truncated after the first entry",
         Package({File(QStringLiteral("a.jpg"), jpg), File(QStringLiteral("b.jpg"), big)}).chopped(100),
         TOutcome::Fails,
         {}},
        {"more entries announced than held",
         Package({File(QStringLiteral("a.jpg"), jpg)}, 3),
         TOutcome::Fails,
         {}},
        {"not a zlib stream",
         Package({{QStringLiteral("a.jpg"), QByteArray("<html>not found</html>"), 0}}),
         TOutcome::Fails,
         {}},
        {"zlib stream cut short",
         Package({{QStringLiteral("a.jpg"), Deflate(big).left(200), 0}}),
         TOutcome::Fails,
         {}},
        {"data size 0", Package({{QStringLiteral("a.jpg"), QByteArray(), 0}}), TOutcome::Fails, {}},
        {"negative data size", Package({{QStringLiteral("a.jpg"), Deflate(jpg), -5}}), TOutcome::Fails, {}},
        {"huge name length",
         QByteArray("Plavicoretta\x01\x00\x00\x00\xff\xff\xff\x7f", 20),
         TOutcome::Fails,
         {}},
    };
    for (const auto &c : cases) {
        // A fresh folder per case keeps the leftovers of one from hiding or causing a failure in
        // another.
        TempDir dir;
        const QString package = dir.file(QStringLiteral("pack.dat"));
        WriteFileBytes(package, c.Package);
        const QString dst = dir.file(QStringLiteral("dst/"));
        // The destination exists beforehand here; the next test passes one that has not been
        // created.
        QDir().mkpath(dst);
        bool failed = false;
        try {
            postcard::UnpackTemplatePackage(package, dst);
        } catch (const Exception &) {
            // Which exception it was does not matter here; the kinds are checked in
            // FailuresHaveTheirKinds.
            failed = true;
        }
        EXPECT_EQ(failed, c.Outcome == TOutcome::Fails) << c.Case;
        EXPECT_EQ(FilesBelow(dst), c.Files) << c.Case;
        // Nothing lands beside the destination: only the package is there.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("pack.dat")}) << c.Case;
        // The absolute name must not be taken literally, and the check inside the temporary folder
        // could not notice a file written there.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evil.txt"))) << c.Case;
        // Unpacking leaves its source in place, after success and failure alike.
        EXPECT_TRUE(QFileInfo::exists(package)) << c.Case;
    }
}

TEST(TemplatePackage, FailuresHaveTheirKinds)
{
    using namespace packtest;
    // Callers can tell damaged input from refused names by type. A file that ends inside the
    // signature, such as the five bytes "Plavi", is a read error, whereas the full-length but
    // wrong signature in the test above is ignored quietly.
    const struct {
        const char *Case;
        QByteArray Package;
        // The lambdas use dynamic_cast, so a class derived from the expected one is accepted too.
        std::function<bool(const Exception &)> IsKind;
    } cases[] = {
        {"truncated", Package({File(QStringLiteral("a.jpg"), QByteArray(1000, 'a'))}).chopped(3),
         [](const Exception &E) { return dynamic_cast<const EReadError *>(&E) != nullptr; }},
        {"short signature", QByteArray("Plavi"),
         [](const Exception &E) { return dynamic_cast<const EReadError *>(&E) != nullptr; }},
        {"corrupt stream", Package({{QStringLiteral("a.jpg"), QByteArray(50, 'x'), 0}}),
         [](const Exception &E) {
             return dynamic_cast<const postcard::EZDecompressionError *>(&E) != nullptr;
         }},
        {"escape", Package({File(QStringLiteral("..^^^a.jpg"), QByteArray("a"))}),
         [](const Exception &E) {
             return dynamic_cast<const postcard::ETemplatePackageError *>(&E) != nullptr;
         }},
    };
    for (const auto &c : cases) {
        TempDir dir;
        WriteFileBytes(dir.file(QStringLiteral("p.dat")), c.Package);
        try {
            postcard::UnpackTemplatePackage(dir.file(QStringLiteral("p.dat")), dir.file(QStringLiteral("d")));
            ADD_FAILURE() << c.Case << ": no failure";
        } catch (const Exception &E) {
            EXPECT_TRUE(c.IsKind(E)) << c.Case << ": " << E.ClassName();
        }
    }
    TempDir dir;
    // A package that can't be opened raises here, while TemplatePackageEntryCount answers 0 for a
    // missing file.
    EXPECT_THROW(postcard::UnpackTemplatePackage(dir.file(QStringLiteral("missing.dat")), dir.path()),
                 EFOpenError);
}

TEST(TemplatePackage, EntriesReplaceFilesAndStopAtTheLimit)
{
    using namespace packtest;
    TempDir dir;
    const QString dst = dir.file(QStringLiteral("dst/"));
    // The old content is longer than "new", so overwriting in place without truncating would leave
    // a tail behind and fail the comparison.
    WriteFileBytes(dst + QStringLiteral("a.jpg"), QByteArray("old content that is longer"));
    // A link in the folder is replaced, never written through.
    WriteFileBytes(dir.file(QStringLiteral("outside.txt")), QByteArray("keep"));
    // If the entry were opened through this link, "b" would end up in outside.txt. The link itself
    // has to give way to a regular file.
    QFile::link(dir.file(QStringLiteral("outside.txt")), dst + QStringLiteral("b.jpg"));
    WriteFileBytes(
        dir.file(QStringLiteral("p.dat")),
        Package({File(QStringLiteral("a.jpg"), QByteArray("new")), File(QStringLiteral("b.jpg"), "b")}));
    postcard::UnpackTemplatePackage(dir.file(QStringLiteral("p.dat")), dst);
    EXPECT_EQ(ReadFileBytes(dst + QStringLiteral("a.jpg")), QByteArray("new"));
    EXPECT_EQ(ReadFileBytes(dst + QStringLiteral("b.jpg")), QByteArray("b"));
    EXPECT_EQ(ReadFileBytes(dir.file(QStringLiteral("outside.txt"))), QByteArray("keep"));

    // A linked folder that leads out is refused before anything is written through it.
    QDir().mkpath(dir.file(QStringLiteral("elsewhere")));
    // Unlike the linked file above, which is replaced, a linked folder on the way to an entry
    // makes the whole run fail.
    QFile::link(dir.file(QStringLiteral("elsewhere")), dst + QStringLiteral("Audio"));
    WriteFileBytes(dir.file(QStringLiteral("p2.dat")), Package({File(QStringLiteral("Audio^^^x.mp3"), "x")}));
    EXPECT_THROW(postcard::UnpackTemplatePackage(dir.file(QStringLiteral("p2.dat")), dst),
                 postcard::ETemplatePackageError);
    EXPECT_TRUE(QDir(dir.file(QStringLiteral("elsewhere"))).isEmpty());

    // An entry inflating past the limit fails and leaves no part of the run.
    const QString limited = dir.file(QStringLiteral("limited/"));
    // The small entry comes first and fits the limit, so it is written before the second one
    // fails. The five million zero bytes deflate to very little, which means the limit has to be
    // applied to the inflated size, not to the size in the package.
    WriteFileBytes(dir.file(QStringLiteral("p3.dat")),
                   Package({File(QStringLiteral("small.bin"), QByteArray(1000, 's')),
                            File(QStringLiteral("bomb.bin"), QByteArray(5000000, 0))}));
    // The limit is 1048576 bytes for an entry; the limits not named here keep their defaults.
    EXPECT_THROW(postcard::UnpackTemplatePackage(dir.file(QStringLiteral("p3.dat")), limited,
                                                 {.MaxEntryBytes = 1 << 20}),
                 postcard::ETemplatePackageError);
    EXPECT_TRUE(FilesBelow(limited).isEmpty());
}

TEST(TemplatePackage, ARunStaysWithinItsLimitsAndAStoppedOneLeavesNothing)
{
    using namespace packtest;
    // One entry and forty copies of it: small as a package, forty-one times the entry on disk.
    const QByteArray song(200 * 1024, 's');
    // The song is entry 0, the index that the forty copies refer to.
    std::vector<TEntry> entries{File(QStringLiteral("Audio^^^song.mp3"), song)};
    for (int i = 0; i < 40; ++i)
        entries.push_back(Copy(QStringLiteral("Audio^^^copy%1.mp3").arg(i), QStringLiteral("0")));
    // Copies count towards the total although they add hardly any bytes to the package. All 41
    // files take 41 * 204800 = 8396800 bytes, and a total of exactly that passes. With 4 << 20 =
    // 4194304, twenty files (4096000) fit and the twenty-first (4300800) goes past it.
    const QByteArray copies = Package(entries);
    // Five small entries to try the count limit on both sides: 5 is still allowed, 4 is not. The
    // last one sits in a folder, so a stopped run may have a folder to clear away as well.
    const QByteArray five = Package({File(QStringLiteral("a"), "a"), File(QStringLiteral("b"), "b"),
                                     File(QStringLiteral("c"), "c"), File(QStringLiteral("d"), "d"),
                                     File(QStringLiteral("Sub^^^e"), "e")});
    const struct {
        const char *Case;
        QByteArray Package;
        postcard::TTemplateUnpackLimits Limits;
        // Compared with ClassName(), so the class has to match exactly; a derived class would not
        // do. Lack of disk space is reported as EInOutError, apart from the package errors.
        const char *Error; // the exception's class, "" for none
        int Files;
    } cases[] = {
        {"copies within the total", copies, {.MaxTotalBytes = 41 * song.size()}, "", 41},
        {"copies past the total", copies, {.MaxTotalBytes = 4 << 20}, "ETemplatePackageError", 0},
        {"as many entries as allowed", five, {.MaxEntries = 5}, "", 5},
        {"more entries than allowed", five, {.MaxEntries = 4}, "ETemplatePackageError", 0},
        {"less free space than is kept", five, {.KeepFreeBytes = int64_t(1) << 62}, "EInOutError", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        TempDir dir;
        WriteFileBytes(dir.file(QStringLiteral("p.dat")), c.Package);
        // Not created here, so the unpacker has to make the destination itself.
        const QString dst = dir.file(QStringLiteral("dst"));
        QString error;
        try {
            postcard::UnpackTemplatePackage(dir.file(QStringLiteral("p.dat")), dst, c.Limits);
        } catch (const Exception &E) {
            error = QString::fromLatin1(E.ClassName());
        }
        EXPECT_EQ(error, QString::fromLatin1(c.Error));
        EXPECT_EQ(FilesBelow(dst).size(), c.Files);
        // FilesBelow can't see folders, so this catches an "Audio" or "Sub" that a stopped run
        // created and left empty. The message lists what was found.
        if (*c.Error) {
            EXPECT_TRUE(QDir(dst).isEmpty())
                << QDir(dst).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(u' ').toStdString();
        }
    }
}

TEST(TemplatePackage, NoFolderOrFileIsMadeThroughALink)
{
    using namespace packtest;
    TempDir dir;
    const QString dst = dir.file(QStringLiteral("dst/"));
    const QString elsewhere = dir.file(QStringLiteral("elsewhere"));
    // The links sit at two depths, directly in the destination and inside a real subfolder, so
    // checking just the first part of an entry's path would not be enough.
    QDir().mkpath(dst + QStringLiteral("real"));
    QDir().mkpath(elsewhere);
    WriteFileBytes(dir.file(QStringLiteral("outside.txt")), "keep");
    // Asserted, because without the links these entries would be ordinary nested paths, and the
    // cases below would say nothing about links.
    ASSERT_TRUE(QFile::link(elsewhere, dst + QStringLiteral("out")));
    ASSERT_TRUE(QFile::link(elsewhere, dst + QStringLiteral("real/inner")));
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("outside.txt")), dst + QStringLiteral("real/file.txt")));
    const struct {
        const char *Case;
        QByteArray Package;
    } cases[] = {
        {"linked folder, new folders below it",
         Package({File(QStringLiteral("out^^^new^^^deeper^^^x.txt"), "x")})},
        {"linked folder further down", Package({File(QStringLiteral("real^^^inner^^^new^^^y.txt"), "y")})},
        {"copy into a linked folder",
         Package({File(QStringLiteral("a.txt"), "a"),
                  Copy(QStringLiteral("out^^^new^^^c.txt"), QStringLiteral("0"))})},
        {"linked file taken for a folder",
         Package({File(QStringLiteral("real^^^file.txt^^^new^^^z.txt"), "z")})},
    };
    // The cases share one destination, so a refused run must also leave the existing links and the
    // "real" folder as they were: "out" is needed again by the third case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        WriteFileBytes(dir.file(QStringLiteral("p.dat")), c.Package);
        EXPECT_THROW(postcard::UnpackTemplatePackage(dir.file(QStringLiteral("p.dat")), dst),
                     postcard::ETemplatePackageError);
        // isEmpty() counts folders too, so a "new" folder made through the link before the refusal
        // would be noticed.
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
        EXPECT_EQ(ReadFileBytes(dir.file(QStringLiteral("outside.txt"))), QByteArray("keep"));
        // In the copy case a.txt is a valid entry ahead of the refused one, so it has to be taken
        // back when the run fails.
        EXPECT_FALSE(QFileInfo::exists(dst + QStringLiteral("a.txt")));
    }
}

TEST(TemplatePackage, EntryCountAndNames)
{
    using namespace packtest;
    TempDir dir;
    // The count is returned as announced, even when negative, so callers must not take it for a
    // usable size. Content that is no package, an empty file and a bare signature give 0 without
    // raising, where UnpackTemplatePackage raises on a signature cut short.
    const struct {
        QByteArray Bytes;
        int32_t Count;
    } counts[] = {
        {Package({File(QStringLiteral("a"), "a"), File(QStringLiteral("b"), "b")}), 2},
        {Package({}, -4), -4},
        {QByteArray("Plavicoretta"), 0},
        {QByteArray("<!DOCTYPE html><html>"), 0},
        {QByteArray(), 0},
    };
    for (const auto &c : counts) {
        WriteFileBytes(dir.file(QStringLiteral("c.dat")), c.Bytes);
        EXPECT_EQ(postcard::TemplatePackageEntryCount(dir.file(QStringLiteral("c.dat"))), c.Count);
    }
    EXPECT_EQ(postcard::TemplatePackageEntryCount(dir.file(QStringLiteral("none.dat"))), 0);

    // Under two bytes left: the name stays as it was.
    QByteArray one("\x05", 1);
    QBuffer buffer(&one);
    buffer.open(QIODevice::ReadOnly);
    QString name = QStringLiteral("kept");
    // The single byte is too little for the two that have to be there before a name is read. The
    // call must neither raise nor clear the string.
    postcard::ReadPackageEntryName(buffer, name);
    EXPECT_EQ(name, QStringLiteral("kept"));

    // An empty Path stands for a refused name. Both separators are accepted and come out as "/".
    // Refused are "." and ".." as parts, a leading or trailing separator, a drive, and an empty
    // part: the literal "a\\\\b" is a name with two backslashes in a row. "a\\..\\x" is refused
    // although it would resolve to a place inside the folder.
    const struct {
        const char *Name, *Path;
    } paths[] = {
        {"Audio\\song.mp3", "Audio/song.mp3"},
        {"a.jpg", "a.jpg"},
        {"..\\x", ""},
        {"a\\..\\x", ""},
        {"\\x", ""},
        {"C:\\x", ""},
        {"a\\\\b", ""},
        {"", ""},
        {"a\\", ""},
        {"./a", ""},
        {"a/b", "a/b"},
    };
    for (const auto &p : paths)
        EXPECT_EQ(postcard::TemplateEntryPath(QString::fromLatin1(p.Name)), QString::fromLatin1(p.Path))
            << p.Name;
}

} // namespace
