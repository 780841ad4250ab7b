/*
 * Stores values as the text of child elements and reads them back by tag name, with a default for
 * what is missing or does not convert. The writers append a child without looking for an earlier
 * one of that name, while the readers take the first match through FindTag, so of two values
 * written under one name the first is read. TTagIndex gives the same answers from a sorted list,
 * for an element that is asked for many names.
 */
#include "src/project/storage/TypedXML.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "src/project/storage/SimploXML.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

// Looks at direct children only and compares names exactly, case included. A null parent, as in a
// document without a root, finds nothing.
TElementDocXML *Scan(TElementDocXML *Parent, const QString &ElementName, bool Last)
{
    if (!Parent || ElementName.isEmpty())
        return nullptr;
    const auto &elements = Parent->Elements();
    // The last one is looked for from the end: a project's root holds thousands of children, and
    // writing looks up the item just added once per clip.
    if (Last) {
        for (auto e = elements.rbegin(); e != elements.rend(); ++e)
            if ((*e)->FName == ElementName)
                return e->get();
        return nullptr;
    }
    for (const auto &e : elements)
        if (e->FName == ElementName)
            return e.get();
    return nullptr;
}

// Small whole numbers, most of what a project holds, share one text each instead of every
// element formatting and allocating its own.
QString IntText(int64_t Value)
{
    constexpr int64_t First = -1;
    constexpr int64_t Last = 255;
    // Built once, on the first call, which the language guards against concurrent callers, and
    // only read afterwards. The slots are shifted by First: -1 is in slot 0, 0 in slot 1 and 255
    // in slot 256.
    static const std::array<QString, size_t(Last - First + 1)> Texts = [] {
        std::array<QString, size_t(Last - First + 1)> texts;
        for (int64_t i = First; i <= Last; ++i)
            texts[size_t(i - First)] = IntToStr(i);
        return texts;
    }();
    if (Value >= First && Value <= Last)
        return Texts[size_t(Value - First)];
    return IntToStr(Value);
}

} // namespace

TTypedXML::TTypedXML() : XML(std::make_unique<TSimploXML>(nullptr)) {}

TTypedXML::~TTypedXML() = default;

TElementDocXML *TTypedXML::AddElementXML(const QString &ElementName, TElementDocXML *Root)
{
    if (Root)
        return Root->AddElement(ElementName);
    XML->CreateRoot(ElementName);
    return XML->Root();
}

TElementDocXML *TTypedXML::GetElementXML(const QString &ElementName, TElementDocXML *Root) const
{
    return Scan(Root ? Root : XML->Root(), ElementName, false);
}

TElementDocXML *TTypedXML::LastElementXML(const QString &ElementName, TElementDocXML *Root) const
{
    return Scan(Root ? Root : XML->Root(), ElementName, true);
}

TElementDocXML *TTypedXML::GetRoot() const
{
    return XML->Root();
}

// The search behind all the readers. Unlike GetElementXML it ignores case, so a tag can be found
// here that the exact lookup misses.
TElementDocXML *TTypedXML::FindTag(TElementDocXML *ElementDocXML, const QString &TagName) const
{
    TElementDocXML *parent = ElementDocXML ? ElementDocXML : XML->Root();
    if (!parent)
        return nullptr;
    for (const auto &e : parent->Elements())
        if (SameText(e->FName, TagName))
            return e.get();
    return nullptr;
}

bool TTypedXML::TagExists(TElementDocXML *ElementDocXML, const QString &TagName) const
{
    return FindTag(ElementDocXML, TagName) != nullptr;
}

// Writers do not fall back to the root as the readers do: a null element is an error here, raised
// before any child is added.
TElementDocXML *TTypedXML::Parent(TElementDocXML *ElementDocXML) const
{
    if (!ElementDocXML)
        throw EArgumentException(QStringLiteral("A value needs a parent element"));
    return ElementDocXML;
}

void TTypedXML::WriteString(TElementDocXML *ElementDocXML, const QString &TagName, const QString &TagValue)
{
    Parent(ElementDocXML)->AddElement(TagName)->FText = TagValue;
}

void TTypedXML::WriteInteger(TElementDocXML *ElementDocXML, const QString &TagName, int64_t TagValue)
{
    Parent(ElementDocXML)->AddElement(TagName)->FText = IntText(TagValue);
}

void TTypedXML::WriteDouble(TElementDocXML *ElementDocXML, const QString &TagName, double TagValue)
{
    // Whole numbers below 1e15, most of what is written, read the same in general format as
    // integers, and are much cheaper to format so.
    constexpr double WholeLimit = 1e15;
    // The limit also keeps the cast to int64_t in range, and NaN and the infinities fail it, so
    // they go to FloatToStr. 25.0 is written as "25" from the shared texts, 0.5 through the
    // general format.
    const bool whole = std::fabs(TagValue) < WholeLimit && std::trunc(TagValue) == TagValue;
    Parent(ElementDocXML)->AddElement(TagName)->FText =
        whole ? IntText(int64_t(TagValue)) : FloatToStr(TagValue, InvariantFormatSettings());
}

void TTypedXML::WriteBoolean(TElementDocXML *ElementDocXML, const QString &TagName, bool TagValue)
{
    // ReadBoolean takes any number but zero as true, so the "-1" comes back as true.
    Parent(ElementDocXML)->AddElement(TagName)->FText = TagValue ? QStringLiteral("-1") : QStringLiteral("0");
}

void TTypedXML::WriteDateTime(TElementDocXML *ElementDocXML, const QString &TagName, TDateTime TagValue)
{
    TElementDocXML *parent = Parent(ElementDocXML);
    uint16_t y, m, d, h, n, s, ms;
    DecodeDateTime(TagValue, y, m, d, h, n, s, ms);
    // 5 March 2021, 07:04:09 becomes "5.3.2021 7:4:9"; the milliseconds are dropped. ReadDateTime
    // relies on this order of day, month and year and on the space before the time.
    parent->AddElement(TagName)->FText =
        QStringLiteral("%1.%2.%3 %4:%5:%6").arg(d).arg(m).arg(y).arg(h).arg(n).arg(s);
}

QString TTypedXML::ReadString(TElementDocXML *ElementDocXML, const QString &TagName,
                              const QString &DefaultValue) const
{
    // An element that is there but empty gives an empty string, not the default.
    if (const TElementDocXML *e = FindTag(ElementDocXML, TagName))
        return e->FText;
    return DefaultValue;
}

int64_t TTypedXML::ReadInteger(TElementDocXML *ElementDocXML, const QString &TagName,
                               int64_t DefaultValue) const
{
    const TElementDocXML *e = FindTag(ElementDocXML, TagName);
    return e ? StrToInt64Def(e->FText, DefaultValue) : DefaultValue;
}

double TTypedXML::ReadDouble(TElementDocXML *ElementDocXML, const QString &TagName, double DefaultValue) const
{
    // A missing value is the default itself, not its text read back.
    const TElementDocXML *e = FindTag(ElementDocXML, TagName);
    if (!e)
        return DefaultValue;
    // A copy, so replacing the comma leaves the element's own text alone: "2,5" is read as 2.5 and
    // stays "2,5" in the document.
    QString text = ReadString(ElementDocXML, TagName, QString());
    // Files hold "."; older ones written under a "," locale hold ",".
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    double value = 0;
    return TryStrToFloat(text, value, InvariantFormatSettings()) ? value : DefaultValue;
}

bool TTypedXML::ReadBoolean(TElementDocXML *ElementDocXML, const QString &TagName, bool DefaultValue) const
{
    const TElementDocXML *e = FindTag(ElementDocXML, TagName);
    if (!e)
        return DefaultValue;
    const QString &text = e->FText;
    int64_t i = 0;
    // The order matters only for what each test lets through: "-1" and "0" are settled here, "0.5"
    // fails as an integer and is true as a float, and only texts that are no number reach the
    // words below.
    if (TryStrToInt64(text, i))
        return i != 0;
    double f = 0;
    if (TryStrToFloat(text, f, InvariantFormatSettings()))
        return f != 0;
    if (SameText(text, QStringLiteral("true")))
        return true;
    if (SameText(text, QStringLiteral("false")))
        return false;
    return DefaultValue;
}

TDateTime TTypedXML::ReadDateTime(TElementDocXML *ElementDocXML, const QString &TagName,
                                  TDateTime DefaultValue) const
{
    const TElementDocXML *e = FindTag(ElementDocXML, TagName);
    // Two characters or fewer cannot name a day and a month, so such a text counts as missing.
    if (!e || e->FText.size() <= 2)
        return DefaultValue;
    uint16_t y = 0, m = 0, d = 0;
    try {
        // The default must itself be a date that decodes, since its parts stand in for absent
        // ones; otherwise it is returned untouched. Returned whole, the default keeps its time of
        // day, which a date read from text does not have.
        DecodeDate(DefaultValue, y, m, d);
    } catch (const EConvertError &) {
        return DefaultValue;
    }
    // Same order as in the text. With a default in 2020, "7.3" gives 7 March 2020.
    int32_t fields[3] = {d, m, y};
    const QString datePart = e->FText.section(QLatin1Char(' '), 0, 0);
    const QStringList parts = datePart.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < parts.size() && i < 3; ++i) {
        int32_t v = 0;
        // Converted into a separate variable, so a part that is no number leaves the default's
        // field in place.
        if (TryStrToInt(parts[i], v))
            fields[i] = v;
    }
    // Checked before the narrowing to 16 bits, where 65537 would turn into 1 and pass for a valid
    // day or month.
    auto inRange = [](int32_t v) { return v >= 0 && v <= 0xFFFF; };
    TDateTime result = 0;
    // Parts that are in range but form no date, such as 31.2.2020, are refused by TryEncodeDate
    // and give the default too.
    if (!inRange(fields[0]) || !inRange(fields[1]) || !inRange(fields[2]) ||
        !TryEncodeDate(uint16_t(fields[2]), uint16_t(fields[1]), uint16_t(fields[0]), result))
        return DefaultValue;
    return result;
}

TTagIndex::TTagIndex(const TElementDocXML *Parent)
{
    if (!Parent)
        return;
    FByName.reserve(Parent->Elements().size());
    // The index holds plain pointers to elements the parent owns, and copies of their names made
    // when it is built.
    for (const auto &e : Parent->Elements())
        FByName.emplace_back(UpperCase(e->FName), e.get());
    // The sort must be stable: children of one name stay in document order, so the lower bound in
    // Find lands on the first of them, as FindTag would.
    std::stable_sort(FByName.begin(), FByName.end(),
                     [](const auto &A, const auto &B) { return A.first < B.first; });
}

const TElementDocXML *TTagIndex::Find(const QString &TagName) const
{
    const QString key = UpperCase(TagName);
    const auto at = std::lower_bound(FByName.begin(), FByName.end(), key,
                                     [](const auto &E, const QString &K) { return E.first < K; });
    // For an absent name the lower bound is the next greater one or the end, hence both tests.
    return at != FByName.end() && at->first == key ? at->second : nullptr;
}

int64_t TTagIndex::ReadInteger(const QString &TagName, int64_t DefaultValue) const
{
    const TElementDocXML *e = Find(TagName);
    return e ? StrToInt64Def(e->FText, DefaultValue) : DefaultValue;
}
