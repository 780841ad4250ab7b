// The postcard preview's sound switch and the finish page: the mute button silences the music, the
// slides and the video layers at once and on every start; the finish page explains both choices
// under its hint and keeps them centred under its picture.
#include "src/postcard/WizardPostcardForm.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/audio/ActionsMusic.h"
#include "src/audio/BassPlayer.h"
#include "src/audio/BassPlaylist.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"
#include "src/media/PlayerCustom.h"
#include "src/postcard/PostcardHost.h"
#include "src/postcard/WizardEditor.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/preview/Players.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"
#include "tests/src/postcard/WizardTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

namespace
{

using testsupport::TempDir;
using namespace wizardtest;

// The wedding template filled with four photos, on its editor page; the template's music plays
// with the preview.
struct TWeddingPreview {
    TempDir Dir;
    TWizardHost Host{Dir.file(QStringLiteral("user/"))};
    TFormWizardPostcard Form{nullptr, Host, Shipped()};

    bool Open()
    {
        return OpenWedding(Dir, Form, [](int i) { return QColor(40 * i, 120, 60); });
    }

    bool Play()
    {
        if (!Form.GetPreviewPlaying())
            Form.ButtonPlayClick();
        return testsupport::WaitUntil([&] { return Form.GetPreviewPlaying(); }, 10000);
    }
    void Pause()
    {
        if (Form.GetPreviewPlaying())
            Form.ButtonPlayClick();
    }
};

// Every sound of the preview as its players hold it now; Music tells whether the music's player
// was there to ask.
struct TSounds {
    bool Engine = false;
    bool MainPlayer = false;
    bool Music = false;
    bool MusicPlayer = false;
    bool VideoLayers = false;
};

TSounds MutedNow(TFormWizardPostcard &Form)
{
    postcard::TWizardEditor &e = Form.EditorParts();
    TSounds s;
    s.Engine = e.Players->Mute();
    TPlayerContext *main = e.Players->MainContext();
    s.MainPlayer = main && main->FPlayer() && main->FPlayer()->Mute();
    s.Music = e.Music->SoundMute();
    TBassPlaylist *music = e.Music->MusicPlayersCount() > 0 ? e.Music->GetItemPlayerForMusics(0) : nullptr;
    s.MusicPlayer = music && music->PlayerMade() && music->BassPlayer()->Mute();
    s.VideoLayers = e.VideoLayers->FGetMuteCallback();
    return s;
}

} // namespace

TEST(PreviewMute, TheButtonShowsItsStateAndSilencesEverythingAtOnceWhilePlaying)
{
    TWeddingPreview w;
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    ASSERT_TRUE(w.Open());
    TFormWizardPostcard &form = w.Form;
    TSpeedButton &mute = *form.ButtonPlayerMute;
    ASSERT_EQ(mute.Parent(), form.PanelPlayerBottom);
    EXPECT_EQ(mute.Tag(), 0);
    EXPECT_EQ(mute.Hint(), CAPTION_SOUND_OFF);
    ASSERT_EQ(mute.Images(), form.ImageListPlayer);
    const QImage soundOn = form.ImageListPlayer->GetImage(mute.ImageIndex());
    ASSERT_FALSE(soundOn.isNull());
    // Beside the play buttons, on their row, overlapping none of them.
    const auto at = [](const TControl &C) { return C.ClientToScreen({0, 0}); };
    for (const TControl *c :
         {static_cast<TControl *>(form.ButtonBackStep), static_cast<TControl *>(form.ButtonPlay),
          static_cast<TControl *>(form.ButtonNextStep), static_cast<TControl *>(form.LabelTime)})
        EXPECT_GE(at(mute).X, at(*c).X + c->Width()) << c->Name().toStdString();
    EXPECT_EQ(at(mute).Y, at(*form.ButtonPlay).Y);

    ASSERT_TRUE(w.Play());
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        return form.EditorParts().Music->MusicPlayersCount() > 0 &&
               form.EditorParts().Music->GetItemPlayerForMusics(0)->IsPlaying();
    }));
    TSounds s = MutedNow(form);
    EXPECT_FALSE(s.Engine || s.MainPlayer || s.Music || s.MusicPlayer || s.VideoLayers);

    // Muted while playing: every player falls silent, and the preview plays on.
    mute.Click();
    EXPECT_EQ(mute.Tag(), 1);
    EXPECT_EQ(mute.Hint(), CAPTION_SOUND_ON);
    EXPECT_NE(form.ImageListPlayer->GetImage(mute.ImageIndex()), soundOn);
    s = MutedNow(form);
    EXPECT_TRUE(s.Engine);
    EXPECT_TRUE(s.MainPlayer);
    EXPECT_TRUE(s.Music);
    EXPECT_TRUE(s.MusicPlayer);
    EXPECT_TRUE(s.VideoLayers);
    EXPECT_TRUE(form.GetPreviewPlaying());

    // And back.
    mute.Click();
    EXPECT_EQ(mute.Tag(), 0);
    EXPECT_EQ(mute.Hint(), CAPTION_SOUND_OFF);
    EXPECT_EQ(form.ImageListPlayer->GetImage(mute.ImageIndex()), soundOn);
    s = MutedNow(form);
    EXPECT_FALSE(s.Engine || s.MainPlayer || s.Music || s.MusicPlayer || s.VideoLayers);
    EXPECT_TRUE(form.GetPreviewPlaying());
    w.Pause();
}

// A start applies the rule again: muted by the button's Tag or by the button being hidden; the video
// layers follow the button alone.
TEST(PreviewMute, EachStartPlaysSilentWhenTheButtonIsPressedOrHidden)
{
    TWeddingPreview w;
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    ASSERT_TRUE(w.Open());
    TFormWizardPostcard &form = w.Form;
    const struct {
        const char *Name;
        int32_t Tag;
        bool Visible;
        bool Muted;
        bool LayersMuted;
    } cases[] = {
        {"pressed", 1, true, true, true},
        {"sound on", 0, true, false, false},
        {"hidden", 0, false, true, false},
        {"pressed and hidden", 1, false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Set while paused, as another start left the players.
        form.ButtonPlayerMute->SetTag(c.Tag);
        form.ButtonPlayerMute->SetVisible(c.Visible);
        ASSERT_TRUE(w.Play());
        ASSERT_TRUE(testsupport::WaitUntil([&] {
            return form.EditorParts().Music->MusicPlayersCount() > 0 &&
                   form.EditorParts().Music->GetItemPlayerForMusics(0)->PlayerMade();
        }));
        const TSounds s = MutedNow(form);
        EXPECT_EQ(s.Engine, c.Muted);
        EXPECT_EQ(s.MainPlayer, c.Muted);
        EXPECT_EQ(s.Music, c.Muted);
        EXPECT_EQ(s.MusicPlayer, c.Muted);
        EXPECT_EQ(s.VideoLayers, c.LayersMuted);
        w.Pause();
        // From the start again for the next case.
        form.ProgressBar->SetPosition(0);
        form.ProgressBarChange();
        ASSERT_TRUE(
            testsupport::WaitUntil([&] { return !postcard::EngineBusy(*form.EditorParts().Players); }));
    }
}

// The preview's sound coming back leaves a clip the user silenced in the files step silent.
TEST(PreviewMute, AClipTheUserMutedStaysSilentWhenThePreviewSoundComesBack)
{
    InstallVideoItemServices();
    TempDir dir;
    QStringList files;
    for (const char *name : {"one.mp4", "two.mp4"}) {
        files << dir.file(QString::fromLatin1(name));
        ASSERT_TRUE(testsupport::RunFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=s=320x180:r=25:d=6"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("sine=f=440:d=6"), QStringLiteral("-c:v"),
             QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("aac"),
             QStringLiteral("-shortest")},
            files.back()));
    }
    files << RedPhoto(dir);
    ASSERT_FALSE(files.back().isEmpty());

    TWizardHost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, Shipped());
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    ASSERT_GE(SelectTemplate(form, "holiday"), 0);
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.AddFiles(files), 3);
    ASSERT_EQ(form.FileItems[0].FileName, files[0]);
    form.FileItems[0].IsVideoMute = true;
    form.ButtonNextClick(nullptr);
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageEditor));
    ASSERT_TRUE(form.TimeLine()->FrameList()->GetFrame(0)->DataPointer()->Mute);

    form.ButtonPlayClick();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return form.GetPreviewPlaying(); }, 10000));
    postcard::TWizardEditor &e = form.EditorParts();
    ASSERT_EQ(e.Players->FilePlayIndex(), 0);
    TPlayerCustom *player = e.Players->MainContext()->FPlayer();
    ASSERT_NE(player, nullptr);
    form.ButtonPlayerMute->Click();
    EXPECT_TRUE(player->Mute());
    form.ButtonPlayerMute->Click();
    EXPECT_FALSE(e.Players->Mute());
    EXPECT_TRUE(player->Mute());
    form.ButtonPlayClick();
}

TEST(FinishPage, TheHintExplainsBothChoicesCentredUnderThePicture)
{
    TWeddingPreview w;
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    ASSERT_TRUE(w.Open());
    TFormWizardPostcard &form = w.Form;
    form.Show();
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageFinish));

    // The hint strip over the page, one line for each choice, named as its button is.
    ASSERT_TRUE(form.PanelHintFinish->Showing());
    EXPECT_EQ(form.PanelHintFinish->Top(), 0);
    EXPECT_EQ(form.PanelHintFinish->Height(), 40);
    EXPECT_EQ(form.PanelHintFinish->Width(), form.Pages[TFormWizardPostcard::PageFinish]->ClientWidth());
    const QStringList lines = form.LabelHintFinish->Caption().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(form.ButtonEditPostcard->Caption()));
    EXPECT_TRUE(lines[1].contains(form.ButtonSavePostcard->Caption()));
    EXPECT_EQ(form.LabelFinishAction->Caption(), QString::fromUtf16(u"Выберите дальнейшие действия:"));

    // The picture, top centre, then the texts and the two choices one under the other.
    ASSERT_TRUE(form.ImageFinish->Showing());
    EXPECT_EQ(form.ImageFinish->Width(), 90);
    EXPECT_EQ(form.ImageFinish->Height(), 90);
    const QImage picture = form.ImageFinish->Picture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(qAlpha(picture.pixel(45, 45)), 0);
    const TControl *column[] = {form.ImageFinish, form.LabelPostcardReady, form.LabelFinishAction,
                                form.ButtonEditPostcard, form.ButtonSavePostcard};
    for (size_t i = 0; i < std::size(column); ++i) {
        SCOPED_TRACE(column[i]->Name().toStdString());
        EXPECT_EQ(column[i]->Parent(), form.PanelPageFinishButtons);
        EXPECT_EQ(column[i]->Left() * 2 + column[i]->Width(), form.PanelPageFinishButtons->Width());
        if (i > 0) {
            EXPECT_GE(column[i]->Top(), column[i - 1]->Top() + column[i - 1]->Height());
        }
    }
    EXPECT_LE(form.ButtonSavePostcard->Top() + form.ButtonSavePostcard->Height(),
              form.PanelPageFinishButtons->Height());
    EXPECT_EQ(form.LabelFinishAction->Alignment(), taCenter);

    // The group stays in the middle of the page as the window grows.
    const auto centred = [&] {
        const TPanel &area = *form.PanelPageFinishArea, &group = *form.PanelPageFinishButtons;
        return group.Left() == (area.Width() - group.Width()) / 2 &&
               group.Top() == (area.Height() - group.Height()) / 2;
    };
    EXPECT_TRUE(centred());
    EXPECT_GT(form.PanelPageFinishButtons->Top(), 0);
    form.SetClientWidth(form.ClientWidth() + 200);
    form.SetClientHeight(form.ClientHeight() + 100);
    EXPECT_TRUE(centred());
    form.Hide();
}
