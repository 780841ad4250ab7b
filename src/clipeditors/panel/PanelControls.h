#pragma once
// What the panel's sections share to build their controls and to reach the player showing a clip.
#include "platform/vcl/Controls.h"

#include <QString>
#include <cstdint>

class TOptionsPanelHost;
class TPanel;
class TPlayerContext;
class TPlayers;

namespace PanelControls
{

// A control named Name, owned by Owner, inside Parent.
template <class T> T *Make(TComponent *Owner, TWinControl *Parent, const QString &Name)
{
    auto *c = new T(Owner);
    c->SetName(Name);
    c->SetParent(Parent);
    return c;
}
template <class T> T *Make(TComponent *Owner, TWinControl *Parent, const char *Name)
{
    return Make<T>(Owner, Parent, QString::fromLatin1(Name));
}
// A borderless row Height high, aligned to the top below the rows built into Parent before it.
TPanel *MakeRow(TComponent *Owner, TWinControl *Parent, const char *Name, int32_t Height);

// The player context showing the clip at Index; null when none does.
TPlayerContext *ContextOf(TPlayers *Players, int32_t Index);
// Without players (no preview yet) the clip is still edited; with them, only while a main player is set.
bool HasMainContext(TOptionsPanelHost *Host);

} // namespace PanelControls
