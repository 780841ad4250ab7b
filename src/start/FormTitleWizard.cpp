/*
 * Runs a two-page dialog: the user picks a title template from thumbnails, edits it, and finishing
 * hands back the template text and a rendered picture. PageControl's active page is the whole
 * state; PageNext and PageBack move it, and UpdateComponents then sets the buttons to match.
 * Picking a thumbnail copies its .brtz file into TempPath and loads it into FrameTitleTemplate,
 * and Finish reads the result from that frame. A caller sets TempPath, and CopyTitles if it
 * supplies its own list, between construction and showing, because FormShow is where both are
 * first used.
 */
#include "src/start/FormTitleWizard.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqTexture.h"
#include "src/graphics/VyqView.h"
#include "src/templateeditor/FrameTitleTemplate.h"
#include "src/templateeditor/TemplateWizardParts.h"
#include "src/titles/NewItemMarks.h"
#include "src/titles/TextCategories.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <algorithm>

TFormTitleWizard *FormTitleWizard = nullptr;

namespace
{

using templatewizard::MakeButton;
// Looks up a caption by its key; the second argument is the built-in text passed along with it.
constexpr auto Lang = &templatewizard::Text;

QSize ScreenSize()
{
    // Without a primary screen a fixed size stands in, so the form's maximum size and the restored
    // size still have a bound.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->size();
    return {1920, 1080};
}

// Copies From into Folder under its own name (overwriting); the copy's path, or empty on failure.
QString CopyInto(const QString &From, const QString &Folder)
{
    if (Folder.isEmpty() || !QFileInfo(From).isFile())
        return {};
    const QString to = QDir(Folder).filePath(QFileInfo(From).fileName());
    // When the source already lies in Folder, the remove below would delete the only copy, so the
    // file is left alone and its path returned.
    if (QFileInfo(to).absoluteFilePath() == QFileInfo(From).absoluteFilePath())
        return to;
    // QFile::copy refuses to overwrite, so an older copy must go first. If the copy then fails,
    // the empty result tells the caller to keep using its original path.
    QFile::remove(to);
    return QFile::copy(From, to) ? to : QString();
}

} // namespace

// Turns a title's name into the path of its picture. TitlesFolder must end with a slash because
// the parts are simply joined. A plain "Blue" gives STANDART/Blue.jpg; "Pack/Blue" gives
// ADDITIONS/Pack/Blue.jpg if that file exists and otherwise falls through to STANDART. The last
// path is returned without checking it, so the caller tests for the file.
QString TitleTemplatePicture(const QString &TitlesFolder, const QString &Name)
{
    if (Name.isEmpty())
        return {};
    if (Name.contains(QLatin1Char('/')) || Name.contains(QLatin1Char('\\'))) {
        const QString addition = TitlesFolder + QStringLiteral("ADDITIONS/") + Name + QStringLiteral(".jpg");
        if (QFileInfo(addition).isFile())
            return addition;
    }
    return TitlesFolder + QStringLiteral("STANDART/") + Name + QStringLiteral(".jpg");
}

// Builds the controls first, then the handlers, then settings and the first page, since the later
// steps touch the earlier ones. The template list stays empty here and is filled by FormShow.
TFormTitleWizard::TFormTitleWizard(TComponent *AOwner, TTemplateEditorHost *EditorHost) : TForm(AOwner)
{
    SetName(QStringLiteral("FormTitleWizard"));
    SetCaption(QString::fromUtf16(u"Редактирование заставки"));
    SetPosition(poOwnerFormCenter);
    SetClientWidth(1084);
    SetClientHeight(670);
    Constraints().SetMinWidth(600);
    Constraints().SetMinHeight(450);
    const QSize screen = ScreenSize();
    Constraints().SetMaxWidth(screen.width());
    Constraints().SetMaxHeight(screen.height());

    PanelNavigation = templatewizard::MakeNavigation(this, ButtonCancel);
    ButtonNext = MakeButton(this, PanelNavigation, "ButtonNext", QString::fromUtf16(u"Далее"));
    // At the initial client width of 1084 this button spans 828 to 948 and the back button 700 to
    // 820. The right anchor keeps these distances when the window is resized.
    ButtonNext->SetBounds(ClientWidth() - 256, 9, 120, 30);
    ButtonNext->SetAnchors({akTop, akRight});
    ButtonBack = MakeButton(this, PanelNavigation, "ButtonBack", QString::fromUtf16(u"Назад"));
    ButtonBack->SetBounds(ClientWidth() - 384, 9, 120, 30);
    ButtonBack->SetAnchors({akTop, akRight});

    PageControl = new TPageControl(this);
    PageControl->SetName(QStringLiteral("PageControl"));
    PageControl->SetParent(this);
    PageControl->SetAlign(alClient);
    // Creation order matters: this sheet gets index 0 and the editor sheet index 1, the numbers
    // that Page() returns and the other methods compare with.
    TabSheetMenu = new TTabSheet(this);
    TabSheetMenu->SetName(QStringLiteral("TabSheetMenu"));
    TabSheetMenu->SetPageControl(PageControl);
    TabSheetMenu->SetCaption(QString::fromUtf16(u"Выбор шаблона"));
    TabSheetEditor = new TTabSheet(this);
    TabSheetEditor->SetName(QStringLiteral("TabSheetEditor"));
    TabSheetEditor->SetPageControl(PageControl);
    TabSheetEditor->SetCaption(QString::fromUtf16(u"Редактор меню"));

    LabelTab1 = new TLabel(this);
    LabelTab1->SetName(QStringLiteral("LabelTab1"));
    LabelTab1->SetParent(TabSheetMenu);
    LabelTab1->SetCaption(QString::fromUtf16(u"Выбор шаблона"));
    LabelTab1->SetAutoSize(false);
    LabelTab1->SetAlignment(taCenter);
    LabelTab1->SetHeight(32);
    LabelTab1->SetAlign(alTop);
    TFont big = LabelTab1->Font();
    big.Height = 18;
    big.Style.Include(fsBold);
    LabelTab1->SetFont(big);
    PanelTemplates = new TPanel(this);
    PanelTemplates->SetName(QStringLiteral("PanelTemplates"));
    PanelTemplates->SetParent(TabSheetMenu);
    PanelTemplates->SetShowCaption(false);
    PanelTemplates->SetBevelOuter(bvNone);
    PanelTemplates->SetAlign(alClient);
    ViewerMenu = new TImageEnMView(this);
    ViewerMenu->SetName(QStringLiteral("ViewerMenu"));
    ViewerMenu->SetParent(PanelTemplates);
    ViewerMenu->SetAlign(alClient);
    ViewerMenu->SetThumbWidth(180);
    ViewerMenu->SetThumbHeight(120);
    // No room is given to the text under a thumbnail, yet it is still set: it serves as the
    // title's name for the badge and for finding the picture.
    ViewerMenu->SetTextHeight(0);
    ViewerMenu->SetSelectionWidth(3);
    ViewerMenu->SetEnableMultiSelect(false);
    ViewerMenu->SoftShadow.Enabled = true;

    FrameTitleTemplate = new TFrameTitleTemplate(this, EditorHost);
    FrameTitleTemplate->SetParent(TabSheetEditor);
    FrameTitleTemplate->SetAlign(alClient);

    ButtonNext->OnClick = [this](TObject *Sender) { ButtonNextClick(Sender); };
    ButtonBack->OnClick = [this](TObject *Sender) { ButtonBackClick(Sender); };
    // A double click goes the same way as the next button, but without its enabled check;
    // LoadChosenTemplate therefore tests the selection itself.
    ViewerMenu->OnDblClick = [this](TObject *Sender) { ButtonNextClick(Sender); };
    ViewerMenu->OnImageSelect = [this](TObject *, int32_t) { UpdateComponents(); };
    ViewerMenu->OnImageDraw2 = [this](TObject *, int32_t Idx, int32_t, int32_t, const TRect &ImageRect,
                                      TCanvas *Canvas) {
        try {
            // The viewer can exist before the list of new titles and the badge do, as both are
            // made at the end of the constructor.
            if (!ActionsNewTitles || NewItemBadge.isNull() || Canvas == nullptr)
                return;
            // The badge sits flush with the right edge of the thumbnail: with Right at 180 and a
            // badge 40 wide it starts at 140. An exception is logged here so that it doesn't leave
            // the drawing callback.
            if (ActionsNewTitles->IsNewTitle(QFileInfo(ViewerMenu->ImageBottomText(Idx)).completeBaseName()))
                Canvas->Draw(ImageRect.Right - NewItemBadge.width(), ImageRect.Top + 2, NewItemBadge);
        } catch (const std::exception &E) {
            if (AppLog)
                AppLog->LogW(QStringLiteral("FormTitleWizard badge: ") + QString::fromUtf8(E.what()));
        }
    };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
    OnClose = [this](TObject *Sender, TCloseAction &) { FormClose(Sender); };
    OnResize = [this](TObject *Sender) { FormResize(Sender); };

    TempPath.clear();
    // Runs after the viewer and the handlers are in place, since a changed size may lead to
    // FormResize, which uses the viewer.
    LoadSettings();
    TranslateForm(this, QString());
    // Ratio to 96 dots per inch: a screen at 120 gives 1.25, and no screen gives 1.0.
    ScreenScale =
        double(QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch()
                                                : 96.0) /
        96.0;
    FUpdateEffect = false;
    // With both tabs hidden the user can't jump between pages, so every change goes through the
    // navigation code and its loading step.
    TabSheetMenu->SetTabVisible(false);
    TabSheetEditor->SetTabVisible(false);
    PageFirst();
    ActionsNewTitles = std::make_unique<TActionsNewTitles>();
    ActionsNewTitles->LoadNewTitlesFromFile(ProgramFolder + QStringLiteral("Templates/NewTitles.dat"), true);
    NewItemBadge = NewItemBadgeImage();
    AlignViewerMenu();
    DoCreate();
}

TFormTitleWizard::~TFormTitleWizard()
{
    DoDestroy();
    // The handlers capture this form, so they are cut off before its members and child controls
    // are torn down.
    OnShow = nullptr;
    OnClose = nullptr;
    OnResize = nullptr;
    // Only a folder the dialog made for itself is removed. One supplied by the caller stays, with
    // the files copied into it.
    if (!FOwnTempPath.isEmpty())
        QDir(FOwnTempPath).removeRecursively();
}

// Gives -1 while no page is active, the state PageFirst uses as its starting point.
int32_t TFormTitleWizard::Page() const
{
    return PageControl->ActivePage() ? PageControl->ActivePageIndex() : -1;
}

void TFormTitleWizard::FormShow(TObject *)
{
    // The caller sets TempPath after creation; without one the dialog keeps a folder of its own
    // in the process's temporary folder.
    if (TempPath.isEmpty()) {
        if (FOwnTempPath.isEmpty()) {
            const QString base = GetTempPath() + QStringLiteral("SLIDETemplates");
            QString path = base;
            // Looks for a name not yet taken: if SLIDETemplates and SLIDETemplates_0 exist, the
            // result is SLIDETemplates_1. If the folder can't be made, TempPath stays empty and
            // templates are loaded from where they lie.
            for (int32_t i = 0; QFileInfo::exists(path); ++i)
                path = base + QLatin1Char('_') + QString::number(i);
            if (QDir().mkpath(path))
                FOwnTempPath = path + QLatin1Char('/');
        }
        TempPath = FOwnTempPath;
    }
    // Fills only an empty list, so showing the dialog again keeps the earlier choice.
    if (Page() == 0 && ViewerMenu->ImageCount() == 0)
        UpdateTemplatesList();
    UpdateComponents();
}

void TFormTitleWizard::FormClose(TObject *)
{
    FrameTitleTemplate->FrameClose();
    SaveSettings();
}

void TFormTitleWizard::FormResize(TObject *)
{
    AlignViewerMenu();
}

void TFormTitleWizard::LoadSettings()
{
    try {
        TRegistry reg;
        if (!OpenSettingsKey(&reg) || !reg.OpenKey(SettingsValuesKeyPath(), true))
            return;
        const QString w = QStringLiteral("SlideEditWidth"), h = QStringLiteral("SlideEditHeight");
        // The size is restored only when both values are present; otherwise the constructor's size
        // stays.
        if (!reg.ValueExists(w) || !reg.ValueExists(h))
            return;
        const QSize screen = ScreenSize();
        // A size saved on a larger screen is cut to this one: 2560 becomes 1920 on a screen 1920
        // wide.
        const int32_t width = std::min(reg.ReadInteger(w), screen.width());
        const int32_t height = std::min(reg.ReadInteger(h), screen.height());
        UpdatingComponents = true;
        SetWidth(width);
        SetHeight(height);
        UpdatingComponents = false;
    } catch (const std::exception &E) {
        // The flag must also drop on failure, or it would stay raised for the life of the form.
        UpdatingComponents = false;
        if (AppLog)
            AppLog->LogW(QStringLiteral("FormTitleWizard.LoadSettings: ") + QString::fromUtf8(E.what()));
    }
}

void TFormTitleWizard::SaveSettings()
{
    try {
        TRegistry reg;
        if (!OpenSettingsKey(&reg) || !reg.OpenKey(SettingsValuesKeyPath(), true))
            return;
        // Stores the outer size, matching the SetWidth and SetHeight calls in LoadSettings; client
        // sizes would make the window change by its frame on each run.
        reg.WriteInteger(QStringLiteral("SlideEditWidth"), Width());
        reg.WriteInteger(QStringLiteral("SlideEditHeight"), Height());
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("FormTitleWizard.SaveSettings: ") + QString::fromUtf8(E.what()));
    }
}

void TFormTitleWizard::ButtonNextClick(TObject *)
{
    PageNext();
}

void TFormTitleWizard::ButtonBackClick(TObject *)
{
    PageBack();
}

void TFormTitleWizard::PageFirst()
{
    // Clearing the active page makes Page() return -1, so PageNext takes its first branch and
    // opens the template list.
    PageControl->SetActivePage(nullptr);
    PageNext();
}

void TFormTitleWizard::PageNext()
{
    // The button stays off while a step runs. UpdateComponents below turns it on again for
    // whichever page is then active, including after a step that gave up early.
    ButtonNext->SetEnabled(false);
    switch (Page()) {
    case -1:
        PageControl->SetActivePage(TabSheetMenu);
        break;
    case 0:
        LoadChosenTemplate();
        break;
    case 1:
        Finish();
        break;
    default:
        break;
    }
    UpdateComponents();
}

// Moves from the list to the editor if the chosen template loads. Every early return leaves the
// list page active, so the user can choose again.
void TFormTitleWizard::LoadChosenTemplate()
{
    const TCursor saved = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    // The destructor puts the old cursor back on each way out, exceptions included.
    struct TRestore {
        TCursor Saved;
        ~TRestore() { Screen->SetCursor(Saved); }
    } restore{saved};
    FrameTitleTemplate->SetDuration(Duration);
    for (TPanel *p :
         {FrameTitleTemplate->PanelCut1, FrameTitleTemplate->PanelCut2, FrameTitleTemplate->PanelCut3,
          FrameTitleTemplate->TextAnim.PanelAnimation, FrameTitleTemplate->ImageAnim.PanelAnimation,
          FrameTitleTemplate->ShapeAnim.PanelAnimation})
        if (p)
            p->SetVisible(false);
    if (FrameTitleTemplate->CheckBoxLayersAnimation)
        FrameTitleTemplate->CheckBoxLayersAnimation->SetChecked(false);

    const int32_t idx = ViewerMenu->SelectedImage();
    if (idx < 0)
        return;
    // An entry without a file name of its own is found through its bottom text instead.
    QString picture = ViewerMenu->ImageFileName(idx);
    if (picture.isEmpty())
        picture = TitleTemplatePicture(ProgramFolder + QStringLiteral("Templates/TITLES/"),
                                       ViewerMenu->ImageBottomText(idx));
    if (!QFileInfo(picture).isFile())
        return;
    // The template lies beside its picture under the same base name: Blue.jpg leads to Blue.brtz.
    QString templateFile = QFileInfo(picture).path() + QLatin1Char('/') +
                           QFileInfo(picture).completeBaseName() + QStringLiteral(".brtz");
    // The editor works on the copy in TempPath, leaving the installed template untouched; if
    // copying fails, the original path is used.
    if (const QString copy = CopyInto(templateFile, TempPath); !copy.isEmpty())
        templateFile = copy;

    PageControl->SetActivePage(TabSheetEditor);
    // An empty string means success; any other text is the reason and is shown in brackets under
    // the message.
    const QString failure = FrameTitleTemplate->LoadTemplate(templateFile, TempPath);
    if (!failure.isEmpty()) {
        PageControl->SetActivePage(TabSheetMenu);
        ShowMessageBoxStyled(Lang("MSG_ERR_OPEN_DVD_TEMPLATE", u"Не удалось загрузить выбранный шаблон.") +
                                 QStringLiteral("\n(") + failure + QLatin1Char(')'),
                             MB_OK | MB_ICONINFORMATION, QString(), nullptr);
        return;
    }
    // Set only after a successful load, so a failed attempt keeps the previous name.
    TemplateFileName = templateFile;
    TabSheetEditor->SetVisible(true);
    FrameTitleTemplate->VyqProjectViewRealign();
    FrameTitleTemplate->TypeItem = 2;
    FrameTitleTemplate->ProjectViewMenuSelectFirstLayer();
    // Shows the layers as they stand halfway through: with a duration of 6000 that is position
    // 3000.
    FrameTitleTemplate->UpdateVisibleLayersAt(FrameTitleTemplate->Duration() / 2);
}

// Collects the results and closes the dialog. If the template can't be turned into text, it
// returns before setting a modal result, so the editor stays open.
void TFormTitleWizard::Finish()
{
    QString text;
    TVyqProjectView *view = FrameTitleTemplate->ProjectViewMenu;
    if (!FrameTitleTemplate->SaveVyqTemplateToString(view, text, true))
        return;
    // The background picture goes with the template text.
    if (TVyqPage *first = FirstPage(view->View()); first && first->Fill() && first->Fill()->Picture()) {
        const QString picture = first->Fill()->Picture()->FileName();
        // When no TempPath could be set up, the frame's own folder takes the picture.
        if (!picture.isEmpty())
            CopyInto(picture, TempPath.isEmpty() ? FrameTitleTemplate->TempFolder() : TempPath);
    }
    TemplateData = text;
    auto bitmap = std::make_unique<TBitmap32>();
    bitmap->SetDrawMode(dmBlend);
    // The active page is rendered, or the first one when none is active.
    FrameTitleTemplate->SaveAsImage(
        view->View(), view->GetActivePage() ? view->GetActivePage() : FirstPage(view->View()), *bitmap);
    ResultBMP = std::move(bitmap);
    // Comes last, so TemplateData and ResultBMP are both filled when the modal loop ends.
    SetModalResult(mrFinished);
}

void TFormTitleWizard::PageBack()
{
    if (Page() == 1) {
        PageControl->SetActivePage(TabSheetMenu);
        // Rebuilding the list selects its first entry again, so the earlier choice isn't kept.
        UpdateTemplatesList();
        AlignViewerMenu();
    }
    UpdateComponents();
}

// Refills the viewer, either through the caller's CopyTitles or from the program's folders, and
// selects the first entry. Drawing is locked meanwhile so the thumbnails appear together.
void TFormTitleWizard::UpdateTemplatesList()
{
    ViewerMenu->LockUpdate();
    ViewerMenu->Clear();
    if (CopyTitles) {
        CopyTitles(ViewerMenu);
    } else {
        // The program's own titles, the standard ones and those of the additions' folders.
        const QString titles = ProgramFolder + QStringLiteral("Templates/TITLES/");
        QStringList names;
        QDirIterator it(titles, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // A picture without a matching .brtz is left out, since choosing it could not load
            // anything.
            if (QFileInfo::exists(QFileInfo(file).path() + QLatin1Char('/') +
                                  QFileInfo(file).completeBaseName() + QStringLiteral(".brtz")))
                names << file;
        }
        // The directory iterator promises no order. Sorting full paths keeps the list steady and
        // groups titles by folder, ADDITIONS before STANDART.
        names.sort();
        for (const QString &file : names) {
            const int32_t i = ViewerMenu->AppendImage(file);
            ViewerMenu->SetImageBottomText(i, QFileInfo(file).completeBaseName());
        }
    }
    if (ViewerMenu->ImageCount() > 0)
        ViewerMenu->SetSelectedImage(0);
    ViewerMenu->UnlockUpdate();
}

// Brings the buttons in line with the active page and has to run after each page or selection
// change. Next needs a selected template on the list page and becomes the finish button in the
// editor; with no page active, the enabled states stay as they were.
void TFormTitleWizard::UpdateComponents()
{
    const int32_t page = Page();
    if (page == 0) {
        ButtonNext->SetEnabled(ViewerMenu->SelectedImage() >= 0);
        ButtonNext->SetCaption(Lang("CAPTION_NEXT", u"Далее"));
        ButtonBack->SetEnabled(false);
    } else if (page == 1) {
        ButtonNext->SetEnabled(true);
        ButtonNext->SetCaption(Lang("CAPTION_FINISH", u"Готово"));
        ButtonBack->SetEnabled(true);
    }
    ButtonCancel->SetCaption(Lang("CAPTION_CANCEL", u"Отмена"));
    ButtonNext->SetVisible(true);
    ButtonBack->SetVisible(page == 1);
}

// Spreads the width left over by whole thumbnails evenly around the columns. For a viewer 1000
// wide with the shadow and no scrolling, 996 / 180 gives 5 columns and 96 left over, shared by 6
// gaps of 16.
void TFormTitleWizard::AlignViewerMenu()
{
    const int32_t shadow = ViewerMenu->SoftShadow.Enabled ? 4 : 0;
    int32_t w = ViewerMenu->Width() - shadow;
    // Content taller than the view brings a scroll bar, whose width can't be used for columns.
    if (ViewerMenu->MaxViewY() > 0)
        w -= QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A thumbnail width of zero would divide by zero; it counts as no columns instead.
    const int32_t columns = ViewerMenu->ThumbWidth() > 0 ? w / ViewerMenu->ThumbWidth() : 0;
    const int32_t rest = ViewerMenu->ThumbWidth() > 0 ? w % ViewerMenu->ThumbWidth() : 0;
    if (columns >= 1) {
        ViewerMenu->SetHorizBorder(std::max(0, rest / (columns + 1)));
        ViewerMenu->SetGridWidth(0);
    } else {
        ViewerMenu->SetHorizBorder(0);
        // When not even one thumbnail fits, the grid is fixed at a single column without a border.
        ViewerMenu->SetGridWidth(1);
    }
}
