/*
 * Builds a project on the host from the wizard's choices: an optional start title, a slide for
 * each usable file, an optional finish title, transitions, and then the music laid end to end. A
 * scope object brackets the run with BeginGeneration and EndGeneration and reports whether the end
 * was reached. The progress callback is asked before each step, and a refusal ends the files or
 * the music, not the whole run. The remaining functions add up and format durations, read
 * transition sets and send the events that tell how a project ended.
 */
#include "src/start/ProjectWizardGeneration.h"

#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/start/ProjectWizardHost.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <random>

namespace
{

// A title counts only while its template exists as a file, so a stale path is skipped without an
// error.
bool TitleWanted(const TWizardTitleChoice &Title)
{
    return Title.Present && !Title.TemplateFile.isEmpty() && QFileInfo(Title.TemplateFile).isFile();
}

void AddTitle(TProjectWizardHost &Host, const TWizardTitleChoice &Title)
{
    std::unique_ptr<TVideoItem> card =
        Host.CreateTitleItem(Title.TemplateFile, Title.LayersData, Title.Width, Title.Height);
    if (!card)
        return;
    card->Duration = WizardTitleDurationMs(Title.DurationSec);
    // The transition may take at most half the card: with a card of 3000 and a transition of 2000,
    // it is cut to 1500.
    if (card->Duration / 2 < card->Transition.Duration)
        card->Transition.Duration = int32_t(card->Duration / 2);
    card->EffectsData = Title.EffectData;
    TWizardSlideIcons icons;
    icons.Effect = !Title.EffectData.isEmpty();
    Host.AppendItem(std::move(card), icons);
}

// Holds of the host are released however the generation ends.
class TGenerationScope
{
public:
    explicit TGenerationScope(TProjectWizardHost &Host) : FHost(Host) { FHost.BeginGeneration(); }
    // The argument is true when Done was not reached, which is how the host learns that an
    // exception ended the run.
    ~TGenerationScope() { FHost.EndGeneration(!FDone); }
    // A copy would call EndGeneration a second time.
    TGenerationScope(const TGenerationScope &) = delete;
    TGenerationScope &operator=(const TGenerationScope &) = delete;
    void Done() { FDone = true; }

private:
    TProjectWizardHost &FHost;
    bool FDone = false;
};

// Goes over all slides the host holds, titles included, so it has to run after the last slide is
// appended.
void AssignTransitions(TProjectWizardHost &Host, const TWizardProjectChoices &Choices)
{
    TWizardTransitionCycle cycle(Choices.TransitionSet);
    std::mt19937 random{std::random_device{}()};
    const int32_t count = Host.TransitionCatalogueCount();
    const int32_t slides = Host.SlideCount();
    for (int32_t i = 0; i < slides; ++i) {
        switch (Choices.Transitions) {
        case TWizardTransitionKind::None:
            Host.SetSlideTransition(i, -1, 0);
            break;
        case TWizardTransitionKind::Random: {
            // The catalogue's last entry is never drawn.
            std::uniform_int_distribution<int32_t> draw(0, std::max(count - 2, 0));
            Host.SetSlideTransition(i, draw(random), -1);
            break;
        }
        case TWizardTransitionKind::Set:
            Host.SetSlideTransition(i, cycle.Next(), -1);
            break;
        }
    }
}

} // namespace

// Hands out the set in order and starts over at its end: 4, 7 gives 4, 7, 4. An empty set gives 0.
int32_t TWizardTransitionCycle::Next()
{
    if (FSet.empty())
        return 0;
    if (FIndex >= FSet.size())
        FIndex = 0;
    return FSet[FIndex++];
}

void GenerateWizardProject(TProjectWizardHost &Host, TWizardProjectChoices &Choices,
                           const TWizardProgress &Progress)
{
    if (Host.StartScreenShown())
        Host.NewProject();
    // Used when the choices bring no effects manager of their own.
    TVideoEffectsManager scratch;
    TVideoEffectsManager &effects = Choices.Effects ? *Choices.Effects : scratch;
    TGenerationScope scope(Host);

    effects.ResetSysEffects();
    const bool withEffect = effects.ImageEffectsCount() > 0;
    const bool startTitle = TitleWanted(Choices.StartTitle);
    const int32_t trackCount = Choices.Tracks ? Choices.Tracks->Count() : 0;
    // Must match the calls to advance. The finish title counts as soon as it is present, even
    // without its template, because its step is taken then too. Three files, two tracks and both
    // titles make 7.
    const int32_t steps = int32_t(Choices.Files.size()) + trackCount + (Choices.FinishTitle.Present ? 1 : 0) +
                          (startTitle ? 1 : 0);
    int32_t step = 0;
    // Without a callback the run cannot be cancelled.
    const auto advance = [&] { return !Progress || Progress(++step, steps); };

    if (startTitle) {
        // The answer is not used here; a cancel takes effect at the first file.
        advance();
        AddTitle(Host, Choices.StartTitle);
    }
    // Lets the loop recognise the first clip that really gets in, even if files before it were
    // skipped, and fit the zoom to it once.
    const int32_t before = Host.SlideCount();
    bool stopped = false;
    for (const TWizardFileItem &file : Choices.Files) {
        if (!advance()) {
            stopped = true;
            break;
        }
        std::unique_ptr<TVideoItem> clip;
        int64_t length = 0;
        if (file.IsVideoFile) {
            if (auto video = CreateVideoItemFromWizardItem(file, effects)) {
                length = video->CutEnd - video->CutBegin;
                clip = std::move(video);
            }
        } else if (auto photo = CreatePhotoItemFromWizardItem(file, effects)) {
            length = photo->Duration;
            clip = std::move(photo);
        }
        if (clip) {
            if (Host.SlideCount() == before)
                Host.FitZoomToDuration(length);
            TWizardSlideIcons icons;
            icons.Crop = clip->CropInfo.FApply;
            icons.Effect = withEffect;
            icons.Rotate = file.RotateAngle > 0;
            Host.AppendItem(std::move(clip), icons);
        } else if (AppLog) {
            AppLog->LogI(QStringLiteral("Wizard: skipped %1").arg(file.FileName));
        }
        if (Host.SlideCount() > 0)
            Host.CorrectLastTransition();
    }
    // The finish title comes even after a cancel, so the film stays whole.
    if (Choices.FinishTitle.Present) {
        advance();
        if (TitleWanted(Choices.FinishTitle)) {
            AddTitle(Host, Choices.FinishTitle);
            if (Host.SlideCount() > 1)
                Host.CorrectLastTransition();
        }
    }
    AssignTransitions(Host, Choices);

    TTrackList &music = Host.MusicList();
    int64_t start = 0;
    // After a cancel among the files no music is added. A cancel here keeps the tracks so far and
    // still finishes the project.
    for (int32_t i = 0; i < trackCount && !stopped; ++i) {
        if (!advance())
            break;
        const TMusicTrack *source = Choices.Tracks->GetTrack(i);
        if (!source)
            continue;
        auto track = std::make_unique<TMusicTrack>(&music);
        track->Assign(source);
        // Set after Assign, so that the source's own start does not replace the computed one.
        track->SetTimeStart(start);
        const float speed = source->Speed() > 0 ? source->Speed() : 1.0f;
        // The next track starts where this one ends as played: a cut of 60000 at speed 1.5 takes
        // 40000. A speed of 0 or less counts as 1, which also avoids the division by zero.
        start += int64_t(std::trunc(double(source->CutEnd - source->CutBegin) / double(speed)));
        if (track->VolumeMapControl()) {
            track->VolumeMapControl()->AddDefPoint(track->CutBegin);
            track->VolumeMapControl()->AddDefPoint(track->CutEnd);
        }
        track->FaderIn = music.FadersEnabled() ? music.FadersStart() : 0;
        track->FaderOut = music.FadersEnabled() ? music.FadersEnd() : 0;
        track->VolumeTrack = music.Volume();
        // The list takes over the track.
        music.AddTrack(track.release(), true);
    }
    Host.FinishGeneration();
    // Reports how the previous project ended, so it must come before SetFunnel overwrites that
    // state.
    ReportOpenFunnel(Host);
    Host.SetFunnel(TProjectFunnel{3, false, false});
    scope.Done();
}

// Reads one transition index per line. Blank lines, other text and values outside 0 to Count - 1
// are dropped, and an unreadable file gives an empty set.
std::vector<int32_t> LoadWizardTransitionSet(const QString &FileName, int32_t Count)
{
    std::vector<int32_t> result;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // A set is a short list; anything longer is not one.
    const QByteArray text = file.read(1 << 20);
    for (const QByteArray &line : text.split('\n')) {
        bool ok = false;
        const int32_t value = QString::fromLatin1(line).trimmed().toInt(&ok);
        if (ok && value >= 0 && value < Count)
            result.push_back(value);
    }
    return result;
}

// Whole seconds, rounded down: 3725999 gives 01:02:05. Negative values show as zero, and the hours
// do not wrap at 24.
QString FormatWizardDuration(int64_t Ms)
{
    const int64_t s = std::max<int64_t>(Ms, 0) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

int64_t WizardFilesDuration(const TWizardFileItems &Items)
{
    int64_t sum = 0;
    for (const TWizardFileItem &item : Items)
        sum += item.Duration;
    return sum;
}

int64_t WizardTitleDurationMs(double Seconds)
{
    // Cuts off fractions of a millisecond: 1.2345 seconds become 1234.
    return int64_t(std::trunc(Seconds * 1000.0));
}

// A null list gives 0, and null tracks are passed over.
int64_t WizardTracksDuration(const TTrackList *Tracks)
{
    int64_t sum = 0;
    for (int32_t i = 0; Tracks && i < Tracks->Count(); ++i)
        if (const TMusicTrack *t = Tracks->GetTrack(i))
            sum += t->CutEnd - t->CutBegin;
    return sum;
}

// Sends one event for the project now open. A created video outranks a saved project, and with
// neither the event names the cancel. Other kinds send nothing.
void ReportOpenFunnel(TProjectWizardHost &Host)
{
    const TProjectFunnel f = Host.Funnel();
    QString name, last;
    switch (f.Kind) {
    case 1:
        name = QStringLiteral("FnNewProject");
        last = QStringLiteral("Cancel");
        break;
    case 2:
        name = QStringLiteral("FnOpenProject");
        last = QStringLiteral("Cancel");
        break;
    case 3:
        name = QStringLiteral("FnFastVideo");
        last = QStringLiteral("CancelProject");
        break;
    default:
        return;
    }
    Host.SendEvent(name, f.VideoCreated ? QStringLiteral("SaveVideo")
                         : f.Saved      ? QStringLiteral("SaveProject")
                                        : last);
}

void ReportWizardCancelled(TProjectWizardHost &Host)
{
    // The open project's outcome goes out first, while its funnel state is still there; the
    // cancelled dialog is then reported and the state starts again as kind 1.
    ReportOpenFunnel(Host);
    Host.SendEvent(QStringLiteral("FnFastVideo"), QStringLiteral("CancelDialog"));
    Host.SetFunnel(TProjectFunnel{1, false, false});
}
