// A postcard from start to film: a shipped template filled with clips, a photo and music made here,
// finished with "save the video postcard"; the main window holds it as the wizard built it, and its
// film shows what the wizard's preview showed, on its page and in the view control itself.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/audiotools/FadersForm.h"
#include "src/compose/LayerState.h"
#include "src/export/VideoWizard.h"
#include "src/export/VideoWizardParams.h"
#include "src/foundation/Posbar.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/media/PlayerCustom.h"
#include "src/postcard/WizardEditor.h"
#include "src/postcard/WizardPostcardForm.h"
#include "src/preview/Players.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/render/RenderClipList.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/PictureDifference.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/ffmedia/FilmFrame.h"
#include "tests/src/render/RenderJobSupport.h"

#include <QFileInfo>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <mutex>

using testsupport::MainWindowTest;
using testsupport::TFormAnswer;

namespace
{

// A clip whose frames show a moving test pattern.
QString PatternClip(const testsupport::TempDir &Dir, const char *Name)
{
    const QString path = Dir.file(QString::fromLatin1(Name));
    const bool ok = testsupport::RunFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=s=320x180:r=25:d=6"), QStringLiteral("-c:v"), QStringLiteral("ffv1")},
        path);
    return ok ? path : QString();
}

// Music without any title of its own.
QString Tone(const testsupport::TempDir &Dir)
{
    const QString path = Dir.file(QStringLiteral("tone.wav"));
    const bool ok =
        testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("sine=frequency=440:duration=12")},
                               path);
    return ok ? path : QString();
}

int32_t IndexOf(const TFormWizardPostcard &Form, const char *Name)
{
    for (size_t i = 0; i < Form.Templates().size(); ++i)
        if (Form.Templates()[i].Name == QLatin1String(Name))
            return int32_t(i);
    return -1;
}

// The preview at this moment: the frame the presenter drew with the page's layers over it, as the
// view paints them.
bool PreviewPicture(TFormWizardPostcard &Form, TBitmap32 &Out)
{
    TVyqView *view = Form.VyqProjectView->View();
    TVyqPage *page = FirstPage(view);
    if (!page || !page->Bitmap() || page->Bitmap()->Empty())
        return false;
    std::lock_guard lock(Form.EditorParts().Layers.CS_UpdateLayer);
    Out.Assign(*page->Bitmap());
    Out.ResetAlpha();
    TBitmap32 layers(Out.Width(), Out.Height());
    layers.SetDrawMode(dmBlend);
    layers.SetCombineMode(cmBlend);
    layers.Clear(0);
    page->Layers()->Paint(&layers, TVyqPaintFlag{pf_Bitmap});
    compose::TLayerPlacement place;
    place.Frame = {Out.Width(), Out.Height()};
    place.Page = view->Format()->Size();
    compose::DrawLayers(Out, layers, place);
    return true;
}

// The view control as the user sees it.
void ShownView(TFormWizardPostcard &Form, TBitmap32 &Out)
{
    const QImage shot = Form.VyqProjectView->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    Out.SetSize(shot.width(), shot.height());
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            Out.SetPixel(x, y, TColor32(shot.pixel(x, y)) | 0xFF000000u);
}

} // namespace

TEST_F(MainWindowTest, ASavedPostcardHoldsTheWizardsFilesAndMusicAndFilmsWhatThePreviewShowed)
{
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    testsupport::TempDir dir;
    const QString clip1 = PatternClip(dir, "one.mkv");
    const QString clip2 = PatternClip(dir, "two.mkv");
    const QString music = Tone(dir);
    ASSERT_FALSE(clip1.isEmpty());
    ASSERT_FALSE(clip2.isEmpty());
    ASSERT_FALSE(music.isEmpty());
    const QString photo = dir.file(QStringLiteral("photo.png"));
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    ASSERT_TRUE(picture.save(photo));
    TProjectBackups::DelBkpFromRegisrty();

    TMainForm &f = Make();
    f.StartPanel()->SetVisible(false);
    // The save-video wizard the finish goes on to is closed at once.
    int32_t saveWizards = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (TFormVideoWizard *w = OpenVideoWizard(); w && w->Visible()) {
            ++saveWizards;
            w->CloseWizard(vwrClosed);
        }
    });
    closer.start(20);

    TBitmap32 previewAt1s;
    TBitmap32 shownAt1s;
    bool finished = false;
    // The postcard's length as the wizard's music page gave it.
    int64_t announced = 0;
    TFormAnswer<TFormWizardPostcard> answer([&](TFormWizardPostcard &W) {
        struct TCancelUnlessFinished {
            TFormWizardPostcard &W;
            bool &Finished;
            ~TCancelUnlessFinished()
            {
                if (!Finished)
                    W.SetModalResult(mrCancel);
            }
        } guard{W, finished};
        const int32_t holiday = IndexOf(W, "holiday");
        W.BrowserTemplates->SetSelectedImage(holiday);
        W.BrowserTemplatesImageSelect(holiday);
        W.ButtonNextClick(nullptr);
        ASSERT_EQ(W.AddFiles({clip1, clip2, photo}), 3);
        W.ButtonNextClick(nullptr);
        ASSERT_EQ(W.Step(), int32_t(TFormWizardPostcard::PageMusic));
        announced = W.ProgressBar->Max();
        // The user's own music from a file, in a list the faders dialog sets to 50 %.
        {
            testsupport::TModalAnswers dialogs;
            dialogs.File(music);
            const int32_t before = W.TempTrackList->Count();
            // The template brought a track: the left panel's button, as the large ones stand only over an
            // empty list.
            W.ButtonAddMusicFile->Click();
            EXPECT_EQ(dialogs.FileDialogs, 1);
            ASSERT_EQ(W.TempTrackList->Count(), before + 1);
            EXPECT_EQ(W.TempTrackList->GetTrack(before)->FileName, music);
            EXPECT_NEAR(double(W.TempTrackList->GetTrack(before)->Duration), 12000.0, 50.0);
        }
        TFormAnswer<TFormFaders> faders([](TFormFaders &F) {
            F.TrackBarVolumeMusic->SetPosition(50);
            F.SetModalResult(mrOk);
        });
        W.ButtonMusicFadersClick();
        ASSERT_EQ(faders.Shown, 1);
        ASSERT_EQ(W.TempTrackList->Volume(), 50);
        W.ButtonNextClick(nullptr);
        ASSERT_EQ(W.Step(), int32_t(TFormWizardPostcard::PageEditor));

        // The preview at 1 s, once the first clip's player stands there.
        const auto *first =
            dynamic_cast<const TVideoItemFile *>(W.TimeLine()->FrameList()->GetFrame(0)->DataPointer());
        ASSERT_NE(first, nullptr);
        // 1 s is before the first slide's transition.
        ASSERT_GT(first->CutEnd - first->CutBegin - first->Transition.Duration, 1100);
        W.ProgressBar->SetPosition(1000);
        W.ProgressBarChange();
        postcard::TWizardEditor &parts = W.EditorParts();
        ASSERT_TRUE(testsupport::WaitUntil([&] {
            TPlayerCustom *p = parts.Players->MainPlayer();
            return parts.Players->FilePlayIndex() == 0 && p &&
                   std::abs(p->CurrentPTS() - (first->CutBegin + 1000) * 1000) < 20000;
        }));
        // The presenter has drawn that frame once its timer rests with no repaint asked for, and
        // the layers stand at 1 s once no time waits for the worker and their still window holds it.
        const postcard::TVisibleLayers &layers = parts.Layers;
        ASSERT_TRUE(testsupport::WaitUntil([&] {
            return !W.TimerView->Enabled() && W.TimerView->Tag() == 0 &&
                   layers.FVyqUpdateVisibleLayerTimeOld == layers.FVyqUpdateVisibleLayerTime &&
                   layers.FVyqPrevTime <= 1000 && 1000 < layers.FVyqNextTime;
        }));
        ASSERT_TRUE(PreviewPicture(W, previewAt1s));
        ShownView(W, shownAt1s);

        W.ButtonNextClick(nullptr);
        ASSERT_EQ(W.Step(), int32_t(TFormWizardPostcard::PageFinish));
        finished = true;
        W.ButtonSavePostcardClick();
    });
    f.ItemNewWizardPostcardClick(f.MenuBar().Item("ItemNewWizardPostcard"));
    ASSERT_EQ(answer.Shown, 1);
    ASSERT_TRUE(finished);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return saveWizards > 0; }, 20000));
    closer.stop();

    // The main window holds the postcard: the user's files and the untitled music are its files.
    TProjectVideoEditor &editor = *f.ProjectEditor();
    TTimeLineModel &timeLine = *f.TimeLineModel();
    ASSERT_EQ(timeLine.FrameList()->Count(), 3);
    for (const QString &file : {clip1, clip2, photo, music})
        EXPECT_TRUE(editor.ProjectFiles().contains(file)) << file.toStdString();
    EXPECT_EQ(
        dynamic_cast<const TVideoItemFile *>(timeLine.FrameList()->GetFrame(0)->DataPointer())->VideoFile,
        clip1);
    const TMusicTrack *mine = nullptr;
    for (int32_t i = 0; i < timeLine.TrackList()->Count(); ++i)
        if (timeLine.TrackList()->GetTrack(i)->FileName == music)
            mine = timeLine.TrackList()->GetTrack(i);
    ASSERT_NE(mine, nullptr);
    // A track added on the music page plays at full volume in a list at 50 %.
    EXPECT_EQ(mine->VolumeTrack, 50);
    EXPECT_EQ(editor.Ratio(), (TPoint{16, 9}));
    EXPECT_EQ(f.Ratio()->CheckedChoice, rc16x9);
    // As long as the wizard said, with both greetings of the template inside it.
    const int64_t length = editor.GetProjectDuration();
    EXPECT_GT(announced, 0);
    EXPECT_EQ(length, announced);
    ASSERT_EQ(timeLine.LayersList()->Count(), 2);
    for (int32_t i = 0; i < timeLine.LayersList()->Count(); ++i) {
        const TLayerTrack *greeting = timeLine.LayersList()->GetLayer(i);
        EXPECT_LT(greeting->CutBegin, length) << i;
        EXPECT_LE(greeting->CutEnd, length) << i;
    }

    // Two seconds of it as a film at the preview's size: its frame at 1 s is the preview's.
    ASSERT_FALSE(previewAt1s.Empty());
    ASSERT_TRUE(editor.WaitForSlidePictures(60000));
    TTimeLineModel filmLine;
    TProjectVideoEditor film;
    film.StoryBoard = &filmLine;
    film.SlidePicturesAfterLoad = false;
    {
        TMemoryStream stream;
        ASSERT_TRUE(editor.SaveProjectToStream(&stream));
        stream.SetPosition(0);
        ASSERT_TRUE(film.LoadProjectFromStream(&stream));
    }
    // The first two seconds: the first clip alone, cut there.
    ASSERT_EQ(filmLine.FrameList()->Count(), 3);
    film.Delete(2);
    film.Delete(1);
    ASSERT_EQ(filmLine.FrameList()->Count(), 1);
    auto *cut = dynamic_cast<TVideoItemFile *>(filmLine.FrameList()->GetFrame(0)->DataPointer());
    ASSERT_NE(cut, nullptr);
    cut->CutEnd = cut->CutBegin + 2000;
    cut->Transition.Duration = 0;
    TFrame &slide = *filmLine.FrameList()->GetFrame(0);
    slide.SetCutRight(int32_t(cut->CutEnd));
    slide.SetDuration(2000);
    slide.SetEffectDuration(0);
    THeadlessRenderHost host(&film, &filmLine);
    host.FProgramTemp = dir.file(QStringLiteral("temp/project.tmp"));
    const QString out = dir.file(QStringLiteral("out.mp4"));
    const QString size = QStringLiteral("%1x%2").arg(previewAt1s.Width()).arg(previewAt1s.Height());
    auto job = renderjob::NewMpeg4Form(host, size, out);
    job->FFrameWidth = previewAt1s.Width();
    job->FFrameHeight = previewAt1s.Height();
    job->ConvertOO.VideoBitrate = 8000000;
    ASSERT_TRUE(FillProjectClipList(*job, film, filmLine, [](int32_t Index) { return Index; }));
    job->StartVideoCreate();
    ASSERT_TRUE(renderjob::RunUntil([&] { return host.Finished; }, 120000))
        << host.Messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(host.FinishedSuccess) << host.Messages.join(QLatin1Char('\n')).toStdString();
    TBitmap32 filmAt1s;
    ASSERT_TRUE(mediafixtures::FilmFrame(out, 25, filmAt1s));
    EXPECT_LE(picturediff::MeanDifference(filmAt1s, previewAt1s), picturediff::Tolerance);
    // And so is what the view itself shows: no light edge, no shift.
    ASSERT_EQ(shownAt1s.Width(), filmAt1s.Width());
    ASSERT_EQ(shownAt1s.Height(), filmAt1s.Height());
    EXPECT_LE(picturediff::MeanDifference(filmAt1s, shownAt1s), picturediff::Tolerance);
    TProjectBackups::DelBkpFromRegisrty();
}
