// The timeline's time cursor moved by the user (a click or a drag on the ruler): the preview seeks
// there and the time label and the position bar follow; a playing preview pauses for the move and
// plays on after the release.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ControlScaling.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/media/PlayerCustom.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace
{

void LogWarning(const QString &Text, const std::exception &E)
{
    if (AppLog)
        AppLog->LogW(Text + QStringLiteral(": ") + QString::fromUtf8(E.what()));
}

} // namespace

void TPreviewPart::TimeLineMoveChangeTime()
{
    try {
        if (FFPlayers->Playing() || ButtonPlay->Down()) {
            FPlayersTag = 1;
            if (FFPlayers->Playing())
                ButtonPlayClick(&FForm);
        }
        TTimeLineBlock &block = *FForm.TimeLineControl()->TimeLineBlock();
        // With Shift the cursor goes back to where the preview is.
        if (IsShiftKeyDown()) {
            block.SetTimePosition(ProgressBar->Position());
            return;
        }
        const THitTestInfoSlide &slideHit = block.LayerSlides->FLastHitTestInfo;
        if (!slideHit.IsSeparatorLeft && !slideHit.IsSeparatorRight) {
            const int64_t duration = FForm.ProjectEditor()->ProjectDuration();
            if (block.TimePosition() > duration) {
                block.SetTimePosition(duration);
                FForm.TimeLineControl()->InvalidateComponent(false);
            }
        }
        const int64_t position = block.TimePosition();
        FTrackChanging = true;
        ProgressBar->SetPosition(int32_t(position));
        FTrackChanging = false;
        ProgressBar->Invalidate();
        FFPlayers->FrameCutIndex = -1;
        // The last seek's target is passed over only while that seek is under way or its picture
        // still shows: playback, a frame step or an Undo's reload move the picture without a seek.
        const int64_t target = position * 1000;
        TPlayerCustom *main = FFPlayers->MainPlayer();
        const int64_t frame = main ? std::max<int64_t>(main->FrameDuration(), 1) : 40000;
        const bool underWay = FFPlayers->SeekTimerEnabled() || FFPlayers->Seeking(true);
        if (target != FFPlayers->SeekPosition() ||
            !(underWay || std::abs(FFPlayers->Position() - target) < frame))
            SetVideoPositionThread(false, true);

        // A layer that is not on the timeline at the new time stays selected only while it is dragged.
        // A press on any part of a layer, its borders too, has just made that layer the selection,
        // which the let-go of the one shown before must not take with it.
        const auto pressed = [](const THitTestInfoLayer &H) { return H.IsLayer || H.LayerIndex >= 0; };
        TVyqView *view = FForm.LayerView()->View();
        if (TVyqLayer *active = FForm.LayerView()->GetActiveLayer()) {
            const TLayerTrack *track = block.FindLayerTrack(active);
            if (track != nullptr && (position < track->CutBegin || position > track->GetSpeedCutEnd()) &&
                !pressed(block.LayerLayers->LastHitTestInfo()) &&
                !pressed(block.LayerVideoLayers->LastHitTestInfo()))
                view->UnSelectLayer(true);
        }
        int64_t prev = FVyqPrevTime, next = FVyqNextTime;
        VyqUpdateVisibleLayer(position, prev, next, true);
        FVyqPrevTime = prev;
        FVyqNextTime = next;
    } catch (const std::exception &E) {
        FTrackChanging = false;
        LogWarning(QStringLiteral("TimeLineMoveChangeTime exception"), E);
    }
}

void TPreviewPart::TimeLineMouseUp()
{
    try {
        // Playback paused by the move plays on from the new place once the seek is done.
        if (FFPlayers->SeekTimerEnabled() || FFPlayers->Seeking(true)) {
            if (FPlayersTag == 1 || ButtonPlay->Down()) {
                FPlayersTag = 1;
                TimerPlay->SetEnabled(true);
            }
        } else if (FPlayersTag == 1 || ButtonPlay->Down()) {
            if (FFPlayers->Playing())
                FPlayersTag = 0;
            else
                ButtonPlayClick(&FForm);
        }
    } catch (const std::exception &E) {
        LogWarning(QStringLiteral("TimeLineMouseUp exception"), E);
    }
}
