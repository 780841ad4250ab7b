/*
 * Keeps the slides' trim, length, selection and thumbnails, and the list that owns them. A slide
 * reports selection and effect changes through the events of its parent list, which also remembers
 * the index named last. Thumbnails are shared with undo snapshots and separated only when a slide
 * changes its own. A deleted slide leaves its finished sound outline with the list, to be lent to
 * a later slide of the same track.
 */
#include "src/timeline/Frame.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/ObjectList.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <algorithm>
#include <utility>

// Parent is only remembered here; the slide joins the list through AddFrame or InsertFrame.
TFrame::TFrame(TFrameList *Parent)
    : FParent(Parent), FWavePaintData(std::make_unique<TWavePaintData>()),
      FVolumeMapControl(std::make_unique<TVolumeMapControl>()), FBitmap32(std::make_shared<TBitmap32>())
{
}

// Defined here because the header only forward-declares the classes held by unique_ptr.
TFrame::~TFrame() = default;

void TFrame::SetSelect(bool v)
{
    const bool changed = v != FSelect;
    FSelect = v;
    FSelectEffect = false;
    // A slide outside any list keeps its state without events.
    if (!FParent)
        return;
    // Named before OnSelect fires, so its handler already finds this slide as the current one.
    // This happens even when the slide was selected before.
    if (v)
        FParent->SetLastSelectIndex(FParent->IndexOf(this));
    if (FParent->OnSelect && FSelect && changed)
        FParent->OnSelect(this);
    if (FParent->OnUnSelect && !FSelect && changed)
        FParent->OnUnSelect(this);
}

void TFrame::SetSelectEffect(bool v)
{
    // Compared with the effect's state, not the slide's: choosing the effect of an already
    // selected slide still fires OnSelect.
    const bool changed = v != FSelectEffect;
    FSelect = v;
    FSelectEffect = v;
    if (!FParent)
        return;
    FParent->SetLastSelectIndex(FParent->IndexOf(this));
    if (FParent->OnSelect && FSelect && changed)
        FParent->OnSelect(this);
}

void TFrame::SetDuration(int32_t v)
{
    if (v == FDuration_)
        return;
    if (FMaxDuration >= 0 && v >= FMaxDuration)
        v = FMaxDuration;
    // A negative limit means none. The minimum is tested last and wins over a smaller maximum.
    // With limits 500 and 10000, 200 becomes 500 and 12000 becomes 10000.
    if (FMinDuration >= 0 && v <= FMinDuration)
        v = FMinDuration;
    FDuration_ = v;
}

void TFrame::SetCutLeft(int32_t v)
{
    if (v == FCutLeft)
        return;
    if (FMinDuration >= 0)
        v = std::min(v, FCutRight - FMinDuration);
    else if (v >= 0)
        v = std::min(v, FCutRight);
    else
        v = std::max(v, FMinDuration);
    FCutLeft = std::max(v, FMinDuration);
}

void TFrame::SetCutRight(int32_t v)
{
    if (v == FCutRight)
        return;
    // The bound uses the current left cut: left 1000 and minimum 500 give at least 1500. To move
    // both cuts beyond the present right one, set the right cut first, or the left one is held
    // back by it.
    v = std::max(v, FMinDuration >= 0 ? FCutLeft + FMinDuration : FCutLeft);
    if (FMaxDuration >= 0 && v >= FMaxDuration)
        v = FMaxDuration;
    FCutRight = v;
}

void TFrame::SetEffectDuration(int32_t v)
{
    if (v == FEffectDuration)
        return;
    FEffectDuration = std::max(v, FMinEffectDuration);
}

void TFrame::SetMinEffectDuration(int32_t v)
{
    if (v == FMinEffectDuration)
        return;
    FMinEffectDuration = v;
    // Raising the minimum from 0 to 2500 lifts an effect of 2000 to 2500; lowering it changes no
    // length.
    if (FEffectDuration < v)
        FEffectDuration = v;
}

void TFrame::SetSpeed(float v)
{
    FSpeed = v;
    SetSpeedIconVisible(double(v) != 1.0);
}

TBitmap32 *TFrame::EditBitmap32()
{
    // More than one holder means a snapshot shares the picture, so the slide moves to a copy. Ask
    // for the pointer anew before each change: one kept from before a snapshot would write into
    // the snapshot's picture.
    if (FBitmap32.use_count() > 1) {
        auto Own = std::make_shared<TBitmap32>();
        Own->Assign(*FBitmap32);
        Own->SetResampler(std::make_unique<TDraftResampler>());
        FBitmap32 = std::move(Own);
    }
    return FBitmap32.get();
}

void TFrame::SetBitmap32(const TBitmap32 *v)
{
    // Other holders keep the old picture. Its pixels need no copying here, unlike in EditBitmap32,
    // as they are to be replaced.
    if (FBitmap32.use_count() > 1)
        FBitmap32 = std::make_shared<TBitmap32>();
    if (v) {
        FBitmap32->Assign(*v);
        // A thumbnail is shown as a plain picture. The pictures composed for slides (a frame fitted
        // onto a clear or grey canvas) leave their alpha at zero, which drawn over the row and onto
        // the screen would show the control's background instead of the picture.
        if (!FBitmap32->Empty())
            FBitmap32->ResetAlpha(0xFF);
    }
    FBitmap32->SetResampler(std::make_unique<TDraftResampler>());
}

void TFrame::TakeBitmap32(TFrame &From)
{
    if (&From == this)
        return;
    // From gets a new empty bitmap rather than null, so every slide always has a thumbnail object.
    FBitmap32 = std::exchange(From.FBitmap32, std::make_shared<TBitmap32>());
}

void TFrame::SetEffectIndex(int32_t v)
{
    if (v == FEffectIndex)
        return;
    FEffectIndex = v;
    if (FParent && FParent->OnChangeEffectIndex)
        FParent->OnChangeEffectIndex(this);
}

int32_t TFrame::GetActualAudioFaderIn() const
{
    const int32_t len = FCutRight - FCutLeft;
    // Each fade becomes half the cut, not half of itself: a cut of 3000 with fades of 2000 and
    // 1500 gives 1500 for both. The stored fades stay, so a longer cut brings them back.
    return AudioFaderIn + AudioFaderOut > len ? len / 2 : AudioFaderIn;
}

int32_t TFrame::GetActualAudioFaderOut() const
{
    const int32_t len = FCutRight - FCutLeft;
    return AudioFaderIn + AudioFaderOut > len ? len / 2 : AudioFaderOut;
}

// ---- TFrameList

TFrameList::TFrameList() = default;

TFrameList::~TFrameList()
{
    // Slides are destroyed while the list's own members still exist.
    Clear();
}

TFrame *TFrameList::GetFrame(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FList[size_t(Index)].get();
}

int32_t TFrameList::AddEmptyFrame()
{
    return AddFrame(new TFrame(this));
}

int32_t TFrameList::AddFrame(TFrame *Frame)
{
    if (!Frame)
        return -1;
    // The list deletes the slide from now on, so it must not already belong to a list or another
    // owner. Its Parent is not changed.
    FList.emplace_back(Frame);
    return Count() - 1;
}

int32_t TFrameList::InsertEmptyFrame(int32_t Index)
{
    // Held here until the insertion is done, so the error for a negative index frees the slide.
    auto frame = std::make_unique<TFrame>(this);
    const int32_t result = InsertFrame(Index, frame.get());
    (void)frame.release();
    return result;
}

int32_t TFrameList::InsertFrame(int32_t Index, TFrame *Frame)
{
    if (!Frame)
        return -1;
    if (Index >= Count())
        return AddFrame(Frame);
    if (Index < 0)
        rtl_detail::ListIndexError(Index);
    FList.emplace(FList.begin() + Index, Frame);
    return Index;
}

bool TFrameList::DelFrame(int32_t Index)
{
    if (Index < 0 || Index >= Count())
        return false;
    // Out of the list first, so a destructor that looks at the list sees it without the slide.
    std::unique_ptr<TFrame> frame = std::move(FList[size_t(Index)]);
    FList.erase(FList.begin() + Index);
    // Copies the outline before the slide is destroyed at the end of this method.
    KeepOutline(*frame);
    return true;
}

namespace
{

// Outlines kept of deleted slides.
constexpr size_t KeptSlideOutlineCount = 16;

} // namespace

void TFrameList::KeepOutline(const TFrame &Frame)
{
    const TWavePaintData *W = Frame.WavePaintData();
    // Decoded to the file's end: not a hand-back halfway through, nor a file that failed.
    if (!W || W->IsEmpty() || W->IsErrorOpen || !W->EndTimeIsEndDecode)
        return;
    auto Kept = std::make_unique<TWavePaintData>();
    Kept->Assign(W);
    FKeptOutlines.push_back(std::move(Kept));
    // The oldest outline goes once a seventeenth is added.
    if (FKeptOutlines.size() > KeptSlideOutlineCount)
        FKeptOutlines.erase(FKeptOutlines.begin());
}

void TFrameList::LendKeptOutline(TFrame &Frame) const
{
    TWavePaintData *W = Frame.WavePaintData();
    // Only a slide with a sound file named but no wave data yet is served, so the file name must
    // be set before the call.
    if (!W || W->FileName.isEmpty() || !W->WaveData.isEmpty())
        return;
    // Newest first. The outline is copied and stays in the list, so it can be lent again.
    for (auto It = FKeptOutlines.rbegin(); It != FKeptOutlines.rend(); ++It) {
        if ((*It)->EqualsTrack(&Frame)) {
            W->Assign(It->get());
            return;
        }
    }
}

bool TFrameList::DelFrame(TFrame *Frame)
{
    return DelFrame(IndexOf(Frame));
}

bool TFrameList::MoveFrame(int32_t OldIndex, int32_t NewIndex)
{
    if (OldIndex < 0 || OldIndex >= Count() || OldIndex == NewIndex)
        return false;
    // The target counts positions after the removal: moving 0 to 2 in A B C D gives B C A D. A
    // target past the end means the last place.
    NewIndex = std::clamp(NewIndex, 0, Count() - 1);
    std::unique_ptr<TFrame> frame = std::move(FList[size_t(OldIndex)]);
    FList.erase(FList.begin() + OldIndex);
    FList.insert(FList.begin() + NewIndex, std::move(frame));
    return true;
}

int32_t TFrameList::IndexOf(const TFrame *Frame) const
{
    for (size_t i = 0; i < FList.size(); ++i) {
        if (FList[i].get() == Frame)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void TFrameList::Clear()
{
    // The slides die with this local at the end, when the list is already empty for any destructor
    // that looks at it.
    std::vector<std::unique_ptr<TFrame>> items;
    items.swap(FList);
    // A cleared storyboard starts another project.
    FKeptOutlines.clear();
}

std::vector<std::unique_ptr<TFrame>> TFrameList::ClearWithoutFree()
{
    std::vector<std::unique_ptr<TFrame>> result;
    // The kept outlines stay, unlike in Clear, and the slides handed over still point to this list
    // as their Parent.
    result.swap(FList);
    return result;
}

int32_t TFrameList::LastSelectIndex() const
{
    if (const TFrame *Named = GetFrame(FLastSelectIndex); Named && Named->Select())
        return FLastSelectIndex;
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i]->Select())
            return int32_t(i);
    // Deleting, moving or clearing slides does not adjust this index, so it may lie past the end;
    // GetFrame then returns null.
    return FLastSelectIndex;
}

void TFrameList::SetLastSelectIndex(int32_t v)
{
    FLastSelectIndex = v;
    // Fires on every call, even for an unchanged index.
    if (OnChangeSelectIndex)
        OnChangeSelectIndex(this);
}
