// The optical drive layer: xorriso's reports read from tables of lines, the argument lists it is
// given, the device lines, and child programs that end on a stop flag or a time-out.
#include "platform/dvd/OpticalDrives.h"
#include "platform/dvd/DvdFixtures.h"
#include "platform/dvd/DvdReader.h"
#include "platform/dvd/UdfBridge.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using namespace recorder;

// Feeds ParseMediumReport the report lines and checks presence, kind, blankness and room for more
// data separately.
TEST(OpticalDrives, MediumReportsOfXorriso)
{
    struct TCase {
        QStringList Lines;
        bool Present;
        TMedium Medium;
        bool Blank;
        bool Appendable;
    };
    // Only the two media lines vary. The drive type line names a DVDRW model in every report, so a
    // parser that looked for the medium there would be caught.
    auto Report = [](const char *Current, const char *Status) {
        return QStringList{QStringLiteral("Drive current: -outdev '/dev/sr0'"),
                           QStringLiteral("Drive type   : vendor 'ACME' product 'DVDRW 24X' revision '1.00'"),
                           QStringLiteral("Media current: ") + QLatin1String(Current),
                           QStringLiteral("Media status : ") + QLatin1String(Status),
                           QStringLiteral("Media summary: 0 sessions, 0 data blocks, 0 data, 4489m free")};
    };
    // Several names contain a shorter one: "DVD+R/DL" begins with "DVD+R", "DVD-RW" with "DVD-R",
    // and "HD DVD-R" ends with "DVD-R". Each must give its own kind. An image file counts as a
    // present medium of unknown kind.
    const TCase Cases[] = {
        {Report("DVD+RW", "is blank"), true, mtDVDPLUSRW, true, false},
        {Report("DVD+R", "is blank"), true, mtDVDPLUSR, true, false},
        {Report("DVD+R/DL", "is blank"), true, mtDVDPLUSRDL, true, false},
        {Report("DVD-R sequential recording", "is written , is appendable"), true, mtDVDR, false, true},
        {Report("DVD-RW restricted overwrite", "is written , is appendable"), true, mtDVDRWRO, false, true},
        {Report("DVD-RW sequential recording", "is written , is closed"), true, mtDVDRWSR, false, false},
        {Report("DVD-RAM", "is blank"), true, mtDVDRAM, true, false},
        {Report("DVD-ROM", "is written , is closed"), true, mtDVDROM, false, false},
        {Report("CD-RW", "is blank"), true, mtCDRW, true, false},
        {Report("CD-R", "is blank"), true, mtCDR, true, false},
        {Report("BD-R sequential recording", "is blank"), true, mtBDRSR, true, false},
        {Report("BD-RE", "is blank"), true, mtBDRE, true, false},
        {Report("HD DVD-R", "is blank"), true, mtHDDVDR, true, false},
        {Report("stdio file, overwriteable", "is blank"), true, mtUNKNOWN, true, false},
        {Report("is not present", "is not present"), false, mtUNKNOWN, false, false},
        // A drive that could not be acquired gives no report at all.
        {{QStringLiteral("xorriso : FAILURE : Cannot acquire drive '/dev/sr0'")},
         false,
         mtUNKNOWN,
         false,
         false},
    };
    for (const TCase &C : Cases) {
        const TDriveMedium M = ParseMediumReport(C.Lines);
        // The third line names the medium in failure messages; value() gives an empty text for the
        // report that has only one line.
        const QString Name = C.Lines.value(2);
        EXPECT_EQ(M.Present, C.Present) << Name.toStdString();
        EXPECT_EQ(M.Medium, C.Medium) << Name.toStdString();
        EXPECT_EQ(M.Blank, C.Blank) << Name.toStdString();
        EXPECT_EQ(M.Appendable, C.Appendable) << Name.toStdString();
    }
    EXPECT_TRUE(IsRewritable(mtDVDPLUSRW));
    EXPECT_FALSE(IsRewritable(mtDVDPLUSR));
    // A writable DVD must be both: a DVD-ROM fails for being read-only and a CD-R for not being a
    // DVD.
    EXPECT_TRUE(IsWritableDvd(mtDVDR) && IsWritableDvd(mtDVDPLUSRDL));
    EXPECT_FALSE(IsWritableDvd(mtDVDROM) || IsWritableDvd(mtCDR));
}

TEST(OpticalDrives, DriveProfilesGiveTheCapabilities)
{
    // A drive that writes all the DVD kinds asked for below. The profile marked as current is
    // listed among the others and must be read like them.
    const QStringList Writer{QStringLiteral("Drive current: -outdev '/dev/sr0'"),
                             QStringLiteral("Profile      : 0x0012 (DVD-RAM)"),
                             QStringLiteral("Profile      : 0x002B (DVD+R/DL)"),
                             QStringLiteral("Profile      : 0x001B (DVD+R)"),
                             QStringLiteral("Profile      : 0x001A (DVD+RW) (current)"),
                             QStringLiteral("Profile      : 0x0014 (DVD-RW sequential recording)"),
                             QStringLiteral("Profile      : 0x0011 (DVD-R sequential recording)"),
                             QStringLiteral("Profile      : 0x0010 (DVD-ROM)"),
                             QStringLiteral("Profile      : 0x0008 (CD-ROM)")};
    const QStringList Reader{QStringLiteral("Profile      : 0x0010 (DVD-ROM) (current)"),
                             QStringLiteral("Profile      : 0x0008 (CD-ROM)")};
    // Writes DVD+R but no other DVD kind, which shows that one plus format does not imply DVD+RW
    // or DVD+R/DL.
    const QStringList PlusOnly{QStringLiteral("Profile      : 0x001B (DVD+R)"),
                               QStringLiteral("Profile      : 0x0009 (CD-R)")};
    // The hexadecimal numbers are kept in the order of the report, and the line without a profile
    // adds none.
    EXPECT_EQ(ParseProfiles(Writer), (std::vector<uint16_t>{0x12, 0x2B, 0x1B, 0x1A, 0x14, 0x11, 0x10, 0x08}));
    struct TCase {
        uint8_t Capability;
        bool Writer, Reader, PlusOnly;
    };
    // Each row gives one capability and the answer for the three drives. The last one, 22, is
    // granted to none of them, not even to the full writer.
    const TCase Cases[] = {
        {dcWriteDVDR, true, false, false},
        {dcWriteDVDRW, true, false, false},
        {dcWriteDVDPlusR, true, false, true},
        {dcWriteDVDPlusRW, true, false, false},
        {dcWriteDVDRAM, true, false, false},
        {dcWriteDVDPlusRDL, true, false, false},
        {22, false, false, false},
    };
    for (const TCase &C : Cases) {
        EXPECT_EQ(ProfilesCan(ParseProfiles(Writer), C.Capability), C.Writer) << int(C.Capability);
        EXPECT_EQ(ProfilesCan(ParseProfiles(Reader), C.Capability), C.Reader) << int(C.Capability);
        EXPECT_EQ(ProfilesCan(ParseProfiles(PlusOnly), C.Capability), C.PlusOnly) << int(C.Capability);
    }
    // One writable profile is enough to count as a writer; read-only profiles or an empty list are
    // not.
    EXPECT_TRUE(ProfilesWrite(ParseProfiles(Writer)));
    EXPECT_TRUE(ProfilesWrite(ParseProfiles(PlusOnly)));
    EXPECT_FALSE(ProfilesWrite(ParseProfiles(Reader)));
    EXPECT_FALSE(ProfilesWrite({}));
}

TEST(OpticalDrives, ProgressLinesInTheirThreeForms)
{
    struct TCase {
        const char *Line;
        bool Read;
        double Done;
    };
    // The fraction comes from a count and its total, or from the percentage done: 1024 of 4096 is
    // 0.25, 300 of 600 MB is 0.5 and 21.50% is 0.215. The fifo and buffer percentages on the same
    // lines must not be taken for progress. A total of 0 is refused, as no fraction can be formed
    // from it.
    const TCase Cases[] = {
        {"xorriso : UPDATE : Writing: sector 1024 of 4096  [fifo active, 99% fill]", true, 0.25},
        {"Track 01:  300 of  600 MB written (fifo 100%) [buf  97%]   4.0x.", true, 0.5},
        {"xorriso : UPDATE :  21.50% done, estimate finish Mon Dec 14 15:00:00 2026", true, 0.215},
        {"xorriso : UPDATE :  100.00% done", true, 1.0},
        {"Writing to 'stdio:/tmp/a.iso' completed successfully.", false, 0},
        {"Media summary: 0 sessions, 0 data blocks, 0 data, 4489m free", false, 0},
        {"Writing: sector 5 of 0", false, 0},
    };
    for (const TCase &C : Cases) {
        double Done = -1;
        EXPECT_EQ(ParseProgressLine(QString::fromUtf8(C.Line), Done), C.Read) << C.Line;
        // Done is compared only when the line was accepted, so what a refused line leaves in it is
        // not part of the check.
        if (C.Read) {
            EXPECT_NEAR(Done, C.Done, 1e-9) << C.Line;
        }
    }
}

TEST(OpticalDrives, DeviceLinesNameTheIndexThePathAndTheModel)
{
    testsupport::TempDir Tmp;
    auto Make = [&](const QString &Name, const QByteArray &Vendor, const QByteArray &Model) {
        QDir().mkpath(Tmp.path() + QLatin1Char('/') + Name);
        // An empty text writes no file, which is how a drive without a vendor or model is
        // represented.
        if (!Vendor.isEmpty())
            testsupport::WriteFileBytes(
                Tmp.path() + QLatin1Char('/') + Name + QStringLiteral("/device/vendor"), Vendor);
        if (!Model.isEmpty())
            testsupport::WriteFileBytes(
                Tmp.path() + QLatin1Char('/') + Name + QStringLiteral("/device/model"), Model);
    };
    // Both texts are padded with blanks and end in a newline, which must be trimmed before they
    // are joined into the line.
    Make(QStringLiteral("sr1"), "ACME    \n", "DVDRW 24X       \n");
    Make(QStringLiteral("sr0"), {}, {});
    Make(QStringLiteral("sda"), "DISK\n", "SSD\n");
    const QStringList Lines = OpticalDriveLines(Tmp.path());
    // The number in front is the position in the sorted list: sr0 gets 0 although it was made
    // second, and sda gets no line. Without a model the line ends after the path.
    EXPECT_EQ(Lines,
              (QStringList{QStringLiteral("0,/dev/sr0"), QStringLiteral("1,/dev/sr1 ACME DVDRW 24X")}));
    // The path is what stands between the comma and the first blank, so the model name is cut off.
    EXPECT_EQ(DevicePathOfLine(Lines.value(1)), QStringLiteral("/dev/sr1"));
    EXPECT_TRUE(DevicePathOfLine(QStringLiteral("no comma")).isEmpty());
    EXPECT_TRUE(OpticalDriveLines(Tmp.path() + QStringLiteral("/none")).isEmpty());
}

TEST(OpticalDrives, ArgumentListsCarryPathsAsTheyAre)
{
    // Quotes, a semicolon, a line break and Cyrillic letters all stay untouched, because each
    // argument is passed to the program as a separate string and no shell reads it.
    const QString Odd = QStringLiteral("/data/Мои \"видео\" & a;b\nc/DVD_VIDEO");
    const QStringList Root =
        ImageArguments({{QStringLiteral("/"), Odd}}, QStringLiteral("/out/Кино & 'x'.iso"),
                       {QStringLiteral("DVD Video"), false, true, QString(), {}});
    // A lone folder for the root is simply the last argument, without the graft syntax and its
    // escapes.
    EXPECT_EQ(Root,
              (QStringList{QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-V"),
                           QStringLiteral("DVD Video"), QStringLiteral("-iso-level"), QStringLiteral("4"),
                           QStringLiteral("-o"), QStringLiteral("/out/Кино & 'x'.iso"), Odd}));
    // Below the root the folder is grafted, with "=" and "\" escaped.
    const QStringList Grafted = ImageArguments(
        {{QStringLiteral("/"), QStringLiteral("/a")}, {QStringLiteral("sub=1"), QStringLiteral("/b\\c=d")}},
        QStringLiteral("/o.iso"), {QString(), true, false, QString(), {}});
    EXPECT_TRUE(Grafted.contains(QStringLiteral("-J")));
    // In a graft "=" parts the place on the disc from the source path, so an "=" inside either is
    // written "\=" and a backslash is doubled: "/b\c=d" becomes "/b\\c\=d". The literals here
    // double each backslash once more for C++.
    EXPECT_EQ(Grafted.mid(Grafted.indexOf(QStringLiteral("-graft-points"))),
              (QStringList{QStringLiteral("-graft-points"), QStringLiteral("/=/a"),
                           QStringLiteral("/sub\\=1=/b\\\\c\\=d")}));
    // The pad and the gap files are grafted first, hidden from both trees and placed in order.
    const QStringList Padded =
        ImageArguments({{QStringLiteral("/"), QStringLiteral("/a=b")}}, QStringLiteral("/o.iso"),
                       {QString(),
                        false,
                        false,
                        QStringLiteral("/t/pad.bin"),
                        {{QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"), QString()},
                         {QStringLiteral("/UDFGAP1.BIN"), QStringLiteral("/t/gap.bin")}}});
    // Higher weights are laid out earlier, so counting down from 1000000 puts the pad first and
    // then the placed files in their listed order. VIDEO_TS.IFO has no source path and gets only a
    // weight, since it already comes with the root folder. The hide options name the source file,
    // while the weights name the place on the disc. With a pad even the lone root folder is
    // grafted and escaped.
    EXPECT_EQ(Padded.mid(Padded.indexOf(QStringLiteral("-graft-points"))),
              (QStringList{QStringLiteral("-graft-points"),
                           QStringLiteral("/UDFPAD.BIN=/t/pad.bin"),
                           QStringLiteral("/UDFGAP1.BIN=/t/gap.bin"),
                           QStringLiteral("/=/a\\=b"),
                           QStringLiteral("-hide"),
                           QStringLiteral("/t/pad.bin"),
                           QStringLiteral("-hide-joliet"),
                           QStringLiteral("/t/pad.bin"),
                           QStringLiteral("--sort-weight"),
                           QStringLiteral("1000000"),
                           QStringLiteral("/UDFPAD.BIN"),
                           QStringLiteral("--sort-weight"),
                           QStringLiteral("999999"),
                           QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"),
                           QStringLiteral("-hide"),
                           QStringLiteral("/t/gap.bin"),
                           QStringLiteral("-hide-joliet"),
                           QStringLiteral("/t/gap.bin"),
                           QStringLiteral("--sort-weight"),
                           QStringLiteral("999998"),
                           QStringLiteral("/UDFGAP1.BIN")}));
    // A speed of 0 adds no speed option and leaves the choice to the program.
    EXPECT_EQ(BurnArguments(QStringLiteral("/dev/sr0"), QStringLiteral("/t/disc.iso"), 0),
              (QStringList{QStringLiteral("-as"), QStringLiteral("cdrecord"), QStringLiteral("-v"),
                           QStringLiteral("dev=/dev/sr0"), QStringLiteral("/t/disc.iso")}));
    EXPECT_TRUE(BurnArguments(QStringLiteral("/dev/sr0"), QStringLiteral("/t/disc.iso"), 2770)
                    .contains(QStringLiteral("speed=2770k")));
    // The last argument set to false asks for a disc that can take more sessions; the first call
    // shows that the option is absent by default.
    EXPECT_TRUE(BurnArguments(QStringLiteral("/dev/sr0"), QStringLiteral("/t/disc.iso"), 0, false)
                    .contains(QStringLiteral("--multi_if_possible")));
}

TEST(OpticalDrives, ChildProgramsEndOnTheirStopFlagOrTimeOut)
{
    // Looked up and asserted first, since every child below except the missing one runs through
    // the shell.
    const QString Sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    ASSERT_FALSE(Sh.isEmpty());
    QStringList Lines;
    // The child starts properly but ends with code 3, so Started and Ok() must differ. Its output
    // and error lines arrive in one list.
    const TChildResult Done = RunChild(
        Sh, {QStringLiteral("-c"), QStringLiteral("echo one; echo two >&2; exit 3")}, 10000, nullptr, &Lines);
    EXPECT_TRUE(Done.Started);
    EXPECT_EQ(Done.ExitCode, 3);
    EXPECT_FALSE(Done.Ok());
    EXPECT_EQ(Lines, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(Done.ErrorText(), QStringLiteral("one\ntwo"));

    // A child that ignores the polite request is killed after the grace period.
    const QStringList Stubborn{QStringLiteral("-c"),
                               QStringLiteral("trap '' TERM; while :; do sleep 0.1; done")};
    std::atomic<bool> Stop = false;
    // The timer belongs to this thread and fires only while events are handled, so RunChild has to
    // keep the event loop going while it waits.
    QTimer::singleShot(200, [&] { Stop = true; });
    QElapsedTimer Clock;
    Clock.start();
    // The child sleeps 30 s and its limit is 60 s, so within the time allowed below only the flag
    // can have ended it.
    const TChildResult Stopped =
        RunChild(Sh, {QStringLiteral("-c"), QStringLiteral("sleep 30")}, 60000, &Stop);
    EXPECT_TRUE(Stopped.Stopped);
    EXPECT_FALSE(Stopped.Ok());
    // The flag is left out and the limit is 300 ms. As this child ignores the request to end, it
    // goes only when it is killed, and the result must name the time-out and not a stop.
    const TChildResult Late = RunChild(Sh, Stubborn, 300, nullptr);
    EXPECT_TRUE(Late.TimedOut);
    EXPECT_FALSE(Late.Stopped);
    // Covers both runs together; 20 s is less than the 30 s sleep, so waiting for the first child
    // to finish by itself would fail here.
    EXPECT_LT(Clock.elapsed(), 20000);

    // A program that cannot be started has no output, so the error text is a fixed sentence.
    const TChildResult Missing = RunChild(QStringLiteral("/nonexistent/program"), {}, 1000);
    EXPECT_FALSE(Missing.Started);
    EXPECT_EQ(Missing.ErrorText(), QStringLiteral("The program could not be started."));
}

// Goes through the whole way of making an image: write the pad, plan the placing, build with
// xorriso, add the UDF structures, then read the result as a DVD. The order matters, as each step
// uses what the one before left on disk.
TEST(OpticalDrives, ImagesGetAUdfFileSystemThatDvdReadersOpen)
{
    REQUIRE_DVD_FOLDER(Folder);
    if (XorrisoProgram().isEmpty())
        GTEST_SKIP() << "xorriso is not installed";
    testsupport::TempDir Tmp;
    const QString Pad = Tmp.file(QStringLiteral("pad.bin"));
    // WriteUdfPad and AddUdfBridge must be given the same key.
    const QByteArray Key = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    ASSERT_TRUE(WriteUdfPad(Pad, Key, UdfPadSectors));
    const QString Image = Tmp.file(QStringLiteral("Диск & 'x'.iso"));
    std::vector<TImageOptions::TPlaced> First;
    QStringList Gaps;
    // Fills First with the files in disc order, together with the gap files that keep them apart.
    // Those files are written to the temporary folder and must still be there when xorriso runs.
    ASSERT_TRUE(PlaceDvdVideo({{QStringLiteral("/"), Folder}}, Tmp.path() + QLatin1Char('/'), First, Gaps));
    const TChildResult Built =
        RunChild(XorrisoProgram(),
                 ImageArguments({{QStringLiteral("/"), Folder}}, Image,
                                {QStringLiteral("DVD Video"), false, true, Pad, First}),
                 60000);
    // The rest needs the image, so a failed build ends the test here and shows what the program
    // printed.
    ASSERT_TRUE(Built.Ok()) << Built.ErrorText().toStdString();
    // Without the UDF structures the image is no DVD to the reader.
    std::vector<TDvdTitleInfo> Titles;
    EXPECT_NE(ReadDvdTitles(Image, Titles), QString());

    // Changes the image in place: the same path that was refused just before must now open as a
    // DVD.
    ASSERT_EQ(AddUdfBridge(Image, Key, QStringLiteral("DVD Video")), QString());
    ASSERT_EQ(ReadDvdTitles(Image, Titles), QString());
    ASSERT_EQ(Titles.size(), 1u);
    EXPECT_NEAR(Titles[0].Length, 5.0, 0.5);
    EXPECT_EQ(Titles[0].ChapterCount, 3);
    QString Label;
    ASSERT_TRUE(ReadDvdVolumeLabel(Image, Label));
    EXPECT_EQ(Label.trimmed(), QStringLiteral("DVD Video"));
    // The title reads the same bytes through UDF as the folder gives.
    TDvdTitleReader FromImage, FromFolder;
    ASSERT_EQ(FromImage.Open(Image, 1, 1, 3), QString());
    ASSERT_EQ(FromFolder.Open(Folder, 1, 1, 3), QString());
    EXPECT_EQ(FromImage.Size(), FromFolder.Size());
    // The files lie where the information files say, so players find the title set at the distance
    // the manager gives, and each backup where its set ends.
    QStringList FileLines;
    // Asks xorriso for the start sector of each file, so the positions checked below come from the
    // image itself and not from the plan.
    RunChild(XorrisoProgram(),
             {QStringLiteral("-indev"), Image, QStringLiteral("-find"), QStringLiteral("/"),
              QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-exec"),
              QStringLiteral("report_lba")},
             60000, nullptr, &FileLines);
    std::map<QString, uint32_t> Lba;
    for (const TUdfEntry &E : ParseImageReport(FileLines, {}))
        Lba[E.Path.mid(10)] = E.Lba;
    const QByteArray Bytes = testsupport::ReadFileBytes(Image);
    // Numbers in the information files are big-endian. The offset is counted from the start of the
    // image, and its bounds are not checked here.
    auto Be32 = [&](qsizetype At) { return qFromBigEndian<uint32_t>(Bytes.constData() + At); };
    const uint32_t Vmg = Lba[QStringLiteral("VIDEO_TS.IFO")];
    const uint32_t Vts = Lba[QStringLiteral("VTS_01_0.IFO")];
    // The map answers 0 for a name it does not hold, so this stops the test before a missing
    // file's position is used as an offset.
    ASSERT_GT(Vmg, 0u);
    ASSERT_GT(Vts, Vmg);
    // The field at 0xC4 gives the title table's sector counted from the start of VIDEO_TS.IFO. The
    // sum is widened before it is multiplied by 2048, so the byte offset cannot overflow 32 bits.
    const qsizetype TitleTable = qsizetype(Vmg + Be32(qsizetype(Vmg) * 2048 + 0xC4)) * 2048;
    // The table has an 8-byte head, and 8 bytes into its first entry stands the title set's start,
    // counted in sectors from VIDEO_TS.IFO.
    EXPECT_EQ(Be32(TitleTable + 8 + 8), Vts - Vmg);
    // The field at 0x0C is the last sector of the set, counted from 0, so one more is the first
    // sector behind it. The backup is 3 sectors long here and must end exactly there.
    EXPECT_EQ(Lba[QStringLiteral("VIDEO_TS.BUP")] + 3, Vmg + Be32(qsizetype(Vmg) * 2048 + 0x0C) + 1);
    // In a title set's information file 0xC4 gives the start of the title's video, relative to
    // that file.
    EXPECT_EQ(Lba[QStringLiteral("VTS_01_1.VOB")], Vts + Be32(qsizetype(Vts) * 2048 + 0xC4));
    // The same rule as for the manager's backup, with a backup of 6 sectors.
    EXPECT_EQ(Lba[QStringLiteral("VTS_01_0.BUP")] + 6, Vts + Be32(qsizetype(Vts) * 2048 + 0x0C) + 1);

    // The ISO 9660 tree is still there, without the pad.
    QStringList Lines;
    RunChild(XorrisoProgram(), {QStringLiteral("-indev"), Image, QStringLiteral("-ls"), QStringLiteral("/")},
             60000, nullptr, &Lines);
    // xorriso prints names in single quotes, so the quotes are part of the lines compared.
    EXPECT_TRUE(Lines.contains(QStringLiteral("'VIDEO_TS'")));
    EXPECT_FALSE(Lines.contains(QStringLiteral("'UDFPAD.BIN'")));
    // The gap files take up room in the image but must not show in its tree either.
    EXPECT_TRUE(Lines.filter(QStringLiteral("UDFGAP")).isEmpty());

    // An image without the pad has no room for them.
    const QString Plain = Tmp.file(QStringLiteral("plain.iso"));
    // Built with neither pad nor placed files, and a build that works, so the refusal below comes
    // from the image's content.
    ASSERT_TRUE(RunChild(XorrisoProgram(),
                         ImageArguments({{QStringLiteral("/"), Folder}}, Plain,
                                        {QStringLiteral("L"), false, false, QString(), {}}),
                         60000)
                    .Ok());
    EXPECT_NE(AddUdfBridge(Plain, Key, QStringLiteral("L")), QString());
}

// Turns xorriso's list of file positions and its list of folders into entries, without running the
// program.
TEST(OpticalDrives, ImageReportsNameTheFilesAndFolders)
{
    // The columns are extent number, start sector, blocks, file size and path. The second file has
    // two extents, and the quote in its name is written the way a shell needs it and must be
    // turned back into a plain one.
    const std::vector<TUdfEntry> Entries = ParseImageReport(
        {QStringLiteral("Report layout: xt , Startlba ,   Blocks , Filesize , ISO image path"),
         QStringLiteral("File data lba:  0 ,      329 ,        3 ,     6144 , '/VIDEO_TS/VIDEO_TS.IFO'"),
         QStringLiteral("File data lba:  0 ,      900 ,   524288 , 2147483648 , '/big'\"'\"'s.vob'"),
         QStringLiteral("File data lba:  1 ,      400 ,   524288 , 2147483648 , '/big'\"'\"'s.vob'")},
        {QStringLiteral("'/'"), QStringLiteral("'/AUDIO_TS'"), QStringLiteral("'/VIDEO_TS'")});
    // Five lines describe files and folders besides the heading: the root gives no entry and the
    // two extents become one, which leaves two folders and two files. The folders come first.
    ASSERT_EQ(Entries.size(), 4u);
    EXPECT_EQ(Entries[0].Path, QStringLiteral("/AUDIO_TS"));
    EXPECT_TRUE(Entries[0].Directory);
    EXPECT_EQ(Entries[2].Path, QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"));
    EXPECT_EQ(Entries[2].Lba, 329u);
    EXPECT_EQ(Entries[2].Size, 6144u);
    EXPECT_EQ(Entries[3].Path, QStringLiteral("/big's.vob"));
    // Extent 1 is listed second but starts at 400, before extent 0 at 900, and the lower sector is
    // expected.
    EXPECT_EQ(Entries[3].Lba, 400u); // the first of its extents
    // Each extent's line already states the size of the whole file, so the sizes must not be added
    // up: two times 524288 blocks of 2048 bytes are these 2147483648 bytes.
    EXPECT_EQ(Entries[3].Size, 2147483648u);
}

// Lays out made-up sets whose information files ask for distances, and checks the gaps in sectors
// that have to stand between the files.
TEST(OpticalDrives, DvdLayoutKeepsTheGapsTheInformationFilesAskFor)
{
    testsupport::TempDir Tmp;
    const QString Dir = Tmp.path() + QStringLiteral("/VIDEO_TS/");
    // An information file of Sectors sectors with its set's last sector and the menu and title starts.
    auto Ifo = [&](const QString &Name, const char *Magic, uint32_t Last, uint32_t Menu, uint32_t Title,
                   int Sectors) {
        QByteArray B(Sectors * 2048, '\0');
        // The mark is 12 characters long and replaces 12 bytes, so the size and the offsets
        // written next stay right.
        B.replace(0, 12, Magic);
        // The three positions are big-endian and counted in sectors from the start of the
        // information file itself.
        qToBigEndian(Last, B.data() + 0x0C);
        qToBigEndian(Menu, B.data() + 0xC0);
        qToBigEndian(Title, B.data() + 0xC4);
        testsupport::WriteFileBytes(Dir + Name, B);
    };
    auto Data = [&](const QString &Name, int Sectors) {
        // Each file ends 100 bytes short of a whole sector, so its length has to be rounded up
        // when the next position is worked out.
        testsupport::WriteFileBytes(Dir + Name, QByteArray(Sectors * 2048 - 100, 'x'));
    };
    // The menu starts at sector 10 and the information file takes 2, so a gap of 8 is due. The
    // menu then ends at 14. The last sector is 40, so the 2-sector backup starts at 39, which
    // needs a gap of 39 - 14 = 25.
    Ifo(QStringLiteral("VIDEO_TS.IFO"), "DVDVIDEO-VMG", 40, 10, 0, 2);
    Data(QStringLiteral("VIDEO_TS.VOB"), 4);
    Data(QStringLiteral("VIDEO_TS.BUP"), 2);
    // The title starts at 5, so 5 - 2 = 3 sectors are left free. Its two parts take 3 + 2 sectors
    // and end at 10. With 30 as the last sector the backup starts at 29, which leaves a gap of 19.
    Ifo(QStringLiteral("VTS_01_0.IFO"), "DVDVIDEO-VTS", 30, 0, 5, 2);
    // The second part is written before the first, so the order on the disc must come from the
    // names.
    Data(QStringLiteral("VTS_01_2.VOB"), 2);
    Data(QStringLiteral("VTS_01_1.VOB"), 3);
    Data(QStringLiteral("VTS_01_0.BUP"), 2);
    Data(QStringLiteral("VTS_02_0.IFO"), 1); // unreadable information: laid one file after another
    Data(QStringLiteral("VTS_02_1.VOB"), 1);
    Data(QStringLiteral("VTS_02_0.BUP"), 1);
    // Does not belong to a DVD-Video and must not appear in the layout.
    Data(QStringLiteral("readme.txt"), 1);

    QStringList Layout;
    // An item without a disc path is a gap; for the others the leading "/VIDEO_TS/" is dropped to
    // keep the expected list short.
    for (const TDvdLayoutItem &Item : DvdVideoLayout({{QStringLiteral("/"), Tmp.path()}}))
        Layout << (Item.DiscPath.isEmpty() ? QStringLiteral("gap %1").arg(Item.GapSectors)
                                           : Item.DiscPath.mid(10));
    EXPECT_EQ(
        Layout,
        (QStringList{QStringLiteral("VIDEO_TS.IFO"), QStringLiteral("gap 8"), QStringLiteral("VIDEO_TS.VOB"),
                     QStringLiteral("gap 25"), QStringLiteral("VIDEO_TS.BUP"), QStringLiteral("VTS_01_0.IFO"),
                     QStringLiteral("gap 3"), QStringLiteral("VTS_01_1.VOB"), QStringLiteral("VTS_01_2.VOB"),
                     QStringLiteral("gap 19"), QStringLiteral("VTS_01_0.BUP"), QStringLiteral("VTS_02_0.IFO"),
                     QStringLiteral("VTS_02_1.VOB"), QStringLiteral("VTS_02_0.BUP")}));
    // A folder for another place on the disc, or without VIDEO_TS, adds nothing.
    EXPECT_TRUE(DvdVideoLayout({{QStringLiteral("/sub"), Tmp.path()}}).empty());
    // Dir is the VIDEO_TS folder itself, which has no VIDEO_TS inside it.
    EXPECT_TRUE(DvdVideoLayout({{QStringLiteral("/"), Dir}}).empty());
}
