// The main preview shows a photo's pan-zoom motion: the engine's player draws the moving window
// without any window of its own.
#include "src/preview/Players.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Thread.h"
#include "src/foundation/TempManager.h"
#include "src/preview/PlayerContext.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{

template <typename F> bool WaitUntil(F Done, int TimeoutMs = 20000)
{
    QElapsedTimer T;
    T.start();
    while (!Done()) {
        if (T.elapsed() > TimeoutMs)
            return false;
        CheckSynchronize(10);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace

TEST(PanZoomPreview, ThePhotoMovesFromItsStartWindowToItsEnd)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempManagerInitialization();
    InstallVideoItemServices();
    testsupport::TempDir dir;
    testsupport::ProgramFolderScope program;
    testsupport::CurrentDirScope cwd{dir.path()};

    // Left half red, right half blue; the motion pans from the left half to the right one.
    const TColor32 red = 0xFFFF0000u, blue = 0xFF0000FFu;
    TBitmap32 picture(320, 160);
    picture.Clear(blue);
    picture.FillRectS(0, 0, 160, 160, red);
    const QString file = dir.file(QStringLiteral("halves.png"));
    ASSERT_TRUE(picture.Image().save(file));

    auto photo = std::make_unique<TVideoItemPhoto>();
    photo->TypeItem = 2;
    photo->PhotoFile = file;
    photo->PhotoSize = photo->OrigSize = TPoint{320, 160};
    photo->Duration = 2000;
    photo->Transition.Duration = 0;
    photo->PanZoomInfo.Apply = true;
    photo->PanZoomInfo.RectBgn = TFloatRect{0, 0, 0.5f, 1};
    photo->PanZoomInfo.RectEnd = TFloatRect{0.5f, 0, 1, 1};
    photo->time_offset_us = 0;
    photo->SetID(1);
    TTimeLineModel timeLine;
    timeLine.AddEmptyFrame()->SetDataPointer(photo.get());

    TPlayers engine(&timeLine);
    // The picture the player handed over, in the slot on show.
    const auto shown = [&](double X) {
        TPlayerContext *c = engine.MainContext();
        TFrameRec &f = c->FFrames[size_t(c->IdxFramePlay.load())];
        TSlotLock l(f, QStringLiteral("test"));
        const TBitmap32 &b = *f.BmpOrig;
        return b.Empty() ? 0u : b.ScanLine(b.Height() / 2)[int(b.Width() * X)] | 0xFF000000u;
    };
    struct TMoment {
        int64_t T;
        TColor32 Left, Right;
    };
    for (const TMoment &m : {TMoment{0, red, red}, TMoment{1990000, blue, blue}}) {
        engine.Seek(m.T, true, true);
        EXPECT_TRUE(WaitUntil([&] { return shown(0.1) == m.Left && shown(0.9) == m.Right; }, 10000))
            << "at " << m.T << std::hex << ": " << shown(0.1) << " " << shown(0.9);
    }
}
