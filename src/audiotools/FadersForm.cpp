/*
 * Builds a dialog with a volume bar and a column of fade settings for each of two rows, music and
 * voices. FillFrom loads the rows into the controls and ApplyTo writes them back; the rows keep
 * fade lengths in milliseconds, the edits show seconds. ShowFormFaders runs the whole course:
 * fill, show, and after an OK hand the caller a routine that writes the rows and then passes on to
 * their tracks only what differs from before. That comparison needs a snapshot of each row taken
 * before ApplyTo overwrites it.
 */
#include "src/audiotools/FadersForm.h"
#include "src/cutting/FormParts.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/Languages.h"
#include "src/foundation/SpinEdits.h"
#include "src/timeline/MusicTrack.h"

#include <cmath>
#include <memory>

namespace
{

using cutting::Make;

TLabel *MakeFaderLabel(TComponent *Owner, TWinControl *Parent, const char *Name, const char16_t *Text,
                       int32_t L, int32_t Top, int32_t W)
{
    TLabel *C = Make<TLabel>(Owner, Parent, Name, L, Top, W, 18);
    C->SetCaption(QString::fromUtf16(Text));
    return C;
}

// The range starts at 5, so the dialog has no silent setting, and its top of 100 fits the uint8_t
// that ApplyTo casts to.
TTrackBar *MakeVolumeBar(TComponent *Owner, TWinControl *Parent, const char *Name, int32_t Top)
{
    TTrackBar *B = Make<TTrackBar>(Owner, Parent, Name, 200, Top, 200, 28);
    B->SetMin(5);
    B->SetMax(100);
    B->SetFrequency(5);
    B->SetPosition(100);
    return B;
}

TsWzDecimalSpinEdit *MakeSeconds(TComponent *Owner, TWinControl *Parent, const char *Name, int32_t L,
                                 int32_t Top)
{
    auto *E = Make<TsWzDecimalSpinEdit>(Owner, Parent, Name, L, Top, 70, 24);
    E->SetMinValue(1.0);
    E->SetMaxValue(100.0);
    E->SetIncrement(0.5);
    E->SetMaxLength(5);
    E->SetValue(5.0);
    return E;
}

// Rounds instead of truncating, because decimal seconds are often not exact in binary: 1.005 *
// 1000.0 comes out just below 1005, and a plain cast would store 1004.
int32_t ToMs(TsWzDecimalSpinEdit *E)
{
    return int32_t(std::lround(E->Value() * 1000.0));
}

} // namespace

TFormFaders::TFormFaders(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormFaders"));
    SetCaption(QString::fromUtf16(u"Громкость и эффекты"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(540);
    SetClientHeight(300);

    GroupBoxVolums = Make<TPanel>(this, this, "GroupBoxVolums", 8, 8, 524, 92);
    GroupBoxVolums->SetCaption(QString::fromUtf16(u"Звук:"));
    GroupBoxVolums->SetShowCaption(false);
    LabelVolumeMusic =
        MakeFaderLabel(this, GroupBoxVolums, "LabelVolumeMusic", u"Громкость основной музыки:", 12, 14, 184);
    TrackBarVolumeMusic = MakeVolumeBar(this, GroupBoxVolums, "TrackBarVolumeMusic", 10);
    LabelVolumeMusic2 = MakeFaderLabel(this, GroupBoxVolums, "LabelVolumeMusic2", u"100%", 410, 14, 60);
    LabelVolumeRecords =
        MakeFaderLabel(this, GroupBoxVolums, "LabelVolumeRecords", u"Громкость комментариев:", 12, 54, 184);
    TrackBarVolumeRecords = MakeVolumeBar(this, GroupBoxVolums, "TrackBarVolumeRecords", 50);
    LabelVolumeRecords2 = MakeFaderLabel(this, GroupBoxVolums, "LabelVolumeRecords2", u"100%", 410, 54, 60);

    GroupBoxFaders1 = Make<TPanel>(this, this, "GroupBoxFaders1", 8, 108, 524, 136);
    GroupBoxFaders1->SetCaption(QString::fromUtf16(u"Эффекты плавного появления/затухания звука:"));
    GroupBoxFaders1->SetShowCaption(false);
    Bevel = Make<TBevel>(this, GroupBoxFaders1, "Bevel", 261, 8, 2, 120);
    // One column of the fades box: its left edge, the control names, the caption, and the
    // addresses of the form's fields that receive the new controls. A control added to the column
    // needs an entry here and in both rows of the table.
    struct TColumn {
        int32_t X;
        const char *Check, *Fader1, *In, *Sec1, *Fader2, *Out, *Sec2;
        const char16_t *Caption;
        TCheckBox **CheckBox;
        TsWzDecimalSpinEdit **EditIn, **EditOut;
        TLabel **LFader1, **LSec1, **LFader2, **LSec2;
    };
    const TColumn Columns[] = {
        {12, "CheckBoxEnabled1", "LabelFader1", "EditFaderIn1", "LabelSec1", "LabelFader2", "EditFaderOut1",
         "LabelSec2", u"Включить для музыки", &CheckBoxEnabled1, &EditFaderIn1, &EditFaderOut1, &LabelFader1,
         &LabelSec1, &LabelFader2, &LabelSec2},
        {274, "CheckBoxEnabled2", "LabelFader3", "EditFaderIn2", "LabelSec3", "LabelFader4", "EditFaderOut2",
         "LabelSec4", u"Включить для комментариев", &CheckBoxEnabled2, &EditFaderIn2, &EditFaderOut2,
         &LabelFader3, &LabelSec3, &LabelFader4, &LabelSec4},
    };
    // Both columns go through the same code, with offsets counted from C.X: the second column's
    // length edits stand at 274 + 134 = 408.
    for (const TColumn &C : Columns) {
        *C.CheckBox = Make<TCheckBox>(this, GroupBoxFaders1, C.Check, C.X, 10, 240, 22);
        (*C.CheckBox)->SetCaption(QString::fromUtf16(C.Caption));
        *C.LFader1 = MakeFaderLabel(this, GroupBoxFaders1, C.Fader1, u"Время появления:", C.X, 48, 130);
        *C.EditIn = MakeSeconds(this, GroupBoxFaders1, C.In, C.X + 134, 44);
        *C.LSec1 = MakeFaderLabel(this, GroupBoxFaders1, C.Sec1, u"сек.", C.X + 210, 48, 36);
        *C.LFader2 = MakeFaderLabel(this, GroupBoxFaders1, C.Fader2, u"Время затухания:", C.X, 88, 130);
        *C.EditOut = MakeSeconds(this, GroupBoxFaders1, C.Out, C.X + 134, 84);
        *C.LSec2 = MakeFaderLabel(this, GroupBoxFaders1, C.Sec2, u"сек.", C.X + 210, 88, 36);
        // Copied out of the table because the handlers below outlive it: Columns is gone when the
        // constructor returns, while the check box stays.
        TCheckBox *Check = *C.CheckBox;
        // The handlers are set after MakeSeconds has put in the starting 5.0, so that value does
        // not tick the box.
        for (TsWzDecimalSpinEdit *E : {*C.EditIn, *C.EditOut}) {
            // Typing a length means the fades are wanted.
            E->OnChange = [Check](TObject *) { Check->SetChecked(true); };
            E->OnExit = [this](TObject *Sender) { FaderEditExit(Sender); };
        }
    }

    PanelBottom = Make<TPanel>(this, this, "PanelBottom", 0, 252, 540, 48);
    PanelBottom->SetShowCaption(false);
    ButtonSave = Make<TButton>(this, PanelBottom, "ButtonSave", 332, 10, 96, 28);
    ButtonSave->SetCaption(QString::fromUtf16(u"Сохранить"));
    ButtonSave->SetDefault(true);
    ButtonSave->SetModalResult(mrOk);
    ButtonCancel = Make<TButton>(this, PanelBottom, "ButtonCancel", 436, 10, 96, 28);
    ButtonCancel->SetCaption(QString::fromUtf16(u"Отмена"));
    ButtonCancel->SetCancel(true);
    ButtonCancel->SetModalResult(mrCancel);

    // Set only now, since TrackBarChange reads both bars and writes both labels, whichever bar has
    // moved.
    TrackBarVolumeMusic->OnChange = [this](TObject *Sender) { TrackBarChange(Sender); };
    TrackBarVolumeRecords->OnChange = [this](TObject *Sender) { TrackBarChange(Sender); };

    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION935"));
    // The full layout's heights, from which SetOnlyMusicParams works out the small form and to
    // which it returns. They must be read before anything shrinks the box.
    FGroupBoxVolumsHeight = GroupBoxVolums->Height();
    FFormHeight = ClientHeight();
    DoCreate();
}

TFormFaders::~TFormFaders()
{
    DoDestroy();
}

// Switches between the full form and one without voice controls. Hiding changes no values:
// FillFrom and ApplyTo still handle the voice row.
void TFormFaders::SetOnlyMusicParams(bool Value)
{
    if (Value == FOnlyMusicParams)
        return;
    FOnlyMusicParams = Value;
    for (TControl *C : std::initializer_list<TControl *>{
             LabelVolumeRecords, TrackBarVolumeRecords, LabelVolumeRecords2, CheckBoxEnabled2, LabelFader3,
             EditFaderIn2, LabelSec3, LabelFader4, EditFaderOut2, LabelSec4, Bevel})
        C->SetVisible(!Value);
    if (Value) {
        // Keeps below the music bar the margin that the full box has below the voice bar. With the
        // constructor's sizes that is 10 + 28 + 92 - 50 - 28 = 52, and the form loses the same 40,
        // going from 300 to 260. The fades box then moves to 8 + 52 + 8 = 68 and the button panel
        // to 260 - 48 = 212.
        const int32_t H = TrackBarVolumeMusic->Top() + TrackBarVolumeMusic->Height() +
                          GroupBoxVolums->Height() - TrackBarVolumeRecords->Top() -
                          TrackBarVolumeRecords->Height();
        GroupBoxVolums->SetHeight(H);
        SetClientHeight(FFormHeight + H - FGroupBoxVolumsHeight);
    } else {
        GroupBoxVolums->SetHeight(FGroupBoxVolumsHeight);
        SetClientHeight(FFormHeight);
    }
    // The fades and the buttons follow the volume box, or the smaller form would cut the buttons off.
    GroupBoxFaders1->SetTop(GroupBoxVolums->Top() + GroupBoxVolums->Height() + 8);
    PanelBottom->SetTop(ClientHeight() - PanelBottom->Height());
}

// Loads both rows, turning milliseconds into seconds (1500 becomes 1.5). Each check box is set
// after its own two edits, as their OnChange would otherwise tick a box the row has off.
void TFormFaders::FillFrom(const TTrackList &Music, const TTrackList &Voices)
{
    TrackBarVolumeMusic->SetPosition(Music.Volume());
    EditFaderIn1->SetValue(Music.FadersStart() / 1000.0);
    EditFaderOut1->SetValue(Music.FadersEnd() / 1000.0);
    // After the lengths, whose change ticks the box.
    CheckBoxEnabled1->SetChecked(Music.FadersEnabled());
    TrackBarVolumeRecords->SetPosition(Voices.Volume());
    EditFaderIn2->SetValue(Voices.FadersStart() / 1000.0);
    EditFaderOut2->SetValue(Voices.FadersEnd() / 1000.0);
    CheckBoxEnabled2->SetChecked(Voices.FadersEnabled());
    // Brings both percent captions up to date even where a bar already stood at the row's volume.
    TrackBarChange(nullptr);
}

// Writes every setting of both rows, changed or not. The lengths are stored even with the fades
// off, so the row still has them when the fades are turned on again.
void TFormFaders::ApplyTo(TTrackList &Music, TTrackList &Voices)
{
    Music.SetVolume(uint8_t(TrackBarVolumeMusic->Position()));
    Music.SetFadersEnabled(CheckBoxEnabled1->Checked());
    Music.SetFadersStart(ToMs(EditFaderIn1));
    Music.SetFadersEnd(ToMs(EditFaderOut1));
    Voices.SetVolume(uint8_t(TrackBarVolumeRecords->Position()));
    Voices.SetFadersEnabled(CheckBoxEnabled2->Checked());
    Voices.SetFadersStart(ToMs(EditFaderIn2));
    Voices.SetFadersEnd(ToMs(EditFaderOut2));
}

void TFormFaders::TrackBarChange(TObject *)
{
    LabelVolumeMusic2->SetCaption(QString::number(TrackBarVolumeMusic->Position()) + QLatin1Char('%'));
    LabelVolumeRecords2->SetCaption(QString::number(TrackBarVolumeRecords->Position()) + QLatin1Char('%'));
}

void TFormFaders::FaderEditExit(TObject *Sender)
{
    // Shows the value clamped and formatted again.
    if (auto *E = dynamic_cast<TsWzDecimalSpinEdit *>(Sender))
        E->SetValue(E->Value());
}

namespace
{

// A copy of a row's settings by value, so that it keeps the old state while ApplyTo changes the
// row itself.
struct TFadersRowSettings {
    uint8_t Volume;
    bool Enabled;
    int32_t Start;
    int32_t End;
};

TFadersRowSettings FadersRowSettingsOf(const TTrackList &List)
{
    return {List.Volume(), List.FadersEnabled(), List.FadersStart(), List.FadersEnd()};
}

// The row's tracks take what the user changed, so that the row plays and exports as the dialog
// shows; what he left alone keeps each track's own value.
void FadersRowToTracks(TTrackList &List, const TFadersRowSettings &Old)
{
    // The new values come from the row, not from the dialog, so ApplyTo must have run by now and
    // Old must have been taken before it.
    const TFadersRowSettings New = FadersRowSettingsOf(List);
    const bool Volume = New.Volume != Old.Volume;
    // The three fade settings count as one change. If only the start goes from 5000 to 2000, the
    // tracks also take the row's end length and its on/off state, replacing their own.
    const bool Fades = New.Enabled != Old.Enabled || New.Start != Old.Start || New.End != Old.End;
    for (int32_t I = 0; I < List.Count(); ++I) {
        TMusicTrack *T = List.GetTrack(I);
        if (!T)
            continue;
        if (Volume)
            T->VolumeTrack = New.Volume;
        if (Fades) {
            T->FadersEnabled = New.Enabled;
            // A track with fades off gets zero lengths, though the row keeps its own.
            T->FaderIn = New.Enabled ? New.Start : 0;
            T->FaderOut = New.Enabled ? New.End : 0;
        }
    }
}

} // namespace

// Returns true after any OK, even if nothing was changed. Apply must hold a function, as calling
// an empty std::function throws.
bool ShowFormFaders(TComponent *Owner, TTrackList &Music, TTrackList &Voices, const TFadersEdit &Apply)
{
    auto Form = std::make_unique<TFormFaders>(Owner);
    Form->FillFrom(Music, Voices);
    if (Form->ShowModal() != mrOk)
        return false;
    TFormFaders *F = Form.get();
    // The routine holds a bare pointer to the dialog and references to the rows, so Apply has to
    // run it before returning; the form is destroyed when this function ends.
    Apply([F, &Music, &Voices] {
        // Both snapshots come before ApplyTo; taken later they would equal the new settings and no
        // track would be touched.
        const TFadersRowSettings OldMusic = FadersRowSettingsOf(Music);
        const TFadersRowSettings OldVoices = FadersRowSettingsOf(Voices);
        F->ApplyTo(Music, Voices);
        FadersRowToTracks(Music, OldMusic);
        FadersRowToTracks(Voices, OldVoices);
    });
    return true;
}
