/*
 * Opens media files, records what the decoder tells of their streams and answers later questions
 * from a table keyed by file name. ProbeAll fills the table for many files in parallel; Find
 * probes a single absent file on the calling thread. A failed probe is stored like any other, so
 * that file is not tried again until Clear.
 */
#include "src/render/ClipFileFacts.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/rtl/Bands.h"
#include "platform/rtl/Cores.h"
#include "platform/rtl/SwallowedException.h"

#include <algorithm>
#include <vector>

namespace
{

TClipFileFacts Probe(const QString &File)
{
    TClipFileFacts Facts;
    try {
        TFFDecoder Decoder;
        Facts.Opened = Decoder.LoadFile(File);
        Facts.VideoStreams = Decoder.VideoStreamCount();
        Facts.AudioStreams = Decoder.AudioStreamCount();
        Facts.FirstAudioStreamIndex = Decoder.FirstAudioStreamIndex();
        Facts.VideoRead = Decoder.GetFirstVideoStreamInfo(Facts.Video);
        Facts.AudioRead = Decoder.GetFirstAudioStreamInfo(Facts.Audio);
        Decoder.CloseFile();
    } catch (...) {
        LogSwallowedException("TClipFiles.Probe", File);
        // Drops whatever was filled in before the exception, so a failure shows as all defaults,
        // never as half the facts.
        Facts = TClipFileFacts();
    }
    return Facts;
}

} // namespace

void TClipFiles::ProbeAll(const QStringList &Files)
{
    QStringList Todo;
    for (const QString &File : Files)
        if (!File.isEmpty() && !FFiles.contains(File) && !Todo.contains(File))
            Todo.append(File);
    if (Todo.isEmpty())
        return;
    const int32_t Bands = int32_t(std::clamp<qsizetype>(rtl::UsableCores(), 1, Todo.size()));
    // Each thread writes only its own slots and reads the names as they are.
    std::vector<TClipFileFacts> Found(size_t(Todo.size()));
    rtl::RunBands(Bands, [&](int32_t Band) {
        // Bands take files in turn: with 5 files and 2 bands, one gets 0, 2 and 4, the other 1 and
        // 3.
        for (qsizetype i = Band; i < Todo.size(); i += Bands)
            Found[size_t(i)] = Probe(Todo.at(i));
    });
    // The table is changed only after the bands are done, because QHash does not allow concurrent
    // writes.
    for (qsizetype i = 0; i < Todo.size(); ++i)
        FFiles.insert(Todo[i], std::move(Found[size_t(i)]));
}

const TClipFileFacts &TClipFiles::Find(const QString &File)
{
    auto It = FFiles.find(File);
    if (It == FFiles.end())
        It = FFiles.insert(File, Probe(File));
    // The reference points into the table, so a later insertion or Clear can invalidate it.
    return *It;
}
