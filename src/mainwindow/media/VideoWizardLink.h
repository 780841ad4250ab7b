#pragma once
// The main window's one reach into the save-video wizard: its entry routines and, while it is
// open, its progress gauges, mode and DVD aspect choice.
#include <QString>
#include <cstdint>

class TBitmap32;
class TCustomForm;
struct TVideoWizardParams;

enum TCreateVideoPreset : int32_t;

// The starting mode for a kind of export.
int32_t WizardModeFor(TCreateVideoPreset Preset);
void InitWizardParams(TVideoWizardParams &Params);
// Runs the wizard modally; its modal result.
int32_t RunVideoWizard(TCustomForm *Owner, const TVideoWizardParams &Params);

bool WizardOpen();
int32_t WizardMode();
bool WizardDvd16x9();
// Gauge Row (1 to 3) of the progress page, 0 to 1000; 0 without an open wizard.
int32_t WizardGauge(int32_t Row);
void SetWizardGauge(int32_t Row, int32_t Value);
void WizardPreview(const TBitmap32 &Picture);
void WizardFinished(const QString &FileName, bool Success, int32_t PageMode);
