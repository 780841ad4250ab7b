#pragma once
// When each layer of a template document is shown and how it animates in and out: the record a
// layer carries in its user data, its own ID counter, and the user-data document ("UserDataLayers")
// that fits every layer's timing to the duration an item has in the project.
#include "src/timeline/LayerTrack.h"

#include <QString>
#include <cstdint>

class TVyqLayer;
class TVyqProjectView;
class TVyqView;

struct TLayerAnimationRec {
    int64_t ID = -1;
    TVyqLayer *Layer = nullptr;
    float Transparent = 0;
    TLayerAnimation AnimationIn;
    TLayerAnimation AnimationOut;
    int64_t AnimTimeIn = 0;
    int64_t AnimTimeOut = 0;
    TRunLineHorizDirection RunLineHorizDirection = hLeftToRight;
    TRunLineVertDirection RunLineVertDirection = vBottomToTop;
    TTypeAnimDirection TypeAnimationIn = tadLinear;
    TTypeAnimDirection TypeAnimationOut = tadLinear;
    TTypeDirection TypeDirectionIn = tdLeftToRight;
    TTypeDirection TypeDirectionOut = tdLeftToRight;
    TCornerDirection CornerDirectionIn = scdLeftTop;
    TCornerDirection CornerDirectionOut = scdLeftTop;
    int64_t LayerCutBegin = 0;
    int64_t LayerCutEnd = 0;
    int64_t TotalDuration = 0;
};
using PLayerAnimationRec = TLayerAnimationRec *;

// The XML key of one animation member (the clipboard and the user-data document share them).
struct TLayerAnimationKey {
    const char *Key;
    TLayerAnimationType Type;
};
// In members and out members, each in writing order.
extern const TLayerAnimationKey LayerAnimationInKeys[14];
extern const TLayerAnimationKey LayerAnimationOutKeys[10];

// The record of a layer, or none.
PLayerAnimationRec LayerAnimationRecOf(const TVyqLayer *Layer);

// Increments the counter (first value 0) and returns it.
int32_t NextLayerAnimationID();
// Gives a layer without a record a fresh one (and an ID when it has none); the layer frees it.
void InitLayerAnimation(TVyqLayer *Layer, int64_t TotalDuration);
// Refills an existing record; directions and TotalDuration stay.
void ReinitLayerAnimation(TVyqLayer *Layer, int64_t TotalDuration);
// Timing and animation into a timeline entry; its ID, layer and XML stay.
void AssignLayerAnimationToVyqData(const TLayerAnimationRec &Rec, TVyqRec &Data);
int64_t GetLayerAnimationShowTime(const TLayerAnimationRec &Rec);

// Every layer of the document gets a record, filled from Text fitted to Duration (ms).
void LoadLayersAnimationFromString(TVyqView *View, const QString &Text, int64_t Duration);
void LoadLayersAnimationFromString(TVyqProjectView *View, const QString &Text, int64_t Duration);
