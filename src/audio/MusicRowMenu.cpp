/*
 * Maps a snapshot of the timeline, taken when the menu opened, to a list of item states, reading
 * and changing nothing else. A few shared conditions are worked out first, then the items are
 * appended in a fixed order for the caller to apply by name.
 */
#include "src/audio/MusicRowMenu.h"

#include "src/foundation/StringTable.h"

std::vector<TMenuItemState> MusicRowMenuStates(const TMusicRowMenuInput &In)
{
    const bool Selected = In.SelectedIndex != -1;
    const bool PointItems = In.SenderIsTimeLine && In.TimeLineMode;
    // A new point needs a track under the mouse and no point already there, so with MarkerIndex 2
    // adding is off and deleting is on, provided MarkerTrack is set.
    const bool CanAddPoint = PointItems && In.MenuX > 0 && In.TrackUnderPoint >= 0 && In.MarkerIndex == -1;
    const bool CanDelPoint = PointItems && In.MarkerIndex != -1 && In.MarkerTrack != -1;
    const int32_t Tag = In.ForMusic ? 1 : 0;

    std::vector<TMenuItemState> S;
    // An omitted caption or tag goes out as empty or -1, which leaves the item's present value
    // alone.
    auto Set = [&S](const char *Name, bool Visible, bool Enabled, const QString &Caption = QString(),
                    int32_t Tag = -1) {
        S.push_back({Name, Visible, Enabled, Caption, Tag});
    };
    Set("ItemMusicCollection", In.ForMusic, In.HasSlides);
    Set("ItemAddAudioFile", !In.ForMusic, In.HasSlides, In.ForMusic ? QString() : CAPTION_ADD_MUSIC);
    Set("PMItemCutAudio", true, Selected);
    Set("ItemDeleteAudio", true, Selected, In.ForMusic ? CAPTION_DELETE_MUSIC : CAPTION_DELETE_RECORD, Tag);
    Set("ItemAddMusic", true, In.HasSlides, In.ForMusic ? CAPTION_ADD_MUSIC : CAPTION_ADD_RECORD, Tag);
    Set("ItemClearAudio", true, In.RowTrackCount > 0,
        In.ForMusic ? CAPTION_CLEAR_MUSIC : CAPTION_CLEAR_RECORDS, Tag);
    Set("ItemSep1", PointItems, true);
    Set("ItemAddSoundMarker", PointItems, CanAddPoint, QString(), Tag);
    Set("ItemDelSoundMarker", PointItems, CanDelPoint, QString(), Tag);
    Set("ItemResetSoundMarker", PointItems, CanAddPoint);
    Set("MI_TimeLineMusicFaders", true, In.AnyTrackSelected);
    Set("ItemInfoAudioFile", true, In.AnyTrackSelected, QString(), Tag);
    for (const char *Name : {"ItemCutAudio", "ItemCopyClpbrdAudio", "ItemCopyAudio"})
        Set(Name, true, Selected, QString(), Tag);
    Set("ItemPasteAudio", true, In.ClipboardOffersProject && !In.StartPanelVisible && In.ClipboardHoldsMusic,
        QString(), Tag);
    return S;
}
