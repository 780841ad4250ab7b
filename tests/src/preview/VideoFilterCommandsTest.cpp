// The live colour commands of a playing video clip: targets, order, mapping and number texts.
#include "src/preview/VideoFilterCommands.h"

#include "common/LocaleOverride.h"
#include "src/project/VideoItem.h"

#include <gtest/gtest.h>

namespace
{

// The expected texts stand in the order the commands are sent, brightness, saturation, hue,
// contrast, which is not the order of the stored values before them.
struct TCase {
    const char *Name;
    int32_t Brightness, Contrast, Saturation, Hue;
    bool Auto;
    const char *B, *S, *H, *C;
};

// Puts all commands into one text, so a single comparison covers their targets, order and numbers.
QString Joined(const std::vector<TLiveFilterCommand> &Commands)
{
    QStringList Parts;
    for (const TLiveFilterCommand &C : Commands)
        Parts << C.Target + QLatin1Char(' ') + C.Command + QLatin1Char(' ') + C.Argument;
    return Parts.join(QStringLiteral("; "));
}

} // namespace

TEST(VideoFilterCommandsTest, StoredValuesMapToTheFourCommandsWithAPoint)
{
    // A comma locale must not reach the filters' number texts.
    testsupport::LocaleOverride German(QLocale::German, QLocale::Germany);
    // Brightness is divided by 10, contrast and saturation become 1 + value / 100, and hue becomes
    // value * pi / 100. Auto improvement adds 20 first and is not cut off at 100: contrast 100
    // gives 2.2 and saturation -100 gives 0.2.
    const TCase Cases[] = {
        {"neutral", 0, 0, 0, 0, false, "0", "1", "0", "1"},
        {"lowest", -100, -100, -100, -100, false, "-10", "0", "-3.14159265358979", "0"},
        {"highest", 100, 100, 100, 100, false, "10", "2", "3.14159265358979", "2"},
        {"fractions", 15, 25, -50, 1, false, "1.5", "0.5", "0.0314159265358979", "1.25"},
        {"auto improvement adds 20", 0, 0, 0, 0, true, "0", "1.2", "0", "1.2"},
        {"auto improvement past the bar's end", 0, 100, -100, 0, true, "0", "0.2", "0", "2.2"},
    };
    for (const TCase &C : Cases) {
        TUpdateVideo V;
        V.Brightness = C.Brightness;
        V.Contrast = C.Contrast;
        V.Saturation = C.Saturation;
        V.Hue = C.Hue;
        V.AutoContrastAndSatur = C.Auto;
        const QString Expected =
            QStringLiteral("hue b %1; hue s %2; hue H %3; eq contrast %4")
                .arg(QLatin1String(C.B), QLatin1String(C.S), QLatin1String(C.H), QLatin1String(C.C));
        EXPECT_EQ(Joined(VideoFilterCommands(V)), Expected) << C.Name;
    }
}

TEST(VideoFilterCommandsTest, ValuesInForceAreSentAsGiven)
{
    // Here the values already hold any improvement, so nothing is added: 20 gives 1.2, not 1.4.
    // Hue 50 is half of pi.
    EXPECT_EQ(Joined(VideoFilterCommands(-30, 20, 20, 50)),
              QStringLiteral("hue b -3; hue s 1.2; hue H 1.5707963267949; eq contrast 1.2"));
}
