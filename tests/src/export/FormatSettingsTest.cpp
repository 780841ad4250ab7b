// The expert settings dialog on its own: controls filled from a preset, typing rules, Apply, the
// logo panel, and the opening routine storing one user preset through a stand-in host.
#include "src/export/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/SkinControls.h"
#include "src/export/WizardFormatRules.h"
#include "src/foundation/StringTable.h"
#include "src/presets/QorvCodecs.h"
#include "src/presets/QorvVideoPresets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qorv;

namespace
{

// One preset in short form. Bit rates are in bits a second while the dialog shows thousands:
// 5000000 appears as 5000.
struct TPresetRow {
    const char *Ext, *Video, *Audio;
    int32_t W, H;
    const char *Rate;
    int32_t VideoBitrate, Channels, SampleRate, AudioBitrate;
};

// Without a device the preset stands alone, which is enough for tests that load it into a dialog
// directly.
std::unique_ptr<TPreset> MakePreset(const TPresetRow &R, TDevicePresets *Device = nullptr)
{
    auto preset = std::make_unique<TPreset>(Device);
    TVideoEncodeParams &oo = preset->OO;
    oo.FileExt = QLatin1String(R.Ext);
    oo.VideoCodec = QLatin1String(R.Video);
    oo.AudioCodec = QLatin1String(R.Audio);
    // The original size is set along with the frame size, because the list of sizes offered also
    // depends on it.
    oo.VideoFrameW = oo.VideoFrameOriginalW = R.W;
    oo.VideoFrameH = oo.VideoFrameOriginalH = R.H;
    oo.VideoFrameRate = QLatin1String(R.Rate);
    oo.VideoBitrate = R.VideoBitrate;
    oo.AudioChannels = R.Channels;
    oo.AudioSampleRate = R.SampleRate;
    oo.AudioBitrate = R.AudioBitrate;
    return preset;
}

// The usual starting point. Tests copy the row and change one value, so that a difference in the
// result comes from that value.
const TPresetRow Mp4 = {"mp4", "h264", "aac", 1920, 1080, "30", 5000000, 2, 44100, 192000};
const TPresetRow DvdPal = {"mpg", "mpeg2pal", "ac3", 720, 576, "25", 6000000, 2, 48000, 192000};

// Builds the text as the bit rate box shows it, with a space and the unit. An empty number gives
// just the space and the unit, which is what the box holds when nothing typed was a digit.
QString Kbit(const char *Number)
{
    return QLatin1String(Number) + QLatin1Char(' ') + CAPTION_VW_KBIT;
}

// The dialog's answer to the owner's choices, recorded.
class TStandInHost : public IFormatSettingsHost
{
public:
    // Three presets alike except for their bit rates of 2000000, 4000000 and 6000000. The default
    // is index 1, so the dialog opens with 4000.
    TStandInHost() : Device(nullptr)
    {
        for (int32_t i = 0; i < 3; ++i) {
            TPresetRow row = Mp4;
            row.VideoBitrate = 2000000 * (i + 1);
            Device.AddPreset(MakePreset(row, &Device));
        }
        Device.SetDefaultPreset(1);
    }
    TCustomForm *SettingsOwner() override { return nullptr; }
    TDevicePresets &SettingsDevice() override { return Device; }
    bool SettingsForDVD() const override { return false; }
    QString SettingsProjectFrameRate() const override { return ProjectRate; }
    // A reference, so the opening routine can hand an accepted logo choice back to the host.
    bool &SettingsLogoActive() override { return LogoActive; }
    const TOnShowLogoEditorEvent &SettingsLogoEditorEvent() const override { return LogoEditor; }
    // This and the next two methods append to one string, so a test checks with a single
    // comparison which calls came and in which order.
    void SettingsOpening() override { Calls += QLatin1String("open;"); }
    void SettingsClosed() override { Calls += QLatin1String("close;"); }
    void SettingsStoredUserPreset() override { Calls += QLatin1String("stored;"); }

    TDevicePresets Device;
    QString ProjectRate = QStringLiteral("25");
    bool LogoActive = false;
    // Empty at first, which means that there is no logo editor.
    TOnShowLogoEditorEvent LogoEditor;
    QString Calls;
};

// Runs Act on the open dialog once its modal loop runs.
void WhileOpen(std::function<void(TFormFormatSettings &)> Act)
{
    // A timer of 0 ms fires when an event loop next runs, here the modal loop of
    // ShowFormatSettings. WhileOpen is therefore called before it, and Act must press a button
    // that closes the dialog, or the loop would not end. Act is copied because this function
    // returns before it runs.
    QTimer::singleShot(0, QCoreApplication::instance(), [Act] {
        // Leaves the lambda if no dialog is open, before the pointer is used.
        ASSERT_NE(FormFormatSettings, nullptr);
        Act(*FormFormatSettings);
    });
}

} // namespace

TEST(FormatSettingsDialog, ControlsShowThePreset)
{
    // A preset and the mode to load it in, followed by the texts and states the controls must then
    // show.
    struct TRow {
        TPresetRow Preset;
        bool DVD;
        const char *Codec, *Size, *Rate, *Bitrate, *Audio, *Sample, *AudioBitrate;
        bool PresetRow, SizeEditable, CodecEnabled;
    };
    // The rows differ in kind: an ordinary preset, a codec with a fixed list of sizes, and a DVD
    // entry with its codec, size and rate locked.
    const TRow rows[] = {
        {Mp4, false, "H.264", "1920x1080", "30", "5000", "AAC", "44100", "192", true, true, true},
        {{"avi", "h263", "mp3", 640, 480, "15", 1000000, 1, 22050, 128000},
         false,
         "H.263",
         // A size the codec does not list falls back to its first.
         "128x96",
         "15",
         "1000",
         "MP3",
         "22050",
         "128",
         false,
         false,
         true},
        {DvdPal, true, "MPEG2 PAL", "720x576", "25", "6000", "AC3", "48000", "192", false, true, false},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.Codec);
        TFormFormatSettings dialog(nullptr);
        // The mode is set before the preset is loaded, the order used throughout these tests.
        dialog.SetDVDMode(r.DVD);
        const auto preset = MakePreset(r.Preset);
        dialog.LoadFromPreset(preset.get());
        // Looks for the codec's name inside the text, without regard to case, so the entry may say
        // more than the name.
        EXPECT_TRUE(dialog.ComboBoxVideoCodec->Text().contains(QLatin1String(r.Codec), Qt::CaseInsensitive))
            << dialog.ComboBoxVideoCodec->Text().toStdString();
        EXPECT_EQ(dialog.ComboBoxVideoCodec->Enabled(), r.CodecEnabled);
        EXPECT_EQ(dialog.ComboBoxVideoFrameSize->Text(), QLatin1String(r.Size));
        EXPECT_EQ(dialog.ComboBoxVideoFrameSize->Enabled(), !r.DVD);
        // csDropDown is the style that lets the user type. The H.263 row expects it to be off,
        // since that codec takes sizes from its list only.
        EXPECT_EQ(dialog.ComboBoxVideoFrameSize->Style() == csDropDown, r.SizeEditable);
        EXPECT_TRUE(dialog.ComboBoxVideoFrameRate->Text().startsWith(QLatin1String(r.Rate)));
        EXPECT_EQ(dialog.ComboBoxVideoFrameRate->Enabled(), !r.DVD);
        EXPECT_EQ(dialog.ComboBoxVideoBitrate->Text(), Kbit(r.Bitrate));
        EXPECT_EQ(dialog.PanelVideoPreset->Visible(), r.PresetRow);
        EXPECT_TRUE(dialog.ComboBoxAudioCodec->Text().contains(QLatin1String(r.Audio), Qt::CaseInsensitive));
        EXPECT_TRUE(dialog.ComboBoxAudioFrequency->Text().startsWith(QLatin1String(r.Sample)));
        EXPECT_TRUE(dialog.ComboBoxAudioBitrate->Text().startsWith(QLatin1String(r.AudioBitrate)));
        // The list begins with one channel, so the index is the channel count less one: mono gives
        // 0 and stereo 1.
        EXPECT_EQ(dialog.ComboBoxAudioMode->ItemIndex(), r.Preset.Channels - 1);
    }
}

TEST(FormatSettingsDialog, TypedValuesAreStoredOnApply)
{
    struct TRow {
        const char *SizeTyped, *BitrateTyped;
        const char *SizeShown, *BitrateShown;
        int32_t W, H, VideoBitrate;
    };
    // In the first row the star becomes an x and the blank is dropped. The box keeps 1000x562
    // while the stored height is 564, the next multiple of 4, and 2500 is stored as 2500000.
    const TRow rows[] = {
        {"1000*562", "2 500", "1000x562", "2500", 1000, 564, 2500000},
        // An unreadable size is stored as 640x480; a bit rate without digits keeps the old one.
        {"x", "kbit", "x", "", 640, 480, 5000000},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.SizeTyped);
        TFormFormatSettings dialog(nullptr);
        const auto preset = MakePreset(Mp4);
        dialog.LoadFromPreset(preset.get());
        dialog.ComboBoxVideoFrameSize->SetText(QLatin1String(r.SizeTyped));
        // The handler is called by hand after SetText, so the check does not depend on whether
        // setting the text from code raises the event.
        dialog.ComboBoxVideoFrameSizeChange(dialog.ComboBoxVideoFrameSize);
        EXPECT_EQ(dialog.ComboBoxVideoFrameSize->Text(), QLatin1String(r.SizeShown));
        dialog.ComboBoxVideoBitrate->SetText(QLatin1String(r.BitrateTyped));
        dialog.ComboBoxVideoBitrateChange(dialog.ComboBoxVideoBitrate);
        EXPECT_EQ(dialog.ComboBoxVideoBitrate->Text(), Kbit(r.BitrateShown));
        dialog.ButtonApplyClick(dialog.ButtonApply);
        EXPECT_EQ(dialog.ModalResult(), mrOk);
        EXPECT_EQ(dialog.Preset->OO.VideoFrameW, r.W);
        EXPECT_EQ(dialog.Preset->OO.VideoFrameH, r.H);
        EXPECT_EQ(dialog.Preset->OO.VideoBitrate, r.VideoBitrate);
        // From here on the fields that nobody touched: Apply writes the whole form back and must
        // not alter them.
        EXPECT_EQ(dialog.Preset->OO.AudioChannels, 2);
        EXPECT_EQ(dialog.Preset->OO.AudioSampleRate, 44100);
        EXPECT_EQ(dialog.Preset->OO.AudioBitrate, 192000);
        EXPECT_EQ(dialog.Preset->OO.VideoFrameRate, QStringLiteral("30"));
    }
}

TEST(FormatSettingsDialog, TheCaretStaysAmongTheKeptCharacters)
{
    TFormFormatSettings dialog(nullptr);
    const auto preset = MakePreset(Mp4);
    dialog.LoadFromPreset(preset.get());
    // Caret counts characters before the handler cleans the text, CaretAfter those that remain to
    // its left.
    struct TRow {
        TsComboBox *Box;
        void (TFormFormatSettings::*Change)(TObject *);
        const char *Typed;
        int Caret;
        int CaretAfter;
    };
    // In the first row the caret stands after "12a8", and without the letter three characters
    // remain. In the second it stands after "2 5", which becomes "25", so it moves to 2 and stays
    // in front of the unit.
    const TRow rows[] = {
        {dialog.ComboBoxVideoFrameSize, &TFormFormatSettings::ComboBoxVideoFrameSizeChange, "12a80*7", 4, 3},
        {dialog.ComboBoxVideoBitrate, &TFormFormatSettings::ComboBoxVideoBitrateChange, "2 5", 3, 2},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.Typed);
        // The caret belongs to the Qt line edit inside the combo box. A box that cannot be edited
        // has none, hence the check for null.
        QLineEdit *edit = qobject_cast<QComboBox *>(r.Box->Widget())->lineEdit();
        ASSERT_NE(edit, nullptr);
        r.Box->SetText(QLatin1String(r.Typed));
        // Placed after the text is set, since setting a text moves the caret to its end.
        edit->setCursorPosition(r.Caret);
        (dialog.*r.Change)(r.Box);
        EXPECT_EQ(edit->cursorPosition(), r.CaretAfter);
    }
    EXPECT_EQ(dialog.ComboBoxVideoFrameSize->Text(), QStringLiteral("1280x7"));
}

TEST(FormatSettingsDialog, AnOpenRateShowsTheProjectsAndStaysOpenUnlessChanged)
{
    struct TRow {
        const char *Project, *Shown;
        // Another rate picked before Apply; none keeps the shown one.
        const char *Picked, *Stored;
    };
    const TRow rows[] = {
        {"25", "25", nullptr, ""},
        {"29.97", "29.97", nullptr, ""},
        // A project rate the codec does not list shows the nearest one.
        {"26", "25", nullptr, ""},
        {"25", "25", "50", "50"},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.Project);
        TFormFormatSettings dialog(nullptr);
        dialog.ProjectFrameRate = QLatin1String(r.Project);
        TPresetRow open = Mp4;
        // An empty rate marks the preset as open, meaning that it follows the project.
        open.Rate = "";
        const auto preset = MakePreset(open);
        dialog.LoadFromPreset(preset.get());
        // Compares just the number, so a unit in the shown text does not matter.
        EXPECT_EQ(NumberCharsOf(dialog.ComboBoxVideoFrameRate->Text()), QLatin1String(r.Shown));
        if (r.Picked != nullptr) {
            const int32_t index = dialog.ComboBoxVideoFrameRate->Items().IndexOf(QLatin1String(r.Picked));
            // IndexOf gives -1 for a rate the list lacks. The test stops there and prints the list
            // instead of selecting nothing.
            ASSERT_GE(index, 0) << dialog.ComboBoxVideoFrameRate->Items().Text().toStdString();
            dialog.ComboBoxVideoFrameRate->SetItemIndex(index);
        }
        dialog.ButtonApplyClick(dialog.ButtonApply);
        // For an open preset the rate on display is only a suggestion. It is stored as empty
        // unless another was picked, so the preset goes on following the project.
        EXPECT_EQ(dialog.Preset->OO.VideoFrameRate, QLatin1String(r.Stored));
    }

    // A preset with a rate of its own shows it, whatever the project's.
    TFormFormatSettings dialog(nullptr);
    dialog.ProjectFrameRate = QStringLiteral("25");
    const auto preset = MakePreset(Mp4);
    dialog.LoadFromPreset(preset.get());
    EXPECT_EQ(NumberCharsOf(dialog.ComboBoxVideoFrameRate->Text()), QStringLiteral("30"));
}

TEST(FormatSettingsOpening, ThePresetsOpenRateIsTheProjectsAndApplyStoresNothing)
{
    TStandInHost host;
    host.ProjectRate = QStringLiteral("29.97");
    // All three presets are opened, so the result does not hang on which of them is the default.
    for (int32_t i = 0; i < host.Device.CountPresets(); ++i)
        host.Device.GetPreset(i)->OO.VideoFrameRate.clear();
    QString shown;
    // Capturing shown by reference works because ShowFormatSettings returns only after the lambda
    // has closed the dialog.
    WhileOpen([&shown](TFormFormatSettings &d) {
        shown = d.ComboBoxVideoFrameRate->Text();
        d.ButtonApply->Click();
    });
    EXPECT_EQ(ShowFormatSettings(host), mrOk);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("29.97"))) << shown.toStdString();
    // Showing the project's rate does not count as a change: still three presets, and no "stored;"
    // among the calls.
    EXPECT_EQ(host.Device.CountPresets(), 3);
    EXPECT_EQ(host.Calls, QStringLiteral("open;close;"));
}

TEST(FormatSettingsDialog, DVDEntriesKeepCodecSizeAndRateYetWriteThem)
{
    TFormFormatSettings dialog(nullptr);
    dialog.SetDVDMode(true);
    auto preset = MakePreset(DvdPal);
    // Written in capitals on purpose: the codec has to be found regardless of case, and Apply
    // stores the lower-case name.
    preset->OO.VideoCodec = QStringLiteral("MPEG2PAL");
    dialog.LoadFromPreset(preset.get());
    // Codec, size and rate are disabled in this mode, yet Apply must still write them.
    dialog.ButtonApplyClick(dialog.ButtonApply);
    EXPECT_EQ(dialog.Preset->OO.VideoCodec, QStringLiteral("mpeg2pal"));
    EXPECT_EQ(dialog.Preset->OO.VideoFrameW, 720);
    EXPECT_EQ(dialog.Preset->OO.VideoFrameH, 576);
    EXPECT_EQ(dialog.Preset->OO.VideoFrameRate, QStringLiteral("25"));
    EXPECT_EQ(dialog.Preset->OO.AudioCodec, QStringLiteral("ac3"));
}

TEST(FormatSettingsDialog, WideOriginalsAreOffered4KSizesWithoutChangingTheCodec)
{
    TFormFormatSettings dialog(nullptr);
    // The original is wider than 1920 while the codec has no 4K support of its own, so the large
    // sizes can only come from the original.
    TPresetRow row = {"avi", "divx", "mp3", 2560, 1440, "25", 8000000, 2, 44100, 192000};
    const auto preset = MakePreset(row);
    dialog.LoadFromPreset(preset.get());
    const QStringList sizes = dialog.ComboBoxVideoFrameSize->Items().ToQStringList();
    EXPECT_TRUE(sizes.contains(QStringLiteral("2560x1440")));
    EXPECT_TRUE(sizes.contains(QStringLiteral("3840x2160")));
    EXPECT_EQ(dialog.ComboBoxVideoFrameSize->Text(), QStringLiteral("2560x1440"));
    // Each entry of the codec list carries its TVideoCodec as the attached object, which is what
    // makes this cast valid.
    auto *codec = static_cast<TVideoCodec *>(
        dialog.ComboBoxVideoCodec->Items().Objects(dialog.ComboBoxVideoCodec->ItemIndex()));
    ASSERT_NE(codec, nullptr);
    EXPECT_FALSE(codec->Support4K);

    row.W = 1920;
    row.H = 1080;
    const auto narrow = MakePreset(row);
    // The same dialog is loaded again, so this also shows that the list of sizes is rebuilt and
    // the 4K entries do not linger.
    dialog.LoadFromPreset(narrow.get());
    EXPECT_FALSE(
        dialog.ComboBoxVideoFrameSize->Items().ToQStringList().contains(QStringLiteral("3840x2160")));
}

TEST(FormatSettingsDialog, TheLogoPanelNeedsAnEditor)
{
    for (const bool withEditor : {false, true}) {
        SCOPED_TRACE(withEditor);
        TFormFormatSettings dialog(nullptr);
        int32_t calls = 0;
        TOnShowLogoEditorEvent editor;
        if (withEditor)
            editor = [&calls](TObject *, bool &Active) {
                ++calls;
                Active = true;
            };
        dialog.SetLogoParams(false, editor);
        dialog.SetBounds(100, 100, 674, 414);
        // The space given up without an editor is the group's height and a gap of 12. It is
        // measured before FormActivate, which may hide the group.
        const int32_t lost = dialog.GroupLogo->Height() + 12;
        // Activated twice because a window can be activated many times, and the dialog must shrink
        // only at the first.
        dialog.FormActivate(&dialog);
        dialog.FormActivate(&dialog);
        EXPECT_EQ(dialog.GroupLogo->Visible(), withEditor);
        EXPECT_EQ(dialog.Height(), withEditor ? 414 : 414 - lost);
        // The top moves down by half of what the height lost, so the middle stays in place. With a
        // loss of 100 the height would go from 414 to 314 and the top from 100 to 150.
        EXPECT_EQ(dialog.Top(), withEditor ? 100 : 100 + lost / 2);

        // Checking the box opens the editor; the box's state becomes the choice.
        dialog.CheckBoxLogo->SetChecked(true);
        // Without an editor the box can still be ticked from code. Nothing is called then, and the
        // tick alone sets LogoActive.
        EXPECT_EQ(calls, withEditor ? 1 : 0);
        EXPECT_TRUE(dialog.LogoActive);
        dialog.CheckBoxLogo->SetChecked(false);
        EXPECT_FALSE(dialog.LogoActive);
    }
}

TEST(FormatSettingsOpening, ApplyStoresOneUserPresetAndCancelNothing)
{
    TStandInHost host;
    // Apply with nothing changed leaves the entry alone.
    WhileOpen([](TFormFormatSettings &d) { d.ButtonApply->Click(); });
    EXPECT_EQ(ShowFormatSettings(host), mrOk);
    EXPECT_EQ(host.Device.CountPresets(), 3);
    EXPECT_EQ(host.Calls, QStringLiteral("open;close;"));
    // The global pointer is null again once the dialog is gone, and WhileOpen depends on it to
    // tell whether one is open.
    EXPECT_EQ(FormFormatSettings, nullptr);

    // A change becomes the user preset; a second change reuses it.
    for (const char *bitrate : {"7000", "9000"}) {
        host.Calls.clear();
        WhileOpen([bitrate](TFormFormatSettings &d) {
            // Both runs start from the default preset's 4000, not from the 7000 stored by the
            // first.
            EXPECT_EQ(d.ComboBoxVideoBitrate->Text(), Kbit("4000"));
            d.ComboBoxVideoBitrate->SetText(Kbit(bitrate));
            d.ButtonApply->Click();
        });
        EXPECT_EQ(ShowFormatSettings(host), mrOk);
        ASSERT_EQ(host.Device.CountPresets(), 4);
        // The user preset is added after the three at 0 to 2 and is marked by its Tag of 1. The
        // second run finds it and overwrites it with 9000, so the count stays at 4.
        EXPECT_EQ(host.Device.GetPreset(3)->Tag, 1);
        EXPECT_EQ(host.Device.GetPreset(3)->OO.VideoBitrate, QString::fromLatin1(bitrate).toInt() * 1000);
        EXPECT_EQ(host.Calls, QStringLiteral("open;stored;close;"));
        // The test's host leaves the default where it was: the next run edits the same preset.
        host.Device.SetDefaultPreset(1);
    }

    // The title's close button cancels: nothing stored, the logo choice unchanged.
    host.Calls.clear();
    // The editor stays set for the last run of the test as well.
    host.LogoEditor = [](TObject *, bool &Active) { Active = true; };
    WhileOpen([](TFormFormatSettings &d) {
        d.CheckBoxLogo->SetChecked(true);
        d.ComboBoxVideoBitrate->SetText(Kbit("100"));
        d.ButtonClose->Click();
    });
    EXPECT_EQ(ShowFormatSettings(host), mrCancel);
    EXPECT_FALSE(host.LogoActive);
    // Still the 9000 from the loop: the 100 typed before closing went nowhere.
    EXPECT_EQ(host.Device.GetPreset(3)->OO.VideoBitrate, 9000000);
    EXPECT_EQ(host.Calls, QStringLiteral("open;close;"));

    // With an editor, Apply hands the logo choice back.
    WhileOpen([](TFormFormatSettings &d) {
        d.CheckBoxLogo->SetChecked(true);
        d.ButtonApply->Click();
    });
    EXPECT_EQ(ShowFormatSettings(host), mrOk);
    // The choice arrives through the reference that SettingsLogoActive returned.
    EXPECT_TRUE(host.LogoActive);
}
