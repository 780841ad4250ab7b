/*
 * Checks how a masked edit fits text to its mask, how keys edit the text place by place, and when
 * validation refuses it. Each test runs a table of cases. In these masks 9 and 0 stand for digit
 * places, separators such as a colon are literals, a leading "!" moves blanks to the front, and
 * the part after the last semicolon is the blank character.
 */
#include "platform/vcl/MaskEdit.h"

#include "StdControlsSupport.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace stdtest;

namespace
{

// 27 characters: twelve per time plus the three-character separator.
const QString CutMask = QStringLiteral("!99:99:99.999 - 99:99:99.999;1; ");
const QString CutZero = QStringLiteral("00:00:00.000 - 00:00:00.000");

} // namespace

TEST(MaskEdit, TextsAreFittedToTheMask)
{
    struct TCase {
        const char *Mask;
        const char *Given;
        const char *Text;
    } Cases[] = {
        {"!99:99:99.999 - 99:99:99.999;1; ", "01:02:03.004 - 05:06:07.008", "01:02:03.004 - 05:06:07.008"},
        {"!90:00:00.000;1; ", "", "  :  :  .   "},
        {"99:99;1;_", "", "__:__"},
        {"99:99;1;_", "12:3x", "12:3_"}, // literals in place: read place by place
        {"99-99;1; ", "1234", "12-34"},  // otherwise the digits fill the places in order
        {"99-99;1; ", "123", "12-3 "},
        {"!99-99;1; ", "123", " 1-23"},  // "!" puts the blanks in front
        {"99\\;99;1;*", "1;2", "12;**"}, // an escaped ';' is a literal
        {"00.00", "1.5", "15.  "},       // no blank given: a space
        {"", "free text", "free text"},  // no mask: any text
    };
    // A literal out of place switches to filling in order: "1.5" has no point at index 2, so its
    // digits land in the first two places.
    for (const TCase &C : Cases) {
        TMaskEdit edit(nullptr);
        edit.SetText(QString::fromUtf8(C.Given));
        // The text is set first, so assigning the mask has to refit what is already there.
        edit.SetEditMask(QString::fromUtf8(C.Mask));
        EXPECT_EQ(edit.Text(), QString::fromUtf8(C.Text)) << C.Mask << " / " << C.Given;
        // Setting the text again fits it the same way.
        edit.SetText(QString::fromUtf8(C.Given));
        EXPECT_EQ(edit.Text(), QString::fromUtf8(C.Text)) << C.Mask << " / " << C.Given;
    }
}

TEST(MaskEdit, TypingOverwritesPlacesAndSkipsLiterals)
{
    // Two cases traced: typing 7 at caret 12 jumps the " - " at 12..14, writes index 15 and ends
    // at 16. Backspace at caret 3 steps over the colon at index 2 and blanks index 1.
    struct TCase {
        int Caret;
        int SelLength;
        const char *Keys; // "\b" backspace, "\x7f" delete
        const char *Text;
        int CaretAfter;
    } Cases[] = {
        {0, 0, "12", "12:00:00.000 - 00:00:00.000", 3},
        {2, 0, "5", "00:50:00.000 - 00:00:00.000", 4},
        {12, 0, "7", "00:00:00.000 - 70:00:00.000", 16},
        {26, 0, "9", "00:00:00.000 - 00:00:00.009", 27},
        {27, 0, "9", "00:00:00.000 - 00:00:00.000", 27}, // no place left
        {0, 0, "a", "00:00:00.000 - 00:00:00.000", 0},   // letters are dropped
        {5, 0, "\b", "00:0 :00.000 - 00:00:00.000", 4},
        {3, 0, "\b", "0 :00:00.000 - 00:00:00.000", 1}, // back over a literal
        {0, 0, "\x7f", " 0:00:00.000 - 00:00:00.000", 0},
        {0, 5, "3", "3 :  :00.000 - 00:00:00.000", 1}, // a selection is blanked first
        {0, 5, "\b", "  :  :00.000 - 00:00:00.000", 0},
    };
    TShownForm f;
    auto *edit = f.Add<TMaskEdit>(10, 10, 300, 24);
    edit->SetEditMask(CutMask);
    edit->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return edit->Focused(); }, 3000));
    int changes = 0;
    edit->OnChange = [&](TObject *) { ++changes; };
    for (const TCase &C : Cases) {
        edit->SetText(CutZero);
        // The caret comes after the text and before the selection length, since the selection
        // starts from it.
        edit->SetSelStart(C.Caret);
        if (C.SelLength > 0)
            edit->SetSelLength(C.SelLength);
        for (const char *K = C.Keys; *K; ++K) {
            if (*K == '\b')
                Key(edit->Widget(), Qt::Key_Backspace, QStringLiteral("\b"));
            else if (*K == '\x7f')
                Key(edit->Widget(), Qt::Key_Delete, QStringLiteral("\x7f"));
            else
                Key(edit->Widget(), *K >= 'a' ? Qt::Key_A + (*K - 'a') : Qt::Key_0 + (*K - '0'),
                    QString(QLatin1Char(*K)));
        }
        EXPECT_EQ(edit->Text(), QString::fromUtf8(C.Text)) << C.Caret << " " << C.Keys;
        EXPECT_EQ(edit->SelStart(), C.CaretAfter) << C.Caret << " " << C.Keys;
        // Keys overwrite or blank places, so the length stays that of the mask.
        EXPECT_EQ(static_cast<QLineEdit *>(edit->Widget())->text().size(), 27);
    }
    EXPECT_GT(changes, 0);
}

TEST(MaskEdit, ValidateEditRefusesBlankRequiredPlacesOnly)
{
    // In "1 :00" the second 0 place is blank, which is enough for a refusal.
    struct TCase {
        const char *Mask;
        const char *Text;
        bool Refused;
    } Cases[] = {
        {"00:00;1; ", "10:00", false},
        {"00:00;1; ", "1 :00", true},
        {"!90:00:00;1; ", " 1:02:03", false}, // "9" may stay blank
        {"!99:99:99.999 - 99:99:99.999;1; ", "  :  :  .    -   :  :  .   ", false},
    };
    for (const TCase &C : Cases) {
        TMaskEdit edit(nullptr);
        edit.SetEditMask(QString::fromUtf8(C.Mask));
        edit.SetText(QString::fromUtf8(C.Text));
        bool refused = false;
        // Only EMaskError counts as a refusal; another exception escapes and fails the test.
        try {
            edit.ValidateEdit();
        } catch (const EMaskError &) {
            refused = true;
        }
        EXPECT_EQ(refused, C.Refused) << C.Mask << " / " << C.Text;
    }
}
