#pragma once
// The storyboard item of a video file or DVD title: the source, the played span and what probing
// the source finds.
#include "src/project/VideoItem.h"

struct TVideoProbe;

struct TItemFrameRate {
    int32_t num = 0;
    int32_t den = 0;
};

struct TItemMetaInfo {
    int32_t AngleRotate = 0;
};

class TVideoItemFile : public TVideoItem
{
public:
    TVideoItemFile();
    ~TVideoItemFile() override;

    int32_t AudioStreamCount() const { return FAudioStreamCount; }
    int32_t VideoStreamCount() const { return FVideoStreamCount; }
    double FrameDuration() const { return FFrameDuration; }
    int64_t FileDuration() const { return FFileDuration; }
    void SetFileDuration(int64_t Value) { FFileDuration = Value; }
    int32_t Interlaced() const { return FInterlaced; }
    int64_t AudioDelayRelativeToVideo() const { return FAudioDelayRelativeToVideo; }
    void SetAudioStreamCount(int32_t Value) { FAudioStreamCount = Value; }
    void SetVideoStreamCount(int32_t Value) { FVideoStreamCount = Value; }
    void SetFrameDuration(double Value) { FFrameDuration = Value; }
    void SetAudioDelayRelativeToVideo(int64_t Value) { FAudioDelayRelativeToVideo = Value; }

    // Probes a media file; false (nothing changed) for the current file or one that does not open.
    bool LoadFromFileVideo(const QString &FileName);
    // As LoadFromFileVideo, from what an earlier probe of the file found (null: it did not open).
    bool LoadFromFileVideo(const QString &FileName, const TVideoProbe *Known);
    bool LoadFromDVDFileVideo(const QString &FileName);
    // Position in microseconds of the source.
    void GetPreviewPosition(TBitmap32 *BitMap, int64_t Position, const QString &VideoFilters);
    bool isFootage() const;
    // The source file is not at its path (the project keeps it and asks the user).
    bool FileMissing() const;

    void SaveToFile(TElementDocXML *Element, TProjectFile *ProjectFile) override;
    void LoadFromFile(TElementDocXML *Element, TProjectFile *ProjectFile, PStringArray Paths) override;
    void LoadFromFile(TElementDocXML *Element, TProjectFile *ProjectFile,
                      const QString &NewFileName) override;
    void SaveToStream(TElementDocXML *Element, TProjectStream *ProjectStream) override;
    void LoadFromStream(TElementDocXML *Element, TProjectStream *ProjectStream) override;
    void GetPreview(TBitmap32 *BitMap, const QString &VideoFilters) override;
    std::unique_ptr<TBitmap32> GetPreview(TPoint Size, int64_t Position, bool ADisableImageEffects) override;
    int64_t GetCutDuration() const override { return CutEnd - CutBegin; }
    int64_t SourceCutBegin() const override { return CutBegin; }
    std::unique_ptr<TVideoItem> NewPictureCopy() const override;
    // The source picture's size and the aspect it is shown at.
    void TakePictureChanges(const TVideoItem &Copy) override;

    QString VideoFile;
    TPoint VideoSize{0, 0};
    TPoint PARInfo{0, 0};
    TPoint DARInfo{0, 0};
    TPoint OrigDARInfo{0, 0};
    TPoint DARUserInfo{0, 0};
    bool isDVD = false;
    QString DVDFolder;
    QString DVDDisc;
    int32_t AudioStreamIndex = -1;
    int64_t CutBegin = 0; // ms
    int64_t CutEnd = 0;
    TItemFrameRate FrameRate;
    TItemMetaInfo MetaInfo;

protected:
    int32_t FAudioStreamCount = 0;
    int32_t FVideoStreamCount = 0;
    double FFrameDuration = 0; // ms
    int64_t FFileDuration = 0; // us
    int32_t FInterlaced = -1;
    int64_t FAudioDelayRelativeToVideo = 0; // ms

private:
    TVideoItemFile(TPictureCopyTag, const TVideoItemFile &From);
    bool Probe(const QString &FileName, bool Dvd);
    bool TakeProbe(const QString &FileName, bool Dvd, const TVideoProbe &P);
    void WriteKind(TContainerXML &XML, bool StreamLayout);
    void ReadKind(TContainerXML &XML, TElementDocXML *Item, TReader Reader, PStringArray Paths,
                  const QString &NewFileName);
};
