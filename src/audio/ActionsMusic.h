#pragma once
// The project's music actions as the export reads them: the timeline, the mute switches of the
// music and voice rows and their project-wide volume envelopes.
#include "src/timeline/VolumeMapControl.h"

#include <memory>

class TTimeLineModel;

class TActionsMusic
{
public:
    TActionsMusic() = default;
    TActionsMusic(const TActionsMusic &) = delete;
    TActionsMusic &operator=(const TActionsMusic &) = delete;

    TTimeLineModel *FTimeLine = nullptr; // not owned
    bool FMusicMute = false;
    bool FRecordsMute = false;
    std::unique_ptr<TVolumeMapControl> FVolumeMapMusics = std::make_unique<TVolumeMapControl>();
    std::unique_ptr<TVolumeMapControl> FVolumeMapRecords = std::make_unique<TVolumeMapControl>();
};
