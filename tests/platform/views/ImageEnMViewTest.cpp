/*
 * Checks a thumbnail grid: background loading and its order, cell positions and hit tests,
 * scrolling, selection by mouse and by call, painting, moving items and the wrapping of captions.
 * The fixture gives each of its tests a fresh view, so no selection, scroll position or queue
 * carries over. Thumbnails of files arrive later, so those tests run the event loop through
 * PumpUntil before they look at them, while ready images can be checked at once. Mouse events go
 * straight to the view's widget. The caption tests call CaptionLines with a fixed character width,
 * so no font affects them.
 */
#include "platform/views/ImageEnMView.h"

#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace
{
// Runs the event loop until Done gives true or the time is up, so that work handed to the main
// thread can arrive while the test waits. Done is asked before each round and once more at the
// end, so it must bear repeated calls. A Done that stays false turns this into a plain wait of
// TimeoutMs.
bool PumpUntil(const std::function<bool()> &Done, int TimeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done() && clock.elapsed() < TimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return Done();
}

// The suffix in Name decides the file format, as QImage::save takes it from there when no format
// is given.
QString SavePicture(const testsupport::TempDir &Dir, const QString &Name, QSize Size, QColor Color)
{
    QImage img(Size, QImage::Format_RGB32);
    img.fill(Color);
    const QString path = Dir.file(Name);
    img.save(path);
    return path;
}

// sendEvent delivers at once rather than through the queue, so the view has handled the event when
// this returns and the caller can check the result on its next line.
void SendViewMouse(QWidget *W, QEvent::Type Type, int X, int Y, Qt::KeyboardModifiers Mods = Qt::NoModifier)
{
    // In Qt a move has no button of its own but lists those held down, while a release names its
    // button and no longer lists it as held.
    const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(Type, QPointF(X, Y), W->mapToGlobal(QPointF(X, Y)), button, held, Mods);
    QApplication::sendEvent(W, &e);
}

void Press(QWidget *W, int X, int Y, Qt::KeyboardModifiers Mods = Qt::NoModifier)
{
    SendViewMouse(W, QEvent::MouseButtonPress, X, Y, Mods);
}

// 3 columns of 50×40 cells with 10-pixel borders in a 200×120 view.
struct TMViewFixture : ::testing::Test {
    // As a fixture member the view outlives the locals of a test body, so a handler that captures
    // them by reference must not be called once the body has ended.
    TImageEnMView View{nullptr};
    void SetUp() override
    {
        // Cells repeat every 60 pixels across and 50 down: cell n starts at x = 10 + 60 * (n % 3)
        // and y = 10 + 50 * (n / 3), so cell 4 is at (70, 60). The mouse positions in the tests
        // rest on these numbers.
        View.SetBounds(0, 0, 200, 120);
        View.SetThumbWidth(50);
        View.SetThumbHeight(40);
        View.SetHorizBorder(10);
        View.SetVertBorder(10);
    }
};
} // namespace

TEST_F(TMViewFixture, FilesLoadInTheBackgroundIntoFittedThumbnails)
{
    testsupport::TempDir dir;
    const QString wide = SavePicture(dir, QStringLiteral("wide.png"), QSize(400, 100), Qt::red);
    const QString bad = dir.file(QStringLiteral("bad.png"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();

    std::vector<int32_t> failed;
    // Set before the first append, so that no failure can come too early to be recorded.
    View.OnImageLoadFailed = [&failed](TObject *, int32_t Idx) { failed.push_back(Idx); };
    EXPECT_EQ(View.AppendImage(wide), 0);
    // A file that cannot be decoded still takes its place in the list; the failure is reported
    // later, by index.
    EXPECT_EQ(View.AppendImage(bad), 1);
    View.SetImageBottomText(0, QStringLiteral("wide.png"));
    View.SetImageTag(0, 2);
    // Name, tag and caption belong to the item and not to its picture, so they can be read without
    // waiting for the load.
    EXPECT_EQ(View.ImageFileName(0), wide);
    EXPECT_EQ(View.ImageTag(0), 2);
    EXPECT_EQ(View.ImageCaption(0), QStringLiteral("wide.png"));
    ASSERT_TRUE(PumpUntil([&] { return !View.ImageLoading(0) && !View.ImageLoading(1); }));
    // 400×100 into a 50×40 cell: the width limits the scale to 1/8, and the height of 12.5 becomes
    // 12.
    EXPECT_EQ(View.GetImage(0).size(), QSize(50, 12)); // fitted in proportion
    EXPECT_EQ(View.GetImage(0).pixelColor(25, 6), QColor(Qt::red));
    EXPECT_TRUE(View.GetImage(1).isNull());
    EXPECT_EQ(failed, std::vector<int32_t>{1});
    // An index past the end gives an empty answer, not an error.
    EXPECT_TRUE(View.GetImage(7).isNull());
    EXPECT_EQ(View.ImageTag(7), 0);
}

TEST_F(TMViewFixture, ClearAndDeleteWhileLoadingDropTheLateThumbnails)
{
    testsupport::TempDir dir;
    std::vector<QString> files;
    for (int i = 0; i < 20; ++i)
        files.push_back(SavePicture(dir, QStringLiteral("p%1.png").arg(i), QSize(300, 300), Qt::blue));
    for (const QString &file : files)
        View.AppendImage(file);
    // No events have been processed since the appends, so the item goes while thumbnails are still
    // due.
    View.DeleteImage(0);
    EXPECT_EQ(View.ImageCount(), 19);
    View.Clear();
    // The new image takes index 0, which a cleared file also had. A late thumbnail stored by index
    // alone would replace it, and the size would no longer be 10×10.
    View.AppendImage(QImage(10, 10, QImage::Format_RGB32));
    // Gives late results 300 ms to arrive; without this the checks below could pass too early.
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(View.ImageCount(), 1);
    EXPECT_EQ(View.GetImage(0).size(), QSize(10, 10));
    // Freeing the view with work queued stops and joins the loader.
    auto other = std::make_unique<TImageEnMView>(nullptr);
    for (const QString &file : files)
        other->AppendImage(file);
    other.reset();
    // Lets anything still queued for the freed view be delivered while the test is running.
    PumpUntil([] { return false; }, 100);
}

TEST_F(TMViewFixture, AMakerDrawsTheThumbnailsThoseOnScreenFirst)
{
    testsupport::TempDir dir;
    // The maker holds its first file until the view has been scrolled and drawn.
    std::mutex lock;
    std::vector<QString> order;
    std::atomic<bool> open{false};
    // The maker runs beside the main thread, hence the mutex around the list and the atomic flag.
    View.SetThumbnailMaker([&](const QString &File, QSize Size) {
        {
            // The inner block frees the mutex before the wait below. Held longer, it would block
            // the main thread when it looks at the list, and the flag would never be set.
            std::lock_guard guard(lock);
            order.push_back(QFileInfo(File).baseName());
        }
        // Waits at most about 5 seconds (1000 times 5 ms), so a test that fails before it sets the
        // flag does not hang.
        for (int i = 0; i < 1000 && !open; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QImage tile(Size, QImage::Format_RGB32);
        tile.fill(Qt::green);
        return tile;
    });
    for (int i = 0; i < 20; ++i)
        View.AppendImage(SavePicture(dir, QStringLiteral("%1.png").arg(i), QSize(8, 8), Qt::blue));
    // The first file must be in the maker's hands before the view scrolls, or a cell on screen
    // could be taken first and the expected order would not hold.
    ASSERT_TRUE(PumpUntil([&] {
        std::lock_guard guard(lock);
        return !order.empty();
    }));
    // Rows 4 to 6 (cells 12 to 19) on screen.
    View.SetViewY(View.MaxViewY());
    (void)View.Widget()->grab();
    open = true;
    ASSERT_TRUE(PumpUntil([&] {
        for (int32_t i = 0; i < View.ImageCount(); ++i)
            if (View.ImageLoading(i))
                return false;
        return true;
    }));
    // The file holds an 8×8 blue picture, so a green 50×40 tile can only come from the maker.
    EXPECT_EQ(View.GetImage(5).size(), QSize(50, 40));
    EXPECT_EQ(View.GetImage(5).pixelColor(1, 1), QColor(Qt::green));
    std::lock_guard guard(lock);
    ASSERT_EQ(order.size(), 20u);
    // First the file already taken, then the cells on screen, then the rest in list order.
    QStringList expected{QStringLiteral("0")};
    for (int i : {12, 13, 14, 15, 16, 17, 18, 19, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        expected << QString::number(i);
    EXPECT_EQ(QStringList(order.begin(), order.end()), expected);
}

TEST_F(TMViewFixture, GridGeometryHitTestsAndScrolling)
{
    for (int i = 0; i < 10; ++i)
        View.AppendImage(QImage(8, 8, QImage::Format_RGB32));
    EXPECT_EQ(View.ColumnCount(), 3); // (200 - 10) / 60
    EXPECT_EQ(View.ImageX(4), 70);
    EXPECT_EQ(View.ImageY(4), 60);
    struct TCase {
        int X, Y, Idx;
    };
    // Cell 0 covers 10 to 59 across and 10 to 49 down, so x = 60 is already border. (20, 195) lies
    // in row 3, which holds cell 9 alone; (20, 245) would be cell 12 and x = 190 a fourth column,
    // neither of which exists.
    for (const TCase &c : {TCase{10, 10, 0}, TCase{59, 49, 0}, TCase{60, 20, -1}, TCase{75, 65, 4},
                           TCase{20, 195, 9}, TCase{20, 245, -1}, TCase{190, 20, -1}})
        EXPECT_EQ(View.ImageAtPos(c.X, c.Y), c.Idx) << c.X << "," << c.Y;
    EXPECT_EQ(View.ImageAtGridPos(0, 3), 9);
    EXPECT_EQ(View.ImageAtGridPos(1, 3), -1);

    // Four rows of 50 plus the top border in 120 pixels.
    EXPECT_EQ(View.MaxViewY(), 90);
    View.SetViewY(1000);
    EXPECT_EQ(View.ViewY(), 90);
    View.ScrollToImage(0);
    // Cell 0 starts at 10, and its border is brought into view with it.
    EXPECT_EQ(View.ViewY(), 0);
    View.ScrollToImage(9);
    // ImageY counts from the top of the view, not of the grid: 160 - 90 = 70, which puts the cell
    // and its border exactly at the bottom edge.
    EXPECT_EQ(View.ImageY(9) + 40 + 10, 120);
    View.SetGridWidth(2);
    EXPECT_EQ(View.ColumnCount(), 2);
    // With two columns item 9 moves to column 1 of row 4, as 4 * 2 + 1 = 9.
    EXPECT_EQ(View.ImageAtGridPos(1, 4), 9);
}

TEST_F(TMViewFixture, ClicksSelectAndDrawingCanBeAddedToEachCell)
{
    for (int i = 0; i < 6; ++i)
        View.AppendImage(QImage(8, 8, QImage::Format_RGB32));
    std::vector<int32_t> selected;
    View.OnImageSelect = [&](TObject *, int32_t Idx) { selected.push_back(Idx); };
    Press(View.Widget(), 75, 15);
    EXPECT_EQ(View.SelectedImage(), 1);
    EXPECT_EQ(selected, std::vector<int32_t>{1});
    Press(View.Widget(), 65, 55); // the border between rows: nothing changes
    EXPECT_EQ(View.SelectedImage(), 1);

    View.SetEnableMultiSelect(true);
    // Control adds cell 3 to the selection and makes it the start of the next range.
    Press(View.Widget(), 15, 65, Qt::ControlModifier);
    EXPECT_EQ(View.MultiSelectedImages(), (std::vector<int32_t>{1, 3}));
    // Shift selects from cell 3 to the pressed cell 5 and drops cell 1, which lies outside that
    // range.
    Press(View.Widget(), 135, 65, Qt::ShiftModifier);
    EXPECT_EQ(View.MultiSelectedImages(), (std::vector<int32_t>{3, 4, 5}));
    // A range given at once, backwards and past the end: the valid ones, the last one chosen, and
    // no select event.
    selected.clear();
    View.SelectImages({4, 3, 2, 9});
    EXPECT_EQ(View.MultiSelectedImages(), (std::vector<int32_t>{4, 3, 2}));
    EXPECT_EQ(View.SelectedImage(), 2);
    EXPECT_TRUE(selected.empty());
    // A plain press on one of them keeps all three for a drag; a release in place chooses it alone.
    Press(View.Widget(), 75, 65);
    EXPECT_EQ(View.MultiSelectedImagesCount(), 3);
    SendViewMouse(View.Widget(), QEvent::MouseButtonRelease, 75, 65);
    EXPECT_EQ(View.MultiSelectedImages(), (std::vector<int32_t>{4}));
    View.SelectImages({4, 3, 2});
    Press(View.Widget(), 75, 65);
    // A move as long as the drag distance makes this a drag. The release is back at the place of
    // the press, so the move alone is what keeps the three selected.
    SendViewMouse(View.Widget(), QEvent::MouseMove, 75 + QApplication::startDragDistance(), 65);
    SendViewMouse(View.Widget(), QEvent::MouseButtonRelease, 75, 65);
    EXPECT_EQ(View.MultiSelectedImagesCount(), 3);
    View.SetEnableMultiSelect(false);
    // Without multiple selection only the last index given stays.
    View.SelectImages({0, 1});
    EXPECT_EQ(View.MultiSelectedImages(), (std::vector<int32_t>{1}));
    View.SetEnableMultiSelect(true);
    View.Deselect();
    EXPECT_EQ(View.SelectedImage(), -1);
    EXPECT_EQ(View.MultiSelectedImagesCount(), 0);

    View.SetSelectedImage(0);
    View.SetSelectionColor(clRed);
    View.SetColor(clWhite);
    int drawn = 0;
    View.OnImageDraw2 = [&](TObject *, int32_t, int32_t, int32_t, const TRect &ImageRect, TCanvas *Canvas) {
        ++drawn;
        EXPECT_FALSE(ImageRect.IsEmpty());
        EXPECT_NE(Canvas, nullptr);
    };
    const QImage shot = View.Widget()->grab().toImage();
    // One call for each cell: both rows lie within the 120 pixels.
    EXPECT_EQ(drawn, 6);
    EXPECT_EQ(shot.pixelColor(9, 20), QColor(Qt::red)); // the selection frame left of cell 0
    EXPECT_EQ(shot.pixelColor(5, 20), QColor(Qt::white));
}

TEST_F(TMViewFixture, ItemsMoveWithTheirSelectionAndTheOwnerMayTakeTheMouse)
{
    for (int i = 0; i < 4; ++i) {
        View.AppendImage(QImage(8, 8, QImage::Format_RGB32));
        View.SetImageBottomText(i, QString::number(i));
        View.SetImageUserValue(i, 100 + i);
    }
    View.SetEnableMultiSelect(true);
    View.SelectImages({1, 3});
    // The order becomes 3, 0, 1, 2 and the selection {2, 0}; the next move gives 3, 1, 2, 0 and
    // {1, 0}. The selection follows the items and keeps the order in which they were chosen.
    View.MoveImage(3, 0);
    View.MoveImage(1, 3); // the item that was at 0 goes to the end
    QStringList order;
    for (int i = 0; i < 4; ++i)
        order << View.ImageBottomText(i);
    EXPECT_EQ(order, (QStringList{"3", "1", "2", "0"}));
    EXPECT_EQ(View.ImageUserValue(0), 103);
    EXPECT_EQ(View.MultiSelectedImages(), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(View.SelectedImage(), 0);
    View.MoveImage(0, 9); // past the end: to the last place
    EXPECT_EQ(View.ImageBottomText(3), "3");
    EXPECT_EQ(View.ImageUserValue(7), 0);

    // Mouse interaction off: a press selects nothing, the owner still hears it.
    View.Deselect();
    View.SetMouseInteraction(false);
    int presses = 0;
    View.OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int32_t, int32_t) { ++presses; };
    Press(View.Widget(), 75, 15);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(View.SelectedImage(), -1);
}

// Captions, with every character 6 pixels wide: words wrap onto the lines the band holds; what still
// does not fit loses its start, as a long file name does.
TEST(ImageEnMViewCaptions, WordsWrapOntoTheBandsLinesAndTheLastLineLosesItsStart)
{
    // Counts the ellipsis as one character too, so a width of 96 holds 16 characters with it
    // included.
    const auto width = [](const QString &Text) { return int32_t(Text.size()) * 6; };
    const struct {
        const char *Text;
        int32_t Width, Lines;
        QStringList Expected;
    } cases[] = {
        {"Fade in", 96, 2, {"Fade in"}},
        {"Fly in from the right", 96, 2, {"Fly in from the", "right"}},
        {"Fly in from the right", 96, 1, {"… from the right"}},
        {"Fly in from the bottommost of it all", 96, 2, {"Fly in from the", "…mmost of it all"}},
        {"Typewriterlikeanimation", 96, 2, {"…erlikeanimation"}},
        {"a b", 6, 3, {"a", "b"}},
    };
    // Lines is an upper limit: "a b" gives two lines where three are allowed. A word too long for
    // a line is not split over two but shortened, as "Typewriterlikeanimation" shows.
    for (const auto &c : cases)
        EXPECT_EQ(CaptionLines(QString::fromUtf8(c.Text), c.Width, c.Lines, width), c.Expected) << c.Text;
}

// A catalogue's name reads from its start: what does not fit loses its end, as the effect presets'
// "Black and white contrast" in a cell too narrow for it.
TEST(ImageEnMViewCaptions, ANameKeepsItsStart)
{
    const auto width = [](const QString &Text) { return int32_t(Text.size()) * 6; };
    const struct {
        const char *Text;
        int32_t Lines;
        QStringList Expected;
    } cases[] = {
        {"Black and white contrast", 1, {"Black and white…"}},
        {"Black and white contrast", 2, {"Black and white", "contrast"}},
        {"Fly in from the bottommost of it all", 2, {"Fly in from the", "bottommost of i…"}},
        {"Fade in", 1, {"Fade in"}},
    };
    // The last argument, false, moves the cut to the end: "Black and white" is 15 characters and
    // the ellipsis fills the sixteenth.
    for (const auto &c : cases)
        EXPECT_EQ(CaptionLines(QString::fromUtf8(c.Text), 96, c.Lines, width, false), c.Expected) << c.Text;
}
