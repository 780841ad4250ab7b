#pragma once
// The wizard's layer view and the template's stored layers text: loading the text into the view
// with the layer tracks bound to its layers, storing the view back, and turning the texts of the
// template's title cards into text layers of the view with tracks of their own. Main thread.
#include <QString>
#include <cstdint>
#include <functional>
#include <mutex>

class TLayerTrack;
class TLayersTemplateStore;
class TProjectVideoEditor;
class TTimeLineModel;
class TVyqLayer;
class TVyqLayerText;
class TVyqProjectView;
class TlayersList;
struct TLayersTemplateTarget;

namespace postcard
{

// Loads the project's layers text into the view; without a selected slide only when Forced.
// Missing pictures are looked for in CorrectPath, then in AppPostcardPath's "Layers/". A text that
// does not load raises "Layers load error"; a track entry whose layer the text lacks raises
// "Layer not found" with that entry and the later ones unbound. AfterLoad (may be empty) runs once
// the tracks are bound: the wizard shows the layers for the preview position there.
// LockTemplate is held throughout.
void LoadVyqTemplateFromString(const TLayersTemplateTarget &Target, bool Forced, const QString &CorrectPath,
                               const QString &AppPostcardPath, std::mutex &LockTemplate,
                               const std::function<void()> &AfterLoad = {});

// Stores the view into the project (its escaped text and the layer parameters) under LockTemplate.
// Empty on success, else the message key "MSG_ERR_TEMPLATE_WRITE_3".
QString SaveTemplate(TLayersTemplateStore &Store, TVyqProjectView &View, const TTimeLineModel &TimeLine,
                     TProjectVideoEditor &Project, std::mutex &LockTemplate);

// The view's layer timing records as a "UserDataLayers" text; empty when no record says more than
// a whole-length layer without animations and no effects are to be kept.
QString SaveLayerUserData(TVyqProjectView &View, int64_t TotalDuration, const QString &EffectsData,
                          bool WithEffects);

// A new track on Layers for a text layer from Start for Duration (ms), titled after its text; the
// layer takes the track's id. Null when the list refuses it.
TLayerTrack *CreateLayerTrackForVyqLayer(TlayersList &Layers, TVyqLayerText &Layer, int64_t Start,
                                         int64_t Duration);
// One more layer on Track with a fresh id; a text layer's text joins the title.
void AddVyqLayerToTrack(TLayerTrack &Track, TVyqLayer &Layer);

// The visible text layers of each title card on the timeline move onto View's first page, on a
// track per card over the card's time; the card keeps its other layers. Returns the tracks made.
int32_t ExtractTitleTextLayers(TTimeLineModel &TimeLine, TVyqProjectView &View);

} // namespace postcard
