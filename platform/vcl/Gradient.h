#pragma once
// TGradient: a colour ramp from a begin to an end colour, kept as a pattern picture that callers
// stretch over a rectangle. Only the vertical style is built: begin colour at the top.
#include "platform/rtl/Types.h"

#include <QImage>

#include <cstdint>

// Scoped: the graphics library's own gradient styles use the same value names.
enum class TGradientStyle : uint8_t { gsLinearV };

class TGradient
{
public:
    TGradient();

    TGradientStyle Style() const { return FStyle; }
    void SetStyle(TGradientStyle Value);
    TColor ColorBegin() const { return FColorBegin; }
    void SetColorBegin(TColor Value);
    TColor ColorEnd() const { return FColorEnd; }
    void SetColorEnd(TColor Value);

    // Changes between BeginUpdate and the matching EndUpdate rebuild the pattern once, at the end.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    // For TGradientStyle::gsLinearV one column of PatternSize rows, opaque, ramping from ColorBegin to
    // ColorEnd.
    const QImage &Pattern() const { return FPattern; }
    static constexpr int32_t PatternSize = 256;

private:
    void Changed();
    void BuildPattern();

    TGradientStyle FStyle = TGradientStyle::gsLinearV;
    TColor FColorBegin = clWhite;
    TColor FColorEnd = clBlack;
    int32_t FUpdateCount = 0;
    bool FPending = false;
    QImage FPattern;
};
