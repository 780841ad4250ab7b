// The remove-pauses tool: what it hands on without its window, and a tone video whose silence the
// window finds and whose rest is saved.
#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/views/Image32.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/audiotools/RemovePausesForm.h"
#include "src/audiotools/RemovePausesHost.h"
#include "src/audiotools/RemovePausesOutput.h"
#include "src/audiotools/VideoStill.h"
#include "src/cutting/ClipVideoSurface.h"
#include "src/cutting/FormParts.h"
#include "src/cutting/VolumePopup.h"
#include "src/cutting/ruler/WavePeaks.h"
#include "src/cutting/ruler/WavePosbar.h"
#include "src/cutting/ruler/WavePosbarBlock.h"
#include "src/export/SaveVideoDriver.h"
#include "src/export/VideoWizardParams.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/TempManager.h"
#include "src/foundation/TimeTexts.h"
#include "src/presets/QorvVideoPresets.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/ExportJob.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/render/Video.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/ffmedia/MediaFixtures.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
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

TEST(VideoStill, AFrameKeepsItsSizeOrIsFittedKeepingItsAspect)
{
    const struct {
        TPoint Frame, Box, Shown;
    } rows[] = {
        {{160, 90}, {400, 300}, {160, 90}},      // smaller: kept
        {{400, 300}, {400, 300}, {400, 300}},    // just fits
        {{1920, 1080}, {800, 300}, {533, 300}},  // landscape: by height
        {{1920, 1080}, {400, 300}, {400, 225}},  // landscape: by height, then width
        {{1000, 100}, {400, 300}, {400, 40}},    // wide and low: enlarged by height, then by width
        {{1080, 1920}, {400, 1000}, {400, 711}}, // portrait: by width
        {{1080, 1920}, {800, 300}, {169, 300}},  // portrait: by width, then height
        {{500, 500}, {800, 300}, {300, 300}},    // square as portrait
        {{1920, 1080}, {-20, 0}, {1, 1}},        // no room left
    };
    for (const auto &r : rows)
        EXPECT_EQ(videostill::FitStillSize(r.Frame, r.Box), r.Shown)
            << r.Frame.X << "x" << r.Frame.Y << " in " << r.Box.X << "x" << r.Box.Y;
}

TEST(VideoStill, ALongNameKeepsItsStartTailAndExtension)
{
    // Ten pixels a character.
    const auto width = [](const QString &T) { return int32_t(T.size() * 10); };
    const struct {
        const char *Name;
        int32_t Max;
        const char *Shown;
    } rows[] = {
        {"clip.mp4", 80, "clip.mp4"},
        {"holiday_by_the_sea.mp4", 150, "holida...ea.mp4"},
        {"summer_holiday.verylongext", 200, "summ...ay.verylonge~"},
        {"abcdefghijklmnop.mp4", 50, "abcd...op.mp4"},
        {"no_extension_at_all", 100, "no_ex...ll"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(videostill::ShortenStillCaption(QString::fromLatin1(r.Name), r.Max, width),
                  QString::fromLatin1(r.Shown))
            << r.Name;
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

TEST(RemovePausesOutput, PausesAddedByHandKeepTimeOrderAndRoom)
{
    const auto base = Pauses({{1000, 2000}, {4000, 5000}});
    const struct {
        int64_t At;
        int32_t WantIndex;
        int64_t WantEnd;
    } rows[] = {
        {200, 0, 700},    // before the first, a half second long
        {3700, 1, 4000},  // 300 ms before the next: ends at its start
        {3900, -1, 0},    // 100 ms before the next: no room
        {1500, -1, 0},    // inside a pause
        {2000, -1, 0},    // on a pause's end
        {9800, 2, 10000}, // near the video's end: cut there
        {10000, -1, 0},   // at the end
        {-5, -1, 0},      // before the start
    };
    for (const auto &r : rows) {
        auto p = base;
        if (r.At >= 0 && r.At < 10000) {
            EXPECT_EQ(CanAddFragmentAt(base, r.At), r.WantIndex >= 0) << r.At;
        }
        const int32_t index = InsertFragmentAt(p, r.At, 10000);
        ASSERT_EQ(index, r.WantIndex) << r.At;
        if (index < 0) {
            EXPECT_EQ(p.size(), base.size());
            continue;
        }
        ASSERT_EQ(p.size(), base.size() + 1);
        EXPECT_EQ(p[size_t(index)].TimeStart, r.At);
        EXPECT_EQ(p[size_t(index)].TimeEnd, r.WantEnd);
        for (size_t i = 1; i < p.size(); ++i)
            EXPECT_LE(p[i - 1].TimeEnd, p[i].TimeStart) << r.At;
    }
    EXPECT_EQ(FragmentIndexAt(base, 4500, 0), 1);
    EXPECT_EQ(FragmentIndexAt(base, 3000), -1);
    EXPECT_EQ(NextFragmentIndex(base, 3000), 1);
    EXPECT_EQ(NextFragmentIndex(base, 4000), -1);
}

TEST(RemovePausesOutput, PlaybackJumpsOverTouchingPausesAsOneRun)
{
    // 40 ms frames; the second and third pauses touch.
    const auto p = Pauses({{1000, 2000}, {4000, 5000}, {5000, 6000}, {8000, 9000}});
    const struct {
        int32_t Next;
        int64_t PositionUs, WantSeekUs;
        int32_t WantNext;
    } rows[] = {
        {0, 900000, -1, 0},        // still before the pause
        {0, 960000, 2080000, 1},   // one frame before it: jump past it
        {1, 4100000, 6080000, 3},  // a run of two is one jump
        {3, 8000000, 9080000, -1}, // the last: nothing left to watch
        {-1, 8000000, -1, -1},     // nothing to watch
        {7, 0, -1, -1},            // out of range
    };
    for (const auto &r : rows) {
        const TPauseSkip s = SkipPauses(p, r.Next, r.PositionUs, 40000);
        EXPECT_EQ(s.SeekUs, r.WantSeekUs) << r.Next << " " << r.PositionUs;
        EXPECT_EQ(s.Next, r.WantNext) << r.Next << " " << r.PositionUs;
    }
}

TEST(RemovePausesOutput, SearchSettingsAreClampedToOneDecimal)
{
    const struct {
        const char16_t *Text;
        double Lo, Hi, Fallback, Want;
    } rows[] = {
        {u"8,0 %", 0.2, 80, 8, 8.0},    {u"95 %", 0.2, 80, 8, 80.0},     {u"0,1 %", 0.2, 80, 8, 0.2},
        {u"-3 %", 0.2, 80, 8, 0.2},     {u"2.46 сек.", 0.1, 10, 1, 2.5}, {u"сек.", 0.1, 10, 1, 1.0},
        {u"60 сек.", 0.1, 10, 1, 10.0}, {u"7,25", 0, 5, 0.2, 5.0},       {u"0 сек.", 0, 5, 0.2, 0.0},
        {u"", 0, 5, 0.2, 0.2},
    };
    for (const auto &r : rows)
        EXPECT_DOUBLE_EQ(SearchSettingValue(QString::fromUtf16(r.Text), r.Lo, r.Hi, r.Fallback), r.Want)
            << QString::fromUtf16(r.Text).toStdString();
    const QString text = SearchSettingText(2.5, QStringLiteral(" %"));
    EXPECT_EQ(text, QStringLiteral("2") + QLocale().decimalPoint() + QStringLiteral("5 %"));
    EXPECT_DOUBLE_EQ(SearchSettingValue(text, 0.2, 80, 8), 2.5);
}

namespace
{

class TToolRenderHost : public THeadlessRenderHost
{
public:
    using THeadlessRenderHost::THeadlessRenderHost;
    bool IsFormRemovingPausesOpen() override { return true; }
    void SetGauge(TExportGauge Which, int32_t Value) override
    {
        THeadlessRenderHost::SetGauge(Which, Value);
        if (OnGauge)
            OnGauge(Which, Value);
    }
    int32_t MessageBox(const QString &Text, uint32_t Flags, const QString &Caption) override
    {
        const int32_t answer = THeadlessRenderHost::MessageBox(Text, Flags, Caption);
        if (OnMessage)
            OnMessage(Text);
        return answer;
    }
    // Hooks of a test: a gauge as it is set, a box as it is shown.
    std::function<void(TExportGauge, int32_t)> OnGauge;
    std::function<void(const QString &)> OnMessage;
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
        if (Wizard)
            return Wizard(Params);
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
        return Put ? Put() : false;
    }
    void UsageEvent(const QString &Name, const QString &Value) override
    {
        Events << Name + QLatin1Char('=') + Value;
    }
    bool StartPanelShown() const override { return StartPanel; }
    QString OpenDialogFolder() const override { return DialogFolder; }

    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    TToolRenderHost Render;
    TSaveVideoDriver Driver;
    Qorv::TPreset Preset;
    QString Output;
    int64_t WizardDuration = 0;
    QStringList Events;
    // Stand-ins for the wizard and the project, when set.
    std::function<int32_t(TVideoWizardParams &)> Wizard;
    std::function<bool()> Put;
    bool StartPanel = false;
    QString DialogFolder;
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

// A 10 s tone at 25 fps, silent from 4.0 to 6.0 s.
bool MakeToneVideo(const QString &File)
{
    return testsupport::RunFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=s=160x90:r=25:d=10"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=f=440:d=10"), QStringLiteral("-af"),
         QStringLiteral("volume=enable='between(t,4,6)':volume=0"), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
         QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest")},
        File);
}

class TDragged : public IDataObject
{
public:
    explicit TDragged(QStringList Names) : FNames(std::move(Names)) {}
    QStringList Files() const override { return FNames; }

private:
    QStringList FNames;
};

// A tool with the tone video of a fresh folder loaded.
struct RemovePausesTool : ::testing::Test {
    void SetUp() override
    {
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
        Source = Dir.file(QStringLiteral("tone.mp4"));
        ASSERT_TRUE(MakeToneVideo(Source));
        Form = TFormRemovingPauses::Create(nullptr, Host);
        ASSERT_NE(Form, nullptr);
    }
    testsupport::TempDir Dir;
    QString Source;
    TSavingHost Host;
    std::unique_ptr<TFormRemovingPauses> Form;
};

} // namespace

TEST_F(RemovePausesTool, PausesAddedByHandArePlayedOver)
{
    ASSERT_TRUE(Form->LoadFile(Source));
    EXPECT_FALSE(Form->ButtonSave->Enabled());
    Form->SetPlayhead(1000);
    EXPECT_TRUE(Form->ButtonAddFragment->Enabled());
    Form->ButtonAddFragmentClick();
    ASSERT_EQ(Form->Intervals().size(), 1u);
    EXPECT_EQ(Form->Intervals()[0].TimeStart, 1000);
    EXPECT_EQ(Form->Intervals()[0].TimeEnd, 1500);
    EXPECT_EQ(Form->ListBoxCutting->Items().Count(), 1);
    EXPECT_TRUE(Form->ButtonSave->Enabled());
    // Inside a pause, or too close before one, nothing can be added.
    for (int64_t at : {1200, 950}) {
        Form->SetPlayhead(at);
        EXPECT_FALSE(Form->ButtonAddFragment->Enabled()) << at;
        Form->ButtonAddFragmentClick();
        EXPECT_EQ(Form->Intervals().size(), 1u) << at;
    }
    // Added before it, the new pause ends where the old one begins and comes first.
    Form->SetPlayhead(600);
    Form->ButtonAddFragmentClick();
    ASSERT_EQ(Form->Intervals().size(), 2u);
    EXPECT_EQ(Form->Intervals()[0].TimeEnd, 1000);
    EXPECT_EQ(Form->ListBoxCutting->ItemIndex(), 0);

    // Played from the start, the two touching pauses are one jump.
    Form->SetPlayhead(0);
    Form->ButtonPlayClick();
    ASSERT_TRUE(Form->Playing());
    EXPECT_FALSE(Form->ButtonAddFragment->Enabled());
    {
        // The held play button shows the pause rather than nothing.
        const QImage button = Form->ButtonPlay->Widget()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < button.height(); ++y)
            for (int x = 0; x < button.width(); ++x)
                dark += qGray(button.pixel(x, y)) < 80;
        EXPECT_GT(dark, button.width() * button.height() / 4);
    }
    EXPECT_EQ(Form->NextPauseIndex(), 0);
    Form->PlayerPosition(580000);
    EXPECT_EQ(Form->NextPauseIndex(), -1);
    EXPECT_GE(Form->AudioWavePosbar->TimePosbarBlock()->TimePosition(), 1500);
    Form->ButtonPlayClick();
    EXPECT_FALSE(Form->Playing());
    // Started inside a pause, playback starts past the run.
    Form->SetPlayhead(700);
    Form->ButtonPlayClick();
    EXPECT_GE(Form->AudioWavePosbar->TimePosbarBlock()->TimePosition(), 1500);
    EXPECT_EQ(Form->NextPauseIndex(), -1);
    Form->ButtonPlayClick();
    // Deleting both leaves nothing to save.
    Form->ListBoxCutting->SetItemIndex(0);
    Form->DeleteSelectedFragment();
    Form->DeleteSelectedFragment();
    EXPECT_TRUE(Form->Intervals().empty());
    EXPECT_FALSE(Form->ButtonSave->Enabled());
}

TEST_F(RemovePausesTool, TypedTimesStepsAndDragsKeepThePauseBetweenItsNeighbours)
{
    ASSERT_TRUE(Form->LoadFile(Source));
    // 25 fps: 40 ms frames. The middle pause is the one edited.
    for (const int64_t at : {1000, 3000, 6000}) {
        Form->SetPlayhead(at);
        Form->ButtonAddFragmentClick();
    }
    ASSERT_EQ(Form->Intervals().size(), 3u);
    TFormRemovingPauses &f = *Form;
    const auto typed = [&f](TMaskEdit *Edit, const char *Text) {
        Edit->SetText(QString::fromLatin1(Text));
        Edit == f.CutBeginEdit ? f.CutBeginEditExit(true) : f.CutEndEditExit(true);
    };
    const struct {
        const char *What;
        int64_t Begin, End; // the middle pause before
        std::function<void()> Act;
        int64_t WantBegin, WantEnd;
    } rows[] = {
        {"typed begin", 3000, 3500, [&] { typed(f.CutBeginEdit, "00:00:02.000"); }, 2000, 3500},
        {"typed begin inside the pause before", 3000, 3500, [&] { typed(f.CutBeginEdit, "00:00:01.200"); },
         1500, 3500},
        {"typed end past the next pause", 3000, 3500, [&] { typed(f.CutEndEdit, "00:00:07.000"); }, 3000,
         6000},
        {"typed begin after the end moves the end a frame on", 3000, 3500,
         [&] { typed(f.CutBeginEdit, "00:00:04.000"); }, 4000, 4040},
        {"Enter applies a typed begin", 3000, 3500,
         [&] {
             f.CutBeginEdit->SetText(QStringLiteral("00:00:02.520"));
             f.CutBeginEdit->OnChange(f.CutBeginEdit);
             QChar enter(13);
             f.CutBeginEdit->OnKeyPress(f.CutBeginEdit, enter);
         },
         2520, 3500},
        {"begin a frame earlier", 3000, 3500, [&] { f.NudgeMarker(true, false); }, 2960, 3500},
        {"begin a frame later", 3000, 3500, [&] { f.NudgeMarker(true, true); }, 3040, 3500},
        {"end a frame later", 3000, 3520, [&] { f.NudgeMarker(false, true); }, 3000, 3560},
        {"a step into the pause before stops at it", 1500, 3500, [&] { f.NudgeMarker(true, false); }, 1500,
         3500},
        {"a step into the next pause stops at it", 3000, 6000, [&] { f.NudgeMarker(false, true); }, 3000,
         6000},
        {"begin at the playhead", 3000, 3500,
         [&] {
             f.SetPlayhead(2520);
             f.CutBeginButtonClick();
         },
         2520, 3500},
        {"end at the playhead", 3000, 3500,
         [&] {
             f.SetPlayhead(5000);
             f.CutEndButtonClick();
         },
         3000, 5000},
        {"a begin marker dropped in the pause before", 3000, 3500, [&] { f.MarkerMoved(0, 1200, true); },
         1500, 3500},
        {"an end marker dropped lands on its frame", 3000, 3500, [&] { f.MarkerMoved(1, 4013, true); }, 3000,
         4000},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.What);
        Form->StorePauseInterval(1, {r.Begin, r.End, r.End});
        Form->SelectFragment(1);
        r.Act();
        ASSERT_EQ(Form->Intervals().size(), 3u);
        EXPECT_EQ(Form->Intervals()[1].TimeStart, r.WantBegin);
        EXPECT_EQ(Form->Intervals()[1].TimeEnd, r.WantEnd);
        // The markers and the edits show what the pause holds.
        const TMarkers &m = Form->AudioWavePosbar->AudioWavePosbarBlock()->WaveLayerMarkers().Markers();
        ASSERT_EQ(m.size(), 2u);
        EXPECT_EQ(m[0].Time, r.WantBegin);
        EXPECT_EQ(m[1].Time, r.WantEnd);
        EXPECT_EQ(Form->CutEndEdit->Text(), UsToTimeStr(r.WantEnd * 1000, true, true));
        EXPECT_EQ(Form->Intervals()[0].TimeEnd, 1500);
        EXPECT_EQ(Form->Intervals()[2].TimeStart, 6000);
    }
    // The begin and end buttons are offered only where the pause may reach.
    Form->StorePauseInterval(1, {3000, 3500, 3500});
    Form->SelectFragment(1);
    Form->SetPlayhead(1200);
    EXPECT_FALSE(Form->CutBeginButton->Enabled());
    Form->SetPlayhead(2000);
    EXPECT_TRUE(Form->CutBeginButton->Enabled());
    EXPECT_FALSE(Form->CutEndButton->Enabled());
    Form->SetPlayhead(7000);
    EXPECT_FALSE(Form->CutEndButton->Enabled());
    // Without a selection there is nothing to edit.
    Form->SelectFragment(-1);
    EXPECT_FALSE(Form->sPaneCutBgnEnd->Enabled());
    EXPECT_TRUE(Form->AudioWavePosbar->AudioWavePosbarBlock()->WaveLayerMarkers().Markers().empty());
}

TEST_F(RemovePausesTool, ThePlayerStepsZoomsAndKeepsThePopupsMute)
{
    ASSERT_TRUE(Form->LoadFile(Source));
    // The popup's mute lasts through playback: the popup opens again on it.
    Form->VolumeChanged(true, 40);
    Form->ButtonPlayClick();
    ASSERT_TRUE(Form->Playing());
    Form->ButtonPlayClick();
    Form->ButtonMuteClick();
    EXPECT_TRUE(IsVolumeCuttingPopupActive());
    EXPECT_TRUE(Form->PlayerMute());
    HideVolumeCuttingPopup();
    // Frame steps: no step on from the last frame, none back from the start.
    Form->PlayerPosition(10000000 - 40000);
    EXPECT_FALSE(Form->ButtonNextStep->Enabled());
    Form->PlayerPosition(0);
    EXPECT_TRUE(Form->ButtonNextStep->Enabled());
    Form->SetPlayhead(0);
    Form->ButtonBackStepClick();
    EXPECT_EQ(Form->AudioWavePosbar->TimePosbarBlock()->TimePosition(), 0);
    Form->ButtonNextStepClick();
    EXPECT_EQ(Form->AudioWavePosbar->TimePosbarBlock()->TimePosition(), 40);
    // Zoom: fully out at first; in makes out possible and moves the slider.
    EXPECT_EQ(Form->PosbarScale->Position(), 0);
    EXPECT_FALSE(Form->ButtonAudioWavePosbarScale2->Enabled());
    Form->ButtonAudioWavePosbarScale1->OnClick(Form->ButtonAudioWavePosbarScale1);
    EXPECT_EQ(Form->PosbarScale->Position(), 1);
    EXPECT_TRUE(Form->ButtonAudioWavePosbarScale2->Enabled());
}

// Play within half a second of the end starts the video again from its start; further off it plays on.
TEST_F(RemovePausesTool, PlayNearTheEndStartsAgainFromTheBeginning)
{
    ASSERT_TRUE(Form->LoadFile(Source));
    const struct {
        int64_t At;
        int64_t PlaysFrom;
    } cases[] = {{9600, 0}, {9400, 9400}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.At);
        Form->SetPlayhead(c.At);
        Form->ButtonPlayClick();
        EXPECT_TRUE(Form->Playing());
        EXPECT_EQ(Form->AudioWavePosbar->TimePosbarBlock()->TimePosition(), c.PlaysFrom);
        Form->ButtonPlayClick();
        EXPECT_FALSE(Form->Playing());
    }
}

TEST_F(RemovePausesTool, TheAspectMenuReshapesTheVideoAndAutomaticRestoresTheFile)
{
    const auto checked = [this] {
        QString out;
        for (int32_t i = 0; i < Form->MenuItemDAR->Count(); ++i)
            out += Form->MenuItemDAR->Items(i)->Checked() ? QLatin1Char('x') : QLatin1Char('-');
        return out;
    };
    // The picture above the file name's band.
    int32_t band = 0;
    const auto still = [this, &band] {
        const TBitmap32 &b = Form->Image2->Bitmap();
        return TPoint{b.Width(), b.Height() - band};
    };
    Form->PopupMenuVideo->OnPopup(Form->PopupMenuVideo);
    EXPECT_FALSE(Form->MenuItemDAR->Enabled());
    ASSERT_TRUE(Form->LoadFile(Source));
    band = Form->Image2->Bitmap().Height() - 90;
    EXPECT_GT(band, 0);
    Form->PopupMenuVideo->OnPopup(Form->PopupMenuVideo);
    EXPECT_TRUE(Form->MenuItemDAR->Enabled());
    EXPECT_EQ(checked(), QStringLiteral("x---"));
    EXPECT_EQ(still(), (TPoint{160, 90}));

    const struct {
        int32_t Item;
        TPoint Shown;
        double Ratio;
        const char *Checks;
    } cases[] = {{1, {160, 120}, 1.3333333333333333, "-x--"},
                 {2, {160, 128}, 1.25, "--x-"},
                 {3, {160, 90}, 1.7777777777777777, "---x"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Checks);
        Form->MenuItemDAR->Items(c.Item)->Click();
        const TVideoItemFile &v = Form->VideoMain();
        EXPECT_EQ(v.VideoSize, c.Shown);
        EXPECT_EQ(v.DARUserInfo, v.DARInfo);
        EXPECT_EQ(v.PARInfo, (TPoint{100, 100}));
        EXPECT_EQ(v.Size, (TPoint{160, 90}));
        EXPECT_EQ(still(), c.Shown);
        EXPECT_DOUBLE_EQ(Form->PlayerAspectRatio(), c.Ratio);
        Form->PopupMenuVideo->OnPopup(Form->PopupMenuVideo);
        EXPECT_EQ(checked(), QString::fromLatin1(c.Checks));
    }

    // Automatic: the file's own 16:9 again, and the player follows the file.
    Form->PopupMenuVideoDAR4_3Click();
    Form->PopupMenuVideoDARAutoClick();
    const TVideoItemFile &v = Form->VideoMain();
    EXPECT_EQ(v.DARUserInfo, (TPoint{0, 0}));
    EXPECT_EQ(v.DARInfo, (TPoint{16, 9}));
    EXPECT_EQ(v.VideoSize, (TPoint{160, 90}));
    EXPECT_EQ(still(), (TPoint{160, 90}));
    EXPECT_EQ(Form->PlayerAspectRatio(), 0.0);
    Form->PopupMenuVideo->OnPopup(Form->PopupMenuVideo);
    EXPECT_EQ(checked(), QStringLiteral("x---"));
}

// The first page shows the still at its size while it fits, shrunk to the room above the choose
// button otherwise, with the file's name under it on the panel's grey.
TEST_F(RemovePausesTool, TheStillFitsThePageAndShowsTheFileName)
{
    const QString longName = Dir.file(QStringLiteral("a_long_holiday_video_from_the_seaside.mp4"));
    ASSERT_TRUE(QFile::copy(Source, longName));
    ASSERT_TRUE(Form->LoadFile(longName));
    Form->SetActivePage(0);
    const auto picture = [this] {
        const TBitmap32 &b = Form->Image2->Bitmap();
        return b.Image().copy(0, 0, b.Width(), b.Height());
    };
    QImage shown = picture();
    EXPECT_EQ(shown.width(), 160);
    const int32_t band = shown.height() - 90;
    ASSERT_GT(band, 0);
    // The band is the panel's grey with white letters.
    const auto bandPixels = [](const QImage &Image, int32_t Top) {
        int32_t white = 0, grey = 0;
        for (int32_t y = Top; y < Image.height(); ++y)
            for (int32_t x = 0; x < Image.width(); ++x) {
                const QColor c(Image.pixel(x, y));
                white += c.red() > 230 && c.green() > 230 && c.blue() > 230;
                grey += c == QColor(0x80, 0x80, 0x80);
            }
        return std::pair{white, grey};
    };
    const auto [white, grey] = bandPixels(shown, 90);
    EXPECT_GT(white, 20);
    EXPECT_GT(grey, shown.width() * band / 2);
    EXPECT_EQ(Form->sPanelVideo->Width(), shown.width());
    EXPECT_EQ(Form->sPanelVideo->Left(), (Form->PanelPageSelectVideo->Width() - shown.width()) / 2);
    // Too wide for 160 pixels, the name keeps its start, the end of its stem and its extension.
    const QString caption = Form->StillCaption();
    EXPECT_TRUE(caption.startsWith(QStringLiteral("a_lo"))) << caption.toStdString();
    EXPECT_TRUE(caption.endsWith(QStringLiteral("...de.mp4"))) << caption.toStdString();

    // A narrow page: the landscape frame takes the room's width (page less 2 x 20) and its height follows.
    Form->SetClientWidth(Form->ClientWidth() - Form->PanelPageSelectVideo->Width() + 150);
    shown = picture();
    EXPECT_EQ(Form->PanelPageSelectVideo->Width(), 150);
    EXPECT_EQ(shown.width(), 110);
    EXPECT_EQ(shown.height() - band, 62);
}

TEST_F(RemovePausesTool, SearchSettingsKeepToTheirRanges)
{
    const struct {
        TsEdit *Edit;
        const char *Typed;
        double Want;
    } rows[] = {
        {Form->EditVolumeThreshold, "95", 80.0},    {Form->EditVolumeThreshold, "0", 0.2},
        {Form->EditVolumeThreshold, "12.34", 12.3}, {Form->EditMinPause, "30", 10.0},
        {Form->EditMinPause, "0.01", 0.1},          {Form->EditSofteningBuffer, "9", 5.0},
        {Form->EditSofteningBuffer, "abc", 0.2},
    };
    for (const auto &r : rows) {
        r.Edit->SetText(QString::fromLatin1(r.Typed));
        ASSERT_TRUE(r.Edit->OnExit);
        r.Edit->OnExit(r.Edit);
        const QString shown = r.Edit->Text();
        EXPECT_TRUE(shown.startsWith(SearchSettingText(r.Want, QString())))
            << r.Typed << " " << shown.toStdString();
        EXPECT_EQ(shown.endsWith(QStringLiteral(" %")), r.Edit == Form->EditVolumeThreshold) << r.Typed;
    }
}

TEST_F(RemovePausesTool, OnlyASingleVideoDraggedOverTheFirstPageIsLoaded)
{
    const QString song = Dir.file(QStringLiteral("song.mp3"));
    testsupport::WriteFileBytes(song, QByteArray("x"));
    const struct {
        const char *What;
        QStringList Names;
        HRESULT Answer;
    } rows[] = {
        {"one video", {Source}, DRAGDROP_S_OK},
        {"two videos", {Source, Source}, DRAGDROP_S_FALSE},
        {"a folder", {Dir.path()}, DRAGDROP_S_FALSE},
        {"a sound", {song}, DRAGDROP_S_FALSE},
        {"a file that is gone", {Dir.file(QStringLiteral("gone.mp4"))}, DRAGDROP_S_FALSE},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.What);
        TDragged data(row.Names);
        uint32_t effect = DROPEFFECT_NONE;
        EXPECT_EQ(Form->DragEnter(&data, 0, TPoint{}, effect), row.Answer);
        if (row.Answer == DRAGDROP_S_OK) {
            EXPECT_EQ(Form->sPanelVideo->Color(), TColor(0x909090));
        }
        Form->DragLeave();
        EXPECT_EQ(Form->sPanelVideo->Color(), TColor(0x808080));
    }
    // While the open dialog is up nothing is taken.
    Form->sBitBtnAddVideo->SetTag(1);
    TDragged one({Source});
    uint32_t effect = DROPEFFECT_NONE;
    EXPECT_EQ(Form->DragEnter(&one, 0, TPoint{}, effect), DRAGDROP_S_FALSE);
    Form->sBitBtnAddVideo->SetTag(0);
    // The drop loads the video and moves to the pauses page, which takes no more drags.
    ASSERT_EQ(Form->DragEnter(&one, 0, TPoint{}, effect), DRAGDROP_S_OK);
    EXPECT_EQ(Form->Drop(&one, 0, TPoint{}, effect), DRAGDROP_S_OK);
    EXPECT_EQ(Form->ActivePage(), 1);
    EXPECT_EQ(Form->VideoMain().VideoFile, Source);
    EXPECT_EQ(Form->DragEnter(&one, 0, TPoint{}, effect), DRAGDROP_S_FALSE);
}

// Once no pause is selected, after a search that found none or after the last one was deleted, the
// greyed begin and end show no times of a pause that is gone.
TEST_F(RemovePausesTool, WithNoPauseLeftTheGreyedTimesAreThoseOfANewWindow)
{
    const QString fresh = Form->CutBeginEdit->Text();
    ASSERT_TRUE(Form->LoadFile(Source));
    QStringList boxes;
    testsupport::TFormAnswer<TMessageForm> ok([&boxes](TMessageForm &M) {
        boxes << (M.Message ? M.Message->Caption() : QString());
        M.SetModalResult(mrOk);
    });
    const auto expectNoTimes = [&] {
        EXPECT_FALSE(Form->sPaneCutBgnEnd->Enabled());
        EXPECT_EQ(Form->CutBeginEdit->Text(), fresh);
        EXPECT_EQ(Form->CutEndEdit->Text(), fresh);
    };
    // The 2 s silence is found and selected.
    Form->ButtonFindPausesClick();
    ASSERT_EQ(Form->Intervals().size(), 1u);
    ASSERT_TRUE(Form->sPaneCutBgnEnd->Enabled());
    ASSERT_NE(Form->CutBeginEdit->Text(), fresh);
    // Pauses of 5 s at least: none.
    Form->EditMinPause->SetText(QStringLiteral("5"));
    Form->ButtonFindPausesClick();
    EXPECT_TRUE(Form->Intervals().empty());
    EXPECT_EQ(boxes.size(), 1);
    expectNoTimes();
    // One added by hand and deleted again.
    Form->SetPlayhead(1000);
    Form->ButtonAddFragmentClick();
    ASSERT_EQ(Form->Intervals().size(), 1u);
    ASSERT_NE(Form->CutBeginEdit->Text(), fresh);
    Form->DeleteSelectedFragment();
    EXPECT_TRUE(Form->Intervals().empty());
    expectNoTimes();
}

// Each step shows the neighbouring picture with that picture's time, also where one picture stays on
// show for two frames' time.
TEST_F(RemovePausesTool, FrameStepsShowTheNextPictureWithItsOwnTime)
{
    ASSERT_TRUE(Form->LoadFile(mediafixtures::Counter30GapsClip()));
    const auto shown = [&] {
        const QImage picture = Form->PanelPreview->Picture();
        return picture.isNull() ? -1
                                : mediafixtures::ReadCounter(picture.constBits(), int(picture.bytesPerLine()),
                                                             picture.width(), picture.height());
    };
    const auto check = [&](int32_t Want) {
        SCOPED_TRACE(Want);
        // The picture area is drawn from the player's thread.
        const QDeadlineTimer deadline(10000);
        while (shown() != Want && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(shown(), Want);
        // Frame N starts at N / 30 seconds, in whole microseconds rounded up.
        const int64_t start = (Want * 1000000 + 29) / 30;
        EXPECT_EQ(Form->LabelCurTime->Caption(), UsToTimeStr(start, false, true));
        EXPECT_EQ(Form->AudioWavePosbar->TimePosbarBlock()->TimePosition(), start / 1000);
    };
    for (const int32_t n : {1, 2, 3, 4, 6, 7}) {
        Form->ButtonNextStepClick();
        check(n);
    }
    for (const int32_t n : {6, 4, 3}) {
        Form->ButtonBackStepClick();
        check(n);
    }
}

// Where the sound starts 23 ms before the first picture, each picture a step shows has its frame's
// time from the start of the file, the first 0, as in the cutting tool.
TEST_F(RemovePausesTool, WhereTheSoundStartsFirstEachPictureShowsItsFramesTime)
{
    ASSERT_TRUE(Form->LoadFile(
        mediafixtures::SoundFirstCounter(QStringLiteral("sound-first.ts"), QStringLiteral("mpegts"))));
    const auto check = [&](int32_t Want) {
        SCOPED_TRACE(Want);
        const QDeadlineTimer deadline(10000);
        const auto shown = [&] {
            const QImage picture = Form->PanelPreview->Picture();
            return picture.isNull()
                       ? -1
                       : mediafixtures::ReadCounter(picture.constBits(), int(picture.bytesPerLine()),
                                                    picture.width(), picture.height());
        };
        while (shown() != Want && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(shown(), Want);
        const int64_t start = (Want * 1000000 + 29) / 30;
        EXPECT_EQ(Form->LabelCurTime->Caption().toStdString(), UsToTimeStr(start, false, true).toStdString());
        EXPECT_EQ(Form->AudioWavePosbar->TimePosbarBlock()->TimePosition(), start / 1000);
    };
    for (const int32_t n : {1, 2, 3}) {
        Form->ButtonNextStepClick();
        check(n);
    }
    for (const int32_t n : {2, 1, 0}) {
        Form->ButtonBackStepClick();
        check(n);
    }
}

// A step back to a picture decoded a moment ago keeps its time when the time of the picture it
// replaced reaches the main loop only after the step.
TEST_F(RemovePausesTool, AStepKeepsItsTimeWhenTheReplacedPicturesTimeArrivesLate)
{
    ASSERT_TRUE(Form->LoadFile(mediafixtures::Counter30GapsClip()));
    const auto shown = [&] {
        const QImage picture = Form->PanelPreview->Picture();
        return picture.isNull() ? -1
                                : mediafixtures::ReadCounter(picture.constBits(), int(picture.bytesPerLine()),
                                                             picture.width(), picture.height());
    };
    const int64_t firstUs = (1000000 + 29) / 30;
    Form->ButtonNextStepClick();
    ASSERT_EQ(Form->LabelCurTime->Caption(), UsToTimeStr(firstUs, false, true));
    // A seek that does not wait, as a marker drag's; the main loop is not served until the next
    // picture waits for the clock, so the time of picture 2 is still queued by then.
    TFFPlayer &player = *Form->Player();
    player.Seek(70000, {sfBackward}, false);
    ASSERT_TRUE(player.WaitForPictureWaiting(10000));
    ASSERT_EQ(shown(), 2);
    ASSERT_EQ(player.PicturesWaiting(), 1);
    Form->ButtonBackStepClick();
    CheckSynchronize(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(Form->LabelCurTime->Caption(), UsToTimeStr(firstUs, false, true));
    EXPECT_EQ(Form->AudioWavePosbar->TimePosbarBlock()->TimePosition(), firstUs / 1000);
}

// The position beside the duration follows the player to the nearest frame, never past the end.
TEST_F(RemovePausesTool, TheTimeLabelShowsThePositionToTheNearestFrame)
{
    EXPECT_EQ(Form->LabelCurTime->Caption(), QStringLiteral("00:00:00.000"));
    ASSERT_TRUE(Form->LoadFile(Source));
    const int64_t endUs = int64_t(Form->AudioWavePosbar->AudioWavePosbarBlock()->EndTime()) * 1000;
    const struct {
        int64_t At, Shown;
    } cases[] = {{0, 0}, {1219999, 1200000}, {1221000, 1240000}, {-5000, 0}, {endUs + 400000, endUs}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.At);
        Form->PlayerPosition(c.At);
        EXPECT_EQ(Form->LabelCurTime->Caption(), UsToTimeStr(c.Shown, false, true));
        EXPECT_EQ(Form->LabelDuration->Left(), Form->LabelCurTime->Left() + Form->LabelCurTime->Width());
    }
}

// A playhead drag that began during playback plays on from where it was dropped, past a pause there;
// one that began paused only moves the playhead.
TEST_F(RemovePausesTool, ADragDuringPlaybackPlaysOnPastThePauseItEndsIn)
{
    ASSERT_TRUE(Form->LoadFile(Source));
    for (int64_t at : {1000, 3000}) {
        Form->SetPlayhead(at);
        Form->ButtonAddFragmentClick();
    }
    ASSERT_EQ(Form->Intervals().size(), 2u);
    const struct {
        bool Playing;
        int32_t DropAt;
        int64_t From, To; // where the playhead then lies: the seek lands on a frame
        int32_t Next;
    } cases[] = {{true, 500, 460, 520, 0},
                 {true, 1200, 1500, 1600, 1},
                 {true, 3200, 3500, 3600, -1},
                 {false, 1200, 1160, 1240, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.DropAt);
        Form->SetPlayhead(0);
        if (c.Playing)
            Form->ButtonPlayClick();
        ASSERT_EQ(Form->Playing(), c.Playing);
        Form->AudioWavePosbar->OnBeginChangeTime(Form->AudioWavePosbar);
        EXPECT_FALSE(Form->Playing());
        Form->AudioWavePosbar->TimePosbarBlock()->SetTimePosition(c.DropAt);
        Form->AudioWavePosbar->OnEndChangeTime(Form->AudioWavePosbar);
        EXPECT_EQ(Form->Playing(), c.Playing);
        const int64_t at = Form->AudioWavePosbar->TimePosbarBlock()->TimePosition();
        EXPECT_GE(at, c.From);
        EXPECT_LE(at, c.To);
        if (c.Playing) {
            EXPECT_EQ(Form->NextPauseIndex(), c.Next);
            Form->ButtonPlayClick();
        }
    }
}

// The hint of the pauses page stays closed once the user closed it.
TEST_F(RemovePausesTool, TheHintStaysClosedOnceClosed)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(cutting::SettingsSubkey(), true));
    reg.DeleteValue(QStringLiteral("FormRemovingPausesHint"));
    Form = TFormRemovingPauses::Create(nullptr, Host);
    ASSERT_NE(Form, nullptr);
    EXPECT_TRUE(Form->PanelHint->Visible());
    EXPECT_FALSE(Form->LabelHint->Caption().isEmpty());
    Form->ButtonCloseHint->OnClick(Form->ButtonCloseHint);
    EXPECT_FALSE(Form->PanelHint->Visible());
    Form = TFormRemovingPauses::Create(nullptr, Host);
    ASSERT_NE(Form, nullptr);
    EXPECT_FALSE(Form->PanelHint->Visible());
    reg.DeleteValue(QStringLiteral("FormRemovingPausesHint"));
}

// Opened from the start window the file dialog starts in the stored folder; else in the main window's.
TEST_F(RemovePausesTool, TheFileDialogStartsInTheStartWindowsFolder)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(cutting::SettingsSubkey(), true));
    reg.WriteString(QStringLiteral("ShowPath"), Dir.path());
    Host.DialogFolder = QStringLiteral("/videos");
    for (bool start : {true, false}) {
        SCOPED_TRACE(start);
        Host.StartPanel = start;
        Form = TFormRemovingPauses::Create(nullptr, Host);
        ASSERT_NE(Form, nullptr);
        EXPECT_EQ(Form->OpenFolder(), start ? Dir.path() : Host.DialogFolder);
    }
    reg.DeleteValue(QStringLiteral("ShowPath"));
}

// The wizard stands in for the tool while it shows; when it fails, or putting the parts into the
// project fails, the tool shows again and the user is told.
TEST_F(RemovePausesTool, SaveAndAddErrorsAreShownAndTheToolComesBack)
{
    ASSERT_TRUE(Form->LoadFile(Source));
    Form->SetPlayhead(1000);
    Form->ButtonAddFragmentClick();
    Form->Show();
    int32_t boxes = 0;
    testsupport::TFormAnswer<TMessageForm> ok([&boxes](TMessageForm &M) {
        ++boxes;
        M.SetModalResult(mrOk);
    });
    bool hiddenMeanwhile = false;
    const struct {
        const char *Name;
        std::function<int32_t(TVideoWizardParams &)> Wizard;
        std::function<bool()> Put;
        int32_t Boxes;
    } cases[] = {
        {"wizard cancelled", [](TVideoWizardParams &) { return int32_t(vwrClosed); }, nullptr, 0},
        {"wizard fails", [](TVideoWizardParams &) -> int32_t { throw std::runtime_error("disk full"); },
         nullptr, 1},
        {"parts refused", nullptr, [] { return false; }, 1},
        {"parts fail", nullptr, []() -> bool { throw std::runtime_error("no clip"); }, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        boxes = 0;
        hiddenMeanwhile = false;
        Host.Wizard = [&](TVideoWizardParams &P) {
            if (P.OnShowEvent)
                P.OnShowEvent(nullptr);
            hiddenMeanwhile = !Form->Visible();
            return c.Wizard(P);
        };
        Host.Put = c.Put;
        if (c.Wizard) {
            Form->ButtonOtherFormatsClick();
            EXPECT_TRUE(hiddenMeanwhile);
        } else {
            Form->ButtonAddToProjectClick();
        }
        EXPECT_EQ(boxes, c.Boxes);
        EXPECT_TRUE(Form->Visible());
        EXPECT_NE(Form->ModalResult(), mrOk);
    }
    Form->Hide();
}

TEST(RemovePausesWindow, ATwoSecondSilenceIsFoundAndTheRestSavedWithBothStreams)
{
    TempManagerInitialization();
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    testsupport::TempDir dir;
    const QString source = dir.file(QStringLiteral("tone.mp4"));
    ASSERT_TRUE(MakeToneVideo(source));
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
    // The waveform bar reads the loaded video's sound over its whole length.
    const audiowave::TAudioTrack *track = form->AudioWavePosbar->AudioWavePosbarBlock()->AudioTrack();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->FileName, source);
    EXPECT_EQ(track->CutEnd, 10000);
    const QDeadlineTimer read(20000);
    while (!track->WavePaintData()->EqualsTrack(track) && !read.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(track->WavePaintData()->EqualsTrack(track));
    EXPECT_GT(track->WavePaintData()->MaxWaveVolume(), 0);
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

namespace
{

// 6 s at Rate frames a second, each picture's number in binary in its top rows (block b, 20 pixels
// wide, light when bit b is set), over a steady tone that is cut to digital silence from 4.5 to
// 4.7 s: a mark to tell where the sound stands against the pictures.
bool MakeRemovePausesCounter(const QString &File, int32_t Rate)
{
    return testsupport::RunFfmpeg(
        {QStringLiteral("-f"),
         QStringLiteral("lavfi"),
         QStringLiteral("-i"),
         QStringLiteral("testsrc=s=160x90:r=%1:d=6").arg(Rate),
         QStringLiteral("-f"),
         QStringLiteral("lavfi"),
         QStringLiteral("-i"),
         QStringLiteral("sine=f=440:r=44100:d=6"),
         QStringLiteral("-vf"),
         QStringLiteral("geq=lum='if(lt(Y,16),if(bitand(N,pow(2,floor(X/20))),235,16),lum(X,Y))'"
                        ":cb='if(lt(Y,16),128,cb(X,Y))':cr='if(lt(Y,16),128,cr(X,Y))'"),
         QStringLiteral("-af"),
         QStringLiteral("volume=enable='between(t,4.5,4.7)':volume=0"),
         QStringLiteral("-c:v"),
         QStringLiteral("libx264"),
         QStringLiteral("-qp"),
         QStringLiteral("0"),
         QStringLiteral("-g"),
         QStringLiteral("10"),
         QStringLiteral("-pix_fmt"),
         QStringLiteral("yuv420p"),
         QStringLiteral("-c:a"),
         QStringLiteral("aac"),
         QStringLiteral("-b:a"),
         QStringLiteral("192k"),
         QStringLiteral("-shortest")},
        File);
}

// The picture numbers of File in order.
std::vector<int32_t> RemovePausesFrameNumbers(const QString &File)
{
    std::vector<int32_t> numbers;
    TFFDecoder decoder;
    TBitmap32 picture;
    if (!decoder.LoadFile(File))
        return numbers;
    while (decoder.Decode(-1) && decoder.CopyToBitmap(picture)) {
        int32_t n = 0;
        for (int32_t bit = 0; bit < 8 && bit * 20 + 10 < picture.Width(); ++bit)
            if ((picture.Pixel(bit * 20 + 10, 8) & 0xFF) > 128)
                n |= 1 << bit;
        numbers.push_back(n);
    }
    return numbers;
}

// Runs of digital silence (all samples within 2 of 0) of at least 5 ms in File's sound: start and
// length in seconds.
std::vector<std::pair<double, double>> RemovePausesSilences(const QString &File, double &Seconds)
{
    std::vector<std::pair<double, double>> runs;
    TFFDecoder decoder;
    decoder.DesireAudioChannels = 1;
    decoder.DesireAudioSampleRate = 44100;
    decoder.AudioOnly = true;
    Seconds = 0;
    if (!decoder.LoadFile(File))
        return runs;
    int64_t sample = 0, quietFrom = -1;
    const auto close = [&] {
        if (quietFrom >= 0 && sample - quietFrom >= 220)
            runs.emplace_back(quietFrom / 44100.0, (sample - quietFrom) / 44100.0);
        quietFrom = -1;
    };
    while (decoder.DecodeAudio(-1)) {
        const TWaveInfo &w = decoder.WaveInfo();
        const auto *s = reinterpret_cast<const int16_t *>(w.Buffer);
        for (int32_t i = 0; i < w.Size / 2; ++i, ++sample) {
            if (std::abs(int(s[i])) <= 2) {
                if (quietFrom < 0)
                    quietFrom = sample;
            } else {
                close();
            }
        }
    }
    // A quiet tail is not a join: it is left out.
    Seconds = sample / 44100.0;
    return runs;
}

} // namespace

TEST_F(RemovePausesTool, TheSavedVideoJoinsItsPartsWithoutGapsOrRepeatsAndKeepsTheSoundInStep)
{
    struct TCase {
        int32_t Rate;
        // The source pictures kept, as [from, to) runs.
        std::vector<std::pair<int32_t, int32_t>> Kept;
        // How much earlier than in the source the mark of 4.5 s plays: the length of the pictures
        // left out before it.
        double Shift;
    };
    // At 25 frames a second the pauses end inside a frame: the part after one begins with that
    // frame, so its picture is kept rather than the one before shown twice, and the sound stays with
    // it; the last part runs to the source's end.
    const TCase cases[] = {
        {20, {{0, 20}, {30, 60}, {70, 120}}, 1.0},
        {25, {{0, 25}, {37, 75}, {87, 150}}, 0.96},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Rate);
        const QString source = Dir.file(QStringLiteral("counter%1.mp4").arg(c.Rate));
        ASSERT_TRUE(MakeRemovePausesCounter(source, c.Rate));
        TSavingHost host;
        std::unique_ptr<TFormRemovingPauses> form = TFormRemovingPauses::Create(nullptr, host);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->LoadFile(source));
        // Two pauses of half a second, marked by hand: 1.0-1.5 s and 3.0-3.5 s.
        for (int64_t at : {1000, 3000}) {
            form->SetPlayhead(at);
            form->ButtonAddFragmentClick();
        }
        ASSERT_EQ(form->Intervals().size(), 2u);
        ASSERT_EQ(form->Intervals()[1].TimeEnd, 3500);
        host.Preset.OO.VideoFrameRate = QString::number(c.Rate);
        host.Output = Dir.file(QStringLiteral("out%1.mp4").arg(c.Rate));
        form->ButtonNextClick();
        ASSERT_EQ(form->ActivePage(), 2);
        form->ButtonOtherFormatsClick();
        ASSERT_EQ(form->ModalResult(), mrOk);

        // Every kept picture once, in order, to the last one.
        std::vector<int32_t> want;
        for (const auto &[from, to] : c.Kept)
            for (int32_t n = from; n < to; ++n)
                want.push_back(n);
        EXPECT_EQ(RemovePausesFrameNumbers(host.Output), want);
        // No silence at the joins; the mark plays with the pictures shown with it in the source.
        double seconds = 0;
        const std::vector<std::pair<double, double>> silences = RemovePausesSilences(host.Output, seconds);
        QStringList found;
        for (const auto &[at, length] : silences)
            found << QStringLiteral("%1+%2").arg(at).arg(length);
        ASSERT_EQ(silences.size(), 1u) << found.join(QLatin1Char(' ')).toStdString();
        // Against the mark as the source's own coded sound has it; coding the result again may blur
        // the mark's start by up to a block.
        double whole = 0;
        const std::vector<std::pair<double, double>> marks = RemovePausesSilences(source, whole);
        ASSERT_FALSE(marks.empty());
        EXPECT_NEAR(silences[0].first + silences[0].second, marks[0].first + marks[0].second - c.Shift, 0.01);
        EXPECT_NEAR(silences[0].first, marks[0].first - c.Shift, 0.03);
        EXPECT_NEAR(seconds, double(want.size()) / c.Rate, 0.03);
        form->Hide();
    }
}

namespace
{

// 3 s of a tone over a 320x180 picture, silent from 1.0 to 1.5 s.
bool MakeSmallPausedTone(const QString &File)
{
    return testsupport::RunFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=s=320x180:r=25:d=3"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=f=440:d=3"), QStringLiteral("-af"),
         QStringLiteral("volume=enable='between(t,1,1.5)':volume=0"), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
         QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest")},
        File);
}

} // namespace

// The video without its pauses is the same video: it keeps the source's picture size whatever size
// the chosen format names, whether its parts are joined or the one kept stretch is written at once.
// A disc's format alone keeps its own frame: a disc takes no other.
TEST_F(RemovePausesTool, TheSavedVideoKeepsTheSourcesPictureSizeNotThePresets)
{
    const QString source = Dir.file(QStringLiteral("small.mp4"));
    ASSERT_TRUE(MakeSmallPausedTone(source));
    const struct {
        const char *Route;
        int64_t PauseAt;
        const char *Codec, *Sound, *Target, *Ext;
        TPoint Preset, Frame;
    } cases[] = {{"joined parts", 1000, "h264", "aac", "", "mp4", {1920, 1080}, {320, 180}},
                 {"one part", 0, "h264", "aac", "", "mp4", {1920, 1080}, {320, 180}},
                 {"a disc", 1000, "mpeg2pal", "ac3", "dvd", "mpg", {720, 576}, {720, 576}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Route);
        TSavingHost host;
        host.Preset.OO.VideoCodec = QString::fromLatin1(c.Codec);
        host.Preset.OO.AudioCodec = QString::fromLatin1(c.Sound);
        host.Preset.OO.TargetType = QString::fromLatin1(c.Target);
        host.Preset.OO.FileExt = QStringLiteral(".") + QString::fromLatin1(c.Ext);
        host.Preset.OO.VideoFrameW = c.Preset.X;
        host.Preset.OO.VideoFrameH = c.Preset.Y;
        host.Output = Dir.file(QStringLiteral("small-%1.%2").arg(c.PauseAt).arg(QString::fromLatin1(c.Ext)));
        std::unique_ptr<TFormRemovingPauses> form = TFormRemovingPauses::Create(nullptr, host);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->LoadFile(source));
        form->SetPlayhead(c.PauseAt);
        form->ButtonAddFragmentClick();
        ASSERT_EQ(form->Intervals().size(), 1u);
        form->ButtonNextClick();
        ASSERT_EQ(form->ActivePage(), 2);
        form->ButtonOtherFormatsClick();
        ASSERT_EQ(form->ModalResult(), mrOk);

        TFFDecoder decoder;
        ASSERT_TRUE(decoder.LoadFile(host.Output));
        TVideoStreamInfo video;
        TAudioStreamInfo audio;
        ASSERT_TRUE(decoder.GetFirstVideoStreamInfo(video));
        EXPECT_EQ(video.Width, c.Frame.X);
        EXPECT_EQ(video.Height, c.Frame.Y);
        EXPECT_TRUE(decoder.GetFirstAudioStreamInfo(audio));
        EXPECT_NEAR(double(decoder.GetFileStreamInfo().Duration) / 1e6, 2.5, 0.1);
        decoder.CloseFile();
        form->Hide();
    }
}

// The save wizard is told the size the video is written at, so that its format page shows that size
// rather than the format's.
TEST_F(RemovePausesTool, TheSaveWizardIsToldTheSizeTheVideoIsWrittenAt)
{
    const QString source = Dir.file(QStringLiteral("small-told.mp4"));
    ASSERT_TRUE(MakeSmallPausedTone(source));
    TSavingHost host;
    int32_t keptW = -1, keptH = -1;
    host.Wizard = [&](TVideoWizardParams &P) {
        keptW = P.KeptFrameW;
        keptH = P.KeptFrameH;
        return int32_t(vwrClosed);
    };
    std::unique_ptr<TFormRemovingPauses> form = TFormRemovingPauses::Create(nullptr, host);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->LoadFile(source));
    form->SetPlayhead(1000);
    form->ButtonAddFragmentClick();
    form->ButtonNextClick();
    ASSERT_EQ(form->ActivePage(), 2);
    form->ButtonOtherFormatsClick();
    EXPECT_EQ(keptW, 320);
    EXPECT_EQ(keptH, 180);
    form->Hide();
}

namespace
{

// 10 s of a counting picture at 25 fps with no sound at all.
bool MakeSilentVideo(const QString &File)
{
    return testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("testsrc=s=160x90:r=25:d=10"), QStringLiteral("-c:v"),
                                   QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                                   QStringLiteral("yuv420p")},
                                  File);
}

// The files of Folder, by name.
QStringList FilesIn(const QString &Folder)
{
    return QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// A video without sound is saved as its picture alone, whether its parts are joined or the one kept
// stretch is written at once: no error, no box, and nothing left of the parts.
TEST_F(RemovePausesTool, AVideoWithoutSoundIsSavedAsPictureOnly)
{
    const QString source = Dir.file(QStringLiteral("mute.mp4"));
    ASSERT_TRUE(MakeSilentVideo(source));
    const struct {
        const char *Route;
        std::vector<int64_t> PausesAt;
        double Seconds;
    } cases[] = {{"joined parts", {1000, 5000}, 9.0}, {"one part", {0}, 9.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Route);
        TSavingHost host;
        const QString temp = GetTempPath();
        const QStringList tempBefore = FilesIn(temp);
        host.Output = Dir.file(QStringLiteral("mute-%1.mp4").arg(c.PausesAt.size()));
        std::unique_ptr<TFormRemovingPauses> form = TFormRemovingPauses::Create(nullptr, host);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->LoadFile(source));
        for (int64_t at : c.PausesAt) {
            form->SetPlayhead(at);
            form->ButtonAddFragmentClick();
        }
        ASSERT_EQ(form->Intervals().size(), c.PausesAt.size());
        form->ButtonNextClick();
        ASSERT_EQ(form->ActivePage(), 2);
        form->ButtonOtherFormatsClick();
        EXPECT_EQ(form->ModalResult(), mrOk);
        EXPECT_TRUE(host.Render.Messages.isEmpty())
            << host.Render.Messages.join(QLatin1Char('|')).toStdString();
        bool video = false, audio = true;
        EXPECT_NEAR(Seconds(host.Output, video, audio), c.Seconds, 0.1);
        EXPECT_TRUE(video);
        EXPECT_FALSE(audio);
        EXPECT_EQ(FilesIn(temp), tempBefore);
        form->Hide();
    }
}

// An error of the join is shown once, when the job has ended: its encoders have let go, its parts
// and the unfinished output are gone; the tool shows again for another try.
TEST_F(RemovePausesTool, AJoinErrorIsShownOnceAfterTheJobHasEnded)
{
    // A part that lost its sound makes the join fail part way, as a damaged part would.
    const QString mute = Dir.file(QStringLiteral("mute-part.mkv"));
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=160x90:r=25:d=1"), QStringLiteral("-c:v"),
                                        QStringLiteral("mpeg4")},
                                       mute));
    const QString temp = GetTempPath();
    const QStringList tempBefore = FilesIn(temp);
    const QString outputs = Dir.file(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(outputs));
    Host.Output = outputs + QStringLiteral("/joined.mp4");
    QStringList parts;
    Host.Render.OnGauge = [&](TExportGauge Which, int32_t Value) {
        // Every part is made and the join comes next.
        TExportJob *job = Host.Driver.Job();
        if (Which != egWizardVideo || Value != 900 || job == nullptr || !parts.isEmpty())
            return;
        for (const auto &video : job->VideoList)
            parts << video->CutFileName;
        ASSERT_EQ(parts.size(), 3);
        ASSERT_TRUE(QFile::remove(parts[1]));
        ASSERT_TRUE(QFile::copy(mute, parts[1]));
    };
    struct TAtBox {
        bool EncoderHeld = true, PartsLeft = true;
        QStringList Outputs;
    };
    std::vector<TAtBox> boxes;
    Host.Render.OnMessage = [&](const QString &) {
        TAtBox at;
        if (TExportJob *job = Host.Driver.Job()) {
            at.EncoderHeld = job->FFEncoderVideoJoin->Working() || job->FFEncoderVideoJoin->OnTerminate;
            at.PartsLeft =
                std::any_of(parts.begin(), parts.end(), [](const QString &P) { return QFile::exists(P); });
        }
        at.Outputs = FilesIn(outputs);
        boxes.push_back(at);
        // A box waits for its answer: whatever the job still has to tell comes meanwhile.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    ASSERT_TRUE(Form->LoadFile(Source));
    for (int64_t at : {2000, 7000}) {
        Form->SetPlayhead(at);
        Form->ButtonAddFragmentClick();
    }
    Form->ButtonNextClick();
    ASSERT_EQ(Form->ActivePage(), 2);
    Form->Show();
    Form->ButtonOtherFormatsClick();
    // Whatever else the job had queued is delivered.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(parts.size(), 3);
    ASSERT_EQ(boxes.size(), 1u) << Host.Render.Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Host.Render.Messages[0].contains(QLatin1String("no audio stream")))
        << Host.Render.Messages[0].toStdString();
    EXPECT_FALSE(boxes[0].EncoderHeld) << "the box was shown while the join still ran or could tell more";
    EXPECT_FALSE(boxes[0].PartsLeft) << "the parts were still there under the box";
    EXPECT_TRUE(boxes[0].Outputs.isEmpty()) << boxes[0].Outputs.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Host.Render.Finished);
    EXPECT_FALSE(Host.Render.FinishedSuccess);
    EXPECT_TRUE(FilesIn(outputs).isEmpty());
    EXPECT_EQ(FilesIn(temp), tempBefore);
    EXPECT_TRUE(Form->Visible());
    EXPECT_NE(Form->ModalResult(), mrOk);
    Form->Hide();
}
