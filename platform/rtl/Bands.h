#pragma once
// Runs Band(0) .. Band(Count - 1) side by side and returns when all are done. For work split into
// parts that touch nothing shared. The bands go to threads kept waiting for such work (a thread made
// and joined for each band costs more than a small band, many times a frame); the caller takes
// every band no kept thread has taken, so a band that runs bands of its own never waits for a
// thread to come free. The first exception a band throws is thrown again here once all are done.
#include <cstdint>

namespace rtl
{

namespace bands
{
using TCall = void (*)(const void *Band, int32_t Index);
void Run(int32_t Count, TCall Call, const void *Band);
} // namespace bands

template <typename F> void RunBands(int32_t Count, const F &Band)
{
    if (Count == 1) {
        Band(0);
        return;
    }
    bands::Run(
        Count, [](const void *B, int32_t Index) { (*static_cast<const F *>(B))(Index); }, &Band);
}

} // namespace rtl
