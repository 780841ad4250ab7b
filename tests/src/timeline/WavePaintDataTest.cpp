/*
 * Checks the outline of peaks kept for a sound: bytes folded from 16-bit samples, sized to a time
 * range, matched against the items they may serve, and painted as bars on a bitmap or a canvas.
 * WaveDataPos counts the filled values and limits what is drawn, so a test that fills WaveData by
 * hand for painting sets it too. The painting tests look for the exact wave colour, either by
 * counting rows in a column or by comparing a whole picture written in characters.
 */
#include "src/timeline/WavePaintData.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

namespace
{
// Packs each sample low byte first. The cast to uint16_t makes the shift work on the plain bit
// pattern of a negative sample: -1285 is 0xFAFB and becomes FB, FA.
std::vector<uint8_t> Samples(std::initializer_list<int16_t> values)
{
    std::vector<uint8_t> bytes;
    for (int16_t v : values) {
        bytes.push_back(uint8_t(uint16_t(v) & 0xFF));
        bytes.push_back(uint8_t(uint16_t(v) >> 8));
    }
    return bytes;
}

constexpr TColor32 Wave = 0xFF20C040;

// A music track whose outline holds one value per millisecond.
struct TTrackFixture {
    TTrackFixture(std::initializer_list<uint8_t> values)
    {
        track.FileName = QStringLiteral("a.wav");
        track.CutEnd = int64_t(values.size());
        TWavePaintData &d = *track.WavePaintData();
        d.FileName = track.FileName;
        d.PixelsPerSecond = 1000;
        d.EndTime = track.CutEnd;
        for (uint8_t v : values)
            d.WaveData.append(char(v));
        d.WaveDataPos = int32_t(values.size());
    }
    void Paint(TBitmap32 &bmp, const TRect &r)
    {
        bmp.Clear(clBlack32);
        track.WavePaintData()->PaintWaveData(&bmp, &track, Wave, r, 2, false, nullptr, 0, 1000.0, 1.0);
    }
    TMusicTrack track{nullptr};
};

// A pixel that is neither the wave colour nor the background turns into '?', so a blended or stray
// colour breaks the comparison instead of passing for a bar.
QStringList Picture(const TBitmap32 &bmp)
{
    QStringList rows;
    for (int32_t y = 0; y < bmp.Height(); ++y) {
        QString row;
        for (int32_t x = 0; x < bmp.Width(); ++x)
            row += bmp.Pixel(x, y) == Wave        ? QLatin1Char('#')
                   : bmp.Pixel(x, y) == clBlack32 ? QLatin1Char('.')
                                                  : QLatin1Char('?');
        rows << row;
    }
    return rows;
}

int32_t ColumnHeight(const TBitmap32 &bmp, int32_t x)
{
    int32_t n = 0;
    for (int32_t y = 0; y < bmp.Height(); ++y)
        n += bmp.Pixel(x, y) == Wave ? 1 : 0;
    return n;
}
} // namespace

TEST(WavePaintData, ReadWaveDataFoldsPeaksAcrossBuffers)
{
    TWavePaintData d;
    d.SamplesPerPixels = 2;
    d.WaveData.fill('\0', 3);
    // Both carry the open group from one buffer to the next, so the caller must keep them between
    // calls. count starts at 0 but stands at 1 after a group closes, which is why the first group
    // alone takes a third sample. Its peak is 1285, and 1285 * 255 / 32767 gives 10, the 0x0A
    // below.
    int32_t value = 0;
    int32_t count = 0;
    // The first value covers three samples, the later ones two each.
    const auto first = Samples({100, -1285, 50, 32767});
    const auto second = Samples({0, -32768, 7, 20, 2570});
    d.ReadWaveData(first.data(), int32_t(first.size()), value, count);
    EXPECT_EQ(d.WaveDataPos, 1);
    EXPECT_EQ(value, 32767);
    // The 32767 left over from the first buffer pairs with 0 for the second value; -32768 and 7
    // make the third, whose size is held to 0xFF.
    d.ReadWaveData(second.data(), int32_t(second.size()), value, count);
    const QByteArray expected("\x0A\xFF\xFF", 3);
    EXPECT_EQ(d.WaveData, expected);
    EXPECT_EQ(d.WaveDataPos, 4); // the last group counted past the array, not written
    EXPECT_EQ(count, 1);
}

TEST(WavePaintData, InitPicksTheRateAndSizesTheArray)
{
    struct Case {
        int32_t rate, channels, pps, samplesPerValue, length;
    };
    // At 44100 Hz the array holds 441 values a second, so stereo folds 44100 * 2 / 441 = 200
    // samples into each, and the two seconds from 1000 to 3000 need 882 values. At 48000 Hz the
    // rate is 480, which again divides evenly.
    const Case cases[] = {{44100, 2, 441, 200, 882},
                          {48000, 2, 480, 200, 960},
                          {96000, 1, 960, 100, 1920},
                          {22050, 1, 441, 50, 882}};
    for (const Case &c : cases) {
        TWavePaintData d;
        d.SamplaRate = c.rate;
        d.Channels = c.channels;
        d.StartTime = 1000;
        d.EndTime = 3000;
        d.WaveDataPos = 5;
        d.Init();
        EXPECT_EQ(d.PixelsPerSecond, c.pps) << c.rate;
        EXPECT_EQ(d.SamplesPerPixels, c.samplesPerValue) << c.rate;
        EXPECT_EQ(d.WaveData.size(), c.length) << c.rate;
        EXPECT_EQ(d.WaveDataPos, 0) << c.rate;
    }
    TWavePaintData d;
    d.EndTime = 1000;
    d.Init();
    d.WaveData[0] = 9;
    d.WaveDataPos = 400;
    // Shrinking keeps the front of the array and pulls the fill position from 400 back to 219, the
    // last index left. An end before the start, as below, leaves an empty array and position 0.
    d.EndTime = 500;
    d.UpdateLenWaveData();
    EXPECT_EQ(d.WaveData.size(), 220); // 220.5 rounds to even
    EXPECT_EQ(d.WaveData[0], 9);
    EXPECT_EQ(d.WaveDataPos, 219);
    d.EndTime = -10;
    d.UpdateLenWaveData();
    EXPECT_EQ(d.WaveData.size(), 0);
    EXPECT_EQ(d.WaveDataPos, 0);
}

TEST(WavePaintData, CoverageOfAnItem)
{
    TWavePaintData d;
    d.FileName = QStringLiteral("Song.MP3");
    d.StartTime = 100;
    d.EndTime = 60000;
    // Without a track there is nothing to cover, and the answer is true. The cast picks the
    // overload, since a bare nullptr would fit several of them.
    EXPECT_TRUE(d.EqualsTrack(static_cast<const TMusicTrack *>(nullptr)));
    struct Case {
        const char *file;
        int64_t b, e;
        bool endIsEnd, covered;
    };
    // Names match whatever their case. A range one millisecond past the end is refused unless
    // EndTimeIsEndDecode is set, and a start at 99, before StartTime, is refused too.
    const Case cases[] = {
        {"song.mp3", 100, 60000, false, true}, {"song.mp3", 100, 60001, false, false},
        {"song.mp3", 100, 60001, true, true},  {"song.mp3", 99, 500, false, false},
        {"other.mp3", 100, 500, false, false},
    };
    for (const Case &c : cases) {
        d.EndTimeIsEndDecode = c.endIsEnd;
        TMusicTrack track(nullptr);
        track.FileName = QString::fromLatin1(c.file);
        track.CutBegin = c.b;
        track.CutEnd = c.e;
        EXPECT_EQ(d.EqualsTrack(&track), c.covered) << c.file << " " << c.b << ".." << c.e;
        EXPECT_EQ(d.EqualsTrack(track.FileName, c.b, c.e), c.covered) << c.file;
    }
    d.EndTimeIsEndDecode = false;
    TVideoLayerTrack layer(nullptr);
    layer.WavePaintData()->FileName = QStringLiteral("song.mp3");
    // Layer cuts are in microseconds and lose their fraction: 60000999 becomes 60000 and still
    // fits, where rounding would give 60001 and miss.
    layer.VideoCutBgn = 100999;
    layer.VideoCutEnd = 60000999;
    EXPECT_TRUE(d.EqualsTrack(&layer));
    TFrameList frames;
    TFrame *frame = frames.GetFrame(frames.AddEmptyFrame());
    frame->WavePaintData()->FileName = QStringLiteral("song.mp3");
    frame->SetCutRight(5000);
    EXPECT_FALSE(d.EqualsTrack(frame)); // starts at 0, before the data
}

TEST(WavePaintData, TrackOutlineGolden)
{
    // Value i lands in column 2 + i, and heights round up: 128 * 8 / 255 = 4.02 gives 5 rows in
    // column 3, and 64 gives 2.01, so 3 rows in column 5. The 0 leaves column 4 empty.
    TTrackFixture f({255, 128, 0, 64, 255, 255, 32, 200, 16, 100});
    TBitmap32 bmp(14, 13);
    f.Paint(bmp, Rect(0, 0, 14, 13));
    // Bars stand on row 10 (rectangle less a 2-pixel border), 8 pixels at full scale; the first
    // value only starts the walk.
    const QStringList golden = {
        "..............", "..............", "..............", "......##......", "......##.#....",
        "......##.#....", "...#..##.#....", "...#..##.#.#..", "...#.###.#.#..", "...#.#####.#..",
        "...#.#######..", "..............", "..............",
    };
    EXPECT_EQ(Picture(bmp), golden) << Picture(bmp).join(QLatin1Char('\n')).toStdString();
}

TEST(WavePaintData, PainterLimits)
{
    TTrackFixture f({255, 255, 255, 64, 255, 255, 255, 255, 255, 255});
    TBitmap32 bmp(14, 13);

    // A width of 1 leaves no room between the 2-pixel borders.
    f.Paint(bmp, Rect(0, 0, 1, 13));
    EXPECT_EQ(Picture(bmp).join(QString()).count(QLatin1Char('#')), 0);

    // Only filled values are drawn.
    f.track.WavePaintData()->WaveDataPos = 5;
    f.Paint(bmp, Rect(0, 0, 14, 13));
    EXPECT_EQ(ColumnHeight(bmp, 6), 8);
    EXPECT_EQ(ColumnHeight(bmp, 7), 0);
    f.track.WavePaintData()->WaveDataPos = 10;

    // An item reaching left of the buffer starts at the matching source time.
    f.Paint(bmp, Rect(-4, 0, 10, 13));
    EXPECT_EQ(ColumnHeight(bmp, 0), 0);
    EXPECT_EQ(ColumnHeight(bmp, 1), 3);
    EXPECT_EQ(ColumnHeight(bmp, 2), 8);

    // Volume and the track's own envelope scale the bars.
    f.track.VolumeTrack = 50;
    f.track.VolumeMapControl()->AddPoint({0, 50}, false);
    f.Paint(bmp, Rect(0, 0, 14, 13));
    EXPECT_EQ(ColumnHeight(bmp, 4), 3); // 255 -> 128 -> 64, a third of 8 rounded up

    // Fades longer than the cut share it: a ramp in from the start.
    f.track.VolumeTrack = 100;
    f.track.VolumeMapControl()->Clear();
    f.track.FadersEnabled = true;
    f.track.FaderIn = 10;
    f.track.FaderOut = 10;
    // The cut is 10 ms long, so two fades of 10 ms get 5 ms each when they split it evenly. The
    // value at 1 ms is then scaled to a fifth, 51, and 51 * 8 / 255 = 1.6 rounds up to 2 rows.
    f.Paint(bmp, Rect(0, 0, 14, 13));
    EXPECT_EQ(ColumnHeight(bmp, 3), 2);
    EXPECT_LT(ColumnHeight(bmp, 11), 8);
}

TEST(WavePaintData, MirroredBarsAroundTheCentre)
{
    TWavePaintData d;
    d.FileName = QStringLiteral("x");
    d.PixelsPerSecond = 1000;
    d.WaveData = QByteArray("\xFF\xFF\x80", 3);
    d.WaveDataPos = 3;
    TBitmap32 bmp(4, 10);
    bmp.Clear(clBlack32);
    d.PaintWaveData(&bmp, Wave, 0, 3, 0, 0, 4, 8, true, 0, 3, 100, 0, 0, nullptr, nullptr, 0, 1000.0, 1.0,
                    1.0);
    // Centre row 4, half height 4: the full value covers rows 0..7 of its column.
    EXPECT_EQ(ColumnHeight(bmp, 0), 8);
    EXPECT_EQ(ColumnHeight(bmp, 1), 8);
    EXPECT_EQ(bmp.Pixel(1, 0), Wave);
    EXPECT_EQ(bmp.Pixel(1, 8), clBlack32);
    // 0x80 gives 128 * 4 / 255 = 2.01 rows, rounded up to 3 on either side of the centre, hence 6.
    EXPECT_EQ(ColumnHeight(bmp, 2), 6);

    // No value rate or no screen scale: nothing drawn, no endless walk.
    bmp.Clear(clBlack32);
    d.PaintWaveData(&bmp, Wave, 0, 3, 0, 0, 4, 8, false, 0, 3, 100, 0, 0, nullptr, nullptr, 0, 0.0, 1.0, 1.0);
    EXPECT_EQ(ColumnHeight(bmp, 1), 0);
}

TEST(WavePaintData, ClearAndAssign)
{
    TWavePaintData d;
    d.FileName = QStringLiteral("x");
    d.WaveData = QByteArray("abc");
    d.SamplaRate = 48000;
    d.IsErrorOpen = true;
    TWavePaintData copy;
    copy.Assign(&d);
    EXPECT_EQ(copy.WaveData, d.WaveData);
    EXPECT_EQ(copy.SamplaRate, 48000);
    EXPECT_TRUE(copy.IsErrorOpen);
    EXPECT_FALSE(copy.IsEmpty());
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(copy.PixelsPerSecond, 441);
    EXPECT_EQ(copy.SamplesPerPixels, 100);
    EXPECT_EQ(copy.Channels, 1);
}

TEST(WavePaintData, CanvasBarsIncludeTheirFoot)
{
    TWavePaintData d;
    d.FileName = QStringLiteral("x");
    d.PixelsPerSecond = 1000;
    d.WaveData = QByteArray("\xFF\xFF\x00", 3);
    d.WaveDataPos = 3;
    QImage image(4, 10, QImage::Format_ARGB32);
    image.fill(Qt::black);
    {
        // The canvas gets its device through the lambda and is destroyed at the end of this block,
        // before the image is read.
        TCanvas canvas([&]() -> QPaintDevice * { return &image; });
        d.PaintWaveData(&canvas, Wave, 0, 3, 0, 0, 4, 8, false, 0, 3, 100, 0, 0, nullptr, nullptr, 0, 1000.0,
                        1.0, 1.0);
    }
    // One line per value from the bottom row up: 8 rows for a full value, nothing for 0.
    const auto height = [&](int x) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            n += image.pixel(x, y) == Wave ? 1 : 0;
        return n;
    };
    EXPECT_EQ(height(0), 8);
    EXPECT_EQ(height(1), 8);
    EXPECT_EQ(QColor(image.pixel(1, 8)), QColor(Wave));
    EXPECT_EQ(height(2), 0);
}
