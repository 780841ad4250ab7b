#pragma once
// What the start window and its small dialogs need from the main window. The main window answers
// through an adapter; tests answer with a recording stand-in.
#include <QString>

#include <cstdint>

class TForm;

class TStartHost
{
public:
    virtual ~TStartHost() = default;

    // The main window (owner and centre of the tool windows); nullptr in a test without one.
    virtual TForm *MainWindow() = 0;
    // The save prompt, then an empty project.
    virtual void NewProject() = 0;
    // The save prompt, the open dialog and the project load.
    virtual void OpenProject() = 0;
    // True while the main window shows its start panel, that is no project has come into being.
    virtual bool StartPanelVisible() const = 0;
    // The main window's start panel's top (moved out of sight while a tool runs).
    virtual int32_t StartPanelTop() const = 0;
    virtual void SetStartPanelTop(int32_t Value) = 0;
    // The editor takes the window back: start panel hidden, editor panels shown.
    virtual void GiveBackEditor() = 0;
    // Lays the main window out again after the start window went (only in the normal state).
    virtual void RelayoutAfterStart() = 0;
    // The audio player takes the start window's handle again after a modal window.
    virtual void ReinitAudio() = 0;
    virtual int32_t RecentProjectsCount() const = 0;
    // Recent project Index's path; empty when there is none.
    virtual QString RecentProject(int32_t Index) = 0;
    // Opens a project file after the save prompt.
    virtual void OpenProjectFile(const QString &FileName) = 0;
    // The tool windows, each modal until it closes.
    virtual void OpenCuttingTool() = 0;
    virtual void OpenRemovePausesTool() = 0;
    virtual bool WebCamAvailable() const = 0;
    virtual void OpenWebCam() = 0;
    virtual bool PostcardAvailable() const = 0;
    virtual void OpenPostcardWizard() = 0;
    // The project wizard, modal; a generated project hides the start panel.
    virtual void OpenProjectWizard() = 0;
};
