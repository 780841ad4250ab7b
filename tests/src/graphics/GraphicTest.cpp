// Drawable base: environment events, coordinate conversions, printing and the list's input routing.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "src/graphics/VyqGraphic.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace
{
// A drawable rectangle that answers hit tests inside it and logs what reaches it.
class TBox : public TVyqGraphic
{
public:
    // Hit tests count the left and top edges as inside and the right and bottom ones as outside.
    TFloatRect mRect{0, 0, 0, 0};
    QString mName;
    QStringList *mLog = nullptr;
    TCursor mHandleCursor = -1; // answered to handle tests inside the rectangle
    bool mThrowOnPaint = false;

    // A miss is -1 and the body answers 1. For handle tests the answer is mHandleCursor, which
    // starts at -1, so a box has no handles until a test gives it some.
    TCursor HitTest(const TFloatPoint &P, TVyqHitTestFlag Flag) override
    {
        const bool inside = P.X >= mRect.Left && P.X < mRect.Right && P.Y >= mRect.Top && P.Y < mRect.Bottom;
        if (!inside)
            return -1;
        return Flag.Contains(htf_Corner) ? mHandleCursor : 1;
    }
    bool HitPosition(TFloatRect &Rect) const override
    {
        Rect = mRect;
        return true;
    }
    void MouseDown(TMouseButton, TShiftState, const TFloatPoint &) override { Log(QStringLiteral("down")); }
    void MouseUp(TMouseButton, TShiftState, const TFloatPoint &) override { Log(QStringLiteral("up")); }
    void MouseClick(TMouseButton, TShiftState, const TFloatPoint &) override { Log(QStringLiteral("click")); }
    void MouseMove(TShiftState, const TFloatPoint &) override { Log(QStringLiteral("move")); }
    void Paint(TBitmap32 *, TVyqPaintFlag Flag) override
    {
        // The entry is written before the throw, so a failed paint still appears in the log.
        Log(Flag.Contains(pf_Print) ? QStringLiteral("print") : QStringLiteral("paint"));
        if (mThrowOnPaint)
            throw Exception(QStringLiteral("paint failed"));
    }

protected:
    // Both sizes end in a half on purpose: 799.5 becomes 800 and 600.5 becomes 600 when halves go
    // to the even number, while plain rounding up would give 601.
    TFloatPoint PrintSize() const override { return {799.5f, 600.5f}; }

private:
    // Entries read "name:event"; a box without a log stays silent.
    void Log(const QString &what)
    {
        if (mLog)
            mLog->append(mName + QLatin1Char(':') + what);
    }
};

TBox *AddBox(TVyqGraphicList *list, const QString &name, const TFloatRect &r, QStringList *log)
{
    // The list owns the box and the caller only borrows the pointer. Boxes created later lie above
    // earlier ones.
    auto *box = VyqCreate<TBox>(list);
    box->mName = name;
    box->mRect = r;
    box->mLog = log;
    return box;
}
} // namespace

TEST(VyqGraphic, DefaultsWithoutADocument)
{
    // With no owner to ask, scale and design are 1 and the shift is 0, so conversions return their
    // input.
    auto g = VyqMake<TVyqGraphic>();
    EXPECT_FALSE(g->PrintMode());
    EXPECT_EQ(g->Units(), u_Px);
    EXPECT_EQ(g->Dpi(), 96.0f);
    EXPECT_EQ(g->Design(), 1.0f);
    EXPECT_EQ(g->ViewToScreen(TFloatPoint{3, 4}, false), (TFloatPoint{3, 4}));
    EXPECT_EQ(g->OrigToDesign(TFloatRect{1, 2, 3, 4}), (TFloatRect{1, 2, 3, 4}));
}

TEST(VyqGraphic, ViewportAndDesignFromTheOwnersHandlers)
{
    auto doc = VyqMake<TVyqGraphic>();
    bool printing = false;
    // Both handlers share the local flag, so the test can switch print mode itself and also see
    // what Print sets and restores.
    doc->OnGetPrintMode = [&](TObject *, bool &m) { m = printing; };
    doc->OnSetPrintMode = [&](TObject *, bool m) { printing = m; };
    doc->OnGetDesign = [](TObject *, float &s) { s = 2; };
    doc->OnGetViewport = [](TObject *, TFloatPoint &shift, TFloatPoint &scale) {
        shift = {10, 40};
        scale = {2, 3};
    };
    // A list between the drawable owner and the object is skipped on the way up.
    TVyqGraphicList *list = VyqCreate<TVyqGraphicList>(doc.get());
    auto *g = VyqCreate<TVyqGraphic>(list);
    // x is 1 x 2 + 10 = 12 and y is 1 x 3 + 40 = 43; the design scale of 2 plays no part here.
    EXPECT_EQ(g->ViewToScreen(TFloatPoint{1, 1}, false), (TFloatPoint{12, 43}));
    // With the second argument true, y is converted with the values of x as well, giving 12 for
    // both. The single number form below uses the same x values.
    EXPECT_EQ(g->ViewToScreen(TFloatPoint{1, 1}, true), (TFloatPoint{12, 12}));
    EXPECT_EQ(g->ViewToScreen(1.0f), 12.0f);
    EXPECT_EQ(g->ScreenToView(TFloatPoint{12, 43}), (TFloatPoint{1, 1}));
    EXPECT_EQ(g->ScreenToView(12.0f), 1.0f);
    // Conversions to and from design use only the design scale: 1.5 x 2 = 3, and (4, 6) / 2 = (2,
    // 3).
    EXPECT_EQ(g->OrigToDesign(1.5f), 3.0f);
    EXPECT_EQ(g->DesignToOrig(TFloatPoint{4, 6}), (TFloatPoint{2, 3}));

    // In print mode viewport and design scale are both ignored, so printed output does not depend
    // on the zoom on screen.
    printing = true;
    EXPECT_EQ(g->OrigToDesign(1.5f), 1.5f);
    EXPECT_EQ(g->ViewToScreen(TFloatPoint{1, 1}, false), (TFloatPoint{1, 1}));
    printing = false;

    // Print sizes an empty buffer with halves to even and restores print mode, also on errors.
    QStringList log;
    auto *box = AddBox(list, QStringLiteral("b"), {}, &log);
    TBitmap32 buffer;
    box->Print(&buffer);
    EXPECT_EQ(buffer.Width(), 800);
    EXPECT_EQ(buffer.Height(), 600);
    EXPECT_EQ(log, QStringList{QStringLiteral("b:print")});
    EXPECT_FALSE(printing);
    box->mThrowOnPaint = true;
    EXPECT_THROW(box->Print(&buffer), Exception);
    EXPECT_FALSE(printing);
    // Print was already on before the call, so it must be put back to true; simply switching it
    // off at the end would fail here.
    printing = true;
    EXPECT_THROW(box->Print(&buffer), Exception);
    EXPECT_TRUE(printing);
}

TEST(VyqGraphic, DataIsCopiedAndStored)
{
    auto a = VyqMake<TVyqGraphic>();
    a->SetData(QStringLiteral("tag"));
    auto b = VyqMake<TVyqGraphic>();
    b->Assign(a.get(), nullptr);
    EXPECT_EQ(b->Data(), QStringLiteral("tag"));
    QString text;
    ASSERT_TRUE(a->SaveToString(text));
    EXPECT_TRUE(text.contains(QLatin1String("<TVyqGraphic Data=\"tag\"/>")));
    auto c = VyqMake<TVyqGraphic>();
    ASSERT_TRUE(c->LoadFromString(text));
    EXPECT_EQ(c->Data(), QStringLiteral("tag"));
}

TEST(VyqGraphicList, HitTestPicksHandlesThenInnermostBody)
{
    auto list = VyqMake<TVyqGraphicList>();
    EXPECT_EQ(list->HitTest({5, 5}), -1);
    EXPECT_EQ(list->Active(), nullptr);

    QStringList log;
    // The inner box is created first and so lies below the outer one, yet it wins the body test
    // because it lies within the other.
    TBox *inner = AddBox(list.get(), QStringLiteral("inner"), {10, 10, 20, 20}, &log);
    TBox *outer = AddBox(list.get(), QStringLiteral("outer"), {0, 0, 100, 100}, &log);
    EXPECT_EQ(list->HitTest({15, 15}), 1);
    EXPECT_EQ(list->Active(), inner); // lower but inside the upper one
    EXPECT_EQ(list->HitTest({50, 50}), 1);
    EXPECT_EQ(list->Active(), outer);
    // A hidden item is skipped by the hit test, and the miss also clears Active.
    outer->SetVisible(false);
    EXPECT_EQ(list->HitTest({50, 50}), -1);
    EXPECT_EQ(list->Active(), nullptr);
    outer->SetVisible(true);

    // Handles are tried before bodies: at (15, 15) the outer box now answers 7, although the inner
    // box would win on bodies alone.
    outer->mHandleCursor = 7;
    EXPECT_EQ(list->HitTest({15, 15}), 7);
    EXPECT_EQ(list->Active(), outer);

    // Freeing the active item leaves no dangling Active.
    outer->Free();
    EXPECT_EQ(list->Active(), nullptr);
}

TEST(VyqGraphicList, ButtonsFreezeTheActiveItemAndOrderUpAndClick)
{
    auto list = VyqMake<TVyqGraphicList>();
    QStringList log;
    AddBox(list.get(), QStringLiteral("a"), {0, 0, 10, 10}, &log);
    AddBox(list.get(), QStringLiteral("b"), {20, 0, 30, 10}, &log);
    // The hit test chooses the active item, and the mouse events that follow go to it whatever
    // their own position.
    list->HitTest({5, 5});
    list->MouseMove({}, {5, 5}); // no button held: not passed on
    list->MouseDown(mbLeft, {}, {5, 5});
    // The point lies over b, but a held button keeps a active. Both boxes answer 1, so only the
    // log can tell them apart: move, up and click must all name a, in that order.
    EXPECT_EQ(list->HitTest({25, 5}), 1);
    list->MouseMove({}, {25, 5});
    list->MouseUp(mbLeft, {}, {25, 5});
    EXPECT_TRUE(list->Buttons().Empty());
    EXPECT_EQ(log, (QStringList{QStringLiteral("a:down"), QStringLiteral("a:move"), QStringLiteral("a:up"),
                                QStringLiteral("a:click")}));
    list->HitTest({25, 5});
    log.clear();
    TBitmap32 buffer(4, 4);
    // Painting runs from the lowest item to the top one and does not depend on which of them is
    // active.
    list->Paint(&buffer, TVyqPaintFlag{pf_Bitmap});
    EXPECT_EQ(log, (QStringList{QStringLiteral("a:paint"), QStringLiteral("b:paint")}));
}
