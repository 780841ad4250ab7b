/*
 * Shows a modal dialog for the text layer just added, where its text, appear and disappear
 * animations, durations and directions can be changed. The handlers write animation choices
 * straight into the active layer's record, looked up anew each time, and text goes to the main
 * window's options panel. A change then restarts a short timer, whose handler updates the layer
 * and saves the template, so a run of quick edits costs one update. The spin edits' Tag mutes
 * their handler while code fills them. The panel's methods at the end open the dialog, write out a
 * change still pending when it closes, and report the choices made.
 */
#include "src/mainwindow/layers/AfterAddTextLayerForm.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/Languages.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/ScopedLocks.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/shell/FormLabels.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/LayerPropertyRules.h"
#include "src/titles/LayerTracks.h"
#include "src/tracking/TrackingAPI.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <exception>

namespace
{

// Lists start at 200 and labels end at 192, so a longer translated caption has no more room than
// that.
constexpr int32_t ListLeft = 200;
constexpr int32_t ListWidth = 240;
// A list sits 4 below its panel's top and is 24 high, which leaves 6 under it.
constexpr int32_t RowHeight = 34;
// The space between a panel and the one above it.
constexpr int32_t PanelGap = 6;
// Counted in QString units, so a character outside the basic plane takes two.
constexpr int32_t MemoMaxLength = 255;

// Reported for both animations when the dialog is not shown.
const char16_t *const NoAnimation = u"Без анимации";

// The moving lines fill the layer's whole time: no duration, no disappearing.
bool MovingLine(int32_t Item)
{
    // The numbers are positions in the appear list: 6 runs horizontally, 7 vertically and 12 from
    // a corner. They must be kept in step with AnimationInNames(), HasAppearMotion and
    // UpdateAnimationControls.
    return Item == 6 || Item == 7 || Item == 12;
}

bool HasAppearMotion(int32_t Item)
{
    return (Item >= 1 && Item <= 5) || (Item >= 8 && Item <= 11) || Item == 13;
}

// An empty string when nothing is selected.
QString ItemText(const TComboBox &List)
{
    const int32_t i = List.ItemIndex();
    return i >= 0 && i < List.Items().Count() ? List.Items().Strings(i) : QString();
}

// The items of the dialog's lists from the form's own section of the language file.
void TranslateListItems(TForm &Form)
{
    // Keys look like "FormAfterAddTextLayer.TextTypeInDirection.items[0]". The present text is
    // passed as the default, so an item without a translation keeps it. Form and lists need their
    // names set by now.
    for (int32_t c = 0; c < Form.ComponentCount(); ++c) {
        auto *list = dynamic_cast<TComboBox *>(Form.Components(c));
        if (list == nullptr)
            continue;
        // Put back after the loop, since replacing the items may disturb the selection.
        const int32_t selected = list->ItemIndex();
        for (int32_t i = 0; i < list->Items().Count(); ++i) {
            const QString key = QStringLiteral("%1.%2.items[%3]").arg(Form.Name(), list->Name()).arg(i);
            list->Items().SetStrings(i, ReadLangString(Form.Name(), key, list->Items().Strings(i)));
        }
        list->SetItemIndex(selected);
    }
}

} // namespace

// The order matters: controls are built and given their start values first, handlers are attached
// next so that this setup does not run them, and translation follows once each control has its
// name. The form owns the controls, so the raw pointers are not deleted here.
TFormAfterAddTextLayer::TFormAfterAddTextLayer(TMainForm &Main) : TForm(&Main), FMain(Main)
{
    SetName(QStringLiteral("FormAfterAddTextLayer"));
    SetCaption(QString::fromUtf16(u"Титры"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(634);
    SetClientHeight(414);
    LabelTitle = NewFormLabel(this, "LabelTitle", u"Замените текст на свой:", 31, 14);
    LabelSubTitle = NewFormLabel(this, "LabelSubTitle",
                                 u"Также вы можете добавить или заменить текстовые слои позже.", 45, 39);
    MemoText = new TMemo(this);
    MemoText->SetName(QStringLiteral("MemoText"));
    MemoText->SetParent(this);
    MemoText->SetBounds(31, 68, 572, 80);
    MemoText->SetScrollBars(ssVertical);
    BuildAnimationPanels();

    PanelBottom = NewPanel(this, "PanelBottom", 0, 43);
    PanelBottom->SetAlign(alBottom);
    CheckBoxNoShow = new TCheckBox(this);
    CheckBoxNoShow->SetName(QStringLiteral("CheckBoxNoShow"));
    CheckBoxNoShow->SetParent(PanelBottom);
    CheckBoxNoShow->SetCaption(QString::fromUtf16(u"Не показывать этот диалог"));
    CheckBoxNoShow->SetBounds(31, 12, 330, 20);
    ButtonApply = new TButton(this);
    ButtonApply->SetName(QStringLiteral("ButtonApply"));
    ButtonApply->SetParent(PanelBottom);
    ButtonApply->SetCaption(QString::fromUtf16(u"Применить"));
    ButtonApply->SetBounds(473, 8, 130, 28);
    ButtonApply->SetDefault(true);
    ButtonApply->SetModalResult(mrOk);

    TimerVYQUpdate = new TTimer(this);
    // Stays off until an edit starts it through RestartTimer.
    TimerVYQUpdate->SetEnabled(false);
    TimerVYQUpdate->SetInterval(400);
    TimerVYQUpdate->SetOnTimer([this](TObject *Sender) { TimerVYQUpdateTimer(Sender); });

    MemoText->OnChange = [this](TObject *Sender) { MemoTextChange(Sender); };
    MemoText->OnExit = [this](TObject *Sender) { MemoTextExit(Sender); };
    ComboBoxTextAnimationIn->OnChange = [this](TObject *Sender) { ComboBoxTextAnimationInChange(Sender); };
    ComboBoxTextAnimationOut->OnChange = [this](TObject *Sender) { ComboBoxTextAnimationOutChange(Sender); };
    // Both durations share their handlers, which tell the two apart by Sender. A typed value is
    // taken when the field is left, not at each key.
    for (TsWzDecimalSpinEdit *edit : {DecimalSpinEditTextAnimTimeIn, DecimalSpinEditTextAnimTimeOut}) {
        edit->OnExit = [this](TObject *Sender) { DecimalSpinEditTextAnimTimeInChange(Sender); };
        edit->OnUpClick = [this](TObject *Sender) { DecimalSpinEditTextAnimTimeInUpClick(Sender); };
        edit->OnDownClick = [this](TObject *Sender) { DecimalSpinEditTextAnimTimeInDownClick(Sender); };
    }
    // Enter takes the typed appear duration at once, without leaving the field.
    DecimalSpinEditTextAnimTimeIn->OnKeyDown = [this](TObject *Sender, uint16_t &Key, TShiftState) {
        if (Key == 13)
            DecimalSpinEditTextAnimTimeInChange(Sender);
    };
    // One handler serves all eight lists and finds the record's field by comparing pointers.
    for (TComboBox *list :
         {TextRunLineHorizDirection, TextRunLineVertDirection, TextTypeDrawDirection, TextTypeEraseDirection,
          TextStartCornerDirection, TextMoveToCornerDirection, TextTypeInDirection, TextTypeOutDirection})
        list->OnChange = [this](TObject *Sender) { DirectionListChange(Sender); };

    TranslateForm(this, QString());
    for (const char *section : {"VERSION125", "VERSION127", "VERSION180"})
        TranslateForm(this, QString::fromLatin1(section));
    // Runs after the captions. It handles list items, which are looked up under keys of their own.
    TranslateListItems(*this);
    for (TsWzDecimalSpinEdit *edit : {DecimalSpinEditTextAnimTimeIn, DecimalSpinEditTextAnimTimeOut})
        edit->SetAddChar(QLatin1Char(' ') + CAPTION_SEC);
    DoCreate();
}

TFormAfterAddTextLayer::~TFormAfterAddTextLayer()
{
    DoDestroy();
}

// The width is copied from the parent at this moment, so a parent must have its final width before
// its child panels are made.
TPanel *TFormAfterAddTextLayer::NewPanel(TWinControl *Parent, const char *Name, int32_t Top, int32_t Height)
{
    auto *p = new TPanel(this);
    p->SetName(QString::fromLatin1(Name));
    p->SetParent(Parent);
    p->SetShowCaption(false);
    p->SetBevelOuter(bvNone);
    p->SetBounds(0, Top, Parent == this ? ClientWidth() : Parent->Width(), Height);
    return p;
}

TComboBox *TFormAfterAddTextLayer::NewList(TWinControl *Parent, const char *Name,
                                           std::initializer_list<const char16_t *> Items)
{
    // The span points into the initializer list, which is enough because the texts are copied into
    // the list before the call ends.
    return NewList(Parent, Name, std::span<const char16_t *const>(Items.begin(), Items.size()));
}

TComboBox *TFormAfterAddTextLayer::NewList(TWinControl *Parent, const char *Name,
                                           std::span<const char16_t *const> Items)
{
    auto *list = new TComboBox(this);
    list->SetName(QString::fromLatin1(Name));
    list->SetParent(Parent);
    list->SetStyle(csDropDownList);
    // Every list gets the same place, so lists on one panel lie on top of each other and only one
    // of them may be visible.
    list->SetBounds(ListLeft, 4, ListWidth, 24);
    list->SetDropDownCount(16);
    for (const char16_t *item : Items)
        list->Items().Add(QString::fromUtf16(item));
    list->SetItemIndex(0);
    return list;
}

// A duration in seconds, placed right of the list from 452 to 562. The wide upper limit is only a
// start value; FillFromActiveLayer lowers it to the layer's length.
TsWzDecimalSpinEdit *TFormAfterAddTextLayer::NewDuration(TWinControl *Parent, const char *Name)
{
    auto *edit = new TsWzDecimalSpinEdit(this);
    edit->SetName(QString::fromLatin1(Name));
    edit->SetParent(Parent);
    edit->SetBounds(ListLeft + ListWidth + 12, 4, 110, 24);
    edit->SetDecimalPlaces(1);
    edit->SetIncrement(0.5);
    edit->SetMinValue(0.1);
    edit->SetMaxValue(10800);
    edit->SetValue(1.0);
    return edit;
}

void TFormAfterAddTextLayer::BuildAnimationPanels()
{
    const auto label = [this](TWinControl *Parent, const char *Name, const char16_t *Caption) {
        auto *l = new TLabel(this);
        l->SetName(QString::fromLatin1(Name));
        l->SetParent(Parent);
        l->SetCaption(QString::fromUtf16(Caption));
        l->SetBounds(0, 8, ListLeft - 8, 20);
        return l;
    };
    PanelTextAnimation = NewPanel(this, "PanelTextAnimation", 160, 200);
    PanelTextAnimation->SetLeft(31);
    // Has to come before the row panels, which copy this width.
    PanelTextAnimation->SetWidth(572);
    PanelTitleTextBg = NewPanel(PanelTextAnimation, "PanelTitleTextBg", 4, 24);
    LabelTitleTextBg = label(PanelTitleTextBg, "LabelTitleTextBg", u"Анимация:");
    LabelTitleTextBg->SetTop(2);
    // 4 + 24 + 6 = 34, the top of the appear row. The disappear row starts out at 34 + 34 + 6 =
    // 74.
    const int32_t first = PanelTitleTextBg->Top() + PanelTitleTextBg->Height() + PanelGap;

    PanelTextAnimationIn = NewPanel(PanelTextAnimation, "PanelTextAnimationIn", first, RowHeight);
    LabelTextAnimationIn = label(PanelTextAnimationIn, "LabelTextAnimationIn", u"Появление текста:");
    ComboBoxTextAnimationIn = NewList(PanelTextAnimationIn, "ComboBoxTextAnimationIn", AnimationInNames());
    DecimalSpinEditTextAnimTimeIn = NewDuration(PanelTextAnimationIn, "DecimalSpinEditTextAnimTimeIn");

    // Made hidden at top 0; UpdateAnimationControls gives it its place when the chosen animation
    // needs it. Four lists share this panel.
    PanelTextRunLineDirection = NewPanel(PanelTextAnimation, "PanelTextRunLineDirection", 0, RowHeight);
    PanelTextRunLineDirection->SetVisible(false);
    LabelTextRunLineDirection =
        label(PanelTextRunLineDirection, "LabelTextRunLineDirection", u"Направление движения:");
    TextRunLineHorizDirection =
        NewList(PanelTextRunLineDirection, "TextRunLineHorizDirection", {u"Слева направо", u"Справа налево"});
    TextRunLineHorizDirection->SetItemIndex(1);
    TextRunLineVertDirection =
        NewList(PanelTextRunLineDirection, "TextRunLineVertDirection", {u"Сверху вниз", u"Снизу вверх"});
    TextTypeDrawDirection =
        NewList(PanelTextRunLineDirection, "TextTypeDrawDirection",
                {u"Слева направо", u"Справа налево", u"Сверху вниз", u"Снизу вверх", u"Из центра"});
    // DirectionListChange casts the item's index to TCornerDirection, so these items must stay in
    // the order of that enum. The same holds for the other direction lists and their enums.
    TextStartCornerDirection = NewList(PanelTextRunLineDirection, "TextStartCornerDirection",
                                       {u"Из левого верхнего угла", u"Из левого нижнего угла",
                                        u"Из правого верхнего угла", u"Из правого нижнего угла"});

    // Used for both the appear and the disappear motion; the index is stored as
    // TTypeAnimDirection.
    const std::initializer_list<const char16_t *> motions = {u"Постоянная скорость",
                                                             u"Плавное движение",
                                                             u"Выталкивание",
                                                             u"Отскакивание",
                                                             u"Плавное ускорение",
                                                             u"Плавное замедление",
                                                             u"Плавное ускорение и замедление"};
    PanelTextTypeInDirection = NewPanel(PanelTextAnimation, "PanelTextTypeInDirection", 0, RowHeight);
    PanelTextTypeInDirection->SetVisible(false);
    LabelTextTypeInDirection = label(PanelTextTypeInDirection, "LabelTextTypeInDirection", u"Тип движения:");
    TextTypeInDirection = NewList(PanelTextTypeInDirection, "TextTypeInDirection", motions);

    PanelTextAnimationOut =
        NewPanel(PanelTextAnimation, "PanelTextAnimationOut", first + RowHeight + PanelGap, RowHeight);
    LabelTextAnimationOut = label(PanelTextAnimationOut, "LabelTextAnimationOut", u"Исчезновение текста:");
    ComboBoxTextAnimationOut =
        NewList(PanelTextAnimationOut, "ComboBoxTextAnimationOut", AnimationOutNames());
    DecimalSpinEditTextAnimTimeOut = NewDuration(PanelTextAnimationOut, "DecimalSpinEditTextAnimTimeOut");

    PanelTextTypeEraseDirection = NewPanel(PanelTextAnimation, "PanelTextTypeEraseDirection", 0, RowHeight);
    PanelTextTypeEraseDirection->SetVisible(false);
    LabelTextTypeEraseDirection =
        label(PanelTextTypeEraseDirection, "LabelTextTypeEraseDirection", u"Направление движения:");
    // Differs from the appear list in its fifth item: from the edges to the centre, where the
    // other goes out from the centre.
    TextTypeEraseDirection =
        NewList(PanelTextTypeEraseDirection, "TextTypeEraseDirection",
                {u"Слева направо", u"Справа налево", u"Сверху вниз", u"Снизу вверх", u"От краев к центру"});
    TextMoveToCornerDirection = NewList(
        PanelTextTypeEraseDirection, "TextMoveToCornerDirection",
        {u"В левый верхний угол", u"В левый нижний угол", u"В правый верхний угол", u"В правый нижний угол"});

    PanelTextTypeOutDirection = NewPanel(PanelTextAnimation, "PanelTextTypeOutDirection", 0, RowHeight);
    PanelTextTypeOutDirection->SetVisible(false);
    LabelTextTypeOutDirection =
        label(PanelTextTypeOutDirection, "LabelTextTypeOutDirection", u"Тип движения:");
    TextTypeOutDirection = NewList(PanelTextTypeOutDirection, "TextTypeOutDirection", motions);
}

// Looks up layer, track and record anew on each call, so no handler works with pointers from an
// earlier selection. If a step fails the result stays wholly empty; a layer without its track or
// record is not returned.
TFormAfterAddTextLayer::TActive TFormAfterAddTextLayer::Active() const
{
    TActive a;
    auto *layer = FMain.LayerView() != nullptr
                      ? dynamic_cast<TVyqLayerText *>(FMain.LayerView()->GetActiveLayer())
                      : nullptr;
    if (layer == nullptr)
        return a;
    TLayerTrack *track = FMain.TimeLineControl()->TimeLineBlock()->FindLayerTrack(layer);
    if (track == nullptr)
        return a;
    TVyqRec *rec = track->GetVyqRecFromIndex(track->VyqLayerFind(layer));
    if (rec == nullptr)
        return a;
    a.Layer = layer;
    a.Track = track;
    a.Rec = rec;
    return a;
}

// Off and on again starts the interval over, so the update comes 400 ms after the last of several
// quick changes.
void TFormAfterAddTextLayer::RestartTimer()
{
    TimerVYQUpdate->SetEnabled(false);
    TimerVYQUpdate->SetEnabled(true);
}

// Copies the record into the controls. Without an active text layer the controls stay as they are.
void TFormAfterAddTextLayer::FillFromActiveLayer()
{
    const TActive a = Active();
    if (!a)
        return;
    // Tag 1 makes DecimalSpinEditTextAnimTimeInChange return at once, so the values set below are
    // not written back to the record.
    DecimalSpinEditTextAnimTimeIn->SetTag(1);
    DecimalSpinEditTextAnimTimeOut->SetTag(1);
    // Clears both tags at the end of the block, also when an exception leaves it.
    struct TFree {
        TFormAfterAddTextLayer &Form;
        ~TFree()
        {
            Form.DecimalSpinEditTextAnimTimeIn->SetTag(0);
            Form.DecimalSpinEditTextAnimTimeOut->SetTag(0);
        }
    };
    {
        TFree busy{*this};
        const TVyqRec &rec = *a.Rec;
        ComboBoxTextAnimationIn->SetItemIndex(0);
        ComboBoxTextAnimationOut->SetItemIndex(0);
        DecimalSpinEditTextAnimTimeIn->SetValue(0);
        DecimalSpinEditTextAnimTimeOut->SetValue(0);
        // The record holds milliseconds and the field shows seconds: 1500 becomes 1.5.
        DecimalSpinEditTextAnimTimeIn->SetValue(double(rec.AnimTimeIn) / 1000.0);
        DecimalSpinEditTextAnimTimeOut->SetValue(double(rec.AnimTimeOut) / 1000.0);
        // An animation that is not in the list gives a negative index and is shown as item 0.
        ComboBoxTextAnimationIn->SetItemIndex(std::max(0, AnimationInItem(rec.AnimationIn, true)));
        ComboBoxTextAnimationOut->SetItemIndex(std::max(0, AnimationOutItem(rec.AnimationOut)));
        TextTypeInDirection->SetItemIndex(rec.TypeAnimationIn);
        TextTypeOutDirection->SetItemIndex(rec.TypeAnimationOut);
        // A layer from 2000 to 7000 ms allows at most 5.0 s for either duration.
        const double length = double(a.Track->CutEnd - a.Track->CutBegin) / 1000.0;
        DecimalSpinEditTextAnimTimeIn->SetMaxValue(length);
        DecimalSpinEditTextAnimTimeOut->SetMaxValue(length);
        TextRunLineHorizDirection->SetItemIndex(rec.RunLineHorizDirection);
        TextRunLineVertDirection->SetItemIndex(rec.RunLineVertDirection);
        TextTypeDrawDirection->SetItemIndex(rec.TypeDirectionIn);
        TextTypeEraseDirection->SetItemIndex(rec.TypeDirectionOut);
        TextStartCornerDirection->SetItemIndex(rec.CornerDirectionIn);
        TextMoveToCornerDirection->SetItemIndex(rec.CornerDirectionOut);
    }
    // Reads the selections just made, so it has to come after the lists are filled.
    UpdateAnimationControls();
}

// Enables, shows and stacks the controls by the two lists' selections, not by the record, so
// handlers can call it before they store the new choice.
void TFormAfterAddTextLayer::UpdateAnimationControls()
{
    if (!Active())
        return;
    // The flag and the lock are both held until the method returns.
    TFlagRaise raised(FUpdatingLayerComponents);
    TUpdateLock lock(Handle());

    const int32_t in = ComboBoxTextAnimationIn->ItemIndex();
    const int32_t out = ComboBoxTextAnimationOut->ItemIndex();
    const bool moving = MovingLine(in);
    ComboBoxTextAnimationIn->SetEnabled(true);
    DecimalSpinEditTextAnimTimeIn->SetEnabled(in > 0 && !moving);
    ComboBoxTextAnimationOut->SetEnabled(!moving);
    DecimalSpinEditTextAnimTimeOut->SetEnabled(!moving && out > 0);

    // The lower edge of the rows placed so far. With items 9 and 7 chosen: appear row 34 to 68,
    // direction 68 to 102, motion 102 to 136, disappear row 142 to 176, its direction 182 to 216,
    // its motion 222 to 256, and the panel's height becomes 260.
    int32_t bottom = PanelTextAnimationIn->Top() + PanelTextAnimationIn->Height();
    TComboBox *direction = nullptr;
    if (in == 6)
        direction = TextRunLineHorizDirection;
    else if (in == 7)
        direction = TextRunLineVertDirection;
    else if (in >= 9 && in <= 11)
        direction = TextTypeDrawDirection;
    else if (in == 12 || in == 13)
        direction = TextStartCornerDirection;
    PanelTextRunLineDirection->SetVisible(direction != nullptr);
    if (direction != nullptr) {
        PanelTextRunLineDirection->SetTop(bottom);
        bottom += PanelTextRunLineDirection->Height();
        // The lists lie at the same spot, so the others must be hidden when one is shown.
        for (TComboBox *list : {TextRunLineHorizDirection, TextRunLineVertDirection, TextTypeDrawDirection,
                                TextStartCornerDirection})
            list->SetVisible(list == direction);
    }
    PanelTextTypeInDirection->SetVisible(HasAppearMotion(in));
    if (PanelTextTypeInDirection->Visible()) {
        PanelTextTypeInDirection->SetTop(bottom);
        bottom += PanelTextTypeInDirection->Height();
    }

    PanelTextAnimationOut->SetTop(bottom + PanelGap);
    bottom = PanelTextAnimationOut->Top() + PanelTextAnimationOut->Height();
    // Items 7 to 10 have a direction. Item 10 takes the corner list, 7 to 9 the plain direction
    // list.
    const bool erase = out >= 7 && out <= 10;
    PanelTextTypeEraseDirection->SetVisible(erase);
    if (erase) {
        PanelTextTypeEraseDirection->SetTop(bottom + PanelGap);
        TextMoveToCornerDirection->SetVisible(out == 10);
        TextTypeEraseDirection->SetVisible(out != 10);
        bottom = PanelTextTypeEraseDirection->Top() + PanelTextTypeEraseDirection->Height();
    }
    PanelTextTypeOutDirection->SetVisible(out >= 1 && out <= 10);
    if (PanelTextTypeOutDirection->Visible()) {
        PanelTextTypeOutDirection->SetTop(bottom + PanelGap);
        bottom = PanelTextTypeOutDirection->Top() + PanelTextTypeOutDirection->Height();
    }
    // Leaves the same margin below the last row as there is above the title.
    PanelTextAnimation->SetHeight(bottom + PanelTitleTextBg->Top());
    PanelBottom->SetTop(ClientHeight() - PanelBottom->Height());
}

void TFormAfterAddTextLayer::ComboBoxTextAnimationInChange(TObject *)
{
    const TActive a = Active();
    if (!a)
        return;
    // Must be read first, because UpdateAnimationControls already sets the new enabled state.
    const bool wasEnabled = DecimalSpinEditTextAnimTimeIn->Enabled();
    UpdateAnimationControls();
    const int32_t item = ComboBoxTextAnimationIn->ItemIndex();
    const TLayerAnimation set = AnimationInSet(item, true);
    // A moving line rules out a disappear animation. The other handler is called directly so that
    // the record loses it too, not just the list.
    if (MovingLine(item)) {
        ComboBoxTextAnimationOut->SetItemIndex(0);
        ComboBoxTextAnimationOutChange(ComboBoxTextAnimationOut);
    }
    // Choosing the same animation again neither touches the record nor starts the timer.
    if (set != a.Rec->AnimationIn) {
        a.Rec->AnimationIn = set;
        RestartTimer();
    }
    const bool enabled = item > 0 && !MovingLine(item);
    DecimalSpinEditTextAnimTimeIn->SetEnabled(enabled);
    // The disappear duration's limit depends on whether there is an appear animation.
    if (!wasEnabled && enabled)
        DecimalSpinEditTextAnimTimeInChange(DecimalSpinEditTextAnimTimeOut);
}

// The counterpart for disappearing. When its duration becomes usable, the appear duration is
// checked again, since the two must now share the layer's time.
void TFormAfterAddTextLayer::ComboBoxTextAnimationOutChange(TObject *)
{
    const TActive a = Active();
    if (!a)
        return;
    const bool wasEnabled = DecimalSpinEditTextAnimTimeOut->Enabled();
    UpdateAnimationControls();
    const int32_t item = ComboBoxTextAnimationOut->ItemIndex();
    const TLayerAnimation set = AnimationOutSet(item);
    if (set != a.Rec->AnimationOut) {
        a.Rec->AnimationOut = set;
        RestartTimer();
    }
    const bool enabled = item > 0;
    DecimalSpinEditTextAnimTimeOut->SetEnabled(enabled);
    if (!wasEnabled && enabled)
        DecimalSpinEditTextAnimTimeInChange(DecimalSpinEditTextAnimTimeIn);
}

// Takes over a duration for either field: after typing, after an arrow click, or when another
// handler passes the field in. It limits the value, stores it, and shortens the other duration if
// the two no longer fit.
void TFormAfterAddTextLayer::DecimalSpinEditTextAnimTimeInChange(TObject *Sender)
{
    auto *edit = dynamic_cast<TsWzDecimalSpinEdit *>(Sender);
    if (edit == nullptr || edit->Tag() == 1 || edit->Text().isEmpty())
        return;
    const TActive a = Active();
    if (!a)
        return;
    const bool in = edit == DecimalSpinEditTextAnimTimeIn;
    TsWzDecimalSpinEdit *other = in ? DecimalSpinEditTextAnimTimeOut : DecimalSpinEditTextAnimTimeIn;
    TVyqRec &rec = *a.Rec;
    // References into the record, so assigning to them below changes the layer's data directly.
    int64_t &mine = in ? rec.AnimTimeIn : rec.AnimTimeOut;
    int64_t &theirs = in ? rec.AnimTimeOut : rec.AnimTimeIn;
    const bool otherAnimated = in ? !rec.AnimationOut.Empty() : !rec.AnimationIn.Empty();

    // With a maximum of 5.0 and a minimum of 0.1, the limit is 4.9 when the other side is animated
    // and 5.0 when it is not. The inner max in the second case keeps std::clamp's bounds in order
    // for a layer shorter than the minimum.
    double v = edit->Value();
    if (otherAnimated)
        v = std::max(std::min(v, edit->MaxValue() - other->MinValue()), edit->MinValue());
    else
        v = std::clamp(v, edit->MinValue(), std::max(edit->MinValue(), edit->MaxValue()));
    // Fractions of a millisecond are cut off, and the field is then brought in line with what was
    // stored.
    mine = int64_t(std::trunc(v * 1000.0));
    if (edit->Value() != double(mine) / 1000.0)
        edit->SetValue(double(mine) / 1000.0);

    const int64_t length = a.Track->CutEnd - a.Track->CutBegin;
    // The edited side wins. With a length of 5000, mine 4000 and theirs 2000, theirs becomes
    // max(100, 1000) = 1000. The tag keeps the other field from answering the change.
    if (otherAnimated && length < mine + theirs) {
        theirs = std::max(int64_t(std::trunc(other->MinValue() * 1000.0)), length - mine);
        other->SetTag(1);
        other->SetValue(double(theirs) / 1000.0);
        other->SetTag(0);
    }
    RestartTimer();
}

void TFormAfterAddTextLayer::DecimalSpinEditTextAnimTimeInUpClick(TObject *Sender)
{
    auto *edit = dynamic_cast<TsWzDecimalSpinEdit *>(Sender);
    if (edit == nullptr)
        return;
    const double v = edit->Value();
    // Below the minimum the step goes to the minimum itself. Otherwise 0.5 is added up to the
    // maximum: 4.8 becomes 5.0 when that is the limit.
    edit->SetValue(v < edit->MinValue() ? edit->MinValue()
                                        : std::min(v + edit->Increment(), edit->MaxValue()));
    DecimalSpinEditTextAnimTimeInChange(edit);
}

void TFormAfterAddTextLayer::DecimalSpinEditTextAnimTimeInDownClick(TObject *Sender)
{
    auto *edit = dynamic_cast<TsWzDecimalSpinEdit *>(Sender);
    if (edit == nullptr)
        return;
    // Stops at the minimum: 0.4 less 0.5 gives 0.1.
    edit->SetValue(std::max(edit->Value() - edit->Increment(), edit->MinValue()));
    DecimalSpinEditTextAnimTimeInChange(edit);
}

void TFormAfterAddTextLayer::DirectionListChange(TObject *Sender)
{
    const TActive a = Active();
    auto *list = dynamic_cast<TComboBox *>(Sender);
    // An empty selection must be refused here, because -1 would become 255 in the cast below.
    if (!a || list == nullptr || list->ItemIndex() < 0)
        return;
    TVyqRec &rec = *a.Rec;
    const auto index = uint8_t(list->ItemIndex());
    if (list == TextRunLineHorizDirection)
        rec.RunLineHorizDirection = TRunLineHorizDirection(index);
    else if (list == TextRunLineVertDirection)
        rec.RunLineVertDirection = TRunLineVertDirection(index);
    else if (list == TextTypeDrawDirection)
        rec.TypeDirectionIn = TTypeDirection(index);
    else if (list == TextTypeEraseDirection)
        rec.TypeDirectionOut = TTypeDirection(index);
    else if (list == TextStartCornerDirection)
        rec.CornerDirectionIn = TCornerDirection(index);
    else if (list == TextMoveToCornerDirection)
        rec.CornerDirectionOut = TCornerDirection(index);
    else if (list == TextTypeInDirection)
        rec.TypeAnimationIn = TTypeAnimDirection(index);
    else if (list == TextTypeOutDirection)
        rec.TypeAnimationOut = TTypeAnimDirection(index);
    RestartTimer();
}

// The text reaches the options panel at once, while the layer itself is updated by the timer. The
// project is marked as modified even if no active layer is found.
void TFormAfterAddTextLayer::MemoTextChange(TObject *)
{
    const QString text = MemoText->Text();
    if (text.size() > MemoMaxLength) {
        // The shortened text comes back through this handler.
        MemoText->SetText(text.left(MemoMaxLength));
        // The call made by SetText does the rest with the shortened text, so nothing may follow
        // here.
        return;
    }
    FMain.LayerOptions().ShowTextInMemo(text);
    RestartTimer();
    FMain.ProjectEditor()->SetModified(true);
    const TActive a = Active();
    if (a.Track == nullptr)
        return;
    // The timeline shows one line, so breaks become spaces: "a\r\nb" gives "a", two spaces and
    // "b". The timeline is repainted only if the title differs.
    QString title = text;
    title.replace(QLatin1Char('\r'), QLatin1Char(' '));
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    title = title.trimmed();
    if (title != a.Track->Title) {
        a.Track->Title = title;
        FMain.TimeLineControl()->Invalidate();
    }
}

// Hands the text over once more and runs the main window's update directly, without waiting for
// the dialog's timer.
void TFormAfterAddTextLayer::MemoTextExit(TObject *)
{
    FMain.LayerOptions().ShowTextInMemo(MemoText->Text());
    if (dynamic_cast<TVyqLayerText *>(FMain.LayerView()->GetActiveLayer()) != nullptr)
        FMain.TimerVYQUpdateTimer(this);
}

void TFormAfterAddTextLayer::TimerVYQUpdateTimer(TObject *)
{
    // Switched off first, so that one change leads to one update. This also lets the closing code
    // call the handler directly without a second shot following.
    TimerVYQUpdate->SetEnabled(false);
    FMain.SettingsPanelToText(true);
    FMain.SaveTemplate();
}

// ---- The main window's side ----

bool TLayerOptionsPanel::IsAfterAddTextLayerVisible() const
{
    // The pointer is set only while ShowAfterAddTextLayer runs the dialog, hence the null test
    // first.
    return FormAfterAddTextLayer != nullptr && FormAfterAddTextLayer->Visible();
}

void TLayerOptionsPanel::TimerVYQUpdateTimer(TObject *)
{
    if (TimerVYQUpdate != nullptr)
        TimerVYQUpdate->SetEnabled(false);
    SettingsPanelToText(false);
    FForm.SaveTemplate();
}

// Returns the style's file name and the names of the two animations, and sends the same three
// values as an event. Both happen even when the dialog is switched off or the layer has no record.
QStringList TLayerOptionsPanel::ShowAfterAddTextLayer()
{
    QString appear = QString::fromUtf16(NoAnimation);
    QString disappear = appear;
    auto *layer = dynamic_cast<TVyqLayerText *>(FForm.LayerView()->GetActiveLayer());
    TLayerTrack *track =
        layer != nullptr ? FForm.TimeLineControl()->TimeLineBlock()->FindLayerTrack(layer) : nullptr;
    if (FForm.ShowDlgAfterAddTextLayer() && track != nullptr &&
        track->GetVyqRecFromIndex(track->VyqLayerFind(layer)) != nullptr) {
        auto dialog = std::make_unique<TFormAfterAddTextLayer>(FForm);
        FormAfterAddTextLayer = dialog.get();
        // Declared after the dialog and so destroyed before it: the global pointer is already null
        // when the form goes, also after an exception.
        struct TClear {
            TFormAfterAddTextLayer *&Global;
            ~TClear() { Global = nullptr; }
        } clear{FormAfterAddTextLayer};
        dialog->MemoText->SetText(layer->Text()->Text());
        dialog->FillFromActiveLayer();
        dialog->ShowModal();
        // A change still waiting for the timer is written before the dialog goes.
        if (dialog->TimerVYQUpdate->Enabled())
            dialog->TimerVYQUpdateTimer(dialog->TimerVYQUpdate);
        // Taken over however the dialog was closed, not just after the button.
        FForm.SetShowDlgAfterAddTextLayer(!dialog->CheckBoxNoShow->Checked());
        appear = ItemText(*dialog->ComboBoxTextAnimationIn);
        disappear = ItemText(*dialog->ComboBoxTextAnimationOut);
    }
    // A negative index means that no style is selected and leaves the style name empty. Otherwise
    // only the file's name is reported, without its folder.
    const int32_t selected = BrowserAddText->SelectedImage();
    const QString style =
        selected >= 0 ? QFileInfo(BrowserAddText->ImageFileName(selected)).fileName() : QString();
    if (TrackingAPI)
        TrackingAPI->SendEvent(QStringLiteral("NewAddText"), style, appear, disappear);
    return {style, appear, disappear};
}
