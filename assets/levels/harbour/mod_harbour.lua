-- name=mod_harbour
-- The start scene: the items on the hill count their clicks, report them in the log
-- and in the status line; the button reports every count so far. Music plays over the
-- scene, and every click on an item or the button is heard. Four things lie hidden on
-- the hill: each one found flies to its slot in the panel. The scene can be zoomed
-- with the wheel and dragged about once zoomed; the sign under the panel leads to
-- the cove.

local CLICK = "assets/sounds/click"

local clicks = {}
local total = 0

-- The game's own cursors: a brass pointer, and a turning ship's wheel while a gust
-- blows. Engines without the cursor functions keep the system's pointer.
local POINTER, WHEEL = 0, 1
local function UseCursor(index)
    bv.cursor.Set(index)
end

-- Where each hidden thing goes.
local SLOTS = {
    hidden_key = "slot_key",
    hidden_shell = "slot_shell",
    hidden_anchor = "slot_anchor",
    hidden_bottle = "slot_bottle",
}
local found = {}
local foundCount = 0

-- The moon video's subtitles name string-table ids; one is shown under the title until
-- the video withdraws it.
local function ShowSubtitle(name, subtitle)
    if subtitle.show == 1 then
        bv.obj.Set("harbour_subtitle", {text = subtitle.text_id, visible = true})
    else
        bv.obj.Set("harbour_subtitle", {visible = false})
    end
end

-- The configuration's start code: the scene goes into the level's zoom view, the
-- texts and the panel into its interface.
function public.Init()
    bv.obj.Attach("harbour_scene", "bg_level_internal")
    bv.obj.Set("bg_level_internal", {candrag = true, canzoom = true, min_scale = 1.0, max_scale = 2.0, scale = 1.0})
    bv.obj.Attach("harbour_texts", "bg_interface_internal")
    bv.obj.Attach("harbour_panel", "bg_interface_internal")
    -- The toolbar: a hint for the things hidden on the hill, and the way to the menu.
    bv.mod.Load("assets/levels/menu/mod_toolbar")
    mod_toolbar.Init("harbour", {"hidden_key", "hidden_shell", "hidden_anchor", "hidden_bottle"})
    PlaySoundtrack("assets/sounds/music", true, 1.0)
    -- Loaded once a run: the harbour may be entered again from the cove.
    if not harbour_cursors_loaded then
        bv.cursor.Load("assets/cursors/pointer", 2)
        bv.cursor.Load("assets/cursors/wheel", 15)
        harbour_cursors_loaded = true
    end
    UseCursor(POINTER)
    -- Listeners outlive the level: subscribed once a run, however often the harbour
    -- is entered again.
    if not harbour_subtitles_listening then
        bv.msg.Subscribe("Command_ShowSubtitles", ShowSubtitle)
        harbour_subtitles_listening = true
    end
    -- The keeper's satchel hangs in the sky at the right of the scene and moves with
    -- it, so that it never covers the hill; its language table, which the subtitles
    -- share, is in place before the video's first subtitle.
    bv.mod.Load("assets/levels/harbour/mod_satchel")
    mod_satchel.Init("harbour_scene")
    bv.msg.Send("Command_Level_CanShowLoading", {visible = true})
end

-- The level takes clicks now. The harbour keeper comes with its lantern, on the water
-- of the scene, and answers a call.
function public.OnReady()
    bv.dbg.Trace("mod_harbour: the items on the hill are waiting for clicks")
    bv.mod.Load("assets/levels/harbour/mod_keeper")
    mod_keeper.Init("harbour_scene")
    -- Message listeners outlive the level: subscribed once a run, however often the
    -- harbour is entered again.
    if not harbour_listening then
        bv.msg.Subscribe("Event_Keeper_Answered", function(name, answer)
            bv.dbg.Trace("mod_harbour: the keeper answered " .. answer.caller .. ": " .. answer.answer)
        end)
        harbour_listening = true
    end
    bv.msg.Send("Command_Keeper_Call", {caller = "mod_harbour"})
end

-- A hidden thing found: it flies to its slot, which shows it once it is there.
function public.OnHiddenPressed(thing)
    if found[thing] then
        return
    end
    found[thing] = true
    PlaySfx(CLICK, false)
    bv.obj.Set(thing, {input = false})
    bv.dbg.Trace("mod_harbour: found the " .. thing)
    bv.msg.Send("Command_Transporter_MoveObject", {
        obj_name = thing,
        toobj_name = SLOTS[thing],
        type = Trans_SceneToInventory,
        end_trig = "mod_harbour.OnHiddenArrived('" .. thing .. "')",
    })
end

function public.OnHiddenArrived(thing)
    bv.obj.Delete(thing)
    foundCount = foundCount + 1
    bv.dbg.Trace("mod_harbour: the " .. thing .. " is in the panel (" .. foundCount .. " of 4)")
    if foundCount == 4 then
        bv.dbg.Trace("mod_harbour: everything hidden on the hill is found")
        bv.mod.Load("assets/shared/interface/int_complete")
        int_complete.Show("bg_interface_internal", "assets/levels/cove/mod_cove", "mod_cove.Init()")
    end
end

function public.OnToCovePressed()
    PlaySfx(CLICK, false)
    bv.dbg.Trace("mod_harbour: off to the cove")
    bv.msg.Send("Command_Application_SwitchLevel",
        {module = "assets/levels/cove/mod_cove", func = "mod_cove.Init()"})
end

function public.OnItemPressed(item)
    PlaySfx(CLICK, false)
    clicks[item] = (clicks[item] or 0) + 1
    total = total + 1
    bv.dbg.Trace("mod_harbour: " .. item .. " clicked " .. clicks[item] .. " time(s)")
    bv.obj.Set("harbour_status", {text = "harbour_status_picked", param0 = item, param1 = total})
    if item == "diamond" then
        -- Picked once, it no longer needs to catch the eye: the sparkles die out (no
        -- clear flag given, so those in the air live out their lives).
        bv.obj.ps.Stop("diamond_sparkles")
    end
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

-- The sailor waves once, then goes back to his pipe.
function public.OnSailorPressed(sailor)
    bv.dbg.Trace("mod_harbour: the sailor waves")
    bv.obj.anim.Play(sailor, "wave", function(params)
        bv.obj.anim.Play(params.sender, "idle")
    end)
end

function public.OnMoonTimer()
    bv.dbg.Trace("mod_harbour: the moon has been up for four seconds")
end
