/*
 * Checks how the font box names, lists, selects, classifies and draws the installed families.
 * Since fonts differ between machines, expectations are computed from QFontDatabase or guarded by
 * a search for a suitable family, and not fixed in advance. Drawing is judged by counting changed
 * pixels in an off-screen strip.
 */
#include "src/foundation/FontsBox.h"

#include "platform/rtl/StringList.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace
{

QStringList ItemsOf(const TFontsBox &Box)
{
    QStringList items;
    for (int32_t i = 0; i < Box.Items().Count(); ++i)
        items << Box.Items().Get(i);
    return items;
}

// Finds the first listed scalable family that does, or with With = false does not, support System.
// It gives -1 when there is none, which callers must check before using the index.
int32_t FirstFamilyWith(const TFontsBox &Box, QFontDatabase::WritingSystem System, bool With)
{
    for (int32_t i = 0; i < Box.Items().Count(); ++i) {
        const QString family = Box.Items().Get(i);
        if (QFontDatabase::isSmoothlyScalable(family) &&
            QFontDatabase::writingSystems(family).contains(System) == With)
            return i;
    }
    return -1;
}

// Draws item Index into a white strip and counts the inked pixels left and right of column Split.
std::pair<int, int> InkOfItem(TFontsBox &Box, int32_t Index, TOwnerDrawState State, int Split)
{
    QImage strip(300, 20, QImage::Format_ARGB32);
    strip.fill(Qt::white);
    {
        // The inner block ends the painter before the strip's pixels are read.
        QPainter painter(&strip);
        Box.DrawItem(painter, Index, TRect{0, 0, 300, 20}, State);
    }
    // Taken from the top right corner after drawing, because the item may fill its own background.
    // Pixels that differ from it count as ink.
    const QRgb background = strip.pixel(299, 0);
    std::pair<int, int> ink{0, 0};
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if (strip.pixel(x, y) != background)
                ++(x < Split ? ink.first : ink.second);
    return ink;
}

} // namespace

TEST(FontsBox, NamesAFamilyWithoutItsFoundry)
{
    // A bracketed ending is cut off when a name stands before it. "[Odd]" has none, and "Bracket
    // [open" is never closed, so both stay whole.
    const struct {
        const char *Family, *Name;
    } cases[] = {
        {"C059 [UKWN]", "C059"}, {"DejaVu Sans", "DejaVu Sans"},     {"Noto Sans [GOOG]", "Noto Sans"},
        {"[Odd]", "[Odd]"},      {"Bracket [open", "Bracket [open"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FontFamilyName(QString::fromLatin1(c.Family)), QString::fromLatin1(c.Name)) << c.Family;
}

TEST(FontsBox, ListsEachInstalledFamilyOnceInTheSystemsOrder)
{
    TFontsBox box(nullptr);
    QStringList expected;
    // Names are compared without regard to case and the first one wins, which keeps the database's
    // order.
    for (const QString &family : QFontDatabase::families())
        if (const QString name = FontFamilyName(family); !expected.contains(name, Qt::CaseInsensitive))
            expected << name;
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(ItemsOf(box), expected);
    // A family several foundries make is listed once, by the name a text layer uses.
    for (const QString &item : ItemsOf(box))
        EXPECT_FALSE(item.endsWith(u']')) << item.toStdString();
    EXPECT_EQ(box.Style(), csOwnerDrawFixed);
    EXPECT_EQ(box.ItemHeight(), 20);

    // Refilling does not double the list.
    box.UpdateFonts();
    EXPECT_EQ(ItemsOf(box), expected);
}

TEST(FontsBox, SelectsArialByNameOrNothing)
{
    TFontsBox box(nullptr);
    const int32_t arial = box.Items().IndexOf(QStringLiteral("Arial"));
    // Without Arial the search gives -1, which is also the index of an empty selection, so one
    // check covers both cases.
    EXPECT_EQ(box.ItemIndex(), arial);
    if (arial >= 0) {
        EXPECT_EQ(box.Text(), QStringLiteral("Arial"));
    }
}

TEST(FontsBox, KnowsTheCyrillicFamilies)
{
    TFontsBox box(nullptr);
    const int32_t cyrillic = FirstFamilyWith(box, QFontDatabase::Cyrillic, true);
    const int32_t other = FirstFamilyWith(box, QFontDatabase::Cyrillic, false);
    if (cyrillic >= 0) {
        EXPECT_TRUE(box.IsRussianFont(cyrillic)) << box.Items().Get(cyrillic).toStdString();
    }
    if (other >= 0) {
        EXPECT_FALSE(box.IsRussianFont(other)) << box.Items().Get(other).toStdString();
    }
    // Indexes just outside the list, -1 and Count, must give false.
    EXPECT_FALSE(box.IsRussianFont(-1));
    EXPECT_FALSE(box.IsRussianFont(box.Items().Count()));
}

TEST(FontsBox, SymbolFontsShowASampleOnlyInTheOpenList)
{
    TFontsBox box(nullptr);
    const int32_t plain = FirstFamilyWith(box, QFontDatabase::Symbol, false);
    ASSERT_GE(plain, 0);
    // The name is drawn on the left; nothing lies far to the right of it.
    const auto plainInk = InkOfItem(box, plain, TOwnerDrawState(), 250);
    EXPECT_GT(plainInk.first, 0);
    EXPECT_EQ(plainInk.second, 0);

    const int32_t symbol = FirstFamilyWith(box, QFontDatabase::Symbol, true);
    if (symbol < 0)
        GTEST_SKIP() << "no symbol font installed";
    const auto listInk = InkOfItem(box, symbol, TOwnerDrawState(), 250);
    EXPECT_GT(listInk.first, 0);
    EXPECT_GT(listInk.second, 0); // the right-aligned sample
    // The same item drawn for the closed box's edit field shows its name but no sample.
    const auto editInk = InkOfItem(box, symbol, TOwnerDrawState{odComboBoxEdit}, 250);
    EXPECT_GT(editInk.first, 0);
    EXPECT_EQ(editInk.second, 0);
}
