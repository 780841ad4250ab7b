#pragma once
// Keeps a sound capture device open on a thread of its own and hands its sound on in blocks of
// 1024 frames of interleaved signed 16-bit samples at the asked rate and channel count. Nothing of
// the sound is kept.
#include "platform/capture/CaptureDevices.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class TMicMonitor
{
public:
    static constexpr int32_t BlockFrames = 1024;

    TMicMonitor() = default;
    ~TMicMonitor(); // stops and joins
    TMicMonitor(const TMicMonitor &) = delete;
    TMicMonitor &operator=(const TMicMonitor &) = delete;

    // Opens Device and reads it, on the monitor's thread: a device can take seconds to open, and the
    // caller's window must not wait for it. False (nothing started) for a device of an unknown kind.
    bool Open(const TCaptureDevice &Device, int32_t Rate, int32_t Channels);
    // Ends the reading and joins the thread; no block is handed on after it returned.
    void Close();
    bool Running() const { return FThread.joinable() && !FEnded.load(); }

    // Called on the monitor's thread for every block; Samples holds BlockFrames × Channels values.
    std::function<void(const int16_t *Samples, int32_t Frames, int32_t Channels)> OnBlock;
    // Called on the monitor's thread once the device opened (true) or did not (false; the thread ends).
    std::function<void(bool Opened)> OnOpen;

    struct TReader;

private:
    std::thread FThread;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FEnded{false};
};
