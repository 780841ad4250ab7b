/*
 * Turns XML text into a tree of named elements and back again. Every load path ends in ReadTree,
 * which fills a fresh root; when it reports failure the loader swaps in another empty root, so a
 * half-read tree is never kept. Every save path ends in WriteNote, which walks the tree
 * recursively and appends to one string. The typed SetProperty and GetProperty overloads store
 * values as attribute text, and the point and rectangle forms split into scalar ones. A caller
 * must pass the same default when reading as when writing, because a value equal to it leaves no
 * attribute behind.
 */
#include "src/graphics/VyqXml.h"

#include "platform/rtl/Streams.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/rtl/SysUtils.h"
#include "src/foundation/TimeTexts.h"

#include <QXmlStreamReader>
#include <cmath>
#include <vector>

namespace
{
// Deeper documents are refused rather than risking the stack of the code that walks them.
constexpr int kMaxDepth = 512;

// Works in one pass over the source, so the ampersand of an inserted reference is not escaped a
// second time.
QString EscapeAttribute(const QString &s)
{
    QString r;
    r.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '&':
            r += QLatin1String("&amp;");
            break;
        case '<':
            r += QLatin1String("&lt;");
            break;
        case '>':
            r += QLatin1String("&gt;");
            break;
        case '"':
            r += QLatin1String("&quot;");
            break;
        // Kept as references: a reader would turn them into blanks.
        case '\t':
            r += QLatin1String("&#9;");
            break;
        case '\n':
            r += QLatin1String("&#10;");
            break;
        case '\r':
            r += QLatin1String("&#13;");
            break;
        default:
            r += c;
        }
    }
    return r;
}

// Quotes, tabs and line feeds stay as they are here: they need escaping only inside a quoted
// attribute value.
QString EscapeText(const QString &s)
{
    QString r;
    r.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '&':
            r += QLatin1String("&amp;");
            break;
        case '<':
            r += QLatin1String("&lt;");
            break;
        case '>':
            r += QLatin1String("&gt;");
            break;
        // A reader folds CR LF into LF; the reference keeps the CR.
        case '\r':
            r += QLatin1String("&#13;");
            break;
        default:
            r += c;
        }
    }
    return r;
}

// The bytes are always UTF-8, so the declaration says so whatever Encoding holds.
constexpr QLatin1String Declaration("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n");

// Appends the element and everything below it to out. Children are finished inside the parent's
// text, so Written hears of them before it hears of the parent.
void WriteNote(const TVyqXmlNote &note, int depth, QString &out,
               const TVyqXml::TNoteWritten *written = nullptr)
{
    // Taken before the indent is added, so the reported range covers the whole line or block, from
    // its leading blanks to its final CR LF.
    const qsizetype start = out.size();
    const QString indent(depth * 2, QLatin1Char(' '));
    out += indent + QLatin1Char('<') + note.Name();
    for (int32_t i = 0; i < note.PropertyCount(); ++i)
        out += QLatin1Char(' ') + note.PropertyName(i) + QLatin1String("=\"") +
               EscapeAttribute(note.PropertyValue(i)) + QLatin1Char('"');
    // A childless element stays on one line with no padding around its value, because on reading
    // every character of such an element counts as its value.
    if (note.NoteCount() == 0) {
        if (note.Value().isEmpty())
            out += QLatin1String("/>\r\n");
        else
            out += QLatin1Char('>') + EscapeText(note.Value()) + QLatin1String("</") + note.Name() +
                   QLatin1String(">\r\n");
    } else {
        // The value goes in front of the first child, wherever its pieces stood between the
        // children when the element was read.
        out += QLatin1Char('>') + EscapeText(note.Value()) + QLatin1String("\r\n");
        for (int32_t i = 0; i < note.NoteCount(); ++i)
            WriteNote(*note.Notes(i), depth + 1, out, written);
        out += indent + QLatin1String("</") + note.Name() + QLatin1String(">\r\n");
    }
    if (written != nullptr)
        (*written)(note, start, out.size(), depth);
}

// The element tree of a reader; false on malformed input, too deep nesting or no root.
bool ReadTree(QXmlStreamReader &reader, TVyqXmlNote &root)
{
    // One open element. Whether it will have children is known only at its end tag, so both
    // versions of its text are gathered until then.
    struct Level {
        TVyqXmlNote *note;
        QString allText;   // every character, for elements without children
        QString solidText; // the segments that are not only blanks, for elements with children
    };
    std::vector<Level> stack;
    bool haveRoot = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Checked before the push: 512 elements may be open at once, and a start tag nested
            // one deeper ends the load.
            if (stack.size() >= size_t(kMaxDepth))
                return false;
            TVyqXmlNote *note = nullptr;
            if (stack.empty()) {
                if (haveRoot)
                    return false;
                haveRoot = true;
                note = &root;
                note->SetName(reader.name().toString());
            } else {
                // The raw pointer stays good while siblings are added, since the parent's list
                // holds shared pointers to separately allocated notes.
                note = stack.back().note->CreateNote(reader.name().toString());
            }
            // Attributes keep their namespace prefix, while the element names above are taken as
            // the local part alone.
            for (const QXmlStreamAttribute &a : reader.attributes())
                note->AddProperty(a.qualifiedName().toString(), a.value().toString());
            stack.push_back({note, QString(), QString()});
        } else if (token == QXmlStreamReader::EndElement) {
            if (stack.empty())
                return false;
            Level &l = stack.back();
            // With children, the blanks and line breaks that merely indent them are dropped;
            // without children, a value of three blanks stays three blanks. This must precede the
            // pop, because l refers to the top entry.
            l.note->SetValue(l.note->NoteCount() > 0 ? l.solidText : l.allText);
            stack.pop_back();
        } else if (token == QXmlStreamReader::Characters && !stack.empty()) {
            // Appended rather than assigned, because an element's text can arrive in several
            // tokens, for instance before and after a child.
            Level &l = stack.back();
            const QString text = reader.text().toString();
            l.allText += text;
            if (!reader.isWhitespace())
                l.solidText += text;
        }
    }
    // The loop also stops at a parse error, so reaching the end is not proof of a complete
    // document.
    return !reader.hasError() && haveRoot && stack.empty();
}

// Invariant settings keep the decimal separator independent of the user's locale, so a file
// written on one machine reads the same on another.
QString FloatText(float v)
{
    return FloatToStr(double(v), InvariantFormatSettings());
}

// An exact comparison without tolerance: the slightest change from the default is written, while 0
// and -0 count as equal.
bool FloatDiffers(float a, float b)
{
    // NaN never equals its default, so it is always written.
    return !(double(a) == double(b));
}
} // namespace

// ---------------------------------------------------------------------------------------------

TVyqXmlNote::TVyqXmlNote(const QString &Name, TVyqXmlNote *Parent) : mName(Name), mParent(Parent) {}

TVyqXmlNote::~TVyqXmlNote() = default;

bool TVyqXmlNote::HasProperty(const QString &Name) const
{
    for (const auto &p : mProperties)
        if (p.first == Name)
            return true;
    return false;
}

QString TVyqXmlNote::PropertyText(const QString &Name) const
{
    for (const auto &p : mProperties)
        if (p.first == Name)
            return p.second;
    return QString();
}

// Lookups stop at the first match, so adding a name again does not change what the getters return.
// Call ClearProperties before writing a note's attributes anew.
void TVyqXmlNote::AddProperty(const QString &Name, const QString &Value)
{
    mProperties.append({Name, Value});
}

TVyqXmlNote *TVyqXmlNote::FindNote(const QString &Name) const
{
    for (const auto &n : mNotes)
        if (n->Name() == Name)
            return n.get();
    return nullptr;
}

// The parent keeps ownership. The returned pointer is valid until ClearNotes or the parent's
// destruction, and the child points back at this note without owning it.
TVyqXmlNote *TVyqXmlNote::CreateNote(const QString &Name)
{
    mNotes.append(std::make_shared<TVyqXmlNote>(Name, this));
    return mNotes.last().get();
}

// An attribute that is present but empty yields the empty string, not Default; that is why
// presence is tested separately.
QString TVyqXmlNote::GetProperty(const QString &Name, const QString &Default) const
{
    return HasProperty(Name) ? PropertyText(Name) : Default;
}

// A missing attribute gives empty text, which fails to parse and so ends in Default, just like
// unreadable text. The integer and colour overloads rely on the same path.
bool TVyqXmlNote::GetProperty(const QString &Name, bool Default) const
{
    bool v = Default;
    return TryStrToBool(PropertyText(Name), v) ? v : Default;
}

int32_t TVyqXmlNote::GetProperty(const QString &Name, int32_t Default) const
{
    int32_t v = Default;
    return TryStrToInt(PropertyText(Name), v) ? v : Default;
}

// Parsed as 64 bits because opaque colours such as 0xFF000000 exceed a signed 32-bit integer. The
// mask keeps the low 32 bits, so a stored -1 reads as 0xFFFFFFFF.
TColor32 TVyqXmlNote::GetProperty(const QString &Name, TColor32 Default) const
{
    int64_t v = 0;
    return TryStrToInt64(PropertyText(Name), v) ? TColor32(uint64_t(v) & 0xFFFFFFFFu) : Default;
}

float TVyqXmlNote::GetProperty(const QString &Name, float Default) const
{
    const QString text = PropertyText(Name);
    if (text.isEmpty())
        return Default;
    return float(StrToFloatDefAnySep(text, double(Default)));
}

// Each coordinate is its own attribute and falls back separately: with only Name.X stored, Y comes
// from Default.
TPoint TVyqXmlNote::GetProperty(const QString &Name, const TPoint &Default) const
{
    return {GetProperty(Name + QLatin1String(".X"), Default.X),
            GetProperty(Name + QLatin1String(".Y"), Default.Y)};
}

TFloatPoint TVyqXmlNote::GetProperty(const QString &Name, const TFloatPoint &Default) const
{
    return {GetProperty(Name + QLatin1String(".X"), Default.X),
            GetProperty(Name + QLatin1String(".Y"), Default.Y)};
}

// X2 and Y2 hold the right and bottom edges, not a width and height.
TRect TVyqXmlNote::GetProperty(const QString &Name, const TRect &Default) const
{
    TRect r;
    r.Left = GetProperty(Name + QLatin1String(".X1"), Default.Left);
    r.Top = GetProperty(Name + QLatin1String(".Y1"), Default.Top);
    r.Right = GetProperty(Name + QLatin1String(".X2"), Default.Right);
    r.Bottom = GetProperty(Name + QLatin1String(".Y2"), Default.Bottom);
    return r;
}

TFloatRect TVyqXmlNote::GetProperty(const QString &Name, const TFloatRect &Default) const
{
    TFloatRect r;
    r.Left = GetProperty(Name + QLatin1String(".X1"), Default.Left);
    r.Top = GetProperty(Name + QLatin1String(".Y1"), Default.Top);
    r.Right = GetProperty(Name + QLatin1String(".X2"), Default.Right);
    r.Bottom = GetProperty(Name + QLatin1String(".Y2"), Default.Bottom);
    return r;
}

void TVyqXmlNote::SetProperty(const QString &Name, const QString &Value, const QString &Default)
{
    if (Value != Default)
        AddProperty(Name, Value);
}

// True is stored as -1 and false as 0. With a default of true, only false leaves an attribute.
void TVyqXmlNote::SetProperty(const QString &Name, bool Value, bool Default)
{
    if (Value != Default)
        AddProperty(Name, Value ? QStringLiteral("-1") : QStringLiteral("0"));
}

void TVyqXmlNote::SetProperty(const QString &Name, int32_t Value, int32_t Default)
{
    if (Value != Default)
        AddProperty(Name, QString::number(Value));
}

// Written as a dollar sign and eight hexadecimal digits, so 0x0000FF7F becomes $0000FF7F with its
// leading zeros.
void TVyqXmlNote::SetProperty(const QString &Name, TColor32 Value, TColor32 Default)
{
    if (Value != Default)
        AddProperty(Name, QLatin1Char('$') + IntToHex(Value, 8));
}

void TVyqXmlNote::SetProperty(const QString &Name, float Value, float Default)
{
    if (FloatDiffers(Value, Default))
        AddProperty(Name, FloatText(Value));
}

// Compared per coordinate: (5, 0) against a default of (0, 0) writes only Name.X.
void TVyqXmlNote::SetProperty(const QString &Name, const TPoint &Value, const TPoint &Default)
{
    SetProperty(Name + QLatin1String(".X"), Value.X, Default.X);
    SetProperty(Name + QLatin1String(".Y"), Value.Y, Default.Y);
}

void TVyqXmlNote::SetProperty(const QString &Name, const TFloatPoint &Value, const TFloatPoint &Default)
{
    SetProperty(Name + QLatin1String(".X"), Value.X, Default.X);
    SetProperty(Name + QLatin1String(".Y"), Value.Y, Default.Y);
}

void TVyqXmlNote::SetProperty(const QString &Name, const TRect &Value, const TRect &Default)
{
    SetProperty(Name + QLatin1String(".X1"), Value.Left, Default.Left);
    SetProperty(Name + QLatin1String(".Y1"), Value.Top, Default.Top);
    SetProperty(Name + QLatin1String(".X2"), Value.Right, Default.Right);
    SetProperty(Name + QLatin1String(".Y2"), Value.Bottom, Default.Bottom);
}

void TVyqXmlNote::SetProperty(const QString &Name, const TFloatRect &Value, const TFloatRect &Default)
{
    SetProperty(Name + QLatin1String(".X1"), Value.Left, Default.Left);
    SetProperty(Name + QLatin1String(".Y1"), Value.Top, Default.Top);
    SetProperty(Name + QLatin1String(".X2"), Value.Right, Default.Right);
    SetProperty(Name + QLatin1String(".Y2"), Value.Bottom, Default.Bottom);
}

// ---------------------------------------------------------------------------------------------

TVyqXml::TVyqXml() : mRoot(std::make_unique<TVyqXmlNote>()) {}

TVyqXml::~TVyqXml() = default;

// A file that cannot be opened or read is logged and leaves an empty root; malformed XML returns
// false without a log entry.
bool TVyqXml::LoadFromFile(const QString &FileName)
{
    try {
        TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
        return LoadFromStream(&stream);
    } catch (const Exception &) {
        LogSwallowedException("TVyqXml.LoadFromFile", FileName);
        mRoot = std::make_unique<TVyqXmlNote>();
        return false;
    }
}

// Reads from the stream's current position to its end, so a caller wanting the whole stream must
// rewind it first. Nothing left to read gives false.
bool TVyqXml::LoadFromStream(TStream *Stream)
{
    QByteArray bytes;
    const int64_t size = Stream->Size() - Stream->Position();
    if (size > 0) {
        bytes.resize(qsizetype(size));
        Stream->ReadBuffer(bytes.data(), size);
    }
    return LoadFromBytes(bytes);
}

// The old root is freed first, so note pointers taken from it are invalid after this call, whether
// it succeeds or fails.
bool TVyqXml::LoadFromBytes(const QByteArray &Bytes)
{
    mRoot = std::make_unique<TVyqXmlNote>();
    QXmlStreamReader reader(Bytes);
    if (ReadTree(reader, *mRoot))
        return true;
    mRoot = std::make_unique<TVyqXmlNote>();
    return false;
}

bool TVyqXml::LoadFromString(const QString &Text)
{
    mRoot = std::make_unique<TVyqXmlNote>();
    QString text = Text;
    // The text is already decoded, so a leading U+FEFF is only a marker and is cut off before
    // parsing.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QXmlStreamReader reader(text);
    if (ReadTree(reader, *mRoot))
        return true;
    mRoot = std::make_unique<TVyqXmlNote>();
    return false;
}

// Carries no byte-order mark; each caller puts its own in front, as three bytes or as one
// character.
QString TVyqXml::Text() const
{
    QString out = Declaration;
    WriteNote(*mRoot, 0, out);
    return out;
}

QByteArray TVyqXml::SaveToBytes() const
{
    return QByteArray("\xEF\xBB\xBF") + Text().toUtf8();
}

void TVyqXml::SaveToFile(const QString &FileName) const
{
    TFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}

void TVyqXml::SaveToStream(TStream *Stream) const
{
    const QByteArray bytes = SaveToBytes();
    Stream->WriteBuffer(bytes.constData(), bytes.size());
}

QString TVyqXml::SaveToString() const
{
    return QChar(0xFEFF) + Text();
}

// Positions count from the U+FEFF at index 0. The declaration with its CR LF takes 56 characters,
// so the root starts at 57.
QString TVyqXml::SaveToString(const TNoteWritten &Written) const
{
    QString out = QString(QChar(0xFEFF)) + Declaration;
    WriteNote(*mRoot, 0, out, &Written);
    return out;
}

// Uses the same writer as the full save, so for an unchanged note at the same Depth the result
// equals the range reported to Written, indent and final CR LF included.
QString TVyqXml::NoteText(const TVyqXmlNote &Note, int32_t Depth)
{
    QString out;
    WriteNote(Note, Depth, out);
    return out;
}
