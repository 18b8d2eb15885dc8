-- One card up close, from a layout file of the game's node classes with outlined labels; the
-- layout's "enter" animation tells the script when it has played.
local card = {}
game.card = card

function card.show(info)
    local proxy, root, reader = game.readLayout("layouts/card.ccbi", nil, nil)
    local name = game.text("card_" .. info.id)
    local title = tolua.cast(proxy:getNode("name"), "StrokeLabel")
    title:setString(name)
    proxy:getNodeWithType("rarity", "tern.TtfLabel"):setString(
        tolua.cast(MyLua:getNameListWithKey("rarity"):objectAt(info.rarity - 1), "tern.String"):text())
    proxy:getNodeWithType("attack", "tern.TtfLabel"):setString(
        string.format(game.text("card_attack"), info.attack))

    local picture = string.format("Res/cards/c%d.png", info.id)
    local art = tern.Sprite:create(picture)
    proxy:getNode("art"):addChild(art)
    local size = art:contentSize()
    game.log("card picture %s %s %gx%g", name, picture, size.width, size.height)

    proxy:handleAnimationComplate(reader:animationManager(), function(manager, sequence)
        game.log("card animation %s ended", sequence)
    end)

    local scene = tern.Scene:create()
    scene:addChild(proxy)
    game.showScene("card", scene, game.cards.show)
end
