/*
 * Maps project time onto storyboard items and back, and works out picture sizes, filter strings
 * and transition mask names. The functions keep no state: results depend on the arguments, the
 * item read and the program's constants, so calls need no order. The timing functions first reduce
 * an item to a TItemSpan, which hides the difference between a cut video and a kind that has only
 * a duration. The filter functions share one height limit and one rounding to multiples of 8.
 */
#include "src/preview/PreviewTiming.h"

#include "platform/rtl/SysUtils.h"
#include "src/foundation/ProgramConsts.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"

#include <algorithm>
#include <cmath>

namespace
{

const QString BadKindText = QStringLiteral("Несуществующее значение VideoItem.TypeItem");

bool Upright(int32_t Angle)
{
    // Holds for negative angles too: -180 leaves 0, while 90 and 270 leave 90 and count as quarter
    // turns.
    return Angle % 180 == 0;
}

int32_t RoundUp8(int64_t V)
{
    // 889 becomes 896; 896 stays as it is.
    return int32_t((V + 7) / 8 * 8);
}

} // namespace

int64_t TItemSpan::EndUs() const
{
    // A cut of 2000..6000 ms at speed 2 lasts 2,000,000 us. The transition at the end is still
    // inside this time, not taken off it.
    return Start + int64_t(double(CutEnd - CutBgn) * 1000.0 / Speed);
}

TItemSpan ItemSpan(const TVideoItem &Item)
{
    if (Item.TypeItem < 1 || Item.TypeItem > 4)
        throw EAssertionFailed(BadKindText);
    TItemSpan S;
    S.Kind = Item.TypeItem;
    S.Start = Item.time_offset_us;
    // Both the class and the kind must say video. Anything else keeps CutBgn at 0 and takes its
    // whole duration as the cut.
    if (const auto *F = dynamic_cast<const TVideoItemFile *>(&Item); F && Item.TypeItem == 1) {
        S.CutBgn = F->CutBegin;
        S.CutEnd = F->CutEnd;
    } else {
        S.CutEnd = Item.Duration;
    }
    // A zero speed would put the end at infinity; the item then plays at normal speed.
    S.Speed = Item.UpdateVideo.SpeedVideo > 0 ? double(Item.UpdateVideo.SpeedVideo) : 1.0;
    S.TransMs = Item.Transition.Duration;
    return S;
}

int64_t FrameCorrectionUs(const TVideoItem &Item)
{
    const auto *F = dynamic_cast<const TVideoItemFile *>(&Item);
    if (!F || Item.TypeItem != 1 || F->FrameRate.num == 0 || F->FrameRate.den == 0)
        return 0;
    // 25 frames a second give 40 ms, so 39,000 us; the frame length is rounded to whole
    // milliseconds before one is taken off.
    return (Round(1000.0 / (double(F->FrameRate.num) / double(F->FrameRate.den))) - 1) * 1000;
}

void TimeToCurrentPTS(const TItemList &Items, int32_t FrameCutIndex, int64_t Time, int32_t &IndexVideo,
                      int64_t &PTS, const std::atomic<bool> *Stop)
{
    // Set before any return, so a stopped search or an index past the list reads as "none".
    IndexVideo = -1;
    PTS = -1;
    const int32_t Last = int32_t(Items.size()) - 1;
    int32_t I = std::max(FrameCutIndex, 0);
    if (I > Last)
        return;
    for (;;) {
        if (Stop && *Stop)
            return;
        const TItemSpan S = ItemSpan(*Items[size_t(I)]);
        // A FrameCutIndex of 0 or more is answered with that very item, whatever Time is; only a
        // negative one searches from the first item. Past the end of the project the last item is
        // taken.
        if (S.EndUs() > Time || I == Last || I == FrameCutIndex) {
            IndexVideo = I;
            // With Start 10,000,000, speed 2 and a cut from 1000 ms, Time 12,000,000 gives
            // 2,000,000 x 2 + 1,000,000 = 5,000,000. Only a video is held at its cut end, and a
            // Time before Start is not raised to the cut's beginning.
            PTS = Trunc(double(Time - S.Start) * S.Speed) + S.CutBgn * 1000;
            if (S.Kind == 1)
                PTS = std::min(PTS, S.CutEnd * 1000);
            return;
        }
        ++I;
    }
}

int32_t GetFrameIndexFromPTS(const TItemList &Items, int32_t FrameCutIndex, int64_t APTS,
                             const std::atomic<bool> *Stop)
{
    // Time 0 is answered before the search, so FrameCutIndex has no say in it.
    if (APTS == 0)
        return Items.empty() ? -1 : 0;
    const int32_t Last = int32_t(Items.size()) - 1;
    for (int32_t I = std::max(FrameCutIndex, 0); I <= Last; ++I) {
        if (Stop && *Stop)
            return -1;
        const TItemSpan S = ItemSpan(*Items[size_t(I)]);
        // The comparison is strict: a time equal to an item's end belongs to the next item.
        if (double(S.EndUs()) > double(APTS) || I == Last) {
            // For a 5000 ms item at 0 with a 1000 ms transition at speed 1 the overlap starts at
            // 4,000,000: that time still gives the item, 4,500,000 gives -1. The last item has
            // nothing to blend into and answers for its whole length.
            const double TransStart =
                double(S.Start) + double(S.CutEnd - S.CutBgn - S.TransMs) * 1000.0 / S.Speed;
            if (I != Last && double(APTS) > TransStart)
                return -1;
            return I;
        }
    }
    return -1;
}

int64_t ProjectPosition(const TVideoItem &Item, int64_t CurrentPTS)
{
    const TItemSpan S = ItemSpan(Item);
    int64_t A = 0, B = 0;
    if (S.Kind == 1) {
        // The cut's beginning in played time, taken off below because the player counts from the
        // start of the file, not of the cut.
        A = Trunc(double(S.CutBgn) / S.Speed * 1000.0);
        B = Trunc(double(S.CutEnd - S.CutBgn) / S.Speed * 1000.0);
    } else {
        B = Item.Duration * 1000;
    }
    if (CurrentPTS < 0)
        return S.Start;
    // With a cut of 1000..5000 ms at speed 2, A is 500,000 and B 2,000,000; player time 3,000,000
    // gives 1,500,000 - 500,000, one second after Start. Times outside the cut land on its nearer
    // edge.
    const int64_t P = std::max<int64_t>(Trunc(double(CurrentPTS) / S.Speed) - A, 0);
    return S.Start + std::min(B, P);
}

int64_t TransitionOffset(const TVideoItem &Current, int64_t CurrentPTS)
{
    const TItemSpan S = ItemSpan(Current);
    // A cut end of 10,000 ms with a 1000 ms transition at speed 1 puts the overlap at 9000 ms, so
    // player time 9,400,000 gives 400,000. Before the overlap the result is 0.
    const int64_t Tr = CurrentPTS - (S.CutEnd - Trunc(double(S.TransMs) * S.Speed)) * 1000;
    return std::clamp<int64_t>(Tr, 0, S.TransMs * 1000);
}

TPoint FitFrameSize(TPoint Size, int32_t Fw, int32_t Fh, bool Turned)
{
    // An unknown size takes the whole frame and keeps the divisions below from meeting zero.
    if (Size.X <= 0 || Size.Y <= 0)
        return {Fw, Fh};
    const double X = Turned ? Size.Y : Size.X;
    const double Y = Turned ? Size.X : Size.Y;
    int32_t W = Fw;
    // Width first, then height if that overflows: 1080 x 1920 in 640 x 480 would be 1138 high, so
    // it becomes 270 x 480. Small pictures are enlarged as well.
    int32_t H = int32_t(Round(W / X * Y));
    if (H > Fh) {
        H = Fh;
        W = int32_t(Round(H / Y * X));
    }
    return {W, H};
}

TPoint ItemPictureSize(const TVideoItem &Item)
{
    if (const auto *F = dynamic_cast<const TVideoItemFile *>(&Item))
        return F->VideoSize;
    if (const auto *P = dynamic_cast<const TVideoItemPhoto *>(&Item))
        return P->PhotoSize;
    if (const auto *S = dynamic_cast<const TVideoItemSlide *>(&Item))
        return S->SlideSize;
    if (const auto *T = dynamic_cast<const TVideoItemTitles *>(&Item))
        return T->TitleSize;
    return Item.OrigSize;
}

TPoint PhotoDecodeLimit(int32_t W, int32_t H, TPoint OrigSize, TPoint PhotoSize)
{
    int32_t DW = -1, DH = -1;
    if (W > 0 && H > 0) {
        if (W > 7680 || H > 4320) {
            // R is above 2 here. 12000 x 9000 gives 4.17, hence a divisor of 4 and 3000 x 2250.
            // Sizes up to 7680 x 4320 skip this and are kept whole.
            const double R = std::max(W / 3840.0, H / 2160.0);
            const int32_t S = R > 8 ? 8 : R > 4 ? 4 : R > 2 ? 2 : 1;
            DW = int32_t(Round(double(W) / S));
            DH = int32_t(Round(double(H) / S));
        } else {
            DW = W;
            DH = H;
        }
    }
    if (DW < 1) {
        // Without a usable size only the proportions of a recorded one count: 6000 x 4000 would be
        // 3840 x 2560, too high, so it becomes 3240 x 2160.
        const TPoint Ref = OrigSize.X != 0 && OrigSize.Y != 0 ? OrigSize : PhotoSize;
        if (Ref.X <= 0 || Ref.Y <= 0)
            return {3840, 2160};
        DW = 3840;
        DH = int32_t(Round(3840.0 / Ref.X * Ref.Y));
        if (DH > 2160) {
            DH = 2160;
            DW = int32_t(Round(2160.0 / Ref.Y * Ref.X));
        }
    }
    return {DW, DH};
}

int32_t ClampedFilterHeight(int32_t Value)
{
    return Value <= 0 ? 630 : std::min(Value, 1080);
}

QString VideoFilterText(const TFilterTextInput &In)
{
    const double B = In.Brightness / 10.0;
    const double Hr = In.Hue / 100.0 * 3.141592653589793;
    const int32_t Add = In.AutoContrastAndSatur ? 20 : 0;
    const double C = (In.Contrast + Add) / 100.0 + 1;
    const double S = (In.Saturation + Add) / 100.0 + 1;
    QString Text;
    if (In.Dvd) {
        // This form takes whole numbers, so the values go in as hundredths: a contrast of 1.5 is
        // written 150.
        Text = QString::asprintf("nativeeq=%d:%d:%d:%d, nativehue=%d:%d:%d:%d", int(Trunc(B * 100)),
                                 int(Trunc(C * 100)), 0, 0, int(Trunc(Hr * 100)), int(Trunc((S - 1) * 100)),
                                 0, 0) +
               QStringLiteral(", ") + QString::asprintf("scale=%d:%d", In.FrameWidth_, In.FrameHeight_);
    } else {
        QString E = QStringLiteral("eq=") + QString::number(C, 'g', 15) + QStringLiteral(":0:1");
        QString H = QString::asprintf("hue=b=%.2f:s=%.2f:H=%.2f", B, S, Hr);
        // A comma separates filters, so a decimal comma would cut one in two. This has to happen
        // before the parts are joined with real separators.
        E.replace(QLatin1Char(','), QLatin1Char('.'));
        H.replace(QLatin1Char(','), QLatin1Char('.'));
        Text = E + QStringLiteral(", ") + H;
        if (In.Deinterlace)
            Text = QStringLiteral("yadif, ") + Text;
    }

    const int32_t F = In.FrameHeight_;
    const int32_t G = ClampedFilterHeight(In.MaxFilterHeight);
    TPoint Orig = In.OrigSize;
    const TPoint V = In.VideoSize;
    const auto AppendScale = [&Text](int32_t W) {
        if (!Text.trimmed().isEmpty())
            Text += QStringLiteral(", ");
        Text += QString::asprintf("scale=w=%d:h=-1", W);
    };
    // A zero size leaves the decode size as it is: the colours still apply.
    if (Orig.X >= Orig.Y && Upright(In.MetaAngle)) {
        // A height of 0 means no scaling. A crop asks for more lines, so that the part left after
        // cropping still has about G of them: with source and original height 1080, CropH 540 and
        // G 630 it asks for 1260 and is held at 1080.
        int64_t H0 = 0;
        if (!In.Crop)
            H0 = std::min(F, G);
        else if (In.CropH != 0)
            H0 = std::min<int64_t>(
                Orig.Y,
                Round(double(Upright(In.CropAngle) ? In.CropSrcSize.Y : In.CropSrcSize.X) / In.CropH * G));
        if (H0 > 0 && Orig.X > 0 && Orig.Y > 0) {
            // H0 500 of a 1920 x 1080 original gives 889, rounded up to 896, which is 504 lines.
            // The filter is added only when the decoded picture is higher than that, so it never
            // enlarges.
            const int32_t W = RoundUp8(Round(double(H0) / Orig.Y * Orig.X));
            const int64_t H = Round(double(W) / Orig.X * Orig.Y);
            if (V.Y > H)
                AppendScale(W);
        }
    } else {
        int64_t W = -1;
        if (!In.Crop && V.Y != 0) {
            if (!Upright(In.ItemAngle))
                W = std::min(G, F);
            else if (Orig.Y != 0)
                W = std::min<int64_t>(G, Round(double(F) / Orig.Y * Orig.X));
        } else {
            // The original height caps the width below; left at 0 it would cap it to 0 and drop
            // the scale.
            if (Orig.Y == 0)
                Orig = In.ItemSize;
            if (Upright(In.CropAngle) && In.CropH != 0)
                W = std::min<int64_t>(Orig.Y, Round(double(In.CropSrcSize.Y) / In.CropH * G));
            else if (!Upright(In.CropAngle) && In.CropW != 0)
                W = std::min<int64_t>(Orig.Y, Round(double(In.CropSrcSize.X) / In.CropW * G));
        }
        if (W > 0) {
            const int32_t W8 = RoundUp8(W);
            const bool Quarter = !Upright(In.ItemAngle);
            if ((V.X > W8 && Quarter) || (V.Y > W8 && !Quarter))
                AppendScale(W8);
        }
    }
    // Comes last, so that it works on frames already scaled down.
    if (In.VideoStabFilter == 1) {
        if (!Text.isEmpty())
            Text += QLatin1Char(',');
        Text += QStringLiteral(" deshake");
    }
    return Text;
}

QString LayerScaleFilter(double LocW, double LocH, int32_t MaxFilterHeight)
{
    if (LocW <= 0 || LocH <= 0)
        return QString();
    // Never asks for more than the layer's own width, apart from the rounding: 400 x 300 stays at
    // 400, 1920 x 1080 under a limit of 630 becomes 1120.
    const double W = std::min(ClampedFilterHeight(MaxFilterHeight) / LocH * LocW, LocW);
    return QString::asprintf("scale=w=%d:h=-1", RoundUp8(Round(W)));
}

int32_t TransitionNumberOf(int32_t TransitionIndex)
{
    // The -1 falls outside the mask range too, so TransitionMaskFile answers it with an empty
    // name.
    if (TransitionIndex < 0 || TransitionIndex >= int32_t(TransitionNumbers.size()))
        return -1;
    return TransitionNumbers[size_t(TransitionIndex)];
}

QString TransitionMaskFile(int32_t Number)
{
    if (Number < 181 || Number > 240)
        return QString();
    // Files count from 0: style 181 is 0.jpg and 240 is 59.jpg.
    return ProgramFolder + QStringLiteral("Transitions/Mask/") + QString::number(Number - 181) +
           QStringLiteral(".jpg");
}

int32_t TransitionMaskWidth(int32_t FrameWidth)
{
    // Rounded up to a multiple of 4: 1366 becomes 1368. A negative width counts as 0.
    return (std::max(FrameWidth, 0) + 3) / 4 * 4;
}
