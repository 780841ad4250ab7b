#pragma once
// The first page's still of the chosen video: the frame fitted to the room above the choose button,
// with the file's name written under it.
#include "platform/rtl/Types.h"

#include <QString>
#include <functional>

class QImage;
class TFont;

namespace videostill
{

// The size Frame is shown at in Box: a frame that fits keeps its size; a larger one keeps its aspect,
// a landscape frame fitted by height first, any other by width first.
TPoint FitStillSize(TPoint Frame, TPoint Box);

// Name as it fits in MaxWidth (measured by TextWidth): unchanged when it fits, else its start, "...",
// the last two characters before the extension and the extension (over 10 characters cut and
// marked "~"); the start keeps at least 4 characters.
QString ShortenStillCaption(const QString &Name, int32_t MaxWidth,
                            const std::function<int32_t(const QString &)> &TextWidth);

// Frame stretched to Size with FileName's name (no folder) centred under it in Font, on Ground.
// Caption receives the text written.
QImage CaptionedStill(const QImage &Frame, TPoint Size, const QString &FileName, const TFont &Font,
                      TColor Ground, QString &Caption);

} // namespace videostill
