// Writes the footage and sound-effect libraries the program ships, all made here: drawn footage
// thumbnails with their category files in english and russian ("Templates/FOOTAGES/", the
// new-lists in "Templates/"), and synthesized sound effects as MP3 with their catalogue, captions
// and category icons ("Data/Sounds/"). Clips are not shipped: they come from the footage server.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace
{

// Samples per second, shared by the synthesis and the MP3 encoder; the encoder's time base is one
// sample, so pts values are sample positions.
constexpr int Rate = 44100;

// Makes the parent folder, replaces an existing file and counts a short write as a failure.
bool WriteBytes(const QString &Path, const QByteArray &Bytes)
{
    QDir().mkpath(QFileInfo(Path).path());
    QFile file(Path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Bytes) == Bytes.size();
}

// Language-names files are UTF-16 with a byte order mark, as the program's INI reader takes them.
bool WriteUtf16(const QString &Path, const QString &Text)
{
    // The encoder keeps state and puts the byte order mark before its first output, so a new one
    // is made for each file.
    auto encode = QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return WriteBytes(Path, encode(Text));
}

// What one encoded file needs: its box and encoder, the settings made before the encoder opens,
// and the frames fed to it.
struct TEncoderJob {
    // The short name of the container. It is given outright because a target name such as
    // "forest.plvcvdt" does not tell it.
    const char *Format;
    AVCodecID Codec;
    // Runs once, before the encoder opens, while size, rate and format can still be chosen.
    std::function<void(AVFormatContext &, AVCodecContext &)> Setup;
    // Fills frame N (its settings, buffer and pts): 1 when filled, 0 after the last, -1 on failure.
    std::function<int(const AVCodecContext &, AVFrame &, int64_t)> Fill;
    // The length set on each packet in the encoder's time base; 0 keeps the encoder's own.
    int64_t PacketDuration = 0;
};

// Runs one job from start to finish: allocate, set up, open the encoder, write the header, feed
// frames until Fill returns 0, flush, write the trailer. The result is true only when the trailer
// was written as well.
bool EncodeFile(const QString &Path, const TEncoderJob &E)
{
    const QByteArray path = QFile::encodeName(Path);
    AVFormatContext *fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, E.Format, path.constData()) < 0 || !fmt)
        return false;
    bool ok = false;
    const AVCodec *codec = avcodec_find_encoder(E.Codec);
    AVCodecContext *ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVFrame *frame = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    // A loop that runs once: break jumps from a failed step to the shared clean-up, with ok still
    // false.
    do {
        if (!ctx || !frame || !packet)
            break;
        E.Setup(*fmt, *ctx);
        // Containers with this flag, MP4 among them, keep the codec's setup data in the file
        // header instead of in the stream. The encoder has to know before it opens, and the
        // parameters are copied to the stream after opening so that they include that data.
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
            ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(ctx, codec, nullptr) < 0)
            break;
        AVStream *stream = avformat_new_stream(fmt, nullptr);
        if (!stream || avcodec_parameters_from_context(stream->codecpar, ctx) < 0)
            break;
        // This is a wish only: writing the header may pick another time base for the stream, which
        // is why the packets are rescaled below.
        stream->time_base = ctx->time_base;
        if (avio_open(&fmt->pb, path.constData(), AVIO_FLAG_WRITE) < 0)
            break;
        if (avformat_write_header(fmt, nullptr) < 0)
            break;
        // Writes out the packets the encoder has ready. It may have none yet, or several, after
        // one frame, so this runs after each frame and once more after the flush.
        const auto drain = [&]() {
            while (avcodec_receive_packet(ctx, packet) == 0) {
                // Set before rescaling, because the value is in the encoder's time base and has to
                // be converted along with pts and dts.
                if (E.PacketDuration > 0)
                    packet->duration = E.PacketDuration;
                av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
                packet->stream_index = stream->index;
                // The muxer takes over the packet's data and leaves the packet blank, ready for
                // the next receive.
                if (av_interleaved_write_frame(fmt, packet) < 0)
                    return false;
            }
            return true;
        };
        int filled = 1;
        for (int64_t n = 0;; ++n) {
            // The encoder may still hold the previous frame's buffer. Dropping our reference makes
            // Fill allocate a new one instead of drawing over it.
            av_frame_unref(frame);
            filled = E.Fill(*ctx, *frame, n);
            if (filled <= 0 || avcodec_send_frame(ctx, frame) < 0 || !drain())
                break;
        }
        // After a failed send or write, filled is still 1, and after a failed Fill it is -1, so 0
        // alone means a complete run. The null frame then makes the encoder give up the packets it
        // held back.
        if (filled != 0 || avcodec_send_frame(ctx, nullptr) < 0 || !drain())
            break;
        ok = av_write_trailer(fmt) == 0;
    } while (false);
    // The free functions accept null pointers, so this part serves an early failure as well as a
    // full run.
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    // The output file is opened separately from the format context and has to be closed before the
    // context is freed.
    if (fmt->pb)
        avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return ok;
}

// Mono float samples to an MP3 file through the MP3 encoder.
bool WriteMp3(const QString &Path, const std::vector<float> &Samples)
{
    TEncoderJob e{"mp3", AV_CODEC_ID_MP3, nullptr, nullptr};
    e.Setup = [](AVFormatContext &, AVCodecContext &Ctx) {
        Ctx.sample_rate = Rate;
        Ctx.time_base = {1, Rate};
        Ctx.bit_rate = 96000;
        Ctx.sample_fmt = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&Ctx.ch_layout, 1);
    };
    // Samples is captured by reference; it outlives the calls because EncodeFile finishes before
    // WriteMp3 returns.
    e.Fill = [&Samples](const AVCodecContext &Ctx, AVFrame &Frame, int64_t N) {
        // The encoder states its frame size once it is open; 1152 samples, the length of an MPEG-1
        // Layer III frame, stands in when it states none.
        const int frameSize = Ctx.frame_size > 0 ? Ctx.frame_size : 1152;
        const size_t pos = size_t(N) * size_t(frameSize);
        // Ends the run once the samples are used up; an empty vector ends it at frame 0.
        if (pos >= Samples.size())
            return 0;
        Frame.nb_samples = frameSize;
        Frame.format = Ctx.sample_fmt;
        av_channel_layout_copy(&Frame.ch_layout, &Ctx.ch_layout);
        Frame.sample_rate = Rate;
        if (av_frame_get_buffer(&Frame, 0) < 0)
            return -1;
        auto *out = reinterpret_cast<float *>(Frame.data[0]);
        // The last frame is filled up with silence. The 0.8 second beep has 35280 samples: 30
        // frames of 1152 take 34560, and the 31st holds the other 720 followed by 432 zeros.
        for (int i = 0; i < frameSize; ++i)
            out[i] = pos + size_t(i) < Samples.size() ? Samples[pos + size_t(i)] : 0.0f;
        Frame.pts = int64_t(pos);
        return 1;
    };
    return EncodeFile(Path, e);
}

// One sound effect. Key is its file name and its key in the caption file, and Category has to
// equal an entry of the categories list in WriteSounds, or the sound is left out of the presets.
// Wave gets the seconds since the start and returns a level within -1 to 1.
struct TSound {
    const char *Key;
    const char *Category;
    const char *English;
    const char *Russian;
    double Seconds;
    std::function<float(double, QRandomGenerator &)> Wave;
};

// Fades in over 20 ms and out over the last 150 ms, so that a sound does not start or stop with a
// click. For a length of 0.4 the gain is 0.5 at T = 0.01 and again at T = 0.325. Past the end the
// result is held at 0.
float Envelope(double T, double Length)
{
    const double attack = std::min(1.0, T / 0.02);
    const double release = std::min(1.0, (Length - T) / 0.15);
    return float(std::max(0.0, std::min(attack, release)));
}

double Tone(double Hz, double T)
{
    return std::sin(2 * std::numbers::pi * Hz * T);
}

std::vector<float> Synthesize(const TSound &S)
{
    // A new generator with the same seed for each sound keeps its noise the same when other sounds
    // are added or reordered.
    QRandomGenerator random(0x5eed);
    std::vector<float> samples(size_t(S.Seconds * Rate));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / Rate;
        // The waves stay within -1 to 1, so the factor 0.6 leaves headroom for the peaks that
        // lossy encoding can add.
        samples[i] = 0.6f * Envelope(t, S.Seconds) * S.Wave(t, random);
    }
    return samples;
}

const std::vector<TSound> &Sounds()
{
    // Built on the first call and shared afterwards. Within a category the order here gives the
    // numbers in the preset file.
    static const std::vector<TSound> sounds = {
        {"bird2", "birds", "Bird 2", "Птица 2", 1.5,
         [](double t, QRandomGenerator &) {
             // A chirp of 120 ms every 300 ms, five in 1.5 seconds. The pitch formula is
             // multiplied by the same running time, so the heard pitch climbs twice as fast as it
             // reads: from 3000 Hz to 3000 + 2 * 8000 * 0.12 = 4920 Hz.
             const double chirp = std::fmod(t, 0.3);
             return chirp < 0.12 ? float(Tone(3000 + 8000 * chirp, chirp)) : 0.0f;
         }},
        {"bird10", "birds", "Bird 10", "Птица 10", 1.5,
         [](double t, QRandomGenerator &) {
             // The same trick downwards: the pitch falls from 4500 Hz to 4500 - 2 * 5000 * 0.2 =
             // 2500 Hz within 200 ms.
             const double chirp = std::fmod(t, 0.5);
             return chirp < 0.2 ? float(Tone(4500 - 5000 * chirp, chirp)) : 0.0f;
         }},
        {"rain", "water", "Rain", "Дождь", 2.0,
         [](double, QRandomGenerator &r) { return float(r.generateDouble() * 2 - 1) * 0.5f; }},
        {"drops", "water", "Drops", "Капли", 1.6,
         [](double t, QRandomGenerator &) {
             // Four drops, 0.4 seconds apart, each falling in pitch and fading quickly: after 0.2
             // seconds less than 1 % of the level is left.
             const double d = std::fmod(t, 0.4);
             return float(Tone(900 - 1500 * d, d) * std::exp(-d * 25));
         }},
        {"bell", "signals", "Bell", "Колокольчик", 2.0,
         [](double t, QRandomGenerator &) {
             // A base tone with its second and third harmonics. Their weights 1 + 0.5 + 0.25 make
             // 1.75, and dividing by that keeps the sum within -1 to 1.
             return float((Tone(880, t) + 0.5 * Tone(1760, t) + 0.25 * Tone(2640, t)) * std::exp(-t * 2) /
                          1.75);
         }},
        {"beep", "signals", "Beep", "Сигнал", 0.8,
         [](double t, QRandomGenerator &) { return t < 0.5 ? float(Tone(1000, t)) : 0.0f; }},
        {"whoosh", "transitions", "Whoosh", "Взмах", 1.0,
         [](double t, QRandomGenerator &r) {
             // The half sine swells and fades once in exactly one second, the length given for
             // this sound. A longer one would swell a second time.
             return float((r.generateDouble() * 2 - 1) * std::sin(std::numbers::pi * t));
         }},
        {"click", "transitions", "Click", "Щелчок", 0.4,
         [](double t, QRandomGenerator &) { return float(Tone(2000, t) * std::exp(-t * 60)); }},
    };
    return sounds;
}

QImage CategoryIcon(const QColor &Colour)
{
    QImage icon(21, 21, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Colour);
    p.setPen(Colour.darker(140));
    p.drawEllipse(QRectF(2.5, 2.5, 16, 16));
    return icon;
}

// The interface languages besides English and Russian, by the lower-case English name their
// sections carry, and the captions in each (a caption missing here stays English).
const char *const OtherSections[] = {"french", "german", "italian"};

// Looks a caption up by its exact English text, case included. Language is 0 to 2 and counts both
// OtherSections and the Other columns, so the two have to keep the same order. The English column
// is compared as Latin-1 and the translations are read as UTF-8.
QString OtherLanguage(const QString &English, int Language)
{
    struct TRow {
        const char *English, *Other[3];
    };
    static const TRow Rows[] = {
        {"All sounds", {"Tous les sons", "Alle Klänge", "Tutti i suoni"}},
        {"Birds", {"Oiseaux", "Vögel", "Uccelli"}},
        {"Water", {"Eau", "Wasser", "Acqua"}},
        {"Signals", {"Signaux", "Signale", "Segnali"}},
        {"Transitions", {"Transitions", "Übergänge", "Transizioni"}},
        {"Bird 2", {"Oiseau 2", "Vogel 2", "Uccello 2"}},
        {"Bird 10", {"Oiseau 10", "Vogel 10", "Uccello 10"}},
        {"Rain", {"Pluie", "Regen", "Pioggia"}},
        {"Drops", {"Gouttes", "Tropfen", "Gocce"}},
        {"Bell", {"Clochette", "Glöckchen", "Campanello"}},
        {"Beep", {"Bip", "Piepton", "Bip"}},
        {"Whoosh", {"Souffle", "Wusch", "Fruscio"}},
        {"Click", {"Clic", "Klick", "Clic"}},
        {"All footages", {"Tous les fonds", "Alle Hintergründe", "Tutti gli sfondi"}},
        {"Nature", {"Nature", "Natur", "Natura"}},
        {"City", {"Ville", "Stadt", "Città"}},
        {"Abstract", {"Abstrait", "Abstrakt", "Astratto"}},
        {"Holidays", {"Fêtes", "Feiertage", "Feste"}},
    };
    for (const TRow &R : Rows)
        if (English == QLatin1String(R.English))
            return QString::fromUtf8(R.Other[Language]);
    return English;
}

// The three other language sections of keys and their English captions.
QString OtherSectionsOf(const QStringList &Keys, const QStringList &English)
{
    // Keys and English run in step, one caption for each key. Key "birds" with caption "Birds"
    // becomes "birds=Oiseaux" under "[french]".
    QString text;
    for (int language = 0; language < 3; ++language) {
        text += u'[' + QLatin1String(OtherSections[language]) + QStringLiteral("]\r\n");
        for (qsizetype i = 0; i < Keys.size(); ++i)
            text += Keys[i] + u'=' + OtherLanguage(English[i], language) + QStringLiteral("\r\n");
    }
    return text;
}

// Writes the sound library and stops at the first failure. The names in categories tie it
// together: they are the keys of the caption file, the sections of the presets, part of the icon
// names and the values of TSound::Category.
bool WriteSounds(const QString &Root)
{
    const QString sounds = Root + QStringLiteral("Data/Sounds/");
    // The icons and the preview are saved straight into this folder tree, and QImage::save would
    // not create it.
    if (!QDir().mkpath(sounds + QStringLiteral("Base")))
        return false;
    // The three lists and the colours further down are matched by position, so a new category
    // needs an entry in each.
    const QStringList categories = {"all", "birds", "water", "signals", "transitions"};
    const QStringList english = {"All sounds", "Birds", "Water", "Signals", "Transitions"};
    const QStringList russian = {"Все звуки", "Птицы", "Вода", "Сигналы", "Переходы"};
    QString names = QStringLiteral("[english]\r\n");
    for (qsizetype i = 0; i < categories.size(); ++i)
        names += categories[i] + u'=' + english[i] + QStringLiteral("\r\n");
    names += QStringLiteral("[russian]\r\n");
    for (qsizetype i = 0; i < categories.size(); ++i)
        names += categories[i] + u'=' + russian[i] + QStringLiteral("\r\n");
    names += OtherSectionsOf(categories, english);
    if (!WriteUtf16(sounds + QStringLiteral("CtgSoundNames.dat"), names))
        return false;

    QString captions = QStringLiteral("[english]\r\n");
    QString captionsRu = QStringLiteral("[russian]\r\n");
    QString presets;
    QStringList soundKeys, soundEnglish;
    for (const TSound &s : Sounds()) {
        soundKeys << QLatin1String(s.Key);
        soundEnglish << QLatin1String(s.English);
    }
    // Starts at 1 because "all" has no sounds of its own. The numbering restarts in each section:
    // "[birds]" gets "1=Base\bird2" and "2=Base\bird10", without the file extension.
    for (qsizetype c = 1; c < categories.size(); ++c) {
        presets += u'[' + categories[c] + QStringLiteral("]\r\n");
        int n = 0;
        for (const TSound &s : Sounds())
            if (categories[c] == QLatin1String(s.Category))
                presets += QStringLiteral("%1=Base\\%2\r\n").arg(++n).arg(QLatin1String(s.Key));
    }
    // Collects both captions in the pass that encodes the sounds, so the caption files are written
    // only after every MP3 has succeeded.
    for (const TSound &s : Sounds()) {
        captions += QLatin1String(s.Key) + u'=' + QLatin1String(s.English) + QStringLiteral("\r\n");
        captionsRu += QLatin1String(s.Key) + u'=' + QString::fromUtf8(s.Russian) + QStringLiteral("\r\n");
        if (!WriteMp3(sounds + QStringLiteral("Base/") + QLatin1String(s.Key) + QStringLiteral(".mp3"),
                      Synthesize(s))) {
            std::fprintf(stderr, "make-footage-library: cannot encode %s\n", s.Key);
            return false;
        }
    }
    // Category icons go by row in name order: a two-digit prefix keeps them in step.
    const QColor colours[] = {QColor(90, 140, 200), QColor(110, 170, 90), QColor(70, 150, 210),
                              QColor(220, 160, 60), QColor(170, 100, 190)};
    // The number is padded to two digits, giving "00_all.png", "01_birds.png" and so on.
    for (qsizetype c = 0; c < categories.size(); ++c)
        if (!CategoryIcon(colours[c])
                 .save(sounds +
                           QStringLiteral("%1_%2.png").arg(c, 2, 10, QLatin1Char('0')).arg(categories[c]),
                       "PNG"))
            return false;
    // A fully transparent picture. The fill is needed because a new QImage starts with undefined
    // pixels.
    QImage wave(98, 98, QImage::Format_ARGB32_Premultiplied);
    wave.fill(Qt::transparent);
    // The sections go out as English, Russian, then the three others. The last two files name
    // "whoosh" and "transitions" as plain text, so a change to that key or category has to be made
    // here too.
    return WriteUtf16(sounds + QStringLiteral("SoundNames.dat"),
                      captions + captionsRu + OtherSectionsOf(soundKeys, soundEnglish)) &&
           WriteUtf16(sounds + QStringLiteral("SoundPresetsCtg.dat"), presets) &&
           wave.save(sounds + QStringLiteral("WavePreview.png"), "PNG") &&
           WriteUtf16(sounds + QStringLiteral("NewSounds.dat"),
                      QStringLiteral("[26.0]\r\nName1=base\\whoosh.mp3\r\n")) &&
           WriteUtf16(sounds + QStringLiteral("NewSoundCtg.dat"),
                      QStringLiteral("[26.0]\r\nName1=transitions\r\n"));
}

// Name is the file stem of both thumbnail and clip. Category is 1 to 4, a key of the names file,
// where 0 stands for all footages. Top and Bottom are the ends of the background gradient.
struct TFootage {
    const char *Name;
    int Category;
    QColor Top, Bottom;
};

// Both sides have to be even, since the colour planes hold one value for each 2 x 2 block of
// pixels.
constexpr int ClipWidth = 320;
constexpr int ClipHeight = 180;
constexpr int ClipRate = 25;
// Three seconds, 75 frames.
constexpr int ClipFrames = 3 * ClipRate;

// The footage's picture at Time seconds (0 for the thumbnail): its circles drift right and up.
QImage FootageFrame(const TFootage &F, int Index, int Width, int Height, double Time)
{
    QImage picture(Width, Height, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The scene is laid out on 280 x 180 units whatever the output size. The thumbnail is drawn
    // one to one, while a 320 x 180 clip stretches it sideways by 8/7.
    p.scale(Width / 280.0, Height / 180.0);
    QLinearGradient sky(0, 0, 0, 180);
    sky.setColorAt(0, F.Top);
    sky.setColorAt(1, F.Bottom);
    p.fillRect(QRectF(0, 0, 280, 180), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    // Index and i spread the starting points, and later circles are larger and faster. For Index 1
    // and i = 2 the centre starts at (173, 109) and after 2 seconds is at (213, 89). The added 180
    // keeps the upward path positive for fmod, which would otherwise return a negative y; at 3
    // seconds the largest climb is 48.
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(
            QPointF(std::fmod(30 + ((i * 53 + Index * 37) % 230) + Time * (12 + 4 * i), 280.0),
                    std::fmod(30 + ((i * 31 + Index * 17) % 120) + 180 - Time * (6 + 2 * i), 180.0)),
            14 + i * 3, 14 + i * 3);
    // The gradient has covered the whole picture, so no undefined pixel of the new image is left.
    return picture;
}

// Studio-range BT.601, as the decoders assume for a small picture without colour tags.
void ImageToYuv420(const QImage &Image, AVFrame *Frame)
{
    // Rows are read as 32-bit pixels, which the RGB32 picture from FootageFrame provides. The
    // planes are walked by linesize because their rows may be padded beyond the width.
    for (int y = 0; y < Image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(Image.constScanLine(y));
        uint8_t *luma = Frame->data[0] + y * Frame->linesize[0];
        for (int x = 0; x < Image.width(); ++x)
            luma[x] =
                uint8_t((66 * qRed(row[x]) + 129 * qGreen(row[x]) + 25 * qBlue(row[x]) + 128 + 4096) >> 8);
    }
    for (int y = 0; y < Image.height() / 2; ++y) {
        const auto *top = reinterpret_cast<const QRgb *>(Image.constScanLine(2 * y));
        const auto *bottom = reinterpret_cast<const QRgb *>(Image.constScanLine(2 * y + 1));
        uint8_t *u = Frame->data[1] + y * Frame->linesize[1];
        uint8_t *v = Frame->data[2] + y * Frame->linesize[2];
        for (int x = 0; x < Image.width() / 2; ++x) {
            const QRgb c[] = {top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]};
            // The four pixels are summed, not averaged, and the division by 4 is folded into the
            // shift below, so rounding happens once.
            int r = 0, g = 0, b = 0;
            for (QRgb q : c) {
                r += qRed(q);
                g += qGreen(q);
                b += qBlue(q);
            }
            // Shifting by 10 divides by 256 and by the four pixels; 512 rounds, and 4 * 32768 is
            // the offset of 128, which also keeps the sum positive. Grey gives 128 because the
            // weights cancel out, and a pure blue block gives 245824 >> 10 = 240.
            u[x] = uint8_t((-38 * r - 74 * g + 112 * b + 512 + 4 * 32768) >> 10);
            v[x] = uint8_t((112 * r - 94 * g - 18 * b + 512 + 4 * 32768) >> 10);
        }
    }
}

// A few seconds of the footage in motion as MPEG-4 video in an MP4 box, written byte for byte the
// same on every run.
bool WriteClip(const QString &Path, const TFootage &F, int Index)
{
    TEncoderJob e{"mp4", AV_CODEC_ID_MPEG4, nullptr, nullptr};
    // The two bit-exact flags keep volatile data such as library versions out of the container and
    // the stream, and a single thread keeps the result independent of how work would be split.
    e.Setup = [](AVFormatContext &Fmt, AVCodecContext &Ctx) {
        Fmt.flags |= AVFMT_FLAG_BITEXACT;
        Ctx.width = ClipWidth;
        Ctx.height = ClipHeight;
        Ctx.pix_fmt = AV_PIX_FMT_YUV420P;
        Ctx.time_base = {1, ClipRate};
        Ctx.framerate = {ClipRate, 1};
        // A key frame at least once a second, so that seeking has a near starting point.
        Ctx.gop_size = ClipRate;
        Ctx.bit_rate = 600000;
        Ctx.thread_count = 1;
        Ctx.flags |= AV_CODEC_FLAG_BITEXACT;
    };
    e.Fill = [&F, Index](const AVCodecContext &Ctx, AVFrame &Frame, int64_t N) {
        // N counts from 0, so frames 0 to 74 are drawn and 75 ends the clip.
        if (N >= ClipFrames)
            return 0;
        // Format and size have to be set first, as av_frame_get_buffer works out the planes from
        // them.
        Frame.format = Ctx.pix_fmt;
        Frame.width = Ctx.width;
        Frame.height = Ctx.height;
        if (av_frame_get_buffer(&Frame, 0) < 0)
            return -1;
        ImageToYuv420(FootageFrame(F, Index, ClipWidth, ClipHeight, double(N) / ClipRate), &Frame);
        // The time base is one frame, so the frame number is the time stamp.
        Frame.pts = N;
        return 1;
    };
    // Without it the last frame has no length and the box reports an odd rate.
    e.PacketDuration = 1;
    return EncodeFile(Path, e);
}

// Writes thumbnail, clip and catalogue line for each footage, then the lists that refer to them,
// stopping at the first failure.
bool WriteFootages(const QString &Root)
{
    const QString base = Root + QStringLiteral("Templates/FOOTAGES/");
    if (!QDir().mkpath(base + QStringLiteral("BASE")))
        return false;
    // The position in this list sets where the circles start, so putting an entry in the middle
    // changes the pictures of those after it.
    const TFootage footages[] = {
        {"forest", 1, QColor(60, 120, 70), QColor(20, 60, 30)},
        {"meadow", 1, QColor(140, 200, 240), QColor(90, 160, 60)},
        {"sunset", 1, QColor(250, 150, 60), QColor(120, 40, 90)},
        {"city_night", 2, QColor(20, 20, 60), QColor(80, 60, 30)},
        {"traffic", 2, QColor(90, 90, 110), QColor(40, 40, 50)},
        {"bubbles", 3, QColor(40, 90, 200), QColor(10, 30, 90)},
        {"light_rays", 3, QColor(250, 230, 150), QColor(200, 120, 40)},
        {"snow", 4, QColor(220, 230, 245), QColor(150, 170, 200)},
        {"fireworks", 4, QColor(10, 10, 30), QColor(60, 20, 70)},
    };
    QString catalogue;
    int index = 0;
    for (const TFootage &f : footages) {
        const QString file = base + QStringLiteral("BASE/") + QLatin1String(f.Name);
        // Time 0 makes the thumbnail the same scene as the clip's first frame.
        if (!FootageFrame(f, index, 280, 180, 0).save(file + QStringLiteral(".jpg"), "JPG", 90))
            return false;
        if (!WriteClip(file + QStringLiteral(".plvcvdt"), f, index)) {
            std::fprintf(stderr, "make-footage-library: cannot encode %s\n", f.Name);
            return false;
        }
        ++index;
        // One line per footage, such as "1 forest.jpg": the category number, a space and the
        // thumbnail's name.
        catalogue += QStringLiteral("%1 %2.jpg\r\n").arg(f.Category).arg(QLatin1String(f.Name));
    }
    // The keys 0 to 4 have to match the category numbers in the table above, here and in the list
    // given to OtherSectionsOf.
    const QString names =
        QStringLiteral(
            "[english]\r\n0=All footages\r\n1=Nature\r\n2=City\r\n3=Abstract\r\n4=Holidays\r\n"
            "[russian]\r\n0=Все видеофоны\r\n1=Природа\r\n2=Город\r\n3=Абстракция\r\n4=Праздники\r\n") +
        OtherSectionsOf({"0", "1", "2", "3", "4"},
                        {"All footages", "Nature", "City", "Abstract", "Holidays"});
    // The names files are UTF-16, while the two plain lists are written as bytes without a mark.
    // "traffic", "fireworks" and "Holidays" repeat names from above and have to change with them.
    return WriteUtf16(base + QStringLiteral("CtgFtgNames.dat"), names) &&
           WriteBytes(base + QStringLiteral("FootagesCtg.dat"), catalogue.toUtf8()) &&
           WriteBytes(base + QStringLiteral("FootagesToEnd.dat"), QByteArray("traffic\r\n")) &&
           WriteUtf16(Root + QStringLiteral("Templates/NewFootages.dat"),
                      QStringLiteral("[26.0]\r\nName1=fireworks\r\n")) &&
           WriteUtf16(Root + QStringLiteral("Templates/NewFootageCtg.dat"),
                      QStringLiteral("[26.0]\r\nName1=Holidays\r\n"));
}

} // namespace

// No application object is made: shapes and gradients can be painted on a QImage without one, but
// drawing text would need a QGuiApplication.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-footage-library OUTPUT_FOLDER\n");
        return 2;
    }
    // The closing slash lets the writers append relative paths directly.
    const QString root = QDir::fromNativeSeparators(QString::fromLocal8Bit(argv[1])) + u'/';
    if (!WriteFootages(root)) {
        std::fprintf(stderr, "make-footage-library: cannot write the footage library in %s\n",
                     qPrintable(root));
        return 1;
    }
    // Reached only when the footage library is complete. Exit code 1 means a failed write or
    // encode, and 2 a wrong call.
    if (!WriteSounds(root)) {
        std::fprintf(stderr, "make-footage-library: cannot write the sound library in %s\n",
                     qPrintable(root));
        return 1;
    }
    return 0;
}
