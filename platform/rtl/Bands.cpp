#include "platform/rtl/Bands.h"

#include "platform/rtl/Cores.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace rtl::bands
{
namespace
{

// One call's bands. Kept threads hold it until they have looked at it: one that comes to it late
// finds no band left and touches nothing of the caller's.
struct TRun {
    int32_t Count = 0;
    TCall Call = nullptr;
    const void *Band = nullptr;
    std::atomic<int32_t> Next{0};
    std::mutex Lock;
    std::condition_variable Finished;
    int32_t Done = 0;
    std::exception_ptr Error;

    // Runs bands until none is left to take.
    void Take()
    {
        for (;;) {
            const int32_t i = Next.fetch_add(1);
            if (i >= Count)
                return;
            std::exception_ptr failed;
            try {
                Call(Band, i);
            } catch (...) {
                failed = std::current_exception();
            }
            std::lock_guard<std::mutex> L(Lock);
            if (failed && !Error)
                Error = failed;
            if (++Done == Count)
                Finished.notify_all();
        }
    }
};

// Kept threads for bands: one for each core but the caller's, let go after a second without work
// so that an idle program holds none.
struct TBandPool : QThreadPool {
    TBandPool()
    {
        setMaxThreadCount(std::max(UsableCores() - 1, 1));
        setExpiryTimeout(1000);
    }
};

} // namespace

void Run(int32_t Count, TCall Call, const void *Band)
{
    if (Count <= 0)
        return;
    auto R = std::make_shared<TRun>();
    R->Count = Count;
    R->Call = Call;
    R->Band = Band;
    // Only threads free now are asked: a band queued behind other work would wait for nothing, as
    // the caller takes what is left.
    static TBandPool Pool;
    for (int32_t i = 1; i < Count; ++i)
        if (!Pool.tryStart([R] { R->Take(); }))
            break;
    R->Take();
    std::unique_lock<std::mutex> L(R->Lock);
    // Every band is taken by now, and each one taken is running: this waits for those only.
    R->Finished.wait(L, [&] { return R->Done == R->Count; });
    if (R->Error)
        std::rethrow_exception(R->Error);
}

} // namespace rtl::bands
