#pragma once
// The layer records of an edited template and their "UserDataLayers" text: each layer's show span
// and animations, kept inside the document and fitted to the duration the template is opened with.
// The editor hands out layer ids from a counter of its own.
#include <QString>
#include <cstdint>

class TVyqLayer;
class TVyqView;
struct TLayerAnimationRec;

// The editor's layer id counter; -1 before the first id.
struct TLayerIdCounter {
    int32_t Curr = -1;
    int32_t Next() { return ++Curr; }
};

// A layer without a record gets a fresh one (and an id when it has none); the layer frees it.
void AddLayerAnimationRec(TVyqLayer *Layer, int64_t Duration, TLayerIdCounter &Ids);
// Refills an existing record; the direction and corner bytes and TotalDuration stay.
void ResetLayerAnimationRec(TVyqLayer *Layer, int64_t Duration);
void FreeLayerAnimationRecs(TVyqView *View);
// The largest layer id of the document, -1 when there is none.
int32_t MaxLayerID(const TVyqView *View);
void AssignLayerIDs(TVyqView *View, TLayerIdCounter &Ids);

// A stored span of a template of Total ms fitted to Duration ms; the times of a span that became
// shorter than both animations shrink with it.
struct TLayerSpanFit {
    int64_t CutBegin = 0;
    int64_t CutEnd = 0;
    int64_t TimeIn = 0;
    int64_t TimeOut = 0;
    bool HasIn = false; // an in or out animation is chosen
    bool HasOut = false;
};
void FitLayerSpan(TLayerSpanFit &Fit, int64_t Total, int64_t Duration);

// True when a record differs from what a fresh one holds for Duration.
bool LayerRecordIsDefault(const TLayerAnimationRec &Rec, int64_t Duration);

// The records of every layer as text; empty when every record is a default one and no effect is
// to be saved.
QString LayersUserDataToXML(const TVyqView *View, int64_t Duration, const QString &EffectsData,
                            bool SaveEffects);
// Every layer gets a fresh or refilled record, then the matching entries of Text fitted to Duration.
void LayersUserDataFromXML(TVyqView *View, const QString &Text, int64_t Duration, TLayerIdCounter &Ids);

// A template name a user may save under: not blank, not "." or "..", none of \ / : * ? " < > |.
bool IsTemplateNameAllowed(const QString &Name);
