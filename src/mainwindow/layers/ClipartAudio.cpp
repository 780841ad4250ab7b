// The picture page's sound section for a picture made from a video: the volume bar (500 is the
// video's own level) and its percentage edit. A typed value, from entering the edit to leaving
// it, is one undo step.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SpinEdits.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/LayerPropertyRules.h"

#include <cmath>

// Builds the bar and the edit and ties them together. The edit's Tag tells its OnChange what a
// change means: 0 is a value to apply, 1 a value set by the program, 2 an edit that has the focus
// but no change yet.
void TLayerOptionsPanel::WireClipartAudio()
{
    PosBarClipartAudioVolume = new TPosbar(&FForm);
    PosBarClipartAudioVolume->SetName(QStringLiteral("PosBarClipartAudioVolume"));
    PosBarClipartAudioVolume->SetParent(PanelClipartAudio);
    PosBarClipartAudioVolume->SetMax(1000);
    PosBarClipartAudioVolume->SetPosition(500);
    PosBarClipartAudioVolume->SetMagneticValue(500);
    PosBarClipartAudioVolume->SetUseMagnetization(true);
    PosBarClipartAudioVolume->SetBounds(8, 8, 200, 20);
    SetRoundThumb(*PosBarClipartAudioVolume, 12);
    EditClipartAudioVolumePrc = new TsWzDecimalSpinEdit(&FForm);
    EditClipartAudioVolumePrc->SetName(QStringLiteral("EditClipartAudioVolumePrc"));
    EditClipartAudioVolumePrc->SetParent(PanelClipartAudio);
    EditClipartAudioVolumePrc->SetDecimalPlaces(0);
    EditClipartAudioVolumePrc->SetMinValue(0);
    EditClipartAudioVolumePrc->SetMaxValue(600);
    EditClipartAudioVolumePrc->SetIncrement(1);
    EditClipartAudioVolumePrc->SetMaxLength(5);
    EditClipartAudioVolumePrc->SetAddChar(QStringLiteral("%"));
    EditClipartAudioVolumePrc->SetTag(1);
    EditClipartAudioVolumePrc->SetValue(100);
    EditClipartAudioVolumePrc->SetTag(0);
    EditClipartAudioVolumePrc->SetBounds(216, 6, 64, 22);
    // A drag is one undo step: it is opened before the first new volume is written and committed
    // after the last.
    PosBarClipartAudioVolume->OnChangePosBegin = [this](TObject *, TMovingState, int64_t) {
        FVolumeDrag = std::make_unique<TEditTransaction>(FForm.History(), hssrtOnlyLayers);
        ApplyClipartAudioVolume();
    };
    PosBarClipartAudioVolume->OnChangePosMoving = [this](TObject *, TMovingState, int64_t) {
        ApplyClipartAudioVolume();
    };
    PosBarClipartAudioVolume->OnChangePosEnd = [this](TObject *, TMovingState, int64_t) {
        ApplyClipartAudioVolume();
        if (FVolumeDrag) {
            // Moved out first, so FVolumeDrag is already empty while Commit runs; the transaction
            // itself is freed at the end of this block.
            std::unique_ptr<TEditTransaction> drag = std::move(FVolumeDrag);
            drag->Commit();
        }
    };
    EditClipartAudioVolumePrc->OnEnter = [this](TObject *S) { EditClipartAudioVolumePrcEnter(S); };
    EditClipartAudioVolumePrc->OnChange = [this](TObject *S) { EditClipartAudioVolumePrcChange(S); };
    EditClipartAudioVolumePrc->OnExit = [this](TObject *S) { EditClipartAudioVolumePrcExit(S); };
    EditClipartAudioVolumePrc->OnKeyDown = [this](TObject *S, uint16_t &Key, TShiftState) {
        if (Key == 13)
            EditClipartAudioVolumePrcKeyDown(S);
    };
}

// Takes the volume from the bar alone; a typed percentage has to move the bar before it comes
// here. The edit is brought up to date even when no video layer is there to receive the volume.
void TLayerOptionsPanel::ApplyClipartAudioVolume()
{
    const TClipartVolume v = ClipartVolumeFromBar(int32_t(PosBarClipartAudioVolume->Position()));
    // Keeps the SetValue below from coming back through EditClipartAudioVolumePrcChange. TTagBack
    // puts the 0 back on each way out, the early returns included.
    EditClipartAudioVolumePrc->SetTag(1);
    struct TTagBack {
        TsWzDecimalSpinEdit *Edit;
        ~TTagBack() { Edit->SetTag(0); }
    } back{EditClipartAudioVolumePrc};
    // A focused edit may be in the middle of typing, and writing the rounded percentage into it
    // would replace the user's text.
    if (!EditClipartAudioVolumePrc->Focused())
        EditClipartAudioVolumePrc->SetValue(std::round(v.Percent));
    auto *layer = dynamic_cast<TVyqLayerPicture *>(FForm.LayerView()->GetActiveLayer());
    if (layer == nullptr || layer->Image() == nullptr || !layer->Image()->IsVideo())
        return;
    auto *track =
        dynamic_cast<TVideoLayerTrack *>(FForm.TimeLineControl()->TimeLineBlock()->FindLayerTrack(layer));
    if (track == nullptr)
        return;
    // One bar position gives both numbers, so they are written together; changing one alone would
    // pair a new volume with an old gain.
    track->AudioVolume = v.AudioVolume;
    track->GainVolume = v.GainVolume;
    FForm.ProjectEditor()->SetModified(true);
    FForm.TimeLineControl()->InvalidateComponent(false);
}

// No undo step is opened yet: tag 2 leaves that to the first change, so merely passing through the
// edit adds nothing to the history. The bar's position is kept for the comparison on leaving.
void TLayerOptionsPanel::EditClipartAudioVolumePrcEnter(TObject *)
{
    EditClipartAudioVolumePrc->SetTag(2);
    fPosBarAudioVolumeOldPosition = int32_t(PosBarClipartAudioVolume->Position());
}

void TLayerOptionsPanel::EditClipartAudioVolumePrcChange(TObject *)
{
    if (EditClipartAudioVolumePrc->Tag() == 2) {
        // Opened before the bar and the track change. The tag then drops to 0, so further typing
        // goes into this same step.
        FVolumeEdit = std::make_unique<TEditTransaction>(FForm.History(), hssrtOnlyLayers);
        EditClipartAudioVolumePrc->SetTag(0);
    }
    // A value the program wrote, as during a drag: going on would move the bar to the place of the
    // rounded percentage.
    if (EditClipartAudioVolumePrc->Tag() != 0)
        return;
    PosBarClipartAudioVolume->SetPosition(ClipartVolumeBarFromPercent(EditClipartAudioVolumePrc->Value()));
    ApplyClipartAudioVolume();
}

// Enter brings a typed value above the limit down to it: 750 becomes 600, while 80 stays 80.
void TLayerOptionsPanel::EditClipartAudioVolumePrcKeyDown(TObject *)
{
    EditClipartAudioVolumePrc->SetValue(std::min(EditClipartAudioVolumePrc->Value(), 600.0));
}

void TLayerOptionsPanel::EditClipartAudioVolumePrcExit(TObject *)
{
    // Still 2 means that nothing was changed since entering, so there is no step to close.
    if (EditClipartAudioVolumePrc->Tag() == 2)
        EditClipartAudioVolumePrc->SetTag(0);
    if (!FVolumeEdit)
        return;
    std::unique_ptr<TEditTransaction> step = std::move(FVolumeEdit);
    // Back where it started: the step changed nothing and goes.
    step->Commit(PosBarClipartAudioVolume->Position() != fPosBarAudioVolumeOldPosition);
}
