// The clip-by-clip audio job of the developer panel: each clip's sound (its own, its attached
// pieces or silence) cut to its slot and padded with silence into a piece file, the crossfade
// windows between the clips, and, with project music, the music mix that starts the video.
#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/ffmedia/FFJoiner.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FolderHelpers.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SystemRoutines.h"
#include "src/presets/wz_Codecs.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/render/ClipFileFacts.h"
#include "src/render/ExportJob.h"
#include "src/render/ExportQueries.h"
#include "src/render/FrmMainShared.h"
#include "src/render/RenderHost.h"
#include "src/render/Video.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUuid>
#include <cmath>

namespace
{

using frmmain::RoundEven;

// The path is joined without a separator, so ProgramFolder has to end with one.
QString SilenceFile()
{
    return ProgramFolder + QStringLiteral("Data/Media/Silent.flac");
}

// Length in microseconds of the file's first audio stream, or of the whole file when that is not
// known; 0 when the file cannot be read.
int64_t GetDurration(const QString &FileName)
{
    // A decoder of its own for each call, so measuring disturbs neither the converter nor the
    // encoder; the price is that the file is opened anew each time.
    TFFDecoder decoder;
    if (!decoder.LoadFile(FileName))
        return 0;
    TAudioStreamInfo audio;
    if (decoder.GetFirstAudioStreamInfo(audio) && audio.Duration > 0)
        return audio.Duration;
    // A negative length, as for an unknown one, becomes 0, which callers treat like an unreadable
    // file.
    return std::max<int64_t>(0, decoder.GetFileStreamInfo().Duration);
}

} // namespace

// Builds one FConverter task for each clip, then takes one of two ways: without project music the
// converter is started here, with it StartMusicMix sets up and starts FFEncoder.
// ButtonAudioItemsClick must have trimmed the attached pieces before, because AddClipSoundTask
// reads their EndFile names.
void TExportJob::StartAudioCreate()
{
    EnterStage(TExportStage::Audio);
    try {
        LogMemo(QStringLiteral("StartAudioCreate Bgn"));
        LogMemo(QStringLiteral("Склеиваем аудио."));
        // The piece names are appended directly to this string, so WorkFolder has to end with a
        // separator.
        const QString folder = WorkFolder;
        if (!QDir().mkpath(folder)) {
            FailJob(QStringLiteral("TfrmMain.StartAudioCreate"), QStringLiteral("Не удалось создать папку."));
            return;
        }
        AudioGauge.SetPosition(0);
        VideoGauge.SetPosition(0);
        ProgressVideo = 0;
        ProgressAudio = 0;
        StopConvert = false;
        FAddAudio = true;
        // Where the next clip starts in the film, in microseconds; AddClipSoundTask moves it on
        // with each clip.
        int64_t position = 0;
        // The converter is stopped and its tasks are dropped before FClipJoiners is cleared below,
        // because those tasks read the joiners by name.
        FConverter->Stop(true);
        FConverter->ClearTasks();
        FFadePositions.clear();
        FReadSizeDecoder.clear();
        ConvertDurration = 0;
        // One joiner for each clip's task: a joiner that a task reads takes no further files.
        FClipJoiners.clear();
        // One or two channels count as stereo here, and the pieces are then written with two.
        const bool stereo = ConvertOO.AudioChannels < 3;

        for (size_t i = 0; i < VideoList.size(); ++i) {
            // Lets a pending click on Stop or the program's end come through between clips; the
            // tests after it act on what these events changed.
            QCoreApplication::processEvents();
            // The application's end stops the job as Stop does: its part files go.
            if (!Ended() && Application != nullptr && Application->Terminated())
                Stop();
            if (StopConvert || Ended())
                return;
            // On false AddClipSoundTask has already called FailJob, so there is nothing left to
            // report here.
            if (!AddClipSoundTask(i, folder, position, stereo))
                return;
        }
        LogMemo(QString());
        LogMemo(QStringLiteral("***Can do convert."));
        LogMemo(QString());

        TProjectVideoEditor *editor = FExportSource.Editor();
        if (editor == nullptr || !editor->AudioList || editor->AudioList->AudioFiles.empty()) {
            // The pieces are made; their end runs the clip sound pass.
            FConverterFinishedOld = true;
            if (StopConvert)
                return;
            // With no tasks the converter would send no end event, so the pass is marked finished
            // directly.
            if (FConverter->TasksCount() == 0)
                FConverterFinished = true;
            else
                FConverter->Start(std::max(1, GetProcessorCount()));
            LogMemo(QStringLiteral("StartAudioCreate End"));
            return;
        }
        StartMusicMix(*editor);
    } catch (const Exception &E) {
        LogMemo(QStringLiteral("StartAudioCreate Exception"));
        if (AppLog != nullptr)
            AppLog->LogE(QStringLiteral("TfrmMain.StartAudioCreate exception: ") + E.Message());
    }
}

// Settles what later steps rely on: a clip found to have no sound is switched to tmReplace, so
// that attached pieces or silence fill its slot, and its times are converted to playing speed.
// Returns whether the clip is a disc title.
bool TExportJob::MeasureClipSound(TVideo &clip)
{
    // A disc title's cut is measured by the older library, in the title's own times.
    const bool disc = clip.isDVD;
    if (disc) {
        // The measuring call stands first in the condition because it must run whatever the mode
        // is; it does more than answer the question.
        if (!MeasureDiscClipSound(clip) && clip.Audio->Mode != render::tmReplace)
            clip.Audio->Mode = render::tmReplace;
    }
    // Stays null for a disc title, so each later use of file has to be kept behind the test for
    // disc.
    const TClipFileFacts *file = disc ? nullptr : &ClipFiles->Find(clip.FileName);
    if (file != nullptr) {
        if (!file->Opened)
            LogMemo(QStringLiteral("Ошибка открытия файла ") + clip.FileName);
        if (file->AudioStreams == 0 && clip.Audio->Mode != render::tmReplace)
            clip.Audio->Mode = render::tmReplace;
    }
    LogMemo(QStringLiteral("Загружаем файл"));
    LogMemo(QStringLiteral("Вычисляем стартовую позицию"));
    LogMemo(QStringLiteral("Вычисляем конечную позицию"));
    if (!disc) {
        // A length of -1 means up to the end of the source: a 60 s file started at 10 s gets 50 s.
        if (clip.OrigTimeLength == -1)
            clip.OrigTimeLength = file->Video.Duration - clip.OrigTimeStart;
        // The Orig times stay in the source's own time, the others are as played. At speed 2 a
        // start of 10 s and a length of 50 s become 5 s and 25 s. A speed of 0 or less counts as
        // 1.
        const double speed = clip.FSpeedVideo > 0 ? double(clip.FSpeedVideo) : 1.0;
        clip.TimeStart = RoundEven(double(clip.OrigTimeStart) / speed);
        clip.TimeLength = RoundEven(double(clip.OrigTimeLength) / speed);
    }
    return disc;
}

// Turns clip i into one converter task: it collects the sound in a joiner, limits the transition,
// pads with silence, records the crossfade window and sets the output file. position comes in as
// the clip's start and goes out as the next clip's. Each false return follows a FailJob, so
// callers need not report it.
bool TExportJob::AddClipSoundTask(size_t i, const QString &folder, int64_t &position, bool stereo)
{
    TVideo &clip = *VideoList[i];
    // Must come first, as it may change the clip's mode and sets the TimeLength used for padding
    // and fades below.
    const bool disc = MeasureClipSound(clip);
    LogMemo(QStringLiteral("Загружаем лист аудио"));
    TOldOutputOptions record;
    InitOldOutputOptions(record);
    record.AudioSampleRate = ConvertOO.AudioSampleRate;
    auto joiner = std::make_unique<TFFJoiner>();
    // Length of what the joiner holds so far, in microseconds; it decides how much silence is
    // added.
    int64_t measured = 0;
    QString mapOption;
    // A file the joiner refuses (a missing silence file among them) stops the job with its
    // error: returning quietly would leave the export waiting for a sound never made.
    auto add = [&](const QString &File) {
        if (!joiner->Add(File)) {
            LogMemo(QString());
            LogMemo(QStringLiteral("FFJoiner.Add error: ") + joiner->LastErrMsg());
            LogMemo(QString());
            FailJob(QStringLiteral("TfrmMain.StartAudioCreate"), joiner->LastErrMsg());
            return false;
        }
        return true;
    };
    const bool attached = !clip.Audio->AudioFiles.empty();
    // Three sources of sound: the attached pieces, silence when there are none, or the clip's own
    // sound. In tmMixing the clip's own sound is taken even if pieces are attached.
    if (clip.Audio->Mode != render::tmMixing && attached) {
        for (const render::TAudioFile &entry : clip.Audio->AudioFiles) {
            // A piece without a prepared file is skipped. If that leaves the joiner empty, no task
            // can be made and the job fails further down.
            if (entry.EndFile.isEmpty())
                continue;
            measured += GetDurration(entry.EndFile);
            // With the form hidden, a missing piece ends the job with a message naming the user's
            // original file. With the form shown, the joiner's refusal in add reports it instead.
            if (!QFileInfo::exists(entry.EndFile) && !Shown()) {
                FailJob(QStringLiteral("TfrmMain.StartAudioCreate"),
                        ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("MSG_ERR_TASK_AUDIO1"),
                                       QStringLiteral("Не удалось обработать аудио-файл ")) +
                            QStringLiteral(" \"") + QFileInfo(entry.FileName).fileName() +
                            QStringLiteral("\"\r\n") +
                            ReadLangString(QStringLiteral("VERSION935"),
                                           QStringLiteral("MSG_ERR_TASK_AUDIO2"),
                                           QStringLiteral("Процесс конвертации будет остановлен.")));
                return false;
            }
            LogMemo(QStringLiteral("AddTask1 ") + entry.EndFile);
            if (!add(entry.EndFile))
                return false;
        }
    } else if (clip.Audio->Mode != render::tmMixing) {
        measured += GetDurration(SilenceFile());
        LogMemo(QStringLiteral("AddTask1_SilenceFile ") + SilenceFile());
        if (!add(SilenceFile()))
            return false;
    } else {
        measured += GetDurration(clip.FileName);
        LogMemo(QStringLiteral("AddTask2 ") + clip.FileName);
        // An index of -1 means no stream was chosen, and the default stream needs no option.
        // Choosing stream 2 where 1 is the default gives "-map 0:2".
        if (clip.ActiveAudioStreamIndex != -1 && clip.ActiveAudioStreamIndex != clip.DefaultAudioStreamIndex)
            mapOption = QStringLiteral("-map 0:%1").arg(clip.ActiveAudioStreamIndex);
        // A title is no file the joiner takes: it is the task's input alone, and the mixer
        // gives silence after a sound shorter than its slot.
        if (!disc && !add(clip.FileName))
            return false;
        // Set for the clip's own sound alone: attached pieces were already cut to their start by
        // the trimming pass, and silence has no start to seek.
        record.TimeStart = clip.OrigTimeStart;
    }
    const bool discSound = disc && clip.Audio->Mode == render::tmMixing;

    // The transition is at most half of the shorter neighbour.
    int64_t D = clip.Transition.Duration;
    const bool lastClip = i + 1 == VideoList.size();
    // A last clip is measured against itself. With a 4 s clip before a 10 s one, a 3 s transition
    // shrinks to 2 s. A virtual neighbour that is not longer sets no limit. The next clip's
    // TimeLength is read before that clip's own call here.
    if (lastClip || clip.TimeLength < VideoList[i + 1]->TimeLength)
        D = std::min<int64_t>(D, clip.TimeLength / 2);
    else if (!VideoList[i + 1]->FVirtual)
        D = std::min<int64_t>(D, VideoList[i + 1]->TimeLength / 2);
    // Written back because StartMusicMix later subtracts these limited transitions from the length
    // of the track.
    clip.Transition.Duration = int32_t(D);

    // Silence after a sound shorter than the slot; a source measured 0 gets none.
    while (!discSound && measured > 0 && measured < clip.TimeLength + 2000000) {
        // A silence file of 0 length would keep the loop from ever ending, hence the break. With a
        // 5 s slot, a 3 s sound and 2 s of silence, the sum goes 3, 5, 7 and stops after two
        // additions.
        const int64_t silence = GetDurration(SilenceFile());
        if (silence <= 0)
            break;
        measured += silence;
        joiner->Add(SilenceFile());
        LogMemo(QStringLiteral("AddInputFile2 ") + SilenceFile());
    }

    // A disc title goes to the converter by its own name, several files through the joiner, and a
    // single file directly without the joiner. With no file at all, task keeps its -1.
    TInputOptions input;
    int32_t task = -1;
    if (discSound) {
        task = FConverter->AddTask(clip.FileName, input);
    } else if (joiner->Files().size() >= 2) {
        // Names the joiner's input format, since the joiner's name is not a media file whose
        // format could be probed.
        input.Options = QByteArray("-f ffjoin");
        task = FConverter->AddTask(joiner->Name(), input);
    } else if (!joiner->Files().isEmpty()) {
        task = FConverter->AddTask(joiner->Files().front(), input);
    }
    // Covers both a refused input and a joiner that stayed empty.
    if (task < 0) {
        LogMemo(QStringLiteral("***File open error: ") + FConverter->LastErrMsg());
        FailJob(QStringLiteral("TfrmMain.StartAudioCreate"), FConverter->LastErrMsg());
        return false;
    }
    // Keeps the joiner alive while the task reads it. The list holds pointers, so its growth does
    // not move the joiners themselves.
    FClipJoiners.push_back(std::move(joiner));

    position += clip.TimeLength;
    // Neighbours overlap by D. With clips of 10 s and 8 s and a 2 s transition, the first gets the
    // window 8 to 10 s and position steps back to 8 s. The second ends at 16 s and gets an empty
    // window at 18 s, beyond the end of the film.
    if (!lastClip) {
        FFadePositions.push_back({position - D, position});
        position -= D;
    } else {
        const int64_t end = clip.FVirtual ? position + clip.FileDuration + 1000000 : position + 2000000;
        FFadePositions.push_back({end, end});
        position = end;
    }
    // Added once for each clip, as in FFadePositions, so the same index means the same clip in
    // both lists.
    FReadSizeDecoder.push_back(clip.TimeLength);

    record.DisableVideo = true;
    // The extension follows the source's whole file name, and the clip number goes in front: clip
    // 0 from a.mp4 gives 0a.mp4.mp3. The number keeps two clips of the same file apart.
    QString ext;
    // Stereo pieces have fixed formats, flac for disc titles and mp3 for the rest. With more
    // channels the codec and bit rate of the export are used, and the channel count stays as
    // InitOldOutputOptions left it.
    if (stereo && disc) {
        record.AudioCodec = QStringLiteral("flac");
        record.AudioBitrate = 320000;
        record.AudioChannels = 2;
        ext = QStringLiteral(".flac");
    } else if (stereo) {
        record.AudioCodec = QStringLiteral("libmp3lame");
        record.AudioBitrate = 320000;
        record.AudioChannels = 2;
        ext = QStringLiteral(".mp3");
    } else {
        record.AudioCodec = ConvertOO.AudioCodec;
        record.AudioBitrate = ConvertOO.AudioBitrate;
        ext = wz::GetAudioCodecFileExt(ConvertOO.AudioCodec);
    }
    LogMemo(QStringLiteral("Task #%1").arg(i));
    // Without attached pieces the length is in source time, with them in playing time: at speed 2,
    // a 50 s cut is read for 52 s, while attached sound for its 25 s slot is read for 27 s. The
    // extra 2 s match the margin of silence above.
    record.TimeLength = (attached ? clip.TimeLength : clip.OrigTimeLength) + 2000000;
    // A title's name is no file name: a new one is made up.
    clip.Audio->EndFile =
        folder + QString::number(i) +
        (disc ? QUuid::createUuid().toString(QUuid::WithoutBraces) : QFileInfo(clip.FileName).fileName()) +
        ext;
    LogMemo(clip.Audio->EndFile);
    TOutputOptions options;
    OldOutputOptionsToAudioParams(record, options);
    options.VideoHookBitsPixel = record.VideoHookBitsPixel;
    // Appended once the conversion has filled options, so the stream choice adds to those
    // settings.
    if (!mapOption.isEmpty())
        AppendOutputOption(mapOption, options);
    AppendOutputOption(QStringLiteral("-async 1 -vsync 1"), options);
    // Registered before the output is set, so a piece left half written by a stopped job is on the
    // list as well.
    AddFileToDelete(clip.Audio->EndFile);
    if (FConverter->SetOutput(task, clip.Audio->EndFile, options) < 0) {
        // Removes the task that has no output, so it does not stay in the converter's queue.
        FConverter->RemoveTask(task);
        LogMemo(QStringLiteral("***Cannot do convert, error: ") + FConverter->LastErrMsg());
        FailJob(QStringLiteral("TfrmMain.StartAudioCreate"), FConverter->LastErrMsg());
        return false;
    }
    LogMemo(QString());
    // Counted in units of 10 ms: a 25 s clip adds 2500.
    ConvertDurration += RoundEven(double(clip.TimeLength) / 10000.0);
    return true;
}

// Joins the project's music into one track and encodes it with FFEncoder, whose end posts the
// video step. It runs after the loop over the clips, because it needs their limited transitions,
// and the caller must have checked that Editor has an AudioList.
void TExportJob::StartMusicMix(TProjectVideoEditor &Editor)
{
    // The track runs for the clips' slots less the transitions, each clip 10 ms short.
    FFadeCount = 0;
    int64_t total = 0;
    for (size_t i = 0; i < VideoList.size(); ++i) {
        // Clips of 10 s and 8 s with a 2 s transition give 9.99 + 7.99 - 2 = 15.98 s for
        // FFadeCount, while total, which ignores transitions, is 18 s.
        FFadeCount += VideoList[i]->TimeLength - 10000;
        total += VideoList[i]->TimeLength;
        if (i + 1 < VideoList.size())
            FFadeCount -= VideoList[i]->Transition.Duration;
    }
    // In units of 10 ms, like ProgressAudio below: 15.98 s gives a maximum of 1598. The smaller
    // unit also lets long tracks fit into 32 bits.
    AudioGauge.SetMax(int32_t(RoundEven(double(FFadeCount) / 10000.0)));
    FFEncoder->OnProgress = [this](TFFEncoder *, const TProgressInfo &Info) {
        ProgressAudio = RoundEven(double(Info.CurrentDuration) / 10000.0);
        if (!Armed(TJobTimer::UpdateProgress))
            Arm(TJobTimer::UpdateProgress, true);
    };
    if (StopConvert)
        return;
    // The old task reads FFJoiner, so it is stopped and dropped before the joiner is reset.
    FFEncoder->Stop(true);
    FFEncoder->ClearTasks();
    // The music pieces one after another, padded with silence past the clips' end.
    FFJoiner->Reset();
    int64_t measured = 0;
    for (const TAudioFile &entry : Editor.AudioList->AudioFiles) {
        const int64_t length = GetDurration(entry.EndFile);
        // A music piece that cannot be read is logged and left out, and the rest still plays. The
        // job fails further down only when no piece is left.
        if (length <= 0 || !FFJoiner->Add(entry.EndFile)) {
            LogMemo(QStringLiteral("***File open error: ") + entry.EndFile);
            continue;
        }
        measured += length;
    }
    // Padding goes 2 s past the sum of the slots. If the silence cannot be measured or added, the
    // loop ends and the mix goes on with what it has. With no music measured, no silence is added
    // either.
    while (measured > 0 && measured < total + 2000000) {
        const int64_t silence = GetDurration(SilenceFile());
        if (silence <= 0 || !FFJoiner->Add(SilenceFile()))
            break;
        measured += silence;
        LogMemo(QStringLiteral("AddInputFile2 ") + SilenceFile());
    }
    TInputOptions input;
    input.Options = QByteArray("-f ffjoin");
    // The joiner is used here even for a single piece, unlike for the clips. With an empty joiner
    // no task is added, and the failure is reported below.
    const int32_t task = FFJoiner->Files().isEmpty() ? -1 : FFEncoder->AddTask(FFJoiner->Name(), input);
    if (task < 0) {
        FailJob(QStringLiteral("TfrmMain.StartAudioCreate"),
                QStringLiteral("The project's music cannot be read: ") + FFEncoder->LastErrMsg());
        return;
    }
    TOutputOptions options;
    // The encode is limited to FFadeCount, so the surplus music and silence in the joiner is cut
    // off.
    const QString ext = SoundOnlyOutputOptions(options, FFadeCount);
    const QString file = QFileInfo(FExportSource.ProgramTemp()).path() + QStringLiteral("/Out") + ext;
    AddFileToDelete(file);
    if (FFEncoder->SetOutput(task, file, options) < 0) {
        FFEncoder->RemoveTask(task);
        LogMemo(QStringLiteral("***Cannot do convert, error: ") + FFEncoder->LastErrMsg());
        FailJob(QStringLiteral("TfrmMain.StartAudioCreate"), FFEncoder->LastErrMsg());
        return;
    }
    // Set once the output has been accepted, so a refused one does not replace the name.
    JoinedAudioFile = file;
    LogMemo(QString());
    LogMemo(QStringLiteral("***Can do convert."));
    LogMemo(QString());
    Numb = 0;
    // Handler and flag are set before the start, so even a very short track finds them in place
    // when it ends.
    FFEncoder->OnTerminate = [this](TFFEncoder *Sender, const TTerminateInfo &Info) {
        MainMusicStartVideo(Sender, Info);
    };
    FConverterFinishedOld = true;
    // Asked again because a stop may have come while the task was being prepared.
    if (!StopConvert)
        FFEncoder->Start(1);
    LogMemo(QStringLiteral("StartAudioCreate End"));
}

// Follows the end of the music mix. Events of a single task, an unfinished run and a stopped job
// are passed over, so the video step is posted just for a completed run.
void TExportJob::MainMusicStartVideo(TFFEncoder *, const TTerminateInfo &Info)
{
    try {
        if (Info.TaskIndex != -1 || !Info.Finished || StopConvert)
            return;
        // The gauge counts 10 ms units, and the factor of 10000 below turns them into
        // microseconds. A maximum of 1598 gives 15980000, or with project mixing a third of it,
        // rounded to 533, which gives 5330000.
        const int64_t max = AudioGauge.Max;
        // Formed in 64 bits: a track of 40 minutes is 2400000000 microseconds.
        FinishConvert =
            (IsProjectMusicMixing(FExportSource) ? RoundEven(double(max) / 3.0) : max) * int64_t(10000);
        Post(TJobStep::StartVideo);
    } catch (const Exception &) {
        TraceException(QStringLiteral("TfrmMain.MainMusicStartVideo"));
    }
}

// Makes a flac name that is unique among those in Taken. The caller has to pass the same list for
// the whole run, and Folder must end with a separator.
QString TrimmedPieceName(const QString &Folder, int32_t Entry, int32_t Clip, const QString &FileName,
                         QStringList &Taken)
{
    QString name = QFileInfo(FileName).fileName();
    // Shortens the stem and keeps the extension: a 120-character name ending in .mp3 becomes 99
    // characters, a tilde and .mp3.
    if (name.size() > 99) {
        const QString ext =
            QFileInfo(name).suffix().isEmpty() ? QString() : QStringLiteral(".") + QFileInfo(name).suffix();
        name = name.left(name.size() - ext.size()).left(99) + QLatin1Char('~') + ext;
    }
    // Entry and clip numbers run together ("1" "11" and "11" "1"): a name already given in this run
    // gets a number before its extension.
    const QString base = Folder + QString::number(Entry) + QString::number(Clip) + name;
    // The source's extension stays inside the name. For song.mp3, entry 1 of clip 11 gives
    // 111song.mp3.flac; entry 11 of clip 1 would give the same and becomes 111song.mp3 1.flac.
    QString result = base + QStringLiteral(".flac");
    for (int32_t n = 1; Taken.contains(result); ++n)
        result = base + QStringLiteral(" %1.flac").arg(n);
    Taken << result;
    return result;
}

// First step of the sound job: cuts the attached pieces to their chosen parts, then hands over to
// StartAudioCreate. It goes there directly when nothing needs trimming, and through the posted
// Join step when the converter has work to do.
void TExportJob::ButtonAudioItemsClick(TObject *)
{
    try {
        FExportSink.SetGauge(egDialogPrepare, 10);
        FExportSink.SetGauge(egDialogAudio, 1);
        FExportSink.SetGauge(egWizardPrepare, 100);
        FExportSink.SetGauge(egWizardAudio, 10);
        // The upper bound is exclusive, so the indexes run from 1 to 239.
        if (Input.RandomEffects)
            for (const auto &video : VideoList)
                video->Transition.Index = QRandomGenerator::global()->bounded(1, 240);
        // Set when a clip does not use its own sound or when the project has music. It can be true
        // with no piece to cut, a case caught after the loop by the task count.
        bool trimming = false;
        for (const auto &video : VideoList)
            if (video->Audio->Mode != render::tmMixing)
                trimming = true;
        TProjectVideoEditor *editor = FExportSource.Editor();
        if (editor != nullptr && editor->AudioList && !editor->AudioList->AudioFiles.empty() &&
            !VideoList.empty())
            trimming = true;
        if (!trimming) {
            StartAudioCreate();
            return;
        }
        LogMemo(QStringLiteral("Обрезаем аудио"));
        // The trimmed pieces' end starts the clip-by-clip sound job once its event has returned.
        FConverter->OnTerminate = [this](TFFEncoder *, const TTerminateInfo &Info) {
            // TaskIndex -1 stands for the end of the whole run. After a stop or an unfinished run
            // nothing is posted, and the chain ends here.
            if (Info.TaskIndex == -1 && Info.Finished && !StopConvert)
                Post(TJobStep::Join);
        };
        const QString folder = WorkFolder;
        if (!QDir().mkpath(folder)) {
            FailJob(QStringLiteral("TfrmMain.ButtonAudioItemsClick"),
                    QStringLiteral("Не удалось создать папку."));
            return;
        }
        FConverter->Stop(false);
        // Tasks left from an earlier run would otherwise be started together with the new ones.
        FConverter->ClearTasks();
        // Shared by the loops below, so that names are unique across clips and not just within
        // one.
        QStringList taken;
        for (size_t i = 0; i < VideoList.size(); ++i) {
            render::TAudioList &audio = *VideoList[i]->Audio;
            // Such a clip plays its own sound, and AddClipSoundTask does not read its attached
            // pieces.
            if (audio.Mode == render::tmMixing)
                continue;
            for (size_t j = 0; j < audio.AudioFiles.size(); ++j) {
                render::TAudioFile &entry = audio.AudioFiles[j];
                const int32_t task = FConverter->AddTask(entry.FileName);
                if (task < 0) {
                    LogMemo(QStringLiteral("FConverter.AddTask error: ") + FConverter->LastErrMsg());
                    FailJob(QStringLiteral("TfrmMain.ButtonAudioItemsClick"), FConverter->LastErrMsg());
                    return;
                }
                TOldOutputOptions record;
                InitOldOutputOptions(record);
                // Lossless, because the piece is decoded and encoded again when the clip's sound
                // is built.
                record.AudioCodec = QStringLiteral("flac");
                record.DisableVideo = true;
                record.TimeStart = entry.TimeStart;
                record.TimeLength = entry.TimeLength;
                LogMemo(QStringLiteral("Task #%1").arg(i));
                // Stored in the entry itself: AddClipSoundTask later reads the piece from there,
                // and GetAudioReplaceMixing tests whether it is set.
                entry.EndFile = TrimmedPieceName(folder, int32_t(j), int32_t(i), entry.FileName, taken);
                LogMemo(entry.EndFile);
                TOutputOptions options;
                OldOutputOptionsToAudioParams(record, options);
                AddFileToDelete(entry.EndFile);
                if (FConverter->SetOutput(task, entry.EndFile, options) < 0) {
                    FConverter->RemoveTask(task);
                    LogMemo(QStringLiteral("***Cannot do convert, error: ") + FConverter->LastErrMsg());
                    FailJob(QStringLiteral("TfrmMain.ButtonAudioItemsClick"), FConverter->LastErrMsg());
                    return;
                }
                LogMemo(QString());
            }
        }
        LogMemo(QString());
        LogMemo(QStringLiteral("***Can do convert."));
        LogMemo(QString());
        if (StopConvert)
            return;
        // Nothing to trim (only project music): the chain goes on at once rather than waiting for
        // an end that never comes.
        if (FConverter->TasksCount() == 0) {
            // The handler above must go before the converter is used again: with it still in
            // place, the end of the clips' pieces would post Join once more.
            FConverter->OnTerminate = [this](TFFEncoder *Sender, const TTerminateInfo &Info) {
                FFEncoderTerminate(Sender, Info);
            };
            StartAudioCreate();
            return;
        }
        // One thread for each processor, and at least one if the count comes back as 0.
        FConverter->Start(std::max(1, GetProcessorCount()));
    } catch (const Exception &E) {
        if (AppLog != nullptr)
            AppLog->LogE(QStringLiteral("TfrmMain.ButtonAudioItemsClick exception: ") + E.Message());
    }
}
