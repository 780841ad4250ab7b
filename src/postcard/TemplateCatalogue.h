#pragma once
// The postcard templates on disk, without the window: the listing of ".vpt" projects in name order,
// the display names of "PostcardNames.dat", the music titles of "PostacdMusicNames.dat", each
// template's placeholder counts and whether its content is installed. Template names are the file
// names without extension in lower case; files are found whatever their letter case.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace postcard
{

// More templates than this show the loading panel while they are listed.
inline constexpr int32_t kTemplatesWithoutLoadingPanel = 15;

struct TTemplateInfo {
    int64_t Duration = 0; // ms of the demo video; 0 without one
};

struct TRequiredNumberFiles {
    int32_t VideoCount = 0;
    int32_t PhotoCount = 0;
    int32_t AudioCount = 0;
    bool NeedDownloadContent = false;
};

// The file of Folder named Name + Ext in any letter case; Folder + Name + Ext when there is none.
// Folder ends with a separator.
QString FindTemplateFile(const QString &Folder, const QString &Name, const QString &Ext);

// The names of Folder's ".vpt" files (any letter case) in lower case without the extension, in
// name order.
QStringList ListTemplateNames(const QString &Folder);

// Whether the listing of Count templates shows the loading panel.
bool ShowsTemplatesLoadingPanel(int32_t Count);

// The template's ".vptex" marker is in the program's or the user's template folder.
bool TemplateContentInstalled(const QString &ProgramFolder, const QString &UserFolder, const QString &Name);

// The placeholder counts of the template's project (0 when it cannot be read) and whether its
// content must be downloaded.
TRequiredNumberFiles ReadTemplateRequirements(const QString &ProgramFolder, const QString &UserFolder,
                                              const QString &Name);

// The demo video's length in ms: its video stream's scaled duration when above 0, else the file's;
// 0 when it cannot be opened.
int64_t TemplateDemoDuration(const QString &DemoFile);

// One template of the browser, in listing order.
struct TTemplateEntry {
    QString Name;
    TTemplateInfo Info;
    TRequiredNumberFiles Required;
};

// Every template of ProgramFolder with its demo length, counts and download need; Progress(i, n)
// comes before template i of n.
std::vector<TTemplateEntry> LoadTemplateCatalogue(const QString &ProgramFolder, const QString &UserFolder,
                                                  const std::function<void(int32_t, int32_t)> &Progress = {});

// The display names: pairs of template name "=" display name, looked up without regard to case.
class TTemplateNames
{
public:
    // The section of Language (lower-cased), else "english"; a section without keys makes the whole
    // file's lines the pairs. A missing file leaves the list empty.
    void Load(const QString &NamesFile, const QString &Language);
    // The display name of Name, or Name when there is none.
    QString DisplayName(const QString &Name) const;
    const QStringList &Pairs() const { return FPairs; }

private:
    QStringList FPairs;
};

// The title of a template's music track Index (from 0) in the music title catalogue: the key Name
// (or Name + "(1)") for the first track, Name + "(" + (Index + 1) + ")" for the others, in the
// section of Language or "english"; empty when none.
QString GetTemplateMusicTitle(const QString &CatalogueFile, const QString &Language,
                              const QString &TemplateName, int32_t Index);

// A duration as "hh:mm:ss" (milliseconds dropped, hours at least two digits).
QString FormatTemplateDuration(int64_t Ms);

// A template track's volume in the project: VolumeTrack × ListVolume / 100, rounded to the nearest
// integer, halves to even.
int32_t TemplateTrackVolume(int32_t VolumeTrack, int32_t ListVolume);

// The demo's time badge: its position (µs) and its length (ms) in whole seconds, joined by " / ".
QString TemplateDemoTimeText(int64_t PtsUs, int64_t DurationMs);

// Whether a press at (X, Y) hits the download badge of a thumbnail whose picture ends at Right and
// Bottom (exclusive), the badge being Width × Height in its bottom-right corner.
bool DownloadBadgeHit(int32_t Right, int32_t Bottom, int32_t Width, int32_t Height, int32_t X, int32_t Y);

} // namespace postcard
