// The first-use overlays: shown once per user, what ends them with which answer, the picture's
// holes and frames, the news check held while one is up, and that they are drawn inside the main
// window and leave it every key but Escape.
#include "src/sharedforms/HintOverlays.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Registry.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/SettingsKey.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

class HintOverlaysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        Main = std::make_unique<TForm>(nullptr);
        Main->SetBorderStyle(bsNone);
        Main->SetBounds(0, 0, 800, 600);
        Target = new TPanel(Main.get());
        Target->SetParent(Main.get());
        Target->SetBounds(100, 80, 120, 90);
        News = new TTimer(Main.get());
        News->SetName(QStringLiteral("TimerStartNews"));
        News->SetEnabled(true);
        Main->Show();
        for (THintOverlayKind kind :
             {THintOverlayKind::Transition, THintOverlayKind::Cutting, THintOverlayKind::Effects,
              THintOverlayKind::Titles, THintOverlayKind::TextTitles})
            Forget(kind);
    }
    void TearDown() override
    {
        Main.reset();
        FApplication.reset();
    }
    static void Forget(THintOverlayKind Kind)
    {
        TRegistry reg;
        if (OpenSettingsKey(&reg))
            reg.DeleteValue(HintOverlayValueName(Kind));
    }
    static bool Seen(THintOverlayKind Kind)
    {
        TRegistry reg;
        return OpenSettingsKey(&reg) && reg.ValueExists(HintOverlayValueName(Kind));
    }
    // Act runs on the open overlay of Kind once its modal loop runs (a failed check closes it).
    static void WhenOpen(THintOverlayKind Kind, std::function<void(THintOverlay &)> Act)
    {
        QTimer::singleShot(0, [Kind, Act] {
            THintOverlay *f = OpenHintOverlay(Kind);
            ASSERT_NE(f, nullptr);
            Act(*f);
            if (f->ModalResult() == mrNone)
                f->SetModalResult(mrAbort);
        });
    }
    static void Click(THintOverlay &F, int32_t X, int32_t Y)
    {
        F.OnMouseDown(&F, mbLeft, TShiftState{}, X, Y);
    }

    std::unique_ptr<TForm> Main;
    TPanel *Target = nullptr;
    TTimer *News = nullptr;

private:
    std::unique_ptr<TApplication> FApplication;
};

TEST_F(HintOverlaysTest, OpensOnceCutsAHoleAndAClickInsideAnswersOk)
{
    bool checked = false;
    WhenOpen(THintOverlayKind::Transition, [&](THintOverlay &F) {
        EXPECT_TRUE(IsTransitionHintVisible());
        EXPECT_TRUE(IsAnyHintOverlayVisible());
        // Seen from the moment it opens; the news check waits meanwhile.
        EXPECT_TRUE(Seen(THintOverlayKind::Transition));
        EXPECT_FALSE(News->Enabled());
        EXPECT_EQ(News->Tag(), 1);
        ASSERT_EQ(F.Targets.size(), 1u);
        EXPECT_EQ(F.Targets[0].Rect.Left, 100);
        EXPECT_EQ(F.Targets[0].Rect.Bottom, 170);
        const QImage &p = F.Picture();
        ASSERT_EQ(p.size(), QSize(800, 600));
        // Dim outside, nearly clear inside, an amber frame on the edge.
        EXPECT_GT(qAlpha(p.pixel(20, 580)), 150);
        EXPECT_LE(qAlpha(p.pixel(160, 120)), 0x32);
        EXPECT_EQ(p.pixel(100, 120), qRgb(0xFF, 0xC6, 0x6F));
        checked = true;
        Click(F, 150, 100);
    });
    EXPECT_EQ(ShowTransitionHint(Main.get(), Target), mrOk);
    EXPECT_TRUE(checked);
    EXPECT_EQ(OpenHintOverlay(THintOverlayKind::Transition), nullptr);
    EXPECT_FALSE(IsTransitionHintVisible());
    EXPECT_TRUE(News->Enabled());
    EXPECT_EQ(News->Tag(), 0);
    // Never again.
    EXPECT_EQ(ShowTransitionHint(Main.get(), Target), mrCancel);
}

// The close button stays off the window's own caption strip (its menus and window buttons), and
// after the window changed its size it keeps its corner while the pointed place follows its control.
TEST_F(HintOverlaysTest, TheCloseButtonKeepsOffTheCaptionStripAndFollowsTheWindowsSize)
{
    auto *strip = new TPanel(Main.get());
    strip->SetName(QStringLiteral("PanelMainTop"));
    strip->SetParent(Main.get());
    strip->SetAlign(alTop);
    // Taller than the button's own top margin.
    strip->SetHeight(40);
    Target->SetAnchors(TAnchors{akRight, akBottom});
    const auto buttonRect = [](const THintOverlay &F) {
        return QRect(F.ButtonClose->Left(), F.ButtonClose->Top(), F.ButtonClose->Width(),
                     F.ButtonClose->Height());
    };
    bool checked = false;
    WhenOpen(THintOverlayKind::Transition, [&](THintOverlay &F) {
        const QRect caption(0, 0, Main->ClientWidth(), 40);
        EXPECT_FALSE(buttonRect(F).intersects(caption));
        const int32_t right = F.Width() - (buttonRect(F).left() + buttonRect(F).width());
        for (const QSize size : {QSize(1000, 700), QSize(640, 480)}) {
            SCOPED_TRACE(size.width());
            Main->SetBounds(0, 0, size.width(), size.height());
            QCoreApplication::processEvents();
            EXPECT_EQ(F.Picture().size(), size);
            const QRect b = buttonRect(F);
            EXPECT_EQ(F.Width() - (b.left() + b.width()), right);
            EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(b));
            EXPECT_FALSE(b.intersects(caption));
            ASSERT_EQ(F.Targets.size(), 1u);
            EXPECT_EQ(F.Targets[0].Rect.Left, Target->Left());
            EXPECT_EQ(F.Targets[0].Rect.Top, Target->Top());
        }
        checked = true;
        F.SetModalResult(mrCancel);
    });
    ShowTransitionHint(Main.get(), Target);
    EXPECT_TRUE(checked);
}

// A bright caption under an instruction line does not show through between its letters.
TEST_F(HintOverlaysTest, TheWindowsOwnTextsDoNotShowThroughTheInstructionLines)
{
    Main->SetColor(clWhite);
    // Where the effects hint writes its second lines: from 20 pixels right of the place's left
    // edge, 55 pixels under it.
    auto *caption = new TPanel(Main.get());
    caption->SetParent(Main.get());
    caption->SetColor(clLime);
    caption->SetBounds(Target->Left() + 20, Target->Top() + Target->Height() + 55, 200, 24);
    bool checked = false;
    WhenOpen(THintOverlayKind::Effects, [&](THintOverlay &F) {
        const QImage shot = Main->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int32_t green = 0;
        for (int32_t y = caption->Top(); y < caption->Top() + caption->Height(); ++y)
            for (int32_t x = caption->Left(); x < caption->Left() + caption->Width(); ++x) {
                const QColor c(shot.pixel(x, y));
                green += c.green() > c.red() + 30 ? 1 : 0;
            }
        EXPECT_EQ(green, 0);
        checked = true;
        F.SetModalResult(mrCancel);
    });
    ShowEffectsHint(Main.get(), nullptr, Target);
    EXPECT_TRUE(checked);
}

TEST_F(HintOverlaysTest, AStoredFalseStillCountsAsSeenAndAMinimisedWindowShowsNothing)
{
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        reg.WriteBool(HintOverlayValueName(THintOverlayKind::Effects), false);
    }
    EXPECT_EQ(ShowEffectsHint(Main.get(), Target, nullptr), mrCancel);

    Main->SetWindowState(wsMinimized);
    EXPECT_EQ(ShowTitlesHint(Main.get(), Target, TRect{91, 400, 300, 450}, TRect{520, 460, 670, 500}),
              mrCancel);
    // Refused, not seen: it comes again later.
    EXPECT_FALSE(Seen(THintOverlayKind::Titles));
}

TEST_F(HintOverlaysTest, WhatEndsEachKindAndWithWhichAnswer)
{
    struct TCase {
        THintOverlayKind Kind;
        std::function<int32_t()> Show;
        std::function<void(THintOverlay &)> Act;
        int32_t Result;
    };
    const TRect layers{520, 460, 670, 500};
    const TCase cases[] = {
        {THintOverlayKind::Transition, [&] { return ShowTransitionHint(Main.get(), Target); },
         [](THintOverlay &F) {
             uint16_t key = 13;
             F.OnKeyDown(&F, key, TShiftState{});
         },
         mrCancel},
        {THintOverlayKind::Titles,
         [&] {
             return ShowTitlesHint(Main.get(), Target, TRect{91, 400, 300, 450}, layers);
         },
         [](THintOverlay &F) { Click(F, 600, 480); }, mrOk},
        // The text hint answers only on its catalogue place.
        {THintOverlayKind::TextTitles, [&] { return ShowTextTitlesHint(Main.get(), Target, layers); },
         [](THintOverlay &F) { Click(F, 600, 480); }, mrCancel},
        {THintOverlayKind::Effects, [&] { return ShowEffectsHint(Main.get(), nullptr, Target); },
         [](THintOverlay &F) { Click(F, 5, 5); }, mrCancel},
    };
    for (const TCase &c : cases) {
        Forget(c.Kind);
        WhenOpen(c.Kind, c.Act);
        EXPECT_EQ(c.Show(), c.Result) << int(c.Kind);
    }
}

TEST_F(HintOverlaysTest, TheOverlayIsDrawnInTheWindowAndKeysButEscapeGoOnToIt)
{
    Main->SetColor(clWhite);
    Target->SetColor(clLime);
    std::vector<uint16_t> windowKeys;
    Main->OnShortCut = [&windowKeys](TWMKey &Msg, bool &) { windowKeys.push_back(Msg.CharCode); };
    const auto key = [this](int QtKey, Qt::KeyboardModifiers Modifiers) {
        QKeyEvent press(QEvent::KeyPress, QtKey, Modifiers);
        QApplication::sendEvent(Main->Widget(), &press);
    };

    bool drawn = false;
    WhenOpen(THintOverlayKind::Transition, [&](THintOverlay &F) {
        // A child over the window's whole client area, not a window of its own.
        EXPECT_FALSE(F.Widget()->isWindow());
        EXPECT_EQ(F.Widget()->parentWidget(), Main->Widget());
        EXPECT_EQ(F.Widget()->geometry(), Main->Widget()->rect());
        const QImage shot = Main->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The hole shows the window's pixels nearly as they are, the rest of the window dimmed
        // but there.
        const QColor hole(shot.pixel(160, 120)), dimmed(shot.pixel(600, 500));
        EXPECT_GT(hole.green(), 240);
        EXPECT_LT(hole.red(), 20);
        EXPECT_GT(dimmed.red(), 40);
        EXPECT_LT(dimmed.red(), 100);
        drawn = true;
        key(Qt::Key_Escape, Qt::NoModifier);
    });
    EXPECT_EQ(ShowTransitionHint(Main.get(), Target), mrCancel);
    EXPECT_TRUE(drawn);
    // Escape was the overlay's.
    EXPECT_TRUE(windowKeys.empty());

    bool hidden = false;
    WhenOpen(THintOverlayKind::Effects, [&](THintOverlay &F) {
        key(Qt::Key_S, Qt::ControlModifier);
        hidden = !F.Visible();
    });
    EXPECT_EQ(ShowEffectsHint(Main.get(), Target, nullptr), mrCancel);
    // Out of the way at once, and the key reached the window's shortcuts.
    EXPECT_TRUE(hidden);
    EXPECT_EQ(windowKeys, std::vector<uint16_t>{uint16_t('S')});
}

TEST_F(HintOverlaysTest, CuttingShowsThePhotoTextsFollowsItsTimelineAndAnswersNoOutsideItsSquare)
{
    Main->Widget()->activateWindow();
    QCoreApplication::processEvents();
    if (Screen->ActiveForm() != Main.get())
        GTEST_SKIP() << "the platform gives the test window no activation";
    THintOverlayRequest request;
    request.FirstClipKind = 2;
    QString first;
    WhenOpen(THintOverlayKind::Cutting, [&](THintOverlay &F) {
        first = F.Label(QStringLiteral("LabelHint0"))->Caption();
        // The square is given in the timeline's co-ordinates, and keeps its place on the timeline
        // when the window's new size moves it.
        EXPECT_EQ(F.Targets[0].Rect.Left, 110);
        Target->SetBounds(150, 100, 120, 90);
        Main->SetBounds(0, 0, 900, 650);
        QCoreApplication::processEvents();
        EXPECT_EQ(F.Targets[0].Rect.Left, 160);
        EXPECT_EQ(F.Targets[0].Rect.Top, 110);
        Click(F, 700, 500);
    });
    EXPECT_EQ(ShowCuttingHint(Main.get(), Target, TRect{10, 10, 77, 77}, request), mrNo);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, QString::fromUtf16(u"Нужно обрезать видео?"));
}

} // namespace
