/*
 * Runs a layer's effects and filters in list order, and manages hover marks and hit tests for
 * layers. Disabled entries, and entries of another class, are passed over. The border and shadow
 * queries hand a running result from one effect to the next, so the list order can matter. When an
 * effect or filter list finishes an update, it raises its owner's update level before the base
 * class carries on. The hover routines use a layer's drag mode as the mark, and the transparent
 * pass switches pixel tests off for the length of a question.
 */
#include "src/graphics/VyqCollection.h"

#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqView.h"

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
    // Each effect receives the rectangle built up so far. Those whose Persent() is true add
    // nothing here.
    for (TVyqObject *item : mItems)
        if (auto *effect = EnabledAs<TVyqEffect>(item); effect && !effect->Persent())
            r = effect->CalcBorder(Target, r);
    // Only left and top lose their sign; right and bottom stay as the effects left them.
    r.Left = std::fabs(r.Left);
    r.Top = std::fabs(r.Top);
    return r;
}

TFloatRect TVyqEffectCollection::CalcShadow(const TFloatRect &Rect, const TFloatRect &Border)
{
    // Starts from the border, so without an enabled shadow the border comes back unchanged.
    TFloatRect r = Border;
    for (TVyqObject *item : mItems)
        if (auto *shadow = EnabledAs<TVyqEffectShadow>(item))
            r = shadow->CalcShadow(Rect, r);
    return r;
}

TFloatPoint TVyqEffectCollection::GetOffsetShadow()
{
    // The last enabled shadow in the list wins, and without one the offset is zero.
    // GetSmoothShadow follows the same rule.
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
        // Counts the enabled effects passed so far. A disabled shadow followed by a bleed leaves n
        // at 0, so that bleed is skipped.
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
    // Types must match exactly; it is not tested as a set of flags.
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

// TVyqLayerCollection --------------------------------------------------------------------------

void TVyqLayerCollection::MarkHover(TVyqGraphic *Item, bool Notify)
{
    auto *layer = dynamic_cast<TVyqLayer *>(Item);
    // Only a layer in no drag mode can be marked, so a drag in progress is not overwritten. Fully
    // transparent layers are left out.
    if (!layer || layer->DragMode() != ldm_None || layer->Transparent() == 1.0f)
        return;
    // Without Notify the mode changes outside an update bracket.
    if (!Notify) {
        layer->SetDragMode(ldm_HitTest);
        return;
    }
    layer->BeginUpdate();
    layer->SetDragMode(ldm_HitTest);
    layer->EndUpdate(0);
}

void TVyqLayerCollection::ClearHoverMarks(TVyqGraphic *Except)
{
    const QList<TVyqObject *> items = mItems;
    for (TVyqObject *item : items) {
        auto *layer = dynamic_cast<TVyqLayer *>(item);
        // Only ldm_HitTest is cleared, so layers in another drag mode keep theirs. Hidden layers
        // are passed over as well.
        if (!layer || layer == Except || !layer->Visible() || layer->DragMode() != ldm_HitTest)
            continue;
        layer->BeginUpdate();
        layer->SetDragMode(ldm_None);
        layer->EndUpdate(0);
    }
}

TVyqGraphic *TVyqLayerCollection::TransparentPass(const TFloatPoint &Point, TCursor &Cursor)
{
    Cursor = -1;
    // Asked with its pixel test off; the flag comes back also when the question raises.
    const auto askByShape = [&](TVyqGraphic *g) -> TCursor {
        auto *layer = dynamic_cast<TVyqLayer *>(g);
        if (!layer || layer->Transparent() == 1.0f)
            return -1;
        TVyqView *view = layer->View();
        // Both flags are saved before either is changed, since the test needs the layer's own
        // pixel check off and the view's selection of transparent parts on.
        const bool hitAlpha = layer->HitAlpha();
        const bool anyTransparency = view ? view->SelectLayerTranparent : false;
        const auto restore = [&] {
            layer->SetHitAlpha(hitAlpha);
            if (view)
                view->SelectLayerTranparent = anyTransparency;
        };
        layer->SetHitAlpha(false);
        if (view)
            view->SelectLayerTranparent = true;
        // -1 stands for a miss, both here and in the result of the whole pass.
        TCursor r = -1;
        try {
            r = layer->HitTest(Point, TVyqHitTestFlag{htf_Bitmap});
        } catch (...) {
            restore();
            throw;
        }
        restore();
        return r;
    };
    TVyqGraphic *candidate = BodyCandidate(Point, askByShape);
    if (!candidate)
        return nullptr;
    // BodyCandidate returns the graphic but not its cursor, so the chosen one is asked once more.
    Cursor = askByShape(candidate);
    return Cursor == -1 ? nullptr : candidate;
}

bool TVyqLayerCollection::NotifyBodyMark() const
{
    // Climbs the owners to the nearest view and takes its LayersRepaint; a collection with no view
    // above it answers true.
    for (TVyqObject *o = mOwner; o; o = o->Owner())
        if (auto *view = dynamic_cast<TVyqView *>(o))
            return view->LayersRepaint;
    return true;
}
