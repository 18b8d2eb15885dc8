-- The title screen: layouts/title.ccbi, its texts from the string tables, a button.
local taps = 0

function game.screens.title()
    local hint
    local proxy, root = game.readLayout("layouts/title.ccbi", "homePageLayer", function(member)
        if member == "startButton" then
            taps = taps + 1
            hint:setString(string.format(game.text("title_tapped"), taps))
            game.log("start tapped %d", taps)
        end
    end)
    tolua.cast(proxy:getNode("title"), "StrokeLabel"):setString(game.text("game_title"))
    -- "news" is in plist/dbStr.plist, which updates change; the others in LocalizationStr.plist.
    proxy:getNodeWithType("news", "tern.TtfLabel"):setString(game.text("news"))
    hint = proxy:getNodeWithType("hint", "tern.TtfLabel")
    hint:setString(game.text("title_hint"))
    game.log("title script 1, news: %s", game.text("news"))
    local scene = tern.Scene:create()
    scene:addChild(proxy)
    game.showScene("title", scene, game.quit)
end
