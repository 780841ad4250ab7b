#include "StepPictures.h"

#include "OverlayClips.h"
#include "platform/transitions/PSEffects.h"
#include "platform/vcl/Graphics.h"
#include "src/effects/MaskTransition.h"
#include "src/foundation/ProgramConsts.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace
{
static_assert(StepWidth >= StepHeight, "the step's extent is taken from its width");

int32_t MulDivRound(int32_t A, int32_t B, int32_t C)
{
    return (A * B + C / 2) / C;
}

// A sample cropped to fill the step's size, as a 32-bit bitmap.
TBitmap FillStep(const QImage &Source)
{
    const QImage scaled =
        Source.scaled(StepWidth, StepHeight, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    TBitmap b;
    b.SetPixelFormat(pf32bit);
    b.AssignImage(scaled.copy((scaled.width() - StepWidth) / 2, (scaled.height() - StepHeight) / 2, StepWidth,
                              StepHeight));
    return b;
}

// The mask picture prepared as the preview prepares it: stretched to the step's width rounded up
// to a multiple of 4 by its height; the first byte of each pixel is the mask.
bool LoadMask(const QString &File, TBitmap &Mask)
{
    const QImage picture(File);
    if (picture.isNull())
        return false;
    Mask.SetPixelFormat(pf32bit);
    Mask.AssignImage(
        picture.convertToFormat(QImage::Format_RGB32)
            .scaled((StepWidth + 3) / 4 * 4, StepHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return true;
}

// One step called the way the preview's step routine calls the pack: the dual fades 179 and 180
// count to 200, 177 runs reversed and draws into the incoming frame, the mask styles blend through
// their mask.
QImage DrawStep(int32_t Style, const TBitmap &A, const TBitmap &B, TBitmap *Mask)
{
    TBitmap display(A);
    TBitmap image(B);
    const bool reversed = Style == 177;
    const int32_t scale = Style == 179 || Style == 180 ? 200 : 100;
    const int32_t progress = (reversed ? 100 - StepPercent : StepPercent) * scale / 100;
    const int32_t x = MulDivRound(StepWidth, progress, scale);
    const int32_t y = MulDivRound(x, StepHeight, StepWidth);
    if (Style >= PSFirstMaskStyle && Style < PSFirstMaskStyle + PSMaskStyleCount)
        MaskStyleProcs[size_t(Style - PSFirstMaskStyle)](Style, display, image, StepWidth, StepHeight, x, y,
                                                         progress, Mask);
    else if (reversed)
        PSEffects[size_t(Style)].Proc(image, display, StepWidth, StepHeight, x, y, progress, nullptr);
    else
        PSEffects[size_t(Style)].Proc(display, image, StepWidth, StepHeight, x, y, progress, nullptr);
    return (reversed ? image : display).Image().convertToFormat(QImage::Format_RGB32);
}

QString Save(const QImage &Picture, const QString &File)
{
    return Picture.save(File, "PNG") ? QString() : QStringLiteral("cannot write %1").arg(File);
}
} // namespace

QString WriteStepPictures(const QImage &A, const QImage &B, const QString &MaskFolder, const QString &Folder)
{
    for (const char *sub : {"Main", "Gradient", "WithVideo"})
        if (!QDir().mkpath(Folder + QLatin1String(sub)))
            return QStringLiteral("cannot make %1%2").arg(Folder, QLatin1String(sub));
    const TBitmap a = FillStep(A);
    const TBitmap b = FillStep(B);

    // Icon position i shows the catalogue's transition i.
    for (size_t i = 0; i < TransitionIconNumbers.size(); ++i) {
        const QString error = Save(DrawStep(TransitionCatalogueNumbers[i], a, b, nullptr),
                                   Folder + QStringLiteral("Main/%1.png").arg(TransitionIconNumbers[i]));
        if (!error.isEmpty())
            return error;
    }

    // Gradient n is catalogue index n + 58, a mask style.
    TBitmap mask;
    for (int32_t n = 1; n <= PSMaskStyleCount; ++n) {
        const int32_t style = TransitionCatalogueNumbers[size_t(n + 58)];
        const QString maskFile = MaskFolder + QStringLiteral("%1.jpg").arg(style - PSFirstMaskStyle);
        if (!LoadMask(maskFile, mask))
            return QStringLiteral("cannot read %1").arg(maskFile);
        const QString error =
            Save(DrawStep(style, a, b, &mask), Folder + QStringLiteral("Gradient/%1.png").arg(n));
        if (!error.isEmpty())
            return error;
    }

    // The video-based ones show their clip's frame at the same moment laid over the step.
    const TOverlayKind kinds[] = {TOverlayKind::Swirl, TOverlayKind::Sparkles};
    static_assert(std::size(kinds) == std::tuple_size_v<decltype(VideoTransitionNumbers)>);
    for (size_t v = 0; v < std::size(kinds); ++v) {
        QImage picture = DrawStep(VideoTransitionNumbers[v], a, b, nullptr);
        QImage particles(StepWidth, StepHeight, QImage::Format_ARGB32_Premultiplied);
        particles.fill(Qt::transparent);
        DrawParticles(particles, kinds[v], StepPercent / 100.0);
        QPainter(&picture).drawImage(0, 0, particles);
        const QString error = Save(picture, Folder + QStringLiteral("WithVideo/%1.png").arg(v));
        if (!error.isEmpty())
            return error;
    }
    return QString();
}
