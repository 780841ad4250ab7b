#pragma once
// A layer of open lines through points, straight or smoothed, drawn with a stroke straight into
// its buffer and edited point by point.
#include "src/graphics/VyqLayer.h"

#include <memory>

class TPolygon32;
class TVyqStrokePolygon;

enum TVyqLayerCurveMode : uint8_t {
    lcm_Flat,
    lcm_CubicBezier,
    lcm_CubicSpline,
    lcm_QuadraticBezier,
    lcm_QuadraticSpline
};

class TVyqLayerCurve : public TVyqLayer
{
    VYQ_CLASS(TVyqLayerCurve)
public:
    TVyqLayerCurve();
    ~TVyqLayerCurve() override;

    TPolygon32 *Polygon() const { return mPolygon.get(); }
    TVyqLayerCurveMode Mode() const { return mMode; }
    void SetMode(TVyqLayerCurveMode Value);
    TVyqStrokePolygon *Fill() const { return mFill; }

    // The bounding rectangle of all points; zero without points.
    TFloatRect PointsBound() const;
    // One vertex to Point as one undoable change (a Bezier anchor takes its handles along).
    void MovePoint(int32_t Cluster, int32_t Vertex, const TFloatPoint &Point);
    // Every point (Cluster -1) or those of one cluster moved by Offset, as one undoable change.
    void MovePoints(int32_t Cluster, const TFloatPoint &Offset);

    TCursor HitTest(const TFloatPoint &Point, TVyqHitTestFlag Flag) override;
    // A press on a vertex drags that vertex; elsewhere the whole curve.
    void MouseDown(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point) override;
    void MouseMove(TShiftState Shift, const TFloatPoint &Point) override;
    void Paint(TBitmap32 *Buffer, TVyqPaintFlag Flag) override;
    void HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note) override;
    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;

protected:
    void SetupObject() override;
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    void AssignProps(TVyqObject *From, TVyqObject *Target) override;
    void DoUpdate() override;
    void ForceOff() override;
    void ChangeLocation(TFloatRect New, TFloatRect Old) override;
    virtual void RenderBitmap(const TFloatRect &Location, const TFloatRect &Client);
    // Replaces Polygon's points by the drawn curve of the mode.
    virtual void BuildCurve(TPolygon32 *Polygon, const TFloatRect &Location, const TFloatRect &Client);
    virtual void ChangeMode(TVyqLayerCurveMode New, TVyqLayerCurveMode Old);
    // The first vertex whose handle lies under the screen point; false for none.
    bool VertexUnder(const TFloatPoint &Screen, int32_t &Cluster, int32_t &Vertex) const;

    std::unique_ptr<TPolygon32> mPolygon;
    TVyqLayerCurveMode mMode = lcm_Flat;
    TVyqStrokePolygon *mFill = nullptr;
    int32_t mDragCluster = -1;
    int32_t mDragVertex = -1;
    TFloatRect mTempBound{0, 0, 0, 0};
    TFloatPoint mTempPoint{0, 0};
};
