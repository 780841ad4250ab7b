/*
 * Walks the text row and then the video row, works out each layer's state at one project time and
 * applies it, while a single window gathers the interval in which nothing changes. The lock is
 * taken for one layer at a time and released before the GIF callback. The window reaches the
 * caller through a destructor, so it is returned on an exception too.
 */
#include "src/preview/VisibleLayerPass.h"

#include "platform/rtl/LockOrder.h"
#include "src/compose/LayerState.h"
#include "src/foundation/AppLog.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/timeline/LayerTrack.h"

#include <exception>

namespace
{

bool IsGif(TVyqLayer *V)
{
    auto *picture = dynamic_cast<TVyqLayerPicture *>(V);
    return picture && picture->Image() && picture->Image()->AnimatedGIF();
}

bool IsVideo(TVyqLayer *V)
{
    auto *picture = dynamic_cast<TVyqLayerPicture *>(V);
    return picture && picture->Image() && picture->Image()->IsVideo();
}

bool InTitle(const TLayerTrack *Track, const TVyqLayer *V)
{
    if (!Track)
        return false;
    for (int64_t k = 0; k < Track->VyqCount(); ++k)
        if (Track->GetVyqLayerFromIndex(k) == V)
            return true;
    return false;
}

// The step is computed for every role, since it also feeds Window and the GIF time, but only Timed
// and OpenTitle layers are written. An Edited layer keeps its look while it is being worked on.
void PassLayer(const TVisibleLayerPassInput &In, compose::TLayerWindow &Window, int64_t Pos, bool TextRow,
               bool SwitchOn, const TLayerTrack &T, TVyqLayer *V, const TVyqRec &R)
{
    compose::TLayerMoment at;
    at.T = Pos;
    at.Clock = compose::TLayerClock::Preview;
    at.SwitchOn = SwitchOn;
    at.Picture = IsGif(V) ? compose::TLayerPicture::Gif : compose::TLayerPicture::Still;
    if (V == In.Active)
        at.Role = compose::TLayerRole::Edited;
    else if (TextRow && In.Active && InTitle(In.SelectedTitle, V))
        at.Role = compose::TLayerRole::OpenTitle;
    const compose::TLayerTiming timing = compose::PreviewLayerTiming(T, R);
    compose::TLayerStep step;
    {
        // Reading the look and writing the step share one hold of the lock, so a painter under the
        // same lock cannot see a half-applied step.
        const TRankedLock lock(In.LayerLock, TLockRank::UpdateLayer);
        step = compose::LayerStateAt(timing, compose::LookOf(*V), at, Window);
        if (at.Role == compose::TLayerRole::Timed) {
            try {
                compose::ApplyLayerStep(*V, step);
            } catch (const std::exception &E) {
                if (AppLog)
                    AppLog->LogW(QStringLiteral("VyqUpdateVisibleLayer: ") + QString::fromUtf8(E.what()));
            }
        } else if (at.Role == compose::TLayerRole::OpenTitle) {
            compose::ApplyLayerStep(*V, step);
        }
    }
    // Without the lock: the GIF's time may be set on the main thread, which paints under it.
    if (step.GifTime >= 0 && In.SetGifTime)
        In.SetGifTime(V, step.GifTime);
}

} // namespace

void VisibleLayerPass(const TVisibleLayerPassInput &In, int64_t Pos, int64_t &Prev, int64_t &Next)
{
    // The interval is handed back also when a layer fails.
    struct TEnd {
        compose::TLayerWindow Window;
        int64_t Pos, Duration;
        int64_t &Prev, &Next;
        ~TEnd()
        {
            // Closing must come before the copies below, because it can still change both ends.
            // Prev and Next are written nowhere else, so they hold no result while the pass runs.
            compose::CloseLayerWindow(Window, Pos, Duration);
            Prev = Window.PrevTime;
            Next = Window.NextTime;
        }
    } end{{Pos, Pos}, Pos, In.ProjectDuration, Prev, Next};
    const struct {
        TlayersList *List;
        bool On;
        bool Text;
    } rows[2] = {{In.TextLayers, In.TextLayersOn, true}, {In.VideoLayers, In.VideoLayersOn, false}};
    // A row that is switched off is still walked; its switch goes into the step as SwitchOn.
    for (const auto &row : rows) {
        if (!row.List)
            continue;
        for (int32_t i = 0; i < row.List->Count(); ++i) {
            TLayerTrack *track = row.List->GetLayer(i);
            if (!track)
                continue;
            for (int64_t k = 0; k < track->VyqCount(); ++k) {
                TVyqLayer *v = track->GetVyqLayerFromIndex(k);
                TVyqRec *r = track->GetVyqRecFromIndex(k);
                // The selected layer takes part only when it is a GIF or a video; otherwise it
                // neither changes nor affects the interval.
                if (!v || !r || (v == In.Active && !IsGif(v) && !IsVideo(v)))
                    continue;
                PassLayer(In, end.Window, Pos, row.Text, row.On, *track, v, *r);
            }
        }
    }
}
