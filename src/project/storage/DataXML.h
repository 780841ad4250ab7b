#pragma once
// Typed values over a document whose text is kept elsewhere (layer, track and template texts,
// effect settings). Streams are stored as hexadecimal text inside the document.
#include "src/project/storage/TypedXML.h"

#include <cstdint>
#include <memory>

class TMemoryStream;

class TDataXML : public TTypedXML
{
public:
    TDataXML();
    ~TDataXML() override;

    TMemoryStream *Stream() const { return MemStream.get(); }
    // Empties the memory stream; the document stays.
    void Clear();

    uint32_t ReadWord(TElementDocXML *ElementDocXML, const QString &TagName, uint32_t DefaultValue) const;
    // The element's text is the size; its child "StreamData" holds two upper-case hex digits per
    // byte. A null parent makes the element the new root.
    void WriteStream(TElementDocXML *ElementDocXML, const QString &TagName, TMemoryStream *Stream);
    // Replaces DstStream's content with the stored bytes and returns the new size; a digit pair
    // that is not hexadecimal raises EConvertError.
    int32_t ReadStream(TElementDocXML *ElementDocXML, const QString &TagName, TMemoryStream *DstStream);

private:
    std::unique_ptr<TMemoryStream> MemStream;
};
