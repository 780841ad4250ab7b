#pragma once
// The category column beside a catalogue page's browser: how a row is drawn (icon, name, "new"
// badge), the hint for a name the column cuts short, and the width the column needs.
#include "platform/gr32/GR32.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TCanvas;
class TFont;
class TListBox;
class TMainForm;

struct TCategoryRowLook {
    bool Selected = false;
    // Under the pointer.
    bool Hot = false;
    // Drawn centred on a 21 x 21 cell IconLeft pixels into the row; none when null.
    const QImage *Icon = nullptr;
    int32_t IconLeft = 11;
    QString Caption;
    // The "new" badge at the name's right end; none when null.
    const QImage *Badge = nullptr;
};

// One row of a category list; Normal is the colour of a row neither chosen nor under the pointer.
void DrawCategoryRow(TCanvas &Canvas, const TRect &Rect, TColor Normal, const TCategoryRowLook &Row);

// Row Index of List as DrawCategoryRow draws it, on the list's own colour and font: chosen when
// Selected and the list's current row, lit when it is Hot, its icon Icons[IconStride * Index] (none
// past the list's end) IconLeft pixels in, and Badge when New. Nothing for a row outside the list.
void DrawCategoryListRow(TListBox &List, int32_t Index, const TRect &Rect, bool Selected, int32_t Hot,
                         const std::vector<QImage> &Icons, int32_t IconStride, bool New, const QImage &Badge,
                         int32_t IconLeft = TCategoryRowLook{}.IconLeft);

// The list's hint becomes Caption when the list is too narrow to show it whole next to the icon
// (and the badge, BadgeWidth 0 for none); otherwise the list shows no hint.
void UpdateCategoryRowHint(TListBox &List, const QString &Caption, int32_t BadgeWidth);

// The pointer moved over List: its hint follows the row under it, and the row under it (Hot, -1 for
// none) is lit with a hand cursor. IsNew tells a row carrying the badge of BadgeWidth.
void CategoryRowMouseMove(TListBox &List, int32_t X, int32_t Y, int32_t &Hot,
                          const std::function<bool(int32_t)> &IsNew, int32_t BadgeWidth);
// The pointer left List: no row is lit.
void CategoryRowMouseLeave(TListBox &List, int32_t &Hot);

struct TCategoryName {
    QString Text;
    bool New = false;
};

// The names List shows, each with whether IsNew gives it the badge.
std::vector<TCategoryName> CategoryNames(TListBox &List, const std::function<bool(int32_t)> &IsNew);

// The widest of Names drawn in Font one point larger: its text width + 4, plus BadgeWidth for a
// new one; blank names are left out; 0 when none is left.
int32_t WidestCategoryName(const TFont &Font, const std::vector<TCategoryName> &Names, int32_t BadgeWidth);

// A column's width: the widest name plus Extra (the list's margins and the like) plus 40, never
// narrower than 155 pixels at 96 dpi.
int32_t CategoryColumnWidth(int32_t WidestName, int32_t Extra, double ScreenScale);

// The category columns of the catalogue pages share the widest one's width.
void AlignWidthPanelsCtg(TMainForm &Form);
