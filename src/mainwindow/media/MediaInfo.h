#pragma once
// The file-information commands: what a clip or a music or voice track file holds, gathered with a
// decoder for the information window. The window and the panels the commands lead to are the
// host's; a host without them leaves those steps out.
#include "platform/ffmedia/FFTypes.h"

#include <QString>
#include <cstdint>

class TDecoderCustom;
class TInputInfo;
class TVideoItem;

class TMediaInfoHost
{
public:
    virtual ~TMediaInfoHost() = default;
    // The files panel's inline video and a running voice recording stopped.
    virtual void StopFilesPanelVideo() {}
    virtual void FrameAudioRecordStop() {}
    // The file of the current music (Music) or voice track; empty when none is current.
    virtual QString CurrentTrackFile(bool /*Music*/) const { return {}; }
    virtual void ShowMessage(const QString & /*Text*/, uint32_t /*Flags*/) {}
    // The information window with a media file's streams, or with a picture file's values.
    virtual void ShowInputInfo(const TInputInfo &) {}
    virtual void ShowImageFileInfo(const QString &) {}
};

// The height a clip's first video stream is shown at: Width / DAR.num x DAR.den rounded (halves to
// even) when the stream has a display aspect, else its Height.
int32_t ShownStreamHeight(const TVideoStreamInfo &Stream);

// Info from a decoder that has (or failed to have) FileName open; IsClip fills the shown size. A file
// the decoder could not open gives its name and no streams.
void FillInputInfo(TDecoderCustom *Decoder, const QString &FileName, bool IsClip, TInputInfo &Info);

// The track information command: the current music (Music) or voice track's file.
void ItemInfoAudioFileClick(TMediaInfoHost &Host, bool Music);
// The clip information command for the current clip (null: none), else the current track; Music
// tells which track row the track command then reads (music first, then voice).
void MenuItemInfoFileClick(TMediaInfoHost &Host, const TVideoItem *Current, bool &Music);
// The video layer information command for the active layer's video file (empty: the layer shows no
// video); the size is the stream's own.
void ItemVideoLayerInfoClick(TMediaInfoHost &Host, const QString &VideoFile);
