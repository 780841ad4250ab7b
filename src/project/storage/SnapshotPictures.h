#pragma once
// Pictures of an in-memory snapshot kept beside its stream instead of inside it. The snapshot's
// element names the picture's place in the list (its text; "BeginPos" -1, so a reader without
// the list finds no stored bytes). A picture its owner shares is kept by reference, so taking a
// snapshot costs no copy of the pictures that have not changed since the last one.
#include <cstdint>
#include <memory>
#include <vector>

class QString;
class TBitmap32;
class TContainerXML;
class TElementDocXML;

class TSnapshotPictures
{
public:
    enum TMode : uint8_t {
        Keep,         // pictures are kept
        ReferenceOnly // only the elements are written: for snapshots made to be compared
    };

    explicit TSnapshotPictures(TMode Mode = Keep);
    ~TSnapshotPictures();
    TSnapshotPictures(const TSnapshotPictures &) = delete;
    TSnapshotPictures &operator=(const TSnapshotPictures &) = delete;

    void Clear() { List.clear(); }
    // Writes the element Tag under Parent referring to a copy of Picture.
    void Write(TContainerXML &XML, TElementDocXML *Parent, const QString &Tag, const TBitmap32 &Picture);
    // The same for a picture its owner shares: the snapshot keeps a reference, no copy. The owner
    // copies before it changes a picture that is still shared.
    void Write(TContainerXML &XML, TElementDocXML *Parent, const QString &Tag,
               std::shared_ptr<const TBitmap32> Picture);
    // The picture the element Tag under Parent refers to; null when the element is missing or is
    // no reference into this list.
    const TBitmap32 *Read(TContainerXML &XML, TElementDocXML *Parent, const QString &Tag) const;
    size_t Count() const { return List.size(); }

private:
    TMode Mode;
    std::vector<std::shared_ptr<const TBitmap32>> List;
};
