-- The home screen: three pages in a paged scroll layer with its dots (news, cards, shop), the
-- season's texts from the update, the music switch, and a coin moved by a script action.
local home = {}
game.home = home

local function musicTitle()
    return game.text(game.settings.music and "home_music_on" or "home_music_off")
end

-- A script action: the coin crosses the news page once, the script placing it at every step.
local function moveCoin(coin)
    local action = ScriptActionInterval:create()
    action:initWithDuration(1.2)
    local started = game.handlerId(function(node)
        game.log("coin action started on %s", tolua.type(node))
    end)
    local step
    step = game.handlerId(function(t)
        coin:setPosition(60 + 200 * t, 320 + 40 * math.sin(t * math.pi))
        if t >= 1 then
            game.log("coin action done")
            game.dropHandler(step)
            game.dropHandler(started)
        end
    end)
    action:setTargetCallBack(started)
    action:setUpdateCallBack(step)
    coin:runAction(action)
    -- The action manager holds the running action; the reference from create is ours to give back.
    action:release()
end

function home.show(page)
    local proxy, root
    local music
    proxy, root = game.readLayout("layouts/home.ccbi", "homePageLayer", function(member)
        if member == "musicButton" then
            game.settings.toggleMusic()
            music:setTitle(musicTitle())
        elseif member == "cardsButton" then
            game.cards.show()
        elseif member == "shopButton" then
            game.shop.show()
        end
    end)
    local banner = game.text("news_banner")
    proxy:getNodeWithType("banner", "tern.TtfLabel"):setString(banner)
    proxy:getNodeWithType("body", "tern.TtfLabel"):setString(game.text("news_body"))
    game.log("news banner %s", banner)
    game.log("season %d, %s", game.season.number, game.season.name)
    music = proxy:getNodeWithType("musicButton", "tern.ControlButton")
    music:setTitle(musicTitle())

    -- The pages leave the layout's root for the scroll layer; the array holds them on the way.
    local pages = tern.Array:create()
    for _, name in ipairs({ "news", "cards", "shop" }) do
        local node = proxy:getNode(name)
        pages:add(node)
        node:removeFromParent(false)
    end
    local scroll = ScrollLayer:create(pages, 0, false)
    scroll:setMinimumTouchLengthToChangePage(40)
    scroll:setPagesIndicatorSelectedColor(tern.rgba(255, 220, 90, 255))
    scroll:setPagesIndicatorNormalColor(tern.rgba(120, 120, 150, 255))
    scroll:setDelegate(root)
    if page then scroll:selectPage(page) end
    root:addChild(scroll)

    local scene = tern.Scene:create()
    scene:addChild(proxy)
    game.showScene("home", scene, game.quit)
    game.scrollListener = {
        pageChanged = function(number)
            home.page = number
            game.log("home page %d of %d", number + 1, scroll:totalScreens())
        end,
    }
    moveCoin(proxy:getNode("coin"))
end
