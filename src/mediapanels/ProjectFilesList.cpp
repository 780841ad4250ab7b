/*
 * Keeps the media bin's list in step with the project's files, orders it and hands out thumbnail
 * work. AppendNew adds items as pending, FindJob picks one by index and path, and the outcome
 * comes back through ApplyThumbnail or MarkFailed, which drop it when another path now stands at
 * that index. Kind and thumbnail state share one number, so a change of state must leave its last
 * digit alone. The sort settings are kept in the registry.
 */
#include "src/mediapanels/ProjectFilesList.h"

#include "platform/rtl/SwallowedException.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/project/layers/EditorUtils.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <set>

namespace mediabin
{

namespace
{

const QString kTypeSortValue = QStringLiteral("TypeSortFiles");
const QString kDirectionSortValue = QStringLiteral("DirectionSortFiles");

// Ascending type order is video, photo, audio, unlike the TBinKind values. The state does not
// count: a made video, tag 12, ranks 1 just like a pending one, tag 2.
int32_t TypeRank(int32_t Tag)
{
    switch (BinKind(Tag)) {
    case bkVideo:
        return 1;
    case bkPhoto:
        return 2;
    default:
        return 3;
    }
}

int64_t ModifiedTime(const QString &Path)
{
    const QFileInfo Info(Path);
    // A missing file's -1 puts it ahead of files dated after 1970 in ascending order.
    return Info.exists() ? Info.lastModified().toMSecsSinceEpoch() : -1;
}

// Compares rather than subtracts, as a 64-bit difference could overflow or lose its sign when cut
// to 32 bits.
int32_t CompareValues(int64_t A, int64_t B, bool Descending)
{
    if (A == B)
        return 0;
    const bool AFirst = Descending ? A > B : A < B;
    return AFirst ? -1 : 1;
}

} // namespace

TBinKind BinKindOfFile(const QString &FileName)
{
    if (IsImageFile(FileName))
        return bkPhoto;
    if (IsAudioFile(FileName))
        return bkAudio;
    return bkVideo;
}

int32_t TBinList::IndexOf(const QString &Path) const
{
    for (size_t I = 0; I < FItems.size(); ++I)
        if (FItems[I].Path == Path)
            return static_cast<int32_t>(I);
    return -1;
}

int32_t TBinList::AppendNew(const QStringList &ProjectFiles)
{
    int32_t Added = 0;
    for (const QString &Path : ProjectFiles) {
        // IndexOf also sees the items pushed earlier in this loop, so a path listed twice is added
        // once.
        if (Path.isEmpty() || IndexOf(Path) >= 0)
            continue;
        TBinItem Item;
        Item.Path = Path;
        Item.Name = QFileInfo(Path).fileName();
        // A bare kind is below 10, so its state part is 0 and the item starts as pending.
        Item.Tag = BinKindOfFile(Path);
        FItems.push_back(std::move(Item));
        ++Added;
    }
    if (Added > 0)
        ++FGeneration;
    return Added;
}

void TBinList::Remove(std::vector<int32_t> Indexes)
{
    std::sort(Indexes.begin(), Indexes.end());
    Indexes.erase(std::unique(Indexes.begin(), Indexes.end()), Indexes.end());
    // Erases from the highest index down, so the lower ones still to go stay right: {3, 1, 3}
    // becomes {1, 3}, then 3 goes before 1.
    for (auto It = Indexes.rbegin(); It != Indexes.rend(); ++It)
        if (*It >= 0 && *It < Count())
            FItems.erase(FItems.begin() + *It);
    ++FGeneration;
}

int32_t CompareBinItems(const TBinItem &A, const TBinItem &B, TTypeSortFiles Order,
                        TSortingDirection Direction, const QStringList &ProjectFiles)
{
    const bool Desc = Direction == sdDesc;
    int32_t R = 0;
    switch (Order) {
    case tsfNoSort:
        R = CompareValues(ProjectFiles.indexOf(A.Path), ProjectFiles.indexOf(B.Path), Desc);
        return R != 0 ? R : CompareNaturalText(A.Path, B.Path, Desc);
    case tsfType:
        R = CompareValues(TypeRank(A.Tag), TypeRank(B.Tag), Desc);
        break;
    case tsfTime:
        R = CompareValues(ModifiedTime(A.Path), ModifiedTime(B.Path), Desc);
        break;
    case tsfDuration:
        R = CompareValues(A.Duration, B.Duration, Desc);
        break;
    case tsfName:
        break;
    }
    // Ties fall back to the name in the same direction, so descending also reverses the names
    // within a group.
    return R != 0 ? R : CompareNaturalText(A.Name, B.Name, Desc);
}

void TBinList::Sort(TTypeSortFiles Order, TSortingDirection Direction, const QStringList &ProjectFiles)
{
    std::stable_sort(FItems.begin(), FItems.end(), [&](const TBinItem &A, const TBinItem &B) {
        return CompareBinItems(A, B, Order, Direction, ProjectFiles) < 0;
    });
    ++FGeneration;
}

std::vector<int32_t> TBinList::IndexesOfNames(const QStringList &Names) const
{
    const std::set<QString> Wanted(Names.begin(), Names.end());
    std::vector<int32_t> Out;
    for (int32_t I = 0; I < Count(); ++I)
        if (Wanted.count(Item(I).Name) > 0)
            Out.push_back(I);
    return Out;
}

bool TBinList::FindJob(int32_t Start, TBinJob &Job) const
{
    auto Take = [&](int32_t I) {
        Job.Index = I;
        Job.Kind = BinKind(Item(I).Tag);
        Job.Path = Item(I).Path;
        return true;
    };
    for (int32_t I = std::max(Start, 0); I < Count(); ++I)
        if (BinState(Item(I).Tag) == bsPending)
            return Take(I);
    // Items before Start get their turn here. Failed ones wait until nothing is pending, and
    // given-up ones are not offered again.
    for (int32_t I = 0; I < Count(); ++I)
        if (BinState(Item(I).Tag) == bsPending)
            return Take(I);
    for (int32_t I = 0; I < Count(); ++I) {
        const int32_t State = BinState(Item(I).Tag);
        if (State == bsFailedOnce || State == bsFailedTwice)
            return Take(I);
    }
    Job = {};
    return false;
}

// A sort or removal may have put another item at this index. A result dropped for that leaves the
// tags alone, so FindJob can offer the item again.
bool TBinList::JobStillValid(const TBinJob &Job) const
{
    return Job.Index >= 0 && Job.Index < Count() && Item(Job.Index).Path == Job.Path;
}

bool TBinList::ApplyThumbnail(const TBinJob &Job, const QImage &Picture, int64_t DurationUs)
{
    if (!JobStillValid(Job))
        return false;
    TBinItem &It = FItems[static_cast<size_t>(Job.Index)];
    if (!Picture.isNull())
        It.Picture = Picture;
    // Rebuilding the tag from the kind wipes earlier failures: a video at 22 becomes 12.
    It.Tag = BinKind(It.Tag) + 10 * bsMade;
    It.Duration = DurationUs > 0 ? DurationUs / 1000 : 0;
    return true;
}

bool TBinList::MarkFailed(const TBinJob &Job)
{
    if (!JobStillValid(Job))
        return false;
    TBinItem &It = FItems[static_cast<size_t>(Job.Index)];
    const int32_t State = BinState(It.Tag);
    if (State == bsMade || State >= bsGivenUp)
        return false;
    // The step of 20 jumps over the made state: a failing video goes 2, 22, 32, 42.
    It.Tag += State == bsPending ? 20 : 10;
    return true;
}

TBinSortSettings LoadBinSortSettings()
{
    TBinSortSettings S;
    try {
        TRegistry R;
        if (!OpenSettingsKey(&R))
            return S;
        // The low byte holds the ordinal; anything else keeps the default.
        if (R.ValueExists(kTypeSortValue)) {
            // A stored 0x0103 gives 3, tsfTime; a low byte above 4 leaves tsfName.
            const int32_t V = R.ReadInteger(kTypeSortValue) & 0xFF;
            if (V <= tsfDuration)
                S.Order = static_cast<TTypeSortFiles>(V);
        }
        if (R.ValueExists(kDirectionSortValue)) {
            const int32_t V = R.ReadInteger(kDirectionSortValue) & 0xFF;
            if (V <= sdDesc)
                S.Direction = static_cast<TSortingDirection>(V);
        }
    } catch (...) {
        LogSwallowedException("LoadBinSortSettings", kTypeSortValue);
        // Fresh defaults, so an order read before the failure is dropped too.
        return {};
    }
    return S;
}

void SaveBinSortSettings(const TBinSortSettings &Settings)
{
    try {
        TRegistry R;
        if (!OpenSettingsKey(&R))
            return;
        R.WriteInteger(kTypeSortValue, Settings.Order);
        R.WriteInteger(kDirectionSortValue, Settings.Direction);
    } catch (...) {
        LogSwallowedException("SaveBinSortSettings", kTypeSortValue);
    }
}

} // namespace mediabin
