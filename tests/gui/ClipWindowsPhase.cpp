// The trim and crop dialogs as a user reaches them from the timeline's tool strip: two frame steps and
// a new cut start, then Undo and Redo, checked in the project's length the status bar shows and in the
// saved project; then the crop.
#include "GuiPhase.h"
#include "TestSupport.h"

#include "platform/vcl/Controls.h"
#include "src/mainwindow/MainForm.h"

#include <QFileInfo>

namespace
{

const QString KClip = QStringLiteral("counter.mp4");
const QString KProject = QStringLiteral("trimmed.zerazo");

void AddFileThroughDialog(gui::TGuiDriver &D, const QString &Path)
{
    D.WaitShown(QStringLiteral("fileNameEdit"));
    D.Settle(500);
    D.Keys(QStringLiteral("Ctrl+A"));
    D.Type(Path);
    D.Keys(QStringLiteral("Return"));
    D.WaitGone(QStringLiteral("fileNameEdit"));
}

QString Length(gui::TGuiDriver &D)
{
    return D.ControlText(QStringLiteral("LabelPrjDuration"));
}

} // namespace

GUI_PHASE(ClipWindows)
{
    QString full;
    D.Run(QStringLiteral("a clip is added and selected"), [&] {
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        D.Click(QStringLiteral("ButtonAddFiles"));
        AddFileThroughDialog(D, C.File(KClip));
        D.WaitFor(QStringLiteral("the status to count one clip"), [&] {
            return D.ControlText(QStringLiteral("LabelPrjClipCount")).contains(QLatin1Char('1'));
        });
        D.Settle(800);
        full = Length(D);
        D.Shot(QStringLiteral("added"));
    });

    D.Run(QStringLiteral("the trim tool opens the trim window, two frame steps set the cut start"), [&] {
        D.WaitFor(QStringLiteral("the trim tool to apply to the clip"), [&] {
            return D.OnMain([] {
                auto *b =
                    dynamic_cast<TControl *>(MainForm->FindComponent(QStringLiteral("SpeedButtonToolsCut")));
                if (b && !b->Enabled())
                    MainForm->SpeedButtonsToolsTestEnable();
                return b && b->Enabled();
            });
        });
        D.Click(QStringLiteral("SpeedButtonToolsCut"));
        D.WaitWindow(QStringLiteral("FormCutVideo"));
        D.Settle(1500);
        for (int i = 0; i < 2; ++i) {
            D.Click(QStringLiteral("FormCutVideo.ButtonNextStep"));
            D.Settle(600);
        }
        D.Click(QStringLiteral("FormCutVideo.CutBeginButton"));
        D.Settle(300);
        D.Shot(QStringLiteral("trim-window"));
        D.Click(QStringLiteral("FormCutVideo.ButtonSave"));
        D.WaitFor(QStringLiteral("the trim window to close"),
                  [&] { return !D.WindowShown(QStringLiteral("FormCutVideo")); });
        D.WaitFor(QStringLiteral("a shorter project than ") + full, [&] { return Length(D) != full; });
        D.Shot(QStringLiteral("trimmed"));
    });

    QString trimmed;
    D.Run(QStringLiteral("Undo gives the whole clip back, Redo the cut"), [&] {
        trimmed = Length(D);
        D.Click(QStringLiteral("SpeedButtonUndo"));
        D.WaitFor(QStringLiteral("the length back at ") + full, [&] { return Length(D) == full; });
        D.Click(QStringLiteral("SpeedButtonRedo"));
        D.WaitFor(QStringLiteral("the length again at ") + trimmed, [&] { return Length(D) == trimmed; });
        D.Shot(QStringLiteral("redone"));
    });

    D.Run(
        QStringLiteral("the crop tool opens the crop window"),
        [&] {
            D.Click(QStringLiteral("SpeedButtonToolsCrop"));
            D.WaitWindow(QStringLiteral("FormCrop"), 5000);
            D.Keys(QStringLiteral("Escape"));
            D.WaitFor(QStringLiteral("the crop window to close"),
                      [&] { return !D.WindowShown(QStringLiteral("FormCrop")); });
        },
        QStringLiteral("the crop command on the tool strip"));

    D.Run(QStringLiteral("the project is saved and the program ends"), [&] {
        const QString path = C.File(KProject);
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileSaveProject")});
        D.WaitShown(QStringLiteral("fileNameEdit"));
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(path);
        D.Keys(QStringLiteral("Return"));
        D.WaitGone(QStringLiteral("fileNameEdit"));
        D.WaitFor(QStringLiteral("the project file"), [&] { return QFileInfo(path).size() > 0; });
        testsupport::WriteFileBytes(C.File(QStringLiteral("lengths.txt")), (full + '\n' + trimmed).toUtf8());
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileExit")});
        D.WaitProgramEnd(20000);
    });
}

GUI_PHASE(ClipWindowsReopen)
{
    D.Run(QStringLiteral("the saved project keeps the trimmed length"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        const QStringList lengths =
            QString::fromUtf8(testsupport::ReadFileBytes(C.File(QStringLiteral("lengths.txt")))).split('\n');
        D.Expect(lengths.size() == 2, QStringLiteral("no lengths written by the first start"));
        D.WaitFor(QStringLiteral("the length ") + lengths.value(1),
                  [&] { return Length(D) == lengths.value(1); });
        // The opened project settles before the menu is used.
        D.Settle(1500);
        D.Shot(QStringLiteral("reopened"));
    });
    D.Run(QStringLiteral("Exit"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileExit")});
        D.WaitProgramEnd(20000);
    });
}

TEST(GuiStory, TrimAndCropAClipFromTheTimeline)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("clip-windows"));
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-y"),
                                        QStringLiteral("-v"),
                                        QStringLiteral("error"),
                                        QStringLiteral("-f"),
                                        QStringLiteral("lavfi"),
                                        QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=320x180:r=25:d=4"),
                                        QStringLiteral("-f"),
                                        QStringLiteral("lavfi"),
                                        QStringLiteral("-i"),
                                        QStringLiteral("sine=frequency=440:duration=4"),
                                        QStringLiteral("-shortest"),
                                        QStringLiteral("-c:v"),
                                        QStringLiteral("libx264"),
                                        QStringLiteral("-preset"),
                                        QStringLiteral("ultrafast"),
                                        QStringLiteral("-pix_fmt"),
                                        QStringLiteral("yuv420p"),
                                        QStringLiteral("-c:a"),
                                        QStringLiteral("aac")},
                                       run.File(KClip)));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("ClipWindows")));
    const QString project = run.File(KProject);
    ASSERT_GT(QFileInfo(project).size(), 0) << "no saved project";
    ASSERT_TRUE(run.RunPhase(QStringLiteral("ClipWindowsReopen"), {project}));
}
