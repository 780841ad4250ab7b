#pragma once
// Contour lines of polygons painted with a fill: solid or dashed, with a width in stored units or
// relative to a text height or the owner's smaller client side.
#include "platform/gr32/GR32.h"
#include "src/graphics/VyqFill.h"

#include <cstdint>
#include <functional>

enum TVyqStrokeStyle : uint8_t { ss_Solid, ss_Dash };
enum TVyqStrokeDashStyle : uint8_t { sds_Butt, sds_Squared, sds_Rounded };

using PFloat = float *;
using TClientMinDimentionFunc = std::function<float()>;

class TVyqStrokePolygon : public TVyqFill
{
    VYQ_CLASS(TVyqStrokePolygon)
public:
    // The reference size of a relative width when no text height is set.
    TClientMinDimentionFunc ClientMinDimention;
    void SetTextHeightPointer(PFloat P) { pTextHeight = P; }

    // A fraction while relative, design units while absolute.
    float Width() const { return mPersent ? mWidth : OrigToDesign(mWidth); }
    void SetWidth(float Value);
    TVyqStrokeStyle Style() const { return mStyle; }
    void SetStyle(TVyqStrokeStyle Value);
    TVyqStrokeDashStyle DashStyle() const { return mDashStyle; }
    void SetDashStyle(TVyqStrokeDashStyle Value);
    TFloatPoint DashLength() const { return mDashLength; }
    void SetDashLength(const TFloatPoint &Value);
    bool Persent() const { return mPersent; }
    void SetPersent(bool Value);

    // The pen width DrawPolygon uses.
    float PenWidth() const;
    void DrawPolygon(TBitmap32 *Buffer, TPolygon32 &Polygon) override;

protected:
    void SetupObject() override;
    const TVyqPropTable *PropTable() const override;
    virtual void ChangeWidth(float New, float Old);
    virtual void ChangeStyle(TVyqStrokeStyle New, TVyqStrokeStyle Old);
    virtual void ChangeDashStyle(TVyqStrokeDashStyle New, TVyqStrokeDashStyle Old);
    virtual void ChangeDashLength(TFloatPoint New, TFloatPoint Old);
    virtual void ChangePersent(bool New, bool Old);

    float mWidth = 0.1f;
    TVyqStrokeStyle mStyle = ss_Solid;
    TVyqStrokeDashStyle mDashStyle = sds_Rounded;
    TFloatPoint mDashLength{4, 1.5f};
    bool mPersent = true;
    PFloat pTextHeight = nullptr;

private:
    float ReferenceSize(bool &Found) const;
};

// The dashes of one contour: runs D long separated by gaps G long; empty when D or G is not
// positive. A contour that ends inside a gap leaves an empty last dash.
TArrayOfArrayOfFixedPoint DashPolyline(const TArrayOfFixedPoint &Points, float D, float G, bool Closed);

void RegisterVyqStrokeClasses();
