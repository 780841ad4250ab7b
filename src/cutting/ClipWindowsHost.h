#pragma once
// What the clip windows read of the main window and how they record their edits. The main window
// implements it; the windows take a pointer to it (null: no deinterlacing, the process's temporary
// folder, edits applied without an undo step).
#include "src/render/ExportInput.h"

#include <QString>
#include <functional>
#include <vector>

class TExportSource;
class TSaveVideoDriver;

enum class TClipEditKind { StoryboardClip, Layer };

class TClipWindowsHost
{
public:
    virtual ~TClipWindowsHost() = default;
    // The deinterlacing menu item is checked.
    virtual bool DeinterlacingWanted() const = 0;
    // The program's temporary folder.
    virtual QString ProgramTempFolder() const = 0;
    // Runs Edit as one undo step of the given kind; the step is dropped when nothing changed.
    virtual void RunEdit(TClipEditKind Kind, const std::function<void()> &Edit) = 0;
    // What the export dialogs read of the main window, and its save-video driver, which the cutting
    // tool hands its fragments; null: the tool cannot save.
    virtual TExportSource *ExportSource() { return nullptr; }
    virtual TSaveVideoDriver *SaveVideoDriver() { return nullptr; }
    // The window's "a conversion has ended" flag: the cutting tool clears it when it opens and sets it
    // once its fragments are saved; its usage event reads it on close.
    virtual bool ConversionEnded() const { return false; }
    virtual void SetConversionEnded(bool) {}
    // The start panel shows (the tool was opened from the start window).
    virtual bool StartPanelShown() const { return false; }
    // The folder the window's open-file dialog starts in.
    virtual QString OpenDialogFolder() const { return QString(); }

    // The fragments the cutting tool last saved and the source they belong to: opening that source
    // again brings them back, so a save does not lose what was marked.
    QString KeptCutsFile;
    std::vector<TCutRec> KeptCuts;
};
