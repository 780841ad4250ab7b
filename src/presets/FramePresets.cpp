/*
 * Runs a page for choosing a device preset: GroupsList shows the groups of one category, and the
 * devices of the chosen group fill a three-column grid. Hovering, clicking and searching lead to
 * SelectGroup, which loads the grid and records SelectGroupIndex; the grid's handlers and painter
 * use that index to turn a cell back into a device. SelectDevice puts the choice into the
 * category's remembered slot, LastPreset and Last.dat. The slots are saved on destruction and read
 * back by LoadLastPresets, which needs the catalogue that LoadDataBase has just loaded. Once
 * SelectCategory has run, row 0 of the groups stands for the search results.
 */
#include "src/presets/FramePresets.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/GraphUtil.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/AppDataManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/WindowPlacement.h"
#include "src/presets/GridDrawing.h"
#include "src/presets/WZStringGrid.h"
#include "src/presets/wz_Presets.h"
#include "src/project/storage/ProjectFile.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace wz
{

namespace
{

// Device index and cell convert through this number: index = row * 3 + column, so device 7 sits in
// column 1 of row 2.
constexpr int32_t KColumns = 3;
constexpr TColor KListColor = 0xE4E4E4;
constexpr TColor KMarkColor = 0x0065CA;
constexpr TColor KSelectBegin = 0x50A0F5;
constexpr TColor KSelectEnd = 0x90E8FF;
constexpr TColor KLastBegin = 0x8CDCFF;
constexpr TColor KLastEnd = 0xD6FFFF;
constexpr int32_t KCellFontHeight = 13;

// A category outside 1 and 2 gets the first caption, so the search box has a prompt even for an
// unknown category.
const QString &FindCaption(int32_t ACategory)
{
    switch (ACategory) {
    case 1:
        return CAPTION_FIND_2;
    case 2:
        return CAPTION_FIND_3;
    default:
        return CAPTION_FIND_1;
    }
}

// The prompt is stored as the search box's real text, so readers of the box use this to tell it
// from typed words. It compares with the prompts of the three categories, so one left over from
// another category still counts as a prompt.
bool IsFindCaption(const QString &Text)
{
    return Text == CAPTION_FIND_1 || Text == CAPTION_FIND_2 || Text == CAPTION_FIND_3;
}

// The magnifier beside the search box.
QImage MagnifierPicture()
{
    QImage image(24, 24, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so without this fill the area around the drawing
    // would show garbage.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 2));
    p.drawEllipse(QRectF(4, 4, 11, 11));
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 14), QPointF(20, 20));
    return image;
}

// Owner and Parent are separate: the owner governs the control's lifetime, the parent is the
// window it is placed in. The raw pointer returned is not for the caller to delete.
template <typename T> T *NewControl(TComponent *Owner, TWinControl *Parent, const char *Name)
{
    auto *c = new T(Owner);
    c->SetName(QString::fromLatin1(Name));
    c->SetParent(Parent);
    return c;
}

} // namespace

TFramePagePresets::TFramePagePresets(TComponent *AOwner)
    : vcl::TFrame(AOwner), AssociateCtgNamesList(std::make_unique<TStringList>()),
      DatabasePresets(std::make_unique<TDatabasePresets>()),
      LastFormatPresets(std::make_unique<TDevicePresets>(nullptr)),
      LastDevicePresets(std::make_unique<TDevicePresets>(nullptr)),
      LastSitePresets(std::make_unique<TDevicePresets>(nullptr)),
      LastPreset(std::make_unique<TDevicePresets>(nullptr))
{
    CreateControls();
    TranslateForm(this, QString());
    // A failure here leaves the page usable: CategoryCaption falls back to the plain group name
    // where it finds no caption.
    try {
        LoadCategoryNames();
    } catch (...) {
        LogSwallowedException("TFramePagePresets.Create");
    }
    LastPreset->CopyFrom(DatabasePresets->LastDevice.get());
}

TFramePagePresets::~TFramePagePresets()
{
    // Stopped first, so that no delayed SelectGroup can run while the page is being taken down.
    UpdateDevicesTimer->SetEnabled(false);
    // Destructors are noexcept by default, so an exception that got out of here would end the
    // program.
    try {
        SaveLastPresets();
    } catch (...) {
        LogSwallowedException("TFramePagePresets.Destroy");
    }
    // The controls go after the catalogue: none of their events may reach it any more.
    DetachHandlers();
}

void TFramePagePresets::CreateControls()
{
    SetName(QStringLiteral("FramePagePresets"));
    SetBounds(0, 0, 660, 420);
    // Assigned after SetBounds because FrameResize uses DevicesList, which is created further
    // down.
    OnResize = [this](TObject *Sender) { FrameResize(Sender); };

    GroupsList = NewControl<TsListBox>(this, this, "GroupsList");
    // The variable style makes the list ask for the height of its rows: 25 is the base, and
    // GroupsListMeasureItem adds 4 for rows with a separator.
    GroupsList->SetStyle(lbOwnerDrawVariable);
    GroupsList->SetItemHeight(25);
    GroupsList->SetWidth(214);
    GroupsList->SetAlign(alLeft);
    GroupsList->SetColor(KListColor);
    GroupsList->OnDrawItem = [this](TWinControl *Control, int32_t Index, const TRect &R,
                                    TOwnerDrawState State) { GroupsListDrawItem(Control, Index, R, State); };
    GroupsList->OnMeasureItem = [this](TWinControl *Control, int32_t Index, int32_t &Height) {
        GroupsListMeasureItem(Control, Index, Height);
    };
    GroupsList->OnMouseMove = [this](TObject *Sender, TShiftState Shift, int32_t X, int32_t Y) {
        GroupsListMouseMove(Sender, Shift, X, Y);
    };
    // A click calls the timer's handler directly, so the group loads at once instead of after the
    // hover delay.
    GroupsList->OnClick = [this](TObject *Sender) { UpdateDevicesTimerTimer(Sender); };

    PanelClient = NewControl<TsPanel>(this, this, "PanelClient");
    PanelClient->SetBevelOuter(bvNone);
    PanelClient->SetShowCaption(false);
    PanelClient->SetAlign(alClient);
    PanelClient->OnResize = [this](TObject *Sender) { PanelClientResize(Sender); };

    PanelFind = NewControl<TsPanel>(this, PanelClient, "PanelFind");
    PanelFind->SetBevelOuter(bvNone);
    PanelFind->SetShowCaption(false);
    PanelFind->SetHeight(32);
    PanelFind->SetAlign(alBottom);
    ImageSearch = NewControl<TImage>(this, PanelFind, "ImageSearch");
    ImageSearch->SetBounds(4, 4, 24, 24);
    ImageSearch->SetPicture(MagnifierPicture());
    FindEdit = NewControl<TsEdit>(this, PanelFind, "FindEdit");
    FindEdit->Font().Height = 16;
    FindEdit->FontChanged();
    // The 36 is the 32 pixels to the left of the box plus a margin of 4 on the right: in a panel
    // 440 wide the box is 404 wide and ends at 436. The anchors on the next line keep both margins
    // when the panel is resized.
    FindEdit->SetBounds(32, 4, PanelFind->Width() - 36, 24);
    FindEdit->SetAnchors({akLeft, akTop, akRight});
    FindEdit->SetShowHint(true);
    FindEdit->OnChange = [this](TObject *Sender) { FindEditChange(Sender); };
    FindEdit->OnEnter = [this](TObject *Sender) { FindEditEnter(Sender); };
    FindEdit->OnExit = [this](TObject *Sender) { FindEditExit(Sender); };

    DevicesList = NewControl<TWZStringGrid>(this, PanelClient, "DevicesList");
    DevicesList->SetAlign(alClient);
    DevicesList->SetColCount(KColumns);
    DevicesList->SetRowCount(1);
    DevicesList->SetFixedCols(0);
    DevicesList->SetFixedRows(0);
    DevicesList->SetTopRow(0);
    DevicesList->SetLeftCol(0);
    DevicesList->SetDefaultRowHeight(124);
    DevicesList->SetGridLineWidth(0);
    DevicesList->SetOptions({});
    // With default drawing off, the look of a cell, its selection included, comes from
    // DevicesListDrawCell.
    DevicesList->SetDefaultDrawing(false);
    DevicesList->SetColor(clWhite);
    DevicesList->Font().Color = KMarkColor;
    DevicesList->FontChanged();
    DevicesList->OnDrawCell = [this](TObject *Sender, int32_t ACol, int32_t ARow, const TRect &R,
                                     TGridDrawState State) {
        DevicesListDrawCell(Sender, ACol, ARow, R, State);
    };
    DevicesList->OnMouseMove = [this](TObject *Sender, TShiftState Shift, int32_t X, int32_t Y) {
        DevicesListMouseMove(Sender, Shift, X, Y);
    };
    DevicesList->OnMouseEnter = [this](TObject *Sender) { DevicesListMouseEnter(Sender); };
    DevicesList->OnMouseLeave = [this](TObject *Sender) { DevicesListMouseLeave(Sender); };
    DevicesList->OnMouseUp = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                    int32_t Y) { DevicesListMouseUp(Sender, Button, Shift, X, Y); };
    DevicesList->OnKeyDown = [this](TObject *Sender, uint16_t &Key, TShiftState Shift) {
        DevicesListKeyDown(Sender, Key, Shift);
    };
    DevicesList->OnDblClick = [this](TObject *Sender) { DevicesListDblClick(Sender); };

    PanelNoPresets = NewControl<TsPanel>(this, PanelClient, "PanelNoPresets");
    PanelNoPresets->SetBevelOuter(bvNone);
    PanelNoPresets->SetShowCaption(false);
    PanelNoPresets->SetBounds(0, 0, 407, 57);
    PanelNoPresets->SetColor(clWhite);
    PanelNoPresets->SkinData().SetCustomColor(true);
    // Stays hidden until SelectGroup finds no devices to show.
    PanelNoPresets->SetVisible(false);
    LabelNoPresets = NewControl<TsLabel>(this, PanelNoPresets, "LabelNoPresets");
    LabelNoPresets->SetAutoSize(false);
    LabelNoPresets->SetAlign(alClient);
    LabelNoPresets->SetAlignment(taCenter);
    LabelNoPresets->SetLayout(tlCenter);
    LabelNoPresets->SetWordWrap(true);
    LabelNoPresets->Font().Color = clGray;
    LabelNoPresets->FontChanged();

    UpdateDevicesTimer = new TTimer(this);
    UpdateDevicesTimer->SetName(QStringLiteral("UpdateDevicesTimer"));
    // Works as a one-shot delay: GroupsListMouseMove starts it and its own handler switches it off
    // again, so a tick does not repeat.
    UpdateDevicesTimer->SetEnabled(false);
    UpdateDevicesTimer->SetInterval(500);
    UpdateDevicesTimer->SetOnTimer([this](TObject *Sender) { UpdateDevicesTimerTimer(Sender); });
}

// Mirrors the assignments in CreateControls; a handler added there needs its line here too.
void TFramePagePresets::DetachHandlers()
{
    OnResize = nullptr;
    PanelClient->OnResize = nullptr;
    GroupsList->OnDrawItem = nullptr;
    GroupsList->OnMeasureItem = nullptr;
    GroupsList->OnMouseMove = nullptr;
    GroupsList->OnClick = nullptr;
    FindEdit->OnChange = nullptr;
    FindEdit->OnEnter = nullptr;
    FindEdit->OnExit = nullptr;
    DevicesList->OnDrawCell = nullptr;
    DevicesList->OnMouseMove = nullptr;
    DevicesList->OnMouseEnter = nullptr;
    DevicesList->OnMouseLeave = nullptr;
    DevicesList->OnMouseUp = nullptr;
    DevicesList->OnKeyDown = nullptr;
    DevicesList->OnDblClick = nullptr;
    UpdateDevicesTimer->SetOnTimer(nullptr);
}

// ---- captions of the group names

void TFramePagePresets::LoadCategoryNames()
{
    const QString language = GetLanguageName().toLower();
    // Cleared before the file check, so names from an earlier language do not linger when there is
    // no file to load.
    AssociateCtgNamesList->Clear();
    const QString fileName = ProgramFolder + QStringLiteral("Presets/PresetsCtgNames.dat");
    if (!FileExists(fileName))
        return;
    TMemIniFile ini(fileName);
    // The section is looked up by the lower-case language name; a language without a section gets
    // the English captions.
    const QString section = ini.SectionExists(language) ? language : QStringLiteral("english");
    TStringList keys;
    ini.ReadSection(section, &keys);
    for (int32_t i = 0; i < keys.Count(); ++i) {
        const QString key = keys[i];
        const QString value = ini.ReadString(section, key, QString()).trimmed();
        // An entry with a blank key or an empty value is left out, so its group keeps its own
        // name. The others are stored as "key=caption", the form that Values searches in
        // CategoryCaption.
        if (!key.trimmed().isEmpty() && !value.isEmpty())
            AssociateCtgNamesList->Add(key + QLatin1Char('=') + value);
    }
}

// Gives the caption for display only. Groups are looked up by row or by their real name, so the
// result must not be passed to FindGroup.
QString TFramePagePresets::CategoryCaption(const QString &Name) const
{
    const QString caption = AssociateCtgNamesList->Values(Name);
    return caption.isEmpty() ? Name : caption;
}

// ---- loading and the remembered devices

void TFramePagePresets::LoadDataBase(TAppDataManager &AppDataManager)
{
    try {
        // Set before anything is loaded, because LoadLastPresets builds its path from it and
        // SelectDevice and SaveLastPresets write beneath it later.
        DatabaseFolder = AppDataManager.AppDirectory + QStringLiteral("Presets/");
        DatabasePresets->LoadFromPath(ProgramFolder + QStringLiteral("Presets/"),
                                      AppDataManager.AddPath(QStringLiteral("Presets/")));
        // Has to follow LoadFromPath: the remembered devices are resolved against the sections
        // loaded there.
        LoadLastPresets();
    } catch (...) {
        LogSwallowedException("TFramePagePresets.LoadDataBase");
    }
}

// The string argument is ignored; the folders come from a default-constructed manager.
void TFramePagePresets::LoadDataBase(const QString &)
{
    TAppDataManager manager;
    LoadDataBase(manager);
}

// Returns the frame's own slot, not a copy, so callers can overwrite it. Categories other than 0,
// 1 and 2 give null, which callers passing Category have to check.
TDevicePresets *TFramePagePresets::RememberedDevice(int32_t ACategory) const
{
    switch (ACategory) {
    case 0:
        return LastFormatPresets.get();
    case 1:
        return LastDevicePresets.get();
    case 2:
        return LastSitePresets.get();
    default:
        return nullptr;
    }
}

void TFramePagePresets::LoadLastPresets()
{
    try {
        // Fills the three slots from the catalogue first, so a slot has a value before its file is
        // looked for. A null Parent marks a slot as holding no device, and SelectLastPresets tests
        // for that.
        for (int32_t s = 0; s < 3; ++s) {
            TSectionGroups *section = DatabasePresets->GetSection(s);
            TDevicePresets *device = section ? section->GetDefaultDevice() : nullptr;
            if (device)
                RememberedDevice(s)->CopyFrom(device);
            else
                RememberedDevice(s)->Parent = nullptr;
        }
        const QString folder = DatabaseFolder + QStringLiteral("LastPsk/");
        // With an empty DatabaseFolder the path would be relative to the current directory, so the
        // files are not looked for.
        if (DatabaseFolder.isEmpty() || !ForceFolderPath(folder))
            return;
        if (FileExists(folder + QStringLiteral("LastFormat.dat")))
            LastFormatPresets->LoadFromFile(folder + QStringLiteral("LastFormat.dat"),
                                            DatabasePresets->GetSection(0));
        // The devices category restores only what the user picked, never the catalogue's default.
        LastDevicePresets->Parent = nullptr;
        if (FileExists(folder + QStringLiteral("LastDevice.dat")))
            LastDevicePresets->LoadFromFile(folder + QStringLiteral("LastDevice.dat"),
                                            DatabasePresets->GetSection(1));
        if (FileExists(folder + QStringLiteral("LastSite.dat")))
            LastSitePresets->LoadFromFile(folder + QStringLiteral("LastSite.dat"),
                                          DatabasePresets->GetSection(2));
    } catch (...) {
        LogSwallowedException("TFramePagePresets.LoadLastPresets");
    }
}

void TFramePagePresets::SaveLastPresets()
{
    try {
        const QString folder = DatabaseFolder + QStringLiteral("LastPsk/");
        // While DatabaseFolder is empty, as it is before LoadDataBase has run, destroying the page
        // writes nothing.
        if (DatabaseFolder.isEmpty() || !ForceFolderPath(folder))
            return;
        LastFormatPresets->SaveToFile(folder + QStringLiteral("LastFormat.dat"));
        LastDevicePresets->SaveToFile(folder + QStringLiteral("LastDevice.dat"));
        LastSitePresets->SaveToFile(folder + QStringLiteral("LastSite.dat"));
    } catch (...) {
        LogSwallowedException("TFramePagePresets.SaveLastPresets");
    }
}

// ---- fixed places of the shipped catalogue

namespace
{

// Returns null when the group is absent, so the getters below can return null as well.
TDevicePresets *DeviceAt(const TDatabasePresets &Database, int32_t Section, int32_t Row, int32_t Index)
{
    const TGroupDevices *group = Database.GetGroup(Section, Row);
    return group ? group->GetDevice(Index) : nullptr;
}

// Changes the catalogue's own device, not a copy: the larger frame size stays in force for later
// users of that device, although the getters calling this are const.
TDevicePresets *WithLargeFrames(TDevicePresets *Device)
{
    if (Device)
        Device->SetMaxFrameSize(QStringLiteral("2000x2000"));
    return Device;
}

} // namespace

// The preset is found by position, not by name: section 0, group row 2, device 5. Reordering the
// catalogue would make this and the getters below return another device without any error.
TDevicePresets *TFramePagePresets::GetAVIPresets() const
{
    return DeviceAt(*DatabasePresets, 0, 2, 5);
}

TDevicePresets *TFramePagePresets::GetMPeg4Presets() const
{
    return DeviceAt(*DatabasePresets, 0, 3, 4);
}

TDevicePresets *TFramePagePresets::GetYouTubePresets() const
{
    return DeviceAt(*DatabasePresets, 2, 1, 0);
}

TDevicePresets *TFramePagePresets::GetVKPresets() const
{
    return WithLargeFrames(DeviceAt(*DatabasePresets, 2, 3, 0));
}

TDevicePresets *TFramePagePresets::GetOdnoklPresets() const
{
    return WithLargeFrames(DeviceAt(*DatabasePresets, 2, 4, 0));
}

// ---- page, category, group and device

void TFramePagePresets::FrameOnCreate()
{
    FindEdit->SetText(CAPTION_FIND_1);
    FindEdit->SetHint(CAPTION_FIND_1);
    SelectGroupIndex = -1;
    DatabasePresets->GetGroups(GroupsList->Items(), Category, false);
    SelectGroup(0);
    // The divisor above 3 leaves spare room beside the three columns: a grid 650 wide gets columns
    // of 200, which take up 600. FrameResize replaces this width at the next resize.
    DevicesList->SetDefaultColWidth(int32_t(Round(DevicesList->Width() / 3.249)));
    // Called for the grey font that goes with a prompt; the handler does not use its sender.
    FindEditExit(nullptr);
}

void TFramePagePresets::SelectCategory(int32_t CategoryIndex)
{
    Category = CategoryIndex;
    // Placing the prompt does not start a search, because FindEditChange ignores the prompt texts.
    FindEdit->SetText(FindCaption(Category));
    FindEdit->SetHint(FindCaption(Category));
    // Marks that no group is loaded, so the painter does not pair the old row with the new
    // category.
    SelectGroupIndex = -1;
    TStringList names;
    DatabasePresets->GetGroups(names, Category, false);
    for (int32_t i = 0; i < names.Count(); ++i)
        names.Put(i, CategoryCaption(names[i]));
    // Shifts the catalogue's groups down by one: the first group is row 1. SelectLastPresets adds
    // 1 to the result of FindGroup for this reason.
    names.Insert(0, CAPTION_FIND_RESULT);
    GroupsList->Items().Assign(names);
    // The starting row depends on the category: 3, 2 or 1 for categories 0, 1 and 2, and -1 for
    // others. If the list is too short for that row, SelectGroup still gets it and shows an empty
    // grid.
    const int32_t row = Category == 0 ? 3 : Category == 1 ? 2 : Category == 2 ? 1 : -1;
    if (row < GroupsList->Count())
        GroupsList->SetItemIndex(row);
    FocusGroupsList();
    SelectGroup(row);
}

// Loads the devices of one group row into the grid. An index outside the list is accepted and
// gives an empty grid with the notice panel, so callers need not check it first.
void TFramePagePresets::SelectGroup(int32_t Index)
{
    DevicesList->SetTopRow(0);
    DevicesList->SetLeftCol(0);
    TStringList names;
    if (Index >= 0 && Index < GroupsList->Count())
        DatabasePresets->GetDevices(names, Category, Index);
    const int32_t count = names.Count();
    // Rounds up to whole rows: 7 names give (7 + 2) / 3 = 3 rows. No names would give 0, so the
    // grid is held to at least one row.
    const int32_t rows = std::max(1, (count + KColumns - 1) / KColumns);
    DevicesList->SetRowCount(rows);
    // Runs over the cells, not the names, so that text from the previous group is cleared: with 7
    // names in 3 rows, cells 7 and 8 become blank.
    for (int32_t i = 0; i < rows * KColumns; ++i)
        DevicesList->SetCells(i % KColumns, i / KColumns, i < count ? names[i] : QString());

    // Set before the selection is reset, since that call repaints the grid and the painter finds
    // the icons through this index.
    SelectGroupIndex = Index;
    SetDeviceItemIndex(-1, -1, true);
    if (Index >= 0 && Index < GroupsList->Count())
        GroupsList->SetItemIndex(Index);

    QString text;
    // An empty row 0 has two meanings: typed words found nothing, or nothing has been typed yet
    // and the category's own hint is shown. Other rows get the plain empty caption.
    if (Index != 0) {
        text = CAPTION_EMPTY;
    } else {
        const QString typed = FindEdit->Text().trimmed();
        if (!typed.isEmpty() && !IsFindCaption(typed))
            text = CAPTION_NOT_RESULTS;
        else
            text = Category == 1   ? CAPTION_NOT_FIND_2
                   : Category == 2 ? CAPTION_NOT_FIND_3
                                   : CAPTION_NOT_FIND_1;
    }
    LabelNoPresets->SetCaption(text);
    // The caption is set even for a filled group, but it is seen only when the count is 0.
    PanelNoPresets->SetVisible(count == 0);
    if (count == 0)
        PanelNoPresets->BringToFront();
}

// Marks one cell as selected; -1, -1 removes the mark, and then ChangeTopRow has no effect.
void TFramePagePresets::SetDeviceItemIndex(int32_t X, int32_t Y, bool ChangeTopRow)
{
    DevicesList->SetSelection(TGridRect{X, Y, X, Y});
    if (ChangeTopRow && X >= 0 && Y >= 0)
        ScrollCellIntoView(X, Y, true);
    DevicesList->Repaint();
}

// Moves the top row one step at a time until the whole cell fits. With rows 124 high and 400
// pixels of client height, row 5 needs top row 3, where its bottom is 3 * 124 = 372. DownOnly
// suits a grid that starts at the top; without it the search can also go up.
void TFramePagePresets::ScrollCellIntoView(int32_t ACol, int32_t ARow, bool DownOnly)
{
    // The step limit ends the loop for a cell that can never fit, such as one taller than the
    // client area.
    for (int32_t step = 0; step <= DevicesList->RowCount(); ++step) {
        const TRect cell = DevicesList->CellRect(ACol, ARow);
        // An empty rectangle means the cell is not on screen at the current top row, so it must
        // not be taken for one that fits.
        if (!cell.IsEmpty() && cell.Bottom <= DevicesList->ClientHeight())
            return;
        const int32_t top = DevicesList->TopRow();
        DevicesList->SetTopRow(DownOnly || top < ARow ? top + 1 : top - 1);
        // The grid refused to move, so further steps would change nothing.
        if (DevicesList->TopRow() == top)
            return;
    }
}

void TFramePagePresets::SelectDevice(int32_t Index)
{
    TGroupDevices *group = DatabasePresets->GetGroup(Category, SelectGroupIndex);
    // Clicks on the blank cells after the last device are dropped here: with 7 devices, the cell
    // in column 1 of row 2 gives index 7.
    if (!group || Index < 0 || Index >= group->CountDevices())
        return;
    TDevicePresets *device = group->GetDevice(Index);
    if (TDevicePresets *remembered = RememberedDevice(Category))
        remembered->CopyFrom(device);

    if (!DatabaseFolder.isEmpty() && ForceFolderPath(DatabaseFolder)) {
        try {
            TProjectFile file;
            file.SetFileName(DatabaseFolder + QStringLiteral("Last.dat"));
            file.OpenFile(false);
            TElementDocXML *root = file.AddElementXML(QStringLiteral("Last"), nullptr);
            file.WriteString(root, QStringLiteral("Group"),
                             device->Parent ? device->Parent->Name : QString());
            // A device without a parent group is written with an empty group name and section -1.
            file.WriteInteger(root, QStringLiteral("Section"), device->Parent ? device->Parent->Section : -1);
            device->SaveToXML(&file, root, 0, 0, nullptr, true);
            file.WriteString(root, QStringLiteral("IconFile"), device->IconFile);
            file.FlushXML();
            file.CloseFile();
        } catch (...) {
            // A failed write is logged and the selection goes on, so the choice still holds for
            // this session.
            LogSwallowedException("TFramePagePresets.SelectDevice");
            if (AppLog)
                AppLog->LogE(QStringLiteral("File writing error (Last.dat)"));
        }
    }
    LastPreset->CopyFrom(device);

    if (device->Parent) {
        // The painter compares these two names to decide which cell gets the frame of the last
        // chosen device.
        LastGroup = device->Parent->Name;
        LastDevice = device->FullName;
    }
    DatabasePresets->SetLastDevice(device);
    // Repaints the whole grid, because the previously framed cell has to lose its frame as well.
    DevicesList->Invalidate();
}

// Restores the remembered device of the current category: it loads the group, marks the cell and
// then picks the device as a click would, so Last.dat is written again here.
void TFramePagePresets::SelectLastPresets()
{
    TDevicePresets *remembered = RememberedDevice(Category);
    if (!remembered || !remembered->Parent)
        return;
    LastGroup = remembered->Parent->Name;
    LastDevice = remembered->FullName;
    const int32_t row = DatabasePresets->FindGroup(Category, LastGroup) + 1;
    SelectGroup(row);
    if (row < GroupsList->Count())
        GroupsList->SetItemIndex(row);

    const int32_t i = remembered->Parent->FindDevice(remembered->FullName);
    if (i < 0)
        return;
    // The reverse of the index formula: device 7 gives column 7 % 3 = 1 and row 7 / 3 = 2.
    const int32_t col = i % KColumns, cellRow = i / KColumns;
    SetDeviceItemIndex(col, cellRow, true);
    SelectDevice(i);
    // This second pass may scroll either way, and it does nothing when the cell is already in full
    // view.
    ScrollCellIntoView(col, cellRow, false);
}

void TFramePagePresets::FocusGroupsList()
{
    // Focusing a control in a hidden window raises an error in the VCL, so the attempt is skipped
    // until the parent is showing.
    if (!Parent() || !Parent()->Showing())
        return;
    try {
        GroupsList->SetFocus();
    } catch (...) {
        LogSwallowedException("TFramePagePresets.FocusGroupsList");
    }
}

// ---- hovering and picking

void TFramePagePresets::GroupsListMouseMove(TObject *, TShiftState, int32_t X, int32_t Y)
{
    int32_t row = GroupsList->ItemAtPos(TPoint{X, Y}, false);
    // Below the last item ItemAtPos returns the item count when its last argument is false; that
    // is brought back to the last row.
    if (row >= GroupsList->Count())
        row = GroupsList->Count() - 1;
    if (row != GroupsList->ItemIndex()) {
        // Switching the timer off and on restarts its 500 ms, so crossing several rows loads just
        // the group where the pointer comes to rest.
        UpdateDevicesTimer->SetEnabled(false);
        UpdateDevicesTimer->SetEnabled(true);
    }
    GroupsList->SetItemIndex(row);
}

void TFramePagePresets::UpdateDevicesTimerTimer(TObject *Sender)
{
    UpdateDevicesTimer->SetEnabled(false);
    SelectGroup(GroupsList->ItemIndex());
    // FindEditChange passes a null sender so that the focus stays in the search box and typing can
    // go on.
    if (Sender)
        FocusGroupsList();
}

void TFramePagePresets::DevicesListMouseMove(TObject *, TShiftState, int32_t X, int32_t Y)
{
    // The pointer may have crossed other group rows on its way to the grid. The pending load is
    // cancelled and the highlight returns to the group whose devices are on show.
    UpdateDevicesTimer->SetEnabled(false);
    GroupsList->SetItemIndex(SelectGroupIndex);
    const TGridCoord cell = DevicesList->MouseCoord(X, Y);
    // Passes false so that the grid does not scroll under the pointer while hovering.
    SetDeviceItemIndex(cell.X, cell.Y, false);
}

void TFramePagePresets::DevicesListMouseEnter(TObject *)
{
    // Taking the focus would interrupt typing in the search box. Otherwise the grid needs it to
    // receive the Return key.
    if (FindEdit->Focused())
        return;
    try {
        DevicesList->SetFocus();
    } catch (...) {
        LogSwallowedException("TFramePagePresets.DevicesListMouseEnter");
    }
}

void TFramePagePresets::DevicesListMouseLeave(TObject *)
{
    // With the mark gone, a Return pressed after the pointer has left picks nothing.
    SetDeviceItemIndex(-1, -1, true);
}

void TFramePagePresets::DevicesListMouseUp(TObject *, TMouseButton, TShiftState, int32_t X, int32_t Y)
{
    if (GroupsList->ItemIndex() < 0)
        return;
    const TGridCoord cell = DevicesList->MouseCoord(X, Y);
    // SelectDevice rejects an index past the last device, so a negative cell is the one case to
    // filter here.
    if (cell.X >= 0 && cell.Y >= 0)
        SelectDevice(cell.Y * KColumns + cell.X);
}

void TFramePagePresets::DevicesListKeyDown(TObject *, uint16_t &Key, TShiftState)
{
    if (Key != VK_RETURN)
        return;
    // The marked cell: a press never moves the grid's own current cell.
    const TGridRect sel = DevicesList->Selection();
    if (sel.Left >= 0 && sel.Top >= 0)
        SelectDevice(sel.Top * KColumns + sel.Left);
}

void TFramePagePresets::DevicesListDblClick(TObject *)
{
    if (!OnDblClickDevice)
        return;
    // OnDblClick carries no coordinates, so the cell is worked out from the current cursor
    // position.
    const TPoint p = DevicesList->ScreenToClient(Mouse->CursorPos());
    const TGridCoord cell = DevicesList->MouseCoord(p.X, p.Y);
    if (cell.X < 0 || cell.Y < 0 || Category < 0 || Category > 2 || SelectGroupIndex == -1)
        return;
    const TGroupDevices *group = DatabasePresets->GetGroup(Category, SelectGroupIndex);
    // Reports the double click only when the cell holds a device. The device itself is picked in
    // DevicesListMouseUp, not here.
    if (group && cell.Y * KColumns + cell.X < group->CountDevices())
        OnDblClickDevice(this);
}

// ---- search

void TFramePagePresets::FindEditChange(TObject *)
{
    const QString typed = FindEdit->Text().trimmed();
    // Emptying the box leaves the earlier results in place, since nothing is searched or reloaded.
    if (typed.isEmpty() || IsFindCaption(typed))
        return;
    DatabasePresets->FindDevices(FindEdit->Text(), Category);
    // The results are shown as group row 0, so that row is selected before the timer's handler
    // reloads the grid from the current row.
    GroupsList->SetItemIndex(0);
    UpdateDevicesTimerTimer(nullptr);
}

void TFramePagePresets::FindEditEnter(TObject *)
{
    // Removes the prompt so that the user does not type into it. The empty text this leaves is
    // ignored by FindEditChange.
    if (IsFindCaption(FindEdit->Text()))
        FindEdit->SetText(QString());
    FindEdit->Font().Color = clBlack;
    FindEdit->FontChanged();
}

void TFramePagePresets::FindEditExit(TObject *)
{
    // A box left blank or with spaces gets the prompt of the current category back; typed words
    // stay and just turn grey.
    if (FindEdit->Text().trimmed().isEmpty()) {
        FindEdit->SetText(FindCaption(Category));
        FindEdit->SetHint(FindCaption(Category));
    }
    FindEdit->Font().Color = clGray;
    FindEdit->FontChanged();
}

// ---- layout

void TFramePagePresets::FrameResize(TObject *)
{
    // Keeps room for a vertical scroll bar and 16 pixels more. With a grid 446 wide and a 17 pixel
    // bar, the columns are (446 - 17 - 16) / 3 = 137 wide.
    DevicesList->SetDefaultColWidth((DevicesList->Width() - SystemVScrollWidth() - 16) /
                                    DevicesList->ColCount());
}

void TFramePagePresets::PanelClientResize(TObject *)
{
    // Centres the notice: a client area 447 wide puts the 407 wide panel at 20. In a narrower area
    // the offset turns negative and both sides are cut equally.
    PanelNoPresets->SetLeft((PanelClient->ClientWidth() - PanelNoPresets->Width()) / 2);
    PanelNoPresets->SetTop((PanelClient->ClientHeight() - PanelNoPresets->Height()) / 2);
}

// ---- drawing

bool TFramePagePresets::SeparatorMeasured(int32_t Index) const
{
    // The separators near the end of the list are counted from the current number of rows: in
    // category 1 with 9 rows they fall on rows 0, 2 and 7.
    const int32_t count = GroupsList->Count();
    switch (Category) {
    case 0:
        return Index == 0 || Index == 1 || Index == 7;
    case 1:
        return Index == 0 || Index == 2 || Index == count - 2;
    case 2:
        return Index == 0 || Index == count - 2;
    default:
        return false;
    }
}

bool TFramePagePresets::SeparatorDrawn(int32_t Index, int32_t Count) const
{
    switch (Category) {
    case 0:
        return Index == 0 || Index == 1 || Index == Count - 4;
    case 1:
        return Index == 0 || Index == 2 || Index == Count - 2;
    case 2:
        return Index == 0 || Index == Count - 2;
    default:
        return false;
    }
}

void TFramePagePresets::GroupsListMeasureItem(TWinControl *, int32_t Index, int32_t &Height)
{
    // The 4 added pixels are the strip that GroupsListDrawItem takes off the bottom of the row for
    // the separator line.
    if (SeparatorMeasured(Index))
        Height += 4;
}

void TFramePagePresets::GroupsListDrawItem(TWinControl *, int32_t Index, const TRect &Rect,
                                           TOwnerDrawState State)
{
    if (Index < 0)
        return;
    try {
        TCanvas &canvas = *GroupsList->Canvas();
        TRect r = Rect;
        canvas.Brush().Style = bsSolid;
        canvas.Brush().Color = ColorToRGB(GroupsList->Color());
        canvas.FillRect(r);
        canvas.Font() = GroupsList->Font();
        canvas.Font().Height = 0;
        canvas.Font().Size = 9;
        if (SeparatorDrawn(Index, GroupsList->Count())) {
            // Shrinks the row first, so the selection and icon stay clear of the separator. A 29
            // pixel row starting at 0 keeps 0 to 25 for its content, and the line fills 26 to 28.
            r.Bottom -= 4;
            DrawGradientRect(canvas, TRect{r.Left + 16, r.Bottom + 1, r.Right, r.Bottom + 3}, clSilver,
                             GetHighLightColor(clSilver, 25));
        }
        canvas.Font().Color = clBlack;
        if (State.Contains(odSelected))
            DrawGradientRect(canvas, r, KSelectBegin, KSelectEnd);
        // Without a matching group the row keeps its background but gets no icon or text.
        if (const TGroupDevices *group = DatabasePresets->GetGroup(Category, Index)) {
            DrawBitmapAligned(canvas, r, group->IconImage.get(), 0, 2);
            // Moves the left edge past the icon, so the caption starts 2 pixels after it whatever
            // the icon's width.
            r.Left += group->IconImage->Width() + 2;
            DrawTextAligned(canvas, GroupsList->Items()[Index], r, 0, 2, false);
        }
    } catch (...) {
        LogSwallowedException("TFramePagePresets.GroupsListDrawItem");
    }
}

void TFramePagePresets::DevicesListDrawCell(TObject *, int32_t ACol, int32_t ARow, const TRect &Rect,
                                            TGridDrawState State)
{
    try {
        TCanvas &canvas = *DevicesList->Canvas();
        const TRect r = Rect;
        canvas.Font() = DevicesList->Font();
        canvas.Font().Height = KCellFontHeight;
        canvas.Brush().Style = bsSolid;
        canvas.Brush().Color = ColorToRGB(DevicesList->Color());
        // Clears the space beside and below the cells too, which no cell covers. This relies on
        // the first cell being painted before the others, as it wipes the whole client area.
        if (ACol == 0 && ARow == 0)
            canvas.FillRect(DevicesList->ClientRect());
        canvas.Font().Color = clBlack;
        const QString text = DevicesList->Cells(ACol, ARow);
        // The blank cells that fill up the last row are not highlighted, even under the pointer.
        const bool selected = State.Contains(gdSelected) && !text.isEmpty();
        if (selected) {
            DrawGradientRect(canvas, r, KSelectBegin, KSelectEnd);
        } else {
            canvas.Brush().Style = bsSolid;
            canvas.Brush().Color = ColorToRGB(DevicesList->Color());
            canvas.FillRect(r);
        }
        // Halves round to even, as the run-time's rounding does: 32 for the 13-pixel font.
        const int32_t band = int32_t(std::nearbyint(2.5 * KCellFontHeight));
        // The band at the bottom is for the caption: a cell 124 high leaves 92 pixels for the icon
        // and 32 for the text.
        const TRect iconArea{r.Left, r.Top, r.Right, r.Bottom - band};

        if (SelectGroupIndex != -1) {
            const TGroupDevices *group = DatabasePresets->GetGroup(Category, SelectGroupIndex);
            const int32_t k = ARow * KColumns + ACol;
            if (group && k < group->CountDevices()) {
                const TDevicePresets *device = group->GetDevice(k);
                // Compares names, not pointers, because LastGroup and LastDevice are kept as text.
                if (device->Parent && device->Parent->Name == LastGroup && device->FullName == LastDevice) {
                    // A cell that is both selected and last chosen keeps the selection colours and
                    // still gets the frame.
                    if (!selected)
                        DrawGradientRect(canvas, r, KLastBegin, KLastEnd);
                    canvas.Pen().Style = psSolid;
                    canvas.Pen().Width = 1;
                    canvas.Pen().Color = KMarkColor;
                    // A clear brush makes Rectangle draw just the outline; a solid one would cover
                    // the gradient beneath.
                    canvas.Brush().Style = bsClear;
                    canvas.Rectangle(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
                }
                DrawBitmapAligned(canvas, iconArea, device->IconImage.get(), 2, 2);
            }
        }
        // Drawn last, so the backgrounds painted above cannot cover the caption.
        DrawTextAligned(canvas, text, TRect{r.Left, r.Bottom - band, r.Right, r.Bottom}, 2, 2, true);
    } catch (...) {
        LogSwallowedException("TFramePagePresets.DevicesListDrawCell");
    }
}

} // namespace wz
