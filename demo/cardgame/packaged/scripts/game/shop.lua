-- The shop: a gift asked of the game server with its answer shown, and the help page in the
-- device's web view, closed again a moment later by an instant script action.
local shop = {}
game.shop = shop

local function openHelp(scene)
    local url = game.serverRoot .. "game/help"
    MyLua:callWebView(url, 20, 120, 280, 320)
    game.log("web view opened on %s", url)
    local close
    close = game.handlerId(function()
        MyLua:removeWebView()
        game.log("web view closed")
        game.dropHandler(close)
    end)
    scene:runAction(tern.Sequence:create(tern.DelayTime:create(1.0), CallLuaFunc:create(close)))
end

function shop.show()
    local scene = tern.Scene:create()
    local answer
    local proxy = game.readLayout("layouts/shop.ccbi", nil, function(member)
        if member == "giftButton" then
            answer:setString(game.text("shop_waiting"))
            game.request({ { "action", "gift" } }, function(reply)
                if reply.ok then
                    game.gold = reply.gold
                    answer:setString(string.format("%s\n%d gold", reply.message, reply.gold))
                    game.log("gift %d gold, %d gold now", reply.gift, reply.gold)
                else
                    answer:setString(tostring(reply.error))
                    game.log("gift refused: %s", tostring(reply.error))
                end
            end)
        elseif member == "helpButton" then
            openHelp(scene)
        end
    end)
    answer = proxy:getNodeWithType("answer", "tern.TtfLabel")
    answer:setString(string.format("%s: %d gold", game.player, game.gold))
    scene:addChild(proxy)
    game.showScene("shop", scene, function() game.home.show(2) end)
end
