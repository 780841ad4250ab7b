// The window's settings: read at construction, written at closing.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "src/export/HardwareProbe.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/mainwindow/shell/Settings.h"
#include "src/preview/Players.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <algorithm>

// FSettings keeps the whole loaded record, because SaveSettings starts from that copy and writes
// back even the values it does not touch itself.
void TMainForm::LoadSettings()
{
    TSettingsScreen screen;
    if (Screen) {
        screen.WorkArea = Screen->WorkAreaRect();
        screen.ScreenWidth = Screen->Width();
        screen.ScreenHeight = Screen->Height();
    }
    TGpuVendorsFound gpu;
    gpu.Nvidia = HardwareCodecSupport.NvidiaDecoder || HardwareCodecSupport.NvidiaEncoder;
    gpu.Intel = HardwareCodecSupport.IntelDecoder || HardwareCodecSupport.IntelEncoder;
    gpu.Amd = HardwareCodecSupport.AmdDecoder || HardwareCodecSupport.AmdEncoder;
    TMainSettings s;
    LoadMainSettings(s, ProgramOptions, screen, gpu);

    // Only the size is raised to the minimum: a stored width of 500 with a MinWidth of 800 opens
    // at 800. Left and Top are used just as LoadMainSettings gives them.
    SetBounds(s.Left, s.Top, std::max(s.Width, screen.MinWidth), std::max(s.Height, screen.MinHeight));
    // Taken before the window state changes, since a maximized window would report its maximized
    // bounds here. SaveSettings stores these bounds whenever the window is not in its normal
    // state.
    FNormalBounds = BoundsRect();
    // 0 is normal, 1 minimized and every other number maximized; SaveSettings writes the same
    // numbers.
    SetWindowState(s.WindowState == 0 ? wsNormal : s.WindowState == 1 ? wsMinimized : wsMaximized);
    FWelcome = s.Welcome;
    MaxFrameFilterHeight = s.MaxFrameFilterHeight;
    if (Preview().Players())
        Preview().Players()->SetDeinterlace(s.Deinterlacing);
    MenuBar().Item("MenuItemDeinterlacing")->SetChecked(s.Deinterlacing);
    FSettings = s;
    // An absent height or width leaves the panel at the size it already has.
    if (s.PanelTimeLineHeightHD)
        PanelTimeLine->SetHeight(*s.PanelTimeLineHeightHD);
    if (s.WorkWidth)
        PanelWork->SetWidth(*s.WorkWidth);
    if (s.StoryBoardMode)
        ButtonModeStoryboardClick(ButtonModeStoryboard);
}

void TMainForm::SaveSettings()
{
    TMainSettings s = FSettings;
    const TWindowState state = WindowState();
    s.WindowState = state == wsNormal ? 0 : state == wsMinimized ? 1 : 2;
    // The normal bounds are kept for a maximized window, so that leaving that state restores them.
    const TRect r = state == wsNormal ? BoundsRect() : FNormalBounds;
    s.PlaceStored = true;
    s.Left = r.Left;
    s.Top = r.Top;
    s.Width = r.Width();
    s.Height = r.Height();
    s.MaxFrameFilterHeight = MaxFrameFilterHeight;
    s.Deinterlacing = MenuBar().Item("MenuItemDeinterlacing")->Checked();
    s.FilePreview = MenuBar().Item("MenuItemFilePreview")->Checked();
    // The timeline's own height, also while the shorter storyboard shows.
    const bool storyboard = TimeLine->Mode() == tlmStoryBoard;
    s.StoryBoardMode = storyboard;
    // The stored value is a height for PanelTimeLine, so the status bar is added to the remembered
    // timeline height: 300 and 24 store 324. Without a remembered height the panel's present
    // height is taken.
    s.PanelTimeLineHeightHD = storyboard && FTimeLineLastHeight > 0
                                  ? FTimeLineLastHeight + PanelStatusBar->Height()
                                  : PanelTimeLine->Height();
    s.WorkWidth = PanelWork->Width();
    SaveMainSettings(s, ProgramOptions);
}

void TMainForm::MenuItemDeinterlacingClick(TObject *)
{
    // The item checks itself; the players reopen the shown clip with the new filter.
    if (Preview().Players())
        Preview().Players()->SetDeinterlace(MenuBar().Item("MenuItemDeinterlacing")->Checked());
}
