/*
 * Fills a modal information window with lines of "label, tab, value" text. Both loaders gather
 * their lines through Add into FPending, and Flush then puts them into the memo in one change and
 * sets the tab stop by the widest label. Neither loader clears the memo, so a second load is
 * appended to the first. Most stream details come from the settings handed in, but codec profiles
 * and the size on disk are read from the file itself. Lines whose value is unknown are mostly left
 * out instead of being shown empty.
 */
#include "src/mediapanels/MediaInfoForm.h"

#include "platform/imageio/ImageEnIO.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/Languages.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

namespace
{

// Every label ends in one tab; the memo's tab stop lies past the widest label, so the values form
// one column whatever the language.
QString Label(const QString &Caption)
{
    // Flush finds the end of a label by its first tab, so a caption must not contain one itself.
    return Caption + QStringLiteral(":\t");
}

// For the captions used here that have no CAPTION_ constant: they are looked up by key, with a
// Russian text handed along.
QString InfoText(const char *Key, const char16_t *BuiltIn)
{
    return ReadLangString(QStringLiteral("InfoForm"), QString::fromLatin1(Key), QString::fromUtf16(BuiltIn));
}

// The codec profiles of a file's video streams, in stream order ("" where none is known).
QStringList InfoVideoProfiles(const QString &FileName)
{
    // An empty list stands for a file that could not be opened or probed, so callers must check
    // its length before indexing.
    QStringList Profiles;
    AVFormatContext *Raw = nullptr;
    if (FileName.isEmpty() || avformat_open_input(&Raw, FileName.toUtf8().constData(), nullptr, nullptr) < 0)
        return Profiles;
    // The guard holds the address of Raw, as avformat_close_input takes a pointer to the pointer.
    // It is declared after Raw and so runs before Raw goes away, on the early return too. When
    // opening fails there is no context left to close.
    const std::unique_ptr<AVFormatContext *, void (*)(AVFormatContext **)> Context(&Raw,
                                                                                   avformat_close_input);
    if (avformat_find_stream_info(Raw, nullptr) < 0)
        return Profiles;
    for (unsigned i = 0; i < Raw->nb_streams; ++i) {
        const AVCodecParameters *P = Raw->streams[i]->codecpar;
        // A cover picture embedded in a file is listed by FFmpeg as a video stream; it is passed
        // over here and takes no place in the list.
        if (P->codec_type != AVMEDIA_TYPE_VIDEO ||
            (Raw->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        // FFmpeg returns null for a profile it has no name for. The stream still adds an empty
        // string, because LoadInfo pairs entry n - 1 with its nth video stream and a gap would
        // shift the later ones.
        const char *Name = avcodec_profile_name(P->codec_id, P->profile);
        Profiles << (Name ? QString::fromUtf8(Name) : QString());
    }
    return Profiles;
}

// Negative values are FFmpeg's "no format", and a number it does not know yields a null name. Both
// give an empty string, which makes LoadInfo drop the line.
QString InfoPixelFormat(int32_t PixFmt)
{
    const char *Name = PixFmt >= 0 ? av_get_pix_fmt_name(AVPixelFormat(PixFmt)) : nullptr;
    return Name ? QString::fromUtf8(Name) : QString();
}

// Two decimals in fixed notation: a rate of 30000/1001 reads 29.97.
QString Fixed2(double Value)
{
    return FloatToStrF(Value, ffFixed, 15, 2);
}

// A kilobit is 1000 bits here and the division drops the rest: 1411200 gives 1411.
QString Kbit(int32_t BitsPerSecond)
{
    return QString::number(BitsPerSecond / 1000) + QLatin1Char(' ') + CAPTION_KBIT;
}

// The decoder reports a rate it does not know as 0 or less: such a line would read "0 Kbit".
bool KnownRate(int32_t BitsPerSecond)
{
    return BitsPerSecond > 0;
}

QString LanguageLine(const QString &Language)
{
    return Label(CAPTION_LANGUAGE) + Language;
}

// Both parts of a display aspect fraction small enough to be read as a proportion.
bool PlainFraction(const TAVRational &R)
{
    // 16:9 passes, while 160:67 fails on its numerator and is shown through AspectRatioText
    // instead. A zero or negative part fails as well, so an unset fraction is never printed.
    return R.num >= 1 && R.num <= 99 && R.den >= 1 && R.den <= 99;
}

// One row matches the ratios from Value - Tolerance to Value + Tolerance, both ends included.
struct TNamedRatio {
    float Value;
    float Tolerance;
    const char *Text;
};

// The last row matched every ratio up to 2 with a tolerance of 1.0 (portraits came out "1:1"); it
// is as narrow as its neighbours now.
constexpr TNamedRatio NamedRatios[] = {
    {1.333f, 0.03f, "4:3"},  {1.25f, 0.05f, "5:4"},  {1.777f, 0.03f, "16:9"}, {1.6f, 0.02f, "16:10"},
    {1.666f, 0.03f, "15:9"}, {1.5f, 0.03f, "15:10"}, {1.375f, 0.03f, "11:8"}, {1.0f, 0.02f, "1:1"},
};

} // namespace

QString AspectRatioText(float Ratio, int32_t Width, int32_t Height)
{
    // The test is negated so that NaN also falls back to the frame size. A height of 0 leaves a
    // ratio of 0, which matches no row and is printed with two decimals.
    if (!(std::trunc(Ratio) > 0.0f))
        Ratio = Height > 0 ? float(Width) / float(Height) : 0.0f;
    // The first matching row wins, so the order of the table matters where ranges overlap: 1.36
    // lies within both 4:3 (up to 1.363) and 11:8 (from 1.345) and is named 4:3.
    for (const TNamedRatio &r : NamedRatios)
        if (Ratio >= r.Value - r.Tolerance && Ratio <= r.Value + r.Tolerance)
            return QString::fromLatin1(r.Text);
    return Fixed2(Ratio);
}

TInfoForm::TInfoForm(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("InfoForm"));
    SetCaption(QString::fromUtf16(u"Информация"));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(425);
    SetClientHeight(417);

    Image1 = new TImage(this);
    Image1->SetName(QStringLiteral("Image1"));
    Image1->SetParent(this);
    Image1->SetBounds(8, 8, 32, 32);
    Image1->SetPicture(
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32).toImage());

    sLabel1 = new TsLabel(this);
    sLabel1->SetName(QStringLiteral("sLabel1"));
    sLabel1->SetParent(this);
    sLabel1->SetCaption(QString::fromUtf16(u"Подробная информация о файле:"));
    sLabel1->SetBounds(48, 16, 369, 16);

    InfoMemo = new TMemo(this);
    InfoMemo->SetName(QStringLiteral("InfoMemo"));
    InfoMemo->SetParent(this);
    InfoMemo->SetBounds(8, 48, 409, 320);
    // The memo takes up all growth of the window, while the button below keeps its distance to the
    // bottom right corner.
    InfoMemo->SetAnchors({akLeft, akTop, akRight, akBottom});
    // Long values wrap: the window scrolls one way only.
    InfoMemo->SetScrollBars(ssVertical);
    InfoMemo->SetWordWrap(true);
    InfoMemo->SetTabStop(false);
    InfoMemo->SetColor(clWhite);
    InfoMemo->SetReadOnly(true);
    if (auto *edit = qobject_cast<QPlainTextEdit *>(InfoMemo->Widget())) {
        // A provisional stop; Flush replaces it once there are labels to measure.
        edit->setTabStopDistance(48);
        // Without the editable flag the text cannot be changed, but it can still be selected and
        // copied. Keyboard selection makes Qt show a text cursor, which is why HideCaret sets its
        // width to 0.
        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }

    CancelButton = new TsBitBtn(this);
    CancelButton->SetName(QStringLiteral("CancelButton"));
    CancelButton->SetParent(this);
    CancelButton->SetCaption(QString::fromUtf16(u"Закрыть"));
    // Esc presses this button, and its modal result ends the modal loop.
    CancelButton->SetCancel(true);
    CancelButton->SetModalResult(mrCancel);
    CancelButton->SetBounds(317, 379, 100, 30);
    CancelButton->SetAnchors({akRight, akBottom});

    // Runs after the controls and their built-in captions exist, so that the form handed over is
    // complete.
    TranslateForm(this, QString());
    HideCaret();
    DoCreate();
}

// Nothing shows until Flush; an empty Line becomes a blank separator.
void TInfoForm::Add(const QString &Line)
{
    FPending << Line;
}

void TInfoForm::Flush()
{
    // With nothing gathered, the text and the tab stop stay as they are.
    if (FPending.isEmpty())
        return;
    // Empty lines separate the stream blocks: the text is set whole so that they stay.
    const QString before = InfoMemo->Text();
    InfoMemo->SetText((before.isEmpty() ? QString() : before + QStringLiteral("\r\n")) +
                      FPending.join(QStringLiteral("\r\n")));
    FPending.clear();
    if (auto *edit = qobject_cast<QPlainTextEdit *>(InfoMemo->Widget())) {
        const QFontMetrics metrics(edit->font());
        // The whole memo is measured, not just the new lines, since one tab distance serves the
        // entire widget and an earlier load may hold the widest label. Lines without a tab are
        // ignored.
        int widest = 0;
        for (const QString &line : InfoMemo->Text().split(QLatin1Char('\n')))
            if (const qsizetype tab = line.indexOf(QLatin1Char('\t')); tab > 0)
                widest = std::max(widest, metrics.horizontalAdvance(line.left(tab)));
        // The stop must lie beyond the widest label: a label reaching past it would push its value
        // on to the next multiple of the distance, out of the column. Two letters M are the gap.
        edit->setTabStopDistance(widest + metrics.horizontalAdvance(QStringLiteral("MM")));
    }
}

void TInfoForm::HideCaret()
{
    // The text can be selected and copied, never edited: no caret is shown.
    if (auto *edit = qobject_cast<QPlainTextEdit *>(InfoMemo->Widget()))
        edit->setCursorWidth(0);
}

void TInfoForm::LoadInfo(const TEncodingSettings *EncodingSettings, bool IsVideo)
{
    // Without settings neither the memo nor the pending lines are touched.
    if (!EncodingSettings)
        return;
    const TInputInfo &in = EncodingSettings->InputInfo;
    const TFileStreamInfo &file = in.FileStreamInfo;

    Add(Label(CAPTION_FILENAME) + in.FileName);
    Add(Label(CAPTION_FORMAT) + in.FormatName);
    if (IsVideo)
        Add(Label(CAPTION_DURATION) + MicrosecondsToTimeText(file.Duration, true, QLatin1Char(':')));
    // The file itself, never a wildcard match of its name.
    const QFileInfo onDisk(in.FileName);
    // A missing file or a folder counts as size 0; the line is still written.
    const int64_t size = onDisk.isFile() ? onDisk.size() : 0;
    Add(Label(CAPTION_FILESIZE) + FormatFileSize(size, CAPTION_KB, CAPTION_MB, CAPTION_GB));
    if (IsVideo && KnownRate(file.BitRate))
        Add(Label(CAPTION_BITRATE_ALL) + Kbit(file.BitRate));
    if (!in.VideoStreams.empty())
        Add(Label(CAPTION_FRAME_SIZE) + QString::number(in.FileWidth) + QStringLiteral(" x ") +
            QString::number(in.FileHeigth));

    if (IsVideo) {
        // Tags that are empty or hold only blanks get no line; others are shown trimmed.
        const auto tag = [this](const QString &Caption, const QString &Value) {
            const QString v = Value.trimmed();
            if (!v.isEmpty())
                Add(Label(Caption) + v);
        };
        tag(CAPTION_MEDIA_AUTHOR, file.Author);
        tag(CAPTION_MEDIA_ALBUM, file.Album);
        tag(CAPTION_MEDIA_TITLE, file.Title);
        // 0 and 1 are taken as no year, as 0 is for the track number below.
        if (file.Year > 1)
            Add(Label(CAPTION_MEDIA_YEAR) + QString::number(file.Year));
        tag(InfoText("CAPTION_MEDIA_GENRE", u"Жанр"), file.Genre);
        if (file.Track > 0)
            Add(Label(InfoText("CAPTION_MEDIA_TRACK", u"Номер трека")) + QString::number(file.Track));
        tag(CAPTION_MEDIA_COPYR, file.Copyright);
        tag(CAPTION_MEDIA_COMMENT, file.Comment);
        Add(QString());

        // Streams are numbered only when there are several; a lone one gets the bare heading.
        const bool numberVideos = in.VideoStreams.size() > 1;
        // Opens the file a second time, just for the profiles, and only when there is a video
        // stream to show them for.
        const QStringList profiles = in.VideoStreams.empty() ? QStringList() : InfoVideoProfiles(in.FileName);
        int32_t n = 0;
        for (const TVideoStreamInfo &v : in.VideoStreams) {
            ++n;
            Add(numberVideos ? CAPTION_MEDIA_VIDEO_STREAM + QLatin1Char(' ') + QString::number(n)
                             : CAPTION_MEDIA_VIDEO_STREAM);
            Add(Label(CAPTION_CODEC) + v.CodecName);
            // The list is shorter than the streams, or empty, when the file could not be probed;
            // the length test keeps the index inside it.
            if (n <= profiles.size() && !profiles[n - 1].isEmpty())
                Add(Label(InfoText("CAPTION_PROFILE", u"Профиль")) + profiles[n - 1]);
            if (const QString format = InfoPixelFormat(v.PixFmt); !format.isEmpty())
                Add(Label(InfoText("CAPTION_PIXEL_FORMAT", u"Формат пикселей")) + format);
            if (KnownRate(v.BitRate))
                Add(Label(CAPTION_BITRATE) + Kbit(v.BitRate));
            // The height is worked out from the width and the display aspect, so that anamorphic
            // video shows the shape seen on screen: 720x576 at 16:9 gives 720 / 16 * 9 = 405. A
            // fraction with a zero part keeps the stored height.
            const int32_t shownHeight = v.DAR.num != 0 && v.DAR.den != 0
                                            ? int32_t(std::nearbyint(double(v.Width) / v.DAR.num * v.DAR.den))
                                            : v.Height;
            Add(Label(CAPTION_FRAME_SIZE) + QString::number(v.Width) + QLatin1Char('x') +
                QString::number(shownHeight));
            const QString aspect =
                PlainFraction(v.DAR)
                    ? QString::number(v.DAR.num) + QLatin1Char(':') + QString::number(v.DAR.den)
                    : AspectRatioText(v.DisplayAspectRatio, v.Width, v.Height);
            Add(Label(CAPTION_PROPORTION) + aspect);
            // A zero denominator gives 0.00 instead of a division by zero.
            const double fps = v.FrameRate.den != 0 ? double(v.FrameRate.num) / v.FrameRate.den : 0.0;
            Add(Label(CAPTION_FPS) + Fixed2(fps) + QLatin1Char(' ') + CAPTION_FPS_2);
            if (!v.Language.trimmed().isEmpty())
                Add(LanguageLine(v.Language));
        }
        Add(QString());

        const bool numberAudios = in.AudioStreams.size() > 1;
        n = 0;
        for (const TAudioStreamInfo &a : in.AudioStreams) {
            ++n;
            Add(numberAudios ? CAPTION_MEDIA_AUDIO_STREAM + QLatin1Char(' ') + QString::number(n)
                             : CAPTION_MEDIA_AUDIO_STREAM);
            Add(Label(CAPTION_CODEC) + a.CodecName);
            if (KnownRate(a.BitRate))
                Add(Label(CAPTION_BITRATE) + Kbit(a.BitRate));
            Add(Label(CAPTION_AUDIO_MODE) + QString::number(a.Channels));
            Add(Label(CAPTION_SAMPLERATE) + QString::number(a.SampleRate));
            if (!a.Language.trimmed().isEmpty())
                Add(LanguageLine(a.Language));
        }
    }
    Flush();
    HideCaret();
}

void TInfoForm::LoadImageFileInfo(const QString &FileName)
{
    try {
        TImageEnIO io;
        // The reader's own turning is off so that the swap below is the only one; with both, a
        // turned photo could end up with its sides exchanged twice.
        io.Params().EnableAdjustOrientation = false;
        io.Params().JPEG_Scale = ioJPEG_AUTOCALC;
        io.ParamsFromFile(FileName);
        const TIOParams &p = io.Params();
        // EXIF orientations 5 to 8 include a quarter turn, so width and height trade places: a
        // stored 4000 x 3000 with orientation 6 is shown as 3000x4000.
        int32_t w = p.OriginalWidth;
        int32_t h = p.OriginalHeight;
        // Only ".jpg" files are turned by their orientation tag.
        if (QFileInfo(FileName).suffix().toLower() == QLatin1String("jpg") && p.EXIF_Orientation >= 5 &&
            p.EXIF_Orientation <= 8)
            std::swap(w, h);

        Add(Label(CAPTION_TYPEFILE) + p.FileTypeStr);
        Add(Label(CAPTION_FRAME_SIZE) + QString::number(w) + QLatin1Char('x') + QString::number(h));
        // A picture without a size has no proportion to show.
        if (w > 0 && h > 0) {
            // Both sides are above 0 here, so the divisor is at least 1.
            const int32_t g = std::gcd(w, h);
            // -1 means no ratio is given, which makes AspectRatioText divide the sides.
            const QString ratio = AspectRatioText(-1.0f, w, h);
            const QString reduced = QString::number(w / g) + QLatin1Char(':') + QString::number(h / g);
            // The reduced fraction is added only when it tells more. 1080 x 1920 gives 0.56 and g
            // = 120, so "(9:16)" follows. 1366 x 768 is already named 16:9, and its 683:384 is
            // left out. With g = 1 the fraction would merely repeat the frame size.
            const bool alone = ratio == reduced || g == 1 || ratio.contains(QLatin1Char(':'));
            Add(Label(CAPTION_PROPORTION) + ratio +
                (alone ? QString() : QStringLiteral(" (") + reduced + QLatin1Char(')')));
        }
        Add(Label(QStringLiteral("DPI")) + QString::number(p.DpiX));
    } catch (...) {
        // Lines gathered before the failure are shown and FPending is emptied, so that a later
        // load does not begin with them; the caller then gets the same exception.
        Flush();
        HideCaret();
        throw;
    }
    Flush();
    HideCaret();
}
