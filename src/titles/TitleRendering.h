#pragma once
// Slides' and titles' layered templates drawn off screen through a temporary document, and the
// lookups that resolve a title's name in the titles catalogue.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TBitmap32;

// The page a template takes in a project of Ratio: narrower than 960 it becomes 960 wide, and the
// height follows the ratio. A ratio with a component not above 0 leaves the page as it is.
TFloatPoint FitTitlePageToRatio(TFloatPoint Page, TPoint Ratio);

// Draws the first page of LayersData (its pictures in TempDir) with the page fitted to Ratio into
// Bitmap; an empty Bitmap takes the page's size. PathImage takes the page's fill picture. False,
// with Bitmap and PathImage untouched, when the template has no page.
bool DrawSlideOrTitle(TBitmap32 &Bitmap, const QString &LayersData, const QString &TempDir, TPoint Ratio,
                      QString &PathImage);

// Clears Bitmap to transparency and draws the first page of LayersData into it at the bitmap's
// size; a page that is not solid-filled is drawn with no background. False when there is no page.
bool DrawTemplateOver(TBitmap32 &Bitmap, const QString &LayersData, const QString &TempDir);

// The first category whose preview list holds Name + ".jpg" (compared in lower case); -1 for none.
int32_t TitleCategoryIndex(const std::vector<QStringList> &Categories, const QString &Name);

// The file of Files (names only) whose name without every occurrence of its extension is Name
// exactly; empty when none.
QString MatchTitleFile(const QStringList &Files, const QString &Name);

// A name with a folder part ("Retro\Neon") moves the folder onto Base ("…/Retro/") and keeps the rest.
void SplitTitleName(QString &Base, QString &Name);

// The display name of a category folder from the name=value list; the folder's name when it has none.
QString TitleCategoryDisplayName(const QStringList &Names, const QString &CategoryName);
