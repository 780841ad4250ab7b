#pragma once
// The project wizard's film: the choices it collected, and how they become slides, transitions and
// music tracks of the main window's project. Window-free; the main window answers through the host.
#include "src/project/WizardFileItems.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TProjectWizardHost;
class TTrackList;
class TVideoEffectsManager;

enum class TWizardTransitionKind { None, Random, Set };

struct TWizardTitleChoice {
    bool Present = false;
    QString TemplateFile;
    QString LayersData;
    QString EffectData;
    int32_t Width = 1920;
    int32_t Height = 1080;
    double DurationSec = 7.0;
};

struct TWizardProjectChoices {
    TWizardFileItems Files;
    TWizardTitleChoice StartTitle;
    TWizardTitleChoice FinishTitle;
    const TTrackList *Tracks = nullptr;
    TWizardTransitionKind Transitions = TWizardTransitionKind::None;
    // Catalogue indices of the chosen set, used in turn.
    std::vector<int32_t> TransitionSet;
    // The chosen effect; also the scratch stack of the clip conversions.
    TVideoEffectsManager *Effects = nullptr;
};

// Step of Steps done; false stops adding further files and tracks.
using TWizardProgress = std::function<bool(int32_t Step, int32_t Steps)>;

// Builds the film into the host's project. An exception leaves the host released (its holds off,
// the item list rebuilt) and continues to the caller.
void GenerateWizardProject(TProjectWizardHost &Host, TWizardProjectChoices &Choices,
                           const TWizardProgress &Progress);

// The transition numbers of a set file, one a line; lines that are no number in 0..Count-1 are left
// out. An unreadable file gives none.
std::vector<int32_t> LoadWizardTransitionSet(const QString &FileName, int32_t Count);

// The set's entries in turn, from the first again after the last; 0 for an empty set.
class TWizardTransitionCycle
{
public:
    explicit TWizardTransitionCycle(const std::vector<int32_t> &Set) : FSet(Set) {}
    int32_t Next();

private:
    const std::vector<int32_t> &FSet;
    size_t FIndex = 0;
};

// Whole seconds as "hh:mm:ss".
QString FormatWizardDuration(int64_t Ms);
int64_t WizardFilesDuration(const TWizardFileItems &Items);
// A title's time on the storyboard: its seconds times 1000, truncated.
int64_t WizardTitleDurationMs(double Seconds);
int64_t WizardTracksDuration(const TTrackList *Tracks);

// Sends the event of the funnel that is open (nothing for an unknown kind).
void ReportOpenFunnel(TProjectWizardHost &Host);
// The wizard was cancelled: the open funnel, then the cancel, and a new-project funnel follows.
void ReportWizardCancelled(TProjectWizardHost &Host);
