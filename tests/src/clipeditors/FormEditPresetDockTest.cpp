// The editor docked into a panel of a shown window, as the effects page holds it: the selected
// effect's page and its sliders must lie inside the scroll box's visible area.
#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "src/clipeditors/FormEditPreset.h"
#include "tests/common/MainThreadWait.h"
#include "tests/src/clipeditors/EditPresetTestHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using testsupport::EditPresetTestHost;

namespace
{

void Settle()
{
    QElapsedTimer t;
    t.start();
    testsupport::WaitUntil([&] { return t.elapsed() >= 100; });
}

// Where W shows inside Area's viewport; empty when it or a parent is hidden.
QRect ShownIn(QWidget *W, QScrollArea *Area)
{
    if (!W->isVisible() || W->width() <= 0 || W->height() <= 0)
        return {};
    QWidget *view = Area->viewport();
    const QRect at(W->mapTo(view, QPoint(0, 0)), W->size());
    return at.intersected(view->rect());
}

} // namespace

TEST(EditPresetDocked, TheSelectedEffectsPageShowsInsideTheScrollBox)
{
    const struct {
        int32_t Width, Height;
    } panels[] = {{316, 581}, {420, 700}, {300, 420}};
    for (const auto &p : panels) {
        SCOPED_TRACE(p.Height);
        EditPresetTestHost host;
        host.Add(eftBCSHEffect);
        TForm window(nullptr);
        window.SetBounds(0, 0, p.Width + 40, p.Height + 40);
        auto *panel = new TPanel(&window);
        panel->SetParent(&window);
        panel->SetBevelOuter(bvNone);
        panel->SetAlign(alClient);
        window.Show();
        // The effects page's steps: docked at first use, filled, then shown.
        auto form = std::make_unique<TFormEditPreset>(nullptr, &host);
        form->SetParent(panel);
        form->SetAlign(alClient);
        form->SetTop(0);
        form->UpdatePreset();
        form->ListBoxApplyedEffects->SetItemIndex(0);
        form->SetOldSelectedIDX(0);
        form->ShowEffPage();
        form->EffectParamsToForm(host.Stack.GetImageEffect(0));
        form->UpdateBtns();
        form->SetVisible(true);
        Settle();
        form->SetBounds(0, 0, panel->ClientWidth(), panel->ClientHeight());
        form->FormResize();
        Settle();

        auto *area = static_cast<QScrollArea *>(form->ScrollBox->Widget());
        ASSERT_TRUE(area->isVisible());
        EXPECT_GT(area->viewport()->height(), 100);
        EXPECT_EQ(form->PageControlEffectsParams->ActivePage(), form->Pages[1]);
        const QRect page = ShownIn(form->Pages[1]->Widget(), area);
        EXPECT_GT(page.width(), 200);
        EXPECT_GT(page.height(), 100);
        for (TTrackBar *bar : {form->TrackBarBrightness, form->TrackBarContrast, form->TrackBarSaturation}) {
            const QRect shown = ShownIn(bar->Widget(), area);
            EXPECT_GT(shown.width(), 50) << bar->Name().toStdString();
            EXPECT_GT(shown.height(), 10) << bar->Name().toStdString();
        }
        form.reset();
    }
}
