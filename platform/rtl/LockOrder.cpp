/*
 * Keeps, for each thread, a list of the ranked locks it holds, and aborts with a message when a
 * taking or a wait breaks the order. Enter checks and then notes a lock, Taken only notes it, and
 * Leave removes the latest note, so each noted taking needs its own Leave.
 */
#include "platform/rtl/LockOrder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace lockorder
{

namespace
{

struct THeld {
    const void *Lock;
    TLockRank Rank;
};

// The takings of this thread, oldest first.
std::vector<THeld> &HeldHere()
{
    // One list per thread, so it needs no lock of its own.
    thread_local std::vector<THeld> held;
    return held;
}

const char *NameOf(TLockRank Rank)
{
    switch (Rank) {
    case TLockRank::TimerView:
        return "the engine's view lock";
    case TLockRank::UpdateLayer:
        return "the layer lock";
    case TLockRank::PlayerSource:
        return "an image player's source lock";
    case TLockRank::PlayerFrame:
        return "a player's frame lock";
    case TLockRank::FrameSlot:
        return "a frame slot's lock";
    }
    return "a lock";
}

} // namespace

bool Checking()
{
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void Enter(const void *Lock, TLockRank Rank)
{
    if (!Checking())
        return;
    std::vector<THeld> &held = HeldHere();
    // Taking a recursive lock again cannot wait on another thread.
    const bool again = std::any_of(held.begin(), held.end(), [&](const THeld &H) { return H.Lock == Lock; });
    if (!again)
        for (const THeld &h : held)
            if (h.Rank > Rank) {
                std::fprintf(stderr, "lock order: %s taken while holding %s\n", NameOf(Rank), NameOf(h.Rank));
                std::fflush(stderr);
                std::abort();
            }
    // Repeated takings are noted too, so that the first Leave does not drop a lock still held.
    held.push_back({Lock, Rank});
}

void Taken(const void *Lock, TLockRank Rank)
{
    if (Checking())
        HeldHere().push_back({Lock, Rank});
}

void Leave(const void *Lock)
{
    if (!Checking())
        return;
    std::vector<THeld> &held = HeldHere();
    const auto it = std::find_if(held.rbegin(), held.rend(), [&](const THeld &H) { return H.Lock == Lock; });
    // A reverse iterator's base lies one element further on, so next(it).base() is the found
    // element itself.
    if (it != held.rend())
        held.erase(std::next(it).base());
}

// Stays 0 in builds that do not check, since nothing is noted there.
int32_t Held()
{
    return int32_t(HeldHere().size());
}

void BeforeMainThreadWait(const char *What)
{
    if (!Checking())
        return;
    const std::vector<THeld> &held = HeldHere();
    if (held.empty())
        return;
    std::fprintf(stderr, "lock order: %s while holding %s\n", What, NameOf(held.back().Rank));
    std::fflush(stderr);
    std::abort();
}

} // namespace lockorder
