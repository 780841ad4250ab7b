// Saving a video whose layers, music or voice run past the end of the slides: what is named, and
// the question before the wizard that Cancel answers with nothing done.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/rtl/Streams.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/export/VideoWizard.h"
#include "src/foundation/TimeTexts.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/ExportLeftOut.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/EventLoopWait.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/media/CreateVideoSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QElapsedTimer>
#include <QImage>
#include <functional>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::TModalAnswers;

namespace
{

// End of the slides in milliseconds for the tests that build a bare model. It is deliberately not
// a whole second: 13600 / 1000 gives 13 for the time text, while an item's own time shows as 13.6.
constexpr int64_t Film = 13600;

// The four places an item can run past the end; Place maps each to its list in the model.
enum class TRow { Layer, VideoLayer, Music, Voice };

// Puts one item on Row of Model from Start to End (ms), named as a user would see it.
void Place(TTimeLineModel &Model, TRow Row, int64_t Start, int64_t End, const QString &Name)
{
    switch (Row) {
    case TRow::Layer: {
        auto *layer = new TLayerTrack(Model.LayersList());
        layer->Title = Name;
        // For a layer both cuts are positions on the timeline, not offsets into the item.
        layer->CutBegin = Start;
        layer->CutEnd = End;
        Model.LayersList()->AddLayer(layer, true);
        break;
    }
    case TRow::VideoLayer: {
        auto *layer = new TVideoLayerTrack(Model.VideoLayersList());
        // The title is a full path, so the tests that expect "pip.mp4" also check that the folder
        // is cut off.
        layer->Title = QStringLiteral("/clips/") + Name;
        layer->VideoFileName = layer->Title;
        layer->CutBegin = Start;
        layer->CutEnd = End;
        layer->VideoCutBgn = 0;
        // The cut inside the video is counted in thousandths of a millisecond and is as long as
        // the layer: 23000 to 30000 gives 7000 ms, stored as 7000000.
        layer->VideoCutEnd = (End - Start) * 1000;
        Model.VideoLayersList()->AddLayer(layer, true);
        break;
    }
    case TRow::Music:
    case TRow::Voice: {
        // Music and voice use the same track type and differ only in the list that holds them.
        TTrackList *list = Row == TRow::Music ? Model.TrackList() : Model.RecordsTrackList();
        auto *track = new TMusicTrack(list);
        track->FileName = QStringLiteral("/sounds/") + Name;
        // Unlike a layer, a track stores lengths here: 10000 to 15000 gives a duration and a cut
        // end of 5000, and SetTimeStart then moves it to 10000.
        track->Duration = End - Start;
        track->CutEnd = End - Start;
        track->SetTimeStart(Start);
        list->AddTrack(track, true);
        break;
    }
    }
}

using testsupport::TForgetBackups;
using testsupport::WaitFor;

} // namespace

TEST(ExportLeftOutTest, ItemsPastTheEndOfTheSlidesAreNamedWithTheirTimes)
{
    struct TCase {
        const char *What;
        TRow Row;
        int64_t Start, End;
        QString Name; // the name listed; empty: nothing is listed
    };
    // An item is listed when any part of it lies past the end, even if it starts within the
    // slides. Ending exactly at the end is fine, and so is an overrun of 30 or 40 ms, the latter
    // being one frame at 25 frames a second.
    const TCase cases[] = {
        {"a text layer wholly past the end", TRow::Layer, 23000, 30000, QStringLiteral("Caption")},
        {"a layer starting at the end", TRow::Layer, Film, Film + 2000, QStringLiteral("Caption")},
        {"a picture in picture past the end", TRow::VideoLayer, 23000, 30000, QStringLiteral("pip.mp4")},
        {"a layer crossing the end", TRow::Layer, 12000, 15000, QStringLiteral("Caption")},
        {"music crossing the end", TRow::Music, 10000, 15000, QStringLiteral("song.mp3")},
        {"a voice record past the end", TRow::Voice, 14000, 16000, QStringLiteral("voice1.wav")},
        {"a layer ending with the slides", TRow::Layer, 0, Film, QString()},
        {"music ending with the slides", TRow::Music, 3000, Film, QString()},
        {"a voice record within the slides", TRow::Voice, 1000, 5000, QString()},
        {"music ending within a frame after the end", TRow::Music, 10000, Film + 30, QString()},
        {"a layer ending one frame after the end", TRow::Layer, 10000, Film + 40, QString()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TTimeLineModel model;
        // The name is chosen by row and not taken from the case, whose Name is empty when nothing
        // should be listed.
        const QString file = c.Row == TRow::VideoLayer ? QStringLiteral("pip.mp4")
                             : c.Row == TRow::Music    ? QStringLiteral("song.mp3")
                             : c.Row == TRow::Voice    ? QStringLiteral("voice1.wav")
                                                       : QStringLiteral("Caption");
        Place(model, c.Row, c.Start, c.End, file);
        const std::vector<TLeftOutItem> items = ItemsPastFilmEnd(model, Film);
        if (c.Name.isEmpty()) {
            EXPECT_TRUE(items.empty());
            // No items must give an empty text, which is how a caller can tell that there is
            // nothing to ask.
            EXPECT_TRUE(LeftOutQuestion(items, Film).isEmpty());
            continue;
        }
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].Name, c.Name);
        EXPECT_EQ(items[0].Start, c.Start);
        EXPECT_EQ(items[0].End, c.End);
        const QString text = LeftOutQuestion(items, Film);
        EXPECT_TRUE(text.contains(c.Name)) << text.toStdString();
        EXPECT_TRUE(text.contains(SecToTimeStr(Film / 1000, true))) << text.toStdString();
        // Times appear in seconds with one decimal: 23000 is looked for as "23.0" and 13600 as
        // "13.6". QString::number writes a point in any locale, so the question has to as well.
        EXPECT_TRUE(text.contains(QString::number(double(c.Start) / 1000, 'f', 1))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::number(double(c.End) / 1000, 'f', 1))) << text.toStdString();
    }
}

TEST(ExportLeftOutTest, TheRowsAreListedInTurnAndALongListSaysHowManyMore)
{
    TTimeLineModel model;
    // The items go in backwards, voice first and the earliest layer last, so the expected order
    // cannot come from the order of adding. The list runs through layers, video layers, music and
    // voice, with the earlier layer first.
    Place(model, TRow::Voice, 20000, 21000, QStringLiteral("voice.wav"));
    Place(model, TRow::Music, 12000, 20000, QStringLiteral("song.mp3"));
    Place(model, TRow::VideoLayer, 14000, 18000, QStringLiteral("pip.mp4"));
    Place(model, TRow::Layer, 1000, 2000, QStringLiteral("Fits"));
    // The line break in the title has to come out as a space, so that one item stays on one line
    // of the question.
    Place(model, TRow::Layer, 16000, 17000, QStringLiteral("Second\nline"));
    Place(model, TRow::Layer, 15000, 16000, QStringLiteral("First"));
    std::vector<TLeftOutItem> items = ItemsPastFilmEnd(model, Film);
    QStringList names;
    for (const TLeftOutItem &i : items)
        names << i.Name;
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("First"), QStringLiteral("Second line"), QStringLiteral("pip.mp4"),
                           QStringLiteral("song.mp3"), QStringLiteral("voice.wav")}));

    // Nine voice records of one second each, from 30000 to 31000 up to 46000 to 47000. With the
    // five items from before that makes 14.
    for (int32_t i = 0; i < 9; ++i)
        Place(model, TRow::Voice, 30000 + i * 2000, 31000 + i * 2000, QStringLiteral("take%1.wav").arg(i));
    items = ItemsPastFilmEnd(model, Film);
    ASSERT_EQ(items.size(), 14u);
    const QString text = LeftOutQuestion(items, Film);
    // Ten items are written out: the five older ones and take0 to take4. From take5 to take8 they
    // are only counted, as "4 more".
    EXPECT_TRUE(text.contains(QStringLiteral("take4.wav"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("take5.wav"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("4 more"))) << text.toStdString();
    // Each item written out ends its times with this text, so counting it counts the items. The
    // line with the rest must not contain it.
    EXPECT_EQ(text.count(QStringLiteral(" s)")), 10) << text.toStdString();
}

// The save-video button and menu item ask once before the wizard when a layer is past the end: Cancel
// leaves the project and the backup timer as they were, OK opens the wizard; all fitting, no box.
TEST_F(MainWindowTest, SavingAVideoWithALayerPastTheEndAsksFirst)
{
    testsupport::TempDir dir;
    TForgetBackups forget;
    TMainForm &f = Make();
    f.FormShow(nullptr);
    QImage img(160, 90, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    const QString photo = dir.file(QStringLiteral("a.jpg"));
    ASSERT_TRUE(img.save(photo));
    TTimeLineModel &model = *f.TimeLineControl()->Model();
    f.AddFilesQueue()->AddFiles({photo}, false);
    // The clip must be there and the timer stopped, so that no late tick alters the project during
    // the checks.
    ASSERT_TRUE(WaitFor([&] {
        return model.FrameList()->Count() == 1 && !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled();
    }));
    // The real length is asked from the project, as the duration a new photo gets is not set here.
    // It must be above 0, or the layer placed next would have no length.
    const int64_t film = f.ProjectEditor()->GetProjectDuration();
    ASSERT_GT(film, 0);
    // Ends exactly with the slides, so it must never raise the question.
    Place(model, TRow::Layer, 0, film, QStringLiteral("Fits"));

    // The button and the menu item must behave alike, so every check below runs for both.
    const std::vector<std::pair<const char *, std::function<void()>>> commands = {
        {"button", [&] { FindNamed<TSpeedButton>(f, "ButtonConvert")->Click(); }},
        {"HD item", [&] { f.MenuBar().Item("MenuItemFileCreateHD")->Click(); }},
    };
    // Each save-video wizard is closed at its show, and counted.
    testsupport::TFormAnswer<TFormVideoWizard> wizards([](TFormVideoWizard &W) { W.CloseWizard(vwrClosed); });
    for (const auto &[name, run] : commands) {
        SCOPED_TRACE(name);
        // No answer is lined up, since no box should come while everything fits; one that did
        // would show in BoxTexts.
        TModalAnswers answers;
        run();
        EXPECT_EQ(wizards.Shown, 1);
        EXPECT_TRUE(answers.BoxTexts.isEmpty()) << answers.BoxTexts.join(u'|').toStdString();
        wizards.Shown = 0;
    }

    // Starts 9 seconds past the end, so no part of it would be in the video.
    Place(model, TRow::Layer, film + 9000, film + 16000, QStringLiteral("Picture in picture"));
    // The whole project as bytes. Comparing them finds a change even when the command does not set
    // the changed mark.
    const auto saved = [&] {
        TMemoryStream stream;
        f.ProjectEditor()->SaveProject(&stream, false);
        return QByteArray(stream.Memory(), qsizetype(stream.Size()));
    };
    const QByteArray before = saved();
    // Clears the mark left by the photo and the placed layers, so that a set mark below can only
    // come from the command.
    f.ProjectEditor()->SetModified(false);
    for (const auto &[name, run] : commands) {
        SCOPED_TRACE(name);
        {
            TModalAnswers answers;
            answers.Box(IDCANCEL);
            // Switched off by hand so that a command which turns it on gives itself away. After
            // Cancel it must still be off, and the OK block below relies on finding it that way.
            FindNamed<TTimer>(f, "TimerPrjBakup")->SetEnabled(false);
            run();
            EXPECT_TRUE(answers.AllUsed());
            ASSERT_EQ(answers.BoxTexts.size(), 1);
            EXPECT_TRUE(answers.BoxTexts[0].contains(QStringLiteral("Picture in picture")))
                << answers.BoxTexts[0].toStdString();
            // Only the layer past the end may be named, not the one that fits.
            EXPECT_FALSE(answers.BoxTexts[0].contains(QStringLiteral("Fits")));
            EXPECT_TRUE(answers.BoxTexts[0].contains(SecToTimeStr(film / 1000, true)));
            EXPECT_EQ(wizards.Shown, 0);
            EXPECT_FALSE(FindNamed<TTimer>(f, "TimerPrjBakup")->Enabled());
            EXPECT_FALSE(f.ProjectEditor()->Modified());
            EXPECT_EQ(saved(), before);
        }
        {
            TModalAnswers answers;
            answers.Box(IDOK);
            run();
            EXPECT_TRUE(answers.AllUsed());
            // The question comes once per command, not a second time on the way to the wizard.
            EXPECT_EQ(answers.BoxTexts.size(), 1);
            EXPECT_EQ(wizards.Shown, 1);
            // The wizard was closed as soon as it showed, so none may remain open for the next
            // command.
            EXPECT_EQ(OpenVideoWizard(), nullptr);
            // It was off when this command began, so going ahead with the wizard is what turned it
            // on.
            EXPECT_TRUE(FindNamed<TTimer>(f, "TimerPrjBakup")->Enabled());
        }
        // The count adds up over runs, and the next command's Cancel expects 0.
        wizards.Shown = 0;
    }
}
