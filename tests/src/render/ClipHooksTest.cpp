// The clip decoders' frame hooks: decoded frames placed at the output size one at a time on the
// compositor's request, the hand-over flags and the wait behind them, and a frame no clip owns.
#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/StdCtrls.h"
#include "src/effects/Censors.h"
#include "src/effects/QorvQtEffects.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/TempManager.h"
#include "src/media/OldMediaLibrary.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/render/RenderClipList.h"
#include "src/render/Video.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/CaptureLog.h"
#include "tests/common/TestSupport.h"

#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <mutex>

using testsupport::TempDir;

namespace
{

constexpr auto Patience = std::chrono::seconds(10);
constexpr TColor32 KHookGreen = Color32(0, 255, 0);

using testsupport::TCaptureLog;

::testing::AssertionResult Near(TColor32 Actual, TColor32 Expected, int Tolerance = 12)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((Actual >> shift) & 0xFF) - int((Expected >> shift) & 0xFF)) > Tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "0x" << Actual << " is not near 0x" << Expected;
    return ::testing::AssertionSuccess();
}

class ClipHooksTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }

    ClipHooksTest() : Host(&Doc, &TimeLine)
    {
        Doc.StoryBoard = &TimeLine;
        Host.FProgramTemp = Dir.file(QStringLiteral("temp/project.tmp"));
    }

    // A second of plain red, 160 x 120.
    QString RedClip()
    {
        const QString path = Dir.file(QStringLiteral("red.mkv"));
        const bool ok =
            testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("color=c=red:s=160x120:r=25:d=1"), QStringLiteral("-c:v"),
                                    QStringLiteral("ffv1")},
                                   path);
        return ok ? path : QString();
    }

    std::unique_ptr<TfrmMain> NewForm()
    {
        auto form = std::make_unique<TfrmMain>(nullptr, &Host);
        form->FFrameWidth = 320;
        form->FFrameHeight = 180;
        form->FFrameDuration = 40;
        form->EditFPS->SetText(QStringLiteral("25"));
        return form;
    }

    // Runs the clip's decoder into its frame output, where the installed hooks see its frames.
    static void StartDecoder(TVideo &Video)
    {
        TFFEncoder &decoder = *Video.EncoderNew;
        decoder.OnTerminate = nullptr;
        decoder.TriggerEventInMainThread = false;
        ASSERT_EQ(decoder.AddTask(Video.FileName), 0) << decoder.LastErrMsg().toStdString();
        TOutputOptions out;
        out.Options = "-f rawrgb -pix_fmt bgr32 -an";
        out.VideoInputHook = bool(decoder.OnVideoInputHook);
        ASSERT_EQ(decoder.SetOutput(0, Video.FOA->Name(), out), 0) << decoder.LastErrMsg().toStdString();
        ASSERT_TRUE(decoder.Start(1));
    }

    TempDir Dir;
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    THeadlessRenderHost Host;
};

TEST_F(ClipHooksTest, DecodedFramesArePlacedInTheSharedPictureOnRequest)
{
    const QString clip = RedClip();
    ASSERT_FALSE(clip.isEmpty());
    const TColor32 red = Color32(255, 0, 0);

    // What a case asks of its clip.
    enum : uint32_t { Background = 1, Negative = 2, Censor = 4, PanZoom = 8 };
    struct TCase {
        const char *Name;
        TPoint DAR;
        uint32_t Asks;   // blue margins; a correction turning red into cyan; a green censor area over
                         // the frame's top left quarter; that quarter shown by pan-zoom
        TRect Picture;   // where the frame lands in the 320 x 180 output
        TColor32 Inside; // at the picture's bottom right
        TColor32 Margin; // left of the picture
    };
    const TCase cases[] = {
        {"square pixels, centred", {1, 1}, 0, {80, 30, 240, 150}, red, clBlack32},
        {"4:3 fitted on a background", {4, 3}, Background, {40, 0, 280, 180}, red, Color32(0, 0, 255)},
        {"colour corrected", {1, 1}, Negative, {80, 30, 240, 150}, Color32(0, 255, 255), clBlack32},
        {"censor area", {1, 1}, Censor, {80, 30, 240, 150}, red, clBlack32},
        {"pan-zoom", {1, 1}, PanZoom, {40, 0, 280, 180}, red, clBlack32},
    };
    for (const TCase &c : cases) {
        auto *item = new TVideoItemFile;
        item->VideoFile = clip;
        item->Duration = 1000;
        item->CutBegin = 0;
        item->CutEnd = 1000;
        item->PARInfo = {1, 1};
        item->DARInfo = c.DAR;
        item->Transition.Duration = 0;
        item->PositionInfo.Tp = 1;
        if (c.Asks & Background) {
            item->SetUseBackgroundColor(true);
            item->SetBackgroundColor(0xFF0000); // blue, as the window layer writes it
        }
        if (c.Asks & Negative) {
            TQorvQtEffects qt;
            qt.NegativeMode = true;
            item->EffectsQtData = qt.SaveToString();
        }
        if (c.Asks & Censor) {
            item->CreateCensors();
            TCensorArea &area = *item->Censors()->GetCensorArea(item->Censors()->AddCensorship());
            area.SetMode(tcmColor);
            area.Color = 0x00FF00;
            area.GetCensorKeyPoint(0)->Rect = {0, 0, 0.5f, 0.5f};
        }
        if (c.Asks & PanZoom) {
            item->PanZoomInfo.Apply = true;
            item->PanZoomInfo.RectBgn = {0, 0, 0.5f, 0.5f};
            item->PanZoomInfo.RectEnd = {0, 0, 0.5f, 0.5f};
        }
        Doc.AddItem(item, true);
    }

    auto form = NewForm();
    ASSERT_TRUE(FillProjectClipList(*form, Doc, TimeLine, {}));
    ASSERT_EQ(form->VideoList.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Name);
        const TCase &c = cases[i];
        TVideo &video = *form->VideoList[i];
        // The compositor moves on: the clip before, waiting with its next frame, ends there.
        form->NumberActiv = int32_t(i);
        form->VyqBitMap2->SetSize(320, 180);
        form->VyqBitMap2->Clear(KHookGreen);
        StartDecoder(video);
        video.RequestFrame();
        ASSERT_TRUE(video.WaitFrameFound(form->StopConvert, 10000));
        EXPECT_FALSE(video.GetFrame);
        if (i > 0) {
            TVideo &before = *form->VideoList[i - 1];
            EXPECT_FALSE(before.WaitFrameFound(form->StopConvert, 10000));
            EXPECT_EQ(before.Tag(), -1);
        }

        const TBitmap32 &out = *form->VyqBitMap2;
        ASSERT_EQ(out.Width(), 320);
        ASSERT_EQ(out.Height(), 180);
        EXPECT_TRUE(Near(out.Pixel(c.Picture.Right - 3, c.Picture.Bottom - 3), c.Inside));
        EXPECT_TRUE(Near(out.Pixel(c.Picture.Left + 3, c.Picture.Top + 3),
                         (c.Asks & Censor) ? KHookGreen : c.Inside));
        // Nothing of the picture held before stays around the frame.
        if (c.Picture.Left > 0) {
            EXPECT_TRUE(Near(out.Pixel(c.Picture.Left - 2, 90), c.Margin, 0));
            EXPECT_TRUE(Near(out.Pixel(0, 0), c.Margin, 0));
        }
        if (c.Picture.Top > 0) {
            EXPECT_TRUE(Near(out.Pixel(160, c.Picture.Top - 2), c.Margin, 0));
        }
        video.FrameFind = false;
    }
    form->NumberActiv = int32_t(std::size(cases));
}

TEST_F(ClipHooksTest, TheHookWaitsForARequestAndGoesOnAStopOrTheClipsEnd)
{
    auto form = NewForm();
    for (int32_t i = 0; i < 2; ++i) {
        form->VideoList.push_back(std::make_unique<TVideo>(form.get()));
        form->VideoList.back()->SetTag(i);
        form->VideoList.back()->PositionInfo.Tp = 1;
    }
    TBitmap32 frame;
    frame.SetSize(320, 180);
    frame.Clear(Color32(255, 0, 0));
    const auto hook = [&](int32_t Index, int64_t PTS) {
        return std::async(std::launch::async, [&form, &frame, Index, PTS] {
            THookInfo info;
            info.Bitmap = &frame;
            info.PTS = PTS;
            form->ClipVideoOutputHook(Index, &info);
            return info.Update;
        });
    };
    TVideo &first = *form->VideoList[0];
    TVideo &second = *form->VideoList[1];

    // A request wakes the waiting decoder, whose frame, filling the output, is handed over.
    auto waiting = hook(0, 40000);
    first.RequestFrame();
    ASSERT_TRUE(first.WaitFrameFound(form->StopConvert, 10000));
    ASSERT_EQ(waiting.wait_for(Patience), std::future_status::ready);
    EXPECT_FALSE(waiting.get());
    EXPECT_FALSE(first.GetFrame);
    EXPECT_TRUE(first.FrameFind);
    EXPECT_EQ(first.lcPTS, 40000);
    EXPECT_EQ(form->VyqBitMap2->Pixel(0, 0), Color32(255, 0, 0));
    EXPECT_EQ(form->VyqBitMap2->Pixel(319, 179), Color32(255, 0, 0));
    first.FrameFind = false;

    // The clip's end lets a waiting decoder go without a frame.
    waiting = hook(1, 0);
    second.SetTag(-1);
    ASSERT_EQ(waiting.wait_for(Patience), std::future_status::ready);
    EXPECT_FALSE(second.FrameFind);

    // So does a stop, and the shared picture is left alone.
    form->VyqBitMap2->Clear(KHookGreen);
    waiting = hook(0, 80000);
    form->StopConvert = true;
    form->WakeClipHooks();
    ASSERT_EQ(waiting.wait_for(Patience), std::future_status::ready);
    EXPECT_FALSE(first.FrameFind);
    EXPECT_EQ(form->VyqBitMap2->Pixel(0, 0), KHookGreen);
    EXPECT_FALSE(first.WaitFrameFound(form->StopConvert, 10000));

    // A clip the compositor has passed ends at once.
    form->StopConvert = false;
    form->NumberActiv = 1;
    hook(0, 120000).get();
    EXPECT_EQ(first.Tag(), -1);
    EXPECT_FALSE(first.FrameFind);
}

// Without a render thread (no graphics card) a video clip's pan-zoom is sampled as the GPU and the
// render thread sample it, linearly: a hard edge zoomed in four times comes out as a ramp. The
// frame it fills is drawn in place.
TEST_F(ClipHooksTest, APanZoomedVideoFrameIsSampledLinearlyWithoutTheRenderThread)
{
    auto form = NewForm();
    form->VideoList.push_back(std::make_unique<TVideo>(form.get()));
    TVideo &video = *form->VideoList[0];
    video.SetTag(0);
    video.TypeItem = 1;
    video.PositionInfo.Tp = 1;
    video.PanZoomInfo.Apply = true;
    video.PanZoomInfo.RectBgn = {0.25f, 0.25f, 0.75f, 0.75f};
    video.PanZoomInfo.RectEnd = {0.25f, 0.25f, 0.75f, 0.75f};
    form->VyqBitMap2->SetSize(320, 180);
    form->VyqBitMap2->Clear(KHookGreen);
    // Black up to column 80, white from there: the window's middle.
    TBitmap32 frame;
    frame.SetSize(160, 90);
    frame.Clear(clBlack32);
    frame.FillRect(80, 0, 160, 90, clWhite32);
    auto waiting = std::async(std::launch::async, [&] {
        THookInfo info;
        info.Bitmap = &frame;
        info.PTS = 0;
        form->ClipVideoOutputHook(0, &info);
    });
    video.RequestFrame();
    ASSERT_TRUE(video.WaitFrameFound(form->StopConvert, 10000));
    ASSERT_EQ(waiting.wait_for(Patience), std::future_status::ready);

    const TBitmap32 &out = *form->VyqBitMap2;
    int32_t between = 0, last = -1;
    for (int32_t x = 150; x < 170; ++x) {
        const int32_t level = int32_t(RedComponent(out.Pixel(x, 90)));
        EXPECT_GE(level, last) << "at " << x;
        last = level;
        between += level > 8 && level < 247 ? 1 : 0;
    }
    EXPECT_GE(between, 2) << "the edge is a jump, as nearest sampling leaves it";
    EXPECT_EQ(out.Pixel(100, 90), clBlack32);
    EXPECT_EQ(out.Pixel(220, 90), clWhite32);
    // Filling the frame, it was drawn straight into the shared picture: no frame-sized picture of
    // the job's own is kept beside it.
    EXPECT_TRUE(!form->fBmp32_1 || form->fBmp32_1->Empty())
        << form->fBmp32_1->Width() << " x " << form->fBmp32_1->Height();
    video.FrameFind = false;
    form->NumberActiv = 1;
}

TEST_F(ClipHooksTest, AFrameOfNoKnownClipIsDroppedBlackWithALogLine)
{
    ASSERT_EQ(OldMediaLibraryHandle(), nullptr); // the older library cannot tell its encoders' tags
    auto form = NewForm();
    form->VideoList.push_back(std::make_unique<TVideo>(form.get()));
    TVideo &first = *form->VideoList[0];
    first.SetTag(0);
    first.RequestFrame();
    form->VyqBitMap2->SetSize(320, 180);
    form->VyqBitMap2->Clear(KHookGreen);
    TFFEncoder stray;
    int32_t oldSender = 0;

    struct TCase {
        const char *Name;
        std::function<void(THookInfo *)> Hook;
        const char *ClassName;
    };
    const TCase cases[] = {
        {"older library", [&](THookInfo *Info) { form->VideoListVideoHookOld(&oldSender, Info); },
         "TEncoderOld"},
        {"decoder of no clip", [&](THookInfo *Info) { form->VideoListVideoHook1(&stray, Info); },
         "TFFEncoder"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap32 frame;
        frame.SetSize(64, 48);
        frame.Clear(Color32(255, 0, 0));
        THookInfo info;
        info.Bitmap = &frame;
        TCaptureLog log;
        c.Hook(&info);

        EXPECT_FALSE(info.Update);
        for (int32_t y : {0, 47})
            for (int32_t x : {0, 63})
                EXPECT_EQ(frame.Pixel(x, y), clBlack32);
        // Not served as the first clip's frame.
        EXPECT_TRUE(first.GetFrame);
        EXPECT_FALSE(first.FrameFind);
        EXPECT_EQ(form->VyqBitMap2->Pixel(0, 0), KHookGreen);
        const QStringList lines = log.Taken();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(QStringLiteral("TfrmMain.VideoListVideoHook")));
        EXPECT_TRUE(lines[0].contains(QStringLiteral("ClassName = ") + c.ClassName));
    }
}

} // namespace

TEST_F(ClipHooksTest, AnEndEventOfAClipReleasedByTheOutputThreadDoesNothingButALogLine)
{
    auto form = NewForm();
    std::atomic<int> ends[2]{0, 0};
    for (int32_t i = 0; i < 2; ++i) {
        form->VideoList.push_back(std::make_unique<TVideo>(form.get()));
        form->VideoList.back()->SetTag(i);
        form->VideoList.back()->FileName = QStringLiteral("clip%1.mkv").arg(i);
        form->VideoList.back()->BindEndEvent([&ends, i](TFFEncoder *, const TTerminateInfo &) { ++ends[i]; });
    }
    form->NumberActiv = 0;
    TVideo &released = *form->VideoList[0], &kept = *form->VideoList[1];
    TTerminateInfo all;
    const auto end = [&all](TVideo &Video) { Video.EncoderNew->OnTerminate(Video.EncoderNew.get(), all); };

    // The main thread runs the first clip's queued end events while the output thread releases it.
    TCaptureLog log;
    auto release = std::async(std::launch::async, [&form] { form->FreeEncodersToActiv(); });
    while (release.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        end(released);
    const int before = ends[0];
    end(released);
    end(kept);

    EXPECT_EQ(ends[0], before);
    EXPECT_EQ(ends[1], 1);
    EXPECT_EQ(released.Tag(), -1);
    EXPECT_EQ(kept.Tag(), 1);
    const QStringList lines = log.Taken();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.back().contains(QStringLiteral("TVideo.RunEndEvent")));
    EXPECT_TRUE(lines.back().contains(QStringLiteral("clip0.mkv")));
}
