#pragma once
// The create-video commands' rule on the timeline: before an export no transition is longer than
// half of the clip before it or of the clip after it.
class TFrameList;

// Shortens each slide's transition to half of its own clip, then to half of the next clip (a video
// file counts its cut, any other clip its duration; halves truncated). The items and the slides
// take the new length. True when any transition changed.
bool CapTransitionsToNeighbours(TFrameList &Frames);
