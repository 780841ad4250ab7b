/*
 * Implements a video preview window that builds its controls in code, opens NameFile in a
 * TFFPlayer when shown, and can save the current frame as a picture. The player reports back
 * through PlayerFileOpen, PlayerPosition and PlayerState, which update the bar, label and buttons,
 * while the button and bar handlers drive the player. Times change unit on the way: the player
 * counts microseconds, ProgressBar milliseconds and the label seconds. A non-zero ProgressBar Tag
 * marks the bar as taken, so playback does not move it. Full screen is kept as a wanted state
 * (chkFullScreen) and an actual one (Panel1's alignment), which FullScreen brings together, with
 * Timer1 to Timer4 running the hint and the sliding control strip.
 */
#include "src/cutting/Player.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/cutting/ClipPlayer.h"
#include "src/cutting/ClipVideoSurface.h"
#include "src/cutting/ClipWindowsHost.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"
#include "src/media/DecoderFactory.h"

#include <QCursor>
#include <QFileInfo>
#include <QImage>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{

constexpr TColor KVideoColor = TColor(11316396);

} // namespace

// Fills the first "%s" of Format with the position and the next with the file's name, then swaps
// the video's extension for DefaultExt. With Format "%s_%s", 1500, "clip.mp4" and "jpg" the result
// is "1500_clip.jpg". A name without a suffix keeps none.
QString SnapshotFileName(const QString &Format, int64_t PositionMs, const QString &NameFile,
                         const QString &DefaultExt)
{
    const QFileInfo Info(NameFile);
    QString Name = Format;
    const qsizetype First = Name.indexOf(QLatin1String("%s"));
    if (First >= 0)
        Name.replace(First, 2, QString::number(PositionMs));
    // Searching from the start again is enough: the digits just put in hold no "%s", so this finds
    // the second placeholder, or nothing when Format has only one.
    const qsizetype Second = Name.indexOf(QLatin1String("%s"));
    if (Second >= 0)
        Name.replace(Second, 2, Info.fileName());
    const QString Ext = Info.suffix().isEmpty() ? QString() : QLatin1Char('.') + Info.suffix();
    if (!Ext.isEmpty())
        Name.replace(Ext, QLatin1Char('.') + DefaultExt);
    return Name;
}

// Returns an empty string on success and the text to show the user otherwise. The extension picks
// the format: "bmp" in either case writes a bitmap, and whatever else was typed gets JPEG data
// under that name.
QString SaveSnapshot(const TBitmap32 &Frame, const QString &FileName)
{
    if (Frame.Empty())
        return QStringLiteral("No picture");
    TBitmap Bmp;
    Bmp.SetPixelFormat(pf24bit);
    Bmp.AssignImage(Frame.Image().convertToFormat(QImage::Format_RGB32));
    FixBitmap24RowPadding(Bmp);
    try {
        if (QFileInfo(FileName).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0) {
            Bmp.SaveToFile(FileName);
            return QString();
        }
        // QImage reports failure by its return value and not by an exception, so the message has
        // to be made here; the catch below serves the calls that throw.
        if (!Bmp.ToImage().save(FileName, "JPG"))
            return QStringLiteral("Cannot write %1").arg(FileName);
        return QString();
    } catch (const std::exception &E) {
        return QString::fromUtf8(E.what());
    }
}

// ---- window

TPlayerFrm::TPlayerFrm(TComponent *AOwner) : TForm(AOwner), FPlayer(std::make_unique<TFFPlayer>())
{
    SetName(QStringLiteral("PlayerFrm"));
    SetCaption(QStringLiteral("Просмотр видео"));
    SetBorderStyle(bsSizeable);
    SetPosition(poMainFormCenter);
    SetClientWidth(592);
    SetClientHeight(461);
    // The form must see keys before the focused control does, or the Esc test in OnKeyDown would
    // depend on where the focus is.
    SetKeyPreview(true);

    const auto Panel = [this](const char *Name, TWinControl *Parent) {
        auto *P = new TPanel(this);
        P->SetName(QString::fromLatin1(Name));
        P->SetParent(Parent);
        P->SetBevelOuter(bvNone);
        P->SetCaption(QString());
        return P;
    };
    const auto Button = [this](const char *Name, TWinControl *Parent, const QString &Caption) {
        auto *B = new TButton(this);
        B->SetName(QString::fromLatin1(Name));
        B->SetParent(Parent);
        B->SetCaption(Caption);
        return B;
    };
    const auto Speed = [this](const char *Name, TWinControl *Parent, const QString &Hint) {
        auto *B = new TSpeedButton(this);
        B->SetName(QString::fromLatin1(Name));
        B->SetParent(Parent);
        B->SetHint(Hint);
        B->SetShowHint(true);
        return B;
    };

    sPanel4 = Panel("sPanel4", this);
    sPanel4->SetAlign(alBottom);
    sPanel4->SetHeight(40);
    ButtonClose = Button("ButtonClose", sPanel4, QStringLiteral("Закрыть"));
    ButtonClose->SetCancel(true);
    ButtonClose->SetBounds(480, 6, 100, 28);
    ButtonClose->SetAnchors(TAnchors{akTop, akRight});

    PlayerBottomPanel = Panel("PlayerBottomPanel", this);
    PlayerBottomPanel->SetAlign(alBottom);
    PlayerBottomPanel->SetHeight(72);
    ProgressBar = new TPosbar(this);
    ProgressBar->SetName(QStringLiteral("ProgressBar"));
    ProgressBar->SetParent(PlayerBottomPanel);
    ProgressBar->SetStyle(pbsGauge);
    ProgressBar->SetBounds(8, 6, 576, 16);
    ProgressBar->SetAnchors(TAnchors{akLeft, akTop, akRight});
    // These limits are only a start: PlayerFileOpen sets Max to the file's length in milliseconds.
    ProgressBar->SetMin(40);
    ProgressBar->SetMax(2000);
    TimeLabel = new TLabel(this);
    TimeLabel->SetName(QStringLiteral("TimeLabel"));
    TimeLabel->SetParent(PlayerBottomPanel);
    TimeLabel->SetCaption(QStringLiteral("00:00:00 / 00:00:00"));
    TimeLabel->SetBounds(8, 36, 160, 20);
    PlayButton = Speed("PlayButton", PlayerBottomPanel, CAPTION_PLAYER_PAUSE);
    // A group of its own together with AllowAllUp makes this a button that stays down or up. Down
    // stands for playing, so the hint then offers pause.
    PlayButton->SetGroupIndex(1);
    PlayButton->SetAllowAllUp(true);
    PlayButton->SetDown(true);
    PlayButton->SetBounds(240, 30, 32, 32);
    StopButton = Speed("StopButton", PlayerBottomPanel, QStringLiteral("Остановить"));
    StopButton->SetBounds(280, 30, 32, 32);
    CameraButton = Speed("CameraButton", PlayerBottomPanel, QStringLiteral("Сохранить текущий кадр"));
    CameraButton->SetBounds(512, 30, 32, 32);
    CameraButton->SetAnchors(TAnchors{akTop, akRight});
    FullScreenButton = Speed("FullScreenButton", PlayerBottomPanel, HINT_FULL_SCREEN);
    FullScreenButton->SetBounds(552, 30, 32, 32);
    FullScreenButton->SetAnchors(TAnchors{akTop, akRight});

    PanelHint = Panel("PanelHint", this);
    PanelHint->SetAlign(alTop);
    PanelHint->SetHeight(30);
    PanelHint->SetCaption(QStringLiteral("Нажмите кнопку Esc, чтобы выйти из полноэкранного режима"));
    PanelHint->SetVisible(false);

    Panel1 = new TClipVideoSurface(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetParent(this);
    Panel1->SetColor(KVideoColor);
    Panel1->SetBounds(12, 8, 568, 330);
    Panel1->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});

    sPanel2 = Panel("sPanel2", this);
    // This panel carries the choices offered at the end of playback; PlayerState shows it, and
    // PlayButtonClick and RefreshClick hide it.
    sPanel2->SetVisible(false);
    sPanel3 = Panel("sPanel3", sPanel2);
    sPanel3->SetBounds(0, 0, 420, 50);
    CloseBtn = Button("CloseBtn", sPanel3, QStringLiteral("Закрыть плеер"));
    CloseBtn->SetBounds(0, 10, 130, 30);
    Open = Button("Open", sPanel3, QStringLiteral("Открыть папку"));
    Open->SetBounds(145, 10, 130, 30);
    Refresh = Button("Refresh", sPanel3, QStringLiteral("Повторить"));
    Refresh->SetBounds(290, 10, 130, 30);

    SavePictureDialog1 = new TSaveDialog(this);
    SavePictureDialog1->SetName(QStringLiteral("SavePictureDialog1"));

    const auto Timer = [this](const char *Name, uint32_t Interval, bool Enabled,
                              void (TPlayerFrm::*Handler)()) {
        auto *T = new TTimer(this);
        T->SetName(QString::fromLatin1(Name));
        // The timer stays off until its interval and handler are in place, and only then takes the
        // state asked for.
        T->SetEnabled(false);
        T->SetInterval(Interval);
        T->SetOnTimer([this, Handler](TObject *) { (this->*Handler)(); });
        T->SetEnabled(Enabled);
        return T;
    };
    Timer1 = Timer("Timer1", 3000, false, &TPlayerFrm::Timer1Timer);
    Timer2 = Timer("Timer2", 10, false, &TPlayerFrm::Timer2Timer);
    Timer3 = Timer("Timer3", 3000, false, &TPlayerFrm::Timer3Timer);
    Timer4 = Timer("Timer4", 10, false, &TPlayerFrm::Timer4Timer);
    // This timer and TimerPosition switch themselves off in their handlers, so each start gives
    // one tick; restarting them puts that tick off again.
    TimerSeekPosition = Timer("TimerSeekPosition", 400, true, &TPlayerFrm::TimerSeekPositionTimer);
    TimerPosition = Timer("TimerPosition", 200, true, &TPlayerFrm::TimerPositionTimer);

    // A click has toggled Down already; the handler toggles it itself.
    PlayButton->OnClick = [this](TObject *Sender) {
        // Undoing the click's own toggle lets ProgressBarMouseDown, ProgressBarChangePosEnd and
        // RefreshClick call PlayButtonClick without a click and still have Down flipped exactly
        // once.
        PlayButton->SetDown(!PlayButton->Down());
        PlayButtonClick(Sender);
    };
    StopButton->OnClick = [this](TObject *Sender) { StopButtonClick(Sender); };
    Refresh->OnClick = [this](TObject *Sender) { RefreshClick(Sender); };
    Open->OnClick = [this](TObject *Sender) { OpenClick(Sender); };
    CloseBtn->OnClick = [this](TObject *) { Close(); };
    ButtonClose->OnClick = [this](TObject *) { Close(); };
    CameraButton->OnClick = [this](TObject *Sender) { CameraButtonClick(Sender); };
    FullScreenButton->OnClick = [this](TObject *Sender) { FullScreenButtonClick(Sender); };
    Panel1->OnDblClick = [this](TObject *Sender) { FullScreenButtonClick(Sender); };
    Panel1->OnResize = [this](TObject *) {
        // In full screen the upload is left to FullScreen, which makes it once after the whole
        // switch.
        if (FPlayer && FPlayer->HasPlayState() && !chkFullScreen)
            FPlayer->UploadScreen();
    };
    ProgressBar->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        ProgressBarMouseDown();
    };
    ProgressBar->OnChangePosBegin = [this](TObject *, TMovingState, int64_t P) {
        ProgressBarChangePosBegin(P);
    };
    ProgressBar->OnChangePosMoving = [this](TObject *, TMovingState, int64_t P) {
        ProgressBarChangePosMoving(P);
    };
    ProgressBar->OnChangePosEnd = [this](TObject *, TMovingState, int64_t P) { ProgressBarChangePosEnd(P); };
    OnResize = [this](TObject *) { FormResize(); };
    OnKeyDown = [this](TObject *, uint16_t &Key, TShiftState) {
        // Esc is taken here only in full screen, and clearing Key keeps it from going on to
        // ButtonClose, the cancel button, which would close the window.
        if (Key == VK_ESCAPE && chkFullScreen) {
            Key = 0;
            FullScreenButtonClick(this);
        }
    };
    OnClose = [this](TObject *, TCloseAction &) { FormClose(); };

    // The callbacks hold the flag weakly and test it before touching the form, so an event that
    // comes after the destructor has cleared it, or after the form is gone, does nothing.
    std::weak_ptr<bool> Alive = FAlive;
    // The handlers change controls, which may be done only in the main thread.
    FPlayer->SetTriggerEventInMainThread(true);
    FPlayer->SetOnFileOpen([this, Alive](TObject *, int64_t D, int32_t, int32_t, int32_t &W, int32_t &H) {
        if (auto A = Alive.lock(); A && *A)
            PlayerFileOpen(D, W, H);
    });
    FPlayer->SetOnPosition([this, Alive](TObject *, int64_t Pts) {
        if (auto A = Alive.lock(); A && *A)
            PlayerPosition(Pts);
    });
    FPlayer->SetOnPlayState([this, Alive](TObject *, TPlayState S) {
        if (auto A = Alive.lock(); A && *A)
            PlayerState(S);
    });
    // FileName goes in as the suggestion and comes out as the chosen path; on cancel it is left as
    // it was and the result is false.
    AskSnapshotName = [this](QString &FileName) {
        SavePictureDialog1->FileName = FileName;
        if (!SavePictureDialog1->Execute())
            return false;
        FileName = SavePictureDialog1->FileName;
        return true;
    };
    ShowInFolder = [](const QString &FileName) { ShellOpen(QFileInfo(FileName).absolutePath()); };
    // This has to follow the building above, because FormCreate uses the dialog and the player and
    // lays out the panels.
    FormCreate();
    DoCreate();
}

TPlayerFrm::~TPlayerFrm()
{
    *FAlive = false;
    // The alive flag is already false here, so whatever the player still reports while it is being
    // stopped is dropped by the callbacks.
    DoDestroy();
    if (FPlayer)
        FPlayer->Stop(true);
}

void TPlayerFrm::FormCreate()
{
    TranslateForm(this, QString());
    FClose = false;
    SavePictureDialog1->Filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp|JPEG Image File |*.jpg;*.jpeg");
    SavePictureDialog1->DefaultExt = QStringLiteral("jpg");
    // Filter indexes count from 1, so this preselects JPEG, in line with DefaultExt.
    // SnapshotFileName uses the same DefaultExt for the suggested name.
    SavePictureDialog1->FilterIndex = 2;
    SavePictureDialog1->Options = {ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing};
    // DoShow opens whatever NameFile holds by then, so another file has to be set after
    // construction and before the window is shown.
    NameFile = ProgramFolder + QStringLiteral("123.flv");
    if (!FPlayer->AVLibLoaded())
        FPlayer->LoadAVLib(ProgramFolder + QStringLiteral("LibAV2"));
    FormResize();
}

void TPlayerFrm::DoShow()
{
    TForm::DoShow();
    // The system's window animation has no counterpart here: nothing system-wide changes.
    QString Filters = QStringLiteral(" ") + NeutralColourFilterText();
    // The file is probed only when there is a Host and it wants deinterlacing; otherwise the &&
    // stops before the probe. The yadif filter is added on a result of 1, except for MP3 files.
    const bool Interlaced = Host && Host->DeinterlacingWanted() && FFLibIsInterlaced(NameFile, 20) == 1;
    if (Interlaced && QFileInfo(NameFile).suffix().toUpper() != QLatin1String("MP3"))
        Filters += QStringLiteral(", yadif");
    // Filters and back colour are handed over before Open, so they are in place when the file
    // starts.
    FPlayer->SetVideoFilters(Filters);
    FPlayer->SetBackColor(Panel1->Color());
    FPausePlayer = false;
    if (FPlayer->Open(NameFile, Panel1, false)) {
        FPlayer->RequestRefresh();
        FPlayer->RecreateScreen();
    } else {
        OpenFailed();
    }
}

void TPlayerFrm::OpenFailed()
{
    ShowMessageBox(FPlayer->LastErrMsg(), 0);
    ProgressBar->SetEnabled(false);
    PlayButton->SetEnabled(false);
}

void TPlayerFrm::FormClose()
{
    FClose = true;
    if (FPlayer)
        FPlayer->Stop(false);
}

// ---- times

void TPlayerFrm::ShowTime(int64_t CurrentSeconds)
{
    // A negative current time is shown as zero. FDuration is cut to whole seconds: 90,500,000
    // microseconds count as 90.
    TimeLabel->SetCaption(SecToTimeStr(std::max<int64_t>(CurrentSeconds, 0), true) + QStringLiteral(" / ") +
                          SecToTimeStr(FDuration / 1000000, true));
}

// Moves the bar for playback, turning 12,345,678 microseconds into position 12346. It does nothing
// while Tag is set, so the thumb is not pulled from under the user's pointer; setting Tag around
// SetPosition also stops a nested call.
void TPlayerFrm::MoveBar(int64_t PositionUs)
{
    if (ProgressBar->Tag() != 0)
        return;
    ProgressBar->SetTag(1);
    ProgressBar->SetPosition(std::llround(PositionUs / 1000.0));
    ProgressBar->SetTag(0);
}

// Answers the player's question for the screen size through the two reference parameters: the size
// of Panel1, or of the monitor when there is no panel. The length is stored before ShowTime, which
// prints it.
void TPlayerFrm::PlayerFileOpen(int64_t ADuration, int32_t &AScreenWidth, int32_t &AScreenHeight)
{
    if (Panel1) {
        AScreenWidth = Panel1->Width();
        AScreenHeight = Panel1->Height();
    } else {
        const TMonitor M = WindowMonitor();
        AScreenWidth = M.Width();
        AScreenHeight = M.Height();
    }
    FDuration = ADuration;
    ShowTime(0);
    ProgressBar->SetMax(FDuration / 1000);
}

// During a drag the label follows the bar and not the playback; otherwise 61,600,000 microseconds
// are rounded to 62 seconds.
void TPlayerFrm::PlayerPosition(int64_t APTS)
{
    if (APTS < 0)
        ShowTime(0);
    else if (ProgressBar->Tag() != 0)
        ShowTime(ProgressBar->Position() / 1000);
    else
        ShowTime(std::llround(APTS / 1000000.0));
    // While paused, each report starts the 200 ms wait anew, so after a run of seeks the bar moves
    // once, to where the player ended up.
    if (FPlayer->Paused()) {
        TimerPosition->SetEnabled(false);
        TimerPosition->SetEnabled(true);
    } else {
        MoveBar(APTS);
    }
}

void TPlayerFrm::PlayerState(TPlayState AState)
{
    if (AState == psEnd) {
        // At the end the player is paused and rewound, which leaves it ready to be started again
        // from the first frame.
        FPlayer->Pause();
        FPlayer->Seek(0, TSeekFlags{sfBackward}, true);
        PlayButton->SetDown(false);
        ProgressBar->SetEnabled(false);
        if (Panel1FillsWindow()) {
            // FullScreen acts on the flag, so it is cleared first and the call then leaves full
            // screen.
            chkFullScreen = false;
            FullScreen();
        }
        // This must come after FullScreen, which hides sPanel2 when it makes the other controls
        // visible again.
        sPanel2->SetVisible(true);
        sPanel2->BringToFront();
    } else if (AState == psPause || AState == psStop) {
        PlayButton->SetDown(false);
    }
    Refresh->SetVisible(true);
}

void TPlayerFrm::TimerPositionTimer()
{
    TimerPosition->SetEnabled(false);
    // If playback has resumed during the wait, PlayerPosition moves the bar itself and there is
    // nothing to do.
    if (!FPlayer->Paused())
        return;
    const int64_t Pts = FPlayer->CurrentPTS();
    if (Pts < 0) {
        ShowTime(0);
    } else {
        ShowTime(std::llround(Pts / 1000000.0));
        MoveBar(Pts);
    }
}

// ---- buttons

void TPlayerFrm::PlayButtonClick(TObject *)
{
    ProgressBar->SetEnabled(true);
    // Down is flipped first and then read as the wanted state. The visible end panel takes
    // precedence: play then means starting over from zero, and since PlayerState left the button
    // up, the flip puts it down.
    PlayButton->SetDown(!PlayButton->Down());
    if (sPanel2->Visible()) {
        sPanel2->SetVisible(false);
        ProgressBar->SetPosition(0);
        FPlayer->Pause();
        FPlayer->Seek(0, TSeekFlags{sfBackward}, true);
        FPlayer->Resume();
    } else if (PlayButton->Down()) {
        FPlayer->Resume();
    } else {
        FPlayer->Pause();
    }
    PlayButton->SetHint(PlayButton->Down() ? CAPTION_PLAYER_PAUSE : CAPTION_PLAYER_PLAY);
}

void TPlayerFrm::StopButtonClick(TObject *)
{
    FPlayer->Pause();
    PlayButton->SetDown(false);
    PlayButton->SetHint(CAPTION_PLAYER_PLAY);
    FPlayer->Stop(false);
    ProgressBar->SetPosition(0);
    // The file is opened again straight after the stop, so that the play button has something to
    // resume.
    if (!FPlayer->Open(NameFile, Panel1, true))
        OpenFailed();
}

void TPlayerFrm::RefreshClick(TObject *Sender)
{
    // The end panel is hidden before PlayButtonClick runs, so that call takes its plain resume
    // branch; the rewind is done here instead.
    sPanel2->SetVisible(false);
    ProgressBar->SetEnabled(true);
    ProgressBar->SetPosition(0);
    FPlayer->Seek(0, TSeekFlags{sfBackward}, true);
    PlayButtonClick(Sender);
}

void TPlayerFrm::OpenClick(TObject *)
{
    const QString Name = FPlayer->FileName();
    if (!Name.isEmpty() && QFileInfo::exists(Name))
        ShowInFolder(Name);
    else
        ShowMessageBox(MSG_FILE_NOT_FOUND, MB_ICONINFORMATION);
}

void TPlayerFrm::CameraButtonClick(TObject *)
{
    // Full screen is left first, so the save dialog opens over the normal window.
    if (chkFullScreen) {
        chkFullScreen = false;
        FullScreen();
    }
    const bool WasPlaying = FPlayer->HasPlayState() && !FPlayer->Paused();
    if (WasPlaying) {
        FPlayer->Pause();
        PlayButton->SetDown(false);
    }
    try {
        TBitmap32 Frame;
        int64_t Pts = -1;
        // With no frame to copy, the dialog is not shown and playback just goes on.
        if (FPlayer->CopyCurrentFrame(Frame, Pts) && Frame.Width() > 0) {
            QString Name = SnapshotFileName(CAPTION_FRAME_OF, ProgressBar->Position(), NameFile,
                                            SavePictureDialog1->DefaultExt);
            if (AskSnapshotName(Name)) {
                const QString Err = SaveSnapshot(Frame, Name);
                if (!Err.isEmpty())
                    ShowMessageBox(Err, MB_ICONERROR);
            }
        }
    } catch (...) {
        // Catching everything here ensures that the code below is reached and a player paused for
        // the snapshot runs again.
        LogSwallowedException("TPlayerFrm.CameraButtonClick");
    }
    if (WasPlaying) {
        FPlayer->Resume();
        PlayButton->SetDown(true);
    }
}

// ---- seek bar

void TPlayerFrm::ProgressBarMouseDown()
{
    ProgressBar->SetTag(1);
    // The state before the drag is kept so that ProgressBarChangePosEnd resumes only what was
    // playing.
    FPausePlayer = FPlayer->Paused();
    if (!FPausePlayer) {
        // PlayButtonClick pauses and updates the button, but only if it is down; with the button
        // up the same call would resume, so the player is paused directly.
        if (PlayButton->Down())
            PlayButtonClick(PlayButton);
        else
            FPlayer->Pause();
    }
}

// Puts the seek off by restarting the 400 ms timer. Moves at 0, 100 and 200 ms thus lead to one
// seek at about 600 ms, with the last position.
void TPlayerFrm::ProgressBarChangePosBegin(int64_t NewPosition)
{
    FSeekPosition = NewPosition;
    TimerSeekPosition->SetEnabled(false);
    TimerSeekPosition->SetEnabled(true);
}

void TPlayerFrm::ProgressBarChangePosMoving(int64_t NewPosition)
{
    ProgressBarChangePosBegin(NewPosition);
    ShowTime(FSeekPosition / 1000);
}

// Ends a drag: the pending seek is dropped and made at once with the final position, and only then
// is the bar given back to playback.
void TPlayerFrm::ProgressBarChangePosEnd(int64_t NewPosition)
{
    TimerSeekPosition->SetEnabled(false);
    FSeekPosition = NewPosition;
    TimerSeekPositionTimer();
    ProgressBar->SetTag(0);
    if (!FPausePlayer && FPlayer->Paused() && !TimerSeekPosition->Enabled()) {
        PlayButtonClick(PlayButton);
        // Setting this keeps a second end event without a new mouse press from toggling the play
        // button again.
        FPausePlayer = true;
    }
}

void TPlayerFrm::TimerSeekPositionTimer()
{
    TimerSeekPosition->SetEnabled(false);
    try {
        // The bar's milliseconds become microseconds: 61,500 is sought as 61,500,000.
        FPlayer->Seek(FSeekPosition * 1000, TSeekFlags{sfBackward}, true);
    } catch (...) {
        LogSwallowedException("TPlayerFrm.TimerSeekPositionTimer");
    }
}

// ---- full screen

bool TPlayerFrm::Panel1FillsWindow() const
{
    return Panel1->Align() == alClient;
}

TMonitor TPlayerFrm::WindowMonitor() const
{
    // Without a Screen a default TMonitor is returned.
    return Screen ? Screen->MonitorFromWindow(Handle()) : TMonitor{};
}

void TPlayerFrm::FullScreenButtonClick(TObject *)
{
    chkFullScreen = !chkFullScreen;
    FullScreen();
}

void TPlayerFrm::FullScreen()
{
    FullScreenButton->SetHint(chkFullScreen ? HINT_WINDOW_SCREEN : HINT_FULL_SCREEN);
    // Only a difference between the wanted and the actual state starts a switch; when they agree,
    // the call just refreshes the button's hint.
    const bool Enter = chkFullScreen && !Panel1FillsWindow();
    const bool Leave = !chkFullScreen && Panel1FillsWindow();
    if (!Enter && !Leave)
        return;
    const bool WasPlaying = FPlayer->HasPlayState() && !FPlayer->Paused();
    if (WasPlaying)
        FPlayer->Pause();
    const TMonitor M = WindowMonitor();
    if (Enter) {
        // Bounds and window state are saved before anything is resized, because leaving full
        // screen restores exactly these.
        FSavedPanelBounds = TRect{Panel1->Left(), Panel1->Top(), Panel1->Left() + Panel1->Width(),
                                  Panel1->Top() + Panel1->Height()};
        FSavedState = WindowState();
        const QPoint C = QCursor::pos();
        FMousePos = TPoint{C.x(), C.y()};
        // The strip leaves the bottom alignment so that the timers can move it freely over the
        // picture.
        PlayerBottomPanel->SetAlign(alNone);
        PlayerBottomPanel->SetBounds(0, PlayerBottomPanel->Top(), M.Width(), PlayerBottomPanel->Height());
    } else {
        sPanel4->SetAlign(alBottom);
        PlayerBottomPanel->SetAlign(alBottom);
    }
    // Entering hides everything but Panel1; leaving shows all but the end panel and the hint.
    // MaxOrNormalForm has to come afterwards, as it makes the hint and the strip visible again.
    for (int32_t I = 0; I < ControlCount(); ++I)
        if (TControl *C = Controls(I); C != Panel1)
            C->SetVisible(!Enter && C != sPanel2 && C != PanelHint);
    MaxOrNormalForm(this, Enter, FSavedState);
    Panel1->SetAlign(Enter ? alClient : alNone);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    FPlayer->UploadScreen();
    if (WasPlaying)
        FPlayer->Resume();
    if (Leave) {
        // Panel1 has lost its client alignment by now, so the saved bounds hold; the anchors
        // follow so that they start from those bounds.
        Panel1->SetBounds(FSavedPanelBounds.Left, FSavedPanelBounds.Top, FSavedPanelBounds.Width(),
                          FSavedPanelBounds.Height());
        Panel1->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
        Timer2->SetEnabled(false);
        Timer3->SetEnabled(false);
    }
}

// Switches AForm between a borderless, maximized window on top and its normal frame. AWS, the
// state to go back to, is used only when AMax is false.
void TPlayerFrm::MaxOrNormalForm(TForm *AForm, bool AMax, TWindowState AWS)
{
    const TMonitor M = WindowMonitor();
    if (AMax) {
        AForm->SetFormStyle(fsStayOnTop);
        AForm->SetBorderStyle(bsNone);
        PanelHint->SetAlign(alNone);
        PanelHint->SetBounds(0, 0, M.Width(), PanelHint->Height());
        PanelHint->SetVisible(true);
        PanelHint->BringToFront();
        PanelHint->Repaint();
        Timer4->SetEnabled(true);
        Timer1->SetEnabled(true);
        const QPoint C = QCursor::pos();
        FMousePos = TPoint{C.x(), C.y()};
        // The strip starts just below the screen's edge, and Timer2 slides it up from there.
        PlayerBottomPanel->SetTop(M.Height());
        PlayerBottomPanel->SetVisible(true);
        PlayerBottomPanel->BringToFront();
        Timer2->SetEnabled(true);
        if (AForm->WindowState() != wsMaximized) {
            AForm->SetWindowState(wsMaximized);
        } else {
            // Asking for a state the window already has changes nothing, so a maximized window
            // passes through normal to be maximized anew without its border.
            AForm->SetWindowState(wsNormal);
            AForm->SetWindowState(wsMaximized);
        }
    } else {
        AForm->SetWindowState(AWS);
        AForm->SetFormStyle(fsNormal);
        AForm->SetBorderStyle(bsSizeable);
        PanelHint->SetVisible(false);
        Timer1->SetEnabled(false);
        sPanel4->SetVisible(true);
        // Both bars are aligned to the bottom; the larger Top keeps the close bar below the player
        // strip.
        sPanel4->SetTop(PlayerBottomPanel->Top() + PlayerBottomPanel->Height() + 5);
        Timer4->SetEnabled(false);
        Timer2->SetEnabled(false);
        Timer3->SetEnabled(false);
        // Timer3 may have been stopped while ticking every 10 ms, so its first long wait is put
        // back for the next time.
        Timer3->SetInterval(3000);
    }
}

void TPlayerFrm::Timer1Timer()
{
    Timer1->SetEnabled(false);
    PanelHint->SetVisible(false);
}

// Slides the strip up by 2 pixels a tick; one 72 pixels high needs 36 ticks. Timer3 is kept off
// meanwhile so hiding cannot work against showing, and is started once the strip is fully in view.
void TPlayerFrm::Timer2Timer()
{
    Timer2->SetInterval(10);
    Timer3->SetEnabled(false);
    PlayerBottomPanel->SetAlign(alNone);
    const int32_t Bottom = ClientHeight() - PlayerBottomPanel->Height();
    if (PlayerBottomPanel->Top() > Bottom) {
        PlayerBottomPanel->SetTop(std::max(Bottom, PlayerBottomPanel->Top() - 2));
        return;
    }
    Timer2->SetEnabled(false);
    const QPoint C = QCursor::pos();
    FMousePos = TPoint{C.x(), C.y()};
    Timer3->SetEnabled(true);
}

// Hides the strip after its wait. The first tick comes after 3 seconds, later ones every 10 ms, so
// while the pointer rests on the strip this keeps checking and hides it soon after the pointer
// leaves.
void TPlayerFrm::Timer3Timer()
{
    Timer3->SetInterval(10);
    Timer2->SetEnabled(false);
    const QPoint Local = Widget()->mapFromGlobal(QCursor::pos());
    if (Local.y() >= PlayerBottomPanel->Top())
        return;
    // This is the tick after the strip was moved out of view: the timer stops and gets its long
    // wait back.
    if (PlayerBottomPanel->Top() >= ClientHeight()) {
        Panel1->Repaint();
        Timer3->SetEnabled(false);
        Timer3->SetInterval(3000);
        return;
    }
    // Updates are held during the move, so the strip disappears in one step.
    LockWindowUpdateNested(Handle());
    PlayerBottomPanel->SetTop(ClientHeight());
    LockWindowUpdateNested(nullptr);
    Panel1->Repaint();
}

// Watches the pointer in full screen. A movement cancels hiding and starts Timer2, which slides
// the strip in or, if it is already up, just begins a new 3-second wait.
void TPlayerFrm::Timer4Timer()
{
    if (!Panel1FillsWindow())
        return;
    const QPoint C = QCursor::pos();
    if (C.x() != FMousePos.X || C.y() != FMousePos.Y) {
        FMousePos = TPoint{C.x(), C.y()};
        Timer3->SetEnabled(false);
        Timer3->SetInterval(3000);
        Timer2->SetEnabled(true);
    }
}

// ---- layout

void TPlayerFrm::FormResize()
{
    // In full screen the client alignment sizes Panel1, and the sums below would work against it.
    if (!Panel1 || chkFullScreen)
        return;
    // The gap below the picture equals the one above it: with a client height of 461 and bars of
    // 40 and 72 the strip starts at 349, which gives 349 - 2 * 8 = 333.
    Panel1->SetHeight(PlayerBottomPanel->Top() - 2 * Panel1->Top());
    Panel1->SetWidth(Width() - 25);
    sPanel2->SetBounds(Panel1->Left() - 3, Panel1->Top() - 8, Panel1->Width(), Panel1->Height());
    // Centres the 50-pixel button row in the end panel: at a height of 333 half is rounded to 167,
    // so the row's top is 142.
    sPanel3->SetTop(int32_t(std::lround(sPanel2->Height() / 2.0)) - 25);
    sPanel3->SetLeft(int32_t(std::lround((sPanel2->Width() - sPanel3->Width()) / 2.0)));
}
