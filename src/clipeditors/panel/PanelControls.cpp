/*
 * Builds the rows that the panel's sections stack, finds a clip's player context by scanning the
 * players, and decides from the preview's state whether a clip can be edited.
 */
#include "src/clipeditors/panel/PanelControls.h"

#include "platform/vcl/ExtCtrls.h"
#include "src/clipeditors/panel/OptionsPanelHost.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/Players.h"

namespace PanelControls
{

TPanel *MakeRow(TComponent *Owner, TWinControl *Parent, const char *Name, int32_t Height)
{
    auto *p = Make<TPanel>(Owner, Parent, Name);
    // Rows stack by their tops: each starts below the ones built before it.
    p->SetTop(1 << 20);
    p->SetAlign(alTop);
    p->SetHeight(Height);
    p->SetBevelOuter(bvNone);
    return p;
}

TPlayerContext *ContextOf(TPlayers *Players, int32_t Index)
{
    if (!Players || Index < 0)
        return nullptr;
    // The loop counter is a slot among the players, not a clip index, so each context is asked
    // which clip it shows; the first null slot ends the scan.
    for (int32_t i = 0; TPlayerContext *c = Players->GetPlayerContext(i); ++i)
        if (c->IndexVideo() == Index)
            return c;
    return nullptr;
}

bool HasMainContext(TOptionsPanelHost *Host)
{
    TPlayers *players = Host ? Host->Players() : nullptr;
    // A null host counts as having no players and answers true, so callers must rule it out
    // themselves.
    return !players || players->MainPlayerIndex() >= 0;
}

} // namespace PanelControls
