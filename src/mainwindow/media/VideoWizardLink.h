#pragma once
// The main window's one reach into the save-video wizard while it is open: its progress gauges,
// mode, DVD aspect choice, preview and the end of the job.
#include <QString>
#include <cstdint>

class TBitmap32;

bool WizardOpen();
// The mode of the wizard's parameter record (4 for DVD); 0 without an open wizard.
int32_t WizardMode();
bool WizardDvd16x9();
// Gauge Row (1 to 3) of the progress page, 0 to 1000; 0 without an open wizard.
int32_t WizardGauge(int32_t Row);
void SetWizardGauge(int32_t Row, int32_t Value);
void WizardPreview(const TBitmap32 &Picture);
void WizardFinished(const QString &FileName, bool Success, int32_t PageMode);
