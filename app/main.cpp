// Program entry: starts the application and shows the main window.
#include "platform/vcl/Application.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("QORV Software"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));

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
