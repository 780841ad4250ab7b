#include "src/project/storage/SnapshotPictures.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Streams.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"

#include <gtest/gtest.h>

TEST(SnapshotPicturesTest, PoolSharesUnchangedPicturesAndForgetsUnheldOnes)
{
    TSnapshotPicturePool Pool;
    TBitmap32 Picture(4, 3);
    Picture.Clear(0xFF102030);
    auto First = Pool.Share(7, Picture);
    EXPECT_EQ(Pool.Share(7, Picture), First);
    // Another key, no key, or other pixels under the key: a copy of its own.
    EXPECT_NE(Pool.Share(8, Picture), First);
    EXPECT_NE(Pool.Share(-1, Picture), First);
    Picture.Bits()[5] = 0xFFFFFFFF;
    auto Changed = Pool.Share(7, Picture);
    EXPECT_NE(Changed, First);
    EXPECT_EQ(Changed->Bits()[5], 0xFFFFFFFFu);
    EXPECT_EQ(First->Bits()[5], 0xFF102030u);

    EXPECT_EQ(Pool.Count(), 2u);
    Pool.Prune(); // key 8's copy is held by nobody else
    EXPECT_EQ(Pool.Count(), 1u);
    EXPECT_EQ(Pool.Share(7, Picture), Changed);
}

TEST(SnapshotPicturesTest, ElementsReferToTheKeptCopyAndOtherReadersFindNoBytes)
{
    TProjectStream XML;
    TSnapshotPictures Pictures;
    TElementDocXML *Root = XML.AddElementXML(QStringLiteral("Root"), nullptr);
    TBitmap32 Red(4, 3), Blue(2, 2);
    Red.Clear(0xFFFF0000);
    Blue.Clear(0xFF0000FF);
    Pictures.Write(XML, Root, QStringLiteral("A"), Red, -1);
    Pictures.Write(XML, Root, QStringLiteral("B"), Blue, -1);
    Red.Clear(0xFF00FF00); // the snapshot keeps the picture as it was

    const TBitmap32 *A = Pictures.Read(XML, Root, QStringLiteral("A"));
    const TBitmap32 *B = Pictures.Read(XML, Root, QStringLiteral("B"));
    ASSERT_TRUE(A && B);
    EXPECT_EQ(A->Width(), 4);
    EXPECT_EQ(A->Bits()[11], 0xFFFF0000u);
    EXPECT_EQ(B->Width(), 2);
    EXPECT_EQ(Pictures.Read(XML, Root, QStringLiteral("C")), nullptr);

    TMemoryStream Bytes;
    EXPECT_EQ(XML.ReadStream(Root, QStringLiteral("A"), &Bytes), 0);
    // Written only to be compared: the element is there, no picture is kept.
    TSnapshotPictures Compared({}, TSnapshotPictures::ReferenceOnly);
    Compared.Write(XML, Root, QStringLiteral("D"), Red, 1);
    EXPECT_EQ(Compared.Count(), 0u);
    EXPECT_EQ(Compared.Read(XML, Root, QStringLiteral("D")), nullptr);
}
