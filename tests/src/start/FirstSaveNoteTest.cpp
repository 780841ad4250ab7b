// The first-save note: shown once in a user's life, its mark written before it shows; cancelling it
// answers false. Its sentence split over two labels reads on without a gap in every language.
#include "src/start/FormFirstSave.h"

#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "src/foundation/Languages.h"
#include "src/foundation/SettingsKey.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QFontMetrics>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

TEST(FirstSaveNote, ShownOnceAndItsAnswerDecides)
{
    std::unique_ptr<TApplication> app;
    if (!Application)
        app = std::make_unique<TApplication>();
    const QString mark = QStringLiteral("ShowFirstSave");
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        reg.DeleteValue(mark);
    }
    {
        bool markedWhileShown = false;
        testsupport::TFormAnswer<TFormFirstSave> cancel([&](TFormFirstSave &F) {
            TRegistry reg;
            markedWhileShown = OpenSettingsKey(&reg) && reg.ValueExists(mark);
            EXPECT_EQ(FormFirstSave, &F);
            F.ButtonCancel->Click();
        });
        EXPECT_FALSE(ShowFirstSaveNote(nullptr));
        EXPECT_EQ(cancel.Shown, 1);
        EXPECT_TRUE(markedWhileShown);
        EXPECT_EQ(FormFirstSave, nullptr);
        // Every later save goes straight on.
        EXPECT_TRUE(ShowFirstSaveNote(nullptr));
        EXPECT_TRUE(ShowFirstSaveNote(nullptr));
        EXPECT_EQ(cancel.Shown, 1);
    }

    TRegistry reg;
    ASSERT_TRUE(OpenSettingsKey(&reg));
    reg.DeleteValue(mark);
    testsupport::TFormAnswer<TFormFirstSave> save([](TFormFirstSave &F) { F.ButtonSave->Click(); });
    EXPECT_TRUE(ShowFirstSaveNote(nullptr));
    reg.DeleteValue(mark);
}

// The lines each label's text takes at its width, in pixels.
int32_t TextHeight(const TLabel &Label)
{
    const QFontMetrics metrics(Label.Widget()->font());
    return metrics.boundingRect(QRect(0, 0, Label.Width(), 100000), Qt::TextWordWrap, Label.Caption())
        .height();
}

TEST(FirstSaveNote, ItsTextsFollowOneAnotherWithoutAGapInEveryLanguage)
{
    std::unique_ptr<TApplication> app;
    if (!Application)
        app = std::make_unique<TApplication>();
    testsupport::ProgramFolderScope folder;
    const int32_t language = LanguageIndex;
    for (const int32_t shipped : {LANG_ENGLISH, LANG_FRENCH, LANG_GERMAN, LANG_ITALIAN}) {
        SCOPED_TRACE(shipped);
        LoadLanguageFile(shipped);
        ASSERT_TRUE(LangIni);
        TFormFirstSave note(nullptr);
        const TLabel *labels[] = {note.LabelTitle, note.LabelInfo1, note.LabelInfo2, note.LabelInfo3};
        for (const TLabel *l : labels)
            EXPECT_GE(l->Height(), TextHeight(*l)) << l->Name().toStdString();
        const int32_t lineHeight = QFontMetrics(note.LabelInfo2->Widget()->font()).lineSpacing();
        // The sentence runs on: the third label starts on the line after the second's last one.
        const int32_t gap = note.LabelInfo3->Top() - (note.LabelInfo2->Top() + TextHeight(*note.LabelInfo2));
        EXPECT_GE(gap, 0);
        EXPECT_LT(gap, lineHeight / 2);
        EXPECT_GE(note.LabelInfo2->Top(), note.LabelInfo1->Top() + TextHeight(*note.LabelInfo1));
        EXPECT_GT(note.ButtonSave->Top(), note.LabelInfo3->Top() + TextHeight(*note.LabelInfo3));
        EXPECT_LE(note.ButtonSave->Top() + note.ButtonSave->Height(), note.ClientHeight());
    }
    LangIni.reset();
    LangFileName.clear();
    LanguageIndex = language;
}
