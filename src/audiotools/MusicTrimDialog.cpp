/*
 * Runs a small trimming popup around one bar whose two cut markers hold the truth: typed times,
 * the bracket buttons, the reset and mouse drags all move the markers, and UpdateEdits then copies
 * them into the edits and the working record FParams. The caller sets a player first and loads a
 * record second, since LoadParams takes a record only when there is a player. Save copies the
 * working record over the caller's. A close releases the player and the sound device and then
 * raises OnChangeCut, while a timer carries the player's state to the bar and labels as long as
 * the popup shows.
 */
#include "src/audiotools/MusicTrimDialog.h"

#include "platform/audio/Bass.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "src/audio/BassPlayer.h"
#include "src/cutting/ClipGlyphs.h"
#include "src/cutting/FormParts.h"
#include "src/foundation/CutMarkerPictures.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/TimeTexts.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

using cutting::Make;
using cutting::MakeLabel;
using cutting::Scale;

namespace
{
// A cut as the edits show it: a time of day, so hours wrap at 24 as the edit has two places.
QString CutText(int64_t Ms)
{
    // Negative times count as 0 and the part below a second is dropped: 3725900 ms gives 3725 s,
    // shown as 01:02:05.
    const int64_t s = std::max<int64_t>(Ms, 0) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg((s / 3600) % 24, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Reads the two characters at Pos. Blanks of the mask are trimmed, so a half-filled "5 " is 5; an
// empty place, letters or a negative number give 0.
int64_t Field(const QString &Text, int Pos)
{
    bool ok = false;
    const int64_t v = Text.mid(Pos, 2).trimmed().toLongLong(&ok);
    return ok && v > 0 ? v : 0;
}
} // namespace

int64_t ParseCutTime(const QString &Text)
{
    if (Text.size() != 8)
        return 0;
    // Offsets 0, 3 and 6 step over the colons. "00:75:10" reads as 59 minutes and 10 seconds,
    // which makes 3550000 ms.
    const int64_t h = Field(Text, 0);
    const int64_t m = std::min<int64_t>(Field(Text, 3), 59);
    const int64_t s = std::min<int64_t>(Field(Text, 6), 59);
    return (h * 3600 + m * 60 + s) * 1000;
}

TFormCutMusic::TFormCutMusic(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormCutMusic"));
    SetBorderStyle(bsNone);
    SetClientWidth(Scale(495));
    SetClientHeight(Scale(135));
    SetColor(TColor(13816530));
    SetShowHint(true);

    ImageBg = Make<TImage>(this, this, "ImageBg");
    ImageBg->SetAlign(alClient);
    ImageBg->SetStretch(true);
    ImageBg2 = Make<TImage>(this, this, "ImageBg2");
    ImageBg2->SetAlign(alClient);
    ImageBg2->SetStretch(true);
    ImageBg2->SetVisible(false);

    LabelFileName = MakeLabel(this, this, "LabelFileName", u"Для обрезки аудио передвигайте черные маркеры:",
                              Scale(12), Scale(8));
    ButtonPlay = Make<TImageButton>(this, this, "ButtonPlay");
    DrawPlayPauseGlyphs(*ButtonPlay, Scale(28), true);
    ButtonPlay->SetBounds(Scale(10), Scale(32), Scale(28), Scale(28));
    ProgressBar = Make<TPosbar>(this, this, "ProgressBar");
    // Tall enough for the markers under the bar.
    ProgressBar->SetBounds(Scale(44), Scale(32), Scale(300), Scale(30));
    ProgressBar->SetCutMode(true);
    SetCutMarkerPictures(*ProgressBar, Scale(10), QColor(30, 30, 30));
    ProgressBar->SetMin(40);
    ProgressBar->SetMax(10000000);
    ProgressBar->SetCutEnd(1000000);
    // The bar counts milliseconds once a file is loaded, so this is one second.
    ProgressBar->SetMinCutSize(1000);
    ProgressBar->SetStyle(pbsGauge);
    LabelTime1 = MakeLabel(this, this, "LabelTime1", u"Исходное время:", Scale(352), Scale(30));
    LabelDuration = MakeLabel(this, this, "LabelDuration", u"0:00:00", Scale(440), Scale(30));
    LabelTime2 = MakeLabel(this, this, "LabelTime2", u"После обрезки:", Scale(352), Scale(50));
    LabelCutTime = MakeLabel(this, this, "LabelCutTime", u"0:00:00", Scale(440), Scale(50));

    ButtonClear = Make<TsBitBtn>(this, this, "ButtonClear");
    ButtonClear->SetCaption(QString::fromUtf16(u"Сброс"));
    ButtonClear->SetBounds(Scale(10), Scale(72), Scale(70), Scale(26));
    ButtonCutLeft = Make<TImageButton>(this, this, "ButtonCutLeft");
    ButtonCutLeft->SetText(QStringLiteral("["));
    ButtonCutLeft->SetShowText(true);
    ButtonCutLeft->SetHint(QString::fromUtf16(u"Обрезать по текущей позиции слева"));
    ButtonCutLeft->SetBounds(Scale(90), Scale(72), Scale(26), Scale(26));
    EditBeginTime = Make<TMaskEdit>(this, this, "EditBeginTime");
    EditBeginTime->SetEditMask(QStringLiteral("!90:00:00;1; "));
    EditBeginTime->SetMaxLength(8);
    EditBeginTime->SetBounds(Scale(120), Scale(72), Scale(70), Scale(26));
    LabelSeparator = MakeLabel(this, this, "LabelSeparator", u"-", Scale(194), Scale(76));
    EditEndTime = Make<TMaskEdit>(this, this, "EditEndTime");
    EditEndTime->SetEditMask(QStringLiteral("!90:00:00;1; "));
    EditEndTime->SetMaxLength(8);
    EditEndTime->SetBounds(Scale(204), Scale(72), Scale(70), Scale(26));
    ButtonCutRight = Make<TImageButton>(this, this, "ButtonCutRight");
    ButtonCutRight->SetText(QStringLiteral("]"));
    ButtonCutRight->SetShowText(true);
    ButtonCutRight->SetHint(QString::fromUtf16(u"Обрезать по текущей позиции справа"));
    ButtonCutRight->SetBounds(Scale(278), Scale(72), Scale(26), Scale(26));

    ButtonSave = Make<TsBitBtn>(this, this, "ButtonSave");
    ButtonSave->SetCaption(QString::fromUtf16(u"Сохранить"));
    ButtonSave->SetDefault(true);
    ButtonSave->SetBounds(Scale(300), Scale(104), Scale(90), Scale(26));
    ButtonCancel = Make<TsBitBtn>(this, this, "ButtonCancel");
    ButtonCancel->SetCaption(QString::fromUtf16(u"Отмена"));
    ButtonCancel->SetCancel(true);
    ButtonCancel->SetBounds(Scale(396), Scale(104), Scale(90), Scale(26));

    TimerProgress = new TTimer(this);
    TimerProgress->SetName(QStringLiteral("TimerProgress"));
    // Runs only while the popup shows: DoShow starts it and DoClose stops it.
    TimerProgress->SetEnabled(false);
    TimerProgress->SetInterval(55);

    ButtonPlay->OnClick = [this](TObject *S) { ButtonPlayClick(S); };
    ButtonClear->OnClick = [this](TObject *S) { ButtonClearClick(S); };
    ButtonCutLeft->OnClick = [this](TObject *S) { ButtonCutLeftClick(S); };
    ButtonCutRight->OnClick = [this](TObject *S) { ButtonCutRightClick(S); };
    ButtonSave->OnClick = [this](TObject *S) { ButtonSaveClick(S); };
    ButtonCancel->OnClick = [this](TObject *S) { ButtonCancelClick(S); };
    EditBeginTime->OnChange = [this](TObject *S) { EditBeginTimeChange(S); };
    // Both edits share one handler, as it reads the two texts together.
    EditEndTime->OnChange = [this](TObject *S) { EditBeginTimeChange(S); };
    // Leaving the popup for another window counts as Cancel: the caller's record is not written.
    OnDeactivate = [this](TObject *S) { ButtonCancelClick(S); };
    TimerProgress->SetOnTimer([this](TObject *S) { TimerProgressTimer(S); });
    // While a marker is dragged the bar's position goes along with it, and the edits follow. The
    // player is not moved until the drag ends, in OnChangePosEnd.
    const auto Follow = [this](TObject *, TMovingState State, int64_t) {
        if (State == msLeftCut)
            ProgressBar->SetPosition(ProgressBar->CutBegin());
        else if (State == msRightCut)
            ProgressBar->SetPosition(ProgressBar->CutEnd());
        UpdateEdits();
    };
    ProgressBar->OnChangePosBegin = Follow;
    ProgressBar->OnChangePosMoving = Follow;
    ProgressBar->OnChangePosEnd = [this](TObject *, TMovingState State, int64_t NewPosition) {
        if (FBassPlayer) {
            if (State == msProgress)
                FBassPlayer->SetPosition(NewPosition);
            else if (State == msLeftCut)
                FBassPlayer->SetPosition(ProgressBar->CutBegin());
            else if (State == msRightCut)
                FBassPlayer->SetPosition(ProgressBar->CutEnd());
        }
        UpdateEdits();
    };
    Translate();
    DoCreate();
}

TFormCutMusic::~TFormCutMusic()
{
    DoDestroy();
}

void TFormCutMusic::Translate()
{
    TranslateForm(this, QString());
}

// Keeps the caller's pointer for ButtonSaveClick, so the record has to live until the popup is
// done with it. A null Params loads the file of the working copy again. Without a player the
// record is not taken and the result is false.
bool TFormCutMusic::LoadParams(musictrim::PSoundParams Params)
{
    if (FBassPlayer && Params) {
        OriginalParams = Params;
        FParams = *Params;
    }
    if (FBassPlayer && QFileInfo(FParams.FileName).isFile()) {
        // Closed before the name changes, so that the player does not go on with the earlier file.
        FBassPlayer->Close();
        FBassPlayer->FileName = FParams.FileName;
        const bool Opened = FBassPlayer->Open(0) != 0;
        ProgressBar->SetMax(FBassPlayer->Length());
        ProgressBar->SetMin(0);
        // This order keeps the bar's clamping of one marker against the other out of the way.
        ProgressBar->SetCutBegin(0);
        ProgressBar->SetCutEnd(1);
        // For a cut from 5000 to 20000 the markers pass through 0/1, 0/20000 and 5000/20000: the
        // begin never stands past the end on the way.
        ProgressBar->SetCutEnd(FParams.CutEnd);
        ProgressBar->SetCutBegin(FParams.CutBegin);
        UpdateEdits();
        return Opened;
    }
    UpdateEdits();
    return false;
}

// Copies the bar's markers outwards. FParams takes the bar's exact milliseconds, not the whole
// seconds that the edits show. Writing the edits raises their OnChange, which the flag makes
// EditBeginTimeChange ignore.
void TFormCutMusic::UpdateEdits()
{
    UpdatingComponents = true;
    // Clears the flag on every way out, an exception included; left set, it would make the popup
    // deaf to typing.
    struct TDone {
        bool &Flag;
        ~TDone() { Flag = false; }
    } Done{UpdatingComponents};
    EditBeginTime->SetText(CutText(ProgressBar->CutBegin()));
    EditEndTime->SetText(CutText(ProgressBar->CutEnd()));
    FParams.CutBegin = ProgressBar->CutBegin();
    FParams.CutEnd = ProgressBar->CutEnd();
}

// Typed times go through the bar, and what the bar made of them is written back to the edits by
// UpdateEdits.
void TFormCutMusic::EditBeginTimeChange(TObject *)
{
    if (UpdatingComponents)
        return;
    ProgressBar->SetCutBegin(ParseCutTime(EditBeginTime->Text()));
    ProgressBar->SetCutEnd(ParseCutTime(EditEndTime->Text()));
    UpdateEdits();
}

// With the position at or past the end marker, the end is moved first to leave room: end 20000 and
// position 25000 give a cut from 25000 to 26000.
void TFormCutMusic::ButtonCutLeftClick(TObject *)
{
    if (ProgressBar->Position() >= ProgressBar->CutEnd())
        ProgressBar->SetCutEnd(ProgressBar->Position() + 1000);
    ProgressBar->SetCutBegin(ProgressBar->Position());
    UpdateEdits();
}

// The mirror of the left button: begin 20000 and position 15000 give a cut from 14000 to 15000.
void TFormCutMusic::ButtonCutRightClick(TObject *)
{
    if (ProgressBar->CutBegin() >= ProgressBar->Position())
        ProgressBar->SetCutBegin(ProgressBar->Position() - 1000);
    ProgressBar->SetCutEnd(ProgressBar->Position());
    UpdateEdits();
}

void TFormCutMusic::ButtonClearClick(TObject *)
{
    ProgressBar->SetCutBegin(0);
    ProgressBar->SetCutEnd(ProgressBar->Max());
    UpdateEdits();
}

// The button's Down state is set by the timer from the player's mode, so here it stands for
// "playing now". A closed player is opened again before it plays.
void TFormCutMusic::ButtonPlayClick(TObject *)
{
    if (!FBassPlayer)
        return;
    if (ButtonPlay->Down()) {
        FBassPlayer->Pause();
        return;
    }
    if (FBassPlayer->Mode() == bsmClose)
        FBassPlayer->Open(0);
    FBassPlayer->Play();
}

// The record is written before Close, because the close raises OnChangeCut, where the caller reads
// it.
void TFormCutMusic::ButtonSaveClick(TObject *)
{
    if (OriginalParams)
        *OriginalParams = FParams;
    Close();
}

void TFormCutMusic::ButtonCancelClick(TObject *)
{
    // The close itself tells the caller, once.
    if (Visible())
        Close();
}

void TFormCutMusic::DoShow()
{
    if (!FDeviceKeeper)
        FDeviceKeeper = std::make_unique<TBassDeviceKeeper>();
    TimerProgress->SetEnabled(true);
    TForm::DoShow();
}

// The order matters: the timer stops before the player it reads is closed, the device goes after
// the player, and OnChangeCut comes last, when the caller finds everything released.
void TFormCutMusic::DoClose(TCloseAction &Action)
{
    TForm::DoClose(Action);
    TimerProgress->SetEnabled(false);
    if (FBassPlayer)
        FBassPlayer->Close();
    FDeviceKeeper.reset();
    if (OnChangeCut)
        OnChangeCut(this);
}

void TFormCutMusic::TimerProgressTimer(TObject *)
{
    if (!FBassPlayer)
        return;
    // While the user drags the position or a marker, the player's position is held back, or it
    // would pull the bar from under the mouse.
    if (ProgressBar->Moving() == msNone)
        ProgressBar->SetPosition(FBassPlayer->Position());
    // Rounded to the nearest second, unlike the edits: 61500 ms counts as 62 s here.
    LabelDuration->SetCaption(SecToTimeStr(std::llround(ProgressBar->Max() / 1000.0), true));
    LabelCutTime->SetCaption(
        SecToTimeStr(std::llround((ProgressBar->CutEnd() - ProgressBar->CutBegin()) / 1000.0), true));
    ButtonPlay->SetDown(FBassPlayer->Mode() == bsmPlay);
    // Reset is offered only when the markers leave out some part of the file.
    ButtonClear->SetEnabled(ProgressBar->CutBegin() != 0 || ProgressBar->CutEnd() != ProgressBar->Max());
}
