#pragma once
// Steps of the voice-row stories: the voice row and its first record on the screen, how much of a shot
// differs from its corner, and the voice files a saved project names.
#include "GuiDriver.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace gui
{

// The voice row's band on the screen (empty when not drawn), its first record's box and that
// record's start and length in milliseconds (-1 and 0 without one).
struct TVoiceTrack {
    QRect Row;
    QRect Box;
    int64_t Start = -1;
    int64_t Duration = 0;
};
TVoiceTrack FirstVoiceTrack(TGuiDriver &D);

// How many of the shot's pixels differ clearly from its top-left corner's colour.
int DifferentPixels(const QImage &Shot);

// The saved project's voice tracks' file names.
QStringList SavedVoices(const QString &Project);

} // namespace gui
