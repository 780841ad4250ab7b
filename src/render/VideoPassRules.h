#pragma once
// The sizing and option rules of an export's video pass: the composed and encoded frame sizes, the
// frame rate text, the encoder's codec and option text, and each clip's decode size and filter
// chain. Sizes are pixels, rounding half to even.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>

class TVideo;
struct TOldOutputOptions;

namespace render
{

// A rate text read for the encoder: the rate as "N:D" and the milliseconds a frame lasts. Not
// valid for a rate that is not a number, not above 0 or above 1000.
struct TFrameRate {
    bool Valid = false;
    QString Text;
    double FrameDuration = 0;
};
TFrameRate FrameRateOf(const QString &Text);
// The rate text with its first ":" turned into "/", as the frame inputs take it.
QString FrameRateOption(const TFrameRate &Rate);

// The size the frames are composed at: the preset's "WxH" (640 x 480 for a part that is not a
// number) with the width rounded up to a multiple of 8 and the height following, rounded up to
// even. Not valid for a size with a part not above 0 or above 8192.
struct TFrameSize {
    bool Valid = false;
    int32_t Width = 0;
    int32_t Height = 0;
};
TFrameSize ComposedFrameSize(const QString &FrameSize);
// The size the output is encoded at: even with the aspect kept for "libx264", "h264" and "mpeg4",
// else both sides cut down to multiples of 4.
TPoint EncodedFrameSize(const QString &FrameSize, const QString &Codec);

// The hardware encoders allowed and how often each failed; vendors are taken NVIDIA, AMD, Intel.
struct TGpuChoice {
    bool Nvidia = false;
    bool Amd = false;
    bool Intel = false;
    int32_t NvidiaErrors = 0;
    int32_t AmdErrors = 0;
    int32_t IntelErrors = 0;
    bool Off = false; // the user chose to go on without them
};
enum TGpuVendor { gvNone = -1, gvNvidia, gvAmd, gvIntel };
// The first vendor allowed that failed less than twice, none when they are off.
TGpuVendor UsableGpuVendor(const TGpuChoice &Choice);
// The vendor's encoder for a software codec name; other names stay.
QString HardwareCodec(const QString &Codec, TGpuVendor Vendor);
// "divx", "xvid" and "x264" of the presets in the names the encoder knows.
void MapPresetCodec(TOldOutputOptions &Options);
// What the output's option text gets after the converted options, by the preset's codec.
QString VideoOptionTail(const QString &PresetCodec, bool Software, int32_t Processors);

// The largest rectangle of W x H's aspect centred in FW x FH; the whole frame when a side is below 1.
TRect FitFrameRect(int32_t W, int32_t H, int32_t FW, int32_t FH);
// A clip source of W x H as shown: turned sides exchanged, the display aspect applied.
TPoint ClipShownSize(int32_t W, int32_t H, int32_t AngleRotate, TFloatPoint DAR);
// The size clip Video's decoder scales its frames to, from its shown size S, in a FW x FH frame of a
// project of aspect Ratio (the frame's when a part is 0). Canvas receives the clip's project canvas
// for a positioned clip, else is left as it was.
TPoint ClipDecodeSize(const TVideo &Video, TPoint S, int32_t FW, int32_t FH, TPoint Ratio, TPoint &Canvas);
// The filter text of clip Video's decoder: colour and speed, crop, rotation, flips, stabilisation and
// deinterlacing.
QString ClipFilterText(const TVideo &Video, bool Deinterlace);

} // namespace render
