// The main window's form resource: its regions, controls, menu tree, dialogs and timers.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/WindowIcons.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/editing/ToolsPage.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/timelinecontrol/TimeLineBitmaps.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QFont>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace
{

using screenscale::Scaled;

// Builds the main window's controls, dialogs and timers in code. Small helpers make a named
// component owned by the form, and the regions are then laid out from the outside in, each parent
// before its children, with alignment doing most of the placing. The window's parts add their own
// controls to the panels made here, so their calls come near the end. No timer made by the helper
// runs yet: the constructor gives out the handlers after CreateComponents returns.
template <class T> T *Make(TMainForm *Form, TWinControl *Parent, const char *Name)
{
    auto *c = new T(Form);
    c->SetName(QString::fromLatin1(Name));
    // Without a Parent the control is left unplaced: the files page gets its place from
    // SetPageControl, and the ratio button is handed to the player bar.
    if (Parent)
        c->SetParent(Parent);
    return c;
}

// A plain region of the layout, with neither bevel nor caption, so that only its colour and its
// children show. The caller sets the size in the direction that Align leaves free.
TPanel *MakePanel(TMainForm *Form, TWinControl *Parent, const char *Name, TAlign Align)
{
    auto *p = Make<TPanel>(Form, Parent, Name);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    p->SetAlign(Align);
    return p;
}

// Width is given unscaled and is scaled here, so a caller that passed a scaled value would have it
// scaled twice. The button starts flat and aligned to the left; callers that need another place
// change that afterwards.
TSpeedButton *MakeButton(TMainForm *Form, TWinControl *Parent, const char *Name, const QString &Caption,
                         int32_t Width)
{
    auto *b = Make<TSpeedButton>(Form, Parent, Name);
    b->SetCaption(Caption);
    b->SetFlat(true);
    b->SetWidth(Scaled(Width));
    b->SetAlign(alLeft);
    return b;
}

// The timer is switched off before it gets its interval, so it cannot fire while it has no
// handler. Interval is in milliseconds.
TTimer *MakeTimer(TMainForm *Form, const char *Name, uint32_t Interval)
{
    auto *t = new TTimer(Form);
    t->SetName(QString::fromLatin1(Name));
    t->SetEnabled(false);
    t->SetInterval(Interval);
    return t;
}

} // namespace

// The order matters, because later calls use members filled earlier: the player bar needs
// PanelPlayer, the title bar step sets limits on PanelPlayer, PanelWork and PanelForm, and the
// save button goes into PanelToolsButton.
void TMainForm::CreateComponents()
{
    SetName(QStringLiteral("MainForm"));
    SetCaption(QStringLiteral("Quorvel"));
    SetColor(clBtnFace);
    SetClientWidth(Scaled(1112));
    SetClientHeight(Scaled(828));
    SetPosition(poScreenCenter);

    CreateMenu();

    PanelForm = MakePanel(this, this, "PanelForm", alClient);

    // Timeline at the bottom, the status bar under it.
    PanelTimeLine = MakePanel(this, PanelForm, "PanelTimeLine", alBottom);
    // The status bar's 22 comes out of this height, which leaves 282 - 22 = 260 for the timeline
    // before scaling.
    PanelTimeLine->SetHeight(Scaled(282));
    PanelStatusBar = MakePanel(this, PanelTimeLine, "PanelStatusBar", alBottom);
    PanelStatusBar->SetHeight(Scaled(22));
    // The status texts side by side from the left, 12 pixels apart.
    LabelPrjDuration = Make<TLabel>(this, PanelStatusBar, "LabelPrjDuration");
    LabelPrjClipCount = Make<TLabel>(this, PanelStatusBar, "LabelPrjClipCount");
    LabelFPS = Make<TLabel>(this, PanelStatusBar, "LabelFPS");
    // Left-aligned controls line up in the order of their Left values, so the labels get 0, 1 and
    // 2 before they are aligned. With equal values their order would not be certain.
    int32_t statusLeft = 0;
    for (TLabel *l : {LabelPrjDuration, LabelPrjClipCount, LabelFPS}) {
        l->SetLeft(statusLeft++);
        l->SetAlign(alLeft);
        l->SetAutoSize(true);
        l->SetLayout(tlCenter);
        l->SetAlignWithMargins(true);
        l->Margins().SetBounds(Scaled(12), 0, 0, 0);
    }
    TimeLine = Make<TTimeLineEx>(this, PanelTimeLine, "TimeLine");
    TimeLine->SetAlign(alClient);
    FTimeLineSkin = std::make_unique<TTimeLineSkinPreset>();
    FTimeLineSkin->ApplyTo(*TimeLine);
    CreateTimelineMenus();

    // A splitter resizes the neighbour aligned to the same side, here PanelTimeLine, so it is made
    // after that panel and before the client panel that takes the rest. Its thickness is not
    // scaled.
    SplitterTimeLine = Make<TSplitter>(this, PanelForm, "SplitterTimeLine");
    SplitterTimeLine->SetAlign(alBottom);
    SplitterTimeLine->SetHeight(3);

    PanelMain = MakePanel(this, PanelForm, "PanelMain", alClient);

    // The clip tool strip under the work area: undo and redo.
    PanelToolsButton = MakePanel(this, PanelMain, "PanelToolsButton", alBottom);
    PanelToolsButton->SetHeight(Scaled(38));
    PanelUndoRedoBtns = Make<TsPanel>(this, PanelToolsButton, "PanelUndoRedoBtns");
    PanelUndoRedoBtns->SetBevelOuter(bvNone);
    PanelUndoRedoBtns->SetShowCaption(false);
    PanelUndoRedoBtns->SetAlign(alLeft);
    PanelUndoRedoBtns->SetWidth(Scaled(160));
    SpeedButtonUndo = MakeButton(this, PanelUndoRedoBtns, "SpeedButtonUndo", QStringLiteral("Undo"), 80);
    SpeedButtonRedo = MakeButton(this, PanelUndoRedoBtns, "SpeedButtonRedo", QStringLiteral("Redo"), 80);
    ButtonModeStoryboard =
        MakeButton(this, PanelToolsButton, "ButtonModeStoryboard", QString::fromUtf16(u"Раскадровка"), 120);
    ButtonModeTimeLine =
        MakeButton(this, PanelToolsButton, "ButtonModeTimeLine", QString::fromUtf16(u"Монтажный стол"), 120);
    int32_t modeGroup = 5;
    for (TSpeedButton *b : {ButtonModeStoryboard, ButtonModeTimeLine}) {
        b->SetAlign(alNone);
        b->SetFlat(false);
        // Each in a group of its own, so that it can show itself down.
        b->SetGroupIndex(modeGroup++);
        // Without this, a button alone in its group could not be clicked up again once it is down.
        b->SetAllowAllUp(true);
        // Both buttons take the same place. The undo panel is 160 wide, so a left of 170 leaves a
        // gap of 10 before scaling, and the width of 130 replaces the 120 given to MakeButton.
        b->SetBounds(Scaled(170), Scaled(5), Scaled(130), Scaled(28));
    }

    // Side pages on the left.
    PanelWork = MakePanel(this, PanelMain, "PanelWork", alLeft);
    PanelWork->SetWidth(Scaled(660));
    PageControl = Make<TPageControl>(this, PanelWork, "PageControl");
    PageControl->SetAlign(alClient);
    PageFiles = Make<TTabSheet>(this, nullptr, "PageFiles");
    PageFiles->SetPageControl(PageControl);

    SplitterPlayer = Make<TSplitter>(this, PanelMain, "SplitterPlayer");
    SplitterPlayer->SetAlign(alLeft);
    SplitterPlayer->SetWidth(4);

    // The preview player: the layer view over the frames, the player bar below.
    PanelPlayer = MakePanel(this, PanelMain, "PanelPlayer", alClient);
    // The player bar (the preview's) holds the ratio button.
    ButtonPrjRatio = MakeButton(this, nullptr, "ButtonPrjRatio", QStringLiteral("16:9"), 50);
    Preview().CreateBar(PanelPlayer, ButtonPrjRatio);
    PanelVYQ = MakePanel(this, PanelPlayer, "PanelVYQ", alClient);
    PanelVYQ->SetColor(clBlack);
    VyqProjectView = Make<TVyqProjectView>(this, PanelVYQ, "VyqProjectView");
    VyqProjectView->SetAlign(alClient);

    // Host of the start window, hidden until the first show places it.
    sPanelStart = MakePanel(this, this, "sPanelStart", alNone);
    sPanelStart->SetVisible(false);
    sPanelStart->SetWidth(Scaled(209));
    sPanelStart->SetHeight(Scaled(115));

    OpenPrjDialog = new TOpenDialog(this);
    OpenPrjDialog->SetName(QStringLiteral("OpenPrjDialog"));
    SavePrjDialog = new TSaveDialog(this);
    SavePrjDialog->SetName(QStringLiteral("SavePrjDialog"));
    // The dialog itself asks before an existing file is chosen for overwriting, so a caller gets a
    // name only after that question.
    SavePrjDialog->Options = {ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing};

    TimerStart = MakeTimer(this, "TimerStart", 200);
    TimerLoadBkp = MakeTimer(this, "TimerLoadBkp", 100);
    // Copies the shipped footages to the user's folder once; Tag 1 until the first activation.
    MakeTimer(this, "TimerInstallFootages", 100)->SetTag(1);
    // Once enabled it ticks every 20 seconds. FormCloseQuery switches it off before the save
    // question and on again if the answer is Cancel.
    TimerPrjBakup = MakeTimer(this, "TimerPrjBakup", 20000);
    TimerResize = MakeTimer(this, "TimerResize", 100);
    TimerAddNewFiles = MakeTimer(this, "TimerAddNewFiles", 10);
    Preview().CreatePlayerComponents();
    CreateSmallWindowComponents();
    CreateTitleBarComponents();
    CreateVideoComponents();
    CreateToolButtons();
    CreateToolsPanelComponents();
    CreateTimelineHintTimers();
    FLayerOptions->CreateLayerTrackComponents();
    FLayerOptions->CreateTextPresetsComponents();
    FLayerOptions->CreateTextCategoryComponents();
    FLayerOptions->CreateLayerOptionComponents();
    FLayerOptions->CreateTextStyleTabComponents();
    FTransitionsPage->CreateComponents();
    FEffectsPage->CreateComponents();
    FToolsPage->CreateComponents();
    // The section buttons and the layer selection switch the side pages: no tab strip shows.
    for (int32_t i = 0; i < PageControl->PageCount(); ++i)
        PageControl->Pages(i)->SetTabVisible(false);
}

void TMainForm::CreateMenu()
{
    FMenuBar = std::make_unique<TMenuBarPart>(*this);
    FMenuBar->CreateMenu();
}

// Runs after PanelForm, PanelPlayer and PanelWork are made, since it changes their margins and
// limits.
void TMainForm::CreateTitleBarComponents()
{
    // A frameless window with a title bar of its own; the frame line is placed by the layout.
    SetBorderStyle(bsNone);
    // At scale 1 the two panels' minimum widths, the splitter and the side margins need 550 + 330
    // + 4 + 6 = 890 pixels, which fits into this minimum of 900.
    Constraints().SetMinWidth(900);
    Constraints().SetMinHeight(720);
    PanelPlayer->Constraints().SetMinWidth(Scaled(330));
    PanelWork->Constraints().SetMinWidth(Scaled(550));
    PanelForm->SetAlignWithMargins(true);
    // Keeps the panels off the window's edges so that the form shows there and the frame line has
    // room. The top margin is 0 because the title bar lies above.
    PanelForm->Margins().SetBounds(3, 0, 3, 3);

    PanelMainTop = MakePanel(this, this, "PanelMainTop", alTop);
    PanelMainTop->SetHeight(Scaled(28));
    PanelMainTop->SetAlignWithMargins(true);
    PanelMainTop->Margins().SetBounds(3, 3, 2, 0);
    ButtonClose = MakeButton(this, PanelMainTop, "ButtonClose", QStringLiteral("X"), 26);
    ButtonClose->SetAlign(alRight);
    ButtonMaximize = MakeButton(this, PanelMainTop, "ButtonMaximize", QStringLiteral("[]"), 26);
    ButtonMaximize->SetAlign(alRight);
    // As with the mode buttons, a group of its own that may be all up lets the button be shown
    // down and released again.
    ButtonMaximize->SetGroupIndex(3);
    ButtonMaximize->SetAllowAllUp(true);
    ButtonMinimize = MakeButton(this, PanelMainTop, "ButtonMinimize", QStringLiteral("_"), 26);
    ButtonMinimize->SetAlign(alRight);
    SetWindowButtonIcon(ButtonClose, [] { return TWindowIcon::Close; });
    // The icon is given as a function, so its answer follows the window's state: restore while
    // maximized, maximize otherwise.
    SetWindowButtonIcon(ButtonMaximize, [this] {
        return WindowState() == wsMaximized ? TWindowIcon::Restore : TWindowIcon::Maximize;
    });
    SetWindowButtonIcon(ButtonMinimize, [] { return TWindowIcon::Minimize; });
    PanelMainMenu = MakePanel(this, PanelMainTop, "PanelMainMenu", alClient);
    // The window's caption (the project's name) in the middle of the bar; presses go to the bar.
    LabelTitle = Make<TLabel>(this, PanelMainMenu, "LabelTitle");
    // An auto-sized label would shrink to its text, leaving no width in which to centre it.
    LabelTitle->SetAutoSize(false);
    LabelTitle->SetAlign(alClient);
    LabelTitle->SetAlignment(taCenter);
    LabelTitle->SetLayout(tlCenter);
    LabelTitle->SetCaption(Caption());
    LabelTitle->Widget()->setAttribute(Qt::WA_TransparentForMouseEvents);

    BevelForm = Make<TBevel>(this, this, "BevelForm");
    BevelForm->SetShape(bsFrame);
    // A control made later lies over its siblings, so the frame is moved behind the panels.
    BevelForm->SendToBack();
}

void TMainForm::CreateVideoComponents()
{
    // At the right of the tool strip above the timeline, in the lower part of the window.
    ButtonConvert =
        MakeButton(this, PanelToolsButton, "ButtonConvert", QString::fromUtf16(u"СОХРАНИТЬ ВИДЕО"), 180);
    ButtonConvert->SetAlign(alRight);
}

// May be asked before CreateComponents has made the timer; the answer is then false, and the
// setter likewise does nothing.
bool TMainForm::ResizeTimerEnabled() const
{
    return TimerResize && TimerResize->Enabled();
}

// Enabling asks for one rescale of the view about 100 ms later: the handler set in the constructor
// switches the timer off again and runs CalcVYQViewScale.
void TMainForm::SetResizeTimerEnabled(bool Value)
{
    if (TimerResize)
        TimerResize->SetEnabled(Value);
}
