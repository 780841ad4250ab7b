#pragma once
// The project wizard's files page and music list, window-free: the moves of a multiple selection,
// the enabling of the move buttons, the tool buttons over a thumbnail, the clip time results and
// the music rows' click areas.
#include "platform/rtl/Types.h"
#include "src/project/WizardFileItems.h"

#include <cstdint>
#include <functional>
#include <vector>

// Moves each selected index one place back (or forward) unless its neighbour there is selected
// too; a run reaching the end stays. Move(From, To) is called for each move, in order; Selected is
// updated to the new places.
void MoveWizardSelection(std::vector<int32_t> &Selected, int32_t Count, bool Forward,
                         const std::function<void(int32_t From, int32_t To)> &Move);

struct TWizardMoveButtons {
    bool Back = false;
    bool Forward = false;
};
TWizardMoveButtons WizardMoveButtons(std::vector<int32_t> Selected, int32_t Count);

// Lefts of the rotate, crop and mute buttons centred on Picture, and their top.
struct TWizardToolPlaces {
    int32_t Rotate = 0;
    int32_t Crop = 0;
    int32_t Mute = 0;
    int32_t Top = 0;
};
TWizardToolPlaces WizardToolPlaces(const TRect &Picture, int32_t RotateWidth, int32_t CropWidth,
                                   int32_t MuteWidth, int32_t ButtonHeight, bool Video);

// The item at Index takes a photo duration; with ApplyAll every photo does.
void ApplyWizardPhotoDuration(TWizardFileItems &Items, int32_t Index, int64_t Ms, bool ApplyAll);
// A video item takes a cut given in microseconds.
void ApplyWizardVideoCut(TWizardFileItem &Item, int64_t BeginUs, int64_t EndUs);

// The add step's record for Path: another file resets the item; a photo lasts 7 s when new or
// reset, a video's cut is read again. Video tells the file's kind.
void PrepareWizardItemForFile(TWizardFileItem &Item, const QString &Path, bool Video, bool Replace);

// The row to select after the music list was refilled with Count rows; -1 for none.
int32_t WizardTrackSelection(int32_t SelectIndex, int32_t Count);

enum class TWizardMusicArea { None, Play, Cut };
// Where a click at X falls on a music row Width wide.
TWizardMusicArea WizardMusicArea(int32_t X, int32_t Width);

class QImage;
// A thumbnail of the files page: a ThumbWidth square of white with a Frame x Frame frame centred
// on it and Picture centred on the frame.
QImage ComposeWizardThumbnail(const TBitmap32 &Picture, int32_t ThumbWidth, int32_t Frame);

// A title slide's picture at W x H: Page fitted inside with its aspect kept and centred on opaque
// black; a page with a zero side fills the whole picture.
void FitWizardTitlePicture(const TBitmap32 &Page, int32_t W, int32_t H, TBitmap32 &Out);
