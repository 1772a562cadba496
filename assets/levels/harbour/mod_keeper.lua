-- name=mod_keeper
-- The harbour keeper: its lantern bobs on a buoy in the water, it answers whoever calls it
-- with Command_Keeper_Call, and a press on the lantern rings it and keeps a picture of
-- the evening ("harbour_evening.jpg" in the save folder).

local cursors = {}

-- Keys of the bobbing: time, easing (3 in and out), height of the buoy; it loops.
local BOB = {0, 0, 700, 2, 3, 712, 4, 3, 700}

function private.OnCall(name, call)
    bv.msg.Send("Event_Keeper_Answered", {caller = call.caller, answer = "the lantern is lit"})
end

-- Cursors are numbered in the order they are loaded; the keeper shows the system's
-- arrow and hand until the game has cursor pictures of its own.
local function LoadCursors()
    bv.cursor.Load("assets/cursors/arrow", 2)
    bv.cursor.Load("assets/cursors/hand", 4)
    cursors.arrow, cursors.hand = 0, 1
    bv.cursor.SetSystem(true)
    bv.cursor.Set(cursors.arrow)
end

function public.Init(parent)
    bv.obj.Attach("keeper_lantern", parent)
    bv.obj.Animate("keeper_lantern", "pos_y", 1, 0, nil, BOB)
    bv.msg.Subscribe("Command_Keeper_Call", private.OnCall)
    LoadCursors()
end

function public.OnLanternPointed(pointed)
    bv.cursor.Set(pointed and cursors.hand or cursors.arrow)
    local scale = pointed and 1.2 or 1
    bv.obj.Set("keeper_lantern", {scale_x = scale, scale_y = scale})
end

function public.OnLanternPressed()
    bv.snd.Play("assets/sounds/click", "sfx", false, false)
    bv.dbg.Screenshot("harbour_evening")
    bv.dbg.Trace("mod_keeper: the lantern rang at " .. bv.cursor.PosX() .. ", " .. bv.cursor.PosY())
end
