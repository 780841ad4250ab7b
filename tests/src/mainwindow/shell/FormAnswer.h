#pragma once
// Answers a modal window of one kind while the code under test shows it: Act runs once for each
// showing, from the window's own event loop.
#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testsupport
{

template <class TWindow> class TFormAnswer
{
public:
    explicit TFormAnswer(std::function<void(TWindow &)> Act) : FAct(std::move(Act))
    {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *form = dynamic_cast<TWindow *>(TControl::FromWidget(w));
                if (!form || !w->isVisible() || FSeen.contains(w))
                    continue;
                FSeen.insert(w);
                // A freed window's address may come back for the next one.
                QObject::connect(w, &QObject::destroyed, &FTimer, [this, w] { FSeen.remove(w); });
                ++Shown;
                FAct(*form);
                return;
            }
        });
        FTimer.start();
    }
    int32_t Shown = 0;

private:
    std::function<void(TWindow &)> FAct;
    QSet<QWidget *> FSeen;
    QTimer FTimer;
};

} // namespace testsupport
