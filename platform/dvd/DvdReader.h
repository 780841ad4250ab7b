#pragma once
// DVD-Video titles read through libdvdread from a disc device, a disc image or a folder that holds
// VIDEO_TS: the titles with their chapters and streams, the bytes of a chapter range as one MPEG
// program stream, the optical drives of the system and the volume label of a disc.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

// Stream ids are those the program stream carries: 0xE0 for video, 0x80+n (AC-3), 0x88+n (DTS),
// 0xA0+n (LPCM), 0xC0+n (MPEG audio) and 0x20+n for subpictures.
struct TDvdAudioInfo {
    enum TFormat { afAC3, afMPEG1, afMPEG2, afLPCM, afDTS, afUnknown };
    TFormat Format = afUnknown;
    uint32_t ID = 0;
    int32_t Channels = 0;
    QString Language; // two-letter code, empty when not given
};

struct TDvdSubtitleInfo {
    uint32_t ID = 0;
    QString Language;
};

struct TDvdTitleInfo {
    double Length = 0; // seconds
    int32_t Mpeg = 2;  // 1 or 2
    bool Pal = true;
    bool Wide = false; // 16:9
    int32_t Width = 720;
    int32_t Height = 576;
    int32_t ChapterCount = 0;
    std::vector<TDvdAudioInfo> Audios;
    std::vector<TDvdSubtitleInfo> Subtitles;
};

// The titles of the DVD at Path (device, image, VIDEO_TS folder or its parent) in disc order. Empty
// on success, else the reason.
QString ReadDvdTitles(const QString &Path, std::vector<TDvdTitleInfo> &Titles);

// Reads chapters of one title as a seekable program stream of whole 2048-byte blocks.
class TDvdTitleReader
{
public:
    TDvdTitleReader();
    ~TDvdTitleReader();
    TDvdTitleReader(const TDvdTitleReader &) = delete;
    TDvdTitleReader &operator=(const TDvdTitleReader &) = delete;

    // Title and chapters are 1-based; chapters are clamped to the title's. Empty on success.
    QString Open(const QString &Path, int32_t Title, int32_t FromChapter, int32_t ToChapter);
    void Close();
    // Up to Size bytes: the count, 0 at the end, -1 on a read error.
    int32_t Read(uint8_t *Buffer, int32_t Size);
    bool SeekTo(int64_t Position);
    int64_t Position() const { return FPos; }
    int64_t Size() const { return FSize; }

private:
    struct TState;
    std::unique_ptr<TState> FState;
    int64_t FPos = 0;
    int64_t FSize = 0;
};

// Device files of the optical drives listed in SysBlock ("/sys/block": its sr* entries), sorted.
QStringList OpticalDriveDevices(const QString &SysBlock = QStringLiteral("/sys/block"));
// The volume label of the disc at Path; false when no disc can be read there.
bool ReadDvdVolumeLabel(const QString &Path, QString &Label);
