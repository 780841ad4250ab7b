/*
 * Video sources are probed through the ProbeVideo service and the answers kept in FProbes, under
 * keys that change when a file does. ProbeAll fills that table ahead of time on several threads,
 * and Find answers from it, probing on the spot what is missing. Failed probes are stored as well,
 * so a source that did not open is not tried again under the same key. NamedClipFiles gathers file
 * paths from a project's XML, in a form ProbeAll accepts.
 */
#include "src/project/ClipProbes.h"

#include "platform/rtl/Exceptions.h"
#include "src/foundation/AppLog.h"

#include "platform/rtl/FileUtils.h"
#include "src/project/storage/SimploXML.h"
#include "src/project/storage/TypedXML.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{

// A null E stands for something thrown that is not a std::exception. Helper threads call this too,
// through ProbeOne.
void LogFailure(const QString &Source, const std::exception *E)
{
    if (!AppLog)
        return;
    QString Text = QStringLiteral("TClipProbes.ProbeOne: ") + Source;
    if (const auto *Own = dynamic_cast<const Exception *>(E))
        Text += QStringLiteral(": ") + Own->Message();
    else if (E)
        Text += QStringLiteral(": ") + QString::fromLocal8Bit(E->what());
    AppLog->LogE(Text);
}

} // namespace

QString TClipProbes::Key(const QString &Source, bool Dvd)
{
    // A DVD key holds no size or time, so a title is probed once in the life of this object.
    if (Dvd)
        return QLatin1Char('d') + Source;
    const QFileInfo Info(Source);
    // A file of 1000 bytes modified at 5000 ms gets "f1000|5000|" and its path. The path is
    // appended after the arg calls, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("f%1|%2|").arg(Info.size()).arg(Info.lastModified().toMSecsSinceEpoch()) + Source;
}

TClipProbes::TEntry TClipProbes::ProbeOne(const QString &Source, bool Dvd) const
{
    TEntry Entry;
    const TVideoItemServices &S = VideoItemServices();
    if (!S.ProbeVideo)
        return Entry;
    Entry.Probe.WantInterlace = FInterlace;
    // Nothing may escape from here: an exception leaving a helper thread's function would end the
    // process.
    try {
        Entry.Opened = S.ProbeVideo(Source, Dvd, Entry.Probe);
    } catch (const std::exception &E) {
        LogFailure(Source, &E);
        // Drops whatever the probe had filled in before it threw, leaving Opened false.
        Entry = TEntry();
    } catch (...) {
        LogFailure(Source, nullptr);
        Entry = TEntry();
    }
    return Entry;
}

void TClipProbes::ProbeAll(const QStringList &Files, int32_t Threads)
{
    QStringList Todo, Keys;
    QSet<QString> Seen;
    for (const QString &File : Files) {
        if (File.isEmpty() || Seen.contains(File))
            continue;
        Seen.insert(File);
        QString K = Key(File, false);
        if (FProbes.contains(K))
            continue;
        Todo.append(File);
        Keys.append(std::move(K));
    }
    if (Todo.isEmpty())
        return;
    if (Threads <= 0)
        Threads = std::max(1, QThread::idealThreadCount());
    // The count includes the calling thread: with 8 threads allowed and 3 files it becomes 3, so
    // two helpers are started.
    Threads = int32_t(std::min<qsizetype>(Threads, Todo.size()));

    // Sized before any thread starts, so each result goes to its own element without a lock.
    std::vector<TEntry> Results(size_t(Todo.size()));
    std::atomic<qsizetype> Next{0};
    std::atomic<bool> Stop{false};
    // Each file is taken by one thread; ProbeOne catches and logs what a probe raises. The stop is
    // looked at before a file is taken: a file taken is probed even when the caller's share is done.
    const auto Work = [&] {
        while (!Stop) {
            const qsizetype i = Next++;
            if (i >= Todo.size())
                break;
            Results[size_t(i)] = ProbeOne(Todo[i], false);
        }
    };
    {
        // The helpers are joined however this block ends (stopped first when it ends early); the
        // calling thread takes its share of the files.
        struct TPool {
            std::atomic<bool> &Stop;
            std::vector<std::thread> Threads;
            ~TPool()
            {
                Stop = true;
                for (std::thread &T : Threads)
                    T.join();
            }
        } Pool{Stop, {}};
        try {
            for (int32_t t = 1; t < Threads; ++t)
                Pool.Threads.emplace_back(Work);
        } catch (const std::exception &E) {
            // Fewer threads do the same work.
            if (AppLog)
                AppLog->LogE(QStringLiteral("TClipProbes.ProbeAll: ") + QString::fromLocal8Bit(E.what()));
        }
        Work();
    }
    // FProbes is written only here, after the helpers have been joined, so it needs no lock.
    for (qsizetype i = 0; i < Todo.size(); ++i)
        FProbes.insert(Keys[i], Results[size_t(i)]);
}

const TVideoProbe *TClipProbes::Find(const QString &Source, bool Dvd)
{
    const QString K = Key(Source, Dvd);
    auto It = FProbes.find(K);
    if (It == FProbes.end())
        It = FProbes.insert(K, ProbeOne(Source, Dvd));
    // The pointer leads into FProbes and may dangle after a later insertion, so use it before the
    // next Find or ProbeAll.
    return It->Opened ? &It->Probe : nullptr;
}

QStringList NamedClipFiles(const TTypedXML &File, TElementDocXML *Root, const QStringList &Folders)
{
    QStringList Files;
    if (!Root)
        return Files;
    QSet<QString> Seen;
    for (const auto &Child : Root->Elements()) {
        TElementDocXML *E = Child.get();
        // An item without TypeItem reads as 0 and is skipped; one without isDVD counts as a plain
        // file.
        if (E->Name() != QStringLiteral("Item") || File.ReadInteger(E, QStringLiteral("TypeItem"), 0) != 1 ||
            File.ReadBoolean(E, QStringLiteral("isDVD"), false))
            continue;
        const QString Stored = File.ReadString(E, QStringLiteral("FileName"), QString());
        if (Stored.isEmpty() || Seen.contains(Stored))
            continue;
        Seen.insert(Stored);
        if (FileExists(Stored)) {
            Files.append(Stored);
            continue;
        }
        // With the separators unified, "C:\clips\a.mp4" yields "a.mp4" even where a backslash does
        // not separate folders.
        const QString Bare = ExtractFileName(QString(Stored).replace(QLatin1Char('\\'), QLatin1Char('/')));
        for (const QString &Folder : Folders) {
            const QString Moved = IncludeTrailingPathDelimiter(Folder) + Bare;
            if (FileExists(Moved)) {
                Files.append(Moved);
                break;
            }
        }
    }
    return Files;
}
