#pragma once
// The main window's side of editing layers with the mouse on the preview. The layer view hit-tests
// and drags its layers itself; these handlers pause and resume playback around a press, make a
// whole drag one undo step, let the other layers of a title follow the dragged one, keep a released
// layer on the page, refresh a resized video layer, and fill the option pages on clicks.
#include "platform/gr32/GR32.h"
#include "platform/vcl/Controls.h"

#include <QString>
#include <memory>

class TEditTransaction;
class TLayerOptionsPanel;
class TMainForm;
class TVyqLayer;
class TVyqPage;

class TPreviewMouse
{
public:
    TPreviewMouse(TMainForm &Form, TLayerOptionsPanel &Panel);
    ~TPreviewMouse();
    TPreviewMouse(const TPreviewMouse &) = delete;
    TPreviewMouse &operator=(const TPreviewMouse &) = delete;

    // Installs the handlers on the layer view (once its document exists).
    void Wire();

    void VyqProjectViewMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                 int32_t Y);
    void VyqProjectViewMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y);
    void VyqProjectViewMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void VyqProjectViewClick(TObject *Sender);
    void VyqProjectViewDblClick(TObject *Sender);
    void VyqProjectViewMouseLeave(TObject *Sender);

    // The title editor, opened by a double click over a title slide, answered Yes with the slide's
    // template and effects. One undo step when either changed; the slide takes both in any case, and
    // a main player that shows it loads them. Nothing for an index that is no title slide.
    void TitleEditorAccepted(int32_t Index, const QString &TemplateData, const QString &EffectsData);

    // The active layer changed: the follow-up of a title's layers starts from Layer as it is now.
    void TakeReference(const TVyqLayer &Layer);
    // Soon, from the main loop, once for any number of calls: the visible layers at the preview's
    // position, the active text layer drawn anew, and the layers stored into the project.
    void QueueActiveLayerRefresh();
    // A drag holds its undo step open.
    bool Dragging() const { return FDragEdit != nullptr; }

private:
    TVyqPage *FirstPage() const;
    // The other layers of the active layer's title follow its last movement.
    void FollowTitleLayers(TVyqLayer &Active);
    void OpenDragEdit();
    // Ends the drag's undo step: kept when the stored layers differ from the drag's start.
    void CloseDragEdit();
    // A video layer whose size changed takes its filters, or is loaded again at its new size.
    void RefreshResizedVideoLayer(TVyqLayer &Active);
    void FocusOptionsPage();
    void RefreshActiveLayer();

    TMainForm &FForm;
    TLayerOptionsPanel &FPanel;
    // A left press on an active layer waits for its first movement, which opens the undo step.
    bool VyqLayerStartMove = false;
    TPoint VyqProjectViewDownPos{0, 0};
    bool fVyqProjectViewMouseDown = false;
    TFloatPoint FActiveLayerSize{0, 0};
    // Where the active layer was at the last follow-up of its title's other layers.
    TFloatRect fSelVyqLayerOldPosition{0, 0, 0, 0};
    float fSelVyqLayerOldAngle = 0;
    // Compared only, never followed: the layer active at the last click.
    const TVyqLayer *FOldActiveLayer = nullptr;
    bool FRefreshQueued = false;
    // Cleared at destruction: a refresh queued before finds the window gone.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
    std::unique_ptr<TEditTransaction> FDragEdit;
    QString FDragLayersBefore;
};
