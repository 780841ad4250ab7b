#pragma once
// The element-only XML document: named elements, each with one text and ordered children; no
// attributes. Serialized without whitespace; read back by a tolerant parser.
#include "platform/vcl/Component.h"

#include <QString>
#include <memory>
#include <vector>

class TElementDocXML;

// A list of elements that does not own them.
using TBlockDocXML = std::vector<TElementDocXML *>;

class TElementDocXML : public TObject
{
public:
    TElementDocXML() = default;
    // Frees the subtree without recursing once per level, so any depth is safe.
    ~TElementDocXML() override;

    const QString &Text() const { return FText; }
    void SetText(const QString &Value) { FText = Value; }
    const QString &Name() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    const std::vector<std::unique_ptr<TElementDocXML>> &Elements() const { return FElements; }

    TElementDocXML *AddElement(const QString &ElementName);
    // Index is clamped to 0..child count.
    TElementDocXML *InsertElement(int32_t Index, const QString &ElementName);
    // False when Index is out of range.
    bool Delete(int32_t Index);
    // Direct children with exactly that name, in order.
    TBlockDocXML ElementsByName(const QString &ElementName) const;
    // Frees the children; name and text stay.
    void Clear();

    QString FText;
    QString FName;
    // Owned children in document order.
    std::vector<std::unique_ptr<TElementDocXML>> FElements;
};

enum class TUTFType { UTF8, UTF16 };

// Where a loaded text stopped being well formed: a close tag that closes no open element, a stray
// '<', or elements still open at the end.
struct TXMLDamage {
    bool Found = false;
    // Child indexes of the elements open there, from the top-level element down.
    std::vector<int32_t> Open;
    // How many children the innermost of them (the document when none is open) had by then.
    int32_t ChildrenRead = 0;
};

class TSimploXML : public TComponent
{
public:
    explicit TSimploXML(TComponent *AOwner = nullptr);
    ~TSimploXML() override;

    // Unnamed node whose children are the top-level elements.
    TElementDocXML *Doc() const { return FDoc.get(); }
    // The first top-level element, or nullptr.
    TElementDocXML *Root() const;

    void Clear();
    void CreateRoot(const QString &RootName);
    // Header line (per UTFType), CR LF, then the elements; empty without a root.
    QString AsString(bool OnlyRoot) const;
    // Length of AsString(OnlyRoot) in UTF-16 units.
    qsizetype TextLength(bool OnlyRoot) const;
    // The units of AsString(OnlyRoot) in the machine's byte order, written to Out (any alignment),
    // which has room for TextLength(OnlyRoot) of them.
    void WriteText(bool OnlyRoot, void *Out) const;
    // Replaces the tree. Only empty text fails (OnXMLError is raised, result false). Text that is
    // not well formed still builds the tree it always did; Damage() says where it went wrong, for a
    // reader that must not take a part for the whole.
    bool LoadFromString(const QString &XMLText);
    const TXMLDamage &Damage() const { return FDamage; }
    // Text file in the ANSI code page; false on any failure.
    bool SaveAsFile(const QString &FileName) const;
    // A byte-order mark selects UTF-8 or UTF-16, otherwise the ANSI code page.
    bool LoadFromFile(const QString &FileName);

    const TNotifyEvent &OnXMLError() const { return FOnXMLError; }
    void SetOnXMLError(const TNotifyEvent &Value) { FOnXMLError = Value; }

    TUTFType UTFType = TUTFType::UTF16;

private:
    void Fail();

    std::unique_ptr<TElementDocXML> FDoc;
    TXMLDamage FDamage;
    TNotifyEvent FOnXMLError;
};
