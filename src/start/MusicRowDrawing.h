#pragma once
// One row of a wizard's music list: background, title and cut length, drawn alike on both wizards.
#include "platform/rtl/Types.h"

class TBassPlayer;
class TCanvas;
class TMusicTrack;
class TTrackList;

// How the selected row is filled: the project wizard's blue gradient, or the postcard wizard's pale
// fill framed in blue.
enum class TMusicRowSelection { Gradient, Framed };

// Whether Player is previewing Track's file started from the list List.
bool MusicRowPlaying(const TBassPlayer &Player, const void *List, const TMusicTrack &Track);

// Fills row R and writes Track's title (its file name when untitled) elided before the cut area and
// its cut length right-aligned before the trim area. ListColor and TextColor are the list's own;
// the play and trim pictures are left to the page. Leaves the brush clear.
void DrawMusicRow(TCanvas &Canvas, const TRect &R, const TMusicTrack &Track, bool Selected,
                  TMusicRowSelection Fill, TColor ListColor, TColor TextColor);

// Row Index of a wizard's list of Tracks: null, with nothing drawn, for an index outside the list,
// a missing track or no canvas; otherwise the track, its row drawn by DrawMusicRow, for the page
// to add its pictures.
const TMusicTrack *DrawMusicListRow(TCanvas *Canvas, const TRect &R, const TTrackList &Tracks, int32_t Index,
                                    bool Selected, TMusicRowSelection Fill, TColor ListColor,
                                    TColor TextColor);
