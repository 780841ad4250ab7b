/*
 * Checks the rules that the effect classes share: names, default state, copying and loading from
 * XML. SaveToXML adds a child named after the class below the given parent, LoadFromXML looks that
 * child up by name, and LoadFromXMLElement reads an element handed to it directly. The tests set
 * fields to values that the expected result cannot have by chance, then load or copy and see which
 * ones moved. The XML tree is built in memory by a TProjectFile.
 */
#include "src/effects/ImageEffect.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/StringTable.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"

#include <gtest/gtest.h>

TEST(ImageEffect, EffectTypeFromNameTable)
{
    // Some types are also found under a spelling with an underscore before "Effect". The match is
    // otherwise exact: a change of case or a trailing space gives eftNone. eftFrameShiftEffect is
    // a real enumerator, yet its name is not accepted.
    const struct {
        const char *name;
        TEffTypes want;
    } cases[] = {
        {"eftGrayScaleEffect", eftGrayScaleEffect},
        {"eftToningEffect", eftToningEffect},
        {"eftToning_Effect", eftToningEffect},
        {"eftNewCoolLight_Effect", eftNewCoolLightEffect},
        {"eftVideoOverlayEffect", eftVideoOverlayEffect},
        {"eftFrameShiftEffect", eftNone},
        {"eftNone", eftNone},
        {"eftgrayscaleeffect", eftNone},
        {"eftSepiaEffect ", eftNone},
        {"", eftNone},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EffectTypeFromName(QString::fromLatin1(c.name)), c.want) << c.name;
}

TEST(ImageEffect, EffectTypeToNameUsesClassDisplayNames)
{
    EXPECT_EQ(EffectTypeToName(eftNone), QString());
    EXPECT_EQ(EffectTypeToName(eftFrameShiftEffect), QString());
    // A number cast to the enum must give an empty name, so the lookup cannot index a table with
    // it unchecked.
    EXPECT_EQ(EffectTypeToName(TEffTypes(200)), QString());
    EXPECT_EQ(EffectTypeToName(eftSepiaEffect), CAPTION_OLD_FILM);
    // The name given for a type and the name an instance reports must agree, or one effect would
    // appear under two captions.
    EXPECT_EQ(EffectTypeToName(eftSepiaEffect), TSepiaEffect().Name());
    EXPECT_EQ(EffectTypeToName(eftBCSHEffect), TSysBCSHEffect().Name());
}

TEST(ImageEffect, NewEffectsHaveBaseDefaults)
{
    std::vector<std::unique_ptr<TImageEffect>> all;
    all.push_back(std::make_unique<TGrayScaleEffect>());
    all.push_back(std::make_unique<TSepiaEffect>());
    all.push_back(std::make_unique<TNegativeEffect>());
    all.push_back(std::make_unique<TMonochromeEffect>());
    all.push_back(std::make_unique<TFlipHEffect>());
    all.push_back(std::make_unique<TEmbossEffect>());
    all.push_back(std::make_unique<TPixelizedEffect>());
    all.push_back(std::make_unique<TJitterEffect>());
    all.push_back(std::make_unique<THSLCorrectEffect>());
    all.push_back(std::make_unique<TAutoWhiteBalanceEffect>());
    all.push_back(std::make_unique<TAutoLevelsEffect>());
    all.push_back(std::make_unique<TBCSHEffect>());
    for (const auto &e : all) {
        // In this list TBCSHEffect alone starts enabled; an effect added here is expected to start
        // disabled.
        EXPECT_EQ(e->Enabled, e->ClassName() == "TBCSHEffect") << e->ClassName().toStdString();
        EXPECT_EQ(e->FMasterAlpha, 255);
        EXPECT_FALSE(e->isDinamic_);
    }
    // eftBCSHEffect belongs to TSysBCSHEffect. TAutoWhiteBalanceEffect reports eftNone, so its
    // type value cannot be used to tell it from other effects.
    EXPECT_EQ(TSysBCSHEffect().EFType(), eftBCSHEffect);
    EXPECT_EQ(TAutoWhiteBalanceEffect().EFType(), eftNone);
}

TEST(ImageEffect, MasterAlphaAndCopyFrom)
{
    TPixelizedEffect a, b;
    // The setter clamps to 0..255: 300 becomes 255 and -5 becomes 0. Writing the field directly,
    // as done for b below, bypasses it.
    a.SetMasterAlpha(300);
    EXPECT_EQ(a.FMasterAlpha, 255);
    a.SetMasterAlpha(-5);
    EXPECT_EQ(a.FMasterAlpha, 0);
    b.Enabled = true;
    b.FMasterAlpha = 99;
    b.Px = 7;
    b.FAuto = false;
    a.CopyFrom(&b);
    EXPECT_TRUE(a.Enabled);
    EXPECT_EQ(a.FMasterAlpha, 99);
    EXPECT_EQ(a.Px, 7);
    // Copying from null only switches the effect off; the alpha of 99 and Px of 7 from the copy
    // before stay.
    a.CopyFrom(nullptr);
    EXPECT_FALSE(a.Enabled);
    EXPECT_EQ(a.FMasterAlpha, 99);
    EXPECT_EQ(a.Px, 7);
    // Another class copies only the common part.
    TGrayScaleEffect g;
    g.Enabled = true;
    g.FMasterAlpha = 10;
    a.CopyFrom(&g);
    // Px keeps its 7 because the grey effect has no such setting to give.
    EXPECT_EQ(a.FMasterAlpha, 10);
    EXPECT_EQ(a.Px, 7);
}

TEST(ImageEffect, XmlRoundTripAndMissingElement)
{
    TProjectFile xml;
    TElementDocXML *root = xml.AddElementXML("Root", nullptr);
    TNegativeEffect saved;
    saved.Enabled = true;
    saved.FMasterAlpha = 77;
    saved.SaveToXML(xml, root);
    // An ASSERT, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(root->FElements.size(), 1u);
    EXPECT_EQ(root->FElements[0]->FName, "TNegativeEffect");

    TNegativeEffect loaded;
    loaded.LoadFromXML(xml, root);
    EXPECT_TRUE(loaded.Enabled);
    EXPECT_EQ(loaded.FMasterAlpha, 77);

    TGrayScaleEffect untouched;
    untouched.FMasterAlpha = 12;
    // The root holds only a TNegativeEffect child, so the lookup by class name finds nothing and
    // the alpha of 12 is kept.
    untouched.LoadFromXML(xml, root);
    EXPECT_FALSE(untouched.Enabled);
    EXPECT_EQ(untouched.FMasterAlpha, 12);

    // Out-of-range and non-numeric master alphas.
    TElementDocXML *e = xml.AddElementXML("TGrayScaleEffect", root);
    // The order of the two writes matters: "MasterAlpha" becomes child 1, which is the one
    // overwritten with text below.
    xml.WriteBoolean(e, "E", true);
    xml.WriteInteger(e, "MasterAlpha", 900);
    untouched.LoadFromXML(xml, root);
    EXPECT_EQ(untouched.FMasterAlpha, 255);
    e->FElements[1]->FText = "abc";
    // 40 differs from the 255 left by the load before, so the check can tell a kept value from a
    // reset one.
    untouched.FMasterAlpha = 40;
    untouched.LoadFromXML(xml, root);
    EXPECT_EQ(untouched.FMasterAlpha, 40); // a value that does not read keeps the current one
}

TEST(ImageEffect, SharedKeysReadWithEachClassesDefaults)
{
    // Per class: "E" when missing, whether a missing "MasterAlpha" keeps the current value (else
    // 255), and whether a stored one is clamped.
    enum { Current = -1 };
    // The rows record how each class behaves when it loads, and the classes differ. Moving them to
    // one shared reader with a single default would change how stored projects load.
    struct {
        TEffTypes type;
        bool enabled;
        int32_t alpha;
        bool clamped;
    } const cases[] = {
        {eftGrayScaleEffect, false, Current, true}, {eftSepiaEffect, false, 255, true},
        {eftNegativeEffect, false, Current, true},  {eftEmbossEffect, false, Current, true},
        {eftPixelizedEffect, false, 255, true},     {eftHSLCorrectEffect, false, 255, true},
        {eftCurvesEffect, false, 255, true},        {eftToningEffect, false, Current, true},
        {eftNewCoolMaskEffect, true, 255, false},   {eftNewCoolLightEffect, false, 255, false},
        {eftVignetteEffect, false, 255, false},     {eftPhotoNoise_Effect, true, 255, true},
        {eftBCSHEffect, false, 255, true},          {eftLevelsEffect, true, 255, true},
        {eftShakeEffect, true, 255, true},          {eftVillusEffect, true, 255, true},
        {eftHorizLineEffect, true, 255, true},      {eftVertLineEffect, true, 255, true},
        {eftVideoOverlayEffect, true, 255, true},
    };
    TVideoEffectsManager m;
    m.VideoOverlayEffectPlayerFlag = false;
    TProjectFile xml;
    // Bare has neither "E" nor "MasterAlpha" of its own, only the child Over, so loading from it
    // shows the defaults. Over has an alpha but no "E".
    TElementDocXML *bare = xml.AddElementXML("Bare", nullptr);
    TElementDocXML *over = xml.AddElementXML("Over", bare);
    xml.WriteInteger(over, "MasterAlpha", 900);
    for (const auto &c : cases) {
        // The manager hands back a plain pointer that the caller owns, hence the unique_ptr.
        std::unique_ptr<TImageEffect> e(m.CreateEffByType(c.type));
        ASSERT_TRUE(e) << int(c.type);
        // Starts from the opposite of the expected value, so a load that leaves Enabled alone
        // fails the check.
        e->Enabled = !c.enabled;
        // 7 is neither 255 nor 900, so the checks can tell a kept alpha from a default or a stored
        // one.
        e->FMasterAlpha = 7;
        e->LoadFromXMLElement(xml, bare);
        EXPECT_EQ(e->Enabled, c.enabled) << int(c.type);
        EXPECT_EQ(e->FMasterAlpha, c.alpha == Current ? 7 : 255) << int(c.type);
        e->LoadFromXMLElement(xml, over);
        // With 900 stored, a clamping class ends at 255. The mask, light and vignette rows take
        // the 900 as it stands, so their FMasterAlpha may lie above 255.
        EXPECT_EQ(e->FMasterAlpha, c.clamped ? 255 : 900) << int(c.type);
    }
}
