#pragma once
// What the render form reads of the main window and tells the export dialog, answered by the main
// window, the open save-video wizard and the open older create-video dialog.
#include "src/render/RenderHost.h"

class TMainForm;

class TMainFormRenderHost : public TRenderHost
{
public:
    explicit TMainFormRenderHost(TMainForm &Form) : FForm(Form) {}

    TProjectVideoEditor *Editor() override;
    TTimeLineModel *TimeLine() override;
    TActionsMusic *ActionsMusic() override;
    TVyqProjectView *LayerView() override;
    TFloatPoint PageSize() override;
    TPoint StoryBoardRatio() override;
    bool LayersOn() override;
    bool VideoLayersOn() override;
    QString ProgramTemp() override;
    void ReloadLayerTemplate() override;
    void SetFinalDuration(int64_t Microseconds) override;
    void StopPreviewPlayers() override;

    bool IsFormCuttingVideoOpen() override;
    bool GetVideoBitmap(int64_t Position, TBitmap32 &Bitmap) override;
    bool IsFormRemovingPausesOpen() override;

    bool VideoWizardOpen() override;
    int32_t VideoWizardMode() override;
    bool DvdFormat16x9() override;
    bool CreateVideoOpen() override;
    int32_t Gauge(TExportGauge Which) override;
    void SetGauge(TExportGauge Which, int32_t Value) override;
    void SetVideoWizardPreview(const TBitmap32 &Picture) override;
    void NotifyVideoWizardFinished(const QString &FileName, bool Success, int32_t PageMode) override;
    bool CreateVideoEndConvert(TObject *Sender) override;

    int32_t MessageBox(const QString &Text, uint32_t Flags, const QString &Caption) override;

private:
    TMainForm &FForm;
};
