/*
 * Gives the project wizard fixed answers and empty bodies in place of a main window. The one state
 * it holds is Music, handed out by reference, so whatever the wizard writes to its host's track
 * list can be read back afterwards.
 */
#pragma once
// A project wizard host that answers without a main window and keeps nothing.
#include "src/start/ProjectWizardHost.h"
#include "src/timeline/MusicTrack.h"

#include <memory>

class TStubWizardHost : public TProjectWizardHost
{
public:
    bool StartScreenShown() override { return false; }
    void NewProject() override {}
    void BeginGeneration() override {}
    void EndGeneration(bool) override {}
    int32_t TransitionCatalogueCount() override { return 10; }
    int32_t SlideCount() override { return 0; }
    void FitZoomToDuration(int64_t) override {}
    // The item comes in by value, so it is destroyed when the call returns, even though the answer
    // reports success.
    bool AppendItem(std::unique_ptr<TVideoItem>, const TWizardSlideIcons &) override { return true; }
    void CorrectLastTransition() override {}
    void SetSlideTransition(int32_t, int32_t, int32_t) override {}
    TTrackList &MusicList() override { return Music; }
    void FinishGeneration() override {}
    std::unique_ptr<TVideoItem> CreateTitleItem(const QString &, const QString &, int32_t, int32_t) override
    {
        return nullptr;
    }
    TProjectFunnel Funnel() override { return {}; }
    void SetFunnel(const TProjectFunnel &) override {}
    void SendEvent(const QString &, const QString &) override {}

    TTrackList Music;
};
