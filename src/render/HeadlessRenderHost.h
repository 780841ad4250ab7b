#pragma once
// The host of a job run without windows: a project and its timeline given by the caller, messages
// printed to the log and standard error, questions answered Yes, gauges and the end of the job kept
// for the caller to read. No wizard is open unless the caller says one is.
#include "src/render/RenderHost.h"

#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>

class THeadlessRenderHost : public TRenderHost
{
public:
    // Editor and TimeLine stay the caller's and must outlive the host.
    THeadlessRenderHost(TProjectVideoEditor *AEditor, TTimeLineModel *ATimeLine);
    ~THeadlessRenderHost() override;

    TProjectVideoEditor *Editor() override { return FEditor; }
    TTimeLineModel *TimeLine() override { return FTimeLine; }
    TActionsMusic *ActionsMusic() override { return FActionsMusic.get(); }
    TVyqProjectView *LayerView() override { return nullptr; }
    TFloatPoint PageSize() override { return FPageSize; }
    TPoint StoryBoardRatio() override { return FStoryBoardRatio; }
    bool LayersOn() override { return FLayersOn; }
    bool VideoLayersOn() override { return FVideoLayersOn; }
    QString ProgramTemp() override { return FProgramTemp; }
    void ReloadLayerTemplate() override { ++ReloadCount; }
    void SetFinalDuration(int64_t) override {}
    void StopPreviewPlayers() override { ++PlayersStopCount; }
    bool IsFormCuttingVideoOpen() override { return false; }
    bool IsFormRemovingPausesOpen() override { return false; }
    bool VideoWizardOpen() override { return FWizardOpen; }
    int32_t VideoWizardMode() override { return FWizardMode; }
    bool DvdFormat16x9() override { return FDvd16x9; }
    bool CreateVideoOpen() override { return false; }
    int32_t Gauge(TExportGauge Which) override { return FGauges[size_t(Which)]; }
    void SetGauge(TExportGauge Which, int32_t Value) override { FGauges[size_t(Which)] = Value; }
    void SetVideoWizardPreview(const TBitmap32 &Picture) override;
    void NotifyVideoWizardFinished(const QString &FileName, bool Success, int32_t PageMode) override;
    bool CreateVideoEndConvert(TObject *) override { return false; }
    void ExportFinished(const QString &FileName, bool Success) override;
    // Prints the text, a question only to the log; a question with Yes among its buttons is
    // answered Yes, any other box OK.
    int32_t MessageBox(const QString &Text, uint32_t Flags, const QString &Caption) override;

    TFloatPoint FPageSize{720, 408};
    TPoint FStoryBoardRatio{16, 9};
    bool FLayersOn = true;
    bool FVideoLayersOn = true;
    QString FProgramTemp;
    // Stands in for an open wizard: gauges, preview and the wizard's notice of the end are kept.
    bool FWizardOpen = false;
    int32_t FWizardMode = 0;
    bool FDvd16x9 = true;

    // What the job told its dialog.
    int32_t PreviewCount = 0;
    int32_t ReloadCount = 0;
    int32_t PlayersStopCount = 0;
    bool Finished = false;
    bool FinishedSuccess = false;
    QString FinishedFile;
    int32_t FinishedPageMode = -1;
    QStringList Messages;
    // Called once the job has told its end, so a caller waiting for it needs no polling.
    std::function<void()> OnFinished;

private:
    TProjectVideoEditor *FEditor;
    TTimeLineModel *FTimeLine;
    std::unique_ptr<TActionsMusic> FActionsMusic;
    std::array<int32_t, 6> FGauges{};
};
