// The wizard's first page: the mode lists from the preset catalogue, the device browser, the quality
// radios with the format information, the DVD choices, and the expert settings opened over it.
#include "src/export/VideoWizard.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/DrawText.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/views/Image32.h"
#include "platform/views/ImageEnMView.h"
#include "src/export/ExportUtils.h"
#include "src/export/FormatSettings.h"
#include "src/export/PresetOutputOptions.h"
#include "src/export/VideoWizardSideForms.h"
#include "src/export/WizardFormatRules.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/WindowPlacement.h"
#include "src/presets/QorvVideoPresets.h"

#include <QImage>
#include <QPainter>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <utility>

using namespace Qorv;

namespace
{

// Fixed width of the left column; the list has 8 pixel margins on both sides, which leaves it 236
// - 16 = 220 pixels.
constexpr int32_t ListPanelWidth = 236;
// The list's tag says what its rows hold. The mode numbers 1 to 6 serve as tags themselves, so the
// group list needs a value outside that range: ListBoxFormatsClick picks the type for its cast of
// the row object by this tag.
constexpr int32_t GroupListTag = 999;
// Equal to the number of the DVD mode, because FillFormatList stores the mode as the list's tag
// and SelectMode compares the same constant with both.
constexpr int32_t DVDListTag = 4;
// The row pictures are 48 x 36 with a corner radius of 6, so a margin of 15 keeps the corners
// whole and leaves a middle of 18 x 6 to stretch.
constexpr int32_t RowBackgroundMargin = 15;
constexpr int32_t UserPresetTag = 1;
const TColor ListColour = clWhite;

// The owner frees the control, so callers keep plain pointers and delete nothing. Names are read
// as Latin-1 and must stay plain ASCII, unlike captions.
template <class T> T *MakeControl(TComponent *Owner, TWinControl *Parent, const char *Name)
{
    auto *control = new T(Owner);
    control->SetName(QLatin1String(Name));
    control->SetParent(Parent);
    return control;
}

// Captions are UTF-16 literals since most of them are Cyrillic. For a control that is aligned
// afterwards the bounds are just a starting size: alTop and alBottom take the width from the
// parent.
TsLabel *MakeText(TComponent *Owner, TWinControl *Parent, const char *Name, const char16_t *Caption,
                  const TRect &Bounds)
{
    auto *label = MakeControl<TsLabel>(Owner, Parent, Name);
    label->SetCaption(QString::fromUtf16(Caption));
    label->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    return label;
}

// Besides laying out controls, a box separates radio groups: radio buttons exclude one another
// within one parent, so each independent choice needs a box of its own.
TsPanel *MakeBox(TComponent *Owner, TWinControl *Parent, const char *Name, const TRect &Bounds)
{
    auto *panel = MakeControl<TsPanel>(Owner, Parent, Name);
    panel->SetBevelOuter(bvNone);
    panel->SetShowCaption(false);
    panel->SetColor(ListColour);
    panel->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    return panel;
}

// Top 4 and height 20 centre the radio in the boxes of height 28 that hold the radios: 4 + 20 + 4.
TsRadioButton *MakeRadio(TComponent *Owner, TWinControl *Parent, const char *Name, const char16_t *Caption,
                         int32_t Left, int32_t Width)
{
    auto *radio = MakeControl<TsRadioButton>(Owner, Parent, Name);
    radio->SetCaption(QString::fromUtf16(Caption));
    radio->SetBounds(Left, 4, Width, 20);
    return radio;
}

// Turns a position and size into edges: Box(140, 48, 440, 28) gives right 580 and bottom 76.
// MakeText and MakeBox take the width and height back out of the edges.
TRect Box(int32_t Left, int32_t Top, int32_t Width, int32_t Height)
{
    return TRect{Left, Top, Left + Width, Top + Height};
}

// A row background: a rounded frame of Edge around Fill, transparent outside.
QImage RowPicture(QColor Fill, QColor Edge)
{
    QImage image(48, 36, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Edge);
    painter.setBrush(Fill);
    // The half pixel offset puts the one pixel pen on whole pixels: the path runs from 0.5 to
    // 47.5, so the frame covers columns 0 and 47 sharply and nothing is cut off at the picture's
    // edge.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 47, 35), 6, 6);
    return image;
}

// The small round information sign beside the hints.
QImage HintPicture()
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2E, 0x86, 0xDE));
    painter.drawEllipse(QRectF(0, 0, 20, 20));
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("i"));
    return image;
}

// The conversion gives 4 bytes a pixel, which the copy length relies on, and undoes the
// premultiplied alpha of the source picture. The bitmap must get its size before its scan lines
// are written; an empty picture copies no rows.
void SetBitmapPicture(TImage32 *View, const QImage &Picture)
{
    TBitmap32 &bitmap = View->Bitmap();
    bitmap.SetSize(Picture.width(), Picture.height());
    const QImage argb = Picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(bitmap.ScanLine(y), argb.constScanLine(y), size_t(argb.width()) * 4);
}

// Counts an update bracket of the wizard: radio handlers do nothing inside one.
class TUpdateBracket
{
public:
    // Holds a reference to the counter, so the counter must outlive the bracket. Counting instead
    // of a flag lets brackets nest, and the destructor lowers the count on an early return too.
    explicit TUpdateBracket(int32_t &Count) : FCount(Count) { ++FCount; }
    ~TUpdateBracket() { --FCount; }
    // A copy would lower the count a second time for one raise, leaving it below zero.
    TUpdateBracket(const TUpdateBracket &) = delete;
    TUpdateBracket &operator=(const TUpdateBracket &) = delete;

private:
    int32_t &FCount;
};

// Window updates held back while a step rebuilds the page.
class TPageUpdateLock
{
public:
    // Locks nest: SelectMode holds one when mode 6 calls LabelMoreFormatsClick, which takes
    // another. The destructor's call with a null handle ends the hold, so every constructor call
    // needs its matching destructor.
    explicit TPageUpdateLock(TWinControl *Control) { LockWindowUpdateNested(Control->Handle()); }
    ~TPageUpdateLock() { LockWindowUpdateNested(nullptr); }
    TPageUpdateLock(const TPageUpdateLock &) = delete;
    TPageUpdateLock &operator=(const TPageUpdateLock &) = delete;
};

// The slot of LastSelectionInModes for a list mode: modes 5 and 6 share that of mode 1.
size_t ModeSlot(int32_t Mode)
{
    // Anything outside 1 to 4 lands in slot 0, so the index stays within the array of four: mode 4
    // gives 3, mode 5 gives 0.
    return Mode >= 1 && Mode <= 4 ? size_t(Mode - 1) : 0;
}

// The optimal radio is not asked for: it is the answer when none of the other three is checked, so
// the result is valid even while no radio is checked.
TQualityChoice CheckedChoice(TsRadioButton *Low, TsRadioButton *High, TsRadioButton *User)
{
    if (Low->Checked())
        return qcLow;
    if (High->Checked())
        return qcHigh;
    if (User->Checked())
        return qcManual;
    return qcOptimal;
}

// What the expert settings need of the wizard.
class TWizardSettingsHost : public IFormatSettingsHost
{
public:
    // Keeps just a reference to the wizard. The host itself lives on the stack of
    // ButtonFormatSettingsClick, so nothing may use it after that handler has returned.
    explicit TWizardSettingsHost(TFormVideoWizard &Wizard) : FWizard(Wizard) {}
    TCustomForm *SettingsOwner() override { return &FWizard; }
    // Hands out the working copy itself, so what the settings change there is what
    // UpdateFormatQuality or UpdateDVDQuality reads next.
    TDevicePresets &SettingsDevice() override { return *FWizard.ActiveDevice; }
    // Asks the pressed mode button, not the list's tag. SettingsStoredUserPreset relies on the
    // same answer to find the right set of radios.
    bool SettingsForDVD() const override { return FWizard.ButtonMode4->Down(); }
    QString SettingsProjectFrameRate() const override { return FWizard.VideoWizardParams.ProjectFrameRate; }
    // A reference into the wizard's own record: a change made by the settings lands there with no
    // copying back.
    bool &SettingsLogoActive() override { return FWizard.VideoWizardParams.LogoActive; }
    const TOnShowLogoEditorEvent &SettingsLogoEditorEvent() const override
    {
        return FWizard.VideoWizardParams.LogoEditorEvent;
    }
    // Pairs with SettingsClosed, which undoes both steps. If the second call were left out, the
    // wizard's buttons would stay disabled and the shadow would stay up.
    void SettingsOpening() override
    {
        FWizard.EnableControls(false);
        ShowFormShadow(&FWizard);
    }
    void SettingsClosed() override
    {
        FWizard.EnableControls(true);
        HideFormShadow();
    }
    // After a user preset has been stored, the manual radio of the current page becomes the
    // checked one and the page is worked out anew from it.
    void SettingsStoredUserPreset() override
    {
        const bool dvd = SettingsForDVD();
        TsRadioButton *manual = dvd ? FWizard.ButtonFormatDVDQualityUser : FWizard.ButtonFormatQualityUser;
        {
            // The inner scope matters. Checking the radio raises its click, which the bracket
            // silences; the bracket must then be gone before the handler is called below, because
            // the handler returns at once while the count is above 0.
            const TUpdateBracket bracket(FWizard.UpdatingComponents);
            manual->SetChecked(true);
        }
        if (dvd)
            FWizard.ButtonFormatDVDQuality2Click(manual);
        else
            FWizard.ButtonFormatQuality2Click(manual);
    }

private:
    TFormVideoWizard &FWizard;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Controls

void TFormVideoWizard::CreateFirstPageComponents()
{
    // The font is edited in place, so FontChanged has to follow the edits; one call covers both
    // the height and the style.
    const auto heading = [](TsLabel *Label) {
        Label->Font().Height = 17;
        Label->Font().Style.Include(fsBold);
        Label->FontChanged();
    };

    // The column is built from its edges: heading at the top, link at the bottom, and the list
    // with alClient takes what is left between them.
    PanelList = MakeControl<TsPanel>(this, PageParams, "PanelList");
    PanelList->SetBevelOuter(bvNone);
    PanelList->SetShowCaption(false);
    PanelList->SetColor(ListColour);
    PanelList->SetWidth(ListPanelWidth);
    PanelList->SetAlign(alLeft);
    LabelListFormats = MakeText(this, PanelList, "LabelListFormats", u"Формат видео:", Box(0, 0, 200, 30));
    LabelListFormats->SetAlignWithMargins(true);
    LabelListFormats->Margins().SetBounds(16, 8, 8, 4);
    LabelListFormats->SetAlign(alTop);
    heading(LabelListFormats);
    LabelMoreFormats = MakeText(this, PanelList, "LabelMoreFormats", u"Другие форматы", Box(0, 0, 200, 22));
    LabelMoreFormats->SetAlignWithMargins(true);
    LabelMoreFormats->Margins().SetBounds(16, 4, 8, 8);
    LabelMoreFormats->SetAlign(alBottom);
    LabelMoreFormats->Font().Style.Include(fsUnderline);
    // TColor keeps its bytes as blue, green, red, so 0xDE862E is the blue that the pictures write
    // as QColor(0x2E, 0x86, 0xDE).
    LabelMoreFormats->Font().Color = TColor(0xDE862E);
    LabelMoreFormats->FontChanged();
    // The heading works as a link too. It matters while the device browser is open: UpdateTitles
    // then hides the lower label, and a click on the heading leads back.
    for (TsLabel *link : {LabelListFormats, LabelMoreFormats}) {
        link->SetCursor(crHandPoint);
        link->OnClick = [this](TObject *Sender) { LabelMoreFormatsClick(Sender); };
    }
    ListBoxFormats = MakeControl<TsListBox>(this, PanelList, "ListBoxFormats");
    ListBoxFormats->SetAlignWithMargins(true);
    ListBoxFormats->Margins().SetBounds(8, 0, 8, 0);
    ListBoxFormats->SetAlign(alClient);
    ListBoxFormats->SetColor(ListColour);
    // Owner drawing sends every row through ListBoxFormatsDrawItem. The row height of 36 equals
    // that of the row pictures, so they are stretched in width alone.
    ListBoxFormats->SetStyle(lbOwnerDrawFixed);
    ListBoxFormats->SetItemHeight(36);
    ListBoxFormats->Font().Height = 15;
    ListBoxFormats->FontChanged();
    ListBoxFormats->OnClick = [this](TObject *Sender) { ListBoxFormatsClick(Sender); };
    ListBoxFormats->OnDrawItem = [this](TWinControl *Control, int32_t Index, const TRect &Rect,
                                        TOwnerDrawState State) {
        ListBoxFormatsDrawItem(Control, Index, Rect, State);
    };
    ListBoxFormats->OnMouseEnter = [this](TObject *Sender) { ListBoxFormatsMouseEnter(Sender); };
    // Leaving needs the same repaint as entering, or the row last under the mouse would keep its
    // hover background.
    ListBoxFormats->OnMouseLeave = [this](TObject *Sender) { ListBoxFormatsMouseEnter(Sender); };
    ListBoxFormats->OnMouseMove = [this](TObject *Sender, TShiftState Shift, int32_t X, int32_t Y) {
        ListBoxFormatsMouseMove(Sender, Shift, X, Y);
    };
    // Hidden holders of the source pictures. ListBoxFormatsDrawItem stretches them to the row's
    // size into ListBoxSelection and ListBoxMoving and paints from those.
    Image32Selection = MakeControl<TImage32>(this, PanelList, "Image32Selection");
    Image32Selection->SetVisible(false);
    SetBitmapPicture(Image32Selection, RowPicture(QColor(0xE3, 0xEF, 0xFB), QColor(0x2E, 0x86, 0xDE)));
    Image32Moving = MakeControl<TImage32>(this, PanelList, "Image32Moving");
    Image32Moving->SetVisible(false);
    SetBitmapPicture(Image32Moving, RowPicture(QColor(0xF2, 0xF4, 0xF7), QColor(0xD5, 0xDB, 0xE3)));

    const QImage hint = HintPicture();
    // Both parameter sheets get this button with one handler; which kind of settings is meant
    // comes from ButtonMode4 through TWizardSettingsHost::SettingsForDVD.
    const auto expertButton = [this](TWinControl *Parent, const char *Name) {
        auto *button = MakeControl<TsSpeedButton>(this, Parent, Name);
        button->SetCaption(QString::fromUtf16(u"Экспертные настройки"));
        button->SetFlat(true);
        button->SetBounds(16, 300, 220, 34);
        button->OnClick = [this](TObject *Sender) { ButtonFormatSettingsClick(Sender); };
        return button;
    };

    // Formats, devices and sites.
    LabelFormatTitle = MakeText(this, PageModeFormat, "LabelFormatTitle", u"", Box(16, 10, 560, 26));
    heading(LabelFormatTitle);
    LabelFormatQuality =
        MakeText(this, PageModeFormat, "LabelFormatQuality", u"Качество:", Box(16, 54, 120, 20));
    TsPanel *qualityButtons =
        MakeBox(this, PageModeFormat, "PanelFormatQualityButtons", Box(140, 48, 440, 28));
    ButtonFormatQuality1 = MakeRadio(this, qualityButtons, "ButtonFormatQuality1", u"Низкое", 0, 100);
    ButtonFormatQuality2 = MakeRadio(this, qualityButtons, "ButtonFormatQuality2", u"Оптимальное", 104, 120);
    ButtonFormatQuality3 = MakeRadio(this, qualityButtons, "ButtonFormatQuality3", u"Высокое", 228, 100);
    ButtonFormatQualityUser =
        MakeRadio(this, qualityButtons, "ButtonFormatQualityUser", u"Вручную", 332, 100);
    // Checked before the handlers are bound below, so this start value does not run
    // UpdateFormatQuality while the page is still being built.
    ButtonFormatQuality2->SetChecked(true);
    for (TsRadioButton *radio :
         {ButtonFormatQuality1, ButtonFormatQuality2, ButtonFormatQuality3, ButtonFormatQualityUser})
        radio->OnClick = [this](TObject *Sender) { ButtonFormatQuality2Click(Sender); };
    LabelFormatFrameSize =
        MakeText(this, PageModeFormat, "LabelFormatFrameSize", u"Разрешение:", Box(16, 92, 120, 20));
    // A start text that UpdateFormatQuality replaces, or clears when the device has no preset.
    LabelFormatFrameSizeInfo = MakeText(this, PageModeFormat, "LabelFormatFrameSizeInfo",
                                        u"1920 x 1080 - 9999", Box(140, 92, 420, 20));
    PanelWebPlayerSize = MakeBox(this, PageModeFormat, "PanelWebPlayerSize", Box(16, 124, 560, 32));
    LabelWebPlayerSize =
        MakeText(this, PanelWebPlayerSize, "LabelWebPlayerSize", u"Размер плеера:", Box(0, 7, 120, 20));
    // Builds a frame panel with an edit filling it and stores both in the members passed by
    // reference. Four characters allow sizes up to 9999. The row adds up as 124 + 64 = 188 for the
    // first field, the x at 194, and the second field from 210 to 274.
    const auto sizeField = [this](const char *PanelName, const char *EditName, int32_t Left, const char *Text,
                                  TsPanel *&Panel, TsEdit *&Edit) {
        Panel = MakeBox(this, PanelWebPlayerSize, PanelName, Box(Left, 0, 64, 30));
        Panel->SkinData().SetSkinSection(QStringLiteral("PANEL_EDIT"));
        Edit = MakeControl<TsEdit>(this, Panel, EditName);
        Edit->SetMaxLength(4);
        Edit->SetText(QLatin1String(Text));
        Edit->SetAlignWithMargins(true);
        Edit->SetAlign(alClient);
        Edit->OnEnter = [this](TObject *Sender) { EditFileNameEnter(Sender); };
        Edit->OnExit = [this](TObject *Sender) { EditFileNameExit(Sender); };
    };
    sizeField("PanelEditWebPlayerSizeX", "EditWebPlayerSizeX", 124, "480", PanelEditWebPlayerSizeX,
              EditWebPlayerSizeX);
    LabelWebPlayerSizeX =
        MakeText(this, PanelWebPlayerSize, "LabelWebPlayerSizeX", u"x", Box(194, 7, 12, 20));
    sizeField("PanelEditWebPlayerSizeY", "EditWebPlayerSizeY", 210, "360", PanelEditWebPlayerSizeY,
              EditWebPlayerSizeY);
    LabelWebPlayerSizePixels =
        MakeText(this, PanelWebPlayerSize, "LabelWebPlayerSizePixels", u"пикс.", Box(282, 7, 60, 20));
    // Stays hidden until UpdateTitles finds the own-website entry active.
    PanelWebPlayerSize->SetVisible(false);
    BevelFormatHint = MakeControl<TBevel>(this, PageModeFormat, "BevelFormatHint");
    BevelFormatHint->SetBounds(16, 236, 560, 2);
    ImageFormatHint = MakeControl<TImage>(this, PageModeFormat, "ImageFormatHint");
    ImageFormatHint->SetBounds(16, 250, 20, 20);
    ImageFormatHint->SetPicture(hint);
    LabelFormatHint = MakeText(this, PageModeFormat, "LabelFormatHint", u"", Box(46, 251, 530, 40));
    LabelFormatHint->SetWordWrap(true);
    ButtonFormatSettings = expertButton(PageModeFormat, "ButtonFormatSettings");

    // DVD.
    LabelDVDTitle =
        MakeText(this, PageModeDVD, "LabelDVDTitle", u"Записать DVD-видео:", Box(16, 10, 560, 26));
    heading(LabelDVDTitle);
    LabelDVDType = MakeText(this, PageModeDVD, "LabelDVDType", u"Тип видео:", Box(16, 54, 120, 20));
    ComboBoxDVDType = MakeControl<TsComboBox>(this, PageModeDVD, "ComboBoxDVDType");
    ComboBoxDVDType->SetStyle(csDropDownList);
    ComboBoxDVDType->SetBounds(140, 50, 360, 26);
    // A new video type goes through the click of the current DVD row, which compares the device's
    // label with the chosen type and loads the other device when they differ.
    ComboBoxDVDType->OnChange = [this](TObject *Sender) { ListBoxFormatsClick(Sender); };
    PanelBurner = MakeBox(this, PageModeDVD, "PanelBurner", Box(16, 84, 560, 32));
    LabelBurner = MakeText(this, PanelBurner, "LabelBurner", u"Устройство записи:", Box(0, 6, 124, 20));
    ComboBoxBurner = MakeControl<TsComboBox>(this, PanelBurner, "ComboBoxBurner");
    ComboBoxBurner->SetStyle(csDropDownList);
    ComboBoxBurner->SetBounds(124, 2, 360, 26);
    LabelDVDQuality = MakeText(this, PageModeDVD, "LabelDVDQuality", u"Качество:", Box(16, 128, 120, 20));
    TsPanel *dvdQuality = MakeBox(this, PageModeDVD, "PanelDVDQualityButtons", Box(140, 122, 440, 28));
    ButtonFormatDVDQuality1 = MakeRadio(this, dvdQuality, "ButtonFormatDVDQuality1", u"Низкое", 0, 100);
    ButtonFormatDVDQuality2 =
        MakeRadio(this, dvdQuality, "ButtonFormatDVDQuality2", u"Оптимальное", 104, 120);
    ButtonFormatDVDQuality3 = MakeRadio(this, dvdQuality, "ButtonFormatDVDQuality3", u"Высокое", 228, 100);
    ButtonFormatDVDQualityUser =
        MakeRadio(this, dvdQuality, "ButtonFormatDVDQualityUser", u"Вручную", 332, 100);
    // As on the formats sheet, the start values are set before the handlers are bound.
    ButtonFormatDVDQuality2->SetChecked(true);
    // Hidden until ApplyQualityRadios finds a manual preset in the device and shows it.
    ButtonFormatDVDQualityUser->SetVisible(false);
    LabelDVDScreen = MakeText(this, PageModeDVD, "LabelDVDScreen", u"Экран:", Box(16, 164, 120, 20));
    // A box apart from the quality radios: in a shared one, choosing 4:3 would uncheck the
    // quality.
    TsPanel *screenShape = MakeBox(this, PageModeDVD, "PanelDVDScreenButtons", Box(140, 158, 240, 28));
    ButtonFormatDVD16x9 = MakeRadio(this, screenShape, "ButtonFormatDVD16x9", u"16:9", 0, 80);
    ButtonFormatDVD4x3 = MakeRadio(this, screenShape, "ButtonFormatDVD4x3", u"4:3", 104, 80);
    ButtonFormatDVD16x9->SetChecked(true);
    for (TsRadioButton *radio : {ButtonFormatDVDQuality1, ButtonFormatDVDQuality2, ButtonFormatDVDQuality3,
                                 ButtonFormatDVDQualityUser, ButtonFormatDVD16x9, ButtonFormatDVD4x3})
        radio->OnClick = [this](TObject *Sender) { ButtonFormatDVDQuality2Click(Sender); };
    BevelDVDHint = MakeControl<TBevel>(this, PageModeDVD, "BevelDVDHint");
    BevelDVDHint->SetBounds(16, 236, 560, 2);
    ImageDVDHint = MakeControl<TImage>(this, PageModeDVD, "ImageDVDHint");
    ImageDVDHint->SetBounds(16, 250, 20, 20);
    ImageDVDHint->SetPicture(hint);
    LabelDVDHint = MakeText(this, PageModeDVD, "LabelDVDHint", u"", Box(46, 251, 530, 40));
    LabelDVDHint->SetWordWrap(true);
    ButtonFormatSettingsDVD = expertButton(PageModeDVD, "ButtonFormatSettingsDVD");

    // Device browser.
    LabelModeListTitle = MakeText(this, PageModeList, "LabelModeListTitle", u"Выберите нужное устройство:",
                                  Box(0, 0, 560, 30));
    LabelModeListTitle->SetAlignWithMargins(true);
    LabelModeListTitle->Margins().SetBounds(16, 8, 16, 4);
    LabelModeListTitle->SetAlign(alTop);
    heading(LabelModeListTitle);
    BrowserDevices = MakeControl<TImageEnMView>(this, PageModeList, "BrowserDevices");
    BrowserDevices->SetAlignWithMargins(true);
    BrowserDevices->Margins().SetBounds(8, 0, 8, 8);
    BrowserDevices->SetAlign(alClient);
    BrowserDevices->SetThumbWidth(140);
    BrowserDevices->SetThumbHeight(110);
    BrowserDevices->SetThumbnailsBackground(clWhite);
    BrowserDevices->SetColor(clWhite);
    BrowserDevices->SetEnableMultiSelect(false);
    BrowserDevices->SetSelectionColor(TColor(0xDE862E));
    BrowserDevices->OnDblClick = [this](TObject *Sender) { BrowserDevicesDblClick(Sender); };
    BrowserDevices->OnMouseUp = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                       int32_t Y) { BrowserDevicesMouseUp(Sender, Button, Shift, X, Y); };
    BrowserDevices->OnImageDraw2 = [this](TObject *Sender, int32_t Idx, int32_t Left, int32_t Top,
                                          const TRect &ImageRect, TCanvas *Canvas) {
        BrowserDevicesImageDraw2(Sender, Idx, Left, Top, ImageRect, Canvas);
    };
}

// ---------------------------------------------------------------------------------------------
// Catalogue and category names

void TFormVideoWizard::RenameFixedGroups()
{
    RenameWizardCatalogue(PresetDatabase());
}

void TFormVideoWizard::LoadCategoryNames()
{
    // The list must already exist here, since it is dereferenced. LocalizeCategoryName, by
    // contrast, accepts a missing list and gives the name back unchanged.
    ReadCategoryNames(ProgramFolder + QStringLiteral("Presets2/PresetsCtgNames.dat"), GetLanguageName(),
                      *AssociateCtgNamesList);
}

QString TFormVideoWizard::LocalizeCategoryName(const QString &Name) const
{
    return AssociateCtgNamesList ? CategoryDisplayName(*AssociateCtgNamesList, Name) : Name;
}

// ---------------------------------------------------------------------------------------------
// Modes and lists

void TFormVideoWizard::SelectMode(int32_t Mode, int32_t Row)
{
    {
        // The first hold covers the switch of sheet and the refill of the list, and ends with this
        // block so that the writers can be listed with painting allowed. A second hold below
        // covers the choice of the row.
        const TPageUpdateLock lock(this);
        // The main window learns the export kind from the wizard's mode, not from here.
        if (Mode == DVDListTag && ListBoxFormats->Tag() != DVDListTag &&
            ButtonFormatDVDQualityUser->Checked()) {
            // Coming to DVD from another list drops a manual choice, while choosing DVD again
            // keeps it. The bracket stops the radio's click from working on ActiveDevice, which
            // still holds the device of the previous list.
            const TUpdateBracket bracket(UpdatingComponents);
            ButtonFormatDVDQuality2->SetChecked(true);
        }
        PageControlModes->SetActivePage(Mode == DVDListTag ? PageModeDVD : PageModeFormat);
        FillFormatList(Mode);
    }
    // Listing the writers waits on the recorder program while events run: under the hold, a window
    // shown meanwhile would lose its first picture and stay blank.
    const bool listBurners = Mode == DVDListTag && ComboBoxBurner->Items().Count() == 0;
    if (listBurners)
        ListBurners();
    // Matters when no writer was found: the combo box is still empty then, and the row click below
    // would list them again under the hold. The guard clears the flag on leaving, so a later click
    // by the user may try again.
    BurnersJustListed = listBurners;
    const auto clearListed = qScopeGuard([this] { BurnersJustListed = false; });
    const TPageUpdateLock lock(this);
    // FillFormatList has marked the AVI row for mode 5; an explicit Row takes precedence over it.
    // Without an AVI row the index is still -1 and the remembered row of mode 1 is used.
    if (Mode == 5 && Row < 0)
        Row = ListBoxFormats->ItemIndex();
    // The switch to PageModeFormat above has already left the browser page, so this call fills the
    // group list instead of taking its way back.
    if (Mode == 6) {
        LabelMoreFormatsClick(LabelMoreFormats);
    } else if (ListBoxFormats->Count() > 0) {
        // A remembered row that no longer fits falls back to the first, while a row asked for is
        // clamped to the nearest: in a list of 4, a remembered 6 becomes 0 but a given 6 becomes
        // 3. An empty list skips the choice altogether.
        if (Row < 0) {
            Row = LastSelectionInModes[ModeSlot(Mode)];
            if (Row < 0 || Row >= ListBoxFormats->Count())
                Row = 0;
        } else {
            Row = std::clamp(Row, 0, ListBoxFormats->Count() - 1);
        }
        ListBoxFormats->SetItemIndex(Row);
        // Setting ItemIndex from code raises no click, so the handler is called by hand to load
        // the row into ActiveDevice and update the page.
        ListBoxFormatsClick(ListBoxFormats);
    }
    // Needed for an empty list as well, where no handler has run to bring the captions up to date.
    UpdateTitles();
}

void TFormVideoWizard::FillFormatList(int32_t Mode)
{
    ListBoxFormats->Clear();
    // The tag must change together with the rows: modes 1, 2, 3, 5 and 6 attach a TDevicePresets
    // to each row, the DVD rows carry no object, and ListBoxFormatsClick casts by the tag.
    ListBoxFormats->SetTag(Mode);
    int32_t section = -1;
    switch (Mode) {
    case 1:
    case 5:
    case 6:
        // Sections of the catalogue: 0 for modes 1, 5 and 6, 1 for mode 2, 2 for mode 3. DVD keeps
        // -1 and so asks for no group.
        section = 0;
        break;
    case 2:
        section = 1;
        break;
    case 3:
        section = 2;
        break;
    default:
        break;
    }
    TStrings &rows = ListBoxFormats->Items();
    // Group 0 of a section is its short list; the others are offered by FillGroupList. When the
    // section has no such group the list stays empty, and SelectMode then chooses nothing.
    if (TGroupDevices *group = section >= 0 ? PresetDatabase().GetGroup(section, 0) : nullptr) {
        int32_t aviRow = -1;
        for (int32_t i = 0; i < group->CountDevices(); ++i) {
            TDevicePresets *device = group->GetDevice(i);
            const int32_t row = rows.AddObject(device->ShortName, device);
            // Compared before the names are localised below, so the display language has no part
            // in finding the row.
            if (Mode == 5 && device->ShortName.toUpper() == QLatin1String("AVI"))
                aviRow = row;
        }
        // A device taken from the browser stays in the short list of its own section.
        if (AdditionalDevice != nullptr && AdditionalDevice->Parent != nullptr &&
            AdditionalDevice->Parent->Parent == group->Parent)
            rows.AddObject(AdditionalDevice->ShortName, AdditionalDevice);
        // A separate pass, so the row of AdditionalDevice is localised too. It relies on
        // SetStrings leaving the row's object alone, since that pointer is what a click loads.
        for (int32_t i = 0; i < rows.Count(); ++i)
            rows.SetStrings(i, LocalizeCategoryName(rows[i]));
        // Marks the row without loading it; SelectMode reads the index back and makes the click.
        if (aviRow >= 0)
            ListBoxFormats->SetItemIndex(aviRow);
    } else if (Mode == DVDListTag) {
        // The order is fixed: UpdateTitles takes the row number as an index into its titles and
        // captions, and shows the writer panel for row 0.
        for (const QString *text : {&CAPTION_VW_DVD_MODE_1, &CAPTION_VW_DVD_MODE_2, &CAPTION_VW_DVD_MODE_3})
            rows.Add(LocalizeCategoryName(*text));
    }
}

void TFormVideoWizard::FillGroupList()
{
    ListBoxFormats->Clear();
    ListBoxFormats->SetTag(GroupListTag);
    const int32_t section = ButtonMode2->Down() ? 1 : ButtonMode3->Down() ? 2 : 0;
    TStrings &rows = ListBoxFormats->Items();
    int32_t remembered = -1;
    const TDatabasePresets &db = PresetDatabase();
    // Starts at 1 because group 0 is the short list that FillFormatList shows.
    for (int32_t i = 1; i < db.CountGroups(section); ++i) {
        TGroupDevices *group = db.GetGroup(section, i);
        const int32_t row = rows.AddObject(LocalizeCategoryName(group->Name), group);
        if (AdditionalDevice != nullptr && AdditionalDevice->Parent == group)
            remembered = row;
    }
    // A section with no further groups leaves the list empty and the browser closed.
    if (rows.Count() == 0)
        return;
    ListBoxFormats->SetItemIndex(remembered >= 0 ? remembered : 0);
    // The null Sender marks a call from code: ListBoxFormatsClick then has the browser select the
    // device taken earlier. When the user clicks a group, the browser starts at its first device.
    ListBoxFormatsClick(nullptr);
}

void TFormVideoWizard::LabelMoreFormatsClick(TObject *Sender)
{
    // The DVD list has no groups behind it, yet the heading stays clickable there, so the click is
    // dropped here.
    if (ButtonMode4->Down())
        return;
    // With the browser open, the same link leads back to the short list.
    if (PageControlModes->ActivePage() == PageModeList) {
        ButtonBackClick(Sender);
        return;
    }
    const TPageUpdateLock lock(this);
    FillGroupList();
}

void TFormVideoWizard::ButtonBackClick(TObject *)
{
    // Going back replays the mode handler with the button that is down as Sender, so there is one
    // path for entering a mode and for returning to it.
    for (TsSpeedButton *button : {ButtonMode1, ButtonMode2, ButtonMode3, ButtonMode4})
        if (button->Down()) {
            ButtonMode1Click(button);
            return;
        }
}

void TFormVideoWizard::ListBoxFormatsClick(TObject *Sender)
{
    // Central step of the first page, reached by the user, by the DVD type box and from code. The
    // tag decides: a group opens the browser, a DVD row loads the device of the chosen type, and a
    // device row is copied into ActiveDevice. Without a selected row nothing changes.
    const int32_t tag = int32_t(ListBoxFormats->Tag());
    const int32_t row = ListBoxFormats->ItemIndex();
    if (row < 0)
        return;
    if (tag == GroupListTag) {
        // The cast is right for this tag because FillGroupList attached the groups.
        if (auto *group = static_cast<TGroupDevices *>(ListBoxFormats->Items().Objects(row)))
            ShowDeviceBrowser(group, Sender == nullptr);
        return;
    }
    if (tag == DVDListTag) {
        // While no writer is known, a click on a DVD row looks for them again, except within
        // SelectMode, which has just done so.
        if (ComboBoxBurner->Items().Count() == 0 && !BurnersJustListed)
            ListBurners();
        LastSelectionInModes[ModeSlot(DVDListTag)] = row;
        // Index 0 means PAL; every other index, -1 included, gives NTSC.
        const QString label =
            ComboBoxDVDType->ItemIndex() == 0 ? QStringLiteral("dvd-pal") : QStringLiteral("dvd-ntsc");
        // Copied just when the type changes. Moving between the DVD rows with the same type
        // therefore keeps the working copy, with the changes made to it in the expert settings.
        if (ActiveDevice->SpecLabel != label)
            ActiveDevice->CopyFrom(PresetDatabase().GetDevice(label));
        {
            // A newly loaded device may have no user preset, and the manual radio must not stay
            // checked then. The bracket ends before the call below, which would otherwise do
            // nothing.
            const TUpdateBracket bracket(UpdatingComponents);
            if (ButtonFormatDVDQualityUser->Checked() && ActiveDevice->GetPresetWithTag(UserPresetTag) < 0)
                ButtonFormatDVDQuality2->SetChecked(true);
        }
        // The argument is ignored; the quality comes from whichever radio is checked, so a low or
        // high choice is kept where the device offers it.
        ButtonFormatDVDQuality2Click(ButtonFormatDVDQuality2);
        return;
    }
    auto *device = static_cast<TDevicePresets *>(ListBoxFormats->Items().Objects(row));
    if (device == nullptr)
        return;
    LastSelectionInModes[ModeSlot(tag)] = row;
    // Working on a copy keeps the default preset and the fitted frame that UpdateFormatQuality
    // sets out of the row's own object. Unlike the DVD branch, it is made afresh even when the
    // same row is clicked again.
    ActiveDevice->CopyFrom(device);
    {
        // A manual choice belonged to the previous copy and returns to optimal. Low and high stay
        // checked, for ApplyQualityRadios to test against the new device.
        const TUpdateBracket bracket(UpdatingComponents);
        if (ButtonFormatQualityUser->Checked())
            ButtonFormatQuality2->SetChecked(true);
    }
    ButtonFormatQuality2Click(ButtonFormatQuality2);
}

// ---------------------------------------------------------------------------------------------
// Device browser

void TFormVideoWizard::ShowDeviceBrowser(TGroupDevices *Group, bool SelectAdditional)
{
    // Holds the browser's painting while it is refilled. A null group leaves it empty, with
    // nothing selected.
    BrowserDevices->LockUpdate();
    BrowserDevices->Clear();
    int32_t remembered = -1;
    for (int32_t i = 0; Group != nullptr && i < Group->CountDevices(); ++i) {
        TDevicePresets *device = Group->GetDevice(i);
        // The picture is left empty on purpose: BrowserDevicesImageDraw2 paints the icon from the
        // device stored in the tag.
        const int32_t index = BrowserDevices->AppendImage(QImage());
        BrowserDevices->SetImageBottomText(index, LocalizeCategoryName(device->FullName));
        // The tag carries the device's address. The device stays owned by the preset database, so
        // the entries hold good as long as it keeps the device.
        BrowserDevices->SetImageTag(index, reinterpret_cast<intptr_t>(device));
        if (SelectAdditional && device == AdditionalDevice)
            remembered = index;
    }
    if (BrowserDevices->ImageCount() > 0)
        BrowserDevices->SetSelectedImage(remembered >= 0 ? remembered : 0);
    BrowserDevices->UnlockUpdate();
    // Shown before anything is measured, since the browser fills this page and takes its width
    // from it.
    PageControlModes->SetActivePage(PageModeList);
    // The columns spread evenly over the width the page gives the browser.
    TThumbnailLayoutInput in;
    in.Width = BrowserDevices->Width();
    in.ClientWidth = BrowserDevices->ClientWidth();
    in.ClientHeight = BrowserDevices->ClientHeight();
    in.ThumbWidth = BrowserDevices->ThumbWidth();
    in.ThumbHeight = BrowserDevices->ThumbHeight();
    in.ImageCount = BrowserDevices->ImageCount();
    in.SelectionWidth = BrowserDevices->SelectionWidth();
    in.SoftShadow = BrowserDevices->SoftShadow.Enabled;
    // A scroll bar is counted when the pictures reach beyond the view, so the images and the
    // thumbnail size must be set before this is asked.
    in.VertScrollBar = BrowserDevices->MaxViewY() > 0;
    in.ScrollBarWidth = SystemVScrollWidth();
    const TThumbnailLayout layout = ComputeThumbnailLayout(in);
    BrowserDevices->SetHorizBorder(layout.HorizBorder);
    // A negative gap from the layout becomes 0, so the columns then stand side by side.
    BrowserDevices->SetGridWidth(std::max(0, layout.GridWidth));
    BrowserDevices->Invalidate();
    // Comes after the page switch, because the captions and the back button depend on the active
    // page.
    UpdateTitles();
}

void TFormVideoWizard::ChooseBrowserDevice(int32_t Index)
{
    // The index is negative when no device is selected, for example in an empty group.
    if (Index < 0 || Index >= BrowserDevices->ImageCount())
        return;
    auto *device = reinterpret_cast<TDevicePresets *>(BrowserDevices->ImageTag(Index));
    if (device == nullptr)
        return;
    // Must be set before going back: FillFormatList adds this device to the short list while
    // refilling it.
    AdditionalDevice = device;
    ButtonBackClick(ButtonBack);
    if (ListBoxFormats->Count() == 0)
        return;
    // FillFormatList puts the added device last. With 6 devices in the short list it becomes row 6
    // of 7, which is Count - 1. The click then makes it the active device.
    ListBoxFormats->SetItemIndex(ListBoxFormats->Count() - 1);
    ListBoxFormatsClick(ListBoxFormats);
}

void TFormVideoWizard::BrowserDevicesDblClick(TObject *)
{
    ChooseBrowserDevice(BrowserDevices->SelectedImage());
}

void TFormVideoWizard::BrowserDevicesMouseUp(TObject *, TMouseButton, TShiftState, int32_t X, int32_t Y)
{
    // Selects whatever button was released. Between the pictures the index is negative and the
    // selection stays as it was.
    const int32_t index = BrowserDevices->ImageAtPos(X, Y);
    if (index >= 0)
        BrowserDevices->SetSelectedImage(index);
}

void TFormVideoWizard::BrowserDevicesImageDraw2(TObject *, int32_t Idx, int32_t Left, int32_t Top,
                                                const TRect &, TCanvas *Canvas)
{
    auto *device = reinterpret_cast<TDevicePresets *>(BrowserDevices->ImageTag(Idx));
    if (device == nullptr || Canvas == nullptr)
        return;
    // The name takes the lower strip, so the icon gets the height that remains: a 140 x 110
    // thumbnail with a text height of 20 leaves 140 x 90.
    const TRect area{Left, Top, Left + BrowserDevices->ThumbWidth(),
                     Top + BrowserDevices->ThumbHeight() - BrowserDevices->TextHeight()};
    DrawBitmap32OnCanvas(*Canvas, area, device->IconImage(), 2, 2);
}

// ---------------------------------------------------------------------------------------------
// Quality and format information

void TFormVideoWizard::ButtonFormatQuality2Click(TObject *)
{
    // Radios changed from code raise clicks as well; inside a bracket those are ignored, and
    // whoever holds the bracket does the update.
    if (UpdatingComponents > 0)
        return;
    // The update may check the optimal radio itself. Without the bracket that click would start a
    // second update inside the first.
    const TUpdateBracket bracket(UpdatingComponents);
    UpdateFormatQuality();
}

void TFormVideoWizard::ButtonFormatDVDQuality2Click(TObject *)
{
    if (UpdatingComponents > 0)
        return;
    // Both handlers share one counter, so neither set of radios reacts while the other is being
    // updated.
    const TUpdateBracket bracket(UpdatingComponents);
    UpdateDVDQuality();
}

namespace
{

// Steps shared by both sets of radios: enables them by the device's presets, falls back to optimal
// and makes the checked radio's preset the device's default. Null when the device has no preset.
TPreset *ApplyQualityRadios(TDevicePresets &Device, TsRadioButton *Low, TsRadioButton *Optimal,
                            TsRadioButton *High, TsRadioButton *User, TQualityChoice &Checked)
{
    // ApplyQuality gets the checked choice, fills in which radios the device supports and returns
    // the choice that holds. The caller must have a bracket open, as the radios are changed here.
    TQualityRadios radios;
    const TQualityChoice before = CheckedChoice(Low, High, User);
    Checked = ApplyQuality(Device, before, radios);
    Low->SetEnabled(radios.Low);
    Optimal->SetEnabled(radios.Optimal);
    High->SetEnabled(radios.High);
    User->SetEnabled(radios.Manual);
    // The manual radio disappears when there is no such preset, while the other three are just
    // greyed.
    User->SetVisible(radios.Manual);
    // The choice changes when the device cannot give what was checked: with high checked and no
    // high preset, optimal is checked in its place.
    if (Checked != before)
        Optimal->SetChecked(true);
    // Without presets nothing is picked; the save button then stays off.
    if (Device.CountPresets() == 0)
        return nullptr;
    // Points into the device passed in, so a change made through it changes the working copy. The
    // pointer must not be kept beyond the next CopyFrom.
    return Device.GetPreset(Device.GetDefaultPreset());
}

} // namespace

void TFormVideoWizard::UpdateFormatQuality()
{
    TQualityChoice checked = qcOptimal;
    TPreset *preset = ApplyQualityRadios(*ActiveDevice, ButtonFormatQuality1, ButtonFormatQuality2,
                                         ButtonFormatQuality3, ButtonFormatQualityUser, checked);
    ButtonSave->SetEnabled(preset != nullptr);
    ButtonFormatSettings->SetEnabled(preset != nullptr);
    if (preset == nullptr) {
        LabelFormatFrameSizeInfo->SetCaption(QString());
    } else {
        // In modes 1 and 3 the frame is fitted to the project's proportions; device presets keep
        // their own. It has to come before the sizes are read below.
        if (ButtonMode1->Down() || ButtonMode3->Down())
            FitPresetFrame(*preset, VideoWizardParams.ProjectProportions);
        const TVideoEncodeParams &oo = preset->OO;
        int32_t w = oo.VideoFrameW, h = oo.VideoFrameH;
        // The label shows the caller's frame when one is given and the preset leaves the size
        // open. With a kept frame of 1280 x 720 and a preset of 640 x 480, it shows 1280 x 720 if
        // the target type is ttIgnore. With KeptFrameUnlessUser set, a user preset shows 640 x
        // 480. The preset itself is not changed.
        if (VideoWizardParams.KeptFrameW > 0 && VideoWizardParams.KeptFrameH > 0 &&
            !(VideoWizardParams.KeptFrameUnlessUser && IsUserPreset(*preset))) {
            // Filled for the sake of TargetType and then dropped: the conversion tells how the
            // preset treats the frame size.
            TOldOutputOptions written;
            PresetToOldOutputOptions(written, *preset);
            if (written.TargetType == ttIgnore) {
                w = VideoWizardParams.KeptFrameW;
                h = VideoWizardParams.KeptFrameH;
            }
        }
        // A blank frame rate in the preset means that of the project, so that one is shown. The
        // size estimate comes from both bitrates and the project's length.
        LabelFormatFrameSizeInfo->SetCaption(FrameSizeInfoText(
            w, h,
            oo.VideoFrameRate.trimmed().isEmpty() ? VideoWizardParams.ProjectFrameRate : oo.VideoFrameRate,
            SizeEstimateText(oo.VideoBitrate, oo.AudioBitrate, VideoWizardParams.ProjectDurationInMs)));
    }
    const QString hint = FormatHintText(ActiveDevice->SpecLabel);
    LabelFormatHint->SetCaption(hint);
    // Text, icon and divider come and go together, so a device without a hint leaves no empty
    // sign. The casts give the braced list one common element type.
    for (TControl *control :
         {static_cast<TControl *>(LabelFormatHint), static_cast<TControl *>(ImageFormatHint),
          static_cast<TControl *>(BevelFormatHint)})
        control->SetVisible(!hint.isEmpty());
    UpdateTitles();
}

void TFormVideoWizard::UpdateDVDQuality()
{
    TQualityChoice checked = qcOptimal;
    TPreset *preset = ApplyQualityRadios(*ActiveDevice, ButtonFormatDVDQuality1, ButtonFormatDVDQuality2,
                                         ButtonFormatDVDQuality3, ButtonFormatDVDQualityUser, checked);
    ButtonSave->SetEnabled(preset != nullptr);
    ButtonFormatSettingsDVD->SetEnabled(preset != nullptr);
    // Uses the choice after the fallback, so the hint fits the radio that ends up checked. For a
    // manual choice the hint is hidden whatever its text.
    const QString hint = DVDQualityHintText(checked);
    LabelDVDHint->SetCaption(hint);
    for (TControl *control : {static_cast<TControl *>(LabelDVDHint), static_cast<TControl *>(ImageDVDHint),
                              static_cast<TControl *>(BevelDVDHint)})
        control->SetVisible(checked != qcManual);
    UpdateTitles();
}

void TFormVideoWizard::UpdateTitles()
{
    // Works on a copy, because replace changes the string in place and the captions are shared
    // program texts. A caption without %s comes out unchanged.
    const auto withName = [](const QString &Text, const QString &Name) {
        return QString(Text).replace(QLatin1String("%s"), Name);
    };
    const int32_t row = ListBoxFormats->ItemIndex();
    const bool browsing = PageControlModes->ActivePage() == PageModeList;
    if (ButtonMode1->Down()) {
        LabelFormatTitle->SetCaption(
            withName(CAPTION_VW_FORMAT_TITLE, LocalizeCategoryName(ActiveDevice->ShortName)));
        LabelListFormats->SetCaption(CAPTION_VW_FORMATS_TITLE_1);
        LabelMoreFormats->SetCaption(CAPTION_VW_FORMATS_MORE_1);
        LabelModeListTitle->SetCaption(CAPTION_VW_FORMATS_MORE_TITLE_1);
    } else if (ButtonMode2->Down()) {
        LabelFormatTitle->SetCaption(
            withName(CAPTION_VW_DEVICES_TITLE, LocalizeCategoryName(ActiveDevice->ShortName)));
        LabelListFormats->SetCaption(CAPTION_VW_FORMATS_TITLE_2);
        LabelMoreFormats->SetCaption(CAPTION_VW_FORMATS_MORE_2);
        LabelModeListTitle->SetCaption(CAPTION_VW_FORMATS_MORE_TITLE_2);
    } else if (ButtonMode3->Down()) {
        // The own-website entry has a title of its own. Other sites show the full name, where
        // modes 1 and 2 use the short one.
        LabelFormatTitle->SetCaption(
            IsUserSiteDevice()
                ? CAPTION_VW_SITES_TITLE_FLV
                : withName(CAPTION_VW_SITES_TITLE, LocalizeCategoryName(ActiveDevice->FullName)));
        LabelListFormats->SetCaption(CAPTION_VW_FORMATS_TITLE_3);
        LabelMoreFormats->SetCaption(CAPTION_VW_FORMATS_MORE_3);
        LabelModeListTitle->SetCaption(CAPTION_VW_FORMATS_MORE_TITLE_3);
    } else if (ButtonMode4->Down()) {
        const QString *titles[] = {&CAPTION_VW_DVD_TITLE_MODE_1, &CAPTION_VW_DVD_TITLE_MODE_2,
                                   &CAPTION_VW_DVD_TITLE_MODE_3};
        // Row is -1 while nothing is selected; the title then stays as it was instead of being
        // read from outside the array.
        if (row >= 0 && row < 3)
            LabelDVDTitle->SetCaption(*titles[row]);
        LabelListFormats->SetCaption(CAPTION_VW_DVD_TITLE);
        // Just the first DVD row needs a writer; the others, and an empty selection, hide the
        // panel.
        PanelBurner->SetVisible(row == 0);
    }
    // Follows the active device, not the mode button, so it is set for every mode.
    PanelWebPlayerSize->SetVisible(IsUserSiteDevice());
    LabelMoreFormats->SetVisible(!browsing && PageControlModes->ActivePage() != PageModeDVD);
    ButtonBack->SetVisible(browsing);

    // Tested before the mode buttons' usual captions, because while the browser is open the save
    // button is named for what is being browsed.
    if (browsing) {
        ButtonSave->SetCaption(ButtonMode2->Down()   ? CAPTION_VW_SAVE_TITLE_3
                               : ButtonMode3->Down() ? CAPTION_VW_SAVE_TITLE_4
                                                     : CAPTION_VW_SAVE_TITLE_2);
    } else if (ButtonMode4->Down()) {
        const QString *captions[] = {&CAPTION_VW_SAVE_TITLE_DVD_1, &CAPTION_VW_SAVE_TITLE_DVD_2,
                                     &CAPTION_VW_SAVE_TITLE_DVD_3};
        if (row >= 0 && row < 3)
            ButtonSave->SetCaption(*captions[row]);
    } else {
        ButtonSave->SetCaption(CAPTION_VW_SAVE_TITLE_1);
    }
}

// ---------------------------------------------------------------------------------------------
// Painting the list

void TFormVideoWizard::ListBoxFormatsDrawItem(TWinControl *, int32_t Index, const TRect &Rect,
                                              TOwnerDrawState State)
{
    TCanvas *canvas = ListBoxFormats->Canvas();
    // The background is inset by 6 pixels on both sides: a row of 220 gets a picture 208 wide,
    // drawn from Left + 6.
    const int32_t width = Rect.Width() - 12;
    const int32_t height = Rect.Height();
    // Both backgrounds are kept between paints and remade when the row size changes. They are
    // resized together, so checking one of them is enough. A row too narrow for a picture leaves
    // them as they are.
    if (width > 0 && (ListBoxSelection->Width() != width || ListBoxSelection->Height() != height)) {
        for (auto [target, source] : {std::pair{ListBoxSelection.get(), Image32Selection},
                                      std::pair{ListBoxMoving.get(), Image32Moving}}) {
            target->SetSize(width, height);
            // The source is transparent outside its rounded frame, so the target first gets the
            // panel's colour to show at the corners.
            target->Clear(Color32(PanelList->Color()));
            DrawNineSliceMargin(source->Bitmap(), *target, RowBackgroundMargin);
        }
    }
    canvas->Brush().Color = PanelList->Color();
    canvas->Brush().Style = bsSolid;
    // The draw state tells nothing of the mouse, so the row compares itself with the cursor's
    // present position. Right and bottom are excluded, so a cursor on the border of two rows
    // lights one of them.
    const TPoint mouse = ListBoxFormats->ScreenToClient(Mouse->CursorPos());
    const bool hover =
        mouse.X >= Rect.Left && mouse.X < Rect.Right && mouse.Y >= Rect.Top && mouse.Y < Rect.Bottom;
    canvas->FillRect(Rect);
    // Selection wins over hover: a selected row under the mouse keeps its own background.
    if (State.Contains(odSelected))
        canvas->Draw(Rect.Left + 6, Rect.Top, *ListBoxSelection);
    else if (hover)
        canvas->Draw(Rect.Left + 6, Rect.Top, *ListBoxMoving);
    // Comes after the background, so a row outside the list is still erased but gets no text.
    if (Index < 0 || Index >= ListBoxFormats->Count())
        return;

    const QString text = ListBoxFormats->Items()[Index];
    const TRect textRect{Rect.Left + 10, Rect.Top, Rect.Right - 10, Rect.Bottom};
    // A clear brush lets the row picture show through behind the letters.
    canvas->Brush().Style = bsClear;
    canvas->Font() = ListBoxFormats->Font();
    // Text that fits is centred. Text that is too wide starts at the left and ends in dots, so its
    // beginning stays readable: in a row of 220 the limit is 220 - 20 = 200 pixels.
    const uint32_t align = canvas->TextWidth(text) > textRect.Width() ? DT_LEFT | DT_END_ELLIPSIS : DT_CENTER;
    DrawTextEx(*canvas, text, textRect, align | DT_SINGLELINE | DT_VCENTER);
}

void TFormVideoWizard::ListBoxFormatsMouseEnter(TObject *)
{
    ListBoxFormats->Invalidate();
}

void TFormVideoWizard::ListBoxFormatsMouseMove(TObject *, TShiftState, int32_t, int32_t)
{
    // No hovered row is remembered, so the whole list is repainted and the rows find the mouse for
    // themselves.
    ListBoxFormats->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Expert settings

void TFormVideoWizard::ButtonFormatSettingsClick(TObject *)
{
    // One host serves both settings buttons. It reads the wizard's state when asked, so the device
    // and mode are those current at that moment.
    TWizardSettingsHost host(*this);
    ShowFormatSettings(host);
}
