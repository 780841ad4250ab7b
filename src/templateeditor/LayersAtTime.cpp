/*
 * Brings a view's layers to time T by walking its pages and, for each layer with an animation
 * record, asking compose::LayerStateAt for a step and applying it. The atomic flag admits one pass
 * at a time, and the optional mutex covers just the change of a GIF frame. One window object is
 * passed along with each layer's step and is closed after the walk, and its bounds become Prev and
 * Next. Exceptions are caught per layer and again around the whole walk, so a pass that has
 * started still answers true.
 */
#include "src/templateeditor/LayersAtTime.h"

#include "platform/rtl/SwallowedException.h"
#include "src/compose/LayerState.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/LayerAnimationRec.h"

#include <exception>

namespace
{
compose::TLayerTiming TimingOf(const TLayerAnimationRec &R)
{
    compose::TLayerTiming L;
    L.Begin = L.ShowBegin = R.LayerCutBegin;
    L.End = L.ShowEnd = R.LayerCutEnd;
    L.AnimIn = int32_t(R.AnimTimeIn);
    L.AnimOut = int32_t(R.AnimTimeOut);
    L.In = R.AnimationIn;
    L.Out = R.AnimationOut;
    L.RunLineHoriz = R.RunLineHorizDirection;
    L.RunLineVert = R.RunLineVertDirection;
    L.EaseIn = R.TypeAnimationIn;
    L.EaseOut = R.TypeAnimationOut;
    L.DirectionIn = R.TypeDirectionIn;
    L.DirectionOut = R.TypeDirectionOut;
    L.CornerIn = R.CornerDirectionIn;
    L.CornerOut = R.CornerDirectionOut;
    L.Transparent = R.Transparent;
    return L;
}

TVyqImage *AnimatedGif(TVyqLayer *Layer)
{
    auto *picture = dynamic_cast<TVyqLayerPicture *>(Layer);
    if (picture == nullptr || picture->Image() == nullptr || !picture->Image()->AnimatedGIF())
        return nullptr;
    return picture->Image();
}
} // namespace

bool ShowLayersAtTime(const TLayersAtTime &Layers, int64_t T, int64_t &Prev, int64_t &Next)
{
    // Without a shared Lock this local flag stands in; it starts false, so the exchange below lets
    // the pass run.
    std::atomic<bool> idle{false};
    std::atomic<bool> &lock = Layers.Lock != nullptr ? *Layers.Lock : idle;
    // The exchange tests and sets the flag in one step, so two threads cannot both get through. On
    // this early return Prev and Next are left as the caller had them.
    if (lock.exchange(true))
        return false;
    // Clears the flag on each way out. It is declared after the exchange on purpose: a refused
    // pass must not clear the flag of the one that is running.
    struct TRelease {
        std::atomic<bool> &L;
        ~TRelease() { L.store(false); }
    } release{lock};

    compose::TLayerWindow window{T, T, false};
    bool changed = false;
    try {
        TVyqView *view = Layers.View;
        const int32_t pages = view != nullptr && view->Pages() != nullptr ? view->Pages()->Count() : 0;
        for (int32_t p = 0; p < pages; ++p) {
            auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(p));
            if (page == nullptr || page->Layers() == nullptr)
                continue;
            for (int32_t l = 0; l < page->Layers()->Count(); ++l) {
                auto *layer = dynamic_cast<TVyqLayer *>(page->Layers()->Items(l));
                const PLayerAnimationRec rec = LayerAnimationRecOf(layer);
                if (rec == nullptr)
                    continue;
                TVyqImage *gif = AnimatedGif(layer);
                compose::TLayerMoment at;
                at.T = T;
                at.Clock = compose::TLayerClock::Preview;
                at.Role = layer == Layers.Active ? compose::TLayerRole::Edited : compose::TLayerRole::Timed;
                at.Picture = gif != nullptr ? compose::TLayerPicture::Gif : compose::TLayerPicture::Still;
                // One try per layer: a layer that throws is logged by its ID and the loop carries
                // on with the next.
                try {
                    const compose::TLayerStep step =
                        compose::LayerStateAt(TimingOf(*rec), compose::LookOf(*layer), at, window);
                    // This stands before the Edited check, so a GIF that is being edited still
                    // gets its frame.
                    if (gif != nullptr && step.GifTime >= 0) {
                        changed = true;
                        // Owns nothing until GifLock is given, and unlocks at the end of this
                        // block, before the layer's look is read or changed.
                        std::unique_lock<std::mutex> guard;
                        if (Layers.GifLock != nullptr)
                            guard = std::unique_lock<std::mutex>(*Layers.GifLock);
                        gif->SetGifFrameTime(step.GifTime);
                    }
                    if (at.Role == compose::TLayerRole::Edited)
                        continue;
                    // The look is taken on both sides of the step, so a step that leaves all four
                    // compared values alone does not count as a change.
                    const compose::TLayerLook before = compose::LookOf(*layer);
                    compose::ApplyLayerStep(*layer, step);
                    const compose::TLayerLook after = compose::LookOf(*layer);
                    changed = changed || before.Visible != after.Visible ||
                              before.Transparent != after.Transparent || before.Phase != after.Phase ||
                              before.Progress != after.Progress;
                } catch (const std::exception &) {
                    LogSwallowedException("ShowLayersAtTime", QString::number(layer->ID()));
                }
            }
        }
    } catch (const std::exception &) {
        LogSwallowedException("ShowLayersAtTime", QString::number(T));
    }
    // Something moves at T, so the window shrinks to one ms either side: T = 500 gives 499 and
    // 501. T = 0 is treated the same way and gives -1 and 1.
    if (changed || window.Busy || T == 0) {
        window.PrevTime = T - 1;
        window.NextTime = T + 1;
    }
    compose::CloseLayerWindow(window, T, Layers.Duration);
    Prev = window.PrevTime;
    Next = window.NextTime;
    return true;
}
