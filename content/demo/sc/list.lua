-- The demo's list screen: a table view of 1,000 rows that a script table
-- supplies on demand, reusing the cells that scroll out of view. Reached
-- from the title screen's "List" item.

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

director:replaceScene(scene)
director:release()
director = nil
say("list screen shown: " .. listRowsMade .. " cells for 1000 rows")
