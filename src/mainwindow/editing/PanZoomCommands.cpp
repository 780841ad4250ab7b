/*
 * Fits, switches off and sets up the pan-zoom motion of video and photo clips, working on the
 * project data without touching a window. A refit takes the clip's displayed picture size, then
 * either reshapes the stored rectangles or loads the preset again from the folder for that
 * orientation, and reports whether the motion really differs afterwards. Rectangles are fractions
 * of the picture, 0 to 1 on both axes, so each proportion has to bring in the source size as well
 * as the frame. The two commands that act on one clip wrap their changes in an edit transaction,
 * while the refits open none and leave that to the caller.
 */
#include "src/mainwindow/editing/PanZoomCommands.h"

#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <tuple>

namespace
{

// These are values of TypeItem. The setup command in PanZoomMenu.cpp compares with the bare
// numbers 1 and 2, so both places have to change together.
constexpr int32_t VideoKind = 1;
constexpr int32_t PhotoKind = 2;

bool HasMotion(const TVideoItem &Item)
{
    return Item.TypeItem == VideoKind || Item.TypeItem == PhotoKind;
}

// A half turn is not listed because it leaves width and height as they are.
bool QuarterTurn(int32_t Angle)
{
    return Angle == 90 || Angle == 270 || Angle == -90;
}

// The tuple holds copies, so one taken before an edit can be compared with one taken after it. A
// field left out here would change without the refit reporting it.
auto Fields(const TPanZoomInfo &P)
{
    return std::tuple(P.Apply, P.PresetName, P.PresetIndex, int32_t(P.TpMotion), P.RectBgn.Left,
                      P.RectBgn.Top, P.RectBgn.Right, P.RectBgn.Bottom, P.RectEnd.Left, P.RectEnd.Top,
                      P.RectEnd.Right, P.RectEnd.Bottom);
}

// One side of a rectangle placed inside 0..1 with the new length: after its start when it fits,
// before its end when that fits, else against the far edge.
void Place(float &Low, float &High, double Length)
{
    // Length must be at most 1, or the last branch gives a negative start. For example, 0.5..0.9
    // with length 0.6 would end at 1.1, so it keeps its end and becomes 0.3..0.9; 0.3..0.7 with
    // length 0.8 fits neither way and becomes 0.2..1.
    const auto l = float(Length);
    if (Low + l <= 1.0f)
        High = Low + l;
    else if (High - l >= 0.0f)
        Low = High - l;
    else {
        Low = 1.0f - l;
        High = 1.0f;
    }
}

} // namespace

TPoint PanZoomSourceSize(const TVideoItem &Item)
{
    // Stays 0:0 for other kinds and for an item whose class does not match its TypeItem; the refit
    // takes that as a reason to stop.
    TPoint size{0, 0};
    if (Item.TypeItem == VideoKind) {
        if (const auto *v = dynamic_cast<const TVideoItemFile *>(&Item))
            size = v->VideoSize;
    } else if (Item.TypeItem == PhotoKind) {
        if (const auto *p = dynamic_cast<const TVideoItemPhoto *>(&Item))
            size = p->PhotoSize;
    }
    if (QuarterTurn(Item.GetAngleRotate()))
        std::swap(size.X, size.Y);
    return size;
}

QString PanZoomPresetFolder(TPoint SourceSize)
{
    return SourceSize.X < SourceSize.Y ? QStringLiteral("Resources/PanZoomPresets/Vert/")
                                       : QStringLiteral("Resources/PanZoomPresets/Horz/");
}

QString PanZoomPresetFile(const QString &Folder, const QString &PresetName)
{
    // lastIndexOf gives -1 when there is no separator, so adding 1 keeps the whole name.
    // "Old\Horz/Preset3.dat" becomes "Preset3".
    QString name = PresetName.mid(
        std::max(PresetName.lastIndexOf(QLatin1Char('/')), PresetName.lastIndexOf(QLatin1Char('\\'))) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    // Checked after the extension is cut: ".." has already shrunk to "." and "." to nothing, so a
    // bare folder reference yields no file.
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
        return {};
    return Folder + name + QStringLiteral(".dat");
}

// The shape is matched in pixels and turned back into fractions. With a 1600x1200 source, a 16:9
// frame and a kept width of 0.8, the height is 0.8 * 1600 / 1200 / 16 * 9 = 0.6, that is 1280x720
// pixels.
TFloatRect ReshapePanZoomRect(TFloatRect Rect, bool KeepWidth, TPoint SourceSize, TPoint Frame)
{
    const double w = SourceSize.X, h = SourceSize.Y, fw = Frame.X, fh = Frame.Y;
    if (w <= 0 || h <= 0 || fw <= 0 || fh <= 0)
        return Rect;
    const double width = Rect.Right - Rect.Left;
    const double height = Rect.Bottom - Rect.Top;
    double newWidth = width, newHeight = height;
    if (KeepWidth) {
        newHeight = width * w / h / fw * fh;
        // A height above 1 would leave the picture, so the old height is kept and the width
        // derived. That width comes out smaller than the old one as long as the old height was at
        // most 1, so the fallback needs no second check.
        if (newHeight > 1) {
            newHeight = height;
            newWidth = height * h / w / fh * fw;
        }
    } else {
        newWidth = height * h / w / fh * fw;
        if (newWidth > 1) {
            newWidth = width;
            newHeight = width * w / h / fw * fh;
        }
    }
    Place(Rect.Left, Rect.Right, newWidth);
    Place(Rect.Top, Rect.Bottom, newHeight);
    return Rect;
}

bool FitItemPanZoomToRatio(TVideoItem &Item, TPoint Frame, bool Reshape, const QString &ProgramFolder)
{
    if (Frame.X <= 0 || Frame.Y <= 0)
        return false;
    // Set before the tests for motion, so the blur's ratio follows the frame for clips without
    // pan-zoom too. The return value does not report this change.
    Item.BlurInfo.OutRatio = Frame;
    TPanZoomInfo &p = Item.PanZoomInfo;
    if (!p.Apply || !HasMotion(Item))
        return false;
    const TPoint size = PanZoomSourceSize(Item);
    if (size.X <= 0 || size.Y <= 0)
        return false;
    const auto before = Fields(p);
    // Index 1 marks hand-made rectangles, higher ones a named preset; switching the motion off
    // stores 0.
    if (p.PresetIndex == 1 && Reshape) {
        const auto isTall = [](const TFloatRect &R) { return R.Bottom - R.Top > R.Right - R.Left; };
        p.RectBgn = ReshapePanZoomRect(p.RectBgn, isTall(p.RectBgn), size, Frame);
        p.RectEnd = ReshapePanZoomRect(p.RectEnd, !isTall(p.RectEnd), size, Frame);
    } else if (p.PresetIndex > 1 && !p.PresetName.isEmpty()) {
        const QString folder = PanZoomPresetFolder(size);
        const QString file = PanZoomPresetFile(folder, p.PresetName);
        if (file.isEmpty())
            return false;
        // Cuts the folder and the four characters of ".dat" again, leaving a bare name such as
        // "Preset3" to compare.
        const QString name = file.mid(folder.size()).chopped(4);
        const bool keep = folder.endsWith(QLatin1String("Horz/")) &&
                          (name == QLatin1String("Preset3") || name == QLatin1String("Preset4"));
        // The preset is read into a copy, and Apply on that copy decides whether it replaces the
        // clip's motion.
        TPanZoomInfo loaded = p;
        Item.LoadMotionPreset(loaded, ProgramFolder + file, Item.OrigSize, keep);
        // A preset that cannot be read leaves the motion as it was.
        if (loaded.Apply)
            p = loaded;
    }
    return Fields(p) != before;
}

bool FitPanZoomToRatio(TProjectVideoEditor &Editor, TPoint Frame, bool Reshape, const QString &ProgramFolder)
{
    bool changed = false;
    TFrameList *list = Editor.StoryBoard ? Editor.StoryBoard->FrameList() : nullptr;
    // The call stands left of "|| changed" on purpose: the other way round, the first changed clip
    // would keep all later ones from being fitted.
    for (int32_t i = 0; list && i < list->Count(); ++i)
        if (TVideoItem *item = list->GetFrame(i)->DataPointer())
            changed = FitItemPanZoomToRatio(*item, Frame, Reshape, ProgramFolder) || changed;
    return changed;
}

bool SwitchPanZoomOff(TProjectVideoEditor &Editor, THistoryVEManager *History, TVideoItem *Item)
{
    if (!Item || !HasMotion(*Item) || !Item->PanZoomInfo.Apply)
        return false;
    // Opened after the checks and before the first change, so a call with nothing to do starts no
    // undo step.
    TEditTransaction edit(History, thssrtStandard);
    Item->PanZoomInfo.Apply = false;
    Item->PanZoomInfo.PresetIndex = 0;
    Editor.FModified = true;
    edit.Commit();
    return true;
}

bool SetUpPanZoom(TProjectVideoEditor &Editor, THistoryVEManager *History, TVideoItem *Item,
                  const QString &ProgramFolder, const TPanZoomEditorRun &Run)
{
    // An empty Run is refused here, since calling an empty std::function throws.
    if (!Item || !HasMotion(*Item) || !Run)
        return false;
    const TPoint Size = PanZoomSourceSize(*Item);
    const QString Folder = ProgramFolder + PanZoomPresetFolder(Size);
    TEditTransaction edit(History, thssrtStandard);
    // The orientation uses the same comparison as PanZoomPresetFolder, so the number and the
    // folder agree; a square picture counts as wide in both.
    if (!Run(*Item, Folder, Size.X < Size.Y ? 1 : 0)) {
        edit.Commit(false);
        return false;
    }
    Item->CropInfo.FApply = false;
    Item->BlurInfo.UseBackgroundBlur = false;
    Editor.FModified = true;
    edit.Commit();
    return true;
}
