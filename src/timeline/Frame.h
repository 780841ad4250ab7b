#pragma once
// The timeline's slides: one TFrame per storyboard item, in a TFrameList owned by the timeline.
#include "platform/vcl/Object.h"

#include <QString>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class TBitmap32;
class TFrameList;
class TVideoItem;
class TVolumeMapControl;
class TWavePaintData;

// State-icon flags shared by slides, layer tracks and music tracks.
using TIconsVisible = std::array<bool, 11>;

enum TCuttingType : uint8_t { ctLeft, ctRight };

// Which ends of a slide may be trimmed.
class TCuttingMode
{
public:
    constexpr TCuttingMode() = default;
    constexpr TCuttingMode(std::initializer_list<TCuttingType> types)
    {
        for (TCuttingType t : types)
            FBits = uint8_t(FBits | (1u << t));
    }
    constexpr bool Contains(TCuttingType t) const { return (FBits >> t) & 1u; }
    constexpr bool operator==(const TCuttingMode &) const = default;

private:
    uint8_t FBits = 0;
};

class TFrame : public TObject
{
public:
    explicit TFrame(TFrameList *Parent);
    ~TFrame() override;

    TFrameList *Parent() const { return FParent; }

    const QString &Name() const { return FName; }
    void SetName(const QString &v) { FName = v; }
    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &v) { FFileName = v; }
    const QString &DataString() const { return FDataString; }
    void SetDataString(const QString &v) { FDataString = v; }
    // The storyboard item this slide stands for; not owned.
    TVideoItem *DataPointer() const { return FDataPointer; }
    void SetDataPointer(TVideoItem *v) { FDataPointer = v; }

    TWavePaintData *WavePaintData() const { return FWavePaintData.get(); }
    TVolumeMapControl *VolumeMapControl() const { return FVolumeMapControl.get(); }

    bool IsVideo() const { return fIsVideo; }
    void SetIsVideo(bool v) { fIsVideo = v; }
    int32_t Duration() const { return FDuration_; }
    void SetDuration(int32_t v);
    int32_t CutLeft() const { return FCutLeft; }
    void SetCutLeft(int32_t v);
    int32_t CutRight() const { return FCutRight; }
    void SetCutRight(int32_t v);
    TCuttingMode CutMode() const { return FCutMode; }
    void SetCutMode(TCuttingMode v) { FCutMode = v; }
    int32_t MinDuration() const { return FMinDuration; }
    void SetMinDuration(int32_t v) { FMinDuration = v; }
    int32_t MaxDuration() const { return FMaxDuration; }
    void SetMaxDuration(int32_t v) { FMaxDuration = v; }
    int32_t EffectDuration() const { return FEffectDuration; }
    void SetEffectDuration(int32_t v);
    int32_t MinEffectDuration() const { return FMinEffectDuration; }
    void SetMinEffectDuration(int32_t v);
    float Speed() const { return FSpeed; }
    void SetSpeed(float v);
    bool StarEnabled() const { return FStarEnabled; }
    void SetStarEnabled(bool v) { FStarEnabled = v; }
    bool TextEnabled() const { return FTextEnabled; }
    void SetTextEnabled(bool v) { FTextEnabled = v; }
    bool EffectIconShow() const { return FEffectIconShow; }
    void SetEffectIconShow(bool v) { FEffectIconShow = v; }
    const TBitmap32 *Bitmap32() const { return FBitmap32.get(); }
    // The thumbnail to change in place; an undo snapshot still holding it keeps its own copy.
    TBitmap32 *EditBitmap32();
    // The thumbnail as undo snapshots keep it: shared until the slide changes it.
    std::shared_ptr<const TBitmap32> SharedBitmap32() const { return FBitmap32; }
    // Copies the picture into the slide's own thumbnail.
    void SetBitmap32(const TBitmap32 *v);
    // Takes From's thumbnail as it is, without a copy; From is left with an empty one.
    void TakeBitmap32(TFrame &From);
    int32_t EffectGroup() const { return FEffectGroup; }
    void SetEffectGroup(int32_t v) { FEffectGroup = v; }
    int32_t EffectIndex() const { return FEffectIndex; }
    void SetEffectIndex(int32_t v);
    const TIconsVisible &IconsVisible() const { return FIconsVisible; }
    bool Select() const { return FSelect; }
    void SetSelect(bool v);
    bool SelectEffect() const { return FSelectEffect; }
    void SetSelectEffect(bool v);

    bool EffectIconVisible() const { return FIconsVisible[0]; }
    void SetEffectIconVisible(bool v) { FIconsVisible[0] = v; }
    bool SoundIconVisible() const { return FIconsVisible[1]; }
    void SetSoundIconVisible(bool v) { FIconsVisible[1] = v; }
    bool TextIconVisible() const { return FIconsVisible[2]; }
    void SetTextIconVisible(bool v) { FIconsVisible[2] = v; }
    bool CutIconVisible() const { return FIconsVisible[3]; }
    void SetCutIconVisible(bool v) { FIconsVisible[3] = v; }
    bool ImproveIconVisible() const { return FIconsVisible[4]; }
    void SetImproveIconVisible(bool v) { FIconsVisible[4] = v; }
    bool SpeedIconVisible() const { return FIconsVisible[5]; }
    void SetSpeedIconVisible(bool v) { FIconsVisible[5] = v; }
    bool CropIconVisible() const { return FIconsVisible[6]; }
    void SetCropIconVisible(bool v) { FIconsVisible[6] = v; }
    bool RotateIconVisible() const { return FIconsVisible[7]; }
    void SetRotateIconVisible(bool v) { FIconsVisible[7] = v; }
    bool MuteIconVisible() const { return FIconsVisible[8]; }
    void SetMuteIconVisible(bool v) { FIconsVisible[8] = v; }
    bool PanZoomIconVisible() const { return FIconsVisible[9]; }
    void SetPanZoomIconVisible(bool v) { FIconsVisible[9] = v; }

    // Fade lengths actually applied: both halve when together they exceed the cut.
    int32_t GetActualAudioFaderIn() const;
    int32_t GetActualAudioFaderOut() const;

    int32_t AudioVolume = 100;
    double GainVolume = 1.0;
    int32_t AudioFaderIn = 0;
    int32_t AudioFaderOut = 0;
    bool Mute = false;
    int32_t FOldCutLeft = 0;
    int32_t FOldCutRight = 0;
    bool AudioUnplugged = false;

private:
    TFrameList *FParent;
    QString FName;
    QString FFileName;
    QString FDataString;
    TVideoItem *FDataPointer = nullptr;
    std::unique_ptr<TWavePaintData> FWavePaintData;
    std::unique_ptr<TVolumeMapControl> FVolumeMapControl;
    bool fIsVideo = false;
    int32_t FDuration_ = 4000;
    int32_t FCutLeft = 0;
    int32_t FCutRight = 4000;
    TCuttingMode FCutMode{ctRight};
    int32_t FMinDuration = -1;
    int32_t FMaxDuration = -1;
    int32_t FEffectDuration = 2000;
    int32_t FMinEffectDuration = 0;
    float FSpeed = 1.0f;
    bool FStarEnabled = false;
    bool FTextEnabled = false;
    bool FEffectIconShow = false;
    std::shared_ptr<TBitmap32> FBitmap32;
    int32_t FEffectGroup = -1;
    int32_t FEffectIndex = -1;
    TIconsVisible FIconsVisible{};
    bool FSelect = false;
    bool FSelectEffect = false;
};

class TFrameList : public TObject
{
public:
    TFrameList();
    ~TFrameList() override;

    int32_t Count() const { return static_cast<int32_t>(FList.size()); }
    int32_t GetCount() const { return Count(); }
    // Nothing for an index out of range.
    TFrame *GetFrame(int32_t Index) const;
    int32_t AddEmptyFrame();
    // Takes ownership; -1 for no slide.
    int32_t AddFrame(TFrame *Frame);
    int32_t InsertEmptyFrame(int32_t Index);
    // Takes ownership; -1 for no slide; an index past the end appends. A negative index raises
    // EListError.
    int32_t InsertFrame(int32_t Index, TFrame *Frame);
    bool DelFrame(int32_t Index);
    bool DelFrame(TFrame *Frame);
    bool MoveFrame(int32_t OldIndex, int32_t NewIndex);
    int32_t IndexOf(const TFrame *Frame) const;
    void Clear();
    // Empties the list and hands the slides to the caller.
    std::vector<std::unique_ptr<TFrame>> ClearWithoutFree();

    // The current slide. While any slide is drawn selected it is one of them (the one named last
    // when that is still selected, else the first), so a command never acts on a slide the user
    // does not see selected; with none selected, the slide named last.
    int32_t LastSelectIndex() const;
    void SetLastSelectIndex(int32_t v);
    // A slide filled anew for a file with sound (an Undo makes a deleted clip's slide again) takes
    // the whole outline a deleted slide of that file had, when it covers its cut, instead of
    // waiting for the file to be decoded again.
    void LendKeptOutline(TFrame &Frame) const;

    TNotifyEvent OnChangeSelectIndex;
    TNotifyEvent OnSelect;
    TNotifyEvent OnUnSelect;
    TNotifyEvent OnChangeEffectIndex;

private:
    void KeepOutline(const TFrame &Frame);

    std::vector<std::unique_ptr<TFrame>> FList;
    int32_t FLastSelectIndex = -1;
    // The whole outlines of deleted slides, newest last.
    std::vector<std::unique_ptr<TWavePaintData>> FKeptOutlines;
};
