/*
 * Holds what all kinds of storyboard item share: the layer text encoding, the mini preview,
 * rotation, pan and zoom, and the copying of pictures into the item's template folder. Work on
 * effects and censors goes through the hooks in VideoItemServices(), and a hook that is not set
 * leaves the item unchanged or gives a default. An item normally owns its template folder from
 * construction to destruction, while a picture copy only borrows the folder's path. Motion presets
 * are worked out in pixels and kept as fractions, which GetCurrentRectPanAndZoom later blends by
 * time.
 */
#include "src/project/VideoItem.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Windows.h"
#include "src/foundation/GeometryColour.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/TempManager.h"
#include "src/project/VideoItemLayerFiles.h"
#include "src/project/VideoItemServices.h"
#include "src/project/layers/EditorUtils.h"
#include "src/project/storage/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

// The set is built on the first call and handed out by reference, so a hook put into it is seen by
// all later callers.
TVideoItemServices &VideoItemServices()
{
    static TVideoItemServices Services;
    return Services;
}

void TAudioList::ResetEndFileName()
{
    for (TAudioFile &f : AudioFiles)
        f.EndFile.clear();
}

namespace
{

// The second half of the Windows Western code page; the first half and 0xA0.. equal Latin-1.
constexpr char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

const QByteArray Utf8Marker("\xEF\xBB\xBF", 3);

} // namespace

// The mark is written even for empty text, so DecodeLayersText can tell this form from the older
// one. An "é" is stored as EF BB BF C3 A9; without the mark its last two bytes would be read back
// as two separate characters.
QByteArray EncodeLayersText(const QString &Text)
{
    return Utf8Marker + Text.toUtf8();
}

QString DecodeLayersText(const QByteArray &Bytes)
{
    if (Bytes.startsWith(Utf8Marker)) {
        // Only the first mark is cut off. Text that itself starts with U+FEFF is stored with two
        // marks, and the second is still in Body.
        const QByteArray Body = Bytes.mid(Utf8Marker.size());
        QString Text = QString::fromUtf8(Body);
        // The decoder drops a byte-order mark that belongs to the text itself.
        if (Body.startsWith(Utf8Marker) && !Text.startsWith(QChar(0xFEFF)))
            Text.prepend(QChar(0xFEFF));
        return Text;
    }
    QString Result;
    Result.reserve(Bytes.size());
    for (char c : Bytes) {
        const auto b = uint8_t(c);
        // One byte gives exactly one character here: 0x80 takes entry 0 of the table and becomes
        // U+20AC, while 0xE9 lies outside the table's range and stays U+00E9.
        Result.append(b >= 0x80 && b < 0xA0 ? QChar(Cp1252High[b - 0x80]) : QChar(char16_t(b)));
    }
    return Result;
}

TVideoItem::TVideoItem()
{
    FPreviewMini = std::make_shared<TBitmap32>();
    AudioList = std::make_unique<TAudioList>();
    InitTemplateFolder();
}

// Copy on write: SharedPreviewMini hands out further owners, and a count above one means that
// somebody else still sees this bitmap. Ask for the pointer again before each change, since one
// fetched before a snapshot was taken points at the bitmap the snapshot holds.
TBitmap32 *TVideoItem::EditPreviewMini()
{
    if (FPreviewMini.use_count() > 1) {
        auto Own = std::make_shared<TBitmap32>();
        Own->Assign(*FPreviewMini);
        FPreviewMini = std::move(Own);
    }
    return FPreviewMini.get();
}

TVideoItem::~TVideoItem()
{
    if (FCensors) {
        // The object came from the NewCensors hook, so it is given back through the matching hook.
        if (auto &Free = VideoItemServices().FreeCensors)
            Free(FCensors);
        FCensors = nullptr;
    }
    // The template folder was made for this item alone; what the item unpacked there goes with it.
    if (FOwnsVyqTempDir && !FVyqTempDir.isEmpty())
        RemoveTemplateFolder(FVyqTempDir);
}

void TVideoItem::RemoveTemplateFolder(const QString &Folder)
{
    // Most items never put a file in their folder but its mark: two calls do then, without listing it.
    QFile::remove(IncludeTrailingPathDelimiter(Folder) + TemplateOwnerMarkName());
    // rmdir succeeds only on an empty folder; its failure is the sign that files are left and the
    // slower recursive removal is needed.
    if (!QDir().rmdir(Folder))
        QDir(Folder).removeRecursively();
}

// The copy starts with an empty mini preview, an empty audio list and no censors, live view or
// element. It shares From's folder path without owning it, so the item has to outlive the copy's
// use of that folder. Fields are listed by hand: a new one that pictures read must be added here,
// or the copy works with its default.
TVideoItem::TVideoItem(TPictureCopyTag, const TVideoItem &From)
    : TypeItem(From.TypeItem), Duration(From.Duration), Transition(From.Transition),
      AudioList(std::make_unique<TAudioList>()), UpdateVideo(From.UpdateVideo), Tag(From.Tag),
      Data(From.Data), Size(From.Size), OrigSize(From.OrigSize), PositionInfo(From.PositionInfo),
      CropInfo(From.CropInfo), PanZoomInfo(From.PanZoomInfo), BlurInfo(From.BlurInfo),
      ProjectVYQ(From.ProjectVYQ), EffectsData(From.EffectsData), EffectsQtData(From.EffectsQtData),
      LayersData(From.LayersData), Volume(From.Volume), GainVolume(From.GainVolume), Mute(From.Mute),
      NumberToReplace(From.NumberToReplace), AutoCrop(From.AutoCrop), AudioUnplugged(From.AudioUnplugged),
      time_offset_abs(From.time_offset_abs), time_offset_us(From.time_offset_us), FID(From.FID),
      FPreviewMini(std::make_shared<TBitmap32>()), FBackgroundColor(From.FBackgroundColor),
      FUseBackgroundColor(From.FUseBackgroundColor), FVyqTempDir(From.FVyqTempDir), FOwnsVyqTempDir(false)
{
}

std::unique_ptr<TVideoItem> TVideoItem::NewPictureCopy() const
{
    return nullptr;
}

void TVideoItem::TakePictureChanges(const TVideoItem &) {}

// A second call keeps the existing object. Without the hook FCensors stays null, so callers of
// Censors() have to expect null.
void TVideoItem::CreateCensors()
{
    if (!FCensors)
        if (auto &New = VideoItemServices().NewCensors)
            FCensors = New();
}

void TVideoItem::GetPreview(TBitmap32 *, const QString &) {}

std::unique_ptr<TBitmap32> TVideoItem::GetPreview(TPoint, int64_t, bool)
{
    return nullptr;
}

std::unique_ptr<TBitmap32> TVideoItem::GetPreviewToVyq(TPoint, TVyqProjectView *)
{
    return nullptr;
}

// Without an override the whole Duration counts as the cut, and pan and zoom runs over all of it.
int64_t TVideoItem::GetCutDuration() const
{
    return Duration;
}

int32_t TVideoItem::GetAngleRotate() const
{
    bool h = false, v = false;
    return GetAngleRotate(h, v);
}

int32_t TVideoItem::GetAngleRotate(bool &HFlip, bool &VFlip) const
{
    // Cleared before the early return, so the caller gets defined flags even without effects or
    // without the hook.
    HFlip = false;
    VFlip = false;
    auto &Angle = VideoItemServices().EffectsAngle;
    if (EffectsData.isEmpty() || !Angle)
        return 0;
    return Angle(EffectsData, HFlip, VFlip);
}

void TVideoItem::GetFlips(bool &HFlip, bool &VFlip) const
{
    GetAngleRotate(HFlip, VFlip);
}

// The hook returns the complete new effects text, which replaces the old one. Without the hook the
// rotation stays as it was.
void TVideoItem::SetAngleRotate(int32_t Value)
{
    if (auto &Set = VideoItemServices().EffectsSetAngle)
        EffectsData = Set(EffectsData, Value);
}

// Finds how far APTS lies into the cut, eases that share and blends the two rectangles with it.
// With a cut starting at 2000 and lasting 4000 ms, APTS 3000 gives a share of 0.25. False means no
// motion is applied, and CurRect is then only the default rectangle.
bool TVideoItem::GetCurrentRectPanAndZoom(int64_t APTS, TFloatRect &CurRect) const
{
    CurRect = TFloatRect{};
    if (!PanZoomInfo.Apply)
        return false;
    const int64_t cut = CutDuration();
    // A clip of no length stays on its start rectangle.
    double f = cut > 0 ? double(APTS - SourceCutBegin()) / double(cut) : 0.0;
    // Times outside the cut hold the end or the start rectangle instead of running on past them.
    if (f > 1.0)
        f = 1.0;
    if (f < 0.0)
        f = 0.0;
    const auto t = float(f);
    // The plain share remains the result for mtLinear and for a value that no case names.
    float e = t;
    switch (PanZoomInfo.TpMotion) {
    case mtLinear:
        break;
    case mtSineInOut:
        e = EaseSineInOut(t);
        break;
    case mtBounceOut:
        e = EaseBounceOut(t, 1.3f);
        break;
    case mtBounceInOut:
        e = EaseBounceInOut(t, 1.3f);
        break;
    case mtCubicIn:
        e = EaseCubicIn(t);
        break;
    case mtCubicOut:
        e = EaseCubicOut(t);
        break;
    }
    const TFloatRect &b = PanZoomInfo.RectBgn;
    const TFloatRect &n = PanZoomInfo.RectEnd;
    // Blends one edge: from 0 to 0.4 at an eased share of 0.25 it gives 0.1.
    auto mix = [e](float x, float y) { return float(double(x) + (double(y) - double(x)) * double(e)); };
    CurRect = {mix(b.Left, n.Left), mix(b.Top, n.Top), mix(b.Right, n.Right), mix(b.Bottom, n.Bottom)};
    return true;
}

void TVideoItem::LoadMotionPreset(TPanZoomInfo &APanZoomInfo, const QString &AFileName, TPoint ImgSize,
                                  bool NotChangeProportions) const
{
    // Apply is set again only by the last statement, so each early return leaves the motion off.
    // The rectangles are not touched until both have been read and accepted.
    APanZoomInfo.Apply = false;
    if (!FileExists(AFileName))
        return;
    const int32_t a = GetAngleRotate();
    // After a quarter turn the picture is seen with its sides exchanged: 1920 x 1080 is worked on
    // as 1080 x 1920.
    if (a == -90 || a == 90 || a == 270)
        std::swap(ImgSize.X, ImgSize.Y);
    const int32_t W = ImgSize.X;
    const int32_t H = ImgSize.Y;
    APanZoomInfo.PresetName = AFileName;
    if (!ProgramFolder.isEmpty())
        APanZoomInfo.PresetName.remove(ProgramFolder);

    TProjectFile Preset;
    Preset.SetFileName(AFileName);
    try {
        Preset.OpenFile(true, 0, true);
    } catch (const std::exception &) {
        LogSwallowedException("TVideoItem.LoadMotionPreset", AFileName);
        return;
    }
    // A preset that cannot be read is not applied: default rectangles would pass for the user's.
    TElementDocXML *Root = Preset.GetRoot();
    if (!Root)
        return;

    const bool Fit = !NotChangeProportions && std::max(W, H) > 0;
    auto aspect = VideoItemServices().ProjectAspect;
    const double A = aspect ? aspect() : 16.0 / 9.0;
    // The fitting functions take the aspect as a ratio of whole numbers; 16:9 becomes 1778 to
    // 1000.
    const auto N = int32_t(Round(A * 1000.0));
    // Without a picture size the rectangles are worked out on the unit square.
    const float Wf = W > 0 ? float(W) : 1.0f;
    const float Hf = H > 0 ? float(H) : 1.0f;
    bool Bad = false;
    // Reads one rectangle of fractions, fits it in pixels and returns fractions again. Missing
    // keys default to the whole picture. Bad is shared by both calls, so one unusable rectangle
    // rejects the whole preset.
    auto ReadRect = [&](const QString &P) {
        TFloatRect r{float(Preset.ReadDouble(Root, P + QStringLiteral("L"), 0)),
                     float(Preset.ReadDouble(Root, P + QStringLiteral("T"), 0)),
                     float(Preset.ReadDouble(Root, P + QStringLiteral("R"), 1)),
                     float(Preset.ReadDouble(Root, P + QStringLiteral("B"), 1))};
        // A rectangle outside the frame, empty or not a number would show nothing or garbage.
        const auto unit = [](float v) { return std::isfinite(v) && v >= 0.0f && v <= 1.0f; };
        if (!unit(r.Left) || !unit(r.Top) || !unit(r.Right) || !unit(r.Bottom) || r.Right <= r.Left ||
            r.Bottom <= r.Top) {
            Bad = true;
            return TFloatRect{};
        }
        // The aspect can only be judged in pixels: half by half of a 1920 x 1080 picture is 960 x
        // 540, not a square.
        r = {r.Left * Wf, r.Top * Hf, r.Right * Wf, r.Bottom * Hf};
        if (Fit) {
            r = FitAspectInFloatRect(r, N, 1000);
            r.Left = std::max(r.Left, 0.0f);
            r.Top = std::max(r.Top, 0.0f);
            r.Right = std::min(r.Right, Wf);
            r.Bottom = std::min(r.Bottom, Hf);
        }
        r = FitAspectInFloatRectAligned(r, N, 1000, 2, 2);
        return TFloatRect{r.Left / Wf, r.Top / Hf, r.Right / Wf, r.Bottom / Hf};
    };
    const TFloatRect Bgn = ReadRect(QStringLiteral("R1"));
    const TFloatRect End = ReadRect(QStringLiteral("R2"));
    if (Bad)
        return;
    APanZoomInfo.RectBgn = Bgn;
    APanZoomInfo.RectEnd = End;
    // The rectangles were worked out with the sides exchanged for a quarter turn, so they are
    // turned by the same angle afterwards.
    TurnNormalizedRect(APanZoomInfo.RectBgn, a);
    TurnNormalizedRect(APanZoomInfo.RectEnd, a);
    // The range is checked before the cast. A motion type added after mtCubicOut needs this check
    // and the switch in GetCurrentRectPanAndZoom extended, or it plays as linear.
    const int64_t m = Preset.ReadInteger(Root, QStringLiteral("TpMotion"), 0);
    APanZoomInfo.TpMotion = m >= mtLinear && m <= mtCubicOut ? TMotionType(m) : mtLinear;
    APanZoomInfo.Apply = true;
}

QString TVideoItem::SearchInPaths(const QString &FileName, PStringArray Paths)
{
    // A file that exists at its stored place wins over Paths, and an unresolved name comes back
    // unchanged, so the stored path is not lost.
    if (FileName.isEmpty() || FileExists(FileName) || !Paths)
        return FileName;
    // Only the last part of the name is searched for: "D:/Clips/a.mp4" is looked up as "a.mp4"
    // directly in each folder, and the first hit wins.
    const QString Bare = ExtractFileName(QDir::fromNativeSeparators(FileName));
    for (const QString &Folder : *Paths) {
        if (Folder.isEmpty())
            continue;
        const QString Candidate = IncludeTrailingPathDelimiter(Folder) + Bare;
        if (FileExists(Candidate))
            return Candidate;
    }
    return FileName;
}

namespace
{

// The bare file name of a stored name, or empty when nothing usable is left.
QString BareFileName(const QString &Name)
{
    QString n = QDir::fromNativeSeparators(Name);
    n = n.mid(n.lastIndexOf(QLatin1Char('/')) + 1);
    // "pics/.." would leave "..", which names a folder and not a file. A name ending in a
    // separator is already empty here.
    if (n == QStringLiteral(".") || n == QStringLiteral(".."))
        return QString();
    return n;
}

bool IsInsideFolder(const QString &Path, const QString &Folder)
{
    if (Folder.isEmpty())
        return false;
    // The canonical form resolves links and ".." steps, and it is empty for a path that does not
    // exist, which then counts as outside.
    const QString f = QFileInfo(Folder).canonicalFilePath();
    const QString p = QFileInfo(Path).canonicalFilePath();
    // The added slash stops a neighbour with a longer name from matching: "C:/T/ab/x.png" is not
    // inside "C:/T/a".
    return !f.isEmpty() && !p.isEmpty() && p.startsWith(f + QLatin1Char('/'));
}

} // namespace

bool IsProjectOwnFile(const QString &Path, const QString &TemplateFolder)
{
    if (!FileExists(Path))
        return false;
    // Files the containers extract lie directly in the process's private temporary folder, which
    // nobody else writes.
    const QString TempFolder = TempManager ? TempManager->TempPath() : GetTempPath();
    // The parent has to equal the temporary folder itself; a file in a subfolder of it does not
    // pass this test.
    const QString Parent = QFileInfo(QFileInfo(Path).canonicalFilePath()).path();
    if (!Parent.isEmpty() && Parent == QFileInfo(TempFolder).canonicalFilePath())
        return true;
    // The template folders of all items share one parent.
    const QString Templates = ExtractFilePath(ExcludeTrailingPathDelimiter(TemplateFolder));
    return IsInsideFolder(Path, Templates) || IsInsideFolder(Path, ProgramFolder) ||
           IsInsideFolder(Path, TContainerXML::ContainerProgramFolder());
}

bool TVideoItem::CopyIntoTemplateFolder(const QString &Source, QString &NameImage,
                                        const QString &Allowed) const
{
    // The caller's name is cut to its bare form even when the method then returns false.
    NameImage = BareFileName(NameImage);
    if (NameImage.isEmpty() || Source.isEmpty() || !FileExists(Source))
        return false;
    const QString Target = FVyqTempDir + NameImage;
    // A picture already in place needs no copy, and copying it onto itself is avoided. A Target
    // that does not exist has an empty canonical path, so it cannot equal an existing Source.
    if (QFileInfo(Source).canonicalFilePath() == QFileInfo(Target).canonicalFilePath())
        return true;
    // Pictures come from the container's extracted files, the template folders or the program's
    // own data; anything else named inside a project is not read.
    const bool Own = (!Allowed.isEmpty() &&
                      QFileInfo(Source).canonicalFilePath() == QFileInfo(Allowed).canonicalFilePath()) ||
                     IsProjectOwnFile(Source, FVyqTempDir);
    if (!Own)
        return false;
    // With false as the last argument, an existing picture of the same name is replaced.
    return CopyFile(Source, Target, false);
}
