#pragma once

#include <functional>
#include <memory>

class bV_DataTable;
class bV_Object;
class bV_Render;
class bV_Texture;

// The baking that "bakecontainer" and "spr_gm" share: with "bake" on, the object's
// picture is drawn once into a render target as large as the screen, after a frame's
// scene, and from then on that one texture is drawn in place of the subtree. A
// device reset loses render targets, and "clear_bake" drops the picture on purpose:
// either way the next frame bakes again.
class bG_Bake
{
public:
    // Draws the picture to bake into the render target, whose size it is given.
    using Painter = std::function<void(bV_Render* pRender, float fWidth, float fHeight)>;

    // "bake" (its change settles at the next Process) and "clear_bake".
    void ReadProperties(const bV_DataTable& table);
    void WriteProperties(bV_DataTable& table) const;

    // Once after "bake" changed: the children take pointer input only while the
    // object does not bake, and a baking object without its picture bakes anew.
    void Settle(bV_Object& rObject);

    bool IsOn() const { return m_iBake != 0; }
    // The baked picture stands in for the object.
    bool ShowsPicture() const { return IsOn() && m_pTexture && m_bBaked; }
    // The children are in the picture and are not drawn themselves.
    bool HidesChildren() const { return m_iBake == 1 && m_bBaked; }
    // Baking is on and there is no picture yet.
    bool IsDue() const { return IsOn() && !m_pTexture; }
    const std::shared_ptr<bV_Texture>& GetPicture() const { return m_pTexture; }

    // Renders the picture as large as the engine's screen. Nothing without an engine
    // screen; when no render target could be made, it is tried again next time.
    void Bake(bV_Render* pRender, const Painter& paint);
    // Releases the picture; the next frame's drawing bakes again.
    void Drop();

private:
    int m_iBake = 0;
    bool m_bSettled = true;
    bool m_bBaked = false;
    std::shared_ptr<bV_Texture> m_pTexture;
};
