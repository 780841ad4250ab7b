// The window's own menu bar: a row of labels in the title bar, each dropping down the menu of one
// top-level item of the menu tree; the refresh of each menu as it opens; the navigation between the
// bar's menus while one is open.
#include "src/mainwindow/shell/MenuBar.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Messages.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineEx.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <cmath>

namespace
{

// Clipboard format of the program's own clip, layer and track copies.
constexpr uint32_t ProjectClipboardFormat = 768;
// Fill colour of a highlighted label; it is seen only while the label is not transparent.
constexpr TColor MenuLabelColor = TColor(0xEDC888);

// Highlighting is nothing more than the label's transparency: opaque shows MenuLabelColor behind
// the caption, transparent shows the title bar. Transparent() is therefore also the flag that
// MenuBarLabelMouseDown reads to tell which labels are lit.
void Highlight(TsLabel *Label, bool On)
{
    Label->SetTransparent(!On);
    Label->Repaint();
}

// Watches the open bar menu: Left and Right move to the neighbouring menu, the pointer over another
// label of the bar switches to its menu, Alt ends the navigation.
class TMenuBarHook : public QObject
{
public:
    explicit TMenuBarHook(TMainForm &Form) : FForm(Form) {}

    // Screen position of the last pointer move taken into account. InstallMenuHook sets it to the
    // current cursor position, so a move event that arrives without real movement does not switch
    // menus.
    QPoint LastPoint;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // Qt does not support exceptions passing through its event delivery, so they end here in
        // the log, and false lets the menu handle the event as usual.
        try {
            return Filter(qobject_cast<QMenu *>(Watched), Event);
        } catch (const std::exception &E) {
            if (AppLog)
                AppLog->LogW(QStringLiteral("MenuBarHookProc: ") + QString::fromUtf8(E.what()));
        }
        return false;
    }

private:
    bool Filter(QMenu *Menu, QEvent *Event)
    {
        if (!Menu)
            return false;
        TsLabel *target = nullptr;
        switch (Event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(Event);
            int k = key->key();
            if (k == Qt::Key_Alt) {
                // Only the watching ends here. The event is not consumed, so the menu still does
                // with Alt what it normally does.
                FForm.ReleaseMenuHook();
                return false;
            }
            // In a right-to-left layout the next menu lies to the left. The keys are swapped once
            // here, so that below Right means "next index" and Left "previous index" in both
            // layouts.
            if (Menu->layoutDirection() == Qt::RightToLeft) {
                if (k == Qt::Key_Left)
                    k = Qt::Key_Right;
                else if (k == Qt::Key_Right)
                    k = Qt::Key_Left;
            }
            // When the selected item has a sub-menu, Right is left to QMenu, which opens it. Left
            // has no such exception and goes to the previous menu.
            QAction *selected = Menu->activeAction();
            // The watched menu is the bar's own: keys inside its sub-menus go to those.
            if (k == Qt::Key_Right && !(selected && selected->menu()))
                target = FForm.FindNeighbourMenuLabel(true);
            else if (k == Qt::Key_Left)
                target = FForm.FindNeighbourMenuLabel(false);
            break;
        }
        case QEvent::MouseMove: {
            // The open menu receives the moves even when the pointer is over the bar, so the
            // widget under the pointer is looked up by its global position.
            const QPoint p = static_cast<QMouseEvent *>(Event)->globalPosition().toPoint();
            if (p != LastPoint) {
                LastPoint = p;
                if (QWidget *w = QApplication::widgetAt(p))
                    target = dynamic_cast<TsLabel *>(TControl::FromWidget(w));
            }
            break;
        }
        default:
            break;
        }
        // A switch needs an enabled label of the bar itself whose menu is not the open one. The
        // panel's Tag holds the open index plus 1: with menu 2 open it is 3, and the label with
        // Tag 2 gives 2 + 1 == 3 and is passed over. Otherwise the event stays with the menu.
        if (!target || !target->Enabled() || target->Parent() != FForm.PanelMainMenu ||
            target->Tag() + 1 == FForm.PanelMainMenu->Tag() || !target->OnMouseDown)
            return false;
        const int32_t index = int32_t(target->Tag());
        // Released before closing, so the closing menu is no longer watched and MenuBarOpenIndex
        // is back at -1 when the next label is opened.
        FForm.ReleaseMenuHook();
        // The open menu ends; the message opens the next one once it is gone.
        Menu->close();
        PostMessage(FForm.Handle(), WM_MENU_ITEM_CLICK, WPARAM(index), 0);
        // The key or move is consumed, so the closed menu does not act on it as well.
        return true;
    }

    TMainForm &FForm;
};

} // namespace

// Gives the menu font size in points. A QFont is set either in points or in pixels and reports -1
// for the other, so a pixel size is converted: 16 pixels at 96 per inch are 16 * 72 / 96 = 12
// points.
int32_t TMainForm::GetSystemMenuFontSize()
{
    const QFont font = QApplication::font("QMenu");
    if (font.pointSizeF() > 0)
        return int32_t(std::lround(font.pointSizeF()));
    if (font.pixelSize() <= 0)
        throw Exception(QString::fromUtf16(u"Не удалось получить системные параметры шрифта."));
    // The resolution is taken from the main window's screen, then from Screen, then as 96. Each
    // later source counts only if the one before gave nothing above zero, which keeps the division
    // below from dividing by zero.
    int32_t ppi = 0;
    if (QScreen *s = MainForm && MainForm->Widget() ? MainForm->Widget()->screen() : nullptr)
        ppi = int32_t(std::lround(s->logicalDotsPerInch()));
    if (ppi <= 0 && Screen)
        ppi = Screen->PixelsPerInch();
    if (ppi <= 0)
        ppi = 96;
    return int32_t(std::lround(double(std::abs(font.pixelSize())) * 72.0 / ppi));
}

// Turns each top-level item of MainMenu into a label and a popup. The sub-items are moved, not
// copied, so the top-level items are empty afterwards and a second run would build empty popups.
// One index ties everything together: position in the root, entry in HorizMenuItems, Tag of the
// label and Tag of the popup.
void TMainForm::BuildMenuBar()
{
    TMenuItem *root = MainMenu->Items();
    HorizMenuItems.assign(size_t(root->Count()), THorizMenuItem{});
    // The scaled size is rounded to whole points: 9 at a scale of 1.5 is 13.5 and becomes 14.
    FMenuFontSize = int32_t(std::lround(GetSystemMenuFontSize() * double(ScreenScale)));
    int32_t left = 0;
    for (int32_t i = 0; i < root->Count(); ++i) {
        TMenuItem *item = root->Items(i);
        auto *label = new TsLabel(PanelMainMenu);
        label->SetName(QStringLiteral("MenuBarLabel%1").arg(i));
        label->SetParent(PanelMainMenu);
        // Left-aligned labels keep the order of their Left: each new one goes after the others.
        label->SetLeft(left);
        HorizMenuItems[size_t(i)].mLabel = label;
        TFont font = label->Font();
        font.Name = Font().Name;
        font.Size = FMenuFontSize;
        font.Height = 0;
        font.Color = clBlack;
        label->SetFont(font);
        // Without these two flags the skin would draw the label in its own font and colour instead
        // of those set here.
        label->SkinData().SetCustomFont(true);
        label->SkinData().SetCustomColor(true);
        label->SetColor(MenuLabelColor);
        label->SetTransparent(true);
        // The caption loses its accelerator mark: "&File" is shown as "File".
        label->SetCaption(QString(item->Caption()).remove(QLatin1Char('&')));
        // A hidden top-level item still gets its label and entry, so the indexes of the items
        // after it do not shift.
        label->SetVisible(item->Visible());
        label->SetTag(i);
        label->SetAlign(alLeft);
        label->SetAlignment(taCenter);
        label->SetLayout(tlCenter);
        label->Margins().SetBounds(0, 2, 0, 2);
        label->SetAlignWithMargins(true);
        // Auto-size measures the caption, then is switched off so that the wider value stays. A
        // caption 40 pixels wide gives a label of 60, and the centred text has 10 free on each
        // side.
        label->SetAutoSize(true);
        const int32_t width = label->Width() + 20;
        label->SetAutoSize(false);
        label->SetWidth(width);
        left += label->Width() + label->Margins().Left() + label->Margins().Right();
        label->OnMouseEnter = [this](TObject *Sender) { MenuBarLabelMouseEnter(Sender); };
        label->OnMouseLeave = [this](TObject *Sender) { MenuBarLabelMouseLeave(Sender); };
        label->OnMouseDown = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                    int32_t Y) { MenuBarLabelMouseDown(Sender, Button, Shift, X, Y); };

        auto *popup = new TPopupMenu(PanelMainMenu);
        popup->SetName(QStringLiteral("MenuBarPopup%1").arg(i));
        popup->OnPopup = [this](TObject *Sender) { MenuBarPopupMenuPopup(Sender); };
        popup->SetImages(MainMenu->Images());
        popup->SetTag(i);
        HorizMenuItems[size_t(i)].PopupMenu = popup;
        // Last to first, each to the front: the order stays.
        for (int32_t k = item->Count() - 1; k >= 0; --k) {
            TMenuItem *sub = item->Items(k);
            // The item leaves its old parent before it enters the popup. Going backwards also
            // keeps k valid while Count() shrinks: of A, B, C, first C goes to the front, then B,
            // then A, which gives A, B, C again.
            item->Remove(sub);
            popup->Items()->Insert(0, sub);
        }
        if (QMenu *menu = popup->Items()->SubMenu()) {
            QFont f = menu->font();
            // QFont accepts only point sizes above zero, hence the lower limit of 1.
            f.setPointSize(std::max(1, FMenuFontSize));
            menu->setFont(f);
        }
    }
    // The window keeps no native menu bar.
    SetMenu(nullptr);
}

// The panel's Tag decides what hovering means. At 0 no menu is open and the label is only lit;
// above 0 the bar is in use and the menu under the pointer opens without a click.
void TMainForm::MenuBarLabelMouseEnter(TObject *Sender)
{
    // The static_cast is unchecked, so Sender must be a TComponent; the dynamic_cast then rejects
    // components that are not labels.
    auto *label = dynamic_cast<TsLabel *>(static_cast<TComponent *>(Sender));
    if (!label)
        return;
    if (PanelMainMenu->Tag() < 1) {
        Highlight(label, true);
        return;
    }
    // Tag is the index plus 1, so a Tag of 3 stands for entry 2.
    const size_t open = size_t(PanelMainMenu->Tag() - 1);
    if (open < HorizMenuItems.size())
        Highlight(HorizMenuItems[open].mLabel, false);
    MenuBarLabelMouseDown(label, mbLeft, TShiftState(), 0, 0);
}

// While a menu is open its label stays lit after the pointer has left, because the highlight then
// marks the open menu.
void TMainForm::MenuBarLabelMouseLeave(TObject *Sender)
{
    auto *label = dynamic_cast<TsLabel *>(static_cast<TComponent *>(Sender));
    if (label && PanelMainMenu->Tag() == 0)
        Highlight(label, false);
}

// The single way to open a bar menu: a click, hovering with a menu open and MenuItemClickMessage
// all end here. Only Sender is used, so callers may pass dummy values for the rest.
void TMainForm::MenuBarLabelMouseDown(TObject *Sender, TMouseButton, TShiftState, int32_t, int32_t)
{
    auto *label = dynamic_cast<TsLabel *>(static_cast<TComponent *>(Sender));
    if (!label)
        return;
    const int32_t i = int32_t(label->Tag());
    // Only labels that are lit are reset, which spares the others a repaint.
    for (const THorizMenuItem &h : HorizMenuItems)
        if (h.mLabel != label && !h.mLabel->Transparent())
            Highlight(h.mLabel, false);
    if (label->Transparent())
        Highlight(label, true);
    // The menu drops one pixel below the label's lower left corner: a label at Left 60, Top 2, 20
    // high gives the panel point (60, 23), then turned into screen coordinates.
    const TPoint at =
        PanelMainMenu->ClientToScreen(TPoint{label->Left(), label->Top() + label->Height() + 1});
    // The index stays set until ReleaseMenuHook puts it back to -1; until then a repeated press on
    // the same label does not open its menu again.
    if (MenuBarOpenIndex == i)
        return;
    if (i < 0 || size_t(i) >= HorizMenuItems.size())
        return;
    // Stored plus 1 so that 0 can mean "no menu open". MenuBarOpenIndex holds the plain index and
    // uses -1 for that.
    PanelMainMenu->SetTag(i + 1);
    MenuBarOpenIndex = i;
    // Comes after MenuBarOpenIndex is set, since the hook goes on the menu of that index, and
    // before Popup, so the menu is watched from the start.
    InstallMenuHook();
    // A tick still due from the previous menu must not release the hook just installed. The timer
    // therefore stops first and starts again only when Popup has returned.
    TimerReleaseMenuHooks->SetEnabled(false);
    HorizMenuItems[size_t(i)].PopupMenu->Popup(at.X, at.Y);
    TimerReleaseMenuHooks->SetEnabled(true);
}

void TMainForm::MenuBarPopupMenuPopup(TObject *Sender)
{
    auto *popup = dynamic_cast<TPopupMenu *>(static_cast<TComponent *>(Sender));
    if (!popup)
        return;
    MenuBarOpenPopup = popup;
    // The cases are positions of the top-level items in the menu tree, so they must follow any
    // change of that order. Positions without a case open with their items as they are.
    switch (popup->Tag()) {
    case 0:
        MainMenuFileDrawItem(popup);
        break;
    case 1:
        MainMenuEditDrawItem(popup);
        break;
    case 2:
        MainMenuProjectDrawItem(popup);
        break;
    case 3:
        MainMenuVideoDrawItem(popup);
        break;
    case 5:
        MI_SettingsDrawItem(popup);
        break;
    default:
        break;
    }
}

namespace
{

// Items of windows that are not built yet stay disabled whatever the project's state.
void SetState(TMenuItem *Item, bool Enabled)
{
    // The hint text itself is the lock: as long as an item carries it, no rule can enable the
    // item. A null item is passed over.
    if (Item)
        Item->SetEnabled(Enabled && Item->Hint() != MenuItemNotAvailableHint());
}

// The timeline's selection, read once per refresh so that the items of a menu are judged by the
// same state.
struct TSelectionState {
    int32_t Clips = 0;
    int32_t Current = -1;
    bool ClipSelected = false;
    bool LayerSelected = false;
    bool VideoLayerSelected = false;
    bool TrackSelected = false;
    TVideoItem *Item = nullptr;
    bool Any() const { return ClipSelected || LayerSelected || VideoLayerSelected || TrackSelected; }
};

TSelectionState ReadSelection(const TTimeLineModel &Model)
{
    TSelectionState s;
    s.Clips = Model.FrameList()->Count();
    s.Current = Model.FrameIndex();
    s.ClipSelected = Model.IsSelect() > 0;
    s.LayerSelected = Model.IsLayersSelect() > 0;
    s.VideoLayerSelected = Model.IsVideoLayersSelect() > 0;
    // Selected tracks and selected recordings count as one kind of selection.
    s.TrackSelected = Model.IsTracksSelect() > 0 || Model.IsRecordsSelect() > 0;
    if (TFrame *f = Model.FrameList()->GetFrame(s.Current))
        s.Item = f->DataPointer();
    return s;
}

int32_t ItemKind(const TVideoItem *Item)
{
    // 0 stands for "no clip", so the tests for particular kinds fail without a separate null
    // check.
    return Item ? Item->TypeItem : 0;
}

} // namespace

// The creation and export commands need at least one clip; saving only needs the start panel to be
// out of the way.
void TMainForm::MainMenuFileDrawItem(TObject *)
{
    const bool clips = TimeLineModel()->FrameList()->Count() > 0;
    for (TMenuItem *m :
         {MenuItemFileCreateAvi, MenuItemFileCreateDVD, MenuItemFileCreateHD, MenuItemFileCreateDevice,
          MenuItemFileCreateInternet, MenuItemFileCreateFormats, MenuItemExportProject})
        SetState(m, clips);
    SetState(MenuItemFileSaveProject, !sPanelStart->Visible());
    SetState(MenuItemFileSaveProjectAs, !sPanelStart->Visible());
    SetState(MenuItemFileOpenRecentFiles,
             Editor && Editor->FoundRecentProjects() && MenuItemFileOpenRecentFiles->Count() > 0);
}

void TMainForm::MainMenuEditDrawItem(TObject *)
{
    try {
        const TSelectionState s = ReadSelection(*TimeLineModel());
        // The condition x limits clip selections only. With no current clip but a selected track,
        // S(s.Current >= 0) is still true, because layers and tracks can be edited without a clip.
        const auto S = [&s](bool x) {
            return (x && s.ClipSelected) || s.LayerSelected || s.VideoLayerSelected || s.TrackSelected;
        };
        const bool clips = s.Clips > 0;
        SetState(MenuItemEditDouble, S(s.Current >= 0));
        SetState(MenuItemEditCut, S(s.Current >= 0));
        SetState(MenuItemEditCopyClpbrd, S(s.Current >= 0));
        SetState(MenuItemEditDelete, S(clips));
        SetState(MenuItemEditSelectAll, clips);
        SetState(MenuItemEditClear, clips);
        SetState(MenuItemEditDeSelect, clips && s.ClipSelected);
        // The first clip cannot move further forward, nor the last one further back: with 5 clips,
        // index 4 fails 4 < 5 - 1.
        SetState(MenuItemEditMoveBegin, s.Current >= 1 && s.ClipSelected);
        SetState(MenuItemEditMoveEnd, s.Current >= 0 && s.Current < s.Clips - 1 && s.ClipSelected);
        const int32_t kind = ItemKind(s.Item);
        const bool rotate =
            (s.Current >= 0 && s.ClipSelected && (kind == 1 || kind == 2)) || s.VideoLayerSelected;
        SetState(MenuItemEditRotateLeft, rotate);
        SetState(MenuItemEditRotateRight, rotate);
        UpdatePasteCommand();
    } catch (const std::exception &E) {
        // If the state cannot be read, Paste is switched off; the other items keep what they had
        // when the exception came.
        MenuItemEditPaste->SetEnabled(false);
        if (AppLog)
            AppLog->LogW(QStringLiteral("MainMenuEditDrawItem: ") + QString::fromUtf8(E.what()));
    }
}

// Catches its own exceptions, so a clipboard that cannot be read leaves Paste as it was and does
// not disturb the caller.
void TMainForm::UpdatePasteCommand()
{
    try {
        SetState(MenuItemEditPaste,
                 !sPanelStart->Visible() && Clipboard()->HasFormat(ProjectClipboardFormat));
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("UpdatePasteCommand: ") + QString::fromUtf8(E.what()));
    }
}

void TMainForm::MainMenuProjectDrawItem(TObject *)
{
    const TSelectionState s = ReadSelection(*TimeLineModel());
    const bool clips = s.Clips > 0;
    const bool open = !sPanelStart->Visible();
    SetState(MenuItemProjectSelectEffect, clips && s.Current >= 0);
    SetState(MenuItemProjectMusic, clips && s.Current >= 0);
    for (TMenuItem *m :
         {MenuItemProjectAddVideo, MenuItemProjectAddTitle, MenuItemProjectAddFootage, MenuItemProjectRatio})
        SetState(m, open);
    SetState(MenuItemProjectAddVideoLayer, clips);
    // The ratio items show the project's choice.
    const TRatioChoice choice = CurrentRatioChoice(Editor->AutoRatio(), Editor->Ratio());
    const std::pair<TMenuItem *, TRatioChoice> ratios[] = {
        {MenuItemProjectRatioAuto, rcAuto}, {MenuItemProjectRatio16x9, rc16x9},
        {MenuItemProjectRatio4x3, rc4x3},   {MenuItemProjectRatio1x1, rc1x1},
        {MenuItemProjectRatio9x16, rc9x16}, {MenuItemProjectRatioXxY, rcXxY}};
    // All six marks are written, so the previous choice loses its mark in the same pass.
    for (const auto &[item, c] : ratios)
        item->SetChecked(c == choice);
}

void TMainForm::MainMenuVideoDrawItem(TObject *)
{
    try {
        const TSelectionState s = ReadSelection(*TimeLineModel());
        const bool clips = s.Clips > 0;
        const int32_t kind = ItemKind(s.Item);
        const bool videoClip = s.ClipSelected && kind == 1;
        SetState(MenuItemSpeed, videoClip || s.VideoLayerSelected);
        // The cast gives null both for no clip and for a clip of another class; Volume then
        // depends on the video layer selection alone.
        const auto *file = dynamic_cast<const TVideoItemFile *>(s.Item);
        SetState(MenuItemVolume, (videoClip && file && file->AudioStreamCount() > 0) || s.VideoLayerSelected);
        for (TMenuItem *m : {MenuItemVideoCut, MenuItemVideoEffect, MenuItemVideoZUZ})
            SetState(m, s.Current >= 0 && clips);
        SetState(MenuItemVideoUpdate, s.ClipSelected || s.VideoLayerSelected);
        SetState(MenuItemVideoAddVideoLayer, clips);
        SetState(MenuItemVideoAudioCollection, clips);
        SetState(MenuItemInfoFile, (s.ClipSelected && s.Item && kind != 4) || s.TrackSelected);
        SetState(MenuItemCensor, s.Current >= 0 && s.ClipSelected && (kind == 1 || kind == 2));
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("MainMenuVideoDrawItem: ") + QString::fromUtf8(E.what()));
    }
}

// Sets the mark of the current language. English also covers any index without a case of its own.
void TMainForm::MI_SettingsDrawItem(TObject *)
{
    switch (LanguageIndex) {
    case 1:
        MI_French->SetChecked(true);
        break;
    case 2:
        MI_German->SetChecked(true);
        break;
    case 3:
        MI_Italian->SetChecked(true);
        break;
    default:
        MI_English->SetChecked(true);
        break;
    }
}

// The hook object is made on first use and kept. Installing it again on the same menu does not
// double it, since Qt holds a filter object once per watched object.
void TMainForm::InstallMenuHook()
{
    if (!FMenuHook)
        FMenuHook = std::make_unique<TMenuBarHook>(*this);
    auto *hook = static_cast<TMenuBarHook *>(FMenuHook.get());
    hook->LastPoint = QCursor::pos();
    if (MenuBarOpenIndex >= 0 && size_t(MenuBarOpenIndex) < HorizMenuItems.size())
        if (QMenu *menu = HorizMenuItems[size_t(MenuBarOpenIndex)].PopupMenu->Items()->SubMenu())
            menu->installEventFilter(hook);
}

// Takes the filter off all bar menus without asking which one was open, as Qt ignores the removal
// of a filter that is not installed. The index is reset even if no hook was ever made.
void TMainForm::ReleaseMenuHook()
{
    if (FMenuHook)
        for (const THorizMenuItem &h : HorizMenuItems)
            if (QMenu *menu = h.PopupMenu->Items()->SubMenu())
                menu->removeEventFilter(FMenuHook.get());
    MenuBarOpenIndex = -1;
}

// Searches round the bar for the next label that is visible and enabled. With 4 menus, forward
// from 3 gives (3 + 1) % 4 = 0, and back from 0 gives (0 - 1 + 4) % 4 = 3.
TsLabel *TMainForm::FindNeighbourMenuLabel(bool Forward) const
{
    const int32_t n = int32_t(HorizMenuItems.size());
    if (n == 0)
        return nullptr;
    int32_t i = MenuBarOpenIndex;
    for (int32_t step = 0; step < n; ++step) {
        i = Forward ? (i + 1) % n : (i - 1 + n) % n;
        // Back at the open menu: no other label can be used, so there is nothing to switch to.
        if (i == MenuBarOpenIndex)
            return nullptr;
        TsLabel *label = HorizMenuItems[size_t(i)].mLabel;
        if (label->Visible() && label->Enabled())
            return label;
    }
    return nullptr;
}

// Opens the menu the hook asked for. An index outside the bar is ignored.
void TMainForm::MenuItemClickMessage(int32_t Index)
{
    if (Index >= 0 && size_t(Index) < HorizMenuItems.size())
        MenuBarLabelMouseDown(HorizMenuItems[size_t(Index)].mLabel, mbLeft, TShiftState(), 0, 0);
}

// Works once per start: it stops itself, and the next opened menu starts it again.
void TMainForm::TimerReleaseMenuHooksTimer(TObject *)
{
    TimerReleaseMenuHooks->SetEnabled(false);
    ReleaseMenuHook();
}

QString MenuItemNotAvailableHint()
{
    // SetState compares hints with this text, so whoever marks an item as unavailable must use
    // this function and not a text of its own.
    return QStringLiteral("Not available yet");
}
