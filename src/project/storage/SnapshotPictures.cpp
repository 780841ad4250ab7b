#include "src/project/storage/SnapshotPictures.h"

#include "platform/gr32/Bitmap32.h"
#include "src/project/storage/ContainerXML.h"
#include "src/project/storage/SimploXML.h"

#include <cstring>

namespace
{

bool SamePixels(const TBitmap32 &A, const TBitmap32 &B)
{
    return A.Width() == B.Width() && A.Height() == B.Height() &&
           std::memcmp(A.Bits(), B.Bits(), size_t(A.Width()) * size_t(A.Height()) * sizeof(TColor32)) == 0;
}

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

std::shared_ptr<const TBitmap32> TSnapshotPicturePool::Share(int64_t Key, const TBitmap32 &Picture)
{
    if (Key < 0)
        return CopyPixels(Picture);
    std::shared_ptr<const TBitmap32> &Kept = ByKey[Key];
    if (!Kept || !SamePixels(*Kept, Picture))
        Kept = CopyPixels(Picture);
    return Kept;
}

void TSnapshotPicturePool::Prune()
{
    std::erase_if(ByKey, [](const auto &Entry) { return Entry.second.use_count() == 1; });
}

TSnapshotPictures::TSnapshotPictures(std::shared_ptr<TSnapshotPicturePool> Pool, TMode Mode)
    : Pool(std::move(Pool)), Mode(Mode)
{
}

TSnapshotPictures::~TSnapshotPictures() = default;

void TSnapshotPictures::Write(TContainerXML &XML, TElementDocXML *Parent, const QString &Tag,
                              const TBitmap32 &Picture, int64_t Key)
{
    TElementDocXML *E = XML.AddElementXML(Tag, Parent);
    XML.WriteInteger(E, QStringLiteral("BeginPos"), -1);
    if (Mode == ReferenceOnly)
        return;
    E->SetText(QString::number(List.size()));
    List.push_back(Pool ? Pool->Share(Key, Picture) : CopyPixels(Picture));
}

const TBitmap32 *TSnapshotPictures::Read(TContainerXML &XML, TElementDocXML *Parent, const QString &Tag) const
{
    TElementDocXML *E = XML.GetElementXML(Tag, Parent);
    if (!E || XML.ReadInteger(E, QStringLiteral("BeginPos"), 0) != -1)
        return nullptr;
    bool Ok = false;
    const qulonglong Index = E->Text().toULongLong(&Ok);
    return Ok && Index < List.size() ? List[size_t(Index)].get() : nullptr;
}
