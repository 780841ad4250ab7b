#pragma once
// Small stateless routines shared by the save-video wizard, its expert settings and the DVD steps:
// frame-size texts, locale-safe numbers, user folders, file and folder names and two drawing helpers
// for the wizard's skinned look.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>

class TBitmap32;
class TCanvas;
struct TRect;

// "1280x720", also with "-", a Cyrillic "х" or "*" between the numbers; a part that is not an
// integer gives its default, a text without a separator gives both defaults.
std::pair<int32_t, int32_t> ParseFrameSizeText(const QString &Text, int32_t DefaultWidth,
                                               int32_t DefaultHeight);
QString FrameSizeToText(int32_t Width, int32_t Height);
// Accepts "." as the decimal separator whatever the locale.
float TextToSingleDef(const QString &Text, float Default);

// The user folders the export asks for.
enum class TSystemFolder { Videos, Home };
// Path of the folder with a trailing "/"; false when it does not exist.
bool GetSystemFolderPath(TSystemFolder Folder, QString &Path);

// Cyrillic letters transliterated, blanks, other non-ASCII and shell-unsafe characters made "_".
QString MakeSafeFileName(const QString &Text);
// Base/Name+Suffix/, or Base/Name_N+Suffix/ for the first N = 1, 2, ... that does not exist yet.
// Nothing is created.
QString MakeUniqueFolderPath(const QString &BaseFolder, const QString &Name, const QString &Suffix);
// Index of the "WxH" entry whose area is nearest to that of Text (the earlier on a tie); -1 when empty.
int32_t FindNearestSizeIndex(const QStringList &Sizes, const QString &Text);
// Case-insensitive; false when either text is empty.
bool ContainsTextNoCase(const QString &Part, const QString &Text);

// Horizontal alignment 0 left (2 pixels in), 1 right (2 pixels in), 2 centre; vertical 0 top,
// 1 bottom, 2 centre. The picture is drawn with its own draw mode; nothing without a picture.
void DrawBitmap32OnCanvas(TCanvas &Canvas, const TRect &Rect, const TBitmap32 *Picture, int32_t HorzAlign,
                          int32_t VertAlign);
// Draws Source over the whole of Target in nine pieces: corners keep their size, edges stretch in one
// direction, the centre in both. RightStart and BottomStart are source coordinates.
bool DrawNineSlice(const TBitmap32 &Source, TBitmap32 &Target, int32_t LeftWidth, int32_t RightStart,
                   int32_t TopHeight, int32_t BottomStart);
// The same with an even margin; the right and bottom borders are one pixel wider.
bool DrawNineSliceMargin(const TBitmap32 &Source, TBitmap32 &Target, int32_t Margin);

// Asked by the render engine and the main window about tool windows this program does not have;
// the answers are constant.
bool IsChromakeyFormOpen();
bool IsChromakeyMixMusic();
int32_t GetChromakeyMusicVolume();
bool IsUnnamedToolFormVisible();
