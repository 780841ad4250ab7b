// The censorship editor's area drawing on 250 full-HD frames with four areas (mosaic 20, blur
// radius 12, a colour fill, an ellipse mosaic) against the ffmpeg libraries' filter graph doing the
// same with crop, pixelize, gblur, drawbox, alphamerge and overlay, on the same frames in the same
// run. "ratio" is our time over the graph's on one thread, "ratio_mt" against the graph on every
// core. A second benchmark times a preview tick with 20 areas against the preview's 55 ms.
#include "platform/ffmedia/FFCore.h"
#include "platform/gr32/Bitmap32.h"
#include "src/censor/DrawCensorAreas.h"
#include "src/effects/Censors.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace
{

// Eight generated pictures are cycled to make 250 frames: frame i uses picture i % Sources, so
// frame 10 shows picture 2. Both drawers start from the same pictures, one through a bitmap and
// the other through an AVFrame, and in both the copying stays outside the clock, so the ratios
// compare the drawing alone.
constexpr int32_t W = 1920, H = 1080, Frames = 250, Sources = 8;

struct TArea {
    TCensorMode Mode;
    TCensorShape Shape;
    TRect Px; // pixels on the full-HD frame
};

// Rectangles on even pixels, so ffmpeg's crop and ours cover the same pixels.
const TArea Areas[] = {
    {tcmMosaic, tcsRect, {192, 108, 576, 432}},
    {tcmBlur, tcsRect, {768, 108, 1152, 432}},
    {tcmColor, tcsRect, {1344, 108, 1728, 432}},
    {tcmMosaic, tcsEllipse, {576, 594, 1152, 972}},
};

// Builds the pictures from gradients in two channels and noise in the third. The fixed seed makes
// them the same on every run, and the i * 20 and i * 10 offsets make the eight differ from each
// other.
std::vector<TBitmap32> SourceFrames()
{
    std::vector<TBitmap32> frames(Sources);
    uint32_t seed = 12345;
    for (int32_t i = 0; i < Sources; ++i) {
        frames[size_t(i)].SetSize(W, H);
        for (int32_t y = 0; y < H; ++y) {
            TColor32 *row = frames[size_t(i)].ScanLine(y);
            for (int32_t x = 0; x < W; ++x) {
                seed = seed * 1664525u + 1013904223u;
                row[x] = Color32(uint8_t(x + i * 20), uint8_t(y / 4 + i * 10), uint8_t(seed >> 24));
            }
        }
    }
    return frames;
}

// R holds fractions of the frame, not pixels. The single key point gives the area one rectangle.
// Pixelization, BlurRadius and Color are set for every area whatever its mode, and they must stay
// equal to the pixelize, gblur and drawbox values in Graph().
void AddArea(TCensors &C, TCensorMode Mode, TCensorShape Shape, const TFloatRect &R)
{
    TCensorArea &a = *C.GetCensorArea(C.AddCensorship());
    a.FCensorKeyPoints.assign(1, TCensorKeyPoint{});
    a.FCensorKeyPoints[0].Rect = R;
    a.SetMode(Mode);
    a.SetShape(Shape);
    a.Pixelization = 20;
    a.BlurRadius = 12;
    a.Color = 0x0000FF;
}

// The numbers repeat those of Areas by hand, so a change there must be made here too. Crop takes
// width, height, left and top: the first area runs from 192 to 576 and from 108 to 432, which
// gives 384:324:192:108. The colour area needs no branch of its own, as drawbox paints straight
// onto the joined picture.
QString Graph()
{
    QString g = QStringLiteral("split=4[base][a][b][d];");
    g += QStringLiteral("[a]crop=384:324:192:108,pixelize=w=20:h=20[pa];");
    g += QStringLiteral("[b]crop=384:324:768:108,gblur=sigma=12[pb];");
    g += QStringLiteral("[d]crop=576:378:576:594,pixelize=w=20:h=20[pd0];");
    // The ellipse mask is made once and repeated, once per frame: an endless mask would never let
    // the graph end.
    g += QStringLiteral("color=c=black:s=576x378:r=25:d=0.04,format=gray,"
                        "geq=lum='if(lte(pow((X+0.5-288)/288\\,2)+pow((Y+0.5-189)/189\\,2)\\,1)\\,255\\,0)',"
                        "loop=loop=%1:size=1[m];")
             .arg(Frames - 1);
    g += QStringLiteral("[pd0][m]alphamerge[pd];");
    g += QStringLiteral("[base][pa]overlay=192:108[o1];[o1][pb]overlay=768:108[o2];");
    g += QStringLiteral("[o2]drawbox=x=1344:y=108:w=384:h=324:color=red:t=fill[o3];");
    g += QStringLiteral("[o3][pd]overlay=576:594:format=auto");
    return g;
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Seconds the graph takes for every frame; negative when it could not be built or gave no frame.
double RunGraph(const std::vector<TBitmap32> &Sources_, int Threads, QString &Error)
{
    AVFrame *in = av_frame_alloc();
    AVFrame *out = av_frame_alloc();
    // Holds references to the two pointers, so every return below frees both frames. It is
    // declared before the graph, so the graph is destroyed first.
    struct TFree {
        AVFrame *&A, *&B;
        ~TFree()
        {
            av_frame_free(&A);
            av_frame_free(&B);
        }
    } release{in, out};
    // Format and size must be set before the buffer is allocated, and the graph is built from this
    // frame's properties.
    in->format = AV_PIX_FMT_BGRA;
    in->width = W;
    in->height = H;
    if (av_frame_get_buffer(in, 32) < 0)
        return -1;
    ffcore::TFilterGraph graph;
    Error = graph.Build(in, AVRational{1, 25}, AVRational{1, 1}, Graph(), Threads);
    if (!Error.isEmpty())
        return -1;
    double total = 0;
    int32_t got = 0;
    for (int32_t i = 0; i < Frames; ++i) {
        // The graph may still hold a reference to the buffer pushed last time. This call then
        // gives the frame a buffer of its own, without which the copy below would change a picture
        // still in use.
        if (av_frame_make_writable(in) < 0)
            return -1;
        const TBitmap32 &src = Sources_[size_t(i % Sources)];
        // Copied row by row, because the frame's line size may be larger than the 7680 bytes of a
        // picture row.
        for (int32_t y = 0; y < H; ++y)
            std::memcpy(in->data[0] + size_t(y) * size_t(in->linesize[0]), src.ScanLine(y), size_t(W) * 4);
        // In units of the 1/25 s time base given to Build, so frame 25 stands at one second.
        in->pts = i;
        const double t0 = Now();
        graph.Push(in);
        while (graph.Pull(out) >= 0) {
            ++got;
            av_frame_unref(out);
        }
        total += Now() - t0;
    }
    const double t0 = Now();
    // A null frame marks the end of the input. Frames the filters have held back come out now, and
    // their time counts as well.
    graph.Push(nullptr);
    while (graph.Pull(out) >= 0) {
        ++got;
        av_frame_unref(out);
    }
    total += Now() - t0;
    return got > 0 ? total : -1;
}

void BM_CensorAreasVsFilterGraph(benchmark::State &State)
{
    const std::vector<TBitmap32> sources = SourceFrames();
    TCensors censors;
    for (const TArea &a : Areas)
        AddArea(censors, a.Mode, a.Shape,
                {float(a.Px.Left) / W, float(a.Px.Top) / H, float(a.Px.Right) / W, float(a.Px.Bottom) / H});
    TBitmap32 frame(W, H);
    double ours = 0, graph1 = 0, graphMt = 0;
    for (auto _ : State) {
        // Reset at each iteration, so the counters describe the last one and always cover exactly
        // 250 frames.
        ours = 0;
        for (int32_t i = 0; i < Frames; ++i) {
            const TBitmap32 &src = sources[size_t(i % Sources)];
            // DrawCensorAreas draws in place, so each frame needs a fresh picture, or the areas
            // would be drawn over the previous result.
            std::memcpy(frame.Bits(), src.Bits(), size_t(W) * H * 4);
            const double t0 = Now();
            DrawCensorAreas(frame, 0, censors, 40000);
            ours += Now() - t0;
            benchmark::DoNotOptimize(frame.Bits());
        }
        QString error;
        graph1 = RunGraph(sources, 1, error);
        graphMt = RunGraph(sources, 0, error);
        if (graph1 < 0 || graphMt < 0) {
            State.SkipWithError(("filter graph: " + error).toStdString().c_str());
            return;
        }
    }
    State.counters["ours_ms_per_frame"] = ours * 1000 / Frames;
    State.counters["graph_ms_per_frame"] = graph1 * 1000 / Frames;
    State.counters["graph_mt_ms_per_frame"] = graphMt * 1000 / Frames;
    State.counters["ratio"] = ours / graph1;
    State.counters["ratio_mt"] = ours / graphMt;
}

void BM_PreviewTickWith20Areas(benchmark::State &State)
{
    const std::vector<TBitmap32> sources = SourceFrames();
    TCensors censors;
    const TCensorMode modes[] = {tcmMosaic, tcmBlur, tcmColor};
    // Lays the areas out in five columns and four rows, with a gap of 0.01 on every side so that
    // none overlap. Area 7 is in column 2, row 1, covers 0.41 to 0.59 by 0.26 to 0.49, and is a
    // blurred ellipse. Modes repeat every three areas and shapes every four, so each mode appears
    // in both shapes.
    for (int32_t i = 0; i < 20; ++i) {
        const float x = float(i % 5) * 0.2f, y = float(i / 5) * 0.25f;
        AddArea(censors, modes[i % 3], i % 4 == 3 ? tcsEllipse : tcsRect,
                {x + 0.01f, y + 0.01f, x + 0.19f, y + 0.24f});
    }
    TBitmap32 frame(W, H);
    double worst = 0, sum = 0;
    int32_t ticks = 0;
    for (auto _ : State) {
        for (int32_t i = 0; i < 40; ++i, ++ticks) {
            std::memcpy(frame.Bits(), sources[size_t(i % Sources)].Bits(), size_t(W) * H * 4);
            const double t0 = Now();
            DrawCensorAreas(frame, 0, censors, 40000);
            const double t = Now() - t0;
            sum += t;
            worst = std::max(worst, t);
        }
    }
    State.counters["tick_mean_ms"] = sum * 1000 / std::max(1, ticks);
    State.counters["tick_worst_ms"] = worst * 1000;
    // Reported beside the measured times for comparison; going over it does not fail the
    // benchmark.
    State.counters["tick_budget_ms"] = 55;
}

// One iteration already draws 250 frames three times over, so the library is kept from repeating
// it to fill its minimum time.
BENCHMARK(BM_CensorAreasVsFilterGraph)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewTickWith20Areas)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which reads the variable when it is made. A
    // platform chosen in the environment is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
