// What the postcard wizard's tests share: a host standing in for the main window, the shipped
// templates, the steps through the template browser and the media the pages are filled with.
#pragma once

#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/postcard/PostcardHost.h"
#include "src/postcard/WizardPostcardForm.h"
#include "src/project/VideoItemServicesBinding.h"
#include "tests/common/TestSupport.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace wizardtest
{

// No main window behind it; the open dialog answers Chosen and keeps what it was asked.
class TWizardHost : public TPostcardHost
{
public:
    explicit TWizardHost(const QString &UserFolder) : FUserFolder(UserFolder) {}
    TForm *MainWindow() override { return nullptr; }
    QString AppDataPath() const override { return FUserFolder; }
    QString UserPostcardTemplatesFolder() const override { return FUserFolder; }
    const TBitmap32 *DownloadIcon() const override { return nullptr; }
    const TBitmap32 *TransitionIcon(int32_t) const override { return nullptr; }
    QStringList RunOpenDialog(const TPostcardOpenDialog &Settings) override
    {
        ++Dialogs;
        Asked.push_back(Settings);
        return Chosen;
    }
    void ProjectOpenFromStream(TMemoryStream &) override {}
    void SetProjectRatio(TPoint, postcard::TRatioItem) override {}
    void NewProject() override {}
    QStringList Chosen;
    int32_t Dialogs = 0;
    std::vector<TPostcardOpenDialog> Asked;

protected:
    QString FUserFolder;
};

inline QString Shipped()
{
    return testsupport::BinDir() + QStringLiteral("/Templates/POSTCARD/STANDART/");
}

inline bool WaitFor(const std::function<bool()> &Done, int Ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!Done()) {
        if (t.elapsed() > Ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The editor page shown for the first time fits the preview to the page's size a moment later.
inline bool WaitEditorLaidOut(TFormWizardPostcard &Form)
{
    return WaitFor([&] { return !Form.TimerVyqProjectViewRealign->Enabled(); });
}

// Nothing playing, the presenter has drawn all it was asked to once its timer rests.
inline bool WaitPresenterRests(TFormWizardPostcard &Form)
{
    return WaitFor([&] { return !Form.TimerView->Enabled(); }, 10000);
}

inline int32_t IndexOf(const TFormWizardPostcard &Form, const char *Name)
{
    for (size_t i = 0; i < Form.Templates().size(); ++i)
        if (Form.Templates()[i].Name == QLatin1String(Name))
            return int32_t(i);
    return -1;
}

inline void Select(TFormWizardPostcard &Form, int32_t Index)
{
    Form.BrowserTemplates->SetSelectedImage(Index);
    Form.BrowserTemplatesImageSelect(Index);
}

// Picks the named template as the user does; its index, or -1 when the browser does not list it.
inline int32_t SelectTemplate(TFormWizardPostcard &Form, const char *Name)
{
    const int32_t index = IndexOf(Form, Name);
    if (index >= 0)
        Select(Form, index);
    return index;
}

// The three files "holiday" asks for: 2 videos and 1 photo.
inline QStringList HolidayFiles()
{
    return {Shipped() + QStringLiteral("birthday.mp4"),
            Shipped() + QStringLiteral("Backgrounds/holiday_bg1.jpg"),
            Shipped() + QStringLiteral("wedding.mp4")};
}

// Fills the named template with Files and goes on to the editor step; false when a step fails.
inline bool OpenEditor(TFormWizardPostcard &Form, const char *Name, const QStringList &Files)
{
    if (SelectTemplate(Form, Name) < 0)
        return false;
    Form.ButtonNextClick(nullptr);
    if (Form.AddFiles(Files) != int32_t(Files.size()))
        return false;
    Form.ButtonNextClick(nullptr);
    Form.ButtonNextClick(nullptr);
    return Form.Step() == int32_t(TFormWizardPostcard::PageEditor) && WaitEditorLaidOut(Form);
}

// "wedding" filled with four 640x360 photos of Colour(i), on its editor step.
inline bool OpenWedding(const testsupport::TempDir &Dir, TFormWizardPostcard &Form,
                        const std::function<QColor(int)> &Colour)
{
    InstallVideoItemServices();
    QStringList photos;
    for (int i = 0; i < 4; ++i) {
        QImage picture(640, 360, QImage::Format_RGB32);
        picture.fill(Colour(i));
        photos << Dir.file(QStringLiteral("p%1.png").arg(i));
        if (!picture.save(photos.back()))
            return false;
    }
    return OpenEditor(Form, "wedding", photos);
}

// The wizard on its files page for "holiday" over the program templates of Folder.
class TFilesPageTest : public ::testing::Test
{
protected:
    void Open(const QString &Folder = Shipped())
    {
        InstallVideoItemServices();
        host = std::make_unique<TWizardHost>(dir.file(QStringLiteral("user/")));
        form = std::make_unique<TFormWizardPostcard>(nullptr, *host, Folder);
        SelectTemplate(*form, "holiday");
        form->ButtonNextClick(nullptr);
        ASSERT_EQ(form->Step(), int32_t(TFormWizardPostcard::PageFiles));
    }
    testsupport::TempDir dir;
    std::unique_ptr<TWizardHost> host;
    std::unique_ptr<TFormWizardPostcard> form;
};

// A clip whose frames show a moving test pattern.
inline QString MakeClip(const testsupport::TempDir &Dir, const char *Name, int Seconds,
                        const char *Size = "320x180")
{
    const QString path = Dir.file(QString::fromLatin1(Name));
    EXPECT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=s=%1:r=25:d=%2").arg(QString::fromLatin1(Size)).arg(Seconds),
         QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("3")},
        path));
    return path;
}

// A red 400x300 photo; empty when it could not be saved.
inline QString RedPhoto(const testsupport::TempDir &Dir)
{
    const QString path = Dir.file(QStringLiteral("photo.png"));
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    return picture.save(path) ? path : QString();
}

} // namespace wizardtest
