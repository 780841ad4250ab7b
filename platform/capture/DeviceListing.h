#pragma once
// Lists capture devices on a thread of its own: a listing program that hangs holds up no window. The
// table is handed to the main thread when it is ready; a listing that goes away first is stopped and
// joined, and hands nothing.
#include "platform/capture/CaptureDevices.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class TDeviceListing
{
public:
    // Source runs on the listing thread and ends early once Stop is set; Listed runs on the main thread.
    using TSource = std::function<TCaptureDeviceTable(const std::atomic<bool> &Stop)>;
    using TListed = std::function<void(const TCaptureDeviceTable &)>;

    TDeviceListing(TSource Source, TListed Listed);
    ~TDeviceListing();
    TDeviceListing(const TDeviceListing &) = delete;
    TDeviceListing &operator=(const TDeviceListing &) = delete;

    // Main thread: Listed has been called.
    bool Done() const;

private:
    struct TState;
    std::shared_ptr<TState> FState;
    std::thread FThread;
};
