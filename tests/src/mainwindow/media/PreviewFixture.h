#pragma once
// What the preview's window tests share: the wait that keeps the main thread's calls, timers and
// events moving, the window with the clip services and silent sound, and clips of one colour.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "src/project/VideoItemServicesBinding.h"
#include "tests/common/MainThreadWait.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <cstdlib>

namespace previewtest
{

// Keeps the main thread's queue, timers and events moving until Done or the time-out.
using testsupport::WaitUntil;

// A clip of one colour at 25 frames a second, Seconds long, of Size.
inline QString ColourClip(const char *Colour, int Seconds, const char *Size = "320x180")
{
    return mediafixtures::Make(QStringLiteral("colour-%1-%2s-%3.mp4")
                                   .arg(QLatin1String(Colour))
                                   .arg(Seconds)
                                   .arg(QLatin1String(Size)),
                               {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("color=c=%1:s=%2:r=25:d=%3")
                                    .arg(QLatin1String(Colour), QLatin1String(Size))
                                    .arg(Seconds),
                                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-f"),
                                QStringLiteral("mp4")});
}

// The main window with the clips' services and the sound output of the tests.
class PreviewTest : public testsupport::MainWindowTest
{
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        InstallVideoItemServices();
    }
};

} // namespace previewtest
