/*
 * Draws layers whose picture is one polygon, filled and then stroked into the layer's bitmap.
 * Rendering fits a copy of mPolygon to the client box, lets BuildPolygon turn it into the final
 * outline and paints that with mFill and mStroke. The text layer rebuilds mPolygon from mText on
 * each render and turns the fitting off, since its outline is already laid out in the client box.
 * While a document loads, a new text may postpone its font fit; saving, placing and drawing settle
 * that debt first.
 */
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqRound.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Polygon32.h"
#include "platform/gr32/Transforms.h"
#include "platform/rtl/Exceptions.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqProps.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqUtils.h"
#include "src/graphics/VyqView.h"

#include <algorithm>
#include <cmath>
#include <exception>

VYQ_IMPLEMENT_CLASS(TVyqLayerPolygon)
VYQ_IMPLEMENT_CLASS(TVyqLayerShape)
VYQ_IMPLEMENT_CLASS(TVyqLayerText)

namespace
{
using TBracket = TVyqUpdateBracket;

// Keeps a BeginCache/EndCache pair open for one scope, so that EndCache runs even when drawing
// throws. Copying is deleted because each copy would call EndCache again. Only a reference is
// held, so the object must outlive the scope.
template <class C> struct TCache {
    C &object;
    TCache(C &o, TBitmap32 *Surface, const TRect &R) : object(o) { object.BeginCache(Surface, R); }
    TCache(const TCache &) = delete;
    TCache &operator=(const TCache &) = delete;
    ~TCache() { object.EndCache(); }
};
} // namespace

// TVyqLayerPolygon -----------------------------------------------------------------------------

TVyqLayerPolygon::TVyqLayerPolygon() = default;
// Defined here because the header only forward-declares the polygon and transform types, and
// unique_ptr needs the complete types to delete them.
TVyqLayerPolygon::~TVyqLayerPolygon() = default;

// Derived classes call this first, because their own setup already uses mFill and mStroke. Both
// are plain pointers owned by the layer and released in CleanupObject.
void TVyqLayerPolygon::SetupObject()
{
    TVyqLayerBitmap::SetupObject();
    mPolygon = std::make_unique<TPolygon32>();
    mPolygon->SetAntialiased(true);
    mPolygon->SetAntialiasMode(am32times);
    mPolygon->SetFillMode(pfWinding);
    mPolygon->SetClosed(true);
    mAdaptivePolygon = std::make_unique<TPolygon32>();
    mAdaptiveTransform = std::make_unique<TAffineTransformation>();
    mAdaptive = true;
    mFill = VyqCreate<TVyqFillPolygon>(this);
    {
        TBracket bracket(*mFill, 2);
        mFill->SetSolid(0xFF000000);
        mFill->BackColor = 0xFF000000;
    }
    mStroke = VyqCreate<TVyqStrokePolygon>(this);
    {
        TBracket bracket(*mStroke, 2);
        mStroke->SetSolid(0xFF7F0000);
    }
    SetProp(false);
}

// Also runs after a setup that threw halfway, so mFill and mStroke may still be null here. The
// base is cleaned up last, in the reverse order of setup.
void TVyqLayerPolygon::CleanupObject()
{
    if (mStroke) {
        mStroke->Free();
        mStroke = nullptr;
    }
    if (mFill) {
        mFill->Free();
        mFill = nullptr;
    }
    mAdaptiveTransform.reset();
    mAdaptivePolygon.reset();
    mPolygon.reset();
    TVyqLayerBitmap::CleanupObject();
}

const TVyqPropTable *TVyqLayerPolygon::PropTable() const
{
    static const TVyqProp props[] = {
        VyqProp<&TVyqLayerPolygon::mAdaptive>("Adaptive", true, vp_Assign),
    };
    // The parent table is asked for by qualified name. A virtual call would come back into this
    // function while the static is still being initialised.
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqLayerBitmap::PropTable(), props);
    return &table;
}

void TVyqLayerPolygon::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqLayerBitmap::AssignProps(From, Target);
    auto *from = dynamic_cast<TVyqLayerPolygon *>(From);
    if (!from)
        return;
    mFill->Assign(from->mFill, Target);
    mStroke->Assign(from->mStroke, Target);
    // The points are copied when Target is null or is itself a polygon layer. For another kind of
    // target the fill and stroke are still assigned, but this layer keeps its own outline.
    if (!Target || dynamic_cast<TVyqLayerPolygon *>(Target))
        mPolygon->Assign(*from->mPolygon);
}

// Reserves room around the client box for whatever the fill and stroke paint outside the outline.
// The margin is set before the base update so that the update already runs with it.
void TVyqLayerPolygon::DoUpdate()
{
    float m = 0;
    if (mFill->GrowEnable())
        m = mFill->GrowWidth();
    if (mStroke->Enable()) {
        auto *shape = dynamic_cast<TVyqLayerShape *>(this);
        // A relative width is a fraction of the smaller client side, and only shapes resolve it
        // here: a 200 x 100 client with width 0.05 adds 5. Other layers add Width() as it stands.
        if (shape && mStroke->Persent())
            m += shape->GetClientMinDimention() * mStroke->Width();
        else
            m += mStroke->Width();
    }
    // With a grow width of 2 and a stroke of 4, m is 6 and each side gets 6 / 1.2 + 1 = 6.
    const float side = m / 1.2f + 1;
    SetMargin(TFloatRect{side, side, side, side});
    TVyqLayerBitmap::DoUpdate();
}

void TVyqLayerPolygon::UpdateAdaptivePolygon(const TFloatRect &Rect)
{
    mAdaptivePolygon->Assign(*mPolygon);
    const TFixedRect fb = mPolygon->GetBoundingRect();
    // The bounds are 16.16 fixed point, where 65536 stands for 1.0.
    const double bl = fb.Left / 65536.0, bt = fb.Top / 65536.0, bw = (fb.Right - fb.Left) / 65536.0,
                 bh = (fb.Bottom - fb.Top) / 65536.0;
    // Cleared before the early return, so that an unfitted polygon leaves an identity transform
    // and not the one from the last fit. The size test also keeps a flat or empty polygon from
    // dividing by zero below.
    mAdaptiveTransform->Clear();
    if (!mAdaptive || bw <= 0 || bh <= 0)
        return;
    // The order matters: move the box to the origin, scale it, then move it to Rect. With a box
    // from 10 to 30 and a Rect from 0 to 100, x = 20 becomes 10, then 50, and stays 50.
    mAdaptiveTransform->Translate(-bl, -bt);
    mAdaptiveTransform->Scale((Rect.Right - Rect.Left) / bw, (Rect.Bottom - Rect.Top) / bh);
    mAdaptiveTransform->Translate(Rect.Left, Rect.Top);
    mAdaptivePolygon->Transform(*mAdaptiveTransform);
}

// Hook for layers that derive their outline from the fitted one. The default reads
// mAdaptivePolygon, so UpdateAdaptivePolygon must have run first, as it does in RenderPolygon.
void TVyqLayerPolygon::BuildPolygon(TPolygon32 *Polygon, const TFloatRect &, const TFloatRect &)
{
    Polygon->Assign(*mAdaptivePolygon);
}

void TVyqLayerPolygon::RenderBitmap(const TFloatRect &Location, const TFloatRect &Client)
{
    RenderPolygon(Location, Client);
}

void TVyqLayerPolygon::RenderPolygon(const TFloatRect &Location, const TFloatRect &Client)
{
    // A failure while drawing is logged and goes no further; the bitmap keeps what was painted up
    // to then. The cache guards close before the handler runs.
    try {
        TPolygon32 t;
        UpdateAdaptivePolygon(Client);
        BuildPolygon(&t, Location, Client);
        // Copied after BuildPolygon, so that mPolygon's settings win over whatever an override
        // left in t.
        t.SetAntialiased(mPolygon->Antialiased());
        t.SetAntialiasMode(mPolygon->AntialiasMode());
        t.SetFillMode(mPolygon->FillMode());
        t.SetClosed(mPolygon->Closed());
        const TRect bounds = mBitmap->BoundsRect();
        // This guard lives to the end of the try block and so spans the stroke as well, whose own
        // cache opens and closes inside it.
        TCache<TVyqFill> fillCache(*mFill, mBitmap.get(), bounds);
        // A shadowed text keeps a clear surface so that its shadow is not tinted by the fill.
        bool clearSurface = false;
        if (dynamic_cast<TVyqLayerText *>(this))
            if (auto *shadow = mEffects->FindIs<TVyqEffectShadow>(); shadow && shadow->Enable())
                clearSurface = true;
        if (!clearSurface)
            mFill->PrepareSurface(mBitmap.get(), bounds);
        mFill->DrawPolygon(mBitmap.get(), t);
        if (mStroke->Width() > 0) {
            // The stroke is painted on a transparent bitmap of the same size and then laid over
            // the fill as a whole. It takes over the draw mode because Draw blends by the mode of
            // its source bitmap.
            TBitmap32 strokeBitmap;
            strokeBitmap.SetSize(mBitmap->Width(), mBitmap->Height());
            strokeBitmap.Clear(0);
            CopyResampler(&strokeBitmap, mBitmap.get());
            CopyDrawMode(&strokeBitmap, mBitmap.get());
            {
                TCache<TVyqFill> strokeCache(*mStroke, mBitmap.get(), strokeBitmap.BoundsRect());
                mStroke->PrepareSurface(&strokeBitmap, strokeBitmap.BoundsRect());
                mStroke->DrawPolygon(&strokeBitmap, t);
            }
            mBitmap->Draw(0, 0, strokeBitmap);
        }
    } catch (...) {
        LogSwallowedException("TVyqLayerPolygon.RenderPolygon");
    }
}

// W and H are fractions of the page's client size. The smaller half-side wins, which gives a
// centred square: on an 800 x 600 client with 0.5 and 0.5, m is min(150, 200) = 150 and the box is
// 250, 150 to 550, 450.
void TVyqLayerPolygon::DefaultLocation(float W, float H)
{
    if (!mPage || !mProp) {
        TVyqLayerBitmap::DefaultLocation(W, H);
        return;
    }
    const TFloatRect client = mPage->Client();
    const float w = client.Right - client.Left, h = client.Bottom - client.Top;
    const float m = std::min(h * H / 2, w * W / 2);
    SetPosition(TFloatRect{w / 2 - m, h / 2 - m, w / 2 + m, h / 2 + m});
}

void TVyqLayerPolygon::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqLayerBitmap::LoadNoteProp(Note, Pack);
    mFill->LoadNoteChild(Note, Pack);
    mStroke->LoadNoteChild(Note, Pack);
}

void TVyqLayerPolygon::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqLayerBitmap::SaveNoteProp(Note, Pack);
    mFill->SaveNoteChild(Note, Pack);
    mStroke->SaveNoteChild(Note, Pack);
}

// TVyqLayerShape -------------------------------------------------------------------------------

void TVyqLayerShape::SetupObject()
{
    TVyqLayerPolygon::SetupObject();
    // Evaluated when called, so the stroke sees the current client size. The lambda captures this,
    // so the stroke must not outlive the layer; CleanupObject frees it in time.
    mStroke->ClientMinDimention = [this] { return GetClientMinDimention(); };
}

float TVyqLayerShape::GetClientMinDimention() const
{
    return std::min(ClientWidth(), ClientHeight());
}

// TVyqLayerText --------------------------------------------------------------------------------

void TVyqLayerText::SetupObject()
{
    TVyqLayerPolygon::SetupObject();
    mText = VyqCreate<TVyqText>(this);
    mDatabaseTag.clear();
    mStroke->SetWidth(0.3f);
    // The stroke now holds a pointer into mText, which CleanupObject has to clear before it frees
    // the text.
    mStroke->SetTextHeightPointer(mText->HeightPointer());
    SetProp(true);
    mHitAlpha = false;
    // The outline comes from DrawPolygon already in client coordinates. Fitting it again would
    // stretch the bounding box of the letters over the whole client box.
    mAdaptive = false;
    mFill->BackColor = 0xFF000000;
    mLayerAnimation = laNone;
    mProgressAnimation = 1.0f;
}

void TVyqLayerText::CleanupObject()
{
    if (mStroke)
        mStroke->SetTextHeightPointer(nullptr);
    if (mText) {
        mText->Free();
        mText = nullptr;
    }
    TVyqLayerPolygon::CleanupObject();
}

const TVyqPropTable *TVyqLayerText::PropTable() const
{
    static const TVyqProp props[] = {
        // Not copied: the copy keeps its own tag.
        VyqProp<&TVyqLayerText::mDatabaseTag>("DatabaseTag", "", vp_Undo | vp_Store),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqLayerPolygon::PropTable(), props);
    return &table;
}

void TVyqLayerText::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqLayerPolygon::AssignProps(From, Target);
    if (auto *from = dynamic_cast<TVyqLayerText *>(From))
        mText->Assign(from->mText, Target);
}

const QStringList *TVyqLayerText::Database() const
{
    return mView ? &mView->Database() : nullptr;
}

void TVyqLayerText::SetDatabaseTag(const QString &Value)
{
    if (Value != mDatabaseTag)
        ChangeDatabaseTag(Value, mDatabaseTag);
}

void TVyqLayerText::ChangeDatabaseTag(const QString &New, const QString &Old)
{
    const QStringList *list = Database();
    TBracket bracket(*this, 2);
    RecordChangeOf(QStringLiteral("DatabaseTag"), TVyqVariant(New), TVyqVariant(Old));
    mDatabaseTag = New;
    if (!mDatabaseTag.isEmpty() && list) {
        QString value;
        // The equals sign is part of the prefix, so the tag Title matches "title=Summer" and gives
        // "Summer", but does not match "TitleFont=...". The first match wins. With no match the
        // text is set to an empty string; with an empty tag or no list it is left alone.
        const QString prefix = mDatabaseTag + QLatin1Char('=');
        for (const QString &line : *list)
            if (line.startsWith(prefix, Qt::CaseInsensitive)) {
                value = line.mid(prefix.size());
                break;
            }
        mText->SetText(value);
    }
}

// From here on AdaptContent no longer postpones a fit, even if the view is still loading.
void TVyqLayerText::AfterSetup()
{
    TVyqLayerPolygon::AfterSetup();
    mSetUp = true;
}

void TVyqLayerText::SettleOwedFit()
{
    if (!mFitOwed)
        return;
    // Cleared before the fit, so that a call back into this method returns at once and a fit that
    // throws is not tried again.
    mFitOwed = false;
    mText->AdaptiveRect(mFitOwedClient, false);
}

void TVyqLayerText::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqLayerPolygon::LoadNoteProp(Note, Pack);
    // Text read from the note replaces the postponed fit. If nothing was read, the debt stays and
    // is settled at the next use.
    if (mText->LoadNoteChild(Note, Pack))
        mFitOwed = false;
}

void TVyqLayerText::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    // Must come before anything is written, or the text would be stored with the font it had
    // before the fit.
    SettleOwedFit();
    TVyqLayerPolygon::SaveNoteProp(Note, Pack);
    mText->SaveNoteChild(Note, Pack);
}

void TVyqLayerText::DefaultLocation(float W, float H)
{
    SettleOwedFit();
    TVyqLayerPolygon::DefaultLocation(W, H);
    SetClient(mText->AdaptiveRect(Client(), true));
}

void TVyqLayerText::AdaptContent(const TFloatRect &Client)
{
    // Postpones only while the object is still under construction in a loading view. A later call
    // overwrites the box, so only the last one is owed.
    if (!mSetUp && mView != nullptr && mView->Loading()) {
        mFitOwed = true;
        mFitOwedClient = Client;
        return;
    }
    // The older box is settled first, so that the fit to the new Client has the last word.
    SettleOwedFit();
    mText->AdaptiveRect(Client, false);
}

void TVyqLayerText::RenderBitmap(const TFloatRect &Location, const TFloatRect &Client)
{
    SettleOwedFit();
    mPolygon->Clear();
    mText->AdaptiveRect(Client, false);
    mText->DrawPolygon(mPolygon.get(), Client);
    TVyqLayerPolygon::RenderBitmap(Location, Client);
}

bool TVyqLayerText::RenderCharByChar(float Progress)
{
    SettleOwedFit();
    QString text = mText->Text();
    // Spaces do not count towards the progress: "Ab cd" has 4 letters, so 0.5 shows 2 of them.
    // Progress above 1 is held at the full text.
    text.remove(QLatin1Char(' '));
    const int32_t n = RoundEven(double(text.size()) * std::min(double(Progress), 1.0));
    TFloatRect client = Client(), location = Location();
    LocalLocation(location, client);
    const TFloatRect bound = BoundPosition();
    const int32_t w = RoundEven(bound.Right - bound.Left), h = RoundEven(bound.Bottom - bound.Top);
    mBitmap->SetSize(RoundEven(location.Right - location.Left), RoundEven(location.Bottom - location.Top));
    mBitmap->Clear(0);
    mBuffer->SetSize(w, h);
    mPolygon->Clear();
    mText->AdaptiveRect(client, false);
    TFloatRect filterRect{0, 0, 0, 0};
    mText->DrawPolygon(mPolygon.get(), client, n, filterRect);
    // Calls RenderPolygon and not RenderBitmap, which would clear mPolygon and outline the full
    // text again.
    RenderPolygon(location, client);
    FinishContent(client);
    mBuffer->SetSize(w, h);
    mBuffer->Clear(0);
    if (!mBitmap->Empty())
        WarpContent();
    return true;
}
