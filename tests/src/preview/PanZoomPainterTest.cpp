// The pan-zoom motion the preview's players are given: the window at a time and its drawing without
// a GPU, the same as the film's.
#include "common/TestSupport.h"
#include "platform/gr32/Bitmap32.h"
#include "src/compose/FramePlacement.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/PlayerImage.h"
#include "src/media/PlayerNew.h"
#include "src/media/PlayerNewFrameHook.h"
#include "src/project/VideoItem.h"

#include <QImage>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace
{

bool Near(const TFloatRect &A, const TFloatRect &B)
{
    return std::abs(A.Left - B.Left) < 1e-5 && std::abs(A.Top - B.Top) < 1e-5 &&
           std::abs(A.Right - B.Right) < 1e-5 && std::abs(A.Bottom - B.Bottom) < 1e-5;
}

std::string Text(const TFloatRect &R)
{
    return "{" + std::to_string(R.Left) + ", " + std::to_string(R.Top) + ", " + std::to_string(R.Right) +
           ", " + std::to_string(R.Bottom) + "}";
}

class TClipPlayerNew : public TPlayerNew
{
public:
    void SetItem(TObject *Item) { FVideoItem = Item; }
};

} // namespace

TEST(PreviewPanZoom, WindowAtTimesTurnsAndFlips)
{
    const TPanZoomPainter painter = compose::PlayerPanZoomPainter();
    ASSERT_TRUE(painter.WindowAt);
    ASSERT_TRUE(painter.Draw);
    // From the whole picture to its lower right quarter, straight.
    const TFloatRect whole{0, 0, 1, 1}, quarter{0.5f, 0.5f, 1, 1};
    struct TCase {
        const char *Name;
        TPlayClipKind Kind;
        int64_t TimeBgn, Duration; // ms, -1 = the whole clip
        int32_t Angle;
        bool FlipH, FlipV;
        int64_t APTS; // the player's microseconds
        TFloatRect Expected;
    };
    // The photo lasts 4 s; the video clip is cut from 10 s to 14 s of its file, its player counting
    // in the file's time.
    const TCase cases[] = {
        {"photo start", pckPhoto, -1, -1, 0, false, false, 0, whole},
        {"photo middle", pckPhoto, -1, -1, 0, false, false, 2000000, {0.25f, 0.25f, 1, 1}},
        {"photo end", pckPhoto, -1, -1, 0, false, false, 4000000, quarter},
        {"photo after its end", pckPhoto, -1, -1, 0, false, false, 5000000, quarter},
        {"photo before its motion", pckPhoto, 1000, 2000, 0, false, false, 500000, whole},
        {"photo middle of its motion", pckPhoto, 1000, 2000, 0, false, false, 2000000, {0.25f, 0.25f, 1, 1}},
        {"photo after its motion", pckPhoto, 1000, 2000, 0, false, false, 3500000, quarter},
        {"photo motion of no length", pckPhoto, 1000, 0, 0, false, false, 0, quarter},
        {"video start", pckVideoFile, -1, -1, 0, false, false, 10000000, whole},
        {"video frame before its cut", pckVideoFile, -1, -1, 0, false, false, 9960000, whole},
        {"video middle", pckVideoFile, -1, -1, 0, false, false, 12000000, {0.25f, 0.25f, 1, 1}},
        {"video end", pckVideoFile, -1, -1, 0, false, false, 14000000, quarter},
        {"video middle of its motion",
         pckVideoFile,
         11000,
         2000,
         0,
         false,
         false,
         12000000,
         {0.25f, 0.25f, 1, 1}},
        {"video before its motion", pckVideoFile, 11000, 2000, 0, false, false, 10500000, whole},
        {"flipped across", pckPhoto, -1, -1, 0, true, false, 4000000, {0, 0.5f, 0.5f, 1}},
        {"flipped up and down", pckPhoto, -1, -1, 0, false, true, 4000000, {0.5f, 0, 1, 0.5f}},
        {"both flips", pckPhoto, -1, -1, 180, true, true, 4000000, {0, 0, 0.5f, 0.5f}},
        {"half turn", pckPhoto, -1, -1, 180, false, false, 4000000, quarter},
        {"quarter turn", pckPhoto, -1, -1, 90, false, false, 4000000, quarter},
        {"quarter turn flipped across", pckPhoto, -1, -1, 90, true, false, 4000000, {0.5f, 0, 1, 0.5f}},
        {"quarter turn flipped up and down",
         pckVideoFile,
         -1,
         -1,
         270,
         false,
         true,
         14000000,
         {0, 0.5f, 0.5f, 1}},
        {"left quarter turn flipped across", pckPhoto, -1, -1, -90, true, false, 4000000, {0.5f, 0, 1, 0.5f}},
    };
    for (const TCase &c : cases) {
        TPlayClip clip;
        clip.Kind = c.Kind;
        clip.PanZoomInfo.Apply = true;
        clip.PanZoomInfo.RectBgn = whole;
        clip.PanZoomInfo.RectEnd = quarter;
        clip.PanZoomInfo.TimeBgn = c.TimeBgn;
        clip.PanZoomInfo.Duration = c.Duration;
        clip.Angle = c.Angle;
        clip.FlipH = c.FlipH;
        clip.FlipV = c.FlipV;
        if (c.Kind == pckPhoto) {
            clip.Duration = 4000;
        } else {
            clip.CutBegin = 10000;
            clip.CutDuration = 4000;
        }
        const TFloatRect got = painter.WindowAt(clip, c.APTS);
        EXPECT_TRUE(Near(got, c.Expected)) << c.Name << ": " << Text(got);

        // Straight, the film shows the same window at the same moment of the clip.
        if (c.Angle == 0 && !c.FlipH && !c.FlipV) {
            TPanZoomInfo film;
            film.RectBgn = whole;
            film.RectEnd = quarter;
            film.TimeBgn = c.TimeBgn;
            film.Duration = c.Duration;
            const int64_t start = c.Kind == pckPhoto ? 0 : clip.CutBegin * 1000;
            EXPECT_TRUE(Near(got, compose::PanZoomWindowAt(film, c.APTS - start, start, 4000000))) << c.Name;
        }
    }

    // The easing applies to the motion's progress.
    TPlayClip eased;
    eased.Kind = pckPhoto;
    eased.Duration = 4000;
    eased.PanZoomInfo.Apply = true;
    eased.PanZoomInfo.TpMotion = mtCubicIn;
    eased.PanZoomInfo.RectBgn = whole;
    eased.PanZoomInfo.RectEnd = quarter;
    EXPECT_NEAR(painter.WindowAt(eased, 2000000).Left, 0.5 * 0.125, 1e-6);
}

TEST(PreviewPanZoom, MirroringTable)
{
    struct TCase {
        int32_t Angle;
        bool FlipH, FlipV;
        TFloatRect Expected;
    };
    const TFloatRect r{0.1f, 0.2f, 0.4f, 0.6f};
    for (const TCase &c :
         {TCase{0, true, false, {0.6f, 0.2f, 0.9f, 0.6f}}, TCase{90, true, false, {0.1f, 0.4f, 0.4f, 0.8f}},
          TCase{0, false, true, {0.1f, 0.4f, 0.4f, 0.8f}}, TCase{270, false, true, {0.6f, 0.2f, 0.9f, 0.6f}},
          TCase{-180, true, false, {0.6f, 0.2f, 0.9f, 0.6f}}, TCase{90, false, false, r},
          TCase{45, true, true, r}})
        EXPECT_TRUE(Near(compose::MirrorPanZoomWindow(r, c.Angle, c.FlipH, c.FlipV), c.Expected))
            << c.Angle << " " << c.FlipH << c.FlipV;
}

// A photo player without a pan-zoom window draws the motion itself with the painter it was given.
TEST(PreviewPanZoom, PhotoPlayerWithoutAWindowDrawsTheMotion)
{
    testsupport::TempDir dir;
    // Left half red, right half blue.
    TBitmap32 photo(400, 200);
    photo.Clear(0xFF0000FFu);
    photo.FillRectS(0, 0, 200, 200, 0xFFFF0000u);
    const QString path = dir.file(QStringLiteral("halves.png"));
    ASSERT_TRUE(photo.Image().save(path));

    TPlayClip clip;
    clip.Kind = pckPhoto;
    clip.Duration = 2000;
    clip.PanZoomInfo.Apply = true;
    clip.PanZoomInfo.RectBgn = {0, 0, 0.5f, 0.5f};
    clip.PanZoomInfo.RectEnd = {0.5f, 0.5f, 1, 1};

    std::mutex lock;
    std::unique_ptr<TBitmap32> got;
    int64_t gotAt = -1;
    TPlayerImage player;
    player.PanZoomPainter = compose::PlayerPanZoomPainter();
    player.SetTriggerEventInMainThread(false);
    player.SetVideoHook(true);
    player.SetOnVideoHook([&](TObject *, TBitmap32 *B, int64_t T, bool &) {
        std::lock_guard<std::mutex> g(lock);
        got = std::make_unique<TBitmap32>();
        got->Assign(*B);
        gotAt = T;
    });
    player.SetFilterHeight(100);
    ASSERT_TRUE(player.Open(path, &clip, nullptr, nullptr, true, 0, 0)) << player.LastErrMsg().toStdString();

    const auto waitFor = [&](int64_t T) {
        for (int i = 0; i < 2500; ++i) {
            {
                std::lock_guard<std::mutex> g(lock);
                if (got && gotAt == T)
                    return true;
            }
            QThread::msleep(2);
        }
        return false;
    };
    struct TMoment {
        int64_t T;
        TColor32 Colour; // of the whole window
    };
    // At the start the window is the red top left quarter; at the end the blue lower right one.
    for (const TMoment &m : {TMoment{0, 0xFFFF0000u}, TMoment{2000000, 0xFF0000FFu}}) {
        if (m.T != 0)
            player.Seek(m.T, {}, false);
        ASSERT_TRUE(waitFor(m.T)) << "no frame at " << m.T;
        std::lock_guard<std::mutex> g(lock);
        // The window of 200 x 100 source pixels at the filter height.
        ASSERT_EQ(got->Height(), 100) << m.T;
        ASSERT_EQ(got->Width(), 200) << m.T;
        EXPECT_EQ(got->Pixel(10, 10), m.Colour) << m.T;
        EXPECT_EQ(got->Pixel(190, 90), m.Colour) << m.T;
    }
}

// A video clip's frames without a pan-zoom window: the painter's window drawn on the CPU; without a
// painter the picture goes on whole rather than not at all.
TEST(PreviewPanZoom, VideoFramesWithoutAWindow)
{
    TClipPlayerNew player;
    TPlayClip clip;
    clip.Kind = pckVideoFile;
    clip.VideoSize = {400, 200};
    clip.CutDuration = 2000;
    clip.PanZoomInfo.Apply = true;
    clip.PanZoomInfo.RectBgn = {0, 0, 0.5f, 0.5f};
    clip.PanZoomInfo.RectEnd = {0.5f, 0.5f, 1, 1};
    player.SetItem(&clip);
    std::unique_ptr<TBitmap32> got;
    player.SetOnVideoHook([&](TObject *, TBitmap32 *B, int64_t, bool &) {
        got = std::make_unique<TBitmap32>();
        got->Assign(*B);
    });
    struct TCase {
        const char *Name;
        bool Painter;
        int64_t APTS;
        TColor32 TopLeft, BottomRight;
    };
    const TColor32 red = 0xFFFF0000u, blue = 0xFF0000FFu;
    for (const TCase &c : {TCase{"start", true, 0, red, red}, TCase{"end", true, 2000000, blue, blue},
                           TCase{"no painter", false, 0, red, blue}}) {
        TPlayerNewFrameHook hook(player);
        if (c.Painter)
            hook.PanZoomPainter = compose::PlayerPanZoomPainter();
        TBitmap32 frame(400, 200);
        frame.Clear(blue);
        frame.FillRectS(0, 0, 200, 200, red);
        got.reset();
        bool update = false;
        hook.Run(&player, &frame, c.APTS, update);
        ASSERT_TRUE(got) << c.Name;
        // The window keeps the picture's aspect at its height.
        ASSERT_EQ(got->Width(), 400) << c.Name;
        ASSERT_EQ(got->Height(), 200) << c.Name;
        EXPECT_EQ(got->Pixel(10, 10), c.TopLeft) << c.Name;
        EXPECT_EQ(got->Pixel(390, 190), c.BottomRight) << c.Name;
        // The decoder's picture keeps its size.
        EXPECT_EQ(frame.Width(), 400) << c.Name;
    }
}
