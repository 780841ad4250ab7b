#pragma once
// Small pictures of storyboard items: the slide thumbnails and the items' mini previews remade
// after an edit, fresh mini previews of a slide or a video layer on request, and an item's preview
// at a given size for the recent-project pictures.
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TBitmap32;
class TTimeLineModel;
class TVideoItem;
class TVideoItemFile;
class TVyqProjectView;

// Largest side of an item's mini preview.
constexpr int32_t MiniPreviewBound = 160;

// The sizes the timeline control shows slides at.
struct TStoryBoardSizes {
    // The project frame size storyboard pictures are made at.
    TPoint Picture{4, 3};
    // The slide thumbnail.
    TPoint Thumbnail{0, 0};
};

// One clip's effect stack as the previews use it; always a local one, made for the call.
class TPreviewEffectStack
{
public:
    virtual ~TPreviewEffectStack() = default;
    // The stack of an effects text; an empty text leaves every effect off.
    virtual void Load(const QString &EffectsData) = 0;
    // Drops the user's image effects; rotation, flips, auto levels and colour values stay.
    virtual void ClearImageEffects() = 0;
    virtual void EnableColourValues() = 0;
    virtual int32_t AngleRotate() const = 0;
    virtual bool FlipH() const = 0;
    virtual bool FlipV() const = 0;
    // Painting leaves rotation and flips to the caller.
    virtual void IgnoreRotateAndFlips() = 0;
    // Paints the stack onto the picture as frame 0.
    virtual void Paint(TBitmap32 &Picture) = 0;
};
using TPreviewEffectStackFactory = std::function<std::unique_ptr<TPreviewEffectStack>()>;

// The document's notice that an item has a new picture; the handler must not keep it.
using TAfterUpdateItemEvent =
    std::function<void(int32_t IndexUpdate, TVideoItemFile *Video, TBitmap32 *Preview)>;

// Works on the slides and video layers of one timeline. Main thread only.
class TItemPreviews
{
public:
    TItemPreviews(TTimeLineModel &TimeLine, std::function<TStoryBoardSizes()> Sizes,
                  TPreviewEffectStackFactory NewStack);

    // A new mini preview of the slide's item; null for an index outside the slides or when no
    // picture could be made. Position in microseconds.
    std::unique_ptr<TBitmap32> GetMiniPreview(int32_t Index, int64_t Position, bool AppyEffects) const;
    // A new mini preview of a video layer's picture; null unless the track is a video layer
    // showing a picture.
    std::unique_ptr<TBitmap32> GetMiniPreviewLayer(int32_t Index, int64_t Position, bool AppyEffects) const;
    // Remakes the slide's thumbnail and its item's mini preview from the item's source picture.
    // An index outside the slides does nothing.
    void UpdateMiniPreview(int32_t Index);
    // The same for every slide, from the composed pictures.
    void UpdateMiniPreview();

private:
    void RemakeSlide(int32_t Index, bool FromSource, TPreviewEffectStack &Stack, const TStoryBoardSizes &S);

    TTimeLineModel &FTimeLine;
    std::function<TStoryBoardSizes()> FSizes;
    TPreviewEffectStackFactory FNewStack;
};

// Remakes the item's mini preview at AWidth x AHeight (no bound); Position in microseconds. With a
// layer view, a still item takes the view's current picture. Raises OnAfterUpdateItem (index -1)
// for a video item. Swallows every failure. May run on a worker thread: it touches only the item,
// the view given and the handler.
// Turns a picture upright by its file's rotation tag: 90, 180, 270 (or -90); any other leaves it.
void TurnByMetaAngle(TBitmap32 &Picture, int32_t Angle);

void UpdatePreviewVideoItem(TVideoItem *VideoItem, int32_t AWidth, int32_t AHeight, TVyqProjectView *PaintVYQ,
                            int64_t Position, const TAfterUpdateItemEvent &OnAfterUpdateItem);

// The item at Size: a still item with a layer view takes the view's current picture, letterboxed
// on transparent; otherwise the item's composed picture at Position with its effects. Sets the
// item's PaintVYQ. Null for a size no picture can have or when the item gives none.
std::unique_ptr<TBitmap32> ItemPictureAtSize(TVideoItem &Item, TVyqProjectView *PaintVYQ, TPoint Size,
                                             int64_t Position);

// Largest picture the previews make in either direction; larger requests are refused.
constexpr int32_t MaxItemPreviewSide = 8192;
