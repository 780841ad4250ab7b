#pragma once
// The rules of the wizard's template and files steps, without the window: what a template asks for,
// what is still missing when the user presses Next, which surplus files go when another template is
// chosen, and when the move buttons of the files browser work.
#include "src/project/WizardFileItems.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace postcard
{

struct TFileNeeds {
    int32_t Videos = 0;
    int32_t Photos = 0;
    int32_t Audios = 0;
};

// "2 videos": the number, a blank and the singular word up to 1, the plural above; More takes the
// "more ..." words.
QString PostcardCountText(int32_t Count, bool Video, bool More);

// The templates page's hint: what the selected template needs, or the general hint without a
// selection or without needs.
QString TemplateNeedsHint(bool Selected, const TFileNeeds &Need);

// The videos, photos and audio files among Items.
TFileNeeds CountWizardFileKinds(const TWizardFileItems &Items);

// The files page's answer to Next: empty when Thumbnails and Have cover Need, else the message of
// what is missing, padded with blanks to at least 31 characters.
QString MissingFilesMessage(const TFileNeeds &Need, int32_t Thumbnails, const TFileNeeds &Have);

// The question asked before surplus files are dropped for a template; empty when none would be.
QString ExcessFilesQuestion(const TFileNeeds &Need, const TFileNeeds &Have);

// Drops surplus videos, then surplus photos, each from the end of Items; DeleteThumbnail(i) is
// called for each entry i dropped, before it goes. Gives how many were dropped.
int32_t RemoveExcessFiles(TWizardFileItems &Items, const TFileNeeds &Need,
                          const std::function<void(int32_t)> &DeleteThumbnail);

// A photo's display time when it is added.
inline constexpr int64_t kPostcardPhotoDuration = 7000;

// The names of Files the add command takes, in order: videos while videos are missing, pictures while
// photos are missing, audio files while audio is missing; none once no video or photo is missing.
QStringList FilesToAdd(const TFileNeeds &Need, const TFileNeeds &Have, const QStringList &Files);

// What the add command tells about the files of Files it did not take (Taken is what it took): their
// names, every one (one a line for the first ten), and what the template takes. Empty when every
// file was taken.
QString LeftOutFilesMessage(const QStringList &Files, const QStringList &Taken, const TFileNeeds &Need);

// Replacing the file of one thumbnail (a video when TargetVideo): the dialog's filter, and the first
// of Files taken. A replacement never lowers a count that is still short; with nothing short it keeps
// the target's kind. Empty when none fits.
QString ReplaceFilesFilter(const TFileNeeds &Need, const TFileNeeds &Have, bool TargetVideo);
QString ReplacementFile(const TFileNeeds &Need, const TFileNeeds &Have, bool TargetVideo,
                        const QStringList &Files);

// Points Item at File as the loading loop does: a file other than the item's starts from the
// defaults; the same file keeps its mute flag, volume and, for a photo, its display time. Trim, crop
// and rotation are reset in both cases; the kind follows the file's extension.
void SetWizardFile(TWizardFileItem &Item, const QString &File);

// The open dialog's filter for what is missing: the video entry, the photo entry, or both and their
// union.
QString AddFilesFilter(const TFileNeeds &Missing);

// The number of videos among Items[0..Index], less one; -1 for an index out of range.
int32_t VideoOrdinalOfItem(const TWizardFileItems &Items, int32_t Index);

// The duration badge of a video's thumbnail: its own length and, when it is shorter than its place
// in the template needs, " / " and the needed length (the own part then shown in red).
struct TVideoBadge {
    QString Own;
    QString Needed; // empty when long enough
    bool Short() const { return !Needed.isEmpty(); }
};
TVideoBadge VideoDurationBadge(const TWizardFileItems &Items, int32_t Index,
                               const std::vector<int64_t> &Needed);

struct TMoveButtons {
    bool Left = false;
    bool Right = false;
};
// The move buttons for the selected thumbnails among Count.
TMoveButtons MoveFileButtons(std::vector<int32_t> Selected, int32_t Count);

// The user's turn of a file: 0, 90, 180, 270 and back to 0; any other angle goes to 0.
int32_t NextRotateAngle(int32_t Angle);

// The moves (from, to) that take each selected thumbnail one place left (or right) past an unselected
// neighbour, in the order they are made: a block moves together, one at the end stays. Selected
// (any order) gets the new places, ascending.
std::vector<std::pair<int32_t, int32_t>> MoveSelectedFiles(std::vector<int32_t> &Selected, int32_t Count,
                                                           bool Left);

} // namespace postcard
