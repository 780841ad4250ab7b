#pragma once
// The shown window with a film of two photos (10 s in all) in the timeline view, zoomed so the
// whole film is in sight; presses and the Delete key go to the timeline as a user gives them.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QApplication>
#include <QKeyEvent>

namespace testsupport
{

class TwoPhotosTimelineTest : public MainWindowTest
{
protected:
    // The two photos' length.
    static constexpr int64_t KLength = 10000;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        f.Show();
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Jpeg, Media->Png}, 2));
        f.TimeLineControl()->SetMode(tlmTimeLine);
        TTimeLineBlock &b = Block();
        while (b.TimeToPx(KLength) > f.TimeLineControl()->Width() - TimeLineLeftPanel - 40 &&
               b.Scale() > 0.01)
            b.ScaleDown();
        f.TimeLineControl()->Resize();
    }
    TMainForm &F() { return *Form; }
    TTimeLineBlock &Block() { return *F().TimeLineControl()->TimeLineBlock(); }

    // The Delete key pressed with the timeline holding the focus, as after the click on it.
    void PressDelete()
    {
        TTimeLineEx &line = *F().TimeLineControl();
        EXPECT_TRUE(WaitFor([&] { return line.Focused(); })) << "the click gave the timeline no focus";
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(line.Widget(), &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(line.Widget(), &up);
        QCoreApplication::processEvents();
    }

    const mediatest::TMediaFiles *Media = nullptr;
};

} // namespace testsupport
