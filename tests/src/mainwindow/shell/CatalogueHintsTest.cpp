// The transitions and effects pages' first-use overlays: their timers armed as the page opens, tried
// once per run; the effects one only on its page and only once its catalogue has a second row.
#include "src/mainwindow/shell/CatalogueHints.h"
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"

#include <memory>

using testsupport::FindNamed;
using testsupport::LayerPagesTest;

namespace
{
class CatalogueHintsTest : public LayerPagesTest
{
protected:
    TMainForm &StartWithClip()
    {
        TMainForm &f = Start();
        auto item = std::make_unique<TVideoItemPhoto>();
        item->Duration = 5000;
        TFrameList *frames = f.TimeLineControl()->Model()->FrameList();
        auto *frame = new TFrame(frames);
        frame->SetDataPointer(item.get());
        frame->SetDuration(5000);
        frames->AddFrame(frame);
        f.ProjectEditor()->List.push_back(std::move(item));
        return f;
    }
    static void Tick(TTimer *T) { T->OnTimer()(T); }
};
} // namespace

TEST_F(CatalogueHintsTest, TheTransitionsHintIsTriedOncePerRun)
{
    TMainForm &f = StartWithClip();
    f.TransitionsPage().ButtonTransitionsClick(nullptr);
    TTimer *t = TransitionHintTimer(f);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->Enabled());
    // Seen before: nothing shows, and the page opened again arms nothing.
    Tick(t);
    EXPECT_FALSE(t->Enabled());
    EXPECT_EQ(t->Tag(), 1);
    f.TransitionsPage().ButtonTransitionsClick(nullptr);
    EXPECT_FALSE(t->Enabled());
}

TEST_F(CatalogueHintsTest, TheEffectsHintWaitsForItsPageAndASecondRow)
{
    TMainForm &f = StartWithClip();
    f.EffectsPage().ButtonEffectsClick(nullptr);
    TTimer *t = EffectsHintTimer(f);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Enabled());
    auto *browser = FindNamed<TImageEnMView>(f, "BrowserImages");
    browser->SetBounds(0, 0, 400, 400);
    QImage thumb(browser->ThumbWidth(), browser->ThumbHeight(), QImage::Format_ARGB32);
    thumb.fill(Qt::gray);

    // An empty catalogue: tried again at the next tick.
    browser->Clear();
    Tick(t);
    EXPECT_TRUE(t->Enabled());
    EXPECT_EQ(t->Tag(), 0);
    // One row only: given up until the page opens again.
    browser->AppendImage(thumb);
    Tick(t);
    EXPECT_FALSE(t->Enabled());
    EXPECT_EQ(t->Tag(), 0);
    // On another page it stops and waits.
    f.EffectsPage().ButtonEffectsClick(nullptr);
    ASSERT_TRUE(t->Enabled());
    f.SidePages()->SetActivePage(FindNamed<TTabSheet>(f, "PageTitles"));
    Tick(t);
    EXPECT_FALSE(t->Enabled());
    EXPECT_EQ(t->Tag(), 0);
    // Back on its page with two rows: tried once.
    f.EffectsPage().ButtonEffectsClick(nullptr);
    browser->Clear();
    for (int32_t i = 0; i < 12; ++i)
        browser->AppendImage(thumb);
    Tick(t);
    EXPECT_FALSE(t->Enabled());
    EXPECT_EQ(t->Tag(), 1);
}
