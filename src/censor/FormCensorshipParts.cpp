/*
 * Keeps a yes-or-no hint setting for each source kind in the current user's registry, hands out
 * list colours by index, and runs a worker thread that asks the main thread for preview refreshes.
 * Update raises a flag and returns at once; the worker clears the flag and runs the callback
 * through Synchronize, so requests made while one is being served merge into one more round. The
 * destructor stops the worker and joins it.
 */
#include "src/censor/FormCensorshipParts.h"

#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/Thread.h"
#include "platform/win/Registry.h"
#include "src/foundation/SettingsKey.h"

#include <array>
#include <chrono>

namespace censorparts
{

namespace
{

QString HintValueName(bool Video)
{
    return Video ? QStringLiteral("PanelCensorVideoHint") : QStringLiteral("PanelCensorPhotoHint");
}

} // namespace

// A missing value, a key that does not open and an exception all end in true, so the hint stays on
// unless a stored false is read.
bool ReadHintSetting(bool Video)
{
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (reg.OpenKey(SettingsValuesKeyPath(), true) && reg.ValueExists(HintValueName(Video)))
            return reg.ReadBool(HintValueName(Video));
    } catch (...) {
        LogSwallowedException("TFormCensorship.ReadHintSetting", QString());
    }
    return true;
}

void WriteHintSetting(bool Video, bool Value)
{
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (reg.OpenKey(SettingsValuesKeyPath(), true))
            reg.WriteBool(HintValueName(Video), Value);
    } catch (...) {
        LogSwallowedException("TFormCensorship.WriteHintSetting", QString());
    }
}

TColor AreaColor(int32_t Index)
{
    static constexpr std::array<uint32_t, AreaColorCount> rgb = {
        0x0A7A08, 0x86498E, 0x35B675, 0x9747FF, 0xA6D054, 0xF199C0, 0x09EE2E, 0x1A73B9, 0x99734F, 0x2848C1,
        0x419598, 0xF3823C, 0x00B8F3, 0xFDCD3D, 0x31AFCC, 0x71563C, 0x93CDCF, 0xFF4746, 0x56C7CB, 0xC64040};
    if (Index < 0 || Index >= AreaColorCount)
        return TColor(-1);
    // Index 0 reads 0x0A7A08 and returns 0x087A0A: the outer bytes trade places and green stays.
    const uint32_t c = rgb[size_t(Index)];
    // Red and blue exchanged: a Windows colour.
    return TColor(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

} // namespace censorparts

// FThread is the last member declared, so the flags, the mutex and FWake exist before Execute
// starts using them. fUpdate starts true, so the first round refreshes without an Update.
TThreadRBResizing::TThreadRBResizing(std::function<void()> SyncPreview)
    : FSyncPreview(std::move(SyncPreview)), FThread([this] { Execute(); })
{
}

TThreadRBResizing::~TThreadRBResizing()
{
    Stop();
    // A call the thread is waiting on in Synchronize is served meanwhile, so the join cannot block.
    while (!fFinished)
        CheckSynchronize(5);
    if (FThread.joinable())
        FThread.join();
}

void TThreadRBResizing::Update()
{
    fUpdate = true;
    // Notified without the lock, so a wake-up can slip past just before the worker starts waiting;
    // the 50 ms limit in Execute then picks the flag up.
    FWake.notify_one();
}

void TThreadRBResizing::Stop()
{
    {
        const std::lock_guard<std::mutex> hold(FLock);
        fStop = true;
    }
    FWake.notify_one();
}

void TThreadRBResizing::Execute()
{
    while (!fStop) {
        try {
            // The flag is cleared before the callback runs, so an Update arriving during it causes
            // another round instead of being lost.
            if (fUpdate.exchange(false)) {
                TThread::Synchronize(nullptr, FSyncPreview);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else {
                std::unique_lock<std::mutex> hold(FLock);
                FWake.wait_for(hold, std::chrono::milliseconds(50), [this] { return fStop || fUpdate; });
            }
        } catch (...) {
            // The main loop may have ended; the next round sees fStop.
            LogSwallowedException("TThreadRBResizing.Execute", QString());
        }
    }
    fFinished = true;
}
