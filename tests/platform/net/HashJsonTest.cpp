/*
 * Pins down the exact text that the MD5 and JSON helpers produce: digests in upper-case hex, and
 * JSON without spaces, with members in the order they were added and control characters escaped.
 */
#include "platform/net/IdHashMessageDigest.h"
#include "platform/net/lkJSON.h"

#include <gtest/gtest.h>

TEST(IdHashMessageDigest5, KnownDigestsAndAsciiFolding)
{
    const TIdHashMessageDigest5 md5;
    EXPECT_EQ(md5.HashStringAsHex(QString()), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_EQ(md5.HashStringAsHex(QStringLiteral("abc")), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_EQ(md5.HashBytes(QByteArray("abc")).size(), 16);
    // Characters outside ASCII count as question marks.
    EXPECT_EQ(md5.HashStringAsHex(QStringLiteral("aéЖ")), md5.HashStringAsHex(QStringLiteral("a??")));
}

TEST(lkJSON, ObjectsKeepMemberOrderAndGiveCompactEscapedText)
{
    TlkJSONobject root;
    auto inner = std::make_unique<TlkJSONobject>();
    inner->Add(QStringLiteral("z"), QStringLiteral("1"));
    inner->Add(QStringLiteral("a"), QStringLiteral("quote \" slash \\ tab\t nl\r\n ctl\x01"));
    inner->Add(QStringLiteral("m"), QStringLiteral("Привет"));
    // A repeated name is added as a further member and replaces nothing: Count() is 4 and both
    // appear in the text, while getString gives the first, "1".
    inner->Add(QStringLiteral("z"), QStringLiteral("again"));
    EXPECT_EQ(root.Add(QStringLiteral("Events"), std::move(inner)), 0);
    EXPECT_EQ(root.Add(QStringLiteral("none"), static_cast<TlkJSONbase *>(nullptr)), -1);

    EXPECT_EQ(
        TlkJSON::GenerateText(&root),
        QStringLiteral("{\"Events\":{\"z\":\"1\",\"a\":\"quote \\\" slash \\\\ tab\\t nl\\r\\n ctl\\u0001\","
                       "\"m\":\"Привет\",\"z\":\"again\"}}"));
    // The move above handed the object to root and left inner empty, so it is reached again
    // through Field. The pointer is only borrowed and is valid as long as root keeps the member.
    auto *events = dynamic_cast<TlkJSONobject *>(root.Field(QStringLiteral("Events")));
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->Count(), 4);
    EXPECT_EQ(events->NameOf(2), QStringLiteral("m"));
    EXPECT_EQ(events->getString(QStringLiteral("z")), QStringLiteral("1"));
    EXPECT_EQ(events->getString(QStringLiteral("missing")), QString());
    EXPECT_EQ(TlkJSON::GenerateText(nullptr), QString());
}
