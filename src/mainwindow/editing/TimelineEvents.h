#pragma once
// What the timeline's selection and hover handlers show, apart from the window: the balloon texts of
// the row icons and of a clip, and the delete button's hint for what is selected.
#include <QString>
#include <cstdint>

class TTimeLineBlock;
class TVideoItem;

// The row icons sit in the first 45 pixels; the editing area starts at 90.
constexpr int32_t TimeLineIconColumn = 45;
constexpr int32_t TimeLineEditArea = 90;

// The language key of the row whose icon is at (X, Y), rows tested from the clips down; empty off
// every icon.
QString RowIconHintKey(const TTimeLineBlock &Block, int32_t X, int32_t Y);
// A row key's text in the current language.
QString RowIconHintText(const QString &Key);

// The balloon title of a clip: name and length, each framed by two spaces, on two lines; empty for
// kinds without a file or title. TitlesText names a titles clip.
QString SlideHintTitle(const TVideoItem &Item, const QString &TitlesText);
// Microseconds as hh:mm:ss.zzz.
QString FormatMicrosecondsTime(int64_t Us);

// The delete button's hint key for a clip selection with TransitionsSelected transitions marked.
QString FrameDeleteHintKey(int32_t TransitionsSelected);
