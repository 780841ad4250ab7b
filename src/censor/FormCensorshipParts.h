#pragma once
// Small pieces the censorship editor's files share: the first-use hint setting, the areas' list
// colours and the refresh thread that repaints while the rubber band is dragged.
#include "platform/gr32/GR32.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace censorparts
{

// Whether the first-use hint shows for a video (Video) or a still: true unless closed once.
bool ReadHintSetting(bool Video);
void WriteHintSetting(bool Video, bool Value);

// The swatch colour of list position Index (0..19) as a Windows colour; nullopt-like -1 past them.
inline constexpr int32_t AreaColorCount = 20;
TColor AreaColor(int32_t Index);

} // namespace censorparts

// Asks the main thread for one preview tick after each Update, coalesced; stops on Stop or
// destruction, which joins it.
class TThreadRBResizing
{
public:
    explicit TThreadRBResizing(std::function<void()> SyncPreview);
    ~TThreadRBResizing();
    TThreadRBResizing(const TThreadRBResizing &) = delete;
    TThreadRBResizing &operator=(const TThreadRBResizing &) = delete;
    void Update();
    void Stop();

private:
    void Execute();

    std::function<void()> FSyncPreview;
    std::atomic<bool> fUpdate{true};
    std::atomic<bool> fStop{false};
    std::atomic<bool> fFinished{false};
    std::mutex FLock;
    std::condition_variable FWake;
    std::thread FThread;
};
