#pragma once
// The paint of pages, texts and shapes: a solid colour or a gradient over a whole bitmap, a
// rectangle or a polygon, with transparency or a tint towards a back colour; TVyqFillPolygon can
// paint a band along a polygon's contours instead of its inside.
#include "platform/gr32/GR32.h"
#include "src/graphics/VyqGraphic.h"

#include <cstdint>
#include <functional>
#include <memory>

class TBitmap32;
class TPolygon32;
class TVyqGradient;
class TVyqTexture;
class TVyqPicture;

enum TVyqFillMode : uint8_t { fm_Solid, fm_Gradient, fm_Texture, fm_Picture };
enum TVyqFillJoinStyle : uint8_t { fjs_Bevelled, fjs_Rounded, fjs_Mitered };
enum TVyqFillEndStyle : uint8_t { fes_Butt, fes_Squared, fes_Rounded, fes_Closed };

class TVyqFill : public TVyqGraphic
{
    VYQ_CLASS(TVyqFill)
public:
    // Background and tint colour; ignored while its alpha is 0.
    TColor32 BackColor = 0;

    TVyqFillMode Mode() const { return mMode; }
    void SetMode(TVyqFillMode Value);
    TColor32 Solid() const { return mSolid; }
    void SetSolid(TColor32 Value);
    float Transparent() const { return mTransparent; }
    void SetTransparent(float Value);
    TBitmap32 *Cache() const { return mCache.get(); }
    TVyqGradient *Gradient() const { return mGradient; }
    TVyqTexture *Texture() const { return mTexture; }
    TVyqPicture *Picture() const { return mPicture; }

    // The first bracket paints the fill into a cache of the rectangle's size; inner brackets
    // reuse it.
    using TVyqObject6::BeginCache;
    virtual void BeginCache(TBitmap32 *Surface, const TRect &Rect);
    void EndCache() override;
    // Puts the cached fill's colours onto Surface with alpha 0.
    virtual void PrepareSurface(TBitmap32 *Surface, const TRect &Rect);
    virtual void Draw(TBitmap32 *Buffer);
    virtual void Draw(TBitmap32 *Buffer, const TFloatRect &Rect);
    // The fill lies at the buffer's origin whatever the polygon's place.
    virtual void DrawPolygon(TBitmap32 *Buffer, TPolygon32 &Polygon);

    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;

protected:
    void SetupObject() override;
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    void AssignProps(TVyqObject *From, TVyqObject *Target) override;
    void AfterUpdate() override;
    virtual void ChangeMode(TVyqFillMode New, TVyqFillMode Old);
    virtual void ChangeSolid(TColor32 New, TColor32 Old);
    virtual void ChangeTransparent(float New, float Old);
    // Fills Polygon from the cache; Prepare runs between setting the pattern and filling.
    void FillFromCache(TBitmap32 *Buffer, TPolygon32 &Polygon, const std::function<void()> &Prepare);

    TVyqFillMode mMode = fm_Solid;
    TColor32 mSolid = 0xFFFFFFFF;
    TVyqGradient *mGradient = nullptr;
    TVyqTexture *mTexture = nullptr;
    TVyqPicture *mPicture = nullptr;
    float mTransparent = 0;
    std::unique_ptr<TBitmap32> mCache;
};

class TVyqFillPolygon : public TVyqFill
{
    VYQ_CLASS(TVyqFillPolygon)
public:
    bool GrowEnable() const { return mGrowEnable; }
    void SetGrowEnable(bool Value);
    float GrowWidth() const { return OrigToDesign(mGrowWidth); }
    void SetGrowWidth(float Value);
    TVyqFillJoinStyle JoinStyle() const { return mJoinStyle; }
    void SetJoinStyle(TVyqFillJoinStyle Value);
    TVyqFillEndStyle EndStyle() const { return mEndStyle; }
    void SetEndStyle(TVyqFillEndStyle Value);

    // With GrowEnable the caller's polygon becomes the band along its contours.
    void DrawPolygon(TBitmap32 *Buffer, TPolygon32 &Polygon) override;

    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;

protected:
    void SetupObject() override;
    const TVyqPropTable *PropTable() const override;
    virtual void ChangeGrowEnable(bool New, bool Old);
    virtual void ChangeGrowWidth(float New, float Old);
    virtual void ChangeJoinStyle(TVyqFillJoinStyle New, TVyqFillJoinStyle Old);
    virtual void ChangeEndStyle(TVyqFillEndStyle New, TVyqFillEndStyle Old);

    bool mGrowEnable = false;
    float mGrowWidth = 1;
    TVyqFillJoinStyle mJoinStyle = fjs_Rounded;
    TVyqFillEndStyle mEndStyle = fes_Closed;
};

void RegisterVyqFillClasses();
