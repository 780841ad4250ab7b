#pragma once
// The main window's side of the clip properties panel: the one panel, made on first use and docked
// into the options container, and what it reads and runs of the window.
#include <cstdint>
#include <memory>

class TFormOptions;
class TFormOptionsHolder;
class TMainForm;
class TOptionsPanelHost;
struct TMsg;
enum class TOptionsCategory : uint8_t;

class TClipOptions
{
public:
    explicit TClipOptions(TMainForm &Form);
    ~TClipOptions();
    TClipOptions(const TClipOptions &) = delete;
    TClipOptions &operator=(const TClipOptions &) = delete;

    // Docks the panel (made on first use) for the selected storyboard clip and shows Category;
    // nothing without a selected clip.
    void Open(TOptionsCategory Category);
    // The panel exists and shows.
    bool Visible() const;
    // The panel follows the selected clip when it shows, and closes when no clip is selected.
    void Refresh();
    // Another clip was selected: a shown panel stores what it still holds for the clip it showed,
    // then shows the sections of the one selected.
    void FollowSelection();
    void RefrDurationOptions();
    void InitLangResource();
    // A visible panel stores what it holds, closes and is freed; a hidden one stays.
    void Close();
    // A left click while the background pipette is down disarms it; on the preview it takes the
    // colour under the mouse as the clip's background. True when the click was the picker's.
    bool PipetteClick(const TMsg &Msg);
    // The ID of the clip a shown panel edits (the selected one), -1 when none shows. An undo or a
    // redo makes the clips anew, their IDs stay.
    int32_t ShownClipID() const;
    // After an undo or a redo: a panel whose clip (of ShownClipID from before) is gone closes
    // rather than edit the clip selected in its place.
    void CloseIfClipGone(int32_t ClipID);
    // The tool buttons were tested again: a shown panel re-applies its background section's rule.
    void ToolStateChanged();
    // The window is going: the panel is freed, shown or not, and none is made again.
    void Shutdown();
    // The panel when it exists.
    TFormOptions *Panel() const;
    TOptionsPanelHost &Host() { return *FHost; }

private:
    TMainForm &FForm;
    std::unique_ptr<TOptionsPanelHost> FHost;
    std::unique_ptr<TFormOptionsHolder> FHolder;
    // The clip whose sections the panel shows, by ID.
    int32_t FShownID = -1;
};

// A menu, tool or timeline entry that opens the selected clip's panel at Category.
void OpenClipOptions(TMainForm &Form, TOptionsCategory Category);
