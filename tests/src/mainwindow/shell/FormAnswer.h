#pragma once
// Answers a window of one kind while the code under test shows it. The answer is taken at the
// window's show event and runs once for each window, from the first event-loop pass after it shows
// (its own modal loop, or the caller's next processEvents), never on a poll, so how fast the code
// under test runs meanwhile decides nothing.
#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>

namespace testsupport
{

// Escape as the user types it into Form, made the window on top: it goes to the focused control,
// or to the window itself when none has the focus.
inline void PressEscape(TForm &Form)
{
    QApplication::setActiveWindow(Form.Widget());
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != Form.Widget())
        target = Form.Widget();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QApplication::sendEvent(target, &release);
}

template <class TWindow> class TFormAnswer
{
public:
    explicit TFormAnswer(std::function<void(TWindow &)> Act) : FAct(std::move(Act)), FFilter(*this)
    {
        qApp->installEventFilter(&FFilter);
        // A window already up when the answer is made is answered too.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                Take(w);
    }
    ~TFormAnswer() { qApp->removeEventFilter(&FFilter); }
    TFormAnswer(const TFormAnswer &) = delete;
    TFormAnswer &operator=(const TFormAnswer &) = delete;

    int32_t Shown = 0;

private:
    class TFilter : public QObject
    {
    public:
        explicit TFilter(TFormAnswer &Owner) : FOwner(Owner) {}
        bool eventFilter(QObject *Watched, QEvent *Event) override
        {
            if (Event->type() == QEvent::Show && Watched->isWidgetType()) {
                auto *w = static_cast<QWidget *>(Watched);
                if (w->isWindow())
                    FOwner.Take(w);
            }
            return false;
        }

    private:
        TFormAnswer &FOwner;
    };

    void Take(QWidget *W)
    {
        if (FSeen.contains(W) || !dynamic_cast<TWindow *>(TControl::FromWidget(W)))
            return;
        FSeen.insert(W);
        // A freed window's address may come back for the next one.
        QObject::connect(W, &QObject::destroyed, &FFilter, [this, W] { FSeen.remove(W); });
        // Queued: the window's own show handler runs first, and a modal run has its loop by then.
        QMetaObject::invokeMethod(
            &FFilter,
            [this, alive = QPointer<QWidget>(W)] {
                if (!alive || !alive->isVisible())
                    return;
                if (auto *form = dynamic_cast<TWindow *>(TControl::FromWidget(alive))) {
                    ++Shown;
                    FAct(*form);
                }
            },
            Qt::QueuedConnection);
    }

    std::function<void(TWindow &)> FAct;
    QSet<QWidget *> FSeen;
    TFilter FFilter;
};

} // namespace testsupport
