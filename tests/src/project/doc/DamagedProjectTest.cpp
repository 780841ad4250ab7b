// What a project load cannot read: a file whose text is not well formed is refused whole, naming the
// item it cannot read; well-formed elements the reader does not know still load as before; effects
// it cannot show are named, and the rest loads. Items, speeds and censor areas it cannot read whole
// refuse the project, naming the item.
#include "src/project/DamagedProject.h"
#include "platform/rtl/Exceptions.h"
#include "src/effects/Censors.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TempManager.h"
#include "src/project/ProjectHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "tests/common/TestSupport.h"
#include "tests/src/project/DirectoryContainer.h"
#include "tests/src/project/doc/DocFixtures.h"

#include <QtEndian>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace
{

using testsupport::WriteDirectory;

// Rest is everything after the file name and has to bring the closing Item tag itself. That lets a
// caller break the tail of an item, for example with "<Duration>2000</Item>".
QString PhotoItem(const QString &File,
                  const QString &Rest = QStringLiteral("<Duration>2000</Duration></Item>"))
{
    return QStringLiteral("<Item><TypeItem>2</TypeItem><FileName>") + File + QStringLiteral("</FileName>") +
           Rest;
}

// Joins the items unchanged behind a version 26.0 head, so a fault put into one item reaches the
// file exactly as written.
QString ProjectText(const QStringList &Items)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Project><VersionInfo><MajNumber>26"
                          "</MajNumber><MinNumber>0</MinNumber></VersionInfo>") +
           Items.join(QString()) + QStringLiteral("</Project>");
}

class TMessagesHost : public TProjectHost
{
public:
    // Keeps the text only. These tests need the wording and the number of messages, not the flags.
    void ShowMessage(const QString &Text, uint32_t) override { Messages << Text; }
    QStringList Messages;
};

class DamagedProjectTest : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite, so the temporary folder manager and the item
    // services are in place for every load below.
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices();
    }

    void SetUp() override
    {
        // Photos[0] to Photos[2] are a.png, b.png and c.png. They exist on disk, so a refusal or
        // message in these tests comes from the project text and not from a lost photo.
        for (const char *name : {"a.png", "b.png", "c.png"})
            Photos << docfixtures::SavePicture(Dir, QString::fromLatin1(name), 40, 30);
    }

    testsupport::TempDir Dir;
    QStringList Photos;
};

} // namespace

TEST_F(DamagedProjectTest, ATextThatIsNotWellFormedIsRefusedNamingTheItem)
{
    const QString b = Photos[1];
    // Three photos with the fault at or just before the second, so that one is named: by its file
    // if the name can still be read, else by its place counted from one. In the truncated row
    // chopped(10) cuts off exactly "</Project>", so the text ends inside "<Dura". In the last row
    // the extra close tag follows a complete first item, and the item after it is the one named.
    const struct {
        const char *Fault;
        QString Text;
        // How the refusal names the item.
        QString Named;
    } rows[] = {
        {"close tag dropped",
         ProjectText({PhotoItem(Photos[0]), PhotoItem(b, QStringLiteral("<Duration>2000</Item>")),
                      PhotoItem(Photos[2])}),
         b},
        {"close tag misspelt",
         ProjectText({PhotoItem(Photos[0]), PhotoItem(b, QStringLiteral("<Duration>2000</Duraton></Item>")),
                      PhotoItem(Photos[2])}),
         b},
        {"stray '<'",
         ProjectText({PhotoItem(Photos[0]), PhotoItem(b, QStringLiteral("<Duration>2000<</Duration></Item>")),
                      PhotoItem(Photos[2])}),
         b},
        {"truncated", ProjectText({PhotoItem(Photos[0]), PhotoItem(b, QStringLiteral("<Dura"))}).chopped(10),
         b},
        // The fault cuts into the file name, so the item goes by its place.
        {"stray '<' in the file name",
         ProjectText({PhotoItem(Photos[0]), PhotoItem(QStringLiteral("b<.png")), PhotoItem(Photos[2])}),
         QStringLiteral("No. 2")},
        {"close tag between items",
         ProjectText({PhotoItem(Photos[0]) + QStringLiteral("</Item>"), PhotoItem(b), PhotoItem(Photos[2])}),
         QStringLiteral("No. 2")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Fault);
        const QString file = Dir.file(QStringLiteral("film.zerazo"));
        WriteDirectory(file, row.Text);
        // The container itself is still recognised, so the refusal below is owed to the text
        // inside it.
        ASSERT_TRUE(TProjectVideoEditor::IsProjectFile(file));
        const QString expected =
            MSG_ERR_PROJECT_LOAD + QStringLiteral("\r\nThe item \"%1\" cannot be read.").arg(row.Named);
        // The check on its own and the real load must give the same words; the second half of the
        // loop compares the load with the same string.
        EXPECT_EQ(DamagedProjectFile(file), expected);

        // LoadFresh turns an EReadError into Refusal. Loaded then keeps its initial false, because
        // the throw skips the assignment.
        const docfixtures::TLoadOutcome got = docfixtures::LoadFresh(file);
        EXPECT_FALSE(got.Loaded);
        EXPECT_EQ(got.Refusal, expected);
    }
}

TEST_F(DamagedProjectTest, UnknownElementsInAWellFormedTextLoadEveryItem)
{
    const QString file = Dir.file(QStringLiteral("film.zerazo"));
    // The unknown elements stand beside an item, ahead of its Duration and after it, both
    // self-closed and with a child, so the reader has to skip them at each of these places.
    WriteDirectory(file,
                   ProjectText({PhotoItem(Photos[0]) + QStringLiteral("<Sparkle><Level>3</Level></Sparkle>"),
                                PhotoItem(Photos[1], QStringLiteral("<Glow/><Duration>2000</Duration>"
                                                                    "<Halo><Size>2</Size></Halo></Item>")),
                                PhotoItem(Photos[2])}));
    // An empty text means that nothing damaged was found.
    EXPECT_EQ(DamagedProjectFile(file), QString());
    docfixtures::TDoc d;
    ASSERT_TRUE(d.Doc.LoadProject(file));
    ASSERT_EQ(d.Doc.Count(), 3);
    // The cast is unchecked. It holds because PhotoItem writes only items of type 2, which load as
    // photos.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<const TVideoItemPhoto *>(d.Doc.Item(i))->PhotoFile, Photos[i]);
}

TEST_F(DamagedProjectTest, EffectsTheLoadCannotShowAreNamedAndTheRestLoads)
{
    // The second photo's stack: an effect of a class this version does not know, a known one, and a
    // texture effect whose picture is gone.
    const QString gone = Dir.file(QStringLiteral("gone.png"));
    // The stack is XML stored as the text of an Effects element. Its angle brackets are written as
    // &#60; and &#62;, so the outer parser sees plain text, and the effect reader parses it
    // afterwards. %1 takes the path of a picture that was never created.
    const QString stack =
        QStringLiteral(
            "&#60;Settings&#62;&#60;Effects&#62;&#60;TSparkleEffect&#62;&#60;E&#62;True&#60;/E&#62;&#60;"
            "/TSparkleEffect&#62;&#60;TSepiaEffect&#62;&#60;E&#62;True&#60;/E&#62;&#60;/TSepiaEffect&#62;"
            "&#60;TNewCoolMaskEffect&#62;&#60;E&#62;True&#60;/E&#62;&#60;EffImage&#62;%1&#60;/EffImage"
            "&#62;&#60;/TNewCoolMaskEffect&#62;&#60;/Effects&#62;&#60;/Settings&#62;")
            .arg(gone);
    const QString file = Dir.file(QStringLiteral("film.zerazo"));
    WriteDirectory(file,
                   ProjectText({PhotoItem(Photos[0]),
                                PhotoItem(Photos[1], QStringLiteral("<Duration>2000</Duration><Effects>") +
                                                         stack + QStringLiteral("</Effects></Item>")),
                                PhotoItem(Photos[2])}));
    TMessagesHost host;
    docfixtures::TDoc d(&host);
    // The load succeeds in spite of the two effects, so the report comes through the host and not
    // as an exception.
    ASSERT_TRUE(d.Doc.LoadProject(file));
    EXPECT_EQ(d.Doc.Count(), 3);
    // Both effects share one message. ASSERT is needed here, as the checks below index the first
    // entry.
    ASSERT_EQ(host.Messages.size(), 1) << host.Messages.join(u'|').toStdString();
    // Only the two ends of the message are pinned. It opens with the heading, the photo's path and
    // the unknown class, and it closes with the lost picture in brackets. The wording between them
    // for the texture effect can change without failing the test. The known sepia effect must not
    // follow the unknown one unnoticed, but that gap is not checked here.
    EXPECT_TRUE(
        host.Messages[0].startsWith(QStringLiteral("These effects cannot be shown and are left out:\r\n") +
                                    Photos[1] + QStringLiteral(": TSparkleEffect, ")))
        << host.Messages[0].toStdString();
    EXPECT_TRUE(host.Messages[0].endsWith(QStringLiteral(" (") + gone + QLatin1Char(')')))
        << host.Messages[0].toStdString();
}

TEST_F(DamagedProjectTest, AnItemTheLoadCannotReadRefusesTheProjectNamingIt)
{
    const QString b = Photos[1];
    // Unlike PhotoItem this closes the item itself and lets the kind vary. The text is thus well
    // formed in every row, and the refusal has to come from reading the values.
    const auto photo = [](const QString &Kind, const QString &File, const QString &Rest) {
        return QStringLiteral("<Item><TypeItem>") + Kind + QStringLiteral("</TypeItem><FileName>") + File +
               QStringLiteral("</FileName>") + Rest + QStringLiteral("</Item>");
    };
    const QString lasts = QStringLiteral("<Duration>2000</Duration>");
    // Both texts are templates. arg returns a new string, so each row can fill in its own item
    // without changing them.
    const QString unreadable = MSG_ERR_PROJECT_LOAD + QStringLiteral("\r\nThe item \"%1\" cannot be read.");
    const QString speed =
        QStringLiteral("The project is damaged: the item \"%1\" has a speed outside 0.25x to 10x.");
    // An item without a file name can only be called by its place, "No. 2". Bad speeds have a
    // message of their own that gives the allowed range; 4294967295 is far above its upper end of
    // 10, while 0 and -1.5 lie below 0.25.
    const struct {
        const char *Fault;
        QString Second;
        QString Refusal;
    } rows[] = {
        {"kind no number", photo(QStringLiteral("abc"), b, lasts), unreadable.arg(b)},
        {"kind infinite", photo(QStringLiteral("inf"), b, lasts), unreadable.arg(b)},
        {"kind unknown", photo(QStringLiteral("9"), b, lasts), unreadable.arg(b)},
        {"photo without file name", photo(QStringLiteral("2"), QString(), lasts),
         unreadable.arg(QStringLiteral("No. 2"))},
        {"photo of no length", photo(QStringLiteral("2"), b, QStringLiteral("<Duration>0</Duration>")),
         unreadable.arg(b)},
        {"speed 0",
         photo(QStringLiteral("2"), b,
               lasts + QStringLiteral("<SpeedEffect><SpeedVideo>0</SpeedVideo></SpeedEffect>")),
         speed.arg(b)},
        {"speed below 0",
         photo(QStringLiteral("2"), b,
               lasts + QStringLiteral("<SpeedEffect><SpeedVideo>-1.5</SpeedVideo></SpeedEffect>")),
         speed.arg(b)},
        {"speed 2^32 - 1",
         photo(QStringLiteral("2"), b,
               lasts + QStringLiteral("<SpeedEffect><SpeedVideo>4294967295</SpeedVideo></SpeedEffect>")),
         speed.arg(b)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Fault);
        const QString file = Dir.file(QStringLiteral("film.zerazo"));
        // The faulty item stands between two good ones, and the project is still refused whole
        // instead of loading the other two.
        WriteDirectory(file, ProjectText({PhotoItem(Photos[0]), row.Second, PhotoItem(Photos[2])}));
        const docfixtures::TLoadOutcome got = docfixtures::LoadFresh(file);
        EXPECT_FALSE(got.Loaded);
        EXPECT_EQ(got.Refusal, row.Refusal);
    }
    // The speeds a clip can be given load.
    for (const char *given : {"0.25", "10"}) {
        const QString file = Dir.file(QStringLiteral("film.zerazo"));
        WriteDirectory(file,
                       ProjectText({photo(QStringLiteral("2"), b,
                                          lasts + QStringLiteral("<SpeedEffect><SpeedVideo>%1</SpeedVideo>"
                                                                 "</SpeedEffect>")
                                                      .arg(QLatin1String(given)))}));
        // 0.25 and 10 are the two ends of the range, so the range includes both. A stricter
        // comparison in the reader would fail here.
        docfixtures::TDoc d;
        ASSERT_TRUE(d.Doc.LoadProject(file)) << given;
        EXPECT_EQ(d.Doc.Count(), 1);
    }
}

TEST_F(DamagedProjectTest, CensorAreasThatCannotBeReadWholeRefuseTheProjectNamingTheClip)
{
    // A photo hidden by two areas of two key points each; the faults are made in its stored form.
    const auto element = [](TElementDocXML *Parent, const char *Name) {
        for (const auto &e : Parent->Elements())
            if (e->Name() == QLatin1String(Name))
                return e.get();
        // A name that is not found is recorded as a failure, and the parent is returned so that
        // nested calls still have an element to work on instead of a null pointer.
        ADD_FAILURE() << Name;
        return Parent;
    };
    // Drops every direct child of that name. The counts stored beside the children stay as they
    // were, which is what makes the stored form contradict itself.
    const auto remove = [](TElementDocXML *Parent, const char *Name) {
        auto &all = Parent->FElements;
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [&](const auto &e) { return e->Name() == QLatin1String(Name); }),
                  all.end());
    };
    using TFault = std::function<void(TElementDocXML * Censors)>;
    // Each row changes one thing in the CensorsData element, whose areas are children named
    // CensorsAreaData_0 and CensorsAreaData_1. Counts have to match what is stored in both
    // directions: an area removed under an unchanged count is refused, and so is a count of 1 over
    // two stored areas. The remaining rows spoil the size or position of the key points, their
    // count, or the size of one point.
    const struct {
        const char *Fault;
        TFault Make;
    } rows[] = {
        {"an area removed", [&](TElementDocXML *C) { remove(C, "CensorsAreaData_1"); }},
        {"area count 1.5",
         [&](TElementDocXML *C) { element(C, "AreaCount")->FText = QStringLiteral("1.5"); }},
        {"area count 1", [&](TElementDocXML *C) { element(C, "AreaCount")->FText = QStringLiteral("1"); }},
        {"key points removed",
         [&](TElementDocXML *C) { remove(element(C, "CensorsAreaData_0"), "StreamPointData"); }},
        {"key points of size 0",
         [&](TElementDocXML *C) {
             element(element(C, "CensorsAreaData_0"), "StreamPointData")->FText = QStringLiteral("0");
         }},
        {"key points before the file",
         [&](TElementDocXML *C) {
             // The position is a child of StreamPointData, so the path goes down three levels:
             // area, key point data, BeginPos.
             element(element(element(C, "CensorsAreaData_1"), "StreamPointData"), "BeginPos")->FText =
                 QStringLiteral("-25");
         }},
        {"point count no number",
         [&](TElementDocXML *C) {
             element(element(C, "CensorsAreaData_0"), "PointCount")->FText = QStringLiteral("x");
         }},
        {"key point size 0",
         [&](TElementDocXML *C) { element(C, "AreaDataSize")->FText = QStringLiteral("0"); }},
    };
    const QString file = Dir.file(QStringLiteral("film.zerazo"));
    // Saves a photo with two censor areas and lets Fault alter the element tree. The order
    // matters: SaveToFile creates the tree that Fault needs, and FlushXML writes it out, so a
    // change made later would not reach the file.
    const auto write = [&](const TFault &Fault) {
        TVideoItemPhoto photo;
        photo.PhotoFile = Photos[0];
        photo.Duration = 2000;
        for (int a = 0; a < 2; ++a) {
            TCensorArea *area = photo.Censors()->GetCensorArea(photo.Censors()->AddCensorship());
            // A new area already has one key point, so this adds the second. Moving it to 500 ms
            // keeps the two apart in time.
            area->AddKeyPoint();
            area->FCensorKeyPoints.back().Time = 500;
        }
        TProjectFile out;
        out.SetFileName(file);
        out.OpenFile(false);
        TElementDocXML *root = out.AddElementXML(QStringLiteral("Project"), nullptr);
        photo.SaveToFile(root, &out);
        // An empty function means no fault. SaveToFile leaves the element it wrote in NewElement,
        // which is where the censor data is looked up.
        if (Fault)
            Fault(element(photo.NewElement, "CensorsData"));
        out.FlushXML();
    };
    // First the unaltered form, which must load with both areas and all four key points. Without
    // this the refusals below could come from something other than the fault.
    write(nullptr);
    {
        docfixtures::TDoc d;
        ASSERT_TRUE(d.Doc.LoadProject(file));
        ASSERT_EQ(d.Doc.Count(), 1);
        const TCensors *kept = d.Doc.Item(0)->Censors();
        ASSERT_EQ(kept->Count(), 2);
        EXPECT_EQ(kept->GetCensorArea(0)->Count(), 2);
        EXPECT_EQ(kept->GetCensorArea(1)->Count(), 2);
    }
    // The same text is expected for every row: it names the clip, not the area or the value at
    // fault.
    const QString refusal =
        QStringLiteral("The project is damaged: the censor areas of the item \"%1\" cannot be read.")
            .arg(Photos[0]);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Fault);
        write(row.Make);
        const docfixtures::TLoadOutcome got = docfixtures::LoadFresh(file);
        EXPECT_FALSE(got.Loaded);
        EXPECT_EQ(got.Refusal, refusal);
    }
}
