-- name=mod_harbour
-- The start scene: the items on the hill count their clicks, report them in the log
-- and in the status line; the button reports every count so far. Music plays over the
-- scene, and every click on an item or the button is heard.

local CLICK = "assets/sounds/click"

local clicks = {}
local total = 0

-- The game's own cursors: a brass pointer, and a turning ship's wheel while a gust
-- blows. Engines without the cursor functions keep the system's pointer.
local POINTER, WHEEL = 0, 1
local function UseCursor(index)
    bv.cursor.Set(index)
end

-- The configuration's start code: bring the parked scene in under the root.
function public.Init()
    bv.obj.Attach("harbour_background", "bg_application")
    bv.obj.Attach("harbour_items", "bg_application")
    bv.obj.Attach("harbour_anims", "bg_application")
    bv.obj.Attach("harbour_media", "bg_application")
    bv.obj.Attach("harbour_texts", "bg_application")
    PlaySoundtrack("assets/sounds/music", true, 1.0)
    bv.cursor.Load("assets/cursors/pointer", 2)
    bv.cursor.Load("assets/cursors/wheel", 15)
    UseCursor(POINTER)
    bv.dbg.Trace("mod_harbour: the items on the hill are waiting for clicks")
    -- The harbour keeper comes with its lantern and answers a call.
    bv.mod.Load("assets/levels/harbour/mod_keeper")
    mod_keeper.Init("bg_application")
    bv.msg.Subscribe("Event_Keeper_Answered", function(name, answer)
        bv.dbg.Trace("mod_harbour: the keeper answered " .. answer.caller .. ": " .. answer.answer)
    end)
    bv.msg.Send("Command_Keeper_Call", {caller = "mod_harbour"})
    -- The keeper's satchel hangs under the moon.
    bv.mod.Load("assets/levels/harbour/mod_satchel")
    mod_satchel.Init("bg_application")
end

function public.OnItemPressed(item)
    PlaySfx(CLICK, false)
    clicks[item] = (clicks[item] or 0) + 1
    total = total + 1
    bv.dbg.Trace("mod_harbour: " .. item .. " clicked " .. clicks[item] .. " time(s)")
    bv.obj.Set("harbour_status", {text = "harbour_status_picked", param0 = item, param1 = total})
end

function public.OnButtonPressed()
    PlaySfx(CLICK, false)
    local names = {}
    for item in pairs(clicks) do
        names[#names + 1] = item
    end
    table.sort(names)
    local counts = {}
    for _, item in ipairs(names) do
        counts[#counts + 1] = item .. "=" .. clicks[item]
    end
    bv.dbg.Trace("mod_harbour: clicks so far: " .. (#counts > 0 and table.concat(counts, ", ") or "none"))
end

-- A gust bows the lantern's flame once; when it has passed, the flame flickers calmly again.
function public.OnLanternPressed(lantern)
    bv.dbg.Trace("mod_harbour: a gust shakes the lantern")
    UseCursor(WHEEL)
    bv.obj.anim.Play(lantern, "gust", function(params)
        bv.obj.anim.Play(params.sender, "flicker")
        UseCursor(POINTER)
        bv.dbg.Trace("mod_harbour: the lantern burns calmly again")
    end)
end

function public.OnMoonTimer()
    bv.dbg.Trace("mod_harbour: the moon has been up for four seconds")
end
