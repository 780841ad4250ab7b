#include "src/graphics/VyqFill.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Line32.h"
#include "platform/gr32/Polygon32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "src/graphics/VyqFilters.h"
#include "src/graphics/VyqGradient.h"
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
    TCacheBracket(const TCacheBracket &) = delete;
    TCacheBracket &operator=(const TCacheBracket &) = delete;
    ~TCacheBracket() { fill.EndCache(); }
};

int32_t RoundEven(double v)
{
    return int32_t(std::nearbyint(v));
}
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
    const float v = ClampFloat(0, Value, 1);
    if (v != mTransparent)
        ChangeTransparent(v, mTransparent);
}

void TVyqFill::ChangeMode(TVyqFillMode New, TVyqFillMode Old)
{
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
    if (mCacheRef != 1 || !Surface)
        return;
    try {
        mCache = std::make_unique<TBitmap32>(Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
        CopyResampler(mCache.get(), Surface);
        CopyDrawMode(mCache.get(), Surface);
        Draw(mCache.get());
    } catch (...) {
        // Without a cache the polygons are simply not filled.
        mCache.reset();
    }
}

void TVyqFill::EndCache()
{
    if (mCacheRef == 1)
        mCache.reset();
    TVyqObject6::EndCache();
}

void TVyqFill::PrepareSurface(TBitmap32 *Surface, const TRect &)
{
    if (!Surface || !mCache || mCache->Empty())
        return;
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

void TVyqFill::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqGraphic::AssignProps(From, Target);
    auto *from = dynamic_cast<TVyqFill *>(From);
    if (!from)
        return;
    if (!Target || dynamic_cast<TVyqFill *>(Target)) {
        mMode = from->mMode;
        mSolid = from->mSolid;
    }
    mGradient->Assign(from->mGradient, Target);
    mTexture->Assign(from->mTexture, Target);
    mPicture->Assign(from->mPicture, Target);
}

void TVyqFill::HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note)
{
    if (Note && (Action == fha_Undo || Action == fha_Redo)) {
        TVyqVariant v;
        if (Note->GetValue(this, QStringLiteral("Mode"), Action, v))
            mMode = TVyqFillMode(v.toInt());
        if (Note->GetValue(this, QStringLiteral("Solid"), Action, v))
            mSolid = TColor32(v.toLongLong());
        if (Note->GetValue(this, QStringLiteral("Transparent"), Action, v))
            mTransparent = float(v.toDouble());
    }
    TVyqGraphic::HistoryAction(Action, Note);
}

void TVyqFill::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqGraphic::LoadNoteProp(Note, Pack);
    // A mode outside the four paints nothing but keeps its transparency.
    mMode = TVyqFillMode(uint8_t(Note->GetProperty(QStringLiteral("Mode"), int32_t(fm_Solid))));
    mSolid = Note->GetProperty(QStringLiteral("Solid"), TColor32(0xFFFFFFFF));
    mGradient->LoadNoteChild(Note, Pack);
    mTexture->LoadNoteChild(Note, Pack);
    mPicture->LoadNoteChild(Note, Pack);
    mTransparent = ClampFloat(0, Note->GetProperty(QStringLiteral("Transparent"), 0.0f), 1);
}

void TVyqFill::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqGraphic::SaveNoteProp(Note, Pack);
    Note->SetProperty(QStringLiteral("Mode"), int32_t(mMode), int32_t(fm_Solid));
    Note->SetProperty(QStringLiteral("Solid"), mSolid, TColor32(0xFFFFFFFF));
    mGradient->SaveNoteChild(Note, Pack);
    mTexture->SaveNoteChild(Note, Pack);
    mPicture->SaveNoteChild(Note, Pack);
    Note->SetProperty(QStringLiteral("Transparent"), mTransparent, 0.0f);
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
        Polygon.SetFillMode(pfAlternate);
        TPolygon32 band(Polygon);
        band.SetPoints({});
        TLine32 line;
        line.SetJoinStyle(TJoinStyle(std::min<int32_t>(mJoinStyle, jsMitered)));
        line.SetEndStyle(TEndStyle(std::min<int32_t>(mEndStyle, esClosed)));
        for (const TArrayOfFixedPoint &contour : Polygon.Points()) {
            line.SetPoints(contour);
            band.Points().push_back(line.GetOuterEdge(mGrowWidth));
            if (mEndStyle == fes_Closed)
                band.Points().push_back(line.GetInnerEdge(mGrowWidth));
        }
        Polygon.Assign(band);
    });
}

void TVyqFillPolygon::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqFill::AssignProps(From, Target);
    auto *from = dynamic_cast<TVyqFillPolygon *>(From);
    if (!from || (Target && !dynamic_cast<TVyqFillPolygon *>(Target)))
        return;
    mGrowEnable = from->mGrowEnable;
    mGrowWidth = from->mGrowWidth;
    mJoinStyle = from->mJoinStyle;
    mEndStyle = from->mEndStyle;
}

void TVyqFillPolygon::HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note)
{
    if (Note && (Action == fha_Undo || Action == fha_Redo)) {
        TVyqVariant v;
        if (Note->GetValue(this, QStringLiteral("GrowEnable"), Action, v))
            mGrowEnable = v.toBool();
        if (Note->GetValue(this, QStringLiteral("GrowWidth"), Action, v))
            mGrowWidth = float(v.toDouble());
        if (Note->GetValue(this, QStringLiteral("JoinStyle"), Action, v))
            mJoinStyle = TVyqFillJoinStyle(v.toInt());
        if (Note->GetValue(this, QStringLiteral("EndStyle"), Action, v))
            mEndStyle = TVyqFillEndStyle(v.toInt());
    }
    TVyqFill::HistoryAction(Action, Note);
}

void TVyqFillPolygon::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqFill::LoadNoteProp(Note, Pack);
    SetGrowEnable(Note->GetProperty(QStringLiteral("GrowEnable"), false));
    SetGrowWidth(Note->GetProperty(QStringLiteral("GrowWidth"), 1.0f));
    SetJoinStyle(TVyqFillJoinStyle(
        ClampInteger(0, Note->GetProperty(QStringLiteral("JoinStyle"), int32_t(fjs_Bevelled)), fjs_Mitered)));
    SetEndStyle(TVyqFillEndStyle(
        ClampInteger(0, Note->GetProperty(QStringLiteral("EndStyle"), int32_t(fes_Squared)), fes_Closed)));
}

void TVyqFillPolygon::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqFill::SaveNoteProp(Note, Pack);
    Note->SetProperty(QStringLiteral("GrowEnable"), mGrowEnable, false);
    Note->SetProperty(QStringLiteral("GrowWidth"), GrowWidth(), 1.0f);
    Note->SetProperty(QStringLiteral("JoinStyle"), int32_t(mJoinStyle), int32_t(fjs_Bevelled));
    Note->SetProperty(QStringLiteral("EndStyle"), int32_t(mEndStyle), int32_t(fes_Squared));
}
