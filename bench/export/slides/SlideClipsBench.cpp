// Slide clips: 20 slide pictures of 5 s at 1920 x 1080 turned into clips by the picture-to-video
// converter with the HD settings (H.264, 25 frames a second, the quality page's bitrate at its
// design position), against the ffmpeg program looping each picture for 5 s with the same settings,
// one after another. One run each; goal: our wall time at most 1.1 of the program's. Then the
// layer pictures of 100 title cards drawn at 1920 x 1080 before an export, as a figure.
#include "src/export/ItemLayerPictures.h"
#include "src/export/PictureToVideo.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/presets/QorvFrameQuality.h"
#include "src/presets/wz_Codecs.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/TimeLineModel.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

namespace
{

// Twenty slides of 5 s at 25 frames a second make 2500 frames for either side. The converter's
// settings and the ffmpeg arguments are both built from these constants, so a change here reaches
// both and keeps the comparison even.
constexpr int Slides = 20;
constexpr int SlideSeconds = 5;
constexpr int W = 1920;
constexpr int H = 1080;
constexpr int Fps = 25;
constexpr int TitleCards = 100;

// The quality page's bitrate for H.264 at its slider's design position, in bit/s.
int HdBitrate()
{
    // Starting from a double keeps the whole product in floating point. With both divisors at 1,
    // 0.4111 * 1920 * 1080 * 25 gives 21311424, so k becomes 21311.424.
    const double q = (3000 + 1111) / 10000.0;
    const int32_t index = wz::IndexOfVideoCodecId(QStringLiteral("libx264"));
    // A codec that is not found has a negative index, which must not reach the factor lookup; the
    // bitrate is then left undivided.
    const double fc = index >= 0 ? wz::VideoCodecFactor(index) : 1.0;
    const double k = std::nearbyint(q * W * H * Fps / fc / Qorv::FrameSizeQualityFactor(W, H)) / 1000;
    // The fraction is cut before multiplying, so 21311.424 becomes 21311000. The result is a whole
    // number of kbit/s, and main's bitrate / 1000 prints exactly what both encoders are given.
    return int(k) * 1000;
}

// Draws a diagonal two-colour gradient with a caption and returns the path of the PNG. Index
// counts from 0 in the file name and from 1 in the caption, so slide0.png reads "Slide 1".
QString SlidePicture(const QString &Folder, int Index)
{
    QImage image(W, H, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, W, H);
    // The hue moves on by 37 degrees a slide and wraps at 360: index 10 gives 370, so 10 here and
    // 130 at the other corner. Neighbouring slides therefore differ in content.
    g.setColorAt(0, QColor::fromHsv((Index * 37) % 360, 200, 230));
    g.setColorAt(1, QColor::fromHsv((Index * 37 + 120) % 360, 160, 90));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(160);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Slide %1").arg(Index + 1));
    // The painter has to let go of the image before it is saved.
    p.end();
    const QString path = Folder + QStringLiteral("/slide%1.png").arg(Index);
    image.save(path);
    return path;
}

// Runs the converter through its callbacks and returns the wall time in seconds, or -1 when it
// cannot start, reports a failure or runs past the deadline.
double ConverterSeconds(const QStringList &Pictures, const QString &Out, int Bitrate)
{
    TPictureToVideo conv;
    conv.TempFolder = Out;
    conv.FrameRate = QString::number(Fps);
    conv.FrameSize = QStringLiteral("%1x%2").arg(W).arg(H);
    conv.VideoOO.VideoCodec = QStringLiteral("libx264");
    conv.VideoOO.VideoBitrate = Bitrate;
    for (const QString &picture : Pictures) {
        TPictureSlide slide;
        slide.PictureFile = picture;
        // The duration is in microseconds, 5000000 for a slide; the cast comes first so that the
        // product is worked out in 64 bits.
        slide.PicDurration = int64_t(SlideSeconds) * 1000000;
        slide.PicPosInfo.Size = TPoint{W, H};
        conv.Slides.push_back(slide);
    }
    bool done = false, failed = false;
    // The converter is driven from here: the end of a part asks for the next one, and the end of
    // all parts asks for the finishing step. Without these two calls done would not be reached,
    // since only OnNextStep sets it.
    conv.OnPartEnded = [&] { conv.ConvertNextPart(); };
    conv.OnAllEnded = [&] { conv.FinishConversion(); };
    conv.OnFailed = [&](const QString &Message) {
        std::fprintf(stderr, "converter failed: %s\n", qPrintable(Message));
        failed = true;
    };
    conv.OnNextStep = [&](TPictureToVideo *) { done = true; };
    // The clock starts after the slide list is filled, so the figure covers the conversion and not
    // its preparation.
    QElapsedTimer clock;
    clock.start();
    if (!conv.Convert())
        return -1;
    // Events are processed on this thread while the conversion runs, which lets queued signals and
    // callbacks arrive. The half-hour limit keeps a conversion that never reports back from
    // hanging the benchmark.
    QDeadlineTimer deadline(30 * 60 * 1000);
    while (!done && !failed && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done ? clock.elapsed() / 1000.0 : -1;
}

// Starts one ffmpeg process per picture and waits for it before starting the next, so the sum
// includes twenty program starts. A time-out, a program that cannot be started or a non-zero exit
// code gives -1 for the whole run.
double FfmpegSeconds(const QStringList &Pictures, const QString &Out, int Bitrate)
{
    QElapsedTimer clock;
    clock.start();
    int n = 0;
    for (const QString &picture : Pictures) {
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // With -loop 1 the picture repeats without end, so it is -t that closes the clip, after 5
        // * 25 = 125 frames. The ff prefix keeps these clips apart from the slide pictures in the
        // same folder.
        ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"),
                                                QStringLiteral("-loglevel"),
                                                QStringLiteral("error"),
                                                QStringLiteral("-y"),
                                                QStringLiteral("-loop"),
                                                QStringLiteral("1"),
                                                QStringLiteral("-framerate"),
                                                QString::number(Fps),
                                                QStringLiteral("-i"),
                                                picture,
                                                QStringLiteral("-t"),
                                                QString::number(SlideSeconds),
                                                QStringLiteral("-c:v"),
                                                QStringLiteral("libx264"),
                                                QStringLiteral("-b:v"),
                                                QString::number(Bitrate),
                                                QStringLiteral("-pix_fmt"),
                                                QStringLiteral("yuv420p"),
                                                QStringLiteral("-r"),
                                                QString::number(Fps),
                                                Out + QStringLiteral("/ff%1.mkv").arg(n++)});
        if (!ffmpeg.waitForFinished(10 * 60 * 1000) || ffmpeg.exitCode() != 0)
            return -1;
    }
    return clock.elapsed() / 1000.0;
}

// Builds a one-colour title page in a project view of its own and returns it as text, so nothing
// of the view has to outlive the call.
QString TitleDocument(int Index)
{
    TVyqProjectView control(nullptr);
    TVyqView *view = control.View();
    view->Format()->SetSize({float(W), float(H)});
    view->Empty();
    // Item 0 must be a TVyqPage once Empty has run. The unsigned product wraps at 32 bits and the
    // top byte is then forced to FF: index 1 gives 0xFF3779B1 and index 2 gives 0xFF6EF362. The
    // factor is odd, so the lower 24 bits differ for all 100 cards and no two pages are alike.
    dynamic_cast<TVyqPage *>(view->Pages()->Items(0))
        ->Fill()
        ->SetSolid(0xFF000000u | uint32_t(Index * 2654435761u));
    QString text;
    view->SaveToString(text);
    return text;
}

double GetImagesSeconds()
{
    // The editor keeps a pointer to the timeline, so the timeline is declared first and destroyed
    // last.
    TTimeLineModel timeline;
    TProjectVideoEditor doc;
    doc.StoryBoard = &timeline;
    doc.SetRatio(16, 9);
    for (int i = 0; i < TitleCards; ++i) {
        auto *title = new TVideoItemTitles;
        title->LayersData = TitleDocument(i);
        title->Duration = 3000;
        doc.AddItem(title, true);
    }
    QStringList images;
    QString error;
    // The title documents are already made and added here; only GetImages is timed.
    QElapsedTimer clock;
    clock.start();
    if (!GetImages(doc, timeline, ItemPicturesSize(false, QString()), images, error)) {
        std::fprintf(stderr, "GetImages failed: %s\n", qPrintable(error));
        return -1;
    }
    return clock.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt picks its platform plugin while the application object is constructed, so the variable
    // has to be set before that. The run then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TempManagerInitialization();
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    // The folder holds the pictures and the clips of both sides and is removed with its contents
    // when main returns.
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QStringList pictures;
    for (int i = 0; i < Slides; ++i)
        pictures << SlidePicture(dir.path(), i);
    const int bitrate = HdBitrate();
    std::printf("slides: %d x %d s at %dx%d, %d fps, libx264 at %d kbit/s\n", Slides, SlideSeconds, W, H, Fps,
                bitrate / 1000);
    // Flushing shows the line before the long step that follows, even when the output goes to a
    // pipe or a file.
    std::fflush(stdout);

    const double ours = ConverterSeconds(pictures, dir.path(), bitrate);
    std::printf("converter:            %.2f s\n", ours);
    std::fflush(stdout);
    const double theirs = FfmpegSeconds(pictures, dir.path(), bitrate);
    std::printf("ffmpeg looping:       %.2f s\n", theirs);
    // A side that failed is -1, which makes the ratio -1 as well, and the checks for ratio > 0
    // keep that from passing as a fast run. With 21 s against 20 s the ratio is 1.05 and the goal
    // is met; 24 s against 20 s gives 1.2 and it is not.
    const double ratio = ours > 0 && theirs > 0 ? ours / theirs : -1;
    std::printf("ratio:                %.3f (goal <= 1.1) %s\n", ratio,
                ratio > 0 && ratio <= 1.1 ? "met" : "NOT MET");

    const double images = GetImagesSeconds();
    std::printf("GetImages, %d title cards at %dx%d: %.2f s (%.1f ms each)\n", TitleCards, W, H, images,
                images * 1000 / TitleCards);
    // Only the ratio decides the exit code; the GetImages figure is printed for information.
    return ratio > 0 && ratio <= 1.1 ? 0 : 1;
}
