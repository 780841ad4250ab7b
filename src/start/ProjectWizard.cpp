#include "src/start/ProjectWizard.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Bitmap32List.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/audio/BassPlayer.h"
#include "src/audiotools/MusicLibraryDialog.h"
#include "src/audiotools/MusicListActions.h"
#include "src/audiotools/MusicTrimDialog.h"
#include "src/effects/UpdaterCurrPresetPage.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppDataManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"
#include "src/media/DecoderFactory.h"
#include "src/start/FormProgressEvent.h"
#include "src/start/ProjectWizardHost.h"
#include "src/start/WizardFilesPage.h"
#include "src/timeline/MusicTrack.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace
{

const char16_t *const StepTitleTexts[] = {u"Добавьте фото и видео", u"Выберите титры",
                                          u"Добавьте фоновую музыку", u"Выберите тип переходов",
                                          u"Выберите эффект для стилизации видео"};

QString Lang(const char *Key, const char16_t *Default)
{
    return ReadLangString(QStringLiteral("VERSION100"), QString::fromLatin1(Key),
                          QString::fromUtf16(Default));
}

template <typename T> T *Make(TFormWizardProject *Form, TWinControl *Parent, const char *Name)
{
    auto *c = new T(Form);
    c->SetName(QString::fromLatin1(Name));
    c->SetParent(Parent);
    return c;
}

TButton *MakeButton(TFormWizardProject *Form, TWinControl *Parent, const char *Name, const char16_t *Caption,
                    int32_t X, int32_t Y, int32_t W = 150)
{
    auto *b = Make<TButton>(Form, Parent, Name);
    b->SetCaption(QString::fromUtf16(Caption));
    b->SetBounds(X, Y, W, 28);
    return b;
}

TLabel *MakeLabel(TFormWizardProject *Form, TWinControl *Parent, const char *Name, const QString &Caption,
                  int32_t X, int32_t Y)
{
    auto *l = Make<TLabel>(Form, Parent, Name);
    l->SetCaption(Caption);
    l->SetAutoSize(true);
    l->SetLeft(X);
    l->SetTop(Y);
    return l;
}

TsWzDecimalSpinEdit *MakeDuration(TFormWizardProject *Form, TWinControl *Parent, const char *Name, int32_t X,
                                  int32_t Y)
{
    auto *e = Make<TsWzDecimalSpinEdit>(Form, Parent, Name);
    e->SetBounds(X, Y, 90, 24);
    e->SetMinValue(0.5);
    e->SetMaxValue(10800);
    e->SetIncrement(1.0);
    e->SetDecimalPlaces(2);
    e->SetValue(7.0);
    return e;
}

} // namespace

TFormWizardProject::TFormWizardProject(TComponent *AOwner, TProjectWizardHost &Host)
    : TForm(AOwner), TempTrackList(std::make_unique<TTrackList>()),
      ManagerEffects(std::make_unique<TVideoEffectsManager>()), FHost(Host)
{
    SetName(QStringLiteral("FormWizardProject"));
    SetCaption(QString::fromUtf16(u"Быстрое создание видео"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(760);
    SetClientHeight(520);
    SetColor(TColor(15658734));

    LabelPage = MakeLabel(this, this, "LabelPage", QString(), 16, 12);
    TFont big = LabelPage->Font();
    big.Height = 20;
    big.Style.Include(fsBold);
    LabelPage->SetFont(big);

    PanelBottom = Make<TPanel>(this, this, "PanelBottom");
    PanelBottom->SetAlign(alBottom);
    PanelBottom->SetHeight(50);
    PanelBottom->SetBevelOuter(bvNone);
    PanelBottom->SetShowCaption(false);
    ButtonClose = MakeButton(this, PanelBottom, "ButtonClose", u"Отмена", 16, 11, 110);
    ButtonClose->SetCancel(true);
    ButtonClose->SetModalResult(mrCancel);
    ButtonSkip = MakeButton(this, PanelBottom, "ButtonSkip", u"Пропустить", 400, 11, 110);
    ButtonBack = MakeButton(this, PanelBottom, "ButtonBack", u"Назад", 518, 11, 110);
    ButtonNext = MakeButton(this, PanelBottom, "ButtonNext", u"Далее", 636, 11, 110);
    ButtonFinish = MakeButton(this, PanelBottom, "ButtonFinish", u"Готово", 636, 11, 110);
    ButtonNext->SetDefault(true);

    const char *pageNames[PageCount] = {"PanelPageFiles", "PanelTitles", "PanelClientMusic",
                                        "PanelTransitions", "PanelPageEffects"};
    for (int32_t i = 0; i < PageCount; ++i) {
        Pages[i] = Make<TPanel>(this, this, pageNames[i]);
        Pages[i]->SetBounds(0, 44, 760, 420);
        Pages[i]->SetBevelOuter(bvNone);
        Pages[i]->SetShowCaption(false);
    }

    // Files.
    BuildFilesPage();
    LabelEmptyPhotos =
        MakeLabel(this, BrowserFiles, "LabelEmptyPhotos",
                  QString::fromUtf16(u"Для добавления видео и фото дважды кликните мышью..."), 110, 170);
    LabelProjectDuration = MakeLabel(this, Pages[PageFiles], "LabelProjectDuration", QString(), 16, 390);

    // Titles.
    TPanel *titles = Pages[PageTitles];
    LabelTitleBgn = MakeLabel(this, titles, "LabelTitleBgn", QString::fromUtf16(u"Начальные титры"), 16, 16);
    ButtonAddTitleBgn = MakeButton(this, titles, "ButtonAddTitleBgn", u"Выбрать шаблон", 16, 44);
    ButtonDelTitleBgn = MakeButton(this, titles, "ButtonDelTitleBgn", u"Удалить", 176, 44, 100);
    EditTitleBgnDur = MakeDuration(this, titles, "EditTitleBgnDur", 290, 46);
    LabelTitleEnd = MakeLabel(this, titles, "LabelTitleEnd", QString::fromUtf16(u"Финальные титры"), 16, 110);
    ButtonAddTitleEnd = MakeButton(this, titles, "ButtonAddTitleEnd", u"Выбрать шаблон", 16, 138);
    ButtonDelTitleEnd = MakeButton(this, titles, "ButtonDelTitleEnd", u"Удалить", 176, 138, 100);
    EditTitleEndDur = MakeDuration(this, titles, "EditTitleEndDur", 290, 140);
    // "Replace" stands where the add button was; one of the two shows.
    ButtonAddTitleBgn1 = MakeButton(this, titles, "ButtonAddTitleBgn1", u"Заменить", 16, 44);
    ButtonAddTitleEnd1 = MakeButton(this, titles, "ButtonAddTitleEnd1", u"Заменить", 16, 138);
    ButtonEditTitleBgn = MakeButton(this, titles, "ButtonEditTitleBgn", u"Редактировать", 556, 44, 160);
    ButtonEditTitleEnd = MakeButton(this, titles, "ButtonEditTitleEnd", u"Редактировать", 556, 138, 160);
    const struct {
        TButton *Button;
        const char16_t *Hint;
    } hints[] = {{ButtonAddTitleBgn, u"Добавить начальные титры"},
                 {ButtonAddTitleEnd, u"Добавить финальные титры"},
                 {ButtonAddTitleBgn1, u"Заменить начальные титры"},
                 {ButtonAddTitleEnd1, u"Заменить финальные титры"},
                 {ButtonEditTitleBgn, u"Редактировать начальные титры"},
                 {ButtonEditTitleEnd, u"Редактировать финальные титры"},
                 {ButtonDelTitleBgn, u"Удалить титры в начале"},
                 {ButtonDelTitleEnd, u"Удалить титры в конце"}};
    for (const auto &h : hints) {
        h.Button->SetHint(QString::fromUtf16(h.Hint));
        h.Button->SetShowHint(true);
    }
    for (TImage **show : {&FirstSlideShow, &SecondSlideShow}) {
        *show = Make<TImage>(this, titles, show == &FirstSlideShow ? "FirstSlideShow" : "SecondSlideShow");
        (*show)->SetBounds(400, show == &FirstSlideShow ? 16 : 110, 144, 81);
        (*show)->SetStretch(true);
    }
    FirstSlideShow->OnDblClick = [this](TObject *Sender) { ButtonAddTitleBgnClick(Sender); };
    SecondSlideShow->OnDblClick = [this](TObject *Sender) { ButtonAddTitleEndClick(Sender); };
    SetTitlePicture(false, nullptr);
    SetTitlePicture(true, nullptr);

    // Music.
    TPanel *music = Pages[PageMusic];
    ListBoxMusic = Make<TListBox>(this, music, "ListBoxMusic");
    ListBoxMusic->SetBounds(16, 8, 560, 330);
    PanelBoxMusic = Make<TPanel>(this, music, "PanelBoxMusic");
    PanelBoxMusic->SetBounds(16, 8, 560, 330);
    PanelBoxMusic->SetColor(clWhite);
    PanelBoxMusic->SetBevelOuter(bvNone);
    PanelBoxMusic->SetCaption(QString());
    ButtonMusicLibrary =
        MakeButton(this, PanelBoxMusic, "ButtonMusicLibrary", u"Коллекция музыки", 0, 0, 240);
    ButtonAddMusicFromFile =
        MakeButton(this, PanelBoxMusic, "ButtonAddMusicFromFile", u"Добавить музыку из файла", 0, 0, 240);
    for (TButton *b : {ButtonMusicLibrary, ButtonAddMusicFromFile})
        b->SetHeight(40);
    // The two buttons centred as a pair, 8 pixels apart, under the box's note.
    ButtonMusicLibrary->SetLeft((PanelBoxMusic->Width() - ButtonMusicLibrary->Width()) / 2);
    ButtonAddMusicFromFile->SetLeft(ButtonMusicLibrary->Left());
    ButtonMusicLibrary->SetTop((PanelBoxMusic->Height() - 2 * ButtonMusicLibrary->Height() - 8) / 2);
    ButtonAddMusicFromFile->SetTop(ButtonMusicLibrary->Top() + ButtonMusicLibrary->Height() + 8);
    constexpr int32_t NoteSize = 69;
    ImagePanelBoxMusic = Make<TImage32>(this, PanelBoxMusic, "ImagePanelBoxMusic");
    ImagePanelBoxMusic->SetBounds((PanelBoxMusic->Width() - NoteSize) / 2,
                                  ButtonMusicLibrary->Top() - NoteSize - 16, NoteSize, NoteSize);
    DrawMusicNote(ImagePanelBoxMusic->Bitmap(), NoteSize);
    ButtonAddMusic1 = MakeButton(this, music, "ButtonAddMusic1", u"Добавить музыку", 592, 8, 152);
    ButtonDeleteMusic = MakeButton(this, music, "ButtonDeleteMusic", u"Удалить музыку", 592, 44, 152);
    ButtonClearMusic = MakeButton(this, music, "ButtonClearMusic", u"Очистить", 592, 80, 152);
    ButtonGoTop = MakeButton(this, music, "ButtonGoTop", u"Переместить выше", 592, 116, 152);
    ButtonGoBottom = MakeButton(this, music, "ButtonGoBottom", u"Переместить ниже", 592, 152, 152);
    ButtonMusicFaders = MakeButton(this, music, "ButtonMusicFaders", u"Громкость и эффекты", 592, 188, 152);
    PopupMenuMusic = new TPopupMenu(this);
    PopupMenuMusic->SetName(QStringLiteral("PopupMenuMusic"));
    const auto musicItem = [this](const char *Name, const char16_t *Caption) {
        auto *m = new TMenuItem(this);
        m->SetName(QString::fromLatin1(Name));
        m->SetCaption(QString::fromUtf16(Caption));
        PopupMenuMusic->Items()->Add(m);
        return m;
    };
    ItemMusicLibrary1 = musicItem("ItemMusicLibrary1", u"Выбрать из каталога музыки...");
    musicItem("N2", u"-");
    ItemAddMusic = musicItem("ItemAddMusic", u"Выбрать файл...");
    LabelMusicTime1 = MakeLabel(this, music, "LabelMusicTime1", QString(), 16, 350);
    LabelMusicTime2 = MakeLabel(this, music, "LabelMusicTime2", QString(), 16, 374);

    // Transitions.
    TPanel *transitions = Pages[PageTransitions];
    const struct {
        TRadioButton **Button;
        const char *Name;
        const char16_t *Caption;
        const char16_t *Hint;
    } kinds[] = {
        {&ButtonNoTransition, "ButtonNoTransition", u"Без переходов", nullptr},
        {&ButtonRndTransition, "ButtonRndTransition", u"Случайные",
         u"Между клипами будут размещены \nсовершенно случайные переходы \nиз всей коллекции редактора"},
        {&ButtonSimpleTransition, "ButtonSimpleTransition", u"Простые",
         u"Набор минималистичных переходов с растворением,\nградиентами и вытеснением"},
        {&ButtonDissolvingTransition, "ButtonDissolvingTransition", u"Растворение",
         u"Клипы плавно переходят один в другой, \nне отвлекая от просмотра видео"},
        {&ButtonArtTransition, "ButtonArtTransition", u"Художественные",
         u"Набор самых стильных и креативных переходов"}};
    int32_t y = 16;
    for (const auto &k : kinds) {
        *k.Button = Make<TRadioButton>(this, transitions, k.Name);
        (*k.Button)->SetCaption(QString::fromUtf16(k.Caption));
        (*k.Button)->SetBounds(24, y, 300, 24);
        if (k.Hint) {
            (*k.Button)->SetHint(QString::fromUtf16(k.Hint));
            (*k.Button)->SetShowHint(true);
            // These hints are long: they stay up longer than others.
            (*k.Button)->Widget()->setToolTipDuration(4500);
        }
        y += 36;
    }
    ButtonNoTransition->SetChecked(true);

    // Effects: the film goes without one unless a preset is chosen.
    LabelEffects =
        MakeLabel(this, Pages[PageEffects], "LabelEffects", QString::fromUtf16(u"Без эффекта"), 24, 16);
    LabelEffects->SetVisible(false);
    BuildEffectsPage();

    ButtonNext->OnClick = [this](TObject *Sender) { ButtonNextClick(Sender); };
    ButtonFinish->OnClick = [this](TObject *Sender) { ButtonNextClick(Sender); };
    ButtonSkip->OnClick = [this](TObject *Sender) { ButtonNextClick(Sender); };
    ButtonBack->OnClick = [this](TObject *Sender) { ButtonBackClick(Sender); };
    ButtonAddTitleBgn->OnClick = [this](TObject *Sender) { ButtonAddTitleBgnClick(Sender); };
    ButtonAddTitleBgn1->OnClick = [this](TObject *Sender) { ButtonAddTitleBgnClick(Sender); };
    ButtonAddTitleEnd->OnClick = [this](TObject *Sender) { ButtonAddTitleEndClick(Sender); };
    ButtonAddTitleEnd1->OnClick = [this](TObject *Sender) { ButtonAddTitleEndClick(Sender); };
    ButtonEditTitleBgn->OnClick = [this](TObject *Sender) { ButtonEditTitleBgnClick(Sender); };
    ButtonEditTitleEnd->OnClick = [this](TObject *Sender) { ButtonEditTitleEndClick(Sender); };
    ButtonDelTitleBgn->OnClick = [this](TObject *Sender) { ButtonDelTitleBgnClick(Sender); };
    ButtonDelTitleEnd->OnClick = [this](TObject *Sender) { ButtonDelTitleBgnClick(Sender); };
    EditTitleBgnDur->OnChange = [this](TObject *) { UpdateProjectDuration(); };
    EditTitleEndDur->OnChange = [this](TObject *) { UpdateProjectDuration(); };
    for (TButton *b : {ButtonMusicLibrary, ButtonAddMusicFromFile})
        b->OnClick = [this](TObject *Sender) { ButtonAddMusic1Click(Sender); };
    for (TMenuItem *m : {ItemMusicLibrary1, ItemAddMusic})
        m->OnClick = [this](TObject *Sender) { ButtonAddMusic1Click(Sender); };
    ButtonAddMusic1->OnClick = [this](TObject *) {
        const TPoint at = ButtonAddMusic1->ClientToScreen({0, ButtonAddMusic1->Height()});
        PopupMenuMusic->Popup(at.X, at.Y);
    };
    ButtonMusicFaders->OnClick = [this](TObject *) { ButtonMusicFadersClick(); };
    ButtonDeleteMusic->OnClick = [this](TObject *) { DeleteSelectedMusic(); };
    ButtonClearMusic->OnClick = [this](TObject *) { ButtonClearMusicClick(); };
    ButtonGoTop->OnClick = [this](TObject *) { MoveSelectedMusic(-1); };
    ButtonGoBottom->OnClick = [this](TObject *) { MoveSelectedMusic(1); };
    BuildMusicList();
    OnCloseQuery = [this](TObject *, bool &CanClose) { FormCloseQuery(CanClose); };
    OnClose = [this](TObject *, TCloseAction &Action) { CloseWizard(Action); };

    TranslateForm(this, QString());
    UpdateComponents();
    DoCreate();
}

TFormWizardProject::~TFormWizardProject()
{
    FClose = true;
    StopPresetPreviewUpdater();
    if (FormCutMusic) {
        FormCutMusic->OnChangeCut = nullptr;
        FormCutMusic->SetBassPlayer(nullptr);
    }
    if (BassPlayer) {
        BassPlayer->OnEndPlaying = nullptr;
        BassPlayer->OnPause = nullptr;
        ResetMusicPreview();
    }
    if (FFPlayer) {
        FFPlayer->SetOnPosition(nullptr);
        FFPlayer->SetOnPlayState(nullptr);
        FFPlayer->SetOnFileOpen(nullptr);
        FFPlayer->Stop(true);
    }
    DoDestroy();
}

void TFormWizardProject::ButtonNextClick(TObject *)
{
    if (FFPlayer->HasPlayState() && !FFPlayer->Paused())
        FFPlayer->Pause();
    TimerPlayPhoto->SetEnabled(false);
    ButtonPlay->SetDown(false);
    if (FStep == PageFiles && FileItems.empty())
        return;
    if (FStep == PageFiles)
        FPreviewFileName.clear();
    if (FStep == PageEffects) {
        SetModalResult(mrOk);
        return;
    }
    ++FStep;
    UpdateComponents();
}

void TFormWizardProject::ButtonBackClick(TObject *)
{
    if (FStep > 0)
        --FStep;
    UpdateComponents();
}

void TFormWizardProject::UpdateComponents()
{
    const bool last = FStep == PageEffects;
    ButtonBack->SetEnabled(FStep > 0);
    ButtonFinish->SetVisible(last);
    ButtonNext->SetVisible(!last);
    ButtonNext->SetEnabled(FStep != PageFiles || !FileItems.empty());
    ButtonSkip->SetVisible(FStep >= PageTitles && FStep <= PageTransitions);
    for (int32_t i = 0; i < PageCount; ++i)
        Pages[i]->SetVisible(i == FStep);
    static const char *const keys[] = {"CAPTION_WIZARD_PAGE_1", "CAPTION_WIZARD_PAGE_2",
                                       "CAPTION_WIZARD_PAGE_3", "CAPTION_WIZARD_PAGE_4",
                                       "CAPTION_WIZARD_PAGE_5"};
    LabelPage->SetCaption(Lang(keys[FStep], StepTitleTexts[FStep]));

    const bool start = FirstTitle.Present, finish = SecondTitle.Present;
    ButtonDelTitleBgn->SetEnabled(start);
    ButtonDelTitleEnd->SetEnabled(finish);
    for (TsWzDecimalSpinEdit *edit : {EditTitleBgnDur, EditTitleEndDur}) {
        const bool on = edit == EditTitleBgnDur ? start : finish;
        edit->SetEnabled(on);
        edit->SetColor(on ? clWhite : clBtnFace);
    }
    ButtonAddTitleBgn->SetVisible(!start);
    ButtonAddTitleBgn1->SetVisible(start);
    ButtonAddTitleEnd->SetVisible(!finish);
    ButtonAddTitleEnd1->SetVisible(finish);
    ButtonEditTitleBgn->SetVisible(FirstBMP != nullptr);
    ButtonEditTitleEnd->SetVisible(SecondBMP != nullptr);

    const bool any = !FileItems.empty();
    LabelEmptyPhotos->SetVisible(!any);
    const bool selected = BrowserFiles->SelectedImage() >= 0 || BrowserFiles->MultiSelectedImagesCount() > 0;
    ButtonDelPhotos->SetEnabled(selected);
    ItemDelPhotos->SetEnabled(selected);
    ButtonClearPhotos->SetEnabled(any);
    ItemClearPhotos->SetEnabled(any);
    ButtonRandom->SetEnabled(FileItems.size() >= 2);
    UpdateMoveButtons();
    UpdateCropButtonPos();

    const int32_t n = TempTrackList->Count();
    const int32_t m = ListBoxMusic->ItemIndex();
    PanelBoxMusic->SetVisible(n == 0);
    ListBoxMusic->SetVisible(n > 0);
    ButtonDeleteMusic->SetEnabled(m >= 0);
    ButtonClearMusic->SetEnabled(n > 0);
    ButtonMusicFaders->SetEnabled(n > 0);
    ButtonGoTop->SetEnabled(m > 0);
    ButtonGoBottom->SetEnabled(m >= 0 && m < n - 1);
    UpdateProjectDuration();

    if (FStep != PageEffects) {
        TimerView->SetEnabled(false);
        return;
    }
    // The preview starts muted as the clip is.
    for (const TWizardFileItem &item : FileItems)
        if (item.IsVideoFile) {
            ButtonPlayerMute->SetDown(item.IsVideoMute);
            break;
        }
    FFPlayer->SetMute(ButtonPlayerMute->Down());
    CheckSynchronize(0);
    PrepareEffectPreview();
    CheckSynchronize(0);
    ResetEffectSelection();
    BrowserEffectsImageSelect(BrowserEffects->SelectedImage());
}

void TFormWizardProject::UpdateProjectDuration()
{
    const QString project = Lang("CAPTION_PROJECT_ALL_DURATION", u"Общая длительность проекта:");
    const int64_t files = WizardFilesDuration(FileItems);
    int64_t all = files;
    if (FirstTitle.Present)
        all += WizardTitleDurationMs(EditTitleBgnDur->Value());
    if (SecondTitle.Present)
        all += WizardTitleDurationMs(EditTitleEndDur->Value());
    LabelProjectDuration->SetCaption(project + QLatin1Char(' ') + FormatWizardDuration(files));
    LabelMusicTime2->SetCaption(project + QLatin1Char(' ') + FormatWizardDuration(all));
    LabelMusicTime1->SetCaption(Lang("CAPTION_MUSIC_ALL_DURATION", u"Общая длительность музыки:") +
                                QLatin1Char(' ') +
                                FormatWizardDuration(WizardTracksDuration(TempTrackList.get())));
}

bool TFormWizardProject::AddMusic(const QString &FileName)
{
    QString failed;
    const int32_t before = TempTrackList->Count();
    AddMusicTracks(*BassPlayer, *TempTrackList, {FileName}, {}, false, failed);
    if (TempTrackList->Count() == before)
        return false;
    UpdateTrackList(TempTrackList->Count() - 1);
    return true;
}

void TFormWizardProject::ButtonAddMusic1Click(TObject *Sender)
{
    ResetMusicPreview();
    QStringList files, titles;
    if (Sender == ButtonMusicLibrary || Sender == ItemMusicLibrary1) {
        const QString user = AppDataManager ? AppDataManager->AppDirectory : AppDataFolder;
        if (ShowMusicLibraryDialog(this, WizardMusicLibraryParams(ProgramFolder, user, BassPlayer), files,
                                   titles) != mrOk)
            files.clear();
    } else {
        files = MusicFilesFromDialog();
    }
    if (files.isEmpty())
        return;
    AddMusicFiles(files, titles);
    UpdateComponents();
}

int32_t TFormWizardProject::AddMusicFiles(const QStringList &Files, const QStringList &Titles)
{
    QString failed;
    const int32_t added = AddMusicTracks(*BassPlayer, *TempTrackList, Files, Titles, false, failed);
    if (added > 0) {
        UpdateTrackList(TempTrackList->Count() - 1);
        ListBoxMusicClick(nullptr);
    }
    if (!failed.isEmpty())
        ShowMessageBoxStyled(MSG_ERR_NOT_ADD_MUSIC + u'\n' + failed, MB_OK | MB_ICONINFORMATION, QString(),
                             nullptr);
    return added;
}

void TFormWizardProject::ButtonClearMusicClick()
{
    ResetMusicPreview();
    if (TempTrackList->Count() == 0 ||
        ShowMessageBoxStyled(MSG_QUE_CLEAR_MUSIC, MB_YESNO | MB_ICONQUESTION, QString(), nullptr) != IDYES)
        return;
    TempTrackList->Clear();
    UpdateTrackList(-1);
}

void TFormWizardProject::ButtonMusicFadersClick()
{
    ResetMusicPreview();
    // Owned by the wizard, so it shows above it; the main window's music row takes the settings at
    // once, as the film will.
    EditMusicListFaders(this, *TempTrackList, &FHost.MusicList());
    UpdateComponents();
}

void TFormWizardProject::DeleteSelectedMusic()
{
    const int32_t i = ListBoxMusic->ItemIndex();
    if (i < 0 || i >= TempTrackList->Count())
        return;
    ResetMusicPreview();
    TempTrackList->DelTrack(i, false);
    UpdateTrackList(i);
}

void TFormWizardProject::MoveSelectedMusic(int32_t Delta)
{
    const int32_t i = ListBoxMusic->ItemIndex();
    const int32_t to = i + Delta;
    if (i < 0 || to < 0 || to >= TempTrackList->Count())
        return;
    ResetMusicPreview();
    TempTrackList->MoveTrack(i, to);
    UpdateTrackList(to);
}

TWizardTransitionKind TFormWizardProject::TransitionKind() const
{
    if (ButtonRndTransition->Checked())
        return TWizardTransitionKind::Random;
    if (ButtonSimpleTransition->Checked() || ButtonDissolvingTransition->Checked() ||
        ButtonArtTransition->Checked())
        return TWizardTransitionKind::Set;
    return TWizardTransitionKind::None;
}

TWizardProjectChoices TFormWizardProject::Choices()
{
    TWizardProjectChoices c;
    c.Files = FileItems;
    c.StartTitle = FirstTitle;
    c.StartTitle.DurationSec = EditTitleBgnDur->Value();
    c.FinishTitle = SecondTitle;
    c.FinishTitle.DurationSec = EditTitleEndDur->Value();
    c.Tracks = TempTrackList.get();
    c.Transitions = TransitionKind();
    if (c.Transitions == TWizardTransitionKind::Set) {
        const QString set = ButtonSimpleTransition->Checked()       ? QStringLiteral("Simple.dat")
                            : ButtonDissolvingTransition->Checked() ? QStringLiteral("Dissolving.dat")
                                                                    : QStringLiteral("Art.dat");
        c.TransitionSet = LoadWizardTransitionSet(ProgramFolder + QStringLiteral("Transitions/") + set,
                                                  FHost.TransitionCatalogueCount());
    }
    c.Effects = ManagerEffects.get();
    return c;
}

void TFormWizardProject::GenerateProject()
{
    TWizardProjectChoices choices = Choices();
    RunProgressEvent(Owner(), [&](TFormProgressEvent *Dialog) {
        GenerateWizardProject(FHost, choices, [Dialog](int32_t Step, int32_t Steps) {
            Dialog->SetProgress(Step, Steps);
            if (Application)
                Application->ProcessMessages();
            // The application's end stops the making like Cancel.
            return !Dialog->Stop && !(Application && Application->Terminated());
        });
    });
}

QStringList TFormWizardProject::MusicFilesFromDialog()
{
    TOpenDialog dialog(this);
    dialog.Options = {ofHideReadOnly, ofEnableSizing, ofAllowMultiSelect, ofFileMustExist, ofPathMustExist};
    dialog.Filter =
        Lang("CAPTION_ALL_MUSIC", u"Музыкальные файлы") +
        QStringLiteral("|*.AAC;*.AC3;*.APE;*.DTS;*.FLAC;*.M4A;*.MKA;*.MP2;*.MP3;*.MPA;*.MPC;*.OFR;*.OGG;"
                       "*.RA;*.TTA;*.WAV;*.WMA");
    dialog.InitialDir = ProgramOptions.FAudioPath;
    if (!dialog.Execute())
        return {};
    QStringList files;
    for (int32_t i = 0; i < dialog.Files().Count(); ++i)
        files.append(dialog.Files()[i]);
    if (!files.isEmpty())
        ProgramOptions.FAudioPath = QFileInfo(files.first()).absolutePath() + u'/';
    return files;
}

void TFormWizardProject::FormCloseQuery(bool &CanClose)
{
    if (ModalResult() == mrOk || (FileItems.empty() && TempTrackList->Count() == 0))
        return;
    // Yes, the box's default answer, keeps the wizard with what the user added, and so do Escape and
    // the box's close: only a click on No leaves.
    CanClose = ShowMessageBox(Lang("MSG_QUE_WIZARD_FILES_LOST",
                                   u"Добавленные файлы будут потеряны. Вернуться к созданию видео?"),
                              MB_YESNO | MB_ICONQUESTION | MB_ESCAPECLOSES) == IDNO;
}

void TFormWizardProject::CloseWizard(TCloseAction &)
{
    if (ModalResult() == mrCancel)
        ReportWizardCancelled(FHost);
}

bool ShowProjectWizard(TProjectWizardHost &Host, TComponent *Owner)
{
    TFormWizardProject form(Owner, Host);
    // The program's title is the wizard's translated caption while it runs, and comes back after.
    struct TTitleBack {
        QString Title = Application ? Application->Title() : QString();
        ~TTitleBack()
        {
            if (Application)
                Application->SetTitle(Title);
        }
    } back;
    if (Application)
        Application->SetTitle(form.Caption());
    if (form.ShowModal() != mrOk)
        return false;
    form.GenerateProject();
    return true;
}
