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

-- The battle's HUD buttons. The wake-button panel "lBattleSkill": its
-- child with tag 1 is the wake button of the army's first hero (hidden until
-- a hero takes it), with places for the hero's HP and fury bars; its hooks
-- tell what the button looks like now. Beside it the dispatch button sends
-- one more soldier of the column for 2 leadership points, greyed out while
-- the battle has fewer.
if CRVWakeButton and CRVDispatch and Layer then
    local skills = Layer()
    hud:addChild(skills, 2)
    lBattleSkill = skills
    local wake = CRVWakeButton()
    wake:setTag(1)
    wake:setContentSize(72, 72)
    wake:setPosition(width - 140, 90)
    wake:setIsVisible(false)
    local face = Sprite("WakeButton.png")
    face:setPosition(36, 36)
    wake:addChild(face, -1)
    for _, place in ipairs({{"LifeBarPos", 14}, {"FuryPos", 4}}) do
        local spot = Layer()
        spot:setStringTag(place[1])
        spot:setPosition(36, place[2])
        wake:addChild(spot, 1)
    end
    local look = {}
    function look.InitSkillButton(self, hero, tag) say("wake button " .. tag .. " for hero " .. hero) end
    function look.SetSkillButtonNormal(self, tag) face:setColor(255, 255, 255) end
    function look.SetSkillButtonGray(self, tag) face:setColor(110, 110, 110) end
    function look.SetSkillButtonLighten(self, tag)
        face:setColor(255, 230, 120)
        say("wake button " .. tag .. " is lit")
    end
    function look.SetSkillButtonClock(self, tag, seconds) end
    wake:setCallbackLuaObject(look)
    skills:addChild(wake, 0, 1)

    local dispatch = CRVDispatch("WakeButton.png")
    dispatch:setStringTag("TroopColumn")
    dispatch:setTag(7)
    dispatch:setScaleX(0.8)
    dispatch:setScaleY(0.8)
    dispatch:setPosition(width - 240, 90)
    dispatch:setLeaderShipForBuild("2")
    skills:addChild(dispatch)
end

-- The equipment bar "s9EquipBottom" the drops fly into: its icon 2 takes
-- the gold, icon 1 everything else; label 3 shows the other drops' total
-- and label 4 the gold, counting up.
if LabelBMFont then
    local bar = Layer()
    bar:setPosition(40, height - 60)
    hud:addChild(bar, 3)
    local gold = Sprite("ui_tongbi.png")
    gold:setPosition(20, 20)
    bar:addChild(gold, 0, 2)
    local other = Sprite("Shadow.png")
    other:setPosition(140, 20)
    bar:addChild(other, 0, 1)
    for tag, x in pairs({[4] = 50, [3] = 170}) do
        local count = LabelBMFont("0", "fonts/score.fnt")
        count:setPosition(x, 20)
        bar:addChild(count, 0, tag)
    end
    s9EquipBottom = bar
end

-- The leadership count: the points left for dispatching troops, in the
-- atlas font fonts/LeadershipNum.png (cells of 21 x 26 from '0', made with
-- the font fixture writer), and the battle's maximum beside it. The battle
-- calls updateLeaderShip(maximum, current) as it starts and whenever the
-- count changes.
if LabelAtlas then
    local panel = Layer()
    panel:setPosition(40, height - 120)
    hud:addChild(panel, 3)
    local current = LabelAtlas("0", "fonts/LeadershipNum.png", 21, 26, "0")
    panel:addChild(current)
    local maximum = LabelAtlas("0", "fonts/LeadershipNum.png", 21, 26, "0")
    maximum:setScaleX(0.6)
    maximum:setScaleY(0.6)
    maximum:setPosition(56, 0)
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

-- The level data: the player's army, the groups ahead and their drops,
-- the three tables the level data fixture writer makes from conf/level.txt
-- (read as the level's test tables).
field:setSendTroops("null", true)
field:setLevelData("null", true)
field:setDropData("null", true)
-- The story battle plays its opening plot (sc/plot/drama_demo.lua) on the
-- plot's HUD nodes before the battle starts.
local dramaName, dramaOn = "", false
if demoStory then
    dofile(ZRN_GetPathWithFileName("sc/plot/plot_hud.lua"))
    dramaName, dramaOn = "demo", true
end
field:_Lua_StartGame(1, 1, 1, dramaName, 0, dramaOn)
say("battle started: " .. tostring(field:isGaming()))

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
