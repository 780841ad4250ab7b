// The title preview in the player's place: a chosen title's still picture or its animation shows
// there, exactly one of the two at a time, and every other page gives the player back.
#include "tests/common/MainThreadWait.h"
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/Image32.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/ImageButton.h"
#include "src/mainwindow/shell/ProgramFolders.h"
#include "src/media/PlayerImage.h"
#include "src/mediapanels/FrameTitleTemplatePlayer.h"

#include <QFileInfo>

#include <functional>

using testsupport::FindNamed;
using testsupport::LayerPagesTest;
using testsupport::WaitUntil;

namespace
{

// The titles page on an empty project, the category chosen and the titles named Name chosen.
TImageEnMView *ChooseTitle(TMainForm &F, int32_t Category, const QString &Name)
{
    F.ButtonTitlesClick(nullptr);
    auto *list = FindNamed<TListBox>(F, "ListBoxTitleCtg");
    list->SetItemIndex(Category);
    F.LayerOptions().ListBoxTitleCtgClick(list);
    TImageEnMView *b = F.LayerOptions().ImageEnTitles();
    for (int32_t i = 0; i < b->ImageCount(); ++i)
        if (b->ImageBottomText(i) == Name) {
            b->SetSelectedImage(i);
            F.LayerOptions().ImageEnTitlesImageSelect(b, i);
            return b;
        }
    ADD_FAILURE() << "no title " << Name.toStdString();
    return b;
}

QString TitlePicture(const QString &Name)
{
    return GetTitlesTemplatesPathByNumber(2) + Name + QStringLiteral(".jpg");
}

} // namespace

TEST_F(LayerPagesTest, AChosenTitleTakesThePlayersPlaceUntilAnotherPageIsShown)
{
    TMainForm &f = Start();
    TLayerOptionsPanel &p = f.LayerOptions();
    TPanel *area = p.PanelTitleSlidePreview;
    TImage32 *still = p.PreviewTitleSlideImage();
    ASSERT_FALSE(area->Visible());

    // "3" has no animation: its picture alone, over the whole player's place.
    ChooseTitle(f, 1, QStringLiteral("3"));
    EXPECT_TRUE(area->Visible());
    EXPECT_FALSE(f.PlayerPanel()->Visible());
    EXPECT_EQ(area->Parent(), f.MainPanel());
    EXPECT_TRUE(still->Visible());
    EXPECT_EQ(still->Bitmap().Height(), 1080);
    EXPECT_FALSE(p.PanelPlayerTitleBottom->Visible());
    EXPECT_FALSE(p.ButtonPlayFootage->Visible());
    EXPECT_EQ(p.TitleTemplatePlayer(), nullptr);
    const TSpeedButton *play = p.ButtonPlayFootage;
    EXPECT_EQ(play->Left() + play->Width() / 2, still->Left() + still->Width() / 2);
    EXPECT_EQ(play->Top() + play->Height() / 2, still->Top() + still->Height() / 2);

    // The texts of the same page, and the other side pages, bring the player back.
    struct TCase {
        const char *Name;
        std::function<void()> Leave;
    };
    const TCase cases[] = {
        {"texts", [&] { p.ButtonsTitleClick(1); }},
        {"layers", [&] { f.ButtonLayersClick(nullptr); }},
        {"files", [&] { f.ButtonImportFilesClick(nullptr); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ChooseTitle(f, 1, QStringLiteral("3"));
        ASSERT_TRUE(area->Visible());
        c.Leave();
        EXPECT_TRUE(f.PlayerPanel()->Visible());
        EXPECT_FALSE(area->Visible());
    }
    EXPECT_EQ(f.SidePages()->ActivePage(), FindNamed<TTabSheet>(f, "PageFiles"));
    EXPECT_TRUE(FindNamed<TImageButton>(f, "ButtonImportFiles")->Down());

    // Asked again while it shows, it changes nothing.
    ChooseTitle(f, 1, QStringLiteral("3"));
    area->SetBevelOuter(bvNone);
    p.PreviewTitleSlideShow();
    EXPECT_EQ(area->BevelOuter(), bvNone);
}

TEST_F(LayerPagesTest, AnAnimatedTitlePlaysInPlaceOfItsStillAndStopsOnItsFrame)
{
    TMainForm &f = Start();
    TLayerOptionsPanel &p = f.LayerOptions();
    TImage32 *still = p.PreviewTitleSlideImage();
    const auto playing = [&] {
        TFrameTitleTemplatePlayer *player = p.TitleTemplatePlayer();
        return player != nullptr && player->Visible() && !still->Visible() && player->IsPlayng();
    };

    // "1" is animated: the player is made in the area and takes the still's place once loaded.
    ChooseTitle(f, 1, QStringLiteral("1"));
    TFrameTitleTemplatePlayer *player = p.TitleTemplatePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Parent(), p.PanelTitleSlidePreview);
    ASSERT_TRUE(WaitUntil(playing));
    EXPECT_EQ(QFileInfo(player->FileName()).fileName(), QStringLiteral("1.brtz"));

    // The same title again, while it plays: from the start at once, nothing loaded.
    p.StartPlayTitlePreview(TitlePicture(QStringLiteral("1")));
    EXPECT_TRUE(playing());
    EXPECT_FALSE(player->Loading());

    // Stopped, the frame it showed stays as the still at 1080 rows.
    ASSERT_TRUE(WaitUntil([&] { return !player->ImagePreview->Bitmap().Empty(); }));
    const TBitmap32 &frame = player->ImagePreview->Bitmap();
    const int32_t width = qRound(1080.0 / frame.Height() * frame.Width());
    p.StopPlayTytle();
    EXPECT_TRUE(still->Visible());
    EXPECT_FALSE(player->Visible());
    EXPECT_FALSE(player->IsPlayng());
    EXPECT_EQ(still->Bitmap().Height(), 1080);
    EXPECT_EQ(still->Bitmap().Width(), width);

    // The play button over the still plays the chosen title again.
    p.ButtonPlayFootageClick(p.ButtonPlayFootage);
    EXPECT_FALSE(p.ButtonPlayFootage->Visible());
    ASSERT_TRUE(WaitUntil(playing));

    // A title without animation stops it and shows its picture.
    ChooseTitle(f, 1, QStringLiteral("4"));
    EXPECT_TRUE(still->Visible());
    EXPECT_FALSE(player->Visible());
    EXPECT_FALSE(player->IsPlayng());

    // Leaving the page while one plays leaves it stopped on its frame.
    ChooseTitle(f, 1, QStringLiteral("2"));
    ASSERT_TRUE(WaitUntil(playing));
    f.ButtonLayersClick(nullptr);
    EXPECT_FALSE(player->IsPlayng());
    EXPECT_FALSE(p.PanelTitleSlidePreview->Visible());
    EXPECT_TRUE(still->Visible());
}

TEST_F(LayerPagesTest, TheSameTitleAgainWhilePausedStartsFromItsBeginningAndOneWithoutAnimationShowsItsStill)
{
    TMainForm &f = Start();
    TLayerOptionsPanel &p = f.LayerOptions();
    TImage32 *still = p.PreviewTitleSlideImage();
    ChooseTitle(f, 1, QStringLiteral("1"));
    TFrameTitleTemplatePlayer *player = p.TitleTemplatePlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return player->IsPlayng() && player->Player()->CurrentPTS() > 300000; }));

    // Paused well into it: the same title again resumes from 0 on the loaded template.
    player->Player()->Pause();
    ASSERT_TRUE(WaitUntil([&] { return !player->IsPlayng(); }));
    const int64_t paused = player->Player()->CurrentPTS();
    const QString loaded = player->FileName();
    p.StartPlayTitlePreview(TitlePicture(QStringLiteral("1")));
    EXPECT_FALSE(player->Loading());
    EXPECT_EQ(player->FileName(), loaded);
    EXPECT_LT(player->Player()->CurrentPTS(), paused);
    EXPECT_TRUE(player->IsPlayng());
    EXPECT_TRUE(player->Visible());
    EXPECT_FALSE(still->Visible());

    // Titles without a ".anim" beside them, asked for while the player is paused or playing: the
    // still alone, the player stopped and hidden, nothing loaded.
    struct TCase {
        const char *Name;
        bool Pause;
    };
    for (const TCase &c : {TCase{"3", true}, TCase{"4", false}}) {
        SCOPED_TRACE(c.Name);
        ChooseTitle(f, 1, QStringLiteral("1"));
        ASSERT_TRUE(WaitUntil([&] { return player->IsPlayng(); }));
        if (c.Pause) {
            player->Player()->Pause();
            ASSERT_TRUE(WaitUntil([&] { return !player->IsPlayng(); }));
        }
        ASSERT_FALSE(QFileInfo::exists(GetTitlesTemplatesPathByNumber(2) + c.Name + QStringLiteral(".anim")));
        ChooseTitle(f, 1, QString::fromLatin1(c.Name));
        EXPECT_TRUE(still->Visible());
        EXPECT_FALSE(player->Visible());
        EXPECT_FALSE(player->IsPlayng());
        EXPECT_FALSE(player->Loading());
        EXPECT_FALSE(p.ButtonPlayFootage->Visible());
    }
}
