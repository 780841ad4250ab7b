#pragma once
// The live commands that bring a playing video clip's colour filters ("hue", "eq") to new values
// without rebuilding its filter graph. They map the values as the graph's filter text does.
#include <QString>
#include <cstdint>
#include <vector>

struct TUpdateVideo;

// One runtime command for a filter of a playing graph.
struct TLiveFilterCommand {
    QString Target;
    QString Command;
    QString Argument;
};

// From the values in force (automatic contrast and saturation already added): brightness,
// saturation, hue, contrast in that order; numbers always with a point.
std::vector<TLiveFilterCommand> VideoFilterCommands(int32_t Brightness, int32_t Contrast, int32_t Saturation,
                                                    int32_t Hue);
// From a clip's stored values: 20 more contrast and saturation when it asks for both improved.
std::vector<TLiveFilterCommand> VideoFilterCommands(const TUpdateVideo &Values);
