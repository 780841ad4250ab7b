#pragma once
// What the slide picture refresher reads of the main window. The main window implements it; every
// call is made on the main thread.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

class TTimeLineModel;

class TRefresherHost
{
public:
    virtual ~TRefresherHost() = default;

    // The timeline whose slides are refreshed; null until the window has made it.
    virtual TTimeLineModel *TimeLine() = 0;
    // The project's picture ratio; a zero term means none.
    virtual TPoint ProjectRatio() = 0;
    // The frame size used when the project has no ratio (VideoWidth, VideoHeigth).
    virtual TPoint VideoFrameSize() = 0;
    // The format size of the layer view's document, for photos without a size of their own.
    virtual TFloatPoint LayerViewFormatSize() = 0;
    // The slide thumbnail size (GetFrameWidth, GetFrameHeight).
    virtual TPoint ThumbnailSize() = 0;
    // The project's frame size with the longer side first (StoryBoardRatioX, StoryBoardRatioY).
    virtual TPoint StoryBoardRatio() = 0;
    // The timeline control's canvas lock around a slide's change, and its repaint after.
    virtual void LockCanvas() = 0;
    virtual void UnlockCanvas() = 0;
    virtual void Repaint() = 0;
};
