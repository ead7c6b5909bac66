-- The demo's title screen, built from the script classes: a gradient
-- backdrop, a title band, two animated generals, a filling ring, the
-- commander's name box, a score counter and a start menu that leads to
-- the battle.

local function say(...)
    print("[title]", ...)
end

if not (Scene and LayerGradient and Menu and MenuItemSprite and Director) then
    say("the UI classes are not registered; no title screen")
    return
end

local director = Director()
local width, height = director:getWinSize()

local scene = Scene()

local backdrop = LayerGradient(20, 24, 60, 255, 90, 30, 20, 255, 0, -1)
backdrop:setContentSize(width, height)
scene:addChild(backdrop)

local band = LayerGradient(180, 140, 40, 255, 120, 70, 10, 255, 1, 0)
band:setContentSize(width * 0.6, 120)
band:setPosition(width * 0.2, height * 0.62)
scene:addChild(band)
-- The band drops in from above and settles with a little overshoot.
if MoveBy and EaseBackOut then
    band:setPosition(width * 0.2, height * 0.62 + 200)
    band:runAction(EaseBackOut():create(MoveBy():create(0.6, 0, -200)))
end

-- The band unrolls to its width (eased out where the eases are there);
-- a script timer notes when it is in and then ticks once a second.
titleTicks = 0
if ContentSizeTo then
    band:setContentSize(0, 120)
    local unroll = ContentSizeTo():create(0.8, width * 0.6, 120)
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
    ring:setPosition(width * 0.2 - 80, height * 0.62 + 60)
    scene:addChild(ring, 1)
    local fill = ProgressTo()
    fill:initWithDuration(2, 100)
    ring:runAction(fill)
    fill:release()
end

-- The commander's name: an edit box over a dark panel; a tap on it takes
-- the keyboard's text.
local nameBox = nil
if EditBox then
    nameBox = EditBox()
    nameBox:setContentSize(360, 60)
    nameBox:setPosition(width / 2, height / 2 - 140)
    local panel = LayerGradient(30, 30, 40, 255, 10, 10, 20, 255, 0, -1)
    panel:setContentSize(360, 60)
    nameBox:addChild(panel, -1)
    scene:addChild(nameBox, 1)
end

-- The start menu: one sprite item with a coloured face (gold while
-- pressed), so that it needs no image to be seen and touched.
local face = LayerGradient(60, 160, 60, 255, 20, 90, 20, 255, 0, -1)
face:setContentSize(300, 100)
local pressedFace = LayerGradient(230, 190, 40, 255, 160, 110, 10, 255, 0, -1)
pressedFace:setContentSize(300, 100)
local start = MenuItemSprite(face, pressedFace, "onTitleStart")
scene:addChild(Menu(start), 1)

-- The item's caption on both faces, in a TTF label (any font name that
-- is not a font file draws with the default TrueType font).
if LabelTTF then
    for _, f in ipairs({ face, pressedFace }) do
        local caption = LabelTTF("Start", "Helvetica", 44)
        caption:setColor(255, 250, 230)
        caption:setPosition(150, 50)
        f:addChild(caption, 1)
    end
end

-- The score counter: a bitmap-font label (fonts/score.fnt, made with the
-- font fixture writer) that counts up from 0 and gains 100 a tap.
titleScore = 0
local score = nil
if LabelBMFont and LabelNumberCountAction then
    score = LabelBMFont("0", "fonts/score.fnt")
    score:setPosition(width / 2, height * 0.87)
    scene:addChild(score, 2)
    score:runAction(LabelNumberCountAction():create(2, 0, 500))
    if FadeIn and EaseSineOut then
        score:runAction(EaseSineOut():create(FadeIn():create(0.8)))
    end
    titleScore = 500
end

titleTaps = 0

-- The menu item's callback gets the item's tag.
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

-- A second item, below the first, opens the list screen.
if LuaTableView_create then
    local listFace = LayerGradient(60, 90, 160, 255, 20, 40, 100, 255, 0, -1)
    listFace:setContentSize(200, 60)
    local listPressed = LayerGradient(230, 190, 40, 255, 160, 110, 10, 255, 0, -1)
    listPressed:setContentSize(200, 60)
    if LabelTTF then
        for _, f in ipairs({ listFace, listPressed }) do
            local caption = LabelTTF("List", "Helvetica", 32)
            caption:setPosition(100, 30)
            f:addChild(caption, 1)
        end
    end
    local listMenu = Menu(MenuItemSprite(listFace, listPressed, "onTitleList"))
    listMenu:setPosition(width / 2, height / 2 - 220)
    scene:addChild(listMenu, 1)
end

function onTitleList(tag)
    dofile(ZRN_GetPathWithFileName("sc/list.lua"))
end

director:replaceScene(scene)
-- The facade is the script's own; the engine director lives on.
director:release()
director = nil
say("title screen shown")
