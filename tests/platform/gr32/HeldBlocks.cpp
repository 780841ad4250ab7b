#include "tests/platform/gr32/HeldBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace
{

// Blocks are counted by their usable size, which operator delete can read back without a header.
thread_local bool Counting = false;
thread_local size_t Held = 0;
thread_local size_t Highest = 0;

} // namespace

THeldBlocks::THeldBlocks()
{
    Held = Highest = 0;
    Counting = true;
}

THeldBlocks::~THeldBlocks()
{
    Counting = false;
}

size_t THeldBlocks::Peak() const
{
    return Highest;
}

void *operator new(size_t Size)
{
    void *p = std::malloc(Size != 0 ? Size : 1);
    if (p == nullptr)
        throw std::bad_alloc();
    if (Counting) {
        Held += malloc_usable_size(p);
        Highest = std::max(Highest, Held);
    }
    return p;
}

void operator delete(void *P) noexcept
{
    // A block taken before the count began is not in it.
    if (P != nullptr && Counting)
        Held -= std::min(Held, malloc_usable_size(P));
    std::free(P);
}

void operator delete(void *P, size_t) noexcept
{
    operator delete(P);
}
