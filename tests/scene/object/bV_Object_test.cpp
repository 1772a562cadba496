/*
 * Tests the object tree: the order of siblings by pos_z, the rules for attaching and removing
 * children, the name registry, property tables read and written by key type, resource and graphics
 * loading, and the clearing of shared pointers when an object dies. ChildNames and MakeChild build
 * and read trees. GraphicsSpy records every load and unload in call order. It can also run one
 * action from inside a load or unload, so a test can change the tree while a graphics walk is
 * under way. ScriptedScene runs Lua against a live scene, and LogCapture collects log lines, which
 * the tests compare word for word.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "support/LogCapture.h"
#include "support/ScriptedScene.h"

namespace
{
// Reads only direct children, in the order the parent currently stores them; a z changed since the
// last update is not yet reflected here.
std::vector<std::string> ChildNames(bV_Object& parent)
{
    std::vector<std::string> vNames;
    for (int i = 0; i < parent.CountChildren(false); ++i)
        vNames.push_back(parent.GetChild(i)->GetName());
    return vNames;
}

// The z is set before attaching, so AddChild places the child by it at once; the parent then owns
// the child and deletes it with itself.
bV_Object* MakeChild(bV_Object& parent, const std::string& sName, float fZ = 0.0f)
{
    auto* pChild = new bV_Object(sName);
    pChild->SetPosZ(fZ);
    parent.AddChild(pChild);
    return pChild;
}

// Counts what the graphics and resource operations were asked.
class GraphicsSpy : public bV_Object
{
public:
    explicit GraphicsSpy(const std::string& sName) : bV_Object(sName) {}
    // The call is recorded before the base runs, so the log keeps call order; RunOnce comes after,
    // when this object's graphics have already changed.
    void LoadGraphic() override
    {
        m_vCalls.push_back("load");
        bV_Object::LoadGraphic();
        RunOnce();
    }
    void UnloadGraphic() override
    {
        m_vCalls.push_back("unload");
        bV_Object::UnloadGraphic();
        RunOnce();
    }
    void LoadRes() override
    {
        // The path is recorded with the call, so a test can check that the resource was loaded
        // from the path in its stored, normalized form.
        m_vCalls.push_back("loadres:" + GetRes());
        bV_Object::LoadRes();
    }
    void UnloadRes() override
    {
        m_vCalls.push_back("unloadres");
        bV_Object::UnloadRes();
    }
    std::vector<std::string> m_vCalls;
    // Run from the next load or unload, as content reached from there (a message's
    // listener) would run.
    std::function<void()> onGraphic;

private:
    // The action is moved into a local and the member cleared first. An action that triggers
    // another load or unload of this spy therefore does not run again, and the callable stays
    // alive even if the action deletes the spy. A moved-from std::function is left in an
    // unspecified state, hence the explicit null.
    void RunOnce()
    {
        if (!onGraphic)
            return;
        const std::function<void()> action = std::move(onGraphic);
        onGraphic = nullptr;
        action();
    }
};
} // namespace

// Traced: a(1), b(0), c(1), d(-2) gives d, b, a, c; a stays before c because equal z keeps the
// order of arrival.
TEST(ObjectTreeTest, ChildrenStayInAscendingZWithEqualZInTheOrderTheyCame)
{
    bV_Object parent("parent");
    MakeChild(parent, "a", 1.0f);
    MakeChild(parent, "b", 0.0f);
    bV_Object* pC = MakeChild(parent, "c", 1.0f);
    MakeChild(parent, "d", -2.0f);
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"d", "b", "a", "c"}));

    // Adding a child again moves it behind its equal-z siblings.
    parent.AddChild(parent.GetChild(2));
    // GetChild(2) was a, so re-adding it puts it after c, the other child at z 1.
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"d", "b", "c", "a"}));

    // A z changed later takes effect at the next update.
    pC->SetPosZ(5.0f);
    // c now has z 5 but still sits before a, because nothing has sorted the children since the
    // change.
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"d", "b", "c", "a"}));
    parent.Update(bV_FrameInfo());
    // Update re-sorts with the current z, so c goes last.
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"d", "b", "a", "c"}));
}

// The order is defined as that of a list to which a child is appended and which is
// then sorted stably by pos_z, and sorted again at every update; a pos_z changed in
// between counts from the next sort. A pos_z that is no number (0/0) stands behind
// every number, so the order stays defined around it. Random additions, re-additions,
// moves to another parent, deletions and z changes (many equal, some NaN) are checked
// against such a list.
TEST(ObjectTreeTest, SiblingOrderIsThatOfAStableSortOfTheListThroughAnyChanges)
{
    bV_Object parent("parent");
    bV_Object elsewhere("elsewhere");
    // The expected order of parent's children, kept by hand beside the real tree.
    std::vector<bV_Object*> vModel;
    // Forty objects that every step picks from; each starts under elsewhere.
    std::vector<bV_Object*> vPool;
    // A fixed seed makes every run take the same steps, so a failing step number can be
    // reproduced.
    std::mt19937 random(7);
    // Returns a uniform index in [0, uCount - 1]; uCount must be at least 1.
    const auto pick = [&random](size_t uCount) { return std::uniform_int_distribution<size_t>(0, uCount - 1)(random); };
    // A NaN is never less than anything, and every number is less than a NaN. NaNs therefore sort
    // after all numbers and keep their order among themselves, giving stable_sort the strict weak
    // ordering that plain < on NaN would break.
    const auto byZ = [](const bV_Object* pA, const bV_Object* pB) {
        return !std::isnan(pA->GetPosZ()) && (std::isnan(pB->GetPosZ()) || pA->GetPosZ() < pB->GetPosZ());
    };
    // One draw in six gives NaN; otherwise one of -1, 0, 1, 2 or 3 (pick(5) = 0 gives -1), so
    // equal z values are common.
    const auto randomZ = [&pick] { return pick(6) == 5 ? std::nanf("") : static_cast<float>(pick(5)) - 1.0f; };
    // Drops the child from the model if present; it does nothing for a child not in the model.
    const auto leave = [&vModel](bV_Object* pChild) { std::erase(vModel, pChild); };
    for (int i = 0; i < 40; ++i)
        vPool.push_back(MakeChild(elsewhere, "c" + std::to_string(i), static_cast<float>(i % 4)));
    for (int iStep = 0; iStep < 3000; ++iStep)
    {
        bV_Object* pChild = vPool[pick(vPool.size())];
        // Seven outcomes: two of seven add, then one each for move, direct z change, z change
        // through properties, update and delete.
        switch (pick(7))
        {
        case 0:
        // Re-adding a present child first removes it from the model. Appending and stable-sorting
        // with every child's current z then puts it after its equal-z siblings, so AddChild must
        // re-sort all children by their present z.
        case 1: // added, or added again
            leave(pChild);
            parent.AddChild(pChild);
            vModel.push_back(pChild);
            std::stable_sort(vModel.begin(), vModel.end(), byZ);
            break;
        // Only the model entry goes; the order under elsewhere is never checked.
        case 2: // moved to another parent
            leave(pChild);
            elsewhere.AddChild(pChild);
            break;
        // A z change alone leaves the model as it is; it counts from the next sort, done by an add
        // or an update.
        case 3:
            pChild->SetPosZ(randomZ());
            break;
        // The same change through the pos_z property, which must take effect no sooner than
        // SetPosZ.
        case 4:
        {
            bV_DataTable table;
            table.SetFloat("pos_z", randomZ());
            pChild->SetProperties(table);
            break;
        }
        case 5:
            // Update and the model both re-sort with the current z values.
            parent.Update(bV_FrameInfo());
            std::stable_sort(vModel.begin(), vModel.end(), byZ);
            break;
        default: // deleted and replaced by a new one elsewhere
            // Only children of parent are deleted. The pool slot gets a fresh object of the same
            // name under elsewhere, so the pool keeps forty live objects.
            if (pChild->GetParent() == &parent)
            {
                leave(pChild);
                const std::string sName = pChild->GetName();
                delete pChild;
                std::replace(vPool.begin(), vPool.end(), pChild, MakeChild(elsewhere, sName, 0.0f));
            }
            break;
        }
        // The count is checked at every step: a deleted child must have left its parent.
        ASSERT_EQ(parent.CountChildren(false), static_cast<int>(vModel.size())) << "step " << iStep;
        // Reading the order now and then lets changes pile up in between.
        if (pick(4) != 0)
            continue;
        // A full comparison, made on about a quarter of the steps.
        for (size_t i = 0; i < vModel.size(); ++i)
            ASSERT_EQ(parent.GetChild(static_cast<int>(i)), vModel[i]) << "step " << iStep << ", child " << i;
    }
}

TEST(ObjectTreeTest, AddChildRefusesNullItselfAndItsAncestors)
{
    bV_Object root("root");
    bV_Object* pMiddle = MakeChild(root, "middle");
    bV_Object* pLeaf = MakeChild(*pMiddle, "leaf");
    // AddChild refuses null, the object itself and any ancestor, since each would put the object
    // inside its own subtree.
    pLeaf->AddChild(nullptr);
    pLeaf->AddChild(pLeaf);
    pLeaf->AddChild(pMiddle);
    pLeaf->AddChild(&root);
    EXPECT_EQ(pLeaf->CountChildren(false), 0);
    EXPECT_EQ(pMiddle->GetParent(), &root);
    EXPECT_EQ(root.GetParent(), nullptr);
    // A recursive count includes all descendants: middle and leaf.
    EXPECT_EQ(root.CountChildren(true), 2);

    // Attaching elsewhere takes the child out of its old parent.
    root.AddChild(pLeaf);
    // A leaf can move to its grandparent, which is no ancestor of itself in the refused sense.
    EXPECT_EQ(pLeaf->GetParent(), &root);
    EXPECT_EQ(pMiddle->CountChildren(false), 0);
}

TEST(ObjectTreeTest, FindAndRemoveReachDescendantsOnlyWhenAsked)
{
    bV_Object root("root");
    bV_Object* pBranch = MakeChild(root, "branch");
    bV_Object* pDeep = MakeChild(*pBranch, "deep");
    // A search that is not recursive looks only at direct children.
    EXPECT_EQ(root.FindChild("deep", false), nullptr);
    EXPECT_EQ(root.FindChild("deep", true), pDeep);
    // A non-recursive removal of a grandchild finds nothing and leaves the tree unchanged.
    EXPECT_EQ(root.RemoveChild(pDeep, false), nullptr);
    EXPECT_EQ(root.GetChild(-1), nullptr);
    // Out-of-range indices, negative or past the end, give null instead of failing.
    EXPECT_EQ(root.RemoveChildAt(3), nullptr);

    // Removal hands ownership to the caller, hence the unique_ptr that deletes it at the end.
    std::unique_ptr<bV_Object> pRemoved(root.RemoveChildByName("deep", true));
    EXPECT_EQ(pRemoved.get(), pDeep);
    EXPECT_EQ(pDeep->GetParent(), nullptr);
    EXPECT_EQ(pBranch->CountChildren(false), 0);
    EXPECT_EQ(FindObjectByName("deep"), pDeep) << "removing leaves the registry alone";
}

TEST(ObjectRegistryTest, NamesFollowRenamingAttachingAndDeleting)
{
    // Construction with a name registers it.
    auto pFirst = std::make_unique<bV_Object>("lamp");
    EXPECT_EQ(FindObjectByName("lamp"), pFirst.get());
    pFirst->SetName("lantern");
    EXPECT_EQ(FindObjectByName("lamp"), nullptr);
    EXPECT_EQ(FindObjectByName("lantern"), pFirst.get());

    // Two objects of one name: the one named or attached last holds the entry.
    auto* pSecond = new bV_Object("lantern");
    // The newer object of the same name takes the entry.
    EXPECT_EQ(FindObjectByName("lantern"), pSecond);
    bV_Object parent("shelf");
    // Attaching registers the name again, so the entry points back at the first object.
    parent.AddChild(pFirst.release());
    EXPECT_NE(FindObjectByName("lantern"), pSecond);
    // Deleting either clears the entry, although the other still exists.
    delete pSecond;
    // Deleting the second clears the entry even though it held the first at that moment.
    EXPECT_EQ(FindObjectByName("lantern"), nullptr);
    EXPECT_EQ(parent.CountChildren(false), 1);

    parent.DeleteChildren();
    // Deleting the first leaves the entry empty too.
    EXPECT_EQ(FindObjectByName("lantern"), nullptr);
    EXPECT_EQ(FindObjectByName("never named"), nullptr);
}

TEST(ObjectPropertiesTest, TextValuesAreConvertedByEachKeysType)
{
    // Needed so the event_mdown text can be compiled into a function.
    ScriptedScene scripts; // handler text compiles in its hub
    bV_DataTable in;
    // Every value is given as text; the type each key expects decides how it is converted.
    const std::vector<std::pair<const char*, const char*>> vText = {
        {"name", "crate"},       {"pos_x", "12.5"},      {"pos_y", "-3"},       {"pos_z", "2"},
        {"ang", "0.5"},          {"scale_x", "2"},       {"scale_y", "0.25"},   {"alp", "1.5"},
        {"color_r", "0.1"},      {"color_g", "0.2"},     {"color_b", "0.3"},    {"blendmode", "2"},
        {"blur_radius", "4"},    {"grayscale", "1"},     {"attachtype", "3"},   {"anim_tag", "lid"},
        {"active", "0"},         {"input", "true"},      {"visible", "1"},      {"drag", "1"},
        {"realdrag", "1"},       {"inputrect_init", "1"}, {"inputrect_x", "-5"}, {"inputrect_y", "-6"},
        {"inputrect_w", "10"},   {"inputrect_h", "12"},  {"drawoff_x", "7"},    {"drawoff_y", "8"},
        {"event_mdown", "clicked = true"},
    };
    for (const auto& [sKey, sValue] : vText)
        in.SetString(sKey, sValue);
    bV_Object object;
    object.SetProperties(in);

    bV_DataTable out;
    object.GetProperties(out, false);
    // The text "true" given for input reads back as 0, while "1" reads as 1 for the other flags.
    const std::vector<std::pair<const char*, double>> vNumbers = {
        {"pos_x", 12.5},    {"pos_y", -3},      {"pos_z", 2},        {"ang", 0.5},         {"scale_x", 2},
        {"scale_y", 0.25},  {"alp", 1.5},       {"color_r", 0.1},    {"color_g", 0.2},     {"color_b", 0.3},
        {"blendmode", 2},   {"blur_radius", 4}, {"grayscale", 1},    {"attachtype", 3},    {"active", 0},
        {"input", 0},       {"visible", 1},     {"drag", 1},         {"realdrag", 1},      {"inputrect_x", -5},
        {"inputrect_y", -6}, {"inputrect_w", 10}, {"inputrect_h", 12}, {"drawoff_x", 7},   {"drawoff_y", 8},
    };
    for (const auto& [sKey, dValue] : vNumbers)
    {
        // ASSERT stops this key before the missing value would be dereferenced.
        ASSERT_NE(out.Get(sKey), nullptr) << sKey;
        EXPECT_NEAR(out.Get(sKey)->ToDouble(), dValue, 1e-6) << sKey;
    }
    EXPECT_EQ(out.Get("name")->ToString(), "crate");
    EXPECT_EQ(out.Get("anim_tag")->ToString(), "lid");
    // Integer and bool keys keep their own types instead of coming back as floats.
    EXPECT_EQ(out.Get("blendmode")->GetType(), Data_Int);
    EXPECT_EQ(out.Get("grayscale")->GetType(), Data_Bool);
    EXPECT_EQ(out.Get("event_mdown")->ToString(), "clicked = true");
    // A handler never set still comes back, as an empty script function.
    EXPECT_EQ(out.Get("event_mup")->GetType(), Data_ScriptFunction);
    EXPECT_TRUE(static_cast<const bV_DataScriptFunction*>(out.Get("event_mup"))->IsEmpty());
    EXPECT_FALSE(out.HasKey("croprect_x")) << "the crop rect is off";
    // user_data and the draw size are written only when full properties are asked for, as the next
    // tests show.
    EXPECT_FALSE(out.HasKey("user_data"));
    EXPECT_FALSE(out.HasKey("draw_width"));

    // Calls the handler compiled from the text; it sets the global clicked.
    scripts.Hub().CallFunction(object.GetEventHandler(kEventMouseDown), "crate", false);
    const std::unique_ptr<bV_Data> pClicked(scripts.Hub().GetGlobal("clicked"));
    EXPECT_TRUE(pClicked->ToBool()) << "a handler given as text is compiled";
}

TEST(ObjectPropertiesTest, RectangleValuesCountOnlyWhileTheirFlagIsOn)
{
    bV_Object object;
    bV_DataTable rect;
    rect.SetFloat("croprect_w", 50.0f);
    rect.SetFloat("inputrect_w", 40.0f);
    // Without their init flags the rectangle sizes are ignored.
    object.SetProperties(rect);
    EXPECT_EQ(object.GetCropRect().w, 0.0f);
    EXPECT_EQ(object.GetInputRect().w, 0.0f);

    // Only croprect_init is turned on, so croprect_w now counts while inputrect_w is still
    // ignored.
    rect.SetBool("croprect_init", true);
    object.SetProperties(rect);
    EXPECT_EQ(object.GetCropRect().w, 50.0f);
    EXPECT_EQ(object.GetInputRect().w, 0.0f);
}

TEST(ObjectPropertiesTest, AValueOfTheWrongTypeIsLoggedAndSkipped)
{
    LogCapture log;
    bV_Object object;
    bV_DataTable in;
    in.NewTable("pos_x");
    in.NewArray("active");
    in.NewTable("blendmode");
    in.SetFloat("pos_y", 9.0f);
    // A wrongly typed value keeps the field at its default: pos_x stays 0 and active stays true.
    // pos_y from the same table is still applied, so one bad key does not stop the rest.
    object.SetProperties(in);
    EXPECT_EQ(object.GetPosX(), 0.0f);
    EXPECT_EQ(object.GetPosY(), 9.0f);
    EXPECT_TRUE(object.IsActive());
    const std::string sLog = log.Text();
    // Each error names the key, the type given and the type the key expects.
    EXPECT_NE(sLog.find("Error: Can not convert a value of 'pos_x' (Data_Table) to Data_Float"), std::string::npos)
        << sLog;
    EXPECT_NE(sLog.find("Error: Can not convert a value of 'active' (Data_Array) to Data_Bool"), std::string::npos);
    EXPECT_NE(sLog.find("Error: Can not convert a value of 'blendmode' (Data_Table) to Data_Int"), std::string::npos);
}

TEST(ObjectPropertiesTest, UserDataIsCopiedBothWaysAndANonTableClearsIt)
{
    LogCapture log;
    bV_Object object("chest");
    bV_DataTable in;
    in.NewTable("user_data")->SetInt("coins", 3);
    object.SetProperties(in);
    // Changing the source table afterwards must not reach the object.
    in.Get("user_data")->AsTable()->SetInt("coins", 99);

    bV_DataTable full;
    object.GetProperties(full, true);
    ASSERT_NE(full.Get("user_data"), nullptr);
    EXPECT_EQ(full.Get("user_data")->Get("coins")->ToInt(), 3) << "stored as a copy";
    // Changing the table handed out must not reach the object either.
    full.Get("user_data")->AsTable()->SetInt("coins", 7);
    bV_DataTable again;
    object.GetProperties(again, true);
    EXPECT_EQ(again.Get("user_data")->Get("coins")->ToInt(), 3) << "handed out as a copy";
    // With full properties the draw size is included, 0 for an object with no graphic.
    EXPECT_EQ(again.Get("draw_width")->ToFloat(), 0.0f);
    EXPECT_TRUE(again.HasKey("draw_height"));

    // A number clears the data as asked; a list clears it too, but the values it
    // carried go with a warning.
    const struct
    {
        const char* sWhat;
        std::function<void(bV_DataTable&)> give;
        std::vector<std::string> vLog;
    } aClears[] = {
        {"a number", [](bV_DataTable& t) { t.SetInt("user_data", 1); }, {}},
        {"a list",
         [](bV_DataTable& t) { t.NewArray("user_data")->PushInt(5); },
         {"Warning: chest: user_data is a list, not a table with named keys; the object's user data is cleared"}},
    };
    // Each case first restores coins = 3 and then clears the log, so only the clearing call's
    // lines are compared; the warning names the object.
    for (const auto& c : aClears)
    {
        bV_DataTable keep;
        keep.NewTable("user_data")->SetInt("coins", 3);
        object.SetProperties(keep);
        log.Clear();
        bV_DataTable clear;
        c.give(clear);
        object.SetProperties(clear);
        bV_DataTable cleared;
        object.GetProperties(cleared, true);
        EXPECT_FALSE(cleared.HasKey("user_data")) << c.sWhat;
        EXPECT_EQ(log.Lines(), c.vLog) << c.sWhat;
    }
}

TEST(ObjectResourceTest, ANewResourcePathReloadsTheResourceAndGraphics)
{
    GraphicsSpy object("spy");
    // Graphics are loaded first, so a change of path has to unload and reload them.
    object.LoadGraphicRecursive();
    object.m_vCalls.clear();
    bV_DataTable in;
    // Backslashes in the path are stored as forward slashes.
    in.SetString("res", "assets\\textures\\crate");
    object.SetProperties(in);
    EXPECT_EQ(object.GetRes(), "assets/textures/crate");
    // Order: graphics unloaded, old resource unloaded, new resource loaded, graphics loaded again.
    EXPECT_EQ(object.m_vCalls,
              (std::vector<std::string>{"unload", "unloadres", "loadres:assets/textures/crate", "load"}));

    object.m_vCalls.clear();
    // An unchanged path triggers nothing.
    object.SetProperties(in);
    EXPECT_TRUE(object.m_vCalls.empty()) << "the same path again changes nothing";
}

TEST(ObjectResourceTest, GraphicsFollowTheParentUnlessLocked)
{
    bV_Object shown("shown");
    // shown has its graphics loaded; parked does not.
    shown.LoadGraphicRecursive();
    bV_Object parked("parked");

    auto* pBox = new GraphicsSpy("box");
    auto* pInner = new GraphicsSpy("inner");
    pBox->AddChild(pInner);
    // Attaching under a loaded parent loads the whole subtree; inner is loaded exactly once.
    shown.AddChild(pBox);
    EXPECT_TRUE(pBox->IsGraphicsLoaded());
    EXPECT_TRUE(pInner->IsGraphicsLoaded());
    EXPECT_EQ(pInner->m_vCalls, (std::vector<std::string>{"load"}));

    // Moving under an unloaded parent unloads the subtree.
    parked.AddChild(pBox);
    EXPECT_FALSE(pBox->IsGraphicsLoaded());
    EXPECT_FALSE(pInner->IsGraphicsLoaded());

    // A locked box stays unloaded even under a loaded parent, and so does its child.
    pBox->SetGraphicsLock(true);
    shown.AddChild(pBox);
    EXPECT_FALSE(pBox->IsGraphicsLoaded()) << "a locked subtree stays unloaded";
    EXPECT_FALSE(pInner->IsGraphicsLoaded());
    pBox->SetGraphicsLock(false);
    // After unlocking, an explicit recursive load reaches the child as well.
    pBox->LoadGraphicRecursive();
    EXPECT_TRUE(pInner->IsGraphicsLoaded());
}

// Loading or unloading a container's graphics walks its children; a child's own load
// or unload may run content that deletes or attaches objects. The walk touches nothing
// freed, reaches every child that is still there and leaves the subtree alike.
TEST(ObjectResourceTest, TheGraphicsWalkSurvivesContentThatChangesTheChildren)
{
    struct Entry
    {
        const char* name;
        const char* setup; // Lua run before the box's graphics change
        const char* call;
        bool loaded;
    };
    // Each entry changes the box's graphics in one way; loaded is the state expected afterwards
    // for the box and every child still in it. The loading entries first run their setup.
    const Entry entries[] = {
        {"bv.obj.UnloadGraphic", "", "bv.obj.UnloadGraphic('box')", false},
        {"bv.obj.Detach", "", "bv.obj.Detach('box')", false},
        {"bv.obj.LoadGraphic", "bv.obj.Detach('box')", "bv.obj.LoadGraphic('box')", true},
        {"bv.obj.Attach", "bv.obj.Detach('box')", "bv.obj.Attach('box', 'bv_origin')", true},
    };
    // Each action runs from actor's own load or unload, while the walk over box's children is in
    // progress.
    const std::pair<const char*, const char*> actions[] = {
        {"deletes an earlier sibling", "bv.obj.Delete('a')"},
        {"deletes a later sibling", "bv.obj.Delete('b')"},
        {"deletes an earlier sibling and itself", "bv.obj.Delete('a') bv.obj.Delete('actor')"},
        {"deletes the container", "bv.obj.Delete('box')"},
        {"attaches new children",
         "for i = 1, 40 do bv.obj.Create('new' .. i, 'obj') bv.obj.Set('new' .. i, {pos_z = 5}) "
         "bv.obj.Attach('new' .. i, 'box') end"},
    };
    for (const Entry& entry : entries)
        for (const auto& [sAction, sCode] : actions)
        {
            // Names the entry and action in any failure message.
            SCOPED_TRACE(std::string(entry.name) + ", a child's graphics " + sAction);
            // A fresh scene for each combination, so one combination's deletions do not carry over
            // to the next.
            ScriptedScene scripts;
            bV_Object* pOrigin = scripts.Scene().GetOrigin();
            auto* pBox = new bV_Object("box");
            pOrigin->AddChild(pBox);
            // Order by z: a (-1), actor (0), b (1), c (2).
            MakeChild(*pBox, "a", -1.0f);
            auto* pActor = new GraphicsSpy("actor");
            pBox->AddChild(pActor);
            MakeChild(*pBox, "b", 1.0f);
            MakeChild(*pBox, "c", 2.0f);
            if (*entry.setup)
                scripts.Run(entry.setup);
            // The Lua text is copied into the lambda; RunOnce clears it after one run.
            pActor->onGraphic = [&scripts, sLua = std::string(sCode)] { scripts.Run(sLua); };
            scripts.Run(entry.call);

            // The box is looked up by name because the action may have deleted it; then there is
            // nothing left to check.
            bV_Object* pLeft = FindObjectByName("box");
            if (!pLeft)
                continue;
            EXPECT_EQ(pLeft->IsGraphicsLoaded(), entry.loaded);
            // Every child left, including any attached during the walk, must match the box.
            for (int i = 0; i < pLeft->CountChildren(false); ++i)
                EXPECT_EQ(pLeft->GetChild(i)->IsGraphicsLoaded(), entry.loaded) << pLeft->GetChild(i)->GetName();
        }
}

TEST(ObjectLifetimeTest, DeletingAnObjectReleasesEveryPointerToIt)
{
    ScriptedScene scripts;
    bV_Object* pHovered = MakeChild(*scripts.Scene().GetOrigin(), "hovered");
    // From here the hovered object's events are recorded.
    scripts.RecordEvents(pHovered);
    bV_Object* pDragged = MakeChild(*scripts.Scene().GetOrigin(), "dragged");
    bV_Object* pCandidate = MakeChild(*pDragged, "candidate");
    bV_Object::SetHoveredObject(pHovered);
    pDragged->SetDragged(true);
    bV_Object::SetDragCandidate(pCandidate);

    // Deleting the hovered object clears the hovered pointer and sends it a mouse-leave first.
    delete pHovered;
    EXPECT_EQ(bV_Object::GetHoveredObject(), nullptr);
    EXPECT_EQ(scripts.Flush(), (std::vector<std::string>{"mleave:hovered"}));

    delete pDragged;
    // The candidate is deleted with its parent, so the dragged pointer, the candidate pointer and
    // the candidate's registry name all go.
    EXPECT_EQ(bV_Object::GetDraggedObject(), nullptr);
    EXPECT_EQ(bV_Object::GetDragCandidate(), nullptr) << "the child went with its parent";
    EXPECT_EQ(FindObjectByName("candidate"), nullptr);
    // Both children of origin are gone.
    EXPECT_EQ(scripts.Scene().GetOrigin()->CountChildren(true), 0);
}

// An object deleted with its parent asks, from its destructor, which trees hold an
// object being deleted: those whose deletion now would delete one twice.
TEST(ObjectLifetimeTest, ATreeHoldsAnObjectBeingDeletedWhileItsDestructorDeletesItsChildren)
{
    // Runs its callback from its destructor, while its parent is being deleted.
    class Probe : public bV_Object
    {
    public:
        explicit Probe(std::function<void()> onDelete) : bV_Object("probe"), m_onDelete(std::move(onDelete)) {}
        ~Probe() override { m_onDelete(); }

    private:
        std::function<void()> m_onDelete;
    };
    // Tree: root holds branch and aside; branch holds dying; dying holds sibling and then the
    // probe.
    bV_Object root("root");
    bV_Object* pBranch = MakeChild(root, "branch");
    bV_Object* pDying = MakeChild(*pBranch, "dying");
    bV_Object* pAside = MakeChild(root, "aside");
    MakeChild(*pDying, "sibling");
    std::vector<std::string> vHolding;
    pDying->AddChild(new Probe([&] {
        // Only ancestors of the dying object should answer yes; aside is a separate branch.
        for (bV_Object* pTree : {&root, pBranch, pAside})
            if (pTree->HoldsObjectBeingDeleted())
                vHolding.push_back(pTree->GetName());
    }));
    // Before any deletion no tree holds such an object.
    EXPECT_FALSE(root.HoldsObjectBeingDeleted());
    delete pDying;
    EXPECT_EQ(vHolding, (std::vector<std::string>{"root", "branch"}));
    // The answer is false again once the deletion has finished.
    EXPECT_FALSE(root.HoldsObjectBeingDeleted()) << "once it is gone";
}

TEST(ObjectLogTest, TheTreeIsLoggedOneLinePerObjectIndentedByDepth)
{
    LogCapture log;
    bV_Object root("root");
    bV_Object* pChild = MakeChild(root, "child");
    MakeChild(*pChild, "grandchild")->SetVisible(false);
    bV_DataTable in;
    in.SetFloat("alp", 0.5f);
    in.SetString("res", "assets/a");
    pChild->SetProperties(in);
    root.LogInfoTree(false, 0);
    root.LogInfoTree(true, 0);
    // Each line gives name, type, active, visibility, alpha with six decimals and res (empty when
    // unset); one level deeper adds four spaces, as the grandchild line shows.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "root; type=obj; active=1; v=1; alpha=1.000000; res=",
                               "child; type=obj; active=1; v=1; alpha=0.500000; res=assets/a",
                               "    grandchild; type=obj; active=1; v=0; alpha=1.000000; res=",
                           }));
}
