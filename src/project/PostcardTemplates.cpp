/*
 * Reads selected parts of a template project without loading the whole of it: placeholder counts,
 * the longest cut per video placeholder, and the music tracks. Each loader opens the project file
 * itself, walks the root's direct children and picks elements by name. Numbers read from the file
 * pass a range check before they size or index a result. Music is handed to the host between its
 * begin and end calls, while media paths are resolved by a separate function that only reports its
 * decision.
 */
#include "src/project/PostcardTemplates.h"

#include "platform/rtl/Streams.h"
#include "src/project/LayerSections.h"
#include "src/project/ProjectPreview.h"
#include "src/project/storage/DataXML.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace
{
// A placeholder number k > 0 keeps in entry k - 1 the longest length seen.
void KeepLongest(TArrInt64 &Durations, int64_t Number, int64_t Length)
{
    // Bounding the number here limits how far one entry can grow the array, to MaxReplaceCount
    // elements.
    if (Number <= 0 || Number > MaxReplaceCount)
        return;
    // With one entry present, number 3 and length 500 give three entries: the old one, 0 and 500.
    if (int64_t(Durations.size()) < Number)
        Durations.resize(size_t(Number), 0);
    Durations[size_t(Number - 1)] = std::max(Durations[size_t(Number - 1)], Length);
}

int32_t CountOrZero(int64_t Value)
{
    return Value > 0 && Value <= MaxReplaceCount ? int32_t(Value) : 0;
}

// Embedded texts are UTF-16 LE code units without a byte-order mark.
QString ReadStreamText(TProjectFile &File, TElementDocXML *Element, const QString &TagName)
{
    TMemoryStream stream;
    const int32_t size = File.ReadStream(Element, TagName, &stream);
    // Covers an absent or empty stream and a lone byte, which holds no full code unit.
    if (size < 2)
        return QString();
    // The constructor copies the characters, so the text outlives the local stream; an odd last
    // byte is dropped by the division.
    return QString(reinterpret_cast<const QChar *>(stream.Memory()), qsizetype(size / 2));
}

QString Unescape(QString Text)
{
    return Text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"));
}

// Pairs the host's begin and end calls, so that the end call also runs on early returns and
// exceptions. Copying is disabled because a copy would end the load twice.
class TTracksLoadScope
{
public:
    explicit TTracksLoadScope(TTemplateTracksHost &Host) : FHost(Host) { FHost.BeginTracksLoad(); }
    ~TTracksLoadScope() { FHost.EndTracksLoad(); }
    TTracksLoadScope(const TTracksLoadScope &) = delete;
    TTracksLoadScope &operator=(const TTracksLoadScope &) = delete;

private:
    TTemplateTracksHost &FHost;
};
} // namespace

QStringList TemplateSearchFolders(const QString &FileName, const QString &AppPostcardPath)
{
    const QString folder = QFileInfo(FileName).absolutePath() + QLatin1Char('/');
    return {folder,
            folder + QStringLiteral("Backgrounds/"),
            folder + QStringLiteral("Audio/"),
            AppPostcardPath,
            AppPostcardPath + QStringLiteral("Backgrounds/"),
            AppPostcardPath + QStringLiteral("Audio/")};
}

bool IsVideoPostCard(const QString &FileName)
{
    return QFileInfo(FileName).suffix().toLower() == u"vpt";
}

namespace
{
bool MediaFileExists(const QString &FileName)
{
    // A relative path would be tested against the process's current folder, so it counts as not
    // found and goes to the folder search.
    return !FileName.isEmpty() && QDir::isAbsolutePath(FileName) && QFileInfo(FileName).isFile();
}
} // namespace

TTemplateMediaFile ResolveTemplateMediaFile(const QString &FileName, int64_t NumberToReplace,
                                            const QStringList &Paths)
{
    TTemplateMediaFile r;
    r.FileName = FileName;
    // Placeholders return before any file test, so they are neither searched for nor reported.
    if (NumberToReplace > 0 || MediaFileExists(FileName))
        return r;
    const QString found = FindFileInFolders(FileName, Paths);
    if (!found.isEmpty()) {
        r.FileName = found;
        return r;
    }
    r.ReportMissing = true;
    r.Keep = false;
    return r;
}

QString TemplateMissingFileMessage(const QString &FileName)
{
    return QStringLiteral("File ") + FileName + QStringLiteral(" not found.");
}

bool LoadFileCountForReplace(const QString &FileName, int32_t &VideoCount, int32_t &ImageCount,
                             int32_t &AudioCount)
{
    // Zeroed first, so a file without a usable root leaves no old counts with the caller.
    VideoCount = ImageCount = AudioCount = 0;
    TProjectFile file;
    file.SetFileName(FileName);
    file.OpenFile(true);
    TElementDocXML *root = file.GetRoot();
    if (root && !root->Elements().empty()) {
        VideoCount = CountOrZero(file.ReadInteger(root, QStringLiteral("ReplaceVideoCount"), 0));
        ImageCount = CountOrZero(file.ReadInteger(root, QStringLiteral("ReplaceImageCount"), 0));
        AudioCount = CountOrZero(file.ReadInteger(root, QStringLiteral("ReplaceAudioCount"), 0));
    }
    return true;
}

void ReadReplaceLayerDurations(const QString &Text, TArrInt64 &Durations)
{
    LoadReplaceDurations(Text, Durations, MaxReplaceCount);
}

int32_t LoadVideoDurationForReplace(const QString &FileName, TArrInt64 &Durations)
{
    Durations.clear();
    TProjectFile file;
    file.SetFileName(FileName);
    file.OpenFile(true);
    TElementDocXML *root = file.GetRoot();
    if (!root)
        return 0;
    const int32_t n = CountOrZero(file.ReadInteger(root, QStringLiteral("ReplaceVideoCount"), 0));
    if (n <= 0)
        return 0;
    // Placeholders that no layer or item fills keep length 0.
    Durations.assign(size_t(n), 0);
    for (const auto &child : root->Elements()) {
        TElementDocXML *e = child.get();
        if (e->Name() == u"Layers") {
            ReadReplaceLayerDurations(ReadStreamText(file, e, QStringLiteral("StreamVideoLayersDataInfo")),
                                      Durations);
        } else if (e->Name() == u"Item") {
            // Items of other types have no part in the video lengths.
            if (file.ReadInteger(e, QStringLiteral("TypeItem"), 0) != 1)
                continue;
            const int64_t k = file.ReadInteger(e, QStringLiteral("NumberToReplace"), 0);
            // The default of -1 makes an item without a stored duration fail the check below.
            const int64_t fileDuration = file.ReadInteger(e, QStringLiteral("FileDuration"), -1);
            if (k <= 0 || fileDuration <= 0)
                continue;
            // Missing cut marks mean the whole file. A 10000 ms file with CutBegin 2000 and CutEnd
            // 7000 counts 5000; without marks it counts 10000.
            KeepLongest(Durations, k,
                        file.ReadInteger(e, QStringLiteral("CutEnd"), fileDuration) -
                            file.ReadInteger(e, QStringLiteral("CutBegin"), 0));
        }
    }
    // The stored count, even when a higher placeholder number has made Durations longer.
    return n;
}

bool LoadTraksTemplate(const QString &FileName, const QString &AppPostcardPath, int64_t &PrjDuration,
                       TTemplateTracksHost &Host)
{
    // Declared first and so destroyed last: the host's load ends after the project file object is
    // gone, on each return below.
    TTracksLoadScope scope(Host);
    const QStringList paths = TemplateSearchFolders(FileName, AppPostcardPath);
    Host.SetPrjFileName(FileName);
    TProjectFile file;
    file.SetFileName(FileName);
    file.OpenFile(true);
    TElementDocXML *root = file.GetRoot();
    // PrjDuration keeps the caller's value on this path.
    if (!root || root->Elements().empty())
        return true;
    PrjDuration = file.ReadInteger(root, QStringLiteral("ProjectDuration"), 0);
    for (const auto &child : root->Elements()) {
        TElementDocXML *e = child.get();
        QString text;
        if (e->Name() == u"Musics")
            text = file.ReadString(e, QStringLiteral("MusicsData"), QString());
        else if (e->Name() == u"MusicsData")
            text = Unescape(e->Text());
        else
            continue;
        if (!text.isEmpty())
            Host.LoadMusicTracks(text, paths);
        // The first music element decides, even when its text is empty; later ones are not read.
        break;
    }
    return true;
}
