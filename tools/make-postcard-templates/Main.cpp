// Writes the postcard templates the program ships, all made here: "Templates/POSTCARD/" with the
// display-name and music-title catalogues in english and russian, and in "STANDART/" four installed
// templates, each a template project written through the project model's own item and track
// writers (numbered photo and video placeholders, fixed pictures, its music), a drawn preview, a
// 256x144 demo video, its ".Info" and ".vptex" files, its greetings (text layers over the slides on
// tracks of their own, with their texts in both languages in its ".ini"), code-drawn backgrounds in
// "Backgrounds/" and synthesized music in "Audio/".
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
}

#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/project/LayerSections.h"
#include "src/project/TemplateText.h"
#include "src/project/TrackSections.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace
{

constexpr int Rate = 44100;
constexpr int DemoWidth = 256;
constexpr int DemoHeight = 144;
constexpr int DemoFps = 25;

bool WriteBytes(const QString &Path, const QByteArray &Bytes)
{
    QDir().mkpath(QFileInfo(Path).path());
    QFile file(Path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Bytes) == Bytes.size();
}

// Encodes frames or samples through one encoder into one container; false on any failure.
class TMediaWriter
{
public:
    TMediaWriter(const QString &Path, const char *Format) : FPath(QFile::encodeName(Path))
    {
        avformat_alloc_output_context2(&FFormat, nullptr, Format, FPath.constData());
        FFrame = av_frame_alloc();
        FPacket = av_packet_alloc();
    }
    ~TMediaWriter()
    {
        av_packet_free(&FPacket);
        av_frame_free(&FFrame);
        avcodec_free_context(&FCodec);
        if (FFormat && FFormat->pb)
            avio_closep(&FFormat->pb);
        avformat_free_context(FFormat);
    }
    TMediaWriter(const TMediaWriter &) = delete;
    TMediaWriter &operator=(const TMediaWriter &) = delete;

    // Opens the encoder that Setup configures and writes the header.
    bool Open(AVCodecID Id, const std::function<void(AVCodecContext &)> &Setup)
    {
        const AVCodec *codec = avcodec_find_encoder(Id);
        if (!FFormat || !FFrame || !FPacket || !codec || !(FCodec = avcodec_alloc_context3(codec)))
            return false;
        Setup(*FCodec);
        if (FFormat->oformat->flags & AVFMT_GLOBALHEADER)
            FCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(FCodec, codec, nullptr) < 0)
            return false;
        FStream = avformat_new_stream(FFormat, nullptr);
        if (!FStream || avcodec_parameters_from_context(FStream->codecpar, FCodec) < 0)
            return false;
        FStream->time_base = FCodec->time_base;
        return avio_open(&FFormat->pb, FPath.constData(), AVIO_FLAG_WRITE) >= 0 &&
               avformat_write_header(FFormat, nullptr) >= 0;
    }

    AVCodecContext &Codec() { return *FCodec; }
    AVFrame &Frame() { return *FFrame; }

    bool Send(AVFrame *Frame)
    {
        if (avcodec_send_frame(FCodec, Frame) < 0)
            return false;
        while (avcodec_receive_packet(FCodec, FPacket) == 0) {
            av_packet_rescale_ts(FPacket, FCodec->time_base, FStream->time_base);
            FPacket->stream_index = FStream->index;
            if (av_interleaved_write_frame(FFormat, FPacket) < 0)
                return false;
        }
        return true;
    }

    bool Finish() { return Send(nullptr) && av_write_trailer(FFormat) == 0; }

private:
    QByteArray FPath;
    AVFormatContext *FFormat = nullptr;
    AVCodecContext *FCodec = nullptr;
    AVStream *FStream = nullptr;
    AVFrame *FFrame = nullptr;
    AVPacket *FPacket = nullptr;
};

bool WriteMp3(const QString &Path, const std::vector<float> &Samples)
{
    TMediaWriter w(Path, "mp3");
    if (!w.Open(AV_CODEC_ID_MP3, [](AVCodecContext &C) {
            C.sample_rate = Rate;
            C.bit_rate = 96000;
            C.sample_fmt = AV_SAMPLE_FMT_FLTP;
            C.time_base = {1, Rate};
            av_channel_layout_default(&C.ch_layout, 1);
        }))
        return false;
    const int frameSize = w.Codec().frame_size > 0 ? w.Codec().frame_size : 1152;
    AVFrame &frame = w.Frame();
    for (size_t pos = 0; pos < Samples.size(); pos += size_t(frameSize)) {
        av_frame_unref(&frame);
        frame.nb_samples = frameSize;
        frame.format = w.Codec().sample_fmt;
        av_channel_layout_copy(&frame.ch_layout, &w.Codec().ch_layout);
        frame.sample_rate = Rate;
        if (av_frame_get_buffer(&frame, 0) < 0)
            return false;
        auto *out = reinterpret_cast<float *>(frame.data[0]);
        for (int i = 0; i < frameSize; ++i)
            out[i] = pos + size_t(i) < Samples.size() ? Samples[pos + size_t(i)] : 0.0f;
        frame.pts = int64_t(pos);
        if (!w.Send(&frame))
            return false;
    }
    return w.Finish();
}

// Frames drawn by Draw(frame index) as an MPEG-4 video in an MP4 file.
bool WriteMp4(const QString &Path, int Frames, const std::function<QImage(int)> &Draw)
{
    TMediaWriter w(Path, "mp4");
    if (!w.Open(AV_CODEC_ID_MPEG4, [](AVCodecContext &C) {
            C.width = DemoWidth;
            C.height = DemoHeight;
            C.pix_fmt = AV_PIX_FMT_YUV420P;
            C.time_base = {1, DemoFps};
            C.framerate = {DemoFps, 1};
            C.gop_size = DemoFps;
            C.bit_rate = 400000;
        }))
        return false;
    AVFrame &frame = w.Frame();
    for (int n = 0; n < Frames; ++n) {
        av_frame_unref(&frame);
        frame.format = AV_PIX_FMT_YUV420P;
        frame.width = DemoWidth;
        frame.height = DemoHeight;
        if (av_frame_get_buffer(&frame, 0) < 0)
            return false;
        const QImage image = Draw(n).convertToFormat(QImage::Format_RGB32);
        // RGB to BT.601 limited-range YUV 4:2:0.
        for (int y = 0; y < DemoHeight; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < DemoWidth; ++x) {
                const int r = qRed(row[x]), g = qGreen(row[x]), b = qBlue(row[x]);
                frame.data[0][y * frame.linesize[0] + x] =
                    uint8_t((66 * r + 129 * g + 25 * b + 128) / 256 + 16);
                if (y % 2 == 0 && x % 2 == 0) {
                    frame.data[1][(y / 2) * frame.linesize[1] + x / 2] =
                        uint8_t((-38 * r - 74 * g + 112 * b + 128) / 256 + 128);
                    frame.data[2][(y / 2) * frame.linesize[2] + x / 2] =
                        uint8_t((112 * r - 94 * g - 18 * b + 128) / 256 + 128);
                }
            }
        }
        frame.pts = n;
        if (!w.Send(&frame))
            return false;
    }
    return w.Finish();
}

// A short tune: notes of a scale with a soft envelope.
std::vector<float> Tune(const std::vector<int> &Notes, double NoteSeconds)
{
    std::vector<float> out;
    const int perNote = int(NoteSeconds * Rate);
    for (int note : Notes) {
        const double freq = 261.63 * std::pow(2.0, note / 12.0);
        for (int i = 0; i < perNote; ++i) {
            const double t = double(i) / Rate;
            const double env = std::min(1.0, t * 20.0) * std::exp(-2.5 * t);
            out.push_back(float(0.35 * env *
                                (std::sin(2 * std::numbers::pi * freq * t) +
                                 0.3 * std::sin(4 * std::numbers::pi * freq * t))));
        }
    }
    return out;
}

struct TSlot {
    enum TKind { Photo, Video, FixedPhoto } Kind;
    uint16_t Number; // placeholder number; 0 for fixed content
    int64_t Duration;
};

// A greeting: its box on a 1280x720 page, its time on the slots laid end to end (the postcard's
// transitions shorten it in proportion), and its text in each language ("||" is a line break, as in
// the ".ini" file).
struct TGreeting {
    TFloatRect Box;
    int64_t Start, Duration;
    const char *English;
    const char *Russian;
};

struct TTemplate {
    const char *Name;
    const char *English;
    const char *Russian;
    QColor From, To;
    std::vector<TSlot> Slots;
    std::vector<std::vector<int>> Tunes; // one music track each
    std::vector<const char *> TrackTitlesEnglish;
    std::vector<TGreeting> Greetings;
};

// The interface languages besides English and Russian, by the lower-case English name their
// sections carry, and the template names and greetings in each (a text missing here stays English).
const char *const OtherSections[] = {"french", "german", "italian"};

QString OtherLanguage(const char *English, int Language)
{
    struct TRow {
        const char *English, *Other[3];
    };
    static const TRow Rows[] = {
        {"Happy Birthday", {"Joyeux anniversaire", "Alles Gute zum Geburtstag", "Buon compleanno"}},
        {"Wedding Day", {"Jour du mariage", "Hochzeitstag", "Giorno delle nozze"}},
        {"Holiday Trip", {"Voyage de vacances", "Urlaubsreise", "Viaggio di vacanza"}},
        {"Best Friends", {"Meilleurs amis", "Beste Freunde", "Migliori amici"}},
        {"Happy Birthday!", {"Joyeux anniversaire !", "Alles Gute zum Geburtstag!", "Buon compleanno!"}},
        {"With love||from all of us",
         {"Avec amour||de nous tous", "In Liebe||von uns allen", "Con affetto||da tutti noi"}},
        {"Just Married", {"Jeunes mariés", "Frisch verheiratet", "Sposi novelli"}},
        {"Greetings from the sea", {"Bons baisers de la mer", "Grüße vom Meer", "Saluti dal mare"}},
        {"See you soon!", {"À bientôt !", "Bis bald!", "A presto!"}},
        {"To my best friends",
         {"À mes meilleurs amis", "Für meine besten Freunde", "Ai miei migliori amici"}},
    };
    for (const TRow &R : Rows)
        if (std::strcmp(English, R.English) == 0)
            return QString::fromUtf8(R.Other[Language]);
    return QString::fromUtf8(English);
}

// Page size the greetings are placed on; the wizard fits them to its preview.
constexpr float PageW = 1280, PageH = 720;

// The layer document of the greetings as the project stores it, with one track per greeting on
// Row bound to it; the tracks point into View's layers, so View outlives their writing.
// The postcard's played length: the slots one after another, each transition (the items' own, of
// TransitionMs) overlapping two neighbours by at most half the shorter one, as the editor counts it.
int64_t PlayedLength(const std::vector<TSlot> &Slots, int64_t TransitionMs)
{
    int64_t sum = 0;
    for (size_t i = 0; i < Slots.size(); ++i) {
        sum += Slots[i].Duration;
        if (i + 1 < Slots.size())
            sum -= std::min(TransitionMs, std::min(Slots[i].Duration, Slots[i + 1].Duration) / 2);
    }
    return sum;
}

// A greeting's time, given on the slots laid end to end, on the played postcard of Played ms.
int64_t OnPlayed(int64_t Ms, const TTemplate &T, int64_t Played)
{
    int64_t laid = 0;
    for (const TSlot &s : T.Slots)
        laid += s.Duration;
    return laid > 0 ? std::min(Played, Ms * Played / laid) : Ms;
}

QString GreetingLayers(const TTemplate &T, int64_t Played, TlayersList &Row, TVyqProjectView &View)
{
    TVyqView *doc = View.View();
    doc->Empty();
    doc->Format()->SetUnits(u_Px);
    doc->Format()->SetDpi(96);
    doc->Format()->SetSize({PageW, PageH});
    auto *page = doc->Pages()->Count() > 0 ? dynamic_cast<TVyqPage *>(doc->Pages()->Items(0)) : nullptr;
    if (!page)
        return {};
    for (const TGreeting &g : T.Greetings) {
        auto *layer = VyqCreate<TVyqLayerText>(page->Layers());
        QString text = QString::fromUtf8(g.English);
        layer->Text()->SetText(text.replace(QStringLiteral("||"), QStringLiteral("\r\n")));
        layer->Text()->SetHAlign(tah_Center);
        layer->Fill()->SetSolid(TColor32(0xFFFFFFFF));
        layer->SetLocation(g.Box);
        auto *track = new TLayerTrack(&Row);
        track->CutBegin = OnPlayed(g.Start, T, Played);
        track->CutEnd = OnPlayed(g.Start + g.Duration, T, Played);
        if (Row.AddLayer(track, true) < 0)
            return {};
        layer->SetID(track->ID());
        track->AddVyqLayer(track->ID(), layer);
        track->Title = text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    }
    QString stored;
    return doc->SaveToString(stored) ? EscapeTemplateText(stored) : QString();
}

QImage Background(const TTemplate &T, int W, int H, double Phase)
{
    QImage image(W, H, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, W, H);
    g.setColorAt(0, T.From);
    g.setColorAt(1, T.To);
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 7; ++i) {
        const double a = Phase + i * 0.9;
        const double r = H * (0.06 + 0.03 * (i % 3));
        p.setBrush(QColor(255, 255, 255, 70 + 20 * (i % 3)));
        p.drawEllipse(
            QPointF(W * (0.1 + 0.13 * i) + std::sin(a) * W * 0.03, H * (0.5 + 0.35 * std::sin(a * 1.3))), r,
            r);
    }
    return image;
}

// The preview and demo carry no words: one picture serves every language, and the wizard names the
// template in the user's own beside it.
QImage Frame(const TTemplate &T, int W, int H, double Phase)
{
    QImage image = Background(T, W, H, Phase);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Where the user's photos go.
    p.setPen(QPen(QColor(255, 255, 255, 200), std::max(1, W / 128)));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(QRectF(W * 0.3, H * 0.2, W * 0.4, H * 0.45), W * 0.02, W * 0.02);
    return image;
}

bool WriteTemplate(const QString &Folder, const TTemplate &T)
{
    const QString name = QString::fromLatin1(T.Name);
    bool ok = true;
    const auto fail = [&](const QString &What) {
        std::fprintf(stderr, "make-postcard-templates: cannot write %s\n", qPrintable(What));
        ok = false;
    };

    // Code-drawn backgrounds for the photo slots' default content.
    std::vector<QString> backgrounds;
    for (size_t i = 0; i < T.Slots.size(); ++i) {
        const QString file = QStringLiteral("%1_bg%2.jpg").arg(name).arg(i + 1);
        QDir().mkpath(Folder + QStringLiteral("Backgrounds"));
        if (!Background(T, 640, 360, double(i))
                 .save(Folder + QStringLiteral("Backgrounds/") + file, "JPG", 90))
            fail(file);
        backgrounds.push_back(file);
    }

    // Music.
    QStringList tracks;
    for (size_t i = 0; i < T.Tunes.size(); ++i) {
        const QString file =
            i == 0 ? name + QStringLiteral(".mp3") : QStringLiteral("%1_%2.mp3").arg(name).arg(i + 1);
        QDir().mkpath(Folder + QStringLiteral("Audio"));
        if (!WriteMp3(Folder + QStringLiteral("Audio/") + file, Tune(T.Tunes[i], 0.5)))
            fail(file);
        tracks << file;
    }

    // The template project: items and tracks by their own writers, then the placeholder marks the
    // wizard reads.
    int64_t duration = 0;
    int32_t videos = 0, photos = 0;
    TProjectFile out;
    out.SetFileName(Folder + name + QStringLiteral(".vpt"));
    out.OpenFile(false);
    TElementDocXML *root = out.AddElementXML(QStringLiteral("Project"), nullptr);
    TElementDocXML *version = out.AddElementXML(QStringLiteral("VersionInfo"), root);
    out.WriteInteger(version, QStringLiteral("MajNumber"), 26);
    out.WriteInteger(version, QStringLiteral("MinNumber"), 0);
    out.WriteBoolean(root, QStringLiteral("VideoPostCardFlag"), true);
    // What the wizard announces is what the postcard plays: the items keep their default transition.
    int64_t laid = 0;
    for (const TSlot &s : T.Slots)
        laid += s.Duration;
    duration = PlayedLength(T.Slots, TVideoItemPhoto().Transition.Duration);
    out.WriteInteger(root, QStringLiteral("ProjectDuration"), duration);
    // Before the timeline: its greeting tracks point into this view's layers.
    TVyqProjectView greetings(nullptr);
    TTimeLineModel timeline;
    int64_t start = 0;
    for (size_t i = 0; i < T.Tunes.size(); ++i) {
        auto *track = new TMusicTrack(timeline.TrackList());
        track->FileName = tracks[qsizetype(i)];
        track->Title = QString::fromLatin1(T.TrackTitlesEnglish[i]);
        track->Duration = int64_t(T.Tunes[i].size()) * 500;
        track->CutBegin = 0;
        track->CutEnd = track->Duration;
        track->SetTimeStart(start);
        start += track->Duration;
        timeline.TrackList()->AddTrack(track, true);
    }
    out.WriteString(root, QStringLiteral("MusicsData"),
                    SaveTracksToXml(QStringLiteral("TracksDataInfo"), timeline.TrackList()));
    if (!T.Greetings.empty()) {
        const QString layers = GreetingLayers(T, duration, *timeline.LayersList(), greetings);
        if (layers.isEmpty())
            fail(name + QStringLiteral(" greetings"));
        TElementDocXML *element = out.AddElementXML(QStringLiteral("Layers"), root);
        out.WriteString(element, QStringLiteral("LayersData"), layers);
        WriteLayersDataStreams(out, element, timeline.LayersList(), timeline.VideoLayersList(), QString());
    }
    out.WriteInteger(root, QStringLiteral("SlideCount"), int64_t(T.Slots.size()));
    TElementDocXML *ratio = out.AddElementXML(QStringLiteral("Ratio"), root);
    out.WriteInteger(ratio, QStringLiteral("X"), 16);
    out.WriteInteger(ratio, QStringLiteral("Y"), 9);
    for (size_t i = 0; i < T.Slots.size(); ++i) {
        const TSlot &s = T.Slots[i];
        std::unique_ptr<TVideoItem> item;
        if (s.Kind == TSlot::Video) {
            auto video = std::make_unique<TVideoItemFile>();
            video->VideoFile = name + QStringLiteral(".mp4");
            video->VideoSize = {DemoWidth, DemoHeight};
            video->SetFileDuration(s.Duration * 1000);
            video->Duration = s.Duration;
            video->CutBegin = 0;
            video->CutEnd = s.Duration;
            item = std::move(video);
            ++videos;
        } else {
            auto photo = std::make_unique<TVideoItemPhoto>();
            photo->PhotoFile = backgrounds[i];
            photo->Duration = s.Duration;
            item = std::move(photo);
            photos += s.Kind == TSlot::Photo;
        }
        item->SaveToFile(root, &out);
        if (s.Number > 0)
            out.WriteInteger(root->Elements().back().get(), QStringLiteral("NumberToReplace"), s.Number);
    }
    out.WriteInteger(root, QStringLiteral("ReplaceVideoCount"), videos);
    out.WriteInteger(root, QStringLiteral("ReplaceImageCount"), photos);
    out.WriteInteger(root, QStringLiteral("ReplaceAudioCount"), 0);
    out.FlushXML();
    out.CloseFile();

    // Preview, demo (as long as the slots laid end to end, at most 30 s), ".Info" and the installed marker.
    if (!Frame(T, DemoWidth, DemoHeight, 0).save(Folder + name + QStringLiteral(".jpg"), "JPG", 92))
        fail(name + QStringLiteral(".jpg"));
    const int frames = int(std::min<int64_t>(laid, 30000) * DemoFps / 1000);
    if (!WriteMp4(Folder + name + QStringLiteral(".mp4"), frames,
                  [&](int n) { return Frame(T, DemoWidth, DemoHeight, n * 0.08); }))
        fail(name + QStringLiteral(".mp4"));
    if (!WriteBytes(Folder + name + QStringLiteral(".Info"),
                    (name + u'\n' + name + QStringLiteral("\n1\n")).toUtf8()))
        fail(name + QStringLiteral(".Info"));
    if (!WriteBytes(Folder + name + QStringLiteral(".vptex"), QByteArray("1\n")))
        fail(name + QStringLiteral(".vptex"));
    if (!T.Greetings.empty()) {
        QString ini;
        for (const bool english : {true, false}) {
            ini += english ? QStringLiteral("[english]\n") : QStringLiteral("[russian]\n");
            for (size_t i = 0; i < T.Greetings.size(); ++i)
                ini += QStringLiteral("Text%1=").arg(i + 1) +
                       QString::fromUtf8(english ? T.Greetings[i].English : T.Greetings[i].Russian) + u'\n';
        }
        for (int language = 0; language < 3; ++language) {
            ini += u'[' + QLatin1String(OtherSections[language]) + QStringLiteral("]\n");
            for (size_t i = 0; i < T.Greetings.size(); ++i)
                ini += QStringLiteral("Text%1=").arg(i + 1) +
                       OtherLanguage(T.Greetings[i].English, language) + u'\n';
        }
        if (!WriteBytes(Folder + name + QStringLiteral(".ini"), ini.toUtf8()))
            fail(name + QStringLiteral(".ini"));
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-postcard-templates <data folder>\n");
        return 2;
    }
    // The model's items keep window-system objects; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString base =
        QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QStringLiteral("/Templates/POSTCARD/");
    const QString standard = base + QStringLiteral("STANDART/");
    QDir().mkpath(standard);

    const std::vector<TTemplate> templates = {
        {"birthday",
         "Happy Birthday",
         "С днём рождения",
         QColor(240, 120, 160),
         QColor(250, 200, 90),
         {{TSlot::Photo, 1, 3000}, {TSlot::Photo, 2, 3000}, {TSlot::Video, 1, 4000}, {TSlot::Photo, 3, 3000}},
         {{0, 4, 7, 12, 7, 4, 0, 4, 7, 12, 7, 4, 0, 4, 7, 12, 7, 4, 0, 4, 7, 12, 7, 4, 0, 0},
          {12, 11, 9, 7, 9, 11, 12, 12}},
         {"Party Tune", "Candles"},
         {{{240, 40, 1040, 170}, 0, 6000, "Happy Birthday!", "С днём рождения!"},
          {{240, 540, 1040, 690}, 6000, 7000, "With love||from all of us", "С любовью||от всех нас"}}},
        {"wedding",
         "Wedding Day",
         "Свадьба",
         QColor(200, 190, 230),
         QColor(255, 250, 250),
         {{TSlot::Photo, 1, 3000}, {TSlot::Photo, 2, 3000}, {TSlot::Photo, 3, 3000}, {TSlot::Photo, 4, 3000}},
         {{0, 5, 9, 12, 9, 5, 0, 5, 9, 12, 9, 5, 0, 5, 9, 12, 9, 5, 0, 5, 9, 12, 9, 5}},
         {"Waltz"},
         {{{200, 40, 1080, 170}, 0, 12000, "Just Married", "Совет да любовь"}}},
        {"holiday",
         "Holiday Trip",
         "Путешествие",
         QColor(60, 160, 220),
         QColor(120, 220, 180),
         {{TSlot::Video, 1, 4000}, {TSlot::Video, 2, 4000}, {TSlot::Photo, 1, 3000}},
         {{2, 6, 9, 14, 9, 6, 2, 6, 9, 14, 9, 6, 2, 6, 9, 14, 9, 6, 2, 6, 9, 14}},
         {"Sea Breeze"},
         {{{240, 560, 1040, 690}, 0, 5000, "Greetings from the sea", "Привет с моря"},
          {{240, 40, 1040, 170}, 8000, 3000, "See you soon!", "До скорой встречи!"}}},
        {"friendship",
         "Best Friends",
         "Друзьям",
         QColor(250, 170, 60),
         QColor(230, 90, 80),
         {{TSlot::FixedPhoto, 0, 2000}, {TSlot::Photo, 1, 3000}, {TSlot::Photo, 2, 3000}},
         {{0, 3, 7, 10, 7, 3, 0, 3, 7, 10, 7, 3, 0, 3, 7, 10}},
         {"Together"},
         {{{200, 280, 1080, 440}, 0, 2000, "To my best friends", "Лучшим друзьям"}}},
    };

    bool ok = true;
    QString names = QStringLiteral("[english]\n");
    QString namesRu = QStringLiteral("[russian]\n");
    QString music = QStringLiteral("[english]\n");
    QString namesOther[3];
    for (const TTemplate &t : templates) {
        ok = WriteTemplate(standard, t) && ok;
        const QString name = QString::fromLatin1(t.Name);
        names += name + u'=' + QString::fromLatin1(t.English) + u'\n';
        namesRu += name + u'=' + QString::fromUtf8(t.Russian) + u'\n';
        for (int language = 0; language < 3; ++language)
            namesOther[language] += name + u'=' + OtherLanguage(t.English, language) + u'\n';
        for (size_t i = 0; i < t.TrackTitlesEnglish.size(); ++i)
            music += (i == 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(i + 1)) + u'=' +
                     QString::fromLatin1(t.TrackTitlesEnglish[i]) + u'\n';
    }
    // The music titles of the other languages are the same tunes' names.
    QString musicAll = music;
    for (const char *section : {"russian", "french", "german", "italian"}) {
        QString other = music;
        other.replace(QStringLiteral("[english]"), u'[' + QLatin1String(section) + u']');
        musicAll += u'\n' + other;
    }
    for (int language = 0; language < 3; ++language)
        namesRu += QStringLiteral("\n[") + QLatin1String(OtherSections[language]) + QStringLiteral("]\n") +
                   namesOther[language];
    ok = WriteBytes(base + QStringLiteral("PostacdMusicNames.dat"), musicAll.toUtf8()) && ok;
    // Written last: the build takes this file as the sign that everything is in place.
    ok = WriteBytes(base + QStringLiteral("PostcardNames.dat"), (names + u'\n' + namesRu).toUtf8()) && ok;
    return ok ? 0 : 1;
}
