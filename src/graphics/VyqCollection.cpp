#include "src/graphics/VyqCollection.h"

#include "src/graphics/VyqEffect.h"

#include <cmath>

VYQ_IMPLEMENT_CLASS(TVyqPageCollection)
VYQ_IMPLEMENT_CLASS(TVyqLayerCollection)
VYQ_IMPLEMENT_CLASS(TVyqEffectCollection)
VYQ_IMPLEMENT_CLASS(TVyqFilterCollection)

void RegisterVyqCollectionClasses()
{
    RegisterVyqClass(TVyqPageCollection::StaticClass());
    RegisterVyqClass(TVyqLayerCollection::StaticClass());
    RegisterVyqClass(TVyqEffectCollection::StaticClass());
    RegisterVyqClass(TVyqFilterCollection::StaticClass());
}

namespace
{
template <class T> T *EnabledAs(TVyqObject *Item)
{
    auto *t = dynamic_cast<T *>(Item);
    return t && t->Enable() ? t : nullptr;
}

void RaiseOwner(TVyqObject *Owner)
{
    if (auto *owner = dynamic_cast<TVyqUpdatable *>(Owner))
        owner->SetUpdateLevel(2);
}
} // namespace

TFloatRect TVyqEffectCollection::CalcBorder(TVyqObject *Target)
{
    TFloatRect r{0, 0, 0, 0};
    for (TVyqObject *item : mItems)
        if (auto *effect = EnabledAs<TVyqEffect>(item); effect && !effect->Persent())
            r = effect->CalcBorder(Target, r);
    r.Left = std::fabs(r.Left);
    r.Top = std::fabs(r.Top);
    return r;
}

TFloatRect TVyqEffectCollection::CalcShadow(const TFloatRect &Rect, const TFloatRect &Border)
{
    TFloatRect r = Border;
    for (TVyqObject *item : mItems)
        if (auto *shadow = EnabledAs<TVyqEffectShadow>(item))
            r = shadow->CalcShadow(Rect, r);
    return r;
}

TFloatPoint TVyqEffectCollection::GetOffsetShadow()
{
    TFloatPoint p{0, 0};
    for (TVyqObject *item : mItems)
        if (auto *shadow = EnabledAs<TVyqEffectShadow>(item))
            p = shadow->Offset();
    return p;
}

float TVyqEffectCollection::GetSmoothShadow()
{
    float s = 0;
    for (TVyqObject *item : mItems)
        if (auto *shadow = EnabledAs<TVyqEffectShadow>(item))
            s = shadow->Smooth();
    return s;
}

void TVyqEffectCollection::Apply(TVyqObject *Target, TBitmap32 *Buffer, const TFloatRect &Rect)
{
    TFloatRect r = Rect;
    int32_t n = 0;
    // A copy of the list keeps the walk safe should an item change the list while drawing.
    const QList<TVyqObject *> items = mItems;
    for (TVyqObject *item : items) {
        auto *effect = EnabledAs<TVyqEffect>(item);
        if (!effect)
            continue;
        // A bleed repeats the edges another effect drew; alone it has nothing to repeat.
        if (!(dynamic_cast<TVyqEffectBleed *>(effect) && n == 0))
            effect->Apply(Target, Buffer, r);
        ++n;
    }
}

void TVyqEffectCollection::AfterUpdate()
{
    if (mUpdateLevel > 0)
        RaiseOwner(mOwner);
    TVyqGraphicList::AfterUpdate();
}

void TVyqFilterCollection::Apply(TBitmap32 *Buffer, const TFloatRect &Rect, TVyqFilterType Types)
{
    const TFloatRect r = Rect;
    const QList<TVyqObject *> items = mItems;
    for (TVyqObject *item : items)
        if (auto *filter = EnabledAs<TVyqFilter>(item); filter && filter->Types() == Types)
            filter->Apply(Buffer, r);
}

void TVyqFilterCollection::AfterUpdate()
{
    if (mUpdateLevel > 0)
        RaiseOwner(mOwner);
    TVyqGraphicList::AfterUpdate();
}
