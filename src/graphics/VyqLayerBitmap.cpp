/*
 * Draws a layer's content upright into mBitmap, runs filters and effects over it, then warps it
 * onto the layer's four turned corners in mBuffer. DoUpdate either renders at once or notes the
 * work in mWarpPending and mContentPending, which RenderPending settles later, for instance when
 * Bitmap() is asked for. A mouse drag runs from MouseDown through MouseMove to MouseUp over shared
 * state (mDragMouse, mTempPosition, mTempAngle), with the force on so that moves warp the existing
 * content instead of redrawing it. The image layer supplies the content from its TVyqImage, either
 * through RenderBitmap or directly in ImageChanged, and can also build a still preview of an
 * animated GIF.
 */
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqRound.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/gr32/Transforms.h"
#include "platform/rtl/Exceptions.h"
#include "src/foundation/BitmapOps.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFilters.h"
#include "src/graphics/VyqGrid.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProps.h"
#include "src/graphics/VyqUtils.h"
#include "src/graphics/VyqView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <exception>

VYQ_IMPLEMENT_CLASS(TVyqLayerBitmap)
VYQ_IMPLEMENT_CLASS(TVyqLayerImage)
VYQ_IMPLEMENT_CLASS(TVyqLayerLogo)
VYQ_IMPLEMENT_CLASS(TVyqLayerPicture)

namespace
{
using TBracket = TVyqUpdateBracket;

// Ties EndCache to the scope, so the cache is closed on an early return or an exception too.
struct TImageCache {
    TVyqImage &image;
    TImageCache(TVyqImage &i, TBitmap32 *Surface, const TRect &R) : image(i) { image.BeginCache(Surface, R); }
    TImageCache(const TImageCache &) = delete;
    TImageCache &operator=(const TImageCache &) = delete;
    ~TImageCache() { image.EndCache(); }
};

// A size that cannot be allocated ends as a 0 by 0 bitmap and a log entry instead of an exception,
// so callers go on and test Empty() where it matters.
void SizeOrEmpty(TBitmap32 &Bitmap, int32_t W, int32_t H)
{
    try {
        Bitmap.SetSize(W, H);
        Bitmap.Clear(0);
    } catch (...) {
        LogSwallowedException("SizeOrEmpty");
        Bitmap.SetSize(0, 0);
    }
}

TRect RoundBitmapRect(const TFloatRect &R)
{
    return TRect{RoundEven(R.Left), RoundEven(R.Top), RoundEven(R.Right), RoundEven(R.Bottom)};
}

// Without an application object the answer is false, so work reserved for the main thread is
// skipped.
bool IsMainThread()
{
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
} // namespace

// TVyqLayerBitmap ------------------------------------------------------------------------------

void TVyqLayerBitmap::SetupObject()
{
    // The base setup has to come first, because mBuffer is used in the next steps.
    TVyqLayer::SetupObject();
    mBitmap = std::make_unique<TBitmap32>();
    CopyResampler(mBitmap.get(), mBuffer.get());
    CopyDrawMode(mBitmap.get(), mBuffer.get());
    mTempBitmap = std::make_unique<TBitmap32>();
    mTempBitmap2 = std::make_unique<TBitmap32>();
    mProp = false;
}

void TVyqLayerBitmap::CleanupObject()
{
    // The layer's own bitmaps go before the base cleanup, the reverse of the setup order.
    mTempBitmap.reset();
    mTempBitmap2.reset();
    mBitmap.reset();
    TVyqLayer::CleanupObject();
}

const TVyqPropTable *TVyqLayerBitmap::PropTable() const
{
    using T = TVyqLayerBitmap;
    static const TVyqProp props[] = {
        VyqProp<&T::mHitAlpha>("HitAlpha", true, vp_Store),
        VyqProp<&T::mHitAlphaSize>("HitAlphaSize", 5, vp_Store),
        // Always written: a missing key reads as True.
        VyqProp<&T::mProp>("Prop", true, vp_Assign | vp_Store).AlwaysWritten(),
    };
    // Built once, on the first call, and chained to the base class's table, so a lookup here
    // covers the inherited properties as well.
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqLayer::PropTable(), props);
    return &table;
}

void TVyqLayerBitmap::SetProp(bool Value)
{
    // Setting the present value opens no bracket and leaves no history record.
    if (Value != mProp)
        ChangeProp(Value, mProp);
}

void TVyqLayerBitmap::ChangeProp(bool New, bool Old)
{
    // Level 0 is enough: the proportion mode affects how drags resize the layer, not its pixels,
    // and DoUpdate redraws content from level 2 up.
    TBracket bracket(*this, 0);
    RecordChangeOf(QStringLiteral("Prop"), TVyqVariant(New), TVyqVariant(Old));
    mProp = New;
}

// Fallback content for a class that does not override this: opaque red over the whole bitmap, with
// both rectangles ignored.
void TVyqLayerBitmap::RenderBitmap(const TFloatRect &, const TFloatRect &)
{
    mBitmap->Clear(0xFFFF0000);
}

// The order matters: ft_Pre filters see the bare content, the effects draw on their result, and
// ft_Post filters see both together. The last pass gets the layer's Position() instead of the
// client rectangle within the bitmap.
void TVyqLayerBitmap::FinishContent(const TFloatRect &Client)
{
    mFilters->Apply(mBitmap.get(), Client, ft_Pre);
    mEffects->Apply(this, mBitmap.get(), Client);
    mFilters->Apply(mBitmap.get(), Position(), ft_Post);
}

void TVyqLayerBitmap::WarpContent()
{
    // The buffer covers the upright box around the turned layer, so it can be larger than mBitmap.
    const TFloatRect bound = BoundPosition();
    SizeOrEmpty(*mBuffer, RoundEven(bound.Right - bound.Left), RoundEven(bound.Bottom - bound.Top));
    // Either bitmap is empty after a failed allocation or when a side rounds to 0; there is
    // nothing to map then, and the buffer stays clear.
    if (mBitmap->Empty() || mBuffer->Empty())
        return;
    TProjectiveTransformation t;
    t.SetSrcRect(TFloatRect{0, 0, float(mBitmap->Width()), float(mBitmap->Height())});
    // Positions count a 3 by 3 grid row by row from 0, so 0, 2, 8, 6 walks round the outline: top
    // left, top right, bottom right, bottom left. The transformation needs them in this order,
    // matching the source rectangle's corners.
    const TFloatPoint p0 = GetCornerPosition(0), p2 = GetCornerPosition(2), p8 = GetCornerPosition(8),
                      p6 = GetCornerPosition(6);
    // Corners are made relative to the buffer: with bound.Left at 40, a corner at 55 lands in
    // column 15.
    t.X0 = p0.X - bound.Left;
    t.Y0 = p0.Y - bound.Top;
    t.X1 = p2.X - bound.Left;
    t.Y1 = p2.Y - bound.Top;
    t.X2 = p8.X - bound.Left;
    t.Y2 = p8.Y - bound.Top;
    t.X3 = p6.X - bound.Left;
    t.Y3 = p6.Y - bound.Top;
    Transform(*mBuffer, *mBitmap, t);
}

TBitmap32 *TVyqLayerBitmap::Bitmap() const
{
    // Settling owed drawing changes the bitmaps, hence the cast in a const getter. The layer keeps
    // ownership of the result.
    const_cast<TVyqLayerBitmap *>(this)->RenderPending();
    return mBitmap.get();
}

void TVyqLayerBitmap::DoUpdate()
{
    // Transformation and border are brought up to date before the branches below, so a layer whose
    // drawing waits still has the right geometry.
    UpdateTransformation();
    SetBorder(mEffects->CalcBorder(this));
    // At a negative level nothing is drawn and nothing is noted as owed.
    if (UpdateLevel() < 0) {
        TVyqLayer::DoUpdate();
        return;
    }
    // During a drag the force is on, so even a level 2 update just warps the content there is;
    // MouseUp turns the force off and has it redrawn.
    const bool content = !Force() && UpdateLevel() >= 2;
    // While its document loads, and from then until it is shown, a layer owes its picture rather
    // than drawing it at every change; what the drawing decides besides pixels is decided now.
    if (!mDrawNow && (mWarpPending || (mView != nullptr && mView->Loading()))) {
        if (content) {
            TFloatRect client = Client(), location = Location();
            LocalLocation(location, client);
            AdaptContent(client);
        }
        mWarpPending = true;
        // The content flag sticks: a level 2 update followed by a level 0 one still owes the
        // content, not just the warp.
        mContentPending = mContentPending || content;
    } else {
        Render(content);
    }
    TVyqLayer::DoUpdate();
}

void TVyqLayerBitmap::RenderPending()
{
    if (!mWarpPending)
        return;
    // Cleared first: the effects drawing the content may ask for the layer's pictures.
    const bool content = mContentPending;
    mWarpPending = mContentPending = false;
    // A failure is logged and the flags stay cleared, so the drawing is not tried again until
    // another update marks it as owed.
    try {
        Render(content);
    } catch (...) {
        LogSwallowedException("TVyqLayerBitmap.RenderPending");
    }
}

void TVyqLayerBitmap::Render(bool Content)
{
    TFloatRect client = Client(), location = Location();
    // From here both rectangles are relative to the location's top left, which is the origin of
    // mBitmap.
    LocalLocation(location, client);
    if (Content) {
        // The bitmap is also cleared here, so RenderBitmap may leave parts untouched and they stay
        // transparent.
        SizeOrEmpty(*mBitmap, RoundEven(location.Right - location.Left),
                    RoundEven(location.Bottom - location.Top));
        CopyResampler(mBuffer.get(), mBitmap.get());
        RenderBitmap(location, client);
        FinishContent(client);
    }
    // Needed without new content too, since the corners may have moved while the picture stayed
    // the same.
    WarpContent();
}

void TVyqLayerBitmap::Paint(TBitmap32 *Buffer, TVyqPaintFlag Flag)
{
    // For a print pass the content is copied aside and put back afterwards, so a change the base
    // painting makes to mBitmap does not outlast the pass. The copy is then shrunk to release its
    // pixels.
    const bool print = Flag.Contains(pf_Print);
    if (print)
        mTempBitmap->Assign(*mBitmap);
    TVyqLayer::Paint(Buffer, Flag);
    if (print) {
        mBitmap->Assign(*mTempBitmap);
        mTempBitmap->SetSize(0, 0);
    }
    if (!Buffer || !Flag.Contains(pf_Corner) || !mView || mTransparent == 1.0f)
        return;
    if (mDragMode == ldm_Transform) {
        // Position 1 is the middle of the top edge and position 9 the turning handle; the line
        // joins them when that handle has a style.
        const TFloatPoint top = ViewToScreen(GetCornerPosition(1), false),
                          turn = ViewToScreen(GetCornerPosition(9), false);
        if (mView->GetCorner(10)->Style != vcs_None)
            Buffer->LineFS(top.X, top.Y, turn.X, turn.Y, mView->GetCorner(2)->StrokeColor);
        // The frame goes down before the handles so that they lie on top of it. View corners count
        // from 1 and positions from 0, hence the i + 1.
        PaintFrame(Buffer);
        for (int32_t i = 0; i < 10; ++i)
            mView->GetCorner(i + 1)->Paint(Buffer, ViewToScreen(GetCornerPosition(i), false), Angle());
    } else if (mDragMode == ldm_HitTest)
        PaintFrame(Buffer);
}

// Returns the cursor for the point, or -1 for a miss. The body is tested first and the handles
// second, so a handle wins where the two overlap.
TCursor TVyqLayerBitmap::HitTest(const TFloatPoint &Point, TVyqHitTestFlag Flag)
{
    if (!Enable())
        return -1;
    TCursor result = -1;
    const TFloatPoint p = ScreenToView(Point);
    const bool editing = mDragMode == ldm_Transform || mDragMode == ldm_MultyTransform;
    // A fully transparent body can be hit just when the view selects such layers or this one is
    // active.
    if (Flag.Contains(htf_Bitmap) && ((mView && mView->SelectLayerTranparent) || mTransparent < 1 ||
                                      (mView && mView->GetActiveLayer() == this))) {
        const bool hit = mHitAlpha ? BufferHitTest(p)
                                   : PointInQuad(GetCornerPosition(0), GetCornerPosition(2),
                                                 GetCornerPosition(8), GetCornerPosition(6), p);
        // Without a view there is no cursor to give; the default one says "hit".
        if (hit)
            result = mView ? CornerCursor(editing ? 5 : 0) : TCursor(0);
    }
    // Handles are tested with the screen point, the body above with the view point.
    if (Flag.Contains(htf_Corner) && mDragMode == ldm_Transform && mView)
        if (const int32_t corner = CornerUnder(Point))
            result = CornerCursor(corner);
    // A miss and the move and turning cursors have no direction, so they are returned unturned.
    if (result == -1 || !mView || result == CornerCursor(5) || result == CornerCursor(10))
        return result;
    // Resize cursors turn with the layer: at 45 degrees the top handle shows the top-left one.
    const int32_t ringCorners[8] = {2, 1, 4, 7, 8, 9, 6, 3};
    // The ring runs counterclockwise from the top handle, one place for 45 degrees. The search
    // goes by cursor, so if two handles share one, the first place in the ring counts.
    int32_t k = -1;
    for (int32_t i = 0; i < 8 && k < 0; ++i)
        if (CornerCursor(ringCorners[i]) == result)
            k = i;
    // Other cursors (the plain body one) are not resize cursors and stay as they are.
    if (k < 0)
        return result;
    // At 90 degrees the top right handle (k = 7) gives 2 + 7 = 9, wrapped to 1, the top left
    // cursor. At 350 degrees the turn rounds to 8 places, a full circle, and k comes back
    // unchanged.
    int32_t index = RoundEven(double(Angle()) / 45) + k;
    while (index > 7)
        index -= 8;
    return CornerCursor(ringCorners[index]);
}

// Records where the drag starts; MouseMove then adds up its steps from these values instead of
// reading the layer back.
void TVyqLayerBitmap::MouseDown(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point)
{
    TVyqLayer::MouseDown(Button, Shift, Point);
    if (mDragMode != ldm_Transform || !mView)
        return;
    mDrag = true;
    mDragMouse = ScreenToView(Point);
    // A press away from the handles moves the layer.
    mDragCorner = 5;
    // With the force on, the updates during the drag skip the content.
    SetForce(true);
    mTempAngle = Angle();
    mTempPosition = Position();
    // The proportions are taken once, at the press, so rounding or snapping on the way cannot make
    // them drift.
    mProps = PositionProp();
    // A handle under the pointer, numbered 1 to 10, replaces the plain move.
    if (const int32_t corner = CornerUnder(Point))
        mDragCorner = corner;
}

void TVyqLayerBitmap::MouseUp(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point)
{
    TVyqLayer::MouseUp(Button, Shift, Point);
    if (!mDrag || mDragMode != ldm_Transform)
        return;
    // The content is rendered again at its final size.
    TBracket bracket(*this, 2);
    // This happens inside the bracket, so the update at its end finds the force off and its level
    // of 2 redraws the content.
    SetForce(false);
    mDrag = false;
}

// Turns the pointer's step into a change of mTempPosition or mTempAngle according to the handle
// held, keeps the rectangle above a minimum size, then hands a snapped copy to the layer.
void TVyqLayerBitmap::MouseMove(TShiftState Shift, const TFloatPoint &Point)
{
    TVyqLayer::MouseMove(Shift, Point);
    if (!mDrag || mDragMode != ldm_Transform)
        return;
    const TFloatPoint p = ScreenToView(Point);
    // Ctrl inverts the proportion mode while it is held.
    if (Shift.Contains(ssCtrl) && !mPropSwap) {
        // mPropSwap remembers the inversion, so the mode flips once when Ctrl goes down and once
        // when it is let go, not at every move.
        SetProp(!Prop());
        mPropSwap = true;
    } else if (!Shift.Contains(ssCtrl) && mPropSwap) {
        SetProp(!Prop());
        mPropSwap = false;
    }
    // Old minus new: a pointer moving right by 5 gives d.X = -5, which is why the edges below
    // subtract it.
    const TFloatPoint d{mDragMouse.X - p.X, mDragMouse.Y - p.Y};
    if (d.X == 0 && d.Y == 0) {
        mDragMouse = p;
        return;
    }
    // The step is turned into the layer's own axes, so the edges follow the pointer on a rotated
    // layer as well. The plain move (case 5) uses the unturned d.
    const TFloatPoint turned = RotateFloatPoint(d, Angle());
    const float dx = turned.X, dy = turned.Y;
    // kx is the width that goes with a height change of dy, ky the height that goes with dx. With
    // mProps at (2, 0.5), a dy of 10 gives a kx of 20.
    const float kx = dy * mProps.X, ky = dx * mProps.Y;
    TFloatRect &r = mTempPosition;
    // In proportional corner drags the longer side follows the pointer and the other is derived
    // from it.
    const bool wider = std::fabs(r.Right - r.Left) >= std::fabs(r.Bottom - r.Top);
    const bool prop = Prop();
    // Position of the point opposite the handle, which is to stay put while resizing. Handles
    // count from 1 and positions from 0, so it is 9 minus the handle; moving and turning leave it
    // at -1.
    int32_t fixed = -1;
    switch (mDragCorner) {
    case 1:
        if (!prop)
            r.Top -= dy, r.Left -= dx;
        else if (wider)
            r.Left -= dx, r.Top -= ky;
        else
            r.Left -= kx, r.Top -= dy;
        fixed = 8;
        break;
    case 2:
        // An edge handle in proportional mode spreads the derived size evenly over both sides: dy
        // = 10 and kx = 20 raise the top by 10 and move left and right outwards by 10.
        if (!prop)
            r.Top -= dy;
        else
            r.Left -= kx / 2, r.Top -= dy, r.Right += kx / 2;
        fixed = 7;
        break;
    case 3:
        // Here the two axes grow with opposite signs: 10 to the right is dx = -10 and, with
        // mProps.Y at 0.5, ky = -5, so Right gains 10 and adding ky raises Top by 5. Handle 7
        // mirrors this.
        if (!prop)
            r.Top -= dy, r.Right -= dx;
        else if (wider)
            r.Top += ky, r.Right -= dx;
        else
            r.Top -= dy, r.Right += kx;
        fixed = 6;
        break;
    case 4:
        if (!prop)
            r.Left -= dx;
        else
            r.Left -= dx, r.Top -= ky / 2, r.Bottom += ky / 2;
        fixed = 5;
        break;
    case 5:
        r = TFloatRect{r.Left - d.X, r.Top - d.Y, r.Right - d.X, r.Bottom - d.Y};
        break;
    case 6:
        if (!prop)
            r.Right -= dx;
        else
            r.Top += ky / 2, r.Right -= dx, r.Bottom -= ky / 2;
        fixed = 3;
        break;
    case 7:
        if (!prop)
            r.Bottom -= dy, r.Left -= dx;
        else if (wider)
            r.Left -= dx, r.Bottom += ky;
        else
            r.Left += kx, r.Bottom -= dy;
        fixed = 2;
        break;
    case 8:
        if (!prop)
            r.Bottom -= dy;
        else
            r.Left += kx / 2, r.Bottom -= dy, r.Right -= kx / 2;
        fixed = 1;
        break;
    case 9:
        if (!prop)
            r.Bottom -= dy, r.Right -= dx;
        else if (wider)
            r.Right -= dx, r.Bottom -= ky;
        else
            r.Right -= kx, r.Bottom -= dy;
        fixed = 0;
        break;
    case 10:
        // Adds the angle the pointer swept round the layer's centre (position 4) since the last
        // move.
        mTempAngle = NormalizeAngle(mTempAngle + AngleAtVertex(mDragMouse, GetCornerPosition(4), p));
        break;
    default:
        break;
    }
    if (mDragCorner != 5 && mDragCorner != 10) {
        const TFloatRect m = Margin(), b = Border();
        // Margins and borders come on top of the 10 units left for the content: with margins of 1
        // and borders of 2 on both sides the least width is 16.
        const float minW = 10 + m.Left + m.Right + b.Left + b.Right;
        const float minH = 10 * mProps.Y + m.Top + m.Bottom + b.Top + b.Bottom;
        float gw = r.Right - r.Left, gh = r.Bottom - r.Top;
        // A handle pulled past the opposite side makes the width or height negative, which these
        // tests catch too, so the rectangle cannot turn inside out. In proportional mode both
        // sides go to their minimum together.
        if (minW > gw) {
            gw = minW;
            if (prop)
                gh = minH;
        }
        if (minH > gh) {
            if (prop)
                gw = minW;
            gh = minH;
        }
        r.Right = r.Left + gw;
        r.Bottom = r.Top + gh;
    }
    {
        // Level 0 keeps a move cheap: the content is warped to the new corners, not drawn again.
        TBracket bracket(*this, 0);
        auto *page = dynamic_cast<TVyqPage *>(mPage);
        if (mDragCorner == 10)
            SetAngle(page && page->GridAngle() ? page->GridAngle()->Align(mTempAngle) : mTempAngle);
        else if (mDragCorner >= 1 && mDragCorner <= 9) {
            // Snapping works on the accumulated drag, so mTempPosition keeps the unaligned rectangle.
            TFloatRect aligned = r;
            // Grid lines can match the layer's sides just when it is not turned, so other angles
            // go without snapping.
            if (Angle() == 0 && page && page->GridRect())
                aligned = page->GridRect()->Align(r, mDragCorner, Prop());
            // Names the point SetPosition has to hold. It is reset to -1 on the failing path as
            // well, or later position changes would still be tied to this handle.
            SetCornerAlign(fixed);
            try {
                SetPosition(aligned);
            } catch (...) {
                SetCornerAlign(-1);
                throw;
            }
            SetCornerAlign(-1);
        }
    }
    mDragMouse = p;
}

// TVyqLayerImage -------------------------------------------------------------------------------

void TVyqLayerImage::SetupObject()
{
    TVyqLayerBitmap::SetupObject();
    mImage = VyqCreate<TVyqImage>(this);
    // The callback holds a bare this, so CleanupObject has to detach it before the layer goes
    // away.
    mImage->LayerChangeCalback = [this](TObject *Sender) { ImageChanged(Sender); };
    if (mImage->Bitmap()) {
        CopyResampler(mImage->Bitmap(), mBitmap.get());
        CopyDrawMode(mImage->Bitmap(), mBitmap.get());
    }
    mFlipX = false;
    mFlipY = false;
    mSticker = false;
    // The base setup left mProp false, so this is a real change: picture layers start in
    // proportional mode.
    SetProp(true);
}

void TVyqLayerImage::CleanupObject()
{
    if (mImage) {
        // Detached first, so that freeing the image cannot call back into a layer being taken
        // down.
        mImage->LayerChangeCalback = nullptr;
        mImage->Free();
        mImage = nullptr;
    }
    TVyqLayerBitmap::CleanupObject();
}

const TVyqPropTable *TVyqLayerImage::PropTable() const
{
    using T = TVyqLayerImage;
    static const TVyqProp props[] = {
        VyqProp<&T::mFlipX>("FlipX", false),
        VyqProp<&T::mFlipY>("FlipY", false),
        VyqProp<&T::mSticker>("Sticker", false, vp_Assign | vp_Store),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqLayerBitmap::PropTable(), props);
    return &table;
}

void TVyqLayerImage::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqLayerBitmap::AssignProps(From, Target);
    auto *from = dynamic_cast<TVyqLayerImage *>(From);
    // From another kind of layer just the shared base properties are taken over.
    if (!from)
        return;
    mImage->Assign(from->mImage, Target);
    if (!Target || dynamic_cast<TVyqLayerImage *>(Target)) {
        auto *mine = mEffects->FindIs<TVyqEffectConture>();
        auto *theirs = from->mEffects->FindIs<TVyqEffectConture>();
        // The contour settings are copied when both layers have that effect; none is created or
        // removed here.
        if (mine && theirs)
            mine->Assign(theirs, Target);
    }
}

void TVyqLayerImage::DoUpdate()
{
    // The image has its say before the base update draws, so what it changes on the layer is
    // already in the picture. During a drag and at level 0 it is left out.
    if (!Force() && UpdateLevel() > 0)
        mImage->ApplyTo(this);
    TVyqLayerBitmap::DoUpdate();
}

void TVyqLayerImage::SetFlipX(bool Value)
{
    if (Value != mFlipX)
        ChangeFlipX(Value, mFlipX);
}

void TVyqLayerImage::SetFlipY(bool Value)
{
    if (Value != mFlipY)
        ChangeFlipY(Value, mFlipY);
}

void TVyqLayerImage::ChangeFlipX(bool New, bool Old)
{
    // Level 2, because the flip is part of the content and a warp alone would not show it.
    TBracket bracket(*this, 2);
    RecordChangeOf(QStringLiteral("FlipX"), TVyqVariant(New), TVyqVariant(Old));
    mFlipX = New;
}

void TVyqLayerImage::ChangeFlipY(bool New, bool Old)
{
    TBracket bracket(*this, 2);
    RecordChangeOf(QStringLiteral("FlipY"), TVyqVariant(New), TVyqVariant(Old));
    mFlipY = New;
}

void TVyqLayerImage::ChangeProp(bool New, bool Old)
{
    // Switching the proportions off also ends the image's automatic ones; switching them on leaves
    // that setting alone.
    if (!New)
        mImage->SetAutoProp(false);
    TVyqLayerBitmap::ChangeProp(New, Old);
}

void TVyqLayerImage::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqLayerBitmap::LoadNoteProp(Note, Pack);
    // The image reads from the same note as the layer, as SaveNoteProp writes it.
    mImage->LoadNoteChild(Note, Pack);
}

void TVyqLayerImage::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqLayerBitmap::SaveNoteProp(Note, Pack);
    mImage->SaveNoteChild(Note, Pack);
}

void TVyqLayerImage::RenderBitmap(const TFloatRect &, const TFloatRect &Client)
{
    const TRect r = mBitmap->BoundsRect();
    // The cache must be open before PrepareSurface and stay open until the picture is drawn; the
    // early return below closes it through the destructor.
    TImageCache cache(*mImage, mBitmap.get(), r);
    mImage->PrepareSurface(mBitmap.get(),
                           TFloatRect{float(r.Left), float(r.Top), float(r.Right), float(r.Bottom)});
    TBitmap32 *picture = mImage->Bitmap();
    if (!picture || picture->Empty())
        return;
    // Flips the image's own bitmap in place, not a copy.
    FilterFlip(picture, mFlipX, mFlipY);
    // The whole picture is stretched into the client rectangle, leaving the rest of the bitmap for
    // borders and effects.
    mBitmap->Draw(RoundBitmapRect(Client), picture->BoundsRect(), *picture);
}

// Takes the steps of Render itself but without PrepareSurface, and draws at once even where
// DoUpdate would put it off.
void TVyqLayerImage::ImageChanged(TObject *)
{
    try {
        SetBorder(mEffects->CalcBorder(this));
        // At another level just the border is refreshed here and the drawing is skipped.
        if (UpdateLevel() != 0)
            return;
        TFloatRect client = Client(), location = Location();
        LocalLocation(location, client);
        SizeOrEmpty(*mBitmap, RoundEven(location.Right - location.Left),
                    RoundEven(location.Bottom - location.Top));
        CopyResampler(mBuffer.get(), mBitmap.get());
        {
            TImageCache cache(*mImage, mBitmap.get(), mBitmap->BoundsRect());
            if (TBitmap32 *picture = mImage->Bitmap(); picture && !picture->Empty()) {
                FilterFlip(picture, mFlipX, mFlipY);
                mBitmap->Draw(RoundBitmapRect(client), picture->BoundsRect(), *picture);
            }
        }
        FinishContent(client);
        WarpContent();
        // Content and warp are both fresh now, so an earlier debt is settled and RenderPending
        // need not draw again.
        mWarpPending = mContentPending = false;
    } catch (...) {
        LogSwallowedException("TVyqLayerImage.ImageChanged");
    }
}

// Takes the picture from a sticker file or the first frame, then applies crop, flip, mask, filters
// and effects, without the warp, so the preview stays upright.
bool TVyqLayerImage::GetPreviewGifBitmap(TBitmap32 &Bmp)
{
    if (!mImage->AnimatedGIF())
        return false;
    TFloatRect client = Client(), location = Location();
    LocalLocation(location, client);
    Bmp.SetCombineMode(cmMerge);
    Bmp.SetDrawMode(dmBlend);
    Bmp.SetSize(RoundEven(location.Right - location.Left), RoundEven(location.Bottom - location.Top));
    Bmp.Clear(0);

    auto w = std::make_unique<TBitmap32>();
    w->SetResampler(std::make_unique<TDraftResampler>());
    // The sticker lies beside the GIF under the same base name: clips/cat.v2.gif looks for
    // clips/cat.v2.spng.
    const QFileInfo info(mImage->FileName());
    const QString stickerPath =
        info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".spng");
    bool have = false;
    if (!mImage->FileName().isEmpty() && QFileInfo::exists(stickerPath)) {
        QImage png(stickerPath);
        if (!png.isNull()) {
            // This format holds 32 bits per pixel with alpha on top and colours not premultiplied,
            // which lets rows be read as TColor32.
            png = png.convertToFormat(QImage::Format_ARGB32);
            w->SetSize(png.width(), png.height());
            w->SetCombineMode(cmBlend);
            w->SetDrawMode(dmBlend);
            // Colours and alpha of the picture, taken row by row.
            for (int32_t y = 0; y < png.height(); ++y) {
                const auto *src = reinterpret_cast<const TColor32 *>(png.constScanLine(y));
                TColor32 *dst = w->ScanLine(y);
                for (int32_t x = 0; x < png.width(); ++x)
                    dst[x] = src[x];
            }
            have = !w->Empty();
        }
    }
    // Reached when the sticker is absent, unreadable or empty.
    if (!have)
        have = mImage->GetFirstGifBitmap(*w) && !w->Empty();
    if (!have)
        return false;

    const TFloatRect crop = mImage->Crop();
    // The crop is in fractions of the picture: 0.25 to 0.75 of a width of 200 keeps columns 50 to
    // 150.
    if (!(crop == TFloatRect{0, 0, 1, 1})) {
        const TRect pr{RoundEven(w->Width() * double(crop.Left)), RoundEven(w->Height() * double(crop.Top)),
                       RoundEven(w->Width() * double(crop.Right)),
                       RoundEven(w->Height() * double(crop.Bottom))};
        auto cropped = std::make_unique<TBitmap32>();
        cropped->SetSize(std::max(0, pr.Right - pr.Left), std::max(0, pr.Bottom - pr.Top));
        cropped->Clear(0);
        CopyDrawMode(cropped.get(), w.get());
        for (int32_t y = 0; y < cropped->Height(); ++y)
            for (int32_t x = 0; x < cropped->Width(); ++x) {
                const int32_t sx = pr.Left + x, sy = pr.Top + y;
                // A crop reaching beyond the picture leaves transparent pixels there.
                if (sx >= 0 && sy >= 0 && sx < w->Width() && sy < w->Height())
                    cropped->SetPixel(x, y, w->Pixel(sx, sy));
            }
        cropped->SetResampler(std::make_unique<TDraftResampler>());
        w = std::move(cropped);
    }
    Bmp.SetSize(w->Width(), w->Height());
    Bmp.Clear(0);
    // Off the main thread the layer's own bitmaps are left alone, so the preview then comes
    // without the mask.
    const bool main = IsMainThread();
    if (main) {
        if (mImage->Bitmap())
            mImage->Bitmap()->SetSize(0, 0);
        DoUpdate();
        // DoUpdate may just note the drawing as owed; this carries it out before the mask is read
        // below.
        RenderPending();
    }
    mImage->PrepareSurface(w.get(), TFloatRect{0, 0, float(w->Width()), float(w->Height())});
    FilterFlip(w.get(), mFlipX, mFlipY);
    if (main && mImage->MaskApply() && !mImage->MaskFileName().isEmpty() && mImage->MaskBitmap() &&
        !mImage->MaskBitmap()->Empty()) {
        TBitmap32 mask;
        // Resizing changes the bitmap, so it is done on a copy and the image keeps its mask.
        mask.Assign(*mImage->MaskBitmap());
        ResizeBitmap32(&mask, w->Width(), w->Height(), false);
        for (int32_t y = 0; y < w->Height() && y < mask.Height(); ++y)
            for (int32_t x = 0; x < w->Width() && x < mask.Width(); ++x) {
                const TColor32 c = w->Pixel(x, y);
                // The mask's lowest byte is a ceiling for alpha: alpha 200 under a mask of 120
                // becomes 120, while alpha 80 stays.
                const uint32_t m = mask.Pixel(x, y) & 0xFF;
                if (m < (c >> 24))
                    w->SetPixel(x, y, (c & 0x00FFFFFF) | (m << 24));
            }
    }
    Bmp.Assign(*w);
    const TRect clip = w->ClipRect();
    const TFloatRect wr{float(clip.Left), float(clip.Top), float(clip.Right), float(clip.Bottom)};
    // The same order as in FinishContent, on the preview instead of mBitmap.
    mFilters->Apply(&Bmp, wr, ft_Pre);
    mEffects->Apply(this, &Bmp, wr);
    mFilters->Apply(&Bmp, Position(), ft_Post);
    return true;
}
