/*
 * Turns the old output record into an FFmpeg option string and the fields that go with it. Both
 * builders follow one sequence: DeriveAudio copies the audio settings into a TDerived,
 * ApplyContainerRule overrides them by file extension, and the Append helpers write the result to
 * Output.Options. The order matters, since a rule must change a value before it is written, and
 * some helpers search the text already there to avoid a second copy of an option.
 * OldOutputOptionsToParams adds video, subtitles and the preset file;
 * OldOutputOptionsToAudioParams leaves these out.
 */
#include "src/media/FFmpegOptions.h"

#include "src/foundation/ProgramConsts.h"
#include "src/foundation/TimeTexts.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace
{

// Microseconds rounded to whole milliseconds (halves to even), negative as 0: whole seconds and the
// milliseconds left.
void SplitTime(int64_t Time, int64_t &Seconds, int64_t &Ms)
{
    // Rounding comes before the split so that a carry reaches the seconds: 59999600 becomes 60000
    // ms, hence 60 s and 0 ms. As for halves, 1500 and 2500 both give 2 ms.
    int64_t TotalMs = int64_t(std::nearbyint(double(Time) / 1000.0));
    if (TotalMs < 0)
        TotalMs = 0;
    Seconds = TotalMs / 1000;
    Ms = TotalMs % 1000;
}

QString Pad(int64_t V, int Width)
{
    return QStringLiteral("%1").arg(V, Width, 10, QLatin1Char('0'));
}

// The texts both builders derive from the record.
struct TDerived {
    // An empty text means that no option is written for it. Container rules may still fill or
    // replace it until the Append helpers run.
    QString Channels, SampleRate, AudioCodec, AudioBitrate;
    QString FrameSize, FrameRate, VideoCodec;
    QString Chain;
};

TDerived DeriveAudio(const TOldOutputOptions &O, bool FullVariant)
{
    TDerived R;
    if (O.DisableAudio)
        return R;
    if (O.AudioChannels > 0)
        R.Channels = QString::number(O.AudioChannels);
    if (O.AudioSampleRate > 0)
        R.SampleRate = QString::number(O.AudioSampleRate);
    R.AudioCodec = O.AudioCodec;
    const QString &C = O.AudioCodec;
    // These three codecs get no bit rate and libopencore_amrnb a fixed one, whatever the record
    // asks. Otherwise bits per second are rounded to thousands: 127600 becomes 128k. For copy the
    // rate is left out only in the full variant.
    if (C == QLatin1String("flac") || C == QLatin1String("wav") || C == QLatin1String("dts"))
        R.AudioBitrate.clear();
    else if (C == QLatin1String("libopencore_amrnb"))
        R.AudioBitrate = QStringLiteral("12.2k");
    else if (O.AudioBitrate > 0 && !(FullVariant && C == QLatin1String("copy")))
        R.AudioBitrate = QString::number(std::lround(O.AudioBitrate / 1000.0)) + QLatin1Char('k');
    return R;
}

// A container rule applies when the output's extension is one of its extensions.
bool ExtIs(const QString &FileExt, std::initializer_list<const char *> Exts)
{
    // The point belongs to FileExt: ".MKV" matches ".mkv", while "mkv" without it matches nothing.
    for (const char *E : Exts)
        if (FileExt.compare(QLatin1String(E), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The first matching branch wins, and an unknown extension changes nothing. Codecs and rates go
// into D, where AppendRates and AppendAudioCodec pick them up afterwards; muxer and target options
// go straight to Output. Without FullVariant the video codec is left alone.
void ApplyContainerRule(const TOldOutputOptions &O, TDerived &D, TOutputOptions &Output, bool FullVariant)
{
    const QString &X = O.FileExt;
    if (X.isEmpty())
        return;
    if (ExtIs(X, {".flv", ".swf"})) {
        // An unset rate fails these tests too, so both an empty text and 48000 become 44100.
        if (D.SampleRate != QLatin1String("11025") && D.SampleRate != QLatin1String("22050") &&
            D.SampleRate != QLatin1String("44100"))
            D.SampleRate = QStringLiteral("44100");
    } else if (ExtIs(X, {".ogg"})) {
        D.AudioCodec = QStringLiteral("libvorbis");
        if (FullVariant)
            D.VideoCodec = QStringLiteral("libtheora");
    } else if (ExtIs(X, {".psp"})) {
        AppendOutputOption(QStringLiteral("-f psp"), Output);
        if (FullVariant)
            D.VideoCodec = QStringLiteral("mpeg4");
        D.AudioCodec = BestAacEncoder();
        // Replaces whatever rates the record asked for, while the .ipod rule below keeps a given
        // frame rate in the full variant.
        D.SampleRate = QStringLiteral("24000");
        D.FrameRate = QStringLiteral("15000/1001");
    } else if (ExtIs(X, {".ipod"})) {
        if (FullVariant)
            D.VideoCodec = QStringLiteral("mpeg4");
        D.AudioCodec = BestAacEncoder();
        if (!FullVariant || D.FrameRate.isEmpty())
            D.FrameRate = QStringLiteral("15000/1001");
    } else if (ExtIs(X, {".rm10"})) {
        if (FullVariant)
            D.VideoCodec = QStringLiteral("rv10");
    } else if (ExtIs(X, {".rm20"})) {
        if (FullVariant)
            D.VideoCodec = QStringLiteral("rv20");
    } else if (ExtIs(X, {".webm"})) {
        AppendOutputOption(QStringLiteral("-f webm"), Output);
        if (FullVariant && D.VideoCodec != QLatin1String("libvpx-vp9"))
            D.VideoCodec = QStringLiteral("libvpx");
        D.AudioCodec = QStringLiteral("libvorbis");
    } else if (ExtIs(X, {".wmv"})) {
        if (FullVariant)
            D.VideoCodec = QStringLiteral("wmv2");
        D.AudioCodec = QStringLiteral("wmav2");
    } else if (ExtIs(X, {".mkv"})) {
        // Fills in a codec only where none is set, so copy survives. With DisableVideo the text is
        // set too but not written, as step 12 is skipped.
        if (FullVariant && D.VideoCodec.isEmpty())
            D.VideoCodec = QStringLiteral("h264");
    } else if (ExtIs(X, {".wma"})) {
        // No trailing space is needed here, because the -c:a option that follows for wmav2 brings
        // a leading one. AppendDisables then finds "-vn " and adds no second.
        AppendOutputOption(QStringLiteral("-vn"), Output);
        D.AudioCodec = QStringLiteral("wmav2");
    } else if (ExtIs(X, {".3gp"})) {
        if (D.AudioCodec == QLatin1String("libopencore_amrnb")) {
            D.SampleRate = QStringLiteral("8000");
            D.Channels = QStringLiteral("1");
            D.AudioBitrate = QStringLiteral("12.2k");
        }
    } else if (FullVariant && ExtIs(X, {".vcd", ".svcd", ".dvd", ".vob"})) {
        // .vob shares the dvd target, and the norm becomes a prefix: .vob with ntPAL gives
        // "-target pal-dvd". Without one of the two norms the bare name goes out.
        QString Target = ExtIs(X, {".vcd"})    ? QStringLiteral("vcd")
                         : ExtIs(X, {".svcd"}) ? QStringLiteral("svcd")
                                               : QStringLiteral("dvd");
        if (O.NormType == ntPAL)
            Target = QStringLiteral("pal-") + Target;
        else if (O.NormType == ntNTSC)
            Target = QStringLiteral("ntsc-") + Target;
        AppendOutputOption(QStringLiteral("-target ") + Target, Output);
    }
}

// 256 leaves the volume unchanged, and one decimal is kept: 128 gives 0.5, 300 gives 1.2 and 0
// mutes. The callers skip a negative volume.
void AppendVolume(const TOldOutputOptions &O, TOutputOptions &Output)
{
    // Always a point, whatever the user's locale.
    const QString V = QString::number(O.AudioVolume / 256.0, 'f', 1);
    AppendOutputOption(QStringLiteral("-af \"volume=%1\" ").arg(V), Output);
}

// An option already in Output.Options wins over the record. Start 0 is written out, while length 0
// means no limit.
void AppendTimes(const TOldOutputOptions &O, TOutputOptions &Output, double Speed)
{
    // Times shrink as speed grows: 10 s at Speed 2 become 5 s. Speed is a divisor and must not be
    // 0.
    auto Scaled = [Speed](int64_t T) { return Speed != 1.0 ? int64_t(std::nearbyint(T / Speed)) : T; };
    if (O.TimeStart >= 0 && !Output.Options.contains("-ss "))
        AppendOutputOption(QStringLiteral("-ss ") + MicrosecondsToFFmpegTime(Scaled(O.TimeStart)), Output);
    if (O.TimeLength > 0 && !Output.Options.contains("-t "))
        AppendOutputOption(QStringLiteral("-t ") + MicrosecondsToFFmpegTime(Scaled(O.TimeLength)), Output);
}

// Channels, sample rate and frame rate. The frame rate goes out whenever one is set, whatever the
// audio settings.
void AppendRates(const TDerived &D, TOutputOptions &Output, bool AudioCopy)
{
    if (!AudioCopy) {
        if (!D.Channels.isEmpty() &&
            !(D.AudioCodec == QLatin1String("dts") && D.Channels == QLatin1String("6")))
            AppendOutputOption(QStringLiteral("-ac ") + D.Channels, Output);
        if (!D.SampleRate.isEmpty())
            AppendOutputOption(QStringLiteral("-ar ") + D.SampleRate, Output);
    }
    if (!D.FrameRate.isEmpty())
        AppendOutputOption(QStringLiteral("-r ") + D.FrameRate, Output);
}

void AppendAudioCodec(const TOldOutputOptions &O, TDerived &D, TOutputOptions &Output)
{
    // Names are settled before anything is written, because the tests below look at the final one.
    // Every name BestAacEncoder can return contains "aac", so it also gets the -astrict option.
    if (D.AudioCodec == QLatin1String("mp3"))
        D.AudioCodec = QStringLiteral("libmp3lame");
    else if (D.AudioCodec == QLatin1String("libfaac") && !FFEncoderExists(QStringLiteral("libfaac")))
        D.AudioCodec = BestAacEncoder();
    if (!D.AudioCodec.isEmpty())
        AppendOutputOption(QStringLiteral("-c:a ") + D.AudioCodec, Output);
    if (!O.DisableAudio && !D.AudioBitrate.isEmpty())
        AppendOutputOption(QStringLiteral("-b:a ") + D.AudioBitrate, Output);
    if (D.AudioCodec == QLatin1String("dts"))
        AppendOutputOption(QStringLiteral("-strict -2"), Output);
    if (D.AudioCodec.contains(QLatin1String("aac")))
        AppendOutputOption(QStringLiteral("-astrict experimental"), Output);
}

void AppendDisables(const TOldOutputOptions &O, TOutputOptions &Output, bool WithSubtitles)
{
    // The searched text includes the trailing space that is written with the option, so a repeat
    // is recognised even when the option stands last.
    if (O.DisableAudio && !Output.Options.contains("-an "))
        AppendOutputOption(QStringLiteral("-an "), Output);
    if (O.DisableVideo && !Output.Options.contains("-vn "))
        AppendOutputOption(QStringLiteral("-vn "), Output);
    if (!WithSubtitles)
        return;
    if (O.DisableSubtitle) {
        if (!Output.Options.contains("-sn "))
            AppendOutputOption(QStringLiteral("-sn "), Output);
    } else if (!O.SubtitleCodec.isEmpty()) {
        AppendOutputOption(QStringLiteral("-c:s ") + O.SubtitleCodec, Output);
    }
}

// The folder part of a path written with either kind of separator.
int LastSeparator(const QString &Path)
{
    // lastIndexOf gives -1 for a missing separator, so the result is -1 only when the path has
    // neither kind.
    return std::max(Path.lastIndexOf(QLatin1Char('/')), Path.lastIndexOf(QLatin1Char('\\')));
}

} // namespace

void InitOldOutputOptions(TOldOutputOptions &Options)
{
    Options = TOldOutputOptions();
}

void InitOldInputOptions(TOldInputOptions &Options)
{
    Options = TOldInputOptions();
}

void AppendOutputOption(const QString &Text, TOutputOptions &Output)
{
    // Each option brings its own leading space, so the text starts with one. Nothing is quoted or
    // escaped here; callers add the quotes a value needs.
    Output.Options += ' ';
    Output.Options += Text.toUtf8();
}

QString BestAacEncoder()
{
    // The order is the preference. When none of the four exists, "aac" is returned unchecked, so
    // the result is never empty.
    for (const char *Name : {"libfdk_aac", "libaacplus", "libfaac", "libvo_aacenc"})
        if (FFEncoderExists(QLatin1String(Name)))
            return QLatin1String(Name);
    return QStringLiteral("aac");
}

QString MicrosecondsToFFmpegTime(int64_t Time)
{
    int64_t S = 0, Ms = 0;
    SplitTime(Time, S, Ms);
    // A Time of 3725500000 gives S 3725 and Ms 500, written as 01:02:05.500.
    return Pad(S / 3600, 2) + QLatin1Char(':') + Pad((S % 3600) / 60, 2) + QLatin1Char(':') + Pad(S % 60, 2) +
           QLatin1Char('.') + Pad(Ms, 3);
}

QString MicrosecondsToFFmpegTimeExact(int64_t Time)
{
    // Cuts nothing and rounds nothing: 1234567 gives 00:00:01.234567, where
    // MicrosecondsToFFmpegTime gives 00:00:01.235.
    const int64_t T = std::max<int64_t>(Time, 0);
    const int64_t S = T / 1000000;
    return Pad(S / 3600, 2) + QLatin1Char(':') + Pad((S % 3600) / 60, 2) + QLatin1Char(':') + Pad(S % 60, 2) +
           QLatin1Char('.') + Pad(T % 1000000, 6);
}

// Hours appear from 3600 s on or when forced, so 59:59 is followed by 01:00:00. Rounding to
// milliseconds happens even when they are not shown, and the rest is cut: 1999400 gives 00:01 and
// 1999600 gives 00:02.
QString FormatMicrosecondsTime(int64_t Time, bool ForceHours, bool WithMilliseconds)
{
    int64_t S = 0, Ms = 0;
    SplitTime(Time, S, Ms);
    QString R;
    if (ForceHours || S >= 3600)
        R = Pad(S / 3600, 2) + QLatin1Char(':') + Pad((S % 3600) / 60, 2) + QLatin1Char(':') + Pad(S % 60, 2);
    else
        R = Pad(S / 60, 2) + QLatin1Char(':') + Pad(S % 60, 2);
    if (WithMilliseconds)
        R += QLatin1Char('.') + Pad(Ms, 3);
    return R;
}

void OldOutputOptionsToParams(const TOldOutputOptions &O, TOutputOptions &Output, double Speed)
{
    // 1. Hooks.
    Output.VideoInputHook = O.VideoInputHook;
    Output.VideoOutputHook = O.VideoOutputHook;
    Output.VideoHookBitsPixel = O.VideoHookBitsPixel != 0 ? O.VideoHookBitsPixel : 32;
    Output.AudioOutputHook = O.AudioHook;
    // 2. Derived texts.
    TDerived D = DeriveAudio(O, true);
    if (!O.DisableVideo) {
        D.FrameSize = O.FrameSize;
        D.FrameRate = O.FrameRate;
        D.VideoCodec = O.VideoCodec;
    }
    D.Chain = O.VideoFilters;
    // Both flags come from the record and not from D, so a container rule that replaces the codec
    // does not change them.
    const bool VideoCopy = O.VideoCodec == QLatin1String("copy");
    const bool AudioCopy = O.AudioCodec == QLatin1String("copy");
    // 3. Video bit rate and aspect.
    if (!O.DisableVideo && !VideoCopy) {
        // 1500000 becomes 1500k, whereas -maxrate and -bufsize below go out unscaled.
        if (O.VideoBitrate > 0)
            AppendOutputOption(QStringLiteral("-b:v %1k").arg(std::lround(O.VideoBitrate / 1000.0)), Output);
        if (!O.FrameAspectRatio.isEmpty())
            AppendOutputOption(QStringLiteral("-aspect ") + O.FrameAspectRatio, Output);
        if (O.VideoMaxRate > 0)
            AppendOutputOption(QStringLiteral("-maxrate %1").arg(O.VideoMaxRate), Output);
        if (O.VideoBufSize > 0)
            AppendOutputOption(QStringLiteral("-bufsize %1").arg(O.VideoBufSize), Output);
    }
    // 4. Volume.
    if (O.AudioVolume >= 0 && !AudioCopy && !O.DisableAudio)
        AppendVolume(O, Output);
    // 5, 6. Start and length.
    AppendTimes(O, Output, Speed);
    // 7. Container, and the muxer when the record names one.
    ApplyContainerRule(O, D, Output, true);
    if (!O.ForceFormat.isEmpty())
        AppendOutputOption(QStringLiteral("-f ") + O.ForceFormat, Output);
    if (O.PacketSize > 0)
        AppendOutputOption(QStringLiteral("-packetsize %1").arg(O.PacketSize), Output);
    if (O.MuxRate > 0)
        AppendOutputOption(QStringLiteral("-muxrate %1").arg(O.MuxRate), Output);
    // 8. Rates.
    AppendRates(D, Output, AudioCopy);
    // 9 to 11. Audio codec, bit rate, strictness.
    AppendAudioCodec(O, D, Output);
    // 12. Video codec, size and filters.
    if (!O.DisableVideo) {
        QString &C = D.VideoCodec;
        if (C == QLatin1String("libx265"))
            C += QStringLiteral(" -vstrict experimental");
        else if (C == QLatin1String("xvid"))
            C = QStringLiteral("libxvid");
        else if (C == QLatin1String("x264"))
            C = QStringLiteral("libx264");
        // divx writes its own -c:v and clears C, which stops the general one below. AppendRates
        // has already run, so -r is added only if no frame rate went out there.
        if (C == QLatin1String("divx")) {
            C.clear();
            AppendOutputOption(QStringLiteral("-c:v mpeg4 -tag:v DIVX -vstrict unofficial"), Output);
            if (D.FrameRate.isEmpty())
                AppendOutputOption(QStringLiteral("-r 15000/1001"), Output);
        } else if (O.VideoTag == QLatin1String("DIVX")) {
            C += QStringLiteral(" -tag:v DIVX -vstrict unofficial");
        }
        if (!C.isEmpty())
            AppendOutputOption(QStringLiteral("-c:v ") + C, Output);
        if (!D.FrameSize.isEmpty()) {
            // A negative side becomes -1, which tells FFmpeg's scale filter to keep the aspect
            // ratio. Otherwise the first x turns into a colon: 1280x720 gives scale=1280:720.
            const TPoint Size = ParseSizeText(D.FrameSize);
            QString Scale;
            if (Size.X < 0)
                Scale = QStringLiteral("scale=w=-1:h=%1").arg(Size.Y);
            else if (Size.Y < 0)
                Scale = QStringLiteral("scale=w=%1:h=-1").arg(Size.X);
            else
                Scale = QStringLiteral("scale=") +
                        QString(D.FrameSize)
                            .replace(D.FrameSize.indexOf(QLatin1Char('x')),
                                     D.FrameSize.contains(QLatin1Char('x')) ? 1 : 0, QStringLiteral(":"));
            // Scaling joins after the record's filters, so they see the unscaled picture: "hflip"
            // becomes "hflip, scale=1280:720".
            D.Chain = D.Chain.isEmpty() ? Scale : D.Chain + QStringLiteral(", ") + Scale;
        }
        if (!D.Chain.isEmpty() && !VideoCopy)
            AppendOutputOption(QStringLiteral("-vf \"%1\"").arg(D.Chain), Output);
    }
    // 13, 14. File and switched-off streams.
    Output.FileName = O.FileName;
    AppendDisables(O, Output, true);
    // 15. Preset file, taken from the libraries' folder; left out when no such file exists.
    const QString Preset = O.VideoPreset.trimmed();
    // A bare name, or one whose only separator is its first character, gives no preset. Only the
    // last part of the path counts: C:\presets\fast.ffpreset has its last separator at index 10
    // and is looked up as LibAV2/fast.ffpreset directly behind ProgramFolder, which must therefore
    // end in a separator.
    if (!Preset.isEmpty() && !VideoCopy && LastSeparator(Preset) > 0) {
        const QString P =
            ProgramFolder + QStringLiteral("LibAV2/") + Preset.mid(LastSeparator(Preset) + 1).trimmed();
        if (QFileInfo(P).isFile())
            AppendOutputOption(QStringLiteral("-fpre \"%1\"").arg(P), Output);
    }
    // 16.
    Output.Tag = O.Tag;
    Output.Data = O.Data;
}

void OldOutputOptionsToAudioParams(const TOldOutputOptions &O, TOutputOptions &Output)
{
    Output.VideoInputHook = false;
    Output.VideoOutputHook = false;
    Output.VideoHookBitsPixel = O.VideoHookBitsPixel;
    Output.AudioOutputHook = O.AudioHook;
    // DeriveAudio never sets a frame rate, so the -r of AppendRates appears in this builder only
    // when the .psp or .ipod rule supplies one; the record's own is not read.
    TDerived D = DeriveAudio(O, false);
    if (O.AudioVolume >= 0 && O.AudioCodec != QLatin1String("copy"))
        AppendVolume(O, Output);
    AppendTimes(O, Output, 1.0);
    ApplyContainerRule(O, D, Output, false);
    AppendRates(D, Output, false);
    AppendAudioCodec(O, D, Output);
    Output.FileName = O.FileName;
    AppendDisables(O, Output, false);
    Output.Tag = O.Tag;
    Output.Data = O.Data;
}
