/*
 * Loads and saves a title as a packed template file or as text, and renders its page to bitmaps
 * and image files. Saving goes in stages: the view writes Project.xml and fills a pack, the pack
 * is written to the target path, then the marker is set or removed and the thumbnail made.
 * SavePageAsImage builds on RenderPage, so both give the same picture before scaling. An empty key
 * means success, and a failing stage returns its own key at once, leaving the output of earlier
 * stages in place.
 */
#include "src/templateeditor/TemplateFile.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SwallowedException.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPacked.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/TemplateHelpers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

namespace
{
// Empties the view and gives the page the wanted size at 96 dpi without a border. The units are
// switched to u_Px before the size is set, as Width and Height are meant in them.
void BlankPage(TVyqView *View, float Width, float Height)
{
    View->Empty();
    View->Format()->SetUnits(u_Px);
    View->Format()->SetDpi(96);
    View->Format()->SetSize({Width, Height});
    if (auto *page = dynamic_cast<TVyqPage *>(View->GetActivePage()))
        page->SetBorder({0, 0, 0, 0});
}

// Just the last suffix is exchanged: "a.b.brtz" with ".jpg" gives "a.b.jpg" in the same folder.
QString Beside(const QString &Path, const char *Ext)
{
    const QFileInfo info(Path);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1String(Ext);
}

// SHA-256 of the content, read through the open device instead of loading the file into memory
// first. A file that cannot be opened gives an empty array.
QByteArray FileHash(const QString &Path)
{
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result();
}
} // namespace

QString LoadTemplateFile(TVyqProjectView *View, const QString &FileName, const QString &TempFolder)
{
    // isFile is also false for a folder, which is therefore answered like a missing file.
    if (!QFileInfo(FileName).isFile()) {
        BlankPage(View->View(), 720, 408);
        return QStringLiteral("MSG_INF_FILE_NOT_FOUND");
    }
    QString key;
    LoadPackedTemplateToView(key, View, FileName, TempFolder);
    return key;
}

bool LoadTemplateText(TVyqProjectView *View, const QString &Text)
{
    TVyqView *view = View->View();
    if (Text.isEmpty()) {
        BlankPage(view, 720, 405);
        return true;
    }
    QString text = Text;
    // Overwrites the first character, not inserts one: any lead other than a byte order mark or
    // "<" is taken for a damaged mark and becomes U+FEFF. The empty text has returned above, so
    // index 0 exists.
    if (text[0] != QChar(0xFEFF) && text[0] != QLatin1Char('<'))
        text[0] = QChar(0xFEFF);
    bool loaded = false;
    try {
        loaded = view->LoadFromString(text);
    } catch (const std::exception &) {
        LogSwallowedException("LoadTemplateText", QString());
    }
    // Reached on a plain false as well as on an exception, when the view may be half loaded. If
    // there is a first page it is kept and loses its layers; otherwise the selection is dropped
    // before the view is emptied.
    if (!loaded) {
        try {
            auto *page = view->Pages() != nullptr && view->Pages()->Count() > 0
                             ? dynamic_cast<TVyqPage *>(view->Pages()->Items(0))
                             : nullptr;
            if (page == nullptr) {
                view->UnSelectLayer(true);
                view->UnSelectPage(true);
                view->Empty();
            } else if (page->Layers() != nullptr) {
                page->Layers()->Clear(true);
            }
        } catch (const std::exception &) {
            LogSwallowedException("LoadTemplateText", QString());
        }
        view->Format()->SetUnits(u_Px);
        view->Format()->SetDpi(96);
    }
    // A document without a page has nothing to edit on: it gets the blank page.
    if (loaded && (view->Pages() == nullptr || view->Pages()->Count() == 0))
        BlankPage(view, 720, 405);
    return loaded;
}

bool RenderPage(TVyqView *View, TVyqPage *Page, TBitmap32 &Result, const TPaintEffects &Effects)
{
    if (View == nullptr || Page == nullptr)
        return false;
    const TFloatPoint size = View->Format()->Size();
    // Rounded to whole pixels and kept at 1 or more, so a page of size zero still gives a bitmap
    // that can be drawn on.
    const int32_t w = std::max(1, int32_t(std::nearbyint(size.X)));
    const int32_t h = std::max(1, int32_t(std::nearbyint(size.Y)));
    Result.SetSize(w, h);
    // The bitmap may come from an earlier use, so old pixels are wiped before the page prints; the
    // effects then work on the finished page.
    Result.Clear(0);
    Page->Print(&Result);
    if (Effects)
        Effects(Result);
    return true;
}

bool SavePageAsImage(TVyqView *View, TVyqPage *Page, const QString &FileName, bool Thumbnail,
                     const TPaintEffects &Effects)
{
    TBitmap32 picture;
    if (!RenderPage(View, Page, picture, Effects))
        return false;
    // Four bytes a pixel, without alpha. The row copy below relies on image and frame sharing this
    // format.
    QImage image = picture.Image().convertToFormat(QImage::Format_RGB32);
    if (Thumbnail) {
        // 1920 x 1080 becomes 960 x 540, and 1080 x 1920 becomes 540 x 960. Smaller pages are
        // enlarged to 960 too.
        image = image.width() >= image.height() ? image.scaledToWidth(960, Qt::SmoothTransformation)
                                                : image.scaledToHeight(960, Qt::SmoothTransformation);
    } else {
        // The page centred in a 540 high frame, then the frame at 720 x 480.
        QImage frame(image.width(), std::max(540, image.height()), QImage::Format_RGB32);
        frame.fill(Qt::black);
        // Equal width and format make the rows equally long, so whole rows can be copied. A page
        // 408 high starts at row (540 - 408) / 2 = 66, with black above and below; one of 540 or
        // more starts at row 0.
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(frame.scanLine(y + (frame.height() - image.height()) / 2), image.constScanLine(y),
                        size_t(image.bytesPerLine()));
        image = frame.scaled(720, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image.save(FileName);
}

QString SaveTemplateFile(TVyqView *View, const QString &Path, const QString &DocFolder, bool WithEffects,
                         const TPaintEffects &Effects)
{
    const QString doc = QDir(DocFolder).filePath(QStringLiteral("Project.xml"));
    TVyqPtr<TVyqPacked> pack(VyqCreate<TVyqPacked>(nullptr));
    bool saved = false;
    try {
        // A true from Save is not enough: the document must also be on disk, since the pack refers
        // to it by path.
        saved = View->Save(doc, pack.get()) && QFileInfo(doc).isFile();
    } catch (const std::exception &) {
        LogSwallowedException("SaveTemplateFile", doc);
    }
    if (!saved)
        return QStringLiteral("MSG_ERR_TEMPLATE_WRITE_3");
    // If Save has already put the document into the pack, that block gets the bare name. Otherwise
    // a block is added, so the pack has a Project.xml entry either way.
    bool named = false;
    for (int32_t i = 0; i < pack->Count(); ++i)
        if (auto *block = dynamic_cast<TVyqPackedBlockFile *>(pack->Items(i));
            block && block->mSrcName == doc) {
            block->mDstName = QStringLiteral("Project.xml");
            named = true;
        }
    if (!named) {
        auto *block = VyqCreate<TVyqPackedBlockFile>(pack.get());
        block->mSrcName = doc;
        block->mDstName = QStringLiteral("Project.xml");
    }
    // The folder must exist before packing; if it cannot be made, Pack is not called.
    if (!QDir().mkpath(QFileInfo(Path).path()) || !pack->Pack(Path))
        return QStringLiteral("MSG_ERR_TEMPLATE_WRITE_2");
    const QString anim = Beside(Path, ".anim");
    if (WithEffects) {
        // Opening for writing creates an empty file or cuts an old one to nothing; the marker has
        // no content. Failing here is logged and does not fail the save.
        QFile marker(anim);
        if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
            LogSwallowedException("SaveTemplateFile", anim);
    } else {
        QFile::remove(anim);
    }
    // The thumbnail shows the active page, or the first one when none is active. With no page at
    // all the save answers the thumbnail's key although the template file is already written.
    auto *page = dynamic_cast<TVyqPage *>(View->GetActivePage());
    if (page == nullptr && View->Pages() != nullptr && View->Pages()->Count() > 0)
        page = dynamic_cast<TVyqPage *>(View->Pages()->Items(0));
    if (!SavePageAsImage(View, page, Beside(Path, ".jpg"), true, Effects))
        return QStringLiteral("MSG_ERR_TEMPLATE_WRITE_1");
    return {};
}

QString CopyPictureIntoFolder(const QString &Source, const QString &Folder)
{
    const QFileInfo source(Source);
    if (Source.isEmpty() || !source.isFile())
        return Source;
    const QDir folder(Folder);
    QString target = folder.filePath(source.fileName());
    // Compared as absolute paths, so a picture that already lies in Folder is not compared with or
    // copied over itself.
    if (QFileInfo(target).absoluteFilePath() == source.absoluteFilePath())
        return Source;
    // For "a.png" the names tried are a.png, a_1.png, a_2.png and so on. Each taken name is
    // compared by content first, so adding the same picture again finds its earlier copy, even a
    // numbered one.
    for (int n = 1; QFileInfo::exists(target); ++n) {
        if (FileHash(target) == FileHash(Source))
            return target; // the same picture is there already
        target =
            folder.filePath(source.completeBaseName() + QStringLiteral("_") + QString::number(n) +
                            (source.suffix().isEmpty() ? QString() : QStringLiteral(".") + source.suffix()));
    }
    return QFile::copy(Source, target) ? target : Source;
}
