#pragma once
// TApplication: the program object. The program (and each test that needs it) constructs one on the
// main thread after the QApplication; the global `Application` points to it while it lives.
#include "platform/vcl/Component.h"

#include <cstdint>
#include <functional>
#include <memory>

class Exception;
class QTranslator;
class TForm;
class TEndSessionWatch;

using TExceptionEvent = std::function<void(TObject *Sender, const Exception &E)>;

class TApplication : public TComponent
{
public:
    // Raises EInvalidOperation when another TApplication exists or when called off the main thread.
    explicit TApplication(TComponent *AOwner = nullptr);
    ~TApplication() override;

    // Handles pending window-system events and the calls queued for the main thread, then returns.
    void ProcessMessages();
    // Runs the main loop until Terminate. Afterwards calls to Synchronize are refused.
    void Run();
    // Ends Run (also when called before it) and sets Terminated. Every loop running under Run ends
    // with it, and no window is asked again.
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // From now on SIGTERM and SIGHUP, and the session manager at logout, call OnEndSession on the
    // main thread (Terminate when it is not set); a second such signal ends the process at once.
    // A main thread that has not let the application object go GraceMs after the first (a loop
    // that never comes back to ours, a wait that ignores Terminate) does not keep the process: a
    // watch thread of its own ends it with status 128 + the signal, once no TEndSessionHold is
    // held, or a few seconds later still. The handlers are given back when the application object goes.
    void CatchEndSession(int32_t GraceMs = DefaultEndGraceMs);
    static constexpr int32_t DefaultEndGraceMs = 4000;
    TNotifyEvent OnEndSession;

    TForm *MainForm() const { return FMainForm; }
    void SetMainForm(TForm *Value) { FMainForm = Value; }

    // Must be called inside a catch block: passes the exception being handled to OnException, or logs it.
    // EAbort is silent.
    void HandleException(TObject *Sender);
    void ShowException(const Exception &E);
    TExceptionEvent OnException;

    // Absolute path of the executable.
    QString ExeName() const;
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &Value);
    // Hides the tool tip and every balloon hint that shows.
    void CancelHint();
    // The toolkit's own texts (the file dialog's labels and buttons) in the language of the ISO 639
    // Code ("fr"), from the toolkit's installed translations; English, an empty code or a language
    // without them gives the built-in English texts.
    void SetToolkitLanguage(const QString &Code);

private:
    void EndSession();

    TForm *FMainForm = nullptr;
    bool FTerminated = false;
    bool FRunning = false;
    std::unique_ptr<TEndSessionWatch> FEndSessionWatch;
    QString FTitle;
    std::unique_ptr<QTranslator> FToolkitTranslator;
};

extern TApplication *Application;

// While one lives, an end of the process forced after an end signal waits for it: what it guards (a
// backup being written) is on disk whole or not begun. Any thread; holds nest.
class TEndSessionHold
{
public:
    TEndSessionHold();
    ~TEndSessionHold();
    TEndSessionHold(const TEndSessionHold &) = delete;
    TEndSessionHold &operator=(const TEndSessionHold &) = delete;
};

// Inside a catch block: hands the exception being handled to Application, or logs it when there is none.
// For callers that must not let an exception unwind further (timer ticks, queued calls).
void ReportUnhandledException(TObject *Sender) noexcept;
