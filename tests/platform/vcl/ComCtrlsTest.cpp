/*
 * Checks that track bars, progress bars and page controls keep their own state and the Qt widget
 * behind them in step, in both directions. The tests change a value through the control and look
 * at the widget, or move the widget as a user would and look at the control and its events. The
 * page tests share TPages, which builds a page control filling a 300x200 host with three sheets.
 */
#include "platform/vcl/ComCtrls.h"

#include "StdControlsSupport.h"

#include "platform/rtl/Exceptions.h"

#include <QProgressBar>
#include <QSlider>
#include <QTabBar>

#include <gtest/gtest.h>

using namespace stdtest;

// The repeated 40 is no change and is not recorded, 150 is cut to 100, raising nothing when the
// minimum drops to -10, and -50 is cut to -10.
TEST(TrackBar, PositionStaysInRangeAndEveryChangeFiresOnChange)
{
    TTrackBar bar(nullptr);
    std::vector<int32_t> seen;
    bar.OnChange = [&](TObject *) { seen.push_back(bar.Position()); };
    bar.SetMax(100);
    bar.SetPosition(40);
    bar.SetPosition(40);
    bar.SetPosition(150);
    bar.SetMin(-10);
    bar.SetPosition(-50);
    static_cast<QSlider *>(bar.Widget())->setValue(7); // as a user's drag does
    EXPECT_EQ(seen, (std::vector<int32_t>{40, 100, -10, 7}));
    // Lowering the maximum below the current 7 pulls the position down to 5.
    bar.SetMax(5);
    EXPECT_EQ(bar.Position(), 5);
}

TEST(ProgressBar, PositionClampsAndAnEmptyRangeShowsAnEmptyBar)
{
    TProgressBar bar(nullptr);
    auto *q = static_cast<QProgressBar *>(bar.Widget());
    bar.SetMax(50);
    // StepIt moves by the default step of 10, and StepBy adds 5 to reach 15.
    bar.StepIt();
    bar.StepBy(5);
    EXPECT_EQ(bar.Position(), 15);
    bar.SetPosition(80);
    EXPECT_EQ(bar.Position(), 50);
    EXPECT_EQ(q->value(), 50);
    // Qt animates a bar whose minimum and maximum are both 0, so the widget needs a non-empty
    // range even though Position reads 0.
    bar.SetMax(0);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_GT(q->maximum(), q->minimum()); // not Qt's busy animation
}

namespace
{
// The sheets are owned by Host, not by Pages; their page order is the order of the SetPageControl
// calls.
struct TPages {
    TWinControl Host{nullptr};
    TPageControl *Pages;
    std::vector<TTabSheet *> Sheets;
    TPages()
    {
        Host.SetBounds(0, 0, 300, 200);
        Pages = new TPageControl(&Host);
        Pages->SetParent(&Host);
        Pages->SetAlign(alClient);
        for (const char *caption : {"One", "Two", "Three"}) {
            auto *sheet = new TTabSheet(&Host);
            sheet->SetCaption(QString::fromLatin1(caption));
            sheet->SetPageControl(Pages);
            Sheets.push_back(sheet);
        }
    }
    QTabBar *Tabs() const { return Pages->Widget()->findChild<QTabBar *>(); }
};
} // namespace

TEST(PageControl, HiddenTabsLetPagesFillTheControlAndSwitchByProgram)
{
    TPages p;
    EXPECT_EQ(p.Pages->PageCount(), 3);
    EXPECT_EQ(p.Pages->ActivePage(), p.Sheets[0]);
    EXPECT_GT(p.Pages->TabHeight(), 0);
    EXPECT_EQ(p.Sheets[0]->Top(), p.Pages->TabHeight());

    for (TTabSheet *s : p.Sheets)
        s->SetTabVisible(false);
    EXPECT_EQ(p.Pages->TabHeight(), 0);
    EXPECT_EQ(p.Sheets[0]->BoundsRect(), Rect(0, 0, 300, 200));

    int changes = 0;
    p.Pages->OnChange = [&](TObject *) { ++changes; };
    p.Pages->SetActivePageIndex(2);
    EXPECT_EQ(p.Pages->ActivePage(), p.Sheets[2]);
    EXPECT_TRUE(p.Sheets[2]->Visible());
    EXPECT_FALSE(p.Sheets[0]->Visible());
    EXPECT_EQ(p.Sheets[2]->BoundsRect(), Rect(0, 0, 300, 200));
    // Switching pages by program does not fire OnChange, unlike the tab change in the next test.
    EXPECT_EQ(changes, 0);
    // Hidden tabs are skipped unless asked otherwise.
    EXPECT_EQ(p.Pages->FindNextPage(p.Sheets[2], true, true), nullptr);
    // The search wraps round: going forward from the last sheet gives the first.
    EXPECT_EQ(p.Pages->FindNextPage(p.Sheets[2], true, false), p.Sheets[0]);
    EXPECT_THROW(p.Pages->Pages(3), EListError);
}

TEST(PageControl, UserTabChangeAsksOnChangingAndRemovingTheActivePageMovesOn)
{
    TPages p;
    bool allow = false;
    int changes = 0;
    // The handler reads allow by reference at each call, so flipping the variable later changes
    // the answer.
    p.Pages->OnChanging = [&](TObject *, bool &Allow) { Allow = allow; };
    p.Pages->OnChange = [&](TObject *) { ++changes; };
    QTabBar *tabs = p.Tabs();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Two"));

    // The tab bar has already moved when the change is refused, so it must be set back to tab 0.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(p.Pages->ActivePageIndex(), 0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    allow = true;
    tabs->setCurrentIndex(1);
    EXPECT_EQ(p.Pages->ActivePageIndex(), 1);
    EXPECT_EQ(changes, 1);

    // Renaming and reordering reach the tabs.
    p.Sheets[2]->SetCaption(QStringLiteral("Last"));
    // One, Two, Last becomes Last, One, Two, which moves Sheets[1] from index 1 to 2.
    p.Sheets[2]->SetPageIndex(0);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Last"));
    EXPECT_EQ(p.Sheets[1]->PageIndex(), 2);

    delete p.Sheets[1];
    EXPECT_EQ(p.Pages->PageCount(), 2);
    ASSERT_NE(p.Pages->ActivePage(), nullptr);
    EXPECT_TRUE(p.Pages->ActivePage()->Visible());
    EXPECT_EQ(tabs->count(), 2);
}
