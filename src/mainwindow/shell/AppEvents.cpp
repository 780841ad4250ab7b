// Application-wide events: activation, minimizing and restoring, a change of the system font, and
// the last handler of exceptions that reach the event loop.
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ApplicationEvents.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "src/foundation/AppLog.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/shell/ExceptionLog.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <memory>
#include <typeinfo>

// Connects the application's events to the window's handlers, which follow. Losing activation
// breaks off a timeline drag, restoring runs the resize handler again, and a change of window
// metrics brings the menu bar's font size up to date. An exception is logged, then handed to the
// exception logger, whose answer helps decide whether a report form is shown; that report gains a
// line of timeline counts. ExceptionForm marks the open form for as long as it is shown.
void TMainForm::CreateApplicationEvents()
{
    ApplicationEvents = new TApplicationEvents(this);
    ApplicationEvents->SetName(QStringLiteral("ApplicationEvents"));
    ApplicationEvents->OnMessage = [this](TMsg &Msg, bool &Handled) {
        ApplicationEventsMessage(Msg, Handled);
    };
    ApplicationEvents->OnDeactivate = [this](TObject *Sender) { ApplicationEventsDeactivate(Sender); };
    ApplicationEvents->OnRestore = [this](TObject *Sender) { ApplicationEventsRestore(Sender); };
    ApplicationEvents->OnSettingChange = [this](TObject *Sender, int32_t Flag, const QString &Section,
                                                int32_t &Result) {
        ApplicationEventsSettingChange(Sender, Flag, Section, Result);
    };
    ApplicationEvents->OnException = [this](TObject *Sender, const Exception &E) {
        ApplicationEventsException(Sender, E);
    };
}

void TMainForm::ApplicationEventsDeactivate(TObject *)
{
    // A drag on the timeline does not outlive the focus.
    if (TimeLine && TimeLine->TimeLineBlock()->MovingMode != mmNone)
        TimeLine->TimeLineBlock()->BreakMoving();
}

void TMainForm::ApplicationEventsRestore(TObject *Sender)
{
    FormResize(Sender);
}

void TMainForm::ApplicationEventsSettingChange(TObject *, int32_t, const QString &Section, int32_t &)
{
    if (Section.compare(QStringLiteral("WindowMetrics"), Qt::CaseInsensitive) != 0)
        return;
    const int32_t size = GetSystemMenuFontSize();
    // Logs the size the bar still has; the new one is logged only when it differs.
    if (AppLog)
        AppLog->LogI(QStringLiteral("System Font.Size = %1").arg(FMenuBar->FontSize()));
    if (size == FMenuBar->FontSize())
        return;
    FMenuBar->SetFontSize(size);
    if (AppLog)
        AppLog->LogI(QStringLiteral("System Font.Size was changed. NewSize = %1").arg(size));
}

QString TMainForm::TimeLineReportLine() const
{
    const TTimeLineModel &m = *TimeLineModel();
    QString line = QStringLiteral("SlidesCount=%1; LayersCount=%2; "
                                  "VideoLayersCount=%3; MusicsCount=%4; "
                                  "RecordsCount=%5; ")
                       .arg(m.FrameList()->Count())
                       .arg(m.LayersList()->Count())
                       .arg(m.VideoLayersList()->Count())
                       .arg(m.TrackList()->Count())
                       .arg(m.RecordsTrackList()->Count());
    // Index 0 is the first frame and is reported. A negative index means no current frame, and the
    // line then ends after RecordsCount.
    if (m.FrameIndex() >= 0)
        line += QStringLiteral("FrameIndex = %1").arg(m.FrameIndex());
    return line;
}

void TMainForm::ApplicationEventsException(TObject *, const Exception &E)
{
    // ShowModal below runs an event loop of its own, so another exception can arrive while the
    // form is open. It ends here, before the log, and no second form is stacked on the first.
    if (ExceptionForm && ExceptionForm->Visible())
        return;
    // A failure while reporting becomes a warning in the log, as no further handler stands behind
    // this one.
    try {
        if (AppLog)
            AppLog->LogE(E);
        if (!Logger)
            Logger = std::make_unique<TExceptionLog>();
        // NewException stands first in the condition, so the logger gets the exception even when
        // there is no Editor and no form will follow.
        if (!Logger->NewException(E) || !Editor)
            return;
        // Conversion errors reach the log and the logger but never open the form.
        if (dynamic_cast<const EConvertError *>(&E))
            return;
        QString extra;
        try {
            extra = TimeLineReportLine();
        } catch (const std::exception &) {
            // The report goes out without the timeline's line.
            LogSwallowedException("TMainForm.ApplicationEventsException TimeLineReportLine");
            extra.clear();
        }
        auto form = std::make_unique<TExceptionForm>(this);
        ExceptionForm = form.get();
        // Declared after the form, so it is destroyed before it: ExceptionForm is cleared before
        // the form it points to is deleted, on a normal return and on a throw alike.
        struct TClear {
            ~TClear() { ExceptionForm = nullptr; }
        } clear;
        form->LoadFromException(
            E, Screen->ActiveForm() ? dynamic_cast<TForm *>(Screen->ActiveForm()) : nullptr, QString());
        QString text = form->MessageMemo->Text();
        // The extra line goes in front of the text's last line: in "A\nB" the break is at 1, so it
        // is inserted at 2, between A and B. Without a break it goes to the very start.
        const qsizetype last = text.lastIndexOf(QLatin1Char('\n'));
        if (!extra.isEmpty())
            text.insert(last < 0 ? 0 : last + 1, extra + QLatin1Char('\n'));
        form->MessageMemo->SetText(text);
        // Logged before the form opens, so the full report is written without waiting for the user
        // to close it.
        if (AppLog)
            AppLog->LogE(text);
        form->ShowModal();
    } catch (const std::exception &Inner) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("ApplicationEventsException: ") + QString::fromUtf8(Inner.what()));
    }
}
