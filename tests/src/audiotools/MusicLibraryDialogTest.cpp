// The music library window on a small catalogue made here: pages, cards, selection, favourites,
// own tracks, and downloads from a server on this machine.
#include "src/audiotools/MusicLibraryDialog.h"
#include "platform/audio/Bass.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Thread.h"
#include "platform/views/Image32.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/titles/NewItemMarks.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/QuietSpells.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/audio/AudioFixtures.h"
#include "tests/platform/net/LocalHttpServer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

using nettest::THttpReply;
using nettest::THttpRequest;
using nettest::TLocalHttpServer;

// Seven catalogue tracks, three of them rock; only "t0.wav" is on disk.
struct TLibraryFolder {
    testsupport::TempDir Dir;
    QString Path;

    TLibraryFolder()
    {
        Path = Dir.path() + QStringLiteral("/lib/");
        // The key before the equals sign, such as rock, is what a track's Categories names as
        // genre=rock; the text after it is the name the window lists. The section name matches the
        // MusicLibraryLanguage that TWindow sets.
        testsupport::WriteFileBytes(Path + QStringLiteral("Genres.dat"),
                                    "[english]\nheading=Genres\nrock=Rock\npop=Pop\n");
        TQorvMusicLibrary L;
        // Tracks 0 to 2 become rock and 3 to 6 pop, so the counts 7 and 3 in the tests follow from
        // this loop. Changing it means changing them too.
        for (int i = 0; i < 7; ++i) {
            auto *T = new TLibraryTrack;
            T->FileName = QStringLiteral("t%1.wav").arg(i);
            T->Author = QStringLiteral("Ann");
            T->Title = QStringLiteral("Song %1").arg(i);
            T->Duration = 207000;
            T->Categories = i < 3 ? QStringLiteral("genre=rock") : QStringLiteral("genre=pop");
            L.AddTrack(T);
        }
        // A constructor cannot use the ASSERT macros, so a failed save is reported here and the
        // building goes on.
        EXPECT_TRUE(L.SaveToFolder(Path));
        // Four bytes make the file exist but give nothing to play. Tests that play t0 write a real
        // sound over it first.
        testsupport::WriteFileBytes(Path + QStringLiteral("Audio/t0.wav"), "RIFF");
    }
};

// The window's texts from the English language file.
struct TEnglish {
    // As a member it is set up before the constructor body loads the language file, and it is
    // still in place when the destructor body loads the other one.
    testsupport::ProgramFolderScope Folder;
    TEnglish() { LoadLanguageFile(LANG_ENGLISH); }
    ~TEnglish() { LoadLanguageFile(LANG_CUSTOM); }
};

// An open library window with its texts and the errors it reported. English stands before Form so
// that the language is loaded before the form is built and put back after the form is gone.
struct TWindow {
    TEnglish English;
    TFormMusicLibrary Form{nullptr};
    QStringList Errors;

    explicit TWindow(const QString &Path, TBassPlayer *Player = nullptr, const QString &Server = QString())
    {
        // The folder, language, player and server are all set before InitLibrary, which loads with
        // them.
        Form.MusicLibraryPath = Path;
        Form.MusicLibraryLanguage = QStringLiteral("english");
        Form.BassPlayer = Player;
        Form.MusicServer = Server;
        Form.AppID = QStringLiteral("QV7");
        // Error texts are collected instead of shown, so a test can compare them and no message
        // box holds it up. The lambda keeps this, so a TWindow has to stay where it was built.
        Form.ShowError = [this](const QString &Text) { Errors.append(Text); };
        Form.InitLibrary();
        Form.Show();
        Paint();
    }
    // Paints the cards, which leaves their rectangles for the hit test.
    void Paint() { Form.ListBoxTracks->Widget()->grab(); }
    // A point inside a part of a painted card (rows 114 high, cards from x 8, covers 98 wide).
    TPoint At(int Card, uint8_t Part) const
    {
        // The 26 is a margin of 8 on each side plus the gap of 10 between the two cards. With a
        // client width of 626 a card is 300 wide, and card 3 starts at x 318, y 114.
        const int W = (Form.ListBoxTracks->ClientWidth() - 26) / 2;
        const int X = 8 + (Card % 2) * (W + 10), Y = (Card / 2) * 114;
        switch (Part) {
        case thpCover:
            return TPoint{X + 50, Y + 50};
        case thpFavorites:
            return TPoint{X + W - 24, Y + 86};
        default:
            // 150 from the card's left edge is past the 98 wide cover, and y 20 is well above the
            // star, so the point belongs to the card itself.
            return TPoint{X + 150, Y + 20};
        }
    }
    // Calls the mouse handler directly, without a Qt event, then paints so that the next click is
    // tested against fresh rectangles. It relies on an earlier paint for its own hit test.
    void Click(int Card, uint8_t Part, TShiftState Shift = {})
    {
        const TPoint P = At(Card, Part);
        Form.ListBoxTracksMouseDown(nullptr, mbLeft, Shift, P.X, P.Y);
        Paint();
    }
    // Runs the calls that the download thread leaves for the main thread, until the form has let
    // go of the thread or 20 seconds have passed. Merely sleeping here would keep those calls from
    // running. Returns false on a timeout.
    bool WaitForDownload()
    {
        QElapsedTimer Clock;
        Clock.start();
        while (Form.LastDownloadThread && Clock.elapsed() < 20000)
            CheckSynchronize(20);
        // Calls may still be queued when the thread pointer is cleared; these rounds let them run
        // before the test looks at the results.
        for (int i = 0; i < 5; ++i)
            CheckSynchronize(20);
        return !Form.LastDownloadThread;
    }
};

// Count is in rows, not tracks: 7 tracks at two a row give 4 rows, and the 3 rock tracks give 2.
TEST(MusicLibraryWindow, PagesShowTheirTracksTwoCardsARow)
{
    TLibraryFolder Lib;
    TWindow W(Lib.Path);
    EXPECT_EQ(W.Form.CurrentTracks().size(), 7u);
    EXPECT_EQ(W.Form.ListBoxTracks->Count(), 4); // the last row holds one card
    EXPECT_EQ(W.Form.CategoriesList.value(0), QStringLiteral("All tracks\\7"));

    // Card starts at a value that neither check expects, so a hit test that leaves it untouched is
    // noticed.
    int32_t Card = -2;
    TLibraryTrack *Track = nullptr;
    uint8_t Part = 9;
    W.Form.TrackHitTest(W.At(6, thpCard), Card, Track, Part);
    EXPECT_EQ(Card, 6);
    EXPECT_EQ(Part, thpCard);
    W.Form.TrackHitTest(W.At(7, thpCard), Card, Track, Part); // the empty half of the last row
    EXPECT_EQ(Card, -1);
    EXPECT_EQ(Part, thpNone);
    // The cover lies inside the card, and the smaller part has to win.
    W.Form.TrackHitTest(W.At(1, thpCover), Card, Track, Part);
    EXPECT_EQ(Part, thpCover);

    const int Rock = W.Form.CategoriesList.indexOf(QStringLiteral("1/Rock\\3"));
    // Stops the test when the page is missing, before -1 is used as an index.
    ASSERT_GE(Rock, 0) << W.Form.CategoriesList.join(u' ').toStdString();
    W.Form.ListBoxCategories->SetItemIndex(Rock);
    W.Form.ListBoxCategoriesClick(nullptr);
    EXPECT_EQ(W.Form.CurrentTracks().size(), 3u);
    EXPECT_EQ(W.Form.ListBoxTracks->Count(), 2);
    EXPECT_EQ(W.Form.CurrentGenre, QStringLiteral("Rock"));

    // Setting the text is enough to start the search. Capitals find "Song 6", so case does not
    // count, and that track is pop while the Rock page is open, so the whole library is searched.
    W.Form.EditSearch->SetText(QStringLiteral("SONG 6"));
    EXPECT_TRUE(W.Form.SearchMode);
    EXPECT_EQ(W.Form.CurrentTracks().size(), 1u);
    EXPECT_EQ(W.Form.LabelCategory->Caption(), QStringLiteral("Search: 1 track found"));
    W.Form.ButtonSearchClearClick(nullptr);
    EXPECT_EQ(W.Form.CurrentTracks().size(), 3u); // back to the page it came from
}

// Cards of tracks listed as new carry the red badge; the others none.
TEST(MusicLibraryWindow, NewTracksCarryTheBadge)
{
    TLibraryFolder Lib;
    TWindow W(Lib.Path);
    ASSERT_NE(W.Form.ActionsNewMusics, nullptr);
    // Counts the clearly red pixels in a box 90 wide and 30 high just left of the star. It takes a
    // new picture on each call, so a change to the list of new names shows without a separate
    // Paint.
    const auto BadgePixels = [&W](int Card) {
        const QImage Shot = W.Form.ListBoxTracks->Widget()->grab().toImage();
        const TPoint At = W.At(Card, thpFavorites);
        int Red = 0;
        for (int y = At.Y - 10; y < At.Y + 20; ++y)
            for (int x = At.X - 90; x < At.X; ++x) {
                const QColor C = Shot.pixelColor(x, y);
                Red += C.red() > 180 && C.green() < 80 && C.blue() < 80;
            }
        return Red;
    };
    // Checked before any name is listed, to show that the card has no red of its own there.
    EXPECT_EQ(BadgePixels(1), 0);
    W.Form.ActionsNewMusics->StringsNames = QStringList{QStringLiteral("t1.wav")};
    // 200 of the box's 2700 pixels is enough to tell a badge from stray coloured edges.
    EXPECT_GT(BadgePixels(1), 200);
    EXPECT_EQ(BadgePixels(0), 0);
    // Card 3 is right below card 1 and card 0 right beside it, so a badge drawn in the wrong row
    // or column would be caught.
    EXPECT_EQ(BadgePixels(3), 0);
}

TEST(MusicLibraryWindow, ClicksSelectCtrlClicksAddAndStarsMarkFavourites)
{
    // Declared outside the block, so the folder is still there to be read after the window has
    // gone.
    TLibraryFolder Lib;
    {
        TWindow W(Lib.Path);
        EXPECT_FALSE(W.Form.ButtonAdd->Enabled());
        // The selection goes from 0 to 0, 2, then 0, 2, 3, and the last Ctrl-click leaves 0 and 3
        // in the order they were picked.
        W.Click(0, thpCard);
        W.Click(2, thpCard, TShiftState{ssCtrl});
        W.Click(3, thpCard, TShiftState{ssCtrl});
        W.Click(2, thpCard, TShiftState{ssCtrl}); // a second Ctrl-click takes it out
        const TDynArrayOfLibraryTracks &Shown = W.Form.CurrentTracks();
        EXPECT_EQ(W.Form.SelectTracks, (std::vector<TLibraryTrack *>{Shown[0], Shown[3]}));
        EXPECT_TRUE(W.Form.ButtonAdd->Enabled());
        // Without Ctrl a click replaces the whole selection.
        W.Click(5, thpCard);
        EXPECT_EQ(W.Form.SelectTracks, (std::vector<TLibraryTrack *>{Shown[5]}));

        // Track 6 is starred twice and ends unmarked, which leaves 4 and 1, hence the count of 2
        // on the Favorites page.
        W.Click(4, thpFavorites);
        W.Click(6, thpFavorites);
        W.Click(6, thpFavorites);
        W.Click(1, thpFavorites);
        EXPECT_TRUE(Shown[4]->IsFavorites && Shown[1]->IsFavorites);
        EXPECT_FALSE(Shown[6]->IsFavorites);
        EXPECT_EQ(W.Form.CategoriesList.value(1), QStringLiteral("Favorites\\2"));
    }
    // The marks are kept in the folder when the window goes.
    TQorvMusicLibrary Saved;
    Saved.LoadFromFolder(Lib.Path, QStringLiteral("english"), false);
    ASSERT_EQ(Saved.SearchFavoritesTracks().size(), 2u);
    // Track 1 comes first although 4 was marked before it: the search follows the library's order,
    // not the order of the clicks.
    EXPECT_EQ(Saved.SearchFavoritesTracks()[0]->FileName, QStringLiteral("t1.wav"));
}

TEST(MusicLibraryWindow, OwnTracksGetFreeNamesAndTheirPage)
{
    TLibraryFolder Lib;
    testsupport::TempDir Mine;
    const QString File = Mine.file(QStringLiteral("02 Bob - Night.mp3"));
    testsupport::WriteFileBytes(File, "ID3");
    TWindow W(Lib.Path);
    // The same file is given twice, so the second copy finds its name taken and gets _0 before the
    // extension.
    W.Form.AddUserTracks({File, File});
    const TDynArrayOfLibraryTracks Own = W.Form.Library().SearchUserTracks();
    ASSERT_EQ(Own.size(), 2u);
    EXPECT_EQ(Own[0]->FileName, QStringLiteral("02 Bob - Night.mp3"));
    EXPECT_EQ(Own[1]->FileName, QStringLiteral("02 Bob - Night_0.mp3"));
    // The file holds three bytes and no tags, so author and title come from its name: the leading
    // 02 is dropped and the rest is split at the dash. The added _0 does not get into the title.
    EXPECT_EQ(Own[1]->Author, QStringLiteral("Bob"));
    EXPECT_EQ(Own[1]->Title, QStringLiteral("Night"));
    EXPECT_TRUE(QFileInfo::exists(Lib.Path + QStringLiteral("Audio/02 Bob - Night_0.mp3")));
    EXPECT_EQ(W.Form.CategoriesList.value(2), QStringLiteral("My collection\\2"));

    W.Form.ListBoxCategories->SetItemIndex(2);
    W.Form.ListBoxCategoriesClick(nullptr);
    EXPECT_TRUE(W.Form.PanelMyCollectionTop->Visible());
    EXPECT_FALSE(W.Form.PanelEmptyMyCollection->Visible());
}

// The preview panel shows the playing track's cover, or the note when it has none or it cannot be read.
TEST(MusicLibraryWindow, ThePlayerShowsTheCoverOrTheNote)
{
    // Device 0 is BASS's "no sound" device, so the test needs no sound card. The inner block makes
    // the window and the player go before BASS_Free.
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    {
        TBassPlayer Player(nullptr);
        ASSERT_TRUE(Player.Init(nullptr));
        TLibraryFolder Lib;
        const QByteArray Sound = testsupport::ReadFileBytes(audiofixtures::Sine(2));
        QImage Red(20, 12, QImage::Format_ARGB32);
        Red.fill(Qt::red);
        ASSERT_TRUE(QDir().mkpath(Lib.Path + QStringLiteral("Cover")));
        ASSERT_TRUE(Red.save(Lib.Path + QStringLiteral("Cover/red.png")));
        testsupport::WriteFileBytes(Lib.Path + QStringLiteral("Cover/broken.png"), "not a picture");
        TWindow W(Lib.Path, &Player);
        // Taken before anything plays, while the note is still shown. The deep copy keeps it apart
        // from later changes to the control's bitmap.
        const QImage Note = W.Form.Image32MusicNote->Bitmap().Image().copy();
        ASSERT_FALSE(Note.isNull());
        const struct {
            const char *Cover;
            bool Shown;
        } Cases[] = {{"red.png", true}, {"", false}, {"broken.png", false}, {"gone.png", false}};
        // The red cover comes first, so the next case also shows that the note replaces an earlier
        // picture. Each case uses its own track.
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(Cases[i].Cover);
            TLibraryTrack *Track = W.Form.CurrentTracks()[size_t(i)];
            Track->Cover = QString::fromLatin1(Cases[i].Cover);
            // With the sound already on disk PlayTrack has no need of a server, and this window
            // has none.
            testsupport::WriteFileBytes(Lib.Path + QStringLiteral("Audio/") + Track->FileName, Sound);
            W.Form.PlayTrack(Track);
            ASSERT_EQ(W.Form.LastBassTrack, Track);
            const QImage Shown = W.Form.Image32Cover->Bitmap().Image();
            if (Cases[i].Shown) {
                // The bitmap keeps the picture's own 20 by 12 size; fitting it to the panel is
                // left to the scale mode.
                EXPECT_EQ(Shown.size(), Red.size());
                EXPECT_EQ(QColor(Shown.pixel(3, 3)), QColor(Qt::red));
                EXPECT_EQ(W.Form.Image32Cover->ScaleMode(), smOptimalScaled);
            } else {
                EXPECT_EQ(Shown, Note);
                EXPECT_EQ(W.Form.Image32Cover->ScaleMode(), smNormal);
            }
        }
        // While it plays, the play button shows the pause: something dark is drawn there.
        ASSERT_EQ(Player.Mode(), bsmPlay);
        const QImage Button = W.Form.ButtonPlay->Widget()->grab().toImage();
        int Dark = 0;
        for (int y = 0; y < Button.height(); ++y)
            for (int x = 0; x < Button.width(); ++x)
                Dark += qGray(Button.pixel(x, y)) < 80;
        EXPECT_GT(Dark, Button.width() * Button.height() / 4);
        W.Form.ClosePlayer();
    }
    EXPECT_TRUE(BASS_Free());
}

// The search box widens while typed in and narrows when left empty; a wheel turn over a list without
// the focus only focuses it; a click on the partly hidden last row does not scroll the list.
TEST(MusicLibraryWindow, SearchBoxWheelAndPartlyHiddenRows)
{
    TLibraryFolder Lib;
    TWindow W(Lib.Path);
    const auto Width = [&W] { return W.Form.PanelSearch->Width(); };
    const int32_t Narrow = Width();
    W.Form.EditSearchEnter(nullptr);
    EXPECT_GT(Width(), Narrow);
    // The widened box must still end short of the clear button.
    EXPECT_EQ(W.Form.EditSearch->Left() + W.Form.EditSearch->Width() < W.Form.ButtonSearchClear->Left(),
              true);
    const int32_t Wide = Width();
    W.Form.EditSearch->SetText(QStringLiteral("song"));
    W.Form.EditSearchExit(nullptr);
    // Leaving the box with text in it keeps it wide.
    EXPECT_EQ(Width(), Wide);
    W.Form.ButtonSearchClearClick(nullptr); // emptied: back to narrow
    EXPECT_EQ(Width(), Narrow);

    // Focus takes effect in an active window, so the window is activated first and the events are
    // then processed.
    QApplication::setActiveWindow(W.Form.Widget());
    W.Form.EditSearch->SetFocus();
    QCoreApplication::processEvents();
    const TPoint Over = W.Form.ListBoxTracks->ClientToScreen(TPoint{20, 20});
    bool Handled = false;
    W.Form.FormMouseWheel(Over, Handled);
    EXPECT_TRUE(Handled);
    QCoreApplication::processEvents();
    EXPECT_TRUE(W.Form.ListBoxTracks->Focused());
    // Handled is reset because the handler may leave it alone. False in the second call means the
    // list, now focused, gets the wheel turn for itself.
    Handled = false;
    W.Form.FormMouseWheel(Over, Handled);
    EXPECT_FALSE(Handled);

    // Rows 114 high in a list about 190 high: the second row is cut off at the bottom.
    W.Form.SetClientHeight(W.Form.ClientHeight() - W.Form.ListBoxTracks->Height() + 190);
    W.Paint();
    auto *View = qobject_cast<QAbstractItemView *>(W.Form.ListBoxTracks->Widget());
    ASSERT_NE(View, nullptr);
    ASSERT_EQ(View->verticalScrollBar()->value(), 0);
    // The second row covers y 114 to 227, so 150 is inside it and still above the cut at about
    // 190.
    const QPoint Row2(W.At(2, thpCard).X, 150);
    // Real events go to the viewport here, since calling the form's handler directly would pass by
    // the view's own scrolling to the clicked row.
    for (QEvent::Type Type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent E(Type, Row2, View->viewport()->mapToGlobal(Row2), Qt::LeftButton,
                      Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(View->viewport(), &E);
    }
    // A scroll that was queued rather than done at once would happen here, before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(View->verticalScrollBar()->value(), 0);
    EXPECT_EQ(W.Form.SelectTracks, (std::vector<TLibraryTrack *>{W.Form.CurrentTracks()[2]}));
}

TEST(MusicLibraryWindow, DownloadsAskForTheTrackAndPlayOrTellWhy)
{
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    {
        TBassPlayer Player(nullptr);
        ASSERT_TRUE(Player.Init(nullptr));
        const QByteArray Sound = testsupport::ReadFileBytes(audiofixtures::Sine(2));
        ASSERT_FALSE(Sound.isEmpty());
        // The server's lambda holds this by reference, so changing the text before a click chooses
        // the next reply. It is declared before the server and outlives it.
        QByteArray Answer = "sound";
        TLocalHttpServer Server([&](const THttpRequest &) {
            THttpReply R;
            R.Headers = {{"Content-Type", "audio/wav"}};
            if (Answer == "missing") {
                R.Status = 404;
                R.Reason = "Not Found";
            } else
                R.Body = Answer == "sound" ? Sound : QByteArray();
            return R;
        });
        TLibraryFolder Lib;
        TWindow W(Lib.Path, &Player, Server.Url(QStringLiteral("/music/")));

        // t1 has no file on disk, so a click on its cover starts a download instead of playing at
        // once.
        W.Click(1, thpCover);
        EXPECT_EQ(W.Form.LastDownloadTrack, W.Form.CurrentTracks()[1]);
        ASSERT_TRUE(W.WaitForDownload());
        ASSERT_EQ(Server.Requests().size(), 1u);
        // The request carries the AppID set in TWindow and the hash of the file name rather than
        // the name itself.
        EXPECT_EQ(Server.Requests()[0].Target,
                  "/music/get.php?id=QV7&track=" + W.Form.CurrentTracks()[1]->GetHashFileName().toLatin1() +
                      "&preview=0&playing=1");
        EXPECT_EQ(testsupport::ReadFileBytes(Lib.Path + QStringLiteral("Audio/t1.wav")), Sound);
        EXPECT_EQ(W.Form.LastBassTrack, W.Form.CurrentTracks()[1]);
        EXPECT_TRUE(W.Form.PanelPlayer->Visible());
        EXPECT_EQ(Player.Mode(), bsmPlay);
        EXPECT_TRUE(W.Errors.isEmpty());

        struct TCase {
            const char *Answer;
            int Card;
            const char *Text;
        } Cases[] = {
            {"empty", 2, "Could not find the file in the music library.\r\n\r\n(QORV: 404 Stream.Size = 0)"},
            {"missing", 3, "Could not find the file in the music library.\r\n\r\n(Not Found)"},
        };
        // Each case takes a card not downloaded yet; card 1 would now play from disk without
        // asking the server.
        for (const TCase &C : Cases) {
            SCOPED_TRACE(C.Answer);
            Answer = C.Answer;
            W.Errors.clear();
            W.Click(C.Card, thpCover);
            ASSERT_TRUE(W.WaitForDownload());
            EXPECT_EQ(W.Errors, QStringList{QString::fromUtf8(C.Text)});
            EXPECT_FALSE(QFileInfo::exists(Lib.Path + QStringLiteral("Audio/t%1.wav").arg(C.Card)));
        }

        // Stopped by the Add button: no file, no message, the temporary folder empty.
        Answer = "sound";
        W.Errors.clear();
        W.Click(4, thpCover);
        W.Form.ButtonAddClick(nullptr);
        // Checked before any CheckSynchronize: the button itself must let go of the thread,
        // without waiting for it to report.
        EXPECT_EQ(W.Form.LastDownloadThread, nullptr);
        // Gives a late call from the stopped thread up to 400 ms to arrive, so that a file or
        // message it caused would be seen below.
        for (int i = 0; i < 20; ++i)
            CheckSynchronize(20);
        EXPECT_FALSE(QFileInfo::exists(Lib.Path + QStringLiteral("Audio/t4.wav")));
        EXPECT_TRUE(W.Errors.isEmpty());
        W.Form.ClosePlayer();
    }
    EXPECT_TRUE(BASS_Free());
}

} // namespace

// Pauses long enough for an idle sound card to be closed do not close it while the window is up: each
// play of the preview starts on the open card at once, rather than after opening it again.
TEST(MusicLibraryWindow, PlaysAfterLongPausesNeedNoNewSoundCard)
{
    const QString Sound = audiofixtures::Sine(2);
    ASSERT_FALSE(Sound.isEmpty());
    TBassPlayer Player(nullptr);
    ASSERT_TRUE(Player.Init(nullptr));
    if (!BassOutputDeviceOpen())
        GTEST_SKIP() << "no sound card, not even the dummy one";
    {
        TLibraryFolder Lib;
        testsupport::WriteFileBytes(Lib.Path + QStringLiteral("Audio/t0.wav"),
                                    testsupport::ReadFileBytes(Sound));
        TWindow W(Lib.Path, &Player);
        testsupport::PlayAcrossQuietSpells(
            [&](int Round) {
                // The first play picks the track; later ones resume it.
                if (Round == 0)
                    W.Form.PlayTrack(W.Form.CurrentTracks()[0]);
                else
                    W.Form.ButtonPlayClick(nullptr);
                // A failed ASSERT inside a lambda leaves that lambda, not the whole test.
                ASSERT_EQ(Player.Mode(), bsmPlay);
                // The mode alone does not prove that sound is running, so the position has to move
                // on from here as well.
                const int64_t From = Player.Position();
                EXPECT_TRUE(testsupport::WaitUntil([&] { return Player.Position() > From; }, 10000));
            },
            [&] {
                // The same button pauses and resumes, so each call depends on the mode left by the
                // one before.
                W.Form.ButtonPlayClick(nullptr);
                ASSERT_EQ(Player.Mode(), bsmPause);
            });
        W.Form.ClosePlayer();
    }
    // Comes after the block, when the window that used the player is gone.
    Player.FreeBass();
}
