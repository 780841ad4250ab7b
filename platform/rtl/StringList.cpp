#include "platform/rtl/StringList.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <numeric>

namespace
{

// Windows-1251 bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr char16_t Cp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

QString DecodeAnsi(const char *p, qsizetype n)
{
    QString s(n, Qt::Uninitialized);
    QChar *out = s.data();
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if (b < 0x80)
            out[i] = QChar(b);
        else if (b < 0xC0)
            out[i] = QChar(Cp1251High[b - 0x80]);
        else
            out[i] = QChar(static_cast<char16_t>(0x0410 + (b - 0xC0)));
    }
    return s;
}

QByteArray EncodeAnsi(const QString &text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char *p = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        unsigned char b = '?';
        if (c < 0x80) {
            b = static_cast<unsigned char>(c);
        } else if (c >= 0x0410 && c <= 0x044F) {
            b = static_cast<unsigned char>(0xC0 + (c - 0x0410));
        } else {
            for (int k = 0; k < 64; ++k)
                if (Cp1251High[k] == c) {
                    b = static_cast<unsigned char>(0x80 + k);
                    break;
                }
        }
        p[i] = static_cast<char>(b);
    }
    return out;
}

QString Decode(QStringConverter::Encoding enc, const char *p, qsizetype n)
{
    QStringDecoder dec(enc, QStringConverter::Flag::Stateless);
    return dec.decode(QByteArrayView(p, n));
}

QByteArray ReadRest(TStream *stream)
{
    const int64_t count = std::max<int64_t>(0, stream->Size() - stream->Position());
    QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
    if (count > 0)
        stream->ReadBuffer(bytes.data(), count);
    return bytes;
}

bool IsUtfEncoding(TEncoding e)
{
    return e == TEncoding::UTF8 || e == TEncoding::Unicode || e == TEncoding::BigEndianUnicode;
}

} // namespace

QByteArray EncodingPreamble(TEncoding encoding)
{
    switch (encoding) {
    case TEncoding::UTF8:
        return QByteArray("\xEF\xBB\xBF", 3);
    case TEncoding::Unicode:
        return QByteArray("\xFF\xFE", 2);
    case TEncoding::BigEndianUnicode:
        return QByteArray("\xFE\xFF", 2);
    default:
        return QByteArray();
    }
}

int DetectPreamble(const QByteArray &bytes, TEncoding &encoding)
{
    for (TEncoding e : {TEncoding::UTF8, TEncoding::Unicode, TEncoding::BigEndianUnicode}) {
        const QByteArray mark = EncodingPreamble(e);
        if (bytes.startsWith(mark)) {
            encoding = e;
            return static_cast<int>(mark.size());
        }
    }
    return 0;
}

QString DecodeUnmarkedText(const QByteArray &bytes, TEncoding &detected)
{
    QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString s = dec.decode(bytes);
    if (!dec.hasError()) {
        detected = TEncoding::Default;
        return s;
    }
    detected = TEncoding::ANSI;
    return DecodeAnsi(bytes.constData(), bytes.size());
}

QString DecodeText(const QByteArray &bytes, TEncoding encoding)
{
    switch (encoding) {
    case TEncoding::ANSI:
        return DecodeAnsi(bytes.constData(), bytes.size());
    case TEncoding::Unicode:
        return Decode(QStringConverter::Utf16LE, bytes.constData(), bytes.size());
    case TEncoding::BigEndianUnicode:
        return Decode(QStringConverter::Utf16BE, bytes.constData(), bytes.size());
    default:
        return Decode(QStringConverter::Utf8, bytes.constData(), bytes.size());
    }
}

QByteArray EncodeText(const QString &text, TEncoding encoding)
{
    switch (encoding) {
    case TEncoding::ANSI:
        return EncodeAnsi(text);
    case TEncoding::Unicode: {
        QStringEncoder enc(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
        return enc.encode(text);
    }
    case TEncoding::BigEndianUnicode: {
        QStringEncoder enc(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless);
        return enc.encode(text);
    }
    default:
        return text.toUtf8();
    }
}

QString DecodeFileBytes(const QByteArray &bytes, TEncoding &detected)
{
    TEncoding marked = TEncoding::Default;
    const int skip = DetectPreamble(bytes, marked);
    if (skip > 0) {
        detected = marked;
        return DecodeText(bytes.mid(skip), marked);
    }
    return DecodeUnmarkedText(bytes, detected);
}

// ---- TStrings ----

void TStrings::Error(int32_t index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

int TStrings::CompareStrings(const QString &s1, const QString &s2) const
{
    return AnsiCompareText(s1, s2);
}

void TStrings::Put(int32_t index, const QString &s)
{
    void *obj = GetObject(index);
    Delete(index);
    InsertObject(index, s, obj);
}

void *TStrings::GetObject(int32_t index) const
{
    if (index < 0 || index >= Count())
        Error(index);
    return nullptr;
}

void TStrings::PutObject(int32_t index, void *)
{
    if (index < 0 || index >= Count())
        Error(index);
}

int32_t TStrings::AddObject(const QString &s, void *obj)
{
    const int32_t index = Count();
    InsertObject(index, s, obj);
    return index;
}

void TStrings::AddStrings(const TStrings &other)
{
    // Copy first: other may be this list.
    const int32_t n = other.Count();
    std::vector<std::pair<QString, void *>> items;
    items.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        items.emplace_back(other.Get(i), other.GetObject(i));
    for (auto &[s, obj] : items)
        AddObject(s, obj);
}

void TStrings::Assign(const TStrings &other)
{
    if (&other == this)
        return;
    FNameValueSeparator = other.FNameValueSeparator;
    FDelimiter = other.FDelimiter;
    FQuoteChar = other.FQuoteChar;
    FStrictDelimiter = other.FStrictDelimiter;
    FLineBreak = other.FLineBreak;
    FEncoding = other.FEncoding;
    FWriteBOM = other.FWriteBOM;
    Clear();
    AddStrings(other);
}

void TStrings::Exchange(int32_t index1, int32_t index2)
{
    const QString s1 = Get(index1);
    void *o1 = GetObject(index1);
    const QString s2 = Get(index2);
    void *o2 = GetObject(index2);
    Put(index1, s2);
    PutObject(index1, o2);
    Put(index2, s1);
    PutObject(index2, o1);
}

void TStrings::Move(int32_t curIndex, int32_t newIndex)
{
    if (curIndex == newIndex)
        return;
    if (newIndex < 0 || newIndex >= Count())
        Error(newIndex);
    const QString s = Get(curIndex);
    void *obj = GetObject(curIndex);
    Delete(curIndex);
    InsertObject(newIndex, s, obj);
}

int32_t TStrings::IndexOf(const QString &s) const
{
    const int32_t n = Count();
    for (int32_t i = 0; i < n; ++i)
        if (CompareStrings(Get(i), s) == 0)
            return i;
    return -1;
}

int32_t TStrings::IndexOfName(const QString &name) const
{
    const int32_t n = Count();
    for (int32_t i = 0; i < n; ++i) {
        const QString s = Get(i);
        const qsizetype p = s.indexOf(FNameValueSeparator);
        if (p >= 0 && CompareStrings(s.left(p), name) == 0)
            return i;
    }
    return -1;
}

int32_t TStrings::IndexOfObject(const void *obj) const
{
    const int32_t n = Count();
    for (int32_t i = 0; i < n; ++i)
        if (GetObject(i) == obj)
            return i;
    return -1;
}

QString TStrings::Names(int32_t index) const
{
    const QString s = Get(index);
    const qsizetype p = s.indexOf(FNameValueSeparator);
    return p >= 0 ? s.left(p) : QString();
}

QString TStrings::ValueFromIndex(int32_t index) const
{
    const QString s = Get(index);
    const qsizetype p = s.indexOf(FNameValueSeparator);
    return p >= 0 ? s.mid(p + 1) : QString();
}

void TStrings::SetValueFromIndex(int32_t index, const QString &value)
{
    const QString s = Get(index);
    const qsizetype p = s.indexOf(FNameValueSeparator);
    const QString name = p >= 0 ? s.left(p) : QString();
    if (value.isEmpty())
        Delete(index);
    else
        Put(index, name + FNameValueSeparator + value);
}

QString TStrings::Values(const QString &name) const
{
    const int32_t i = IndexOfName(name);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

void TStrings::SetValue(const QString &name, const QString &value)
{
    const int32_t i = IndexOfName(name);
    if (!value.isEmpty()) {
        const QString line = name + FNameValueSeparator + value;
        if (i < 0)
            Add(line);
        else
            Put(i, line);
    } else if (i >= 0) {
        Delete(i);
    }
}

QString TStrings::Text() const
{
    QString out;
    const int32_t n = Count();
    for (int32_t i = 0; i < n; ++i) {
        out += Get(i);
        out += FLineBreak;
    }
    return out;
}

void TStrings::SetText(const QString &text)
{
    Clear();
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            Add(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < n)
        Add(text.mid(start));
}

QString TStrings::DelimitedText() const
{
    const int32_t n = Count();
    if (n == 1 && Get(0).isEmpty())
        return QString(2, FQuoteChar);
    QString out;
    for (int32_t i = 0; i < n; ++i) {
        const QString s = Get(i);
        bool quote = false;
        for (QChar c : s)
            if (c == FQuoteChar || c == FDelimiter || (!FStrictDelimiter && c.unicode() <= u' ')) {
                quote = true;
                break;
            }
        if (i > 0)
            out += FDelimiter;
        if (quote) {
            QString q = s;
            q.replace(FQuoteChar, QString(2, FQuoteChar));
            out += FQuoteChar + q + FQuoteChar;
        } else {
            out += s;
        }
    }
    return out;
}

void TStrings::SetDelimitedText(const QString &text)
{
    Clear();
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto isBlank = [&](qsizetype k) { return k < n && text[k].unicode() >= 1 && text[k].unicode() <= u' '; };
    auto skipBlanks = [&] {
        if (!FStrictDelimiter)
            while (isBlank(i))
                ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == FQuoteChar) {
            ++i;
            while (i < n) {
                if (text[i] == FQuoteChar) {
                    if (i + 1 < n && text[i + 1] == FQuoteChar) {
                        item += FQuoteChar;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype from = i;
            while (i < n && text[i] != FDelimiter && (FStrictDelimiter || text[i].unicode() > u' '))
                ++i;
            item = text.mid(from, i - from);
        }
        Add(item);
        skipBlanks();
        if (i < n && text[i] == FDelimiter) {
            ++i;
            // A delimiter at the very end stands for one more, empty, item.
            if (i == n)
                Add(QString());
            skipBlanks();
        }
    }
}

QString TStrings::CommaText() const
{
    TStringList tmp;
    tmp.SetDelimiter(u',');
    tmp.SetQuoteChar(u'"');
    tmp.SetStrictDelimiter(false);
    tmp.AddStrings(*this);
    return tmp.DelimitedText();
}

void TStrings::SetCommaText(const QString &text)
{
    const QChar d = FDelimiter, q = FQuoteChar;
    const bool strict = FStrictDelimiter;
    FDelimiter = u',';
    FQuoteChar = u'"';
    FStrictDelimiter = false;
    try {
        SetDelimitedText(text);
    } catch (...) {
        FDelimiter = d;
        FQuoteChar = q;
        FStrictDelimiter = strict;
        throw;
    }
    FDelimiter = d;
    FQuoteChar = q;
    FStrictDelimiter = strict;
}

void TStrings::LoadFromFile(const QString &fileName)
{
    TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&f);
}

void TStrings::LoadFromFile(const QString &fileName, TEncoding encoding)
{
    TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&f, encoding);
}

void TStrings::LoadFromStream(TStream *stream)
{
    const QByteArray bytes = ReadRest(stream);
    TEncoding detected = TEncoding::Default;
    const QString text = DecodeFileBytes(bytes, detected);
    SetText(text);
    FEncoding = detected;
}

void TStrings::LoadFromStream(TStream *stream, TEncoding encoding)
{
    const QByteArray bytes = ReadRest(stream);
    qsizetype skip = 0;
    const QByteArray mark = EncodingPreamble(encoding == TEncoding::Default ? TEncoding::UTF8 : encoding);
    if (!mark.isEmpty() && bytes.startsWith(mark))
        skip = mark.size();
    SetText(DecodeText(bytes.mid(skip), encoding));
    FEncoding = encoding;
}

void TStrings::SaveToFile(const QString &fileName)
{
    SaveToFile(fileName, FEncoding);
}

void TStrings::SaveToFile(const QString &fileName, TEncoding encoding)
{
    TFileStream f(fileName, fmCreate);
    SaveToStream(&f, encoding);
}

void TStrings::SaveToStream(TStream *stream)
{
    SaveToStream(stream, FEncoding);
}

void TStrings::SaveToStream(TStream *stream, TEncoding encoding)
{
    QByteArray bytes;
    if (FWriteBOM && IsUtfEncoding(encoding))
        bytes = EncodingPreamble(encoding);
    bytes += EncodeText(Text(), encoding);
    stream->WriteBuffer(bytes.constData(), bytes.size());
    FEncoding = encoding;
}

QStringList TStrings::ToQStringList() const
{
    QStringList out;
    const int32_t n = Count();
    out.reserve(n);
    for (int32_t i = 0; i < n; ++i)
        out.append(Get(i));
    return out;
}

// ---- TStringList ----

QString TStringList::Get(int32_t index) const
{
    if (index < 0 || index >= Count())
        Error(index);
    return FList[static_cast<size_t>(index)].FString;
}

void TStringList::Put(int32_t index, const QString &s)
{
    if (FSorted)
        throw EListError(QStringLiteral("Operation not allowed on sorted list"));
    if (index < 0 || index >= Count())
        Error(index);
    FList[static_cast<size_t>(index)].FString = s;
}

void *TStringList::GetObject(int32_t index) const
{
    if (index < 0 || index >= Count())
        Error(index);
    return FList[static_cast<size_t>(index)].FObject;
}

void TStringList::PutObject(int32_t index, void *obj)
{
    if (index < 0 || index >= Count())
        Error(index);
    FList[static_cast<size_t>(index)].FObject = obj;
}

void TStringList::InsertObject(int32_t index, const QString &s, void *obj)
{
    if (FSorted)
        throw EListError(QStringLiteral("Operation not allowed on sorted list"));
    if (index < 0 || index > Count())
        Error(index);
    FList.insert(FList.begin() + index, TStringItem{s, obj});
}

void TStringList::Delete(int32_t index)
{
    if (index < 0 || index >= Count())
        Error(index);
    FList.erase(FList.begin() + index);
}

void TStringList::Clear()
{
    FList.clear();
}

int32_t TStringList::AddObject(const QString &s, void *obj)
{
    if (!FSorted) {
        FList.push_back(TStringItem{s, obj});
        return Count() - 1;
    }
    int32_t index = 0;
    if (Find(s, index)) {
        if (FDuplicates == dupIgnore)
            return index;
        if (FDuplicates == dupError)
            throw EListError(QStringLiteral("String list does not allow duplicates"));
    }
    FList.insert(FList.begin() + index, TStringItem{s, obj});
    return index;
}

void TStringList::Exchange(int32_t index1, int32_t index2)
{
    if (index1 < 0 || index1 >= Count())
        Error(index1);
    if (index2 < 0 || index2 >= Count())
        Error(index2);
    std::swap(FList[static_cast<size_t>(index1)], FList[static_cast<size_t>(index2)]);
}

int32_t TStringList::IndexOf(const QString &s) const
{
    if (!FSorted)
        return TStrings::IndexOf(s);
    int32_t index = 0;
    return Find(s, index) ? index : -1;
}

bool TStringList::Find(const QString &s, int32_t &index) const
{
    // Lower bound: the first line not less than s.
    int32_t lo = 0, hi = Count();
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (CompareStrings(FList[static_cast<size_t>(mid)].FString, s) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    return lo < Count() && CompareStrings(FList[static_cast<size_t>(lo)].FString, s) == 0;
}

void TStringList::SetSorted(bool v)
{
    if (v == FSorted)
        return;
    if (v)
        Sort();
    FSorted = v;
}

void TStringList::SetCaseSensitive(bool v)
{
    if (v == FCaseSensitive)
        return;
    FCaseSensitive = v;
    if (FSorted)
        Sort();
}

void TStringList::Sort()
{
    std::stable_sort(FList.begin(), FList.end(), [this](const TStringItem &a, const TStringItem &b) {
        return CompareStrings(a.FString, b.FString) < 0;
    });
}

void TStringList::CustomSort(const TStringListSortCompare &compare)
{
    // A sorted list keeps its own order (binary search depends on it).
    if (FSorted || !compare || Count() < 2)
        return;
    // The comparison reads lines by index, so the list stays untouched while the order is worked out.
    std::vector<int32_t> order(FList.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return compare(this, a, b) < 0; });
    std::vector<TStringItem> sorted;
    sorted.reserve(FList.size());
    for (int32_t i : order)
        sorted.push_back(std::move(FList[static_cast<size_t>(i)]));
    FList.swap(sorted);
}

int TStringList::CompareStrings(const QString &s1, const QString &s2) const
{
    return FCaseSensitive ? AnsiCompareStr(s1, s2) : AnsiCompareText(s1, s2);
}
