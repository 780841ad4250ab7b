// The sound engine for a user whose ALSA configuration crashes ALSA's own device listing.
#include "platform/audio/Bass.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The editor opens the default output as it starts: with a PCM named with 124 characters in
// ~/.asoundrc and no sound server, that aborted inside ALSA.
TEST(BassUnderAlsaTest, TheDefaultOutputOpensUnderAConfigurationThatCrashesAlsasListing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::TempDir Home;
    testsupport::WriteFileBytes(Home.file(QStringLiteral(".asoundrc")),
                                "pcm." + QByteArray(124, 'p') + " { type null }\n");
    EXPECT_EXIT(
        {
            setenv("HOME", Home.path().toLocal8Bit().constData(), 1);
            setenv("XDG_CONFIG_HOME", Home.file(QStringLiteral(".config")).toLocal8Bit().constData(), 1);
            setenv("PULSE_SERVER",
                   ("unix:" + Home.file(QStringLiteral("no-server"))).toLocal8Bit().constData(), 1);
            unsetenv("ALSA_CONFIG_PATH");
            unsetenv("SDL_AUDIODRIVER");
            // Where no output opens, the editor goes on with the no-sound device.
            const bool Opened =
                BASS_Init(-1, 44100, 0, nullptr, nullptr) || BASS_Init(0, 44100, 0, nullptr, nullptr);
            BASS_Free();
            std::_Exit(Opened ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}
