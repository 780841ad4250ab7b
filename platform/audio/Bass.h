#pragma once
// The sound library's calls that the audio tools use, on our own decoding: streams from files
// decoded through the media layer's decoder, read as decode-only channels, with positions, lengths
// and the volume attribute. Handles are small integers; 0 is no handle, and the reason of the last
// failure on the calling thread is BASS_ErrorGetCode.
#include <QString>
#include <cstdint>

using DWORD = uint32_t;
using QWORD = uint64_t;
using HSTREAM = DWORD;

constexpr DWORD BASS_SAMPLE_FLOAT = 0x100;
constexpr DWORD BASS_STREAM_DECODE = 0x200000;
constexpr DWORD BASS_UNICODE = 0x80000000;
constexpr DWORD BASS_POS_BYTE = 0;
constexpr DWORD BASS_ATTRIB_VOL = 2;
constexpr DWORD BASS_ATTRIB_TEMPO = 0x10000;

constexpr int BASS_OK = 0;
constexpr int BASS_ERROR_FILEOPEN = 2;
constexpr int BASS_ERROR_HANDLE = 5;
constexpr int BASS_ERROR_POSITION = 7;
constexpr int BASS_ERROR_ILLPARAM = 20;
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

// Opens File as a stream: interleaved signed 16-bit samples, or 32-bit float with BASS_SAMPLE_FLOAT,
// at the file's rate and channel count. Only decode-only streams (BASS_STREAM_DECODE) exist here:
// others fail with BASS_ERROR_NOTAVAIL. Mem streams are not supported either.
HSTREAM BASS_StreamCreateFile(bool Mem, const QString &File, QWORD Offset, QWORD Length, DWORD Flags);
bool BASS_StreamFree(HSTREAM Handle);
// Decoded bytes into Buffer, at most Length; -1 (as DWORD) at the end or on error.
DWORD BASS_ChannelGetData(DWORD Handle, void *Buffer, DWORD Length);
QWORD BASS_ChannelGetLength(DWORD Handle, DWORD Mode);
QWORD BASS_ChannelGetPosition(DWORD Handle, DWORD Mode);
bool BASS_ChannelSetPosition(DWORD Handle, QWORD Pos, DWORD Mode);
double BASS_ChannelBytes2Seconds(DWORD Handle, QWORD Pos);
QWORD BASS_ChannelSeconds2Bytes(DWORD Handle, double Pos);
bool BASS_ChannelGetInfo(DWORD Handle, BASS_CHANNELINFO *Info);
// Volume 0..1 scales the data read.
bool BASS_ChannelSetAttribute(DWORD Handle, DWORD Attrib, float Value);
bool BASS_ChannelGetAttribute(DWORD Handle, DWORD Attrib, float *Value);
int BASS_ErrorGetCode();
