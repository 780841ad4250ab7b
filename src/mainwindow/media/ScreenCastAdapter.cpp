/*
 * Connects the main window to the screen recorder. The menu click finds or makes one named
 * component on the form, which holds both the recorder object and the host through which the
 * recorder calls back into the window. Window messages go to that same component, and the host
 * turns the recorder's callbacks into actions on the preview, the start screen, the message box
 * and the add queue. No message is taken before the first menu click, because only that click
 * makes the link.
 */
#include "src/mainwindow/media/ScreenCastAdapter.h"

#include "platform/vcl/Controls.h"
#include "platform/win/Messages.h"
#include "src/foundation/MessageBox.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/StartScreen.h"
#include "src/mediapanels/ActionsScreenCast.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QFileInfo>

#include <memory>

namespace
{

const QString kLinkName = QStringLiteral("ActionsScreenCast");

class TMainFormScreenCastHost : public TScreenCastHost
{
public:
    explicit TMainFormScreenCastHost(TMainForm &Form) : FForm(Form) {}

    void RestoreApplication() override
    {
        if (FForm.WindowState() == wsMinimized)
            FForm.SetWindowState(wsNormal);
    }
    void StopPreviewPlaying() override { FForm.EditingHost().StopPreviews(true); }
    void UpdateRecentRecord(const QString &Path) override
    {
        if (TProjectVideoEditor *Editor = FForm.ProjectEditor())
            Editor->UpdateRecentRecord(Path);
    }
    bool StartScreenShowing() const override { return FForm.StartPanel() && FForm.StartPanel()->Visible(); }
    void CloseStartScreen() override { ::CloseStartScreen(FForm); }
    // Called in pairs: true disables the form, holds the preview's loading and shows the
    // hourglass, and false undoes all three.
    void SetAddingBusy(bool Busy) override
    {
        FForm.SetEnabled(!Busy);
        FForm.Preview().SetLoadingHold(Busy);
        if (Screen)
            Screen->SetCursor(Busy ? crHourGlass : crDefault);
    }
    void AddFiles(const QStringList &Files) override
    {
        TAddFilesQueue *Queue = FForm.AddFilesQueue();
        if (!Queue || Files.isEmpty())
            return;
        // Read before the files are queued: with 3 clips on the timeline the index is 3, the place
        // of the first one appended.
        Queue->FFirstAddFrameIndex = FForm.TimeLineControl()->Model()->FrameList()->Count();
        Queue->AddFiles(Files, false);
    }
    void ShowMessage(const QString &Text, uint32_t Flags) override { ShowMessageBox(Text, Flags); }

private:
    TMainForm &FForm;
};

// The window's ActionsScreenCast field: owned by the window, it ends the recorder with it.
class TScreenCastLink : public TComponent
{
public:
    explicit TScreenCastLink(TMainForm &Form) : TComponent(&Form), FHost(Form)
    {
        // FindLink searches by this name; without it every menu click would make another link and
        // ScreenCastCopyData would find none.
        SetName(kLinkName);
        Link = std::make_unique<TActionsScreenCast>(this, Form.Handle(), FHost);
    }
    // FHost is declared after Link and so is destroyed before it. Resetting Link here ends the
    // recorder while the host it refers to still exists.
    ~TScreenCastLink() override { Link.reset(); }

    std::unique_ptr<TActionsScreenCast> Link;

private:
    TMainFormScreenCastHost FHost;
};

TScreenCastLink *FindLink(TMainForm &Form)
{
    return dynamic_cast<TScreenCastLink *>(Form.FindComponent(kLinkName));
}

} // namespace

void MI_ScreenCamClick(TMainForm &Form)
{
    TScreenCastLink *Link = FindLink(Form);
    if (!Link)
        Link = new TScreenCastLink(Form);
    Form.EditingHost().UsageEvent(QStringLiteral("AddScreenCast"), {QStringLiteral("Menu")});
    Link->Link->StartScreenRecorder();
}

bool ScreenCastCopyData(TMainForm &Form, TMessage &Message)
{
    TScreenCastLink *Link = FindLink(Form);
    if (!Link)
        return false;
    Link->Link->ParseWMCopyData(Message);
    // Set after parsing, so the answer is 1 whatever the parser made of the message.
    Message.Result = 1;
    return true;
}
