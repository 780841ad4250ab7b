/*
 * Builds JSON text from a tree of values. An object owns its members, and its GenerateText calls
 * that of each member, so nested objects are written by recursion. Names and string values both
 * pass through QuoteString, which does all the escaping.
 */
#include "platform/net/lkJSON.h"

QString TlkJSONstring::GenerateText() const
{
    return TlkJSON::QuoteString(Value);
}

int32_t TlkJSONobject::Add(const QString &Name, const QString &Value)
{
    return Add(Name, std::make_unique<TlkJSONstring>(Value));
}

int32_t TlkJSONobject::Add(const QString &Name, TlkJSONbase *Value)
{
    // From here on the object deletes Value, so the caller must not delete it or add it to a
    // second object.
    return Add(Name, std::unique_ptr<TlkJSONbase>(Value));
}

int32_t TlkJSONobject::Add(const QString &Name, std::unique_ptr<TlkJSONbase> Value)
{
    if (!Value)
        return -1;
    // A name already present is not replaced; both members are written, and Field finds the
    // earlier one.
    FMembers.push_back({Name, std::move(Value)});
    return Count() - 1;
}

QString TlkJSONobject::NameOf(int32_t Index) const
{
    return Index >= 0 && Index < Count() ? FMembers[Index].Name : QString();
}

TlkJSONbase *TlkJSONobject::FieldByIndex(int32_t Index) const
{
    // The pointer is still owned by the object and must not outlive it.
    return Index >= 0 && Index < Count() ? FMembers[Index].Value.get() : nullptr;
}

TlkJSONbase *TlkJSONobject::Field(const QString &Name) const
{
    for (const TMember &m : FMembers)
        if (m.Name == Name)
            return m.Value.get();
    return nullptr;
}

QString TlkJSONobject::getString(const QString &Name) const
{
    // The cast gives null both for a missing member and for one of another type. Just the first
    // member of that name is looked at.
    const auto *s = dynamic_cast<const TlkJSONstring *>(Field(Name));
    return s ? s->Value : QString();
}

QString TlkJSONobject::GenerateText() const
{
    QString text = QStringLiteral("{");
    for (size_t i = 0; i < FMembers.size(); ++i) {
        // The comma goes before every member but the first, so an empty object gives {}.
        if (i > 0)
            text += QLatin1Char(',');
        text += TlkJSON::QuoteString(FMembers[i].Name);
        text += QLatin1Char(':');
        text += FMembers[i].Value->GenerateText();
    }
    text += QLatin1Char('}');
    return text;
}

QString TlkJSON::GenerateText(const TlkJSONbase *Obj)
{
    return Obj ? Obj->GenerateText() : QString();
}

QString TlkJSON::QuoteString(const QString &S)
{
    QString out;
    // Room for the text and its two quotes; escapes make the string grow further.
    out.reserve(S.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : S) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\b':
            out += QLatin1String("\\b");
            break;
        case '\f':
            out += QLatin1String("\\f");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}
