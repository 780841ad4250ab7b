// Input of every window of the process, before any control sees it: the menu bar's highlight, the
// colour pickers, the mouse wheel over a control without the focus, and the keys that act whatever
// control has the focus (Alt+Enter, Esc in full screen, Space, Delete).
#include "platform/vcl/ApplicationEvents.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/audiotools/FormVolume.h"
#include "src/audiotools/RemovePausesForm.h"
#include "src/censor/FormCensorship.h"
#include "src/cutting/DlgCuttingVideo.h"
#include "src/cutting/VolumePopup.h"
#include "src/foundation/ImageButton.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/media/SoundPreview.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/sharedforms/HintBalloon.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QApplication>
#include <QWidget>

namespace
{

// The control of this application under a screen point, or nothing.
TControl *ControlAt(const TPoint &P)
{
    QWidget *w = QApplication::widgetAt(P.X, P.Y);
    return w ? TControl::FromWidget(w) : nullptr;
}

bool IsEditMemoOrButton(const TControl *C)
{
    return dynamic_cast<const TEdit *>(C) || dynamic_cast<const TMemo *>(C) ||
           dynamic_cast<const TButton *>(C);
}

bool IsScrolledList(const TControl *C)
{
    return dynamic_cast<const TImageEnMView *>(C) || dynamic_cast<const TScrollBox *>(C) ||
           dynamic_cast<const TListBox *>(C);
}

} // namespace

void TMainForm::ApplicationEventsMessage(TMsg &Msg, bool &Handled)
{
    // The label of the menu last opened keeps its highlight until the first message after it closed.
    FMenuBar->ClearOpenHighlight();
    if (FPopupMenuCropPopup) {
        FPopupMenuCropPopup = false;
        if (auto *crop =
                dynamic_cast<TSpeedButton *>(FindComponent(QStringLiteral("SpeedButtonToolsCrop")))) {
            crop->SetAllowAllUp(true);
            crop->SetDown(false);
            crop->SetAllowAllUp(false);
            crop->Invalidate();
        }
    }
    if (FFilePlacementActive)
        FilePlacementMessage(Msg);
    // An armed colour picker takes the next left click.
    if (Msg.message == WM_LBUTTONDOWN && FLayerOptions->PipetteClick(Msg)) {
        Handled = true;
        return;
    }
    if (Msg.message == WM_LBUTTONDOWN && FClipOptions && FClipOptions->PipetteClick(Msg)) {
        Handled = true;
        return;
    }

    // A press that only closed a sound popup takes its release along: under the pointer nothing was
    // pressed.
    const bool press = Msg.message == WM_LBUTTONDOWN || Msg.message == WM_RBUTTONDOWN;
    if (FPopupPressSwallowed && (Msg.message == WM_LBUTTONUP || Msg.message == WM_RBUTTONUP)) {
        FPopupPressSwallowed = false;
        Handled = true;
        return;
    }
    if (press)
        FPopupPressSwallowed = false;
    const bool escape = Msg.message == WM_KEYDOWN && Msg.wParam == VK_ESCAPE;

    // A press outside the volume popup, or Escape, only closes it.
    if (((press && !IsVolumePopupHandle(Msg.hwnd)) || escape) && IsVolumePopupActive()) {
        CloseVolumePopup();
        FPopupPressSwallowed = press;
        Handled = true;
        return;
    }

    TFormCuttingVideo *cutting = EditingHost().CuttingVideo;
    TFormRemovingPauses *pauses = EditingHost().RemovingPauses;
    if (pauses && !pauses->Visible())
        pauses = nullptr;
    // The same for the tools' sound popup, which may not have the focus that Escape goes to.
    TForm *soundTool = cutting ? static_cast<TForm *>(cutting) : pauses;
    if (((press && !IsVolumeCuttingPopupHandle(Msg.hwnd)) || escape) && soundTool &&
        IsVolumeCuttingPopupActive()) {
        HideVolumeCuttingPopup();
        FPopupPressSwallowed = press;
        Handled = true;
        soundTool->SetFocus();
        return;
    }

    switch (Msg.message) {
    case WM_MOUSEWHEEL: {
        TControl *c = ControlAt(Msg.pt);
        if (!c)
            break;
        // Over the cutting tool or the censorship editor the wheel goes to the control under the
        // pointer (the rulers zoom).
        if (cutting || pauses || (FormCensorship && FormCensorship->Visible())) {
            if (auto *w = dynamic_cast<TWinControl *>(c)) {
                Handled = true;
                SendInputMessage(w, WM_MOUSEWHEEL, Msg.wParam, Msg.lParam);
            }
            break;
        }
        if (IsScrolledList(c)) {
            Handled = true;
            SendInputMessage(static_cast<TWinControl *>(c), WM_MOUSEWHEEL, Msg.wParam, Msg.lParam);
            return;
        }
        TWinControl *active = Screen->ActiveControl();
        if (c != active) {
            Handled = true;
            // A hint balloon over the window never keeps the wheel from the timeline.
            const TCustomForm *form = Screen->ActiveForm();
            if ((form == this || dynamic_cast<const THintBalloon *>(form)) && c == TimeLine)
                SendInputMessage(TimeLine, WM_MOUSEWHEEL, Msg.wParam, Msg.lParam);
            else if (active)
                SendInputMessage(active, WM_MOUSEWHEEL, Msg.wParam, Msg.lParam);
        }
        break;
    }
    case WM_SYSKEYDOWN:
        if (Msg.wParam == VK_RETURN)
            SetFullScreenPlayer(!FIsFullScreen);
        break;
    case WM_KEYDOWN:
        switch (Msg.wParam) {
        case VK_RETURN:
            // Enter in a time edit of the cutting tool commits the typed time.
            if (cutting) {
                auto *edit = dynamic_cast<TMaskEdit *>(Screen->ActiveControl());
                if (edit && edit->OnExit && (edit == cutting->CutBeginEdit || edit == cutting->CutEndEdit)) {
                    Handled = true;
                    edit->OnExit(edit);
                }
            }
            // The remove-pauses tool's time and search edits take their own Enter.
            if (pauses) {
                TWinControl *active = Screen->ActiveControl();
                if (dynamic_cast<TMaskEdit *>(active) || active == pauses->EditVolumeThreshold ||
                    active == pauses->EditMinPause || active == pauses->EditSofteningBuffer) {
                    Handled = true;
                    SendInputMessage(active, WM_KEYDOWN, Msg.wParam, Msg.lParam);
                }
            }
            break;
        case VK_ESCAPE:
            if (FIsFullScreen && !FilesPanelEscape(*this))
                SetFullScreenPlayer(false);
            break;
        case VK_SPACE:
            if (!IsEditMemoOrButton(ActiveControl()) && Screen->ActiveForm() == this &&
                PanelPlayer->Showing() && TimeLineModel()->FrameList()->Count() > 0)
                Preview().PressPlay();
            else if (!IsEditMemoOrButton(ActiveControl()) && Screen->ActiveForm() == this &&
                     SoundPreviewShown(*this))
                SoundPreviewOf(*this)->ClickPlay(this);
            else if (!IsEditMemoOrButton(ActiveControl()) && Screen->ActiveForm() == this &&
                     FilesPanelSpace(*this)) {
                // The bin's clip in the title preview took it.
            } else if (cutting) {
                if (Screen->ActiveForm() == cutting && !IsEditMemoOrButton(Screen->ActiveControl())) {
                    Handled = true;
                    cutting->ButtonPlayClick();
                }
            } else if (pauses) {
                if (Screen->ActiveForm() == pauses && !IsEditMemoOrButton(Screen->ActiveControl())) {
                    Handled = true;
                    pauses->ButtonPlayClick();
                }
            } else if (TFormCensorship *censor = FormCensorship; censor && censor->Visible()) {
                if (Screen->ActiveForm() == censor && !IsEditMemoOrButton(Screen->ActiveControl())) {
                    Handled = true;
                    censor->ButtonPlayClick(censor->ButtonPlay);
                }
            }
            break;
        case VK_DELETE: {
            if (QGuiApplication::mouseButtons() != Qt::NoButton || dynamic_cast<TEdit *>(ActiveControl()))
                break;
            const TTimeLineModel &m = *TimeLineModel();
            const bool selected = m.IsSelect() > 0 || m.IsLayersSelect() > 0 || m.IsVideoLayersSelect() > 0 ||
                                  m.IsTracksSelect() > 0 || m.IsRecordsSelect() > 0;
            if (Msg.hwnd != VyqProjectView && !VyqProjectView->GetActiveLayer() && !selected)
                return;
            if (Screen->ActiveForm() != this || !selected)
                break;
            if (!dynamic_cast<TEdit *>(ActiveControl()) && !dynamic_cast<TMemo *>(ActiveControl())) {
                Handled = true;
                // A row in the middle of a drag keeps what it drags.
                TMenuItem *del = MenuBar().Item("MenuItemEditDelete");
                if (TimeLine->TimeLineBlock()->MovingMode == mmNone && del && del->OnClick)
                    del->OnClick(del);
            }
            break;
        }
        default:
            break;
        }
        break;
    default:
        break;
    }
}
