#pragma once
// The DVD title plug-in: the title records in their fixed memory layout and the four entries that
// list and describe the titles of a DVD folder, a disc image or a drive.
#include <cstdint>

enum TDVDNorm : uint8_t { dnPAL, dnNTSC };
enum TDVDAspect : uint8_t { daTV, daHDTV };
// Stream types 1..8; 0 is never written.
enum TDVDStreamType : int32_t { dtMPEG1 = 1, dtMPEG2, dtMPA, dtAC3, dtDTS, dtLPCM, dtSUB, dtUnknown };

struct TDVDVideo {
    int32_t Type_ = 0;
    uint32_t ID = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    TDVDNorm Norm = dnPAL;
    uint8_t Reserved1[3] = {};
    TDVDAspect Aspect = daTV;
    uint8_t Reserved2[3] = {};
};
static_assert(sizeof(TDVDVideo) == 24);

struct TDVDAudio {
    int32_t Type_ = 0;
    uint32_t ID = 0;
    int32_t Reserved1 = 0;
    int32_t Channels = 0;
    char Language[4] = {};
    uint8_t Reserved2[64] = {};
};
static_assert(sizeof(TDVDAudio) == 84);

struct TDVDSubtitle {
    int32_t Type_ = 0;
    uint32_t ID = 0;
    int32_t Reserved = 0;
    char Name[64] = {};
};
static_assert(sizeof(TDVDSubtitle) == 76);

// Chapter entries are kept for the layout; nothing is written in them.
struct TDVDChapter {
    int64_t Reserved = 0;
};

struct TDVDTitle {
    double Length = 0;
    TDVDVideo Video;
    int32_t AudioCount = 0;
    TDVDAudio Audios[8];
    int32_t SubtitleCount = 0;
    TDVDSubtitle Subtitles[32];
    int32_t ChapterCount = 0;
    TDVDChapter Chapters[100];
    int32_t IsValid = 0;
};
static_assert(sizeof(TDVDTitle) == 3960);

// Title is the 0-based index of the title in the folder.
struct TDVDParam {
    uint32_t Title = 0;
    uint32_t FromChapter = 0;
    uint32_t ToChapter = 0;
    uint32_t AudioID = 0;
    uint32_t SubtitleID = 0;
    uint32_t AudioChannels = 0;
    int32_t deinterlace = 0;
};
static_assert(sizeof(TDVDParam) == 28);

// Reads the titles of the DVD at Path (zero-terminated, UTF-8) and answers their count, 0 when none
// can be read; DVDGetTitle then describes them.
int32_t DVDEnumTitle(const char *Path);
// Fills Title with title Index of the last enumeration; 0 when there is no such title.
int32_t DVDGetTitle(uint32_t Index, TDVDTitle *Title);
// Keeps the parameters of a title to be read; 0 when Param is null.
int32_t DVDSetParam(const TDVDParam *Param);
// The plug-in's version as major * 10000 + minor * 100 + micro of the reading library.
int32_t DVDGetLibVersion();
