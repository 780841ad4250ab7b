// The property pages of the selected text or picture layer: built in the options container, their
// controls enabled, shown and sized for the active layer and the chosen tab, filled from the layer,
// and the page that follows the active layer.
#include "platform/gr32/Canvas.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/WindowIcons.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/ScopedLocks.h"
#include "src/mainwindow/editing/AudioOptionsForm.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/layers/LayerPageSizing.h"
#include "src/mainwindow/layers/PreviewMouse.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/project/layers/EditorUtils.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/LayerOptionRules.h"
#include "src/titles/LayerTracks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <exception>
#include <span>

namespace
{

// Font colours of the tab buttons ($BBGGRR): the chosen tab at start and after a click.
constexpr TColor TabDownColorStart = TColor(0xF6F0E7);
constexpr TColor TabDownColor = TColor(0xF8F8F8);
// Read as blue, green, red, this is red 0x33, green 0x3D and blue 0x61: a dark face, which the
// light caption colours above need to stay readable.
constexpr TColor TabDownFace = TColor(0x613D33);
// Shown in the text page's solid, shadow and contour swatches while no text layer is active.
constexpr TColor NeutralSwatch = TColor(0x808080);
// Children aligned to the top are placed within their panel's height: a panel measured by its
// children's bottoms first gets this much room, so that the bottoms are their own.
constexpr int32_t MeasureRoom = 10000;

using screenscale::Scaled;

// The form owns the new component, while Parent is just where it is shown. A null Parent is
// allowed and is used for the tab sheets, which are attached to their page control afterwards.
template <class T> T *Make(TMainForm *Form, TWinControl *Parent, const QString &Name)
{
    auto *c = new T(Form);
    c->SetName(Name);
    c->SetParent(Parent);
    return c;
}

template <class T> T *Make(TMainForm *Form, TWinControl *Parent, const char *Name)
{
    return Make<T>(Form, Parent, QString::fromLatin1(Name));
}

// Top-aligned children keep the order of their tops: a new one starts below the others.
void AlignTop(TControl *C)
{
    // The top is set before the alignment, because the alignment sorts by it. The parent's height
    // lies below every row only while the parent is taller than its rows together, which is why
    // panels are given plenty of room before they are filled.
    C->SetTop(C->Parent() != nullptr ? C->Parent()->Height() : 0);
    C->SetAlign(alTop);
}

// Height is in design pixels and scaled here. A height of 0 leaves the panel's height alone, for
// callers that set it once the children are in or that use an alignment which decides it.
TPanel *MakePanel(TMainForm *Form, TWinControl *Parent, const QString &Name, TAlign Align, int32_t Height)
{
    auto *p = Make<TPanel>(Form, Parent, Name);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    if (Align == alTop)
        AlignTop(p);
    else
        p->SetAlign(Align);
    if (Height > 0)
        p->SetHeight(Scaled(Height));
    return p;
}

// A row of a sub-page: its controls sit side by side from the left.
TPanel *MakeRow(TMainForm *Form, TWinControl *Parent, const QString &Name, int32_t Height)
{
    return MakePanel(Form, Parent, Name, alTop, Height);
}

// Width is in design pixels. The order of several such controls in a row depends on their left
// edges, as with the font buttons, whose lefts are set explicitly after they are made.
template <class T> T *MakeLeft(TMainForm *Form, TWinControl *Parent, const QString &Name, int32_t Width)
{
    auto *c = Make<T>(Form, Parent, Name);
    c->SetWidth(Scaled(Width));
    c->SetAlign(alLeft);
    return c;
}

TSpeedButton *MakeButton(TMainForm *Form, TWinControl *Parent, const QString &Name, const QString &Caption,
                         int32_t Width)
{
    auto *b = MakeLeft<TSpeedButton>(Form, Parent, Name, Width);
    b->SetCaption(Caption);
    b->SetFlat(true);
    return b;
}

// A button that latches down on its own (font style and alignment buttons).
TSpeedButton *MakeLatch(TMainForm *Form, TWinControl *Parent, const char *Name, TWindowIcon Icon,
                        int32_t Group)
{
    auto *b = MakeButton(Form, Parent, Name, QString(), 28);
    SetWindowButtonIcon(b, [Icon] { return Icon; });
    // Buttons of one group release each other, and AllowAllUp lets a pressed one be released by a
    // second click. Bold and italic have groups of their own and combine freely; the three
    // alignments share a group, so at most one of them is down.
    b->SetGroupIndex(Group);
    b->SetAllowAllUp(true);
    return b;
}

TShape *MakeSwatch(TMainForm *Form, TWinControl *Parent, const QString &Name)
{
    auto *s = MakeLeft<TShape>(Form, Parent, Name, 28);
    return s;
}

// The list style allows choosing only. A caller that wants typed input changes the style
// afterwards, as the font list does.
TsComboBox *MakeList(TMainForm *Form, TWinControl *Parent, const QString &Name, TAlign Align)
{
    auto *c = Make<TsComboBox>(Form, Parent, Name);
    c->SetStyle(csDropDownList);
    c->SetAlign(Align);
    return c;
}

// Items are added to what is there already, so a list is to be filled once. The first item is then
// selected, which needs at least one item to be passed.
void FillItems(TComboBox *Box, std::initializer_list<const char16_t *> Items)
{
    for (const char16_t *item : Items)
        Box->Items().Add(QString::fromUtf16(item));
    Box->SetItemIndex(0);
}

// Tag is the position of the tab in the array its click handler passes to ChooseTab. A tab
// inserted in the middle needs the tags and that array changed together.
TImageButton *MakeTab(TMainForm *Form, TWinControl *Parent, const char *Name, const char16_t *Caption,
                      int32_t Tag)
{
    auto *b = Make<TImageButton>(Form, Parent, Name);
    b->SetText(QString::fromUtf16(Caption));
    b->SetTag(Tag);
    AlignTop(b);
    b->SetHeight(Scaled(40));
    // Font() is altered in place, which the control does not notice by itself; FontChanged passes
    // the change on.
    b->Font().Color = clBlack;
    b->FontChanged();
    // The chosen tab's light caption stands on a dark face.
    b->OnPaint = [b](TObject *) {
        // A tab that is up gets no painting from this handler. The button is captured by pointer,
        // which holds good because the handler belongs to that same button.
        if (!b->Down())
            return;
        b->Canvas()->Brush().Color = TabDownFace;
        b->Canvas()->Brush().Style = bsSolid;
        b->Canvas()->FillRect(TRect{0, 0, b->Width(), b->Height()});
    };
    return b;
}

// DownColor counts only for a pressed tab; a released one always gets black and a normal weight.
// All tab changes go through here, so state, colour and weight stay in step.
void SetTabLook(TImageButton *Button, bool Down, TColor DownColor)
{
    Button->SetDown(Down);
    Button->Font().Color = Down ? DownColor : clBlack;
    if (Down)
        Button->Font().Style.Include(fsBold);
    else
        Button->Font().Style.Exclude(fsBold);
    Button->FontChanged();
}

// Puts the clicked tab of Buttons down in the clicked look and the others up; Sender none of them
// chooses the first. WasUp tells whether the chosen tab was up before.
TImageButton *ChooseTab(std::span<TImageButton *const> Buttons, TObject *Sender, bool &WasUp)
{
    // The tab is found by its Tag as an index. With three buttons a Tag of 2 is the third; a Tag
    // of 3, a negative one or a null Sender falls back to index 0. Buttons must therefore hold at
    // least one entry.
    size_t tab = 0;
    if (auto *b = dynamic_cast<TImageButton *>(Sender);
        b != nullptr && b->Tag() >= 0 && size_t(b->Tag()) < Buttons.size())
        tab = size_t(b->Tag());
    TImageButton *chosen = Buttons[tab];
    // Read before the looks are changed. The callers use it to scroll a newly opened page to its
    // top and to leave the position alone when the open tab is clicked again.
    WasUp = !chosen->Down();
    for (TImageButton *b : Buttons)
        if (b != chosen)
            SetTabLook(b, false, TabDownColor);
    SetTabLook(chosen, true, TabDownColor);
    return chosen;
}

TImageButton *MakeFold(TMainForm *Form, TPanel *TitleBar, const char *Name)
{
    // The icon is given as a function, so it follows the button's Down state with no further call
    // when a section is folded.
    auto *b = Make<TImageButton>(Form, TitleBar, Name);
    b->SetAlign(alRight);
    b->SetWidth(Scaled(28));
    // Down while its section is unfolded.
    SetWindowButtonIcon(b, [b] { return b->Down() ? TWindowIcon::Fold : TWindowIcon::Unfold; });
    return b;
}

// A section's title over the header's free width; a press on it folds the section as the header
// does.
TLabel *MakeSectionTitle(TMainForm *Form, TPanel *TitleBar, const char *Name, const char16_t *Caption)
{
    auto *label = Make<TLabel>(Form, TitleBar, Name);
    // The fold button is made before the title and aligned to the right, so the title fills what
    // is left of the header. With automatic sizing it would shrink to its text and take presses on
    // that part only.
    label->SetAutoSize(false);
    label->SetAlign(alClient);
    label->SetLayout(tlCenter);
    label->SetCaption(QString::fromUtf16(Caption));
    label->Font().Style.Include(fsBold);
    label->FontChanged();
    return label;
}

// A colour picker's button with its dropper picture.
TSpeedButton *MakePipette(TMainForm *Form, TWinControl *Parent, const QString &Name)
{
    auto *b = MakeButton(Form, Parent, Name, QString(), 28);
    SetWindowButtonIcon(b, [] { return TWindowIcon::Pipette; });
    return b;
}

// Max is in the slider's own units and is not scaled; only the height and the thumb are.
TPosbar *MakeBar(TMainForm *Form, TWinControl *Parent, const char *Name, int64_t Max)
{
    auto *b = Make<TPosbar>(Form, Parent, Name);
    AlignTop(b);
    b->SetHeight(Scaled(22));
    b->SetMax(Max);
    SetRoundThumb(*b, Scaled(12));
    return b;
}

// A layer's page: a hidden sheet of the page control with its options panel; the column for the
// tab buttons on the panel's left is returned.
TPanel *MakeOptionsPage(TMainForm *Form, const char *Prefix, TTabSheet *&Sheet, TPanel *&Panel)
{
    // The names are built from the prefix: "Text" gives PageTextOptions, PanelTextOptions and
    // PanelTextOptionButtons.
    const QString prefix = QString::fromLatin1(Prefix);
    // The sheet is made without a parent and joins the side pages through SetPageControl.
    Sheet = Make<TTabSheet>(Form, nullptr, QStringLiteral("Page%1Options").arg(prefix));
    Sheet->SetPageControl(Form->SidePages());
    // The sheet's tab stays hidden. It merely holds the panel until OpenLayerOptions moves that
    // panel into the options container.
    Sheet->SetTabVisible(false);
    Panel = MakePanel(Form, Sheet, QStringLiteral("Panel%1Options").arg(prefix), alClient, 0);
    Panel->SetVisible(false);
    TPanel *tabs = MakePanel(Form, Panel, QStringLiteral("Panel%1OptionButtons").arg(prefix), alLeft, 0);
    tabs->SetWidth(Scaled(110));
    return tabs;
}

// Under the page's tab buttons its close button; beside them the scroll box over the values panel,
// placed by hand: the scroll box scrolls over its unaligned children.
TPanel *MakeOptionsValues(TMainForm *Form, const char *Prefix, TPanel *Panel, TPanel *Tabs, TScrollBox *&Box,
                          TNotifyEvent OnClose)
{
    const QString prefix = QString::fromLatin1(Prefix);
    auto *close = Make<TSpeedButton>(Form, Tabs, QStringLiteral("Button%1PropClose").arg(prefix));
    close->SetAlign(alBottom);
    close->SetHeight(Scaled(32));
    close->SetCaption(QString::fromUtf16(u"Закрыть"));
    close->OnClick = std::move(OnClose);
    Box = Make<TScrollBox>(Form, Panel, QStringLiteral("ScrollBoxPage%1").arg(prefix));
    Box->SetAlign(alClient);
    Box->SetTabStop(true);
    // With no alignment the panel's place is up to PlaceValues, which gives it the box's width and
    // the height of the page being shown.
    return MakePanel(Form, Box, QStringLiteral("Panel%1OptionValues").arg(prefix), alNone, 0);
}

// The delete and copy buttons' row.
void MakeCommands(TMainForm *Form, TWinControl *Parent, const char *Prefix, TSpeedButton *&Delete,
                  TSpeedButton *&Copy)
{
    // The new buttons are returned through the reference parameters, which are members of the
    // panel. With the prefix "Text" they are named ButtonDeleteText and ButtonCopyText.
    const QString prefix = QString::fromLatin1(Prefix);
    TPanel *row = MakeRow(Form, Parent, QStringLiteral("Panel%1Commands").arg(prefix), 30);
    Delete = MakeButton(Form, row, QStringLiteral("ButtonDelete%1").arg(prefix),
                        QString::fromUtf16(u"Удалить"), 90);
    Copy = MakeButton(Form, row, QStringLiteral("ButtonCopy%1").arg(prefix),
                      QString::fromUtf16(u"Копировать"), 90);
}

// The transparency row: its caption and slider.
template <class TBar>
void MakeTransparency(TMainForm *Form, TWinControl *Parent, const char *Prefix, TLabel *&Label, TBar *&Bar)
{
    // TBar is taken from the member passed in, so each page can have a slider class of its own,
    // provided it offers the few calls made below.
    const QString prefix = QString::fromLatin1(Prefix);
    TPanel *row = MakeRow(Form, Parent, QStringLiteral("Panel%1Transparent").arg(prefix), 30);
    // The caption keeps its column however long its text, so the slider never starts under it.
    Label = MakeLeft<TLabel>(Form, row, QStringLiteral("Label%1Transparent").arg(prefix), 110);
    Label->SetAutoSize(false);
    Label->SetLayout(tlCenter);
    Label->SetCaption(QString::fromUtf16(u"Прозрачность:"));
    Bar = Make<TBar>(Form, row, QStringLiteral("TrackBar%1Alpha").arg(prefix));
    Bar->SetAlign(alClient);
    Bar->SetMax(100);
    SetRoundThumb(*Bar, Scaled(12));
}

// A check box over the whole width.
TsCheckBox *MakeTopCheck(TMainForm *Form, TWinControl *Parent, const char *Name, const char16_t *Caption)
{
    auto *box = Make<TsCheckBox>(Form, Parent, Name);
    AlignTop(box);
    box->SetCaption(QString::fromUtf16(Caption));
    return box;
}

// A row that turns an effect on, with its colour swatch and colour picker: CheckBox<Stem>,
// Shape<Stem>, ButtonPipette<Stem>.
void MakeColourRow(TMainForm *Form, TWinControl *Parent, const char *RowName, const char *Stem,
                   const char16_t *Caption, TsCheckBox *&Check, TShape *&Swatch, TSpeedButton *&Pipette)
{
    // The stem "TextShadow", for example, gives CheckBoxTextShadow, ShapeTextShadow and
    // ButtonPipetteTextShadow.
    const QString stem = QString::fromLatin1(Stem);
    TPanel *row = MakeRow(Form, Parent, QString::fromLatin1(RowName), 30);
    Check = MakeLeft<TsCheckBox>(Form, row, QStringLiteral("CheckBox%1").arg(stem), 110);
    Check->SetCaption(QString::fromUtf16(Caption));
    Swatch = MakeSwatch(Form, row, QStringLiteral("Shape%1").arg(stem));
    Pipette = MakePipette(Form, row, QStringLiteral("ButtonPipette%1").arg(stem));
    // Where the fill row puts its swatch and picker.
    Swatch->SetAlign(alNone);
    // In design pixels the swatch runs from 110 to 260 and the picker, after a gap of 8, from 268
    // to 296. PanelBgAnimText1Resize later moves the text page's two rows of this kind along with
    // the fill row.
    Swatch->SetBounds(Scaled(110), Scaled(3), Scaled(150), Scaled(24));
    Pipette->SetAlign(alNone);
    Pipette->SetBounds(Scaled(110 + 150 + 8), Scaled(1), Scaled(28), Scaled(28));
}

// The animation sub-page, hidden, and the panel the animation controls go in.
void MakeAnimationPage(TMainForm *Form, TPanel *Values, const char *Prefix, TPanel *&Page, TPanel *&Animation)
{
    // The heights of 600 are a start only: SizeAnimationPage measures both panels at each refresh.
    const QString prefix = QString::fromLatin1(Prefix);
    Page = MakePanel(Form, Values, QStringLiteral("PanelPage%1Animation").arg(prefix), alTop, 600);
    Page->SetVisible(false);
    Animation = MakePanel(Form, Page, QStringLiteral("Panel%1Animation").arg(prefix), alTop, 600);
}

int32_t Bottom(const TControl *C)
{
    return C->Top() + C->Height();
}

// Sets a height only when it changes: a change re-aligns the children.
void SetHeightIfNew(TControl *C, int32_t Height)
{
    if (C->Height() != Height)
        C->SetHeight(Height);
}

// Focus changes after a tab click may find the control unable to take it.
void TryFocus(TWinControl *Control, const char *Routine)
{
    // A failed focus change is logged under the caller's name and goes no further, so the tab
    // click that asked for it still completes.
    try {
        if (Control->CanFocus())
            Control->SetFocus();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QString::fromLatin1(Routine) + QStringLiteral(": ") + QString::fromUtf8(E.what()));
    }
}

} // namespace

// Opens a wide combo list towards the left: when the list is shown, its right edge is put under the
// combo's right edge, its top, width and height kept. Owned by the combo's widget.
class TLayerOptionsPopupHook : public QObject
{
public:
    // The combo is the parent, so Qt deletes the hook together with it. The popup is the window
    // around the list view, and its events are the ones that are filtered.
    explicit TLayerOptionsPopupHook(QComboBox *Combo) : QObject(Combo), FCombo(Combo)
    {
        FPopup = Combo->view()->window();
        FPopup->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // Only the popup's show event is acted on. The event is passed to the base class in each
        // case, so the list opens as usual.
        if (Watched == FPopup && Event->type() == QEvent::Show) {
            // The combo's edge is turned into screen coordinates, because the popup is a window of
            // its own and its geometry is given in those.
            const int comboRight = FCombo->mapToGlobal(QPoint(FCombo->width(), 0)).x();
            const QRect list = FPopup->geometry();
            const int listRight = list.x() + list.width();
            if (comboRight != listRight) {
                // If the combo ends at 500 and a list 180 wide starts at 400, the list ends at
                // 580; it is moved by -80 and starts at 320.
                FPopup->move(list.x() + comboRight - listRight, list.y());
                FPopup->update();
            }
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    QComboBox *FCombo;
    QWidget *FPopup;
};

// Builds the container, the text page, the picture page and then the animation rows both pages
// share. The font size panel, the animation browsers and the time boxes must exist already, as
// they are only moved here. WireLayerOptionEvents needs the controls made here and so has to come
// later.
void TLayerOptionsPanel::CreateLayerOptionComponents()
{
    // The container takes the side pages' place while a layer's options are shown.
    PanelContainerOptions = MakePanel(&FForm, FForm.WorkPanel(), "PanelContainerOptions", alClient, 0);
    // Visibility of the container is the sign that options are open; UpdateLayerOptionsPanels does
    // nothing while it is hidden.
    PanelContainerOptions->SetVisible(false);

    // ---- Text page ----
    TPanel *textTabs = MakeOptionsPage(&FForm, "Text", PageTextOptions, PanelTextOptions);
    ImageButtonTextOption = MakeTab(&FForm, textTabs, "ImageButtonTextOption", u"Настройки", 0);
    ImageButtonTextStyle = MakeTab(&FForm, textTabs, "ImageButtonTextStyle", u"Стиль", 1);
    ImageButtonTextAnimation = MakeTab(&FForm, textTabs, "ImageButtonTextAnimation", u"Анимация", 2);
    // The first tab is down from the start, so the layout methods find a chosen page before any
    // click. A later click repaints it with the other light colour.
    SetTabLook(ImageButtonTextOption, true, TabDownColorStart);
    PanelTextOptionValues = MakeOptionsValues(&FForm, "Text", PanelTextOptions, textTabs, ScrollBoxPageText,
                                              [this](TObject *Sender) { ButtonOptionsCloseClick(Sender); });

    // Settings sub-page, top to bottom; the contour section closes it.
    PanelPageTextOption = MakePanel(&FForm, PanelTextOptionValues, "PanelPageTextOption", alTop, 0);
    // AlignTop starts each new row at the panel's current height, so the panel has to be taller
    // than all its rows for them to stay in the order of creation. FitTextOptionPage later shrinks
    // it to its content.
    PanelPageTextOption->SetHeight(MeasureRoom);
    MakeCommands(&FForm, PanelPageTextOption, "Text", ButtonDeleteText, ButtonCopyText);
    MemoText = Make<TMemo>(&FForm, PanelPageTextOption, "MemoText");
    AlignTop(MemoText);
    MemoText->SetHeight(Scaled(80));
    TPanel *row = MakeRow(&FForm, PanelPageTextOption, "PanelTextFont", 30);
    ComboBoxFonts = MakeList(&FForm, row, "ComboBoxFonts", alLeft);
    // Unlike the other lists this one accepts typed text, so a font name can be entered.
    ComboBoxFonts->SetStyle(csDropDown);
    ComboBoxFonts->SetWidth(Scaled(170));
    // The font size panel was made elsewhere; it is given a new parent and made visible here.
    PanelFontSize->SetParent(row);
    PanelFontSize->SetAlign(alLeft);
    PanelFontSize->SetWidth(Scaled(60));
    PanelFontSize->SetVisible(true);
    ComboBoxFontSize->SetAlign(alClient);
    row = MakeRow(&FForm, PanelPageTextOption, "PanelTextFontButtons", 30);
    ButtonFontStyle1 = MakeLatch(&FForm, row, "ButtonFontStyle1", TWindowIcon::Bold, 1);
    ButtonFontStyle2 = MakeLatch(&FForm, row, "ButtonFontStyle2", TWindowIcon::Italic, 2);
    ButtonFontAlign1 = MakeLatch(&FForm, row, "ButtonFontAlign1", TWindowIcon::AlignLeft, 3);
    ButtonFontAlign2 = MakeLatch(&FForm, row, "ButtonFontAlign2", TWindowIcon::AlignCenter, 3);
    ButtonFontAlign3 = MakeLatch(&FForm, row, "ButtonFontAlign3", TWindowIcon::AlignRight, 3);
    // Left to right as made: the row's left alignment keeps the order of the controls' lefts.
    int32_t left = 0;
    for (TSpeedButton *b :
         {ButtonFontStyle1, ButtonFontStyle2, ButtonFontAlign1, ButtonFontAlign2, ButtonFontAlign3}) {
        // At a scale of 1 the five buttons get the lefts 0, 28, 56, 84 and 112.
        b->SetLeft(left);
        left += b->Width();
    }
    CheckBoxProp1 = MakeTopCheck(&FForm, PanelPageTextOption, "CheckBoxProp1", u"Сохранять пропорции");
    MakeTransparency(&FForm, PanelPageTextOption, "Text", LabelTextTransparent, TrackBarTextAlpha);

    // Each section of the page is a title bar directly followed by its content panel.
    // FoldTextSection is given both and places the one under the other.
    PanelTitleTextBg = MakeRow(&FForm, PanelPageTextOption, "PanelTitleTextBg", 28);
    ButtonMinimizeTitleTextBg = MakeFold(&FForm, PanelTitleTextBg, "ButtonMinimizeTitleTextBg");
    LabelTitleTextBg = MakeSectionTitle(&FForm, PanelTitleTextBg, "LabelTitleTextBg", u"Заливка");
    PanelAnimTextBg = MakeRow(&FForm, PanelPageTextOption, "PanelAnimTextBg", 92);
    // The colour controls stand right of the choices, placed by the solid row's resize.
    PanelBgAnimText1 = MakeRow(&FForm, PanelAnimTextBg, "PanelBgAnimText1", 30);
    RadioButtonTextSolid = MakeLeft<TsRadioButton>(&FForm, PanelBgAnimText1, "RadioButtonTextSolid", 110);
    RadioButtonTextSolid->SetCaption(QString::fromUtf16(u"Цвет"));
    ShapeTextSolid = MakeSwatch(&FForm, PanelBgAnimText1, "ShapeTextSolid");
    ButtonPipetteTextSolid = MakePipette(&FForm, PanelBgAnimText1, QStringLiteral("ButtonPipetteTextSolid"));
    // The gradient row grows by a line for its style list while the gradient is chosen.
    PanelBgAnimText2 = MakeRow(&FForm, PanelAnimTextBg, "PanelBgAnimText2", 28);
    RadioButtonTextGradient = Make<TsRadioButton>(&FForm, PanelBgAnimText2, "RadioButtonTextGradient");
    // Placed by hand, because this row changes its height: a left-aligned button would be
    // stretched along with it.
    RadioButtonTextGradient->SetBounds(0, 0, Scaled(110), Scaled(28));
    RadioButtonTextGradient->SetCaption(QString::fromUtf16(u"Градиент"));
    ShapeTextGradient1 = MakeSwatch(&FForm, PanelBgAnimText2, "ShapeTextGradient1");
    ShapeTextGradient2 = MakeSwatch(&FForm, PanelBgAnimText2, "ShapeTextGradient2");
    ComboBoxTextGradientStyle = MakeList(&FForm, PanelBgAnimText2, "ComboBoxTextGradientStyle", alNone);
    // The top of 28 equals the row's folded height, so the list lies outside the visible part
    // until the row is made taller.
    ComboBoxTextGradientStyle->SetBounds(Scaled(110), Scaled(28), Scaled(150), Scaled(24));
    // One item per gradient style, in the styles' order: the item index is the style.
    FillItems(ComboBoxTextGradientStyle, {u"Радиальный центральный",
                                          u"Радиальный верхний",
                                          u"Радиальный нижний",
                                          u"Радиальный левый",
                                          u"Радиальный правый",
                                          u"Радиальный угловой 1",
                                          u"Радиальный угловой 2",
                                          u"Радиальный угловой 3",
                                          u"Радиальный угловой 4",
                                          u"Горизонтальный",
                                          u"Вертикальный",
                                          u"Отражённый горизонтальный",
                                          u"Отражённый вертикальный",
                                          u"Диагональный линейный 1",
                                          u"Диагональный линейный 2",
                                          u"Диагональный отражённый 1",
                                          u"Диагональный отражённый 2",
                                          u"Стрела направо",
                                          u"Стрела налево",
                                          u"Стрела вверх",
                                          u"Стрела вниз",
                                          u"В форме алмаза",
                                          u"В форме бабочки"});
    row = MakeRow(&FForm, PanelAnimTextBg, "PanelTextTexture", 30);
    RadioButtonTextTexture = MakeLeft<TsRadioButton>(&FForm, row, "RadioButtonTextTexture", 110);
    RadioButtonTextTexture->SetCaption(QString::fromUtf16(u"Текстура"));
    // The button and the hidden edit box share the texture row; the button is taken out of the
    // alignment further down and set under the swatches.
    ButtonTextTexture = MakeButton(&FForm, row, "ButtonTextTexture", QStringLiteral("..."), 150);
    EditTextTexture = MakeLeft<TEdit>(&FForm, row, "EditTextTexture", 150);
    EditTextTexture->SetVisible(false);
    // Design places: a swatch of 150 and the picker 8 pixels after it.
    for (TShape *swatch : {ShapeTextSolid, ShapeTextGradient1, ShapeTextGradient2})
        swatch->SetAlign(alNone);
    ShapeTextSolid->SetBounds(Scaled(110), Scaled(3), Scaled(150), Scaled(24));
    // The picker's design place, 268 at a scale of 1, is remembered because PanelBgAnimText1Resize
    // moves the picker inwards on narrow rows and has to find its way back.
    ButtonPipetteTextSolid_DefLeft = Scaled(110 + 150 + 8);
    ButtonPipetteTextSolid->SetAlign(alNone);
    ButtonPipetteTextSolid->SetBounds(ButtonPipetteTextSolid_DefLeft, Scaled(1), Scaled(28), Scaled(28));
    // Two swatches of 84 with a gap of 10: the second one starts at 204. These are starting
    // values, worked out anew when the row is resized.
    ShapeTextGradient1->SetBounds(Scaled(110), Scaled(2), Scaled(84), Scaled(24));
    ShapeTextGradient2->SetBounds(Scaled(110 + 84 + 10), Scaled(2), Scaled(84), Scaled(24));
    ButtonTextTexture->SetAlign(alNone);
    ButtonTextTexture->SetBounds(Scaled(110), Scaled(1), Scaled(150), Scaled(28));
    // The handler reaches beyond its own row: it also places the gradient and texture controls and
    // the swatches and pickers of the shadow and contour rows.
    PanelBgAnimText1->OnResize = [this](TObject *Sender) { PanelBgAnimText1Resize(Sender); };

    PanelTitleTextShadow = MakeRow(&FForm, PanelPageTextOption, "PanelTitleTextShadow", 28);
    ButtonMinimizeTitleTextShadow = MakeFold(&FForm, PanelTitleTextShadow, "ButtonMinimizeTitleTextShadow");
    LabelTitleTextShadow = MakeSectionTitle(&FForm, PanelTitleTextShadow, "LabelTitleTextShadow", u"Тень");
    // The height of 0 leaves this panel's height open; it is set once the rows are in.
    PanelTextShadow = MakeRow(&FForm, PanelPageTextOption, "PanelTextShadow", 0);
    MakeColourRow(&FForm, PanelTextShadow, "PanelTextShadowColor", "TextShadow", u"Тень", CheckBoxTextShadow,
                  ShapeTextShadow, ButtonPipetteTextShadow);
    SmoothTextShadow = MakeBar(&FForm, PanelTextShadow, "SmoothTextShadow", 100);
    TransparentTextShadow = MakeBar(&FForm, PanelTextShadow, "TransparentTextShadow", 100);
    AngleTextShadow = MakeBar(&FForm, PanelTextShadow, "AngleTextShadow", 360);
    SizeTextShadow = MakeBar(&FForm, PanelTextShadow, "SizeTextShadow", 100);
    // One colour row of 30 and four sliders of 22 make 118 design pixels. A further slider has to
    // be added to this sum or it is cut off.
    PanelTextShadow->SetHeight(Scaled(30 + 4 * 22));

    PanelTitleTextConture = MakeRow(&FForm, PanelPageTextOption, "PanelTitleTextConture", 28);
    ButtonMinimizeTitleTextConture =
        MakeFold(&FForm, PanelTitleTextConture, "ButtonMinimizeTitleTextConture");
    LabelTitleTextConture =
        MakeSectionTitle(&FForm, PanelTitleTextConture, "LabelTitleTextConture", u"Контур");
    PanelTextConture = MakeRow(&FForm, PanelPageTextOption, "PanelTextConture", 0);
    MakeColourRow(&FForm, PanelTextConture, "PanelTextContureColor", "TextConture", u"Контур",
                  CheckBoxTextConture, ShapeTextConture, ButtonPipetteTextConture);
    ThickTextConture = MakeBar(&FForm, PanelTextConture, "ThickTextConture", 100);
    // The thickness slider's scale: position / Max / Tag of the text height.
    ThickTextConture->SetTag(10);
    // One colour row and one slider, 52 design pixels.
    PanelTextConture->SetHeight(Scaled(30 + 22));
    // The sections start folded.
    for (TPanel *section : {PanelAnimTextBg, PanelTextShadow, PanelTextConture})
        section->SetVisible(false);
    ButtonSaveTextPreset = MakeButton(&FForm, PanelPageTextOption, "ButtonSaveTextPreset",
                                      QString::fromUtf16(u"Сохранить стиль"), 140);
    // MakeButton aligns to the left; this turns the button into a row below the contour section.
    // FitTextOptionPage counts on it being the lowest content when it is visible.
    AlignTop(ButtonSaveTextPreset);
    ButtonSaveTextPreset->SetHeight(Scaled(30));
    ButtonSaveTextPreset->SetVisible(false);

    // Style sub-page.
    PanelPageTextStyle = MakePanel(&FForm, PanelTextOptionValues, "PanelPageTextStyle", alTop, 400);
    // Hidden until its tab is chosen. The category list keeps its height at the top, and the style
    // browser takes the rest of the page.
    PanelPageTextStyle->SetVisible(false);
    ListBoxCtgTextStyle = Make<TsListBox>(&FForm, PanelPageTextStyle, "ListBoxCtgTextStyle");
    AlignTop(ListBoxCtgTextStyle);
    ListBoxCtgTextStyle->SetHeight(Scaled(120));
    BrowserTextStyle = Make<TImageEnMView>(&FForm, PanelPageTextStyle, "BrowserTextStyle");
    BrowserTextStyle->SetAlign(alClient);

    // Animation sub-page: the browsers and time boxes the track commands made, moved in.
    MakeAnimationPage(&FForm, PanelTextOptionValues, "Text", PanelPageTextAnimation, PanelTextAnimation);

    // ---- Picture page ----
    TPanel *clipartTabs = MakeOptionsPage(&FForm, "Clipart", PageClipartOptions, PanelClipartOptions);
    // The Tags 0 to 4 follow the order of the array in ImageButtonClipartOptionClick.
    ImageButtonClipartOption = MakeTab(&FForm, clipartTabs, "ImageButtonClipartOption", u"Общее", 0);
    ImageButtonClipartAnimation = MakeTab(&FForm, clipartTabs, "ImageButtonClipartAnimation", u"Анимация", 1);
    ImageButtonClipartSpeed = MakeTab(&FForm, clipartTabs, "ImageButtonClipartSpeed", u"Скорость ", 2);
    ButtonCtgImprovement = MakeTab(&FForm, clipartTabs, "ButtonCtgImprovement", u"Улучшения", 3);
    ButtonCtgQuality = MakeTab(&FForm, clipartTabs, "ButtonCtgQuality", u"Изображение", 4);
    // The last two tabs start hidden but are full members of the tab array, so they release and
    // get released like the others.
    ButtonCtgImprovement->SetVisible(false);
    ButtonCtgQuality->SetVisible(false);
    SetTabLook(ImageButtonClipartOption, true, TabDownColorStart);
    PanelClipartOptionValues =
        MakeOptionsValues(&FForm, "Clipart", PanelClipartOptions, clipartTabs, ScrollBoxPageClipart,
                          [this](TObject *Sender) { ButtonOptionsCloseClick(Sender); });

    // General sub-page; the mask and audio sections are shown for the layers that have them.
    PanelPageClipartOption = MakePanel(&FForm, PanelClipartOptionValues, "PanelPageClipartOption", alTop, 0);
    // Room for the rows to line up in, as on the text page. LayoutClipartOptionsPage cuts the
    // height down to the lowest shown section.
    PanelPageClipartOption->SetHeight(MeasureRoom);
    MakeCommands(&FForm, PanelPageClipartOption, "Clipart", ButtonDeleteClipart, ButtonCopyClipart);
    MakeTransparency(&FForm, PanelPageClipartOption, "Clipart", LabelClipartTransparent,
                     TrackBarClipartAlpha);
    CheckBoxClipartShadow = MakeTopCheck(&FForm, PanelPageClipartOption, "CheckBoxClipartShadow", u"Тень");
    MakeColourRow(&FForm, PanelPageClipartOption, "PanelClipartConture", "ClipartConture", u"Контур",
                  CheckBoxClipartConture, ShapeClipartConture, ButtonPipetteClipartConture);
    CheckBoxClipartProp =
        MakeTopCheck(&FForm, PanelPageClipartOption, "CheckBoxClipartProp", u"Сохранять пропорции");
    // The mask section and the audio section below it close the page. LayoutClipartOptionsPage
    // measures to the lower of them that is visible, so their order here matters there.
    PanelClipartMask = MakeRow(&FForm, PanelPageClipartOption, "PanelClipartMask", 30);
    CheckBoxClipartMask = MakeLeft<TsCheckBox>(&FForm, PanelClipartMask, "CheckBoxClipartMask", 110);
    CheckBoxClipartMask->SetCaption(QString::fromUtf16(u"Маска"));
    EditClipartMask = MakeLeft<TEdit>(&FForm, PanelClipartMask, "EditClipartMask", 150);
    ButtonClipartMask = MakeButton(&FForm, PanelClipartMask, "ButtonClipartMask", QStringLiteral("..."), 40);
    PanelClipartMask->SetVisible(false);
    PanelClipartAudio = MakeRow(&FForm, PanelPageClipartOption, "PanelClipartAudio", 60);
    PanelClipartAudio->SetVisible(false);

    MakeAnimationPage(&FForm, PanelClipartOptionValues, "Clipart", PanelPageClipartAnimation,
                      PanelClipartAnimation);
    // The speed and quality pages keep the height given here; LayoutClipartOptionsPage reads it
    // and does not measure their content.
    PanelPageClipartSpeed = MakePanel(&FForm, PanelClipartOptionValues, "PanelPageClipartSpeed", alTop, 300);
    PanelPageClipartSpeed->SetVisible(false);
    PanelPageClipartQuality =
        MakePanel(&FForm, PanelClipartOptionValues, "PanelPageClipartQuality", alTop, 300);
    PanelPageClipartQuality->SetVisible(false);

    // Improvements sub-page: the main panel's full height is kept for the hidden sections.
    PanelPageClipartImprovement =
        MakePanel(&FForm, PanelClipartOptionValues, "PanelPageClipartImprovement", alTop, 300);
    PanelPageClipartImprovement->SetVisible(false);
    PanelImprovementCaption = MakeRow(&FForm, PanelPageClipartImprovement, "PanelImprovementCaption", 30);
    PanelImprovementMain = MakeRow(&FForm, PanelPageClipartImprovement, "PanelImprovementMain", 0);
    // The room has to be there before the loop below, which stacks the four sections by giving
    // each the panel's height as its top.
    PanelImprovementMain->SetHeight(MeasureRoom);
    AutoLevelsBox = Make<TsCheckBox>(&FForm, PanelImprovementMain, "AutoLevelsBox");
    AutoLevelsBox->SetCaption(QString::fromUtf16(u"Автоуровни"));
    AutoContrastAndSaturBox = Make<TsCheckBox>(&FForm, PanelImprovementMain, "AutoContrastAndSaturBox");
    AutoContrastAndSaturBox->SetCaption(QString::fromUtf16(u"Комплексное улучшение"));
    VideoStabFilterBox = Make<TsCheckBox>(&FForm, PanelImprovementMain, "VideoStabFilterBox");
    VideoStabFilterBox->SetCaption(QString::fromUtf16(u"Стабилизация изображения"));
    PanelCurves = MakeRow(&FForm, PanelImprovementMain, "PanelCurves", 120);
    // Sums up the height of the sections with their margins. At a scale of 1 and margins of 3, the
    // three boxes take 30 each and the curves row 126, which makes 216.
    int32_t full = 0;
    for (TControl *c : std::initializer_list<TControl *>{AutoLevelsBox, AutoContrastAndSaturBox,
                                                         VideoStabFilterBox, PanelCurves}) {
        // The curves row was aligned when it was made, before the boxes were. Passing it through
        // AlignTop again as the last one puts it below them.
        AlignTop(c);
        c->SetAlignWithMargins(true);
        if (c != PanelCurves)
            c->SetHeight(Scaled(24));
        full += c->Height() + c->Margins().Top() + c->Margins().Bottom();
    }
    // LayoutClipartOptionsPage starts from this full height and takes off the hidden sections. A
    // section added to the loop above therefore has to be added to the list there as well.
    FPanelImprovementMainHeight = full;
    PanelImprovementMain->SetHeight(full);

    // ---- Animation sub-pages of both pages, one layout ----
    struct TAnimationControls {
        // Single pointers are controls that exist already. Double pointers are the addresses of
        // the panel's members, which the loop below fills with the controls it makes.
        TPanel *Panel;
        const char *Prefix;
        TImageEnMView *In, *Out;
        TsWzDecimalSpinEdit *TimeIn, *TimeOut;
        TPanel **RunLineSlot;
        TsComboBox **Horiz, **Vert, **Draw, **Corner, **InEasing;
        TPanel **EraseSlot;
        TsComboBox **Erase, **MoveToCorner, **OutEasing;
        TPanel **TimeOutSlot;
    };
    // The entries are matched to the fields by position, and many neighbours have the same type,
    // so a swapped pair would compile and end up in the wrong member.
    const TAnimationControls pages[] = {
        {PanelTextAnimation, "Text", BrowserTextAnimationIn, BrowserTextAnimationOut,
         DecimalSpinEditTextAnimTimeIn, DecimalSpinEditTextAnimTimeOut, &PanelTextRunLineDirection,
         &TextRunLineHorizDirection, &TextRunLineVertDirection, &TextTypeDrawDirection,
         &TextStartCornerDirection, &TextTypeInDirection, &PanelTextTypeEraseDirection,
         &TextTypeEraseDirection, &TextMoveToCornerDirection, &TextTypeOutDirection,
         &PanelTextAnimationTimeOut},
        {PanelClipartAnimation, "Clipart", BrowserClipartAnimationIn, BrowserClipartAnimationOut,
         DecimalSpinEditClipartAnimTimeIn, DecimalSpinEditClipartAnimTimeOut, &PanelClipartRunLineDirection,
         &ClipartRunLineHorizDirection, &ClipartRunLineVertDirection, &ClipartTypeDrawDirection,
         &ClipartStartCornerDirection, &ClipartTypeInDirection, &PanelClipartTypeEraseDirection,
         &ClipartTypeEraseDirection, &ClipartMoveToCornerDirection, &ClipartTypeOutDirection,
         &PanelClipartAnimationTimeOut},
    };
    // The rows come out in the order of the calls: appearance browser, its directions, easing and
    // time, then the same for the disappearance.
    for (const TAnimationControls &p : pages) {
        const QString prefix = QString::fromLatin1(p.Prefix);
        // For the text page, "RunLineDirection" gives the name PanelTextRunLineDirection.
        auto name = [&](const char *Rest) {
            return (QStringLiteral("Panel") + prefix + QLatin1String(Rest));
        };
        // Several combos share one slot and each fills it whole: four in the run-line slot and two
        // in the erase slot. Which of them shows is decided by ApplyAnimationControls.
        auto combo = [&](TWinControl *Parent, const QString &Name) {
            return MakeList(&FForm, Parent, Name, alClient);
        };
        auto slot = [&](const QString &Name, int32_t Height) {
            return MakePanel(&FForm, p.Panel, Name, alTop, Height);
        };
        // Takes over a browser made earlier: it gets the page's panel as its parent, a place below
        // the rows so far, and becomes visible.
        auto browser = [&](TImageEnMView *B) {
            B->SetParent(p.Panel);
            AlignTop(B);
            B->SetHeight(Scaled(140));
            B->SetVisible(true);
        };
        auto time = [&](TsWzDecimalSpinEdit *E, TPanel *Slot) {
            E->SetParent(Slot);
            E->SetAlign(alLeft);
            E->SetWidth(Scaled(70));
            E->SetVisible(true);
        };
        browser(p.In);
        *p.RunLineSlot = slot(name("RunLineDirection"), 28);
        *p.Horiz = combo(*p.RunLineSlot, prefix + QStringLiteral("RunLineHorizDirection"));
        *p.Vert = combo(*p.RunLineSlot, prefix + QStringLiteral("RunLineVertDirection"));
        *p.Draw = combo(*p.RunLineSlot, prefix + QStringLiteral("TypeDrawDirection"));
        *p.Corner = combo(*p.RunLineSlot, prefix + QStringLiteral("StartCornerDirection"));
        *p.InEasing = combo(slot(name("TypeInDirection"), 28), prefix + QStringLiteral("TypeInDirection"));
        time(p.TimeIn, slot(name("AnimationTimeIn"), 30));
        browser(p.Out);
        *p.EraseSlot = slot(name("TypeEraseDirection"), 28);
        *p.Erase = combo(*p.EraseSlot, prefix + QStringLiteral("TypeEraseDirection"));
        *p.MoveToCorner = combo(*p.EraseSlot, prefix + QStringLiteral("MoveToCornerDirection"));
        *p.OutEasing = combo(slot(name("TypeOutDirection"), 28), prefix + QStringLiteral("TypeOutDirection"));
        *p.TimeOutSlot = slot(name("AnimationTimeOut"), 30);
        // This slot is the last row of the page. SizeAnimationPage takes its bottom as the end of
        // the content, so a row added after it would be cut off.
        time(p.TimeOut, *p.TimeOutSlot);
    }
    // Comes after the loop because the combos of both pages get their members there.
    FillAnimationCombos();
    CreateClipartPageComponents();
    CreateTextPageControls();
    CreateLayerMenu();
}

// Called after CreateLayerOptionComponents, whose controls are used here without a test. Most
// handlers capture the panel itself, so it has to live as long as the controls may raise events.
void TLayerOptionsPanel::WireLayerOptionEvents()
{
    // One handler serves all tabs of a page and tells them apart by the Tag of the sender.
    for (TImageButton *b : {ImageButtonTextOption, ImageButtonTextStyle, ImageButtonTextAnimation})
        b->OnClick = [this](TObject *Sender) { ImageButtonTextOptionClick(Sender); };
    for (TImageButton *b : {ImageButtonClipartOption, ImageButtonClipartAnimation, ImageButtonClipartSpeed,
                            ButtonCtgImprovement, ButtonCtgQuality})
        b->OnClick = [this](TObject *Sender) { ImageButtonClipartOptionClick(Sender); };
    ButtonMinimizeTitleTextBg->OnClick = [this](TObject *Sender) { ButtonMinimizeTitleTextBgClick(Sender); };
    ButtonDeleteText->OnClick = [this](TObject *Sender) { ButtonDeleteTextClick(Sender); };
    ButtonDeleteClipart->OnClick = [this](TObject *Sender) { ButtonDeleteClipartClick(Sender); };
    ButtonMinimizeTitleTextShadow->OnClick = [this](TObject *Sender) {
        ButtonMinimizeTitleTextShadowClick(Sender);
    };
    ButtonMinimizeTitleTextConture->OnClick = [this](TObject *Sender) {
        ButtonMinimizeTitleTextContureClick(Sender);
    };
    ClipartTypeInDirection->OnDropDown = [this](TObject *Sender) { ClipartTypeInDirectionDropDown(Sender); };
    ClipartTypeOutDirection->OnDropDown = [this](TObject *Sender) {
        ClipartTypeOutDirectionDropDown(Sender);
    };
    ComboBoxTextGradientStyle->OnDropDown = [this](TObject *Sender) {
        ComboBoxTextGradientStyleDropDown(Sender);
    };
    // The hooks belong to the combos' widgets and go with them.
    for (TsComboBox *box : {ClipartTypeInDirection, ClipartTypeOutDirection, ComboBoxTextGradientStyle,
                            TextTypeInDirection, TextTypeOutDirection})
        new TLayerOptionsPopupHook(static_cast<QComboBox *>(box->Widget()));

    // The pages follow the preview's active layer and the timeline's layer selection.
    FForm.LayerView()->View()->OnChangeActiveLayer = [this](TObject *) { ActiveLayerChanged(); };
    FPreviewMouse->Wire();
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    // Both kinds of track report to the same two handlers of the form, so selecting a video layer
    // behaves like selecting any other layer.
    for (TlayersList *list : {model->LayersList(), model->VideoLayersList()}) {
        list->OnSelect = [this](TObject *Item) { FForm.TimeLineSelectLayer(Item); };
        list->OnUnSelect = [this](TObject *Item) { FForm.TimeLineUnSelectLayer(Item); };
    }
    // The index that comes with the double click is not used: the options open for the layer that
    // is active in the preview.
    FForm.TimeLineControl()->OnDblClickLayer = [this](TObject *, int32_t) { OpenLayerOptions(); };
    FForm.TimeLineControl()->OnDblClickVideoLayer = [this](TObject *, int32_t) { OpenLayerOptions(); };
    WireGalleryCommands();
    WireLayerPageLayout();
    WireClipartPage();
    WireTextPageControls();
    WireColourPipettes();
    WireTextAnimationControls();
    // Comes after the preview mouse has been wired, since the menu wraps the mouse-up handler it
    // finds on the view.
    WireLayerMenu();
}

// ---- Enabling, showing and sizing ----

void TLayerOptionsPanel::UpdateLayerOptionsPanels()
{
    // The pictures page is not on the window: only an open container has pages to refresh.
    if (PanelContainerOptions == nullptr || !PanelContainerOptions->Visible())
        return;
    // Raised for the whole refresh. The guard lowers it again even if a layout method throws, and
    // it switches the preview's view timer on in every case.
    FUpdatingLayerComponents = true;
    struct TDone {
        TLayerOptionsPanel *Panel;
        ~TDone()
        {
            Panel->FUpdatingLayerComponents = false;
            Panel->FForm.Preview().SetViewTimerEnabled(true);
        }
    } done{this};
    // Just one of the two pages is laid out: the text page if its panel is visible, otherwise the
    // picture page.
    if (PanelTextOptions->Visible())
        LayoutTextOptionsPage();
    else
        LayoutClipartOptionsPage();
}

namespace
{

// The direction combos of one page: shown and enabled by the chosen animations.
struct TDirectionCombos {
    // Filled by position in both layout methods. The corner list of the disappearance stands
    // before the erase list here, the reverse of the order in which they are made.
    TsComboBox *Horiz, *Vert, *Draw, *Corner, *InEasing, *MoveToCorner, *Erase, *OutEasing;
};

// Only carries out what LayerAnimationControls has decided, so both pages follow the same rules.
// The two easing lists have a row of their own and are enabled or disabled without being hidden.
void ApplyAnimationControls(const TLayerAnimationControls &C, TImageEnMView *In, TsWzDecimalSpinEdit *TimeIn,
                            TImageEnMView *Out, TsWzDecimalSpinEdit *TimeOut, const TDirectionCombos &D)
{
    In->SetEnabled(C.InBrowser);
    TimeIn->SetEnabled(C.InTime);
    Out->SetEnabled(C.OutBrowser);
    TimeOut->SetEnabled(C.OutTime);
    // Shown and enabled are set apart: a list can stay in its slot greyed out, which keeps the row
    // from looking empty.
    D.Horiz->SetVisible(C.RunLineHorizShown);
    D.Horiz->SetEnabled(C.RunLineHorizEnabled);
    D.Vert->SetVisible(C.RunLineVertShown);
    D.Vert->SetEnabled(C.RunLineVertEnabled);
    D.Draw->SetVisible(C.DrawShown);
    D.Draw->SetEnabled(C.DrawEnabled);
    D.Corner->SetVisible(C.StartCornerShown);
    D.Corner->SetEnabled(C.StartCornerEnabled);
    D.InEasing->SetEnabled(C.InEasingEnabled);
    D.MoveToCorner->SetVisible(C.MoveToCornerShown);
    D.MoveToCorner->SetEnabled(C.MoveToCornerEnabled);
    D.Erase->SetVisible(C.EraseShown);
    D.Erase->SetEnabled(C.EraseEnabled);
    D.OutEasing->SetEnabled(C.OutEasingEnabled);
}

void ShowOnly(TPanel *Shown, std::initializer_list<TPanel *> Hidden)
{
    // The others are hidden before the chosen page is shown, so two top-aligned pages do not push
    // each other down in between. Hidden may be empty when the caller has done that part.
    for (TPanel *p : Hidden)
        p->SetVisible(false);
    Shown->SetAlign(alTop);
    Shown->SetVisible(true);
}

// The values panel at the scroll box's top over its whole width, Height tall (moved only when it
// differs).
void PlaceValues(TScrollBox *Box, TPanel *Values, int32_t Height)
{
    // The width is taken from the box's client area, and comparing the whole rectangle first
    // avoids a new alignment when nothing has moved.
    const TRect want = Bounds(0, 0, Box->ClientWidth(), Height);
    if (Values->BoundsRect() != want)
        Values->SetBoundsRect(want);
    // Done even when the panel stayed put, as the box itself may have changed its size.
    Box->UpdateScrollRange();
}

// The skinned controls lay out again only after a real size change.
void Relayout(TPanel *Page)
{
    // One pixel more is enough to count as a size change; setting the same width again would not
    // be one.
    Page->SetWidth(Page->Width() + 1);
    Page->Realign();
    Page->Repaint();
}

} // namespace

// Measures in two passes. With plenty of room the rows settle at their own places; then the panel
// shrinks to the bottom of the last row. If that row ends at 480 with a margin of 3, the panel is
// 483 high. In a box of 600 the page becomes 597, and it grows beyond that only when the rows need
// more.
void SizeAnimationPage(TPanel *Animation, TPanel *TimeOutSlot, TPanel *Page, TScrollBox *Box)
{
    SetHeightIfNew(Animation, MeasureRoom);
    Animation->Realign();
    SetHeightIfNew(Animation, Bottom(TimeOutSlot) + TimeOutSlot->Margins().Bottom());
    SetHeightIfNew(Page, std::max(Box->ClientHeight() - 3, Bottom(Animation)));
}

// Runs in three steps: enable the controls for the active layer, size the sub-pages, then show the
// one whose tab is down. It is meant to be repeated at any time and reads all it needs from the
// layer, the timeline and the tab buttons.
void TLayerOptionsPanel::LayoutTextOptionsPage()
{
    TVyqLayer *active = FForm.LayerView()->GetActiveLayer();
    const bool text = dynamic_cast<TVyqLayerText *>(active) != nullptr;
    // From here on the memo's enabled state stands for an active text layer in the rest of the
    // controls.
    MemoText->SetEnabled(text);
    for (TControl *c : std::initializer_list<TControl *>{
             ComboBoxFonts,           ButtonFontStyle1,    ButtonFontStyle2,          ButtonFontAlign1,
             ButtonFontAlign2,        ButtonFontAlign3,    RadioButtonTextSolid,      RadioButtonTextGradient,
             RadioButtonTextTexture,  ShapeTextSolid,      ButtonPipetteTextSolid,    ShapeTextGradient1,
             ShapeTextGradient2,      ButtonTextTexture,   ComboBoxTextGradientStyle, CheckBoxTextShadow,
             ButtonPipetteTextShadow, CheckBoxTextConture, ButtonPipetteTextConture,  CheckBoxProp1,
             ShapeTextConture,        ShapeTextShadow,     SmoothTextShadow,          TransparentTextShadow,
             AngleTextShadow,         SizeTextShadow,      ThickTextConture,          LabelTextTransparent})
        c->SetEnabled(MemoText->Enabled());
    if (!MemoText->Enabled()) {
        // No text layer: a neutral page.
        MemoText->SetText(CAPTION_TEXT_DEF);
        CheckBoxProp1->SetChecked(false);
        // A Tag of 1 brackets the change, so a handler that reads it can tell this reset from a
        // user's click. It has to be 0 again afterwards.
        for (TsCheckBox *box : {CheckBoxTextShadow, CheckBoxTextConture}) {
            box->SetTag(1);
            box->SetChecked(false);
            box->SetTag(0);
        }
        for (TSpeedButton *b :
             {ButtonFontStyle1, ButtonFontStyle2, ButtonFontAlign1, ButtonFontAlign2, ButtonFontAlign3})
            b->SetDown(false);
        for (TShape *s : {ShapeTextSolid, ShapeTextShadow, ShapeTextConture}) {
            // The brush is altered in place, so the swatch has to be told to repaint.
            s->Brush().Color = NeutralSwatch;
            s->Invalidate();
        }
    }

    // Animation, delete, copy and transparency depend on a selected track and not on an active
    // text layer, so they can be available while the text controls above are not.
    const bool trackSelected = FForm.TimeLineControl()->Model()->FirstSelectLayer() != nullptr;
    ApplyAnimationControls(LayerAnimationControls(trackSelected, BrowserTextAnimationIn->SelectedImage(),
                                                  BrowserTextAnimationOut->SelectedImage()),
                           BrowserTextAnimationIn, DecimalSpinEditTextAnimTimeIn, BrowserTextAnimationOut,
                           DecimalSpinEditTextAnimTimeOut,
                           {TextRunLineHorizDirection, TextRunLineVertDirection, TextTypeDrawDirection,
                            TextStartCornerDirection, TextTypeInDirection, TextMoveToCornerDirection,
                            TextTypeEraseDirection, TextTypeOutDirection});
    // The page is sized whichever tab is open, and again below once the animation tab is laid out
    // at its final width.
    SizeAnimationPage(PanelTextAnimation, PanelTextAnimationTimeOut, PanelPageTextAnimation,
                      ScrollBoxPageText);

    ButtonDeleteText->SetEnabled(trackSelected);
    ButtonCopyText->SetEnabled(ButtonDeleteText->Enabled());
    TrackBarTextAlpha->SetEnabled(ButtonDeleteText->Enabled());

    // Folding a section or showing the save button changes the height of the page, so it is fitted
    // at every refresh.
    FitTextOptionPage();

    // The tab buttons are the only record of the chosen sub-page. With neither style nor animation
    // down, the settings page is shown.
    if (ImageButtonTextStyle->Down()) {
        PanelPageTextOption->SetVisible(false);
        PanelPageTextAnimation->SetVisible(false);
        PanelPageTextStyle->SetAlign(alClient);
        PanelPageTextStyle->SetVisible(true);
        // The style page is exactly as high as the box, so the box has nothing to scroll and the
        // style browser scrolls for itself.
        PlaceValues(ScrollBoxPageText, PanelTextOptionValues, ScrollBoxPageText->ClientHeight());
        ListBoxCtgTextStyleClick(ListBoxCtgTextStyle);
        // An empty category list keeps its index of -1; otherwise the first category is taken when
        // none was chosen.
        if (ListBoxCtgTextStyle->ItemIndex() < 0 && ListBoxCtgTextStyle->Items().Count() > 0)
            ListBoxCtgTextStyle->SetItemIndex(0);
        // While the style browser has the focus this resize step is left out.
        if (!BrowserTextStyle->Focused())
            PanelTextStyleResize(PanelPageTextStyle);
    } else if (ImageButtonTextAnimation->Down()) {
        PanelPageTextOption->SetVisible(false);
        PanelPageTextStyle->SetVisible(false);
        PanelPageTextAnimation->SetAlign(alTop);
        PanelPageTextAnimation->SetVisible(true);
        PanelTextAnimationInCaptionResize(PanelTextAnimation);
        SizeAnimationPage(PanelTextAnimation, PanelTextAnimationTimeOut, PanelPageTextAnimation,
                          ScrollBoxPageText);
        // The page's height is read after SizeAnimationPage has set it; the other order would use
        // the height of the last refresh.
        PlaceValues(ScrollBoxPageText, PanelTextOptionValues, PanelPageTextAnimation->Height());
        ImageButtonTextAnimation->SetDown(true);
    } else {
        PanelPageTextStyle->SetVisible(false);
        PanelPageTextAnimation->SetVisible(false);
        PanelPageTextOption->SetAlign(alTop);
        PanelPageTextOption->SetVisible(true);
        PlaceValues(ScrollBoxPageText, PanelTextOptionValues, PanelPageTextOption->Height());
    }
    ScrollBoxPageText->UpdateScrollRange();
}

// The picture page's counterpart to LayoutTextOptionsPage, with five tabs. The delete button is
// set first, and its enabled state then stands for an active picture layer in the lines that
// follow.
void TLayerOptionsPanel::LayoutClipartOptionsPage()
{
    auto *picture = dynamic_cast<TVyqLayerPicture *>(FForm.LayerView()->GetActiveLayer());
    ButtonDeleteClipart->SetEnabled(picture != nullptr);
    // The sound section needs a picture layer with an image that is a video. The tests run in that
    // order, so no null pointer is followed.
    PanelClipartAudio->SetVisible(picture != nullptr && picture->Image() != nullptr &&
                                  picture->Image()->IsVideo());
    TrackBarClipartAlpha->SetEnabled(ButtonDeleteClipart->Enabled());

    // A track of several layers keeps its appearance even when no picture of it is active.
    TLayerTrack *selected = FForm.TimeLineControl()->Model()->FirstSelectLayer();
    // For a picture track of one layer the browser depends on an active picture; a selected track
    // of several layers is enough by itself.
    const bool inBrowser = ButtonDeleteClipart->Enabled() || (selected != nullptr && selected->IsComplex());
    ApplyAnimationControls(LayerAnimationControls(inBrowser, BrowserClipartAnimationIn->SelectedImage(),
                                                  BrowserClipartAnimationOut->SelectedImage()),
                           BrowserClipartAnimationIn, DecimalSpinEditClipartAnimTimeIn,
                           BrowserClipartAnimationOut, DecimalSpinEditClipartAnimTimeOut,
                           {ClipartRunLineHorizDirection, ClipartRunLineVertDirection,
                            ClipartTypeDrawDirection, ClipartStartCornerDirection, ClipartTypeInDirection,
                            ClipartMoveToCornerDirection, ClipartTypeEraseDirection,
                            ClipartTypeOutDirection});
    SizeAnimationPage(PanelClipartAnimation, PanelClipartAnimationTimeOut, PanelPageClipartAnimation,
                      ScrollBoxPageClipart);

    // The general sub-page ends under its lowest shown section.
    SetHeightIfNew(PanelPageClipartOption, MeasureRoom);
    // The rows have to settle in the tall panel first, since the bottom read below is only then
    // the section's own.
    PanelPageClipartOption->Realign();
    // Tested from the bottom of the page upwards: sound, then mask, then the proportions box that
    // is always there. A section added below them needs a test ahead of these.
    const TControl *lowest = PanelClipartAudio->Visible()  ? static_cast<TControl *>(PanelClipartAudio)
                             : PanelClipartMask->Visible() ? static_cast<TControl *>(PanelClipartMask)
                                                           : static_cast<TControl *>(CheckBoxClipartProp);
    // The gap is 5 design pixels, rounded to a whole one: at a scale of 1.25 it is 6.25 and
    // becomes 6.
    PanelPageClipartOption->SetHeight(Bottom(lowest) + int32_t(std::nearbyint(5.0 * double(ScreenScale))));

    for (TControl *c : std::initializer_list<TControl *>{
             CheckBoxClipartShadow, CheckBoxClipartConture, ButtonPipetteClipartConture, ShapeClipartConture,
             LabelClipartTransparent, CheckBoxClipartProp, CheckBoxClipartMask, ButtonClipartMask,
             ButtonCopyClipart})
        c->SetEnabled(ButtonDeleteClipart->Enabled());

    // Stays null for the animation tab, which has been realigned and sized by then and so skips
    // the forced layout at the end.
    TPanel *shown = nullptr;
    if (ImageButtonClipartAnimation->Down()) {
        // These pages are hidden here and only when visible, so the call after it passes an empty
        // list.
        for (TPanel *p : {PanelPageClipartOption, PanelPageClipartSpeed, PanelPageClipartImprovement,
                          PanelPageClipartQuality})
            if (p->Visible())
                p->SetVisible(false);
        ShowOnly(PanelPageClipartAnimation, {});
        PanelClipartAnimationInCaptionResize(PanelClipartAnimation);
        SizeAnimationPage(PanelClipartAnimation, PanelClipartAnimationTimeOut, PanelPageClipartAnimation,
                          ScrollBoxPageClipart);
        PlaceValues(ScrollBoxPageClipart, PanelClipartOptionValues, PanelPageClipartAnimation->Height());
    } else if (ImageButtonClipartSpeed->Down()) {
        ShowOnly(PanelPageClipartSpeed, {PanelPageClipartOption, PanelPageClipartAnimation,
                                         PanelPageClipartImprovement, PanelPageClipartQuality});
        PlaceValues(ScrollBoxPageClipart, PanelClipartOptionValues, PanelPageClipartSpeed->Height());
        shown = PanelPageClipartSpeed;
    } else if (ButtonCtgImprovement->Down()) {
        ShowOnly(PanelPageClipartImprovement, {PanelPageClipartOption, PanelPageClipartAnimation,
                                               PanelPageClipartSpeed, PanelPageClipartQuality});
        // Starts from the full height and takes off each hidden section with its margins. If the
        // full height is 216 and one box of 30 is hidden, 186 remain, and the sections below it
        // move up.
        int32_t main = FPanelImprovementMainHeight;
        for (TControl *c : std::initializer_list<TControl *>{AutoLevelsBox, AutoContrastAndSaturBox,
                                                             VideoStabFilterBox, PanelCurves})
            if (!c->Visible())
                main -= c->Height() + c->Margins().Top() + c->Margins().Bottom();
        SetHeightIfNew(PanelImprovementMain, main);
        // Read after the main panel has its new height. A change of height reaches the page, and
        // through PlaceValues the scrolled panel, in the same refresh.
        SetHeightIfNew(PanelPageClipartImprovement, PanelImprovementCaption->Height() +
                                                        PanelImprovementMain->Height() +
                                                        PanelPageClipartImprovement->Margins().Top() +
                                                        PanelImprovementCaption->Margins().Top() +
                                                        PanelImprovementCaption->Margins().Bottom());
        PlaceValues(ScrollBoxPageClipart, PanelClipartOptionValues, PanelPageClipartImprovement->Height());
        shown = PanelPageClipartImprovement;
    } else if (ButtonCtgQuality->Down()) {
        ShowOnly(PanelPageClipartQuality, {PanelPageClipartOption, PanelPageClipartAnimation,
                                           PanelPageClipartSpeed, PanelPageClipartImprovement});
        PlaceValues(ScrollBoxPageClipart, PanelClipartOptionValues, PanelPageClipartQuality->Height());
        shown = PanelPageClipartQuality;
    } else {
        // The general page is the fallback when none of the other tabs is down.
        ShowOnly(PanelPageClipartOption, {PanelPageClipartAnimation, PanelPageClipartSpeed,
                                          PanelPageClipartImprovement, PanelPageClipartQuality});
        PlaceValues(ScrollBoxPageClipart, PanelClipartOptionValues, PanelPageClipartOption->Height());
        shown = PanelPageClipartOption;
    }
    // Runs last, when the page has its final place, so that its controls are laid out just once
    // more.
    if (shown != nullptr)
        Relayout(shown);
    // The forced layout may have changed sizes after PlaceValues, so the range is taken again.
    ScrollBoxPageClipart->UpdateScrollRange();
}

// ---- Tabs, folds and wide lists ----

void TLayerOptionsPanel::ImageButtonClipartOptionClick(TObject *Sender)
{
    // Held for the whole click, so the steps between the old page and the new one fall under one
    // lock.
    TUpdateLock lock(FForm.Handle());
    // The position in this array is the Tag given in CreateLayerOptionComponents.
    TImageButton *const buttons[] = {ImageButtonClipartOption, ImageButtonClipartAnimation,
                                     ImageButtonClipartSpeed, ButtonCtgImprovement, ButtonCtgQuality};
    bool wasUp = false;
    TImageButton *chosen = ChooseTab(buttons, Sender, wasUp);
    if (chosen == ImageButtonClipartAnimation)
        PanelPageClipartAnimation->Realign();
    // Goes by the Down states that ChooseTab has just set, which is why the choice has to come
    // first.
    UpdateLayerOptionsPanels();
    if (chosen == ImageButtonClipartAnimation) {
        // The focus moves to the scroll box after the page is shown, since a hidden control cannot
        // take it.
        TryFocus(ScrollBoxPageClipart, "TMainForm.ImageButtonClipartOptionClick");
        if (ImageButtonClipartAnimation->Down())
            PanelPageClipartAnimation->SetAlign(alTop);
    }
    // A page opened anew starts at its top. Clicking the tab that is already open leaves the
    // scroll position where it was.
    if (wasUp)
        ScrollBoxPageClipart->VertScrollBar().SetPosition(0);
}

void TLayerOptionsPanel::ImageButtonTextOptionClick(TObject *Sender)
{
    // The order matches the Tags 0 to 2. A Sender that is no tab button chooses the settings page.
    TImageButton *const buttons[] = {ImageButtonTextOption, ImageButtonTextStyle, ImageButtonTextAnimation};
    bool wasUp = false;
    TImageButton *chosen = ChooseTab(buttons, Sender, wasUp);
    if (chosen == ImageButtonTextStyle) {
        // The settings page is resized before the refresh below hides it in favour of the styles.
        PanelPageTextOptionResize(PanelPageTextOption);
    } else if (chosen == ImageButtonTextAnimation) {
        PanelPageTextAnimation->Realign();
    } else if (chosen == ImageButtonTextOption) {
        // The fill choices measure their captions again.
        for (TsRadioButton *r : {RadioButtonTextSolid, RadioButtonTextGradient, RadioButtonTextTexture}) {
            // The two changes cancel out: a width of 110 goes to 111 and back. Each of them is a
            // real size change, which setting the same width would not be.
            r->SetWidth(r->Width() + 1);
            r->SetWidth(r->Width() - 1);
        }
    }
    UpdateLayerOptionsPanels();
    if (chosen == ImageButtonTextAnimation && ImageButtonTextAnimation->Down())
        PanelPageTextAnimation->SetAlign(alTop);
    if (wasUp)
        ScrollBoxPageText->VertScrollBar().SetPosition(0);
    // On the style tab the focus goes to the browser, not to the scroll box. This comes after the
    // refresh, because LayoutTextOptionsPage looks at that focus.
    if (chosen == ImageButtonTextStyle)
        TryFocus(BrowserTextStyle, "TMainForm.ImageButtonTextOptionClick");
    else
        TryFocus(ScrollBoxPageText, "TMainForm.ImageButtonTextOptionClick");
}

// The button's Down state is flipped first and then decides what happens: down means unfolded.
// Folding just hides the section; unfolding has to find its place as well.
void TLayerOptionsPanel::FoldTextSection(TImageButton *Button, TPanel *Section, TPanel *TitleBar)
{
    Button->SetDown(!Button->Down());
    {
        TUpdateLock lock(FForm.Handle());
        if (Button->Down()) {
            // Right under its title bar, whatever the order the sections were unfolded in: the
            // top-aligned sections keep the order of their tops, so it is placed before it shows.
            SetHeightIfNew(PanelPageTextOption, MeasureRoom);
            // The title bar's top is read right after this, so the rows have to stand at their
            // current places, with the page tall enough not to squeeze them.
            PanelPageTextOption->Realign();
            // A title bar at 200 with a height of 28 puts the section at 228. Once it is visible,
            // the alignment works from that top.
            Section->SetTop(TitleBar->Top() + TitleBar->Height());
            Section->SetVisible(true);
            PanelPageTextOptionResize(PanelPageTextOption);
            Section->Repaint();
        } else {
            Section->SetVisible(false);
        }
    }
    // Called after the lock has been released. It fits the page to its new lowest content and
    // updates the scroll range.
    UpdateLayerOptionsPanels();
}

// Measures in the tall panel and then cuts it off. The save button, the contour section and the
// contour title bar are tried in this order, from the bottom of the page upwards, and the first
// that applies ends the page. Content added below them has to be tested first.
void TLayerOptionsPanel::FitTextOptionPage()
{
    // The settings sub-page ends at its lowest shown content.
    SetHeightIfNew(PanelPageTextOption, MeasureRoom);
    PanelPageTextOption->Realign();
    if (ButtonSaveTextPreset->Visible())
        PanelPageTextOption->SetHeight(Bottom(ButtonSaveTextPreset) + 3);
    else if (PanelTextConture->Visible())
        PanelPageTextOption->SetHeight(Bottom(PanelTextConture) + 3);
    else
        PanelPageTextOption->SetHeight(Bottom(PanelTitleTextConture) + 8);
}

void TLayerOptionsPanel::PanelBgAnimText1Resize(TObject *)
{
    // The picker keeps its design place unless the row is narrower; then it ends a pixel inside.
    const int32_t pipetteWidth = ButtonPipetteTextSolid->Width();
    // For a row 400 wide at a scale of 1, the smaller of 268 and 371 is the design place 268. For
    // a row 250 wide the second value is 221, so the picker ends at 249, one pixel inside the row.
    const int32_t left =
        std::min(ButtonPipetteTextSolid_DefLeft, PanelBgAnimText1->Width() - 1 - pipetteWidth);
    ButtonPipetteTextSolid->SetLeft(left);
    const int32_t right = left + pipetteWidth;
    // The swatch ends 8 pixels before the picker: 268 - 8 - 110 gives 150, and for the narrow row
    // 221 - 8 - 110 gives 103. The lower bound of 1 keeps the width positive on a very small row.
    ShapeTextSolid->SetWidth(std::max(1, left - 8 - ShapeTextSolid->Left()));
    // The two gradient swatches share the space up to the picker's right edge, with a gap of 10.
    // From 110 to 296 that is (186 - 10) / 2, or 88 each, and the second one is set from the right
    // edge backwards.
    const int32_t half = std::max(1, (right - ShapeTextGradient1->Left() - 10) / 2);
    ShapeTextGradient1->SetWidth(half);
    ShapeTextGradient2->SetBounds(right - half, ShapeTextGradient2->Top(), half,
                                  ShapeTextGradient2->Height());
    // The style list and the texture button end at the picker's right edge as well, so all fill
    // rows close on the same line.
    ComboBoxTextGradientStyle->SetWidth(std::max(1, right - ComboBoxTextGradientStyle->Left()));
    ButtonTextTexture->SetWidth(ComboBoxTextGradientStyle->Width());
    // The shadow and contour rows have no resize of their own and take the values of the fill row,
    // which keeps their columns in line with it.
    for (TSpeedButton *b : {ButtonPipetteTextShadow, ButtonPipetteTextConture})
        b->SetLeft(left);
    for (TShape *swatch : {ShapeTextShadow, ShapeTextConture})
        swatch->SetWidth(ShapeTextSolid->Width());
}

void TLayerOptionsPanel::ButtonMinimizeTitleTextBgClick(TObject *)
{
    // The three fold handlers differ only in the button, section and title bar they pass, which
    // have to belong together.
    FoldTextSection(ButtonMinimizeTitleTextBg, PanelAnimTextBg, PanelTitleTextBg);
}

void TLayerOptionsPanel::ButtonMinimizeTitleTextShadowClick(TObject *)
{
    FoldTextSection(ButtonMinimizeTitleTextShadow, PanelTextShadow, PanelTitleTextShadow);
}

void TLayerOptionsPanel::ButtonMinimizeTitleTextContureClick(TObject *)
{
    FoldTextSection(ButtonMinimizeTitleTextConture, PanelTextConture, PanelTitleTextConture);
}

void TLayerOptionsPanel::ClipartTypeInDirectionDropDown(TObject *)
{
    // The width is adjusted each time the list is about to drop. The popup hook then puts the
    // list's right edge under that of the combo.
    AdjustComboDropDownWidth(ClipartTypeInDirection, 12, 0);
}

void TLayerOptionsPanel::ClipartTypeOutDirectionDropDown(TObject *)
{
    AdjustComboDropDownWidth(ClipartTypeOutDirection, 12, 0);
}

void TLayerOptionsPanel::ComboBoxTextGradientStyleDropDown(TObject *)
{
    // The width of a scroll bar is asked from the current style at each drop, so it stays right
    // when the style changes, and is added to the list's width.
    const int32_t scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    AdjustComboDropDownWidth(ComboBoxTextGradientStyle, 6 + scrollBar, 0);
}

// ---- Opening, closing and following ----

void TLayerOptionsPanel::OpenLayerOptions()
{
    // Shows the options page that fits the active layer in place of the side pages. Any other kind
    // of layer, or none, leaves the window as it is.
    TVyqLayer *active = FForm.LayerView()->GetActiveLayer();
    const bool text = dynamic_cast<TVyqLayerText *>(active) != nullptr;
    const bool picture = dynamic_cast<TVyqLayerPicture *>(active) != nullptr;
    if (!text && !picture)
        return;
    TUpdateLock lock(FForm.Handle());
    PanelContainerOptions->SetAlign(alClient);
    PanelContainerOptions->SetVisible(true);
    FForm.SidePages()->SetVisible(false);
    // The panel is taken from its hidden sheet, or stays where it is if it was shown before. The
    // other kind's panel is hidden, so the container shows one page.
    TPanel *shown = text ? PanelTextOptions : PanelClipartOptions;
    (text ? PanelClipartOptions : PanelTextOptions)->SetVisible(false);
    shown->SetParent(PanelContainerOptions);
    shown->SetAlign(alClient);
    // Made visible before it is filled: UpdateLayerOptionsPanels picks the page to lay out by the
    // visibility of the text panel.
    shown->SetVisible(true);
    if (text) {
        ScrollBoxPageText->VertScrollBar().SetPosition(0);
        LayerToTextPanel();
        TryFocus(ScrollBoxPageText, "TMainForm.OpenLayerOptions");
    } else {
        LayerToClipartPanel();
        TryFocus(ScrollBoxPageClipart, "TMainForm.OpenLayerOptions");
    }
}

// Sender tells which panel is closing, so a panel that closes through this method is not closed a
// second time. DeleteActiveLayers and ActiveLayerChanged pass null.
void TLayerOptionsPanel::ButtonOptionsCloseClick(TObject *Sender)
{
    // Hidden first: with the container gone, a refresh set off by the steps below returns at once.
    PanelContainerOptions->SetVisible(false);
    FForm.SidePages()->SetVisible(true);
    PanelTextOptions->SetVisible(false);
    // The track options close through here themselves.
    if (Sender != FForm.AudioOptions())
        FForm.CloseFormAudioOptions();
    // So does the clip panel, which stays for the next opening.
    if (Sender != static_cast<TObject *>(FForm.ClipOptions().Panel()))
        FForm.ClipOptions().Close();
}

// Brings the timeline and the options in line after the preview's active layer has changed.
// TimeLineSelectLayer works in the other direction, and FSelectLayerFlag keeps the two from
// undoing each other.
void TLayerOptionsPanel::ActiveLayerChanged()
{
    // Cleared before any return, so a pointer to the layer edited before does not outlive the
    // change.
    FOldVyqLayerText = nullptr;
    TVyqProjectView *view = FForm.LayerView();
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    // Nothing follows while a video layer is being moved on the timeline, or when the view has no
    // page.
    if (FForm.TimeLineControl()->TimeLineBlock()->MovingMode == mmVideoLayer ||
        view->View()->Pages()->Count() == 0)
        return;
    BrowserAddText->Deselect();
    TVyqLayer *active = view->GetActiveLayer();
    // Read once at the start, because the calls below can open or close the container.
    const bool open = PanelContainerOptions->Visible();
    if (active == nullptr) {
        // The preview's selection went: so does the timeline's, unless the timeline is choosing.
        if (!FSelectLayerFlag) {
            // TimeLineSelectLayer takes the old layer out of the selection before it selects the
            // new one. Without the test of the flag, the moment in between would deselect the very
            // track that was just clicked.
            model->LayersDeselect(-1);
            model->DeselectVideoLayers(-1);
            FForm.TimeLineControl()->ForceRepaint();
        }
        // The layer's own options go with it; a clip's or a track's panel shown instead stays (an
        // edit made there may take the layer, inside that panel's own click).
        if (open && !FSelectLayerFlag && model->FirstSelectLayer() == nullptr &&
            !FForm.ClipOptions().Visible() && !FForm.IsFormAudioOptionsVisible())
            ButtonOptionsCloseClick(nullptr);
    } else {
        view->SetTag(0);
        FPreviewMouse->TakeReference(*active);
        // The track is selected before the page is refreshed, since the layout methods enable
        // delete, transparency and animation by the selected track.
        SelectActiveLayerTrack(active);
        if (dynamic_cast<TVyqLayerText *>(active) != nullptr) {
            LayerToTextPanel();
            // An open container that shows the other kind's page is switched over. A closed one
            // stays closed: selecting a layer does not open its options.
            if (open && !PanelTextOptions->Visible())
                OpenLayerOptions();
        } else if (dynamic_cast<TVyqLayerPicture *>(active) != nullptr) {
            LayerToClipartPanel();
            if (open && !PanelClipartOptions->Visible())
                OpenLayerOptions();
        }
    }
    // Covers the ways through that did not fill a page; it does nothing when the container is
    // closed.
    UpdateLayerOptionsPanels();
    // The selection also changes while the layers are locked against the painting (a layer freed
    // by a delete): the visible layers and the stored template follow from the main loop.
    FPreviewMouse->QueueActiveLayerRefresh();
}

// Makes the preview follow a track selected on the timeline. It looks for a layer of that track to
// activate and otherwise just refreshes the options.
void TLayerOptionsPanel::TimeLineSelectLayer(TObject *Item)
{
    auto *track = dynamic_cast<TLayerTrack *>(Item);
    TVyqLayer *active = FForm.LayerView()->GetActiveLayer();
    // A track selected for the active layer keeps that layer, also when it is not the track's first.
    if (track == nullptr || (active != nullptr && track->GetVyqLayerIndexFromID(active->ID()) >= 0)) {
        UpdateLayerOptionsPanels();
        return;
    }
    // The track's first text or picture layer on the preview's first page becomes the active one.
    TVyqView *view = FForm.LayerView()->View();
    // A view without pages gives a null page. The search below then does not run, and the method
    // ends in a plain refresh.
    TVyqPage *page = view != nullptr && view->Pages() != nullptr && view->Pages()->Count() > 0
                         ? dynamic_cast<TVyqPage *>(view->Pages()->Items(0))
                         : nullptr;
    TVyqLayer *layer = nullptr;
    // The test for layer in the condition ends the search at the first match, so the order within
    // the track decides.
    for (int64_t i = 0; page != nullptr && i < track->VyqCount() && layer == nullptr; ++i) {
        TVyqLayer *candidate = track->GetVyqLayerFromIndex(i);
        // The layer has to be on this page to be selected in the view; layers of other kinds have
        // no options page and are passed over.
        if (candidate != nullptr && page->Layers()->IndexOf(candidate) >= 0 &&
            (dynamic_cast<TVyqLayerText *>(candidate) != nullptr ||
             dynamic_cast<TVyqLayerPicture *>(candidate) != nullptr))
            layer = candidate;
    }
    // Raised until the method returns. It covers the two selection calls below, whose change of
    // the active layer comes back through ActiveLayerChanged.
    TFlagRaise raised(FSelectLayerFlag);
    if (layer != nullptr && layer != active) {
        // The old selection is dropped first, so the new layer is the only one selected.
        view->UnSelectLayer(false);
        view->SelectLayer(layer, false);
        // An open page shows the newly active layer.
        if (PanelContainerOptions->Visible()) {
            if (dynamic_cast<TVyqLayerText *>(layer) != nullptr)
                LayerToTextPanel();
            else
                LayerToClipartPanel();
        }
    } else {
        // Reached when the track has no usable layer: the active layer stays, but the options that
        // depend on the selected track still need a refresh.
        UpdateLayerOptionsPanels();
    }
}
