#pragma once
// The volume and fades dialog of the music and voice rows: the volume new tracks of each row take and
// their fade-in and fade-out lengths. OnlyMusicParams hides the voice column for callers that edit
// music only.
#include "platform/vcl/Forms.h"

#include <cstdint>
#include <functional>

class TBevel;
class TButton;
class TCheckBox;
class TLabel;
class TPanel;
class TTrackBar;
class TTrackList;
class TsWzDecimalSpinEdit;

class TFormFaders : public TForm
{
public:
    explicit TFormFaders(TComponent *AOwner);
    ~TFormFaders() override;
    TFormFaders(const TFormFaders &) = delete;
    TFormFaders &operator=(const TFormFaders &) = delete;

    bool OnlyMusicParams() const { return FOnlyMusicParams; }
    void SetOnlyMusicParams(bool Value);

    // The two rows' settings into the controls, and back after an OK.
    void FillFrom(const TTrackList &Music, const TTrackList &Voices);
    void ApplyTo(TTrackList &Music, TTrackList &Voices);

    TPanel *GroupBoxVolums = nullptr;
    TLabel *LabelVolumeMusic = nullptr;
    TTrackBar *TrackBarVolumeMusic = nullptr;
    TLabel *LabelVolumeMusic2 = nullptr;
    TLabel *LabelVolumeRecords = nullptr;
    TTrackBar *TrackBarVolumeRecords = nullptr;
    TLabel *LabelVolumeRecords2 = nullptr;
    TPanel *GroupBoxFaders1 = nullptr;
    TBevel *Bevel = nullptr;
    TCheckBox *CheckBoxEnabled1 = nullptr;
    TLabel *LabelFader1 = nullptr;
    TsWzDecimalSpinEdit *EditFaderIn1 = nullptr;
    TLabel *LabelSec1 = nullptr;
    TLabel *LabelFader2 = nullptr;
    TsWzDecimalSpinEdit *EditFaderOut1 = nullptr;
    TLabel *LabelSec2 = nullptr;
    TCheckBox *CheckBoxEnabled2 = nullptr;
    TLabel *LabelFader3 = nullptr;
    TsWzDecimalSpinEdit *EditFaderIn2 = nullptr;
    TLabel *LabelSec3 = nullptr;
    TLabel *LabelFader4 = nullptr;
    TsWzDecimalSpinEdit *EditFaderOut2 = nullptr;
    TLabel *LabelSec4 = nullptr;
    TPanel *PanelBottom = nullptr;
    TButton *ButtonSave = nullptr;
    TButton *ButtonCancel = nullptr;

private:
    void TrackBarChange(TObject *Sender);
    void FaderEditExit(TObject *Sender);

    bool FOnlyMusicParams = false;
    int32_t FFormHeight = 0;
    int32_t FGroupBoxVolumsHeight = 0;
};

// Shows the dialog for both rows; after an OK, Apply runs the change (the caller makes it one undo
// step of the tracks) with a routine that writes the dialog into the rows, and what was changed of a
// row's volume or fades into each of its tracks. False when cancelled.
using TFadersEdit = std::function<void(const std::function<void()> &WriteRows)>;
bool ShowFormFaders(TComponent *Owner, TTrackList &Music, TTrackList &Voices, const TFadersEdit &Apply);
