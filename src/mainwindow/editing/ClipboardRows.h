#pragma once
// The window's timeline as the clipboard's pastes and the duplicates see it: its lists, its time
// cursor (or a time of the caller's), its rows' places and the vertical scroll bar.
#include "src/project/LayerClipboard.h"

class TMainForm;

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
