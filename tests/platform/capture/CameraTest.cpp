// Camera modes, controls and the shared live preview, on stand-in cameras (a real one only where a
// capture node exists).
#include "platform/capture/CaptureGraph.h"
#include "tests/common/MainThreadWait.h"

#include <QDir>
#include <QObject>

#include <gtest/gtest.h>

namespace
{

// The shared preview reads a table of stand-ins while a test runs.
struct TStandIns {
    std::shared_ptr<TStandInCamera> Cam = TStandInCamera::Make(QStringLiteral("Cam"));
    TCaptureDeviceTable Table;
    TStandIns()
    {
        Table.AddStandIn(Cam);
        Table.Add(ckAudio, SineCaptureStandIn(QStringLiteral("Mic"), 44100, 1));
        TCaptureGraph::Instance().SetDeviceSource([this] { return Table; });
    }
    ~TStandIns()
    {
        TCaptureGraph::Instance().CreateGraph(QString(), nullptr, false);
        TCaptureGraph::Instance().SetDeviceSource(nullptr);
    }
};

} // namespace

TEST(CameraTest, NamesAndRates)
{
    struct TCase {
        uint32_t Code;
        const char *Name;
    };
    for (const TCase &C :
         {TCase{FourCC('Y', 'U', 'Y', 'V'), "YUY2 "}, TCase{FourCC('M', 'J', 'P', 'G'), "MJPG "},
          TCase{FourCC('U', 'Y', 'V', 'Y'), "UYVY "}, TCase{FourCC('R', 'G', 'B', '3'), "RGB24 "},
          TCase{FourCC('H', '2', '6', '4'), ""}})
        EXPECT_EQ(MediaSubtypeName(C.Code), QString::fromLatin1(C.Name)) << C.Name;
    EXPECT_EQ(IntervalToFPS(333333), 30);
    EXPECT_EQ(IntervalToFPS(333334), 29);
    EXPECT_EQ(IntervalToFPS(0), -1); // a broken driver's 0 divides nothing
    EXPECT_EQ(FrameSizeText(640, 480), QStringLiteral("640x480"));
}

TEST(CameraTest, StandInKeepsItsModesControlsAndFlips)
{
    TStandIns S;
    TCaptureDevice D;
    ASSERT_TRUE(S.Table.Find(ckVideo, QStringLiteral("Cam"), D));
    std::unique_ptr<TCamera> C = OpenCamera(S.Table, D);
    ASSERT_TRUE(C);
    EXPECT_EQ(C->Formats().size(), 4u);
    ASSERT_TRUE(C->SetFormat(FourCC('Y', 'U', 'Y', 'V'), 1280, 720, 333333));
    EXPECT_FALSE(C->SetFormat(FourCC('Y', 'U', 'Y', 'V'), 800, 600, 333333)); // not offered
    TCaptureDevice In = C->Input();
    EXPECT_EQ(In.Format, QStringLiteral("lavfi"));
    EXPECT_TRUE(In.Url.contains(QLatin1String("size=1280x720"))) << In.Url.toStdString();
    EXPECT_TRUE(In.Url.endsWith(QLatin1String(",realtime")));

    TCameraRange R;
    EXPECT_FALSE(C->GetRange(ccExposure, R)); // not in the stand-in's table
    ASSERT_TRUE(C->GetRange(ccBrightness, R));
    EXPECT_EQ(R.Flags, cfManual);
    EXPECT_FALSE(C->Set(ccBrightness, 4, cfAuto)); // no automatic companion
    EXPECT_TRUE(C->Set(ccBrightness, 40, cfManual));
    int32_t V = 0, F = 0;
    ASSERT_TRUE(C->Get(ccBrightness, V, F));
    EXPECT_EQ(V, 10); // held to the range
    ASSERT_TRUE(C->GetRange(ccWhiteBalance, R));
    EXPECT_EQ(R.Flags, cfAuto | cfManual);

    S.Cam->FlipCaps = fmHorizontal;
    EXPECT_TRUE(C->SetFlipMode(fmHorizontal | fmVertical));
    EXPECT_EQ(C->FlipMode(), fmHorizontal); // the flip it cannot do is dropped
    EXPECT_TRUE(C->Input().Url.contains(QLatin1String("hflip")));

    // A second opening sees the settings, as a driver keeps them.
    std::unique_ptr<TCamera> Again = OpenCamera(S.Table, D);
    TCameraFormat Cur;
    ASSERT_TRUE(Again->CurrentFormat(Cur));
    EXPECT_EQ(Cur.Width, 1280);
    EXPECT_EQ(Cur.Intervals, std::vector<int64_t>{333333});
}

TEST(CameraTest, OneSharedPreviewShowsTheMovingPicture)
{
    TStandIns S;
    TCaptureGraph &G = TCaptureGraph::Instance();
    QStringList L{QStringLiteral("old")};
    EXPECT_EQ(G.ListVideoDevices(L), 1);
    EXPECT_EQ(L, QStringList{QStringLiteral("Cam")});
    EXPECT_EQ(G.ListAudioDevices(L), 1);

    // Unknown camera: failure, and busy only when asked to run.
    EXPECT_EQ(G.CreateGraph(QStringLiteral("Nope"), nullptr, false), CAPTURE_FAIL);
    EXPECT_FALSE(G.FWebCamBusy);
    EXPECT_EQ(G.CreateGraph(QStringLiteral("Nope"), nullptr, true), CAPTURE_FAIL);
    EXPECT_TRUE(G.FWebCamBusy);
    EXPECT_EQ(G.GetCurrentFrameSize(QStringLiteral("Nope")), QPoint(-1, -1));
    EXPECT_EQ(G.CreateGraph(QString(), nullptr, true), CAPTURE_OK); // only drops
    EXPECT_FALSE(G.FWebCamBusy);
    EXPECT_FALSE(G.HasGraph());

    QObject Panel;
    std::vector<QImage> Shown;
    const TPreviewPanel P{&Panel, [&](const QImage &I) { Shown.push_back(I); }};
    ASSERT_TRUE(G.SetVideoMode(QStringLiteral("Cam"), QStringLiteral("640x480"), 0, &P));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Shown.size() >= 3; }, 10000));
    EXPECT_EQ(Shown.back().size(), QSize(640, 480));
    EXPECT_NE(Shown.front(), Shown.back()); // it moves
    EXPECT_EQ(G.GetCurrentFrameSize(QStringLiteral("Cam")), QPoint(640, 480));

    // The size changes and the preview follows; a size no capability has changes nothing.
    EXPECT_FALSE(G.SetVideoMode(QStringLiteral("Cam"), QStringLiteral("800x600"), -1, &P));
    ASSERT_TRUE(G.SetVideoMode(QStringLiteral("Cam"), QStringLiteral("1280x720"), -1, &P));
    // A picture of the old size may still be on its way: one of the new size must follow.
    Shown.clear();
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return !Shown.empty() && Shown.back().size() == QSize(1280, 720); }, 10000));

    // Stopped, the device is free and nothing is painted.
    G.Stop();
    EXPECT_FALSE(G.Running());
    Shown.clear();
    QCoreApplication::processEvents();
    Shown.clear();
    testsupport::WaitUntil([] { return false; }, 200);
    EXPECT_TRUE(Shown.empty());
    EXPECT_TRUE(G.Run());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !Shown.empty(); }, 10000));
}

TEST(CameraTest, ControlsReadAndWrittenThroughTheRecord)
{
    TStandIns S;
    TCaptureGraph &G = TCaptureGraph::Instance();
    TRecordOptions O;
    O.FFlipMode = 3;
    G.GetCamOptions(O); // no camera bound: all unread
    for (int32_t C = 0; C < ccControlCount; ++C)
        EXPECT_EQ(O.Flag(C), -1) << CameraControlName(C);
    ASSERT_EQ(G.CreateGraph(QStringLiteral("Cam"), nullptr, false), CAPTURE_OK);
    G.GetCamOptions(O);
    EXPECT_EQ(O.FExposureFlag, -1);
    EXPECT_EQ(O.FBrightnessFlag, cfManual);
    EXPECT_EQ(O.FWhiteBalanceFlag, cfAuto);
    EXPECT_EQ(O.FContrast, 128);
    EXPECT_EQ(O.FFlipMode, 0);

    O.FBrightness = 6;
    O.FContrastFlag = 0; // not positive: left alone
    O.FContrast = 3;
    O.FWhiteBalanceFlag = cfManual;
    O.FWhiteBalance = 3000;
    G.SaveCamOptions(O);
    EXPECT_EQ(S.Cam->Control(ccBrightness).Value, 6);
    EXPECT_EQ(S.Cam->Control(ccContrast).Value, 128);
    EXPECT_EQ(S.Cam->Control(ccWhiteBalance).Flags, cfManual);
    EXPECT_EQ(S.Cam->Control(ccWhiteBalance).Value, 3000);
}

TEST(CameraTest, RealCameraWhereThereIsOne)
{
    const QStringList Nodes =
        QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System);
    if (Nodes.isEmpty())
        GTEST_SKIP() << "no capture node";
    const TCaptureDeviceTable T = TCaptureDeviceTable::FromSystem();
    for (const TCaptureDevice &D : T.Devices(ckVideo)) {
        EXPECT_FALSE(D.FriendlyName.isEmpty());
        std::unique_ptr<TCamera> C = OpenCamera(T, D);
        ASSERT_TRUE(C) << D.Url.toStdString();
        TCameraFormat F;
        EXPECT_TRUE(C->CurrentFormat(F));
    }
}
