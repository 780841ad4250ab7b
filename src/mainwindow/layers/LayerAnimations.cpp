// The animation sub-pages of the text and picture pages: the four icon browsers filled from the
// program's animation folders, a chosen animation stored in the layer's record (one undo step), the
// picture page's direction lists and the duration edits of both pages.
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SpinEdits.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/LayerPropertyRules.h"
#include "src/tracking/TrackingAPI.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <optional>
#include <type_traits>

namespace
{
// The icons' size, and what a missing icon shows in its place.
constexpr int32_t kIconWidth = 71;
constexpr int32_t kIconHeight = 59;

// Stands in for an icon that cannot be loaded. The arrow tells the direction: number 3 reads "→3"
// for an in-animation and "3→" for an out-animation.
QImage FallbackIcon(int32_t Number, QColor Background, bool In)
{
    QImage icon(kIconWidth, kIconHeight, QImage::Format_ARGB32);
    icon.fill(Background);
    QPainter p(&icon);
    p.setPen(QColor(140, 140, 140));
    // A one-pixel outline reaches one pixel past the given width, so subtracting 17 leaves 8
    // pixels free on both sides: the right edge falls on 8 + 54 = 62, and the icon's last column
    // is 70.
    p.drawRect(QRect(8, 8, kIconWidth - 17, kIconHeight - 17));
    p.drawText(QRect(0, 0, kIconWidth, kIconHeight), Qt::AlignCenter,
               (In ? QStringLiteral("\u2192%1") : QStringLiteral("%1\u2192")).arg(Number));
    return icon;
}

// TColor keeps red in its lowest byte, the reverse of the usual RGB notation: 0x0000FF becomes
// (255, 0, 0). The top byte is ignored.
QColor ToQColor(TColor C)
{
    const uint32_t v = uint32_t(C);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// One caption line of the animation browsers, in pixels.
constexpr int32_t AnimationCaptionLine = 16;

// Raises a flag for a scope.
struct TTagOne {
    // Tag 1 marks a value set by code: AnimTimeChange returns at once when it sees it, so a
    // SetValue inside the scope stores nothing. The destructor writes 0 and not the former tag, so
    // the control's tag must have no other use, and scopes on one control must not be nested.
    explicit TTagOne(TComponent *C) : Control(C) { Control->SetTag(1); }
    ~TTagOne() { Control->SetTag(0); }
    TTagOne(const TTagOne &) = delete;
    TTagOne &operator=(const TTagOne &) = delete;
    TComponent *Control;
};
} // namespace

void TLayerOptionsPanel::WireLayerAnimations()
{
    struct TBrowser {
        TImageEnMView *Browser;
        int32_t Tag;
        const char *Folder;
        int32_t Highest;
    };
    const TBrowser browsers[] = {
        {BrowserTextAnimationIn, 0, "TextIn", 12},
        {BrowserTextAnimationOut, 1, "TextOut", 9},
        {BrowserClipartAnimationIn, 2, "ClipartIn", 11},
        {BrowserClipartAnimationOut, 3, "ClipartOut", 9},
    };
    for (const TBrowser &b : browsers) {
        // Set before loading, because LoadAnimationBrowser tells in from out by the tag: 0 and 2
        // are the in-browsers.
        b.Browser->SetTag(b.Tag);
        // Two lines under each icon: most animation names are a few words.
        b.Browser->SetTextHeight(2 * AnimationCaptionLine);
        LoadAnimationBrowser(b.Browser, ProgramFolder + QStringLiteral("Data/AnimLayer/%1/").arg(b.Folder),
                             b.Highest);
    }
    // The select handlers are attached after the browsers are filled, so the SetSelectedImage(0)
    // that ends each load does not reach them here and cannot store an animation.
    BrowserTextAnimationIn->OnImageSelect = [this](TObject *S, int32_t I) {
        BrowserTextAnimationInImageSelect(S, I);
    };
    BrowserTextAnimationOut->OnImageSelect = [this](TObject *S, int32_t I) {
        BrowserTextAnimationOutImageSelect(S, I);
    };
    BrowserClipartAnimationIn->OnImageSelect = [this](TObject *S, int32_t I) {
        BrowserClipartAnimationInImageSelect(S, I);
    };
    BrowserClipartAnimationOut->OnImageSelect = [this](TObject *S, int32_t I) {
        BrowserClipartAnimationOutImageSelect(S, I);
    };
    for (TsComboBox *combo :
         {ClipartRunLineHorizDirection, ClipartRunLineVertDirection, ClipartTypeDrawDirection,
          ClipartStartCornerDirection, ClipartTypeEraseDirection, ClipartMoveToCornerDirection})
        if (combo != nullptr)
            combo->OnChange = [this](TObject *S) { ClipartDirectionChange(S); };

    const std::pair<TsWzDecimalSpinEdit *, double> edits[] = {{DecimalSpinEditTextAnimTimeIn, 0.1},
                                                              {DecimalSpinEditTextAnimTimeOut, 1.0},
                                                              {DecimalSpinEditClipartAnimTimeIn, 1.0},
                                                              {DecimalSpinEditClipartAnimTimeOut, 1.0}};
    for (const auto &[edit, value] : edits) {
        edit->SetDecimalPlaces(2);
        edit->SetMinValue(kAnimTimeMin);
        edit->SetMaxValue(kAnimTimeMax);
        edit->SetIncrement(0.5);
        edit->SetAllowNegative(false);
        edit->SetAddChar(QLatin1Char(' ') + ReadLangString(QStringLiteral("VERSION935"),
                                                           QStringLiteral("CAPTION_SEC"),
                                                           QString::fromUtf16(u"сек.")));
        {
            // The starting value belongs to no layer, so it goes in under the quiet tag.
            TTagOne quiet(edit);
            edit->SetValue(value);
        }
        edit->OnEnter = [this](TObject *S) { AnimTimeEnter(S); };
        edit->OnExit = [this](TObject *S) { AnimTimeExit(S); };
        edit->OnUpClick = [this](TObject *S) { AnimTimeArrowClick(S, true); };
        edit->OnDownClick = [this](TObject *S) { AnimTimeArrowClick(S, false); };
        // Key 13 is Enter: it stores the typed duration while the focus stays in the edit.
        edit->OnKeyDown = [this](TObject *S, uint16_t &Key, TShiftState) {
            if (Key == 13)
                AnimTimeChange(S);
        };
    }
    WireAnimationDemos();
}

// An entry's position in the browser is the index the select handlers later pass on as the
// animation's number. A file that is missing or unreadable therefore still gets an entry, with a
// substitute icon, so that those after it keep their positions.
void TLayerOptionsPanel::LoadAnimationBrowser(TImageEnMView *Browser, const QString &Folder,
                                              int32_t HighestIndex)
{
    if (Browser == nullptr)
        return;
    const bool in = Browser->Tag() == 0 || Browser->Tag() == 2;
    const QColor background = ToQColor(Browser->ThumbnailsBackground());
    Browser->LockUpdate();
    Browser->Clear();
    try {
        const QStringList files = QDir(Folder).entryList({QStringLiteral("*.png")}, QDir::Files);
        const QStringList names = AnimationBrowserNames(files, HighestIndex);
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString path = Folder + names[i];
            QImage icon;
            QImage png;
            if (QFileInfo(path).isFile() && png.load(path, "PNG")) {
                // The picture is drawn over the browser's own background, so its transparent parts
                // take that colour.
                icon = QImage(png.size(), QImage::Format_ARGB32);
                icon.fill(background);
                QPainter(&icon).drawImage(0, 0, png);
            } else {
                icon = FallbackIcon(int32_t(std::min<qsizetype>(i, HighestIndex)), background, in);
            }
            const int32_t at = Browser->AppendImage(icon);
            Browser->SetImageFileName(at, path);
            // The icon's number says nothing to a user: its animation's name does.
            const QString number = QFileInfo(names[i]).completeBaseName();
            bool numbered = false;
            // A file "5.png" is captioned with the name of animation 5. When the base name is no
            // number, or the number has no name, the base name itself is shown.
            const QString name = AnimationItemName(number.toInt(&numbered), in);
            Browser->SetImageBottomText(at, numbered && !name.isEmpty() ? name : number);
        }
    } catch (...) {
        LogSwallowedException("TMainForm.LoadAnimationBrowser", Folder);
    }
    // Outside the try block, so a failed load still ends with the browser unlocked and its first
    // entry selected.
    Browser->SetSelectedImage(0);
    Browser->UnlockUpdate();
}

// Finds the record that the animation edits write to. The first selected timeline track is
// preferred, and the track that holds the active layer is the fallback. Without a layer or a track
// the result comes back without a record, so callers test it before they touch Rec.
TLayerOptionsPanel::TAnimationTarget TLayerOptionsPanel::AnimationTarget() const
{
    TAnimationTarget t;
    t.Layer = FForm.LayerView() != nullptr ? FForm.LayerView()->GetActiveLayer() : nullptr;
    TLayerTrack *track = FForm.TimeLineControl()->Model()->FirstSelectLayer();
    if (track == nullptr && t.Layer != nullptr)
        track = FForm.TimeLineControl()->TimeLineBlock()->FindLayerTrack(t.Layer);
    if (track == nullptr || t.Layer == nullptr)
        return t;
    t.Track = track;
    t.Rec = track->GetVyqRecFromIndex(track->GetVyqLayerIndexFromID(t.Layer->ID()));
    return t;
}

// Sends one event for a run of edits from the same control; an edit from another control starts a
// new run. The flag and the sender are shared with the text fill commands, so an edit there ends
// the run as well.
void TLayerOptionsPanel::ReportAnimationEdit(TObject *Sender)
{
    if (fTextChangeEndFlag && fOldEdTextSender == Sender)
        return;
    if (TrackingAPI)
        TrackingAPI->SendEvent(QStringLiteral("EdText"), QStringLiteral("Animation"));
    fOldEdTextSender = Sender;
    fTextChangeEndFlag = true;
}

// Returns true only when the layer's record really changed. An index without an animation, or the
// animation already stored, leaves the record alone.
bool TLayerOptionsPanel::StoreAnimation(TObject *Sender, bool Text, bool In, int32_t Idx)
{
    const TAnimationTarget t = AnimationTarget();
    if (!t)
        return false;
    const std::optional<TLayerAnimation> set = In ? AnimationInOfItem(Idx, Text) : AnimationOutOfItem(Idx);
    TLayerAnimation &stored = In ? t.Rec->AnimationIn : t.Rec->AnimationOut;
    if (!set || *set == stored)
        return false;
    if (Text)
        ReportAnimationEdit(Sender);
    // Opened only after the comparison above, so choosing the same animation again adds no undo
    // step.
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    stored = *set;
    FForm.SaveTemplate();
    edit.Commit();
    return true;
}

// Stores the chosen animation and brings the rest of the page in line with it: an in-animation may
// reset the out-animation, and the duration edit is enabled or disabled. The method calls itself
// for that reset, but always with In false, which makes resets false, so it goes no deeper than
// one level.
void TLayerOptionsPanel::ChooseAnimation(TObject *Sender, bool Text, bool In, int32_t Idx)
{
    TImageEnMView *outBrowser = Text ? BrowserTextAnimationOut : BrowserClipartAnimationOut;
    TsWzDecimalSpinEdit *mine =
        Text ? (In ? DecimalSpinEditTextAnimTimeIn : DecimalSpinEditTextAnimTimeOut)
             : (In ? DecimalSpinEditClipartAnimTimeIn : DecimalSpinEditClipartAnimTimeOut);
    TsWzDecimalSpinEdit *other =
        Text ? (In ? DecimalSpinEditTextAnimTimeOut : DecimalSpinEditTextAnimTimeIn)
             : (In ? DecimalSpinEditClipartAnimTimeOut : DecimalSpinEditClipartAnimTimeIn);
    TImageEnMView *browser = Text ? (In ? BrowserTextAnimationIn : BrowserTextAnimationOut)
                                  : (In ? BrowserClipartAnimationIn : BrowserClipartAnimationOut);
    // Read before the edit's state is set further down; afterwards it could no longer be seen that
    // this choice enabled it.
    const bool wasDisabled = !mine->Enabled();
    const bool resets = In && AnimationInResetsOut(Idx);
    // On the picture page the out-animation's reset is a step of its own, taken first.
    if (resets && !Text) {
        outBrowser->SetSelectedImage(0);
        ChooseAnimation(&FForm, false, false, 0);
    }
    // The text page's reset and the durations the choice brings back join the appearance's step.
    TEditTransaction step(FForm.History(), hssrtOnlyLayers);
    if (Text)
        SettingsPanelToText(false);
    else
        UpdateLayerOptionsPanels();
    FForm.ProjectEditor()->SetModified(true);
    bool changed = StoreAnimation(Sender, Text, In, Idx);
    if (resets && Text) {
        outBrowser->SetSelectedImage(0);
        const TAnimationTarget t = AnimationTarget();
        // The nested call returns nothing, so whether the reset will change the record is worked
        // out beforehand: it does when an out-animation is still stored.
        const bool outChanged = t && !t.Rec->AnimationOut.Empty();
        ChooseAnimation(&FForm, true, false, 0);
        changed = changed || outChanged;
    }
    // Item 0 stands for no animation, which has no duration to edit.
    mine->SetEnabled(browser->Enabled() && Idx > 0);
    // Now that this side animates, the other side's duration is checked again, as the two may no
    // longer fit the block together. The call stands to the left of || because it would be skipped
    // if changed were already true.
    if (wasDisabled && mine->Enabled())
        changed = AnimTimeChange(other) || changed;
    // When neither the animation, the reset nor the durations changed anything, the step is closed
    // without keeping its record.
    step.Commit(changed);
}

// While the page is being filled from a layer, the flag keeps a selection made by code from being
// stored back. The other three select handlers keep the same rule and differ only in the page and
// direction they pass.
void TLayerOptionsPanel::BrowserTextAnimationInImageSelect(TObject *Sender, int32_t Idx)
{
    if (!FUpdatingLayerComponents)
        ChooseAnimation(Sender, true, true, Idx);
}

void TLayerOptionsPanel::BrowserTextAnimationOutImageSelect(TObject *Sender, int32_t Idx)
{
    if (!FUpdatingLayerComponents)
        ChooseAnimation(Sender, true, false, Idx);
}

void TLayerOptionsPanel::BrowserClipartAnimationInImageSelect(TObject *Sender, int32_t Idx)
{
    if (!FUpdatingLayerComponents)
        ChooseAnimation(Sender, false, true, Idx);
}

void TLayerOptionsPanel::BrowserClipartAnimationOutImageSelect(TObject *Sender, int32_t Idx)
{
    if (!FUpdatingLayerComponents)
        ChooseAnimation(Sender, false, false, Idx);
}

// The item's index is stored directly as the enum's value, so each list must keep its items in the
// order of its enum.
void TLayerOptionsPanel::ClipartDirectionChange(TObject *Sender)
{
    auto *combo = dynamic_cast<TsComboBox *>(Sender);
    if (combo == nullptr || FUpdatingLayerComponents || combo->ItemIndex() < 0)
        return;
    const TAnimationTarget t = AnimationTarget();
    if (!t)
        return;
    const int32_t index = combo->ItemIndex();
    // The six fields have different enum types, so the lambda takes the type from the field it is
    // given. Choosing the stored direction again marks nothing as modified and opens no step.
    const auto store = [&](auto &Field) {
        using E = std::remove_reference_t<decltype(Field)>;
        if (int32_t(Field) == index)
            return;
        FForm.ProjectEditor()->SetModified(true);
        TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
        Field = E(index);
        FForm.SaveTemplate();
        edit.Commit();
    };
    if (combo == ClipartRunLineHorizDirection)
        store(t.Rec->RunLineHorizDirection);
    else if (combo == ClipartRunLineVertDirection)
        store(t.Rec->RunLineVertDirection);
    else if (combo == ClipartTypeDrawDirection)
        store(t.Rec->TypeDirectionIn);
    else if (combo == ClipartStartCornerDirection)
        store(t.Rec->CornerDirectionIn);
    else if (combo == ClipartTypeEraseDirection)
        store(t.Rec->TypeDirectionOut);
    else if (combo == ClipartMoveToCornerDirection)
        store(t.Rec->CornerDirectionOut);
}

// FHisState follows one visit to a duration edit: 0 outside it, 1 entered with nothing changed
// yet, 2 once a change has been recorded.
void TLayerOptionsPanel::AnimTimeEnter(TObject *)
{
    FHisState = 1;
}

void TLayerOptionsPanel::AnimTimeExit(TObject *Sender)
{
    // Stored while the visit still counts, so a value typed last can join the visit's undo step;
    // clearing the state first would give it a step of its own.
    AnimTimeChange(Sender);
    FHisState = 0;
    FAnimStepEdit = nullptr;
}

void TLayerOptionsPanel::AnimTimeArrowClick(TObject *Sender, bool Up)
{
    auto *edit = dynamic_cast<TsWzDecimalSpinEdit *>(Sender);
    if (edit == nullptr)
        return;
    const double v = AnimTimeArrowStep(edit->Value(), Up);
    {
        // The new value is set quietly and then stored by the one call below, so an arrow click is
        // not handled twice.
        TTagOne quiet(edit);
        edit->SetValue(v);
    }
    AnimTimeChange(edit);
}

// Stores a duration from its edit, shortens the other one if needed, and returns whether the
// record changed. The edits show seconds and the record holds milliseconds. An empty text is left
// alone, so clearing the edit to type a new number stores nothing.
bool TLayerOptionsPanel::AnimTimeChange(TObject *Sender)
{
    auto *edit = dynamic_cast<TsWzDecimalSpinEdit *>(Sender);
    if (edit == nullptr || edit->Tag() == 1 || edit->Text().trimmed().isEmpty())
        return false;
    const bool text = edit == DecimalSpinEditTextAnimTimeIn || edit == DecimalSpinEditTextAnimTimeOut;
    const bool in = edit == DecimalSpinEditTextAnimTimeIn || edit == DecimalSpinEditClipartAnimTimeIn;
    TsWzDecimalSpinEdit *other =
        text ? (in ? DecimalSpinEditTextAnimTimeOut : DecimalSpinEditTextAnimTimeIn)
             : (in ? DecimalSpinEditClipartAnimTimeOut : DecimalSpinEditClipartAnimTimeIn);
    const TAnimationTarget t = AnimationTarget();
    // The active layer must be of the kind the edit's page serves, or a text page's edit could
    // write to a picture's record. A null layer fails this test too.
    const bool kind = text ? dynamic_cast<TVyqLayerText *>(t.Layer) != nullptr
                           : dynamic_cast<TVyqLayerPicture *>(t.Layer) != nullptr;
    if (!t || !kind)
        return false;
    TVyqRec &rec = *t.Rec;
    int64_t &mine = in ? rec.AnimTimeIn : rec.AnimTimeOut;
    int64_t &theirs = in ? rec.AnimTimeOut : rec.AnimTimeIn;
    const bool otherAnimates = in ? !rec.AnimationOut.Empty() : !rec.AnimationIn.Empty();
    // The time the block lasts on the timeline: from 2000 to 7000 it is 5000 ms, which the two
    // durations have to share.
    const int64_t length = t.Track->GetSpeedCutEnd() - t.Track->CutBegin;
    const int64_t wanted = AnimTimeFromEdit(edit->Value(), otherAnimates);
    // The other duration gives way only if that side has an animation; otherwise its stored value
    // stays as it is.
    const std::optional<int64_t> shortened =
        otherAnimates ? ShortenedOtherAnimTime(length, wanted, theirs) : std::nullopt;
    const bool changes = wanted != mine || (shortened && *shortened != theirs);
    if (changes) {
        // The first change after the edit was entered opens the step the later ones of the same
        // edit join while it is the newest; any other change is a step of its own.
        const bool joins = FHisState == 2 && FAnimStepEdit == edit && FForm.History() &&
                           FForm.History()->StepMark() == FAnimStepMark;
        // State 1 holds only until the visit's first change, so the later changes are not reported
        // again.
        if (FHisState == 1 && text)
            ReportAnimationEdit(edit);
        // Two arrow clicks in one visit show the rule: the first finds state 1, opens a new step
        // and notes its mark; the second finds state 2, the same edit and the same mark, and joins
        // it, so one undo takes both back. If another command has added a step in between, the
        // marks differ and a new step is opened.
        TEditTransaction step(FForm.History(), hssrtOnlyLayers, joins ? TEditStep::JoinLast : TEditStep::New);
        // With state 0 the change came from outside a visit, as when ChooseAnimation rechecks a
        // duration, and must not start one.
        if (FHisState != 0) {
            FHisState = 2;
            FAnimStepEdit = edit;
        }
        mine = wanted;
        if (shortened)
            theirs = *shortened;
        step.Commit();
        // Taken after the commit, so that it marks the step just closed, which is the one the next
        // change may join.
        if (FHisState == 2 && FForm.History())
            FAnimStepMark = FForm.History()->StepMark();
    }
    // The edit shows what was stored, even if nothing changed: 1500 ms reads 1.5. The tolerance
    // keeps a mere rounding difference from rewriting the text under the user's cursor.
    if (std::abs(edit->Value() - double(mine) / 1000.0) > 1e-9) {
        TTagOne quiet(edit);
        edit->SetValue(double(mine) / 1000.0);
    }
    // The shortened duration is shown in its own edit under the quiet tag; otherwise it could come
    // back here as an edit of the user's.
    if (shortened) {
        TTagOne quiet(other);
        other->SetValue(double(theirs) / 1000.0);
    }
    return changes;
}

// AnimTimeChange works out the page and direction from Sender, so Sender must be one of the four
// duration edits.
void TLayerOptionsPanel::DecimalSpinEditTextAnimTimeInChange(TObject *Sender)
{
    AnimTimeChange(Sender);
}

void TLayerOptionsPanel::DecimalSpinEditClipartAnimTimeInChange(TObject *Sender)
{
    AnimTimeChange(Sender);
}

// Takes the same path as a click on the panel's close button, but with a null Sender, so that
// handler must not rely on it.
void TMainFormEditingHost::CloseOptionsPanel()
{
    FForm.ButtonOptionsCloseClick(nullptr);
}
