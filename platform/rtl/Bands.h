#pragma once
// Runs Band(0) .. Band(Count - 1) side by side: the caller's thread takes band 0 and a helper thread
// each other one, all joined before it returns. For work split into parts that touch nothing shared.
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace rtl
{

template <typename F> void RunBands(int32_t Count, const F &Band)
{
    std::vector<std::jthread> helpers;
    if (Count > 1)
        helpers.reserve(size_t(Count - 1));
    for (int32_t i = 1; i < Count; ++i)
        helpers.emplace_back([&Band, i] { Band(i); });
    Band(0);
}

} // namespace rtl
