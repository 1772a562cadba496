-- name=int_loading
-- The loading overlay's script: the level calls Init once it has parked the overlay.

function public.Init()
    bv.dbg.Trace("int_loading: ready")
end
