/*
 * Flattens the title list read by ReadDvdTitles into fixed-size records and keeps them for lookup
 * by index. DVDEnumTitle has to run before DVDGetTitle, as it replaces the stored list; an
 * enumeration that fails leaves the list empty rather than keeping the former one. One mutex
 * guards both the list and the stored parameters, and it is taken only after the disc has been
 * read.
 */
#include "platform/dvd/DvdPlugIn.h"

#include "platform/dvd/DvdReader.h"

#include <QFile>

#include <cstring>
#include <mutex>
#include <vector>

extern "C" {
#include <dvdread/version.h>
}

namespace
{

// The plug-in's state: the titles of the last enumeration and the last parameters set.
std::mutex StateLock;
std::vector<TDVDTitle> LastTitles;
TDVDParam LastParam;

int32_t AudioType(TDvdAudioInfo::TFormat F)
{
    switch (F) {
    case TDvdAudioInfo::afAC3:
        return dtAC3;
    case TDvdAudioInfo::afMPEG1:
    case TDvdAudioInfo::afMPEG2:
        return dtMPA;
    case TDvdAudioInfo::afLPCM:
        return dtLPCM;
    case TDvdAudioInfo::afDTS:
        return dtDTS;
    default:
        return dtUnknown;
    }
}

void CopyText(char *Dst, size_t Size, const QString &Text)
{
    // Cuts the text to Size - 1 bytes and writes no terminator, so Dst must arrive zero-filled, as
    // the record's initialisers leave it. The 4-byte Language field takes at most 3 characters.
    const QByteArray B = Text.toLatin1();
    std::memcpy(Dst, B.constData(), std::min(size_t(B.size()), Size - 1));
}

TDVDTitle ToRecord(const TDvdTitleInfo &I)
{
    TDVDTitle T;
    T.Length = I.Length;
    T.Video.Type_ = I.Mpeg == 1 ? dtMPEG1 : dtMPEG2;
    T.Video.ID = 0xE0;
    T.Video.Width = I.Width;
    T.Video.Height = I.Height;
    T.Video.Norm = I.Pal ? dnPAL : dnNTSC;
    T.Video.Aspect = I.Wide ? daHDTV : daTV;
    for (const TDvdAudioInfo &A : I.Audios) {
        // Tracks beyond the record's eight slots are dropped.
        if (T.AudioCount >= 8)
            break;
        TDVDAudio &R = T.Audios[T.AudioCount++];
        R.Type_ = AudioType(A.Format);
        R.ID = A.ID;
        R.Channels = A.Channels;
        CopyText(R.Language, sizeof(R.Language), A.Language);
    }
    for (const TDvdSubtitleInfo &S : I.Subtitles) {
        if (T.SubtitleCount >= 32)
            break;
        TDVDSubtitle &R = T.Subtitles[T.SubtitleCount++];
        R.Type_ = dtSUB;
        R.ID = S.ID;
        CopyText(R.Name, sizeof(R.Name), S.Language);
    }
    T.ChapterCount = std::min<int32_t>(I.ChapterCount, 100);
    // A title without chapters keeps its place in the list, so indexes still follow the disc
    // order; only this flag tells it apart.
    T.IsValid = I.ChapterCount > 0 ? -1 : 0;
    return T;
}

} // namespace

int32_t DVDEnumTitle(const char *Path)
{
    std::vector<TDvdTitleInfo> Infos;
    std::vector<TDVDTitle> Titles;
    if (Path && ReadDvdTitles(QFile::decodeName(Path), Infos).isEmpty())
        for (const TDvdTitleInfo &I : Infos)
            Titles.push_back(ToRecord(I));
    std::lock_guard<std::mutex> L(StateLock);
    LastTitles = std::move(Titles);
    return int32_t(LastTitles.size());
}

int32_t DVDGetTitle(uint32_t Index, TDVDTitle *Title)
{
    std::lock_guard<std::mutex> L(StateLock);
    // Title is left untouched when 0 is returned.
    if (!Title || Index >= LastTitles.size())
        return 0;
    *Title = LastTitles[Index];
    return 1;
}

int32_t DVDSetParam(const TDVDParam *Param)
{
    if (!Param)
        return 0;
    std::lock_guard<std::mutex> L(StateLock);
    LastParam = *Param;
    return 1;
}

int32_t DVDGetLibVersion()
{
    // Version 6.1.3 gives 60103.
    return DVDREAD_VERSION_MAJOR * 10000 + DVDREAD_VERSION_MINOR * 100 + DVDREAD_VERSION_MICRO;
}
