// The remove-pauses tool: what it hands on without its window, and a tone video whose silence the
// window finds and whose rest is saved.
#include "platform/ffmedia/FFDecoder.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/audiotools/RemovePausesForm.h"
#include "src/audiotools/RemovePausesHost.h"
#include "src/audiotools/RemovePausesOutput.h"
#include "src/cutting/ruler/WavePosbarBlock.h"
#include "src/export/SaveVideoDriver.h"
#include "src/export/VideoWizardParams.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/TempManager.h"
#include "src/presets/QorvVideoPresets.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/ExportJob.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

std::vector<TIntervalData> Pauses(std::initializer_list<std::pair<int64_t, int64_t>> List)
{
    std::vector<TIntervalData> out;
    for (const auto &[b, e] : List)
        out.push_back({b, e, e, nullptr});
    return out;
}

} // namespace

TEST(RemovePausesOutput, ProportionsFollowTheTurn)
{
    const struct {
        TPoint Size;
        int32_t Angle;
        float Expected;
    } rows[] = {{{1920, 1080}, 90, 0.5625f},
                {{1920, 1080}, 0, 16.0f / 9.0f},
                {{1920, 1080}, 180, 16.0f / 9.0f},
                {{1920, 1080}, -90, 0.5625f},
                {{0, 1080}, 90, 16.0f / 9.0f}};
    for (const auto &r : rows)
        EXPECT_FLOAT_EQ(RemovePausesProportions(r.Size, r.Angle), r.Expected) << r.Angle;
    EXPECT_EQ(RemovePausesFileName(QStringLiteral("/a/b/clip.mp4"), QString::fromUtf16(u"-Без пауз")),
              QString::fromUtf16(u"clip-Без пауз"));
}

TEST(RemovePausesOutput, TotalsAndWhatIsLeft)
{
    const auto p = Pauses({{0, 2000}, {5000, 6000}});
    EXPECT_EQ(TotalFragmentsDuration(p), 3000);
    EXPECT_TRUE(AnythingLeftToSave(p, 10000));
    EXPECT_FALSE(AnythingLeftToSave(Pauses({{0, 10000}}), 10000));
    EXPECT_EQ(TotalFragmentsDuration({}), 0);
}

TEST(RemovePausesOutput, AMovedPauseStaysBetweenItsNeighbours)
{
    const auto p = Pauses({{1000, 2000}, {4000, 5000}, {8000, 9000}});
    const struct {
        int32_t Index;
        int64_t Begin, End, WantBegin, WantEnd;
    } rows[] = {
        {1, 1500, 6000, 2000, 6000},   // begin into the one before
        {1, 3000, 8500, 3000, 8000},   // end into the one after
        {0, -50, 1500, 0, 1500},       // before the video
        {2, 8500, 12000, 8500, 10000}, // past its end
        {1, 7000, 3000, 7000, 7000},   // end typed before begin
    };
    for (const auto &r : rows) {
        const TCutRec c = ClampPauseToNeighbours(p, r.Index, r.Begin, r.End, 10000);
        EXPECT_EQ(c.CutBegin, r.WantBegin) << r.Index << " " << r.Begin;
        EXPECT_EQ(c.CutEnd, r.WantEnd) << r.Index << " " << r.End;
    }
}

namespace
{

class TToolRenderHost : public THeadlessRenderHost
{
public:
    using THeadlessRenderHost::THeadlessRenderHost;
    bool IsFormRemovingPausesOpen() override { return true; }
};

// Saves through the export driver at once, as the wizard would with a small H.264 preset.
class TSavingHost : public TRemovePausesHost
{
public:
    TSavingHost() : Render(&Doc, &TimeLine), Driver(Render), Preset(nullptr)
    {
        Doc.StoryBoard = &TimeLine;
        Render.FWizardOpen = true;
        Preset.OO.VideoCodec = QStringLiteral("h264");
        Preset.OO.AudioCodec = QStringLiteral("aac");
        Preset.OO.VideoFrameW = 160;
        Preset.OO.VideoFrameH = 90;
        Preset.OO.VideoFrameRate = QStringLiteral("25");
        Preset.OO.VideoBitrate = 500000;
        Preset.OO.AudioChannels = 2;
        Preset.OO.AudioSampleRate = 44100;
        Preset.OO.AudioBitrate = 128000;
    }
    bool DeinterlacingWanted() const override { return false; }
    int32_t SaveWithoutPauses(TForm *, TVideoWizardParams &Params, TVideoItemFile &Source,
                              const std::vector<TCutRec> &Pauses) override
    {
        WizardDuration = Params.ProjectDurationInMs;
        Driver.RemovePausesVideo = &Source;
        Driver.Pauses = Pauses;
        if (!Driver.CanStartSaveVideo(nullptr, Output, &Preset, 0, false) || !Driver.StartSaveVideo(nullptr))
            return vwrFailed;
        QDeadlineTimer deadline(120000);
        while (!Render.Finished && !(Driver.Job() && Driver.Job()->StopConvert) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const bool ok = Render.FinishedSuccess;
        Driver.FinishSaveVideo(nullptr);
        return ok ? vwrDone : vwrFailed;
    }
    bool PutPartsInProject(const TVideoItemFile &, const std::vector<TCutRec> &, bool,
                           const std::function<bool(int32_t)> &) override
    {
        return false;
    }
    void UsageEvent(const QString &Name, const QString &Value) override
    {
        Events << Name + QLatin1Char('=') + Value;
    }

    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    TToolRenderHost Render;
    TSaveVideoDriver Driver;
    Qorv::TPreset Preset;
    QString Output;
    int64_t WizardDuration = 0;
    QStringList Events;
};

double Seconds(const QString &File, bool &Video, bool &Audio)
{
    TFFDecoder decoder;
    if (!decoder.LoadFile(File))
        return -1;
    TVideoStreamInfo v;
    TAudioStreamInfo a;
    Video = decoder.GetFirstVideoStreamInfo(v);
    Audio = decoder.GetFirstAudioStreamInfo(a);
    return double(decoder.GetFileStreamInfo().Duration) / 1e6;
}

} // namespace

TEST(RemovePausesWindow, ATwoSecondSilenceIsFoundAndTheRestSavedWithBothStreams)
{
    TempManagerInitialization();
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    testsupport::TempDir dir;
    const QString source = dir.file(QStringLiteral("tone.mp4"));
    // A 10 s tone, silent from 4.0 to 6.0 s.
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=s=160x90:r=25:d=10"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=f=440:d=10"), QStringLiteral("-af"),
         QStringLiteral("volume=enable='between(t,4,6)':volume=0"), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
         QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest")},
        source));
    // A message box would wait for a click: it is answered and its text kept. A window still open
    // after the deadline is closed, so a wait that never ends fails the test instead of hanging it.
    QStringList boxes;
    QTimer closer;
    closer.setInterval(5);
    const QDeadlineTimer deadline(90000);
    QObject::connect(&closer, &QTimer::timeout, [&boxes, &deadline] {
        for (QWidget *W : QApplication::topLevelWidgets()) {
            TControl *C = W->isVisible() ? TControl::FromWidget(W) : nullptr;
            if (auto *F = dynamic_cast<TMessageForm *>(C)) {
                boxes << (F->Message ? F->Message->Caption() : QString());
                F->SetModalResult(IDOK);
            } else if (auto *Other = dynamic_cast<TCustomForm *>(C); Other && deadline.hasExpired()) {
                boxes << QStringLiteral("still open: ") + Other->Name();
                Other->SetModalResult(mrCancel);
            }
        }
    });
    closer.start();
    TSavingHost host;
    host.Output = dir.file(QStringLiteral("out.mp4"));
    std::unique_ptr<TFormRemovingPauses> form = TFormRemovingPauses::Create(nullptr, host);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->LoadFile(source));
    EXPECT_EQ(form->ActivePage(), 1);
    form->ButtonFindPausesClick();
    EXPECT_TRUE(form->LastSearchError().isEmpty()) << form->LastSearchError().toStdString();
    ASSERT_EQ(form->Intervals().size(), 1u);
    // The quiet run less the 200 ms buffer at each side.
    EXPECT_NEAR(double(form->Intervals()[0].TimeStart), 4200, 60);
    EXPECT_NEAR(double(form->Intervals()[0].TimeEnd), 5800, 60);
    form->ButtonNextClick();
    ASSERT_EQ(form->ActivePage(), 2);
    form->ButtonOtherFormatsClick();
    EXPECT_EQ(form->ModalResult(), mrOk);
    EXPECT_NEAR(double(host.WizardDuration), 8400, 100);
    EXPECT_TRUE(host.Events.contains(QStringLiteral("ResultRemPause=Save")));
    bool video = false, audio = false;
    EXPECT_NEAR(Seconds(host.Output, video, audio), 8.4, 0.1);
    EXPECT_TRUE(video);
    EXPECT_TRUE(audio);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
}
