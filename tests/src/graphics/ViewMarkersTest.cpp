// The selection handles take their pictures from the marker files that exist, and keep their
// default look for those that don't.
#include "src/graphics/ViewMarkers.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Controls.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqView.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// A failed save ends this helper alone, because ASSERT_TRUE returns from the function it stands
// in; the calling test goes on with the file missing.
void WritePicture(const QTemporaryDir &Dir, const char *Name, int Side)
{
    QImage picture(Side, Side, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(Dir.filePath(QString::fromLatin1(Name))));
}

// Gives 0 both for a handle without an image and for an image without a bitmap, so a missing
// picture shows up as a failed comparison and not as a null access.
int Width(const TVyqViewCorner *Corner)
{
    const TBitmap32 *picture = Corner->Image() ? Corner->Image()->Bitmap() : nullptr;
    return picture ? picture->Width() : 0;
}

} // namespace

TEST(ViewMarkers, EachPictureStylesItsHandlesAndMissingOnesKeepTheDefault)
{
    struct TCase {
        std::vector<const char *> Files;
        TVyqViewCornerStyle Side, Centre, Rotation, Corner, Crop;
    };
    // The last two rows write one file each: marker4.png alone styles the sides and hides the
    // centre, marker3.png alone styles the corners and the crop handle. The rotation handle gets
    // its picture only in the row with all four files.
    const TCase cases[] = {
        {{}, vcs_Rect, vcs_Rect, vcs_Rect, vcs_Rect, vcs_Rect},
        {{"marker2.png", "marker3.png", "marker4.png", "marker5.png"},
         vcs_Image,
         vcs_None,
         vcs_Image,
         vcs_Image,
         vcs_Image},
        {{"marker4.png"}, vcs_Image, vcs_None, vcs_Rect, vcs_Rect, vcs_Rect},
        {{"marker3.png"}, vcs_Rect, vcs_Rect, vcs_Rect, vcs_Image, vcs_Image},
    };
    // A new folder and a new view per row keep the pictures and styles of one row out of the next.
    for (const TCase &c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const char *file : c.Files)
            WritePicture(dir, file, 7);
        TVyqPtr<TVyqView> view{VyqCreate<TVyqView>(nullptr)};
        ApplyViewMarkers(*view, dir.path());
        SCOPED_TRACE(c.Files.size());
        for (int side : {2, 4, 6, 8})
            EXPECT_EQ(view->GetCorner(side)->Style, c.Side);
        for (int corner : {1, 3, 7, 9})
            EXPECT_EQ(view->GetCorner(corner)->Style, c.Corner);
        EXPECT_EQ(view->GetCorner(5)->Style, c.Centre);
        EXPECT_EQ(view->GetCorner(10)->Style, c.Rotation);
        EXPECT_EQ(view->CornerCrop()->Style, c.Crop);
        // The test's own pictures are 7 pixels wide, so this width proves that the image came from
        // the written file.
        if (c.Side == vcs_Image) {
            EXPECT_EQ(Width(view->GetCorner(2)), 7);
        }
        EXPECT_EQ(view->GetCorner(0)->Cursor, crHandPoint);
        EXPECT_FALSE(view->SelectLayerTranparent);
    }
}

TEST(ViewMarkers, ShippedPicturesAreSmallerThanTheDefaultHandles)
{
    TVyqPtr<TVyqView> view{VyqCreate<TVyqView>(nullptr)};
    ApplyViewMarkers(*view, QStringLiteral(QV_SHIPPED_DATA "/Data"));
    // One handle from each group: a corner, a side and the rotation handle.
    for (int index : {1, 2, 10}) {
        const TVyqViewCorner *corner = view->GetCorner(index);
        ASSERT_EQ(corner->Style, vcs_Image) << index;
        EXPECT_GT(Width(corner), 0) << index;
        EXPECT_LE(Width(corner), 13) << index;
    }
    EXPECT_GT(Width(view->CornerCrop()), 0);
}
