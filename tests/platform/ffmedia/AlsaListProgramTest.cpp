// Sound output for a user whose ALSA configuration crashes ALSA's own device listing.
#include "platform/ffmedia/AlsaListProgram.h"
#include "platform/ffmedia/FFPlayer.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <SDL.h>

#include <cstdlib>
#include <cstring>

// A PCM named with 124 characters or more in ~/.asoundrc aborts ALSA's listing, which SDL's ALSA
// driver runs when sound starts: the player's sound starts, off ALSA; a shorter name leaves SDL as it was.
TEST(AlsaListProgramTest, SoundStartsUnderAConfigurationThatCrashesAlsasListing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct TCase {
        int Length;
        bool OffAlsa;
    };
    for (const TCase C : {TCase{123, false}, TCase{124, true}}) {
        SCOPED_TRACE(C.Length);
        testsupport::TempDir Home;
        testsupport::WriteFileBytes(Home.file(QStringLiteral(".asoundrc")),
                                    "pcm." + QByteArray(C.Length, 'p') + " { type null }\n");
        EXPECT_EXIT(
            {
                // No driver chosen and no sound server: SDL would go to ALSA.
                setenv("HOME", Home.path().toLocal8Bit().constData(), 1);
                setenv("XDG_CONFIG_HOME", Home.file(QStringLiteral(".config")).toLocal8Bit().constData(), 1);
                setenv("PULSE_SERVER",
                       ("unix:" + Home.file(QStringLiteral("no-server"))).toLocal8Bit().constData(), 1);
                unsetenv("ALSA_CONFIG_PATH");
                unsetenv("SDL_AUDIODRIVER");
                if (!C.OffAlsa) {
                    KeepSdlAudioOffACrashingAlsa();
                    std::_Exit(SDL_GetHint(SDL_HINT_AUDIODRIVER) ? 4 : 0);
                }
                TFFPlayer Player;
                if (!Player.InitSDL())
                    std::_Exit(2);
                std::_Exit(std::strcmp(SDL_GetCurrentAudioDriver(), "alsa") == 0 ? 3 : 0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// A driver the user chose is left alone, whatever ALSA does.
TEST(AlsaListProgramTest, AChosenDriverIsLeftAlone)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::TempDir Dir;
    const QString Crashing = Dir.file(QStringLiteral("list.sh"));
    testsupport::WriteFileBytes(Crashing, "#!/bin/sh\nulimit -c 0\nkill -ABRT $$\n");
    QFile::setPermissions(Crashing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            SetAlsaListProgram(Crashing);
            KeepSdlAudioOffACrashingAlsa();
            std::_Exit(std::strcmp(SDL_GetHint(SDL_HINT_AUDIODRIVER), "dummy") == 0 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}
