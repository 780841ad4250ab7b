#pragma once
// What the older create-video dialog asks of the window it saves for: the main window today, the
// cutting tool later (it lives above this folder, so it reaches the dialog through this).
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class TComponent;
class TExportJob;
class TExportSource;
class TSlideClipMaker;
struct TOldOutputOptions;

class TCreateVideoSource
{
public:
    virtual ~TCreateVideoSource() = default;

    // What the export job reads of the editor.
    virtual TExportSource &ExportSource() = 0;
    // Fill the dialog's preset page for a category (0 formats, 1 devices, 2 sites) and its quality
    // page for a mode (1 the chosen preset, 2 HD, 3 AVI, 4 to 6 the sites).
    virtual void ShowPagePresets(int32_t CategoryIndex, bool OnlyCreate) = 0;
    virtual void ShowPageQuality(int32_t Mode) = 0;
    // The save dialog's proposed name for Extension (with its point).
    virtual QString ProposedName(const QString &Extension) = 0;
    // Exit's caption before the run; empty: the dialog's own.
    virtual QString CloseCaption() { return QString(); }
    // The cutting tool is the source: its routes, names and end page differ.
    virtual bool IsCuttingTool() { return false; }
    // The cutting tool saves in the source's own format: the dialog starts on its progress page.
    virtual bool InSourceFormat() { return false; }
    // A tool's run: fills Job with the tool's clips for the output OutputFile; false when it has
    // none (the user has been told). The project's run fills the job from the editor instead.
    virtual bool FillToolRun(TExportJob & /*Job*/, const QString & /*OutputFile*/) { return false; }
    // Plays FileName in the program's player window, modally, owned by Owner.
    virtual void PlayVideoFile(const QString &FileName, TComponent *Owner) = 0;
    // Before the run: the layer pictures of the items at the run's size (VideoOO's FrameSize), one
    // per item in storyboard order; false with Error naming the item.
    virtual bool PrepareRun(const TOldOutputOptions &VideoOO, QStringList &Images, QString &Error) = 0;
    // Renders the slide items into clips ahead of the run at VideoOO's size and rate, from Images
    // (PrepareRun's); null when there is nothing to render or nobody to render it (the run then reads
    // the items as they are).
    virtual std::unique_ptr<TSlideClipMaker> SlideClipMaker(const QStringList & /*Images*/,
                                                            const TOldOutputOptions & /*VideoOO*/)
    {
        return nullptr;
    }
    // The de-interlacing switch of the window, the quality page's start value.
    virtual bool Deinterlace() { return false; }
    // The window's working frame size, kept while the dialog is open and put back as it closes.
    virtual TPoint WorkingSize() = 0;
    virtual void SetWorkingSize(TPoint Size) = 0;
    // The window's project backup stops while the dialog is open.
    virtual void SetBackupTimer(bool Enabled) = 0;
    // The window's state before the user minimized the program during a run, and its return.
    virtual void RememberWindowState() = 0;
    virtual void RestoreWindowState() = 0;
    // The usage report's values: the kind of export ("HD", "AVI", "Device" ...), where an Internet
    // export began ("MainMenu", "SaveMenu", or empty once reported) and the length (microseconds).
    virtual QString &ConvBtn() = 0;
    virtual QString &InternetExportSource() = 0;
    virtual int64_t FinalDuration() = 0;
    // The export has ended well (the window records it for its own report).
    virtual void ExportSaved() {}
};

// The slide items rendered to clips: started once, then reports on the main thread.
class TSlideClipMaker
{
public:
    virtual ~TSlideClipMaker() = default;
    // Done gets one clip per slide item in storyboard order; Failed a reason. Progress 0..100.
    struct TEvents {
        std::function<void(int32_t)> Progress;
        std::function<void(const QStringList &)> Done;
        std::function<void(const QString &)> Failed;
    };
    virtual void Start(TEvents Events) = 0;
    virtual bool Working() const = 0;
    virtual bool Paused() const = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Stops and joins whatever it started; no event follows.
    virtual void Stop() = 0;
};
