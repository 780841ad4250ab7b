/*
 * Parses an ini file into a list of sections that keeps comments and blank lines beside the keys,
 * and composes the text again for saving. Both file classes hold one such parsed copy and forward
 * to it. One loads it at construction and writes it back on UpdateFile; the other compares the
 * file's size and time before each access and saves after each change. The typed reads and writes
 * of the base class all go through the virtual ReadString and WriteString, so they follow the
 * rules of whichever subclass is in use.
 */
#include "platform/rtl/IniFiles.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QSaveFile>
#include <sys/stat.h>
#include <vector>

// Named, not anonymous: the file's data class below has external linkage and holds them.
namespace rtl_ini
{

// A key fills Name and Value and leaves Raw empty; a kept line fills Raw alone. Code that walks
// Entries has to test IsKey first, or comments would show up as keys with empty names.
struct TIniEntry {
    QString Name;
    QString Value;
    bool IsKey = true; // false: a comment or blank line kept as Raw
    QString Raw;
};

struct TIniSection {
    QString Name;
    std::vector<TIniEntry> Entries;
};

} // namespace rtl_ini

namespace
{
using rtl_ini::TIniEntry;
using rtl_ini::TIniSection;

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Written text passes through here because a line break inside a value would be parsed as a new
// line on the next load.
QString OneLine(const QString &s)
{
    if (!s.contains(u'\r') && !s.contains(u'\n'))
        return s;
    QString r = s;
    // The pair goes first so that it becomes one space: "a\r\nb" gives "a b", where replacing the
    // characters singly would give two spaces.
    r.replace(QLatin1String("\r\n"), QLatin1String(" "));
    r.replace(u'\r', u' ');
    r.replace(u'\n', u' ');
    return r;
}

} // namespace

// The parsed file: sections in file order with their lines.
class TIniData
{
public:
    std::vector<QString> Preamble; // lines before the first section, kept for writing
    std::vector<TIniSection> Sections;
    TEncoding Encoding = TEncoding::Default;

    void Clear()
    {
        Preamble.clear();
        Sections.clear();
    }

    // Reads the file when it exists; a marked file keeps its mark's encoding, an unmarked one is read
    // with unmarked (or detected when unmarked is Default).
    void Load(const QString &fileName, TEncoding unmarked)
    {
        Clear();
        // Set before the early return, so that a file that does not exist yet is later written in
        // the caller's encoding.
        Encoding = unmarked;
        QFile f(fileName);
        if (!f.exists() || !f.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = f.readAll();
        TEncoding enc = unmarked;
        QString text;
        const int skip = DetectPreamble(bytes, enc);
        // A mark outranks the caller's choice, and its bytes are skipped so that they do not
        // become part of the first line.
        if (skip > 0)
            text = DecodeText(bytes.mid(skip), enc);
        else if (unmarked == TEncoding::Default)
            text = DecodeUnmarkedText(bytes, enc);
        else
            text = DecodeText(bytes, unmarked);
        Encoding = enc;
        Parse(text);
    }

    void Parse(const QString &text)
    {
        // Null until the first header. It points into Sections, which may move its elements when
        // it grows, so it is taken afresh after each push_back.
        TIniSection *cur = nullptr;
        TStringList lines;
        lines.SetText(text);
        for (int32_t i = 0; i < lines.Count(); ++i) {
            const QString raw = lines[i];
            const QString line = raw.trimmed();
            // Tested before the header and key forms, so ";[Old]" and ";a=1" stay comments. The
            // untrimmed line is stored, which keeps its indentation on writing.
            if (line.isEmpty() || line.startsWith(u';')) {
                if (cur)
                    cur->Entries.push_back(TIniEntry{QString(), QString(), false, raw});
                else
                    Preamble.push_back(raw);
                continue;
            }
            if (line.startsWith(u'[') && line.endsWith(u']')) {
                const QString name = line.mid(1, line.size() - 2).trimmed();
                // A repeated header, in whatever case, continues the section already there. Names
                // in Sections therefore stay unique, and the lookups and EraseSection can stop at
                // the first match.
                cur = FindSection(name);
                if (!cur) {
                    Sections.push_back(TIniSection{name, {}});
                    cur = &Sections.back();
                }
                continue;
            }
            if (!cur) {
                Preamble.push_back(raw);
                continue;
            }
            // The first '=' splits the line, so "a = b=c" gives the name "a" and the value "b=c".
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0)
                cur->Entries.push_back(TIniEntry{line, QString(), true, QString()});
            else
                cur->Entries.push_back(
                    TIniEntry{line.left(eq).trimmed(), line.mid(eq + 1).trimmed(), true, QString()});
        }
    }

    // Key lines are rebuilt from their parts, so "a = 1" comes out as "a=1" and a bare "a" as
    // "a=". Kept lines come out as read, and each line ends in CR LF whatever the file had before.
    QString Compose() const
    {
        QString out;
        for (const QString &l : Preamble)
            out += l + QLatin1String("\r\n");
        for (const TIniSection &s : Sections) {
            out += u'[' + s.Name + QLatin1String("]\r\n");
            for (const TIniEntry &e : s.Entries)
                out += (e.IsKey ? e.Name + u'=' + e.Value : e.Raw) + QLatin1String("\r\n");
        }
        return out;
    }

    // Writes the whole file at once (a crash leaves the old file, not half a new one).
    void Save(const QString &fileName) const
    {
        QByteArray bytes = EncodingPreamble(Encoding);
        bytes += EncodeText(Compose(), Encoding);
        QSaveFile f(fileName);
        // QSaveFile replaces the target only in commit. If any of the three steps fails, the throw
        // leaves the target as it was and the temporary file is discarded.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            throw EIniFileException(QStringLiteral("Unable to write to %1").arg(fileName));
    }

    // The pointer is good only until Sections next grows or loses an element; the same holds for
    // FindKey and the section's Entries.
    TIniSection *FindSection(const QString &name)
    {
        for (TIniSection &s : Sections)
            if (SameName(s.Name, name))
                return &s;
        return nullptr;
    }

    TIniEntry *FindKey(const QString &section, const QString &ident)
    {
        TIniSection *s = FindSection(section);
        if (!s)
            return nullptr;
        for (TIniEntry &e : s->Entries)
            if (e.IsKey && SameName(e.Name, ident))
                return &e;
        return nullptr;
    }

    void Write(const QString &section, const QString &ident, const QString &value)
    {
        // Cleaned before the lookup, so that the names compared have the form Parse would give
        // them. Otherwise " Key " would miss an existing "Key" and add a second one.
        const QString sec = OneLine(section).trimmed();
        const QString key = OneLine(ident).trimmed();
        const QString val = OneLine(value).trimmed();
        if (TIniEntry *e = FindKey(sec, key)) {
            // Only the value changes; the key keeps its place and the spelling it has in the file.
            e->Value = val;
            return;
        }
        TIniSection *s = FindSection(sec);
        if (!s) {
            // A blank line between sections, as files written by hand have.
            if (!Sections.empty()) {
                auto &prev = Sections.back().Entries;
                // Skipped when the previous section already ends in a blank line, so adding
                // sections does not pile up empty lines.
                if (prev.empty() || prev.back().IsKey || !prev.back().Raw.trimmed().isEmpty())
                    prev.push_back(TIniEntry{QString(), QString(), false, QString()});
            }
            Sections.push_back(TIniSection{sec, {}});
            s = &Sections.back();
        }
        // New keys go after the section's last key, before trailing blank lines.
        auto pos = s->Entries.end();
        // With the entries "a=1", blank, blank, pos steps back twice and the new key lands right
        // after "a=1". A trailing comment stops the walk, so the key then goes below that comment.
        while (pos != s->Entries.begin() && !(pos - 1)->IsKey && (pos - 1)->Raw.trimmed().isEmpty())
            --pos;
        s->Entries.insert(pos, TIniEntry{key, val, true, QString()});
    }

    void ReadSection(const QString &section, TStrings *strings)
    {
        strings->Clear();
        if (TIniSection *s = FindSection(section))
            for (const TIniEntry &e : s->Entries)
                if (e.IsKey)
                    strings->Add(e.Name);
    }

    void ReadSections(TStrings *strings) const
    {
        strings->Clear();
        for (const TIniSection &s : Sections)
            strings->Add(s.Name);
    }

    void ReadSectionValues(const QString &section, TStrings *strings)
    {
        strings->Clear();
        if (TIniSection *s = FindSection(section))
            for (const TIniEntry &e : s->Entries)
                if (e.IsKey)
                    strings->Add(e.Name + u'=' + e.Value);
    }

    // Comments and blank lines stored in the section go with it. The result tells the caller
    // whether anything changed and so whether a save is needed.
    bool EraseSection(const QString &section)
    {
        for (auto it = Sections.begin(); it != Sections.end(); ++it)
            if (SameName(it->Name, section)) {
                Sections.erase(it);
                return true;
            }
        return false;
    }

    bool DeleteKey(const QString &section, const QString &ident)
    {
        TIniSection *s = FindSection(section);
        if (!s)
            return false;
        for (auto it = s->Entries.begin(); it != s->Entries.end(); ++it)
            if (it->IsKey && SameName(it->Name, ident)) {
                s->Entries.erase(it);
                return true;
            }
        return false;
    }
};

// ---- TCustomIniFile ----

TCustomIniFile::TCustomIniFile(const QString &fileName) : FFileName(fileName) {}

TCustomIniFile::~TCustomIniFile() = default;

int32_t TCustomIniFile::ReadInteger(const QString &section, const QString &ident, int32_t defaultValue)
{
    // The empty default makes a missing key and an empty value look alike, and both return
    // defaultValue.
    const QString s = ReadString(section, ident, QString());
    return s.isEmpty() ? defaultValue : StrToIntDef(s, defaultValue);
}

void TCustomIniFile::WriteInteger(const QString &section, const QString &ident, int32_t value)
{
    WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue)
{
    // The default travels as 1 or 0, so it comes back unchanged when the text is missing or is not
    // a number.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const QString &section, const QString &ident, double defaultValue)
{
    // Written with "."; a file written with "," (an older one, or by hand) reads too.
    QString s = ReadString(section, ident, QString());
    // "1,5" becomes "1.5", which matches the invariant settings used for parsing.
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s.isEmpty() ? defaultValue : StrToFloatDef(s, defaultValue, InvariantFormatSettings());
}

void TCustomIniFile::WriteFloat(const QString &section, const QString &ident, double value)
{
    WriteString(section, ident, FloatToStr(value, InvariantFormatSettings()));
}

// Built on the virtual ReadSections, so it works for each subclass without knowing how the
// subclass stores its data.
bool TCustomIniFile::SectionExists(const QString &section)
{
    TStringList sections;
    ReadSections(&sections);
    for (int32_t i = 0; i < sections.Count(); ++i)
        if (SameName(sections[i], section))
            return true;
    return false;
}

bool TCustomIniFile::ValueExists(const QString &section, const QString &ident)
{
    TStringList keys;
    ReadSection(section, &keys);
    return keys.IndexOf(ident) >= 0;
}

// ---- TMemIniFile ----

TMemIniFile::TMemIniFile(const QString &fileName) : TMemIniFile(fileName, TEncoding::Default) {}

TMemIniFile::TMemIniFile(const QString &fileName, TEncoding encoding)
    : TCustomIniFile(fileName), FData(std::make_unique<TIniData>())
{
    FData->Load(fileName, encoding);
}

// Defined here, where TIniData is complete; the header only declares it, and unique_ptr needs the
// full type to delete it.
TMemIniFile::~TMemIniFile() = default;

QString TMemIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue)
{
    const TIniEntry *e = FData->FindKey(section, ident);
    return e ? e->Value : defaultValue;
}

void TMemIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    FData->Write(section, ident, value);
}

void TMemIniFile::ReadSection(const QString &section, TStrings *strings)
{
    FData->ReadSection(section, strings);
}

void TMemIniFile::ReadSections(TStrings *strings)
{
    FData->ReadSections(strings);
}

void TMemIniFile::ReadSectionValues(const QString &section, TStrings *strings)
{
    FData->ReadSectionValues(section, strings);
}

// The result is not needed, since nothing reaches the file before UpdateFile.
void TMemIniFile::EraseSection(const QString &section)
{
    FData->EraseSection(section);
}

void TMemIniFile::DeleteKey(const QString &section, const QString &ident)
{
    FData->DeleteKey(section, ident);
}

void TMemIniFile::UpdateFile()
{
    FData->Save(FileName());
}

TEncoding TMemIniFile::Encoding() const
{
    return FData->Encoding;
}

// Affects the next UpdateFile only; text already loaded is not decoded again.
void TMemIniFile::SetEncoding(TEncoding encoding)
{
    FData->Encoding = encoding;
}

// ---- TIniFile ----

TIniFile::TIniFile(const QString &fileName) : TCustomIniFile(fileName), FData(std::make_unique<TIniData>())
{
    Refresh();
}

TIniFile::~TIniFile() = default;

// Reloads when the file's size or modification time differs from the last load or save. A missing
// file counts as -1 and -1, so a new object on a missing file has nothing to load, while a file
// deleted later causes a reload that empties the data.
void TIniFile::Refresh()
{
    struct stat st {
    };
    int64_t size = -1, time = -1;
    if (::stat(QFile::encodeName(FileName()).constData(), &st) == 0) {
        size = st.st_size;
        // Seconds and nanoseconds join in one number, so 2 s and 5 ns give 2000000005, and two
        // writes within the same second can still be told apart.
        time = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    if (size == FLoadedSize && time == FLoadedTime)
        return;
    FData->Load(FileName(), TEncoding::Default);
    // These are the values taken before the load. If the file changes in between, the next call
    // sees a difference and loads again.
    FLoadedSize = size;
    FLoadedTime = time;
}

void TIniFile::Save()
{
    FData->Save(FileName());
    // Forgotten first, so that a failed stat leaves no old stamp behind. Recording the new one
    // keeps the next Refresh from reading back this object's own write.
    FLoadedSize = -1;
    FLoadedTime = -1;
    struct stat st {
    };
    if (::stat(QFile::encodeName(FileName()).constData(), &st) == 0) {
        FLoadedSize = st.st_size;
        FLoadedTime = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
}

QString TIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue)
{
    Refresh();
    const TIniEntry *e = FData->FindKey(section, ident);
    if (!e)
        return defaultValue;
    const QString &v = e->Value;
    // The length test keeps a lone quote from counting as both ends. One pair is removed, so '"a"'
    // in double quotes inside single ones keeps the inner pair, and a value with unlike ends is
    // returned whole.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    // Must come before the write: Save replaces the whole file, so a stale copy would undo what
    // other writers have changed.
    Refresh();
    FData->Write(section, ident, value);
    Save();
}

void TIniFile::ReadSection(const QString &section, TStrings *strings)
{
    Refresh();
    FData->ReadSection(section, strings);
}

void TIniFile::ReadSections(TStrings *strings)
{
    Refresh();
    FData->ReadSections(strings);
}

// Values are listed as stored, with any surrounding quotes; ReadString is where those are removed.
void TIniFile::ReadSectionValues(const QString &section, TStrings *strings)
{
    Refresh();
    FData->ReadSectionValues(section, strings);
}

void TIniFile::EraseSection(const QString &section)
{
    Refresh();
    // An unknown section leaves the file and its time untouched.
    if (FData->EraseSection(section))
        Save();
}

void TIniFile::DeleteKey(const QString &section, const QString &ident)
{
    Refresh();
    if (FData->DeleteKey(section, ident))
        Save();
}

void TIniFile::UpdateFile() {}
