#pragma once
// For the tests that end the editor with a signal, nothing else: QUORVEL_TEST_END_STATE names a
// state the editor enters once its project holds an unsaved change (idle, modal, box, loop, wait,
// busy); it writes "quorvel-test-state: NAME" to standard error from inside it.
// QUORVEL_TEST_END_GRACE_MS replaces the time the end may take before the process is ended
// without the window. Unset, neither changes anything.
#include <QTimer>
#include <cstdint>

class TMainForm;

int32_t TestEndGraceMs(int32_t Default);

class TTestEndState
{
public:
    explicit TTestEndState(TMainForm &Form);
    TTestEndState(const TTestEndState &) = delete;
    TTestEndState &operator=(const TTestEndState &) = delete;

private:
    void Poll();
    void Enter();

    TMainForm &FForm;
    QString FState;
    QTimer FPoll;
};
