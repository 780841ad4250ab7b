/*
 * Builds the effect preset editor in code: the applied effects with their buttons above, the
 * settings of one effect type below. The constructor makes the fixed panels, has CreatePages fill
 * the page table, and only then scales, translates, loads and wires, since those steps need
 * existing controls. For a given type, EffectPageOf supplies a page index and base height,
 * ShowEffPage activates that page and settles its height, and FitPages sizes the page control
 * inside the scroll box. Curves and levels parameters live in the Tone object, which the form
 * points into and which calls back into the form to save.
 */
#include "src/clipeditors/FormEditPreset.h"

#include "platform/gr32/Curves.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/clipeditors/ClipEditorsHost.h"
#include "src/clipeditors/curves/FormLevels.h"
#include "src/clipeditors/curves/ToneExchange.h"
#include "src/effects/ImageFilters.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"

#include <QImage>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <initializer_list>

// Translates an effect type into an index into Pages and a base height in pixels. The indexes must
// agree with the numbers given to start in CreatePages. A positive height is a lower bound that
// ShowEffPage may raise, while 0 and -1 are special values.
TEffectPage EffectPageOf(int32_t EffectType)
{
    switch (EffectType) {
    case eftGrayScaleEffect:
    case eftNegativeEffect:
    case eftMonochromeEffect:
    case eftEmbossEffect:
    case eftLightnessEffect:
    case eftDarknessEffect:
    case eftJitterEffect:
    case eftAdditiveNoiseEffect:
    case eftRotateChannelEffect:
        // These types share the page that says there are no parameters. Height 0 skips the
        // measuring in ShowEffPage, so FitPages falls back to the minimum height.
        return {0, 0};
    case eftBCSHEffect:
        return {1, 150};
    case eftHSLCorrectEffect:
        return {2, 120};
    case eftVignetteEffect:
        return {4, 210};
    case eftSepiaEffect:
        return {5, 115};
    case eftPixelizedEffect:
        return {6, 150};
    case eftNewCoolMaskEffect:
        return {8, 145};
    case eftLevelsEffect:
        return {11, 350};
    case eftPhotoNoise_Effect:
        return {13, 80};
    case eftNewCoolLightEffect:
        return {15, 290};
    case eftToningEffect:
        return {18, 170};
    case eftCurvesEffect:
        return {20, 100};
    case eftShakeEffect:
        return {21, 110};
    case eftVillusEffect:
        return {22, 110};
    case eftHorizLineEffect:
        return {23, 125};
    case eftVertLineEffect:
        return {24, 110};
    case eftVideoOverlayEffect:
        // The height depends on how many thumbnails are loaded, so -1 is only a marker that
        // ShowEffPage replaces with the result of VideoOverlayPageHeight.
        return {25, -1};
    default:
        // A type without a case still gets a usable page, the one without parameters.
        return {0, 150};
    }
}

// Staying 2 pixels below the visible height keeps a short page from calling up the scroll bar: 300
// gives 298. The floor of 35 covers a scroll box squeezed almost flat, where 20 would otherwise
// give 18.
int32_t EffectPageMinHeight(int32_t ScrollClientHeight)
{
    return std::max(35, ScrollClientHeight - 2);
}

// Counts the thumbnails in rows of two, rounding an odd one up to a full row. The division comes
// before the multiplication, so only whole rows count: 5 thumbnails of height 76 with border 12
// below a browser top of 86 make 3 * 88 + 86 + 30 = 380.
int32_t VideoOverlayPageHeight(int32_t Count, int32_t ThumbHeight, int32_t VertBorder, int32_t BrowserTop)
{
    return (Count + 1) / 2 * (ThumbHeight + VertBorder) + BrowserTop + 30;
}

namespace
{

// One more than the highest page index, 25. Page writes into Pages without a bounds check, so a
// page with a higher index needs this raised first.
constexpr int32_t kPageCount = 26;

// Owner and Parent play different parts: the owner frees the control and finds it by name, the
// parent shows it. Callers pass the form as owner even for deeply nested controls, so the returned
// pointer must not be deleted by hand and FindComponent on the form reaches it.
template <class T> T *Make(TComponent *Owner, TWinControl *Parent, const char *Name)
{
    auto *c = new T(Owner);
    c->SetName(QString::fromLatin1(Name));
    c->SetParent(Parent);
    return c;
}

} // namespace

// AHost may be null, in which case the preview at the end is skipped. Tone is created in the
// initializer list because the body takes pointers into it straight away.
TFormEditPreset::TFormEditPreset(TComponent *AOwner, TClipEditorsHost *AHost)
    : TForm(AOwner), Host(AHost), Tone(std::make_unique<TToneExchange>())
{
    // Both pointers refer to members inside Tone and would dangle if Tone were replaced by another
    // object.
    CurvesParams = &Tone->CurvesParams;
    LevelsParams = &Tone->LevelsParams;
    CurvesReset(*CurvesParams, true);
    // The curves window and the levels frame are handed Host and Tone but not this form, so this
    // callback is their way to have the form save its current parameters.
    Tone->SaveCurrentParam = [this] { SaveCurrentParam(true); };
    SetName(QStringLiteral("FormEditPreset"));
    SetBorderStyle(bsNone);
    SetCaption(QStringLiteral("Настройки пресета"));
    SetClientWidth(316);
    SetClientHeight(581);
    SetColor(TColor(0xF8F8F8));

    PanelTitle1 = Make<TPanel>(this, this, "PanelTitle1");
    PanelTitle1->SetBevelOuter(bvNone);
    PanelTitle1->SetShowCaption(false);
    PanelTitle1->SetHeight(23);
    PanelTitle1->SetAlign(alTop);
    LabelEfects = Make<TLabel>(this, PanelTitle1, "LabelEfects");
    LabelEfects->SetCaption(QStringLiteral("Эффекты:"));
    LabelEfects->SetBounds(8, 3, 200, 17);

    PanelMainControls = Make<TPanel>(this, this, "PanelMainControls");
    PanelMainControls->SetBevelOuter(bvNone);
    PanelMainControls->SetShowCaption(false);
    // Controls aligned to the same edge stack by position, so Top is set before the alignment to
    // put this panel below the title of height 23.
    PanelMainControls->SetTop(23);
    PanelMainControls->SetHeight(157);
    PanelMainControls->SetAlign(alTop);
    // Matches the splitter's minimum size of 100, so neither dragging nor layout squeezes the list
    // and its buttons below that.
    PanelMainControls->Constraints().SetMinHeight(100);
    PanelCurrentAlpha = Make<TPanel>(this, PanelMainControls, "PanelCurrentAlpha");
    PanelCurrentAlpha->SetBevelOuter(bvNone);
    PanelCurrentAlpha->SetShowCaption(false);
    PanelCurrentAlpha->SetHeight(31);
    PanelCurrentAlpha->SetAlign(alBottom);
    // Hidden at first, as there is no selected effect whose strength it could show; UpdateBtns
    // turns it on.
    PanelCurrentAlpha->SetVisible(false);
    LabelPowerEffect = Make<TLabel>(this, PanelCurrentAlpha, "LabelPowerEffect");
    LabelPowerEffect->SetCaption(QStringLiteral("Сила эффекта"));
    LabelPowerEffect->SetBounds(8, 7, 100, 17);
    TrackBarCurrentAlpha = Make<TTrackBar>(this, PanelCurrentAlpha, "TrackBarCurrentAlpha");
    TrackBarCurrentAlpha->SetMax(255);
    TrackBarCurrentAlpha->SetPosition(255);
    TrackBarCurrentAlpha->SetBounds(112, 4, 196, 24);
    PanelBtns = Make<TPanel>(this, PanelMainControls, "PanelBtns");
    PanelBtns->SetBevelOuter(bvNone);
    PanelBtns->SetShowCaption(false);
    PanelBtns->SetHeight(34);
    PanelBtns->SetAlign(alBottom);
    // Makes a square button in PanelBtns. The ones that act on existing entries start disabled
    // because the list starts empty; UpdateBtns takes over their state from there.
    const auto button = [this](const char *Name, const char16_t *Caption, const char16_t *Hint, int32_t Left,
                               bool Enabled) {
        auto *b = Make<TButton>(this, PanelBtns, Name);
        b->SetCaption(QString::fromUtf16(Caption));
        b->SetHint(QString::fromUtf16(Hint));
        b->SetShowHint(true);
        b->SetBounds(Left, 3, 28, 28);
        b->SetEnabled(Enabled);
        return b;
    };
    BtnAddEffect = button("BtnAddEffect", u"+", u"Добавить эффект", 4, true);
    BtnDeleteEffectApply =
        button("BtnDeleteEffectApply", u"−", u"Удалить выбранный эффект из списка", 34, false);
    BtnPresetItemUp = button("BtnPresetItemUp", u"↑",
                             u"Переместить выбранный эффект в списке выше на одну позицию", 78, false);
    BtnPresetItemDown = button("BtnPresetItemDown", u"↓",
                               u"Переместить выбранный эффект в списке ниже на одну позицию", 108, false);
    BtnClearEffectsApply = button("BtnClearEffectsApply", u"×", u"Очистить список эффектов", 284, false);
    // Anchored to the right edge, so it keeps its distance from that edge when the panel changes
    // width, while the other buttons stay on the left.
    BtnClearEffectsApply->SetAnchors({akTop, akRight});
    ListBoxApplyedEffects = Make<TListBox>(this, PanelMainControls, "ListBoxApplyedEffects");
    ListBoxApplyedEffects->SetItemHeight(24);
    // Takes the space that the two bottom panels leave, so the list shrinks by 31 pixels when the
    // strength panel appears.
    ListBoxApplyedEffects->SetAlign(alClient);

    Splitter = Make<TSplitter>(this, this, "Splitter");
    // A splitter starts aligned left at the form's full height: aligned first, then given its height.
    Splitter->SetAlign(alTop);
    // 180 is the title's 23 plus the 157 of the panel above, so the splitter comes to lie directly
    // below the panel it resizes.
    Splitter->SetTop(180);
    Splitter->SetHeight(4);
    Splitter->SetMinSize(100);
    Splitter->SetCursor(crVSplit);

    PanelMain = Make<TPanel>(this, this, "PanelMain");
    PanelMain->SetBevelOuter(bvNone);
    PanelMain->SetShowCaption(false);
    PanelMain->SetAlign(alClient);
    PanelTitle2 = Make<TPanel>(this, PanelMain, "PanelTitle2");
    PanelTitle2->SetBevelOuter(bvNone);
    PanelTitle2->SetShowCaption(false);
    PanelTitle2->SetHeight(23);
    PanelTitle2->SetAlign(alTop);
    LabelRotationCaption = Make<TLabel>(this, PanelTitle2, "LabelRotationCaption");
    LabelRotationCaption->SetCaption(QStringLiteral("Настройки эффекта:"));
    LabelRotationCaption->SetBounds(8, 3, 200, 17);
    ScrollBox = Make<TScrollBox>(this, PanelMain, "ScrollBox");
    ScrollBox->SetAlign(alClient);
    ScrollBox->HorzScrollBar().SetVisible(false);
    // Not aligned: the scroll box scrolls only over its unaligned children.
    PageControlEffectsParams = Make<TPageControl>(this, ScrollBox, "PageControlEffectsParams");
    PageControlEffectsParams->SetBounds(0, 0, 316, 150);

    // Owned by the form and created disabled, so it does not fire until something enables it.
    TimerApplyEff = new TTimer(this);
    TimerApplyEff->SetName(QStringLiteral("TimerApplyEff"));
    TimerApplyEff->SetInterval(200);
    TimerApplyEff->SetEnabled(false);

    CreatePages();
    // Relative to the standard 96 pixels per inch: 120 gives 1.25. The scaling that follows visits
    // the combo boxes the form owns, so it has to come after CreatePages.
    ScreenScale = float(Screen->PixelsPerInch()) / 96.0f;
    ScaleListHeights(ScreenScale);
    TranslateForm(this, QString());
    // The blend operations shown in the toning and overlay pages, in table order.
    for (int32_t i = 0; i < MassRenderCount; ++i)
        if (MassRenderOperations[size_t(i)].Shown == QStringLiteral("1")) {
            // Records which table row each visible entry stands for, because hidden operations
            // leave gaps. If rows 0, 2 and 5 are shown, item 1 of a box means row 2. One map
            // serves both boxes only while they are filled together, in the same order and
            // unsorted.
            MassRenderAct.push_back(i);
            ComboBoxToningMode->Items().Add(MassRenderOperations[size_t(i)].Name);
            ComboBoxVideoOverlayMode->Items().Add(MassRenderOperations[size_t(i)].Name);
        }
    // With no shown operation the boxes are empty, and -1 leaves them without a selection.
    ComboBoxToningMode->SetItemIndex(MassRenderAct.empty() ? -1 : 0);
    ComboBoxVideoOverlayMode->SetItemIndex(MassRenderAct.empty() ? -1 : 0);
    ShowInfo = [](const QString &Text) {
        ShowMessageBoxStyled(Text, MB_ICONINFORMATION, QString(), nullptr);
    };
    WireTools();
    // Thumbnail sizes are set before the pictures are loaded, here and for the overlay browser, so
    // loading already works with the final sizes.
    ImageEnMViewPhotoNoise->SetThumbWidth(124);
    ImageEnMViewPhotoNoise->SetThumbHeight(110);
    ImageEnMViewPhotoNoise->SetVertBorder(4);
    LoadImages(2, ImageEnMViewPhotoNoise);
    BrowserVideoEffects->SetThumbWidth(116);
    BrowserVideoEffects->SetThumbHeight(76);
    BrowserVideoEffects->SetHorizBorder(12);
    BrowserVideoEffects->SetVertBorder(12);
    BrowserVideoEffects->SetSelectionWidth(3);
    BrowserVideoEffects->SoftShadow.Enabled = true;
    InitBrowserVideoEffects();
    FitToningGradStyleDropWidth();
    // The width is measured again at each opening, which picks up items or a font changed since
    // construction. The delayed call is tied to the box's widget, so it is dropped if that widget
    // is destroyed before it runs.
    ComboBoxToningGradStyle->OnDropDown = [this](TObject *) {
        FitToningGradStyleDropWidth();
        // The list is placed by the box after this; it is moved once it is shown.
        QTimer::singleShot(0, ComboBoxToningGradStyle->Widget(), [this] { AlignToningGradStyleDropDown(); });
    };
    // The overlay browser gives up room for a scroll bar only when it has something to scroll,
    // while the grain browser below reserves it at all times.
    Pages[25]->OnResize = [this](TObject *) { SpreadThumbnails(BrowserVideoEffects, false); };
    PageControlSettingPhotoNoise->OnResize = [this](TObject *) {
        SpreadThumbnails(ImageEnMViewPhotoNoise, true);
    };
    // Wired after the default values and lists are in place, so handlers attached here do not
    // react to that setup.
    WireList();
    WirePages();
    // eftNone has no case in EffectPageOf, so the form opens on page 0 with the default height.
    ShowEffPage(eftNone);
    // Lets the main window store the stack it holds.
    SaveCurrentParam(false);
    if (Host)
        Host->DoPreview();
}

// The frame also holds on to Tone, so it goes first, while Tone and the pages still exist. The
// reset does nothing if the levels page was never shown or CloseTools has already run.
TFormEditPreset::~TFormEditPreset()
{
    // The frame is parented into a page of this form.
    FLevelsFrame.reset();
}

// Makes one settings page and files it under Index. Tabs stay hidden because the effect type alone
// decides which page is active. Index is not the position among the sheets, as the numbering has
// gaps: index 4 is the fourth sheet made. Pages must already have its full size.
TTabSheet *TFormEditPreset::Page(int32_t Index, const char *Name)
{
    auto *sheet = new TTabSheet(this);
    sheet->SetName(QString::fromLatin1(Name));
    sheet->SetPageControl(PageControlEffectsParams);
    sheet->SetCaption(QString::number(Index));
    sheet->SetTabVisible(false);
    Pages[size_t(Index)] = sheet;
    return sheet;
}

// Lays out the pages from top to bottom with a few local helpers that share two variables, the
// current parent and the vertical position y. Row helpers place their controls at y and move it
// on, so the order of the calls is the order on screen. It must run once, before any code that
// uses the controls.
void TFormEditPreset::CreatePages()
{
    // Indexes without a page (3, 7, 9, 10, 12, 14, 16, 17 and 19) stay null, and ShowEffPage
    // relies on that to fall back to page 0.
    Pages.assign(kPageCount, nullptr);
    int32_t y = 0;
    TWinControl *parent = nullptr;
    // A captioned bar on its own row.
    const auto bar = [&](const char *Name, const char *LabelName, const char16_t *Caption, int32_t Min,
                         int32_t Max, int32_t Position) {
        auto *label = Make<TLabel>(this, parent, LabelName);
        label->SetCaption(QString::fromUtf16(Caption));
        label->SetBounds(8, y + 4, 110, 17);
        auto *b = Make<TTrackBar>(this, parent, Name);
        // The range goes in before the position, because a track bar clips its position to the
        // range it has at that moment.
        b->SetMin(Min);
        b->SetMax(Max);
        b->SetPosition(Position);
        b->SetTickStyle(tsNone);
        b->SetBounds(120, y, 180, 24);
        // A bar row takes 28 pixels. On page 1 the three bars stand at 6, 34 and 62, and the reset
        // button follows at 90.
        y += 28;
        return b;
    };
    // Takes its parent as an argument, unlike the row helpers, because radio buttons exclude each
    // other only within one parent. It leaves y alone, so several can stand in one row and the
    // caller moves on.
    const auto radio = [&](TWinControl *Parent, const char *Name, const char16_t *Caption, int32_t Left,
                           int32_t Top) {
        auto *r = Make<TRadioButton>(this, Parent, Name);
        r->SetCaption(QString::fromUtf16(Caption));
        r->SetBounds(Left, Top, 100, 20);
        return r;
    };
    const auto check = [&](const char *Name, const char16_t *Caption) {
        auto *c = Make<TCheckBox>(this, parent, Name);
        c->SetCaption(QString::fromUtf16(Caption));
        c->SetBounds(8, y, 290, 20);
        y += 24;
        return c;
    };
    const auto combo = [&](const char *Name, const char *LabelName, const char16_t *Caption,
                           std::initializer_list<const char16_t *> Items) {
        auto *label = Make<TLabel>(this, parent, LabelName);
        label->SetCaption(QString::fromUtf16(Caption));
        label->SetBounds(8, y + 3, 110, 17);
        auto *c = Make<TComboBox>(this, parent, Name);
        c->SetStyle(csDropDownList);
        for (const char16_t *item : Items)
            c->Items().Add(QString::fromUtf16(item));
        // A box made without items gets -1; the two blend mode boxes start this way and are filled
        // by the constructor.
        c->SetItemIndex(Items.size() > 0 ? 0 : -1);
        c->SetBounds(120, y, 180, 24);
        y += 28;
        return c;
    };
    const auto clear = [&](const char *Name) {
        auto *b = Make<TButton>(this, parent, Name);
        b->SetCaption(QStringLiteral("Сброс"));
        // Its right edge, 220 + 80, lines up with that of the bars at 120 + 180.
        b->SetBounds(220, y, 80, 26);
        y += 30;
        return b;
    };
    // A fixed picture of a row, from a file under the program folder.
    const auto picture = [&](TWinControl *Parent, const char *Name, const QString &File, int32_t Left,
                             int32_t Top) {
        auto *image = Make<TImage>(this, Parent, Name);
        // A file that cannot be read yields a null image without an error, so the picture stays
        // blank but keeps its place and size.
        image->SetPicture(QImage(ProgramFolder + File));
        image->SetStretch(true);
        image->SetBounds(Left, Top, 64, 42);
        return image;
    };
    const auto frame = [&](TWinControl *Parent, const char *Name) {
        // A hollow frame for marking a picture: at 70 by 48 it is 3 pixels larger on each side
        // than the 64 by 42 pictures. It is disabled, so it does not take clicks itself.
        auto *shape = Make<TShape>(this, Parent, Name);
        shape->Brush().Style = bsClear;
        shape->Pen().Color = TColor(0xD6AD33); // RGB 51, 173, 214, as the picture catalogue marks
        shape->Pen().Width = 2;
        shape->SetEnabled(false);
        shape->SetBounds(0, 0, 70, 48);
        return shape;
    };
    // Has to be the first call for each page, as it points the shared parent at the new sheet and
    // takes y back to the top margin.
    const auto start = [&](int32_t Index, const char *Name) {
        parent = Page(Index, Name);
        y = 6;
    };

    // This page must exist, since it also stands in for any index that has none.
    start(0, "sTabSheet7");
    LabelNoParams1 = Make<TLabel>(this, parent, "LabelNoParams1");
    LabelNoParams1->SetCaption(QStringLiteral("Нет параметров"));
    LabelNoParams1->SetBounds(8, 8, 200, 17);

    start(1, "PageBCS");
    TrackBarBrightness = bar("TrackBarBrightness", "LabelBrightness", u"Яркость:", -100, 100, 0);
    TrackBarContrast = bar("TrackBarContrast", "LabelContrast", u"Контраст:", -100, 100, 0);
    TrackBarSaturation = bar("TrackBarSaturation", "LabelSaturation", u"Насыщенность:", -100, 100, 0);
    ButtonClearBCS = clear("ButtonClearBCS");

    start(2, "PageHSL");
    TrackBarHue = bar("TrackBarHue", "LabelHue", u"Цветовой тон:", -180, 180, 0);
    TrackBarLightness = bar("TrackBarLightness", "LabelLightness", u"Свечение:", -255, 255, 0);
    ButtonClearHSL = clear("ButtonClearHSL");

    start(4, "PageEffectVignette");
    TrackBarVignette1 = bar("TrackBarVignette1", "LabelVignette1", u"Размер:", 80, 120, 80);
    TrackBarVignette2 = bar("TrackBarVignette2", "LabelVignette2", u"Прозрачность:", 0, 255, 55);
    ShapeVignette = frame(parent, "ShapeVignette");
    // The offset of 3 leaves room above the pictures for the frame, which needs 48 pixels of the
    // 50 this row takes.
    ImageVignette1 = picture(parent, "ImageVignette1", QStringLiteral("Resources/Vignette/0.jpg"), 11, y + 3);
    ImageVignette2 =
        picture(parent, "ImageVignette2", QStringLiteral("Resources/Vignette/1.jpg"), 111, y + 3);
    ImageVignette3 =
        picture(parent, "ImageVignette3", QStringLiteral("Resources/Vignette/2.jpg"), 211, y + 3);
    y += 50;
    // Lying directly on the page, these three form one group, and checking one clears the others
    // without a handler.
    ButtonVignette1 = radio(parent, "ButtonVignette1", u"1", 30, y);
    ButtonVignette2 = radio(parent, "ButtonVignette2", u"2", 130, y);
    ButtonVignette3 = radio(parent, "ButtonVignette3", u"3", 230, y);
    // At the default width of 100 the last button would reach 330, past the page width of 316.
    for (TRadioButton *r : {ButtonVignette1, ButtonVignette2, ButtonVignette3})
        r->SetWidth(50);
    y += 24;
    CheckBoxVignetteDinScale = check("CheckBoxVignetteDinScale", u"Динамическое изменение размера");
    TrackBarScaleSmooth = bar("TrackBarScaleSmooth", "LabelScaleSmooth", u"Скорость:", 2, 10, 3);
    // Disabled to match the check box above, which starts unchecked.
    TrackBarScaleSmooth->SetEnabled(false);
    ButtonClearVignette = clear("ButtonClearVignette");

    start(5, "PageEffectSepia");
    PanelImageMask1 = Make<TPanel>(this, parent, "PanelImageMask1");
    PanelImageMask1->SetBevelOuter(bvNone);
    PanelImageMask1->SetShowCaption(false);
    PanelImageMask1->SetBounds(0, 3, 316, 54);
    PanelImageMask2 = Make<TPanel>(this, parent, "PanelImageMask2");
    PanelImageMask2->SetBevelOuter(bvNone);
    PanelImageMask2->SetShowCaption(false);
    PanelImageMask2->SetBounds(0, 57, 316, 54);
    // Both rows are one choice: a click in one row clears the other.
    // The button stands left of its picture: two rows under each other fit the page's height.
    ShapeMaskSelect = frame(PanelImageMask1, "ShapeMaskSelect");
    {
        // Pointers to the member pointers let one loop fill all six. Even i goes to the upper row,
        // odd i to the lower, and i / 2 picks the column: i = 3 fills ImageMask4 from 3.jpg, in
        // the lower row at 132.
        TImage **images[6] = {&ImageMask1, &ImageMask2, &ImageMask3, &ImageMask4, &ImageMask5, &ImageMask6};
        for (int32_t i = 0; i < 6; ++i) {
            const QByteArray name = "ImageMask" + QByteArray::number(i + 1);
            *images[i] = picture(i % 2 == 0 ? PanelImageMask1 : PanelImageMask2, name.constData(),
                                 QStringLiteral("Resources/OldPhoto/%1.jpg").arg(i), 32 + 100 * (i / 2), 6);
        }
    }
    // The numbering runs down the columns like the pictures: 1, 3 and 5 above, 2, 4 and 6 below.
    ButtonMask1 = radio(PanelImageMask1, "ButtonMask1", u"", 8, 17);
    ButtonMask3 = radio(PanelImageMask1, "ButtonMask3", u"", 108, 17);
    ButtonMask5 = radio(PanelImageMask1, "ButtonMask5", u"", 208, 17);
    ButtonMask2 = radio(PanelImageMask2, "ButtonMask2", u"", 8, 17);
    ButtonMask4 = radio(PanelImageMask2, "ButtonMask4", u"", 108, 17);
    ButtonMask6 = radio(PanelImageMask2, "ButtonMask6", u"", 208, 17);
    for (TRadioButton *r : {ButtonMask1, ButtonMask2, ButtonMask3, ButtonMask4, ButtonMask5, ButtonMask6})
        r->SetWidth(20);
    // Each panel is a radio group of its own, so the toolkit clears only buttons in the same row.
    // The Checked test ensures that a button being cleared does not in turn clear the row just
    // chosen. The loop variable r is captured by value because it is gone when the click comes.
    for (TRadioButton *r : {ButtonMask1, ButtonMask3, ButtonMask5})
        r->OnClick = [this, r](TObject *) {
            if (r->Checked())
                for (TRadioButton *o : {ButtonMask2, ButtonMask4, ButtonMask6})
                    o->SetChecked(false);
        };
    for (TRadioButton *r : {ButtonMask2, ButtonMask4, ButtonMask6})
        r->OnClick = [this, r](TObject *) {
            if (r->Checked())
                for (TRadioButton *o : {ButtonMask1, ButtonMask3, ButtonMask5})
                    o->SetChecked(false);
        };

    start(6, "PagePixelized");
    TrackBarPizelizationX = bar("TrackBarPizelizationX", "LabelPixelization", u"Размер ячейки:", 2, 100, 20);
    // The bar helper returns only the track bar, so the label is fetched by its name. This works
    // because Make gives the form as owner, and the name must stay equal to the one passed above
    // or the pointer becomes null.
    LabelPixelization = dynamic_cast<TLabel *>(FindComponent(QStringLiteral("LabelPixelization")));
    CheckBoxPizelizationAuto = check("CheckBoxPizelizationAuto", u"Авто - на основе размера изображения");

    start(8, "PageNewColorMask");
    BtnOpenNewMaskFile = Make<TButton>(this, parent, "BtnOpenNewMaskFile");
    BtnOpenNewMaskFile->SetCaption(QStringLiteral("Выбрать маску из файла"));
    BtnOpenNewMaskFile->SetBounds(8, y, 290, 26);
    y += 30;
    ListBoxNewCoolMaskEffect = Make<TListBox>(this, parent, "ListBoxNewCoolMaskEffect");
    for (const char16_t *item : {u"Сложение", u"Мягкий свет", u"Осветление"})
        ListBoxNewCoolMaskEffect->Items().Add(QString::fromUtf16(item));
    // Preselects the second entry; the index follows the order of the texts in the loop above.
    ListBoxNewCoolMaskEffect->SetItemIndex(1);
    ListBoxNewCoolMaskEffect->SetBounds(8, y, 130, 60);
    {
        // The page asks three independent questions: fill or fit, horizontal place and vertical
        // place. Each gets a panel so that its buttons form a separate group; directly on the
        // page, choosing one would clear the answers to the others.
        auto *fill = Make<TPanel>(this, parent, "PanelNewMaskFill");
        fill->SetBevelOuter(bvNone);
        fill->SetShowCaption(false);
        fill->SetBounds(150, y, 150, 48);
        RadioButtonFillImage = radio(fill, "RadioButtonFillImage", u"Заполнение", 0, 0);
        RadioButtonFitImage = radio(fill, "RadioButtonFitImage", u"Умещение", 0, 24);
        RadioButtonFillImage->SetChecked(true);
    }
    y += 64;
    {
        auto *h = Make<TPanel>(this, parent, "PanelNewMaskH");
        h->SetBevelOuter(bvNone);
        h->SetShowCaption(false);
        h->SetBounds(0, y, 316, 22);
        RadioButtonHLeft = radio(h, "RadioButtonHLeft", u"Слева", 8, 0);
        RadioButtonHRight = radio(h, "RadioButtonHRight", u"Справа", 108, 0);
        RadioButtonHCenter = radio(h, "RadioButtonHCenter", u"Центр", 208, 0);
        RadioButtonHCenter->SetChecked(true);
        auto *v = Make<TPanel>(this, parent, "PanelNewMaskV");
        v->SetBevelOuter(bvNone);
        v->SetShowCaption(false);
        v->SetBounds(0, y + 24, 316, 22);
        RadioButtonVUp = radio(v, "RadioButtonVUp", u"Сверху", 8, 0);
        RadioButtonVDown = radio(v, "RadioButtonVDown", u"Снизу", 108, 0);
        RadioButtonVCenter = radio(v, "RadioButtonVCenter", u"Центр", 208, 0);
        RadioButtonVCenter->SetChecked(true);
    }

    // Only the empty sheet is made here. Its content is the levels frame, which ShowLevelsFrame
    // creates on demand and CloseTools frees.
    start(11, "TabSheetFrameLoad");

    start(13, "TabSheetPhotoNoise");
    ComboBoxPhotoNoise =
        combo("ComboBoxPhotoNoise", "LabelPhotoNoise", u"Тип зерна:", {u"Грубое зерно", u"Мелкое зерно"});
    PageControlSettingPhotoNoise = Make<TPageControl>(this, parent, "PageControlSettingPhotoNoise");
    PageControlSettingPhotoNoise->SetBounds(0, y, 316, 40);
    {
        // The inner sheets are built by hand and not through Page, which would attach them to the
        // outer page control and enter them in Pages.
        auto *one = new TTabSheet(this);
        one->SetName(QStringLiteral("TabSheetPhotoNoise1"));
        one->SetPageControl(PageControlSettingPhotoNoise);
        one->SetTabVisible(false);
        auto *two = new TTabSheet(this);
        two->SetName(QStringLiteral("TabSheetPhotoNoise2"));
        two->SetPageControl(PageControlSettingPhotoNoise);
        two->SetTabVisible(false);
        // The bar helper writes to the shared parent and y, so both are saved, pointed at the
        // inner sheet for one row, and put back. Without that, later rows of this page would land
        // inside the nested sheet.
        TWinControl *const outer = parent;
        const int32_t outerY = y;
        parent = one;
        y = 4;
        TrackBarPhotoNoiseVal = bar("TrackBarPhotoNoiseVal", "LabelPhotoNoiseVal", u"Значение:", 1, 255, 75);
        ImageEnMViewPhotoNoise = Make<TImageEnMView>(this, two, "ImageEnMViewPhotoNoise");
        ImageEnMViewPhotoNoise->SetAlign(alClient);
        PageControlSettingPhotoNoise->SetActivePageIndex(0);
        parent = outer;
        y = outerY;
    }

    start(15, "TabSheetLightEffects");
    ButtonLightEffOpenImage = Make<TButton>(this, parent, "ButtonLightEffOpenImage");
    ButtonLightEffOpenImage->SetCaption(QStringLiteral("Выбрать световой эффект"));
    ButtonLightEffOpenImage->SetBounds(8, y, 290, 26);
    y += 30;
    {
        // Three panels again keep the three choices apart, stacked 24 pixels from one another.
        auto *fill = Make<TPanel>(this, parent, "PanelLightEffFill");
        fill->SetBevelOuter(bvNone);
        fill->SetShowCaption(false);
        fill->SetBounds(0, y, 316, 22);
        RadioButtonLightEffFill = radio(fill, "RadioButtonLightEffFill", u"Заполнение", 8, 0);
        RadioButtonLightEffFit = radio(fill, "RadioButtonLightEffFit", u"Умещение", 158, 0);
        RadioButtonLightEffFill->SetChecked(true);
        auto *h = Make<TPanel>(this, parent, "PanelLightEffH");
        h->SetBevelOuter(bvNone);
        h->SetShowCaption(false);
        h->SetBounds(0, y + 24, 316, 22);
        RadioButtonLightEffHLeft = radio(h, "RadioButtonLightEffHLeft", u"Слева", 8, 0);
        RadioButtonLightEffHRight = radio(h, "RadioButtonLightEffHRight", u"Справа", 108, 0);
        RadioButtonLightEffHCenter = radio(h, "RadioButtonLightEffHCenter", u"Центр", 208, 0);
        RadioButtonLightEffHCenter->SetChecked(true);
        auto *v = Make<TPanel>(this, parent, "PanelLightEffV");
        v->SetBevelOuter(bvNone);
        v->SetShowCaption(false);
        v->SetBounds(0, y + 48, 316, 22);
        RadioButtonLightEffVTop = radio(v, "RadioButtonLightEffVTop", u"Сверху", 8, 0);
        RadioButtonLightEffHBottom = radio(v, "RadioButtonLightEffHBottom", u"Снизу", 108, 0);
        RadioButtonLightEffVCenter = radio(v, "RadioButtonLightEffVCenter", u"Центр", 208, 0);
        RadioButtonLightEffVCenter->SetChecked(true);
    }
    // Steps past all three panels at once: the last begins at 48 and is 22 high, which leaves a
    // gap of 4.
    y += 74;
    TrackBarSunlightMaskZoom =
        bar("TrackBarSunlightMaskZoom", "LabelSunlightMaskZoom", u"Масштаб:", 100, 170, 100);
    TrackBarMaskSaturation =
        bar("TrackBarMaskSaturation", "LabelMaskSaturation", u"Насыщенность:", -100, 100, 50);
    {
        auto *flips = Make<TPanel>(this, parent, "PanelSunlightFlips");
        flips->SetBevelOuter(bvNone);
        flips->SetShowCaption(false);
        flips->SetBounds(0, y, 316, 28);
        // Each in a group of its own, so each may stay down or come up alone.
        BtnSunlightFlipV = Make<TSpeedButton>(this, flips, "BtnSunlightFlipV");
        BtnSunlightFlipV->SetHint(QStringLiteral("Отразить по вертикали"));
        BtnSunlightFlipV->SetShowHint(true);
        BtnSunlightFlipV->SetCaption(QStringLiteral("↕"));
        BtnSunlightFlipV->SetGroupIndex(1);
        BtnSunlightFlipV->SetAllowAllUp(true);
        BtnSunlightFlipV->SetBounds(8, 2, 26, 24);
        BtnSunlightFlipH = Make<TSpeedButton>(this, flips, "BtnSunlightFlipH");
        BtnSunlightFlipH->SetHint(QStringLiteral("Отразить по горизонтали"));
        BtnSunlightFlipH->SetShowHint(true);
        BtnSunlightFlipH->SetCaption(QStringLiteral("↔"));
        BtnSunlightFlipH->SetGroupIndex(2);
        BtnSunlightFlipH->SetAllowAllUp(true);
        BtnSunlightFlipH->SetBounds(38, 2, 26, 24);
        y += 30;
    }
    {
        auto *heading = Make<TLabel>(this, parent, "LabelSunlightSecure");
        heading->SetCaption(QStringLiteral("Защита области изображения"));
        heading->SetBounds(8, y, 290, 17);
        y += 20;
    }
    CheckBoxrSecureImageNewMask = check("CheckBoxrSecureImageNewMask", u"Защитить изображение от изменения");
    TrackBarSecureImageNewMaskSize =
        bar("TrackBarSecureImageNewMaskSize", "LabelSunlightSecureSize", u"Размер:", 0, 100, 50);
    TrackBarSecureImageNewMaskX =
        bar("TrackBarSecureImageNewMaskX", "LabelSunlightSecureX", u"По X:", 0, 100, 50);
    TrackBarSecureImageNewMaskY =
        bar("TrackBarSecureImageNewMaskY", "LabelSunlightSecureY", u"По Y:", 0, 100, 50);
    LabelSunlightSecureSize =
        dynamic_cast<TLabel *>(FindComponent(QStringLiteral("LabelSunlightSecureSize")));
    LabelSunlightSecureX = dynamic_cast<TLabel *>(FindComponent(QStringLiteral("LabelSunlightSecureX")));
    LabelSunlightSecureY = dynamic_cast<TLabel *>(FindComponent(QStringLiteral("LabelSunlightSecureY")));

    start(18, "TabSheetTonerize");
    // Left empty here; the constructor adds the blend operations from their table.
    ComboBoxToningMode = combo("ComboBoxToningMode", "LabelToningMode", u"Режим:", {});
    {
        // The three choices lie in panels of their own and are grouped by hand.
        const auto row = [&](const char *PanelName, const char *Name, const char16_t *Caption) {
            // Returns the panel together with its radio button, because the caller still has to
            // add the controls for that choice, such as colour samples, to the same panel.
            auto *p = Make<TPanel>(this, parent, PanelName);
            p->SetBevelOuter(bvNone);
            p->SetShowCaption(false);
            p->SetBounds(0, y, 316, 26);
            y += 28;
            return std::pair<TPanel *, TRadioButton *>(p, radio(p, Name, Caption, 8, 3));
        };
        auto [p1, r1] = row("PanelToning1", "RadioButtonToning1", u"Сплошное");
        RadioButtonToning1 = r1;
        ShapeToning1Color = Make<TShape>(this, p1, "ShapeToning1Color");
        ShapeToning1Color->SetBounds(150, 3, 40, 20);
        auto [p2, r2] = row("PanelToning2", "RadioButtonToning2", u"Градиентное");
        RadioButtonToning2 = r2;
        ShapeToningGrad1 = Make<TShape>(this, p2, "ShapeToningGrad1");
        ShapeToningGrad1->SetBounds(150, 3, 40, 20);
        ShapeToningGrad2 = Make<TShape>(this, p2, "ShapeToningGrad2");
        ShapeToningGrad2->SetBounds(196, 3, 40, 20);
        // The shared parent is still the page, so this box takes a row of its own between the
        // second and third choice. Its texts may need more than the 180 pixels of the box, which
        // is why the opened list is measured and widened separately.
        ComboBoxToningGradStyle = combo("ComboBoxToningGradStyle", "LabelToningGradStyle", u"",
                                        {u"Радиальный центральный",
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
                                         u"Диагональный линейный вперёд",
                                         u"Диагональный линейный назад",
                                         u"Диагональный отражённый вперёд",
                                         u"Диагональный отражённый назад",
                                         u"Стрела направо",
                                         u"Стрела налево",
                                         u"Стрела вверх",
                                         u"Стрела вниз",
                                         u"В форме алмаза",
                                         u"В форме бабочки"});
        auto [p3, r3] = row("PanelToning3", "RadioButtonToning3", u"Изображение");
        RadioButtonToning3 = r3;
        BtnToningImage = Make<TButton>(this, p3, "BtnToningImage");
        BtnToningImage->SetCaption(QStringLiteral("Открыть изображение"));
        BtnToningImage->SetBounds(150, 0, 150, 26);
        // Set before the handlers are attached, so the default choice does not run them; the other
        // two are unchecked already.
        RadioButtonToning1->SetChecked(true);
        // Each button is alone in its panel and would never be cleared by the toolkit, so a button
        // that becomes checked clears the other two itself. One that has just been cleared returns
        // early and leaves the new choice standing.
        for (TRadioButton *r : {RadioButtonToning1, RadioButtonToning2, RadioButtonToning3})
            r->OnClick = [this, r](TObject *) {
                if (!r->Checked())
                    return;
                for (TRadioButton *o : {RadioButtonToning1, RadioButtonToning2, RadioButtonToning3})
                    if (o != r)
                        o->SetChecked(false);
            };
    }

    // The page holds nothing but a button, since curves are edited in a window of their own.
    start(20, "PageCurves");
    ButtonCurves = Make<TButton>(this, parent, "ButtonCurves");
    ButtonCurves->SetCaption(QStringLiteral("Задать параметры кривых"));
    ButtonCurves->SetBounds(8, y, 290, 28);

    // A named list keeps its strings alive for the whole function, so both shake boxes can be
    // filled from it and have matching indexes.
    const std::initializer_list<const char16_t *> shakes = {u"Отключена", u"Слабая", u"Средняя", u"Сильная",
                                                            u"Очень сильная"};
    start(21, "PageShake");
    ComboBoxShakeHoriz = combo("ComboBoxShakeHoriz", "LabelShakeHoriz", u"Тряска по горизонтали", shakes);
    ComboBoxShakeVert = combo("ComboBoxShakeVert", "LabelShakeVert", u"Тряска по вертикали", shakes);
    TrackBarShakeSpeed = bar("TrackBarShakeSpeed", "LabelShakeSpeed", u"Скорость тряски", 0, 10, 5);

    start(22, "PageVillus");
    ComboBoxVillusType = combo("ComboBoxVillusType", "LabelVillusType", u"Тип", {u"Ворсинки", u"Царапины"});
    TrackBarVillusSpeed = bar("TrackBarVillusSpeed", "LabelVillusSpeed", u"Скорость", 0, 10, 5);

    start(23, "PageHorizLine");
    ShapeHorizLine = frame(parent, "ShapeHorizLine");
    ImageHorizLine1 =
        picture(parent, "ImageHorizLine1", QStringLiteral("Data/EffTextures/HLine/Line1.png"), 32, y + 3);
    ImageHorizLine2 =
        picture(parent, "ImageHorizLine2", QStringLiteral("Data/EffTextures/HLine/Line2.png"), 132, y + 3);
    // The 20 pixel button is centred on its picture: both have their middle at y + 24.
    ButtonHorizLine1 = radio(parent, "ButtonHorizLine1", u"", 8, y + 14);
    ButtonHorizLine2 = radio(parent, "ButtonHorizLine2", u"", 108, y + 14);
    // Narrowed so that a button starting at 8 ends at 28, before its picture at 32; the default
    // 100 would cover it.
    for (TRadioButton *r : {ButtonHorizLine1, ButtonHorizLine2})
        r->SetWidth(20);
    ButtonHorizLine1->SetChecked(true);
    y += 52;
    {
        auto *label = Make<TLabel>(this, parent, "LabelHLineCount");
        label->SetCaption(QStringLiteral("Количество линий"));
        label->SetBounds(8, y + 3, 110, 17);
        WzSpinEditHLineCount = Make<TsWzSpinEdit>(this, parent, "WzSpinEditHLineCount");
        // The limits come before the value, as with the track bars, and keep the number of lines
        // between 1 and 4.
        WzSpinEditHLineCount->SetMinValue(1);
        WzSpinEditHLineCount->SetMaxValue(4);
        WzSpinEditHLineCount->SetValue(1);
        WzSpinEditHLineCount->SetBounds(120, y, 80, 24);
        y += 28;
    }
    ComboBoxHLinesDM =
        combo("ComboBoxHLinesDM", "LabelHLinesDM", u"Направление движения", {u"Вверх", u"Вниз"});

    start(24, "PageVertLine");
    TrackBarVDeltaHeight = bar("TrackBarVDeltaHeight", "LabelVDeltaHeight", u"Вариативность", 5, 120, 40);
    TrackBarSpeedShift = bar("TrackBarSpeedShift", "LabelSpeedShift", u"Скорость", 2, 50, 10);
    ComboBoxVFile =
        combo("ComboBoxVFile", "LabelVFile", u"Интенсивность", {u"Слабая", u"Средняя", u"Сильная"});

    start(25, "PageVideoOverlay");
    ComboBoxVideoOverlayMode = combo("ComboBoxVideoOverlayMode", "LabelVideoOverlayMode", u"Режим:", {});
    TrackBarSpeedVideoEff =
        bar("TrackBarSpeedVideoEff", "LabelSpeedVideoEffCaption", u"Скорость", -75, 75, 0);
    LabelSpeedVideoEff = Make<TLabel>(this, parent, "LabelSpeedVideoEff");
    LabelSpeedVideoEff->SetCaption(QStringLiteral("1x"));
    LabelSpeedVideoEff->SetBounds(250, y, 50, 17);
    CheckBoxRepeatVideoEffect = check("CheckBoxRepeatVideoEffect", u"Не повторять");
    BrowserVideoEffects = Make<TImageEnMView>(this, parent, "BrowserVideoEffects");
    // With the rows above, y is 86 here (6 + 28 + 28 + 24). This top is what ShowEffPage feeds
    // into the height calculation.
    BrowserVideoEffects->SetBounds(0, y, 316, 200);
}

// Brings up the page for an effect type and works out how high it has to be. The result stays in
// FPageHeight, so FitPages can be run again without choosing the page anew.
void TFormEditPreset::ShowEffPage(int32_t EffectType)
{
    const TEffectPage page = EffectPageOf(EffectType);
    // An index without a sheet shows page 0, though the height still comes from the table entry.
    TTabSheet *sheet = Pages[size_t(page.Index)] ? Pages[size_t(page.Index)] : Pages[0];
    PageControlEffectsParams->SetActivePage(sheet);
    FPageHeight = page.Height;
    // The overlay page is computed from its browser: with no thumbnails that is 0 + 86 + 30 = 116.
    // Pages with a positive base height grow to their lowest control plus 6: the sepia panels end
    // at 57 + 54 = 111, so 115 becomes 117.
    if (EffectType == eftVideoOverlayEffect)
        FPageHeight =
            VideoOverlayPageHeight(BrowserVideoEffects->ImageCount(), BrowserVideoEffects->ThumbHeight(),
                                   BrowserVideoEffects->VertBorder(), BrowserVideoEffects->Top());
    else if (FPageHeight > 0)
        // A page is never cut above its lowest control.
        for (int32_t i = 0; i < sheet->ControlCount(); ++i)
            FPageHeight = std::max(FPageHeight, sheet->Controls(i)->Top() + sheet->Controls(i)->Height() + 6);
    FitPages();
}

// Makes the page control at least about as high as the visible area and lets it overflow when the
// page needs more. With a client area of 316 by 300, a page of 150 becomes 316 by 298, while a
// page of 350 keeps its height and loses the width of the scroll bar.
void TFormEditPreset::FitPages()
{
    const int32_t height = std::max(EffectPageMinHeight(ScrollBox->ClientHeight()), FPageHeight);
    int32_t width = ScrollBox->ClientWidth();
    // Only a page higher than the visible area brings up the vertical bar. Its width is taken off,
    // as the horizontal bar is hidden and controls beneath the vertical one would be out of reach.
    if (height > ScrollBox->ClientHeight())
        width -= ScrollBox->Widget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The width could turn negative in a very narrow scroll box, hence the lower limit of 0.
    PageControlEffectsParams->SetBounds(0, 0, std::max(0, width), height);
}

// Works everything out afresh from the list, so it has to run after a change of selection, order
// or number of entries. An empty list has no selection and switches it all off.
void TFormEditPreset::UpdateBtns()
{
    const int32_t selected = ListBoxApplyedEffects->ItemIndex();
    const int32_t count = ListBoxApplyedEffects->Items().Count();
    const bool any = selected >= 0;
    BtnDeleteEffectApply->SetEnabled(any);
    BtnClearEffectsApply->SetEnabled(any);
    BtnPresetItemUp->SetEnabled(any && selected > 0);
    // The test for a selection matters here: without one the index is -1, which is below count - 1
    // for any filled list. With three entries, index 0 can only go down, index 2 only up, and a
    // single entry can do neither.
    BtnPresetItemDown->SetEnabled(any && selected < count - 1);
    // The strength bar belongs to the selected effect, so it disappears when there is none.
    PanelCurrentAlpha->SetVisible(any);
}
