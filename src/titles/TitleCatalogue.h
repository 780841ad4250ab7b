#pragma once
// The titles page's catalogue without a window: the text and title categories with their icons,
// the title templates of a folder and its addition packs, their order, the move that starts a
// drag, the row a dragged title goes to and its new mark.
#include "platform/rtl/Types.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TActionsNewTitles;
class TBitmap32;

// The key of the category that shows every title.
inline constexpr const char *kAllTitleCategory = "all_title";

struct TTitleCategories {
    QStringList TextKeys;
    // Built-in title categories, then one or more per addition pack.
    QStringList TitleKeys;
    // "key=caption" for every text and title key with a caption.
    QStringList Captions;
    // Title categories read from the built-in names file.
    int32_t InternalCount = 0;
    // Three entries per category (text categories first), of which the first is drawn.
    QStringList IconFiles;
};

// The categories of "Data/TitleImageCtg/" and of every pack of AdditionsFolder (its "Info" folder,
// names lower-cased, in name order) in the UI Language; each names file falls back to its own
// "english" section.
TTitleCategories LoadTitleCategories(const QString &CategoryFolder, const QString &AdditionsFolder,
                                     const QString &Language);

// Per title category (CategoryCount of them, grown for packs past them), the preview file names it
// holds. CatalogueFile lines are "<category index> <preview file name>": names lower-cased and kept
// only when StandardFolder holds that file. Pack j of AdditionsFolder (name order, as the
// categories) is category InternalCount + j and lists its names in "Info/TitlePresets.dat", one a
// line, as written. Bad lines are skipped; a missing file adds nothing.
std::vector<QStringList> LoadTitlePresetsCatalogue(const QString &CatalogueFile,
                                                   const QString &StandardFolder,
                                                   const QString &AdditionsFolder, int32_t CategoryCount,
                                                   int32_t InternalCount);

// The category icons read and cut down to fit 21 x 21 (aspect kept); reading stops at the first
// file that does not load, as later entries would pair with the wrong rows anyway.
std::vector<QImage> LoadCategoryIcons(const QStringList &Files);

struct TTitleEntry {
    // The preview picture's full path.
    QString Picture;
    // The title's name: the picture's name without extension, prefixed "pack\" for an addition.
    QString Name;
};

// The titles of Folder (pictures with a ".brtz" beside them, by name) and, when AdditionsFolder
// is given, of each of its packs (names lower-cased, in name order).
std::vector<TTitleEntry> ListTitleTemplates(const QString &Folder, const QString &AdditionsFolder);

// Order of two titles: by category (uncategorised first), then by place in the marks' sort list
// (listed names first), then in natural order. Negative, 0 or positive.
int32_t CompareTitles(const QString &A, int32_t CategoryA, const QString &B, int32_t CategoryB,
                      const TActionsNewTitles *Marks);

// A title drag starts once the pointer leaves the square of 4 pixels around the press.
bool TitleDragStarts(const TPoint &Press, int32_t X, int32_t Y);

// Categories whose titles are laid over the video as layers.
bool IsLayerTitleCategory(int32_t Category);

// The timeline row a dragged title is meant for: by the chosen category, or for the all-titles
// category (0) by the title's own one.
enum class TTitleTargetRow { Slides, Layers };
TTitleTargetRow TitleTargetRow(int32_t ChosenCategory, int32_t TitleCategory);

// The point the storyboard is tested at for a drop: never left of x = 90.
int32_t StoryboardDropX(int32_t X);

// The new-item key of a title: its picture's folder from the pack name on ("pack\"; empty
// outside the additions) and the name from its bottom text without folder and extension.
QString TitleNewItemKey(const QString &PicturePath, const QString &BottomText);

// A title's preview picture, scaled to 1080 rows with its aspect kept; false (Target emptied)
// when the file does not load or holds no pixels.
bool LoadTitlePreviewPicture(TBitmap32 &Target, const QString &FileName);
// The picture scaled to 1080 rows with its aspect kept; false, leaving it as it was, when it
// holds no pixels.
bool ScaleToTitleStill(TBitmap32 &Picture);

// The items a shift click selects: from the anchor (when negative, the first chosen item) to the
// item under the mouse, either way round; empty when there is no anchor or no item.
std::vector<int32_t> TitleShiftRange(int32_t Anchor, int32_t FirstChosen, int32_t Hit);

// The drag picture of several items: up to three of Thumbs stacked from the top left, each card
// drawn over the one before, in a Width x Height picture.
QImage StackedDragPicture(const std::vector<QImage> &Thumbs, int32_t Width, int32_t Height);

// The titles page's category column: the text and title lists share FreeHeight with one item
// height, each list as high as its items (at least 25), and a gap of 1 to 7 above each list.
struct TTitleCategoryColumn {
    int32_t ItemHeight = 0;
    int32_t TextListHeight = 0;
    int32_t TitleListHeight = 0;
    int32_t Gap = 0;
};
TTitleCategoryColumn LayoutTitleCategoryColumn(int32_t FreeHeight, int32_t TextCount, int32_t TitleCount,
                                               double ScreenScale, int32_t ListTopMargins);
