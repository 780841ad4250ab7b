// The wizard's titles step: an optional start and finish slide, each made from a title template in
// the title slide wizard, edited later in the template editor window and removed after a question.
#include "src/start/ProjectWizard.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/start/FormTitleWizard.h"
#include "src/start/WizardFilesPage.h"
#include "src/templateeditor/FormTemplateWizard.h"
#include "src/templateeditor/FrameTitleTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace
{

QString TitlesLang(const char *Key, const char16_t *Default)
{
    return ReadLangString(QStringLiteral("VERSION100"), QString::fromLatin1(Key),
                          QString::fromUtf16(Default));
}

// The editor's page as a picture at full opacity; false when it cannot be rendered.
bool RenderActivePage(TFrameTitleTemplate &Frame, TBitmap32 &Out)
{
    // Nothing is drawn without a loaded project. When no page is active, the project's first page
    // stands in.
    TVyqProjectView *view = Frame.ProjectViewMenu;
    if (view == nullptr || view->View() == nullptr)
        return false;
    Out.SetDrawMode(dmBlend);
    if (!Frame.SaveAsImage(view->View(),
                           view->GetActivePage() ? view->GetActivePage() : FirstPage(view->View()), Out))
        return false;
    Out.SetMasterAlpha(255);
    return true;
}

} // namespace

// The folder is made at the first request and the same path is returned from then on. It ends in a
// slash, so callers simply append a file name. A failure gives an empty string and stores nothing,
// so the next call tries again.
QString TFormWizardProject::TitleFolder(bool Finish)
{
    QString &path = Finish ? TempPath2 : TempPath1;
    if (!path.isEmpty())
        return path;
    auto folder = std::make_unique<QTemporaryDir>(GetTempPath() + QStringLiteral("WizardTitle-XXXXXX"));
    if (!folder->isValid()) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("No folder for a wizard title: ") + folder->errorString());
        return {};
    }
    path = folder->path() + QLatin1Char('/');
    // QTemporaryDir deletes its folder when it is destroyed. Without this move the folder would
    // vanish on return and the remembered path would lead nowhere. Slot 0 belongs to the start
    // title, slot 1 to the finish title.
    FTitleFolders[Finish ? 1 : 0] = std::move(folder);
    return path;
}

void TFormWizardProject::SetTitle(bool Finish, const QString &TemplateFile)
{
    TWizardTitleChoice &title = Finish ? SecondTitle : FirstTitle;
    // Starting from a fresh choice drops the layers, effects and size of the title before, so
    // nothing of it mixes with the new template.
    title = TWizardTitleChoice{};
    title.Present = QFileInfo(TemplateFile).isFile();
    title.TemplateFile = title.Present ? TemplateFile : QString();
    QString &name = Finish ? SecondFileName : FirstFileName;
    name = title.Present ? TitleFolder(Finish) +
                               (Finish ? QStringLiteral("FinishSlide.bmp") : QStringLiteral("StartSlide.bmp"))
                         : QString();
    UpdateComponents();
}

// Keeps two pictures of a title: one fitted to the title's Width and Height, and one for the form.
// The size is read from the choice, so that must be up to date before the call.
void TFormWizardProject::SetTitlePicture(bool Finish, const TBitmap32 *Page)
{
    std::unique_ptr<TBitmap32> &picture = Finish ? SecondBMP : FirstBMP;
    TImage *show = Finish ? SecondSlideShow : FirstSlideShow;
    if (Page == nullptr) {
        // EditTitle takes a missing picture as "no title", so this also switches editing off.
        picture.reset();
        // The placeholder: a dark 16:9 field.
        QImage empty(160, 90, QImage::Format_ARGB32);
        empty.fill(QColor(0x50, 0x50, 0x50));
        show->SetPicture(empty);
        return;
    }
    if (!picture)
        picture = std::make_unique<TBitmap32>();
    const TWizardTitleChoice &title = Finish ? SecondTitle : FirstTitle;
    FitWizardTitlePicture(*Page, title.Width, title.Height, *picture);
    // The preview shows the rendered page itself.
    show->SetPicture(Page->Image().copy());
}

// The layers and effect data stay in the choice but are out of reach: Present is false, and
// EditTitle returns without a picture. The next title from the dialog overwrites them. The
// temporary folder is kept for that title.
void TFormWizardProject::DeleteTitle(bool Finish)
{
    TWizardTitleChoice &title = Finish ? SecondTitle : FirstTitle;
    title.Present = false;
    title.TemplateFile.clear();
    (Finish ? SecondFileName : FirstFileName).clear();
    SetTitlePicture(Finish, nullptr);
    UpdateComponents();
}

void TFormWizardProject::ButtonAddTitleBgnClick(TObject *)
{
    AddTitleFromDialog(false);
}

void TFormWizardProject::ButtonAddTitleEndClick(TObject *)
{
    AddTitleFromDialog(true);
}

void TFormWizardProject::ButtonEditTitleBgnClick(TObject *)
{
    EditTitle(false);
}

void TFormWizardProject::ButtonEditTitleEndClick(TObject *)
{
    EditTitle(true);
}

void TFormWizardProject::ButtonDelTitleBgnClick(TObject *Sender)
{
    if (ShowMessageBoxStyled(MSG_QUERY_DEL_TITLES, MB_YESNO | MB_ICONINFORMATION, QString(), nullptr) !=
        IDYES)
        return;
    // The sender picks the title: ButtonDelTitleEnd means the finish slide, any other sender the
    // start slide.
    DeleteTitle(Sender == ButtonDelTitleEnd);
}

// The dialog's picture, not its modal result, decides whether a title was made. Without one the
// method returns and the title there before stays untouched.
void TFormWizardProject::AddTitleFromDialog(bool Finish)
{
    const QString folder = TitleFolder(Finish);
    if (folder.isEmpty())
        return;
    TFormTitleWizard dialog(this, nullptr);
    FormTitleWizard = &dialog;
    // Declared after the dialog and so destroyed before it: on every way out the global pointer is
    // null by the time the dialog goes.
    struct TClear {
        ~TClear() { FormTitleWizard = nullptr; }
    } clear;
    dialog.SetCaption(TitlesLang("CAPTION_EDITOR_TITLES", u"Редактирование титров"));
    dialog.LabelTab1->SetCaption(TitlesLang("CAPTION_CASE_TEMPLATE_TITLES", u"Выберите шаблон титров"));
    // The edit holds seconds, the dialog takes milliseconds: 7.5 becomes 7500. Rounding keeps a
    // binary fraction just below a whole number from losing a millisecond.
    dialog.Duration = std::llround((Finish ? EditTitleEndDur : EditTitleBgnDur)->Value() * 1000);
    dialog.TempPath = folder;
    TModalResult result = mrNone;
    try {
        result = dialog.ShowModal();
    } catch (...) {
        // What the dialog finished before it failed is still taken.
        LogSwallowedException("TFormWizardProject.AddTitleFromDialog");
    }
    if (!dialog.ResultBMP)
        return;
    TWizardTitleChoice &title = Finish ? SecondTitle : FirstTitle;
    title.Present = true;
    title.TemplateFile = dialog.TemplateFileName;
    title.LayersData = dialog.TemplateData;
    title.EffectData = dialog.FrameTitleTemplate->FEffectsData;
    // The picture a replaced slide had under this name is kept beside it.
    const QString name = folder + (Finish ? QStringLiteral("FinishSlide") : QStringLiteral("StartSlide"));
    const QString bmp = name + QStringLiteral(".bmp"), old = name + QStringLiteral("_old.bmp");
    if (result == TFormTitleWizard::mrFinished && QFileInfo(bmp).isFile()) {
        // QFile::copy does not overwrite an existing file, so the older copy has to go first. A
        // failed copy is only logged; the new title is taken all the same.
        QFile::remove(old);
        if (!QFile::copy(bmp, old) && AppLog)
            AppLog->LogW(QStringLiteral("The earlier slide picture was not kept: ") + old);
    }
    (Finish ? SecondFileName : FirstFileName) = bmp;
    // The fitted copy is made here, so the dialog's own bitmap can be released right after.
    SetTitlePicture(Finish, dialog.ResultBMP.get());
    dialog.ResultBMP.reset();
    UpdateComponents();
}

// Opens the title's stored layers and effects in the editor window and takes them back only when
// it closes with mrYes. Any other result leaves the choice as it was.
void TFormWizardProject::EditTitle(bool Finish)
{
    TWizardTitleChoice &title = Finish ? SecondTitle : FirstTitle;
    if (!(Finish ? SecondBMP : FirstBMP))
        return;
    TFormTEMPLATEWizard window(this, nullptr);
    TFrameTitleTemplate &frame = *window.FrameTitleTemplate;
    frame.SetDuration(std::llround((Finish ? EditTitleEndDur : EditTitleBgnDur)->Value() * 1000));
    // The list can hold null panels, hence the check before each is hidden.
    for (TPanel *p : {frame.PanelCut1, frame.PanelCut2, frame.PanelCut3, frame.TextAnim.PanelAnimation,
                      frame.ImageAnim.PanelAnimation, frame.ShapeAnim.PanelAnimation})
        if (p)
            p->SetVisible(false);
    if (frame.CheckBoxLayersAnimation)
        frame.CheckBoxLayersAnimation->SetChecked(false);
    // The slide is no template of the user's: the window offers no saving as one.
    const TNotifyEvent shown = window.OnShow;
    // The window's own handler is kept by value and runs first; hiding the button after it means
    // that handler cannot bring it back. The window may be captured by reference because the
    // handler belongs to it.
    window.OnShow = [&window, shown](TObject *Sender) {
        if (shown)
            shown(Sender);
        window.ButtonSaveTemplate->SetVisible(false);
    };
    if (!title.EffectData.isEmpty()) {
        frame.FEffectsData = title.EffectData;
        frame.ManagerEffects->LoadFromString(title.EffectData, true, false);
    }
    frame.TemplateName = title.TemplateFile;
    frame.TemplateData = title.LayersData;
    frame.TypeItem = 2;
    // The slide's pictures were copied into its folder with the template.
    frame.PicturesFolder = TitleFolder(Finish);
    // An exception leaves mrNone here, so unlike in AddTitleFromDialog a failed session changes
    // nothing.
    TModalResult result = mrNone;
    try {
        result = window.ShowModal();
    } catch (...) {
        LogSwallowedException("TFormWizardProject.EditTitle");
    }
    if (result != mrYes)
        return;
    title.LayersData = frame.TemplateData;
    title.EffectData = frame.FEffectsData;
    TBitmap32 page;
    // When the page cannot be rendered, the earlier picture stays on show while the edited data is
    // already taken.
    if (RenderActivePage(frame, page))
        SetTitlePicture(Finish, &page);
}
