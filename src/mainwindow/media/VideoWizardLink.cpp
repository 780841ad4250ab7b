/*
 * The main window reaches the save-video wizard through these free functions and keeps no pointer
 * to it. The queries and the gauge setter ask OpenVideoWizard anew on each call, so a wizard
 * closed in between just gives the fallback answer. Preview pictures and the end of a job go
 * straight on to the wizard's own functions.
 */
#include "src/mainwindow/media/VideoWizardLink.h"

#include "platform/vcl/SkinControls.h"
#include "src/export/VideoWizard.h"

namespace
{

// Rows count from 1; for others, such as 0 or 4, the null result makes WizardGauge answer 0 and
// SetWizardGauge do nothing.
TsGauge *GaugeOf(TFormVideoWizard &Wizard, int32_t Row)
{
    switch (Row) {
    case 1:
        return Wizard.GaugeProgress1;
    case 2:
        return Wizard.GaugeProgress2;
    case 3:
        return Wizard.GaugeProgress3;
    default:
        return nullptr;
    }
}

} // namespace

bool WizardOpen()
{
    return OpenVideoWizard() != nullptr;
}

int32_t WizardMode()
{
    const TFormVideoWizard *wizard = OpenVideoWizard();
    return wizard ? wizard->VideoWizardParams.Mode : 0;
}

// 16:9 is the fallback: false needs an open wizard whose button exists and is unchecked.
bool WizardDvd16x9()
{
    const TFormVideoWizard *wizard = OpenVideoWizard();
    return !wizard || !wizard->ButtonFormatDVD16x9 || wizard->ButtonFormatDVD16x9->Checked();
}

int32_t WizardGauge(int32_t Row)
{
    TFormVideoWizard *wizard = OpenVideoWizard();
    const TsGauge *gauge = wizard ? GaugeOf(*wizard, Row) : nullptr;
    return gauge ? gauge->Progress() : 0;
}

void SetWizardGauge(int32_t Row, int32_t Value)
{
    TFormVideoWizard *wizard = OpenVideoWizard();
    if (TsGauge *gauge = wizard ? GaugeOf(*wizard, Row) : nullptr)
        gauge->SetProgress(Value);
}

void WizardPreview(const TBitmap32 &Picture)
{
    SetVideoWizardPreview(Picture);
}

void WizardFinished(const QString &FileName, bool Success, int32_t PageMode)
{
    NotifyVideoWizardFinished(FileName, Success, PageMode);
}
