#pragma once
// The exception log of the main window and the crash report window. Every exception that reaches
// the application's handler is recorded; when the newest five came in quick succession the log
// shows the crash report itself and ends the program.
#include "platform/vcl/Forms.h"

#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

class TImage;
class TsButton;
class TsLabel;
class TsMemo;
class TsSkinProvider;

// One recorded exception. The exception object is gone once its handling ends, so the record keeps
// what a later report needs.
struct TInfo {
    uint32_t ExceptTime = 0; // tick count in milliseconds; wraps after about 49.7 days
    QString ExceptText;      // the message
    QString ExceptClass;     // the class name ("EConvertError")
    QString ExceptUnit;      // the code that declares the class
};

// Class name, message and declaring code of any exception, as the report shows them.
TInfo DescribeException(const std::exception &E);

class TExceptionLog
{
public:
    // Milliseconds of a wrapping 32-bit clock.
    using TTickSource = std::function<uint32_t()>;
    // Shows the crash report of the newest record and asks the program to end.
    using TCloseReport = std::function<void(const TInfo &Newest)>;

    // Ticks: GetTickCount when empty. CloseReport: the crash report window shown modally, then the
    // application told to terminate, when empty.
    explicit TExceptionLog(TTickSource Ticks = {}, TCloseReport CloseReport = {});
    // Runs the storm rule once more (conversion errors included) before the log goes.
    ~TExceptionLog();
    TExceptionLog(const TExceptionLog &) = delete;
    TExceptionLog &operator=(const TExceptionLog &) = delete;

    // Records Err. True when the caller goes on with its own handling; false when the log has shown
    // the crash report and asked the program to end. Never raises.
    bool NewException(const std::exception &Err);

    // Every exception since the log was made, oldest first.
    const std::vector<TInfo> &Info() const { return FInfo; }
    // Set once the log has shown its report; never cleared, so the report comes at most once.
    bool ShowCloseMessage() const { return FShowCloseMessage; }

    // Records taken into the mean interval of the storm rule: the newest ones.
    static constexpr size_t StormRecords = 5;
    // Storm: the mean interval between the newest StormRecords records is above 0 and below this.
    static constexpr uint32_t StormMeanLimitMs = 1000;
    bool StormRuleHolds() const;

private:
    void ShowCloseReport();

    TTickSource FTicks;
    TCloseReport FCloseReport;
    std::vector<TInfo> FInfo;
    bool FShowCloseMessage = false;
};

// The crash report window: the report in a text box the user can copy and add to, a button that
// opens the support page and a Close button.
class TExceptionForm : public TForm
{
public:
    explicit TExceptionForm(TComponent *AOwner);
    ~TExceptionForm() override;

    // Fills the report: program, version, class, message, system, declaring code, UnitName, the
    // active form and control when Form is given, and the prompt to describe what the user did.
    void LoadFromException(const std::exception &E, TForm *Form, const QString &UnitName);
    void LoadFromInfo(const TInfo &Info, TForm *Form, const QString &UnitName);

    void FormCreate(TObject *Sender);
    void SupportButtonClick(TObject *Sender);

    TsSkinProvider *SkinProvider = nullptr;
    TsButton *SupportButton = nullptr;
    TsMemo *MessageMemo = nullptr;
    TsButton *CloseButton = nullptr;
    TsLabel *LabelMsg = nullptr;
    TImage *ImageIcon = nullptr;
};

// The crash report window while one exists; cleared before the window is freed.
extern TExceptionForm *ExceptionForm;

// The system's description for the report, read from the os-release file (OsRelease; the system's
// own when empty): Vendor the distribution's id, Name its name, Edition its version, Bits "64-bit"
// or "32-bit". Texts that cannot be found stay empty.
void GetWindowsVersionInfo(QString &Vendor, QString &Name, QString &Edition, QString &Bits,
                           const QString &OsRelease = QString());
