// Decoding of video layers in step with the output frames of an export.
#include "src/media/VideoLayerConverter.h"
#include "platform/gr32/Bitmap32.h"
#include "src/effects/Censors.h"
#include "src/project/layers/LayerFilters.h"
#include "src/timeline/LayerTrack.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <mutex>
#include <vector>

namespace
{

// A picture layer of 640 x 480 showing a file; it keeps the last frame handed to it.
class TFakeLayerPicture : public TVideoLayerPicture
{
public:
    TFakeLayerPicture(QString File, int64_t CutBgn) : FFile(std::move(File)), FCutBgn(CutBgn) {}
    float LocationWidth() const override { return 640; }
    float LocationHeight() const override { return 480; }
    QString mID() const override { return FFile; }
    bool HasImage() const override { return true; }
    QString ImageFileName() const override { return FFile; }
    bool ImageIsVideo() const override { return true; }
    int64_t ImageVideoDuration() const override { return 5000000; }
    int64_t ImageVideoCutBgn() const override { return FCutBgn; }
    int64_t ImageVideoCutEnd() const override { return 5000000; }
    int32_t ImageAudioStreamCount() const override { return 0; }
    void SetImageVideoCurrentTime(int64_t Value) override { CurrentTime = Value; }
    void ImageVideoFrameChange(const TBitmap32 &Frame) override
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        Last.Assign(Frame);
        ++Frames;
    }

    // The frame number the counter clip writes in binary into its top rows.
    int FrameNumber()
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        if (Last.Width() < 640 || Last.Height() < 16)
            return -1;
        int N = 0;
        for (int b = 0; b < 12; ++b) {
            TColor32 C = Last.Pixel(b * 32 + 16, 8);
            if (((C >> 8) & 0xFF) > 128)
                N |= 1 << b;
        }
        return N;
    }

    std::mutex Mutex;
    TBitmap32 Last;
    int Frames = 0;
    int64_t CurrentTime = 0;

private:
    QString FFile;
    int64_t FCutBgn;
};

} // namespace

TEST(VideoLayerConverter, SizesTimesAndCrops)
{
    struct {
        float Location;
        int32_t Width;
    } Widths[] = {{100, 360}, {1001, 1008}, {1000, 1000}, {359.6f, 360}};
    for (const auto &C : Widths)
        EXPECT_EQ(VideoLayerDecodeWidth(C.Location), C.Width) << C.Location;

    EXPECT_EQ(VideoLayerFrameDuration(30000, 1001), 33366);
    EXPECT_EQ(VideoLayerFrameDuration(0, 1), 40000);
    EXPECT_EQ(VideoLayerFrameDuration(25, 0), 40000);

    struct {
        int64_t Position;
        float Speed;
        int64_t Target;
    } Targets[] = {{13000, 2.0f, 7000000}, {13000, 1.0f, 4000000}, {9000, 2.0f, 1000000}};
    for (const auto &C : Targets)
        EXPECT_EQ(VideoLayerTargetTime(C.Position, 10000, C.Speed, 1000000), C.Target) << C.Position;

    TVLCropInfo Crop;
    Crop.FApply = true;
    Crop.SrcSize = Point(1920, 1080);
    Crop.X = 200, Crop.Y = 100, Crop.W = 800, Crop.H = 600;
    TRect R;
    ASSERT_TRUE(VideoLayerCropRect(Crop, 960, 540, R));
    EXPECT_EQ(R, Rect(100, 50, 500, 350));
    Crop.X = 0, Crop.Y = 0, Crop.W = 1920, Crop.H = 1080;
    EXPECT_FALSE(VideoLayerCropRect(Crop, 960, 540, R)) << "the whole frame is no crop";
    Crop.X = 1800, Crop.W = 400, Crop.H = 200;
    ASSERT_TRUE(VideoLayerCropRect(Crop, 1920, 1080, R));
    EXPECT_EQ(R.Right, 1920) << "a crop reaching outside is cut to the frame";
}

// Two layers on one level and one on another; an output time before, inside and after each.
class VideoLayersExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        File = mediafixtures::CounterClip();
        ASSERT_FALSE(File.isEmpty());
        Pic1 = std::make_unique<TFakeLayerPicture>(File, 500000);
        Pic2 = std::make_unique<TFakeLayerPicture>(File, 0);
        Add(1000, 4000, 0, 2.0f, Pic1.get());
        Add(4000, 6000, 0, 1.0f, Pic2.get());
        Layers.push_back(TLayerRec{}); // a title layer: no picture, not a video level entry
    }

    void Add(int64_t Begin, int64_t End, int32_t Level, float Speed, TFakeLayerPicture *Pic)
    {
        auto *T = new TVideoLayerTrack(&List);
        T->CutBegin = Begin;
        T->CutEnd = End;
        T->SetLevel(Level);
        T->SetSpeed(Speed);
        T->AddVyqLayer(1, nullptr);
        List.AppendDirect(std::unique_ptr<TLayerTrack>(T));
        TLayerRec R;
        R.CutBegin = Begin;
        R.CutEnd = End;
        R.Layer = Pic;
        R.LayerTrack = T;
        Layers.push_back(R);
    }

    QString File;
    TlayersList List;
    TArrDynLayer Layers;
    std::unique_ptr<TFakeLayerPicture> Pic1, Pic2;
};

TEST_F(VideoLayersExport, EachOutputTimeShowsTheLayersFrame)
{
    int Paints = 0;
    TDecoderVideoLayers Set(&Layers, &List, [&](TBitmap32 &) { ++Paints; });
    Set.PrepareLevels(0, false, true);
    Set.PrepareLevels(0, true, false);
    ASSERT_EQ(Set.LevelCount(), 1);
    ASSERT_EQ(Set.LevelsLayers()[0].size(), 2u);
    auto *Track = dynamic_cast<TVideoLayerTrack *>(Set.LevelsLayers()[0][0].LayerTrack);
    EXPECT_EQ(Track->VideoFileName, File) << "the track takes over the image's data";
    EXPECT_EQ(Track->VideoCutBgn, 500000);
    EXPECT_EQ(Pic1->FrameNumber(), 12) << "opening hands over the frame at the cut start (0.5 s)";

    TBitmap32 Target;
    Target.SetSize(64, 48);
    // 2000 ms on the timeline is 1000 ms into the layer at speed 2: 2.5 s into the file, frame 62.
    Set.UpdateImageCurrentLevels(2000, &Target);
    EXPECT_EQ(Pic1->FrameNumber(), 62);
    EXPECT_EQ(Paints, 1);
    Set.UpdateImageCurrentLevels(2000, nullptr);
    EXPECT_EQ(Paints, 1) << "without a composition bitmap nothing is painted";
    // Going back seeks backwards and decodes forward.
    Set.UpdateImageCurrentLevels(1200, &Target);
    EXPECT_EQ(Pic1->FrameNumber(), 22);

    // The second layer of the level takes over the decoder at its start.
    Set.UpdateImageCurrentLevels(5000, &Target);
    EXPECT_EQ(Pic2->FrameNumber(), 24);
    EXPECT_EQ(Set.Context(0)->Layer(), Pic2.get());
    EXPECT_EQ(Pic1->CurrentTime, -1) << "the previous layer's image is marked as no longer fed";

    // No layer covers 7000 ms: the level is skipped and keeps its last frame.
    const int Before = Pic2->Frames;
    Set.UpdateImageCurrentLevels(7000, &Target);
    EXPECT_EQ(Pic2->Frames, Before);
    EXPECT_TRUE(Set.LevelsIsReady());
}

TEST_F(VideoLayersExport, LevelsFollowTheTimelineAndShrink)
{
    TDecoderVideoLayers Set(&Layers, &List, nullptr);
    // A track on a level above the timeline's highest still gets a context.
    auto *High = dynamic_cast<TVideoLayerTrack *>(List.GetLayer(1));
    Set.PrepareLevels(5000, false, false);
    EXPECT_EQ(Set.LevelsLayers()[0].size(), 1u) << "a track that ended before the start is left out";
    High->SetLevel(2);
    Set.PrepareLevels(0, false, false);
    EXPECT_EQ(Set.LevelCount(), 3);
    EXPECT_TRUE(Set.LevelsLayers()[1].empty());

    Set.SetLevelCount(-1);
    EXPECT_EQ(Set.LevelCount(), 0);
    TArrDynLayer Empty;
    TDecoderVideoLayers None(&Empty, &List, nullptr);
    None.PrepareLevels(0, true, true);
    EXPECT_EQ(None.LevelCount(), 0);
    None.UpdateImageCurrentLevels(1000, nullptr);
}

TEST_F(VideoLayersExport, MissingFileIsSkipped)
{
    TFakeLayerPicture Missing(QStringLiteral("/nonexistent/clip.mp4"), 0);
    Layers[0].Layer = &Missing;
    TDecoderVideoLayers Set(&Layers, &List, nullptr);
    Set.PrepareLevels(0, true, false);
    Set.UpdateImageCurrentLevels(1500, nullptr);
    EXPECT_EQ(Missing.Frames, 0);
    EXPECT_EQ(Set.Context(0)->Layer(), nullptr);
    EXPECT_TRUE(Set.LevelsIsReady());
}

// The export hands the layer its frames with the track's censor areas drawn on them: a colour area
// over the lower right quarter covers it, and the counter in the top rows is left alone.
TEST_F(VideoLayersExport, TheFramesCarryTheLayersCensorAreas)
{
    auto *Track = dynamic_cast<TVideoLayerTrack *>(List.GetLayer(0));
    ASSERT_NE(Track, nullptr);
    Track->Censors = std::make_shared<TCensors>();
    TCensorArea &Area = *Track->Censors->GetCensorArea(Track->Censors->AddCensorship(0));
    Area.SetMode(tcmColor);
    Area.Color = 0x00FF00;
    Area.GetCensorKeyPoint(0)->Rect = {0.5f, 0.5f, 1.0f, 1.0f};
    ASSERT_TRUE(Track->Censors->Active());

    TDecoderVideoLayers Set(&Layers, &List, nullptr);
    Set.PrepareLevels(0, true, false);
    TBitmap32 Target;
    Target.SetSize(64, 48);
    const auto green = [&](int X, int Y) {
        std::lock_guard<std::mutex> Lock(Pic1->Mutex);
        const TColor32 C = Pic1->Last.Pixel(X, Y);
        return ((C >> 16) & 0xFF) < 40 && ((C >> 8) & 0xFF) > 215 && (C & 0xFF) < 40;
    };
    for (const int64_t At : {1000, 2000}) {
        Set.UpdateImageCurrentLevels(At, &Target);
        EXPECT_EQ(Pic1->FrameNumber(), At == 1000 ? 12 : 62);
        for (const QPoint P : {QPoint(330, 250), QPoint(480, 360), QPoint(630, 470)})
            EXPECT_TRUE(green(P.x(), P.y())) << "inside the area at " << P.x() << "," << P.y() << ", " << At;
    }
}

// A layer's filter that cannot run (a type this version does not know) is told for its track with
// each frame that goes without it; the frame is still handed over.
TEST_F(VideoLayersExport, AFilterLeftOutIsToldForItsTrack)
{
    auto *Track = dynamic_cast<TVideoLayerTrack *>(List.GetLayer(0));
    ASSERT_NE(Track, nullptr);
    Track->LayerImproveData.Filters = std::make_shared<TLayerFilters>();
    Track->LayerImproveData.Filters->FNoiseReductionFilter.FilterType = TNoiseReductionFilterType(9);
    Track->LayerImproveData.Filters->FNoiseReductionFilter.Radius = 2;
    TDecoderVideoLayers Set(&Layers, &List, nullptr);
    std::mutex Lock;
    std::vector<const TLayerTrack *> Told;
    Set.OnFilterLeftOut = [&](const TLayerTrack &T) {
        std::lock_guard<std::mutex> L(Lock);
        Told.push_back(&T);
    };
    Set.PrepareLevels(0, true, false);
    Set.UpdateImageCurrentLevels(2000, nullptr);
    EXPECT_EQ(Pic1->FrameNumber(), 62);
    std::lock_guard<std::mutex> L(Lock);
    ASSERT_GE(Told.size(), 2u) << "the frame at the cut start and the one at 2000 ms";
    for (const TLayerTrack *T : Told)
        EXPECT_EQ(T, Track);
}
