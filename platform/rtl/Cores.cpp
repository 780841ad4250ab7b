/*
 * Counts the processors in the scheduler's affinity mask.
 */
#include "platform/rtl/Cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace rtl
{

int32_t UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    // Used when the mask cannot be read; hardware_concurrency may return 0 for unknown.
    return int32_t(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace rtl
