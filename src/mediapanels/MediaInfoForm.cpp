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
#include <QPlainTextEdit>
#include <QStyle>
#include <cmath>
#include <numeric>

namespace
{

const QString Tab1 = QStringLiteral("\t");
const QString Tab2 = QStringLiteral("\t\t");
const QString Tab3 = QStringLiteral("\t\t\t");

QString Label(const QString &Caption, const QString &Tabs)
{
    return Caption + QLatin1Char(':') + Tabs;
}

QString Fixed2(double Value)
{
    return FloatToStrF(Value, ffFixed, 15, 2);
}

QString Kbit(int32_t BitsPerSecond)
{
    return QString::number(BitsPerSecond / 1000) + QLatin1Char(' ') + CAPTION_KBIT;
}

QString LanguageLine(const QString &Language)
{
    return Label(CAPTION_LANGUAGE, LanguageIndex == LANG_ENGLISH ? Tab2 : Tab3) + Language;
}

// Both parts of a display aspect fraction small enough to be read as a proportion.
bool PlainFraction(const TAVRational &R)
{
    return R.num >= 1 && R.num <= 99 && R.den >= 1 && R.den <= 99;
}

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
    if (!(std::trunc(Ratio) > 0.0f))
        Ratio = Height > 0 ? float(Width) / float(Height) : 0.0f;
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
    InfoMemo->SetAnchors({akLeft, akTop, akRight, akBottom});
    InfoMemo->SetScrollBars(ssBoth);
    InfoMemo->SetWordWrap(false);
    InfoMemo->SetTabStop(false);
    InfoMemo->SetColor(clWhite);
    InfoMemo->SetReadOnly(true);
    if (auto *edit = qobject_cast<QPlainTextEdit *>(InfoMemo->Widget())) {
        // Labels differ in length per language; the tab stops line the values up.
        edit->setTabStopDistance(48);
        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }

    CancelButton = new TsBitBtn(this);
    CancelButton->SetName(QStringLiteral("CancelButton"));
    CancelButton->SetParent(this);
    CancelButton->SetCaption(QString::fromUtf16(u"Закрыть"));
    CancelButton->SetCancel(true);
    CancelButton->SetModalResult(mrCancel);
    CancelButton->SetBounds(317, 379, 100, 30);
    CancelButton->SetAnchors({akRight, akBottom});

    TranslateForm(this, QString());
    HideCaret();
    DoCreate();
}

void TInfoForm::Add(const QString &Line)
{
    FPending << Line;
}

void TInfoForm::Flush()
{
    if (FPending.isEmpty())
        return;
    // Empty lines separate the stream blocks: the text is set whole so that they stay.
    const QString before = InfoMemo->Text();
    InfoMemo->SetText((before.isEmpty() ? QString() : before + QStringLiteral("\r\n")) +
                      FPending.join(QStringLiteral("\r\n")));
    FPending.clear();
}

void TInfoForm::HideCaret()
{
    // The text can be selected and copied, never edited: no caret is shown.
    if (auto *edit = qobject_cast<QPlainTextEdit *>(InfoMemo->Widget()))
        edit->setCursorWidth(0);
}

void TInfoForm::LoadInfo(const TEncodingSettings *EncodingSettings, bool IsVideo)
{
    if (!EncodingSettings)
        return;
    const TInputInfo &in = EncodingSettings->InputInfo;
    const TFileStreamInfo &file = in.FileStreamInfo;

    Add(Label(CAPTION_FILENAME, Tab2) + in.FileName);
    Add(Label(CAPTION_FORMAT, Tab3) + in.FormatName);
    if (IsVideo)
        Add(Label(CAPTION_DURATION, Tab3) + MicrosecondsToTimeText(file.Duration, false, QLatin1Char(':')));
    // The file itself, never a wildcard match of its name.
    const QFileInfo onDisk(in.FileName);
    const int64_t size = onDisk.isFile() ? onDisk.size() : 0;
    Add(Label(CAPTION_FILESIZE, LanguageIndex == LANG_ENGLISH ? Tab3 : Tab2) +
        FormatFileSize(size, CAPTION_KB, CAPTION_MB, CAPTION_GB));
    if (IsVideo)
        Add(Label(CAPTION_BITRATE_ALL, Tab2) + Kbit(file.BitRate));
    if (!in.VideoStreams.empty())
        Add(Label(CAPTION_FRAME_SIZE, Tab2) + QString::number(in.FileWidth) + QStringLiteral(" x ") +
            QString::number(in.FileHeigth));

    if (IsVideo) {
        const auto tag = [this](const QString &Caption, const QString &Tabs, const QString &Value) {
            const QString v = Value.trimmed();
            if (!v.isEmpty())
                Add(Label(Caption, Tabs) + v);
        };
        tag(CAPTION_MEDIA_AUTHOR, Tab2, file.Author);
        tag(CAPTION_MEDIA_ALBUM, Tab3, file.Album);
        tag(CAPTION_MEDIA_TITLE, Tab3, file.Title);
        if (file.Year > 1)
            Add(Label(CAPTION_MEDIA_YEAR, Tab2) + QString::number(file.Year));
        tag(CAPTION_MEDIA_COPYR, Tab2, file.Copyright);
        tag(CAPTION_MEDIA_COMMENT, Tab2, file.Comment);
        Add(QString());

        const bool numberVideos = in.VideoStreams.size() > 1;
        int32_t n = 0;
        for (const TVideoStreamInfo &v : in.VideoStreams) {
            ++n;
            Add(numberVideos ? CAPTION_MEDIA_VIDEO_STREAM + QLatin1Char(' ') + QString::number(n)
                             : CAPTION_MEDIA_VIDEO_STREAM);
            Add(Label(CAPTION_CODEC, Tab3) + v.CodecName);
            Add(Label(CAPTION_BITRATE, Tab3) + Kbit(v.BitRate));
            const int32_t shownHeight = v.DAR.num != 0 && v.DAR.den != 0
                                            ? int32_t(std::nearbyint(double(v.Width) / v.DAR.num * v.DAR.den))
                                            : v.Height;
            Add(Label(CAPTION_FRAME_SIZE, Tab2) + QString::number(v.Width) + QLatin1Char('x') +
                QString::number(shownHeight));
            const QString aspect =
                PlainFraction(v.DAR)
                    ? QString::number(v.DAR.num) + QLatin1Char(':') + QString::number(v.DAR.den)
                    : AspectRatioText(v.DisplayAspectRatio, v.Width, v.Height);
            Add(Label(CAPTION_PROPORTION, Tab2) + aspect);
            const double fps = v.FrameRate.den != 0 ? double(v.FrameRate.num) / v.FrameRate.den : 0.0;
            Add(Label(CAPTION_FPS, LanguageIndex == LANG_GERMAN ? Tab3 : Tab2) + Fixed2(fps) +
                QLatin1Char(' ') + CAPTION_FPS_2);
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
            Add(Label(CAPTION_CODEC, Tab3) + a.CodecName);
            Add(Label(CAPTION_BITRATE, Tab3) + Kbit(a.BitRate));
            Add(Label(CAPTION_AUDIO_MODE, LanguageIndex == LANG_ENGLISH ? Tab2 : Tab3) +
                QString::number(a.Channels));
            const QString rateLabel = LanguageIndex == LANG_ENGLISH ? Label(CAPTION_SAMPLERATE, Tab1)
                                      : LanguageIndex == LANG_GERMAN
                                          ? Label(CAPTION_SAMPLERATE, Tab2)
                                          : CAPTION_SAMPLERATE + QStringLiteral(": ");
            Add(rateLabel + QString::number(a.SampleRate));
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
        io.Params().EnableAdjustOrientation = false;
        io.Params().JPEG_Scale = ioJPEG_AUTOCALC;
        io.ParamsFromFile(FileName);
        const TIOParams &p = io.Params();
        int32_t w = p.OriginalWidth;
        int32_t h = p.OriginalHeight;
        // Only ".jpg" files are turned by their orientation tag.
        if (QFileInfo(FileName).suffix().toLower() == QLatin1String("jpg") && p.EXIF_Orientation >= 5 &&
            p.EXIF_Orientation <= 8)
            std::swap(w, h);

        const bool wideTabs = LanguageIndex == LANG_ENGLISH || LanguageIndex == LANG_GERMAN;
        Add(Label(CAPTION_TYPEFILE, wideTabs ? Tab2 : Tab1) + p.FileTypeStr);
        Add(Label(CAPTION_FRAME_SIZE, Tab1) + QString::number(w) + QLatin1Char('x') + QString::number(h));
        // A picture without a size has no proportion to show.
        if (w > 0 && h > 0) {
            const int32_t g = std::gcd(w, h);
            const QString ratio = AspectRatioText(-1.0f, w, h);
            const QString reduced = QString::number(w / g) + QLatin1Char(':') + QString::number(h / g);
            const bool alone = ratio == reduced || g == 1 || ratio.contains(QLatin1Char(':'));
            Add(Label(CAPTION_PROPORTION, Tab1) + ratio +
                (alone ? QString() : QStringLiteral(" (") + reduced + QLatin1Char(')')));
        }
        Add(QStringLiteral("DPI:") + Tab2 + QString::number(p.DpiX));
    } catch (...) {
        Flush();
        HideCaret();
        throw;
    }
    Flush();
    HideCaret();
}
