#pragma once
// The owner-drawn category list of the footage and sound pages: 30-pixel rows with a 21-pixel
// icon, the caption cut with an ellipsis, a "new" badge, a highlighted selected row with the marker
// strip at its left edge and a lighter row under the mouse. A caption too wide for the list is
// offered as the list's hint.
#include "platform/rtl/Types.h"
#include "platform/vcl/StdCtrls.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class TPanel;

namespace mediapages
{

class TCategoryRows
{
public:
    static constexpr int32_t kRowHeight = 30;
    static constexpr int32_t kIconSize = 21;
    static constexpr int32_t kIconLeft = 11;
    static constexpr int32_t kTextLeft = 41;
    static constexpr TColor kSelectedColor = RGB(202, 235, 242);
    static constexpr TColor kHotColor = RGB(230, 245, 250);
    static constexpr TColor kLineColor = RGB(239, 239, 239);
    static constexpr TColor kMarkerColor = RGB(38, 150, 200);

    // Takes over List's drawing and hover; IconBack is the column's colour behind plain rows' icons.
    TCategoryRows(TListBox *List, TColor IconBack, QImage NewIcon);

    // The list's rows: the raw items (for the new marks) shown by their captions; row
    // FirstIconRow + i shows the picture of IconFiles[i] (none for an empty name), scaled once to
    // fit 21 by 21.
    void Fill(const QStringList &Items, const QStringList &Captions, const QStringList &IconFiles,
              int32_t FirstIconRow);
    // Whether a category (its caption or its raw item) carries the new mark.
    std::function<bool(const QString &Text)> IsNewCtg;

    void DrawItem(TWinControl *Control, int32_t Index, const TRect &Rect, TOwnerDrawState State);
    void MouseMove(int32_t X, int32_t Y);
    void MouseLeave();
    // The category column's width: the widest caption (a point larger) plus the badge when new,
    // the list's margins and 40, at least 155 scaled pixels.
    int32_t CalcWidth() const;
    int32_t HotIndex() const { return FHotIndex; }
    const QImage &NewIcon() const { return FNewIcon; }
    const QImage &SelMarker() const { return FSelMarker; }

private:
    bool IsNew(int32_t Row) const;
    int32_t CaptionWidth(const QString &Caption, int32_t PointsLarger) const;

    TListBox *FList;
    TColor FIconBack;
    QImage FNewIcon;
    QImage FSelMarker;
    QStringList FItems;
    std::vector<QImage> FIcons;
    int32_t FHotIndex = -1;
};

// The "new" badge the pages draw on categories and thumbnails.
QImage NewBadgeIcon();
// The strip that marks the selected category row: 3 by 35 pixels, stretched to the row's height.
QImage SelectedRowMarker();

} // namespace mediapages
