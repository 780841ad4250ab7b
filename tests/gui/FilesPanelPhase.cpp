// The files tab as a user meets it: the panel's add button takes a photo, a short clip and a tone
// into the bin, their thumbnails show, the clip plays in the preview, the photo dragged onto the
// storyboard becomes a clip, the tone dragged onto the music row a track and the photo dragged onto
// the layer row a picture layer, each drag scrolling its row into view, and a sound of the sound
// page dragged onto the music row, which that drag scrolls into view again, a second track.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "WaitSteps.h"

#include "platform/rtl/Streams.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mediapanels/FilesPanelNew.h"
#include "src/mediapanels/FootagePage.h"
#include "src/mediapanels/ProjectFilesFrame.h"
#include "src/mediapanels/ProjectFilesList.h"
#include "src/mediapanels/SoundPage.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/storage/DataXML.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>

namespace
{

// The photo, clip and footage each get one plain colour, far from the others, so that a thumbnail
// or a preview can be recognised in a screen grab by colour alone.
const QColor KPhoto(220, 30, 30);
const QColor KFilesPanelClip(30, 60, 220);

// Must run on the main thread, as its callers do through OnMain. A missing main form gives -1,
// which none of the awaited counts equals.
int FilesPanelSlides()
{
    TMainForm *F = gui::Main();
    return F ? F->TimeLineModel()->FrameList()->Count() : -1;
}

const QColor KFootage(40, 200, 60);
const QString KProject = QStringLiteral("files.zerazo");

int MusicTracks()
{
    TMainForm *F = gui::Main();
    return F ? F->TimeLineModel()->TrackList()->Count() : -1;
}

// The first thumbnail of a browser on the screen: its middle, or near its foot (Caption).
QPoint ThumbPoint(gui::TGuiDriver &D, const QString &Browser, bool Caption)
{
    // The browser must already be shown: its place on the screen is read once, and the thumbnail's
    // own position, counted from the browser's corner, is added at the end.
    const QRect Area = D.ControlRect(Browser);
    const auto at = [&] {
        return D.OnMain([Browser, Caption] {
            TFramePanelFilesNew *Panel = FilesPanelOf(*gui::Main());
            TImageEnMView *View = nullptr;
            if (Panel && Browser == QLatin1String("ImageEnSounds") && Panel->FrameAddSounds())
                View = Panel->FrameAddSounds()->ImageEnSounds;
            else if (Panel && Panel->FrameAddFootages())
                View = Panel->FrameAddFootages()->ImageEnFootages;
            // The page may exist before its thumbnails do. The point (-1, -1) marks that state,
            // and the wait below tries again until x is no longer negative.
            if (!View || View->ImageCount() == 0)
                return QPoint(-1, -1);
            // The caption point lies 8 pixels above the thumbnail's foot. With the thumbnail at y
            // 10 and 100 high, that is y 102, against y 60 for the middle.
            const int Y = Caption ? View->ImageY(0) + View->ThumbHeight() - 8
                                  : View->ImageY(0) + View->ThumbHeight() / 2;
            return QPoint(View->ImageX(0) + View->ThumbWidth() / 2, Y);
        });
    };
    QPoint At;
    // The point is stored by the same check that accepts it, so the one returned is known to
    // belong to a listed thumbnail.
    D.WaitFor(Browser + QStringLiteral(" to show a thumbnail"), [&] {
        At = at();
        return At.x() >= 0;
    });
    return Area.topLeft() + At;
}

int Layers()
{
    TMainForm *F = gui::Main();
    return F ? F->TimeLineModel()->LayersList()->Count() : -1;
}

// A point of a timeline row right of its header, on the screen, in the row's shown part (above the
// scroll bar at the foot).
QPoint RowPoint(gui::TGuiDriver &D, bool Music, int X)
{
    // The row's position is read at the moment of the call. After the timeline scrolls, an earlier
    // result no longer holds and the point must be asked for again.
    const QRect Line = D.ControlRect(QStringLiteral("TimeLine"));
    const int Y = D.OnMain([H = Line.height(), Music] {
        const TTimeLineBlock &B = *gui::Main()->TimeLineControl()->TimeLineBlock();
        // The two rows are of different classes, so one is cast to their common base to let the
        // conditional yield a single reference type.
        const TTimeLineLayer &Row =
            Music ? static_cast<const TTimeLineLayer &>(*B.LayerMusic) : *B.LayerLayers;
        // The row is cut to what can be seen between the time ruler and the foot. With a row at
        // 190 of height 40, a ruler ending at 20 and a timeline 220 high, the part is 190 to 208
        // and the point lies at 199.
        const int Top = std::max(Row.Top(), B.LayerTime->Bottom() + 1);
        const int Bottom = std::min(Row.Top() + Row.Height(), H - 12);
        // Fewer than 4 visible pixels count as not shown, because a drop there could easily land
        // on a neighbour. The -1 then fails the expectation below.
        return Bottom - Top >= 4 ? (Top + Bottom) / 2 : -1;
    });
    D.Expect(Y >= 0, Music ? QStringLiteral("the music row is not shown")
                           : QStringLiteral("the layer row is not shown"));
    return Line.topLeft() + QPoint(X, Y);
}

// The music track of a file whose path holds Part as the timeline should draw it, on the screen,
// from the track's own times: a little inside its bar.
QRect MusicTrackBox(gui::TGuiDriver &D, const QString &Part)
{
    const QRect Line = D.ControlRect(QStringLiteral("TimeLine"));
    return D
        .OnMain([Part] {
            const TTimeLineBlock &B = *gui::Main()->TimeLineControl()->TimeLineBlock();
            const TTrackList &Tracks = *gui::Main()->TimeLineModel()->TrackList();
            const TMusicTrack *T = nullptr;
            // The search stops at the first track whose file path holds Part, so Part must tell
            // the wanted track from the others.
            for (int32_t I = 0; I < Tracks.Count() && !T; ++I)
                if (Tracks.GetTrack(I)->FileName.contains(Part))
                    T = Tracks.GetTrack(I);
            // An empty rectangle stays empty when it is moved to the screen, and ExpectDrawn then
            // fails on its size.
            if (!T)
                return QRect();
            // Track times become pixels from the start of the timeline. Adding the header's width
            // and taking off the horizontal scroll gives the place inside the control.
            const int Left = TimeLineLeftPanel + B.TimeToPx(T->TimeStart()) - B.HPos();
            const int Right = TimeLineLeftPanel + B.TimeToPx(T->TimeStart() + T->GetCutDuration()) - B.HPos();
            // Tracks that overlap in time lie on levels 40 pixels apart. A negative level is taken
            // as the first, so level 1 starts 40 pixels below the row's top.
            const int Top = B.LayerMusic->Top() + std::max(0, T->Level()) * 40;
            // The box keeps clear of the track's borders and takes in its first 60 pixels at most.
            // A long track gives Left + 3 to Left + 57, one of 20 pixels Left + 3 to Left + 17.
            return QRect(QPoint(Left + 3, Top + 6), QPoint(std::min(Right, Left + 60) - 3, Top + 33));
        })
        .translated(Line.topLeft());
}

// The thumbnail of Colour in the bin shown at Bin, on the screen; Missing is the failure.
QRect BinThumb(gui::TGuiDriver &D, const QRect &Bin, const QColor &Colour, const QString &Missing)
{
    // The thumbnail is found by its colour in a fresh grab, so it must be in sight and no other
    // thumbnail may have a similar colour. The box found counts from the grab's corner and is
    // moved to the screen.
    const QImage Shot = D.Grab(Bin);
    const QRect Thumb = gui::ColourBox(Shot, Shot.rect(), Colour, 40, 100).translated(Bin.topLeft());
    D.Expect(Thumb.isValid(), Missing);
    return Thumb;
}

// The middle of the storyboard row, from the timeline's top.
int SlidesRowMiddle(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        const TTimeLineLayerSlides &L = *gui::Main()->TimeLineControl()->TimeLineBlock()->LayerSlides;
        return L.Top() + L.Height() / 2;
    });
}

int ScrollPosition(gui::TGuiDriver &D)
{
    // The vertical scroll position; 0 is the top of the timeline. Steps compare it before and
    // after a drag to prove that the drag itself scrolled.
    return D.OnMain([] { return gui::Main()->TimeLineControl()->VertScrollBar()->Position(); });
}

// The box is drawn: it differs from the same box further along its empty row.
void ExpectDrawn(gui::TGuiDriver &D, const QRect &Box, const QString &What)
{
    D.Expect(Box.width() > 4 && Box.height() > 4, What + QStringLiteral(": no box to look at"));
    // The comparison box lies on the same row, at least 340 pixels to the right. A box 55 wide is
    // moved by 355. That stretch must be on the screen and hold no track or layer, or the two
    // boxes could look alike.
    const QRect Beside = Box.translated(std::max(Box.width(), 40) + 300, 0);
    D.WaitFor(What + QStringLiteral(" drawn"), [&] {
        // More than a quarter of the pixels must differ: for a box of 32 by 12 that is over 96 of
        // 384. Both boxes are grabbed again at each try, as painting may lag behind the model.
        return gui::DifferentPixels(D.Grab(Box), D.Grab(Beside)) > Box.width() * Box.height() / 4;
    });
}

// The saved project's clips (their files), music tracks (their files) and layer rows (the class of
// each).
struct TSavedFiles {
    // Tells a project that could not be read from one that was read and holds nothing.
    bool Opened = false;
    QStringList Clips;
    QStringList Music;
    QStringList LayerClasses;
    QString LayersTemplate;
};

// A stream that is missing or empty gives an empty text, which the callers treat like absent data.
QString ReadText(TProjectFile &File, TElementDocXML *Parent, const QString &Name)
{
    TMemoryStream Stream;
    if (File.ReadStream(Parent, Name, &Stream) <= 0)
        return {};
    // The stream holds UTF-16 bytes. They are copied into the byte array, so the text does not
    // depend on the stream, which ends with this function.
    return Utf16BytesToText(QByteArray(Stream.Memory(), qsizetype(Stream.Size())));
}

TSavedFiles ReadSavedFiles(const QString &Name)
{
    TSavedFiles Saved;
    TProjectFile File;
    File.SetFileName(Name);
    File.OpenFile(true);
    TElementDocXML *Root = File.GetRoot();
    // Without a root element nothing can be read, and the result goes back with Opened still
    // false.
    if (!Root)
        return Saved;
    Saved.Opened = true;
    // Clips are the root's direct children named Item. They are kept in file order, which the test
    // relies on when it looks at the second clip.
    for (const auto &Child : Root->Elements())
        if (Child->Name() == u"Item")
            Saved.Clips << File.ReadString(Child.get(), QStringLiteral("FileName"), QString());
    // The music list is a whole XML document stored as a string inside the project, so it needs a
    // parser of its own. If it does not load, Music stays empty and the test's count fails.
    TDataXML Tracks;
    if (Tracks.SimploXML()->LoadFromString(File.ReadString(Root, QStringLiteral("MusicsData"), QString())) &&
        Tracks.GetRoot())
        for (const auto &Item : Tracks.GetRoot()->Elements())
            if (Item->Name().startsWith(u"Item_"))
                Saved.Music << Tracks.ReadString(Item.get(), QStringLiteral("FileName"), QString());
    // The layers are kept in two streams under this element: one is taken as plain text, the other
    // is parsed for the row classes. Without the element both results stay empty.
    TElementDocXML *Layers = File.GetElementXML(QStringLiteral("Layers"), Root);
    if (Layers)
        Saved.LayersTemplate = ReadText(File, Layers, QStringLiteral("StreamLayersData"));
    TDataXML Rows;
    if (Layers &&
        Rows.SimploXML()->LoadFromString(ReadText(File, Layers, QStringLiteral("StreamLayersDataInfo"))) &&
        Rows.GetRoot())
        for (const auto &Row : Rows.GetRoot()->Elements())
            Saved.LayerClasses << Rows.ReadString(Row.get(), QStringLiteral("ClassName"), QString());
    return Saved;
}

} // namespace

// The steps build on one another: the bin filled early on supplies the later drags, and each count
// of clips, tracks or layers includes what earlier steps dropped. A step moved or left out changes
// the numbers expected after it.
GUI_PHASE(FilesPanel)
{
    QImage Photo(320, 240, QImage::Format_RGB32);
    Photo.fill(KPhoto);
    D.Expect(Photo.save(C.File(QStringLiteral("photo.png"))), QStringLiteral("the photo was not made"));
    D.Expect(gui::MakeColourClip(C.File(QStringLiteral("clip.mp4")), KFilesPanelClip, 2),
             QStringLiteral("the clip was not made"));
    D.Expect(gui::MakeTone(C.File(QStringLiteral("tone.wav")), 3), QStringLiteral("the tone was not made"));

    // This comes first because the panel shown by default has no bin, and the steps below look for
    // the bin's controls.
    D.Run(QStringLiteral("the program options switch the files tab to the panel with the bin"),
          [&] { gui::UseFilesPanelWithBin(D); });

    D.Run(QStringLiteral("the files tab's add button takes the three into the bin"), [&] {
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        D.Shot(QStringLiteral("files-start"));
        D.Click(QStringLiteral("ButtonAddFiles"));
        gui::ChooseFiles(
            D, C.Work, {QStringLiteral("photo.png"), QStringLiteral("clip.mp4"), QStringLiteral("tone.wav")});
        D.WaitShown(QStringLiteral("ImageEnFiles"), 20000);
    });

    // Declared outside the steps because one step fills it and later ones use it to find
    // thumbnails. It stays right as long as the bin keeps its place on the screen.
    QRect Bin;
    D.Run(QStringLiteral("their thumbnails show"), [&] {
        Bin = D.ControlRect(QStringLiteral("ImageEnFiles"));
        // The tone has no colour to look for, so just the photo and the clip are awaited here.
        gui::WaitBoxShows(D, QStringLiteral("the photo's and the clip's thumbnails"), Bin,
                          {KPhoto, KFilesPanelClip}, 0.01, 30000);
        D.Shot(QStringLiteral("files-bin"));
        // Both counts must be 0, so the later counts of 1 can come from nothing but the drags. A
        // missing main form gives -1 and fails here too.
        D.Expect(D.OnMain([] { return FilesPanelSlides() == 0 && MusicTracks() == 0; }),
                 QStringLiteral("the bin's files went onto the timeline by themselves"));
    });

    D.Run(QStringLiteral("the clip plays in place"), [&] {
        const QRect Thumb = BinThumb(D, Bin, KFilesPanelClip, QStringLiteral("no clip thumbnail"));
        // A drag that ends where it began is a press and release on the thumbnail, which selects
        // the clip so that its play button appears.
        D.Drag(Thumb.center(), Thumb.center(), 1);
        D.WaitShown(QStringLiteral("ButtonPlayFootage"), 20000);
        D.Click(QStringLiteral("ButtonPlayFootage"));
        D.WaitShown(QStringLiteral("PanelBinVideo"), 20000);
        // The preview must show the clip's own blue over a fifth of its area; an opened but still
        // empty player does not satisfy this.
        gui::WaitBoxShows(D, QStringLiteral("the clip's picture in the preview"),
                          D.ControlRect(QStringLiteral("PanelBinVideo")), {KFilesPanelClip}, 0.2, 20000);
        D.Shot(QStringLiteral("files-playing"));
    });

    D.Run(QStringLiteral("the photo dragged onto the storyboard becomes a clip"), [&] {
        const QRect Thumb = BinThumb(D, Bin, KPhoto, QStringLiteral("no photo thumbnail"));
        const QRect Line = D.ControlRect(QStringLiteral("TimeLine"));
        const int SlidesY = SlidesRowMiddle(D);
        // A small target around the middle of the storyboard row, about 150 pixels from the
        // timeline's left edge and so past the row headers.
        const QRect Row(Line.left() + 150, Line.top() + SlidesY - 2, 4, 4);
        D.Drag(Thumb.center(), Row.center(), 12);
        D.WaitFor(
            QStringLiteral("one clip on the storyboard"),
            [&] { return D.OnMain([] { return FilesPanelSlides(); }) == 1; }, 20000);
        D.Shot(QStringLiteral("files-dropped"));
    });

    D.Run(
        QStringLiteral(
            "the tone dragged onto the music row, which the drag brings into view, becomes a track"),
        [&] {
            const QRect Tone = D.OnMain([] {
                TFramePanelFilesNew *Panel = FilesPanelOf(*gui::Main());
                TImageEnMView *View =
                    Panel && Panel->FrameProjectFiles() ? Panel->FrameProjectFiles()->ImageEnFiles : nullptr;
                if (!View)
                    return QRect();
                const mediabin::TBinList &List = Panel->FrameProjectFiles()->List();
                for (int32_t I = 0; I < View->ImageCount() && I < List.Count(); ++I)
                    if (List.Item(I).Path.endsWith(QStringLiteral("tone.wav")))
                        return QRect(View->ImageX(I), View->ImageY(I), View->ThumbWidth(),
                                     View->ThumbHeight());
                return QRect();
            });
            D.Expect(Tone.isValid(), QStringLiteral("the bin shows no tone"));
            // The check further down that the position is above 0 proves scrolling by the drag
            // just if the timeline starts at the top.
            D.Expect(ScrollPosition(D) == 0, QStringLiteral("the timeline starts scrolled"));
            // The target is given as a function because the music row may be out of sight until
            // the drag scrolls it in. Worked out beforehand, RowPoint would fail its own
            // expectation or name a place the row has left.
            D.DragOnto(
                Bin.topLeft() + Tone.center(), [&] { return RowPoint(D, true, 400); }, 12);
            D.WaitFor(
                QStringLiteral("one track on the music row"),
                [&] { return D.OnMain([] { return MusicTracks(); }) == 1; }, 20000);
            // The scrolling has to show before the track's box is worked out, since the box
            // depends on where the row now lies.
            D.WaitFor(QStringLiteral("the timeline scrolled to the sound rows"),
                      [&] { return ScrollPosition(D) > 0; });
            ExpectDrawn(D, MusicTrackBox(D, QStringLiteral("tone.wav")), QStringLiteral("the tone's track"));
            D.Shot(QStringLiteral("files-tone-dropped"));
        });

    D.Run(QStringLiteral("the photo dragged onto the layer row, which the drag brings back into view, "
                         "becomes a picture layer"),
          [&] {
              const QRect Thumb = BinThumb(D, Bin, KPhoto, QStringLiteral("no photo thumbnail"));
              // Kept outside the function so that the drawing check can look around the point
              // where the drop really took place, not where the row was before the scroll.
              QPoint To;
              D.DragOnto(
                  Thumb.center(),
                  [&] {
                      To = RowPoint(D, false, 300);
                      return To;
                  },
                  12);
              D.WaitFor(
                  QStringLiteral("one picture layer"), [&] { return D.OnMain([] { return Layers(); }) == 1; },
                  20000);
              // The tone's drag left the timeline scrolled down, so a position of 0 shows that
              // this drag brought the layer row back.
              D.WaitFor(QStringLiteral("the timeline scrolled back to the top"),
                        [&] { return ScrollPosition(D) == 0; });
              // The same photo on the storyboard row would become a clip. The count must still be
              // 1, which shows that the drop reached the layer row.
              D.Expect(D.OnMain([] { return FilesPanelSlides(); }) == 1,
                       QStringLiteral("the layer drop added a clip"));
              // The layer starts under the thumbnail's left edge, left of the pointer, and lasts seconds.
              ExpectDrawn(D, QRect(To.x() - 16, To.y() - 6, 32, 12), QStringLiteral("the picture layer"));
              D.Shot(QStringLiteral("files-layer-dropped"));
          });

    D.Run(QStringLiteral("the sound page opens and Back returns to the bin"), [&] {
        D.Click(QStringLiteral("ButtonAddSound"));
        D.WaitShown(QStringLiteral("FrameAddSounds"), 20000);
        D.Shot(QStringLiteral("files-sounds"));
        D.Click(QStringLiteral("ButtonBack"));
        D.WaitShown(QStringLiteral("ImageEnFiles"), 20000);
    });

    D.Run(QStringLiteral("a sound of the sound page dragged onto the music row becomes a track"), [&] {
        D.Click(QStringLiteral("ButtonAddSound"));
        D.WaitShown(QStringLiteral("ImageEnSounds"), 20000);
        // The caption under the wave: a press on the wave plays the sound instead.
        const QPoint From = ThumbPoint(D, QStringLiteral("ImageEnSounds"), true);
        // Read before the drag, as the drag changes it. The later comparison is with this value
        // rather than with 0, so it holds wherever the timeline stood.
        const int Scrolled = ScrollPosition(D);
        // The drag brings the voice row into view: the target is the music row where it then is.
        D.DragOnto(
            From, [&] { return RowPoint(D, true, 150); }, 12);
        D.WaitFor(
            QStringLiteral("a second track on the music row"),
            [&] { return D.OnMain([] { return MusicTracks(); }) == 2; }, 20000);
        D.WaitFor(QStringLiteral("the timeline scrolled to the sound rows"),
                  [&] { return ScrollPosition(D) > Scrolled; });
        // The path part picks the library's sound, as the tone comes from the work folder and was
        // added to the same row before.
        ExpectDrawn(D, MusicTrackBox(D, QStringLiteral("Data/Sounds/")), QStringLiteral("the sound's track"));
        D.Shot(QStringLiteral("files-sound-dropped"));
    });

    D.Run(QStringLiteral("a footage background from Project's footage command lands on the storyboard"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel2"), QStringLiteral("MenuItemProjectAddFootage")});
        D.WaitShown(QStringLiteral("ImageEnFootages"), 20000);
        // No footage server here: the first footage's clip was fetched before.
        QString Clip;
        // The name stays empty while the page or its list is still coming. The clip's path must be
        // known before a file can be put there.
        D.WaitFor(QStringLiteral("the footage page to list a footage"), [&] {
            Clip = D.OnMain([] {
                TFramePanelFilesNew *Panel = FilesPanelOf(*gui::Main());
                return Panel && Panel->FrameAddFootages() ? Panel->FrameAddFootages()->FootageClip(0)
                                                          : QString();
            });
            return !Clip.isEmpty();
        });
        const QString Made = C.File(QStringLiteral("footage.mp4"));
        // The order matters: the clip is made, then its folder, then the copy. QFile::copy does
        // not overwrite, so a file already in place is accepted as it is.
        D.Expect(gui::MakeColourClip(Made, KFootage, 2) && QDir().mkpath(QFileInfo(Clip).path()) &&
                     (QFile::exists(Clip) || QFile::copy(Made, Clip)),
                 QStringLiteral("the footage clip was not put in place"));
        const QPoint From = ThumbPoint(D, QStringLiteral("ImageEnFootages"), false);
        const QRect Line = D.ControlRect(QStringLiteral("TimeLine"));
        const int SlidesY = SlidesRowMiddle(D);
        // The drop is 40 pixels short of the timeline's right edge, behind the photo's clip, so
        // the footage becomes the second clip. The test looks for it at that place in the saved
        // project.
        D.Drag(From, QPoint(Line.right() - 40, Line.top() + SlidesY), 12);
        D.WaitFor(
            QStringLiteral("the footage as a second clip"),
            [&] { return D.OnMain([] { return FilesPanelSlides(); }) == 2; }, 30000);
        D.Shot(QStringLiteral("files-footage-dropped"));
    });

    // Saving comes last so that the file holds the result of all the drags, which the test reads
    // once the program has ended.
    gui::SaveAndExitStep(D, C.File(KProject));
}

// The phase checks what is on the screen; the rest of the test checks that the same clips, layer
// and tracks reached the saved file.
TEST(GuiStory, TheFilesTabAddsShowsPlaysAndDropsFiles)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun Run(QStringLiteral("filespanel"));
    ASSERT_TRUE(Run.RunPhase(QStringLiteral("FilesPanel")));
    // The saved project keeps the photo's layer, the dropped tone and sound, and the footage clip.
    const TSavedFiles Saved = ReadSavedFiles(Run.File(KProject));
    ASSERT_TRUE(Saved.Opened);
    EXPECT_EQ(Saved.Clips.size(), 2);
    // The size is tested again before the index, because a failed EXPECT_EQ does not stop the test
    // and Clips[1] would then be out of range.
    EXPECT_TRUE(Saved.Clips.size() == 2 && Saved.Clips[1].endsWith(QStringLiteral(".plvcvdt")))
        << Saved.Clips.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(Saved.LayerClasses.count(QStringLiteral("TLayerTrack")), 1)
        << Saved.LayerClasses.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(Saved.LayersTemplate.contains(QStringLiteral("photo.png")))
        << Saved.LayersTemplate.left(2000).toStdString();
    ASSERT_EQ(Saved.Music.size(), 2);
    // The two paths are joined so that either order of the tracks passes. Each must leave its own
    // mark: the tone's file name and the sound library's folder.
    const QString Both = Saved.Music.join(QLatin1Char(' '));
    EXPECT_TRUE(Both.contains(QStringLiteral("tone.wav")) && Both.contains(QStringLiteral("Data/Sounds/")))
        << Both.toStdString();
}
