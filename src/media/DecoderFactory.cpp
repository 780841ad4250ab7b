#include "src/media/DecoderFactory.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SwallowedException.h"
#include "src/foundation/ProgramConsts.h"
#include "src/media/DecoderNew.h"
#include "src/media/DecoderOld.h"

#include <algorithm>
#include <cmath>

namespace
{

QString ComponentLibFolder()
{
    return ProgramFolder + QStringLiteral("LibAV2");
}

// The rotation angle of an information text; false (angle untouched) when there is none.
bool TryParseRotate(const QString &Text, int32_t &Angle)
{
    // The "rotate" that names a value (followed by ":"): a file name in the text may hold the word too.
    int P = -1;
    for (int From = 0; (P = Text.indexOf(QStringLiteral("rotate"), From)) >= 0; From = P + 1) {
        int Q = P + 6;
        while (Q < Text.size() && Text[Q] == QLatin1Char(' '))
            ++Q;
        if (Q < Text.size() && Text[Q] == QLatin1Char(':'))
            break;
    }
    if (P < 0)
        return false;
    QString S = Text.mid(P + 6).trimmed();
    S = S.mid(1).trimmed();
    const int Cr = S.indexOf(QChar(13));
    if (Cr >= 0) {
        S = S.left(Cr);
    } else {
        const int Sp = S.indexOf(QLatin1Char(' '));
        if (Sp >= 0)
            S = S.left(Sp);
    }
    bool Ok = false;
    const int32_t V = S.toInt(&Ok);
    if (!Ok)
        return false;
    Angle = V;
    return true;
}

// The display height for the stored width when the display ratio A:B is not 1:1.
void ApplyDisplayHeight(TVideoStreamInfo &R, int32_t A, int32_t B)
{
    if (A > 1 || B > 1)
        R.Height = int32_t(std::nearbyint(double(R.Width) / A * B));
}

bool HasDuration(const TVideoStreamInfo &I)
{
    return I.DurationScaled > 0 || I.Duration > 0;
}

// The chain over an open decoder, on any source that answers the decoder's questions.
template <typename TSource> TVideoStreamInfo StreamInfoChain(TSource &Src, int32_t *Rotate)
{
    TVideoStreamInfo R = DefaultVideoStreamInfo();
    try {
        if (Src.FileName().isEmpty() || Src.FirstVideoStreamIndex() < 0)
            return R;
        if (Rotate)
            TryParseRotate(Src.FileInfoText(), *Rotate);
        const TVideoStreamInfo FirstInfo = Src.FirstVideoStreamInfo();
        int32_t A = FirstInfo.DAR.num, B = FirstInfo.DAR.den;
        if (A == 0 || B == 0)
            A = B = 1;
        const int32_t First = Src.FirstVideoStreamIndex();
        const int64_t FileDuration = Src.FileStreamInfo().Duration;
        const TVideoStreamInfo S = Src.VideoStreamInfo(First);
        if (HasDuration(S)) {
            R = S;
            R.DurationScaled = FileDuration;
        } else {
            bool Found = false;
            const int32_t Count = Src.VideoStreamCount();
            for (int32_t I = First; I < First + Count && !Found; ++I) {
                const TVideoStreamInfo X = Src.VideoStreamInfo(I);
                if (HasDuration(X)) {
                    R = X;
                    Found = true;
                }
            }
            if (!Found) {
                R = S;
                R.DurationScaled = FileDuration;
            }
        }
        if (FileDuration > 0 && R.Duration <= 0)
            R.Duration = FileDuration;
        ApplyDisplayHeight(R, A, B);
    } catch (...) {
        LogSwallowedException("StreamInfoChain");
    }
    return R;
}

// TFFDecoder answering as a TDecoderCustom does.
struct TFFSource {
    TFFDecoder &D;
    QString FileName() const { return D.FileName(); }
    int32_t FirstVideoStreamIndex() const { return D.FirstVideoStreamIndex(); }
    int32_t VideoStreamCount() const { return D.VideoStreamCount(); }
    QString FileInfoText() const { return D.FileInfoText(); }
    TFileStreamInfo FileStreamInfo() const { return D.GetFileStreamInfo(); }
    TVideoStreamInfo VideoStreamInfo(int32_t I) const
    {
        TVideoStreamInfo R;
        D.GetVideoStreamInfos(R, I);
        return R;
    }
    TVideoStreamInfo FirstVideoStreamInfo() const { return VideoStreamInfo(-1); }
};

// Position of Marker in Text, 0-based, with absent markers left out; -1 when none is present.
int FirstOf(const QString &Text, std::initializer_list<QChar> Markers)
{
    int Best = -1;
    for (QChar M : Markers) {
        const int P = Text.indexOf(M);
        if (P >= 0 && (Best < 0 || P < Best))
            Best = P;
    }
    return Best;
}

int32_t StrToIntOrThrow(const QString &S)
{
    bool Ok = false;
    const int32_t V = S.toInt(&Ok);
    if (!Ok)
        throw 0;
    return V;
}

// A DVD source opened by the older back end, its first video stream decoded once; the information
// text it then gives (empty when either step raised). False when the source does not open.
bool OpenDvdAndReadInfo(TDecoderOld &D, const QString &Source, QString &Text)
{
    if (!D.LoadFile(Source))
        return false;
    try {
        D.Decode(D.FirstVideoStreamIndex());
        Text = D.FileInfoText();
    } catch (...) {
        LogSwallowedException("OpenDvdAndReadInfo", Source);
        Text.clear();
    }
    return true;
}

// The display ratio of a DVD decoder's information text: the text after "DAR" up to "]", split at ":".
// 1:1 when "]" or ":" is missing, 0:0 when there is no "DAR" or a number does not convert.
void DvdDisplayRatio(const QString &Text, int32_t &A, int32_t &B)
{
    A = B = 1;
    const int D = Text.indexOf(QStringLiteral("DAR"));
    if (D < 0) {
        A = B = 0;
        return;
    }
    QString T = Text.mid(D + 4);
    const int End = T.indexOf(QLatin1Char(']'));
    if (End < 0)
        return;
    T = T.left(End);
    const int C = T.indexOf(QLatin1Char(':'));
    if (C < 0)
        return;
    try {
        A = StrToIntOrThrow(T.left(C));
        B = StrToIntOrThrow(T.mid(C + 1).trimmed());
    } catch (...) {
        LogSwallowedException("ParseDvdDisplayRatio", T);
        A = B = 0;
    }
}

TVideoStreamInfo DvdVideoStreamInfo(const QString &Source)
{
    TVideoStreamInfo R = DefaultVideoStreamInfo();
    try {
        TDecoderOld D;
        QString Text;
        const bool Open = OpenDvdAndReadInfo(D, Source, Text);
        if (Open && D.FirstVideoStreamIndex() >= 0) {
            int32_t A, B;
            DvdDisplayRatio(Text, A, B);
            const TVideoStreamInfo FirstInfo = D.FirstVideoStreamInfo();
            if (HasDuration(FirstInfo)) {
                R = FirstInfo;
            } else {
                bool Found = false;
                for (int32_t I = 0; I < D.VideoStreamCount(); ++I) {
                    const TVideoStreamInfo X = D.VideoStreamInfo(I);
                    if (HasDuration(X)) {
                        R = X; // the last stream with a duration wins
                        Found = true;
                    }
                }
                if (!Found) {
                    R = FirstInfo;
                    R.DurationScaled = R.Duration = D.FileStreamInfo().Duration;
                }
            }
            ApplyDisplayHeight(R, A, B);
        }
        if (Open)
            D.CloseFile();
    } catch (...) {
        LogSwallowedException("DvdVideoStreamInfo");
    }
    return R;
}

} // namespace

bool IsOpenDvdSource(const QString &Source)
{
    return Source.size() >= 8 && Source.left(8).toLower() == QStringLiteral("opendvd:");
}

std::unique_ptr<TDecoderCustom> CreateDecoderForFile(const QString &FileName)
{
    try {
        std::unique_ptr<TDecoderCustom> D;
        if (IsOpenDvdSource(FileName))
            D = std::make_unique<TDecoderOld>();
        else
            D = std::make_unique<TDecoderNew>();
        if (!D->AVLibLoaded() && !D->LoadAVLib(ComponentLibFolder(), true))
            return nullptr;
        return D;
    } catch (...) {
        LogSwallowedException("CreateDecoderForFile", FileName);
        return nullptr;
    }
}

bool DecoderLoadFile(const QString &FileName, TDecoderCustom *Decoder)
{
    return Decoder && Decoder->LoadFile(FileName);
}

int32_t DecoderAudioStreamCount(TDecoderCustom *Decoder)
{
    if (!Decoder || Decoder->FileName().isEmpty())
        return -1;
    return Decoder->AudioStreamCount();
}

int32_t DecoderVideoStreamCount(TDecoderCustom *Decoder)
{
    if (!Decoder || Decoder->FileName().isEmpty())
        return -1;
    return Decoder->VideoStreamCount();
}

bool GetDecoderAspectRatios(TDecoderCustom *Decoder, TPoint &PAR, TPoint &DAR)
{
    if (!Decoder || Decoder->FileName().isEmpty())
        return false;
    const TVideoStreamInfo I = Decoder->FirstVideoStreamInfo();
    PAR = Point(1, 1);
    DAR = Point(I.DAR.num, I.DAR.den);
    return DAR.X != 0 && DAR.Y != 0;
}

bool ReadVideoAspectRatios(const QString &FileName, TPoint &PAR, TPoint &DAR)
{
    if (IsOpenDvdSource(FileName)) {
        try {
            TDecoderOld D;
            QString Text;
            if (!OpenDvdAndReadInfo(D, FileName, Text))
                return false;
            PAR = Point(1, 1);
            const bool Ok = ParseInfoTextAspectRatios(Text, PAR, DAR);
            D.CloseFile();
            return Ok;
        } catch (...) {
            LogSwallowedException("ReadVideoAspectRatios", FileName);
            return false;
        }
    }
    TFFDecoder D;
    if (!D.AVLibLoaded() && !D.LoadAVLib(ComponentLibFolder()))
        return false;
    if (!D.LoadFile(FileName))
        return false;
    TVideoStreamInfo I;
    D.GetFirstVideoStreamInfo(I);
    PAR = Point(1, 1);
    DAR = Point(I.DAR.num, I.DAR.den);
    D.CloseFile();
    return true;
}

bool ParseInfoTextAspectRatios(const QString &Text, TPoint &PAR, TPoint &DAR)
{
    PAR = Point(1, 1);
    try {
        const int P = Text.indexOf(QStringLiteral("PAR"));
        if (P >= 0) {
            QString T = Text.mid(P + 4);
            const int Q = T.indexOf(QStringLiteral("DAR"));
            if (Q >= 0)
                T = T.left(Q);
            const int C = T.indexOf(QLatin1Char(':'));
            if (C >= 0) {
                PAR.X = StrToIntOrThrow(T.left(C));
                PAR.Y = StrToIntOrThrow(T.mid(C + 1).chopped(1).trimmed());
            }
        }
        DAR = Point(1, 1);
        const int D = Text.indexOf(QStringLiteral("DAR"));
        if (D < 0) {
            PAR = DAR = Point(0, 0);
            return true;
        }
        QString T = Text.mid(D + 4);
        // The ratio ends at the first of "]", "," and " " that the text has.
        const int End = FirstOf(T, {QLatin1Char(']'), QLatin1Char(','), QLatin1Char(' ')});
        if (End <= 0) {
            PAR = DAR = Point(0, 0);
            return true;
        }
        T = T.left(End);
        const int C = T.indexOf(QLatin1Char(':'));
        if (C >= 0) {
            DAR.X = StrToIntOrThrow(T.left(C));
            DAR.Y = StrToIntOrThrow(T.mid(C + 1).trimmed());
        }
        return true;
    } catch (...) {
        LogSwallowedException("ParseInfoTextAspectRatios", Text);
        return false;
    }
}

void ParseDvdDisplayRatio(const QString &Text, int32_t &A, int32_t &B)
{
    DvdDisplayRatio(Text, A, B);
}

int32_t ParseRotateFromInfoText(const QString &Text)
{
    int32_t Angle = 0;
    TryParseRotate(Text, Angle);
    return Angle;
}

TVideoStreamInfo DefaultVideoStreamInfo()
{
    TVideoStreamInfo R;
    R.FrameRate = {-1, -1};
    return R;
}

TVideoStreamInfo GetDecoderVideoStreamInfo(TDecoderCustom *Decoder, int32_t *Rotate)
{
    if (!Decoder)
        return DefaultVideoStreamInfo();
    return StreamInfoChain(*Decoder, Rotate);
}

TVideoStreamInfo GetFFDecoderVideoStreamInfo(TFFDecoder *Decoder, int32_t *Rotate)
{
    if (!Decoder)
        return DefaultVideoStreamInfo();
    TFFSource Src{*Decoder};
    return StreamInfoChain(Src, Rotate);
}

TVideoStreamInfo GetFileVideoStreamInfo(const QString &FileName, const QString &VideoFilters, int32_t *Rotate)
{
    if (IsOpenDvdSource(FileName))
        return DvdVideoStreamInfo(FileName);
    TVideoStreamInfo R = DefaultVideoStreamInfo();
    try {
        TFFDecoder D;
        if (!D.AVLibLoaded() && !D.LoadAVLib(ComponentLibFolder()))
            return R;
        D.SetVideoFilters(VideoFilters);
        if (!D.LoadFile(FileName) || D.FirstVideoStreamIndex() < 0)
            return R;
        if (Rotate)
            TryParseRotate(D.FileInfoText(), *Rotate);
        TVideoStreamInfo FirstInfo;
        D.GetFirstVideoStreamInfo(FirstInfo);
        int32_t A = FirstInfo.DAR.num, B = FirstInfo.DAR.den;
        if (A == 0 || B == 0)
            A = B = 1;
        if (HasDuration(FirstInfo)) {
            R = FirstInfo;
        } else {
            bool Found = false;
            for (int32_t I = 0; I < D.VideoStreamCount(); ++I) {
                TVideoStreamInfo X;
                D.GetVideoStreamInfos(X, I);
                if (HasDuration(X)) {
                    R = X; // the last stream with a duration wins
                    Found = true;
                }
            }
            if (!Found) {
                R = FirstInfo;
                R.DurationScaled = R.Duration = D.GetFileStreamInfo().Duration;
            }
        }
        ApplyDisplayHeight(R, A, B);
    } catch (...) {
        LogSwallowedException("GetFileVideoStreamInfo");
    }
    return R;
}

int64_t GetMediaFileDuration(const QString &FileName)
{
    try {
        std::unique_ptr<TDecoderCustom> D = CreateDecoderForFile(FileName);
        if (!D || !D->LoadFile(FileName))
            return -1;
        int64_t R = D->VideoStreamInfo(D->FirstVideoStreamIndex()).DurationScaled;
        if (R <= 0)
            R = D->FileStreamInfo().Duration;
        D->CloseFile();
        return R;
    } catch (...) {
        LogSwallowedException("GetMediaFileDuration", FileName);
        return -1;
    }
}

bool DecodeFrameToBitmap(const QString &FileName, int64_t Time, std::unique_ptr<TBitmap32> &Bitmap,
                         const QString &VideoFilters)
{
    std::unique_ptr<TDecoderCustom> Dec = CreateDecoderForFile(FileName);
    if (!Dec)
        return false;
    bool Result = false;
    try {
        // The file's first picture is decoded on one thread: with one per core the decoder only
        // gives it after taking a packet for each of them, and decodes as many pictures for it.
        TFFDecoder *FF = nullptr;
        if (auto *New = dynamic_cast<TDecoderNew *>(Dec.get())) {
            FF = New->FFDecoder();
            FF->SetBitmapBitsPixel(32);
            FF->SetVideoFilters(VideoFilters);
            if (Time <= 0)
                FF->VideoThreads = 1;
        }
        if (!Dec->LoadFile(FileName)) {
            Dec->CloseFile();
            return false;
        }
        if (!Bitmap)
            Bitmap = std::make_unique<TBitmap32>();
        const TVideoStreamInfo VI = Dec->VideoStreamInfo(Dec->FirstVideoStreamIndex());
        Bitmap->SetSize(VI.Width, VI.Height);
        const bool Old = dynamic_cast<TDecoderOld *>(Dec.get()) != nullptr;
        if (Old && Dec->VideoStreamCount() > 0) {
            // The older back end positions by itself: seek, then decode the frame shown at Time.
            Dec->Decode(Dec->FirstVideoStreamIndex());
            // Time 0 gives the first picture too, as files do.
            if (Dec->Seek(Time, TSeekFlags()) || Dec->Seek(Time, {sfBackward})) {
                if (Dec->Decode(-1, Time))
                    Result = Dec->CopyToBitmap(*Bitmap);
            } else {
                Dec->CloseFile();
                if (Dec->LoadFile(FileName) && Dec->Decode(Dec->FirstVideoStreamIndex()))
                    Result = Dec->CopyToBitmap(*Bitmap);
            }
        } else if (Dec->VideoStreamCount() > 0) {
            // The decoder's seek is exact: the next picture is the one shown at Time, or the last one
            // when Time lies after the end. Stepping forward from a time before it would lose the
            // last pictures where a decoder drops them after a seek.
            if (Time <= 0 || Dec->Seek(Time, {sfBackward})) {
                if (Dec->Decode(-1))
                    Result = Dec->CopyToBitmap(*Bitmap);
            } else {
                Dec->CloseFile();
                if (FF != nullptr)
                    FF->VideoThreads = 1;
                if (Dec->LoadFile(FileName) && Dec->Decode(Dec->FirstVideoStreamIndex()))
                    Result = Dec->CopyToBitmap(*Bitmap);
            }
        }
        Dec->CloseFile();
    } catch (...) {
        LogSwallowedException("DecodeFrameToBitmap");
    }
    return Result;
}

void LoadFFLibUtils(const QString &) {}

bool UnloadFFLibUtils()
{
    return true;
}

namespace
{

// Counts over the first Count frames of the file D has open.
int32_t InterlacedOfOpenFile(TFFDecoder &D, int32_t Count)
{
    if (D.FirstVideoStreamIndex() < 0)
        return -1;
    // Only the frames' flags are read: no picture is converted. The probes run side by side, a file
    // to a thread, so each decoder takes one thread, not one per core.
    const bool Wanted = D.PicturesWanted;
    D.PicturesWanted = false;
    const int32_t Threads = D.VideoThreads;
    D.VideoThreads = 1;
    int32_t Frames = 0, Interlaced = 0;
    while (Frames < std::max(Count, 1) && D.Decode(-1)) {
        ++Frames;
        if (D.FrameInfo().IsInterlaced)
            ++Interlaced;
    }
    D.PicturesWanted = Wanted;
    D.VideoThreads = Threads;
    if (Frames == 0)
        return -1;
    return Interlaced * 2 > Frames ? 1 : 0;
}

} // namespace

int32_t FFLibIsInterlaced(const QString &FileName, int32_t Count)
{
    try {
        TFFDecoder D;
        if (!D.LoadFile(FileName))
            return -1;
        return InterlacedOfOpenFile(D, Count);
    } catch (...) {
        LogSwallowedException("FFLibIsInterlaced", FileName);
        return -1;
    }
}

int32_t DecoderIsInterlaced(TDecoderCustom *Decoder, const QString &FileName, int32_t Count)
{
    auto *New = dynamic_cast<TDecoderNew *>(Decoder);
    if (!New || !New->FFDecoder() || New->FFDecoder()->FileName() != FileName)
        return FFLibIsInterlaced(FileName, Count);
    try {
        return InterlacedOfOpenFile(*New->FFDecoder(), Count);
    } catch (...) {
        LogSwallowedException("DecoderIsInterlaced", FileName);
        return -1;
    }
}
