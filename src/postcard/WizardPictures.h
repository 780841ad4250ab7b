#pragma once
// Pictures of the postcard wizard drawn in code, so that they need no files and scale cleanly.
#include <QImage>

#include <cstdint>

namespace postcard
{

// The preview's sound button: a speaker with its waves, or crossed out while muted. Size x Size on
// a transparent background.
QImage SpeakerPicture(bool Muted, int32_t Size);
// The finish page's picture: a postcard with a ribbon and a tick.
QImage FinishPicture(int32_t Size);
// The hint strip's icon: an "i" in a circle.
QImage HintPicture(int32_t Size);

} // namespace postcard
