/*
 * Checks the colour correction effect: its saved text, the rules for loading and copying, the data
 * it computes before painting, and its colour tables. The text tests follow settings out through
 * SaveToString and back through LoadFromString. The paint tests run OnPaint on small frames and
 * compare single pixels. The table tests point the global ProgramFolder at a temporary folder, so
 * they must put the old value back before they end.
 */
#include "src/effects/QorvQtEffects.h"

#include "EffectTestSupport.h"
#include "common/TestSupport.h"
#include "src/foundation/ProgramConsts.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(ColourCorrection, StringFormNeutralAndKeys)
{
    TQorvQtEffects q;
    EXPECT_EQ(q.SaveToString(), QString());
    q.Lut3DPreset = "film.cube";
    q.AutoLight = 80;
    EXPECT_EQ(q.SaveToString(), QString()); // neither counts while its switch is off

    // The switch makes the AutoLight of 80 set above count, just as Lut3DActive does for the
    // preset name.
    q.AutoEnhancement = true;
    q.Saturation = 12;
    q.Lut3DActive = true;
    q.SetAlpha(60);
    const QString s = q.SaveToString();
    EXPECT_FALSE(s.contains('<'));
    EXPECT_TRUE(s.startsWith("&#EM60;?xml"));
    EXPECT_TRUE(s.contains("&#EM60;Sat&#EM62;12&#EM60;/Sat&#EM62;"));

    // A fresh object must give the same text again, so nothing that is saved may be lost or
    // changed on the way through.
    TQorvQtEffects l;
    l.LoadFromString(s);
    EXPECT_TRUE(l.AutoEnhancement);
    EXPECT_EQ(l.AutoLight, 80);
    EXPECT_EQ(l.Saturation, 12);
    EXPECT_EQ(l.Lut3DPreset, "film.cube");
    EXPECT_EQ(l.Alpha(), 60);
    EXPECT_EQ(l.SaveToString(), s);
}

TEST(ColourCorrection, LoadRules)
{
    // Lets the cases be written as plain XML. The text put in for "<" holds no ">", so the second
    // replacement cannot damage the first.
    auto wrap = [](const QString &inner) {
        return QString("<?xml version=\"1.0\"?><Settings><QtEff>" + inner + "</QtEff></Settings>")
            .replace("<", "&#EM60;")
            .replace(">", "&#EM62;");
    };
    TQorvQtEffects q;
    // With its switch at 0 the loaded 80 is ignored and AutoLight stands at 50.
    q.LoadFromString(wrap("<AutoEn>0</AutoEn><AutoLg>80</AutoLg>"));
    EXPECT_EQ(q.AutoLight, 50);
    q.SetAlpha(30);
    // A text without an Alpha entry keeps the 30 set before, although loading resets other
    // settings such as Saturation.
    q.LoadFromString(wrap("<Sat>5</Sat>"));
    EXPECT_EQ(q.Alpha(), 30);
    q.LoadFromString(wrap("<Alpha>150</Alpha>"));
    EXPECT_EQ(q.Alpha(), 100);
    q.Saturation = 7;
    // The text breaks off inside a tag. Saturation is set to 7 first so that the reset to 0 can be
    // seen.
    q.LoadFromString("&#EM60;Settings&#EM62;&#EM60;QtEff");
    EXPECT_EQ(q.Saturation, 0); // reset, then the parse failed

    TQorvQtEffects src;
    src.Contrast = 4;
    src.SetAlpha(10);
    q.SetAlpha(70);
    // The copy takes the settings but not the strength: alpha stays 70 instead of becoming 10.
    q.CopyFrom(&src);
    EXPECT_EQ(q.Contrast, 4);
    EXPECT_EQ(q.Alpha(), 70);
}

TEST(ColourCorrection, PrepareCachesAndPaint)
{
    TQorvQtEffects q;
    auto f = PatternFrame(16, 16);
    EXPECT_TRUE(q.Prepare(*f));
    EXPECT_EQ(q.AvrBright, INT32_MIN); // contrast 0 computes nothing
    q.Contrast = 30;
    q.Clarity = 20;
    q.Prepare(*f);
    EXPECT_NE(q.AvrBright, INT32_MIN);
    EXPECT_FALSE(q.BlurBitmap->Empty());
    // With Clarity back at 0, Prepare must also drop the blur it made for the earlier value.
    q.Clarity = 0;
    q.Prepare(*f);
    EXPECT_TRUE(q.BlurBitmap->Empty());

    // Clarity without a prepared blur uses the frame itself: local contrast of 0.
    TQorvQtEffects c;
    c.Clarity = 50;
    auto g = PatternFrame(16, 16), orig = PatternFrame(16, 16);
    EXPECT_TRUE(c.OnPaint(*g));
    EXPECT_EQ(g->Pixel(5, 5), orig->Pixel(5, 5));

    // Neutral settings are bit-exact.
    TQorvQtEffects n;
    n.OnPaint(*g);
    EXPECT_EQ(g->Pixel(7, 3), orig->Pixel(7, 3));

    // Negative at half strength lands in between.
    TQorvQtEffects h;
    // Black turned negative is 255; half of that over 0 is 127.5, hence 128 give or take 1.
    h.NegativeMode = true;
    h.SetAlpha(50);
    auto black = SolidFrame(2, 2, 0xFF000000);
    black->SetDrawMode(dmBlend);
    h.OnPaint(*black);
    EXPECT_NEAR(RedComponent(black->Pixel(0, 0)), 128, 1);
}

TEST(ColourCorrection, LutFromProgramFolder)
{
    testsupport::TempDir program;
    const QString saved = ProgramFolder;
    ProgramFolder = program.path() + "/";
    const QString dir = program.path() + "/Resources/Filters/ColorCorrection/lut";
    QDir().mkpath(dir);
    {
        // The inner block closes the file, so the table is on disk before the effect reads it.
        QFile f(dir + "/swap.cube");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray t = "LUT_3D_SIZE 2\n";
        // Red runs fastest in a .cube table. Each entry is written as blue, green, red, so
        // 0xFF102030 comes out as 0xFF302010.
        for (int b = 0; b < 2; ++b)
            for (int g = 0; g < 2; ++g)
                for (int r = 0; r < 2; ++r)
                    t += QByteArray::number(b) + " " + QByteArray::number(g) + " " + QByteArray::number(r) +
                         "\n";
        f.write(t);
    }
    TQorvQtEffects q;
    q.Lut3DActive = true;
    q.Lut3DPreset = "swap.cube";
    auto f = SolidFrame(3, 3, 0xFF102030);
    EXPECT_TRUE(q.OnPaint(*f));
    EXPECT_EQ(f->Pixel(1, 1), 0xFF302010u);
    // The frame already holds the swapped colour. If the earlier table were still in use, this
    // paint would swap it back to 0xFF102030.
    q.Lut3DPreset = "missing.cube";
    EXPECT_TRUE(q.OnPaint(*f));
    EXPECT_EQ(f->Pixel(1, 1), 0xFF302010u);
    ProgramFolder = saved;
}

TEST(ColourCorrection, LutNameStaysInsideTableFolder)
{
    testsupport::TempDir program;
    // A failed ASSERT leaves the test early, so a destructor restores the folder on each way out.
    // The old value is saved when the object is made, which has to come before the assignment
    // below.
    struct TProgramFolder {
        QString Saved = ProgramFolder;
        ~TProgramFolder() { ProgramFolder = Saved; }
    } restore;
    ProgramFolder = program.path() + "/";
    const QString dir = program.path() + "/Resources/Filters/ColorCorrection/lut";
    ASSERT_TRUE(QDir().mkpath(dir + "/sub"));
    // A table that swaps red and blue, in the folder, below it and outside it.
    QByteArray swap = "LUT_3D_SIZE 2\n";
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r)
                swap +=
                    QByteArray::number(b) + " " + QByteArray::number(g) + " " + QByteArray::number(r) + "\n";
    // The same swapping table lies in all three places, so a changed pixel shows that a table was
    // loaded, wherever it came from.
    for (const QString &path :
         {dir + "/swap.cube", dir + "/sub/swap.cube", program.path() + "/outside.cube"}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(swap);
    }
    ASSERT_TRUE(QFile::link(program.path() + "/outside.cube", dir + "/out-link.cube"));
    ASSERT_TRUE(QFile::link(dir + "/swap.cube", dir + "/in-link.cube"));

    // Four steps up from lut lead through ColorCorrection, Filters and Resources to the program
    // folder, where outside.cube does exist. A link counts by where it leads: in-link.cube is
    // used, out-link.cube is not.
    struct {
        QString name;
        bool applied;
    } const cases[] = {
        {"swap.cube", true},
        {"in-link.cube", true},
        {"../../../../outside.cube", false},
        {"..", false},
        {program.path() + "/outside.cube", false},
        {"sub/swap.cube", false},
        {"..\\outside.cube", false},
        {"out-link.cube", false},
    };
    for (const auto &c : cases) {
        // A new effect for each name keeps a table loaded by one case out of the next. A refused
        // name still paints successfully and leaves the frame as it was.
        TQorvQtEffects q;
        q.Lut3DActive = true;
        q.Lut3DPreset = c.name;
        auto f = SolidFrame(2, 2, 0xFF102030);
        EXPECT_TRUE(q.OnPaint(*f)) << c.name.toStdString();
        EXPECT_EQ(f->Pixel(1, 1), c.applied ? 0xFF302010u : 0xFF102030u) << c.name.toStdString();
    }
}
