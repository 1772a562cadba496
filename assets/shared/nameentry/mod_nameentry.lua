-- name=mod_nameentry
-- The name field: a screen attaches it under one of its objects and is handed the name
-- typed when the player presses Enter. The field starts with a hint, which the first
-- key typed clears; a name that is empty or still the hint is not handed on. Only an
-- attached field takes the keyboard.

local onName = nil
local hint = ""

local function Trim(text)
    return (text:gsub("^%s+", ""):gsub("%s+$", ""))
end

-- Shows the field under parent at (x, y) with the hint of the current language;
-- callback(name) is called with each name entered.
function public.Attach(parent, x, y, callback)
    onName = callback
    hint = bv.strings.Get("nameentry_hint")
    bv.obj.Set("nameentry_label", {text = "nameentry_label"})
    bv.obj.Set("nameentry_edit", {text = hint})
    bv.obj.Set("nameentry_field", {pos_x = x, pos_y = y, input = true, visible = true})
    bv.obj.Attach("nameentry_field", parent)
end

-- After a change of language: the label and, while nothing was typed, the hint.
function public.Relabel()
    bv.obj.Set("nameentry_label", {text = "nameentry_label"})
    if public.GetName() == hint then
        hint = bv.strings.Get("nameentry_hint")
        bv.obj.Set("nameentry_edit", {text = hint})
    end
end

-- Parks the field in storage again; it no longer takes keys.
function public.Detach()
    onName = nil
    bv.obj.Set("nameentry_field", {input = false, visible = false})
    bv.obj.Detach("nameentry_field")
end

function public.GetName()
    return Trim(bv.obj.Get("nameentry_edit").text)
end

function public.OnEnter()
    local name = public.GetName()
    if name == "" or name == hint then
        return
    end
    if onName then
        onName(name)
    end
end
