// Steps of a preview window's compositor tick, shared by every window that plays a project:
// handing engine events to the main thread, the ring catch-up, composing a slot once, a clip's
// volume under its envelope and the outline of black bars.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class TBitmap;
class TBitmap32;
class TVideoItem;
struct TContextItem;
struct TFrameRec;
class TPlayerContext;

// Whether the caller runs on the main thread.
bool OnPreviewMainThread();
// Runs Call on the main thread: at once there, queued from elsewhere; dropped when the window that
// Alive belongs to is gone by then.
void HandToMainThread(const std::shared_ptr<bool> &Alive, std::function<void()> Call);

// The item's volume at player time PosUs, scaled by its slide's envelope.
int32_t VolumeAt(const TContextItem &Item, int64_t PosUs);
// Drops the passed frames of a ring: at most Limit steps (-1 none); Exact also moves onto a slot
// whose time equals P. Stops on the writer's slot, moving onto it when OntoWrite.
void CatchUp(TPlayerContext &C, int64_t P, int32_t Limit, bool Exact, bool OntoWrite);
// The slot's display picture, composed once; false when the slot holds no picture yet.
bool Composed(TPlayerContext &C, TFrameRec &Slot, const char *Holder);
// A ring picture into a transition's 32-bit picture and the blended result back.
void CopyToBitmap(const TBitmap32 &Source, TBitmap &Target);
void CopyFromBitmap(const TBitmap &Source, TBitmap32 &Target);
// Outlines the bars beside or above and below a picture whose proportions differ from the frame's.
void MarkBlackBars(TBitmap32 &Background, const TVideoItem &Item, int32_t Rotation, int32_t FrameW,
                   int32_t FrameH);
