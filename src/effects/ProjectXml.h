#pragma once
// Element-only XML (no attributes; every value is a child element with text) with typed access,
// optionally kept in a container file: [4-byte UTF-16 unit count][UTF-16 text]...[8-byte offset].
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TFileStream;

class TElementDocXML
{
public:
    explicit TElementDocXML(const QString &Name = QString()) : FName(Name) {}
    TElementDocXML *AddElement(const QString &Name);

    QString FName;
    QString FText;
    std::vector<std::unique_ptr<TElementDocXML>> FElements;
};

class TSimploXML
{
public:
    TElementDocXML *Root() const { return FRoot.get(); }
    void SetRoot(std::unique_ptr<TElementDocXML> Root) { FRoot = std::move(Root); }
    void Clear() { FRoot.reset(); }
    // Declaration line, a line break, then the tags with no whitespace between them.
    QString AsString(bool OnlyRoot = false) const;
    // Raises EConvertError for text that is not element-only XML; the document is then empty.
    void LoadFromString(const QString &Text);

private:
    std::unique_ptr<TElementDocXML> FRoot;
};

class TProjectFile
{
public:
    TProjectFile();
    ~TProjectFile();
    TProjectFile(const TProjectFile &) = delete;
    TProjectFile &operator=(const TProjectFile &) = delete;

    TSimploXML &Document() { return FDoc; }
    void SetFileName(const QString &FileName);
    // ReadOnly: loads the document stored in the container (errors leave it as it was).
    // Otherwise creates the file for writing.
    void OpenFile(bool ReadOnly, int32_t OffsetFromEnd = 0, bool AutoClose = false);
    void FlushXML();
    void CloseFile();

    TElementDocXML *GetRoot() const { return FDoc.Root(); }
    TElementDocXML *AddElementXML(const QString &ElementName, TElementDocXML *Root);
    TElementDocXML *GetElementXML(const QString &ElementName, TElementDocXML *Root) const;

    void WriteInteger(TElementDocXML *Element, const QString &TagName, int64_t Value);
    void WriteDouble(TElementDocXML *Element, const QString &TagName, double Value);
    void WriteBoolean(TElementDocXML *Element, const QString &TagName, bool Value);
    void WriteString(TElementDocXML *Element, const QString &TagName, const QString &Value);

    // Embedded streams, kept as base64 text in a child element of that name.
    void WriteStream(TElementDocXML *Element, const QString &TagName, const QByteArray &Data);
    bool ReadStream(TElementDocXML *Element, const QString &TagName, QByteArray &Data) const;

    QString ReadString(TElementDocXML *Element, const QString &TagName, const QString &Default) const;
    int32_t ReadInteger(TElementDocXML *Element, const QString &TagName, int32_t Default) const;
    double ReadDouble(TElementDocXML *Element, const QString &TagName, double Default) const;
    bool ReadBoolean(TElementDocXML *Element, const QString &TagName, bool Default) const;

private:
    const TElementDocXML *FindTag(TElementDocXML *Element, const QString &TagName) const;

    TSimploXML FDoc;
    QString FFileName;
    std::unique_ptr<TFileStream> FFile;
    bool FWriting = false;
};
