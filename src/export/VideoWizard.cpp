/*
 * Runs the export window: the user picks a mode, a name and a folder, and the render itself is
 * done by callbacks the caller supplies. ShowVideoWizard builds the form, publishes it in
 * FormVideoWizard and only then copies the parameters in, because FormCreate resets them during
 * construction. The first FormShow applies those parameters, ButtonSaveClick checks the input and
 * asks the caller for permission, and a short timer then launches the job. Preview, progress and
 * the final result come back through free functions that find the form by the global pointer and
 * do nothing while it is null. The job is handed StopProcess, the flag that each new save clears.
 */
#include "src/export/VideoWizard.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/export/ExportUtils.h"
#include "src/export/FormParts.h"
#include "src/export/MCDBurnerExe.h"
#include "src/export/VideoWizardSideForms.h"
#include "src/foundation/AppDataManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "src/presets/QorvVideoPresets.h"

#include <cmath>
#include <exception>

// Set by ShowVideoWizard for as long as its form lives and null otherwise. The notification
// routines below test it before touching the form.
TFormVideoWizard *FormVideoWizard = nullptr;

using namespace exportforms;

namespace
{

// Layout size in pixels. Controls on the right are placed as DesignedWidth minus an offset and
// anchored to the right edge, so their distance from that edge survives a resize.
constexpr int32_t DesignedWidth = 830;
constexpr int32_t DesignedHeight = 655;
// Height of a format row at 96 pixels per inch; FormCreate scales it to the screen.
constexpr int32_t DesignedRowHeight = 36;
// Width of the pictures of the large buttons' image list.
constexpr int32_t LargeGlyphWidth = 56;

// Characters no file name may hold.
const QString NameRefused = QStringLiteral("\"*/:<>?\\|");

TsLabel *MakeLabel(TComponent *Owner, TWinControl *Parent, const char *Name, const QString &Caption)
{
    auto *label = Make<TsLabel>(Owner, Parent, Name);
    label->SetCaption(Caption);
    return label;
}

// The tab itself is hidden, so the user cannot switch pages by hand; the code does it with
// SetActivePage.
TsTabSheet *MakeSheet(TComponent *Owner, TsPageControl *Control, const char *Name)
{
    auto *sheet = new TsTabSheet(Owner);
    sheet->SetName(QLatin1String(Name));
    sheet->SetPageControl(Control);
    sheet->SetTabVisible(false);
    return sheet;
}

// A round state picture of the progress rows.
QImage StatePicture(QRgb Colour)
{
    // Starts fully transparent, so only the disc painted below is visible on whatever colour the
    // row has.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // 7.5 is the centre of pixels 0 to 15, and 36 is the squared radius 6. In row 7, x = 2
            // gives 30.25 + 0.25 = 30.5 and is painted, while x = 1 gives 42.5 and is not, so the
            // disc spans columns 2 to 13.
            const double dx = x - 7.5, dy = y - 7.5;
            if (dx * dx + dy * dy <= 36.0)
                image.setPixel(x, y, Colour);
        }
    return image;
}

// For handlers that must carry on after a failure: the error is written to the log and goes no
// further. Without a log object it is dropped silently.
void LogSwallowed(const char *Routine, const std::exception &E)
{
    if (AppLog)
        AppLog->LogE(QLatin1String(Routine) + QStringLiteral(" exception: ") + QString::fromUtf8(E.what()));
}

// Used from catch (...) blocks, where there is no exception object and so no text to add.
void LogSwallowed(const char *Routine)
{
    if (AppLog)
        AppLog->LogE(QLatin1String(Routine) + QStringLiteral(" exception"));
}

int32_t TextWidthOf(TControl *Control, const QString &Text)
{
    // The bitmap serves only as a text-measuring surface with the control's font; nothing is
    // drawn, so one pixel is enough.
    TBitmap32 measure(1, 1);
    measure.SetFont(Control->Font());
    return measure.TextWidth(Text);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Entry routines

int32_t VideoWizardModeFor(TCreateVideoPreset Preset)
{
    // The result goes into TVideoWizardParams::Mode. FormShow gives 2, 3 and 4 their own buttons,
    // while 1, 5 and 6 all go through the first button, told apart by its Tag. An unlisted preset
    // falls back to 1.
    switch (Preset) {
    case CRV_AVI:
        return 5;
    case CRV_DVD:
        return 4;
    case CRV_DEVICES:
        return 2;
    case CRV_INTERNET:
        return 3;
    case CRV_OTHER:
        return 6;
    default:
        return 1;
    }
}

void InitVideoWizardParams(TVideoWizardParams &Params)
{
    // Assigning a fresh value puts every field back to its default, including any callback left
    // from earlier use.
    Params = TVideoWizardParams();
}

int32_t ShowVideoWizard(TCustomForm *Owner, const TVideoWizardParams &Params)
{
    // The destructor runs on return and on an exception alike. It clears the global before
    // destroying the form, so a notification that arrives during destruction finds no wizard
    // instead of a half-destroyed one.
    struct TOpenWizard {
        std::unique_ptr<TFormVideoWizard> Form;
        ~TOpenWizard()
        {
            FormVideoWizard = nullptr;
            Form.reset();
        }
    } wizard;
    Screen->SetCursor(crHourGlass);
    // Construction reloads the presets and may take a while, hence the hourglass. If it throws,
    // the cursor has to be restored here, since the normal reset below is skipped.
    try {
        wizard.Form = std::make_unique<TFormVideoWizard>(Owner);
    } catch (...) {
        Screen->SetCursor(crDefault);
        throw;
    }
    FormVideoWizard = wizard.Form.get();
    // Must follow construction and precede ShowModal: FormCreate runs inside the constructor and
    // resets this field, and FormShow reads it.
    FormVideoWizard->VideoWizardParams = Params;
    Screen->SetCursor(crDefault);
    return FormVideoWizard->ShowModal();
}

TFormVideoWizard *OpenVideoWizard()
{
    // Null unless a wizard is open at the moment. The caller gets a borrowed pointer that dies
    // when ShowVideoWizard returns.
    return FormVideoWizard;
}

void NotifyVideoWizardFinished(const QString &FileName, bool Success, int32_t Mode)
{
    if (!FormVideoWizard)
        return;
    // Whatever goes wrong while the final page is shown is logged here, so the caller that reports
    // the end of its job never gets an exception from the window.
    try {
        FormVideoWizard->ShowFinal(FileName, Success, Mode);
    } catch (const std::exception &e) {
        LogSwallowed("NotifyVideoWizardFinished", e);
    } catch (...) {
        LogSwallowed("NotifyVideoWizardFinished");
    }
}

void SetVideoWizardPreview(const TBitmap32 &Picture)
{
    // Quietly ignores a picture when no wizard is open or the preview control does not exist.
    if (!FormVideoWizard || !FormVideoWizard->Image32Preview)
        return;
    FormVideoWizard->Image32Preview->SetBitmap(Picture);
    FormVideoWizard->Image32Preview->SetScaleMode(smOptimalScaled);
}

// Row counts from 1 and matches the numbering of the gauges; other rows are ignored.
void SetVideoWizardProgress(int32_t Row, int32_t Done, int32_t Total)
{
    if (!FormVideoWizard || Row < 1 || Row > 4)
        return;
    try {
        TsGauge *gauges[4] = {FormVideoWizard->GaugeProgress1, FormVideoWizard->GaugeProgress2,
                              FormVideoWizard->GaugeProgress3, FormVideoWizard->GaugeProgress4};
        TsGauge *gauge = gauges[Row - 1];
        // Nothing can be computed from an empty total, so the gauge keeps its last position. This
        // also keeps the division below away from zero.
        if (Total == 0)
            return;
        // The share is scaled to the gauge's own maximum: 50 of 200 on a gauge of 1000 gives 0.25
        // * 1000 = 250. The division is done in double, as an integer one would give 0 until the
        // end.
        gauge->SetProgress(int32_t(Round(double(Done) / double(Total) * gauge->MaxValue())));
    } catch (const std::exception &e) {
        LogSwallowed("SetVideoWizardProgress", e);
    }
}

// ---------------------------------------------------------------------------------------------
// Creation

TFormVideoWizard::TFormVideoWizard(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormVideoWizard"));
    SetBorderStyle(bsNone);
    SetPosition(poOwnerFormCenter);
    SetColor(clWhite);
    Font().Name = QStringLiteral("Tahoma");
    Font().Height = 13;
    FontChanged();
    SetBounds(0, 0, DesignedWidth, DesignedHeight);

    // All pages have to exist before DoCreate below, because FormCreate translates them, measures
    // their captions and clicks the first mode button.
    CreateComponents();
    CreateFirstPageComponents();
    CreateProgressPage();
    CreateFinalPage();

    // The handlers are assigned before DoCreate, which fires OnCreate; assigned later, FormCreate
    // would not run.
    OnCreate = [this](TObject *Sender) { FormCreate(Sender); };
    OnDestroy = [this](TObject *Sender) { FormDestroy(Sender); };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
    OnActivate = [this](TObject *Sender) { FormActivate(Sender); };
    OnCloseQuery = [this](TObject *Sender, bool &CanClose) { FormCloseQuery(Sender, CanClose); };
    OnClose = [this](TObject *Sender, TCloseAction &Action) { FormClose(Sender, Action); };
    // Escape does what the page's close button does; a running export stops only by its own button.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject *, uint16_t &Key, TShiftState Shift) {
        // Only a bare Escape counts; with Shift, Ctrl or Alt held the key goes on to the focused
        // control.
        if (Key != VK_ESCAPE || !Shift.Empty())
            return;
        // The enabled test ties Escape to EnableControls: while that has disabled the bottom close
        // button, the key does nothing either.
        if (PageControlMain->ActivePage() == PageFinal)
            ButtonCloseBottom2Click(this);
        else if (PageControlMain->ActivePage() != PageProgress && ButtonCloseBottom1->Enabled())
            ButtonCloseClick(this);
        else
            return;
        // A zero key marks it as handled, so the focused control does not receive it as well.
        Key = 0;
    };
    DoCreate();
}

TFormVideoWizard::~TFormVideoWizard()
{
    // OnDestroy has to fire from this destructor. By the time the base class destructor runs, the
    // members that FormDestroy uses are already gone.
    DoDestroy();
}

void TFormVideoWizard::CreateComponents()
{
    // The frame of the borderless window, behind everything else.
    ShapeBorder = Make<TShape>(this, this, "ShapeBorder");
    // Anchored to all four sides, so the frame follows when FormCreate changes the window height.
    ShapeBorder->SetBounds(0, 0, DesignedWidth, DesignedHeight);
    ShapeBorder->SetAnchors({akLeft, akTop, akRight, akBottom});
    ShapeBorder->Brush().Style = bsClear;
    ShapeBorder->Pen().Color = TColor(0x717171);

    PanelTitle = MakePanel(this, this, "PanelTitle", alTop, 40);
    PanelTitle->SetAlignWithMargins(true);
    // One pixel is left free on the left, top and right so that ShapeBorder shows through; the
    // page control below does the same for the left, right and bottom.
    PanelTitle->Margins().SetBounds(1, 1, 1, 0);
    ImageIconTitle = Make<TImage>(this, PanelTitle, "ImageIconTitle");
    ImageIconTitle->SetBounds(12, 12, 16, 16);
    ImageIconTitle->SetCenter(true);
    // Left empty here: FormShow fills it from the caller's TitleForm.
    LabelTitle = MakeLabel(this, PanelTitle, "LabelTitle", QString());
    LabelTitle->SetBounds(36, 12, 700, 18);
    ButtonClose = MakeButton(this, PanelTitle, "ButtonClose", QString::fromUtf16(u"✕"));
    ButtonClose->SetHint(QString::fromUtf16(u"Закрыть"));
    ButtonClose->SetShowHint(true);
    ButtonClose->SetBounds(DesignedWidth - 44, 6, 36, 28);
    ButtonClose->SetAnchors({akTop, akRight});

    PageControlMain = Make<TsPageControl>(this, this, "PageControlMain");
    PageControlMain->SetAlignWithMargins(true);
    PageControlMain->Margins().SetBounds(1, 0, 1, 1);
    PageControlMain->SetAlign(alClient);
    PageParams = MakeSheet(this, PageControlMain, "PageParams");
    PageProgress = MakeSheet(this, PageControlMain, "PageProgress");
    PageFinal = MakeSheet(this, PageControlMain, "PageFinal");

    // First page: mode buttons on top, the buttons and the name and folder fields at the bottom.
    PanelModes = MakePanel(this, PageParams, "PanelModes", alTop, 56);
    // The three arrays run in parallel, and the loop stores each button in its member through the
    // pointer table. Names, captions and members must stay in the same order.
    const char *modeNames[4] = {"ButtonMode1", "ButtonMode2", "ButtonMode3", "ButtonMode4"};
    const char16_t *modeCaptions[4] = {u"ФОРМАТЫ", u"УСТРОЙСТВА", u"СОЦСЕТИ", u"DVD"};
    TsSpeedButton **modeButtons[4] = {&ButtonMode1, &ButtonMode2, &ButtonMode3, &ButtonMode4};
    for (int i = 0; i < 4; ++i) {
        TsSpeedButton *button =
            MakeButton(this, PanelModes, modeNames[i], QString::fromUtf16(modeCaptions[i]));
        button->SetGroupIndex(1);
        // ButtonMode1Click hands this Tag to SelectMode as the mode number, so the buttons stand
        // for modes 1 to 4. FormShow may change the first button's Tag for modes 5 and 6.
        button->SetTag(i + 1);
        // The left edges fall at 16, 216, 416 and 616; the last button ends at 806, inside the
        // designed width of 830.
        button->SetBounds(16 + i * 200, 8, 190, 40);
        button->OnClick = [this](TObject *Sender) { ButtonMode1Click(Sender); };
        *modeButtons[i] = button;
    }

    PanelBottom = MakePanel(this, PageParams, "PanelBottom", alBottom, 60);
    ButtonBack = MakeButton(this, PanelBottom, "ButtonBack", QString::fromUtf16(u"Назад"));
    ButtonBack->SetBounds(16, 12, 120, 36);
    ButtonBack->SetVisible(false);
    ButtonSave = MakeButton(this, PanelBottom, "ButtonSave", QString::fromUtf16(u"СОХРАНИТЬ ВИДЕО"));
    ButtonSave->SetBounds(DesignedWidth - 420, 12, 240, 36);
    ButtonSave->SetAnchors({akTop, akRight});
    ButtonSave->OnClick = [this](TObject *Sender) { ButtonSaveClick(Sender); };
    ButtonCloseBottom1 = MakeButton(this, PanelBottom, "ButtonCloseBottom1", QString::fromUtf16(u"ОТМЕНА"));
    ButtonCloseBottom1->SetBounds(DesignedWidth - 170, 12, 150, 36);
    ButtonCloseBottom1->SetAnchors({akTop, akRight});
    ButtonCloseBottom1->OnClick = [this](TObject *Sender) { ButtonCloseClick(Sender); };

    PanelFileName = MakePanel(this, PageParams, "PanelFileName", alBottom, 64);
    LabelFileName =
        MakeLabel(this, PanelFileName, "LabelFileName", QString::fromUtf16(u"Назовите ваше видео:"));
    LabelFileName->SetBounds(16, 4, 380, 18);
    // The panel draws the field's frame: its skin section is switched to PANEL_EDIT_FOCUS and back
    // as the edit gains and loses focus. The edit must therefore stay a direct child of it, since
    // EditPanelOf looks only at the parent.
    PanelEditFileName = MakePanel(this, PanelFileName, "PanelEditFileName", alNone, 30);
    PanelEditFileName->SetBounds(16, 24, 380, 30);
    PanelEditFileName->SkinData().SetSkinSection(QStringLiteral("PANEL_EDIT"));
    EditFileName = Make<TsEdit>(this, PanelEditFileName, "EditFileName");
    EditFileName->SetText(QStringLiteral("Project Name"));
    EditFileName->SetMaxLength(150);
    EditFileName->SetAlignWithMargins(true);
    EditFileName->SetAlign(alClient);
    LabelPath = MakeLabel(this, PanelFileName, "LabelPath", QString::fromUtf16(u"Куда сохранить файл:"));
    LabelPath->SetBounds(412, 4, 300, 18);
    PanelEditPath = MakePanel(this, PanelFileName, "PanelEditPath", alNone, 30);
    PanelEditPath->SetBounds(412, 24, 300, 30);
    PanelEditPath->SkinData().SetSkinSection(QStringLiteral("PANEL_EDIT"));
    EditPath = Make<TsEdit>(this, PanelEditPath, "EditPath");
    EditPath->SetAlignWithMargins(true);
    EditPath->SetAlign(alClient);
    ButtonSelectPath = MakeButton(this, PanelFileName, "ButtonSelectPath", QString::fromUtf16(u"Обзор"));
    ButtonSelectPath->SetBounds(720, 24, 90, 30);
    ButtonSelectPath->OnClick = [this](TObject *Sender) { ButtonSelectPathClick(Sender); };

    PageControlModes = Make<TsPageControl>(this, PageParams, "PageControlModes");
    PageControlModes->SetAlign(alClient);
    PageModeFormat = MakeSheet(this, PageControlModes, "PageModeFormat");
    PageModeDVD = MakeSheet(this, PageControlModes, "PageModeDVD");
    PageModeList = MakeSheet(this, PageControlModes, "PageModeList");

    // Both fields share the focus handlers, which work out the right frame from Sender.
    for (TsEdit *edit : {EditFileName, EditPath}) {
        edit->OnEnter = [this](TObject *Sender) { EditFileNameEnter(Sender); };
        edit->OnExit = [this](TObject *Sender) { EditFileNameExit(Sender); };
    }
    // The key filters differ because a folder may contain slashes and one colon, and a name may
    // not.
    EditFileName->OnKeyPress = [this](TObject *Sender, QChar &Key) { EditFileNameKeyPress(Sender, Key); };
    EditPath->OnKeyPress = [this](TObject *Sender, QChar &Key) { EditPathKeyPress(Sender, Key); };

    TimerStartConvert = new TTimer(this);
    TimerStartConvert->SetName(QStringLiteral("TimerStartConvert"));
    // The three timers are created switched off. This one is armed by ButtonSaveClick and switches
    // itself off on its first tick.
    TimerStartConvert->SetEnabled(false);
    TimerStartConvert->SetInterval(50);
    TimerStartConvert->SetOnTimer([this](TObject *Sender) { TimerStartConvertTimer(Sender); });
    TimerProgressUpdate = new TTimer(this);
    TimerProgressUpdate->SetName(QStringLiteral("TimerProgressUpdate"));
    TimerProgressUpdate->SetEnabled(false);
    TimerProgressUpdate->SetInterval(50);
    TimerProgressUpdate->SetOnTimer([this](TObject *Sender) { TimerProgressUpdateTimer(Sender); });
    TimerFinishConvert = new TTimer(this);
    TimerFinishConvert->SetName(QStringLiteral("TimerFinishConvert"));
    TimerFinishConvert->SetEnabled(false);
    TimerFinishConvert->SetInterval(50);
    TimerFinishConvert->SetOnTimer([this](TObject *Sender) { TimerFinishConvertTimer(Sender); });

    SaveDialogISO = new TSaveDialog(this);
    SaveDialogISO->SetName(QStringLiteral("SaveDialogISO"));
    SaveDialogISO->DefaultExt = QStringLiteral("iso");
    SaveDialogISO->Filter = QString::fromUtf16(u"Файлы образов ISO (*.iso)|*.iso");
    // With ofOverwritePrompt the dialog itself asks before an existing image is replaced.
    SaveDialogISO->Options = {ofHideReadOnly, ofEnableSizing, ofOverwritePrompt, ofPathMustExist};

    // The window is dragged by its title, border, panels and labels.
    for (TControl *control :
         std::initializer_list<TControl *>{ShapeBorder, PanelTitle, LabelTitle, PanelModes, PanelBottom,
                                           PanelFileName, LabelFileName, LabelPath}) {
        control->OnMouseDown = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                      int32_t Y) { LabelTitleMouseDown(Sender, Button, Shift, X, Y); };
        control->OnMouseMove = [this](TObject *Sender, TShiftState Shift, int32_t X, int32_t Y) {
            LabelTitleMouseMove(Sender, Shift, X, Y);
        };
        control->OnMouseUp = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                    int32_t Y) { LabelTitleMouseUp(Sender, Button, Shift, X, Y); };
    }
    ButtonClose->OnClick = [this](TObject *Sender) { ButtonCloseClick(Sender); };
    // A double click on the icon closes the window, as on a standard Windows title bar.
    ImageIconTitle->OnDblClick = [this](TObject *Sender) { ButtonCloseClick(Sender); };
}

void TFormVideoWizard::CreateProgressPage()
{
    // The bottom and top panels are aligned to their edges, and the preview created last takes the
    // space left between them.
    PanelProgressBottom = MakePanel(this, PageProgress, "PanelProgressBottom", alBottom, 60);
    ButtonCancelConvert =
        MakeButton(this, PanelProgressBottom, "ButtonCancelConvert", QString::fromUtf16(u"ОСТАНОВИТЬ"));
    ButtonCancelConvert->SetBounds(DesignedWidth - 220, 12, 200, 36);
    ButtonCancelConvert->SetAnchors({akTop, akRight});
    ButtonCancelConvert->OnClick = [this](TObject *Sender) { ButtonCancelConvertClick(Sender); };

    PanelProgressGroup = MakePanel(this, PageProgress, "PanelProgressGroup", alTop, 230);
    PanelProgressGroup->SetAlignWithMargins(true);
    PanelProgressGroup->Margins().SetBounds(16, 16, 16, 8);

    const char16_t *captions[4] = {u"Подготовка файлов:", u"Создание аудио-потока:",
                                   u"Создание видео-потока:", u"Запись DVD:"};
    // These tables of member addresses let one loop build four identical rows. An entry out of
    // place would connect a row's gauge or label to the wrong member.
    TsPanel **panels[4] = {&PanelProgress1, &PanelProgress2, &PanelProgress3, &PanelProgress4};
    TsLabel **labels[4] = {&LabelProgress1, &LabelProgress2, &LabelProgress3, &LabelProgress4};
    TImage **states[4] = {&ImageProgress1, &ImageProgress2, &ImageProgress3, &ImageProgress4};
    TsGauge **gauges[4] = {&GaugeProgress1, &GaugeProgress2, &GaugeProgress3, &GaugeProgress4};
    TsLabel **percents[4] = {&LabelProgressTitle1, &LabelProgressTitle2, &LabelProgressTitle3,
                             &LabelProgressTitle4};
    for (int i = 0; i < 4; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        // The joined name is a temporary that lasts to the end of this statement, so its constData
        // pointer must not be kept for later.
        TsPanel *row = MakePanel(this, PanelProgressGroup, ("PanelProgress" + n).constData(), alTop, 40);
        // Controls aligned to the top stack in order of their Top, so 0, 40, 80 and 120 keep the
        // rows in sequence.
        row->SetTop(i * 40);
        *panels[i] = row;
        TImage *state = Make<TImage>(this, row, ("ImageProgress" + n).constData());
        state->SetBounds(0, 12, 16, 16);
        state->SetCenter(true);
        *states[i] = state;
        TsLabel *label =
            MakeLabel(this, row, ("LabelProgress" + n).constData(), QString::fromUtf16(captions[i]));
        label->SetBounds(24, 12, 170, 18);
        *labels[i] = label;
        TsGauge *gauge = Make<TsGauge>(this, row, ("GaugeProgress" + n).constData());
        // A thousand steps rather than a hundred let the bar move by tenths of a percent. Code
        // that sets progress scales by MaxValue instead of assuming this number.
        gauge->SetMaxValue(1000);
        gauge->SetShowText(false);
        gauge->SetBounds(220, 10, 480, 20);
        gauge->SetAnchors({akLeft, akTop, akRight});
        *gauges[i] = gauge;
        TsLabel *percent = MakeLabel(this, row, ("LabelProgressTitle" + n).constData(), QStringLiteral("0%"));
        percent->SetBounds(716, 12, 60, 18);
        percent->SetAnchors({akTop, akRight});
        *percents[i] = percent;
    }
    // This image and ImageProgressRec are hidden: they hold the green and the red state picture
    // instead of displaying them.
    ImageProgressDone = Make<TImage>(this, PanelProgressGroup, "ImageProgressDone");
    ImageProgressDone->SetPicture(StatePicture(0xFF2EA043));
    ImageProgressDone->SetVisible(false);
    ImageProgressRec = Make<TImage>(this, PanelProgressGroup, "ImageProgressRec");
    ImageProgressRec->SetPicture(StatePicture(0xFFD03030));
    ImageProgressRec->SetVisible(false);

    PanelTimeProgress = MakePanel(this, PanelProgressGroup, "PanelTimeProgress", alBottom, 24);
    PanelTimeProgress->SetAlignWithMargins(true);
    PanelTimeProgress->Margins().SetBounds(0, 8, 0, 0);
    LabelTimeProgressLeft = MakeLabel(this, PanelTimeProgress, "LabelTimeProgressLeft",
                                      QString::fromUtf16(u"Общее время: 00:00:00"));
    LabelTimeProgressLeft->SetBounds(0, 4, 360, 18);
    LabelTimeProgressRight = MakeLabel(this, PanelTimeProgress, "LabelTimeProgressRight",
                                       QString::fromUtf16(u"Осталось: 00:00:00"));
    LabelTimeProgressRight->SetBounds(400, 4, 360, 18);
    LabelTimeProgressRight->SetAnchors({akTop, akRight});

    Image32Preview = Make<TImage32>(this, PageProgress, "Image32Preview");
    Image32Preview->SetAlignWithMargins(true);
    Image32Preview->Margins().SetBounds(16, 8, 16, 8);
    Image32Preview->SetAlign(alClient);
    // SetVideoWizardPreview sets the same mode again with each new picture.
    Image32Preview->SetScaleMode(smOptimalScaled);
    Image32Preview->SetBitmapAlign(baCenter);
}

void TFormVideoWizard::CreateFinalPage()
{
    PanelFinalBottom = MakePanel(this, PageFinal, "PanelFinalBottom", alBottom, 60);
    ButtonCloseBottom2 =
        MakeButton(this, PanelFinalBottom, "ButtonCloseBottom2", QString::fromUtf16(u"ЗАКРЫТЬ"));
    ButtonCloseBottom2->SetBounds(DesignedWidth - 170, 12, 150, 36);
    ButtonCloseBottom2->SetAnchors({akTop, akRight});
    ButtonCloseBottom2->OnClick = [this](TObject *Sender) { ButtonCloseBottom2Click(Sender); };

    LabelTitlePageFinal =
        MakeLabel(this, PageFinal, "LabelTitlePageFinal", QString::fromUtf16(u"Сохранение видео завершено"));
    LabelTitlePageFinal->Font().Height = 20;
    LabelTitlePageFinal->Font().Style.Include(fsBold);
    LabelTitlePageFinal->FontChanged();
    LabelTitlePageFinal->SetAlignWithMargins(true);
    LabelTitlePageFinal->Margins().SetBounds(16, 32, 16, 8);
    LabelTitlePageFinal->SetAlign(alTop);
    LabelTitlePageFinal->SetAlignment(taCenter);

    PanelFinalButtons = MakePanel(this, PageFinal, "PanelFinalButtons", alNone, 230);
    // Created unaligned and moved down first, so that once aligned to the top it stacks below the
    // title label instead of above it.
    PanelFinalButtons->SetTop(100);
    PanelFinalButtons->SetAlign(alTop);
    PanelFinalButtons->SetAlignWithMargins(true);
    PanelFinalButtons->Margins().SetBounds(16, 16, 16, 8);
    ButtonFinalOpen1 = MakeButton(this, PanelFinalButtons, "ButtonFinalOpen1",
                                  QString::fromUtf16(u"ОТКРЫТЬ СОЗДАННОЕ ВИДЕО"));
    ButtonFinalOpen1->SetHeight(48);
    ButtonFinalOpen1->SetAlignWithMargins(true);
    ButtonFinalOpen1->Margins().SetBounds(200, 16, 200, 0);
    ButtonFinalOpen1->SetAlign(alTop);
    ButtonFinalOpen1->OnClick = [this](TObject *Sender) { ButtonFinalOpen1Click(Sender); };
    ButtonFinalOpen2 = MakeButton(this, PanelFinalButtons, "ButtonFinalOpen2",
                                  QString::fromUtf16(u"ОТКРЫТЬ ПАПКУ С ФАЙЛОМ"));
    ButtonFinalOpen2->SetHeight(48);
    // A Top greater than that of the first button keeps this one second when both are aligned to
    // the top.
    ButtonFinalOpen2->SetTop(100);
    ButtonFinalOpen2->SetAlignWithMargins(true);
    ButtonFinalOpen2->Margins().SetBounds(200, 16, 200, 0);
    ButtonFinalOpen2->SetAlign(alTop);
    ButtonFinalOpen2->OnClick = [this](TObject *Sender) { ButtonFinalOpen2Click(Sender); };

    LabelInfoCodecs = MakeLabel(this, PageFinal, "LabelInfoCodecs",
                                QString::fromUtf16(u"Что делать, если видео не открывается?"));
    LabelInfoCodecs->SetBounds(16, 420, 400, 18);
    LabelInfoCodecs->OnClick = [this](TObject *Sender) { LabelInfoCodecsClick(Sender); };
    LabelInfoBorders = MakeLabel(this, PageFinal, "LabelInfoBorders",
                                 QString::fromUtf16(u"Как убрать чёрные полосы по краям видео?"));
    LabelInfoBorders->SetBounds(16, 444, 400, 18);
    LabelInfoBorders->OnClick = [this](TObject *Sender) { LabelInfoBordersClick(Sender); };
    // The two labels act as links: hand cursor, underline and link colour are set by hand, and
    // FontChanged makes the edited font take effect.
    for (TsLabel *link : {LabelInfoCodecs, LabelInfoBorders}) {
        link->SetCursor(crHandPoint);
        link->Font().Style.Include(fsUnderline);
        link->Font().Color = TColor(0xDE862E);
        link->FontChanged();
    }
}

void TFormVideoWizard::FormCreate(TObject *)
{
    // Runs from DoCreate inside the constructor, before the caller's parameters are known.
    // Translation comes first because the widths computed below depend on the final captions.
    TranslateForm(this, QStringLiteral("VERSION240"));

    // The list is created outside the try block, so it exists even if loading the names fails; the
    // wizard then opens without them.
    AssociateCtgNamesList = std::make_unique<TStringList>();
    try {
        LoadCategoryNames();
    } catch (const std::exception &e) {
        LogSwallowed("TFormVideoWizard.FormCreate", e);
    }

    // Widths that follow the translated captions.
    ButtonSelectPath->SetWidth(TextWidthOf(ButtonSelectPath, ButtonSelectPath->Caption()) + 20);
    // Room for the text, the 56 pixel picture and 16 pixels of spacing, that is 72 pixels beyond
    // the caption's width.
    ButtonBack->SetWidth(TextWidthOf(ButtonBack, ButtonBack->Caption()) + LargeGlyphWidth + 16);
    // Adds about a tenth for longer translations. The division is an integer one: 170 / 10 * 11 =
    // 187, and a label starting at 24 then ends at 211, just short of the gauge at 220.
    const int32_t rowLabelWidth = LabelProgress1->Width() / 10 * 11;
    for (TsLabel *label : {LabelProgress1, LabelProgress2, LabelProgress3, LabelProgress4})
        label->SetWidth(rowLabelWidth);

    *StopProcess = false;
    // This reset is the reason ShowVideoWizard assigns the caller's parameters only after the
    // constructor has returned.
    InitVideoWizardParams(VideoWizardParams);
    DefaultPreviewProject = std::make_unique<TBitmap32>();
    ActiveDevice = std::make_unique<Qorv::TDevicePresets>(nullptr);
    IsTitleMoving = false;
    // These two flags make the work of FormShow and FormActivate happen once, however often the
    // window is shown or activated again.
    FirstShow = true;
    FirstActive = true;
    ErrorLoad = false;
    StartProgressTime = 0;
    VideoRemaining.Reset();
    UpdatingComponents = 0;

    PageControlMain->SetActivePage(PageParams);
    PageControlModes->SetActivePage(PageModeFormat);
    AdditionalDevice = nullptr;
    LastSelectionInModes.fill(-1);
    IsShowingFinal = false;
    FinalFileMode = 0;
    FinalFileName.clear();
    ListBoxSelection = std::make_unique<TBitmap32>();
    ListBoxMoving = std::make_unique<TBitmap32>();

    if (ComboBoxDVDType) {
        ComboBoxDVDType->Items().Clear();
        ComboBoxDVDType->Items().Add(CAPTION_VW_ITEM_DVD_1);
        ComboBoxDVDType->Items().Add(CAPTION_VW_ITEM_DVD_2);
        ComboBoxDVDType->SetItemIndex(0);
    }

    // The presets are loaded and the fixed groups renamed before ButtonMode1 is clicked below, so
    // the first mode is selected with the database already in place.
    PresetsPath = ProgramFolder + QStringLiteral("Presets2/");
    Qorv::ReloadPresetDatabase(PresetsPath, QString());
    RenameFixedGroups();

    // Gives the path field its starting value. A folder named by the caller replaces it later, in
    // FormShow.
    LoadOutputFolder();
    // The window opens 55 pixels lower than it was laid out; the aligned pages and the anchored
    // frame adjust.
    SetHeight(600);
    // Goes through ButtonMode1Click, which both presses the button and selects mode 1. FormShow
    // selects again once the caller's mode is known.
    ButtonMode1->Click();
    // At 96 pixels per inch a row is 36 high, at 120 it is 45 and at 144 it is 54.
    if (ListBoxFormats)
        ListBoxFormats->SetItemHeight(int32_t(Round(Screen->PixelsPerInch() / 96.0 * DesignedRowHeight)));
}

void TFormVideoWizard::FormDestroy(TObject *)
{
    Screen->SetCursor(crDefault);
    // Runs first, while EditPath still holds the user's folder.
    SaveOutputFolder();
    // The timers are stopped before the objects below are freed, so no tick can reach them halfway
    // through.
    TimerStartConvert->SetEnabled(false);
    TimerProgressUpdate->SetEnabled(false);
    TimerFinishConvert->SetEnabled(false);
    // The DVD steps may still talk to the recorder while they clean up.
    ActionsDVD.reset();
    // Freed by hand to fix the order, after the DVD steps, although the form was passed as its
    // owner. The pointer is then cleared because Burner() takes a non-null value for a working
    // recorder.
    delete MCDBurner;
    MCDBurner = nullptr;
    DefaultPreviewProject.reset();
    ActiveDevice.reset();
    ListBoxSelection.reset();
    ListBoxMoving.reset();
    AssociateCtgNamesList.reset();
}

TMCDBurnerExe *TFormVideoWizard::Burner()
{
    // The recorder is created on first use and kept until FormDestroy. A failed attempt is logged
    // and leaves the pointer null, so the caller must be ready for null and the next call tries
    // again.
    if (MCDBurner)
        return MCDBurner;
    try {
        // The unique_ptr owns the recorder during setup: if a setting throws, it is destroyed and
        // never reaches MCDBurner half configured.
        auto burner = std::make_unique<TMCDBurnerExe>(this);
        burner->SetName(QStringLiteral("MCDBurner"));
        burner->SetUDFBridge(false);
        burner->SetReplaceFile(true);
        burner->SetFinalizeDisc(true);
        burner->SetISO9660v1999FS(true);
        burner->SetJolietFileSystem(false);
        burner->SetOnWriteDone([this](TObject *Sender, uint8_t DeviceId, bool WriteFailed) {
            MCDBurnerWriteDone(Sender, DeviceId, WriteFailed);
        });
        // Ownership passes to the raw member only after every setting has succeeded.
        MCDBurner = burner.release();
    } catch (const std::exception &e) {
        LogSwallowed("TFormVideoWizard.Burner", e);
    }
    return MCDBurner;
}

void TFormVideoWizard::MCDBurnerWriteDone(TObject *, uint8_t, bool WriteFailed)
{
    // A report that arrives after the DVD steps are gone, or when they were never made, is
    // dropped.
    if (ActionsDVD)
        ActionsDVD->OnBurnFinish(WriteFailed);
}

void TFormVideoWizard::ListBurners()
{
    // Existing steps are used when there are any; otherwise a temporary object fills in for this
    // one call.
    if (ActionsDVD) {
        ActionsDVD->InitializationBurner();
        return;
    }
    // Steps without a working folder make no folders, so nothing is left behind.
    TActionsVideoWizardDVD steps(*this, QString());
    steps.InitializationBurner();
}

void TFormVideoWizard::ClearBurners()
{
    ComboBoxBurner->Items().Clear();
}

void TFormVideoWizard::AddBurner(const QString &Name)
{
    ComboBoxBurner->Items().Add(Name);
}

int32_t TFormVideoWizard::BurnerCount() const
{
    return ComboBoxBurner->Items().Count();
}

int32_t TFormVideoWizard::BurnerIndex() const
{
    return ComboBoxBurner->ItemIndex();
}

void TFormVideoWizard::SetBurnerIndex(int32_t Index)
{
    ComboBoxBurner->SetItemIndex(Index);
}

void TFormVideoWizard::SetBurnersEnabled(bool Enabled)
{
    ComboBoxBurner->SetEnabled(Enabled);
}

QString TFormVideoWizard::ISOFileName() const
{
    return SaveDialogISO->FileName;
}

void TFormVideoWizard::SetISOFileName(const QString &FileName)
{
    SaveDialogISO->FileName = FileName;
}

bool TFormVideoWizard::ExecuteISODialog()
{
    return SaveDialogISO->Execute();
}

bool TFormVideoWizard::BrowseForFolder(const QString &Title, QString &Folder)
{
    // The leading :: selects the global function; without it the name would resolve to this
    // method. An empty result leaves Folder as it was, so the caller can keep its old value after
    // false.
    const QString chosen = ::BrowseForFolder(this, Title, Folder);
    if (chosen.isEmpty())
        return false;
    Folder = chosen;
    return true;
}

void TFormVideoWizard::SetBurnProgress(int32_t Percent)
{
    // Percent is scaled to the gauge's maximum: 37 gives 0.37 * 1000 = 370.
    GaugeProgress4->SetProgress(int32_t(Round(Percent / 100.0 * GaugeProgress4->MaxValue())));
}

int32_t TFormVideoWizard::MessageBox(const QString &Text, uint32_t Flags)
{
    TMessageDialogStyle style;
    InitMessageDialogStyle(style);
    // Naming the wizard as owner ties the box to this window rather than to the program's main
    // one.
    style.Owner = this;
    return ShowMessageBoxStyled(Text, Flags, QString(), &style);
}

// ---------------------------------------------------------------------------------------------
// First show and activation

void TFormVideoWizard::FormShow(TObject *)
{
    if (!FirstShow)
        return;
    // Cleared before the callbacks run, so a repeated show event during them cannot start the
    // preparation again.
    FirstShow = false;

    // A result other than 0 means that preparation failed. The second callback is then skipped,
    // and the wizard closes as soon as it is activated.
    if (VideoWizardParams.OnPrepareConvertEvent1 && VideoWizardParams.OnPrepareConvertEvent1(this) != 0)
        ErrorLoad = true;
    if (!ErrorLoad && VideoWizardParams.OnPrepareConvertEvent2) {
        // Result 1 stops the wizard, 2 forces mode 3 and 3 forces mode 4; anything else keeps the
        // caller's mode. It has to run before the switch on Mode at the end.
        switch (VideoWizardParams.OnPrepareConvertEvent2(this)) {
        case 1:
            ErrorLoad = true;
            break;
        case 2:
            VideoWizardParams.Mode = 3;
            break;
        case 3:
            VideoWizardParams.Mode = 4;
            break;
        default:
            break;
        }
    }
    // The window is not closed from within its own show event. It is parked off the screen at one
    // pixel in size, the rest of this method still runs, and FormActivate closes it.
    if (ErrorLoad)
        SetBounds(-10000, -10000, 1, 1);

    if (VideoWizardParams.TitleIcon16x16 && VideoWizardParams.TitleIcon16x16->Graphic())
        ImageIconTitle->SetPicture(VideoWizardParams.TitleIcon16x16->Graphic()->ToImage());
    if (VideoWizardParams.ProjectPreview) {
        // The wizard works on its own copy, so setting the resampler does not alter the caller's
        // bitmap. The linear resampler smooths the picture when it is scaled.
        DefaultPreviewProject->Assign(*VideoWizardParams.ProjectPreview);
        DefaultPreviewProject->SetResampler(std::make_unique<TLinearResampler>());
    }

    // Without a data manager there are no DVD steps, and ButtonSaveClick then refuses to start in
    // DVD mode.
    if (VideoWizardParams.AppDataManager) {
        // A temporary folder given by the caller wins; otherwise one is obtained from the data
        // manager. ButtonSaveClick later passes the same path to the burn check.
        if (VideoWizardParams.DefaultTempDVDPath.isEmpty())
            VideoWizardParams.DefaultTempDVDPath =
                VideoWizardParams.AppDataManager->AddPath(QStringLiteral("TempConv"));
        ActionsDVD = std::make_unique<TActionsVideoWizardDVD>(*this, VideoWizardParams.DefaultTempDVDPath);
    }

    EditFileName->SetText(VideoWizardParams.ProjectFileName);
    // An empty OutputFolder keeps the folder that LoadOutputFolder found. The trailing delimiter
    // is added so that a file name can follow directly.
    if (!VideoWizardParams.OutputFolder.isEmpty())
        EditPath->SetText(IncludeTrailingPathDelimiter(VideoWizardParams.OutputFolder));
    SetCaption(VideoWizardParams.TitleForm);
    LabelTitle->SetCaption(VideoWizardParams.TitleForm);

    // Focus is a convenience only: a window that refuses it is logged and the show goes on. The
    // DVD case below does not call this.
    auto focusName = [this] {
        try {
            if (EditFileName->CanFocus())
                EditFileName->SetFocus();
        } catch (const std::exception &e) {
            LogSwallowed("TFormVideoWizard.FormShow", e);
        }
    };
    switch (VideoWizardParams.Mode) {
    case 2:
        ButtonMode2->Click();
        focusName();
        break;
    case 3:
        ButtonMode3->Click();
        focusName();
        break;
    case 4:
        ButtonMode4->Click();
        break;
    default: {
        const int32_t mode = VideoWizardParams.Mode;
        // Modes 5 and 6 have no button of their own, so the first button carries their number in
        // its Tag for the click; other values become 1.
        ButtonMode1->SetTag(mode == 5 || mode == 6 ? mode : 1);
        ButtonMode1->Click();
        focusName();
        // Mode 6 applies to the opening only. Once it is selected, the Tag returns to 1, so a
        // later click on this button selects mode 1, whereas mode 5 stays in the Tag.
        if (mode == 6) {
            VideoWizardParams.Mode = 1;
            ButtonMode1->SetTag(1);
        }
        break;
    }
    }

    // Comes last, when the captions, the folder and the mode are already in place for the caller
    // to see or change.
    if (VideoWizardParams.OnShowEvent)
        VideoWizardParams.OnShowEvent(this);
}

void TFormVideoWizard::FormActivate(TObject *)
{
    if (!FirstActive)
        return;
    // Cleared before CloseWizard, which hides the window only when this flag is false.
    FirstActive = false;
    if (ErrorLoad)
        CloseWizard(vwrClosed);
}

// ---------------------------------------------------------------------------------------------
// Mode buttons, name and folder

void TFormVideoWizard::ButtonMode1Click(TObject *Sender)
{
    // Any sender other than a speed button gives null and is ignored.
    auto *pressed = dynamic_cast<TsSpeedButton *>(static_cast<TComponent *>(Sender));
    if (!pressed)
        return;
    // Every button is set explicitly, so exactly one is down even if the click came from code.
    // ButtonSaveClick reads ButtonMode4->Down() to recognise DVD mode.
    for (TsSpeedButton *button : {ButtonMode1, ButtonMode2, ButtonMode3, ButtonMode4})
        button->SetDown(button == pressed);
    // The mode comes from the Tag rather than the button's position, which lets the first button
    // stand for modes 1, 5 or 6.
    SelectMode(int32_t(pressed->Tag()), -1);
}

TsPanel *TFormVideoWizard::EditPanelOf(TObject *Sender) const
{
    auto *control = dynamic_cast<TControl *>(static_cast<TComponent *>(Sender));
    // Null when the sender is no control or its parent is not a panel; the callers then leave the
    // skin alone.
    return control ? dynamic_cast<TsPanel *>(control->Parent()) : nullptr;
}

void TFormVideoWizard::EditFileNameEnter(TObject *Sender)
{
    if (TsPanel *panel = EditPanelOf(Sender))
        panel->SkinData().SetSkinSection(QStringLiteral("PANEL_EDIT_FOCUS"));
}

void TFormVideoWizard::EditFileNameExit(TObject *Sender)
{
    if (TsPanel *panel = EditPanelOf(Sender))
        panel->SkinData().SetSkinSection(QStringLiteral("PANEL_EDIT"));
    // Only the name is refilled: a blank one returns to the project's name, while an emptied
    // folder stays empty and is reported on save.
    if (static_cast<TComponent *>(Sender) == EditFileName && EditFileName->Text().trimmed().isEmpty())
        EditFileName->SetText(VideoWizardParams.ProjectFileName);
}

void TFormVideoWizard::EditFileNameKeyPress(TObject *, QChar &Key)
{
    // Replacing the key with a null character swallows it, so the refused character never appears
    // in the field.
    if (NameRefused.contains(Key))
        Key = QChar();
}

void TFormVideoWizard::EditPathKeyPress(TObject *, QChar &Key)
{
    // As in a name, except that "/" separates folders here; one colon may stand.
    if (Key == QLatin1Char('/'))
        return;
    // The first colon passes, as in "C:"; a second one is swallowed because the text already holds
    // one.
    if (Key == QLatin1Char(':')) {
        if (EditPath->Text().contains(Key))
            Key = QChar();
        return;
    }
    if (NameRefused.contains(Key))
        Key = QChar();
}

void TFormVideoWizard::ButtonSelectPathClick(TObject *)
{
    // The dialog gets the current folder, and cancelling it returns an empty string that leaves
    // the field unchanged.
    const QString folder = ::BrowseForFolder(this, CAPTION_VW_SELECT_PATH, EditPath->Text());
    if (!folder.isEmpty())
        EditPath->SetText(folder);
}

void TFormVideoWizard::LoadOutputFolder()
{
    QString folder;
    // The videos folder is the default and the home folder the fallback. The field is filled
    // before the registry is read, so it keeps this value if reading fails.
    if (!GetSystemFolderPath(TSystemFolder::Videos, folder))
        GetSystemFolderPath(TSystemFolder::Home, folder);
    EditPath->SetText(folder);
    try {
        TRegistry registry;
        if (OpenSettingsKey(&registry)) {
            // The form's name is part of the value name, giving "FormVideoWizardPath1".
            // SaveOutputFolder writes under the same name, so the two must change together.
            const QString name = Name() + QStringLiteral("Path1");
            if (registry.ValueExists(name)) {
                const QString stored = registry.ReadString(name);
                // A remembered folder that has since been removed or unplugged is ignored in
                // favour of the default.
                if (DirectoryExists(stored))
                    EditPath->SetText(stored);
            }
        }
    } catch (const std::exception &e) {
        LogSwallowed("TFormVideoWizard.LoadOutputFolder", e);
    }
}

void TFormVideoWizard::SaveOutputFolder()
{
    // A caller that named the folder keeps the user's choice itself.
    if (!VideoWizardParams.OutputFolder.isEmpty())
        return;
    try {
        // Runs while the form is being destroyed, so a registry failure is only logged and does
        // not interrupt the cleanup.
        TRegistry registry;
        if (OpenSettingsKey(&registry))
            registry.WriteString(Name() + QStringLiteral("Path1"), EditPath->Text());
    } catch (const std::exception &e) {
        LogSwallowed("TFormVideoWizard.SaveOutputFolder", e);
    }
}

void TFormVideoWizard::EnableControls(bool Value)
{
    // The null test allows for buttons that have not been created. The close button in the title
    // bar is not in the list and stays as it is.
    for (TControl *control :
         std::initializer_list<TControl *>{ButtonBack, ButtonSave, ButtonCloseBottom1, ButtonMode1,
                                           ButtonMode2, ButtonMode3, ButtonMode4, ButtonFormatSettings})
        if (control)
            control->SetEnabled(Value);
}

// ---------------------------------------------------------------------------------------------
// Saving

int32_t TFormVideoWizard::Message(const QString &Text)
{
    TMessageDialogStyle style;
    InitMessageDialogStyle(style);
    style.Owner = this;
    return ShowMessageBoxStyled(Text, MB_OK | MB_ICONINFORMATION, QString(), &style);
}

int32_t TFormVideoWizard::Question(const QString &Text, uint32_t Buttons)
{
    TMessageDialogStyle style;
    InitMessageDialogStyle(style);
    style.Owner = this;
    return ShowMessageBoxStyled(Text, Buttons | MB_ICONQUESTION, QString(), &style);
}

bool TFormVideoWizard::IsUserSiteDevice() const
{
    return ActiveDevice && ContainsTextNoCase(QStringLiteral("usersite"), ActiveDevice->SpecLabel);
}

void TFormVideoWizard::ButtonSaveClick(TObject *)
{
    // Progress, the stop flag and the final-page flag are left over from a previous export in the
    // same window. A stop flag still set would reach the new job as a request to stop.
    ResetProgress();
    *StopProcess = false;
    IsShowingFinal = false;

    // On the list page the button renders nothing: it opens the selected device, if the browser
    // exists, and the user presses it again from the page that follows.
    if (PageControlModes->ActivePage() == PageModeList) {
        if (BrowserDevices)
            ChooseBrowserDevice(BrowserDevices->SelectedImage());
        return;
    }

    // No device or no default preset leaves preset null and the extension empty. The check before
    // the callbacks below keeps such a save from starting.
    const int32_t presetIndex = ActiveDevice ? ActiveDevice->GetDefaultPreset() : -1;
    Qorv::TPreset *preset = presetIndex >= 0 ? ActiveDevice->GetPreset(presetIndex) : nullptr;
    const QString extension = preset ? preset->OO.FileExt : QString();
    QString folder = EditPath->Text();
    // The folder "/home/me/Videos", the name "Trip" and the extension "mp4" give
    // "/home/me/Videos/Trip.mp4". The DVD branch and the user-site branch below replace this
    // value.
    QString outputFile =
        IncludeTrailingPathDelimiter(folder) + EditFileName->Text() + QLatin1Char('.') + extension;

    if (PageControlModes->ActivePage() == PageModeFormat) {
        if (folder.trimmed().isEmpty()) {
            Message(MSG_VW_INF_PATH_EMPTY);
            return;
        }
        // Refuses a path made only of dots, such as "..". Dots are removed from a copy, so
        // "./films" leaves "/films" and passes.
        if (QString(folder).remove(QLatin1Char('.')).trimmed().isEmpty()) {
            Message(MSG_VW_INF_NO_CORRECT_PATH);
            return;
        }
        if (EditFileName->Text().trimmed().isEmpty()) {
            Message(MSG_VW_INF_FILENAME_EMPTY);
            return;
        }
        if (!DirectoryExists(folder)) {
            // Only Yes goes on to create the folder; No and Cancel both return to the page.
            if (Question(MSG_VW_QUE_PATH_NOT_EXIST, MB_YESNOCANCEL) != IDYES)
                return;
            if (!ForceFolderPath(folder)) {
                Message(MSG_VW_INF_PATH_NOT_CREATE);
                return;
            }
        }
        // This kind of device gets a folder of its own inside the chosen one, and the file takes
        // the same lower-case name, made fit for a file system.
        if (IsUserSiteDevice()) {
            const QString name = MakeSafeFileName(EditFileName->Text()).toLower();
            const QString own = MakeUniqueFolderPath(folder, name, QString());
            if (!ForceFolderPath(own)) {
                Message(MSG_VW_INF_PATH_NOT_CREATE);
                return;
            }
            // Joined without a delimiter, so this relies on MakeUniqueFolderPath returning a path
            // that already ends in one.
            outputFile = own + name + QLatin1Char('.') + extension;
        }
        // The question is skipped when the caller asks it itself, so the user is not asked twice.
        if (!VideoWizardParams.CallerAsksReplace && FileExists(outputFile)) {
            const QString text =
                QString(MSG_VW_QUE_REPLACE_FILE).replace(QStringLiteral("%s"), ExtractFileName(outputFile));
            if (Question(text, MB_YESNO) != IDYES)
                return;
        }
    } else if (ButtonMode4->Down()) {
        // The DVD steps decide and name the file the job renders; without them nothing starts.
        if (!ActionsDVD)
            return;
        bool allowed = false;
        // The list row decides the kind of output: 0 burns a disc, 1 saves folders and 2 saves an
        // ISO image. With no row selected, allowed stays false and nothing starts.
        switch (ListBoxFormats->ItemIndex()) {
        case 0:
            allowed = ActionsDVD->CanStartBurnDVD(VideoWizardParams.DefaultTempDVDPath);
            break;
        case 1:
            allowed = ActionsDVD->CanStartSaveFolders();
            break;
        case 2:
            allowed = ActionsDVD->CanStartSaveToISO();
            break;
        default:
            break;
        }
        if (!allowed)
            return;
        // Must follow the CanStart call, since the steps settle the file name there. The name and
        // folder typed on the first page are not used in this mode.
        outputFile = ActionsDVD->GetDstVobFileName();
    }

    // Both callbacks and a preset are required; if one is absent the method ends with the first
    // page still showing.
    if (!VideoWizardParams.OnCanStartConvertEvent || !VideoWizardParams.OnStartConvertEvent || !preset)
        return;
    // The caller has the last word. Its refusal leaves the wizard on the first page, because the
    // switch to the progress page comes only afterwards.
    if (!VideoWizardParams.OnCanStartConvertEvent(this, outputFile, preset, int32_t(ListBoxFormats->Tag()),
                                                  VideoWizardParams.LogoActive))
        return;
    PageControlMain->SetActivePage(PageProgress);
    // Called by hand because changing the page from code does not raise the control's change
    // event.
    PageControlMainChange(PageControlMain);
    // The start time and the estimate are reset before the progress timer is switched on, so its
    // first tick does not count from an earlier run.
    StartProgressTime = GetTickCount();
    VideoRemaining.Reset();
    TimerProgressUpdate->SetEnabled(true);
    // Switching off and on again restarts the full 50 ms interval. The job starts from the timer
    // and not from this handler, which gives the progress page a chance to appear first.
    TimerStartConvert->SetEnabled(false);
    TimerStartConvert->SetEnabled(true);
}

void TFormVideoWizard::TimerStartConvertTimer(TObject *)
{
    // Switched off before the callback, so the job is started once even if it runs for long and
    // lets timer messages through.
    TimerStartConvert->SetEnabled(false);
    if (VideoWizardParams.OnStartConvertEvent)
        VideoWizardParams.OnStartConvertEvent(this, StopProcess);
}

// ---------------------------------------------------------------------------------------------
// Closing and dragging

void TFormVideoWizard::CloseWizard(TModalResult Result)
{
    // The window vanishes at once, before the rest of the closing is done. It is left visible on
    // the progress page and before its first activation.
    if (PageControlMain->ActivePage() != PageProgress && !FirstActive)
        Hide();
    // In a modal window this ends ShowModal with Result. Otherwise Close() is needed, and the
    // value is set again afterwards so that it still holds Result once closing is done.
    SetModalResult(Result);
    if (!Modal()) {
        Close();
        SetModalResult(Result);
    }
}

void TFormVideoWizard::ButtonCloseClick(TObject *)
{
    // Closing from the final page counts as done, just like that page's own button; from any other
    // page it counts as closed without a result.
    CloseWizard(PageControlMain->ActivePage() == PageFinal ? vwrDone : vwrClosed);
}

void TFormVideoWizard::ButtonCloseBottom2Click(TObject *)
{
    CloseWizard(vwrDone);
}

void TFormVideoWizard::LabelTitleMouseDown(TObject *, TMouseButton, TShiftState, int32_t, int32_t)
{
    // A window that is maximized or minimized is not dragged.
    if (WindowState() != wsNormal)
        return;
    IsTitleMoving = true;
    // The window and cursor positions at the press are the fixed base for the whole drag.
    TitleFirstPosForm = Point(Left(), Top());
    TitleFirstPointCursor = Mouse->CursorPos();
    TitleLastPoint = TitleFirstPointCursor;
}

void TFormVideoWizard::LabelTitleMouseMove(TObject *, TShiftState, int32_t, int32_t)
{
    if (!IsTitleMoving)
        return;
    const TPoint cursor = Mouse->CursorPos();
    // Moving the window can itself produce mouse-move events while the cursor stands still; those
    // are skipped.
    if (cursor == TitleLastPoint)
        return;
    TitleLastPoint = cursor;
    // The offset is taken from the start of the drag, not from the last step, so no error builds
    // up. A window at (100, 50) pressed at (300, 60) moves to (140, 65) when the cursor reaches
    // (340, 75).
    SetBounds(TitleFirstPosForm.X + cursor.X - TitleFirstPointCursor.X,
              TitleFirstPosForm.Y + cursor.Y - TitleFirstPointCursor.Y, Width(), Height());
}

void TFormVideoWizard::LabelTitleMouseUp(TObject *, TMouseButton, TShiftState, int32_t, int32_t)
{
    IsTitleMoving = false;
}
