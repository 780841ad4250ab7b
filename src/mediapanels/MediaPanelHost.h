#pragma once
// What the footage and sound pages need of the main window: the media panels' shared drag state,
// the timeline's drop feedback, and adding what is dropped, each drop one undo step.
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

struct TSoundDropGeometry;

class TMediaPanelHost
{
public:
    virtual ~TMediaPanelHost() = default;

    // True while a thumbnail of a media panel is dragged; the index of the dragged one.
    virtual bool MediaDragActive() const = 0;
    virtual void SetMediaDragActive(bool Value) = 0;
    virtual int32_t MediaDragIndex() const = 0;
    virtual void SetMediaDragIndex(int32_t Value) = 0;

    // The timeline's client point of a screen point.
    virtual TPoint ScreenToTimeline(const TPoint &Screen) const = 0;
    // The timeline follows a dragged sound (a track) or footage (a clip) at a client point.
    virtual void StartMoving(bool Sound, const TPoint &Point) = 0;
    // Ends the timeline's moving state: the clip index under the pointer, -1 for none.
    virtual int32_t StopMoving() = 0;
    virtual TSoundDropGeometry SoundDropGeometry() const = 0;

    // The files as tracks of the music row (or the voice row) one after another from the time under
    // Point's x, as one undo step; the preview moves there. True when any was added.
    virtual bool AddSounds(const QStringList &Files, const QStringList &Titles, bool IsMusic,
                           const TPoint &Point) = 0;
    // The clips as video clips before clip Index (the end for -1), through the pending files queue.
    virtual void AddFootages(const QStringList &Clips, int32_t Index) = 0;
    virtual void SendEvent(const QString &Name, const QString &Value) = 0;
};

struct TSoundThumb;
struct TSoundCatalogue;

// The release of a sound drag at DropPoint (timeline client pixels, the dragged thumbnail's left
// edge; MouseDx, MouseDy the press offsets inside it): the sounds whose files exist go to the voice
// row or the music row. Nothing is added for a drop outside the timeline. True when added.
bool DropSounds(TMediaPanelHost &Host, const std::vector<TSoundThumb> &Dragged,
                const TSoundCatalogue &Catalogue, const QString &ProgramFolder, const TPoint &DropPoint,
                int32_t MouseDx, int32_t MouseDy);

// The release of a footage drag: the clips that exist are added where the timeline's moving state
// ends. Returns how many were queued.
int32_t DropFootages(TMediaPanelHost &Host, const QStringList &Clips);
