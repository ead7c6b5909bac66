-- The plot's part of the battle HUD: the plot layer (35000) and the black
-- cover (35001) over the battle, and the plot frame (20000) with its skip
-- button (50000), the two dialogue boxes (50001 left, 50002 right: a
-- portrait holder 1, the speaker 2, the text 3 and the circle holder 5)
-- and the middle message box (50005, its text 0). The plot runner finds
-- them by these tags when it loads the battle's plot.

local hud = g_GameUILayer
local director = Director()
local width, height = director:getWinSize()
-- The facade is the script's own.
director:release()

-- A plain colour layer of the size.
local function colour(r, g, b, a, w, h)
    local l = LayerGradient(r, g, b, a, r, g, b, a, 0, -1)
    l:setContentSize(w, h)
    return l
end

local function layer(r, g, b, tag, z)
    local l = colour(r, g, b, 255, width, height)
    l:setIsVisible(false)
    hud:addChild(l, z, tag)
    return l
end
layer(0, 0, 0, 35000, 30)
-- The battle HUD's scene file brings the black cover of the potion cards,
-- which the plot shares.
if not hud:getChildByTag(35001) then layer(0, 0, 0, 35001, 31) end

local frame = Layer()
hud:addChild(frame, 32, 20000)

local function text(parent, tag, x, y, scale)
    local label = LabelBMFont("", "fonts/plot.fnt")
    label:setAnchorPoint(0, 0.5)
    label:setPosition(x, y)
    label:setScaleX(scale)
    label:setScaleY(scale)
    parent:addChild(label, 2, tag)
    return label
end

local function box(tag, x)
    local panel = colour(20, 20, 30, 200, width * 0.6, 150)
    panel:setPosition(x, 20)
    panel:setIsVisible(false)
    frame:addChild(panel, 1, tag)
    local portrait = Layer()
    portrait:setPosition(tag == 50001 and 150 or width * 0.6 - 150, 150)
    panel:addChild(portrait, 1, 1)
    text(panel, 2, 20, 120, 1.0)
    text(panel, 3, 20, 60, 0.8)
    local circle = Layer()
    circle:setPosition(width * 0.6 - 30, 30)
    panel:addChild(circle, 1, 5)
end
box(50001, 20)
box(50002, width * 0.4 - 20)

local middle = colour(0, 0, 0, 160, width, 100)
middle:setPosition(0, height / 2 - 50)
middle:setIsVisible(false)
frame:addChild(middle, 1, 50005)
text(middle, 0, width * 0.2, 50, 1.5)

-- The skip button: the runner calls the plot's skip function.
local skip = Button("ui/button.png")
skip:setPosition(width - 100, height - 60)
skip:setLuaTouchName("plotSkip")
skip:setIsVisible(false)
frame:addChild(skip, 3, 50000)
function onTouchEnd_plotSkip()
    if drama then drama:SkipCurrentPlot() end
end
