/*
 * Lists a folder's files by kind, works out the column gaps of a thumbnail browser and builds the
 * footage folder's path. The grid arithmetic takes plain numbers and touches no control;
 * AlignImageEnThumbnailsWithBorder gathers those numbers from the view and writes the result back.
 */
#include "src/sharedforms/FolderFiles.h"

#include "platform/views/ImageEnMView.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/ProductInfo.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <algorithm>

namespace
{

// An empty result means that no file matches, not that every file does; the caller tests for it
// before comparing extensions.
QStringList KindExtensions(int32_t Kind)
{
    switch (Kind) {
    case 0:
        return VideoFileExtensions;
    case 1:
        return PictureFileExtensions;
    case 3:
        return {QStringLiteral(".png")};
    case 4:
        return {QStringLiteral(".jpg")};
    case 5:
        return {QStringLiteral(".png"), QStringLiteral(".gif")};
    case 6:
        return {QStringLiteral(".mp3")};
    case 7:
        return {QStringLiteral(".vpt")};
    default:
        return {};
    }
}

} // namespace

int32_t GetFolderFilesByKind(const QString &Folder, QStringList &List, int32_t Kind,
                             TFilesProperty &Properties)
{
    const QStringList exts = KindExtensions(Kind);
    const QDir dir(Folder);
    if (Folder.isEmpty() || !dir.exists())
        return 0;
    int32_t count = 0;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &e : entries) {
        // Counted before the extension test, so the result can be larger than the number of names
        // added.
        ++count;
        if (exts.isEmpty() || !HasExtensionIn(e.fileName(), exts))
            continue;
        // The name and its record are added in the same pass, which keeps the two lists parallel
        // as long as they were of equal length on entry.
        List << e.fileName();
        TFileProperty p;
        p.Size = e.size();
        const QDateTime t = e.lastModified();
        // Days since 30 December 1899 with the time as a fraction of a day: 1 January 1900 at
        // 18:00 gives 2 + 64800000 / 86400000 = 2.75.
        p.LastWriteDate =
            double(QDate(1899, 12, 30).daysTo(t.date())) + t.time().msecsSinceStartOfDay() / 86400000.0;
        p.IsVideoFile = IsNotImageFile(e.fileName());
        Properties.push_back(p);
    }
    return count;
}

// The spare width is split over one gap more than there are columns. With thumbnails of 100, a
// width of 560, no bar and a selection of 2, 5 columns leave 60, so each gap is 60 / 6 = 10. At a
// width of 520 the gap would be 20 / 6 = 3, not above the limit of 6, so one column is dropped;
// with a bar of 16 the gap becomes (504 - 400) / 5 = 20.
TThumbnailGrid ThumbnailGridWithBorder(const TThumbnailViewMetrics &M)
{
    TThumbnailGrid grid;
    const int32_t shadow = M.SoftShadow ? 4 : 0;
    // At least 1, because measure divides by it.
    const int32_t thumb = std::max(1, M.ThumbWidth);
    const int32_t withBar = M.ViewWidth - M.ScrollBarWidth - shadow;
    int32_t columns = 0;
    int32_t spare = 0;
    const auto measure = [&](int32_t Width) {
        columns = Width / thumb;
        spare = Width % thumb;
    };
    if (M.HasVertScrollBar) {
        measure(withBar);
    } else {
        // The product is the height of all images in a single column, taken in 64 bits so that a
        // large count cannot overflow.
        measure(M.ClientWidth - shadow);
        // One column or none, and the thumbnails do not all show: a scroll bar will come.
        if (columns <= 1 && int64_t(M.ImageCount) * (M.ThumbHeight + M.VertBorder) > M.ClientHeight)
            measure(withBar);
    }
    // The width less the bar can be negative, and a column count of -1 would make the divisor
    // below 0.
    if (columns <= 0) {
        grid.GridWidth = 1;
        return grid;
    }
    grid.HorizBorder = spare / (columns + 1);
    if (grid.HorizBorder <= std::max(M.SelectionWidth - 1, 0) * 2 + 4) {
        // The gap is taken anew from the width less the bar, even when no bar is shown.
        columns = std::max(columns - 1, 1);
        grid.HorizBorder = (withBar - columns * thumb) / (columns + 1);
    }
    return grid;
}

void AlignImageEnThumbnailsWithBorder(TImageEnMView *View)
{
    if (!View)
        return;
    TThumbnailViewMetrics m;
    m.ViewWidth = View->Width();
    m.ClientWidth = View->ClientWidth();
    m.ClientHeight = View->ClientHeight();
    // The browser scrolls without a bar of its own; the width a bar would take still counts.
    m.HasVertScrollBar = false;
    m.ScrollBarWidth = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m.SoftShadow = View->SoftShadow.Enabled;
    m.ThumbWidth = View->ThumbWidth();
    m.ThumbHeight = View->ThumbHeight();
    m.VertBorder = View->VertBorder();
    m.SelectionWidth = View->SelectionWidth();
    m.ImageCount = View->ImageCount();
    const TThumbnailGrid grid = ThumbnailGridWithBorder(m);
    View->SetHorizBorder(grid.HorizBorder);
    // The browser's own "as many as fit" is 0.
    View->SetGridWidth(grid.GridWidth < 0 ? 0 : grid.GridWidth);
    View->Invalidate();
}

QString GetUserFootageBaseFolder(const QString &Base)
{
    // Base comes without a closing slash, while the result ends with one, so a file name can be
    // appended directly.
    return Base + QLatin1Char('/') + CompanyName + QLatin1Char('/') + ProductName +
           QStringLiteral("/Templates/FOOTAGE/BASE/");
}
