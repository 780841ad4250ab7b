/*
 * Shows the clip tools list on its own side page and turns the chosen rows into main window
 * commands. The list reaches the window through the host interface: it asks ToolsSelection what is
 * selected, then passes the chosen row's action to RunTool, which calls a form handler, a command
 * found by name, or RunOptions. CreateComponents has to run first; until then the page and list
 * pointers are null, which ButtonToolsClick, Shown and RepaintListIfShown check. The form is held
 * by reference and so must outlive this object.
 */
#include "src/mainwindow/editing/ToolsPage.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/MessageBox.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/shell/CommandTable.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

TToolsPage::TToolsPage(TMainForm &Form) : FForm(Form) {}

TToolsPage::~TToolsPage() = default;

void TToolsPage::CreateComponents()
{
    // The form is the owner of the page, the panel and the frame, so it frees them and the
    // destructor has nothing to delete.
    PageTools = new TTabSheet(&FForm);
    PageTools->SetName(QStringLiteral("PageTools"));
    PageTools->SetPageControl(FForm.SidePages());
    PanelToolsMain = new TPanel(&FForm);
    PanelToolsMain->SetName(QStringLiteral("PanelToolsMain"));
    PanelToolsMain->SetParent(PageTools);
    PanelToolsMain->SetAlign(alClient);
    PanelToolsMain->SetBevelOuter(bvNone);
    PanelToolsMain->SetShowCaption(false);
    FFrameTools = new TFrameTools(&FForm, *this);
    FFrameTools->PanelMain->SetParent(PanelToolsMain);
}

bool TToolsPage::Shown() const
{
    // Only the active page is compared, so the answer stays true while the page control itself is
    // hidden.
    return PageTools && FForm.SidePages() && FForm.SidePages()->ActivePage() == PageTools;
}

void TToolsPage::ButtonToolsClick(TObject *)
{
    if (!PageTools)
        return;
    FForm.EditingHost().StopPreviews(true);
    // The options panel is found by name and hidden so that the side pages can take over; if there
    // is no such control, the page switch goes on without it.
    if (auto *options =
            dynamic_cast<TControl *>(FForm.FindComponent(QStringLiteral("PanelContainerOptions"))))
        options->SetVisible(false);
    FForm.SidePages()->SetVisible(true);
    FForm.SidePages()->SetActivePage(PageTools);
    // Setting ActivePage from code does not fire OnChange in the VCL, so the page change handler
    // is called by hand.
    PageControlChange(FForm);
}

void TToolsPage::RepaintListIfShown()
{
    if (Shown() && FFrameTools)
        FFrameTools->ListTools->Invalidate();
}

TToolsSelection TToolsPage::ToolsSelection()
{
    // Without a timeline model the default selection is returned as it is.
    TToolsSelection s;
    const TTimeLineModel *m = FForm.TimeLineModel();
    if (!m)
        return s;
    const TVyqProjectView *view = FForm.LayerView();
    // A null active layer fails the cast as well, so both layer flags below need a picture layer
    // to be active, not just a selected row.
    const bool activePicture =
        view && dynamic_cast<const TVyqLayerPicture *>(view->GetActiveLayer()) != nullptr;
    s.VideoLayer = m->IsVideoLayersSelect() > 0 && activePicture;
    s.PictureLayer = m->IsLayersSelect() > 0 && activePicture;
    const TFrameList &frames = *m->FrameList();
    const int32_t index = m->FrameIndex();
    // The index is checked against the list before use, since no clip may be current; item is then
    // null and the clip flags keep their defaults.
    const TVideoItem *item = index >= 0 && index < frames.Count() && frames.GetFrame(index)
                                 ? frames.GetFrame(index)->DataPointer()
                                 : nullptr;
    if (m->IsSelect() > 0 && item) {
        // A TypeItem of 1 sets both flags, 2 sets only VideoOrPhotoClip, and other values set
        // neither.
        s.VideoClip = item->TypeItem == 1;
        s.VideoOrPhotoClip = item->TypeItem == 1 || item->TypeItem == 2;
    }
    // This reads the current clip even when IsSelect reports no selection, unlike the two flags
    // above.
    s.Fitted = item && item->PositionInfo.Tp == 1;
    s.Transition = m->IsTransitionSelect() > 0;
    s.HasSlides = frames.Count() > 0;
    // The state of the existing stretch button is reused, so the rule for when stretching is
    // possible is not repeated here.
    const auto *stretch =
        dynamic_cast<const TControl *>(FForm.FindComponent(QStringLiteral("SpeedButtonToolsStretchInFrame")));
    s.StretchUsable = stretch && stretch->Enabled();
    return s;
}

// An unknown name, or a command without a handler, is passed over silently.
void TToolsPage::RunCommand(const char *Name, TObject *Sender)
{
    if (const TCommand *c = FindCommand(Name); c && c->OnClick)
        c->OnClick(FForm, Sender);
}

// The options command runs first, and what follows depends on its result: Always opens the
// category directly, a panel that is now visible just switches category, and otherwise the
// fallback's button is pressed.
void TToolsPage::RunOptions(const TToolAction &Action, TObject *Sender)
{
    RunCommand("SpeedButtonOptions", Sender);
    // The category is carried over by number, so its values must match those of TOptionsCategory.
    const TOptionsCategory category = TOptionsCategory(uint8_t(Action.Category));
    if (Action.Fallback == TToolFallback::Always) {
        FForm.ClipOptions().Open(category);
        return;
    }
    if (FForm.ClipOptions().Visible()) {
        if (TFormOptions *panel = FForm.ClipOptions().Panel())
            panel->ShowCategory(category);
        return;
    }
    // Other fallbacks give a null name and end here. All three buttons go to the same handler,
    // with the found button as sender in place of Sender.
    const char *button = Action.Fallback == TToolFallback::LayerSpeed      ? "ImageButtonClipartSpeed"
                         : Action.Fallback == TToolFallback::QualityButton ? "ButtonCtgQuality"
                         : Action.Fallback == TToolFallback::LayerOptions  ? "ImageButtonClipartOption"
                                                                           : nullptr;
    if (button)
        if (TComponent *b = FForm.FindComponent(QString::fromLatin1(button)))
            FForm.ImageButtonClipartOptionClick(b);
}

void TToolsPage::RunTool(const TToolAction &Action, TObject *Sender)
{
    switch (Action.Command) {
    case TToolCommand::None:
        break;
    case TToolCommand::Cut:
        FForm.SpeedButtonToolsCutClick(Sender);
        break;
    case TToolCommand::Options:
        RunOptions(Action, Sender);
        break;
    case TToolCommand::Rotate:
        RunCommand("SpeedButtonToolsRotate", Sender);
        break;
    case TToolCommand::Crop:
        RunCommand("SpeedButtonToolsCrop", Sender);
        break;
    case TToolCommand::StretchInFrame:
        FForm.SpeedButtonToolsStretchInFrameClick(Sender);
        break;
    case TToolCommand::AddVideoLayer:
        RunCommand("SpeedButtonAddVideoLayer", Sender);
        break;
    case TToolCommand::Censorship:
        RunCommand("SpeedButtonCensorship", Sender);
        break;
    }
}

void TToolsPage::ShowToolMessage(const QString &Text)
{
    ShowMessageBoxStyled(Text, MB_ICONINFORMATION, QString(), nullptr);
}

bool TToolsPage::ToolBuilt(TToolId Id)
{
    // The censorship editor comes with its own work; until it is set the row stays grey.
    return Id != TToolId::Censorship || FForm.EditingHost().Censorship != nullptr;
}
