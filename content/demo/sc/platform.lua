-- The platform services a script can use: the device's answers, the
-- online parameters, the login bridge in its offline ("local") mode and
-- the analytics bridge.

local function say(...)
    print("[demo]", ...)
end

say("device locale: " .. ZRN_Device_Locale() .. ", language: " .. ZRN_Device_Language())
say("package version: " .. ZRN_App_BundleVersion() .. ", device id: " .. #ZRN_Device_UUID() .. " characters")

-- The online parameters live in the save folder and are read once at
-- launch; this demo has no parameter server, so its first start seeds the
-- folder with the packaged file, which the next launch reads.
local motd = ZRN_OnlineConfig_getValue("motd")
if motd then
    say("online parameters: motd '" .. motd .. "', gift " .. ZRN_OnlineConfig_getValue("giftGold", 0))
else
    local seeded = ZRN_CopyFile("conf/onlineParam.dwq", ZRN_GetSaveFilePath() .. "/onlineParam.dwq")
    say("online parameters: none yet (default gift " .. ZRN_OnlineConfig_getValue("giftGold", 50) ..
        "); seeded for the next launch: " .. tostring(seeded))
end

-- An offline login: the result arrives at once, with the device id as the
-- session id (an identifier, not a credential).
local user = ProtocolUser_shared()
local login = {}
function login:onResult(code, message)
    say("login result " .. code .. ", session id matches the device id: " ..
        tostring(message.sessionid == ZRN_Device_UUID()))
end
user:loadSDK("local")
user:setActionListener(login, "onResult")
user:login()
say("logged in: " .. tostring(user:isLogined()))

-- No analytics plugin is offered here: the calls are skipped.
ProtocolAnalytics_shared():startLevel("title")
