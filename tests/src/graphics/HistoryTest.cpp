// Undo history: recording, grouping, undo and redo, the redo tail and object lifetimes.
#include "TestObjects.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

namespace
{
// A list that records into a history of its own.
struct Fixture {
    TVyqHistory history;
    TVyqPtr<TTestList> list{VyqCreate<TTestList>(nullptr)};
    Fixture() { list->History = &history; }
    ~Fixture()
    {
        // The objects go before the history they record into.
        list.reset();
    }
};
} // namespace

TEST(VyqHistory, OffRecordsNothing)
{
    Fixture f;
    auto *shape = VyqCreate<TTestShape>(f.list.get());
    // BeginChange answers false when nothing will be recorded, and the EndChange that follows must
    // still be harmless.
    EXPECT_FALSE(f.history.BeginChange(shape));
    f.history.EndChange();
    shape->SetSize(4);
    EXPECT_EQ(f.history.Count(), 0);
    EXPECT_EQ(f.history.ActiveNote(), nullptr);
}

TEST(VyqHistory, ChangeIsRecordedUndoneAndRedone)
{
    Fixture f;
    auto *shape = VyqCreate<TTestShape>(f.list.get());
    f.history.SetEnable(true);
    shape->SetSize(4);
    ASSERT_EQ(f.history.Count(), 1);
    // Values are stored under the object's unique name, a dot and the property name.
    EXPECT_EQ(f.history.Notes(0)->NameValue().first(), shape->UniqueName() + QLatin1String(".Size"));
    int actions = 0;
    // The counter must end at 2, one for the undo and one for the redo; the undo with nothing left
    // reports nothing.
    f.history.OnAction = [&](TObject *, TVyqHistoryAction) { ++actions; };

    f.history.Undo();
    EXPECT_EQ(shape->mSize, 1.0f);
    EXPECT_TRUE(f.history.RedoEnable());
    EXPECT_FALSE(f.history.UndoEnable());
    f.history.Undo(); // nothing left: no event
    f.history.Redo();
    EXPECT_EQ(shape->mSize, 4.0f);
    EXPECT_EQ(actions, 2);
    // Restoring recorded nothing new.
    EXPECT_EQ(f.history.Count(), 1);
    EXPECT_TRUE(f.history.Enable());
}

TEST(VyqHistory, GroupKeepsFirstOldAndLastNewValue)
{
    Fixture f;
    auto *a = VyqCreate<TTestShape>(f.list.get());
    auto *b = VyqCreate<TTestShape>(f.list.get());
    f.history.SetEnable(true);
    // A group may be opened without a target, and each object changed inside it is added to the
    // same note. The size 2 in between is never restored: undo gives 1 and redo gives 3.
    ASSERT_TRUE(f.history.BeginChange(nullptr));
    a->SetSize(2);
    a->SetSize(3);
    b->SetVisible(false);
    f.history.EndChange();
    ASSERT_EQ(f.history.Count(), 1);
    // The first shape changed twice but is listed once.
    EXPECT_EQ(f.history.Notes(0)->TargetList().size(), 2);

    f.history.Undo();
    EXPECT_EQ(a->mSize, 1.0f);
    EXPECT_TRUE(b->Visible());
    f.history.Redo();
    EXPECT_EQ(a->mSize, 3.0f);
    EXPECT_FALSE(b->Visible());

    // A group that recorded nothing files no note.
    f.history.BeginChange(a);
    f.history.EndChange();
    EXPECT_EQ(f.history.Count(), 1);
    EXPECT_EQ(f.history.Current(), 1);
}

TEST(VyqHistory, ForceMakesOneNoteOfAnInteraction)
{
    Fixture f;
    auto *shape = VyqCreate<TTestShape>(f.list.get());
    f.history.SetEnable(true);
    // While Force is on, the changes of one interaction collect in one note, so a drag through 2,
    // 3 and 4 is undone in a single step.
    shape->SetForce(true);
    for (float s : {2.0f, 3.0f, 4.0f})
        shape->SetSize(s);
    shape->SetForce(false);
    ASSERT_EQ(f.history.Count(), 1);
    f.history.Undo();
    EXPECT_EQ(shape->mSize, 1.0f);
}

TEST(VyqHistory, NewChangeAfterUndoDropsRedoTailAndItsCreations)
{
    Fixture f;
    auto *shape = VyqCreate<TTestShape>(f.list.get());
    f.history.SetEnable(true);
    // The first shape was created before recording started and has no creation note, so undoing
    // everything cannot hide it.
    auto *created = VyqCreate<TTestShape>(f.list.get()); // note 1: creation
    shape->SetSize(2);                                   // note 2
    ASSERT_EQ(f.history.Count(), 2);
    f.history.Undo();
    f.history.Undo();
    // Undoing the creation hides the object; it stays in its list.
    EXPECT_TRUE(created->Delete());
    EXPECT_FALSE(created->Visible());
    // The object has to stay in the list while its creation can still be redone.
    EXPECT_EQ(f.list->Count(), 2);

    // Both undone notes form the redo tail. Recording this change drops them, which leaves one
    // note and frees the object whose creation was among them.
    shape->SetSize(5);
    EXPECT_EQ(f.history.Count(), 1);
    EXPECT_FALSE(f.history.RedoEnable());
    // The creation can no longer be redone: the object is gone.
    EXPECT_EQ(f.list->Count(), 1);
    EXPECT_EQ(f.list->Items(0), shape);
}

TEST(VyqHistory, DeletionIsUndoneAndFinalisedAtTheOldEnd)
{
    Fixture f;
    auto *shape = VyqCreate<TTestShape>(f.list.get());
    auto *other = VyqCreate<TTestShape>(f.list.get());
    f.history.SetEnable(true);
    f.history.SetDepth(2);
    // SetDelete only marks the shape and keeps it alive, which is what lets Undo bring it back.
    shape->SetDelete(true);
    f.history.Undo();
    EXPECT_FALSE(shape->Delete());
    EXPECT_TRUE(shape->Visible());
    f.history.Redo();
    EXPECT_TRUE(shape->Delete());

    // Two more notes push the deletion off the old end: the object is freed.
    other->SetSize(2);
    // The depth of 2 now holds just the two size changes. With the deletion no longer reversible,
    // the shape itself can go, leaving one item in the list.
    other->SetSize(3);
    EXPECT_EQ(f.history.Count(), 2);
    EXPECT_EQ(f.list->Count(), 1);
}

TEST(VyqHistory, DepthTrimsOldestAndClearEmpties)
{
    Fixture f;
    auto *shape = VyqCreate<TTestShape>(f.list.get());
    f.history.SetEnable(true);
    // The sizes run from 2 to 102, so each differs from the one before and is recorded. The 101st
    // note pushes out the first at the default depth of 100.
    for (int i = 0; i < 101; ++i)
        shape->SetSize(float(i + 2));
    EXPECT_EQ(f.history.Count(), 100);
    EXPECT_EQ(f.history.Current(), 100);
    // One undo first gives the history both a past and a redo tail, so Clear has both to remove.
    f.history.Undo();
    f.history.Clear();
    EXPECT_FALSE(f.history.UndoEnable());
    EXPECT_FALSE(f.history.RedoEnable());
}

TEST(VyqHistory, PointAndRectValuesAndKeys)
{
    Fixture f;
    auto *shape = VyqCreate<TTestShape>(f.list.get());
    TVyqHistoryNote note(&f.history);
    // The new value comes first and the old one second: redo reads (3, 4) and undo reads (1, 2). A
    // point also gets a key for each coordinate besides its own.
    note.SetValue(shape, QStringLiteral("Offset"), TPoint{3, 4}, TPoint{1, 2}, false);
    const QString key = shape->UniqueName() + QLatin1String(".Offset");
    EXPECT_EQ(note.NameValue(), (QStringList{key, key + QLatin1String(".X"), key + QLatin1String(".Y")}));
    TPoint p{0, 0};
    EXPECT_TRUE(note.GetValue(shape, QStringLiteral("Offset"), fha_Undo, p));
    EXPECT_EQ(p.X, 1);
    EXPECT_EQ(p.Y, 2);
    EXPECT_TRUE(note.GetValue(shape, QStringLiteral("Offset"), fha_Redo, p));
    EXPECT_EQ(p.X, 3);
    EXPECT_EQ(p.Y, 4);

    note.SetValue(shape, QStringLiteral("Box"), TFloatRect{1, 2, 3, 4.5f}, TFloatRect{0, 0, 0, 0}, false);
    TFloatRect r{};
    EXPECT_TRUE(note.GetValue(shape, QStringLiteral("Box"), fha_Redo, r));
    EXPECT_EQ(r.Bottom, 4.5f);
    // Keys ignore letter case.
    EXPECT_TRUE(note.GetValue(key.toUpper()));

    TVyqVariant v;
    // An unknown key is answered with false, but a known key asked for with fha_Apply throws,
    // since a stored value can be read only for undo or redo.
    EXPECT_FALSE(note.GetValue(QStringLiteral("missing"), fha_Apply, v));
    EXPECT_THROW(note.GetValue(key, fha_Apply, v), Exception);
}

TEST(VyqHistory, FreedObjectLeavesItsNotes)
{
    Fixture f;
    auto *shape = VyqCreate<TTestShape>(f.list.get());
    f.history.SetEnable(true);
    shape->SetSize(3);
    // The note itself remains and only loses its target, so Undo still steps back from 1 to 0 with
    // no object to restore.
    shape->Free();
    EXPECT_TRUE(f.history.Notes(0)->TargetList().isEmpty());
    f.history.Undo(); // must not touch the freed object
    EXPECT_EQ(f.history.Current(), 0);
}
