/*
 * Lets the template editor edit a title clip of the project. OpenTitleEditor checks the clip,
 * copies its data into the editor, runs the window modally and hands an accepted result to the
 * preview's mouse part, which receives it with the clip's index. While the window is up, the host
 * answers its questions about ratio, size, names and text styles from the main window, and wraps
 * its edits in undo steps. Without a project the ratio is 0:0 and the text style index 0.
 */
#include "src/mainwindow/media/TitleEditorHost.h"

#include "platform/rtl/Exceptions.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/catalogues/PresetBrowserOrder.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/layers/PreviewMouse.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/templateeditor/FormTemplateWizard.h"
#include "src/templateeditor/FrameTitleTemplate.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <memory>

namespace
{
// The first title edit of the session is reported once.
bool fTitleChangeEndFlag = false;
} // namespace

TPoint TMainTemplateEditorHost::ProjectRatio() const
{
    return FForm.ProjectEditor() != nullptr ? FForm.ProjectEditor()->Ratio() : TPoint{0, 0};
}

TPoint TMainTemplateEditorHost::VideoSize() const
{
    const TProjectRatio *ratio = FForm.Ratio();
    return ratio != nullptr ? TPoint{ratio->VideoWidth, ratio->VideoHeigth} : TPoint{0, 0};
}

QString TMainTemplateEditorHost::SelectedTitleName() const
{
    return {};
}

QString TMainTemplateEditorHost::EffectsCategoryName(const QString &Category) const
{
    return FForm.EffectsPage().Names.CategoryName(Category);
}

QString TMainTemplateEditorHost::PresetCaption(const QString &BaseName) const
{
    return FForm.EffectsPage().Names.PresetCaption(BaseName);
}

int32_t TMainTemplateEditorHost::ComparePresets(const QString &FileA, const QString &FileB,
                                                bool Favourites) const
{
    return ComparePresetFiles(FileA, FileB, Favourites, FForm.EffectsPage().Names);
}

const TActionsNewTextStyles *TMainTemplateEditorHost::NewTextStyles() const
{
    return FForm.LayerOptions().NewTextStyles();
}

int32_t TMainTemplateEditorHost::TextStyleCurIndex() const
{
    return FForm.ProjectEditor() != nullptr ? FForm.ProjectEditor()->TextStyleCurIndex : 0;
}

void TMainTemplateEditorHost::SetTextStyleCurIndex(int32_t Index)
{
    if (FForm.ProjectEditor() != nullptr)
        FForm.ProjectEditor()->TextStyleCurIndex = Index;
}

void TMainTemplateEditorHost::NoteTitleEdited()
{
    // The flag belongs to the file, not to the host, because OpenTitleEditor makes a new host each
    // time. It is set after the event, so an event that throws is tried again at the next edit.
    if (fTitleChangeEndFlag)
        return;
    FForm.EditingHost().UsageEvent(QStringLiteral("EdTitle"), {});
    fTitleChangeEndFlag = true;
}

void TMainTemplateEditorHost::RunEdit(const std::function<void()> &Edit)
{
    // Commit is reached only when Edit returns normally; if it throws, the transaction is
    // destroyed uncommitted. The step counts as a change whatever Edit did.
    TEditTransaction edit(FForm.History(), thssrtStandard);
    Edit();
    edit.Commit(true);
}

bool OpenTitleEditor(TMainForm &Form, int32_t Index)
{
    TTimeLineModel *model = Form.TimeLineModel();
    // With 3 clips only 0 to 2 give a frame; any other index ends in false below, as does a clip
    // that is not a title.
    TFrame *frame =
        Index >= 0 && Index < model->FrameList()->Count() ? model->FrameList()->GetFrame(Index) : nullptr;
    auto *item = frame != nullptr ? dynamic_cast<TVideoItemTitles *>(frame->DataPointer()) : nullptr;
    if (item == nullptr || item->TypeItem != 4)
        return false;
    // Declared before the window, which holds a pointer to it, so on an exception the window is
    // destroyed first.
    TMainTemplateEditorHost host(Form);
    // The effect categories and presets are shown by their names.
    Form.EffectsPage().ReloadAssociateNamesList();
    auto window = std::make_unique<TFormTEMPLATEWizard>(&Form, &host);
    TFrameTitleTemplate &editor = *window->FrameTitleTemplate;
    // The editor works on copies of the clip's values, all set before the window is shown. Closing
    // it without accepting therefore leaves the clip's fields as they were.
    editor.SetDuration(item->CutDuration());
    editor.TemplateName = item->TitleTemplateFile;
    editor.TemplateData = item->LayersData;
    editor.TypeItem = 2;
    editor.FEffectsData = item->EffectsData;
    // The title's pictures live in its own folder, where the preview reads them.
    editor.PicturesFolder = item->VyqTempDir();
    const bool applied = window->ShowModal() == mrYes;
    // Copied out before the reset, because editor is part of the window and goes with it. The
    // result is applied only once the window is gone.
    const QString data = editor.TemplateData;
    const QString effects = editor.FEffectsData;
    window.reset();
    if (applied)
        Form.LayerOptions().PreviewMouse().TitleEditorAccepted(Index, data, effects);
    // True means the clip could be edited and the window was shown, even if the user cancelled.
    return true;
}
