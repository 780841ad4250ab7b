// The tools page: a clip is added and selected, the tools button shows the tools list beside its
// description pane (black dots beside the tools the clip can use, a grey one beside the censorship
// tool still to come), hovering a row describes it, a click on "Rotate" turns the clip and one on
// "Censorship" opens the censorship editor.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "WaitSteps.h"

#include "platform/vcl/StdCtrls.h"
#include "src/censor/FrameTools.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ToolsPage.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QColor>
#include <QImage>

namespace
{

using gui::Main;

const QString KToolsPageClip = QStringLiteral("green.mp4");

// The dot of a row of the tools list, on the screen.
QPoint RowDot(const QRect &List, int32_t Row)
{
    return List.topLeft() + QPoint(11 + 10, Row * 30 + 15);
}

int32_t ClipAngle(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TMainForm *f = Main();
        const TFrame *slide = f ? f->TimeLineModel()->FrameList()->GetFrame(0) : nullptr;
        return slide && slide->DataPointer() ? slide->DataPointer()->GetAngleRotate() : -1;
    });
}

} // namespace

GUI_PHASE(ToolsPage)
{
    D.Run(QStringLiteral("a clip is added and selected"), [&] {
        gui::AddFileThroughButton(D, C.File(KToolsPageClip), 1);
        D.Display().Click(gui::SlideRowBox(D, 0).center());
        gui::WaitClipCurrent(D, 0);
    });

    QRect list;
    D.Run(QStringLiteral("the tools button shows the list, usable tools with black dots"), [&] {
        // Below the icon, which lies over the button.
        D.Click(QStringLiteral("ButtonTools"), 0.5, 0.85);
        D.WaitShown(QStringLiteral("ListTools"));
        // The page's panel slides in: the list takes its width a moment after it shows.
        D.WaitFor(QStringLiteral("the list laid out and uncovered"),
                  [&] { return D.IsFullyShown(QStringLiteral("ListTools")); });
        list = D.ControlRect(QStringLiteral("ListTools"));
        const QImage shot = D.Shot(QStringLiteral("tools-page"));
        const auto dot = [&](TToolId Id) { return QColor(shot.pixel(RowDot(list, int32_t(Id)))); };
        for (const TToolId id : {TToolId::Duration, TToolId::Speed, TToolId::Stabilization, TToolId::Rotate,
                                 TToolId::Censorship})
            D.Expect(dot(id).lightness() < 60,
                     QStringLiteral("dot of %1 is %2").arg(ToolIdName(id), dot(id).name()));
    });

    D.Run(QStringLiteral("hovering a row describes its tool"), [&] {
        D.Display().MoveTo(RowDot(list, int32_t(TToolId::Rotate)) + QPoint(60, 0));
        D.WaitForMain(QStringLiteral("the rotate description"), [] {
            TMainForm *f = Main();
            return f && f->ToolsPage().FFrameTools->LabelHint->Caption() == ToolHint(TToolId::Rotate);
        });
        D.Shot(QStringLiteral("tools-hover"));
    });

    D.Run(QStringLiteral("a click on Rotate turns the clip"), [&] {
        const int32_t before = ClipAngle(D);
        D.Display().Click(RowDot(list, int32_t(TToolId::Rotate)) + QPoint(60, 0));
        D.WaitFor(QStringLiteral("the clip turned"), [&] { return ClipAngle(D) != before; });
        D.Shot(QStringLiteral("tools-rotated"));
    });

    D.Run(QStringLiteral("a click on Censorship opens the editor on the clip; Cancel closes it"), [&] {
        D.Display().Click(RowDot(list, int32_t(TToolId::Censorship)) + QPoint(60, 0));
        D.WaitWindow(QStringLiteral("FormCensorship"));
        D.WaitShown(QStringLiteral("FormCensorship.ButtonClose"));
        D.Settle(500);
        D.Shot(QStringLiteral("tools-censorship"));
        D.Click(QStringLiteral("FormCensorship.ButtonClose"));
        D.WaitFor(QStringLiteral("the editor to close"),
                  [&] { return !D.WindowShown(QStringLiteral("FormCensorship")); });
    });

    D.Run(QStringLiteral("Exit without saving the turned clip"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileExit")});
        D.WaitShown(QStringLiteral("No"));
        D.Click(QStringLiteral("No"));
        D.WaitProgramEnd(20000);
    });
}

TEST(GuiStory, TheToolsPageListsTheClipToolsAndRunsThem)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("toolspage"));
    ASSERT_TRUE(gui::MakeColourClip(run.File(KToolsPageClip), QColor(0x32, 0xB4, 0x46), 4));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("ToolsPage")));
}
