#pragma once
// The two-page dialog that makes a title slide: a template chosen from thumbnails, then edited in
// the embedded template editor. Finishing leaves the edited template as text, a copy of its file in
// TempPath and a rendering of its page (modal result 99); Cancel leaves none of them.
#include "platform/vcl/Forms.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TActionsNewTitles;
class TBitmap32;
class TButton;
class TFrameTitleTemplate;
class TImageEnMView;
class TLabel;
class TPageControl;
class TPanel;
class TTabSheet;
class TTemplateEditorHost;

// The preview picture of a title template named Name (the thumbnail's bottom text) under the
// program's titles folder (with a trailing "/"): a name with a folder part is looked for among the
// additions first; the standard titles otherwise.
QString TitleTemplatePicture(const QString &TitlesFolder, const QString &Name);

class TFormTitleWizard : public TForm
{
public:
    static constexpr TModalResult mrFinished = 99;

    TFormTitleWizard(TComponent *AOwner, TTemplateEditorHost *EditorHost);
    ~TFormTitleWizard() override;
    TFormTitleWizard(const TFormTitleWizard &) = delete;
    TFormTitleWizard &operator=(const TFormTitleWizard &) = delete;

    TPanel *PanelNavigation = nullptr;
    TButton *ButtonBack = nullptr;
    TButton *ButtonNext = nullptr;
    TButton *ButtonCancel = nullptr;
    TPageControl *PageControl = nullptr;
    TTabSheet *TabSheetMenu = nullptr;
    TTabSheet *TabSheetEditor = nullptr;
    TLabel *LabelTab1 = nullptr;
    TPanel *PanelTemplates = nullptr;
    TImageEnMView *ViewerMenu = nullptr;
    TFrameTitleTemplate *FrameTitleTemplate = nullptr;

    bool FUpdateEffect = false;
    // Slide duration in milliseconds, set by the caller.
    int64_t Duration = 0;
    bool UpdatingComponents = false;
    // The caller's temporary folder (with a trailing "/"); set before showing.
    QString TempPath;
    // Results.
    QString TemplateFileName;
    QString TemplateData;
    std::unique_ptr<TBitmap32> ResultBMP;

    // Fills the template thumbnails (the main window's title browser); without one the program's
    // own title folders are listed.
    std::function<void(TImageEnMView *Dest)> CopyTitles;
    // Which templates are marked new, and the badge they wear.
    std::unique_ptr<TActionsNewTitles> ActionsNewTitles;
    QImage NewItemBadge;

    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender);
    void FormResize(TObject *Sender);
    void LoadSettings();
    void SaveSettings();
    void ButtonNextClick(TObject *Sender);
    void ButtonBackClick(TObject *Sender);
    void PageFirst();
    void PageNext();
    void PageBack();
    void UpdateTemplatesList();
    void UpdateComponents();
    void AlignViewerMenu();
    // The page shown: 0 templates, 1 editor, -1 none.
    int32_t Page() const;

private:
    void LoadChosenTemplate();
    void Finish();
    QString FOwnTempPath;
};

// The open dialog, while one is shown; the colour picker of the main window reaches its editor.
extern TFormTitleWizard *FormTitleWizard;
