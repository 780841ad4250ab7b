#pragma once
// The typed lists of a document: pages of a view, layers of a page, and the effects and filters
// of a layer or page with the passes that size and draw them.
#include "platform/gr32/GR32.h"
#include "src/graphics/VyqGraphic.h"
#include "src/graphics/VyqLayerFilter.h"

class TBitmap32;

class TVyqPageCollection : public TVyqGraphicList
{
    VYQ_CLASS(TVyqPageCollection)
};

class TVyqLayerCollection : public TVyqGraphicList
{
    VYQ_CLASS(TVyqLayerCollection)
protected:
    // The hovered layer shows its outline (drag mode ldm_HitTest) until the pointer leaves it.
    void MarkHover(TVyqGraphic *Item, bool Notify) override;
    void ClearHoverMarks(TVyqGraphic *Except) override;
    // Semi-transparent layers are picked by their shape where their pixels are clear.
    TVyqGraphic *TransparentPass(const TFloatPoint &Point, TCursor &Cursor) override;
    // The document's repaint setting for layers.
    bool NotifyBodyMark() const override;
};

class TVyqEffectCollection : public TVyqGraphicList
{
    VYQ_CLASS(TVyqEffectCollection)
public:
    // The room all enabled absolute effects need, as four non-negative margins.
    virtual TFloatRect CalcBorder(TVyqObject *Target);
    // The rectangle the enabled shadows cover, starting from Border.
    virtual TFloatRect CalcShadow(const TFloatRect &Rect, const TFloatRect &Border);
    // Of the last enabled shadow; zero without one.
    virtual TFloatPoint GetOffsetShadow();
    virtual float GetSmoothShadow();
    // Draws the enabled effects in order around the picture at Rect.
    virtual void Apply(TVyqObject *Target, TBitmap32 *Buffer, const TFloatRect &Rect);

protected:
    void AfterUpdate() override;
};

class TVyqFilterCollection : public TVyqGraphicList
{
    VYQ_CLASS(TVyqFilterCollection)
public:
    // Runs the enabled filters of one pass.
    virtual void Apply(TBitmap32 *Buffer, const TFloatRect &Rect, TVyqFilterType Types);

protected:
    void AfterUpdate() override;
};

void RegisterVyqCollectionClasses();
