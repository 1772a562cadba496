-- name=scr
-- The sample screensaver's script: the screensaver calls scr.Start() once the
-- module is in the scene. Everything moves by looping property animations, whose
-- keys are groups of time (seconds), easing of the way to this key (0 straight,
-- 3 in and out) and value.

local kDrift = 40.0 -- seconds for the star to cross the sky and come back
local kGlint = 3.0 -- seconds between two glints on the hill

local function Glint(item, delay)
    bv.obj.Animate(item, "alp", 1, 0, "", {
        0, 0, 1,
        delay, 0, 1,
        delay + 0.4, 3, 0.35,
        delay + 0.8, 3, 1,
        kGlint * 3, 0, 1,
    })
end

function public.Start()
    bv.dbg.Trace("scr: the night over the hill begins")
    -- Scripts drive property animations only where the engine offers them to
    -- scripts; without them the night stands still.
    if not bv.obj.Animate then
        return
    end
    bv.obj.Animate("scr_star", "pos_x", 1, 0, "", { 0, 0, 80, kDrift / 2, 3, 944, kDrift, 3, 80 })
    bv.obj.Animate("scr_star", "ang", 1, 0, "", { 0, 0, 0, kDrift, 0, 6.2831853 })
    Glint("scr_diamond", 0)
    Glint("scr_coin", kGlint)
    Glint("scr_ring", kGlint * 2)
end
