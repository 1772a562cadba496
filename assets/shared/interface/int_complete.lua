-- name=int_complete
-- The level-complete board: a level shows it once everything hidden in it is found,
-- and the player goes on from it, to the next level or to the menu.

local CLICK = "assets/sounds/click"
local MENU = "assets/levels/menu/mod_menu"
local nextModule, nextFunc = nil, nil

-- Shows the board under parent; the next level is module (started with func), or
-- none when module is nil: then only the menu is offered.
function public.Show(parent, module, func)
    nextModule, nextFunc = module, func
    bv.obj.Attach("int_complete", parent)
    bv.obj.Set("int_complete", {visible = true, input = true})
    bv.obj.Set("int_complete_next", {visible = module ~= nil, input = module ~= nil})
    bv.dbg.Trace("int_complete: the level is complete")
end

function public.OnNext()
    PlaySfx(CLICK, false)
    bv.dbg.Trace("int_complete: on to the next level")
    SwitchLevel(nextModule, nextFunc)
end

function public.OnMenu()
    PlaySfx(CLICK, false)
    bv.dbg.Trace("int_complete: off to the menu")
    SwitchLevel(MENU, "mod_menu.Init()")
end
