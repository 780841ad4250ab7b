// Opening a project written the older way: its music list and the layers kept inside clips move onto
// the timeline, and a save keeps them there.
#include "src/mainwindow/shell/MenuBarPart.h"
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/rtl/FileUtils.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Windows.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QFile>
#include <memory>
#include <vector>

using testsupport::MainWindowTest;
using testsupport::TModalAnswers;

namespace
{

// A layer document of 800 x 600 holding one text layer.
QString TextLayerDocument(const QString &Text, const TFloatRect &Location)
{
    TVyqProjectView doc(nullptr);
    // The checks in this helper are EXPECT rather than ASSERT because a fatal googletest assertion
    // needs a function returning void, and this one returns the document text.
    EXPECT_TRUE(LoadVyqTemplateFromString(&doc, QString()));
    // The size is the base for the scaling checked later: a left edge of 100 here is 100/800 of
    // the page width, whatever size the document it moves into has.
    doc.View()->Format()->SetSize({800, 600});
    auto *page = dynamic_cast<TVyqPage *>(doc.View()->Pages()->Items(0));
    auto *layer = VyqCreate<TVyqLayerText>(page->Layers());
    layer->Text()->SetText(Text);
    layer->SetLocation(Location);
    QString out;
    EXPECT_TRUE(SaveVyqTemplateToString(&doc, out));
    return out;
}

// Adds up the layers of every page in a serialized layer document. A document that fails to load
// gives -1, so a test expecting 0 also proves that the text still loads.
int32_t LayerCount(const QString &Document)
{
    TVyqProjectView doc(nullptr);
    if (!LoadVyqTemplateFromString(&doc, Document))
        return -1;
    int32_t n = 0;
    for (int32_t p = 0; p < doc.View()->Pages()->Count(); ++p)
        n += dynamic_cast<TVyqPage *>(doc.View()->Pages()->Items(p))->Layers()->Count();
    return n;
}

struct TAudioEntry {
    QString File;
    int64_t TimeStart = 0; // ms, as the file keeps it
    // Despite the name, conversion takes this as the end of the cut and does not add it to
    // TimeStart: an entry of {200, 800} becomes a track cut from 200 to 800, not to 1000.
    int64_t TimeLength = 0;
};

// A project file of version Major: a 10 s photo, then Carrier (both without transitions), and the
// audio list.
void WriteProject(const QString &File, int32_t Major, const QString &Photo, TVideoItem &Carrier,
                  const std::vector<TAudioEntry> &Audio)
{
    TProjectFile out;
    out.SetFileName(File);
    out.OpenFile(false);
    TElementDocXML *root = out.AddElementXML(QStringLiteral("Project"), nullptr);
    TElementDocXML *v = out.AddElementXML(QStringLiteral("VersionInfo"), root);
    // The version decides whether opening converts the project: with 0 the clip layers and music
    // become timeline tracks, with 26 both stay where the file has them.
    out.WriteInteger(v, QStringLiteral("MajNumber"), Major);
    out.WriteInteger(v, QStringLiteral("MinNumber"), 0);
    TElementDocXML *audio = out.AddElementXML(QStringLiteral("AudioProject"), root);
    for (const TAudioEntry &a : Audio) {
        TElementDocXML *e = out.AddElementXML(QStringLiteral("AudioFile"), audio);
        out.WriteString(e, QStringLiteral("FileName"), a.File);
        out.WriteInteger(e, QStringLiteral("TimeStart"), a.TimeStart);
        out.WriteInteger(e, QStringLiteral("TimeLength"), a.TimeLength);
    }
    TVideoItemPhoto first;
    first.PhotoFile = Photo;
    first.Duration = 10000;
    // Without an overlap the second clip starts at exactly 10000 ms, which the expected track
    // positions below rely on.
    first.Transition.Duration = 0;
    first.SaveToFile(root, &out);
    // Overwrites the caller's value, which is why Carrier is not const. It is saved after the
    // first photo, so tests find it as Item(1) once the project is open.
    Carrier.Transition.Duration = 0;
    Carrier.SaveToFile(root, &out);
    out.FlushXML();
}

// The photo WriteProject puts second: 5 s with LayersText.
void WriteProject(const QString &File, int32_t Major, const QString &Photo, const QString &LayersText,
                  const std::vector<TAudioEntry> &Audio)
{
    TVideoItemPhoto second;
    second.PhotoFile = Photo;
    second.Duration = 5000;
    second.LayersData = LayersText;
    WriteProject(File, Major, Photo, second, Audio);
}

using testsupport::Model;

// Each test writes a small project into Dir, opens it in a real main form and looks at the
// timeline model and the project's items. All of them use the shared media files, so a skip in
// SetUp keeps the test body from running when those could not be made.
class OldProjectTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
    }
    // Stays null until SetUp fills it; the fixture reads through it and never frees it.
    const mediatest::TMediaFiles *Media = nullptr;
    testsupport::TempDir Dir;
};

} // namespace

TEST_F(OldProjectTest, MusicAndClipLayersBecomeTracksAndSurviveASave)
{
    const QString project = Dir.file(QStringLiteral("old.zerazo"));
    WriteProject(project, 0, Media->Jpeg, TextLayerDocument(QStringLiteral("Hello"), {100, 60, 300, 180}),
                 {{Media->Mp3, 200, 800}});
    TMainForm &f = Make();
    f.FormShow(nullptr);
    ASSERT_TRUE(f.OpenProjectWithSavePrompt(project));
    ASSERT_EQ(Model(f).FrameList()->Count(), 2);

    // The layer: one track over the second photo, its layer on the preview document, scaled.
    ASSERT_EQ(Model(f).LayersList()->Count(), 1);
    const TLayerTrack *track = Model(f).LayersList()->GetLayer(0);
    // The first photo fills 0 to 10000 ms and the second lasts 5000 ms, so a track covering the
    // second runs from 10000 to 15000.
    EXPECT_EQ(track->CutBegin, 10000);
    EXPECT_EQ(track->CutEnd, 15000);
    EXPECT_EQ(track->Title, QStringLiteral("Hello"));
    ASSERT_EQ(track->VyqCount(), 1);
    const TVyqRec *rec = const_cast<TLayerTrack *>(track)->GetVyqRecFromIndex(0);
    // The record gets one second of animation time at both ends even though its entry animation
    // equals a default-constructed one.
    EXPECT_EQ(rec->AnimTimeIn, 1000);
    EXPECT_EQ(rec->AnimTimeOut, 1000);
    EXPECT_TRUE(rec->AnimationIn == TLayerAnimation());
    auto *layer = dynamic_cast<TVyqLayerText *>(rec->VyqLayer);
    ASSERT_NE(layer, nullptr);
    // The shared ID ties the text layer in the preview document to its timeline track.
    EXPECT_EQ(layer->ID(), track->ID());
    const TFloatPoint main = f.LayerView()->View()->Format()->Size();
    // Each edge scales along its own axis, left and right by the width ratio, top and bottom by
    // the height ratio. Half a unit of tolerance absorbs rounding.
    EXPECT_NEAR(layer->Location().Left, 100 * main.X / 800, 0.5);
    EXPECT_NEAR(layer->Location().Top, 60 * main.Y / 600, 0.5);
    EXPECT_NEAR(layer->Location().Right, 300 * main.X / 800, 0.5);
    EXPECT_NEAR(layer->Location().Bottom, 180 * main.Y / 600, 0.5);
    // Together with the next check: a photo keeps its layer document, now without layers, instead
    // of losing the text altogether as a video clip does.
    EXPECT_EQ(LayerCount(f.ProjectEditor()->Item(1)->LayersData), 0);
    EXPECT_FALSE(f.ProjectEditor()->Item(1)->LayersData.isEmpty());

    // The music: one track with the entry's cut and two envelope points; the list is emptied.
    ASSERT_EQ(Model(f).TrackList()->Count(), 1);
    const TMusicTrack *music = Model(f).TrackList()->GetTrack(0);
    EXPECT_EQ(music->FileName, Media->Mp3);
    // This is the length of the whole sound file, independent of the cut, and is compared loosely
    // because an encoded file need not last exactly one second.
    EXPECT_NEAR(double(music->Duration), 1000, 100);
    EXPECT_EQ(music->CutBegin, 200);
    EXPECT_EQ(music->CutEnd, 800);
    ASSERT_EQ(music->VolumeMapControl()->Count(), 2);
    // The envelope points sit at the two ends of the cut, not at 0 and the end of the file.
    EXPECT_EQ(music->VolumeMapControl()->GetPoint(0).Time, 200);
    EXPECT_EQ(music->VolumeMapControl()->GetPoint(1).Time, 800);
    EXPECT_TRUE(f.ProjectEditor()->AudioList->AudioFiles.empty());

    // Saved and opened again: the tracks stay, nothing is converted twice.
    const QString saved = Dir.file(QStringLiteral("saved.zerazo"));
    {
        TModalAnswers answers;
        // The file name has to be queued before the click, since the dialog opens while the click
        // is being handled. AllUsed then proves that the dialog really asked for it.
        answers.File(saved);
        f.MenuBar().Item("MenuItemFileSaveProjectAs")->Click();
        EXPECT_TRUE(answers.AllUsed());
    }
    ASSERT_TRUE(FileExists(saved));
    f.MI_NewProjectClick(nullptr);
    // An empty timeline here means that the tracks checked next come from the saved file and are
    // not left over from the first opening.
    ASSERT_EQ(Model(f).LayersList()->Count(), 0);
    ASSERT_TRUE(f.OpenProjectWithSavePrompt(saved));
    ASSERT_EQ(Model(f).LayersList()->Count(), 1);
    EXPECT_EQ(Model(f).LayersList()->GetLayer(0)->CutBegin, 10000);
    EXPECT_EQ(Model(f).LayersList()->GetLayer(0)->CutEnd, 15000);
    ASSERT_EQ(Model(f).LayersList()->GetLayer(0)->VyqCount(), 1);
    // The record alone is not enough: its layer must also be found again after loading.
    EXPECT_NE(Model(f).LayersList()->GetLayer(0)->GetVyqLayerFromIndex(0), nullptr);
    ASSERT_EQ(Model(f).TrackList()->Count(), 1);
    EXPECT_EQ(Model(f).TrackList()->GetTrack(0)->CutBegin, 200);
    EXPECT_EQ(Model(f).TrackList()->GetTrack(0)->CutEnd, 800);
    EXPECT_EQ(LayerCount(f.ProjectEditor()->Item(1)->LayersData), 0);
}

TEST_F(OldProjectTest, ACurrentProjectIsNotConverted)
{
    const QString project = Dir.file(QStringLiteral("current.zerazo"));
    const QString layers = TextLayerDocument(QStringLiteral("Kept"), {10, 10, 200, 100});
    // Built like the old project, with one music entry and one clip layer, but with version 26. No
    // tracks may appear, and both the entry and the layer must remain in place.
    WriteProject(project, 26, Media->Jpeg, layers, {{Media->Mp3, 0, 1000}});
    TMainForm &f = Make();
    f.FormShow(nullptr);
    ASSERT_TRUE(f.OpenProjectWithSavePrompt(project));
    EXPECT_EQ(Model(f).LayersList()->Count(), 0);
    EXPECT_EQ(Model(f).TrackList()->Count(), 0);
    EXPECT_EQ(f.ProjectEditor()->AudioList->AudioFiles.size(), 1u);
    EXPECT_EQ(LayerCount(f.ProjectEditor()->Item(1)->LayersData), 1);
}

TEST_F(OldProjectTest, AnUnreadableMusicFileStopsTheMusicWithItsMessage)
{
    const QString bad = Dir.file(QStringLiteral("noise.mp3"));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file exists and can be opened, so the failure comes from its content, not from a
        // missing file.
        file.write("not a sound at all");
    }
    const QString project = Dir.file(QStringLiteral("old.zerazo"));
    WriteProject(project, 0, Media->Jpeg, QString(),
                 {{Media->Mp3, 0, 1000}, {bad, 0, 1000}, {Media->Mp3, 0, 500}});
    TMainForm &f = Make();
    f.FormShow(nullptr);
    TModalAnswers answers;
    answers.Box(IDOK);
    ASSERT_TRUE(f.OpenProjectWithSavePrompt(project));
    // Comparing the whole list also checks that exactly one message appeared.
    EXPECT_EQ(answers.BoxTexts, QStringList{MSG_ERR_OPEN_FILE_AUDIO});
    EXPECT_EQ(Model(f).TrackList()->Count(), 1);
    // After a failure all three entries stay in the list, including the one already turned into a
    // track; a full conversion empties it.
    EXPECT_EQ(f.ProjectEditor()->AudioList->AudioFiles.size(), 3u);
}

TEST_F(OldProjectTest, AVideoClipAtDoubleSpeedGivesItsLayerHalfItsCutAndLosesItsText)
{
    TVideoItemFile clip;
    clip.VideoFile = Media->Clip;
    clip.CutBegin = 200;
    clip.CutEnd = 1800;
    clip.Duration = 1600;
    // The cut of 200 to 1800 is 1600 ms of source, which takes 800 ms at double speed. The layer's
    // track therefore runs from 10000 to 10800.
    clip.UpdateVideo.SpeedVideo = 2.0f;
    clip.LayersData = TextLayerDocument(QStringLiteral("Fast"), {0, 0, 400, 300});
    const QString project = Dir.file(QStringLiteral("old.zerazo"));
    WriteProject(project, 0, Media->Jpeg, clip, {});
    TMainForm &f = Make();
    f.FormShow(nullptr);
    ASSERT_TRUE(f.OpenProjectWithSavePrompt(project));
    ASSERT_EQ(Model(f).FrameList()->Count(), 2);
    // Makes sure the clip was read back as a video, so that the checks below exercise that kind of
    // item and not a photo.
    ASSERT_EQ(f.ProjectEditor()->Item(1)->TypeItem, 1);
    ASSERT_EQ(Model(f).LayersList()->Count(), 1);
    EXPECT_EQ(Model(f).LayersList()->GetLayer(0)->CutBegin, 10000);
    EXPECT_EQ(Model(f).LayersList()->GetLayer(0)->CutEnd, 10800);
    EXPECT_TRUE(f.ProjectEditor()->Item(1)->LayersData.isEmpty());
}

TEST_F(OldProjectTest, ATitlesClipKeepsItsLayers)
{
    TVideoItemTitles titles;
    titles.Duration = 5000;
    titles.TitleFile = Media->Jpeg;
    titles.LayersData = TextLayerDocument(QStringLiteral("The end"), {0, 0, 400, 300});
    const QString project = Dir.file(QStringLiteral("old.zerazo"));
    // The version is 0, as in the converting tests, so it is the kind of clip that keeps the layer
    // in its own document and off the timeline.
    WriteProject(project, 0, Media->Jpeg, titles, {});
    TMainForm &f = Make();
    f.FormShow(nullptr);
    ASSERT_TRUE(f.OpenProjectWithSavePrompt(project));
    ASSERT_EQ(Model(f).FrameList()->Count(), 2);
    ASSERT_EQ(f.ProjectEditor()->Item(1)->TypeItem, 4);
    EXPECT_EQ(Model(f).LayersList()->Count(), 0);
    EXPECT_EQ(LayerCount(f.ProjectEditor()->Item(1)->LayersData), 1);
}
