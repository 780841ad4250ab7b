#pragma once
// A story through the window is told in phases. Each phase is one run of the real program in a child
// process (this test executable started again with the phase's name): the driver thread plays the
// phase's steps on the window while the program's own main runs, and the phase ends as a user ends
// the program. The test itself (a TEST in the parent process) makes the fixtures, runs the phases in
// order with one home folder, and checks the files they leave.
//
//   GUI_PHASE(AddClips)
//   {
//       D.Step("add the clips");
//       D.Click("ButtonAddFiles");
//       ...
//   }
//   TEST(GuiStory, Something) { gui::TGuiRun run("story"); ASSERT_TRUE(run.RunPhase("AddClips")); }
#include "GuiDriver.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace gui
{

// What a phase knows: the run's work folder (fixtures, projects, exports) and its arguments.
struct TPhaseContext {
    QString Work;
    QStringList ProgramArgs;
    QString File(const QString &Name) const { return Work + QLatin1Char('/') + Name; }
};

using TPhaseFn = void (*)(TGuiDriver &D, const TPhaseContext &C);

// How a phase's program ends: by itself, or killed by the phase's last step (a failed step ends it
// with a status of its own, never by SIGKILL).
enum class TPhaseEnd { ByItself, Killed };

struct TPhaseRegistrar {
    TPhaseRegistrar(const char *Name, TPhaseFn Fn);
};

TPhaseFn FindPhase(const QString &Name);

// One story's run: a fresh home folder (settings, data, cache, runtime and temporary folders) shared
// by its phases, a work folder, and the screenshots folder under the build folder, kept when a phase
// failed (its path is printed) and removed otherwise (QV_GUI_KEEP_SHOTS=1 keeps it always).
class TGuiRun
{
public:
    explicit TGuiRun(const QString &Story);
    ~TGuiRun();
    TGuiRun(const TGuiRun &) = delete;
    TGuiRun &operator=(const TGuiRun &) = delete;

    const QString &Work() const { return FWork; }
    QString File(const QString &Name) const { return FWork + QLatin1Char('/') + Name; }
    const QString &ShotsDir() const { return FShots; }

    // Runs the program once with the phase's driver; ProgramArgs go to the program. Success when the
    // phase's steps all passed and the program ended by itself within TimeoutMs (else it is killed),
    // or, for a phase that ends as a crash does, when its last step killed it with SIGKILL.
    ::testing::AssertionResult RunPhase(const QString &Phase, const QStringList &ProgramArgs = {},
                                        int TimeoutMs = 180000, TPhaseEnd End = TPhaseEnd::ByItself);

private:
    QString FHome;
    QString FWork;
    QString FShots;
    bool FFailed = false;
};

// True when the test runs on an X server (DISPLAY set); the tests skip themselves otherwise.
bool HaveDisplay();

// Runs the child side when the arguments name a phase; returns -1 when they do not.
int RunPhaseChildIfAsked(int argc, char **argv);

} // namespace gui

#define GUI_PHASE(Name)                                                                                      \
    static void GuiPhase_##Name(gui::TGuiDriver &D, const gui::TPhaseContext &C);                            \
    static const gui::TPhaseRegistrar GuiPhaseRegistrar_##Name(#Name, &GuiPhase_##Name);                     \
    static void GuiPhase_##Name([[maybe_unused]] gui::TGuiDriver &D,                                         \
                                [[maybe_unused]] const gui::TPhaseContext &C)
