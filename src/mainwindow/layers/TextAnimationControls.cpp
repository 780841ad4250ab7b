// The animation pages' direction and easing combos: each writes one value of the layer's record in
// its track, one undo step per change.
#include "platform/rtl/StringList.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/layers/EditorUtils.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/TextPageRules.h"

#include <utility>

namespace
{

// Clearing first lets a combo be filled again without doubling its items. The fill ends on the
// first item until a record's value is shown.
void SetItems(TsComboBox *Box, TAnimationCombo Combo)
{
    Box->Items().Clear();
    for (const QString &item : AnimationComboItems(Combo))
        Box->Items().Add(item);
    Box->SetItemIndex(0);
}

} // namespace

// Fills the text page's combos and the picture page's from the same item lists, so an index means
// the same choice on either page. The easing combos for the way in and the way out share one list
// too.
void TLayerOptionsPanel::FillAnimationCombos()
{
    // Both pages store the item index: the items are the stored values' order.
    const std::pair<TsComboBox *, TAnimationCombo> combos[] = {
        {TextRunLineHorizDirection, TAnimationCombo::RunLineHoriz},
        {ClipartRunLineHorizDirection, TAnimationCombo::RunLineHoriz},
        {TextRunLineVertDirection, TAnimationCombo::RunLineVert},
        {ClipartRunLineVertDirection, TAnimationCombo::RunLineVert},
        {TextTypeDrawDirection, TAnimationCombo::DrawDirection},
        {ClipartTypeDrawDirection, TAnimationCombo::DrawDirection},
        {TextStartCornerDirection, TAnimationCombo::StartCorner},
        {ClipartStartCornerDirection, TAnimationCombo::StartCorner},
        {TextTypeEraseDirection, TAnimationCombo::EraseDirection},
        {ClipartTypeEraseDirection, TAnimationCombo::EraseDirection},
        {TextMoveToCornerDirection, TAnimationCombo::MoveToCorner},
        {ClipartMoveToCornerDirection, TAnimationCombo::MoveToCorner},
        {TextTypeInDirection, TAnimationCombo::Easing},
        {ClipartTypeInDirection, TAnimationCombo::Easing},
        {TextTypeOutDirection, TAnimationCombo::Easing},
        {ClipartTypeOutDirection, TAnimationCombo::Easing},
    };
    for (const auto &[box, combo] : combos)
        SetItems(box, combo);
}

namespace
{

// Builds the getter and setter for one enum field of the record, so that AnimationComboChange can
// treat the different enum types alike as int32_t. The setter casts the index as it comes: item 2
// is stored as T(2) and reads back as 2.
template <class T, T TVyqRec::*Field> TLayerOptionsPanel::TAnimationValue ValueOf()
{
    return {[](const TVyqRec &R) { return int32_t(R.*Field); },
            [](TVyqRec &R, int32_t V) { R.*Field = T(V); }};
}

} // namespace

// Connects each combo to its handler. The text page's direction combos go through named methods,
// the picture page's straight to AnimationComboChange, and the easing combos of both pages share
// one method for each way.
void TLayerOptionsPanel::WireTextAnimationControls()
{
    TextRunLineHorizDirection->OnChange = [this](TObject *Sender) {
        TextRunLineHorizDirectionChange(Sender);
    };
    TextRunLineVertDirection->OnChange = [this](TObject *Sender) { TextRunLineVertDirectionChange(Sender); };
    TextTypeDrawDirection->OnChange = [this](TObject *Sender) { TextTypeDrawDirectionChange(Sender); };
    TextStartCornerDirection->OnChange = [this](TObject *Sender) { TextStartCornerDirectionChange(Sender); };
    TextTypeEraseDirection->OnChange = [this](TObject *Sender) { TextTypeEraseDirectionChange(Sender); };
    TextMoveToCornerDirection->OnChange = [this](TObject *Sender) {
        TextMoveToCornerDirectionChange(Sender);
    };
    // Both pages' combos call the same method, which tells them apart by Sender. A handler that
    // passed on another object would make it read the wrong combo.
    for (TsComboBox *box : {TextTypeInDirection, ClipartTypeInDirection})
        box->OnChange = [this](TObject *Sender) { TextTypeInDirectionChange(Sender); };
    for (TsComboBox *box : {TextTypeOutDirection, ClipartTypeOutDirection})
        box->OnChange = [this](TObject *Sender) { TextTypeOutDirectionChange(Sender); };
    // The picture page's direction lists store their choice as the text page's do, with no usage
    // event.
    const std::pair<TsComboBox *, TAnimationValue> pictureDirections[] = {
        {ClipartRunLineHorizDirection, ValueOf<TRunLineHorizDirection, &TVyqRec::RunLineHorizDirection>()},
        {ClipartRunLineVertDirection, ValueOf<TRunLineVertDirection, &TVyqRec::RunLineVertDirection>()},
        {ClipartTypeDrawDirection, ValueOf<TTypeDirection, &TVyqRec::TypeDirectionIn>()},
        {ClipartStartCornerDirection, ValueOf<TCornerDirection, &TVyqRec::CornerDirectionIn>()},
        {ClipartTypeEraseDirection, ValueOf<TTypeDirection, &TVyqRec::TypeDirectionOut>()},
        {ClipartMoveToCornerDirection, ValueOf<TCornerDirection, &TVyqRec::CornerDirectionOut>()},
    };
    // The handlers run long after this method has returned, when the pictureDirections array is
    // gone. They therefore keep copies of the combo pointer and the accessor pair, not references
    // into the array.
    for (const auto &[box, value] : pictureDirections)
        box->OnChange = [this, list = box, v = value](TObject *Sender) {
            AnimationComboChange(list, Sender, v, TEdTextRule::None);
        };
    TextTypeInDirection->OnDropDown = [this](TObject *) {
        AdjustComboDropDownWidth(TextTypeInDirection, 12, 0);
    };
    TextTypeOutDirection->OnDropDown = [this](TObject *) {
        AdjustComboDropDownWidth(TextTypeOutDirection, 12, 0);
    };
}

// The common path of the direction and easing changes: find the track, find the active layer's
// record in it by ID, compare, then write within one undo step. Without a track, an active layer,
// a record or a chosen item nothing is touched. Sender is passed on for the usage event alone; the
// value is read from Box.
void TLayerOptionsPanel::AnimationComboChange(TsComboBox *Box, TObject *Sender, TAnimationValue Value,
                                              TEdTextRule Rule)
{
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    TVyqLayer *layer = FForm.LayerView()->GetActiveLayer();
    // A selected track comes first. The timeline is searched for the layer's own track only when
    // no track is selected.
    TLayerTrack *track = model->FirstSelectLayer();
    if (track == nullptr && layer != nullptr)
        track = FForm.TimeLineControl()->TimeLineBlock()->FindLayerTrack(layer);
    if (track == nullptr || layer == nullptr)
        return;
    const int64_t index = track->GetVyqLayerIndexFromID(layer->ID());
    TVyqRec *rec = index >= 0 ? track->GetVyqRecFromIndex(index) : nullptr;
    // A combo without a chosen item gives -1, which must not reach the setter's cast. Choosing the
    // item already stored ends here as well: with 2 in the record and item 2 chosen, the project
    // is not marked as modified and no undo step is opened.
    const int32_t v = Box->ItemIndex();
    if (rec == nullptr || v < 0 || v == Value.Get(*rec))
        return;
    FForm.ProjectEditor()->SetModified(true);
    // None sends no usage event. Remember and Send both send one and differ in the last argument,
    // true for Remember and false for Send.
    if (Rule != TEdTextRule::None)
        SendEdText(Sender, QStringLiteral("Animation"), Rule == TEdTextRule::Remember);
    // The undo step is opened before the record changes and committed after SaveTemplate, so the
    // new value and the saved template both fall inside it. Writing the record before this line
    // would put the change outside the step.
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    Value.Set(*rec, v);
    FForm.SaveTemplate();
    edit.Commit();
}

void TLayerOptionsPanel::TextRunLineHorizDirectionChange(TObject *Sender)
{
    AnimationComboChange(TextRunLineHorizDirection, Sender,
                         ValueOf<TRunLineHorizDirection, &TVyqRec::RunLineHorizDirection>(),
                         TEdTextRule::None);
}

// The vertical line reports its change with the Send rule, where the horizontal one above reports
// nothing.
void TLayerOptionsPanel::TextRunLineVertDirectionChange(TObject *Sender)
{
    AnimationComboChange(TextRunLineVertDirection, Sender,
                         ValueOf<TRunLineVertDirection, &TVyqRec::RunLineVertDirection>(), TEdTextRule::Send);
}

// The drawing direction is the record's way in, TypeDirectionIn. The picture page's combo writes
// the same field, so both pages show one shared value.
void TLayerOptionsPanel::TextTypeDrawDirectionChange(TObject *Sender)
{
    AnimationComboChange(TextTypeDrawDirection, Sender, ValueOf<TTypeDirection, &TVyqRec::TypeDirectionIn>(),
                         TEdTextRule::Remember);
}

void TLayerOptionsPanel::TextStartCornerDirectionChange(TObject *Sender)
{
    AnimationComboChange(TextStartCornerDirection, Sender,
                         ValueOf<TCornerDirection, &TVyqRec::CornerDirectionIn>(), TEdTextRule::Remember);
}

// Uses the same enum as the drawing direction but the field for the way out, so drawing and
// erasing can run in different directions.
void TLayerOptionsPanel::TextTypeEraseDirectionChange(TObject *Sender)
{
    AnimationComboChange(TextTypeEraseDirection, Sender,
                         ValueOf<TTypeDirection, &TVyqRec::TypeDirectionOut>(), TEdTextRule::Remember);
}

// The corner of the way out, kept apart from CornerDirectionIn, which the start corner combo
// writes.
void TLayerOptionsPanel::TextMoveToCornerDirectionChange(TObject *Sender)
{
    AnimationComboChange(TextMoveToCornerDirection, Sender,
                         ValueOf<TCornerDirection, &TVyqRec::CornerDirectionOut>(), TEdTextRule::Remember);
}

void TLayerOptionsPanel::TextTypeInDirectionChange(TObject *Sender)
{
    // The picture page's easing combo writes the same field, with no usage event.
    const bool text = Sender == TextTypeInDirection;
    // A sender other than the text page's combo is taken for the picture page's, so the value then
    // comes from ClipartTypeInDirection and no event is sent.
    AnimationComboChange(text ? TextTypeInDirection : ClipartTypeInDirection, Sender,
                         ValueOf<TTypeAnimDirection, &TVyqRec::TypeAnimationIn>(),
                         text ? TEdTextRule::Remember : TEdTextRule::None);
}

// The counterpart of TextTypeInDirectionChange for the way out: Sender again decides which page's
// combo is read and whether a usage event goes out, while both pages write TypeAnimationOut.
void TLayerOptionsPanel::TextTypeOutDirectionChange(TObject *Sender)
{
    const bool text = Sender == TextTypeOutDirection;
    AnimationComboChange(text ? TextTypeOutDirection : ClipartTypeOutDirection, Sender,
                         ValueOf<TTypeAnimDirection, &TVyqRec::TypeAnimationOut>(),
                         text ? TEdTextRule::Remember : TEdTextRule::None);
}
