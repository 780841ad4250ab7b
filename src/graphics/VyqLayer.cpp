/*
 * Provides the common behaviour of layers: setup of buffers, filters and effects, stored
 * properties, placement on the page, hit tests and moving a selection with the mouse. A layer
 * finds its page through the collection that owns it and its view through the page's owners, and
 * much of the code returns early when either is null. A drag runs from MouseDown through MouseMove
 * to MouseUp and keeps its state in the drag fields of each selected layer. Access to the pixels
 * through Buffer and BufferHitTest calls RenderPending first, so that an owed picture is drawn
 * before it is read.
 */
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqRound.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/SwallowedException.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerCurve.h"
#include "src/graphics/VyqLayerFilter.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqProps.h"
#include "src/graphics/VyqUtils.h"
#include "src/graphics/VyqView.h"
#include "src/graphics/VyqXml.h"

#include <algorithm>
#include <cmath>
#include <exception>

VYQ_IMPLEMENT_CLASS(TVyqLayer)

void RegisterVyqLayerClasses()
{
    RegisterVyqClass(TVyqLayer::StaticClass());
    RegisterVyqClass(TVyqLayerBitmap::StaticClass());
    RegisterVyqClass(TVyqLayerImage::StaticClass());
    RegisterVyqClass(TVyqLayerLogo::StaticClass());
    RegisterVyqClass(TVyqLayerPicture::StaticClass());
    RegisterVyqClass(TVyqLayerPolygon::StaticClass());
    RegisterVyqClass(TVyqLayerText::StaticClass());
    RegisterVyqClass(TVyqLayerCurve::StaticClass());
}

namespace
{
using TLayerBracket = TVyqUpdateBracket;

} // namespace

void TVyqLayer::SetupObject()
{
    TVyqGraphic3::SetupObject();
    FastChangeTransparent = false;
    // A layer made inside a page's layer collection lies on that page.
    mPage = nullptr;
    mView = nullptr;
    // With any other owner the cast gives null and the page stays null. The walk below starts from
    // the page, so the view then stays null too, until SetPage and SetView supply them.
    if (auto *list = dynamic_cast<TVyqLayerCollection *>(mOwner))
        mPage = dynamic_cast<TVyqGraphic2 *>(list->Owner());
    // The page's view: the document up the page's owner chain.
    for (TVyqObject *o = mPage ? mPage->Owner() : nullptr; o && !mView; o = o->Owner())
        mView = dynamic_cast<TVyqView *>(o);
    mBuffer = std::make_unique<TBitmap32>();
    mBuffer->Clear(0);
    mBuffer->SetResampler(std::make_unique<TNearestResampler>());
    mBuffer->SetDrawMode(dmBlend);
    mBuffer->SetCombineMode(cmMerge);
    mTempBuffer = std::make_unique<TBitmap32>();
    mTransparent = 0;
    mID = -1;
    mFilters = VyqCreate<TVyqFilterCollection>(this);
    // The collection passed as owner takes the new item in. A fresh layer thus starts with one
    // mask filter and five effects, which LoadNoteProp clears before it reads the saved ones.
    VyqCreate<TVyqFilterMask>(mFilters);
    mEffects = VyqCreate<TVyqEffectCollection>(this);
    VyqCreate<TVyqEffectConture>(mEffects);
    VyqCreate<TVyqEffectFrame>(mEffects);
    VyqCreate<TVyqEffectGlow>(mEffects);
    VyqCreate<TVyqEffectShadow>(mEffects);
    VyqCreate<TVyqEffectReflect>(mEffects);
    mHitAlpha = true;
    mHitAlphaSize = 5;
    mDrag = false;
    mDragMode = ldm_None;
    // The nearest resampler set above is the fallback for a layer without a view or whose view has
    // no buffer yet.
    if (mView && mView->Buffer())
        CopyResampler(mBuffer.get(), mView->Buffer());
    mLayerAnimation = laNone;
    mProgressAnimation = 1.0f;
}

void TVyqLayer::DetachOwner()
{
    // The view pointer is held apart from the owner link, so the layer can still be taken out of
    // the view's selection after the base has detached it.
    TVyqGraphic3::DetachOwner();
    if (mView)
        mView->DeSelectLayer(this, true);
}

void TVyqLayer::ChangeVisible(bool New, bool Old)
{
    if (!mVisible && mView)
        mView->DeSelectLayer(this, true);
    TVyqGraphic3::ChangeVisible(New, Old);
}

QList<TVyqLayer *> TVyqLayer::SelectedLayers() const
{
    // The result is a separate list, so the drag loops keep their set of layers even if the view's
    // selection changes while they run.
    QList<TVyqLayer *> result;
    if (mView && mView->ActiveLayers())
        for (TVyqObject *o : mView->ActiveLayers()->ItemList())
            if (auto *layer = dynamic_cast<TVyqLayer *>(o))
                result.append(layer);
    return result;
}

void TVyqLayer::CleanupObject()
{
    mTempBuffer.reset();
    mBuffer.reset();
    if (mEffects) {
        mEffects->Free();
        mEffects = nullptr;
    }
    if (mFilters) {
        mFilters->Free();
        mFilters = nullptr;
    }
    if (mUserData) {
        try {
            if (mUserDataFree)
                mUserDataFree(mUserData);
        } catch (...) {
            // The layer is going: its freeing goes on whatever the user data's release did.
            LogSwallowedException("TVyqLayer.CleanupObject", UniqueName());
        }
        // Reached after a throwing release as well, so the block is not released a second time.
        mUserData = nullptr;
    }
    TVyqGraphic3::CleanupObject();
}

const TVyqPropTable *TVyqLayer::PropTable() const
{
    using T = TVyqLayer;
    // Both tables are static: built on the first call and shared by all layers, so nothing in them
    // may depend on a single object.
    static const TVyqProp props[] = {
        VyqProp<&T::mTransparent>("Transparent", 0.0f),
        // Written as the low 32 bits, and only when set.
        VyqProp<&T::mID>("ID", int64_t(-1), vp_Assign | vp_Store)
            .Stored(
                [](TVyqObject &Object, const TVyqXmlNote &Note, TVyqPacked *, const TVyqProp &Prop) {
                    // The property's default serves as the fallback for a note without an ID. Ids
                    // from 0 to 2147483647 come back just as they were written.
                    static_cast<TVyqLayer &>(Object).mID =
                        int64_t(Note.GetProperty(QString::fromLatin1(Prop.Name), int32_t(Prop.Number)));
                },
                [](TVyqObject &Object, TVyqXmlNote &Note, TVyqPacked *, const TVyqProp &Prop) {
                    const int64_t id = static_cast<TVyqLayer &>(Object).mID;
                    // A negative id means that none is set, and the property is left out of the
                    // note.
                    if (id >= 0)
                        Note.SetProperty(QString::fromLatin1(Prop.Name), int32_t(uint32_t(uint64_t(id))),
                                         int32_t(Prop.Number));
                }),
        // Stored by the bitmap layers.
        VyqProp<&T::mHitAlpha>("HitAlpha", true, vp_Assign),
        VyqProp<&T::mHitAlphaSize>("HitAlphaSize", 5, vp_Assign),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqGraphic3::PropTable(), props);
    return &table;
}

void TVyqLayer::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqGraphic3::AssignProps(From, Target);
    if (auto *from = dynamic_cast<TVyqLayer *>(From)) {
        // Filters and effects are not in the property table, so they are copied here, and only
        // when the source is a layer too.
        mFilters->Assign(from->mFilters, Target);
        mEffects->Assign(from->mEffects, Target);
    }
}

void TVyqLayer::SetTransparent(float Value)
{
    Value = std::clamp(Value, 0.0f, 1.0f);
    // Compared after clamping: setting 1.5 on a layer already at 1 changes nothing and records
    // nothing.
    if (Value == mTransparent)
        return;
    if (FastChangeTransparent) {
        mTransparent = Value;
        return;
    }
    ChangeTransparent(Value, mTransparent);
}

void TVyqLayer::ChangeTransparent(float New, float Old)
{
    // The bracket lasts until the method returns, so whatever its end sets off finds the new value
    // in place.
    TLayerBracket bracket(*this, 0);
    RecordChangeOf(QStringLiteral("Transparent"), TVyqVariant(New), TVyqVariant(Old));
    mTransparent = New;
}

void TVyqLayer::SetLayerAnimation(TVyqLayerAnimation Value)
{
    // Stores the value directly; ChangeLayerAnimation, with its bracket and change record, is not
    // called from here.
    if (Value != mLayerAnimation)
        mLayerAnimation = Value;
}

void TVyqLayer::ChangeLayerAnimation(TVyqLayerAnimation New, TVyqLayerAnimation Old)
{
    TLayerBracket bracket(*this, 2);
    RecordChangeOf(QStringLiteral("VyqLayerAnimation"), TVyqVariant(int32_t(New)), TVyqVariant(int32_t(Old)));
    mLayerAnimation = New;
}

void TVyqLayer::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqGraphic3::LoadNoteProp(Note, Pack);
    // The saved collections replace the default members; a missing one leaves the list empty.
    mFilters->Clear(true);
    mEffects->Clear(true);
    mFilters->LoadNoteChild(Note, Pack);
    mEffects->LoadNoteChild(Note, Pack);
}

void TVyqLayer::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqGraphic3::SaveNoteProp(Note, Pack);
    // Empty lists are not written. Since loading clears the default members first, a layer whose
    // effects were all removed comes back without them.
    if (mFilters->Count() > 0)
        mFilters->SaveNoteChild(Note, Pack);
    if (mEffects->Count() > 0)
        mEffects->SaveNoteChild(Note, Pack);
}

void TVyqLayer::DefaultLocation(float W, float H)
{
    if (!mPage)
        return;
    // Only the page's size counts, not its offset, and the layer is centred. On an 800 by 600
    // page, W = H = 0.5 gives left 400 - 200 = 200, top 300 - 150 = 150, right 600 and bottom 450.
    const TFloatRect page = mPage->Location();
    const float w = page.Right - page.Left, h = page.Bottom - page.Top;
    SetPosition(TFloatRect{w / 2 - w * W / 2, h / 2 - h * H / 2, w / 2 + w * W / 2, h / 2 + h * H / 2});
}

TFloatRect TVyqLayer::PageBorder() const
{
    if (mPage && mPage->BorderEnable())
        return mPage->Border();
    return TFloatRect{0, 0, 0, 0};
}

void TVyqLayer::SetViewport(const TFloatPoint &Shift, const TFloatPoint &Scale)
{
    if (!mPage) {
        TVyqGraphic3::SetViewport(Shift, Scale);
        return;
    }
    // PageBorder yields zeros when the border is off, so the shift then passes through unchanged.
    const TFloatRect b = PageBorder();
    TVyqGraphic3::SetViewport(TFloatPoint{Shift.X - b.Left / Scale.X, Shift.Y - b.Top / Scale.Y}, Scale);
}

void TVyqLayer::GetViewport(TFloatPoint &Shift, TFloatPoint &Scale) const
{
    TVyqGraphic3::GetViewport(Shift, Scale);
    if (!mPage)
        return;
    const TFloatRect b = PageBorder();
    Shift.X += b.Left * Scale.X;
    Shift.Y += b.Top * Scale.Y;
}

TCursor TVyqLayer::CornerCursor(int32_t Index) const
{
    // The -1 returned without a corner is also HitTest's value for a miss, so a layer that gets no
    // cursor for corner 0 counts as not hit.
    const TVyqViewCorner *corner = mView ? mView->GetCorner(Index) : nullptr;
    return corner ? TCursor(corner->Cursor) : TCursor(-1);
}

int32_t TVyqLayer::CornerUnder(const TFloatPoint &Screen) const
{
    if (!mView)
        return 0;
    // Where handles overlap, as on a very small layer, the lowest index wins. The view must have
    // corners 1 to 10.
    for (int32_t i = 0; i < 10; ++i)
        if (mView->GetCorner(i + 1)->HitTest(Screen, ViewToScreen(GetCornerPosition(i), false)) != -1)
            return i + 1;
    return 0;
}

void TVyqLayer::PaintFrame(TBitmap32 *Buffer) const
{
    if (!mView)
        return;
    // Each corner point is converted on its own and joined by separate lines, so the frame need
    // not be an upright rectangle and each edge can have its own colour.
    const TFloatPoint tl = ViewToScreen(GetCornerPosition(0), false),
                      tr = ViewToScreen(GetCornerPosition(2), false),
                      br = ViewToScreen(GetCornerPosition(8), false),
                      bl = ViewToScreen(GetCornerPosition(6), false);
    Buffer->LineFS(tl.X, tl.Y, tr.X, tr.Y, mView->GetCorner(2)->StrokeColor);
    Buffer->LineFS(tr.X, tr.Y, br.X, br.Y, mView->GetCorner(6)->StrokeColor);
    Buffer->LineFS(br.X, br.Y, bl.X, bl.Y, mView->GetCorner(8)->StrokeColor);
    Buffer->LineFS(bl.X, bl.Y, tl.X, tl.Y, mView->GetCorner(4)->StrokeColor);
}

TCursor TVyqLayer::HitTest(const TFloatPoint &Point, TVyqHitTestFlag)
{
    if (!Enable() || !mView)
        return -1;
    const TFloatPoint p = ScreenToView(Point);
    const TFloatRect r = Position();
    // Left and top edges belong to the layer, right and bottom do not: with Left 10 and Right 20,
    // x = 10 hits and x = 20 misses. A layer at transparency 1 is hit only if the view allows
    // selecting such layers.
    if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom &&
        (mView->SelectLayerTranparent || mTransparent < 1))
        return CornerCursor(0);
    return -1;
}

void TVyqLayer::MouseClick(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point)
{
    TVyqGraphic3::MouseClick(Button, Shift, Point);
    if (!mView)
        return;
    const TVyqHitTestFlag both{htf_Bitmap, htf_Corner};
    TCursor c = HitTest(Point, both);
    if (c == -1) {
        // A click on a see-through part still selects a layer whose shape holds the point.
        const bool hitAlpha = mHitAlpha;
        // The HitTest of this class does not read mHitAlpha, so the second try can differ only
        // where an override does.
        mHitAlpha = false;
        try {
            c = HitTest(Point, both);
        } catch (...) {
            // The flag is lowered for that one call. Without this restore a throw would leave the
            // layer ignoring its alpha in later tests.
            mHitAlpha = hitAlpha;
            throw;
        }
        mHitAlpha = hitAlpha;
    }
    if (c != -1)
        mView->SelectLayer(this, Shift.Contains(ssShift));
}

void TVyqLayer::MouseDown(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point)
{
    TVyqGraphic3::MouseDown(Button, Shift, Point);
    if (mDragMode != ldm_MultyTransform || !mView)
        return;
    const TFloatPoint p = ScreenToView(Point);
    TLayerBracket viewBracket(*mView, 0);
    // This layer gets its mDrag here only if it is itself selected; MouseMove and MouseUp test
    // that flag before they touch the others.
    for (TVyqLayer *layer : SelectedLayers()) {
        layer->SetForce(true);
        layer->mDrag = true;
        layer->mDragMouse = p;
        layer->mDragCorner = 5;
        // The drag works on this copy: MouseMove shifts it step by step and hands it to
        // SetPosition.
        layer->mTempPosition = layer->Position();
    }
}

void TVyqLayer::MouseUp(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point)
{
    TVyqGraphic3::MouseUp(Button, Shift, Point);
    if (!mDrag || mDragMode != ldm_MultyTransform || !mView)
        return;
    TLayerBracket viewBracket(*mView, 0);
    for (TVyqLayer *layer : SelectedLayers()) {
        // Opened while force is still on and closed after it is off, once per layer; the view's
        // bracket encloses the whole loop and closes last.
        TLayerBracket bracket(*layer, 0);
        layer->mDrag = false;
        layer->SetForce(false);
    }
}

void TVyqLayer::MouseMove(TShiftState Shift, const TFloatPoint &Point)
{
    TVyqGraphic3::MouseMove(Shift, Point);
    if (!mDrag || mDragMode != ldm_MultyTransform || !mView)
        return;
    const TFloatPoint p = ScreenToView(Point);
    // Old point minus new point, which is why it is subtracted below. Moving the mouse from x =
    // 100 to 110 gives d.X = -10, and a left edge at 50 becomes 50 + 10 = 60.
    const TFloatPoint d{mDragMouse.X - p.X, mDragMouse.Y - p.Y};
    if (d.X == 0 && d.Y == 0)
        return;
    TLayerBracket viewBracket(*mView, 0);
    for (TVyqLayer *layer : SelectedLayers()) {
        // Corner 5 stands for moving the whole rectangle; with another corner the stored rectangle
        // is set again unshifted.
        if (layer->mDragCorner == 5) {
            TFloatRect &r = layer->mTempPosition;
            r = TFloatRect{r.Left - d.X, r.Top - d.Y, r.Right - d.X, r.Bottom - d.Y};
        }
        layer->SetPosition(layer->mTempPosition);
        // Makes the next distance count from this point. The distance for this move was taken
        // before the loop, so updating the dragged layer itself does not disturb the layers after
        // it.
        layer->mDragMouse = p;
    }
}

namespace
{
// Both end coordinates are included. Alpha is the top byte of the colour and must exceed 32:
// exactly 32 still counts as see-through, 33 is a hit.
bool AnyAlphaAbove32(const TBitmap32 &Bitmap, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool Outer)
{
    const TRect clip = Bitmap.ClipRect();
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            TColor32 c;
            // With Outer set, a pixel outside the clip rectangle is judged by the bitmap's outer
            // colour instead of being read. Callers must keep the window inside the bitmap for the
            // other case.
            if (Outer && (x < clip.Left || x >= clip.Right || y < clip.Top || y >= clip.Bottom))
                c = Bitmap.OuterColor();
            else
                c = Bitmap.Pixel(x, y);
            if ((c >> 24) > 32)
                return true;
        }
    return false;
}

bool ProbeWindow(const TBitmap32 &Bitmap, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool Outer)
{
    const int32_t W = Bitmap.Width(), H = Bitmap.Height();
    // An empty bitmap must leave here, because clamping to 0..W - 1 needs a range whose upper end
    // is not below 0.
    if (W <= 0 || H <= 0)
        return false;
    x0 = std::clamp(x0, 0, W - 1);
    x1 = std::clamp(x1, 0, W - 1);
    y0 = std::clamp(y0, 0, H - 1);
    y1 = std::clamp(y1, 0, H - 1);
    // A window wholly to one side collapses onto the edge: in a bitmap 100 wide, x from -20 to -10
    // becomes 0 to 0 and is a miss. One overlapping the edge is cut, so -2 to 8 becomes 0 to 8. A
    // window only one pixel wide or high is a miss as well.
    if (x1 - x0 <= 0 || y1 - y0 <= 0)
        return false;
    return AnyAlphaAbove32(Bitmap, x0, y0, x1, y1, Outer);
}
} // namespace

TBitmap32 *TVyqLayer::Buffer() const
{
    // Drawing an owed picture changes the layer, hence the cast in a const getter. The bitmap
    // returned stays the layer's own.
    const_cast<TVyqLayer *>(this)->RenderPending();
    return mBuffer.get();
}

bool TVyqLayer::BufferHitTest(const TFloatPoint &Point) const
{
    const_cast<TVyqLayer *>(this)->RenderPending();
    // The top left of the bound position is pixel 0, 0 of the buffer. It is read after
    // RenderPending, so that it matches the picture just drawn.
    const TFloatRect bound = BoundPosition();
    const int32_t px = RoundEven(double(Point.X) - bound.Left), py = RoundEven(double(Point.Y) - bound.Top);
    const int32_t s = mHitAlphaSize;
    // The test covers a square around the point, so a near miss of a thin shape still hits. With
    // Point.X = 105, a bound left of 40 and size 5, px is 65 and columns 60 to 70 are probed.
    return ProbeWindow(*mBuffer, px - s, py - s, px + s, py + s, true);
}

bool TVyqLayer::BufferHitTest(const TFloatRect &Rect) const
{
    const_cast<TVyqLayer *>(this)->RenderPending();
    const TFloatRect bound = BoundPosition();
    // The rectangle is probed as it is, without the hit size around it, and the pixels are read
    // directly with no use of the outer colour.
    return ProbeWindow(*mBuffer, RoundEven(double(Rect.Left) - bound.Left),
                       RoundEven(double(Rect.Top) - bound.Top), RoundEven(double(Rect.Right) - bound.Left),
                       RoundEven(double(Rect.Bottom) - bound.Top), false);
}
