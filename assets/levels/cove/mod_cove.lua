-- name=mod_cove
-- The second level: a scene larger than the window, shown zoomed in, with three
-- things hidden in it that fly to the panel when found; the sign under the panel leads
-- back to the harbour.

local CLICK = "assets/sounds/click"
local SLOTS = {
    cove_key = "cove_slot_key",
    cove_shell = "cove_slot_shell",
    cove_bottle = "cove_slot_bottle",
}
local found = {}
local arrived = 0

function public.Init()
    -- Leaving a level saves the player's game data as they are then: without them
    -- loaded, the harbour's (the hints used among them) would be saved over empty.
    LoadCurrentProfile()
    bv.obj.Attach("cove_scene", "bg_level_internal")
    -- Shown at one and a half times its size, its middle in the window.
    bv.obj.Set("bg_level_internal", {candrag = true, canzoom = true, min_scale = 1.0, max_scale = 2.0, scale = 1.5})
    bv.obj.Set("cove_scene", {pos_x = -256, pos_y = -192})
    bv.obj.Attach("cove_panel", "bg_interface_internal")
    bv.obj.Attach("cove_title", "bg_interface_internal")
    bv.dbg.Trace("mod_cove: the cove is open")
end

function public.OnHiddenPressed(thing)
    if found[thing] then
        return
    end
    found[thing] = true
    PlaySfx(CLICK, false)
    bv.obj.Set(thing, {input = false})
    bv.dbg.Trace("mod_cove: found the " .. thing)
    bv.msg.Send("Command_Transporter_MoveObject", {
        obj_name = thing,
        toobj_name = SLOTS[thing],
        type = Trans_SceneToInventory,
        end_trig = function()
            bv.obj.Delete(thing)
            bv.dbg.Trace("mod_cove: the " .. thing .. " is in the panel")
            arrived = arrived + 1
            -- The last level: the board leads on to the menu only.
            if arrived == 3 then
                bv.mod.Load("assets/shared/interface/int_complete")
                int_complete.Show("bg_interface_internal")
            end
        end,
    })
end

function public.OnToHarbourPressed()
    PlaySfx(CLICK, false)
    bv.dbg.Trace("mod_cove: back to the harbour")
    bv.msg.Send("Command_Application_SwitchLevel",
        {module = "assets/levels/harbour/mod_harbour", func = "mod_harbour.Init()"})
end
