#pragma once
// The side pages' tools page: the clip tools list of src/censor on its own page, and the window's
// answers to what the list asks and runs.
#include "src/censor/FrameTools.h"

class TMainForm;
class TPanel;
class TTabSheet;

class TToolsPage : public TFrameToolsHost
{
public:
    explicit TToolsPage(TMainForm &Form);
    ~TToolsPage() override;
    TToolsPage(const TToolsPage &) = delete;
    TToolsPage &operator=(const TToolsPage &) = delete;

    // Makes the page and the list, the list's panel moved onto the page.
    void CreateComponents();
    void ButtonToolsClick(TObject *Sender);
    // The rows' grey state follows the selection while the page shows.
    void RepaintListIfShown();
    bool Shown() const;

    TToolsSelection ToolsSelection() override;
    void RunTool(const TToolAction &Action, TObject *Sender) override;
    void ShowToolMessage(const QString &Text) override;
    bool ToolBuilt(TToolId Id) override;

    TTabSheet *PageTools = nullptr;
    TPanel *PanelToolsMain = nullptr;
    // Owned by the window as a component; hidden, it holds the handlers.
    TFrameTools *FFrameTools = nullptr;

private:
    void RunCommand(const char *Name, TObject *Sender);
    void RunOptions(const TToolAction &Action, TObject *Sender);
    TMainForm &FForm;
};
