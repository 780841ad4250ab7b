// The rating prompt at closing: its states by the stored dates, the window's buttons, and the
// prompt shown by the main window's closing.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include "platform/rtl/DateTime.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/SettingsKey.h"
#include "src/mainwindow/shell/ReviewForm.h"

using testsupport::MainWindowTest;
using testsupport::TFormAnswer;

namespace
{

// The stored values of one made-up version, removed before and after.
class TReviewValues
{
public:
    explicit TReviewValues(const QString &Suffix) : Suffix(Suffix)
    {
        EXPECT_TRUE(OpenSettingsKey(&Reg));
        Clear();
    }
    ~TReviewValues() { Clear(); }
    // Takes the name with its trailing underscore and appends the version suffix, as Clear does.
    bool Has(const char *Name) { return Reg.ValueExists(QString::fromLatin1(Name) + Suffix); }
    void Clear()
    {
        // A value missing from this list would outlive the test and change the answers of the next
        // run.
        for (const char *n : {"ReviewNoShow_", "RemindLaterCount_", "LastReviewDate_", "ReviewShow5Days_",
                              "LastNewReviewDate_"})
            Reg.DeleteValue(QString::fromLatin1(n) + Suffix);
    }
    TRegistry Reg;
    QString Suffix;
};

} // namespace

TEST(ReviewPrompt, VersionSuffix)
{
    // A single digit after the dot is padded to two, so 26.5 gives 2650 and cannot be confused
    // with 26.05. Longer fractions stay whole, and a version without a dot gets no padding.
    const std::pair<const char *, const char *> cases[] = {
        {"26.0", "2600"}, {"26.15", "2615"}, {"26.5", "2650"}, {"26", "26"}, {"3.125", "3125"}};
    for (const auto &[version, suffix] : cases)
        EXPECT_EQ(ReviewVersionSuffix(QString::fromLatin1(version)), QString::fromLatin1(suffix)) << version;
}

TEST(ReviewPrompt, ShownOnDayFiveThenWithoutTheLinkOnDayFifteenThenNever)
{
    TReviewValues v(QStringLiteral("T1"));
    // A date counted in days; the quarter is the time of day, so reading it back shows that the
    // time is kept too.
    const double first = 46000.25;
    // The first closing only stores its date.
    EXPECT_FALSE(DecideReviewPrompt(v.Reg, v.Suffix, first).Show);
    ASSERT_TRUE(v.Has("LastReviewDate_"));
    EXPECT_DOUBLE_EQ(v.Reg.ReadDateTime(QStringLiteral("LastReviewDate_T1")), first);

    struct TStep {
        double Day;
        bool Show;
        bool HideLink;
        int Answer; // 0 none, 1 dismissed, 2 rated
    };
    // The steps share the stored values, so their order matters. Dismissing on day 5 silences days
    // 6 and 14, day 15 asks once more without the link, and dismissing that ends it, as day 40
    // shows.
    const TStep walk[] = {{4, false, false, 0}, {5, true, false, 1}, {6, false, true, 0},
                          {14, false, true, 0}, {15, true, true, 1}, {40, false, false, 0}};
    for (const TStep &s : walk) {
        const TReviewDecision d = DecideReviewPrompt(v.Reg, v.Suffix, first + s.Day);
        EXPECT_EQ(d.Show, s.Show) << "day " << s.Day;
        // HideRemindLater is compared only for a prompt that is shown, so HideLink has no effect
        // in the other rows.
        if (d.Show) {
            EXPECT_EQ(d.HideRemindLater, s.HideLink) << "day " << s.Day;
        }
        if (s.Answer)
            StoreReviewResult(v.Reg, v.Suffix, s.Answer == 2, first + s.Day);
    }
    EXPECT_TRUE(v.Has("ReviewNoShow_"));
    EXPECT_DOUBLE_EQ(v.Reg.ReadDateTime(QStringLiteral("LastNewReviewDate_T1")), first + 15);
}

TEST(ReviewPrompt, ARatingEndsItAndDatesOfAnotherTypeShowNothing)
{
    TReviewValues v(QStringLiteral("T2"));
    const double first = 46000;
    // Only stores the first date; without this call, the one on day 7 would count as the first
    // closing and show nothing.
    DecideReviewPrompt(v.Reg, v.Suffix, first);
    ASSERT_TRUE(DecideReviewPrompt(v.Reg, v.Suffix, first + 7).Show);
    StoreReviewResult(v.Reg, v.Suffix, true, first + 7);
    EXPECT_EQ(v.Reg.ReadInteger(QStringLiteral("RemindLaterCount_T2")), 0);
    EXPECT_FALSE(DecideReviewPrompt(v.Reg, v.Suffix, first + 30).Show);

    // A first date stored as text or as a number is left alone and shows nothing.
    for (int kind = 0; kind < 2; ++kind) {
        // Removes the mark left by the rating, which would suppress the prompt by itself and hide
        // how the odd date is treated.
        v.Clear();
        if (kind == 0)
            v.Reg.WriteString(QStringLiteral("LastReviewDate_T2"), QStringLiteral("2020-01-01"));
        else
            v.Reg.WriteInteger(QStringLiteral("LastReviewDate_T2"), 1);
        EXPECT_FALSE(DecideReviewPrompt(v.Reg, v.Suffix, first + 30).Show) << kind;
        // The value has kept its type and was not overwritten by a fresh date, which would be
        // binary.
        EXPECT_NE(v.Reg.GetDataType(QStringLiteral("LastReviewDate_T2")), rdBinary);
    }
}

TEST_F(MainWindowTest, ReviewWindowButtonsOpenTheirPages)
{
    struct TCase {
        const char *Button;
        const char *Opened;
    };
    const TCase cases[] = {{"ButtonVeryPoor", "feedback"},
                           {"ButtonPoor", "feedback"},
                           {"ButtonAverage", "feedback"},
                           {"ButtonGood", "review"},
                           {"ButtonExcellent", "review"}};
    for (const TCase &c : cases) {
        TFormNewReview form(nullptr, QStringLiteral("feedback"), QStringLiteral("review"));
        QStringList opened;
        // Catches the address instead of opening a page, so the test can compare which of the two
        // was chosen.
        form.OpenAddress = [&opened](const QString &A) { opened << A; };
        // Set up before ShowModal, which does not return until the window is answered.
        TFormAnswer<TFormNewReview> answer([&c](TFormNewReview &r) {
            // The cast is unchecked, so each name in the table must belong to an existing TButton
            // on the form.
            static_cast<TButton *>(r.FindComponent(QString::fromLatin1(c.Button)))->Click();
        });
        EXPECT_EQ(form.ShowModal(), mrOk) << c.Button;
        EXPECT_EQ(opened, QStringList{QString::fromLatin1(c.Opened)}) << c.Button;
    }
    TFormNewReview form(nullptr, QString(), QString());
    TFormAnswer<TFormNewReview> answer(
        [](TFormNewReview &r) { r.LabelRemindLater->OnClick(r.LabelRemindLater); });
    // The remind link ends the window with mrCancel, unlike the rating buttons, which give mrOk.
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST_F(MainWindowTest, ClosingShowsThePromptWhenDue)
{
    // Uses the running program's own suffix, because the main window's closing works with those
    // values; they are cleared before the form is made.
    TReviewValues v(ReviewVersionSuffix(ProgramVersion));
    TMainForm &f = Make();
    bool canClose = false;
    // First closing: nothing shown, the date stored.
    {
        // Would dismiss a prompt that appeared by mistake, so the test fails on the count instead
        // of blocking. The block ends this helper before the second one is set up.
        TFormAnswer<TFormNewReview> none([](TFormNewReview &r) { r.ButtonClose->Click(); });
        f.FormCloseQuery(nullptr, canClose);
        EXPECT_TRUE(canClose);
        EXPECT_EQ(none.Shown, 0);
    }
    ASSERT_TRUE(v.Has("LastReviewDate_"));

    // Moves the first date six days back, past the five-day wait, so the next closing is due to
    // ask.
    v.Reg.WriteDateTime(QStringLiteral("LastReviewDate_") + v.Suffix, Now() - 6);
    bool linkShown = false;
    TFormAnswer<TFormNewReview> dismiss([&linkShown](TFormNewReview &r) {
        linkShown = r.LabelRemindLater->Visible();
        r.ButtonClose->Click();
    });
    f.FormCloseQuery(nullptr, canClose);
    EXPECT_TRUE(canClose);
    EXPECT_EQ(dismiss.Shown, 1);
    EXPECT_TRUE(linkShown);
    EXPECT_TRUE(v.Has("ReviewShow5Days_"));
    // Dismissing the first prompt marks only that stage as done; the final mark must be absent so
    // that the later prompt can still come.
    EXPECT_FALSE(v.Has("ReviewNoShow_"));
}
