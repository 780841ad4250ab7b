#pragma once
// Bitmap layers whose content is a filled and stroked polygon: a plain polygon set by the host,
// the base of the geometric shapes, and the text layer whose polygon is the outline of its text.
#include "src/graphics/VyqLayerBitmap.h"

#include <memory>

class TPolygon32;
class TAffineTransformation;
class TVyqFillPolygon;
class TVyqStrokePolygon;
class TVyqText;

class TVyqLayerPolygon : public TVyqLayerBitmap
{
    VYQ_CLASS(TVyqLayerPolygon)
public:
    TVyqLayerPolygon();
    ~TVyqLayerPolygon() override;
    TPolygon32 *Polygon() const { return mPolygon.get(); }
    TPolygon32 *AdaptivePolygon() const { return mAdaptivePolygon.get(); }
    TAffineTransformation *AdaptiveTransform() const { return mAdaptiveTransform.get(); }
    TVyqFillPolygon *Fill() const { return mFill; }
    TVyqStrokePolygon *Stroke() const { return mStroke; }
    bool Adaptive() const { return mAdaptive; }
    void SetAdaptive(bool Value) { mAdaptive = Value; }

    // Fills and strokes the current polygon into the content bitmap, as rendering does.
    void RenderPolygon(const TFloatRect &Location, const TFloatRect &Client);
    void DefaultLocation(float W, float H) override;
    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;

protected:
    void SetupObject() override;
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    void AssignProps(TVyqObject *From, TVyqObject *Target) override;
    void DoUpdate() override;
    void RenderBitmap(const TFloatRect &Location, const TFloatRect &Client) override;
    virtual void BuildPolygon(TPolygon32 *Polygon, const TFloatRect &Location, const TFloatRect &Client);
    // The copy of the polygon with its bounding box stretched onto Rect (unfitted when not adaptive
    // or degenerate).
    void UpdateAdaptivePolygon(const TFloatRect &Rect);

    std::unique_ptr<TPolygon32> mPolygon;
    std::unique_ptr<TPolygon32> mAdaptivePolygon;
    std::unique_ptr<TAffineTransformation> mAdaptiveTransform;
    bool mAdaptive = true;
    TVyqFillPolygon *mFill = nullptr;
    TVyqStrokePolygon *mStroke = nullptr;
};

class TVyqLayerShape : public TVyqLayerPolygon
{
    VYQ_CLASS(TVyqLayerShape)
public:
    // The smaller client side: the reference of a relative stroke width.
    float GetClientMinDimention() const;

protected:
    void SetupObject() override;
};

class TVyqLayerText : public TVyqLayerPolygon
{
    VYQ_CLASS(TVyqLayerText)
public:
    TVyqText *Text() const { return mText; }
    const QString &DatabaseTag() const { return mDatabaseTag; }
    void SetDatabaseTag(const QString &Value);
    // The document's name=value list; none without a view.
    const QStringList *Database() const;

    void DefaultLocation(float W, float H) override;
    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;

protected:
    void SetupObject() override;
    void AfterSetup() override;
    // Makes the fit a creation while loading skipped, if the stored text did not replace it.
    void SettleOwedFit();
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    void AssignProps(TVyqObject *From, TVyqObject *Target) override;
    // The font fitted to the box, as drawing does it.
    void AdaptContent(const TFloatRect &Client) override;
    void RenderBitmap(const TFloatRect &Location, const TFloatRect &Client) override;
    bool RenderCharByChar(float Progress) override;
    virtual void ChangeDatabaseTag(const QString &New, const QString &Old);

    TVyqText *mText = nullptr;
    // A text made while its document loads skips the fit of its first update: its stored font
    // replaces whatever that fit gives. Kept owed, with its box, until the stored text is read.
    bool mSetUp = false;
    bool mFitOwed = false;
    TFloatRect mFitOwedClient{0, 0, 0, 0};
    QString mDatabaseTag;
};
