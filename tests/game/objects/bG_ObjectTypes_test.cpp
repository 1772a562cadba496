#include "objects/bG_ObjectTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "application/bG_Application.h"
#include "scene/factory/bV_ObjectFactory.h"
#include "scene/object/bV_Object.h"
#include "support/GameServices.h"

// The application's start registers the game's types: each makes an object that
// answers its own type name, as modules and scripts name it.
TEST(GameObjectTypes, TheApplicationsStartRegistersTheGamesTypes)
{
    GameServices services(R"json({"save_settings": {"folder": "Types"}})json");
    services.Files().WriteWorkFile("assets/config.json", "{}");
    const char* const aTypes[] = {"partsys_pm", "partsys_gm",        "zoomview", "textedit",     "textadapt",
                                  "transparentobject", "scrollcontainer", "spr_gm",   "bakecontainer"};
    for (const char* pType : aTypes)
        EXPECT_EQ(CreateObjectOfType(pType), nullptr) << pType << " before the start";

    bG_Application app;
    ASSERT_TRUE(services.Engine().Start(&app));
    for (const char* pType : aTypes)
    {
        const std::unique_ptr<bV_Object> pObject(CreateObjectOfType(pType));
        ASSERT_NE(pObject, nullptr) << pType;
        EXPECT_EQ(pObject->GetTypeName(), pType);
    }
    services.Engine().Shutdown();
}
