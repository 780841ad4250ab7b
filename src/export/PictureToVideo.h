#pragma once
// TPictureToVideo: turns the slide items of an export, each already drawn to one picture file, into
// short Matroska clips (one per slide, in the private temporary folder) so that the export run
// treats every slide as a video clip. Slides are encoded in parts of at most five tasks, one encoder
// per part, started with one worker: the tasks run one after another, and that worker alone
// prepares the slides after the first of a part, which is prepared before the start. A slide's
// picture is thus never replaced while another thread draws it.
//
// Use (main thread): fill Slides, FrameRate, FrameSize and VideoOO, set the events, then Convert.
// The events arrive as queued calls on the main thread, never inside an encoder event, and none
// after StopAll or the destructor:
//   OnProgress   - the preparation gauge (0..100), rising only;
//   OnPartEnded  - a part ended and slides remain: call ConvertNextPart (the dialog waits 100 ms);
//   OnAllEnded   - the last part ended: call FinishConversion (the dialog waits 1000 ms);
//   OnFailed     - a task could not be set up or failed: PictureConvertError is set, nothing more
//                  runs; the dialog reports and closes.
// FinishConversion sets the gauge to 100, stops the encoder and calls OnNextStep (the export run),
// which reads ListPicVideo. Destroying the converter stops and joins everything it started.
#include "platform/rtl/Types.h"
#include "src/media/FFmpegOptions.h"
#include "src/project/VideoItem.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TFFEncoder;

// How one slide is placed; the dialog copies these from the item.
struct TPicPosInfo {
    int32_t TypeItem = 3;
    int32_t FrameIndex = -1; // the slide's index on the storyboard
    TPositionInfo PositionInfo;
    TCropInfo CropInfo;
    TPoint Size{0, 0};
    TPoint OrigSize{0, 0};
    TPoint PhotoSize{0, 0};
    TColor FBackgroundColor = 0; // black
    bool FUseBackgroundColor = false;
    TPanZoomInfo PanZoomInfo; // Apply stays false: slides do not pan
    bool FUseBackgroundBlur = false;
};

// One slide to convert.
struct TPictureSlide {
    // The picture the main window drew for the item; empty or unreadable: a black clip.
    QString PictureFile;
    // Microseconds: the clip's length (at least 0.1 s) and the share of the progress.
    int64_t PicDurration = 0;
    TPicPosInfo PicPosInfo;
    // The item's effect stack and colour correction as stored texts; may be empty.
    QString PicEffectsData;
    QString PicEffectsQtData;
    // The item's colour values, applied with the static effects.
    TUpdateVideo PicUpdates;
};

// The encoder's input rate text for a frame rate ("29.97" gives "30000:1001", others the rounded
// whole number and ":1").
QString PictureRateText(const QString &FrameRate);
// The clips' size for a frame size "WxH" (640 and 480 for parts that are no numbers): the width up
// to a multiple of 4, the height following at the same ratio, then up to an even number.
TPoint PictureClipSize(const QString &FrameSize);
// A new clip name in Folder (ending in "/") for a slide picture: its file name and ".mkv", a GUID
// name when that is over 250 characters or there is no picture, a number before ".mkv" when a file
// or an entry of Taken has the name.
QString PictureClipName(const QString &Folder, const QString &PictureFile, const QStringList &Taken = {});

class TPictureToVideo
{
public:
    TPictureToVideo();
    ~TPictureToVideo(); // StopAll, then frees the encoder and the adapters
    TPictureToVideo(const TPictureToVideo &) = delete;
    TPictureToVideo &operator=(const TPictureToVideo &) = delete;

    // Filled before Convert, read-only while it runs.
    std::vector<TPictureSlide> Slides;
    QString FrameRate;         // decimal point ".", e.g. "29.97", "25"
    QString FrameSize;         // "WxH"
    TOldOutputOptions VideoOO; // the export's video settings (codec, bitrate)
    // Where the clips go; the process's private temporary folder when empty.
    QString TempFolder;

    std::function<void(int32_t Percent)> OnProgress;
    std::function<void()> OnPartEnded;
    std::function<void()> OnAllEnded;
    std::function<void(const QString &Message)> OnFailed;
    std::function<void(TPictureToVideo *Sender)> OnNextStep;

    // Starts the first part; false (and OnFailed queued) when a task could not be set up.
    bool Convert();
    // Starts the next part; false (and OnFailed queued) when a task could not be set up.
    bool ConvertNextPart();
    // The end step: gauge 100, encoder stopped, Finish set, OnNextStep.
    void FinishConversion();
    // Sets Finish and stops the encoder, waiting for its worker; safe to call twice.
    void StopAll();

    // The dialog's pause and resume of the running part.
    bool Working() const;
    bool Paused() const;
    void Pause();
    void Resume();

    // The clips made, one per slide that got a task, in slide order.
    const QStringList &ListPicVideo() const { return FListPicVideo; }
    // The output size, known once Convert ran.
    int32_t W() const { return FW; }
    int32_t H() const { return FH; }
    // Accumulated error texts.
    QString Errors() const;

    // Set when the conversion ended or was stopped: every hook and event then does nothing.
    std::atomic<bool> Finish{false};
    // Set when a task failed or could not be set up; cleared by Convert.
    std::atomic<bool> PictureConvertError{false};

    struct TImpl;

private:
    std::unique_ptr<TImpl> FImpl;
    QStringList FListPicVideo;
    int32_t FW = 0;
    int32_t FH = 0;
};
