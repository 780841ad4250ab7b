/*
 * Checks the helpers that turn folders, drops and projects into file lists, and those that space
 * thumbnails and hand a panel's click to its children. The folder and drop tests work on real
 * files in a temporary folder; the project and layer tests build their models in memory, where no
 * media file has to exist. A drop passes through a filter on the dropped paths, then a split by
 * kind, and a dropped folder is walked separately for its media and sound. Tagged lists are
 * flattened to "name:tag" text, so one comparison covers order, duplicates and tags together.
 */
#include "src/mainwindow/shell/FileLists.h"
#include "src/sharedforms/DroppedFiles.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/SkinControls.h"
#include "platform/views/ImageEnMView.h"
#include "src/graphics/VyqImage.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "tests/common/TestSupport.h"
#include "tests/src/titles/TitlesFixture.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace
{

TAudioFile Sound(const QString &FileName)
{
    TAudioFile a;
    a.FileName = FileName;
    return a;
}

// The folder is cut off, so "/m/voice.wav" with tag 2 reads "voice.wav:2". Two files of the same
// name in different folders would look alike here.
QStringList Names(const TTaggedFiles &List)
{
    QStringList names;
    for (const TTaggedFile &f : List)
        names << QStringLiteral("%1:%2").arg(QFileInfo(f.FileName).fileName()).arg(f.Tag);
    return names;
}

} // namespace

TEST(FileLists, FolderListingByKindCountsEveryFile)
{
    TempDir dir;
    for (const char *name : {"a.png", "b.PNG", "c.png", "d.jpg", "e.jpg"})
        WriteFileBytes(dir.file(name), QByteArray("12345"));
    // The subfolder must not be counted: the result below stays at five.
    QDir(dir.path()).mkdir(QStringLiteral("sub"));

    struct TCase {
        int32_t Kind;
        int32_t Listed;
    };
    // Kind 5 lists the three png files, with b.PNG among them because case does not matter, kind 4
    // the two jpg files, and kind 1 both. Kinds 0 and 2 list nothing here, yet the returned count
    // is still five, as it covers the folder's files and not the matches.
    for (const TCase c : {TCase{5, 3}, TCase{4, 2}, TCase{1, 5}, TCase{0, 0}, TCase{2, 0}}) {
        QStringList list;
        TFilesProperty props;
        EXPECT_EQ(GetFolderFilesByKind(dir.path(), list, c.Kind, props), 5) << c.Kind;
        EXPECT_EQ(list.size(), c.Listed) << c.Kind;
        // The properties run parallel to the names, one record for each listed file.
        ASSERT_EQ(props.size(), size_t(c.Listed));
        for (const TFileProperty &p : props) {
            EXPECT_EQ(p.Size, 5);
            EXPECT_FALSE(p.IsVideoFile);
            // A record whose date was left at zero would fail here.
            EXPECT_GT(p.LastWriteDate, 40000.0);
        }
    }
    QStringList list;
    TFilesProperty props;
    // A folder that does not exist counts as empty and is not an error.
    EXPECT_EQ(GetFolderFilesByKind(dir.file(QStringLiteral("missing")), list, 5, props), 0);
    EXPECT_TRUE(list.isEmpty());
}

TEST(FileLists, DropsTakeOnlyExistingMediaFoldersAndProjects)
{
    TempDir dir;
    for (const char *name : {"show.ZeRaZo", "old.zuvor", "clip.mp4", "photo.JPG", "song.mp3", "notes.txt"})
        WriteFileBytes(dir.file(name), QByteArray("x"));
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    // gone.mp4 has a supported extension but was never written, and notes.txt exists but is of no
    // supported kind, so each is turned away for a different reason.
    const QStringList dropped{dir.file("show.ZeRaZo"), dir.file("notes.txt"), dir.file("gone.mp4"),
                              dir.file("clip.mp4"),    dir.file("folder"),    dir.file("song.mp3"),
                              dir.file("photo.JPG"),   dir.file("old.zuvor")};
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &p : dropped)
        urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);

    QStringList accepted;
    GetDroppedFileNames(&data, accepted);
    const QStringList want{dir.file("show.ZeRaZo"), dir.file("clip.mp4"),  dir.file("folder"),
                           dir.file("song.mp3"),    dir.file("photo.JPG"), dir.file("old.zuvor")};
    // The accepted paths keep the order of the drop.
    EXPECT_EQ(accepted, want);

    // The text file is put back in, so the sorter meets an unsupported kind itself; it must land
    // in none of the four lists.
    const TDroppedFiles sorted = SortDroppedFilesByKind(accepted + QStringList{dir.file("notes.txt")});
    EXPECT_EQ(sorted.Projects, (QStringList{dir.file("show.ZeRaZo"), dir.file("old.zuvor")}));
    // Videos and photos share one list, and the upper-case extension of photo.JPG is recognised.
    EXPECT_EQ(sorted.Media, (QStringList{dir.file("clip.mp4"), dir.file("photo.JPG")}));
    EXPECT_EQ(sorted.Audio, QStringList{dir.file("song.mp3")});
    EXPECT_EQ(sorted.Folders, QStringList{dir.file("folder")});
}

TEST(FileLists, DroppedFolderIsWalkedOnceThroughLinks)
{
    TempDir dir;
    const QString root = dir.file(QStringLiteral("root"));
    WriteFileBytes(root + QStringLiteral("/a.mp4"), "x");
    WriteFileBytes(root + QStringLiteral("/sub/b.png"), "x");
    WriteFileBytes(root + QStringLiteral("/sub/c.wav"), "x");
    WriteFileBytes(root + QStringLiteral("/sub/d.txt"), "x");
    // The link leads from inside the tree back to its root. A walk that followed it without
    // remembering where it had been would go round through sub/back/sub/back, or list the files a
    // second time.
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/sub/back")));

    QStringList media, audio;
    CollectDroppedFolderMedia(root, media, audio);
    // The files appear under their direct paths and not through the link; d.txt is in neither
    // list.
    EXPECT_EQ(media, (QStringList{root + "/a.mp4", root + "/sub/b.png"}));
    EXPECT_EQ(audio, QStringList{root + "/sub/c.wav"});
}

TEST(FileLists, ProjectMediaListedOnceWithTheirTags)
{
    TProjectVideoEditor editor;
    TTimeLineModel timeLine;
    std::vector<std::unique_ptr<TVideoItem>> items;
    // The frame gets a bare pointer while the vector owns the item, so the vector has to live as
    // long as the frames are read. Moving the unique_ptr leaves the item at the same address,
    // which keeps the frame's pointer valid.
    const auto slide = [&](std::unique_ptr<TVideoItem> Item, int32_t ID) {
        Item->SetID(ID);
        timeLine.AddEmptyFrame()->SetDataPointer(Item.get());
        items.push_back(std::move(Item));
    };
    auto first = std::make_unique<TVideoItemFile>();
    first->VideoFile = QStringLiteral("/m/clip.mp4");
    first->AudioList->AudioFiles.push_back(Sound(QStringLiteral("/m/voice.wav")));
    slide(std::move(first), 1);
    auto again = std::make_unique<TVideoItemFile>();
    // The same path in other letter case must not make a second entry.
    again->VideoFile = QStringLiteral("/m/CLIP.mp4");
    slide(std::move(again), 2);
    auto photo = std::make_unique<TVideoItemPhoto>();
    photo->PhotoFile = QStringLiteral("/m/photo.jpg");
    slide(std::move(photo), 3);
    // A title slide has no media file and adds nothing to the expected list.
    slide(std::make_unique<TVideoItemTitles>(), 4);
    editor.AudioList->AudioFiles.push_back(Sound(QStringLiteral("/m/music.mp3")));

    const auto track = [](TTrackList *List, const QString &File, bool Unplugged, int32_t FrameID) {
        auto *t = new TMusicTrack(List);
        t->FileName = File;
        t->IsUnplugged = Unplugged;
        t->FrameID = FrameID;
        List->AddTrack(t, true);
    };
    // Both unplugged tracks name files that their slides have already put in the list, so neither
    // may add an entry with the sound tag 2.
    track(timeLine.TrackList(), QStringLiteral("/m/clip.mp4"), true, 1);  // the clip's own sound
    track(timeLine.TrackList(), QStringLiteral("/m/photo.jpg"), true, 3); // not a video clip's
    track(timeLine.TrackList(), QStringLiteral("/m/other.mp3"), false, -1);
    track(timeLine.RecordsTrackList(), QStringLiteral("/m/record.wav"), false, -1);

    // Starts with an old entry to show that the list is cleared first.
    TTaggedFiles list{{QStringLiteral("stale"), 9}};
    CollectProjectMediaFiles(editor, timeLine, list);
    // Tag 0 marks a video, 1 a photo and 2 a sound. A slide's own sounds follow it directly; the
    // project's sounds, the music tracks and the recordings come after the slides, in that order.
    EXPECT_EQ(Names(list), (QStringList{"clip.mp4:0", "voice.wav:2", "photo.jpg:1", "music.mp3:2",
                                        "other.mp3:2", "record.wav:2"}));
}

TEST(FileLists, PictureLayersButNoStickers)
{
    titlesfixture::TPreview preview;
    const auto picture = [&](int64_t ID, const QString &File, bool Sticker, int32_t Page = 0) {
        auto *layer = preview.Add<TVyqLayerPicture>(ID, Page);
        layer->Image()->SetFileName(File);
        layer->SetSticker(Sticker);
    };
    picture(1, QStringLiteral("/p/a.png"), false);
    picture(2, QStringLiteral("/p/sticker.png"), true);
    picture(3, QStringLiteral("/p/A.PNG"), false);
    // The second page has to exist before a layer can be put on it.
    preview.AddPage();
    picture(4, QStringLiteral("/p/b.png"), false, 1);

    TTaggedFiles list;
    CollectPictureLayerFiles(preview.Control.get(), list);
    // Layers from both pages are taken, all with tag 11. A.PNG counts as a repeat of a.png, and
    // the first spelling stays.
    EXPECT_EQ(Names(list), (QStringList{"a.png:11", "b.png:11"}));
    // Without a control the list is still emptied: it held two entries before this call.
    CollectPictureLayerFiles(nullptr, list);
    EXPECT_TRUE(list.empty());
}

TEST(FileLists, ThumbnailColumnsShareTheSpareWidth)
{
    struct TCase {
        const char *Name;
        TThumbnailViewMetrics M;
        TThumbnailGrid Want;
    };
    // View width, client width and height, bar, bar width, shadow, thumbnail size, vertical border,
    // selection width, images.
    const TCase cases[] = {
        {"three columns", {500, 500, 400, false, 17, false, 150, 100, 4, 2, 3}, {12, -1}},
        {"a shadow takes 4", {500, 500, 400, false, 17, true, 150, 100, 4, 2, 3}, {11, -1}},
        {"with a bar", {500, 483, 400, true, 17, false, 150, 100, 4, 2, 30}, {8, -1}},
        {"gaps too narrow: a column less", {610, 610, 400, false, 17, false, 150, 100, 4, 2, 3}, {35, -1}},
        {"one column that overflows counts the bar",
         {200, 200, 300, false, 17, false, 150, 100, 4, 2, 9},
         {16, -1}},
        {"not even one", {100, 100, 300, false, 17, false, 150, 100, 4, 2, 9}, {0, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ThumbnailGridWithBorder(c.M), c.Want);
    }

    // A real view with the sizes of the first case must reach the same border of 12. Its grid
    // width starts at 2, so reading 0 afterwards shows that the alignment replaced it.
    TImageEnMView view(nullptr);
    view.SetBounds(0, 0, 500, 400);
    view.SetThumbWidth(150);
    view.SetGridWidth(2);
    AlignImageEnThumbnailsWithBorder(&view);
    EXPECT_EQ(view.HorizBorder(), 12);
    EXPECT_EQ(view.GridWidth(), 0);
    // A null view is accepted and ignored.
    AlignImageEnThumbnailsWithBorder(nullptr);
}

TEST(FileLists, LabelsAndPanelsShareTheClickOfTheirPanel)
{
    TForm form(nullptr);
    QStringList clicked;
    const auto panel = [&](TWinControl *Parent, const QString &Name, bool Clickable) {
        auto *p = new TsPanel(&form);
        p->SetParent(Parent);
        // The name is captured by value because the handler runs long after the reference passed
        // in has gone.
        if (Clickable)
            p->OnClick = [&clicked, Name](TObject *) { clicked << Name; };
        return p;
    };
    const auto label = [&](TWinControl *Parent) {
        auto *l = new TsLabel(&form);
        l->SetParent(Parent);
        return l;
    };
    // The tree holds a clickable card with a label, a plain inner panel and a clickable panel on
    // it, and beside the card a plain panel whose label has its own handler.
    TsPanel *card = panel(&form, QStringLiteral("card"), true);
    TsLabel *onCard = label(card);
    TsPanel *inner = panel(card, QStringLiteral("inner"), false);
    TsLabel *onInner = label(inner);
    TsPanel *own = panel(card, QStringLiteral("own"), true);
    TsLabel *onOwn = label(own);
    TsPanel *loose = panel(&form, QStringLiteral("loose"), false);
    TsLabel *alone = label(loose);
    alone->OnClick = [&clicked](TObject *) { clicked << QStringLiteral("alone"); };

    // The search climbs past the inner panel, which has no handler, to the card. It is checked
    // before sharing, since sharing gives the inner panel a handler too.
    EXPECT_EQ(FindClickablePanel(onInner), card);
    ShareParentPanelClicks(&form);
    // The casts give the list a single element type. A control left without a handler is skipped,
    // and would show up as a missing entry in the result.
    for (TControl *c :
         {static_cast<TControl *>(onCard), static_cast<TControl *>(inner), static_cast<TControl *>(onInner),
          static_cast<TControl *>(own), static_cast<TControl *>(onOwn), static_cast<TControl *>(alone)})
        if (c->OnClick)
            c->OnClick(c);
    // A panel with a handler of its own takes its parent's first; its label then takes that one.
    EXPECT_EQ(clicked, (QStringList{"card", "card", "card", "card", "card", "alone"}));
    // Nothing above this panel is clickable, so it gains no handler, and its label keeps the one
    // it had.
    EXPECT_FALSE(loose->OnClick);

    // This panel's client area starts at its window's corner, so the point comes back unchanged.
    EXPECT_EQ(ClientToWindowOffset(card, TPoint{3, 4}), (TPoint{3, 4}));
}
