#pragma once
// Storyboard items that show a still picture for their duration: a photo, a slide made from a
// template picture, and a title card rendered from its packed title template.
#include "src/project/VideoItem.h"

class TVideoItemPhoto : public TVideoItem
{
public:
    TVideoItemPhoto();

    void SaveToFile(TElementDocXML *Element, TProjectFile *ProjectFile) override;
    void LoadFromFile(TElementDocXML *Element, TProjectFile *ProjectFile, PStringArray Paths) override;
    void LoadFromFile(TElementDocXML *Element, TProjectFile *ProjectFile,
                      const QString &NewFileName) override;
    void SaveToStream(TElementDocXML *Element, TProjectStream *ProjectStream) override;
    void LoadFromStream(TElementDocXML *Element, TProjectStream *ProjectStream) override;
    void GetPreview(TBitmap32 *BitMap, const QString &VideoFilters) override;
    std::unique_ptr<TBitmap32> GetPreview(TPoint Size, int64_t Position, bool ADisableImageEffects) override;
    std::unique_ptr<TBitmap32> GetPreviewToVyq(TPoint Size, TVyqProjectView *Vyq) override;
    std::unique_ptr<TVideoItem> NewPictureCopy() const override;
    // The picture's size, which follows the file's picture.
    void TakePictureChanges(const TVideoItem &Copy) override;

    QString PhotoFile;
    TPoint PhotoSize{0, 0};

private:
    TVideoItemPhoto(TPictureCopyTag, const TVideoItemPhoto &From);
    void WriteKind(TContainerXML &XML);
    void ReadKind(TContainerXML &XML, TElementDocXML *Item, TReader Reader, PStringArray Paths,
                  const QString &NewFileName);
};

class TVideoItemSlide : public TVideoItem
{
public:
    TVideoItemSlide();

    void SaveToFile(TElementDocXML *Element, TProjectFile *ProjectFile) override;
    void LoadFromFile(TElementDocXML *Element, TProjectFile *ProjectFile, PStringArray Paths) override;
    using TVideoItem::LoadFromFile;
    void SaveToStream(TElementDocXML *Element, TProjectStream *ProjectStream) override;
    void LoadFromStream(TElementDocXML *Element, TProjectStream *ProjectStream) override;
    void GetPreview(TBitmap32 *BitMap, const QString &VideoFilters) override;
    std::unique_ptr<TBitmap32> GetPreview(TPoint Size, int64_t Position, bool ADisableImageEffects) override;

    QString SlideFile;
    TPoint SlideSize{0, 0};
    QString PathImage;
    QString NameImage;
    QString SlideTemplateFile; // never stored

private:
    void WriteKind(TContainerXML &XML);
    void ReadKind(TContainerXML &XML, TElementDocXML *Item);
};

class TVideoItemTitles : public TVideoItem
{
public:
    TVideoItemTitles();

    void SaveToFile(TElementDocXML *Element, TProjectFile *ProjectFile) override;
    void LoadFromFile(TElementDocXML *Element, TProjectFile *ProjectFile, PStringArray Paths) override;
    using TVideoItem::LoadFromFile;
    void SaveToStream(TElementDocXML *Element, TProjectStream *ProjectStream) override;
    void LoadFromStream(TElementDocXML *Element, TProjectStream *ProjectStream) override;
    void GetPreview(TBitmap32 *BitMap, const QString &VideoFilters) override;
    std::unique_ptr<TBitmap32> GetPreview(TPoint Size, int64_t Position, bool ADisableImageEffects) override;

    QString TitleFile;
    TPoint TitleSize{0, 0};
    QString PathImage;
    QString NameImage;
    QString TitleTemplateFile;
    bool FAnimatedLayers = false; // never stored

private:
    // Rebuilds the title picture from the packed template into the template folder. True when the
    // template's page was read and so named the background picture.
    bool RebuildTitlePicture(bool RepointAll, bool TakeLayers);
    // PathImage and NameImage as stored, the picture copied into the template folder.
    void ReadStoredImage(TContainerXML &XML, TElementDocXML *Item, const QString &UserImage);
    void WriteSizes(TContainerXML &XML);
};

// The picture or media file of an item of any kind, empty for a title without one.
QString ItemFile(const TVideoItem &Item);
