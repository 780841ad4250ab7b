/*
 * Checks two ini classes that share one reading interface but differ in when they touch the disk.
 * TMemIniFile works on its copy in memory and writes on UpdateFile, while TIniFile writes with
 * each change and sees changes made by others on its next read. The tests read results back
 * through the other class or as raw bytes, which fixes the line ends, the blank line between
 * sections and the encoding. The one that changes the global FormatSettings has to restore it at
 * its end.
 */
#include "platform/rtl/IniFiles.h"
#include "common/TestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{

using testsupport::WriteFileBytes;

using testsupport::ReadFileBytes;

// Holds the awkward cases: an entry before the first section, spaces around name and value, a
// quoted value, a name without "=", and Count given twice.
const char *const Fixture = "; settings written by hand\r\n"
                            "orphan=before any section\r\n"
                            "[Main]\r\n"
                            "  Title =  \"Мой фильм\"  \r\n"
                            "Count=12\r\n"
                            "Hex=$1F\r\n"
                            "Flag=true\r\n"
                            "NoValue\r\n"
                            "Count=99\r\n"
                            "\r\n"
                            "[Other]\r\n"
                            "; a comment\r\n"
                            "Key=Value\r\n";

} // namespace

TEST(IniFiles, ParsesTrimmedEntriesCaseInsensitively)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("a.ini"));
    WriteFileBytes(path, QByteArray(Fixture));
    TMemIniFile mem(path);
    TIniFile ini(path);

    // The in-memory file keeps quotes, the write-through one strips them.
    EXPECT_EQ(mem.ReadString(QStringLiteral("main"), QStringLiteral("TITLE"), QString()),
              QStringLiteral("\"Мой фильм\""));
    EXPECT_EQ(ini.ReadString(QStringLiteral("main"), QStringLiteral("TITLE"), QString()),
              QStringLiteral("Мой фильм"));
    // Both classes are driven through their common base. The casts give the list one element type.
    for (TCustomIniFile *f : {static_cast<TCustomIniFile *>(&mem), static_cast<TCustomIniFile *>(&ini)}) {
        EXPECT_EQ(f->ReadInteger(QStringLiteral("Main"), QStringLiteral("Count"), 0), 12); // first one wins
        // A "$" marks a hexadecimal number: 1F is 16 + 15 = 31.
        EXPECT_EQ(f->ReadInteger(QStringLiteral("Main"), QStringLiteral("Hex"), 0), 31);
        // Text that is no number gives the default, not 0.
        EXPECT_EQ(f->ReadInteger(QStringLiteral("Main"), QStringLiteral("Title"), -5), -5);
        // Booleans are read as integers, and 12 is true because it is not 0.
        EXPECT_TRUE(f->ReadBool(QStringLiteral("Main"), QStringLiteral("Count"), false));
        EXPECT_TRUE(f->ReadBool(QStringLiteral("Main"), QStringLiteral("Flag"), true)); // not an integer
        EXPECT_FALSE(f->ReadBool(QStringLiteral("Main"), QStringLiteral("Flag"), false));
        // An entry before the first section belongs to none, so Main does not have it.
        EXPECT_EQ(f->ReadString(QStringLiteral("Main"), QStringLiteral("orphan"), QStringLiteral("d")),
                  QStringLiteral("d"));
        EXPECT_TRUE(f->ValueExists(QStringLiteral("MAIN"), QStringLiteral("novalue")));
        EXPECT_FALSE(f->ValueExists(QStringLiteral("Main"), QStringLiteral("Key")));
        EXPECT_TRUE(f->SectionExists(QStringLiteral("other")));
        EXPECT_FALSE(f->SectionExists(QStringLiteral("Nope")));

        TStringList names;
        // The list is used again for each call, so every one must replace what the last one left.
        f->ReadSections(&names);
        EXPECT_EQ(names.ToQStringList(), QStringList({"Main", "Other"}));
        f->ReadSection(QStringLiteral("Main"), &names);
        // Both Count entries are listed, though reading the value takes the first.
        EXPECT_EQ(names.ToQStringList(), QStringList({"Title", "Count", "Hex", "Flag", "NoValue", "Count"}));
        f->ReadSectionValues(QStringLiteral("Other"), &names);
        EXPECT_EQ(names.ToQStringList(), QStringList({"Key=Value"}));
    }
}

TEST(IniFiles, IniFileRoundTripWritesThroughAtOnce)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("settings.ini"));
    // The decimal separator is global to the program. The copy lets the end of the test undo the
    // change for the tests that follow.
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = u',';
    {
        TIniFile ini(path);
        ini.WriteString(QStringLiteral("General"), QStringLiteral("Name"), QStringLiteral("Проект 1"));
        ini.WriteInteger(QStringLiteral("General"), QStringLiteral("Width"), -640);
        ini.WriteBool(QStringLiteral("General"), QStringLiteral("Loop"), true);
        ini.WriteFloat(QStringLiteral("General"), QStringLiteral("Speed"), 1.5);
        // Line breaks in a value must not reach the file, or "[Evil]" would start a section when
        // read back. Each break becomes one space, "\r\n" included.
        ini.WriteString(QStringLiteral("Recent"), QStringLiteral("File1"),
                        QStringLiteral("a\r\n[Evil]\nx=1"));
        // Already on disk before the object goes away.
        TMemIniFile other(path);
        // Read by a second object while ini is still alive, so the text cannot come from a write
        // in its destructor.
        EXPECT_EQ(other.ReadString(QStringLiteral("general"), QStringLiteral("name"), QString()),
                  QStringLiteral("Проект 1"));
    }
    // Numbers are stored with "." even under a "," locale.
    EXPECT_EQ(ReadFileBytes(path),
              QStringLiteral("[General]\r\nName=Проект 1\r\nWidth=-640\r\nLoop=1\r\nSpeed=1.5\r\n"
                             "\r\n[Recent]\r\nFile1=a [Evil] x=1\r\n")
                  .toUtf8());
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("General"), QStringLiteral("Width"), 0), -640);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("General"), QStringLiteral("Loop"), false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("General"), QStringLiteral("Speed"), 0), 1.5);
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Evil")));
    // A "," written before, or by hand, reads under any separator.
    ini.WriteString(QStringLiteral("General"), QStringLiteral("Old"), QStringLiteral("2,25"));
    // With "." as the separator now, both "2,25" and "1.5" must still read as numbers, while the
    // name gives the default -1.
    FormatSettings.DecimalSeparator = u'.';
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("General"), QStringLiteral("Old"), 0), 2.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("General"), QStringLiteral("Speed"), 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("General"), QStringLiteral("Name"), -1), -1);
    ini.DeleteKey(QStringLiteral("General"), QStringLiteral("Old"));

    // A change another writer made is seen by the next read.
    {
        // ini stays open while this object changes the same file, so the reads after it fail if
        // ini answers from what it loaded earlier.
        TMemIniFile mem(path);
        mem.WriteString(QStringLiteral("General"), QStringLiteral("Width"), QStringLiteral("800"));
        mem.DeleteKey(QStringLiteral("General"), QStringLiteral("Loop"));
        mem.UpdateFile();
    }
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("General"), QStringLiteral("Width"), 0), 800);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("General"), QStringLiteral("Loop")));
    ini.EraseSection(QStringLiteral("recent"));
    // A fresh object reads the file from disk, which shows that the section is gone there and not
    // just in ini.
    EXPECT_FALSE(TMemIniFile(path).SectionExists(QStringLiteral("Recent")));
    FormatSettings = saved;
}

TEST(IniFiles, KeepsEncodingAndCommentsWhenWritingBack)
{
    TempDir dir;
    struct Case {
        const char *name;
        TEncoding encoding;
    };
    const Case cases[] = {
        {"utf16le", TEncoding::Unicode},
        {"utf16be", TEncoding::BigEndianUnicode},
        {"utf8bom", TEncoding::UTF8},
        {"ansi", TEncoding::ANSI},
    };
    // Section, key, value and comment are all Cyrillic, so a wrong encoding shows up in the lookup
    // as well as in the bytes.
    const QString text = QStringLiteral("; заметка\r\n[Язык]\r\nКнопка=Открыть\r\n");
    for (const Case &c : cases) {
        const QString path = dir.file(QString::fromLatin1(c.name) + QStringLiteral(".ini"));
        WriteFileBytes(path, EncodingPreamble(c.encoding) + EncodeText(text, c.encoding));
        TMemIniFile mem(path);
        // No encoding is passed in, so it has to be worked out from the file's bytes.
        EXPECT_EQ(mem.Encoding(), c.encoding) << c.name;
        EXPECT_EQ(mem.ReadString(QStringLiteral("язык"), QStringLiteral("кнопка"), QString()),
                  QStringLiteral("Открыть"))
            << c.name;
        TIniFile ini(path);
        ini.WriteString(QStringLiteral("Язык"), QStringLiteral("Новая"), QStringLiteral("Строка"));
        // The new key goes to the end of its section. That is the only section, so the expected
        // file is the old text plus one line, with the comment untouched.
        const QString expected = text + QStringLiteral("Новая=Строка\r\n");
        EXPECT_EQ(ReadFileBytes(path), EncodingPreamble(c.encoding) + EncodeText(expected, c.encoding))
            << c.name;
    }

    // A new in-memory file given an encoding writes it with its mark.
    const QString fresh = dir.file(QStringLiteral("fresh.ini"));
    TMemIniFile mem(fresh, TEncoding::Unicode);
    mem.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("V"));
    EXPECT_FALSE(QFile::exists(fresh)); // nothing written before UpdateFile
    mem.UpdateFile();
    // FF FE is the byte order mark of little-endian UTF-16, written once before the text.
    EXPECT_EQ(ReadFileBytes(fresh),
              QByteArray("\xFF\xFE") + EncodeText(QStringLiteral("[S]\r\nK=V\r\n"), TEncoding::Unicode));
}

TEST(IniFiles, WriteToUnwritablePlaceRaises)
{
    TempDir dir;
    // The folder does not exist. Opening and reading treat that as an empty file and give the
    // default, and only the write raises.
    TIniFile ini(dir.file(QStringLiteral("missing/folder/x.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("def")),
              QStringLiteral("def"));
    EXPECT_THROW(ini.WriteString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")),
                 EIniFileException);
}
