// The edited title as a template file and as template text: loading, saving under a name the user
// gives, applying to the title it was opened for, and pictures of the page.
#include "src/templateeditor/FrameTitleTemplate.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/Posbar.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqDataManager.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqTexture.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/project/layers/TemplateHelpers.h"
#include "src/sharedforms/EditForm.h"
#include "src/templateeditor/TemplateEditorHost.h"
#include "src/templateeditor/TemplateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace
{

// Key is an ASCII identifier read as Latin-1, while Default is UTF-16 so that Russian wording
// passes through unharmed. The default text goes to ReadLangString together with the key.
QString Lang(const char *Key, const char16_t *Default)
{
    return ReadLangString(QStringLiteral("VERSION935"), QString::fromLatin1(Key),
                          QString::fromUtf16(Default));
}

} // namespace

// Picks the folder by falling through four sources, the first usable one winning. After
// LoadTemplate, TemplateName is a bare name such as "Intro", not an absolute path, so the choice
// falls to FTemplateFileFolder. Once TitleSaveTemplate has stored a full path in TemplateName, the
// folder of that path comes before it.
QString TFrameTitleTemplate::PictureFolder() const
{
    if (!PicturesFolder.isEmpty())
        return PicturesFolder;
    const QFileInfo name(TemplateName);
    if (name.isAbsolute())
        return name.absolutePath();
    if (!FTemplateFileFolder.isEmpty())
        return FTemplateFileFolder;
    return FTempFolder;
}

// Passed as the paint callback by the methods here that render a page. It must tolerate a title
// with no effects, because those callers hand it over without checking.
void TFrameTitleTemplate::PaintEffects(TBitmap32 &Picture)
{
    if (FEffectsData.isEmpty() || ManagerEffects == nullptr || ManagerEffects->ImageEffectsCount() == 0)
        return;
    try {
        // The manager is given the size of this very picture before painting, since thumbnails and
        // full pages can differ in size.
        ManagerEffects->Prepare({Picture.Width(), Picture.Height()});
        ManagerEffects->SetEffectRect(TRect{0, 0, Picture.Width(), Picture.Height()});
        ManagerEffects->OnOutputPaint(Picture, false);
    } catch (...) {
        // A failing effect must not cost the user the save: the error is logged and the picture
        // goes on as it stands.
        LogSwallowedException("TFrameTitleTemplate.PaintEffects");
    }
}

// Brings the frame in line with a view whose content has just been replaced. Both loading methods
// end here, so state that depends on the loaded document is reset in one place.
void TFrameTitleTemplate::AfterLoad()
{
    TVyqView *view = ProjectViewMenu->View();
    // Numbering goes on from the highest ID present; -1 is taken to mean that no layer has one,
    // and then all get theirs now. This comes before the user data is read, because
    // LayersUserDataFromXML works with FIds.
    FIds.Curr = MaxLayerID(view);
    if (FIds.Curr == -1)
        AssignLayerIDs(view, FIds);
    if (!view->UserData().isEmpty())
        LayersUserDataFromXML(view, view->UserData(), FDuration, FIds);
    {
        TVyqUpdateBracket bracket(*view);
        if (TVyqPage *page = FirstPage(view))
            view->SelectPage(page, false);
    }
    // The remembered times belong to the former document. They are cleared before
    // UpdateVisibleLayersAt, so that the layers are worked out afresh for the current bar
    // position.
    FVyqPrevTime = -1;
    FVyqNextTime = -1;
    UpdateVisibleLayersAt(ProgressBar->Position());
    ProjectViewMenuChangeActiveLayer();
    PageControlEditor->SetActivePage(TabSheetBackground);
    SettingsBkgndToPanel();
    FocusView();
}

// Returns an empty string on success, otherwise the failure reported by LoadTemplateFile. An empty
// TempPath means the frame's own temporary folder, which is set up on first need.
QString TFrameTitleTemplate::LoadTemplate(const QString &FileName, const QString &TempPath)
{
    QString folder = TempPath;
    if (folder.isEmpty()) {
        if (FTempFolder.isEmpty())
            SetupFolders();
        folder = FTempFolder;
    }
    const QString failure = LoadTemplateFile(ProjectViewMenu, FileName, folder);
    // Runs before the failure test, so the folder and name are taken from an existing file even if
    // its content could not be loaded.
    if (QFileInfo(FileName).isFile()) {
        // The pictures of the loaded template stay beside its unpacked document.
        FTemplateFileFolder = QDir(folder).absolutePath();
        // Just the last extension is cut: "Intro.v2.brtz" gives "Intro.v2".
        TemplateName = QFileInfo(FileName).completeBaseName();
    }
    if (!failure.isEmpty())
        return failure;
    // A fresh manager drops the effects of the template that was open before.
    ManagerEffects = std::make_unique<TVideoEffectsManager>();
    TVyqView *view = ProjectViewMenu->View();
    if (!view->UserData().isEmpty()) {
        int64_t total = 0;
        QString effects;
        ReadTemplateUserData(view->UserData(), total, effects);
        FEffectsData = effects;
        // The length must be set before AfterLoad, which passes FDuration on to the layers' user
        // data. A total of 0 leaves the present duration alone.
        if (total > 0)
            SetDuration(total);
        if (!FEffectsData.isEmpty())
            ManagerEffects->LoadFromString(FEffectsData, true, false);
    }
    AfterLoad();
    return {};
}

bool TFrameTitleTemplate::LoadVyqTemplateFromString(TVyqProjectView *VyqView, const QString &TemplateValue)
{
    const bool loaded = LoadTemplateText(VyqView, TemplateValue);
    // AfterLoad works on ProjectViewMenu and its controls, so loading text into another view must
    // not trigger it.
    if (VyqView == ProjectViewMenu)
        AfterLoad();
    return loaded;
}

// Moves layers out of whatever animation state the current time left them in. For example, a layer
// faded to 0.2 whose record says 0.8 goes back to 0.8, so the saved text does not freeze a moment
// of the animation.
void TFrameTitleTemplate::ResetLayersToRest()
{
    TVyqView *view = ProjectViewMenu->View();
    if (view->Pages() == nullptr)
        return;
    for (int32_t p = 0; p < view->Pages()->Count(); ++p) {
        auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(p));
        if (page == nullptr || page->Layers() == nullptr)
            continue;
        for (int32_t l = 0; l < page->Layers()->Count(); ++l) {
            auto *layer = dynamic_cast<TVyqLayer *>(page->Layers()->Items(l));
            // The cast is unchecked: UserData must hold a TLayerAnimationRec or null. Layers
            // without a record are left as they are.
            auto *rec = layer != nullptr ? static_cast<TLayerAnimationRec *>(layer->UserData()) : nullptr;
            if (rec == nullptr)
                continue;
            // The flag is up just for these two changes and must come down again for later ones.
            layer->FastChangeTransparent = true;
            layer->SetLayerAnimation(laNone);
            layer->SetTransparent(rec->Transparent);
            layer->FastChangeTransparent = false;
        }
    }
}

// TemplateValue is written only on success; after a failure or an exception the caller's old text
// is intact. The duration and effects come from this frame even when VyqView is another view.
bool TFrameTitleTemplate::SaveVyqTemplateToString(TVyqProjectView *VyqView, QString &TemplateValue,
                                                  bool SaveEffects)
{
    TVyqView *view = VyqView->View();
    if (VyqView == ProjectViewMenu)
        ResetLayersToRest();
    // The user data is put into the view before SaveToString, so that the text carries the timings
    // with the document. It also stays in the view, where SaveTemplate finds it afterwards.
    view->SetUserData(LayersUserDataToXML(view, FDuration, FEffectsData, SaveEffects));
    QString text;
    bool saved = false;
    try {
        saved = view->SaveToString(text);
    } catch (...) {
        LogSwallowedException("TFrameTitleTemplate.SaveVyqTemplateToString");
    }
    if (saved)
        TemplateValue = text;
    return saved;
}

// Name is a bare, already checked file name, and TemplateFolder() must end in a separator, as the
// parts are simply joined. Call SaveVyqTemplateToString first, as TitleSaveTemplate does, to have
// the view's user data current.
QString TFrameTitleTemplate::SaveTemplate(const QString &Name)
{
    if (FTempFolder.isEmpty())
        SetupFolders();
    const QString path = TemplateFolder() + Name + QStringLiteral(".brtz");
    return SaveTemplateFile(ProjectViewMenu->View(), path, FTempFolder, !FEffectsData.isEmpty(),
                            [this](TBitmap32 &Picture) { PaintEffects(Picture); });
}

QString TFrameTitleTemplate::RewriteTemplate(const QString &FileName)
{
    // An .anim file beside the template decides whether effects are written: for "D:/T/Intro.brtz"
    // it looks for "D:/T/Intro.anim".
    const QString anim = QFileInfo(FileName).path() + QLatin1Char('/') +
                         QFileInfo(FileName).completeBaseName() + QStringLiteral(".anim");
    return SaveTemplateFile(ProjectViewMenu->View(), FileName, QFileInfo(FileName).path(),
                            QFileInfo::exists(anim), [this](TBitmap32 &Picture) { PaintEffects(Picture); });
}

bool TFrameTitleTemplate::SaveAsImage(TVyqView *View, TVyqPage *Page, TBitmap32 &ResultBMP)
{
    if (View == nullptr || Page == nullptr)
        return false;
    // Holds back the view's updates until the rendering is done, on every way out.
    TVyqUpdateBracket bracket(*View);
    return RenderPage(View, Page, ResultBMP, [this](TBitmap32 &Picture) { PaintEffects(Picture); });
}

bool TFrameTitleTemplate::SavePageAsImage(TVyqView *View, TVyqPage *Page, const QString &FileName,
                                          bool Thumbnail)
{
    // The leading :: is needed, as the bare name would find this method instead of the free
    // function.
    return ::SavePageAsImage(View, Page, FileName, Thumbnail,
                             [this](TBitmap32 &Picture) { PaintEffects(Picture); });
}

void TFrameTitleTemplate::TitleSaveTemplate()
{
    if (FTempFolder.isEmpty())
        SetupFolders();
    // Works for a bare name and for a full path. A title selected in the host takes precedence.
    QString name = QFileInfo(TemplateName).completeBaseName();
    if (FHost != nullptr && !FHost->SelectedTitleName().isEmpty())
        name = FHost->SelectedTitleName();
    bool confirmed = false;
    // Asks until the name is usable or the user cancels. The typed name is kept in name, so a
    // refused one reappears for correction. The inner block destroys the box before a message is
    // shown.
    for (;;) {
        {
            auto box = std::make_unique<TEditForm>(this);
            if (box->ShowModalEx(Lang("CAPTION_DVD_TEMPLATE_SAVE", u"Сохранить шаблон"),
                                 Lang("CAPTION_DVD_TEMPLATE_NAME", u"Имя шаблона") + QLatin1Char(':'),
                                 name) != mrOk)
                break;
            name = box->TextEdit->Text().trimmed();
        }
        if (!IsTemplateNameAllowed(name)) {
            ShowMessageBox(Lang("MSG_ILLEGAL_CHARS_TEMPLATE", u"Имя шаблона содержит недопустимые символы"),
                           MB_ICONWARNING);
            continue;
        }
        if (QFileInfo::exists(TemplateFolder() + name + QStringLiteral(".brtz")) &&
            ShowMessageBox(Lang("MSG_QUS_TEMPLATE_REPLACE", u"Шаблон с таким именем уже есть. Заменить?"),
                           MB_ICONQUESTION | MB_YESNO) != IDYES)
            continue;
        confirmed = true;
        break;
    }
    if (!confirmed)
        return;

    // The page is saved at 960 x 540 whatever the window's size.
    PanelVyqView->SetAlign(alNone);
    // The alignment is dropped first, since a client-aligned panel would be stretched back to its
    // parent. The catch below lets control reach the lines that restore it.
    PanelVyqView->SetBounds(0, 0, 960, 540);
    VyqProjectViewRealign();
    QString failure;
    try {
        DeleteEmptyTextLayers();
        QString text;
        // Comes before SaveTemplate because it also rests the layers and refreshes the view's user
        // data.
        if (!SaveVyqTemplateToString(ProjectViewMenu, text, true)) {
            failure = QStringLiteral("MSG_ERR_TEMPLATE_WRITE_3");
        } else {
            if (TVyqPage *page = FirstPage(ProjectViewMenu->View());
                page != nullptr && page->Fill() != nullptr) {
                TVyqFill *fill = page->Fill();
                // A picture or texture the page's fill does not use loses its file name, so the
                // template does not refer to a file it has no need of.
                if (fill->Mode() != fm_Picture && fill->Picture() != nullptr)
                    fill->Picture()->SetFileName(QString());
                if (fill->Mode() != fm_Texture && fill->Texture() != nullptr)
                    fill->Texture()->SetFileName(QString());
            }
            failure = SaveTemplate(name);
            if (failure.isEmpty()) {
                // The result is handed over only once the file has been written; on failure the
                // dialog stays open with its former data.
                TemplateData = text;
                ModalResult = mrYes;
                if (FHost != nullptr)
                    FHost->NoteTitleEdited();
            }
        }
    } catch (...) {
        LogSwallowedException("TFrameTitleTemplate.TitleSaveTemplate");
        failure = QStringLiteral("MSG_ERR_TEMPLATE_WRITE_3");
    }
    PanelVyqView->SetAlign(alClient);
    VyqProjectViewRealign();
    const QString path = TemplateFolder() + name + QStringLiteral(".brtz");
    if (!failure.isEmpty()) {
        ShowFailure(failure);
        return;
    }
    TemplateName = path;
    if (QFileInfo::exists(path) && OnShowFile)
        OnShowFile(path);
}

// Unlike TitleSaveTemplate, writes no template file: it gathers the pictures in one folder and
// hands the title back as text, without the effects.
void TFrameTitleTemplate::ApplyTitleTemplate()
{
    if (FTempFolder.isEmpty())
        SetupFolders();
    const QString folder = PictureFolder();
    ForceFolderPath(folder);
    // The page's picture goes first: a different file of its name there makes it take a free one.
    if (TVyqPage *page = FirstPage(ProjectViewMenu->View());
        page != nullptr && page->Fill() != nullptr && page->Fill()->Picture() != nullptr) {
        const QString picture = page->Fill()->Picture()->FileName();
        if (!picture.isEmpty()) {
            const QString copy = CopyPictureIntoFolder(picture, folder);
            if (copy != picture)
                page->Fill()->Picture()->SetFileName(copy);
        }
    }
    CopyLayerImagesToFolder(ProjectViewMenu, IncludeTrailingPathDelimiter(folder));
    // The paths are corrected after the copying, when the files are in their new folder.
    CorrectVyqPathLayers(ProjectViewMenu, IncludeTrailingPathDelimiter(folder), true);
    QString text;
    if (!SaveVyqTemplateToString(ProjectViewMenu, text, false)) {
        // Zero keeps the dialog open, so the edit is not lost when the text could not be made.
        ModalResult = 0;
        return;
    }
    TemplateData = text;
    ModalResult = mrYes;
    if (FHost != nullptr)
        FHost->NoteTitleEdited();
}
