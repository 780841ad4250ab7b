#include "src/project/storage/SimploXML.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "src/project/storage/SimploXMLUtils.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <new>

namespace
{

// Each byte of the UTF-8 form becomes one character.
QString BytesAsChars(const QString &Text)
{
    const QByteArray utf8 = Text.toUtf8();
    QString result(utf8.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < utf8.size(); ++i)
        result[i] = QChar(char16_t(uint8_t(utf8[i])));
    return result;
}

// Whether Text goes out changed: escaped, or as bytes when Utf8.
bool NeedsChange(QStringView Text, bool Utf8)
{
    if (Utf8)
        for (const QChar c : Text)
            if (c.unicode() >= 0x80)
                return true;
    return NeedsXMLEscape(Text);
}

// Counts the units of the text form.
struct TLengthSink {
    void Put(QStringView Piece) { Length += Piece.size(); }
    void Put(char16_t) { ++Length; }
    qsizetype Length = 0;
};

// Copies the units of the text form, in the machine's byte order, to memory of any alignment.
struct TCopySink {
    void Put(QStringView Piece)
    {
        const size_t bytes = size_t(Piece.size()) * sizeof(char16_t);
        if (bytes > 0)
            std::memcpy(Out, Piece.utf16(), bytes);
        Out += bytes;
    }
    void Put(char16_t Unit)
    {
        std::memcpy(Out, &Unit, sizeof(Unit));
        Out += sizeof(Unit);
    }
    char *Out;
};

// Sink gets EscapeXMLText(Text), as bytes when Utf8; text that neither changes goes in as it is.
template <class TSink> void PutEscaped(TSink &Sink, const QString &Text, bool Utf8)
{
    if (!NeedsChange(Text, Utf8)) {
        Sink.Put(QStringView(Text));
        return;
    }
    const QString escaped = EscapeXMLText(Text);
    Sink.Put(QStringView(Utf8 ? BytesAsChars(escaped) : escaped));
}

// The text form, piece by piece: the header line, CR LF, then the top-level elements (only the
// first when OnlyRoot). An explicit stack of (element, next child) keeps deep trees off the call
// stack.
template <class TSink> void Serialize(const TElementDocXML &Doc, bool OnlyRoot, bool Utf8, TSink &Sink)
{
    Sink.Put(Utf8 ? QStringView(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")
                  : QStringView(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"));
    struct Frame {
        const TElementDocXML *Element;
        size_t Next;
    };
    std::vector<Frame> stack;
    auto open = [&](const TElementDocXML *e) {
        Sink.Put(u'<');
        PutEscaped(Sink, e->FName, false);
        Sink.Put(u'>');
        PutEscaped(Sink, e->FText, Utf8);
        stack.push_back(Frame{e, 0});
    };
    const auto &top = Doc.Elements();
    const size_t topCount = OnlyRoot ? std::min<size_t>(1, top.size()) : top.size();
    for (size_t t = 0; t < topCount; ++t) {
        open(top[t].get());
        while (!stack.empty()) {
            Frame &f = stack.back();
            if (f.Next < f.Element->Elements().size()) {
                const TElementDocXML *child = f.Element->Elements()[f.Next++].get();
                open(child);
            } else {
                Sink.Put(u'<');
                Sink.Put(u'/');
                PutEscaped(Sink, f.Element->FName, false);
                Sink.Put(u'>');
                stack.pop_back();
            }
        }
    }
}

bool IsWellFormedUtf8(const QByteArray &b)
{
    qsizetype i = 0;
    const qsizetype n = b.size();
    auto cont = [&](qsizetype k) { return k < n && (uint8_t(b[k]) & 0xC0) == 0x80; };
    while (i < n) {
        const uint8_t c = uint8_t(b[i]);
        if (c < 0x80) {
            ++i;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (!cont(i + 1))
                return false;
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (i + 1 >= n)
                return false;
            const uint8_t c1 = uint8_t(b[i + 1]);
            const bool ok1 = c == 0xE0   ? (c1 >= 0xA0 && c1 <= 0xBF)
                             : c == 0xED ? (c1 >= 0x80 && c1 <= 0x9F)
                                         : (c1 & 0xC0) == 0x80;
            if (!ok1 || !cont(i + 2))
                return false;
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (i + 1 >= n)
                return false;
            const uint8_t c1 = uint8_t(b[i + 1]);
            const bool ok1 = c == 0xF0   ? (c1 >= 0x90 && c1 <= 0xBF)
                             : c == 0xF4 ? (c1 >= 0x80 && c1 <= 0x8F)
                                         : (c1 & 0xC0) == 0x80;
            if (!ok1 || !cont(i + 2) || !cont(i + 3))
                return false;
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

// Text written byte-per-character as UTF-8 is decoded; anything else stands. Only texts made of
// characters 0..255 can be such bytes, so UTF-16 text beyond that range is never touched.
QString DecodeTokenText(const QString &Text)
{
    // Plain ASCII, the common case, stands as it is without a copy.
    bool high = false;
    for (const QChar c : Text) {
        if (c.unicode() > 0xFF)
            return Text;
        high = high || c.unicode() >= 0x80;
    }
    if (!high)
        return Text;
    QByteArray bytes(Text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Text.size(); ++i)
        bytes[i] = char(Text.at(i).unicode());
    if (!IsWellFormedUtf8(bytes))
        return Text;
    return QString::fromUtf8(bytes);
}

bool ClosesElement(const QString &Token, const TElementDocXML *Element)
{
    return Token.size() == Element->FName.size() + 1 && Token.startsWith(QLatin1Char('/')) &&
           QStringView(Token).mid(1) == Element->FName;
}

} // namespace

TElementDocXML::~TElementDocXML()
{
    Clear();
}

TElementDocXML *TElementDocXML::AddElement(const QString &ElementName)
{
    auto element = std::make_unique<TElementDocXML>();
    element->FName = ElementName;
    FElements.push_back(std::move(element));
    return FElements.back().get();
}

TElementDocXML *TElementDocXML::InsertElement(int32_t Index, const QString &ElementName)
{
    const auto at = std::clamp<int64_t>(Index, 0, int64_t(FElements.size()));
    auto element = std::make_unique<TElementDocXML>();
    element->FName = ElementName;
    return FElements.insert(FElements.begin() + at, std::move(element))->get();
}

bool TElementDocXML::Delete(int32_t Index)
{
    if (Index < 0 || size_t(Index) >= FElements.size())
        return false;
    std::unique_ptr<TElementDocXML> gone = std::move(FElements[size_t(Index)]);
    FElements.erase(FElements.begin() + Index);
    return true;
}

TBlockDocXML TElementDocXML::ElementsByName(const QString &ElementName) const
{
    TBlockDocXML result;
    for (const auto &e : FElements)
        if (e->FName == ElementName)
            result.push_back(e.get());
    return result;
}

void TElementDocXML::Clear()
{
    // Children are detached before they die, so each destructor sees no grandchildren.
    std::vector<std::unique_ptr<TElementDocXML>> pending = std::move(FElements);
    FElements.clear();
    while (!pending.empty()) {
        std::unique_ptr<TElementDocXML> e = std::move(pending.back());
        pending.pop_back();
        for (auto &child : e->FElements)
            pending.push_back(std::move(child));
        e->FElements.clear();
    }
}

TSimploXML::TSimploXML(TComponent *AOwner) : TComponent(AOwner), FDoc(std::make_unique<TElementDocXML>()) {}

TSimploXML::~TSimploXML() = default;

TElementDocXML *TSimploXML::Root() const
{
    const auto &top = FDoc->Elements();
    return top.empty() ? nullptr : top.front().get();
}

void TSimploXML::Clear()
{
    FDoc->Clear();
    FDamage = TXMLDamage();
}

void TSimploXML::CreateRoot(const QString &RootName)
{
    Clear();
    FDoc->AddElement(RootName);
}

QString TSimploXML::AsString(bool OnlyRoot) const
{
    if (!Root())
        return QString();
    // Sized first, so the text is built in place without growing.
    QString out(TextLength(OnlyRoot), Qt::Uninitialized);
    WriteText(OnlyRoot, out.data());
    return out;
}

qsizetype TSimploXML::TextLength(bool OnlyRoot) const
{
    if (!Root())
        return 0;
    TLengthSink sink;
    Serialize(*FDoc, OnlyRoot, UTFType == TUTFType::UTF8, sink);
    return sink.Length;
}

void TSimploXML::WriteText(bool OnlyRoot, void *Out) const
{
    if (!Root())
        return;
    TCopySink sink{static_cast<char *>(Out)};
    Serialize(*FDoc, OnlyRoot, UTFType == TUTFType::UTF8, sink);
}

void TSimploXML::Fail()
{
    if (FOnXMLError)
        FOnXMLError(this);
}

bool TSimploXML::LoadFromString(const QString &XMLText)
{
    Clear();
    if (XMLText.isEmpty()) {
        Fail();
        return false;
    }
    TTagList tokens;
    try {
        tokens = SplitXMLTags(XMLText);
    } catch (const std::bad_alloc &) {
        LogSwallowedException("TSimploXML.LoadFromString");
        tokens.clear();
        FDamage.Found = true;
    }
    std::vector<TElementDocXML *> stack{FDoc.get()};
    // The index of each open element (stack[1] on) among its parent's children.
    std::vector<int32_t> at;
    const auto damaged = [&] {
        if (FDamage.Found)
            return;
        FDamage.Found = true;
        FDamage.Open = at;
        FDamage.ChildrenRead = int32_t(stack.back()->FElements.size());
    };
    const auto push = [&](TElementDocXML *Parent, const QString &Name) {
        TElementDocXML *e = Parent->AddElement(Name);
        at.push_back(int32_t(Parent->FElements.size()) - 1);
        stack.push_back(e);
    };
    try {
        size_t k = 0;
        while (k < tokens.size() && !tokens[k].IsTag)
            ++k;
        for (; k < tokens.size(); ++k) {
            const TTagRecord &token = tokens[k];
            TElementDocXML *current = stack.back();
            if (token.Stray)
                damaged();
            if (stack.size() == 1) {
                // Document level: only tags start elements, and never the last token.
                if (!token.IsTag)
                    continue;
                if (k + 1 == tokens.size())
                    break;
                // One element holds the document; what follows it is not read as part of it.
                if (!FDoc->FElements.empty())
                    damaged();
            } else if (ClosesElement(token.Text, current)) {
                stack.pop_back();
                at.pop_back();
                continue;
            }
            if (!token.IsTag) {
                current->FText = DecodeTokenText(token.Text);
            } else if (token.Text.indexOf(QLatin1Char('/')) == token.Text.size() - 1) {
                if (token.Text.size() == 1)
                    damaged();
                current->AddElement(token.Text.left(token.Text.size() - 1));
            } else {
                // A close tag of an element that is not the open one.
                if (token.Text.startsWith(QLatin1Char('/')))
                    damaged();
                push(current, token.Text);
            }
        }
        if (stack.size() > 1)
            damaged();
    } catch (...) {
        // What was built stays, and is not the whole.
        LogSwallowedException("TSimploXML.LoadFromString");
        damaged();
    }
    return true;
}

bool TSimploXML::SaveAsFile(const QString &FileName) const
{
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = EncodeText(AsString(false), TEncoding::ANSI);
    return file.write(bytes) == bytes.size() && file.flush();
}

bool TSimploXML::LoadFromFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Clear();
        Fail();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        Clear();
        Fail();
        return false;
    }
    TEncoding encoding = TEncoding::ANSI;
    const int mark = DetectPreamble(bytes, encoding);
    return LoadFromString(DecodeText(bytes.mid(mark), encoding));
}
