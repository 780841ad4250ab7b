// The music row both wizards draw: each selected fill, the text kept out of the picture areas, and
// a long title cut short before the cut length.
#include "src/start/MusicRowDrawing.h"
#include "platform/gr32/Canvas.h"
#include "src/timeline/MusicTrack.h"

#include <gtest/gtest.h>

#include <QImage>

namespace
{

constexpr int32_t RowWidth = 400, RowHeight = 34;

// Paints one row into a fresh image. The image starts magenta, which none of the expected fills
// contains, so a pixel that is still magenta was not painted.
QImage DrawRow(const QString &Title, bool Selected, TMusicRowSelection Fill)
{
    TTrackList list;
    auto *track = new TMusicTrack(&list);
    track->FileName = QStringLiteral("/music/tune.mp3");
    track->Title = Title;
    // The cut lasts 3725000 - 1000 = 3724000 ms, that is 1 h 2 min 4 s, so the length text is
    // drawn for a value past an hour.
    track->CutBegin = 1000;
    track->CutEnd = 3725000;
    list.AddTrack(track, true);
    QImage image(RowWidth, RowHeight, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    // The callback captures the image by reference, so the image must outlive the canvas.
    TCanvas canvas([&]() -> QPaintDevice * { return &image; });
    DrawMusicRow(canvas, TRect{0, 0, RowWidth, RowHeight}, *track, Selected, Fill, clWhite, clBlack);
    return image;
}

// Whether a column range holds a dark (text) pixel.
bool HasText(const QImage &Image, int32_t Left, int32_t Right)
{
    // Right is exclusive. Black text on the white row has greys near 0 and the background has 255;
    // the limit of 110 ignores the lighter edge pixels of smoothed letters.
    for (int32_t y = 0; y < Image.height(); ++y)
        for (int32_t x = Left; x < Right; ++x)
            if (qGray(Image.pixel(x, y)) < 110)
                return true;
    return false;
}

} // namespace

TEST(MusicRowDrawing, EachSelectionFillsTheWholeRowInItsOwnColours)
{
    struct TCase {
        bool Selected;
        TMusicRowSelection Fill;
        // A Middle of 0 means the colour is not compared. qRgb sets alpha to 0xFF, so a colour
        // built with it cannot be 0.
        QRgb Top, Corner, Middle;
    };
    const TCase cases[] = {
        {false, TMusicRowSelection::Gradient, qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(255, 255, 255)},
        {false, TMusicRowSelection::Framed, qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(255, 255, 255)},
        // A blue gradient from light at the top towards a deeper blue at the bottom.
        {true, TMusicRowSelection::Gradient, qRgb(0x9A, 0xEA, 0xFD), qRgb(0x9A, 0xEA, 0xFD), 0},
        // A pale fill framed in blue.
        {true, TMusicRowSelection::Framed, qRgb(0x31, 0xAF, 0xCC), qRgb(0x31, 0xAF, 0xCC),
         qRgb(0xE9, 0xFB, 0xFF)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Selected << " " << int(c.Fill));
        const QImage row = DrawRow(QStringLiteral("Tune"), c.Selected, c.Fill);
        EXPECT_EQ(row.pixel(200, 0), c.Top);
        EXPECT_EQ(row.pixel(0, 0), c.Corner);
        if (c.Middle != 0) {
            EXPECT_EQ(row.pixel(200, RowHeight / 2), c.Middle);
        }
        // The corner opposite (0, 0) must have lost the magenta too, so the fill reaches the last
        // column and row.
        EXPECT_NE(row.pixel(RowWidth - 1, RowHeight - 1), qRgb(255, 0, 255));
    }
    const QImage gradient = DrawRow(QStringLiteral("Tune"), true, TMusicRowSelection::Gradient);
    EXPECT_LT(qBlue(gradient.pixel(200, RowHeight - 1)), qBlue(gradient.pixel(200, 0)));
    EXPECT_LT(qRed(gradient.pixel(200, RowHeight - 1)), qRed(gradient.pixel(200, 0)));
}

TEST(MusicRowDrawing, TitleAndCutLengthStayOutOfThePictureAreas)
{
    // An empty title must still give text in columns 35 to 59, so the file name stands in for it.
    // Two hundred wide letters cannot fit in 400 pixels and force the shortening.
    for (const QString &title : {QString(), QStringLiteral("Tune"), QString(200, u'W')}) {
        SCOPED_TRACE(title.size());
        const QImage row = DrawRow(title, false, TMusicRowSelection::Framed);
        EXPECT_FALSE(HasText(row, 0, 34)) << "the play picture's place";
        EXPECT_TRUE(HasText(row, 35, 60)) << "the title or file name";
        EXPECT_TRUE(HasText(row, RowWidth - 84, RowWidth - 32)) << "the cut length";
        EXPECT_FALSE(HasText(row, RowWidth - 31, RowWidth)) << "the trim picture's place";
    }
    // A long title ends before the cut length begins.
    const QImage row = DrawRow(QString(200, u'W'), false, TMusicRowSelection::Framed);
    // Columns 314 and 315 lie just left of the cut length's range, which begins at 400 - 84 = 316.
    const QImage copy = row.copy(RowWidth - 86, 0, 2, RowHeight);
    EXPECT_FALSE(HasText(copy, 0, 2));
}

TEST(MusicRowDrawing, AListRowOutsideTheListOrWithoutACanvasDrawsNothing)
{
    TTrackList list;
    auto *track = new TMusicTrack(&list);
    track->FileName = QStringLiteral("/music/tune.mp3");
    list.AddTrack(track, true);
    QImage image(RowWidth, RowHeight, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    TCanvas canvas([&]() -> QPaintDevice * { return &image; });
    const TRect r{0, 0, RowWidth, RowHeight};
    struct TCase {
        TCanvas *Canvas;
        int32_t Index;
        bool Drawn;
    };
    // The cases share one image, so the one that draws comes last: after it the magenta that
    // proves the others drew nothing is gone. Index 1 is one past the end of a list with one
    // track.
    for (const TCase &c : {TCase{&canvas, -1, false}, TCase{&canvas, 1, false}, TCase{nullptr, 0, false},
                           TCase{&canvas, 0, true}}) {
        SCOPED_TRACE(c.Index);
        const TMusicTrack *drawn =
            DrawMusicListRow(c.Canvas, r, list, c.Index, false, TMusicRowSelection::Framed, clWhite, clBlack);
        EXPECT_EQ(drawn, c.Drawn ? track : nullptr);
        EXPECT_EQ(image.pixel(200, 0) != qRgb(255, 0, 255), c.Drawn);
    }
}
