// Shared main of the test executables: one QApplication on the main thread, headless.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    // Each test process gets its own settings and data folders, so tests running side by side
    // never see each other's files and never touch a user's. A copy started by a test with the
    // folders it is to use (QV_KEEP_XDG) makes nothing in the temporary folder.
    std::optional<QTemporaryDir> home;
    if (qEnvironmentVariableIsEmpty("QV_KEEP_XDG")) {
        home.emplace();
        qputenv("XDG_CONFIG_HOME", (home->path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home->path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (home->path() + QStringLiteral("/cache")).toLocal8Bit());
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
