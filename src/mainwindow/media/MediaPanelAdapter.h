#pragma once
// The main window's side of the footage and sound pages.
#include "src/mediapanels/MediaPanelHost.h"

class TMainForm;

// The window's adding host of the same name serves the files queue; this one the media pages.
namespace mediapages
{

class TMainFormAddMediaHost : public TMediaPanelHost
{
public:
    explicit TMainFormAddMediaHost(TMainForm &Form) : FForm(Form) {}

    bool MediaDragActive() const override { return FDragActive; }
    void SetMediaDragActive(bool Value) override { FDragActive = Value; }
    int32_t MediaDragIndex() const override { return FDragIndex; }
    void SetMediaDragIndex(int32_t Value) override { FDragIndex = Value; }
    TPoint ScreenToTimeline(const TPoint &Screen) const override;
    void StartMoving(bool Sound, const TPoint &Point) override;
    int32_t StopMoving() override;
    TSoundDropGeometry SoundDropGeometry() const override;
    void ReadySoundRows() override;
    bool AddSounds(const QStringList &Files, const QStringList &Titles, bool IsMusic, const TPoint &HitPoint,
                   int32_t TimeX) override;
    // Music tracks from the time the main preview shows, as one undo step; the preview stays.
    bool AddMusicAtPreview(const QStringList &Files, const QStringList &Titles);
    void AddFootages(const QStringList &Clips, int32_t Index) override;
    void SendEvent(const QString &Name, const QString &Value) override;
    // A footage clip fetched and added from the download dialog: queued at the end.
    void FootageAdded(const QString &Clip);

private:
    TMainForm &FForm;
    bool FDragActive = false;
    int32_t FDragIndex = -1;
};

} // namespace mediapages
