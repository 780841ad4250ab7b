// Picture reading speed: a 12-megapixel JPEG decoded whole and at the reduced scale asked for
// a 1920-wide preview.
#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/ImageEnIO.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

// Makes one JPEG on first use and times three ways of reading it: whole, with a 1920 x 1080 size
// hint, and its parameters alone. The two decoding benchmarks share Load and differ only in the
// hint. Each benchmark asks for the file before its loop, so making it is never timed.
QString PhotoFile()
{
    // Static, so the directory and the photo last until the process ends and later calls return
    // the same name.
    static QTemporaryDir dir;
    static QString file;
    if (file.isEmpty()) {
        // Smooth gradients with noise compress like a photo (a few MB at quality 90).
        QImage img(4000, 3000, QImage::Format_RGB32);
        // A fixed seed repeats the same noise from run to run.
        std::srand(1);
        for (int y = 0; y < img.height(); ++y) {
            auto *row = reinterpret_cast<uint32_t *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const int n = std::rand() % 16;
                // Each gradient climbs to 249 at its far edge. Noise of up to 15 can bring that to
                // 264, which the mask wraps to 8. The same n goes into all three channels.
                row[x] = qRgb((x / 16 + n) & 255, (y / 12 + n) & 255, ((x + y) / 28 + n) & 255);
            }
        }
        file = dir.filePath(QStringLiteral("photo12mp.jpg"));
        QImageWriter w(file, "jpeg");
        w.setQuality(90);
        w.write(img);
    }
    return file;
}

// A hint of 0 x 0 stands for the full size. The reader is new in each round while the output
// bitmap is reused, and the timing includes the copy into it.
void Load(benchmark::State &state, int32_t hintW, int32_t hintH)
{
    const QString file = PhotoFile();
    TBitmap32 out;
    for (auto _ : state) {
        TImageEnIO io;
        io.Params().Width = hintW;
        io.Params().Height = hintH;
        io.Params().JPEG_Scale = ioJPEG_AUTOCALC;
        if (!io.LoadFromFile(file)) {
            state.SkipWithError("load failed");
            break;
        }
        io.IEBitmap()->CopyToBitmap32(out);
        benchmark::DoNotOptimize(out.Bits());
    }
    // Taken from the last bitmap decoded, so the report shows which size the automatic scale
    // really gave.
    state.counters["width"] = out.Width();
    state.counters["height"] = out.Height();
}

void BM_Jpeg12MpFullSize(benchmark::State &state)
{
    Load(state, 0, 0);
}
void BM_Jpeg12MpScaledTo1920(benchmark::State &state)
{
    Load(state, 1920, 1080);
}

void BM_Jpeg12MpSizeProbe(benchmark::State &state)
{
    const QString file = PhotoFile();
    for (auto _ : state) {
        TImageEnIO io;
        io.ParamsFromFile(file);
        benchmark::DoNotOptimize(io.Params().Width);
    }
}

} // namespace

BENCHMARK(BM_Jpeg12MpFullSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg12MpScaledTo1920)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg12MpSizeProbe)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
