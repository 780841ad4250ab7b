/*
 * Orders presets, derives style file paths and judges drags and drops, using only the arguments
 * given.
 */
#include "src/titles/TextPresets.h"

#include "src/project/layers/EditorUtils.h"
#include "src/titles/NewTextStyles.h"

#include <cstdlib>

int32_t CompareTextPresetNames(const QString &A, const QString &B, const TActionsNewTextStyles *Marks)
{
    // Without Marks both places are -1, which makes them equal and leaves the order to natural
    // comparison.
    const int32_t a = Marks != nullptr ? Marks->GetIndexInSortStrings(A) : -1;
    const int32_t b = Marks != nullptr ? Marks->GetIndexInSortStrings(B) : -1;
    if (a == b)
        return CompareNaturalText(A, B, false);
    // Unlisted names have to be handled before the places are compared, since -1 would otherwise
    // sort ahead of 0.
    if (a < 0)
        return 1;
    if (b < 0)
        return -1;
    return a < b ? -1 : 1;
}

QString TextStyleFileOf(const QString &PicturePath)
{
    if (PicturePath.isEmpty())
        return QString();
    const qsizetype dot = PicturePath.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = PicturePath.lastIndexOf(QLatin1Char('/'));
    // A dot before the last slash belongs to a folder: "a.b/c" gives "a.b/c.tdat".
    const QString stem = dot > slash ? PicturePath.left(dot) : PicturePath;
    return stem + QStringLiteral(".tdat");
}

bool TextPresetDragStarts(const TPoint &Press, int32_t X, int32_t Y)
{
    // A move of exactly 3 pixels is still a click; 4 on either axis starts the drag.
    return std::abs(X - Press.X) > 3 || std::abs(Y - Press.Y) > 3;
}

bool TextDropBoxOnPage(const TFloatPoint &ControlPoint, const TFloatPoint &BoxSize,
                       const TFloatPoint &ViewScale, const TFloatPoint &PageSize, TFloatRect &PageBox)
{
    float x = ControlPoint.X, w = BoxSize.X, y = ControlPoint.Y, h = BoxSize.Y;
    if (ViewScale.X != 0) {
        x /= ViewScale.X;
        w /= ViewScale.X;
    }
    if (ViewScale.Y != 0) {
        y /= ViewScale.Y;
        h /= ViewScale.Y;
    }
    PageBox = {x, y, x + w, y + h};
    // PageBox is filled in even when the result is false. A box that just touches a page edge
    // still counts as on the page.
    return !(x < -w || y < -h || x > PageSize.X || y > PageSize.Y);
}
