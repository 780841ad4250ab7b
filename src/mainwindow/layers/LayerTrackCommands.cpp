// The window's side of a new text or picture layer: its track on the timeline, the row made
// visible, the option controls showing the new layer, and the add-text command.
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/titles/LayerTracks.h"
#include "src/titles/TextLayerRules.h"
#include "src/tracking/TrackingAPI.h"

namespace
{

// Gives the window its hidden layer controls and puts new text and picture layers on the timeline.
// Both ways of adding a track call CreateLayerTrack and then ShowNewLayerTrack, which saves the
// template, grows the row if a level was added and scrolls to the track. Typing in the memo goes
// through MemoTextChange, which updates the track's title and the redraw timer.
// FUpdatingLayerComponents is raised while code writes into the controls, and MemoTextChange
// returns at once while it is up. CreateLayerTrackComponents has to run before
// WireLayerTrackEvents, which puts a handler on the timer made there.
constexpr int32_t LayersLevelHeight = 35;
constexpr int32_t VideoLayersLevelHeight = 74;
// The length of a track the add commands give a new text or picture.
constexpr int64_t NewLayerDuration = 7000;

// The form is passed as owner, so in the VCL manner it frees the control and the panel keeps plain
// pointers. No parent is set here: whoever shows the control has to give it one.
template <class T> T *MakeHidden(TMainForm *Form, const char *Name)
{
    auto *c = new T(Form);
    c->SetName(QString::fromLatin1(Name));
    c->SetVisible(false);
    return c;
}

// A missing view, an empty page list and a first item of another type all come back as null, so
// the caller needs a single test.
TVyqPage *FirstPage(TVyqProjectView *View)
{
    TVyqView *view = View != nullptr ? View->View() : nullptr;
    if (view == nullptr || view->Pages() == nullptr || view->Pages()->Count() == 0)
        return nullptr;
    return dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
}

// Closes the view's and the layer's update brackets also when the work between them fails.
class TUpdateBrackets
{
public:
    // Neither pointer is checked, and both must stay valid until the bracket closes. The view's
    // update opens first and the layer's inside it.
    TUpdateBrackets(TVyqView *View, TVyqLayer *Layer) : FView(View), FLayer(Layer)
    {
        FView->BeginUpdate();
        FLayer->BeginUpdate();
    }
    // Closes in the reverse order of opening, the layer before the view.
    ~TUpdateBrackets()
    {
        // An exception leaving a destructor would end the program, so a failed EndUpdate is only
        // logged.
        try {
            FLayer->EndUpdate(2);
            FView->EndUpdate(2);
        } catch (const std::exception &E) {
            if (AppLog)
                AppLog->LogW(QStringLiteral("TMainForm.ButtonAddTextClick: ") + QString::fromUtf8(E.what()));
        }
    }
    // A copy would call EndUpdate a second time for a single BeginUpdate.
    TUpdateBrackets(const TUpdateBrackets &) = delete;
    TUpdateBrackets &operator=(const TUpdateBrackets &) = delete;

private:
    TVyqView *FView;
    TVyqLayer *FLayer;
};

} // namespace

void TLayerOptionsPanel::CreateLayerTrackComponents()
{
    // The layer option pages take these in when they are built.
    PanelTitlesType = MakeHidden<TPanel>(&FForm, "PanelTitlesType");
    PanelTitlesType->SetTag(1);
    BrowserTextAnimationIn = MakeHidden<TImageEnMView>(&FForm, "BrowserTextAnimationIn");
    BrowserTextAnimationOut = MakeHidden<TImageEnMView>(&FForm, "BrowserTextAnimationOut");
    BrowserClipartAnimationIn = MakeHidden<TImageEnMView>(&FForm, "BrowserClipartAnimationIn");
    BrowserClipartAnimationOut = MakeHidden<TImageEnMView>(&FForm, "BrowserClipartAnimationOut");
    DecimalSpinEditTextAnimTimeIn = MakeHidden<TsWzDecimalSpinEdit>(&FForm, "DecimalSpinEditTextAnimTimeIn");
    DecimalSpinEditTextAnimTimeOut =
        MakeHidden<TsWzDecimalSpinEdit>(&FForm, "DecimalSpinEditTextAnimTimeOut");
    DecimalSpinEditClipartAnimTimeIn =
        MakeHidden<TsWzDecimalSpinEdit>(&FForm, "DecimalSpinEditClipartAnimTimeIn");
    DecimalSpinEditClipartAnimTimeOut =
        MakeHidden<TsWzDecimalSpinEdit>(&FForm, "DecimalSpinEditClipartAnimTimeOut");
    // The four boxes hold seconds with one decimal, up to 60, while the track records hold
    // thousandths: a record value of 1000 is shown as 1.0.
    for (TsWzDecimalSpinEdit *edit : {DecimalSpinEditTextAnimTimeIn, DecimalSpinEditTextAnimTimeOut,
                                      DecimalSpinEditClipartAnimTimeIn, DecimalSpinEditClipartAnimTimeOut}) {
        edit->SetDecimalPlaces(1);
        edit->SetMaxValue(60);
    }
    PanelFontSize = MakeHidden<TPanel>(&FForm, "PanelFontSize");
    ComboBoxFontSize = MakeHidden<TsComboBox>(&FForm, "ComboBoxFontSize");
    // MakeHidden left the box invisible. Inside its panel it is switched on for good, so the
    // panel's own visibility decides whether it is seen, and UpdateTextFontSizeBox tests just the
    // panel.
    ComboBoxFontSize->SetParent(PanelFontSize);
    ComboBoxFontSize->SetVisible(true);
    TimerVYQUpdate = new TTimer(&FForm);
    TimerVYQUpdate->SetName(QStringLiteral("TimerVYQUpdate"));
    // A VCL timer starts out enabled, so it is switched off until MemoTextChange starts it.
    TimerVYQUpdate->SetEnabled(false);
    TimerVYQUpdate->SetInterval(400);
}

void TLayerOptionsPanel::WireLayerTrackEvents()
{
    // The handlers capture the panel itself, so it has to outlive the timer and the memo.
    TimerVYQUpdate->SetOnTimer([this](TObject *Sender) { TimerVYQUpdateTimer(Sender); });
    if (MemoText != nullptr) {
        MemoText->OnChange = [this](TObject *Sender) { MemoTextChange(Sender); };
        MemoText->OnExit = [this](TObject *Sender) { MemoTextExit(Sender); };
    }
}

namespace
{

// The steps after a new track was made: the template stored, the row grown by a level when the
// track needed one, and the track scrolled into view.
void ShowNewLayerTrack(TMainForm &Form, const TNewLayerTrack &Made)
{
    // Saving the settings and the template stays between PrepareVYQUpdate and VYQUpdated; the
    // timeline's row is dealt with after that pair.
    Form.PrepareVYQUpdate();
    Form.SettingsPanelToText(false);
    Form.SaveTemplate();
    Form.VYQUpdated();
    TTimeLineEx *TimeLine = Form.TimeLineControl();

    TTimeLineBlock &block = *TimeLine->TimeLineBlock();
    // The cast gives both arms of the conditional the same pointer type.
    TTimeLineLayerLayers *row = Made.Video ? static_cast<TTimeLineLayerLayers *>(block.LayerVideoLayers.get())
                                           : block.LayerLayers.get();
    // A track that fitted on an existing level leaves the row's height alone. With a new level a
    // row of 35 becomes 70, and the scroll bar is refreshed before a position is worked out below.
    if (Made.NewLevel) {
        row->SetHeight(row->Height() + LayersLevelHeight);
        TimeLine->UpdateVertScrollBar();
    }
    // The row's top and the heights are read just below, so the timeline is laid out first.
    TimeLine->Resize();
    if (TImageScrollBar *bar = TimeLine->VertScrollBar()) {
        TTrackScrollGeometry g;
        g.RowTop = row->Top();
        g.LevelHeight = Made.Video ? VideoLayersLevelHeight : LayersLevelHeight;
        g.Level = Made.Track->Level();
        g.RulerHeight = block.LayerTime->Height();
        g.LayersRowHeight = block.LayerLayers->Height();
        g.ControlHeight = TimeLine->Height();
        g.VideoRow = Made.Video;
        // The current position goes in with the geometry, and the bar is set only when the answer
        // differs from it.
        const int32_t position = ScrollPositionForTrack(g, bar->Position());
        if (position != bar->Position())
            bar->SetPosition(position);
    }
}

} // namespace

// For a caller that already knows the span and the animations. Unlike AddVyqObjectToTimeLine it
// sets no default times, selects nothing and leaves the option controls as they are.
void TMainForm::AddVyqObjectToTimeLineAt(TVyqLayer *Layer, int64_t CutBegin, int64_t CutEnd,
                                         const TLayerAnimation &AnimationIn,
                                         const TLayerAnimation &AnimationOut, int64_t AnimTimeIn,
                                         int64_t AnimTimeOut)
{
    const TNewLayerTrack made = CreateLayerTrack(*TimeLine->Model(), Layer, CutBegin, CutEnd);
    if (made.Track == nullptr)
        return;
    // The record is filled before ShowNewLayerTrack, so the template saved there is taken with the
    // animations in place.
    if (TVyqRec *rec = made.Track->FirtsVyqRec()) {
        rec->AnimationIn = AnimationIn;
        rec->AnimationOut = AnimationOut;
        rec->AnimTimeIn = AnimTimeIn;
        rec->AnimTimeOut = AnimTimeOut;
    }
    ShowNewLayerTrack(*this, made);
}

// Starts the track at the timeline's current position and returns it, or null when there is no
// layer or CreateLayerTrack made no track. The option controls are then filled from the new
// track's record, not from constants.
TLayerTrack *TLayerOptionsPanel::AddVyqObjectToTimeLine(TVyqLayer *Layer, int64_t Duration)
{
    if (Layer == nullptr)
        return nullptr;
    TTimeLineModel &model = *FForm.TimeLineControl()->Model();
    const int64_t begin = FForm.TimeLineControl()->TimeLineBlock()->TimePosition();
    // The end is the start plus what NewLayerTrackSpan returns for this layer, which need not be
    // the duration asked for. From position 2000 with a span of 7000 the track runs to 9000.
    const TNewLayerTrack made =
        CreateLayerTrack(model, Layer, begin, begin + NewLayerTrackSpan(*Layer, Duration));
    TLayerTrack *track = made.Track;
    if (track == nullptr)
        return nullptr;
    if (TVyqRec *rec = track->FirtsVyqRec()) {
        // Both animations start out at one second.
        rec->AnimTimeIn = 1000;
        rec->AnimTimeOut = 1000;
    }
    track->SetSelect(true);
    ShowNewLayerTrack(FForm, made);

    // Every layer that is not a text layer uses the clipart controls.
    const bool text = dynamic_cast<TVyqLayerText *>(Layer) != nullptr;
    TImageEnMView *in = text ? BrowserTextAnimationIn : BrowserClipartAnimationIn;
    TImageEnMView *out = text ? BrowserTextAnimationOut : BrowserClipartAnimationOut;
    TsWzDecimalSpinEdit *timeIn = text ? DecimalSpinEditTextAnimTimeIn : DecimalSpinEditClipartAnimTimeIn;
    TsWzDecimalSpinEdit *timeOut = text ? DecimalSpinEditTextAnimTimeOut : DecimalSpinEditClipartAnimTimeOut;
    if (TVyqRec *rec = track->FirtsVyqRec()) {
        // The old value is put back at the end rather than false, so a caller that had already
        // raised the flag still finds it raised.
        const bool updating = FUpdatingLayerComponents;
        FUpdatingLayerComponents = true;
        if (timeIn != nullptr)
            timeIn->SetValue(double(rec->AnimTimeIn) / 1000.0);
        if (timeOut != nullptr)
            timeOut->SetValue(double(rec->AnimTimeOut) / 1000.0);
        if (in != nullptr) {
            // A negative item means that the animation has no tile, and the browser then keeps the
            // selection it had.
            const int32_t item = AnimationInItem(rec->AnimationIn, text);
            if (item >= 0)
                in->SetSelectedImage(item);
        }
        if (out != nullptr) {
            const int32_t item = AnimationOutItem(rec->AnimationOut);
            if (item >= 0)
                out->SetSelectedImage(item);
        }
        FUpdatingLayerComponents = updating;
    }
    // The selection made before ShowNewLayerTrack is temporary: a track still selected here is
    // passed over to the model's DeselectAll before it is returned.
    if (track->Select())
        model.DeselectAll(-1);
    return track;
}

// AddLayerToTrack takes references, so the null tests are made here and a missing track or layer
// is ignored.
void TLayerOptionsPanel::AddVyqLayerToTrack(TLayerTrack *Track, TVyqLayer *Layer)
{
    if (Track != nullptr && Layer != nullptr)
        AddLayerToTrack(*Track, *Layer);
}

void TLayerOptionsPanel::UpdateLayerTrackTitle(TLayerTrack *Track)
{
    if (Track != nullptr)
        UpdateTrackTitle(*Track);
}

// Works the size out from the text's height, the page's height and the vertical view scale, so it
// has to be called again when one of these changes. Nothing happens while the font panel is hidden
// or the active layer is not a text.
void TLayerOptionsPanel::UpdateTextFontSizeBox()
{
    if (PanelFontSize == nullptr || ComboBoxFontSize == nullptr || !PanelFontSize->Visible())
        return;
    auto *layer = dynamic_cast<TVyqLayerText *>(FForm.LayerView()->GetActiveLayer());
    TVyqView *view = FForm.LayerView()->View();
    if (layer == nullptr || view == nullptr || view->Format() == nullptr)
        return;
    // Writing to the box could be taken for an edit by the user. The flag is lowered on failure
    // too, as MemoTextChange would otherwise ignore everything typed afterwards.
    FUpdatingLayerComponents = true;
    try {
        const int32_t size = TextFontSizeBoxValue(layer->Text()->Height(), view->Format()->Size().Y,
                                                  FForm.LayerView()->ViewScale().Y);
        ComboBoxFontSize->SetText(QString::number(size));
        ComboBoxFontSize->Repaint();
    } catch (...) {
        FUpdatingLayerComponents = false;
        throw;
    }
    FUpdatingLayerComponents = false;
}

// Serves several controls: Sender decides whether the redraw is run at once and under which name
// the usage event is sent. The undo transaction opens only after a text layer and its track were
// found.
void TLayerOptionsPanel::MemoTextChange(TObject *Sender)
{
    if (FUpdatingLayerComponents)
        return;
    if (MemoText->Enabled()) {
        // Off and on again restarts the 400 ms count, so in a run of quick changes the tick waits
        // for the last one.
        TimerVYQUpdate->SetEnabled(false);
        TimerVYQUpdate->SetEnabled(true);
    }
    FForm.ProjectEditor()->SetModified(true);
    auto *layer = dynamic_cast<TVyqLayerText *>(FForm.LayerView()->GetActiveLayer());
    TLayerTrack *track =
        layer != nullptr ? FForm.TimeLineControl()->TimeLineBlock()->FindLayerTrack(layer) : nullptr;
    if (track == nullptr)
        return;
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    // A memo edit does not wait for the tick: the timer's handler is called directly, inside the
    // open transaction.
    if (Sender == MemoText)
        TimerVYQUpdateTimer(TimerVYQUpdate);
    // The font list, the two style buttons and the three alignment buttons count as "Font", the
    // memo as "Text" and other senders as "Design". A changed text below turns the value into
    // "Text" whoever sent it.
    const bool font = Sender == ComboBoxFonts || Sender == ButtonFontStyle1 || Sender == ButtonFontStyle2 ||
                      Sender == ButtonFontAlign1 || Sender == ButtonFontAlign2 || Sender == ButtonFontAlign3;
    QString value = Sender == MemoText ? QStringLiteral("Text")
                    : font             ? QStringLiteral("Font")
                                       : QStringLiteral("Design");
    // On a complex track the memo's text is written to the active layer and UpdateTrackTitle works
    // out the title. Otherwise the memo's text itself becomes the title.
    if (track->IsComplex()) {
        if (layer->Text()->Text() != MemoText->Text()) {
            layer->Text()->SetText(MemoText->Text());
            value = QStringLiteral("Text");
        }
        UpdateTrackTitle(*track);
        FForm.TimeLineControl()->Invalidate();
    } else {
        QString title = MemoText->Text();
        // A title is one line. Each break character becomes its own space, so "Hello", CR, LF,
        // "world" gets two spaces between the words, and breaks at the ends are trimmed away.
        title.replace(QLatin1Char('\r'), QLatin1Char(' '));
        title.replace(QLatin1Char('\n'), QLatin1Char(' '));
        title = title.trimmed();
        if (title != track->Title) {
            value = QStringLiteral("Text");
            track->Title = title;
            FForm.TimeLineControl()->Invalidate();
        }
    }
    // A run of edits in one control is one usage event.
    if (Sender != fOldEdTextSender || !fTextChangeEndFlag) {
        if (TrackingAPI)
            TrackingAPI->SendEvent(QStringLiteral("EdText"), value);
        // Remembered with tracking off too. Three letters typed in the memo give one event, and a
        // font button pressed next gives another; clearing fTextChangeEndFlag also starts a new
        // run.
        fOldEdTextSender = Sender;
        fTextChangeEndFlag = true;
    }
    edit.Commit();
}

// Leaving the memo runs the timer's handler at once, so a change still waiting for its tick is not
// held back.
void TLayerOptionsPanel::MemoTextExit(TObject *)
{
    if (dynamic_cast<TVyqLayerText *>(FForm.LayerView()->GetActiveLayer()) != nullptr)
        TimerVYQUpdateTimer(TimerVYQUpdate);
}

// Makes the layer, shows it on the text page and gives it a track, all in one undo step. Without a
// page it returns before the transaction opens.
void TLayerOptionsPanel::ButtonAddTextClick(TObject *)
{
    TVyqPage *page = FirstPage(FForm.LayerView());
    if (page == nullptr)
        return;
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    TVyqView *view = FForm.LayerView()->View();
    TVyqLayerText *layer = nullptr;
    {
        layer = VyqCreate<TVyqLayerText>(page->Layers());
        // The inner block ends both updates before the text page and the timeline read the layer.
        TUpdateBrackets brackets(view, layer);
        layer->DefaultLocation(0.24f, 0.24f);
        layer->Text()->SetHAlign(tah_Center);
        layer->Text()->SetText(CAPTION_TEXT_DEF);
        // A layer without a shadow effect is left without one.
        if (TVyqEffectShadow *shadow = FirstShadow(*layer))
            SetSoftShadow(*shadow);
        layer->Stroke()->SetPersent(true);
        // The width is worked out from position 2 of the thickness slider with that slider's own
        // Max and Tag, so the slider has to exist by now.
        layer->Stroke()->SetWidth(
            StrokeWidthFromPosition(2, int32_t(ThickTextConture->Max()), ThickTextConture->Tag()));
        layer->SetHitAlpha(false);
        layer->SetProp(true);
        // The earlier selection is dropped first, so that the new layer becomes the active one for
        // the calls that follow.
        view->UnSelectLayer(false);
        view->SelectLayer(layer, false);
        if (AddTextStyleHook)
            AddTextStyleHook(FForm.ProjectEditor()->TextStyleCurIndex);
    }
    // The text page shows the new layer before its track writes the page back.
    LayerToTextPanel();
    FForm.ProjectEditor()->SetModified(true);
    AddVyqObjectToTimeLine(layer, NewLayerDuration);
    TextChange(false, false);
    // Reached only when all the steps worked: an exception on the way leaves the transaction
    // without its commit.
    edit.Commit();
}
