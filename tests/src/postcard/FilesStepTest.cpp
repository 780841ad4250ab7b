// The rules of the template and files steps with the built-in texts: what a template asks for, the
// message Next gives while files are missing, the surplus files dropped for a smaller template, and
// the move buttons of the files browser.
#include "src/postcard/FilesStep.h"

#include "src/foundation/StringTable.h"

#include <gtest/gtest.h>

namespace
{

using postcard::TFileNeeds;

// Builds entries from one letter per file: v is a video, a is audio, anything else a photo. The
// name is the place and the letter, so "vpa" gives 0v, 1p and 2a, and a file can still be told by
// its old place after others are removed. An empty string gives an empty list.
TWizardFileItems Files(const char *Kinds)
{
    TWizardFileItems items;
    for (const char *k = Kinds; *k; ++k) {
        TWizardFileItem &item = items.emplace_back();
        item.IsVideoFile = *k == 'v';
        item.TypeFile = *k == 'v'   ? TWizardTypeFile::wtfVideo
                        : *k == 'a' ? TWizardTypeFile::wtfAudio
                                    : TWizardTypeFile::wtfImage;
        item.FileName = QString::number(k - Kinds) + QChar::fromLatin1(*k);
    }
    return items;
}

TEST(FilesStep, TemplateHintsAndMissingFiles)
{
    // The needs are given as videos, photos, audio. The general hint comes back when the flag is
    // false, whatever the needs, and also when all the needs are 0.
    EXPECT_EQ(postcard::TemplateNeedsHint(false, {2, 3, 0}), CAPTION_HINT_TEMPLATE);
    EXPECT_EQ(postcard::TemplateNeedsHint(true, {0, 0, 0}), CAPTION_HINT_TEMPLATE);
    EXPECT_EQ(postcard::TemplateNeedsHint(true, {2, 3, 0}),
              QString::fromUtf16(u"Для данного шаблона потребуются 2 видео и 3 фото."));
    // A kind with a count of 0 is left out of the sentence.
    EXPECT_EQ(postcard::TemplateNeedsHint(true, {1, 0, 0}),
              QString::fromUtf16(u"Для данного шаблона потребуются 1 видео."));
    // Only audio: the photo words with 0.
    EXPECT_EQ(postcard::TemplateNeedsHint(true, {0, 0, 1}),
              QString::fromUtf16(u"Для данного шаблона потребуются 0 фото."));

    // An empty page is told the whole need, while a partly filled one is told the difference: {2,
    // 3, 0} with "vp" lacks 1 video and 2 photos. Files beyond the need give no message, and their
    // order does not matter.
    const struct {
        const char *Case;
        TFileNeeds Need;
        const char *Files;
        const char16_t *Message; // before padding; empty when Next goes on
    } cases[] = {
        {"empty page", {2, 3, 0}, "", u"Добавьте 2 видео и 3 фото."},
        {"empty page, videos only", {2, 0, 0}, "", u"Добавьте 2 видео."},
        {"one video short", {2, 3, 0}, "vppp", u"Добавьте еще 1 more video."},
        {"both short", {2, 3, 0}, "vp", u"Добавьте еще 1 more video и 2 more photos."},
        {"photos short", {0, 3, 0}, "p", u"Добавьте еще 2 more photos."},
        {"audio missing",
         {0, 1, 1},
         "p",
         u"Загружено 1/1 файлов.  Нажмите «Далее» для перехода к следующему шагу."},
        {"enough", {2, 3, 0}, "vpvpp", u""},
        {"more than enough", {1, 1, 0}, "vvpp", u""},
    };
    for (const auto &c : cases) {
        const TWizardFileItems items = Files(c.Files);
        const QString message = postcard::MissingFilesMessage(c.Need, int32_t(items.size()),
                                                              postcard::CountWizardFileKinds(items));
        const QString expected = QString::fromUtf16(c.Message);
        // Trimmed because the messages are padded with spaces. The padding is checked apart, by
        // the length below and by the exact comparison after the loop.
        EXPECT_EQ(message.trimmed(), expected) << c.Case;
        if (!expected.isEmpty()) {
            EXPECT_GE(message.size(), 31) << c.Case;
        }
    }
    // The padding goes on the right and fills the text up to 31 characters.
    EXPECT_EQ(postcard::MissingFilesMessage({2, 0, 0}, 0, {}),
              QString::fromUtf16(u"Добавьте 2 видео.").leftJustified(31));
}

// The question and the removal work from the same needs, so a case with no question must also
// delete nothing.
TEST(FilesStep, SurplusFilesGoFromTheEnd)
{
    const struct {
        const char *Case;
        TFileNeeds Need;
        const char *Files;
        QString Question;
        // Each index counts in the list as it stands at that moment, so a browser can drop the
        // same index at once. In "vpvpa" with one video and one photo needed, the videos go first:
        // 2v leaves from index 2, 3p slides into its place, and index 2 is deleted again. The
        // audio file stays although none is needed.
        std::vector<int32_t> Deleted; // thumbnail indexes, in the order they went
        std::vector<const char *> Kept;
    } cases[] = {
        {"five photos for three",
         {0, 3, 0},
         "ppppp",
         MSG_INF_EXCESS_COUNT_PHOTOS + MSG_INF_CONTINUE,
         {4, 3},
         {"0p", "1p", "2p"}},
        {"videos only",
         {1, 3, 0},
         "vpvpv",
         MSG_INF_EXCESS_COUNT_VIDEOS + MSG_INF_CONTINUE,
         {4, 2},
         {"0v", "1p", "3p"}},
        {"both",
         {1, 1, 0},
         "vpvpa",
         MSG_INF_EXCESS_COUNT_FILES + MSG_INF_CONTINUE,
         {2, 2},
         {"0v", "1p", "4a"}},
        {"none", {2, 3, 0}, "vp", QString(), {}, {"0v", "1p"}},
    };
    for (const auto &c : cases) {
        TWizardFileItems items = Files(c.Files);
        // Asked before the removal, since the question depends on the counts that the removal
        // brings down.
        EXPECT_EQ(postcard::ExcessFilesQuestion(c.Need, postcard::CountWizardFileKinds(items)), c.Question)
            << c.Case;
        std::vector<int32_t> deleted;
        // The return value is the number of files removed, and the callback runs once for each of
        // them.
        EXPECT_EQ(postcard::RemoveExcessFiles(items, c.Need, [&](int32_t I) { deleted.push_back(I); }),
                  int32_t(c.Deleted.size()))
            << c.Case;
        EXPECT_EQ(deleted, c.Deleted) << c.Case;
        QStringList kept, expected;
        for (const TWizardFileItem &item : items)
            kept << item.FileName;
        for (const char *name : c.Kept)
            expected << QString::fromLatin1(name);
        EXPECT_EQ(kept, expected) << c.Case;
    }
}

// Files are taken in the order chosen until the count missing for their kind is filled, and the
// rest are named in a message. The later part covers setting a file on an entry and the filters of
// the file dialog.
TEST(FilesStep, AddingTakesWhatTheTemplateMisses)
{
    // The kinds are mixed, with an upper case extension and a file of no usable kind, so a choice
    // by position or by exact case would show.
    const QStringList chosen{
        QStringLiteral("a.mp4"),     QStringLiteral("b.jpg"), QStringLiteral("c.MOV"),
        QStringLiteral("notes.txt"), QStringLiteral("d.mkv"), QStringLiteral("e.png"),
        QStringLiteral("f.mp4"),     QStringLiteral("g.png"), QStringLiteral("song.mp3")};
    // What may be taken is Need less Have: {2, 3, 0} with {1, 2, 0} leaves room for one video and
    // one photo, so a.mp4 and b.jpg are taken and c.MOV is already too many.
    const struct {
        const char *Case;
        TFileNeeds Need, Have;
        const char *Taken;
        // The names the message gives for the files left out; null when no message is due.
        const char *LeftOut;
    } cases[] = {
        {"two videos only", {2, 0, 0}, {}, "a.mp4 c.MOV", "b.jpg notes.txt d.mkv e.png f.mp4 g.png song.mp3"},
        {"one of each missing",
         {2, 3, 0},
         {1, 2, 0},
         "a.mp4 b.jpg",
         "c.MOV notes.txt d.mkv e.png f.mp4 g.png song.mp3"},
        {"all", {5, 5, 1}, {}, "a.mp4 b.jpg c.MOV d.mkv e.png f.mp4 g.png song.mp3", "notes.txt"},
        {"nothing missing",
         {1, 1, 0},
         {1, 1, 0},
         "",
         "a.mp4 b.jpg c.MOV notes.txt d.mkv e.png f.mp4 g.png song.mp3"},
        {"photos only, every file fits", {0, 2, 0}, {}, "b.jpg e.png", nullptr},
    };
    for (const auto &c : cases) {
        const QStringList files =
            c.LeftOut ? chosen : QStringList{QStringLiteral("/p/b.jpg"), QStringLiteral("/p/e.png")};
        const QStringList taken = postcard::FilesToAdd(c.Need, c.Have, files);
        if (c.LeftOut) {
            EXPECT_EQ(taken.join(u' '), QString::fromLatin1(c.Taken)) << c.Case;
        }
        const QString message = postcard::LeftOutFilesMessage(files, taken, c.Need);
        if (!c.LeftOut) {
            EXPECT_TRUE(message.isEmpty()) << c.Case;
            continue;
        }
        // The files by name, one a line, then what the template takes.
        const QStringList lines = message.split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.first(), MSG_INF_FILES_LEFT_OUT) << c.Case;
        // The heading, the line before the last and the last line are not names, hence the size
        // less 3.
        EXPECT_EQ(lines.mid(1, lines.size() - 3).join(u' '), QString::fromLatin1(c.LeftOut)) << c.Case;
        EXPECT_EQ(lines.last(), postcard::TemplateNeedsHint(true, c.Need)) << c.Case;
    }
    // A folder's worth names ten a line and every one after them on a line the box wraps.
    QStringList many;
    // One of the 14 is taken, which leaves 13: ten on lines of their own and the last three
    // together on the eleventh, joined by commas.
    for (int i = 0; i < 14; ++i)
        many << QStringLiteral("/f/%1.png").arg(i);
    const QStringList lines =
        postcard::LeftOutFilesMessage(many, {many[0]}, {0, 1, 0}).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.mid(1, 11),
              (QStringList{QStringLiteral("1.png"), QStringLiteral("2.png"), QStringLiteral("3.png"),
                           QStringLiteral("4.png"), QStringLiteral("5.png"), QStringLiteral("6.png"),
                           QStringLiteral("7.png"), QStringLiteral("8.png"), QStringLiteral("9.png"),
                           QStringLiteral("10.png"), QStringLiteral("11.png, 12.png, 13.png")}));
    EXPECT_EQ(lines.last(), postcard::TemplateNeedsHint(true, {0, 1, 0}));

    // The same file again keeps its sound and display time; another file starts afresh.
    TWizardFileItem video;
    postcard::SetWizardFile(video, QStringLiteral("/m/a.mp4"));
    video.IsVideoMute = true;
    video.Volume = 40;
    video.CutBegin = 500;
    video.RotateAngle = 90;
    // Setting the same path again still clears the cut and the turn, while the mute and the volume
    // stay.
    postcard::SetWizardFile(video, QStringLiteral("/m/a.mp4"));
    EXPECT_TRUE(video.IsVideoMute);
    EXPECT_EQ(video.Volume, 40);
    EXPECT_EQ(video.CutBegin, 0);
    EXPECT_EQ(video.RotateAngle, 0);
    EXPECT_EQ(video.TypeFile, TWizardTypeFile::wtfVideo);
    // Another path also brings the volume back to 100 and follows the new file's kind.
    postcard::SetWizardFile(video, QStringLiteral("/m/b.jpg"));
    EXPECT_FALSE(video.IsVideoMute);
    EXPECT_EQ(video.Volume, 100);
    EXPECT_EQ(video.TypeFile, TWizardTypeFile::wtfImage);
    // The entry holds a photo by now, and the time set for it outlives choosing the same photo
    // again.
    video.Duration = 9000;
    postcard::SetWizardFile(video, QStringLiteral("/m/b.jpg"));
    EXPECT_EQ(video.Duration, 9000);

    // A filter is made of pairs of a caption and its masks, with one bar inside a pair. One kind
    // gives one pair and so one bar.
    EXPECT_EQ(postcard::AddFilesFilter({1, 0, 0}).count(u'|'), 1);
    EXPECT_EQ(
        postcard::AddFilesFilter({0, 2, 0}),
        CAPTION_IMAGES_FILES +
            QStringLiteral("|*.BMP;*.GIF;*.JP2;*.JPC;*.JPE;*.JPEG;*.JPG;*.WBMP;*.WDP;*.X3F;*.XIF;*.PNG;"));
    // Both kinds give three pairs, that is six parts with five bars between them.
    EXPECT_EQ(postcard::AddFilesFilter({1, 2, 0}).count(u'|'), 5);
}

// A replacement never lowers a count still short; with nothing short it keeps the target's kind.
TEST(FilesStep, ReplacingKeepsWhatTheTemplateNeeds)
{
    // The lists differ in which kind comes first, so that a case can put an unwanted file ahead of
    // the right one. Notes.txt at the head must be passed over.
    const QStringList videoFirst{QStringLiteral("notes.txt"), QStringLiteral("a.mp4"),
                                 QStringLiteral("b.jpg")};
    const QStringList photoFirst{QStringLiteral("b.jpg"), QStringLiteral("a.mp4")};
    const QStringList photoOnly{QStringLiteral("b.jpg")};
    const QString video = postcard::AddFilesFilter({1, 0, 0}), photo = postcard::AddFilesFilter({0, 1, 0}),
                  both = postcard::AddFilesFilter({1, 1, 0});
    // With {2, 1, 0} needed and {1, 1, 0} there, a video target takes videos alone, as a photo in
    // its place would leave no video. A photo target may become the missing video, so its filter
    // offers both kinds.
    const struct {
        const char *Case;
        TFileNeeds Need, Have;
        bool TargetVideo;
        const QStringList &Files;
        const char *Taken;
        const QString &Filter;
    } cases[] = {
        {"nothing short, video target", {1, 1, 0}, {1, 1, 0}, true, photoFirst, "a.mp4", video},
        {"nothing short, photo target", {1, 1, 0}, {1, 1, 0}, false, videoFirst, "b.jpg", photo},
        {"both short", {2, 2, 0}, {1, 1, 0}, false, videoFirst, "a.mp4", both},
        {"videos short, photo target", {2, 1, 0}, {1, 1, 0}, false, videoFirst, "a.mp4", both},
        {"videos short, video target", {2, 1, 0}, {1, 1, 0}, true, photoFirst, "a.mp4", video},
        {"photos short, video target", {1, 2, 0}, {1, 1, 0}, true, photoFirst, "b.jpg", both},
        {"photos short, photo target", {1, 2, 0}, {1, 1, 0}, false, videoFirst, "b.jpg", photo},
        {"no fit", {1, 1, 0}, {1, 1, 0}, true, photoOnly, "", video},
    };
    for (const auto &c : cases) {
        // An empty name means that no file fits, as with a lone photo for a video target when
        // nothing is short.
        EXPECT_EQ(postcard::ReplacementFile(c.Need, c.Have, c.TargetVideo, c.Files),
                  QString::fromLatin1(c.Taken))
            << c.Case;
        EXPECT_EQ(postcard::ReplaceFilesFilter(c.Need, c.Have, c.TargetVideo), c.Filter) << c.Case;
    }
}

// A video's needed time is looked up by its place among the videos, not among all the files: items
// 1, 3 and 4 are videos 0, 1 and 2.
TEST(FilesStep, VideoBadgesShowShortVideos)
{
    TWizardFileItems items = Files("pvpvv");
    items[1].Duration = 6000;
    // 12.5 s shows as 00:12, since the part of a second is cut off and not rounded up.
    items[3].Duration = 12500;
    items[4].Duration = 4000;
    // Two times for three videos. Video 0 has 6 s of the 10 s needed and shows both, video 1 with
    // 12.5 s covers its 12 s, and video 2 has no needed time and so cannot be short.
    const std::vector<int64_t> needed{10000, 12000};
    const struct {
        int32_t Index;
        int32_t Ordinal;
        const char *Own, *Needed;
    } cases[] = {{0, -1, "", ""},
                 {1, 0, "00:06", " / 00:10"},
                 {3, 1, "00:12", ""},
                 {4, 2, "00:04", ""},
                 {9, -1, "", ""}};
    for (const auto &c : cases) {
        // A photo and an index past the end both give -1, and their badges stay blank.
        EXPECT_EQ(postcard::VideoOrdinalOfItem(items, c.Index), c.Ordinal) << c.Index;
        const postcard::TVideoBadge badge = postcard::VideoDurationBadge(items, c.Index, needed);
        EXPECT_EQ(badge.Own, QString::fromLatin1(c.Own)) << c.Index;
        EXPECT_EQ(badge.Needed, QString::fromLatin1(c.Needed)) << c.Index;
        // Short() must agree with the text: it is true just when a needed time is shown.
        EXPECT_EQ(badge.Short(), *c.Needed != 0) << c.Index;
    }
}

// A button is on when at least one selected file has room to go that way, the same rule by which
// MoveSelectedFiles leaves files standing at an edge.
TEST(FilesStep, MoveButtons)
{
    // {2, 0} of five may go left because place 1 before file 2 is free, though file 0 cannot move;
    // the selection need not be sorted. {0, 1} already fills the left edge, so left is off. With
    // nothing selected, or everything, both are off.
    const struct {
        std::vector<int32_t> Selected;
        int32_t Count;
        bool Left, Right;
    } cases[] = {
        {{2, 0}, 5, true, true},  {{0, 1}, 5, false, true},
        {{3, 4}, 5, true, false}, {{0, 1, 2, 3, 4}, 5, false, false},
        {{}, 5, false, false},    {{0}, 1, false, false},
        {{1}, 3, true, true},
    };
    for (const auto &c : cases) {
        const postcard::TMoveButtons b = postcard::MoveFileButtons(c.Selected, c.Count);
        // The failure text gives the size and not the first index, because one case has an empty
        // selection.
        EXPECT_EQ(b.Left, c.Left) << c.Selected.size() << " of " << c.Count;
        EXPECT_EQ(b.Right, c.Right) << c.Selected.size() << " of " << c.Count;
    }
}

} // namespace
