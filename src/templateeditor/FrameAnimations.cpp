// How each layer comes in and goes out: the animation boxes and times of the text, picture and
// shape tabs, written into the active layer's record as the user picks them, and the switch that
// plays the animations in the editor.
#include "src/templateeditor/FrameTitleTemplate.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/templateeditor/AnimationTimes.h"
#include "src/titles/LayerPropertyRules.h"
#include "src/titles/LayerTracks.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace
{

// Gives the word that BuildAnimationControls puts into component names; a picture is called Image
// there. Anything but a picture or a shape counts as text, the same fallback as in AnimControls.
const char *KindWord(TEditLayerKind Kind)
{
    switch (Kind) {
    case TEditLayerKind::Picture:
        return "Image";
    case TEditLayerKind::Shape:
        return "Shape";
    default:
        return "Text";
    }
}

// dynamic_cast of a null pointer yields null, so no layer at all comes out as None.
TEditLayerKind KindOf(const TVyqLayer *Layer)
{
    if (dynamic_cast<const TVyqLayerText *>(Layer) != nullptr)
        return TEditLayerKind::Text;
    if (dynamic_cast<const TVyqLayerPicture *>(Layer) != nullptr)
        return TEditLayerKind::Picture;
    if (dynamic_cast<const TVyqLayerShape *>(Layer) != nullptr)
        return TEditLayerKind::Shape;
    return TEditLayerKind::None;
}

// The place in this list is the stored value: TextTypeInDirectionChange casts the item index to
// TTypeAnimDirection, and SettingsAnimationToPanel sets it back as an index. Reordering or
// inserting here would change the meaning of existing records.
const std::vector<const char16_t *> MotionItems = {u"Постоянная скорость",
                                                   u"Плавное движение",
                                                   u"Выталкивание",
                                                   u"Отскакивание",
                                                   u"Плавное ускорение",
                                                   u"Плавное замедление",
                                                   u"Плавное ускорение и замедление"};

constexpr int32_t RowHeight = 32;
constexpr int32_t BoxLeft = 150;
constexpr int32_t BoxWidth = 180;

} // namespace

// Returns a reference to the frame's own set, so BuildAnimationControls fills it through this and
// the handlers later find the same controls. None gets the text set.
TEditorAnimControls &TFrameTitleTemplate::AnimControls(TEditLayerKind Kind)
{
    switch (Kind) {
    case TEditLayerKind::Picture:
        return ImageAnim;
    case TEditLayerKind::Shape:
        return ShapeAnim;
    default:
        return TextAnim;
    }
}

// Creates the rows of one kind at Top inside Parent: the in animation, its direction and its
// motion, then the same three for out. The handlers are attached last, so the first values given
// to the boxes and edits reach none of them. They capture Kind by value because they outlive this
// call.
void TFrameTitleTemplate::BuildAnimationControls(TEditLayerKind Kind, TWinControl *Parent, int32_t Top)
{
    TEditorAnimControls &a = AnimControls(Kind);
    const QString kind = QString::fromLatin1(KindWord(Kind));
    // Builds names such as PanelImageAnimationIn; an empty Before gives
    // ImageRunLineHorizDirection.
    const auto named = [&](TComponent *C, const char *Before, const char *After) {
        C->SetName(QString::fromLatin1(Before) + kind + QString::fromLatin1(After));
    };
    // Y is only a starting place, as UpdateAnimationControls stacks the rows again by what is
    // shown.
    const auto panel = [&](TWinControl *Into, const char *Name, int32_t Y) {
        auto *p = new TPanel(this);
        named(p, "Panel", Name);
        p->SetParent(Into);
        p->SetShowCaption(false);
        p->SetBevelOuter(bvNone);
        p->SetBounds(0, Y, 440, RowHeight);
        return p;
    };
    const auto label = [&](TPanel *Into, const char *Name, const char16_t *Caption) {
        auto *l = new TLabel(this);
        named(l, "Label", Name);
        l->SetParent(Into);
        l->SetCaption(QString::fromUtf16(Caption));
        l->SetBounds(0, 7, BoxLeft - 6, 18);
    };
    const auto box = [&](TPanel *Into, const char *Before, const char *After,
                         const std::vector<const char16_t *> &Items) {
        auto *c = new TComboBox(this);
        named(c, Before, After);
        c->SetParent(Into);
        c->SetStyle(csDropDownList);
        c->SetBounds(BoxLeft, 4, BoxWidth, 24);
        for (const char16_t *item : Items)
            c->Items().Add(QString::fromUtf16(item));
        c->SetItemIndex(0);
        return c;
    };
    // At 150 + 180 + 8 = 338 and 100 wide the edit ends at 438, just inside the panel's 440. The
    // maximum of 10800 seconds holds until SettingsAnimationToPanel sets it from the layer's span.
    const auto time = [&](TPanel *Into, const char *After) {
        auto *e = new TsWzDecimalSpinEdit(this);
        named(e, "DecimalSpinEdit", After);
        e->SetParent(Into);
        e->SetBounds(BoxLeft + BoxWidth + 8, 4, 100, 24);
        e->SetDecimalPlaces(2);
        e->SetIncrement(0.5);
        e->SetMinValue(0.1);
        e->SetMaxValue(10800);
        e->SetAllowNegative(false);
        e->SetAddChar(QLatin1Char(' ') + ReadLangString(QStringLiteral("VERSION935"),
                                                        QStringLiteral("CAPTION_SEC"),
                                                        QString::fromUtf16(u"сек.")));
        e->SetValue(1.0);
        return e;
    };

    a.PanelAnimation = panel(Parent, "Animation", Top);
    a.PanelAnimation->SetLeft(8);
    a.PanelAnimationIn = panel(a.PanelAnimation, "AnimationIn", 0);
    label(a.PanelAnimationIn, "AnimationIn", u"Появление:");
    // A copy, so that pop_back leaves the source names whole. The dropped one has to be the last:
    // AnimationPanelsFor works with fixed item numbers, which must mean the same for all three
    // kinds.
    std::vector<const char16_t *> in(AnimationInNames().begin(), AnimationInNames().end());
    // The typewriter is for text only.
    if (Kind != TEditLayerKind::Text)
        in.pop_back();
    a.AnimationIn = box(a.PanelAnimationIn, "ComboBox", "AnimationIn", in);
    a.AnimTimeIn = time(a.PanelAnimationIn, "AnimTimeIn");

    // Four boxes lie on the same spot of this row. The items that show them are disjoint in
    // AnimationPanelsFor (6; 7; 9 to 11; 12 and 13), so no two are seen together.
    a.PanelRunLineDirection = panel(a.PanelAnimation, "RunLineDirection", RowHeight);
    label(a.PanelRunLineDirection, "RunLineDirection", u"Направление:");
    a.RunLineHorizDirection =
        box(a.PanelRunLineDirection, "", "RunLineHorizDirection", {u"Слева направо", u"Справа налево"});
    a.RunLineVertDirection =
        box(a.PanelRunLineDirection, "", "RunLineVertDirection", {u"Сверху вниз", u"Снизу вверх"});
    // The order of the items matters: AnimationDirectionChange stores the index itself as the
    // TTypeDirection value, capped at tdFromCenter. The erase box below uses the same enum.
    a.TypeDrawDirection =
        box(a.PanelRunLineDirection, "", "TypeDrawDirection",
            {u"Слева направо", u"Справа налево", u"Сверху вниз", u"Снизу вверх", u"Из центра"});
    a.StartCornerDirection = box(a.PanelRunLineDirection, "", "StartCornerDirection",
                                 {u"Из левого верхнего угла", u"Из левого нижнего угла",
                                  u"Из правого верхнего угла", u"Из правого нижнего угла"});

    a.PanelTypeInDirection = panel(a.PanelAnimation, "TypeInDirection", 2 * RowHeight);
    label(a.PanelTypeInDirection, "TypeInDirection", u"Движение:");
    a.TypeInDirection = box(a.PanelTypeInDirection, "", "TypeInDirection", MotionItems);

    a.PanelAnimationOut = panel(a.PanelAnimation, "AnimationOut", 3 * RowHeight);
    label(a.PanelAnimationOut, "AnimationOut", u"Исчезновение:");
    a.AnimationOut = box(a.PanelAnimationOut, "ComboBox", "AnimationOut",
                         {AnimationOutNames().begin(), AnimationOutNames().end()});
    a.AnimTimeOut = time(a.PanelAnimationOut, "AnimTimeOut");

    a.PanelTypeEraseDirection = panel(a.PanelAnimation, "TypeEraseDirection", 4 * RowHeight);
    label(a.PanelTypeEraseDirection, "TypeEraseDirection", u"Направление:");
    a.TypeEraseDirection =
        box(a.PanelTypeEraseDirection, "", "TypeEraseDirection",
            {u"Слева направо", u"Справа налево", u"Сверху вниз", u"Снизу вверх", u"От краев к центру"});
    a.MoveToCornerDirection = box(
        a.PanelTypeEraseDirection, "", "MoveToCornerDirection",
        {u"В левый верхний угол", u"В левый нижний угол", u"В правый верхний угол", u"В правый нижний угол"});

    a.PanelTypeOutDirection = panel(a.PanelAnimation, "TypeOutDirection", 5 * RowHeight);
    label(a.PanelTypeOutDirection, "TypeOutDirection", u"Движение:");
    a.TypeOutDirection = box(a.PanelTypeOutDirection, "", "TypeOutDirection", MotionItems);

    a.AnimationIn->OnChange = [this, Kind](TObject *) { ComboBoxAnimationInChange(Kind); };
    a.AnimationOut->OnChange = [this, Kind](TObject *) { ComboBoxAnimationOutChange(Kind); };
    // No handler follows the typing itself: a number is taken on Enter, on leaving the field or on
    // an arrow, so a half typed 1 on the way to 12 is not forced into the range.
    for (TsWzDecimalSpinEdit *edit : {a.AnimTimeIn, a.AnimTimeOut}) {
        edit->OnDownClick = [this, Kind](TObject *Sender) { DecimalSpinEditAnimTimeDownClick(Kind, Sender); };
        edit->OnUpClick = [this, Kind](TObject *Sender) { DecimalSpinEditAnimTimeUpClick(Kind, Sender); };
        edit->OnExit = [this, Kind](TObject *Sender) { DecimalSpinEditAnimTimeExit(Kind, Sender); };
        edit->OnKeyDown = [this, Kind](TObject *Sender, uint16_t &Key, TShiftState) {
            DecimalSpinEditAnimTimeKeyDown(Kind, Sender, Key);
        };
    }
    for (TComboBox *b : {a.RunLineHorizDirection, a.RunLineVertDirection, a.TypeDrawDirection,
                         a.StartCornerDirection, a.TypeEraseDirection, a.MoveToCornerDirection})
        b->OnChange = [this, Kind](TObject *Sender) { AnimationDirectionChange(Kind, Sender); };
    a.TypeInDirection->OnChange = [this](TObject *Sender) { TextTypeInDirectionChange(Sender); };
    a.TypeOutDirection->OnChange = [this](TObject *Sender) { TextTypeOutDirectionChange(Sender); };
}

// The way from a control to the record it edits, asked by the handlers before they write. Null
// means leave the record alone: the panel is being filled, no layer is active, the layer is of
// another kind than the control, or LayerAnimationRecOf finds nothing. None as Kind accepts a
// layer of any kind, which the motion boxes use.
TLayerAnimationRec *TFrameTitleTemplate::ActiveAnimationRec(TEditLayerKind Kind)
{
    // Keeps the values SettingsAnimationToPanel puts into the controls from being written back,
    // should setting them fire the handlers.
    if (FUpdatingComponents)
        return nullptr;
    TVyqLayer *layer = ProjectViewMenu->GetActiveLayer();
    if (layer == nullptr || (Kind != TEditLayerKind::None && KindOf(layer) != Kind))
        return nullptr;
    return LayerAnimationRecOf(layer);
}

// Stores the chosen in animation, then redoes what depends on it: the out choice, the time edit
// and the visible rows. The enabling runs even without a record.
void TFrameTitleTemplate::ComboBoxAnimationInChange(TEditLayerKind Kind)
{
    TEditorAnimControls &a = AnimControls(Kind);
    const bool wasEnabled = a.AnimTimeIn->Enabled();
    if (TLayerAnimationRec *rec = ActiveAnimationRec(Kind)) {
        const int32_t item = a.AnimationIn->ItemIndex();
        const TLayerAnimation set = AnimationInSet(item, Kind == TEditLayerKind::Text);
        // Run lines cross the page during the whole span: no out animation after them.
        if (item == 6 || item == 7 || item == 12) {
            // The direct call makes the record and the out time edit follow the reset, not just
            // the box.
            a.AnimationOut->SetItemIndex(0);
            ComboBoxAnimationOutChange(Kind);
        }
        if (!(rec->AnimationIn == set))
            rec->AnimationIn = set;
    }
    // Done here rather than left to UpdateComponents, because the next test compares it with
    // wasEnabled.
    a.AnimTimeIn->SetEnabled(a.AnimationIn->Enabled() && a.AnimationIn->ItemIndex() > 0);
    // A new in animation makes the out time compete for the span again.
    if (!wasEnabled && a.AnimTimeIn->Enabled())
        DecimalSpinEditAnimTimeChange(Kind, a.AnimTimeOut);
    UpdateComponents();
}

// The mirror of the in handler. When an out animation is switched on, the in time is fitted again
// as the edited one and the out time gives way: span 5000, in 4000, out 2000 leaves 4000 and 1000.
void TFrameTitleTemplate::ComboBoxAnimationOutChange(TEditLayerKind Kind)
{
    TEditorAnimControls &a = AnimControls(Kind);
    const bool wasEnabled = a.AnimTimeOut->Enabled();
    if (TLayerAnimationRec *rec = ActiveAnimationRec(Kind)) {
        // Has to be in the record before the fit below, which reads AnimationOut.Empty() to learn
        // whether the partner is on.
        const TLayerAnimation set = AnimationOutSet(a.AnimationOut->ItemIndex());
        if (!(rec->AnimationOut == set))
            rec->AnimationOut = set;
    }
    a.AnimTimeOut->SetEnabled(a.AnimationOut->Enabled() && a.AnimationOut->ItemIndex() > 0);
    if (!wasEnabled && a.AnimTimeOut->Enabled())
        DecimalSpinEditAnimTimeChange(Kind, a.AnimTimeIn);
    UpdateComponents();
}

// Takes the number of one edit into the record and lets the other time yield when both together
// are longer than the span. Sender tells which of the two is edited; any other object is ignored.
// The arrows, Enter and leaving the field come through here, and so do the combo boxes when they
// switch an animation on.
void TFrameTitleTemplate::DecimalSpinEditAnimTimeChange(TEditLayerKind Kind, TObject *Sender)
{
    TEditorAnimControls &a = AnimControls(Kind);
    const bool in = Sender == a.AnimTimeIn;
    if (!in && Sender != a.AnimTimeOut)
        return;
    TsWzDecimalSpinEdit *own = in ? a.AnimTimeIn : a.AnimTimeOut;
    TsWzDecimalSpinEdit *partner = in ? a.AnimTimeOut : a.AnimTimeIn;
    if (own->Tag() == 1)
        return;
    TLayerAnimationRec *rec = ActiveAnimationRec(Kind);
    // An erased field changes nothing.
    if (rec == nullptr || own->TextTrim().isEmpty())
        return;
    const bool partnerOn = in ? !rec->AnimationOut.Empty() : !rec->AnimationIn.Empty();
    int64_t &ownTime = in ? rec->AnimTimeIn : rec->AnimTimeOut;
    int64_t &partnerTime = in ? rec->AnimTimeOut : rec->AnimTimeIn;
    // The edits count in seconds and the record in milliseconds: the value and the ranges go in as
    // seconds, the span and the partner's time as milliseconds.
    const TAnimTimeFit fit = FitAnimTime(own->Value(), {own->MinValue(), own->MaxValue()},
                                         {partner->MinValue(), partner->MaxValue()}, partnerOn,
                                         rec->LayerCutEnd - rec->LayerCutBegin, partnerTime);
    ownTime = fit.Own;
    // Shows what was really stored: 7 typed with a maximum of 5 and a partner minimum of 0.1
    // becomes 4.9 while the partner is on.
    own->SetValue(double(fit.Own) / 1000);
    if (fit.PartnerChanged) {
        partnerTime = fit.Partner;
        // The partner's own handling must not answer this write.
        partner->SetTag(1);
        // The tag has to be cleared on failure too; left at 1 it would make this edit ignore every
        // later input.
        try {
            partner->SetValue(double(fit.Partner) / 1000);
        } catch (...) {
            partner->SetTag(0);
            throw;
        }
        partner->SetTag(0);
    }
}

void TFrameTitleTemplate::DecimalSpinEditAnimTimeDownClick(TEditLayerKind Kind, TObject *Sender)
{
    if (auto *edit = dynamic_cast<TsWzDecimalSpinEdit *>(Sender)) {
        const double v = edit->Value() - edit->Increment();
        // With a minimum of 0.1, a step of 0.5 down from 0.3 lands on 0.1 and not on -0.2.
        edit->SetValue(std::max(v, edit->MinValue()));
    }
    DecimalSpinEditAnimTimeChange(Kind, Sender);
}

void TFrameTitleTemplate::DecimalSpinEditAnimTimeUpClick(TEditLayerKind Kind, TObject *Sender)
{
    if (auto *edit = dynamic_cast<TsWzDecimalSpinEdit *>(Sender)) {
        const double current = edit->Value();
        // A number below the minimum goes up to the minimum first, not past it by a whole step:
        // 0.05 becomes 0.1 and only the next click gives 0.6.
        const double v = current < edit->MinValue() ? edit->MinValue() : current + edit->Increment();
        edit->SetValue(std::min(v, edit->MaxValue()));
    }
    DecimalSpinEditAnimTimeChange(Kind, Sender);
}

void TFrameTitleTemplate::DecimalSpinEditAnimTimeExit(TEditLayerKind Kind, TObject *Sender)
{
    DecimalSpinEditAnimTimeChange(Kind, Sender);
    // Enter and the arrows stop at storing the time; leaving the field also updates the layers at
    // the bar's position. Both times are set to -1 before that call, as in
    // CheckBoxLayersAnimationClick.
    FVyqPrevTime = FVyqNextTime = -1;
    UpdateVisibleLayersAt(ProgressBar->Position());
}

void TFrameTitleTemplate::DecimalSpinEditAnimTimeKeyDown(TEditLayerKind Kind, TObject *Sender, uint16_t Key)
{
    if (Key == VK_RETURN)
        DecimalSpinEditAnimTimeChange(Kind, Sender);
}

// Serves six boxes and tells them apart by pointer within the set of Kind. The item index is
// stored as the enum value, cut to the last one.
void TFrameTitleTemplate::AnimationDirectionChange(TEditLayerKind Kind, TObject *Sender)
{
    TLayerAnimationRec *rec = ActiveAnimationRec(Kind);
    auto *box = dynamic_cast<TComboBox *>(Sender);
    // The test for a negative index must come before the cast: -1 would turn into 255 and be
    // stored as the last direction.
    if (rec == nullptr || box == nullptr || box->ItemIndex() < 0)
        return;
    const auto value = uint8_t(box->ItemIndex());
    const TEditorAnimControls &a = AnimControls(Kind);
    if (box == a.RunLineHorizDirection)
        rec->RunLineHorizDirection = TRunLineHorizDirection(std::min<uint8_t>(value, hRightToLeft));
    else if (box == a.RunLineVertDirection)
        rec->RunLineVertDirection = TRunLineVertDirection(std::min<uint8_t>(value, vBottomToTop));
    else if (box == a.TypeDrawDirection)
        rec->TypeDirectionIn = TTypeDirection(std::min<uint8_t>(value, tdFromCenter));
    else if (box == a.TypeEraseDirection)
        rec->TypeDirectionOut = TTypeDirection(std::min<uint8_t>(value, tdFromCenter));
    else if (box == a.StartCornerDirection)
        rec->CornerDirectionIn = TCornerDirection(std::min<uint8_t>(value, scdRightBottom));
    else if (box == a.MoveToCornerDirection)
        rec->CornerDirectionOut = TCornerDirection(std::min<uint8_t>(value, scdRightBottom));
}

// Despite Text in its name it serves all three kinds, by asking for the active layer's record with
// None.
void TFrameTitleTemplate::TextTypeInDirectionChange(TObject *Sender)
{
    auto *box = dynamic_cast<TComboBox *>(Sender);
    TLayerAnimationRec *rec = ActiveAnimationRec(TEditLayerKind::None);
    if (rec != nullptr && box != nullptr && box->ItemIndex() >= 0)
        rec->TypeAnimationIn = TTypeAnimDirection(std::min<int32_t>(box->ItemIndex(), tadCubicInOut));
}

void TFrameTitleTemplate::TextTypeOutDirectionChange(TObject *Sender)
{
    auto *box = dynamic_cast<TComboBox *>(Sender);
    TLayerAnimationRec *rec = ActiveAnimationRec(TEditLayerKind::None);
    if (rec != nullptr && box != nullptr && box->ItemIndex() >= 0)
        rec->TypeAnimationOut = TTypeAnimDirection(std::min<int32_t>(box->ItemIndex(), tadCubicInOut));
}

// Stops a running playback, shows the layers under the new setting and starts playback again.
// FPlayerTag at 1 remembers that there is something to resume.
void TFrameTitleTemplate::CheckBoxLayersAnimationClick(TObject *)
{
    try {
        if (Playing()) {
            FPlayerTag = 1;
            ButtonPlayClick(ButtonPlay);
        }
        if (!CheckBoxLayersAnimation->Checked())
            ResetLayersToRest();
        FVyqPrevTime = FVyqNextTime = -1;
        UpdateVisibleLayersAt(ProgressBar->Position());
        ProjectViewMenu->Invalidate();
        if (PageControlEditor->ActivePage() == PageEffects)
            RequestEffectPreview();
    } catch (...) {
        LogSwallowedException("TFrameTitleTemplate.CheckBoxLayersAnimationClick");
    }
    // Outside the try, so playback resumes after a logged failure as well.
    if (FPlayerTag == 1)
        ButtonPlayClick(ButtonPlay);
    // A 1 left here would make the next click press play even if nothing had been playing.
    FPlayerTag = 0;
}

// The reverse of the handlers: fills the controls of the active layer's kind from its record.
// Visibility and enabling are left to UpdateAnimationControls.
void TFrameTitleTemplate::SettingsAnimationToPanel()
{
    TVyqLayer *layer = ProjectViewMenu->GetActiveLayer();
    const TEditLayerKind kind = KindOf(layer);
    const TLayerAnimationRec *rec = LayerAnimationRecOf(layer);
    if (kind == TEditLayerKind::None || rec == nullptr)
        return;
    TEditorAnimControls &a = AnimControls(kind);
    // The old value is kept and put back, so a caller that has already set the flag stays covered
    // after this returns.
    const bool updating = FUpdatingComponents;
    FUpdatingComponents = true;
    try {
        const double show = double(std::max<int64_t>(rec->LayerCutEnd - rec->LayerCutBegin, 0)) / 1000;
        // The maximum follows the layer's span but never goes under the minimum: a span of 0.05 s
        // still gives 0.1. It is set before the values below so that they meet the new range.
        for (TsWzDecimalSpinEdit *edit : {a.AnimTimeIn, a.AnimTimeOut})
            edit->SetMaxValue(std::max(show, edit->MinValue()));
        a.AnimationIn->SetItemIndex(
            std::max(0, AnimationInItem(rec->AnimationIn, kind == TEditLayerKind::Text)));
        a.AnimationOut->SetItemIndex(std::max(0, AnimationOutItem(rec->AnimationOut)));
        a.AnimTimeIn->SetValue(double(rec->AnimTimeIn) / 1000);
        a.AnimTimeOut->SetValue(double(rec->AnimTimeOut) / 1000);
        a.RunLineHorizDirection->SetItemIndex(rec->RunLineHorizDirection);
        a.RunLineVertDirection->SetItemIndex(rec->RunLineVertDirection);
        a.TypeDrawDirection->SetItemIndex(rec->TypeDirectionIn);
        a.TypeEraseDirection->SetItemIndex(rec->TypeDirectionOut);
        a.StartCornerDirection->SetItemIndex(rec->CornerDirectionIn);
        a.MoveToCornerDirection->SetItemIndex(rec->CornerDirectionOut);
        a.TypeInDirection->SetItemIndex(rec->TypeAnimationIn);
        a.TypeOutDirection->SetItemIndex(rec->TypeAnimationOut);
    } catch (...) {
        // Left at true, the flag would make ActiveAnimationRec return null and the handlers drop
        // every later edit.
        FUpdatingComponents = updating;
        throw;
    }
    FUpdatingComponents = updating;
}

void TFrameTitleTemplate::UpdateAnimationControls(TEditLayerKind Kind, const TAnimationPanels &P)
{
    TEditorAnimControls &a = AnimControls(Kind);
    a.AnimationIn->SetEnabled(P.InEnabled);
    a.AnimTimeIn->SetEnabled(P.InTimeEnabled);
    a.AnimationOut->SetEnabled(P.OutEnabled);
    a.AnimTimeOut->SetEnabled(P.OutTimeEnabled);
    // The direction and motion boxes of the out animation follow InEnabled as well, not
    // OutEnabled.
    const bool kindEnabled = P.InEnabled;
    for (TComboBox *b :
         {a.RunLineHorizDirection, a.RunLineVertDirection, a.TypeDrawDirection, a.StartCornerDirection,
          a.TypeInDirection, a.TypeEraseDirection, a.MoveToCornerDirection, a.TypeOutDirection})
        b->SetEnabled(kindEnabled);
    a.PanelRunLineDirection->SetVisible(P.RunLinePanel);
    a.RunLineHorizDirection->SetVisible(P.RunLineHoriz);
    a.RunLineVertDirection->SetVisible(P.RunLineVert);
    a.TypeDrawDirection->SetVisible(P.DrawDirection);
    a.StartCornerDirection->SetVisible(P.StartCorner);
    a.PanelTypeInDirection->SetVisible(P.InTypePanel);
    a.PanelTypeEraseDirection->SetVisible(P.ErasePanel);
    a.MoveToCornerDirection->SetVisible(P.MoveToCorner);
    a.TypeEraseDirection->SetVisible(!P.MoveToCorner);
    a.PanelTypeOutDirection->SetVisible(P.OutTypePanel);
    // Each shown panel sits under the one before it; the frame ends under the last.
    int32_t top = 0;
    for (TPanel *p : {a.PanelAnimationIn, a.PanelRunLineDirection, a.PanelTypeInDirection,
                      a.PanelAnimationOut, a.PanelTypeEraseDirection, a.PanelTypeOutDirection}) {
        // The in and out rows are counted whatever their visibility; the others only when shown.
        // In item 6 with out item 0 puts in at 0, direction at 32 and out at 64, in a frame 96
        // high.
        if (p != a.PanelAnimationIn && p != a.PanelAnimationOut && !p->Visible())
            continue;
        p->SetTop(top);
        top += p->Height();
    }
    a.PanelAnimation->SetHeight(top);
}
