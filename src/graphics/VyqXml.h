#pragma once
// The library's XML document: elements ("notes") with a name, ordered attributes, a text value and
// child elements, written as UTF-8 with a byte-order mark and read back from files, streams and
// strings. Notes read and write attributes typed: a value equal to its default is left out and a
// missing or unreadable attribute reads as the default.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class TStream;

class TVyqXmlNote
{
public:
    explicit TVyqXmlNote(const QString &Name = QString(), TVyqXmlNote *Parent = nullptr);
    TVyqXmlNote(const TVyqXmlNote &) = delete;
    TVyqXmlNote &operator=(const TVyqXmlNote &) = delete;
    ~TVyqXmlNote();

    const QString &Name() const { return mName; }
    void SetName(const QString &Value) { mName = Value; }
    const QString &Value() const { return mValue; }
    void SetValue(const QString &Value) { mValue = Value; }
    TVyqXmlNote *Parent() const { return mParent; }

    // Attributes, in the order they were added.
    int32_t PropertyCount() const { return int32_t(mProperties.size()); }
    const QString &PropertyName(int32_t Index) const { return mProperties.at(Index).first; }
    const QString &PropertyValue(int32_t Index) const { return mProperties.at(Index).second; }
    bool HasProperty(const QString &Name) const;
    // The first attribute of that name; empty when missing.
    QString PropertyText(const QString &Name) const;
    // Appends; an attribute of the same name already present stays.
    void AddProperty(const QString &Name, const QString &Value);
    void ClearProperties() { mProperties.clear(); }

    // Child elements, in document order.
    int32_t NoteCount() const { return int32_t(mNotes.size()); }
    TVyqXmlNote *Notes(int32_t Index) const { return mNotes.at(Index).get(); }
    // The first child of that name (exact), or none.
    TVyqXmlNote *FindNote(const QString &Name) const;
    // A new last child named Name.
    TVyqXmlNote *CreateNote(const QString &Name);
    void ClearNotes() { mNotes.clear(); }

    QString GetProperty(const QString &Name, const QString &Default) const;
    QString GetProperty(const QString &Name, const char *Default) const
    {
        return GetProperty(Name, QString::fromUtf8(Default));
    }
    bool GetProperty(const QString &Name, bool Default) const;
    int32_t GetProperty(const QString &Name, int32_t Default) const;
    TColor32 GetProperty(const QString &Name, TColor32 Default) const;
    float GetProperty(const QString &Name, float Default) const;
    TPoint GetProperty(const QString &Name, const TPoint &Default) const;
    TFloatPoint GetProperty(const QString &Name, const TFloatPoint &Default) const;
    TRect GetProperty(const QString &Name, const TRect &Default) const;
    TFloatRect GetProperty(const QString &Name, const TFloatRect &Default) const;

    void SetProperty(const QString &Name, const QString &Value, const QString &Default);
    void SetProperty(const QString &Name, const char *Value, const char *Default)
    {
        SetProperty(Name, QString::fromUtf8(Value), QString::fromUtf8(Default));
    }
    void SetProperty(const QString &Name, bool Value, bool Default);
    void SetProperty(const QString &Name, int32_t Value, int32_t Default);
    void SetProperty(const QString &Name, TColor32 Value, TColor32 Default);
    void SetProperty(const QString &Name, float Value, float Default);
    void SetProperty(const QString &Name, const TPoint &Value, const TPoint &Default);
    void SetProperty(const QString &Name, const TFloatPoint &Value, const TFloatPoint &Default);
    void SetProperty(const QString &Name, const TRect &Value, const TRect &Default);
    void SetProperty(const QString &Name, const TFloatRect &Value, const TFloatRect &Default);

private:
    QString mName;
    QString mValue;
    TVyqXmlNote *mParent;
    QList<std::pair<QString, QString>> mProperties;
    QList<std::shared_ptr<TVyqXmlNote>> mNotes;
};

class TVyqXml
{
public:
    TVyqXml();
    TVyqXml(const TVyqXml &) = delete;
    TVyqXml &operator=(const TVyqXml &) = delete;
    ~TVyqXml();

    TVyqXmlNote *Root() const { return mRoot.get(); }
    const QString &Encoding() const { return mEncoding; }
    void SetEncoding(const QString &Value) { mEncoding = Value; }

    // False, with an empty root, when the text is not well-formed XML or has no root element.
    // The encoding is taken from the byte-order mark and the declaration.
    bool LoadFromFile(const QString &FileName);
    bool LoadFromStream(TStream *Stream);
    bool LoadFromBytes(const QByteArray &Bytes);
    bool LoadFromString(const QString &Text);

    // UTF-8 with a byte-order mark, the declaration, two-space indents and CR LF line ends.
    QByteArray SaveToBytes() const;
    // Raise the stream errors of the file layer.
    void SaveToFile(const QString &FileName) const;
    void SaveToStream(TStream *Stream) const;
    // The same text as a string, starting with U+FEFF.
    QString SaveToString() const;
    // SaveToString's text; Written is told of each element once it is written: the note, where its
    // text starts and ends in the string, and its depth (0 for the root).
    using TNoteWritten =
        std::function<void(const TVyqXmlNote &Note, qsizetype Start, qsizetype End, int32_t Depth)>;
    QString SaveToString(const TNoteWritten &Written) const;
    // One element's text as SaveToString writes it at Depth, so that a changed element can replace its
    // old text in place.
    static QString NoteText(const TVyqXmlNote &Note, int32_t Depth);

private:
    QString Text() const;

    std::unique_ptr<TVyqXmlNote> mRoot;
    QString mEncoding = QStringLiteral("utf-8");
};
