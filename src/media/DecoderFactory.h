#pragma once
// Opening and probing media sources without knowing which decoder back end serves them: the decoder
// factory, guarded queries, stream information with its duration fallbacks, aspect ratios, rotation,
// durations, single frames and the interlace probe. No routine raises.
#include "platform/ffmedia/FFTypes.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>
#include <memory>

class TBitmap32;
class TDecoderCustom;
class TFFDecoder;

// A DVD title source: a name beginning "opendvd:" in any letter case.
bool IsOpenDvdSource(const QString &Source);
// A new decoder for the source with its libraries loaded, or null; it does not open the source.
std::unique_ptr<TDecoderCustom> CreateDecoderForFile(const QString &FileName);

bool DecoderLoadFile(const QString &FileName, TDecoderCustom *Decoder);
// -1 when Decoder is null or has no file open.
int32_t DecoderAudioStreamCount(TDecoderCustom *Decoder);
int32_t DecoderVideoStreamCount(TDecoderCustom *Decoder);
// PAR 1:1 and DAR of the first video stream; true when both DAR terms are non-zero. False, with both
// points untouched, when Decoder is null or has no file open. Points carry X = numerator, Y = denominator.
bool GetDecoderAspectRatios(TDecoderCustom *Decoder, TPoint &PAR, TPoint &DAR);
// The same for a file; true when it could be opened.
bool ReadVideoAspectRatios(const QString &FileName, TPoint &PAR, TPoint &DAR);
// PAR and DAR as an information text of the DVD decoder gives them ("PAR n:d DAR n:d"): no "DAR"
// gives 0:0 for both; false when a number does not convert.
bool ParseInfoTextAspectRatios(const QString &Text, TPoint &PAR, TPoint &DAR);

// The display ratio of the DVD decoder's information text: the text after "DAR" up to "]", split at
// ":". 1:1 when "]" or ":" is missing, 0:0 when there is no "DAR" or a number does not convert.
void ParseDvdDisplayRatio(const QString &Text, int32_t &A, int32_t &B);
// The angle after "rotate" in an information text; 0 when there is none or it is not a number.
int32_t ParseRotateFromInfoText(const QString &Text);

// The stream information every probing routine starts from: empty names, -1 numbers, frame rate -1/-1.
TVideoStreamInfo DefaultVideoStreamInfo();
// The first video stream's information with duration fallbacks and the display height for the
// stored width; Rotate (when given) receives the rotation angle when the text has one.
TVideoStreamInfo GetDecoderVideoStreamInfo(TDecoderCustom *Decoder, int32_t *Rotate);
TVideoStreamInfo GetFFDecoderVideoStreamInfo(TFFDecoder *Decoder, int32_t *Rotate);
TVideoStreamInfo GetFileVideoStreamInfo(const QString &FileName, const QString &VideoFilters,
                                        int32_t *Rotate);

// Microseconds; -1 when the file cannot be opened.
int64_t GetMediaFileDuration(const QString &FileName);
// Decodes the frame shown at Time (the last frame when Time lies after the end) into Bitmap, created
// when null and sized to the stream even when no frame could be copied.
bool DecodeFrameToBitmap(const QString &FileName, int64_t Time, std::unique_ptr<TBitmap32> &Bitmap,
                         const QString &VideoFilters);

// The interlace probe is built in: loading and unloading have nothing to do.
void LoadFFLibUtils(const QString &Path);
bool UnloadFFLibUtils();
// 1 when most of the first Count frames are interlaced, 0 when not, -1 when the file gives no video.
int32_t FFLibIsInterlaced(const QString &FileName, int32_t Count);
// The same answer from a decoder that has FileName open and has decoded nothing yet, without opening
// the file again; it decodes from there, so read the stream facts first.
int32_t DecoderIsInterlaced(TDecoderCustom *Decoder, const QString &FileName, int32_t Count);
