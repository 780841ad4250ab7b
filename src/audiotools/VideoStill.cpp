/*
 * Works out how large a video frame is shown and paints it into a new image with the file's name
 * on a strip below. CaptionedStill stretches the frame to exactly the Size given, so the aspect is
 * kept only if that size keeps it, as one from FitStillSize does. The caption is measured with the
 * font it is drawn in, and nothing is kept between calls.
 */
#include "src/audiotools/VideoStill.h"
#include "platform/gr32/Canvas.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace videostill
{

TPoint FitStillSize(TPoint Frame, TPoint Box)
{
    const int32_t w = std::max(1, Frame.X), h = std::max(1, Frame.Y);
    // A window shrunk to nothing still shows a pixel rather than an empty picture.
    const int32_t bw = std::max(1, Box.X), bh = std::max(1, Box.Y);
    if (w <= bw && h <= bh)
        return {w, h};
    const auto scaled = [](int32_t V, int32_t To, int32_t From) {
        // The product is taken in double so that it cannot overflow int32_t, and the floor of 1
        // keeps a very flat frame visible: 5000x1 in 100x100 gives 100x1.
        return std::max(1, int32_t(std::lround(double(V) * To / From)));
    };
    TPoint out;
    // 1920x1080 in 400x300: height first gives 533x300, which is too wide, so the width decides
    // and the result is 400x225.
    if (h < w) {
        out = {scaled(w, bh, h), bh};
        if (out.X > bw)
            out = {bw, scaled(h, bw, w)};
    } else {
        out = {bw, scaled(h, bw, w)};
        if (out.Y > bh)
            out = {scaled(w, bh, h), bh};
    }
    return out;
}

QString ShortenStillCaption(const QString &Name, int32_t MaxWidth,
                            const std::function<int32_t(const QString &)> &TextWidth)
{
    if (TextWidth(Name) <= MaxWidth)
        return Name;
    // A dot in first place starts no extension: ".profile" is shortened as a plain name.
    const int32_t dot = int32_t(Name.lastIndexOf(QLatin1Char('.')));
    QString ext = dot > 0 ? Name.mid(dot) : QString();
    QString start = dot > 0 ? Name.left(dot) : Name;
    if (ext.size() > 10)
        ext = ext.left(10) + QLatin1Char('~');
    const QString tail = start.right(2);
    start.chop(tail.size());
    const auto text = [&] { return start + QStringLiteral("...") + tail + ext; };
    // "holiday_clip.mp4" goes down to "holi...ip.mp4" at the shortest, which may still be wider
    // than MaxWidth.
    while (start.size() > 4 && TextWidth(text()) > MaxWidth)
        start.chop(1);
    return text();
}

QImage CaptionedStill(const QImage &Frame, TPoint Size, const QString &FileName, const TFont &Font,
                      TColor Ground, QString &Caption)
{
    const QFont font = Font.ToQFont();
    const QFontMetrics metrics(font);
    const int32_t textHeight = metrics.height();
    const int32_t w = std::max(1, Size.X), h = std::max(1, Size.Y);
    QImage out(w, h + int32_t(std::lround(textHeight * 1.5)), QImage::Format_ARGB32_Premultiplied);
    // TColor holds red in its low byte, QColor takes red first.
    out.fill(QColor(Ground & 0xFF, (Ground >> 8) & 0xFF, (Ground >> 16) & 0xFF));
    Caption = ShortenStillCaption(QFileInfo(FileName).fileName(), w - 20, [&metrics](const QString &T) {
        return int32_t(metrics.horizontalAdvance(T));
    });
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, w, h), Frame);
    painter.setFont(font);
    painter.setPen(QColor(Font.Color & 0xFF, (Font.Color >> 8) & 0xFF, (Font.Color >> 16) & 0xFF));
    const int32_t textWidth = metrics.horizontalAdvance(Caption);
    painter.drawText(QRect((w - textWidth) / 2, h + textHeight / 2, textWidth, textHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Caption);
    return out;
}

} // namespace videostill
