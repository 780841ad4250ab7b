// The clip editors' first-use hints: offered once per run and remembered once seen, gone
// unrecorded with their editor, placed below what they point at, worded for their editor.
#include "src/clipeditors/hints/FormHintImprove.h"
#include "src/clipeditors/hints/FormHintPanZoomRegion.h"
#include "src/clipeditors/hints/FormHintPanZoomType.h"

#include "common/TestSupport.h"
#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Registry.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"

#include <QRegion>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// One hint kind as the tests drive it.
struct THintKind {
    // Doubles as the name of the registry value that remembers the hint.
    const char *Name;
    // Points at the global option, where true means the hint may still be offered. Writing through
    // it therefore works even from a temporary list.
    bool *Option;
    std::function<void(TForm *Owner, int32_t X, int32_t Y)> Show;
    // Gives null until the hint has been created, and again once it has been freed.
    std::function<TClipHintBalloon *()> Form;
    std::function<bool()> Visible;
    std::function<void()> Free;
    // The interval expected of the timer that closes the hint by itself.
    uint32_t CloseAfter;
};

// Wraps the three hints' free functions in one shape, so the same test body can drive each of
// them. The list length of the improvements hint is fixed at 0 here; tests that need the short
// wording call ShowHintImprove directly.
std::vector<THintKind> Kinds()
{
    return {{"FormHintPanZoomRegion", &ProgramOptions.FormHintPanZoomRegion,
             [](TForm *O, int32_t X, int32_t Y) { ShowHintPanZoomRegion(O, X, Y); },
             [] { return FormHintPanZoomRegion(); }, IsHintPanZoomRegionVisible, FreeFormHintPanZoomRegion,
             4000},
            {"FormHintPanZoomType", &ProgramOptions.FormHintPanZoomType,
             [](TForm *O, int32_t X, int32_t Y) { ShowHintPanZoomType(O, X, Y); },
             [] { return FormHintPanZoomType(); }, IsHintPanZoomTypeVisible, FreeFormHintPanZoomType, 4000},
            {"FormHintImprove", &ProgramOptions.FormHintImprove,
             [](TForm *O, int32_t X, int32_t Y) { ShowHintImprove(O, X, Y, 0); },
             [] { return FormHintImprove(); }, IsHintImproveVisible, FreeFormHintImprove, 5000}};
}

// Gives each test a visible editor window and hints that count as never seen, both in the registry
// and in the options.
class ClipHintsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An application that already exists is left alone, and then FApplication stays empty and
        // TearDown deletes nothing.
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        // A value left by an earlier run would make Remembered answer true before the test has
        // closed anything.
        TRegistry reg;
        if (reg.OpenKey(SettingsKeyPath(), true))
            for (const THintKind &k : Kinds())
                reg.DeleteValue(QString::fromLatin1(k.Name));
        for (const THintKind &k : Kinds())
            *k.Option = true;
        Editor = std::make_unique<TForm>(nullptr);
        // Without a border the client area starts at the window's own corner, so screen points and
        // points in a grabbed picture differ only by the window's position.
        Editor->SetBorderStyle(bsNone);
        Editor->SetBounds(0, 0, 640, 480);
        Editor->Show();
    }
    void TearDown() override
    {
        // The hints go before the editor that owns them, and the application goes last. The
        // options end up off, so no hint pops up in tests of other fixtures that open an editor.
        for (const THintKind &k : Kinds()) {
            k.Free();
            *k.Option = false;
        }
        Editor.reset();
        ScreenScale = 1.0f;
        FApplication.reset();
    }
    static bool Remembered(const char *Name)
    {
        // The key is opened without being created, and ValueExists is asked before ReadBool, so a
        // missing key or value simply means not remembered.
        TRegistry reg;
        return reg.OpenKey(SettingsKeyPath(), false) && reg.ValueExists(QString::fromLatin1(Name)) &&
               reg.ReadBool(QString::fromLatin1(Name));
    }
    // Runs the fade-in as its timer would; the number of steps.
    static int FadeIn(TClipHintBalloon &F)
    {
        int steps = 0;
        // A full fade takes 51 ticks. The cap of 100 ends the loop if the timer never switches
        // itself off, and the step count then shows the failure.
        while (F.TimerShow->Enabled() && steps < 100) {
            F.TimerShow->OnTimer()(F.TimerShow);
            ++steps;
        }
        return steps;
    }

    std::unique_ptr<TForm> Editor;

private:
    std::unique_ptr<TApplication> FApplication;
};

} // namespace

TEST_F(ClipHintsTest, EachHintIsShownOnceAndRememberedUnderItsFormsName)
{
    for (const THintKind &k : Kinds()) {
        SCOPED_TRACE(k.Name);
        k.Show(Editor.get(), 300, 200);
        TClipHintBalloon *f = k.Form();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(k.Visible());
        // The timers are inspected and fired by hand, so the test does not wait the 4000 or 5000
        // they are set to.
        EXPECT_EQ(f->TimerClose->Interval(), k.CloseAfter);
        EXPECT_EQ(FadeIn(*f), 51);
        EXPECT_EQ(f->AlphaBlendValue(), 255);
        // Being shown is not enough: the hint is recorded when it closes, not when its fade-in
        // ends.
        EXPECT_FALSE(Remembered(k.Name));
        // Closing by the timer sets AnimClose, unlike closing by the button. The form is still
        // read afterwards, so closing only hides it and Free is what removes it.
        f->TimerClose->OnTimer()(f->TimerClose);
        EXPECT_FALSE(k.Visible());
        EXPECT_TRUE(f->AnimClose());
        EXPECT_FALSE(*k.Option);
        EXPECT_TRUE(Remembered(k.Name));
        // The option is off by now, so this second offer must leave the closed hint hidden.
        k.Show(Editor.get(), 300, 200);
        EXPECT_FALSE(k.Visible());
    }
}

TEST_F(ClipHintsTest, ASeenHintIsNeverShownAndTheCloseButtonClosesAtOnce)
{
    for (const THintKind &k : Kinds()) {
        SCOPED_TRACE(k.Name);
        // The main window turned the option off from the registry value.
        *k.Option = false;
        // With the option off no form is even created, which is why the accessor is compared with
        // null and not just asked for visibility.
        k.Show(Editor.get(), 10, 10);
        EXPECT_EQ(k.Form(), nullptr);
        *k.Option = true;
        k.Show(Editor.get(), 10, 10);
        TClipHintBalloon *f = k.Form();
        ASSERT_NE(f, nullptr);
        FadeIn(*f);
        // The button skips the animated close but records the hint just as the timer does.
        f->ButtonCloseHint->OnClick(f->ButtonCloseHint);
        EXPECT_FALSE(k.Visible());
        EXPECT_FALSE(f->AnimClose());
        EXPECT_TRUE(Remembered(k.Name));
    }
}

TEST_F(ClipHintsTest, ClosingTheEditorDuringTheFadeInClosesTheHintUnrecorded)
{
    for (const THintKind &k : Kinds()) {
        SCOPED_TRACE(k.Name);
        // The previous round hid the editor, so it has to be shown again before the next hint can
        // be offered.
        Editor->Show();
        k.Show(Editor.get(), 10, 10);
        TClipHintBalloon *f = k.Form();
        ASSERT_NE(f, nullptr);
        // One tick puts the fade in progress. The tick after Hide is the one that finds the editor
        // gone, stops its own timer and closes the hint.
        f->TimerShow->OnTimer()(f->TimerShow);
        Editor->Hide();
        f->TimerShow->OnTimer()(f->TimerShow);
        EXPECT_FALSE(f->TimerShow->Enabled());
        EXPECT_FALSE(k.Visible());
        // The two memories differ here: the registry stays empty, while the option is turned off
        // for the rest of the run.
        EXPECT_FALSE(Remembered(k.Name));
        // Not again in this run; the next run offers it again.
        EXPECT_FALSE(*k.Option);
    }
}

TEST_F(ClipHintsTest, HintsStandBelowThePointWithTheirPointerOnTop)
{
    // InPointer and AbovePointer share a column and lie a few pixels apart, so the tip of the
    // pointer must begin between them. Both are measured from the image's corner.
    struct TCase {
        const char *Name;
        std::function<void()> Show;
        std::function<TClipHintBalloon *()> Form;
        QSize Size;
        TPoint TopLeft;
        QPoint InPointer;
        QPoint AbovePointer;
    };
    // The region and improvements hints put their left edge at the given x. The type hint puts its
    // right edge there: x = 400 with a width of 226 starts at 174. With a list length of 1 the
    // improvements bubble is 75 high instead of 115.
    const TCase cases[] = {
        {"region",
         [&] { ShowHintPanZoomRegion(Editor.get(), 100, 50); },
         [] { return FormHintPanZoomRegion(); },
         {337, 82},
         {100, 50},
         {37, 8},
         {37, 2}},
        {"type",
         [&] { ShowHintPanZoomType(Editor.get(), 400, 50); },
         [] { return FormHintPanZoomType(); },
         {226, 65},
         {400 - 226, 50},
         {202, 8},
         {202, 2}},
        {"improve",
         [&] { ShowHintImprove(Editor.get(), 20, 300, 0); },
         [] { return FormHintImprove(); },
         {195, 115},
         {20, 300},
         {37, 7},
         {37, 1}},
        {"improve short",
         [&] { ShowHintImprove(Editor.get(), 20, 300, 1); },
         [] { return FormHintImprove(); },
         {195, 75},
         {20, 300},
         {37, 7},
         {37, 1}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        c.Show();
        TClipHintBalloon *f = c.Form();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(QSize(f->Image->Width(), f->Image->Height()), c.Size);
        EXPECT_EQ(f->Image->ClientToScreen({0, 0}), c.TopLeft);
        // The mask is in the widget's coordinates and the cases are in the image's, so the image's
        // offset is added before each lookup.
        const QPoint at(f->Image->Left(), f->Image->Top());
        const QRegion shape = f->Widget()->mask();
        EXPECT_TRUE(shape.contains(c.InPointer + at));
        EXPECT_FALSE(shape.contains(c.AbovePointer + at));
        EXPECT_TRUE(shape.contains(QPoint(c.Size.width() / 2, c.Size.height() - 5) + at));
    }
    // Moving keeps the same anchor as showing: the top-right corner, not the top-left, lands on
    // the point.
    MoveHintPanZoomType(500, 60);
    EXPECT_EQ(FormHintPanZoomType()->Image->ClientToScreen({FormHintPanZoomType()->Image->Width(), 0}),
              (TPoint{500, 60}));
}

TEST_F(ClipHintsTest, TheWordingFollowsTheEditorAndTheListLength)
{
    // The last argument swaps LabelHint2 for LabelHint3; exactly one of the two may be visible.
    ShowHintPanZoomRegion(Editor.get(), 10, 10, true);
    ASSERT_NE(FormHintPanZoomRegion(), nullptr);
    EXPECT_TRUE(FormHintPanZoomRegion()->LabelHint3->Visible());
    EXPECT_FALSE(FormHintPanZoomRegion()->LabelHint2->Visible());
    // Freed without being closed, the hint does not count as seen, so the next offer still goes
    // through.
    FreeFormHintPanZoomRegion();
    ShowHintPanZoomRegion(Editor.get(), 10, 10);
    EXPECT_FALSE(FormHintPanZoomRegion()->LabelHint3->Visible());
    EXPECT_TRUE(FormHintPanZoomRegion()->LabelHint2->Visible());

    ShowHintImprove(Editor.get(), 10, 10, 1);
    // Good only until the next offer, which makes a new form; the checks after that fetch the form
    // again.
    TFormHintImprove *first = FormHintImprove();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->LabelHint2->Visible());
    EXPECT_FALSE(first->LabelHint1->Visible());
    // Every offer makes a new improvements hint; without its context none.
    ShowHintImprove(Editor.get(), 10, 10, 0);
    ASSERT_NE(FormHintImprove(), nullptr);
    EXPECT_TRUE(FormHintImprove()->LabelHint1->Visible());
    FreeFormHintImprove();
    // The callback tells whether the hint's context still holds. The earlier form was freed first,
    // so a null here means that this offer created nothing.
    ShowHintImprove(Editor.get(), 10, 10, 0, [] { return false; });
    EXPECT_EQ(FormHintImprove(), nullptr);
}

TEST_F(ClipHintsTest, EnglishTextsFromTheShippedLanguageFile)
{
    // Built directly, so neither the options nor the timers play a part. They are locals owned by
    // the editor, and they are destroyed before TearDown frees it.
    TFormHintPanZoomRegion region(Editor.get(), false);
    TFormHintPanZoomType type(Editor.get());
    TFormHintImprove improve(Editor.get(), 0);
    TMemIniFile ini(testsupport::BinDir() + QStringLiteral("/Lang/English.ini"));
    TranslateComponents({&region, &type, &improve}, &ini, QString());
    EXPECT_EQ(region.LabelHint2->Caption(),
              QStringLiteral("of the video at the start and end of the effect"));
    EXPECT_EQ(type.LabelHint->Caption(), QStringLiteral("Choose the effect type"));
    EXPECT_EQ(improve.LabelHint2->Caption(), QString::fromUtf8("● Sharpening\r\n● Noise removal"));
    EXPECT_EQ(improve.ButtonCloseHint->Hint(), QStringLiteral("Close the hint"));
}

// The owner window stands away from the screen's corner, as an editor does: each hint still stands
// at its screen point, and follows it when the window moves.
TEST_F(ClipHintsTest, HintsKeepTheirScreenPointInAWindowAwayFromTheCorner)
{
    // At the screen's corner, screen and client coordinates would be equal and a missed conversion
    // would go unnoticed. Here screen x 600 lies at 600 - 230 = 370 in the window.
    Editor->SetBounds(230, 140, 640, 480);
    struct TCase {
        const char *Name;
        std::function<void(int32_t X, int32_t Y)> Show;
        std::function<void(int32_t X, int32_t Y)> Move;
        std::function<TClipHintBalloon *()> Form;
        // The screen point's place on the bubble: its top-left or its top-right corner.
        bool RightEdge;
    };
    const TCase cases[] = {
        {"region", [&](int32_t X, int32_t Y) { ShowHintPanZoomRegion(Editor.get(), X, Y); },
         MoveHintPanZoomRegion, [] { return FormHintPanZoomRegion(); }, false},
        {"type", [&](int32_t X, int32_t Y) { ShowHintPanZoomType(Editor.get(), X, Y); }, MoveHintPanZoomType,
         [] { return FormHintPanZoomType(); }, true},
        {"improve", [&](int32_t X, int32_t Y) { ShowHintImprove(Editor.get(), X, Y, 0); }, MoveHintImprove,
         [] { return FormHintImprove(); }, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Fetches the form at each call and reads the corner that the hint is anchored by, so one
        // check serves both kinds of anchor.
        const auto corner = [&] {
            TClipHintBalloon *f = c.Form();
            return f->Image->ClientToScreen({c.RightEdge ? f->Image->Width() : 0, 0});
        };
        c.Show(600, 300);
        ASSERT_NE(c.Form(), nullptr);
        EXPECT_EQ(corner(), (TPoint{600, 300}));
        // Inside the window, not at its corner.
        EXPECT_GT(c.Form()->Left(), 0);
        // Both coordinates change, and the anchor must follow without the hint being shown anew.
        c.Move(650, 320);
        EXPECT_EQ(corner(), (TPoint{650, 320}));
    }
}

// While it fades in, the bubble is drawn where it stands, not at the window's corner nor off its
// shape, and the window shows through it.
TEST_F(ClipHintsTest, AFadingHintIsDrawnAtItsPoint)
{
    Editor->SetColor(clWhite);
    const QRgb white = qRgb(255, 255, 255);
    // Half of the bubble over the window's white: lighter than any half-shown colour over black.
    const auto halfOverWhite = [white](QRgb P) {
        // An even fade stands at 125 of 255 after 25 of 51 ticks. White beneath then lends each
        // channel at least 130, while black beneath leaves at most 125, so a limit of 128 tells
        // them apart. Pure white is excluded because it would mean that no bubble was drawn.
        return P != white && qRed(P) >= 128 && qGreen(P) >= 128 && qBlue(P) >= 128;
    };
    for (const THintKind &k : Kinds()) {
        SCOPED_TRACE(k.Name);
        k.Show(Editor.get(), 300, 200);
        TClipHintBalloon *f = k.Form();
        ASSERT_NE(f, nullptr);
        // Half way in.
        for (int i = 0; i < 25; ++i)
            f->TimerShow->OnTimer()(f->TimerShow);
        // If the fade had already ended, the bubble would be opaque and the colour checks would
        // prove nothing.
        ASSERT_TRUE(f->TimerShow->Enabled());
        const QImage shot = Editor->Widget()->grab().toImage();
        // The grabbed picture starts at the window's client corner, so the bubble's screen
        // position is converted to that origin.
        const TPoint at = Editor->ScreenToClient(f->Image->ClientToScreen({0, 0}));
        const QPoint corner(at.X, at.Y);
        // The middle of the bubble's body, and the same place from the window's corner.
        const QPoint middle(f->Image->Width() / 2, f->Image->Height() - 8);
        EXPECT_TRUE(halfOverWhite(shot.pixel(corner + middle))) << std::hex << shot.pixel(corner + middle);
        EXPECT_EQ(shot.pixel(middle), white);
        // The far corner of the body, inside its rounding, and the window just left of the body.
        const QRect shape = f->Widget()->mask().boundingRect();
        const QPoint far = shape.bottomRight() - QPoint(4, 4);
        EXPECT_TRUE(halfOverWhite(shot.pixel(corner + far))) << std::hex << shot.pixel(corner + far);
        const QPoint left(shape.left() - 1, middle.y());
        EXPECT_EQ(shot.pixel(corner + left), white) << std::hex << shot.pixel(corner + left);
        // Removes the bubble so that it cannot show up in the next hint's picture.
        k.Free();
    }
}
