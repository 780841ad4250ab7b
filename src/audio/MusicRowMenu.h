#pragma once
// The music and voice rows' shared context menu: which items show, which are enabled, their captions
// and which row they act on, worked out from what the timeline knew when the menu opened.
#include <QString>
#include <cstdint>
#include <vector>

struct TMusicRowMenuInput {
    bool ForMusic = true;         // opened on the music row, else the voice row
    bool SenderIsTimeLine = true; // opened by the timeline itself
    bool TimeLineMode = true;     // the time-line view, not the storyboard
    bool HasSlides = false;
    int32_t SelectedIndex = -1; // the row's selected track (TrackIndex or RecordIndex)
    int32_t RowTrackCount = 0;
    int32_t MenuX = 0;            // where the menu opened, in the timeline's client pixels
    int32_t TrackUnderPoint = -1; // the row's track under that point
    int32_t MarkerIndex = -1;     // the volume point under the mouse and its track
    int32_t MarkerTrack = -1;
    bool AnyTrackSelected = false; // a music or voice track is selected
    bool ClipboardOffersProject = false;
    bool ClipboardHoldsMusic = false; // what it holds reads as copied tracks ("CutMusic")
    bool StartPanelVisible = false;
};

struct TMenuItemState {
    const char *Name;
    bool Visible = true;
    bool Enabled = true;
    QString Caption;  // empty: kept
    int32_t Tag = -1; // -1: kept
};

// Every item the menu sets; items not listed are left to their own handlers.
std::vector<TMenuItemState> MusicRowMenuStates(const TMusicRowMenuInput &In);
