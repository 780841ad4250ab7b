// The catalogues' new-item marks: the version window kept in the settings, the list files and
// the queries by name, path, top text and transition tag.
#include "src/titles/NewItemMarks.h"

#include "platform/rtl/DateTime.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"

#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>
#include <optional>

using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace
{
// The program runs as version 26.0.
constexpr double kCurrent = 26.0;

// The three settings values of one kind. An empty member means that the value is absent from the
// settings, which differs from a stored zero.
struct TStored {
    std::optional<double> Max, Min, Date;
};

// Brings the settings of one kind to exactly the state S describes. The three values are deleted
// first, so an empty member ends up absent and nothing is left from the case before. Called with
// an empty TStored, it serves as the clean-up.
void Store(const QString &Kind, const TStored &S)
{
    TRegistry reg;
    ASSERT_TRUE(OpenSettingsKey(&reg));
    for (const char *suffix : {"MaxVer", "MinVer", "MaxDate"})
        reg.DeleteValue(QStringLiteral("New%1%2").arg(Kind, suffix));
    if (S.Max)
        reg.WriteFloat(QStringLiteral("New%1MaxVer").arg(Kind), *S.Max);
    if (S.Min)
        reg.WriteFloat(QStringLiteral("New%1MinVer").arg(Kind), *S.Min);
    if (S.Date)
        reg.WriteDateTime(QStringLiteral("New%1MaxDate").arg(Kind), *S.Date);
}

// Returns -1 for an absent value, which cannot be mistaken for the positive versions these tests
// store.
double Stored(const QString &Name)
{
    TRegistry reg;
    EXPECT_TRUE(OpenSettingsKey(&reg));
    return reg.ValueExists(Name) ? reg.ReadFloat(Name) : -1;
}
} // namespace

TEST(NewItemMarks, VersionWindowFollowsTheStoredValues)
{
    // Taken once, so the stored dates and the expected ones are counted from the same moment.
    const double now = Now();
    struct Case {
        const char *What;
        TStored Stored;
        double Min, Max;
    };
    // The stored values are listed maximum first, the expected window minimum first. With 25
    // stored and its date past, the window moves up to 25..26; with the date still ahead, the old
    // lower end of 20 stays and just the upper end becomes 26. The value 2020 turns into 9 and
    // moves on like any old version, while 2019 keeps both its ends.
    const Case cases[] = {
        {"first start", {}, 1.0, kCurrent},
        {"25 after its period", {25.0, 20.0, now - 1}, 25.0, kCurrent},
        {"25 within its period", {25.0, 20.0, now + 5}, 20.0, kCurrent},
        {"2020 is read as 9", {2020.0, 3.0, now - 1}, 9.0, kCurrent},
        {"2019 is kept", {2019.0, 3.0, now - 1}, 3.0, 2019.0},
    };
    for (const Case &c : cases) {
        Store(QStringLiteral("Pictures"), c.Stored);
        // The constructor reads the settings and writes the new maximum back, so the values have
        // to be stored before this line.
        const TActionsNewPictures marks;
        EXPECT_DOUBLE_EQ(marks.MinVersion, c.Min) << c.What;
        EXPECT_DOUBLE_EQ(marks.MaxVersion, c.Max) << c.What;
        if (c.Max == kCurrent) {
            EXPECT_DOUBLE_EQ(Stored("NewPicturesMaxVer"), kCurrent) << c.What;
            // A new period of 20 days begins even where now + 5 was stored. The tolerance of 0.01
            // day, about 14 minutes, covers the time the test itself takes.
            EXPECT_NEAR(marks.DateOutNewPictures, now + 20, 0.01) << c.What;
        }
    }
    // Each kind keeps its own values.
    Store(QStringLiteral("CtgPictures"), {});
    EXPECT_EQ(Stored("NewCtgPicturesMaxVer"), -1);
}

TEST(NewItemMarks, ValuesOfTheWrongTypeGiveTheDefaults)
{
    Store(QStringLiteral("Titles"), {});
    {
        // The scope ends this registry object before the marks open the settings themselves.
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        // A text where a number belongs must give the same window as a first start, 1 to 26, and
        // must not let a read error out of the constructor.
        reg.WriteString(QStringLiteral("NewTitlesMaxVer"), QStringLiteral("new"));
    }
    const TActionsNewTitles marks;
    EXPECT_DOUBLE_EQ(marks.MinVersion, 1.0);
    EXPECT_DOUBLE_EQ(marks.MaxVersion, kCurrent);
    EXPECT_GT(marks.DateOutNewTitles, Now());
    // Removes the text value again so that later tests do not find it.
    Store(QStringLiteral("Titles"), {});
}

TEST(NewItemMarks, ListFilesReadSectionsInsideTheWindow)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("New.dat"));
    // Section names count as decimal numbers: 9.10 is 9.1 and falls below 9.15, while 9.2 and 9.25
    // lie inside 9.15 to 9.3. Within a section, reading stops at the first name that is absent or
    // empty, so Four is lost behind the absent Name3 and After behind the empty Name2.
    WriteFileBytes(file, "[9.10]\nName1=Old\n"
                         "[9.2]\nName1=One\nName2=Two\nName4=Four\n"
                         "[9.25]\nName1=Gap\nName2=\nName3=After\n"
                         "[word]\nName1=Word\n");
    TActionsNewTitles marks;
    marks.MinVersion = 9.15;
    marks.MaxVersion = 9.3;
    marks.DateOutNewTitles = Now() + 1;
    // The second argument asks for the sort list too. Names are kept in lower case, which lets the
    // queries below ignore case.
    marks.LoadNewTitlesFromFile(file, true);
    EXPECT_EQ(marks.StringsNames, QStringList({"one", "two", "gap"}));
    EXPECT_TRUE(marks.IsNewTitle(QStringLiteral("TWO")));
    EXPECT_FALSE(marks.IsNewTitle(QStringLiteral("old")));
    EXPECT_EQ(marks.GetIndexInSortStrings(QStringLiteral("Gap")), 2);

    // The section named "word" counts as version 1.
    marks.MinVersion = 1;
    marks.MaxVersion = 1;
    marks.LoadNewTitlesFromFile(file, false);
    EXPECT_TRUE(marks.IsNewTitle(QStringLiteral("word")));

    // At the stored date nothing loads any more, yet the sort list still does.
    marks.MinVersion = 9.15;
    marks.MaxVersion = 9.3;
    // Names load only before this date. The clock has reached it by the time the call compares, so
    // the window alone no longer lets them in.
    marks.DateOutNewTitles = Now();
    marks.LoadNewTitlesFromFile(file, true);
    EXPECT_TRUE(marks.StringsNames.isEmpty());
    EXPECT_EQ(marks.SortStrings.size(), 3);

    // Pictures load no sort list; a missing file clears and loads nothing.
    TActionsNewPictures pictures;
    pictures.MinVersion = 9.15;
    pictures.MaxVersion = 9.3;
    pictures.DateOutNewPictures = Now() + 1;
    pictures.LoadNewPicturesFromFile(file, true);
    EXPECT_EQ(pictures.StringsNames.size(), 3);
    EXPECT_TRUE(pictures.SortStrings.isEmpty());
    pictures.LoadNewPicturesFromFile(dir.file("missing.dat"), true);
    EXPECT_TRUE(pictures.StringsNames.isEmpty());
}

TEST(NewItemMarks, ViewRules)
{
    TActionsNewSounds sounds;
    // Entries are in lower case, as the loader leaves them. One ending in a backslash covers
    // everything in that folder, and one without it matches just that file, so Bus.mp3 is not new
    // although Horn.mp3 beside it is.
    sounds.StringsNames = {"nature\\", "city\\horn.mp3"};
    EXPECT_TRUE(sounds.IsNewSoundsTopText(QStringLiteral("Nature\\Birds.mp3")));
    EXPECT_TRUE(sounds.IsNewSoundsTopText(QStringLiteral("City\\Horn.mp3")));
    EXPECT_FALSE(sounds.IsNewSoundsTopText(QStringLiteral("City\\Bus.mp3")));
    // The sound page writes its top texts with "/".
    EXPECT_TRUE(sounds.IsNewSoundsTopText(QStringLiteral("City/Horn.mp3")));
    EXPECT_TRUE(sounds.IsNewSoundsTopText(QStringLiteral("Nature/Birds.mp3")));
    EXPECT_FALSE(sounds.IsNewSoundsTopText(QStringLiteral("City/Bus.mp3")));

    TActionsNewEffects effects;
    // The folders are looked for inside a full path, after case and separators have been matched:
    // Love/Heart/ is found in the first path, while the second lacks Heart.
    effects.StringsNames = {"love\\heart\\"};
    EXPECT_TRUE(effects.IsNewEffectsFile(QStringLiteral("/opt/Presets/Love/Heart/a.png")));
    EXPECT_FALSE(effects.IsNewEffectsFile(QStringLiteral("/opt/Presets/Love/a.png")));

    TActionsNewTransitions transitions;
    // Transitions are listed by the number in TransitionStyles written as text, and the query
    // takes the index into that table.
    transitions.StringsNames = {QString::number(TransitionStyles[3])};
    EXPECT_TRUE(transitions.IsNewTransitions(3));
    EXPECT_FALSE(transitions.IsNewTransitions(121));
    // A negative index has to be refused before the table is read.
    EXPECT_FALSE(transitions.IsNewTransitions(-1));
}
