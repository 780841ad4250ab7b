/*
 * Checks the typed reads and writes on top of the XML tree: numbers, booleans, dates and streams
 * are stored as element text and converted back when read. The tests look at the stored text as
 * well as the value, because saved projects depend on that text. Reads fall back to the caller's
 * default when a tag is absent or its text cannot be converted, except that malformed stream data
 * throws. Doubles must come out the same whatever the locale or decimal separator, so some tests
 * switch that process-wide state and put it back through scoped objects.
 */
#include "src/project/storage/DataXML.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "tests/common/LocaleOverride.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

// Switches the process decimal separator for one test.
class DecimalSeparator
{
public:
    // The old separator is saved in the initializer list, before the body overwrites it.
    explicit DecimalSeparator(QChar c) : FSaved(FormatSettings.DecimalSeparator)
    {
        FormatSettings.DecimalSeparator = c;
    }
    // Runs also when a test leaves early, so the changed separator does not leak into later tests.
    ~DecimalSeparator() { FormatSettings.DecimalSeparator = FSaved; }

private:
    QChar FSaved;
};

} // namespace

TEST(TypedXML, ValuesRoundTripAndDefaults)
{
    TDataXML data;
    TElementDocXML *root = data.AddElementXML(QStringLiteral("Root"), nullptr);
    data.WriteString(root, QStringLiteral("Name"), QStringLiteral("a<b>c"));
    // Too large for 32 bits, so a narrower type on the way would change it.
    data.WriteInteger(root, QStringLiteral("Count"), -9000000000LL);
    data.WriteDouble(root, QStringLiteral("Ratio"), 0.5);
    data.WriteDouble(root, QStringLiteral("Tiny"), 0.000001);
    data.WriteBoolean(root, QStringLiteral("On"), true);
    data.WriteString(root, QStringLiteral("Dup"), QStringLiteral("first"));
    data.WriteString(root, QStringLiteral("Dup"), QStringLiteral("second"));

    // Kept as given in memory; only the text form escapes.
    EXPECT_EQ(data.GetElementXML(QStringLiteral("Name"), nullptr)->FText, QStringLiteral("a<b>c"));
    // Typed reads ignore the case of the tag, while GetElementXML matches it exactly and finds
    // nothing for "count" below.
    EXPECT_EQ(data.ReadString(root, QStringLiteral("name"), QString()), QStringLiteral("a<b>c"));
    EXPECT_EQ(data.ReadInteger(nullptr, QStringLiteral("COUNT"), 0), -9000000000LL);
    EXPECT_EQ(data.GetElementXML(QStringLiteral("count"), nullptr), nullptr);
    EXPECT_DOUBLE_EQ(data.ReadDouble(root, QStringLiteral("Ratio"), 0), 0.5);
    EXPECT_EQ(data.GetElementXML(QStringLiteral("Tiny"), root)->FText, QStringLiteral("1E-6"));
    EXPECT_DOUBLE_EQ(data.ReadDouble(root, QStringLiteral("Tiny"), 0), 0.000001);
    // True is stored as -1; the reader accepts "1" and "True" as well.
    EXPECT_EQ(data.GetElementXML(QStringLiteral("On"), root)->FText, QStringLiteral("-1"));
    EXPECT_TRUE(data.ReadBoolean(root, QStringLiteral("On"), false));
    // Writing a name again does not replace the value a read returns: the first one wins.
    EXPECT_EQ(data.ReadString(root, QStringLiteral("Dup"), QString()), QStringLiteral("first"));
    EXPECT_EQ(data.ReadInteger(root, QStringLiteral("Missing"), 7), 7);
    // Only the low 32 bits remain: -9000000000 + 3 * 4294967296 = 3884901888.
    EXPECT_EQ(data.ReadWord(root, QStringLiteral("Count"), 0), uint32_t(-9000000000LL));
    EXPECT_TRUE(data.TagExists(root, QStringLiteral("ratio")));
    EXPECT_FALSE(data.TagExists(root, QStringLiteral("Ratios")));
    // Reads take a null parent as the root, but a write needs an explicit one and throws even
    // though a root exists.
    EXPECT_THROW(data.WriteInteger(nullptr, QStringLiteral("x"), 1), EArgumentException);

    TDataXML empty;
    // With no root at all, a null parent leads to the default.
    EXPECT_EQ(empty.ReadString(nullptr, QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_FALSE(empty.TagExists(nullptr, QStringLiteral("x")));
}

TEST(TypedXML, AnIndexFindsWhatTheReadsFind)
{
    TDataXML data;
    TElementDocXML *root = data.AddElementXML(QStringLiteral("Root"), nullptr);
    // Holds names that are prefixes of each other and names that differ only in case, which a
    // sorted or case-folded lookup could mix up.
    const char *const names[] = {"Curve_0_1", "curve_0_1", "Curve_0_10", "B", "a",
                                 "A",         "Curve_0_2", "z9",         "x"};
    int n = 0;
    // Values follow the order of writing from 1, so a result shows which duplicate was found: "a"
    // holds 5 and "A" holds 6.
    for (const char *name : names)
        data.WriteInteger(root, QString::fromLatin1(name), ++n);
    // Not a number, so both the index and the plain read have to return the default for it.
    data.WriteString(root, QStringLiteral("Text"), QStringLiteral("twelve"));

    // Built after the last write, so it covers all the elements asked for below.
    const TTagIndex index(root);
    const char *const asked[] = {"Curve_0_1", "CURVE_0_1", "Curve_0_10", "curve_0_2", "a",         "b",
                                 "Z9",        "X",         "Text",       "Curve_0",   "Curve_0_3", ""};
    for (const char *name : asked) {
        const QString tag = QString::fromLatin1(name);
        EXPECT_EQ(index.ReadInteger(tag, -1), data.ReadInteger(root, tag, -1)) << name;
        EXPECT_EQ(index.Find(tag) != nullptr, data.TagExists(root, tag)) << name;
    }
    // The first of two names that differ only in case, as the reads take it.
    EXPECT_EQ(index.ReadInteger(QStringLiteral("curve_0_1"), 0), 1);
    // Asking for "A" gives the 5 of "a", which was written earlier, and not the 6 of the exact
    // match.
    EXPECT_EQ(index.ReadInteger(QStringLiteral("A"), 0), 5);
    // An index over no element is empty and can still be asked.
    EXPECT_EQ(TTagIndex(nullptr).Find(QStringLiteral("a")), nullptr);
}

TEST(TypedXML, TextFormsOfBooleansAndDoubles)
{
    // For recognised words the default is the opposite of the expected value, so the result cannot
    // come from the default. "yes" is not recognised and returns whichever default was passed.
    struct BoolCase {
        const char *Text;
        bool Default;
        bool Expected;
    } bools[] = {{"True", false, true},  {"1", false, true},  {"0", true, false},
                 {"FALSE", true, false}, {"yes", true, true}, {"yes", false, false}};
    TProjectStream xml;
    TElementDocXML *root = xml.AddElementXML(QStringLiteral("r"), nullptr);
    for (const BoolCase &c : bools) {
        // Without this the next read would find the value of the previous case, since the first
        // element of a name wins.
        root->Clear();
        xml.WriteString(root, QStringLiteral("b"), QString::fromLatin1(c.Text));
        EXPECT_EQ(xml.ReadBoolean(root, QStringLiteral("b"), c.Default), c.Expected) << c.Text;
    }

    for (QChar sep : {QLatin1Char('.'), QLatin1Char(',')}) {
        DecimalSeparator locale(sep);
        // Both separators are accepted on reading, whichever one the process uses.
        for (const char *text : {"0,5", "0.5"}) {
            root->Clear();
            xml.WriteString(root, QStringLiteral("d"), QString::fromLatin1(text));
            EXPECT_DOUBLE_EQ(xml.ReadDouble(root, QStringLiteral("d"), 9), 0.5)
                << text << " under " << sep.toLatin1();
        }
        root->Clear();
        xml.WriteDouble(root, QStringLiteral("d"), 1.25);
        // Writing always uses a point, also while the process separator is a comma.
        EXPECT_EQ(xml.ReadString(root, QStringLiteral("d"), QString()), QStringLiteral("1.25"));
    }
    root->Clear();
    xml.WriteString(root, QStringLiteral("d"), QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(xml.ReadDouble(root, QStringLiteral("d"), 9), 9);
}

// A project saved under a "," locale opens under a "." locale and the other way round.
TEST(TypedXML, DoublesAreStoredTheSameUnderEveryLocale)
{
    // Plain notation reaches up to 15 digits before the point: 999999999999999 is written out,
    // while 1e15 becomes "1E15". Negative zero loses its sign.
    const struct {
        double Value;
        const char *Text;
    } values[] = {{0.5, "0.5"},   {-1.25, "-1.25"},
                  {1e-7, "1E-7"}, {12345.678, "12345.678"},
                  {NAN, "NAN"},   {0.0, "0"},
                  {-0.0, "0"},    {2.0, "2"},
                  {-30.0, "-30"}, {999999999999999.0, "999999999999999"},
                  {1e15, "1E15"}, {-1e15, "-1E15"}};
    const QLocale::Language comma = QLocale::German, point = QLocale::English;
    // Saves under one locale and loads under the other, then swaps them, so a dependence on either
    // side shows up.
    for (const auto &[writer, reader] : {std::pair{comma, point}, std::pair{point, comma}}) {
        QString saved;
        {
            // The inner scope ends the writer's locale before the reader's is set.
            testsupport::LocaleOverride locale(writer, QLocale::AnyTerritory);
            TDataXML data;
            TElementDocXML *root = data.AddElementXML(QStringLiteral("Project"), nullptr);
            for (size_t i = 0; i < std::size(values); ++i)
                data.WriteDouble(root, QStringLiteral("d%1").arg(i), values[i].Value);
            saved = data.SimploXML()->AsString(false);
        }
        testsupport::LocaleOverride locale(reader, QLocale::AnyTerritory);
        TDataXML data;
        ASSERT_TRUE(data.SimploXML()->LoadFromString(saved));
        TElementDocXML *root = data.SimploXML()->Root();
        ASSERT_NE(root, nullptr);
        for (size_t i = 0; i < std::size(values); ++i) {
            SCOPED_TRACE(values[i].Text);
            const QString tag = QStringLiteral("d%1").arg(i);
            EXPECT_EQ(data.ReadString(root, tag, QString()), QString::fromLatin1(values[i].Text));
            // "NAN" is no number to the reader: the default stands in for it.
            const double expected = std::isnan(values[i].Value) ? 9 : values[i].Value;
            // Compared without tolerance, so the text has to keep these values exactly. Negative
            // zero passes although it is stored as "0", because the two compare equal.
            EXPECT_EQ(data.ReadDouble(root, tag, 9), expected);
        }
    }
}

TEST(TypedXML, DateTimeKeepsTheDateOnly)
{
    TProjectStream xml;
    TElementDocXML *root = xml.AddElementXML(QStringLiteral("r"), nullptr);
    xml.WriteDateTime(root, QStringLiteral("t"), EncodeDateTime(2021, 3, 5, 14, 7, 9, 0));
    // Day, month and year come first, then the time, none padded with zeros.
    EXPECT_EQ(xml.ReadString(root, QStringLiteral("t"), QString()), QStringLiteral("5.3.2021 14:7:9"));
    const TDateTime def = EncodeDate(2000, 1, 1);
    // The time is in the stored text but is dropped on reading, so 14:07:09 comes back as
    // midnight.
    EXPECT_DOUBLE_EQ(xml.ReadDateTime(root, QStringLiteral("t"), def), EncodeDate(2021, 3, 5));

    // "31.2.2021" names no real day, "12" has no second part and 70000 is no month, so each gives
    // the default. "7.x" keeps its day and ends up in the month and year of the default, 7 January
    // 2000.
    struct Case {
        const char *Text;
        TDateTime Expected;
    } cases[] = {{"31.2.2021", def}, {"12", def}, {"7.x", EncodeDate(2000, 1, 7)}, {"9.70000.1", def}};
    for (const Case &c : cases) {
        root->Clear();
        xml.WriteString(root, QStringLiteral("t"), QString::fromLatin1(c.Text));
        EXPECT_DOUBLE_EQ(xml.ReadDateTime(root, QStringLiteral("t"), def), c.Expected) << c.Text;
    }
}

TEST(TypedXML, DataStreamsAsHexText)
{
    TDataXML data;
    TElementDocXML *root = data.AddElementXML(QStringLiteral("r"), nullptr);
    TMemoryStream src;
    const char bytes[] = {'\x00', '\xAB', '\x10'};
    src.WriteBuffer(bytes, 3);
    // The source stands at its end after WriteBuffer, yet all three bytes are written, so the
    // caller need not rewind it.
    data.WriteStream(root, QStringLiteral("S"), &src);
    TElementDocXML *s = data.GetElementXML(QStringLiteral("S"), root);
    ASSERT_NE(s, nullptr);
    // The element's own text is the size in bytes; the content sits in the child StreamData, two
    // hex digits per byte.
    EXPECT_EQ(s->FText, QStringLiteral("3"));
    EXPECT_EQ(data.ReadString(s, QStringLiteral("StreamData"), QString()), QStringLiteral("00AB10"));

    TMemoryStream dst;
    // Filled with more than the 3 bytes to come, so old content that survived the read would show
    // up in the size.
    dst.WriteBuffer("longer content", 14);
    EXPECT_EQ(data.ReadStream(root, QStringLiteral("S"), &dst), 3);
    EXPECT_EQ(QByteArray(dst.Memory(), dst.Size()), QByteArray(bytes, 3));
    // Unlike the typed value reads, the stream lookup respects case: "s" does not find "S" and 0
    // is returned.
    EXPECT_EQ(data.ReadStream(root, QStringLiteral("s"), &dst), 0);

    // 'G' is no hex digit; damaged content raises an error here instead of counting as zero bytes
    // read.
    s->Elements()[0]->FText = QStringLiteral("0G1");
    EXPECT_THROW(data.ReadStream(root, QStringLiteral("S"), &dst), EConvertError);
}
