#include "src/tracking/SystemInformationTracking.h"
#include "platform/rtl/DateTime.h"
#include "src/tracking/TrackingThread.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(SystemInformation, ProcessorNamesSplitIntoVendorAndModel)
{
    struct Case {
        QString Name;
        int32_t Count;
        QString Vendor, Model;
        int32_t Cores;
    };
    const Case cases[] = {
        {QStringLiteral("Intel(R) Core(TM) i7-8700 CPU 3.20GHz"), 12, QStringLiteral("Intel"),
         QStringLiteral("Core i7-8700 3.20GHz"), 12},
        // Nothing is trimmed: the removed word leaves its blank behind.
        {QStringLiteral("AMD Ryzen 5 3600 6-Core Processor"), 6, QStringLiteral("AMD"),
         QStringLiteral("Ryzen 5 3600 6-Core "), 6},
        {QStringLiteral("Solo"), 1, QStringLiteral("Solo"), QStringLiteral("Solo"), 1},
        {QString(), 4, QStringLiteral("Unkown"), QStringLiteral("Unkown"), 0},
        {QStringLiteral("Intel Atom"), 0, QStringLiteral("Unkown"), QStringLiteral("Unkown"), 0},
    };
    for (const Case &c : cases) {
        TSystemInformationTracking info;
        SetProcessorInformation(info, c.Name, c.Count);
        EXPECT_EQ(info.CPUVendor, c.Vendor) << c.Name.toStdString();
        EXPECT_EQ(info.CPUModel, c.Model) << c.Name.toStdString();
        EXPECT_EQ(info.CPUCoreCount, c.Cores) << c.Name.toStdString();
    }
}

TEST(SystemInformation, GraphicsTextsAreCleaned)
{
    TSystemInformationTracking info;
    SetGPUInformation(info, QStringLiteral("NVIDIA Corporation"),
                      QStringLiteral("GeForce GTX 1060/PCIe/SSE2"), QStringLiteral("4.6.0 NVIDIA 512.15"));
    EXPECT_EQ(info.GPUVendor, QStringLiteral("NVIDIA Corporation"));
    EXPECT_EQ(info.GPUModel, QStringLiteral("GeForce GTX 1060/PCIe/SSE2"));
    EXPECT_EQ(info.GPUOpenGLVersion, QStringLiteral("4.6.0"));
    EXPECT_EQ(info.GPUFoundDrivers, QStringLiteral("Unkown"));

    SetGPUInformation(info, QStringLiteral("Intel"), QStringLiteral("Intel(R) UHD Graphics(TM) 630; x"),
                      QStringLiteral("4.5"));
    // An item separator inside a text would split it into two members at the gate.
    EXPECT_EQ(info.GPUModel, QStringLiteral("Intel UHD Graphics 630, x"));
    EXPECT_EQ(info.GPUOpenGLVersion, QStringLiteral("4.5"));
}

TEST(SystemInformation, FillDescribesThisMachine)
{
    TSystemInformationTracking info;
    ASSERT_TRUE(FillSystemInformation(info));
    EXPECT_TRUE(info.FoundInformation);
    EXPECT_NE(info.OSVersion, QStringLiteral("Unkown"));
    EXPECT_TRUE(info.OSBits == QLatin1String("x64") || info.OSBits == QLatin1String("x32"));
    EXPECT_GE(info.CPUCoreCount, 1);
    EXPECT_GT(info.RAMSize, 0);
    EXPECT_GE(info.ScreenCountMonitors, 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+x\\d+$")).match(info.ScreenSize).hasMatch());
    EXPECT_TRUE(info.ScreenPPI.endsWith(QStringLiteral("ppi")));
    EXPECT_FALSE(info.GPUVendor.isEmpty());
    EXPECT_FALSE(info.GPUOpenGLVersion.contains(QLatin1Char(' ')));
    EXPECT_EQ(info.GPUFoundDrivers, QStringLiteral("Unkown"));
    EXPECT_EQ(info.AntivirusVendor2, info.AntivirusVendor);
    EXPECT_TRUE(info.EnvironmentApps.isEmpty());
    for (const QString &s : {info.OSVersion, info.CPUVendor, info.CPUModel, info.GPUVendor, info.GPUModel})
        EXPECT_FALSE(s.contains(QLatin1String("; ")) || s.contains(QLatin1Char('\n'))) << s.toStdString();
}

TEST(SystemInformation, MachineIdentifiersAreStableAndShaped)
{
    const QString serial = GetVolumeSerialText();
    EXPECT_EQ(serial, GetVolumeSerialText());
    if (!serial.isEmpty()) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+$")).match(serial).hasMatch())
            << serial.toStdString();
        EXPECT_EQ(GetSystemVolumeSerialHash(), Md5Hex(serial));
    }
    const QString mac = GetMacAddressText();
    EXPECT_EQ(mac, GetMacAddressText());
    const QString adapter = GetMacAddressOfAdapter(0);
    if (!adapter.isEmpty()) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{12}$")).match(adapter).hasMatch());
        EXPECT_EQ(mac, adapter);
    } else {
        EXPECT_EQ(mac, serial);
    }
    EXPECT_EQ(GetMacAddressOfAdapter(-1), QString());
    EXPECT_EQ(GetMacAddressOfAdapter(100000), QString());
}

TEST(SystemInformation, Md5HexIsLowerCaseOverAscii)
{
    EXPECT_EQ(Md5Hex(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(Md5Hex(QStringLiteral("ж")), Md5Hex(QStringLiteral("?")));
}

TEST(WindowTimesHelper, CloseMeasuresFromTheLatestOpeningOfThatName)
{
    TWindowTimesHelper h;
    h.Windows.push_back({QStringLiteral("Main"), IncSecond(Now(), -30)});
    h.Windows.push_back({QStringLiteral("Other"), IncSecond(Now(), -20)});
    h.Windows.push_back({QStringLiteral("Main"), IncSecond(Now(), -5)});
    const int64_t seconds = h.CloseWindow(QStringLiteral("Main"));
    EXPECT_GE(seconds, 5);
    EXPECT_LE(seconds, 6);
    ASSERT_EQ(h.Windows.size(), 2u);
    EXPECT_EQ(h.Windows[0].Window, QStringLiteral("Main"));
    EXPECT_EQ(h.CloseWindow(QStringLiteral("Missing")), 0);
    EXPECT_EQ(h.CloseWindow(QStringLiteral("main")), 0); // names compare exactly
    // A start in the future (the clock went back) never gives a negative duration.
    h.OpenWindow(QStringLiteral("Later"));
    h.Windows.back().StartTime = IncSecond(Now(), 60);
    EXPECT_EQ(h.CloseWindow(QStringLiteral("Later")), 0);
    h.Clear();
    EXPECT_TRUE(h.Windows.empty());
}

TEST(TrackingThread, LogTimesAndMessageJson)
{
    EXPECT_EQ(TTrackingThread::FormatLogTime(EncodeDateTime(2026, 3, 5, 7, 8, 9, 500)),
              QStringLiteral("05.03.2026 7:08:09"));
    EXPECT_EQ(TTrackingThread::FormatLogTime(EncodeDateTime(2026, 12, 31, 23, 59, 59, 0)),
              QStringLiteral("31.12.2026 23:59:59"));
    EXPECT_EQ(
        TTrackingThread::BuildJSONText(QStringLiteral("Close_Window"),
                                       QStringLiteral("A=1\r\nno name\r\n=x\r\nWindow=Main=2\r\nDuration=3")),
        QStringLiteral("{\"Close_Window\":{\"A\":\"1\",\"Window\":\"Main=2\",\"Duration\":\"3\"}}"));
}
