/*
 * Creates, renders, paints, prints and stores one page. DoUpdate renders fill, filters and effects
 * into mBitmap, and Paint draws that bitmap and then the layers, the crop layer, the border and
 * the grids over it. Mouse input goes to the layers first and reaches the crop layer only while no
 * layer is active. Most methods allow for a page without a view, since mView is set only when the
 * owner is a list that a view owns.
 */
#include "src/graphics/VyqPage.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqCrop.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqGrid.h"
#include "src/graphics/VyqView.h"
#include "src/graphics/VyqXml.h"

#include <cmath>

VYQ_IMPLEMENT_CLASS(TVyqPage)

void RegisterVyqPageClasses()
{
    RegisterVyqClass(TVyqPage::StaticClass());
}

namespace
{
// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundEven(float v)
{
    return int32_t(std::nearbyint(double(v)));
}

// Each edge is rounded by itself, so rectangles that share an edge still share it afterwards. The
// width can differ from the rounded width: 0.5 to 3.0 becomes 0 to 3, three pixels, while
// RoundEven(2.5) is 2.
TRect RoundPageRect(const TFloatRect &r)
{
    return {RoundEven(r.Left), RoundEven(r.Top), RoundEven(r.Right), RoundEven(r.Bottom)};
}

// Three pixels of each colour, repeating along the frame.
void DashedFrame(TBitmap32 *Buffer, const TRect &r)
{
    const TColor32 dash[2] = {0x7F3F3F3F, 0x7FBFBFBF};
    int32_t n = 0;
    // The counter runs on through all four sides, so the pattern does not restart at a corner:
    // pixels 0 to 2 are dark, 3 to 5 light, 6 dark again.
    const auto put = [&](int32_t x, int32_t y) { Buffer->SetPixelTS(x, y, dash[(n++ / 3) % 2]); };
    for (int32_t x = r.Left; x < r.Right; ++x)
        put(x, r.Top);
    // Each side starts past the corner the previous one drew, because the colours are half
    // transparent and a pixel blended twice would show. A 4 by 3 frame takes 4 + 2 + 3 + 1 = 10
    // pixels.
    for (int32_t y = r.Top + 1; y < r.Bottom; ++y)
        put(r.Right - 1, y);
    for (int32_t x = r.Right - 2; x >= r.Left; --x)
        put(x, r.Bottom - 1);
    for (int32_t y = r.Bottom - 2; y > r.Top; --y)
        put(r.Left, y);
}
} // namespace

TVyqPage::TVyqPage() = default;
TVyqPage::~TVyqPage() = default;

// The owner is switched from the view to its page list before the base call, so the base attaches
// the page to the list. SetupObject relies on a list owner too: it finds the view as the owner of
// that list.
void TVyqPage::AttachOwner()
{
    // Everything inside the page asks the page whether it prints.
    OnSetPrintMode = [this](TObject *, bool Mode) { mPrintMode = Mode; };
    OnGetPrintMode = [this](TObject *, bool &Mode) { Mode = mPrintMode; };
    // A page created with the document as owner lands in its page list.
    if (auto *view = dynamic_cast<TVyqView *>(mOwner))
        mOwner = view->Pages();
    TVyqGraphic2::AttachOwner();
}

void TVyqPage::SetupObject()
{
    TVyqGraphic2::SetupObject();
    mView = nullptr;
    if (auto *list = dynamic_cast<TVyqGraphicList *>(mOwner))
        mView = dynamic_cast<TVyqView *>(list->Owner());
    mFormat = VyqCreate<TVyqFormatPage>(this);
    mBitmap = std::make_unique<TBitmap32>();
    // Paint draws this bitmap into the target buffer, and the draw mode is taken from the source.
    // Blending lets the buffer show through where the fill is transparent.
    mBitmap->SetDrawMode(dmBlend);
    mBitmap->SetCombineMode(cmMerge);
    if (mView)
        CopyResampler(mBitmap.get(), mView->Buffer());
    mTempBitmap = std::make_unique<TBitmap32>();
    mFill = VyqCreate<TVyqFill>(this);
    mFill->BackColor = 0xFFFFFFFF;
    mFilters = VyqCreate<TVyqFilterCollection>(this);
    mEffects = VyqCreate<TVyqEffectCollection>(this);
    mLayers = VyqCreate<TVyqLayerCollection>(this);
    mGridRect = VyqCreate<TVyqGridRect>(this);
    mGridAngle = VyqCreate<TVyqGridAngle>(this);
    // A new page starts with these two effects, owned by the collection. LoadNoteProp clears them
    // before it reads stored ones.
    VyqCreate<TVyqEffectConture>(mEffects);
    VyqCreate<TVyqEffectBleed>(mEffects);
    mFill->SetSolid(0x00000000);
    mCropLayer = VyqCreate<TVyqCropLayer>(this);
}

bool TVyqPage::CropMode() const
{
    return mCropLayer && mCropLayer->CropMode();
}

void TVyqPage::SetCropMode(bool Value)
{
    if (!mCropLayer)
        mCropLayer = VyqCreate<TVyqCropLayer>(this);
    VyqBracketed(*mCropLayer, 0, [&] { mCropLayer->SetCropMode(Value); });
}

TFloatRect TVyqPage::CropLocation() const
{
    return mCropLayer ? mCropLayer->Location() : TFloatRect{-1, -1, -1, -1};
}

void TVyqPage::SetCropLocation(const TFloatRect &Value)
{
    if (!mCropLayer)
        mCropLayer = VyqCreate<TVyqCropLayer>(this);
    VyqBracketed(*mCropLayer, 0, [&] { mCropLayer->SetLocation(Value); });
}

// A new page starts unselected. It takes the size of the document's format, or 800 by 600 without
// a view.
void TVyqPage::AfterSetup()
{
    SetVisible(false);
    SetLocationSize(mView ? mView->Format()->Size() : TFloatPoint{800, 600});
    SetBorderEnable(true);
    SetBorder({1, 1, 1, 1});
    SetMarginEnable(true);
    TVyqGraphic2::AfterSetup();
}

// Parts go in the reverse order of their creation in SetupObject. The pointers are nulled because
// methods such as CropMode and SaveNoteProp test them.
void TVyqPage::CleanupObject()
{
    const auto freeAndClear = [](auto *&part) {
        if (part)
            part->Free();
        part = nullptr;
    };
    freeAndClear(mCropLayer);
    freeAndClear(mGridAngle);
    freeAndClear(mGridRect);
    freeAndClear(mLayers);
    freeAndClear(mEffects);
    freeAndClear(mFilters);
    freeAndClear(mFill);
    mTempBitmap.reset();
    mBitmap.reset();
    freeAndClear(mFormat);
    TVyqGraphic2::CleanupObject();
}

void TVyqPage::DetachOwner()
{
    TVyqGraphic2::DetachOwner();
    if (mView)
        mView->DeSelectPage(this, true);
}

// A source that is not a page gives only the base properties. The crop layer and the format are
// not among the parts copied here.
void TVyqPage::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqGraphic2::AssignProps(From, Target);
    auto *from = dynamic_cast<TVyqPage *>(From);
    if (!from)
        return;
    mFill->Assign(from->mFill, Target);
    mLayers->Assign(from->mLayers, Target);
    mFilters->Assign(from->mFilters, Target);
    mEffects->Assign(from->mEffects, Target);
    mGridRect->Assign(from->mGridRect, Target);
    mGridAngle->Assign(from->mGridAngle, Target);
}

// Needs a matching EndUpdateLayers over the same list; a layer added or removed in between would
// get only one half of the pair.
void TVyqPage::BeginUpdateLayers()
{
    for (TVyqObject *item : mLayers->ItemList())
        if (auto *o2 = dynamic_cast<TVyqObject2 *>(item))
            o2->BeginUpdate();
}

void TVyqPage::EndUpdateLayers(uint32_t Level)
{
    for (TVyqObject *item : mLayers->ItemList())
        if (auto *o2 = dynamic_cast<TVyqObject2 *>(item))
            o2->EndUpdate(int32_t(Level));
}

void TVyqPage::DoUpdate()
{
    // The margin follows from the effects and is set before Position and Client are read, so both
    // are taken with the new value.
    SetMargin(mEffects->CalcBorder(this));
    // At level 0 the background bitmap is kept as it is and only the base update runs.
    if (UpdateLevel() > 0) {
        TFloatRect position = Position();
        TFloatRect client = Client();
        LocalPosition(position, client);
        try {
            mBitmap->SetSize(RoundEven(position.Right - position.Left),
                             RoundEven(position.Bottom - position.Top));
        } catch (...) {
            // A size that cannot be had leaves no background; the layers still paint.
            LogSwallowedException("TVyqPage.DoUpdate");
            mBitmap->SetSize(0, 0);
        }
        if (!mBitmap->Empty()) {
            mFill->Draw(mBitmap.get());
            // The order matters: the first filters see the fill alone, the effects go on top, and
            // the last filters also change what the effects drew, over the whole position and not
            // just the client area.
            mFilters->Apply(mBitmap.get(), client, ft_Pre);
            mEffects->Apply(this, mBitmap.get(), client);
            mFilters->Apply(mBitmap.get(), position, ft_Post);
        }
    }
    TVyqGraphic2::DoUpdate();
}

void TVyqPage::ChangeVisible(bool New, bool Old)
{
    VyqBracketed(*this, 0, [&] {
        TVyqGraphic2::ChangeVisible(New, Old);
        if (mView) {
            if (New)
                mView->SelectPage(this, false);
            else
                mView->DeSelectPage(this, true);
        }
    });
}

// Scales the layers with the page. When the width goes from 100 to 200, a layer from 10 to 30
// moves to 20 to 60. No page origin is subtracted, so layer coordinates count from the page's
// corner, and a mere move leaves them in place.
void TVyqPage::ChangeLocation(TFloatRect New, TFloatRect Old)
{
    VyqBracketed(*this, 2, [&] {
        TVyqGraphic2::ChangeLocation(New, Old);
        // History is off while the layers follow, so their moves are not recorded beside the
        // page's own change. It is switched back on only if it was on before, also when a layer
        // throws.
        const bool switched = History && History->Enable();
        if (switched)
            History->SetEnable(false);
        try {
            const float ow = Old.Right - Old.Left, oh = Old.Bottom - Old.Top;
            const float nw = New.Right - New.Left, nh = New.Bottom - New.Top;
            // A page without width or height gives no scale to follow.
            if (ow != 0 && oh != 0) {
                for (TVyqObject *item : mLayers->ItemList()) {
                    auto *layer = dynamic_cast<TVyqGraphic1 *>(item);
                    if (!layer)
                        continue;
                    const TFloatRect l = layer->Location();
                    layer->SetLocation(
                        {l.Left / ow * nw, l.Top / oh * nh, l.Right / ow * nw, l.Bottom / oh * nh});
                }
            }
        } catch (...) {
            if (switched)
                History->SetEnable(true);
            throw;
        }
        if (switched)
            History->SetEnable(true);
    });
}

// -1 means no hit and comes only from a disabled page. An enabled page answers 0 where no layer
// claims the point, without checking the point against its own bounds.
TCursor TVyqPage::HitTest(const TFloatPoint &Point, TVyqHitTestFlag)
{
    if (!Enable())
        return -1;
    const TCursor c = mLayers->HitTest(Point);
    return c == -1 ? TCursor(0) : c;
}

void TVyqPage::MouseDown(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point)
{
    mLayers->MouseDown(Button, Shift, Point);
    // Active is read after the layers have had the press, since the press itself can change it. A
    // press that leaves no layer active drops the layer selection.
    if (!mLayers->Active()) {
        if (mView)
            mView->UnSelectLayer(true);
        if (mCropLayer)
            mCropLayer->MouseDown(Button, Shift, Point);
    }
}

void TVyqPage::MouseUp(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point)
{
    mLayers->MouseUp(Button, Shift, Point);
    if (!mLayers->Active() && mCropLayer)
        mCropLayer->MouseUp(Button, Shift, Point);
}

void TVyqPage::MouseMove(TShiftState Shift, const TFloatPoint &Point)
{
    mLayers->MouseMove(Shift, Point);
    if (!mLayers->Active() && mCropLayer)
        mCropLayer->MouseMove(Shift, Point);
}

void TVyqPage::Paint(TBitmap32 *Buffer, TVyqPaintFlag Flag)
{
    if (!Buffer)
        return;
    CopyResampler(mBitmap.get(), Buffer);
    if (Flag.Contains(pf_Print)) {
        // The screen rendering is set aside while the page is rendered anew for printing, and is
        // put back at the end, also after an exception. Level 2 gets DoUpdate past its test for a
        // level above 0.
        mTempBitmap->Assign(*mBitmap);
        CopyResampler(mBitmap.get(), Buffer);
        SetUpdateLevel(2);
        DoUpdate();
    }
    const TRect clip = Buffer->ClipRect();
    try {
        TFloatRect position = Position(), location = Location(), client = Client();
        LocalPosition(position, location, client);
        position = ViewToScreen(position, false);
        location = ViewToScreen(location, false);
        const TRect screen = RoundPageRect(position);
        if (Flag.Contains(pf_Bitmap) || Flag.Contains(pf_Print))
            if (!mBitmap->Empty())
                Buffer->Draw(screen, mBitmap->BoundsRect(), *mBitmap);
        if (Flag.Contains(pf_Bitmap)) {
            // Keeps the layers inside the page. The crop layer, border and grids are painted under
            // the same narrowed clip, which is restored at the end. A page outside the old clip
            // gets an empty one.
            TRect cut;
            if (!IntersectRect(cut, screen, clip))
                cut = TRect{0, 0, 0, 0};
            Buffer->SetClipRect(cut);
        }
        if (mView && mView->OnBeforeLayersPaint)
            mView->OnBeforeLayersPaint(mView);
        try {
            mLayers->Paint(Buffer, Flag);
        } catch (...) {
            // The handler runs on failure too, so each before call is paired with an after call.
            if (mView && mView->OnAfterLayersPaint)
                mView->OnAfterLayersPaint(mView);
            throw;
        }
        if (mView && mView->OnAfterLayersPaint)
            mView->OnAfterLayersPaint(mView);
        if (mCropLayer && mCropLayer->Visible())
            mCropLayer->Paint(Buffer, Flag);
        if (Flag.Contains(pf_Corner)) {
            if (BorderEnable()) {
                // Border widths in whole pixels, rounded down: a location at 12.0 and a position
                // at 9.5 give 2. When all four come to 0, neither the band nor the dashed frame is
                // drawn.
                const int32_t l = int32_t(std::floor(std::abs(location.Left - position.Left)));
                const int32_t t = int32_t(std::floor(std::abs(location.Top - position.Top)));
                const int32_t r = int32_t(std::floor(std::abs(position.Right - location.Right)));
                const int32_t b = int32_t(std::floor(std::abs(position.Bottom - location.Bottom)));
                if (l > 0 || t > 0 || r > 0 || b > 0) {
                    const TRect in = RoundPageRect(location);
                    const TColor32 band = 0x807F7F7F;
                    // The top and bottom strips include the corners and the side strips run only
                    // between them, so no pixel gets the half-transparent band twice.
                    Buffer->FillRectTS(in.Left - l, in.Top - t, in.Right + r, in.Top, band);
                    Buffer->FillRectTS(in.Left - l, in.Bottom, in.Right + r, in.Bottom + b, band);
                    Buffer->FillRectTS(in.Left - l, in.Top, in.Left, in.Bottom, band);
                    Buffer->FillRectTS(in.Right, in.Top, in.Right + r, in.Bottom, band);
                    DashedFrame(Buffer, in);
                }
            }
            Buffer->FrameRectTS(screen, 0x7F000000);
        }
        mGridRect->Paint(Buffer, Flag);
        mGridAngle->Paint(Buffer, Flag);
    } catch (...) {
        if (Flag.Contains(pf_Print)) {
            mBitmap->Assign(*mTempBitmap);
            mTempBitmap->SetSize(0, 0);
        }
        Buffer->SetClipRect(clip);
        throw;
    }
    if (Flag.Contains(pf_Print)) {
        mBitmap->Assign(*mTempBitmap);
        mTempBitmap->SetSize(0, 0);
    }
    Buffer->SetClipRect(clip);
}

// Prints with the border switched on, then restores the caller's setting. Both switches happen
// before EndUpdate, inside the update bracket, and the exception path undoes the same steps in the
// same order.
void TVyqPage::Print(TBitmap32 *Buffer)
{
    const bool border = BorderEnable();
    BeginUpdate();
    BeginUpdateLayers();
    try {
        SetBorderEnable(true);
        TVyqGraphic2::Print(Buffer);
    } catch (...) {
        SetBorderEnable(border);
        EndUpdateLayers(0);
        EndUpdate(0);
        throw;
    }
    SetBorderEnable(border);
    EndUpdateLayers(0);
    EndUpdate(0);
}

void TVyqPage::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqGraphic2::LoadNoteProp(Note, Pack);
    // Cleared first, or the stored items would be added to those the page already has, such as the
    // two effects from SetupObject.
    mFilters->Clear(true);
    mEffects->Clear(true);
    mLayers->Clear(true);
    mFill->LoadNoteChild(Note, Pack);
    mFilters->LoadNoteChild(Note, Pack);
    mEffects->LoadNoteChild(Note, Pack);
    mLayers->LoadNoteChild(Note, Pack);
    // A crop element without its mode is ignored: the frame takes the page's location.
    try {
        TVyqXmlNote *crop = Note->FindNote(QStringLiteral("TVyqCropLayer"));
        if (crop && !crop->PropertyText(QStringLiteral("CropMode")).isEmpty()) {
            mCropLayer->LoadNoteChild(Note, Pack);
        } else {
            mCropLayer->SetCropMode(false);
            mCropLayer->SetLocation(Location());
        }
    } catch (...) {
        // A crop layer that cannot be read does not fail the page; errors from the parts loaded
        // above do reach the caller.
        LogSwallowedException("TVyqPage.LoadNoteProp");
    }
}

void TVyqPage::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqGraphic2::SaveNoteProp(Note, Pack);
    mFill->SaveNoteChild(Note, Pack);
    // A collection without valid items gets no element of its own.
    if (mFilters->ValidCount() > 0)
        mFilters->SaveNoteChild(Note, Pack);
    if (mEffects->ValidCount() > 0)
        mEffects->SaveNoteChild(Note, Pack);
    if (mLayers->ValidCount() > 0)
        mLayers->SaveNoteChild(Note, Pack);
    if (mCropLayer)
        mCropLayer->SaveNoteChild(Note, Pack);
}
