-- The demo's main script. The library runs it once, on the third logic
-- step after launch; from then on scripts drive the screens.

local function say(...)
    print("[demo]", ...)
end

-- Every script error and every failed check of the library arrives here.
KDebug = KDebug or {}
errorsSeen = 0
function KDebug.SystemErrorLog(message)
    errorsSeen = errorsSeen + 1
    say("SystemErrorLog #" .. errorsSeen .. ": " .. tostring(message))
    return message
end

say("main script started")
say("command line: '" .. tostring(g_strWin32CommandLine) .. "'")

-- The JSON and bit modules of the main state.
local encoded = cjson.encode({ hero = "Guan Yu", level = 3 })
local decoded = cjson.decode(encoded)
say("cjson round trip: " .. decoded.hero .. " level " .. decoded.level)
say("bit.band(0x5a, 0x0f) = " .. bit.band(0x5a, 0x0f) .. ", bit.lshift(1, 10) = " .. bit.lshift(1, 10))

-- Called by the library when the application goes to the background and
-- comes back.
pauses = 0
function OnDevicePause()
    pauses = pauses + 1
    say("device paused (" .. pauses .. ")")
    if pauses == 1 and ZRN_IsXmlValid then
        -- A failed check inside the library also reaches SystemErrorLog.
        say("checking a missing XML file: " .. tostring(ZRN_IsXmlValid("map/no_such_file.xml")))
    elseif pauses == 2 then
        -- A script error in a callback reaches SystemErrorLog and the game goes on.
        local army = nil
        say(army.name)
    end
end

resumes = 0
function OnDeviceUnpause()
    resumes = resumes + 1
    say("device resumed (" .. resumes .. ")")
    if resumes == 2 and ZRN_HotUpdate then
        -- The game restarts itself in place: the next frame tears the
        -- main state down and "sc/hotUpdate.sc" brings the game up again,
        -- which runs this script anew three steps later.
        say("restarting through the hot update")
        ZRN_HotUpdate()
    end
end

-- Called first when the application exits.
function onSystemExit()
    say("exiting after " .. errorsSeen .. " reported errors")
end

-- The title music through the audio facade.
if loadBackgroundMusic and playBackgroundMusic then
    loadBackgroundMusic("event:/Music/Title")
    playBackgroundMusic("event:/Music/Title")
end

-- The script classes of the main state.
local present = {}
for _, name in ipairs({ "Director", "Scene", "Sprite", "Button", "Menu", "ProgressTimer", "EditBox",
                        "Scale9Sprite", "RVBattleField", "CRVParallaxNode",
                        "ProtoRPC", "Math", "CRVSoundCatch" }) do
    present[#present + 1] = name .. (_G[name] and "" or " (missing)")
end
say("script classes: " .. table.concat(present, ", "))

-- Device, online parameters, login and analytics.
dofile(ZRN_GetPathWithFileName("sc/platform.lua"))

-- The title screen with its start button; its first tap starts the
-- battle scene ("sc/battle.lua").
dofile(ZRN_GetPathWithFileName("sc/title.lua"))

say("main script done")
