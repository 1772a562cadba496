-- name=mod_keeper
-- The harbour keeper: its lantern bobs on a buoy in the water, it answers whoever calls it
-- with Command_Keeper_Call, and a press on the lantern rings it and keeps a picture of
-- the evening ("harbour_evening.jpg" in the save folder).

-- Keys of the bobbing: time, easing (3 in and out), height of the buoy; it loops.
local BOB = {0, 0, 700, 2, 3, 712, 4, 3, 700}

function public.Answer(call)
    bv.msg.Send("Event_Keeper_Answered", {caller = call.caller, answer = "the lantern is lit"})
end

function public.Init(parent)
    bv.obj.Attach("keeper_lantern", parent)
    bv.obj.Animate("keeper_lantern", "pos_y", 1, 0, nil, BOB)
    -- Listeners outlive the level: the keeper answers once however often it is met.
    if not keeper_listening then
        bv.msg.Subscribe("Command_Keeper_Call", function(name, call) mod_keeper.Answer(call) end)
        keeper_listening = true
    end
end

-- The harbour owns the cursors; the lantern only grows under the pointer.
function public.OnLanternPointed(pointed)
    local scale = pointed and 1.2 or 1
    bv.obj.Set("keeper_lantern", {scale_x = scale, scale_y = scale})
end

function public.OnLanternPressed()
    bv.snd.Play("assets/sounds/click", "sfx", false, false)
    bv.dbg.Screenshot("harbour_evening")
    bv.dbg.Trace("mod_keeper: the lantern rang at " .. bv.cursor.PosX() .. ", " .. bv.cursor.PosY())
end
