/*
 * Connects the tone editor to the main form through callbacks that compose the current preview
 * frame and read or set the project's modified flag. They hold the form by reference, so it must
 * outlive them.
 */
#include "platform/gr32/Bitmap32.h"
#include "src/clipeditors/curves/ToneExchange.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectsEditorHost.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/media/MediaEngineUtils.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QElapsedTimer>
#include <QThread>

void ConnectToneExchange(TToneExchange &Tone, TMainForm &Form)
{
    Tone.CurrentFrame = [&Form](TBitmap32 &Frame) {
        TPlayers *players = Form.Preview().Players();
        if (players == nullptr || Form.TimeLineControl()->Model()->FrameList()->Count() == 0)
            return false;
        if (players->ComposeCurrentFrame(Frame) && Frame.Width() > 0)
            return true;
        // When no frame is ready, the screen is recreated and composing is tried again every 5 ms
        // for up to two seconds. The loop holds up the calling thread, so it runs the synchronize
        // queue itself to let queued work go on.
        players->RecreateScreen();
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 2000) {
            ProcessSynchronizeQueue(false);
            QThread::msleep(5);
            if (players->ComposeCurrentFrame(Frame) && Frame.Width() > 0)
                return true;
        }
        return false;
    };
    Tone.ProjectModified = [&Form] { return Form.ProjectEditor()->Modified(); };
    Tone.SetProjectModified = [&Form](bool Modified) { Form.ProjectEditor()->SetModified(Modified); };
}
