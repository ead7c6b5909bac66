-- The demo's list screen: a table view of 1,000 rows that a script table
-- supplies on demand, reusing the cells that scroll out of view, and a
-- slider that scrolls it. Reached from the title screen's "List" item.

local function say(...)
    print("[list]", ...)
end

if not (Scene and LayerGradient and LuaTableView_create and LuaTableViewCell_create and Director) then
    say("the table view is not registered; no list screen")
    return
end

local director = Director()
local width, height = director:getWinSize()

local scene = Scene()
local backdrop = LayerGradient(16, 20, 40, 255, 40, 30, 60, 255, 0, -1)
backdrop:setContentSize(width, height)
scene:addChild(backdrop)

local rowHeight = 60
local listWidth = width * 0.6
listRowsMade = 0
listTapped = -1

-- The data source: every row is a coloured band with its number.
local rows = {}
function rows:tableCellSizeForIndex(view, index)
    return listWidth, rowHeight
end
function rows:tableCellAtIndex(view, index)
    local cell = view:dequeueCell("row")
    if not cell then
        cell = LuaTableViewCell_create("row")
        local band = LayerGradient(70, 90, 150, 255, 40, 50, 100, 255, 0, -1)
        band:setContentSize(listWidth, rowHeight - 4)
        cell:addChild(band, 0, 1)
        if LabelTTF then
            local caption = LabelTTF("", "Helvetica", 28)
            caption:setPosition(listWidth / 2, rowHeight / 2)
            cell:addChild(caption, 1, 2)
        end
        listRowsMade = listRowsMade + 1
    end
    local caption = cell:getChildByTag(2)
    if caption then
        caption:setString("Row " .. (index + 1))
    end
    return cell
end
function rows:tableCellTouched(view, cell)
    listTapped = cell:getIdx()
    say("row " .. (listTapped + 1) .. " tapped")
end

listView = LuaTableView_create(rows, listWidth, height * 0.7)
listView:setDirection(1)
listView:setVerticalFillOrder(0)
listView:setPosition((width - listWidth) / 2, height * 0.15)
listView:resetNumberOfCellsInTableView(1000, true, true)
scene:addChild(listView, 1)

-- A slider beside the list: a rider bar whose knob, dragged up and down
-- its track, scrolls the list (the top of the track is the list's start).
listSlid = -1
function onListSlide(rate)
    listSlid = rate
    listView:scrollTo(1 - rate, true)
end
if RiderBar then
    local track = LayerGradient(50, 50, 80, 255, 30, 30, 50, 255, 0, -1)
    track:setContentSize(24, height * 0.7)
    local knob = LayerGradient(230, 190, 40, 255, 160, 110, 10, 255, 0, -1)
    knob:setContentSize(24, 40)
    knob:setPosition(0, height * 0.7 - 40)
    listSlider = RiderBar(knob, track, true, "onListSlide")
    listSlider:setPosition((width + listWidth) / 2 + 20, height * 0.15)
    scene:addChild(listSlider, 1)
    listSlider:endInit()
end

director:replaceScene(scene)
director:release()
director = nil
say("list screen shown: " .. listRowsMade .. " cells for 1000 rows")
