/*
 * Builds the cursor's image objects on request, either an animation loaded with its children and
 * set playing or a single sprite. RegisterCursorImages hands this builder to the cursor code.
 */
#include "assembly/CursorImages.h"

#include "core/values/bV_Data.h"
#include "effects/anim/bV_Animation.h"
#include "scene/sprite/bV_Sprite.h"

std::unique_ptr<bV_Drawable> MakeCursorImage(const std::string& sName, bV_CursorImageKind eKind)
{
    if (eKind == bV_CursorImageKind::Animation)
    {
        auto pAnimation = std::make_unique<bV_Animation>();
        pAnimation->SetRes(sName);
        pAnimation->LoadGraphicRecursive();
        pAnimation->Play("DoAnim", bV_DataScriptFunction()); // binds the tagged children too
        return pAnimation;
    }
    auto pSprite = std::make_unique<bV_Sprite>();
    pSprite->SetRes(sName);
    pSprite->LoadGraphic();
    return pSprite;
}

void RegisterCursorImages()
{
    // ShutdownEngine clears this maker again before the services are deleted.
    SetCursorImageMaker(MakeCursorImage);
}
