/*
 * Turns the project's ratio, or the storyboard items when no ratio is set, into an editor frame
 * size, and fits the preview view to it. A choice runs from ChoiceClick to ApplyCheckedChoice,
 * which stores the ratio, has UpdateStoryBoardProportion recompute VideoWidth and VideoHeigth, and
 * then has FitView place the view. That order matters, because each step reads what the one before
 * it stored. A ratio of 0:0 means that none is set, and sizes with a zero part are passed over
 * instead of being divided by. The arithmetic and caption rules sit in free functions, while
 * TProjectRatio holds the state and calls the host.
 */
#include "src/mainwindow/shell/ProjectRatio.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/layers/EditorUtils.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <vector>

namespace
{

constexpr int32_t KDefaultFrameWidth = 720;
constexpr int32_t KEmptyFrameHeight = 405;

bool HasZeroPart(TPoint P)
{
    return P.X == 0 || P.Y == 0;
}

void LogSwallowed(const char *Routine, const QString &Message)
{
    // Without a log object the message is dropped, so a handler can call this at any time.
    if (AppLog)
        AppLog->LogE(QString::fromLatin1(Routine) + QStringLiteral(": ") + Message);
}

// The items in storyboard order: the timeline's slides when there is a timeline, else the list.
std::vector<TVideoItem *> StoryBoardItems(const TProjectVideoEditor &Editor)
{
    // The pointers are borrowed from the project, so the result is for immediate use and not for
    // keeping across a change of the storyboard.
    std::vector<TVideoItem *> items;
    if (Editor.StoryBoard && Editor.StoryBoard->FrameList()) {
        const TFrameList *frames = Editor.StoryBoard->FrameList();
        for (int32_t i = 0; i < frames->Count(); ++i)
            if (TFrame *f = frames->GetFrame(i); f && f->DataPointer())
                items.push_back(f->DataPointer());
        // A timeline without slides gives an empty result here; Editor.List is not consulted as a
        // substitute.
        return items;
    }
    for (const auto &item : Editor.List)
        items.push_back(item.get());
    return items;
}

TPoint OwnSize(const TVideoItem &Item)
{
    // TypeItem alone decides the cast, so it must match the object's real class. A new kind needs
    // its own case, or its size comes back empty and is treated as unknown.
    switch (Item.TypeItem) {
    case 1:
        return static_cast<const TVideoItemFile &>(Item).VideoSize;
    case 2:
        return static_cast<const TVideoItemPhoto &>(Item).PhotoSize;
    case 3:
        return static_cast<const TVideoItemSlide &>(Item).SlideSize;
    case 4:
        return static_cast<const TVideoItemTitles &>(Item).TitleSize;
    default:
        return {};
    }
}

TPoint Exchanged(TPoint P)
{
    return {P.Y, P.X};
}

bool QuarterTurn(int32_t Angle)
{
    // 270 does not count as a quarter turn here; a caller that wants it tests for it separately.
    return Angle == 90 || Angle == -90;
}

// Round(720 / (W / H)) of a size, or nullopt for a size with a zero part.
std::optional<int32_t> HeightAtDefaultWidth(TPoint Size)
{
    if (HasZeroPart(Size))
        return std::nullopt;
    // 1920x1080 gives 720 / 1.778 = 405, and 1080x1920 gives 720 / 0.5625 = 1280.
    return int32_t(Round(KDefaultFrameWidth / (double(Size.X) / double(Size.Y))));
}

// Closes on destruction what a choice opened, also when it failed.
class TChoiceClosing
{
public:
    explicit TChoiceClosing(std::function<void()> Close) : FClose(std::move(Close)) {}
    ~TChoiceClosing()
    {
        // An exception that leaves a destructor ends the program, so a failing close action is
        // logged and goes no further.
        try {
            FClose();
        } catch (const Exception &E) {
            LogSwallowed("TProjectRatio.ApplyCheckedChoice", E.Message());
        }
    }
    // A copy would run the close action a second time.
    TChoiceClosing(const TChoiceClosing &) = delete;
    TChoiceClosing &operator=(const TChoiceClosing &) = delete;

private:
    std::function<void()> FClose;
};

} // namespace

bool AskChangeProjectRatioBox()
{
    // The box takes its yes and no captions from the string table; the switch has its own.
    const QString yes = CaptionDlgYes;
    const QString no = CaptionDlgNo;
    // The two captions are shared globals. Both the normal path and the catch block put them back,
    // otherwise later boxes would show the captions of the ratio switch.
    CaptionDlgYes = CAPTION_CHANGE_PROJECT_RATIO_BTN_YES;
    CaptionDlgNo = CAPTION_CHANGE_PROJECT_RATIO_BTN_NO;
    int32_t answer = IDNO;
    try {
        answer =
            ShowMessageBoxStyled(MSG_CHANGE_PROJECT_RATIO, MB_YESNO | MB_ICONQUESTION, QString(), nullptr);
    } catch (...) {
        CaptionDlgYes = yes;
        CaptionDlgNo = no;
        throw;
    }
    CaptionDlgYes = yes;
    CaptionDlgNo = no;
    // Any answer other than yes counts as no.
    return answer == IDYES;
}

QString RatioUsageValue(TRatioChoice Choice)
{
    switch (Choice) {
    case rcAuto:
        return QStringLiteral("auto");
    case rc16x9:
        return QStringLiteral("16:9");
    case rc4x3:
        return QStringLiteral("4:3");
    case rc1x1:
        return QStringLiteral("1:1");
    case rc9x16:
        return QStringLiteral("9:16");
    case rcXxY:
        return QStringLiteral("X:Y");
    default:
        return QString();
    }
}

TPoint RatioOfChoice(TRatioChoice Choice)
{
    switch (Choice) {
    case rc16x9:
        return {16, 9};
    case rc4x3:
        return {4, 3};
    case rc1x1:
        return {1, 1};
    case rc9x16:
        return {9, 16};
    default:
        return {0, 0};
    }
}

QString RatioCaption(bool AutoRatio, TPoint Ratio)
{
    if (AutoRatio)
        return CAPTION_RATIO_AUTO;
    // The numbers are compared as they stand, without reducing them: 4:3 is shown as such, but
    // 1920:1080 or 800:640 gets the caption for other ratios.
    const QString text = QString::number(Ratio.X) + QLatin1Char(':') + QString::number(Ratio.Y);
    static const QStringList shown = {QStringLiteral("16:9"), QStringLiteral("5:4"), QStringLiteral("4:3"),
                                      QStringLiteral("9:16"), QStringLiteral("4:5"), QStringLiteral("3:4"),
                                      QStringLiteral("1:1")};
    return shown.contains(text) ? text : CAPTION_RATIO_OTHER;
}

TRatioChoice CurrentRatioChoice(bool AutoRatio, TPoint Ratio)
{
    if (AutoRatio || Ratio == TPoint{0, 0})
        return rcAuto;
    for (TRatioChoice c : {rc16x9, rc4x3, rc1x1, rc9x16})
        if (Ratio == RatioOfChoice(c))
            return c;
    return rcXxY;
}

std::pair<QString, QString> RatioCaptionColumns(const QString &Caption)
{
    const qsizetype blank = Caption.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {Caption, QString()};
    // The blank falls into both parts and is trimmed from each, so "4:3 Classic" becomes "4:3" and
    // "Classic".
    return {Caption.left(blank + 1).trimmed(), Caption.mid(blank).trimmed()};
}

std::optional<TPoint> CustomRatioPreset(TPoint Ratio)
{
    for (TRatioChoice c : {rc16x9, rc4x3, rc1x1, rc9x16})
        if (Ratio == RatioOfChoice(c))
            return std::nullopt;
    if (Ratio.X > 0 && Ratio.Y > 0)
        return Ratio;
    // Reached when no usable ratio is stored, for instance 0:0. A fixed ratio has already returned
    // nullopt, and a custom one such as 5:4 is handed back unchanged.
    return TPoint{800, 640};
}

TPoint DisplayedItemSize(const TVideoItem &Item)
{
    const int32_t angle = Item.GetAngleRotate();
    // A crop counts only for kinds 1 and 2. The crop rectangle then replaces the item's own size
    // completely.
    if (Item.CropInfo.FApply && (Item.TypeItem == 1 || Item.TypeItem == 2)) {
        const TPoint crop{Item.CropInfo.W, Item.CropInfo.H};
        return QuarterTurn(angle) || angle == 270 ? Exchanged(crop) : crop;
    }
    const TPoint own = OwnSize(Item);
    return QuarterTurn(angle) ? Exchanged(own) : own;
}

std::optional<TRatioChoice> RatioSwitchFor(TPoint ProjectRatio, TPoint NewSize)
{
    if (ProjectRatio.X <= 0 || ProjectRatio.Y <= 0 || HasZeroPart(NewSize))
        return std::nullopt;
    // The quotient sorts the clip into a class: 1080x1920 gives 0.5625 (portrait), 1440x1080 gives
    // 1.333 (classic), 1920x1080 gives 1.778 (wide). Values between 0.7125 and 1.2666, such as a
    // square clip, belong to none and cause no switch.
    const double q = double(NewSize.X) / double(NewSize.Y);
    const bool portrait = q <= 0.7125;
    const bool classic = q >= 1.2666 && q <= 1.4;
    const bool wide = q > 1.4;
    // The match is exact, so a ratio stored as a pixel size, such as 1920:1080, or a custom one
    // asks for no switch. Neither does 1:1.
    if (ProjectRatio == TPoint{16, 9}) {
        if (portrait)
            return rc9x16;
        if (classic)
            return rc4x3;
    } else if (ProjectRatio == TPoint{4, 3}) {
        if (portrait)
            return rc9x16;
        if (wide)
            return rc16x9;
    } else if (ProjectRatio == TPoint{9, 16}) {
        if (classic)
            return rc4x3;
        if (wide)
            return rc16x9;
    }
    return std::nullopt;
}

std::optional<TViewBounds> FitPreviewView(TPoint Ratio, TPoint EditorFrame, TPoint PanelSize,
                                          const TViewBounds &Current, bool CenterVertically)
{
    const bool byRatio = !HasZeroPart(Ratio);
    if (!byRatio && HasZeroPart(EditorFrame))
        return std::nullopt;
    const TPoint r = byRatio ? Ratio : EditorFrame;
    const int32_t cw = PanelSize.X;
    const int32_t ch = PanelSize.Y;
    TViewBounds v = Current;
    // The full panel height is tried first. With 16:9 in a 1200x600 panel the width is 1067 and
    // Left is 66; Top keeps its current value unless CenterVertically is set.
    v.Height = ch;
    // The 64-bit product keeps panel height times frame width from overflowing.
    v.Width = byRatio ? int32_t(Round(ch * (double(r.X) / double(r.Y))))
                      : int32_t(Round(double(int64_t(ch) * r.X) / double(r.Y)));
    v.Left = (cw - v.Width) / 2;
    if (CenterVertically)
        v.Top = (ch - v.Height) / 2;
    // Too wide for the panel, so the width leads instead. With 16:9 in an 800x600 panel, 1067
    // shrinks to 800, the height becomes 450 and Top 75, whatever CenterVertically says.
    if (v.Width > cw) {
        v.Left = 0;
        v.Width = cw;
        if (byRatio || (r.X >= 1 && r.Y >= 1))
            v.Height = int32_t(Round(cw * double(r.Y) / double(r.X)));
        v.Top = (ch - v.Height) / 2;
    }
    return v;
}

TPoint TProjectRatio::GetEditorRatio() const
{
    const TPoint r = FEditor.Ratio();
    if (r.X != 0 && r.Y != 0)
        return r;
    return {VideoWidth, VideoHeigth};
}

double TProjectRatio::GetAspect() const
{
    TPoint r = GetEditorRatio();
    // Keeps the division below from meeting a zero when neither the ratio nor the frame size is
    // usable.
    if (HasZeroPart(r))
        r = {16, 9};
    return double(r.X) / double(r.Y);
}

bool TProjectRatio::StoryBoardEmpty() const
{
    return StoryBoardItems(FEditor).empty();
}

void TProjectRatio::ComputeEditorFrameSize(TFrameSizeVariant Variant)
{
    const TPoint ratio = FEditor.Ratio();
    // An automatic project counts as unset even when a ratio derived from a clip is stored.
    const bool unset = ratio == TPoint{0, 0} || FEditor.AutoRatio();
    const std::vector<TVideoItem *> items = StoryBoardItems(FEditor);
    switch (Variant) {
    case fsvSetAutoRatio:
        if (!unset)
            return;
        break;
    case fsvChoice:
        if (items.empty())
            return;
        // A stored ratio wins over the clips, also in an automatic project. VideoWidth stays and
        // only the height follows: 720 at 4:3 gives 540, while 1920 left by an earlier clip gives
        // 1440.
        if (ratio.X >= 1 && ratio.Y >= 1) {
            VideoHeigth = int32_t(Round(VideoWidth / double(ratio.X) * ratio.Y));
            return;
        }
        break;
    case fsvInvalidate:
        if (items.empty() || !unset)
            return;
        break;
    }

    const auto firstOfKind = [&items](int32_t Kind) -> const TVideoItem * {
        for (const TVideoItem *item : items)
            if (item->TypeItem == Kind)
                return item;
        return nullptr;
    };
    // The first video decides, even when other items stand before it. Only SetAutoRatio falls back
    // to the first photo.
    const TVideoItem *source = firstOfKind(1);
    if (!source && Variant == fsvSetAutoRatio)
        source = firstOfKind(2);
    if (source) {
        TPoint size;
        // InvalidateRatio measures the uncropped item; the other variants take an applied crop
        // into account.
        if (Variant == fsvInvalidate) {
            const TPoint own = OwnSize(*source);
            size = QuarterTurn(source->GetAngleRotate()) ? Exchanged(own) : own;
        } else {
            size = DisplayedItemSize(*source);
        }
        // A size with a zero part decides nothing.
        if (!HasZeroPart(size)) {
            VideoWidth = size.X;
            VideoHeigth = size.Y;
            // The pixel size itself is stored as the ratio, so later calls see 1920:1080 and not
            // 16:9.
            FEditor.SetRatio(size);
            return;
        }
    }

    // No clip supplied a size. From here on only the frame size changes, and the project's Ratio
    // stays as it is.
    VideoWidth = KDefaultFrameWidth;
    if (items.empty()) {
        VideoHeigth = KEmptyFrameHeight;
        return;
    }
    const TVideoItem &first = *items.front();
    TPoint own = OwnSize(first);
    switch (first.TypeItem) {
    case 2:
        // For a choice, a 4000x3000 photo turned by 90 degrees counts as 3000x4000, which makes
        // the height 960.
        if (Variant == fsvChoice && QuarterTurn(first.GetAngleRotate()))
            own = Exchanged(own);
        break;
    case 3:
    case 4:
        break;
    default:
        return; // a video clip leaves the height as it was
    }
    if (const auto h = HeightAtDefaultWidth(own))
        VideoHeigth = *h;
}

void TProjectRatio::ChoiceClick(TRatioChoice Choice)
{
    // Choosing the checked item again does nothing. ClearCheckedChoice resets the state to rcNone,
    // after which the same ratio can be applied once more.
    if (CheckedChoice == Choice)
        return;
    CheckedChoice = Choice;
    ApplyCheckedChoice();
}

void TProjectRatio::UpdateStoryBoardProportion()
{
    try {
        const TPoint ratio = FEditor.Ratio();
        if (StoryBoardEmpty()) {
            if (ratio.X >= 1 && ratio.Y >= 1) {
                TPoint sb = FHost.StoryBoardRatio();
                // With no items the storyboard keeps its height and takes its width from the
                // ratio: a height of 405 at 16:9 gives 720.
                sb.X = int32_t(Round(sb.Y / double(ratio.Y) * ratio.X));
                FHost.SetStoryBoardRatio(sb);
            }
            return;
        }
        ComputeEditorFrameSize(fsvChoice);
        const TPoint frame{VideoWidth, VideoHeigth};
        // Setting the proportion also repaints and re-lays the storyboard, so an equal value is
        // not set again.
        if (frame != FHost.StoryBoardRatio())
            FHost.SetStoryBoardRatio(frame);
    } catch (const Exception &E) {
        LogSwallowed("TProjectRatio.UpdateStoryBoardProportion", E.Message());
    }
}

void TProjectRatio::FitView(bool CenterVertically, bool EditorFrameOnly)
{
    // A ratio of 0:0 makes FitPreviewView use the editor frame size instead.
    const TPoint ratio = EditorFrameOnly ? TPoint{0, 0} : FEditor.Ratio();
    if (const auto v = FitPreviewView(ratio, {VideoWidth, VideoHeigth}, FHost.PreviewPanelSize(),
                                      FHost.PreviewViewBounds(), CenterVertically))
        FHost.SetPreviewViewBounds(*v);
    // The bounds are read back from the host, so FrameWidth and FrameHeight match the view as
    // placed, also when no new placement was made.
    const TViewBounds placed = FHost.PreviewViewBounds();
    FrameWidth = placed.Width;
    FrameHeight = placed.Height;
}

void TProjectRatio::ApplyCheckedChoice()
{
    FHost.BeginRatioChange();
    std::optional<TEditTransaction> edit;
    const TRatioChoice choice = CheckedChoice;
    // Runs on every exit after this point, so an opened undo step is committed even when a later
    // call throws. The lambda refers to edit and choice, which therefore have to be declared
    // before it.
    TChoiceClosing closing([&] {
        if (edit) {
            edit->Commit();
            FHost.SendUsageEvent(QStringLiteral("OptARatio"), RatioUsageValue(choice));
        }
        FHost.EndRatioChange();
    });

    TPoint n = RatioOfChoice(choice);
    // X:Y without dialog values falls back to 0:0.
    if (choice == rcXxY)
        n = CustomDialogValues ? *CustomDialogValues : TPoint{0, 0};
    const TPoint old = FEditor.Ratio();
    bool unchanged = false;
    if (choice == rcAuto)
        unchanged = old == TPoint{0, 0} && FEditor.AutoRatio();
    else if (choice != rcNone)
        unchanged = n == old;
    // Choosing the ratio that is already stored opens no undo step and sends no usage event, but
    // the view is still refreshed.
    if (!unchanged)
        edit.emplace(FHost.History(), thssrtStandard);

    // Locals are destroyed in reverse order, so this refresh runs first, then the commit, the
    // usage event and EndRatioChange. Declared above closing, it would run after the step and the
    // host's bracket were closed.
    TChoiceClosing refresh([this] { FHost.RefreshAfterChoice(); });
    FHost.DeselectLayers(true);
    if (choice != rcNone) {
        // For Auto this stores 0:0, which lets the frame size computation below get past its
        // stored-ratio shortcut and derive a size from the clips.
        FEditor.SetRatio(n);
        FEditor.SetAutoRatio(choice == rcAuto);
    }
    // Compared before UpdateStoryBoardProportion, which may itself replace the ratio with a clip's
    // size.
    if (!StoryBoardEmpty() && FEditor.Ratio() != old)
        FEditor.FModified = true;
    UpdateStoryBoardProportion();
    FitView(false, false);
}

void TProjectRatio::UpdateBlurredBackgrounds()
{
    const TPoint editorRatio = GetEditorRatio();
    for (TVideoItem *item : StoryBoardItems(FEditor)) {
        if (!item->BlurInfo.UseBackgroundBlur)
            continue;
        const int32_t angle = item->GetAngleRotate();
        TPoint size = item->CropInfo.FApply ? TPoint{item->CropInfo.W, item->CropInfo.H} : OwnSize(*item);
        // Any angle other than 0 and 180 degrees either way exchanges the sides, so 270 is
        // included here.
        if (angle != 0 && angle != 180 && angle != -180)
            size = Exchanged(size);
        // An item with the frame's own proportions leaves no border to blur, so its blur is
        // switched off. Nothing here switches it on again.
        if (SameAspectRatio(editorRatio, size, 0))
            item->BlurInfo.UseBackgroundBlur = false;
        else
            item->BlurInfo.OutRatio = {FrameWidth, FrameHeight};
    }
}

void TProjectRatio::SetAutoRatio()
{
    ComputeEditorFrameSize(fsvSetAutoRatio);
    const TPoint frame{VideoWidth, VideoHeigth};
    if (!HasZeroPart(frame) && frame != FHost.StoryBoardRatio())
        FHost.SetStoryBoardRatio(frame);
    // Has to come before the blur update, which copies FrameWidth and FrameHeight into the items.
    FitView(true, true);
    UpdateBlurredBackgrounds();
    FHost.RefreshAfterSetAutoRatio();
}

void TProjectRatio::InvalidateRatio()
{
    try {
        if (StoryBoardEmpty()) {
            FHost.RepaintStoryBoard();
            return;
        }
        ComputeEditorFrameSize(fsvInvalidate);
        const TPoint frame{VideoWidth, VideoHeigth};
        // Thumbnails are rebuilt only when the proportion really changed.
        if (frame == FHost.StoryBoardRatio())
            return;
        FHost.SetStoryBoardRatio(frame);
        FHost.RebuildAllThumbnails();
    } catch (const Exception &E) {
        LogSwallowed("TProjectRatio.InvalidateRatio", E.Message());
    }
}

void TProjectRatio::PrjRatioInvalidate()
{
    FHost.DeselectLayers(false);
    // Uses the same computation as a choice, so a stored ratio is kept, but no undo step is opened
    // here.
    UpdateStoryBoardProportion();
    FitView(false, false);
    FHost.RefreshAfterFramingChange();
}

void TProjectRatio::TestAndChangeProjectRatio(TPoint NewSize)
{
    const auto target = RatioSwitchFor(FEditor.Ratio(), NewSize);
    // The user is asked only when a switch applies, and a no leaves the project untouched.
    if (!target || !FHost.AskChangeProjectRatio())
        return;
    // The switch is an undo step of its own inside the caller's open one.
    RunAsOwnStep(FHost.History(), [&] { ChoiceClick(*target); });
}
