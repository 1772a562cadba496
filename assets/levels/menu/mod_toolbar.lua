-- name=mod_toolbar
-- A level's toolbar: a hint and the way to the main menu. Init(level, things) takes
-- the level's name, which names its hint time in the configuration, and the names of
-- the things hidden in it. A hint sends a spark flying to the first thing that still
-- takes clicks, then recharges for the level's hint time. The current player's game
-- data are loaded here, so the hints a player used are counted across levels.

local CLICK = "assets/sounds/click"
local MENU = "assets/levels/menu/mod_menu"
local HINT_X, HINT_Y = 934, 34

local hintTime = 0
local things = {}
local ready = true

local function Trace(text)
    bv.dbg.Trace("mod_toolbar: " .. text)
end

local function SetReady(on)
    ready = on
    bv.obj.Set("toolbar_hint", {alp = on and 1 or 0.35})
end

-- The first hidden thing that is still where it was hidden.
local function NextThing()
    for _, name in ipairs(things) do
        local thing = bv.obj.Get(name)
        if thing and thing.input then
            return name
        end
    end
end

function public.Init(level, hidden)
    things = hidden or {}
    hintTime = ConfigGetHintTime(level, 30)
    if not LoadCurrentProfile() then
        bg_global = {}
    end
    bv.obj.Attach("toolbar", "bg_interface_internal")
    SetReady(true)
end

function public.OnHint()
    if not ready then
        Trace("the hint is still recharging")
        return
    end
    local thing = NextThing()
    if not thing then
        Trace("nothing is left to find")
        return
    end
    PlaySfx(CLICK, false)
    SetReady(false)
    bv.obj.Set("toolbar_hint_timer", {time = hintTime, playing = true})
    bg_global.hints_used = (bg_global.hints_used or 0) + 1
    -- The spark starts from the star each time; the last flight left it faded out.
    bv.obj.Attach("toolbar_spark", "toolbar")
    bv.obj.Set("toolbar_spark", {pos_x = HINT_X, pos_y = HINT_Y, scale_x = 1, scale_y = 1, ang = 0, alp = 1,
                                 visible = true})
    bv.msg.Send("Command_Transporter_MoveObject", {
        obj_name = "toolbar_spark",
        toobj_name = thing,
        type = Trans_HintFly,
        end_trig = function()
            bv.obj.Set("toolbar_spark", {visible = false})
            local at = GetObjPosByObj(thing)
            Trace(string.format("the hint shows the %s at %d, %d", thing, at[1], at[2]))
        end,
    })
    Trace("a hint for the " .. thing .. " (" .. bg_global.hints_used .. " used); the next in " .. hintTime .. " s")
end

function public.OnHintReady()
    SetReady(true)
    Trace("the hint is ready")
end

function public.OnMenu()
    PlaySfx(CLICK, false)
    Trace("off to the menu")
    SwitchLevel(MENU, "mod_menu.Init()")
end
