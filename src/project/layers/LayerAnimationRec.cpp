#include "src/project/layers/LayerAnimationRec.h"

#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/project/storage/DataXML.h"
#include "src/project/storage/SimploXML.h"

#include <algorithm>
#include <cmath>

const TLayerAnimationKey LayerAnimationInKeys[14] = {
    {"atArrival", atArrival},
    {"atRightRollIn", atRollInRight},
    {"atLeftRollIn", atRollInLeft},
    {"atTopRollIn", atRollInTop},
    {"atBottomRollIn", atRollInBottom},
    {"atRunLineHoriz", atRunLineHoriz},
    {"atRunLineVert", atRunLineVert},
    {"atZoomIn", atZoomIn},
    {"atCharByCharIn", atCharByCharIn},
    {"atDrawByDirection", atDrawByDirection},
    {"atStretchByDirection", atStretchByDirection},
    {"atUnwrappingRoll", atUnwrappingRoll},
    {"atRunLineDiag", atRunLineDiag},
    {"atMoveFromCorner", atMoveFromCorner},
};

const TLayerAnimationKey LayerAnimationOutKeys[10] = {
    {"atDeparture", atDeparture},
    {"atRightRollOut", atRollOutRight},
    {"atLeftRollOut", atRollOutLeft},
    {"atTopRollOut", atRollOutTop},
    {"atBottomRollOut", atRollOutBottom},
    {"atZoomOut", atZoomOut},
    {"atEraseByDirection", atEraseByDirection},
    {"atCompressByDirection", atCompressByDirection},
    {"atFoldingRoll", atFoldingRoll},
    {"atMoveToCorner", atMoveToCorner},
};

namespace
{
int32_t GLayerAnimationID = -1;

void FreeLayerAnimationRec(void *Data)
{
    delete static_cast<TLayerAnimationRec *>(Data);
}

// Fields that a fresh record and a refilled one share.
void FillRec(TLayerAnimationRec &Rec, TVyqLayer *Layer, int64_t TotalDuration)
{
    Rec.ID = Layer->ID();
    Rec.Layer = Layer;
    Rec.Transparent = Layer->Transparent();
    Rec.AnimationIn = {};
    Rec.AnimationOut = {};
    Rec.AnimTimeIn = std::min<int64_t>(TotalDuration / 2, 1000);
    Rec.AnimTimeOut = Rec.AnimTimeIn;
    Rec.RunLineHorizDirection = hLeftToRight;
    Rec.RunLineVertDirection = vBottomToTop;
    Rec.TypeAnimationIn = tadLinear;
    Rec.TypeAnimationOut = tadLinear;
    Rec.LayerCutBegin = 0;
    Rec.LayerCutEnd = TotalDuration;
}

int64_t Scaled(int64_t Value, int64_t Num, int64_t Den)
{
    return int64_t(std::trunc(double(Value) * double(Num) / double(Den)));
}

TLayerAnimation ReadMembers(TDataXML &XML, TElementDocXML *Element, const TLayerAnimationKey *Keys, int Count)
{
    TLayerAnimation set;
    for (int i = 0; i < Count; ++i)
        if (XML.ReadBoolean(Element, QLatin1String(Keys[i].Key), false))
            set.Include(Keys[i].Type);
    return set;
}
} // namespace

PLayerAnimationRec LayerAnimationRecOf(const TVyqLayer *Layer)
{
    return Layer == nullptr ? nullptr : static_cast<PLayerAnimationRec>(Layer->UserData());
}

int32_t NextLayerAnimationID()
{
    return ++GLayerAnimationID;
}

void InitLayerAnimation(TVyqLayer *Layer, int64_t TotalDuration)
{
    if (Layer == nullptr || Layer->UserData() != nullptr)
        return;
    auto *rec = new TLayerAnimationRec;
    Layer->SetUserData(rec, FreeLayerAnimationRec);
    if (Layer->ID() == -1)
        Layer->SetID(NextLayerAnimationID());
    FillRec(*rec, Layer, TotalDuration);
    rec->TypeDirectionIn = tdLeftToRight;
    rec->TypeDirectionOut = tdLeftToRight;
    rec->CornerDirectionIn = scdLeftTop;
    rec->CornerDirectionOut = scdLeftTop;
    rec->TotalDuration = TotalDuration;
}

void ReinitLayerAnimation(TVyqLayer *Layer, int64_t TotalDuration)
{
    PLayerAnimationRec rec = LayerAnimationRecOf(Layer);
    if (rec == nullptr)
        return;
    if (Layer->ID() == -1)
        Layer->SetID(NextLayerAnimationID());
    FillRec(*rec, Layer, TotalDuration);
}

void AssignLayerAnimationToVyqData(const TLayerAnimationRec &Rec, TVyqRec &Data)
{
    Data.Transparent = Rec.Transparent;
    Data.AnimationIn = Rec.AnimationIn;
    Data.AnimationOut = Rec.AnimationOut;
    Data.AnimTimeIn = Rec.AnimTimeIn;
    Data.AnimTimeOut = Rec.AnimTimeOut;
    Data.RunLineHorizDirection = Rec.RunLineHorizDirection;
    Data.RunLineVertDirection = Rec.RunLineVertDirection;
    Data.TypeAnimationIn = Rec.TypeAnimationIn;
    Data.TypeAnimationOut = Rec.TypeAnimationOut;
    Data.TypeDirectionIn = Rec.TypeDirectionIn;
    Data.TypeDirectionOut = Rec.TypeDirectionOut;
    Data.CornerDirectionIn = Rec.CornerDirectionIn;
    Data.CornerDirectionOut = Rec.CornerDirectionOut;
    Data.LayerCutBegin = Rec.LayerCutBegin;
    Data.LayerCutEnd = Rec.LayerCutEnd;
    Data.TotalDuration = Rec.TotalDuration;
}

int64_t GetLayerAnimationShowTime(const TLayerAnimationRec &Rec)
{
    return Rec.LayerCutEnd - Rec.LayerCutBegin;
}

void LoadLayersAnimationFromString(TVyqView *View, const QString &Text, int64_t Duration)
{
    if (View == nullptr || Text.isEmpty() || View->Pages() == nullptr)
        return;
    TDataXML xml;
    xml.SimploXML()->LoadFromString(Text);
    TElementDocXML *root = xml.GetRoot();
    if (root == nullptr)
        return;
    const int64_t total = xml.ReadInteger(root, QStringLiteral("TotalDuration"), Duration);
    const int64_t count = xml.ReadInteger(root, QStringLiteral("LayersCount"), 0);
    if (count < 1)
        return;
    int32_t k = 0;
    for (int32_t p = 0; p < View->Pages()->Count(); ++p) {
        auto *page = dynamic_cast<TVyqPage *>(View->Pages()->Items(p));
        if (page == nullptr || page->Layers() == nullptr)
            continue;
        for (int32_t l = 0; l < page->Layers()->Count(); ++l) {
            auto *layer = dynamic_cast<TVyqLayer *>(page->Layers()->Items(l));
            if (layer == nullptr)
                continue;
            if (layer->UserData() != nullptr)
                ReinitLayerAnimation(layer, total);
            else
                InitLayerAnimation(layer, total);
            TLayerAnimationRec &r = *LayerAnimationRecOf(layer);
            TElementDocXML *item = xml.GetElementXML(QStringLiteral("Layer_") + QString::number(k), root);
            ++k;
            if (item == nullptr || xml.ReadInteger(item, QStringLiteral("ID"), -1) != layer->ID())
                continue;
            r.LayerCutBegin = xml.ReadInteger(item, QStringLiteral("CutBegin"), 0);
            r.LayerCutEnd = std::min(Duration, xml.ReadInteger(item, QStringLiteral("CutEnd"), Duration));
            const int64_t span0 = r.LayerCutEnd - r.LayerCutBegin;
            r.Transparent = float(xml.ReadDouble(item, QStringLiteral("Transparent"), 0.0));
            r.TotalDuration = total;
            if (total != Duration) {
                if (Duration < total) {
                    // A template duration of 0 or less cannot be scaled from; the span stays.
                    if (total > 0) {
                        r.LayerCutBegin = Scaled(r.LayerCutBegin, Duration, total);
                        r.LayerCutEnd = Scaled(r.LayerCutEnd, Duration, total);
                    }
                } else {
                    r.LayerCutEnd += Duration - total;
                }
            }
            if (TElementDocXML *in = xml.GetElementXML(QStringLiteral("LayerAnimationIn"), item)) {
                r.TypeAnimationIn =
                    TTypeAnimDirection(xml.ReadInteger(in, QStringLiteral("TypeAnimationIn"), 0));
                r.AnimationIn = ReadMembers(xml, in, LayerAnimationInKeys, 14);
                r.RunLineHorizDirection =
                    TRunLineHorizDirection(xml.ReadInteger(in, QStringLiteral("RunLineHorizDirection"), 1));
                r.RunLineVertDirection =
                    TRunLineVertDirection(xml.ReadInteger(in, QStringLiteral("RunLineVertDirection"), 1));
                r.TypeDirectionIn = TTypeDirection(xml.ReadInteger(in, QStringLiteral("TypeDirection"), 0));
                r.CornerDirectionIn =
                    TCornerDirection(xml.ReadInteger(in, QStringLiteral("CornerDirection"), 0));
                r.AnimTimeIn = xml.ReadInteger(in, QStringLiteral("TimeIn"), 0);
            }
            if (TElementDocXML *out = xml.GetElementXML(QStringLiteral("LayerAnimationOut"), item)) {
                r.TypeAnimationOut =
                    TTypeAnimDirection(xml.ReadInteger(out, QStringLiteral("TypeAnimationOut"), 0));
                r.AnimationOut = ReadMembers(xml, out, LayerAnimationOutKeys, 10);
                r.AnimTimeOut = xml.ReadInteger(out, QStringLiteral("TimeOut"), 0);
                r.TypeDirectionOut = TTypeDirection(xml.ReadInteger(out, QStringLiteral("TypeDirection"), 0));
                r.CornerDirectionOut =
                    TCornerDirection(xml.ReadInteger(out, QStringLiteral("CornerDirection"), 0));
            }
            const int64_t span = r.LayerCutEnd - r.LayerCutBegin;
            // An empty stored span gives no scale; the times then stay.
            if (span < r.AnimTimeIn + r.AnimTimeOut && span0 > 0) {
                r.AnimTimeIn = Scaled(r.AnimTimeIn, span, span0);
                r.AnimTimeOut = Scaled(r.AnimTimeOut, span, span0);
            }
            r.TotalDuration = Duration;
        }
    }
}

void LoadLayersAnimationFromString(TVyqProjectView *View, const QString &Text, int64_t Duration)
{
    if (View != nullptr)
        LoadLayersAnimationFromString(View->View(), Text, Duration);
}
