// How soon the timeline shows a Delete and its Undo on the sound rows: a 32 s film of four 1080p
// clips with sound, music and two sound effects on the music row and a voice-over on the voice row.
// One sound effect is clicked, deleted with the Delete key, and the deletion undone, seven times.
// Each figure runs from the key (or the Undo button) to a paint of the timeline: "first_ms" to the
// first paint after the edit, "settled_ms" to the last one that changed the drawn rows (the picture
// kept afterwards), "changes" counts the paints that changed them. The argument is the number of
// busy processes sharing the processors meanwhile. Goal: settled_ms under 150 on two cores:
//   taskset -c X,Y bench_mainwindow --benchmark_filter=SoundRows
// QV_BENCH_VERBOSE=1 lists every change.
#include "bench/BenchMedia.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Registry.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/SettingsKey.h"
#include "src/mainwindow/EditorModules.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/AddAudioTracks.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/shell/StartScreen.h"
#include "src/mainwindow/shell/UpdateCheck.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/sharedforms/HintOverlays.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

constexpr int32_t Rounds = 7;
// How long the rows are watched after an edit for a later change.
constexpr int32_t WatchMs = 6000;

// Notes each paint of the timeline: after it, the buffer is read once.
class TPaintWatch : public QObject
{
public:
    explicit TPaintWatch(QWidget *W) : FWidget(W) { W->installEventFilter(this); }
    ~TPaintWatch() override { FWidget->removeEventFilter(this); }
    bool Painted = false;

protected:
    bool eventFilter(QObject *, QEvent *E) override
    {
        if (E->type() == QEvent::Paint)
            Painted = true;
        return false;
    }

private:
    QWidget *FWidget;
};

QByteArray BufferHash(TTimeLineEx &Line)
{
    const TBitmap32 &b = Line.TimeLineBuffer();
    return QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char *>(b.Bits()), qsizetype(b.Width()) * b.Height() * 4),
        QCryptographicHash::Md5);
}

struct TShown {
    double FirstMs = -1;
    double SettledMs = -1;
    int32_t Changes = 0;
};

// Serves the queue for WatchMs after Clock's start, noting when the drawn timeline changes.
TShown Watch(TTimeLineEx &Line, TPaintWatch &Paints, const QElapsedTimer &Clock, const QByteArray &Before)
{
    TShown s;
    QByteArray last = Before;
    while (Clock.elapsed() < WatchMs) {
        CheckSynchronize(1);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (!Paints.Painted)
            continue;
        Paints.Painted = false;
        const double at = double(Clock.nsecsElapsed()) / 1e6;
        if (s.FirstMs < 0)
            s.FirstMs = at;
        const QByteArray now = BufferHash(Line);
        if (now != last) {
            if (qEnvironmentVariableIsSet("QV_BENCH_VERBOSE"))
                fprintf(stderr, "  change at %.1f ms\n", at);
            last = now;
            s.SettledMs = at;
            ++s.Changes;
        }
    }
    return s;
}

class TSoundProject
{
public:
    bool Make(benchmark::State &State)
    {
        const QStringList sine = {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i")};
        for (int i = 0; i < 4; ++i) {
            Clips << Dir.filePath(QStringLiteral("clip%1.mp4").arg(i));
            if (!bench::MakeClip(Clips.back(), 8, 300 + 100 * i)) {
                State.SkipWithError("the clips could not be made");
                return false;
            }
        }
        const auto Audio = [&](const char *Name, int Seconds, int Tone) {
            const QString f = Dir.filePath(QLatin1String(Name));
            return bench::Ffmpeg(sine +
                                 QStringList{QStringLiteral("sine=f=%1:r=44100:d=%2").arg(Tone).arg(Seconds),
                                             QStringLiteral("-ac"), QStringLiteral("2"), f})
                       ? f
                       : QString();
        };
        Music = Audio("music.mp3", 24, 440);
        Effects = {Audio("effect1.mp3", 2, 880), Audio("effect2.mp3", 2, 990)};
        Voice = Audio("voice.mp3", 20, 220);
        if (Music.isEmpty() || Effects.contains(QString()) || Voice.isEmpty()) {
            State.SkipWithError("the sounds could not be made");
            return false;
        }
        static TEditorModules *Modules = new TEditorModules(false);
        (void)Modules;
        InstallVideoItemServices();
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        // No box, hint overlay or start screen stops the window: as the window tests bring it up.
        TRegistry reg;
        if (OpenSettingsKey(&reg)) {
            StoreUpdateCheck(reg, Now());
            for (THintOverlayKind kind :
                 {THintOverlayKind::Transition, THintOverlayKind::Cutting, THintOverlayKind::Effects,
                  THintOverlayKind::Titles, THintOverlayKind::TextTitles})
                reg.WriteBool(HintOverlayValueName(kind), true);
            for (const char *seen : {"ShowFirstSave", "FormHintStretchInFrame", "FormHintPanZoomVideoShow",
                                     "FormHintPanZoomPhotoShow", "FormHintVideoLayersShow"})
                reg.WriteBool(QString::fromLatin1(seen), true);
            if (reg.ValueExists(QStringLiteral("LastBackupFile")))
                reg.DeleteValue(QStringLiteral("LastBackupFile"));
        }
        MainFormCreated = false;
        Form = std::make_unique<TMainForm>(nullptr, QStringList{});
        SetStartScreenAtFirstShow(*Form, false);
        Form->FormShow(nullptr);
        Form->SetBounds(0, 0, 1280, 800);
        Form->Show();
        TMainForm &f = *Form;
        f.AddFilesQueue()->AddFiles(Clips, false);
        const auto *timer = dynamic_cast<TTimer *>(f.FindComponent(QStringLiteral("TimerAddNewFiles")));
        if (!timer || !bench::RunUntil([&] { return Model().FrameList()->Count() == 4 && !timer->Enabled(); },
                                       120000)) {
            State.SkipWithError("the clips were not added");
            return false;
        }
        AddMusic(*f.AddFilesQueue(), {Music}, nullptr, true, 0);
        AddMusic(*f.AddFilesQueue(), {Effects[0]}, nullptr, true, 25000);
        AddMusic(*f.AddFilesQueue(), {Effects[1]}, nullptr, true, 28500);
        AddMusic(*f.AddFilesQueue(), {Voice}, nullptr, false, 4000);
        if (Model().TrackList()->Count() != 3 || Model().RecordsTrackList()->Count() != 1) {
            State.SkipWithError("the sounds were not added");
            return false;
        }
        f.TimeLineControl()->SetMode(tlmTimeLine);
        TTimeLineBlock &b = *f.TimeLineControl()->TimeLineBlock();
        // The whole film in sight.
        while (b.TimeToPx(33000) > f.TimeLineControl()->Width() - TimeLineLeftPanel - 40 && b.Scale() > 0.01)
            b.ScaleDown();
        f.TimeLineControl()->Resize();
        f.ClearHistory();
        // The waveforms and thumbnails of the start are made before anything is timed.
        bench::RunUntil([] { return false; }, 8000);
        return true;
    }

    TTimeLineModel &Model() const { return *Form->TimeLineControl()->Model(); }

    // A press and a release on the music row at Ms, the row scrolled into sight.
    void ClickMusicAt(int64_t Ms)
    {
        TTimeLineEx &line = *Form->TimeLineControl();
        TTimeLineBlock &b = *line.TimeLineBlock();
        TTimeLineLayerTracks &row = *b.LayerMusic;
        if (row.Top() + row.Height() > line.Height() - 12)
            if (TImageScrollBar *bar = line.VertScrollBar())
                bar->SetPosition(bar->Max());
        line.Resize();
        QCoreApplication::processEvents();
        const QPointF local(TimeLineLeftPanel + b.TimeToPx(Ms) - b.HPos(), row.Top() + 20);
        QWidget *w = line.Widget();
        const QPointF global = w->mapToGlobal(local);
        Mouse->SetCursorPos(TPoint{int32_t(global.x()), int32_t(global.y())});
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, local, global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::LeftButton,
                          Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        }
    }

    void PressDelete()
    {
        QWidget *w = Form->TimeLineControl()->Widget();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(w, &up);
    }

    QTemporaryDir Dir;
    QStringList Clips, Effects;
    QString Music, Voice;
    std::unique_ptr<TApplication> FApplication;
    std::unique_ptr<TMainForm> Form;
};

// With QV_BENCH_PERF_FIFO naming the control fifo of "perf record -D -1 --control fifo:...", the
// profile covers the edits and their watch only.
class TPerfControl
{
public:
    TPerfControl() : FFile(qEnvironmentVariable("QV_BENCH_PERF_FIFO"))
    {
        if (!FFile.fileName().isEmpty())
            FFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    void Set(bool On)
    {
        if (FFile.isOpen())
            FFile.write(On ? "enable\n" : "disable\n");
    }

private:
    QFile FFile;
};

// Processes that keep the processors busy, as other programs of a busy machine do; they run on
// the processors this one may use and end with it.
class TBusyMachine
{
public:
    explicit TBusyMachine(int32_t Spinners)
    {
        for (int32_t i = 0; i < Spinners; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            p->waitForStarted();
            FSpinners.push_back(std::move(p));
        }
    }
    ~TBusyMachine()
    {
        for (auto &p : FSpinners) {
            p->kill();
            p->waitForFinished();
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> FSpinners;
};

// The argument: how many busy processes share the processors meanwhile.
void BM_SoundRowsDeleteUndo(benchmark::State &State)
{
    TSoundProject p;
    if (!p.Make(State))
        return;
    TBusyMachine busy(int32_t(State.range(0)));
    TPerfControl perf;
    TTimeLineEx &line = *p.Form->TimeLineControl();
    TPaintWatch paints(line.Widget());
    std::vector<double> delFirst, delSettled, undoFirst, undoSettled, delChanges, undoChanges;
    for (auto _ : State) {
        for (int32_t r = 0; r < Rounds; ++r) {
            p.ClickMusicAt(26000);
            bench::RunUntil([] { return false; }, 1000);
            if (p.Model().IsTracksSelect() <= 0) {
                State.SkipWithError("the click selected no sound effect");
                return;
            }
            QByteArray before = BufferHash(line);
            perf.Set(true);
            QElapsedTimer clock;
            clock.start();
            p.PressDelete();
            TShown d = Watch(line, paints, clock, before);
            if (p.Model().TrackList()->Count() != 2) {
                State.SkipWithError("the Delete took no track");
                return;
            }
            before = BufferHash(line);
            clock.start();
            p.Form->SpeedButtonUndoClick();
            TShown u = Watch(line, paints, clock, before);
            perf.Set(false);
            if (p.Model().TrackList()->Count() != 3) {
                State.SkipWithError("the Undo brought no track back");
                return;
            }
            delFirst.push_back(d.FirstMs);
            delSettled.push_back(d.SettledMs);
            delChanges.push_back(d.Changes);
            undoFirst.push_back(u.FirstMs);
            undoSettled.push_back(u.SettledMs);
            undoChanges.push_back(u.Changes);
        }
    }
    State.counters["delete_first_ms"] = bench::Median(delFirst);
    State.counters["delete_settled_ms"] = bench::Median(delSettled);
    State.counters["delete_changes"] = bench::Median(delChanges);
    State.counters["undo_first_ms"] = bench::Median(undoFirst);
    State.counters["undo_settled_ms"] = bench::Median(undoSettled);
    State.counters["undo_changes"] = bench::Median(undoChanges);
    State.counters["delete_settled_max_ms"] = *std::max_element(delSettled.begin(), delSettled.end());
    State.counters["undo_settled_max_ms"] = *std::max_element(undoSettled.begin(), undoSettled.end());
}
BENCHMARK(BM_SoundRowsDeleteUndo)->Arg(0)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
