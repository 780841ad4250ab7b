#pragma once
// What the postcard wizard reads of a template before and besides loading it: the number of
// placeholders of each kind, the longest cut of each video placeholder, and the music tracks alone.
#include "src/foundation/ProgramConsts.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// Placeholder numbers above this are not taken from a template (a damaged count would otherwise
// size the result).
constexpr int32_t MaxReplaceCount = 1000;

// The template's folder, its "Backgrounds/" and "Audio/", then the same three under AppPostcardPath
// (which ends in a separator).
QStringList TemplateSearchFolders(const QString &FileName, const QString &AppPostcardPath);
// Templates proper carry the extension ".vpt" in any case.
bool IsVideoPostCard(const QString &FileName);

// How a template item's media file is taken. Placeholders (NumberToReplace above 0) are kept
// whatever their file, so that the wizard can replace them. A fixed file that is missing is looked
// up by name in the template's search folders; a disc source counts as missing.
struct TTemplateMediaFile {
    QString FileName;
    // The file is missing everywhere: the missing-file message is due.
    bool ReportMissing = false;
    // The item stays in the project.
    bool Keep = true;
};
// Keep is false for a fixed file missing everywhere: a video is then reported and dropped, a photo
// reported and handed to the project reader's missing-file search.
TTemplateMediaFile ResolveTemplateMediaFile(const QString &FileName, int64_t NumberToReplace,
                                            const QStringList &Paths);
// The message for a missing fixed media file of a template.
QString TemplateMissingFileMessage(const QString &FileName);

// Counts of video, photo and music placeholders; 0 where the template says none or an unusable
// number. True also for a file that holds no project.
bool LoadFileCountForReplace(const QString &FileName, int32_t &VideoCount, int32_t &ImageCount,
                             int32_t &AudioCount);
// Durations: the longest cut (milliseconds) per video placeholder number (entry k - 1 for number k),
// over the storyboard items and the video layers; extended when a number exceeds the count.
// Returns the template's video placeholder count, 0 (Durations empty) when it is not above 0 or
// above MaxReplaceCount.
int32_t LoadVideoDurationForReplace(const QString &FileName, TArrInt64 &Durations);
// The video-layer half of the above over a video layers XML text.
void ReadReplaceLayerDurations(const QString &Text, TArrInt64 &Durations);

// The document's side of loading a template's music alone.
class TTemplateTracksHost
{
public:
    virtual ~TTemplateTracksHost() = default;
    // Marks the project files as not found, pauses the waveform extraction and empties the music row.
    virtual void BeginTracksLoad() = 0;
    // Sets the project file name (recorded as a recent project).
    virtual void SetPrjFileName(const QString &FileName) = 0;
    // Fills the emptied music row from a tracks XML text, finding moved files in Paths.
    virtual void LoadMusicTracks(const QString &Text, const QStringList &Paths) = 0;
    // Ends the load and resumes the waveform extraction; called on every path once begun.
    virtual void EndTracksLoad() = 0;
};

// Loads only the template's music; PrjDuration := its "ProjectDuration" (0 when absent). True also
// when the template has no music.
bool LoadTraksTemplate(const QString &FileName, const QString &AppPostcardPath, int64_t &PrjDuration,
                       TTemplateTracksHost &Host);
