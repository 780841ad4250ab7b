#pragma once
// The stream facts one project load takes from its clip sources, each source probed once: the files
// known before the items are read are probed together on a few threads, any other source when an
// item first asks for it. A load reads no interlace answer, so none is asked for.
#include "src/project/VideoItemServices.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>

class TClipProbes
{
public:
    // Probes the files of Files not probed yet, each once, on up to Threads threads at a time (0:
    // one for each core the process may run on); returns when all are done.
    void ProbeAll(const QStringList &Files, int32_t Threads = 0);
    // What Source (a file, or a DVD title for Dvd) holds, probed now when not known yet; null when
    // it does not open or no decoder serves it.
    const TVideoProbe *Find(const QString &Source, bool Dvd);

private:
    struct TEntry {
        bool Opened = false;
        TVideoProbe Probe;
    };
    static TEntry ProbeOne(const QString &Source, bool Dvd);
    static QString Key(const QString &Source, bool Dvd);

    QHash<QString, TEntry> FProbes;
};
