#include "src/foundation/ProgressForm.h"

#include "platform/vcl/SkinControls.h"
#include "src/foundation/ProgramConsts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

int32_t Scaled(int32_t Value)
{
    return static_cast<int32_t>(std::lround(Value * static_cast<double>(ScreenScale)));
}

template <typename Pred> bool PumpProgressUntil(Pred Done, int TimeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done() && clock.elapsed() < TimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return Done();
}

void PressEscape(TForm &Form)
{
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != Form.Widget())
        target = Form.Widget();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QApplication::sendEvent(target, &release);
}

// A click as the mouse gives it: a disabled widget takes none.
void ClickCentre(QWidget *W)
{
    const QPointF at(W->width() / 2.0, W->height() / 2.0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, W->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(W, &e);
    }
}

} // namespace

TEST(ProgressForm, SetSettingsDlgOffersCancelOrNot)
{
    TForm first(nullptr), second(nullptr);
    TProgressForm dlg(nullptr);
    EXPECT_EQ(dlg.ParentForm, nullptr);
    EXPECT_FALSE(dlg.CancelBtn->Enabled());

    struct TCase {
        TForm *Parent;
        bool Cancel;
        TForm *ExpectedParent;
    };
    const TCase cases[] = {{&first, true, &first}, {nullptr, false, &first}, {&second, false, &second}};
    for (const TCase &c : cases) {
        dlg.Stop = true;
        dlg.ProgressBar->SetPosition(40);
        dlg.SetSettingsDlg(c.Parent, c.Cancel);
        EXPECT_FALSE(dlg.Stop);
        EXPECT_EQ(dlg.ParentForm, c.ExpectedParent);
        EXPECT_EQ(dlg.CancelBtn->Enabled(), c.Cancel);
        EXPECT_EQ(dlg.CancelBtn->Visible(), c.Cancel);
        EXPECT_EQ(dlg.ClientHeight(), Scaled(c.Cancel ? 120 : 90));
        EXPECT_EQ(dlg.ProgressBar->Position(), 0);
    }
}

TEST(ProgressForm, ShownDialogDisablesItsParentAndFollowsTheWork)
{
    TForm parent(nullptr);
    parent.Show();
    auto dlg = std::make_unique<TProgressForm>(&parent);
    dlg->SetCaption(QStringLiteral("Saving"));
    dlg->SetSettingsDlg(&parent, true);
    dlg->ProgressBar->SetMax(10);
    dlg->Show();
    ASSERT_TRUE(PumpProgressUntil([&] { return !parent.Enabled(); }));
    // Owned by the parent, the dialog is a window within the parent's: it stays usable, Cancel too.
    EXPECT_TRUE(dlg->Widget()->isEnabled());
    ClickCentre(dlg->CancelBtn->Widget());
    EXPECT_TRUE(dlg->Stop);

    for (int32_t step = 1; step <= 4; ++step) {
        dlg->ProgressBar->SetPosition(step);
        dlg->Repaint();
    }
    EXPECT_EQ(dlg->ProgressBar->Position(), 4);
    EXPECT_EQ(dlg->Caption(), QStringLiteral("Saving"));

    dlg->Hide();
    EXPECT_TRUE(parent.Enabled());
    dlg.reset();
    parent.Hide();
}

TEST(ProgressForm, CancelStaysRequestedAcrossActivations)
{
    TForm parent(nullptr);
    TProgressForm dlg(nullptr);
    dlg.SetSettingsDlg(&parent, true);
    dlg.Show();
    ASSERT_TRUE(PumpProgressUntil([&] { return !parent.Enabled(); }));

    PressEscape(dlg);
    EXPECT_TRUE(dlg.Stop);
    EXPECT_FALSE(dlg.CancelBtn->Enabled());
    // A second Esc has nothing left to press.
    dlg.Stop = false;
    PressEscape(dlg);
    EXPECT_FALSE(dlg.Stop);
    dlg.Stop = true;

    // The window is activated again (say after a message box over it) before the work polls.
    dlg.FormActivate(&dlg);
    EXPECT_TRUE(dlg.Stop);
    dlg.Hide();
    EXPECT_TRUE(parent.Enabled());

    // Only a new operation's settings clear it.
    dlg.SetSettingsDlg(nullptr, true);
    EXPECT_FALSE(dlg.Stop);
}

TEST(ProgressForm, FirstCloseRequestOnlyCancelsTheSecondCloses)
{
    TProgressForm dlg(nullptr);
    dlg.SetSettingsDlg(nullptr, true);
    dlg.Show();
    dlg.Close();
    EXPECT_TRUE(dlg.Visible());
    EXPECT_TRUE(dlg.Stop);
    dlg.Close();
    EXPECT_FALSE(dlg.Visible());

    // Without Cancel a close request closes at once and requests nothing.
    dlg.SetSettingsDlg(nullptr, false);
    dlg.Show();
    dlg.Close();
    EXPECT_FALSE(dlg.Visible());
    EXPECT_FALSE(dlg.Stop);
}

TEST(ProgressForm, ModalDialogClosesWithCancelWhenTheButtonIsPressed)
{
    TProgressForm dlg(nullptr);
    dlg.SetSettingsDlg(nullptr, true);
    QTimer::singleShot(0, QCoreApplication::instance(), [&] { dlg.CancelBtn->Click(); });
    EXPECT_EQ(dlg.ShowModal(), mrCancel);
    EXPECT_TRUE(dlg.Stop);
}
