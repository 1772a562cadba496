#pragma once

#include "effects/anim/bV_AnimImpl.h"

// An animation player that loads, steps and draws nothing, so that an "anim" object
// has a player without files; tests derive from it to answer only what they look at.
class SilentAnimPlayer : public bV_AnimImpl
{
public:
    bool LoadBinary(bV_ByteReader&) override { return false; }
    void LoadXml(const tinyxml2::XMLDocument&) override {}
    void LoadGraphic() override {}
    void UnloadGraphic() override {}
    void Update(const bV_FrameInfo&) override {}
    void Draw(bV_Render*, const bV_RenderState&) override {}
};
