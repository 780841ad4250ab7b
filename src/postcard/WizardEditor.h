#pragma once
// The wizard's editor step behind its page: the preview engine, the video layers' players, the
// visible-layer worker and the greeting frames, with the wizard answering what each of them asks.
// Owned by the wizard's form; Shutdown stops every thread before anything they read goes.
#include "src/postcard/Generation.h"
#include "src/postcard/Preview.h"
#include "src/postcard/TemplateTexts.h"
#include "src/postcard/TextLayerFrame.h"
#include "src/postcard/VisibleLayers.h"

#include "platform/rtl/Types.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class TActionsMusic;
class TActionsMusicHost;
class TFormWizardPostcard;
class TLayersTemplateStore;
class TPlayerVideoLayers;
class TPlayers;

namespace postcard
{

// The pictures a transition step is blended in, kept between the presenter's ticks.
struct TPresenterPictures;
struct TPresenterPicturesDeleter {
    void operator()(TPresenterPictures *Pictures) const;
};
using TPresenterPicturesPtr = std::unique_ptr<TPresenterPictures, TPresenterPicturesDeleter>;
TPresenterPicturesPtr MakePresenterPictures();
// Advances the shared progress dialog of a preparation by one stage, when there is one.
void StepPreparingProgress();
// The engine still seeks or prepares a player: a start has to wait.
bool EngineBusy(const TPlayers &Players);
// The slides the engine plays, as the preview's rules see them.
std::vector<TSlideTiming> SlideTimings(const TPlayers &Players);

class TWizardEditor final : public TVisibleLayersHost, public TTextLayerEditHost, public TGenerationHost
{
public:
    explicit TWizardEditor(TFormWizardPostcard &Form);
    ~TWizardEditor() override;
    TWizardEditor(const TWizardEditor &) = delete;
    TWizardEditor &operator=(const TWizardEditor &) = delete;

    // The worker stopped and joined, then the players stopped and freed. Safe to call twice.
    void Shutdown();
    // Stops the preview before the project is emptied: seeks locked out, every player stopped.
    void StopPreview();
    // Every player stopped at once, running seeks aborted without waiting.
    void StopPlayersNow();
    // Pauses the engine and the video layers' players.
    void PausePlayers();
    // The wizard closes: seeks aborted, every player stopped, the music and the worker too.
    void CloseWizard();
    // The view's pointer, after the view handled it itself: a press pauses the preview and makes the
    // selected layer draggable at once, a drag carries the layer's track mates above it along, the
    // release keeps the layer on the page, stores the document and plays on.
    void ViewMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void ViewMouseMove(int32_t X, int32_t Y);
    void ViewMouseUp();
    void ViewMouseLeave();
    // The slides as the frame steps see them, taken from the timeline before each step.
    void RefreshStepSlides();
    bool StepBusy() const { return Steps && (Steps->NextStepBusy() || Steps->BackStepBusy()); }

    // The visible layers' side.
    TVisibleLayerPassInput LayerPassInput() override;
    bool PreviewPlaying() override { return Playing; }
    void ShowVideoLayersAt(int64_t T) override;
    void InvalidateLayerView() override;
    void UpdateVideoLayerPlayers() override;

    // The greeting frames' side.
    TVyqObject *ActiveLayer() const override;
    bool PreviewPlaying() const override { return Playing; }
    void PausePreview() override;
    void SelectTextLayer(TVyqLayerText &Layer, TLayerTrack *Track, int64_t SeekMs) override;
    TLayerTrack *FindLayerTrack(TVyqLayer &Layer) const override;
    void RepaintTimeLine() override {}
    void SuspendEditorTimers() override;
    void ResumeEditorTimers() override;
    void EnableTimerView() override;
    void SaveTemplate() override;
    TVyqGraphic2 *FirstPage() const override;

    // The finish's side.
    void ShowLayersAtStart() override;
    void SetMainRatio(TPoint Ratio, TRatioItem Item) override;
    void NewMainProject() override;
    void ProjectOpenFromStream(TMemoryStream &Stream) override;

    std::unique_ptr<TPlayers> Players;
    std::unique_ptr<TPlayerVideoLayers> VideoLayers;
    TVisibleLayers Layers;
    std::unique_ptr<TVyqUpdateVisibleLayerTherad_> Worker;
    std::unique_ptr<TTextLayerFrames> TextFrames;
    std::unique_ptr<TLayersTemplateStore> Store;
    // The frame step buttons over the engine; Steps reads StepEngine.
    std::unique_ptr<TFrameStepEngine> StepEngine;
    std::unique_ptr<TFrameSteps> Steps;
    // The postcard's music, played with the preview; Music reads MusicHost.
    std::unique_ptr<TActionsMusicHost> MusicHost;
    std::unique_ptr<TActionsMusic> Music;
    TPresenterPicturesPtr Pictures;
    // Gone with the editor: calls queued from the players' threads are dropped then.
    std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
    std::mutex LockTemplate;
    // The texts the user gave the prepared template, kept while going back and forth.
    TTextLayerRecs TextLayersData;
    TTextLayerEntries TextEntries;
    // Mirrors of the main thread's state for the worker.
    std::atomic<bool> Playing{false};
    std::atomic<int64_t> PositionMs{0};
    // The preview's mute as the video layers' players read it on their threads.
    std::atomic<bool> VideoLayersMute{false};

private:
    TFormWizardPostcard &FForm;
    bool FViewMouseDown = false;
    TPoint FViewDownPos{};
    TFloatPoint FActiveLayerSize{};
    TFloatRect FRefPosition{};
    float FRefAngle = 0;
};

} // namespace postcard
