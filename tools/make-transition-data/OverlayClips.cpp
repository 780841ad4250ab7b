/*
 * Draws glowing particles as a function of the clip's fraction alone and encodes two clips of them
 * through the FFmpeg wrapper. Start gives the encoder one frame callback and one output per entry
 * of Clips, then returns while encoding goes on. The encoder pulls frames through those callbacks,
 * which call DrawParticles and copy the result to its canvas. Its termination callback records the
 * first error and wakes Wait, with TState holding what both sides share. DrawParticles needs none
 * of that state and also serves still pictures.
 */
#include "OverlayClips.h"

#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gr32/Bitmap32.h"
#include "src/foundation/ProgramConsts.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <numbers>

namespace
{
constexpr int SwirlParticles = 200;
constexpr int SparkleParticles = 140;
constexpr double TwoPi = 2 * std::numbers::pi;

// A fixed pseudo-random number in 0..1 for particle I and property K: the clips are the same on
// every build.
double Random(uint32_t I, uint32_t K)
{
    // Unsigned arithmetic wraps by definition, so the mixing is the same everywhere. Without the
    // constant added to K, particle 0 with property 0 would start from 0 and stay 0 through the
    // steps below.
    uint32_t h = I * 0x9E3779B1u ^ (K + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Dividing by 2 to the power 32 keeps the result below 1, even for the largest hash.
    return double(h) / 4294967296.0;
}

// Rises smoothly from 0 at Edge0 to 1 at Edge1 and stays flat outside; the edges must differ.
// SmoothStep(0, 0.12, 0.06) has t = 0.5 and gives 0.5.
double SmoothStep(double Edge0, double Edge1, double X)
{
    const double t = std::clamp((X - Edge0) / (Edge1 - Edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Soft round glows: one picture drawn per colour, then scaled and faded as each glow is laid down.
class TGlows
{
public:
    void Draw(QPainter &P, const QPointF &Centre, double Radius, double Hue, double Saturation,
              double Strength)
    {
        if (Strength <= 0.01 || Radius <= 0.1)
            return;
        // The opacity stays set on the painter afterwards, so a caller that draws something else
        // must set its own.
        P.setOpacity(std::min(1.0, Strength));
        // Hue is rounded to 48 steps and wraps: 0.995 becomes step 48, which is step 0 again.
        // Saturation is rounded to twentieths, so 0.65 becomes 13.
        P.drawImage(QRectF(Centre.x() - Radius, Centre.y() - Radius, 2 * Radius, 2 * Radius),
                    Sprite(int(std::lround(Hue * HueSteps)) % HueSteps, int(std::lround(Saturation * 20))));
    }

private:
    static constexpr int HueSteps = 48;
    static constexpr int SpriteSize = 64;

    const QImage &Sprite(int Hue, int Saturation)
    {
        // Saturation runs from 0 to 20, so hue times 100 leaves room for it and keys cannot
        // collide: hue 4 with saturation 13 is 413. A new key yields a null image, which marks a
        // sprite still to be drawn.
        QImage &sprite = FSprites[Hue * 100 + Saturation];
        if (sprite.isNull()) {
            sprite = QImage(SpriteSize, SpriteSize, QImage::Format_ARGB32_Premultiplied);
            sprite.fill(Qt::transparent);
            const QColor colour = QColor::fromHsvF(float(Hue) / HueSteps, float(Saturation) / 20, 1.0f);
            QRadialGradient g(SpriteSize / 2.0, SpriteSize / 2.0, SpriteSize / 2.0);
            g.setColorAt(0.0, colour);
            g.setColorAt(0.3, QColor(colour.red(), colour.green(), colour.blue(), 128));
            g.setColorAt(1.0, QColor(colour.red(), colour.green(), colour.blue(), 0));
            QPainter p(&sprite);
            p.fillRect(sprite.rect(), g);
        }
        return sprite;
    }

    std::map<int, QImage> FSprites;
};

// Particles turning round the centre, the inner ones faster, drifting outwards as the clip runs.
void DrawSwirl(QPainter &P, TGlows &Glows, double W, double H, double T)
{
    const double reach = std::hypot(W, H) / 2;
    // Sizes are meant for a 360-pixel-high clip; a 130 x 100 picture scales them by about 0.28.
    const double scale = std::min(W, H) / ClipHeight;
    // Fades in over the first 12 % and out over the last 15 %, so the first and last frames show
    // no particles.
    const double strength = SmoothStep(0.0, 0.12, T) * (1 - SmoothStep(0.85, 1.0, T));
    for (uint32_t i = 0; i < SwirlParticles; ++i) {
        const double r0 = 0.05 + 0.7 * Random(i, 0);
        const double a0 = TwoPi * Random(i, 1);
        // A particle near the centre (r0 = 0.05) makes about 1.36 turns in the clip, one at r0 =
        // 0.75 about 0.73.
        const double turns = 0.5 + 0.9 * (1 - r0);
        const double size = (3 + 6 * Random(i, 2)) * scale;
        const double hue = std::fmod(0.08 + 0.75 * r0 + 0.15 * T, 1.0);
        // A short trail behind each particle.
        for (int k = 3; k >= 0; --k) {
            // The trail is the same path evaluated slightly earlier, so no positions are kept
            // between frames. Clamping at 0 stops it reaching back before the clip's start.
            const double t = std::max(0.0, T - k * 0.015);
            const double angle = a0 + TwoPi * turns * t;
            const double radius = reach * r0 * (0.3 + 0.9 * t);
            const QPointF at(W / 2 + radius * std::cos(angle), H / 2 + radius * std::sin(angle) * 0.8);
            Glows.Draw(P, at, size * (1 - k * 0.15), hue, 0.65, strength * (1 - k * 0.22));
        }
    }
}

// A band of twinkling sparkles sweeping from left to right, rising a little.
void DrawSparkles(QPainter &P, TGlows &Glows, double W, double H, double T)
{
    const double scale = std::min(W, H) / ClipHeight;
    // The band's centre moves from 0.3 widths left of the picture to 0.3 widths right of it.
    // Sparkles lie within a quarter width of it, so they enter and leave out of sight.
    const double band = (-0.3 + 1.6 * T) * W;
    for (uint32_t i = 0; i < SparkleParticles; ++i) {
        const double x = band + (Random(i, 0) - 0.5) * 0.5 * W;
        const double y = H * (0.05 + 0.9 * Random(i, 1)) - H * 0.2 * T * Random(i, 2);
        // A bell curve round the band's centre: full strength there, about 0.09 a quarter width
        // away.
        const double near = std::exp(-std::pow((x - band) / (0.16 * W), 2));
        const double twinkle = 0.55 + 0.45 * std::sin(TwoPi * (Random(i, 3) + T * (2 + 3 * Random(i, 4))));
        const double strength = near * twinkle;
        const double size = (2 + 7 * Random(i, 5)) * scale;
        Glows.Draw(P, QPointF(x, y), size * 2, 0.1 + 0.06 * Random(i, 6), 0.35, strength);
        if (size > 6 * scale && strength > 0.3) {
            // The larger ones carry a four-pointed star.
            QColor ray = Qt::white;
            ray.setAlphaF(float(strength * 0.8));
            // Draw left the painter at the glow's opacity; the ray's colour already carries its
            // strength, so it must not be faded twice.
            P.setOpacity(1.0);
            P.setPen(QPen(ray, std::max(1.0, scale)));
            P.drawLine(QPointF(x - size * 2.5, y), QPointF(x + size * 2.5, y));
            P.drawLine(QPointF(x, y - size * 2.5), QPointF(x, y + size * 2.5));
            P.setPen(Qt::NoPen);
        }
    }
}

struct TClip {
    TOverlayKind Kind;
    QByteArray Options;
};

// In the order of the video-based transitions: the swirl has no alpha (its container has no codec
// that keeps one), the sparkles keep theirs.
const TClip Clips[] = {{TOverlayKind::Swirl, "-c:v flv -q:v 3 -pix_fmt yuv420p"},
                       {TOverlayKind::Sparkles, "-c:v qtrle -pix_fmt argb"}};
// Both arrays are read with the same index in Start. This checks their lengths only; the order has
// to be kept by hand.
static_assert(std::size(Clips) == std::tuple_size_v<decltype(VideoTransitionFiles)>);
} // namespace

void DrawParticles(QImage &Target, TOverlayKind Kind, double Fraction)
{
    QPainter p(&Target);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Filled before the mode changes to Plus: adding black would leave the old colours in Target
    // as they were.
    if (Kind == TOverlayKind::Swirl)
        p.fillRect(Target.rect(), Qt::black);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Overlapping glows add up and brighten each other instead of covering one another.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    TGlows glows;
    if (Kind == TOverlayKind::Swirl)
        DrawSwirl(p, glows, Target.width(), Target.height(), Fraction);
    else
        DrawSparkles(p, glows, Target.width(), Target.height(), Fraction);
}

// What the encoder's threads report; made before the encoder, so that it outlives the encoder.
struct TOverlayClips::TState {
    // Guards Done and Error, which the encoder's callback writes and Wait reads.
    std::mutex Lock;
    std::condition_variable Ended;
    bool Done = false;
    QString Error;
    TFrameInputAdapter Inputs[std::size(Clips)];
    TFFEncoder Encoder;
};

TOverlayClips::TOverlayClips() : FState(std::make_unique<TState>()) {}

// Also reached without Wait, when drawing the step pictures fails. FState is released only after
// this body, so the callbacks' data still exists during Stop.
TOverlayClips::~TOverlayClips()
{
    FState->Encoder.Stop(true);
}

QString TOverlayClips::Start(const QString &Folder)
{
    TState &state = *FState;
    // The calling thread sleeps in Wait and runs no event loop, so the callback must not depend on
    // that thread.
    state.Encoder.TriggerEventInMainThread = false;
    state.Encoder.OnTerminate = [&state](TFFEncoder *, const TTerminateInfo &Info) {
        std::lock_guard<std::mutex> guard(state.Lock);
        if (!Info.Finished && state.Error.isEmpty())
            state.Error = Info.ExceptionMsg.isEmpty() ? QStringLiteral("an overlay clip was not finished")
                                                      : Info.ExceptionMsg;
        // Only the report with index -1 ends the wait; one for a single task can record an error
        // but leaves Done false.
        if (Info.TaskIndex == -1) {
            state.Done = true;
            state.Ended.notify_all();
        }
    };

    const QByteArray input = QStringLiteral("-f frameinput -input_type canvas -r %1 -s %2x%3")
                                 .arg(ClipFramesPerSecond)
                                 .arg(ClipWidth)
                                 .arg(ClipHeight)
                                 .toUtf8();
    for (size_t c = 0; c < std::size(Clips); ++c) {
        // Each task draws into its own frame, kept from one call to the next.
        state.Inputs[c].OnReadFrameCanvas =
            [kind = Clips[c].Kind,
             frame = QImage(ClipWidth, ClipHeight, QImage::Format_ARGB32_Premultiplied)](
                TFrameInputAdapter *, TBitmap32 &Canvas, const TInputFrameInfo &Info) mutable {
                // Frames 0 to 49 are drawn, and number 50 ends the input after two seconds.
                if (Info.FrameNumber >= ClipFrames)
                    return ReadEnd;
                // The frame is reused and glows are added to it, so without clearing, earlier
                // sparkles would pile up.
                frame.fill(Qt::transparent);
                // Dividing by 49 rather than 50 lets the last frame reach exactly 1.
                DrawParticles(frame, kind, double(Info.FrameNumber) / (ClipFrames - 1));
                // The encoder takes straight alpha, rows of B, G, R, A.
                const QImage straight = frame.convertToFormat(QImage::Format_ARGB32);
                for (int y = 0; y < ClipHeight; ++y)
                    std::memcpy(Canvas.ScanLine(y), straight.constScanLine(y), size_t(ClipWidth) * 4);
                return ReadFrameOk;
            };
        TInputOptions in;
        in.Options = input;
        const int32_t task = state.Encoder.AddTask(state.Inputs[c].Name(), in);
        TOutputOptions out;
        out.Options = Clips[c].Options;
        // Folder is joined to the name as it stands, so it must end with a separator.
        if (task < 0 || state.Encoder.SetOutput(task, Folder + VideoTransitionFiles[c], out) < 0)
            return state.Encoder.LastErrMsg();
    }
    if (!state.Encoder.Start(int32_t(std::size(Clips))))
        return state.Encoder.LastErrMsg();
    // Empty here means only that encoding has begun; later failures come from Wait.
    return QString();
}

QString TOverlayClips::Wait()
{
    TState &state = *FState;
    std::unique_lock<std::mutex> guard(state.Lock);
    // The predicate covers an end reported before this call as well as spurious wake-ups. After a
    // time-out the encoder may still be running, and the destructor stops it.
    if (!state.Ended.wait_for(guard, std::chrono::seconds(60), [&state] { return state.Done; }))
        return QStringLiteral("the overlay clips took too long");
    return state.Error;
}
