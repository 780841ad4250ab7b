// The playback speed command and the video layers' speed page.
#include "src/mainwindow/editing/LayerSpeedPage.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/ScopedLocks.h"
#include "src/mainwindow/editing/AudioOptionsForm.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/SpeedScale.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/tracking/TrackingAPI.h"

#include <cmath>
#include <optional>
#include <vector>

namespace LayerSpeed
{

// Works in two passes: the targets are collected first and changed afterwards, so the walk over
// the list is over before Relevel can touch any layer's level.
int32_t ApplySpeed(TTimeLineModel &Model, TVideoLayerTrack *Current, float Speed,
                   const std::function<void(TVideoLayerTrack &)> &Relevel)
{
    // Written as a negated comparison because NaN fails every comparison and so lands here too;
    // infinity passes it and is caught by isfinite.
    if (!(Speed > 0) || !std::isfinite(Speed))
        Speed = 1.0f;
    std::vector<TVideoLayerTrack *> targets;
    TlayersList &list = *Model.VideoLayersList();
    for (int32_t i = 0; i < list.Count(); ++i)
        if (TVideoLayerTrack *layer = list.GetVideoLayer(i); layer && layer->Select())
            targets.push_back(layer);
    if (targets.empty() && Current)
        targets.push_back(Current);
    int32_t changed = 0;
    for (TVideoLayerTrack *layer : targets) {
        // Layers already at this speed are not counted, so a result of 0 tells the caller that
        // there is nothing to record as an undo step.
        if (layer->Speed() == Speed)
            continue;
        layer->SetSpeed(Speed);
        // The order matters: the end is worked out after the new speed is set, and Relevel comes
        // last so that it sees the layer's new span.
        layer->CutEnd = layer->GetSpeedCutEnd();
        if (Relevel)
            Relevel(*layer);
        ++changed;
    }
    return changed;
}

} // namespace LayerSpeed

// Both are defined here because the header only declares TEditTransaction, and the unique_ptr to
// it needs the full type to be destroyed.
TLayerSpeedPage::TLayerSpeedPage() = default;
TLayerSpeedPage::~TLayerSpeedPage() = default;

// Keeps the deletion in this file, where TLayerSpeedPage is a complete type.
void TMainForm::TLayerSpeedPageDeleter::operator()(TLayerSpeedPage *P) const
{
    delete P;
}

namespace
{

// Form becomes the owner and Parent the place where the control shows. TLayerSpeedPage holds plain
// pointers to these controls, so destroying it does not delete them.
template <class T> T *Make(TMainForm *Form, TWinControl *Parent, const QString &Name)
{
    auto *c = new T(Form);
    c->SetName(Name);
    c->SetParent(Parent);
    return c;
}

// Height counts for panels aligned to the top or bottom; one aligned to the client area takes what
// is left, which is why PanelSpeed passes 0.
TPanel *MakePanel(TMainForm *Form, TWinControl *Parent, const char *Name, TAlign Align, int32_t Height)
{
    auto *p = Make<TPanel>(Form, Parent, QString::fromLatin1(Name));
    p->SetBevelOuter(bvNone);
    p->SetHeight(Height);
    p->SetAlign(Align);
    return p;
}

// The little upright bar of a mark.
QImage MarkPicture()
{
    // The size equals the bounds given to the marks in CreateLayerSpeedPage, so the picture fits
    // without scaling. The leading FF of the fill makes the grey opaque.
    QImage picture(5, 11, QImage::Format_ARGB32);
    picture.fill(0xFF8A8A8A);
    return picture;
}

// Null without a timeline or without a selected video layer; the handlers below take that as
// nothing to edit.
TVideoLayerTrack *CurrentVideoLayer(TTimeLineEx *TimeLine)
{
    return TimeLine ? TimeLine->Model()->FirstSelectVideoLayer() : nullptr;
}

} // namespace

void TMainForm::CreateLayerSpeedPage()
{
    FLayerSpeedPage.reset(new TLayerSpeedPage);
    TLayerSpeedPage &p = *FLayerSpeedPage;
    TPanel *page = FLayerOptions->ClipartSpeedPage();
    p.PanelSpeed = MakePanel(this, page, "PanelSpeed", alClient, 0);
    p.SpeedBox = Make<TsComboBox>(this, p.PanelSpeed, QStringLiteral("SpeedBox"));
    p.SpeedBox->SetStyle(csDropDownList);
    p.SpeedBox->SetDropDownCount(15);
    for (const char16_t *caption : SpeedScale::ListCaptions())
        p.SpeedBox->Items().Add(QString::fromUtf16(caption));
    p.SpeedBox->SetItemIndex(SpeedScale::NormalIndex);
    p.SpeedBox->SetBounds(24, 8, 300, 24);
    p.SpeedBox->SetAlign(alTop);
    p.SpeedBox->SetAlignWithMargins(true);
    p.SpeedBox->Margins().SetLeft(24);
    p.SpeedBox->Margins().SetRight(24);

    p.SpeedManualPanel = MakePanel(this, p.PanelSpeed, "SpeedManualPanel", alTop, 97);
    // Controls aligned to the top stack by their Top, so 8 for the list, 40 here and 140 for the
    // reset panel fix their order.
    p.SpeedManualPanel->SetTop(40);
    p.PanelMarker = MakePanel(this, p.SpeedManualPanel, "PanelMarker", alBottom, 32);
    p.SpeedBar = Make<TsTrackBar>(this, p.SpeedManualPanel, QStringLiteral("SpeedBar"));
    p.SpeedBar->SetMin(SpeedScale::BarMin);
    p.SpeedBar->SetMax(SpeedScale::BarMax);
    p.SpeedBar->SetPageSize(1);
    p.SpeedBar->SetFrequency(10);
    p.SpeedBar->SetThumbLength(24);
    p.SpeedBar->SetTickStyle(tsNone);
    p.SpeedBar->SetPosition(0);
    // The top is the panel's height less the marker panel and the bar itself, 97 - 32 - 26 = 39,
    // which puts the bar right above the marks.
    p.SpeedBar->SetBounds(13, 97 - 32 - 26, 300, 26);
    p.SpeedBar->SetAlign(alBottom);
    p.SpeedBar->SetAlignWithMargins(true);
    p.SpeedBar->Margins().SetLeft(13);
    p.SpeedBar->Margins().SetRight(13);
    p.SpeedBar->Margins().SetTop(0);
    p.SpeedBar->Margins().SetBottom(0);
    p.ImageSpeed = Make<TImage>(this, p.SpeedManualPanel, QStringLiteral("ImageSpeed"));
    p.ImageSpeed->SetBounds(0, 4, 61, 32);
    p.ImageSpeed->SetStretch(true);
    p.SpeedValueLabel = Make<TLabel>(this, p.SpeedManualPanel, QStringLiteral("SpeedValueLabel"));
    p.SpeedValueLabel->SetAutoSize(true);
    p.SpeedValueLabel->SetCaption(QStringLiteral("x1.00"));
    p.SpeedValueLabel->SetTop(12);
    const QImage mark = MarkPicture();
    // MarkCount must not exceed the 14 places of Marks and MarkLabels. The lefts given here, 25
    // for the first mark and 285 for the fourteenth, are only a start: PanelMarkerResize spreads
    // them over the real width.
    for (int32_t i = 0; i < SpeedScale::MarkCount; ++i) {
        TImage *m = Make<TImage>(this, p.PanelMarker, QStringLiteral("Image_MarkerBand%1").arg(i));
        m->SetPicture(mark);
        m->SetBounds(25 + i * 20, 0, 5, 11);
        m->SetCursor(crHandPoint);
        m->SetTag(i);
        p.Marks[size_t(i)] = m;
        TLabel *l = Make<TLabel>(this, p.PanelMarker, QStringLiteral("SpeedLabel%1").arg(i));
        l->SetAutoSize(true);
        l->SetCaption(QString::fromLatin1(SpeedScale::MarkCaptions()[i]));
        l->SetTop(13);
        l->SetTag(i);
        p.MarkLabels[size_t(i)] = l;
    }
    TPanel *reset = MakePanel(this, p.PanelSpeed, "PanelSpeedReset", alTop, 35);
    reset->SetTop(140);
    p.SpeedResetButton = Make<TSpeedButton>(this, reset, QStringLiteral("SpeedResetButton"));
    p.SpeedResetButton->SetCaption(QString::fromUtf16(u"Сброс"));
    p.SpeedResetButton->SetBounds(0, 4, 103, 27);
    p.SpeedResetButton->SetAlign(alRight);
    p.SpeedResetButton->SetEnabled(false);

    // The handlers are attached last, so the positions, items and sizes set above cannot run them
    // on a page that is half built.
    p.SpeedBox->OnChange = [this](TObject *Sender) { SpeedBoxChange(Sender); };
    p.SpeedBox->OnEnter = [this](TObject *Sender) { SpeedBoxEnter(Sender); };
    p.SpeedBox->OnExit = [this](TObject *Sender) { SpeedBoxExit(Sender); };
    p.SpeedBar->OnChange = [this](TObject *Sender) { SpeedBarChange(Sender); };
    p.SpeedBar->OnEnter = [this](TObject *Sender) { SpeedBarEnter(Sender); };
    p.SpeedBar->OnExit = [this](TObject *Sender) { SpeedBarExit(Sender); };
    p.SpeedBar->OnMouseDown = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                     int32_t Y) { SpeedBarMouseDown(Sender, Button, Shift, X, Y); };
    p.SpeedBar->OnMouseUp = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                   int32_t Y) { SpeedBarMouseUp(Sender, Button, Shift, X, Y); };
    p.PanelMarker->OnResize = [this](TObject *Sender) { PanelMarkerResize(Sender); };
    // A new width moves the thumb, so the value label has to follow. FRefrData is raised
    // meanwhile, which limits SpeedBarChange to the readout and keeps a mere resize from editing
    // the layer.
    p.SpeedManualPanel->OnResize = [this](TObject *) {
        TFlagRaise filling(FLayerSpeedPage->FRefrData);
        SpeedBarChange(FLayerSpeedPage->SpeedManualPanel);
    };
}

void TMainForm::MenuItemSpeedClick(TObject *)
{
    FEditingHost->StopPreviews(false);
    TUpdateLock lock(Handle());
    TTimeLineModel &m = *TimeLine->Model();
    // The first match wins: video layers, then music or voice tracks, then clips. With none of
    // these selected the options are closed. A selected video layer therefore takes the command
    // even when clips are selected too.
    if (m.IsVideoLayersSelect() > 0) {
        FLayerOptions->OpenClipartSpeedPage();
        CloseFormAudioOptions();
    } else if (m.IsTracksSelect() > 0 || m.IsRecordsSelect() > 0) {
        ShowTrackOptions(nullptr);
        // The form is tested again after ShowTrackOptions, since the speed category can only be
        // clicked on a form that exists.
        if (FormAudioOptions)
            FormAudioOptions->ButtonCtgGeneralClick(FormAudioOptions->ButtonCtgSpeed);
    } else if (m.IsSelect() <= 0) {
        FLayerOptions->ButtonOptionsCloseClick(nullptr);
    } else {
        OpenClipOptions(*this, TOptionsCategory::Speed);
    }
}

void TMainForm::SpeedButtonSpeedClick(TObject *Sender)
{
    MenuItemSpeedClick(Sender);
}

void TMainForm::SpeedPageFromLayer()
{
    if (!FLayerSpeedPage)
        return;
    TLayerSpeedPage &p = *FLayerSpeedPage;
    TVideoLayerTrack *layer = CurrentVideoLayer(TimeLine);
    if (!layer)
        return;
    // Raised until the function returns: setting the bar below runs its change handler, which must
    // show the speed without writing it back to the layer or opening an undo step.
    TFlagRaise filling(p.FRefrData);
    const float speed = layer->Speed();
    // Keeps the layer's exact speed, which the bar's whole positions may not be able to express;
    // SpeedBoxChange passes it on when it turns a list index into a speed.
    FPlaybackSpeed = speed;
    const int32_t position = SpeedScale::PositionOfSpeed(speed);
    // Setting the bar to the position it already has raises no change, so the label and picture
    // are then refreshed by a direct call.
    if (p.SpeedBar->Position() != position)
        p.SpeedBar->SetPosition(position);
    else
        SpeedBarChange(p.SpeedManualPanel);
    // A speed the list does not hold, a file's 0 or NaN among them, shows as "other value".
    p.SpeedBox->SetItemIndex(SpeedScale::ListIndexOfSpeed(speed));
    p.SpeedResetButton->SetEnabled(speed != 1.0f);
}

// Does two jobs: the label, picture and reset button are brought up to date on every call with a
// selected layer, while the layers are edited only when FRefrData is down. The undo step is either
// the drag's, held in FGesture, or one that lives for this call alone.
void TMainForm::SpeedBarChange(TObject *Sender)
{
    if (!FLayerSpeedPage)
        return;
    TLayerSpeedPage &p = *FLayerSpeedPage;
    TVideoLayerTrack *layer = CurrentVideoLayer(TimeLine);
    if (!layer)
        return;
    // Only a drag (the bar pressed) keeps its step open until the release; a key or wheel step of
    // the focused bar is a step of its own, never a part of one before it.
    if (p.FHisState == 1 && Sender == p.SpeedBar && !p.FRefrData && p.SpeedBar->Tag() == 1) {
        // Opened at the first change of a drag, before any layer is touched. FHisState goes to 2
        // so that the further changes of the same drag join this step instead of opening another.
        p.FGesture = std::make_unique<TEditTransaction>(History(), hssrtOnlyLayers);
        p.FGestureChanged = false;
        p.FHisState = 2;
    }
    const float s = SpeedScale::SpeedOfPosition(p.SpeedBar->Position());
    p.SpeedValueLabel->SetCaption(SpeedScale::SpeedLabelText(s));
    const double scale = double(Screen->PixelsPerInch()) / 96.0;
    // Placed after the caption is set, because the label sizes itself to its text and its width is
    // needed here.
    const SpeedScale::TLabelPlace place = SpeedScale::PlaceValueLabel(
        p.SpeedBar->Position(), p.SpeedBar->Left(), p.SpeedBar->Width(), p.SpeedBar->ThumbLength(),
        p.SpeedValueLabel->Width(), p.ImageSpeed->Width(), scale);
    p.ImageSpeed->SetLeft(place.PictureLeft);
    p.SpeedValueLabel->SetLeft(place.LabelLeft);

    if (!p.FRefrData) {
        // A change with no speed control focused (the program's, a key on an unfocused bar) is a
        // step of its own.
        std::optional<TEditTransaction> once;
        // During a drag FGesture is already open and takes the change; without one this call
        // records its own step.
        if (!p.FGesture)
            once.emplace(History(), hssrtOnlyLayers);
        TTimeLineLayerVideoLayers *row = TimeLine->TimeLineBlock()->LayerVideoLayers.get();
        // All selected video layers get the speed, not just the one whose speed the page shows.
        // The row may be missing, and then the levels stay as they are.
        const int32_t changed =
            LayerSpeed::ApplySpeed(*TimeLine->Model(), layer, s, [row](TVideoLayerTrack &L) {
                if (row)
                    row->CalcLayerLevel(&L);
            });
        if (changed > 0) {
            Editor->FModified = true;
            // Sent at most once in the page object's life, however many times the speed changes.
            if (!p.fSpeedChangeEndFlag) {
                p.fSpeedChangeEndFlag = true;
                if (TrackingAPI)
                    TrackingAPI->SendEvent(QStringLiteral("EdSpeed"));
            }
            // Stays true for the rest of the drag, even when the bar is brought back to where it
            // began.
            p.FGestureChanged = true;
        }
        SetVideoLayerSpeed(s);
        // While the bar is pressed the list stays on "other value"; SpeedBarMouseUp looks up the
        // matching entry at the release. Key and wheel steps find theirs at once.
        p.SpeedBox->SetItemIndex(p.SpeedBar->Tag() == 1 ? SpeedScale::OtherIndex
                                                        : SpeedScale::ListIndexOfSpeed(s));
        if (once)
            once->Commit(changed > 0);
        TimeLine->InvalidateComponent(true);
        TimeLine->Resize();
    }
    p.SpeedResetButton->SetEnabled(s != 1.0f);
}

void TMainForm::SpeedBoxChange(TObject *Sender)
{
    if (!FLayerSpeedPage || Sender != FLayerSpeedPage->SpeedBox)
        return;
    TLayerSpeedPage &p = *FLayerSpeedPage;
    // The list's choice and the bar it moves are one step.
    std::optional<TEditTransaction> edit;
    if (!p.FRefrData)
        edit.emplace(History(), hssrtOnlyLayers);
    // With the state at 2 the bar's change, caused below, cannot take the list's choice for the
    // start of a drag.
    if (p.FHisState == 1)
        p.FHisState = 2;
    // The flag is lowered so that it can serve as a detector: if it is up at the end, something
    // was changed here or in SpeedBarChange. The earlier value is joined back in afterwards, so a
    // project that was already modified stays so even when this choice changes nothing.
    const bool wasModified = Editor->FModified;
    Editor->FModified = false;
    int32_t index = p.SpeedBox->ItemIndex();
    if (index == -1)
        index = SpeedScale::NormalIndex;
    const float v = SpeedScale::SpeedOfListIndex(index, FPlaybackSpeed);
    // When the position differs this runs SpeedBarChange, which applies the bar's speed to every
    // selected layer before the code below goes on.
    p.SpeedBar->SetPosition(SpeedScale::PositionOfSpeed(v));
    TVideoLayerTrack *layer = CurrentVideoLayer(TimeLine);
    if (layer) {
        p.SpeedManualPanel->SetVisible(true);
        // Often the bar's handler has already set the speed. If what it set is not exactly v, the
        // first selected layer takes v here, with its end and level worked out again in the same
        // order as in ApplySpeed.
        if (layer->Speed() != v && !p.FRefrData && v > 0) {
            Editor->FModified = true;
            layer->SetSpeed(v);
            layer->CutEnd = layer->GetSpeedCutEnd();
            if (TTimeLineLayerVideoLayers *row = TimeLine->TimeLineBlock()->LayerVideoLayers.get())
                row->CalcLayerLevel(layer);
            TimeLine->Resize();
        }
        if (!p.FRefrData)
            SetVideoLayerSpeed(v);
        p.SpeedResetButton->SetEnabled(v != 1.0f);
        if (p.FRefrData && FLayerOptions->ClipartSpeedTabDown()) {
            TimeLine->InvalidateComponent(true);
            TimeLine->SetWidth(TimeLine->Width() + 1);
        }
    }
    const bool changed = Editor->FModified;
    Editor->FModified = wasModified || changed;
    // Absent while the page is being filled; otherwise the commit is told whether anything
    // changed.
    if (edit)
        edit->Commit(changed);
    UndoRedoTestEnable();
}

void TMainForm::SpeedBarEnter(TObject *)
{
    // Arms the bar: the next press that moves it may open a drag step.
    FLayerSpeedPage->FHisState = 1;
    FLayerSpeedPage->SpeedBarPositionOld = FLayerSpeedPage->SpeedBar->Position();
}

void TMainForm::SpeedBarExit(TObject *)
{
    TLayerSpeedPage &p = *FLayerSpeedPage;
    p.FHisState = 0;
    // Focus can leave while a drag's step is still open; it is closed here so that it does not
    // swallow later edits.
    if (p.FGesture) {
        // Moved out first, so FGesture is already empty while the commit runs.
        std::unique_ptr<TEditTransaction> gesture = std::move(p.FGesture);
        gesture->Commit(p.FGestureChanged);
        UndoRedoTestEnable();
    }
}

void TMainForm::SpeedBoxEnter(TObject *)
{
    // Marks the list as focused; SpeedBoxChange moves the state on to 2 at the first choice.
    FLayerSpeedPage->FHisState = 1;
}

void TMainForm::SpeedBoxExit(TObject *)
{
    FLayerSpeedPage->FHisState = 0;
}

void TMainForm::SpeedBarMouseDown(TObject *, TMouseButton, TShiftState, int32_t X, int32_t)
{
    TsTrackBar &bar = *FLayerSpeedPage->SpeedBar;
    // The tag must be set before the position: moving the bar runs SpeedBarChange at once, and
    // that opens the drag's step only when it finds the tag at 1.
    bar.SetTag(1);
    bar.SetPosition(SpeedScale::PositionOfPress(bar.Min(), bar.Max(), bar.Width(), X, bar.Position()));
}

void TMainForm::SpeedBarMouseUp(TObject *, TMouseButton, TShiftState, int32_t, int32_t)
{
    TLayerSpeedPage &p = *FLayerSpeedPage;
    // Lowered first, so that any change from here on counts as a single step and not as part of a
    // drag.
    p.SpeedBar->SetTag(0);
    TVideoLayerTrack *layer = CurrentVideoLayer(TimeLine);
    if (!layer)
        return;
    p.SpeedBox->SetItemIndex(SpeedScale::ListIndexOfSpeed(FPlaybackSpeed));
    TimeLine->InvalidateComponent(false);
    // The release ends the drag's step; the next drag of the focused bar takes a new one.
    if (p.FHisState == 2) {
        // Back to armed, not to 0, because the bar still has the focus and may be dragged again
        // without another enter event.
        p.FHisState = 1;
        if (p.FGesture) {
            std::unique_ptr<TEditTransaction> gesture = std::move(p.FGesture);
            gesture->Commit(p.FGestureChanged);
        }
    }
    UndoRedoTestEnable();
}

void TMainForm::PanelMarkerResize(TObject *)
{
    TLayerSpeedPage &p = *FLayerSpeedPage;
    // The widths are measured anew on each resize because the labels size themselves to their
    // captions.
    std::array<int32_t, SpeedScale::MarkCount> markWidths{}, labelWidths{};
    for (size_t i = 0; i < markWidths.size(); ++i) {
        markWidths[i] = p.Marks[i]->Width();
        labelWidths[i] = p.MarkLabels[i]->Width();
    }
    const std::vector<SpeedScale::TMarkPlace> places =
        SpeedScale::SpreadMarks(p.PanelMarker->Width(), p.Marks[0]->Left(), markWidths, labelWidths);
    // Bounded by both sizes, so a shorter result leaves the remaining marks where they are.
    for (size_t i = 0; i < places.size() && i < markWidths.size(); ++i) {
        p.Marks[i]->SetLeft(places[i].MarkLeft);
        p.MarkLabels[i]->SetLeft(places[i].LabelLeft);
    }
}

bool TLayerOptionsPanel::ClipartSpeedTabDown() const
{
    return ImageButtonClipartSpeed->Down();
}

void TLayerOptionsPanel::OpenClipartSpeedPage()
{
    // The container and its speed tab are opened before the controls are filled.
    // SpeedPageFromLayer comes last and leaves the page as it is when no video layer is selected.
    OpenOptionsContainer(PanelClipartOptions);
    ImageButtonClipartOptionClick(ImageButtonClipartSpeed);
    LayerToClipartPanel();
    FForm.SpeedPageFromLayer();
}
