// A text layer's look at a time of the film, as the preview and the export both read it, and where
// the rendered layer page goes on an output frame.
#include "src/compose/LayerState.h"
#include "platform/gr32/Bitmap32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

using compose::TLayerClock;
using compose::TLayerRole;

// Shown from 1 s to 3 s, fading in over half a second.
compose::TLayerTiming FadingIn()
{
    compose::TLayerTiming L;
    L.Begin = L.ShowBegin = 1000;
    L.End = L.ShowEnd = 3000;
    L.In = {atArrival};
    L.AnimIn = 500;
    return L;
}

TEST(LayerState, FadeInOverTheCutForBothClocks)
{
    struct TCase {
        const char *Name;
        int64_t T;
        bool SwitchOn;
        float Transparent;
        int64_t Prev, Next; // the window this layer alone leaves
    };
    const TCase cases[] = {
        {"before the cut", 500, true, 1.0f, 500, 1000}, {"inside the fade", 1250, true, 0.5f, 1249, 1251},
        {"full", 2000, true, 0.0f, 1000, 3000},         {"after the cut", 3500, true, 1.0f, 3000, 3500},
        {"switch off", 2000, false, 1.0f, 1000, 3000},
    };
    for (TLayerClock clock : {TLayerClock::Preview, TLayerClock::Film})
        for (const TCase &c : cases) {
            SCOPED_TRACE(testing::Message() << c.Name << (clock == TLayerClock::Film ? " film" : " preview"));
            compose::TLayerMoment at;
            at.T = c.T;
            at.Clock = clock;
            at.SwitchOn = c.SwitchOn;
            // The layer as left by a pass at full view: shown, opaque.
            const compose::TLayerLook now{true, 0.0f, laNone, 0.0f};
            compose::TLayerWindow window{c.T, c.T};
            const compose::TLayerStep step = compose::LayerStateAt(FadingIn(), now, at, window);
            EXPECT_NEAR(step.Look.Transparent, c.Transparent, 1e-6);
            EXPECT_EQ(step.Shows, c.Transparent < 1.0f);
            // A layer that must not show is made transparent, never hidden.
            EXPECT_TRUE(step.Look.Visible);
            EXPECT_EQ(step.Look.Phase, laNone);
            // The film renders the next frame again when a layer that showed goes out of view.
            const bool tight = c.T == 1250 || (clock == TLayerClock::Film && c.Transparent == 1.0f);
            EXPECT_EQ(window.PrevTime, tight ? c.T - 1 : c.Prev);
            EXPECT_EQ(window.NextTime, tight ? c.T + 1 : c.Next);
        }
}

TEST(LayerState, WhereTheWindowAndTheFilmDiffer)
{
    const compose::TLayerLook now{true, 0.0f, laNone, 0.0f};
    struct TCase {
        const char *Name;
        TLayerClock Clock;
        TLayerRole Role;
        int64_t T;
        bool EndIncluded;
        float Transparent;
        float Progress;
    };
    const TCase cases[] = {
        // The layer being edited keeps its look: the user sees what they change.
        {"edited in the fade", TLayerClock::Preview, TLayerRole::Edited, 1250, false, 0.0f, 0.0f},
        // A layer of the title open on the timeline shows whole, without its animation.
        {"open title before its cut", TLayerClock::Preview, TLayerRole::OpenTitle, 500, false, 0.0f, -1.0f},
        // A title's layer in the window shows on its last millisecond too.
        {"title's last ms in the window", TLayerClock::Preview, TLayerRole::Timed, 3000, true, 0.0f, 0.0f},
        {"last ms in the film", TLayerClock::Film, TLayerRole::Timed, 3000, false, 1.0f, 0.0f},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        compose::TLayerTiming timing = FadingIn();
        timing.ShowEndIncluded = c.EndIncluded;
        compose::TLayerMoment at;
        at.T = c.T;
        at.Clock = c.Clock;
        at.Role = c.Role;
        compose::TLayerWindow window{c.T, c.T};
        const compose::TLayerStep step = compose::LayerStateAt(timing, now, at, window);
        EXPECT_NEAR(step.Look.Transparent, c.Transparent, 1e-6);
        EXPECT_NEAR(step.Look.Progress, c.Progress, 1e-6);
    }
}

TEST(LayerState, TitleLayerFittedToAShorterTrack)
{
    // A layer from 1 s to 3 s of a 4 s title, on a 2 s track: the preview squeezes its span with the
    // track; the film reads it the same way while it has a span of its own.
    for (TLayerClock clock : {TLayerClock::Preview, TLayerClock::Film}) {
        compose::TTitleFit fit;
        fit.Begin = 10000;
        fit.End = 12000;
        fit.TrackLength = 2000;
        fit.LayerCutBegin = 1000;
        fit.LayerCutEnd = 3000;
        fit.Total = 4000;
        fit.AnimIn = fit.AnimOut = 1500;
        fit.HasIn = fit.HasOut = true;
        compose::FitTitleSpan(fit, clock);
        EXPECT_EQ(fit.Begin, 10500);
        EXPECT_EQ(fit.End, 11500);
        EXPECT_EQ(fit.AnimIn, 750);
        EXPECT_EQ(fit.AnimOut, 750);
    }
}

TEST(LayerState, LayerPageOnTheFrame)
{
    struct TCase {
        const char *Name;
        compose::TLayerPlacement Place;
        TPoint Layers, Target;
        TRect Expected;
    };
    const TCase cases[] = {
        {"page of the frame's shape",
         {{1280, 720}, {1280, 720}, false, false, {16, 9}},
         {1280, 720},
         {1280, 720},
         {0, 0, 1280, 720}},
        {"narrower page centred",
         {{1280, 720}, {960, 720}, false, false, {4, 3}},
         {960, 720},
         {1280, 720},
         {160, 0, 1120, 720}},
        {"dvd of the project's shape",
         {{720, 576}, {720, 405}, true, true, {16, 9}},
         {720, 405},
         {720, 576},
         {0, 0, 720, 576}},
        {"4:3 project on a 16:9 dvd",
         {{720, 576}, {540, 405}, true, true, {4, 3}},
         {540, 405},
         {720, 576},
         {90, 71, 630, 505}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(compose::LayerPlace(c.Place, c.Layers, c.Target), c.Expected);
    }
}

// Layers drawn only where they hold something leave the frame as the whole page's blend does.
TEST(LayerState, TheVisiblePartsOfTheLayersBlendAsTheWholePage)
{
    struct TCase {
        const char *Name;
        std::vector<TRect> Drawn; // on an empty page, half transparent at their edges
        std::vector<TRect> Parts;
    };
    const TCase cases[] = {
        {"nothing", {}, {}},
        {"the top left pixel", {{0, 0, 1, 1}}, {{0, 0, 1, 1}}},
        {"the bottom right pixel", {{63, 35, 64, 36}}, {{63, 35, 64, 36}}},
        {"a title low on the page", {{5, 26, 50, 33}}, {{5, 26, 50, 32}, {5, 32, 50, 33}}},
        {"a picture high and a title low",
         {{40, 2, 60, 10}, {5, 26, 50, 33}},
         {{40, 2, 60, 10}, {5, 26, 50, 32}, {5, 32, 50, 33}}},
        {"the whole page", {{0, 0, 64, 36}}, {{0, 0, 64, 16}, {0, 16, 64, 32}, {0, 32, 64, 36}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap32 layers;
        layers.SetSize(64, 36);
        layers.Clear(0);
        layers.SetDrawMode(dmBlend);
        layers.SetCombineMode(cmBlend);
        for (const TRect &d : c.Drawn)
            for (int32_t y = d.Top; y < d.Bottom; ++y)
                for (int32_t x = d.Left; x < d.Right; ++x) {
                    const bool edge = x == d.Left || y == d.Top;
                    layers.SetPixel(
                        x, y, (edge ? 0x80000000u : 0xFF000000u) | uint32_t(x * 3 + y * 5) << 8 | 0x40u);
                }
        // Colour with no cover stays out of the parts.
        if (layers.Pixel(0, 0) == 0)
            layers.SetPixel(0, 0, 0x00FFFFFFu);
        EXPECT_EQ(compose::VisibleParts(layers), c.Parts);
        for (const TPoint frameSize : {TPoint{64, 36}, TPoint{80, 36}}) {
            TBitmap32 whole, part;
            whole.SetSize(frameSize.X, frameSize.Y);
            for (int32_t y = 0; y < whole.Height(); ++y)
                for (int32_t x = 0; x < whole.Width(); ++x)
                    whole.SetPixel(x, y, 0xFF000000u | uint32_t((x * 7919 + y * 104729) & 0xFFFFFF));
            part.Assign(whole);
            compose::TLayerPlacement place{frameSize, {64, 36}, false, false, {16, 9}};
            compose::DrawLayers(whole, layers, place);
            place.ContentKnown = true;
            place.Content = compose::VisibleParts(layers);
            compose::DrawLayers(part, layers, place);
            EXPECT_EQ(std::memcmp(whole.Bits(), part.Bits(), size_t(whole.Width() * whole.Height()) * 4), 0)
                << frameSize.X;
        }
    }
}

} // namespace
