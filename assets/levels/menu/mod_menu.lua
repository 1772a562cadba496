-- name=mod_menu
-- The main menu. The current player's saved game is loaded when the menu opens, so
-- that leaving the menu (which saves the level's game data) keeps it. A new player is
-- named in the shared name field (Enter or the New player button), or by number
-- ("Player 2") when nothing was typed; choosing another player saves the one playing
-- first. The players' page shows five rows at a time; its arrows turn to the others,
-- and it opens where the player playing now is. Delete deletes the player the page
-- shows as chosen, and nobody while the chosen one is on another page; the game then
-- makes the first player left current, but the page shows nobody chosen, and Delete
-- takes no click, until a player's row is clicked: the next click of a double-click,
-- or of a hurried player, deletes nobody else. A page a click opened, and the players'
-- page after a new player, take no click for the moment of a double-click: its second
-- click would act on what the first one showed. A row clicked meanwhile chooses nobody,
-- not even the player chosen before: Delete then deletes nobody until a row is clicked
-- again. After a list of players it could not read the game knows nobody, and the
-- menu says only that the players cannot be read: a list that is not JSON is kept
-- aside and a new one written, so players are made as ever, while a list that cannot
-- be read at all is left as it is and no player is made (the game could not keep
-- them). The menu learns which when a player asked for is not made, and says then
-- that none is made or kept; Play plays without one. A player may have any
-- name, the game's answers for nobody ("bg_error") too. The settings take effect at once and
-- are saved when their page is left; the game keeps them for the next start. The
-- strategy guide is read from its XML file and shown a page at a time.

local CLICK = "assets/sounds/click"
local GUIDE = "assets/levels/menu/guide.xml"
local HARBOUR = "assets/levels/harbour/mod_harbour"
local NAME_FIELD = "assets/shared/nameentry/mod_nameentry"
local NAME_X, NAME_Y = 300, 522

local PAGES = {"menu_main", "menu_profiles", "menu_options", "menu_guide_page"}
local PROFILE_ROWS = 5
-- Long enough for the second click of a double-click.
local REST = 0.5
-- What the profile manager answers, with no player current, after a list it could
-- not read.
local LIST_UNREADABLE = "bg_error"

local rows = {}          -- the names shown in the player rows
local chosen = nil       -- the player whom Delete deletes: chosen on the players' page
local firstRow = 1       -- the list's place of the player in the first row
local resting = nil      -- the page that takes no click yet: its buttons do nothing
local guidePages = {}    -- every page of the guide, each with its chapter's header
local guideHeading = ""
local guideIndex = 1
local noneKept = false   -- a new player was not made: the list of players cannot keep them

local function Trace(text)
    bv.dbg.Trace("mod_menu: " .. text)
end

-- The field shows its hint again for the next name.
local function ResetNameField()
    mod_nameentry.Attach("menu_profiles", NAME_X, NAME_Y, function(name)
        public.NewPlayer(name)
    end)
end

-- The page takes clicks again once the moment of a double-click is over; OnButton
-- drops them meanwhile. (Taking the page's input away would not do: the clicks that
-- arrive in one frame all reach the buttons the frame began with.)
local function Rest(page)
    resting = page
    bv.obj.Set("menu_rest_timer", {time = REST, playing = true})
end

-- The name field takes the keyboard only while the players' page is shown. A page
-- that a click opens rests first.
local function ShowPage(page, byClick)
    for _, name in ipairs(PAGES) do
        local on = name == page
        bv.obj.Set(name, {visible = on, input = on})
    end
    resting = nil
    if byClick then
        Rest(page)
    end
    if page == "menu_profiles" then
        ResetNameField()
    else
        mod_nameentry.Detach()
    end
    Trace("showing " .. page)
end

local function HasPlayer()
    return HasCurrentProfile()
end

local function ListUnreadable()
    return not HasPlayer() and GetCurrentProfile() == LIST_UNREADABLE
end

-- The current player's game data, or a fresh start for a player who has none yet.
local function LoadPlayer()
    if not LoadCurrentProfile() then
        bg_global = {}
    end
end

-- The line under the title shows the text; the log has what it reads.
local function SetPlayerLine(text, param0, param1)
    bv.obj.Set("menu_player", {text = text, param0 = param0, param1 = param1})
    Trace("the player line reads: " .. bv.strings.Get(text, param0, param1))
end

local function ShowPlayer()
    if HasPlayer() then
        SetPlayerLine("menu_player", GetCurrentProfile(), bg_global.hints_used or 0)
    elseif ListUnreadable() then
        SetPlayerLine(noneKept and "menu_players_none_kept" or "menu_players_unreadable")
    else
        SetPlayerLine("menu_no_player")
    end
end

-- The players' names, as a set.
local function TakenNames()
    local taken = {}
    for _, name in ipairs(GetProfileList()) do
        taken[name] = true
    end
    return taken
end

-- The first "Player <n>" that no profile has.
local function NewPlayerName()
    local taken = TakenNames()
    local number = 1
    while taken[bv.strings.Get("menu_new_player_name", number)] do
        number = number + 1
    end
    return bv.strings.Get("menu_new_player_name", number)
end

-- The player who plays now keeps their game; the new one starts afresh. A name that
-- is taken, or a new player whom the game cannot keep, chooses nobody (false).
local function ChoosePlayer(name, isNew)
    if HasPlayer() then
        SaveProfiles()
    end
    if isNew and not AddProfile(name) then
        if TakenNames()[name] then
            Trace("there is a player " .. name .. " already")
        else
            noneKept = true
            Trace("no player " .. name .. ": the players cannot be read, so none is kept")
        end
        return false
    end
    SetCurrentProfile(name)
    if isNew then
        bg_global = {}
    else
        LoadPlayer()
    end
    SaveProfiles()
    Trace("the player is " .. GetCurrentProfile())
    return true
end

-- The button takes clicks, or is greyed and takes none.
local function Enable(button, on)
    bv.obj.Set(button, {input = on, alp = on and 1 or 0.4})
end

-- Whether the page shows the chosen player.
local function ShowsChosen()
    for i = firstRow, firstRow + PROFILE_ROWS - 1 do
        if chosen ~= nil and rows[i] == chosen then
            return true
        end
    end
    return false
end

-- The rows from firstRow on, kept within the list.
local function ShowProfiles()
    rows = GetProfileList()
    local lastFirst = math.max(1, #rows - (#rows - 1) % PROFILE_ROWS)
    firstRow = math.min(math.max(1, firstRow), lastFirst)
    for i = 1, PROFILE_ROWS do
        local row = "menu_profile_" .. i
        local name = rows[firstRow + i - 1]
        bv.obj.Set(row, {visible = name ~= nil, input = name ~= nil,
                         color_b = name == chosen and 0.55 or 1.0})
        bv.obj.Set(row .. "_label", {text = name or ""})
    end
    local last = math.min(#rows, firstRow + PROFILE_ROWS - 1)
    bv.obj.Set("menu_profiles_count", {text = #rows > 0 and firstRow .. "–" .. last .. " / " .. #rows or ""})
    Enable("menu_profiles_up", firstRow > 1)
    Enable("menu_profiles_down", firstRow < lastFirst)
    Enable("menu_delete_player", ShowsChosen())
    ShowPlayer()
    Trace(#rows > 0 and "players " .. firstRow .. " to " .. last .. " of " .. #rows or "no players")
end

-- The page that holds the player's row.
local function TurnTo(name)
    for i, row in ipairs(GetProfileList()) do
        if row == name then
            firstRow = i - (i - 1) % PROFILE_ROWS
        end
    end
end

local function TurnPage(rowsOn)
    firstRow = firstRow + rowsOn
    ShowProfiles()
end

-- The player playing now becomes the one chosen on the page, when there is one.
local function ChooseCurrent()
    chosen = HasPlayer() and GetCurrentProfile() or nil
end

-- Only a chosen player whom the page shows is deleted, once: a click that comes before
-- another row is chosen (the second of a double-click) finds nobody chosen.
local function DeleteChosen()
    if not ShowsChosen() or chosen ~= GetCurrentProfile() then
        return
    end
    Trace("deleted the player " .. chosen)
    DeleteProfile(chosen)
    chosen = nil
    LoadPlayer()
    ShowProfiles()
end

local function Percent(channel)
    return math.floor(GetSoundVolume(channel) * 100 + 0.5) .. "%"
end

local function ShowSettings()
    bv.obj.Set("menu_music_value", {text = Percent("soundtrack")})
    bv.obj.Set("menu_sounds_value", {text = Percent("sfx")})
    bv.obj.Set("menu_brightness_value", {text = string.format("%.1f", GetGamma())})
    bv.obj.Set("menu_fullscreen_label", {text = GetFullScreen() and "menu_on" or "menu_off"})
end

local function TraceSettings()
    Trace(string.format("music %s, sounds %s, brightness %.1f, full screen %s", Percent("soundtrack"),
                        Percent("sfx"), GetGamma(), GetFullScreen() and "on" or "off"))
end

-- Volumes move in tenths, kept between silence and full; brightness likewise
-- between half and one and a half.
local function Step(value, step, low, high)
    return math.max(low, math.min(high, math.floor((value + step) * 10 + 0.5) / 10))
end

local function ChangeVolume(channel, step)
    SetSoundVolume(channel, Step(GetSoundVolume(channel), step, 0, 1))
    Trace(string.format("%s volume %.1f", channel, GetSoundVolume(channel)))
end

local function ChangeBrightness(step)
    SetGamma(Step(GetGamma(), step, 0.5, 1.5))
    Trace(string.format("brightness %.1f", GetGamma()))
end

local function ReadGuide()
    guidePages = {}
    local guide = GetStrategyGuide(GUIDE)
    if not guide then
        return
    end
    guideHeading = guide.toc.header or ""
    for _, chapter in ipairs(guide.chapters) do
        for _, page in ipairs(chapter.pages) do
            local image = page.images[1]
            -- The guide marks its line breaks "&nl&"; the font breaks lines at "\n".
            local text = (page.text or ""):gsub("&nl&", "\n")
            guidePages[#guidePages + 1] = {header = chapter.header or "", text = text, picture = image and image.src}
        end
    end
end

local function ShowGuidePage(index)
    local page = guidePages[index]
    if not page then
        return
    end
    guideIndex = index
    bv.obj.Set("menu_guide_heading", {text = guideHeading})
    bv.obj.Set("menu_guide_chapter", {text = page.header})
    bv.obj.Set("menu_guide_text", {text = page.text})
    bv.obj.Set("menu_guide_picture", {visible = page.picture ~= nil, res = page.picture})
    bv.obj.Set("menu_guide_count", {text = index .. " / " .. #guidePages})
    bv.obj.Set("menu_guide_previous", {input = index > 1, alp = index > 1 and 1 or 0.4})
    bv.obj.Set("menu_guide_next", {input = index < #guidePages, alp = index < #guidePages and 1 or 0.4})
    Trace("guide page " .. index .. " of " .. #guidePages .. ": " .. page.header)
end

local function Play()
    if not HasPlayer() then
        ChoosePlayer(NewPlayerName(), true)
    end
    Trace("off to the harbour")
    SwitchLevel(HARBOUR, "mod_harbour.Init()")
end

local ACTIONS = {
    menu_play = Play,
    menu_players = function()
        ChooseCurrent()
        firstRow = 1
        TurnTo(chosen)
        ShowProfiles()
        ShowPage("menu_profiles", true)
    end,
    menu_settings = function()
        ShowSettings()
        ShowPage("menu_options", true)
        TraceSettings()
    end,
    menu_guide = function()
        ShowPage("menu_guide_page", true)
        ShowGuidePage(1)
    end,
    menu_quit = Quit,
    menu_new_player = function()
        public.NewPlayer(mod_nameentry.GetName())
        Rest("menu_profiles")
    end,
    menu_delete_player = DeleteChosen,
    menu_profiles_up = function() TurnPage(-PROFILE_ROWS) end,
    menu_profiles_down = function() TurnPage(PROFILE_ROWS) end,
    menu_music_down = function() ChangeVolume("soundtrack", -0.1) ShowSettings() end,
    menu_music_up = function() ChangeVolume("soundtrack", 0.1) ShowSettings() end,
    menu_sounds_down = function() ChangeVolume("sfx", -0.1) ShowSettings() end,
    menu_sounds_up = function() ChangeVolume("sfx", 0.1) ShowSettings() end,
    menu_brightness_down = function() ChangeBrightness(-0.1) ShowSettings() end,
    menu_brightness_up = function() ChangeBrightness(0.1) ShowSettings() end,
    menu_fullscreen = function()
        SetFullScreen(not GetFullScreen())
        ShowSettings()
    end,
    menu_guide_previous = function() ShowGuidePage(guideIndex - 1) end,
    menu_guide_next = function() ShowGuidePage(guideIndex + 1) end,
    menu_profiles_back = function() ShowPlayer() ShowPage("menu_main", true) end,
    menu_options_back = function()
        SaveSettings()
        Trace("settings saved")
        ShowPage("menu_main", true)
    end,
    menu_guide_back = function() ShowPage("menu_main", true) end,
}

function public.Init()
    bv.strings.Load("assets/levels/menu/menu_strings")
    bv.obj.Attach("menu_scene", "bg_level_internal")
    for _, page in ipairs(PAGES) do
        bv.obj.Attach(page, "bg_interface_internal")
    end
    bv.mod.Load(NAME_FIELD)
    LoadPlayer()
    ReadGuide()
    ShowPlayer()
    bv.obj.Set("menu_version", {text = "menu_version", param0 = ConfigGetProjectVersion()})
    ShowPage("menu_main")
    bv.msg.Send("Command_Level_CanShowLoading", {visible = true})
    if HasPlayer() then
        Trace("the menu is open for " .. GetCurrentProfile() .. " (hints used: " .. (bg_global.hints_used or 0) .. ")")
    elseif ListUnreadable() then
        Trace("the menu is open, the players cannot be read")
    else
        Trace("the menu is open, no player yet")
    end
end

-- The level takes clicks once its loading overlay has faded.
function public.OnReady()
    Trace("the menu takes clicks")
end

function public.OnRested()
    if resting then
        Trace(resting .. " takes clicks")
        resting = nil
    end
end

-- A player of the name typed; by number when the field holds nothing of its own. The
-- page turns to the new player's row.
function public.NewPlayer(typed)
    local name = typed
    if name == "" or name == bv.strings.Get("nameentry_hint") then
        name = NewPlayerName()
    end
    if ChoosePlayer(name, true) then
        ChooseCurrent()
        TurnTo(chosen)
    end
    ResetNameField()
    ShowProfiles()
end

function public.OnButton(button)
    local row = button:match("^menu_profile_(%d+)$")
    if resting then
        -- The player meant another player than the one chosen: Delete must not take that one.
        if row and chosen ~= nil then
            Trace("a row clicked while " .. resting .. " rests chooses nobody")
            chosen = nil
            ShowProfiles()
        end
        return
    end
    PlaySfx(CLICK, false)
    if row then
        local name = rows[firstRow + tonumber(row) - 1]
        if name and not (HasPlayer() and name == GetCurrentProfile()) then
            ChoosePlayer(name, false)
        end
        ChooseCurrent()
        ShowProfiles()
        return
    end
    local action = ACTIONS[button]
    if action then
        action()
    end
end
