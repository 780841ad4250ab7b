/*
 * Covers the string list (name and value lines, sorting, text and delimited forms, encoded files)
 * and the owning and value lists. Steps within a test usually build on the contents left by
 * earlier ones, so moving or removing a step changes the indexes and counts expected later.
 * Parsing and saving are checked as round trips where possible: text that a list writes must give
 * the same lines, or the same bytes, again. Ownership is checked by counting live objects after
 * the operations that may destroy them.
 */
#include "platform/rtl/StringList.h"
#include "common/TestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ObjectList.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{

using testsupport::WriteFileBytes;

using testsupport::ReadFileBytes;

// Every character has a code in Windows-1251, including the numero sign, so the ANSI case of the
// load test can return the text unchanged.
const QString Cyr = QStringLiteral("Привет, мир №1");

} // namespace

TEST(StringList, NameValueLines)
{
    TStringList l;
    l.Add(QStringLiteral("Width=640"));
    l.Add(QStringLiteral("plain line"));
    l.Add(QStringLiteral("Path=C:\\a=b"));
    EXPECT_EQ(l.Values(QStringLiteral("width")), QStringLiteral("640"));    // names ignore case
    EXPECT_EQ(l.Values(QStringLiteral("Path")), QStringLiteral("C:\\a=b")); // split at the first '='
    EXPECT_EQ(l.Values(QStringLiteral("missing")), QString());
    // A line without a separator has an empty name, though it still counts as a line and keeps its
    // index.
    EXPECT_EQ(l.Names(1), QString());
    EXPECT_EQ(l.ValueFromIndex(2), QStringLiteral("C:\\a=b"));
    EXPECT_EQ(l.IndexOfName(QStringLiteral("PATH")), 2);

    // An existing name is changed in place, so the line stays at index 0. An unknown name such as
    // Height is appended, here as the fourth line.
    l.SetValue(QStringLiteral("Width"), QStringLiteral("800"));
    EXPECT_EQ(l[0], QStringLiteral("Width=800"));
    l.SetValue(QStringLiteral("Height"), QStringLiteral("480"));
    EXPECT_EQ(l[3], QStringLiteral("Height=480"));
    l.SetValue(QStringLiteral("width"), QString()); // an empty value deletes the line
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.IndexOfName(QStringLiteral("Width")), -1);

    // Lookups split at ':' from here on, so the line added next is found by the name before its
    // colon.
    l.SetNameValueSeparator(u':');
    l.Add(QStringLiteral("Key:Value"));
    EXPECT_EQ(l.Values(QStringLiteral("key")), QStringLiteral("Value"));
}

TEST(StringList, BoundsChecksRaiseListError)
{
    TStringList l;
    l.Add(QStringLiteral("a"));
    try {
        l.Get(1);
        FAIL();
    } catch (const EListError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (1)"));
    }
    EXPECT_THROW(l.Delete(-1), EListError);
    // With one line in the list, 2 lies beyond even the append position 1.
    EXPECT_THROW(l.Insert(2, QStringLiteral("x")), EListError);
    // Both indexes are checked: 0 is valid, 1 is not.
    EXPECT_THROW(l.Exchange(0, 1), EListError);
    EXPECT_THROW(l.Objects(5), EListError);
}

TEST(StringList, SortedListFindDuplicatesAndCase)
{
    TStringList l;
    // Set before the first Add, so every line goes to its sorted place and duplicates are detected
    // on the way in.
    l.SetSorted(true);
    for (const char *s : {"pear", "Apple", "banana", "apple"})
        l.Add(QString::fromLatin1(s));
    // dupIgnore and case-insensitive: "apple" is the same line as "Apple".
    EXPECT_EQ(l.ToQStringList(), QStringList({"Apple", "banana", "pear"}));
    int32_t index = -1;
    EXPECT_TRUE(l.Find(QStringLiteral("BANANA"), index));
    EXPECT_EQ(index, 1);
    // On a miss, Find still sets index: "cherry" belongs between "banana" at 1 and "pear" at 2, so
    // a new line would go to 2.
    EXPECT_FALSE(l.Find(QStringLiteral("cherry"), index));
    EXPECT_EQ(index, 2); // insertion point
    // A sorted list chooses positions itself. Placing or replacing a line at a given index could
    // break the order that Find depends on, so both calls raise.
    EXPECT_THROW(l.Insert(0, QStringLiteral("x")), EListError);
    EXPECT_THROW(l.SetStrings(0, QStringLiteral("x")), EListError);

    // The duplicate rule applies to later adds. "PEAR" equals the stored "pear" while case is
    // ignored, so it first raises and then, under dupAccept, becomes a fourth line.
    l.SetDuplicates(dupError);
    EXPECT_THROW(l.Add(QStringLiteral("PEAR")), EListError);
    l.SetDuplicates(dupAccept);
    l.Add(QStringLiteral("PEAR"));
    EXPECT_EQ(l.Count(), 4);

    l.SetCaseSensitive(true);
    EXPECT_EQ(l.IndexOf(QStringLiteral("pear")), l.IndexOf(QStringLiteral("pear")));
    // With case significant the two spellings are separate lines, and "Pear" matches neither.
    EXPECT_NE(l.IndexOf(QStringLiteral("pear")), l.IndexOf(QStringLiteral("PEAR")));
    EXPECT_EQ(l.IndexOf(QStringLiteral("Pear")), -1);
}

TEST(StringList, UnsortedIndexOfExchangeSortAndCustomSort)
{
    TStringList l;
    int a = 1, b = 2, c = 3;
    // The addresses of three locals serve as objects, so the test can tell by identity which one
    // stayed with which line.
    l.AddObject(QStringLiteral("c10"), &c);
    l.AddObject(QStringLiteral("a2"), &a);
    l.AddObject(QStringLiteral("B1"), &b);
    EXPECT_EQ(l.IndexOf(QStringLiteral("b1")), 2);
    l.Exchange(0, 2);
    EXPECT_EQ(l[0], QStringLiteral("B1"));
    EXPECT_EQ(l.Objects(0), &b); // objects travel with their lines
    // Ignores case: an ordinal sort would put "B1" before "a2".
    l.Sort();
    EXPECT_EQ(l.ToQStringList(), QStringList({"a2", "B1", "c10"}));
    EXPECT_EQ(l.Objects(2), &c);
    // By the number after the letter.
    l.CustomSort([](TStringList *list, int32_t i1, int32_t i2) {
        // The callback receives indexes, not text, and reads the lines through the list. A
        // negative result puts i1 first: "B1" against "a2" gives 1 - 2 = -1.
        return list->Get(i1).mid(1).toInt() - list->Get(i2).mid(1).toInt();
    });
    EXPECT_EQ(l.ToQStringList(), QStringList({"B1", "a2", "c10"}));
    EXPECT_EQ(l.Objects(0), &b);
}

TEST(StringList, TextSplitsEveryLineBreakKindAndJoinsWithCrLf)
{
    TStringList l;
    l.SetText(QStringLiteral("one\r\ntwo\nthree\rfour\r\n\r\nsix"));
    // A CR LF pair counts as one break, so two pairs in a row leave a single empty line between
    // "four" and "six".
    EXPECT_EQ(l.ToQStringList(), QStringList({"one", "two", "three", "four", "", "six"}));
    // Every line gets an ending, including "six", which had none in the input.
    EXPECT_EQ(l.Text(), QStringLiteral("one\r\ntwo\r\nthree\r\nfour\r\n\r\nsix\r\n"));
    // A final break closes the last line and does not open an empty one. Without this, each Text
    // and SetText round trip would add a line.
    l.SetText(QStringLiteral("last\r\n"));
    EXPECT_EQ(l.Count(), 1);
    l.SetText(QString());
    EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, DelimitedAndCommaText)
{
    struct Case {
        const char *text;
        bool strict;
        QStringList items;
    };
    const Case cases[] = {
        {"a,b,c", false, {"a", "b", "c"}},
        {"a b,c", false, {"a", "b", "c"}}, // blanks separate too
        {"a b,c", true, {"a b", "c"}},     // only the delimiter
        {"\"x, y\",\"say \"\"hi\"\"\"", false, {"x, y", "say \"hi\""}},
        {"a,,b", false, {"a", "", "b"}},
        {"a,", false, {"a", ""}}, // a trailing delimiter adds an empty item
        {"  a  ,  b  ", false, {"a", "b"}},
    };
    for (const Case &c : cases) {
        TStringList l;
        // Set before the text is assigned, because the flag decides whether blanks split items
        // during parsing.
        l.SetStrictDelimiter(c.strict);
        l.SetDelimitedText(QString::fromUtf8(c.text));
        EXPECT_EQ(l.ToQStringList(), c.items) << c.text;
    }

    TStringList l;
    for (const char *s : {"plain", "with space", "quote\"d", ""})
        l.Add(QString::fromLatin1(s));
    // The item with a blank is quoted because non-strict parsing would split it. An inner quote is
    // doubled, and the empty last item shows only as the trailing comma.
    EXPECT_EQ(l.CommaText(), QStringLiteral("plain,\"with space\",\"quote\"\"d\","));
    l.SetDelimiter(u';');
    l.SetStrictDelimiter(true);
    // In strict mode a blank does not separate, so it needs no quotes; an item containing a quote
    // still does.
    EXPECT_EQ(l.DelimitedText(), QStringLiteral("plain;with space;\"quote\"\"d\";"));
    TStringList back;
    // By now l uses ';' and strict mode while back has the defaults, so the round trip holds only
    // if CommaText ignores those settings.
    back.SetCommaText(l.CommaText());
    EXPECT_EQ(back.ToQStringList(), l.ToQStringList());
}

TEST(StringList, LoadFromFileDetectsByteOrderMarks)
{
    TempDir dir;
    const QString text = Cyr + QStringLiteral("\r\nline 2\r\n");
    struct Case {
        const char *name;
        QByteArray bytes;
        TEncoding expected;
    };
    // Reuses the string's memory as bytes, which is little-endian only on a little-endian machine.
    // The size is doubled because it counts 16-bit units.
    const QByteArray utf16le(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QByteArray utf16be = utf16le;
    for (qsizetype i = 0; i + 1 < utf16be.size(); i += 2)
        std::swap(utf16be[i], utf16be[i + 1]);
    // UTF-8 with and without a mark must be reported differently, or saving could not know whether
    // to write the mark. The cp1251 bytes begin with CF F0, which is not valid UTF-8, so they can
    // be told apart without one.
    const Case cases[] = {
        {"utf8 bom", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), TEncoding::UTF8},
        {"utf16 le", QByteArray("\xFF\xFE") + utf16le, TEncoding::Unicode},
        {"utf16 be", QByteArray("\xFE\xFF") + utf16be, TEncoding::BigEndianUnicode},
        {"unmarked utf8", text.toUtf8(), TEncoding::Default},
        {"unmarked cp1251", EncodeText(text, TEncoding::ANSI), TEncoding::ANSI},
    };
    for (const Case &c : cases) {
        const QString path = dir.file(QString::fromLatin1(c.name) + QStringLiteral(".txt"));
        WriteFileBytes(path, c.bytes);
        TStringList l;
        l.LoadFromFile(path);
        ASSERT_EQ(l.Count(), 2) << c.name;
        EXPECT_EQ(l[0], Cyr) << c.name;
        EXPECT_EQ(l[1], QStringLiteral("line 2")) << c.name;
        EXPECT_EQ(l.Encoding(), c.expected) << c.name;
        // Saving without an encoding writes the file back byte for byte.
        const QString again = path + QStringLiteral(".again");
        l.SaveToFile(again);
        EXPECT_EQ(ReadFileBytes(again), c.bytes) << c.name;
    }
}

TEST(StringList, SaveToFileWithEncoding)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("out.txt"));
    TStringList l;
    l.Add(QStringLiteral("Я"));
    l.SaveToFile(path); // nothing loaded: the system encoding, no mark
    // U+042F is D0 AF in UTF-8, so this expects a system encoding of UTF-8.
    EXPECT_EQ(ReadFileBytes(path), QByteArray("\xD0\xAF\r\n"));
    l.SaveToFile(path, TEncoding::Unicode);
    // The length is given because the UTF-16 bytes contain zeros: two for the mark, two for the
    // letter and four for CR LF.
    EXPECT_EQ(ReadFileBytes(path), QByteArray("\xFF\xFE\x2F\x04\r\0\n\0", 8));
    l.SaveToFile(path, TEncoding::BigEndianUnicode);
    EXPECT_EQ(ReadFileBytes(path), QByteArray("\xFE\xFF\x04\x2F\0\r\0\n", 8));
    l.SaveToFile(path, TEncoding::UTF8);
    EXPECT_EQ(ReadFileBytes(path), QByteArray("\xEF\xBB\xBF\xD0\xAF\r\n"));
    l.Add(QStringLiteral("日本")); // not in the ANSI code page
    l.SaveToFile(path, TEncoding::ANSI);
    // The letter has the single byte DF in this code page. Each of the two characters without a
    // code becomes one '?', and the save does not raise.
    EXPECT_EQ(ReadFileBytes(path), QByteArray("\xDF\r\n??\r\n"));
    EXPECT_THROW(l.SaveToFile(dir.file(QStringLiteral("none/x.txt"))), EFCreateError);
    EXPECT_THROW(l.LoadFromFile(dir.file(QStringLiteral("none.txt"))), EFOpenError);
}

TEST(ObjectList, OwnsFreesExtractsAndChecksBounds)
{
    // Counts live instances through a reference to the test's counter, which therefore has to
    // outlive every instance.
    struct Tracked {
        explicit Tracked(int &alive) : Alive(alive) { ++Alive; }
        ~Tracked() { --Alive; }
        int &Alive;
    };
    int alive = 0;
    Tracked *kept = nullptr;
    {
        TObjectList<Tracked> list;
        Tracked *first = list.Add(new Tracked(alive));
        list.Add(std::make_unique<Tracked>(alive));
        list.Add(new Tracked(alive));
        EXPECT_EQ(alive, 3);
        // Removes and destroys the second object, so the live count drops from 3 to 2.
        list.Delete(1);
        EXPECT_EQ(alive, 2);
        // Extract takes the object out without destroying it. The list shrinks to one item while
        // the live count stays at 2, and the test must delete kept itself.
        kept = list.Extract(first);
        EXPECT_EQ(list.Count(), 1);
        EXPECT_EQ(alive, 2);
        EXPECT_THROW(list.Items(1), EListError);

        Tracked *other = list.Add(new Tracked(alive));
        // The list held the third object and then other; the swap puts other first, so Delete(0)
        // below destroys it.
        list.Exchange(0, 1);
        std::vector<Tracked *> order;
        for (Tracked *t : list)
            order.push_back(t);
        EXPECT_EQ(order, std::vector<Tracked *>({other, list.Items(1)}));
        list.Delete(0);

        // Without ownership, Clear only forgets the pointer. It is saved in loose beforehand,
        // because nothing else would be left to delete the object; kept and loose make up the 2.
        list.SetOwnsObjects(false);
        Tracked *loose = list.Items(0);
        list.Clear();
        EXPECT_EQ(alive, 2);
        delete loose;
        // Ownership is back on before the scope ends, so the destructor frees this last object and
        // only kept remains.
        list.SetOwnsObjects(true);
        list.Add(new Tracked(alive));
    } // the destructor frees what it still owns
    EXPECT_EQ(alive, 1);
    delete kept;
    EXPECT_EQ(alive, 0);
}

TEST(ObjectList, ValueListOperations)
{
    TList<int> l;
    for (int v : {5, 3, 9, 3})
        l.Add(v);
    EXPECT_EQ(l.IndexOf(3), 1);
    // Removes just the first match and returns its former index, leaving 5, 9, 3.
    EXPECT_EQ(l.Remove(3), 1);
    l.Insert(0, 7);
    // The value ends at index 3 as counted after the move: 7, 5, 9, 3 becomes 5, 9, 3, 7.
    // Exchanging the first two then gives 9, 5, 3, 7.
    l.Move(0, 3);
    l.Exchange(0, 1);
    EXPECT_EQ(std::vector<int>(l.begin(), l.end()), std::vector<int>({9, 5, 3, 7}));
    // Subtracting a from b sorts downwards; values this small cannot overflow the difference.
    l.Sort([](int a, int b) { return b - a; });
    EXPECT_EQ(std::vector<int>(l.begin(), l.end()), std::vector<int>({9, 7, 5, 3}));
    // With four items the last valid index is 3, and 5 is beyond the append position 4.
    EXPECT_THROW(l.Delete(4), EListError);
    EXPECT_THROW(l.Insert(5, 1), EListError);
}
