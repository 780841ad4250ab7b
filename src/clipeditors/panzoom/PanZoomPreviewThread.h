#pragma once
// Keeps the video pan-zoom editor's start and end stills in step with its effect range: the editor
// sets a target time, the thread decodes that frame from the clip's file with a decoder of its own,
// turns it like the clip and hands it to the main thread. The preview player is never involved.
#include "platform/rtl/Types.h"
#include "platform/vcl/Thread.h"

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TBitmap32;
class TDecoderCustom;

// What the thread needs of the editor's clip.
struct TPanZoomPreviewSource {
    QString VideoFile;
    // The clip's turn (TVideoItem::GetAngleRotate): -90, 90, 180 or 270 turn the stills.
    int32_t Angle = 0;
    // The display aspect x : y; 0 or 1 : 1 copies the decoded frame as it is.
    TPoint DAR{0, 0};
};

// Opens a decoder for a file; nullptr when none can.
using TPanZoomDecoderFactory = std::function<std::unique_ptr<TDecoderCustom>(const QString &FileName)>;

// The frame at Time (µs) of FileName into Frame (made when null): seeks to one frame before it and
// decodes forward; past the stream's end the last frame. When the seek fails the file is decoded
// from its start up to Time. False, Frame untouched, when no frame near Time could be decoded.
// Factory defaults to the media layer's decoder for the file.
bool DecodePanZoomFrameAt(const TPanZoomDecoderFactory &Factory, const QString &FileName, int64_t Time,
                          std::unique_ptr<TBitmap32> &Frame);

class TUpdatePreviewTherad : public TThread
{
public:
    // Runs on the main thread: Start tells the start view from the end view. Frame is the turned
    // still, valid during the call.
    using TFrameReady = std::function<void(bool Start, const TBitmap32 &Frame)>;
    // Runs on the main thread when the frame at PTS could not be decoded; the view keeps its picture.
    using TFrameFailed = std::function<void(bool Start, int64_t PTS)>;

    // Starts at once. Factory defaults to the media layer's decoder for the file.
    TUpdatePreviewTherad(const TPanZoomPreviewSource &Source, TFrameReady OnFrame, TFrameFailed OnFailed,
                         TPanZoomDecoderFactory Factory = {});
    // Stops the loop and joins the thread.
    ~TUpdatePreviewTherad() override;

    // New targets in µs (-1: none); a target equal to the last rendered time renders nothing.
    void SetSeekPTSStart(int64_t PTS);
    void SetSeekPTSEnd(int64_t PTS);
    int64_t SeekPTSStart() const;
    int64_t SeekPTSEnd() const;
    // The times last rendered (0 before the first).
    int64_t CurPTSStart() const;
    int64_t CurPTSEnd() const;

    // Ends the loop after the running render; its result is not handed over.
    void Stop();
    // Kept for the editor's calls; the loop does not look at them.
    void Pause_();
    void Resume_();

protected:
    void Execute() override;

private:
    // Decodes and turns the frame at PTS into FBmp32.
    bool RenderRotatedFrame(int64_t PTS);

    TPanZoomPreviewSource FSource;
    TFrameReady FOnFrame;
    TFrameFailed FOnFailed;
    TPanZoomDecoderFactory FFactory;
    std::unique_ptr<TBitmap32> FBmp32;
    mutable std::mutex FLock;
    std::condition_variable FWake;
    bool FStop = false;
    bool FPaused = false;
    int64_t FSeekPTSStart = -1;
    int64_t FSeekPTSEnd = -1;
    int64_t FCurPTSStart = 0;
    int64_t FCurPTSEnd = 0;
};
