/*
 * Builds the clip options panel, a column of category buttons beside a scrolling area with one
 * panel per category, and keeps it in step with the selected clip. The frame comes first, then the
 * sections that put their controls into it, then scaling and translation. ShowCategory switches
 * panels and calls RefrOptions, which may switch again when the clip's kind lacks the category;
 * FRefrOptionsFlag ends that circle. While sections load a clip, FRefrData tells their handlers
 * that the user changed nothing. Closing by button first flushes what the sections still have
 * pending. TFormOptionsHolder creates the form on first use and owns it.
 */
#include "src/clipeditors/panel/FormOptions.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/clipeditors/hints/FormHintImprove.h"
#include "src/clipeditors/panel/BackgroundSection.h"
#include "src/clipeditors/panel/DurationSection.h"
#include "src/clipeditors/panel/PanelControls.h"
#include "src/clipeditors/panel/SoundSection.h"
#include "src/clipeditors/panel/SpeedSection.h"
#include "src/clipeditors/panel/TitleSection.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/project/VideoItem.h"

#include <QFontMetrics>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>

using PanelControls::Make;

namespace
{

constexpr int32_t DesignColumnWidth = 167;
constexpr int32_t LeastColumnWidth = 120;
constexpr int32_t CategoryButtonHeight = 42;
// Sections moved to the end of General's stack are placed below everything first.
constexpr int32_t StackEnd = 1000;

// A height of 0 leaves the panel's own height, for panels whose height comes from their alignment
// (alLeft, alClient).
TPanel *MakePanel(TComponent *Owner, TWinControl *Parent, const char *Name, TAlign Align, int32_t Height,
                  TColor Color = TColor(0xF8F8F8))
{
    auto *p = Make<TPanel>(Owner, Parent, Name);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    p->SetColor(Color);
    if (Height > 0)
        p->SetHeight(Height);
    p->SetAlign(Align);
    return p;
}

int32_t TextWidth(const TFont &Font, const QString &Text, bool Bold = false)
{
    QFont font = Font.ToQFont();
    font.setBold(Bold || font.bold());
    return QFontMetrics(font).horizontalAdvance(Text);
}

} // namespace

// Speed is for videos (type 1), motion for videos and photos (types 1 and 2); the remaining
// categories suit every kind.
bool CategoryShownFor(TOptionsCategory Category, int32_t TypeItem)
{
    switch (Category) {
    case TOptionsCategory::Speed:
        return TypeItem == 1;
    case TOptionsCategory::Motion:
        return TypeItem == 1 || TypeItem == 2;
    default:
        return true;
    }
}

// Where the panel goes when the new clip lacks the current category: from Speed on a photo to
// Quality, from Motion on a title card to General. A category the clip has is kept.
TOptionsCategory CategoryAfterRefresh(TOptionsCategory Current, int32_t TypeItem)
{
    if (Current == TOptionsCategory::Speed && !CategoryShownFor(Current, TypeItem))
        return TOptionsCategory::Quality;
    if (Current == TOptionsCategory::Motion && !CategoryShownFor(Current, TypeItem))
        return TOptionsCategory::General;
    return Current;
}

// In a button 167 wide a caption of 140 gets the usual offset of 16. One of 160 no longer fits
// behind it and moves left to 7, and one of 180 starts at 0.
int32_t CategoryTextOffset(int32_t ButtonWidth, int32_t WidestCaption)
{
    constexpr int32_t Offset = 16;
    if (WidestCaption > ButtonWidth - Offset)
        return std::max(ButtonWidth - WidestCaption, 0);
    return Offset;
}

// The column takes 28 percent of the form, within limits that grow with the screen scale. At scale
// 1 a form of 659 gives 184, cut to 167; 500 gives 140; 400 gives 112, raised to 120.
int32_t CategoryColumnWidth(int32_t FormWidth, double Scale)
{
    const int32_t design = int32_t(std::lround(DesignColumnWidth * Scale));
    // The lower limit may not exceed the upper one, since std::clamp is undefined for crossed
    // bounds.
    const int32_t least = std::min(int32_t(std::lround(LeastColumnWidth * Scale)), design);
    return std::clamp(FormWidth * 28 / 100, least, design);
}

// Each wheel event moves by 10 whatever the size of its delta, downwards for a negative one.
// Position 5 and a turn up give -5, held at 0; a negative range counts as 0.
int32_t WheelScrollPosition(int32_t Position, int32_t WheelDelta, int32_t Range)
{
    const int32_t step = WheelDelta < 0 ? 10 : WheelDelta > 0 ? -10 : 0;
    return std::clamp(Position + step, 0, std::max(Range, 0));
}

// ---- sections ----

TPanelServices &TPanelSection::Services() const
{
    return Form.Services();
}

TOptionsPanelHost *TPanelSection::Host() const
{
    return Form.Host();
}

// ---- the frame ----

TFormOptions::TFormOptions(TComponent *AOwner, TOptionsPanelHost *AHost)
    : TForm(AOwner), FServices(std::make_unique<TPanelServices>(this, AHost))
{
    SetName(QStringLiteral("FormOptions"));
    SetBorderStyle(bsNone);
    SetCaption(QString::fromUtf16(u"Параметры"));
    SetClientWidth(659);
    SetClientHeight(451);
    SetColor(TColor(0xF8F8F8));
    Font().Name = QStringLiteral("Tahoma");
    Font().Height = -13;
    FontChanged();
    // The sections build their controls inside the panels made here, so the frame must be complete
    // before the first of them.
    BuildFrame();

    Duration = std::make_unique<TDurationSection>(*this);
    Speed = MakeSpeedSection(*this);
    Motion = MakeMotionSection(*this);
    Background = MakeBackgroundSection(*this);
    Sound = std::make_unique<TSoundSection>(*this);
    Titles = std::make_unique<TTitleSection>(*this);
    Image = MakeImageSection(*this);
    Enhance = MakeEnhanceSection(*this);
    Filters = MakeFiltersSection(*this);

    // Taken once all sections have had their say in the panel's height. The filters section uses
    // it as the full height and subtracts its own part for title cards.
    PanelImprovementMainHeight = PanelImprovement->Height();
    ApplyScreenScale();
    // Attached only now, because FitCategoryColumn needs the column and its buttons, and the form
    // was already resized above. The call that follows makes up for the resizes missed.
    OnResize = [this](TObject *) { FitCategoryColumn(); };
    FitCategoryColumn();
    TranslateAll();
    ExePath = ExtractFilePath(Application->ExeName());
    FServices->FRefrData = false;
    FServices->fModifyQuality = false;
    // This also runs a full RefrOptions, so sections, scaling and captions have to be ready by
    // now.
    ShowCategory(TOptionsCategory::General);
    PanelBottom->SetVisible(true);
    FServices->FHisState = 0;

    // A single shot: the hint comes 800 ms after the panel is shown, and the handler switches the
    // timer off.
    TimerHintImprove = new TTimer(this);
    TimerHintImprove->SetName(QStringLiteral("TimerHintImprove"));
    TimerHintImprove->SetEnabled(false);
    TimerHintImprove->SetInterval(800);
    TimerHintImprove->SetOnTimer([this](TObject *Sender) { TimerHintImproveTimer(Sender); });
    // Has the hint moved or dismissed whenever the watch reports a change of the panel.
    FHintWatch = std::make_unique<THintAnchorWatch>(*this, [this] { MoveImproveHintWithPanel(); });
}

// The watch goes first because its callback uses this form; the timer is stopped so that it cannot
// fire during the teardown.
TFormOptions::~TFormOptions()
{
    FHintWatch.reset();
    TimerHintImprove->SetEnabled(false);
}

// Creates the caption bar, the bottom bar, the category column and the scrolling area with its
// panels. Everything is owned by the form, and the parent decides where it appears.
void TFormOptions::BuildFrame()
{
    PanelCaption = MakePanel(this, this, "PanelCaption", alTop, 40, TColor(0xE0E0E0));
    ImageCaption = Make<TImage>(this, PanelCaption, "ImageCaption");
    ImageCaption->SetBounds(0, 0, 39, 40);
    LabelCaption = Make<TLabel>(this, PanelCaption, "LabelCaption");
    LabelCaption->SetCaption(QString::fromUtf16(u"Редактировать"));
    LabelCaption->Font().Name = QStringLiteral("Noto Sans");
    LabelCaption->Font().Height = -16;
    LabelCaption->Font().Color = TColor(0x212121);
    LabelCaption->FontChanged();
    LabelCaption->SetBounds(44, 10, 300, 20);
    ButtonClose = Make<TImageButton>(this, PanelCaption, "ButtonClose");
    ButtonClose->SetText(QStringLiteral("×"));
    ButtonClose->SetHint(QString::fromUtf16(u"Закрыть"));
    ButtonClose->SetShowHint(true);
    // Placed from the right edge, which relies on the client width having been set before; the
    // anchors then keep the distance.
    ButtonClose->SetBounds(ClientWidth() - 26, 13, 14, 14);
    ButtonClose->SetAnchors({akTop, akRight});
    ButtonClose->OnClick = [this](TObject *Sender) { ButtonCloseClick(Sender); };

    PanelBottom = MakePanel(this, this, "PanelBottom", alBottom, 41, TColor(0xDADADA));
    ButtonOptionsClose = Make<TImageButton>(this, PanelBottom, "ButtonOptionsClose");
    ButtonOptionsClose->SetText(QString::fromUtf16(u"Применить"));
    ButtonOptionsClose->SetBounds(ClientWidth() - 135 - 8, 4, 135, 33);
    ButtonOptionsClose->SetAnchors({akTop, akRight});
    ButtonOptionsClose->OnClick = [this](TObject *Sender) { ButtonCloseClick(Sender); };

    PanelCtgProp = MakePanel(this, this, "PanelCtgProp", alLeft, 0, TColor(0xEEEEEE));
    PanelCtgProp->SetWidth(DesignColumnWidth);
    // The tag is the numeric value of the button's TOptionsCategory. ButtonCtgGeneralClick turns
    // it back into the category, so tags and enum must agree.
    const auto category = [this](const char *Name, const char16_t *Caption, int32_t Tag) {
        auto *b = Make<TImageButton>(this, PanelCtgProp, Name);
        b->SetText(QString::fromUtf16(Caption));
        b->SetTag(Tag);
        b->SetHeight(CategoryButtonHeight);
        b->SetAlign(alTop);
        b->SetCursor(crHandPoint);
        b->SetAlignImages(taLeftJustify);
        b->Font().Name = QStringLiteral("Noto Sans");
        b->Font().Height = -13;
        b->FontChanged();
        b->OnClick = [this](TObject *Sender) { ButtonCtgGeneralClick(Sender); };
        // No pictures of their own: the chosen category stands on a dark face.
        b->OnPaint = [b](TObject *) {
            b->Canvas()->Brush().Color = b->Down() ? TColor(0x8A6A4A) : TColor(0xEEEEEE);
            b->Canvas()->Brush().Style = bsSolid;
            b->Canvas()->FillRect(TRect{0, 0, b->Width(), b->Height()});
        };
        return b;
    };
    ButtonCtgGeneral = category("ButtonCtgGeneral", u"Общее", 0);
    ButtonCtgSpeed = category("ButtonCtgSpeed", u"Скорость видео", 1);
    ButtonCtgQuality = category("ButtonCtgQuality", u"Изображение", 2);
    ButtonCtgImprovement = category("ButtonCtgImprovement", u"Улучшения", 3);
    ButtonCtgMotion = category("ButtonCtgMotion", u"Движение", 4);
    // The buttons were made in the order of their tags, but Motion is to stand third.
    RestackCategoryButtons();

    PanelMain = MakePanel(this, this, "PanelMain", alClient, 0);
    PanelMain->OnResize = [this](TObject *Sender) { PanelMainResize(Sender); };
    ScrollBox = Make<TScrollBox>(this, PanelMain, "ScrollBox");
    ScrollBox->SetAlign(alClient);
    ScrollBox->HorzScrollBar().SetVisible(false);
    ScrollBox->SetColor(TColor(0xF8F8F8));
    ScrollBox->OnMouseWheel = [this](TObject *, TShiftState, int32_t WheelDelta, const TPoint &,
                                     bool &Handled) { Handled = ScrollBoxMouseWheel(WheelDelta); };
    // The height is provisional; ShowCategory sets it from the chosen category.
    PanelScroll = MakePanel(this, ScrollBox, "PanelScroll", alTop, 400);
    PanelScroll->OnClick = [this](TObject *Sender) { PanelScrollClick(Sender); };

    PanelGeneral = MakePanel(this, PanelScroll, "PanelGeneral", alTop, 380);
    PanelSpeed = MakePanel(this, PanelScroll, "PanelSpeed", alTop, 300);
    PanelQuality = MakePanel(this, PanelScroll, "PanelQuality", alTop, 300);
    PanelImprovement = MakePanel(this, PanelScroll, "PanelImprovement", alTop, 300);
    PanelMotion = MakePanel(this, PanelScroll, "PanelMotion", alTop, 300);

    PanelDuration = MakePanel(this, PanelGeneral, "PanelDuration", alTop, 90);
    PanelEditFlip = MakePanel(this, PanelGeneral, "PanelEditFlip", alTop, 60);
    PanelEditBackground = MakePanel(this, PanelGeneral, "PanelEditBackground", alTop, 60);
    PanelAudioVolume = MakePanel(this, PanelGeneral, "PanelAudioVolume", alTop, 70);
    PanelEditTitles = MakePanel(this, PanelGeneral, "PanelEditTitles", alTop, 70);
    PanelEditTitles->SetVisible(false);
    for (TPanel *p : {PanelDuration, PanelEditFlip, PanelEditBackground, PanelAudioVolume, PanelEditTitles}) {
        p->SetAlignWithMargins(true);
        p->Margins().SetBounds(16, 8, 16, 0);
    }
    MakeSectionHeading(PanelDuration, "PanelDurationCaption", u"Длительность");
    MakeSectionHeading(PanelEditFlip, "PanelEditFlipCaption", u"Зеркальное отражение");
    MakeSectionHeading(PanelEditBackground, "PanelEditBackgroundCaption", u"Фон клипа");
    MakeSectionHeading(PanelAudioVolume, "PanelAudioVolumeCaption", u"Громкость звука");
    MakeSectionHeading(PanelEditTitles, "PanelEditTitlesCaption", u"Титры");
}

// Adds a bold title row to a section. The label is named after the heading, so
// PanelDurationCaption holds PanelDurationCaptionLabel.
TPanel *TFormOptions::MakeSectionHeading(TPanel *Section, const char *Name, const char16_t *Caption)
{
    TPanel *heading = MakePanel(this, Section, Name, alTop, 25);
    // Top 0 places the heading before other top-aligned rows of the section.
    heading->SetTop(0);
    const QByteArray labelName = QByteArray(Name) + "Label";
    auto *label = Make<TLabel>(this, heading, labelName.constData());
    label->SetCaption(QString::fromUtf16(Caption));
    label->Font().Style.Include(fsBold);
    label->FontChanged();
    label->SetAlignWithMargins(true);
    label->Margins().SetBounds(0, 4, 0, 4);
    label->SetAlign(alClient);
    heading->OnClick = [this](TObject *Sender) { PanelScrollClick(Sender); };
    return heading;
}

// The array follows the enum's order, as does the one in CategoryPanel. A new category has to be
// added to both and to the loops that count to 5.
TImageButton *TFormOptions::CategoryButton(TOptionsCategory Category) const
{
    const std::array<TImageButton *, 5> buttons{ButtonCtgGeneral, ButtonCtgSpeed, ButtonCtgQuality,
                                                ButtonCtgImprovement, ButtonCtgMotion};
    return buttons[size_t(Category)];
}

TPanel *TFormOptions::CategoryPanel(TOptionsCategory Category) const
{
    const std::array<TPanel *, 5> panels{PanelGeneral, PanelSpeed, PanelQuality, PanelImprovement,
                                         PanelMotion};
    return panels[size_t(Category)];
}

void TFormOptions::RestackCategoryButtons()
{
    // Top-aligned controls stack by their tops: General, Speed, Motion, Image, Improvements.
    int32_t top = 0;
    for (TImageButton *b :
         {ButtonCtgGeneral, ButtonCtgSpeed, ButtonCtgMotion, ButtonCtgQuality, ButtonCtgImprovement})
        if (b->Visible()) {
            // Hidden buttons take no room. With the design height of 42, a photo has General at 0,
            // Motion at 42, Image at 84 and Improvements at 126.
            b->SetTop(top);
            top += b->Height();
        }
}

// All captions share one offset, so they start on the same line. It is worked out from the widest
// and must be renewed when texts or the column's width change.
void TFormOptions::AlignCategoryCaptions()
{
    int32_t widest = 0;
    for (int32_t i = 0; i < 5; ++i) {
        TImageButton *b = CategoryButton(TOptionsCategory(i));
        // Measured in bold, because the chosen button's caption is bold and must still fit.
        widest = std::max(widest, TextWidth(ButtonCtgGeneral->Font(), b->Text(), true));
    }
    const int32_t offset = CategoryTextOffset(ButtonCtgGeneral->Width(), widest);
    for (int32_t i = 0; i < 5; ++i)
        CategoryButton(TOptionsCategory(i))->SetOffsetTextX(offset);
}

// The pressed state decides everything here: text colour, weight and which category panel is
// visible. It has to be set on all buttons beforehand.
void TFormOptions::ApplyCategoryLook()
{
    for (int32_t i = 0; i < 5; ++i) {
        TImageButton *b = CategoryButton(TOptionsCategory(i));
        b->Font().Color = b->Down() ? TColor(0xF8F8F8) : TColor(0);
        if (b->Down())
            b->Font().Style.Include(fsBold);
        else
            b->Font().Style.Exclude(fsBold);
        b->FontChanged();
        CategoryPanel(TOptionsCategory(i))->SetVisible(b->Down());
    }
}

void TFormOptions::ApplyScreenScale()
{
    const double scale = ScreenScale;
    // The sizes given while building are meant for scale 1.
    if (scale == 1.0)
        return;
    if (auto *speed = dynamic_cast<TSpeedSection *>(Speed.get())) {
        for (TsLabel *label : speed->SpeedLabel) {
            // The fixed pixel height gives way to a size in points.
            label->Font().Height = 0;
            label->Font().Size = 8;
            label->FontChanged();
        }
        speed->Image_MarkerBand[0]->SetLeft(24);
        speed->SpeedBox->SetHeight(int32_t(std::lround(28 * scale)));
        speed->SpeedBox->SetItemHeight(int32_t(std::lround(speed->SpeedBox->ItemHeight() * scale)));
    }
    for (TImageButton *b : {ButtonCtgGeneral, ButtonCtgSpeed, ButtonCtgQuality, ButtonCtgImprovement}) {
        b->Font().Height = 0;
        b->Font().Size = 10;
        b->FontChanged();
    }
    for (int32_t i = 0; i < 5; ++i)
        ScaleImageButton(CategoryButton(TOptionsCategory(i)), scale, true);
    // Scaling changed the buttons' heights, so their tops have to be worked out again.
    RestackCategoryButtons();
}

// Called on every resize of the form. Most of the work is saved when the width stays the same, as
// it does at either limit.
void TFormOptions::FitCategoryColumn()
{
    const int32_t width = CategoryColumnWidth(ClientWidth(), ScreenScale);
    if (PanelCtgProp->Width() == width)
        return;
    PanelCtgProp->SetWidth(width);
    // The offset depends on the width of the buttons, which fill the column.
    AlignCategoryCaptions();
}

void TFormOptions::TranslateAll()
{
    TranslateForm(this, Name());
    for (const char *section :
         {"VERSION150", "VERSION170", "VERSION180", "VERSION225", "VERSION230", "VERSION240", "VERSION250"})
        TranslateForm(this, QString::fromLatin1(section));
    // Translated captions have other widths, so the common offset is measured again at the end.
    AlignCategoryCaptions();
}

// Serves all five category buttons and tells them apart by tag.
void TFormOptions::ButtonCtgGeneralClick(TObject *Sender)
{
    auto *button = dynamic_cast<TImageButton *>(Sender);
    // The tag becomes an array index in CategoryButton, so a value outside 0 to 4 is refused here.
    if (!button || button->Tag() < 0 || button->Tag() > 4)
        return;
    ShowCategory(TOptionsCategory(button->Tag()));
}

// Safe to call for the category already shown: it then renews heights and contents but keeps the
// scroll position.
void TFormOptions::ShowCategory(TOptionsCategory Category)
{
    TImageButton *button = CategoryButton(Category);
    // Read before the loop below changes the pressed state; it tells a real switch from a repeated
    // call.
    const bool wasDown = button->Down();
    for (int32_t i = 0; i < 5; ++i)
        CategoryButton(TOptionsCategory(i))->SetDown(TOptionsCategory(i) == Category);
    // Must be set before RefrOptions, which chooses the sections to refresh by it.
    FCategory = Category;
    if (!wasDown)
        ScrollBox->VertScrollBar().SetPosition(0);
    ApplyCategoryLook();
    TPanel *section = CategoryPanel(Category);
    int32_t height = section->Height() + 10;
    // Title cards have an additional section in General, and the scrolled area grows by its
    // height.
    if (Category == TOptionsCategory::General && PanelEditTitles->Visible())
        height += PanelEditTitles->Height();
    PanelScroll->SetHeight(height);
    if (Category == TOptionsCategory::General) {
        // The widths are set by hand so that the refresh below already finds the final ones. The
        // duration row has margins of 16 on both sides: 492 leaves 460.
        PanelGeneral->SetWidth(PanelScroll->Width());
        PanelDuration->SetWidth(PanelGeneral->Width() - PanelDuration->Margins().Left() -
                                PanelDuration->Margins().Right());
    }
    Repaint();
    // When RefrOptions itself called ShowCategory, this call returns at once and the outer one
    // does the refreshing.
    RefrOptions();
    if (Host())
        Host()->RealignOptionsContainer();
}

// A click on an empty place takes the focus out of an edit, so its exit handling runs. A failure
// to move the focus is logged and otherwise without effect.
void TFormOptions::PanelScrollClick(TObject *)
{
    try {
        if (ScrollBox->CanFocus())
            ScrollBox->SetFocus();
    } catch (...) {
        LogSwallowedException("TFormOptions.PanelScrollClick");
    }
}

// Brings buttons, rows and the current category's sections in line with the selected clip. The
// order is fixed: first what the clip's kind allows, then a possible change of category, then the
// contents.
void TFormOptions::RefrOptions()
{
    if (FRefrOptionsFlag)
        return;
    FRefrOptionsFlag = true;
    try {
        TVideoItem *item = FServices->SelectedItem();
        if (item) {
            TOptionsPanelHost *host = Host();
            // The effects manager still holds another clip, so the selected one is loaded before
            // the sections read anything.
            if (host->ManagerEffectsIndex() != FServices->SelectedIndex())
                host->LoadManagerEffect();
            const int32_t kind = item->TypeItem;
            PanelAudioVolume->SetVisible(kind == 1);
            // A large top moves the row to the end of the stack; the alignment then gives it its
            // real place.
            PanelAudioVolume->SetTop(StackEnd);
            ButtonCtgSpeed->SetVisible(CategoryShownFor(TOptionsCategory::Speed, kind));
            ButtonCtgMotion->SetVisible(CategoryShownFor(TOptionsCategory::Motion, kind));
            RestackCategoryButtons();
            // FCategory may change here, and the switch below then refreshes the new category.
            if (const TOptionsCategory next = CategoryAfterRefresh(FCategory, kind); next != FCategory)
                ShowCategory(next);
            // From here on, values set in controls are the clip's own; handlers that check this
            // flag leave the clip unchanged.
            FServices->FRefrData = true;
            try {
                switch (FCategory) {
                case TOptionsCategory::General:
                    if (Sound)
                        Sound->Refresh();
                    PanelEditTitles->SetVisible(kind == 4);
                    // Moved to the end after the volume row.
                    PanelEditTitles->SetTop(StackEnd);
                    if (Titles)
                        Titles->Refresh();
                    break;
                case TOptionsCategory::Speed:
                    if (Speed)
                        Speed->Refresh();
                    break;
                case TOptionsCategory::Quality:
                case TOptionsCategory::Improvement:
                    // Both categories refresh the same three sections, whichever of the two is
                    // shown.
                    for (TPanelSection *s : {Image.get(), Enhance.get(), Filters.get()})
                        if (s)
                            s->Refresh();
                    break;
                case TOptionsCategory::Motion:
                    if (Motion)
                        Motion->Refresh();
                    break;
                }
            } catch (...) {
                // Without this an exception would leave the flag up, and the panel would ignore
                // the user's later changes.
                FServices->FRefrData = false;
                throw;
            }
            FServices->FRefrData = false;
            // Called with the flag down, because RefrDurationOptions raises and lowers it by
            // itself.
            if (FCategory == TOptionsCategory::General)
                RefrDurationOptions();
            // The background is refreshed in every category, not only in General where its row
            // stands.
            if (Background) {
                FServices->FRefrData = true;
                Background->Refresh();
                FServices->FRefrData = false;
            }
            ButtonApplyAllPhotosRefrEnabled();
            if (FCategory == TOptionsCategory::General)
                UpdatePanelBlgrBlurOptionHeight();
        } else {
            LayOutWithoutClip();
        }
    } catch (...) {
        // Left set, the flag would turn every later refresh into nothing.
        FRefrOptionsFlag = false;
        throw;
    }
    FRefrOptionsFlag = false;
    // Another clip in the panel: the hint offered for the last one goes.
    MoveImproveHintWithPanel();
}

void TFormOptions::LayOutWithoutClip()
{
    // The rows that belong to a kind of clip go; the rest are laid out at the panel's width, which
    // the clip's refresh would otherwise have done.
    for (TPanel *row : {PanelAudioVolume, PanelEditTitles, PanelEditFlip, PanelEditBackground})
        row->SetVisible(false);
    if (Duration)
        Duration->Refresh();
    // The resize handlers are run by hand. The sections create their controls with the form as
    // owner, so the walk over the form's components reaches those too.
    for (int32_t i = 0; i < ComponentCount(); ++i)
        if (auto *control = dynamic_cast<TControl *>(Components(i)); control && control->OnResize)
            control->OnResize(control);
    if (FCategory == TOptionsCategory::General)
        UpdatePanelBlgrBlurOptionHeight();
}

// Refreshes only the duration section, under its own FRefrData bracket. The flag is down on
// return, so a caller must not count on one it raised before.
void TFormOptions::RefrDurationOptions()
{
    if (!Duration || !FServices->SelectedItem())
        return;
    FServices->FRefrData = true;
    try {
        Duration->Refresh();
    } catch (...) {
        FServices->FRefrData = false;
        throw;
    }
    FServices->FRefrData = false;
}

void TFormOptions::InitLangResource()
{
    // The general translation comes first, so that sections can then set texts of their own over
    // it.
    TranslateAll();
    for (TPanelSection *s :
         {static_cast<TPanelSection *>(Duration.get()), static_cast<TPanelSection *>(Sound.get()),
          static_cast<TPanelSection *>(Titles.get()), Speed.get(), Motion.get(), Background.get(),
          Image.get(), Enhance.get(), Filters.get()})
        if (s)
            s->InitLangResource();
}

void TFormOptions::ButtonApplyAllPhotosRefrEnabled()
{
    if (Duration)
        Duration->ButtonApplyAllPhotosRefrEnabled();
}

void TFormOptions::UpdatePanelBlgrBlurOptionHeight()
{
    // The section is held by its base class; if there is none, the cast gives null and nothing
    // happens.
    if (auto *background = dynamic_cast<TBackgroundSection *>(Background.get()))
        background->UpdatePanelBlgrBlurOptionHeight();
}

// The background row needs both the host's stretch setting and a clip whose position type is 1.
void TFormOptions::PlaceBackgroundSection(const TVideoItem &Item)
{
    const bool background = Host() && Host()->StretchInFrameEnabled() && Item.PositionInfo.Tp == 1;
    PanelEditBackground->SetVisible(background);
    // Showing the row again may have put it below the volume; taking over the volume's top moves
    // it in front. If it already stands higher, it stays.
    if (background && PanelAudioVolume->Visible() && PanelAudioVolume->Top() < PanelEditBackground->Top())
        PanelEditBackground->SetTop(PanelAudioVolume->Top());
}

// Applies a changed stretch setting to the row without a full refresh. Without a clip there is
// nothing to decide.
void TFormOptions::ApplyBackgroundToolRule()
{
    const TVideoItem *item = FServices->SelectedItem();
    if (!item)
        return;
    PlaceBackgroundSection(*item);
    if (FCategory == TOptionsCategory::General)
        UpdatePanelBlgrBlurOptionHeight();
}

// Finishes the delayed work of every section first and the shared synchronisation last, so that it
// also covers what the sections have just done.
void TFormOptions::FlushPending()
{
    for (TPanelSection *s :
         {static_cast<TPanelSection *>(Duration.get()), static_cast<TPanelSection *>(Sound.get()),
          static_cast<TPanelSection *>(Titles.get()), Speed.get(), Motion.get(), Background.get(),
          Image.get(), Enhance.get(), Filters.get()})
        if (s)
            s->FlushPending();
    FServices->FlushSynchr();
}

// The cross and the Apply button both come here, so neither takes changes back. Pending work is
// finished while the panel is still open and its clip selected.
void TFormOptions::ButtonCloseClick(TObject *)
{
    FlushPending();
    TrackingSourceImprove.clear();
    if (Host())
        Host()->HideOptionsContainer();
    Close();
    if (Host())
        Host()->AfterPanelClosed();
}

// The hint's countdown starts only if the program option allows it and the hint is not being shown
// at this moment, which the timer's tag of 1 marks.
void TFormOptions::DoShow()
{
    if (Host())
        Host()->StopAudioRecording();
    if (ProgramOptions.FormHintImprove && TimerHintImprove->Tag() == 0)
        TimerHintImprove->SetEnabled(true);
    TForm::DoShow();
}

void TFormOptions::DoHide()
{
    // A panel hidden before the 800 ms are over offers no hint.
    TimerHintImprove->SetEnabled(false);
    TForm::DoHide();
}

// In screen coordinates, 15 from the left of the improvements button and 6 above its lower edge: y
// = 36 in a button 42 high.
TPoint TFormOptions::ImproveHintPoint() const
{
    return ButtonCtgImprovement->ClientToScreen({15, ButtonCtgImprovement->Height() - 6});
}

void TFormOptions::TimerHintImproveTimer(TObject *)
{
    TimerHintImprove->SetEnabled(false);
    // Keeps DoShow from starting the timer again while the hint is being put up; the tag is
    // cleared below even after an exception.
    TimerHintImprove->SetTag(1);
    try {
        const TPoint p = ImproveHintPoint();
        // Drawn over the main window, so that it may reach beyond the docked panel; it stays while
        // the panel shows the clip it was offered for.
        ShowHintImprove(nullptr, p.X, p.Y, 0,
                        [this, panel = QPointer<QWidget>(Widget()), clip = FServices->SelectedIndex()] {
                            // The QPointer turns null once the widget is destroyed. Tested first,
                            // it keeps the rest of the condition from being evaluated then.
                            return panel && panel->isVisible() && FServices->SelectedIndex() == clip;
                        });
    } catch (...) {
        LogSwallowedException("TFormOptions.TimerHintImproveTimer");
    }
    TimerHintImprove->SetTag(0);
}

// Called after every refresh and by the watch. The hint either goes, when its condition no longer
// holds, or follows the button to its new place.
void TFormOptions::MoveImproveHintWithPanel()
{
    TFormHintImprove *hint = FormHintImprove();
    if (hint == nullptr)
        return;
    if (!hint->ContextVisible()) {
        // The panel went, with its container or by itself, or shows another clip: so does its
        // hint, and its fade-out with it, which would stay over whatever took the panel's place.
        hint->Dismiss();
        return;
    }
    // A hint that is not on screen has no position to correct.
    if (!hint->Visible())
        return;
    const TPoint p = ImproveHintPoint();
    MoveHintImprove(p.X, p.Y);
}

void TFormOptions::PanelMainResize(TObject *)
{
    if (Motion)
        Motion->FlushPending();
}

bool TFormOptions::ScrollBoxMouseWheel(int32_t WheelDelta)
{
    TControlScrollBar &bar = ScrollBox->VertScrollBar();
    bar.SetPosition(WheelScrollPosition(bar.Position(), WheelDelta, bar.Range()));
    // Reported as handled even at either end of the range, where the position does not change.
    return true;
}

// ---- the one panel ----

TFormOptionsHolder::~TFormOptionsHolder() = default;

// Creates the panel on first use, and anew after CloseFormOptions. It gets no owner component, as
// the unique_ptr alone is responsible for its life.
TFormOptions &TFormOptionsHolder::Get()
{
    if (!FForm)
        FForm = std::make_unique<TFormOptions>(nullptr, &FHost);
    return *FForm;
}

// Asks without creating: false when there has been no panel yet.
bool TFormOptionsHolder::IsFormOptionsVisible() const
{
    return FForm && FForm->Visible();
}

// Closes and destroys a visible panel, after which references obtained from Get are no longer
// valid. A hidden panel is left in place and used again by Get.
void TFormOptionsHolder::CloseFormOptions()
{
    if (!IsFormOptionsVisible())
        return;
    FForm->Close();
    FForm.reset();
}
