// The end-to-end test's main: a phase's child runs the program with its driver; otherwise the tests.
#include "GuiPhase.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    const int child = gui::RunPhaseChildIfAsked(argc, argv);
    if (child >= 0)
        return child;
    // The parent only starts programs and reads files; it never opens a window itself.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
