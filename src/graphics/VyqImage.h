#pragma once
// The picture holder of layers, textures, fills and masks: a 32-bit bitmap filled from a picture
// file, an animated GIF chosen by time or a video frame pushed in by the media engine, with an
// optional mask, a crop and the rules that fit picture and holder to each other.
#include "platform/gr32/GR32.h"
#include "platform/imageio/IEBitmap.h"
#include "src/foundation/FrameRatMode.h"
#include "src/graphics/VyqObjectEx.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TBitmap;
class TBitmap32;
class TGifReader;

struct TVyqGifParams {
    int32_t Width = 0; // logical screen
    int32_t Height = 0;
    int32_t DelayTime = 0; // milliseconds per frame
    int32_t Duration = 0;  // milliseconds of one loop
    int32_t ImageCount = 0;
    int32_t ImageIndex = 0;
    TRGB Background;
    TColor32 Background32 = 0;
    bool FlagTranspColor = false;
    TRGB TranspColor;
    TColor32 TranspColor32 = 0;
    TFrameRatMode FrameRatMode = frmConst;
};

using TPrepareAlphaChannelEvent = std::function<void(TObject *Sender, TBitmap32 *Bitmap)>;
// Leaves the frame at CurTime (microseconds) in Bitmap, resizing it; an empty bitmap means none.
using TLoadFrameExternalProc =
    std::function<void(TObject *Sender, const QString &FileName, int64_t CurTime, TBitmap32 &Bitmap)>;
using TVyqNotifyEvent = std::function<void(TObject *Sender)>;

enum TVyqPictureMode : uint8_t { pm_Stretch, pm_Center, pm_Fit };

class TVyqImageParam : public TVyqObject
{
    VYQ_CLASS(TVyqImageParam)
public:
    struct TJpeg {
        int32_t Compress = 80;
        int32_t Smooth = 0;
        bool Optimaze = true;
    } JPEG;
    bool ExtractAlpha = false;
    bool Alpha = false;

protected:
    void SetupObject() override;
};

class TVyqImage : public TVyqObject6
{
    VYQ_CLASS(TVyqImage)
public:
    TVyqImage();
    int32_t AudioStreamCount = -1;
    int32_t MetaAngle = 0;
    TPoint VideoSize{0, 0};
    TPrepareAlphaChannelEvent OnPrepareAlphaChannel;
    TVyqNotifyEvent LayerChangeCalback;
    TLoadFrameExternalProc LoadFrameExternalProc;

    const QString &FileName() const { return mFileName; }
    void SetFileName(const QString &Value);
    const QString &MaskFileName() const { return mMaskFileName; }
    void SetMaskFileName(const QString &Value);
    bool MaskApply() const { return mMaskApply; }
    void SetMaskApply(bool Value);
    TBitmap32 *Bitmap() const { return mBitmap.get(); }
    TBitmap32 *Cache() const { return mBitmap.get(); }
    TBitmap32 *MaskBitmap() const { return mMaskBitmap.get(); }
    TFloatRect Crop() const { return mCrop; }
    void SetCrop(const TFloatRect &Value);
    bool AutoCrop() const { return mAutoCrop; }
    void SetAutoCrop(bool Value);
    bool AutoProp() const { return mAutoProp; }
    void SetAutoProp(bool Value);
    bool AnimatedGIF() const { return mAnimatedGIF; }
    const TVyqGifParams &GifParams() const { return mVyqGifParams; }
    TPoint ImageSize() const { return mImageSize; }
    TGifReader *Gif() const { return fGif.get(); }

    bool IsVideo() const { return mIsVideo; }
    void SetIsVideo(bool Value);
    int64_t VideoDuration() const { return mVideoDuration; }
    void SetVideoDuration(int64_t Value);
    int64_t VideoCurrentTime() const { return mVideoCurrentTime; }
    void SetVideoCurrentTime(int64_t Value) { mVideoCurrentTime = Value; }
    int64_t VideoCutBgn() const { return mVideoCutBgn; }
    void SetVideoCutBgn(int64_t Value);
    int64_t VideoCutEnd() const { return mVideoCutEnd; }
    void SetVideoCutEnd(int64_t Value);

    // GIF frame chosen by index or by time (milliseconds); -1 / 0 while not an animated GIF.
    int32_t GifFrameIndex() const;
    void SetGifFrameIndex(int32_t Value);
    int32_t GifFrameTime() const;
    void SetGifFrameTime(int32_t Value);
    int32_t GetGifTimeIndex(int32_t Value);
    bool GetFirstGifBitmap(TBitmap32 &Bmp);

    // Fits the picture and a TVyqGraphic1 holder to each other by AutoCrop or AutoProp.
    void ApplyTo(TVyqObject *Obj);
    // The picture's colours onto Surface with alpha 0, so soft edges blend with them.
    void PrepareSurface(TBitmap32 *Surface, const TFloatRect &Rect);
    using TVyqObject6::BeginCache;
    // The outermost bracket loads the pixels at Rect's size; the outermost EndCache frees them.
    virtual void BeginCache(TBitmap32 *Surface, const TRect &Rect);
    void EndCache() override;
    void Unload();

    bool LoadImageEn(const QString &FileName, TPoint Size, bool Croped);
    bool LoadImageEn(const QString &FileName, bool Croped)
    {
        return LoadImageEn(FileName, TPoint{0, 0}, Croped);
    }
    bool ReloadImageEn(TPoint Size, bool Croped);
    bool ReloadImageEn(bool Croped);
    // The picture's size without decoding it; (0, 0) when unknown.
    TPoint LoadImageEnSize(const QString &FileName);
    bool LoadMaskImageEn(const QString &MaskFileName);
    bool SaveImageEn(const QString &FileName, TVyqImageParam *Prop);
    // Scaled so that the longer side is Size.
    bool SaveImageEn(const QString &FileName, int32_t Size, TVyqImageParam *Prop);
    // A decoded video frame: one copy into the image's bitmap, then the mask.
    void VideoFrameChange(const TBitmap32 &AFrame);
    void VideoFrameChange(const TBitmap &AFrame);

    void HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note) override;

protected:
    ~TVyqImage() override;
    void SetupObject() override;
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    void AssignProps(TVyqObject *From, TVyqObject *Target) override;
    void AfterUpdate() override;
    virtual void ChangeFileName(const QString &New, const QString &Old);
    virtual void ChangeMaskFileName(const QString &New, const QString &Old);
    virtual void ChangeMaskApply(bool New, bool Old);
    virtual void ChangeCrop(const TFloatRect &New, const TFloatRect &Old);
    virtual void ChangeAutoCrop(bool New, bool Old);
    virtual void ChangeAutoProp(bool New, bool Old);
    void ChangeIsVideo(bool New, bool Old);
    void ChangeVideoDuration(int64_t New, int64_t Old);
    void ChangeVideoCutBgn(int64_t New, int64_t Old);
    void ChangeVideoCutEnd(int64_t New, int64_t Old);

    void PrepareMask(bool Force);
    void ApplyMask();
    bool MaskWanted() const;
    void KeyOutTranspColor(TBitmap32 &Bmp) const;

    QString mFileName;
    QString mMaskFileName;
    bool mMaskApply = false;
    std::unique_ptr<TBitmap32> mBitmap;
    std::unique_ptr<TBitmap32> mMaskBitmap;
    std::unique_ptr<TBitmap32> mMaskBmp;
    TFloatRect mCrop{0, 0, 1, 1};
    bool mAutoCrop = false;
    bool mAutoProp = true;
    bool mAnimatedGIF = false;
    TVyqGifParams mVyqGifParams;
    TPoint mImageSize{0, 0};
    // The decoder and every frame composed once on the logical screen.
    std::unique_ptr<TGifReader> fGif;
    std::vector<std::unique_ptr<TBitmap32>> fGifFrames;
    int32_t fGifFrameIndex = -1;
    bool mIsVideo = false;
    int64_t mVideoDuration = 0;
    int64_t mVideoCurrentTime = 0;
    int64_t mVideoCutBgn = 0;
    int64_t mVideoCutEnd = 0;

private:
    void SetupGif(const QString &FileName);
    void GifChanged();
    // Hands a freshly read still picture to the document's OnLoadVyqImageFile.
    void NotifyDocument();

    QString fGifFileName;
};

void RegisterVyqImageClasses();
