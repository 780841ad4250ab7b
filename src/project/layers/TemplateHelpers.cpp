/*
 * Unpacks a template container into a working folder, loads the document from it and then repairs
 * the picture paths, which may name files this machine does not have. The calls taking a project
 * view only fetch its document, or null, and hand it on, so the null checks sit in the document
 * versions. Path repair and picture copying share one naming rule: the target is Folder joined
 * directly to the bare file name, so Folder must end in a separator.
 */
#include "src/project/layers/TemplateHelpers.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "src/foundation/AppLog.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPacked.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqTexture.h"
#include "src/graphics/VyqView.h"
#include "src/project/storage/DataXML.h"
#include "src/project/storage/SimploXML.h"

#include <exception>

namespace
{

void LogInfo(const QString &Text)
{
    if (AppLog)
        AppLog->LogI(Text);
}

// Gives null for a null view, a missing page list, an index out of range or an item of another
// type, so callers need just one check.
TVyqPage *PageAt(const TVyqView *View, int32_t Index)
{
    if (!View || !View->Pages() || Index < 0 || Index >= View->Pages()->Count())
        return nullptr;
    return dynamic_cast<TVyqPage *>(View->Pages()->Items(Index));
}

} // namespace

QString LoadPackedTemplateToView(QString &ErrorKey, TVyqProjectView *View, const QString &PackedFile,
                                 const QString &Folder)
{
    return LoadPackedTemplateToDocument(ErrorKey, View ? View->View() : nullptr, PackedFile, Folder);
}

QString LoadPackedTemplateToDocument(QString &ErrorKey, TVyqView *document, const QString &PackedFile,
                                     const QString &Folder)
{
    ErrorKey.clear();
    // ErrorKey was cleared above, so this early return reports no error although nothing was
    // loaded.
    if (!document || PackedFile.isEmpty() || !FileExists(PackedFile))
        return ErrorKey;
    auto packed = VyqMake<TVyqPacked>();
    // Unpacking comes before Empty, so a container that cannot be unpacked leaves the document's
    // old pages in place.
    if (packed->UnPack(PackedFile, Folder)) {
        document->Empty();
        bool loaded = false;
        try {
            loaded = document->Load(Folder + QStringLiteral("Project.xml"), packed.get());
        } catch (const std::exception &) {
            // A document that throws while loading is as unreadable as one that says so.
            LogSwallowedException("LoadPackedTemplateToView");
        }
        if (!loaded)
            ErrorKey = QStringLiteral("MSG_ERR_FILE_NOT_READ_1");
    } else {
        ErrorKey = QStringLiteral("MSG_ERR_FILE_NOT_READ_2");
    }
    // Paths are repaired only after a clean load. With All false, a picture whose recorded file
    // still exists keeps its path.
    if (ErrorKey.isEmpty())
        CorrectDocumentPathLayers(document, Folder, false);
    // Units, resolution and border are set on each outcome that gets past the first check, failed
    // loads included.
    document->Format()->SetUnits(u_Px);
    document->Format()->SetDpi(96);
    if (auto *page = dynamic_cast<TVyqPage *>(document->GetActivePage()))
        page->SetBorder(TFloatRect{0, 0, 0, 0});
    return ErrorKey;
}

void CorrectVyqPathLayers(TVyqProjectView *View, const QString &Folder, bool All)
{
    CorrectDocumentPathLayers(View ? View->View() : nullptr, Folder, All);
}

void CorrectDocumentPathLayers(TVyqView *Document, const QString &Folder, bool All)
{
    LogInfo(QStringLiteral("CorrectVyqPathLayers bgn"));
    TVyqPage *page = Document ? PageAt(Document, 0) : nullptr;
    if (!page)
        return;
    TVyqLayerCollection *layers = page->Layers();
    LogInfo(QStringLiteral("Page.Layers.Count = ") + QString::number(layers->Count()));
    try {
        for (int32_t i = 0; i < layers->Count(); ++i) {
            auto *picture = dynamic_cast<TVyqLayerPicture *>(layers->Items(i));
            if (!picture || !picture->Image())
                continue;
            TVyqImage *image = picture->Image();
            // With All false, a picture whose file exists is skipped whole, so its visibility is
            // not touched either. An empty name counts as missing and goes on to be made visible.
            if (!All && FileExists(image->FileName()))
                continue;
            TVyqUpdateBracket bracket(*picture);
            const QString old = image->FileName();
            if (!old.isEmpty()) {
                // When the picture already lies in Folder, the new name equals the old one.
                // Clearing it first makes the second assignment a real change in that case too.
                image->SetFileName(QString());
                image->SetFileName(Folder + ExtractFileName(old));
            }
            picture->SetVisible(true);
        }
    } catch (const std::exception &) {
        // The layers after the one that failed keep their paths.
        LogSwallowedException("CorrectVyqPathLayers");
    }

    // Stricter than for layers: the background moves only if the file is really present in Folder,
    // otherwise it keeps its old path. It is enabled in both cases.
    if (TVyqFill *fill = page->Fill()) {
        if (TVyqPicture *background = fill->Picture()) {
            const QString name = background->FileName();
            const QString moved = Folder + ExtractFileName(name);
            if (!name.isEmpty() && (All || !FileExists(name)) && FileExists(moved))
                background->SetFileName(moved);
            background->SetEnable(true);
        }
        fill->SetEnable(true);
    }
    page->SetEnable(true);
    LogInfo(QStringLiteral("CorrectVyqPathLayers end"));
}

void CopyLayerImagesToFolder(TVyqProjectView *View, const QString &Folder)
{
    const TVyqView *document = View ? View->View() : nullptr;
    if (!document || !document->Pages())
        return;
    for (int32_t p = 0; p < document->Pages()->Count(); ++p) {
        TVyqPage *page = PageAt(document, p);
        if (!page || !page->Layers())
            continue;
        for (int32_t i = 0; i < page->Layers()->Count(); ++i) {
            auto *picture = dynamic_cast<TVyqLayerPicture *>(page->Layers()->Items(i));
            if (!picture || !picture->Image())
                continue;
            const QString source = picture->Image()->FileName();
            if (source.isEmpty() || !FileExists(source))
                continue;
            const QString target = Folder + ExtractFileName(source);
            // Names are compared without their folders, so of a/logo.png and b/logo.png only the
            // first one met is copied. The check also skips a picture that already lies in Folder.
            if (!FileExists(target))
                CopyFile(source, target, true);
        }
    }
}

void ReadTemplateUserData(const QString &UserData, int64_t &TotalDuration, QString &EffectsData)
{
    if (UserData.isEmpty())
        return;
    TDataXML xml;
    xml.SimploXML()->LoadFromString(UserData);
    TElementDocXML *root = xml.GetRoot();
    if (!root)
        return;
    // The caller's value serves as the default here, while a missing EffectsData overwrites the
    // caller's text with an empty one.
    TotalDuration = xml.ReadInteger(root, QStringLiteral("TotalDuration"), TotalDuration);
    EffectsData = xml.ReadString(root, QStringLiteral("EffectsData"), QString());
}
