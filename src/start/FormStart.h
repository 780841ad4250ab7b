#pragma once
// The start screen: the first thing shown when the program starts without a project. It lives in the
// main window's start panel and offers a new or an existing project on the left and the tools on the
// right; it closes itself once a project has come into being.
#include "platform/vcl/Forms.h"

#include <QImage>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

class TActionsNewControls;
class TImage;
class TImageButtonExt;
class TLabel;
class TPanel;
class TStartHost;
class TFormRecentFiles;

class TFormStart : public TForm
{
public:
    // PixelsPerInch 0 takes the screen's.
    TFormStart(TComponent *AOwner, TStartHost &Host, int32_t PixelsPerInch = 0);
    ~TFormStart() override;

    TPanel *PanelForm = nullptr;
    TPanel *PanelClient = nullptr;
    TImage *Image = nullptr;
    TImage *ImageLine = nullptr;
    TLabel *LabelCreate1 = nullptr;
    TLabel *LabelCreate2 = nullptr;
    TLabel *LabelTools1 = nullptr;
    TLabel *LabelTools2 = nullptr;
    TImageButtonExt *ButtonNewProject = nullptr;
    TImageButtonExt *ButtonOpenProject = nullptr;
    TImageButtonExt *ButtonOpenRecentFiles = nullptr;
    TImageButtonExt *ButtonCutting = nullptr;
    TImageButtonExt *ButtonRemovePauses = nullptr;
    TImageButtonExt *ButtonWebCam = nullptr;
    TImageButtonExt *ButtonCard = nullptr;

    std::unique_ptr<TActionsNewControls> ActionsNewControls;
    int32_t PanelStartTop = 0;

    void InitLangResource();
    void ButtonNewProjectClick(TObject *Sender);
    void ButtonOpenProjectClick(TObject *Sender);
    // Shows or hides the recent-projects popup under the open-project button.
    void ButtonOpenRecentFilesClick(TObject *Sender);
    // Opens a recent project; the start window goes when the project came in.
    void OpenRecentProject(const QString &FileName);
    // Made with the window, freed with it.
    TFormRecentFiles *RecentFilesPopup = nullptr;
    // The existing recent projects the list offers, at most three.
    QStringList RecentFiles() const;
    void ButtonCuttingClick(TObject *Sender);
    void ButtonRemovePausesClick(TObject *Sender);
    void ButtonWebCamClick(TObject *Sender);
    void ButtonCardClick(TObject *Sender);
    // Gives the window back to the editor (whoever closes the start screen).
    void FormClose(TObject *Sender, TCloseAction &Action);

    // The hover icons of the tool buttons: index of the icon shown while the pointer is away / over.
    static constexpr std::array<std::array<int32_t, 2>, 4> ToolIcons{{{0, 1}, {8, 9}, {4, 5}, {6, 7}}};

private:
    void FormCreate(int32_t PixelsPerInch);
    void Rescale(double S);
    void MarkNewBadge();
    // A tool window run modally with the start panel out of sight; the panel comes back after it.
    void RunTool(void (TStartHost::*Open)(), bool DisableStart, bool SavePanelTop);
    void SetToolIcon(TImageButtonExt &Button, int32_t Index);

    TStartHost &FHost;
    std::array<QImage, 10> FIcons;
};

// The start window while one exists (the main window's commands test it); nullptr otherwise.
extern TFormStart *FormStart;
