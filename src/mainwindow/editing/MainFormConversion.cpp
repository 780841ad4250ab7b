// The window's side of opening an older project: its clip layers and its music list move onto the
// timeline.
#include "platform/win/Windows.h"
#include "src/audio/ActionsMusic.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/MessageBox.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/editing/OldProjectConversion.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/LayersTemplate.h"

void TMainForm::MoveVideoItemLayersToLayersData()
{
    // Each conversion step makes this test for itself, so calling it for a project that is not an
    // older one changes nothing.
    if (!IsOlderProject(*Editor))
        return;
    // The hold is taken before LockTemplate and, as locals end in reverse order, released after
    // it, so it spans the whole time the lock is owned. LoadTemplate keeps the same order.
    const TLayerPassHold passes(FEditingHost.get());
    const std::lock_guard lock(LockTemplate);
    MoveClipLayersToMainDocument(
        *Editor, *VyqProjectView, [this](TVyqLayer *Layer, int64_t Begin, int64_t End) {
            // The track is added before the transparency is reset; the other way round, the
            // layer's own value would be lost before the record could take it.
            AddVyqObjectToTimeLineAt(Layer, Begin, End, TLayerAnimation(), TLayerAnimation(), 1000, 1000);
            // The track's record holds the layer's transparency from here on.
            Layer->SetTransparent(1.0f);
        });
}

void TMainForm::MoveMusicToTimeLine()
{
    if (!IsOlderProject(*Editor))
        return;
    // The conversion reaches the window through this object alone: the player, the error box and
    // the call made for an added track.
    TMusicConversion host;
    host.Player = Preview().BassPlayer();
    host.ShowError = [](const QString &Text) {
        ShowMessageBoxStyled(Text, MB_OK | MB_ICONSTOP, QString(), nullptr);
    };
    host.TrackAdded = [this] {
        if (FActionsMusic)
            FActionsMusic->UpdateVolumeMapMaxDuration();
    };
    bool completed = false;
    const int32_t added = MoveMusicListToTracks(*Editor, *TimeLine->Model()->TrackList(), host, completed);
    // A count above zero is not enough: the timeline is resized only if the run also reported
    // itself completed.
    if (completed && added > 0)
        TimeLine->Resize();
}

void TMainForm::LoadTemplate(const QString &CorrectPath)
{
    const TLayerPassHold passes(FEditingHost.get());
    const std::lock_guard lock(LockTemplate);
    TLayersTemplateTarget target;
    target.View = VyqProjectView;
    target.TimeLine = TimeLine->Model();
    target.Project = Editor.get();
    target.FrameWidth = Preview().FrameWidth();
    target.FrameHeight = Preview().FrameHeight();
    // This ratio comes from the project's video size, while the frame size above is the preview's,
    // so the two can differ.
    target.StoryBoardRatio = TPoint{Editor->VideoWidth, Editor->VideoHeigth};
    LoadLayersTemplateText(target, false, CorrectPath);
}
