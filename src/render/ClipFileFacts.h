#pragma once
// What an export reads of its clips' files before their pass (the sound's offset to the picture, the
// picture's size and length, the streams there are): each file is opened once, and the project's
// files side by side, however many questions are asked of it.
#include "platform/ffmedia/FFTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>

struct TClipFileFacts {
    bool Opened = false;
    int32_t VideoStreams = 0;
    int32_t AudioStreams = 0;
    int32_t FirstAudioStreamIndex = -1;
    // The first stream's facts, and whether they were read.
    bool VideoRead = false;
    bool AudioRead = false;
    TVideoStreamInfo Video;
    TAudioStreamInfo Audio;
};

class TClipFiles
{
public:
    // Opens the files not known yet, on up to one thread for each core the process may use.
    void ProbeAll(const QStringList &Files);
    // File's facts, opened now when not known yet.
    const TClipFileFacts &Find(const QString &File);
    void Clear() { FFiles.clear(); }

private:
    QHash<QString, TClipFileFacts> FFiles;
};
