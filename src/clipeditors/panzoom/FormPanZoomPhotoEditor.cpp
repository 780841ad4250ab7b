/*
 * Edits the movement and the length of a photo clip beside a playing preview. LoadFromVideoItem
 * copies the clip into FVideoItemTmp; edits go to that copy and to FPlayClip, which the player
 * draws from, and ApplyToVideoItem writes the result to the clip it is given. A typed length waits
 * for the timer, Enter, the loss of focus or the save button, and EditDurationSlideExit then
 * passes it to the range, the copy and the player. The edit counts in seconds, clips in
 * milliseconds, and the range, the bar and the player in microseconds.
 */
#include "src/clipeditors/panzoom/FormPanZoomPhotoEditor.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/clipeditors/curves/CurvesPreview.h"
#include "src/compose/FramePlacement.h"
#include "src/cutting/ClipPlayer.h"
#include "src/cutting/FormParts.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/PlayerImage.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"

#include <algorithm>
#include <cmath>

using cutting::Make;
using cutting::MakeLabel;
using cutting::MakePanel;
using cutting::Scale;

namespace
{

const TSeekFlags PhotoAnySeek{sfAny};

} // namespace

TFormPanZoomPhotoEditor::TFormPanZoomPhotoEditor(TComponent *AOwner)
    : TPanZoomEditorForm(AOwner, "FormPanZoomPhotoEditor", {1080, 600})
{
    PanelDuration = MakePanel(this, PanelTop, "PanelDuration", alNone);
    PanelDuration->SetBounds(0, 0, Scale(306), Scale(65));
    MakeLabel(this, PanelDuration, "LabelPhotoDuration", u"Длительность фото:", Scale(4), Scale(8));
    EditDurationSlide = Make<TsWzDecimalSpinEdit>(this, PanelDuration, "EditDurationSlide");
    EditDurationSlide->SetBounds(Scale(4), Scale(28), Scale(100), Scale(26));
    EditDurationSlide->SetIncrement(0.5);
    EditDurationSlide->SetMinValue(panzoomedit::PhotoLengthMinSeconds);
    EditDurationSlide->SetMaxValue(panzoomedit::PhotoLengthMaxSeconds);
    EditDurationSlide->SetDecimalPlaces(1);
    EditDurationSlide->SetMaxLength(8);
    // Set before OnChange is attached, so this value neither starts the timer nor marks the form
    // as modified.
    EditDurationSlide->SetValue(0.5);
    MakeLabel(this, PanelDuration, "LabelSlideSec1", u"сек.", Scale(110), Scale(32));
    FTopBoxes.insert(FTopBoxes.begin(), PanelDuration);
    // The range is set by the bar's markers only.
    PanelEffDuration->SetVisible(false);
    TimerChangeDuration = new TTimer(this);
    TimerChangeDuration->SetName(QStringLiteral("TimerChangeDuration"));
    TimerChangeDuration->SetEnabled(false);
    TimerChangeDuration->SetInterval(1000);
    TimerChangeDuration->SetOnTimer([this](TObject *) {
        // Switched off first, so the timer fires once for each pause in typing. If the edit has
        // lost the focus, OnExit has already taken the value.
        TimerChangeDuration->SetEnabled(false);
        if (EditDurationSlide->Focused())
            EditDurationSlideExit(EditDurationSlide);
    });
    EditDurationSlide->OnChange = [this](TObject *) {
        PausePlayer();
        // Switching off and on restarts the full second, so keys at 0, 0.4 and 0.8 s lead to one
        // commit at about 1.8 s.
        TimerChangeDuration->SetEnabled(false);
        TimerChangeDuration->SetEnabled(true);
        IsModified = true;
    };
    EditDurationSlide->OnExit = [this](TObject *Sender) { EditDurationSlideExit(Sender); };
    EditDurationSlide->OnKeyDown = [this](TObject *Sender, uint16_t &Key, TShiftState) {
        // Key 13 is Enter, which takes the length without waiting for the timer.
        if (Key == 13)
            EditDurationSlideExit(Sender);
    };

    Image32Preview = Make<TImage32>(this, PanelPreview, "Image32Preview");
    Image32Preview->SetAlign(alClient);
    Image32Preview->SetScaleMode(smOptimal);
    Image32Preview->SetBitmapAlign(baCenter);
    Image32Preview->SetColor(TColor(0xDADADA));
    Image32Preview->OnClick = [this](TObject *Sender) { ButtonPlayClick(Sender); };
    ButtonImagePlay->SetParent(Image32Preview);
    Image32Preview->OnResize = [this](TObject *) {
        ButtonImagePlay->SetBounds((Image32Preview->Width() - ButtonImagePlay->Width()) / 2,
                                   (Image32Preview->Height() - ButtonImagePlay->Height()) / 2,
                                   ButtonImagePlay->Width(), ButtonImagePlay->Height());
    };
    // Escape first shrinks an enlarged view; only then does it cancel.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject *, uint16_t &Key, TShiftState) {
        if (Key == VK_ESCAPE && ShrinkEnlargedView())
            Key = 0;
    };

    // With mrNone the button does not close the dialog by itself; ButtonSaveClick takes a pending
    // length first and then sets the result.
    ButtonSave->SetModalResult(mrNone);
    ButtonSave->OnClick = [this](TObject *Sender) { ButtonSaveClick(Sender); };
    ProgressTimer->SetOnTimer([this](TObject *Sender) { ProgressTimerTimer(Sender); });

    FVideoItemTmp = std::make_unique<TVideoItemPhoto>();
    FPlayer = curvespreview::NewPhotoPlayer([this](const TBitmap32 &Frame) { PreviewVideoHook(Frame); });
    FPlayer->SetOnPosition([this](TObject *, int64_t P) { PlayerPosition(P); });
    // The preview has no window of its own: the moving photo is drawn on the CPU into the hook's frame.
    FPlayer->PanZoomPainter = compose::PlayerPanZoomPainter();
    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION150"));
}

TFormPanZoomPhotoEditor::~TFormPanZoomPhotoEditor()
{
    // The timers' handlers use the player and the controls, so they are stopped before either goes
    // away.
    TimerChangeDuration->SetEnabled(false);
    SeekTimer->SetEnabled(false);
    ProgressTimer->SetEnabled(false);
    // The player's callbacks hold a pointer to this form, so its thread ends before the player is
    // freed and while the controls still exist.
    if (FPlayer)
        FPlayer->StopThread();
    FPlayer.reset();
}

void TFormPanZoomPhotoEditor::LoadPhotoPreview(TVideoItem &Item)
{
    TBitmap32 &start = Image32Start->Bitmap();
    Item.GetPreview(&start, QString());
    TurnAsClip(Item, start);
    // Copied after the turn, so the end picture has the clip's orientation without a turn of its
    // own.
    Image32End->Bitmap().Assign(start);
    Image32Start->Changed();
    Image32End->Changed();
}

void TFormPanZoomPhotoEditor::LoadFromVideoItem(TVideoItem *Item)
{
    auto *photo = dynamic_cast<TVideoItemPhoto *>(Item);
    if (!photo || Item->TypeItem != 2)
        return;
    FVideoItem = Item;
    // Milliseconds to seconds: a cut duration of 5000 shows as 5.0.
    EditDurationSlide->SetValue(double(Item->GetCutDuration()) / 1000.0);
    TVideoItem *copy = FVideoItemTmp.get();
    TProjectVideoEditor::CopyItem(Item, copy);
    // The working copy has the effect switched on whatever the clip says; the clip itself is not
    // touched here.
    FVideoItemTmp->PanZoomInfo.Apply = true;
    SetRange(panzoomedit::RangeFromInfo(Item->PanZoomInfo, 0, Item->GetCutDuration()));
    // Without the file the pictures, the regions and the player are skipped, but the length and
    // the range are already filled in.
    if (FileExists(photo->PhotoFile)) {
        try {
            LoadPhotoPreview(*Item);
            LoadRegions(*Item);
            // Must come before the player is opened, because OpenPreviewPhoto builds the play clip
            // from the copy's PanZoomInfo.
            WriteWorkingCopy();
            OpenPreviewPhoto();
        } catch (...) {
            LogSwallowedException("TFormPanZoomPhotoEditor.LoadFromVideoItem");
        }
    }
    FormResize(this);
    // Cleared last, since filling the controls above can set it through their handlers.
    IsModified = false;
}

bool TFormPanZoomPhotoEditor::OpenPreviewPhoto()
{
    auto *photo = dynamic_cast<TVideoItemPhoto *>(FVideoItemTmp.get());
    if (!photo)
        return false;
    FPlayer->ApplyForceSysEffects = true;
    try {
        FPlayClip = curvespreview::PhotoPlayClip(*photo);
        FPlayClip->PanZoomInfo = PlayPanZoomFrom(photo->PanZoomInfo);
        FOpened = FPlayer->Open(photo->PhotoFile, FPlayClip.get(), nullptr, nullptr, true, -1, -1);
        if (FOpened) {
            if (FFrameDuration == 0)
                FFrameDuration = double(std::max<int64_t>(FPlayer->FrameDuration(), 1));
            // The shortest cut is three frames: a frame of 40000 microseconds gives 120000.
            ProgressBar->SetMinCutSize(int64_t(std::trunc(3 * FFrameDuration)));
            UpdateTimeLabels();
        }
    } catch (const Exception &E) {
        // With FOpened false, seeking, pausing and playing return at once, so a failed open leaves
        // the rest of the form working.
        FOpened = false;
        LogSwallowedException("TFormPanZoomPhotoEditor.OpenPreviewPhoto");
    }
    return FOpened;
}

void TFormPanZoomPhotoEditor::WriteWorkingCopy()
{
    if (!FVideoItemTmp)
        return;
    try {
        // The player draws from its clip while it renders: change it only under its hook's lock.
        FPlayer->CSHook().Enter();
        // Leaves the lock on each way out, also when a call below throws; otherwise the player's
        // thread would wait for it forever.
        struct TLeave {
            TPlayerImage &P;
            ~TLeave() { P.CSHook().Leave(); }
        } leave{*FPlayer};
        // Named with its class to run the base version alone, as the override's length step is
        // meant for the real clip.
        TPanZoomEditorForm::ApplyToVideoItem(FVideoItemTmp.get());
        if (FPlayClip)
            FPlayClip->PanZoomInfo = PlayPanZoomFrom(FVideoItemTmp->PanZoomInfo);
    } catch (...) {
        LogSwallowedException("TFormPanZoomPhotoEditor.WriteWorkingCopy");
    }
}

void TFormPanZoomPhotoEditor::SeekPlayer(int64_t Time)
{
    if (!FOpened)
        return;
    FPlayer->SetMute(true);
    // Times beyond the bar are limited to it: with a maximum of 5000000, a time of 5200000 seeks
    // to 5000000.
    FPlayer->Seek(std::clamp<int64_t>(Time, 0, ProgressBar->Max()), PhotoAnySeek, true);
    FPlayer->UpdateScreenPosition();
}

void TFormPanZoomPhotoEditor::PausePlayer()
{
    // Does nothing when the player is closed or already paused, so OnChange can call it for each
    // key.
    if (FOpened && !FPlayer->Paused()) {
        FPlayer->Pause();
        ButtonImagePlay->SetVisible(true);
        ButtonPlay->SetDown(false);
    }
}

void TFormPanZoomPhotoEditor::ButtonPlayClick(TObject *)
{
    if (!FOpened)
        return;
    ProgressTimer->SetEnabled(true);
    // Paused within the last frame means the end was reached, so playing starts over: with a
    // maximum of 5000000 and frames of 40000, that is any position above 4960000.
    if (FPlayer->Paused() && FPlayer->CurrentPTS() > ProgressBar->Max() - int64_t(FFrameDuration)) {
        FPlayer->Seek(int64_t(0), PhotoAnySeek, true);
        ProgressBar->SetPosition(0);
    }
    // Goes back once to FOldPosition, which the pause branch below stores, and comes after the
    // rewind so that it wins over it.
    if (FCutFlag) {
        FPlayer->Seek(FOldPosition, PhotoAnySeek, true);
        FCutFlag = false;
    }
    if (FPlayer->Paused()) {
        ButtonImagePlay->SetVisible(false);
        FPlayer->Resume();
    } else {
        FPlayer->Pause();
        ButtonImagePlay->SetVisible(true);
        FOldPosition = ProgressBar->Position();
    }
    ButtonPlay->SetDown(!FPlayer->Paused());
}

void TFormPanZoomPhotoEditor::PreviewVideoHook(const TBitmap32 &Frame)
{
    Image32Preview->Bitmap().Assign(Frame);
    Image32Preview->Changed();
    // The big button shows once the first frame is there.
    if (ButtonImagePlay->Tag() == 0) {
        // The tag marks that a frame has come, so later frames leave the button to the play and
        // pause code.
        ButtonImagePlay->SetTag(1);
        ButtonImagePlay->SetVisible(FPlayer->Paused());
    }
}

void TFormPanZoomPhotoEditor::PlayerPosition(int64_t APTS)
{
    try {
        // While the user drags something on the bar, the player must not pull the position away.
        if (ProgressBar->Moving() != msNone)
            return;
        int64_t t = std::max<int64_t>(APTS, 0);
        // The copy's duration is in milliseconds and the player's time in microseconds: 5000
        // becomes 5000000. Reaching this end pauses the player.
        const int64_t end = FVideoItemTmp->Duration * 1000;
        if (t >= end) {
            t = end;
            PausePlayer();
        }
        ProgressBar->SetPosition(std::min(t, ProgressBar->Max()));
    } catch (...) {
        LogSwallowedException("TFormPanZoomPhotoEditor.PlayerPosition");
    }
}

void TFormPanZoomPhotoEditor::ProgressTimerTimer(TObject *)
{
    // The timer stops itself and is started again below just while the player runs. The labels are
    // left alone during a drag or while a seek is waiting.
    ProgressTimer->SetEnabled(false);
    if (FOpened && ProgressBar->Moving() == msNone && !SeekTimer->Enabled())
        UpdateTimeLabels();
    ProgressTimer->SetEnabled(FOpened && !FPlayer->Paused());
}

void TFormPanZoomPhotoEditor::EditDurationSlideExit(TObject *)
{
    // Drops a pending commit, so the same typed value is not taken a second time by the timer.
    TimerChangeDuration->SetEnabled(false);
    const panzoomedit::TEffectRange before = Range();
    const panzoomedit::TEffectRange r =
        panzoomedit::CommitPhotoLength(before, EditDurationSlide->Value(), ProgressBar->MinCutSize());
    // An unchanged length leaves the range, the copy and the player as they are. A new one of
    // 2500000 is stored in the copy as 2500.
    if (r.Max != before.Max) {
        SetRange(r);
        FVideoItemTmp->Duration = r.Max / 1000;
        if (FOpened)
            FPlayer->SetDuration(r.Max);
    }
    // The edit shows what was taken (0.2 becomes 0.5).
    if (std::fabs(EditDurationSlide->Value() - double(r.Max) / 1000000.0) > 1e-9)
        EditDurationSlide->SetValue(double(r.Max) / 1000000.0);
    // A waiting seek may aim at a place the new length no longer has, so it is dropped and the
    // player goes to the bar's present position at once.
    SeekTimer->SetEnabled(false);
    FSeekTime = ProgressBar->Position();
    SeekPlayer(FSeekTime);
    UpdateCutTexts();
}

void TFormPanZoomPhotoEditor::ButtonSaveClick(TObject *)
{
    // A typed length may still be waiting if the edit never lost the focus, so it is taken before
    // the dialog closes.
    if (TimerChangeDuration->Enabled() || EditDurationSlide->Focused())
        EditDurationSlideExit(EditDurationSlide);
    SetModalResult(mrOk);
}

void TFormPanZoomPhotoEditor::ApplyToVideoItem(TVideoItem *Item)
{
    TPanZoomEditorForm::ApplyToVideoItem(Item);
    // The working copy gets its length in EditDurationSlideExit, so the step below is kept for the
    // real photo clip.
    if (!Item || Item == FVideoItemTmp.get() || Item->TypeItem != 2)
        return;
    // Rounded rather than cut, so 2.5 gives 2500 and a product just under a whole number does not
    // lose a millisecond.
    const int64_t length = int64_t(std::nearbyint(EditDurationSlide->Value() * 1000.0));
    // The length is not written to the clip here: it goes out through OnLengthChange, and just
    // when it differs from the clip's own.
    if (length != Item->GetCutDuration() && OnLengthChange)
        OnLengthChange(*Item, length);
}
