// The music and voice rows' context menu: item states from where and how the menu was opened.
#include "src/audio/MusicRowMenu.h"
#include "src/foundation/StringTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{

// Checks how MusicRowMenuStates turns a description of the row, the click and the clipboard into a
// list of item states. The tests start from the input made by OverTrack, change a few fields and
// look items up by name here. A name that isn't in the list fails the test but still yields a
// placeholder, so the remaining checks can run.
const TMenuItemState &Find(const std::vector<TMenuItemState> &S, const char *Name)
{
    for (const TMenuItemState &I : S)
        if (std::strcmp(I.Name, Name) == 0)
            return I;
    // Static, because the caller gets a reference that must outlive this call. The failure has to
    // be recorded separately: a case that expects a hidden, disabled item would otherwise accept
    // this placeholder.
    static const TMenuItemState Missing{"missing", false, false, {}, -2};
    ADD_FAILURE() << Name;
    return Missing;
}

// A music row with slides, a selected track and the menu opened over a track.
TMusicRowMenuInput OverTrack()
{
    // TimeLineMode, ForMusic, the marker and the clipboard fields keep their defaults. The cases
    // rely on the first two being true, and turn them off for the storyboard and the voice row.
    TMusicRowMenuInput In;
    In.HasSlides = true;
    In.SelectedIndex = 0;
    In.RowTrackCount = 2;
    In.MenuX = 120;
    In.TrackUnderPoint = 0;
    In.AnyTrackSelected = true;
    return In;
}

} // namespace

TEST(MusicRowMenuTest, ItemStatesByWhereTheMenuOpened)
{
    // Visible and Enabled are independent: the separator on the storyboard and the collection item
    // on a voice row are hidden but still enabled.
    struct TCase {
        const char *Name;
        std::function<void(TMusicRowMenuInput &)> Change;
        const char *Item;
        bool Visible, Enabled;
    };
    // Where one condition is not enough, neighbouring cases separate them. Pasting needs
    // ClipboardOffersProject and ClipboardHoldsMusic with the start panel hidden: the first alone
    // gives disabled, both give enabled, and both with the panel give disabled again. The point
    // cases leave TrackUnderPoint at 0, so the marker alone is what disables adding.
    const std::vector<TCase> Cases = {
        {"storyboard hides points", [](auto &I) { I.TimeLineMode = false; }, "ItemAddSoundMarker", false,
         false},
        {"storyboard hides separator", [](auto &I) { I.TimeLineMode = false; }, "ItemSep1", false, true},
        {"over a track", [](auto &) {}, "ItemAddSoundMarker", true, true},
        {"over a point: no add", [](auto &I) { I.MarkerIndex = I.MarkerTrack = 1; }, "ItemAddSoundMarker",
         true, false},
        {"over a point: no reset", [](auto &I) { I.MarkerIndex = I.MarkerTrack = 1; }, "ItemResetSoundMarker",
         true, false},
        {"over a point: delete", [](auto &I) { I.MarkerIndex = I.MarkerTrack = 1; }, "ItemDelSoundMarker",
         true, true},
        {"empty space: no add", [](auto &I) { I.TrackUnderPoint = -1; }, "ItemAddSoundMarker", true, false},
        {"empty space: no reset", [](auto &I) { I.TrackUnderPoint = -1; }, "ItemResetSoundMarker", true,
         false},
        {"left edge", [](auto &I) { I.MenuX = 0; }, "ItemAddSoundMarker", true, false},
        {"no slides: add", [](auto &I) { I.HasSlides = false; }, "ItemAddMusic", true, false},
        {"no slides: collection", [](auto &I) { I.HasSlides = false; }, "ItemMusicCollection", true, false},
        {"no slides: voice file", [](auto &I) { I.HasSlides = false, I.ForMusic = false; },
         "ItemAddAudioFile", true, false},
        {"voice row: file item", [](auto &I) { I.ForMusic = false; }, "ItemAddAudioFile", true, true},
        {"voice row: no collection", [](auto &I) { I.ForMusic = false; }, "ItemMusicCollection", false, true},
        {"nothing selected", [](auto &I) { I.SelectedIndex = -1, I.AnyTrackSelected = false; },
         "ItemCopyAudio", true, false},
        {"faders follow any selection", [](auto &I) { I.SelectedIndex = -1; }, "MI_TimeLineMusicFaders", true,
         true},
        {"empty row", [](auto &I) { I.RowTrackCount = 0; }, "ItemClearAudio", true, false},
        {"paste: copied clip", [](auto &I) { I.ClipboardOffersProject = true; }, "ItemPasteAudio", true,
         false},
        {"paste: copied music", [](auto &I) { I.ClipboardOffersProject = I.ClipboardHoldsMusic = true; },
         "ItemPasteAudio", true, true},
        {"paste: start panel",
         [](auto &I) { I.ClipboardOffersProject = I.ClipboardHoldsMusic = I.StartPanelVisible = true; },
         "ItemPasteAudio", true, false},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        TMusicRowMenuInput In = OverTrack();
        C.Change(In);
        // The list needs a name of its own, since Find returns a reference into it that is read on
        // the following lines.
        const std::vector<TMenuItemState> All = MusicRowMenuStates(In);
        const TMenuItemState &S = Find(All, C.Item);
        EXPECT_EQ(S.Visible, C.Visible);
        EXPECT_EQ(S.Enabled, C.Enabled);
    }
}

TEST(MusicRowMenuTest, CaptionsAndTagsFollowTheRow)
{
    TMusicRowMenuInput In = OverTrack();
    auto S = MusicRowMenuStates(In);
    EXPECT_EQ(Find(S, "ItemAddMusic").Caption, CAPTION_ADD_MUSIC);
    EXPECT_EQ(Find(S, "ItemClearAudio").Caption, CAPTION_CLEAR_MUSIC);
    EXPECT_EQ(Find(S, "ItemPasteAudio").Tag, 1);
    In.ForMusic = false;
    S = MusicRowMenuStates(In);
    EXPECT_EQ(Find(S, "ItemAddMusic").Caption, CAPTION_ADD_RECORD);
    EXPECT_EQ(Find(S, "ItemDeleteAudio").Caption, CAPTION_DELETE_RECORD);
    EXPECT_EQ(Find(S, "ItemClearAudio").Caption, CAPTION_CLEAR_RECORDS);
    // On a voice row this item carries the caption that ItemAddMusic has on a music row, so a
    // caption doesn't identify an item; its name does.
    EXPECT_EQ(Find(S, "ItemAddAudioFile").Caption, CAPTION_ADD_MUSIC);
    for (const char *Name : {"ItemAddMusic", "ItemCutAudio", "ItemDelSoundMarker", "ItemInfoAudioFile"})
        EXPECT_EQ(Find(S, Name).Tag, 0) << Name;
}
