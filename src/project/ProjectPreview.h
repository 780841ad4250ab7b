#pragma once
// A small picture of a recent project, taken from its first usable storyboard item without loading
// the project. May run on a worker thread: it touches only what it creates and the renderer given.
#include "platform/rtl/Types.h"
#include "src/project/ItemPreviews.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <memory>

class TBitmap32;
class TElementDocXML;
class TProjectFile;
class TRecentFile;

// One storyboard item chosen for the picture.
struct TPrjPreviewItem {
    int32_t TypeItem = 0;
    TProjectFile *File = nullptr;
    TElementDocXML *Element = nullptr;
    // Video: the stored file name (a disc source or an existing file). Photo: the existing file,
    // found by name in Paths when moved, or empty when not found. Slide picture: empty.
    QString FileName;
    // The project's folder and its direct subfolders; empty for slide pictures.
    QStringList Paths;
    int32_t Width = 0;
};

// Loads the item from its element and draws its small picture, AWidth wide and of the item's
// proportions; the document implements it with its storyboard items and decoders.
class TPrjPreviewRenderer
{
public:
    virtual ~TPrjPreviewRenderer() = default;
    // False when the item gives no picture (its file is gone, a disc is not in a drive); the next
    // item is tried then.
    virtual bool DrawItemPreview(const TPrjPreviewItem &Item, TBitmap32 &Picture) = 0;
};

// The storyboard items themselves draw the picture: a clip at its first cut frame (disc titles in
// whichever drive holds the disc now), a photo scaled to the width, a slide picture from its
// extracted template image. The items are made and freed within the call.
class TItemPrjPreviewRenderer final : public TPrjPreviewRenderer
{
public:
    // Raised for a clip's new picture, on the calling thread.
    explicit TItemPrjPreviewRenderer(TAfterUpdateItemEvent OnAfterUpdateItem = {})
        : FOnAfterUpdateItem(std::move(OnAfterUpdateItem))
    {
    }
    bool DrawItemPreview(const TPrjPreviewItem &Item, TBitmap32 &Picture) override;

private:
    bool DrawVideo(const TPrjPreviewItem &Item, TBitmap32 &Picture) const;
    bool DrawPhoto(const TPrjPreviewItem &Item, TBitmap32 &Picture) const;
    bool DrawSlide(const TPrjPreviewItem &Item, TBitmap32 &Picture) const;

    TAfterUpdateItemEvent FOnAfterUpdateItem;
};

// Widest picture drawn; larger widths are refused.
constexpr int32_t MaxPrjPreviewWidth = 4096;

// The picture of the recent project at Index into APreview (made when null). False, APreview
// untouched, when the index or its file is gone or no item gives a picture.
bool GetPrjPreview(const TRecentFile &Recent, int32_t Index, int32_t AWidth,
                   std::unique_ptr<TBitmap32> &APreview, TPrjPreviewRenderer &Renderer);
bool GetProjectFilePreview(const QString &ProjectFile, int32_t AWidth, std::unique_ptr<TBitmap32> &APreview,
                           TPrjPreviewRenderer &Renderer);

// The project file's folder and its direct subfolders, each with a trailing separator.
QStringList ProjectSearchFolders(const QString &ProjectFile);
// The first Folder + the name part of FileName that exists; empty when none.
QString FindFileInFolders(const QString &FileName, const QStringList &Folders);
// AWidth / X * Y rounded for the first size with both values set; 0 when there is none.
int32_t PreviewHeight(int32_t AWidth, std::initializer_list<TSize> Sizes);
