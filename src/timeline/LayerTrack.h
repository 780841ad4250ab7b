/*
 * Declares the layer types and the list that stacks them. A track holds its time range and a
 * vector of records that point to graphics layers it does not own; the video variant adds a source
 * cut, speed and sound, and overrides SpeedCutEnd so that overlap tests see its length after the
 * speed change. Tracks are copied with Assign, since their unique_ptr members rule out plain
 * copying. The list owns its tracks, while a track holds just a bare pointer back to the list,
 * used to pass on selection changes.
 */
#pragma once
// Text, picture and video layers over the slides, stacked on levels so that one level never holds
// two items at once.
#include "platform/rtl/Types.h"
#include "platform/vcl/Object.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimelineItemList.h"

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class TBitmap32;
class TCensors;
class TLayerFilters;
class TVolumeMapControl;
class TVyqLayer;
class TWavePaintData;
class TlayersList;

// The values serve as bit positions in TLayerAnimation, so they must stay below 32, and reordering
// them changes the meaning of a number obtained from Bits().
enum TLayerAnimationType : uint8_t {
    atArrival,
    atDeparture,
    atRollInLeft,
    atRollInRight,
    atRollOutLeft,
    atRollOutRight,
    atRollInTop,
    atRollOutTop,
    atRollInBottom,
    atRollOutBottom,
    atRunLineHoriz,
    atRunLineVert,
    atZoomIn,
    atZoomOut,
    atCharByCharIn,
    atDrawByDirection,
    atEraseByDirection,
    atStretchByDirection,
    atCompressByDirection,
    atUnwrappingRoll,
    atFoldingRoll,
    atRunLineDiag,
    atMoveFromCorner,
    atMoveToCorner
};

// Set of TLayerAnimationType in four bytes.
class TLayerAnimation
{
public:
    constexpr TLayerAnimation() = default;
    constexpr TLayerAnimation(std::initializer_list<TLayerAnimationType> types)
    {
        // Repeated types do no harm, as setting a bit twice gives the same set.
        for (TLayerAnimationType t : types)
            Include(t);
    }
    constexpr bool Contains(TLayerAnimationType t) const { return (FBits >> t) & 1u; }
    // atZoomIn has the value 12, so including it sets bit 12, which is 4096 in Bits().
    constexpr void Include(TLayerAnimationType t) { FBits |= 1u << t; }
    // Taking out a type that is not in the set changes nothing.
    constexpr void Exclude(TLayerAnimationType t) { FBits &= ~(1u << t); }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr uint32_t Bits() const { return FBits; }
    constexpr bool operator==(const TLayerAnimation &) const = default;

private:
    uint32_t FBits = 0;
};

enum TRunLineHorizDirection : uint8_t { hLeftToRight, hRightToLeft };
enum TRunLineVertDirection : uint8_t { vTopToBottom, vBottomToTop };
enum TTypeDirection : uint8_t { tdLeftToRight, tdRightToLeft, tdTopToBottom, tdBottomToTop, tdFromCenter };
enum TTypeAnimDirection : uint8_t {
    tadLinear,
    tadSineInOut,
    tadBounceOut,
    tadBounceInOut,
    tadCubicIn,
    tadCubicOut,
    tadCubicInOut
};
enum TCornerDirection : uint8_t { scdLeftTop, scdLeftBottom, scdRightTop, scdRightBottom };

// One graphics-library layer of a layer track.
struct TVyqRec {
    // Also watched by TlayersList::TakeIdentity, which lifts the shared counter past these
    // identifiers when a track with several records is added under its own identifier.
    int64_t VyqID = 0;
    TVyqLayer *VyqLayer = nullptr; // owned by the graphics library's view
    QString LayerXML;
    double Transparent = 0.0;
    TLayerAnimation AnimationIn;
    TLayerAnimation AnimationOut;
    int64_t AnimTimeIn = 0;
    int64_t AnimTimeOut = 0;
    // This default and the next are the second enumerator, so a record filled with zeros differs
    // from a default one.
    TRunLineHorizDirection RunLineHorizDirection = hRightToLeft;
    TRunLineVertDirection RunLineVertDirection = vBottomToTop;
    TTypeDirection TypeDirectionIn = tdLeftToRight;
    TTypeDirection TypeDirectionOut = tdLeftToRight;
    TTypeAnimDirection TypeAnimationIn = tadLinear;
    TTypeAnimDirection TypeAnimationOut = tadLinear;
    TCornerDirection CornerDirectionIn = scdLeftTop;
    TCornerDirection CornerDirectionOut = scdLeftTop;
    int64_t LayerCutBegin = 0;
    int64_t LayerCutEnd = 0;
    int64_t TotalDuration = 0;
};
using PVyqRec = TVyqRec *;

// Copying this struct copies the pointer to the filters, not the filters: a change made through
// one copy shows in the other.
struct TLayerImproveData {
    int32_t Brightness = 0;
    int32_t Contrast = 0;
    int32_t Saturation = 0;
    int32_t Hue = 0;
    bool AutoLevels = false;
    bool AutoContrastAndSatur = false;
    // Shared ownership lets the filter type stay incomplete here.
    std::shared_ptr<TLayerFilters> Filters;
};

// The members have defaults, so a fresh value has FApply off and an empty rectangle.
struct TVLCropInfo {
    bool FApply = false;
    TPoint SrcSize{0, 0};
    int32_t AngleRotate = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;
    int32_t ProportionsIndex = 0;
};

// Overlap tests reach a track through CutBegin and the virtual SpeedCutEnd, so a derived type with
// another idea of its length overrides that one method. Levels, identifiers and the parent are
// plain values here; keeping them consistent is the work of the list.
class TLayerTrack : public TObject
{
public:
    explicit TLayerTrack(TlayersList *Parent);
    // Declared here and defined in the source file, because TBitmap32 is incomplete at this point
    // and unique_ptr cannot delete an incomplete type.
    ~TLayerTrack() override;

    void Clear();
    void ClearVyqData();
    virtual void Assign(const TLayerTrack *LayerTrack);

    int64_t AddVyqLayer(int64_t VyqID, TVyqLayer *VyqLayer);
    int64_t DelVyqLayer(const TVyqLayer *VyqLayer);
    int64_t VyqLayerFind(const TVyqLayer *VyqLayer) const;
    int64_t GetVyqIDFromIndex(int64_t Index) const;
    TVyqLayer *GetVyqLayerFromID(int64_t VyqID) const;
    TVyqLayer *GetVyqLayerFromIndex(int64_t Index) const;
    int64_t GetVyqLayerIndexFromID(int64_t VyqID) const;
    PVyqRec GetVyqRecFromIndex(int64_t Index);
    void SetVyqLayerToIndex(int64_t Index, TVyqLayer *Value);
    PVyqRec FirtsVyqRec();
    // Signed on purpose of the comparisons with int64_t indexes: a negative index stays negative
    // instead of turning into a huge unsigned number.
    int64_t VyqCount() const { return static_cast<int64_t>(FArrVyqData.size()); }
    // A single record does not count as complex; it takes two or more.
    bool IsComplex() const { return VyqCount() > 1; }
    // The end used for overlap tests.
    virtual int64_t SpeedCutEnd() const { return CutEnd; }
    // Calls the virtual method, so a video layer answers with its own end here too.
    int64_t GetSpeedCutEnd() const { return SpeedCutEnd(); }

    int64_t ID() const { return FID; }
    // Does not touch the shared counter; that happens when a list takes the layer in.
    void SetID(int64_t v) { FID = v; }
    TlayersList *Parent() const { return FParent; }
    // Changes the back pointer alone. The track is neither removed from one list nor added to
    // another.
    void SetParent(TlayersList *v) { FParent = v; }
    bool Select() const { return FSelect; }
    void SetSelect(bool v);
    TBitmap32 *BitmapPreview() const { return FBitmapPreview.get(); }
    int32_t Level() const { return FLevel; }
    // Stores the level without testing for collisions; LayerLevelAutoCorrect can be called
    // afterwards to resolve them.
    void SetLevel(int32_t v) { FLevel = v; }
    bool Inactive() const { return FInactive; }
    void SetInactive(bool v) { FInactive = v; }
    const TIconsVisible &IconsVisible() const { return FIconsVisible; }
    // The icon flags share one array. Slots 0, 4 and 6 are taken in this class and 5 and 8 in
    // TVideoLayerTrack, so a new flag needs a slot outside both groups.
    bool EffectIconVisible() const { return FIconsVisible[0]; }
    void SetEffectIconVisible(bool v) { FIconsVisible[0] = v; }
    bool ImproveIconVisible() const { return FIconsVisible[4]; }
    void SetImproveIconVisible(bool v) { FIconsVisible[4] = v; }
    bool CropIconVisible() const { return FIconsVisible[6]; }
    void SetCropIconVisible(bool v) { FIconsVisible[6] = v; }

    QString Title;
    int64_t CutBegin = 0;
    int64_t CutEnd = 0;
    int64_t TotalTitleDuration = 0;
    uint16_t NumberToReplace = 0;
    bool AutoCrop = false;
    TLayerImproveData LayerImproveData;
    TVLCropInfo CropInfo;
    std::shared_ptr<TCensors> Censors;
    double PaintX = 0;
    double PaintW = 0;
    bool IsFullShow = false;

protected:
    void CopyBase(const TLayerTrack &Source);

    // Stays -1 until SetID or an Assign gives the track an identifier.
    int64_t FID = -1;
    std::vector<TVyqRec> FArrVyqData;
    // Not owned. While it is set, SetSelect calls into the list, so the list must still exist
    // then.
    TlayersList *FParent;
    bool FSelect = false;
    std::unique_ptr<TBitmap32> FBitmapPreview;
    int32_t FLevel = 0;
    bool FInactive = false;
    TIconsVisible FIconsVisible{};
};

// Has two time scales: the cut within the source file in microseconds, and the place on the
// timeline from the base class. SpeedCutEnd joins them.
class TVideoLayerTrack : public TLayerTrack
{
public:
    explicit TVideoLayerTrack(TlayersList *Parent);
    ~TVideoLayerTrack() override;

    void Assign(const TLayerTrack *LayerTrack) override;
    int64_t SpeedCutEnd() const override;
    // Length of the source cut before the speed is applied: from 2000000 to 5000000 it is 3000000
    // at any speed. TMusicTrack's method of the same name does divide by the speed.
    int64_t GetCutDuration() const { return VideoCutEnd - VideoCutBgn; }
    int32_t GetActualFaderIn() const;
    int32_t GetActualFaderOut() const;

    TWavePaintData *WavePaintData() const { return FWavePaintData.get(); }
    TVolumeMapControl *VolumeMapControl() const { return FVolumeMapControl.get(); }
    float Speed() const { return FSpeed; }
    // Sets the speed icon as well, which is on for values other than exactly 1.0.
    void SetSpeed(float v);
    bool VideoPostcard() const { return FVideoPostcard; }
    void SetVideoPostcard(bool v) { FVideoPostcard = v; }
    bool SpeedIconVisible() const { return FIconsVisible[5]; }
    void SetSpeedIconVisible(bool v) { FIconsVisible[5] = v; }
    bool MuteIconVisible() const { return FIconsVisible[8]; }
    void SetMuteIconVisible(bool v) { FIconsVisible[8] = v; }

    QString VideoFileName;
    int64_t VideoMaxDuration = 0; // microseconds
    int64_t VideoCutBgn = 0;      // microseconds
    int64_t VideoCutEnd = 0;      // microseconds
    int64_t AudioDelayRelativeToVideo = 0;
    QString EffectsData;
    // Assign with a null source returns to this same value, so the two have to be changed
    // together.
    int32_t AudioVolume = 128;
    double GainVolume = 1.0;
    int32_t AudioFaderIn = 0;
    int32_t AudioFaderOut = 0;
    bool Mute = false;
    int32_t AudioStreamCount = -1;
    bool AudioUnplugged = false;
    int64_t FOldCutLeft = 0;
    int64_t FOldCutRight = 0;

private:
    std::unique_ptr<TWavePaintData> FWavePaintData;
    std::unique_ptr<TVolumeMapControl> FVolumeMapControl;
    float FSpeed = 1.0f;
    bool FVideoPostcard = false;
};

// Storage, the last selected index and the selection change come from the base template; this
// class adds identifiers, levels and time order.
class TlayersList : public TTimelineItemList<TLayerTrack>
{
public:
    explicit TlayersList(TObject *Parent = nullptr);
    ~TlayersList() override;

    TLayerTrack *GetLayer(int32_t Index) const;
    // The item as a video layer; nothing out of range or when it is a plain layer.
    TVideoLayerTrack *GetVideoLayer(int32_t Index) const;
    // Static because the counter belongs to no single list, which keeps identifiers distinct
    // between lists.
    static int64_t GetNextID();

    // The list takes ownership of the layers it is given.
    int32_t AddLayer(TLayerTrack *LayerTrack, bool GenerateID, int32_t &OverlayIdx);
    // This overload leaves the level as it is, even if the layer then overlaps another.
    int32_t AddLayer(TLayerTrack *LayerTrack, bool GenerateID);
    // Returns false for a null layer alone; an index below 0 counts as 0, and one past the end
    // appends.
    bool InsertLayer(int32_t Index, TLayerTrack *LayerTrack, bool GenerateID, int32_t &OverlayIdx);
    bool DelLayer(int32_t Index);
    bool DelLayer(TLayerTrack *LayerTrack);
    // NewIndex must be valid: EListError otherwise.
    bool MoveLayer(int32_t OldIndex, int32_t NewIndex);
    int32_t GetMaxLevel() const;
    // Gives -1 if nothing overlaps. As a CheckLevel, -1 means the level of the layer itself.
    int32_t GetOverlayLayerLevelFirstIndex(const TLayerTrack *LayerTrack, int32_t CheckLevel) const;
    void LayerLevelAutoCorrect(TLayerTrack *LayerTrack);
    void SortLayersAscTime();
    int64_t GetAllTimeLength() const;
    void Assign(const TlayersList *LayersList, bool GenerateID);
    void Clear() { FreeItems(); }
    // True after SortLayersAscTime until a layer is added or inserted. Changing a layer's CutBegin
    // does not reset it, so a caller that moves layers in time has to sort again.
    bool Sorted() const { return FSorted; }

private:
    void TakeIdentity(TLayerTrack *LayerTrack, bool GenerateID);

    bool FSorted = false;
};

// Sets the layer identifier counter back to 0 (new and loaded projects).
void ResetLayerIDCounter();
// The counter's current value.
int32_t LayerIDCounter();
