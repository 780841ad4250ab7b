// Object model and update brackets of the graphics library.
#include "TestObjects.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

namespace
{
// Reads the number after the last underscore of the unique name: "TTestDoc_12" gives 12. A name
// without a number there would give 0, as toInt does on failure.
int32_t Serial(const TVyqObject *o)
{
    return o->UniqueName().section(QLatin1Char('_'), -1).toInt();
}

// A list of n shapes; the list owns them.
TVyqPtr<TTestList> MakeList(int n, QList<TTestShape *> &items)
{
    // Creating a shape with the list as owner also puts it in the list, so items[i] starts at
    // index i. The pointers in items are valid only while the returned list lives and the shape
    // has not been freed.
    TVyqPtr<TTestList> list(VyqCreate<TTestList>(nullptr));
    for (int i = 0; i < n; ++i)
        items.append(VyqCreate<TTestShape>(list.get()));
    return list;
}
} // namespace

TEST(VyqObjectModel, UniqueNamesCountEveryObjectIncludingParts)
{
    TVyqPtr<TTestDoc> doc(VyqCreate<TTestDoc>(nullptr));
    auto shape = VyqMake<TTestShape>();
    EXPECT_TRUE(doc->UniqueName().startsWith(QLatin1String("TTestDoc_")));
    EXPECT_TRUE(doc->mList->UniqueName().startsWith(QLatin1String("TTestList_")));
    // The document's part is built inside its constructor and takes the next number.
    EXPECT_EQ(Serial(doc->mList), Serial(doc.get()) + 1);
    // If the document takes n, its list takes n + 1 and the shape n + 2. This holds only while
    // nothing else is created between the two lines at the top of the test.
    EXPECT_EQ(Serial(shape.get()), Serial(doc.get()) + 2);
}

TEST(VyqObjectModel, ObjectsMadeOnSeveralThreadsAtOnceTakeDistinctNumbers)
{
    // Slide pictures build their views on several threads at once.
    constexpr int Threads = 4, Each = 20000;
    // The outer vector gets its full size before the threads start, and each thread appends to its
    // own inner vector, so the test needs no lock and the name counter is the only thing under
    // contention.
    std::vector<std::vector<int32_t>> serials(Threads);
    {
        // The inner scope matters: jthread joins in its destructor, so all the numbers are written
        // before the set below reads them.
        std::vector<std::jthread> workers;
        for (auto &mine : serials)
            workers.emplace_back([&mine] {
                // Each shape is freed as soon as its number is read, so a number handed out again
                // after freeing would also show up as a duplicate.
                for (int i = 0; i < Each; ++i)
                    mine.push_back(Serial(VyqMake<TTestShape>().get()));
            });
    }
    std::set<int32_t> distinct;
    for (const auto &mine : serials)
        distinct.insert(mine.begin(), mine.end());
    EXPECT_EQ(distinct.size(), size_t(Threads * Each));
}

TEST(VyqObjectModel, OwnerListMembershipAndFreeing)
{
    QList<TTestShape *> items;
    auto list = MakeList(3, items);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(items[2]->Index(), 2);
    // Freeing takes the shape out of its list and closes the gap, so items[2] moves from index 2
    // to 1. The pointer items[1] is dead from here on and is not touched again.
    items[1]->Free();
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(items[2]->Index(), 1);

    // An object without an owner has index -1, and the reordering calls must leave it there
    // without failing.
    auto loose = VyqMake<TTestShape>();
    EXPECT_EQ(loose->Index(), -1);
    loose->ToFront();
    loose->ToUp();
    loose->SetIndex(3);
    EXPECT_EQ(loose->Index(), -1);

    // Clear without freeing leaves the objects alive with their owner.
    list->Clear(false);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(items[0]->Owner(), list.get());
    // The list no longer holds these two, so the test frees them itself, while their owner is
    // still alive.
    items[0]->Free();
    items[2]->Free();
}

TEST(VyqObjectModel, ReorderingSkipsDeletedItems)
{
    struct Case {
        const char *what;
        int deleted; // index deleted first, -1 for none
        int item;
        void (TVyqObject::*move)();
        int expectedIndex;
    };
    const Case cases[] = {
        {"ToUp passes a deleted item", 3, 2, &TVyqObject::ToUp, 4},
        {"ToUp without deleted items", -1, 2, &TVyqObject::ToUp, 3},
        {"ToDown goes to the lowest live item", -1, 3, &TVyqObject::ToDown, 0},
        {"ToFront", -1, 1, &TVyqObject::ToFront, 4},
        {"ToBack", -1, 3, &TVyqObject::ToBack, 0},
    };
    // Each case gets a fresh list, because a move or a delete mark would shift the indexes the
    // next one relies on.
    for (const Case &c : cases) {
        QList<TTestShape *> items;
        auto list = MakeList(5, items);
        if (c.deleted >= 0)
            items[c.deleted]->SetDelete(true);
        (items[c.item]->*c.move)();
        EXPECT_EQ(items[c.item]->Index(), c.expectedIndex) << c.what;
    }

    QList<TTestShape *> items;
    auto list = MakeList(5, items);
    // SetDelete only marks the item: it becomes invisible and drops out of ValidCount but keeps
    // its place in the list.
    items[3]->SetDelete(true);
    EXPECT_FALSE(items[3]->Visible());
    EXPECT_EQ(list->ValidCount(), 4);
    // IsFront and IsBack do not mean "at the end of the list": the item at the highest index is
    // not IsFront while items[2] is, and the item at index 0 is not IsBack.
    EXPECT_FALSE(items[4]->IsFront());
    EXPECT_TRUE(items[2]->IsFront());
    EXPECT_FALSE(items[0]->IsBack());
    // Five items have indexes 0 to 4, so 5 is the first one out of range and must throw.
    EXPECT_THROW(list->Move(items[0], 5), EListError);
}

TEST(VyqObjectModel, FindIsSortAndRegistry)
{
    // The lookups by name below find the test classes only once they are registered.
    RegisterTestClasses();
    auto list = VyqMake<TTestList>();
    auto *plain = VyqCreate<TTestShape>(list.get());
    auto *ex = VyqCreate<TTestShapeEx>(list.get());
    EXPECT_EQ(list->FindIs(TTestShapeEx::StaticClass()), ex);
    EXPECT_EQ(list->FindIs(TTestShape::StaticClass()), plain);
    EXPECT_EQ(list->FindIs<TTestShapeEx>(), ex);
    EXPECT_EQ(list->FindIs(TVyqObjectList::StaticClass()), nullptr);

    EXPECT_EQ(FindVyqClass(QStringLiteral("TTestShapeEx")), TTestShapeEx::StaticClass());
    EXPECT_EQ(FindVyqClass(QStringLiteral("TVyqPackedBlockFile"))->Name,
              QLatin1String("TVyqPackedBlockFile"));
    // Names are matched with their case, and an unknown name gives null, so callers must check
    // before they read Name as the line above does.
    EXPECT_EQ(FindVyqClass(QStringLiteral("ttestshape")), nullptr);
    EXPECT_EQ(FindVyqClass(QStringLiteral("TVyqObject4")), nullptr);

    // A selection of layers with indexes 2, 7 and 4 sorts topmost first.
    QList<TTestShape *> items;
    auto page = MakeList(8, items);
    auto selection = VyqMake<TVyqObjectList>();
    // The shapes keep page as their owner, and Sort goes by their index there, not by the order in
    // which they were added.
    for (int i : {2, 7, 4})
        selection->Add(items[i]);
    selection->Sort();
    EXPECT_EQ(selection->Items(0), items[7]);
    EXPECT_EQ(selection->Items(1), items[4]);
    EXPECT_EQ(selection->Items(2), items[2]);
    // The shapes belong to page. The selection lets go of them without freeing before it is
    // destroyed, which happens before page goes, since locals are destroyed in reverse order.
    selection->Clear(false);
}

TEST(VyqObjectModel, AssignCopiesListsAndLimitsToTargetClass)
{
    auto source = VyqMake<TTestList>();
    auto *a = VyqCreate<TTestShape>(source.get());
    a->mSize = 3;
    auto *b = VyqCreate<TTestShapeEx>(source.get());
    b->mColor = 0xFFFF0000u;
    b->SetVisible(false);

    auto copy = VyqMake<TTestList>();
    copy->Assign(source.get(), nullptr);
    ASSERT_EQ(copy->Count(), 2);
    // Items is cast to the class expected of each copy. A non-null cb shows that the copy was made
    // from the item's own class; the ClassName check is needed for ca because the cast alone would
    // also accept a TTestShapeEx.
    auto *ca = dynamic_cast<TTestShape *>(copy->Items(0));
    auto *cb = dynamic_cast<TTestShapeEx *>(copy->Items(1));
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(ca->ClassName(), QLatin1String("TTestShape"));
    EXPECT_NE(ca->UniqueName(), a->UniqueName());
    EXPECT_EQ(ca->mSize, 3.0f);
    EXPECT_EQ(cb->mColor, 0xFFFF0000u);
    EXPECT_FALSE(cb->Visible());
    EXPECT_EQ(source->Count(), 2);

    // A plain shape as Target copies only the levels up to its class.
    auto target = VyqMake<TTestShapeEx>();
    auto limiter = VyqMake<TTestShape>();
    b->mSize = 9;
    // The size 9 belongs to the TTestShape level and is copied; the colour belongs to
    // TTestShapeEx, above the limiter's class, so the target keeps 0xFF000000 and not b's
    // 0xFFFF0000.
    target->Assign(b, limiter.get());
    EXPECT_EQ(target->mSize, 9.0f);
    EXPECT_EQ(target->mColor, 0xFF000000u);
    // Assign ends in one notification at level 2.
    EXPECT_EQ(target->mLevelSeen, 2);
}

TEST(VyqUpdateBrackets, NestedBracketsNotifyOnceWithHighestLevel)
{
    auto shape = VyqMake<TTestShape>();
    // Counts are compared with a starting value, so notifications sent during construction do not
    // matter.
    const int before = shape->mUpdates;
    shape->BeginUpdate();
    shape->BeginUpdate();
    // The inner close only lowers the count and records its level. The outer one notifies with the
    // higher of 0 and 2 and then resets the level to 0.
    shape->EndUpdate(0);
    EXPECT_EQ(shape->mUpdates, before);
    shape->EndUpdate(2);
    EXPECT_EQ(shape->mUpdates, before + 1);
    EXPECT_EQ(shape->mLevelSeen, 2);
    EXPECT_EQ(shape->UpdateLevel(), 0);

    // An unbalanced EndUpdate does not notify but keeps its level for the next one.
    shape->EndUpdate(1);
    // The count stops at 0 and does not go to -1, or the next BeginUpdate would not open a
    // bracket. The stored level 1 then outranks the 0 passed at its close.
    EXPECT_EQ(shape->UpdateCount(), 0);
    EXPECT_EQ(shape->mUpdates, before + 1);
    shape->BeginUpdate();
    shape->EndUpdate(0);
    EXPECT_EQ(shape->mLevelSeen, 1);
}

TEST(VyqUpdateBrackets, ChangeClimbsToOwnersUnlessTheyAreBracketed)
{
    TVyqPtr<TTestDoc> doc(VyqCreate<TTestDoc>(nullptr));
    auto *shape = VyqCreate<TTestShape>(doc->mList);
    // Both counts are read after the shape is created, because joining the list may itself notify.
    const int docBefore = doc->mUpdates;
    const int listBefore = doc->mList->mUpdates;

    shape->SetSize(5);
    EXPECT_EQ(doc->mList->mUpdates, listBefore + 1);
    EXPECT_EQ(doc->mUpdates, docBefore + 1);

    // Inside the list's bracket the change stops at the list, which notifies once at its close.
    doc->mList->BeginUpdate();
    shape->SetSize(6);
    shape->SetSize(7);
    shape->SetVisible(false);
    EXPECT_EQ(doc->mList->mUpdates, listBefore + 1);
    EXPECT_EQ(doc->mUpdates, docBefore + 1);
    // Three changes were held back and come out as one notification, even though the bracket
    // closes at level 0.
    doc->mList->EndUpdate(0);
    EXPECT_EQ(doc->mList->mUpdates, listBefore + 2);
    EXPECT_EQ(doc->mUpdates, docBefore + 2);
}

TEST(VyqUpdateBrackets, ForceTogglesOnceAndNotificationDoesNotReenter)
{
    auto shape = VyqMake<TTestShape>();
    shape->SetForce(true);
    shape->SetForce(true);
    shape->SetForce(false);
    EXPECT_EQ(shape->mForceOns, 1);
    EXPECT_EQ(shape->mForceOffs, 1);

    // A change made from inside DoUpdate brings the count back to 0 without a second round.
    class TSelfChanging : public TTestShape
    {
    protected:
        void DoUpdate() override
        {
            TTestShape::DoUpdate();
            // The size differs on each call, so a notification that started another round from
            // here would never end.
            SetSize(mSize + 1);
        }
    };
    TVyqPtr<TSelfChanging> self(VyqCreate<TSelfChanging>(nullptr));
    const int before = self->mUpdates;
    self->BeginUpdate();
    self->EndUpdate(2);
    EXPECT_EQ(self->mUpdates, before + 1);
}
