#pragma once
// The window's timeline as the clipboard's pastes and the duplicates see it: its lists, its time
// cursor (or a time of the caller's), its rows' places and the vertical scroll bar.
#include "src/project/LayerClipboard.h"

class TMainForm;

// The time (ms) under client X of a row, 90 pixels of row headers on its left: X is kept inside the
// timeline's Width, and a point over the headers gives the scroll position's time.
int64_t TimeUnderRowX(int32_t X, int32_t Width, int32_t Scroll, double Scale);

class TClipboardRows : public TClipboardTimeline
{
public:
    explicit TClipboardRows(TMainForm &Form) : FForm(Form) {}
    TlayersList *LayersList() override;
    TlayersList *VideoLayersList() override;
    TTrackList *TrackList() override;
    TTrackList *RecordsTrackList() override;
    int64_t TimePosition() const override;
    int32_t RowTop(TRow Row) const override;
    int32_t RowHeight(TRow Row) const override;
    void SetRowHeight(TRow Row, int32_t Height) override;
    int32_t Height() const override;
    int32_t ScrollPosition() const override;
    void SetScrollPosition(int32_t Position) override;
    void ScrollBarChanged() override;
    void Resize() override;

private:
    TMainForm &FForm;
};
