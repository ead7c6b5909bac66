-- The demo's title screen, built from the script classes: a gradient
-- backdrop, a title band and a start button that answers a tap.

local function say(...)
    print("[title]", ...)
end

if not (Scene and LayerGradient and Button and Director) then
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

-- The start button: a Button sized by hand with a coloured face as its
-- child, so that it needs no image to be seen and touched.
local start = Button()
start:setContentSize(300, 100)
start:setPosition(width / 2, height / 2)
local face = LayerGradient(60, 160, 60, 255, 20, 90, 20, 255, 0, -1)
face:setContentSize(300, 100)
start:addChild(face)
start:setLuaTouchName("titleStart")
scene:addChild(start, 1)

-- The button's caption, in a TTF label (any font name that is not a font
-- file draws with the default TrueType font).
if LabelTTF then
    local caption = LabelTTF("Start", "Helvetica", 44)
    caption:setColor(255, 250, 230)
    caption:setPosition(150, 50)
    start:addChild(caption, 1)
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
    titleScore = 500
end

titleTaps = 0

function onTouchBegin_titleStart(node, x, y)
    say(string.format("start pressed at %.0f, %.0f", x, y))
end

function onTouchEnd_titleStart(node, inside, x, y)
    if not inside then
        return false
    end
    titleTaps = titleTaps + 1
    say("start tapped (" .. titleTaps .. ")")
    if score then
        score:setString(tostring(titleScore + 100 * titleTaps))
        say("score " .. score:getString())
    end
    -- The tap is answered on screen: the face turns gold.
    face:initWithColor(230, 190, 40, 255, 160, 110, 10, 255, 0, -1)
    face:setContentSize(300, 100)
    -- The first tap starts the battle.
    if titleTaps == 1 then
        dofile(ZRN_GetPathWithFileName("sc/battle.lua"))
    end
    return true
end

director:replaceScene(scene)
-- The facade is the script's own; the engine director lives on.
director:release()
director = nil
say("title screen shown")
