/*
 * Records exceptions and ends the program with a crash report when they come too fast.
 * DescribeException turns an exception into a TInfo, NewException stamps it with the tick source
 * and appends it, and the storm rule then looks at the mean gap between the newest records. Once
 * the rule holds, the close report runs a single time; by default it shows TExceptionForm modally
 * and terminates the application. The destructor applies the rule once more. Errors raised on the
 * way are caught and written to the program log, so that reporting does not itself throw.
 */
#include "src/mainwindow/shell/ExceptionLog.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <cmath>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

// Points at the crash report while ShowReportAndTerminate shows it, and is null otherwise. It does
// not own the form.
TExceptionForm *ExceptionForm = nullptr;

namespace
{

// The name of the code that keeps the log, given as the report's module.
const QString LogUnitName = QStringLiteral("ExceptionLog");

// Without a log the message is dropped, since there is nowhere left to report it.
void LogSwallowed(const QString &Routine, const std::exception &E)
{
    if (AppLog != nullptr)
        AppLog->LogE(Routine + QStringLiteral(" exception: ") + QString::fromUtf8(E.what()));
}

// Gives the readable name of a type, such as std::runtime_error for St13runtime_error, and falls
// back to the raw name when it cannot be demangled.
QString Demangled(const std::type_info &Type)
{
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free and not
    // with delete.
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(Type.name(), nullptr, nullptr, &status),
                                                 std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : Type.name());
}

// Rounds to the nearest pixel: at a ScreenScale of 1.5, a width of 475 gives 712.5 and so 713.
int32_t Scale(int32_t Value)
{
    return int32_t(std::lround(Value * double(ScreenScale)));
}

// The crash report of the newest record, then the end of the program.
void ShowReportAndTerminate(const TInfo &Newest)
{
    {
        auto form = std::make_unique<TExceptionForm>(Application);
        ExceptionForm = form.get();
        // A report that fails to load or show must not stop the steps below: the global is still
        // cleared and the program still ends.
        try {
            form->LoadFromInfo(Newest, nullptr, LogUnitName);
            form->ShowModal();
        } catch (const std::exception &E) {
            LogSwallowed(QStringLiteral("TExceptionLog.ShowCloseReport"), E);
        }
        // Cleared before the form is destroyed at the end of this block, so the global never
        // points at a dead form.
        ExceptionForm = nullptr;
    }
    if (Application != nullptr)
        Application->Terminate();
}

// Unquotes one os-release value: double quotes with backslash escapes, or single quotes.
QString OsReleaseValue(const QString &Raw)
{
    const QString v = Raw.trimmed();
    // The length test keeps a single quote character from serving as both the opening and the
    // closing one.
    if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))
        return v.mid(1, v.size() - 2);
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) {
        QString out;
        for (qsizetype i = 1; i < v.size() - 1; ++i) {
            // Skips the backslash and takes the next character as it is, so a\"b between quotes
            // gives a"b. The bound keeps the closing quote out of the result.
            if (v.at(i) == QLatin1Char('\\') && i + 1 < v.size() - 1)
                ++i;
            out += v.at(i);
        }
        return out;
    }
    return v;
}

} // namespace

// Fills the class, text and unit but not ExceptTime, which NewException sets. The program's own
// exceptions name their class themselves; for others it comes from the runtime type.
TInfo DescribeException(const std::exception &E)
{
    TInfo info;
    if (const auto *rtl = dynamic_cast<const Exception *>(&E)) {
        info.ExceptClass = QString::fromLatin1(rtl->ClassName());
        info.ExceptText = rtl->Message();
        info.ExceptUnit = QStringLiteral("rtl");
    } else {
        const QString type = Demangled(typeid(E));
        info.ExceptClass = type;
        info.ExceptText = QString::fromUtf8(E.what());
        // The scope stands in for the unit: std::runtime_error gives std, and a type without a
        // scope gives its whole name.
        const qsizetype scope = type.lastIndexOf(QStringLiteral("::"));
        info.ExceptUnit = scope > 0 ? type.left(scope) : type;
    }
    return info;
}

// ---- TExceptionLog ----------------------------------------------------------------------------

TExceptionLog::TExceptionLog(TTickSource Ticks, TCloseReport CloseReport)
    : FTicks(Ticks ? std::move(Ticks) : TTickSource([] { return GetTickCount(); })),
      FCloseReport(CloseReport ? std::move(CloseReport) : TCloseReport(ShowReportAndTerminate))
{
}

// The class of the newest record is not looked at here, so a series that ends in a conversion
// error can still be reported. Exceptions are caught because one leaving a destructor would end
// the program at once.
TExceptionLog::~TExceptionLog()
{
    try {
        if (StormRuleHolds())
            ShowCloseReport();
    } catch (const std::exception &E) {
        LogSwallowed(QStringLiteral("TExceptionLog.Destroy"), E);
    }
}

bool TExceptionLog::StormRuleHolds() const
{
    if (FInfo.size() < StormRecords)
        return false;
    const uint32_t newest = FInfo.back().ExceptTime;
    const uint32_t oldest = FInfo[FInfo.size() - StormRecords].ExceptTime;
    // The unsigned difference stays right when the tick counter wraps: 50 minus 4294967246 gives
    // 100. StormRecords records have one gap fewer between them, hence the divisor.
    const uint32_t mean = static_cast<uint32_t>(newest - oldest) / static_cast<uint32_t>(StormRecords - 1);
    // The division drops fractions, so records less than a millisecond apart on average give 0,
    // and the rule does not hold for them.
    return mean > 0 && mean < StormMeanLimitMs;
}

// Returns false when the storm rule holds, also for later exceptions after the report was shown,
// and true otherwise, even if recording the exception failed.
bool TExceptionLog::NewException(const std::exception &Err)
{
    bool result = true;
    try {
        TInfo info = DescribeException(Err);
        info.ExceptTime = FTicks();
        FInfo.push_back(std::move(info));
        // A conversion error counts in later means but never ends the program itself.
        if (FInfo.back().ExceptClass != QLatin1String("EConvertError") && StormRuleHolds()) {
            result = false;
            ShowCloseReport();
        }
    } catch (const std::exception &E) {
        LogSwallowed(QStringLiteral("TExceptionLog.NewException"), E);
    }
    return result;
}

// Callers check StormRuleHolds() first, which guarantees that FInfo has a newest record.
void TExceptionLog::ShowCloseReport()
{
    if (FShowCloseMessage)
        return;
    // Set before the report runs: an exception raised while the modal form is open can lead back
    // here, and must not open a second report.
    FShowCloseMessage = true;
    try {
        FCloseReport(FInfo.back());
    } catch (const std::exception &E) {
        LogSwallowed(QStringLiteral("TExceptionLog.ShowCloseReport"), E);
    }
}

// ---- TExceptionForm ---------------------------------------------------------------------------

TExceptionForm::TExceptionForm(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("ExceptionForm"));
    SetCaption(QString::fromUtf16(u"Обнаружена ошибка"));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetColor(clBtnFace);
    Font().Name = QStringLiteral("Tahoma");
    Font().Height = Scale(13);
    FontChanged();
    SetClientWidth(Scale(475));
    SetClientHeight(Scale(362));

    SkinProvider = new TsSkinProvider(this);
    SkinProvider->SetName(QStringLiteral("SkinProvider"));

    SupportButton = new TsButton(this);
    SupportButton->SetName(QStringLiteral("SupportButton"));
    SupportButton->SetParent(this);
    SupportButton->SetCaption(QString::fromUtf16(u"Перейти в центр поддержки"));
    SupportButton->Font().Style.Include(fsBold);
    SupportButton->FontChanged();
    SupportButton->SetBounds(Scale(7), Scale(318), Scale(330), Scale(38));
    SupportButton->OnClick = [this](TObject *Sender) { SupportButtonClick(Sender); };

    MessageMemo = new TsMemo(this);
    MessageMemo->SetName(QStringLiteral("MessageMemo"));
    MessageMemo->SetParent(this);
    MessageMemo->SetBounds(Scale(7), Scale(70), Scale(461), Scale(241));
    MessageMemo->SetColor(clWhite);
    MessageMemo->SetScrollBars(ssVertical);

    CloseButton = new TsButton(this);
    CloseButton->SetName(QStringLiteral("CloseButton"));
    CloseButton->SetParent(this);
    CloseButton->SetCaption(QString::fromUtf16(u"Закрыть"));
    CloseButton->SetBounds(Scale(343), Scale(318), Scale(125), Scale(38));
    // The modal result closes the dialog on a click, and Cancel below makes Esc do the same.
    CloseButton->SetModalResult(mrCancel);
    CloseButton->SetCancel(true);

    LabelMsg = new TsLabel(this);
    LabelMsg->SetName(QStringLiteral("LabelMsg"));
    LabelMsg->SetParent(this);
    LabelMsg->SetAutoSize(false);
    LabelMsg->SetWordWrap(true);
    LabelMsg->SetBounds(Scale(64), Scale(7), Scale(404), Scale(58));
    LabelMsg->SetCaption(
        QString::fromUtf16(u"Пожалуйста, скопируйте и отправьте текст, размещенный ниже, в центр "
                           u"поддержки пользователей через форму заявки.\n"
                           u"А также опишите ваши действия перед возникновением ошибки."));

    ImageIcon = new TImage(this);
    ImageIcon->SetName(QStringLiteral("ImageIcon"));
    ImageIcon->SetParent(this);
    ImageIcon->SetBounds(Scale(7), Scale(7), Scale(48), Scale(58));
    ImageIcon->SetCenter(true);
    ImageIcon->SetPicture(
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48).toImage());

    // Assigned before DoCreate(), which fires it. By then all the controls exist, so the
    // translation in FormCreate reaches them.
    OnCreate = [this](TObject *Sender) { FormCreate(Sender); };
    DoCreate();
}

TExceptionForm::~TExceptionForm()
{
    DoDestroy();
}

void TExceptionForm::FormCreate(TObject *)
{
    TranslateForm(this, QString());
}

void TExceptionForm::SupportButtonClick(TObject *)
{
    ShellExecute(nullptr, QStringLiteral("open"), QLatin1Char('"') + SupportUrl + QLatin1Char('"'), QString(),
                 QString(), SW_SHOWNORMAL);
}

void TExceptionForm::LoadFromException(const std::exception &E, TForm *Form, const QString &UnitName)
{
    LoadFromInfo(DescribeException(E), Form, UnitName);
}

// Writes the report as one line for each fact, replacing any earlier text. Form may be null, as
// for the crash report, and the lines about the form and its active control are then left out.
void TExceptionForm::LoadFromInfo(const TInfo &Info, TForm *Form, const QString &UnitName)
{
    MessageMemo->Clear();
    TStrings &lines = MessageMemo->Lines();
    try {
        lines.Add(ProgramName);
        lines.Add(QStringLiteral("Version: ") + ProgramVersion);
        lines.Add(QStringLiteral("Type: ") + Info.ExceptClass);
        lines.Add(QStringLiteral("Msg: ") + Info.ExceptText);
        QString vendor, name, edition, bits;
        GetWindowsVersionInfo(vendor, name, edition, bits);
        lines.Add(QStringLiteral("OS: ") + name + QLatin1Char(' ') + edition + QLatin1Char(' ') + bits);
        lines.Add(QStringLiteral("UnitMain: ") + Info.ExceptUnit);
        lines.Add(QStringLiteral("UnitProgram: ") + UnitName);
        if (Form != nullptr) {
            lines.Add(QStringLiteral("FormName: ") + Form->Name());
            if (TWinControl *active = Form->ActiveControl()) {
                lines.Add(QStringLiteral("ClassName: ") + Demangled(typeid(*active)));
                lines.Add(QStringLiteral("ControlName: ") + active->Name());
            }
        }
        lines.Add(TEXT_DESCRIBE_ERROR + QLatin1Char(' '));
    } catch (const std::exception &E) {
        // The lines added so far stay.
        LogSwallowed(QStringLiteral("TExceptionForm.LoadFromException"), E);
    }
}

// Reads the system's name from an os-release file. The outputs are cleared first, so when no file
// can be opened the texts stay empty and only Bits is set.
void GetWindowsVersionInfo(QString &Vendor, QString &Name, QString &Edition, QString &Bits,
                           const QString &OsRelease)
{
    Vendor.clear();
    Name.clear();
    Edition.clear();
    // Taken from the pointer size, so it tells the width of this program's build.
    Bits = sizeof(void *) == 8 ? QStringLiteral("64-bit") : QStringLiteral("32-bit");
    QFile file(OsRelease.isEmpty() ? QStringLiteral("/etc/os-release") : OsRelease);
    // The second location is tried only when the caller named no file.
    if (OsRelease.isEmpty() && !file.exists())
        file.setFileName(QStringLiteral("/usr/lib/os-release"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The file is small; a damaged one is read no further than this.
    const QByteArray bytes = file.read(65536);
    QString name, prettyName;
    for (const QString &line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without an equals sign, lines with nothing before it, and comments.
        if (eq <= 0 || line.startsWith(QLatin1Char('#')))
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = OsReleaseValue(line.mid(eq + 1));
        // VERSION wins over VERSION_ID in either order: it overwrites an earlier VERSION_ID, while
        // a later VERSION_ID finds Edition filled.
        if (key == QLatin1String("ID"))
            Vendor = value;
        else if (key == QLatin1String("NAME"))
            name = value;
        else if (key == QLatin1String("VERSION"))
            Edition = value;
        else if (key == QLatin1String("VERSION_ID") && Edition.isEmpty())
            Edition = value;
        else if (key == QLatin1String("PRETTY_NAME"))
            prettyName = value;
    }
    Name = name.isEmpty() ? prettyName : name;
}
