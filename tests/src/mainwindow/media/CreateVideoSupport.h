#pragma once
// What the tests of making a video from the window share: a clean backup list and clips added
// through the window's queue.
#include "platform/vcl/Timer.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/project/ProjectBackups.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/EventLoopWait.h"
#include "tests/src/mainwindow/MainWindowFixture.h"

#include <QStringList>

namespace testsupport
{

// Clears the list of backups before and after the test, so that no dialog offers one.
struct TForgetBackups {
    TForgetBackups() { TProjectBackups::DelBkpFromRegisrty(); }
    ~TForgetBackups() { TProjectBackups::DelBkpFromRegisrty(); }
};

inline int32_t Slides(TMainForm &F)
{
    return F.TimeLineControl()->Model()->FrameList()->Count();
}

// Adds the files as the add command does and waits for the queue to end.
inline void AddClips(TMainForm &F, const QStringList &Files)
{
    const int32_t before = Slides(F);
    F.AddFilesQueue()->AddFiles(Files, false);
    ASSERT_TRUE(WaitFor([&] {
        return Slides(F) == before + Files.size() && !FindNamed<TTimer>(F, "TimerAddNewFiles")->Enabled();
    }));
}

} // namespace testsupport
