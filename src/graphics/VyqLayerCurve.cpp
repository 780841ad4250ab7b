/*
 * Draws a layer made of point contours, kept in mPolygon as 16.16 fixed point, by stroking them
 * straight or smoothed through mFill into mBuffer. Points and client rectangle follow each other:
 * edits through MovePoint and MovePoints refit the client, while ChangeLocation stretches the
 * points to a new client. During a drag the refit waits until the force is released. Point edits
 * leave named values in the history, which HistoryAction reads back and feeds to the same two
 * methods. The points travel outside the property table, through AssignProps and the note load and
 * save.
 */
#include "src/graphics/VyqLayerCurve.h"
#include "src/graphics/VyqRound.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Misc.h"
#include "platform/gr32/Polygon32.h"
#include "platform/gr32/Transforms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/rtl/SysUtils.h"
#include "src/foundation/TimeTexts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqGrid.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProps.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqUtils.h"
#include "src/graphics/VyqView.h"
#include "src/graphics/VyqXml.h"

#include <cmath>
#include <exception>

VYQ_IMPLEMENT_CLASS(TVyqLayerCurve)

namespace
{
using TBracket = TVyqUpdateBracket;

// The lower 16 bits are the fraction: 98304 becomes 1.5.
TFloatPoint ToFloat(const TFixedPoint &p)
{
    return TFloatPoint{float(p.X / 65536.0), float(p.Y / 65536.0)};
}

// Rounds to the nearest 1/65536 instead of cutting off, so values read with ToFloat and written
// back do not creep towards zero.
TFixedPoint ToFixed(double x, double y)
{
    return TFixedPoint{TFixed(std::lrint(x * 65536.0)), TFixed(std::lrint(y * 65536.0))};
}
} // namespace

// Defaulted here, where TPolygon32 is a complete type, as destroying the unique pointer to it
// requires.
TVyqLayerCurve::TVyqLayerCurve() = default;
TVyqLayerCurve::~TVyqLayerCurve() = default;

void TVyqLayerCurve::SetupObject()
{
    TVyqLayer::SetupObject();
    mPolygon = std::make_unique<TPolygon32>();
    mPolygon->SetAntialiased(true);
    mPolygon->SetAntialiasMode(am32times);
    mPolygon->SetFillMode(pfWinding);
    // Contours are open lines: the last point is not joined to the first.
    mPolygon->SetClosed(false);
    mMode = lcm_Flat;
    mFill = VyqCreate<TVyqStrokePolygon>(this);
    {
        // One bracket on the stroke makes the two settings a single update.
        TBracket bracket(*mFill, 2);
        mFill->SetEnable(true);
        mFill->SetSolid(0xFF7F7F00);
    }
    // -1 stands for no vertex held; in a drag it means the whole curve moves.
    mDragCluster = -1;
    mDragVertex = -1;
}

void TVyqLayerCurve::CleanupObject()
{
    // The stroke was made with VyqCreate and is released with Free, before the polygon and the
    // base.
    if (mFill) {
        mFill->Free();
        mFill = nullptr;
    }
    mPolygon.reset();
    TVyqLayer::CleanupObject();
}

const TVyqPropTable *TVyqLayerCurve::PropTable() const
{
    // Just the mode is a table property; the points and the stroke are handled by hand in
    // AssignProps, LoadNoteProp and SaveNoteProp.
    static const TVyqProp props[] = {
        VyqProp<&TVyqLayerCurve::mMode>("Mode", lcm_Flat),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqLayer::PropTable(), props);
    return &table;
}

void TVyqLayerCurve::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqLayer::AssignProps(From, Target);
    auto *from = dynamic_cast<TVyqLayerCurve *>(From);
    if (!from)
        return;
    mFill->Assign(from->mFill, Target);
    // The points are copied when there is no target or the target is itself a curve; the stroke
    // above is passed on in both cases.
    if (!Target || dynamic_cast<TVyqLayerCurve *>(Target))
        mPolygon->Assign(*from->mPolygon);
}

// Bounds of the editable points, not of the smoothed line or its stroke width; DoUpdate adds the
// margin for the stroke.
TFloatRect TVyqLayerCurve::PointsBound() const
{
    const TFixedRect b = mPolygon->GetBoundingRect();
    return TFloatRect{float(b.Left / 65536.0), float(b.Top / 65536.0), float(b.Right / 65536.0),
                      float(b.Bottom / 65536.0)};
}

void TVyqLayerCurve::SetMode(TVyqLayerCurveMode Value)
{
    if (Value != mMode)
        ChangeMode(Value, mMode);
}

void TVyqLayerCurve::ChangeMode(TVyqLayerCurveMode New, TVyqLayerCurveMode Old)
{
    // Level 2, since another mode gives another line and the buffer has to be drawn anew.
    TBracket bracket(*this, 2);
    RecordChangeOf(QStringLiteral("Mode"), TVyqVariant(int32_t(New)), TVyqVariant(int32_t(Old)));
    mMode = New;
}

void TVyqLayerCurve::DoUpdate()
{
    const float m = mFill->Enable() ? mFill->Width() : 0;
    // Room for the stroke round the points: a width of 12 gives 12 / 1.2 + 1 = 11 on each side, a
    // disabled stroke leaves 1. It is set before Client() and Location() are read below.
    const float side = m / 1.2f + 1;
    SetMargin(TFloatRect{side, side, side, side});
    // While a drag holds the force, the picture is not redrawn; Paint still shows the moving
    // points and lines.
    if (!Force() && UpdateLevel() >= 2) {
        TFloatRect client = Client(), location = Location();
        LocalLocation(location, client);
        try {
            mBuffer->SetSize(RoundEven(location.Right - location.Left),
                             RoundEven(location.Bottom - location.Top));
            mBuffer->Clear(0);
        } catch (...) {
            LogSwallowedException("TVyqLayerCurve.DoUpdate", UniqueName());
            // Without memory for the picture the layer goes on with an empty buffer.
            mBuffer->SetSize(0, 0);
        }
        RenderBitmap(location, client);
        // ft_Pre filters work on the bare line, the effects on their result, ft_Post filters on
        // both. There is no warp step: the curve is drawn straight into mBuffer.
        mFilters->Apply(mBuffer.get(), client, ft_Pre);
        mEffects->Apply(this, mBuffer.get(), client);
        mFilters->Apply(mBuffer.get(), Position(), ft_Post);
    }
    TVyqLayer::DoUpdate();
}

void TVyqLayerCurve::RenderBitmap(const TFloatRect &Location, const TFloatRect &Client)
{
    try {
        const TFloatRect b = PointsBound();
        // A copy, because shifting and smoothing must not touch the points being edited.
        TPolygon32 t(*mPolygon);
        // Brings the points' top left onto the client's: a bound starting at 120 and a client
        // starting at 11 shift the copy by -109.
        t.Offset(TFixed(std::lrint((double(Client.Left) - b.Left) * 65536.0)),
                 TFixed(std::lrint((double(Client.Top) - b.Top) * 65536.0)));
        BuildCurve(&t, Location, Client);
        mFill->BeginCache(mBuffer.get(), mBuffer->BoundsRect());
        try {
            mFill->PrepareSurface(mBuffer.get(), mBuffer->BoundsRect());
            mFill->DrawPolygon(mBuffer.get(), t);
        } catch (...) {
            // The cache has to be closed on the failing path too; the outer handler then logs the
            // error and the update carries on.
            mFill->EndCache();
            throw;
        }
        mFill->EndCache();
    } catch (...) {
        LogSwallowedException("TVyqLayerCurve.RenderBitmap");
    }
}

void TVyqLayerCurve::BuildCurve(TPolygon32 *Polygon, const TFloatRect &, const TFloatRect &)
{
    // The flat mode draws the points as they are.
    if (mMode == lcm_Flat)
        return;
    // The result is gathered in a second polygon with the same drawing settings, so the contours
    // being walked are not changed under the loop.
    TPolygon32 n;
    n.SetAntialiased(Polygon->Antialiased());
    n.SetAntialiasMode(Polygon->AntialiasMode());
    n.SetFillMode(Polygon->FillMode());
    n.SetClosed(Polygon->Closed());
    try {
        for (const TArrayOfFixedPoint &contour : Polygon->Points()) {
            TArrayOfFixedPoint pts;
            switch (mMode) {
            case lcm_CubicBezier:
                pts = CubicBezierPoints(contour);
                break;
            case lcm_CubicSpline:
                pts = CubicSplinePoints(contour);
                break;
            case lcm_QuadraticBezier:
                pts = QuadraticBezierPoints(contour);
                break;
            default:
                // Stands for the quadratic spline and for a mode value not listed above.
                pts = QuadraticSplinePoints(contour);
                break;
            }
            // The smoothed clusters follow each other as one line.
            n.AddPoints(pts);
        }
    } catch (...) {
        // The contours finished so far are handed over before the error goes on.
        Polygon->Assign(n);
        throw;
    }
    Polygon->Assign(n);
}

// Where the refit skipped during a drag is made up: once Force() reads false, the client is fitted
// to the points before the base method runs.
void TVyqLayerCurve::ForceOff()
{
    if (!Force())
        SetClient(PointsBound());
    TVyqLayer::ForceOff();
}

void TVyqLayerCurve::ChangeLocation(TFloatRect New, TFloatRect Old)
{
    TBracket bracket(*this, 0);
    TVyqLayer::ChangeLocation(New, Old);
    // The polygon does not exist until SetupObject has made it, nor after CleanupObject, while the
    // location may still change.
    if (!mPolygon)
        return;
    const TFloatRect b = PointsBound(), c = Client();
    double bw = double(b.Right) - b.Left, bh = double(b.Bottom) - b.Top;
    // A vertical or horizontal line has no width or height; dividing by 1 instead puts its points
    // on the client's left or top edge.
    if (bw == 0)
        bw = 1;
    if (bh == 0)
        bh = 1;
    // To the origin, scale, then to the client: with a bound of 10 to 60 and a client of 100 to
    // 200 the scale is 2, and a point at 35 goes to 25, 50 and finally 150. For a client equal to
    // the bound the points stay where they are.
    TAffineTransformation t;
    t.Translate(-b.Left, -b.Top);
    t.Scale((double(c.Right) - c.Left) / bw, (double(c.Bottom) - c.Top) / bh);
    t.Translate(c.Left, c.Top);
    mPolygon->Transform(t);
}

// Moves one vertex to Point, given in the layer's coordinates. Indexes outside the contours are
// ignored, so a history note that no longer fits does no harm here.
void TVyqLayerCurve::MovePoint(int32_t Cluster, int32_t Vertex, const TFloatPoint &Point)
{
    if (Cluster < 0 || Vertex < 0)
        return;
    auto &points = mPolygon->Points();
    if (Cluster >= int32_t(points.size()) || Vertex >= int32_t(points[size_t(Cluster)].size()))
        return;
    TArrayOfFixedPoint &contour = points[size_t(Cluster)];
    const TFloatPoint old = ToFloat(contour[size_t(Vertex)]);
    const TFloatPoint d{old.X - Point.X, old.Y - Point.Y};
    // No movement, no history step.
    if (d.X == 0 && d.Y == 0)
        return;
    TBracket bracket(*this, 2);
    const bool noted = History && History->BeginChange(this);
    if (noted) {
        TVyqHistoryNote *note = History->ActiveNote();
        // The first value is a mark by which HistoryAction knows the kind of step. Cluster and
        // vertex are the same for undo and redo; the coordinate differs, new against old.
        note->SetValue(this, QStringLiteral("MovePoint"), TVyqVariant(0), TVyqVariant(0), false);
        note->SetValue(this, QStringLiteral("MovePointCluster"), TVyqVariant(Cluster), TVyqVariant(Cluster),
                       false);
        note->SetValue(this, QStringLiteral("MovePointVertex"), TVyqVariant(Vertex), TVyqVariant(Vertex),
                       false);
        note->SetValue(this, QStringLiteral("MovePointCoord"), Point, old, false);
        // While the step is carried out nothing else is recorded: the refit of the client follows
        // again when the move is replayed. The history must be switched on again on both ways out.
        History->SetEnable(false);
    }
    // d is old minus new, so subtracting it moves a point along with the vertex.
    auto moveBy = [&](size_t i) {
        const TFloatPoint p = ToFloat(contour[i]);
        contour[i] = ToFixed(double(p.X) - d.X, double(p.Y) - d.Y);
    };
    try {
        contour[size_t(Vertex)] = ToFixed(Point.X, Point.Y);
        // In a cubic Bezier contour points 0, 3, 6 and so on are anchors and those between are
        // control points. Moving anchor 3 takes 2 and 4 along; anchor 0 has just 1 beside it. A
        // control point moves alone.
        if (mMode == lcm_CubicBezier && Vertex % 3 == 0) {
            if (Vertex > 1)
                moveBy(size_t(Vertex - 1));
            if (Vertex + 1 < int32_t(contour.size()))
                moveBy(size_t(Vertex + 1));
        }
        // In a drag the refit waits for ForceOff, so the client does not change under the pointer.
        if (!mDrag)
            SetClient(PointsBound());
    } catch (...) {
        if (noted) {
            History->SetEnable(true);
            History->EndChange();
        }
        throw;
    }
    if (noted) {
        History->SetEnable(true);
        History->EndChange();
    }
}

// Shifts one contour, or the whole curve when Cluster is negative.
void TVyqLayerCurve::MovePoints(int32_t Cluster, const TFloatPoint &Offset)
{
    if (Offset.X == 0 && Offset.Y == 0)
        return;
    TBracket bracket(*this, 2);
    const bool noted = History && History->BeginChange(this);
    if (noted) {
        TVyqHistoryNote *note = History->ActiveNote();
        note->SetValue(this, QStringLiteral("MovePoints"), TVyqVariant(0), TVyqVariant(0), false);
        note->SetValue(this, QStringLiteral("MovePointsCluster"), TVyqVariant(Cluster), TVyqVariant(Cluster),
                       false);
        // Redo repeats the step, undo takes it back.
        note->SetValue(this, QStringLiteral("MovePointsOffset"), Offset, TFloatPoint{-Offset.X, -Offset.Y},
                       true);
        History->SetEnable(false);
    }
    // The offset is converted once and added as whole fixed units, so the points move by exactly
    // the same amount and the shape keeps its proportions.
    const TFixed dx = TFixed(std::lrint(double(Offset.X) * 65536.0)),
                 dy = TFixed(std::lrint(double(Offset.Y) * 65536.0));
    auto &points = mPolygon->Points();
    for (size_t c = 0; c < points.size(); ++c)
        if (Cluster < 0 || size_t(Cluster) == c)
            for (TFixedPoint &p : points[c]) {
                p.X += dx;
                p.Y += dy;
            }
    if (!mDrag)
        SetClient(PointsBound());
    if (noted) {
        History->SetEnable(true);
        History->EndChange();
    }
}

void TVyqLayerCurve::HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note)
{
    // Action chooses which of the two stored values is read: undoing an offset of (5, 0) reads
    // (-5, 0), redoing it reads (5, 0).
    if (Note && (Action == fha_Undo || Action == fha_Redo)) {
        int32_t cluster = -1;
        TVyqVariant v;
        if (Note->GetValue(this, QStringLiteral("MovePoint"))) {
            int32_t vertex = -1;
            // If no index is found it stays -1, which MovePoint ignores but MovePoints takes as
            // the whole curve.
            if (Note->GetValue(this, QStringLiteral("MovePointCluster"), Action, v))
                cluster = v.toInt();
            if (Note->GetValue(this, QStringLiteral("MovePointVertex"), Action, v))
                vertex = v.toInt();
            TFloatPoint p{0, 0};
            if (Note->GetValue(this, QStringLiteral("MovePointCoord"), Action, p))
                MovePoint(cluster, vertex, p);
        }
        if (Note->GetValue(this, QStringLiteral("MovePoints"))) {
            if (Note->GetValue(this, QStringLiteral("MovePointsCluster"), Action, v))
                cluster = v.toInt();
            TFloatPoint offset{0, 0};
            if (Note->GetValue(this, QStringLiteral("MovePointsOffset"), Action, offset))
                MovePoints(cluster, offset);
        }
    }
    // The base gets the note as well, for the values it stored itself.
    TVyqLayer::HistoryAction(Action, Note);
}

void TVyqLayerCurve::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqLayer::LoadNoteProp(Note, Pack);
    mPolygon->Clear();
    bool first = true;
    for (int32_t i = 0; i < Note->NoteCount(); ++i) {
        TVyqXmlNote *child = Note->Notes(i);
        if (child->Name() != QLatin1String("Cluster"))
            continue;
        // The first Cluster fills the line that Clear leaves; later ones open their own.
        if (!first)
            mPolygon->NewLine();
        first = false;
        QStringList items = child->Value().split(QLatin1Char(';'));
        // The text ends with a separator, which leaves an empty last item: 1;2;3;4; splits into
        // five parts, of which four make two points.
        if (!items.isEmpty() && items.last().isEmpty())
            items.removeLast();
        // A number without its partner drops the points of this contour, but its line stays, so
        // later contours keep their index.
        if (items.size() % 2 != 0)
            continue;
        // Either decimal separator is read, and text that is not a number counts as 0.
        for (qsizetype k = 0; k + 1 < items.size(); k += 2)
            mPolygon->Add(
                ToFixed(StrToFloatDefAnySep(items.at(k), 0), StrToFloatDefAnySep(items.at(k + 1), 0)));
    }
    mFill->LoadNoteChild(Note, Pack);
}

void TVyqLayerCurve::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqLayer::SaveNoteProp(Note, Pack);
    for (const TArrayOfFixedPoint &contour : mPolygon->Points()) {
        QString text;
        for (const TFixedPoint &p : contour) {
            // Invariant settings keep the file independent of the user's locale: the point (1.5,
            // 2) is written as 1.5;2; with the closing separator LoadNoteProp expects.
            text += FloatToStr(p.X / 65536.0, InvariantFormatSettings()) + QLatin1Char(';');
            text += FloatToStr(p.Y / 65536.0, InvariantFormatSettings()) + QLatin1Char(';');
        }
        Note->CreateNote(QStringLiteral("Cluster"))->SetValue(text);
    }
    mFill->SaveNoteChild(Note, Pack);
}

// Finds the first vertex, in contour order, whose handle lies under the screen point. On a miss
// Cluster and Vertex are left as they were.
bool TVyqLayerCurve::VertexUnder(const TFloatPoint &Screen, int32_t &Cluster, int32_t &Vertex) const
{
    if (!mView)
        return false;
    const TVyqViewCorner *handle = mView->GetCorner(11);
    const auto &points = mPolygon->Points();
    for (size_t c = 0; c < points.size(); ++c)
        for (size_t v = 0; v < points[c].size(); ++v)
            if (handle->HitTest(Screen, ViewToScreen(ToFloat(points[c][v]), false)) != -1) {
                Cluster = int32_t(c);
                Vertex = int32_t(v);
                return true;
            }
    return false;
}

TCursor TVyqLayerCurve::HitTest(const TFloatPoint &Point, TVyqHitTestFlag Flag)
{
    if (!Enable())
        return -1;
    const TFloatPoint p = ScreenToView(Point);
    const TFloatRect r = BoundPosition();
    const TCursor vertexCursor = CornerCursor(11), moveCursor = CornerCursor(5);
    TCursor result = -1;
    if (Flag.Contains(htf_Bitmap)) {
        // Without the alpha test the upright bound counts, with its right and bottom edges left
        // out.
        const bool hit =
            mHitAlpha ? BufferHitTest(p) : p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
        // Without a view there is no cursor to give; the default one says "hit".
        if (hit)
            result = mView ? CornerCursor(mDragMode == ldm_Polygon || mDragMode == ldm_MultyTransform ? 5 : 0)
                           : TCursor(0);
    }
    if (Flag.Contains(htf_Corner) && mDragMode == ldm_Polygon && mView) {
        // Vertices are tried last but win over the body, since they lie on top of it.
        int32_t cluster = -1, vertex = -1;
        if (VertexUnder(Point, cluster, vertex))
            return vertexCursor;
        // Off the vertices, the line of a curve being edited moves it.
        if (result != vertexCursor && mHitAlpha && BufferHitTest(p))
            return moveCursor;
    }
    return result;
}

void TVyqLayerCurve::MouseDown(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point)
{
    TVyqLayer::MouseDown(Button, Shift, Point);
    if (mDragMode != ldm_Polygon || !mView)
        return;
    mDrag = true;
    mDragMouse = ScreenToView(Point);
    mDragCorner = 11;
    // Stays -1 unless a vertex is found below, and MouseMove then moves the whole curve.
    mDragCluster = -1;
    mDragVertex = -1;
    // The drag's own copies of bound and point, free of snapping.
    mTempBound = PointsBound();
    mTempPoint = TFloatPoint{0, 0};
    // From here until MouseUp updates leave the picture alone.
    SetForce(true);
    int32_t cluster = -1, vertex = -1;
    if (VertexUnder(Point, cluster, vertex)) {
        mTempPoint = ToFloat(mPolygon->Points()[size_t(cluster)][size_t(vertex)]);
        mDragCluster = cluster;
        mDragVertex = vertex;
    }
}

void TVyqLayerCurve::MouseMove(TShiftState Shift, const TFloatPoint &Point)
{
    TVyqLayer::MouseMove(Shift, Point);
    // Moves after the release leave the curve alone (mDragCorner keeps 11).
    if (!mDrag || mDragMode != ldm_Polygon || mDragCorner != 11)
        return;
    const TFloatPoint p = ScreenToView(Point);
    const TFloatPoint d{mDragMouse.X - p.X, mDragMouse.Y - p.Y};
    auto *page = dynamic_cast<TVyqPage *>(mPage);
    TVyqGridRect *grid = page ? page->GridRect() : nullptr;
    // With no vertex held the bound is moved and set as the client, and ChangeLocation carries the
    // points along.
    if (mDragCluster == -1) {
        TFloatRect &b = mTempBound;
        b = TFloatRect{b.Left - d.X, b.Top - d.Y, b.Right - d.X, b.Bottom - d.Y};
        // The snapped rectangle goes to the layer while b keeps the raw one. On a grid of 10,
        // steps of 3 add up to 3, 6, 9 and reach the next line; starting again from the snapped
        // place they could fall back.
        SetClient(grid ? grid->Align(b, 5, false) : b);
    } else {
        mTempPoint = TFloatPoint{mTempPoint.X - d.X, mTempPoint.Y - d.Y};
        MovePoint(mDragCluster, mDragVertex, grid ? grid->Align(mTempPoint) : mTempPoint);
    }
    mDragMouse = p;
}

void TVyqLayerCurve::MouseUp(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point)
{
    TVyqLayer::MouseUp(Button, Shift, Point);
    if (!mDrag || mDragMode != ldm_Polygon)
        return;
    // Ending the force fits the client to the points; the curve is drawn again.
    TBracket bracket(*this, 2);
    // Done inside the bracket, so its closing update finds the force off and redraws the curve.
    SetForce(false);
    mDrag = false;
}

void TVyqLayerCurve::Paint(TBitmap32 *Buffer, TVyqPaintFlag Flag)
{
    TVyqLayer::Paint(Buffer, Flag);
    if (!Buffer || !Flag.Contains(pf_Corner) || mDragMode != ldm_Polygon || !mView || mTransparent == 1.0f)
        return;
    TVyqViewCorner *handle = mView->GetCorner(11);
    for (const TArrayOfFixedPoint &contour : mPolygon->Points()) {
        // Segment j joins points j - 1 and j. With four Bezier points 0 to 3, j = 2 is left out,
        // the line between the two control points.
        for (size_t j = 1; j < contour.size(); ++j) {
            // Bezier editing shows only the lines from each anchor to its control points.
            if (mMode == lcm_CubicBezier && (j + 1) % 3 == 0)
                continue;
            const TFloatPoint a = ViewToScreen(ToFloat(contour[j - 1]), false),
                              b = ViewToScreen(ToFloat(contour[j]), false);
            Buffer->LineFS(a.X, a.Y, b.X, b.Y, handle->StrokeColor);
        }
    }
    // A second pass, so the handles lie on top of the lines of the other contours too.
    for (const TArrayOfFixedPoint &contour : mPolygon->Points())
        for (const TFixedPoint &v : contour)
            handle->Paint(Buffer, ViewToScreen(ToFloat(v), false), Angle());
}
