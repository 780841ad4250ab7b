#pragma once
// Pictures of an in-memory snapshot kept beside its stream instead of inside it. The snapshot's
// element names the picture's place in the list (its text; "BeginPos" -1, so a reader without
// the list finds no stored bytes). Successive snapshots share one copy of an unchanged picture
// through a pool, so taking one costs a comparison rather than a copy.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class QString;
class TBitmap32;
class TContainerXML;
class TElementDocXML;

// The newest copy of each picture, by the caller's key (a clip's id and the kind of picture).
class TSnapshotPicturePool
{
public:
    // Picture's shared copy: the one kept under Key when its pixels are the same, otherwise a new
    // one that Key keeps from now on. A negative key shares nothing.
    std::shared_ptr<const TBitmap32> Share(int64_t Key, const TBitmap32 &Picture);
    // Forgets the copies no snapshot holds any more.
    void Prune();
    void Clear() { ByKey.clear(); }
    size_t Count() const { return ByKey.size(); }

private:
    std::unordered_map<int64_t, std::shared_ptr<const TBitmap32>> ByKey;
};

class TSnapshotPictures
{
public:
    enum TMode : uint8_t {
        Keep,         // pictures are kept (shared through the pool when there is one)
        ReferenceOnly // only the elements are written: for snapshots made to be compared
    };

    explicit TSnapshotPictures(std::shared_ptr<TSnapshotPicturePool> Pool = {}, TMode Mode = Keep);
    ~TSnapshotPictures();
    TSnapshotPictures(const TSnapshotPictures &) = delete;
    TSnapshotPictures &operator=(const TSnapshotPictures &) = delete;

    void Clear() { List.clear(); }
    // Writes the element Tag under Parent referring to Picture; see TSnapshotPicturePool::Share
    // for Key.
    void Write(TContainerXML &XML, TElementDocXML *Parent, const QString &Tag, const TBitmap32 &Picture,
               int64_t Key);
    // The picture the element Tag under Parent refers to; null when the element is missing or is
    // no reference into this list.
    const TBitmap32 *Read(TContainerXML &XML, TElementDocXML *Parent, const QString &Tag) const;
    size_t Count() const { return List.size(); }

private:
    std::shared_ptr<TSnapshotPicturePool> Pool;
    TMode Mode;
    std::vector<std::shared_ptr<const TBitmap32>> List;
};
