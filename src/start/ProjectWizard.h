#pragma once
// The project wizard: five steps that collect photos and videos, start and finish titles, music,
// a transition style and an effect, then build the film into the main window's project.
#include "platform/vcl/Forms.h"
#include "src/project/WizardFileItems.h"
#include "src/start/ProjectWizardGeneration.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class TButton;
class TLabel;
class TListBox;
class TPanel;
class TProjectWizardHost;
class TRadioButton;
class TTrackList;
class TVideoEffectsManager;
class TsWzDecimalSpinEdit;

class TFormWizardProject : public TForm
{
public:
    TFormWizardProject(TComponent *AOwner, TProjectWizardHost &Host);
    ~TFormWizardProject() override;

    enum { PageFiles = 0, PageTitles, PageMusic, PageTransitions, PageEffects, PageCount };

    int32_t Step() const { return FStep; }
    void ButtonNextClick(TObject *Sender);
    void ButtonBackClick(TObject *Sender);
    void UpdateComponents();
    void UpdateProjectDuration();

    // Files: the list and FileItems change together.
    bool AddFile(const QString &FileName);
    void DeleteSelectedFile();
    void ClearFiles();
    void MoveSelectedFile(int32_t Delta);
    // A title from a packed template: Finish false for the start title.
    void SetTitle(bool Finish, const QString &TemplateFile);
    void DeleteTitle(bool Finish);
    bool AddMusic(const QString &FileName);
    void DeleteSelectedMusic();
    void MoveSelectedMusic(int32_t Delta);
    TWizardTransitionKind TransitionKind() const;

    // What the steps collected, as the generation takes it.
    TWizardProjectChoices Choices();
    void GenerateProject();

    TWizardFileItems FileItems;
    std::unique_ptr<TTrackList> TempTrackList;
    std::unique_ptr<TVideoEffectsManager> ManagerEffects;
    TWizardTitleChoice FirstTitle;
    TWizardTitleChoice SecondTitle;

    TLabel *LabelPage = nullptr;
    TPanel *PanelBottom = nullptr;
    TButton *ButtonBack = nullptr;
    TButton *ButtonNext = nullptr;
    TButton *ButtonFinish = nullptr;
    TButton *ButtonSkip = nullptr;
    TButton *ButtonClose = nullptr;
    TPanel *Pages[PageCount] = {};

    TLabel *LabelProjectDuration = nullptr;
    TLabel *LabelEmptyPhotos = nullptr;
    TListBox *BrowserFiles = nullptr;
    TButton *ButtonAddPhotos1 = nullptr;
    TButton *ButtonDelPhotos = nullptr;
    TButton *ButtonClearPhotos = nullptr;
    TButton *ButtonMoveLeft = nullptr;
    TButton *ButtonMoveRight = nullptr;

    TLabel *LabelTitleBgn = nullptr;
    TLabel *LabelTitleEnd = nullptr;
    TButton *ButtonAddTitleBgn = nullptr;
    TButton *ButtonAddTitleEnd = nullptr;
    TButton *ButtonDelTitleBgn = nullptr;
    TButton *ButtonDelTitleEnd = nullptr;
    TsWzDecimalSpinEdit *EditTitleBgnDur = nullptr;
    TsWzDecimalSpinEdit *EditTitleEndDur = nullptr;

    TListBox *ListBoxMusic = nullptr;
    TButton *ButtonAddMusicFromFile = nullptr;
    TButton *ButtonDeleteMusic = nullptr;
    TButton *ButtonClearMusic = nullptr;
    TButton *ButtonGoTop = nullptr;
    TButton *ButtonGoBottom = nullptr;
    TLabel *LabelMusicTime1 = nullptr;
    TLabel *LabelMusicTime2 = nullptr;

    TRadioButton *ButtonNoTransition = nullptr;
    TRadioButton *ButtonRndTransition = nullptr;
    TRadioButton *ButtonSimpleTransition = nullptr;
    TRadioButton *ButtonDissolvingTransition = nullptr;
    TRadioButton *ButtonArtTransition = nullptr;

    TLabel *LabelEffects = nullptr;

private:
    void AddFilesFromDialog();
    void AddTitleFromDialog(bool Finish);
    void AddMusicFromDialog();
    void CloseWizard(TCloseAction &Action);

    TProjectWizardHost &FHost;
    int32_t FStep = PageFiles;
    QString FTitleBgnCaption;
    QString FTitleEndCaption;
    // Where each title's template copy and pictures stay while the wizard runs.
    std::unique_ptr<QTemporaryDir> FTitleFolders[2];
};

// Runs the wizard modally; on Finish the film is built through Host. True when it was built.
bool ShowProjectWizard(TProjectWizardHost &Host, TComponent *Owner);
