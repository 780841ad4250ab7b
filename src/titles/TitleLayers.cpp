/*
 * Copies a text or picture layer onto another page by creating a new layer there and carrying the
 * settings across one by one. CopyTitleLayer picks the kind by dynamic cast, hands the new layer
 * out through Made and fills it under a TLayerUpdate bracket. Both copy routines switch the new
 * layer's Prop off first and take over the source's Prop last, after the location. Effects are
 * matched by type and copied only when both layers have one.
 */
#include "src/titles/TitleLayers.h"

#include "src/foundation/AppLog.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqTexture.h"

namespace
{

TVyqEffectShadow *ShadowOf(TVyqLayer &Layer)
{
    return Layer.Effects() != nullptr ? Layer.Effects()->FindIs<TVyqEffectShadow>() : nullptr;
}

TVyqEffectConture *ContureOf(TVyqLayer &Layer)
{
    return Layer.Effects() != nullptr ? Layer.Effects()->FindIs<TVyqEffectConture>() : nullptr;
}

// The layer's update bracket, closed also when the copy fails.
class TLayerUpdate
{
public:
    explicit TLayerUpdate(TVyqLayer &Layer) : FLayer(Layer) { FLayer.BeginUpdate(); }
    ~TLayerUpdate()
    {
        // A destructor must not let an exception out: during unwinding from a failed copy it would
        // end the program. The error is therefore logged, if there is a log, and dropped.
        try {
            FLayer.EndUpdate(2);
        } catch (const std::exception &E) {
            if (AppLog)
                AppLog->LogW(QStringLiteral("TMainForm.AddLayersTitles: ") + QString::fromUtf8(E.what()));
        }
    }
    // A copied bracket would end the same update twice.
    TLayerUpdate(const TLayerUpdate &) = delete;
    TLayerUpdate &operator=(const TLayerUpdate &) = delete;

private:
    TVyqLayer &FLayer;
};

// The text is measured nowhere here: height and location are taken over as they stand in the
// source, with Prop still off.
void CopyText(TVyqLayerText &From, TVyqLayerText &To)
{
    TVyqText *src = From.Text();
    TVyqText *dst = To.Text();
    To.SetProp(false);
    dst->SetHAlign(src->HAlign());
    dst->SetText(src->Text());
    dst->SetFont(src->Font());
    dst->SetStyle(src->Style());
    dst->SetSkew(src->Skew());
    dst->SetHeight(src->Height());
    TVyqFill *fromFill = From.Fill();
    TVyqFill *toFill = To.Fill();
    toFill->SetMode(fromFill->Mode());
    toFill->SetSolid(fromFill->Solid());
    toFill->BackColor = fromFill->BackColor;
    toFill->Texture()->SetFileName(fromFill->Texture()->FileName());
    toFill->Texture()->SetScale(fromFill->Texture()->Scale());
    toFill->Gradient()->SetStyle(fromFill->Gradient()->Style());
    toFill->Gradient()->SetColors(fromFill->Gradient()->Colors());
    toFill->Picture()->SetFileName(fromFill->Picture()->FileName());
    TVyqEffectShadow *fromShadow = ShadowOf(From);
    TVyqEffectShadow *toShadow = ShadowOf(To);
    // When either side lacks the shadow, the new layer keeps whatever shadow it was created with.
    if (fromShadow != nullptr && toShadow != nullptr) {
        toShadow->SetEnable(fromShadow->Enable());
        toShadow->SetPersent(fromShadow->Persent());
        toShadow->SetSize(fromShadow->Size());
        toShadow->SetOffset(fromShadow->Offset());
        toShadow->SetSmooth(fromShadow->Smooth());
        toShadow->SetColor(fromShadow->Color());
        toShadow->SetTransparent(fromShadow->Transparent());
        toShadow->SetAngle(fromShadow->Angle());
    }
    if (From.Stroke() != nullptr && To.Stroke() != nullptr) {
        To.Stroke()->SetPersent(From.Stroke()->Persent());
        To.Stroke()->SetWidth(From.Stroke()->Width());
        To.Stroke()->SetSolid(From.Stroke()->Solid());
        To.Stroke()->SetStyle(From.Stroke()->Style());
        To.Stroke()->SetEnable(From.Stroke()->Enable());
    }
    To.SetHitAlpha(From.HitAlpha());
    To.SetHitAlphaSize(From.HitAlphaSize());
    To.SetAngle(From.Angle());
    To.SetTransparent(From.Transparent());
    To.SetLocation(From.Location());
    To.SetProp(From.Prop());
}

void CopyPicture(TVyqLayerPicture &From, TVyqLayerPicture &To)
{
    To.SetProp(false);
    To.SetSticker(From.Sticker());
    if (From.Image() != nullptr && To.Image() != nullptr)
        To.Image()->SetFileName(From.Image()->FileName());
    To.SetAngle(From.Angle());
    To.SetTransparent(From.Transparent());
    TVyqEffectShadow *fromShadow = ShadowOf(From);
    TVyqEffectShadow *toShadow = ShadowOf(To);
    // A picture's shadow takes over fewer settings than a text's: enable, colour, transparency and
    // angle stay as the new layer was created.
    if (fromShadow != nullptr && toShadow != nullptr) {
        toShadow->SetPersent(fromShadow->Persent());
        toShadow->SetSize(fromShadow->Size());
        toShadow->SetOffset(fromShadow->Offset());
        toShadow->SetSmooth(fromShadow->Smooth());
    }
    TVyqEffectConture *fromConture = ContureOf(From);
    TVyqEffectConture *toConture = ContureOf(To);
    if (fromConture != nullptr && toConture != nullptr) {
        toConture->SetPersent(fromConture->Persent());
        toConture->SetSize(fromConture->Size());
    }
    To.SetLocation(From.Location());
    To.SetProp(From.Prop());
}

} // namespace

void CopyTitleLayer(TVyqLayer &Source, TVyqPage &Target, TVyqLayer *&Made)
{
    // Stays null when the source is neither a text nor a picture layer; nothing is created on the
    // page then.
    Made = nullptr;
    if (auto *text = dynamic_cast<TVyqLayerText *>(&Source)) {
        auto *layer = VyqCreate<TVyqLayerText>(Target.Layers());
        // Set before the copying starts, so that after an exception the caller still holds the
        // half-filled layer and can deal with it. The picture branch keeps the same order.
        Made = layer;
        // Declared after the layer exists and closed on leaving the block, so the update has ended
        // by the time the caller gets control back.
        TLayerUpdate bracket(*layer);
        CopyText(*text, *layer);
        return;
    }
    if (auto *picture = dynamic_cast<TVyqLayerPicture *>(&Source)) {
        auto *layer = VyqCreate<TVyqLayerPicture>(Target.Layers());
        Made = layer;
        TLayerUpdate bracket(*layer);
        CopyPicture(*picture, *layer);
    }
}
