// An effect into its page: stored values outside the controls' ranges are held at the ends, and
// pictures that are not there leave nothing chosen.
#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/clipeditors/FormEditPreset.h"
#include "src/effects/AnimatedEffects.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/TextureEffects.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoOverlayEffect.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SpinEdits.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

// A stored speed becomes a track bar position on a bent scale. From 1x to 2x it climbs 50
// positions (1.5 gives 25), but from 2x to 3x only 25 more, so 2.5 lies at 62.5 and comes out as
// the whole number 62. Below 1x the position is negative, down to -75.
TEST(EditPresetLoad, OverlaySpeedAndFileRules)
{
    // The last rows leave the scale: 10 and -3 are held at 75 and -75. NaN has a row of its own
    // because it compares false with both ends; it must land on 0, the position of normal speed.
    const struct {
        double Speed;
        int32_t Position;
    } speeds[] = {{0.25, -75}, {1.0, 0},  {1.5, 25},
                  {2.0, 50},   {2.5, 62}, {3.0, 75},
                  {10.0, 75},  {-3, -75}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto &s : speeds) {
        SCOPED_TRACE(s.Speed);
        EXPECT_EQ(OverlaySpeedPosition(s.Speed), s.Position);
    }
    // A speed of exactly 1 is written without decimals, while other speeds get two, rounded: 2.333
    // reads 2.33x.
    EXPECT_EQ(OverlaySpeedShownText(1.0), QStringLiteral("1x"));
    EXPECT_EQ(OverlaySpeedShownText(1.5), QStringLiteral("1.50x"));
    EXPECT_EQ(OverlaySpeedShownText(2.333), QStringLiteral("2.33x"));

    const QStringList lines = {QStringLiteral("Data/EffTextures/HLine/Line1.png"),
                               QStringLiteral("Data/EffTextures/HLine/Line2.png")};
    // The result counts from 1, which leaves 0 free to mean "no match". The stored path may come
    // from another folder, use backslashes and differ in case, and still has to find its relative
    // entry in the list.
    EXPECT_EQ(MatchingFileIndex(QStringLiteral("C:\\Prog\\Data\\EffTextures\\HLine\\line2.PNG"), lines), 2);
    EXPECT_EQ(MatchingFileIndex(QStringLiteral("/opt/q/Data/EffTextures/HLine/Line1.png"), lines), 1);
    EXPECT_EQ(MatchingFileIndex(QStringLiteral("/elsewhere/Line3.png"), lines), 0);
    // An empty path is an ordinary input here, as for an effect with no picture, and counts as no
    // match.
    EXPECT_EQ(MatchingFileIndex(QString(), lines), 0);
}

TEST(EditPresetLoad, OutOfRangeValuesAreHeldAtTheControlsEnds)
{
    // One form serves all the blocks below, so each load writes over controls that earlier loads
    // have already moved.
    TFormEditPreset form(nullptr);
    {
        TBCSHEffect e;
        // The first three values go to brightness, contrast and saturation in that order. 500 and
        // -500 stop at the ends of the -100 to 100 bars, while 30 is in range and arrives
        // unchanged.
        e.FValues = {500, -500, 30, 0};
        form.EffectParamsToForm(&e);
        EXPECT_EQ(form.TrackBarBrightness->Position(), 100);
        EXPECT_EQ(form.TrackBarContrast->Position(), -100);
        EXPECT_EQ(form.TrackBarSaturation->Position(), 30);
    }
    {
        TVignetteEffect e;
        e.FOpacity = -20;
        e.FScale = 500;
        e.FSmoothScale = 0;
        form.EffectParamsToForm(&e);
        // An opacity below zero ends up at the top of this bar, not at the bottom. Scale and
        // smoothing keep their direction: 500 stops at the upper end 120 and 0 at the lower end 2.
        EXPECT_EQ(form.TrackBarVignette2->Position(), 255);
        EXPECT_EQ(form.TrackBarVignette1->Position(), 120);
        EXPECT_EQ(form.TrackBarScaleSmooth->Position(), 2);
    }
    {
        TPixelizedEffect e;
        e.Px = 1000;
        form.EffectParamsToForm(&e);
        EXPECT_EQ(form.TrackBarPizelizationX->Position(), 100);
    }
    {
        TShakeEffect e;
        e.FSpeedShake = 99;
        e.FShakeValX = 9;
        e.FShakeValY = -1;
        form.EffectParamsToForm(&e);
        // The speed bar runs against the stored value: 99 and 11 both show 0, and the negative -40
        // shows the other end, 10.
        EXPECT_EQ(form.TrackBarShakeSpeed->Position(), 0);
        // For a list there is no nearest end: 9 is too high and -1 too low, yet both fall back to
        // the first entry.
        EXPECT_EQ(form.ComboBoxShakeHoriz->ItemIndex(), 0);
        EXPECT_EQ(form.ComboBoxShakeVert->ItemIndex(), 0);
        e.FSpeedShake = 11;
        form.EffectParamsToForm(&e);
        EXPECT_EQ(form.TrackBarShakeSpeed->Position(), 0);
        e.FSpeedShake = -40;
        form.EffectParamsToForm(&e);
        EXPECT_EQ(form.TrackBarShakeSpeed->Position(), 10);
    }
    {
        THorizLineEffect e;
        e.FCountLines = 50;
        form.EffectParamsToForm(&e);
        EXPECT_EQ(form.WzSpinEditHLineCount->Value(), 4);
    }
    {
        TNewCoolMaskEffect e;
        e.FInsideMaskEffectIndex = 7;
        // An index past the end of the list also selects the first entry and not the last one.
        form.EffectParamsToForm(&e);
        EXPECT_EQ(form.ListBoxNewCoolMaskEffect->ItemIndex(), 0);
    }
    {
        TVideoOverlayEffect e(false);
        e.FSpeed = 40;
        e.FRenderOperaton = 400;
        form.EffectParamsToForm(&e);
        // This is the same limit that OverlaySpeedPosition gives for speeds above 3x. The unknown
        // render operation 400 falls back to the first mode.
        EXPECT_EQ(form.TrackBarSpeedVideoEff->Position(), 75);
        EXPECT_EQ(form.ComboBoxVideoOverlayMode->ItemIndex(), 0);
    }
}

TEST(EditPresetLoad, PicturesThatAreNotThereLeaveNothingChosen)
{
    TFormEditPreset form(nullptr);
    const QString missing = QStringLiteral("/no/such/folder/Mask.png");
    {
        TNewCoolMaskEffect e;
        e.FEffImage = missing;
        form.EffectParamsToForm(&e);
        // The form drops the path when the file cannot be found, and the controls that only make
        // sense with a picture are switched off with it.
        EXPECT_TRUE(form.EffImageS.isEmpty());
        EXPECT_FALSE(form.ListBoxNewCoolMaskEffect->Enabled());
        EXPECT_FALSE(form.RadioButtonFillImage->Enabled());
    }
    {
        TNewCoolLightEffect e;
        e.FEffImage = missing;
        form.EffectParamsToForm(&e);
        EXPECT_TRUE(form.EffImageLightEff.isEmpty());
        EXPECT_FALSE(form.TrackBarSunlightMaskZoom->Enabled());
        // The open button has to stay usable when the picture is missing, since it is the way to
        // choose another one.
        EXPECT_TRUE(form.ButtonLightEffOpenImage->Enabled());
    }
    {
        // The overlay thumbnails: a clip of another name selects none, the same name in another
        // case selects its thumbnail.
        QImage picture(8, 8, QImage::Format_RGB32);
        // A QImage made from a size alone holds uninitialised pixels, so it is filled before use.
        picture.fill(Qt::gray);
        // AppendImage returns the index of the new thumbnail, which SetImageFileName needs at once
        // to name it. Rain becomes 0 and Snow 1.
        for (const char *name : {"/veff/Rain.png", "/veff/Snow.png"})
            form.BrowserVideoEffects->SetImageFileName(form.BrowserVideoEffects->AppendImage(picture),
                                                       QString::fromLatin1(name));
        TVideoOverlayEffect e(false);
        // Folder and extension differ from those of the thumbnail /veff/Snow.png, so the match
        // rests on the bare file name without regard to case.
        e.FVideoFile = QStringLiteral("/user/VEff/snow.plvcvdt");
        form.EffectParamsToForm(&e);
        EXPECT_EQ(form.BrowserVideoEffects->SelectedImage(), 1);
        // Snow is still selected at this point, so -1 shows that a failed match clears the old
        // selection.
        e.FVideoFile = QStringLiteral("/user/VEff/Fog.plvcvdt");
        form.EffectParamsToForm(&e);
        EXPECT_EQ(form.BrowserVideoEffects->SelectedImage(), -1);
    }
    {
        TPhotoNoise_Effect e;
        e.PHNType = phnMask;
        e.FMaskFile = missing;
        form.EffectParamsToForm(&e);
        EXPECT_TRUE(form.EffImagePhotoNoise.isEmpty());
        EXPECT_EQ(form.ComboBoxPhotoNoise->ItemIndex(), -1);
        // The page follows the noise type and not the file: phnMask opens page 1 even though its
        // mask is missing and the combo box has no choice.
        EXPECT_EQ(form.PageControlSettingPhotoNoise->ActivePageIndex(), 1);
    }
    {
        // A vignette picture that is none of the three keeps the choice.
        TVignetteEffect e;
        // The choice is made before the load, because the load is expected to leave it alone.
        form.ButtonVignette2->SetChecked(true);
        e.SetMaskFile(missing);
        form.EffectParamsToForm(&e);
        EXPECT_TRUE(form.ButtonVignette2->Checked());
    }
}

TEST(EditPresetLoad, ThumbnailViewsShowTheirFoldersPicturesOnly)
{
    testsupport::TempDir dir;
    const QString root = dir.path() + QStringLiteral("/");
    const testsupport::ProgramFolderScope program(root);
    // AppDataFolder is a global, so its value is kept here and put back at the end for the tests
    // that run later in the same process.
    const QString savedData = AppDataFolder;
    AppDataFolder = root + QStringLiteral("user/");
    {
        // Neither folder there: both views stay empty.
        TFormEditPreset form(nullptr);
        // The counts are read straight after construction: the constructor itself fills both views
        // and has to cope with absent folders.
        EXPECT_EQ(form.BrowserVideoEffects->ImageCount(), 0);
        EXPECT_EQ(form.ImageEnMViewPhotoNoise->ImageCount(), 0);
    }
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(QDir().mkpath(AppDataFolder + QStringLiteral("VEff")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("Data/EffTextures/PhotoNoise")));
    for (const QString &name : {QStringLiteral("user/VEff/Rain.png"), QStringLiteral("user/VEff/Snow.png"),
                                QStringLiteral("Data/EffTextures/PhotoNoise/Grain1.png"),
                                QStringLiteral("Data/EffTextures/PhotoNoise/Grain2.png")})
        ASSERT_TRUE(picture.save(root + name));
    for (const QString &name :
         {QStringLiteral("user/VEff/Rain.plvcvdt"), QStringLiteral("user/VEff/Broken.png")}) {
        // The file object closes at the end of each pass, so the bytes are on disk before the next
        // form reads the folder.
        QFile other(root + name);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("not a picture");
    }
    TFormEditPreset form(nullptr);
    // Four files lie in VEff, but Rain.plvcvdt is a clip and Broken.png cannot be decoded, which
    // leaves Rain.png and Snow.png.
    EXPECT_EQ(form.BrowserVideoEffects->ImageCount(), 2);
    // This one is an ASSERT because the text of image 0 is read below, which needs at least one
    // image.
    ASSERT_EQ(form.ImageEnMViewPhotoNoise->ImageCount(), 2);
    EXPECT_EQ(form.ImageEnMViewPhotoNoise->SelectedImage(), 0);
    EXPECT_TRUE(form.ImageEnMViewPhotoNoise->ImageBottomText(0).isEmpty());
    AppDataFolder = savedData;
}
