// The shipped transitions catalogue as the program reads it beside the built executables.
#include "common/TestSupport.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/transitions/PSEffects.h"
#include "src/foundation/ProgramConsts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// The catalogue index of the first video-based thumbnail: stored indices below it are pictures.
constexpr int32_t VideoIndex = 119;

QString Folder()
{
    return testsupport::BinDir() + QStringLiteral("/Transitions/");
}

QStringList Lines(const QString &File)
{
    TStringList lines;
    lines.LoadFromFile(File);
    QStringList result;
    for (int32_t i = 0; i < lines.Count(); ++i)
        result << lines[i];
    return result;
}

QStringList Keys(TCustomIniFile &Ini, const QString &Section)
{
    TStringList keys;
    Ini.ReadSection(Section, &keys);
    QStringList result;
    for (int32_t i = 0; i < keys.Count(); ++i)
        result << keys[i];
    return result;
}

// The catalogue index of a category member the way the catalogue reads it: the file's number plus
// 58 in the "gradients" category, else the number's place among the icon numbers (-1 when absent,
// where the catalogue would fall back to index 0).
int32_t MemberIndex(const QString &Category, const QString &Member, bool &IsNumber)
{
    const int32_t number = QFileInfo(Member).completeBaseName().toInt(&IsNumber);
    if (Category == QLatin1String("gradients"))
        return number + 58;
    const auto *at = std::find(TransitionIconNumbers.begin(), TransitionIconNumbers.end(), number);
    return at == TransitionIconNumbers.end() ? -1 : int32_t(at - TransitionIconNumbers.begin());
}

// The pictures on disk in the order the catalogue walks them, as paths below the folder.
QStringList PicturesInWalkOrder()
{
    QStringList names;
    const struct {
        const char *Folder;
        int32_t First, Last;
    } walks[] = {{"Main", 1, 71}, {"Gradient", 1, 60}, {"WithVideo", 0, 1}};
    for (const auto &walk : walks)
        for (int32_t n = walk.First; n <= walk.Last; ++n) {
            const QString name = QStringLiteral("%1/%2.png").arg(QLatin1String(walk.Folder)).arg(n);
            if (QFile::exists(Folder() + name))
                names << name;
        }
    return names;
}

} // namespace

TEST(TransitionData, PicturesAreExactlyTheCatalogueSoTheRunningCounterIsTheIndex)
{
    const QStringList walk = PicturesInWalkOrder();
    ASSERT_EQ(walk.size(), 121);
    // The catalogue counts Main and Gradient pictures as it meets them: that count must be the
    // transition index, whose style the picture shows.
    for (int32_t i = 0; i < int32_t(TransitionIconNumbers.size()); ++i)
        EXPECT_EQ(walk[i], QStringLiteral("Main/%1.png").arg(TransitionIconNumbers[size_t(i)])) << i;
    for (int32_t n = 1; n <= 60; ++n)
        EXPECT_EQ(walk[n + 58], QStringLiteral("Gradient/%1.png").arg(n));
    EXPECT_EQ(QDir(Folder() + "Main").entryList({"*.png"}, QDir::Files).size(), 59);
    EXPECT_EQ(QDir(Folder() + "Gradient").entryList({"*.png"}, QDir::Files).size(), 60);

    for (const QString &name : walk) {
        const QImage picture(Folder() + name);
        EXPECT_EQ(picture.size(), QSize(130, 100)) << name.toStdString();
    }
    const QImage a(Folder() + "A.jpg"), b(Folder() + "B.jpg");
    ASSERT_FALSE(a.isNull());
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NE(a, b);
}

TEST(TransitionData, OverlayClipsLastTwoSecondsAndTheSecondKeepsItsAlpha)
{
    for (size_t c = 0; c < VideoTransitionFiles.size(); ++c) {
        const QString file = Folder() + "WithVideo/" + VideoTransitionFiles[c];
        TFFDecoder decoder;
        ASSERT_TRUE(decoder.LoadFile(file)) << file.toStdString();
        // The preview plays a clip at its length over two seconds.
        EXPECT_NEAR(double(decoder.GetFileStreamInfo().Duration), 2e6, 40000.0) << file.toStdString();
        int32_t frames = 0;
        int32_t clear = 0, solid = 0;
        while (decoder.Decode(-1)) {
            const TBitmapDesc *frame = decoder.GetBitmapPtr();
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->bmWidth * 9, frame->bmHeight * 16);
            if (++frames != 25)
                continue;
            // The middle frame: which pixels let the preview through.
            for (int32_t y = 0; y < frame->bmHeight; ++y) {
                const auto *row = static_cast<const uint8_t *>(frame->bmBits) + y * frame->bmWidthBytes;
                for (int32_t x = 0; x < frame->bmWidth; ++x) {
                    clear += row[x * 4 + 3] == 0;
                    solid += row[x * 4 + 3] == 255;
                }
            }
        }
        EXPECT_EQ(frames, 50) << file.toStdString();
        if (c == 0) {
            EXPECT_EQ(clear, 0); // a clip without alpha covers the preview
        } else {
            EXPECT_GT(clear, 0);
            EXPECT_LT(solid, clear);
        }
    }
}

TEST(TransitionData, EveryCategoryMemberResolvesToADrawnStyle)
{
    TMemIniFile names(Folder() + "TransitionsCtgNames.dat");
    const QStringList categories = Keys(names, QStringLiteral("english"));
    ASSERT_GE(categories.size(), 2);
    EXPECT_EQ(categories.first(), QStringLiteral("all"));
    EXPECT_TRUE(categories.contains(QStringLiteral("gradients")));

    TMemIniFile members(Folder() + "TransitionsPresetsCtg.dat");
    QSet<int32_t> grouped;
    for (const QString &category : categories.mid(1)) {
        EXPECT_FALSE(names.ReadString("english", category, "").trimmed().isEmpty()) << category.toStdString();
        const QStringList keys = Keys(members, category);
        EXPECT_FALSE(keys.isEmpty()) << category.toStdString();
        for (const QString &key : keys) {
            const QString member = members.ReadString(category, key, "").trimmed();
            const QString file = member.endsWith(".png", Qt::CaseInsensitive) ? member : member + ".png";
            EXPECT_TRUE(QFile::exists(Folder() + file)) << member.toStdString();
            bool isNumber = false;
            const int32_t index = MemberIndex(category, member, isNumber);
            EXPECT_TRUE(isNumber) << member.toStdString();
            ASSERT_TRUE(index >= 0 && index < VideoIndex)
                << category.toStdString() << " " << member.toStdString();
            const int32_t style = TransitionCatalogueNumbers[size_t(index)];
            ASSERT_TRUE(style >= 1 && style <= PSEffectCount) << member.toStdString();
            EXPECT_NE(PSEffects[size_t(style)].Proc, nullptr) << style;
            grouped.insert(index);
        }
    }
    // Every picture-based transition is in some category besides the one of all transitions.
    EXPECT_EQ(grouped.size(), VideoIndex);
}

TEST(TransitionData, SortListNamesEachPictureOnce)
{
    const QStringList sorted = Lines(Folder() + "SortAllTransitions.dat");
    for (const QString &line : sorted)
        EXPECT_EQ(line, line.toLower().trimmed());
    QStringList expected;
    for (const QString &name : PicturesInWalkOrder())
        expected << name.toLower();
    QStringList actual = sorted;
    expected.sort();
    actual.sort();
    EXPECT_EQ(actual, expected);
}

TEST(TransitionData, SetsHoldValidIndicesAndNewListsExist)
{
    for (const char *set : {"Simple.dat", "Dissolving.dat", "Art.dat"}) {
        const QStringList lines = Lines(Folder() + set);
        EXPECT_FALSE(lines.isEmpty()) << set;
        for (const QString &line : lines) {
            bool isNumber = false;
            const int32_t index = line.trimmed().toInt(&isNumber);
            EXPECT_TRUE(isNumber && index >= 0 && index < VideoIndex) << set << ": " << line.toStdString();
        }
    }
    EXPECT_TRUE(QFile::exists(Folder() + "NewTransitions.dat"));
    EXPECT_TRUE(QFile::exists(Folder() + "NewTransitionCtg.dat"));
}
