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

// An export runs its stages one after the other: preparing the files and the sound take seconds, the
// picture nearly all the time. Its time left is told from the picture's own pace once that stage
// moves (VideoDone of VideoMax); the bars of the stages before it say nothing of it.
std::optional<int64_t> ExportTimeLeft(TRemainingTime &Pace, uint32_t NowMs, int32_t VideoDone,
                                      int32_t VideoMax);
