/*
 * Keeps a tree of named text elements, turns it into XML text and back, and stores that text
 * inside a binary file. For writing, the order is OpenFile, filling the tree through AddElementXML
 * and the Write methods, FlushXML, then CloseFile. For reading, OpenFile loads the whole tree at
 * once and closes its stream again, after which GetElementXML and the Read methods work on memory
 * alone. TParser accepts only what this format needs: elements without attributes, text, comments
 * and processing instructions.
 */
#include "src/effects/ProjectXml.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace
{

// The ampersand is left alone, which makes a second pass harmless. WriteString escapes a value and
// WriteElement escapes it again: "a<b" becomes "a&lt;b" and stays so. Escaping the ampersand here
// would turn it into "a&amp;lt;b".
QString EscapeText(QString s)
{
    return s.replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
}

QString UnescapeText(QString s)
{
    // The ampersand entity comes last, so that "&amp;lt;" ends as "&lt;" and is not decoded a
    // second time into "<".
    return s.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

void WriteElement(const TElementDocXML &e, QString &out)
{
    const QString name = EscapeText(e.FName);
    out += u'<' + name + u'>';
    out += EscapeText(e.FText);
    // Children follow the element's own text, with no line breaks or indentation between tags.
    for (const auto &c : e.FElements)
        WriteElement(*c, out);
    out += QStringLiteral("</") + name + u'>';
}

// A recursive descent parser with one read position, P, that moves only forward. It refers to the
// caller's string without copying it, so the string must outlive the parser. Each error leaves by
// exception through Fail, which reports P.
class TParser
{
public:
    explicit TParser(const QString &t) : T(t) {}

    std::unique_ptr<TElementDocXML> Document()
    {
        SkipMisc();
        if (P >= T.size() || T[P] != u'<')
            Fail("no root element");
        auto root = Element(0);
        SkipMisc();
        if (P < T.size())
            Fail("text after the root element");
        return root;
    }

private:
    [[noreturn]] void Fail(const char *why) const
    {
        throw EConvertError(QStringLiteral("Invalid XML at %1: %2").arg(P).arg(QLatin1String(why)));
    }
    void SkipSpace()
    {
        while (P < T.size() && T[P].isSpace())
            ++P;
    }
    // Whitespace, the declaration, comments and processing instructions.
    void SkipMisc()
    {
        // Loops because comments, instructions and whitespace may follow each other in any mix. On
        // return P is at the end or at something else, which the caller has to judge.
        for (;;) {
            SkipSpace();
            if (T.mid(P, 2) == QLatin1String("<?")) {
                const qsizetype e = T.indexOf(QLatin1String("?>"), P);
                if (e < 0)
                    Fail("unterminated declaration");
                P = e + 2;
            } else if (T.mid(P, 4) == QLatin1String("<!--")) {
                const qsizetype e = T.indexOf(QLatin1String("-->"), P);
                if (e < 0)
                    Fail("unterminated comment");
                P = e + 3;
            } else
                return;
        }
    }
    // Expects P on the opening "<" and returns with P just past the end of the element.
    std::unique_ptr<TElementDocXML> Element(int32_t depth)
    {
        // Each nesting level is a recursive call, so the limit keeps deeply nested text from
        // exhausting the stack.
        if (depth > 512)
            Fail("nesting too deep");
        ++P; // '<'
        const qsizetype end = T.indexOf(u'>', P);
        if (end < 0)
            Fail("unterminated tag");
        QString tag = T.mid(P, end - P);
        P = end + 1;
        const bool selfClosing = tag.endsWith(u'/');
        // For "<a />" the slash goes first and the trim then removes the space, leaving "a".
        if (selfClosing)
            tag.chop(1);
        tag = tag.trimmed();
        // A space left inside the tag means attributes, which are refused: "a b" is not a name. A
        // leading slash is an end tag where an element should start.
        if (tag.isEmpty() || tag.contains(u' ') || tag.startsWith(u'/'))
            Fail("bad tag");
        // WriteElement escapes names as well as text, so the name is decoded here and again in the
        // end tag before the two are compared.
        auto e = std::make_unique<TElementDocXML>(UnescapeText(tag));
        if (selfClosing)
            return e;
        QString text;
        for (;;) {
            if (P >= T.size())
                Fail("missing end tag");
            if (T[P] != u'<') {
                const qsizetype lt = T.indexOf(u'<', P);
                if (lt < 0)
                    Fail("missing end tag");
                // Text is collected in pieces, since comments or children may interrupt it.
                text += T.mid(P, lt - P);
                P = lt;
                continue;
            }
            if (T.mid(P, 4) == QLatin1String("<!--") || T.mid(P, 2) == QLatin1String("<?")) {
                SkipMisc();
                continue;
            }
            if (T.mid(P, 2) == QLatin1String("</")) {
                const qsizetype gt = T.indexOf(u'>', P);
                if (gt < 0 || UnescapeText(T.mid(P + 2, gt - P - 2).trimmed()) != e->FName)
                    Fail("mismatched end tag");
                P = gt + 1;
                // Leaves the loop with P past the end tag, where the parent carries on.
                break;
            }
            e->FElements.push_back(Element(depth + 1));
        }
        // Whitespace between child tags is layout, not a value.
        e->FText = e->FElements.empty() ? UnescapeText(text) : UnescapeText(text.trimmed());
        return e;
    }

    const QString &T;
    qsizetype P = 0;
};

} // namespace

TElementDocXML *TElementDocXML::AddElement(const QString &Name)
{
    // The parent owns the new element. The returned pointer survives later additions, because the
    // list holds pointers and not the elements themselves.
    FElements.push_back(std::make_unique<TElementDocXML>(Name));
    return FElements.back().get();
}

QString TSimploXML::AsString(bool OnlyRoot) const
{
    QString out;
    // OpenFile accepts only text that begins with this declaration, so text meant for the file
    // needs OnlyRoot false.
    if (!OnlyRoot)
        out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    if (FRoot)
        WriteElement(*FRoot, out);
    return out;
}

void TSimploXML::LoadFromString(const QString &Text)
{
    // The old tree goes first, so a parse error leaves the document empty and passes on to the
    // caller.
    FRoot.reset();
    FRoot = TParser(Text).Document();
}

TProjectFile::TProjectFile() = default;
TProjectFile::~TProjectFile() = default;

void TProjectFile::SetFileName(const QString &FileName)
{
    // An open stream belongs to the old name and is closed; setting the same name again leaves it
    // open.
    if (FileName != FFileName)
        CloseFile();
    FFileName = FileName;
}

void TProjectFile::OpenFile(bool ReadOnly, int32_t OffsetFromEnd, bool AutoClose)
{
    CloseFile();
    if (!ReadOnly) {
        // This stream stays open for FlushXML, and a failure to create the file reaches the
        // caller, unlike the read errors below.
        FFile = std::make_unique<TFileStream>(FFileName, fmCreate);
        FWriting = true;
        return;
    }
    try {
        TFileStream f(FFileName, fmOpenRead | fmShareDenyNone);
        const int64_t size = f.Size();
        // The last 8 bytes, before OffsetFromEnd bytes of other data, hold the position of the
        // text block. For 100 characters written at 0, the count takes bytes 0..3, the text 4..203
        // and the offset 204..211, so a size of 212 gives tail 204.
        const int64_t tail = size - 8 - std::max(OffsetFromEnd, 0);
        if (tail < 0)
            throw EReadError(QStringLiteral("File too short"));
        f.SetPosition(tail);
        int64_t offset = 0;
        f.ReadBuffer(&offset, 8);
        // A stored offset or length that runs past the data is refused, not followed.
        if (offset < 0 || offset + 4 > tail)
            throw EReadError(QStringLiteral("Invalid text offset"));
        f.SetPosition(offset);
        int32_t count = 0;
        f.ReadBuffer(&count, 4);
        // The count is in 16-bit characters, hence the doubling, done in 64 bits so that a large
        // count cannot overflow. In the example above, 0 + 4 + 200 just reaches tail 204.
        if (count < 0 || offset + 4 + int64_t(count) * 2 > tail)
            throw EReadError(QStringLiteral("Invalid text length"));
        QString text(count, Qt::Uninitialized);
        f.ReadBuffer(text.data(), int64_t(count) * 2);
        if (!text.startsWith(QLatin1String("<?xml")))
            throw EReadError(QStringLiteral("Invalid file header (") + text.left(64) + u')');
        // Parsing goes into a separate document, since LoadFromString drops its old tree before it
        // parses. FDoc is replaced only once everything has succeeded.
        TSimploXML doc;
        doc.LoadFromString(text);
        FDoc.SetRoot(doc.Root() ? std::unique_ptr<TElementDocXML>(new TElementDocXML(std::move(*doc.Root())))
                                : nullptr);
    } catch (const std::exception &) {
        // Reading is best effort: the document stays as it was.
    }
    (void)AutoClose;
}

void TProjectFile::FlushXML()
{
    if (!FFile || !FWriting)
        return;
    const QString text = FDoc.AsString();
    // Taken before the count is written, because the offset must point at the count. It goes last
    // so that OpenFile can find it from the end of the file; after two flushes the later block is
    // the one read.
    const int64_t offset = FFile->Position();
    const int32_t count = int32_t(text.size());
    FFile->WriteBuffer(&count, 4);
    FFile->WriteBuffer(text.constData(), int64_t(count) * 2);
    FFile->WriteBuffer(&offset, 8);
}

void TProjectFile::CloseFile()
{
    // Does not write the tree: without a FlushXML beforehand, the file lacks it. The tree itself
    // stays in memory.
    FFile.reset();
    FWriting = false;
}

TElementDocXML *TProjectFile::AddElementXML(const QString &ElementName, TElementDocXML *Root)
{
    if (Root)
        return Root->AddElement(ElementName);
    // Without a parent the new element becomes the root of the document in place of the former
    // tree, so pointers into that tree must no longer be used.
    FDoc.SetRoot(std::make_unique<TElementDocXML>(ElementName));
    return FDoc.Root();
}

TElementDocXML *TProjectFile::GetElementXML(const QString &ElementName, TElementDocXML *Root) const
{
    TElementDocXML *parent = Root ? Root : FDoc.Root();
    if (!parent)
        return nullptr;
    // Looks at direct children only and takes the first match, with exact case, whereas FindTag
    // ignores case.
    for (const auto &c : parent->FElements)
        if (c->FName == ElementName)
            return c.get();
    return nullptr;
}

void TProjectFile::WriteInteger(TElementDocXML *Element, const QString &TagName, int64_t Value)
{
    // Writers append and never replace: after two writes under one tag, the readers find the
    // first. Element must not be null here, though the readers accept null and use the root.
    Element->AddElement(TagName)->FText = QString::number(Value);
}

void TProjectFile::WriteDouble(TElementDocXML *Element, const QString &TagName, double Value)
{
    // Fifteen significant digits with a decimal point whatever the locale: 0.1 is stored as "0.1",
    // a third as 0.333333333333333.
    Element->AddElement(TagName)->FText = QString::number(Value, 'g', 15);
}

void TProjectFile::WriteBoolean(TElementDocXML *Element, const QString &TagName, bool Value)
{
    // ReadBoolean takes any nonzero integer as true, so -1 comes back as true.
    Element->AddElement(TagName)->FText = Value ? QStringLiteral("-1") : QStringLiteral("0");
}

void TProjectFile::WriteString(TElementDocXML *Element, const QString &TagName, const QString &Value)
{
    Element->AddElement(TagName)->FText = EscapeText(Value);
}

const TElementDocXML *TProjectFile::FindTag(TElementDocXML *Element, const QString &TagName) const
{
    const TElementDocXML *parent = Element ? Element : FDoc.Root();
    if (!parent)
        return nullptr;
    for (const auto &c : parent->FElements)
        if (c->FName.compare(TagName, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

QString TProjectFile::ReadString(TElementDocXML *Element, const QString &TagName,
                                 const QString &Default) const
{
    const TElementDocXML *e = FindTag(Element, TagName);
    if (!e)
        return Default;
    QString s = e->FText;
    // Parsed text is already decoded; this serves values set by WriteString and read back before
    // any save, which still hold the entities. Default stands in only for a missing tag, so an
    // empty one gives an empty string.
    return s.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"));
}

int32_t TProjectFile::ReadInteger(TElementDocXML *Element, const QString &TagName, int32_t Default) const
{
    const TElementDocXML *e = FindTag(Element, TagName);
    if (!e)
        return Default;
    bool ok = false;
    const int32_t v = e->FText.trimmed().toInt(&ok);
    // Text that is no number or does not fit in 32 bits gives Default: 3000000000 can be written
    // but not read back here.
    return ok ? v : Default;
}

double TProjectFile::ReadDouble(TElementDocXML *Element, const QString &TagName, double Default) const
{
    const TElementDocXML *e = FindTag(Element, TagName);
    if (!e)
        return Default;
    bool ok = false;
    // Accepts a decimal comma, so "0,5" reads as 0.5. With both marks, "1,234.5" becomes
    // "1.234.5", fails and gives Default.
    const double v = QString(e->FText.trimmed()).replace(u',', u'.').toDouble(&ok);
    return ok ? v : Default;
}

bool TProjectFile::ReadBoolean(TElementDocXML *Element, const QString &TagName, bool Default) const
{
    const TElementDocXML *e = FindTag(Element, TagName);
    if (!e)
        return Default;
    const QString t = e->FText.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int64_t v = t.toLongLong(&ok);
    // Words other than true and false, and empty text, end up here as Default.
    return ok ? v != 0 : Default;
}

void TProjectFile::WriteStream(TElementDocXML *Element, const QString &TagName, const QByteArray &Data)
{
    // Base64 uses no angle brackets, so no escaping is needed.
    Element->AddElement(TagName)->FText = QString::fromLatin1(Data.toBase64());
}

bool TProjectFile::ReadStream(TElementDocXML *Element, const QString &TagName, QByteArray &Data) const
{
    const TElementDocXML *e = FindTag(Element, TagName);
    if (!e)
        return false;
    // Characters outside the alphabet make the decoding fail instead of being skipped, and Data is
    // assigned only on success.
    const auto decoded = QByteArray::fromBase64Encoding(e->FText.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    Data = *decoded;
    return true;
}
