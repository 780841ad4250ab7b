// The postcard wizard's window on its monitor and its pages as the window is resized: the window
// starts inside the monitor and keeps a size the user gives it there, the template browser fills its
// page under the hint, and the player lays out its preview and play row and fits the view again.
#include "src/postcard/WizardPostcardForm.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/Posbar.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/postcard/WizardEditor.h"
#include "src/preview/Players.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"
#include "tests/src/postcard/WizardTestSupport.h"

#include <QColor>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace wizardtest;

// The thumbnails on the browser's first row.
int32_t FirstRowCount(const TImageEnMView &B)
{
    int32_t n = 0;
    while (n < B.ImageCount() && B.ImageY(n) == B.ImageY(0))
        ++n;
    return n;
}

TEST(WizardLayout, TheWindowStartsInsideItsMonitorAndKeepsAUserSizeThere)
{
    testsupport::TempDir dir;
    TWizardHost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, Shipped());
    const TRect area = Screen->MonitorFromWindow(form.Handle()).WorkareaRect;
    // The test screen is narrower than the window's design: the window takes its left and its
    // width, as far as the window's least width allows.
    ASSERT_LT(area.Width(), 984);
    EXPECT_EQ(form.Left(), area.Left);
    EXPECT_EQ(form.Width(), std::max(area.Width(), form.Constraints().MinWidth()));

    // The user makes it larger on the same monitor: the end of his drag keeps it so.
    form.SetBounds(area.Left, area.Top, 1200, 900);
    form.Perform(WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(form.BoundsRect(), Bounds(area.Left, area.Top, 1200, 900));
}

TEST(WizardLayout, TheTemplateBrowserFillsItsPageAfterAResize)
{
    testsupport::TempDir dir;
    TWizardHost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, Shipped());
    TImageEnMView &browser = *form.BrowserTemplates;
    const TPanel &page = *form.Pages[TFormWizardPostcard::PageTemplates];
    int32_t narrowRow = 0;
    // Four templates: three to a row, then all four.
    for (const int32_t width : {900, 1150}) {
        SCOPED_TRACE(width);
        form.SetBounds(0, 0, width, 700);
        ASSERT_TRUE(WaitFor([&] { return browser.Width() == page.Width() - 20; }));
        EXPECT_EQ(browser.BoundsRect(), Bounds(10, 36, page.Width() - 20, page.Height() - 46));
        // The first row's thumbnails spread over the width, the gaps at both ends alike.
        const int32_t n = FirstRowCount(browser);
        ASSERT_GE(n, 2);
        const int32_t left = browser.ImageX(0);
        const int32_t right = browser.ClientWidth() - (browser.ImageX(n - 1) + browser.ThumbWidth());
        EXPECT_GT(left, 0);
        EXPECT_GT(right, 0);
        EXPECT_LE(std::abs(right - left), n + 1);
        if (narrowRow == 0)
            narrowRow = n;
        else
            EXPECT_GT(n, narrowRow);
    }
}

TEST(WizardLayout, ThePlayerLaysOutItsRowsAndTheViewFitsItsPanelAgain)
{
    testsupport::TempDir dir;
    TWizardHost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, Shipped());
    testsupport::TFormAnswer<TMessageForm> answer([](TMessageForm &M) { M.SetModalResult(mrOk); });
    ASSERT_TRUE(OpenWedding(dir, form, [](int i) { return QColor(30 * i, 90, 150); }));
    TPanel &player = *form.PanelPlayer;
    const TPlayers &players = *form.EditorParts().Players;
    for (const int32_t width : {900, 1400, 1100}) {
        SCOPED_TRACE(width);
        const int32_t before = player.Width();
        form.SetBounds(0, 0, width, 800);
        ASSERT_NE(player.Width(), before);
        ASSERT_TRUE(WaitEditorLaidOut(form));

        // The preview over the bar, the play buttons halfway between the time and the sound switch.
        EXPECT_EQ(form.PanelVYQ->BoundsRect(),
                  Bounds(0, 3, player.Width(), form.PanelPlayerBottom->Top() - 3));
        const TPanel &buttons = *form.PanelPlayerBottomBtns;
        const int32_t afterTime = buttons.Left() - (form.LabelTime->Left() + form.LabelTime->Width());
        const int32_t beforeMute = form.ButtonPlayerMute->Left() - (buttons.Left() + buttons.Width());
        EXPECT_GT(afterTime, 0);
        EXPECT_LE(std::abs(afterTime - beforeMute), 1);
        EXPECT_EQ(form.ProgressBar->Width(), player.Width());

        // The view: the project's 16:9 as large as the panel allows, centred, and the page and the
        // players at its size.
        const TVyqProjectView &view = *form.VyqProjectView;
        const TPanel &panel = *form.PanelVYQ;
        EXPECT_NEAR(double(view.Width()) / view.Height(), 16.0 / 9, 0.02);
        EXPECT_TRUE(view.Height() == panel.ClientHeight() || panel.ClientWidth() - view.Width() < 4);
        EXPECT_LE(std::abs(view.Left() - (panel.ClientWidth() - view.Width() - view.Left())), 1);
        EXPECT_EQ(players.FrameWidth(), view.Width());
        EXPECT_EQ(players.FrameHeight(), view.Height());
        EXPECT_FLOAT_EQ(view.View()->Format()->Size().X, float(view.Width()));
    }
}

} // namespace
