#include "src/clipeditors/panel/PanelControls.h"

#include "src/clipeditors/panel/OptionsPanelHost.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/Players.h"

namespace PanelControls
{

TPlayerContext *ContextOf(TPlayers *Players, int32_t Index)
{
    if (!Players || Index < 0)
        return nullptr;
    for (int32_t i = 0; TPlayerContext *c = Players->GetPlayerContext(i); ++i)
        if (c->IndexVideo() == Index)
            return c;
    return nullptr;
}

bool HasMainContext(TOptionsPanelHost *Host)
{
    TPlayers *players = Host ? Host->Players() : nullptr;
    return !players || players->MainPlayerIndex() >= 0;
}

} // namespace PanelControls
