/*
 * Turns texts into sizes, numbers and file names the export can use, and draws skinned pictures.
 * The routines keep no state between calls, and sizes or numbers they cannot read yield a default.
 * Sizes are compared by their area, which relies on ParseFrameSizeText, and file names are built
 * character by character with Transliterate. DrawNineSliceMargin only works out the borders and
 * leaves the drawing to DrawNineSlice.
 */
#include "src/export/ExportUtils.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Types.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>

namespace
{

void ReplaceFirst(QString &Text, QChar What, QChar With)
{
    const qsizetype at = Text.indexOf(What);
    if (at >= 0)
        Text[at] = With;
}

int32_t Area(const QString &Text)
{
    const auto [w, h] = ParseFrameSizeText(Text, 640, 480);
    return w * h;
}

// Latin text of the small Cyrillic letters а to я, in code order.
constexpr const char *CyrillicLatin[32] = {"a",  "b",  "v",  "g",    "d", "e", "zh", "z", "i",  "y", "k",
                                           "l",  "m",  "n",  "o",    "p", "r", "s",  "t", "u",  "f", "kh",
                                           "ts", "ch", "sh", "shch", "",  "y", "",   "e", "yu", "ya"};

// The Latin text of a Cyrillic letter; false for any other character.
bool Transliterate(char16_t Code, QString &Latin)
{
    bool upper = false;
    const char *text = nullptr;
    // The capitals start at 0x0410 and the small letters at 0x0430 in the same order, so one table
    // serves both. Ё and ё lie outside both ranges and need their own cases.
    if (Code >= 0x0430 && Code <= 0x044F)
        text = CyrillicLatin[Code - 0x0430];
    else if (Code >= 0x0410 && Code <= 0x042F) {
        text = CyrillicLatin[Code - 0x0410];
        upper = true;
    } else if (Code == 0x0451)
        text = "yo";
    else if (Code == 0x0401) {
        text = "yo";
        upper = true;
    } else
        return false;
    Latin = QString::fromLatin1(text);
    // Only the first Latin letter is raised, so Щ gives Shch. The hard and soft signs have an
    // empty text, hence the check before index 0 is touched.
    if (upper && !Latin.isEmpty())
        Latin[0] = Latin[0].toUpper();
    return true;
}

} // namespace

std::pair<int32_t, int32_t> ParseFrameSizeText(const QString &Text, int32_t DefaultWidth,
                                               int32_t DefaultHeight)
{
    QString text = Text;
    // Each call changes only the first such character, and the split is at the first x. So
    // 1280*720 becomes 1280x720 and gives {1280, 720}, while 1280xabc gives 1280 and the default
    // height.
    ReplaceFirst(text, QLatin1Char('-'), QLatin1Char('x'));
    ReplaceFirst(text, QChar(0x0445), QLatin1Char('x'));
    ReplaceFirst(text, QLatin1Char('*'), QLatin1Char('x'));
    const qsizetype at = text.indexOf(QLatin1Char('x'));
    if (at < 0)
        return {DefaultWidth, DefaultHeight};
    int32_t width = DefaultWidth, height = DefaultHeight;
    if (!TryStrToInt(text.left(at), width))
        width = DefaultWidth;
    if (!TryStrToInt(text.mid(at + 1), height))
        height = DefaultHeight;
    return {width, height};
}

QString FrameSizeToText(int32_t Width, int32_t Height)
{
    return QString::number(Width) + QLatin1Char('x') + QString::number(Height);
}

float TextToSingleDef(const QString &Text, float Default)
{
    QString text = Text;
    // TryStrToFloat expects the separator in FormatSettings, so with a comma there 2.5 is read as
    // 2,5. A text that already has the comma passes unchanged.
    ReplaceFirst(text, QLatin1Char('.'), FormatSettings.DecimalSeparator);
    float value = 0;
    return TryStrToFloat(text, value, FormatSettings) ? value : Default;
}

bool GetSystemFolderPath(TSystemFolder Folder, QString &Path)
{
    const QString path = Folder == TSystemFolder::Videos
                             ? QStandardPaths::writableLocation(QStandardPaths::MoviesLocation).trimmed()
                             : QDir::homePath().trimmed();
    // Path is written only on success; on false the caller's text stays as it was.
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return false;
    Path = IncludeTrailingPathDelimiter(QDir::cleanPath(path));
    return true;
}

QString MakeSafeFileName(const QString &Text)
{
    static const QString unsafe = QStringLiteral("'\"/><?\\:*|{}[];%^&()+=~`!@#$,");
    QString result;
    result.reserve(Text.size());
    QString latin;
    // Blanks fail both the range test and Transliterate and end as an underscore, while a point or
    // a minus is kept. Example: Мой фильм becomes Moy_film, the soft sign leaving nothing behind.
    for (const QChar c : Text) {
        const char16_t code = c.unicode();
        if (code > 32 && code < 127)
            result += unsafe.contains(c) ? QLatin1Char('_') : c;
        else if (Transliterate(code, latin))
            result += latin;
        else
            result += QLatin1Char('_');
    }
    return result;
}

QString MakeUniqueFolderPath(const QString &BaseFolder, const QString &Name, const QString &Suffix)
{
    const QString base = IncludeTrailingPathDelimiter(BaseFolder);
    QString candidate = base + Name + Suffix + QLatin1Char('/');
    for (int n = 1; DirectoryExists(candidate); ++n)
        candidate = base + Name + QLatin1Char('_') + QString::number(n) + Suffix + QLatin1Char('/');
    return candidate;
}

int32_t FindNearestSizeIndex(const QStringList &Sizes, const QString &Text)
{
    if (Sizes.isEmpty())
        return -1;
    // Only the pixel count matters, not the shape. For 1024x768 (786432) among 640x480, 1280x720
    // and 1920x1080 the distances are 479232, 135168 and 1287168, so index 1 wins.
    const int64_t wanted = Area(Text);
    int32_t best = 0;
    int64_t bestDistance = std::llabs(Area(Sizes.first()) - wanted);
    for (qsizetype i = 1; i < Sizes.size(); ++i) {
        const int64_t distance = std::llabs(Area(Sizes[i]) - wanted);
        if (distance < bestDistance) {
            best = int32_t(i);
            bestDistance = distance;
        }
    }
    return best;
}

bool ContainsTextNoCase(const QString &Part, const QString &Text)
{
    if (Part.isEmpty() || Text.isEmpty())
        return false;
    return Text.toLower().contains(Part.toLower());
}

void DrawBitmap32OnCanvas(TCanvas &Canvas, const TRect &Rect, const TBitmap32 *Picture, int32_t HorzAlign,
                          int32_t VertAlign)
{
    if (!Picture || Picture->Empty())
        return;
    // Offsets are relative to Rect until its corner is added below. A centred picture larger than
    // Rect gets a negative offset and reaches past both sides, as nothing here cuts it to Rect.
    int32_t x = 0, y = 0;
    switch (HorzAlign) {
    case 0:
        x = 2;
        break;
    case 1:
        x = Rect.Width() - Picture->Width() - 2;
        break;
    case 2:
        x = (Rect.Width() - Picture->Width()) / 2;
        break;
    default:
        break;
    }
    switch (VertAlign) {
    case 1:
        y = Rect.Height() - Picture->Height();
        break;
    case 2:
        y = (Rect.Height() - Picture->Height()) / 2;
        break;
    default:
        break;
    }
    x += Rect.Left;
    y += Rect.Top;
    if (Picture->DrawMode() == dmBlend) {
        // The canvas blends source over what it holds, as the picture's blend mode asks.
        if (Picture->MasterAlpha() == 255) {
            Canvas.Draw(x, y, *Picture);
            return;
        }
        // The master alpha is worked into a copy: the colour bits stay and only each pixel's alpha
        // shrinks. An alpha of 128 under a master of 128 becomes 128 * 128 / 255 = 64.
        TBitmap32 faded(Picture->Width(), Picture->Height());
        const uint32_t master = Picture->MasterAlpha();
        const TColor32 *from = Picture->Bits();
        TColor32 *to = faded.Bits();
        for (size_t i = 0, n = size_t(faded.Width()) * size_t(faded.Height()); i < n; ++i)
            to[i] = (from[i] & 0x00FFFFFF) | (((from[i] >> 24) * master / 255) << 24);
        Canvas.Draw(x, y, faded);
        return;
    }
    // The other modes replace what the canvas holds wherever they draw a pixel.
    TBitmap32 shown(Picture->Width(), Picture->Height());
    // Starts fully transparent, so pixels the picture's mode skips let the canvas show through. An
    // opaque picture ignores its own alpha, so the result's alpha is then forced to full.
    shown.Clear(0);
    shown.Draw(0, 0, *Picture);
    if (Picture->DrawMode() == dmOpaque)
        shown.ResetAlpha(0xFF);
    Canvas.Draw(x, y, shown);
}

bool DrawNineSlice(const TBitmap32 &Source, TBitmap32 &Target, int32_t LeftWidth, int32_t RightStart,
                   int32_t TopHeight, int32_t BottomStart)
{
    const int32_t sw = Source.Width(), sh = Source.Height();
    const int32_t tw = Target.Width(), th = Target.Height();
    // The right and bottom borders keep their source size, measured from the target's far edge.
    // Source width 20, RightStart 15 and target width 100 give 100 + 15 - 20 = 95, so the last 5
    // columns stay unstretched.
    const int32_t targetRight = tw + RightStart - sw;
    const int32_t targetBottom = th + BottomStart - sh;
    const int32_t srcX[4] = {0, LeftWidth, RightStart, sw};
    const int32_t dstX[4] = {0, LeftWidth, targetRight, tw};
    const int32_t srcY[4] = {0, TopHeight, BottomStart, sh};
    const int32_t dstY[4] = {0, TopHeight, targetBottom, th};
    for (int row = 0; row < 3; ++row) {
        if (row == 1 && TopHeight == targetBottom)
            continue;
        for (int col = 0; col < 3; ++col) {
            const TRect src = Rect(srcX[col], srcY[row], srcX[col + 1], srcY[row + 1]);
            const TRect dst = Rect(dstX[col], dstY[row], dstX[col + 1], dstY[row + 1]);
            if (src.IsEmpty() || dst.IsEmpty())
                continue;
            Target.Draw(dst, src, Source);
        }
    }
    return true;
}

bool DrawNineSliceMargin(const TBitmap32 &Source, TBitmap32 &Target, int32_t Margin)
{
    // For a source 20 pixels wide and Margin 4 the right border starts at 15 and is 5 wide,
    // against 4 on the left.
    return DrawNineSlice(Source, Target, Margin, Source.Width() - Margin - 1, Margin,
                         Source.Height() - Margin - 1);
}

bool IsChromakeyFormOpen()
{
    return false;
}

bool IsChromakeyMixMusic()
{
    return false;
}

int32_t GetChromakeyMusicVolume()
{
    return 128;
}

bool IsUnnamedToolFormVisible()
{
    return false;
}
