#pragma once
// Process-wide values read by almost every window and engine: the program's folders, the options
// record mirrored by the settings, the closing flag, the screen scale, the known file kinds and the
// output frame-size limiter.
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// Folder of the program file, with a trailing "/"; the shipped data lies beside it.
extern QString ProgramFolder;
// ProgramFolder, or the running program's own folder while it is not set yet (tools, tests).
QString ProgramFolderOrOwn();
// The per-user data folder ("%AppData%/QORV Software/Quorvel/") and the sibling edition's one.
extern QString AppDataFolder;
extern QString SiblingAppDataFolder;
// Set by the main window when it closes; worker threads poll it.
extern std::atomic<bool> AppClosing;
// Screen pixels per inch divided by 96.
extern float ScreenScale;
namespace screenscale
{
// A size in pixels at 96 pixels per inch, on this screen.
int32_t Scaled(int32_t Value);
} // namespace screenscale
// The x87 control word read at start (0 where there is no x87 unit).
extern uint16_t SavedFPUControlWord;
// Name of the temporary subfolder of storyboard items under the per-user data folder.
extern const QString TempFolderName;
// Height to which preview frames are scaled before preview filters run.
extern int32_t MaxFrameFilterHeight;

// The in-memory options. Hint fields hold the negation of their stored "shown" values.
struct TProgramOptions {
    bool TimelineSelectTrack = false;
    QString FVideoPath;
    QString FAudioPath;
    QString FImagePath;
    QString FPathPrj;
    QString FSpeechPath;
    QString FAudioRecordsPath;
    bool TimeLineGetPositionAddFile = false;
    bool UseNewPanelFiles = false;
    bool FormHintHistory = false;
    bool FormHintStretchInFrame = false;
    bool FormHintPanZoomType = false;
    bool FormHintPanZoomRegion = false;
    bool FormHintTextSpeech = false;
    bool FormHintImprove = false;
    int32_t FormOptionsBlurImageNewVisMode = 0;
    bool FormHintPanZoomVideo = false;
    bool FormHintPanZoomPhoto = false;
    int32_t HintPanZoomVideoCnt = 0;
    int32_t HintPanZoomPhotoCnt = 0;
    bool FormHintVideoLayers = false;
    bool AddOneFile = false;
    bool HintStretchInFrame = false;
    bool HintPanZoomFlag = false;
    bool MarkPlayerBlackArea = false;
    bool FKeyAltDown = false;
    bool GPU_Nvidia = false;
    bool GPU_Intel = false;
    bool GPU_Amd = false;
};
extern TProgramOptions ProgramOptions;

// Known file kinds: lower case, leading point included.
extern const QStringList PictureFileExtensions;
extern const QStringList VideoFileExtensions;
extern const QStringList AudioFileExtensions;

// The transitions catalogue: the number shown at each catalogue position, the numbers in the order
// of the icon list, and the transitions whose preview plays a clip from "Transitions/WithVideo/".
extern const std::array<int32_t, 121> TransitionCatalogueNumbers;
extern const std::array<int32_t, 59> TransitionIconNumbers;
extern const std::array<int32_t, 2> VideoTransitionNumbers;
extern const std::array<QString, 2> VideoTransitionFiles;
// Other names the callers use for the catalogue table: its values are drawing styles (1..240) or
// 1000 + v for video-based transition v.
extern const std::array<int32_t, 121> &TransitionStyles;
extern const std::array<int32_t, 121> &TransitionNumbers;
extern const std::array<int32_t, 121> &TransitionEffectTable;

// The drawing style (1..240) of a catalogue index a clip stores: 0..120 through the table, 1000 + v
// through VideoTransitionNumbers. Any other value (a damaged project) gets index 0's style; the
// first such value is logged.
int32_t TransitionStyleOfIndex(int32_t Index);

enum TCreateVideoPreset { CRV_NONE, CRV_AVI, CRV_DVD, CRV_HD, CRV_DEVICES, CRV_INTERNET, CRV_OTHER };

struct TFileProperty {
    int64_t Size = 0;
    TDateTime LastWriteDate = 0.0;
    bool IsVideoFile = false;
};

// One entry of the main window's pending add queue.
struct TNewFileRec {
    int32_t Tag = 0;
    int32_t Number = 0;
    QString FileName;
};

using TArrInt = std::vector<int32_t>;
using PArrInt = TArrInt *;
using TArrInt64 = std::vector<int64_t>;

// Replaces "%NAME%" references with the environment's values.
QString ExpandEnvironmentText(const QString &Text);
// True when the lower-case form of Text equals one of Items exactly (Items must be lower case).
bool IsStrInArray(const QString &Text, const QStringList &Items);
// True when FileName's extension (point included) equals one of Exts, ASCII letters upper-cased.
bool IsFileExtInArray(const QString &FileName, const QStringList &Exts);
bool IsImageFile(const QString &FileName);
bool IsNotImageFile(const QString &FileName);
bool IsAudioFile(const QString &FileName);

// Fits a frame size (X = width, Y = height) into the output limits with its aspect kept. The
// program calls it as (false, 0, 0, true) for the standard output size and as (true, 3840, 2160,
// true) for title and template frames. A size with a zero or negative side is left as it is.
void LimitVideoFrameSize(TPoint &Size, bool UseLimits, int32_t LimitWidth, int32_t LimitHeight,
                         bool PortraitRule);

// Module start and end, called by the program in module order after the log's initialization.
void ConstsInitialization();
void ConstsFinalization();
