/*
 * Gives the clipboard's paste and duplicate code access to the main window's timeline. Each call
 * goes through the form to its model or its timeline control and nothing is cached, so the answers
 * follow the window's current state. RowOf turns the row enum into the control's layer object for
 * the three row methods. TimeUnderRowX stands apart: it is plain arithmetic on the numbers it is
 * given.
 */
#include "src/mainwindow/editing/ClipboardRows.h"

#include "src/foundation/ImageScrollBar.h"
#include "src/mainwindow/MainForm.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <algorithm>
#include <cmath>

namespace
{
// Gives nullptr for a value outside the four cases; the callers then report 0 or leave the height
// alone.
TTimeLineLayer *RowOf(TMainForm &F, TClipboardTimeline::TRow Row)
{
    TTimeLineBlock &b = *F.TimeLineControl()->TimeLineBlock();
    switch (Row) {
    case TClipboardTimeline::rowTime:
        return b.LayerTime.get();
    case TClipboardTimeline::rowLayers:
        return b.LayerLayers.get();
    case TClipboardTimeline::rowVideoLayers:
        return b.LayerVideoLayers.get();
    case TClipboardTimeline::rowMusic:
        return b.LayerMusic.get();
    }
    return nullptr;
}
} // namespace

int64_t TimeUnderRowX(int32_t X, int32_t Width, int32_t Scroll, double Scale)
{
    constexpr int32_t Headers = 90;
    // Clamping to Width comes first and to the headers last, so a timeline narrower than 90 pixels
    // still gives 0 here and not a negative offset.
    const int32_t x = std::max(std::min(X, Width), Headers) - Headers;
    // Written as a negation so that a NaN scale gives 0 as well as a zero or negative one.
    if (!(Scale > 0))
        return 0;
    // A second takes Scale * 2 pixels. With Scale 10, X 190 and Scroll 100, the point is 100 + 100
    // = 200 pixels in, and 200 / 20 * 1000 gives 10000 ms.
    return int64_t(std::llround((double(x) + Scroll) / (Scale * 2.0) * 1000.0));
}

TlayersList *TClipboardRows::LayersList()
{
    return FForm.TimeLineModel()->LayersList();
}

TlayersList *TClipboardRows::VideoLayersList()
{
    return FForm.TimeLineModel()->VideoLayersList();
}

TTrackList *TClipboardRows::TrackList()
{
    return FForm.TimeLineModel()->TrackList();
}

TTrackList *TClipboardRows::RecordsTrackList()
{
    return FForm.TimeLineModel()->RecordsTrackList();
}

int64_t TClipboardRows::TimePosition() const
{
    return FForm.TimeLineControl()->TimeLineBlock()->TimePosition();
}

int32_t TClipboardRows::RowTop(TRow Row) const
{
    TTimeLineLayer *row = RowOf(FForm, Row);
    return row ? row->Top() : 0;
}

int32_t TClipboardRows::RowHeight(TRow Row) const
{
    TTimeLineLayer *row = RowOf(FForm, Row);
    return row ? row->Height() : 0;
}

void TClipboardRows::SetRowHeight(TRow Row, int32_t Height)
{
    if (TTimeLineLayer *row = RowOf(FForm, Row))
        row->SetHeight(Height);
    FForm.TimeLineControl()->UpdateVertScrollBar();
}

int32_t TClipboardRows::Height() const
{
    return FForm.TimeLineControl()->Height();
}

int32_t TClipboardRows::ScrollPosition() const
{
    TImageScrollBar *bar = FForm.TimeLineControl()->VertScrollBar();
    return bar ? bar->Position() : 0;
}

void TClipboardRows::SetScrollPosition(int32_t Position)
{
    if (TImageScrollBar *bar = FForm.TimeLineControl()->VertScrollBar())
        bar->SetPosition(Position);
}

void TClipboardRows::ScrollBarChanged()
{
    FForm.TimeLineVertScrollBarOnChange(FForm.TimeLineControl());
}

void TClipboardRows::Resize()
{
    FForm.TimeLineControl()->Resize();
}
