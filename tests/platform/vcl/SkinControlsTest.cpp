/*
 * Draws skinned controls into images and compares pixels, sizes and state with fixed expectations.
 * The look comes from a live TsSkinManager, which adds its sheet to the application's style sheet,
 * so tests of skinned drawing create a manager before their controls and the test of plain drawing
 * needs none alive. That sheet is shared by the whole process, which is why each manager is local
 * to its test and gone when the test ends. The gauge, scroll box and track bar tests check
 * arithmetic and layout, and a demo form is compared as a whole with a stored picture.
 */
#include "platform/vcl/SkinControls.h"
#include "common/TestSupport.h"

#include "StdControlsSupport.h"
#include "platform/rtl/StringList.h"

#include <QApplication>
#include <QFile>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

using namespace stdtest;

// Two managers overlap here so that the default can be followed as it passes from the first to the
// second and then to none. With neither active, the application's sheet must equal the one read at
// the start.
TEST(SkinManager, InstallsTheThemeWhileAnActiveManagerLivesAndKeepsItsSwitches)
{
    const QString before = qApp->styleSheet();
    {
        auto manager = std::make_unique<TsSkinManager>(nullptr);
        EXPECT_TRUE(manager->Active());
        EXPECT_EQ(TsSkinManager::DefaultManager(), manager.get());
        EXPECT_TRUE(qApp->styleSheet().contains(TsSkinManager::StyleSheet()));

        // A second manager does not install the sheet twice; switching the first off hands over.
        TsSkinManager second(nullptr);
        // The sheet mentions qvSkin a fixed number of times, so a second installation would show
        // up as a doubled count.
        EXPECT_EQ(qApp->styleSheet().count(QStringLiteral("qvSkin")),
                  TsSkinManager::StyleSheet().count(QStringLiteral("qvSkin")));
        manager->SetActive(false);
        EXPECT_EQ(TsSkinManager::DefaultManager(), &second);
        second.SetActive(false);
        EXPECT_EQ(TsSkinManager::DefaultManager(), nullptr);
        EXPECT_EQ(qApp->styleSheet(), before);

        // Switches the program toggles are kept as they are set.
        manager->AnimEffects.FormShow.Active = false;
        manager->AnimEffects.FormShow.Time = 0;
        // The rules are held by value: this copy is taken before srStdDialogs is excluded, so
        // assigning it back later restores the rule.
        TacSkinningRules rules = manager->SkinningRules;
        manager->SkinningRules.Exclude(srStdDialogs);
        EXPECT_FALSE(manager->SkinningRules.Contains(srStdDialogs));
        manager->SkinningRules = rules;
        EXPECT_TRUE(manager->SkinningRules.Contains(srStdDialogs));
        EXPECT_FALSE(manager->AnimEffects.FormShow.Active);
        EXPECT_TRUE(manager->AnimEffects.DialogShow.Active);
        // The manager is made active again so that its destruction at the end of the block has a
        // sheet to take away. The check after the block then covers removal by the destructor, not
        // by SetActive.
        manager->SetActive(true);
        EXPECT_TRUE(qApp->styleSheet().contains(TsSkinManager::StyleSheet()));
    }
    EXPECT_EQ(qApp->styleSheet(), before);
}

// One section name with the colours a 40 by 20 panel must show at its centre and in its corner.
// Equal Centre and Edge mean that the section has no visible border.
struct TSectionCase {
    const char *Section;
    bool CustomColor;
    QRgb Centre; // fill
    QRgb Edge;   // top-left pixel: border or fill
};

class TsPanelSectionTest : public ::testing::TestWithParam<TSectionCase>
{
};

TEST_P(TsPanelSectionTest, DrawsItsSection)
{
    const TSectionCase &c = GetParam();
    TsSkinManager manager(nullptr);
    TsPanel panel(nullptr);
    panel.SetBounds(0, 0, 40, 20);
    // TColor keeps red in its lowest byte while QRgb keeps it in the third, so 0x0000FF here is
    // the 0xFF0000 of the expected values.
    panel.SetColor(static_cast<TColor>(0x0000FF)); // red, used only with CustomColor
    panel.SkinData().SetSkinSection(QString::fromLatin1(c.Section));
    panel.SkinData().SetCustomColor(c.CustomColor);
    const QImage image = Grab(panel.Widget());
    // The expected values carry no alpha, while pixels of the grabbed image read as opaque. QColor
    // built from a QRgb ignores alpha, so both sides compare by red, green and blue alone.
    EXPECT_EQ(QColor(image.pixel(20, 10)), QColor(c.Centre));
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(c.Edge));
}

// The two CHECKBOX rows differ only in CustomColor, which replaces the white fill with the panel's
// red. PANEL_EDIT and PANEL_EDIT_FOCUS share a fill and differ in the border, and the lower-case
// row shows that section names match regardless of case.
INSTANTIATE_TEST_SUITE_P(Sections, TsPanelSectionTest,
                         ::testing::Values(TSectionCase{"", false, 0xF4F4F4, 0xF4F4F4},
                                           TSectionCase{"CHECKBOX", false, 0xFFFFFF, 0xFFFFFF},
                                           TSectionCase{"CHECKBOX", true, 0xFF0000, 0xFF0000},
                                           TSectionCase{"PANEL_EDIT", false, 0xFFFFFF, 0xC8C8C8},
                                           TSectionCase{"PANEL_EDIT_FOCUS", false, 0xFFFFFF, 0x2F80ED},
                                           TSectionCase{"panel_edit_focus", false, 0xFFFFFF, 0x2F80ED}));

TEST(SkinControls, WithoutAManagerAPanelDrawsAsThePlainOne)
{
    TsPanel skinned(nullptr);
    TPanel plain(nullptr);
    // The cast gives both list elements the type TPanel *; with two different pointer types the
    // loop's list could not be deduced.
    for (TPanel *p : {static_cast<TPanel *>(&skinned), &plain}) {
        p->SetBounds(0, 0, 40, 20);
        p->SetColor(clRed);
    }
    EXPECT_EQ(Grab(skinned.Widget()), Grab(plain.Widget()));
}

TEST(SkinControls, ThemeStylesSkinnedWidgetsOnly)
{
    TsSkinManager manager(nullptr);
    TShownForm f;
    auto *skinned = f.Add<TsButton>(10, 10, 80, 24);
    auto *plain = f.Add<TButton>(10, 50, 80, 24);
    // Captions are emptied so that pixel (40, 12), the middle of an 80 by 24 button, shows the
    // face and not a letter.
    skinned->SetCaption(QString());
    plain->SetCaption(QString());
    // The condition never holds, so this runs the event loop for the whole wait and lets the
    // buttons be styled and laid out before they are grabbed.
    PumpUntil([] { return false; }, 50);
    const QImage a = Grab(skinned->Widget());
    const QImage b = Grab(plain->Widget());
    EXPECT_EQ(QColor(a.pixel(40, 12)), QColor(0xFA, 0xFA, 0xFA));
    EXPECT_NE(QColor(b.pixel(40, 12)), QColor(0xFA, 0xFA, 0xFA));
    // The section follows SkinData and re-polishes the widget.
    skinned->SkinData().SetSkinSection(QStringLiteral("DRAGBAR"));
    EXPECT_EQ(skinned->Widget()->property("qvSection").toString(), QStringLiteral("DRAGBAR"));
}

TEST(SkinControls, SpeedButtonSectionsAndGroupBehaviour)
{
    TsSkinManager manager(nullptr);
    TWinControl host(nullptr);
    host.SetBounds(0, 0, 100, 40);
    auto *a = new TsSpeedButton(&host);
    auto *b = new TsSpeedButton(&host);
    for (TsSpeedButton *s : {a, b}) {
        s->SetParent(&host);
        s->SetGroupIndex(1);
        s->SetFlat(true);
    }
    b->SetLeft(30);
    a->SetDown(true);
    // Both buttons are in group 1, so pressing b has to release a.
    b->SetDown(true);
    EXPECT_FALSE(a->Down());
    // Down is drawn highlighted; a flat idle button has the section's fill and no frame.
    EXPECT_EQ(QColor(Grab(b->Widget()).pixel(10, 10)), QColor(0xDC, 0xE9, 0xFB));
    // The corner pixel is where a frame would be, so finding the fill colour there proves that
    // none is drawn.
    EXPECT_EQ(QColor(Grab(a->Widget()).pixel(0, 0)), QColor(0xF4, 0xF4, 0xF4));
    a->SkinData().SetSkinSection(QStringLiteral("DRAGBAR"));
    EXPECT_EQ(QColor(Grab(a->Widget()).pixel(0, 0)), QColor(0x2F, 0x80, 0xED));
}

TEST(SkinGauge, ProgressPercentAndText)
{
    TsGauge gauge(nullptr);
    int changes = 0;
    gauge.OnChange = [&](TObject *) { ++changes; };
    gauge.SetMaxValue(1000);
    gauge.SetProgress(455);
    // 455 of 1000 is 45.5 percent, and the fraction is dropped, not rounded up.
    EXPECT_EQ(gauge.PercentDone(), 45);
    EXPECT_EQ(gauge.ProgressText(), QStringLiteral("45%"));
    gauge.SetProgress(455);
    // One change in total: neither SetMaxValue nor setting the same progress again fires OnChange.
    EXPECT_EQ(changes, 1);
    // Progress beyond the maximum is held at the maximum, 1000 here.
    gauge.SetProgress(5000);
    EXPECT_EQ(gauge.Progress(), 1000);
    gauge.SetSuffix(QString());
    // The number shown is the percentage, not the progress of 1000; the suffix is only appended to
    // it.
    EXPECT_EQ(gauge.ProgressText(), QStringLiteral("100"));
    // An empty range draws an empty bar instead of dividing by zero.
    gauge.SetMinValue(1000);
    // Minimum and maximum are now both 1000, so the range is zero and the percentage is defined as
    // 0.
    EXPECT_EQ(gauge.PercentDone(), 0);
    gauge.SetBounds(0, 0, 50, 10);
    // Text would be drawn over the middle of the bar, where the pixel is read.
    gauge.SetShowText(false);
    gauge.SetColor(clWhite);
    EXPECT_EQ(QColor(Grab(gauge.Widget()).pixel(25, 5)), QColor(Qt::white));
}

TEST(ScrollBox, ScrollsToChildrenBeyondTheClientAreaAndAlignsToTheVisiblePart)
{
    TShownForm f(300, 300);
    auto *box = f.Add<TsScrollBox>(0, 0, 100, 100);
    auto *top = new TPanel(box);
    top->SetParent(box);
    top->SetHeight(20);
    top->SetAlign(alTop);
    EXPECT_EQ(top->Width(), 100);
    EXPECT_FALSE(box->VertScrollBar().IsScrollBarVisible());

    auto *far = new TPanel(box);
    far->SetParent(box);
    far->SetBounds(10, 300, 30, 30);
    // The range is the bottom edge of the lowest child, 300 + 30 = 330. It may be updated only
    // once events run, hence the wait; the check after it reports the actual value if the wait
    // runs out.
    PumpUntil([&] { return box->VertScrollBar().Range() == 330; }, 2000);
    EXPECT_EQ(box->VertScrollBar().Range(), 330);
    EXPECT_TRUE(box->VertScrollBar().IsScrollBarVisible());
    // The child's right edge is 10 + 30 = 40, well inside the 100 wide box.
    EXPECT_FALSE(box->HorzScrollBar().IsScrollBarVisible());
    // Children keep their coordinates in the scrolled area.
    box->ScrollInView(far);
    // At offset 200 a box 100 high ends exactly where the child begins, so anything above 200
    // brings part of it into view.
    EXPECT_GT(box->VertScrollBar().Position(), 200);
    EXPECT_EQ(far->Top(), 300);
    // Children live in the scroll area's inner widget, which is what moves; that is why Top stays
    // 300 after scrolling.
    EXPECT_EQ(far->Widget()->parentWidget(), static_cast<QScrollArea *>(box->Widget())->widget());
    box->VertScrollBar().SetPosition(0);
    EXPECT_EQ(box->VertScrollBar().Position(), 0);
}

// A small form of skinned controls, grabbed and compared with the stored picture. With
// QV_UPDATE_REFERENCES=1 the picture is written instead.
TEST(SkinControls, DemoFormMatchesItsReferencePicture)
{
    TsSkinManager manager(nullptr);
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 240, 170);
    // The picture contains text, so the font's name and size are fixed instead of being left to
    // the system's default.
    form.Font().Name = QStringLiteral("DejaVu Sans");
    form.Font().Size = 9;
    form.FontChanged();
    auto *panel = new TsPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(8, 8, 224, 154);
    panel->SkinData().SetSkinSection(QStringLiteral("PANEL_EDIT"));
    panel->SetCaption(QString());
    auto *button = new TsButton(&form);
    // Controls are owned by the form but placed in the panel, so their bounds count from the
    // panel: (8, 8) here is (16, 16) on the form.
    button->SetParent(panel);
    button->SetBounds(8, 8, 90, 26);
    button->SetCaption(QStringLiteral("Apply"));
    auto *edit = new TsEdit(&form);
    edit->SetParent(panel);
    edit->SetBounds(106, 8, 108, 24);
    edit->SetText(QStringLiteral("Title"));
    auto *combo = new TsComboBox(&form);
    combo->SetParent(panel);
    combo->SetBounds(8, 44, 206, 24);
    combo->SetStyle(csDropDownList);
    combo->Items().Add(QStringLiteral("Full HD"));
    combo->SetItemIndex(0);
    auto *check = new TsCheckBox(&form);
    check->SetParent(panel);
    check->SetBounds(8, 78, 150, 22);
    check->SetCaption(QStringLiteral("Keep ratio"));
    check->SetChecked(true);
    auto *track = new TsTrackBar(&form);
    track->SetParent(panel);
    track->SetBounds(8, 110, 206, 30);
    track->SetTickStyle(tsNone);
    track->SetMax(100);
    track->SetPosition(40);
    form.Show();
    PumpUntil([] { return false; }, 100);
    const QImage shot = Grab(form.Widget());
    form.Hide();

    EXPECT_TRUE(testsupport::MatchesReferencePicture(
        shot, QStringLiteral(QV_VCL_TEST_DATA "/SkinDemoForm.png"), 24, 1.0 / 200));
    // A run that writes the picture has compared nothing, so it is reported as skipped and not as
    // passed.
    if (testsupport::UpdatingReferences())
        GTEST_SKIP() << "reference written";
}

// A bar told its thumb length lays the thumb out with it: the thumb's travel is the bar's width
// less that length, which is what the speed marks beside such a bar are placed from.
TEST(SkinTrackBar, AThumbLengthSetLaysTheThumbOutWithIt)
{
    TsTrackBar bar(nullptr);
    bar.SetBounds(0, 0, 324, 26);
    bar.SetTickStyle(tsNone);
    bar.SetMin(-75);
    bar.SetMax(250);
    bar.SetThumbLength(24);
    auto *slider = static_cast<QSlider *>(bar.Widget());
    const auto thumb = [&](int32_t Position) {
        bar.SetPosition(Position);
        // QSlider's own initStyleOption is protected, so the fields the style needs to place the
        // handle are filled in by hand from the slider.
        QStyleOptionSlider o;
        o.initFrom(slider);
        o.orientation = Qt::Horizontal;
        o.minimum = slider->minimum();
        o.maximum = slider->maximum();
        o.sliderPosition = o.sliderValue = slider->value();
        return slider->style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, slider);
    };
    EXPECT_EQ(thumb(-75).left(), 0);
    EXPECT_EQ(thumb(-75).width(), 24);
    // QRect::right() is the last pixel inside, so a 24 wide thumb starting at 300 ends at 323.
    EXPECT_EQ(thumb(250).right(), 323);
    // 325 steps over 300 pixels of travel.
    EXPECT_EQ(thumb(50).left(), 115);
}
