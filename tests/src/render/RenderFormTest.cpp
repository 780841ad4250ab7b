// The render form without windows: creation and tear-down, the clip list of a small project, the end
// of a job through its timers, and the progress shown in the export dialogs.
#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/foundation/TempManager.h"
#include "src/media/EncoderOld.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/render/RenderClipList.h"
#include "src/render/Video.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <thread>

using testsupport::TempDir;

namespace
{

// Shares one project, timeline and host among the tests below. googletest builds a new fixture for
// each test, so messages, gauges and counters in Host start afresh and no test sees another's
// clips. Forms are locals of the test bodies, so they are gone before the Host they point to.
class RenderFormTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once for the whole suite, before the first fixture is built, because these services
        // are process-wide and not part of a form. The installed callback answers 16:9 whatever
        // the project holds.
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }

    RenderFormTest() : Host(&Doc, &TimeLine)
    {
        // The project uses the same timeline object that Host holds and that the clip list tests
        // pass to FillProjectClipList, so all three see the same items.
        Doc.StoryBoard = &TimeLine;
        // This names a file, not a folder. The form places its working folder beside it:
        // temp/project.tmp leads to temp/VideoEditor-Files/, as the first test checks.
        Host.FProgramTemp = Dir.file(QStringLiteral("temp/project.tmp"));
    }

    QString Picture(const QString &Name)
    {
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(0xFF336699);
        const QString path = Dir.file(Name);
        // A failed save marks the test as failed but does not stop it, and the path is returned
        // either way.
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Two seconds of picture and sound.
    QString Clip()
    {
        // Returns an empty string when ffmpeg fails, so a caller has to assert on the result
        // before using it. The picture is stream 0 and the sound stream 1, which a later check on
        // the default audio stream relies on.
        const QString path = Dir.file(QStringLiteral("clip.mkv"));
        const bool ok = testsupport::RunFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=s=64x48:r=10:d=2"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("sine=d=2"), QStringLiteral("-c:v"), QStringLiteral("ffv1"),
             QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")},
            path);
        return ok ? path : QString();
    }

    std::unique_ptr<TfrmMain> NewForm()
    {
        auto form = std::make_unique<TfrmMain>(nullptr, &Host);
        // Sets a small frame and 25 frames a second, which is 40000 microseconds a frame. The
        // timestamps in the reader tests are multiples of that. EndFileName lies in the test's own
        // folder.
        form->FFrameWidth = 320;
        form->FFrameHeight = 180;
        form->EditFPS->SetText(QStringLiteral("25"));
        form->EndFileName = Dir.file(QStringLiteral("out.mp4"));
        return form;
    }

    // A form with Count clips, each tagged with its index.
    std::unique_ptr<TfrmMain> NewForm(int32_t Count)
    {
        auto form = NewForm();
        for (int32_t i = 0; i < Count; ++i) {
            form->VideoList.push_back(std::make_unique<TVideo>(form.get()));
            // A new clip has tag -1, the same value a released one shows. Giving each clip its
            // index first is what lets the later tests tell a released clip from one still in use.
            form->VideoList.back()->SetTag(i);
        }
        return form;
    }

    // Members are built from the top down and destroyed in reverse. Host takes the addresses of
    // TimeLine and Doc, so it must stay below both, and Dir comes first because the constructor
    // body builds paths from it.
    TempDir Dir;
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    THeadlessRenderHost Host;
};

TEST_F(RenderFormTest, CreatesItsPartsHiddenAndTearsThemDown)
{
    auto form = NewForm();
    ASSERT_TRUE(form->Created());
    EXPECT_FALSE(form->Visible());
    // The path ends in a slash, and the TimerFree test appends a file name to it directly.
    EXPECT_EQ(form->EditPath->Text(), Dir.file(QStringLiteral("temp/VideoEditor-Files/")));
    // The audio input refers to its adapter by name, so the text must carry the very name WIA was
    // given.
    EXPECT_EQ(form->FWaveInput, QStringLiteral("a=%1;r=44100;c=2;f=16").arg(form->WIA->Name()));
    EXPECT_TRUE(form->CheckBoxAudio->Checked());
    EXPECT_EQ(form->EditFPS->Text(), QStringLiteral("25"));
    for (TBitmap32 *bitmap : {form->VyqBitMap1.get(), form->VyqBitMap2.get(), form->Bit1.get(),
                              form->Bit2.get(), form->BmpVyqConv.get()}) {
        // ASSERT rather than EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->DrawMode(), dmBlend);
    }
    EXPECT_TRUE(form->FSource && form->FDestination && form->VyqConv && form->FAudioConverter);
    EXPECT_FALSE(form->FThreadRGBFilters);

    // Only the progress timer runs from the start; the chain's timers wait to be armed.
    struct TTimerRow {
        TTimer *Timer;
        bool Enabled;
        uint32_t Interval;
    };
    for (const TTimerRow &row :
         {TTimerRow{form->TimerUpdateProgress, true, 1000}, TTimerRow{form->TimerAudioProgress, false, 500},
          TTimerRow{form->TimerPreviewUpdate, false, 500}, TTimerRow{form->TimerStartCreateVideo, false, 100},
          TTimerRow{form->TimerStartJoin, false, 30}, TTimerRow{form->TimerJoin, false, 1000},
          TTimerRow{form->TimerFree, false, 1000}, TTimerRow{form->TimerClose, false, 1000}}) {
        // The timer's name is added to the message, since all rows share these two lines and a
        // failure would not say which timer it was.
        EXPECT_EQ(row.Timer->Enabled(), row.Enabled) << row.Timer->Name().toStdString();
        EXPECT_EQ(row.Timer->Interval(), row.Interval) << row.Timer->Name().toStdString();
    }

    // Clips with their own decoders go with the form.
    form->VideoList.push_back(std::make_unique<TVideo>(form.get()));
    // One clip keeps tag -1 and the other gets 1, so tear-down meets both an untagged and a tagged
    // clip. There is nothing to assert after the reset: the test passes if destroying the form
    // with clips still listed does not crash.
    form->VideoList.push_back(std::make_unique<TVideo>(form.get()));
    form->VideoList[1]->SetTag(1);
    form.reset();
}

TEST_F(RenderFormTest, NewClipHasNoFileNoTimesAndAnEmptyAudioList)
{
    auto form = NewForm();
    // Declared after the form it was given, so it is destroyed before it.
    TVideo video(form.get());
    EXPECT_EQ(video.Tag(), -1);
    EXPECT_EQ(video.EncoderNew->Tag, -1);
    // Only the sign is checked here, so any negative tag counts as unset for this decoder, while
    // EncoderNew must hold exactly -1.
    EXPECT_EQ(video.EncoderOld->tag() < 0, true);
    // -1 stands for a time not yet set. Zero would not do, because it is a real start: the photo
    // in the clip list test begins at 0.
    EXPECT_EQ(video.TimeStart, -1);
    EXPECT_EQ(video.TimeLength, -1);
    EXPECT_EQ(video.Transition.Index, 0);
    EXPECT_EQ(video.Transition.Duration, -1);
    EXPECT_EQ(video.PositionInfo.Tp, -1);
    EXPECT_EQ(video.FSpeedVideo, 1.0f);
    EXPECT_EQ(video.ActiveAudioStreamIndex, -1);
    EXPECT_TRUE(video.EncoderNew->TriggerEventInMainThread);
    ASSERT_TRUE(video.Audio);
    EXPECT_TRUE(video.Audio->AudioFiles.empty());
    EXPECT_TRUE(video.Audio->EndFile.isEmpty());
    EXPECT_EQ(video.Audio->Mode, render::tmMixing);
    EXPECT_FALSE(video.FManagerEffect->VideoOverlayEffectPlayerFlag);

    // SetTag has to pass the number on to the clip's decoder. If the two drifted apart, checks
    // that read EncoderNew->Tag would no longer speak for the clip.
    video.SetTag(7);
    EXPECT_EQ(video.Tag(), 7);
    EXPECT_EQ(video.EncoderNew->Tag, 7);
}

TEST_F(RenderFormTest, ClipListOfASmallProjectCarriesTimesSettingsAndAudio)
{
    const QString clip = Clip();
    ASSERT_FALSE(clip.isEmpty());

    auto *photo = new TVideoItemPhoto;
    photo->PhotoFile = Picture(QStringLiteral("photo.png"));
    // Project items count in milliseconds and the clip list in microseconds, so 3000 here is
    // expected as 3000000 below.
    photo->Duration = 3000;
    photo->Transition.Index = 4;
    photo->Transition.Duration = 1000;
    photo->UpdateVideo.Brightness = 20;
    photo->BlurInfo.UseBackgroundBlur = true;
    photo->BlurInfo.BlurScale = 1.5;
    photo->PositionInfo.Tp = 2;
    Doc.AddItem(photo, true);

    auto *video = new TVideoItemFile;
    video->VideoFile = clip;
    video->Duration = 2000;
    // The cut runs from 501 to 1500 ms, a length of 999 ms. Both numbers are odd, so halving them
    // for double speed shows whether the conversion keeps the half millisecond.
    video->CutBegin = 501;
    video->CutEnd = 1500;
    video->UpdateVideo.SpeedVideo = 2.0f;
    video->PARInfo = {1, 1};
    video->DARInfo = {4, 3};
    video->Transition.Duration = 500;
    video->AudioList = std::make_unique<TAudioList>();
    // Neither this file nor the two voice files are written to disk, yet the list must still be
    // built. The check for missing media therefore does not refuse a project over an item's
    // attached audio.
    video->AudioList->EndFile = Dir.file(QStringLiteral("track.flac"));
    TAudioFile voice;
    voice.FileName = Dir.file(QStringLiteral("voice.wav"));
    voice.EndFile = Dir.file(QStringLiteral("voice-cut.wav"));
    voice.TimeStart = 250;
    voice.TimeLength = 750;
    video->AudioList->AudioFiles.push_back(voice);
    Doc.AddItem(video, true);

    auto form = NewForm();
    // The callback translates the project's transition index into the form's own. Adding 100 makes
    // the call visible: the photo's 4 must come out as 104.
    ASSERT_TRUE(FillProjectClipList(*form, Doc, TimeLine, [](int32_t Index) { return Index + 100; }));

    // Two clips and the virtual tail that plays out the last transition.
    ASSERT_EQ(form->VideoList.size(), 3u);
    const TVideo &p = *form->VideoList[0];
    EXPECT_EQ(p.Tag(), 0);
    EXPECT_EQ(p.TypeItem, 2);
    EXPECT_FALSE(p.isVideo);
    EXPECT_EQ(p.FileName, photo->PhotoFile);
    EXPECT_EQ(p.TimeStart, 0);
    EXPECT_EQ(p.TimeLength, 3000000);
    EXPECT_EQ(p.OrigFileDuration, 3000000);
    EXPECT_EQ(p.Transition.Index, 104);
    EXPECT_EQ(p.Transition.Duration, 1000000);
    // The photo was given no pixel aspect, so the square 1:1 is what the list has to carry for it.
    EXPECT_EQ(p.PARInfo, (TPoint{1, 1}));
    EXPECT_EQ(p.PositionInfo.Tp, 2);
    EXPECT_TRUE(p.FUseBackgroundBlur);
    EXPECT_EQ(p.FBlurScale, 1.5);
    EXPECT_EQ(p.UpdateVideo.Brightness, 20);
    // A new clip starts with this flag on, as the previous test shows, so building the list has to
    // switch it off for a photo. The video clip further down keeps it on.
    EXPECT_FALSE(p.EncoderNew->TriggerEventInMainThread);
    EXPECT_EQ(p.Audio->Mode, render::tmMixing);

    // Source times of the cut, output times at double speed (500.5 ms rounds to the even 500 ms).
    const TVideo &v = *form->VideoList[1];
    EXPECT_EQ(v.Tag(), 1);
    EXPECT_TRUE(v.isVideo);
    // Orig times ignore speed: 501 ms gives 501000 and 1500 - 501 = 999 ms gives 999000.
    // TimeStart, TimeLength and FileDuration are those values divided by the speed of 2: 250500,
    // 499500 and 1000000.
    EXPECT_EQ(v.OrigTimeStart, 501000);
    EXPECT_EQ(v.OrigTimeLength, 999000);
    EXPECT_EQ(v.OrigFileDuration, 2000000);
    EXPECT_EQ(v.TimeStart, 250500);
    EXPECT_EQ(v.TimeLength, 499500);
    EXPECT_EQ(v.FileDuration, 1000000);
    EXPECT_EQ(v.FSpeedVideo, 2.0f);
    EXPECT_EQ(v.DARInfo.X, 4.0f);
    EXPECT_EQ(v.DARInfo.Y, 3.0f);
    EXPECT_EQ(v.DefaultAudioStreamIndex, 1);
    EXPECT_TRUE(v.EncoderNew->TriggerEventInMainThread);
    // Attached audio replaces the clip's sound; its times turn into microseconds.
    EXPECT_EQ(v.Audio->Mode, render::tmReplace);
    EXPECT_EQ(v.Audio->EndFile, video->AudioList->EndFile);
    ASSERT_EQ(v.Audio->AudioFiles.size(), 1u);
    EXPECT_EQ(v.Audio->AudioFiles[0].FileName, Dir.file(QStringLiteral("voice.wav")));
    EXPECT_EQ(v.Audio->AudioFiles[0].EndFile, Dir.file(QStringLiteral("voice-cut.wav")));
    // Unlike the clip's own times, attached audio is not divided by the clip's speed: 250 ms
    // becomes 250000 although the clip plays at double speed.
    EXPECT_EQ(v.Audio->AudioFiles[0].TimeStart, 250000);
    EXPECT_EQ(v.Audio->AudioFiles[0].TimeLength, 750000);

    const TVideo &tail = *form->VideoList[2];
    EXPECT_TRUE(tail.FVirtual);
    EXPECT_FALSE(tail.isVideo);
    EXPECT_EQ(tail.Tag(), 2);
    // The last real clip has a transition of 500000, and the tail lasts 600000, so it covers the
    // whole transition with 100000 to spare. It has no transition of its own.
    EXPECT_EQ(tail.TimeLength, 600000);
    EXPECT_EQ(tail.Transition.Duration, 0);
    EXPECT_EQ(tail.PositionInfo.Tp, 1);
    // The list box gets a line for each clip, the virtual tail included.
    EXPECT_EQ(form->ListBox1->Items().Count(), 3);

    // With a project audio list the attachments keep no prepared copies.
    Doc.AudioList = std::make_unique<TAudioList>();
    TAudioFile music;
    music.FileName = clip;
    music.TimeLength = 2000;
    Doc.AudioList->AudioFiles.push_back(music);
    // A second form is used so that the list is filled from empty. The project items are the same
    // as before, so any difference comes from the project audio list or the missing callback.
    auto again = NewForm();
    ASSERT_TRUE(FillProjectClipList(*again, Doc, TimeLine, {}));
    // With an empty callback the index passes through untranslated, so the photo's 4 stays 4.
    EXPECT_EQ(again->VideoList[0]->Transition.Index, 4);
    EXPECT_EQ(again->VideoList[1]->Audio->Mode, render::tmReplaceMixing);
    EXPECT_TRUE(again->VideoList[1]->Audio->AudioFiles[0].EndFile.isEmpty());
}

TEST_F(RenderFormTest, MissingMediaRefusesTheClipListAndSaysWhich)
{
    auto *photo = new TVideoItemPhoto;
    // This picture is never created. The refusal is all or nothing: the call returns false,
    // exactly one message names the path, and no half-built list is left in the form.
    photo->PhotoFile = Dir.file(QStringLiteral("gone.png"));
    photo->Duration = 1000;
    Doc.AddItem(photo, true);
    auto form = NewForm();
    EXPECT_FALSE(FillProjectClipList(*form, Doc, TimeLine, {}));
    ASSERT_EQ(Host.Messages.size(), 1);
    EXPECT_TRUE(Host.Messages[0].contains(photo->PhotoFile));
    EXPECT_TRUE(form->VideoList.empty());
}

TEST_F(RenderFormTest, TimerFreeEndsTheJobAndTellsTheWizard)
{
    auto form = NewForm();
    form->VideoList.push_back(std::make_unique<TVideo>(form.get()));
    // The tag is set to 0 so that finding -1 afterwards proves the clip was released and not
    // merely left as created.
    form->VideoList[0]->SetTag(0);
    QDir().mkpath(form->EditPath->Text());
    // A file inside the folder means that ending the job has to remove a folder with contents, not
    // just an empty one.
    testsupport::WriteFileBytes(form->EditPath->Text() + QStringLiteral("piece.wav"), "RIFF");

    int32_t told = 0;
    Host.OnFinished = [&told] { ++told; };
    // This timer is off in a new form, so it is switched on first. Otherwise the check that the
    // handler disarms it would pass without the handler doing anything.
    form->TimerFree->SetEnabled(true);
    // The timer's handler is called directly; nothing waits for the timer itself.
    form->TimerFreeTimer(form->TimerFree);
    EXPECT_FALSE(form->TimerFree->Enabled());
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(QDir(form->EditPath->Text()).exists());
    EXPECT_EQ(form->VideoList[0]->EncoderNew->Tag, -1);
    EXPECT_TRUE(Host.Finished);
    EXPECT_TRUE(Host.FinishedSuccess);
    EXPECT_EQ(Host.FinishedFile, form->EndFileName);
    EXPECT_EQ(Host.FinishedPageMode, -1);
    EXPECT_EQ(Host.ReloadCount, 0);
}

TEST_F(RenderFormTest, StopEndsEveryReaderDeletesTheJobsFilesAndArmsTheClose)
{
    auto form = NewForm(3);
    // The active index splits the list: clips 0 and 1 are at or before it, clip 2 is after it.
    form->NumberActiv = 1;
    const QString piece = Dir.file(QStringLiteral("piece.mp3"));
    testsupport::WriteFileBytes(piece, "ID3");
    // The piece lies outside the form's working folder, so it can only go because it was
    // registered here; removing that folder would not touch it.
    form->AddFileToDelete(piece);
    bool readerCalled = false;
    // The reader stands in for an output still asking for frames. The flag shows that neither the
    // stop nor the close calls it on the way out.
    form->FIA->OnReadFrameCanvas = [&](TFrameInputAdapter *, TBitmap32 &, const TInputFrameInfo &) {
        readerCalled = true;
        return ReadEnd;
    };

    // The sender is null, so the handler must not depend on which button called it.
    form->ButtonStopClick(nullptr);
    EXPECT_TRUE(form->StopConvert);
    EXPECT_FALSE(form->FIA->OnReadFrameCanvas);
    EXPECT_FALSE(QFile::exists(piece));
    EXPECT_TRUE(form->ArrFiles.isEmpty());
    EXPECT_TRUE(form->TimerClose->Enabled());
    // Clips up to the active one are released; the later one keeps its decoder's tag.
    EXPECT_EQ(form->VideoList[0]->EncoderNew->Tag, -1);
    EXPECT_EQ(form->VideoList[1]->EncoderNew->Tag, -1);
    EXPECT_EQ(form->VideoList[2]->EncoderNew->Tag, 2);
    form->TimerCloseTimer(form->TimerClose);
    EXPECT_FALSE(form->TimerClose->Enabled());
    EXPECT_FALSE(readerCalled);
}

// The stills whose pictures go when their clip is done with: a photo and a title card.
constexpr int32_t StillKinds[] = {2, 4};

TEST_F(RenderFormTest, LastClipsDecoderEndStopsTheOutputAndFreesTheStillTwoBack)
{
    for (const int32_t kind : StillKinds) {
        SCOPED_TRACE(kind);
        auto form = NewForm(3);
        form->VideoList[0]->TypeItem = kind;
        // Empty bitmaps are enough, since the test looks only at whether the clip still owns them.
        form->VideoList[0]->BmpOrigPhoto = std::make_unique<TBitmap32>();
        form->VideoList[0]->BitMap = std::make_unique<TBitmap32>();

        TTerminateInfo oneTask;
        // A task index marks the end of one task, not of the whole decoder, so this event must
        // leave the clip's tag alone. The default info further down is the end that counts.
        oneTask.TaskIndex = 0;
        form->EncodersVideoTerminate(form->VideoList[2]->EncoderNew.get(), oneTask);
        EXPECT_EQ(form->VideoList[2]->Tag(), 2);

        TTerminateInfo all;
        // Clip 1 is released, but with clip 2 still to come the output must go on. Only the end of
        // clip 2 sets StopConvert, and it also frees the still at index 2 - 2 = 0.
        form->EncodersVideoTerminate(form->VideoList[1]->EncoderNew.get(), all);
        EXPECT_FALSE(form->StopConvert);
        EXPECT_EQ(form->VideoList[1]->Tag(), -1);
        form->EncodersVideoTerminate(form->VideoList[2]->EncoderNew.get(), all);
        EXPECT_TRUE(form->StopConvert);
        EXPECT_EQ(form->VideoList[2]->Tag(), -1);
        EXPECT_FALSE(form->VideoList[0]->BmpOrigPhoto);
        EXPECT_FALSE(form->VideoList[0]->BitMap);
    }
}

TEST_F(RenderFormTest, TheOutputMovingPastAStillFreesItsPictures)
{
    for (const int32_t kind : StillKinds) {
        SCOPED_TRACE(kind);
        auto form = NewForm(2);
        form->FFrameWidth = 8;
        form->FFrameHeight = 6;
        form->FinishConvert = 400000;
        // The window between the two clips starts and ends at 100000, so it has no length. The
        // request at 160000 lies past it and before FinishConvert at 400000, which makes the
        // reader move on to clip 1.
        form->FFadePositions = {{100000, 100000}};
        form->NumberActiv = 0;
        TVideo &still = *form->VideoList[0];
        still.TypeItem = kind;
        still.BmpOrigPhoto = std::make_unique<TBitmap32>();
        still.BitMap = std::make_unique<TBitmap32>();
        // The next clip has a frame ready, so the reader takes it once past the still's window.
        TVideo &next = *form->VideoList[1];
        // No decoder runs in this test, so both halves of the exchange are played by hand: first
        // the request, then the delivery that marks the frame as ready.
        next.RequestFrame();
        next.FrameDelivered();

        TBitmap32 canvas;
        canvas.SetSize(8, 6);
        TInputFrameInfo info;
        // 160000 is the start of frame 4 at 25 frames a second: 4 x 40000.
        info.TimeStamp = 160000;
        EXPECT_EQ(form->FIAReadFrameCanvas(form->FIA.get(), canvas, info), ReadFrameOk);
        EXPECT_EQ(form->NumberActiv, 1);
        EXPECT_FALSE(still.BmpOrigPhoto);
        EXPECT_FALSE(still.BitMap);
    }
}

TEST_F(RenderFormTest, TheOutputMovingPastATransitionFreesItsWorkPictures)
{
    auto form = NewForm(2);
    form->FFrameWidth = 8;
    form->FFrameHeight = 6;
    form->FinishConvert = 400000;
    // Here the window lasts from 100000 to 140000, one frame at 25 frames a second. The request at
    // 160000 is the first frame start after it, bar 140000 itself.
    form->FFadePositions = {{100000, 140000}};
    form->NumberActiv = 0;
    // As the transition's frames left them.
    form->FSource->SetSize(8, 6);
    form->FDestination->SetSize(8, 6);
    TVideo &next = *form->VideoList[1];
    next.RequestFrame();
    next.FrameDelivered();

    TBitmap32 canvas;
    canvas.SetSize(8, 6);
    TInputFrameInfo info;
    info.TimeStamp = 160000;
    EXPECT_EQ(form->FIAReadFrameCanvas(form->FIA.get(), canvas, info), ReadFrameOk);
    EXPECT_EQ(form->NumberActiv, 1);
    // The bitmap objects stay with the form and only their pixels go, so the next transition can
    // size them again.
    EXPECT_TRUE(form->FSource->Empty());
    EXPECT_TRUE(form->FDestination->Empty());
}

TEST_F(RenderFormTest, LastClipsFinalFrameIsWrittenWhenItsDecoderEndsFirst)
{
    auto form = NewForm(2);
    form->FFrameWidth = 8;
    form->FFrameHeight = 6;
    // With the end at 200000 and frames of 40000, the request at 160000 is for the final frame.
    // NumberActiv of 1 is the last of two clips.
    form->FinishConvert = 200000;
    form->NumberActiv = 1;
    // White here and black on the canvas: a white pixel after the read can only have come from
    // this picture.
    form->VyqBitMap2->SetSize(8, 6);
    form->VyqBitMap2->Clear(clWhite32);

    // The decoder hands over its last frame, then its end event comes before the reader asks.
    TVideo &last = *form->VideoList[1];
    last.RequestFrame();
    last.FrameDelivered();
    TTerminateInfo all;
    // Delivery before the end event is the order under test. The clip's tag is cleared at once,
    // but StopConvert must wait for the pending frame. In the decoder end test above no frame is
    // pending, so there the stop comes immediately.
    form->EncodersVideoTerminate(last.EncoderNew.get(), all);
    EXPECT_EQ(last.Tag(), -1);
    EXPECT_FALSE(form->StopConvert);

    TBitmap32 canvas;
    canvas.SetSize(8, 6);
    canvas.Clear(clBlack32);
    TInputFrameInfo info;
    info.TimeStamp = 160000;
    EXPECT_EQ(form->FIAReadFrameCanvas(form->FIA.get(), canvas, info), ReadFrameOk);
    EXPECT_EQ(canvas.Pixel(4, 3), clWhite32);
    // Nothing more comes from that clip: the output ends there.
    info.TimeStamp = 200000 - 1;
    EXPECT_EQ(form->FIAReadFrameCanvas(form->FIA.get(), canvas, info), ReadEnd);
}

TEST_F(RenderFormTest, ProgressReachesTheDialogsWithoutMovingBack)
{
    auto form = NewForm();
    // With a maximum of 1000 the wizard shows the position itself and the dialog a tenth of it:
    // 250 gives 250 and 25.
    form->VideoGauge.SetMax(1000);
    form->AudioGauge.SetMax(200);

    // Video position -> wizard gauge (0..1000) and older dialog gauge (0..100); a scaled value of 1
    // or less is not shown and a gauge never goes back.
    struct TRow {
        int64_t Video;
        bool Join;
        int32_t Wizard;
        int32_t Dialog;
    };
    // The rows build on each other, because the gauges keep their values between them. 100 comes
    // after 250 and must change nothing. With FJoin set, 600 counts for half and shows 300 and 30;
    // without it 1000 fills both gauges.
    for (const TRow &row : {TRow{1, false, 0, 0}, TRow{250, false, 250, 25}, TRow{100, false, 250, 25},
                            TRow{600, true, 300, 30}, TRow{1000, false, 1000, 100}}) {
        form->ProgressVideo = row.Video;
        form->FJoin = row.Join;
        form->TimerUpdateProgressTimer(form->TimerUpdateProgress);
        EXPECT_EQ(Host.Gauge(egWizardVideo), row.Wizard) << row.Video;
        EXPECT_EQ(Host.Gauge(egDialogVideo), row.Dialog) << row.Video;
    }
    // The form's bar mirrors the job's.
    EXPECT_EQ(form->ProgressBarVideo->Max(), 1000);
    EXPECT_EQ(form->ProgressBarVideo->Position(), 1000);

    // The audio bar moves only while the video has not started.
    auto audioForm = NewForm();
    audioForm->AudioGauge.SetMax(200);
    // 50 of 200 is a quarter, so the wizard shows 250 of 1000 and the dialog 25 of 100.
    audioForm->ProgressAudio = 50;
    audioForm->TimerUpdateProgressTimer(nullptr);
    EXPECT_EQ(Host.Gauge(egWizardAudio), 250);
    EXPECT_EQ(Host.Gauge(egDialogAudio), 25);
    // Any video progress freezes the audio gauge: 100 of 200 would be 500, but the wizard must
    // stay at 250.
    audioForm->ProgressVideo = 3;
    audioForm->ProgressAudio = 100;
    audioForm->TimerUpdateProgressTimer(nullptr);
    EXPECT_EQ(Host.Gauge(egWizardAudio), 250);
}

TEST_F(RenderFormTest, ExportPreviewIsShownAtMostOnceASecond)
{
    auto form = NewForm();
    TBitmap32 frame;
    frame.SetSize(8, 8);
    form->ShowExportPreview(&frame);
    EXPECT_EQ(Host.PreviewCount, 0); // no preview image to show it in

    TImage32 image(nullptr);
    form->ImagePreview = &image;
    Host.FWizardOpen = true;
    // The earlier call without an image must not start the one-second wait, or this one would be
    // dropped. Of the two calls made here back to back, only one is shown.
    form->ShowExportPreview(&frame);
    form->ShowExportPreview(&frame);
    EXPECT_EQ(Host.PreviewCount, 1);
    // Moving the stored time back by 1001 ms stands in for waiting just over a second.
    form->TimePreview -= 1001;
    form->ShowExportPreview(&frame);
    EXPECT_EQ(Host.PreviewCount, 2);
}

TEST_F(RenderFormTest, EncoderThreadsFramesReachThePreviewOnTheMainThread)
{
    // The encoder's threads compose the frames; the preview is a window painted by the main thread.
    for (const bool wizard : {false, true}) {
        auto form = NewForm();
        TImage32 image(nullptr);
        form->ImagePreview = &image;
        Host.FWizardOpen = wizard;
        // Host outlives both passes, so its count is reset, while the new form brings its own
        // preview time and the first pass cannot hold back the second.
        Host.PreviewCount = 0;
        TBitmap32 frame;
        frame.SetSize(8, 6);
        // The thread has finished before anything is checked, yet neither the image nor Host has
        // changed: the call only queued its work. The checks that follow would fail if it painted
        // from the calling thread.
        std::thread([&] { form->ShowExportPreview(&frame); }).join();
        EXPECT_TRUE(image.Bitmap().Empty()) << wizard;
        EXPECT_EQ(Host.PreviewCount, 0) << wizard;

        // Runs the queued work on the main thread. The frame reaches one place only: the form's
        // image, now 8 wide, when the wizard is closed, or Host's counter when it is open.
        QCoreApplication::processEvents();
        EXPECT_EQ(image.Bitmap().Width(), wizard ? 0 : 8);
        EXPECT_EQ(Host.PreviewCount, wizard ? 1 : 0);
    }
}

} // namespace
