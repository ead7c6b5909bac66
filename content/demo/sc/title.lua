-- The demo's title screen. Its layout (the backdrop, the title band, the
-- score counter, the name box's panel and the start and list buttons)
-- comes from the scene file ui/title.dwq, made with the scene fixture
-- writer; this script adds what moves: the band's entrance, two animated
-- generals, a filling ring, the commander's name box, and the buttons'
-- callbacks (the start button leads to the battle).

local function say(...)
    print("[title]", ...)
end

if not (Scene and LayerGradient and Director and loadLevelFile) then
    say("the UI classes are not registered; no title screen")
    return
end

local director = Director()
local width, height = director:getWinSize()

local scene = Scene()

-- The buttons' touch callbacks are looked up as the scene enters.
function onTouchEnd_titleStart() onTitleStart(1) end
function onTouchEnd_titleList() onTitleList(1) end
-- The story button starts the same battle after its opening plot.
function onTouchEnd_titleStory()
    demoStory = true
    onTitleStart(1)
end

-- The layout, built at once; its named nodes go into titleScreen.
titleScreen = {}
function onTitleScreenLoaded()
    say("title screen loaded from ui/title.dwq: " .. (titleScreen.startButton and "start button" or "no start button"))
end
loadLevelFile("ui/title.dwq", scene, "onTitleScreenLoaded", "titleScreen")
local band = titleScreen.band
local bandX, bandY = band:getPosition()
-- The band drops in from above and settles with a little overshoot.
if MoveBy and EaseBackOut then
    band:setPosition(bandX, bandY + 200)
    band:runAction(EaseBackOut():create(MoveBy():create(0.6, 0, -200)))
end

-- The band unrolls to its width (eased out where the eases are there);
-- a script timer notes when it is in and then ticks once a second.
titleTicks = 0
if ContentSizeTo then
    local bandWidth, bandHeight = band:getContentSize()
    band:setContentSize(0, bandHeight)
    local unroll = ContentSizeTo():create(0.8, bandWidth, bandHeight)
    if EaseOut then
        local ok, eased = pcall(function() return EaseOut():create(unroll, 2) end)
        if ok and eased then unroll = eased end
    end
    band:runAction(unroll)
end
if Schedule then
    function onTitleBandIn() say("title band in") end
    function onTitleTick() titleTicks = titleTicks + 1 end
    Schedule():scheduleOnce("onTitleBandIn", 0.8)
    titleTimer = Schedule():schedule("onTitleTick", 1)
end

-- The band's caption and flag bearer come from a scene file
-- (ui/title_banner.dwq, made with the scene fixture writer), built into
-- the band over the next frames; its named nodes go into titleBanner.
if loadLevelFileAsync then
    titleBanner = {}
    function onTitleBannerLoaded()
        say("title banner loaded: " .. titleBanner.caption:getString())
    end
    loadLevelFileAsync("ui/title_banner.dwq", band, "onTitleBannerLoaded", "titleBanner")
end

-- Two generals: armature sprites of the configuration item "General"
-- (its armature resource map/general.*, made with the armature fixture
-- writer). One marches on the spot with a sparkle on his spear tip, the
-- other, facing him, strikes again and again.
if ArmSprite then
    local marcher = ArmSprite("General")
    marcher:setPosition(width * 0.72, height * 0.1)
    marcher:setScaleX(2.5)
    marcher:setScaleY(2.5)
    marcher:_Lua_playAnimation("Walk")
    scene:addChild(marcher, 1)
    local striker = ArmSprite("General")
    striker:setPosition(width * 0.9, height * 0.1)
    striker:setScaleX(-2.5)
    striker:setScaleY(2.5)
    striker:_Lua_playAnimation("Swing")
    scene:addChild(striker, 1)
    say("generals: walk " .. marcher:_lua_getAnimationTime("Walk") .. " s, swing " ..
        striker:_lua_getAnimationTime("Swing") .. " s")
end

-- A ring that fills clockwise while the title comes up: a radial progress
-- timer over the flag bearer's picture, driven by a progress action.
if ProgressTimer and ProgressTo and ZRN_GetPathWithFileName then
    local ring = ProgressTimer(ZRN_GetPathWithFileName("Flagman.png"), "cw")
    ring:setScaleX(6)
    ring:setScaleY(6)
    ring:setPosition(bandX - 80, bandY + 60)
    scene:addChild(ring, 1)
    local fill = ProgressTo()
    fill:initWithDuration(2, 100)
    ring:runAction(fill)
    fill:release()
end

-- The commander's name: an edit box over the layout's dark panel; a tap on
-- it takes the keyboard's text.
local nameBox = nil
if EditBox then
    local panelX, panelY = titleScreen.namePanel:getPosition()
    local panelWidth, panelHeight = titleScreen.namePanel:getContentSize()
    nameBox = EditBox()
    nameBox:setContentSize(panelWidth, panelHeight)
    nameBox:setPosition(panelX + panelWidth / 2, panelY + panelHeight / 2)
    scene:addChild(nameBox, 1)
end

-- The score counter: the layout's bitmap-font label (fonts/score.fnt, made
-- with the font fixture writer) counts up from 0 and gains 100 a tap.
titleScore = 0
local score = titleScreen.score
if score and LabelNumberCountAction then
    score:runAction(LabelNumberCountAction():create(2, 0, 500))
    if FadeIn and EaseSineOut then
        score:runAction(EaseSineOut():create(FadeIn():create(0.8)))
    end
    titleScore = 500
end

titleTaps = 0

-- The start button's callback.
function onTitleStart(tag)
    titleTaps = titleTaps + 1
    say("start tapped (" .. titleTaps .. ")")
    if score then
        score:setString(tostring(titleScore + 100 * titleTaps))
        say("score " .. score:getString())
    end
    if nameBox then
        local name, length = nameBox:getTextWithLen()
        if length > 0 then
            say("commander: " .. name)
        end
    end
    -- The first tap starts the battle.
    if titleTaps == 1 then
        if titleTimer then titleTimer:stop() end
        dofile(ZRN_GetPathWithFileName("sc/battle.lua"))
    end
end

-- The list button opens the list screen.
function onTitleList(tag)
    dofile(ZRN_GetPathWithFileName("sc/list.lua"))
end

director:replaceScene(scene)
-- The facade is the script's own; the engine director lives on.
director:release()
director = nil
say("title screen shown")
