#include "scene/object/bV_ObjectRef.h"

#include <gtest/gtest.h>

#include <memory>

#include "scene/object/bV_Object.h"

namespace
{
TEST(ObjectRefTest, EveryReferenceToADeletedObjectTurnsNullOthersStay)
{
    auto* pParent = new bV_Object("parent");
    auto* pChild = new bV_Object("child");
    pParent->AddChild(pChild);
    bV_Object other("other");

    bV_ObjectRef first(pChild);
    const bV_ObjectRef copy(first);
    bV_ObjectRef toParent(pParent);
    const bV_ObjectRef toOther(&other);
    // Deleting the parent deletes the child with it.
    delete pParent;
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(toParent.Get(), nullptr);
    EXPECT_FALSE(first);
    EXPECT_EQ(toOther.Get(), &other);
}

TEST(ObjectRefTest, AReferenceMovedToAnotherObjectFollowsOnlyThatOne)
{
    auto pFirst = std::make_unique<bV_Object>("first");
    auto pSecond = std::make_unique<bV_Object>("second");
    bV_ObjectRef ref(pFirst.get());
    ref = pSecond.get();
    pFirst.reset();
    EXPECT_EQ(ref.Get(), pSecond.get());
    {
        // A reference that goes before its object leaves nothing behind to be written.
        const bV_ObjectRef shortLived(pSecond.get());
    }
    pSecond.reset();
    EXPECT_EQ(ref.Get(), nullptr);
}

// The typed reference hands back the derived object, whatever its other bases.
struct Marker
{
    virtual ~Marker() = default;
    int iValue = 7;
};
class MarkedObject : public Marker, public bV_Object
{
};

TEST(ObjectRefTest, ATypedReferenceGivesTheDerivedObject)
{
    auto* pObject = new MarkedObject();
    const bV_ObjectPtr<MarkedObject> ref(pObject);
    EXPECT_EQ(ref.Get(), pObject);
    EXPECT_EQ(ref->iValue, 7);
    delete static_cast<bV_Object*>(pObject);
    EXPECT_EQ(ref.Get(), nullptr);
}
} // namespace
