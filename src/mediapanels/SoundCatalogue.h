#pragma once
// The sound-effect catalogue without a window: categories and captions (one INI section per UI
// language), the sounds each category lists, add-on packs, the order of the browser, and the small
// rules of previewing and dropping a sound.
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TActionsNewSounds;

// The key of the category that lists every installed sound.
inline constexpr const char *kAllSoundsCategory = "all";

// One browser thumbnail: the sound's path under "Data/Sounds/" (top) and its caption key (bottom).
struct TSoundThumb {
    QString Top;
    QString Bottom;
};

struct TSoundCatalogue {
    // Category list rows: built-in keys first, then "ADDITIONS/<key>" per pack category.
    QStringList Categories;
    int32_t InternalCount = 0;
    // "item=caption" lines of categories and "key=caption" lines of sounds.
    QStringList CategoryCaptions;
    QStringList SoundCaptions;
    // Per row, its sounds (paths under "Data/Sounds/") in catalogue order.
    std::vector<QStringList> Presets;
    // Category icons: the ".png" files of "Data/Sounds/" in name order, then one per pack.
    QStringList Icons;

    // Categories, pack captions and contents from ProgramFolder's "Data/Sounds/".
    void LoadCategories(const QString &ProgramFolder, const QString &Language);
    // The sound captions alone, as after a language switch.
    void LoadSoundCaptions(const QString &ProgramFolder, const QString &Language);

    QString SoundCaption(const QString &Key) const;
    QString CategoryCaption(const QString &Item) const;
    // The first row listing Top (entries compared without case); -1 when none does.
    int32_t PresetRow(const QString &Top) const;
    // The thumbnails of a row in catalogue order, sounds missing on disk left out.
    std::vector<TSoundThumb> Listing(int32_t Row, const QString &ProgramFolder) const;
};

// New sounds first, then by category row, then captions in natural order.
void SortSoundThumbs(std::vector<TSoundThumb> &Thumbs, const TSoundCatalogue &Catalogue,
                     const TActionsNewSounds *NewMarks);

// The value of the "AddSound" usage event for a thumbnail's top text.
QString AddSoundEventValue(const QString &TopText);

// A preview step of 30 ms, kept within 0..Length (milliseconds).
inline constexpr int64_t kSoundStepMs = 30;
int64_t SoundStepForward(int64_t Position, int64_t Length);
int64_t SoundStepBack(int64_t Position);
// Whether the step buttons apply at a bar position of a bar of Maximum.
bool CanStepSoundBack(int64_t Position);
bool CanStepSoundForward(int64_t Position, int64_t Maximum);
// "00:00:03.250" for 3250 ms.
QString SoundTimeText(int64_t Milliseconds);

// A press armed at Origin starts a drag once the pointer is more than 4 px away in x or in y.
bool MediaDragStarts(const TPoint &Origin, int32_t X, int32_t Y);

// Where a dragged sound lands, in timeline client pixels.
struct TSoundDropGeometry {
    int32_t TimelineHeight = 0;
    int32_t TimelineRight = 0;
    int32_t RulerBottom = 0;
    int32_t VoiceTop = 0;
    int32_t VoiceHeight = 0;
    // With magnetic tracks a voice drop is placed by the thumbnail's left edge, not the pointer.
    bool MagneticTracks = false;
};
// Point is where the thumbnail's left edge is dropped; MouseDx, MouseDy the press offsets inside it.
bool SoundDropAccepted(const TPoint &Point, int32_t MouseDx, int32_t MouseDy, const TSoundDropGeometry &G);
bool SoundDropOnVoiceRow(const TPoint &Point, const TSoundDropGeometry &G);
