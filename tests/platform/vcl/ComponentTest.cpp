/*
 * Checks ownership between components: who frees whom, how lookup by name works, how ownership
 * moves, and how a watcher learns that a component is gone. TProbe writes its destruction and the
 * loss of its watched component to a shared string list, and the tests compare that list with the
 * expected order. The list is declared before the probes in each test, so it outlives those on the
 * stack, whose destructors still append to it.
 */
#include "platform/vcl/Component.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace
{

// Records its own destruction and the removals its owner or watched components report.
class TProbe : public TComponent
{
public:
    TProbe(TComponent *AOwner, const QString &AName, QStringList *ALog) : TComponent(AOwner), FLog(ALog)
    {
        SetName(AName);
    }
    // This body runs before the base destructor, so the name is still readable and the line is
    // logged ahead of those of the components it owns.
    ~TProbe() override { FLog->append(QStringLiteral("free ") + Name()); }
    TComponent *Watched = nullptr;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // The filter keeps removals of other components out of the log; the pointer is cleared
        // because its target is being destroyed.
        if (Operation == opRemove && AComponent == Watched) {
            FLog->append(Name() + QStringLiteral(" lost ") + AComponent->Name());
            Watched = nullptr;
        }
    }

private:
    QStringList *FLog;
};

TEST(TComponentTest, OwnerFreesItsComponentsLastFirstAndAFreedChildLeavesTheList)
{
    QStringList log;
    auto *owner = new TProbe(nullptr, QStringLiteral("Owner"), &log);
    auto *a = new TProbe(owner, QStringLiteral("A"), &log);
    auto *b = new TProbe(owner, QStringLiteral("B"), &log);
    new TProbe(owner, QStringLiteral("C"), &log);
    new TProbe(b, QStringLiteral("B1"), &log);
    ASSERT_EQ(owner->ComponentCount(), 3);
    EXPECT_EQ(owner->Components(1), b);
    EXPECT_EQ(b->ComponentIndex(), 1);
    EXPECT_EQ(b->Owner(), owner);

    delete a;
    ASSERT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Components(0), b);
    EXPECT_THROW(owner->Components(2), EListError);

    delete owner;
    // Owner logs first, then its base part frees C before B, and B in turn frees B1 after logging
    // itself.
    EXPECT_EQ(log, QStringList({"free A", "free Owner", "free C", "free B", "free B1"}));
}

TEST(TComponentTest, FindComponentIgnoresCaseAndOnlySearchesOwnedComponents)
{
    QStringList log;
    TProbe owner(nullptr, QStringLiteral("Owner"), &log);
    auto *button = new TProbe(&owner, QStringLiteral("btnOK"), &log);
    auto *inner = new TProbe(button, QStringLiteral("Inner"), &log);
    // A nameless component is added so that the lookup of an empty name below has something it
    // could wrongly match.
    new TProbe(&owner, QString(), &log);

    EXPECT_EQ(owner.FindComponent(QStringLiteral("BTNok")), button);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("Inner")), nullptr);
    EXPECT_EQ(button->FindComponent(QStringLiteral("inner")), inner);
    EXPECT_EQ(owner.FindComponent(QString()), nullptr);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("missing")), nullptr);
}

TEST(TComponentTest, InsertComponentMovesOwnershipAndRefusesACycle)
{
    QStringList log;
    TProbe first(nullptr, QStringLiteral("First"), &log);
    TProbe second(nullptr, QStringLiteral("Second"), &log);
    auto *child = new TProbe(&first, QStringLiteral("Child"), &log);

    second.InsertComponent(child);
    EXPECT_EQ(first.ComponentCount(), 0);
    ASSERT_EQ(second.ComponentCount(), 1);
    EXPECT_EQ(child->Owner(), &second);
    // second already owns child, so putting second under child would close a loop of owners.
    EXPECT_THROW(child->InsertComponent(&second), EInvalidOperation);

    second.RemoveComponent(child);
    EXPECT_EQ(second.ComponentCount(), 0);
    EXPECT_EQ(child->Owner(), nullptr);
    // After RemoveComponent nobody owns child, so the test must delete it itself.
    delete child;
    EXPECT_EQ(log, QStringList({"free Child"}));
}

TEST(TComponentTest, FreeNotificationTellsAWatcherThatItsComponentWentAway)
{
    QStringList log;
    TProbe watcher(nullptr, QStringLiteral("Watcher"), &log);
    auto *target = new TProbe(nullptr, QStringLiteral("Target"), &log);
    watcher.Watched = target;
    // Neither probe owns the other, so the watcher has to register to be told.
    target->FreeNotification(&watcher);

    delete target;
    EXPECT_EQ(watcher.Watched, nullptr);
    // The loss is reported from the base part of the destruction, after "free Target", while the
    // target's name can still be read.
    EXPECT_EQ(log, QStringList({"free Target", "Watcher lost Target"}));

    // A watcher freed first leaves no dangling link behind in the component it watched.
    auto *target2 = new TProbe(nullptr, QStringLiteral("Target2"), &log);
    auto *watcher2 = new TProbe(nullptr, QStringLiteral("Watcher2"), &log);
    target2->FreeNotification(watcher2);
    delete watcher2;
    delete target2;
    EXPECT_FALSE(log.contains(QStringLiteral("Watcher2 lost Target2")));
}

} // namespace
