// The tools list: which tools suit which selection, what a click runs or says, and the captions
// of the names file.
#include "src/censor/FrameTools.h"
#include "common/TestSupport.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

namespace
{

// With no flag raised, this is the baseline for the other selections. The decision table expects
// AddLayer to answer E here, the message that asks for files to be added, while the remaining
// tools answer A to D.
TToolsSelection NoSelection()
{
    return {};
}
// HasSlides goes with each selection that holds something, because a selected item means the
// project is not empty. It is set here, so AddLayer runs although the clip and layer tools stay
// grey.
TToolsSelection Transition()
{
    TToolsSelection s;
    s.Transition = true;
    s.HasSlides = true;
    s.StretchUsable = true;
    s.Fitted = true;
    return s;
}
// VideoClip stays off. Compared with a video clip, that greys Speed (B) and Stabilization (C) and
// makes Duration open its options page instead of cutting.
TToolsSelection Photo()
{
    TToolsSelection s;
    s.VideoOrPhotoClip = true;
    s.HasSlides = true;
    s.StretchUsable = true;
    s.Fitted = true;
    return s;
}
// Builds on Photo, so VideoOrPhotoClip stays set next to VideoClip: a video clip carries both
// flags. Clearing Fitted makes Stretch answer G; a clip with Fitted set runs StretchInFrame.
TToolsSelection StretchedVideo()
{
    TToolsSelection s = Photo();
    s.VideoClip = true;
    s.Fitted = false;
    return s;
}
// Neither clip flag is set, so Stretch, Blurring and PanAndZoom answer D, while Correction, Rotate
// and Crop accept a layer as readily as a clip.
TToolsSelection PictureLayer()
{
    TToolsSelection s;
    s.PictureLayer = true;
    s.HasSlides = true;
    return s;
}
// Compared with the picture layer, Duration and Speed open up. Stabilization still answers C,
// since it runs for a video clip but not for a video layer.
TToolsSelection VideoLayer()
{
    TToolsSelection s;
    s.VideoLayer = true;
    s.HasSlides = true;
    return s;
}

// One letter a tool: the message, or '+' when its command runs.
std::string Outcomes(const TToolsSelection &S)
{
    // Position i of the result belongs to the tool with id i, so an expected string is read by
    // index: in "++++++G++++" the G stands at index 6, which is Stretch.
    std::string r;
    for (int32_t i = 0; i < ToolCount; ++i) {
        const TToolAction a = ToolAction(TToolId(i), S);
        r += a.Command != TToolCommand::None ? '+' : a.Message;
        // Usability is answered by a function of its own, so it is compared with the command for
        // each tool and selection that passes through here. The two must agree, or a row could
        // look grey and still run.
        EXPECT_EQ(IsToolUsable(TToolId(i), S), a.Command != TToolCommand::None) << i;
    }
    return r;
}

// Stands in for the program around the frame: it hands out the selection a test has set and
// records what the frame asks for. Selection and CensorshipBuilt may be changed between calls.
// Each test declares the host before its frame, so the host is destroyed after it.
class TFakeHost : public TFrameToolsHost
{
public:
    TToolsSelection Selection;
    bool CensorshipBuilt = true;
    std::vector<TToolAction> Ran;
    QStringList Messages;

    TToolsSelection ToolsSelection() override { return Selection; }
    // Only records the action, so a test can compare the command without an editor opening.
    void RunTool(const TToolAction &Action, TObject *) override { Ran.push_back(Action); }
    void ShowToolMessage(const QString &Text) override { Messages << Text; }
    // Censorship is the one tool that can be reported as not built; the other ids answer true
    // whatever the flag says.
    bool ToolBuilt(TToolId Id) override { return Id != TToolId::Censorship || CensorshipBuilt; }
};

} // namespace

TEST(ToolsList, DecisionTableOverSelections)
{
    //                 Duration Speed Stab Corr Rotate Crop Stretch Blur PanZoom AddLayer Censor
    struct Case {
        const char *What;
        TToolsSelection S;
        const char *Expected;
    } cases[] = {
        {"nothing selected", NoSelection(), "ABCAAADDDEA"},
        {"a transition", Transition(), "ABCAAADDD+A"},
        {"a photo clip", Photo(),
         "+BC+++++++"
         "+"},
        {"a stretched video clip", StretchedVideo(), "++++++G++++"},
        {"a picture layer", PictureLayer(), "ABC+++DDD++"},
        {"a video layer", VideoLayer(), "++C+++DDD++"},
    };
    // The failure text names the selection, and a mismatch does not stop the remaining rows from
    // being checked.
    for (const Case &c : cases)
        EXPECT_EQ(Outcomes(c.S), c.Expected) << c.What;
}

// With a clip and a transition both flagged, the transition wins for Duration, Speed,
// Stabilization and Correction, which fall back to A, B, C and A, and for Blurring and PanAndZoom,
// which give D. Rotate, Crop, Stretch, AddLayer and Censorship still run on the clip.
TEST(ToolsList, TransitionOnAClipGreysOnlyTheClipPropertyTools)
{
    TToolsSelection s = Photo();
    s.VideoClip = true;
    s.Transition = true;
    EXPECT_EQ(Outcomes(s), "AB"
                           "CA++"
                           "+D"
                           "D++");
}

TEST(ToolsList, CommandsAndPagesEachToolOpens)
{
    // The same tool can lead to different places: Duration cuts a video clip or a video layer but
    // opens options for a photo. Category is the page an options command opens, and stays General
    // for the commands that open no page. Fallback is None where the row expects no substitute.
    struct Case {
        TToolId Id;
        TToolsSelection S;
        TToolCommand Command;
        TToolCategory Category;
        TToolFallback Fallback;
    } cases[] = {
        {TToolId::Duration, StretchedVideo(), TToolCommand::Cut, TToolCategory::General, TToolFallback::None},
        {TToolId::Duration, VideoLayer(), TToolCommand::Cut, TToolCategory::General, TToolFallback::None},
        {TToolId::Duration, Photo(), TToolCommand::Options, TToolCategory::General, TToolFallback::None},
        {TToolId::Speed, VideoLayer(), TToolCommand::Options, TToolCategory::Speed,
         TToolFallback::LayerSpeed},
        {TToolId::Stabilization, StretchedVideo(), TToolCommand::Options, TToolCategory::Improvement,
         TToolFallback::Always},
        {TToolId::Correction, PictureLayer(), TToolCommand::Options, TToolCategory::Quality,
         TToolFallback::QualityButton},
        {TToolId::Blurring, StretchedVideo(), TToolCommand::Options, TToolCategory::General,
         TToolFallback::LayerOptions},
        {TToolId::PanAndZoom, Photo(), TToolCommand::Options, TToolCategory::Motion, TToolFallback::None},
        {TToolId::Stretch, Photo(), TToolCommand::StretchInFrame, TToolCategory::General,
         TToolFallback::None},
        {TToolId::Censorship, PictureLayer(), TToolCommand::Censorship, TToolCategory::General,
         TToolFallback::None},
    };
    for (const Case &c : cases) {
        const TToolAction a = ToolAction(c.Id, c.S);
        EXPECT_EQ(a.Command, c.Command) << ToolIdName(c.Id).toStdString();
        EXPECT_EQ(a.Category, c.Category) << ToolIdName(c.Id).toStdString();
        EXPECT_EQ(a.Fallback, c.Fallback) << ToolIdName(c.Id).toStdString();
    }
    // StretchUsable gates more than Stretch: Blurring refuses with the same F although the photo
    // clip would otherwise suit both.
    TToolsSelection locked = Photo();
    locked.StretchUsable = false;
    EXPECT_EQ(ToolAction(TToolId::Stretch, locked).Message, 'F');
    EXPECT_EQ(ToolAction(TToolId::Blurring, locked).Message, 'F');
}

TEST(ToolsList, HintsAndMessagesComeFromTheStringTable)
{
    // The table entries are globals that other tests read as well, so the originals are kept for
    // restoring. The checks up to the restore have to be non-fatal, because an ASSERT would leave
    // the test with the replaced texts in place.
    const QString hint = TOOLS_HINT_CENSORSHIP, message = TOOLS_MSG_ADD_FILES;
    EXPECT_TRUE(ToolHint(TToolId::Censorship).startsWith(QString::fromUtf16(u"Закрытие")));
    EXPECT_EQ(ToolMessageText('E'),
              QString::fromUtf16(u"Пожалуйста, добавьте видео или фотографии в проект.\r\n"
                                 u"Файлы можно перетащить мышью из проводника на "
                                 u"монтажный стол программы."));
    // Changing the entries after the first lookup shows that hints and messages are read at each
    // call, so a language change reaches them without rebuilding the frame.
    TOOLS_HINT_CENSORSHIP = QStringLiteral("Hide faces");
    TOOLS_MSG_ADD_FILES = QStringLiteral("Add files");
    EXPECT_EQ(ToolHint(TToolId::Censorship), QStringLiteral("Hide faces"));
    EXPECT_EQ(ToolMessageText('E'), QStringLiteral("Add files"));
    TOOLS_HINT_CENSORSHIP = hint;
    TOOLS_MSG_ADD_FILES = message;
    for (const char m : {'A', 'B', 'C', 'D', 'F', 'G'})
        EXPECT_FALSE(ToolMessageText(m).isEmpty()) << m;
    // Zero is no message letter and gives an empty text. E is left out of the loop because its
    // wording was compared above.
    EXPECT_TRUE(ToolMessageText(0).isEmpty());
}

TEST(ToolsNames, CaptionsOfTheLanguageSectionElseEnglish)
{
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("ToolsNames.dat"));
    // The german section packs in the awkward input: a key in other case, spaces around a value,
    // an empty value and a line with no key. "duration = Dauer " must come out as duration and
    // Dauer, while the SPEED line and the keyless line must leave no entry.
    testsupport::WriteFileBytes(file, QString::fromUtf16(u"[english]\nDuration=Duration\nSpeed=Speed\n"
                                                         u"[german]\nduration = Dauer \nSPEED=\n  =Leer\n"
                                                         u"Censorship=Zensur\n")
                                          .toUtf8());
    // "German" has to find [german], so section names match regardless of case.
    const std::map<QString, QString> german = LoadToolNamesFile(file, QStringLiteral("German"));
    const std::map<QString, QString> expected{{QStringLiteral("duration"), QStringLiteral("Dauer")},
                                              {QStringLiteral("censorship"), QStringLiteral("Zensur")}};
    EXPECT_EQ(german, expected);
    // French has no section, so the english one answers in its place.
    EXPECT_EQ(LoadToolNamesFile(file, QStringLiteral("French")).at(QStringLiteral("speed")),
              QStringLiteral("Speed"));
    EXPECT_TRUE(LoadToolNamesFile(dir.file(QStringLiteral("none.dat")), QStringLiteral("English")).empty());

    TFakeHost host;
    TFrameTools frame(nullptr, host);
    // Replaces the names the constructor loaded. Keys are lower case, so GetToolCaption must lower
    // the id before its lookup: Duration finds duration.
    frame.AssociateToolsNames = german;
    EXPECT_EQ(frame.GetToolCaption(QStringLiteral("Duration")), QStringLiteral("Dauer"));
    // The empty value leaves the row on its id.
    EXPECT_EQ(frame.GetToolCaption(QStringLiteral("Speed")), QStringLiteral("Speed"));
}

TEST(ToolsNames, ShippedFileNamesEveryToolInEnglish)
{
    // The program folder is where the build copies the shipped data.
    const QString folder = ProgramFolder;
    // The folder matters only while the frame is constructed, since that is when the names are
    // loaded. It is put back straight afterwards, before the ASSERT below can end the test.
    ProgramFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    TFakeHost host;
    TFrameTools frame(nullptr, host);
    ProgramFolder = folder;
    ASSERT_EQ(frame.ListTools->Count(), ToolCount);
    for (int32_t i = 0; i < ToolCount; ++i) {
        const QString id = frame.ListTools->Items().Get(i);
        EXPECT_EQ(id, ToolIdName(TToolId(i)));
        // The row keeps the id in its own case, while the map is keyed in lower case.
        EXPECT_EQ(frame.AssociateToolsNames.count(id.toLower()), 1u) << id.toStdString();
    }
}

TEST(ToolsFrame, ClickRunsTheToolOrSaysWhatToSelectAndKeepsNoRow)
{
    TFakeHost host;
    TFrameTools frame(nullptr, host);
    host.Selection = Photo();
    // Setting the index does not stand in for a click, so the handler is called by hand after it.
    // The handler then resets the index to -1, which lets the same row be chosen again.
    frame.ListTools->SetItemIndex(int32_t(TToolId::Rotate));
    frame.ListToolsClick(frame.ListTools);
    ASSERT_EQ(host.Ran.size(), 1u);
    EXPECT_EQ(host.Ran[0].Command, TToolCommand::Rotate);
    EXPECT_EQ(frame.ListTools->ItemIndex(), -1);

    // A photo has no speed, so this click adds message B and leaves the one recorded command
    // alone.
    frame.ListTools->SetItemIndex(int32_t(TToolId::Speed));
    frame.ListToolsClick(frame.ListTools);
    EXPECT_EQ(host.Ran.size(), 1u);
    EXPECT_EQ(host.Messages, QStringList{ToolMessageText('B')});

    // Nothing chosen: nothing happens.
    frame.ListToolsClick(frame.ListTools);
    EXPECT_EQ(host.Ran.size(), 1u);
    EXPECT_EQ(host.Messages.size(), 1);
}

TEST(ToolsFrame, ToolNotBuiltYetIsGreyAndInert)
{
    TFakeHost host;
    host.CensorshipBuilt = false;
    // A video layer would let Censorship run, so only the host's answer can be holding it back.
    host.Selection = VideoLayer();
    TFrameTools frame(nullptr, host);
    EXPECT_FALSE(frame.IsToolEnabled(int32_t(TToolId::Censorship)));
    EXPECT_TRUE(frame.IsToolEnabled(int32_t(TToolId::Rotate)));
    frame.ListTools->SetItemIndex(int32_t(TToolId::Censorship));
    frame.ListToolsClick(frame.ListTools);
    // A tool that is not built stays silent too: no message is shown, because no other selection
    // would help.
    EXPECT_TRUE(host.Ran.empty());
    EXPECT_TRUE(host.Messages.isEmpty());
    // The same frame now reports the row as enabled, so the answer is not fixed at construction.
    // Indexes just outside the list, -1 and ToolCount, count as disabled.
    host.CensorshipBuilt = true;
    EXPECT_TRUE(frame.IsToolEnabled(int32_t(TToolId::Censorship)));
    EXPECT_FALSE(frame.IsToolEnabled(-1));
    EXPECT_FALSE(frame.IsToolEnabled(ToolCount));
}

TEST(ToolsFrame, DescriptionFollowsTheRowUnderThePointer)
{
    TFakeHost host;
    TFrameTools frame(nullptr, host);
    frame.SetBounds(0, 0, 805, 589);
    EXPECT_TRUE(frame.LabelHint->Caption().isEmpty());
    // Rows are 30 pixels high: y = 30 * 4 + 5 = 125 falls in row 4, which is Rotate.
    frame.ListToolsMouseMove(frame.ListTools, 20, 30 * 4 + 5);
    EXPECT_EQ(frame.FListToolsIndexMouse, int32_t(TToolId::Rotate));
    EXPECT_EQ(frame.LabelHint->Caption(), ToolHint(TToolId::Rotate));
    frame.ListToolsMouseMove(frame.ListTools, 20, 30 * ToolCount + 20); // below the last row
    EXPECT_EQ(frame.FListToolsIndexMouse, -1);
    EXPECT_TRUE(frame.LabelHint->Caption().isEmpty());
    // Moves onto row 0 first, so that leaving has a description to clear.
    frame.ListToolsMouseMove(frame.ListTools, 20, 5);
    frame.ListToolsMouseLeave(frame.ListTools);
    EXPECT_EQ(frame.FListToolsIndexMouse, -1);
    EXPECT_TRUE(frame.LabelHint->Caption().isEmpty());
}
