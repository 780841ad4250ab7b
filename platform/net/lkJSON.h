#pragma once
// JSON values built in code: objects keep their members in the order added (duplicates allowed),
// and the generated text is compact.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TlkJSONbase
{
public:
    TlkJSONbase() = default;
    TlkJSONbase(const TlkJSONbase &) = delete;
    TlkJSONbase &operator=(const TlkJSONbase &) = delete;
    virtual ~TlkJSONbase() = default;

    // The value as compact JSON text.
    virtual QString GenerateText() const = 0;
};

class TlkJSONstring : public TlkJSONbase
{
public:
    explicit TlkJSONstring(const QString &AValue = QString()) : Value(AValue) {}
    QString GenerateText() const override;

    QString Value;
};

class TlkJSONobject : public TlkJSONbase
{
public:
    // Appends a string member; returns its index.
    int32_t Add(const QString &Name, const QString &Value);
    // Appends a member and takes ownership of Value (a null Value is refused with -1).
    int32_t Add(const QString &Name, TlkJSONbase *Value);
    int32_t Add(const QString &Name, std::unique_ptr<TlkJSONbase> Value);

    int32_t Count() const { return static_cast<int32_t>(FMembers.size()); }
    // Null / empty outside 0..Count-1.
    QString NameOf(int32_t Index) const;
    TlkJSONbase *FieldByIndex(int32_t Index) const;
    // The first member with that exact name, or null.
    TlkJSONbase *Field(const QString &Name) const;
    // The first string member with that name; empty when absent or not a string.
    QString getString(const QString &Name) const;

    QString GenerateText() const override;

private:
    struct TMember {
        QString Name;
        std::unique_ptr<TlkJSONbase> Value;
    };
    std::vector<TMember> FMembers;
};

class TlkJSON
{
public:
    // Compact text of the value; empty for null.
    static QString GenerateText(const TlkJSONbase *Obj);
    // A JSON string literal, quotes included; non-ASCII characters are kept as they are.
    static QString QuoteString(const QString &S);
};
