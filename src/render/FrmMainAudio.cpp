// The project audio pass: the audio converter mixes the project's whole sound into one file in the
// program's temporary folder, and its end starts the video pass, which adds that file as the sound
// of the final encode.
#include "platform/rtl/Exceptions.h"
#include "src/audio/ActionsMusic.h"
#include "src/audio/AudioConverter.h"
#include "src/audio/BassPlaylistsConverter.h"
#include "src/foundation/AppLog.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/render/ExportJob.h"
#include "src/render/LateSound.h"
#include "src/render/RenderHost.h"
#include "src/timeline/Frame.h"

#include <QFileInfo>

namespace
{

// What the converter reads of a slide's storyboard item.
bool ReadSlideSound(const TFrame &Slide, TSlideSound &Sound)
{
    const TVideoItem *item = Slide.DataPointer();
    if (item == nullptr)
        return false;
    Sound.TypeItem = item->TypeItem;
    Sound.Mute = item->Mute;
    Sound.AudioUnplugged = item->AudioUnplugged;
    Sound.GainVolume = item->GainVolume;
    Sound.SpeedVideo = item->UpdateVideo.SpeedVideo;
    Sound.Volume = item->Volume;
    Sound.Duration = item->Duration;
    if (auto *file = dynamic_cast<const TVideoItemFile *>(item)) {
        Sound.AudioStreamCount = file->AudioStreamCount();
        Sound.VideoFile = file->VideoFile;
        Sound.AudioDelayRelativeToVideo = file->AudioDelayRelativeToVideo();
        Sound.CutBegin = file->CutBegin;
        Sound.CutEnd = file->CutEnd;
    }
    return true;
}

} // namespace

QString TExportJob::ProjectAudioFileName() const
{
    const QString folder = QFileInfo(FExportSource.ProgramTemp()).path() + QLatin1Char('/');
    return folder + QFileInfo(EndFileName).completeBaseName() +
           AudioEncoderToFileExt(ConvertOO.AudioCodec, ConvertOO.VideoCodec);
}

void TExportJob::StartAudioCreateNew()
{
    EnterStage(TExportStage::Audio);
    try {
        FConverterFinished = false;
        FConverterFinishedOld = false;
        TProjectVideoEditor *editor = FExportSource.Editor();
        TActionsMusic *music = FExportSource.ActionsMusic();
        const int64_t projectMs = editor != nullptr ? editor->GetProjectDuration() : 0;
        // The envelopes must cover the whole project.
        if (music != nullptr) {
            music->FVolumeMapMusics->SetMaxDuration(projectMs);
            music->FVolumeMapRecords->SetMaxDuration(projectMs);
        }
        if (!FAudioConverter)
            FAudioConverter =
                std::make_unique<TAudioConverter>(FOwner.get(), music, fDecoderVideoLayers.get());
        // The final encode takes this sound as an input and encodes it itself, unless it copies it.
        if (FAudioConverter->Converter() != nullptr)
            FAudioConverter->Converter()->LosslessStages = ConvertOO.AudioCodec != QLatin1String("copy");
        FAudioConverter->OnReadSlideSound = ReadSlideSound;
        FAudioConverter->FillPlayLists(music);

        TOldOutputOptions options;
        InitOldOutputOptions(options);
        options = ConvertOO;
        options.FileName = ProjectAudioFileName();
        options.Join = false;
        options.TimeLength = projectMs * 1000;

        Arm(TJobTimer::AudioProgress, false);
        Arm(TJobTimer::AudioProgress, true);
        FAudioConverter->FOnFinishConvert = [this](TObject *Sender) { AudioConverterFinishConvert(Sender); };
        // A sound the film encodes itself is mixed beside the pictures; one it copies is made first,
        // and so is any under a dialog, which shows the passes one after the other and pauses the
        // one under way.
        FLateSound.reset();
        if (FAudioConverter->Converter() != nullptr && FAudioConverter->Converter()->LosslessStages &&
            !FExportSink.CreateVideoOpen() && !FExportSink.VideoWizardOpen())
            FLateSound = std::make_unique<TLateSound>(ConvertOO.AudioChannels, ConvertOO.AudioSampleRate);
        // Whichever dialog or command started the export, the pass runs; nothing would tell it
        // otherwise that the sound never came.
        FAudioConverter->StartConvert(options.FileName, options, projectMs, false);
        if (FLateSound && !StopConvert && !Posted(TJobStep::StartVideo) && !Ended())
            Post(TJobStep::StartVideo);
    } catch (const Exception &) {
        TraceException(QStringLiteral("TfrmMain.StartAudioCreateNew"));
    }
}

void TExportJob::AudioConverterFinishConvert(TObject *)
{
    try {
        Arm(TJobTimer::AudioProgress, false);
        // Beside the pictures, their pass may have ended already (which sets StopConvert for the
        // clips' decoders); only a stopped job drops the sound then.
        if (FLateSound ? FJobStopped.load() : StopConvert.load())
            return;
        const QString file = FAudioConverter ? FAudioConverter->OutputAudioFile : QString();
        QString error = FAudioConverter ? FAudioConverter->ErrorMessage() : QString();
        if (error.isEmpty() && (file.isEmpty() || !QFileInfo(file).isFile()))
            error = QStringLiteral("The sound of the project was not written");
        if (!error.isEmpty()) {
            // A video without its sound is no success: the job ends here and says why.
            if (FLateSound)
                FLateSound->Abandon();
            FailJob(QStringLiteral("TfrmMain.AudioConverterFinishConvert"), error);
            return;
        }
        AddFileToDelete(file);
        FExportSink.SetGauge(egDialogAudio, 100);
        FExportSink.SetGauge(egWizardAudio, 1000);
        if (FLateSound) {
            // The pictures' pass runs already: it takes the sound from here.
            if (QString why; !FLateSound->Open(file, why))
                FailJob(QStringLiteral("TfrmMain.AudioConverterFinishConvert"), why);
            return;
        }
        Post(TJobStep::StartVideo);
    } catch (const Exception &) {
        TraceException(QStringLiteral("TfrmMain.AudioConverterFinishConvert"));
    }
}

void TExportJob::FailJob(const QString &Routine, const QString &Error)
{
    // Asked whether to stop meanwhile: the failure is told once the user has answered No.
    if (Paused()) {
        RunOrHold([this, Routine, Error] {
            if (!Ended())
                FailJob(Routine, Error);
        });
        return;
    }
    if (AppLog != nullptr)
        AppLog->LogE(Routine + QStringLiteral(": ") + Error);
    if (MSG_Convert_Exception.isEmpty())
        MSG_Convert_Exception = Error;
    ButtonStopClick(nullptr);
    FExportSink.MessageBox(Error, 0x10, QString());
    TellEnd(EndFileName, false, -1);
}
