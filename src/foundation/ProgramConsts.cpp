/*
 * Keeps the process-wide folders, options and screen scale, and answers questions about transition
 * numbers, file extensions and output frame sizes. ConstsInitialization starts the log, then fills
 * the globals from the running program, its environment and the primary screen; until it has run,
 * the folders are empty and Scaled returns sizes unchanged. TransitionStyleOfIndex turns stored
 * indices into drawing styles through a table built by a constexpr function. The extension tests
 * and the frame limiter depend only on their arguments and fixed lists. ConstsFinalization empties
 * the folders and resets the options but leaves the scale as it is.
 */
#include "src/foundation/ProgramConsts.h"

#include <cmath>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProductInfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <limits>

QString ProgramFolder;
QString AppDataFolder;
QString SiblingAppDataFolder;
std::atomic<bool> AppClosing{false};
float ScreenScale = 1.0f;
uint16_t SavedFPUControlWord = 0;
const QString TempFolderName = QStringLiteral("Temp");
int32_t MaxFrameFilterHeight = 630;
TProgramOptions ProgramOptions;

QString ProgramFolderOrOwn()
{
    // applicationDirPath returns a folder without a closing "/", while ProgramFolder already ends
    // with one; adding it here lets callers append a file name in both cases.
    return ProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                   : ProgramFolder;
}

// IsStrInArray lowers only the text it is given, so an entry written ".PNG" would never match, not
// even a file named "a.PNG".
const QStringList PictureFileExtensions = {
    QStringLiteral(".bmp"),  QStringLiteral(".cur"),  QStringLiteral(".dcm"),   QStringLiteral(".dcx"),
    QStringLiteral(".dib"),  QStringLiteral(".dic"),  QStringLiteral(".dicom"), QStringLiteral(".emf"),
    QStringLiteral(".fax"),  QStringLiteral(".g3f"),  QStringLiteral(".g3n"),   QStringLiteral(".gif"),
    QStringLiteral(".hdp"),  QStringLiteral(".icb"),  QStringLiteral(".ico"),   QStringLiteral(".iev"),
    QStringLiteral(".j2c"),  QStringLiteral(".j2k"),  QStringLiteral(".jif"),   QStringLiteral(".jp2"),
    QStringLiteral(".jpc"),  QStringLiteral(".jpe"),  QStringLiteral(".jpeg"),  QStringLiteral(".jpg"),
    QStringLiteral(".lyr"),  QStringLiteral(".pbm"),  QStringLiteral(".pcx"),   QStringLiteral(".pgm"),
    QStringLiteral(".pix"),  QStringLiteral(".png"),  QStringLiteral(".ppm"),   QStringLiteral(".psd"),
    QStringLiteral(".pxm"),  QStringLiteral(".rle"),  QStringLiteral(".targa"), QStringLiteral(".tga"),
    QStringLiteral(".tif"),  QStringLiteral(".tiff"), QStringLiteral(".v2"),    QStringLiteral(".vda"),
    QStringLiteral(".vst"),  QStringLiteral(".wbmp"), QStringLiteral(".wdp"),   QStringLiteral(".xif"),
    QStringLiteral(".heic"),
};

const QStringList VideoFileExtensions = {
    QStringLiteral(".avi"),    QStringLiteral(".mpg"),  QStringLiteral(".mpeg"),  QStringLiteral(".vob"),
    QStringLiteral(".3gp"),    QStringLiteral(".3g2"),  QStringLiteral(".mp4"),   QStringLiteral(".m4v"),
    QStringLiteral(".flv"),    QStringLiteral(".f4v"),  QStringLiteral(".mkv"),   QStringLiteral(".mov"),
    QStringLiteral(".wmv"),    QStringLiteral(".asf"),  QStringLiteral(".avm"),   QStringLiteral(".nsv"),
    QStringLiteral(".ogm"),    QStringLiteral(".rm"),   QStringLiteral(".rmvbi"), QStringLiteral(".dv"),
    QStringLiteral(".vro"),    QStringLiteral(".mts"),  QStringLiteral(".m2ts"),  QStringLiteral(".m2t"),
    QStringLiteral(".mod"),    QStringLiteral(".ts"),   QStringLiteral(".mtv"),   QStringLiteral(".h261"),
    QStringLiteral(".h263"),   QStringLiteral(".hevc"), QStringLiteral(".iv8"),   QStringLiteral(".mjpeg"),
    QStringLiteral(".mlv"),    QStringLiteral(".mv"),   QStringLiteral(".mvi"),   QStringLiteral(".vc1"),
    QStringLiteral(".vfwcap"), QStringLiteral(".wtv"),  QStringLiteral(".avshd"), QStringLiteral(".divx"),
    QStringLiteral(".qt"),     QStringLiteral(".mxf"),  QStringLiteral(".webm"),  QStringLiteral(".avs"),
    QStringLiteral(".rmvb"),   QStringLiteral(".vid"),
};

const QStringList AudioFileExtensions = {
    QStringLiteral(".aac"),  QStringLiteral(".ac3"), QStringLiteral(".ape"), QStringLiteral(".dts"),
    QStringLiteral(".flac"), QStringLiteral(".m4a"), QStringLiteral(".mka"), QStringLiteral(".mp2"),
    QStringLiteral(".mp3"),  QStringLiteral(".mpa"), QStringLiteral(".mpc"), QStringLiteral(".ofr"),
    QStringLiteral(".ogg"),  QStringLiteral(".ra"),  QStringLiteral(".tta"), QStringLiteral(".wav"),
    QStringLiteral(".wma"),
};

namespace
{

// 57 listed numbers, 62 from the run 179..240 and two video entries make 121. Clips store
// positions in this table, so inserting a number anywhere but at the end changes what saved
// indices mean. The array length must follow the contents: too few entries would leave zeros at
// the end.
constexpr std::array<int32_t, 121> MakeCatalogueNumbers()
{
    constexpr int32_t head[] = {119, 128, 84,  80,  58, 110, 16,  169, 138, 143, 168, 133, 134, 130, 129,
                                144, 116, 120, 31,  15, 32,  14,  135, 136, 132, 131, 77,  65,  66,  76,
                                127, 126, 124, 125, 17, 137, 114, 115, 11,  12,  28,  29,  10,  27,  37,
                                36,  35,  38,  52,  53, 54,  57,  56,  178, 177, 153, 167};
    static_assert(std::size(head) == 57);
    std::array<int32_t, 121> result{};
    size_t i = 0;
    for (int32_t n : head)
        result[i++] = n;
    for (int32_t n = 179; n <= 240; ++n)
        result[i++] = n;
    // These land at positions 119 and 120 and point to entries 0 and 1 of VideoTransitionNumbers;
    // they are not drawing styles themselves.
    result[i++] = 1000;
    result[i++] = 1001;
    return result;
}

// Ten single numbers and runs of 6, 39 and 4 fill the 59 places. Numbers between the runs, such as
// 27 and 67, are left out.
constexpr std::array<int32_t, 59> MakeIconNumbers()
{
    std::array<int32_t, 59> result{};
    size_t i = 0;
    for (int32_t n : {1, 2, 5, 7, 8, 9, 11, 12, 13, 14})
        result[i++] = n;
    for (int32_t n = 21; n <= 26; ++n)
        result[i++] = n;
    for (int32_t n = 28; n <= 66; ++n)
        result[i++] = n;
    for (int32_t n = 68; n <= 71; ++n)
        result[i++] = n;
    return result;
}

// Round with halves to even, kept inside the 32-bit range.
int32_t RoundInt32(double Value)
{
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    // The clamp has to come before the cast, because converting a double outside the int32_t range
    // is undefined behaviour.
    return static_cast<int32_t>(Round(std::clamp(Value, lo, hi)));
}

QString ProgramFileFolder()
{
    QString folder;
    // applicationDirPath needs an application object, so without one the path comes from the link
    // /proc/self/exe. Dropping the last section turns "/opt/app/run" into "/opt/app".
    if (QCoreApplication::instance() != nullptr)
        folder = QCoreApplication::applicationDirPath();
    else
        folder =
            QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
    return IncludeTrailingPathDelimiter(folder);
}

uint16_t ReadFPUControlWord()
{
#if defined(__x86_64__) || defined(__i386__)
    uint16_t word = 0;
    // fnstcw only stores the control word, so reading it changes no rounding or precision setting.
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
#else
    return 0;
#endif
}

} // namespace

const std::array<int32_t, 121> TransitionCatalogueNumbers = MakeCatalogueNumbers();
const std::array<int32_t, 59> TransitionIconNumbers = MakeIconNumbers();
// Paired by position with VideoTransitionFiles, so both need the same order and length; the
// position is also the v in 1000 + v.
const std::array<int32_t, 2> VideoTransitionNumbers = {179, 119};
const std::array<QString, 2> VideoTransitionFiles = {QStringLiteral("Particle Swirl 1.flv"),
                                                     QStringLiteral("transition1.mov")};
const std::array<int32_t, 121> &TransitionStyles = TransitionCatalogueNumbers;
const std::array<int32_t, 121> &TransitionNumbers = TransitionCatalogueNumbers;
const std::array<int32_t, 121> &TransitionEffectTable = TransitionCatalogueNumbers;

int32_t TransitionStyleOfIndex(int32_t Index)
{
    constexpr int32_t VideoBase = 1000;
    // Stored video-based indices and the table's video entries share the 1000 + v form.
    const bool inTable = Index >= 0 && Index < int32_t(TransitionCatalogueNumbers.size());
    // Index 0 gives 119 and Index 57 gives 179 straight from the table. Index 119 reads 1000 and
    // so becomes VideoTransitionNumbers[0], which is 179, just as a stored 1000 does.
    const int32_t value = inTable ? TransitionCatalogueNumbers[size_t(Index)] : Index;
    // An index outside the table is still in value unchanged, so inTable is needed here: 200 must
    // not pass for style 200, but goes on to the fallback.
    if (inTable && value >= 1 && value < VideoBase)
        return value;
    if (value >= VideoBase && value - VideoBase < int32_t(VideoTransitionNumbers.size()))
        return VideoTransitionNumbers[size_t(value - VideoBase)];
    // One line is enough to point at a damaged project; a project of thousands of clips would
    // otherwise fill the log.
    static std::atomic<bool> logged{false};
    // exchange sets the flag and returns its old value in one step, so only one of several threads
    // can see false and write the line.
    if (!logged.exchange(true) && AppLog != nullptr)
        AppLog->LogW(QStringLiteral("TransitionStyleOfIndex: unknown transition index %1").arg(Index));
    return TransitionCatalogueNumbers[0];
}

QString ExpandEnvironmentText(const QString &Text)
{
    return ExpandEnvironmentStrings(Text);
}

bool IsStrInArray(const QString &Text, const QStringList &Items)
{
    const QString lower = Text.toLower();
    return std::any_of(Items.begin(), Items.end(), [&](const QString &item) { return item == lower; });
}

bool IsFileExtInArray(const QString &FileName, const QStringList &Exts)
{
    // Both sides are upper-cased, so unlike IsStrInArray this accepts lists in either case.
    const QString ext = UpperCase(ExtractFileExt(FileName));
    return std::any_of(Exts.begin(), Exts.end(), [&](const QString &item) { return UpperCase(item) == ext; });
}

bool IsImageFile(const QString &FileName)
{
    const QString ext = ExtractFileExt(FileName);
    return !ext.isEmpty() && IsStrInArray(ext, PictureFileExtensions);
}

bool IsNotImageFile(const QString &FileName)
{
    // Also true for a name without an extension, so a true result does not mean the file is a
    // video or a sound.
    return !IsImageFile(FileName);
}

bool IsAudioFile(const QString &FileName)
{
    const QString ext = ExtractFileExt(FileName);
    return !ext.isEmpty() && IsStrInArray(ext, AudioFileExtensions);
}

void LimitVideoFrameSize(TPoint &Size, bool UseLimits, int32_t LimitWidth, int32_t LimitHeight,
                         bool PortraitRule)
{
    const int32_t W = Size.X;
    const int32_t H = Size.Y;
    // Without both sides there is no aspect to keep.
    if (W <= 0 || H <= 0)
        return;
    // Without PortraitRule both wide and tall frames take this branch. With it, square frames join
    // the tall ones below.
    if (!PortraitRule || W > H) {
        int32_t h = std::min(H, 2160);
        // Small frames are enlarged, not only large ones reduced: without limits 640x480 becomes
        // 960x720.
        h = UseLimits ? std::max(h, LimitHeight) : std::max(h, 720);
        // The product is formed in double, where it cannot overflow as a 32-bit one could.
        int32_t w = RoundInt32(double(h) * W / H);
        // With limits 3840 and 2160, a 1920x800 frame first becomes 5184x2160, which is too wide,
        // and ends as 3840x1600. The height is derived again from the original sides, so the
        // earlier rounding is not carried along.
        if (UseLimits && w > LimitWidth) {
            w = LimitWidth;
            h = RoundInt32(double(w) * H / W);
        }
        Size = {w, h};
        return;
    }
    // Here the width is chosen first and the height follows. Without limits 1080x1920 stays as it
    // is; with limits 3840 and 2160 it grows to 3840x6827, and the next step brings it down to
    // 1215x2160.
    int32_t w = UseLimits ? std::max(std::min(W, 3840), LimitWidth) : std::max(std::min(W, 2160), 720);
    int32_t h = RoundInt32(double(w) * H / W);
    // This ceiling holds with and without limits: 2160x3840 without limits also ends as 1215x2160.
    if (h >= 2160) {
        h = 2160;
        w = RoundInt32(2160.0 / H * W);
    }
    if (UseLimits && h > LimitHeight) {
        h = LimitHeight;
        w = RoundInt32(double(h) * W / H);
    }
    Size = {w, h};
}

void ConstsInitialization()
{
    // Has to come first, as the next line uses AppLog without a null test.
    AppLogInitialization();
    AppLog->LogI(QStringLiteral("wz_Consts: initialization bgn"));
    AppClosing = false;
    ProgramFolder = ProgramFileFolder();
    // The closing "/" is part of the value, so file names can be appended directly.
    AppDataFolder =
        ExpandEnvironmentText(QStringLiteral("%AppData%")) + QStringLiteral("/QORV Software/Quorvel/");
    SiblingAppDataFolder =
        ExpandEnvironmentText(QStringLiteral("%AppData%")) + QStringLiteral("/QORV Software/Plavicoretta/");
    ScreenScale = 1.0f;
    // The GUI application object must exist before this call; in a process without one the scale
    // stays 1.0. A screen of 120 logical dots per inch gives 1.25.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            ScreenScale = static_cast<float>(screen->logicalDotsPerInch() / 96.0);
    }
    SavedFPUControlWord = ReadFPUControlWord();
    AppLog->LogI(QStringLiteral("wz_Consts: initialization end"));
    // Zeroed until the main window loads the settings.
    ProgramOptions = TProgramOptions();
    ProgramOptions.FKeyAltDown = false;
}

void ConstsFinalization()
{
    // From here on ProgramFolderOrOwn falls back to the application's own folder.
    ProgramFolder.clear();
    AppDataFolder.clear();
    SiblingAppDataFolder.clear();
    ExceptionTrail.Clear();
    ProgramOptions = TProgramOptions();
}

int32_t screenscale::Scaled(int32_t Value)
{
    // lround takes halves away from zero: 3 at scale 1.5 is 4.5 and gives 5, where RoundInt32
    // would give 4.
    return int32_t(std::lround(Value * double(ScreenScale)));
}
