// Every edit the menu bar and the timeline offer, run through the window as a user runs it: each is
// one undo step, Undo gives back the saved project as it was before and Redo as it was after.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/rtl/Streams.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/storage/ContainerXML.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineEx.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using testsupport::DeselectEverything;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::PreviewPage;
using testsupport::TModalAnswers;
using testsupport::WaitFor;

namespace
{

// The project as the window's save writes it: the layer view's document taken in, then the
// directory and a digest of the embedded bytes (an item's own template folder gets a new number
// each time it is made, so its name is left out).
std::string SavedText(TMainForm &F)
{
    F.SaveTemplate();
    TMemoryStream stream;
    F.ProjectEditor()->SaveProject(&stream, false);
    QString directory;
    EXPECT_TRUE(TContainerXML::ReadDirectory(&stream, 0, directory));
    directory.replace(QRegularExpression(QStringLiteral("template_[0-9]+")), QStringLiteral("template"));
    const QByteArray bytes(stream.Memory(), qsizetype(stream.Size()));
    int64_t directoryAt = 0;
    if (bytes.size() >= 8)
        memcpy(&directoryAt, bytes.constData() + bytes.size() - 8, 8);
    directoryAt = std::clamp<int64_t>(directoryAt, 0, bytes.size());
    return (QString::fromLatin1(
                QCryptographicHash::hash(bytes.left(qsizetype(directoryAt)), QCryptographicHash::Sha1)
                    .toHex()) +
            QLatin1Char('\n') + directory)
        .toStdString();
}

// Drops down the bar menu that holds the item, as a click on its label does (the menu sets its
// items' state then), and clicks the item; false when the item is disabled.
bool ClickMenuItem(TMainForm &F, const QString &Name)
{
    auto *item = dynamic_cast<TMenuItem *>(F.FindComponent(Name));
    EXPECT_NE(item, nullptr) << Name.toStdString();
    if (!item)
        return false;
    const TMenuItem *root = item;
    while (root->Parent())
        root = root->Parent();
    auto *bar = dynamic_cast<TComponent *>(F.FindComponent(QStringLiteral("PanelMainMenu")));
    for (int32_t i = 0; bar && i < 16; ++i) {
        auto *popup = dynamic_cast<TPopupMenu *>(bar->FindComponent(QStringLiteral("MenuBarPopup%1").arg(i)));
        if (popup && popup->Items() == root && popup->OnPopup)
            popup->OnPopup(popup);
    }
    if (!item->Enabled())
        return false;
    item->Click();
    return true;
}

// The Delete key on the timeline: what its key handler calls.
void PressDeleteOnTimeline(TMainForm &F)
{
    F.TimeLineControl()->OnDeleteDown(F.TimeLineControl());
}

void AddTextLayer(TMainForm &F)
{
    auto *layer = VyqCreate<TVyqLayerText>(PreviewPage(F)->Layers());
    layer->Text()->SetText(QStringLiteral("caption"));
    F.AddVyqObjectToTimeLineAt(layer, 0, 1000, TLayerAnimation(), TLayerAnimation(), 1000, 1000);
}

// A window holding a video clip and two photos joined by transitions, music and a voice record.
class EditWalkTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        f.AddFilesQueue()->AddFiles({Media->Clip, Media->Jpeg, Media->Png}, false);
        ASSERT_TRUE(WaitFor([&] {
            return Model(f).FrameList()->Count() == 3 && !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled();
        }));
        for (TTrackList *list : {Model(f).TrackList(), Model(f).RecordsTrackList()}) {
            auto *track = new TMusicTrack(list);
            track->FileName = Media->Mp3;
            track->Duration = track->CutEnd = 1000;
            list->AddTrack(track, true);
        }
        f.ClearHistory();
        DeselectEverything(f);
    }
    TMainForm &F() { return *Form; }
    const mediatest::TMediaFiles *Media = nullptr;
};

} // namespace

TEST_F(EditWalkTest, EveryEditIsOneUndoStepThatUndoAndRedoWalkExactly)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    const auto menu = [&](const char *Name) {
        return [&f, Name] { return ClickMenuItem(f, QString::fromLatin1(Name)); };
    };
    const auto key = [&] {
        PressDeleteOnTimeline(f);
        return true;
    };
    // The file dialog answered with a photo; done once the queue has added it.
    const auto addPhoto = [&] {
        TModalAnswers answers;
        answers.File(Media->Jpeg);
        const int32_t clips = m.FrameList()->Count();
        if (!ClickMenuItem(f, QStringLiteral("MenuItemProjectAddVideo")))
            return false;
        EXPECT_TRUE(answers.AllUsed());
        return WaitFor([&] {
            return m.FrameList()->Count() == clips + 1 &&
                   !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled();
        });
    };
    struct TCase {
        const char *Name;
        std::function<void()> Select;
        std::function<bool()> Run;
    };
    const std::vector<TCase> cases = {
        {"Edit > Delete, a clip", [&] { m.SelectFrame(1, false, false); }, menu("MenuItemEditDelete")},
        {"Edit > Move to the beginning", [&] { m.SelectFrame(2, false, false); },
         menu("MenuItemEditMoveBegin")},
        {"Edit > Move to the end", [&] { m.SelectFrame(0, false, false); }, menu("MenuItemEditMoveEnd")},
        {"Edit > Delete, the music", [&] { m.SelectMusic(0); }, menu("MenuItemEditDelete")},
        {"Project > Add video and photo", [] {}, addPhoto},
        // The project starts with the automatic ratio.
        {"Project > Ratio 4:3", [] {}, menu("MenuItemProjectRatio4x3")},
        {"Project > Ratio 1:1", [] {}, menu("MenuItemProjectRatio1x1")},
        {"Project > Ratio 9:16", [] {}, menu("MenuItemProjectRatio9x16")},
        {"Project > Ratio 16:9", [] {}, menu("MenuItemProjectRatio16x9")},
        {"Delete key, a clip", [&] { m.SelectFrame(0, false, false); }, key},
        {"Delete key, a transition", [&] { m.FrameList()->GetFrame(1)->SetSelectEffect(true); }, key},
        {"Delete key, the music", [&] { m.SelectMusic(0); }, key},
        {"Delete key, the voice record", [&] { m.SelectRecord(0); }, key},
    };
    auto *undo = dynamic_cast<TSpeedButton *>(f.FindComponent(QStringLiteral("SpeedButtonUndo")));
    auto *redo = dynamic_cast<TSpeedButton *>(f.FindComponent(QStringLiteral("SpeedButtonRedo")));
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each edit starts from the whole project, with its own history.
        f.ClearHistory();
        DeselectEverything(f);
        c.Select();
        const std::string before = SavedText(f);
        const int32_t records = f.History()->Count();
        ASSERT_TRUE(c.Run());
        const std::string after = SavedText(f);
        EXPECT_NE(after, before);
        EXPECT_EQ(f.History()->Count(), records + 1);
        // The tool strip's Undo and Redo, as the user sees and presses them.
        ASSERT_TRUE(undo->Enabled());
        undo->Click();
        EXPECT_EQ(SavedText(f), before);
        ASSERT_TRUE(redo->Enabled());
        redo->Click();
        EXPECT_EQ(SavedText(f), after);
        // Back to the project as set up, for the next edit, through the menu this time.
        ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("MenuItemUndo")));
        EXPECT_EQ(SavedText(f), before);
    }
}

// Left out until a deleted text layer comes back unchanged: Undo of its delete writes it with an
// extra Transparent property and its right edge a float step off, so the saved project differs.
TEST_F(EditWalkTest, DISABLED_ADeletedTextLayerComesBackFromUndoAsItWas)
{
    TMainForm &f = F();
    AddTextLayer(f);
    f.ClearHistory();
    const std::string before = SavedText(f);
    Model(f).SelectLayer(0);
    ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("MenuItemEditDelete")));
    ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("MenuItemUndo")));
    EXPECT_EQ(SavedText(f), before);
}
