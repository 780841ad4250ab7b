#pragma once
// What the template editor reads of the main window and how it records its edits. The main window
// implements it; the editor takes a pointer to it (null: 16:9, no title selected, no names for the
// effect categories, edits applied without an undo step).
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>
#include <functional>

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
    // The preset names and the user's names for them, in the same order.
    virtual QStringList AssociateNames() const = 0;
    virtual QStringList AssociateUserNames() const = 0;
    // Reports the first title edit of the session once ("EdTitle"); later calls do nothing.
    virtual void NoteTitleEdited() = 0;
    // Runs Edit as one undo step; the step is dropped when nothing changed.
    virtual void RunEdit(const std::function<void()> &Edit) = 0;
    // Runs Work while the preview's preset thumbnails are not being drawn.
    virtual void RunUnderPresetPreviewLock(const std::function<void()> &Work) = 0;
};
