#pragma once
// Steps of the voice-row stories: the voice row and its first record on the screen, how much of a shot
// differs from its corner, the voice files a saved project names, the stand-in microphone and the
// stories' shared test.
#include "GuiDriver.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QColor;
class QProcess;
class TMainForm;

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

// The voice row lies below the music row: the timeline's splitter is dragged up to give it room,
// unless it has room already.
void GiveVoiceRowRoom(TGuiDriver &D);

// Expects the record's box (Box less a 2-pixel margin) to be drawn: wider than 10 pixels, with more
// pixels that differ from its corner than it is wide.
void ExpectRecordDrawn(TGuiDriver &D, const QRect &Box);

// What the driver saw of one recording, on one clock: the record lasts at least from the moment it
// was seen running to the stop click, and at most from the last moment it was seen not running to
// the stop being done, so its length is checked against the time really recorded however slow the
// machine is. Asked() goes before each look at whether the recording runs.
struct TRecordSpan {
    QElapsedTimer Clock;
    int64_t NotRunning = 0, Asking = 0, Running = 0, StopClick = 0, Stopped = 0;
    TRecordSpan() { Clock.start(); }
    void Mark(int64_t &At) { At = Clock.elapsed(); }
    void Asked()
    {
        NotRunning = Asking;
        Mark(Asking);
    }
};
void ExpectRecordLength(TGuiDriver &D, int64_t Duration, const TRecordSpan &Span);

// Waits until the voice-over panel's microphones have come in (they are listed on a thread of their
// own) and Start takes a click.
void WaitMicrophoneListed(TGuiDriver &D);

// No microphone on the test machine: a sine stands in for it, and records go to Records. Main
// thread only.
void UseStandInMicrophone(TMainForm &Form, const QString &Records);

// A voice story's test: a clip of Seconds in Colour as Clip, the phase run, and then the saved
// Project names one voice file, recorded into the run's folder Records and still there.
void RunVoiceStory(const QString &Story, const QString &Phase, const QString &Clip, const QColor &Colour,
                   int Seconds, const QString &Project, const QString &Records);

class TGuiRun;

// A sound server of the run's own (pulseaudio under the run's home and runtime folders) with one
// microphone that sounds a sine; the program the run starts records from it. Why() names what is
// missing when there is none; going away ends the server.
class TOwnSoundServer
{
public:
    explicit TOwnSoundServer(const TGuiRun &Run);
    ~TOwnSoundServer();
    TOwnSoundServer(const TOwnSoundServer &) = delete;
    TOwnSoundServer &operator=(const TOwnSoundServer &) = delete;
    const QString &Why() const { return FWhy; }

private:
    std::unique_ptr<QProcess> FServer;
    QString FWhy;
    QByteArray FOldServer;
    bool FHadServer = false;
};

} // namespace gui
