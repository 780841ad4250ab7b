#pragma once
// The stream facts one project load or one paste takes from its clip sources, each source probed
// once: the files known before the items are read are probed together on a few threads, any other
// source when an item first asks for it. A file that changed (size or time) is probed again.
#include "src/project/VideoItemServices.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>

class TElementDocXML;
class TTypedXML;

class TClipProbes
{
public:
    // A load reads no interlace answer; a paste takes it as adding the file would.
    explicit TClipProbes(bool Interlace = false) : FInterlace(Interlace) {}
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
    TEntry ProbeOne(const QString &Source, bool Dvd) const;
    static QString Key(const QString &Source, bool Dvd);

    bool FInterlace = false;
    QHash<QString, TEntry> FProbes;
};

// The video files (kind 1, no DVD title) the "Item" children of Root name, each once, where they
// will be looked for first: the stored path, else the first of Folders holding a file of that name.
// Files found nowhere are left out.
QStringList NamedClipFiles(const TTypedXML &File, TElementDocXML *Root, const QStringList &Folders);
