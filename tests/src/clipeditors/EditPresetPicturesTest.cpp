// The effect preset editor's picture rows and thumbnail views: the selection frame follows the
// chosen picture, the thumbnail columns spread over the view, and lists grow on a scaled screen.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/clipeditors/FormEditPreset.h"
#include "src/effects/SimpleEffects.h"
#include "src/foundation/ProgramConsts.h"
#include "tests/src/clipeditors/EditPresetTestHost.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using testsupport::EditPresetTestHost;

namespace
{

// Opens the preset editor on a real effect stack holding one effect, clicks its picture rows and
// checks where the selection frame lands. The fixture's Open puts the effect into the host first,
// then builds and fills the form, and the tests compare the host's Previews and Writes counters
// before and after a click. The two plain tests at the end need no host: one feeds numbers to the
// column calculation, the other scales the lists of a bare form.
class EditPresetPictures : public ::testing::Test
{
protected:
    void Open(TEffTypes Kind)
    {
        Host.Add(Kind);
        Form = std::make_unique<TFormEditPreset>(nullptr, &Host);
        Form->SetBounds(0, 0, 316, 581);
        Form->Show();
        Form->UpdatePreset();
        Form->ListBoxApplyedEffects->SetItemIndex(0);
        Form->SetOldSelectedIDX(0);
        Form->ShowEffPage();
        Form->EffectParamsToForm(Host.Stack.GetImageEffect(0));
    }
    // The frame stands in the picture's panel, 3 pixels around it.
    static void ExpectAround(TShape *Frame, TImage *Picture)
    {
        // Left and Top count from the parent, so the offsets below mean something only when both
        // stand in the same panel.
        EXPECT_EQ(Frame->Parent(), Picture->Parent());
        EXPECT_EQ(Frame->Left(), Picture->Left() - 3);
        EXPECT_EQ(Frame->Top(), Picture->Top() - 3);
        // Three pixels on each side make 6: a picture at 10 that is 50 wide gets a frame at 7 that
        // is 56 wide, ending at 63.
        EXPECT_EQ(Frame->Width(), Picture->Width() + 6);
        EXPECT_EQ(Frame->Height(), Picture->Height() + 6);
        EXPECT_FALSE(Frame->Enabled());
    }
    static void Click(TImage *Picture) { Picture->OnClick(Picture); }

    // Declared before Form, which keeps a pointer to it, so the form is destroyed first.
    EditPresetTestHost Host;
    std::unique_ptr<TFormEditPreset> Form;
};

TEST_F(EditPresetPictures, TheMaskFrameMovesBetweenTheTwoPanelsAndClearsTheOtherPanel)
{
    Open(eftSepiaEffect);
    TFormEditPreset &f = *Form;
    // Taken after Open, so previews asked for while the form was filled don't count.
    const int32_t previews = Host.Previews;
    Click(f.ImageMask4);
    ExpectAround(f.ShapeMaskSelect, f.ImageMask4);
    EXPECT_EQ(f.ShapeMaskSelect->Parent(), f.PanelImageMask2);
    EXPECT_TRUE(f.ButtonMask4->Checked());
    // VCL radio buttons exclude one another only under one parent; across the two panels the form
    // has to clear the rest itself.
    for (TRadioButton *r : {f.ButtonMask1, f.ButtonMask3, f.ButtonMask5, f.ButtonMask2, f.ButtonMask6})
        EXPECT_FALSE(r->Checked()) << r->Name().toStdString();
    // One click asks for one preview, however many buttons change state with it.
    EXPECT_EQ(Host.Previews, previews + 1);

    Click(f.ImageMask5);
    ExpectAround(f.ShapeMaskSelect, f.ImageMask5);
    EXPECT_EQ(f.ShapeMaskSelect->Parent(), f.PanelImageMask1);
    EXPECT_TRUE(f.ButtonMask5->Checked());
    for (TRadioButton *r : {f.ButtonMask2, f.ButtonMask4, f.ButtonMask6, f.ButtonMask1, f.ButtonMask3})
        EXPECT_FALSE(r->Checked()) << r->Name().toStdString();
    EXPECT_EQ(Host.Previews, previews + 2);
}

TEST_F(EditPresetPictures, AButtonPlacesTheFrameAsItsPictureDoes)
{
    Open(eftVignetteEffect);
    TFormEditPreset &f = *Form;
    const struct {
        const char *Name;
        TShape *Frame;
        TRadioButton *Button;
        TImage *Picture;
        bool ByPicture;
    } cases[] = {
        {"vignette 2 by its button", f.ShapeVignette, f.ButtonVignette2, f.ImageVignette2, false},
        {"vignette 3 by its picture", f.ShapeVignette, f.ButtonVignette3, f.ImageVignette3, true},
        {"vignette 1 by its button", f.ShapeVignette, f.ButtonVignette1, f.ImageVignette1, false},
        {"line 2 by its button", f.ShapeHorizLine, f.ButtonHorizLine2, f.ImageHorizLine2, false},
        {"line 1 by its picture", f.ShapeHorizLine, f.ButtonHorizLine1, f.ImageHorizLine1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.ByPicture)
            Click(c.Picture);
        else
            c.Button->SetChecked(true);
        EXPECT_TRUE(c.Button->Checked());
        ExpectAround(c.Frame, c.Picture);
    }
}

TEST_F(EditPresetPictures, ALoadedEffectsPictureIsFramedWithoutAWrite)
{
    Open(eftSepiaEffect);
    TFormEditPreset &f = *Form;
    Click(f.ImageMask1);
    const int32_t writes = Host.Writes;
    // The mask is set behind the form's back and the host's stored text is left as it was, so a
    // save during the fill below would find a difference and raise Writes. File 5.jpg belongs to
    // button 6.
    static_cast<TSepiaEffect *>(Host.Stack.GetImageEffect(0))
        ->SetMaskFile(ProgramFolder + QStringLiteral("Resources/OldPhoto/5.jpg"));
    f.EffectParamsToForm(Host.Stack.GetImageEffect(0));
    EXPECT_TRUE(f.ButtonMask6->Checked());
    EXPECT_FALSE(f.ButtonMask1->Checked());
    ExpectAround(f.ShapeMaskSelect, f.ImageMask6);
    EXPECT_EQ(Host.Writes, writes);
}

TEST(EditPresetThumbnails, ColumnsSpreadOverTheViewsWidth)
{
    // The expected spreads fit a room of Width less ScrollBar less 4: 281 - 17 - 4 = 260 holds two
    // columns of 116, and the 28 left over three gaps gives 9, rounded down. In the fourth row 136
    // - 17 - 4 = 115 is one pixel short of a column.
    const struct {
        int32_t Width, ScrollBar, Thumb;
        TThumbnailSpread Spread;
    } cases[] = {
        {281, 17, 116, {9, 0}}, // two columns; 28 pixels left over shared by three gaps
        {264, 0, 116, {9, 0}},  // no scroll bar shown: the same room
        {500, 17, 116, {3, 0}}, // four columns; 15 left over, 5 gaps
        {136, 17, 116, {0, 1}}, // narrower than one thumbnail with the margins
        {20, 17, 116, {0, 1}},  // no room at all
        {300, 17, 0, {0, 1}},   // no thumbnail width yet
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Width);
        const TThumbnailSpread got = SpreadThumbnailColumns(c.Width, c.ScrollBar, c.Thumb);
        EXPECT_EQ(got.HorizBorder, c.Spread.HorizBorder);
        EXPECT_EQ(got.GridWidth, c.Spread.GridWidth);
    }
}

TEST(EditPresetThumbnails, ListRowsGrowWithAScaledScreen)
{
    TFormEditPreset form(nullptr);
    const int32_t combo = form.ComboBoxShakeHoriz->ItemHeight();
    form.ScaleListHeights(1.0f);
    EXPECT_EQ(form.ComboBoxShakeHoriz->ItemHeight(), combo);
    form.ScaleListHeights(1.5f);
    // The scale of 1 left the height alone, so 1.5 applies to the original; lround takes halves
    // up, so 15 would become 23.
    EXPECT_EQ(form.ComboBoxShakeHoriz->ItemHeight(), int32_t(std::lround(combo * 1.5)));
    // Compared with the other combo's height, so both must start out equal.
    EXPECT_EQ(form.ComboBoxToningGradStyle->ItemHeight(), int32_t(std::lround(combo * 1.5)));
    EXPECT_EQ(form.ListBoxApplyedEffects->ItemHeight(), 36);
}

} // namespace
