// The postcard wizard's template and files pages around their commands: the file browser's popup
// and its keys, the progress of long loads, the template demo stopping when the wizard moves on, the
// loading panel of a long template list, and template music without a recorded length.
#include "src/postcard/WizardPostcardForm.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/MessageBox.h"
#include "src/postcard/FilesStep.h"
#include "src/postcard/PostcardHost.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/start/FormProgressEvent.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"
#include "tests/src/postcard/WizardTestSupport.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace
{

using testsupport::TempDir;
using namespace wizardtest;

class FilesPage : public TFilesPageTest
{
protected:
    void SetUp() override { Open(); }
    bool Key(uint16_t Key, TShiftState Shift = {}) { return form->IsShortCut(Key, Shift); }
};

TEST_F(FilesPage, PopupItemsFollowTheButtonsAndTheirKeysWorkOnThisPageOnly)
{
    struct Item {
        TMenuItem *Menu;
        const char16_t *Caption;
        TShortCut Keys;
    } items[] = {
        {form->ItemAddFiles, u"Добавить файлы...", ShortCut('O', scCtrl)},
        {form->ItemAddFolder, u"Добавить папку с файлами...", ShortCut('O', scCtrl | scShift)},
        {form->ItemDelFiles, u"Удалить", ShortCut(VK_DELETE, 0)},
        {form->ItemClearFiles, u"Очистить...", ShortCut(VK_DELETE, scCtrl)},
    };
    for (const Item &i : items) {
        ASSERT_NE(i.Menu, nullptr);
        EXPECT_EQ(i.Menu->ShortCut(), i.Keys) << i.Menu->Name().toStdString();
        EXPECT_EQ(i.Menu->Caption(), QString::fromUtf16(i.Caption));
    }
    EXPECT_EQ(form->BrowserFiles->PopupMenu(), form->PopupBrowserFiles);
    // Nothing there yet: delete and clear are off, like their buttons, and their keys do nothing.
    EXPECT_FALSE(form->ItemDelFiles->Enabled());
    EXPECT_FALSE(form->ItemClearFiles->Enabled());
    EXPECT_FALSE(Key(VK_DELETE));

    // Ctrl+O runs the add-files command.
    host->Chosen = HolidayFiles();
    EXPECT_TRUE(Key('O', TShiftState{ssCtrl}));
    EXPECT_EQ(host->Dialogs, 1);
    ASSERT_EQ(form->FileItems.size(), 3u);
    EXPECT_TRUE(form->ItemClearFiles->Enabled());

    // Delete removes the selected thumbnail and its entry.
    form->BrowserFiles->SelectImages({1});
    form->UpdateComponents();
    EXPECT_TRUE(form->ItemDelFiles->Enabled());
    EXPECT_TRUE(Key(VK_DELETE));
    ASSERT_EQ(form->FileItems.size(), 2u);
    EXPECT_EQ(form->BrowserFiles->ImageCount(), 2);
    EXPECT_EQ(QFileInfo(form->FileItems[1].FileName).fileName(), QStringLiteral("wedding.mp4"));

    // Ctrl+Delete asks before clearing.
    testsupport::TFormAnswer<TMessageForm> answer([](TMessageForm &M) { M.SetModalResult(mrYes); });
    EXPECT_TRUE(Key(VK_DELETE, TShiftState{ssCtrl}));
    EXPECT_EQ(answer.Shown, 1);
    EXPECT_TRUE(form->FileItems.empty());
    EXPECT_EQ(form->BrowserFiles->ImageCount(), 0);

    // On another page the keys are not the browser's.
    form->AddFiles(HolidayFiles());
    form->BrowserFiles->SelectImages({0});
    form->UpdateComponents();
    form->ButtonBackClick(nullptr);
    ASSERT_EQ(form->Step(), int32_t(TFormWizardPostcard::PageTemplates));
    EXPECT_FALSE(Key(VK_DELETE));
    EXPECT_FALSE(Key('O', TShiftState{ssCtrl}));
    EXPECT_EQ(form->FileItems.size(), 3u);
    EXPECT_EQ(host->Dialogs, 1);
}

TEST_F(FilesPage, RightClickSelectsTheThumbnailAndOpensThePopup)
{
    ASSERT_EQ(form->AddFiles(HolidayFiles()), 3);
    form->BrowserFiles->Deselect();
    form->UpdateComponents();
    const int32_t x = form->BrowserFiles->ImageX(2) + 20, y = form->BrowserFiles->ImageY(2) + 20;
    bool delEnabled = false;
    int32_t popups = 0;
    form->PopupBrowserFiles->OnPopup = [&](TObject *) {
        ++popups;
        delEnabled = form->ItemDelFiles->Enabled();
        QTimer::singleShot(20, [&] {
            if (QMenu *m = form->PopupBrowserFiles->ActiveMenu())
                m->close();
        });
    };
    form->BrowserFiles->OnMouseDown(form->BrowserFiles, mbRight, {}, x, y);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(x, y),
                            form->BrowserFiles->Widget()->mapToGlobal(QPoint(x, y)));
    QCoreApplication::sendEvent(form->BrowserFiles->Widget(), &event);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(form->BrowserFiles->SelectedImage(), 2);
    EXPECT_TRUE(delEnabled);
}

TEST_F(FilesPage, LongLoadsShowTheProgressAndItsStopKeepsWhatCameIn)
{
    // The names left out are told once the load is over.
    testsupport::TFormAnswer<TMessageForm> told([](TMessageForm &M) { M.SetModalResult(mrOk); });
    // Four names load without the dialog.
    {
        testsupport::TFormAnswer<TFormProgressEvent> progress([](TFormProgressEvent &P) { P.Stop = true; });
        QStringList four = HolidayFiles();
        four << Shipped() + QStringLiteral("holiday.mp4");
        EXPECT_EQ(form->AddFiles(four), 3);
        EXPECT_EQ(progress.Shown, 0);
    }
    form->ClearFiles();
    // Five show it; its Stop ends the load after the files already in, which stay aligned.
    bool cancel = true;
    TCursor during = crDefault;
    testsupport::TFormAnswer<TFormProgressEvent> progress([&](TFormProgressEvent &P) {
        during = Screen ? Screen->Cursor() : crNone;
        P.Stop = cancel;
    });
    QStringList five = HolidayFiles();
    five << Shipped() + QStringLiteral("holiday.mp4") << Shipped() + QStringLiteral("friendship.mp4");
    const int32_t added = form->AddFiles(five);
    EXPECT_EQ(progress.Shown, 1);
    EXPECT_EQ(during, crHourGlass);
    if (Screen) {
        EXPECT_EQ(Screen->Cursor(), crDefault);
    }
    // The Stop is pressed as the dialog shows, so it is seen after the first file, however fast.
    EXPECT_EQ(added, 1);
    EXPECT_EQ(int32_t(form->FileItems.size()), added);
    EXPECT_EQ(form->BrowserFiles->ImageCount(), added);
    // The page works again afterwards.
    EXPECT_TRUE(form->PanelBottom->Enabled());
    EXPECT_TRUE(form->Pages[TFormWizardPostcard::PageFiles]->Enabled());
    EXPECT_EQ(form->AddFiles(HolidayFiles()), 3 - added);

    // A folder of more than four names shows it too.
    form->ClearFiles();
    const QString folder = dir.file(QStringLiteral("mine/"));
    QDir().mkpath(folder);
    int32_t n = 0;
    for (const QString &f : five)
        QFile::copy(f, folder + QString::number(++n) + QLatin1Char('_') + QFileInfo(f).fileName());
    cancel = false;
    EXPECT_EQ(form->AddFolder(folder), 3);
    EXPECT_EQ(progress.Shown, 2);
}

// Clips for a template of photos only: the photo comes in, and the clips are named with what the
// template takes, in a message the user sees before going on.
TEST_F(FilesPage, FilesTheTemplateCannotUseAreNamed)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    form->ButtonBackClick(nullptr);
    ASSERT_GE(SelectTemplate(*form, "friendship"), 0);
    form->ButtonNextClick(nullptr);
    ASSERT_EQ(form->Step(), int32_t(TFormWizardPostcard::PageFiles));
    QStringList texts;
    testsupport::TFormAnswer<TMessageForm> told([&](TMessageForm &M) {
        texts << M.Message->Caption();
        M.SetModalResult(mrOk);
    });
    const QStringList files{Shipped() + QStringLiteral("birthday.mp4"),
                            Shipped() + QStringLiteral("wedding.mp4"),
                            Shipped() + QStringLiteral("Backgrounds/holiday_bg1.jpg")};
    EXPECT_EQ(form->AddFiles(files), 1);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("birthday.mp4"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("wedding.mp4"))) << texts[0].toStdString();
    EXPECT_FALSE(texts[0].contains(QStringLiteral("holiday_bg1.jpg"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(postcard::TemplateNeedsHint(true, {0, 2, 0}))) << texts[0].toStdString();
    // Everything fits: nothing to tell.
    EXPECT_EQ(form->AddFiles({Shipped() + QStringLiteral("Backgrounds/wedding_bg1.jpg")}), 1);
    EXPECT_EQ(texts.size(), 1);
}

// A file that does not decode, a clip or a picture by its name, is named and takes no place: the
// slots stay open for the readable files given with it, and Next stays on the page while one is empty.
TEST_F(FilesPage, UnreadableFilesAreNamedAndTakeNoPlace)
{
    QStringList texts;
    testsupport::TFormAnswer<TMessageForm> told([&](TMessageForm &M) {
        texts << M.Message->Caption();
        M.SetModalResult(mrOk);
    });
    const auto broken = [&](const char *Name) {
        const QString path = dir.file(QString::fromLatin1(Name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("broken!");
        return path;
    };
    const QString clip = broken("broken.mp4"), picture = broken("broken.jpg");
    // "holiday" takes two clips and a photo.
    EXPECT_EQ(form->AddFiles({clip, picture, Shipped() + QStringLiteral("birthday.mp4")}), 1);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("broken.mp4"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("broken.jpg"))) << texts[0].toStdString();
    EXPECT_FALSE(texts[0].contains(QStringLiteral("birthday.mp4"))) << texts[0].toStdString();
    ASSERT_EQ(form->FileItems.size(), 1u);
    EXPECT_TRUE(form->FileItems[0].FileName.endsWith(QStringLiteral("birthday.mp4")));
    EXPECT_EQ(form->BrowserFiles->ImageCount(), 1);

    // Next tells what is still missing and stays.
    form->ButtonNextClick(nullptr);
    EXPECT_EQ(form->Step(), int32_t(TFormWizardPostcard::PageFiles));
    EXPECT_EQ(texts.size(), 2);

    // The broken clip ahead of a readable one leaves the place to it.
    texts.clear();
    EXPECT_EQ(form->AddFiles({clip, Shipped() + QStringLiteral("wedding.mp4"),
                              Shipped() + QStringLiteral("Backgrounds/holiday_bg1.jpg")}),
              2);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("broken.mp4"))) << texts[0].toStdString();
    EXPECT_EQ(form->FileItems.size(), 3u);
    for (const TWizardFileItem &item : form->FileItems)
        EXPECT_FALSE(item.FileName.contains(QStringLiteral("broken"))) << item.FileName.toStdString();

    // Nor does it replace a clip.
    texts.clear();
    const QString first = form->FileItems[0].FileName;
    EXPECT_FALSE(form->ReplaceFile(0, {clip}));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("broken.mp4"))) << texts[0].toStdString();
    EXPECT_EQ(form->FileItems[0].FileName, first);
}

TEST(FilesPageDemo, TheDemoStopsWhenAnotherTemplateIsSelectedAndOnNext)
{
    TempDir dir;
    TWizardHost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, Shipped());
    const int32_t holiday = IndexOf(form, "holiday"), friendship = IndexOf(form, "friendship");
    ASSERT_GE(holiday, 0);
    ASSERT_GE(friendship, 0);
    const auto play = [&](int32_t Index) {
        form.BrowserTemplatesMouseMove(form.BrowserTemplates->ImageX(Index) + 20,
                                       form.BrowserTemplates->ImageY(Index) + 20);
        return WaitFor([&] { return form.TemplateDemo->Visible() && !form.FFPlayer->Paused(); });
    };
    const auto stopped = [&] {
        return !form.TemplateDemo->Visible() && !form.TimerPreview->Enabled() && form.FFPlayer->Paused();
    };

    // Selecting the template under the demo keeps it; selecting another stops it.
    ASSERT_TRUE(play(friendship));
    Select(form, friendship);
    EXPECT_TRUE(form.TemplateDemo->Visible());
    Select(form, holiday);
    EXPECT_TRUE(stopped());

    // Next from the templates page stops a demo still playing.
    ASSERT_TRUE(play(holiday));
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageFiles));
    EXPECT_TRUE(stopped());

    // So does Next from the files page.
    ASSERT_EQ(form.AddFiles(HolidayFiles()), 3);
    form.ButtonBackClick(nullptr);
    ASSERT_TRUE(play(holiday));
    form.ButtonNextClick(nullptr);
    form.TimerPreview->SetEnabled(true);
    form.FFPlayer->Resume();
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageMusic));
    EXPECT_FALSE(form.TimerPreview->Enabled());
    EXPECT_TRUE(form.FFPlayer->Paused());
}

// A program template folder of Count copies of "holiday".
QString TemplateCopies(TempDir &Dir, int32_t Count)
{
    const QString folder = Dir.file(QStringLiteral("program%1/STANDART/").arg(Count));
    QDir().mkpath(folder);
    for (int32_t i = 0; i < Count; ++i)
        QFile::copy(Shipped() + QStringLiteral("holiday.vpt"),
                    folder + QStringLiteral("t%1.vpt").arg(i, 2, 10, QChar(u'0')));
    return folder;
}

TEST(FilesPageCatalogue, TheLoadingPanelFollowsALongList)
{
    TempDir dir;
    TWizardHost host(dir.file(QStringLiteral("user/")));
    struct Case {
        int32_t Count;
        int32_t Max; // the bar's range when the panel showed, 0 when it never did
    } cases[] = {{15, 0}, {16, 16}};
    for (const Case &c : cases) {
        TFormWizardPostcard form(nullptr, host, TemplateCopies(dir, c.Count));
        ASSERT_EQ(form.BrowserTemplates->ImageCount(), c.Count);
        EXPECT_EQ(form.ProgressBarLoadFiles->Max(), c.Max) << c.Count;
        EXPECT_EQ(form.ProgressBarLoadFiles->Position(), c.Max) << c.Count;
        EXPECT_FALSE(form.PanelLoadFiles->Visible()) << c.Count;
    }
}

// The shipped templates copied under Dir, "holiday" recording ProjectDuration Duration (same
// number of digits as the shipped value, so the container's layout stays).
QString TemplatesWithDuration(TempDir &Dir, const QString &Digits)
{
    const QString root = Dir.file(QStringLiteral("program/"));
    const QString folder = root + QStringLiteral("STANDART/");
    for (const QString &sub :
         {QString(), QStringLiteral("Audio/"), QStringLiteral("Backgrounds/"), QStringLiteral("Layers/")}) {
        QDir().mkpath(folder + sub);
        const QDir from(Shipped() + sub);
        for (const QString &f : from.entryList(QDir::Files))
            QFile::copy(from.filePath(f), folder + sub + f);
    }
    for (const char *f : {"PostcardNames.dat", "PostacdMusicNames.dat"})
        QFile::copy(Shipped() + QStringLiteral("../") + QLatin1String(f), root + QLatin1String(f));
    QFile vpt(folder + QStringLiteral("holiday.vpt"));
    if (!vpt.open(QIODevice::ReadWrite))
        return QString();
    QByteArray data = vpt.readAll();
    const QString tag = QStringLiteral("<ProjectDuration>");
    const QByteArray key(reinterpret_cast<const char *>(tag.utf16()), tag.size() * 2);
    const qsizetype at = data.indexOf(key);
    if (at < 0)
        return QString();
    const qsizetype value = at + key.size();
    for (qsizetype i = 0; i < Digits.size(); ++i)
        data[value + 2 * i] = char(Digits[i].unicode());
    if (data[value + 2 * Digits.size()] != '<')
        return QString();
    vpt.seek(0);
    vpt.write(data);
    return folder;
}

TEST(FilesPageMusic, TemplateMusicWithoutARecordedLengthPreparesTheWholeTemplate)
{
    InstallVideoItemServices();
    struct Case {
        const char *Digits;
        bool Prepared;
        int32_t BarMax;
    } cases[] = {{"6400", false, 6400}, {"0000", true, -1}};
    for (const Case &c : cases) {
        TempDir dir;
        const QString folder = TemplatesWithDuration(dir, QLatin1String(c.Digits));
        ASSERT_FALSE(folder.isEmpty());
        TWizardHost host(dir.file(QStringLiteral("user/")));
        TFormWizardPostcard form(nullptr, host, folder);
        Select(form, IndexOf(form, "holiday"));
        form.ButtonNextClick(nullptr);
        ASSERT_EQ(form.AddFiles(HolidayFiles()), 3);
        form.ButtonNextClick(nullptr);
        ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageMusic)) << c.Digits;
        // Prepared at once: the editor's template is set and its music reached the music list.
        EXPECT_EQ(form.FileTemplate().isEmpty(), !c.Prepared) << c.Digits;
        EXPECT_GT(form.ListBoxMusic->Count(), 0) << c.Digits;
        if (c.BarMax >= 0) {
            EXPECT_EQ(form.ProgressBar->Max(), c.BarMax) << c.Digits;
        }
    }
}

TEST(FilesPageWindow, BackAndNextFollowTheWidthDownToTheMinimum)
{
    TempDir dir;
    TWizardHost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, Shipped());
    EXPECT_EQ(form.Constraints().MinWidth(), 850);
    EXPECT_EQ(form.Constraints().MinHeight(), 600);
    const int32_t nextGap = form.PanelBottom->Width() - form.ButtonNext->Left();
    const int32_t backGap = form.PanelBottom->Width() - form.ButtonBack->Left();
    for (int32_t width : {1200, 900, 700}) {
        form.SetWidth(width);
        const int32_t shown = std::max(width, 850);
        EXPECT_EQ(form.Width(), shown);
        EXPECT_EQ(form.PanelBottom->Width() - form.ButtonNext->Left(), nextGap) << width;
        EXPECT_EQ(form.PanelBottom->Width() - form.ButtonBack->Left(), backGap) << width;
        EXPECT_EQ(form.ButtonClose->Left(), 20) << width;
    }
}

} // namespace
