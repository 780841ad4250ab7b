#pragma once
// The main window's answer to the project wizard while it builds a film.
#include "src/start/ProjectWizardHost.h"

#include <memory>

class TEditTransaction;
class TMainForm;

class TMainFormProjectWizardHost : public TProjectWizardHost
{
public:
    explicit TMainFormProjectWizardHost(TMainForm &Form);
    ~TMainFormProjectWizardHost() override;

    bool StartScreenShown() override;
    void NewProject() override;
    void BeginGeneration() override;
    void EndGeneration(bool Failed) override;
    int32_t TransitionCatalogueCount() override;
    int32_t SlideCount() override;
    void FitZoomToDuration(int64_t DurationMs) override;
    bool AppendItem(std::unique_ptr<TVideoItem> Item, const TWizardSlideIcons &Icons) override;
    void CorrectLastTransition() override;
    void SetSlideTransition(int32_t Slide, int32_t Index, int32_t Duration) override;
    TTrackList &MusicList() override;
    void FinishGeneration() override;
    std::unique_ptr<TVideoItem> CreateTitleItem(const QString &TemplateFile, const QString &LayersData,
                                                int32_t Width, int32_t Height) override;
    QString EffectsCategoryName(const QString &Category) override;
    QString PresetDisplayName(const QString &BaseName, bool UserFirst) override;
    bool Deinterlacing() override;
    TProjectFunnel Funnel() override;
    void SetFunnel(const TProjectFunnel &Funnel) override;
    void SendEvent(const QString &Name, const QString &Value) override;

private:
    TMainForm &FForm;
    std::unique_ptr<TEditTransaction> FEdit;
    // The window keeps its own funnel out of reach; the wizard's part of it is kept here.
    TProjectFunnel FFunnel;
};

// File > the wizard: collects the film and builds it into the project.
void OpenProjectWizard(TMainForm &Form);
