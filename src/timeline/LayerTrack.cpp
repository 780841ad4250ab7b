/*
 * Keeps timeline layers and the list that owns them, and can move a layer to a level where its
 * time does not collide with another's. A layer enters through AddLayer or InsertLayer, which
 * settle its identifier first; the variants that report an overlay index then compare CutBegin and
 * SpeedCutEnd with the layers of the same level and raise levels where they meet. Selection runs
 * from the layer back to its list through FParent. Identifiers come from one file-wide counter, so
 * layers arriving with their own identifier push it up. Positions are not stable handles, since
 * deleting, moving and sorting change them.
 */
#include "src/timeline/LayerTrack.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/ObjectList.h"
#include "platform/rtl/SysUtils.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <algorithm>

namespace
{
// The layer identifier counter shared by both layer lists and the graphics-layer identifiers.
int32_t GLayerIDCounter = 0;

// Narrowing through uint32_t makes the counter wrap modulo 2^32 instead of overflowing a signed
// value: 2147483647 + 1 is stored as -2147483648.
void SetCounter(int64_t v)
{
    GLayerIDCounter = static_cast<int32_t>(static_cast<uint32_t>(v));
}

// Overlap rule shared by AddLayer, the level correction and the row fitting.
bool Overlaps(int64_t lb, int64_t le, int64_t tb, int64_t te)
{
    // Times are half-open, so items that only touch do not overlap: 100-200 against 0-100 fails
    // all three tests, while 99-200 passes the first.
    return (tb <= lb && lb < te) || (tb < le && le <= te) || (lb <= tb && te <= le);
}
} // namespace

void ResetLayerIDCounter()
{
    GLayerIDCounter = 0;
}

int32_t LayerIDCounter()
{
    return GLayerIDCounter;
}

// ---- TLayerTrack

TLayerTrack::TLayerTrack(TlayersList *Parent) : FParent(Parent), FBitmapPreview(std::make_unique<TBitmap32>())
{
    Clear();
}

// Defined here, where Bitmap32.h is included, because the unique_ptr needs the complete TBitmap32
// to delete it and the header only declares that type.
TLayerTrack::~TLayerTrack() = default;

// Identifier, level, parent and icon flags survive. The selection flag is reset directly, without
// going through the parent's ChangeSelection.
void TLayerTrack::Clear()
{
    Title.clear();
    CutBegin = 0;
    CutEnd = 0;
    PaintX = 0;
    PaintW = 0;
    FSelect = false;
    IsFullShow = false;
    FArrVyqData.clear();
}

void TLayerTrack::ClearVyqData()
{
    for (TVyqRec &r : FArrVyqData)
        r.LayerXML.clear();
    FArrVyqData.clear();
}

// Records are copied by value, pointers included, so both tracks then refer to the same TVyqLayer
// objects. The target keeps its own FLevel. The selection goes through SetSelect, so a target with
// a parent involves its list here.
void TLayerTrack::CopyBase(const TLayerTrack &Source)
{
    FID = Source.FID;
    Title = Source.Title;
    CutBegin = Source.CutBegin;
    CutEnd = Source.CutEnd;
    FArrVyqData = Source.FArrVyqData;
    PaintX = Source.PaintX;
    PaintW = Source.PaintW;
    IsFullShow = Source.IsFullShow;
    SetSelect(Source.FSelect);
}

// A null source empties the track but leaves its identifier, whereas a real source hands over its
// identifier as well.
void TLayerTrack::Assign(const TLayerTrack *LayerTrack)
{
    if (LayerTrack == this)
        return;
    if (!LayerTrack) {
        Clear();
        return;
    }
    CopyBase(*LayerTrack);
}

// Duplicates are not checked: with two records of one VyqID the lookups by identifier find the
// earlier one. Returns the new record's index.
int64_t TLayerTrack::AddVyqLayer(int64_t VyqID, TVyqLayer *VyqLayer)
{
    TVyqRec rec;
    rec.VyqID = VyqID;
    rec.VyqLayer = VyqLayer;
    FArrVyqData.push_back(rec);
    return VyqCount() - 1;
}

// Drops the record without deleting the graphics layer. Returns the index it had, or -1 if it was
// not found; records behind it move down by one.
int64_t TLayerTrack::DelVyqLayer(const TVyqLayer *VyqLayer)
{
    const int64_t i = VyqLayerFind(VyqLayer);
    if (i >= 0)
        FArrVyqData.erase(FArrVyqData.begin() + i);
    return i;
}

int64_t TLayerTrack::VyqLayerFind(const TVyqLayer *VyqLayer) const
{
    for (size_t i = 0; i < FArrVyqData.size(); ++i) {
        if (FArrVyqData[i].VyqLayer == VyqLayer)
            return static_cast<int64_t>(i);
    }
    return -1;
}

int64_t TLayerTrack::GetVyqIDFromIndex(int64_t Index) const
{
    return Index >= 0 && Index < VyqCount() ? FArrVyqData[size_t(Index)].VyqID : -1;
}

TVyqLayer *TLayerTrack::GetVyqLayerFromID(int64_t VyqID) const
{
    const int64_t i = GetVyqLayerIndexFromID(VyqID);
    return i >= 0 ? FArrVyqData[size_t(i)].VyqLayer : nullptr;
}

TVyqLayer *TLayerTrack::GetVyqLayerFromIndex(int64_t Index) const
{
    return Index >= 0 && Index < VyqCount() ? FArrVyqData[size_t(Index)].VyqLayer : nullptr;
}

int64_t TLayerTrack::GetVyqLayerIndexFromID(int64_t VyqID) const
{
    for (size_t i = 0; i < FArrVyqData.size(); ++i) {
        if (FArrVyqData[i].VyqID == VyqID)
            return static_cast<int64_t>(i);
    }
    return -1;
}

// The pointer leads into the vector's storage, so it must not be kept across AddVyqLayer,
// DelVyqLayer, ClearVyqData or an Assign.
PVyqRec TLayerTrack::GetVyqRecFromIndex(int64_t Index)
{
    return Index >= 0 && Index < VyqCount() ? &FArrVyqData[size_t(Index)] : nullptr;
}

void TLayerTrack::SetVyqLayerToIndex(int64_t Index, TVyqLayer *Value)
{
    if (Index >= 0 && Index < VyqCount())
        FArrVyqData[size_t(Index)].VyqLayer = Value;
}

PVyqRec TLayerTrack::FirtsVyqRec()
{
    return FArrVyqData.empty() ? nullptr : &FArrVyqData.front();
}

void TLayerTrack::SetSelect(bool v)
{
    // With a parent the list carries out the change and receives the flag along with the new
    // value; a track without one just stores it.
    if (FParent)
        FParent->ChangeSelection(this, v, FSelect);
    else
        FSelect = v;
}

// ---- TVideoLayerTrack

TVideoLayerTrack::TVideoLayerTrack(TlayersList *Parent)
    : TLayerTrack(Parent), FWavePaintData(std::make_unique<TWavePaintData>()),
      FVolumeMapControl(std::make_unique<TVolumeMapControl>())
{
}

TVideoLayerTrack::~TVideoLayerTrack() = default;

void TVideoLayerTrack::Assign(const TLayerTrack *LayerTrack)
{
    if (LayerTrack == this)
        return;
    // The cast gives null for a null argument and for a plain layer alike, so the argument itself
    // is tested next: null resets the audio settings, while a plain layer passes on its base
    // fields and leaves them alone.
    const auto *source = dynamic_cast<const TVideoLayerTrack *>(LayerTrack);
    if (!LayerTrack) {
        Clear();
        AudioFaderIn = 0;
        AudioFaderOut = 0;
        Mute = false;
        AudioVolume = 128;
        GainVolume = 1.0;
        FWavePaintData->Clear();
        FVolumeMapControl->Clear();
        return;
    }
    CopyBase(*LayerTrack);
    if (!source)
        return;
    AudioFaderIn = source->AudioFaderIn;
    AudioFaderOut = source->AudioFaderOut;
    Mute = source->Mute;
    AudioVolume = source->AudioVolume;
    GainVolume = source->GainVolume;
    AudioUnplugged = source->AudioUnplugged;
    // The contents go into the objects this track already owns, so pointers obtained from
    // WavePaintData() and VolumeMapControl() stay valid.
    FWavePaintData->Assign(source->FWavePaintData.get());
    FVolumeMapControl->Assign(source->FVolumeMapControl.get());
}

int64_t TVideoLayerTrack::SpeedCutEnd() const
{
    // A speed that is not positive would put the end at infinity; such a layer counts at its own pace.
    const double speed = FSpeed > 0 ? double(FSpeed) : 1.0;
    // The video cut is in microseconds and the timeline in thousandths of a second. With CutBegin
    // 1000, a cut of 6000000 and speed 2, the end is 1000 + 6000000 / 2 / 1000 = 4000. CutEnd
    // plays no part.
    return CutBegin + Trunc(double(GetCutDuration()) / speed / 1000.0);
}

int32_t TVideoLayerTrack::GetActualFaderIn() const
{
    const int64_t len = CutEnd - CutBegin;
    // Faders that do not fit together each get half of the length: 800 in and 400 out over a
    // length of 1000 become 500 and 500. The sum is taken in 64 bits so that two large values
    // cannot overflow.
    return int64_t(AudioFaderIn) + AudioFaderOut > len ? static_cast<int32_t>(len / 2) : AudioFaderIn;
}

int32_t TVideoLayerTrack::GetActualFaderOut() const
{
    const int64_t len = CutEnd - CutBegin;
    return int64_t(AudioFaderIn) + AudioFaderOut > len ? static_cast<int32_t>(len / 2) : AudioFaderOut;
}

void TVideoLayerTrack::SetSpeed(float v)
{
    FSpeed = v;
    SetSpeedIconVisible(double(v) != 1.0);
}

// ---- TlayersList

TlayersList::TlayersList(TObject *) {}

// No events from here: the handlers' owner may already be partly destroyed.
TlayersList::~TlayersList() = default;

TLayerTrack *TlayersList::GetLayer(int32_t Index) const
{
    return Index >= 0 && Index < Count() ? FList[size_t(Index)].get() : nullptr;
}

TVideoLayerTrack *TlayersList::GetVideoLayer(int32_t Index) const
{
    return dynamic_cast<TVideoLayerTrack *>(GetLayer(Index));
}

int64_t TlayersList::GetNextID()
{
    // Counts up before returning, so the first identifier after a reset is 1.
    SetCounter(int64_t(GLayerIDCounter) + 1);
    return GLayerIDCounter;
}

// Generating an identifier also drops the graphics-layer records, whose identifiers belong to the
// track it was copied from or loaded as.
void TlayersList::TakeIdentity(TLayerTrack *LayerTrack, bool GenerateID)
{
    if (GenerateID) {
        LayerTrack->SetID(GetNextID());
        LayerTrack->ClearVyqData();
        return;
    }
    // A brought-in identifier lifts the counter past itself, so that later generated ones cannot
    // repeat it: identifier 7 with the counter at 3 sets it to 8, and the next generated one is 9.
    if (LayerTrack->ID() >= GLayerIDCounter)
        SetCounter(LayerTrack->ID() + 1);
    if (LayerTrack->IsComplex()) {
        for (int64_t i = 0; i < LayerTrack->VyqCount(); ++i) {
            const int64_t id = LayerTrack->GetVyqIDFromIndex(i);
            if (id >= GLayerIDCounter)
                SetCounter(id + 1);
        }
    }
}

// OverlayIdx comes back as -1 if the layer fits on its own level or on a higher one in use. If
// none is free, it keeps the index of the first collision on the original level. With levels 0 and
// 1 occupied, a colliding layer on 0 tries 1, then ends on the new level 2. A null layer returns
// -1 and leaves OverlayIdx untouched.
int32_t TlayersList::AddLayer(TLayerTrack *LayerTrack, bool GenerateID, int32_t &OverlayIdx)
{
    FSorted = false;
    if (!LayerTrack)
        return -1;
    TakeIdentity(LayerTrack, GenerateID);

    const int32_t maxLevel = GetMaxLevel();
    OverlayIdx = GetOverlayLayerLevelFirstIndex(LayerTrack, -1);
    if (OverlayIdx != -1) {
        LayerTrack->SetLevel(LayerTrack->Level() + 1);
        while (LayerTrack->Level() <= maxLevel) {
            if (GetOverlayLayerLevelFirstIndex(LayerTrack, -1) == -1) {
                OverlayIdx = -1;
                break;
            }
            LayerTrack->SetLevel(LayerTrack->Level() + 1);
        }
        if (OverlayIdx >= 0) {
            for (const auto &layer : FList) {
                if (layer->Level() >= LayerTrack->Level() + 1)
                    layer->SetLevel(layer->Level() + 1);
            }
        }
    }

    FList.emplace_back(LayerTrack);
    LayerTrack->SetSelect(true);
    InvalidateComponent();
    return IndexOf(LayerTrack);
}

// Appends the layer on the level it already has, without looking for overlaps.
int32_t TlayersList::AddLayer(TLayerTrack *LayerTrack, bool GenerateID)
{
    FSorted = false;
    if (!LayerTrack)
        return -1;
    TakeIdentity(LayerTrack, GenerateID);
    FList.emplace_back(LayerTrack);
    LayerTrack->SetSelect(true);
    InvalidateComponent();
    return IndexOf(LayerTrack);
}

// Unlike AddLayer, this does not search the higher levels for room and does not select the layer,
// unless the index is at or past the end and AddLayer takes over.
bool TlayersList::InsertLayer(int32_t Index, TLayerTrack *LayerTrack, bool GenerateID, int32_t &OverlayIdx)
{
    FSorted = false;
    if (!LayerTrack)
        return false;
    if (GenerateID)
        LayerTrack->SetID(GetNextID());
    Index = std::max(Index, 0);
    if (Index >= Count())
        return AddLayer(LayerTrack, GenerateID, OverlayIdx) != -1;

    OverlayIdx = -1;
    const int64_t lb = LayerTrack->CutBegin;
    const int64_t le = LayerTrack->SpeedCutEnd();
    for (int32_t i = 0; i < Count(); ++i) {
        const TLayerTrack *t = FList[size_t(i)].get();
        if (t->Level() != LayerTrack->Level())
            continue;
        const int64_t tb = t->CutBegin;
        const int64_t te = t->SpeedCutEnd();
        // Touching ends count here, unlike the overlap test of AddLayer.
        if ((tb <= lb && lb < te) || (tb <= le && le <= te) || (lb < tb && te < le)) {
            // This index refers to the list before the insertion below; an item at or behind Index
            // then sits one place further on.
            OverlayIdx = i;
            break;
        }
    }
    FList.emplace(FList.begin() + Index, LayerTrack);
    // Room is made directly above the collision: with a hit on level 0, layers on 1 and 2 go to 2
    // and 3, and the new one takes level 1.
    if (OverlayIdx != -1) {
        for (const auto &layer : FList) {
            if (layer.get() != LayerTrack && layer->Level() >= LayerTrack->Level() + 1)
                layer->SetLevel(layer->Level() + 1);
        }
        LayerTrack->SetLevel(LayerTrack->Level() + 1);
    }
    InvalidateComponent();
    return true;
}

bool TlayersList::DelLayer(int32_t Index)
{
    if (Index < 0 || Index >= Count())
        return false;
    // The layer leaves the list before it is destroyed, so its destructor runs with the list
    // already shortened.
    std::unique_ptr<TLayerTrack> layer = std::move(FList[size_t(Index)]);
    FList.erase(FList.begin() + Index);
    layer.reset();
    SetLastSelectIndex(-1);
    InvalidateComponent();
    return true;
}

bool TlayersList::DelLayer(TLayerTrack *LayerTrack)
{
    return DelLayer(IndexOf(LayerTrack));
}

bool TlayersList::MoveLayer(int32_t OldIndex, int32_t NewIndex)
{
    if (OldIndex < 0 || OldIndex >= Count())
        return false;
    // Checked before anything is taken out, because an exception after the removal would destroy
    // the layer held in the local pointer.
    if (NewIndex < 0 || NewIndex >= Count())
        rtl_detail::ListIndexError(NewIndex);
    std::unique_ptr<TLayerTrack> layer = std::move(FList[size_t(OldIndex)]);
    FList.erase(FList.begin() + OldIndex);
    // NewIndex is the final position, counted after the removal: moving 0 to 2 in A B C D gives B
    // C A D.
    FList.insert(FList.begin() + NewIndex, std::move(layer));
    if (FList[size_t(NewIndex)]->Select())
        SetLastSelectIndex(NewIndex);
    return true;
}

int32_t TlayersList::GetMaxLevel() const
{
    // An empty list also gives 0, the same as a list with level 0 alone.
    int32_t result = 0;
    for (const auto &layer : FList)
        result = std::max(result, layer->Level());
    return result;
}

// A CheckLevel of -1 stands for the layer's own level. The layer is skipped by address, so it may
// be in the list already or not. The result is the first hit in list order, not in time.
int32_t TlayersList::GetOverlayLayerLevelFirstIndex(const TLayerTrack *LayerTrack, int32_t CheckLevel) const
{
    if (!LayerTrack)
        return -1;
    if (CheckLevel == -1)
        CheckLevel = LayerTrack->Level();
    const int64_t lb = LayerTrack->CutBegin;
    const int64_t le = LayerTrack->SpeedCutEnd();
    for (int32_t i = 0; i < Count(); ++i) {
        const TLayerTrack *t = FList[size_t(i)].get();
        if (t == LayerTrack || t->Level() != CheckLevel)
            continue;
        if (Overlaps(lb, le, t->CutBegin, t->SpeedCutEnd()))
            return i;
    }
    return -1;
}

// Levels are only raised. The search ends one above the highest level in use, where no other layer
// can be.
void TlayersList::LayerLevelAutoCorrect(TLayerTrack *LayerTrack)
{
    if (!LayerTrack)
        return;
    const int32_t maxLevel = GetMaxLevel();
    while (GetOverlayLayerLevelFirstIndex(LayerTrack, -1) != -1) {
        LayerTrack->SetLevel(LayerTrack->Level() + 1);
        if (LayerTrack->Level() > maxLevel)
            break;
    }
}

void TlayersList::SortLayersAscTime()
{
    std::stable_sort(FList.begin(), FList.end(), [](const auto &a, const auto &b) {
        // Equal starts are ordered by identifier, which keeps the result independent of the
        // previous order unless the identifiers are equal too.
        return a->CutBegin != b->CutBegin ? a->CutBegin < b->CutBegin : a->ID() < b->ID();
    });
    FSorted = true;
}

// The latest end, not a sum: layers ending at 4000 and 9000 give 9000.
int64_t TlayersList::GetAllTimeLength() const
{
    int64_t result = 0;
    for (const auto &layer : FList)
        result = std::max(result, layer->CutEnd);
    return result;
}

void TlayersList::Assign(const TlayersList *LayersList, bool GenerateID)
{
    if (LayersList == this)
        return;
    Clear();
    if (!LayersList)
        return;
    for (const auto &source : LayersList->FList) {
        auto layer = std::make_unique<TLayerTrack>(this);
        layer->Assign(source.get());
        int32_t overlay = -1;
        // Ownership passes with release(). The copies start on level 0, since CopyBase brings no
        // level, and AddLayer stacks them again by overlap.
        AddLayer(layer.release(), GenerateID, overlay);
    }
}
