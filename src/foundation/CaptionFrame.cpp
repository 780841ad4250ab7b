/*
 * Draws a grey outline whose top line is broken by the caption, and keeps aligned children below
 * the caption row and inside the border.
 */
#include "src/foundation/CaptionFrame.h"

TCaptionFrame::TCaptionFrame(TComponent *AOwner) : TsPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetShowCaption(false);
}

int32_t TCaptionFrame::CaptionHeight() const
{
    TCanvas &canvas = *Canvas();
    canvas.Font() = Font();
    return canvas.TextHeight(QStringLiteral("Wg"));
}

void TCaptionFrame::AlignControls(TRect &Rect)
{
    // The rectangle shrinks before the base class sees it, so children are laid out in what
    // remains.
    Rect.Top += CaptionHeight();
    Rect.Left += 2;
    Rect.Right -= 2;
    Rect.Bottom -= 2;
    TsPanel::AlignControls(Rect);
}

void TCaptionFrame::Paint()
{
    TsPanel::Paint();
    TCanvas &canvas = *Canvas();
    canvas.Font() = Font();
    const int32_t textHeight = canvas.TextHeight(QStringLiteral("Wg"));
    canvas.Brush().Style = bsClear;
    canvas.Pen().Color = RGB(0xA0, 0xA0, 0xA0);
    // Starting at half the text height runs the top line through the caption's middle.
    canvas.Rectangle(0, textHeight / 2, Width(), Height());
    if (!Caption().isEmpty()) {
        const int32_t w = canvas.TextWidth(Caption());
        canvas.Brush().Style = bsSolid;
        canvas.Brush().Color = Color() < 0 ? RGB(0xF0, 0xF0, 0xF0) : Color();
        canvas.FillRect(Rect(6, 0, 10 + w, textHeight));
        canvas.Brush().Style = bsClear;
        canvas.TextOut(8, 0, Caption());
    }
}
