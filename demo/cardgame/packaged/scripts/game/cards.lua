-- The card list: the game server's cards in a table view whose questions a LuaEventHandler
-- answers; a tap on a row opens the card.
local cards = {}
game.cards = cards

local kRowHeight = 64
local kLabelTag = 1

local function rarityName(rarity)
    local names = MyLua:getNameListWithKey("rarity")
    local name = names and names:objectAt(rarity - 1)
    return name and tolua.cast(name, "tern.String"):text() or "?"
end

local function rowText(card)
    return string.format("%s  (%s, attack %d)", game.text("card_" .. card.id), rarityName(card.rarity),
                         card.attack)
end

local function build(list)
    local scene = tern.Scene:create()
    scene:addChild(tern.LayerGradient:create(tern.rgba(20, 40, 30, 255), tern.rgba(40, 80, 60, 255)))
    local title = StrokeLabel:create(game.text("cards_title"), "fonts/DejaVuSans.ttf", 26)
    title:setStrokeCorRgb(0x204020)
    title:setStrokeSize(2)
    title:setPosition(160, 500)
    scene:addChild(title)

    local rows = LuaEventHandler:create(function(event, view, a, b)
        if event == "numberOfCells" then
            return #list
        elseif event == "cellSize" then
            return tern.size(300, kRowHeight)
        elseif event == "cellAtIndex" then
            local cell = b or tern.TableViewCell:create()
            local label = cell:childByTag(kLabelTag)
            if not label then
                label = tern.TtfLabel:create("", "fonts/DejaVuSans.ttf", 16)
                label:setAnchorPoint(tern.point(0, 0.5))
                label:setPosition(12, kRowHeight / 2)
                cell:addChild(label, 0, kLabelTag)
            end
            tolua.cast(label, "tern.TtfLabel"):setString(rowText(list[a + 1]))
            return cell
        elseif event == "cellTouched" then
            local card = list[a:idx() + 1]
            game.log("card row %d touched", a:idx() + 1)
            game.card.show(card)
        end
    end)
    local view = tern.TableView:create(rows, tern.size(300, 400))
    view:setPosition(10, 70)
    scene:addChild(view)
    view:reloadData()
    game.log("card list of %d cards", #list)
    game.showScene("cards", scene, function() game.home.show(1) end)
end

function cards.show()
    if cards.list then
        build(cards.list)
        return
    end
    game.request({ { "action", "cards" } }, function(answer)
        if not answer.ok then return end
        cards.list = answer.cards
        build(cards.list)
    end)
end
