/*
 * Paints a solid colour, gradient, texture or picture into a bitmap and spreads it over a
 * rectangle or a polygon. Painting runs through a cache: the outermost BeginCache renders the fill
 * by the one-argument Draw, the other drawing methods take their pixels from that cache, and the
 * matching EndCache drops it. Property changes run from a setter, which stops equal values, to a
 * Change method that records and stores the new one. TVyqFillPolygon uses the same two paths and
 * adds a step that rewrites the polygon before it is filled.
 */
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqRound.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Line32.h"
#include "platform/gr32/Polygon32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "src/graphics/VyqFilters.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqProps.h"
#include "src/graphics/VyqTexture.h"
#include "src/graphics/VyqXml.h"

#include <cmath>
#include <exception>

VYQ_IMPLEMENT_CLASS(TVyqFill)
VYQ_IMPLEMENT_CLASS(TVyqFillPolygon)

void RegisterVyqFillClasses()
{
    RegisterVyqClass(TVyqFill::StaticClass());
    RegisterVyqClass(TVyqFillPolygon::StaticClass());
}

namespace
{
using TFillBracket = TVyqUpdateBracket;

// Closes a cache bracket on every way out.
struct TCacheBracket {
    TVyqFill &fill;
    TCacheBracket(TVyqFill &f, TBitmap32 *surface) : fill(f)
    {
        fill.BeginCache(surface, surface->BoundsRect());
    }
    // A copy would run EndCache a second time for one BeginCache and upset the count of open
    // brackets.
    TCacheBracket(const TCacheBracket &) = delete;
    TCacheBracket &operator=(const TCacheBracket &) = delete;
    ~TCacheBracket() { fill.EndCache(); }
};

} // namespace

void TVyqFill::SetupObject()
{
    TVyqGraphic::SetupObject();
    mMode = fm_Solid;
    mSolid = 0xFFFFFFFF;
    BackColor = 0;
    mTransparent = 0;
    mGradient = VyqCreate<TVyqGradient>(this);
    mTexture = VyqCreate<TVyqTexture>(this);
    mPicture = VyqCreate<TVyqPicture>(this);
}

void TVyqFill::CleanupObject()
{
    // The cache goes first, then the parts in the reverse order of their creation, and the base
    // class last. Clearing each pointer lets a second call pass over what is already freed.
    mCache.reset();
    if (mPicture) {
        mPicture->Free();
        mPicture = nullptr;
    }
    if (mTexture) {
        mTexture->Free();
        mTexture = nullptr;
    }
    if (mGradient) {
        mGradient->Free();
        mGradient = nullptr;
    }
    TVyqGraphic::CleanupObject();
}

void TVyqFill::SetMode(TVyqFillMode Value)
{
    if (Value != mMode)
        ChangeMode(Value, mMode);
}

void TVyqFill::SetSolid(TColor32 Value)
{
    if (Value != mSolid)
        ChangeSolid(Value, mSolid);
}

void TVyqFill::SetTransparent(float Value)
{
    // Clamped before the comparison, so 1.5 on a fill already at 1 counts as no change.
    const float v = ClampFloat(0, Value, 1);
    if (v != mTransparent)
        ChangeTransparent(v, mTransparent);
}

void TVyqFill::ChangeMode(TVyqFillMode New, TVyqFillMode Old)
{
    // The bracket ends with the function, after the field has its new value, so whatever runs at
    // its end sees the new mode. The other Change methods keep the same order.
    TFillBracket bracket(*this);
    RecordChange(QStringLiteral("Mode"), uint8_t(New), uint8_t(Old));
    mMode = New;
}

void TVyqFill::ChangeSolid(TColor32 New, TColor32 Old)
{
    TFillBracket bracket(*this);
    RecordChange(QStringLiteral("Solid"), int32_t(New), int32_t(Old));
    mSolid = New;
}

void TVyqFill::ChangeTransparent(float New, float Old)
{
    TFillBracket bracket(*this);
    RecordChange(QStringLiteral("Transparent"), double(New), double(Old));
    mTransparent = New;
}

void TVyqFill::AfterUpdate()
{
    if (mUpdateLevel > 0)
        if (auto *owner = dynamic_cast<TVyqObject2 *>(mOwner))
            owner->SetUpdateLevel(2);
    TVyqGraphic::AfterUpdate();
}

void TVyqFill::BeginCache(TBitmap32 *Surface, const TRect &Rect)
{
    TVyqObject6::BeginCache(nullptr, Rect);
    // After the base call a count of 1 marks the outermost bracket. An inner one returns here and
    // shares the existing cache, even when its own rectangle has another size.
    if (mCacheRef != 1 || !Surface)
        return;
    try {
        // The rectangle's position is dropped: {10, 20, 110, 70} gives a cache of 100 x 50,
        // painted from its own origin. Resampler and draw mode follow the surface the cache will
        // be drawn on.
        mCache = std::make_unique<TBitmap32>(Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
        CopyResampler(mCache.get(), Surface);
        CopyDrawMode(mCache.get(), Surface);
        Draw(mCache.get());
    } catch (...) {
        // Without a cache the polygons are simply not filled.
        LogSwallowedException("TVyqFill.BeginCache");
        mCache.reset();
    }
}

void TVyqFill::EndCache()
{
    // Tested before the base class closes the bracket, while 1 still means the outermost one.
    if (mCacheRef == 1)
        mCache.reset();
    TVyqObject6::EndCache();
}

void TVyqFill::PrepareSurface(TBitmap32 *Surface, const TRect &)
{
    if (!Surface || !mCache || mCache->Empty())
        return;
    // Nearest sampling and opaque drawing copy the cache's pixels unblended. The loop then strips
    // the alpha, 0xFF336699 becoming 0x00336699, and the cache takes its settings from Surface
    // again.
    mCache->SetResampler(std::make_unique<TNearestResampler>());
    mCache->SetDrawMode(dmOpaque);
    Surface->Clear(0);
    Surface->Draw(0, 0, *mCache);
    for (int32_t y = 0; y < Surface->Height(); ++y) {
        TColor32 *row = Surface->ScanLine(y);
        for (int32_t x = 0; x < Surface->Width(); ++x)
            row[x] &= 0x00FFFFFF;
    }
    CopyResampler(mCache.get(), Surface);
    CopyDrawMode(mCache.get(), Surface);
}

void TVyqFill::Draw(TBitmap32 *Buffer)
{
    if (!Enable() || !Buffer)
        return;
    try {
        // Lies behind a gradient, texture or picture that leaves parts of the buffer uncovered or
        // see-through.
        const TColor32 ground = (BackColor >> 24) != 0 ? BackColor : mSolid;
        switch (mMode) {
        case fm_Solid:
            Buffer->Clear(mSolid);
            break;
        case fm_Gradient:
            Buffer->Clear(ground);
            mGradient->Draw(Buffer);
            break;
        case fm_Texture:
            Buffer->Clear(ground);
            mTexture->Draw(Buffer);
            break;
        case fm_Picture:
            Buffer->Clear(ground);
            mPicture->Draw(Buffer);
            break;
        }
        // Transparent 0.25 gives 255 - 64 = 191. Without a back colour this becomes the master
        // alpha. Otherwise BlendColor subtracts it from the back colour's alpha: an opaque one
        // gets the weight 255 - 191 = 64, about a quarter, while Transparent 0 leaves the fill
        // untinted and 1 replaces it by the back colour.
        const int32_t opacity = 255 - RoundEven(double(mTransparent) * 255);
        if ((BackColor >> 24) == 0)
            Buffer->SetMasterAlpha(uint32_t(std::clamp(opacity, 0, 255)));
        else
            BlendColor(Buffer, BackColor, opacity);
    } catch (...) {
        LogSwallowedException("TVyqFill.Draw");
    }
}

void TVyqFill::Draw(TBitmap32 *Buffer, const TFloatRect &Rect)
{
    if (!Buffer)
        return;
    try {
        // The cache is as large as the whole buffer, unless the caller has already opened a
        // bracket; then the caller's cache and its size are used.
        TCacheBracket bracket(*this, Buffer);
        if (mCache) {
            const TRect r{RoundEven(Rect.Left), RoundEven(Rect.Top), RoundEven(Rect.Right),
                          RoundEven(Rect.Bottom)};
            mCache->DrawTo(*Buffer, r);
        }
    } catch (...) {
        LogSwallowedException("TVyqFill.Draw");
    }
}

void TVyqFill::FillFromCache(TBitmap32 *Buffer, TPolygon32 &Polygon, const std::function<void()> &Prepare)
{
    if (!Enable() || !Buffer)
        return;
    try {
        TBitmapPolygonFiller filler;
        TCacheBracket bracket(*this, Buffer);
        // The cache is null here if BeginCache failed. Prepare runs all the same, so the polygon
        // is changed alike with or without a cache; a disabled fill or null buffer has returned
        // earlier and leaves it as it was.
        filler.SetPattern(mCache.get());
        if (Prepare)
            Prepare();
        if (mCache)
            Polygon.DrawFill(*Buffer, filler);
    } catch (...) {
        LogSwallowedException("TVyqFill.FillFromCache");
    }
}

void TVyqFill::DrawPolygon(TBitmap32 *Buffer, TPolygon32 &Polygon)
{
    FillFromCache(Buffer, Polygon, nullptr);
}

const TVyqPropTable *TVyqFill::PropTable() const
{
    using T = TVyqFill;
    static const TVyqProp props[] = {
        // A mode outside the four paints nothing but keeps its transparency.
        VyqProp<&T::mMode>("Mode", fm_Solid),
        VyqProp<&T::mSolid>("Solid", TColor32(0xFFFFFFFF)),
        VyqProp<&T::mTransparent>("Transparent", 0.0f, vp_Undo | vp_Store).Clamped(0.0f, 1.0f),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqGraphic::PropTable(), props);
    return &table;
}

void TVyqFill::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqGraphic::AssignProps(From, Target);
    if (auto *from = dynamic_cast<TVyqFill *>(From)) {
        mGradient->Assign(from->mGradient, Target);
        mTexture->Assign(from->mTexture, Target);
        mPicture->Assign(from->mPicture, Target);
    }
}

void TVyqFill::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqGraphic::LoadNoteProp(Note, Pack);
    // The parts share the fill's own note. A part added here needs its counterpart in SaveNoteProp
    // and AssignProps.
    mGradient->LoadNoteChild(Note, Pack);
    mTexture->LoadNoteChild(Note, Pack);
    mPicture->LoadNoteChild(Note, Pack);
}

void TVyqFill::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqGraphic::SaveNoteProp(Note, Pack);
    mGradient->SaveNoteChild(Note, Pack);
    mTexture->SaveNoteChild(Note, Pack);
    mPicture->SaveNoteChild(Note, Pack);
}

// TVyqFillPolygon ----------------------------------------------------------------------------

void TVyqFillPolygon::SetupObject()
{
    TVyqFill::SetupObject();
    mGrowEnable = false;
    mGrowWidth = 1;
    mJoinStyle = fjs_Rounded;
    mEndStyle = fes_Closed;
}

void TVyqFillPolygon::SetGrowEnable(bool Value)
{
    if (Value != mGrowEnable)
        ChangeGrowEnable(Value, mGrowEnable);
}

void TVyqFillPolygon::SetGrowWidth(float Value)
{
    // The argument is in design units and is limited before the conversion; the field and the
    // comparison use converted units, which GrowWidth() turns back.
    const float v = DesignToOrig(ClampFloat(1, Value, 10000));
    if (v != mGrowWidth)
        ChangeGrowWidth(v, mGrowWidth);
}

void TVyqFillPolygon::SetJoinStyle(TVyqFillJoinStyle Value)
{
    if (Value != mJoinStyle)
        ChangeJoinStyle(Value, mJoinStyle);
}

void TVyqFillPolygon::SetEndStyle(TVyqFillEndStyle Value)
{
    if (Value != mEndStyle)
        ChangeEndStyle(Value, mEndStyle);
}

void TVyqFillPolygon::ChangeGrowEnable(bool New, bool Old)
{
    TFillBracket bracket(*this);
    RecordChange(QStringLiteral("GrowEnable"), New, Old);
    mGrowEnable = New;
}

void TVyqFillPolygon::ChangeGrowWidth(float New, float Old)
{
    TFillBracket bracket(*this);
    RecordChange(QStringLiteral("GrowWidth"), double(New), double(Old));
    mGrowWidth = New;
}

void TVyqFillPolygon::ChangeJoinStyle(TVyqFillJoinStyle New, TVyqFillJoinStyle Old)
{
    TFillBracket bracket(*this);
    RecordChange(QStringLiteral("JoinStyle"), int32_t(New), int32_t(Old));
    mJoinStyle = New;
}

void TVyqFillPolygon::ChangeEndStyle(TVyqFillEndStyle New, TVyqFillEndStyle Old)
{
    TFillBracket bracket(*this);
    RecordChange(QStringLiteral("EndStyle"), int32_t(New), int32_t(Old));
    mEndStyle = New;
}

void TVyqFillPolygon::DrawPolygon(TBitmap32 *Buffer, TPolygon32 &Polygon)
{
    FillFromCache(Buffer, Polygon, [&] {
        if (!mGrowEnable)
            return;
        // Alternate filling leaves out what lies inside both edges of a contour, so the outer and
        // inner edge enclose just the band. The mode is set before the copy is taken, so that the
        // copy starts from it.
        Polygon.SetFillMode(pfAlternate);
        TPolygon32 band(Polygon);
        band.SetPoints({});
        TLine32 line;
        // Converted by number, so both enums must list the styles in the same order; a value past
        // the last is held at the last.
        line.SetJoinStyle(TJoinStyle(std::min<int32_t>(mJoinStyle, jsMitered)));
        line.SetEndStyle(TEndStyle(std::min<int32_t>(mEndStyle, esClosed)));
        for (const TArrayOfFixedPoint &contour : Polygon.Points()) {
            line.SetPoints(contour);
            // With closed ends each contour adds two, so a polygon of three contours becomes one
            // of six; other end styles add one.
            band.Points().push_back(line.GetOuterEdge(mGrowWidth));
            if (mEndStyle == fes_Closed)
                band.Points().push_back(line.GetInnerEdge(mGrowWidth));
        }
        // The caller's polygon is overwritten, so drawing it again with GrowEnable on would build
        // a band around the band.
        Polygon.Assign(band);
    });
}

const TVyqPropTable *TVyqFillPolygon::PropTable() const
{
    using T = TVyqFillPolygon;
    // Loaded through the setters (LoadNoteProp); the width is stored in design units.
    constexpr uint8_t use = vp_Assign | vp_Undo | vp_Save;
    // The defaults must match those LoadNoteProp puts in for a missing property; they differ from
    // the join and end styles SetupObject gives a new object.
    static const TVyqProp props[] = {
        VyqProp<&T::mGrowEnable>("GrowEnable", false, use),
        VyqProp<&T::mGrowWidth>("GrowWidth", 1.0f, use)
            .Stored(nullptr,
                    [](TVyqObject &Object, TVyqXmlNote &Note, TVyqPacked *, const TVyqProp &Prop) {
                        Note.SetProperty(QString::fromLatin1(Prop.Name),
                                         static_cast<TVyqFillPolygon &>(Object).GrowWidth(),
                                         float(Prop.Number));
                    }),
        VyqProp<&T::mJoinStyle>("JoinStyle", fjs_Bevelled, use),
        VyqProp<&T::mEndStyle>("EndStyle", fes_Squared, use),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqFill::PropTable(), props);
    return &table;
}

void TVyqFillPolygon::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqFill::LoadNoteProp(Note, Pack);
    SetGrowEnable(Note->GetProperty(QStringLiteral("GrowEnable"), false));
    SetGrowWidth(Note->GetProperty(QStringLiteral("GrowWidth"), 1.0f));
    // Clamped as an integer before the cast, because the enum is one byte wide: 256 would turn
    // into 0, but here it becomes fjs_Mitered.
    SetJoinStyle(TVyqFillJoinStyle(
        ClampInteger(0, Note->GetProperty(QStringLiteral("JoinStyle"), int32_t(fjs_Bevelled)), fjs_Mitered)));
    SetEndStyle(TVyqFillEndStyle(
        ClampInteger(0, Note->GetProperty(QStringLiteral("EndStyle"), int32_t(fes_Squared)), fes_Closed)));
}
