// The upper half of the effect preset editor: the list of applied effects, its buttons and the
// strength of the selected effect.
#include "platform/gr32/Curves.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/clipeditors/ClipEditorsHost.h"
#include "src/clipeditors/FormEditPreset.h"
#include "src/effects/AnimatedEffects.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/effects/VideoOverlayEffect.h"
#include "src/foundation/Languages.h"
#include "src/foundation/StringTable.h"

#include <QFontMetrics>
#include <QSlider>

#include <algorithm>

namespace
{

constexpr TColor kSelectedLine = TColor(0xF1ECD6);
// The state icon's columns on a line.
constexpr int32_t kIconLeft = 4, kIconRight = 20;

} // namespace

TVideoEffectsManager *TFormEditPreset::Manager() const
{
    return Host ? Host->EffectsManager() : nullptr;
}

TImageEffect *TFormEditPreset::EditedEffect() const
{
    TVideoEffectsManager *m = Manager();
    return m ? m->GetImageEffect(OldSelectedIDX) : nullptr;
}

void TFormEditPreset::WireList()
{
    TListBox &list = *ListBoxApplyedEffects;
    list.SetStyle(lbOwnerDrawFixed);
    list.OnDrawItem = [this](TWinControl *, int32_t Index, const TRect &Rect, TOwnerDrawState State) {
        if (Index < 0)
            return;
        TCanvas &c = *ListBoxApplyedEffects->Canvas();
        if (State.Contains(odSelected)) {
            c.Brush().Style = bsSolid;
            c.Brush().Color = kSelectedLine;
            c.FillRect(Rect);
        }
        TVideoEffectsManager *m = Manager();
        const bool enabled = m && m->GetEffState(Index);
        // The state mark: green for an effect that is on, grey for one that is off.
        c.Pen().Color = clGray;
        c.Brush().Style = bsSolid;
        c.Brush().Color = enabled ? TColor(0x71B33C) : TColor(0xC0C0C0);
        c.Rectangle(TRect{Rect.Left + kIconLeft, Rect.Top + 6, Rect.Left + kIconRight + 1, Rect.Top + 18});
        c.Brush().Style = bsClear;
        c.Font().Color = clBlack;
        c.Font().Size = 10;
        c.Font().Style = TFontStyles();
        const TRect text{Rect.Left + 29, Rect.Top + 3, Rect.Right, Rect.Bottom};
        const QString line = QFontMetrics(c.Font().ToQFont())
                                 .elidedText(ListBoxApplyedEffects->Items()[Index], Qt::ElideRight,
                                             std::max(0, text.Right - text.Left));
        c.TextRect(text, text.Left, text.Top, line);
    };
    list.OnClick = [this](TObject *) { ListBoxApplyedEffectsClick(); };
    list.OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int32_t X, int32_t Y) {
        ListBoxApplyedEffectsMouseUp(X, Y);
    };
    // Keys move the selection as clicks do.
    list.OnKeyUp = [this](TObject *, uint16_t &, TShiftState) {
        if (ListBoxApplyedEffects->ItemIndex() != OldSelectedIDX)
            ListBoxApplyedEffectsClick();
    };
    BtnAddEffect->OnClick = [this](TObject *) { BtnAddEffectClick(); };
    BtnDeleteEffectApply->OnClick = [this](TObject *) { BtnDeleteEffectApplyClick(); };
    BtnClearEffectsApply->OnClick = [this](TObject *) { BtnClearEffectsApplyClick(); };
    BtnPresetItemUp->OnClick = [this](TObject *) { BtnPresetItemUpClick(); };
    BtnPresetItemDown->OnClick = [this](TObject *) { BtnPresetItemDownClick(); };

    // The strength: a drag is one undo step; a key or wheel step is one of its own.
    auto *slider = static_cast<QSlider *>(TrackBarCurrentAlpha->Widget());
    QObject::connect(slider, &QSlider::sliderPressed, slider, [this] {
        BeginGesture();
        StrengthChanged();
    });
    QObject::connect(slider, &QSlider::sliderReleased, slider, [this] {
        StrengthChanged();
        RestartApplyTimer();
        EndGesture();
    });
    TrackBarCurrentAlpha->OnChange = [this, slider](TObject *) {
        if (EditControlParams)
            return;
        if (slider->isSliderDown()) {
            StrengthChanged();
            return;
        }
        BeginGesture();
        StrengthChanged();
        EndGesture();
    };

    Splitter->OnCanResize = [this](TObject *, int32_t &NewSize, bool &Accept) {
        Accept = SplitterAllows(NewSize);
    };
    OnResize = [this](TObject *) { FormResize(); };
    PanelMain->OnResize = [this](TObject *) { ShowEffPage(); };
    // The panel's resize may come before its scroll box has its new size.
    ScrollBox->OnResize = [this](TObject *) { FitPages(); };
    TimerApplyEff->SetOnTimer([this](TObject *) { TimerApplyEffTimer(); });
}

void TFormEditPreset::StrengthChanged()
{
    TImageEffect *e = EditedEffect();
    if (e == nullptr)
        return;
    Write([this, e] {
        if (auto *v = dynamic_cast<TVillusEffect *>(e))
            v->FLockFrame = true;
        else if (auto *l = dynamic_cast<TVertLineEffect *>(e))
            l->FLockFrame = true;
        e->SetMasterAlpha(TrackBarCurrentAlpha->Position());
        Host->SaveManagerEffect();
        Host->DoPreview();
    });
}

void TFormEditPreset::UpdatePreset()
{
    TListBox &list = *ListBoxApplyedEffects;
    list.Items().Clear();
    TVideoEffectsManager *m = Manager();
    const int32_t count = m ? m->ImageEffectsCount() : 0;
    for (int32_t i = 0; i < count; ++i)
        list.Items().Add(m->GetEffName(i));
    list.SetItemIndex(OldSelectedIDX >= 0 && OldSelectedIDX < count ? OldSelectedIDX : -1);
    if (m && Host)
        Host->ShowPresetStrength(std::clamp(m->Alpha(), 0, 100));
    UpdateBtns();
}

void TFormEditPreset::ShowEffPage()
{
    // Docking the levels frame resizes the page, whose resize shows the page again.
    if (FShowingPage)
        return;
    FShowingPage = true;
    try {
        ShowSelectedPage();
    } catch (const std::exception &) {
        LogSwallowedException("TFormEditPreset.ShowEffPage");
    }
    FShowingPage = false;
}

void TFormEditPreset::ShowSelectedPage()
{
    if (CloseTools)
        CloseTools();
    TVideoEffectsManager *m = Manager();
    if (m == nullptr || m->ImageEffectsCount() == 0) {
        PageControlEffectsParams->SetActivePage(Pages[0]);
        FPageHeight = 0;
        FitPages();
        return;
    }
    TImageEffect *e = m->GetImageEffect(ListBoxApplyedEffects->ItemIndex());
    if (e == nullptr)
        return;
    if (auto *curves = dynamic_cast<TCurvesEffect *>(e); curves != nullptr && !curves->FPreload) {
        // A curves effect never edited starts from straight lines.
        curves->ResetCurves();
        curves->FPreload = true;
        *CurvesParams = curves->FCurves;
        SaveCurrentParam(true);
    }
    ShowEffPage(e->EFType());
    if (auto *levels = dynamic_cast<TLevelsEffect *>(e); levels != nullptr && ShowLevelsFrame) {
        LevelsParams->Assign(*levels->FActiveLevels);
        ShowLevelsFrame(*Pages[11]);
    }
    // A width change lays the page's children out anew.
    PageControlEffectsParams->SetWidth(PageControlEffectsParams->Width() + 1);
    PageControlEffectsParams->SetWidth(PageControlEffectsParams->Width() - 1);
}

void TFormEditPreset::ListBoxApplyedEffectsClick()
{
    const int32_t selected = ListBoxApplyedEffects->ItemIndex();
    if (selected >= 0) {
        OldSelectedIDX = selected;
        EffectParamsToForm(EditedEffect());
    }
    ShowEffPage();
    UpdateBtns();
    if (FHisState == 2)
        FHisState = 1;
}

void TFormEditPreset::ListBoxApplyedEffectsMouseUp(int32_t X, int32_t Y)
{
    const int32_t line = ListBoxApplyedEffects->ItemAtPos(TPoint{X, Y}, true);
    OldSelectedIDX = ListBoxApplyedEffects->ItemIndex();
    TVideoEffectsManager *m = Manager();
    if (line >= 0 && X >= kIconLeft && X <= kIconRight && m != nullptr && Host != nullptr) {
        Write([this, m, line] {
            m->ChangeStateImageEff(line);
            Host->SaveManagerEffect();
            Host->DoPreview();
        });
        Host->ClipEffectsChanged();
    }
    ListBoxApplyedEffects->Invalidate();
}

void TFormEditPreset::BtnAddEffectClick()
{
    if (ListBoxApplyedEffects->Items().Count() >= 3 && AskAddEffect && !AskAddEffect())
        return;
    const QString chosen = ChooseEffectType ? ChooseEffectType() : QString();
    TVideoEffectsManager *m = Manager();
    if (!chosen.isEmpty() && m != nullptr && Host != nullptr) {
        Host->RunEdit(TEditorStep::New, [&] {
            if (Host->StoryboardClipCount() <= 0)
                return;
            const TEffTypes type = EffectTypeFromName(chosen);
            if (type == eftVideoOverlayEffect && m->VideoOverlayEffect() != nullptr) {
                const QString existing = m->VideoOverlayEffect()->Name();
                if (ShowInfo)
                    ShowInfo(MSG__VIDEO_EFFECT_EXIST);
                ListBoxApplyedEffects->SetItemIndex(ListBoxApplyedEffects->Items().IndexOf(existing));
                return;
            }
            TImageEffect *e = m->CreateEffByType(type);
            if (e == nullptr)
                return;
            SaveCurrentParam(true);
            e->Enabled = true;
            m->AddImageEffect(e);
            UpdatePreset();
            const int32_t last = ListBoxApplyedEffects->Items().Count() - 1;
            ListBoxApplyedEffects->SetItemIndex(last);
            OldSelectedIDX = last;
            EffectParamsToForm(e);
            ShowEffPage();
            TrackBarCurrentAlpha->SetPosition(e->FMasterAlpha);
            SaveCurrentParam(true);
            UpdateBtns();
            Host->DoPreview();
        });
        Host->ClipEffectsChanged();
    }
    FocusScrollBox();
}

void TFormEditPreset::BtnDeleteEffectApplyClick()
{
    TVideoEffectsManager *m = Manager();
    if (m == nullptr || Host == nullptr)
        return;
    const int32_t i = ListBoxApplyedEffects->ItemIndex();
    if (i < 0) {
        Host->SaveManagerEffect();
    } else {
        Host->RunEdit(TEditorStep::New, [&] {
            m->DeleteImageEffect(i);
            UpdatePreset();
            if (i - 1 >= 0 && i - 1 < ListBoxApplyedEffects->Items().Count())
                ListBoxApplyedEffects->SetItemIndex(i - 1);
            if (ListBoxApplyedEffects->ItemIndex() >= 0) {
                OldSelectedIDX = ListBoxApplyedEffects->ItemIndex();
                EffectParamsToForm(EditedEffect());
            }
            SaveCurrentParam(true);
        });
    }
    Host->DoPreview();
    Host->ClipEffectsChanged();
    ShowEffPage();
    UpdateBtns();
}

void TFormEditPreset::BtnClearEffectsApplyClick()
{
    TVideoEffectsManager *m = Manager();
    if (m == nullptr || Host == nullptr)
        return;
    if (ListBoxApplyedEffects->ItemIndex() < 0) {
        Host->SaveManagerEffect();
    } else {
        Host->RunEdit(TEditorStep::New, [&] {
            m->ClearImageEffects();
            UpdatePreset();
            SaveCurrentParam(true);
        });
    }
    Host->DoPreview();
    Host->ClipEffectsChanged();
    ShowEffPage();
    UpdateBtns();
}

void TFormEditPreset::BtnPresetItemUpClick()
{
    MoveSelectedEffect([](TVideoEffectsManager &m, int32_t Index) { return m.PresetItemUp(Index); });
}

void TFormEditPreset::BtnPresetItemDownClick()
{
    MoveSelectedEffect([](TVideoEffectsManager &m, int32_t Index) { return m.PresetItemDown(Index); });
}

void TFormEditPreset::MoveSelectedEffect(const std::function<int32_t(TVideoEffectsManager &, int32_t)> &Move)
{
    TVideoEffectsManager *m = Manager();
    if (m == nullptr || Host == nullptr || ListBoxApplyedEffects->ItemIndex() < 0)
        return;
    Host->RunEdit(TEditorStep::New, [&] {
        const int32_t moved = Move(*m, ListBoxApplyedEffects->ItemIndex());
        if (moved < 0)
            return;
        OldSelectedIDX = moved;
        UpdatePreset();
        SaveCurrentParam(true);
        Host->DoPreview();
    });
    ListBoxApplyedEffects->Invalidate();
    UpdateBtns();
    Host->ClipEffectsChanged();
}

void TFormEditPreset::ButtonCurvesClick()
{
    if (ListBoxApplyedEffects->ItemIndex() < 0 || dynamic_cast<TCurvesEffect *>(EditedEffect()) == nullptr ||
        Host == nullptr)
        return;
    // The window's edits, with the reset of curves never edited, are one step; a cancelled window
    // leaves none, though that reset stays in the effect.
    Host->RunEditKeptIf([this] { return OpenCurvesWindow && OpenCurvesWindow(); });
}

bool TFormEditPreset::SplitterAllows(int32_t NewHeight) const
{
    return NewHeight >= PanelMainControls->Constraints().MinHeight() && NewHeight <= ClientHeight() - 80;
}

void TFormEditPreset::FormResize()
{
    if (ClientHeight() - 80 < PanelMainControls->Height())
        PanelMainControls->SetHeight(ClientHeight() - 80);
    ShowEffPage();
}

void LocalizeEditPresetForms(TFormEditPreset *Form)
{
    if (Form == nullptr)
        return;
    TranslateForm(Form, QString());
    // A levels frame docked into its page is a form of its own.
    TTabSheet *levels = Form->Pages[11];
    for (int32_t i = 0; levels != nullptr && i < levels->ControlCount(); ++i)
        if (auto *frame = dynamic_cast<TForm *>(levels->Controls(i)))
            TranslateForm(frame, QString());
}
