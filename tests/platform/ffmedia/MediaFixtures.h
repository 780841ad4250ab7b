#pragma once
// Media fixtures made with the ffmpeg program once per build folder and reused.
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace mediafixtures
{

inline QString Folder()
{
    QString Dir = testsupport::BinDir() + QStringLiteral("/fixtures/media");
    QDir().mkpath(Dir);
    return Dir;
}

// Makes Name with the ffmpeg arguments (output format given with -f in Args) unless it exists.
// Written under a scratch name and renamed, so test processes running at once never see half a file.
inline QString Make(const QString &Name, const QStringList &Args)
{
    QString Path = Folder() + QLatin1Char('/') + Name;
    if (QFileInfo(Path).size() > 0)
        return Path;
    QString Part =
        Path + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
    if (!testsupport::RunFfmpeg(Args, Part))
        return QString();
    if (!QFile::rename(Part, Path))
        QFile::remove(Part);
    return QFileInfo(Path).size() > 0 ? Path : QString();
}

// Writes Name from a function of the scratch path unless it exists.
template <typename F> QString MakeWith(const QString &Name, F Writer)
{
    QString Path = Folder() + QLatin1Char('/') + Name;
    if (QFileInfo(Path).size() > 0)
        return Path;
    QString Part =
        Path + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
    if (!Writer(Part))
        return QString();
    if (!QFile::rename(Part, Path))
        QFile::remove(Part);
    return QFileInfo(Path).size() > 0 ? Path : QString();
}

// The video filter that writes the frame number into the top 16 rows of the picture, in binary:
// block b (32 pixels wide) is white when bit b is set.
inline QString CounterRows()
{
    return QStringLiteral("geq=lum='if(lt(Y,16),if(bitand(N,pow(2,floor(X/32))),235,16),lum(X,Y))'"
                          ":cb='if(lt(Y,16),128,cb(X,Y))':cr='if(lt(Y,16),128,cr(X,Y))'");
}

// 640x480, 25 fps, 5 s, no sound, key frames every 12 frames. The top 16 rows carry the frame number
// in binary: block b (32 pixels wide) is white when bit b is set.
inline QString CounterClip()
{
    return Make(QStringLiteral("counter.mp4"),
                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc=s=640x480:r=25:d=5"), QStringLiteral("-vf"), CounterRows(),
                 QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                 QStringLiteral("ultrafast"), QStringLiteral("-qp"), QStringLiteral("0"),
                 QStringLiteral("-g"), QStringLiteral("12"), QStringLiteral("-pix_fmt"),
                 QStringLiteral("yuv420p"), QStringLiteral("-f"), QStringLiteral("mp4")});
}

// 160x120 pictures at a changing rate that start 0.24 s after the sound: 30 frames 40 ms apart, then
// 20 frames 50 ms apart, to 2.44 s; a 2.3 s mono tone from 0.
inline QString LateVariableRateClip()
{
    return Make(QStringLiteral("late-vfr.mp4"),
                {QStringLiteral("-f"),
                 QStringLiteral("lavfi"),
                 QStringLiteral("-i"),
                 QStringLiteral("testsrc=s=160x120:r=25:d=2"),
                 QStringLiteral("-f"),
                 QStringLiteral("lavfi"),
                 QStringLiteral("-i"),
                 QStringLiteral("sine=f=440:r=44100:d=2.3"),
                 QStringLiteral("-vf"),
                 QStringLiteral("setpts='(0.25+if(lt(N,30),N*0.04,1.2+(N-30)*0.05))/TB'"),
                 QStringLiteral("-fps_mode"),
                 QStringLiteral("vfr"),
                 QStringLiteral("-c:v"),
                 QStringLiteral("libx264"),
                 QStringLiteral("-preset"),
                 QStringLiteral("ultrafast"),
                 QStringLiteral("-c:a"),
                 QStringLiteral("aac"),
                 QStringLiteral("-f"),
                 QStringLiteral("mp4")});
}

// 160x120 at 25 fps over a 2 s tone made by Sine, in Channels, with Tail's encoder options.
inline QString ToneMp4(const QString &Name, const QString &Sine, const QString &Channels,
                       const QStringList &Tail)
{
    QStringList args{QStringLiteral("-f"),      QStringLiteral("lavfi"),
                     QStringLiteral("-i"),      QStringLiteral("testsrc=s=160x120:r=25:d=2"),
                     QStringLiteral("-f"),      QStringLiteral("lavfi"),
                     QStringLiteral("-i"),      Sine,
                     QStringLiteral("-ac"),     Channels,
                     QStringLiteral("-c:v"),    QStringLiteral("libx264"),
                     QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                     QStringLiteral("-c:a"),    QStringLiteral("aac")};
    args << Tail << QStringLiteral("-f") << QStringLiteral("mp4");
    return Make(Name, args);
}

// 160x120 at 25 fps with a 440 Hz mono tone at 44100 Hz of peak 0.76, 2 s.
inline QString MonoToneClip()
{
    return ToneMp4(QStringLiteral("mono-tone.mp4"), QStringLiteral("sine=f=440:r=44100:d=2,volume=4"),
                   QStringLiteral("1"), {QStringLiteral("-b:a"), QStringLiteral("128k")});
}

// The counter's top rows at 30 frames a second, 640x64, 2 s: a frame lasts 33333.3 us.
inline QString Counter30Clip()
{
    return Make(QStringLiteral("counter30.mp4"),
                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc=s=640x64:r=30:d=2"), QStringLiteral("-vf"), CounterRows(),
                 QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                 QStringLiteral("ultrafast"), QStringLiteral("-qp"), QStringLiteral("0"),
                 QStringLiteral("-g"), QStringLiteral("12"), QStringLiteral("-pix_fmt"),
                 QStringLiteral("yuv420p"), QStringLiteral("-f"), QStringLiteral("mp4")});
}

// The counter's top rows at a nominal 30 frames a second, 640x64, 7 s, with every tenth picture
// left out (frames 5, 15, 25, ...): the one before such a gap stays on show for two frames' time.
// The stream's own rate says 30, its average 27.
inline QString Counter30GapsClip()
{
    return Make(
        QStringLiteral("counter30-gaps.mp4"),
        {QStringLiteral("-f"),        QStringLiteral("lavfi"),
         QStringLiteral("-i"),        QStringLiteral("testsrc=s=640x64:r=30:d=7"),
         QStringLiteral("-vf"),       CounterRows() + QStringLiteral(",select='not(eq(mod(n\\,10)\\,5))'"),
         QStringLiteral("-fps_mode"), QStringLiteral("vfr"),
         QStringLiteral("-c:v"),      QStringLiteral("libx264"),
         QStringLiteral("-preset"),   QStringLiteral("ultrafast"),
         QStringLiteral("-qp"),       QStringLiteral("0"),
         QStringLiteral("-g"),        QStringLiteral("12"),
         QStringLiteral("-pix_fmt"),  QStringLiteral("yuv420p"),
         QStringLiteral("-f"),        QStringLiteral("mp4")});
}

// The counter clip's picture for 14 s with a key frame every second and AAC sound, in Format
// ("mp4" or "matroska"); its frame numbers need 9 bits.
inline QString LongCounterWithSound(const QString &Name, const QString &Format)
{
    return Make(Name, {QStringLiteral("-f"),       QStringLiteral("lavfi"),
                       QStringLiteral("-i"),       QStringLiteral("testsrc=s=640x480:r=25:d=14"),
                       QStringLiteral("-f"),       QStringLiteral("lavfi"),
                       QStringLiteral("-i"),       QStringLiteral("sine=f=440:r=48000:d=14"),
                       QStringLiteral("-vf"),      CounterRows(),
                       QStringLiteral("-c:v"),     QStringLiteral("libx264"),
                       QStringLiteral("-preset"),  QStringLiteral("ultrafast"),
                       QStringLiteral("-g"),       QStringLiteral("25"),
                       QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                       QStringLiteral("-c:a"),     QStringLiteral("aac"),
                       QStringLiteral("-f"),       Format});
}

// 640x360, 30 fps, 12 s, a key frame every 60 frames (B-frames between with H.264), the frame number in
// the top rows as in the counter clip; a tone coded with AudioCodec, in the container Format.
inline QString CutCounterWithSound(const QString &Name, const QString &Format, const QString &AudioCodec,
                                   const QString &VideoCodec = QStringLiteral("libx264"))
{
    QStringList args = {QStringLiteral("-f"),          QStringLiteral("lavfi"),
                        QStringLiteral("-i"),          QStringLiteral("testsrc=s=640x360:r=30:d=12"),
                        QStringLiteral("-f"),          QStringLiteral("lavfi"),
                        QStringLiteral("-i"),          QStringLiteral("sine=f=440:r=48000:d=12"),
                        QStringLiteral("-vf"),         CounterRows(),
                        QStringLiteral("-c:v"),        VideoCodec,
                        QStringLiteral("-g"),          QStringLiteral("60"),
                        QStringLiteral("-keyint_min"), QStringLiteral("60"),
                        QStringLiteral("-pix_fmt"),    QStringLiteral("yuv420p")};
    if (VideoCodec == QLatin1String("libx264"))
        args << QStringLiteral("-preset") << QStringLiteral("veryfast") << QStringLiteral("-sc_threshold")
             << QStringLiteral("0");
    else
        args << QStringLiteral("-deadline") << QStringLiteral("realtime") << QStringLiteral("-cpu-used")
             << QStringLiteral("8") << QStringLiteral("-b:v") << QStringLiteral("1M");
    args << QStringLiteral("-c:a") << AudioCodec << QStringLiteral("-f") << Format;
    return Make(Name, args);
}

// The counter's top rows (640x64) at 30 frames a second for 5 s, a key frame every second, over a
// 44.1 kHz tone coded as AAC, in Format: the code's lead-in puts the sound 23 ms before the first
// picture in MPEG-TS and Matroska, where MP4 hides it behind its edit list.
inline QString SoundFirstCounter(const QString &Name, const QString &Format)
{
    return Make(Name, {QStringLiteral("-f"),       QStringLiteral("lavfi"),
                       QStringLiteral("-i"),       QStringLiteral("testsrc=s=640x64:r=30:d=5"),
                       QStringLiteral("-f"),       QStringLiteral("lavfi"),
                       QStringLiteral("-i"),       QStringLiteral("sine=f=440:r=44100:d=5"),
                       QStringLiteral("-vf"),      CounterRows(),
                       QStringLiteral("-c:v"),     QStringLiteral("libx264"),
                       QStringLiteral("-preset"),  QStringLiteral("veryfast"),
                       QStringLiteral("-g"),       QStringLiteral("30"),
                       QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                       QStringLiteral("-c:a"),     QStringLiteral("aac"),
                       QStringLiteral("-f"),       Format});
}

// The counter's top rows (640x64) at 25 frames a second for 5.72 s over 260 blocks of AAC sound at
// 44.1 kHz, which run 0.31 s past the last picture, in Format.
inline QString SoundOutlastsCounter(const QString &Name, const QString &Format)
{
    return Make(Name, {QStringLiteral("-f"),       QStringLiteral("lavfi"),
                       QStringLiteral("-i"),       QStringLiteral("testsrc=s=640x64:r=25:d=5.72"),
                       QStringLiteral("-f"),       QStringLiteral("lavfi"),
                       QStringLiteral("-i"),       QStringLiteral("sine=f=440:r=44100:d=6.03"),
                       QStringLiteral("-vf"),      CounterRows(),
                       QStringLiteral("-c:v"),     QStringLiteral("libx264"),
                       QStringLiteral("-preset"),  QStringLiteral("veryfast"),
                       QStringLiteral("-g"),       QStringLiteral("25"),
                       QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                       QStringLiteral("-c:a"),     QStringLiteral("aac"),
                       QStringLiteral("-f"),       Format});
}

// A QuickTime file of the counter clip with PCM sound, which MP4 cannot hold.
inline QString CounterMovWithPcm()
{
    const QString Src = CounterClip();
    if (Src.isEmpty())
        return QString();
    return Make(QStringLiteral("counter-pcm.mov"),
                {QStringLiteral("-i"), Src, QStringLiteral("-f"), QStringLiteral("lavfi"),
                 QStringLiteral("-i"), QStringLiteral("sine=f=440:r=48000:d=5"), QStringLiteral("-c:v"),
                 QStringLiteral("copy"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"),
                 QStringLiteral("-f"), QStringLiteral("mov")});
}

// A subtitle file of two lines: "First line" from 1 s to 2.5 s, "Second line" from 3 s to 4 s.
inline QString SubtitleSrt()
{
    return MakeWith(QStringLiteral("lines.srt"), [](const QString &Part) {
        QFile F(Part);
        return F.open(QIODevice::WriteOnly) &&
               F.write("1\n00:00:01,000 --> 00:00:02,500\nFirst line\n\n"
                       "2\n00:00:03,000 --> 00:00:04,000\nSecond line\n\n") > 0;
    });
}

// The counter clip in Matroska with two text subtitle streams: the lines of SubtitleSrt, then the
// same lines again.
inline QString CounterWithSubtitles()
{
    const QString Clip = CounterClip();
    const QString Srt = SubtitleSrt();
    if (Clip.isEmpty() || Srt.isEmpty())
        return QString();
    return Make(QStringLiteral("counter-subtitles.mkv"),
                {QStringLiteral("-i"), Clip, QStringLiteral("-i"), Srt, QStringLiteral("-i"), Srt,
                 QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:s"),
                 QStringLiteral("-map"), QStringLiteral("2:s"), QStringLiteral("-c:v"),
                 QStringLiteral("copy"), QStringLiteral("-c:s"), QStringLiteral("ass"), QStringLiteral("-f"),
                 QStringLiteral("matroska")});
}

// The counter clip tagged to be shown turned a quarter turn clockwise. The tag is written on a stream
// copy; this system's ffmpeg program stores the "rotate" value with the opposite sign, so 270 gives
// the matrix of a clockwise quarter turn.
inline QString RotatedClip()
{
    QString Src = CounterClip();
    if (Src.isEmpty())
        return QString();
    return Make(QStringLiteral("rotate90.mp4"),
                {QStringLiteral("-i"), Src, QStringLiteral("-c"), QStringLiteral("copy"),
                 QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=270"), QStringLiteral("-f"),
                 QStringLiteral("mp4")});
}

// The counter clip in an MPEG transport stream, whose times do not start at 0.
inline QString CounterTs()
{
    QString Src = CounterClip();
    if (Src.isEmpty())
        return QString();
    return Make(QStringLiteral("counter.ts"),
                {QStringLiteral("-i"), Src, QStringLiteral("-c"), QStringLiteral("copy"),
                 QStringLiteral("-f"), QStringLiteral("mpegts")});
}

// The counter clip encoded again for another container: Codec with the given codec arguments, a key
// frame every 12 frames and B-frames, 5 s of sound added when AudioCodec is given.
inline QString CounterRecoded(const QString &Name, const QString &Format, const QStringList &Codec,
                              const QString &AudioCodec = QString())
{
    QString Src = CounterClip();
    if (Src.isEmpty())
        return QString();
    QStringList Args{QStringLiteral("-i"), Src};
    if (!AudioCodec.isEmpty())
        Args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=f=440:r=48000:d=5") << QStringLiteral("-c:a") << AudioCodec;
    Args << QStringLiteral("-c:v") << Codec << QStringLiteral("-g") << QStringLiteral("12")
         << QStringLiteral("-f") << Format;
    return Make(Name, Args);
}

// MPEG-2 in a program stream as camcorders and DVDs write it: open groups of 12 frames with two
// B-frames between references, MPEG audio, times starting near 0.5 s.
inline QString CounterPs()
{
    return CounterRecoded(QStringLiteral("counter.mpg"), QStringLiteral("mpeg"),
                          {QStringLiteral("mpeg2video"), QStringLiteral("-bf"), QStringLiteral("2"),
                           QStringLiteral("-q:v"), QStringLiteral("2")},
                          QStringLiteral("mp2"));
}

// H.264 with B-frames in a transport stream.
inline QString CounterTsBFrames()
{
    return CounterRecoded(QStringLiteral("counter-bframes.ts"), QStringLiteral("mpegts"),
                          {QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                           QStringLiteral("-bf"), QStringLiteral("3"), QStringLiteral("-qp"),
                           QStringLiteral("10")},
                          QStringLiteral("mp2"));
}

// H.264 in Matroska with open groups: the B-frames after each key frame but the first are shown
// before it and need the group before.
inline QString CounterMkv()
{
    // One encoder thread: x264 picks its frame types by its thread count, which by default follows
    // the machine, and this file's reordering must be the same everywhere.
    return CounterRecoded(QStringLiteral("counter.mkv"), QStringLiteral("matroska"),
                          {QStringLiteral("libx264"), QStringLiteral("-threads"), QStringLiteral("1"),
                           QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-bf"),
                           QStringLiteral("3"), QStringLiteral("-qp"), QStringLiteral("10"),
                           QStringLiteral("-x264-params"), QStringLiteral("open-gop=1")});
}

// The counter in MP4 with three B-frames between references in every group, always.
inline QString CounterMp4BFrames()
{
    return CounterRecoded(QStringLiteral("counter-bf.mp4"), QStringLiteral("mp4"),
                          {QStringLiteral("libx264"), QStringLiteral("-threads"), QStringLiteral("1"),
                           QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-bf"),
                           QStringLiteral("3"), QStringLiteral("-qp"), QStringLiteral("10"),
                           QStringLiteral("-x264-params"), QStringLiteral("b-adapt=0")});
}

// MPEG-4 part 2 with B-frames in AVI, whose packets carry no showing times.
inline QString CounterAvi()
{
    return CounterRecoded(QStringLiteral("counter.avi"), QStringLiteral("avi"),
                          {QStringLiteral("mpeg4"), QStringLiteral("-bf"), QStringLiteral("2"),
                           QStringLiteral("-q:v"), QStringLiteral("2")});
}

// 160x120 at 25 fps with a 440 Hz stereo tone at 44100 Hz, 2 s, index at the front.
inline QString ToneClip()
{
    return ToneMp4(QStringLiteral("tone.mp4"), QStringLiteral("sine=f=440:r=44100:d=2"), QStringLiteral("2"),
                   {QStringLiteral("-movflags"), QStringLiteral("+faststart")});
}

// The first Percent of Src's bytes.
inline QString TruncatedCopy(const QString &Src, const QString &Name, int Percent)
{
    if (Src.isEmpty())
        return QString();
    return MakeWith(Name, [&](const QString &Part) {
        QFile In(Src), Out(Part);
        if (!In.open(QIODevice::ReadOnly) || !Out.open(QIODevice::WriteOnly))
            return false;
        QByteArray All = In.readAll();
        return Out.write(All.left(All.size() * Percent / 100)) > 0;
    });
}

// The counter clip cut short: its index is at the end, so the file cannot be opened.
inline QString TruncatedClip()
{
    return TruncatedCopy(CounterClip(), QStringLiteral("truncated.mp4"), 40);
}

// The tone clip cut in half: it opens, and decoding ends early.
inline QString HalfToneClip()
{
    return TruncatedCopy(ToneClip(), QStringLiteral("halftone.mp4"), 50);
}

inline QString TextFileNamedMp4()
{
    return MakeWith(QStringLiteral("notmedia.mp4"), [](const QString &Part) {
        QFile F(Part);
        return F.open(QIODevice::WriteOnly) && F.write("This is a plain text file, not a film.\n") > 0;
    });
}

} // namespace mediafixtures

namespace mediafixtures
{

// The frame number drawn into a picture of the counter clip (any scale), from BGRA rows; longer
// clips need more of its bits.
inline int ReadCounter(const uint8_t *Bits, int Stride, int Width, int Height, int BitCount = 7)
{
    int N = 0;
    const int Y = 8 * Height / 480;
    for (int B = 0; B < BitCount; ++B) {
        const int X = (32 * B + 16) * Width / 640;
        if (Bits[ptrdiff_t(Y) * Stride + X * 4 + 1] > 128)
            N |= 1 << B;
    }
    return N;
}

} // namespace mediafixtures
