#include "src/foundation/SpinEdits.h"

#include "PictureControlsTestSupport.h"
#include "platform/rtl/Exceptions.h"

#include <QLineEdit>
#include <QLocale>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace
{
// Shows the edit as its own window and gives it the focus, as a user's click would.
void Focus(TWinControl &Edit)
{
    Edit.Widget()->show();
    QApplication::setActiveWindow(Edit.Widget());
    Edit.Widget()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
}

// Sets the caret (and selection) the way the user would leave it.
void Caret(TEdit &Edit, int Start, int Length = 0)
{
    Edit.SetSelStart(Start);
    if (Length)
        Edit.SetSelLength(Length);
}

// Calls the key filter directly: true when the key would reach the text.
template <typename T> class TKeyProbe : public T
{
public:
    using T::T;
    bool Accepts(QChar Key) { return !T::KeyPress(Key); }
    void Leave() { T::DoExit(); }
    void Wheel(int Delta) { T::DoMouseWheel(TShiftState(), Delta, TPoint{0, 0}); }
};

// Sets a locale for the test's lifetime.
class TLocaleScope
{
public:
    explicit TLocaleScope(const QLocale &L) { QLocale::setDefault(L); }
    ~TLocaleScope() { QLocale::setDefault(FOld); }

private:
    QLocale FOld;
};
} // namespace

// ---- duration texts

TEST(DurationTexts, MillisecondsToTextAndBack)
{
    const struct {
        int64_t Ms;
        const char *Text;
    } cases[] = {{0, "0.0"},
                 {5, "0.005"},
                 {50, "0.05"},
                 {500, "0.5"},
                 {5000, "5.0"},
                 {5120, "5.12"},
                 {59999, "59.999"},
                 {60000, "1:00.0"},
                 {65000, "1:05.0"},
                 {600000, "10:00.0"},
                 {3600000, "1:00:00.0"},
                 {3725500, "1:02:05.5"},
                 {36005000, "10:00:05.0"}};
    for (const auto &c : cases) {
        EXPECT_EQ(TsDurationSpinEdit::DurationToStr(c.Ms), QString::fromLatin1(c.Text)) << c.Ms;
        EXPECT_EQ(TsDurationSpinEdit::StrToDuration(QString::fromLatin1(c.Text)), c.Ms) << c.Text;
    }
}

TEST(DurationTexts, LooseTextsRead)
{
    const struct {
        const char *Text;
        int64_t Ms;
    } cases[] = {{"1:30", 90000},  {"90", 90000},        {"1.5", 1500},     {".5", 500},   {":5", 5000},
                 {"12,75", 12750}, {"1:2:3:4", 7384000}, {"1.5:30", 30000}, {"0.0005", 0}, {"0.0025", 2}};
    for (const auto &c : cases)
        EXPECT_EQ(TsDurationSpinEdit::StrToDuration(QString::fromLatin1(c.Text)), c.Ms) << c.Text;
}

TEST(DurationTexts, EmptyFieldIsUnreadable)
{
    for (const char *t : {"1:", "1::5", ":", "99999999999999999999"})
        EXPECT_THROW(TsDurationSpinEdit::StrToDuration(QString::fromLatin1(t)), EConvertError) << t;
}

TEST(DurationTexts, CommaLocaleStillWritesFullStops)
{
    TLocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TsDurationSpinEdit::DurationToStr(5120), QStringLiteral("5.12"));
    EXPECT_EQ(TsDurationSpinEdit::StrToDuration(QStringLiteral("5.12")), 5120);
    EXPECT_EQ(TsDurationSpinEdit::StrToDuration(QStringLiteral("5,12")), 5120);
}

// ---- duration edit

TEST(DurationSpinEdit, UnreadableTextFallsBackToTheLastGoodValue)
{
    TsDurationSpinEdit e(nullptr);
    EXPECT_EQ(e.Value(), 0);
    e.SetValue(65000);
    EXPECT_EQ(e.Text(), QStringLiteral("1:05.0"));
    e.SetText(QStringLiteral("1::5"));
    EXPECT_EQ(e.Value(), 65000);
    EXPECT_EQ(e.Text(), QStringLiteral("1:05.0"));
}

TEST(DurationSpinEdit, StepsTheFieldUnderTheCaret)
{
    const struct {
        const char *Start;
        int Caret;
        bool Up;
        const char *Expected;
        int ExpectedCaret;
    } cases[] = {
        {"1:05.0", 1, true, "2:05.0", 1}, // before the colon: minutes
        {"1:05.0", 6, true, "1:05.5", 6}, // at the end: half seconds
        {"2:05.0", 1, false, "1:05.0", 1},
        {"1:05.0", 2, true, "1:05.5", 2},        // after the colon: seconds
        {"0.5", 3, false, "0.5", 3},             // exactly 500 does not step down
        {"1:02:05.5", 0, true, "2:02:05.5", 0},  // hours step by one hour
        {"1:02:05.5", 0, false, "2:05.5", 0},    // the hours field goes away
        {"1:02:05.5", 4, false, "1:01:05.5", 4}, // minutes; the caret keeps its distance from the end
        {"59.5", 4, true, "1:00.0", 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Start);
        SCOPED_TRACE(c.Up ? "up" : "down");
        TsDurationSpinEdit e(nullptr);
        e.SetWidth(400);
        e.SetText(QString::fromLatin1(c.Start));
        Caret(e, c.Caret);
        if (c.Up)
            e.UpClick();
        else
            e.DownClick();
        EXPECT_EQ(e.Text(), QString::fromLatin1(c.Expected));
        EXPECT_EQ(e.SelStart(), c.ExpectedCaret);
    }
}

TEST(DurationSpinEdit, NarrowEditGrowsToItsOptimalWidth)
{
    TsDurationSpinEdit left(nullptr), right(nullptr);
    right.SetAlignment(taRightJustify);
    for (TsDurationSpinEdit *e : {&left, &right}) {
        e->SetBounds(100, 0, 20, 23);
        e->SetValue(3725500);
        e->UpClick();
    }
    EXPECT_EQ(left.Left(), 100);
    EXPECT_EQ(left.Width(), left.GetOptimalWidth());
    EXPECT_GT(left.Width(), 20);
    EXPECT_EQ(right.Left() + right.Width(), 120); // keeps its right edge
    EXPECT_EQ(right.Width(), right.GetOptimalWidth());
}

TEST(DurationSpinEdit, ArrowKeysWheelAndReadOnly)
{
    TKeyProbe<TsDurationSpinEdit> e(nullptr);
    e.SetWidth(300);
    e.SetValue(1000);
    Focus(e);
    ASSERT_TRUE(e.Focused());
    e.SetSelStart(static_cast<int32_t>(e.Text().size()));
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(e.Widget(), &up);
    EXPECT_EQ(e.Value(), 1500);
    e.Wheel(-240); // two steps down
    EXPECT_EQ(e.Value(), 500);
    e.Wheel(60); // under one notch
    EXPECT_EQ(e.Value(), 500);
    e.SetReadOnly(true);
    e.UpClick();
    e.Wheel(120);
    EXPECT_EQ(e.Value(), 500);
    e.SetReadOnly(false);
    e.SetMinValue(2000);
    e.SetMaxValue(5000);
    e.Leave();
    EXPECT_EQ(e.Text(), QStringLiteral("2.0"));
}

// ---- integer edit

TEST(WzSpinEdit, ReadingAndWritingTheText)
{
    TKeyProbe<TsWzSpinEdit> e(nullptr);
    e.SetMinValue(-100);
    e.SetMaxValue(100);
    e.SetAddChar(QStringLiteral("%"));
    EXPECT_EQ(e.Text(), QStringLiteral("-100%")); // an empty text reads as the minimum
    e.SetValue(40);
    EXPECT_EQ(e.Text(), QStringLiteral("40%"));
    // A lone minus being typed stays while the minimum is negative.
    e.SetText(QStringLiteral("-"));
    EXPECT_EQ(e.Value(), 40);
    EXPECT_EQ(e.Text(), QStringLiteral("-"));
    // Leaving with a value beyond the limits rewrites it clamped.
    e.SetText(QStringLiteral("150%"));
    EXPECT_EQ(e.Value(), 150);
    e.Leave();
    EXPECT_EQ(e.Text(), QStringLiteral("100%"));
    // Writing the value already shown leaves the text alone.
    e.SetText(QStringLiteral("05%"));
    e.SetValue(5);
    EXPECT_EQ(e.Text(), QStringLiteral("05%"));
    e.SetAddChar(QString(QChar(0)));
    EXPECT_EQ(e.Text(), QStringLiteral("5"));
    EXPECT_EQ(e.TextTrim(), QStringLiteral("5"));
}

TEST(WzSpinEdit, UnreadableTextIsRewrittenWithANonNegativeMinimum)
{
    TsWzSpinEdit e(nullptr);
    e.SetValue(7);
    e.SetText(QStringLiteral("12-3")); // the change handler reads it back at once
    EXPECT_EQ(e.Text(), QStringLiteral("7"));
    EXPECT_EQ(e.Value(), 7);
}

TEST(WzSpinEdit, EqualLimitsMeanNoLimits)
{
    TKeyProbe<TsWzSpinEdit> e(nullptr);
    e.SetValue(-5000);
    e.Leave();
    EXPECT_EQ(e.Value(), -5000);
    e.Wheel(360);
    EXPECT_EQ(e.Value(), -4997);
    int handled = 0;
    e.OnUpClick = [&](TObject *) { ++handled; };
    e.UpClick();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(e.Value(), -4997);
}

TEST(WzSpinEdit, KeyFilter)
{
    const struct {
        const char *Text;
        int Start, Length;
        char16_t Key;
        bool EditorEnabled, Accepted;
    } cases[] = {
        {"12", 2, 0, u'5', true, true},    {"12", 2, 0, u'a', true, false},  {"12", 0, 0, u'-', true, true},
        {"12", 1, 0, u'-', true, false},   {"-12", 0, 0, u'-', true, false}, {"-12", 0, 3, u'-', true, true},
        {"12", 2, 0, u'\b', true, true},   {"12", 2, 0, u'\r', true, false}, {"12", 2, 0, u'5', false, false},
        {"12", 2, 0, u'\b', false, false},
    };
    for (const auto &c : cases) {
        TKeyProbe<TsWzSpinEdit> e(nullptr);
        e.SetMinValue(-100);
        e.SetMaxValue(100);
        e.SetText(QString::fromLatin1(c.Text));
        Caret(e, c.Start, c.Length);
        e.SetEditorEnabled(c.EditorEnabled);
        EXPECT_EQ(e.Accepts(QChar(c.Key)), c.Accepted)
            << c.Text << " key " << int(c.Key) << " at " << c.Start;
    }
}

TEST(WzSpinEdit, SuffixStaysAtTheEndWhileTyping)
{
    TsWzSpinEdit e(nullptr);
    e.SetAddChar(QStringLiteral(" px"));
    e.SetValue(12);
    Focus(e);
    ASSERT_TRUE(e.Focused());
    auto *line = static_cast<QLineEdit *>(e.Widget());
    line->setCursorPosition(1);
    line->insert(QStringLiteral("5"));
    EXPECT_EQ(e.Text(), QStringLiteral("152 px"));
    line->setCursorPosition(6);
    line->insert(QStringLiteral("3")); // typed behind the suffix
    EXPECT_EQ(e.Text(), QStringLiteral("1523 px"));
    EXPECT_EQ(e.SelStart(), 4);
}

// ---- decimal edit

TEST(WzDecimalSpinEdit, StepDownStoppedAtTheMinimumStepsBackUpExactly)
{
    TsWzDecimalSpinEdit e(nullptr);
    e.SetMinValue(0.1);
    e.SetMaxValue(10);
    e.SetIncrement(0.5);
    e.SetValue(0.5);
    e.DownClick();
    EXPECT_EQ(e.Text(), QStringLiteral("0.10"));
    e.UpClick();
    EXPECT_EQ(e.Text(), QStringLiteral("0.50"));
    e.UpClick();
    EXPECT_EQ(e.Text(), QStringLiteral("1.00"));
    // A change of the text forgets the remembered step.
    e.SetValue(0.3);
    e.DownClick();
    e.SetText(QStringLiteral("0.2"));
    e.UpClick();
    EXPECT_DOUBLE_EQ(e.Value(), 0.7);
}

TEST(WzDecimalSpinEdit, DecimalPlacesAndSeparatorKey)
{
    TKeyProbe<TsWzDecimalSpinEdit> e(nullptr);
    e.SetValue(2.25);
    EXPECT_TRUE(e.Accepts(QChar(u'7')));
    EXPECT_FALSE(e.Accepts(QChar(u'.'))); // one separator already
    e.SetDecimalPlaces(0);
    EXPECT_EQ(e.Text(), QStringLiteral("2"));
    e.SetText(QStringLiteral("2"));
    e.SetSelStart(1);
    EXPECT_FALSE(e.Accepts(QChar(u'.')));
    e.SetDecimalPlaces(1);
    e.SetText(QStringLiteral("-2"));
    e.SetSelStart(0);
    EXPECT_FALSE(e.Accepts(QChar(u'.'))); // not before the sign
    e.SetSelStart(2);
    EXPECT_TRUE(e.Accepts(QChar(u'.')));
    e.SetAllowNegative(false);
    e.SetSelStart(0);
    e.SetText(QString());
    EXPECT_FALSE(e.Accepts(QChar(u'-')));
    EXPECT_FALSE(e.Accepts(QChar(u'\r')));
}

TEST(WzDecimalSpinEdit, CommaLocaleWithSuffix)
{
    TLocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    TKeyProbe<TsWzDecimalSpinEdit> e(nullptr);
    e.SetAddChar(QStringLiteral(" s"));
    e.SetText(QStringLiteral("1,00 s"));
    EXPECT_DOUBLE_EQ(e.Value(), 1.0);
    e.SetText(QStringLiteral("1.5 s")); // a full stop is read as the separator too
    EXPECT_DOUBLE_EQ(e.Value(), 1.5);
    e.SetValue(2.25);
    EXPECT_EQ(e.Text(), QStringLiteral("2,25 s"));
    EXPECT_DOUBLE_EQ(e.Value(), 2.25);
    EXPECT_TRUE(e.Accepts(QChar(u'5')));
    e.SetText(QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(e.Value(), 2.25); // unreadable: the last value read, text kept
    EXPECT_EQ(e.Text(), QStringLiteral("x"));
}
