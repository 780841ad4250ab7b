// The main preview shows the pan-zoom motion of photos and video clips: the engine's players draw
// the moving window without any window of their own.
#include "src/preview/Players.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Thread.h"
#include "src/foundation/TempManager.h"
#include "src/preview/PlayerContext.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{

using testsupport::WaitUntil;

// 'r' for red, 'b' for blue, '?' otherwise; the encoder leaves flat colours near their values.
char Tone(TColor32 C)
{
    const int r = (C >> 16) & 0xFF, b = C & 0xFF;
    return r > 200 && b < 60 ? 'r' : b > 200 && r < 60 ? 'b' : '?';
}

} // namespace

TEST(PanZoomPreview, PhotoAndVideoMoveFromTheirStartWindowToTheirEnd)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempManagerInitialization();
    InstallVideoItemServices();
    testsupport::TempDir dir;
    testsupport::ProgramFolderScope program;
    testsupport::CurrentDirScope cwd{dir.path()};

    // Left half red, right half blue; the motion pans from the left half to the right one.
    TBitmap32 picture(320, 160);
    picture.Clear(0xFF0000FFu);
    picture.FillRectS(0, 0, 160, 160, 0xFFFF0000u);
    const QString photoFile = dir.file(QStringLiteral("halves.png"));
    ASSERT_TRUE(picture.Image().save(photoFile));
    const QString clipFile = mediafixtures::Make(
        QStringLiteral("halves.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=blue:s=320x160:r=25:d=2,drawbox=x=0:y=0:w=160:h=160:color=red:t=fill"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
         QStringLiteral("ultrafast"), QStringLiteral("-qp"), QStringLiteral("0"), QStringLiteral("-pix_fmt"),
         QStringLiteral("yuv420p"), QStringLiteral("-f"), QStringLiteral("mp4")});
    if (clipFile.isEmpty())
        GTEST_SKIP() << "no ffmpeg program for the fixture";

    for (const bool video : {false, true}) {
        SCOPED_TRACE(video ? "video clip" : "photo");
        std::unique_ptr<TVideoItem> item;
        if (video) {
            auto clip = std::make_unique<TVideoItemFile>();
            ASSERT_TRUE(clip->LoadFromFileVideo(clipFile));
            clip->CutBegin = 0;
            clip->CutEnd = 2000;
            item = std::move(clip);
        } else {
            auto photo = std::make_unique<TVideoItemPhoto>();
            photo->TypeItem = 2;
            photo->PhotoFile = photoFile;
            photo->PhotoSize = photo->OrigSize = TPoint{320, 160};
            photo->Duration = 2000;
            item = std::move(photo);
        }
        item->Transition.Duration = 0;
        item->PanZoomInfo.Apply = true;
        item->PanZoomInfo.RectBgn = TFloatRect{0, 0, 0.5f, 1};
        item->PanZoomInfo.RectEnd = TFloatRect{0.5f, 0, 1, 1};
        item->time_offset_us = 0;
        item->SetID(1);
        TTimeLineModel timeLine;
        timeLine.AddEmptyFrame()->SetDataPointer(item.get());

        TPlayers engine(&timeLine);
        // The picture the player handed over, in the slot on show.
        const auto shown = [&](double X) {
            TPlayerContext *c = engine.MainContext();
            TFrameRec &f = c->FFrames[size_t(c->IdxFramePlay.load())];
            TSlotLock l(f, QStringLiteral("test"));
            const TBitmap32 &b = *f.BmpOrig;
            return b.Empty() ? '?' : Tone(b.ScanLine(b.Height() / 2)[int(b.Width() * X)]);
        };
        // At the start the window is the red half; from 1.8 s on both its sides lie on the blue one.
        for (const int64_t t : {int64_t(0), int64_t(1840000)}) {
            const char tone = t == 0 ? 'r' : 'b';
            engine.Seek(t, true, true);
            EXPECT_TRUE(WaitUntil([&] { return shown(0.15) == tone && shown(0.9) == tone; }, 30000))
                << "at " << t << ": " << shown(0.15) << shown(0.9);
        }
    }
}
