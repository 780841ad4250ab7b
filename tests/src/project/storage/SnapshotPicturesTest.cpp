/*
 * Checks that pictures written for a snapshot are kept as copies beside the XML, while the tree
 * holds only elements that refer to them. Write and Read therefore have to go through the same
 * TSnapshotPictures object, and reading the element as an ordinary stream yields no bytes. In
 * ReferenceOnly mode the element is written but no picture is kept.
 */
#include "src/project/storage/SnapshotPictures.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Streams.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/Frame.h"

#include <gtest/gtest.h>

TEST(SnapshotPicturesTest, ElementsReferToTheKeptCopyAndOtherReadersFindNoBytes)
{
    TProjectStream XML;
    TSnapshotPictures Pictures;
    TElementDocXML *Root = XML.AddElementXML(QStringLiteral("Root"), nullptr);
    TBitmap32 Red(4, 3), Blue(2, 2);
    Red.Clear(0xFFFF0000);
    Blue.Clear(0xFF0000FF);
    Pictures.Write(XML, Root, QStringLiteral("A"), Red);
    Pictures.Write(XML, Root, QStringLiteral("B"), Blue);
    Red.Clear(0xFF00FF00); // the snapshot keeps the picture as it was

    const TBitmap32 *A = Pictures.Read(XML, Root, QStringLiteral("A"));
    const TBitmap32 *B = Pictures.Read(XML, Root, QStringLiteral("B"));
    ASSERT_TRUE(A && B);
    EXPECT_EQ(A->Width(), 4);
    // Index 11 is the last pixel of the 4 by 3 picture (4 * 3 - 1), so the copy is checked to its
    // end. It is still red although the source was since filled with green.
    EXPECT_EQ(A->Bits()[11], 0xFFFF0000u);
    EXPECT_EQ(B->Width(), 2);
    // A name that was never written gives null instead of an empty picture.
    EXPECT_EQ(Pictures.Read(XML, Root, QStringLiteral("C")), nullptr);

    TMemoryStream Bytes;
    EXPECT_EQ(XML.ReadStream(Root, QStringLiteral("A"), &Bytes), 0);
    // Written only to be compared: the element is there, no picture is kept.
    TSnapshotPictures Compared(TSnapshotPictures::ReferenceOnly);
    Compared.Write(XML, Root, QStringLiteral("D"), Red);
    EXPECT_EQ(Compared.Count(), 0u);
    EXPECT_EQ(Compared.Read(XML, Root, QStringLiteral("D")), nullptr);
}
