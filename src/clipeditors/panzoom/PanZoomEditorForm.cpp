/*
 * Builds the motion editor's window and turns its input into a start rectangle, an end rectangle,
 * a motion type and an effect range. Rectangles live in the two layers as picture pixels, the
 * range lives in the bar as microseconds from the clip's start. Most changes restart SeekTimer,
 * which after a short rest writes everything to the working copy and seeks the preview. Derived
 * editors supply the player through WriteWorkingCopy, SeekPlayer and PausePlayer, and must have a
 * still in the start view before they call LoadRegions. ApplyToVideoItem writes the same state to
 * the copy or to the clip.
 */
#include "src/clipeditors/panzoom/PanZoomEditorForm.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Registry.h"
#include "src/clipeditors/hints/FormHintPanZoomRegion.h"
#include "src/clipeditors/hints/FormHintPanZoomType.h"
#include "src/clipeditors/panzoom/PanZoomRubLayer.h"
#include "src/cutting/ClipGlyphs.h"
#include "src/cutting/FormParts.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemServices.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <functional>

using cutting::Make;
using cutting::MakeLabel;
using cutting::MakePanel;
using cutting::Scale;

namespace
{

// The place in this list is the motion type: ApplyToVideoItem casts the combo box's index to
// TMotionType, and indexes outside 0 to 5 are not accepted. Reordering the names would change what
// saved clips show.
const char16_t *const MotionNames[] = {u"Постоянная скорость", u"Плавное движение",  u"Выталкивание",
                                       u"Отскакивание",        u"Плавное ускорение", u"Плавное замедление"};

// The largest rectangle of the project's proportions centred in a W x H picture.
TFloatRect CentredProjectRect(int32_t W, int32_t H)
{
    // The project may supply no proportions or unusable ones. Zero, negative, NaN and infinite
    // values all give 16:9; the negated comparison is what catches NaN.
    const auto aspect = VideoItemServices().ProjectAspect;
    double a = aspect ? aspect() : 16.0 / 9.0;
    if (!(a > 0) || !std::isfinite(a))
        a = 16.0 / 9.0;
    // The full width is tried first, and the full height only if that is too tall. At 16:9 a 1000
    // x 1000 picture gives 1000 x 562.5 from top 218.75; a 1920 x 800 one gives about 1422 x 800
    // from left 249.
    double w = W, h = W / a;
    if (h > H) {
        h = H;
        w = H * a;
    }
    const double l = (W - w) / 2, t = (H - h) / 2;
    return {float(l), float(t), float(l + w), float(t + h)};
}

// The size of the picture in its own pixels, not of the view on screen. The rectangles are
// measured in it, and callers test for zero sides where there may be no picture.
TPoint BitmapSize(TImage32 *View)
{
    return {View->Bitmap().Width(), View->Bitmap().Height()};
}

TsSpeedButton *MakeButton(TComponent *Form, TWinControl *Parent, const char *Name, const QString &Caption,
                          int32_t Tag = 0)
{
    auto *b = Make<TsSpeedButton>(Form, Parent, Name);
    b->SetCaption(Caption);
    b->SetFlat(true);
    b->SetTag(Tag);
    b->SetShowHint(true);
    return b;
}

} // namespace

// Name also prefixes the window's stored settings, so each editor needs its own. The controls are
// made first and the handlers attached near the end, because a single handler touches many
// controls. LoadWindowPlace runs last, when a change of size can already be laid out.
TPanZoomEditorForm::TPanZoomEditorForm(TComponent *AOwner, const char *Name, TPoint MinSize)
    : TForm(AOwner), FMinSize(MinSize)
{
    SetName(QString::fromLatin1(Name));
    SetCaption(QString::fromUtf16(u"Эффект движения"));
    SetPosition(poMainFormCenter);
    Constraints().SetMinWidth(MinSize.X);
    Constraints().SetMinHeight(MinSize.Y);

    const cutting::TCloseApplyBar bottom = cutting::MakeCloseApplyBar(this, this);
    ButtonClose = bottom.Close;
    ButtonSave = bottom.Apply;
    ButtonSave->SetName(QStringLiteral("ButtonSave"));
    ButtonSave->SetCaption(QString::fromUtf16(u"Применить"));
    // Every result but OK counts as cancel.
    ButtonClose->SetModalResult(5);

    PanelTop = MakePanel(this, this, "PanelTop", alTop);
    PanelTop->SetHeight(Scale(65));
    // The effect range: the range's ends set from the play position, typed, or moved a frame at a time.
    PanelEffDuration = MakePanel(this, PanelTop, "PanelEffDuration", alNone);
    PanelEffDuration->SetBounds(0, 0, Scale(330), Scale(65));
    LabelEffDuration =
        MakeLabel(this, PanelEffDuration, "LabelEffDuration", u"Длительность эффекта:", Scale(4), Scale(8));
    CutBeginButton = MakeButton(this, PanelEffDuration, "CutBeginButton", QStringLiteral("["));
    CutBeginButton->SetHint(QString::fromUtf16(u"Установить как начало обрезки"));
    CutBeginButton->SetBounds(Scale(4), Scale(28), Scale(26), Scale(26));
    // Tags 1 and 2 step the range's begin, 3 and 4 its end. UpDownStep and UpDownMouseUp rely on
    // "tag <= 2" meaning the begin.
    CutBeginUpButton = MakeButton(this, PanelEffDuration, "CutBeginUpButton", QStringLiteral("▲"), 1);
    CutBeginUpButton->SetBounds(Scale(32), Scale(28), Scale(18), Scale(13));
    CutBeginDownButton = MakeButton(this, PanelEffDuration, "CutBeginDownButton", QStringLiteral("▼"), 2);
    CutBeginDownButton->SetBounds(Scale(32), Scale(41), Scale(18), Scale(13));
    CutEdit = Make<TsEdit>(this, PanelEffDuration, "CutEdit");
    CutEdit->SetBounds(Scale(52), Scale(28), Scale(206), Scale(26));
    CutEdit->SetMaxLength(27);
    CutEndUpButton = MakeButton(this, PanelEffDuration, "CutEndUpButton", QStringLiteral("▲"), 3);
    CutEndUpButton->SetBounds(Scale(260), Scale(28), Scale(18), Scale(13));
    CutEndDownButton = MakeButton(this, PanelEffDuration, "CutEndDownButton", QStringLiteral("▼"), 4);
    CutEndDownButton->SetBounds(Scale(260), Scale(41), Scale(18), Scale(13));
    CutEndButton = MakeButton(this, PanelEffDuration, "CutEndButton", QStringLiteral("]"));
    CutEndButton->SetHint(QString::fromUtf16(u"Установить как конец обрезки"));
    CutEndButton->SetBounds(Scale(280), Scale(28), Scale(26), Scale(26));
    LabelEffDurationTime =
        MakeLabel(this, PanelEffDuration, "LabelEffDurationTime", u"00:00:00.000", Scale(190), Scale(8));
    PanelEffectType = MakePanel(this, PanelTop, "PanelEffectType", alNone);
    PanelEffectType->SetBounds(Scale(340), 0, Scale(270), Scale(65));
    sLabel2 = MakeLabel(this, PanelEffectType, "sLabel2", u"Тип эффекта:", Scale(4), Scale(8));
    ComboBoxPresets = Make<TsComboBox>(this, PanelEffectType, "ComboBoxPresets");
    ComboBoxPresets->SetStyle(csDropDownList);
    ComboBoxPresets->SetBounds(Scale(4), Scale(28), Scale(260), Scale(26));
    // PanelTopResize places the boxes of this list from left to right; a control in PanelTop that
    // is not listed keeps its own bounds.
    FTopBoxes = {PanelEffDuration, PanelEffectType};
    ComboBoxAnimation = Make<TsComboBox>(this, PanelTop, "ComboBoxAnimation");
    ComboBoxAnimation->SetStyle(csDropDownList);
    for (const char16_t *n : MotionNames)
        ComboBoxAnimation->Items().Add(QString::fromUtf16(n));
    ComboBoxAnimation->SetItemIndex(0);
    // Never shown; it still carries the motion type.
    ComboBoxAnimation->SetVisible(false);

    PanelPlayer = MakePanel(this, this, "PanelPlayer", alBottom);
    PanelPlayer->SetHeight(Scale(49));
    PanelPlayer->SetColor(TColor(0x404040));
    ButtonPlay = Make<TImageButton>(this, PanelPlayer, "ButtonPlay");
    DrawPlayPauseGlyphs(*ButtonPlay, Scale(33));
    ButtonPlay->SetBounds(Scale(15), Scale(8), Scale(33), Scale(33));
    ProgressBar = Make<TPosbar>(this, PanelPlayer, "ProgressBar");
    ProgressBar->SetBounds(Scale(60), Scale(19), Scale(600), Scale(12));
    ProgressBar->SetAnchors({akLeft, akTop, akRight});
    // The bar's two cut markers are the effect range itself. Range() reads them and SetRange()
    // writes them, and no second copy is kept in the form.
    ProgressBar->SetCutMode(true);
    LabelTime = MakeLabel(this, PanelPlayer, "LabelTime", u"00:00:00.000", Scale(680), Scale(16));
    LabelTime->SetAnchors({akTop, akRight});
    LabelTime->Font().Color = clWhite;
    LabelTime->FontChanged();

    PanelRegions = MakePanel(this, this, "PanelRegions", alClient);
    // The three inner panels are not aligned, because FormResize computes their places from the
    // picture's shape.
    PanelImageStart = MakePanel(this, PanelRegions, "PanelImageStart", alNone);
    LabelHeaderStart =
        MakeLabel(this, PanelImageStart, "LabelHeaderStart", u"Стартовая позиция", Scale(15), 0);
    Image32Start = Make<TImage32>(this, PanelImageStart, "Image32Start");
    PanelPreview = MakePanel(this, PanelRegions, "PanelPreview", alNone);
    PanelPreview->SetColor(TColor(0xDADADA));
    PanelImageEnd = MakePanel(this, PanelRegions, "PanelImageEnd", alNone);
    LabelHeaderEnd = MakeLabel(this, PanelImageEnd, "LabelHeaderEnd", u"Конечная позиция", Scale(15), 0);
    Image32End = Make<TImage32>(this, PanelImageEnd, "Image32End");
    StartSizeUpButton = MakeButton(this, PanelImageStart, "StartSizeUpButton", QStringLiteral("+"));
    StartSizeDownButton = MakeButton(this, PanelImageStart, "StartSizeDownButton", QStringLiteral("−"));
    EndSizeUpButton = MakeButton(this, PanelImageEnd, "EndSizeUpButton", QStringLiteral("+"));
    EndSizeDownButton = MakeButton(this, PanelImageEnd, "EndSizeDownButton", QStringLiteral("−"));
    for (TsSpeedButton *b : {StartSizeUpButton, EndSizeUpButton})
        b->SetHint(CAPTION_PANZOOM_SIZE_UP);
    // Each view has an enlarging and a shrinking button in the same place. Only the first is shown
    // at the start, and ToggleView exchanges them.
    for (TsSpeedButton *b : {StartSizeDownButton, EndSizeDownButton}) {
        b->SetHint(CAPTION_PANZOOM_SIZE_DOWN);
        b->SetVisible(false);
    }
    ButtonImagePlay = Make<TImageButton>(this, PanelPreview, "ButtonImagePlay");
    DrawClipGlyph(ButtonImagePlay->NormalImage(), TClipGlyph::Play, 128);
    DrawClipGlyph(ButtonImagePlay->MoveImage(), TClipGlyph::Play, 128, true);
    ButtonImagePlay->SetBounds(0, 0, 128, 128);
    ButtonImagePlay->SetCursor(crHandPoint);
    ButtonImagePlay->SetVisible(false);
    for (TImage32 *v : {Image32Start, Image32End}) {
        v->SetScaleMode(smOptimal);
        v->SetBitmapAlign(baCenter);
        v->SetColor(TColor(0xDADADA));
    }
    LabelClearPos = MakeLabel(this, PanelRegions, "LabelClearPos", u"Сбросить всё", Scale(20), Scale(20));
    LabelClearPos->SetCursor(crHandPoint);

    PopupMenuFiltering = new TPopupMenu(this);
    PopupMenuFiltering->SetName(QStringLiteral("PopupMenuFiltering"));
    // Tag serves twice: as the index into FFilterItems and as the value FilterItemClick casts to
    // TFilterMode.
    const struct {
        const char *Name;
        const char16_t *Caption;
        int32_t Tag;
    } filters[] = {{"MenuItemFilterNone", u"Не использовать фильтрацию", 0},
                   {"MenuItemFilterBilinear", u"Билинейная фильтрация", 1},
                   {"MenuItemFilterTrilinear", u"Трилинейная фильтрация", 2}};
    for (const auto &f : filters) {
        auto *item = new TMenuItem(this);
        item->SetName(QString::fromLatin1(f.Name));
        item->SetCaption(QString::fromUtf16(f.Caption));
        item->SetRadioItem(true);
        item->SetTag(f.Tag);
        item->OnClick = [this](TObject *Sender) { FilterItemClick(Sender); };
        PopupMenuFiltering->Items()->Add(item);
        FFilterItems[f.Tag] = item;
    }
    FFilterItems[0]->SetChecked(true);
    PanelPreview->SetPopupMenu(PopupMenuFiltering);

    ButtonSwap = MakeButton(this, PanelTop, "ButtonSwap", QString::fromUtf16(u"Поменять местами"));
    ButtonCopy = MakeButton(this, PanelTop, "ButtonCopy", QString::fromUtf16(u"Копировать"));
    PopupMenuCopy = new TPopupMenu(this);
    PopupMenuCopy->SetName(QStringLiteral("PopupMenuCopy"));
    const auto addCopyItem = [this](const char *Name, const char16_t *Caption,
                                    std::function<void(TObject *)> Click) {
        auto *item = new TMenuItem(this);
        item->SetName(QString::fromLatin1(Name));
        item->SetCaption(QString::fromUtf16(Caption));
        item->OnClick = std::move(Click);
        PopupMenuCopy->Items()->Add(item);
        return item;
    };
    addCopyItem("MenuItemCopyStartToEnd", u"Копировать из Стартовой позиции в Конечную",
                [this](TObject *Sender) { CopyStartToEndClick(Sender); });
    addCopyItem("MenuItemCopyEndToStart", u"Копировать из Конечной позиции в Стартовую",
                [this](TObject *Sender) { CopyEndToStartClick(Sender); });
    // A caption of "-" makes a menu separator, so this item needs no click handler.
    MenuItemSavePresetLine = addCopyItem("MenuItemSavePresetLine", u"-", {});
    MenuItemSavePreset = addCopyItem("MenuItemSavePreset", u"Сохранить как пресет",
                                     [this](TObject *Sender) { SavePresetClick(Sender); });
    MenuItemSavePresetLine->SetVisible(false);
    MenuItemSavePreset->SetVisible(false);
    ButtonSwap->OnClick = [this](TObject *Sender) { ButtonSwapClick(Sender); };
    ButtonCopy->OnClick = [this](TObject *) {
        const TPoint p = ButtonCopy->ClientToScreen({0, ButtonCopy->Height()});
        PopupMenuCopy->Popup(p.X, p.Y);
    };
    ButtonSwap->SetVisible(false);
    ButtonCopy->SetVisible(false);

    // SeekTimer works as a delay: RestartSeek starts its 200 ms anew on every change, so a burst
    // of changes costs one write and one seek.
    SeekTimer = new TTimer(this);
    SeekTimer->SetName(QStringLiteral("SeekTimer"));
    SeekTimer->SetEnabled(false);
    SeekTimer->SetInterval(200);
    SeekTimer->SetOnTimer([this](TObject *Sender) { SeekTimerTimer(Sender); });
    // No tick handler is attached here; an editor that wants to follow its player attaches one.
    ProgressTimer = new TTimer(this);
    ProgressTimer->SetName(QStringLiteral("ProgressTimer"));
    ProgressTimer->SetEnabled(false);
    ProgressTimer->SetInterval(50);
    // 400 ms is the wait before a held arrow button starts to repeat. TimerUpDownTimer then
    // shortens it to 100 ms.
    TimerUpDown = new TTimer(this);
    TimerUpDown->SetName(QStringLiteral("TimerUpDown"));
    TimerUpDown->SetEnabled(false);
    TimerUpDown->SetInterval(400);
    TimerUpDown->SetOnTimer([this](TObject *Sender) { TimerUpDownTimer(Sender); });
    TimerHintPanZoomType = new TTimer(this);
    TimerHintPanZoomType->SetName(QStringLiteral("TimerHintPanZoomType"));
    TimerHintPanZoomType->SetEnabled(false);
    TimerHintPanZoomType->SetInterval(2000);
    TimerHintPanZoomType->SetOnTimer([this](TObject *Sender) { TimerHintPanZoomTypeTimer(Sender); });
    TimerHintPanZoomRegion = new TTimer(this);
    TimerHintPanZoomRegion->SetName(QStringLiteral("TimerHintPanZoomRegion"));
    TimerHintPanZoomRegion->SetEnabled(false);
    TimerHintPanZoomRegion->SetInterval(5000);
    TimerHintPanZoomRegion->SetOnTimer([this](TObject *Sender) { TimerHintPanZoomRegionTimer(Sender); });

    ComboBoxPresets->OnChange = [this](TObject *Sender) { ComboBoxPresetsChange(Sender); };
    ComboBoxAnimation->OnChange = [this](TObject *Sender) { ComboBoxAnimationChange(Sender); };
    LabelClearPos->OnClick = [this](TObject *Sender) { LabelClearPosClick(Sender); };
    ButtonPlay->OnClick = [this](TObject *Sender) { ButtonPlayClick(Sender); };
    ButtonImagePlay->OnClick = [this](TObject *Sender) { ButtonPlayClick(Sender); };
    CutEdit->OnChange = [this](TObject *Sender) { CutEditChange(Sender); };
    // Leaving the field replaces whatever was typed with the range actually in force, so an
    // unfinished text does not stay.
    CutEdit->OnExit = [this](TObject *) { UpdateCutTexts(); };
    CutBeginButton->OnClick = [this](TObject *Sender) { CutBeginButtonClick(Sender); };
    CutEndButton->OnClick = [this](TObject *Sender) { CutEndButtonClick(Sender); };
    // The arrows use mouse down and up instead of a click, because they repeat while held. The
    // button is captured by value, since the handlers outlive the loop.
    for (TsSpeedButton *b : {CutBeginUpButton, CutBeginDownButton, CutEndUpButton, CutEndDownButton}) {
        b->OnMouseDown = [this, b](TObject *, TMouseButton Button, TShiftState, int32_t, int32_t) {
            if (Button == mbLeft)
                UpDownMouseDown(int32_t(b->Tag()));
        };
        b->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) { UpDownMouseUp(); };
    }
    for (TsSpeedButton *b : {StartSizeUpButton, StartSizeDownButton})
        b->OnClick = [this](TObject *Sender) { StartSizeUpButtonClick(Sender); };
    for (TsSpeedButton *b : {EndSizeUpButton, EndSizeDownButton})
        b->OnClick = [this](TObject *Sender) { EndSizeUpButtonClick(Sender); };
    PanelTop->OnResize = [this](TObject *Sender) { PanelTopResize(Sender); };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
    ProgressBar->OnChangePosBegin = [this](TObject *, TMovingState M, int64_t P) {
        ProgressBarChangePosBegin(M, P);
    };
    ProgressBar->OnChangePosMoving = [this](TObject *, TMovingState M, int64_t P) {
        ProgressBarChangePosMoving(M, P);
    };
    ProgressBar->OnChangePosEnd = [this](TObject *, TMovingState M, int64_t P) {
        ProgressBarChangePosEnd(M, P);
    };
    OnResize = [this](TObject *Sender) { FormResize(Sender); };
    FHintWatch = std::make_unique<THintAnchorWatch>(*this, [this] { MoveHints(); });
    LoadWindowPlace();
}

// The derived editor is already destroyed here, so a handler running now could not reach its
// overrides. That is why the callbacks are stopped before anything else is taken down.
TPanZoomEditorForm::~TPanZoomEditorForm()
{
    // The watch calls MoveHints, so it goes before the hints are freed.
    FHintWatch.reset();
    SeekTimer->SetEnabled(false);
    ProgressTimer->SetEnabled(false);
    TimerUpDown->SetEnabled(false);
    TimerHintPanZoomType->SetEnabled(false);
    TimerHintPanZoomRegion->SetEnabled(false);
    // The hints are drawn in this window: they go before it.
    FreeFormHintPanZoomType();
    FreeFormHintPanZoomRegion();
    // The window still has its name, state and size here, and the settings need all three.
    SaveWindowPlace();
}

// The stored size is used only when the last state was normal and both W and H exist. Otherwise
// stored stays 0 x 0 and EditorWindowSize gets no earlier size to work from.
void TPanZoomEditorForm::LoadWindowPlace()
{
    TPoint stored{0, 0};
    bool maximised = false;
    try {
        TRegistry reg;
        if (OpenSettingsKey(&reg)) {
            const QString n = Name();
            // The form's name starts each value's name, for example FormPanZoomVideoEditorWS for
            // the state, so the editors remember their places separately.
            const QString ws = n + QStringLiteral("WS");
            if (reg.ValueExists(ws)) {
                const int32_t state = reg.ReadInteger(ws);
                maximised = state == 2;
                if (state == 0 && reg.ValueExists(n + QStringLiteral("W")) &&
                    reg.ValueExists(n + QStringLiteral("H")))
                    stored = {reg.ReadInteger(n + QStringLiteral("W")),
                              reg.ReadInteger(n + QStringLiteral("H"))};
            }
        }
    } catch (...) {
        // A registry error does not keep the editor from opening; it goes on with what was read
        // before the error.
        LogSwallowedException("TPanZoomEditorForm.LoadWindowPlace");
    }
    const TRect work = Screen ? Screen->WorkAreaRect() : TRect{0, 0, 1600, 1000};
    const TPoint screen = Screen ? TPoint{Screen->Width(), Screen->Height()} : TPoint{1600, 1000};
    const TPoint s = panzoomedit::EditorWindowSize(screen, {work.Width(), work.Height()}, stored, FMinSize);
    // On a screen smaller than the minimum the window still fits the work area.
    Constraints().SetMinWidth(std::min(FMinSize.X, s.X));
    Constraints().SetMinHeight(std::min(FMinSize.Y, s.Y));
    // The normal size is set before maximising, so that the window has it to return to when
    // restored.
    SetBounds(Left(), Top(), s.X, s.Y);
    if (maximised)
        SetWindowState(wsMaximized);
}

void TPanZoomEditorForm::SaveWindowPlace()
{
    try {
        TRegistry reg;
        if (!OpenSettingsKey(&reg))
            return;
        const QString n = Name();
        const int32_t state = WindowState() == wsMaximized ? 2 : 0;
        reg.WriteInteger(n + QStringLiteral("WS"), state);
        // A maximised window's width and height are not its normal ones, so W and H keep their
        // earlier values then.
        if (state == 0) {
            reg.WriteInteger(n + QStringLiteral("W"), Width());
            reg.WriteInteger(n + QStringLiteral("H"), Height());
        }
    } catch (...) {
        LogSwallowedException("TPanZoomEditorForm.SaveWindowPlace");
    }
}

// The turn comes before the flips, and the order matters: after a quarter turn, a horizontal flip
// mirrors what was the picture's vertical direction. Angles other than quarter and half turns
// leave the picture unturned.
void TPanZoomEditorForm::TurnAsClip(const TVideoItem &Item, TBitmap32 &Picture)
{
    bool h = false, v = false;
    const int32_t angle = Item.GetAngleRotate(h, v);
    if (angle == -90 || angle == 270)
        Picture.Rotate270();
    else if (angle == 90)
        Picture.Rotate90();
    else if (angle == 180)
        Picture.Rotate180();
    if (h)
        Picture.FlipHorz();
    if (v)
        Picture.FlipVert();
}

const panzoomedit::TEffectRange TPanZoomEditorForm::Range() const
{
    return {ProgressBar->Max(), ProgressBar->CutBegin(), ProgressBar->CutEnd()};
}

void TPanZoomEditorForm::SetRange(const panzoomedit::TEffectRange &R)
{
    ProgressBar->SetMax(R.Max);
    ProgressBar->SetCutEnd(R.End);
    ProgressBar->SetCutBegin(R.Begin);
    ProgressBar->SetCutEnd(R.End);
    UpdateCutTexts();
}

// This also drops the selection, so a caller that runs while the user types has to put the caret
// back itself.
void TPanZoomEditorForm::UpdateCutTexts()
{
    const panzoomedit::TEffectRange r = Range();
    // The field is rewritten without reading it back as typed.
    FRewritingCutText = true;
    CutEdit->SetText(panzoomedit::CutText(r));
    CutEdit->SetSelLength(0);
    FRewritingCutText = false;
    LabelEffDurationTime->SetCaption(UsToTimeStr(r.End - r.Begin, true, true));
}

// The bar's position serves when there is no finer clock; an editor whose player keeps its own
// time overrides this.
int64_t TPanZoomEditorForm::PlayerTime() const
{
    return ProgressBar->Position();
}

// Runs for each change of the text while the user types. The parser gets the range before the
// change and reports the new one, which ends moved, and whether the text itself has to be
// replaced.
void TPanZoomEditorForm::CutEditChange(TObject *)
{
    if (FRewritingCutText)
        return;
    PausePlayer();
    const panzoomedit::TEffectRange before = Range();
    const panzoomedit::TCutEditResult res =
        panzoomedit::ParseCutText(CutEdit->Text(), before, CutEdit->SelStart());
    const int64_t origin = CutBeginMs() * 1000;
    // The same end, begin, end order as in SetRange. SetRange itself is not used, because it would
    // rewrite the text under the user's hands.
    ProgressBar->SetCutEnd(res.Range.End);
    ProgressBar->SetCutBegin(res.Range.Begin);
    ProgressBar->SetCutEnd(res.Range.End);
    // Only an end that really changed asks for a new still. A typed end can lie past the bar, so
    // the times used for the still and the seek are capped at Max.
    if (res.BeginChanged)
        RangeEndMoved(true, origin + res.Range.Begin);
    if (res.EndChanged)
        RangeEndMoved(false, origin + std::min(res.Range.End, ProgressBar->Max()));
    // Marks that the preview is about to stand at a range end and not at the play position.
    FCutFlag = true;
    RestartSeek(std::min(res.EndChanged ? res.Range.End : res.Range.Begin, ProgressBar->Max()));
    IsModified = true;
    // The text is replaced only when the parser asks for it, with the caret kept in place.
    // Otherwise it stays as typed and only the duration label follows.
    if (res.Rewrite) {
        const int32_t caret = CutEdit->SelStart();
        UpdateCutTexts();
        CutEdit->SetSelStart(caret);
    } else {
        LabelEffDurationTime->SetCaption(UsToTimeStr(res.Range.End - res.Range.Begin, true, true));
    }
}

void TPanZoomEditorForm::CutBeginButtonClick(TObject *)
{
    const int64_t t = std::clamp<int64_t>(PlayerTime(), 0, ProgressBar->Max());
    panzoomedit::TEffectRange r = Range();
    // The begin stops at the end and does not push it: with a range of 1..3 s and the player at 4
    // s, the begin becomes 3 s and the range is empty.
    r.Begin = std::min(t, r.End);
    SetRange(r);
    RangeEndMoved(true, CutBeginMs() * 1000 + r.Begin);
    IsModified = true;
}

void TPanZoomEditorForm::CutEndButtonClick(TObject *)
{
    const int64_t t = std::clamp<int64_t>(PlayerTime(), 0, ProgressBar->Max());
    panzoomedit::TEffectRange r = Range();
    // The mirror case: with the begin at 1 s and the player at 0.5 s, the end becomes 1 s.
    r.End = std::max(t, r.Begin);
    SetRange(r);
    RangeEndMoved(false, CutBeginMs() * 1000 + r.End);
    IsModified = true;
}

void TPanZoomEditorForm::UpDownMouseDown(int32_t Tag)
{
    PausePlayer();
    // Only the first press of a series stores the play position. Later presses find FCutFlag set
    // and must not replace it with wherever the preview stands by then.
    if (!FCutFlag)
        FOldPosition = ProgressBar->Position();
    FCutFlag = true;
    // UpDownStep takes the direction from the timer's tag, so the tag is set before the first
    // step, which happens at once and without waiting for the timer.
    TimerUpDown->SetTag(Tag);
    UpDownStep();
    // A previous hold left the interval at 100 ms, so the longer first wait is set again.
    TimerUpDown->SetInterval(400);
    TimerUpDown->SetEnabled(true);
}

void TPanZoomEditorForm::UpDownStep()
{
    const int32_t tag = int32_t(TimerUpDown->Tag());
    // Before the player opened there is no frame: a 25 fps frame then.
    const double frame = FFrameDuration > 0 ? FFrameDuration : 40000.0;
    const panzoomedit::TEffectRange r = panzoomedit::StepRangeEnd(Range(), tag, frame);
    SetRange(r);
    IsModified = true;
    // The preview goes to the end that moved. The stills are not renewed at each step;
    // UpDownMouseUp asks for one when the button is released.
    RestartSeek(tag <= 2 ? r.Begin : r.End);
}

void TPanZoomEditorForm::TimerUpDownTimer(TObject *)
{
    try {
        TimerUpDown->SetInterval(100);
        UpDownStep();
    } catch (...) {
        // After an error the repeat stops; otherwise the same error would come back every 100 ms.
        TimerUpDown->SetEnabled(false);
        LogSwallowedException("TPanZoomEditorForm.TimerUpDownTimer");
    }
}

void TPanZoomEditorForm::UpDownMouseUp()
{
    TimerUpDown->SetEnabled(false);
    const int32_t tag = int32_t(TimerUpDown->Tag());
    // The tag is 0 when no left press came before, for instance after a right click, and then no
    // still is requested.
    if (tag >= 1 && tag <= 4) {
        const panzoomedit::TEffectRange r = Range();
        RangeEndMoved(tag <= 2, CutBeginMs() * 1000 + (tag <= 2 ? r.Begin : r.End));
    }
    TimerUpDown->SetTag(0);
}

// Tag 1 on a view's panel means enlarged, and the other panel is hidden meanwhile. Tag and
// visibility are set before FormResize, because it shares out the width by which panels are
// visible.
void TPanZoomEditorForm::ToggleView(bool Start)
{
    TsPanel *own = Start ? PanelImageStart : PanelImageEnd;
    TsPanel *other = Start ? PanelImageEnd : PanelImageStart;
    own->SetTag(own->Tag() == 0 ? 1 : 0);
    other->SetVisible(own->Tag() == 0);
    FormResize(this);
    const bool big = own->Tag() != 0;
    (Start ? StartSizeUpButton : EndSizeUpButton)->SetVisible(!big);
    (Start ? StartSizeDownButton : EndSizeDownButton)->SetVisible(big);
    // The preview shows the current frame at its new size.
    SeekTimer->SetEnabled(false);
    FSeekTime = ProgressBar->Position();
    SeekPlayer(FSeekTime);
}

void TPanZoomEditorForm::StartSizeUpButtonClick(TObject *)
{
    ToggleView(true);
}

void TPanZoomEditorForm::EndSizeUpButtonClick(TObject *)
{
    ToggleView(false);
}

// The result tells the caller whether there was an enlarged view to shrink. Each shrinking button
// reuses the toggle of its view, and since enlarging one view hides the other, one call handles
// one view.
bool TPanZoomEditorForm::ShrinkEnlargedView()
{
    if (PanelImageStart->Tag() == 1) {
        StartSizeUpButtonClick(StartSizeDownButton);
        return true;
    }
    if (PanelImageEnd->Tag() == 1) {
        EndSizeUpButtonClick(EndSizeDownButton);
        return true;
    }
    return false;
}

void TPanZoomEditorForm::FormShow(TObject *)
{
    // The hints are offered once per window.
    if (TimerHintPanZoomRegion->Tag() == 0) {
        // Any tag but 0 means the hints were already offered, so showing the window again does not
        // start the timers. The type hint comes after 2 seconds, the region hint after 5.
        TimerHintPanZoomRegion->SetTag(2);
        TimerHintPanZoomRegion->SetEnabled(true);
        TimerHintPanZoomType->SetEnabled(true);
    }
    RestartSeek(ProgressBar->Position());
}

// Both hint points are in screen coordinates and depend on where the controls are now, so
// MoveHints computes them again after every layout.
TPoint TPanZoomEditorForm::RegionHintPoint() const
{
    return Image32Start->ClientToScreen({0, Image32Start->Height() - Scale(10)});
}

TPoint TPanZoomEditorForm::TypeHintPoint() const
{
    const TPoint p = ComboBoxPresets->ClientToScreen({0, 0});
    // Two thirds along the box, divided before multiplying: a width of 200 gives 132. The point
    // lies 3 pixels above the box's lower edge.
    return {p.X + 2 * (ComboBoxPresets->Width() / 3), p.Y + ComboBoxPresets->Height() - 3};
}

void TPanZoomEditorForm::TimerHintPanZoomRegionTimer(TObject *)
{
    TimerHintPanZoomRegion->SetEnabled(false);
    // Tag 1 while the hint comes up: the type hint stays open meanwhile.
    TimerHintPanZoomRegion->SetTag(1);
    const TPoint p = RegionHintPoint();
    ShowHintPanZoomRegion(this, p.X, p.Y, PhotoWording());
    TimerHintPanZoomRegion->SetTag(2);
}

void TPanZoomEditorForm::TimerHintPanZoomTypeTimer(TObject *)
{
    TimerHintPanZoomType->SetEnabled(false);
    const TPoint p = TypeHintPoint();
    ShowHintPanZoomType(this, p.X, p.Y);
}

void TPanZoomEditorForm::MoveHints()
{
    // A window that is closing leaves its hints where they are.
    if (FClose)
        return;
    if (IsHintPanZoomRegionVisible()) {
        const TPoint p = RegionHintPoint();
        MoveHintPanZoomRegion(p.X, p.Y);
    }
    if (IsHintPanZoomTypeVisible()) {
        const TPoint p = TypeHintPoint();
        MoveHintPanZoomType(p.X, p.Y);
    }
}

void TPanZoomEditorForm::PanelTopResize(TObject *)
{
    // The visible boxes are centred together.
    const int32_t gap = Scale(20);
    int32_t total = 0;
    for (TsPanel *p : FTopBoxes)
        if (p->Visible())
            total += p->Width() + (total > 0 ? gap : 0);
    int32_t x = std::max((PanelTop->Width() - total) / 2, 0);
    for (TsPanel *p : FTopBoxes)
        if (p->Visible()) {
            p->SetBounds(x, 0, p->Width(), PanelTop->Height());
            x += p->Width() + gap;
        }
}

// This rewrites the range field as well as the time, so it must not run while the user is typing
// there.
void TPanZoomEditorForm::UpdateTimeLabels()
{
    LabelTime->SetCaption(UsToTimeStr(std::min(ProgressBar->Position(), ProgressBar->Max()), true, true));
    UpdateCutTexts();
}

void TPanZoomEditorForm::CreateLayers()
{
    // Loading regions again replaces the layers; deleting the null pointers of a first load does
    // nothing.
    delete RubLayerStart;
    delete RubLayerEnd;
    RubLayerStart = new TPanZoomRubLayer(&Image32Start->Layers());
    RubLayerEnd = new TPanZoomRubLayer(&Image32End->Layers());
    for (TPanZoomRubLayer *l : {RubLayerStart, RubLayerEnd}) {
        // Scaled layers keep their location in the picture's pixels, so resizing the window does
        // not change the rectangles and ApplyToVideoItem can divide by the picture's size.
        l->SetScaled(true);
        l->SetOptions({roProportional});
        TImage32 *view = l == RubLayerStart ? Image32Start : Image32End;
        const bool start = l == RubLayerStart;
        l->OnResizing = [this, view, start](TObject *Sender, const TFloatRect &Old, TFloatRect &New,
                                            TDragState Drag, TShiftState) {
            // New is passed by reference, so the rectangle can be adjusted here before the layer
            // takes it. The comparison below therefore sees the adjusted one.
            PanZoomRubResizing(Sender, Old, New, Drag, BitmapSize(view));
            IsModified = true;
            // The layer takes New after this handler: compare against it.
            const TFloatRect &old = start ? FOldStartLocation : FOldEndLocation;
            // A rectangle that no longer equals the one loaded last makes the motion a custom one.
            // The remembered rectangles are read at the time of the call, so a preset chosen later
            // is respected.
            if (PresetEntry() > 0 && !(New == old))
                ComboBoxPresets->SetItemIndex(0);
            RestartSeek(ProgressBar->Position());
        };
    }
    // The end layer knows the start layer, which is why code that moves either rectangle repaints
    // the end view.
    RubLayerEnd->SetStartLayer(RubLayerStart);
}

void TPanZoomEditorForm::ListPresets()
{
    // The list is read from PathPresets, so LoadRegions sets that folder before it calls this.
    // Entry 0 is the custom motion and entry n is FPresets[n - 1]; the other preset methods depend
    // on this offset.
    FPresets = ListPanZoomPresets(PathPresets);
    // The catalogue's names without the no-motion one: the custom motion, then preset 1, 2 ...
    const QStringList names = PanZoomPresetNames(PanZoomPresetNamesFile(ProgramFolder), GetLanguageName(),
                                                 true, QStringLiteral(" "));
    ComboBoxPresets->Items().Clear();
    // Each editor keeps the entry in its own section; the sections are named so the key check finds them.
    const QString custom = QString::fromUtf16(u"Пользовательский");
    ComboBoxPresets->Items().Add(!names.isEmpty() ? names[0]
                                 : PhotoWording()
                                     ? ReadLangString(QStringLiteral("FormPanZoomPhotoEditor"),
                                                      QStringLiteral("CAPTION_PANZOOM_CUSTOM"), custom)
                                     : ReadLangString(QStringLiteral("FormPanZoomVideoEditor"),
                                                      QStringLiteral("CAPTION_PANZOOM_CUSTOM"), custom));
    // Presets without a name in the catalogue show their own number. With 3 names, the first for
    // the custom motion, and 4 presets, entries 1 and 2 get names and entries 3 and 4 read
    // "Preset" and their number.
    for (size_t i = 0; i < FPresets.size(); ++i)
        ComboBoxPresets->Items().Add(int32_t(i) + 1 < names.size()
                                         ? names[int32_t(i) + 1]
                                         : QStringLiteral("Preset%1").arg(FPresets[i].Number));
    ComboBoxPresets->SetItemIndex(0);
}

int32_t TPanZoomEditorForm::PresetEntry() const
{
    // No selection is -1 and counts as the custom motion.
    return std::max(ComboBoxPresets->ItemIndex(), 0);
}

// False for entry 0, an entry past the list, missing layers or a file that cannot be loaded; the
// rectangles are then unchanged, and callers use this to tell a preset from a custom motion.
bool TPanZoomEditorForm::LoadPresetFile(int32_t Entry)
{
    if (Entry < 1 || Entry > int32_t(FPresets.size()) || !RubLayerStart)
        return false;
    const QString file = FPresets[size_t(Entry - 1)].Preset;
    TPanZoomPresetRects rects;
    // Both views show pictures of one size.
    if (!LoadPanZoomPreset(file, BitmapSize(Image32Start), PanZoomPresetKeepsProportions(file), rects))
        return false;
    RubLayerStart->SetLocation(rects.Start);
    RubLayerEnd->SetLocation(rects.End);
    // What the preset set is remembered, so that a later change to a rectangle or the motion type
    // can be noticed and the choice turned to custom.
    FOldStartLocation = rects.Start;
    FOldEndLocation = rects.End;
    FOldTpMotion = int32_t(rects.TpMotion);
    ComboBoxAnimation->SetItemIndex(FOldTpMotion);
    Image32End->Changed();
    return true;
}

void TPanZoomEditorForm::SelectPresetEntry(int32_t Entry)
{
    ComboBoxPresets->SetItemIndex(Entry);
    ComboBoxPresetsChange(ComboBoxPresets);
}

void TPanZoomEditorForm::ComboBoxPresetsChange(TObject *)
{
    // Choosing the custom entry changes nothing by itself: the rectangles stay where the last
    // preset or drag left them, as the starting point for the user's own.
    if (!LoadPresetFile(PresetEntry()))
        return;
    IsModified = true;
    RestartSeek(ProgressBar->Position());
}

void TPanZoomEditorForm::ComboBoxAnimationChange(TObject *)
{
    IsModified = true;
    // A type other than the one loaded no longer matches the preset, so the entry becomes the
    // custom one.
    if (ComboBoxAnimation->ItemIndex() != FOldTpMotion)
        ComboBoxPresets->SetItemIndex(0);
    RestartSeek(ProgressBar->Position());
}

void TPanZoomEditorForm::FilterItemClick(TObject *Sender)
{
    auto *item = dynamic_cast<TMenuItem *>(Sender);
    if (!item || !FVideoItemTmp)
        return;
    item->SetChecked(true);
    // The filter mode has no control that holds its value: it is stored in the working copy at
    // once, and ApplyToVideoItem takes it from there for the clip.
    FVideoItemTmp->PanZoomInfo.FilterMode = TFilterMode(std::clamp<int32_t>(item->Tag(), 0, 2));
    RestartSeek(ProgressBar->Position());
}

// Moves a rectangle from code as if it had been dragged: the layer's handler runs first and may
// correct r, then the layer takes the corrected value. Without layers nothing happens.
void TPanZoomEditorForm::MoveRectangle(bool Start, const TFloatRect &R)
{
    TPanZoomRubLayer *l = Start ? RubLayerStart : RubLayerEnd;
    if (!l)
        return;
    TFloatRect r = R;
    if (l->OnResizing)
        l->OnResizing(l, l->Location(), r, dsMove, {});
    l->SetLocation(r);
    Image32End->Changed();
}

// The common last step of swapping and copying. It uses both layers without a test, so its callers
// check them first.
void TPanZoomEditorForm::RectanglesSet()
{
    Image32End->Changed();
    IsModified = true;
    if (PresetEntry() > 0 &&
        (RubLayerStart->Location() != FOldStartLocation || RubLayerEnd->Location() != FOldEndLocation))
        ComboBoxPresets->SetItemIndex(0);
    RestartSeek(ProgressBar->Position());
}

void TPanZoomEditorForm::ButtonSwapClick(TObject *)
{
    if (!RubLayerStart || !RubLayerEnd)
        return;
    // The start location is kept aside, since the next line overwrites it. Exchanging plain pixel
    // values works because both views hold pictures of one size.
    const TFloatRect start = RubLayerStart->Location();
    RubLayerStart->SetLocation(RubLayerEnd->Location());
    RubLayerEnd->SetLocation(start);
    RectanglesSet();
}

void TPanZoomEditorForm::CopyStartToEndClick(TObject *)
{
    if (!RubLayerStart || !RubLayerEnd)
        return;
    RubLayerEnd->SetLocation(RubLayerStart->Location());
    RectanglesSet();
}

void TPanZoomEditorForm::CopyEndToStartClick(TObject *)
{
    if (!RubLayerStart || !RubLayerEnd)
        return;
    RubLayerStart->SetLocation(RubLayerEnd->Location());
    RectanglesSet();
}

void TPanZoomEditorForm::SavePresetClick(TObject *)
{
    if (!RubLayerStart || !RubLayerEnd)
        return;
    // One number names both the .dat file and its .png picture, which keeps the pair together. If
    // the .dat file cannot be saved, no picture is written and the list is not read again.
    const int32_t n = NextFreePanZoomPresetNumber(PathPresets);
    if (!SavePanZoomPreset(PanZoomPresetFileName(PathPresets, n, QStringLiteral(".dat")),
                           RubLayerStart->Location(), BitmapSize(Image32Start), RubLayerEnd->Location(),
                           BitmapSize(Image32End)))
        return;
    // The start view's picture stands for the new preset in the browser.
    Image32Start->Bitmap().Image().save(PanZoomPresetFileName(PathPresets, n, QStringLiteral(".png")), "PNG");
    IsModified = true;
    ListPresets();
}

// Also works before there are layers; then only the entry, the flag and the working copy change.
// The copy is written at once, without the timer.
void TPanZoomEditorForm::ResetRegions()
{
    if (RubLayerStart) {
        RubLayerStart->SetLocation(
            CentredProjectRect(Image32Start->Bitmap().Width(), Image32Start->Bitmap().Height()));
        RubLayerEnd->SetLocation(
            CentredProjectRect(Image32End->Bitmap().Width(), Image32End->Bitmap().Height()));
        Image32End->Changed();
    }
    ComboBoxPresets->SetItemIndex(0);
    IsModified = true;
    WriteWorkingCopy();
}

void TPanZoomEditorForm::LabelClearPosClick(TObject *)
{
    PausePlayer();
    // The clip's length is in milliseconds and the bar counts microseconds: 5000 ms become
    // 5000000. The end is also held to the bar's Max, so the reset range cannot run past it.
    const int64_t whole = FVideoItemTmp ? FVideoItemTmp->GetCutDuration() * 1000 : ProgressBar->Max();
    SetRange({ProgressBar->Max(), 0, std::min(whole, ProgressBar->Max())});
    if (FVideoItemTmp)
        panzoomedit::RangeToInfo(Range(), CutBeginMs(), FVideoItemTmp->PanZoomInfo);
    ResetRegions();
    // Both ends may have moved, so both stills are requested, the end one at the end of the new
    // range.
    RangeEndMoved(true, CutBeginMs() * 1000);
    RangeEndMoved(false, CutBeginMs() * 1000 + Range().End);
    // A seek still waiting would repeat the work with an older time, so it is cancelled and the
    // preview is moved at once.
    SeekTimer->SetEnabled(false);
    FSeekTime = ProgressBar->Position();
    SeekPlayer(FSeekTime);
}

// The clip stores its rectangles as fractions of the unturned picture. They are turned to the
// shown position, limited to 0..1 and scaled to pixels: a left of 0.25 in a 1280 wide picture
// becomes 320. The layers must exist already.
void TPanZoomEditorForm::LoadRegionsFromItem(TVideoItem &Item)
{
    FOldTpMotion = std::clamp<int32_t>(int32_t(Item.PanZoomInfo.TpMotion), 0, 5);
    ComboBoxAnimation->SetItemIndex(FOldTpMotion);
    const int32_t angle = Item.GetAngleRotate();
    const TPoint s = BitmapSize(Image32Start);
    const auto toPixels = [&](const TFloatRect &Stored) {
        TFloatRect r = panzoomedit::ShownFromStored(Stored, angle);
        r = {std::clamp(r.Left, 0.f, 1.f) * s.X, std::clamp(r.Top, 0.f, 1.f) * s.Y,
             std::clamp(r.Right, 0.f, 1.f) * s.X, std::clamp(r.Bottom, 0.f, 1.f) * s.Y};
        // An empty, reversed or non-numeric rectangle is replaced by the centred one, so the
        // layers never get a rectangle without an area from here.
        if (!(r.Width() > 0 && r.Height() > 0) || !std::isfinite(r.Width() + r.Height()))
            r = CentredProjectRect(s.X, s.Y);
        return r;
    };
    FOldStartLocation = toPixels(Item.PanZoomInfo.RectBgn);
    FOldEndLocation = toPixels(Item.PanZoomInfo.RectEnd);
    RubLayerStart->SetLocation(FOldStartLocation);
    RubLayerEnd->SetLocation(FOldEndLocation);
}

void TPanZoomEditorForm::LoadRegions(TVideoItem &Item)
{
    CreateLayers();
    const TPoint s = BitmapSize(Image32Start);
    // Presets are kept apart by orientation, and a square picture uses the upright ones. The order
    // of the next steps is fixed: the picture gives the folder, the folder the list, and the
    // list's length is needed to turn the stored index into an entry.
    FOrient = s.X > s.Y ? 0 : 1;
    PathPresets = ProgramFolder + PanZoomPresetsRoot(QString()) +
                  (FOrient == 0 ? QStringLiteral("Horz/") : QStringLiteral("Vert/"));
    ListPresets();
    // ApplyToVideoItem writes 1 for a custom motion and entry + 1 for a preset, so the third
    // preset is stored as 4. An index of 0 starts from centred rectangles.
    const int32_t index = Item.PanZoomInfo.PresetIndex;
    const int32_t entry = panzoomedit::PresetEntryFromIndex(index, int32_t(FPresets.size()));
    if (index == 0) {
        ResetRegions();
    } else if (index >= 2 && !Item.PanZoomInfo.PresetName.isEmpty() && entry > 0) {
        ComboBoxPresets->SetItemIndex(entry);
        // If the preset's file no longer loads, the entry goes back to custom and the rectangles
        // stored with the clip are used instead.
        if (!LoadPresetFile(entry)) {
            ResetRegions();
            LoadRegionsFromItem(Item);
        }
    } else {
        // ResetRegions selects the custom entry and writes to the working copy, not to Item, so
        // the stored rectangles are still there to be read afterwards.
        ResetRegions();
        LoadRegionsFromItem(Item);
    }
    FormResize(this);
}

// Called with the working copy for each preview and with the clip for the final result, so what
// was previewed is what gets applied.
void TPanZoomEditorForm::ApplyToVideoItem(TVideoItem *Item)
{
    if (!Item)
        return;
    TPanZoomInfo &p = Item->PanZoomInfo;
    // The motion replaces a crop of the clip: writing one switches the other off.
    Item->CropInfo.FApply = false;
    if (FVideoItemTmp)
        p.FilterMode = FVideoItemTmp->PanZoomInfo.FilterMode;
    // The views show the clip's own turn; the working copy is written with it too.
    const int32_t angle = (FVideoItem ? FVideoItem : Item)->GetAngleRotate();
    // The reverse of loading: pixels become fractions of the shown picture, so 320 of 1280 gives
    // 0.25, and are then turned back by the clip's angle to the stored position.
    const auto toStored = [angle](TPanZoomRubLayer *L, TImage32 *View, const TFloatRect &Fallback) {
        const TPoint s = BitmapSize(View);
        if (!L || s.X <= 0 || s.Y <= 0)
            return Fallback;
        const TFloatRect &r = L->Location();
        return panzoomedit::StoredFromShown({r.Left / s.X, r.Top / s.Y, r.Right / s.X, r.Bottom / s.Y},
                                            angle);
    };
    // Without pictures (a missing file) the stored rectangles stay.
    p.RectBgn = toStored(RubLayerStart, Image32Start, p.RectBgn);
    p.RectEnd = toStored(RubLayerEnd, Image32End, p.RectEnd);
    const int32_t motion = ComboBoxAnimation->ItemIndex();
    // With nothing selected the index is -1, and the item keeps its motion type.
    if (motion >= 0 && motion <= 5)
        p.TpMotion = TMotionType(motion);
    const int32_t entry = PresetEntry();
    // A custom motion is stored as index 1 without a name. A preset is stored as entry + 1
    // together with its file's name relative to the program folder, and LoadRegions needs both to
    // select it again.
    if (entry < 1 || entry > int32_t(FPresets.size())) {
        p.PresetName.clear();
        p.PresetIndex = 1;
    } else {
        p.PresetName = PanZoomPresetRelativeName(FPresets[size_t(entry - 1)].Preset, ProgramFolder);
        p.PresetIndex = entry + 1;
    }
    panzoomedit::RangeToInfo(Range(), CutBeginMs(), p);
    p.Apply = true;
}

void TPanZoomEditorForm::RestartSeek(int64_t Time)
{
    FSeekTime = Time;
    // Switching the timer off and on restarts its wait, so of several calls in quick succession
    // only the last time is used.
    SeekTimer->SetEnabled(false);
    SeekTimer->SetEnabled(true);
}

void TPanZoomEditorForm::SeekTimerTimer(TObject *)
{
    SeekTimer->SetEnabled(false);
    // The motion is written before the seek, so that the frame the seek brings up is already drawn
    // with it.
    WriteWorkingCopy();
    SeekPlayer(FSeekTime);
}

void TPanZoomEditorForm::ProgressBarChangePosBegin(int32_t State, int64_t Position)
{
    PausePlayer();
    // State says what is being dragged. Only the range markers can snap to the play position and
    // count as a change to the clip; moving the play position alone does not set IsModified.
    const bool marker = State == msLeftCut || State == msRightCut;
    FMagneticState = marker ? panzoomedit::MagneticStart(State == msLeftCut, ProgressBar->Position(), Range())
                            : panzoomedit::mgFree;
    if (marker)
        IsModified = true;
    RestartSeek(Position);
    UpdateCutTexts();
}

void TPanZoomEditorForm::ProgressBarChangePosMoving(int32_t State, int64_t Position)
{
    try {
        const bool begin = State == msLeftCut;
        const bool end = State == msRightCut;
        // While a marker is dragged its value is read from the bar itself; Position is used only
        // for the play position.
        int64_t value = begin ? ProgressBar->CutBegin() : end ? ProgressBar->CutEnd() : Position;
        if (begin || end) {
            // Microseconds per pixel, so snapping can depend on the distance on screen: 10000000
            // µs over 500 pixels make 20000 each. A bar without width counts as 1 pixel, which
            // avoids a division by zero.
            const double upp =
                double(ProgressBar->Max() - ProgressBar->Min()) / std::max<int32_t>(ProgressBar->Width(), 1);
            const panzoomedit::TMagneticMove m =
                panzoomedit::MagneticMove(FMagneticState, value, ProgressBar->Position(), upp);
            FMagneticState = m.State;
            // The marker is written back only when snapping moved it.
            if (m.Value != value) {
                value = m.Value;
                if (begin)
                    ProgressBar->SetCutBegin(value);
                else
                    ProgressBar->SetCutEnd(value);
            }
            UpdateCutTexts();
        }
        RestartSeek(value);
    } catch (...) {
        LogSwallowedException("TPanZoomEditorForm.ProgressBarChangePosMoving");
    }
}

void TPanZoomEditorForm::ProgressBarChangePosEnd(int32_t State, int64_t Position)
{
    const bool begin = State == msLeftCut;
    const bool end = State == msRightCut;
    // A marker released while snapped is put exactly on the play position, so no small difference
    // from the last mouse move remains.
    if (FMagneticState == panzoomedit::mgSnapped) {
        if (begin)
            ProgressBar->SetCutBegin(ProgressBar->Position());
        else if (end)
            ProgressBar->SetCutEnd(ProgressBar->Position());
    }
    const int64_t value = begin ? ProgressBar->CutBegin() : end ? ProgressBar->CutEnd() : Position;
    // The drag is over, so the waiting seek is replaced by one at once. A new still is requested
    // only here and not during the drag.
    SeekTimer->SetEnabled(false);
    FSeekTime = value;
    WriteWorkingCopy();
    SeekPlayer(value);
    if (begin || end)
        RangeEndMoved(begin, CutBeginMs() * 1000 + value);
    UpdateTimeLabels();
}

// Works inside the panel's current size, so the panel must be placed first. The picture's full
// width is tried before its full height: in a room of 400 x 300 a 1920 x 1080 picture gets 400 x
// 225 and starts 37 below the header. Without a picture the view fills the room.
void TPanZoomEditorForm::PlaceView(TsPanel *Panel, TsLabel *Header, TImage32 *View, TsSpeedButton *Up,
                                   TsSpeedButton *Down)
{
    const TPoint s = BitmapSize(View);
    const int32_t margin = Scale(4);
    const int32_t button = Scale(22);
    const int32_t head = std::max(Header->Height(), button) + 2 * margin;
    const int32_t w = std::max(Panel->Width(), 10), h = std::max(Panel->Height() - head, 10);
    // The largest rectangle of the picture's proportions, centred below the header.
    int32_t iw = w, ih = h;
    if (s.X > 0 && s.Y > 0) {
        ih = int32_t(std::lround(double(w) / s.X * s.Y));
        if (ih > h) {
            ih = h;
            iw = int32_t(std::lround(double(h) / s.Y * s.X));
        }
    }
    const int32_t left = (w - iw) / 2, top = head + (h - ih) / 2;
    View->SetBounds(left, top, std::max(iw, 10), std::max(ih, 10));
    Header->SetLeft(std::max(left, Scale(15)));
    Header->SetTop(top - margin - std::max(Header->Height(), button) / 2 - Header->Height() / 2);
    // The size buttons right-aligned to the picture, never over the header.
    const int32_t bx = std::max(std::min(left + iw - button, w - Scale(10) - button),
                                Header->Left() + Header->Width() + Scale(5));
    // Both buttons get the same bounds, since ToggleView shows only one of them at a time.
    for (TsSpeedButton *b : {Up, Down})
        b->SetBounds(bx, top - margin - button, button, button);
}

// Lays out everything below the top bar in dependent steps: panel widths, the views inside them,
// the preview with its link, then the top boxes and the hints. It also runs after a picture is
// loaded or a view is enlarged, because the picture's shape and the visible panels decide the
// result.
void TPanZoomEditorForm::FormResize(TObject *)
{
    const int32_t w = PanelRegions->Width();
    const int32_t h = PanelRegions->Height();
    const int32_t m = Scale(10);
    const TPoint s = BitmapSize(Image32Start);
    const bool portrait = s.X > 0 && s.Y >= s.X;
    const bool startShown = PanelImageStart->Visible(), endShown = PanelImageEnd->Visible();
    const int32_t views = int32_t(startShown) + int32_t(endShown);
    int32_t preview = 0, each = 0;
    if (!portrait) {
        // Beside landscape pictures the preview gets two fifths of the width. With a width of 1000
        // and margins of 10 it is 400 wide, and two views share the remaining 570 at 285 each.
        preview = int32_t(std::lround(w / 2.5));
        const int32_t rest = std::max(w - preview - (views + 1) * m, 50);
        each = views > 1 ? rest / 2 : rest;
    } else {
        const int32_t avail = std::max(h - 2 * m - Scale(30), 10);
        const int32_t label = std::max(LabelHeaderStart->Width(), LabelHeaderEnd->Width());
        // Upright views take their width from the height: 600 high and a 1080 x 1920 picture give
        // 338. The header and the size button set a lower limit, so they fit even above a very
        // narrow picture.
        each = std::max(int32_t(std::lround(double(avail) / s.Y * s.X)), label + Scale(15) + Scale(22) + 5);
        // Enlarged, the one view takes the width of both.
        if (views == 1)
            each = 2 * each + m;
        preview = std::max(w - views * each - (views + 1) * m, 50);
    }
    int32_t x = m;
    if (startShown) {
        PanelImageStart->SetBounds(x, m, each, h - 2 * m);
        x += each;
    }
    const int32_t previewLeft = x;
    x += preview;
    if (endShown)
        PanelImageEnd->SetBounds(x, m, each, h - 2 * m);
    // The views are placed after their panels, and the preview's height below is derived from the
    // size the start view gets here.
    PlaceView(PanelImageStart, LabelHeaderStart, Image32Start, StartSizeUpButton, StartSizeDownButton);
    PlaceView(PanelImageEnd, LabelHeaderEnd, Image32End, EndSizeUpButton, EndSizeDownButton);
    for (TImage32 *v : {Image32Start, Image32End})
        v->Changed();

    // The preview between the views with the reset link under it. Beside portrait views a wide end
    // rectangle gives a short preview: it is placed freely, as high as the views' pictures' shape at
    // its width, and centred. Otherwise it takes the room's height and the link stands under the
    // picture it shows (or at the bottom without rectangles).
    const int32_t linkH = std::max(LabelClearPos->Height(), 1);
    const int32_t lowest = h - linkH - m;
    // The height that gives the preview the start view's shape at width W, or a square when that
    // view has no width.
    const auto byView = [this](int32_t W) {
        const int32_t vw = Image32Start->Width(), vh = Image32Start->Height();
        return vw > 0 ? int32_t(std::lround(double(W) / vw * vh)) : W;
    };
    int32_t pl = previewLeft + m, pt = m, pw = std::max(preview - 2 * m, 20), ph = std::max(h - 2 * m, 20);
    int32_t linkTop = lowest;
    if (RubLayerEnd) {
        const TFloatRect e = RubLayerEnd->Location();
        if (portrait && e.Height() > 0 && e.Width() >= e.Height()) {
            // The height the end rectangle has at the preview's width. If it leaves no room for
            // the link, the width shrinks in proportion: a 600 x 400 rectangle at width 300 is 200
            // high, and a limit of 100 brings the width down to 150.
            const int32_t rh = int32_t(std::lround(pw / e.Width() * e.Height()));
            const int32_t limit = h - 2 * m - linkH - Scale(15);
            if (rh > limit)
                pw = std::max(int32_t(std::trunc(limit / e.Height() * e.Width())), 20);
            // The preview is centred between both views, or in the space beside the only one
            // shown.
            if (startShown && endShown) {
                pl = (w - pw) / 2;
            } else if (startShown) {
                const int32_t right = PanelImageStart->Left() + PanelImageStart->Width();
                pl = right + (w - right - pw) / 2;
            } else {
                pl = (PanelImageEnd->Left() - pw) / 2;
            }
            ph = std::max(byView(pw), 20);
            // When the strip under the picture is too low for the link, the link stays at the
            // bottom and the preview moves up by half the link's height.
            if (linkH > (h - rh - Scale(10)) / 2) {
                pt = (h - ph - linkH) / 2;
            } else {
                pt = (h - ph) / 2;
                // The lower edge of the centred picture plus a gap: at a height of 600 a picture
                // of 200 ends at 400 and, at a scale of 1, the link stands at 410, but never below
                // its lowest place.
                linkTop = std::min(h - (h - rh) / 2 + Scale(10), lowest);
            }
        } else {
            // Here the picture is vh high and centred in the room, so its lower edge lies half the
            // free height further down; the link goes a little below that, no lower than its
            // lowest place.
            const int32_t vh = byView(pw);
            linkTop = std::min(pt + vh + (h - 2 * m - vh) / 2 + Scale(15), lowest);
            if (linkTop < pt + ph)
                ph = std::max(ph - linkH, 20);
        }
    }
    PanelPreview->SetBounds(pl, pt, pw, ph);
    // The play button and the link are centred on the preview, so they are placed after it has its
    // final bounds.
    ButtonImagePlay->SetBounds((PanelPreview->Width() - ButtonImagePlay->Width()) / 2,
                               (PanelPreview->Height() - ButtonImagePlay->Height()) / 2,
                               ButtonImagePlay->Width(), ButtonImagePlay->Height());
    LabelClearPos->SetLeft(PanelPreview->Left() + (PanelPreview->Width() - LabelClearPos->Width()) / 2);
    LabelClearPos->SetTop(linkTop);
    PanelTopResize(this);
    // The hints come last, when the controls they point at have moved to their new places.
    MoveHints();
}
