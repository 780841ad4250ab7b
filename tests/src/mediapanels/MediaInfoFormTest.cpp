// The information window's text: a PAL 16:9 clip in English and Russian, German with numbered
// streams and aspect fallbacks, the named proportions, picture headers, a real clip's profile, pixel
// format and tags, and the values in one column.
#include "src/mediapanels/MediaInfoForm.h"

#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/Languages.h"
#include "src/foundation/StringTable.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/imageio/Fixtures.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Takes a u"" literal, read up to its terminating zero, so the Cyrillic texts below are UTF-16 in
// the program and can be joined to a QString such as the file path.
QString R(const char16_t *Text)
{
    return QString::fromUtf16(Text);
}

// The memo's lines, one string per line, so a failure prints the text.
std::vector<std::string> MemoLines(const TInfoForm &Form)
{
    // Reads the memo through its own line list rather than one joined text. An empty memo gives an
    // empty vector, which the check on missing settings relies on.
    std::vector<std::string> lines;
    for (int32_t i = 0; i < Form.InfoMemo->Lines().Count(); ++i)
        lines.push_back(Form.InfoMemo->Lines()[i].toStdString());
    return lines;
}

// Brings expected texts to the same UTF-8 strings that MemoLines returns, so EXPECT_EQ compares
// two vectors and a mismatch prints readable text instead of QString internals.
std::vector<std::string> Lines(const QStringList &List)
{
    std::vector<std::string> lines;
    for (const QString &l : List)
        lines.push_back(l.toStdString());
    return lines;
}

// The language the texts and tab widths follow: English from its file, any other index with the
// built-in (Russian) texts.
class TLanguage
{
public:
    // The order counts: the language file is loaded, the index is set, the string table goes back
    // to its built-in texts, and FillStringTable runs last. Resetting after FillStringTable would
    // wipe out whatever it had put in the table.
    explicit TLanguage(int32_t Index)
    {
        LoadLanguageFile(Index == LANG_ENGLISH ? LANG_ENGLISH : LANG_CUSTOM);
        // Set apart from the load, because Russian and German both load LANG_CUSTOM and differ
        // here by their index alone.
        LanguageIndex = Index;
        BuiltInTexts();
        FillStringTable();
    }
    // The string table outlives this object, so the built-in texts are put back for whichever test
    // runs next.
    ~TLanguage()
    {
        LoadLanguageFile(LANG_CUSTOM);
        BuiltInTexts();
    }

private:
    // Writes through the Text pointer of the table's entries, so the program's own strings change
    // in place and nothing from an earlier language is left in them.
    static void BuiltInTexts()
    {
        for (const TStringTableEntry &e : StringTableEntries())
            *e.Text = e.BuiltIn.toString();
    }
    // As a member it is constructed before the constructor's body and destroyed after the
    // destructor's, so both LoadLanguageFile calls run while it is in force.
    testsupport::ProgramFolderScope Folder;
};

// A 720x576 H.264 clip at 16:9 with AAC sound, 1.5 KB on disk, as the decoder reports it.
TEncodingSettings PalClip(const QString &File)
{
    // The values are picked for their edge cases, and several tests start from this clip and
    // change a few fields. The file itself is not created here: a test that wants a real size on
    // disk writes it first.
    TEncodingSettings s;
    TInputInfo &in = s.InputInfo;
    in.FileName = File;
    in.FormatName = QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2");
    in.FileWidth = 720;
    // The height as shown, not as stored: 720 * 9 / 16 = 405, while the stream below keeps its 576
    // coded lines.
    in.FileHeigth = 405;
    // In microseconds: 65'400'000 is 65.4 seconds, shown as 00:01:05.400.
    in.FileStreamInfo.Duration = 65'400'000;
    // Just below the next thousand, to show that rates are cut and not rounded: 1'234'999 becomes
    // 1234 Kbit. The video stream's 1'100'500 becomes 1100 in the same way.
    in.FileStreamInfo.BitRate = 1'234'999;
    // The spaces around the author are trimmed in the window, and a title made of spaces alone
    // gets no line.
    in.FileStreamInfo.Author = QStringLiteral("  Home video ");
    in.FileStreamInfo.Title = QStringLiteral("   ");
    in.FileStreamInfo.Year = 2019;
    TVideoStreamInfo v;
    v.CodecName = QStringLiteral("h264");
    v.BitRate = 1'100'500;
    v.Width = 720;
    v.Height = 576;
    // The fraction and the float below state the same proportion. The German test sets them apart
    // to show which one is used for what.
    v.DAR = {16, 9};
    v.DisplayAspectRatio = 16.0f / 9.0f;
    v.FrameRate = {25, 1};
    v.Language = QStringLiteral("eng");
    in.VideoStreams.push_back(v);
    TAudioStreamInfo a;
    a.CodecName = QStringLiteral("aac");
    a.BitRate = 128'000;
    a.Channels = 2;
    a.SampleRate = 48000;
    a.Language = QStringLiteral("eng");
    in.AudioStreams.push_back(a);
    return s;
}

} // namespace

TEST(MediaInfoForm, APalClipListsItsStreamsLineByLineInEnglishAndRussian)
{
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("pal169.mp4"));
    // 1536 bytes / 1024 gives the "1.50 KB" expected below.
    testsupport::WriteFileBytes(file, QByteArray(1536, 'x'));
    const TEncodingSettings clip = PalClip(file);
    {
        // Declared before the form, so the language is in place when the form is built and is put
        // back only after the form is gone.
        TLanguage english(LANG_ENGLISH);
        TInfoForm form(nullptr);
        form.LoadInfo(&clip, true);
        // The two frame sizes come from different fields. The file's line, with spaces around the
        // x, shows FileWidth and FileHeigth; the stream's line works its height out from the
        // aspect, 720 * 9 / 16 = 405, instead of showing the stored 576. With one stream of a kind
        // its heading has no number.
        EXPECT_EQ(MemoLines(form), Lines(QStringList{
                                       "File name:\t" + file,
                                       "Format:\tmov,mp4,m4a,3gp,3g2,mj2",
                                       "Duration:\t00:01:05.400",
                                       "File size:\t1.50 KB",
                                       "Overall bitrate:\t1234 Kbit",
                                       "Frame size:\t720 x 405",
                                       "Author:\tHome video",
                                       "Year:\t2019",
                                       "",
                                       "Video stream",
                                       "Codec:\th264",
                                       "Bitrate:\t1100 Kbit",
                                       "Frame size:\t720x405",
                                       "Aspect ratio:\t16:9",
                                       "Frame rate:\t25.00 fps",
                                       "Language:\teng",
                                       "",
                                       "Audio stream",
                                       "Codec:\taac",
                                       "Bitrate:\t128 Kbit",
                                       "Channels:\t2",
                                       "Sample rate:\t48000",
                                       "Language:\teng",
                                   }));
        EXPECT_EQ(form.Caption(), QStringLiteral("Information"));
    }
    {
        TLanguage russian(LANG_RUSSIAN);
        TInfoForm form(nullptr);
        form.LoadInfo(&clip, true);
        EXPECT_EQ(MemoLines(form), Lines(QStringList{
                                       R(u"Имя файла:\t") + file,
                                       R(u"Формат:\tmov,mp4,m4a,3gp,3g2,mj2"),
                                       R(u"Длительность:\t00:01:05.400"),
                                       R(u"Размер файла:\t1.50 КБ"),
                                       R(u"Общий битрейт:\t1234 Кбит"),
                                       R(u"Размер кадра:\t720 x 405"),
                                       R(u"Автор:\tHome video"),
                                       R(u"Год издания:\t2019"),
                                       QString(),
                                       R(u"Видеопоток"),
                                       R(u"Кодек:\th264"),
                                       R(u"Битрейт:\t1100 Кбит"),
                                       R(u"Размер кадра:\t720x405"),
                                       R(u"Соотношение сторон:\t16:9"),
                                       R(u"Частота кадров:\t25.00 кадров\\сек."),
                                       R(u"Язык:\teng"),
                                       QString(),
                                       R(u"Аудиопоток"),
                                       R(u"Кодек:\taac"),
                                       R(u"Битрейт:\t128 Кбит"),
                                       R(u"Количество каналов:\t2"),
                                       R(u"Частота дискретизации:\t48000"),
                                       R(u"Язык:\teng"),
                                   }));
        EXPECT_EQ(form.Caption(), R(u"Информация"));

        // Without IsVideo only the file's own lines; without settings nothing at all.
        TInfoForm brief(nullptr);
        // Null settings are accepted and leave the memo empty. The same form is then filled by the
        // next call, so a form can be loaded more than once.
        brief.LoadInfo(nullptr, true);
        EXPECT_TRUE(MemoLines(brief).empty());
        // The duration, the overall bitrate, the author and the year go as well as the streams:
        // four lines remain.
        brief.LoadInfo(&clip, false);
        EXPECT_EQ(MemoLines(brief),
                  Lines(QStringList{R(u"Имя файла:\t") + file, R(u"Формат:\tmov,mp4,m4a,3gp,3g2,mj2"),
                                    R(u"Размер файла:\t1.50 КБ"), R(u"Размер кадра:\t720 x 405")}));
    }
}

TEST(MediaInfoForm, GermanTabsNumberedStreamsAndAspectFallbacks)
{
    testsupport::TempDir dir;
    // This file is never written, so its size is expected as 0.00 and the rest of the text still
    // appears.
    TEncodingSettings s = PalClip(dir.file(QStringLiteral("gone.mkv")));
    s.InputInfo.FileStreamInfo.Author.clear();
    // A year of 1 counts as no year: the expected lines have none.
    s.InputInfo.FileStreamInfo.Year = 1;
    // A full-HD stream whose aspect is unknown, and a scope one whose fraction is too large to show.
    TVideoStreamInfo hd = s.InputInfo.VideoStreams.front();
    hd.Width = 1920;
    hd.Height = 1080;
    // With neither a fraction nor a ratio, the stored size decides: it stays 1920x1080, and 1920 /
    // 1080 is named 16:9.
    hd.DAR = {0, 0};
    hd.DisplayAspectRatio = 0.0f;
    // 30000 / 1001 is shown as 29.97.
    hd.FrameRate = {30000, 1001};
    hd.Language = QStringLiteral("  ");
    TVideoStreamInfo scope = hd;
    // The height comes from the fraction, 1920 * 67 / 160 = 804, whereas 1920 / 2.39 would give
    // 803. The aspect line shows the float, 2.39, in place of 160:67.
    scope.DAR = {160, 67};
    scope.DisplayAspectRatio = 2.39f;
    // A zero denominator must not be divided by; the rate is shown as 0.00.
    scope.FrameRate = {0, 0};
    // Two streams of a kind make the headings count from 1. The blank line stands before a kind of
    // stream, not between streams of the same kind.
    s.InputInfo.VideoStreams = {hd, scope};
    s.InputInfo.AudioStreams.push_back(s.InputInfo.AudioStreams.front());
    s.InputInfo.AudioStreams.back().Channels = 6;
    s.InputInfo.AudioStreams.back().Language.clear();

    // TLanguage loads a file for English alone, so the expected texts stay Russian although the
    // index is German.
    TLanguage german(LANG_GERMAN);
    TInfoForm form(nullptr);
    form.LoadInfo(&s, true);
    const std::vector<std::string> lines = MemoLines(form);
    // Stops the test here if the text is too short, since begin() + 3 below would otherwise run
    // past the end. The three lines left out are the name, the format and the duration.
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()),
              Lines(QStringList{
                  R(u"Размер файла:\t0.00 КБ"),
                  R(u"Общий битрейт:\t1234 Кбит"),
                  R(u"Размер кадра:\t720 x 405"),
                  QString(),
                  R(u"Видеопоток 1"),
                  R(u"Кодек:\th264"),
                  R(u"Битрейт:\t1100 Кбит"),
                  R(u"Размер кадра:\t1920x1080"),
                  R(u"Соотношение сторон:\t16:9"),
                  R(u"Частота кадров:\t29.97 кадров\\сек."),
                  R(u"Видеопоток 2"),
                  R(u"Кодек:\th264"),
                  R(u"Битрейт:\t1100 Кбит"),
                  R(u"Размер кадра:\t1920x804"),
                  R(u"Соотношение сторон:\t2.39"),
                  R(u"Частота кадров:\t0.00 кадров\\сек."),
                  QString(),
                  R(u"Аудиопоток 1"),
                  R(u"Кодек:\taac"),
                  R(u"Битрейт:\t128 Кбит"),
                  R(u"Количество каналов:\t2"),
                  R(u"Частота дискретизации:\t48000"),
                  R(u"Язык:\teng"),
                  R(u"Аудиопоток 2"),
                  R(u"Кодек:\taac"),
                  R(u"Битрейт:\t128 Кбит"),
                  R(u"Количество каналов:\t6"),
                  R(u"Частота дискретизации:\t48000"),
              }));
}

// A rate the decoder does not know (a stream of a Matroska file, say) gets no line rather than a
// "0 Kbit" that reads as a measured one.
TEST(MediaInfoForm, AnUnknownBitRateHasNoLine)
{
    testsupport::TempDir dir;
    TEncodingSettings s = PalClip(dir.file(QStringLiteral("clip.mkv")));
    // Both -1 and 0 stand for an unknown rate, and the file, the video and the audio rate are all
    // covered.
    s.InputInfo.FileStreamInfo.BitRate = -1;
    s.InputInfo.VideoStreams.front().BitRate = -1;
    s.InputInfo.AudioStreams.front().BitRate = 0;
    TLanguage english(LANG_ENGLISH);
    TInfoForm form(nullptr);
    form.LoadInfo(&s, true);
    const std::vector<std::string> lines = MemoLines(form);
    // Searched without its first letter, so that "Bitrate" and "Overall bitrate" both match.
    for (const std::string &line : lines)
        EXPECT_EQ(line.find("itrate"), std::string::npos) << line;
    // The streams' other lines must still be there; an empty memo would pass the loop above.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Codec:\th264"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Channels:\t2"), lines.end());
}

TEST(MediaInfoForm, AspectRatioTextNamesOnlyNearbyProportions)
{
    // A ratio of zero or less means unknown, and the text is then worked out from the size: 3000 /
    // 2000 = 1.5 is named 15:10. A positive ratio is enough without a size. With neither, the
    // result is 0.00 and no division by the zero height. The rows at 1.02 and 1.05 enclose the
    // limit for the name 1:1.
    const struct {
        float Ratio;
        int32_t W, H;
        const char *Text;
    } cases[] = {
        {-1.0f, 1920, 1080, "16:9"},
        {0.0f, 1920, 1080, "16:9"},
        {-1.0f, 4000, 3000, "4:3"},
        {-1.0f, 3000, 2000, "15:10"},
        {-1.0f, 2590, 1000, "2.59"},
        {2.39f, 0, 0, "2.39"},
        {1.25f, 0, 0, "5:4"},
        {1.6f, 0, 0, "16:10"},
        {1.375f, 0, 0, "11:8"},
        {1.01f, 0, 0, "1:1"},
        {1.02f, 0, 0, "1:1"},
        // Near 1 only: a 1.15 ratio and a portrait picture are no longer named 1:1.
        {1.15f, 0, 0, "1.15"},
        {1.05f, 0, 0, "1.05"},
        {-1.0f, 3000, 4000, "0.75"},
        {-1.0f, 0, 0, "0.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AspectRatioText(c.Ratio, c.W, c.H), QString::fromLatin1(c.Text))
            << c.Ratio << " " << c.W << "x" << c.H;

    // The separator is global to the program, so it is saved and put back. EXPECT_EQ lets the test
    // go on after a mismatch, so the last line restores it even then; an ASSERT would leave the
    // comma for later tests.
    const QChar saved = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    EXPECT_EQ(AspectRatioText(-1.0f, 2590, 1000), QStringLiteral("2,59"));
    FormatSettings.DecimalSeparator = saved;
}

TEST(MediaInfoForm, PicturesShowTypeSizeProportionAndResolution)
{
    testsupport::TempDir dir;
    QImage photo = fixtures::Quadrants(400, 300);
    // 11811 dots per metre * 0.0254 = 299.9994, which is shown as 300 DPI.
    photo.setDotsPerMeterX(11811);
    photo.setDotsPerMeterY(11811);
    // Orientation 6 asks for a quarter turn, so the stored 400x300 is seen as 300x400. The same
    // bytes go into both JPEG files, which leaves the extension as their one difference.
    const QByteArray turned = fixtures::JpegWithOrientation(photo, 6);
    const QString jpg = dir.file(QStringLiteral("turned.jpg"));
    const QString jpeg = dir.file(QStringLiteral("turned.jpeg"));
    const QString wide = dir.file(QStringLiteral("wide.png"));
    const QString odd = dir.file(QStringLiteral("odd.png"));
    testsupport::WriteFileBytes(jpg, turned);
    testsupport::WriteFileBytes(jpeg, turned);
    // 259 and 100 share no factor, and 2.59 stands alone. 300 and 260 divide by 20, so the next
    // picture gets its reduced fraction too: 1.15 (15:13).
    testsupport::WriteFileBytes(wide, fixtures::Encode(fixtures::Quadrants(259, 100), "png"));
    testsupport::WriteFileBytes(odd, fixtures::Encode(fixtures::Quadrants(300, 260), "png"));

    TLanguage english(LANG_ENGLISH);
    const struct {
        QString File;
        QStringList Lines;
    } cases[] = {
        // Only a ".jpg" is turned by its orientation tag.
        {jpg, {"File type:\tJPEG", "Frame size:\t300x400", "Aspect ratio:\t0.75 (3:4)", "DPI:\t300"}},
        {jpeg, {"File type:\tJPEG", "Frame size:\t400x300", "Aspect ratio:\t4:3", "DPI:\t300"}},
        {wide, {"File type:\tPNG", "Frame size:\t259x100", "Aspect ratio:\t2.59", "DPI:\t96"}},
        {odd, {"File type:\tPNG", "Frame size:\t300x260", "Aspect ratio:\t1.15 (15:13)", "DPI:\t96"}},
    };
    for (const auto &c : cases) {
        TInfoForm form(nullptr);
        form.LoadImageFileInfo(c.File);
        EXPECT_EQ(MemoLines(form), Lines(c.Lines)) << c.File.toStdString();
    }

    // A file that is no picture has no size and so no proportion line.
    const QString junk = dir.file(QStringLiteral("junk.png"));
    testsupport::WriteFileBytes(junk, "not a picture");
    TInfoForm form(nullptr);
    form.LoadImageFileInfo(junk);
    const std::vector<std::string> lines = MemoLines(form);
    // Must hold before lines[1] and lines[2] are read.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Frame size:\t0x0");
    // A test for the start of the line: rfind from position 0 can match nowhere else. The DPI
    // figure itself is left open for a file without a header.
    EXPECT_EQ(lines[2].rfind("DPI:", 0), 0u);
}

TEST(MediaInfoForm, TheTextCanBeSelectedButNotEdited)
{
    TInfoForm form(nullptr);
    // The cast gives null if the memo is built on another widget, and the assertion below then
    // ends the test before the pointer is used.
    const auto *edit = qobject_cast<QPlainTextEdit *>(form.InfoMemo->Widget());
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(form.InfoMemo->ReadOnly());
    // A caret of zero width is invisible, so the text does not look editable while the mouse can
    // still select it for copying.
    EXPECT_EQ(edit->cursorWidth(), 0);
    EXPECT_TRUE(edit->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_FALSE(edit->textInteractionFlags() & Qt::TextEditable);
    EXPECT_GT(edit->tabStopDistance(), 0);
}

// A real clip lists its codec profile, its pixel format and every tag the decoder reads, its length
// to the millisecond; every value starts at the one tab stop, past the widest label, and long lines
// wrap rather than scroll sideways.
TEST(MediaInfoForm, AClipShowsItsProfilePixelFormatAndTagsInOneColumn)
{
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("tagged.mp4"));
    // The profile has to come from a real H.264 stream, as no field filled in below names one.
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=s=160x90:r=25:d=1"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-profile:v"), QStringLiteral("high"), QStringLiteral("-pix_fmt"),
         QStringLiteral("yuv420p"), QStringLiteral("-metadata"), QStringLiteral("genre=Home"),
         QStringLiteral("-metadata"), QStringLiteral("track=3")},
        file));
    // The settings still say 65.4 seconds although the clip lasts one, so the expected duration
    // shows that the length is taken from the settings and not read from the file again.
    TEncodingSettings clip = PalClip(file);
    clip.InputInfo.FileStreamInfo.Genre = QStringLiteral("Home");
    clip.InputInfo.FileStreamInfo.Track = 3;
    // Zero is a real pixel format and therefore cannot double as "unknown".
    clip.InputInfo.VideoStreams.front().PixFmt = 0; // yuv420p
    TLanguage english(LANG_ENGLISH);
    TInfoForm form(nullptr);
    form.LoadInfo(&clip, true);
    const std::vector<std::string> lines = MemoLines(form);
    for (const char *line : {"Duration:\t00:01:05.400", "Genre:\tHome", "Track number:\t3", "Profile:\tHigh",
                             "Pixel format:\tyuv420p"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(line)), lines.end()) << line;

    const auto *edit = qobject_cast<QPlainTextEdit *>(form.InfoMemo->Widget());
    ASSERT_NE(edit, nullptr);
    // Measured with the memo's own font, since the tab stop is a distance in pixels and another
    // font would make the comparison meaningless.
    const QFontMetrics metrics(edit->font());
    for (const std::string &line : lines) {
        const QString text = QString::fromStdString(line);
        // Blank lines and stream headings have no value and so no tab to check.
        if (text.isEmpty() || !text.contains(QLatin1Char('\t')))
            continue;
        EXPECT_EQ(text.count(QLatin1Char('\t')), 1) << line;
        // A label as wide as the stop or wider would push its tab on to the next stop, and that
        // value would leave the column.
        EXPECT_LT(metrics.horizontalAdvance(text.section(QLatin1Char('\t'), 0, 0)), edit->tabStopDistance())
            << line;
    }
    EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}
