// A long save of the cutting tool stopped as a user stops it: Tools › the cutting entry, a two-hour
// clip, Save › another format through the save-video wizard, STOP while it works and Yes to the
// question drawn on top: the wizard goes, the tool is back on its save page with its buttons on, and
// no part of the video is left in the folder.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"

#include "platform/vcl/SkinControls.h"
#include "src/cutting/DlgCuttingVideo.h"
#include "src/export/VideoWizard.h"
#include "src/export/VideoWizardParams.h"
#include "src/foundation/ExportDialogVariant.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/MainFormEditing.h"

#include <QColor>
#include <QDir>
#include <QImage>

namespace
{

using gui::Main;

const QString KCuttingStopClip = QStringLiteral("two-hours.mp4");
const QString KOut = QStringLiteral("out");

TFormCuttingVideo *Tool()
{
    TMainForm *f = Main();
    return f ? f->EditingHost().CuttingVideo : nullptr;
}

} // namespace

GUI_PHASE(CuttingStop)
{
    const QString folder = C.File(KOut);
    D.Run(QStringLiteral("Tools › the cutting entry with a two-hour clip"), [&] {
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        // The save-video wizard, whatever the clock chose at this start.
        D.OnMain([] {
            ExportDialogVariant = QStringLiteral("expdialog=2");
            return 0;
        });
        D.ClickMenu({QStringLiteral("MenuBarLabel4"), QStringLiteral("MI_Cutting")});
        D.WaitWindow(QStringLiteral("FormCuttingVideo"));
        D.Click(QStringLiteral("sBitBtnAddVideo"));
        gui::ChooseFile(D, C.File(KCuttingStopClip));
        D.WaitShown(QStringLiteral("TimePosbar"), 20000);
    });

    D.Run(QStringLiteral("Save › another format; STOP while it works and Yes return to the tool"), [&] {
        D.Click(QStringLiteral("ButtonSave"));
        D.WaitShown(QStringLiteral("ButtonOtherFormats"));
        D.Click(QStringLiteral("ButtonOtherFormats"));
        D.WaitWindow(QStringLiteral("FormVideoWizard"));
        D.WaitShown(QStringLiteral("FormVideoWizard.EditFileName"));
        D.Settle(500);
        // The folder first: its edit offers the folders it knows in a list, which a click elsewhere closes.
        D.Click(QStringLiteral("FormVideoWizard.EditPath"));
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(folder);
        D.Click(QStringLiteral("FormVideoWizard.EditFileName"));
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(QStringLiteral("long"));
        // The gallery's first format, MP4, then its page's SAVE VIDEO.
        D.Click(QStringLiteral("FormVideoWizard.ButtonSave"));
        D.WaitForMain(QStringLiteral("the MP4 page"), [] {
            TFormVideoWizard *w = OpenVideoWizard();
            return w && w->PageControlModes->ActivePage() == w->PageModeFormat;
        });
        D.Settle(300);
        D.Shot(QStringLiteral("mp4-page"));
        D.Click(QStringLiteral("FormVideoWizard.ButtonSave"));
        D.WaitFor(QStringLiteral("STOP to be on while the video is made"), [&] {
            return D.IsShown(QStringLiteral("FormVideoWizard.ButtonCancelConvert")) && D.OnMain([] {
                TFormVideoWizard *w = OpenVideoWizard();
                return w && w->ButtonCancelConvert->Enabled();
            });
        });
        D.Shot(QStringLiteral("saving"));
        D.Click(QStringLiteral("FormVideoWizard.ButtonCancelConvert"));
        const QString question = D.ControlText(QStringLiteral("Message"));
        D.Expect(question.contains(QStringLiteral("Stop")),
                 QStringLiteral("the question says \"%1\"").arg(question));
        D.WaitFor(QStringLiteral("the question drawn"), [&] {
            const QImage box = D.Grab(D.ControlRect(QStringLiteral("Message")));
            return gui::ShareNear(box, box.rect(), QColor(0, 0, 0), 120) > 0.02;
        });
        D.Shot(QStringLiteral("stop-question"));
        D.ClickButton(QStringLiteral("Yes"));
        D.WaitForMain(
            QStringLiteral("the wizard to go"), [] { return OpenVideoWizard() == nullptr; }, 30000);
        D.WaitShown(QStringLiteral("ButtonOtherFormats"));
        D.Expect(D.OnMain([] {
            TFormCuttingVideo *t = Tool();
            return t && t->Enabled() && t->ButtonOtherFormats->Enabled();
        }),
                 QStringLiteral("the tool's save page is not usable"));
        D.Shot(QStringLiteral("back-in-the-tool"));
        const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        D.Expect(left.isEmpty(),
                 QStringLiteral("left in the folder: %1").arg(left.join(QStringLiteral(", "))));
    });

    D.Run(QStringLiteral("the tool and the program end"), [&] {
        D.Click(QStringLiteral("FormCuttingVideo.ButtonClose"));
        D.WaitForMain(
            QStringLiteral("the tool closed"), [] { return Tool() == nullptr; }, 20000);
        gui::ExitThroughMenu(D);
    });
}

TEST(GuiStory, AStoppedSaveOfTheCuttingToolReturnsToTheToolAndLeavesNothing)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("cutting-stop"));
    // Two hours at two frames a second and 64 x 48: made in seconds, saved again in many minutes.
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=s=64x48:r=2:d=7200"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
         QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
        run.File(KCuttingStopClip)));
    ASSERT_TRUE(QDir().mkpath(run.File(KOut)));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("CuttingStop")));
}
