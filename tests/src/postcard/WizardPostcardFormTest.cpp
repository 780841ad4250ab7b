// The postcard wizard's first three steps over the shipped templates: the browser lists them with
// their names, Next asks for a template and for the files it needs, the music step shows the
// template's music, a template whose content is missing is fetched from a server on this machine,
// and closing after adding files asks first.
#include "src/postcard/WizardPostcardForm.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/StringTable.h"
#include "src/postcard/PostcardHost.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/net/LocalHttpServer.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"
#include "tests/src/postcard/TemplatePackageTestPacker.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{

using testsupport::TempDir;

class TFakeHost : public TPostcardHost
{
public:
    explicit TFakeHost(const QString &UserFolder) : FUserFolder(UserFolder) {}
    TForm *MainWindow() override { return nullptr; }
    QString AppDataPath() const override { return FUserFolder; }
    QString UserPostcardTemplatesFolder() const override { return FUserFolder; }
    const TBitmap32 *DownloadIcon() const override { return nullptr; }
    const TBitmap32 *TransitionIcon(int32_t) const override { return nullptr; }
    QStringList RunOpenDialog(const TPostcardOpenDialog &) override { return Chosen; }
    void ProjectOpenFromStream(TMemoryStream &) override {}
    QStringList Chosen;

private:
    QString FUserFolder;
};

QString Shipped()
{
    return testsupport::BinDir() + QStringLiteral("/Templates/POSTCARD/STANDART/");
}

int32_t IndexOf(const TFormWizardPostcard &Form, const char *Name)
{
    for (size_t i = 0; i < Form.Templates().size(); ++i)
        if (Form.Templates()[i].Name == QLatin1String(Name))
            return int32_t(i);
    return -1;
}

void Select(TFormWizardPostcard &Form, int32_t Index)
{
    Form.BrowserTemplates->SetSelectedImage(Index);
    Form.BrowserTemplatesImageSelect(Index);
}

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
    // Nothing more is needed: the add command says so.
    form.ButtonAddFilesClick();
    EXPECT_EQ(answer.Shown, 3);
    EXPECT_TRUE(form.ButtonRandom->Enabled());
    form.ButtonRandomClick();
    ASSERT_EQ(form.FileItems.size(), 3u);

    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageMusic));
    ASSERT_EQ(form.ListBoxMusic->Count(), 1);
    EXPECT_EQ(form.ListBoxMusic->Items()[0], QStringLiteral("Sea Breeze"));
    EXPECT_TRUE(form.LabelMusicTime2->Caption().endsWith(QStringLiteral("00:00:11")));
    // The editor step is not offered yet.
    EXPECT_FALSE(form.ButtonNext->Enabled());

    form.ButtonBackClick(nullptr);
    EXPECT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageFiles));
    EXPECT_EQ(form.BrowserFiles->ImageCount(), 3);

    // Back to the templates, a smaller one: the surplus video goes on Yes.
    form.ButtonBackClick(nullptr);
    Select(form, IndexOf(form, "birthday"));
    reply = mrYes;
    form.ButtonNextClick(nullptr);
    EXPECT_EQ(answer.Shown, 4);
    EXPECT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageFiles));
    EXPECT_EQ(form.FileItems.size(), 2u);
    EXPECT_EQ(form.BrowserFiles->ImageCount(), 2);

    // Closing with files asks first; No keeps the window.
    reply = mrNo;
    EXPECT_FALSE(form.CloseQuery());
    EXPECT_EQ(answer.Shown, 5);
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
