#pragma once
// The wizards' list of the user's photos and videos: plain records edited in place, their
// thumbnails, and their conversion into storyboard items. Window-free; runs on the UI thread.
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TBitmap32;
class TVideoEffectsManager;
class TVideoItemPhoto;

enum class TWizardTypeFile : uint8_t { wtfUnknown = 0, wtfVideo = 1, wtfImage = 2, wtfAudio = 3 };

struct TWizardFileItem {
    bool IsVideoFile = false;
    TWizardTypeFile TypeFile = TWizardTypeFile::wtfUnknown;
    QString FileName;
    int64_t CutBegin = 0;    // ms
    int64_t Duration = 0;    // ms; a photo's display time
    int64_t MaxDuration = 0; // ms; the whole video
    int32_t RotateAngle = 0; // clockwise, 0/90/180/270
    TCropInfo CropInfo;
    bool IsVideoMute = false;
    int32_t Volume = 100;
    TItemMetaInfo MetaInfo;

    TWizardFileItem() { Init(); }
    void Init();
    void ClearCropAndRotate();
};

using TWizardFileItems = std::vector<TWizardFileItem>;

int32_t AddWizardFileItem(TWizardFileItems &Items);
bool DeleteWizardFileItem(TWizardFileItems &Items, int32_t Index);
// Out of range appends.
int32_t InsertWizardFileItem(TWizardFileItems &Items, int32_t Index);
// ToIndex counts after the removal; out of range puts the entry last.
bool MoveWizardFileItem(TWizardFileItems &Items, int32_t FromIndex, int32_t ToIndex);

// A quarter turn on: 0, 90, 180, 270, then 0 (any other angle gives 0).
int32_t NextWizardRotation(int32_t Angle);

// The kind a file's extension names.
TWizardTypeFile WizardTypeOfFile(const QString &FileName);

// Whether File decodes as the kind its name gives: a clip with a picture stream and a length, a
// picture, a sound with a length. Other names are not probed.
bool WizardFileReadable(const QString &File);
// The error naming the refused Files, one file name a line.
QString UnreadableFilesMessage(const QStringList &Files);

// New storyboard items (the caller owns them), or null for the wrong kind or an unreadable file.
// Effects is the caller's scratch stack: its rotation ends as the item's.
std::unique_ptr<TVideoItemFile> CreateVideoItemFromWizardItem(const TWizardFileItem &Item,
                                                              TVideoEffectsManager &Effects);
std::unique_ptr<TVideoItemPhoto> CreatePhotoItemFromWizardItem(const TWizardFileItem &Item,
                                                               TVideoEffectsManager &Effects);

// Crops by the rectangle relative to CropInfo.SrcSize (when applied), then turns by 90/180/270.
void CropAndRotateBitmap(TBitmap32 &Bitmap, const TCropInfo &CropInfo, int32_t Angle);

// The middle frame of the item's used part fitted into Width x Height, or an opaque grey
// Width x Height picture when nothing decodes. Fills a zero Duration and MaxDuration; with
// ReadMeta the stream's rotation goes to MetaInfo and RotateAngle.
std::unique_ptr<TBitmap32> MakeWizardItemThumbnail(TWizardFileItem &Item, int32_t Width, int32_t Height,
                                                   bool ReadMeta);
