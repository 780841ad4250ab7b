// The postcard wizard's first three steps over the shipped templates: the browser lists them with
// their names, Next asks for a template and for the files it needs, the music step shows the
// template's music, a template whose content is missing is fetched from a server on this machine,
// and closing after adding files asks first.
#include "src/postcard/WizardPostcardForm.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/audio/ActionsMusic.h"
#include "src/audio/BassPlayer.h"
#include "src/audio/BassPlaylist.h"
#include "src/compose/LayerState.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/ProgressForm.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/media/PlayerCustom.h"
#include "src/postcard/Generation.h"
#include "src/postcard/PostcardHost.h"
#include "src/postcard/PreviewTimeline.h"
#include "src/postcard/TemplateTexts.h"
#include "src/postcard/TextLayerFrame.h"
#include "src/postcard/WizardEditor.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/PictureDifference.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/net/LocalHttpServer.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"
#include "tests/src/postcard/TemplatePackageTestPacker.h"
#include "tests/src/postcard/WizardTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <thread>

namespace
{

using testsupport::TempDir;
using namespace wizardtest;

class TFakeHost : public TWizardHost
{
public:
    using TWizardHost::TWizardHost;
    void ProjectOpenFromStream(TMemoryStream &Stream) override
    {
        Calls << QStringLiteral("open");
        Opened.resize(qsizetype(Stream.Size() - Stream.Position()));
        Stream.ReadBuffer(Opened.data(), Opened.size());
    }
    void SetProjectRatio(TPoint R, postcard::TRatioItem Item) override
    {
        Calls << QStringLiteral("ratio");
        Ratio = R;
        RatioItem = Item;
    }
    void NewProject() override
    {
        Calls << QStringLiteral("new");
        // The preparing dialog stands while the main window takes the postcard.
        if (ProgressForm)
            Progress = {ProgressForm->Caption(), ProgressForm->ProgressBar->Max(),
                        ProgressForm->CancelBtn->Visible()};
    }
    struct TProgressSeen {
        QString Caption;
        int32_t Max = 0;
        bool Cancel = false;
    } Progress;
    QStringList Calls;
    QByteArray Opened;
    TPoint Ratio;
    postcard::TRatioItem RatioItem = postcard::TRatioItem::RatioXxY;
};

TEST(WizardPostcardForm, StepsThroughTemplateFilesAndMusic)
{
    TempDir dir;
    TFakeHost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, Shipped());
    ASSERT_EQ(form.BrowserTemplates->ImageCount(), 4);
    EXPECT_EQ(form.BrowserTemplates->ImageBottomText(IndexOf(form, "birthday")),
              QStringLiteral("Happy Birthday"));
    EXPECT_EQ(form.LabelNumPage->Caption(), QStringLiteral("1/5"));
    EXPECT_FALSE(form.ButtonBack->Visible());

    // No template chosen: the hint, and the step stays.
    // Every message box is answered with Reply.
    TModalResult reply = mrOk;
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(reply); });
    form.ButtonNextClick(nullptr);
    EXPECT_EQ(answer.Shown, 1);
    EXPECT_EQ(form.Step(), 0);

    Select(form, IndexOf(form, "holiday"));
    EXPECT_EQ(form.LabelHintTemplate->Caption(),
              QString::fromUtf16(u"Для данного шаблона потребуются 2 видео и 1 фото."));
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageFiles));
    EXPECT_TRUE(form.ButtonBack->Visible());
    EXPECT_EQ(form.NeededVideoDurations(), (std::vector<int64_t>{4000, 4000}));

    // Too few files: the message, and the step stays.
    form.ButtonNextClick(nullptr);
    EXPECT_EQ(answer.Shown, 2);
    EXPECT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageFiles));

    // The shipped demos and backgrounds serve as the user's files; a text file is not taken.
    testsupport::WriteFileBytes(dir.file(QStringLiteral("notes.txt")), "x");
    EXPECT_EQ(
        form.AddFiles({Shipped() + QStringLiteral("birthday.mp4"), dir.file(QStringLiteral("notes.txt")),
                       Shipped() + QStringLiteral("Backgrounds/holiday_bg1.jpg"),
                       Shipped() + QStringLiteral("wedding.mp4")}),
        3);
    EXPECT_EQ(form.BrowserFiles->ImageCount(), 3);
    EXPECT_EQ(form.BrowserFiles->MultiSelectedImagesCount(), 3);
    EXPECT_EQ(form.FileItems[1].Duration, 7000);
    EXPECT_NEAR(form.FileItems[0].Duration, 12960, 100);
    // The text file is named in a message.
    EXPECT_EQ(answer.Shown, 3);
    // Nothing more is needed: the add command says so.
    form.ButtonAddFilesClick();
    EXPECT_EQ(answer.Shown, 4);
    EXPECT_TRUE(form.ButtonRandom->Enabled());
    form.ButtonRandomClick();
    ASSERT_EQ(form.FileItems.size(), 3u);

    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageMusic));
    ASSERT_EQ(form.ListBoxMusic->Count(), 1);
    EXPECT_EQ(form.TempTrackList->GetTrack(0)->Title, QStringLiteral("Sea Breeze"));
    EXPECT_TRUE(form.LabelMusicTime2->Caption().endsWith(QStringLiteral("00:00:07")));
    EXPECT_TRUE(form.ButtonNext->Enabled());

    form.ButtonBackClick(nullptr);
    EXPECT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageFiles));
    EXPECT_EQ(form.BrowserFiles->ImageCount(), 3);

    // Back to the templates, a smaller one: No keeps the files and the template they were chosen
    // for, and the step stays.
    form.ButtonBackClick(nullptr);
    Select(form, IndexOf(form, "birthday"));
    reply = mrNo;
    form.ButtonNextClick(nullptr);
    EXPECT_EQ(answer.Shown, 5);
    EXPECT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageTemplates));
    EXPECT_EQ(form.BrowserTemplates->SelectedImage(), IndexOf(form, "holiday"));
    EXPECT_EQ(form.FileItems.size(), 3u);
    EXPECT_EQ(form.BrowserFiles->ImageCount(), 3);
    EXPECT_EQ(form.Need().Videos, 2);
    EXPECT_EQ(form.LabelHintTemplate->Caption(),
              QString::fromUtf16(u"Для данного шаблона потребуются 2 видео и 1 фото."));

    // Again: the surplus video goes on Yes.
    Select(form, IndexOf(form, "birthday"));
    reply = mrYes;
    form.ButtonNextClick(nullptr);
    EXPECT_EQ(answer.Shown, 6);
    EXPECT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageFiles));
    EXPECT_EQ(form.FileItems.size(), 2u);
    EXPECT_EQ(form.BrowserFiles->ImageCount(), 2);

    // Closing with files asks first; No keeps the window.
    reply = mrNo;
    EXPECT_FALSE(form.CloseQuery());
    EXPECT_EQ(answer.Shown, 7);
}

TEST(WizardPostcardForm, MissingContentIsFetched)
{
    TempDir dir;
    const QString program = dir.file(QStringLiteral("Templates/POSTCARD/STANDART/"));
    QDir().mkpath(program);
    for (const char *ext : {".vpt", ".jpg", ".mp4", ".Info"})
        QFile::copy(Shipped() + QStringLiteral("wedding") + QLatin1String(ext),
                    program + QStringLiteral("wedding") + QLatin1String(ext));
    using namespace packtest;
    const QByteArray package = Package({File(QStringLiteral("wedding.vptex"), "1"),
                                        File(QStringLiteral("Audio^^^wedding.mp3"), "not really music")});
    nettest::TLocalHttpServer server([&](const nettest::THttpRequest &R) {
        nettest::THttpReply reply;
        reply.Body = R.Target == "/Quorvel/vdpostcard/wedding_1.dat" ? package : QByteArray("<html></html>");
        return reply;
    });
    const QString saved = PostcardFilesUrl;
    PostcardFilesUrl = server.Url(QStringLiteral("/Quorvel/vdpostcard/"));

    TFakeHost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, program);
    ASSERT_EQ(form.Templates().size(), 1u);
    EXPECT_TRUE(form.Templates()[0].Required.NeedDownloadContent);
    Select(form, 0);
    form.ButtonNextClick(nullptr);
    EXPECT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageFiles));
    EXPECT_FALSE(form.Templates()[0].Required.NeedDownloadContent);
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("user/wedding.vptex"))));
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("user/Audio/wedding.mp3"))));
    PostcardFilesUrl = saved;
}

} // namespace

// A double click on a thumbnail replaces its file: another file of its kind starts afresh, the
// same file keeps its sound settings.
TEST(WizardPostcardForm, ThumbnailFileIsReplaced)
{
    TempDir dir;
    TFakeHost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, Shipped());
    Select(form, IndexOf(form, "holiday"));
    form.ButtonNextClick(nullptr);
    const QString first = Shipped() + QStringLiteral("birthday.mp4");
    ASSERT_EQ(form.AddFiles({first, Shipped() + QStringLiteral("wedding.mp4"),
                             Shipped() + QStringLiteral("Backgrounds/holiday_bg1.jpg")}),
              3);
    form.FileItems[0].IsVideoMute = true;
    form.BrowserFiles->SetSelectedImage(0);
    const QString other = Shipped() + QStringLiteral("holiday.mp4");

    // Nothing is short: the video's place takes a video only, and the dialog offers videos only.
    host.Chosen = {Shipped() + QStringLiteral("Backgrounds/holiday_bg2.jpg"), other};
    form.ReplaceSelectedFile();
    EXPECT_EQ(form.FileItems[0].FileName, other);
    EXPECT_FALSE(form.FileItems[0].IsVideoMute);
    EXPECT_EQ(form.BrowserFiles->ImageBottomText(0), QStringLiteral("holiday.mp4"));
    EXPECT_EQ(form.FileItems.size(), 3u);

    form.FileItems[0].IsVideoMute = true;
    EXPECT_TRUE(form.ReplaceFile(0, {other}));
    EXPECT_TRUE(form.FileItems[0].IsVideoMute);
    EXPECT_FALSE(form.ReplaceFile(0, {Shipped() + QStringLiteral("Backgrounds/holiday_bg2.jpg")}));
    EXPECT_EQ(form.FileItems[0].FileName, other);
}

namespace
{

QRgb PreviewPixel(TFormWizardPostcard &Form, int X, int Y)
{
    TVyqPage *page = FirstPage(Form.VyqProjectView->View());
    if (!page || !page->Bitmap() || page->Bitmap()->Empty())
        return 0;
    return page->Bitmap()->Image().pixel(X, Y);
}

bool Black(QRgb C)
{
    return qRed(C) < 16 && qGreen(C) < 16 && qBlue(C) < 16;
}

} // namespace

// The editor step over a shipped template filled with files made here: the preview shows the
// first clip, a played second moves the position, the greetings are listed, and the finish hands
// the postcard with the user's files to the main window.
TEST(WizardPostcardForm, EditorStepPreviewsPlaysAndHandsOverThePostcard)
{
    InstallVideoItemServices();
    TempDir dir;
    const QString clip1 = MakeClip(dir, "one.mp4", 6);
    const QString clip2 = MakeClip(dir, "two.mp4", 6);
    const QString photo = RedPhoto(dir);
    ASSERT_FALSE(photo.isEmpty());

    TFakeHost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, Shipped());
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    Select(form, IndexOf(form, "holiday"));
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.AddFiles({clip1, clip2, photo}), 3);
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageMusic));
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageEditor));
    ASSERT_TRUE(WaitEditorLaidOut(form));
    EXPECT_EQ(answer.Shown, 0);
    EXPECT_EQ(form.FileTemplate(), Shipped() + QStringLiteral("holiday.vpt"));
    EXPECT_EQ(form.LabelNumPage->Caption(), QStringLiteral("4/5"));

    // The slides play the user's files.
    ASSERT_EQ(form.TimeLine()->FrameList()->Count(), 3);
    const TVideoItem *first = form.TimeLine()->FrameList()->GetFrame(0)->DataPointer();
    ASSERT_NE(dynamic_cast<const TVideoItemFile *>(first), nullptr);
    EXPECT_EQ(dynamic_cast<const TVideoItemFile *>(first)->VideoFile, clip1);
    EXPECT_GT(form.ProgressBar->Max(), 7000);
    EXPECT_TRUE(form.ButtonPlay->Enabled());

    // The first clip's frame is drawn under the layers.
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        const QRgb c = PreviewPixel(form, 352, 198);
        return c != 0 && !Black(c);
    }));

    // One editor frame per greeting, earliest first.
    postcard::TWizardEditor &parts = form.EditorParts();
    ASSERT_EQ(parts.TextEntries.size(), 2u);
    EXPECT_EQ(parts.TextFrames->Items().size(), 2u);
    EXPECT_LT(parts.TextEntries[0].Start, parts.TextEntries[1].Start);

    // A played second moves the position and the time label.
    form.ButtonPlayClick();
    EXPECT_TRUE(form.GetPreviewPlaying());
    EXPECT_TRUE(form.ButtonPlay->Enabled());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return form.ProgressBar->Position() >= 1000; }, 10000));
    // The template's music plays with the preview.
    ASSERT_GT(parts.Music->MusicPlayersCount(), 0);
    EXPECT_TRUE(parts.Music->GetItemPlayerForMusics(0)->IsPlaying());
    form.ButtonPlayClick();
    EXPECT_FALSE(form.GetPreviewPlaying());
    EXPECT_FALSE(parts.Music->GetItemPlayerForMusics(0) &&
                 parts.Music->GetItemPlayerForMusics(0)->IsPlaying());
    EXPECT_NE(form.LabelTime->Caption(), postcard::TimeLabelText(0));

    // Play at the end starts again from 0, once the seek there is over.
    form.ProgressBar->SetPosition(form.ProgressBar->Max());
    form.ProgressBarChange();
    form.ButtonPlayClick();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return form.GetPreviewPlaying(); }, 10000));
    EXPECT_LT(form.ProgressBar->Position(), 1000);
    EXPECT_FALSE(form.PanelWaitPlay->Visible());
    form.ButtonPlayClick();
    EXPECT_FALSE(form.GetPreviewPlaying());

    // Moving the bar seeks the preview there.
    form.ProgressBar->SetPosition(5000);
    form.ProgressBarChange();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return form.EditorParts().Players->FilePlayIndex() == 1; }));

    // Back to the music and on again: the editor step is prepared anew, at the start.
    form.ButtonBackClick(nullptr);
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageEditor));
    EXPECT_EQ(form.ProgressBar->Position(), 0);
    EXPECT_EQ(form.TimeLine()->FrameList()->Count(), 3);

    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageFinish));
    EXPECT_FALSE(form.ButtonNext->Enabled());
    form.ButtonSavePostcardClick();
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_EQ(form.ButtonSavePostcard->Tag(), 1);
    // Finished: closing asks nothing.
    EXPECT_TRUE(form.CloseQuery());
    EXPECT_EQ(answer.Shown, 0);

    ASSERT_TRUE(form.GenerateProject());
    EXPECT_EQ(host.Calls,
              (QStringList{QStringLiteral("ratio"), QStringLiteral("new"), QStringLiteral("open")}));
    EXPECT_EQ(host.Progress.Caption, QStringLiteral("Подготовка данных"));
    EXPECT_EQ(host.Progress.Max, 2);
    EXPECT_FALSE(host.Progress.Cancel);
    EXPECT_EQ(ProgressForm, nullptr);
    EXPECT_EQ(host.RatioItem, postcard::RatioItemFor(form.Editor()->Ratio()));
    TMemoryStream stream;
    stream.WriteBuffer(host.Opened.constData(), host.Opened.size());
    stream.SetPosition(0);
    TTimeLineModel timeLine;
    TProjectVideoEditor project;
    project.StoryBoard = &timeLine;
    ASSERT_TRUE(project.LoadProjectFromStream(&stream));
    EXPECT_TRUE(project.ProjectFiles().contains(clip1));
    EXPECT_TRUE(project.ProjectFiles().contains(clip2));
    EXPECT_TRUE(project.ProjectFiles().contains(photo));
    ASSERT_EQ(timeLine.FrameList()->Count(), 3);
    EXPECT_EQ(
        dynamic_cast<const TVideoItemFile *>(timeLine.FrameList()->GetFrame(1)->DataPointer())->VideoFile,
        clip2);
}

// A 4:3 clip in a 16:9 template's slide: the slide takes the clip's own picture size, and the
// preview marks the bars beside it.
TEST(WizardPostcardForm, AFourByThreeClipKeepsItsSizeAndShowsItsBars)
{
    InstallVideoItemServices();
    TempDir dir;
    const QString clip1 = MakeClip(dir, "narrow.mp4", 6, "240x180");
    const QString clip2 = MakeClip(dir, "wide.mp4", 6);
    const QString photo = RedPhoto(dir);
    ASSERT_FALSE(photo.isEmpty());
    const bool marked = ProgramOptions.MarkPlayerBlackArea;
    ProgramOptions.MarkPlayerBlackArea = true;
    struct TRestore {
        bool Value;
        ~TRestore() { ProgramOptions.MarkPlayerBlackArea = Value; }
    } restore{marked};

    TFakeHost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, Shipped());
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    Select(form, IndexOf(form, "holiday"));
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.AddFiles({clip1, clip2, photo}), 3);
    form.ButtonNextClick(nullptr);
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageEditor));
    // The template's own slide pictures, made after its load, come in first.
    ASSERT_TRUE(form.Editor()->WaitForSlidePictures(60000));

    const auto *first =
        dynamic_cast<const TVideoItemFile *>(form.TimeLine()->FrameList()->GetFrame(0)->DataPointer());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->VideoFile, clip1);
    EXPECT_EQ(first->VideoSize, (TPoint{240, 180}));
    const auto *second =
        dynamic_cast<const TVideoItemFile *>(form.TimeLine()->FrameList()->GetFrame(1)->DataPointer());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->VideoSize, (TPoint{320, 180}));
    const auto *third =
        dynamic_cast<const TVideoItemPhoto *>(form.TimeLine()->FrameList()->GetFrame(2)->DataPointer());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->PhotoFile, photo);
    EXPECT_EQ(third->PhotoSize, (TPoint{400, 300}));

    // Translucent amber bars with opaque 3-pixel edges at both sides of the 4:3 picture.
    TVyqPage *page = FirstPage(form.VyqProjectView->View());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        return page->Bitmap() && !page->Bitmap()->Empty() &&
               PreviewPixel(form, 1, page->Bitmap()->Height() / 2) == 0xFFFFCD1Au;
    }));
    const int W = page->Bitmap()->Width();
    const int H = page->Bitmap()->Height();
    const int bar = int(std::lround((W - std::lround(H * 4.0 / 3.0)) / 2.0));
    ASSERT_GT(bar, 8);
    for (const int x : {0, 2, bar - 1, W - bar, W - 1})
        EXPECT_EQ(PreviewPixel(form, x, H / 2), 0xFFFFCD1Au) << x;
    for (const int x : {bar / 2, W - bar / 2}) {
        const QRgb inside = PreviewPixel(form, x, H / 2);
        EXPECT_NE(inside, 0xFFFFCD1Au) << x;
        EXPECT_GT(qRed(inside), 0x50) << x;
        EXPECT_LT(qBlue(inside), 0x20) << x;
    }
    // The picture itself is not marked.
    EXPECT_NE(PreviewPixel(form, bar + 4, H / 2), 0xFFFFCD1Au);
    EXPECT_NE(PreviewPixel(form, W / 2, 1), 0xFFFFCD1Au);
}

namespace
{

// The view as the user sees it: the frame with the layers drawn over it.
QImage ShownView(TFormWizardPostcard &Form)
{
    return Form.VyqProjectView->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Near-white pixels inside the fractions of the image given.
int WhiteIn(const QImage &Image, QRectF Part)
{
    const QRect r(int(Part.left() * Image.width()), int(Part.top() * Image.height()),
                  int(Part.width() * Image.width()), int(Part.height() * Image.height()));
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = Image.pixel(x, y);
            n += qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
        }
    return n;
}

// The wizard on "wedding" (four photo slides of 3 s, one greeting over them all), filled with dark
// photos so that only the greeting is white, and taken to the editor step.
struct TWeddingEditor {
    TempDir Dir;
    TFakeHost Host{Dir.file(QStringLiteral("user/"))};
    TFormWizardPostcard Form{nullptr, Host, Shipped()};

    bool Open()
    {
        return OpenWedding(Dir, Form, [](int i) { return QColor(20 + 30 * i, 30, 90); });
    }
};

} // namespace

// A greeting typed in its frame shows over the preview at once and goes into the postcard.
TEST(WizardPostcardForm, TypedGreetingShowsInThePreviewAndThePostcard)
{
    TWeddingEditor w;
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    ASSERT_TRUE(w.Open());
    TFormWizardPostcard &form = w.Form;
    postcard::TWizardEditor &parts = form.EditorParts();
    ASSERT_EQ(parts.TextFrames->Items().size(), 1u);
    postcard::TFrameEditTextLayer *frame = parts.TextFrames->Items()[0].Frame;
    ASSERT_NE(frame->FVyqTextLayer, nullptr);
    // The template's own greeting, in the UI language, is the one offered.
    const QStringList texts = postcard::ReadTemplateTexts(form.FileTemplate(), GetLanguageName());
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(postcard::TextOfLayer(frame->FVyqTextLayer), texts[0]);
    EXPECT_EQ(frame->EditorText(), texts[0]);

    // The greeting's box lies over the top of the picture.
    const QRectF box(200.0 / 1280, 40.0 / 720, 880.0 / 1280, 130.0 / 720);
    // Inside the view's frame line.
    const QRectF below(0.05, 0.5, 0.9, 0.45);
    // Once the dark photo is drawn, white is the greeting's alone.
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        const QImage shown = ShownView(form);
        return WhiteIn(shown, below) == 0 && WhiteIn(shown, box) > 50;
    }));

    // Emptied, the greeting leaves the picture; typed, it is back at once.
    parts.TextFrames->TextFrameEditorEnter(frame->Edit);
    frame->Edit->SetText(QString());
    EXPECT_EQ(WhiteIn(ShownView(form), box), 0);
    const QString greeting = QStringLiteral("Love you, Anna and Tom");
    frame->Edit->SetText(greeting);
    EXPECT_EQ(postcard::TextOfLayer(frame->FVyqTextLayer), greeting);
    EXPECT_GT(WhiteIn(ShownView(form), box), 50);
    parts.TextFrames->TextFrameEditorExit(frame->Edit);

    // The postcard handed over carries the typed greeting.
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageFinish));
    form.ButtonSavePostcardClick();
    ASSERT_TRUE(form.GenerateProject());
    TMemoryStream stream;
    stream.WriteBuffer(w.Host.Opened.constData(), w.Host.Opened.size());
    stream.SetPosition(0);
    TTimeLineModel timeLine;
    TProjectVideoEditor project;
    project.StoryBoard = &timeLine;
    ASSERT_TRUE(project.LoadProjectFromStream(&stream));
    EXPECT_TRUE(UnescapeTemplateText(project.LayersData()).contains(greeting));
    ASSERT_EQ(timeLine.LayersList()->Count(), 1);
    EXPECT_EQ(timeLine.LayersList()->GetLayer(0)->Title, greeting);
}

// The frame steps move the paused preview one frame, across a slide boundary both ways.
TEST(WizardPostcardForm, FrameStepsCrossASlideBoundary)
{
    TWeddingEditor w;
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    ASSERT_TRUE(w.Open());
    TFormWizardPostcard &form = w.Form;
    postcard::TWizardEditor &parts = form.EditorParts();
    EXPECT_TRUE(form.ButtonNextStep->Enabled());
    EXPECT_TRUE(form.ButtonBackStep->Enabled());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return parts.Players->FilePlayIndex() == 0; }));

    // At 0 a step back is refused.
    form.ButtonBackStepClick();
    EXPECT_EQ(form.ProgressBar->Position(), 0);
    EXPECT_EQ(parts.Players->FilePlayIndex(), 0);

    // A step forward inside the first slide moves by about a frame.
    form.ButtonNextStepClick();
    EXPECT_FALSE(form.GetPreviewPlaying());
    EXPECT_GT(form.ProgressBar->Position(), 0);
    EXPECT_LE(form.ProgressBar->Position(), 100);
    EXPECT_EQ(parts.Players->FilePlayIndex(), 0);

    // A step back returns towards the start.
    const int32_t stepped = form.ProgressBar->Position();
    form.ButtonBackStepClick();
    EXPECT_LT(form.ProgressBar->Position(), stepped);
    EXPECT_EQ(parts.Players->FilePlayIndex(), 0);

    // From the last frame of the first slide (it plays on under the transition into the second
    // one) a step forward shows the second slide.
    const TVideoItem *slide = form.TimeLine()->FrameList()->GetFrame(0)->DataPointer();
    const int64_t end = slide->time_offset_us / 1000 + slide->Duration;
    form.ProgressBar->SetPosition(int32_t(end - 20));
    form.ProgressBarChange();
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        TPlayerCustom *p = parts.Players->MainPlayer();
        return parts.Players->FilePlayIndex() == 0 && p &&
               std::abs(p->CurrentPTS() - (end - 20) * 1000) < 30000;
    }));
    form.ButtonNextStepClick();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return parts.Players->FilePlayIndex() == 1; }));
    EXPECT_GE(form.ProgressBar->Position(), end - 20);
    EXPECT_FALSE(parts.StepBusy());
}

// A press on the preview pauses it and the release plays on; a greeting dropped off the page comes
// back to its edge and the template stores where it went.
TEST(WizardPostcardForm, DroppedLayerStaysOnThePage)
{
    TWeddingEditor w;
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    ASSERT_TRUE(w.Open());
    TFormWizardPostcard &form = w.Form;
    postcard::TWizardEditor &parts = form.EditorParts();

    form.ButtonPlayClick();
    ASSERT_TRUE(form.GetPreviewPlaying());
    parts.ViewMouseDown(mbLeft, {}, 3, 3);
    EXPECT_FALSE(form.GetPreviewPlaying());
    parts.ViewMouseUp();
    EXPECT_TRUE(form.GetPreviewPlaying());
    form.ButtonPlayClick();
    EXPECT_FALSE(form.GetPreviewPlaying());

    ASSERT_EQ(parts.TextEntries.size(), 1u);
    TVyqLayerText *greeting = parts.TextEntries[0].Layer;
    form.VyqProjectView->View()->SelectLayer(greeting, false);
    ASSERT_EQ(form.VyqProjectView->GetActiveLayer(), greeting);
    const QString before = form.Editor()->LayersData();
    const TFloatRect box = greeting->Location();
    greeting->SetLocation({-5000, -5000, -5000 + box.Width(), -5000 + box.Height()});
    parts.ViewMouseUp();
    const TFloatRect kept = greeting->Location();
    const TFloatPoint scale = form.VyqProjectView->ViewScale();
    EXPECT_FLOAT_EQ(kept.Right, 5 * scale.X);
    EXPECT_FLOAT_EQ(kept.Bottom, 5 * scale.Y);
    EXPECT_FLOAT_EQ(kept.Width(), box.Width());
    EXPECT_NE(form.Editor()->LayersData(), before);
}

// Selecting the greeting in the view selects its track and its frame; selecting nothing clears both.
TEST(WizardPostcardForm, ALayerSelectedInTheViewSelectsItsTrackAndItsFrame)
{
    TWeddingEditor w;
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    ASSERT_TRUE(w.Open());
    TFormWizardPostcard &form = w.Form;
    postcard::TWizardEditor &parts = form.EditorParts();
    ASSERT_EQ(parts.TextEntries.size(), 1u);
    TVyqLayerText *greeting = parts.TextEntries[0].Layer;
    TLayerTrack *track = parts.FindLayerTrack(*greeting);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(parts.TextFrames->ItemIndex(), -1);

    form.VyqProjectView->View()->SelectLayer(greeting, false);
    EXPECT_EQ(form.TimeLine()->FirstSelectLayer(), track);
    EXPECT_EQ(parts.TextFrames->ItemIndex(), 0);

    form.VyqProjectView->View()->UnSelectLayer(true);
    EXPECT_EQ(form.TimeLine()->IsLayersSelect(), 0);
    EXPECT_EQ(parts.TextFrames->ItemIndex(), -1);
}

// The presenter: the first frame drawn, the timer rests while nothing changes; play pressed while
// the engine seeks waits with its panel and starts once the seek is over.
TEST(WizardPostcardForm, PlayWaitsForASeekAndTheIdlePresenterRests)
{
    TWeddingEditor w;
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    ASSERT_TRUE(w.Open());
    TFormWizardPostcard &form = w.Form;
    // The preparation's dialog is gone with it.
    EXPECT_EQ(ProgressForm, nullptr);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !form.TimerView->Enabled(); }, 5000));

    form.ProgressBar->SetPosition(4000);
    form.ProgressBarChange();
    EXPECT_TRUE(postcard::EngineBusy(*form.EditorParts().Players));
    form.ButtonPlayClick();
    EXPECT_FALSE(form.GetPreviewPlaying());
    EXPECT_TRUE(form.PanelWaitPlay->Visible());
    // A second press while waiting changes nothing.
    form.ButtonPlayClick();
    EXPECT_FALSE(form.GetPreviewPlaying());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return form.GetPreviewPlaying(); }, 10000));
    EXPECT_FALSE(form.PanelWaitPlay->Visible());
    EXPECT_GE(form.ProgressBar->Position(), 4000);
    EXPECT_TRUE(form.TimerView->Enabled());
    form.ButtonPlayClick();
    EXPECT_FALSE(form.GetPreviewPlaying());
}

// Play starts the slide current on the timeline: with a music track picked the timeline keeps
// its slide and that one is loaded first; otherwise the playing slide is selected again and the
// preview plays on where it stands.
TEST(WizardPostcardForm, PlayLoadsTheTimelinesSlideFirst)
{
    TWeddingEditor w;
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    ASSERT_TRUE(w.Open());
    TFormWizardPostcard &form = w.Form;
    postcard::TWizardEditor &parts = form.EditorParts();
    TTimeLineModel &timeLine = *form.TimeLine();
    ASSERT_EQ(timeLine.FrameList()->Count(), 4);
    ASSERT_GT(timeLine.TrackList()->Count(), 0);
    const int64_t third = timeLine.FrameList()->GetFrame(2)->DataPointer()->time_offset_us / 1000;
    struct Case {
        const char *Name;
        bool MusicPicked;
        int32_t Plays;
    };
    for (const Case &c : {Case{"music picked", true, 2}, Case{"nothing picked", false, 0}}) {
        SCOPED_TRACE(c.Name);
        form.ProgressBar->SetPosition(300);
        form.ProgressBarChange();
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return parts.Players->FilePlayIndex() == 0 && !postcard::EngineBusy(*parts.Players); }));
        if (c.MusicPicked)
            timeLine.SelectMusic(0);
        timeLine.SetFrameIndex(2);
        form.ButtonPlayClick();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return form.GetPreviewPlaying(); }, 10000));
        EXPECT_EQ(parts.Players->FilePlayIndex(), c.Plays);
        EXPECT_EQ(timeLine.FrameIndex(), c.Plays);
        if (c.MusicPicked)
            EXPECT_GE(form.ProgressBar->Position(), third);
        else
            EXPECT_LT(form.ProgressBar->Position(), third);
        form.ButtonPlayClick();
        EXPECT_FALSE(form.GetPreviewPlaying());
        timeLine.DeselectTracks();
    }

    // A greeting picked in the view lets go when play starts, and the view's cursor is the default.
    TVyqView &view = *form.VyqProjectView->View();
    timeLine.SelectLayer(0);
    ASSERT_GT(view.GetActiveLayerCount(), 0);
    form.VyqProjectView->SetCursor(crSizeAll);
    form.ButtonPlayClick();
    EXPECT_EQ(view.GetActiveLayerCount(), 0);
    EXPECT_EQ(form.VyqProjectView->Cursor(), crDefault);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return form.GetPreviewPlaying(); }, 10000));
    form.ButtonPlayClick();
}

// Played to its end the preview pauses there with the bar at its maximum, the last slide blended
// towards black on the way.
TEST(WizardPostcardForm, ThePreviewPausesAtTheEndWithTheBarAtItsMaximum)
{
    TWeddingEditor w;
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    ASSERT_TRUE(w.Open());
    TFormWizardPostcard &form = w.Form;
    form.ProgressBar->SetPosition(form.ProgressBar->Max() - 1200);
    form.ProgressBarChange();
    form.ButtonPlayClick();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return form.GetPreviewPlaying(); }, 10000));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !form.GetPreviewPlaying(); }, 15000));
    EXPECT_EQ(form.ProgressBar->Position(), form.ProgressBar->Max());
    EXPECT_EQ(form.EditorParts().Players->FilePlayIndex(), 3);
    EXPECT_TRUE(form.ButtonPlay->Enabled());
}

// Closing the wizard silences it: the preview, its music, the music page's player and the
// visible-layer worker all stop with the window.
TEST(WizardPostcardForm, ClosingTheWizardStopsEverythingThatPlays)
{
    for (bool musicPage : {false, true}) {
        SCOPED_TRACE(musicPage);
        TWeddingEditor w;
        testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrYes); });
        ASSERT_TRUE(w.Open());
        TFormWizardPostcard &form = w.Form;
        postcard::TWizardEditor &parts = form.EditorParts();
        if (musicPage) {
            form.ButtonBackClick(nullptr);
            form.PlayMusicTrack(0);
            ASSERT_EQ(form.BassPlayer->Mode(), bsmPlay);
        } else {
            form.ButtonPlayClick();
            ASSERT_TRUE(testsupport::WaitUntil([&] { return form.GetPreviewPlaying(); }, 10000));
        }
        form.Close();
        EXPECT_EQ(answer.Shown, 1);
        EXPECT_FALSE(form.GetPreviewPlaying());
        EXPECT_NE(form.BassPlayer->Mode(), bsmPlay);
        EXPECT_FALSE(parts.Music->GetItemPlayerForMusics(0) &&
                     parts.Music->GetItemPlayerForMusics(0)->IsPlaying());
        EXPECT_FALSE(form.TimerView->Enabled());
        EXPECT_TRUE(testsupport::WaitUntil([&] { return parts.Worker->Finished(); }));
    }
}

// A slide index raised on a player's thread reaches the timeline on the main thread.
TEST(WizardPostcardForm, APlayIndexFromAPlayerThreadSelectsTheSlideOnTheMainThread)
{
    TWeddingEditor w;
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    ASSERT_TRUE(w.Open());
    TFormWizardPostcard &form = w.Form;
    ASSERT_EQ(form.TimeLine()->FrameList()->Count(), 4);
    std::thread player([&] { form.EditorParts().Players->OnChangeFilePlayIndex(2); });
    player.join();
    // Queued, not run on the player's thread.
    EXPECT_NE(form.TimeLine()->FirstSelectFrame(), form.TimeLine()->FrameList()->GetFrame(2));
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return form.TimeLine()->FirstSelectFrame() == form.TimeLine()->FrameList()->GetFrame(2); }));
}

// The music page listens to a track in its cut range only, and a second press stops it.
TEST(WizardPostcardForm, TheMusicPreviewPlaysOnlyTheCutRange)
{
    TWeddingEditor w;
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    TFormWizardPostcard &form = w.Form;
    ASSERT_TRUE(w.Open());
    form.ButtonBackClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageMusic));
    ASSERT_GT(form.TempTrackList->Count(), 0);
    TMusicTrack *track = form.TempTrackList->GetTrack(0);
    track->CutBegin = 1000;
    track->CutEnd = 1400;
    form.PlayMusicTrack(0);
    ASSERT_EQ(form.BassPlayer->Mode(), bsmPlay);
    EXPECT_GE(form.BassPlayer->Position(), 1000);
    // At the range's end it pauses back at the range's start.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return form.BassPlayer->Mode() != bsmPlay; }, 5000));
    EXPECT_EQ(form.BassPlayer->Position(), 1000);

    form.PlayMusicTrack(0);
    ASSERT_EQ(form.BassPlayer->Mode(), bsmPlay);
    form.PlayMusicTrack(0);
    EXPECT_NE(form.BassPlayer->Mode(), bsmPlay);
    // Leaving the page stops it too.
    form.PlayMusicTrack(0);
    form.ButtonNextClick(nullptr);
    EXPECT_NE(form.BassPlayer->Mode(), bsmPlay);
}

namespace
{

// The picture the film gets at this moment: the presenter's frame with the page's layers drawn
// over it.
bool ComposedPreview(TFormWizardPostcard &Form, TBitmap32 &Out)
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

void ToBitmap(const QImage &Image, TBitmap32 &Out)
{
    Out.SetSize(Image.width(), Image.height());
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            Out.SetPixel(x, y, TColor32(Image.pixel(x, y)) | 0xFF000000u);
}

} // namespace

// The view itself, as the user sees it, is the film's picture: same size, same place, no light
// edge from the control's face colour and no shift from a page border.
TEST(WizardPostcardForm, TheShownViewIsTheComposedFrame)
{
    InstallVideoItemServices();
    TempDir dir;
    const QString clip1 = MakeClip(dir, "one.mp4", 6);
    const QString clip2 = MakeClip(dir, "two.mp4", 6);
    const QString photo = RedPhoto(dir);
    ASSERT_FALSE(photo.isEmpty());

    TFakeHost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, Shipped());
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    Select(form, IndexOf(form, "holiday"));
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.AddFiles({clip1, clip2, photo}), 3);
    form.ButtonNextClick(nullptr);
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageEditor));

    // The page fills the control from its corner, one to one.
    TVyqProjectView *view = form.VyqProjectView;
    TVyqPage *page = FirstPage(view->View());
    ASSERT_NE(page, nullptr);
    const TFloatRect position = page->Position();
    EXPECT_EQ(position.Left, 0.0f);
    EXPECT_EQ(position.Top, 0.0f);
    EXPECT_EQ(position.Right, float(view->Width()));
    EXPECT_EQ(position.Bottom, float(view->Height()));
    EXPECT_EQ(view->ViewShift().X, 0.0f);
    EXPECT_EQ(view->ViewShift().Y, 0.0f);

    // The sharp pattern of the first clip at 1 s.
    form.ProgressBar->SetPosition(1000);
    form.ProgressBarChange();
    postcard::TWizardEditor &parts = form.EditorParts();
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        TPlayerCustom *p = parts.Players->MainPlayer();
        return parts.Players->FilePlayIndex() == 0 && p && p->CurrentPTS() > 900000;
    }));
    ASSERT_TRUE(WaitPresenterRests(form));

    TBitmap32 composed;
    ASSERT_TRUE(ComposedPreview(form, composed));
    const QImage shown = ShownView(form);
    ASSERT_EQ(shown.width(), composed.Width());
    ASSERT_EQ(shown.height(), composed.Height());
    TBitmap32 shownBitmap;
    ToBitmap(shown, shownBitmap);
    EXPECT_LE(picturediff::MeanDifference(shownBitmap, composed), picturediff::Tolerance);
    // The edges are the picture's, at most darkened by the page's frame line.
    const auto lighter = [](QRgb Shown, TColor32 Picture) {
        return qRed(Shown) > int(RedComponent(Picture)) + 8 ||
               qGreen(Shown) > int(GreenComponent(Picture)) + 8 ||
               qBlue(Shown) > int(BlueComponent(Picture)) + 8;
    };
    int lightEdge = 0;
    for (int y = 0; y < shown.height(); ++y)
        lightEdge += lighter(shown.pixel(0, y), composed.Pixel(0, y));
    for (int x = 0; x < shown.width(); ++x)
        lightEdge += lighter(shown.pixel(x, 0), composed.Pixel(x, 0));
    EXPECT_EQ(lightEdge, 0);
}

namespace
{

// The preview's picture at this moment, as the presenter drew it.
void PreviewFrame(TFormWizardPostcard &Form, TBitmap32 &Out)
{
    TVyqPage *page = FirstPage(Form.VyqProjectView->View());
    if (!page || !page->Bitmap())
        return;
    std::lock_guard lock(Form.EditorParts().Layers.CS_UpdateLayer);
    Out.Assign(*page->Bitmap());
}

// The preview standing at the start of the first slide, drawn there by the presenter.
bool PreviewAtStart(TFormWizardPostcard &Form)
{
    postcard::TWizardEditor &parts = Form.EditorParts();
    const bool there = testsupport::WaitUntil(
        [&] {
            TPlayerCustom *p = parts.Players->MainPlayer();
            return parts.Players->FilePlayIndex() == 0 && p && p->CurrentPTS() >= 0 &&
                   p->CurrentPTS() < 100000;
        },
        10000);
    return there && WaitPresenterRests(Form);
}

} // namespace

// Back to the music page and on again: the greeting the user typed stays in its box, in the preview
// and on its track's label on the timeline, and the preview shows the user's clip as before.
TEST(WizardPostcardForm, BackAndNextKeepWhatTheUserEntered)
{
    InstallVideoItemServices();
    TempDir dir;
    const QString clip1 = MakeClip(dir, "one.mp4", 3);
    const QString clip2 = MakeClip(dir, "two.mp4", 3);
    const QString photo = RedPhoto(dir);
    ASSERT_FALSE(photo.isEmpty());
    TWizardHost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, Shipped());
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    ASSERT_TRUE(OpenEditor(form, "holiday", {clip1, clip2, photo}));
    postcard::TWizardEditor &parts = form.EditorParts();
    ASSERT_TRUE(PreviewAtStart(form));
    TBitmap32 before;
    PreviewFrame(form, before);
    ASSERT_FALSE(before.Empty());

    ASSERT_FALSE(parts.TextEntries.empty());
    TVyqLayerText *greeting = parts.TextEntries[0].Layer;
    postcard::TFrameEditTextLayer *frame = parts.TextFrames->Items()[0].Frame;
    ASSERT_NE(frame, nullptr);
    form.VyqProjectView->View()->SelectLayer(greeting, false);
    if (frame->Memo->Visible())
        frame->Memo->SetText(QStringLiteral("Mine now"));
    else
        frame->Edit->SetText(QStringLiteral("Mine now"));
    ASSERT_EQ(postcard::TextOfLayer(greeting), QStringLiteral("Mine now"));
    ASSERT_EQ(parts.FindLayerTrack(*greeting)->Title, QStringLiteral("Mine now"));
    form.VyqProjectView->View()->UnSelectLayer(true);

    form.ButtonBackClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageMusic));
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageEditor));
    ASSERT_TRUE(WaitEditorLaidOut(form));

    ASSERT_FALSE(parts.TextEntries.empty());
    TVyqLayerText *kept = parts.TextEntries[0].Layer;
    EXPECT_EQ(postcard::TextOfLayer(kept), QStringLiteral("Mine now"));
    EXPECT_EQ(parts.FindLayerTrack(*kept)->Title, QStringLiteral("Mine now"));
    ASSERT_TRUE(PreviewAtStart(form));
    TBitmap32 after;
    PreviewFrame(form, after);
    EXPECT_LE(picturediff::MeanDifference(before, after), picturediff::Tolerance);
}
