#include "src/mainwindow/media/VideoWizardLink.h"

#include "src/export/VideoWizardParams.h"

int32_t WizardModeFor(TCreateVideoPreset Preset)
{
    switch (Preset) {
    case CRV_AVI:
        return 5;
    case CRV_DVD:
        return 4;
    case CRV_DEVICES:
        return 2;
    case CRV_INTERNET:
        return 3;
    case CRV_OTHER:
        return 6;
    default:
        return 1;
    }
}

void InitWizardParams(TVideoWizardParams &Params)
{
    Params = TVideoWizardParams{};
}

int32_t RunVideoWizard(TCustomForm *, const TVideoWizardParams &)
{
    return vwrClosed;
}

bool WizardOpen()
{
    return false;
}

int32_t WizardMode()
{
    return 0;
}

bool WizardDvd16x9()
{
    return true;
}

int32_t WizardGauge(int32_t)
{
    return 0;
}

void SetWizardGauge(int32_t, int32_t) {}

void WizardPreview(const TBitmap32 &) {}

void WizardFinished(const QString &, bool, int32_t) {}
