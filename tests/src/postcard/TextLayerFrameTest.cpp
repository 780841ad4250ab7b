// The greeting editor frames: typing reaches the layer at once and once more after a pause, the
// track titles follow, entering a frame selects its layer and seeks the preview.
#include "src/postcard/TextLayerFrame.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/Languages.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqView.h"
#include "src/postcard/TemplateTexts.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace postcard;

namespace
{

// Stands in for the window around the frames. It counts the calls and keeps the last selection, so
// the tests can check what the frames asked for without a real preview or timeline view.
struct TFakeHost : TTextLayerEditHost {
    TTimeLineModel *TimeLine = nullptr;
    TVyqGraphic2 *Page = nullptr;
    TVyqObject *Active = nullptr;
    bool Playing = false;
    int Pauses = 0;
    int Repaints = 0;
    int Saves = 0;
    // Stays -1 until a layer that has a track is selected.
    int64_t SeekMs = -1;
    bool SelectedFromList = false;
    // Set by TEditing only after the frames exist, since they need the host first. SelectTextLayer
    // therefore checks it for null.
    const TTextLayerFrames *Frames = nullptr;
    // The active layer's text after each write.
    QStringList Writes;

    TVyqObject *ActiveLayer() const override { return Active; }
    bool PreviewPlaying() const override { return Playing; }
    // Clears Playing as a real pause would, so entering a second frame finds nothing to pause and
    // the count stays at 1.
    void PausePreview() override
    {
        ++Pauses;
        Playing = false;
    }
    void SelectTextLayer(TVyqLayerText &Layer, TLayerTrack *Track, int64_t Ms) override
    {
        Active = &Layer;
        SeekMs = Track ? Ms : -1;
        // Read during the call, because the frames drop this flag again before the enter event
        // returns.
        SelectedFromList = Frames && Frames->SelectingFromList();
    }
    // Searches the text row only, track by track. A layer on no track of that row gives nullptr.
    TLayerTrack *FindLayerTrack(TVyqLayer &Layer) const override
    {
        TlayersList *row = TimeLine->LayersList();
        for (int32_t t = 0; t < row->Count(); ++t)
            if (row->GetLayer(t)->VyqLayerFind(&Layer) >= 0)
                return row->GetLayer(t);
        return nullptr;
    }
    void RepaintTimeLine() override { ++Repaints; }
    void SuspendEditorTimers() override {}
    // The frames call this at the end of a write, so the text recorded here is what the layer
    // holds after it. With no active text layer nothing is recorded.
    void ResumeEditorTimers() override
    {
        if (auto *l = dynamic_cast<TVyqLayerText *>(Active))
            Writes << TextOfLayer(l);
    }
    void EnableTimerView() override {}
    void SaveTemplate() override { ++Saves; }
    TVyqGraphic2 *FirstPage() const override { return Page; }
};

// Text layers on tracks of the text row, and their frames in a scroll box.
struct TEditing {
    TTimeLineModel TimeLine;
    TVyqPtr<TVyqView> View = VyqMake<TVyqView>();
    TVyqPage *Page = VyqCreate<TVyqPage>(View.get());
    TFakeHost Host;
    std::unique_ptr<TScrollBox> Box = std::make_unique<TScrollBox>(nullptr);
    std::unique_ptr<TTextLayerFrames> Frames;

    TEditing()
    {
        // The host is filled in before the frames are built on it, and it learns of the frames
        // last.
        Host.TimeLine = &TimeLine;
        Host.Page = Page;
        Box->SetBounds(0, 0, 240, 400);
        Frames = std::make_unique<TTextLayerFrames>(Box.get(), Host);
        Host.Frames = Frames.get();
    }
    // The frames go first, while the box and the host they were given still exist.
    ~TEditing() { Frames.reset(); }

    // Adds a track of 3000 ms with a layer for each text. LayerStart is the distance between the
    // starts of two neighbouring layers within the track.
    TLayerTrack &Track(int64_t Start, std::initializer_list<const char *> Texts, int64_t LayerStart = 0)
    {
        auto *track = new TLayerTrack(TimeLine.LayersList());
        track->CutBegin = Start;
        track->CutEnd = Start + 3000;
        track->SetID(TimeLine.LayersList()->Count() + 1);
        int64_t id = track->ID() * 10;
        for (const char *t : Texts) {
            auto *layer = VyqCreate<TVyqLayerText>(Page->Layers());
            layer->SetPosition({0, 0, 200, 50});
            SetTextOfLayer(*layer, QString::fromUtf8(t));
            const int64_t i = track->AddVyqLayer(++id, layer);
            // The last digit of the id counts the layers from 1. With LayerStart 700, layer 11
            // starts at 0 and layer 12 at 700. This holds for up to nine texts on a track.
            if (PVyqRec rec = track->GetVyqRecFromIndex(i))
                rec->LayerCutBegin = LayerStart * (id % 10 - 1);
        }
        TimeLine.LayersList()->AddLayer(track, false);
        return *track;
    }
    static TVyqLayerText *Layer(TLayerTrack &Track, int64_t I)
    {
        return dynamic_cast<TVyqLayerText *>(Track.GetVyqLayerFromIndex(I));
    }
    TFrameEditTextLayer *Frame(TVyqLayerText *Layer, const QString &TemplateText = QString())
    {
        return Frames->CreateTextLayerFrame(Box.get(), Layer, TemplateText);
    }
    // The visible editor of a frame, as the events see it.
    static TWinControl *Editor(TFrameEditTextLayer *F)
    {
        // The two editors are of different classes, so one branch is cast to their common base to
        // give the conditional a single type.
        return F->MultiLine() ? static_cast<TWinControl *>(F->Memo) : F->Edit;
    }
    // Sets the text of the editor that is in use. That raises the change event, through which the
    // layer, the title and the timer are updated.
    static void Type(TFrameEditTextLayer *F, const QString &Text)
    {
        if (F->MultiLine())
            F->Memo->SetText(Text);
        else
            F->Edit->SetText(Text);
    }
    // Calls the handler with the editor as sender, so the test needs neither a shown window nor
    // the keyboard focus.
    void Enter(TFrameEditTextLayer *F)
    {
        TWinControl *e = Editor(F);
        Frames->TextFrameEditorEnter(e);
    }
    void Exit(TFrameEditTextLayer *F) { Frames->TextFrameEditorExit(Editor(F)); }
};

// Runs the event loop, without which no timer would fire. It also returns when the time is up, so
// the caller has to check the result afterwards.
void WaitForFrame(const std::function<bool()> &Done, int TimeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!Done() && t.elapsed() < TimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(TextLayerFrame, TypingWritesAtOnceAndOnceMoreAfterAPause)
{
    TEditing e;
    TLayerTrack &track = e.Track(0, {"Hello"});
    TFrameEditTextLayer *f = e.Frame(TEditing::Layer(track, 0));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->MultiLine());
    EXPECT_EQ(f->Edit->Text(), QStringLiteral("Hello"));
    // Makes the layer the active one. Without it the host would have no text to record in Writes.
    e.Enter(f);
    EXPECT_EQ(e.Host.Active, TEditing::Layer(track, 0));

    e.Type(f, QStringLiteral("H"));
    // Timed from before the last key restarts the pause, so a stall of this thread only adds to it.
    QElapsedTimer t;
    t.start();
    e.Type(f, QStringLiteral("Hi"));
    // No event has been processed yet, so both writes happened inside the change events
    // themselves.
    EXPECT_EQ(e.Host.Writes, (QStringList{QStringLiteral("H"), QStringLiteral("Hi")}));
    EXPECT_TRUE(e.Frames->TimerVYQUpdate()->Enabled());
    EXPECT_EQ(track.Title, QStringLiteral("Hi"));
    // The frames' own list follows as well, not just the layer.
    EXPECT_EQ(e.Frames->Items()[0].Text, QStringLiteral("Hi"));

    WaitForFrame([&] { return e.Host.Writes.size() == 3; }, 3000);
    // The third write may come late but never before the pause is over, so only the lower limit is
    // checked.
    EXPECT_GE(t.elapsed(), 300);
    EXPECT_EQ(e.Host.Writes, (QStringList{QStringLiteral("H"), QStringLiteral("Hi"), QStringLiteral("Hi")}));
    // The timer fires once and turns itself off. Left running, it would go on writing the same
    // text.
    EXPECT_FALSE(e.Frames->TimerVYQUpdate()->Enabled());
}

TEST(TextLayerFrame, TypedTextsReachTheLayerUnchangedAndTitlesOnOneLine)
{
    const QString longLine = QString(5000, QLatin1Char('W'));
    struct Case {
        QString Typed;
        QString Title;
    };
    // Breaks turn into blanks and outer blanks are dropped in the title only. "||" and the markup
    // characters stay as typed, and the long line shows that neither the layer nor the title cuts
    // a text.
    const Case cases[] = {
        {QStringLiteral("Happy\r\nbirthday"), QStringLiteral("Happy  birthday")},
        {QStringLiteral("  a || b  "), QStringLiteral("a || b")},
        {QStringLiteral("<b>1 > 0 & 2 < 3</b>"), QStringLiteral("<b>1 > 0 & 2 < 3</b>")},
        {longLine, longLine},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Typed.left(40).toStdString());
        TEditing e;
        // The starting text has a line break, so the frame uses the memo, which can take the typed
        // text with a break as well.
        TLayerTrack &track = e.Track(0, {"one\r\ntwo"});
        TVyqLayerText *layer = TEditing::Layer(track, 0);
        TFrameEditTextLayer *f = e.Frame(layer);
        ASSERT_TRUE(f->MultiLine());
        e.Enter(f);
        e.Type(f, c.Typed);
        EXPECT_EQ(TextOfLayer(layer), c.Typed);
        EXPECT_EQ(track.Title, c.Title);
        e.Exit(f);
        // Checked a second time because leaving the editor must not trim or rewrite the text
        // either.
        EXPECT_EQ(TextOfLayer(layer), c.Typed);
    }
}

TEST(TextLayerFrame, ThePlaceholderShowsForAnEmptyTextAndAnEmptyBoxGetsTheDefault)
{
    TEditing e;
    TLayerTrack &track = e.Track(0, {"Hi", ""});
    TVyqLayerText *kept = TEditing::Layer(track, 0);
    TVyqLayerText *empty = TEditing::Layer(track, 1);
    // Left and Right are both 10, a box of no width. This is the state in which a first text has
    // to provide a default box.
    empty->SetPosition({10, 10, 10, 40});
    TFrameEditTextLayer *f1 = e.Frame(kept);
    TFrameEditTextLayer *f2 = e.Frame(empty);
    EXPECT_FALSE(f1->PanelHint->Visible());
    EXPECT_TRUE(f2->PanelHint->Visible());
    // Frames are numbered in the order they were created, so the second one has index 1. A null
    // layer is not found.
    EXPECT_EQ(e.Frames->IndexOfTextLayerFrame(empty), 1);
    EXPECT_EQ(e.Frames->IndexOfTextLayerFrame(nullptr), -1);

    // Cleared: the empty text is written, the box stays, the placeholder returns on leaving.
    e.Enter(f1);
    EXPECT_TRUE(f1->ShapeHover->Visible());
    EXPECT_FALSE(f1->PanelHint->Visible());
    // A copy taken before typing, since the box changes with the text.
    const TFloatRect before = kept->Position();
    e.Type(f1, QString());
    e.Exit(f1);
    EXPECT_EQ(TextOfLayer(kept), QString());
    // The text layer fits its box to the (empty) text, but keeps its place: no default box.
    EXPECT_EQ(kept->Position().Left, before.Left);
    EXPECT_EQ(kept->Position().Top, before.Top);
    EXPECT_TRUE(f1->PanelHint->Visible());
    EXPECT_FALSE(f1->ShapeHover->Visible());
    EXPECT_EQ(kept->Data(), QStringLiteral("0x1\r\n"));

    // The first non-empty text gives a box of no width the default place.
    e.Enter(f2);
    e.Type(f2, QStringLiteral("Hello"));
    const TFloatRect loc = empty->Location();
    EXPECT_LT(loc.Left, loc.Right);
    EXPECT_LT(loc.Top, loc.Bottom);
    EXPECT_EQ(empty->Page(), e.Page);
    // A complex track's title is made of all its texts.
    EXPECT_EQ(track.Title, QStringLiteral("Hello"));
}

TEST(TextLayerFrame, EnteringSelectsTheLayerSeeksToItAndPausesThePreview)
{
    TEditing e;
    TLayerTrack &single = e.Track(1000, {"first"});
    // The second layer starts at 700 within a track at 4000, so entering its frame has to seek to
    // 4700 and not to the start of the track.
    TLayerTrack &complex = e.Track(4000, {"a", "b"}, 700);
    TFrameEditTextLayer *f1 = e.Frame(TEditing::Layer(single, 0));
    TFrameEditTextLayer *f3 = e.Frame(TEditing::Layer(complex, 1));
    e.Frames->SetItemIndex(0);
    e.Host.Playing = true;

    e.Enter(f3);
    EXPECT_EQ(e.Host.Pauses, 1);
    EXPECT_EQ(e.Host.Active, TEditing::Layer(complex, 1));
    EXPECT_EQ(e.Host.SeekMs, 4700);
    EXPECT_TRUE(e.Host.SelectedFromList);
    EXPECT_FALSE(e.Frames->SelectingFromList());
    // Entering the frame at index 1 selects its layer but leaves the list's own index at the 0 set
    // above.
    EXPECT_EQ(e.Frames->ItemIndex(), 0);

    e.Enter(f1);
    EXPECT_EQ(e.Host.SeekMs, 1000);
    // The first pause cleared Playing, so entering another frame does not pause again.
    EXPECT_EQ(e.Host.Pauses, 1);

    // Typing into a complex track's layer rebuilds its title from every text.
    e.Enter(f3);
    e.Type(f3, QStringLiteral("New Year"));
    EXPECT_EQ(complex.Title, QStringLiteral("a \rNew Year"));
}

TEST(TextLayerFrame, EditorsOutsideAFrameAndFramesWithoutALayerChangeNothing)
{
    TEditing e;
    TLayerTrack &track = e.Track(0, {"keep"});
    EXPECT_EQ(e.Frames->CreateTextLayerFrame(e.Box.get(), nullptr, QString()), nullptr);
    TEdit loose(nullptr);
    // An active layer is set on purpose: if the loose editor's events were taken for a frame's,
    // the stray text would land in this layer.
    e.Host.Active = TEditing::Layer(track, 0);
    loose.OnChange = [&](TObject *S) { e.Frames->TextFrameEditorChange(S); };
    loose.SetText(QStringLiteral("stray"));
    e.Frames->TextFrameEditorEnter(&loose);
    EXPECT_EQ(FrameOfEditor(&loose), nullptr);
    EXPECT_EQ(TextOfLayer(TEditing::Layer(track, 0)), QStringLiteral("keep"));
    EXPECT_TRUE(e.Host.Writes.isEmpty());

    TFrameEditTextLayer *f = e.Frame(TEditing::Layer(track, 0));
    // The frame outlives its link to the layer. With Active cleared too, any selection made by
    // entering would show in the next checks.
    f->FVyqTextLayer = nullptr;
    e.Host.Active = nullptr;
    e.Enter(f);
    EXPECT_EQ(e.Host.Active, nullptr);
    EXPECT_FALSE(f->ShapeHover->Visible());
}

TEST(TextLayerFrame, ThePlaceholderIsTranslated)
{
    {
        // The frame lives in its own block, so it is gone before the language changes. The second
        // caption is read from a frame built after the load.
        TFrameEditTextLayer frame(nullptr);
        EXPECT_EQ(frame.LabelMemoHint->Caption(), QStringLiteral("Введите текст"));
    }
    // The loaded texts apply to the whole program and not to one frame, so the last line has to
    // undo this for the tests that follow.
    LoadLanguageFile(LANG_ENGLISH);
    {
        TFrameEditTextLayer frame(nullptr);
        EXPECT_EQ(frame.LabelMemoHint->Caption(), QStringLiteral("Enter text"));
    }
    LoadLanguageFile(LANG_CUSTOM); // no such file: built-in texts again
}
