/*
 * Paints four animated film-wear effects over a frame: shaking, dust and hair, and horizontal and
 * vertical scratches. Each paint reads the effects manager's clock. With a positive frame duration
 * the motion is computed from the timestamp, so jumping along the timeline lands on the matching
 * position; otherwise counters kept in the effect advance from paint to paint. Textures are loaded
 * when their path is set or on a paint, and the paints call Init when the frame size no longer
 * fits what was prepared. Loading from XML blanks the stored path before setting it, because the
 * setters skip an unchanged path.
 */
#include "src/effects/AnimatedEffects.h"
#include "src/graphics/VyqRound.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/rtl/SysUtils.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"
#include "src/graphics/VyqUtils.h"
#include "src/project/storage/ProjectFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

QV_EFFECT_NAMES(TShakeEffect, eftShakeEffect, CAPTION_SHAKE_EFFECT)
QV_EFFECT_NAMES(TVillusEffect, eftVillusEffect, CAPTION_VILLUS_EFFECT)
QV_EFFECT_NAMES(THorizLineEffect, eftHorizLineEffect, CAPTION_HLINE_EFFECT)
QV_EFFECT_NAMES(TVertLineEffect, eftVertLineEffect, CAPTION_VLINE_EFFECT)

namespace
{

// 0 .. N - 1; 0 for N of 0 or below.
int32_t Random(int32_t N)
{
    return N > 0 ? int32_t(RandomInt(uint32_t(N - 1))) : 0;
}

QString Folder()
{
    QString f = ProgramFolder;
    if (!f.isEmpty() && !f.endsWith(u'/'))
        f += u'/';
    return f;
}

// D is the length of a frame, and 0 or below means there is no timeline to follow. Tick keeps the
// counted motion at about the same speed whatever the frame rate: at 60 frames per second a paint
// adds 0.5, at 15 it adds 2.
struct TClock {
    int64_t PTS = 0;
    int64_t D = 0;
    double FPS = 0;
    // One 30-per-second tick in painted frames.
    double Tick() const { return FPS > 0 ? 30 / FPS : 1; }
};

// An effect without a manager gets the zero clock, so it counts its own paints, one tick at a
// time.
TClock ClockOf(const TImageEffect &E)
{
    if (!E.FVideoEffectsManager)
        return {};
    return {E.FVideoEffectsManager->FCurrentPTS, E.FVideoEffectsManager->FFrameDuration,
            E.FVideoEffectsManager->fFPS};
}

std::unique_ptr<TBitmap32> DraftBitmap()
{
    auto b = std::make_unique<TBitmap32>();
    b->SetResampler(std::make_unique<TDraftResampler>());
    return b;
}

} // namespace

// --- shake ---

TShakeEffect::TShakeEffect() : FTmpBmp(DraftBitmap())
{
    isDinamic_ = true;
    Init(TPoint{0, 0});
}

TShakeEffect::~TShakeEffect() = default;

// Fills a table of 500 random offsets and ignores the size it is given. Entries run from 0 to
// twice the shake value less one; the paint subtracts the shake value, so a value of 2 gives
// shifts from -2 to 1.
void TShakeEffect::Init(const TPoint &)
{
    if (FRndPnt.empty())
        FRndPnt.resize(500);
    for (TPoint &p : FRndPnt)
        p = TPoint{Random(2 * FShakeValX), Random(2 * FShakeValY)};
}

void TShakeEffect::SetShakeValX(int32_t Value)
{
    // The table holds numbers drawn for the old range, so a new range needs a new table.
    FShakeValX = std::clamp(Value, 0, 4);
    Init(TPoint{0, 0});
}

void TShakeEffect::SetShakeValY(int32_t Value)
{
    FShakeValY = std::clamp(Value, 0, 4);
    Init(TPoint{0, 0});
}

void TShakeEffect::CopyFrom(const TImageEffect *Effect)
{
    TImageEffect::CopyFrom(Effect);
    // An effect of another type passes on only what the base copies. The table is drawn afresh
    // rather than copied, so the copy shakes by the same amounts but along its own path.
    if (auto *s = dynamic_cast<const TShakeEffect *>(Effect)) {
        FShakeValX = s->FShakeValX;
        FShakeValY = s->FShakeValY;
        FSpeedShake = s->FSpeedShake;
        Init(TPoint{0, 0});
    }
}

// Enlarges a copy of the frame a little and draws it back shifted, so that the shift does not
// uncover the edges.
void TShakeEffect::OnPaint32(TBitmap32 &Bitmap)
{
    const int32_t W = Bitmap.Width(), H = Bitmap.Height();
    if ((FShakeValX == 0 && FShakeValY == 0) || W <= 0 || H <= 0)
        return;
    if (FRndPnt.empty())
        Init(TPoint{W, H});
    const TClock clock = ClockOf(*this);
    // Raised before the frame is touched, since the timeline formulas below divide by the speed.
    if (clock.D > 0 && FSpeedShake == 0)
        throw EInvalidOperation(QStringLiteral("Division by zero"));

    // The enlarged copy keeps the frame's proportions and leaves room on both axes. For 1920 x
    // 1080 and shake values of 2, the width becomes 1924 and the height 1082, which is short of
    // 1084; the height is then raised to 1084 and the width to 1927.
    int32_t w = W + 2 * FShakeValX;
    int32_t h = RoundEven(double(w) / W * H);
    if (h < H + 2 * FShakeValY) {
        h = H + 2 * FShakeValY;
        w = RoundEven(double(h) / H * W);
    }
    FTmpBmp->Assign(Bitmap);
    FTmpBmp->SetResampler(std::make_unique<TDraftResampler>());
    ResizeBitmap32(FTmpBmp.get(), w, h, true);

    if (clock.D > 0) {
        // v is the frame number, and the offset is held for FSpeedShake frames. At a speed of 3,
        // frames 0 to 2 use entry 0 and frames 3 to 5 use entry 1, repeating after 499 entries. A
        // negative time uses entry 0.
        const double v = double(clock.PTS) / double(clock.D);
        FCnt = double(Trunc(v) % FSpeedShake);
        const int64_t k = Trunc(v / FSpeedShake) % 499;
        const TPoint &p = FRndPnt[size_t(std::max<int64_t>(k, 0)) % FRndPnt.size()];
        Fx = FShakeValX == 0 ? 0 : p.X - FShakeValX;
        Fy = FShakeValY == 0 ? 0 : p.Y - FShakeValY;
    } else {
        // Without a timeline the offset is drawn at random whenever the counter reaches the speed,
        // and kept in between.
        FCnt += clock.Tick();
        if (FCnt >= FSpeedShake) {
            Fx = FShakeValX == 0 ? 0 : Random(2 * FShakeValX) - FShakeValX;
            Fy = FShakeValY == 0 ? 0 : Random(2 * FShakeValY) - FShakeValY;
            FCnt = 0;
        }
    }
    // Opaque drawing replaces the frame's pixels; blending would let the unshifted picture show
    // through.
    FTmpBmp->SetDrawMode(dmOpaque);
    Bitmap.Draw((W - FTmpBmp->Width()) / 2 + Fx, (H - FTmpBmp->Height()) / 2 + Fy, *FTmpBmp);
}

void TShakeEffect::SaveToXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    TElementDocXML *e = SaveBase(XML, RootElement);
    XML.WriteInteger(e, QStringLiteral("ShakeValX"), FShakeValX);
    XML.WriteInteger(e, QStringLiteral("ShakeValY"), FShakeValY);
    XML.WriteInteger(e, QStringLiteral("ShakeSpeed"), FSpeedShake);
}

void TShakeEffect::LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element)
{
    // When the base refuses the element, the effect's own settings stay as they were.
    if (!LoadBase(XML, Element, true, 255))
        return;
    FShakeValX = int32_t(XML.ReadInteger(Element, QStringLiteral("ShakeValX"), 2));
    FShakeValY = int32_t(XML.ReadInteger(Element, QStringLiteral("ShakeValY"), 2));
    FSpeedShake = int32_t(XML.ReadInteger(Element, QStringLiteral("ShakeSpeed"), 1));
}

// --- dust and hair ---

TVillusEffect::TVillusEffect() : FPathFiles(Folder() + QStringLiteral("Data/EffTextures/Villus/Black/"))
{
    isDinamic_ = true;
}

TVillusEffect::~TVillusEffect() = default;

// Draws 1000 positions for the pictures. For a width of 1920, X runs from 0 to 1914; a side of 5
// or less gives 0, and a side of 0 leaves that coordinate unchanged.
void TVillusEffect::MakeRandomPoints(int32_t W, int32_t H)
{
    if (W == 0 && H == 0)
        return;
    if (FRndPnt.empty())
        FRndPnt.resize(1000);
    for (TPoint &p : FRndPnt) {
        if (W > 0)
            p.X = Random(W - 5);
        if (H > 0)
            p.Y = Random(H - 5);
    }
}

// Reloads all the pictures for a frame size. With both sides 0 it only empties the list, and the
// next paint, which knows the real size, loads them.
void TVillusEffect::Init(const TPoint &ImageSize)
{
    const int32_t W = ImageSize.X, H = ImageSize.Y;
    // Starting at -1 lets the first step of the counter land on picture 0.
    FIndex = -1;
    FImgVillusList.clear();
    if (W == 0 && H == 0)
        return;
    if (FRndPnt.empty())
        MakeRandomPoints(W, H);
    if (DirectoryExists(FPathFiles)) {
        // Sorted by name so that every system shows the pictures in the same order.
        const QStringList files =
            QDir(FPathFiles).entryList(QStringList{QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        for (const QString &name : files) {
            auto b = std::make_unique<TBitmap32>();
            try {
                LoadPngToBitmap32(b.get(), QDir(FPathFiles).filePath(name));
            } catch (const std::exception &) {
                LogSwallowedException("TVillusEffect.Init", name);
                continue; // a damaged picture is left out
            }
            // Stretched to the whole frame, because the paint wraps a shifted picture around by
            // exactly W and H.
            if (W > 0 && H > 0)
                ResizeBitmap32(b.get(), W, H, false);
            if (b->Empty())
                continue;
            b->SetDrawMode(dmBlend);
            FImgVillusList.push_back(std::move(b));
        }
    }
    if (W > 0 && H > 0)
        FImgVillusSize = TPoint{W, H};
    // With no frame size known yet, the first picture's own size stands in for it.
    if ((FImgVillusSize.X <= 0 || FImgVillusSize.Y <= 0) && !FImgVillusList.empty())
        FImgVillusSize = TPoint{FImgVillusList.front()->Width(), FImgVillusList.front()->Height()};
}

void TVillusEffect::SetPathFiles(const QString &Value)
{
    if (Value == FPathFiles)
        return;
    FPathFiles = Value;
    // Reloads at the last known size; if there is none, loading waits for the first paint.
    Init(FImgVillusSize);
    // A full counter makes the next paint without a timeline move on to a new picture at once.
    FCnt = FSpeedVillus;
}

void TVillusEffect::SetSpeedVillus(int32_t Value)
{
    FSpeedVillus = Value;
    FCnt = Value;
}

void TVillusEffect::CopyFrom(const TImageEffect *Effect)
{
    TImageEffect::CopyFrom(Effect);
    if (auto *s = dynamic_cast<const TVillusEffect *>(Effect)) {
        // The size goes first because SetPathFiles loads the pictures at that size.
        FImgVillusSize = s->FImgVillusSize;
        SetPathFiles(s->FPathFiles);
        SetSpeedVillus(s->FSpeedVillus);
    }
}

void TVillusEffect::OnPaint32(TBitmap32 &Bitmap)
{
    const int32_t W = Bitmap.Width(), H = Bitmap.Height();
    // An empty list also leads here, so the folder is read again on every paint until it yields a
    // picture.
    if (FImgVillusSize != TPoint{W, H} || FImgVillusList.empty())
        Init(TPoint{W, H});
    if (FRndPnt.empty())
        MakeRandomPoints(W, H);
    const TClock clock = ClockOf(*this);
    // A locked frame repeats the last picture and position. The lock lasts for one drawn paint and
    // is cleared at the end.
    if (!FLockFrame) {
        if (clock.D > 0) {
            if (FSpeedVillus == 0)
                throw EInvalidOperation(QStringLiteral("Division by zero"));
            // Converts the timestamp to ticks of 30 per second, counting in microseconds. With
            // frames of 40000 and a timestamp of 1000000, that is frame 25 times 30 / 25, so t is
            // 30.
            const double t = double(clock.PTS) / clock.D * (30.0 / (1000000.0 / clock.D));
            FCnt = t - double(Trunc(t / FSpeedVillus)) * FSpeedVillus;
            // The picture shows only in the first tick of each period. At a speed of 5, t of 30
            // leaves 0 and is drawn, while t of 31.2 leaves 1.2 and is not.
            if (Trunc(FCnt) % FSpeedVillus != 0)
                return;
            if (FImgVillusList.empty())
                return;
            // The picture changes once per period and the position with each tick. With t of 30, a
            // speed of 5 and 4 pictures, this takes picture 6 % 4 = 2 and point 30.
            FIndex = int32_t(Trunc(t / FSpeedVillus) % int64_t(FImgVillusList.size()));
            FIndexPnt = int32_t(Trunc(t) % 999);
            if (FIndexPnt >= 0 && size_t(FIndexPnt) < FRndPnt.size()) {
                FX = FRndPnt[FIndexPnt].X;
                FY = FRndPnt[FIndexPnt].Y;
            }
        } else {
            FCnt += clock.Tick();
        }
    }
    if (FImgVillusList.empty())
        return;
    // Without a timeline, a picture is shown for about the first half of its period and then
    // hidden. At a speed of 5 and one tick per paint, counts 0, 1 and 2 are drawn, 3 and 4 are
    // skipped, and 5 starts the next picture.
    if (clock.D <= 0 && !FLockFrame) {
        if (FCnt >= FSpeedVillus) {
            ++FIndex;
            FCnt = 0;
            if (!FRndPnt.empty()) {
                if (++FIndexPnt >= int32_t(FRndPnt.size()))
                    FIndexPnt = 0;
                FX = FRndPnt[FIndexPnt].X;
                FY = FRndPnt[FIndexPnt].Y;
            }
        }
        if (FCnt > FSpeedVillus / 2.0)
            return;
    }
    // The index can still be -1 here, for instance when a locked frame is painted before any
    // picture was chosen.
    if (FIndex >= int32_t(FImgVillusList.size()) || FIndex < 0)
        FIndex = 0;
    const TBitmap32 &pic = *FImgVillusList[FIndex];
    Bitmap.SetCombineMode(cmBlend);
    Bitmap.SetDrawMode(dmBlend);
    Bitmap.Draw(FX, FY, pic);
    if (FX > 0 || FY > 0) {
        // The parts pushed past the right and bottom edges come in from the opposite edges.
        Bitmap.SetClipRect(TRect{0, 0, FX, FY});
        Bitmap.Draw(FX - W, FY - H, pic);
        Bitmap.SetClipRect(TRect{W - FX, 0, W, FY});
        Bitmap.Draw(FX, FY - H, pic);
        Bitmap.SetClipRect(TRect{0, H - FY, FX, H});
        Bitmap.Draw(FX - W, FY, pic);
    }
    // The clip rectangle stays with the bitmap, so it is widened to the full frame again for
    // whatever is drawn next.
    Bitmap.SetClipRect(TRect{0, 0, W, H});
    FLockFrame = false;
}

void TVillusEffect::SaveToXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    TElementDocXML *e = SaveBase(XML, RootElement);
    XML.WriteString(e, QStringLiteral("PathFiles"), FPathFiles);
    XML.WriteInteger(e, QStringLiteral("SpeedVillus"), FSpeedVillus);
}

void TVillusEffect::LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element)
{
    if (!LoadBase(XML, Element, true, 255))
        return;
    // Blanked so that a stored path equal to the current one still reloads the pictures.
    FPathFiles.clear();
    SetPathFiles(RerootTexturePath(XML.ReadString(Element, QStringLiteral("PathFiles"), QString()),
                                   QStringLiteral("Data/EffTextures/")));
    SetSpeedVillus(int32_t(XML.ReadInteger(Element, QStringLiteral("SpeedVillus"), FSpeedVillus)));
}

// --- horizontal scratches ---

THorizLineEffect::THorizLineEffect()
    : FBitmapOrigLine(DraftBitmap()), FBitmapLine(DraftBitmap()), FBitmapTmp(DraftBitmap()), Fy(1, 0.0),
      FCnt(1, 0)
{
    isDinamic_ = true;
    SetCountLines(1);
    Fy[0] = 0;
    // Set after SetCountLines, which writes its own spacing when the count changes.
    FDeltaY = 0.5;
    FCnt[0] = 0;
    SetLineFile(Folder() + QStringLiteral("Data/EffTextures/HLine/Line1.png"));
}

THorizLineEffect::~THorizLineEffect() = default;

// Loads the texture and scales its height only: 12 rows at 50 percent become 6. A file that fails
// to load, or a height that rounds to 0, leaves an empty bitmap, and the paint then draws no
// lines.
void THorizLineEffect::LoadOrigLine(const QString &File, double Percent)
{
    try {
        if (!LoadPngToBitmap32(FBitmapOrigLine.get(), File))
            FBitmapOrigLine->SetSize(0, 0);
    } catch (const std::exception &) {
        LogSwallowedException("THorizLineEffect.LoadOrigLine", File);
        FBitmapOrigLine->SetSize(0, 0);
        return;
    }
    if (Percent != 100 && !FBitmapOrigLine->Empty()) {
        const int32_t h = RoundEven(FBitmapOrigLine->Height() * Percent / 100);
        if (h > 0)
            ResizeBitmap32(FBitmapOrigLine.get(), FBitmapOrigLine->Width(), h, false);
        else
            FBitmapOrigLine->SetSize(0, 0);
    }
}

void THorizLineEffect::SetLineFile(const QString &Value)
{
    QString v = Value;
    // A path that does not exist here is tried again by its file name in the program's own folder.
    // Backslashes are turned first, so that C:\Art\Line2.png yields Line2.png on systems where a
    // backslash does not separate folders.
    if (!v.isEmpty() && !FileExists(v))
        v = Folder() + QStringLiteral("Data/EffTextures/HLine/") +
            QFileInfo(QString(v).replace(u'\\', u'/')).fileName();
    if (v.isEmpty() || !FileExists(v)) {
        FBitmapOrigLine->SetSize(0, 0);
        FBitmapLine->SetSize(0, 0);
    } else if (v != FLineFile) {
        LoadOrigLine(v, FPrcLineHeight);
        FBitmapLine->SetSize(0, 0);
    }
    // The path is kept even when the file is missing, with both bitmaps empty.
    FLineFile = v;
}

void THorizLineEffect::SetPrcLineHeight(double Value)
{
    if (FileExists(FLineFile)) {
        if (Value != FPrcLineHeight) {
            // Reloaded from the file rather than resized from the current bitmap, so the
            // percentage stays relative to the original height and repeated changes do not blur
            // the texture.
            LoadOrigLine(FLineFile, Value);
            FBitmapLine->SetSize(0, 0);
        }
    } else {
        FBitmapOrigLine->SetSize(0, 0);
        FBitmapLine->SetSize(0, 0);
    }
    FPrcLineHeight = Value;
}

// A new count also resets the spacing to an even share: 4 lines give 0.25 of the frame height. The
// position lists are sized to at least 0, even when the stored count is negative.
void THorizLineEffect::SetCountLines(int32_t Value)
{
    if (Value != FCountLines) {
        FCountLines = Value;
        // No lines leave no spacing to share.
        FDeltaY = Value > 0 ? 1.0 / Value : 0.0;
    }
    const size_t n = size_t(std::max(FCountLines, 0));
    if (Fy.size() != n) {
        Fy.resize(n, 0.0);
        FCnt.resize(n, 0);
        SpreadLines();
    }
}

void THorizLineEffect::SetDeltaY(double Value)
{
    if (Value == FDeltaY)
        return;
    FDeltaY = Value;
    // With several lines the spacing may not exceed an even share, so 4 lines are held to 0.25.
    if (FCountLines > 1)
        FDeltaY = std::min(FDeltaY, 1.0 / FCountLines);
    SpreadLines();
}

void THorizLineEffect::SpreadLines()
{
    if (Fy.empty() || FImageSize.Y <= 0 || FBitmapLine->Height() == 0)
        return;
    const int32_t H = FImageSize.Y;
    for (size_t i = 1; i < Fy.size(); ++i) {
        Fy[i] = Fy[0] + RoundEven(H * FDeltaY * double(i));
        if (Fy[i] > H)
            Fy[i] -= H;
        if (Fy[i] + FBitmapLine->Height() < 0)
            Fy[i] += H;
        FCnt[i] = FCnt[0];
    }
}

void THorizLineEffect::CopyFrom(const TImageEffect *Effect)
{
    TImageEffect::CopyFrom(Effect);
    if (auto *s = dynamic_cast<const THorizLineEffect *>(Effect)) {
        SetCountLines(s->FCountLines);
        // Set before SetLineFile, which scales the texture by this percentage as it loads.
        FPrcLineHeight = s->FPrcLineHeight;
        FSpeedShift = s->FSpeedShift;
        FRepeatDelayFrames = s->FRepeatDelayFrames;
        SetLineFile(s->FLineFile);
    }
}

// Prepares the scaled line and the starting positions. When it returns early the line bitmap stays
// empty, so the next paint tries again.
void THorizLineEffect::Init(const TPoint &ImageSize)
{
    FBitmapLine->SetSize(0, 0);
    if (FLineFile.isEmpty() || !FileExists(FLineFile) || FBitmapOrigLine->Height() < 1)
        return;
    const int32_t W = ImageSize.X, H = ImageSize.Y;
    FImageSize = ImageSize;
    // Textures are drawn for a height of 1080, so one 12 rows high becomes 8 on a frame of 720.
    const int32_t a = RoundEven(FBitmapOrigLine->Height() * (H / 1080.0));
    if (W == 0 && a == 0)
        return;
    ResizeBitmap32To(FBitmapOrigLine.get(), FBitmapLine.get(), W, a, false);
    FBitmapLine->SetDrawMode(dmBlend);
    if (!Fy.empty()) {
        // Lines with a negative speed travel upwards and therefore start at the bottom.
        Fy[0] = FSpeedShift < 0 ? H : 0;
        SpreadLines();
    }
}

// Blends the texture into one strip of the frame, A rows high with its top at Y. The strip is
// copied out, blended apart from the frame and copied back; a strip wholly outside the frame is
// skipped.
void THorizLineEffect::DrawLineAt(TBitmap32 &Bitmap, int32_t Y, int32_t A)
{
    const int32_t W = Bitmap.Width(), H = Bitmap.Height();
    if (A <= 0 || Y >= H || Y + A <= 0)
        return;
    // The strip of the frame under the line; rows outside the frame stay transparent.
    TBitmap32 &strip = W >= 1920 ? *FBitmapTmp : *FBitmapLine;
    // Below a width of 1920 FBitmapLine serves as the work strip, so its contents do not survive a
    // paint. It stays non-empty, which is what OnPaint32 checks before calling Init.
    strip.SetSize(W, A);
    strip.Clear(0);
    for (int32_t r = std::max(Y, 0); r < std::min(Y + A, H); ++r)
        std::copy(Bitmap.ScanLine(r), Bitmap.ScanLine(r) + W, strip.ScanLine(r - Y));
    FBitmapOrigLine->SetDrawMode(dmBlend);
    const TBitmap32 *result = &strip;
    if (W >= 1920) {
        strip.Draw(strip.BoundsRect(), FBitmapOrigLine->BoundsRect(), *FBitmapOrigLine);
    } else {
        // Blended at the picture's own 1920-wide scale, then reduced.
        ResizeBitmap32(&strip, 1920, FBitmapOrigLine->Height(), false);
        strip.Draw(strip.BoundsRect(), FBitmapOrigLine->BoundsRect(), *FBitmapOrigLine);
        FBitmapTmp->Assign(strip);
        // The rows go back into the frame with their alpha, so it has to be full.
        FBitmapTmp->ResetAlpha(0xFF);
        ResizeBitmap32(FBitmapTmp.get(), W, A, false);
        result = FBitmapTmp.get();
    }
    // Only rows inside the frame are copied back: with Y of -3 and A of 8, strip rows 3 to 7 land
    // on frame rows 0 to 4.
    for (int32_t r = std::max(Y, 0); r < std::min(Y + A, H); ++r)
        std::copy(result->ScanLine(r - Y), result->ScanLine(r - Y) + W, Bitmap.ScanLine(r));
}

// Moves the lines and draws each at its position, with a second copy near an edge so that it
// re-enters smoothly.
void THorizLineEffect::OnPaint32(TBitmap32 &Bitmap)
{
    const int32_t W = Bitmap.Width(), H = Bitmap.Height();
    if (FBitmapLine->Width() == 0 || FImageSize.Y != H)
        Init(TPoint{W, H});
    if (FBitmapOrigLine->Width() < 1 || FBitmapOrigLine->Height() < 1 || FCountLines < 1 || W <= 0)
        return;
    Bitmap.SetCombineMode(cmBlend);
    Bitmap.SetDrawMode(dmBlend);
    const TClock clock = ClockOf(*this);
    const int32_t S = FSpeedShift, R = FRepeatDelayFrames;
    const int32_t h0 = FBitmapOrigLine->Height();
    // The drawn height follows the frame's width here: 12 texture rows at a width of 1280 become
    // 8.
    const int32_t a = RoundEven(h0 * double(W) / 1920);
    for (size_t i = 0; i < Fy.size(); ++i) {
        const int32_t a1 = i == 0 ? 0 : a;
        // A speed of 0 has no period: the lines stay where they are.
        if (clock.D > 0 && S != 0) {
            const double D = double(clock.D);
            const int64_t P = Trunc((double(H) / std::abs(S) + R) * D);
            const double t = P > 0 ? double(clock.PTS % P) : 0.0;
            const double o = RoundEven(FImageSize.Y * FDeltaY * double(i));
            // Line i is offset by its share of the height, downwards from the top for positive
            // speeds and upwards from the bottom for negative ones.
            Fy[i] = S < 0 ? H + S * t / D - o : o + S * t / D;
            if (Fy[i] > H || Fy[i] < -a1)
                FCnt[i] = int32_t(Trunc((t - double(Trunc(double(H) / std::abs(S) * D))) / D));
        }
        const int32_t y = RoundEven(Fy[i]);
        if (y >= -a && y <= H)
            DrawLineAt(Bitmap, y, a);
        // The distance a line covers during the delay. With H of 1080, a speed of 10 and a delay
        // of 5 it is 50, so a line at 1110 has its copy at -20, and by 1130 the copy has reached
        // 0, where the next period begins.
        const int32_t gap = std::abs(S * R);
        if (y < 0)
            DrawLineAt(Bitmap, y + H + gap, a);
        else if (y > H - a)
            DrawLineAt(Bitmap, y - H - gap, a);
        if (clock.D <= 0) {
            // Without a timeline the line advances after it is drawn. Outside the frame it keeps
            // moving while paints are counted, and jumps by a frame height once the count exceeds
            // the delay.
            Fy[i] += S * clock.Tick();
            if (Fy[i] > H || Fy[i] < -a) {
                if (++FCnt[i] > R) {
                    Fy[i] = Fy[i] > H ? Fy[i] - H : Fy[i] + H;
                    FCnt[i] = 0;
                }
            }
        }
    }
}

void THorizLineEffect::SaveToXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    TElementDocXML *e = SaveBase(XML, RootElement);
    XML.WriteString(e, QStringLiteral("LineFile"), FLineFile);
    XML.WriteInteger(e, QStringLiteral("CountLines"), FCountLines);
    // Written with invariant settings, so the file does not depend on the user's decimal
    // separator.
    XML.WriteString(e, QStringLiteral("DeltaY"), FloatToStr(FDeltaY, InvariantFormatSettings()));
    XML.WriteInteger(e, QStringLiteral("SpeedShift"), FSpeedShift);
    XML.WriteInteger(e, QStringLiteral("RepeatDelayFrames"), FRepeatDelayFrames);
    XML.WriteString(e, QStringLiteral("PrcLineHeight"),
                    FloatToStr(FPrcLineHeight, InvariantFormatSettings()));
}

void THorizLineEffect::LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element)
{
    if (!LoadBase(XML, Element, true, 255))
        return;
    FDeltaY = std::min(
        StrToFloatDefAnySep(XML.ReadString(Element, QStringLiteral("DeltaY"), QString()), FDeltaY), 1.0);
    FSpeedShift = int32_t(XML.ReadInteger(Element, QStringLiteral("SpeedShift"), FSpeedShift));
    FRepeatDelayFrames =
        int32_t(XML.ReadInteger(Element, QStringLiteral("RepeatDelayFrames"), FRepeatDelayFrames));
    // Read before the texture path, because SetLineFile below loads at this height.
    FPrcLineHeight = StrToFloatDefAnySep(XML.ReadString(Element, QStringLiteral("PrcLineHeight"), QString()),
                                         FPrcLineHeight);
    const QString previous = FLineFile;
    // Blanked so that SetLineFile reloads even an unchanged path, now at the height just read.
    FLineFile.clear();
    SetLineFile(RerootTexturePath(XML.ReadString(Element, QStringLiteral("LineFile"), previous),
                                  QStringLiteral("Data/EffTextures/")));
    // A damaged count must not allocate gigabytes of line positions.
    SetCountLines(int32_t(std::clamp<int64_t>(
        XML.ReadInteger(Element, QStringLiteral("CountLines"), FCountLines), INT32_MIN, MaxStoredLines)));
}

// --- vertical scratches ---

TVertLineEffect::TVertLineEffect()
    : FBitmapOrigLine(DraftBitmap()), FBitmapLine(DraftBitmap()), FBitmapTmp(DraftBitmap())
{
    isDinamic_ = true;
    FMasterAlpha = 90;
    SetLineFile(Folder() + QStringLiteral("Data/EffTextures/VLine/VLine1.png"));
}

TVertLineEffect::~TVertLineEffect() = default;

// Unlike the horizontal lines, a missing file is not looked for elsewhere: the path is kept and
// the bitmaps are emptied, so nothing is drawn. A new file starts scrolling from its top.
void TVertLineEffect::SetLineFile(const QString &Value)
{
    if (Value.isEmpty() || !FileExists(Value)) {
        FBitmapOrigLine->SetSize(0, 0);
        FBitmapLine->SetSize(0, 0);
    } else if (Value != FLineFile) {
        try {
            if (!LoadPngToBitmap32(FBitmapOrigLine.get(), Value))
                FBitmapOrigLine->SetSize(0, 0);
        } catch (const std::exception &) {
            LogSwallowedException("TVertLineEffect.SetLineFile", Value);
            FBitmapOrigLine->SetSize(0, 0);
        }
        Fy = 0;
        FBitmapLine->SetSize(0, 0);
    }
    FLineFile = Value;
}

void TVertLineEffect::CopyFrom(const TImageEffect *Effect)
{
    TImageEffect::CopyFrom(Effect);
    if (auto *s = dynamic_cast<const TVertLineEffect *>(Effect)) {
        FSpeedShift = s->FSpeedShift;
        FDeltaHeight = s->FDeltaHeight;
        SetLineFile(s->FLineFile);
    }
}

// Prepares the texture for a frame width. The height is left alone, because the paint scrolls
// through it row by row.
void TVertLineEffect::Init(const TPoint &ImageSize)
{
    FBitmapLine->SetSize(0, 0);
    if (FLineFile.isEmpty() || !FileExists(FLineFile) || FBitmapOrigLine->Width() == 0 || ImageSize.X <= 0)
        return;
    FImageSize = ImageSize;
    FBitmapLine->Assign(*FBitmapOrigLine);
    FBitmapLine->SetResampler(std::make_unique<TDraftResampler>());
    // Only a narrower texture is stretched. A wider one keeps its size, and the paint uses its
    // leftmost W columns.
    if (FBitmapLine->Width() < ImageSize.X)
        ResizeBitmap32(FBitmapLine.get(), ImageSize.X, FBitmapLine->Height(), false);
    FBitmapLine->SetDrawMode(dmBlend);
}

// Takes a window of FDeltaHeight rows from the texture, stretches it to the full frame and blends
// it over the picture. Moving the window makes the scratches flicker and run.
void TVertLineEffect::OnPaint32(TBitmap32 &Bitmap)
{
    const int32_t W = Bitmap.Width(), H = Bitmap.Height();
    if (FBitmapLine->Width() == 0 || FImageSize.X != W)
        Init(TPoint{W, H});
    const int32_t L = FBitmapLine->Height();
    // An empty texture has to stop here, as the row arithmetic below divides by its height.
    if (FBitmapLine->Empty() || W <= 0 || H <= 0 || FDeltaHeight <= 0) {
        FLockFrame = false;
        return;
    }
    const TClock clock = ClockOf(*this);
    // The speed counts texture rows per frame: frame 250 at a speed of 10 in a texture of 2000
    // rows gives 2500 % 2000 = 500.
    if (clock.D > 0 && !FLockFrame)
        Fy = double(Trunc(double(clock.PTS) / double(clock.D) * FSpeedShift) % L);
    Bitmap.SetCombineMode(cmBlend);
    Bitmap.SetDrawMode(dmBlend);
    FBitmapTmp->SetSize(W, FDeltaHeight);
    // Rows before the picture's start (negative speeds) wrap to its end as rows past it do.
    const int32_t r = RoundEven(Fy);
    for (int32_t k = 0; k < FDeltaHeight; ++k) {
        // The remainder of a negative number is negative or zero, hence the second step: row -3 of
        // 100 becomes 97.
        const int32_t src = ((r + k) % L + L) % L;
        std::copy(FBitmapLine->ScanLine(src), FBitmapLine->ScanLine(src) + W, FBitmapTmp->ScanLine(k));
    }
    ResizeBitmap32(FBitmapTmp.get(), W, H, false);
    FBitmapTmp->SetDrawMode(dmBlend);
    Bitmap.Draw(0, 0, *FBitmapTmp);
    // Blending may have changed the frame's alpha, so it is made fully opaque again.
    Bitmap.ResetAlpha(0xFF);
    if (clock.D <= 0 && !FLockFrame) {
        // Advances after drawing, so the first paint shows the starting row. Only the upper end is
        // wrapped here; negative positions are handled by the row arithmetic above.
        Fy += FSpeedShift * clock.Tick();
        if (Fy > L)
            Fy -= L;
    }
    FLockFrame = false;
}

void TVertLineEffect::SaveToXML(TProjectFile &XML, TElementDocXML *RootElement)
{
    TElementDocXML *e = SaveBase(XML, RootElement);
    XML.WriteString(e, QStringLiteral("LineFile"), FLineFile);
    XML.WriteInteger(e, QStringLiteral("SpeedShift"), FSpeedShift);
    XML.WriteInteger(e, QStringLiteral("DeltaHeight"), FDeltaHeight);
}

void TVertLineEffect::LoadFromXMLElement(TProjectFile &XML, TElementDocXML *Element)
{
    if (!LoadBase(XML, Element, true, 255))
        return;
    FDeltaHeight = int32_t(XML.ReadInteger(Element, QStringLiteral("DeltaHeight"), FDeltaHeight));
    const QString previous = FLineFile;
    // Blanked to force a reload; when the element holds no path, the previous one is passed on
    // instead.
    FLineFile.clear();
    SetLineFile(RerootTexturePath(XML.ReadString(Element, QStringLiteral("LineFile"), previous),
                                  QStringLiteral("Data/EffTextures/")));
    FSpeedShift = int32_t(XML.ReadInteger(Element, QStringLiteral("SpeedShift"), FSpeedShift));
}
