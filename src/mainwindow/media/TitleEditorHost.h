#pragma once
// The main window's answers to the template editor, and the editor opened on a title clip.
#include "src/templateeditor/TemplateEditorHost.h"

#include <cstdint>

class TMainForm;

class TMainTemplateEditorHost : public TTemplateEditorHost
{
public:
    explicit TMainTemplateEditorHost(TMainForm &Form) : FForm(Form) {}
    TPoint ProjectRatio() const override;
    TPoint VideoSize() const override;
    QString SelectedTitleName() const override;
    QString EffectsCategoryName(const QString &Category) const override;
    QString PresetCaption(const QString &BaseName) const override;
    int32_t ComparePresets(const QString &FileA, const QString &FileB, bool Favourites) const override;
    const TActionsNewTextStyles *NewTextStyles() const override;
    int32_t TextStyleCurIndex() const override;
    void SetTextStyleCurIndex(int32_t Index) override;
    void NoteTitleEdited() override;
    void RunEdit(const std::function<void()> &Edit) override;
    void RunUnderPresetPreviewLock(const std::function<void()> &Work) override { Work(); }

private:
    TMainForm &FForm;
};

// Opens the editor on the title clip at Index (nothing for another clip) and, when the user applies,
// writes the edited title back as one undo step. True when the editor was shown.
bool OpenTitleEditor(TMainForm &Form, int32_t Index);
