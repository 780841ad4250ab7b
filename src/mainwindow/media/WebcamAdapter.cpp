/*
 * Runs the web-cam recording tool against the main window. The host below lets the tool append a
 * finished recording to the storyboard and pass on usage events. It is a local of the call that
 * runs the tool, so nothing may hold on to it afterwards.
 */
#include "src/mainwindow/media/WebcamAdapter.h"

#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mediapanels/WebcamForm.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QFileInfo>

namespace
{

class TMainFormWebcamHost : public TWebcamHost
{
public:
    explicit TMainFormWebcamHost(TMainForm &F) : FForm(F) {}

    bool AddRecording(const QString &FileName) override
    {
        TAddFilesQueue *Queue = FForm.AddFilesQueue();
        // Both refusals come before the window is touched, so a false answer here leaves the
        // project as it was.
        if (!Queue || !QFileInfo(FileName).isFile())
            return false;
        if (FForm.StartPanel() && FForm.StartPanel()->Visible())
            FForm.MI_NewProjectClick(&FForm);
        // Read after the new-project step, which may change the count. With 5 frames the index is
        // 5, one past the last, so the recording is appended.
        Queue->FFirstAddFrameIndex = FForm.TimeLineControl()->Model()->FrameList()->Count();
        // The queue adds it as the add-files button does: one undo step.
        Queue->AddFiles({FileName}, false);
        return true;
    }

    void UsageEvent(const QString &Name, const QString &Value) override
    {
        // An empty value is sent as an empty list, not as a list holding one empty string.
        FForm.EditingHost().UsageEvent(Name, Value.isEmpty() ? QStringList() : QStringList{Value});
    }

private:
    TMainForm &FForm;
};

} // namespace

void MI_CaptureWebClick(TMainForm &F)
{
    TMainFormWebcamHost Host(F);
    ExecuteCaptureWeb(Host);
}
