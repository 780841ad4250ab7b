#pragma once
// A document's storyboard slides, looked up with their bounds checked.
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <cstdint>

// The slide list; null without a storyboard.
inline TFrameList *StoryboardSlides(const TProjectVideoEditor &Editor)
{
    return Editor.StoryBoard ? Editor.StoryBoard->FrameList() : nullptr;
}

// Slide Index; null outside the list.
inline TFrame *SlideAt(const TProjectVideoEditor &Editor, int32_t Index)
{
    TFrameList *list = StoryboardSlides(Editor);
    return list && Index >= 0 && Index < list->Count() ? list->GetFrame(Index) : nullptr;
}

inline int32_t SlideCount(const TProjectVideoEditor &Editor)
{
    TFrameList *list = StoryboardSlides(Editor);
    return list ? list->Count() : 0;
}
