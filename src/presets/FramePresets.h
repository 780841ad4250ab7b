#pragma once
// The page on which the older export dialogs pick a target from the older preset catalogue: a
// category (0 formats, 1 devices, 2 sites), a group of it in the list on the left, a device in the
// icon grid on the right, and a search box under the grid. The frame owns its catalogue, remembers
// the device picked last per category in the per-user presets folder, and raises OnDblClickDevice
// when a device cell is double-clicked. Main thread only.
#include "platform/rtl/Types.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"

#include <QString>

#include <cstdint>
#include <memory>

class TAppDataManager;
class TImage;
class TStringList;
class TsEdit;
class TsLabel;
class TsListBox;
class TsPanel;
class TTimer;

namespace wz
{

class TDatabasePresets;
class TDevicePresets;
class TWZStringGrid;

class TFramePagePresets : public vcl::TFrame
{
public:
    explicit TFramePagePresets(TComponent *AOwner);
    // Saves the remembered devices ("LastPsk/").
    ~TFramePagePresets() override;

    // Loads the catalogue from the program's "Presets/" folder and the user files from the
    // manager's "Presets/" folder, then the remembered devices. Never raises.
    void LoadDataBase(TAppDataManager &AppDataManager);
    // The same through a data manager of its own; the name is not used.
    void LoadDataBase(const QString &AppName);

    // Each time the page is shown, before SelectCategory.
    void FrameOnCreate();
    void SelectCategory(int32_t CategoryIndex);
    // Index is a row of GroupsList: 0 the search results, k group k - 1.
    void SelectGroup(int32_t Index);
    // Picks device Index of the shown group: remembers it and writes "Last.dat".
    void SelectDevice(int32_t Index);
    // Marks cell (X, Y) (none when negative); with ChangeTopRow scrolls it into view.
    void SetDeviceItemIndex(int32_t X, int32_t Y, bool ChangeTopRow);
    // Shows the remembered device of the category, picked again.
    void SelectLastPresets();
    void LoadLastPresets();
    void SaveLastPresets();

    // Fixed places of the shipped catalogue; the catalogue's own devices, or null.
    TDevicePresets *GetAVIPresets() const;
    TDevicePresets *GetMPeg4Presets() const;
    TDevicePresets *GetYouTubePresets() const;
    // These two also lift the device's largest frame size to "2000x2000".
    TDevicePresets *GetVKPresets() const;
    TDevicePresets *GetOdnoklPresets() const;

    // Handlers, wired to the controls; hosts and tests may call them directly.
    void FrameResize(TObject *Sender);
    void PanelClientResize(TObject *Sender);
    void GroupsListDrawItem(TWinControl *Control, int32_t Index, const TRect &Rect, TOwnerDrawState State);
    void GroupsListMeasureItem(TWinControl *Control, int32_t Index, int32_t &Height);
    void GroupsListMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y);
    // The hover timer's end, and a click in the group list (Sender given: the list takes the focus).
    void UpdateDevicesTimerTimer(TObject *Sender);
    void DevicesListDrawCell(TObject *Sender, int32_t ACol, int32_t ARow, const TRect &Rect,
                             TGridDrawState State);
    void DevicesListMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y);
    void DevicesListMouseEnter(TObject *Sender);
    void DevicesListMouseLeave(TObject *Sender);
    void DevicesListMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void DevicesListKeyDown(TObject *Sender, uint16_t &Key, TShiftState Shift);
    void DevicesListDblClick(TObject *Sender);
    void FindEditChange(TObject *Sender);
    void FindEditEnter(TObject *Sender);
    void FindEditExit(TObject *Sender);

    // Controls, owned by the frame as components.
    TsListBox *GroupsList = nullptr;
    TsPanel *PanelClient = nullptr;
    TWZStringGrid *DevicesList = nullptr;
    TsPanel *PanelNoPresets = nullptr;
    TsLabel *LabelNoPresets = nullptr;
    TsPanel *PanelFind = nullptr;
    TImage *ImageSearch = nullptr;
    TsEdit *FindEdit = nullptr;
    TTimer *UpdateDevicesTimer = nullptr;

    // Group name "=" caption in the UI language.
    const std::unique_ptr<TStringList> AssociateCtgNamesList;
    // The per-user presets folder, home of "Last.dat" and "LastPsk/".
    QString DatabaseFolder;
    const std::unique_ptr<TDatabasePresets> DatabasePresets;
    // 0, 1 or 2; -1 until SelectCategory.
    int32_t Category = -1;
    // The row of GroupsList whose devices the grid shows; -1 for none.
    int32_t SelectGroupIndex = -1;
    // Group and full name of the device picked last, marked in the grid.
    QString LastGroup;
    QString LastDevice;
    // Copies of the remembered device of categories 0, 1 and 2.
    const std::unique_ptr<TDevicePresets> LastFormatPresets;
    const std::unique_ptr<TDevicePresets> LastDevicePresets;
    const std::unique_ptr<TDevicePresets> LastSitePresets;
    // A copy of the device picked last in any category; the hosts read it.
    const std::unique_ptr<TDevicePresets> LastPreset;
    TNotifyEvent OnDblClickDevice;

private:
    void CreateControls();
    void DetachHandlers();
    void LoadCategoryNames();
    // The caption of a group name; the name itself when it has none.
    QString CategoryCaption(const QString &Name) const;
    TDevicePresets *RememberedDevice(int32_t ACategory) const;
    void FocusGroupsList();
    // Scrolls the grid one row at a time until the cell's bottom edge is inside it.
    void ScrollCellIntoView(int32_t ACol, int32_t ARow, bool DownOnly);
    bool SeparatorMeasured(int32_t Index) const;
    bool SeparatorDrawn(int32_t Index, int32_t Count) const;
};

} // namespace wz
