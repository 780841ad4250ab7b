#pragma once
// The media bin's items: one per file of the project list, in the order the user sorted them. An
// item's tag is its kind plus ten times its thumbnail state; the thumbnail maker moves the state
// on. Main thread only; the maker reaches it through synchronous calls.
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

enum TTypeSortFiles : uint8_t { tsfNoSort, tsfName, tsfType, tsfTime, tsfDuration };
enum TSortingDirection : uint8_t { sdAsc, sdDesc };

namespace mediabin
{

enum TBinKind : int32_t { bkPhoto = 0, bkAudio = 1, bkVideo = 2 };
// Thumbnail states (tag div 10).
enum TBinState : int32_t { bsPending = 0, bsMade = 1, bsFailedOnce = 2, bsFailedTwice = 3, bsGivenUp = 4 };

inline int32_t BinKind(int32_t Tag)
{
    return Tag % 10;
}
inline int32_t BinState(int32_t Tag)
{
    return Tag / 10;
}
// Picture extensions give photos, sound extensions audio; every other file counts as a video.
TBinKind BinKindOfFile(const QString &FileName);

struct TBinItem {
    QString Path; // the key: the full path as the project lists it
    QString Name; // the file name shown under the thumbnail
    int32_t Tag = 0;
    int64_t Duration = 0; // milliseconds, 0 = not known
    QImage Picture;       // null: the kind's placeholder
};

// One thumbnail to make: the item's index and path when it was taken, and its kind.
struct TBinJob {
    int32_t Index = -1;
    int32_t Kind = 0;
    QString Path;
};

class TBinList
{
public:
    const std::vector<TBinItem> &Items() const { return FItems; }
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    const TBinItem &Item(int32_t Index) const { return FItems[static_cast<size_t>(Index)]; }
    // Index of the item of exactly this path, -1 when none.
    int32_t IndexOf(const QString &Path) const;
    // Appends an item for every project file not shown yet, in list order; gives how many.
    int32_t AppendNew(const QStringList &ProjectFiles);
    void Clear() { FItems.clear(); }
    // Removes the items at these indexes (any order, repeats and bad indexes ignored).
    void Remove(std::vector<int32_t> Indexes);
    // Bumped by every change of the items' order or number, so late results can be told apart.
    uint64_t Generation() const { return FGeneration; }

    // Sorts stably; ProjectFiles gives the order of adding.
    void Sort(TTypeSortFiles Order, TSortingDirection Direction, const QStringList &ProjectFiles);
    // Indexes of the items whose name is one of Names (any folder), ascending.
    std::vector<int32_t> IndexesOfNames(const QStringList &Names) const;

    // The next thumbnail job: a pending item from Start on, else from the first, else one that
    // failed once or twice. False when there is none.
    bool FindJob(int32_t Start, TBinJob &Job) const;
    // A result for a job: only when the item at its index still holds its path. Picture null keeps
    // the placeholder (a sound without cover); DurationUs <= 0 leaves the duration unknown.
    bool ApplyThumbnail(const TBinJob &Job, const QImage &Picture, int64_t DurationUs);
    // A failed job: pending becomes failed once, then twice, then given up.
    bool MarkFailed(const TBinJob &Job);

private:
    bool JobStillValid(const TBinJob &Job) const;
    std::vector<TBinItem> FItems;
    uint64_t FGeneration = 0;
};

// -1 when A goes first, 1 when B does, else the natural comparison of the names (of the paths
// for the order of adding).
int32_t CompareBinItems(const TBinItem &A, const TBinItem &B, TTypeSortFiles Order,
                        TSortingDirection Direction, const QStringList &ProjectFiles);

struct TBinSortSettings {
    TTypeSortFiles Order = tsfName;
    TSortingDirection Direction = sdAsc;
};
// The stored sort order and direction; a missing or unknown value keeps its default.
TBinSortSettings LoadBinSortSettings();
void SaveBinSortSettings(const TBinSortSettings &Settings);

} // namespace mediabin
