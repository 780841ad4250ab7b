/*
 * Turns input from the bar, the percent edit and the mute button into the selected clip's sound
 * settings, and fills those controls back from the clip. For volume, the bar's position is the
 * common value: a typed percent moves the bar first, and ApplyVolumeBarToClip then writes the
 * clip, its frame and the player from it. Refresh goes the other way, with the edit tagged as set
 * by code so that its change handler stays quiet. A drag or a spell of typing is one undo step,
 * and a drag closes any typing before it starts.
 */
#include "src/clipeditors/panel/SoundSection.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/clipeditors/panel/PanelControls.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"
#include "src/media/PlayerCustom.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/Players.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VolumeScale.h"
#include "src/timeline/Frame.h"

#include <algorithm>
#include <cmath>

using PanelControls::ContextOf;
using PanelControls::HasMainContext;
using PanelControls::Make;

namespace ClipVolume
{

// Up to BarNormal both outputs follow the bar; above it the volume stays at 128 and the gain alone
// carries the rise. Position 250 gives volume 64. Rounding loses detail: 251 gives 64 as well, so
// a position read back through ClipToBar can land a little off.
void BarToClip(int64_t Position, int32_t &Volume, double &GainVolume)
{
    const int64_t p = std::clamp<int64_t>(Position, 0, BarMax);
    Volume = p <= BarNormal ? int32_t(Round(double(p) * 0.256)) : 128;
    GainVolume = p <= BarNormal ? double(p) / BarNormal : VolumeScale::GainAboveNormal(p);
}

double BarToPercent(int64_t Position)
{
    return VolumeScale::BarToPercent(Position);
}

int64_t PercentToBar(double Percent)
{
    // Infinities count as letters here.
    return VolumeScale::PercentToBar(std::isfinite(Percent) ? Percent : std::nan(""));
}

// Only one input counts at a time: the volume while the gain is at most 1, the gain above that. A
// gain of 3.5 lands at one and a half times BarNormal; gains of 6 and more all land at twice
// BarNormal. The negated test also sends a NaN gain to the volume branch.
int64_t ClipToBar(int32_t Volume, double SlideGain)
{
    if (!(SlideGain > 1))
        return Round(double(std::clamp(Volume, 0, 128)) / 128 * BarNormal);
    return Round(std::min(SlideGain - 1, 5.0) * BarNormal / 5) + BarNormal;
}

} // namespace ClipVolume

TSoundSection::TSoundSection(TFormOptions &AForm) : TPanelSection(AForm)
{
    TPanel *section = Form.PanelAudioVolume;
    PanelAudioVolumeCntrl = Make<TPanel>(&Form, section, "PanelAudioVolumeCntrl");
    PanelAudioVolumeCntrl->SetBevelOuter(bvNone);
    PanelAudioVolumeCntrl->SetShowCaption(false);
    PanelAudioVolumeCntrl->SetHeight(40);
    PanelAudioVolumeCntrl->SetTop(30);
    PanelAudioVolumeCntrl->SetAlign(alTop);
    PanelAudioVolumeCntrl->SetAlignWithMargins(true);
    PanelAudioVolumeCntrl->Margins().SetBounds(24, 4, 24, 0);
    // The 44 equals the row's height of 40 plus its top margin of 4, so a change to either belongs
    // here too.
    section->SetHeight(25 + 8 + 44);
    section->OnResize = [this](TObject *) { PanelAudioVolumeResize(); };
    PanelAudioVolumeCntrl->OnResize = [this](TObject *) { LayOutVolumeRow(); };

    SpeedButtonMute = Make<TSpeedButton>(&Form, PanelAudioVolumeCntrl, "SpeedButtonMute");
    SpeedButtonMute->SetBounds(0, 2, 35, 35);
    SpeedButtonMute->SetShowHint(true);
    SpeedButtonMute->OnClick = [this](TObject *) { SpeedButtonMuteClick(); };
    SpeedButtonAudioUnplug = Make<TSpeedButton>(&Form, PanelAudioVolumeCntrl, "SpeedButtonAudioUnplug");
    SpeedButtonAudioUnplug->SetBounds(400, 2, 35, 35);
    SpeedButtonAudioUnplug->SetShowHint(true);
    SpeedButtonAudioUnplug->OnClick = [this](TObject *) { SpeedButtonAudioUnplugClick(); };
    EditAudioVolumePrc = Make<TsWzDecimalSpinEdit>(&Form, PanelAudioVolumeCntrl, "EditAudioVolumePrc");
    EditAudioVolumePrc->SetDecimalPlaces(0);
    EditAudioVolumePrc->SetIncrement(1);
    EditAudioVolumePrc->SetMinValue(0);
    EditAudioVolumePrc->SetMaxValue(600);
    EditAudioVolumePrc->SetAllowNegative(false);
    EditAudioVolumePrc->SetAddChar(QStringLiteral("%"));
    EditAudioVolumePrc->SetMaxLength(5);
    {
        TCodeSet code(*EditAudioVolumePrc);
        EditAudioVolumePrc->SetValue(100);
    }
    EditAudioVolumePrc->SetBounds(320, 8, 70, 24);
    EditAudioVolumePrc->OnEnter = [this](TObject *) { EditAudioVolumePrcEnter(); };
    EditAudioVolumePrc->OnChange = [this](TObject *) { EditAudioVolumePrcChange(); };
    EditAudioVolumePrc->OnExit = [this](TObject *) { EditAudioVolumePrcExit(); };
    EditAudioVolumePrc->OnKeyDown = [this](TObject *, uint16_t &Key, TShiftState) {
        if (Key == VK_RETURN)
            EditAudioVolumePrcEnterKey();
    };
    PosBarAudioVolume = Make<TPosbar>(&Form, PanelAudioVolumeCntrl, "PosBarAudioVolume");
    PosBarAudioVolume->SetBounds(44, 10, 270, 20);
    PosBarAudioVolume->SetMin(0);
    PosBarAudioVolume->SetMax(ClipVolume::BarMax);
    PosBarAudioVolume->SetPosition(ClipVolume::BarNormal);
    PosBarAudioVolume->SetStyle(pbsGauge);
    PosBarAudioVolume->SetBackColor(TColor(0xD7D7D7));
    PosBarAudioVolume->SetMagneticValue(ClipVolume::BarNormal);
    PosBarAudioVolume->SetUseMagnetization(true);
    PosBarAudioVolume->SetCursor(crHandPoint);
    PosBarAudioVolume->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        PosBarAudioVolumeMouseDown();
    };
    PosBarAudioVolume->OnChangePosBegin = [this](TObject *, TMovingState, int64_t) {
        PosBarAudioVolumeChangePosBegin();
    };
    PosBarAudioVolume->OnChangePosMoving = [this](TObject *, TMovingState, int64_t) {
        PosBarAudioVolumeChangePosMoving();
    };
    PosBarAudioVolume->OnChangePosEnd = [this](TObject *, TMovingState, int64_t) {
        PosBarAudioVolumeChangePosEnd();
    };
    PosBarAudioVolume->OnDblClick = [this](TObject *) { PosBarAudioVolumeDblClick(); };
    ShowMuteState(false);
    InitLangResource();
    // The layout reads the position and size of both buttons and resizes the edit and the bar, so
    // it has to wait until all four exist.
    LayOutVolumeRow();
}

// The hints name what a click will do, not the current state. They are rebuilt from the two
// picture numbers, so a language change needs no clip to be selected.
void TSoundSection::InitLangResource()
{
    SpeedButtonMute->SetHint(MutePicture == 1 ? CAPTION_HINT_SOUND_ON : CAPTION_HINT_SOUND_OFF);
    SpeedButtonAudioUnplug->SetHint(UnplugPicture == 5 ? CAPTION_HINT_SOUND_PLUG : CAPTION_HINT_SOUND_UNPLUG);
}

void TSoundSection::ShowMuteState(bool Muted)
{
    // Kept so that InitLangResource can choose the same hint again without looking at the clip.
    MutePicture = Muted ? 1 : 0;
    SpeedButtonMute->SetCaption(Muted ? QStringLiteral("🔇") : QStringLiteral("🔊"));
    SpeedButtonMute->SetHint(Muted ? CAPTION_HINT_SOUND_ON : CAPTION_HINT_SOUND_OFF);
}

// Copies the bar's state, so call it after the bar has been enabled or disabled; the other way
// round the edit would keep the old state.
void TSoundSection::EnableEdit()
{
    EditAudioVolumePrc->SetEnabled(PosBarAudioVolume->Enabled());
    EditAudioVolumePrc->Invalidate();
}

void TSoundSection::FillBarAndEdit()
{
    TFrame *frame = Services().SelectedFrame();
    TVideoItem *item = Services().SelectedItem();
    if (!frame || !item)
        return;
    // Held to the end of the method, so that showing the clip's value is not taken for typing and
    // written back to the clip.
    TCodeSet code(*EditAudioVolumePrc);
    const int64_t bar = ClipVolume::ClipToBar(item->Volume, frame->GainVolume);
    PosBarAudioVolume->SetPosition(bar);
    // Above normal the percent comes straight from the gain, which avoids the bar's rounding and
    // its upper limit: a gain of 2.5 shows 250. Below, it comes from the bar, five positions to a
    // percent.
    EditAudioVolumePrc->SetValue(frame->GainVolume > 1 ? frame->GainVolume * 100 : double(bar) / 5);
}

void TSoundSection::Refresh()
{
    TVideoItem *item = Services().SelectedItem();
    auto *video = dynamic_cast<TVideoItemFile *>(item);
    // With no selection the cast yields null, so an empty selection takes the same path as a clip
    // without sound: all controls disabled and the volume shown at 100.
    if (video && item->TypeItem == 1 && video->AudioStreamCount() > 0) {
        SpeedButtonAudioUnplug->SetEnabled(true);
        if (item->AudioUnplugged) {
            UnplugPicture = 5;
            SpeedButtonAudioUnplug->SetCaption(QStringLiteral("⛓"));
            ShowMuteState(item->Mute);
            FillBarAndEdit();
            // While the audio is unplugged the clip's values stay visible but cannot be changed
            // here; the unplug button is the one control left enabled.
            PosBarAudioVolume->SetEnabled(false);
            SpeedButtonMute->SetEnabled(false);
        } else {
            UnplugPicture = 4;
            SpeedButtonAudioUnplug->SetCaption(QStringLiteral("✂"));
            SpeedButtonMute->SetEnabled(true);
            ShowMuteState(item->Mute);
            PosBarAudioVolume->SetEnabled(!item->Mute);
            FillBarAndEdit();
        }
    } else {
        SpeedButtonAudioUnplug->SetEnabled(false);
        PosBarAudioVolume->SetEnabled(false);
        SpeedButtonMute->SetEnabled(false);
        PosBarAudioVolume->SetPosition(ClipVolume::BarNormal);
        TCodeSet code(*EditAudioVolumePrc);
        EditAudioVolumePrc->SetValue(100);
    }
    InitLangResource();
    // Has to follow the branches above, since each of them sets the bar's enabled state that the
    // edit copies.
    EnableEdit();
}

void TSoundSection::ApplyVolumeBarToClip()
{
    TFrame *frame = Services().SelectedFrame();
    TVideoItem *item = Services().SelectedItem();
    // HasMainContext answers true for a null host, but the frame test has already returned in that
    // case, so Host() can be used freely below.
    if (!frame || !item || !HasMainContext(Host()))
        return;
    const int64_t bar = PosBarAudioVolume->Position();
    {
        TCodeSet code(*EditAudioVolumePrc);
        ClipVolume::BarToClip(bar, item->Volume, item->GainVolume);
        // Both copies of the gain must stay equal: FillBarAndEdit reads the frame's, while the
        // edit's change handler compares the item's.
        frame->GainVolume = item->GainVolume;
        // A focused edit is left alone, otherwise the text would be rewritten under the user's
        // typing.
        if (!EditAudioVolumePrc->Focused())
            EditAudioVolumePrc->SetValue(bar <= ClipVolume::BarNormal ? double(bar) / 5
                                                                      : frame->GainVolume * 100);
    }
    if (!EditAudioVolumePrc->Focused())
        EditAudioVolumePrc->Invalidate();
    if (TPlayerContext *context = ContextOf(Host()->Players(), Services().SelectedIndex()))
        if (TPlayerCustom *player = context->FPlayer())
            player->SetAudioVolume(TAudioVolume(item->Volume));
    Host()->MarkModified();
    Host()->RepaintTimeline();
}

void TSoundSection::PosBarAudioVolumeMouseDown()
{
    FPosBarAudioVolumeOldPosition = PosBarAudioVolume->Position();
}

void TSoundSection::PosBarAudioVolumeChangePosBegin()
{
    // The edit's exit closes its own typing step before the drag takes one.
    if (EditAudioVolumePrc->Focused()) {
        // Disabling the edit makes it give up the focus. The direct call that follows does no harm
        // if the exit handler has already run, because a closed typing bracket returns at once.
        EditAudioVolumePrc->SetEnabled(false);
        EditAudioVolumePrc->SetEnabled(true);
        EditAudioVolumePrcExit();
    }
    // The step is measured from the position noted at mouse down, not from where the bar stands
    // now, so a bar that has already jumped to the click still counts as changed.
    FDrag.Begin(Services(), FPosBarAudioVolumeOldPosition);
}

void TSoundSection::PosBarAudioVolumeChangePosMoving()
{
    ApplyVolumeBarToClip();
}

void TSoundSection::PosBarAudioVolumeChangePosEnd()
{
    // The final position reaches the clip before the bracket closes, so the step covers everything
    // the drag wrote.
    ApplyVolumeBarToClip();
    FDrag.End(PosBarAudioVolume->Position());
    Services().UsageOnce(TPanelUsage::Volume, QStringLiteral("EdVolume"));
}

void TSoundSection::PosBarAudioVolumeDblClick()
{
    PosBarAudioVolume->SetPosition(ClipVolume::BarNormal);
}

void TSoundSection::EditAudioVolumePrcEnter()
{
    // The spell is measured in bar positions, here and in the exit handler. They are whole
    // numbers, so the bracket's exact comparison of doubles is reliable.
    FTyping.Enter(*EditAudioVolumePrc, double(PosBarAudioVolume->Position()));
    FPosBarAudioVolumeOldPosition = PosBarAudioVolume->Position();
}

void TSoundSection::EditAudioVolumePrcChange()
{
    if (SetByCode(*EditAudioVolumePrc) || Services().FRefrData)
        return;
    if (EditAudioVolumePrc->Tag() == 2) {
        Services().UsageOnce(TPanelUsage::Volume, QStringLiteral("EdVolume"));
        // This takes the record and turns the tag from 2 to 0. The first typed change therefore
        // passes the next test and is applied like the later ones.
        FTyping.Changed(Services(), *EditAudioVolumePrc);
    }
    if (EditAudioVolumePrc->Tag() != 0)
        return;
    // A typed 750 is applied as 600. A NaN passes through this min unchanged, because comparing
    // with it is false, and is left to PercentToBar.
    const double v = std::min(EditAudioVolumePrc->Value(), 600.0);
    const auto apply = [&] {
        PosBarAudioVolume->SetPosition(ClipVolume::PercentToBar(v));
        ApplyVolumeBarToClip();
    };
    const TVideoItem *item = Services().SelectedItem();
    // An open bracket already holds the record, so a second step must not be taken. Without a
    // clip, applying moves the bar and nothing else.
    if (FTyping.Active() || FDrag.Active() || !item) {
        apply();
        return;
    }
    // Outside a spell of typing (the edit's arrows or the wheel, without the focus): a step of its own.
    Services().RunClick([&] {
        // The gain is compared rather than the volume, since the volume stays at 128 above normal
        // and would hide changes there.
        const double was = item->GainVolume;
        apply();
        return item->GainVolume != was;
    });
}

void TSoundSection::EditAudioVolumePrcEnterKey()
{
    // The change handler limits only the value it applies; this corrects the text too, so that 750
    // also reads 600 after Enter.
    EditAudioVolumePrc->SetValue(std::min(EditAudioVolumePrc->Value(), EditAudioVolumePrc->MaxValue()));
}

void TSoundSection::EditAudioVolumePrcExit()
{
    FTyping.Exit(double(PosBarAudioVolume->Position()));
    // An edit left without typing is still armed. If the 2 stayed, a later wheel step without the
    // focus would open a typing record that no exit closes.
    if (EditAudioVolumePrc->Tag() == 2)
        EditAudioVolumePrc->SetTag(0);
}

void TSoundSection::SpeedButtonMuteClick()
{
    TVideoItem *item = Services().SelectedItem();
    TFrame *frame = Services().SelectedFrame();
    if (!item || !frame || !HasMainContext(Host()))
        return;
    Services().RunClick([&] {
        item->Mute = !item->Mute;
        // Item and frame each hold the mute state and have to change together.
        frame->Mute = item->Mute;
        frame->SetMuteIconVisible(item->Mute);
        Host()->RepaintTimeline();
        if (TPlayerContext *context = ContextOf(Host()->Players(), Services().SelectedIndex()))
            if (TPlayerCustom *player = context->FPlayer())
                player->SetMute(item->Mute || item->AudioUnplugged);
        ShowMuteState(item->Mute);
        // The same rule as in Refresh, a muted clip's volume being locked; the edit then takes
        // over the bar's new state.
        PosBarAudioVolume->SetEnabled(!item->Mute);
        EnableEdit();
        // A mute left unmarked would be lost when the project closes.
        Host()->MarkModified();
        // A toggle changes the clip each time, so its step is kept without a comparison.
        return true;
    });
}

void TSoundSection::SpeedButtonAudioUnplugClick()
{
    TVideoItem *item = Services().SelectedItem();
    if (!item || item->TypeItem != 1)
        return;
    // Passes the state as it is before the click: false while the audio is still attached.
    Host()->DetachAudio(item->AudioUnplugged);
}

void TSoundSection::LayOutVolumeRow()
{
    // The container may be far narrower than the row's design: the bar gives way so that the
    // percent edit and the buttons stay inside the row.
    constexpr int32_t Gap = 4;
    const int32_t width = PanelAudioVolumeCntrl->Width();
    SpeedButtonAudioUnplug->SetLeft(std::max(width - SpeedButtonAudioUnplug->Width(), 0));
    const int32_t barLeft = SpeedButtonMute->Left() + SpeedButtonMute->Width() + Gap;
    constexpr int32_t EditWidth = 70, EditMin = 44, BarMin = 20;
    // The edit shrinks from 70 towards 44 to leave the bar at least 20. With 35 wide buttons, a
    // row of 500 gives an edit of 70 and a bar of 348; a row of 160 gives 58 and 20. Below 146 the
    // edit stays at 44 and the bar shrinks, down to 0.
    EditAudioVolumePrc->SetWidth(
        std::clamp(SpeedButtonAudioUnplug->Left() - Gap - BarMin - Gap - barLeft, EditMin, EditWidth));
    const int32_t editLeft =
        std::max(SpeedButtonAudioUnplug->Left() - Gap - EditAudioVolumePrc->Width(), barLeft);
    EditAudioVolumePrc->SetLeft(editLeft);
    PosBarAudioVolume->SetLeft(barLeft);
    PosBarAudioVolume->SetWidth(std::max(editLeft - Gap - barLeft, 0));
}

// Caps the row at 600 wide by growing its right margin. With a left margin of 24, a section of
// 1000 gets a right margin of 376, leaving 600 for the row; up to 648 both margins are 24.
void TSoundSection::PanelAudioVolumeResize()
{
    TPanel *section = Form.PanelAudioVolume;
    TMargins &m = PanelAudioVolumeCntrl->Margins();
    const int32_t right = std::max(m.Left(), section->Width() - m.Left() - 600);
    // Setting the margin only when it differs spares a new alignment on resizes that leave it as
    // it was.
    if (right != m.Right())
        m.SetRight(right);
}
