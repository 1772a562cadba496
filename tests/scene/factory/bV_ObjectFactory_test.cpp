/*
 * Tests the object factory's creator table and CloneObject. A later registration under the same
 * type name replaces the earlier one, and unknown names create null. A clone takes the source's
 * name plus a suffix, its type, and its properties except user_data. A deep clone also copies
 * children renamed with the same suffix and skips any child whose type has no creator.
 */
#include <gtest/gtest.h>

#include <memory>

#include "scene/factory/bV_ObjectFactory.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRegistry.h"

namespace
{
// A type of its own whose creator the test registers, plus one nobody registers.
class Lamp : public bV_Object
{
public:
    std::string GetTypeName() const override { return "lamp"; }
};
class Unregistered : public bV_Object
{
public:
    std::string GetTypeName() const override { return "unregistered"; }
};
} // namespace

TEST(ObjectFactoryTest, CreatorsAreFoundByTypeNameAndReplaced)
{
    // The second registration replaces the first, so the object made for "lamp" is a Lamp.
    RegisterObjectType("lamp", [] { return new bV_Object(); });
    RegisterObjectType("lamp", [] { return new Lamp(); });
    std::unique_ptr<bV_Object> pLamp(CreateObjectOfType("lamp"));
    ASSERT_NE(pLamp, nullptr);
    EXPECT_EQ(pLamp->GetTypeName(), "lamp");
    EXPECT_EQ(CreateObjectOfType("no such type"), nullptr);
}

TEST(ObjectFactoryTest, ACloneCopiesPropertiesAndChildrenUnderOneSuffix)
{
    RegisterObjectType("obj", [] { return new bV_Object(); });
    RegisterObjectType("lamp", [] { return new Lamp(); });
    Lamp source;
    source.SetName("lamp");
    bV_DataTable props;
    props.SetFloat("pos_x", 12.0f);
    props.SetString("anim_tag", "glow");
    props.NewTable("user_data")->SetInt("oil", 3);
    source.SetProperties(props);
    // The source tree is lamp holding wick, which holds flame, plus an Unregistered child that has
    // no creator.
    auto* pWick = new bV_Object("wick");
    pWick->AddChild(new bV_Object("flame"));
    source.AddChild(pWick);
    source.AddChild(new Unregistered());

    std::unique_ptr<bV_Object> pShallow(CloneObject("_copy", &source, false));
    ASSERT_NE(pShallow, nullptr);
    EXPECT_EQ(pShallow->GetName(), "lamp_copy");
    EXPECT_EQ(pShallow->GetTypeName(), "lamp");
    EXPECT_EQ(pShallow->CountChildren(false), 0);
    // The clone can be found by its new name right after cloning.
    EXPECT_EQ(FindObjectByName("lamp_copy"), pShallow.get());

    std::unique_ptr<bV_Object> pDeep(CloneObject("_2", &source, true));
    EXPECT_FLOAT_EQ(pDeep->GetPosX(), 12.0f);
    EXPECT_EQ(pDeep->GetAnimTag(), "glow");
    bV_DataTable cloned;
    pDeep->GetProperties(cloned, true);
    EXPECT_FALSE(cloned.HasKey("user_data")) << "user data is not copied";
    // Counted recursively, wick_2 and flame_2 make two.
    EXPECT_EQ(pDeep->CountChildren(true), 2) << "the unregistered child is skipped";
    EXPECT_EQ(pDeep->FindChild("flame_2", true)->GetParent()->GetName(), "wick_2");
    EXPECT_EQ(source.GetName(), "lamp");
    EXPECT_EQ(FindObjectByName("wick"), pWick);
    // A null source, or a source whose type has no creator, yields null.
    EXPECT_EQ(CloneObject("_x", nullptr, true), nullptr);
    EXPECT_EQ(CloneObject("_x", source.GetChild(1), true), nullptr);
}
