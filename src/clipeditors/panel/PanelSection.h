#pragma once
// A section of the clip properties panel: its controls live in one of the frame's section panels;
// the frame refreshes it from the selected clip, translates it and, before it hides, has it store
// what it still holds.
#include <memory>

class TFormOptions;
class TOptionsPanelHost;
class TPanelServices;

class TPanelSection
{
public:
    explicit TPanelSection(TFormOptions &Form) : Form(Form) {}
    virtual ~TPanelSection() = default;
    TPanelSection(const TPanelSection &) = delete;
    TPanelSection &operator=(const TPanelSection &) = delete;

    // Fills the controls from the selected clip; the frame has raised FRefrData.
    virtual void Refresh() = 0;
    // Re-applies texts the form's translation does not reach (hints, list items).
    virtual void InitLangResource() {}
    // Runs the section's pending timers at once.
    virtual void FlushPending() {}

protected:
    TPanelServices &Services() const;
    TOptionsPanelHost *Host() const;

    TFormOptions &Form;
};

// The sections other files build, each into its place of the frame (PanelSpeed, PanelMotion,
// PanelEditFlip with PanelEditBackground, PanelQuality, PanelImprovement); null: not built yet.
std::unique_ptr<TPanelSection> MakeSpeedSection(TFormOptions &Form);
std::unique_ptr<TPanelSection> MakeMotionSection(TFormOptions &Form);
std::unique_ptr<TPanelSection> MakeBackgroundSection(TFormOptions &Form);
std::unique_ptr<TPanelSection> MakeImageSection(TFormOptions &Form);
std::unique_ptr<TPanelSection> MakeEnhanceSection(TFormOptions &Form);
std::unique_ptr<TPanelSection> MakeFiltersSection(TFormOptions &Form);
