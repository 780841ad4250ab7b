#pragma once
// Filters a layer or page runs on its rendered bitmap, before (ft_Pre) or after (ft_Post) its
// effects; the image mask lowers the picture's alpha by the brightness of a mask picture.
#include "platform/gr32/GR32.h"
#include "src/graphics/VyqGraphic.h"

#include <cstdint>

class TBitmap32;
class TVyqImage;

enum TVyqFilterType : uint8_t { ft_Pre, ft_Post };

class TVyqFilter : public TVyqGraphic
{
    VYQ_CLASS(TVyqFilter)
public:
    TVyqFilterType Types() const { return mTypes; }
    void SetTypes(TVyqFilterType Value);

    // Works on Buffer within Rect (Buffer's coordinates).
    virtual void Apply(TBitmap32 *Buffer, const TFloatRect &Rect);

protected:
    void SetupObject() override;
    const TVyqPropTable *PropTable() const override;
    void AfterUpdate() override;
    virtual void ChangeTypes(TVyqFilterType New, TVyqFilterType Old);

    TVyqFilterType mTypes = ft_Pre;
};

class TVyqFilterMask : public TVyqFilter
{
    VYQ_CLASS(TVyqFilterMask)
public:
    TVyqImage *Image() const { return mImage; }
    bool Inverse() const { return mInverse; }
    void SetInverse(bool Value);

    // Alpha becomes at most the mask's brightness (its darkness with Inverse); the mask picture
    // is stretched over Rect.
    void Apply(TBitmap32 *Buffer, const TFloatRect &Rect) override;

    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;

protected:
    void SetupObject() override;
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    void AssignProps(TVyqObject *From, TVyqObject *Target) override;
    virtual void ChangeInverse(bool New, bool Old);

    TVyqImage *mImage = nullptr;
    bool mInverse = false;
};

void RegisterVyqLayerFilterClasses();
