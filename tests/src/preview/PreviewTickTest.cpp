// The sound of a transition: each clip's share of the cross-fade, under its own envelope.
#include "src/preview/PreviewTick.h"

#include "src/preview/PlayerContext.h"
#include "src/timeline/VolumeMapControl.h"

#include <gtest/gtest.h>

#include <memory>

// Runs a table of clips through CrossFadeVolume, each row giving a volume, a gain, an optional
// envelope, a position and a fade share, and compares the integer result.
TEST(PreviewTickTest, ACrossFadeSharesEachClipsEnvelopedVolumeByTheTransitionsProgress)
{
    // An envelope from 100 % at 0 s down to 50 % at 2 s.
    auto envelope = std::make_shared<TVolumeMapControl>();
    // Envelope points are in milliseconds while the cases' PosUs is in microseconds, so 1'000'000
    // falls halfway between the points, at 75 %.
    envelope->AddPoint(TVolumePoint{0, 100}, false);
    envelope->AddPoint(TVolumePoint{2000, 50}, true);

    struct Case {
        const char *What;
        int32_t Volume;
        double Gain;
        bool Enveloped;
        int64_t PosUs;
        float Share;
        int32_t Expected;
    };
    // The envelope scales the volume before the share does: 100 at 75 % and a 0.25 share is 18.75,
    // rounded to 19. With gain 2.0 the expected 25 is just 100 * 0.25.
    const Case cases[] = {
        {"incoming at a quarter", 128, 1.0, false, 0, 0.25f, 32},
        {"outgoing at a quarter", 128, 1.0, false, 0, 0.75f, 96},
        {"incoming under its envelope's middle", 100, 1.0, true, 1'000'000, 0.25f, 19},
        {"outgoing under its envelope's end", 100, 1.0, true, 2'000'000, 0.75f, 38},
        {"an amplified clip ignores its envelope", 100, 2.0, true, 2'000'000, 0.25f, 25},
        {"never above the players' range", 200, 1.0, false, 0, 1.0f, 128},
        {"silent at the start of the fade-in", 128, 1.0, false, 0, 0.0f, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        TContextItem item;
        item.Volume = c.Volume;
        item.GainVolume = c.Gain;
        if (c.Enveloped)
            item.Envelope = envelope;
        EXPECT_EQ(CrossFadeVolume(item, c.PosUs, c.Share), c.Expected);
    }
}
