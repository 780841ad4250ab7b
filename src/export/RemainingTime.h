#pragma once
// The time a run still needs, told from the progress it makes: nothing until the run has gone on
// long enough and moved far enough since progress was first seen for its pace to mean something.
#include <cstdint>
#include <optional>

class TRemainingTime
{
public:
    // What the pace is measured over at least.
    static constexpr uint32_t MinElapsedMs = 3000;
    static constexpr double MinShare = 0.01;

    void Reset() { FStarted = false; }
    // Share (0..1) of the work done at NowMs (a tick count): the milliseconds left, or nothing while
    // they cannot be told yet.
    std::optional<int64_t> Estimate(uint32_t NowMs, double Share);

private:
    bool FStarted = false;
    uint32_t FStartMs = 0;
    double FStartShare = 0;
};
