/*
 * Exercises the video effect stack through its public calls and a few open fields: building and
 * reordering the lists, painting frames, writing and reading the string form, presets, thumbnails
 * and the report of skipped effects. The tests build their own managers, so what they share is the
 * global ProgramFolder and AppDataFolder, which the preset, thumbnail and texture tests point at
 * temporary folders and put back. Painting is checked by pixel values and by recording effects
 * that log when they ran and what they saw. Stored text is compared as a string or loaded into a
 * second manager whose state is then inspected.
 */
#include "src/effects/VideoEffectsManager.h"

#include "EffectTestSupport.h"
#include "common/TestSupport.h"
#include "platform/gr32/Bitmap32List.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"
#include "platform/views/ImageEnMView.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/SkippedEffects.h"
#include "src/effects/TextureEffects.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoOverlayEffect.h"
#include "src/foundation/ProgramConsts.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace
{

// Records its paints and, optionally, fills the frame with a colour.
class TRecordingEffect : public TImageEffect
{
public:
    // The log is held by reference and must outlive the effect. A fill of 0 means no fill, so a
    // fully zero colour cannot be painted this way.
    TRecordingEffect(QString cls, QStringList &log, bool dynamic = false, TColor32 fill = 0)
        : FClass(std::move(cls)), FLog(log), FFill(fill)
    {
        isDinamic_ = dynamic;
        Enabled = true;
    }
    QString ClassName() const override { return FClass; }
    void Init(const TPoint &) override { FLog << "init:" + FClass; }
    void OnPaint32(TBitmap32 &b) override
    {
        // The red of the top left pixel is logged before this effect's own fill, so an entry shows
        // what the earlier steps left behind. On a frame of 0xFF646464 the entry ends in "@100".
        FLog << FClass + "@" + QString::number(RedComponent(b.Pixel(0, 0)));
        if (FFill)
            b.Clear(FFill);
        // Thrown after the log entry and the fill, so a failing effect still shows in the log.
        if (FClass == "Throwing")
            throw std::runtime_error("fails");
    }

private:
    QString FClass;
    QStringList &FLog;
    TColor32 FFill;
};

// The stored form writes angle brackets as the character references 60 and 62. Turning them back
// lets a test compare against readable XML. The text is copied first because replace changes the
// string it is called on.
QString Unescaped(const QString &s)
{
    return QString(s).replace("&#60;", "<").replace("&#62;", ">");
}

// Points the program and per-user folders elsewhere for the object's lifetime.
struct TFolders {
    testsupport::TempDir Program, User;
    // These initialisers run before the constructor body, so they capture the folders in force
    // before the body overwrites them.
    QString SavedProgram = ProgramFolder, SavedUser = AppDataFolder;
    TFolders()
    {
        ProgramFolder = Program.path() + "/";
        AppDataFolder = User.path() + "/";
    }
    ~TFolders()
    {
        ProgramFolder = SavedProgram;
        AppDataFolder = SavedUser;
    }
};

using testsupport::WriteFileBytes;

} // namespace

TEST(EffectStack, NewStack)
{
    TVideoEffectsManager m;
    EXPECT_TRUE(m.IsActive().none());
    EXPECT_EQ(m.AngleRotate(), 0);
    // The five are the three rotations and the two flips. Auto levels and the system BCSH effect
    // belong to the system side as well but are not in this count.
    EXPECT_EQ(m.EffectsCount(), 5);
    EXPECT_EQ(m.SysEffectsCount(), 5);
    EXPECT_EQ(m.ImageEffectsCount(), 0);
    auto f = PatternFrame(8, 6);
    auto orig = PatternFrame(8, 6);
    // The result is true although no pixel changes, so it must not be read as a sign that the
    // picture was altered.
    EXPECT_TRUE(m.OnOutputPaint(*f, false));
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x)
            ASSERT_EQ(f->Pixel(x, y), orig->Pixel(x, y));
}

TEST(EffectStack, SetAngleRotateTable)
{
    // A whole turn is taken off where needed: 450 becomes 90, 270 becomes -90 and -180 becomes
    // 180. Both -270 and 45 end as no rotation. The cases run on one manager, so each angle must
    // also replace the one before it, as when 180 follows 450.
    const struct {
        int32_t angle;
        int32_t want;
    } cases[] = {{0, 0},     {90, 90},   {450, 90}, {180, 180}, {-180, 180},
                 {270, -90}, {-90, -90}, {-270, 0}, {45, 0},    {720, 0}};
    TVideoEffectsManager m;
    for (const auto &c : cases) {
        m.SetAngleRotate(c.angle);
        EXPECT_EQ(m.AngleRotate(), c.want) << c.angle;
    }
    // After a clear, setting an angle must still find its rotation effect, with the full five in
    // the list.
    m.ClearSysEffects();
    m.SetAngleRotate(90);
    EXPECT_EQ(m.SysEffectsCount(), 5);
    EXPECT_EQ(m.AngleRotate(), 90);
}

TEST(EffectStack, RotationsInPipeline)
{
    TVideoEffectsManager m;
    auto orig = PatternFrame(4, 3);
    m.SetAngleRotate(90);
    // A frame that is not square shows a quarter turn in its size as well: 4 by 3 becomes 3 by 4.
    auto f = PatternFrame(4, 3);
    m.OnOutputPaint(*f, false);
    ASSERT_EQ(f->Width(), 3);
    ASSERT_EQ(f->Height(), 4);
    EXPECT_EQ(f->Pixel(2, 0), orig->Pixel(0, 0)); // clockwise: (x, y) lands at (h-1-y, x)

    // Both quarter turns cancel.
    m.GetSysEffect(m.SysEffectIndexByClassName("TRotate90LeftEffect"))->Enabled = true;
    // SetAngleRotate(90) left the right turn on and the left one was switched on directly, so two
    // rotation effects are active while the reported angle is 0. The painted frame is 4 wide
    // again.
    EXPECT_EQ(m.AngleRotate(), 0);
    f = PatternFrame(4, 3);
    m.OnOutputPaint(*f, false);
    EXPECT_EQ(f->Width(), 4);

    // A layer player ignores rotation but the pipeline still reports work.
    m.SetAngleRotate(180);
    m.IgnoreRotate = true;
    f = PatternFrame(4, 3);
    EXPECT_TRUE(m.OnOutputPaint(*f, false));
    EXPECT_EQ(f->Pixel(0, 0), orig->Pixel(0, 0));
}

TEST(EffectStack, PipelineOrder)
{
    // Declared before the manager so that it is destroyed after it, since the recording effects
    // keep a reference to this list.
    QStringList log;
    TVideoEffectsManager m;
    // Switched off so that the red values in the log come from the recorders alone.
    m.FSysBCSHEffect->Enabled = false;
    // Added ahead of the fixed effects on purpose: the log shows the dynamic ones painting after
    // the fixed ones, with the order of adding kept inside each group.
    m.AddImageEffect(new TRecordingEffect("Dyn1", log, true));
    // A recorder with a special class name. Nothing but the name sets it apart from Dyn1, yet it
    // paints after the alpha step and Dyn1 before it, so the manager tells it by ClassName.
    m.AddImageEffect(new TRecordingEffect("TShakeEffect", log, true));
    m.AddImageEffect(new TRecordingEffect("Fixed1", log, false, 0xFFC8C8C8));
    m.AddImageEffect(new TRecordingEffect("Throwing", log));
    m.AddImageEffect(new TRecordingEffect("Fixed2", log));
    auto *off = new TRecordingEffect("Off", log);
    off->Enabled = false;
    m.AddImageEffect(off);
    // Put straight into the system list, behind the five built-in ones, to show that system
    // effects paint after the image effects.
    m.FSysEffects.push_back(std::make_unique<TRecordingEffect>("Sys", log));
    auto f = SolidFrame(4, 4, 0xFF646464);

    // Alpha 0: the effects run, the saved frame comes back before the shake and system effects.
    m.SetAlpha(0);
    // Fixed1 sees 100 and fills with 0xC8, which is 200. The exception from Throwing is swallowed,
    // so Fixed2 and Dyn1 still run and see 200. Alpha 0 then brings back 100 for the last two. The
    // disabled effect logs nothing.
    EXPECT_TRUE(m.OnOutputPaint(*f, false));
    EXPECT_EQ(log, QStringList({"Fixed1@100", "Throwing@200", "Fixed2@200", "Dyn1@200", "TShakeEffect@100",
                                "Sys@100"}));
    EXPECT_EQ(f->Pixel(0, 0), 0xFF646464u);

    log.clear();
    // With this flag off both dynamic effects are left out, the shake included. Alpha 100 keeps
    // the filled frame, so the system effect now sees 200 where it saw 100 before.
    m.FDinamicEffectPaint = false;
    m.SetAlpha(100);
    m.OnOutputPaint(*f, false);
    EXPECT_EQ(log, QStringList({"Fixed1@100", "Throwing@200", "Fixed2@200", "Sys@200"}));

    log.clear();
    // A size with a zero side is refused before any Init call. With a proper size the system
    // effects are initialised ahead of the image effects, and a disabled effect is initialised
    // too, hence "init:Off" at the end.
    EXPECT_FALSE(m.Prepare(TPoint{0, 10}));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(m.Prepare(TPoint{4, 4}));
    EXPECT_EQ(log.first(), "init:Sys");
    EXPECT_EQ(log.last(), "init:Off");

    // Painting is refused while a load is marked as running, and no effect is called.
    m.FLoading = true;
    log.clear();
    EXPECT_FALSE(m.OnOutputPaint(*f, false));
    EXPECT_TRUE(log.isEmpty());
}

TEST(EffectStack, MasterAlphaBlendsOverFrameWithinEffectRect)
{
    TVideoEffectsManager m;
    auto *neg = new TNegativeEffect;
    neg->Enabled = true;
    neg->FMasterAlpha = 0;
    m.AddImageEffect(neg);
    auto f = SolidFrame(4, 4, 0xFF000000);
    m.OnOutputPaint(*f, false);
    EXPECT_EQ(f->Pixel(0, 0), 0xFF000000u); // master alpha 0 never paints

    // Negative turns black into 255, and a weight of 128 out of 255 brings that to about 128. One
    // step of rounding is allowed.
    neg->FMasterAlpha = 128;
    // The rectangle covers columns 0 and 1, so column 3 stays black.
    m.SetEffectRect(TRect{0, 0, 2, 4});
    m.OnOutputPaint(*f, false);
    EXPECT_NEAR(RedComponent(f->Pixel(0, 0)), 128, 1);
    EXPECT_EQ(f->Pixel(3, 0), 0xFF000000u);
    // The clip used to confine the effect must be gone afterwards, or later drawing on this frame
    // would be cut to the effect rectangle.
    EXPECT_EQ(f->ClipRect(), f->BoundsRect());
}

TEST(EffectStack, ListOperations)
{
    TVideoEffectsManager m;
    m.AddImageEffect(m.CreateEffByType(eftSepiaEffect));
    m.AddImageEffect(m.CreateEffByType(eftNegativeEffect));
    // Not every type yields an effect, so a caller has to expect a null pointer here.
    EXPECT_EQ(m.CreateEffByType(eftFrameShiftEffect), nullptr);
    EXPECT_EQ(m.CreateEffByType(eftNone), nullptr);
    EXPECT_EQ(m.GetImageEffect(0)->FVideoEffectsManager, &m);
    // A move returns the new index, or -1 when the item is already at that end. After the one real
    // move the list is negative, then sepia.
    EXPECT_EQ(m.PresetItemUp(0), -1);
    EXPECT_EQ(m.PresetItemDown(1), -1);
    EXPECT_EQ(m.PresetItemDown(0), 1);
    EXPECT_EQ(m.GetImageEffectIndex(eftSepiaEffect), 1);
    // Switches the sepia on, as effects from CreateEffByType start disabled. The index counts
    // image effects only, and one out of range reads as disabled with an empty name.
    m.ChangeStateImageEff(1);
    EXPECT_TRUE(m.GetEffState(1));
    EXPECT_FALSE(m.GetEffState(7));
    EXPECT_EQ(m.GetEffName(9), QString());
    EXPECT_TRUE(m.IsImageEffectsActive()[aeEffects]);
    TEffsType types;
    types.set(eftSepiaEffect);
    EXPECT_TRUE(m.UsedEffects(types));
    // There is no image effect 5, so the first call does nothing and the second removes the
    // negative. GetEffect counts across both lists: 0 to 4 are the system effects and 5 is the
    // first image effect, here the sepia.
    m.DeleteImageEffect(5);
    m.DeleteImageEffect(0);
    EXPECT_EQ(m.ImageEffectsCount(), 1);
    EXPECT_EQ(m.GetEffect(5)->ClassName(), "TSepiaEffect");
}

TEST(EffectStack, CopyFromReordersSystemList)
{
    TVideoEffectsManager src, dst;
    // Swaps the first and last system effects, so the target, which starts in the default order,
    // has to rearrange its own list and not merely copy the flags by position.
    std::swap(src.FSysEffects[0], src.FSysEffects[4]);
    src.FSysEffects[0]->Enabled = true; // TFlipVEffect
    src.SetAlpha(40);
    src.AddImageEffect(src.CreateEffByType(eftPixelizedEffect));
    src.AddImageEffect(new TAutoWhiteBalanceEffect); // has no number: not copied
    src.FSysBCSHEffect->SetValues(TBCSHValues{5, 6, 7, 8});
    dst.CopyFrom(&src);
    EXPECT_EQ(dst.GetSysEffect(0)->ClassName(), "TFlipVEffect");
    EXPECT_TRUE(dst.GetSysEffect(0)->Enabled);
    EXPECT_EQ(dst.GetSysEffect(4)->ClassName(), "TRotate90RightEffect");
    EXPECT_EQ(dst.Alpha(), 40);
    EXPECT_EQ(dst.ImageEffectsCount(), 1);
    EXPECT_EQ(dst.FSysBCSHEffect->Values().Hue, 8);
    // A null source clears the image effects and switches the system BCSH effect off, but leaves
    // alpha at 40.
    dst.CopyFrom(nullptr);
    EXPECT_EQ(dst.ImageEffectsCount(), 0);
    EXPECT_FALSE(dst.FSysBCSHEffect->Enabled);
    EXPECT_EQ(dst.Alpha(), 40);
}

TEST(EffectStack, NewStackStringForm)
{
    TVideoEffectsManager m;
    const QString s = m.SaveToString();
    EXPECT_FALSE(s.contains('<'));
    EXPECT_FALSE(s.contains('>'));
    // Pins the stored text to the character, including the line break after the XML header and the
    // order of the elements. Flags are written as 0 for off and -1 for on, so the system BCSH
    // effect is on in a new stack while its values are all 0.
    const QString want =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Settings><Effects>"
        "<CategoryIndex>-1</CategoryIndex><PresetIndex>-1</PresetIndex><Alpha>100</Alpha>"
        "<TRotate90RightEffect><E>0</E><MasterAlpha>255</MasterAlpha></TRotate90RightEffect>"
        "<TRotate90LeftEffect><E>0</E><MasterAlpha>255</MasterAlpha></TRotate90LeftEffect>"
        "<TRotate180Effect><E>0</E><MasterAlpha>255</MasterAlpha></TRotate180Effect>"
        "<TFlipHEffect><E>0</E><MasterAlpha>255</MasterAlpha></TFlipHEffect>"
        "<TFlipVEffect><E>0</E><MasterAlpha>255</MasterAlpha></TFlipVEffect>"
        "<TAutoLevelsEffect><E>0</E><MasterAlpha>255</MasterAlpha></TAutoLevelsEffect>"
        "<TSysBCSHEffect><E>-1</E><B>0</B><C>0</C><S>0</S><H>0</H><A>0</A></TSysBCSHEffect>"
        "<SpeedEffect><SpeedItemIndex>5</SpeedItemIndex><SpeedVideo>1</SpeedVideo></SpeedEffect>"
        "<VideoStabFilter><VideoStabFilterIndex>0</VideoStabFilterIndex></VideoStabFilter>"
        "</Effects></Settings>";
    EXPECT_EQ(Unescaped(s), want);
}

TEST(EffectStack, StringRoundTripKeepsOrderAndSettings)
{
    TVideoEffectsManager m;
    auto *sepia = static_cast<TSepiaEffect *>(m.CreateEffByType(eftSepiaEffect));
    sepia->Enabled = true;
    sepia->SetMaskFile("paper");
    m.AddImageEffect(sepia);
    auto *pix = static_cast<TPixelizedEffect *>(m.CreateEffByType(eftPixelizedEffect));
    pix->Px = 9;
    pix->FAuto = false;
    m.AddImageEffect(pix);
    auto *bcsh = static_cast<TBCSHEffect *>(m.CreateEffByType(eftBCSHEffect));
    bcsh->SetValues(TBCSHValues{10, -20, 30, 40});
    m.AddImageEffect(bcsh);
    // This class has no type number, which is why CopyFrom drops it, but the string stores class
    // names and so brings it back.
    m.AddImageEffect(new TAutoWhiteBalanceEffect);
    m.SetAngleRotate(-90);
    m.SetAlpha(70);
    m.FSysBCSHEffect->SetValues(TBCSHValues{1, 2, 3, 4});
    const QString s = m.SaveToString();

    TVideoEffectsManager l;
    l.LoadFromString(s, true, false);
    ASSERT_EQ(l.ImageEffectsCount(), 4);
    EXPECT_EQ(l.GetImageEffect(0)->ClassName(), "TSepiaEffect");
    EXPECT_EQ(static_cast<TSepiaEffect *>(l.GetImageEffect(0))->MaskFile(), "paper");
    EXPECT_EQ(static_cast<TPixelizedEffect *>(l.GetImageEffect(1))->Px, 9);
    EXPECT_EQ(static_cast<TBCSHEffect *>(l.GetImageEffect(2))->Values(), (TBCSHValues{10, -20, 30, 40}));
    EXPECT_EQ(l.GetImageEffect(3)->ClassName(), "TAutoWhiteBalanceEffect");
    EXPECT_EQ(l.AngleRotate(), -90);
    EXPECT_EQ(l.Alpha(), 70);
    EXPECT_EQ(l.FSysBCSHEffect->Values(), (TBCSHValues{1, 2, 3, 4}));
    // Saving the loaded stack again must give the same text, which also covers settings not
    // compared one by one above.
    EXPECT_EQ(l.SaveToString(), s);

    // Unknown elements (effects of a later version) are passed over.
    TVideoEffectsManager u;
    u.LoadFromString(QString(s).replace("TPixelizedEffect", "TFutureEffect"), true, false);
    EXPECT_EQ(u.ImageEffectsCount(), 3);
}

TEST(EffectStack, LoadFromStringModes)
{
    // Sets up both sides of a stack, so that each mode shows what it clears and what it keeps. The
    // brightness is written into the field directly.
    auto filled = [](TVideoEffectsManager &m) {
        auto *e = m.CreateEffByType(eftNegativeEffect);
        e->Enabled = true;
        m.AddImageEffect(e);
        m.SetAngleRotate(90);
        m.FAutoLevels->Enabled = true;
        m.FSysBCSHEffect->FValues.Brightness = 9;
    };
    TVideoEffectsManager a, b, c;
    filled(a), filled(b), filled(c);
    // With an empty string the flags decide alone. The second one resets the system side: a loses
    // its turn, while c, loaded without it, keeps 90. The third keeps the image effects that were
    // there but disables them; without it they are removed, as in b and c.
    a.LoadFromString("", true, true);
    EXPECT_EQ(a.ImageEffectsCount(), 1);
    EXPECT_FALSE(a.GetEffState(0));
    EXPECT_EQ(a.AngleRotate(), 0);
    b.LoadFromString("", true, false);
    EXPECT_EQ(b.ImageEffectsCount(), 0);
    EXPECT_EQ(b.FSysBCSHEffect->Values().Brightness, 0);
    c.LoadFromString("", false, false);
    EXPECT_EQ(c.ImageEffectsCount(), 0);
    EXPECT_EQ(c.AngleRotate(), 90);

    // Rotation queries pass (true, true) and still get the image effects of a stored string.
    TVideoEffectsManager d;
    filled(d);
    const QString s = d.SaveToString();
    TVideoEffectsManager e;
    e.LoadFromString(s, true, true);
    EXPECT_EQ(e.ImageEffectsCount(), 1);
    EXPECT_EQ(e.AngleRotate(), 90);

    // Garbage keeps what was there before the error.
    TVideoEffectsManager g;
    g.LoadFromString("&#60;Settings&#62;&#60;Effects", true, false);
    EXPECT_EQ(g.ImageEffectsCount(), 0);
    // The flag must drop even when parsing fails, because OnOutputPaint refuses to work as long as
    // it is set.
    EXPECT_FALSE(g.FLoading);
}

TEST(EffectStack, SysEffectsFromStringLeaveTheImageEffectsUnread)
{
    TVideoEffectsManager stored;
    auto *negative = stored.CreateEffByType(eftNegativeEffect);
    negative->Enabled = true;
    stored.AddImageEffect(negative);
    stored.SetAngleRotate(-90);
    stored.FlipVEffect()->Enabled = true;
    stored.FAutoLevels->Enabled = true;
    stored.SetAlpha(70);
    const QString s = stored.SaveToString();

    // A stack that held an image effect keeps it, disabled; the system side is the string's.
    TVideoEffectsManager m;
    auto *grey = m.CreateEffByType(eftGrayScaleEffect);
    grey->Enabled = true;
    m.AddImageEffect(grey);
    // The stored text has this flip off, so loading must clear it as well as switch on the flip
    // that the text does have.
    m.FlipHEffect()->Enabled = true;
    m.LoadSysEffectsFromString(s);
    ASSERT_EQ(m.ImageEffectsCount(), 1);
    EXPECT_EQ(m.GetImageEffect(0)->ClassName(), "TGrayScaleEffect");
    EXPECT_FALSE(m.GetEffState(0));
    EXPECT_EQ(m.AngleRotate(), -90);
    EXPECT_FALSE(m.FlipHEffect()->Enabled);
    EXPECT_TRUE(m.FlipVEffect()->Enabled);
    EXPECT_TRUE(m.FAutoLevels->Enabled);
    EXPECT_EQ(m.Alpha(), 70);

    // An empty string and a broken one leave the stack unturned.
    for (const QString &text : {QString(), QStringLiteral("&#60;Settings&#62;&#60;Effects")}) {
        TVideoEffectsManager e;
        // Starts from a turned stack so that the reset to 0 can be seen.
        e.SetAngleRotate(90);
        e.LoadSysEffectsFromString(text);
        EXPECT_EQ(e.AngleRotate(), 0) << text.toStdString();
        EXPECT_EQ(e.ImageEffectsCount(), 0);
        EXPECT_FALSE(e.FLoading);
    }
}

TEST(EffectStack, OldStoredForm)
{
    // In this layout each effect is a pair: ElInfoN names the type and ElN holds the settings.
    // Entry 1 names an unknown type and is dropped, which leaves two effects out of the three
    // counted.
    const QString old =
        "<?xml version=\"1.0\"?><Settings><Settings><Inner><CategoryIndex>2</CategoryIndex><Alpha>60</Alpha>"
        "<ElCount>3</ElCount>"
        "<ElInfo0><Elinfo_Type>eftNegativeEffect</Elinfo_Type></ElInfo0><El0><TNegativeEffect><E>-1</E>"
        "<MasterAlpha>100</MasterAlpha></TNegativeEffect></El0>"
        "<ElInfo1><Elinfo_Type>eftNoSuchEffect</Elinfo_Type></ElInfo1>"
        "<ElInfo2><Elinfo_Type>eftGrayScaleEffect</Elinfo_Type></ElInfo2>"
        "</Inner><ElCount>3</ElCount></Settings></Settings>";
    TVideoEffectsManager m;
    m.LoadFromString(QString(old).replace("<", "&#60;").replace(">", "&#62;"), true, false);
    ASSERT_EQ(m.ImageEffectsCount(), 2);
    EXPECT_TRUE(m.GetEffState(0));
    EXPECT_EQ(m.GetImageEffect(0)->FMasterAlpha, 100);
    EXPECT_EQ(m.GetImageEffect(1)->ClassName(), "TGrayScaleEffect"); // its "El2" is missing: defaults
    EXPECT_EQ(m.CategoryIndex, 2);
    EXPECT_EQ(m.Alpha(), 60);
}

TEST(EffectStack, OldStoredFormReadsOnlyTheStoredIndexes)
{
    // Numbers out of order and a gap; the count claims far more than is stored.
    const QString old =
        "<?xml version=\"1.0\"?><Settings><Settings><Inner><ElCount>2000000000</ElCount>"
        "<ElInfo3><Elinfo_Type>eftSepiaEffect</Elinfo_Type></ElInfo3><El3><TSepiaEffect><E>-1</E>"
        "</TSepiaEffect></El3>"
        "<ElInfo0><Elinfo_Type>eftNegativeEffect</Elinfo_Type></ElInfo0><El0><TNegativeEffect><E>-1</E>"
        "</TNegativeEffect></El0>"
        "<ElInfo07><Elinfo_Type>eftGrayScaleEffect</Elinfo_Type></ElInfo07>"
        "</Inner><ElCount>1</ElCount></Settings></Settings>";
    TVideoEffectsManager m;
    m.LoadFromString(QString(old).replace("<", "&#60;").replace(">", "&#62;"), true, false);
    // Entries 0 and 3 load in the order of their numbers, although 3 stands first in the text.
    // "ElInfo07" is not accepted as an index. The count of two billion must not drive a loop, or
    // the load would hardly end.
    ASSERT_EQ(m.ImageEffectsCount(), 2);
    EXPECT_EQ(m.GetImageEffect(0)->ClassName(), "TNegativeEffect");
    EXPECT_EQ(m.GetImageEffect(1)->ClassName(), "TSepiaEffect");
}

TEST(EffectStack, PresetFilesAndLists)
{
    testsupport::TempDir program, user;
    const QString savedProgram = ProgramFolder, savedUser = AppDataFolder;
    ProgramFolder = program.path() + "/";
    AppDataFolder = user.path() + "/";
    QDir().mkpath(program.path() + "/Data/Presets/Warm");
    QDir().mkpath(user.path() + "/UserPresets");

    TVideoEffectsManager src;
    auto *e = src.CreateEffByType(eftSepiaEffect);
    e->Enabled = true;
    src.AddImageEffect(e);
    src.SetAngleRotate(90);
    src.CategoryIndex = 1;
    src.SetAlpha(80);
    const QString preset = program.path() + "/Data/Presets/Warm/a.eff";
    src.SavePresetToFile(preset);
    src.SavePresetToFile(user.path() + "/UserPresets/mine.eff");

    TVideoEffectsManager clip;
    // Gives the clip a rotation unlike the preset's 90, so that the checks can tell which one
    // survived. Image effects, category and alpha come from the preset, while the system side
    // stays the clip's own.
    clip.SetAngleRotate(180);
    clip.FAutoLevels->Enabled = true;
    clip.LoadPresetFromFile(preset);
    ASSERT_EQ(clip.ImageEffectsCount(), 1);
    EXPECT_EQ(clip.GetImageEffect(0)->ClassName(), "TSepiaEffect");
    EXPECT_EQ(clip.AngleRotate(), 180); // the preset's rotation is not applied
    EXPECT_TRUE(clip.FAutoLevels->Enabled);
    EXPECT_EQ(clip.CategoryIndex, 1);
    EXPECT_EQ(clip.Alpha(), 80);
    // A file that does not exist leaves the stack as it was, whereas the damaged file in the next
    // test empties the image effects.
    clip.LoadPresetFromFile(program.path() + "/missing.eff");
    EXPECT_EQ(clip.ImageEffectsCount(), 1);

    {
        // The block closes the file, so its bytes are written out before the manager reads it.
        // Each line is a path below the presets folder, written with backslashes.
        QFile fav(user.path() + "/Favorites.dat");
        ASSERT_TRUE(fav.open(QIODevice::WriteOnly));
        fav.write("\\Warm\\a.eff\n\\Gone\\b.eff\n");
    }
    clip.LoadPresetCategoryes();
    ASSERT_EQ(clip.CategoryesList->Count(), 2);
    EXPECT_EQ(clip.CategoryesList->Strings(0), "Warm");
    // The user's own presets form the last category. It is listed under this name although its
    // folder is called UserPresets.
    EXPECT_EQ(clip.CategoryesList->Strings(1), "UserEffects");
    TStringList list;
    clip.LoadPresetListByIdx(0, list); // index 0 means favourites whatever its name
    // A favourite whose file is gone is still listed here, while the thumbnails leave it out.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Strings(0), preset);
    clip.LoadPresetListByIdx(1, list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.Strings(0).endsWith("/UserPresets/mine.eff"));
    // An index past the categories leaves the list untouched, so it still holds the one entry from
    // the call before.
    clip.LoadPresetListByIdx(2, list);
    EXPECT_EQ(list.Count(), 1);

    ProgramFolder = savedProgram;
    AppDataFolder = savedUser;
}

TEST(EffectStack, DamagedPresetFileIsRefused)
{
    testsupport::TempDir dir;
    const QString path = dir.path() + "/bad.eff";
    TVideoEffectsManager src;
    src.AddImageEffect(src.CreateEffByType(eftNegativeEffect));
    src.SavePresetToFile(path);
    {
        // Point the stored offset past the data.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The last eight bytes of a preset file hold the offset of its data as a 64-bit number.
        // The new value is 2 to the power of 40, far beyond this small file.
        f.seek(f.size() - 8);
        const int64_t huge = int64_t(1) << 40;
        f.write(reinterpret_cast<const char *>(&huge), 8);
    }
    TVideoEffectsManager m;
    m.AddImageEffect(m.CreateEffByType(eftGrayScaleEffect));
    m.LoadPresetFromFile(path);
    EXPECT_EQ(m.ImageEffectsCount(), 0); // an empty document clears the image effects only
}

TEST(EffectStack, FailedPresetSaveIsReported)
{
    testsupport::TempDir dir;
    TVideoEffectsManager m;
    m.AddImageEffect(m.CreateEffByType(eftSepiaEffect));
    // A plain file, used below as if it were a folder, which makes the system answer with ENOTDIR.
    WriteFileBytes(dir.path() + "/file", "x");
    const QString readOnly = dir.path() + "/read-only";
    ASSERT_TRUE(QDir().mkpath(readOnly));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    struct {
        QString path;
        int error;
    } const cases[] = {
        {readOnly + "/a.eff", EACCES},
        {dir.path() + "/missing/a.eff", ENOENT},
        {dir.path() + "/file/a.eff", ENOTDIR},
    };
    for (const auto &c : cases) {
        if (c.error == EACCES) {
            // The superuser writes into any folder.
            QFile probe(readOnly + "/probe");
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                continue;
            }
        }
        try {
            m.SavePresetToFile(c.path);
            ADD_FAILURE() << "saved " << c.path.toStdString();
        } catch (const Exception &e) {
            // The message has to carry the system's own text for the error, so that the user
            // learns why the save failed.
            EXPECT_TRUE(e.Message().contains(QString::fromLocal8Bit(std::strerror(c.error))))
                << e.Message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(c.path));
    }
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A full disk: the file is made but no byte goes in. The preset already there stays whole and
    // no partial file is left beside it.
    const QString preset = dir.path() + "/kept.eff";
    m.SavePresetToFile(preset);
    const qint64 size = QFileInfo(preset).size();
    // Makes the stack differ from the saved preset: one effect on disk, two in memory. If the
    // failed save had replaced the file, the load at the end would find two.
    m.AddImageEffect(m.CreateEffByType(eftNegativeEffect));
    struct rlimit saved {
    };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process. Ignored, it lets the write fail with an error that
    // the save can report, so this has to come before the limit is lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit full = saved;
    // Only the soft limit goes to 0. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    full.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    // The outcome is just noted while the limit is on, since test output sent to a file could not
    // be written either. The check follows once the limit is back.
    bool raised = false;
    try {
        m.SavePresetToFile(preset);
    } catch (const Exception &) {
        raised = true;
    }
    // The limit is restored before the handler, so no write can meet the limit while the signal
    // would end the process.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(raised);
    EXPECT_EQ(QFileInfo(preset).size(), size);
    TVideoEffectsManager back;
    back.LoadPresetFromFile(preset);
    ASSERT_EQ(back.ImageEffectsCount(), 1);
    EXPECT_EQ(back.GetImageEffect(0)->ClassName(), "TSepiaEffect");
    // Hidden files are listed too, so a temporary file with a leading dot would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"file", "kept.eff"}));
}

TEST(EffectStack, PresetThumbnails)
{
    TFolders folders;
    const QString presets = folders.Program.path() + "/Data/Presets/";
    QDir().mkpath(presets + "Ash");
    QDir().mkpath(presets + "Warm");
    TVideoEffectsManager m;
    m.LoadPresetCategoryes();
    ASSERT_EQ(m.CategoryesList->Count(), 3); // the two folders, then "UserEffects"
    // Index 0 stands for the favourites whichever folder is listed first.
    const QString folder = presets + m.CategoryesList->Strings(1) + "/";
    // The bytes are no valid preset, yet each .eff file still gets its thumbnail and the source
    // colours come through unchanged. The text file must not be picked up.
    for (const QString &name :
         {folder + "a.eff", folder + "b.eff", folder + "notes.txt", presets + "No_Effects.eff"})
        WriteFileBytes(name, "x");
    WriteFileBytes(folders.User.path() + "/Favorites.dat",
                   "\\" + m.CategoryesList->Strings(1).toUtf8() + "\\b.eff\n\\Gone\\c.eff\n");

    TImageEnMView view{nullptr};
    view.SetThumbWidth(100);
    view.SetThumbHeight(80);
    view.SetSelectionWidth(2);
    TBitmap32List thumbs;
    auto source = SolidFrame(40, 20, 0xFFFF0000);
    const TColor32 background = 0xFF0000FF;

    // The cases share one view and one thumbnail list, so each call has to replace the results of
    // the call before.
    struct {
        int32_t category;
        bool noEffects;
        QStringList files; // sorted; No_Effects.eff comes last
    } const cases[] = {
        {1, true, {folder + "a.eff", folder + "b.eff", presets + "No_Effects.eff"}},
        {0, false, {folder + "b.eff"}}, // the missing favourite is left out
        {2, false, {}},                 // no user presets yet
        {2, true, {presets + "No_Effects.eff"}},
    };
    for (const auto &c : cases) {
        view.AppendImage(QImage(4, 4, QImage::Format_ARGB32)); // cleared first
        m.LoadPresetImageByIDx(thumbs, *source, c.category, view, background, c.noEffects);
        ASSERT_EQ(view.ImageCount(), c.files.size()) << c.category;
        ASSERT_EQ(thumbs.Count(), c.files.size());
        QStringList names;
        for (int32_t i = 0; i < view.ImageCount(); ++i) {
            names << view.ImageFileName(i);
            EXPECT_EQ(view.ImageTag(i), 0);
            EXPECT_EQ(view.ImageBottomText(i), QString());
        }
        if (c.noEffects) {
            EXPECT_EQ(names.last(), presets + "No_Effects.eff");
        }
        // Both sides are sorted because only the place of No_Effects.eff at the end is fixed, not
        // the order of the others.
        names.sort();
        QStringList want = c.files;
        want.sort();
        EXPECT_EQ(names, want);
        EXPECT_EQ(view.SelectedImage(), c.files.isEmpty() ? -1 : 0);
    }

    // The source, fitted to the thumbnail less the selection frame and a caption strip, is
    // centred on the background above that strip.
    m.LoadPresetImageByIDx(thumbs, *source, 1, view, background, false);
    ASSERT_EQ(thumbs.Count(), 2);
    // At a screen scale of 1 the strip is 15 - 4 = 11, so the thumbnail is 69 high and 100 - 2 * 2
    // = 96 wide. The 40 by 20 source grows to 96 by 48 and top is (80 - 22 - 48) / 2 = 5, so red
    // fills rows 5 to 52, with background in rows 4 and 53.
    const int32_t strip = int32_t(Round(ScreenScale * 15)) - 2 * 2;
    const TBitmap32 &t = thumbs[1];
    ASSERT_EQ(t.Width(), 96);
    ASSERT_EQ(t.Height(), 80 - strip);
    const int32_t top = (80 - 2 * strip - 48) / 2; // the 2:1 picture is 96 x 48
    EXPECT_EQ(t.Pixel(48, top - 1), background);
    EXPECT_EQ(t.Pixel(48, top), 0xFFFF0000u);
    EXPECT_EQ(t.Pixel(48, top + 47), 0xFFFF0000u);
    EXPECT_EQ(t.Pixel(48, top + 48), background);
    EXPECT_EQ(t.Pixel(48, t.Height() - 1), background);

    // An index past the categories changes nothing.
    m.LoadPresetImageByIDx(thumbs, *source, 3, view, background, true);
    EXPECT_EQ(view.ImageCount(), 2);
    EXPECT_EQ(thumbs.Count(), 2);
}

TEST(EffectStack, ToningAndOverlayAreTheFirstOfTheirClass)
{
    TVideoEffectsManager m;
    m.VideoOverlayEffectPlayerFlag = false;
    EXPECT_EQ(m.ToningEffect(), nullptr);
    EXPECT_EQ(m.VideoOverlayEffect(), nullptr);
    m.AddImageEffect(m.CreateEffByType(eftSepiaEffect));
    TImageEffect *toning = m.CreateEffByType(eftToningEffect);
    TImageEffect *overlay = m.CreateEffByType(eftVideoOverlayEffect);
    m.AddImageEffect(toning);
    m.AddImageEffect(overlay);
    m.AddImageEffect(m.CreateEffByType(eftToningEffect));
    m.AddImageEffect(m.CreateEffByType(eftVideoOverlayEffect));
    // Pointers are compared, not class names, so the second effect of the same class would not
    // pass.
    EXPECT_EQ(m.ToningEffect(), toning);
    EXPECT_EQ(m.VideoOverlayEffect(), overlay);
    // Removes the first toning effect. The list is then sepia, overlay, toning, overlay, so the
    // search must move on to index 2 and not return a remembered pointer.
    m.DeleteImageEffect(1);
    EXPECT_EQ(m.ToningEffect(), m.GetImageEffect(2));
}

TEST(EffectStack, VclBitmapPaintsAsAFrame)
{
    for (const TPixelFormat format : {pf24bit, pf32bit}) {
        // An odd width, so that 24-bit rows carry padding.
        auto frame = PatternFrame(7, 5);
        TBitmap bitmap;
        bitmap.SetPixelFormat(format);
        bitmap.SetSize(7, 5);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 7; ++x) {
                const TColor32 c = frame->Pixel(x, y);
                uint8_t *p = bitmap.ScanLine(y) + x * (format == pf32bit ? 4 : 3);
                // Copies the low three or four bytes of the colour, which on a little-endian
                // machine are blue, green, red and, for 32 bits, alpha.
                std::memcpy(p, &c, format == pf32bit ? 4 : 3);
            }
        TVideoEffectsManager m;
        auto *neg = m.CreateEffByType(eftNegativeEffect);
        neg->Enabled = true;
        m.AddImageEffect(neg);
        // A half turn moves the pixels but keeps 7 by 5, so both results can be compared at the
        // same coordinates.
        m.SetAngleRotate(180);
        // The bitmap overload returns false even though it paints, as the comparison below shows.
        // The same stack then paints the frame, which serves as the reference.
        EXPECT_FALSE(m.OnOutputPaint(bitmap, false));
        ASSERT_TRUE(m.OnOutputPaint(*frame, false));
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 7; ++x) {
                const TColor32 want = frame->Pixel(x, y);
                // A 24-bit row has no alpha, so the top byte is preset to opaque to match the
                // frame's pixels. With 32 bits the copy overwrites it.
                TColor32 got = 0xFF000000u;
                std::memcpy(&got, bitmap.ScanLine(y) + x * (format == pf32bit ? 4 : 3),
                            format == pf32bit ? 4 : 3);
                ASSERT_EQ(got, want) << format << " " << x << "," << y;
            }
    }
}

TEST(EffectStack, SkippedEffectsNameUnknownClassesAndMissingTextures)
{
    testsupport::TempDir dir;
    const QString texture = dir.file("mask.png");
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(texture));
    const QString gone = dir.file("light.jpg");

    TVideoEffectsManager m;
    m.SetAngleRotate(90);
    auto *mask = new TNewCoolMaskEffect;
    mask->SetEffImage(texture);
    mask->Enabled = true;
    m.AddImageEffect(mask);
    auto *light = new TNewCoolLightEffect;
    light->FEffImage = gone;
    light->Enabled = true;
    m.AddImageEffect(light);
    m.AddImageEffect(new TSepiaEffect);
    QString text = m.SaveToString();
    // An effect of a class this version does not know, and a setting it does not know.
    const QString effects = QStringLiteral("&#60;Effects&#62;");
    // Without this marker indexOf would give -1 and the insert position would be meaningless.
    ASSERT_TRUE(text.contains(effects)) << text.toStdString();
    text.insert(text.indexOf(effects) + effects.size(),
                QStringLiteral("&#60;TSparkleEffect&#62;&#60;E&#62;True&#60;/E&#62;&#60;/TSparkleEffect&#62;"
                               "&#60;FutureKey&#62;1&#60;/FutureKey&#62;"));

    // The unknown class comes first because it was inserted ahead of the others, and it appears
    // under its class name. The light is reported by its display name with the absent path. The
    // plain FutureKey value and the disabled sepia are not reported.
    EXPECT_EQ(SkippedEffects(text), (QStringList{QStringLiteral("TSparkleEffect"),
                                                 light->Name() + QStringLiteral(" (") + gone + ")"}));
    // What stays is what the stack loads.
    TVideoEffectsManager loaded;
    loaded.LoadFromString(text, true, false);
    // The light still loads without its texture, so being reported does not mean being dropped. Of
    // the reported entries only the unknown class is absent from the stack.
    EXPECT_EQ(loaded.ImageEffectsCount(), 3);
    EXPECT_EQ(loaded.GetAngleRotate(), 90);

    EXPECT_TRUE(SkippedEffects(QString()).isEmpty());
    EXPECT_TRUE(SkippedEffects(TVideoEffectsManager().SaveToString()).isEmpty());
}

TEST(EffectStack, SkippedEffectsNameTexturesThatAreNoPicturesAndEffectsOfNoWeight)
{
    // Vignettes 1 (a picture), 2 (text under a picture's name) and 3 (not there) of the program.
    TFolders folders;
    const QString vignettes = folders.Program.path() + "/Resources/Vignette/";
    ASSERT_TRUE(QDir().mkpath(vignettes));
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(vignettes + "1.jpg", "JPG"));
    WriteFileBytes(vignettes + "2.jpg", "not a picture at all");
    const QString noise = folders.User.path() + "/noise.png";
    WriteFileBytes(noise, QByteArray(300, '\x5a'));

    TVideoEffectsManager m;
    for (const char *name : {"1", "2", "3"}) {
        auto *v = new TVignetteEffect;
        v->Enabled = true;
        // Only the bare name is set; the report resolves it to a .jpg in the program's Vignette
        // folder.
        v->SetMaskFile(QString::fromLatin1(name));
        m.AddImageEffect(v);
    }
    auto *mask = new TNewCoolMaskEffect;
    mask->SetEffImage(noise);
    mask->Enabled = true;
    m.AddImageEffect(mask);
    auto *faded = new TSepiaEffect;
    faded->Enabled = true;
    m.AddImageEffect(faded);
    QString text = m.SaveToString();
    // The sepia's weight is damaged; the others keep theirs.
    const QString sepia =
        QStringLiteral("&#60;TSepiaEffect&#62;&#60;E&#62;-1&#60;/E&#62;&#60;MasterAlpha&#62;255");
    // The replacement matches this exact text, so a change in the stored form fails here and does
    // not quietly leave the weight at 255.
    ASSERT_TRUE(text.contains(sepia)) << text.toStdString();
    text.replace(
        sepia, QStringLiteral("&#60;TSepiaEffect&#62;&#60;E&#62;-1&#60;/E&#62;&#60;MasterAlpha&#62;-99999"));

    const QString vignette = TVignetteEffect().Name();
    // Entries follow the order of the stack. Vignette 1 is absent because its picture can be read,
    // while the text file, the missing file and the 300 equal bytes are named by path. For the
    // sepia the damaged weight itself is quoted.
    EXPECT_EQ(SkippedEffects(text),
              (QStringList{vignette + " (" + vignettes + "2.jpg)", vignette + " (" + vignettes + "3.jpg)",
                           mask->Name() + " (" + noise + ")", faded->Name() + " (MasterAlpha -99999)"}));
}
