// Censor areas as the film shows them: a short generated clip with an area exported through the
// real video pass, its frames decoded back and set against the source's frames.
#include "RenderJobSupport.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/gr32/Bitmap32.h"
#include "src/effects/Censors.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/render/RenderClipList.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/PictureDifference.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace
{

constexpr int Fw = 320, Fh = 180, Fps = 25;
using picturediff::MeanDifference;
// The encoder's loss on the sharp checker below (about 5); a mosaic over it differs by 40.
constexpr double Unchanged = 8.0;

using TFrames = std::vector<std::unique_ptr<TBitmap32>>;

TFrames DecodeAll(const QString &File)
{
    TFrames frames;
    TFFDecoder decoder;
    if (!decoder.LoadFile(File))
        return frames;
    TBitmap32 frame;
    while (decoder.Decode()) {
        if (!decoder.CopyToBitmap(frame))
            break;
        frames.push_back(std::make_unique<TBitmap32>());
        frames.back()->Assign(frame);
    }
    return frames;
}

// The area of the tests: the middle half of the frame, 160 x 90 pixels at (80, 45).
const TFloatRect AreaRect{0.25f, 0.25f, 0.75f, 0.75f};
const TRect AreaPixels{80, 45, 240, 135};

class CensorFilmTest : public renderjob::ProjectTest
{
protected:
    // A lossless clip whose red and green climb across and down the frame (so mosaic cells differ)
    // under a blue checker of 8 pixels (so a mosaic, which evens it out, shows wherever it is).
    QString PatternClip(int Seconds)
    {
        const QString path = Dir.file(QStringLiteral("pattern.mkv"));
        const bool ok =
            testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("nullsrc=s=%1x%2:r=%3:d=%4,geq=r='X*255/W':g='Y*255/H':"
                                                   "b='255*mod(floor(X/8)+floor(Y/8),2)'")
                                        .arg(Fw)
                                        .arg(Fh)
                                        .arg(Fps)
                                        .arg(Seconds),
                                    QStringLiteral("-c:v"), QStringLiteral("ffv1"),
                                    QStringLiteral("-pix_fmt"), QStringLiteral("bgr0")},
                                   path);
        return ok ? path : QString();
    }

    TVideoItemFile *AddClip(const QString &File, int64_t Ms)
    {
        auto *item = new TVideoItemFile;
        item->VideoFile = File;
        item->VideoSize = {Fw, Fh};
        item->OrigSize = {Fw, Fh};
        item->Duration = Ms;
        item->CutBegin = 0;
        item->CutEnd = Ms;
        item->PARInfo = {1, 1};
        item->DARInfo = {16, 9};
        item->Transition.Duration = 0;
        Doc.AddItem(item, true);
        return item;
    }

    // The storyboard through the export job into out.mp4, decoded.
    TFrames ExportFilm()
    {
        auto form =
            renderjob::NewMpeg4Form(Host, QStringLiteral("320x180"), Dir.file(QStringLiteral("out.mp4")));
        form->ConvertOO.VideoBitrate = 8000000;
        EXPECT_TRUE(FillProjectClipList(*form, Doc, TimeLine, [](int32_t Index) { return Index; }));
        form->StartVideoCreate();
        EXPECT_TRUE(renderjob::RunUntil([&] { return Host.Finished; }, 120000))
            << Host.Messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(Host.FinishedSuccess) << Host.Messages.join(QLatin1Char('\n')).toStdString();
        return DecodeAll(Dir.file(QStringLiteral("out.mp4")));
    }
};

// A corner patch of the area's rectangle, outside an ellipse that fills it.
TRect CornerPatch(int Corner)
{
    const int w = 16, h = 8;
    const int x = (Corner & 1) ? AreaPixels.Right - w : AreaPixels.Left;
    const int y = (Corner & 2) ? AreaPixels.Bottom - h : AreaPixels.Top;
    return TRect{x, y, x + w, y + h};
}

// How many mosaic cells of 25 source pixels the middle row of the area shows: the distinct
// colours, a cell's worth apart, at the middles of the cells along it.
int CellsAcross(const TBitmap32 &Film)
{
    std::vector<int> reds;
    const int y = (AreaPixels.Top + AreaPixels.Bottom) / 2;
    for (int x = AreaPixels.Left + 12; x < AreaPixels.Right; x += 25)
        reds.push_back(RedComponent(Film.Pixel(x, y)));
    int cells = reds.empty() ? 0 : 1;
    for (size_t i = 1; i < reds.size(); ++i)
        cells += std::abs(reds[i] - reds[i - 1]) > 8 ? 1 : 0;
    return cells;
}

} // namespace

TEST_F(CensorFilmTest, AnEllipseMosaicCoversAnEllipseOfCellsInTheFilm)
{
    const QString clip = PatternClip(1);
    ASSERT_FALSE(clip.isEmpty());
    TVideoItemFile *item = AddClip(clip, 1000);
    ASSERT_NE(item->Censors(), nullptr);
    TCensors &censors = *item->Censors();
    // As the censorship tool leaves it: the source's size, one area of the default mosaic.
    censors.SrcSize = {Fw, Fh};
    TCensorArea &area = *censors.GetCensorArea(censors.AddCensorship(0));
    area.SetShape(tcsEllipse);
    area.SetMode(tcmMosaic);
    ASSERT_EQ(area.Pixelization, 25);
    area.GetCensorKeyPoint(0)->Rect = AreaRect;

    const TFrames film = ExportFilm();
    const TFrames source = DecodeAll(clip);
    ASSERT_GE(film.size(), 20u);
    ASSERT_GE(source.size(), 20u);
    for (const int n : {2, 12}) {
        const TBitmap32 &f = *film[size_t(n)], &s = *source[size_t(n)];
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_LE(MeanDifference(f, s, CornerPatch(corner)), Unchanged)
                << "corner " << corner << " of the area's rectangle at frame " << n;
        const TRect middle{140, 75, 180, 105};
        EXPECT_GT(MeanDifference(f, s, middle), 20.0) << "the middle of the area at frame " << n;
        EXPECT_GE(CellsAcross(f), 4) << "mosaic cells across the area at frame " << n;
        EXPECT_LE(MeanDifference(f, s, TRect{0, 0, 64, 40}), Unchanged) << "outside the area at frame " << n;
    }
}

// An area placed at 1.4 s and moved at 2.2 s (times in the source) stays to the clip's end, on a
// whole clip, one cut at its start and one played faster.
struct TTimingCase {
    const char *Case;
    int64_t CutBegin; // ms
    float Speed;
};

class CensorFilmTimingTest : public CensorFilmTest, public ::testing::WithParamInterface<TTimingCase>
{
};

TEST_P(CensorFilmTimingTest, AnAreaStaysAfterItsLastKeyPointInTheFilm)
{
    const TTimingCase &c = GetParam();
    const QString clip = PatternClip(4);
    ASSERT_FALSE(clip.isEmpty());
    TVideoItemFile *item = AddClip(clip, 4000);
    item->CutBegin = c.CutBegin;
    item->UpdateVideo.SpeedVideo = c.Speed;
    TCensors &censors = *item->Censors();
    censors.SrcSize = {Fw, Fh};
    TCensorArea &area = *censors.GetCensorArea(censors.AddCensorship(1400));
    area.SetMode(tcmColor);
    area.Color = 0x0000FF; // red
    area.GetCensorKeyPoint(0)->Rect = AreaRect;
    area.GetCensorKeyPoint(area.AddKeyPoint(2200))->Rect = TFloatRect{0.0f, 0.25f, 0.5f, 0.75f};

    const TFrames film = ExportFilm();
    const TFrames source = DecodeAll(clip);
    ASSERT_GE(source.size(), 100u);
    // The film is the cut part at the clip's speed.
    EXPECT_NEAR(double(film.size()), (4000 - c.CutBegin) / c.Speed / 40.0, 2.0) << c.Case;
    const TRect left{10, 60, 70, 120};
    struct TRow {
        int64_t SourceMs;
        bool Covered;
    };
    for (const TRow row :
         {TRow{1200, false}, TRow{2200, true}, TRow{2800, true}, TRow{3600, true}, TRow{3880, true}}) {
        const auto n = size_t(std::lround((row.SourceMs - c.CutBegin) / c.Speed / 40.0));
        ASSERT_LT(n, film.size()) << c.Case;
        const double d = MeanDifference(*film[n], *source[size_t(row.SourceMs / 40)], left);
        if (row.Covered)
            EXPECT_GT(d, 40.0) << c.Case << ": the area's left part at " << row.SourceMs << " ms";
        else
            EXPECT_LE(d, Unchanged) << c.Case << ": before the area at " << row.SourceMs << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(Timings, CensorFilmTimingTest,
                         ::testing::Values(TTimingCase{"whole clip", 0, 1.0f},
                                           TTimingCase{"cut at 1 s", 1000, 1.0f},
                                           TTimingCase{"double speed", 0, 2.0f}));
