// Nested panels share one click handler unless they have their own.
#include "src/mainwindow/shell/Interposers.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <gtest/gtest.h>
#include <memory>

// Checks which panels the walk fills by building one panel of each kind and calling or testing its
// OnClick afterwards.
TEST(AssignPanelsClick, ReachesNestedPanelsOnlyThroughPanelsAndKeepsOwnHandlers)
{
    // Declared before the form, so the form is destroyed first. An application object is made only
    // when none exists yet, which lets the test run alone or after others.
    std::unique_ptr<TApplication> app;
    if (!Application)
        app = std::make_unique<TApplication>();
    auto form = std::make_unique<TForm>(nullptr);
    auto *container = new TPanel(form.get());
    container->SetParent(form.get());
    const auto make = [&](TWinControl *Parent) {
        auto *p = new TPanel(form.get());
        p->SetParent(Parent);
        return p;
    };
    TPanel *plain = make(container);
    TPanel *nested = make(plain);
    TPanel *own = make(container);
    int ownClicks = 0;
    // Set before the call, since an OnClick already present is what keeps the shared handler off
    // this panel.
    own->OnClick = [&](TObject *) { ++ownClicks; };
    auto *box = new TScrollBox(form.get());
    box->SetParent(container);
    // A panel too, but its parent is a scroll box, and the walk goes down through panels only.
    TPanel *behindBox = make(box);
    auto *label = new TLabel(form.get());
    label->SetParent(container);

    TObject *clicked = nullptr;
    AssignPanelsClick(container, [&](TObject *Sender) { clicked = Sender; });

    ASSERT_TRUE(plain->OnClick);
    ASSERT_TRUE(nested->OnClick);
    nested->OnClick(nested);
    EXPECT_EQ(clicked, nested);
    own->OnClick(own);
    EXPECT_EQ(ownClicks, 1);
    EXPECT_FALSE(behindBox->OnClick);
    EXPECT_FALSE(label->OnClick);
    EXPECT_FALSE(container->OnClick);
}
