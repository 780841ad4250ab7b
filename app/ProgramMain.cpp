#include "app/ProgramMain.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/win/PrivateTemp.h"
#include "platform/win/Windows.h"
#include "src/export/CommandLineExport.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/TempManager.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <cstdio>

namespace
{

QStringList Arguments(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

} // namespace

int ProgramMain(int argc, char *argv[])
{
    const QStringList args = Arguments(argc, argv);
    const bool exportRun = IsCommandLineExport(args);
    // An export needs no screen: Qt's offscreen platform serves the hidden render form.
    if (exportRun && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("QORV Software"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));

    // Temporary folders of copies that crashed go first; then this copy's own is made, so that a
    // temporary folder that cannot be made stops the program here rather than a save later.
    RemoveStaleTempFolders();
    try {
        GetTempPath();
    } catch (const Exception &E) {
        if (exportRun) {
            std::fprintf(stderr, "%s\n", E.Message().toLocal8Bit().constData());
            return 1;
        }
        QMessageBox::critical(nullptr, QStringLiteral("Quorvel"), E.Message());
        return 1;
    }

    TApplication application;
    application.SetTitle(QStringLiteral("Quorvel"));

    if (exportRun) {
        ConstsInitialization();
        TempManagerInitialization();
        const int status = RunCommandLineExport(args, stdout, stderr);
        TempManagerFinalization();
        return status;
    }

    // Until the program start-up is built, the editor opens an empty main window.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvel"));
    window.resize(1280, 800);
    window.show();
    application.Run();
    return 0;
}
