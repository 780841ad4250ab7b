#pragma once
// The sound library's calls that the audio tools use, on our own decoding: streams from files
// decoded through the media layer's decoder, read as decode-only channels or played through one
// process-wide output, with positions, lengths, tempo, syncs, DSPs and the volume attribute. Handles
// are small integers; 0 is no handle, and the reason of the last failure on the calling thread is
// BASS_ErrorGetCode.
//
// Playback: the first BASS_Init opens the output and the last BASS_Free closes it. One mixer thread
// decodes ahead for every playing channel, applies tempo, DSPs and volume, converts to 44100 Hz
// stereo float and sums into a short ring; the device callback (or, on device 0, a clock thread that
// consumes the mix in real time) only copies from the ring. A playing channel's position is that of
// the sample being heard. Syncs run on an event thread of this layer when their sample is heard;
// nothing is mixed past a position sync until its procedure has returned.
#include <QString>
#include <cstdint>
#include <functional>

using DWORD = uint32_t;
using QWORD = uint64_t;
using HSTREAM = DWORD;
using HSYNC = DWORD;
using HDSP = DWORD;

using SYNCPROC = void(HSYNC Handle, DWORD Channel, DWORD Data, void *User);
// Buffer holds the channel's own samples (float or 16-bit, its channel count), Length bytes.
using DSPPROC = void(HDSP Handle, DWORD Channel, void *Buffer, DWORD Length, void *User);

constexpr DWORD BASS_SAMPLE_8BITS = 0x1;
constexpr DWORD BASS_SAMPLE_FLOAT = 0x100;
constexpr DWORD BASS_STREAM_DECODE = 0x200000;
constexpr DWORD BASS_UNICODE = 0x80000000;
constexpr DWORD BASS_POS_BYTE = 0;
constexpr DWORD BASS_ATTRIB_VOL = 2;
constexpr DWORD BASS_ATTRIB_TEMPO = 0x10000;
constexpr DWORD BASS_SYNC_POS = 0;
constexpr DWORD BASS_SYNC_END = 2;
constexpr DWORD BASS_FX_FREESOURCE = 0x10000;

constexpr int BASS_OK = 0;
constexpr int BASS_ERROR_FILEOPEN = 2;
constexpr int BASS_ERROR_HANDLE = 5;
constexpr int BASS_ERROR_POSITION = 7;
constexpr int BASS_ERROR_INIT = 8;
constexpr int BASS_ERROR_ALREADY = 14;
constexpr int BASS_ERROR_ILLPARAM = 20;
constexpr int BASS_ERROR_ILLTYPE = 19;
constexpr int BASS_ERROR_DEVICE = 23;
constexpr int BASS_ERROR_DECODE = 38;
constexpr int BASS_ERROR_NOTAVAIL = 37;
constexpr int BASS_ERROR_ENDED = 45;
constexpr int BASS_ERROR_UNKNOWN = -1;

struct BASS_CHANNELINFO {
    DWORD freq = 0;
    DWORD chans = 0;
    DWORD flags = 0;
    DWORD ctype = 0;
    DWORD origres = 0;
    DWORD plugin = 0;
    DWORD sample = 0;
    QString filename;
};

// Takes a hold on the output; the first hold opens it. Device -1 is the system's default output, 1
// the first named device, 0 no sound (a clock thread consumes the mix in real time). Freq, Flags,
// Win and Clsid are accepted for the callers' sake; the mix is always 44100 Hz stereo float. A
// later hold keeps the output the first one opened. False with BASS_ERROR_DEVICE when the device
// can't be opened.
bool BASS_Init(int Device, DWORD Freq, DWORD Flags, void *Win, void *Clsid);
// Drops a hold; the last one stops the threads, closes the output and frees every playing stream.
// False with BASS_ERROR_INIT when no hold is left.
bool BASS_Free();

// Opens File as a stream: interleaved signed 16-bit samples, or 32-bit float with BASS_SAMPLE_FLOAT,
// at the file's rate and channel count (its first audio stream). Without BASS_STREAM_DECODE the
// stream is played through the output, which needs a hold (BASS_ERROR_INIT otherwise). Mem streams
// are not supported (BASS_ERROR_NOTAVAIL).
HSTREAM BASS_StreamCreateFile(bool Mem, const QString &File, QWORD Offset, QWORD Length, DWORD Flags);
bool BASS_StreamFree(HSTREAM Handle);
// A playable stream changing the tempo of the decode stream Channel, with the same pitch. Its samples,
// positions and length are the source's; the attribute BASS_ATTRIB_TEMPO is the change in percent.
// The tempo stream owns its source and frees it with itself. Flags are accepted and ignored.
HSTREAM BASS_FX_TempoCreate(DWORD Channel, DWORD Flags);
DWORD BASS_FX_TempoGetSource(HSTREAM Channel);
// Decoded bytes into Buffer, at most Length; -1 (as DWORD) at the end or on error. Decode streams only.
DWORD BASS_ChannelGetData(DWORD Handle, void *Buffer, DWORD Length);
// Starts or resumes a playable stream; Restart plays it from the start.
bool BASS_ChannelPlay(DWORD Handle, bool Restart);
bool BASS_ChannelPause(DWORD Handle);
// Stops mixing; the position stays where it is.
bool BASS_ChannelStop(DWORD Handle);
// Type BASS_SYNC_END (Param 0) or BASS_SYNC_POS (Param a byte position). Proc runs on the layer's
// event thread once the sample is heard; it may free the stream.
HSYNC BASS_ChannelSetSync(DWORD Handle, DWORD Type, QWORD Param, SYNCPROC *Proc, void *User);
bool BASS_ChannelRemoveSync(DWORD Handle, HSYNC Sync);
// Proc runs on the mixer thread on every decoded buffer, before the volume; higher priorities first.
HDSP BASS_ChannelSetDSP(DWORD Handle, DSPPROC *Proc, void *User, int Priority);
bool BASS_ChannelRemoveDSP(DWORD Handle, HDSP Dsp);
QWORD BASS_ChannelGetLength(DWORD Handle, DWORD Mode);
QWORD BASS_ChannelGetPosition(DWORD Handle, DWORD Mode);
bool BASS_ChannelSetPosition(DWORD Handle, QWORD Pos, DWORD Mode);
double BASS_ChannelBytes2Seconds(DWORD Handle, QWORD Pos);
QWORD BASS_ChannelSeconds2Bytes(DWORD Handle, double Pos);
bool BASS_ChannelGetInfo(DWORD Handle, BASS_CHANNELINFO *Info);
// Volume 0..1 scales the data read or played; tempo (playable tempo streams) in percent.
bool BASS_ChannelSetAttribute(DWORD Handle, DWORD Attrib, float Value);
bool BASS_ChannelGetAttribute(DWORD Handle, DWORD Attrib, float *Value);
int BASS_ErrorGetCode();

// What the no-sound device consumes, as 44100 Hz stereo float frames, on its clock thread; for tests.
// An empty function removes the sink.
using TBassOutputSink = std::function<void(const float *Frames, DWORD Count)>;
void BassSetOutputSink(TBassOutputSink Sink);
// The number of threads the output runs now (0 when closed); for tests.
int BassOutputThreadCount();
// Whether a sound card is open now: it is closed while nothing plays for a while; for tests.
bool BassOutputDeviceOpen();
// How often a sound card was opened, and how many quiet spells lasted long enough to close it (unless
// kept open); for tests.
uint64_t BassOutputDeviceOpens();
uint64_t BassLongQuietSpells();

// While one lives the sound card stays open through quiet spells, only paused: opening it again can
// take a second or more, which a window that starts and pauses often must not wait for. Taken while the
// card is closed, it opens it again at once.
class TBassDeviceKeeper
{
public:
    TBassDeviceKeeper();
    ~TBassDeviceKeeper();
    TBassDeviceKeeper(const TBassDeviceKeeper &) = delete;
    TBassDeviceKeeper &operator=(const TBassDeviceKeeper &) = delete;
};
