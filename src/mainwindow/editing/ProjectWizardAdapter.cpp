/*
 * Lets the project wizard build its film inside the main window's project. OpenProjectWizard makes
 * a host on the stack and hands it to the wizard, which calls back through it. BeginGeneration
 * opens an edit and holds the preview, the refresher, the selection events and timeline painting;
 * EndGeneration has to follow, since it releases those holds and commits the edit. Between the
 * two, slides go to the end of the film and their transitions are set afterwards. Title items are
 * prepared apart from the timeline, in a folder of their own, and enter the film like any other
 * item.
 */
#include "src/mainwindow/editing/ProjectWizardAdapter.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Menus.h"
#include "platform/views/ImageEnMView.h"
#include "src/audio/ActionsMusic.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/PictureLoading.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/StoryboardSlides.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/preview/Refresher.h"
#include "src/project/ClipTiming.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/layers/TemplateHelpers.h"
#include "src/start/ProjectWizard.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/tracking/TrackingAPI.h"

#include <QFileInfo>

TMainFormProjectWizardHost::TMainFormProjectWizardHost(TMainForm &Form) : FForm(Form) {}

// Defined here because the header only forward-declares TEditTransaction, and the unique_ptr needs
// the complete type to destroy FEdit.
TMainFormProjectWizardHost::~TMainFormProjectWizardHost() = default;

// A window without a start panel counts as one whose start screen is not shown.
bool TMainFormProjectWizardHost::StartScreenShown()
{
    return FForm.StartPanel() && FForm.StartPanel()->Visible();
}

void TMainFormProjectWizardHost::NewProject()
{
    FForm.MI_NewProjectClick(nullptr);
}

void TMainFormProjectWizardHost::BeginGeneration()
{
    // The transaction sits in a member so that it stays open after this call returns, until
    // EndGeneration commits and drops it.
    FEdit = std::make_unique<TEditTransaction>(FForm.History(), thssrtStandard);
    FForm.Preview().SetLoadingHold(true);
    if (FForm.Refresher())
        FForm.Refresher()->Pause();
    FForm.PrepareVYQUpdate();
    // The editor, the ratio object and the storyboard ratio get the same 160 by 90, so that they
    // agree before the first slide is added.
    TProjectVideoEditor &editor = *FForm.ProjectEditor();
    editor.VideoWidth = 160;
    editor.VideoHeigth = 90;
    // The film is 16:9 from its first slide on: the slides' pictures are drawn in the storyboard's
    // proportion as they go in, and a reopened film has that one.
    if (TProjectRatio *ratio = FForm.Ratio()) {
        ratio->VideoWidth = editor.VideoWidth;
        ratio->VideoHeigth = editor.VideoHeigth;
    }
    editor.StoryBoardRatio = {editor.VideoWidth, editor.VideoHeigth};
    FForm.Ratio()->UpdateStoryBoardProportion();
    FForm.DetachSelectionEvents();
    // Painting stays locked while slides are added; EndGeneration holds the matching UnlockPaint.
    FForm.TimeLineControl()->LockPaint();
}

// Failed changes only the tail of this method: a log line is written and the files panel is not
// told. The times, the undo step and the modified flag are handled alike in both cases.
void TMainFormProjectWizardHost::EndGeneration(bool Failed)
{
    // Every hold is released however the generation ended, and the project keeps what went in.
    FForm.TimeLineControl()->UnlockPaint();
    FForm.TimeLineControl()->Invalidate();
    FForm.AttachSelectionEvents();
    FForm.Preview().SetLoadingHold(false);
    if (FForm.Refresher())
        FForm.Refresher()->Resume();
    FForm.VYQUpdated();
    TProjectVideoEditor &editor = *FForm.ProjectEditor();
    editor.UpdateFromTimeLine();
    // Slides went in with their transitions set afterwards: each start is worked out once here, so
    // the preview's time and playhead follow the film past its first slide.
    InitTimesOffset(editor);
    editor.SetModified(true);
    // FEdit is null if no BeginGeneration came before; the rest of the method still runs. Dropping
    // it here rather than with the host ends the edit before UndoRedoTestEnable is called.
    if (FEdit)
        FEdit->Commit(true);
    FEdit.reset();
    FForm.UndoRedoTestEnable();
    FForm.UpdateStatusBar();
    // The position bar spans the new film, so the time and the playhead follow it as it plays.
    FForm.UpdateProgressBar();
    if (Failed) {
        if (AppLog)
            AppLog->LogI(QStringLiteral("The wizard's film was left incomplete"));
        return;
    }
    // The bin lists the film's files and shows them.
    FilesPanelFollowProject(FForm, TFilesPanelProjectChange::Generated);
}

int32_t TMainFormProjectWizardHost::TransitionCatalogueCount()
{
    TImageEnMView *browser = FForm.TransitionsPage().ImageEnMViewTransitions;
    return browser ? browser->ImageCount() : 0;
}

// The leading :: is needed: inside the class the method's own name hides the free function, and a
// call with an argument would not compile.
int32_t TMainFormProjectWizardHost::SlideCount()
{
    return ::SlideCount(*FForm.ProjectEditor());
}

void TMainFormProjectWizardHost::FitZoomToDuration(int64_t DurationMs)
{
    FForm.TimeLineControl()->TimeLineBlock()->SetScaleToDuration(DurationMs);
}

// Adds Item behind the last slide and sets its icons. The result is false when AddItem reports a
// negative value or when no slide is found at the end afterwards.
bool TMainFormProjectWizardHost::AppendItem(std::unique_ptr<TVideoItem> Item, const TWizardSlideIcons &Icons)
{
    TProjectVideoEditor &editor = *FForm.ProjectEditor();
    // The count before the insertion is the new slide's index: with 3 slides, at is 3, and after
    // it the count less one is 3 again. release() gives the raw pointer to AddItem, so this method
    // no longer owns the item.
    const int32_t at = ::SlideCount(editor);
    if (editor.AddItem(Item.release(), false, true, at, true, nullptr) < 0)
        return false;
    TFrame *slide = SlideAt(editor, ::SlideCount(editor) - 1);
    if (!slide)
        return false;
    slide->SetCropIconVisible(Icons.Crop);
    slide->SetEffectIconVisible(Icons.Effect);
    slide->SetRotateIconVisible(Icons.Rotate);
    // The slide is queued for a new preview picture only if at least one of the three icons is on.
    if (Icons.Crop || Icons.Effect || Icons.Rotate)
        FForm.AddPreviewQueueItem(::SlideCount(editor) - 1, true);
    return true;
}

// Does nothing on an empty film, where n - 1 would be -1.
void TMainFormProjectWizardHost::CorrectLastTransition()
{
    TProjectVideoEditor &editor = *FForm.ProjectEditor();
    if (const int32_t n = ::SlideCount(editor); n > 0)
        CorrectEffectDuration(editor, n - 1);
}

// A negative Index or Duration means "leave as it is", while 0 is a value to store: (2, -1, 1500)
// changes only the duration of slide 2. Both the frame and its item hold the transition, so each
// value is written twice to keep them equal.
void TMainFormProjectWizardHost::SetSlideTransition(int32_t Slide, int32_t Index, int32_t Duration)
{
    TFrame *slide = SlideAt(*FForm.ProjectEditor(), Slide);
    if (!slide || !slide->DataPointer())
        return;
    if (Index >= 0) {
        slide->SetEffectIndex(Index);
        slide->DataPointer()->Transition.Index = Index;
    }
    if (Duration >= 0) {
        slide->SetEffectDuration(Duration);
        slide->DataPointer()->Transition.Duration = Duration;
    }
}

// The caller gets the project's own list, not a copy, so what the wizard adds lands directly in
// the timeline model.
TTrackList &TMainFormProjectWizardHost::MusicList()
{
    return *FForm.TimeLineModel()->TrackList();
}

// Slide 0 is selected last, after the video has been loaded, and only if the film has a slide; an
// empty film goes through the other steps.
void TMainFormProjectWizardHost::FinishGeneration()
{
    if (FForm.ActionsMusic())
        FForm.ActionsMusic()->FillVolumeMapAll();
    FForm.Preview().SetPositionUpdatePending(true);
    FForm.VyqProjectViewRealign();
    FForm.LoadVideo();
    if (::SlideCount(*FForm.ProjectEditor()) > 0)
        FForm.TimeLineModel()->SelectFrame(0, true, true);
}

// Builds a title from a template: load it, keep its layers, put the wizard's layers over them,
// draw the picture, then point the item at the files in its own folder. Returns null when the
// template does not load.
std::unique_ptr<TVideoItem> TMainFormProjectWizardHost::CreateTitleItem(const QString &TemplateFile,
                                                                        const QString &LayersData,
                                                                        int32_t Width, int32_t Height)
{
    auto title = std::make_unique<TVideoItemTitles>();
    const QString folder = title->VyqTempDir();
    // Both paths are provisional; further down they are replaced by the ClearTemplate files in the
    // item's folder.
    title->TitleFile = TemplateFile;
    title->TitleTemplateFile = TemplateFile;
    title->TitleSize = {Width, Height};
    {
        TVyqProjectView view(nullptr);
        QString errorKey;
        LoadPackedTemplateToView(errorKey, &view, TemplateFile, folder);
        if (!view.View() || !errorKey.isEmpty())
            return nullptr;
        // The template's own layers are stored first and stay in force if LayersData is empty or
        // cannot be loaded.
        QString text;
        if (view.View()->SaveToString(text))
            title->LayersData = text;
        // Called before the wizard's layers replace those of the template in the item.
        title->SaveLayersToTemplateFile(folder + QStringLiteral("ClearTemplate.brtz"));
        // The wizard's own texts and pictures replace the template's.
        if (!LayersData.isEmpty() && view.View()->LoadFromString(LayersData)) {
            // The layers are turned into text again only after the images are copied and the paths
            // corrected; text taken earlier would lack the corrected paths.
            CopyLayerImagesToFolder(&view, folder);
            CorrectVyqPathLayers(&view, folder, true);
            if (view.View()->SaveToString(text))
                title->LayersData = text;
        }
    }
    TBitmap32 picture;
    QString pathImage;
    FForm.GetSlideOrTitle(picture, title->LayersData, folder, pathImage);
    // Only the file name is kept and put behind the title's folder, so a path ending in back.png
    // becomes folder + "back.png". The parts are joined as they are, so folder has to end with a
    // separator. An empty name leaves PathImage alone.
    if (const QString name = QFileInfo(pathImage).fileName(); !name.isEmpty())
        title->PathImage = folder + name;
    title->TitleTemplateFile = folder + QStringLiteral("ClearTemplate.brtz");
    title->TitleFile = folder + QStringLiteral("ClearTemplate.jpg");
    // An empty picture is not saved at all. Either failure is only logged, and the title is still
    // returned.
    if (picture.Empty() || !SaveBitmap32ToFile(picture, title->TitleFile, -1))
        if (AppLog)
            AppLog->LogI(QStringLiteral("The wizard's title picture was not written: ") + title->TitleFile);
    // The size of the drawn picture replaces the requested Width and Height.
    title->TitleSize = {picture.Width(), picture.Height()};
    title->OrigSize = title->TitleSize;
    return title;
}

QString TMainFormProjectWizardHost::EffectsCategoryName(const QString &Category)
{
    return FForm.EffectsPage().Names.CategoryName(Category);
}

QString TMainFormProjectWizardHost::PresetDisplayName(const QString &BaseName, bool UserFirst)
{
    return FForm.EffectsPage().Names.PresetName(BaseName, UserFirst);
}

// The menu item's check mark is the setting itself; if the item is missing, the answer is no.
bool TMainFormProjectWizardHost::Deinterlacing()
{
    TMenuItem *item = FForm.MenuBar().Item("MenuItemDeinterlacing");
    return item != nullptr && item->Checked();
}

TProjectFunnel TMainFormProjectWizardHost::Funnel()
{
    return FFunnel;
}

// The value lasts as long as the host, which is one run of OpenProjectWizard.
void TMainFormProjectWizardHost::SetFunnel(const TProjectFunnel &Funnel)
{
    FFunnel = Funnel;
}

// Without a TrackingAPI the event is dropped silently.
void TMainFormProjectWizardHost::SendEvent(const QString &Name, const QString &Value)
{
    if (TrackingAPI)
        TrackingAPI->SendEvent(Name, Value);
}

// The host is a local, so the wizard may use it only until ShowProjectWizard returns.
void OpenProjectWizard(TMainForm &Form)
{
    TMainFormProjectWizardHost host(Form);
    // The effects page shows categories and presets by their names, which load with the main
    // window's effects page only when that page is first opened.
    Form.EffectsPage().ReloadAssociateNamesList();
    ShowProjectWizard(host, &Form);
}
