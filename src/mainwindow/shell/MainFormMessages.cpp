// The main window's own messages, the status bar and the position bar's range.
#include "platform/rtl/FileUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Mailslot.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "src/cutting/DlgCuttingVideo.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/media/DropTarget.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/media/ScreenCastAdapter.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QFileInfo>

void TMainForm::UpdateStatusBar()
{
    if (!Editor)
        return;
    int64_t seconds = Editor->GetProjectDuration() / 1000;
    if (seconds < 0)
        seconds = 0;
    const int32_t slides = TimeLine->Model()->FrameList()->Count();
    const QString duration = CAPTION_PROJECT_DURATION + QStringLiteral(":  ") + SecToTimeStr(seconds, true);
    const QString clips = CAPTION_NUMBER_CLIP + QStringLiteral(": ") + QString::number(slides);
    try {
        if (slides > 0) {
            LabelPrjDuration->SetCaption(duration);
            LabelPrjClipCount->SetCaption(clips);
            LabelPrjClipCount->SetVisible(true);
            LabelFPS->SetVisible(true);
            // Shown again, each keeps its place after the one before it.
            LabelPrjClipCount->SetLeft(LabelPrjDuration->Left() + LabelPrjDuration->Width());
            LabelFPS->SetLeft(LabelPrjClipCount->Left() + LabelPrjClipCount->Width());
        } else {
            LabelPrjDuration->SetCaption(CAPTION_COUNT0_CLIP);
            LabelPrjClipCount->SetVisible(false);
            LabelFPS->SetVisible(false);
        }
        ButtonPrjRatio->SetCaption(RatioCaption(Editor->AutoRatio(), Editor->Ratio()));
        OutVideoPosition(TimeLine->TimeLineBlock()->TimePosition());
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("UpdateStatusBar: ") + QString::fromUtf8(E.what()));
        LabelPrjClipCount->SetCaption(clips);
        LabelPrjDuration->SetCaption(duration);
    }
}

void TMainForm::UpdateProgressBar()
{
    Preview().SetPositionMax(int32_t(std::min<int64_t>(Editor->ProjectDuration(), INT32_MAX)));
    EnablePlayerConrtols(true);
}

void TMainForm::WndProc(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_COPYDATA:
        // The screen recorder's channel, once the tools menu started a recorder.
        if (!ScreenCastCopyData(*this, Message))
            Message.Result = 0;
        return;
    case WM_INSTANCE_PARAMS:
        InstanceParams();
        return;
    case WM_REINIT_BASS:
        // The audio device came back: the player is made again a moment later.
        Preview().ScheduleBassPlayerReinit();
        return;
    case WM_MENU_ITEM_CLICK:
        MenuItemClickMessage(int32_t(Message.WParam));
        return;
    case WM_DELETE_SELECTED_CLIP:
        PopupMenuTimeLineDeleteClick(this);
        return;
    default:
        break;
    }
    TForm::WndProc(Message);
}

void TMainForm::InstanceParams()
{
    BringToFront();
    if (!Mailslot)
        return;
    // The media files waiting join the project together, as dropped ones do, so that those which
    // do not decode are named in one message.
    QStringList media;
    // False once a project was not opened: the paths after it wait no longer.
    const auto take = [&](const QString &path) {
        if (FDropTarget && QFileInfo(path).isFile() && !ExpandDroppedNames({path}).isEmpty()) {
            media << path;
            return true;
        }
        // Only a regular file that reads as a project is taken, and it is looked at before the
        // open project is touched. A pipe, device, folder or vanished path is skipped without a
        // word; a file that is no project is reported.
        if (!TProjectVideoEditor::IsProjectFile(path)) {
            if (AppLog)
                AppLog->LogW(QStringLiteral("InstanceParams: not a project: ") + path);
            if (QFileInfo(path).isFile())
                ShowMessageBoxStyled(MSG_ERR_PROJECT_LOAD, MB_OK | MB_ICONERROR, QString(), nullptr);
            return true;
        }
        try {
            return OpenProjectWithSavePrompt(path);
        } catch (const std::exception &E) {
            if (AppLog)
                AppLog->LogW(QStringLiteral("InstanceParams: ") + QString::fromUtf8(E.what()));
        }
        return true;
    };
    bool going = true;
    for (QString message = Mailslot->ReadMailslotMessage(); going && !message.isEmpty();
         message = going ? Mailslot->ReadMailslotMessage() : QString()) {
        if (!message.startsWith(u'e'))
            continue;
        // One message may hold several paths, a zero character between them.
        for (const QString &path : message.mid(1).split(QChar(0)))
            if (going)
                going = take(path);
    }
    if (FDropTarget && !media.isEmpty())
        FDropTarget->DropFileNames(media);
    // The cutting tool stays the window the user works in; being modal, it keeps the main window
    // from input already.
    if (TFormCuttingVideo *tool = EditingHost().CuttingVideo)
        tool->FocusActivePage();
}
