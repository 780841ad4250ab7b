// Program entry: starts the application and shows the main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("QORV Software"));

    // Until the program start-up is built, the editor opens an empty main window.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvel"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
