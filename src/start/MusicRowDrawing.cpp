/*
 * Paints a music list row in layers: the background first, then the name cut to fit, then the
 * length of the used part. DrawMusicListRow is the guarded way in, checking index, canvas and
 * track before it calls DrawMusicRow. MusicRowPlaying stands apart and draws nothing; it tells
 * whether the shared player is busy with a given row.
 */
#include "src/start/MusicRowDrawing.h"

#include "platform/gr32/Canvas.h"
#include "src/audio/BassPlayer.h"
#include "src/start/ProjectWizardGeneration.h"
#include "src/timeline/MusicTrack.h"

#include <QColor>
#include <QFileInfo>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace
{

// A TColor holds red in its low byte, then green, then blue. For example 16640666 becomes red 154,
// green 234, blue 253.
QColor FromTColor(int32_t C)
{
    return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

// Draws the row as lines one pixel high, mixing the two colours by k. In a row 20 high k runs from
// 0 to 0.95, so on a white list red goes from 154 down to 76 and stops just short of the bottom
// colour's 72.
void FillGradient(TCanvas &Canvas, const TRect &R, TColor ListColor)
{
    const bool white = (ListColor & 0xFFFFFF) == 0xFFFFFF;
    const QColor top = FromTColor(white ? 16640666 : 9496831),
                 bottom = FromTColor(white ? 15899976 : 5284085);
    const int32_t h = std::max(1, R.Bottom - R.Top);
    for (int32_t y = R.Top; y < R.Bottom; ++y) {
        const double k = double(y - R.Top) / h;
        const auto mix = [k](int A, int B) { return int(std::lround(A + (B - A) * k)); };
        Canvas.Brush().Color = TColor(mix(top.red(), bottom.red()) | mix(top.green(), bottom.green()) << 8 |
                                      mix(top.blue(), bottom.blue()) << 16);
        Canvas.FillRect(TRect{R.Left, y, R.Right, y + 1});
    }
}

} // namespace

// UserData must match the list, so the same file started from another list does not count. Two
// rows of one list with the same file both count.
bool MusicRowPlaying(const TBassPlayer &Player, const void *List, const TMusicTrack &Track)
{
    return Player.UserData == List && Player.Mode() == bsmPlay && Player.FileName == Track.FileName;
}

void DrawMusicRow(TCanvas &Canvas, const TRect &R, const TMusicTrack &Track, bool Selected,
                  TMusicRowSelection Fill, TColor ListColor, TColor TextColor)
{
    // Set again for every row, because the previous one left the brush clear and the fill needs it
    // solid.
    Canvas.Brush().Style = bsSolid;
    if (!Selected) {
        Canvas.Brush().Color = ListColor;
        Canvas.FillRect(R);
        Canvas.Font().Color = TextColor;
    } else if (Fill == TMusicRowSelection::Gradient) {
        FillGradient(Canvas, R, ListColor);
        Canvas.Font().Color = clBlack;
    } else {
        Canvas.Brush().Color = TColor(0xFFFBE9);
        Canvas.Pen().Color = TColor(13414193);
        Canvas.Rectangle(R);
        Canvas.Font().Color = clBlack;
    }
    Canvas.Font().Size = 10;
    Canvas.Font().Height = 0;
    Canvas.Brush().Style = bsClear;
    // Measured after the font is set, since centring, eliding and right alignment all depend on
    // these metrics.
    const QFontMetrics metrics(Canvas.Font().ToQFont());
    const int32_t textTop = R.Top + (R.Bottom - R.Top - metrics.height()) / 2;
    const QString name = Track.Title.isEmpty() ? QFileInfo(Track.FileName).fileName() : Track.Title;
    // With R.Right at 400 the name gets 35 to 314 and the length 316 to 368, leaving 32 pixels at
    // the right edge. The lower bound of 35 keeps the width from going negative in a narrow row.
    const TRect nameRect{35, R.Top, std::max(35, R.Right - 86), R.Bottom};
    Canvas.TextRect(nameRect, nameRect.Left, textTop,
                    metrics.elidedText(name, Qt::ElideRight, nameRect.Right - nameRect.Left));
    const QString cut = FormatWizardDuration(Track.CutEnd - Track.CutBegin);
    const TRect cutRect{R.Right - 84, R.Top, R.Right - 32, R.Bottom};
    Canvas.TextRect(cutRect, cutRect.Right - metrics.horizontalAdvance(cut), textTop, cut);
}

const TMusicTrack *DrawMusicListRow(TCanvas *Canvas, const TRect &R, const TTrackList &Tracks, int32_t Index,
                                    bool Selected, TMusicRowSelection Fill, TColor ListColor,
                                    TColor TextColor)
{
    // The index is checked before GetTrack, so a row number outside the list never reaches it.
    if (Index < 0 || Index >= Tracks.Count())
        return nullptr;
    const TMusicTrack *track = Tracks.GetTrack(Index);
    if (!Canvas || !track)
        return nullptr;
    DrawMusicRow(*Canvas, R, *track, Selected, Fill, ListColor, TextColor);
    return track;
}
