// The wizard's first page on the real form, offscreen, with the shipped catalogue: the lists of each
// mode, quality radios choosing the default preset, the DVD entries, the device browser, the expert
// settings and one stored picture of the page.
#include "platform/rtl/StringList.h"
#include "platform/vcl/SkinControls.h"
#include "platform/views/ImageEnMView.h"
#include "src/export/FormatSettings.h"
#include "src/export/VideoWizard.h"
#include "src/export/WizardFormatRules.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/presets/QorvVideoPresets.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qorv;

namespace
{

// Handles events in slices of up to 20 ms until Done holds or the time is up. It does not say
// which of the two ended it, so the caller has to check the state it waited for.
void PumpUntil(const std::function<bool()> &Done, int TimeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!Done() && timer.elapsed() < TimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A wizard made as ShowVideoWizard makes it, with the program folder where the build puts the
// catalogue; not shown unless a test shows it.
class VideoWizardFormats : public testing::Test
{
protected:
    void SetUp() override
    {
        // The DVD list starts the recorder client, which logs its steps.
        FOwnLog = AppLog == nullptr;
        // A log that already exists is left alone here and in TearDown; only the one started by
        // this fixture is closed by it.
        if (FOwnLog)
            AppLogInitialization();
        FSavedFolder = ProgramFolder;
        // Has to be set before the wizard is made, or the catalogue would be looked for in the
        // wrong folder.
        ProgramFolder = testsupport::BinDir() + QLatin1Char('/');
        Wizard = std::make_unique<TFormVideoWizard>(nullptr);
    }
    void TearDown() override
    {
        // The wizard goes first, while the program folder and the log it was working with are
        // still in place.
        Wizard.reset();
        ProgramFolder = FSavedFolder;
        if (FOwnLog)
            AppLogFinalization();
    }

    // Group 0 of a section is its short list, the one shown on the first page. The groups from 1
    // upwards are those offered by the device browser.
    TGroupDevices *ShortList(int32_t Section) const { return PresetDatabase().GetGroup(Section, 0); }
    // Frame size of the preset now chosen on the active device, or an empty string when there is
    // none, so that a comparison fails instead of following a null pointer.
    QString DefaultSize() const
    {
        const TPreset *preset = Wizard->ActiveDevice->GetPreset(Wizard->ActiveDevice->GetDefaultPreset());
        return preset ? preset->OO.FrameSizeToStr() : QString();
    }

    std::unique_ptr<TFormVideoWizard> Wizard;

private:
    QString FSavedFolder;
    bool FOwnLog = false;
};

} // namespace

TEST_F(VideoWizardFormats, EachModeFillsItsListFromTheCatalogue)
{
    // Buttons are named by pointers to members because the wizard is a new object in each test.
    // Titles are held by address, so the text in force at the time of the check is the one
    // compared.
    struct TRow {
        TsSpeedButton *TFormVideoWizard::*Button;
        int32_t Section;
        const QString *ListTitle;
    };
    const TRow rows[] = {
        {&TFormVideoWizard::ButtonMode1, 0, &CAPTION_VW_FORMATS_TITLE_1},
        {&TFormVideoWizard::ButtonMode2, 1, &CAPTION_VW_FORMATS_TITLE_2},
        {&TFormVideoWizard::ButtonMode3, 2, &CAPTION_VW_FORMATS_TITLE_3},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.Section);
        (Wizard.get()->*r.Button)->Click();
        TGroupDevices *group = ShortList(r.Section);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(Wizard->ListBoxFormats->Count(), group->CountDevices());
        // Each row carries the device itself as its object, in the order of the group, so a row
        // number can be used as a device number.
        for (int32_t i = 0; i < group->CountDevices(); ++i)
            EXPECT_EQ(Wizard->ListBoxFormats->Items().Objects(i), group->GetDevice(i));
        // The list's tag holds the mode, counted from 1, while sections count from 0: section 2
        // gives tag 3. Tag 4 stands for DVD mode and 999 for the group list of the browser.
        EXPECT_EQ(Wizard->ListBoxFormats->Tag(), r.Section + 1);
        EXPECT_EQ(Wizard->ListBoxFormats->ItemIndex(), 0);
        EXPECT_EQ(Wizard->ActiveDevice->FullName, group->GetDevice(0)->FullName);
        EXPECT_EQ(Wizard->PageControlModes->ActivePage(), Wizard->PageModeFormat);
        EXPECT_EQ(Wizard->LabelListFormats->Caption(), *r.ListTitle);
        EXPECT_EQ(Wizard->ButtonSave->Caption(), CAPTION_VW_SAVE_TITLE_1);
        EXPECT_TRUE(Wizard->ButtonSave->Enabled());
        EXPECT_TRUE(Wizard->LabelMoreFormats->Visible());
    }
    // The sites list names the own-website entry after the renames and offers its player size.
    Wizard->ButtonMode3->Click();
    TStrings &sites = Wizard->ListBoxFormats->Items();
    const int32_t own = sites.IndexOf(QStringLiteral("Your website"));
    // IndexOf gives -1 for a missing text, and the next steps would then work on no row at all.
    ASSERT_GE(own, 0);
    Wizard->ListBoxFormats->SetItemIndex(own);
    // The test moves the row and then calls the click handler itself; the page follows from the
    // handler. The same pair of calls is used throughout.
    Wizard->ListBoxFormatsClick(Wizard->ListBoxFormats);
    EXPECT_EQ(Wizard->LabelFormatTitle->Caption(), CAPTION_VW_SITES_TITLE_FLV);
    EXPECT_TRUE(Wizard->PanelWebPlayerSize->Visible());

    // Each mode comes back to the row last chosen in it; mode 5 starts on the AVI row.
    Wizard->ButtonMode1->Click();
    // Row 2 is chosen in mode 1, mode 2 is visited, and the return to mode 1 has to land on row 2
    // and not on the first row.
    Wizard->ListBoxFormats->SetItemIndex(2);
    Wizard->ListBoxFormatsClick(Wizard->ListBoxFormats);
    Wizard->ButtonMode2->Click();
    Wizard->ButtonMode1->Click();
    EXPECT_EQ(Wizard->ListBoxFormats->ItemIndex(), 2);
    // A row of -1 leaves the choice to the wizard, whereas a row of 0 or more, as used in later
    // tests, asks for that very row.
    Wizard->SelectMode(5, -1);
    EXPECT_EQ(Wizard->ListBoxFormats->Items()[Wizard->ListBoxFormats->ItemIndex()], QStringLiteral("AVI"));
    EXPECT_EQ(Wizard->ActiveDevice->ShortName, QStringLiteral("AVI"));
    EXPECT_EQ(Wizard->LabelFormatHint->Caption(), CAPTION_VW_INFO_FORMAT_AVI);
}

TEST_F(VideoWizardFormats, QualityRadiosChooseTheDefaultPresetFittedToTheProject)
{
    // The project's shape and length are set before the mode button is clicked, since choosing the
    // mode fits the presets and fills in the labels.
    Wizard->VideoWizardParams.ProjectProportions = 4.0f / 3;
    Wizard->VideoWizardParams.ProjectDurationInMs = 60000;
    Wizard->ButtonMode1->Click();
    ASSERT_EQ(Wizard->ActiveDevice->ShortName, QStringLiteral("MP4"));
    struct TRow {
        TsRadioButton *TFormVideoWizard::*Radio;
        int32_t Preset;
        const char *Info;
    };
    // The widths follow from the frame height and the 4:3 shape: 720 * 4 / 3 = 960 and 1080 * 4 /
    // 3 = 1440. The last figure is the estimated size in megabytes for the 60000 ms set above.
    // "%1" takes the frame rate's unit in the current language.
    const TRow rows[] = {
        {&TFormVideoWizard::ButtonFormatQuality1, 0, "960 x 720, 25 %1  \u2014  19 "},
        {&TFormVideoWizard::ButtonFormatQuality2, 1, "1440 x 1080, 25 %1  \u2014  37 "},
        {&TFormVideoWizard::ButtonFormatQuality3, 2, "1440 x 1080, 25 %1  \u2014  73 "},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.Preset);
        (Wizard.get()->*r.Radio)->SetChecked(true);
        // The radios 1 to 3 stand for the presets 0 to 2; a user preset, when there is one,
        // follows at 3.
        EXPECT_EQ(Wizard->ActiveDevice->GetDefaultPreset(), r.Preset);
        EXPECT_EQ(Wizard->LabelFormatFrameSizeInfo->Caption(),
                  QString::fromUtf8(r.Info).arg(CAPTION_FPS_2) + CAPTION_VW_MB);
    }
    // No user preset has been stored yet, so there is nothing for the manual choice to select.
    EXPECT_FALSE(Wizard->ButtonFormatQualityUser->Visible());
    EXPECT_EQ(Wizard->LabelFormatHint->Caption(), CAPTION_VW_INFO_FORMAT_MP4);
    EXPECT_TRUE(Wizard->ImageFormatHint->Visible());

    // The quality stays with the next row; a device of the devices list keeps its own frame.
    Wizard->ButtonMode2->Click();
    EXPECT_TRUE(Wizard->ButtonFormatQuality3->Checked());
    // The project is still 4:3 here, yet the width stays 1920 where the formats list gave 1440 for
    // the same quality.
    EXPECT_EQ(DefaultSize(), QStringLiteral("1920x1080"));
    // Without proportions a format keeps its frame.
    Wizard->VideoWizardParams.ProjectProportions = -1;
    Wizard->ButtonMode1->Click();
    EXPECT_EQ(DefaultSize(), QStringLiteral("1920x1080"));
}

TEST_F(VideoWizardFormats, TheFrameInfoShowsTheRateTheFilmWillHave)
{
    // A preset that leaves the rate open shows the project's; one that fixes it shows its own.
    Wizard->VideoWizardParams.ProjectFrameRate = QStringLiteral("29.97");
    Wizard->ButtonMode1->Click();
    ASSERT_EQ(Wizard->ActiveDevice->ShortName, QStringLiteral("MP4"));
    // The comma before the rate and the space after it keep the match on the whole number, so
    // 129.97 or 29.970 would not pass.
    EXPECT_TRUE(
        Wizard->LabelFormatFrameSizeInfo->Caption().contains(QStringLiteral(", 29.97 ") + CAPTION_FPS_2))
        << Wizard->LabelFormatFrameSizeInfo->Caption().toStdString();
    // The list shows the short list's devices in order.
    int32_t mpeg = -1;
    // The loop ends at the first match because its condition also asks that nothing has been found
    // yet. Searching by name keeps the test independent of the row's place in the catalogue.
    for (int32_t i = 0; i < ShortList(0)->CountDevices() && mpeg < 0; ++i)
        if (ShortList(0)->GetDevice(i)->FullName == QLatin1String("MPEG-2"))
            mpeg = i;
    ASSERT_GE(mpeg, 0);
    Wizard->ListBoxFormats->SetItemIndex(mpeg);
    Wizard->ListBoxFormatsClick(Wizard->ListBoxFormats);
    // The project still asks for 29.97, so 25 can only come from the preset.
    EXPECT_TRUE(Wizard->LabelFormatFrameSizeInfo->Caption().contains(QStringLiteral(", 25 ") + CAPTION_FPS_2))
        << Wizard->LabelFormatFrameSizeInfo->Caption().toStdString();
}

TEST_F(VideoWizardFormats, ADeviceWithoutPresetsCannotBeSaved)
{
    // The device is added to the catalogue's own list, which takes over ownership. Its raw pointer
    // is not kept; AddDevice returns the row by which it is reached.
    TGroupDevices *group = ShortList(0);
    auto empty = std::make_unique<TDevicePresets>(group);
    empty->ShortName = QStringLiteral("Empty");
    const int32_t row = group->AddDevice(std::move(empty));
    // Mode 1 shows section 0, the section the device was added to.
    Wizard->SelectMode(1, row);
    EXPECT_EQ(Wizard->ActiveDevice->ShortName, QStringLiteral("Empty"));
    EXPECT_FALSE(Wizard->ButtonSave->Enabled());
    EXPECT_FALSE(Wizard->ButtonFormatSettings->Enabled());
    EXPECT_FALSE(Wizard->ButtonFormatQuality2->Enabled());
    // With no preset there is neither a frame nor a rate to show, so the label has to be cleared
    // and not keep the text of the previous device.
    EXPECT_TRUE(Wizard->LabelFormatFrameSizeInfo->Caption().isEmpty());
    // Going back to a device with presets has to undo the disabling, or the page would stay locked
    // after one visit to an empty row.
    Wizard->SelectMode(1, 0);
    EXPECT_TRUE(Wizard->ButtonSave->Enabled());
    EXPECT_TRUE(Wizard->ButtonFormatSettings->Enabled());
}

TEST_F(VideoWizardFormats, DVDModeOffersItsThreeEntriesOnTheDVDDevices)
{
    Wizard->ButtonMode4->Click();
    // The rows of this mode are three things to do with a disc and not three devices; whichever is
    // chosen, the device is a DVD one that depends on the disc type.
    ASSERT_EQ(Wizard->ListBoxFormats->Count(), 3);
    EXPECT_EQ(Wizard->ListBoxFormats->Tag(), 4);
    EXPECT_EQ(Wizard->PageControlModes->ActivePage(), Wizard->PageModeDVD);
    EXPECT_EQ(Wizard->ActiveDevice->SpecLabel, QStringLiteral("dvd-pal"));
    EXPECT_EQ(Wizard->LabelListFormats->Caption(), CAPTION_VW_DVD_TITLE);
    EXPECT_FALSE(Wizard->LabelMoreFormats->Visible());
    EXPECT_EQ(Wizard->LabelDVDHint->Caption(), CAPTION_VW_MEMO_DVD_2);
    // Preset 1 is the middle quality, the one the page calls optimal and starts with.
    EXPECT_EQ(Wizard->ActiveDevice->GetDefaultPreset(), 1);

    // The title and the text of the save button change with each entry, and the burner panel
    // belongs to the first one alone.
    struct TRow {
        const QString *Entry, *Title, *Save;
        bool Burner;
    };
    const TRow rows[] = {
        {&CAPTION_VW_DVD_MODE_1, &CAPTION_VW_DVD_TITLE_MODE_1, &CAPTION_VW_SAVE_TITLE_DVD_1, true},
        {&CAPTION_VW_DVD_MODE_2, &CAPTION_VW_DVD_TITLE_MODE_2, &CAPTION_VW_SAVE_TITLE_DVD_2, false},
        {&CAPTION_VW_DVD_MODE_3, &CAPTION_VW_DVD_TITLE_MODE_3, &CAPTION_VW_SAVE_TITLE_DVD_3, false},
    };
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Wizard->ListBoxFormats->Items()[i], *rows[i].Entry);
        Wizard->ListBoxFormats->SetItemIndex(i);
        Wizard->ListBoxFormatsClick(Wizard->ListBoxFormats);
        EXPECT_EQ(Wizard->LabelDVDTitle->Caption(), *rows[i].Title);
        EXPECT_EQ(Wizard->ButtonSave->Caption(), *rows[i].Save);
        EXPECT_EQ(Wizard->PanelBurner->Visible(), rows[i].Burner);
    }

    // The DVD page has its own set of quality radios, with the same numbering: radio 3 picks
    // preset 2.
    Wizard->ButtonFormatDVDQuality3->SetChecked(true);
    EXPECT_EQ(Wizard->LabelDVDHint->Caption(), CAPTION_VW_MEMO_DVD_3);
    EXPECT_EQ(Wizard->ActiveDevice->GetDefaultPreset(), 2);

    // A user preset on PAL is lost with the switch to NTSC, and manual falls back to optimal.
    TPreset edited(nullptr);
    edited.CopyFrom(Wizard->ActiveDevice->GetPreset(1));
    edited.OO.VideoBitrate = 5000000;
    ASSERT_TRUE(StoreUserPreset(*Wizard->ActiveDevice, *Wizard->ActiveDevice->GetPreset(1), edited));
    Wizard->ButtonFormatDVDQualityUser->SetChecked(true);
    EXPECT_TRUE(Wizard->ButtonFormatDVDQualityUser->Visible());
    // The three shipped presets take 0 to 2, so the stored one comes at 3.
    EXPECT_EQ(Wizard->ActiveDevice->GetDefaultPreset(), 3);
    // The hints describe the shipped qualities, and a manual preset has none.
    EXPECT_FALSE(Wizard->LabelDVDHint->Visible());
    Wizard->ComboBoxDVDType->SetItemIndex(1);
    // The disc type box shares the click handler of the list, with itself as the sender. Item 1 of
    // the box is NTSC.
    Wizard->ListBoxFormatsClick(Wizard->ComboBoxDVDType);
    EXPECT_EQ(Wizard->ActiveDevice->SpecLabel, QStringLiteral("dvd-ntsc"));
    // The NTSC device has no user preset, so the manual radio, which would point at nothing, is
    // left and hidden and the hint returns.
    EXPECT_TRUE(Wizard->ButtonFormatDVDQuality2->Checked());
    EXPECT_FALSE(Wizard->ButtonFormatDVDQualityUser->Visible());
    EXPECT_EQ(Wizard->LabelDVDHint->Caption(), CAPTION_VW_MEMO_DVD_2);
}

TEST_F(VideoWizardFormats, TheBrowserAddsADeviceToItsSectionsShortList)
{
    Wizard->ButtonMode2->Click();
    // Taken before the browser adds its device. As rows count from 0, this number is also the row
    // at which the added device has to appear.
    const int32_t shortCount = Wizard->ListBoxFormats->Count();
    Wizard->LabelMoreFormatsClick(Wizard->LabelMoreFormats);
    const TDatabasePresets &db = PresetDatabase();
    EXPECT_EQ(Wizard->ListBoxFormats->Tag(), 999);
    // One less than the section's groups, because group 0 is the short list itself and is not
    // offered here.
    ASSERT_EQ(Wizard->ListBoxFormats->Count(), db.CountGroups(1) - 1);
    EXPECT_EQ(Wizard->PageControlModes->ActivePage(), Wizard->PageModeList);
    EXPECT_TRUE(Wizard->ButtonBack->Visible());
    EXPECT_FALSE(Wizard->LabelMoreFormats->Visible());
    EXPECT_EQ(Wizard->ButtonSave->Caption(), CAPTION_VW_SAVE_TITLE_3);
    EXPECT_EQ(Wizard->LabelModeListTitle->Caption(), CAPTION_VW_FORMATS_MORE_TITLE_2);

    // The second group's browser; its second device is taken.
    Wizard->ListBoxFormats->SetItemIndex(1);
    Wizard->ListBoxFormatsClick(Wizard->ListBoxFormats);
    // List row 1 stands for group 2, again because group 0 is left out: the group is the row plus
    // one.
    TGroupDevices *group = db.GetGroup(1, 2);
    ASSERT_EQ(Wizard->BrowserDevices->ImageCount(), group->CountDevices());
    EXPECT_EQ(Wizard->BrowserDevices->ImageBottomText(1), group->GetDevice(1)->FullName);
    // Opening a group selects its first picture, so there is a device to take even before the user
    // picks one.
    EXPECT_EQ(Wizard->BrowserDevices->SelectedImage(), 0);
    // The selection comes first, since the double click takes whichever device is selected.
    Wizard->BrowserDevices->SetSelectedImage(1);
    Wizard->BrowserDevicesDblClick(Wizard->BrowserDevices);

    EXPECT_EQ(Wizard->PageControlModes->ActivePage(), Wizard->PageModeFormat);
    ASSERT_EQ(Wizard->ListBoxFormats->Count(), shortCount + 1);
    EXPECT_EQ(Wizard->ListBoxFormats->ItemIndex(), shortCount);
    // The short list refers to the very same device object as the browser's group.
    EXPECT_EQ(Wizard->ListBoxFormats->Items().Objects(shortCount), group->GetDevice(1));
    EXPECT_EQ(Wizard->ActiveDevice->FullName, group->GetDevice(1)->FullName);
    EXPECT_FALSE(Wizard->ButtonBack->Visible());

    // It stays in the devices list across a visit to formats, and never shows there.
    Wizard->ButtonMode1->Click();
    // IndexOfObject gives -1 when no row carries the device; the addition belongs to section 1
    // only, while mode 1 lists section 0.
    EXPECT_EQ(Wizard->ListBoxFormats->Items().IndexOfObject(group->GetDevice(1)), -1);
    Wizard->ButtonMode2->Click();
    EXPECT_EQ(Wizard->ListBoxFormats->Items().IndexOfObject(group->GetDevice(1)), shortCount);
    // The group list opens on its group with the device selected; back returns to the short list.
    Wizard->LabelMoreFormatsClick(Wizard->LabelListFormats);
    // Row 1 is group 2, the group that holds the active device, and so the browser opens where the
    // choice was made and not at the top.
    EXPECT_EQ(Wizard->ListBoxFormats->ItemIndex(), 1);
    EXPECT_EQ(Wizard->BrowserDevices->SelectedImage(), 1);
    Wizard->ButtonBackClick(Wizard->ButtonBack);
    // Tag 2 is the short list of mode 2, from which the browser was opened.
    EXPECT_EQ(Wizard->ListBoxFormats->Tag(), 2);
    EXPECT_EQ(Wizard->PageControlModes->ActivePage(), Wizard->PageModeFormat);

    // Mode 6 opens the format groups at once; DVD mode has no more-link.
    Wizard->ButtonMode1->Click();
    // The browser is entered without passing through the link. It lists the groups of section 0,
    // one fewer than there are because of the short list.
    Wizard->SelectMode(6, -1);
    EXPECT_EQ(Wizard->ListBoxFormats->Tag(), 999);
    EXPECT_EQ(Wizard->ListBoxFormats->Count(), db.CountGroups(0) - 1);
    EXPECT_EQ(Wizard->ButtonSave->Caption(), CAPTION_VW_SAVE_TITLE_2);
    Wizard->ButtonMode4->Click();
    // The handler is called directly although the link is hidden in this mode; it has to leave
    // both the list and the page as they were.
    Wizard->LabelMoreFormatsClick(Wizard->LabelMoreFormats);
    EXPECT_EQ(Wizard->ListBoxFormats->Tag(), 4);
    EXPECT_EQ(Wizard->PageControlModes->ActivePage(), Wizard->PageModeDVD);
}

TEST_F(VideoWizardFormats, ExpertSettingsMakeTheUserPresetTheChoice)
{
    Wizard->ButtonMode1->Click();
    ASSERT_EQ(Wizard->ActiveDevice->CountPresets(), 3);
    // Queued before the settings are opened, because the opening call does not return until the
    // form is closed. The zero timer fires in the event loop that runs meanwhile, when the form
    // exists. A failed ASSERT_NE leaves only this lambda, not the test.
    QTimer::singleShot(0, QCoreApplication::instance(), [wizard = Wizard.get()] {
        ASSERT_NE(FormFormatSettings, nullptr);
        EXPECT_EQ(FormFormatSettings->Owner(), wizard);
        // The film cannot be saved while its settings are still being edited.
        EXPECT_FALSE(wizard->ButtonSave->Enabled());
        // The box takes a number with its unit, so 7000 kilobits a second are stored as 7000 *
        // 1000 = 7000000 bits.
        FormFormatSettings->ComboBoxVideoBitrate->SetText(QStringLiteral("7000 ") + CAPTION_VW_KBIT);
        // Applying closes the form as well, which lets the call that opened it return.
        FormFormatSettings->ButtonApply->Click();
    });
    Wizard->ButtonFormatSettingsClick(Wizard->ButtonFormatSettings);
    ASSERT_EQ(Wizard->ActiveDevice->CountPresets(), 4);
    EXPECT_EQ(Wizard->ActiveDevice->GetDefaultPreset(), 3);
    // A tag of 1 marks the user's own preset among those of the device.
    EXPECT_EQ(Wizard->ActiveDevice->GetPreset(3)->Tag, 1);
    EXPECT_EQ(Wizard->ActiveDevice->GetPreset(3)->OO.VideoBitrate, 7000000);
    EXPECT_TRUE(Wizard->ButtonFormatQualityUser->Checked());
    EXPECT_TRUE(Wizard->ButtonFormatQualityUser->Visible());
    EXPECT_TRUE(Wizard->ButtonSave->Enabled());
    // The global pointer is back to null once the form has closed, so it can be used to tell
    // whether the settings are open.
    EXPECT_EQ(FormFormatSettings, nullptr);

    // A new row drops the user preset and falls back to optimal.
    Wizard->ListBoxFormats->SetItemIndex(1);
    Wizard->ListBoxFormatsClick(Wizard->ListBoxFormats);
    EXPECT_TRUE(Wizard->ButtonFormatQuality2->Checked());
    EXPECT_FALSE(Wizard->ButtonFormatQualityUser->Visible());
}

TEST_F(VideoWizardFormats, FirstPageLooksAsStored)
{
    // Made before the form is shown and kept until the end of the test, so the skin is there while
    // the picture is taken.
    TsSkinManager skin(nullptr);
    // The shape, the project name, the title and the path are all fixed, since differing text or a
    // different frame size would change the picture.
    Wizard->VideoWizardParams.ProjectProportions = 16.0f / 9;
    Wizard->VideoWizardParams.ProjectFileName = QStringLiteral("Holiday");
    Wizard->VideoWizardParams.TitleForm = QStringLiteral("Save video");
    Wizard->EditPath->SetText(QStringLiteral("/home/user/Videos/"));
    Wizard->Show();
    // Waits for the window and for a selected first row. A picture taken earlier could show a page
    // that is not filled in yet; if the time runs out, the comparison below has to catch it.
    PumpUntil([this] { return Wizard->Widget()->isVisible() && Wizard->ListBoxFormats->ItemIndex() == 0; },
              3000);
    // Set once more after the show, so the picture holds this path even if showing the form put
    // another one there.
    Wizard->EditPath->SetText(QStringLiteral("/home/user/Videos/"));
    // Lets the repaint caused by the new text happen before the picture is taken.
    QCoreApplication::processEvents();
    const QImage shot = Wizard->Widget()->grab().toImage();
    Wizard->Hide();
    // Fonts differ a little between machines: a few per cent of the pixels may differ.
    EXPECT_TRUE(testsupport::MatchesReferencePicture(
        shot, QStringLiteral(QV_EXPORT_TEST_DATA "/WizardFirstPage.png"), 32, 0.04));
    // A run that writes the reference has compared nothing, so it ends as skipped and not as
    // passed.
    if (testsupport::UpdatingReferences())
        GTEST_SKIP() << "reference written";
}

TEST_F(VideoWizardFormats, TextsComeFromTheLanguageFile)
{
    // The language is loaded first and new forms are made after it, because the fixture's wizard
    // already exists with the texts in force when it was made.
    LoadLanguageFile(LANG_ENGLISH);
    {
        TFormVideoWizard wizard(nullptr);
        EXPECT_EQ(wizard.ButtonFormatQualityUser->Caption(), QStringLiteral("Manual"));
        EXPECT_EQ(wizard.LabelFormatFrameSize->Caption(), QStringLiteral("Resolution:"));
        EXPECT_EQ(wizard.ButtonFormatSettingsDVD->Caption(), QStringLiteral("Expert settings"));
        // Declared after the wizard that owns it and therefore destroyed before it. The enclosing
        // block ends both forms before the language is switched back.
        TFormFormatSettings settings(&wizard);
        EXPECT_EQ(settings.LabelVideoFrameRate->Caption(), QStringLiteral("Frame rate:"));
        EXPECT_EQ(settings.ButtonApply->Caption(), QStringLiteral("APPLY"));
    }
    LoadLanguageFile(LANG_CUSTOM); // no such file: built-in texts again
}

// A film that keeps its source's picture shows the size it is written at: the source's for a file
// format, a disc's own frame for a disc.
TEST_F(VideoWizardFormats, AFilmThatKeepsItsPictureShowsTheSizeItIsWrittenAt)
{
    // Builds a disc device with a single preset and puts it next to the shipped formats, so both
    // kinds can be chosen in the same mode with the same project.
    TGroupDevices *group = ShortList(0);
    auto disc = std::make_unique<TDevicePresets>(group);
    disc->ShortName = QStringLiteral("Kept frame disc");
    auto preset = std::make_unique<TPreset>(disc.get());
    preset->OO.VideoCodec = QStringLiteral("mpeg2pal");
    preset->OO.TargetType = QStringLiteral("dvd");
    preset->OO.VideoFrameW = 720;
    preset->OO.VideoFrameH = 576;
    preset->OO.VideoFrameRate = QStringLiteral("25");
    disc->AddPreset(std::move(preset));
    // The preset has to be in place before this call, since the device is handed over here and the
    // local pointer is empty afterwards.
    const int32_t discRow = group->AddDevice(std::move(disc));

    Wizard->VideoWizardParams.ProjectProportions = 16.0f / 9;
    // The kept size differs from both the disc's 720x576 and the frames of the shipped presets
    // seen in this list, so the label shows clearly which one it was taken from.
    Wizard->VideoWizardParams.KeptFrameW = 320;
    Wizard->VideoWizardParams.KeptFrameH = 180;
    Wizard->ButtonMode1->Click();
    ASSERT_EQ(Wizard->ActiveDevice->ShortName, QStringLiteral("MP4"));
    // The row is read after the click on the mode, when the list is filled and MP4 has been
    // selected.
    const int32_t mp4Row = Wizard->ListBoxFormats->ItemIndex();
    // A disc shows the frame its preset holds (fitted to the film), not the kept size.
    const struct {
        int32_t Row;
        bool Kept;
    } cases[] = {{mp4Row, true}, {discRow, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Row);
        Wizard->SelectMode(1, c.Row);
        // Worked out anew at each call, because choosing a quality can change the default preset
        // and with it the disc's frame. The preset is read after fitting, so the expected text
        // need not be 720 x 576.
        const auto expected = [&] {
            const TPreset *p = Wizard->ActiveDevice->GetPreset(Wizard->ActiveDevice->GetDefaultPreset());
            return c.Kept ? QStringLiteral("320 x 180, ")
                          : QStringLiteral("%1 x %2, ").arg(p->OO.VideoFrameW).arg(p->OO.VideoFrameH);
        };
        EXPECT_TRUE(Wizard->LabelFormatFrameSizeInfo->Caption().startsWith(expected()))
            << Wizard->LabelFormatFrameSizeInfo->Caption().toStdString();
        // The label has to keep to the rule when the quality changes too, not only when the row is
        // chosen.
        for (TsRadioButton *quality : {Wizard->ButtonFormatQuality1, Wizard->ButtonFormatQuality3}) {
            // The disc device has one preset only, so a quality without a preset behind it may be
            // disabled and is passed over.
            if (!quality->Enabled())
                continue;
            quality->SetChecked(true);
            EXPECT_TRUE(Wizard->LabelFormatFrameSizeInfo->Caption().startsWith(expected()))
                << Wizard->LabelFormatFrameSizeInfo->Caption().toStdString();
        }
    }
}
