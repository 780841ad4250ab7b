#include "platform/ffmedia/FFAdapters.h"

#include <chrono>
#include <mutex>
#include <set>

namespace
{

// The adapters alive now, each kind in its own set so that a name of one kind is never taken for
// another, and a name is only turned back into an object when it is one of them.
std::mutex GRegistryLock;

QString NameOf(const void *A)
{
    return QString::number(quintptr(A));
}

std::set<const TFrameInputAdapter *> GFrameInputs;
std::set<const TWaveInputAdapter *> GWaveInputs;
std::set<const TFrameOutputAdapter *> GFrameOutputs;

template <typename T> T *Lookup(std::set<const T *> &Set, const QString &Name)
{
    bool Ok = false;
    const quintptr P = Name.toULongLong(&Ok);
    if (!Ok || P == 0)
        return nullptr;
    std::lock_guard<std::mutex> L(GRegistryLock);
    auto It = Set.find(reinterpret_cast<const T *>(P));
    return It == Set.end() ? nullptr : const_cast<T *>(*It);
}

template <typename T> void Add(std::set<const T *> &Set, const T *A)
{
    std::lock_guard<std::mutex> L(GRegistryLock);
    Set.insert(A);
}

template <typename T> void Remove(std::set<const T *> &Set, const T *A)
{
    std::lock_guard<std::mutex> L(GRegistryLock);
    Set.erase(A);
}
} // namespace

TFrameInputAdapter::TFrameInputAdapter()
{
    Add(GFrameInputs, this);
}

TFrameInputAdapter::~TFrameInputAdapter()
{
    Remove(GFrameInputs, this);
}

QString TFrameInputAdapter::Name() const
{
    return NameOf(this);
}

void TFrameInputAdapter::WakeReader()
{
    {
        std::lock_guard<std::mutex> L(FWakeLock);
        FWoken = true;
    }
    FWake.notify_all();
}

void TFrameInputAdapter::WaitForWake(uint32_t TimeoutMs)
{
    std::unique_lock<std::mutex> L(FWakeLock);
    FWake.wait_for(L, std::chrono::milliseconds(TimeoutMs), [this] { return FWoken; });
    FWoken = false;
}

TWaveInputAdapter::TWaveInputAdapter()
{
    Add(GWaveInputs, this);
}

TWaveInputAdapter::~TWaveInputAdapter()
{
    Remove(GWaveInputs, this);
}

QString TWaveInputAdapter::Name() const
{
    return NameOf(this);
}

TFrameOutputAdapter::TFrameOutputAdapter()
{
    Add(GFrameOutputs, this);
}

TFrameOutputAdapter::~TFrameOutputAdapter()
{
    Remove(GFrameOutputs, this);
}

QString TFrameOutputAdapter::Name() const
{
    return NameOf(this);
}

namespace ffenc
{

TFrameInputAdapter *FindFrameInput(const QString &Name)
{
    return Lookup(GFrameInputs, Name);
}

TWaveInputAdapter *FindWaveInput(const QString &Name)
{
    return Lookup(GWaveInputs, Name);
}

TFrameOutputAdapter *FindFrameOutput(const QString &Name)
{
    return Lookup(GFrameOutputs, Name);
}

} // namespace ffenc
