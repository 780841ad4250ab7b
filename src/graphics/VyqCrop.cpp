#include "src/graphics/VyqCrop.h"
#include "src/graphics/VyqRound.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqGrid.h"
#include "src/graphics/VyqLayerFilter.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProps.h"
#include "src/graphics/VyqView.h"

#include <cmath>
#include <numbers>

VYQ_IMPLEMENT_CLASS(TVyqCropLayer)

namespace
{
TFloatPoint Proportions(const TFloatRect &r)
{
    const float w = r.Right - r.Left, h = r.Bottom - r.Top;
    return {h == 0 ? 1.0f : w / h, w == 0 ? 1.0f : h / w};
}

// Dashes of length Step from A towards B: drawn, skipped, alternately; the rest is drawn.
void DashedLine(TBitmap32 *Buffer, TFloatPoint A, TFloatPoint B, float Step, TColor32 Color)
{
    const double dx = double(B.X) - A.X, dy = double(B.Y) - A.Y;
    const double length = std::hypot(dx, dy);
    const auto line = [&](double x1, double y1, double x2, double y2) {
        Buffer->LineS(RoundEven(x1), RoundEven(y1), RoundEven(x2), RoundEven(y2), Color, true);
    };
    if (length < Step || length == 0) {
        line(A.X, A.Y, B.X, B.Y);
        return;
    }
    const double ux = dx / length * Step, uy = dy / length * Step;
    const int64_t steps = int64_t(std::floor(length / Step));
    double x = A.X, y = A.Y;
    for (int64_t i = 0; i < steps; ++i) {
        if (i % 2 == 0)
            line(x, y, x + ux, y + uy);
        x += ux;
        y += uy;
    }
    line(x, y, B.X, B.Y);
}

// The handle kept in place while handle n (1..9) is dragged.
constexpr int32_t FixedCorner[10] = {-1, 8, 7, 6, 5, -1, 3, 2, 1, 0};
} // namespace

TVyqCropLayer::TVyqCropLayer() = default;
TVyqCropLayer::~TVyqCropLayer() = default;

void TVyqCropLayer::SetupObject()
{
    TVyqGraphic3::SetupObject();
    mPage = dynamic_cast<TVyqPage *>(mOwner);
    mView = nullptr;
    if (auto *page = dynamic_cast<TVyqPage *>(mOwner))
        mView = page->View();
    mBuffer = std::make_unique<TBitmap32>();
    mBuffer->Clear(0xFFFF0000);
    mBuffer->SetDrawMode(dmBlend);
    mBuffer->SetCombineMode(cmMerge);
    if (auto *view = dynamic_cast<TVyqView *>(mView))
        CopyResampler(mBuffer.get(), view->Buffer());
    mTempBuffer = std::make_unique<TBitmap32>();
    mTransparent = 0;
    mFilters = VyqCreate<TVyqFilterCollection>(this);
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
    mDragMode = ldm_Transform;
    mCropMode = false;
    mStrokeColor = 0xFF007F00;
    mProp = false;
    mPropSwap = false;
}

void TVyqCropLayer::CleanupObject()
{
    if (mEffects)
        mEffects->Free();
    mEffects = nullptr;
    if (mFilters)
        mFilters->Free();
    mFilters = nullptr;
    mTempBuffer.reset();
    mBuffer.reset();
    TVyqGraphic3::CleanupObject();
}

void TVyqCropLayer::DetachOwner()
{
    TVyqGraphic3::DetachOwner();
    if (auto *view = dynamic_cast<TVyqView *>(mView))
        view->DeSelectLayer(this, true);
}

void TVyqCropLayer::SetTransparent(float Value)
{
    const float v = ClampFloat(0, Value, 1);
    if (v != mTransparent)
        ChangeTransparent(v, mTransparent);
}

void TVyqCropLayer::SetCropMode(bool Value)
{
    if (Value != mCropMode)
        ChangeCropMode(Value, mCropMode);
}

void TVyqCropLayer::SetProp(bool Value)
{
    if (Value != mProp)
        VyqBracketed(*this, 0, [&] { mProp = Value; });
}

void TVyqCropLayer::ChangeTransparent(float New, float Old)
{
    VyqBracketed(*this, 0, [&] {
        RecordChange(QStringLiteral("Transparent"), double(New), double(Old));
        mTransparent = New;
    });
}

void TVyqCropLayer::ChangeCropMode(bool New, bool Old)
{
    VyqBracketed(*this, 0, [&] {
        RecordChange(QStringLiteral("CropMode"), New, Old);
        mCropMode = New;
    });
}

void TVyqCropLayer::ChangeVisible(bool New, bool Old)
{
    if (!Visible())
        if (auto *view = dynamic_cast<TVyqView *>(mView))
            view->DeSelectLayer(this, true);
    TVyqGraphic3::ChangeVisible(New, Old);
}

const TVyqPropTable *TVyqCropLayer::PropTable() const
{
    using T = TVyqCropLayer;
    static const TVyqProp props[] = {
        VyqProp<&T::mHitAlpha>("HitAlpha", true, vp_Assign | vp_Store),
        VyqProp<&T::mHitAlphaSize>("HitAlphaSize", 5, vp_Assign | vp_Store),
        VyqProp<&T::mProp>("Prop", false, vp_Store),
        VyqProp<&T::mTransparent>("Transparent", 0.0f),
        VyqProp<&T::mCropMode>("CropMode", false),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqGraphic3::PropTable(), props);
    return &table;
}

void TVyqCropLayer::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqGraphic3::AssignProps(From, Target);
    if (auto *from = dynamic_cast<TVyqCropLayer *>(From)) {
        mFilters->Assign(from->mFilters, Target);
        mEffects->Assign(from->mEffects, Target);
    }
}

void TVyqCropLayer::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqGraphic3::LoadNoteProp(Note, Pack);
    mFilters->Clear(true);
    mEffects->Clear(true);
    mFilters->LoadNoteChild(Note, Pack);
    mEffects->LoadNoteChild(Note, Pack);
}

void TVyqCropLayer::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqGraphic3::SaveNoteProp(Note, Pack);
    if (mFilters->Count() > 0)
        mFilters->SaveNoteChild(Note, Pack);
    if (mEffects->Count() > 0)
        mEffects->SaveNoteChild(Note, Pack);
}

void TVyqCropLayer::GetViewport(TFloatPoint &Shift, TFloatPoint &Scale) const
{
    TVyqGraphic3::GetViewport(Shift, Scale);
    if (auto *page = dynamic_cast<TVyqPage *>(mPage); page && page->BorderEnable()) {
        Shift.X += page->Border().Left * Scale.X;
        Shift.Y += page->Border().Top * Scale.Y;
    }
}

void TVyqCropLayer::SetViewport(const TFloatPoint &Shift, const TFloatPoint &Scale)
{
    TFloatPoint s = Shift;
    if (auto *page = dynamic_cast<TVyqPage *>(mPage); page && page->BorderEnable()) {
        s.X -= page->Border().Left * Scale.X;
        s.Y -= page->Border().Top * Scale.Y;
    }
    TVyqGraphic3::SetViewport(s, Scale);
}

void TVyqCropLayer::DefaultLocation(float W, float H)
{
    auto *page = dynamic_cast<TVyqPage *>(mPage);
    if (!page)
        return;
    TFloatRect l = page->Location();
    const float pw = l.Right - l.Left, ph = l.Bottom - l.Top;
    const float w = W * pw, h = H * ph;
    SetPosition({(pw - w) / 2, (ph - h) / 2, (pw + w) / 2, (ph + h) / 2});
}

TCursor TVyqCropLayer::HitTest(const TFloatPoint &Point, TVyqHitTestFlag)
{
    auto *view = dynamic_cast<TVyqView *>(mView);
    if (!Enable() || !view)
        return -1;
    const TFloatPoint p = ScreenToView(Point);
    const TFloatRect r = Position();
    if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom)
        return view->GetCorner(0)->Cursor;
    return -1;
}

void TVyqCropLayer::MouseClick(TMouseButton, TShiftState Shift, const TFloatPoint &Point)
{
    auto *view = dynamic_cast<TVyqView *>(mView);
    if (view && HitTest(Point, TVyqHitTestFlag{htf_Bitmap, htf_Corner}) != -1)
        view->SelectLayer(this, Shift.Contains(ssShift));
}

void TVyqCropLayer::MouseDown(TMouseButton, TShiftState, const TFloatPoint &Point)
{
    auto *view = dynamic_cast<TVyqView *>(mView);
    if (!view)
        return;
    mDrag = true;
    mDragMouse = ScreenToView(Point);
    mDragCorner = 5;
    SetForce(true);
    mTempPosition = Position();
    mProps = Proportions(mTempPosition);
    for (int32_t i = 1; i <= 10; ++i) {
        const TFloatPoint handle = ViewToScreen(GetCornerPosition(i - 1), false);
        if (view->GetCorner(i)->HitTest(Point, handle) != -1) {
            mDragCorner = i;
            break;
        }
    }
}

void TVyqCropLayer::MouseUp(TMouseButton, TShiftState, const TFloatPoint &)
{
    if (!mDrag)
        return;
    VyqBracketed(*this, 2, [&] {
        SetForce(false);
        mDrag = false;
    });
}

void TVyqCropLayer::MouseMove(TShiftState Shift, const TFloatPoint &Point)
{
    if (!mDrag)
        return;
    const TFloatPoint p = ScreenToView(Point);
    const bool control = Shift.Contains(ssCtrl);
    if (control && !mPropSwap) {
        mProp = !mProp;
        mPropSwap = true;
    } else if (!control && mPropSwap) {
        mProp = !mProp;
        mPropSwap = false;
    }
    const float dx = mDragMouse.X - p.X, dy = mDragMouse.Y - p.Y;
    if (dx != 0 || dy != 0) {
        const double a = double(mAngle) * std::numbers::pi / 180;
        const float rx = float(dx * std::cos(a) - dy * std::sin(a));
        const float ry = float(dy * std::cos(a) + dx * std::sin(a));
        const float hx = ry * mProps.X, vy = rx * mProps.Y;
        TFloatRect &t = mTempPosition;
        const bool heightLeads = std::abs(t.Bottom - t.Top) > std::abs(t.Right - t.Left);
        switch (mDragCorner) {
        case 1:
            if (!mProp) {
                t.Left -= rx;
                t.Top -= ry;
            } else if (heightLeads) {
                t.Left -= hx;
                t.Top -= ry;
            } else {
                t.Left -= rx;
                t.Top -= vy;
            }
            break;
        case 2:
            if (mProp) {
                t.Left -= hx / 2;
                t.Right += hx / 2;
            }
            t.Top -= ry;
            break;
        case 3:
            if (!mProp) {
                t.Top -= ry;
                t.Right -= rx;
            } else if (heightLeads) {
                t.Top -= ry;
                t.Right += hx;
            } else {
                t.Top += vy;
                t.Right -= rx;
            }
            break;
        case 4:
            t.Left -= rx;
            if (mProp) {
                t.Top -= vy / 2;
                t.Bottom += vy / 2;
            }
            break;
        case 5:
            t.Left -= dx;
            t.Right -= dx;
            t.Top -= dy;
            t.Bottom -= dy;
            break;
        case 6:
            t.Right -= rx;
            if (mProp) {
                t.Top += vy / 2;
                t.Bottom -= vy / 2;
            }
            break;
        case 7:
            if (!mProp) {
                t.Bottom -= ry;
                t.Left -= rx;
            } else if (heightLeads) {
                t.Left += hx;
                t.Bottom -= ry;
            } else {
                t.Left -= rx;
                t.Bottom += vy;
            }
            break;
        case 8:
            if (mProp) {
                t.Left += hx / 2;
                t.Right -= hx / 2;
            }
            t.Bottom -= ry;
            break;
        case 9:
            if (!mProp) {
                t.Bottom -= ry;
                t.Right -= rx;
            } else if (heightLeads) {
                t.Right -= hx;
                t.Bottom -= ry;
            } else {
                t.Right -= rx;
                t.Bottom -= vy;
            }
            break;
        default:
            break;
        }
        if (mDragCorner != 5 && mDragCorner != 10) {
            const TFloatRect m = Margin(), b = Border();
            const float minW = 10 + m.Left + m.Right + b.Left + b.Right;
            const float minH = 10 * mProps.Y + m.Top + m.Bottom + b.Top + b.Bottom;
            float w = t.Right - t.Left, h = t.Bottom - t.Top;
            if (w < minW) {
                w = minW;
                if (mProp)
                    h = minH;
            }
            if (h < minH) {
                h = minH;
                if (mProp)
                    w = minW;
            }
            t.Right = t.Left + w;
            t.Bottom = t.Top + h;
        }
        if (mDragCorner != 10) {
            VyqBracketed(*this, 0, [&] {
                TFloatRect r = mTempPosition;
                auto *page = dynamic_cast<TVyqPage *>(mPage);
                if (mAngle == 0 && page)
                    r = page->GridRect()->Align(r, mDragCorner, mProp);
                SetCornerAlign(mDragCorner >= 1 && mDragCorner <= 9 ? FixedCorner[mDragCorner] : -1);
                try {
                    SetPosition(r);
                } catch (...) {
                    SetCornerAlign(-1);
                    throw;
                }
                SetCornerAlign(-1);
            });
        }
    }
    mDragMouse = p;
}

void TVyqCropLayer::Paint(TBitmap32 *Buffer, TVyqPaintFlag Flag)
{
    if (!Buffer)
        return;
    CopyResampler(mBuffer.get(), Buffer);
    if (Flag.Contains(pf_Print)) {
        mTempBuffer->Assign(*mBuffer);
        CopyResampler(mBuffer.get(), Buffer);
        SetUpdateLevel(2);
        DoUpdate();
    }
    if (Flag.Contains(pf_Bitmap) || Flag.Contains(pf_Print)) {
        try {
            const TFloatRect s = ViewToScreen(BoundPosition(), false);
            const TRect r{RoundEven(s.Left), RoundEven(s.Top), RoundEven(s.Right), RoundEven(s.Bottom)};
            if (!mBuffer->Empty()) {
                mBuffer->SetMasterAlpha(uint32_t(255 - RoundEven(double(mTransparent) * 255)));
                Buffer->Draw(r, mBuffer->BoundsRect(), *mBuffer);
            }
        } catch (...) {
            // A buffer that cannot be drawn leaves the overlay alone.
            LogSwallowedException("TVyqCropLayer.Paint");
        }
    }
    if (Flag.Contains(pf_Print)) {
        mBuffer->Assign(*mTempBuffer);
        mTempBuffer->SetSize(0, 0);
    }
    if (!mCropMode)
        return;
    const TFloatPoint tl = ViewToScreen(GetCornerPosition(0), false);
    const TFloatPoint tr = ViewToScreen(GetCornerPosition(2), false);
    const TFloatPoint br = ViewToScreen(GetCornerPosition(8), false);
    const TFloatPoint bl = ViewToScreen(GetCornerPosition(6), false);
    const int32_t bw = Buffer->Width(), bh = Buffer->Height();
    const TColor32 shade = 0x77000000;
    Buffer->FillRectTS(0, 0, bw, RoundEven(tl.Y), shade);
    Buffer->FillRectTS(0, RoundEven(bl.Y), bw, bh, shade);
    Buffer->FillRectTS(0, RoundEven(tl.Y), RoundEven(tl.X), RoundEven(br.Y), shade);
    Buffer->FillRectTS(RoundEven(tr.X), RoundEven(tr.Y), bw, RoundEven(br.Y), shade);
    const float design = Design();
    const float step = design == 0 ? 10.0f : 10.0f / design;
    DashedLine(Buffer, tl, tr, step, mStrokeColor);
    DashedLine(Buffer, tr, br, step, mStrokeColor);
    DashedLine(Buffer, br, bl, step, mStrokeColor);
    DashedLine(Buffer, tl, bl, step, mStrokeColor);
    if (auto *view = dynamic_cast<TVyqView *>(mView))
        for (int32_t i = 0; i < 10; ++i)
            if (i != 4 && i != 9)
                view->CornerCrop()->Paint(Buffer, ViewToScreen(GetCornerPosition(i), false), mAngle);
}
