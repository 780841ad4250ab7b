#pragma once
// The main window's working environment kept between runs in the registry key
// "\Software\QORV Software\Quorvel\Settings": the window's place, the folders last used, panel
// sizes, timeline and preview switches and the hardware-encoder switches. Loading reads it into a
// record (and into the options record); the window applies the record to its controls. Saving
// writes the record back. Values of the wrong type or out of range fall back to their defaults.
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>
#include <optional>

struct TProgramOptions;

// What loading needs to know of the screen: the primary screen's work area and full size, and the
// main window's minimum size.
struct TSettingsScreen {
    TRect WorkArea;
    int32_t ScreenWidth = 0;
    int32_t ScreenHeight = 0;
    int32_t MinWidth = 900;
    int32_t MinHeight = 720;
};

// Vendors whose hardware decoder or encoder the hardware probe found.
struct TGpuVendorsFound {
    bool Nvidia = false;
    bool Intel = false;
    bool Amd = false;
};

// The window's values of the "Settings" key. Folders and switches that live in TProgramOptions are
// read and written there.
struct TMainSettings {
    // Window place. PlaceStored: all five window values were stored; otherwise the place is the
    // first-run one (minimum size centred in the work area, maximized) and these bounds are also
    // the normal bounds to remember for leaving the maximized state.
    bool PlaceStored = false;
    int32_t WindowState = 2; // 0 normal, 1 minimized, 2 maximized
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;

    // True when this program version runs for the first time for this user.
    bool Welcome = false;
    bool Deinterlacing = false;
    // Written only; nothing reads it back.
    bool FilePreview = false;
    // Largest frame height the preview players scale to, 180..1080.
    int32_t MaxFrameFilterHeight = 630;
    // Absent: left as the timeline control has it.
    std::optional<bool> DrawVolumePointOnlySelectTrack;
    bool UseMagneticLayers = true;
    bool UseMagneticTracks = true;
    bool ShowDlgAfterTitles = true;
    bool ShowDlgAfterAddTextLayer = true;
    // Absent: the window computes them (DefaultTimeLinePanelHeight, DefaultWorkPanelWidth).
    std::optional<int32_t> PanelTimeLineHeightHD;
    std::optional<int32_t> WorkWidth;
    // The timeline control shows the storyboard (else the timeline), stored as "TimeLineMode" 0 or 1.
    bool StoryBoardMode = false;
};

// Bounds of the stored "MaxFrameFilterHeight".
constexpr int32_t MinFrameFilterHeight = 180;
constexpr int32_t MaxFrameFilterHeightLimit = 1080;

// Fills Settings and the table's fields of Options (folders, timeline switches, GPU switches, the
// blurred-background marker and the hint flags of the program's key) from the registry, making the
// default recordings and projects folders when they are missing. Never raises.
void LoadMainSettings(TMainSettings &Settings, TProgramOptions &Options, const TSettingsScreen &Screen,
                      const TGpuVendorsFound &Gpu);

// Writes Settings and Options into the "Settings" key; empty folders other than the projects
// folder are not written. A failing registry write raises ERegistryException.
void SaveMainSettings(const TMainSettings &Settings, const TProgramOptions &Options);

// The timeline panel's height when none is stored: the room left in the monitor rectangle
// (MonitorHeight) under the fixed parts above it, at most 364, when the panel is lower than that
// room; the current height otherwise. FixedAbove is the sum of the top panel's and the tool
// buttons panel's heights with their margins, five import-button heights, the tools panel's top and
// its margins.
int32_t DefaultTimeLinePanelHeight(int32_t CurrentHeight, int32_t MonitorHeight, int32_t FixedAbove);

// The work panel's width when none is stored: 840 pixels per 1920 of work-area width plus the
// effects catalogue's width, at least MinWidth, and narrowed so that the player keeps
// PlayerMinWidth + 5 pixels beside the splitter.
int32_t DefaultWorkPanelWidth(int32_t WorkAreaWidth, int32_t EffectCtgWidth, int32_t MinWidth,
                              int32_t SplitterWidth, int32_t PlayerMinWidth);
