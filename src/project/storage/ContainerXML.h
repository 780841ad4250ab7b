#pragma once
// Typed XML whose directory sits behind embedded streams and stored files in one byte stream:
// [embedded bytes][4-byte unit count][UTF-16 directory][8-byte position of the count], little-endian.
#include "src/project/storage/TypedXML.h"

class TStream;

class TContainerXML : public TTypedXML
{
public:
    TElementDocXML *GetLastElementXML(const QString &ElementName, TElementDocXML *Root) const
    {
        return LastElementXML(ElementName, Root);
    }

    // Appends the element (its text the size, child "BeginPos" the position) and the bytes at the
    // container's position. A null parent makes the element the new root.
    void WriteStream(TElementDocXML *ElementDocXML, const QString &TagName, TStream *Stream);
    // Copies the embedded bytes into DstStream at its position and returns DstStream's size; 0 when
    // nothing is held or found. A length or position outside the container raises EReadError.
    int32_t ReadStream(TElementDocXML *ElementDocXML, const QString &TagName, TStream *DstStream);
    // Files under the program folder are kept as a path relative to it ("BeginPos" -1); others are
    // stored as a stored-file block.
    void WriteFile(TElementDocXML *ElementDocXML, const QString &TagName, const QString &FileName);
    // A program-folder path, a new temporary file holding the stored bytes, or the stored bare
    // name for an empty block. A damaged block raises EReadError.
    QString ReadFile(TElementDocXML *ElementDocXML, const QString &TagName, const QString &DefaultValue);

    // Reads the directory text of a container ending OffsetFromEnd bytes before the stream's end.
    // False (text: whatever was read) when it is missing, out of bounds or lacks the XML header.
    static bool ReadDirectory(TStream *Stream, int64_t OffsetFromEnd, QString &Text);
    // The program folder with its trailing separator.
    static QString ContainerProgramFolder();

protected:
    TContainerXML() = default;

    // Writes the root's serialization and its position at the stream's position.
    void WriteDirectory(TStream *Stream);

    virtual TStream *HeldStream() const = 0;
    // Whether a file may be written or read at all.
    virtual bool MayWriteFile(const QString &FileName) const = 0;
    virtual bool MayReadFile() const = 0;
};
