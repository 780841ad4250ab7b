// Sizing and option rules of the video pass.
#include "src/render/VideoPassRules.h"

#include "src/foundation/ProgramConsts.h"
#include "src/media/FFmpegOptions.h"
#include "src/render/Video.h"

#include <QStringList>
#include <cmath>
#include <numbers>

namespace render
{

namespace
{

// Frames larger than this on a side are refused rather than allocated.
constexpr int32_t MaxFrameSide = 8192;

// Rounds by the current floating-point mode, which by default sends halves to the even neighbour:
// 2.5 gives 2 and 3.5 gives 4. The sizes in this file depend on it, so std::round would change
// some of them.
int32_t RoundRule(double Value)
{
    return int32_t(std::nearbyint(Value));
}

// For values from 0 up: UpTo(854, 8) is 861 / 8 * 8 = 856, and a value that is already a multiple
// stays.
int32_t UpTo(int32_t Value, int32_t Multiple)
{
    return (Value + Multiple - 1) / Multiple * Multiple;
}

// A value that equals 0 or 180 exactly.
bool Straight(int32_t Value)
{
    return Value == 0 || Value == 180;
}

// QString::number writes a decimal point whatever the system's language, which matters because a
// comma separates filters in the text built here.
QString Number(double Value)
{
    return QString::number(Value, 'g', 15);
}

// The two sides of a "WxH" text, each -1 when it is not a number.
void SplitSize(const QString &FrameSize, int32_t &W, int32_t &H)
{
    const qsizetype x = FrameSize.indexOf(QLatin1Char('x'));
    bool okW = false, okH = false;
    // Without an "x" both sides come out as -1, which the callers replace with 640 and 480. A side
    // written as 0 stays 0, so it does not get the default.
    W = x < 0 ? 0 : FrameSize.left(x).trimmed().toInt(&okW);
    H = x < 0 ? 0 : FrameSize.mid(x + 1).trimmed().toInt(&okH);
    if (!okW)
        W = -1;
    if (!okH)
        H = -1;
}

// Ends with a comma and a space, so the crop can follow directly. A size that is not known adds
// nothing.
QString Scale(TPoint Size)
{
    return Size.X > 0 && Size.Y > 0 ? QStringLiteral("scale=%1:%2, ").arg(Size.X).arg(Size.Y) : QString();
}

QString Crop(int32_t A, int32_t B, int32_t C, int32_t D)
{
    return QStringLiteral("crop=%1:%2:%3:%4").arg(A).arg(B).arg(C).arg(D);
}

QString CropText(const TVideo &V)
{
    const TCropInfo &c = V.CropInfo;
    const TPoint src = c.SrcSize;
    const int32_t m = V.MetaInfo.AngleRotate, ca = c.AngleRotate, d = ca - m;
    const TPoint turned{src.Y, src.X};
    QString t;
    // A crop marked on a picture turned by a quarter. With SrcSize 1920x1080, no source angle, a
    // crop angle of 90 and a crop of W 800, H 600, X 100, Y 50, the clip is turned by PI/2, scaled
    // to 1080:1920, cut with crop=600:800:430:100 and turned back.
    if (std::abs(ca) == 90 || std::abs(ca) == 270) {
        if (d == 90)
            t += QStringLiteral("rotate=PI/2:ow=ih:oh=iw, ");
        else if (d == -90 || d == 270)
            t += QStringLiteral("rotate=-PI/2:ow=ih:oh=iw, ");
        t += Scale(turned);
        t += ca == -90 || ca == 270 ? Crop(c.H, c.W, c.Y, c.X) : Crop(c.H, c.W, src.Y - c.Y - c.H, c.X);
        // Undoes the turn put in front of the crop; the two pairs of conditions must stay matched,
        // or the clip leaves the crop lying on its side.
        if (d == -90 || d == 270)
            t += QStringLiteral(",rotate=PI/2:ow=ih:oh=iw");
        else if (d == 90)
            t += QStringLiteral(",rotate=-PI/2:ow=ih:oh=iw");
        return t;
    }
    // On a source turned by half, the offsets are counted from the opposite edges: X 100 with W
    // 800 in a width of 1920 becomes 1920 - 100 - 800 = 1020.
    if (std::abs(m) == 180)
        return Scale(src) + Crop(c.W, c.H, src.X - c.X - c.W, src.Y - c.Y - c.H);
    if (m == 90)
        return Scale(turned) +
               (Straight(ca) ? Crop(c.H, c.W, src.Y - c.Y - c.H, c.X) : Crop(c.H, c.W, c.Y, c.X));
    if (m == -90 || m == 270)
        return Scale(turned) + Crop(c.H, c.W, src.Y - c.Y - c.H, c.X);
    return Scale(src) + Crop(c.W, c.H, c.X, c.Y);
}

// Takes degrees; the parameter hides the rounding function of the same name. Quarter turns swap
// the output sides, and other angles keep the input size, so 45 gives
// rotate=45/180*PI:ow=iw:oh=ih.
QString RotateText(int32_t RoundRule)
{
    if (RoundRule == 90 || RoundRule == -270)
        return QStringLiteral("rotate=PI/2:ow=ih:oh=iw");
    if (RoundRule == 180 || RoundRule == -180)
        return QStringLiteral("rotate=PI:ow=iw:oh=ih");
    if (RoundRule == 270 || RoundRule == -90)
        return QStringLiteral("rotate=-PI/2:ow=ih:oh=iw");
    return QStringLiteral("rotate=%1/180*PI:ow=iw:oh=ih").arg(RoundRule);
}

void Append(QString &Text, const QString &Part)
{
    if (!Text.isEmpty())
        Text += QStringLiteral(", ");
    Text += Part;
}

} // namespace

TFrameRate FrameRateOf(const QString &Text)
{
    TFrameRate rate;
    // The NTSC rates are written exactly; read as numbers they would round to a neighbour.
    struct TExact {
        const char *Text;
        int32_t Num;
    };
    // Compared as exact text, before any trimming. "29.97" gives 30000:1001 and a frame of 1001000
    // / 30000 = 33.37 ms.
    for (const TExact &e : {TExact{"29.97", 30000}, TExact{"23.976", 24000}, TExact{"59.94", 60000}}) {
        if (Text == QLatin1String(e.Text)) {
            rate.Valid = true;
            rate.Text = QStringLiteral("%1:1001").arg(e.Num);
            rate.FrameDuration = 1001000.0 / e.Num;
            return rate;
        }
    }
    bool ok = false;
    const float f = Text.trimmed().toFloat(&ok);
    // toFloat also accepts "inf" and "nan", so being finite is tested apart from the range. "25"
    // passes and gives 25:1 with a frame of 40 ms.
    if (!ok || !std::isfinite(f) || f <= 0 || f > 1000)
        return rate;
    rate.Valid = true;
    rate.Text = QStringLiteral("%1:1").arg(RoundRule(f));
    rate.FrameDuration = 1000.0 / f;
    return rate;
}

QString FrameRateOption(const TFrameRate &Rate)
{
    QString text = Rate.Text;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        text[colon] = QLatin1Char('/');
    return text;
}

TFrameSize ComposedFrameSize(const QString &FrameSize)
{
    int32_t w, h;
    SplitSize(FrameSize, w, h);
    if (w == -1)
        w = 640;
    if (h == -1)
        h = 480;
    TFrameSize size;
    if (w <= 0 || h <= 0 || w > MaxFrameSide || h > MaxFrameSide)
        return size;
    size.Valid = true;
    // The height follows the widened width to keep the aspect: 854x480 gets the width 856, then
    // 856 / 854 * 480 = 481.1, which is rounded to 481 and raised to 482.
    size.Width = UpTo(w, 8);
    size.Height = UpTo(RoundRule(double(size.Width) / w * h), 2);
    return size;
}

TPoint EncodedFrameSize(const QString &FrameSize, const QString &Codec)
{
    int32_t w, h;
    SplitSize(FrameSize, w, h);
    if (w == -1)
        w = 640;
    if (h == -1)
        h = 480;
    if (Codec == QLatin1String("libx264") || Codec == QLatin1String("h264") ||
        Codec == QLatin1String("mpeg4")) {
        // Both sides are made even, the height first and the width from it by the old aspect:
        // 640x361 gives the height 360 and the width 2 * 319 = 638. Other codecs have each side
        // cut down to a multiple of 4, so 854x481 gives 852x480.
        const float a = float(w) / float(h);
        h = 2 * RoundRule(h / 2.0);
        w = 2 * RoundRule(h * a / 2.0);
        return TPoint{w, h};
    }
    return TPoint{w / 4 * 4, h / 4 * 4};
}

// A vendor drops out at its second error and the next one enabled takes over: with two Nvidia
// errors and Amd enabled the answer is gvAmd. When none is left, gvNone keeps the software codec.
TGpuVendor UsableGpuVendor(const TGpuChoice &Choice)
{
    if (Choice.Off)
        return gvNone;
    if (Choice.Nvidia && Choice.NvidiaErrors < 2)
        return gvNvidia;
    if (Choice.Amd && Choice.AmdErrors < 2)
        return gvAmd;
    if (Choice.Intel && Choice.IntelErrors < 2)
        return gvIntel;
    return gvNone;
}

QString HardwareCodec(const QString &Codec, TGpuVendor Vendor)
{
    // The vendor's enum value picks the row, so the rows must stay in the order of TGpuVendor. A
    // null entry means no hardware encoder is used for that pair, and the codec's own name is
    // returned.
    static const char *const table[3][3] = {{"h264_nvenc", "hevc_nvenc", nullptr},
                                            {"h264_amf", "hevc_amf", nullptr},
                                            {"h264_qsv", "hevc_qsv", "mjpeg_qsv"}};
    if (Vendor == gvNone)
        return Codec;
    int32_t column = -1;
    if (Codec == QLatin1String("libx264"))
        column = 0;
    else if (Codec == QLatin1String("libx265"))
        column = 1;
    else if (Codec == QLatin1String("mjpeg"))
        column = 2;
    if (column < 0 || table[Vendor][column] == nullptr)
        return Codec;
    return QLatin1String(table[Vendor][column]);
}

void MapPresetCodec(TOldOutputOptions &Options)
{
    if (Options.VideoCodec == QLatin1String("divx")) {
        Options.VideoCodec = QStringLiteral("mpeg4");
        Options.VideoTag = QStringLiteral("DIVX");
        // Put in front of the options already there, with its own line break, so they are kept
        // whole.
        Options.ExtOptions = QStringLiteral("vstrict=unofficial\r\n") + Options.ExtOptions;
    } else if (Options.VideoCodec == QLatin1String("xvid")) {
        Options.VideoCodec = QStringLiteral("libxvid");
    } else if (Options.VideoCodec == QLatin1String("x264")) {
        Options.VideoCodec = QStringLiteral("h264");
        Options.VideoPreset = QStringLiteral("libx264-default");
    }
}

QString VideoOptionTail(const QString &PresetCodec, bool Software, int32_t Processors)
{
    // Each part starts with a space, so the tail can be joined to an option line as it is. libx265
    // in software on 8 processors gets the pixel format, the hvc1 tag and " -threads 8".
    QString tail;
    for (const char *name : {"libx264", "h264", "h263", "libx265"})
        if (PresetCodec == QLatin1String(name))
            tail += QStringLiteral(" -pix_fmt yuv420p ");
    const QString lower = PresetCodec.toLower();
    if (lower == QLatin1String("libx265"))
        tail += QStringLiteral(" -tag:v hvc1 ");
    if (Software && (lower == QLatin1String("libx264") || lower == QLatin1String("libx265")))
        tail += QStringLiteral(" -threads %1").arg(Processors);
    return tail;
}

TRect FitFrameRect(int32_t W, int32_t H, int32_t FW, int32_t FH)
{
    if (W < 1 || H < 1)
        return TRect{0, 0, FW, FH};
    // The wider picture takes the full width and is centred in height, otherwise the reverse.
    // 640x480 in 1920x1080 gets the width 1440 and the left edge 240, so the rectangle runs from
    // 240 to 1680.
    if (double(W) / H > double(FW) / FH) {
        const int32_t h = RoundRule(double(FW) * H / W);
        const int32_t top = (FH - h) / 2;
        return TRect{0, top, FW, top + h};
    }
    const int32_t w = RoundRule(double(FH) * W / H);
    const int32_t left = (FW - w) / 2;
    return TRect{left, 0, left + w, FH};
}

TPoint ClipShownSize(int32_t W, int32_t H, int32_t AngleRotate, TFloatPoint DAR)
{
    TPoint s{W, H};
    const bool turned = !Straight(AngleRotate);
    if (turned)
        s = TPoint{H, W};
    // The width is kept and the height follows the display aspect; 1:1 counts as not given.
    // 720x576 at 16:9 becomes 720x405. Turned by a quarter it starts as 576x720 and becomes
    // 576x1024, the aspect being inverted too.
    if (DAR.X > 0 && DAR.Y > 0 && !(DAR.X == 1.0f && DAR.Y == 1.0f) && s.X > 0)
        s.Y = turned ? RoundRule(s.X * double(DAR.X) / DAR.Y) : RoundRule(s.X * double(DAR.Y) / DAR.X);
    return s;
}

// Works out the size a clip is decoded at for a frame of FW x FH. Canvas is written only on the
// way past the first two returns, so the caller must give it a value beforehand.
TPoint ClipDecodeSize(const TVideo &Video, TPoint S, int32_t FW, int32_t FH, TPoint Ratio, TPoint &Canvas)
{
    // A clip fed by a frame input draws the whole frame; so does a source of no known size.
    if (S.X < 1 || S.Y < 1)
        return TPoint{FW, FH};
    const int32_t tp = Video.PositionInfo.Tp;
    const bool photo = Video.TypeItem == 2;
    const bool caseA = tp == 0 || tp == 2 || (tp == 1 && Video.CropInfo.FApply && !photo);
    if (!caseA) {
        const TRect r = FitFrameRect(S.X, S.Y, FW, FH);
        const int32_t rw = r.Right - r.Left, rh = r.Bottom - r.Top;
        // The fitted size is raised to the steps used for composed frames: 1920x1080 in 854x480
        // fits as 853x480, the width becomes 856, and the height 856 / 853 * 480 = 481.7 is
        // rounded to 482.
        const int32_t w = UpTo(rw, 8);
        return TPoint{w, UpTo(RoundRule(double(w) / rw * rh), 2)};
    }

    const TPoint p = Ratio.X == 0 || Ratio.Y == 0 ? TPoint{FW, FH} : Ratio;
    TPoint t = S;
    LimitVideoFrameSize(t, false, 0, 0, true);
    // The canvas keeps the limited height and takes its width from the aspect: a height of 1080 at
    // 16:9 gives 1920x1080. It is then fitted into the frame as bw x bh, by height first and by
    // width when that is too wide.
    const TPoint q{RoundRule(double(t.Y) / p.Y * p.X), t.Y};
    Canvas = q;
    int32_t bh = FH, bw = RoundRule(double(FH) / q.Y * q.X);
    if (bw > FW) {
        bw = FW;
        bh = RoundRule(double(FW) / q.X * q.Y);
    }
    const float sx = float(double(bw) / q.X), sy = float(double(bh) / q.Y);
    if (tp == 2)
        return TPoint{RoundRule(Video.PositionInfo.Width * double(sx)),
                      RoundRule(Video.PositionInfo.Height * double(sy))};

    const int32_t a = Video.AngleRotate, m = Video.MetaInfo.AngleRotate;
    if (Video.CropInfo.FApply && !photo) {
        const TCropInfo &c = Video.CropInfo;
        const int32_t ca = c.AngleRotate;
        int32_t w, h;
        // Decides whether the crop's sides are taken as they are or swapped, then fits them into
        // bw x bh. A crop of 800x600 in 1280x720 would need a height of 960, so it is held at 720
        // and the width becomes 960.
        if ((Straight((ca - m) % 360) && Straight(ca)) || Straight(std::abs(a - m + ca) % 360)) {
            w = bw;
            h = RoundRule(double(bw) / c.W * c.H);
            if (h > bh) {
                h = bh;
                w = RoundRule(double(bh) * c.W / c.H);
            }
        } else {
            w = bw;
            h = RoundRule(double(bw) / c.H * c.W);
            if (h > bh) {
                h = bh;
                w = RoundRule(double(bh) * c.H / c.W);
            }
        }
        if (Straight(std::abs(ca - m) % 360)) {
            bw = w;
            bh = h;
        } else if (w > FH) {
            bw = RoundRule(double(FH) / w * h);
            bh = FH;
        } else {
            bw = h;
            bh = w;
        }
        // Here the crop must cover the frame, not fit into it: 960x720 in a frame of 1280x720
        // grows to 1280x960.
        if (tp == 0) {
            if (h < FH) {
                h = FH;
                w = RoundRule(double(FH) / bh * bw);
            }
            if (w < FW) {
                w = FW;
                h = RoundRule(double(FW) / bw * bh);
            }
            bw = w;
            bh = h;
        }
        // A result smaller than the frame on both sides is enlarged, keeping its aspect, until one
        // side meets the frame.
        if (bw < FW && bh < FH) {
            w = FW;
            h = int32_t(std::trunc(double(FW) / bw * bh));
            if (h > FH) {
                h = FH;
                w = RoundRule(double(FH) / bh * bw);
            }
            return TPoint{w, h};
        }
        return TPoint{bw, bh};
    }

    // Fill the frame. A turned clip keeps the inverse aspect here, as the frame placement expects.
    if (bw < FW) {
        bw = FW;
        bh = RoundRule(double(FW) / S.X * S.Y);
    }
    if (bh < FH) {
        bh = FH;
        bw = RoundRule(double(FH) / S.Y * S.X);
    }
    // With bw 1280 and bh 720, a source of 640x480 gives 1280x960, which covers the frame. One of
    // 1920x800 gives a height of only 533, so the height is set to 720 and the width to 1728, or
    // to 300 for a turned clip.
    int32_t w = bw, h = RoundRule(double(bw) / S.X * S.Y);
    if (h < bh) {
        h = bh;
        w = Straight(a - m) ? RoundRule(double(h) * S.X / S.Y) : RoundRule(double(h) / S.X * S.Y);
    }
    return TPoint{w, h};
}

// The filters run in the order of the text. Parts put in front later run earlier, so the chain is
// yadif, deshake, setpts, colour, crop, rotation and flips; moving a block changes what the later
// filters see.
QString ClipFilterText(const TVideo &Video, bool Deinterlace)
{
    QString t;
    if (Video.isVideo) {
        const TUpdateVideo &u = Video.UpdateVideo;
        const int32_t extra = u.AutoContrastAndSatur ? 20 : 0;
        const double contrast = u.Contrast + extra, saturation = u.Saturation + extra;
        // The settings are offsets from neutral: a contrast of 0 writes 1, and with the automatic
        // 20 added it writes 1.2. Brightness goes through the hue filter's b, and a hue of 50
        // writes half of pi.
        t = QStringLiteral("eq=") + Number(contrast / 100 + 1) + QStringLiteral(":0:1, hue=b=") +
            Number(u.Brightness / 10.0) + QStringLiteral(":s=") + Number(saturation / 100 + 1) +
            QStringLiteral(":H=") + Number(u.Hue / 100.0 * std::numbers::pi);
    }
    if (Video.FSpeedVideo != 1.0f)
        t = QStringLiteral("setpts=") + Number(1.0 / double(Video.FSpeedVideo)) + QStringLiteral("*PTS") +
            (t.isEmpty() ? QString() : QStringLiteral(", ") + t);
    if (Video.CropInfo.FApply && Video.TypeItem != 2)
        Append(t, CropText(Video));
    // Only the turn beyond the source's own angle is added, so 90 on a source marked 90 adds no
    // filter. Full turns are taken off: 450 becomes 90, and 360 becomes 0.
    int32_t r = Video.AngleRotate - Video.MetaInfo.AngleRotate;
    if (std::abs(r) >= 360)
        r %= 360;
    if (r != 0)
        Append(t, RotateText(r));
    if (Video.HFlip)
        Append(t, QStringLiteral("hflip"));
    if (Video.VFlip)
        Append(t, QStringLiteral("vflip"));
    if (Video.FVideoStabFilter > 0)
        t = QStringLiteral(" deshake") + (t.isEmpty() ? QString() : QStringLiteral(", ") + t);
    if (Deinterlace)
        t = QStringLiteral(" yadif") + (t.isEmpty() ? QString() : QStringLiteral(", ") + t);
    return t;
}

} // namespace render
