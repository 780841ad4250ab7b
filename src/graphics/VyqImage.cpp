/*
 * Holds a picture, video or animated GIF as a property object: file name, mask, crop and flags,
 * with the pixels in mBitmap. Setters skip equal values and otherwise call a Change method, which
 * records old and new value and then stores the new one. For drawing, BeginCache loads the pixels
 * for the wanted size, PrepareSurface copies them to the surface and EndCache lets them go.
 * SetupObject has to run before that, as it creates the bitmap. PropTable describes how the
 * properties are saved and loaded, with file names made portable on the way out.
 */
#include "src/graphics/VyqImage.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/imageio/GifReader.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/vcl/Graphics.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqCrc32.h"
#include "src/graphics/VyqDataManager.h"
#include "src/graphics/VyqFilters.h"
#include "src/graphics/VyqGraphicEx.h"
#include "src/graphics/VyqPacked.h"
#include "src/graphics/VyqProps.h"
#include "src/graphics/VyqTexture.h"
#include "src/graphics/VyqUtils.h"
#include "src/graphics/VyqXml.h"

#include <QCoreApplication>
#include <cstring>
#include <exception>

VYQ_IMPLEMENT_CLASS(TVyqImageParam)
VYQ_IMPLEMENT_CLASS(TVyqImage)

void RegisterVyqImageClasses()
{
    RegisterVyqClass(TVyqImageParam::StaticClass());
    RegisterVyqClass(TVyqImage::StaticClass());
    RegisterVyqTextureClasses();
}

namespace
{
using TImageBracket = TVyqUpdateBracket;

QString ProgramDir()
{
    // ProgramFolder takes precedence over the application's own directory, which Qt can only tell
    // once an application object exists. The trailing delimiter keeps a prefix test from matching
    // a sibling folder such as "app2" for "app". The result may be empty, and callers must check
    // that, because every name starts with an empty string.
    QString dir = ProgramFolder;
    if (dir.isEmpty() && QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    return dir.isEmpty() ? QString() : IncludeTrailingPathDelimiter(dir);
}

// A file name made portable for a document: relative to a known folder, or stored in the
// container under a checksum name.
QString PortableName(const QString &Name, TVyqPacked *Pack)
{
    TVyqManagerFolder *folders = FolderManager();
    if (Pack) {
        // Files in these two folders are stored by reference only; no block is added to the
        // container for them.
        if (folders->CheckPath(Name, {fmffBase, fmffAdvance}))
            return folders->PathExpand(Name, {fmffBase, fmffAdvance});
        QString stored;
        if (folders->CheckPath(Name, {fmffTemp}))
            stored = folders->PathExpand(Name, {fmffTemp});
        else
            stored = QStringLiteral("%1")
                         .arg(Crc32OfString(ExtractFilePath(Name) + ExtractFileTitle(Name)), 8, 16,
                              QLatin1Char('0'))
                         .toUpper() +
                     ExtractFileExt(Name);
        // A file used by several images needs only one block. The stored name does not depend on
        // the block, so it is returned either way.
        if (!Pack->FindBlockFile(Name)) {
            auto *block = VyqCreate<TVyqPackedBlockFile>(Pack);
            block->mSrcName = Name;
            block->mDstName = stored;
        }
        return stored;
    }
    return folders->PathExpand(Name, {fmffBase, fmffAdvance, fmffTemp});
}

QString ProgramRelative(const QString &Name)
{
    // A name that exists as given wins over one under the program folder. If neither exists the
    // name comes back unchanged, so a missing file does not lose its name.
    if (Name.isEmpty() || FileExists(Name))
        return Name;
    const QString dir = ProgramDir();
    if (!dir.isEmpty() && FileExists(dir + Name))
        return dir + Name;
    return Name;
}
} // namespace

// TVyqImageParam -----------------------------------------------------------------------------

void TVyqImageParam::SetupObject()
{
    TVyqObject::SetupObject();
    JPEG = TJpeg{80, 0, true};
}

// TVyqImage: properties ----------------------------------------------------------------------

TVyqImage::TVyqImage() = default;
TVyqImage::~TVyqImage() = default;

void TVyqImage::SetupObject()
{
    // The bitmap is created here and not in the constructor, so mBitmap is null until this has
    // run. Crop is held as fractions of the picture, and 0, 0, 1, 1 means all of it.
    TVyqObject6::SetupObject();
    mBitmap = std::make_unique<TBitmap32>();
    mCrop = TFloatRect{0, 0, 1, 1};
    mAutoProp = true;
    AudioStreamCount = -1;
}

void TVyqImage::CleanupObject()
{
    // The image's own resources go before the base class cleans up. mBitmap is null from here on,
    // so no cache or surface method may be called afterwards.
    mBitmap.reset();
    mMaskBitmap.reset();
    mMaskBmp.reset();
    fGifFrames.clear();
    fGif.reset();
    TVyqObject6::CleanupObject();
}

// An equal value returns at once, so it causes neither a history entry nor an update. The other
// setters follow the same pattern.
void TVyqImage::SetFileName(const QString &Value)
{
    if (Value != mFileName)
        ChangeFileName(Value, mFileName);
}

void TVyqImage::SetMaskFileName(const QString &Value)
{
    if (Value != mMaskFileName) {
        // The new name is recorded and stored before the mask is loaded, so the update bracket
        // inside the Change method has already closed by then.
        ChangeMaskFileName(Value, mMaskFileName);
        LoadMaskImageEn(Value);
    }
}

void TVyqImage::SetMaskApply(bool Value)
{
    if (Value != mMaskApply) {
        ChangeMaskApply(Value, mMaskApply);
        // Switching the flag runs the mask loader again with the unchanged name.
        LoadMaskImageEn(mMaskFileName);
    }
}

void TVyqImage::SetCrop(const TFloatRect &Value)
{
    // Clamping comes before the comparison, so a rectangle that reaches beyond the picture and
    // clamps to the present crop counts as no change. The comparison is bytewise, which makes 0
    // and -0 differ.
    const TFloatRect v = ClampFloatRect(0, Value, 1);
    if (std::memcmp(&v, &mCrop, sizeof v) != 0)
        ChangeCrop(v, mCrop);
}

void TVyqImage::SetAutoCrop(bool Value)
{
    if (Value != mAutoCrop)
        ChangeAutoCrop(Value, mAutoCrop);
}

void TVyqImage::SetAutoProp(bool Value)
{
    if (Value != mAutoProp)
        ChangeAutoProp(Value, mAutoProp);
}

void TVyqImage::SetIsVideo(bool Value)
{
    if (Value != mIsVideo)
        ChangeIsVideo(Value, mIsVideo);
}

void TVyqImage::SetVideoDuration(int64_t Value)
{
    if (Value != mVideoDuration)
        ChangeVideoDuration(Value, mVideoDuration);
}

void TVyqImage::SetVideoCutBgn(int64_t Value)
{
    if (Value != mVideoCutBgn)
        ChangeVideoCutBgn(Value, mVideoCutBgn);
}

void TVyqImage::SetVideoCutEnd(int64_t Value)
{
    if (Value != mVideoCutEnd)
        ChangeVideoCutEnd(Value, mVideoCutEnd);
}

void TVyqImage::ChangeFileName(const QString &New, const QString &Old)
{
    // The bracket is declared first and so closes last, when the new name is already in place.
    // This order matters in the other Change methods too.
    TImageBracket bracket(*this);
    RecordChangeOf(QStringLiteral("FileName"), TVyqVariant(New), TVyqVariant(Old));
    mFileName = New;
    // The zero size makes ApplyTo measure the new file the next time it is called.
    mImageSize = TPoint{0, 0};
}

void TVyqImage::ChangeMaskFileName(const QString &New, const QString &Old)
{
    TImageBracket bracket(*this);
    RecordChangeOf(QStringLiteral("MaskFileName"), TVyqVariant(New), TVyqVariant(Old));
    mMaskFileName = New;
}

void TVyqImage::ChangeMaskApply(bool New, bool Old)
{
    TImageBracket bracket(*this);
    RecordChangeOf(QStringLiteral("MaskApply"), TVyqVariant(New), TVyqVariant(Old));
    mMaskApply = New;
}

void TVyqImage::ChangeCrop(const TFloatRect &New, const TFloatRect &Old)
{
    TImageBracket bracket(*this);
    // A rectangle is recorded through the note's own overload, as a marker and four components.
    // BeginChange returns false while recording is off, and ActiveNote may then be null. Inside an
    // outer change the crop joins that note, and the first old crop is kept.
    if (History && History->BeginChange(this)) {
        History->ActiveNote()->SetValue(this, QStringLiteral("Crop"), New, Old, false);
        History->EndChange();
    }
    mCrop = New;
}

void TVyqImage::ChangeAutoCrop(bool New, bool Old)
{
    TImageBracket bracket(*this);
    RecordChangeOf(QStringLiteral("AutoCrop"), TVyqVariant(New), TVyqVariant(Old));
    mAutoCrop = New;
}

void TVyqImage::ChangeAutoProp(bool New, bool Old)
{
    TImageBracket bracket(*this);
    RecordChangeOf(QStringLiteral("AutoProp"), TVyqVariant(New), TVyqVariant(Old));
    mAutoProp = New;
}

void TVyqImage::ChangeIsVideo(bool New, bool Old)
{
    TImageBracket bracket(*this);
    RecordChangeOf(QStringLiteral("IsVideo"), TVyqVariant(New), TVyqVariant(Old));
    mIsVideo = New;
}

void TVyqImage::ChangeVideoDuration(int64_t New, int64_t Old)
{
    // The video times are stored without an update bracket, unlike IsVideo. The cast to qlonglong
    // picks the 64-bit QVariant constructor on platforms where int64_t is a long.
    RecordChangeOf(QStringLiteral("VideoDuration"), TVyqVariant(qlonglong(New)), TVyqVariant(qlonglong(Old)));
    mVideoDuration = New;
}

void TVyqImage::ChangeVideoCutBgn(int64_t New, int64_t Old)
{
    RecordChangeOf(QStringLiteral("VideoCutBgn"), TVyqVariant(qlonglong(New)), TVyqVariant(qlonglong(Old)));
    mVideoCutBgn = New;
}

void TVyqImage::ChangeVideoCutEnd(int64_t New, int64_t Old)
{
    RecordChangeOf(QStringLiteral("VideoCutEnd"), TVyqVariant(qlonglong(New)), TVyqVariant(qlonglong(Old)));
    mVideoCutEnd = New;
}

// Fitting, cache and surface -------------------------------------------------------------------

void TVyqImage::ApplyTo(TVyqObject *Obj)
{
    // Fits picture and holder to each other: AutoCrop changes the crop and leaves the holder
    // alone, otherwise AutoProp changes the holder's location. With both set AutoCrop wins, and
    // with neither nothing moves. Objects that are no TVyqGraphic1 are ignored.
    auto *holder = dynamic_cast<TVyqGraphic1 *>(Obj);
    if (!holder)
        return;
    // The size is read from the file only while it is unknown. If it is still zero in one
    // direction afterwards, there is no aspect to fit and the method gives up.
    if (mImageSize.X == 0 && mImageSize.Y == 0)
        mImageSize = LoadImageEnSize(mFileName);
    const float W = float(mImageSize.X), H = float(mImageSize.Y);
    if (W == 0 || H == 0)
        return;
    const TFloatRect L = holder->Location();
    const TFloatPoint S{L.Right - L.Left, L.Bottom - L.Top};
    const TFloatPoint C{L.Left + S.X / 2, L.Top + S.Y / 2};
    const TFloatPoint P{W / 2, H / 2};
    if (mAutoCrop) {
        const TFloatPoint F = FitSizeToAspect(TFloatPoint{W, H}, S, 0);
        // The fitted area is centred on the picture and turned into fractions. For a 400x200
        // picture and a fitted size of 200x200, the area 100, 0, 300, 200 becomes the crop 0.25,
        // 0, 0.75, 1. The field is written directly, so this adds no history entry and opens no
        // update bracket.
        mCrop =
            UnscaleFloatRect(TFloatRect{P.X - F.X / 2, P.Y - F.Y / 2, P.X + F.X / 2, P.Y + F.Y / 2}, W, H);
    } else if (mAutoProp) {
        const TFloatPoint F = FitSizeToAspect(S, TFloatPoint{W, H}, 0);
        // The holder keeps its centre: a location of 0, 0, 100, 100 with a fitted size of 100x50
        // becomes 0, 25, 100, 75.
        holder->SetLocation(TFloatRect{C.X - F.X / 2, C.Y - F.Y / 2, C.X + F.X / 2, C.Y + F.Y / 2});
    }
}

void TVyqImage::BeginCache(TBitmap32 *surface, const TRect &Rect)
{
    // The base class gets no surface from here; the image fills its own bitmap below. The count is
    // tested after this call, and in EndCache before the base call, so that only the outermost
    // pair loads and unloads.
    TVyqObject6::BeginCache(nullptr, Rect);
    if (mCacheRef != 1 || !surface)
        return;
    CopyResampler(mBitmap.get(), surface);
    CopyDrawMode(mBitmap.get(), surface);
    // A failed load empties the bitmap, so PrepareSurface does not draw pixels left from an
    // earlier load.
    if (!ReloadImageEn(TPoint{Rect.Right - Rect.Left, Rect.Bottom - Rect.Top}, true))
        Unload();
}

void TVyqImage::EndCache()
{
    if (mCacheRef == 1)
        Unload();
    TVyqObject6::EndCache();
}

void TVyqImage::Unload()
{
    // An animated GIF keeps its bitmap between caches, and so does a video unless
    // LoadFrameExternalProc is set. In the other cases the size of 0 by 0 frees the pixels and
    // makes the bitmap count as empty.
    if ((!mIsVideo || LoadFrameExternalProc) && !mAnimatedGIF)
        mBitmap->SetSize(0, 0);
}

void TVyqImage::PrepareSurface(TBitmap32 *Surface, const TFloatRect &)
{
    // An empty bitmap means nothing was loaded, and the surface is then left as it is, not even
    // cleared.
    if (!Surface || !Enable() || mBitmap->Empty())
        return;
    try {
        // The pixels are copied one to one from the top left corner, so nearest sampling is
        // enough. Opaque mode makes the source replace what is on the surface instead of blending
        // with it.
        EnsureResamplerClass(mBitmap.get(), NewResampler<TNearestResampler>);
        ApplyDrawMode(mBitmap.get(), dmOpaque);
        try {
            Surface->Clear(0);
            Surface->Draw(0, 0, *mBitmap);
        } catch (...) {
            // A failed draw is logged here so that the alpha reset below still runs.
            LogSwallowedException("TVyqImage.PrepareSurface");
        }
        Surface->ResetAlpha(0);
    } catch (...) {
        LogSwallowedException("TVyqImage.PrepareSurface");
    }
    try {
        // Drawing has forced nearest sampling and opaque mode on mBitmap, so the copies made in
        // BeginCache are repeated. They have a try block of their own because they must also run
        // after a failed draw.
        CopyResampler(mBitmap.get(), Surface);
        CopyDrawMode(mBitmap.get(), Surface);
    } catch (...) {
        LogSwallowedException("TVyqImage.PrepareSurface");
    }
}

// Copying, updates, history, persistence --------------------------------------------------------

const TVyqPropTable *TVyqImage::PropTable() const
{
    using T = TVyqImage;
    // Textures name shipped pictures relative to the program; a video's name is kept as it is
    // within the known folders; other pictures travel in the container.
    const auto saveFileName = [](TVyqObject &Object, TVyqXmlNote &Note, TVyqPacked *Pack,
                                 const TVyqProp &Prop) {
        const auto &image = static_cast<TVyqImage &>(Object);
        const QString &name = image.mFileName;
        if (name.isEmpty())
            return;
        QString stored;
        if (dynamic_cast<const TVyqTexture *>(&image)) {
            const QString dir = ProgramDir();
            // A texture at "tex/a.png" below the program folder is stored as just that, and
            // ProgramRelative finds it again on loading, even if the program has moved. A name
            // outside the folder is stored in full.
            stored = !dir.isEmpty() && name.startsWith(dir) ? name.mid(dir.size()) : name;
        } else if (image.mIsVideo) {
            // The container is not involved here, so a video file is never packed.
            stored = FolderManager()->PathExpand(name, {fmffBase, fmffAdvance, fmffTemp});
        } else {
            stored = PortableName(name, Pack);
        }
        Note.SetProperty(QString::fromLatin1(Prop.Name), stored, QString());
    };
    const auto loadFileName = [](TVyqObject &Object, const TVyqXmlNote &Note, TVyqPacked *,
                                 const TVyqProp &Prop) {
        auto &image = static_cast<TVyqImage &>(Object);
        QString name = Note.GetProperty(QString::fromLatin1(Prop.Name), QString());
        if (!name.isEmpty()) {
            if (dynamic_cast<TVyqTexture *>(&image))
                name = ProgramRelative(name);
            else
                name = FolderManager()->PathCollapse(name, {fmffBase, fmffAdvance, fmffTemp});
        }
        // The field is set directly, so loading a document records no change of the name.
        image.mFileName = name;
    };
    const auto saveMask = [](TVyqObject &Object, TVyqXmlNote &Note, TVyqPacked *Pack, const TVyqProp &Prop) {
        const QString &name = static_cast<TVyqImage &>(Object).mMaskFileName;
        if (name.isEmpty())
            return;
        const QString dir = ProgramDir();
        // A mask that belongs to the program is stored by its relative name and not packed; other
        // masks are treated like pictures.
        const QString stored =
            !dir.isEmpty() && name.startsWith(dir)
                ? FolderManager()->PathExpand(name.mid(dir.size()), {fmffBase, fmffAdvance})
                : PortableName(name, Pack);
        Note.SetProperty(QString::fromLatin1(Prop.Name), stored, QString());
    };
    const auto loadMask = [](TVyqObject &Object, const TVyqXmlNote &Note, TVyqPacked *,
                             const TVyqProp &Prop) {
        QString mask = Note.GetProperty(QString::fromLatin1(Prop.Name), QString());
        if (!mask.isEmpty())
            mask = FolderManager()->PathCollapse(ProgramRelative(mask), {fmffBase, fmffAdvance, fmffTemp});
        // The setter is used here, unlike for the file name, because it also loads the mask image.
        static_cast<TVyqImage &>(Object).SetMaskFileName(mask);
    };
    constexpr uint8_t copied = vp_Assign | vp_Store;
    // Built once on the first call and shared by all images, so entries must not depend on a
    // single object. A row with the copied flags has no vp_Undo.
    static const TVyqProp props[] = {
        // Undo of the file name and the mask name is the image's own.
        VyqProp<&T::mFileName>("FileName", "", copied).Stored(loadFileName, saveFileName),
        VyqProp<&T::mMaskApply>("MaskApply", false),
        VyqStoredProp("MaskFileName", loadMask, saveMask),
        VyqProp<&T::mCrop>("Crop", TFloatRect{0, 0, 1, 1}),
        VyqProp<&T::mAutoCrop>("AutoCrop", false),
        // A copy keeps its own.
        VyqProp<&T::mAutoProp>("AutoProp", true, vp_Undo | vp_Store),
        VyqProp<&T::mIsVideo>("IsVideo", false, copied),
        VyqProp<&T::mVideoCurrentTime>("VideoCurrentTime", int64_t(0), copied),
        VyqProp<&T::mVideoDuration>("VideoDuration", int64_t(0), copied),
        VyqProp<&T::mVideoCutBgn>("VideoCutBgn", int64_t(0), copied),
        VyqProp<&T::mVideoCutEnd>("VideoCutEnd", int64_t(0), copied),
    };
    // The base class's table is linked in, so inherited properties need no rows here.
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqObject6::PropTable(), props);
    return &table;
}

// The mask name is copied through the setter, so that this image loads a mask of its own. It is
// skipped when the source is no image or when a given Target is none.
void TVyqImage::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqObject6::AssignProps(From, Target);
    auto *from = dynamic_cast<TVyqImage *>(From);
    if (from && (!Target || dynamic_cast<TVyqImage *>(Target)))
        SetMaskFileName(from->mMaskFileName);
}

void TVyqImage::AfterUpdate()
{
    // The owner is told before the base class finishes the update. An update at level 0 is not
    // passed up, nor is one whose owner is no TVyqObject2.
    if (mUpdateLevel > 0)
        if (auto *owner = dynamic_cast<TVyqObject2 *>(mOwner))
            owner->SetUpdateLevel(2);
    TVyqObject6::AfterUpdate();
}

void TVyqImage::HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note)
{
    // The other two actions must stay out of this block, as the note raises an exception when
    // asked for a recorded value with them.
    if (Note && (Action == fha_Undo || Action == fha_Redo)) {
        TVyqVariant v;
        if (Note->GetValue(this, QStringLiteral("FileName"), Action, v)) {
            // The name is put back without ChangeFileName, so the cached size has to be reset here
            // as well.
            mImageSize = TPoint{0, 0};
            mFileName = v.toString();
        }
        // Going through the setter reloads the mask for the restored name. ApplyAction has
        // switched recording off meanwhile, so this does not become a new change.
        if (Note->GetValue(this, QStringLiteral("MaskFileName"), Action, v))
            SetMaskFileName(v.toString());
    }
    TVyqObject6::HistoryAction(Action, Note);
}
