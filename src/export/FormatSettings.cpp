/*
 * Builds the dialog's controls in code, fills them from a preset and reads them back on Apply.
 * Values go from Preset->OO through PresetToComponents into the combo boxes. The two codec
 * handlers refill the lists that depend on the codec, and the enabled state they leave on each box
 * tells PresetToComponents and ButtonApplyClick which values count. UpdatingComponents marks
 * changes made by code, so that the handlers cleaning typed text answer to the user alone.
 * ShowFormatSettings drives a run: DVD mode and project rate first, then the preset, the logo
 * choice and the modal loop, with storing left until after mrOk.
 */
#include "src/export/FormatSettings.h"

#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/SkinControls.h"
#include "src/export/ExportUtils.h"
#include "src/export/WizardFormatRules.h"
#include "src/foundation/Languages.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/WindowPlacement.h"
#include "src/presets/QorvCodecs.h"
#include "src/presets/QorvVideoPresets.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <functional>

using namespace Qorv;

TFormFormatSettings *FormFormatSettings = nullptr;

namespace
{

constexpr int32_t KFormWidth = 674;
constexpr int32_t KFormHeight = 414;
constexpr int32_t KTitleHeight = 40;
constexpr int32_t KRowHeight = 34;
constexpr int32_t KComboLeft = 120;
constexpr int32_t KComboWidth = 180;
// Both logo constants are used twice: the constructor places the logo strip with them, and
// FormActivate shortens the form by their sum when the strip is hidden.
constexpr int32_t KLogoHeight = 44;
constexpr int32_t KLogoBottomMargin = 12;

int32_t ComboItemHeight()
{
    // Without a Screen object the usual 96 pixels per inch are assumed. 96 gives a height of 21,
    // and 120 gives 26.25, rounded to 26.
    const int32_t ppi = Screen != nullptr ? Screen->PixelsPerInch() : 96;
    return int32_t(Round(ppi / 96.0 * 21));
}

TFont MakeFont(int32_t Height, bool Bold, TColor Color)
{
    TFont f;
    f.Name = QStringLiteral("Noto Sans");
    f.Height = Height;
    if (Bold)
        f.Style.Include(fsBold);
    f.Color = Color;
    return f;
}

// Restores a codec's 4K flag when the change handler is left.
class TKeep4K
{
public:
    // The flag is saved here but not changed; the caller sets it afterwards if it needs to. The
    // codec is held by reference and must outlive this object.
    explicit TKeep4K(TVideoCodec &Codec) : FCodec(Codec), FSaved(Codec.Support4K) {}
    ~TKeep4K() { FCodec.Support4K = FSaved; }
    TKeep4K(const TKeep4K &) = delete;
    TKeep4K &operator=(const TKeep4K &) = delete;

private:
    TVideoCodec &FCodec;
    bool FSaved;
};

// Sets a flag for a scope and clears it afterwards.
class TUpdating
{
public:
    explicit TUpdating(bool &Flag) : FFlag(Flag), FSaved(Flag) { Flag = true; }
    // Puts back the value found on entry rather than plain false, so an inner scope that ends does
    // not switch the flag off for an outer one still running.
    ~TUpdating() { FFlag = FSaved; }
    TUpdating(const TUpdating &) = delete;
    TUpdating &operator=(const TUpdating &) = delete;

private:
    bool &FFlag;
    bool FSaved;
};

// Replaces the text of an editable box as the user typed it. The caret and the selection keep their
// places among the characters that stay (those Kept answers true for).
void ReplaceTypedText(TComboBox &Box, const QString &Text, const QString &Clean,
                      const std::function<bool(QChar)> &Kept)
{
    auto *combo = qobject_cast<QComboBox *>(Box.Widget());
    QLineEdit *edit = combo != nullptr ? combo->lineEdit() : nullptr;
    // Caret and selection must be read before SetText, because replacing the text of a line edit
    // discards both.
    const int caret = edit != nullptr ? edit->cursorPosition() : 0;
    const int start = edit != nullptr && edit->hasSelectedText() ? edit->selectionStart() : -1;
    const int end = start >= 0 ? start + int(edit->selectedText().size()) : -1;
    Box.SetText(Clean);
    if (edit == nullptr)
        return;
    // Turns a position in the old text into one in the new text by counting the kept characters
    // before it. If Kept accepts digits, a caret at 3 in "19a20" has "19a" before it and moves to
    // 2. The cap at the size of Clean covers a cleaning that drops more than Kept alone would
    // tell.
    const auto place = [&](int Position) {
        int kept = 0;
        for (int i = 0; i < Position && i < Text.size(); ++i)
            kept += Kept(Text[i]) ? 1 : 0;
        return std::min(kept, int(Clean.size()));
    };
    // When nothing of the selected part survives, both ends fall on the same place and just the
    // caret is set.
    if (start >= 0 && place(end) > place(start))
        edit->setSelection(place(start), place(end) - place(start));
    else
        edit->setCursorPosition(place(caret));
}

int32_t IndexOfText(const TComboBox &Box, const QString &Text)
{
    // An empty text counts as not found, so a box that showed nothing never matches an empty item.
    return Text.isEmpty() ? -1 : Box.Items().IndexOf(Text);
}

} // namespace

// The order matters: controls first, then handlers, then FormCreate, which translates, measures
// and fills the finished controls. Preset exists from the start because FormCreate already reads
// it.
TFormFormatSettings::TFormFormatSettings(TComponent *AOwner)
    : TForm(AOwner), Preset(std::make_unique<TPreset>(nullptr)),
      FormatManager(std::make_unique<TFormatManager>())
{
    SetName(QStringLiteral("FormFormatSettings"));
    SetCaption(QString::fromUtf16(u"Экспертные настройки"));
    SetBorderStyle(bsNone);
    SetPosition(poOwnerFormCenter);
    SetColor(clWhite);
    SetFont(MakeFont(13, false, TColor(2171169)));
    SetClientWidth(KFormWidth);
    SetClientHeight(KFormHeight);

    const TFont body = MakeFont(13, false, TColor(2171169));
    const TFont bold = MakeFont(13, true, TColor(2171169));
    const auto panel = [this](TWinControl *Parent, const char *Name) {
        auto *p = new TsPanel(this);
        p->SetName(QString::fromLatin1(Name));
        p->SetParent(Parent);
        p->SetBevelOuter(bvNone);
        p->SetCaption(QString());
        p->SetColor(clWhite);
        return p;
    };
    const auto label = [this](TWinControl *Parent, const char *Name, const char16_t *Text,
                              const TFont &Font) {
        auto *l = new TsLabel(this);
        l->SetName(QString::fromLatin1(Name));
        l->SetParent(Parent);
        l->SetFont(Font);
        l->SetCaption(QString::fromUtf16(Text));
        return l;
    };
    const auto button = [this](TWinControl *Parent, const char *Name, const char16_t *Text,
                               const TFont &Font) {
        auto *b = new TsButton(this);
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(Parent);
        b->SetFont(Font);
        b->SetCaption(QString::fromUtf16(Text));
        return b;
    };
    // One row of a group: a panel with its label and combo box; LayoutRows places them.
    const auto row = [&](TWinControl *Group, const char *PanelName, const char *LabelName,
                         const char *BoxName, const char16_t *Caption, TsPanel *&Panel, TsLabel *&Label,
                         TsComboBox *&Box) {
        // The three references are members of the form, so each call of this helper sets the
        // pointers that the rest of the class works with.
        Panel = panel(Group, PanelName);
        Panel->SetBounds(0, 0, Group->Width(), KRowHeight);
        Label = label(Panel, LabelName, Caption, body);
        Label->SetBounds(0, 8, KComboLeft - 8, 20);
        Box = new TsComboBox(this);
        Box->SetName(QString::fromLatin1(BoxName));
        Box->SetParent(Panel);
        Box->SetFont(body);
        // Boxes start as pure lists; the frame size and bit rate boxes are made editable after
        // their rows are built.
        Box->SetStyle(csDropDownList);
        Box->SetBounds(KComboLeft, 4, KComboWidth, 26);
    };

    PanelTitle = panel(this, "PanelTitle");
    PanelTitle->SetColor(TColor(0x5A3A1E));
    PanelTitle->SetAlign(alTop);
    PanelTitle->SetHeight(KTitleHeight);
    LabelTitle = label(PanelTitle, "LabelTitle", u"Экспертные настройки", MakeFont(16, true, clWhite));
    LabelTitle->SetBounds(16, 10, 400, 22);
    ButtonClose = button(PanelTitle, "ButtonClose", u"\u00d7", MakeFont(16, true, clWhite));
    ButtonClose->SetHint(QString::fromUtf16(u"Закрыть"));
    ButtonClose->SetShowHint(true);
    ButtonClose->SetBounds(KFormWidth - 36, 8, 24, 24);

    GroupVideo = panel(this, "GroupVideo");
    // Rows start 26 below the group's top, so five of 34 end at 196, inside the height of 198.
    GroupVideo->SetBounds(16, KTitleHeight + 12, 310, 5 * KRowHeight + 28);
    LabelVideo = label(GroupVideo, "LabelVideo", u"Видео:", bold);
    LabelVideo->SetBounds(0, 0, 200, 22);
    row(GroupVideo, "PanelVideoCodec", "LabelVideoCodec", "ComboBoxVideoCodec", u"Кодек:", PanelVideoCodec,
        LabelVideoCodec, ComboBoxVideoCodec);
    row(GroupVideo, "PanelVideoPreset", "LabelVideoPreset", "ComboBoxVideoPreset", u"Пресет:",
        PanelVideoPreset, LabelVideoPreset, ComboBoxVideoPreset);
    row(GroupVideo, "PanelVideoFrameSize", "LabelVideoFrameSize", "ComboBoxVideoFrameSize", u"Размер:",
        PanelVideoFrameSize, LabelVideoFrameSize, ComboBoxVideoFrameSize);
    row(GroupVideo, "PanelVideoFrameRate", "LabelVideoFrameRate", "ComboBoxVideoFrameRate",
        u"Частота кадров:", PanelVideoFrameRate, LabelVideoFrameRate, ComboBoxVideoFrameRate);
    row(GroupVideo, "PanelVideoBitrate", "LabelVideoBitrate", "ComboBoxVideoBitrate", u"Битрейт:",
        PanelVideoBitrate, LabelVideoBitrate, ComboBoxVideoBitrate);
    // This style is just the starting one: ComboBoxVideoCodecChange switches it for each codec,
    // depending on SupportFreeFrameSize.
    ComboBoxVideoFrameSize->SetStyle(csDropDown);
    // Nine characters hold two four-digit numbers with a one-character separator.
    ComboBoxVideoFrameSize->SetMaxLength(9);
    ComboBoxVideoBitrate->SetStyle(csDropDown);
    ComboBoxVideoBitrate->SetMaxLength(10);

    GroupAudio = panel(this, "GroupAudio");
    GroupAudio->SetBounds(348, KTitleHeight + 12, 310, 4 * KRowHeight + 28);
    LabelAudio = label(GroupAudio, "LabelAudio", u"Аудио:", bold);
    LabelAudio->SetBounds(0, 0, 200, 22);
    row(GroupAudio, "PanelAudioCodec", "LabelAudioCodec", "ComboBoxAudioCodec", u"Кодек:", PanelAudioCodec,
        LabelAudioCodec, ComboBoxAudioCodec);
    row(GroupAudio, "PanelAudioMode", "LabelAudioMode", "ComboBoxAudioMode", u"Каналы:", PanelAudioMode,
        LabelAudioMode, ComboBoxAudioMode);
    row(GroupAudio, "PanelAudioFrequency", "LabelAudioFrequency", "ComboBoxAudioFrequency", u"Частота:",
        PanelAudioFrequency, LabelAudioFrequency, ComboBoxAudioFrequency);
    row(GroupAudio, "PanelAudioBitrate", "LabelAudioBitrate", "ComboBoxAudioBitrate", u"Битрейт:",
        PanelAudioBitrate, LabelAudioBitrate, ComboBoxAudioBitrate);

    PanelBottom = panel(this, "PanelBottom");
    PanelBottom->SetAlign(alBottom);
    PanelBottom->SetHeight(64);
    ButtonCancel = button(PanelBottom, "ButtonCancel", u"ОТМЕНА", bold);
    ButtonCancel->SetModalResult(mrCancel);
    ButtonCancel->SetCancel(true);
    // Cancel starts at 346 and ends at 496, which leaves 12 pixels before Apply at 508.
    ButtonCancel->SetBounds(KFormWidth - 2 * 150 - 28, 14, 150, 36);
    ButtonApply = button(PanelBottom, "ButtonApply", u"ПРИМЕНИТЬ", bold);
    ButtonApply->SetBounds(KFormWidth - 150 - 16, 14, 150, 36);

    GroupLogo = panel(this, "GroupLogo");
    // Placed upwards from the bottom panel: 414 - 64 - 12 - 44 puts the top at 294, so the strip
    // ends at 338, 12 above the panel.
    GroupLogo->SetBounds(16, KFormHeight - 64 - KLogoBottomMargin - KLogoHeight, KFormWidth - 32,
                         KLogoHeight);
    CheckBoxLogo = new TsCheckBox(this);
    CheckBoxLogo->SetName(QStringLiteral("CheckBoxLogo"));
    CheckBoxLogo->SetParent(GroupLogo);
    CheckBoxLogo->SetFont(body);
    CheckBoxLogo->SetCaption(QString::fromUtf16(u"Добавить логотип и текст на видео"));
    CheckBoxLogo->SetBounds(0, 10, 320, 24);
    ButtonLogoParams = button(GroupLogo, "ButtonLogoParams", u"Параметры логотипа", body);
    ButtonLogoParams->SetBounds(340, 6, 200, 32);

    // Handlers are attached once the boxes are built, so setting styles and lengths above cannot
    // run them. Boxes without a handler here are simply read when Apply is pressed.
    ComboBoxVideoCodec->OnChange = [this](TObject *Sender) { ComboBoxVideoCodecChange(Sender); };
    ComboBoxAudioCodec->OnChange = [this](TObject *Sender) { ComboBoxAudioCodecChange(Sender); };
    ComboBoxVideoFrameSize->OnChange = [this](TObject *Sender) { ComboBoxVideoFrameSizeChange(Sender); };
    ComboBoxVideoFrameSize->OnKeyPress = [this](TObject *Sender, QChar &Key) {
        ComboBoxVideoFrameSizeKeyPress(Sender, Key);
    };
    ComboBoxVideoBitrate->OnChange = [this](TObject *Sender) { ComboBoxVideoBitrateChange(Sender); };
    ComboBoxVideoBitrate->OnKeyPress = [this](TObject *Sender, QChar &Key) {
        ComboBoxVideoBitrateKeyPress(Sender, Key);
    };
    ButtonApply->OnClick = [this](TObject *Sender) { ButtonApplyClick(Sender); };
    ButtonClose->OnClick = [this](TObject *Sender) { ButtonCloseClick(Sender); };
    ButtonLogoParams->OnClick = [this](TObject *Sender) { ButtonLogoParamsClick(Sender); };
    CheckBoxLogo->OnClick = [this](TObject *Sender) { CheckBoxLogoClick(Sender); };
    OnActivate = [this](TObject *Sender) { FormActivate(Sender); };
    WireWindowDrag(*this, *PanelTitle);
    WireWindowDrag(*this, *LabelTitle);
    LayoutRows();

    FormCreate();
    DoCreate();
}

TFormFormatSettings::~TFormFormatSettings()
{
    DoDestroy();
    // The handler captures this form, so it is removed before the base class is torn down; an
    // activation after that point would otherwise reach members already destroyed.
    OnActivate = nullptr;
}

void TFormFormatSettings::FormCreate()
{
    // Translation comes first because the button width below is measured from the translated
    // caption.
    TranslateForm(this, QStringLiteral("VERSION240"));
    // The canvas must carry the button's own font, or TextWidth would measure the caption in
    // another one. The extra 48 pixels are room around the text.
    Canvas()->Font() = ButtonLogoParams->Font();
    ButtonLogoParams->SetWidth(Canvas()->TextWidth(ButtonLogoParams->Caption()) + 3 * 16);
    if (LanguageIndex != LANG_ENGLISH) {
        // Longer captions in other languages leave less room for the boxes.
        const int32_t width = ComboBoxVideoCodec->Width() / 10 * 9;
        for (TsComboBox *box : {ComboBoxVideoCodec, ComboBoxVideoPreset, ComboBoxVideoFrameSize,
                                ComboBoxVideoFrameRate, ComboBoxVideoBitrate})
            box->SetWidth(width);
        for (TsComboBox *box :
             {ComboBoxAudioCodec, ComboBoxAudioMode, ComboBoxAudioFrequency, ComboBoxAudioBitrate})
            box->SetWidth(width - 8);
    }
    UpdatingComponents = false;
    ActiveFormat = nullptr;
    // Fills the boxes from the still unloaded Preset, so the form is in a consistent state before
    // LoadFromPreset fills it again with the real values.
    PresetToComponents();
    LogoActive = false;
    LogoEditorEvent = nullptr;
    const int32_t height = ComboItemHeight();
    for (TsComboBox *box : {ComboBoxVideoCodec, ComboBoxVideoPreset, ComboBoxVideoFrameSize,
                            ComboBoxVideoFrameRate, ComboBoxVideoBitrate, ComboBoxAudioCodec,
                            ComboBoxAudioMode, ComboBoxAudioFrequency, ComboBoxAudioBitrate})
        box->SetItemHeight(height);
}

void TFormFormatSettings::FormActivate(TObject *)
{
    SetEditableComboHeights();
    // Whether a logo editor exists is known only after SetLogoParams, hence the check on
    // activation and not in the constructor. The test of Visible lets the form shrink once,
    // however often it is activated.
    if (!LogoEditorEvent && GroupLogo->Visible()) {
        GroupLogo->SetVisible(false);
        const int32_t lost = GroupLogo->Height() + KLogoBottomMargin;
        // Moving down by half the lost height keeps the form centred: 44 + 12 makes it 56 shorter
        // and 28 lower.
        SetBounds(Left(), Top() + lost / 2, Width(), Height() - lost);
    }
}

void TFormFormatSettings::LayoutRows()
{
    // Hidden rows (the encoder preset of codecs without presets) leave no gap.
    const auto stack = [](std::initializer_list<TsPanel *> Rows) {
        // Leaves room for the group's heading. With all rows shown the tops are 26, 60, 94, 128
        // and 162; with the encoder preset hidden, the frame size row moves up from 94 to 60.
        int32_t top = 26;
        for (TsPanel *row : Rows) {
            if (!row->Visible())
                continue;
            row->SetTop(top);
            top += row->Height();
        }
    };
    stack({PanelVideoCodec, PanelVideoPreset, PanelVideoFrameSize, PanelVideoFrameRate, PanelVideoBitrate});
    stack({PanelAudioCodec, PanelAudioMode, PanelAudioFrequency, PanelAudioBitrate});
}

void TFormFormatSettings::SetEditableComboHeights()
{
    // The border terms of the classic rule cancel out: both boxes get the item height.
    const int32_t height = ComboItemHeight();
    for (TsComboBox *box : {ComboBoxVideoFrameSize, ComboBoxVideoBitrate})
        box->SetItemHeight(height);
}

// IsDVD and ProjectFrameRate must be set by now, since filling the controls reads both.
void TFormFormatSettings::LoadFromPreset(const TPreset *Source)
{
    Preset->CopyFrom(Source);
    PresetToComponents();
}

void TFormFormatSettings::SetLogoParams(bool ALogoActive, const TOnShowLogoEditorEvent &ALogoEditorEvent)
{
    LogoActive = ALogoActive;
    LogoEditorEvent = ALogoEditorEvent;
    // The handler is taken off while the box is set, because CheckBoxLogoClick would open the logo
    // editor. The null assignment is needed as well: a move alone need not leave the source empty.
    const auto handler = std::move(CheckBoxLogo->OnClick);
    CheckBoxLogo->OnClick = nullptr;
    CheckBoxLogo->SetChecked(ALogoActive);
    CheckBoxLogo->OnClick = handler;
}

void TFormFormatSettings::SetDVDMode(bool Value)
{
    IsDVD = Value;
}

// ALogoActive goes by reference, so the editor can change the caller's flag. Without an event it
// stays as it was.
void TFormFormatSettings::ShowLogoEditorForm(TObject *, bool &ALogoActive)
{
    if (LogoEditorEvent)
        LogoEditorEvent(Owner(), ALogoActive);
}

TVideoCodec *TFormFormatSettings::SelectedVideoCodec() const
{
    const int32_t index = ComboBoxVideoCodec->ItemIndex();
    if (index < 0)
        return nullptr;
    // The cast relies on the list having been filled by GetVideoCodecs, which puts the codec
    // object beside each name. Other objects must not be added to this list.
    return static_cast<TVideoCodec *>(ComboBoxVideoCodec->Items().Objects(index));
}

TAudioCodec *TFormFormatSettings::SelectedAudioCodec() const
{
    const int32_t index = ComboBoxAudioCodec->ItemIndex();
    if (index < 0)
        return nullptr;
    return static_cast<TAudioCodec *>(ComboBoxAudioCodec->Items().Objects(index));
}

// Works in two passes. The codec handlers first build the lists and the enabled states, then the
// preset's values are selected in them. The other way round, the refilling would work on lists
// that belong to another codec.
void TFormFormatSettings::PresetToComponents()
{
    ActiveFormat = nullptr;
    const QString ext = Preset->OO.FileExt.toLower();
    // Compares extensions without regard to case. The loop does not stop at a hit, so the last of
    // several formats with the same extension wins.
    for (int32_t i = 0; i < FormatManager->CountFormats(); ++i)
        if (FormatManager->GetFormat(i)->Ext().toLower() == ext)
            ActiveFormat = FormatManager->GetFormat(i);
    // An unknown extension falls back to the first format. If there is none either, the controls
    // are left as they are.
    if (ActiveFormat == nullptr)
        ActiveFormat = FormatManager->GetFormat(0);
    if (ActiveFormat == nullptr)
        return;

    if (ActiveFormat->GetVideoCodecs(&ComboBoxVideoCodec->Items())) {
        // A codec that is not found comes back as a negative index, which max turns into the first
        // item. The handler is then called directly, so the dependent lists are rebuilt even if
        // the index did not change.
        ComboBoxVideoCodec->SetItemIndex(std::max(0, ActiveFormat->SearchVideoCodec(Preset->OO)));
        ComboBoxVideoCodecChange(ComboBoxVideoCodec);
    } else {
        ComboBoxVideoCodec->SetText(QString());
        ComboBoxVideoCodecChange(ComboBoxVideoCodec);
    }
    ComboBoxVideoCodec->SetEnabled(!IsDVD);
    if (ActiveFormat->GetAudioCodecs(&ComboBoxAudioCodec->Items())) {
        ComboBoxAudioCodec->SetItemIndex(std::max(0, ActiveFormat->SearchAudioCodec(Preset->OO)));
        ComboBoxAudioCodecChange(ComboBoxAudioCodec);
    } else {
        ComboBoxAudioCodec->SetText(QString());
        ComboBoxAudioCodecChange(ComboBoxAudioCodec);
    }

    // Must not be set earlier: ComboBoxVideoCodecChange returns at once while the flag is true,
    // and the lists would stay unfilled. From here on it stops the text handlers from reacting to
    // the values set below.
    const TUpdating updating(UpdatingComponents);
    const TVideoEncodeParams &oo = Preset->OO;
    if (ComboBoxVideoPreset->Enabled())
        ComboBoxVideoPreset->SetItemIndex(IndexOfText(*ComboBoxVideoPreset, oo.VideoPreset));
    if (ComboBoxVideoFrameSize->Enabled()) {
        const QString size = oo.FrameSizeToStr();
        const int32_t index = IndexOfText(*ComboBoxVideoFrameSize, size);
        // A size missing from the list is still shown as typed text if the codec takes free sizes;
        // otherwise the first listed size is selected.
        if (index >= 0)
            ComboBoxVideoFrameSize->SetItemIndex(index);
        else if (ComboBoxVideoFrameSize->Style() == csDropDown)
            ComboBoxVideoFrameSize->SetText(size);
        else
            ComboBoxVideoFrameSize->SetItemIndex(0);
        // Done inside the test, so a box the codec handler disabled is not switched on again. DVD
        // mode locks the box after its value is set.
        ComboBoxVideoFrameSize->SetEnabled(!IsDVD);
    }
    // Cleared first, so the text remembered for an earlier preset cannot make Apply treat this
    // one's rate as open.
    FOpenRateShown.clear();
    if (ComboBoxVideoFrameRate->Enabled()) {
        // An open rate is the project's when the film is made: that is the one shown.
        const bool open = oo.VideoFrameRate.trimmed().isEmpty();
        ComboBoxVideoFrameRate->SetItemIndex(FindNearestValueIndex(
            ComboBoxVideoFrameRate->Items(), open ? ProjectFrameRate : oo.VideoFrameRate, 30));
        if (ComboBoxVideoFrameRate->ItemIndex() < 0)
            ComboBoxVideoFrameRate->SetItemIndex(0);
        ComboBoxVideoFrameRate->SetEnabled(!IsDVD);
        // Remembers the item really shown, which may be only the nearest to the project's rate,
        // because Apply compares with the box text.
        if (open && !IsDVD)
            FOpenRateShown = ComboBoxVideoFrameRate->Text();
    }
    if (ComboBoxVideoBitrate->Enabled())
        ComboBoxVideoBitrate->SetText(IntToStr(oo.VideoBitrate / 1000) + QLatin1Char(' ') + CAPTION_VW_KBIT);
    if (ComboBoxAudioMode->Enabled()) {
        // The items stand for 1, 2 and 6 channels, so 1 gives index 0, 2 gives 1 and 6 gives 2. A
        // count of 0 gives -1 and ends on the first item through the test below.
        ComboBoxAudioMode->SetItemIndex(oo.AudioChannels == 6 ? 2 : oo.AudioChannels - 1);
        if (ComboBoxAudioMode->ItemIndex() < 0)
            ComboBoxAudioMode->SetItemIndex(0);
    }
    if (ComboBoxAudioFrequency->Enabled()) {
        ComboBoxAudioFrequency->SetItemIndex(
            FindNearestValueIndex(ComboBoxAudioFrequency->Items(), IntToStr(oo.AudioSampleRate), 44100));
        if (ComboBoxAudioFrequency->ItemIndex() < 0)
            ComboBoxAudioFrequency->SetItemIndex(0);
    }
    if (ComboBoxAudioBitrate->Enabled()) {
        ComboBoxAudioBitrate->SetItemIndex(FindNearestValueIndex(
            ComboBoxAudioBitrate->Items(), FloatToStr(double(oo.AudioBitrate) / 1000), 256));
        if (ComboBoxAudioBitrate->ItemIndex() < 0)
            ComboBoxAudioBitrate->SetItemIndex(0);
    }
}

// Each block follows the same steps: note the text shown, let the codec refill the list, then
// select that text again or the nearest value. The text has to be taken first, as the refill
// replaces the items it came from. PresetToComponents calls this directly as well.
void TFormFormatSettings::ComboBoxVideoCodecChange(TObject *)
{
    if (UpdatingComponents)
        return;
    const TUpdating updating(UpdatingComponents);
    TVideoCodec *codec = ActiveFormat != nullptr ? SelectedVideoCodec() : nullptr;
    if (codec == nullptr) {
        for (TsComboBox *box : {ComboBoxVideoCodec, ComboBoxVideoPreset, ComboBoxVideoFrameSize,
                                ComboBoxVideoFrameRate, ComboBoxVideoBitrate})
            box->SetEnabled(false);
        return;
    }
    {
        // Sources wider than 1920, such as 3840, get the 4K entries even from a codec that does
        // not claim them. The flag belongs to the codec object, which lives on after this call, so
        // the block ends by restoring it.
        const TKeep4K keep4K(*codec);
        if (Preset->OO.VideoFrameOriginalW > 1920 && !codec->Support4K)
            codec->Support4K = true;

        const QString size = ComboBoxVideoFrameSize->Text();
        ComboBoxVideoFrameSize->SetEnabled(codec->GetFrameSizeValues(&ComboBoxVideoFrameSize->Items()));
        if (codec->SupportFreeFrameSize) {
            ComboBoxVideoFrameSize->SetStyle(csDropDown);
            ComboBoxVideoFrameSize->SetText(size);
        } else {
            // A codec with fixed sizes accepts list items only, so the previous size is replaced
            // by the nearest one on offer.
            ComboBoxVideoFrameSize->SetStyle(csDropDownList);
            ComboBoxVideoFrameSize->SetItemIndex(
                FindNearestSizeIndex(ComboBoxVideoFrameSize->Items().ToQStringList(), size));
        }

        const QString rate = ComboBoxVideoFrameRate->Text();
        ComboBoxVideoFrameRate->SetEnabled(
            codec->GetFrameRateValues(&ComboBoxVideoFrameRate->Items(), QString()));
        const int32_t rateIndex = IndexOfText(*ComboBoxVideoFrameRate, rate);
        ComboBoxVideoFrameRate->SetItemIndex(
            rateIndex >= 0 ? rateIndex : FindNearestValueIndex(ComboBoxVideoFrameRate->Items(), rate, 30));

        const QString bitrate = ComboBoxVideoBitrate->Text();
        ComboBoxVideoBitrate->SetEnabled(
            codec->GetBitrateValues(&ComboBoxVideoBitrate->Items(), CAPTION_VW_KBIT));
        // The box is editable, so the former text is put back as it was, listed or not.
        ComboBoxVideoBitrate->SetText(bitrate);

        const QString encoderPreset = ComboBoxVideoPreset->Text();
        codec->GetPresetsValues(&ComboBoxVideoPreset->Items());
        if (!codec->SupportPresets)
            ComboBoxVideoPreset->Items().Clear();
        // The enabled state is set before the index is chosen below, which depends on it.
        ComboBoxVideoPreset->SetEnabled(codec->SupportPresets);
        PanelVideoPreset->SetVisible(codec->SupportPresets);
        LayoutRows();
        const int32_t presetIndex = IndexOfText(*ComboBoxVideoPreset, encoderPreset);
        // With presets supported, an unknown name selects the first item. Without them the list is
        // empty and the index stays at -1.
        ComboBoxVideoPreset->SetItemIndex(presetIndex >= 0 || !ComboBoxVideoPreset->Enabled() ? presetIndex
                                                                                              : 0);
    }
    ComboBoxVideoCodec->SetEnabled(!IsDVD);
    // Repeated here because the frame size box may just have changed its style.
    SetEditableComboHeights();
}

// Mirrors the video handler for the audio boxes, but DVD mode plays no part: the audio codec stays
// selectable.
void TFormFormatSettings::ComboBoxAudioCodecChange(TObject *)
{
    const TUpdating updating(UpdatingComponents);
    TAudioCodec *codec = ActiveFormat != nullptr ? SelectedAudioCodec() : nullptr;
    if (codec == nullptr) {
        for (TsComboBox *box :
             {ComboBoxAudioCodec, ComboBoxAudioMode, ComboBoxAudioFrequency, ComboBoxAudioBitrate})
            box->SetEnabled(false);
        return;
    }
    ComboBoxAudioCodec->SetEnabled(true);
    const QString mode = ComboBoxAudioMode->Text();
    ComboBoxAudioMode->SetEnabled(codec->GetChannelsValues(&ComboBoxAudioMode->Items()));
    // Channel modes have no nearest match, so a mode the new codec lacks falls back to the first
    // item.
    ComboBoxAudioMode->SetItemIndex(std::max(0, IndexOfText(*ComboBoxAudioMode, mode)));

    const QString rate = ComboBoxAudioFrequency->Text();
    ComboBoxAudioFrequency->SetEnabled(
        codec->GetSampleValues(&ComboBoxAudioFrequency->Items(), CAPTION_VW_HZ));
    const int32_t rateIndex = IndexOfText(*ComboBoxAudioFrequency, rate);
    ComboBoxAudioFrequency->SetItemIndex(
        rateIndex >= 0 ? rateIndex : FindNearestValueIndex(ComboBoxAudioFrequency->Items(), rate, 44100));

    const QString bitrate = ComboBoxAudioBitrate->Text();
    ComboBoxAudioBitrate->SetEnabled(
        codec->GetBitrateValues(&ComboBoxAudioBitrate->Items(), CAPTION_VW_KBIT));
    const int32_t bitrateIndex = IndexOfText(*ComboBoxAudioBitrate, bitrate);
    ComboBoxAudioBitrate->SetItemIndex(
        bitrateIndex >= 0 ? bitrateIndex
                          : FindNearestValueIndex(ComboBoxAudioBitrate->Items(), bitrate, 256));
}

void TFormFormatSettings::ComboBoxVideoFrameSizeKeyPress(TObject *, QChar &Key)
{
    // Filters single keys only. Text that arrives in other ways, such as by pasting, is cleaned in
    // the change handler.
    Key = FilterFrameSizeKey(Key);
}

void TFormFormatSettings::ComboBoxVideoFrameSizeChange(TObject *)
{
    if (UpdatingComponents)
        return;
    try {
        const QString text = ComboBoxVideoFrameSize->Text();
        const QString clean = CleanFrameSizeText(text);
        if (clean != text) {
            // Setting the cleaned text can raise the change event again; the flag makes that
            // nested call return at once.
            const TUpdating updating(UpdatingComponents);
            ReplaceTypedText(*ComboBoxVideoFrameSize, text, clean,
                             [](QChar C) { return !CleanFrameSizeText(QString(C)).isEmpty(); });
        }
    } catch (const std::exception &) {
        // A failure while cleaning is logged and goes no further, so the typed text stays and the
        // dialog remains usable.
        LogSwallowedException("TFormFormatSettings.ComboBoxVideoFrameSizeChange");
    }
}

void TFormFormatSettings::ComboBoxVideoBitrateKeyPress(TObject *, QChar &Key)
{
    Key = FilterBitrateKey(Key);
}

void TFormFormatSettings::ComboBoxVideoBitrateChange(TObject *)
{
    if (UpdatingComponents)
        return;
    const QString text = ComboBoxVideoBitrate->Text();
    const QString clean = CleanBitrateText(text, CAPTION_VW_KBIT);
    if (clean != text) {
        const TUpdating updating(UpdatingComponents);
        // Only number characters count as kept, so a caret among the unit's letters is placed
        // behind the number.
        ReplaceTypedText(*ComboBoxVideoBitrate, text, clean,
                         [](QChar C) { return !NumberCharsOf(QString(C)).isEmpty(); });
    }
}

// Writes the boxes into Preset->OO. A disabled box means the codec has no such setting and is
// stored as -1 or an empty text. In DVD mode the frame size and rate boxes are disabled just to
// lock them, so their values are read all the same.
void TFormFormatSettings::ButtonApplyClick(TObject *)
{
    TVideoCodec *videoCodec = SelectedVideoCodec();
    // With no usable video codec the dialog still closes with mrOk, but Preset keeps the values it
    // was loaded with.
    if ((!ComboBoxVideoCodec->Enabled() && !IsDVD) || videoCodec == nullptr) {
        SetModalResult(mrOk);
        return;
    }
    TVideoEncodeParams &oo = Preset->OO;
    oo.VideoCodec = videoCodec->VideoCodec;
    oo.VideoPreset = PanelVideoPreset->Visible() && ComboBoxVideoPreset->Enabled()
                         ? ComboBoxVideoPreset->Text()
                         : QString();
    if (ComboBoxVideoFrameSize->Enabled() || IsDVD) {
        const TFrameSize size = StoredFrameSize(ComboBoxVideoFrameSize->Text());
        oo.VideoFrameW = size.W;
        oo.VideoFrameH = size.H;
    } else {
        oo.VideoFrameW = -1;
        oo.VideoFrameH = -1;
    }
    oo.VideoFrameRate = ComboBoxVideoFrameRate->Enabled() || IsDVD
                            ? NumberCharsOf(ComboBoxVideoFrameRate->Text())
                            : QString();
    // Must follow the assignment above, which has already stored the number shown. The test
    // compares texts, so choosing another rate and then returning to the first one keeps the rate
    // open too.
    if (!FOpenRateShown.isEmpty() && ComboBoxVideoFrameRate->Text() == FOpenRateShown)
        oo.VideoFrameRate.clear();
    // The box holds thousands: 2500 is stored as 2500000. The preset's present rate, also in
    // thousands, is handed to NumberOfText along with the text.
    oo.VideoBitrate =
        ComboBoxVideoBitrate->Enabled()
            ? int32_t(Trunc(
                  double(NumberOfText(ComboBoxVideoBitrate->Text(), float(oo.VideoBitrate) / 1000)) * 1000))
            : -1;
    TAudioCodec *audioCodec = SelectedAudioCodec();
    oo.AudioCodec =
        ComboBoxAudioCodec->Enabled() && audioCodec != nullptr ? audioCodec->AudioCodec : QString();
    if (ComboBoxAudioMode->Enabled()) {
        const int32_t mode = ComboBoxAudioMode->ItemIndex();
        // The reverse of the mapping in PresetToComponents: index 0 gives 1 channel, 1 gives 2 and
        // 2 gives 6. Both must change together.
        oo.AudioChannels = mode == 2 ? 6 : mode + 1;
    } else {
        oo.AudioChannels = -1;
    }
    oo.AudioSampleRate = ComboBoxAudioFrequency->Enabled()
                             ? StrToIntDef(NumberCharsOf(ComboBoxAudioFrequency->Text()), 44100)
                             : -1;
    oo.AudioBitrate =
        ComboBoxAudioBitrate->Enabled()
            ? int32_t(Trunc(
                  double(NumberOfText(ComboBoxAudioBitrate->Text(), float(oo.AudioBitrate) / 1000)) * 1000))
            : -1;
    LogoActive = CheckBoxLogo->Checked();
    SetModalResult(mrOk);
}

void TFormFormatSettings::ButtonCloseClick(TObject *)
{
    // Goes through the Cancel button, so both ways out end with the same modal result.
    ButtonCancel->Click();
}

void TFormFormatSettings::ButtonLogoParamsClick(TObject *Sender)
{
    ShowLogoEditorForm(Sender, LogoActive);
    // The editor may have changed LogoActive, so the box is brought into line. Its handler is off
    // meanwhile, or ticking the box would open the editor a second time.
    const auto handler = std::move(CheckBoxLogo->OnClick);
    CheckBoxLogo->OnClick = nullptr;
    CheckBoxLogo->SetChecked(LogoActive);
    CheckBoxLogo->OnClick = handler;
}

void TFormFormatSettings::CheckBoxLogoClick(TObject *Sender)
{
    if (UpdatingComponents)
        return;
    // Ticking the box opens the logo editor; clearing it just drops the logo and needs no editor.
    if (CheckBoxLogo->Checked()) {
        ShowLogoEditorForm(Sender, LogoActive);
        LogoActive = CheckBoxLogo->Checked();
    } else {
        LogoActive = false;
    }
}

int32_t ShowFormatSettings(IFormatSettingsHost &Host)
{
    TDevicePresets &device = Host.SettingsDevice();
    const TPreset *taken = device.GetPreset(device.GetDefaultPreset());
    // Without a default preset there is nothing to edit, so the dialog is not opened and the host
    // gets no calls about opening or closing.
    if (taken == nullptr)
        return mrCancel;
    // Compared with a copy: storing the user preset may grow the device's list.
    TPreset takenCopy(nullptr);
    takenCopy.CopyFrom(taken);

    // Undims and frees the dialog however the modal run ends.
    struct TDialogScope {
        IFormatSettingsHost &Host;
        std::unique_ptr<TFormFormatSettings> Dialog;
        ~TDialogScope()
        {
            // The order counts: the dialog is destroyed first, then the global pointer is cleared,
            // and only then is the host told. SettingsClosed also runs if something throws before
            // SettingsOpening was called, so a host must cope with the one without the other.
            Dialog.reset();
            FormFormatSettings = nullptr;
            Host.SettingsClosed();
        }
    };
    TDialogScope scope{Host, std::make_unique<TFormFormatSettings>(Host.SettingsOwner())};
    TFormFormatSettings &dialog = *scope.Dialog;
    FormFormatSettings = &dialog;
    if (Host.SettingsForDVD())
        dialog.SetDVDMode(true);
    // Has to precede LoadFromPreset, as DVD mode above does; a later change would not reach the
    // boxes.
    dialog.ProjectFrameRate = Host.SettingsProjectFrameRate();
    dialog.LoadFromPreset(&takenCopy);
    // Has to come before ShowModal, because the first activation hides the logo strip when no
    // editor event is set.
    dialog.SetLogoParams(Host.SettingsLogoActive(), Host.SettingsLogoEditorEvent());
    Host.SettingsOpening();
    const int32_t result = dialog.ShowModal();
    if (result == mrOk) {
        // Without an editor event the logo strip was hidden, so the host's own flag is left alone.
        if (Host.SettingsLogoEditorEvent())
            Host.SettingsLogoActive() = dialog.LogoActive;
        // The copy taken at the start is the base for comparison, and the dialog's Preset must be
        // read here, before the scope destroys the dialog. The host is notified only if
        // StoreUserPreset returns true.
        if (StoreUserPreset(device, takenCopy, *dialog.Preset))
            Host.SettingsStoredUserPreset();
    }
    return result;
}
