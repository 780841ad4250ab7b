// A plain first page for the wizard until the full format catalogue replaces this file: the
// controls, the short lists by mode and the copy of the chosen device, without quality choice,
// frame fitting, group lists or the device browser.
#include "src/export/VideoWizard.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/views/Image32.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/StringTable.h"
#include "src/presets/QorvVideoPresets.h"

#include <algorithm>

namespace
{

// Creates a control with two separate links. Owner goes to the constructor and, by the VCL
// ownership rule, frees the control along with itself, while Parent is the window it is shown in
// and positioned against. T needs a constructor that takes the owner, plus SetName and SetParent.
// Name is read as Latin-1, so keep it to plain identifier characters.
template <class T> T *Make(TComponent *Owner, TWinControl *Parent, const char *Name)
{
    auto *control = new T(Owner);
    control->SetName(QLatin1String(Name));
    control->SetParent(Parent);
    return control;
}

// Every label starts at left 16 with a size of 480 by 18, and only Top varies; a caller that needs
// another shape changes it afterwards. Caption has to be a null-terminated UTF-16 literal, because
// fromUtf16 gets no length and reads up to the terminator.
TsLabel *MakeLabel(TComponent *Owner, TWinControl *Parent, const char *Name, const char16_t *Caption,
                   int32_t Top)
{
    auto *label = Make<TsLabel>(Owner, Parent, Name);
    label->SetCaption(QString::fromUtf16(Caption));
    label->SetBounds(16, Top, 480, 18);
    return label;
}

// The width is fixed at 120, and the callers place buttons at 16, 140, 264 and 388. That is a step
// of 124, so neighbours in a row stay 4 pixels apart. A longer caption has to fit this width or
// the whole row needs new positions.
TsRadioButton *MakeRadio(TComponent *Owner, TWinControl *Parent, const char *Name, const char16_t *Caption,
                         int32_t Left, int32_t Top)
{
    auto *radio = Make<TsRadioButton>(Owner, Parent, Name);
    radio->SetCaption(QString::fromUtf16(Caption));
    radio->SetBounds(Left, Top, 120, 20);
    return radio;
}

} // namespace

// The pages used as parents here (PageParams, PageModeFormat, PageModeDVD and PageModeList) must
// exist before this call. Within the method a panel is built before the controls placed on it,
// since Make needs a live parent. The form owns each control, so the member pointers are plain
// references and must not be deleted separately.
void TFormVideoWizard::CreateFirstPageComponents()
{
    PanelList = Make<TsPanel>(this, PageParams, "PanelList");
    PanelList->SetBevelOuter(bvNone);
    PanelList->SetShowCaption(false);
    // With alLeft the panel keeps this width while its height follows the page. The list box
    // inside runs from 8 to 242, which leaves the same 8 pixel margin on both sides.
    PanelList->SetWidth(250);
    PanelList->SetAlign(alLeft);
    LabelListFormats = MakeLabel(this, PanelList, "LabelListFormats", u"Формат видео:", 8);
    ListBoxFormats = Make<TsListBox>(this, PanelList, "ListBoxFormats");
    ListBoxFormats->SetBounds(8, 32, 234, 300);
    ListBoxFormats->OnClick = [this](TObject *Sender) { ListBoxFormatsClick(Sender); };
    LabelMoreFormats = MakeLabel(this, PanelList, "LabelMoreFormats", u"Другие форматы", 340);
    Image32Selection = Make<TImage32>(this, PanelList, "Image32Selection");
    Image32Selection->SetVisible(false);
    Image32Moving = Make<TImage32>(this, PanelList, "Image32Moving");
    Image32Moving->SetVisible(false);

    LabelFormatTitle = MakeLabel(this, PageModeFormat, "LabelFormatTitle", u"", 8);
    LabelFormatQuality = MakeLabel(this, PageModeFormat, "LabelFormatQuality", u"Качество:", 40);
    ButtonFormatQuality1 = MakeRadio(this, PageModeFormat, "ButtonFormatQuality1", u"Низкое", 16, 62);
    ButtonFormatQuality2 = MakeRadio(this, PageModeFormat, "ButtonFormatQuality2", u"Оптимальное", 140, 62);
    ButtonFormatQuality3 = MakeRadio(this, PageModeFormat, "ButtonFormatQuality3", u"Высокое", 264, 62);
    ButtonFormatQualityUser = MakeRadio(this, PageModeFormat, "ButtonFormatQualityUser", u"Вручную", 388, 62);
    ButtonFormatQuality2->SetChecked(true);
    LabelFormatFrameSize = MakeLabel(this, PageModeFormat, "LabelFormatFrameSize", u"Разрешение:", 94);
    LabelFormatFrameSizeInfo =
        MakeLabel(this, PageModeFormat, "LabelFormatFrameSizeInfo", u"1920 x 1080 - 9999", 116);
    BevelFormatHint = Make<TBevel>(this, PageModeFormat, "BevelFormatHint");
    BevelFormatHint->SetBounds(16, 144, 480, 2);
    ImageFormatHint = Make<TImage>(this, PageModeFormat, "ImageFormatHint");
    ImageFormatHint->SetBounds(16, 152, 16, 16);
    LabelFormatHint = MakeLabel(this, PageModeFormat, "LabelFormatHint", u"", 152);
    PanelWebPlayerSize = Make<TsPanel>(this, PageModeFormat, "PanelWebPlayerSize");
    PanelWebPlayerSize->SetBevelOuter(bvNone);
    PanelWebPlayerSize->SetShowCaption(false);
    PanelWebPlayerSize->SetBounds(16, 180, 480, 30);
    // Hiding the panel hides the labels and both edit fields on it, so one SetVisible call
    // switches the whole size row. The bounds of those children are relative to this panel, not to
    // the page.
    PanelWebPlayerSize->SetVisible(false);
    LabelWebPlayerSize = Make<TsLabel>(this, PanelWebPlayerSize, "LabelWebPlayerSize");
    LabelWebPlayerSize->SetCaption(QString::fromUtf16(u"Размер плеера:"));
    LabelWebPlayerSize->SetBounds(0, 6, 120, 18);
    PanelEditWebPlayerSizeX = Make<TsPanel>(this, PanelWebPlayerSize, "PanelEditWebPlayerSizeX");
    PanelEditWebPlayerSizeX->SetBounds(128, 0, 60, 30);
    EditWebPlayerSizeX = Make<TsEdit>(this, PanelEditWebPlayerSizeX, "EditWebPlayerSizeX");
    EditWebPlayerSizeX->SetAlign(alClient);
    // Four characters together with digits only keep typed input between 0 and 9999. The field can
    // still be left empty, so code that reads it has to cope with text that is not a number.
    EditWebPlayerSizeX->SetMaxLength(4);
    EditWebPlayerSizeX->SetNumbersOnly(true);
    EditWebPlayerSizeX->SetText(QStringLiteral("480"));
    LabelWebPlayerSizeX = Make<TsLabel>(this, PanelWebPlayerSize, "LabelWebPlayerSizeX");
    LabelWebPlayerSizeX->SetCaption(QStringLiteral("x"));
    LabelWebPlayerSizeX->SetBounds(194, 6, 10, 18);
    PanelEditWebPlayerSizeY = Make<TsPanel>(this, PanelWebPlayerSize, "PanelEditWebPlayerSizeY");
    PanelEditWebPlayerSizeY->SetBounds(210, 0, 60, 30);
    EditWebPlayerSizeY = Make<TsEdit>(this, PanelEditWebPlayerSizeY, "EditWebPlayerSizeY");
    EditWebPlayerSizeY->SetAlign(alClient);
    EditWebPlayerSizeY->SetMaxLength(4);
    EditWebPlayerSizeY->SetNumbersOnly(true);
    EditWebPlayerSizeY->SetText(QStringLiteral("360"));
    LabelWebPlayerSizePixels = Make<TsLabel>(this, PanelWebPlayerSize, "LabelWebPlayerSizePixels");
    LabelWebPlayerSizePixels->SetCaption(QString::fromUtf16(u"пикс."));
    LabelWebPlayerSizePixels->SetBounds(276, 6, 60, 18);
    ButtonFormatSettings = Make<TsSpeedButton>(this, PageModeFormat, "ButtonFormatSettings");
    ButtonFormatSettings->SetCaption(QString::fromUtf16(u"Экспертные настройки"));
    ButtonFormatSettings->SetBounds(16, 220, 200, 30);

    LabelDVDTitle = MakeLabel(this, PageModeDVD, "LabelDVDTitle", u"Записать DVD-видео:", 8);
    LabelDVDType = MakeLabel(this, PageModeDVD, "LabelDVDType", u"Тип видео:", 36);
    ComboBoxDVDType = Make<TsComboBox>(this, PageModeDVD, "ComboBoxDVDType");
    ComboBoxDVDType->SetBounds(140, 32, 340, 24);
    // Shares the list's handler, which ignores Sender and reads the row and Tag of ListBoxFormats.
    // A change of type therefore takes effect only while a row is selected in that list.
    ComboBoxDVDType->OnChange = [this](TObject *Sender) { ListBoxFormatsClick(Sender); };
    PanelBurner = Make<TsPanel>(this, PageModeDVD, "PanelBurner");
    PanelBurner->SetBevelOuter(bvNone);
    PanelBurner->SetShowCaption(false);
    PanelBurner->SetBounds(0, 62, 500, 30);
    LabelBurner = MakeLabel(this, PanelBurner, "LabelBurner", u"Устройство записи:", 6);
    // MakeLabel gave it a width of 480, which would run under the combo box. With 120 it ends at
    // 136, just before the combo box at 140.
    LabelBurner->SetWidth(120);
    ComboBoxBurner = Make<TsComboBox>(this, PanelBurner, "ComboBoxBurner");
    ComboBoxBurner->SetBounds(140, 2, 340, 24);
    LabelDVDQuality = MakeLabel(this, PageModeDVD, "LabelDVDQuality", u"Качество:", 100);
    ButtonFormatDVDQuality1 = MakeRadio(this, PageModeDVD, "ButtonFormatDVDQuality1", u"Низкое", 16, 122);
    ButtonFormatDVDQuality2 =
        MakeRadio(this, PageModeDVD, "ButtonFormatDVDQuality2", u"Оптимальное", 140, 122);
    ButtonFormatDVDQuality3 = MakeRadio(this, PageModeDVD, "ButtonFormatDVDQuality3", u"Высокое", 264, 122);
    ButtonFormatDVDQualityUser =
        MakeRadio(this, PageModeDVD, "ButtonFormatDVDQualityUser", u"Вручную", 388, 122);
    ButtonFormatDVDQualityUser->SetVisible(false);
    ButtonFormatDVDQuality2->SetChecked(true);
    LabelDVDScreen = MakeLabel(this, PageModeDVD, "LabelDVDScreen", u"Экран:", 152);
    ButtonFormatDVD16x9 = MakeRadio(this, PageModeDVD, "ButtonFormatDVD16x9", u"16:9", 16, 174);
    ButtonFormatDVD4x3 = MakeRadio(this, PageModeDVD, "ButtonFormatDVD4x3", u"4:3", 140, 174);
    ButtonFormatDVD16x9->SetChecked(true);
    BevelDVDHint = Make<TBevel>(this, PageModeDVD, "BevelDVDHint");
    BevelDVDHint->SetBounds(16, 204, 480, 2);
    ImageDVDHint = Make<TImage>(this, PageModeDVD, "ImageDVDHint");
    ImageDVDHint->SetBounds(16, 212, 16, 16);
    LabelDVDHint = MakeLabel(this, PageModeDVD, "LabelDVDHint", u"", 212);
    ButtonFormatSettingsDVD = Make<TsSpeedButton>(this, PageModeDVD, "ButtonFormatSettingsDVD");
    ButtonFormatSettingsDVD->SetCaption(QString::fromUtf16(u"Экспертные настройки"));
    ButtonFormatSettingsDVD->SetBounds(16, 240, 200, 30);

    LabelModeListTitle =
        MakeLabel(this, PageModeList, "LabelModeListTitle", u"Выберите нужное устройство:", 8);
    BrowserDevices = Make<TImageEnMView>(this, PageModeList, "BrowserDevices");
    BrowserDevices->SetBounds(8, 32, 540, 300);
}

void TFormVideoWizard::RenameFixedGroups() {}

// Switches the page, refills the list, picks a row and applies it. A negative Row means "use the
// row remembered for this mode", or row 0 if none is remembered.
void TFormVideoWizard::SelectMode(int32_t Mode, int32_t Row)
{
    PageControlModes->SetActivePage(Mode == 4 ? PageModeDVD : PageModeFormat);
    FillFormatList(Mode);
    const int32_t count = ListBoxFormats->Items().Count();
    // An empty list ends here with ActiveDevice and the remembered rows unchanged. The check also
    // protects the clamp below, whose upper bound would be -1, less than its lower bound, which
    // std::clamp does not allow.
    if (count == 0)
        return;
    // Modes 1 to 4 map to slots 0 to 3, and modes 5 and 6 share slot 0 with mode 1.
    // ListBoxFormatsClick repeats this mapping when it stores the row, so both places must change
    // together.
    const int32_t slot = Mode == 5 || Mode == 6 ? 0 : Mode - 1;
    if (Row < 0)
        Row = slot >= 0 && slot < 4 && LastSelectionInModes[slot] >= 0 ? LastSelectionInModes[slot] : 0;
    // A remembered or passed row can exceed the new list: row 10 with 3 entries becomes 2.
    ListBoxFormats->SetItemIndex(std::clamp(Row, 0, count - 1));
    // Called directly so that the choice is stored and applied without relying on SetItemIndex to
    // raise OnClick.
    ListBoxFormatsClick(ListBoxFormats);
}

void TFormVideoWizard::FillFormatList(int32_t Mode)
{
    ListBoxFormats->Items().Clear();
    // The Tag records which mode the rows belong to. ListBoxFormatsClick depends on it to choose
    // the memory slot and to tell DVD rows from device rows.
    ListBoxFormats->SetTag(Mode);
    // These rows are captions only, with no device attached, so the click handler must branch on
    // mode 4 before it looks at a row's object.
    if (Mode == 4) {
        ListBoxFormats->Items().Add(CAPTION_VW_DVD_MODE_1);
        ListBoxFormats->Items().Add(CAPTION_VW_DVD_MODE_2);
        ListBoxFormats->Items().Add(CAPTION_VW_DVD_MODE_3);
        return;
    }
    // Mode 2 reads section 1, mode 3 reads section 2, and the rest, including 5 and 6, read
    // section 0. Only group 0 of the section is listed; if it is null the list stays empty and
    // SelectMode stops early.
    const int32_t section = Mode == 2 ? 1 : Mode == 3 ? 2 : 0;
    Qorv::TGroupDevices *group = Qorv::PresetDatabase().GetGroup(section, 0);
    if (!group)
        return;
    for (int32_t i = 0; i < group->CountDevices(); ++i) {
        Qorv::TDevicePresets *device = group->GetDevice(i);
        // The row keeps a bare pointer to the device, which the click handler casts back to
        // TDevicePresets. Attach no other type here, and refill the list if the devices are ever
        // released.
        ListBoxFormats->Items().AddObject(device->ShortName, device);
    }
}

void TFormVideoWizard::FillGroupList() {}

void TFormVideoWizard::ShowDeviceBrowser(Qorv::TGroupDevices *, bool) {}

void TFormVideoWizard::ChooseBrowserDevice(int32_t) {}

void TFormVideoWizard::UpdateFormatQuality() {}

void TFormVideoWizard::UpdateDVDQuality() {}

void TFormVideoWizard::UpdateTitles() {}

void TFormVideoWizard::LoadCategoryNames() {}

// Returns the name unchanged, so callers get the same text they passed in.
QString TFormVideoWizard::LocalizeCategoryName(const QString &Name) const
{
    return Name;
}

// Applies the selected row for list clicks, DVD type changes and SelectMode alike. It first
// remembers the row for the mode, then updates ActiveDevice.
void TFormVideoWizard::ListBoxFormatsClick(TObject *)
{
    const int32_t row = ListBoxFormats->ItemIndex();
    // Without a selection neither the remembered row nor ActiveDevice is touched.
    if (row < 0)
        return;
    const int32_t mode = int32_t(ListBoxFormats->Tag());
    const int32_t slot = mode == 5 || mode == 6 ? 0 : mode - 1;
    if (slot >= 0 && slot < 4)
        LastSelectionInModes[slot] = row;
    if (mode == 4) {
        // In DVD mode the preset depends on the type combo box, not on the list row, which is only
        // remembered. Index 0 gives dvd-pal; any other index, including -1 for no selection, gives
        // dvd-ntsc.
        const QString label =
            ComboBoxDVDType->ItemIndex() == 0 ? QStringLiteral("dvd-pal") : QStringLiteral("dvd-ntsc");
        // When the label already matches, the copy is skipped and ActiveDevice keeps its current
        // contents, so moving between DVD rows does not reload the preset. The device branch below
        // has no such check and copies on each call.
        if (ActiveDevice->SpecLabel != label)
            ActiveDevice->CopyFrom(Qorv::PresetDatabase().GetDevice(label));
        return;
    }
    if (auto *device = static_cast<Qorv::TDevicePresets *>(ListBoxFormats->Items().Objects(row)))
        ActiveDevice->CopyFrom(device);
}

void TFormVideoWizard::ListBoxFormatsDrawItem(TWinControl *, int32_t, const TRect &, TOwnerDrawState) {}

void TFormVideoWizard::ListBoxFormatsMouseEnter(TObject *) {}

void TFormVideoWizard::ListBoxFormatsMouseMove(TObject *, TShiftState, int32_t, int32_t) {}

void TFormVideoWizard::LabelMoreFormatsClick(TObject *) {}

void TFormVideoWizard::ButtonBackClick(TObject *) {}

void TFormVideoWizard::ButtonFormatQuality2Click(TObject *) {}

void TFormVideoWizard::ButtonFormatDVDQuality2Click(TObject *) {}

void TFormVideoWizard::BrowserDevicesDblClick(TObject *) {}

void TFormVideoWizard::BrowserDevicesMouseUp(TObject *, TMouseButton, TShiftState, int32_t, int32_t) {}

void TFormVideoWizard::BrowserDevicesImageDraw2(TObject *, int32_t, int32_t, int32_t, const TRect &,
                                                TCanvas *)
{
}

void TFormVideoWizard::ButtonFormatSettingsClick(TObject *) {}
