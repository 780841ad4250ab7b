// Program entry: starts the application and shows the main window.
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/win/PrivateTemp.h"
#include "platform/win/Windows.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char *argv[])
{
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
        QMessageBox::critical(nullptr, QStringLiteral("Quorvel"), E.Message());
        return 1;
    }

    TApplication application;
    application.SetTitle(QStringLiteral("Quorvel"));

    // Until the program start-up is built, the editor opens an empty main window.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvel"));
    window.resize(1280, 800);
    window.show();
    application.Run();
    return 0;
}
