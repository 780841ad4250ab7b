// The recent projects and recordings lists: order, limits, files and menus.
#include "src/project/RecentProjects.h"
#include "common/TestSupport.h"

#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace
{
// Exercises TRecentFile, which keeps the recent projects and recordings, through its public calls.
// Entries go in with AddRecentProject or UpdateRecentRecord; the tests then read the lists back,
// look at what TFakeMenu was told to show, and compare the text files in the folder given to
// SetProgramTemp. That call also loads lists saved earlier, and saved files are examined only
// after the object that wrote them has gone out of scope.
class TFakeMenu : public TRecentMenu
{
public:
    // A refresh has to hide the old items first; otherwise Shown would gather entries from several
    // updates and the exact comparisons would fail.
    void HideItems() override { Shown.clear(); }
    void ShowItem(int32_t Index, const QString &Name, const QString &Caption) override
    {
        Shown.append(QStringLiteral("%1|%2|%3").arg(Index).arg(Name, Caption));
    }
    QStringList Shown;
};

QStringList Paths(std::initializer_list<const char *> Names)
{
    QStringList out;
    for (const char *n : Names)
        out.append(QStringLiteral("/p/%1.zerazo").arg(QLatin1String(n)));
    return out;
}

// Adds from the back, because a new project goes to the front: for A, B, C the calls are C, B, A
// and the list then reads A, B, C. The signed index starts at -1 for an empty list, so the loop is
// skipped.
void Fill(TRecentFile &R, const QStringList &MostRecentFirst)
{
    for (qsizetype i = MostRecentFirst.size() - 1; i >= 0; --i)
        R.AddRecentProject(MostRecentFirst[i]);
}

using testsupport::WriteFileBytes;

using testsupport::ReadFileBytes;

TEST(RecentFile, OpeningAListedProjectSwapsItWithTheFirst)
{
    TRecentFile r;
    Fill(r, Paths({"A", "B", "C"}));
    // C and A trade places; moving C to the front would give C, A, B instead. The entry also keeps
    // its stored spelling rather than taking the one passed here.
    r.AddRecentProject(QStringLiteral("/P/c.ZERAZO")); // found ignoring case
    EXPECT_EQ(r.RecentListProjects(), Paths({"C", "B", "A"}));
}

TEST(RecentFile, ANewProjectInAFullListGoesFirstAndTheTenthDrops)
{
    TRecentFile r;
    const QStringList ten = Paths({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
    Fill(r, ten);
    r.AddRecentProject(QStringLiteral("/p/new.zerazo"));
    // The first nine old entries, 0 to 8, move down one place, and 9, the oldest, is lost.
    QStringList expected = QStringList{QStringLiteral("/p/new.zerazo")} + ten.mid(0, 9);
    EXPECT_EQ(r.RecentListProjects(), expected);
}

TEST(RecentFile, ProjectFileNameSetter)
{
    TRecentFile r;
    Fill(r, Paths({"A"}));
    QString name = QStringLiteral("/p/A.zerazo");
    // A backup's path changes neither the name nor the list. An empty path clears the name but
    // leaves the list, and an ordinary project path sets the name and goes first in the list.
    SetRecentPrjFileName(name, &r, QStringLiteral("/tmp/Backup 1.BkPve"));
    EXPECT_EQ(name, QStringLiteral("/p/A.zerazo"));
    SetRecentPrjFileName(name, &r, QString());
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(r.RecentListProjects(), Paths({"A"}));
    SetRecentPrjFileName(name, &r, QStringLiteral("/p/B.zerazo"));
    EXPECT_EQ(name, QStringLiteral("/p/B.zerazo"));
    EXPECT_EQ(r.RecentListProjects(), Paths({"B", "A"}));
}

TEST(RecentFile, AGoneFileIsDroppedWhenAskedFor)
{
    testsupport::TempDir dir;
    const QString a = dir.file(QStringLiteral("a.zerazo"));
    const QString b = dir.file(QStringLiteral("b.zerazo"));
    WriteFileBytes(b, "x");
    TRecentFile r;
    TFakeMenu menu;
    r.MenuItemRecentProjects = &menu;
    int updates = 0;
    r.OnAfterUpdateMenu = [&](TRecentFile *Sender) {
        EXPECT_EQ(Sender, &r);
        ++updates;
    };
    Fill(r, {a, b});
    // Updates caused while filling do not count; from here on only those made by GetRecentProject
    // are measured.
    updates = 0;
    // File a was never written, so the call answers with an empty string, drops the entry and
    // refreshes the menu once. It does not go on to b, which merely moves up to index 0 for the
    // next call.
    EXPECT_EQ(r.GetRecentProject(0), QString());
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(menu.Shown, QStringList{QStringLiteral("0|RecentItem0|b")});
    EXPECT_EQ(r.GetRecentProject(0), b);
    EXPECT_EQ(r.GetRecentProject(1), QString());
    EXPECT_EQ(r.GetRecentProject(-1), QString());
    EXPECT_EQ(r.RecentProjectsCount(), 1);

    // A folder with a project's extension exists on disk but is not a file, so it is dropped in
    // the same way.
    const QString folder = dir.file(QStringLiteral("folder.zerazo"));
    ASSERT_TRUE(QDir().mkpath(folder));
    r.AddRecentProject(folder);
    EXPECT_EQ(r.GetRecentProject(0), QString());
    EXPECT_EQ(r.RecentListProjects(), QStringList{b});
}

TEST(RecentFile, MenusShowNamesAndSkipEntriesWithoutOne)
{
    TRecentFile r;
    TFakeMenu projects;
    TFakeMenu records;
    r.MenuItemRecentProjects = &projects;
    r.MenuItemRecentRecords = &records;
    r.AddRecentProject(QStringLiteral("/p/Summer.trip.zerazo"));
    // A path ending in a slash has no file name. It still takes index 0 in the list, so the one
    // visible item keeps index 1: menu indexes are list positions, not a count of shown items.
    r.AddRecentProject(QStringLiteral("/p/folder/"));
    r.UpdateRecentRecord(QStringLiteral("/rec/voice 1.wav"));
    // Unlike the folder path above, a blank path does not enter the list at all.
    r.UpdateRecentRecord(QStringLiteral("   "));
    EXPECT_EQ(projects.Shown, QStringList{QStringLiteral("1|RecentItem1|Summer.trip")});
    EXPECT_EQ(records.Shown, QStringList{QStringLiteral("0|ItemRecentRecord0|voice 1.wav")});
    EXPECT_EQ(r.RecentListRecords().size(), 1);
}

TEST(RecentFile, ListsRoundTripThroughTheirFiles)
{
    testsupport::TempDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    {
        TRecentFile r;
        r.SetProgramTemp(folder);
        EXPECT_FALSE(r.FoundRecentProjects());
        Fill(r, Paths({"Ünïcode", "B"}));
        r.UpdateRecentRecord(QStringLiteral("/rec/r.wav"));
    }
    const QByteArray bytes = ReadFileBytes(folder + QStringLiteral("ListProjects.txt"));
    // The saved text is UTF-16 behind the mark FF FE, with \r\n after the last line too. The
    // comparison skips the two bytes of the mark and counts the rest in units of two bytes.
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    EXPECT_EQ(QString(reinterpret_cast<const QChar *>(bytes.constData() + 2), (bytes.size() - 2) / 2),
              Paths({"Ünïcode", "B"}).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

    TRecentFile r;
    r.SetProgramTemp(folder);
    EXPECT_EQ(r.RecentListProjects(), Paths({"Ünïcode", "B"}));
    EXPECT_EQ(r.RecentListRecords(), QStringList{QStringLiteral("/rec/r.wav")});
    EXPECT_EQ(r.ProgramTemp(), folder);
}

TEST(RecentFile, LoadingSkipsBlanksAndTakesAtMostTen)
{
    testsupport::TempDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // Text of 8-bit characters without a mark has to load as well, with \r\n and \n mixed.
    QByteArray text("/p/a.zerazo\r\n\r\n   \n/p/b.zerazo\n");
    for (int i = 0; i < 20; ++i)
        text += "/p/more" + QByteArray::number(i) + ".zerazo\n";
    WriteFileBytes(folder + QStringLiteral("ListProjects.txt"), text);
    TRecentFile r;
    r.SetProgramTemp(folder);
    const QStringList list = r.RecentListProjects();
    ASSERT_EQ(list.size(), TRecentFile::MaxCount);
    EXPECT_EQ(list[0], QStringLiteral("/p/a.zerazo"));
    EXPECT_EQ(list[1], QStringLiteral("/p/b.zerazo"));
    // a and b take two of the ten places, which leaves eight for more0 to more7.
    EXPECT_EQ(list[9], QStringLiteral("/p/more7.zerazo"));
}

TEST(RecentFile, AnEmptyListLeavesItsFileAlone)
{
    testsupport::TempDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    WriteFileBytes(folder + QStringLiteral("ListRecords.txt"), "/rec/old.wav\n");
    {
        TRecentFile r;
        r.SetProgramTemp(folder);
        r.LoadLists();
        ASSERT_EQ(r.GetRecentRecord(0), QString()); // the file is gone: dropped, list now empty
    }
    // The plain \n and the missing mark show that the file was not rewritten, even with the same
    // entry.
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("ListRecords.txt")), QByteArray("/rec/old.wav\n"));
}

TEST(RecentFile, ReadersOnAnotherThreadSeeWholeEntries)
{
    TRecentFile r;
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!stop.load()) {
            // An empty answer is no error, because the reader can run before the first project is
            // added.
            const QString s = r.RecentProjectAt(0);
            if (!s.isEmpty() && !s.startsWith(QStringLiteral("/p/")))
                ++bad;
            (void)r.RecentListProjects();
        }
    });
    // With 15 names for ten places, a name has dropped out before its turn returns: 0 is added at
    // step 0, lost at step 10 and added again at step 15. So the list keeps shifting while it is
    // read.
    for (int i = 0; i < 2000; ++i)
        r.AddRecentProject(QStringLiteral("/p/%1.zerazo").arg(i % 15));
    stop = true;
    // The reader uses r, stop and bad by reference, so it must have ended before they go, and
    // before the count is judged.
    reader.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(r.RecentProjectsCount(), TRecentFile::MaxCount);
}
} // namespace
