/*
 * Runs the modal dialog that sets a camera's recording folder, frame size, rate, flip and picture
 * controls. Choices go at once to the camera held by the shared TCaptureGraph and are mirrored in
 * RecordOptions, a private copy of the caller's options, so the picture changes while the dialog
 * is open. ShowWebCamSettings creates the form, Prepare notes the starting mode and flip and fills
 * the lists, and after ShowModal, Finish either stores the copy or puts the camera back.
 * FUpdating, FCamReadOption and FFolderEditing tell the handlers whether a change comes from the
 * user or from the code, so they must be set around programmatic changes.
 */
#include "src/mediapanels/WebcamSettings.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/cutting/FormParts.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/mediapanels/WebcamRecording.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>

using cutting::Make;

namespace
{

// The one dialog that may exist, not owned here: ShowWebCamSettings sets it and the form's
// destructor clears it, so it does not dangle even when Prepare throws.
TFormWebCamSettings *OpenDialog = nullptr;
// Set by CloseWebCamSettings and kept after the dialog is gone, until the next ShowWebCamSettings
// that opens one. It makes a cancelled Finish leave the camera alone.
bool DeviceLost = false;

// Key goes through Latin-1 and Default through UTF-16, so only Default may hold Cyrillic text.
QString SettingsLang(const char *Key, const char16_t *Default)
{
    return ReadLangString(QStringLiteral("FormWebCamSettings"), QLatin1String(Key),
                          QString::fromUtf16(Default));
}

using applog::LogE;

void SetLabelColor(TsLabel *L, TColor Color)
{
    L->Font().Color = Color;
    L->Invalidate();
}

// RAII for the dialog's own changes of its lists and flip boxes.
struct TUpdating {
    // The destructor writes false, not the former value. Two of these on the same flag must not
    // nest, or the inner one would end the guard of the outer one early.
    bool &Flag;
    explicit TUpdating(bool &F) : Flag(F) { Flag = true; }
    ~TUpdating() { Flag = false; }
};

// Indexed by control id, in the same order as Names in the constructor. The row index is handed to
// the camera as the id, so a swapped entry would label one control with the name of another.
const char16_t *const RowTexts[ccControlCount] = {u"Экспозиция", u"Яркость",       u"Контрастность",
                                                  u"Оттенок",    u"Насыщенность",  u"Резкость",
                                                  u"Гамма",      u"Баланс белого", u"Усиление"};

} // namespace

// Shortens a folder path for display by replacing middle folders with "...". Fits decides the
// width, which keeps the function free of fonts and controls. The result is for showing only, as
// it no longer names a real folder.
QString ShortOutputFolder(const QString &Path, const std::function<bool(const QString &)> &Fits)
{
    if (Fits(Path))
        return Path;
    // A trailing slash gives an empty last part, which is dropped: "C:/one/two/three/four/"
    // becomes five parts, with N = 4 for "four".
    QStringList Parts = Path.split(QLatin1Char('/'));
    if (!Parts.isEmpty() && Parts.last().isEmpty())
        Parts.removeLast();
    // With a root and at most one folder there is no middle to leave out, so the path is returned
    // even when it is too wide.
    if (Parts.size() <= 2)
        return Path;
    const int N = int(Parts.size()) - 1;
    const QString Head = Parts[0] + QStringLiteral("/") + Parts[1] + QStringLiteral("/.../");
    QString Tail, Kept;
    // Adds folders from the end for as long as the text fits. With the five parts above it tries
    // "C:/one/.../four/", then "C:/one/.../three/four/". K stops at 3 because part 2 must stay
    // hidden for the dots to stand for something.
    for (int K = N; K >= 3; --K) {
        Tail = Parts[K] + QLatin1Char('/') + Tail;
        if (!Fits(Head + Tail))
            break;
        Kept = Tail;
    }
    if (!Kept.isEmpty())
        return Head + Kept;
    // Reached when not even the last folder fits behind the first two parts, or when there are
    // just three parts: "C:/one/two/" gives "C:/.../two/". This last form is not measured and may
    // still be too wide.
    return Parts[0] + QStringLiteral("/.../") + Parts[N] + QLatin1Char('/');
}

// Builds the controls in code and connects their handlers; nothing is read from a camera until
// Prepare.
TFormWebCamSettings::TFormWebCamSettings(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormWebCamSettings"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetCaption(SettingsLang("CAPTION", u"Настройки веб-камеры"));
    SetClientWidth(598);
    SetClientHeight(490);

    GrBoxRecordOptions = Make<TsPanel>(this, this, "GrBoxRecordOptions");
    GrBoxRecordOptions->SetShowCaption(false);
    GrBoxRecordOptions->SetBounds(8, 8, 582, 120);
    GrBoxRecordOptionsCaption = Make<TsLabel>(this, GrBoxRecordOptions, "GrBoxRecordOptionsCaption");
    GrBoxRecordOptionsCaption->SetCaption(SettingsLang("GROUP_RECORD", u"Настройки записи"));
    GrBoxRecordOptionsCaption->SetBounds(8, 4, 300, 18);
    LblPathCaption = Make<TsLabel>(this, GrBoxRecordOptions, "LblPathCaption");
    LblPathCaption->SetCaption(SettingsLang("LABEL_PATH", u"Папка для записи"));
    LblPathCaption->SetBounds(8, 32, 150, 20);
    EditFolderOutput = Make<TsEdit>(this, GrBoxRecordOptions, "EditFolderOutput");
    EditFolderOutput->SetBounds(160, 28, 370, 24);
    SelectPathButton = Make<TsBitBtn>(this, GrBoxRecordOptions, "SelectPathButton");
    SelectPathButton->SetCaption(QStringLiteral("..."));
    SelectPathButton->SetHint(SettingsLang("HINT_SELECT_PATH", u"Выбрать папку"));
    SelectPathButton->SetShowHint(true);
    SelectPathButton->SetBounds(536, 28, 36, 24);
    LblFrameSizeCaption = Make<TsLabel>(this, GrBoxRecordOptions, "LblFrameSizeCaption");
    LblFrameSizeCaption->SetCaption(SettingsLang("LABEL_FRAME_SIZE", u"Размер кадра"));
    LblFrameSizeCaption->SetBounds(8, 64, 150, 20);
    cboVideoModes = Make<TsComboBox>(this, GrBoxRecordOptions, "cboVideoModes");
    cboVideoModes->SetStyle(csDropDownList);
    cboVideoModes->SetBounds(160, 60, 140, 26);
    LblFPSCaption = Make<TsLabel>(this, GrBoxRecordOptions, "LblFPSCaption");
    LblFPSCaption->SetCaption(SettingsLang("LABEL_FPS", u"Макс. частота кадров"));
    LblFPSCaption->SetBounds(310, 64, 160, 20);
    cboVideoFPS = Make<TsComboBox>(this, GrBoxRecordOptions, "cboVideoFPS");
    cboVideoFPS->SetStyle(csDropDownList);
    cboVideoFPS->SetBounds(472, 60, 100, 26);
    PanelFlip = Make<TsPanel>(this, GrBoxRecordOptions, "PanelFlip");
    PanelFlip->SetBevelOuter(bvNone);
    PanelFlip->SetShowCaption(false);
    PanelFlip->SetBounds(8, 90, 566, 26);
    PanelFlip->SetVisible(false);
    chkHorizFlip = Make<TsCheckBox>(this, PanelFlip, "chkHorizFlip");
    chkHorizFlip->SetCaption(SettingsLang("CHK_HORIZ_FLIP", u"Отразить по горизонтали"));
    chkHorizFlip->SetBounds(0, 2, 260, 22);
    chkVertFlip = Make<TsCheckBox>(this, PanelFlip, "chkVertFlip");
    chkVertFlip->SetCaption(SettingsLang("CHK_VERT_FLIP", u"Отразить по вертикали"));
    chkVertFlip->SetBounds(280, 2, 260, 22);

    GrBoxCamOptions = Make<TsPanel>(this, this, "GrBoxCamOptions");
    GrBoxCamOptions->SetShowCaption(false);
    GrBoxCamOptions->SetBounds(8, 134, 582, 306);
    auto *CamCaption = Make<TsLabel>(this, GrBoxCamOptions, "GrBoxCamOptionsCaption");
    CamCaption->SetCaption(SettingsLang("GROUP_CAMERA", u"Настройки камеры"));
    CamCaption->SetBounds(8, 4, 300, 18);
    static const char *const Names[ccControlCount] = {"Exposure", "Brightness",   "Contrast",
                                                      "Hue",      "Saturation",   "Sharpness",
                                                      "Gamma",    "WhiteBalance", "Gain"};
    // One row per camera control, 31 pixels apart. The ninth row starts at 26 + 8 * 31 = 274 and
    // its bar ends at 302, just inside the 306 pixel panel, so another row would need a taller
    // panel and form.
    for (int32_t C = 0; C < ccControlCount; ++C) {
        TControlRow &R = Rows[size_t(C)];
        const QByteArray N(Names[C]);
        const int32_t Top = 26 + C * 31;
        R.Label = Make<TsLabel>(this, GrBoxCamOptions, ("Label" + N).constData());
        R.Label->SetCaption(SettingsLang(("LABEL_" + N.toUpper()).constData(), RowTexts[C]));
        R.Label->SetBounds(8, Top + 4, 150, 20);
        R.TrkBar = Make<TsTrackBar>(this, GrBoxCamOptions, ("TrkBar" + N).constData());
        R.TrkBar->SetBounds(160, Top, 320, 28);
        R.TrkBar->SetMin(0);
        R.TrkBar->SetMax(100);
        R.TrkBar->SetPosition(50);
        R.TrkBar->SetFrequency(5);
        R.ChkAuto = Make<TsCheckBox>(this, GrBoxCamOptions, ("ChkAuto" + N).constData());
        R.ChkAuto->SetCaption(SettingsLang("CHK_AUTO", u"Авто"));
        R.ChkAuto->SetBounds(490, Top + 4, 80, 20);
        // Connected after the row's starting values are set. The handler walks the whole of Rows,
        // and the later rows have no controls yet, so a change fired during this loop would reach
        // missing bars.
        R.TrkBar->OnChange = [this](TObject *S) { TrkBarExposureChange(S); };
        R.ChkAuto->OnClick = [this](TObject *S) { TrkBarExposureChange(S); };
    }

    ButtonResetOptions = Make<TsBitBtn>(this, this, "ButtonResetOptions");
    ButtonResetOptions->SetCaption(SettingsLang("BUTTON_RESET", u"По умолчанию"));
    ButtonResetOptions->SetHint(SettingsLang("HINT_RESET", u"Сбросить настройки камеры"));
    ButtonResetOptions->SetShowHint(true);
    ButtonResetOptions->SetBounds(8, 450, 150, 32);
    ButtonApply = Make<TsBitBtn>(this, this, "ButtonApply");
    ButtonApply->SetCaption(SettingsLang("BUTTON_APPLY", u"Сохранить"));
    ButtonApply->SetBounds(370, 450, 106, 32);
    ButtonClose = Make<TsBitBtn>(this, this, "ButtonClose");
    ButtonClose->SetCaption(SettingsLang("BUTTON_CLOSE", u"Отмена"));
    ButtonClose->SetCancel(true);
    ButtonClose->SetModalResult(mrCancel);
    ButtonClose->SetBounds(484, 450, 106, 32);

    ButtonApply->OnClick = [this](TObject *S) { ButtonApplyClick(S); };
    ButtonResetOptions->OnClick = [this](TObject *S) { ButtonResetOptionsClick(S); };
    cboVideoModes->OnChange = [this](TObject *S) { cboVideoModesChange(S); };
    cboVideoFPS->OnChange = [this](TObject *S) { cboVideoFPSChange(S); };
    chkHorizFlip->OnClick = [this](TObject *S) { chkHorizFlipClick(S); };
    // Both flip boxes share one handler, since it reads the two together and sends them as one
    // mode.
    chkVertFlip->OnClick = [this](TObject *S) { chkHorizFlipClick(S); };
    EditFolderOutput->OnChange = [this](TObject *S) { EditFolderOutputChange(S); };
    EditFolderOutput->OnEnter = [this](TObject *S) { EditFolderOutputEnter(S); };
    EditFolderOutput->OnExit = [this](TObject *S) { EditFolderOutputExit(S); };
    EditFolderOutput->OnDblClick = [this](TObject *S) { SelectPathButtonClick(S); };
    SelectPathButton->OnClick = [this](TObject *S) { SelectPathButtonClick(S); };
    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION935"));
    DoCreate();
}

TFormWebCamSettings::~TFormWebCamSettings()
{
    if (OpenDialog == this)
        OpenDialog = nullptr;
}

// The camera of the graph, but only while the graph is on the device being set up; otherwise null,
// which the callers take as nothing to do. This keeps settings for one camera from reaching
// another.
TCamera *TFormWebCamSettings::Camera() const
{
    TCaptureGraph &G = TCaptureGraph::Instance();
    return G.DeviceName() == RecordOptions.VideoDevice ? G.Camera() : nullptr;
}

int32_t TFormWebCamSettings::FlipFromBoxes() const
{
    return (chkHorizFlip->Checked() ? fmHorizontal : 0) | (chkVertFlip->Checked() ? fmVertical : 0);
}

void TFormWebCamSettings::CheckFlipBoxes(int32_t Mode)
{
    TUpdating U(FUpdating);
    chkHorizFlip->SetChecked((Mode & fmHorizontal) != 0);
    chkVertFlip->SetChecked((Mode & fmVertical) != 0);
}

// Takes the starting state and fills the dialog; it must run before ShowModal. The mode, flip and
// heights are noted first, because InitVideoModes can change the camera and shrink the form.
void TFormWebCamSettings::Prepare(const TPreviewPanel *Preview, bool Recording, const TRecordOptions &Options)
{
    TCaptureGraph &G = TCaptureGraph::Instance();
    RecordOptions = Options;
    GrBoxRecordOptionsHeight = GrBoxRecordOptions->Height();
    FormHeight = Height();
    FStartMode = G.GetCurrentVideoMode(RecordOptions.VideoDevice);
    // Keeps the two low bits, the ones the boxes stand for, so that Finish can compare the value
    // with FlipFromBoxes.
    FStartFlip = Options.FFlipMode & 3;
    CheckFlipBoxes(FStartFlip);
    FRecording = Recording;
    // Size and rate are locked during a recording; flip, picture controls and folder stay usable.
    cboVideoModes->SetEnabled(!Recording);
    cboVideoFPS->SetEnabled(!Recording);
    if (Recording)
        for (TsLabel *L : {GrBoxRecordOptionsCaption, LblFrameSizeCaption, LblFPSCaption})
            SetLabelColor(L, clGray);
    FApplySettings = false;
    ShowOutputFolder(RecordOptions.Path);
    FPreview = Preview ? *Preview : TPreviewPanel{};
    InitVideoModes();
    if (cboVideoModes->ItemIndex() < 0 && cboVideoModes->Items().Count() > 0)
        cboVideoModes->SetItemIndex(0);
    // Comes after InitVideoModes, which may have to create the graph first: without it Camera() is
    // null and the control rows would stay unread.
    GetCamOptions(false);
}

// Ends the dialog and returns true only when the user applied. Options is written in that case
// alone; after a cancel it still holds the values from before the dialog, which is what the
// restore below relies on.
bool TFormWebCamSettings::Finish(TRecordOptions &Options)
{
    TCaptureGraph &G = TCaptureGraph::Instance();
    if (FApplySettings) {
        Options = RecordOptions;
        // RecordOptions.FFlipMode is not updated while the dialog is open, so the boxes are the
        // source for the flip.
        Options.FFlipMode = FlipFromBoxes();
        Options.FieldsReset = false;
        SaveRecordOptions();
        return true;
    }
    // Changes reached the camera at once, so a cancel has to undo them. That is skipped when the
    // camera was not found, was lost under the dialog, or the graph has moved to another device.
    if (FCameraFound && !DeviceLost && G.DeviceName() == Options.VideoDevice) {
        const std::optional<TCameraFormat> Now = G.GetCurrentVideoMode(Options.VideoDevice);
        const bool SizeChanged =
            FStartMode && Now &&
            FrameSizeText(FStartMode->Width, FStartMode->Height) != FrameSizeText(Now->Width, Now->Height);
        // The mode is set again only when size or flip differs, which spares the preview an
        // interruption after a plain cancel. Without a known starting mode, just the flip can be
        // put back.
        if (SizeChanged || FStartFlip != FlipFromBoxes()) {
            if (FStartMode)
                G.SetVideoMode(*FStartMode, FStartFlip, FPreview.Paint ? &FPreview : nullptr);
            else
                G.SetFlipMode(Options.VideoDevice, FStartFlip, FPreview.Paint ? &FPreview : nullptr);
        }
        G.SaveCamOptions(Options);
    }
    return false;
}

// Opens the graph on the chosen camera when needed and lists its frame sizes. cboVideoModes and
// G.FVideoModeTypes are filled in step, so a list index is also the index of its capability;
// anything that adds to one must add to the other.
void TFormWebCamSettings::InitVideoModes()
{
    TCaptureGraph &G = TCaptureGraph::Instance();
    ButtonApply->SetEnabled(false);
    ButtonResetOptions->SetEnabled(false);
    try {
        TUpdating U(FUpdating);
        cboVideoModes->Items().Clear();
        G.FVideoModeTypes.clear();
        int32_t Chosen = -1;
        const QString &Name = RecordOptions.VideoDevice;
        if (!Name.isEmpty()) {
            TCaptureDevice D;
            FCameraFound = G.Devices().Find(ckVideo, Name, D);
            ButtonApply->SetEnabled(FCameraFound);
            ButtonResetOptions->SetEnabled(FCameraFound);
            if (!G.HasGraph() || G.DeviceName() != Name)
                G.CreateGraph(Name, FPreview.Paint ? &FPreview : nullptr, true);
            TCameraFormat Cur;
            if (TCamera *C = Camera(); C && C->CurrentFormat(Cur)) {
                // The stored size is preferred, and the camera's current one is used when none is
                // stored. If the wanted text is not listed, the first entry is selected below.
                const QString Wanted = RecordOptions.FrameSizeName.isEmpty()
                                           ? FrameSizeText(Cur.Width, Cur.Height)
                                           : RecordOptions.FrameSizeName;
                for (const TCameraFormat &F : ListedFrameSizes(C->Formats(), Cur.FourCC)) {
                    const QString T = FrameSizeText(F.Width, F.Height);
                    cboVideoModes->Items().Add(T);
                    G.FVideoModeTypes.push_back(F);
                    if (Chosen < 0 && T == Wanted)
                        Chosen = cboVideoModes->Items().Count() - 1;
                }
            }
        }
        if (cboVideoModes->Items().Count() > 0)
            cboVideoModes->SetItemIndex(Chosen >= 0 ? Chosen : 0);
    } catch (const std::exception &E) {
        LogE(QStringLiteral("InitVideoModes: ") + QString::fromUtf8(E.what()));
    }
    // Called once the guard above has ended: with FUpdating still set the handler would just empty
    // the rate list and return.
    cboVideoModesChange(this);
    VideoModesOldIndex = cboVideoModes->ItemIndex();
}

// Shows the flip boxes the camera supports and closes the gap when there are none. A hidden box is
// also unchecked, so FlipFromBoxes cannot ask for a flip the camera lacks.
void TFormWebCamSettings::UpdateFlipRow(TCamera &C)
{
    const int32_t Caps = C.FlipCaps();
    {
        TUpdating U(FUpdating);
        for (auto [Box, Bit] : {std::pair{chkHorizFlip, fmHorizontal}, std::pair{chkVertFlip, fmVertical}}) {
            Box->SetVisible((Caps & Bit) != 0);
            if (!Box->Visible())
                Box->SetChecked(false);
        }
    }
    const bool Shown = chkHorizFlip->Visible() || chkVertFlip->Visible();
    PanelFlip->SetVisible(Shown);
    // Heights are worked out from those noted in Prepare, not from the current ones, so repeated
    // calls do not shrink the form further. At the built sizes a hidden row gives 120 - 26 = 94,
    // and the camera panel moves up from 134 to 8 + 94 + 6 = 108.
    const int32_t Less = Shown ? 0 : PanelFlip->Height();
    GrBoxRecordOptions->SetHeight(GrBoxRecordOptionsHeight - Less);
    SetHeight(FormHeight - Less);
    GrBoxCamOptions->SetTop(GrBoxRecordOptions->Top() + GrBoxRecordOptions->Height() + 6);
}

// Applies the selected frame size, then refreshes what depends on it: flip row, rate list and, if
// it is gone, the graph. A refused size is reported and the previous one is selected again.
void TFormWebCamSettings::cboVideoModesChange(TObject *)
{
    TCaptureGraph &G = TCaptureGraph::Instance();
    // Read before the list is emptied, so the same position can be chosen again in the new list.
    const int32_t OldFPSIndex = cboVideoFPS->ItemIndex();
    const int32_t I = cboVideoModes->ItemIndex();
    TCamera *C = Camera();
    if (FUpdating || !C || I < 0 || size_t(I) >= G.FVideoModeTypes.size()) {
        cboVideoFPS->Items().Clear();
        return;
    }
    try {
        const TCameraFormat Entry = G.FVideoModeTypes[size_t(I)];
        TCameraFormat Cur;
        const bool HasCur = C->CurrentFormat(Cur);
        bool Ok = true;
        // The size on show needs no change (while recording the camera is the recorder's).
        if (!HasCur || Cur.Width != Entry.Width || Cur.Height != Entry.Height) {
            const bool WasRunning = G.Running();
            G.Stop();
            // First tries the new size with the current pixel format and frame duration, then with
            // the first duration of the listed capability. A duration of 0 is passed when none is
            // known.
            Ok = HasCur && C->SetFormat(Cur.FourCC, Entry.Width, Entry.Height,
                                        Cur.Intervals.empty() ? 0 : Cur.Intervals.front());
            if (!Ok)
                Ok = C->SetFormat(Entry.FourCC, Entry.Width, Entry.Height,
                                  Entry.Intervals.empty() ? 0 : Entry.Intervals.front());
            if (!Ok) {
                LogE(QStringLiteral("The camera refused %1").arg(FrameSizeText(Entry.Width, Entry.Height)));
                ShowMessageBox(SettingsLang("MSG_MODE_NOT_APPLY", u"Не удалось установить данный режим."),
                               MB_OK | MB_ICONINFORMATION);
                if (VideoModesOldIndex >= 0 && size_t(VideoModesOldIndex) < G.FVideoModeTypes.size()) {
                    TUpdating U(FUpdating);
                    cboVideoModes->SetItemIndex(VideoModesOldIndex);
                    const TCameraFormat &Old = G.FVideoModeTypes[size_t(VideoModesOldIndex)];
                    C->SetFormat(Old.FourCC, Old.Width, Old.Height,
                                 Old.Intervals.empty() ? 0 : Old.Intervals.front());
                }
            }
            // The preview resumes only if it was running before, and not during a recording.
            if (WasRunning && !FRecording)
                G.Run();
        }
        if (Ok) {
            TCameraFormat Now;
            // The size is read back from the camera, which may differ from the one asked for; the
            // listed text is kept as the name used to find the entry next time.
            RecordOptions.FrameSize =
                C->CurrentFormat(Now) ? QPoint(Now.Width, Now.Height) : QPoint(Entry.Width, Entry.Height);
            RecordOptions.FrameSizeName = cboVideoModes->Items()[I];
            VideoModesOldIndex = I;
        }

        UpdateFlipRow(*C);
        if (chkHorizFlip->Visible() || chkVertFlip->Visible()) {
            // Replaces the two flip bits and keeps the camera's other mode bits. The boxes are
            // then set from what the camera reports, so they show the flip in force.
            const int32_t Mode = (C->FlipMode() & 0xFC) | FlipFromBoxes();
            G.SetFlipMode(RecordOptions.VideoDevice, Mode, nullptr);
            CheckFlipBoxes(C->FlipMode());
        }
        // The rates of the size's own capability; a duration of 0 is left out.
        {
            TUpdating U(FUpdating);
            cboVideoFPS->Items().Clear();
            // Uses the list's present index rather than I, because a refused size has moved the
            // selection back.
            for (const QString &T : FrameRateTexts(G.FVideoModeTypes[size_t(cboVideoModes->ItemIndex())]))
                cboVideoFPS->Items().Add(T);
            const int32_t Count = cboVideoFPS->Items().Count();
            int32_t Sel = cboVideoFPS->Items().IndexOf(QString::number(RecordOptions.FPS));
            if (Sel < 0 && Count > 0) {
                // When the wanted rate is not offered, the old list position is kept if it exists,
                // else the last entry is taken. With 30 wanted, rates 60 and 15 and old position
                // 1, the choice is 15. An empty list leaves RecordOptions.FPS as it was.
                Sel = OldFPSIndex >= 0 && OldFPSIndex < Count ? OldFPSIndex : Count - 1;
                RecordOptions.FPS = cboVideoFPS->Items()[Sel].toInt();
            }
            cboVideoFPS->SetItemIndex(Sel);
        }
        if (!G.HasGraph())
            G.CreateGraph(RecordOptions.VideoDevice, FPreview.Paint ? &FPreview : nullptr, true);
    } catch (const std::exception &E) {
        LogE(QStringLiteral("cboVideoModesChange: ") + QString::fromUtf8(E.what()));
    }
}

void TFormWebCamSettings::cboVideoFPSChange(TObject *)
{
    if (FUpdating)
        return;
    const int32_t I = cboVideoFPS->ItemIndex();
    const QString T = I >= 0 ? cboVideoFPS->Items()[I] : QString();
    // -1 stands for no rate chosen; the recording options treat a rate below 1 as 30.
    RecordOptions.FPS = T.isEmpty() ? -1 : T.toInt();
}

void TFormWebCamSettings::chkHorizFlipClick(TObject *)
{
    TCamera *C = Camera();
    if (FUpdating || !C || cboVideoModes->ItemIndex() < 0)
        return;
    try {
        UpdateFlipRow(*C);
        if (chkHorizFlip->Visible() || chkVertFlip->Visible()) {
            TCaptureGraph::Instance().SetFlipMode(RecordOptions.VideoDevice, FlipFromBoxes(), nullptr);
            CheckFlipBoxes(C->FlipMode());
        }
    } catch (const std::exception &E) {
        LogE(QStringLiteral("chkHorizFlipClick: ") + QString::fromUtf8(E.what()));
    }
}

// Fills the control rows from the camera, with its current values or, for Reset, with the driver's
// defaults, which are then written to the camera.
void TFormWebCamSettings::GetCamOptions(bool Reset)
{
    TCamera *C = Camera();
    if (!C)
        return;
    // Moving the bars below can fire their handlers. While this is set they only copy into
    // RecordOptions, so half-filled rows are not sent to the camera.
    FCamReadOption = true;
    try {
        for (int32_t Id = 0; Id < ccControlCount; ++Id) {
            TControlRow &R = Rows[size_t(Id)];
            if (Reset)
                R.ChkAuto->SetChecked(false);
            // Grey until the row proves usable; a row left by the continue below stays grey.
            SetLabelColor(R.Label, clGray);
            TCameraRange Range;
            TControlBar Bar;
            // A step of 0 some drivers report leaves the control out rather than dividing by it.
            R.Enabled = C->GetRange(Id, Range) && ControlBarFor(Range, Bar);
            R.TrkBar->SetEnabled(R.Enabled);
            if (!R.Enabled) {
                R.ChkAuto->SetVisible(false);
                continue;
            }
            R.TrkBar->SetMin(Bar.Min);
            R.TrkBar->SetMax(Bar.Max);
            R.TrkBar->SetFrequency(Bar.Frequency);
            // The tag keeps the step, because the bar counts in steps: with a step of 10, a value
            // of 250 is position 25, and saving turns it back with 25 * 10.
            R.TrkBar->SetTag(Range.Step);
            // The box is offered only when the control can be both automatic and manual, as
            // otherwise there is nothing to choose.
            R.ChkAuto->SetVisible(Range.Flags == (cfAuto | cfManual));
            if (!Reset) {
                int32_t Value = 0, Flags = 0;
                if (C->Get(Id, Value, Flags)) {
                    R.TrkBar->SetPosition(Value / Range.Step);
                    // White balance counts as automatic for any flag other than manual; the other
                    // controls need exactly cfAuto.
                    R.ChkAuto->SetChecked(Id == ccWhiteBalance ? Flags != cfManual : Flags == cfAuto);
                }
            } else {
                R.TrkBar->SetPosition(Range.Default / Range.Step);
                R.ChkAuto->SetChecked(R.ChkAuto->Visible());
            }
            SetLabelColor(R.Label, clWindowText);
        }
        TrkBarExposureChange(this);
    } catch (const std::exception &E) {
        LogE(QStringLiteral("GetCamOptions: ") + QString::fromUtf8(E.what()));
    }
    // Cleared outside the try, so an exception cannot leave the bars cut off from the camera. It
    // also has to precede the save, which returns at once while the flag is set.
    FCamReadOption = false;
    if (Reset)
        SaveCamOptions();
}

void TFormWebCamSettings::SaveCamOptions()
{
    TCamera *C = Camera();
    if (FCamReadOption || !C)
        return;
    for (int32_t Id = 0; Id < ccControlCount; ++Id) {
        const TControlRow &R = Rows[size_t(Id)];
        if (!R.Enabled)
            continue;
        // Each control has its own try, so one the driver rejects does not keep the rest from
        // being set.
        try {
            C->Set(Id, R.TrkBar->Position() * int32_t(R.TrkBar->Tag()),
                   R.ChkAuto->Checked() ? cfAuto : cfManual);
        } catch (const std::exception &E) {
            LogE(QStringLiteral("SaveCamOptions: ") + QString::fromUtf8(E.what()));
        }
    }
}

// Shared by the bars and the Auto boxes. It ignores the sender and copies every row into
// RecordOptions, then sends them to the camera unless the rows are being loaded.
void TFormWebCamSettings::TrkBarExposureChange(TObject *)
{
    for (int32_t Id = 0; Id < ccControlCount; ++Id) {
        const TControlRow &R = Rows[size_t(Id)];
        // -1 marks a control the camera does not offer; usable rows replace it below.
        RecordOptions.Flag(Id) = -1;
        RecordOptions.Value(Id) = R.TrkBar->Position() * int32_t(R.TrkBar->Tag());
        if (R.Enabled) {
            RecordOptions.Flag(Id) = R.ChkAuto->Checked() ? cfAuto : cfManual;
            // A bar is locked while its control is automatic.
            R.TrkBar->SetEnabled(!R.ChkAuto->Checked());
        }
    }
    if (!FCamReadOption)
        SaveCamOptions();
}

// Only the picture controls return to defaults. The frame size is looked up again by
// RecordOptions.FrameSizeName, so the user's choice stays selected while the camera still lists
// it.
void TFormWebCamSettings::ButtonResetOptionsClick(TObject *)
{
    GetCamOptions(true);
    InitVideoModes();
}

void TFormWebCamSettings::ButtonApplyClick(TObject *)
{
    // Nothing is stored here; Finish reads this flag after the modal loop ends.
    FApplySettings = true;
    SetModalResult(mrOk);
}

// The field normally shows a shortened path, so the full one is put in before typing starts.
void TFormWebCamSettings::EditFolderOutputEnter(TObject *)
{
    EditFolderOutput->SetText(RecordOptions.Path);
    FFolderEditing = true;
}

void TFormWebCamSettings::EditFolderOutputChange(TObject *)
{
    // Takes over typed text only. Without the check, the shortened text set by ShowOutputFolder
    // would replace the real folder, dots included.
    if (FFolderEditing)
        RecordOptions.Path = EditFolderOutput->Text();
}

void TFormWebCamSettings::EditFolderOutputExit(TObject *)
{
    FFolderEditing = false;
    ShowOutputFolder(RecordOptions.Path);
}

void TFormWebCamSettings::SelectPathButtonClick(TObject *)
{
    EditFolderOutput->SetSelStart(0);
    QString Folder = SelectFolderDialogEx(TSelectDirOptions{sdoNewDialogStyle}, RecordOptions.Path);
    // A cancelled choice or a folder that does not exist leaves the path unchanged.
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir())
        return;
    // The recording's file name is appended directly to the folder, so the path has to end in a
    // slash.
    if (!Folder.endsWith(QLatin1Char('/')))
        Folder += QLatin1Char('/');
    RecordOptions.Path = Folder;
    const bool Editing = FFolderEditing;
    FFolderEditing = false;
    ShowOutputFolder(Folder);
    FFolderEditing = Editing;
}

// Shows Path shortened to the field's width. FFolderEditing is off while the text is set, so the
// change handler does not take the short form for a typed path.
void TFormWebCamSettings::ShowOutputFolder(const QString &Path)
{
    TFont Font = LblPathCaption->Font();
    Font.Size = EditFolderOutput->Font().Size;
    const QFontMetrics M(Font.ToQFont());
    // Leaves 8 pixels for the field's edges: a 370 pixel field has room for text narrower than
    // 362.
    const int32_t Room = EditFolderOutput->Width() - 8;
    const bool Editing = FFolderEditing;
    FFolderEditing = false;
    EditFolderOutput->SetText(
        ShortOutputFolder(Path, [&](const QString &T) { return M.horizontalAdvance(T) < Room; }));
    FFolderEditing = Editing;
}

// Stores the folder for the tool and the rest for the camera. A registry failure is logged and
// does not stop the camera's settings from being saved.
void TFormWebCamSettings::SaveRecordOptions()
{
    try {
        TRegistry R;
        R.SetRootKey(HKEY_CURRENT_USER);
        if (R.OpenKey(QStringLiteral("\\Software\\QORV Software\\Quorvel\\Settings"), true))
            R.WriteString(QStringLiteral("RecordPath"), RecordOptions.Path);
    } catch (const std::exception &E) {
        LogE(QStringLiteral("RecordPath not stored: ") + QString::fromUtf8(E.what()));
    }
    // The copy gets the flip from the boxes, since RecordOptions still holds the one from the
    // start.
    TRecordOptions O = RecordOptions;
    O.FFlipMode = FlipFromBoxes();
    SaveWebcamDeviceOptions(O);
}

// Blocks until the dialog closes and returns true when Options has been replaced. A second call
// while one is open returns false without touching Options.
bool ShowWebCamSettings(const TPreviewPanel *Preview, bool Recording, TRecordOptions &Options)
{
    if (OpenDialog)
        return false;
    // A camera lost under an earlier dialog says nothing about this one.
    DeviceLost = false;
    const std::unique_ptr<TFormWebCamSettings> Dlg(new TFormWebCamSettings(nullptr));
    OpenDialog = Dlg.get();
    Dlg->Prepare(Preview, Recording, Options);
    Dlg->ShowModal();
    // Has to run while the form exists, as it reads the flip boxes; the form is destroyed on
    // return.
    return Dlg->Finish(Options);
}

// Closes the open dialog as cancelled because its camera has gone. With no visible dialog it does
// nothing and leaves DeviceLost as it was.
void CloseWebCamSettings()
{
    if (!OpenDialog || !OpenDialog->Visible())
        return;
    // Set before closing, so that Finish, which runs once the modal loop ends, does not try to
    // restore a missing camera.
    DeviceLost = true;
    OpenDialog->SetModalResult(mrCancel);
    OpenDialog->Close();
}

// Lets the caller tell a dialog closed by a lost camera from one the user cancelled, since
// ShowWebCamSettings returns false for both.
bool WebCamSettingsDeviceLost()
{
    return DeviceLost;
}
