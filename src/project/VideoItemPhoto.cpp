/*
 * Loads, saves and previews three kinds of still-picture item: photo, slide and title. Loading and
 * saving run the base class first, then a helper of the kind reads or writes its own fields,
 * shared between project files and streams where the two forms agree. Previews load the item's
 * picture, let a larger bitmap update the remembered size, and hand a working bitmap to
 * ComposePreview for the size asked for. Titles can also redraw their picture from the packed
 * template when it has gone; that depends on the stored size being read first and on FVyqTempDir
 * ending in a separator, because file names are appended to it directly.
 */
#include "src/project/VideoItemPhoto.h"

#include "src/project/VideoItemFile.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/rtl/SysUtils.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/AspectFit.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/PictureLoading.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPacked.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqTexture.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/project/VideoItemLayerFiles.h"
#include "src/project/VideoItemServices.h"
#include "src/project/layers/TemplateHelpers.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/ProjectStream.h"

#include <QDir>
#include <cmath>

namespace
{

// Both limits go to the loader and are checked again on the bitmap it returns, so GetPreview
// doesn't rely on the loader to keep them.
constexpr int32_t MaxPhotoWidth = 3840;
constexpr int32_t MaxPhotoHeight = 2160;

// The size of the last picture follows a bitmap that came out larger.
void FollowBitmapSize(TPoint &Size, const TBitmap32 &BitMap)
{
    // A side of 0 takes no part in the test, so {0, 0} stays as it is. One larger side is enough
    // to replace both: {1920, 1080} with a 2000x1000 bitmap becomes {2000, 1000}. A smaller bitmap
    // leaves the size alone.
    if ((Size.X > 0 && Size.X < BitMap.Width()) || (Size.Y > 0 && Size.Y < BitMap.Height()))
        Size = {BitMap.Width(), BitMap.Height()};
}

QString FileNameOf(const QString &Path)
{
    return ExtractFileName(QDir::fromNativeSeparators(Path));
}

// Takes the common container type, so project files and streams share it. A missing value reads as
// 0, which RebuildTitlePicture takes as no stored size. The element names must match those in
// WriteSizes letter for letter, or the size reads back as 0.
TPoint ReadTitleSize(TContainerXML &XML, TElementDocXML *Element)
{
    return {int32_t(XML.ReadInteger(Element, QStringLiteral("TitleWidth"), 0)),
            int32_t(XML.ReadInteger(Element, QStringLiteral("TitleHeigth"), 0))};
}

} // namespace

// Photo

TVideoItemPhoto::TVideoItemPhoto()
{
    TypeItem = 2;
    CreateCensors();
}

// Copies the two photo fields on top of what the base copies. A new field that the preview depends
// on has to be added here too.
TVideoItemPhoto::TVideoItemPhoto(TPictureCopyTag, const TVideoItemPhoto &From)
    : TVideoItem(TPictureCopyTag{}, From), PhotoFile(From.PhotoFile), PhotoSize(From.PhotoSize)
{
}

std::unique_ptr<TVideoItem> TVideoItemPhoto::NewPictureCopy() const
{
    // The copying constructor is private, so std::make_unique can't reach it and the object is
    // made with new.
    return std::unique_ptr<TVideoItem>(new TVideoItemPhoto(TPictureCopyTag{}, *this));
}

// Brings back the one photo field that GetPreview changes, so a preview drawn on a copy can update
// the original. A copy of another kind is ignored.
void TVideoItemPhoto::TakePictureChanges(const TVideoItem &Copy)
{
    if (const auto *C = dynamic_cast<const TVideoItemPhoto *>(&Copy))
        PhotoSize = C->PhotoSize;
}

// Fills BitMap with the photo, scaled down when it is over the limits, and updates PhotoSize. The
// other previews of this class start from this picture.
void TVideoItemPhoto::GetPreview(TBitmap32 *BitMap, const QString &)
{
    if (!BitMap)
        return;
    TBitmap32 Picture;
    LoadPictureToBitmap32(&Picture, PhotoFile, MaxPhotoWidth, MaxPhotoHeight);
    // A failed load is only logged, and only when a log exists; the empty picture then goes on to
    // the Assign below.
    if (Picture.Width() == 0 || Picture.Height() == 0)
        if (AppLog)
            AppLog->LogE(QStringLiteral("TVideoItemPhoto.GetPreview: Error load file ") + PhotoFile);
    if (Picture.Width() > MaxPhotoWidth || Picture.Height() > MaxPhotoHeight) {
        int32_t W = 0, H = 0;
        // The longer side is set to its limit and the other follows from the aspect. A square
        // picture takes the second branch.
        if (Picture.Width() > Picture.Height()) {
            W = MaxPhotoWidth;
            H = int32_t(Round(double(Picture.Height()) / Picture.Width() * MaxPhotoWidth));
            // The computed side is rounded up to an even number. A 5000x2001 picture gives 2001 /
            // 5000 * 3840 = 1536.77, rounded to 1537 and raised to 1538.
            if (H % 2 != 0)
                ++H;
        } else {
            H = MaxPhotoHeight;
            W = int32_t(Round(double(Picture.Width()) / Picture.Height() * MaxPhotoHeight));
            // The same for tall pictures: 3001x4000 gives 3001 / 4000 * 2160 = 1620.54, rounded to
            // 1621 and raised to 1622.
            if (W % 2 != 0)
                ++W;
        }
        // Set outright here, so a larger size remembered from before is replaced. In the other
        // branch the size can only be changed by FollowBitmapSize.
        PhotoSize = {W, H};
        BitMap->SetSize(W, H);
        BitMap->Clear(0);
        const TRect Target =
            FitAspectInRectAligned(Rect(0, 0, W, H), Picture.Width(), Picture.Height(), 2, 2);
        // Copied as it stands: blended onto the empty picture it would keep that picture's empty alpha.
        Picture.SetDrawMode(dmOpaque);
        BitMap->Draw(Target, Rect(0, 0, Picture.Width(), Picture.Height()), Picture);
    } else {
        BitMap->Assign(Picture);
    }
    FollowBitmapSize(PhotoSize, *BitMap);
}

// Draws the photo, applies the effect stack and composes the result at the asked size. Without
// effects, or without an ApplyEffects entry in the service table, the plain photo is composed.
std::unique_ptr<TBitmap32> TVideoItemPhoto::GetPreview(TPoint ASize, int64_t, bool ADisableImageEffects)
{
    TBitmap32 Working;
    Working.Clear(0);
    GetPreview(&Working, QString());
    if (!EffectsData.isEmpty())
        if (auto &Apply = VideoItemServices().ApplyEffects) {
            // Flips are left out of the painting and only reported in h and v, so they are applied
            // once, to the finished picture, by the two calls below.
            bool h = false, v = false;
            Apply(EffectsData, Working, ADisableImageEffects, true, h, v);
            if (h)
                Working.FlipHorz();
            if (v)
                Working.FlipVert();
        }
    return ComposePreview(Working, ASize, false, true, PaintVYQ);
}

// Prepares a document to show this photo. A null result means that the document has been sized and
// enabled to do so itself; a bitmap is returned only when PaintVYQ is set. A null Vyq also gives
// null, with nothing done.
std::unique_ptr<TBitmap32> TVideoItemPhoto::GetPreviewToVyq(TPoint ASize, TVyqProjectView *Vyq)
{
    if (!Vyq)
        return nullptr;
    TBitmap32 Picture;
    GetPreview(&Picture, QString());
    if (!EffectsData.isEmpty())
        if (auto &Apply = VideoItemServices().ApplyEffects) {
            // Flips are painted together with the other effects here, so h and v are not needed
            // afterwards.
            bool h = false, v = false;
            Apply(EffectsData, Picture, false, false, h, v);
        }
    // Picture serves only for its size. It is measured after the effects, since these may change
    // the dimensions.
    Vyq->View()->Format()->SetSize({float(Picture.Width()), float(Picture.Height())});
    if (PaintVYQ) {
        // Working has no size, so this call brings no photo pixels of its own to ComposePreview.
        TBitmap32 Working;
        return ComposePreview(Working, ASize, false, false, PaintVYQ);
    }
    // Page, fill and picture are enabled from the outside in, each only if it exists.
    if (auto *Page = Vyq->GetActivePage()) {
        Page->SetEnable(true);
        if (Page->Fill()) {
            Page->Fill()->SetEnable(true);
            if (Page->Fill()->Picture())
                Page->Fill()->Picture()->SetEnable(true);
        }
    }
    Vyq->SetEnabled(true);
    return nullptr;
}

// Nothing here sets NewElement; the fields go under the element the base save left there, which is
// why both savers call the base first.
void TVideoItemPhoto::WriteKind(TContainerXML &XML)
{
    XML.WriteString(NewElement, QStringLiteral("FileName"), PhotoFile);
    XML.WriteInteger(NewElement, QStringLiteral("PhotoWidth"), PhotoSize.X);
    XML.WriteInteger(NewElement, QStringLiteral("PhotoHeigth"), PhotoSize.Y);
}

// Reader decides where the file name comes from: rdReplace takes NewFileName and ignores the
// stored one, rdPaths looks the stored name up in Paths, and rdStream keeps it as stored. The size
// is read in each case, with 0 for a missing value.
void TVideoItemPhoto::ReadKind(TContainerXML &XML, TElementDocXML *Item, TReader Reader, PStringArray Paths,
                               const QString &NewFileName)
{
    if (Reader == rdReplace) {
        PhotoFile = NewFileName;
    } else {
        PhotoFile = XML.ReadString(Item, QStringLiteral("FileName"), QString());
        if (Reader == rdPaths)
            PhotoFile = SearchInPaths(PhotoFile, Paths);
    }
    PhotoSize = {int32_t(XML.ReadInteger(Item, QStringLiteral("PhotoWidth"), 0)),
                 int32_t(XML.ReadInteger(Item, QStringLiteral("PhotoHeigth"), 0))};
}

void TVideoItemPhoto::SaveToFile(TElementDocXML *Element, TProjectFile *ProjectFile)
{
    TVideoItem::SaveToFile(Element, ProjectFile);
    WriteKind(*ProjectFile);
}

void TVideoItemPhoto::SaveToStream(TElementDocXML *Element, TProjectStream *ProjectStream)
{
    TVideoItem::SaveToStream(Element, ProjectStream);
    WriteKind(*ProjectStream);
}

void TVideoItemPhoto::LoadFromFile(TElementDocXML *Element, TProjectFile *ProjectFile, PStringArray Paths)
{
    TVideoItem::LoadFromFile(Element, ProjectFile, Paths);
    ReadKind(*ProjectFile, Element, rdPaths, Paths, QString());
}

void TVideoItemPhoto::LoadFromFile(TElementDocXML *Element, TProjectFile *ProjectFile,
                                   const QString &NewFileName)
{
    TVideoItem::LoadFromFile(Element, ProjectFile, NewFileName);
    ReadKind(*ProjectFile, Element, rdReplace, nullptr, NewFileName);
}

void TVideoItemPhoto::LoadFromStream(TElementDocXML *Element, TProjectStream *ProjectStream)
{
    TVideoItem::LoadFromStream(Element, ProjectStream);
    ReadKind(*ProjectStream, Element, rdStream, nullptr, QString());
}

// Slide

TVideoItemSlide::TVideoItemSlide()
{
    TypeItem = 3;
    CreateCensors();
}

void TVideoItemSlide::GetPreview(TBitmap32 *BitMap, const QString &)
{
    if (!BitMap)
        return;
    LoadPictureToBitmap32(BitMap, SlideFile, -1, -1);
    FollowBitmapSize(SlideSize, *BitMap);
}

// Composes the slide without the effect stack and leaves SlideSize alone; only the other overload
// updates it.
std::unique_ptr<TBitmap32> TVideoItemSlide::GetPreview(TPoint ASize, int64_t, bool)
{
    TBitmap32 Working;
    Working.SetDrawMode(dmBlend);
    Working.Clear(0);
    LoadPictureToBitmap32(&Working, SlideFile, -1, -1);
    return ComposePreview(Working, ASize, false, false, nullptr);
}

void TVideoItemSlide::WriteKind(TContainerXML &XML)
{
    XML.WriteFile(NewElement, QStringLiteral("SlideFile"), SlideFile);
    XML.WriteFile(NewElement, QStringLiteral("PathImage"), PathImage);
    // The name is derived from the path at each save, so a change to PathImage alone can't leave
    // an old name in the project.
    NameImage = FileNameOf(PathImage);
    XML.WriteString(NewElement, QStringLiteral("NameImage"), NameImage);
    XML.WriteInteger(NewElement, QStringLiteral("SlideWidth"), SlideSize.X);
    XML.WriteInteger(NewElement, QStringLiteral("SlideHeigth"), SlideSize.Y);
}

void TVideoItemSlide::ReadKind(TContainerXML &XML, TElementDocXML *Item)
{
    // Kept before PathImage is overwritten, because CopyIntoTemplateFolder needs the item's
    // earlier image as well as the stored one.
    const QString UserImage = PathImage;
    SlideFile = XML.ReadFile(Item, QStringLiteral("SlideFile"), SlideFile);
    PathImage = XML.ReadFile(Item, QStringLiteral("PathImage"), PathImage);
    NameImage = XML.ReadString(Item, QStringLiteral("NameImage"), NameImage);
    CopyIntoTemplateFolder(PathImage, NameImage, UserImage);
    SlideSize = {int32_t(XML.ReadInteger(Item, QStringLiteral("SlideWidth"), 0)),
                 int32_t(XML.ReadInteger(Item, QStringLiteral("SlideHeigth"), 0))};
}

void TVideoItemSlide::SaveToFile(TElementDocXML *Element, TProjectFile *ProjectFile)
{
    TVideoItem::SaveToFile(Element, ProjectFile);
    WriteKind(*ProjectFile);
}

void TVideoItemSlide::SaveToStream(TElementDocXML *Element, TProjectStream *ProjectStream)
{
    TVideoItem::SaveToStream(Element, ProjectStream);
    WriteKind(*ProjectStream);
}

void TVideoItemSlide::LoadFromFile(TElementDocXML *Element, TProjectFile *ProjectFile, PStringArray Paths)
{
    TVideoItem::LoadFromFile(Element, ProjectFile, Paths);
    ReadKind(*ProjectFile, Element);
}

void TVideoItemSlide::LoadFromStream(TElementDocXML *Element, TProjectStream *ProjectStream)
{
    TVideoItem::LoadFromStream(Element, ProjectStream);
    ReadKind(*ProjectStream, Element);
}

// Title card

TVideoItemTitles::TVideoItemTitles()
{
    TypeItem = 4;
}

void TVideoItemTitles::GetPreview(TBitmap32 *BitMap, const QString &)
{
    if (!BitMap)
        return;
    LoadPictureToBitmap32(BitMap, TitleFile, -1, -1);
    FollowBitmapSize(TitleSize, *BitMap);
}

// Starts from an empty canvas of the asked size and doesn't load TitleFile. Negative sides become
// 0: {-1, 720} gives 0x720.
std::unique_ptr<TBitmap32> TVideoItemTitles::GetPreview(TPoint ASize, int64_t, bool)
{
    TBitmap32 Working;
    Working.SetDrawMode(dmBlend);
    Working.SetSize(std::max(ASize.X, 0), std::max(ASize.Y, 0));
    Working.Clear(0);
    return ComposePreview(Working, ASize, false, false, nullptr);
}

// Unpacks ProjectVYQ into the template folder, loads the document and prints its first page to
// TitleFile. False doesn't mean that no picture was made: a page that names no background is
// printed too, and callers then read the stored image fields. RepointAll goes to the layer path
// correction; TakeLayers also replaces LayersData.
bool TVideoItemTitles::RebuildTitlePicture(bool RepointAll, bool TakeLayers)
{
    if (FVyqTempDir.isEmpty() || !FileExists(ProjectVYQ))
        return false;
    RegisterVyqLibraryClasses();
    const TVyqPtr<TVyqPacked> Packed = VyqMake<TVyqPacked>();
    if (!Packed->UnPack(ProjectVYQ, FVyqTempDir))
        return false;
    const auto Document = VyqMake<TVyqView>();
    TVyqView *View = Document.get();
    View->Empty();
    bool Taken = false;
    bool Loaded = false;
    try {
        Loaded = View->Load(FVyqTempDir + QStringLiteral("Project.xml"), Packed.get());
    } catch (const std::exception &) {
        // A document that fails to load leaves Page null, so TitleFile and LayersData stay
        // unchanged and the result is false.
        LogSwallowedException("TVideoItemTitles.RebuildTitlePicture", ProjectVYQ);
        Loaded = false;
    }
    auto *Page =
        Loaded && View->Pages()->Count() > 0 ? dynamic_cast<TVyqPage *>(View->Pages()->Items(0)) : nullptr;
    if (Page) {
        // The name is kept and only the folder changes, so the picture printed below lands in the
        // template folder.
        TitleFile = FVyqTempDir + FileNameOf(TitleFile);
        TVyqPicture *Picture = Page->Fill() ? Page->Fill()->Picture() : nullptr;
        const QString P = Picture ? Picture->FileName() : QString();
        // A page without a background picture names none; the stored one is used then.
        if (!P.isEmpty()) {
            NameImage = FileNameOf(P);
            PathImage = FVyqTempDir + NameImage;
            Taken = true;
            if (!FileExists(P))
                Picture->SetFileName(FVyqTempDir + NameImage);
        }
    }
    // Paths are corrected before the layers are saved to LayersData, so the saved text holds the
    // corrected ones.
    CorrectDocumentPathLayers(View, FVyqTempDir, RepointAll);
    if (TakeLayers && Page)
        SaveVyqTemplateToString(View, LayersData);
    if (Page) {
        // The picture was drawn on the page brought to the project's shape; its stored size gives
        // that page back, so the picture comes out as it was made. The layers keep their own page.
        TFloatPoint DocSize = View->Format()->Size();
        // Sides are compared after rounding, so a 1279.6x720 page counts as 1280x720 and isn't
        // resized. A stored size with a side of 0 leaves the page as it is.
        if (TitleSize.X > 0 && TitleSize.Y > 0 &&
            (TitleSize.X != int32_t(std::nearbyint(DocSize.X)) ||
             TitleSize.Y != int32_t(std::nearbyint(DocSize.Y)))) {
            SetDocumentFormatSize(View, float(TitleSize.X), float(TitleSize.Y), false, false);
            DocSize = View->Format()->Size();
        }
        // Each side is at least 1, so a page without a size still gives a bitmap that can be
        // printed on.
        TBitmap32 Bmp(std::max(int32_t(std::nearbyint(DocSize.X)), 1),
                      std::max(int32_t(std::nearbyint(DocSize.Y)), 1));
        Bmp.Clear(0);
        Page->Print(&Bmp);
        SaveBitmap32ToFile(Bmp, TitleFile, -1);
    }
    return Taken;
}

void TVideoItemTitles::ReadStoredImage(TContainerXML &XML, TElementDocXML *Item, const QString &UserImage)
{
    PathImage = XML.ReadString(Item, QStringLiteral("PathImage"), PathImage);
    NameImage = XML.ReadString(Item, QStringLiteral("NameImage"), NameImage);
    // A stored picture that is gone is left as named; there is nothing to copy.
    if (!FileExists(PathImage))
        return;
    // A picture already in the template folder under its own name is not copied onto itself.
    if (PathImage != FVyqTempDir + NameImage)
        CopyIntoTemplateFolder(PathImage, NameImage, UserImage);
}

void TVideoItemTitles::WriteSizes(TContainerXML &XML)
{
    NameImage = FileNameOf(PathImage);
    XML.WriteString(NewElement, QStringLiteral("NameImage"), NameImage);
    XML.WriteInteger(NewElement, QStringLiteral("TitleWidth"), TitleSize.X);
    XML.WriteInteger(NewElement, QStringLiteral("TitleHeigth"), TitleSize.Y);
}

void TVideoItemTitles::SaveToFile(TElementDocXML *Element, TProjectFile *ProjectFile)
{
    const QString Layers = LayersData;
    // Emptied during the base save, so that the base sees an item without layers; the title writes
    // its layers itself below.
    LayersData.clear();
    TVideoItem::SaveToFile(Element, ProjectFile);
    LayersData = Layers;
    if (!LayersData.isEmpty()) {
        // Without a template file of its own the title packs in its template folder.
        const QString Work = TitleTemplateFile.isEmpty() ? FVyqTempDir : ExtractFilePath(TitleTemplateFile);
        PackLayers(Work, true);
        // Tested after PackLayers, so the check sees the file as packing left it.
        if (!ProjectVYQ.isEmpty() && FileExists(ProjectVYQ))
            ProjectFile->WriteFile(NewElement, QStringLiteral("VideoItem"), ProjectVYQ);
        TBytesStream Bytes(EncodeLayersText(LayersData));
        // Back to the start, so that WriteStream begins at the first byte.
        Bytes.SetPosition(0);
        ProjectFile->WriteStream(NewElement, QStringLiteral("VideoItemStream"), &Bytes);
    }
    // Tells LoadFromFile how the paths were stored: false means through WriteFile, true means as
    // plain strings from SaveToStream. Each form must be read by its own branch.
    ProjectFile->WriteBoolean(NewElement, QStringLiteral("StreamFlag"), false);
    ProjectFile->WriteFile(NewElement, QStringLiteral("TitleFile"), TitleFile);
    ProjectFile->WriteFile(NewElement, QStringLiteral("PathImage"), PathImage);
    WriteSizes(*ProjectFile);
}

void TVideoItemTitles::SaveToStream(TElementDocXML *Element, TProjectStream *ProjectStream)
{
    TVideoItem::SaveToStream(Element, ProjectStream);
    ProjectStream->WriteBoolean(NewElement, QStringLiteral("StreamFlag"), true);
    ProjectStream->WriteString(NewElement, QStringLiteral("TitleFile"), TitleFile);
    ProjectStream->WriteString(NewElement, QStringLiteral("PathImage"), PathImage);
    WriteSizes(*ProjectStream);
}

void TVideoItemTitles::LoadFromFile(TElementDocXML *Element, TProjectFile *ProjectFile, PStringArray Paths)
{
    const QString UserImage = PathImage;
    TVideoItem::LoadFromFile(Element, ProjectFile, Paths);
    TProjectFile &XML = *ProjectFile;
    // Read before any rebuild, which uses the size to bring the page back to its shape.
    TitleSize = ReadTitleSize(XML, Element);
    if (XML.ReadBoolean(Element, QStringLiteral("StreamFlag"), false)) {
        TitleFile = XML.ReadString(Element, QStringLiteral("TitleFile"), TitleFile);
        if (TitleFile.isEmpty() && FileExists(ProjectVYQ))
            TitleFile = ProjectVYQ;
        // The template name follows the title's file: card.png gives card.brtz in the template
        // folder.
        if (TitleTemplateFile.isEmpty())
            TitleTemplateFile =
                FVyqTempDir + ExtractFileNameWithoutExt(FileNameOf(TitleFile)) + QStringLiteral(".brtz");
        bool Taken = false;
        if (!FileExists(TitleFile))
            Taken = RebuildTitlePicture(false, false);
        if (!Taken)
            ReadStoredImage(XML, Element, UserImage);
    } else {
        TitleFile = XML.ReadFile(Element, QStringLiteral("TitleFile"), TitleFile);
        if ((TitleFile.isEmpty() || !FileExists(TitleFile)) && FileExists(ProjectVYQ))
            TitleFile = ProjectVYQ;
        PathImage = XML.ReadFile(Element, QStringLiteral("PathImage"), PathImage);
        NameImage = XML.ReadString(Element, QStringLiteral("NameImage"), NameImage);
        CopyIntoTemplateFolder(PathImage, NameImage, UserImage);
    }
}

void TVideoItemTitles::LoadFromStream(TElementDocXML *Element, TProjectStream *ProjectStream)
{
    const QString UserImage = PathImage;
    TVideoItem::LoadFromStream(Element, ProjectStream);
    TProjectStream &XML = *ProjectStream;
    TitleFile = XML.ReadString(Element, QStringLiteral("TitleFile"), TitleFile);
    // The title always ends up in the current template folder, whatever folder the stream named;
    // only the file name is kept.
    if (ExtractFilePath(TitleFile) != FVyqTempDir)
        TitleFile = FVyqTempDir + FileNameOf(TitleFile);
    bool Taken = false;
    TitleSize = ReadTitleSize(XML, Element);
    // Here the rebuild also repoints the layers and takes them into LayersData, unlike the load
    // from a file.
    if (!FileExists(TitleFile))
        Taken = RebuildTitlePicture(true, true);
    if (!Taken)
        ReadStoredImage(XML, Element, UserImage);
    // Comes last because the rebuild unpacks ProjectVYQ and may replace LayersData.
    SaveLayersToTemplateFile(ProjectVYQ);
}

// A new kind of item needs its own branch here, otherwise it gives an empty name.
QString ItemFile(const TVideoItem &Item)
{
    if (auto *file = dynamic_cast<const TVideoItemFile *>(&Item))
        return file->VideoFile;
    if (auto *photo = dynamic_cast<const TVideoItemPhoto *>(&Item))
        return photo->PhotoFile;
    if (auto *slide = dynamic_cast<const TVideoItemSlide *>(&Item))
        return slide->SlideFile;
    if (auto *title = dynamic_cast<const TVideoItemTitles *>(&Item))
        return title->TitleFile;
    return QString();
}
