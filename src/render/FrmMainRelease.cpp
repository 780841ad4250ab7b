// Release of the clip decoders and of the audio decoders, the stop of every job, and the job's
// temporary files.
#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Thread.h"
#include "platform/win/StagedFile.h"
#include "src/audio/AudioConverter.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/media/EncoderOld.h"
#include "src/render/ExportJob.h"
#include "src/render/FrmMainShared.h"
#include "src/render/ThreadOpenGLRender.h"
#include "src/render/Video.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <soundtouch/SoundTouch.h>

namespace
{

using frmmain::LogSwallowed;

// Stops a clip's decoders and joins their workers, then drops their events, so that no worker reads
// a handler while it is replaced. Called from the output encoder's thread too, while the main thread
// may be running an end event the decoder queued: the end event is dropped under the clip's lock,
// and the decoder's event slots are written only by the main thread (AllEvents). A decoder that had
// ended by itself is judged here, as its dropped end event would have: the one of the two that
// takes the decoder's end record judges it.
void ReleaseClipDecoders(TExportJob &Form, int32_t Index, bool AllEvents)
{
    TVideo &Video = *Form.VideoList[size_t(Index)];
    // The clip's end releases a hook waiting for a request, so the joins below cannot hang on it.
    Video.SetTag(-1);
    Video.DropEndEvent();
    if (Video.EncoderNew) {
        const bool endedByItself = !Video.EncoderNew->Working();
        Video.EncoderNew->Stop(true);
        if (const auto end = Video.EncoderNew->TakeRunEnd(); end && endedByItself)
            Form.JudgeClipEnd(Index, *end);
        if (AllEvents) {
            Video.EncoderNew->OnProgress = nullptr;
            Video.EncoderNew->OnVideoOutputHook = nullptr;
        }
    }
    if (Video.EncoderOld) {
        Video.EncoderOld->Stop(true);
        Video.EncoderOld->SetOnProgress(nullptr);
        Video.EncoderOld->SetOnTerminate(nullptr);
        if (AllEvents)
            Video.EncoderOld->SetOnVideoOutputHook(nullptr);
        Video.EncoderOld->Settag(-1);
    }
}

// A clip read from a file or a disc title whose decoder ends this much before the clip's length has
// failed part way (a damaged or cut-off source); a shorter gap is the usual difference between
// stream and item length.
constexpr int64_t ClipShortfallUs = 1000000;

// Why clip Video's decoder, ending with Info, did not deliver the whole clip; empty when it did.
QString ClipFailure(const TVideo &Video, const TTerminateInfo &Info)
{
    if (!Video.isDVD && Video.TypeItem != 1 && Video.TypeItem != 3)
        return {};
    if (Info.Exception && !Info.ExceptionMsg.contains(QLatin1String("Invalid floating point operation")))
        return Info.ExceptionMsg;
    // Measured against the shorter of the source and output lengths, whichever time the decoder
    // counts its frames in.
    int64_t length = Video.TimeLength;
    if (Video.OrigTimeLength > 0 && (length <= 0 || Video.OrigTimeLength < length))
        length = Video.OrigTimeLength;
    const int64_t reached = Video.lcPTS;
    if (Info.Finished && length > 0 && reached + ClipShortfallUs < length)
        return QStringLiteral("The clip could be read for %1 s of its %2 s.")
            .arg(double(reached) / 1e6, 0, 'f', 1)
            .arg(double(length) / 1e6, 0, 'f', 1);
    return {};
}

} // namespace

void TExportJob::FreeEncodersToActiv()
{
    const int32_t last = std::min<int32_t>(NumberActiv.load(), int32_t(VideoList.size()) - 1);
    for (int32_t i = 0; i <= last; ++i) {
        try {
            if (VideoList[size_t(i)])
                ReleaseClipDecoders(*this, i, false);
        } catch (const std::exception &E) {
            LogSwallowed(QStringLiteral("TfrmMain.FreeEncodersToActiv"), E);
        }
    }
}

void TExportJob::FreeEncoders()
{
    try {
        for (int32_t i = 0; i < int32_t(VideoList.size()); ++i) {
            try {
                if (VideoList[size_t(i)])
                    ReleaseClipDecoders(*this, i, true);
            } catch (const std::exception &E) {
                LogSwallowed(QStringLiteral("TfrmMain.FreeEncoders"), E);
            }
        }
    } catch (const Exception &) {
        TraceException(QStringLiteral("TfrmMain.FreeEncoders"));
    }
}

void TExportJob::FreeAudioDecoders()
{
    try {
        for (auto &decoder : FFDecoders)
            if (decoder)
                decoder->CloseFile();
        for (auto &decoder : FFDecodersSrc)
            if (decoder)
                decoder->CloseFile();
        FFDecoders.clear();
        FFDecodersSrc.clear();
        ArrSoundTouch.clear();
    } catch (const std::exception &E) {
        LogSwallowed(QStringLiteral("TfrmMain.FreeAudioDecoders"), E);
    }
}

void TExportJob::StopAllEncoders(bool Wait)
{
    std::vector<TFFEncoder *> encoders{
        FFEncoderMain.get(),         FFEncoder.get(),         FConverter.get(), FFEncoderCutting.get(),
        FFEncoderRemovePauses.get(), FFEncoderVideoJoin.get()};
    for (auto &video : VideoList)
        if (video && video->EncoderNew)
            encoders.push_back(video->EncoderNew.get());
    for (TFFEncoder *encoder : encoders)
        if (encoder != nullptr)
            encoder->Stop(false);
    // A worker may be waiting in a call it made to the main thread (a still's picture, a mask):
    // those are served until every worker has ended, so the joins below cannot hang on them.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto working = [&encoders] {
        return std::any_of(encoders.begin(), encoders.end(),
                           [](TFFEncoder *E) { return E != nullptr && E->Working(); });
    };
    while (Wait && working() && std::chrono::steady_clock::now() < limit)
        CheckSynchronize(5);
    for (TFFEncoder *encoder : encoders)
        if (encoder != nullptr)
            encoder->Stop(Wait);
    if (FConverterOld)
        FConverterOld->Stop(Wait);
    for (auto &video : VideoList)
        if (video && video->EncoderOld)
            video->EncoderOld->Stop(Wait);
}

void TExportJob::ButtonStopClick(TObject *)
{
    // Readers and hooks give up at their next call once the flag is set, so the joins below end.
    FJobStopped = true;
    StopConvert = true;
    WakeClipHooks();
    StopAllEncoders(true);
    // No photo clip asks for frames now that the decoders have ended; the clip set-up makes the
    // render threads again for a next job.
    FThreadOpenGLRender1.reset();
    FThreadOpenGLRender2.reset();
    for (TFFEncoder *encoder :
         {FFEncoderMain.get(), FFEncoder.get(), FConverter.get(), FFEncoderCutting.get(),
          FFEncoderRemovePauses.get(), FFEncoderVideoJoin.get()}) {
        if (encoder == nullptr)
            continue;
        encoder->OnProgress = nullptr;
        encoder->OnTerminate = nullptr;
        encoder->OnVideoInputHook = nullptr;
        encoder->OnVideoOutputHook = nullptr;
        encoder->OnPreviewBitmap = nullptr;
    }
    FIA->OnReadFrameCanvas = nullptr;
    FIA->OnReadClose = nullptr;
    for (auto &adapter : FIAs) {
        adapter->OnReadFrameCanvas = nullptr;
        adapter->OnReadClose = nullptr;
    }
    DeleteTempDir();
    FreeAudioDecoders();
    FreeEncodersToActiv();
    Post(TJobStep::CloseView);
    DeleteFiles();
    DiscardOutputs();
    if (FAudioConverter && FAudioConverter->Working())
        FAudioConverter->Stop();
    if (AppLog != nullptr)
        AppLog->LogI(QStringLiteral("Convertation aborted by user"));
}

void TExportJob::AddFileToDelete(const QString &Path)
{
    ArrFiles.append(Path);
}

void TExportJob::DeleteFiles()
{
    for (const QString &file : std::as_const(ArrFiles))
        if (QFile::exists(file))
            QFile::remove(file);
    ArrFiles.clear();
}

QString TExportJob::StagedOutput(const QString &Target)
{
    // A second run of a stage (the restart after a hardware encoder failure) writes its target anew.
    const QString target = QFileInfo(Target).absoluteFilePath();
    std::erase_if(FOutputParts, [&target](const auto &Part) { return Part->Target() == target; });
    FOutputParts.push_back(std::make_unique<TStagedFile>(target));
    return FOutputParts.back()->FileName();
}

QString TExportJob::CommitOutputs()
{
    QString error;
    for (auto &part : FOutputParts)
        if (error.isEmpty())
            error = part->Commit();
    FOutputParts.clear();
    return error;
}

void TExportJob::DiscardOutputs()
{
    FOutputParts.clear();
}

QString TExportJob::OutputNames(const QString &Text) const
{
    QString text = Text;
    for (const auto &part : FOutputParts)
        text.replace(part->FileName(), part->Target());
    return text;
}

void TExportJob::DeleteTempDir()
{
    try {
        const QString path = WorkFolder;
        if (!path.isEmpty())
            QDir(path).removeRecursively();
    } catch (const std::exception &E) {
        LogSwallowed(QStringLiteral("TfrmMain.DeleteTempDir"), E);
    }
}

QString TExportJob::ClipFailureReason(int32_t Tag, const TTerminateInfo &Info) const
{
    if (StopConvert || Tag < 0 || Tag >= int32_t(VideoList.size()))
        return {};
    return ClipFailure(*VideoList[size_t(Tag)], Info);
}

QString TExportJob::ClipFailureMessage(int32_t Tag, const QString &Why) const
{
    const QString clip = QFileInfo(VideoList[size_t(Tag)]->FileName).fileName();
    return ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("MSG_ERROR_CONVERT1"),
                          QStringLiteral("Ошибка создания  %S."))
               .replace(QLatin1String("%S"),
                        QStringLiteral("\"%1\"").arg(QFileInfo(EndFileName).fileName())) +
           QStringLiteral("\r\n") +
           ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("MSG_ERROR_CONVERT3"),
                          QStringLiteral("Описание ошибки:")) +
           QStringLiteral("\"%1: %2\"").arg(clip, Why);
}

void TExportJob::EncodersVideoTerminate(TFFEncoder *Sender, const TTerminateInfo &Info)
{
    if (Info.TaskIndex != -1 || Sender == nullptr)
        return;
    // The clip's own tag: the decoder's copy is written by other threads.
    const int32_t index = ClipIndexOf(Sender);
    const int32_t tag = index < 0 ? -1 : VideoList[size_t(index)]->Tag();
    if (tag < 0 || tag >= int32_t(VideoList.size()))
        return;
    // A clip that fails part way stops the job with a message rather than leave the rest of it out;
    // judged once, as the output thread may have released the clip and judged its end already.
    if (const auto end = Sender->TakeRunEnd(); end)
        if (const QString why = ClipFailureReason(tag, *end); !why.isEmpty()) {
            FailJob(QStringLiteral("TfrmMain.EncodersVideoTerminate"), ClipFailureMessage(tag, why));
            return;
        }
    // A final frame delivered but not yet taken by the output reader is still written: the reader
    // ends the output itself once it has taken it.
    if (tag == int32_t(VideoList.size()) - 1 && !VideoList[size_t(tag)]->FrameInHand()) {
        StopConvert = true;
        WakeClipHooks();
    }
    // A still's pictures are drawn only by its own decoder, which has ended: they go now rather
    // than when the clip after next ends. The output reader frees them only for a clip it leaves
    // while its decoder runs.
    for (const int32_t still : {tag - 2, tag}) {
        TVideo *video = still >= 0 ? VideoList[size_t(still)].get() : nullptr;
        if (video != nullptr && video->DrawnFromStill())
            TThread::Synchronize(nullptr, [video] { video->FreePhotoData(); });
    }
    VideoList[size_t(tag)]->SetTag(-1);
}

bool TExportJob::JudgeClipEnd(int32_t Tag, const TTerminateInfo &End)
{
    const QString why = ClipFailureReason(Tag, End);
    if (why.isEmpty())
        return false;
    PostClipFailure(Tag, why);
    return true;
}

void TExportJob::PostClipFailure(int32_t Tag, const QString &Why)
{
    {
        std::lock_guard<std::mutex> g(FClipFailureLock);
        if (FFailedClip >= 0)
            return;
        FFailedClip = Tag;
        FClipFailureWhy = Why;
    }
    // The stop joins the workers, this thread among them maybe: the main thread does it.
    QMetaObject::invokeMethod(
        FPostTarget.get(), [this] { TakeClipFailure(); }, Qt::QueuedConnection);
}

void TExportJob::TakeClipFailure()
{
    int32_t tag = -1;
    QString why;
    {
        std::lock_guard<std::mutex> g(FClipFailureLock);
        std::swap(tag, FFailedClip);
        std::swap(why, FClipFailureWhy);
    }
    // A stop since the post ended the job already.
    if (tag >= 0 && tag < int32_t(VideoList.size()) && !FJobStopped)
        FailJob(QStringLiteral("TfrmMain.JudgeClipEnd"), ClipFailureMessage(tag, why));
}
