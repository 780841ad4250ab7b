// The clip panel's committed changes are an undo step each: a volume typed and taken with Enter
// stays its own step when the next change of the panel comes while the focus is still in the edit;
// Apply to all photos is one step, together with the length typed just before it.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/clipeditors/panel/BackgroundSection.h"
#include "src/clipeditors/panel/DurationSection.h"
#include "src/clipeditors/panel/EnhanceSection.h"
#include "src/clipeditors/panel/FiltersSection.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/clipeditors/panel/ImageSection.h"
#include "src/clipeditors/panel/SoundSection.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/SpinEdits.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/VideoItem.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/EditWalkSupport.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <functional>
#include <vector>

using testsupport::AddFilesAndWait;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::TModalAnswers;

namespace
{

TVideoItem &Clip(TMainForm &F)
{
    return *Model(F).FrameList()->GetFrame(0)->DataPointer();
}

bool Sharpened(const TVideoItem &Item)
{
    return Item.UpdateVideo.SharpnessFilter.FilterType != 0;
}

bool Flipped(const TVideoItem &Item)
{
    bool horizontal = false, vertical = false;
    Item.GetFlips(horizontal, vertical);
    return horizontal;
}

TEST_F(MainWindowTest, AVolumeTakenWithEnterIsAStepOfItsOwnBeforeThePanelsNextChange)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    const struct {
        const char *Name;
        std::function<void(TFormOptions &)> Edit;
        std::function<bool(const TVideoItem &)> Done;
    } cases[] = {
        {"a sharpening choice",
         [](TFormOptions &p) {
             p.ShowCategory(TOptionsCategory::Improvement);
             TsComboBox *box = static_cast<TFiltersSection &>(*p.Filters).SharpnessBox;
             box->OnEnter(box);
             box->SetItemIndex(1);
             box->OnChange(box);
         },
         Sharpened},
        {"mute", [](TFormOptions &p) { p.Sound->SpeedButtonMute->OnClick(p.Sound->SpeedButtonMute); },
         [](const TVideoItem &i) { return i.Mute; }},
        {"mirrored",
         [](TFormOptions &p) {
             static_cast<TBackgroundSection &>(*p.Background).CheckBoxHFlip->SetChecked(true);
         },
         Flipped},
        {"stabilisation",
         [](TFormOptions &p) {
             p.ShowCategory(TOptionsCategory::Improvement);
             static_cast<TEnhanceSection &>(*p.Enhance).VideoStabFilterBox->SetChecked(true);
         },
         [](const TVideoItem &i) { return i.UpdateVideo.VideoStabFilter == 1; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {media->Clip}, 1));
        f.ClearHistory();
        Model(f).SelectFrame(0, false, false);
        OpenClipOptions(f, TOptionsCategory::General);
        ASSERT_TRUE(f.ClipOptions().Visible());
        TFormOptions &panel = *f.ClipOptions().Panel();
        const double before = Clip(f).GainVolume;

        // Typed and taken with Enter; the focus stays in the edit.
        TsWzDecimalSpinEdit *volume = panel.Sound->EditAudioVolumePrc;
        volume->OnEnter(volume);
        volume->SetText(QStringLiteral("60"));
        uint16_t key = VK_RETURN;
        volume->OnKeyDown(volume, key, TShiftState{});
        const double typed = Clip(f).GainVolume;
        ASSERT_NE(typed, before);
        ASSERT_FALSE(c.Done(Clip(f)));

        c.Edit(panel);
        ASSERT_TRUE(c.Done(Clip(f)));
        ASSERT_DOUBLE_EQ(Clip(f).GainVolume, typed);

        f.SpeedButtonUndoClick();
        EXPECT_FALSE(c.Done(Clip(f))) << "the second change was not undone";
        EXPECT_DOUBLE_EQ(Clip(f).GainVolume, typed) << "one Undo took the volume back too";
        f.SpeedButtonUndoClick();
        EXPECT_DOUBLE_EQ(Clip(f).GainVolume, before);
        EXPECT_FALSE(c.Done(Clip(f)));
        EXPECT_FALSE(f.History()->Locked());
        Form.reset();
    }
}

int32_t SharpnessType(const TVideoItem &Item)
{
    return int32_t(Item.UpdateVideo.SharpnessFilter.FilterType);
}

// A change of the panel that came without its field's enter (an arrow of the volume edit, which
// takes no focus; a choice in a box that kept the focus past another step) is a step of its own,
// never a part of the step before it.
TEST_F(MainWindowTest, AChangeAfterAnotherStepWithoutItsFieldsEnterIsAStepOfItsOwn)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    const auto choose = [](TFormOptions &p, int32_t Index) {
        TsComboBox *box = static_cast<TFiltersSection &>(*p.Filters).SharpnessBox;
        box->SetItemIndex(Index);
        box->OnChange(box);
    };
    const struct {
        const char *Name;
        // The first change, then the second; the state each leaves, read back after the Undo.
        std::function<void(TFormOptions &)> First, Second;
        std::function<std::pair<double, int32_t>(const TVideoItem &)> State;
    } cases[] = {
        {"a sharpening chosen in its box, then the volume raised with the edit's arrow",
         [&](TFormOptions &p) {
             p.ShowCategory(TOptionsCategory::Improvement);
             TsComboBox *box = static_cast<TFiltersSection &>(*p.Filters).SharpnessBox;
             box->OnEnter(box);
             choose(p, 1);
         },
         [](TFormOptions &p) { p.Sound->EditAudioVolumePrc->UpClick(); },
         [](const TVideoItem &i) { return std::pair(i.GainVolume, SharpnessType(i)); }},
        {"mute, then another sharpening in the box that kept the focus",
         [&](TFormOptions &p) {
             p.ShowCategory(TOptionsCategory::Improvement);
             TsComboBox *box = static_cast<TFiltersSection &>(*p.Filters).SharpnessBox;
             box->OnEnter(box);
             choose(p, 1);
             p.Sound->SpeedButtonMute->OnClick(p.Sound->SpeedButtonMute);
         },
         [&](TFormOptions &p) { choose(p, 2); },
         [](const TVideoItem &i) { return std::pair(i.Mute ? 1.0 : 0.0, SharpnessType(i)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {media->Clip}, 1));
        f.ClearHistory();
        Model(f).SelectFrame(0, false, false);
        OpenClipOptions(f, TOptionsCategory::General);
        ASSERT_TRUE(f.ClipOptions().Visible());
        TFormOptions &panel = *f.ClipOptions().Panel();
        const auto start = c.State(Clip(f));
        c.First(panel);
        const auto first = c.State(Clip(f));
        c.Second(panel);
        const auto second = c.State(Clip(f));
        ASSERT_NE(second, first);
        f.SpeedButtonUndoClick();
        EXPECT_EQ(c.State(Clip(f)), first) << "one Undo took back more than the second change";
        while (f.CanUndo())
            f.SpeedButtonUndoClick();
        EXPECT_EQ(c.State(Clip(f)), start);
        EXPECT_FALSE(f.History()->Locked());
        Form.reset();
    }
}

// Keys typed into the widget that has the focus, as the keyboard sends them.
void TypeIntoFocus(const QString &Text)
{
    for (const QChar c : Text) {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// Focus moved as a click moves it; false when the window would not give it.
bool ClickFocus(TWinControl &Control)
{
    Control.Widget()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == Control.Widget() || Control.Widget()->isAncestorOf(focus));
}

// The same two changes with the focus going where a user's clicks take it: the volume typed into
// its edit, the other category opened, "Crisp focus" chosen in the sharpening box.
TEST_F(MainWindowTest, AVolumeTypedAndASharpeningChosenAsAUserDoesAreTwoSteps)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    TMainForm &f = Make();
    testsupport::FindNamed<TTimer>(f, "TimerStart")->SetEnabled(false);
    f.Show();
    testsupport::FindNamed<TTimer>(f, "TimerStart")->SetEnabled(false);
    testsupport::FindNamed<TTimer>(f, "TimerLoadBkp")->SetEnabled(false);
    f.Widget()->activateWindow();
    const QDeadlineTimer deadline(3000);
    while (Screen->ActiveForm() != &f && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(AddFilesAndWait(f, {media->Clip}, 1));
    f.ClearHistory();
    Model(f).SelectFrame(0, false, false);
    OpenClipOptions(f, TOptionsCategory::General);
    ASSERT_TRUE(f.ClipOptions().Visible());
    TFormOptions &panel = *f.ClipOptions().Panel();
    const double before = Clip(f).GainVolume;

    TsWzDecimalSpinEdit *volume = panel.Sound->EditAudioVolumePrc;
    if (!ClickFocus(*volume))
        GTEST_SKIP() << "the window gets no focus here";
    volume->SelectAll();
    TypeIntoFocus(QStringLiteral("60"));
    const double typed = Clip(f).GainVolume;
    ASSERT_NE(typed, before);

    panel.ShowCategory(TOptionsCategory::Improvement);
    QApplication::processEvents();
    TsComboBox *box = static_cast<TFiltersSection &>(*panel.Filters).SharpnessBox;
    ASSERT_TRUE(ClickFocus(*box));
    auto *combo = qobject_cast<QComboBox *>(box->Widget());
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    ASSERT_TRUE(Sharpened(Clip(f)));

    f.SpeedButtonUndoClick();
    EXPECT_FALSE(Sharpened(Clip(f))) << "the sharpening was not undone";
    EXPECT_DOUBLE_EQ(Clip(f).GainVolume, typed) << "one Undo took the volume back too";
    f.SpeedButtonUndoClick();
    EXPECT_DOUBLE_EQ(Clip(f).GainVolume, before);
    EXPECT_FALSE(f.History()->Locked());
}

std::vector<int64_t> Lengths(TMainForm &F)
{
    std::vector<int64_t> r;
    for (int32_t i = 0; i < Model(F).FrameList()->Count(); ++i)
        r.push_back(Model(F).FrameList()->GetFrame(i)->DataPointer()->Duration);
    return r;
}

TEST_F(MainWindowTest, ApplyToAllPhotosIsOneUndoStep)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "a length typed first" : "the selected photo's own length");
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {media->Jpeg, media->Png, media->Jpeg}, 3));
        TTimeLineModel &m = Model(f);
        m.SelectFrame(0, false, false);
        OpenClipOptions(f, TOptionsCategory::General);
        ASSERT_TRUE(f.ClipOptions().Visible());
        TDurationSection &d = *f.ClipOptions().Panel()->Duration;
        const std::vector<int64_t> original = Lengths(f);
        f.ClearHistory();
        if (typed) {
            TsWzDecimalSpinEdit *edit = d.DecimalSpinEditLength;
            edit->OnEnter(edit);
            edit->SetText(QStringLiteral("3"));
            edit->OnExit(edit);
        } else {
            f.ClearHistory();
            // Another length on the second photo, set without a step.
            m.FrameList()->GetFrame(1)->DataPointer()->Duration = 2000;
            m.FrameList()->GetFrame(1)->SetDuration(2000);
            f.ClipOptions().Panel()->RefrOptions();
        }
        const std::vector<int64_t> before = Lengths(f);
        const int32_t steps = f.History()->Count();
        ASSERT_TRUE(d.ButtonApplyAllPhotos->Enabled());
        d.ButtonApplyAllPhotos->Click();
        const std::vector<int64_t> after = Lengths(f);
        EXPECT_EQ(after, std::vector<int64_t>(3, before[0]));
        // The typed length given to all photos is one change with its typing.
        EXPECT_EQ(f.History()->Count(), steps + (typed ? 0 : 1));
        f.SpeedButtonUndoClick();
        EXPECT_EQ(Lengths(f), typed ? original : before);
        EXPECT_FALSE(f.CanUndo());
        Form.reset();
    }
}

// A picture layer selected in the preview and starting in a stretch that Apply to all photos gives
// up: the layer goes with the user's Yes, and its selection with it, while the clip's own panel
// (the one clicked) stays open and usable.
TEST_F(MainWindowTest, ApplyToAllPhotosTakingTheSelectedLayerKeepsThePanelOpen)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    TMainForm &f = Make();
    f.FormShow(nullptr);
    ASSERT_TRUE(AddFilesAndWait(f, {media->Jpeg, media->Png, media->Jpeg}, 3));
    TTimeLineModel &m = Model(f);
    // The first photo 1 s long, the second as long as it came: Apply to all gives up its end.
    m.SelectFrame(0, false, false);
    OpenClipOptions(f, TOptionsCategory::General);
    ASSERT_TRUE(f.ClipOptions().Visible());
    editwalk::TypeClipLength(f, 1);
    f.ClipOptions().Close();
    const TVideoItem *second = m.FrameList()->GetFrame(1)->DataPointer();
    ASSERT_EQ(m.FrameList()->GetFrame(0)->DataPointer()->Duration, 1000);
    ASSERT_GT(second->Duration, 1500);
    f.AddFilesToLayers({media->Jpeg}, second->time_offset_us / 1000 + second->Duration - 300);
    ASSERT_EQ(m.LayersList()->Count(), 1);
    TLayerTrack *layer = m.LayersList()->GetLayer(0);
    layer->SetSelect(true);
    f.LayerView()->View()->SelectLayer(layer->GetVyqLayerFromIndex(0), false);
    ASSERT_NE(f.LayerView()->GetActiveLayer(), nullptr);
    m.SelectFrame(0, false, false);
    OpenClipOptions(f, TOptionsCategory::General);
    ASSERT_TRUE(f.ClipOptions().Visible());
    f.ClearHistory();
    TDurationSection &d = *f.ClipOptions().Panel()->Duration;
    ASSERT_TRUE(d.ButtonApplyAllPhotos->Enabled());
    {
        TModalAnswers answers;
        answers.Box(IDYES);
        d.ButtonApplyAllPhotos->Click();
    }
    EXPECT_EQ(Lengths(f), std::vector<int64_t>(3, 1000));
    EXPECT_EQ(m.LayersList()->Count(), 0);
    EXPECT_TRUE(f.ClipOptions().Visible());
    f.SpeedButtonUndoClick();
    EXPECT_EQ(m.LayersList()->Count(), 1);
    EXPECT_FALSE(f.CanUndo());
}

// A length typed that is the photo's own changes nothing and leaves no undo step: an Undo after it
// would seem to do nothing.
TEST_F(MainWindowTest, APhotosOwnLengthTypedLeavesNoUndoStep)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    TMainForm &f = Make();
    f.FormShow(nullptr);
    ASSERT_TRUE(AddFilesAndWait(f, {media->Jpeg, media->Png}, 2));
    TTimeLineModel &m = Model(f);
    m.SelectFrame(0, false, false);
    OpenClipOptions(f, TOptionsCategory::General);
    ASSERT_TRUE(f.ClipOptions().Visible());
    const auto typed = [&](double Seconds) { editwalk::TypeClipLength(f, Seconds); };
    typed(3);
    ASSERT_EQ(m.FrameList()->GetFrame(0)->DataPointer()->Duration, 3000);
    // Undo and Redo between: the typing after them is a spell of its own.
    f.SpeedButtonUndoClick();
    f.SpeedButtonRedoClick();
    ASSERT_EQ(m.FrameList()->GetFrame(0)->DataPointer()->Duration, 3000);
    const int32_t steps = f.History()->Count(), index = f.History()->HistoryIndex();
    typed(3);
    EXPECT_EQ(f.History()->Count(), steps);
    EXPECT_EQ(f.History()->HistoryIndex(), index);
    // The one Undo takes the length typed before back.
    f.SpeedButtonUndoClick();
    EXPECT_NE(m.FrameList()->GetFrame(0)->DataPointer()->Duration, 3000);
    // A change after it is a step of its own again.
    f.SpeedButtonRedoClick();
    typed(4);
    EXPECT_EQ(m.FrameList()->GetFrame(0)->DataPointer()->Duration, 4000);
    f.SpeedButtonUndoClick();
    EXPECT_EQ(m.FrameList()->GetFrame(0)->DataPointer()->Duration, 3000);
}

} // namespace

// A brightness of 20 typed in the panel and taken with its Apply button, the edit left first or
// still holding the focus: one step, whose Undo takes back the brightness and the effect stack the
// panel stores with it.
TEST_F(MainWindowTest, ABrightnessTypedAndAppliedIsOneUndoStep)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    for (const bool leftFirst : {true, false}) {
        SCOPED_TRACE(leftFirst ? "the edit left before Apply" : "Apply with the focus in the edit");
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {media->Jpeg, media->Png}, 2));
        Model(f).SelectFrame(0, false, false);
        OpenClipOptions(f, TOptionsCategory::Quality);
        ASSERT_TRUE(f.ClipOptions().Visible());
        TFormOptions &panel = *f.ClipOptions().Panel();
        f.ClearHistory();
        const QString effects = Clip(f).EffectsData;
        TsWzDecimalSpinEdit *edit = static_cast<TImageSection &>(*panel.Image).EditBrightnessMain;
        edit->OnEnter(edit);
        edit->SetText(QStringLiteral("20"));
        if (leftFirst)
            edit->OnExit(edit);
        panel.ButtonCloseClick(panel.ButtonOptionsClose);
        if (!leftFirst)
            edit->OnExit(edit);
        ASSERT_EQ(Clip(f).UpdateVideo.Brightness, 20);
        ASSERT_NE(Clip(f).EffectsData, effects) << "the panel stored no effect stack";
        ASSERT_TRUE(f.CanUndo());
        f.SpeedButtonUndoClick();
        EXPECT_EQ(Clip(f).UpdateVideo.Brightness, 0);
        EXPECT_EQ(Clip(f).EffectsData, effects);
        EXPECT_FALSE(f.CanUndo()) << "one Apply left more than one step";
        Form.reset();
    }
}
