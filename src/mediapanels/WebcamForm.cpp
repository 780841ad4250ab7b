/*
 * Runs the webcam recorder as a modal window: a connection dialog picks the camera, frame size and
 * microphone, and the main window then previews, records to a file and plays the result back to be
 * saved, added to the project or thrown away. Device lists arrive through callbacks from
 * TCaptureGraph, and in both windows a timer asks again while devices can come and go. A recording
 * ends in the encoder's OnTerminate, which starts TimerEndRecord; its handler reads FEndAction to
 * choose between showing the player and turning the camera off. RecordFileName ties the steps
 * together: while it is not empty, a recording still waits to be saved or deleted.
 */
#include "src/mediapanels/WebcamForm.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/cutting/FormParts.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/TimeTexts.h"
#include "src/mediapanels/RecordingPlayer.h"
#include "src/mediapanels/WebcamSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QWidget>

using cutting::Make;
using cutting::MakePanel;

// Set once the encoder has started and emptied when the file is saved or discarded. It lives
// outside the form, so ExecuteCaptureWeb can still delete a leftover recording after the form is
// destroyed.
QString RecordFileName;
// Filled by DiscardFile and emptied at both ends of ExecuteCaptureWeb, so it covers one run of the
// tool.
QStringList UndeletedFiles;

namespace
{

// The connection dialog takes its texts from this same FormCaptureWeb section, so both windows
// share their keys.
QString Lang(const char *Key, const char16_t *Default)
{
    return ReadLangString(QStringLiteral("FormCaptureWeb"), QLatin1String(Key), QString::fromUtf16(Default));
}

QString NotVideoText()
{
    return Lang("CAPTION_NOT_VIDEO_RECORD", u"Не выбрано");
}

QString NotAudioText()
{
    return Lang("CAPTION_NOT_AUDIO_RECORD", u"Без звука");
}

void Inform(const QString &Text)
{
    ShowMessageBox(Text, MB_OK | MB_ICONINFORMATION);
}

// Deletes a file; one that survives is kept to be deleted when the tool ends.
void DiscardFile(const QString &Name)
{
    // An empty name or an absent file counts as done, so callers can pass RecordFileName without
    // testing it first.
    if (Name.isEmpty() || !QFileInfo::exists(Name))
        return;
    if (!QFile::remove(Name))
        UndeletedFiles << Name;
}

TsBitBtn *MakeButton(TComponent *Form, TWinControl *Parent, const char *Name, const QString &Caption,
                     int32_t Left, int32_t Width)
{
    auto *B = Make<TsBitBtn>(Form, Parent, Name);
    B->SetCaption(Caption);
    B->SetBounds(Left, 12, Width, 32);
    return B;
}

} // namespace

// Paints the newest picture kept to its proportions on black, or a line of text without one.
class TWebcamPicture : public TPanel
{
public:
    explicit TWebcamPicture(TComponent *AOwner) : TPanel(AOwner) {}
    // A null image is accepted: painting then falls back to the last message set.
    void SetPicture(const QImage &Image)
    {
        FImage = Image;
        Invalidate();
    }
    // The picture has to be dropped here, because PaintWindow shows the text only while there is
    // no image.
    void SetMessage(const QString &Text)
    {
        FImage = QImage();
        FMessage = Text;
        Invalidate();
    }
    const QImage &Picture() const { return FImage; }

protected:
    void PaintWindow(QPainter &P) override
    {
        const QRect R(0, 0, Width(), Height());
        P.fillRect(R, Qt::black);
        if (FImage.isNull()) {
            P.setPen(QColor(0xC8, 0xC8, 0xC8));
            P.drawText(R, Qt::AlignCenter, FMessage);
            return;
        }
        // The client area less a 3-pixel margin.
        QSize S = FImage.size().scaled(std::max(1, R.width() - 6), std::max(1, R.height() - 6),
                                       Qt::KeepAspectRatio);
        // The size is fitted inside the margin and then centred. A 1280x720 picture on an 806x606
        // panel gets an 800x600 box, becomes 800x450 and is drawn at (3, 78). The lower limit of 1
        // keeps the box positive on a panel of 6 pixels or less.
        P.setRenderHint(QPainter::SmoothPixmapTransform);
        P.drawImage(QRect((R.width() - S.width()) / 2, (R.height() - S.height()) / 2, S.width(), S.height()),
                    FImage);
    }

private:
    QImage FImage;
    QString FMessage;
};

// --- connection dialog ---

TFormWebConnect::TFormWebConnect(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormWebConnect"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(420);
    SetClientHeight(200);
    SetCaption(Lang("CAPTION_CONNECT", u"Подключение..."));
    // Builds one labelled drop-down list at height Top and returns the box; the label sits 4
    // pixels lower to line up with the text in the box.
    auto Row = [&](const char *LabelName, const QString &Text, const char *BoxName, int32_t Top) {
        auto *L = Make<TsLabel>(this, this, LabelName);
        L->SetCaption(Text);
        L->SetBounds(16, Top + 4, 140, 20);
        auto *B = Make<TsComboBox>(this, this, BoxName);
        B->SetStyle(csDropDownList);
        B->SetBounds(160, Top, 244, 26);
        return B;
    };
    ComboBoxVDevice = Row("LabelVDevice", Lang("LABEL_VDEVICE", u"Видео-устройство:"), "ComboBoxVDevice", 16);
    ComboBoxFormats = Row("LabelFormats", Lang("LABEL_FORMATS", u"Формат видео:"), "ComboBoxFormats", 56);
    ComboBoxADevice = Row("LabelADevice", Lang("LABEL_ADEVICE", u"Аудио-устройство:"), "ComboBoxADevice", 96);
    ButtonConnect = Make<TsBitBtn>(this, this, "ButtonConnect");
    ButtonConnect->SetCaption(Lang("BUTTON_CONNECT", u"Включить"));
    ButtonConnect->SetDefault(true);
    ButtonConnect->SetBounds(180, 150, 110, 32);
    ButtonCancel = Make<TsBitBtn>(this, this, "ButtonCancel");
    ButtonCancel->SetCaption(Lang("BUTTON_CANCEL", u"Отмена"));
    ButtonCancel->SetCancel(true);
    ButtonCancel->SetModalResult(mrCancel);
    ButtonCancel->SetBounds(298, 150, 106, 32);
    // Both device boxes share one handler, so a change of microphone also reloads the camera's
    // stored options and its list of sizes.
    ComboBoxVDevice->OnChange = [this](TObject *S) { ComboBoxVDeviceChange(S); };
    ComboBoxADevice->OnChange = [this](TObject *S) { ComboBoxVDeviceChange(S); };
    ComboBoxFormats->OnChange = [this](TObject *S) { ComboBoxFormatsChange(S); };
    ButtonConnect->OnClick = [this](TObject *S) { ButtonConnectClick(S); };
    TimerDevices = new TTimer(this);
    TimerDevices->SetEnabled(false);
    TimerDevices->SetInterval(500);
    TimerDevices->SetOnTimer([this](TObject *S) { TimerDevicesTimer(S); });
    OnActivate = [this](TObject *S) { FormActivate(S); };
    // Showing and activating both lead to FormActivate, which only enables the timer, so running
    // it twice does no harm.
    OnShow = [this](TObject *S) { FormActivate(S); };
    TranslateForm(this, QString());
    SetBtnSts();
    DoCreate();
}

TFormWebConnect::~TFormWebConnect()
{
    // The listing holds a callback that captures this dialog, so it is released before the members
    // go.
    FListing.reset();
}

void TFormWebConnect::InitDevices()
{
    // WantedVideo and WantedAudio must be set before this call, since DevicesListed reads them as
    // soon as the list arrives.
    FListing = TCaptureGraph::Instance().ListDevices(
        [this](const TCaptureDeviceTable &Devices) { DevicesListed(Devices); });
    SetBtnSts();
}

// Fills both boxes from scratch, restores the wanted devices where they are present, and finally
// runs the change handler by hand so that the sizes of the selected camera are loaded too.
void TFormWebConnect::DevicesListed(const TCaptureDeviceTable &Devices)
{
    QStringList L;
    EnumDirectShowDevices(L, ckVideo, false, Devices);
    WebNotFound = L.isEmpty();
    ComboBoxVDevice->Items().Clear();
    for (const QString &N : L)
        ComboBoxVDevice->Items().Add(N);
    // The notice takes up a row of its own, so the video box holds one item even without a camera.
    // WebNotFound is what tells this row from a real device.
    if (WebNotFound) {
        ComboBoxVDevice->Items().Add(Lang("CAPTION_WEB_NOT_FOUND", u"Устройства не найдены"));
        ComboBoxVDevice->SetItemIndex(0);
    }
    L.clear();
    EnumDirectShowDevices(L, ckAudio, false, Devices);
    ComboBoxADevice->Items().Clear();
    for (const QString &N : L)
        ComboBoxADevice->Items().Add(N);
    if (!WebNotFound)
        ComboBoxADevice->Items().Add(NotAudioText());
    // A wanted camera that is not in the list gives -1, and the first row is selected instead.
    const int32_t V = ComboBoxVDevice->Items().IndexOf(WantedVideo);
    ComboBoxVDevice->SetItemIndex(V >= 0 ? V : 0);
    const int32_t A = ComboBoxADevice->Items().IndexOf(WantedAudio);
    const int32_t LastA = ComboBoxADevice->Items().Count() - 1;
    // A match on the last row is not restored. With two microphones and the no-sound entry LastA
    // is 2: the second microphone gives A = 1 and is kept, while the no-sound entry gives A = 2
    // and row 0 is selected.
    ComboBoxADevice->SetItemIndex(A >= 0 && A != LastA ? A : 0);
    ComboBoxVDeviceChange(this);
    SetBtnSts();
}

void TFormWebConnect::SetBtnSts()
{
    // Connecting needs both a real camera and a frame size. A camera whose formats could not be
    // read leaves the size box empty and the button disabled.
    ButtonConnect->SetEnabled(!WebNotFound && ComboBoxVDevice->Items().Count() > 0 &&
                              ComboBoxFormats->Items().Count() > 0 && ComboBoxVDevice->ItemIndex() >= 0 &&
                              ComboBoxFormats->ItemIndex() >= 0);
    ComboBoxFormats->SetEnabled(!WebNotFound);
}

void TFormWebConnect::ComboBoxVDeviceChange(TObject *)
{
    if (!WebNotFound && ComboBoxVDevice->ItemIndex() >= 0) {
        const QString Name = ComboBoxVDevice->Items()[ComboBoxVDevice->ItemIndex()];
        // The options are stored per camera, so each change of device replaces them. With
        // FieldsReset the size name is left empty, and ShowVideoFormats then looks for the
        // camera's current size.
        LoadWebcamDeviceOptions(Name, RecordOptions);
        FFrameSizeName = RecordOptions.FieldsReset ? QString() : RecordOptions.FrameSizeName;
        ShowVideoFormats();
    }
    SetBtnSts();
}

void TFormWebConnect::ShowVideoFormats()
{
    // The rows of ComboBoxFormats and the entries of FVideoModeTypes run in parallel: both are
    // cleared here and extended together below. ComboBoxFormatsChange uses the row number as an
    // index into the modes, so neither may be sorted or filtered alone.
    TCaptureGraph &G = TCaptureGraph::Instance();
    ComboBoxFormats->Items().Clear();
    G.FVideoModeTypes.clear();
    const QString Name = ComboBoxVDevice->ItemIndex() >= 0
                             ? ComboBoxVDevice->Items()[ComboBoxVDevice->ItemIndex()]
                             : QString();
    int32_t Chosen = -1;
    if (!Name.isEmpty()) {
        // Read without touching the preview of another camera.
        const TCaptureDeviceTable Table = G.Devices();
        // A camera the graph already holds is asked directly; otherwise it is opened just for this
        // query. Own keeps that second camera alive while C points to it and releases it at the
        // end of the block.
        TCaptureDevice D;
        std::unique_ptr<TCamera> Own;
        TCamera *C = G.DeviceName() == Name ? G.Camera() : nullptr;
        if (!C && Table.Find(ckVideo, Name, D) && (Own = OpenCamera(Table, D)))
            C = Own.get();
        TCameraFormat Cur;
        if (C && C->CurrentFormat(Cur)) {
            // Without a stored name the camera's current size is searched for: a camera set to
            // 640x480 selects the row whose text equals FrameSizeText(640, 480).
            const QString Wanted =
                FFrameSizeName.isEmpty() ? FrameSizeText(Cur.Width, Cur.Height) : FFrameSizeName;
            for (const TCameraFormat &F : ListedFrameSizes(C->Formats(), Cur.FourCC)) {
                const QString T = FrameSizeText(F.Width, F.Height);
                ComboBoxFormats->Items().Add(T);
                G.FVideoModeTypes.push_back(F);
                // The first row with the wanted text wins if the same text occurs twice.
                if (Chosen < 0 && T == Wanted)
                    Chosen = ComboBoxFormats->Items().Count() - 1;
            }
        }
    }
    // An unknown size falls back to the first row; an empty list gets no selection.
    if (ComboBoxFormats->Items().Count() > 0)
        ComboBoxFormats->SetItemIndex(Chosen >= 0 ? Chosen : 0);
    ComboBoxFormatsChange(this);
}

void TFormWebConnect::ComboBoxFormatsChange(TObject *)
{
    const int32_t I = ComboBoxFormats->ItemIndex();
    const std::vector<TCameraFormat> &Types = TCaptureGraph::Instance().FVideoModeTypes;
    // Without a valid row the size already in RecordOptions stays as it was.
    if (I >= 0 && size_t(I) < Types.size()) {
        RecordOptions.FrameSizeName = ComboBoxFormats->Items()[I];
        RecordOptions.FrameSize = {Types[size_t(I)].Width, Types[size_t(I)].Height};
    }
    SetBtnSts();
}

void TFormWebConnect::ButtonConnectClick(TObject *)
{
    // Only the size is stored here; the rest of the camera's settings stay as they were.
    TRecordOptions Stored;
    LoadWebcamDeviceOptions(RecordOptions.VideoDevice, Stored);
    Stored.FrameSizeName = RecordOptions.FrameSizeName;
    Stored.FrameSize = RecordOptions.FrameSize;
    SaveWebcamDeviceOptions(Stored);
    // The caller reads the device names from the boxes after the dialog closes. The frame size
    // travels another way: through the settings just stored, which the main window loads again by
    // camera name.
    SetModalResult(mrOk);
}

void TFormWebConnect::FormActivate(TObject *)
{
    TimerDevices->SetEnabled(true);
}

namespace
{

// Returns an empty text when nothing is selected, so callers need no range check of their own.
QString SelectedText(const TsComboBox *Box)
{
    const int32_t I = Box->ItemIndex();
    return I >= 0 && I < Box->Items().Count() ? Box->Items()[I] : QString();
}

// Exact comparison: two cameras may differ only in case.
void Reselect(TsComboBox *Box, const QString &Text)
{
    // If the text is gone the selection is left alone; callers then test ItemIndex for a negative
    // value.
    for (int32_t I = 0; I < Box->Items().Count(); ++I)
        if (Box->Items()[I] == Text) {
            Box->SetItemIndex(I);
            return;
        }
}

} // namespace

void TFormWebConnect::TimerDevicesTimer(TObject *)
{
    // The next look waits for this one's list, and the first list for its own.
    TimerDevices->SetEnabled(false);
    // While a list is still on its way it must not be replaced, so this tick only arms the timer
    // again and tries half a second later.
    if (FListing && !FListing->Done()) {
        TimerDevices->SetEnabled(true);
        return;
    }
    FListing = TCaptureGraph::Instance().ListDevices(
        [this](const TCaptureDeviceTable &Devices) { DevicesChecked(Devices); });
}

// The periodic counterpart of DevicesListed. It rebuilds a box when the number of rows no longer
// fits, so an unchanged list does not disturb the user's selection on each tick.
void TFormWebConnect::DevicesChecked(const TCaptureDeviceTable &Devices)
{
    try {
        const QString OldVideo = SelectedText(ComboBoxVDevice);
        const QString OldAudio = SelectedText(ComboBoxADevice);
        QStringList L;
        EnumDirectShowDevices(L, ckVideo, false, Devices);
        // The second condition is for the first camera plugged in: the box then holds one row, the
        // notice, and L holds one name, so the counts alone would look equal.
        if (L.size() != ComboBoxVDevice->Items().Count() || (WebNotFound && !L.isEmpty())) {
            ComboBoxVDevice->Items().Clear();
            if (!L.isEmpty()) {
                for (const QString &N : L)
                    ComboBoxVDevice->Items().Add(N);
                Reselect(ComboBoxVDevice, OldVideo);
                const bool WasNotFound = WebNotFound;
                WebNotFound = false;
                // The first camera to appear is selected for the user and its sizes are loaded.
                // When a selected camera goes away and others remain, the choice is left to the
                // user.
                if (WasNotFound && ComboBoxVDevice->ItemIndex() < 0) {
                    ComboBoxVDevice->SetItemIndex(0);
                    ComboBoxVDeviceChange(this);
                }
            } else {
                WebNotFound = true;
                ComboBoxVDevice->Items().Add(Lang("CAPTION_WEB_NOT_FOUND", u"Устройства не найдены"));
                ComboBoxVDevice->SetItemIndex(0);
            }
        }
        L.clear();
        EnumDirectShowDevices(L, ckAudio, false, Devices);
        // The extra 1 stands for the no-sound entry: two microphones make three rows when a camera
        // is present.
        if (ComboBoxADevice->Items().Count() != L.size() + 1) {
            ComboBoxADevice->Items().Clear();
            for (const QString &N : L)
                ComboBoxADevice->Items().Add(N);
            if (!WebNotFound)
                ComboBoxADevice->Items().Add(NotAudioText());
            Reselect(ComboBoxADevice, OldAudio);
            // When the selected microphone has gone, the last row is taken, which is the no-sound
            // entry if there is a camera.
            if (ComboBoxADevice->Items().Count() > 0 && ComboBoxADevice->ItemIndex() < 0)
                ComboBoxADevice->SetItemIndex(ComboBoxADevice->Items().Count() - 1);
        }
    } catch (const std::exception &E) {
        // The error is only logged, so that the lines below still run and the polling goes on
        // after a failed look.
        if (AppLog)
            AppLog->LogW(QStringLiteral("TFormWebConnect.TimerDevicesTimer: ") + QString::fromUtf8(E.what()));
    }
    TimerDevices->SetEnabled(true);
    SetBtnSts();
}

// --- the tool ---

TFormCaptureWeb::TFormCaptureWeb(TComponent *AOwner, TWebcamHost &Host) : TForm(AOwner), FHost(Host)
{
    SetName(QStringLiteral("FormCaptureWeb"));
    SetBorderStyle(bsSizeToolWin);
    SetPosition(poMainFormCenter);
    SetCaption(Lang("CAPTION_FORM", u"Запись видео с веб-камеры"));
    SetClientWidth(800);
    SetClientHeight(620);
    Constraints().SetMinWidth(750);
    Constraints().SetMinHeight(600);

    PanelTop = MakePanel(this, this, "PanelTop", alTop);
    PanelTop->SetHeight(48);
    LabelCameraName = Make<TsLabel>(this, PanelTop, "LabelCameraName");
    LabelCameraName->SetBounds(16, 16, 400, 20);
    ButtonConnection = Make<TsBitBtn>(this, PanelTop, "ButtonConnection");
    ButtonConnection->SetBounds(600, 8, 184, 32);
    ButtonConnection->SetAnchors({akTop, akRight});
    ButtonWebCamOptions = Make<TsBitBtn>(this, PanelTop, "ButtonWebCamOptions");
    ButtonWebCamOptions->SetCaption(Lang("BUTTON_WEBCAM_OPTIONS", u"Настройки"));
    ButtonWebCamOptions->SetBounds(440, 8, 150, 32);
    ButtonWebCamOptions->SetAnchors({akTop, akRight});

    PanelBottom = MakePanel(this, this, "PanelBottom", alBottom);
    PanelBottom->SetHeight(56);
    // Start and "add to project" occupy the same place on the panel; ShowResultButtons and
    // UpdateControls see to it that one of them shows at a time.
    ButtonStart =
        MakeButton(this, PanelBottom, "ButtonStart", Lang("CAPTION_START_RECORD", u"Начать запись"), 16, 180);
    ButtonAddToPrj = MakeButton(this, PanelBottom, "ButtonAddToPrj",
                                Lang("BUTTON_ADD_TO_PRJ", u"Добавить в проект"), 16, 180);
    ButtonSaveVideo = MakeButton(this, PanelBottom, "ButtonSaveVideo",
                                 Lang("BUTTON_SAVE_VIDEO", u"Сохранить видео"), 204, 160);
    ButtonNewRecord = MakeButton(this, PanelBottom, "ButtonNewRecord",
                                 Lang("BUTTON_NEW_RECORD", u"Записать еще раз"), 372, 160);
    ButtonClose = MakeButton(this, PanelBottom, "ButtonClose", Lang("BUTTON_CLOSE", u"Закрыть"), 680, 104);
    ButtonClose->SetAnchors({akTop, akRight});
    ButtonClose->SetCancel(true);
    ButtonClose->SetModalResult(mrCancel);

    PanelStatus = MakePanel(this, this, "PanelStatus", alBottom);
    PanelStatus->SetHeight(26);
    lblStatus1 = Make<TsLabel>(this, PanelStatus, "lblStatus1");
    lblStatus1->SetBounds(16, 4, 240, 20);
    lblStatus2 = Make<TsLabel>(this, PanelStatus, "lblStatus2");
    lblStatus2->SetBounds(260, 4, 400, 20);
    PanelStatus->SetVisible(false);

    PanelMainPreview = MakePanel(this, this, "PanelMainPreview", alClient);
    PanelPreview = Make<TWebcamPicture>(this, PanelMainPreview, "PanelPreview");
    PanelPreview->SetBevelOuter(bvNone);
    PanelPreview->SetShowCaption(false);
    PanelPreview->SetAlign(alClient);
    // The player fills the same area as the live picture, so switching between the two is only a
    // matter of the player's visibility. Several methods read that visibility to decide whether
    // Start may show.
    PanelPlayer = new TRecordPlayerPanel(this);
    PanelPlayer->SetParent(PanelMainPreview);
    PanelPlayer->SetAlign(alClient);

    // Works as a one-shot: the handler switches it off, and DevicesChecked switches it on again
    // while a camera is still selected.
    TimerDevices = new TTimer(this);
    TimerDevices->SetEnabled(false);
    TimerDevices->SetInterval(500);
    TimerDevices->SetOnTimer([this](TObject *S) { TimerDevicesTimer(S); });
    // Puts 800 ms between the encoder's final report and the handling of the result, which
    // therefore runs outside the encoder's callback.
    TimerEndRecord = new TTimer(this);
    TimerEndRecord->SetEnabled(false);
    TimerEndRecord->SetInterval(800);
    TimerEndRecord->SetOnTimer([this](TObject *S) { TimerEndRecordTimer(S); });
    SaveDialog = new TSaveDialog(this);
    SaveDialog->Options = {ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing};
    SaveDialog->Filter = Lang("MKV_FILE_MASK", u"MKV файлы (*.mkv)|*.mkv");
    SaveDialog->DefaultExt = QStringLiteral("mkv");

    ButtonConnection->OnClick = [this](TObject *S) { ButtonConnectionClick(S); };
    ButtonWebCamOptions->OnClick = [this](TObject *S) { ButtonWebCamOptionsClick(S); };
    ButtonStart->OnClick = [this](TObject *S) { ButtonStartClick(S); };
    ButtonSaveVideo->OnClick = [this](TObject *S) { ButtonSaveVideoClick(S); };
    ButtonAddToPrj->OnClick = [this](TObject *S) { ButtonAddToPrjClick(S); };
    ButtonNewRecord->OnClick = [this](TObject *S) { ButtonNewRecordClick(S); };
    // Without a window manager a window may never be activated: showing counts too.
    OnActivate = [this](TObject *S) { FormActivate(S); };
    OnShow = [this](TObject *S) { FormActivate(S); };
    OnCloseQuery = [this](TObject *S, bool &CanClose) { FormCloseQuery(S, CanClose); };

    // Live frames are dropped during a recording, because the encoder's own preview pictures go to
    // the same panel then.
    FPreviewPanel = {PanelPreview->Widget(), [this](const QImage &I) {
                         if (!FRecording)
                             PanelPreview->SetPicture(I);
                     }};
    TFFEncoder &E = FRecorder.Encoder();
    E.OnProgress = [this](TFFEncoder *, const TProgressInfo &I) {
        // The duration counts microseconds, so it is divided by a million for the clock: 65400000
        // shows as 65 seconds.
        FCurrentSize = I.CurrentSize;
        FCurrentDuration = I.CurrentDuration;
        lblStatus1->SetCaption(
            Lang("CAPTURE_WEB_STATUS1", u"Идет запись: %s")
                .replace(QStringLiteral("%s"), SecToClockStr(int32_t(FCurrentDuration / 1000000))));
        const QString Size =
            FormatFileSize(FCurrentSize, QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB"));
        // The frame rate is shown only with a camera and from one frame per second upwards: 0.7 is
        // cut to 0, and the text with the size alone is used.
        if (CameraOn() && int32_t(I.FPS) != 0)
            lblStatus2->SetCaption(Lang("CAPTURE_WEB_STATUS2", u"(%s, %d fps)")
                                       .replace(QStringLiteral("%s"), Size)
                                       .replace(QStringLiteral("%d"), QString::number(int32_t(I.FPS))));
        else
            lblStatus2->SetCaption(Lang("CAPTURE_WEB_STATUS3", u"(%s)").replace(QStringLiteral("%s"), Size));
    };
    E.OnPreviewBitmap = [this](TFFEncoder *, const TPreviewInfo &I) {
        // A report without a bitmap leaves the last picture standing.
        if (I.Bitmap)
            PanelPreview->SetPicture(I.Bitmap->Image().convertToFormat(QImage::Format_RGB32));
    };
    E.OnTerminate = [this](TFFEncoder *, const TTerminateInfo &I) {
        // Only a report with a negative TaskIndex is taken as the end of the recording; those for
        // a numbered task are passed over.
        if (I.TaskIndex >= 0)
            return;
        FRecording = false;
        PanelStatus->SetVisible(false);
        ButtonAddToPrj->SetEnabled(CameraOn());
        if (I.Exception) {
            // Tells TimerEndRecordTimer to go back to the preview instead of opening the file in
            // the player.
            FRecExeption = true;
            ShowMessageBox(I.ExceptionMsg + QStringLiteral(" \u00A0\u00A0\u00A0"), MB_OK | MB_ICONWARNING);
            if (AppLog)
                AppLog->LogE(QStringLiteral("FFEncoderTerminate exeption:") + I.ExceptionMsg);
        }
        // Switching off and on restarts the full delay even if the timer was already running.
        TimerEndRecord->SetEnabled(false);
        TimerEndRecord->SetEnabled(true);
    };

    TranslateForm(this, QString());
    RecordFileName.clear();
    const TWebcamToolSettings S = LoadWebcamToolSettings();
    FRegDeviceName = S.DeviceName;
    FRegADeviceName = S.ADeviceName;
    RecordOptions.Path = WebcamRecordsFolder(S.RecordPath);
    RecordOptions.FPS = 30;
    RecordOptions.FrameSize = {-1, -1};
    RecordOptions.FieldsReset = true;
    ShowResultButtons(false);
    DoCreate();
}

TFormCaptureWeb::~TFormCaptureWeb()
{
    // The pending device list and both timers would call back into this form, so they are dealt
    // with first.
    FListing.reset();
    TimerDevices->SetEnabled(false);
    TimerEndRecord->SetEnabled(false);
    // The handlers are removed before Stop, so that the end of a recording still running cannot
    // start a timer or touch panels of a form being destroyed.
    FRecorder.Encoder().OnTerminate = nullptr;
    FRecorder.Encoder().OnProgress = nullptr;
    FRecorder.Encoder().OnPreviewBitmap = nullptr;
    FRecorder.Stop(true);
    PanelPlayer->StopPlayer();
    // The graph is shared and outlives the form. An empty name leaves it without a camera, and its
    // list of modes is emptied as well.
    TCaptureGraph::Instance().CreateGraph(QString(), nullptr, false);
    TCaptureGraph::Instance().FVideoModeTypes.clear();
}

bool TFormCaptureWeb::CameraOn() const
{
    // The last row means "no camera". With two cameras the list has three rows: indices 0 and 1
    // count as on, 2 as off. This tells what is selected, not whether the camera delivers
    // pictures.
    return VideoIndex >= 0 && VideoIndex < cboVideoDevices.size() - 1;
}

QImage TFormCaptureWeb::ShownPicture() const
{
    return PanelPreview->Picture();
}

// Reads the player's visibility, so the player has to be shown or hidden before this call for
// Start to come out right.
void TFormCaptureWeb::ShowResultButtons(bool Show)
{
    ButtonAddToPrj->SetVisible(Show);
    ButtonSaveVideo->SetVisible(Show);
    ButtonNewRecord->SetVisible(Show);
    ButtonStart->SetVisible(!Show && !PanelPlayer->Visible());
}

void TFormCaptureWeb::HidePlayer()
{
    PanelPlayer->StopPlayer();
    PanelPlayer->SetVisible(false);
    // While the result buttons are still up Start stays hidden; a following
    // ShowResultButtons(false) brings it back.
    ButtonStart->SetVisible(!ButtonAddToPrj->Visible());
}

void TFormCaptureWeb::FormActivate(TObject *)
{
    // Both showing and activating call this, and so does each return from another window; the
    // devices are asked for once only.
    if (FActivated)
        return;
    FActivated = true;
    TCaptureGraph &G = TCaptureGraph::Instance();
    G.FWebCamBusy = false;
    // Nothing chosen until the devices come in.
    cboVideoDevices = QStringList{NotVideoText()};
    cboAudioDevices = QStringList{NotAudioText()};
    // With a single row, index 0 is also the last one, so CameraOn() is false until a camera is
    // chosen.
    VideoIndex = AudioIndex = 0;
    UpdateControls();
    FListing = G.ListDevices([this](const TCaptureDeviceTable &Devices) { DevicesListed(Devices); });
}

void TFormCaptureWeb::DevicesListed(const TCaptureDeviceTable &Devices)
{
    cboVideoDevices.clear();
    EnumDirectShowDevices(cboVideoDevices, ckVideo, false, Devices);
    cboVideoDevices << NotVideoText();
    cboAudioDevices.clear();
    EnumDirectShowDevices(cboAudioDevices, ckAudio, false, Devices);
    cboAudioDevices << NotAudioText();
    // The last rows are selected on purpose: opening the tool leaves the camera off until the user
    // connects one, and the change handler below takes its "no camera" branch.
    VideoIndex = int32_t(cboVideoDevices.size()) - 1;
    AudioIndex = int32_t(cboAudioDevices.size()) - 1;
    cboVideoDevicesChange();
}

void TFormCaptureWeb::UpdateControls()
{
    ButtonStart->SetCaption(FRecording ? Lang("CAPTION_STOP_RECORD", u"Остановить запись")
                                       : Lang("CAPTION_START_RECORD", u"Начать запись"));
    ButtonStart->SetEnabled(CameraOn());
    ButtonStart->SetVisible(!PanelPlayer->Visible());
    ButtonWebCamOptions->SetEnabled(!FRecording && CameraOn());
    ButtonConnection->SetCaption(CameraOn() ? Lang("CAPTION_STOP_REMOTE_PROC", u"Выключить камеру")
                                            : Lang("CAPTION_START_REMOTE_PROC", u"Включить камеру"));
    LabelCameraName->SetCaption(CameraOn() ? cboVideoDevices[VideoIndex]
                                           : Lang("CAPTION_NO_CAMERA", u"Камера выключена"));
}

void TFormCaptureWeb::cboVideoDevicesChange()
{
    // The camera cannot be changed during a recording. Callers that want it off must see that
    // FRecording is cleared first.
    if (FRecording)
        return;
    TCaptureGraph &G = TCaptureGraph::Instance();
    if (!CameraOn()) {
        OldVideoDevice.clear();
        RecordOptions.VideoDevice.clear();
        G.CreateGraph(QString(), nullptr, true);
        TimerDevices->SetEnabled(false);
        PanelPreview->SetMessage(Lang("CAPTION_NO_CAMERA", u"Камера выключена"));
        UpdateControls();
        return;
    }
    const QString Name = cboVideoDevices[VideoIndex];
    LoadWebcamDeviceOptions(Name, RecordOptions);
    // The same camera is not opened again when its graph still exists; only the mode and the flip
    // below are applied anew.
    if (Name != OldVideoDevice || !G.HasGraph())
        G.CreateGraph(Name, &FPreviewPanel, true);
    OldVideoDevice = Name;
    // A negative flip mode means none was stored, and 0 is used for it.
    if (RecordOptions.FFlipMode < 0)
        RecordOptions.FFlipMode = 0;
    // With FieldsReset the camera keeps the size it has and only the flip is set. Otherwise the
    // stored size is applied, and the options are written back.
    if (RecordOptions.FieldsReset) {
        G.SetFlipMode(Name, RecordOptions.FFlipMode, &FPreviewPanel);
    } else {
        G.SetVideoMode(Name, RecordOptions.FrameSizeName, RecordOptions.FFlipMode, &FPreviewPanel);
        G.SaveCamOptions(RecordOptions);
    }
    // The flag is left set here, because ButtonConnectionClick reads it afterwards to turn the
    // camera off again.
    if (G.FWebCamBusy) {
        Inform(Lang("MSG_WEBCAM_BUSY",
                    u"Ошибка подключения. Выбранное видеоустройство возможно уже используется "
                    u"другой программой."));
    }
    // Polling for lost devices runs only while a camera is selected; the branch above stops it.
    TimerDevices->SetEnabled(true);
    UpdateControls();
}

void TFormCaptureWeb::CameraOff()
{
    // Turning off means selecting the last row and letting the change handler do the work. That
    // handler does nothing while FRecording is set, so the flag must be false by now.
    VideoIndex = int32_t(cboVideoDevices.size()) - 1;
    cboVideoDevicesChange();
    ShowResultButtons(false);
    UpdateControls();
}

void TFormCaptureWeb::SaveCaptureSettings()
{
    TWebcamToolSettings S;
    S.RecordPath = RecordOptions.Path;
    // With the camera off the device name is saved empty, while for sound the text of the last
    // entry is saved like any other.
    if (CameraOn())
        S.DeviceName = cboVideoDevices[VideoIndex];
    if (AudioIndex >= 0 && AudioIndex < cboAudioDevices.size())
        S.ADeviceName = cboAudioDevices[AudioIndex];
    SaveWebcamToolSettings(S);
}

void TFormCaptureWeb::ButtonConnectionClick(TObject *)
{
    if (CameraOn()) {
        if (FRecording) {
            if (ShowMessageBox(
                    Lang("MSG_QUERY_STOP_CAPTURE_WEB", u"Идет запись с веб-камеры. Остановить запись?"),
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
            // The value 2 makes TimerEndRecordTimer delete the file and turn the camera off. It
            // has to be set before Stop, so that the end of the recording finds it.
            FEndAction = 2;
            FRecorder.Stop(true);
            return; // the end of the recording turns the camera off
        }
        if (!RecordFileName.isEmpty() && QFileInfo::exists(RecordFileName)) {
            const int32_t A =
                ShowMessageBox(Lang("MSG_QUERY_WEB_SAVE", u"Текущий видеоролик не был сохранен. Сохранить?"),
                               MB_YESNOCANCEL | MB_ICONQUESTION);
            if (A == IDCANCEL)
                return;
            if (A == IDYES) {
                SaveDialog->FileName = Lang("CAPTION_NEW_RECORD", u"Новая запись");
                // A cancelled dialog or a failed save stops the whole action: the camera stays on
                // and the recording is kept.
                if (!SaveDialog->Execute() || !SaveRecording(SaveDialog->FileName))
                    return;
            } else {
                DiscardFile(RecordFileName);
            }
            RecordFileName.clear();
        }
        HidePlayer();
        CameraOff();
        return;
    }
    HidePlayer();
    const std::unique_ptr<TFormWebConnect> Dlg(new TFormWebConnect(this));
    Dlg->FFrameSizeName = RecordOptions.FrameSizeName;
    Dlg->WantedVideo = FRegDeviceName;
    Dlg->WantedAudio = FRegADeviceName;
    Dlg->InitDevices();
    if (Dlg->ShowModal() == mrOk) {
        const QString VName = Dlg->ComboBoxVDevice->ItemIndex() >= 0
                                  ? Dlg->ComboBoxVDevice->Items()[Dlg->ComboBoxVDevice->ItemIndex()]
                                  : QString();
        const QString AName = Dlg->ComboBoxADevice->ItemIndex() >= 0
                                  ? Dlg->ComboBoxADevice->Items()[Dlg->ComboBoxADevice->ItemIndex()]
                                  : QString();
        // The lists may have changed since the window opened.
        TCaptureGraph &G = TCaptureGraph::Instance();
        G.ListVideoDevices(cboVideoDevices);
        cboVideoDevices << NotVideoText();
        G.ListAudioDevices(cboAudioDevices);
        cboAudioDevices << NotAudioText();
        // The choice is looked up by name, since positions in the fresh lists may differ from
        // those in the dialog. A device that has gone meanwhile falls back to the last row,
        // meaning none.
        VideoIndex = int32_t(cboVideoDevices.indexOf(VName));
        if (VideoIndex < 0)
            VideoIndex = int32_t(cboVideoDevices.size()) - 1;
        AudioIndex = int32_t(cboAudioDevices.indexOf(AName));
        if (AudioIndex < 0)
            AudioIndex = int32_t(cboAudioDevices.size()) - 1;
        FRegDeviceName = VName;
        FRegADeviceName = AName;
        // Stays visible until the first frame arrives through FPreviewPanel.
        PanelPreview->SetMessage(Lang("LABEL_CONNECT", u"Подключение web-камеры... Пожалуйста подождите..."));
        cboVideoDevicesChange();
        if (G.FWebCamBusy) {
            G.FWebCamBusy = false;
            CameraOff();
        }
    }
    SaveCaptureSettings();
}

bool TFormCaptureWeb::StartRecording()
{
    FRecExeption = false;
    // The preview is stopped before the recorder opens the camera. On failure this method returns
    // false and leaves it to ButtonStartClick to run the preview again.
    TCaptureGraph::Instance().Stop();
    const QString Video = CameraOn() ? cboVideoDevices[VideoIndex] : QString();
    // The last audio row gives an empty name, which means recording without sound.
    const QString Audio =
        AudioIndex >= 0 && AudioIndex < cboAudioDevices.size() - 1 ? cboAudioDevices[AudioIndex] : QString();
    if (Video.isEmpty() && Audio.isEmpty()) {
        Inform(QStringLiteral("No video device or audio device. \u00A0\u00A0\u00A0"));
        return false;
    }
    // An earlier recording that is still pending is deleted here, so anyone who wants to keep it
    // must save it before starting.
    DiscardFile(RecordFileName);
    RecordFileName.clear();
    // A folder typed in the settings is taken as typed: made when missing, refused when relative.
    const QString &Folder = RecordOptions.Path;
    // A relative path, or a folder that cannot be made, passes an empty folder on; an empty file
    // name coming back ends the attempt. A folder that already exists counts as made.
    const bool FolderOk = QDir::isAbsolutePath(Folder) && QDir().mkpath(Folder);
    FOutFileName = MakeRecordFileName(FolderOk ? Folder : QString(), QDateTime::currentDateTime());
    if (FOutFileName.isEmpty()) {
        Inform(Lang("MSG_WEBCAM_NO_FOLDER", u"Не удалось создать папку для записей. Запись не начата."));
        return false;
    }
    // Start returns an error text; an empty one means the recording is running.
    const QString E = FRecorder.Start(RecordOptions, Video, Audio, FOutFileName);
    if (!E.isEmpty()) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("***Cannot do convert, error: ") + E);
        Inform(
            Lang("MSG_WEBCAM_REC_START_ERROR",
                 u"Ошибка записи. Выбранное видеоустройство возможно уже используется другой программой."));
        return false;
    }
    // Stored only after a successful start, so a failed one leaves no name behind that later
    // questions would offer to save.
    RecordFileName = FOutFileName;
    PanelStatus->SetVisible(true);
    return true;
}

void TFormCaptureWeb::ButtonStartClick(TObject *)
{
    // The same button stops the recording. FEndAction is still 0 then, so the result opens in the
    // player.
    if (FRecording) {
        FRecorder.Stop(true);
        return;
    }
    HidePlayer();
    ShowResultButtons(false);
    FEndAction = 0;
    ButtonStart->SetEnabled(false);
    FCurrentSize = FCurrentDuration = 0;
    lblStatus1->SetCaption(
        Lang("CAPTURE_WEB_STATUS1", u"Идет запись: %s").replace(QStringLiteral("%s"), SecToClockStr(0)));
    lblStatus2->SetCaption(QString());
    // Set before the start, so that live frames are ignored from here on and the button already
    // reads "stop"; a failed start takes it back.
    FRecording = true;
    UpdateControls();
    if (!StartRecording()) {
        FRecording = false;
        TCaptureGraph::Instance().Run();
        UpdateControls();
    }
    ButtonStart->SetEnabled(CameraOn());
}

void TFormCaptureWeb::TimerEndRecordTimer(TObject *)
{
    TimerEndRecord->SetEnabled(false);
    FRecording = false;
    TCaptureGraph &G = TCaptureGraph::Instance();
    // After an error there is nothing to play, so the preview that StartRecording stopped is
    // started again.
    if (FRecExeption) {
        ShowResultButtons(false);
        G.Run();
    } else if (FEndAction == 1 || FEndAction == 2) {
        // Both values turn the camera off. With 1 the camera was lost and the file stays pending,
        // so closing the window will ask about it; with 2 the user gave it up and it is deleted.
        if (FEndAction == 2) {
            DiscardFile(RecordFileName);
            RecordFileName.clear();
        }
        HidePlayer();
        CameraOff();
    } else {
        FRecorder.Encoder().ClearTasks();
        // The player is made visible first, because ShowResultButtons and UpdateControls both look
        // at it to hide Start.
        PanelPlayer->SetVisible(true);
        ShowResultButtons(true);
        PanelPlayer->OpenRecordInPlayer(RecordFileName);
    }
    FEndAction = 0;
    UpdateControls();
}

// On failure RecordFileName keeps its value, so the callers can open the recording again or ask
// once more.
bool TFormCaptureWeb::SaveRecording(const QString &Name)
{
    fSave = true;
    // The player holds the file open.
    PanelPlayer->Player().Pause();
    PanelPlayer->StopPlayer();
    FRecorder.Stop(true);
    FRecorder.Encoder().ClearTasks();
    // Saving onto the recording itself moves nothing. Emptying the name is enough to protect the
    // file from the deletion at the end of the tool.
    if (Name == RecordFileName) {
        RecordFileName.clear();
        return true;
    }
    // QFile::rename and QFile::copy do not overwrite, so an existing target is removed first.
    if (QFileInfo::exists(Name))
        QFile::remove(Name);
    bool Ok = QFile::rename(RecordFileName, Name);
    // When the file cannot be moved it is copied, and the original goes to DiscardFile, which
    // queues it if it is still locked.
    if (!Ok && QFile::copy(RecordFileName, Name)) {
        Ok = true;
        DiscardFile(RecordFileName);
    }
    if (Ok)
        RecordFileName.clear();
    return Ok;
}

void TFormCaptureWeb::ButtonSaveVideoClick(TObject *)
{
    SaveDialog->FileName = Lang("CAPTION_NEW_RECORD", u"Новая запись");
    if (!SaveDialog->Execute())
        return;
    if (!SaveRecording(SaveDialog->FileName)) {
        // SaveRecording has stopped the player, so after a failure the recording is opened in it
        // again.
        PanelPlayer->OpenRecordInPlayer(RecordFileName);
        Inform(Lang("MSG_ERR_FILE_SAVE", u"Ошибка сохранения файла. Файл не сохранен."));
        return;
    }
    // Closes with mrCancel because nothing was added to the project; that a save took place is
    // told by fSave.
    SetModalResult(mrCancel);
}

void TFormCaptureWeb::ButtonAddToPrjClick(TObject *)
{
    SaveDialog->FileName = Lang("CAPTION_NEW_RECORD", u"Новая запись");
    if (!SaveDialog->Execute())
        return;
    const QString Name = SaveDialog->FileName;
    // The file must be in its final place before the project takes it, so a failed save skips
    // AddRecording.
    if (!SaveRecording(Name) || !FHost.AddRecording(Name)) {
        // If only AddRecording failed, the file is already saved under its new name and
        // RecordFileName is empty, so there is nothing to open again.
        if (!RecordFileName.isEmpty())
            PanelPlayer->OpenRecordInPlayer(RecordFileName);
        Inform(Lang("MSG_ERR_FILE_SAVE_PRJ", u"Ошибка сохранения файла. Файл в проект не добавлен."));
        return;
    }
    FHost.UsageEvent(QStringLiteral("AddWebCamera"), QString());
    SetModalResult(mrOk);
}

void TFormCaptureWeb::ButtonNewRecordClick(TObject *)
{
    PanelPlayer->Player().Pause();
    if (!RecordFileName.isEmpty() && QFileInfo::exists(RecordFileName)) {
        const int32_t A =
            ShowMessageBox(Lang("MSG_QUERY_WEB_SAVE", u"Текущий видеоролик не был сохранен. Сохранить?"),
                           MB_YESNOCANCEL | MB_ICONQUESTION);
        if (A == IDCANCEL)
            return;
        if (A == IDYES) {
            SaveDialog->FileName = Lang("CAPTION_NEW_RECORD", u"Новая запись");
            // Without a successful save the recording stays pending and the window stays on it.
            if (!SaveDialog->Execute() || (!SaveRecording(SaveDialog->FileName) && !RecordFileName.isEmpty()))
                return;
        } else {
            DiscardFile(RecordFileName);
            RecordFileName.clear();
        }
    }
    HidePlayer();
    ShowResultButtons(false);
    // StartRecording stopped the preview, so it has to be started again before the next take.
    TCaptureGraph::Instance().Run();
    UpdateControls();
}

void TFormCaptureWeb::ButtonWebCamOptionsClick(TObject *)
{
    if (!CameraOn())
        return;
    RecordOptions.VideoDevice = cboVideoDevices[VideoIndex];
    ShowWebCamSettings(&FPreviewPanel, FRecording, RecordOptions);
    SetModalResult(mrNone);
    UpdateControls();
}

void TFormCaptureWeb::TimerDevicesTimer(TObject *)
{
    // The next look waits for this one's list.
    TimerDevices->SetEnabled(false);
    FListing = TCaptureGraph::Instance().ListDevices(
        [this](const TCaptureDeviceTable &Devices) { DevicesChecked(Devices); });
}

void TFormCaptureWeb::DevicesChecked(const TCaptureDeviceTable &Devices)
{
    QStringList Video, Audio;
    EnumDirectShowDevices(Video, ckVideo, false, Devices);
    EnumDirectShowDevices(Audio, ckAudio, false, Devices);
    // The names are remembered before the lists are replaced, because positions shift. If the
    // second of two cameras is selected and the first is unplugged, its index goes from 1 to 0.
    const QString Current = CameraOn() ? cboVideoDevices[VideoIndex] : QString();
    const QString CurrentAudio =
        AudioIndex >= 0 && AudioIndex < cboAudioDevices.size() - 1 ? cboAudioDevices[AudioIndex] : QString();
    const bool CameraLost = !Current.isEmpty() && !Video.contains(Current);
    const bool MicLost = !CurrentAudio.isEmpty() && !Audio.contains(CurrentAudio);
    if (CameraLost && AppLog) {
        AppLog->LogW(QStringLiteral("TimerDevicesTimer:") + Current + QStringLiteral(" not found"));
        for (int I = 0; I < Video.size(); ++I)
            AppLog->LogW(QStringLiteral("Device[%1] = %2").arg(I).arg(Video[I]));
    }
    // The settings window works on the camera that has just gone, so it is closed as well.
    if (CameraLost)
        CloseWebCamSettings();
    if ((CameraLost || MicLost) && FRecording) {
        // The partial file stays as the current recording.
        FEndAction = CameraLost ? 1 : FEndAction;
        // A lost camera has set FEndAction to 1 by now. A lost microphone alone leaves it as it
        // was, so normally the part recorded so far opens in the player.
        FRecorder.Stop(true);
        Inform(
            CameraLost
                ? Lang("MSG_WEBCAM_DISCONNECTED", u"Веб-камера отключена пользователем. Запись остановлена.")
                : Lang("MSG_MIC_DISCONNECTED", u"Микрофон отключен пользователем. Запись остановлена."));
    }
    cboVideoDevices = Video;
    cboVideoDevices << NotVideoText();
    cboAudioDevices = Audio;
    cboAudioDevices << NotAudioText();
    VideoIndex = Current.isEmpty() || CameraLost ? -1 : int32_t(cboVideoDevices.indexOf(Current));
    AudioIndex = CurrentAudio.isEmpty() || MicLost ? -1 : int32_t(cboAudioDevices.indexOf(CurrentAudio));
    // A lost microphone falls back to the last row, so the next recording has no sound.
    if (AudioIndex < 0)
        AudioIndex = int32_t(cboAudioDevices.size()) - 1;
    if (VideoIndex < 0) {
        VideoIndex = int32_t(cboVideoDevices.size()) - 1;
        // If a recording is just ending, TimerEndRecordTimer turns the camera off itself. This
        // branch returns without enabling the timer, so polling rests until a camera is chosen
        // again.
        if (!FRecording && FEndAction == 0)
            CameraOff();
        return;
    }
    TimerDevices->SetEnabled(true);
}

void TFormCaptureWeb::FormCloseQuery(TObject *, bool &CanClose)
{
    if (FRecording) {
        CanClose = ShowMessageBox(
                       Lang("MSG_QUERY_STOP_CAPTURE_WEB", u"Идет запись с веб-камеры. Остановить запись?"),
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
        if (CanClose) {
            // The handlers go first, so that the end of the recording shows no message and starts
            // no timer in a closing window. The file stays in RecordFileName, and
            // ExecuteCaptureWeb deletes it.
            FRecorder.Encoder().OnTerminate = nullptr;
            FRecorder.Encoder().OnProgress = nullptr;
            FRecorder.Stop(true);
            FRecording = false;
        }
        return;
    }
    // With mrOk the recording is already in the project, and without a pending file there is
    // nothing to ask about.
    if (ModalResult() == mrOk || RecordFileName.isEmpty() || !QFileInfo::exists(RecordFileName))
        return;
    const int32_t A =
        ShowMessageBox(Lang("MSG_QUERY_WEB_SAVE", u"Текущий видеоролик не был сохранен. Сохранить?"),
                       MB_YESNOCANCEL | MB_ICONQUESTION);
    // The answer "no" changes nothing here: the window closes and ExecuteCaptureWeb deletes the
    // file. After "yes", a cancelled dialog or a failed save keeps the window open.
    if (A == IDCANCEL) {
        CanClose = false;
    } else if (A == IDYES) {
        SaveDialog->FileName = Lang("CAPTION_NEW_RECORD", u"Новая запись");
        CanClose = SaveDialog->Execute() && SaveRecording(SaveDialog->FileName);
    }
}

int32_t ExecuteCaptureWeb(TWebcamHost &Host)
{
    UndeletedFiles.clear();
    int32_t Result = mrCancel;
    bool Saved = false;
    {
        // The form lives in a block of its own, so that its destructor has stopped the player and
        // the recorder before the files are deleted below.
        const std::unique_ptr<TFormCaptureWeb> Form(new TFormCaptureWeb(nullptr, Host));
        Result = Form->ShowModal();
        Saved = Form->fSave;
    }
    Host.UsageEvent(QStringLiteral("FnWebCamera"), Saved ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    DiscardFile(RecordFileName);
    RecordFileName.clear();
    // A second attempt at the files that could not be deleted earlier; one that fails again is
    // left on the disk.
    for (const QString &F : UndeletedFiles)
        QFile::remove(F);
    UndeletedFiles.clear();
    // Callers get just two answers: mrOk when the recording was added to the project, and mrCancel
    // for everything else, a plain save included.
    return Result == mrOk ? mrOk : mrCancel;
}
