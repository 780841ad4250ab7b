#pragma once
// What the project wizard needs of the main window while it builds a film: the storyboard, the
// music list, the preview holds and the usage funnel. Answered by an adapter of the main window.
#include <QString>
#include <cstdint>
#include <memory>

class TTrackList;
class TVideoItem;

// The icons a new slide shows.
struct TWizardSlideIcons {
    bool Crop = false;
    bool Effect = false;
    bool Rotate = false;
};

// The usage funnel of the open project: 1 new, 2 opened, 3 made by the wizard.
struct TProjectFunnel {
    int32_t Kind = 0;
    bool Saved = false;
    bool VideoCreated = false;
};

class TProjectWizardHost
{
public:
    virtual ~TProjectWizardHost() = default;

    // The start screen still shows: generation first starts a new project.
    virtual bool StartScreenShown() = 0;
    virtual void NewProject() = 0;

    // Holds layer refresh and the item-preview refresher, opens one undo step, reloads the
    // transition catalogue, sets the 160x90 proportion and detaches the storyboard's selection.
    virtual void BeginGeneration() = 0;
    // Always called after BeginGeneration, also when the generation failed: releases every hold,
    // rebuilds the item list from the storyboard, marks the project modified, closes the undo step.
    virtual void EndGeneration(bool Failed) = 0;

    virtual int32_t TransitionCatalogueCount() = 0;
    virtual int32_t SlideCount() = 0;
    virtual void FitZoomToDuration(int64_t DurationMs) = 0;
    // Appends at the storyboard's end; false when it was refused.
    virtual bool AppendItem(std::unique_ptr<TVideoItem> Item, const TWizardSlideIcons &Icons) = 0;
    // Limits the last slide's transition to its neighbours.
    virtual void CorrectLastTransition() = 0;
    // Index < 0 keeps the slide's transition; Duration < 0 keeps its duration.
    virtual void SetSlideTransition(int32_t Slide, int32_t Index, int32_t Duration) = 0;
    virtual TTrackList &MusicList() = 0;
    // The film is in: the first slide selected, the preview and the music maps refreshed.
    virtual void FinishGeneration() = 0;

    // A title card from a packed template, with the wizard's edited layers; null when it fails.
    virtual std::unique_ptr<TVideoItem> CreateTitleItem(const QString &TemplateFile,
                                                        const QString &LayersData, int32_t Width,
                                                        int32_t Height) = 0;

    // The display name of an effect category (its key when it has none).
    virtual QString EffectsCategoryName(const QString &Category) { return Category; }
    // The display name of an effect preset by its base name, the user's names asked first when
    // UserFirst, the shipped ones first otherwise; empty when it has none.
    virtual QString PresetDisplayName(const QString &, bool /*UserFirst*/) { return {}; }
    // The main window's deinterlacing is on: the preview player deinterlaces too.
    virtual bool Deinterlacing() { return false; }

    virtual TProjectFunnel Funnel() = 0;
    virtual void SetFunnel(const TProjectFunnel &Funnel) = 0;
    virtual void SendEvent(const QString &Name, const QString &Value) = 0;
};
