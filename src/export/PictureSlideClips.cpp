/*
 * Runs the picture converter behind the dialog's clip-maker interface and builds its rows from the
 * storyboard. Start hands the work to the converter, whose part-end and all-end callbacks each arm
 * one timer; RunStep then starts the next part or finishes and posts the clip list. FRunning gates
 * progress, steps and failure, so a run reports one ending at most. Pausing halts the encoder and
 * also holds back a step whose timer fires meanwhile. Stop cuts off steps and posted answers
 * before it stops the converter.
 */
#include "src/export/PictureSlideClips.h"

#include "src/media/FFmpegOptions.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QCoreApplication>
#include <QTimer>

namespace
{

// The kinds the export run reads as they are; every other kind is read from its clip.
bool ReadAsItIs(const TVideoItem &Item)
{
    return Item.TypeItem == 1 || Item.TypeItem == 2 || Item.TypeItem == 4;
}

// The converter's steps run from one-shot timers as the dialog's did: the next part after 100 ms,
// the end step after 1000 ms. A step due while paused waits for the resume.
class TPictureSlideClips final : public TSlideClipMaker
{
public:
    TPictureSlideClips(std::vector<TPictureSlide> Slides, const TOldOutputOptions &VideoOO,
                       const QString &TempFolder)
    {
        FConverter.Slides = std::move(Slides);
        FConverter.FrameSize = VideoOO.FrameSize;
        // A rate written "29,97" becomes "29.97", the exact text PictureRateText looks for to give
        // 30000:1001.
        FConverter.FrameRate = QString(VideoOO.FrameRate).replace(QLatin1Char(','), QLatin1Char('.'));
        FConverter.VideoOO = VideoOO;
        FConverter.TempFolder = TempFolder;
        FTimer.setSingleShot(true);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (FPaused)
                FStepDue = true;
            else
                RunStep();
        });
    }
    ~TPictureSlideClips() override { Stop(); }

    void Start(TEvents Events) override
    {
        FEvents = std::move(Events);
        FRunning = true;
        FConverter.OnProgress = [this](int32_t Percent) {
            if (FRunning && FEvents.Progress)
                FEvents.Progress(Percent);
        };
        // The next part replaces the encoder that has just reported, so it waits for the timer and
        // does not start inside this callback.
        FConverter.OnPartEnded = [this] { Schedule(stNextPart, 100); };
        FConverter.OnAllEnded = [this] { Schedule(stFinish, 1000); };
        FConverter.OnFailed = [this](const QString &Message) { Fail(Message); };
        // A failed set-up has queued its failure.
        if (FConverter.Convert() && FPaused)
            FConverter.Pause();
    }
    bool Working() const override { return FRunning; }
    bool Paused() const override { return FPaused; }
    void Pause() override
    {
        // The timer is left running: if it fires now, its handler only sets FStepDue and Resume
        // runs the step.
        FPaused = true;
        FConverter.Pause();
    }
    void Resume() override
    {
        FPaused = false;
        if (FConverter.Paused())
            FConverter.Resume();
        if (FStepDue) {
            FStepDue = false;
            RunStep();
        }
    }
    void Stop() override
    {
        FRunning = false;
        // Posted calls hold a weak reference to FAlive, so dropping it silences those already in
        // the event queue. It is not made again, so a stopped maker posts no further ending.
        FAlive.reset();
        FTimer.stop();
        FStep = stNone;
        FStepDue = false;
        FConverter.StopAll();
    }

private:
    enum TStep { stNone, stNextPart, stFinish };

    // There is one slot for a step; a later call replaces the waiting one and restarts the timer.
    void Schedule(TStep Step, int Ms)
    {
        if (!FRunning)
            return;
        FStep = Step;
        FTimer.start(Ms);
    }

    void RunStep()
    {
        const TStep step = FStep;
        // Emptied before the step runs, so the same step cannot be taken twice.
        FStep = stNone;
        if (!FRunning)
            return;
        if (step == stNextPart) {
            // A part that cannot be set up has queued its failure.
            if (FConverter.ConvertNextPart() && FPaused)
                FConverter.Pause();
        } else if (step == stFinish) {
            FConverter.FinishConversion();
            FRunning = false;
            // Callback and clip list are copied into the call, which therefore needs nothing from
            // this object when Done frees it.
            Post([Done = FEvents.Done, Clips = FConverter.ListPicVideo()] {
                if (Done)
                    Done(Clips);
            });
        }
    }

    void Fail(const QString &Message)
    {
        if (!FRunning)
            return;
        // Cleared first, so a second failure or a step still due finds the run over.
        FRunning = false;
        FTimer.stop();
        Post([Failed = FEvents.Failed, Message] {
            if (Failed)
                Failed(Message);
        });
    }

    // The dialog hears of the end from a call of its own: its answer may free this maker. Nothing
    // comes once Stop ran.
    void Post(std::function<void()> Call)
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [Alive = std::weak_ptr<int>(FAlive), Call = std::move(Call)] {
                if (Alive.lock())
                    Call();
            },
            Qt::QueuedConnection);
    }

    TPictureToVideo FConverter;
    TEvents FEvents;
    QTimer FTimer;
    TStep FStep = stNone;
    bool FStepDue = false;
    bool FRunning = false;
    bool FPaused = false;
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};

} // namespace

std::vector<TPictureSlide> PictureSlidesOf(TTimeLineModel &TimeLine, const QStringList &Images)
{
    std::vector<TPictureSlide> slides;
    TFrameList *frames = TimeLine.FrameList();
    const int32_t count = frames != nullptr ? frames->Count() : 0;
    int32_t image = 0; // the pictures skip what has no item, as they were made
    for (int32_t j = 0; j < count; ++j) {
        ::TFrame *frame = frames->GetFrame(j);
        const TVideoItem *item = frame != nullptr ? frame->DataPointer() : nullptr;
        if (item == nullptr)
            continue;
        // Pictures are counted by item, not by frame. With items in frames 0 and 2 and none in
        // frame 1, frame 2 takes Images[1] while its FrameIndex stays 2.
        const QString picture = image < Images.size() ? Images[image] : QString();
        ++image;
        // The counter has already moved on, so a skipped item still uses up its picture and later
        // slides keep theirs.
        if (ReadAsItIs(*item))
            continue;
        TPictureSlide slide;
        slide.PictureFile = picture;
        // Milliseconds to the converter's microseconds: 5000 becomes 5000000, a clip of 5 s.
        slide.PicDurration = item->Duration * 1000;
        slide.PicPosInfo.TypeItem = item->TypeItem;
        slide.PicPosInfo.FrameIndex = j;
        slide.PicPosInfo.PositionInfo = item->PositionInfo;
        slide.PicPosInfo.CropInfo = item->CropInfo;
        slide.PicPosInfo.Size = item->Size;
        slide.PicEffectsData = item->EffectsData;
        slide.PicEffectsQtData = item->EffectsQtData;
        slide.PicUpdates = item->UpdateVideo;
        slides.push_back(std::move(slide));
    }
    return slides;
}

std::unique_ptr<TSlideClipMaker> MakePictureSlideClips(TTimeLineModel &TimeLine, const QStringList &Images,
                                                       const TOldOutputOptions &VideoOO,
                                                       const QString &TempFolder)
{
    std::vector<TPictureSlide> slides = PictureSlidesOf(TimeLine, Images);
    // No maker is built without slides, because the converter treats an empty list as a failure.
    if (slides.empty())
        return nullptr;
    return std::make_unique<TPictureSlideClips>(std::move(slides), VideoOO, TempFolder);
}
