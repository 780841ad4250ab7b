/*
 * Gathers what a media file holds and hands it to the host to show. The three click commands
 * choose a file, check it and report a missing one; ShowFileInfo then opens a decoder,
 * FillInputInfo copies its stream data into a TInputInfo, and the host shows the result. Pictures
 * skip the decoder and go straight to the host by file name.
 */
#include "src/mainwindow/media/MediaInfo.h"

#include "platform/win/Windows.h"
#include "src/foundation/StringTable.h"
#include "src/media/DecoderCustom.h"
#include "src/media/DecoderFactory.h"
#include "src/media/InputInfo.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"

#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <memory>

namespace
{

bool Exists(const QString &FileName)
{
    // A folder does not count as existing, because isFile accepts files alone.
    return !FileName.isEmpty() && QFileInfo(FileName).isFile();
}

// The message names the file the user looks for.
void NotFound(TMediaInfoHost &Host, const QString &FileName)
{
    Host.ShowMessage(MSG_ADD_FILE_NOT_FOUND + QStringLiteral("\r\n\r\n") + QDir::toNativeSeparators(FileName),
                     MB_ICONERROR);
}

// The file of a clip that is not a video: its own picture (a title's rendered picture).
QString PictureFileOf(const TVideoItem &Item)
{
    // The first matching cast wins, so a type derived from another one tested here has to come
    // before it.
    if (const auto *t = dynamic_cast<const TVideoItemTitles *>(&Item))
        return t->TitleFile;
    if (const auto *s = dynamic_cast<const TVideoItemSlide *>(&Item))
        return s->SlideFile;
    if (const auto *p = dynamic_cast<const TVideoItemPhoto *>(&Item))
        return p->PhotoFile;
    // An item of another type yields an empty name, which MenuItemInfoFileClick then reports as
    // not found.
    return {};
}

void ShowFileInfo(TMediaInfoHost &Host, const QString &FileName, bool IsClip, bool OwnSize = false)
{
    TInputInfo info;
    std::unique_ptr<TDecoderCustom> decoder = CreateDecoderForFile(FileName);
    // An unreadable file still shows its window, with what the decoder knows of it.
    if (decoder)
        DecoderLoadFile(FileName, decoder.get());
    FillInputInfo(decoder.get(), FileName, IsClip, info);
    // With IsClip false the size is still zero here; OwnSize fills it from the first stream
    // without applying the display aspect.
    if (OwnSize && !info.VideoStreams.empty()) {
        info.FileWidth = info.VideoStreams.front().Width;
        info.FileHeigth = info.VideoStreams.front().Height;
    }
    Host.ShowInputInfo(info);
    // The decoder is closed after the host returns, so it stays open while a modal information
    // window is up.
    if (decoder)
        decoder->CloseFile();
}

} // namespace

int32_t ShownStreamHeight(const TVideoStreamInfo &Stream)
{
    // A zero in either part means no usable aspect and would also break the division. For example,
    // 720 wide at 16:9 gives 405, and 712 wide gives 400.5, which rounds to 400.
    if (Stream.DAR.num != 0 && Stream.DAR.den != 0)
        return int32_t(std::nearbyint(double(Stream.Width) / Stream.DAR.num * Stream.DAR.den));
    return Stream.Height;
}

void FillInputInfo(TDecoderCustom *Decoder, const QString &FileName, bool IsClip, TInputInfo &Info)
{
    // Name, streams and size are reset before the early return, so a reused Info keeps none of
    // these from an earlier file.
    Info.FileName = FileName;
    Info.VideoStreams.clear();
    Info.AudioStreams.clear();
    Info.FileWidth = 0;
    Info.FileHeigth = 0;
    if (!Decoder || Decoder->FileName().isEmpty())
        return;
    Info.FileName = Decoder->FileName();
    Info.FormatName = Decoder->FormatName();
    Info.FileStreamInfo = Decoder->FileStreamInfo();
    // A negative count is treated as no streams.
    const int32_t videos = std::max(Decoder->VideoStreamCount(), 0);
    const int32_t audios = std::max(Decoder->AudioStreamCount(), 0);
    // The loop counts from the decoder's first video index: first 1 with two streams reads 1 and
    // 2.
    for (int32_t i = 0; i < videos; ++i)
        Info.VideoStreams.push_back(Decoder->VideoStreamInfo(Decoder->FirstVideoStreamIndex() + i));
    for (int32_t i = 0; i < audios; ++i)
        Info.AudioStreams.push_back(Decoder->AudioStreamInfo(Decoder->FirstAudioStreamIndex() + i));
    if (IsClip && videos > 0) {
        const TVideoStreamInfo first = Decoder->FirstVideoStreamInfo();
        Info.FileWidth = first.Width;
        Info.FileHeigth = ShownStreamHeight(first);
    }
}

void ItemInfoAudioFileClick(TMediaInfoHost &Host, bool Music)
{
    const QString file = Host.CurrentTrackFile(Music);
    if (file.isEmpty())
        return;
    if (!Exists(file))
        return NotFound(Host, file);
    ShowFileInfo(Host, file, false);
}

void MenuItemInfoFileClick(TMediaInfoHost &Host, const TVideoItem *Current, bool &Music)
{
    Host.StopFilesPanelVideo();
    Host.FrameAudioRecordStop();
    if (!Current) {
        for (const bool music : {true, false})
            if (!Host.CurrentTrackFile(music).isEmpty()) {
                // Music is written only when a track is found; otherwise the caller's value
                // stands.
                Music = music;
                return ItemInfoAudioFileClick(Host, music);
            }
        return;
    }
    if (Current->TypeItem != 1) {
        const QString picture = PictureFileOf(*Current);
        if (!Exists(picture))
            return NotFound(Host, picture);
        Host.ShowImageFileInfo(picture);
        return;
    }
    const auto *file = dynamic_cast<const TVideoItemFile *>(Current);
    // A DVD item needs only a non-empty path, since that path need not be a plain file.
    if (!file || !(Exists(file->VideoFile) || (file->isDVD && !file->VideoFile.isEmpty())))
        return NotFound(Host, file ? file->VideoFile : QString());
    ShowFileInfo(Host, file->VideoFile, true);
}

void ItemVideoLayerInfoClick(TMediaInfoHost &Host, const QString &VideoFile)
{
    if (VideoFile.isEmpty())
        return;
    if (!Exists(VideoFile))
        return Host.ShowMessage(Format(MSG_FILE_NOTFOUND, {QFileInfo(VideoFile).fileName()}),
                                MB_ICONINFORMATION);
    ShowFileInfo(Host, VideoFile, false, true);
}
