-- The game's core: its log, the global functions that the shell calls, handler ids, the game
-- server's requests and answers, the back key and the screen changes. The screens live in their
-- own scripts and add themselves to the global table `game`.
game = {}
local app = {}
game.app = app

local json = require("json")

-- Every line the game writes starts with "demo: ", so that a run's account can be read from the
-- log.
function game.log(format, ...)
    print("demo: " .. string.format(format, ...))
    io.stdout:flush()
end

function game.text(key)
    return Localization:instance():stringByKey(key)
end

-- Errors in functions the shell calls by reference land here; errors in the global callbacks are
-- caught by `guarded` below, so one faulty handler does not end the game.
function __G__TRACKBACK__(message)
    game.log("error %s", debug.traceback(tostring(message), 2))
    return message
end

local function guarded(fn, ...)
    local ok = xpcall(fn, __G__TRACKBACK__, ...)
    return ok
end

-- Handler ids: the numbers that the script actions and animation delegates hand back through the
-- callLuaFuncBack family.
local handlers = {}
local nextHandlerId = 100

function game.handlerId(fn)
    nextHandlerId = nextHandlerId + 1
    handlers[nextHandlerId] = fn
    return nextHandlerId
end

function game.dropHandler(id)
    handlers[id] = nil
end

local function runHandler(id, ...)
    local fn = handlers[tonumber(id)]
    if fn then guarded(fn, ...) end
end

function callLuaFuncBack(id, name)
    runHandler(id, name)
end

function callLuaFuncBackN(id, nodeId)
    runHandler(id, MyLua:getDelegateObject(tonumber(nodeId)))
end

function callLuaFuncBackF(id, value)
    runHandler(id, tonumber(value))
end

function callAnimationDelegate(targetId, name)
    game.log("animation %s ended (target %s)", name, targetId)
end

-- The game's own node classes announce themselves as they are made.
game.nodes = {}
function callLuaFromC(className, id)
    game.nodes[#game.nodes + 1] = className
    game.log("node %s announced", className)
end

-- The paged scroll layer's events go to the screen that made it.
game.scrollListener = nil
function callScrollLayerScrolledToPageNumber(targetId, layerId, page)
    if game.scrollListener then guarded(game.scrollListener.pageChanged, tonumber(page)) end
end

function callScrollLayerScrolledToPageNumber_from(targetId, layerId, page, from)
    callScrollLayerScrolledToPageNumber(targetId, layerId, page)
end

function callScrollingLayer(targetId, layerId)
end

function callScrollingMoveEnded(targetId, layerId)
end

function callOnScrollingLayer(targetId, layerId)
end

function callOnSelectedPage(targetId, layerId)
end

function callDownloadFinished(requesterId, path)
    game.log("downloaded on demand %s", path)
end

-- The game server. MyClient sends one request at a time, first in, first out, so the answers
-- arrive in the order of the requests and each pops the oldest waiting callback.
local waiting = {}

local function encode(value)
    return (tostring(value):gsub("[^%w%-%._~]", function(c)
        return string.format("%%%02X", string.byte(c))
    end))
end

function game.request(fields, onAnswer)
    local parts = {}
    for _, field in ipairs(fields) do
        parts[#parts + 1] = field[1] .. "=" .. encode(field[2])
    end
    if game.token then parts[#parts + 1] = "token=" .. encode(game.token) end
    waiting[#waiting + 1] = onAnswer
    MyClient:client():send(table.concat(parts, "&"))
end

function callHttpSuccessResponse(body)
    local onAnswer = table.remove(waiting, 1)
    local answer, problem = json.decode(body)
    if type(answer) ~= "table" then
        game.log("server answer unreadable: %s", tostring(problem))
        answer = { ok = false, error = "unreadable answer" }
    end
    game.log("server answered %s: %s", tostring(answer.action), answer.ok and "ok" or
             tostring(answer.error))
    if onAnswer then guarded(onAnswer, answer) end
end

function callHttpFailResponse(request)
    local onAnswer = table.remove(waiting, 1)
    game.log("server unreachable for %s", request:match("^action=(%w+)") or "?")
    if onAnswer then guarded(onAnswer, { ok = false, error = "the server cannot be reached" }) end
end

-- Screens. Each screen's show() builds a scene; the back key and the log line are set up here.
game.screensShown = {}

function game.showScene(name, scene, onBack)
    local keys = LuaEventHandler:create(function(key)
        if key == kLuaEventKeyBack then
            game.log("back key on %s", name)
            onBack()
        end
    end)
    keys:setKeypadEnabled(true)
    scene:addChild(keys)
    game.scrollListener = nil
    local director = tern.Director:shared()
    if director:runningScene() then
        director:replaceScene(scene)
    else
        director:runWithScene(scene)
    end
    game.screensShown[#game.screensShown + 1] = name
    game.log("screen %s", name)
end

-- Reads a layout file with a proxy as its owner. The proxy goes into the scene with the file's
-- root, because the file's buttons report to it for as long as they live.
function game.readLayout(file, className, onSelector)
    local proxy = LayoutProxy:create()
    local reader = LayerLoader:getReader(className)
    local root = proxy:readFromFile(file, reader, true)
    if onSelector then
        proxy:handleSelector(function(sender)
            onSelector(proxy:getMemberName(sender))
        end)
    end
    proxy:addChild(root)
    return proxy, root, reader
end

function game.quit()
    game.log("screens shown: %s", table.concat(game.screensShown, " "))
    game.log("quit")
    tern.Director:shared():exit(0)
end

-- Classes the game calls. One that the shell does not offer is named here, before any screen
-- would fail on it halfway.
local needed = {
    "NSObject", "MyLua", "MyClient", "FileCheck", "Localization", "SDKBase", "CallLuaFunc",
    "ScriptActionInterval", "LuaEventHandler", "LayoutProxy", "LayerLoader", "ScrollLayer",
    "TextField", "StrokeLabel", "cardlSprite",
}

local function missingClasses()
    local missing = {}
    for _, name in ipairs(needed) do
        if _G[name] == nil then missing[#missing + 1] = name end
    end
    if not (tern.TableView and tern.TableView.create) then
        missing[#missing + 1] = "tern.TableView.create"
    end
    return missing
end

-- serverRoot is the update server's root, which the update check has learnt; a check of the screens
-- that runs without the update scene hands it in.
function app.start(startFile, serverRoot)
    game.log("scripts started from %s", tostring(startFile))
    local missing = missingClasses()
    if #missing > 0 then
        game.log("missing script classes: %s", table.concat(missing, " "))
        tern.Director:shared():exit(3)
        return
    end
    for _, screen in ipairs({ "season", "settings", "login", "home", "cards", "card", "shop" }) do
        MyLua:import("scripts/game/" .. screen)
    end
    LuaEventHandler:createAppHandler(function(event)
        game.log(event == kLuaEventAppEnterBackground and "app to the background" or
                 "app back in the foreground")
    end)
    -- The game server is reached through the update server's host, under game.
    game.serverRoot = serverRoot or FileCheck:instance():serverRoot()
    local base = game.serverRoot .. "game"
    MyClient:client():setBaseUrl(base)
    game.log("game server %s", base)
    game.device = MyLua:uniqueInstallationIdentifier()
    game.log("device %s, app version %s on %s", game.device, MyLua:appVersion(), MyLua:platform())
    game.settings.load()
    game.login.show()
end
