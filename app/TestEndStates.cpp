#include "app/TestEndStates.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"
#include "src/foundation/MessageBox.h"
#include "src/mainwindow/MainForm.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{

// A hung state gives up after this long, well past any test's guard.
constexpr int64_t HangLimitMs = 10 * 60 * 1000;

void Announce(const QString &State)
{
    std::fprintf(stderr, "quorvel-test-state: %s\n", State.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Announces State from inside the loop that runs next.
void AnnounceFromLoop(const QString &State)
{
    QTimer::singleShot(0, [State] { Announce(State); });
}

} // namespace

int32_t TestEndGraceMs(int32_t Default)
{
    bool ok = false;
    const int32_t value = qEnvironmentVariableIntValue("QUORVEL_TEST_END_GRACE_MS", &ok);
    return ok && value >= 0 ? value : Default;
}

TTestEndState::TTestEndState(TMainForm &Form)
    : FForm(Form), FState(qEnvironmentVariable("QUORVEL_TEST_END_STATE"))
{
    if (FState.isEmpty())
        return;
    QObject::connect(&FPoll, &QTimer::timeout, [this] { Poll(); });
    FPoll.start(100);
}

void TTestEndState::Poll()
{
    TProjectVideoEditor *editor = FForm.ProjectEditor();
    if (!editor || !editor->Modified() || !FForm.ProjectHasContent())
        return;
    // Nothing runs on a busy main thread: only a backup written before is there to keep.
    const QString backup = editor->Backups().FFileNameBkp;
    if (FState == QLatin1String("busy") && (backup.isEmpty() || !QFileInfo::exists(backup)))
        return;
    FPoll.stop();
    // The state is entered from the main loop, not from inside this timer's tick.
    QTimer::singleShot(0, [this] { Enter(); });
}

void TTestEndState::Enter()
{
    if (FState == QLatin1String("idle")) {
        Announce(FState);
    } else if (FState == QLatin1String("modal")) {
        TForm dialog(nullptr);
        dialog.SetCaption(QStringLiteral("Modal"));
        AnnounceFromLoop(FState);
        dialog.ShowModal();
    } else if (FState == QLatin1String("box")) {
        // A message box over a modal window.
        TForm dialog(nullptr);
        dialog.SetCaption(QStringLiteral("Modal"));
        QTimer::singleShot(0, [this] {
            AnnounceFromLoop(FState);
            ShowMessageBoxStyled(QStringLiteral("A box over a modal window"), MB_OK | MB_ICONINFORMATION,
                                 QString(), nullptr);
        });
        dialog.ShowModal();
    } else if (FState == QLatin1String("loop")) {
        QEventLoop loop;
        AnnounceFromLoop(FState);
        loop.exec();
    } else if (FState == QLatin1String("wait") || FState == QLatin1String("busy")) {
        // A wait that serves events but never looks at Terminate, or a main thread that serves
        // nothing at all.
        const bool events = FState == QLatin1String("wait");
        Announce(FState);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < HangLimitMs) {
            if (events)
                QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    } else {
        Announce(QStringLiteral("unknown"));
    }
}
