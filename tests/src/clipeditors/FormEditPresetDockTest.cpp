// The editor docked into a panel of a shown window, as the effects page holds it: the selected
// effect's page and its controls must lie inside the scroll box's visible area, scrolled to when the
// page is taller than the area.
#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "src/clipeditors/FormEditPreset.h"
#include "tests/common/MainThreadWait.h"
#include "tests/src/clipeditors/EditPresetTestHost.h"

#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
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

class EditPresetDocked : public ::testing::Test
{
protected:
    // The effects page's steps: docked into a panel at first use, filled, shown, then sized.
    void Dock(TEffTypes Kind, int32_t Width, int32_t Height)
    {
        Host.Add(Kind);
        Window.SetBounds(0, 0, Width, Height);
        auto *panel = new TPanel(&Window);
        panel->SetParent(&Window);
        panel->SetBevelOuter(bvNone);
        panel->SetAlign(alClient);
        Window.Show();
        Form = std::make_unique<TFormEditPreset>(nullptr, &Host);
        Form->SetParent(panel);
        Form->SetAlign(alClient);
        Form->SetTop(0);
        Form->UpdatePreset();
        Form->ListBoxApplyedEffects->SetItemIndex(0);
        Form->SetOldSelectedIDX(0);
        Form->ShowEffPage();
        Form->EffectParamsToForm(Host.Stack.GetImageEffect(0));
        Form->UpdateBtns();
        Form->SetVisible(true);
        Settle();
        Form->SetBounds(0, 0, panel->ClientWidth(), panel->ClientHeight());
        Form->FormResize();
        Settle();
    }
    QScrollArea *Area() const { return static_cast<QScrollArea *>(Form->ScrollBox->Widget()); }
    // Where C shows inside the scroll box's viewport; empty when it or a parent is hidden.
    QRect Shown(TControl *C) const
    {
        QWidget *w = C->Widget();
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
            return {};
        QWidget *view = Area()->viewport();
        return QRect(w->mapTo(view, QPoint(0, 0)), w->size()).intersected(view->rect());
    }
    void ExpectShown(TControl *C, int32_t MinWidth, int32_t MinHeight) const
    {
        const QRect r = Shown(C);
        EXPECT_GE(r.width(), MinWidth) << C->Name().toStdString();
        EXPECT_GE(r.height(), MinHeight) << C->Name().toStdString();
    }

    EditPresetTestHost Host;
    TForm Window{nullptr};
    std::unique_ptr<TFormEditPreset> Form;
};

} // namespace

TEST_F(EditPresetDocked, TheSelectedEffectsPageShowsInsideTheScrollBox)
{
    Dock(eftBCSHEffect, 360, 620);
    ASSERT_TRUE(Area()->isVisible());
    EXPECT_GT(Area()->viewport()->height(), 300);
    EXPECT_EQ(Form->PageControlEffectsParams->ActivePage(), Form->Pages[1]);
    ExpectShown(Form->Pages[1], 300, 300);
    for (TControl *c :
         {static_cast<TControl *>(Form->TrackBarBrightness), static_cast<TControl *>(Form->TrackBarContrast),
          static_cast<TControl *>(Form->TrackBarSaturation), static_cast<TControl *>(Form->ButtonClearBCS)})
        ExpectShown(c, c->Width(), c->Height());
}

TEST_F(EditPresetDocked, APageTallerThanTheAreaScrollsToItsLastControl)
{
    // The light page needs 290 pixels; this panel leaves the scroll box about 200.
    Dock(eftNewCoolLightEffect, 340, 440);
    ASSERT_LT(Area()->viewport()->height(), 290);
    EXPECT_EQ(Form->PageControlEffectsParams->ActivePage(), Form->Pages[15]);
    TTrackBar *last = Form->TrackBarSecureImageNewMaskY;
    QScrollBar *bar = Area()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    Settle();
    ExpectShown(last, last->Width(), last->Height());
    // Nothing of the page hides under the scroll bar.
    EXPECT_LE(Form->PageControlEffectsParams->Width(), Area()->viewport()->width());
}
