#pragma once
// Values kept as child elements of an element-only XML document: the name is the tag, the text the
// value's text form. Lookups for reading ignore letter case (A-Z); element lookups are exact.
#include "platform/rtl/DateTime.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TElementDocXML;
class TSimploXML;

class TTypedXML
{
public:
    virtual ~TTypedXML();
    TTypedXML(const TTypedXML &) = delete;
    TTypedXML &operator=(const TTypedXML &) = delete;

    TSimploXML *SimploXML() const { return XML.get(); }

    // With a null Root the whole document is replaced by a new root of that name.
    TElementDocXML *AddElementXML(const QString &ElementName, TElementDocXML *Root);
    // First direct child of Root (null: the root) with exactly that name, or nullptr.
    TElementDocXML *GetElementXML(const QString &ElementName, TElementDocXML *Root) const;
    TElementDocXML *GetRoot() const;
    bool TagExists(TElementDocXML *ElementDocXML, const QString &TagName) const;

    // Each call appends a child; a null parent raises EArgumentException.
    void WriteString(TElementDocXML *ElementDocXML, const QString &TagName, const QString &TagValue);
    void WriteInteger(TElementDocXML *ElementDocXML, const QString &TagName, int64_t TagValue);
    // General format with "." whatever the locale.
    void WriteDouble(TElementDocXML *ElementDocXML, const QString &TagName, double TagValue);
    void WriteBoolean(TElementDocXML *ElementDocXML, const QString &TagName, bool TagValue);
    // "d.m.yyyy h:n:s" without leading zeros.
    void WriteDateTime(TElementDocXML *ElementDocXML, const QString &TagName, TDateTime TagValue);

    // Missing tags and texts that do not convert give the default; a null element means the root.
    QString ReadString(TElementDocXML *ElementDocXML, const QString &TagName,
                       const QString &DefaultValue) const;
    int64_t ReadInteger(TElementDocXML *ElementDocXML, const QString &TagName, int64_t DefaultValue) const;
    // Accepts "." and "," as the decimal separator.
    double ReadDouble(TElementDocXML *ElementDocXML, const QString &TagName, double DefaultValue) const;
    // A number (true unless zero) or true/false in any case.
    bool ReadBoolean(TElementDocXML *ElementDocXML, const QString &TagName, bool DefaultValue) const;
    // Reads the date only (time of day 0:00); the default's date fills missing fields.
    TDateTime ReadDateTime(TElementDocXML *ElementDocXML, const QString &TagName,
                           TDateTime DefaultValue) const;

protected:
    // Strings are kept as they are; the document's text form escapes what needs it.
    TTypedXML();

    TElementDocXML *LastElementXML(const QString &ElementName, TElementDocXML *Root) const;
    // First direct child whose name matches TagName ignoring A-Z case; null parent = root.
    TElementDocXML *FindTag(TElementDocXML *ElementDocXML, const QString &TagName) const;

    std::unique_ptr<TSimploXML> XML;

private:
    TElementDocXML *Parent(TElementDocXML *ElementDocXML) const;
};

// One element's values read by name, many of them: each is found at once instead of by a search
// from the first child, by FindTag's rule (the first child of that name, A-Z case ignored). The
// element must not change while the index is in use.
class TTagIndex
{
public:
    // A null parent gives an empty index.
    explicit TTagIndex(const TElementDocXML *Parent);
    const TElementDocXML *Find(const QString &TagName) const;
    // As TTypedXML::ReadInteger.
    int64_t ReadInteger(const QString &TagName, int64_t DefaultValue) const;

private:
    // Upper-cased names, sorted; children of one name in their order.
    std::vector<std::pair<QString, const TElementDocXML *>> FByName;
};
