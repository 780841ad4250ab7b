#pragma once
// The two overlay clips the video-based transitions play over their preview, and the particles on
// them.
#include <QString>
#include <memory>

class QImage;

enum class TOverlayKind {
    Swirl,   // glowing particles turning outwards on black; the clip has no alpha
    Sparkles // a band of sparkles crossing from left to right on a transparent ground
};

constexpr int ClipWidth = 640;
constexpr int ClipHeight = 360;
constexpr int ClipFramesPerSecond = 25;
constexpr int ClipFrames = 2 * ClipFramesPerSecond;

// Draws the particles of Kind at Fraction of the clip (0 the first frame, 1 the last) over Target, a
// premultiplied 32-bit picture of any size. The swirl first fills it with black.
void DrawParticles(QImage &Target, TOverlayKind Kind, double Fraction);

// Encodes both clips into a folder under the names the preview opens, on the encoder's threads.
class TOverlayClips
{
public:
    TOverlayClips();
    ~TOverlayClips(); // stops the encoder if it still runs
    TOverlayClips(const TOverlayClips &) = delete;
    TOverlayClips &operator=(const TOverlayClips &) = delete;

    // Starts encoding into Folder; an error text, or empty.
    QString Start(const QString &Folder);
    // Waits (a minute at most) for both clips; an error text, or empty.
    QString Wait();

private:
    struct TState;
    std::unique_ptr<TState> FState;
};
