/*
 * Keeps pictures in a list beside the XML and puts only a picture's index into its element. Write
 * stores the index as the element's text, and Read turns that text back into a pointer to the kept
 * picture. An index means something only to the object that wrote it, and only until its list is
 * cleared.
 */
#include "src/project/storage/SnapshotPictures.h"

#include "platform/gr32/Bitmap32.h"
#include "src/project/storage/ContainerXML.h"
#include "src/project/storage/SimploXML.h"

#include <cstring>

namespace
{

// Only the pixels, as a picture read back from a stream has them.
std::shared_ptr<const TBitmap32> CopyPixels(const TBitmap32 &Picture)
{
    auto Copy = std::make_shared<TBitmap32>(Picture.Width(), Picture.Height());
    if (!Copy->Empty())
        std::memcpy(Copy->Bits(), Picture.Bits(),
                    size_t(Picture.Width()) * size_t(Picture.Height()) * sizeof(TColor32));
    return Copy;
}

} // namespace

TSnapshotPictures::TSnapshotPictures(TMode Mode) : Mode(Mode) {}

TSnapshotPictures::~TSnapshotPictures() = default;

void TSnapshotPictures::Write(TContainerXML &XML, TElementDocXML *Parent, const QString &Tag,
                              const TBitmap32 &Picture)
{
    // A null picture still gets its element from the other overload, so comparing snapshots costs
    // no pixel copy.
    Write(XML, Parent, Tag, Mode == ReferenceOnly ? nullptr : CopyPixels(Picture));
}

void TSnapshotPictures::Write(TContainerXML &XML, TElementDocXML *Parent, const QString &Tag,
                              std::shared_ptr<const TBitmap32> Picture)
{
    TElementDocXML *E = XML.AddElementXML(Tag, Parent);
    XML.WriteInteger(E, QStringLiteral("BeginPos"), -1);
    // The element stays without an index; its empty text does not convert, so Read returns null
    // for it.
    if (Mode == ReferenceOnly || !Picture)
        return;
    // Taken before the push, the size is the index the picture is about to get: "0" for the first.
    E->SetText(QString::number(List.size()));
    List.push_back(std::move(Picture));
}

const TBitmap32 *TSnapshotPictures::Read(TContainerXML &XML, TElementDocXML *Parent, const QString &Tag) const
{
    TElementDocXML *E = XML.GetElementXML(Tag, Parent);
    if (!E || XML.ReadInteger(E, QStringLiteral("BeginPos"), 0) != -1)
        return nullptr;
    bool Ok = false;
    const qulonglong Index = E->Text().toULongLong(&Ok);
    // The list keeps the ownership; the pointer is not to be held past Clear.
    return Ok && Index < List.size() ? List[size_t(Index)].get() : nullptr;
}
