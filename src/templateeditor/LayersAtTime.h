#pragma once
// Brings the layers of the edited page to one time of the template: each shown within its span,
// fading or moving by its animations, a GIF at its frame; and the quiet window around that time in
// which nothing changes. The layer being edited is never touched.
#include <atomic>
#include <cstdint>
#include <mutex>

class TVyqLayer;
class TVyqView;

struct TLayersAtTime {
    TVyqView *View = nullptr;
    const TVyqLayer *Active = nullptr;
    int64_t Duration = 0;              // ms of the template
    std::atomic<bool> *Lock = nullptr; // a pass that finds it set does nothing
    std::mutex *GifLock = nullptr;     // held while a GIF's frame changes (the painter holds it too)
};

// Prev and Next: nothing changes while Prev < T < Next. False when another pass was running.
bool ShowLayersAtTime(const TLayersAtTime &Layers, int64_t T, int64_t &Prev, int64_t &Next);
