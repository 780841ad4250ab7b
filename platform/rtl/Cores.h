#pragma once
// The processors this process may run on (its affinity, as taskset or a container sets it), at
// least 1. The machine's count overstates them when the process is held to a few, and threads
// sized by it then only wait and hold memory.
#include <cstdint>

namespace rtl
{
int32_t UsableCores();
} // namespace rtl
