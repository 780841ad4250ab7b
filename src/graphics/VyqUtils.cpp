/*
 * Helpers for paths and files, float geometry, random numbers, bitmap settings and the font list.
 * File routines normalise the path before they touch the disk and report failure through their
 * result. The geometry routines are pure functions of their arguments. Single and block random
 * routines advance the same per-thread state, so they can be mixed freely. The bitmap helpers
 * ignore a null bitmap, and the font list is built once and kept.
 */
#include "src/graphics/VyqUtils.h"

#include "platform/gr32/Resamplers.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Windows.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <cmath>
#include <numbers>

namespace
{
bool IsDelimiter(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// Gives the position counted from 1, which is also the 0-based index of the first character after
// the delimiter: 2 for "a/b.txt". Without a delimiter it is 0, so the whole string counts as the
// name.
int LastDelimiterPos(const QString &s)
{
    for (qsizetype i = s.size() - 1; i >= 0; --i)
        if (IsDelimiter(s.at(i)))
            return int(i) + 1;
    return 0;
}

// NewOnly makes the open fail on an existing file, so its contents are never truncated.
bool CreateFileOnce(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    f.close();
    return true;
}

// The generator's state; each thread has its own, as effects are drawn on several at once.
struct TKissState {
    // Every thread starts from these same values and so draws the same sequence. y must not be 0,
    // because the shifts and xors in KissNext would keep it there.
    uint32_t x = 123456789;
    uint32_t y = 362436000;
    uint32_t z = 521288629;
    uint32_t c = 7654321;
};
thread_local TKissState gKiss;
} // namespace

QString GetTempFolderPath()
{
    return AddTrailingBackslash(GetTempPath());
}

QString GetSpecialFolderPath(int32_t Csidl)
{
    // An empty answer leads to the application data folder; if that is empty too, the result is
    // empty, without a delimiter.
    QString path = GetSpecialFolderPath(Csidl, true);
    if (path.isEmpty())
        path = GetSpecialFolderPath(CSIDL_APPDATA, true);
    return AddTrailingBackslash(path);
}

QString ExtractFolderWithoutDrive(const QString &Path)
{
    const int a = int(Path.lastIndexOf(QLatin1Char(':'))) + 1;
    const int b = LastDelimiterPos(Path);
    QString folder;
    // The start skips the drive and the delimiter after it. "C:\Dir\f.txt" has a = 2 and b = 7, so
    // four characters from the fourth are taken, giving "Dir/". Without a drive, "dir/sub/f.txt"
    // gives "dir/sub".
    if (a > 0)
        folder = Copy(Path, a + 2, b - a - 1);
    else
        folder = Copy(Path, 1, b - 1);
    return ToBackslashes(folder);
}

QString ExtractFileTitle(const QString &Path)
{
    const QString name = Path.mid(LastDelimiterPos(Path));
    // Only the last extension goes: "a.tar.gz" gives "a.tar", and a name such as ".profile" gives
    // an empty title.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString ToBackslashes(const QString &Text)
{
    return NormalizePath(Text);
}

QString AddTrailingBackslash(const QString &Path)
{
    if (Path.isEmpty())
        return Path;
    QString r = ToBackslashes(Path);
    // Tests the path as passed, where either delimiter counts; a closing '\' has already become
    // the system's own in r, so no second one is added.
    if (!IsDelimiter(Path.back()))
        r += PathDelim;
    return r;
}

bool CreateEmptyFile(const QString &Path)
{
    const QString path = NormalizePath(Path);
    if (path.isEmpty() || FileExists(path))
        return false;
    // Creation is tried first, and folders are made only after it fails. The second attempt's
    // result is not needed, since the closing FileExists decides.
    if (!CreateFileOnce(path)) {
        const QString folder = ExtractFilePath(path);
        if (!folder.isEmpty() && !DirectoryExists(folder) && !ForceDirectories(folder))
            return false;
        CreateFileOnce(path);
    }
    return FileExists(path);
}

bool CreateFolderPath(const QString &Path)
{
    const QString path = NormalizePath(Path);
    if (path.isEmpty() || DirectoryExists(path))
        return false;
    // "/a/b/" splits into "", "a", "b" and "". The last empty part is dropped, and the first one
    // becomes the root "/", from which the levels are built up.
    QStringList parts = path.split(PathDelim);
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    if (parts.isEmpty())
        return false;
    bool result = true;
    QString current = parts.first() + PathDelim;
    // A failure here does not stop the loop, but it stays the result even when the deeper levels
    // succeed.
    if (!DirectoryExists(current))
        result = CreateDir(current);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        current += parts.at(i) + PathDelim;
        if (parts.at(i).contains(QLatin1Char(':')))
            continue;
        if (!DirectoryExists(current) && !CreateDir(current))
            return false;
    }
    return result;
}

// Works depth first: subfolders are cleared by recursion with RemoveSelf set, so the caller's
// RemoveSelf decides only about the top folder. A folder that does not exist counts as success.
bool ClearFolderTree(const QString &Path, bool ClearAttributes, bool StopOnError, bool RemoveSelf)
{
    bool result = true;
    const QString folder = IncludeTrailingPathDelimiter(NormalizePath(Path));
    if (!DirectoryExists(folder))
        return true;
    TSearchRec rec;
    if (FindFirst(folder + QStringLiteral("*"), faAnyFile, rec) == 0) {
        do {
            if (rec.Name == QLatin1String(".") || rec.Name == QLatin1String(".."))
                continue;
            const QString entry = folder + rec.Name;
            const QFileInfo info(entry);
            // Changing permissions through a link would alter its target, so links are left out.
            // Folders need the execute right to be entered.
            if (ClearAttributes && !info.isSymLink())
                QFile::setPermissions(entry, QFile::permissions(entry) | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            // isDir follows links, hence the second test: a link to a folder goes to
            // QFile::remove, which deletes the link and leaves the target's contents alone.
            if (info.isDir() && !info.isSymLink())
                result = ClearFolderTree(entry, ClearAttributes, StopOnError, true);
            else
                result = QFile::remove(entry);
            if (!result && StopOnError) {
                FindClose(rec);
                return false;
            }
        } while (FindNext(rec) == 0);
        FindClose(rec);
    }
    // Comes after FindClose, and is skipped when the last entry handled could not be deleted.
    if (result && RemoveSelf)
        result = RemoveDir(ExcludeTrailingPathDelimiter(folder));
    return result;
}

QString GetUniqueFilePath(const QString &Base, const QString &Name, const QString &Extension)
{
    const QString root = IncludeTrailingPathDelimiter(NormalizePath(Base));
    QString candidate = root + Name + Extension;
    for (int64_t i = 0; FileExists(candidate); ++i)
        candidate = root + Name + QLatin1Char('_') + QString::number(i) + Extension;
    return candidate;
}

// ---------------------------------------------------------------------------------------------

int32_t ClampInteger(int32_t Min, int32_t Value, int32_t Max)
{
    if (Value < Min)
        return Min;
    if (Value > Max)
        return Max;
    return Value;
}

float ClampFloat(float Min, float Value, float Max)
{
    // NaN fails both comparisons and is returned unchanged.
    if (Min > Value)
        return Min;
    if (Value > Max)
        return Max;
    return Value;
}

TFloatPoint ClampFloatPoint(float Min, const TFloatPoint &Point, float Max)
{
    return {ClampFloat(Min, Point.X, Max), ClampFloat(Min, Point.Y, Max)};
}

TFloatRect ClampFloatRect(float Min, const TFloatRect &Rect, float Max)
{
    return {ClampFloat(Min, Rect.Left, Max), ClampFloat(Min, Rect.Top, Max), ClampFloat(Min, Rect.Right, Max),
            ClampFloat(Min, Rect.Bottom, Max)};
}

TFloatRect ScaleFloatRect(const TFloatRect &Rect, float Fx, float Fy)
{
    return {Rect.Left * Fx, Rect.Top * Fy, Rect.Right * Fx, Rect.Bottom * Fy};
}

// Undoes ScaleFloatRect for the same factors. A factor of 0 gives infinities or NaN.
TFloatRect UnscaleFloatRect(const TFloatRect &Rect, float Fx, float Fy)
{
    return {Rect.Left / Fx, Rect.Top / Fy, Rect.Right / Fx, Rect.Bottom / Fy};
}

// Positive angles turn the X axis towards the Y axis: (1, 0) by 90 degrees gives (0, 1), which is
// clockwise on screen where Y points down.
TFloatPoint RotateFloatPoint(const TFloatPoint &Vector, float Angle)
{
    const double a = double(Angle) * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    return {float(Vector.X * c - Vector.Y * s), float(Vector.Y * c + Vector.X * s)};
}

float NormalizeAngle(float Angle)
{
    if (!std::isfinite(Angle))
        return 0.0f;
    // fmod keeps the sign of its argument: -450 leaves -90, which the next step turns into 270.
    float a = std::fmod(Angle, 360.0f);
    if (a < 0)
        a += 360.0f;
    // Rounding of the addition can land exactly on 360.
    if (a >= 360.0f)
        a = 0.0f;
    return a;
}

// The angle grows in the opposite sense to RotateFloatPoint: around the origin, from (1, 0) to (0,
// 1) is 270 and from (0, 1) to (1, 0) is 90.
float AngleAtVertex(const TFloatPoint &P, const TFloatPoint &C, const TFloatPoint &Q)
{
    const double ux = double(P.X) - C.X, uy = double(P.Y) - C.Y;
    const double vx = double(Q.X) - C.X, vy = double(Q.Y) - C.Y;
    double l = std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
    // When P or Q coincides with C the product of lengths is 0; dividing by 1 instead leaves d at
    // 0, and the result is 90.
    if (l == 0)
        l = 1;
    double d = (ux * vx + uy * vy) / l;
    // Rounding can push the cosine slightly past 1 or -1, where acos would give NaN.
    if (std::abs(d) > 1 - 1e-12)
        d = d > 0 ? 1 : (d < 0 ? -1 : 0);
    double a = std::acos(d);
    // acos covers only 0 to 180 degrees; the sign of the cross product picks the other half turn.
    if (vx * uy - vy * ux < 0)
        a = 2 * std::numbers::pi - a;
    return float(a * 180.0 / std::numbers::pi);
}

int32_t PointSide(const TFloatPoint &A, const TFloatPoint &B, const TFloatPoint &P)
{
    // Widened to double before subtracting, so that less is lost when the points lie close
    // together.
    const double cross =
        (double(B.X) - A.X) * (double(P.Y) - A.Y) - (double(B.Y) - A.Y) * (double(P.X) - A.X);
    return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

bool PointInTriangle(const TFloatPoint &A, const TFloatPoint &B, const TFloatPoint &C, const TFloatPoint &P)
{
    const int32_t s1 = PointSide(A, B, P);
    const int32_t s2 = PointSide(B, C, P);
    const int32_t s3 = PointSide(C, A, P);
    // Equal signs on all three sides hold for either winding. A triangle with no area contains no
    // point, because its three signs can never agree.
    return s1 != 0 && s1 == s2 && s2 == s3;
}

// Expects the corners in order around the quad, with the diagonal A-C running inside it as in any
// convex quad.
bool PointInQuad(const TFloatPoint &A, const TFloatPoint &B, const TFloatPoint &C, const TFloatPoint &D,
                 const TFloatPoint &P)
{
    if (PointInTriangle(A, B, C, P) || PointInTriangle(A, C, D, P))
        return true;
    // The diagonal A-C is inside the quad though it is an edge of both triangles.
    if (PointSide(A, C, P) != 0)
        return false;
    const int32_t s = PointSide(A, B, P);
    return s != 0 && PointSide(B, C, P) == s && PointSide(C, D, P) == s && PointSide(D, A, P) == s;
}

TFloatPoint FitSizeToAspect(const TFloatPoint &Box, const TFloatPoint &Aspect, int32_t Mode)
{
    const float w = Box.X, h = Box.Y, W = Aspect.X, H = Aspect.Y;
    // Written as a negation so that a NaN side also returns Box.
    if (!(w > 0 && h > 0 && W > 0 && H > 0))
        return Box;
    if (Mode == 0) {
        // Scales by the longer side of Aspect first, then shrinks if the other side sticks out.
        // Box 400x100 with Aspect 200x100 first gives 400x200, then the factor 0.5 brings it to
        // 200x100.
        if (W >= H) {
            const float k = w / W;
            TFloatPoint r{W * k, H * k};
            if (r.Y > h) {
                const float f = h / (H * k);
                r = {r.X * f, r.Y * f};
            }
            return r;
        }
        const float k = h / H;
        TFloatPoint r{W * k, H * k};
        if (r.X > w) {
            const float f = w / (W * k);
            r = {r.X * f, r.Y * f};
        }
        return r;
    }
    if (Mode == 1) {
        // A box relatively wider than Aspect fixes the width and lets the height overflow: 400x100
        // with 200x100 gives 400x200.
        if (w / h > W / H)
            return {w, w / (W / H)};
        return {h / (H / W), h};
    }
    return Box;
}

// Mode numbers differ in meaning from FitSizeToAspect: here 1 fits inside and 2 covers. Size
// 400x300 over Base 200x100 has the factors 2 and 3, so mode 1 gives (2, 2) and mode 2 gives (3,
// 3).
TFloatPoint ScaleFactorsToFit(const TFloatPoint &Size, const TFloatPoint &Base, int32_t Mode)
{
    if (!(Size.X > 0 && Size.Y > 0 && Base.X > 0 && Base.Y > 0))
        return {1, 1};
    const float sx = Size.X / Base.X;
    const float sy = Size.Y / Base.Y;
    if (Mode == 1) {
        const float m = std::min(sx, sy);
        return {m, m};
    }
    if (Mode == 2) {
        const float m = std::max(sx, sy);
        return {m, m};
    }
    return {sx, sy};
}

// ---------------------------------------------------------------------------------------------

namespace
{
// The generator kept in registers while a block is drawn.
inline uint32_t KissNext(TKissState &s)
{
    // Three generators are stepped and summed: a linear congruential x, a xorshift y and a
    // multiply-with-carry z. They rely on unsigned arithmetic wrapping at 32 bits.
    s.x = 69069u * s.x + 12345u;
    s.y ^= s.y << 13;
    s.y ^= s.y >> 17;
    s.y ^= s.y << 5;
    // The product needs 64 bits: the low half becomes the next z and the high half the carry for
    // the next step.
    const uint64_t t = 698769069ull * s.z + s.c;
    s.c = uint32_t(t >> 32);
    s.z = uint32_t(t);
    return s.x + s.y + s.z;
}

// The casts truncate as std::trunc did: the values are never negative and fit.
inline uint32_t IntOf(uint32_t Kiss, double Max)
{
    // The divisor is the largest 32-bit value, so Max itself is reached only when Kiss has that
    // value. With Max 10, a Kiss of 2147483648 gives 5.
    return uint32_t(double(Kiss) / 4294967295.0 * Max);
}

inline int32_t RangeOf(uint32_t Kiss, int64_t Min, double Span)
{
    // The offset is truncated before Min is added, so negative ranges are not pulled towards zero:
    // -5 to 5 with the middle Kiss value gives -5 + 5 = 0.
    return int32_t(Min + int64_t(double(Kiss) / 4294967295.0 * Span));
}
} // namespace

uint32_t RandomKiss()
{
    return KissNext(gKiss);
}

uint32_t RandomInt(uint32_t Max)
{
    return IntOf(KissNext(gKiss), double(Max));
}

int32_t RandomRange(int32_t Min, int32_t Max)
{
    // The difference is taken in 64 bits, as the full int32_t range does not fit into 32.
    return RangeOf(KissNext(gKiss), Min, double(int64_t(Max) - int64_t(Min)));
}

void RandomIntBlock(uint32_t *Out, size_t Count, uint32_t Max)
{
    // Works on a local copy of the state, so the loop does not go through the thread-local
    // variable for each number.
    TKissState s = gKiss;
    const double m = Max;
    for (size_t i = 0; i < Count; ++i)
        Out[i] = IntOf(KissNext(s), m);
    // Without storing the state back, the next call would repeat this block.
    gKiss = s;
}

void RandomRangeBlock(int32_t *Out, size_t Count, int32_t Min, int32_t Max)
{
    TKissState s = gKiss;
    const double span = double(int64_t(Max) - int64_t(Min));
    for (size_t i = 0; i < Count; ++i)
        Out[i] = RangeOf(KissNext(s), Min, span);
    gKiss = s;
}

// ---------------------------------------------------------------------------------------------

void EnsureResamplerClass(TBitmap32 *Bitmap, TCustomResamplerClass ResamplerClass)
{
    if (!Bitmap || !ResamplerClass)
        return;
    std::unique_ptr<TCustomResampler> fresh = ResamplerClass();
    // A resampler of the same class stays in place together with its settings; the fresh one then
    // served only to compare class names.
    if (Bitmap->Resampler().ClassName() != fresh->ClassName())
        Bitmap->SetResampler(std::move(fresh));
}

void SetBitmapResampler(TBitmap32 *Bitmap, TCustomResamplerClass ResamplerClass, TPixelAccessMode AccessMode,
                        TCustomKernelClass KernelClass)
{
    if (!Bitmap)
        return;
    EnsureResamplerClass(Bitmap, ResamplerClass);
    // Must follow the possible exchange above, or the mode would be set on the resampler being
    // replaced.
    Bitmap->Resampler().SetPixelAccessMode(AccessMode);
    // Resamplers that take no kernel ignore KernelClass, and a null KernelClass keeps the present
    // kernel.
    if (auto *kernelResampler = dynamic_cast<TKernelResampler *>(&Bitmap->Resampler());
        kernelResampler && KernelClass) {
        std::unique_ptr<TCustomKernel> kernel = KernelClass();
        if (kernelResampler->Kernel().ClassName() != kernel->ClassName())
            kernelResampler->SetKernel(std::move(kernel));
    }
}

void CopyResampler(TBitmap32 *Target, const TBitmap32 *Source)
{
    // Cloning gives each bitmap a resampler of its own, so later changes to one do not reach the
    // other.
    if (Target && Source && Target != Source)
        Target->SetResampler(Source->Resampler().Clone());
}

void CopyDrawMode(TBitmap32 *Target, const TBitmap32 *Source)
{
    if (!Target || !Source)
        return;
    Target->SetDrawMode(Source->DrawMode());
    Target->SetCombineMode(Source->CombineMode());
}

void ApplyDrawMode(TBitmap32 *Bitmap, TDrawMode DrawMode)
{
    if (Bitmap)
        Bitmap->SetDrawMode(DrawMode);
}

void ApplyDrawAndCombineMode(TBitmap32 *Bitmap, TDrawMode DrawMode, TCombineMode CombineMode)
{
    if (!Bitmap)
        return;
    Bitmap->SetDrawMode(DrawMode);
    Bitmap->SetCombineMode(CombineMode);
}

// ---------------------------------------------------------------------------------------------

TStringList *LibraryFontList()
{
    // Initialised once, on the first call, even with several threads. A first call before the GUI
    // application exists leaves the list empty for good. The static keeps ownership, so callers
    // must not delete the pointer.
    static std::unique_ptr<TStringList> list = [] {
        auto l = std::make_unique<TStringList>();
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            for (const QString &family : QFontDatabase::families(QFontDatabase::Cyrillic)) {
                if (!QFontDatabase::isSmoothlyScalable(family))
                    continue;
                // Shortened before the duplicate check, since two long names can become equal once
                // cut.
                const QString name = family.left(64);
                if (l->IndexOf(name) < 0)
                    l->Add(name);
            }
            l->Sort();
        }
        return l;
    }();
    return list.get();
}
