#include "app/ProgramMain.h"

#include "app/TestEndStates.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/win/Mailslot.h"
#include "platform/win/PrivateTemp.h"
#include "platform/win/Windows.h"
#include "src/export/CommandLineExport.h"
#include "src/foundation/AppDataManager.h"
#include "src/foundation/ExportDialogVariant.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/TempManager.h"
#include "src/mainwindow/EditorModules.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/MainFormGlobals.h"
#include "src/mainwindow/media/DropTarget.h"
#include "src/project/VideoItem.h"
#include "src/project/layers/EditorUtils.h"
#include "src/tracking/TrackingAPI.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>
#include <memory>

namespace
{

// Whether Arg names a project file (".zuvor" or ".zerazo", any case).
bool IsProjectName(const QString &Arg)
{
    const QString ext = QFileInfo(Arg).suffix().toLower();
    return ext == QLatin1String("zuvor") || ext == QLatin1String("zerazo");
}

// The first argument naming a project file, empty when none.
QString FirstProjectArgument(const QStringList &Args)
{
    for (const QString &a : Args)
        if (IsProjectName(a))
            return a;
    return {};
}

// Whether Arg names an existing media file the editor takes as a dropped one.
bool IsMediaArgument(const QString &Arg)
{
    const QFileInfo info(Arg);
    return info.isFile() && !ExpandDroppedNames({info.absoluteFilePath()}).isEmpty();
}

const char Usage[] =
    "usage: quorvel [PROJECT | MEDIA...]\n"
    "       quorvel --export PROJECT --preset NAME --out FILE\n"
    "       quorvel --help\n"
    "\n"
    "Without --export the editor starts and opens PROJECT (a .zerazo or .zuvor file) when one is\n"
    "given, or adds the MEDIA files (videos, pictures, sounds) to a new project; given to a second\n"
    "copy, the project opens, or the media files are added, in the copy already running.\n"
    "--export writes a saved project to FILE without a screen; NAME is a device of the preset\n"
    "catalogue or a preset file.\n"
    "\n"
    "Status: 0 done; 1 the export failed, or the editor could not start; 2 wrong arguments (an\n"
    "unknown preset lists the names).\n";

bool AsksForHelp(const QStringList &Args)
{
    return Args.contains(QStringLiteral("--help")) || Args.contains(QStringLiteral("-h"));
}

QStringList Arguments(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

int RunEditor(TApplication &Application, const QStringList &Args)
{
    const TEditorModules modules;
    RunsToolsCount = GetToolsRunCount(true);
    ExportDialogVariant = ChooseExportDialogVariant();
    if (TrackingAPI && AppDataManager)
        TrackingAPI->InitSDK(QStringLiteral("FBGRLM-GHBD"), ProgramVersion, ExportDialogVariant,
                             AppDataManager->AppDirectory + QStringLiteral("LogsQuorvel/"), QString());

    MainFormCreated = false;
    auto window = std::make_unique<TMainForm>(nullptr, Args);
    if (!MainFormCreated) {
        // The first construction failed half-way: everything it made goes, and a new window is
        // built once more from nothing.
        window.reset();
        MainFormCreated = false;
        window = std::make_unique<TMainForm>(nullptr, Args);
        if (!MainFormCreated) {
            ShowMessageBox(QStringLiteral("Quorvel could not start: the main window failed to build. "
                                          "Details are in the program's log."),
                           MB_OK | MB_ICONERROR);
            if (TrackingAPI)
                TrackingAPI->FinalSDK();
            return 1;
        }
    }
    Application.SetMainForm(window.get());
    Application.OnEndSession = [&window](TObject *) { window->EndSession(); };
    Application.CatchEndSession(TestEndGraceMs(TApplication::DefaultEndGraceMs));
    window->Show();
    const TTestEndState testState(*window);
    Application.Run();
    Application.OnEndSession = nullptr;
    window.reset();
    if (TrackingAPI)
        TrackingAPI->FinalSDK();
    return 0;
}

} // namespace

int ProgramMain(int argc, char *argv[])
{
    const QStringList args = Arguments(argc, argv);
    // Before any screen is needed: help works without a display.
    if (AsksForHelp(args)) {
        std::fputs(Usage, stdout);
        std::fflush(stdout);
        return 0;
    }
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
    TVideoItem::RemoveStaleTemplateFolders();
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

    // A project given to a second copy goes to the copy already running, which opens it; without
    // a project, the media files given go there and join its project. When no copy takes them,
    // this copy runs the editor with them.
    if (!exportRun) {
        const QString project = FirstProjectArgument(args);
        QStringList handed;
        if (!project.isEmpty() && QFileInfo(project).isFile())
            handed << QFileInfo(project).absoluteFilePath();
        for (const QString &a : QCoreApplication::arguments().mid(1)) {
            if (IsProjectName(a))
                continue;
            if (project.isEmpty() && IsMediaArgument(a))
                handed << QFileInfo(a).absoluteFilePath();
            else
                std::fprintf(stderr, "quorvel: %s is not a project; it is ignored.\n",
                             a.toLocal8Bit().constData());
        }
        // In one message, so that the running copy names the files it cannot take in one message too.
        if (!handed.isEmpty() && SendToRunningCopy(handed))
            return 0;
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

    return RunEditor(application, args);
}
