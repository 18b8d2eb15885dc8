-- The login screen: a text field over the layout's name box (at most eight characters), the
-- channel's account login, and the game server's login answer.
local login = {}
game.login = login

local kMaxName = 8

function login.show()
    local field
    local proxy, root = game.readLayout("layouts/login.ccbi", "loginLayer", function(member)
        if member ~= "loginButton" then return end
        local name = field:text()
        game.log("login pressed with name %s (%d characters)", name, MyLua:luaLen(name))
        if MyLua:luaLen(name) == 0 then
            login.hint:setString(game.text("login_hint"))
            return
        end
        login.send(name)
    end)
    proxy:getNodeWithType("title", "tern.TtfLabel"):setString(game.text("login_title"))
    login.hint = proxy:getNodeWithType("hint", "tern.TtfLabel")
    login.hint:setString(game.text("login_hint"))
    field = TextField:TextFieldWithSprite(proxy:getNodeWithType("nameBox", "tern.Sprite"))
    field:setMaxLength(kMaxName)
    field:setDefaultString(game.text("login_default"))
    field:setTextColorWithR(30, 30, 60, 255)
    login.field = field

    local scene = tern.Scene:create()
    scene:addChild(proxy)
    game.showScene("login", scene, game.quit)
end

function login.send(name)
    -- The channel's account service gets the game server and the app version first.
    local sdk = SDKBase:instace()
    game.log("channel %d login", sdk:channelId())
    sdk:login()
    game.request({ { "action", "login" }, { "name", name }, { "device", game.device },
                   { "channel", sdk:channelId() } }, function(answer)
        if not answer.ok then
            login.hint:setString(tostring(answer.error))
            return
        end
        game.token = answer.token
        game.player = answer.player
        game.gold = answer.gold
        game.log("logged in as %s with %d gold", answer.player, answer.gold)
        game.home.show()
    end)
end
