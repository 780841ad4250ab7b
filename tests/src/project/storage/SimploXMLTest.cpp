/*
 * Checks how the XML reader and writer treat tags, text, escapes and damaged input. Most tests
 * load a short text or build a tree, then compare the flattened picture that Dump and DumpDoc make
 * of it, so one string comparison covers names, texts, nesting and order. Round trips write with
 * AsString and load the result into a second object, in both encodings. The reader accepts
 * malformed text and reports the first fault separately through Damage, so a successful load does
 * not mean the text was well formed.
 */
#include "src/project/storage/SimploXML.h"

#include "common/TestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{

// Expected start of the output while UTFType keeps its default; the tests put it in front of the
// bare markup they compare.
const QString Header16 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n");

// Compact picture of a tree: name[text](children...).
QString Dump(const TElementDocXML *e)
{
    QString out = e->FName + QLatin1Char('[') + e->FText + QLatin1Char(']');
    // A leaf gets no parentheses, so <a>x<b>y</b></a> becomes a[x](b[y];).
    if (!e->Elements().empty()) {
        out += QLatin1Char('(');
        for (const auto &c : e->Elements())
            out += Dump(c.get()) + QLatin1Char(';');
        out += QLatin1Char(')');
    }
    return out;
}

// Ends each top-level element with '|', so two roots stay apart from a nested pair: <a></a><b></b>
// gives a[]|b[]|. A document with no elements gives an empty string.
QString DumpDoc(const TSimploXML &xml)
{
    QString out;
    for (const auto &c : xml.Doc()->Elements())
        out += Dump(c.get()) + QLatin1Char('|');
    return out;
}

} // namespace

TEST(SimploXML, ParsesTolerantly)
{
    // Attributes are not split off: in <a x=1>v</a> the element is called "a x=1", so </a> does
    // not close it and ends up as a child named "/a". Text after a child replaces the text before
    // it, as <a>x<b/>y</a> keeps only y, while CDATA joins the text around it. Text made only of
    // spaces is dropped, but spaces around other characters stay.
    struct Case {
        const char *Text;
        // Empty where the load succeeds without producing an element: a self-closing tag counts
        // inside a parent but not at the top level.
        const char *Tree;
    } cases[] = {
        {"<a></a>", "a[]|"},
        {"<a>x<b>y</b></a>", "a[x](b[y];)|"},
        {"<a>  </a>", "a[]|"},
        {"<a> x </a>", "a[ x ]|"},
        {"<a>1 & 2 &lt;3&gt;</a>", "a[1 & 2 <3>]|"},
        {"<a&lt;b>v</a&lt;b>", "a<b[v]|"},
        // "&amp;" is an escape only before another escape's body.
        {"<a>&amp;lt; &amp;amp;gt; &amp; &amp;x &quot;</a>", "a[&lt; &amp;gt; &amp; &amp;x &quot;]|"},
        {"<r><a/></r>", "r[](a[];)|"},
        {"<a/>", ""},
        {"<a x=1>v</a>", "a x=1[v](/a[];)|"},
        {"<a><![CDATA[<b>]]></a>", "a[<b>]|"},
        {"<a>p<![cdata[<b>]]>q</a>", "a[p<b>q]|"},
        {"<a>x<b/>y</a>", "a[y](b[];)|"},
        {"junk<?xml version=\"1.0\"?>\r\n<a>v</a>", "a[v]|"},
        {"<a><b>unclosed", "a[](b[];)|"},
        {"<a></a><b></b>", "a[]|b[]|"},
        {"<a>\xc3\xa9</a>", "a[\xc3\xa9]|"}, // UTF-8 bytes, one character each, read back decoded
    };
    for (const Case &c : cases) {
        TSimploXML xml(nullptr);
        const QString text = QString::fromLatin1(c.Text);
        // Unclosed or stray tags do not make the load fail.
        ASSERT_TRUE(xml.LoadFromString(text)) << c.Text;
        EXPECT_EQ(DumpDoc(xml), QString::fromUtf8(c.Tree)) << c.Text;
    }
}

TEST(SimploXML, SaysWhereTheTextStopsBeingWellFormed)
{
    struct Case {
        const char *Text;
        // Damage is stricter than loading: a second root is reported here, although
        // ParsesTolerantly shows that both roots are kept.
        bool Damaged;
        // Child indexes of the elements open at the fault, and the children the innermost had.
        std::vector<int32_t> Open;
        // In <r><a>1</a><b>2</r> the fault is met inside b. The root is child 0 of the document
        // and b is child 1 of the root, so Open is {0, 1}, and b has no children yet, which gives
        // 0. An empty Open with a count of 1 puts the fault at the document level, after one
        // complete root.
        int32_t ChildrenRead;
    } cases[] = {
        {"<a>x<b>y</b><c/></a>", false, {}, 0},
        {"<a&lt;b>v</a&lt;b>", false, {}, 0},
        {"<a><![CDATA[<b>]]></a>", false, {}, 0},
        {"<r><x>1 > 0</x></r>", false, {}, 0},
        {"<r><a>1</a><b>2</r>", true, {0, 1}, 0},          // a close tag dropped
        {"<r><a>1</a><b>2</bb></b></r>", true, {0, 1}, 0}, // a close tag misspelt
        {"<r><a>1</a><b>2<</b></r>", true, {0, 1}, 0},     // a stray '<'
        {"<r><a>1</a><<b>2</b></r>", true, {0}, 1},
        {"<r><a>1</a></x><b>2</b></r>", true, {0}, 1}, // a close tag with nothing to close
        {"<r><a>1</a><b>2</b><c>3", true, {0, 2}, 0},  // cut off
        {"<r><a></a></r></r><b></b>", true, {}, 1},
        {"<r></r><r2><a></a></r2>", true, {}, 1},
        {"<r></>", true, {0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text);
        TSimploXML xml(nullptr);
        ASSERT_TRUE(xml.LoadFromString(QString::fromLatin1(c.Text)));
        EXPECT_EQ(xml.Damage().Found, c.Damaged);
        EXPECT_EQ(xml.Damage().Open, c.Open);
        EXPECT_EQ(xml.Damage().ChildrenRead, c.ChildrenRead);
        // The next load starts clean.
        ASSERT_TRUE(xml.LoadFromString(QStringLiteral("<a></a>")));
        EXPECT_FALSE(xml.Damage().Found);
    }
}

TEST(SimploXML, WritesAndReadsBack)
{
    TSimploXML xml(nullptr);
    // Without a root not even the header is written.
    EXPECT_EQ(xml.AsString(true), QString());
    xml.CreateRoot(QStringLiteral("a<b"));
    TElementDocXML *root = xml.Root();
    root->FText = QStringLiteral("1 & 2 > 0");
    root->AddElement(QStringLiteral("e"));
    root->AddElement(QStringLiteral("t"))->FText = QStringLiteral("Привет, 世界");
    // Names are escaped like texts. A lone '&' stays as it is because it cannot be taken for an
    // escape, and an empty element is written as an open and a close tag.
    EXPECT_EQ(xml.AsString(true),
              Header16 + QStringLiteral("<a&lt;b>1 & 2 &gt; 0<e></e><t>Привет, 世界</t></a&lt;b>"));

    TSimploXML back(nullptr);
    ASSERT_TRUE(back.LoadFromString(xml.AsString(false)));
    EXPECT_EQ(DumpDoc(back), DumpDoc(xml));

    // The UTF-8 mode writes each byte as a character; the reader decodes it again.
    xml.UTFType = TUTFType::UTF8;
    const QString utf8 = xml.AsString(true);
    EXPECT_TRUE(utf8.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")));
    ASSERT_TRUE(back.LoadFromString(utf8));
    EXPECT_EQ(DumpDoc(back), DumpDoc(xml));
}

// Every text comes back exactly; a text that read back before is stored as it was.
TEST(SimploXML, TextsRoundTripAndOldFormsStay)
{
    // An '&' is escaped only where the reader would otherwise take it for the start of an escape.
    // In "&&lt;<&" the first '&' stays, the second precedes "lt;" and becomes "&amp;", the '<'
    // becomes "&lt;" and the last '&' stays, which gives "&&amp;lt;&lt;&". "&amp;" with nothing
    // behind it needs no change.
    struct Case {
        const char16_t *Text;
        const char16_t *Stored; // nullptr: the text itself
    } cases[] = {
        {u"Tom & Jerry", nullptr},
        {u"a<b>c", u"a&lt;b&gt;c"},
        {u"clip&lt;1&gt;.mp4", u"clip&amp;lt;1&amp;gt;.mp4"},
        {u"&amp;", nullptr},
        {u"&amp;lt;", u"&amp;amp;lt;"},
        {u"&&lt;<&", u"&&amp;lt;&lt;&"},
        {u"&quot;'\"&#60;&nbsp;", nullptr},
        {u"\ttab\r\nline\n", nullptr},
        {u"Привет, 世界 ünï", nullptr},
    };
    for (const TUTFType type : {TUTFType::UTF16, TUTFType::UTF8}) {
        for (const Case &c : cases) {
            const QString text = QString::fromUtf16(c.Text);
            TSimploXML xml(nullptr);
            xml.UTFType = type;
            xml.CreateRoot(QStringLiteral("r"));
            // The same string serves as name and text, so both ways through the escaping are
            // covered.
            xml.Root()->AddElement(text)->FText = text;
            if (type == TUTFType::UTF16) {
                const QString stored = c.Stored ? QString::fromUtf16(c.Stored) : text;
                // arg() replaces all three %1 marks at once. The stored form is compared for
                // UTF-16 only, since in UTF-8 mode each character of the string is one byte and
                // non-ASCII texts look different.
                EXPECT_EQ(xml.AsString(true), Header16 + QStringLiteral("<r><%1>%1</%1></r>").arg(stored));
            }
            TSimploXML back(nullptr);
            ASSERT_TRUE(back.LoadFromString(xml.AsString(true)));
            EXPECT_EQ(DumpDoc(back), DumpDoc(xml)) << text.toStdString();
        }
    }
}

TEST(SimploXML, TextWrittenInPlaceEqualsTheString)
{
    TSimploXML xml(nullptr);
    EXPECT_EQ(xml.TextLength(false), 0);
    xml.CreateRoot(QStringLiteral("r"));
    xml.Root()->AddElement(QStringLiteral("a>"))->FText = QStringLiteral("x<y Привет");
    // A second top-level element makes the root alone and the whole document differ in length.
    xml.Doc()->AddElement(QStringLiteral("second"));
    for (const TUTFType type : {TUTFType::UTF16, TUTFType::UTF8}) {
        xml.UTFType = type;
        for (const bool onlyRoot : {true, false}) {
            const QString expected = xml.AsString(onlyRoot);
            // The length counts 16-bit units, header included, so the buffer for WriteText needs
            // twice as many bytes. A caller that reserves space by this number relies on it
            // matching what is written.
            ASSERT_EQ(xml.TextLength(onlyRoot), expected.size());
            // Written one byte past an even address, as into a stream at any position.
            QByteArray buffer(expected.size() * 2 + 1, '\0');
            xml.WriteText(onlyRoot, buffer.data() + 1);
            EXPECT_EQ(std::memcmp(buffer.constData() + 1, expected.utf16(), size_t(expected.size()) * 2), 0);
        }
    }
}

TEST(SimploXML, EmptyTextFailsAndFilesRoundTrip)
{
    TSimploXML xml(nullptr);
    int errors = 0;
    // Called once for each failed load, for empty text as well as for an unreadable file.
    xml.SetOnXMLError([&](TObject *sender) {
        EXPECT_EQ(sender, &xml);
        ++errors;
    });
    xml.CreateRoot(QStringLiteral("r"));
    // The root created just before is gone afterwards: a failed load does not keep the former
    // tree.
    EXPECT_FALSE(xml.LoadFromString(QString()));
    EXPECT_EQ(xml.Root(), nullptr);
    EXPECT_FALSE(xml.LoadFromFile(QStringLiteral("/nonexistent/x.xml")));
    EXPECT_EQ(errors, 2);

    testsupport::TempDir dir;
    xml.CreateRoot(QStringLiteral("r"));
    xml.Root()->AddElement(QStringLiteral("v"))->FText = QStringLiteral("Дом");
    ASSERT_TRUE(xml.SaveAsFile(dir.file("d.xml")));
    TSimploXML back(nullptr);
    ASSERT_TRUE(back.LoadFromFile(dir.file("d.xml")));
    EXPECT_EQ(DumpDoc(back), QStringLiteral("r[](v[Дом];)|"));
}

TEST(SimploXML, ElementOperations)
{
    TElementDocXML e;
    e.FName = QStringLiteral("p");
    e.AddElement(QStringLiteral("Item"));
    e.AddElement(QStringLiteral("item"));
    // Insert positions are clamped to the list: -5 goes to the front and 99 to the end, giving
    // first, Item, item, Item.
    e.InsertElement(-5, QStringLiteral("first"));
    e.InsertElement(99, QStringLiteral("Item"));
    ASSERT_EQ(e.Elements().size(), 4u);
    EXPECT_EQ(e.Elements()[0]->FName, QStringLiteral("first"));
    // Names are matched by case here, so "item" is not counted.
    EXPECT_EQ(e.ElementsByName(QStringLiteral("Item")).size(), 2u);
    // With four children the valid indexes are 0 to 3; anything else is refused and the list stays
    // unchanged.
    EXPECT_FALSE(e.Delete(4));
    EXPECT_FALSE(e.Delete(-1));
    EXPECT_TRUE(e.Delete(0));
    EXPECT_EQ(e.Elements()[0]->FName, QStringLiteral("Item"));
    e.FText = QStringLiteral("t");
    // Clear removes the children but leaves the element's own text.
    e.Clear();
    EXPECT_TRUE(e.Elements().empty());
    EXPECT_EQ(e.FText, QStringLiteral("t"));
}

TEST(SimploXML, DeepNestingNeitherRecursesNorCrashes)
{
    // Tags that never close nest one level per token.
    QString text;
    // Deep enough that one stack frame per level in parsing, writing or freeing the tree would be
    // likely to exhaust the stack.
    const int depth = 200000;
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("<a x>");
    TSimploXML xml(nullptr);
    ASSERT_TRUE(xml.LoadFromString(text));
    const QString out = xml.AsString(true);
    // The writer closes each element that the input left open.
    EXPECT_EQ(out.count(QStringLiteral("</a x>")), depth);
    xml.Clear();
    EXPECT_EQ(xml.Root(), nullptr);
}
