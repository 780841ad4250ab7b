/*
 * Turns positions on the titles page, such as a thumbnail's index or a category's row, into screen
 * points and clicks them as a user would. Widgets are looked up and measured inside OnMain, while
 * the clicks go through the driver's display. The steps wait for the control they need before
 * clicking, and a category click is also confirmed by the list's own selection. Dialogs that may
 * or may not follow are answered by one polling helper, which carries on when none comes.
 */
#include "TitlesSteps.h"

#include "MainWindowSteps.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/mainwindow/MainForm.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace gui
{

namespace
{

// Must run inside OnMain, as it walks live Qt widgets. The Widget() == w test accepts a control
// through its own widget alone, and hidden browsers are skipped. Returns null when no visible one
// has the name.
TImageEnMView *ShownBrowser(const QString &Name)
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *view = dynamic_cast<TImageEnMView *>(TControl::FromWidget(w));
            view != nullptr && view->Widget() == w && w->isVisible() &&
            view->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return view;
    return nullptr;
}

// A dialog that comes, when it does, within Within of the step before: its Button applies it as it is.
void ApplyWhenShown(TGuiDriver &D, const QString &Button, std::chrono::milliseconds Within)
{
    const auto deadline = std::chrono::steady_clock::now() + Within;
    // Running out of time is not a failure: the function just returns, having cost the whole of
    // Within.
    while (std::chrono::steady_clock::now() < deadline) {
        if (D.IsShown(Button)) {
            D.Settle(300);
            D.Click(Button);
            // The next step must not click while the dialog is still in the way.
            D.WaitGone(Button);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace

QPoint BrowserCellCentre(TGuiDriver &D, const QString &Browser, int Index)
{
    QPoint at;
    D.WaitFor(QStringLiteral("thumbnail %1 of %2 shown").arg(Index).arg(Browser), [&] {
        const auto found = D.OnMain([&]() -> std::optional<QPoint> {
            TImageEnMView *view = ShownBrowser(Browser);
            if (view == nullptr || Index >= view->ImageCount())
                return std::nullopt;
            // The cell's extent along each axis, scanned on a fine grid of the visible part.
            int left = -1, right = -1, top = -1, bottom = -1;
            const int w = view->Widget()->width(), h = view->Widget()->height();
            // Probes odd coordinates and keeps the outermost hits: if x hits run from 11 to 109,
            // the centre is 60. For a cell partly out of view this is the middle of its visible
            // part.
            for (int y = 1; y < h; y += 2)
                for (int x = 1; x < w; x += 2)
                    if (view->ImageAtPos(x, y) == Index) {
                        left = left < 0 ? x : std::min(left, x);
                        right = std::max(right, x);
                        top = top < 0 ? y : std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            // No hit means the cell is not laid out yet or is out of view. Nothing scrolls here,
            // so the wait simply tries again.
            if (left < 0)
                return std::nullopt;
            return view->Widget()->mapToGlobal(QPoint((left + right) / 2, (top + bottom) / 2));
        });
        if (found)
            at = *found;
        return found.has_value();
    });
    return at;
}

void AddTextThroughTitlesPage(TGuiDriver &D)
{
    D.ClickMenu({QStringLiteral("MenuBarLabel2"), QStringLiteral("MenuItemProjectAddTitle")});
    D.WaitShown(QStringLiteral("BrowserAddText"));
    D.Display().DoubleClick(BrowserCellCentre(D, QStringLiteral("BrowserAddText"), 0));
    // The dialog is modal: it shows at once when it comes at all.
    ApplyWhenShown(D, QStringLiteral("FormAfterAddTextLayer.ButtonApply"), std::chrono::seconds(3));
    D.Settle(300);
}

void ApplyTitleTexts(TGuiDriver &D)
{
    ApplyWhenShown(D, QStringLiteral("FormAfterTitles.ButtonApply"), std::chrono::seconds(5));
}

void ChooseTitleCategory(TGuiDriver &D, int Row)
{
    D.WaitShown(QStringLiteral("ListBoxTitleCtg"));
    const auto list = []() -> TListBox * {
        TMainForm *f = Main();
        return f == nullptr ? nullptr
                            : dynamic_cast<TListBox *>(f->FindComponent(QStringLiteral("ListBoxTitleCtg")));
    };
    // The rows are as high as the column's layout makes them.
    const int itemHeight = D.OnMain([&] { return list() != nullptr ? list()->ItemHeight() : 0; });
    const QRect rect = D.ControlRect(QStringLiteral("ListBoxTitleCtg"));
    // Row 5 with rows 30 high is clicked 5 * 30 + 15 = 165 below the list's top, which holds while
    // the list is not scrolled.
    D.Display().Click(QPoint(rect.left() + 60, rect.top() + Row * itemHeight + itemHeight / 2));
    D.WaitFor(QStringLiteral("category %1 chosen").arg(Row),
              [&] { return D.OnMain([&] { return list() != nullptr && list()->ItemIndex() == Row; }); });
    D.Settle(300);
}

} // namespace gui
