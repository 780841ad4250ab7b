#pragma once
// What the template editor reads of the main window and how it records its edits. The main window
// implements it; the editor takes a pointer to it (null: 16:9, no title selected, no names for the
// effect categories and presets, no text-style marks, edits applied without an undo step).
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>
#include <functional>

class TActionsNewTextStyles;

class TTemplateEditorHost
{
public:
    virtual ~TTemplateEditorHost() = default;
    // The project's aspect ratio; a zero part when it has none.
    virtual TPoint ProjectRatio() const = 0;
    // The storyboard's video width and height; zero when unknown.
    virtual TPoint VideoSize() const = 0;
    // The bottom text of the item selected in the titles browser, empty when none is.
    virtual QString SelectedTitleName() const = 0;
    // The display name of an effect category.
    virtual QString EffectsCategoryName(const QString &Category) const = 0;
    // What an effect preset's thumbnail shows under itself (its base name without a display name).
    virtual QString PresetCaption(const QString &BaseName) const = 0;
    // The order of two preset files in the browser; Favourites in the first category.
    virtual int32_t ComparePresets(const QString &FileA, const QString &FileB, bool Favourites) const = 0;
    // The text styles' new marks and sort list; null when there are none.
    virtual const TActionsNewTextStyles *NewTextStyles() const = 0;
    // The project's last applied text style.
    virtual int32_t TextStyleCurIndex() const = 0;
    virtual void SetTextStyleCurIndex(int32_t Index) = 0;
    // Reports the first title edit of the session once ("EdTitle"); later calls do nothing.
    virtual void NoteTitleEdited() = 0;
    // Runs Edit as one undo step; the step is dropped when nothing changed.
    virtual void RunEdit(const std::function<void()> &Edit) = 0;
    // Runs Work while the preview's preset thumbnails are not being drawn.
    virtual void RunUnderPresetPreviewLock(const std::function<void()> &Work) = 0;
};
