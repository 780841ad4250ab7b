#pragma once
// The music library window's cover pictures: a small cache, filled in the background in the order the
// track cards ask for covers, oldest dropped first. Painting and loading share one lock, so a picture
// is never freed while it is drawn.
#include "platform/vcl/Object.h"
#include "platform/vcl/Thread.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class TCanvas;

class TThreadLoadCoverTracks final : public TThread
{
public:
    static constexpr int32_t MaxCovers = 50;

    // MusicLibraryPath ends with "/"; covers are read from its "Cover/" folder.
    TThreadLoadCoverTracks(bool CreateSuspended, const QString &MusicLibraryPath);
    // Stops and joins; no OnLoadCover reaches the owner afterwards.
    ~TThreadLoadCoverTracks() override;

    // Main thread. True when the cover was drawn at (X, Y) in its own size; else the name is queued
    // (when new) and the card keeps its placeholder.
    bool DrawCoverPngImage(const QString &FileName, TCanvas &Canvas, int32_t X, int32_t Y);
    void ClearCovers();

    // Main thread, after each picture was loaded; the loader waits for it.
    TNotifyEvent OnLoadCover;

protected:
    void Execute() override;

private:
    void TrimCovers();
    void CallOnLoadCover();

    QString CoverPath;
    std::mutex CriticalSection;
    std::condition_variable FWake;
    // Lower-case names, oldest first, and their pictures, converted once for painting (null while
    // waiting to be loaded, empty when the file is missing or broken).
    QStringList CoverFiles;
    std::vector<std::unique_ptr<QImage>> CoverPngImages;
};
