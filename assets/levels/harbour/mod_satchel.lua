-- name=mod_satchel
-- The keeper's satchel: a title in the language chosen, a scrolling row of things and
-- a guest's name. Its texts are in two tables of its own, English and Russian; loading
-- one replaces the other's texts, and the texts shown are set again to take them.

local TABLES = {en = "assets/strings/satchel_en", ru = "assets/strings/satchel_ru"}
local language = "en"
local guest = nil
local shownFrom = 0

local function ShowTexts()
    bv.obj.Set("satchel_title", {text = "satchel_title"})
    bv.obj.Set("satchel_language", {text = "satchel_language"})
    mod_nameentry.Relabel()
    if guest then
        bv.obj.Set("satchel_greeting", {text = "satchel_greeting", param0 = guest})
    else
        bv.obj.Set("satchel_greeting", {text = "satchel_greeting_none"})
    end
end

local function OnGuest(name)
    guest = name
    ShowTexts()
    bv.dbg.Trace("mod_satchel: the keeper's guest is " .. name)
end

function public.Init(parent)
    bv.strings.Load(TABLES[language])
    bv.obj.Attach("satchel_panel", parent)
    bv.mod.Load("assets/shared/nameentry/mod_nameentry")
    mod_nameentry.Attach("satchel_panel", -130, 430, OnGuest)
    ShowTexts()
end

function public.OnLanguagePressed()
    language = language == "en" and "ru" or "en"
    bv.strings.Load(TABLES[language])
    ShowTexts()
    bv.dbg.Trace("mod_satchel: the satchel speaks " .. language)
end

function public.OnPicked(thing)
    bv.dbg.Trace("mod_satchel: " .. thing .. " taken from the satchel")
end

-- A drag or a wheel step has ended; a click on a thing ends a press just the same.
function public.OnRowMoved()
    local from = bv.obj.Get("satchel_row").scrollpos
    if from ~= shownFrom then
        shownFrom = from
        bv.dbg.Trace("mod_satchel: the satchel's row shows from cell " .. from)
    end
end
