#pragma once
// The window-free rules of making title clips: where a title's template is, the frame size a first
// title gives the project and where each of several titles lands.
#include "platform/rtl/Types.h"

#include <QString>
#include <functional>

// The template a queued title names: Name + ".brtz" when that file exists, else what ByName finds
// for Name's file-name part (empty when nothing does).
QString QueuedTitleTemplate(const QString &Name, const std::function<QString(const QString &)> &ByName);

// TitleFile with every occurrence of its extension text replaced by ".brtz".
QString TitleTemplateOf(const QString &TitleFile);

// The project's frame height for a first title of Picture size: 720 wide, the height from the
// picture's shape, or from Ratio when both its parts are positive; raised to even. 0 for an empty
// picture without a ratio.
int32_t FirstTitleFrameHeight(TPoint Picture, TPoint Ratio);

// Where the first of several titles dropped at Index goes; each next one goes one further on.
inline int32_t FirstTitlePosition(int32_t Index)
{
    return Index < 0 ? 0 : Index;
}
