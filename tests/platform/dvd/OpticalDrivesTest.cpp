// The optical drive layer: xorriso's reports read from tables of lines, the argument lists it is
// given, the device lines, and child programs that end on a stop flag or a time-out.
#include "platform/dvd/OpticalDrives.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

using namespace recorder;

TEST(OpticalDrives, MediumReportsOfXorriso)
{
    struct TCase {
        QStringList Lines;
        bool Present;
        TMedium Medium;
        bool Blank;
        bool Appendable;
    };
    auto Report = [](const char *Current, const char *Status) {
        return QStringList{QStringLiteral("Drive current: -outdev '/dev/sr0'"),
                           QStringLiteral("Drive type   : vendor 'ACME' product 'DVDRW 24X' revision '1.00'"),
                           QStringLiteral("Media current: ") + QLatin1String(Current),
                           QStringLiteral("Media status : ") + QLatin1String(Status),
                           QStringLiteral("Media summary: 0 sessions, 0 data blocks, 0 data, 4489m free")};
    };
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
        const QString Name = C.Lines.value(2);
        EXPECT_EQ(M.Present, C.Present) << Name.toStdString();
        EXPECT_EQ(M.Medium, C.Medium) << Name.toStdString();
        EXPECT_EQ(M.Blank, C.Blank) << Name.toStdString();
        EXPECT_EQ(M.Appendable, C.Appendable) << Name.toStdString();
    }
    EXPECT_TRUE(IsRewritable(mtDVDPLUSRW));
    EXPECT_FALSE(IsRewritable(mtDVDPLUSR));
    EXPECT_TRUE(IsWritableDvd(mtDVDR) && IsWritableDvd(mtDVDPLUSRDL));
    EXPECT_FALSE(IsWritableDvd(mtDVDROM) || IsWritableDvd(mtCDR));
}

TEST(OpticalDrives, DriveProfilesGiveTheCapabilities)
{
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
    const QStringList PlusOnly{QStringLiteral("Profile      : 0x001B (DVD+R)"),
                               QStringLiteral("Profile      : 0x0009 (CD-R)")};
    EXPECT_EQ(ParseProfiles(Writer), (std::vector<uint16_t>{0x12, 0x2B, 0x1B, 0x1A, 0x14, 0x11, 0x10, 0x08}));
    struct TCase {
        uint8_t Capability;
        bool Writer, Reader, PlusOnly;
    };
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
        if (!Vendor.isEmpty())
            testsupport::WriteFileBytes(
                Tmp.path() + QLatin1Char('/') + Name + QStringLiteral("/device/vendor"), Vendor);
        if (!Model.isEmpty())
            testsupport::WriteFileBytes(
                Tmp.path() + QLatin1Char('/') + Name + QStringLiteral("/device/model"), Model);
    };
    Make(QStringLiteral("sr1"), "ACME    \n", "DVDRW 24X       \n");
    Make(QStringLiteral("sr0"), {}, {});
    Make(QStringLiteral("sda"), "DISK\n", "SSD\n");
    const QStringList Lines = OpticalDriveLines(Tmp.path());
    EXPECT_EQ(Lines,
              (QStringList{QStringLiteral("0,/dev/sr0"), QStringLiteral("1,/dev/sr1 ACME DVDRW 24X")}));
    EXPECT_EQ(DevicePathOfLine(Lines.value(1)), QStringLiteral("/dev/sr1"));
    EXPECT_TRUE(DevicePathOfLine(QStringLiteral("no comma")).isEmpty());
    EXPECT_TRUE(OpticalDriveLines(Tmp.path() + QStringLiteral("/none")).isEmpty());
}

TEST(OpticalDrives, ArgumentListsCarryPathsAsTheyAre)
{
    const QString Odd = QStringLiteral("/data/Мои \"видео\" & a;b\nc/DVD_VIDEO");
    const QStringList Root =
        ImageArguments({{QStringLiteral("/"), Odd}}, QStringLiteral("/out/Кино & 'x'.iso"),
                       {QStringLiteral("DVD Video"), false, true});
    EXPECT_EQ(Root,
              (QStringList{QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-V"),
                           QStringLiteral("DVD Video"), QStringLiteral("-iso-level"), QStringLiteral("4"),
                           QStringLiteral("-o"), QStringLiteral("/out/Кино & 'x'.iso"), Odd}));
    // Below the root the folder is grafted, with "=" and "\" escaped.
    const QStringList Grafted = ImageArguments(
        {{QStringLiteral("/"), QStringLiteral("/a")}, {QStringLiteral("sub=1"), QStringLiteral("/b\\c=d")}},
        QStringLiteral("/o.iso"), {QString(), true, false});
    EXPECT_TRUE(Grafted.contains(QStringLiteral("-J")));
    EXPECT_EQ(Grafted.mid(Grafted.indexOf(QStringLiteral("-graft-points"))),
              (QStringList{QStringLiteral("-graft-points"), QStringLiteral("/=/a"),
                           QStringLiteral("/sub\\=1=/b\\\\c\\=d")}));
    EXPECT_EQ(
        BurnArguments(QStringLiteral("/dev/sr0"), QStringLiteral("/t/disc.iso"), 0),
        (QStringList{QStringLiteral("-as"), QStringLiteral("cdrecord"), QStringLiteral("-v"),
                     QStringLiteral("dev=/dev/sr0"), QStringLiteral("-dao"), QStringLiteral("/t/disc.iso")}));
    EXPECT_TRUE(BurnArguments(QStringLiteral("/dev/sr0"), QStringLiteral("/t/disc.iso"), 2770)
                    .contains(QStringLiteral("speed=2770k")));
    EXPECT_TRUE(BurnArguments(QStringLiteral("/dev/sr0"), QStringLiteral("/t/disc.iso"), 0, false)
                    .contains(QStringLiteral("-multi")));
}

TEST(OpticalDrives, ChildProgramsEndOnTheirStopFlagOrTimeOut)
{
    const QString Sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    ASSERT_FALSE(Sh.isEmpty());
    QStringList Lines;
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
    QTimer::singleShot(200, [&] { Stop = true; });
    QElapsedTimer Clock;
    Clock.start();
    const TChildResult Stopped =
        RunChild(Sh, {QStringLiteral("-c"), QStringLiteral("sleep 30")}, 60000, &Stop);
    EXPECT_TRUE(Stopped.Stopped);
    EXPECT_FALSE(Stopped.Ok());
    const TChildResult Late = RunChild(Sh, Stubborn, 300, nullptr);
    EXPECT_TRUE(Late.TimedOut);
    EXPECT_FALSE(Late.Stopped);
    EXPECT_LT(Clock.elapsed(), 20000);

    const TChildResult Missing = RunChild(QStringLiteral("/nonexistent/program"), {}, 1000);
    EXPECT_FALSE(Missing.Started);
    EXPECT_EQ(Missing.ErrorText(), QStringLiteral("The program could not be started."));
}
