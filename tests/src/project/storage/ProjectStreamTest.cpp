/*
 * Sends a project stream through the clipboard: one instance collects elements, text, a file and
 * raw bytes and copies itself, and a second instance loads that data and reads the values back.
 * The process clipboard is the shared state, and the fixture empties it before each test so that
 * nothing left by an earlier one is picked up. FlushXML has to run before CopyToClipboard, or the
 * receiver finds no tree.
 */
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"

#include "common/TestSupport.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Clipbrd.h"
#include "src/foundation/TempManager.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace
{

class ProjectStreamTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { TempManagerInitialization(); }
    void SetUp() override { Clipboard()->Clear(); }
};

} // namespace

TEST_F(ProjectStreamTest, ClipboardCarriesTheContainer)
{
    testsupport::TempDir dir;
    const QString picture = dir.file("p.png");
    {
        // The inner scope closes the file and so flushes its buffered bytes to disk before
        // WriteFile reads it.
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pixels");
    }
    {
        TProjectStream out;
        out.Clear();
        TElementDocXML *root = out.AddElementXML(QStringLiteral("CutLayer"), nullptr);
        out.WriteString(root, QStringLiteral("A"), QStringLiteral("a<b>c"));
        out.WriteString(root, QStringLiteral("B"), QStringLiteral("second"));
        out.WriteFile(root, QStringLiteral("Pic"), picture);
        out.WriteFile(root, QStringLiteral("Missing"), dir.file("missing.png"));
        // Stored as given while in memory.
        EXPECT_EQ(out.GetElementXML(QStringLiteral("A"), root)->FText, QStringLiteral("a<b>c"));
        // A source file that does not exist leaves no element behind, not an empty one.
        EXPECT_FALSE(out.TagExists(root, QStringLiteral("Missing")));
        out.FlushXML();
        out.CopyToClipboard();
        // No bytes follow the position field.
        const QByteArray b(out.Stream()->Memory(), out.Stream()->Size());
        // The last 8 bytes hold the position of the XML text, stored as a 32-bit count followed by
        // two bytes per character. With a count of 100 at position 20 the size must be 20 + 4 +
        // 200 + 8 = 232.
        const int64_t dirPos = qFromLittleEndian<int64_t>(b.constData() + b.size() - 8);
        EXPECT_EQ(dirPos + 4 + 2 * qFromLittleEndian<int32_t>(b.constData() + dirPos) + 8, b.size());
    }
    TProjectStream in;
    EXPECT_TRUE(in.LoadFromClipboard());
    ASSERT_NE(in.GetRoot(), nullptr);
    EXPECT_EQ(in.GetRoot()->FName, QStringLiteral("CutLayer"));
    // A null parent makes the reads start at the root, where the writer put these elements.
    EXPECT_EQ(in.ReadString(nullptr, QStringLiteral("A"), QString()), QStringLiteral("a<b>c"));
    EXPECT_EQ(in.ReadString(nullptr, QStringLiteral("B"), QString()), QStringLiteral("second"));
    const QString copy = in.ReadFile(nullptr, QStringLiteral("Pic"), QString());
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << copy.toStdString();
    EXPECT_EQ(f.readAll(), QByteArray("pixels"));
}

TEST_F(ProjectStreamTest, UnusableClipboardDataIsNotLoaded)
{
    TProjectStream empty;
    EXPECT_FALSE(empty.LoadFromClipboard());
    EXPECT_EQ(empty.GetRoot(), nullptr);

    // Three bytes cannot hold the 8-byte position field, and eight 0xFF bytes read as position -1.
    const QByteArray foreign[] = {QByteArray("not a container at all"), QByteArray(3, '\0'),
                                  QByteArray(8, '\xFF')};
    for (const QByteArray &data : foreign) {
        Clipboard()->SetBuffer(ProjectClipboardFormat, data);
        TProjectStream in;
        // True means only that data of this format was on the clipboard; whether a tree came with
        // it shows in GetRoot.
        EXPECT_TRUE(in.LoadFromClipboard());
        EXPECT_EQ(in.GetRoot(), nullptr);
    }

    // Without FlushXML only the embedded bytes travel.
    TProjectStream out;
    TElementDocXML *root = out.AddElementXML(QStringLiteral("Cut"), nullptr);
    TBytesStream payload(QByteArray("0123456789"));
    out.WriteStream(root, QStringLiteral("S"), &payload);
    out.CopyToClipboard();
    TProjectStream in;
    EXPECT_TRUE(in.LoadFromClipboard());
    EXPECT_EQ(in.GetRoot(), nullptr);
}
