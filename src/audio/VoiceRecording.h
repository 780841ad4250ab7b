#pragma once
// What the voice recorders decide without a window: the record's format and its stored form, the
// default record name, the peaks the level meter shows, and where a finished record goes among the
// voice tracks.
#include <QString>
#include <QStringList>
#include <cstdint>

class TTrackList;

// The recorders' format lists, as indexes: codec (WAV, MP3, FLAC, AAC, OGG), mode (mono, stereo),
// rate (48000, 44100, 32000, 22050 Hz) and bit rate (48 … 320 kbit/s); and whether the format block
// shows.
struct TVoiceRecordFormat {
    int32_t Codec = 1;
    int32_t Mode = 1;
    int32_t Sample = 1;
    int32_t Bitrate = 6;
    bool BlockVisible = false;

    int32_t Channels() const;
    int32_t SampleRate() const;
    int32_t BitrateKbit() const;
    // WAV and FLAC have no bit rate.
    bool HasBitrate() const;
    // The record file's extension with its dot (".mp3").
    QString Extension() const;
    // The encoder's output options: audio codec, rate, channels and bit rate.
    QByteArray EncoderOptions() const;
};

// The stored form "1,1,1,6,0": four indexes and "-1" or "0" for the block. Parsing starts from
// Current; fewer than five items leave it whole, an item that is not a number (or a boolean) keeps
// that choice, an index out of its list's range too.
QString FormatVoiceRecordParams(const TVoiceRecordFormat &Format);
TVoiceRecordFormat ParseVoiceRecordParams(const QString &Text, const TVoiceRecordFormat &Current,
                                          int32_t CodecCount);

// Base followed by the first of 1 … 999 that no voice track's file name (no folder, no extension)
// matches, ignoring case; 999 when all are taken.
QString DefaultRecordName(const QString &Base, const TTrackList &Voices);

struct TPeakLevels {
    int32_t Left = 0;
    int32_t Right = 0;
};
// Magnitudes of interleaved signed 16-bit samples: even channels to the left peak, odd ones to the
// right; 0 … 32768.
TPeakLevels MeasurePeakLevels(const void *Data, int32_t Bytes, int32_t Channels);
// The meter's position, 0 … 100.
int32_t PeakMeterLevel(const TPeakLevels &Peaks);

// Places a finished record of Len ms, recorded from Old ms, among the voice tracks: a voice track that
// holds the whole record is split around it, tracks under it are cut or removed; the new track (level
// 0, full cut range, two envelope points, the list's fades when on and its volume) is inserted and its
// index returned.
int32_t PlaceVoiceRecording(TTrackList &Voices, const QString &FileName, int64_t Old, int64_t Len);
