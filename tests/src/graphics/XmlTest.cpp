// Typed XML attributes and the persistence of object trees to files, streams and strings.
#include "TestObjects.h"

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "src/graphics/VyqPacked.h"
#include "tests/common/LocaleOverride.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
// Joins the attributes in index order, so a comparison checks their order as well as their text,
// and an empty result means that nothing was written.
QString Attr(const TVyqXmlNote &n)
{
    QStringList parts;
    for (int32_t i = 0; i < n.PropertyCount(); ++i)
        parts << n.PropertyName(i) + QLatin1Char('=') + n.PropertyValue(i);
    return parts.join(QLatin1Char(' '));
}

// Runs a body with the process decimal separator set to sep.
template <class F> void WithSeparator(QChar sep, F body)
{
    // The separator is process-wide state. It is put back after body returns, so body must not
    // leave by an exception.
    const QChar saved = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = sep;
    body();
    FormatSettings.DecimalSeparator = saved;
}
} // namespace

TEST(VyqXmlProperties, WritesOnlyValuesThatDifferFromTheirDefaults)
{
    struct Case {
        const char *what;
        std::function<void(TVyqXmlNote &)> write;
        const char *expected;
    };
    // SetProperty takes the value first and the default second. The expected text also fixes the
    // stored forms: a bool is -1 or 0, a colour is $ with eight hex digits, and the single 0.1 is
    // written with 15 significant digits, which shows its binary rounding.
    const Case cases[] = {
        {"equal string", [](TVyqXmlNote &n) { n.SetProperty("S", "a", "a"); }, ""},
        {"string", [](TVyqXmlNote &n) { n.SetProperty("S", "a&b", ""); }, "S=a&b"},
        {"true", [](TVyqXmlNote &n) { n.SetProperty("B", true, false); }, "B=-1"},
        {"false", [](TVyqXmlNote &n) { n.SetProperty("B", false, true); }, "B=0"},
        {"negative integer", [](TVyqXmlNote &n) { n.SetProperty("I", int32_t(-12), int32_t(0)); }, "I=-12"},
        {"colour equal to default",
         [](TVyqXmlNote &n) { n.SetProperty("C", TColor32(0xFF000000u), TColor32(0xFF000000u)); }, ""},
        {"colour", [](TVyqXmlNote &n) { n.SetProperty("C", TColor32(0xFF000000u), TColor32(0xFFFFFFFFu)); },
         "C=$FF000000"},
        {"opaque red", [](TVyqXmlNote &n) { n.SetProperty("C", TColor32(0xFFFF0000u), TColor32(0)); },
         "C=$FFFF0000"},
        {"single 0.1", [](TVyqXmlNote &n) { n.SetProperty("F", 0.1f, 0.0f); }, "F=0.100000001490116"},
        {"single 1", [](TVyqXmlNote &n) { n.SetProperty("F", 1.0f, 0.0f); }, "F=1"},
        {"point (5, 0)",
         [](TVyqXmlNote &n) {
             // A point is compared member by member: X differs from its default and is written as
             // P.X, while Y equals 0 and leaves no P.Y.
             n.SetProperty("P", TPoint{5, 0}, TPoint{0, 0});
         },
         "P.X=5"},
        {"float rect right edge",
         [](TVyqXmlNote &n) {
             // The three edges that equal their defaults are left out, just as for the point.
             n.SetProperty("R", TFloatRect{0, 0, 2.5f, 0}, TFloatRect{0, 0, 0, 0});
         },
         "R.X2=2.5"},
        {"int rect",
         [](TVyqXmlNote &n) {
             // X2 and Y2 hold the right and bottom edges: the result is 3 and 4, where a width and
             // height would both be 2.
             n.SetProperty("R", TRect{1, 2, 3, 4}, TRect{0, 0, 0, 0});
         },
         "R.X1=1 R.Y1=2 R.X2=3 R.Y2=4"},
    };
    for (const Case &c : cases) {
        // Several cases use the same attribute name, so each needs an empty note of its own.
        TVyqXmlNote note(QStringLiteral("N"));
        c.write(note);
        EXPECT_EQ(Attr(note), QString::fromUtf8(c.expected)) << c.what;
    }
}

TEST(VyqXmlProperties, ReadsWithDefaultsForMissingOrUnreadableText)
{
    TVyqXmlNote n(QStringLiteral("N"));
    // AddProperty stores the text as it is given. That lets the reader meet forms SetProperty is
    // not seen to write, such as "yes", "12abc" or a decimal comma.
    for (auto [k, v] : {std::pair{"B2", "2"},
                        {"B0", "0"},
                        {"BT", "True"},
                        {"Bt", "true"},
                        {"BW", "yes"},
                        {"Ih", "$1F"},
                        {"Iw", "12abc"},
                        {"Cd", "4278190080"},
                        {"Ch", "$80FF0000"},
                        {"Fc", "1,5"},
                        {"Fp", "0.5"},
                        {"Fw", "abc"},
                        {"P.Y", "7"}})
        n.AddProperty(QString::fromUtf8(k), QString::fromUtf8(v));
    // Where text should be understood, the default is the opposite of the expected result, so a
    // reader that merely returned the default would fail. "2" counts as true, and "true" is
    // accepted in either case.
    EXPECT_TRUE(n.GetProperty("B2", false));
    EXPECT_FALSE(n.GetProperty("B0", true));
    EXPECT_TRUE(n.GetProperty("BT", false));
    EXPECT_TRUE(n.GetProperty("Bt", false));
    EXPECT_FALSE(n.GetProperty("BW", false));
    EXPECT_TRUE(n.GetProperty("Bmissing", true));
    // $ marks hexadecimal: 1F is 1 * 16 + 15 = 31. Text with a numeric start is not cut short, so
    // "12abc" gives the default 9 and not 12.
    EXPECT_EQ(n.GetProperty("Ih", int32_t(0)), 31);
    EXPECT_EQ(n.GetProperty("Iw", int32_t(9)), 9);
    // 4278190080 is 0xFF000000 in decimal. It lies above the largest signed 32-bit number, so the
    // colour reader has to accept the full unsigned range.
    EXPECT_EQ(n.GetProperty("Cd", TColor32(0)), 0xFF000000u);
    EXPECT_EQ(n.GetProperty("Ch", TColor32(0)), 0x80FF0000u);
    EXPECT_EQ(n.GetProperty("Fw", 2.0f), 2.0f);
    // The note holds P.Y but no P.X. Each member falls back by itself, which gives X = 3 from the
    // default and Y = 7 from the text.
    const TPoint p = n.GetProperty("P", TPoint{3, 4});
    EXPECT_EQ(p.X, 3);
    EXPECT_EQ(p.Y, 7);
    // Both "1,5" and "0.5" must be read under either process separator, so all four combinations
    // are run.
    for (QChar sep : {QLatin1Char('.'), QLatin1Char(',')})
        WithSeparator(sep, [&] {
            EXPECT_EQ(n.GetProperty("Fc", 0.0f), 1.5f) << sep.toLatin1();
            EXPECT_EQ(n.GetProperty("Fp", 0.0f), 0.5f) << sep.toLatin1();
        });
    // 0.1 written and read back is the same single.
    TVyqXmlNote w(QStringLiteral("W"));
    // The written text is 0.100000001490116. Nine significant digits are enough to identify a
    // single, so the exact comparison holds.
    w.SetProperty("F", 0.1f, 0.0f);
    EXPECT_EQ(w.GetProperty("F", 0.0f), 0.1f);
}

// A document saved under a "," locale loads under a "." locale and the other way round.
TEST(VyqXmlProperties, FloatsAreStoredTheSameUnderEveryLocale)
{
    // The texts are those of the stored singles, not of the literals: 12345.678f is really
    // 12345.677734375, and 1e-7f shows its rounding in the exponent form.
    const struct {
        float Value;
        const char *Text;
    } values[] = {{0.5f, "0.5"},
                  {-1.25f, "-1.25"},
                  {1e-7f, "1.0000000116861E-7"},
                  {12345.678f, "12345.677734375"},
                  {std::numeric_limits<float>::quiet_NaN(), "NAN"}};
    // German writes a decimal comma and English a point, so the two pairs cover both directions.
    const QLocale::Language comma = QLocale::German, point = QLocale::English;
    for (const auto &[writer, reader] : {std::pair{comma, point}, std::pair{point, comma}}) {
        QByteArray saved;
        {
            // The inner block ends the writer's locale before the reader's is set. Nothing but the
            // saved bytes passes from one to the other.
            testsupport::LocaleOverride locale(writer, QLocale::AnyTerritory);
            TVyqXml xml;
            xml.Root()->SetName(QStringLiteral("Root"));
            TVyqXmlNote *note = xml.Root()->CreateNote(QStringLiteral("N"));
            // None of the five values equals the default 0, so all are written as F0 to F4. NaN
            // compares unequal to everything and is written too.
            for (size_t i = 0; i < std::size(values); ++i)
                note->SetProperty(QStringLiteral("F%1").arg(i), values[i].Value, 0.0f);
            note->SetProperty(QStringLiteral("R"), TFloatRect{0.5f, -1.25f, 2.75f, 4},
                              TFloatRect{0, 0, 0, 0});
            saved = xml.SaveToBytes();
        }
        testsupport::LocaleOverride locale(reader, QLocale::AnyTerritory);
        TVyqXml xml;
        ASSERT_TRUE(xml.LoadFromBytes(saved));
        ASSERT_EQ(xml.Root()->NoteCount(), 1);
        const TVyqXmlNote *note = xml.Root()->Notes(0);
        for (size_t i = 0; i < std::size(values); ++i) {
            SCOPED_TRACE(values[i].Text);
            const QString name = QStringLiteral("F%1").arg(i);
            // The raw text is checked apart from the number, since a reader that takes both
            // separators would hide a comma in the saved document.
            EXPECT_EQ(note->PropertyText(name), QString::fromLatin1(values[i].Text));
            // "NAN" is no number to the reader: the default stands in for it.
            const float expected = std::isnan(values[i].Value) ? 9.0f : values[i].Value;
            EXPECT_EQ(note->GetProperty(name, 9.0f), expected);
        }
        // Skips the five F attributes and compares the rest, so this also requires the attributes
        // to come back in the order they were written.
        EXPECT_EQ(Attr(*note).section(QLatin1Char(' '), qsizetype(std::size(values))),
                  QStringLiteral("R.X1=0.5 R.Y1=-1.25 R.X2=2.75 R.Y2=4"));
        const TFloatRect r = note->GetProperty(QStringLiteral("R"), TFloatRect{0, 0, 0, 0});
        EXPECT_EQ(r.Left, 0.5f);
        EXPECT_EQ(r.Bottom, 4.0f);
    }
}

// Builds a small document, checks its exact layout, then takes it through bytes and through a
// string. Comparing whole byte arrays catches changes in indentation and line ends that a check of
// single values would miss.
TEST(VyqXmlDocument, LayoutAndEscapingRoundTrip)
{
    TVyqXml xml;
    xml.Root()->SetName(QStringLiteral("Root"));
    TVyqXmlNote *child = xml.Root()->CreateNote(QStringLiteral("Child"));
    // A conforming XML parser turns a raw tab or line break in an attribute into a space. This
    // value therefore survives only if those characters are escaped along with the quotes and
    // angle brackets.
    child->AddProperty(QStringLiteral("A"), QStringLiteral("<\"x\"&\r\n\ty>"));
    child->SetValue(QStringLiteral("line 1\r\nline 2 & more"));
    // A note with neither attributes nor text has to come out as a self-closing element.
    xml.Root()->CreateNote(QStringLiteral("Empty"));
    const QByteArray bytes = xml.SaveToBytes();
    // The layout is fixed down to the byte: a UTF-8 byte order mark, the declaration, CR LF line
    // ends and two spaces of indentation per level.
    EXPECT_TRUE(
        bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"
                         "<Root>\r\n  <Child A="));
    EXPECT_TRUE(bytes.endsWith("  <Empty/>\r\n</Root>\r\n"));

    TVyqXml back;
    ASSERT_TRUE(back.LoadFromBytes(bytes));
    ASSERT_EQ(back.Root()->NoteCount(), 2);
    EXPECT_EQ(back.Root()->Notes(0)->PropertyText(QStringLiteral("A")), QStringLiteral("<\"x\"&\r\n\ty>"));
    EXPECT_EQ(back.Root()->Notes(0)->Value(), QStringLiteral("line 1\r\nline 2 & more"));
    // Saving the loaded document must not add to or drop any of the layout whitespace.
    EXPECT_EQ(back.SaveToBytes(), bytes);

    const QString text = xml.SaveToString();
    // The string form starts with a byte order mark too, and LoadFromString has to accept it
    // there.
    EXPECT_EQ(text.at(0), QChar(0xFEFF));
    TVyqXml fromText;
    EXPECT_TRUE(fromText.LoadFromString(text));
    EXPECT_EQ(fromText.SaveToBytes(), bytes);

    // In order: no content, an element left open, a wrong closing tag, text without an element,
    // and two roots. Each is reported by a false result.
    for (const char *bad : {"", "<a>", "<a></b>", "text only", "<a/><b/>"})
        EXPECT_FALSE(back.LoadFromBytes(QByteArray(bad))) << bad;
}

TEST(VyqPersistence, ObjectTreeRoundTripsThroughFileStreamAndString)
{
    // List items are rebuilt from their element names on loading, so the test classes are
    // registered before anything is read.
    RegisterTestClasses();
    testsupport::TempDir dir;
    TVyqPtr<TTestDoc> doc(VyqCreate<TTestDoc>(nullptr));
    // Creating a shape with mList as its argument is what puts it in the list; no add call
    // follows, yet two items are saved and loaded.
    auto *a = VyqCreate<TTestShape>(doc->mList);
    // 0.1 has no exact binary form, so it shows up any digits lost on the way through text.
    a->mSize = 0.1f;
    a->mCaption = QStringLiteral("Hello <world>");
    auto *b = VyqCreate<TTestShapeEx>(doc->mList);
    b->mColor = 0xFFFF0000u;
    b->SetVisible(false);
    doc->SetEnable(false);

    QString text;
    ASSERT_TRUE(doc->SaveToString(text));
    EXPECT_EQ(text.at(0), QChar(0xFEFF));
    // The caption is stored as the element's text with its angle brackets escaped, and the size as
    // an attribute. Visible was not changed and so is absent.
    EXPECT_TRUE(text.contains(
        QLatin1String("<TTestShape Size=\"0.100000001490116\">Hello &lt;world&gt;</TTestShape>")));
    // The second shape was hidden and coloured but has no caption, so its element closes itself
    // and carries no Size.
    EXPECT_TRUE(text.contains(QLatin1String("<TTestShapeEx Visible=\"0\" Color=\"$FFFF0000\"/>")));
    EXPECT_TRUE(text.contains(QLatin1String("<TTestDoc Enable=\"0\">")));

    // A path that names a folder cannot be written: false, no exception.
    EXPECT_FALSE(doc->Save(dir.path()));
    const QString file2 = dir.path() + QStringLiteral("/doc.xml");
    ASSERT_TRUE(doc->Save(file2));
    QFile f(file2);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray first = f.readAll();
    f.close();

    // Form 0 loads the file and form 1 the string; both have to give the same tree.
    for (int form = 0; form < 2; ++form) {
        TVyqPtr<TTestDoc> copy(VyqCreate<TTestDoc>(nullptr));
        EXPECT_TRUE(form == 0 ? copy->Load(file2) : copy->LoadFromString(text));
        EXPECT_FALSE(copy->Enable()) << form;
        ASSERT_EQ(copy->mList->Count(), 2) << form;
        // The item must come back as a TTestShapeEx, since the colour is reached through that
        // type.
        EXPECT_EQ(dynamic_cast<TTestShapeEx *>(copy->mList->Items(1))->mColor, 0xFFFF0000u);
    }

    // A second save of what was loaded is byte-identical.
    TVyqPtr<TTestList> list(VyqCreate<TTestList>(nullptr));
    // Here the list is saved without its document, as the root of a file of its own.
    const QString listFile = dir.path() + QStringLiteral("/list.xml");
    ASSERT_TRUE(doc->mList->Save(listFile));
    ASSERT_TRUE(list->Load(listFile));
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(dynamic_cast<TTestShape *>(list->Items(0))->mSize, 0.1f);
    EXPECT_EQ(dynamic_cast<TTestShape *>(list->Items(0))->mCaption, QStringLiteral("Hello <world>"));
    EXPECT_FALSE(dynamic_cast<TTestShape *>(list->Items(1))->Visible());
    TBytesStream s1, s2;
    TVyqXml x1, x2;
    // The original list and the loaded one are written to separate documents, so equal streams
    // mean that loading lost nothing that saving writes.
    ASSERT_TRUE(doc->mList->Save(&x1, nullptr));
    ASSERT_TRUE(list->Save(&x2, nullptr));
    x1.SaveToStream(&s1);
    x2.SaveToStream(&s2);
    EXPECT_EQ(s1.Bytes(), s2.Bytes());
    // Writing leaves the position at the end of the stream, and a load from there would find no
    // data.
    s2.SetPosition(0);
    TVyqXml x3;
    ASSERT_TRUE(x3.LoadFromStream(&s2));
    EXPECT_EQ(x3.SaveToBytes(), s1.Bytes());
    EXPECT_FALSE(first.isEmpty());
}

// Covers what loading tolerates and what it refuses: foreign child elements are passed over, while
// a wrong root, broken text or a missing file gives false.
TEST(VyqPersistence, ListsSkipUnknownElementsAndRefuseWrongRoots)
{
    RegisterTestClasses();
    auto list = VyqMake<TTestList>();
    TVyqXml xml;
    // The unknown element and the comment stand between two known shapes, so a count of 2 shows
    // that loading goes on after them.
    ASSERT_TRUE(xml.LoadFromString(QStringLiteral("<TTestList><TTestShape Size=\"2\"/><NoSuchClass/><!-- "
                                                  "note --><TTestShapeEx Visible=\"0\"/></TTestList>")));
    ASSERT_TRUE(list->Load(&xml, nullptr));
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(dynamic_cast<TTestShape *>(list->Items(0))->mSize, 2.0f);

    // A deleted item is written like the others and comes back as an ordinary hidden one.
    list->Items(0)->SetDelete(true);
    QString saved;
    TVyqXml out;
    ASSERT_TRUE(list->Save(&out, nullptr));
    auto back = VyqMake<TTestList>();
    TVyqXml in;
    ASSERT_TRUE(in.LoadFromString(out.SaveToString()));
    ASSERT_TRUE(back->Load(&in, nullptr));
    // The delete mark itself does not survive the round trip. What remains of it is the hidden
    // state, so Delete is false and Visible is false.
    EXPECT_FALSE(back->Items(0)->Delete());
    EXPECT_FALSE(dynamic_cast<TTestShape *>(back->Items(0))->Visible());

    auto shape = VyqMake<TTestShape>();
    // A size of 5 appears in none of the texts below, so finding it unchanged after three refused
    // loads shows that they left the object alone.
    shape->mSize = 5;
    EXPECT_FALSE(shape->LoadFromString(QString()));
    // TTestShapeEx derives from TTestShape, yet its element is refused: the root has to name the
    // object's own class.
    EXPECT_FALSE(shape->LoadFromString(QStringLiteral("<TTestShapeEx Size=\"2\"/>")));
    EXPECT_FALSE(shape->LoadFromString(QStringLiteral("<TTestShape Size=")));
    EXPECT_EQ(shape->mSize, 5.0f);
    // A decimal comma is also accepted when a whole object is loaded.
    EXPECT_TRUE(shape->LoadFromString(QStringLiteral("<TTestShape Size=\"0,5\"/>")));
    EXPECT_EQ(shape->mSize, 0.5f);
    EXPECT_FALSE(shape->Load(QStringLiteral("/nonexistent/file.xml")));
}

TEST(VyqPersistence, SaveWithPackAddsOneFileBlock)
{
    testsupport::TempDir dir;
    auto pack = VyqMake<TVyqPacked>();
    auto shape = VyqMake<TTestShape>();
    const QString file = dir.path() + QStringLiteral("/Project.xml");
    ASSERT_TRUE(shape->Save(file, pack.get()));
    // The second save to the same path must not add a second block to the pack.
    ASSERT_TRUE(shape->Save(file, pack.get()));
    ASSERT_EQ(pack->Count(), 1);
    auto *block = dynamic_cast<TVyqPackedBlockFile *>(pack->Items(0));
    ASSERT_TRUE(block);
    // The block keeps the full path as its source but the bare file name as its destination.
    EXPECT_EQ(block->mSrcName, file);
    EXPECT_EQ(block->mDstName, QStringLiteral("Project.xml"));
}
