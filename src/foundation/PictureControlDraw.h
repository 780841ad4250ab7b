#pragma once
// Small drawing helpers shared by the picture-drawn controls: pictures at natural size or
// stretched, text blocks broken at line breaks only, and layout numbers scaled to the screen.
#include "platform/gr32/Canvas.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>

namespace picturedraw
{
// A layout number given at 96 dots per inch, scaled to the screen.
int32_t Scaled(int32_t Value);

inline bool HasGraphic(const TPicture &P)
{
    return P.Graphic() != nullptr;
}

// Draws the picture at (X, Y) at its natural size; an empty picture draws nothing.
void DrawPicture(TCanvas &Canvas, const TPicture &P, int32_t X, int32_t Y);
// Draws the picture stretched into R; an empty picture or rectangle draws nothing.
void StretchPicture(TCanvas &Canvas, const TPicture &P, const TRect &R);

// Copies Source into Target; a copy with a size gets transparent drawing when Transparent is set.
void CopyPicture(TPicture &Target, const TPicture &Source, bool Transparent);

// The lines of a text broken at CR LF, CR or LF.
QStringList TextLines(const QString &Text);
// Extent of a text block broken at line breaks only (no word wrap).
TSize TextBlockExtent(TCanvas &Canvas, const QString &Text);
// Draws a block of lines into R, each line placed by Alignment; the brush is left as it is.
void DrawTextBlock(TCanvas &Canvas, const TRect &R, const QString &Text, TAlignment Alignment);
} // namespace picturedraw
