/*
 * Runs filters over an already rendered bitmap and registers their classes. The base filter
 * carries the pass it belongs to and leaves the pixels alone; the mask filter owns a picture,
 * stretches it to the target rectangle and lets its luminance limit the alpha there. Setters skip
 * an equal value and otherwise hand over to a virtual Change method, which records the old and new
 * values inside an update bracket. After a pending update the filter also raises the update level
 * of its owner, whose bitmap it works on.
 */
#include "src/graphics/VyqLayerFilter.h"
#include "src/graphics/VyqRound.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "src/graphics/VyqFilters.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqProps.h"
#include "src/graphics/VyqUtils.h"

#include <cmath>
#include <exception>

VYQ_IMPLEMENT_CLASS(TVyqFilter)
VYQ_IMPLEMENT_CLASS(TVyqFilterMask)

void RegisterVyqLayerFilterClasses()
{
    RegisterVyqClass(TVyqFilter::StaticClass());
    RegisterVyqClass(TVyqFilterMask::StaticClass());
}

namespace
{
using TFilterBracket = TVyqUpdateBracket;

// Puts the buffer's clip rectangle back on every way out.
struct TClipGuard {
    TBitmap32 &bmp;
    TRect saved;
    explicit TClipGuard(TBitmap32 &b) : bmp(b), saved(b.ClipRect()) {}
    TClipGuard(const TClipGuard &) = delete;
    TClipGuard &operator=(const TClipGuard &) = delete;
    ~TClipGuard() { bmp.SetClipRect(saved); }
};

// Releases the mask picture whether or not it could be had.
struct TUnloadGuard {
    TVyqImage &image;
    ~TUnloadGuard() { image.Unload(); }
};
} // namespace

// TVyqFilter -----------------------------------------------------------------------------------

void TVyqFilter::SetupObject()
{
    TVyqGraphic::SetupObject();
    mTypes = ft_Pre;
    // Set after the base setup, so a new filter starts disabled whatever the base chose.
    mEnable = false;
}

void TVyqFilter::SetTypes(TVyqFilterType Value)
{
    if (Value != mTypes)
        ChangeTypes(Value, mTypes);
}

void TVyqFilter::ChangeTypes(TVyqFilterType New, TVyqFilterType Old)
{
    // The bracket lives until the method returns, so the record and the assignment both fall
    // within it.
    TFilterBracket bracket(*this);
    RecordChangeOf(QStringLiteral("Types"), TVyqVariant(int32_t(New)), TVyqVariant(int32_t(Old)));
    mTypes = New;
}

void TVyqFilter::Apply(TBitmap32 *, const TFloatRect &) {}

const TVyqPropTable *TVyqFilter::PropTable() const
{
    static const TVyqProp props[] = {
        // A pass no owner runs would leave the filter dead; it is read as the first pass.
        VyqProp<&TVyqFilter::mTypes>("Types", ft_Pre).OrDefault(ft_Post),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqGraphic::PropTable(), props);
    return &table;
}

void TVyqFilter::AfterUpdate()
{
    // An owner that is null or not a TVyqUpdatable gives a null cast and is skipped.
    if (mUpdateLevel > 0)
        if (auto *owner = dynamic_cast<TVyqUpdatable *>(mOwner))
            owner->SetUpdateLevel(2);
    TVyqGraphic::AfterUpdate();
}

// TVyqFilterMask -------------------------------------------------------------------------------

void TVyqFilterMask::SetupObject()
{
    TVyqFilter::SetupObject();
    mImage = VyqCreate<TVyqImage>(this);
    mInverse = false;
}

void TVyqFilterMask::CleanupObject()
{
    // Freed before the base cleanup and set to null, so a second cleanup finds nothing to free.
    if (mImage) {
        mImage->Free();
        mImage = nullptr;
    }
    TVyqFilter::CleanupObject();
}

void TVyqFilterMask::SetInverse(bool Value)
{
    if (Value != mInverse)
        ChangeInverse(Value, mInverse);
}

void TVyqFilterMask::ChangeInverse(bool New, bool Old)
{
    TFilterBracket bracket(*this);
    RecordChangeOf(QStringLiteral("Inverse"), TVyqVariant(New), TVyqVariant(Old));
    mInverse = New;
}

void TVyqFilterMask::Apply(TBitmap32 *Buffer, const TFloatRect &Rect)
{
    if (!Buffer)
        return;
    try {
        // Declared ahead of the load, so Unload also runs on the early returns and when something
        // below throws.
        TUnloadGuard unload{*mImage};
        if (!mImage->ReloadImageEn(true))
            return;
        TBitmap32 m;
        CopyResampler(&m, Buffer);
        CopyDrawMode(&m, Buffer);
        // A rectangle from 10 to 110 across and 20 to 70 down gives a mask of 100 by 50; one that
        // rounds to zero width or height ends at the next check with Buffer untouched.
        m.SetSize(RoundEven(double(Rect.Right) - Rect.Left), RoundEven(double(Rect.Bottom) - Rect.Top));
        if (m.Empty())
            return;
        TBitmap32 &pic = *mImage->Bitmap();
        // The mask's own pixels are wanted, not a blend of them over transparent black.
        const TDrawMode mode = pic.DrawMode();
        pic.SetDrawMode(dmOpaque);
        pic.DrawTo(m, m.BoundsRect());
        pic.SetDrawMode(mode);
        // Destroyed before the unload guard, as locals go in reverse order, so the old clip is
        // back before the picture is released.
        TClipGuard clip(*Buffer);
        Buffer->SetClipRect(
            TRect{RoundEven(Rect.Left), RoundEven(Rect.Top), RoundEven(Rect.Right), RoundEven(Rect.Bottom)});
        MaskAlphaByLuminance(Buffer, &m, true, mInverse);
    } catch (...) {
        // A failing mask is logged and goes no further, so the caller carries on painting; both
        // guards have run by now.
        LogSwallowedException("TVyqFilterMask.Apply");
    }
}

const TVyqPropTable *TVyqFilterMask::PropTable() const
{
    static const TVyqProp props[] = {
        VyqProp<&TVyqFilterMask::mInverse>("Inverse", false),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqFilter::PropTable(), props);
    return &table;
}

void TVyqFilterMask::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqFilter::AssignProps(From, Target);
    // A source of another class leaves this filter's own picture as it is.
    if (auto *from = dynamic_cast<TVyqFilterMask *>(From))
        mImage->Assign(from->mImage, Target);
}

void TVyqFilterMask::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqFilter::LoadNoteProp(Note, Pack);
    mImage->LoadNoteChild(Note, Pack);
}

void TVyqFilterMask::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqFilter::SaveNoteProp(Note, Pack);
    mImage->SaveNoteChild(Note, Pack);
}
