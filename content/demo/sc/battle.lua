-- The demo's battle scene: the battle field inside the camera parallax
-- node, with two rows of scenery that the battle splices as the army
-- marches on. The camera rides the army and the parallax node pans the
-- scene to keep it centred; the scene opens with a zoom out.

local function say(...)
    print("[battle]", ...)
end

if not (Scene and CRVParallaxNode and RVBattleField and Sprite and Director) then
    say("the battle classes are not registered; no battle scene")
    return
end

local director = Director()
local width, height = director:getWinSize()

local scene = Scene()

-- The sky stays behind the moving scene.
local sky = LayerGradient(40, 70, 130, 255, 170, 200, 230, 255, 0, -1)
sky:setContentSize(width, height)
scene:addChild(sky, -10)

local camera = CRVParallaxNode()
scene:addChild(camera)

-- Scenery pieces: layer 0 are far hills at half the scene's speed, layer 1
-- the ground that moves with the field. Their tags "gb<layer>_<piece>" are
-- what the battle looks for. Each row starts one piece left of the origin:
-- the piece the army has just passed is then off screen when the battle
-- moves it to the front of its row.
local function addPieces(layer, file, pieceWidth, ratio, y, z)
    for i = 0, 2 do
        local piece = Sprite("battle/" .. file .. "_" .. i .. ".png")
        piece:setAnchorPoint(0, 0)
        piece:setStringTag("gb" .. layer .. "_" .. i)
        camera:addChild(piece, z, ratio, 1, (i - 1) * pieceWidth, y)
    end
end
addPieces(0, "hills", 1366, 0.5, 200, -3)
addPieces(1, "ground", 1366, 1, 0, -2)

-- The battle's HUD layer: the battle puts its quick-time button here.
local hud = Layer()
scene:addChild(hud, 20)
g_GameUILayer = hud

local field = RVBattleField()
field:_Lua_LoadMap("map/battle_demo.tmx")
camera:addChild(field, 0)
-- The template of the units' HP bars: a dark back with the red (tag 1,
-- the player's side) and green (tag 2, the others) bars, left to right.
-- Its frames come with the units' armature sheet (map/general).
if Sprite and ProgressTimer then
    local bar = Sprite("LifeBarBack.png")
    local w, h = bar:getContentSize()
    for tag, frame in ipairs({"LifeBarRed.png", "LifeBarGreen.png"}) do
        local timer = ProgressTimer(frame, "lr")
        timer:setTag(tag)
        timer:setPercentage(100)
        timer:setPosition(w / 2, h / 2)
        timer:setIsVisible(false)
        bar:addChild(timer)
    end
    -- The HUD keeps it, out of sight: the bars copy it while the battle
    -- lasts, and the battle's end lets it go with the scene.
    local shelf = Layer()
    shelf:setIsVisible(false)
    hud:addChild(shelf)
    shelf:addChild(bar)
    sBattleLifeBar = bar
end

-- The battle's HUD comes from the scene file ui/battle_hud.dwq (made with
-- the scene fixture writer), built into the HUD layer over the next frames;
-- its named nodes become globals: the wake-button panel lBattleSkill with
-- the heroes' wake buttons (tags 1 and 2) and the dispatch buttons, the
-- equipment bar s9EquipBottom, the leadership panel, and the boss bar
-- sBloodReservoir in bossBarPanel. The battle starts once it is built,
-- since the battle field takes the panel and the bars as it starts.
local function lookOf(button)
    local look = {}
    function look.InitSkillButton(self, hero, tag) say("wake button " .. tag .. " for hero " .. hero) end
    function look.SetSkillButtonNormal(self, tag) end
    function look.SetSkillButtonGray(self, tag) end
    function look.SetSkillButtonLighten(self, tag) say("wake button " .. tag .. " is lit") end
    function look.SetSkillButtonClock(self, tag, seconds) end
    return look
end

-- The leadership count: the points left for dispatching troops, in the
-- atlas font fonts/LeadershipNum.png (cells of 21 x 26 from '0', made with
-- the font fixture writer), and the battle's maximum beside it. The battle
-- calls updateLeaderShip(maximum, current) as it starts and whenever the
-- count changes.
local function showLeaderShip(panel)
    local current = LabelAtlas("0", "fonts/LeadershipNum.png", 21, 26, "0")
    current:setPosition(36, 0)
    panel:addChild(current)
    local maximum = LabelAtlas("0", "fonts/LeadershipNum.png", 21, 26, "0")
    maximum:setScaleX(0.6)
    maximum:setScaleY(0.6)
    maximum:setPosition(92, 0)
    panel:addChild(maximum)
    leaderShipLabel = current
    leaderShipSeen = {}
    function updateLeaderShip(most, now)
        current:setString(tostring(now))
        maximum:setString(tostring(most))
        if leaderShipSeen[now] == nil then
            leaderShipSeen[now] = true
            say("leadership " .. now .. " of " .. most)
        end
    end
end

-- What the battle tells the script: its callbacks on the battle field's
-- callback object.
battleEvents = {}
function battleEvents.updateLeaderShip(self, most, now)
    if updateLeaderShip then updateLeaderShip(most, now) end
end
function battleEvents.warning(self)
    say("the boss is coming")
    if bossBarPanel then bossBarPanel:setIsVisible(true) end
end
function battleEvents.showFieldBlood(self, show, value)
    if bossBarPanel then bossBarPanel:setIsVisible(show) end
end
function battleEvents.showBossBloodIcon(self, armature) say("boss bar for " .. tostring(armature)) end
function battleEvents.showDispatchNumLimit(self, limit) say("dispatch limit " .. limit) end
function battleEvents.onLevelComplete(self)
    battleResult = "victory"
    say("victory: the battle is won")
    showBattleEndScreen("VICTORY")
end
function battleEvents.onLevelOver(self)
    battleResult = "defeat"
    say("defeat: the battle is lost")
    showBattleEndScreen("DEFEAT")
end

-- The end screen (ui/battle_end.dwq, made with the scene fixture writer):
-- the result over the battle's damage statistics, which the battle field
-- gives as five tables (LuaGetDamageStatistic): the damage by the
-- player's heroes (by "HeroID"), by the player's troops (by
-- "ArmyTypeID"), by the enemies' heroes and bosses and by their other
-- units (both by their group-member ids), and the dispatches by dispatch
-- button tag. Each section lists its rows by key, a name in the plot font
-- (capitals) and the number in the score font (digits); every row is also
-- printed. At most twelve rows fit.
local statisticNames = {
    {"HEROES", {[1] = "GUAN YU", [2] = "ZHANG FEI"}},
    {"TROOPS", {[11] = "SPEARMEN", [12] = "ARCHERS", [13] = "RIDERS"}},
    {"ENEMY HEROES", {[105] = "THUNDER DRAGON"}},
    {"ENEMY TROOPS", {[101] = "GUARDS", [102] = "RAIDERS", [103] = "TOWER", [104] = "CITADEL"}},
    {"DISPATCHED", {[7] = "SPEARMEN", [8] = "ARCHERS", [9] = "RIDERS"}},
}
local endRowsMost = 12

function showBattleEndScreen(result)
    if not (field.LuaGetDamageStatistic and loadLevelFile and LabelBMFont) then return end
    local tables = {field:LuaGetDamageStatistic()}
    endScreen = {}
    loadLevelFile("ui/battle_end.dwq", hud, "", "endScreen")
    if not (endScreen.title and endScreen.rows) then return end
    endScreen.title:setString(result)
    say("end screen: " .. result)
    local shown = 0
    for section, entry in ipairs(statisticNames) do
        local title, names = entry[1], entry[2]
        local keys = {}
        for key in pairs(tables[section] or {}) do keys[#keys + 1] = key end
        table.sort(keys)
        for _, key in ipairs(keys) do
            local name = title .. " " .. (names[key] or ("NO " .. key))
            local value = tables[section][key]
            say("statistics: " .. name .. " " .. value)
            if shown < endRowsMost then
                local label = LabelBMFont(name, "fonts/plot.fnt")
                label:setAnchorPoint(0, 0.5)
                label:setPosition(0, -26 * shown)
                endScreen.rows:addChild(label)
                local number = LabelBMFont(tostring(value), "fonts/score.fnt")
                number:setAnchorPoint(1, 0.5)
                number:setPosition(540, -26 * shown)
                endScreen.rows:addChild(number)
                shown = shown + 1
            end
        end
    end
end

-- The potion cards of the HUD (potionShield and potionSoul, "RVMagicSprite"
-- elements of the scene file): dragged from the card onto the field (the
-- drop area, the HUD's child 10000 with its area 1000), a card's potion
-- acts on the player's units under the drop, then every card of its kind
-- cools down. initPotion(kind, power, times, scope, cooldown, frame): the
-- shield (kind 2) takes 30 off each hit for 8 s, the soul link (kind 3)
-- shares the hits among up to six units for 8 s; both cover a scope of
-- 1600 (a box about half the screen across, wide enough for the whole
-- army) and cool down for 12 s; the frame is the picture that follows the
-- finger.
local function setUpPotionCards()
    if not (potionShield and potionSoul) then return end
    potionShield:initPotion(2, 30, 8, 1600, 12, "ui_potion02.png")
    potionSoul:initPotion(3, 0, 8, 1600, 12, "ui_potion03.png")
end
function battleEvents.setUsePotions(self, kind)
    say("potion " .. kind .. " used")
end

-- Starts the battle (below), once the HUD is built.
local startBattle = nil

function onBattleHudLoaded()
    for tag, button in ipairs({wakeButton1, wakeButton2}) do
        button:setCallbackLuaObject(lookOf(button))
    end
    for _, each in ipairs({{dispatchColumn, "2"}, {dispatchArchers, "3"}, {dispatchRiders, "4"}}) do
        each[1]:setLeaderShipForBuild(each[2])
    end
    if LabelAtlas then showLeaderShip(leaderShipPanel) end
    setUpPotionCards()
    say("battle HUD loaded from ui/battle_hud.dwq")
    startBattle()
end

-- The level data: the player's army, the groups ahead and their drops,
-- the three tables the level data fixture writer makes from conf/level.txt
-- (read as the level's test tables).
startBattle = function()
    field:setCallbackLuaObject(battleEvents)
    field:setSendTroops("null", true)
    field:setLevelData("null", true)
    field:setDropData("null", true)
    -- The story battle plays its opening plot (sc/plot/drama_demo.lua) on
    -- the plot's HUD nodes before the battle starts.
    local dramaName, dramaOn = "", false
    if demoStory then
        dofile(ZRN_GetPathWithFileName("sc/plot/plot_hud.lua"))
        dramaName, dramaOn = "demo", true
    end
    field:_Lua_StartGame(1, 1, 1, dramaName, 0, dramaOn)
    say("battle started: " .. tostring(field:isGaming()))
end

-- The opening zoom: from close up back to the normal scale, about the
-- bottom centre of the screen.
camera:SetScaleCenterInScreen(0.5, 0)
camera:SetScale(1.25)
camera:ScaleSceneTo(1.0, 2.5)

-- The battle's banner: a rounded panel with a rim whose gold gap marks
-- the stage. On the first look a tutorial highlight circles it; a tap on
-- the banner (the only place the overlay lets through) dismisses it.
local banner = nil
if LayerColorRoundRect then
    banner = LayerColorRoundRect(20, 30, 60, 200, 300, 56)
    banner:setAnchorPoint(0, 0)
    banner:setRoundRadius(18)
    banner:showBorder(230, 230, 240, 255, 3)
    banner:addAGapOnBorder(1, 110, 190, 240, 190, 60, 255)
    banner:setPosition(width / 2 - 150, height - 90)
    banner:setLuaTouchName("battleBanner")
    scene:addChild(banner, 10)
end

function onTouchEnd_battleBanner()
    if KGuide_RemoveHighlight then
        KGuide_RemoveHighlight()
        KGuide_DeletePromptBox()
        say("tutorial dismissed")
    end
end

-- Kept for whoever wants to look at the scene while it runs.
battleScene = { camera = camera, field = field, banner = banner }

-- The battle comes in through a fade from the title.
if TransitionFade then
    director:replaceScene(TransitionFade(0.5, scene))
else
    director:replaceScene(scene)
end
if banner and KGuide_SetHighlight and not demoStory then
    KGuide_SetHighlight(banner, 2.8, 0, 20, -10, 1, 0, 0)
    KGuide_ShowPromptBox(banner, 1)
    say("tutorial shown")
end
director:release()
director = nil
say("battle scene shown")

-- The HUD's pictures are taken into the texture cache first (the units'
-- sheet is there since the title), so that its sheets are at hand at once
-- and the HUD is built in the same frames on every run: injected input
-- keyed by frame then meets the same battle.
for _, picture in ipairs({"ui/hud.png", "map/general.png"}) do Sprite(picture) end
loadLevelFileAsync("ui/battle_hud.dwq", hud, "onBattleHudLoaded")
