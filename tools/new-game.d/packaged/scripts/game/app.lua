-- The game's core: its log, the global functions the shell calls, handler ids and the screens.
-- The shell calls the globals below by name, outside any protected call: each must exist before
-- the first layout is read (a missing one ends the run naming it), and each catches its own
-- errors. The shell's script reference (docs/script-api.md) lists them all.
game = { name = @NAME_LUA@, screens = {} }

-- Every line the game writes starts with "game: "; kit/play prints those.
function game.log(format, ...)
    print("game: " .. string.format(format, ...))
    io.stdout:flush()
end

function game.text(key)
    return Localization:instance():stringByKey(key)
end

function __G__TRACKBACK__(message)
    game.log("error %s", debug.traceback(tostring(message), 2))
    return message
end

local function guarded(fn, ...)
    return xpcall(fn, __G__TRACKBACK__, ...)
end
game.guarded = guarded

-- Handler ids: the numbers that script actions and animation delegates hand back through the
-- callLuaFuncBack family.
local handlers, nextHandlerId = {}, 100

function game.handlerId(fn)
    nextHandlerId = nextHandlerId + 1
    handlers[nextHandlerId] = fn
    return nextHandlerId
end

local function runHandler(id, ...)
    local fn = handlers[tonumber(id)]
    if fn then guarded(fn, ...) end
end

function callLuaFuncBack(id, name) runHandler(id, name) end
function callLuaFuncBackN(id, nodeId) runHandler(id, MyLua:getDelegateObject(tonumber(nodeId))) end
function callLuaFuncBackF(id, value) runHandler(id, tonumber(value)) end
function callAnimationDelegate(targetId, name) end

-- The shell's node classes announce themselves as a layout makes them.
function callLuaFromC(className, id)
    game.log("node %s announced", className)
end

function callScrollLayerScrolledToPageNumber(targetId, layerId, page) end
function callScrollLayerScrolledToPageNumber_from(targetId, layerId, page, from) end
function callScrollingLayer(targetId, layerId) end
function callScrollingMoveEnded(targetId, layerId) end
function callOnScrollingLayer(targetId, layerId) end
function callOnSelectedPage(targetId, layerId) end
function callDownloadFinished(requesterId, path) end

-- The game server (MyClient): one request at a time, so each answer belongs to the oldest
-- waiting callback. Every answer arrives here whatever its HTTP status; read errors from the body.
local waiting = {}

function game.request(query, onAnswer)
    waiting[#waiting + 1] = onAnswer
    MyClient:client():send(query)
end

function callHttpSuccessResponse(body)
    local onAnswer = table.remove(waiting, 1)
    if onAnswer then guarded(onAnswer, true, body) end
end

function callHttpFailResponse(query)
    local onAnswer = table.remove(waiting, 1)
    if onAnswer then guarded(onAnswer, false, query) end
end

-- Shows a scene; the back key runs onBack.
function game.showScene(name, scene, onBack)
    local keys = LuaEventHandler:create(function(key)
        if key == kLuaEventKeyBack then onBack() end
    end)
    keys:setKeypadEnabled(true)
    scene:addChild(keys)
    local director = tern.Director:shared()
    if director:runningScene() then
        director:replaceScene(scene)
    else
        director:runWithScene(scene)
    end
    game.log("screen %s", name)
end

-- Reads a layout with a proxy as its owner; the proxy goes into the scene with the root, since
-- the layout's buttons report to it for as long as they live.
function game.readLayout(file, className, onSelector)
    local proxy = LayoutProxy:create()
    local reader = LayerLoader:getReader(className)
    local root = proxy:readFromFile(file, reader, true)
    if not root then error("cannot read " .. file) end
    if onSelector then
        proxy:handleSelector(function(sender) onSelector(proxy:getMemberName(sender)) end)
    end
    proxy:addChild(root)
    return proxy, root, reader
end

function game.quit()
    game.log("quit")
    tern.Director:shared():exit(0)
end

function game.start(screen)
    for _, name in ipairs({ "title" }) do
        MyLua:import("scripts/game/" .. name)
    end
    game.log("%s started (app %s on %s)", game.name, MyLua:appVersion(), MyLua:platform())
    local show = game.screens[screen]
    if not show then error("no screen " .. tostring(screen)) end
    show()
end
