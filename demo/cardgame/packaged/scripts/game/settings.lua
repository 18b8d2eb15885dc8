-- The player's settings, kept in the shell's key files across runs. The shell reads "enableMusic"
-- itself when the game comes back from the background: anything but "true" keeps the sound off.
local settings = {}
game.settings = settings

local kMusic = "enableMusic"

function settings.load()
    local stored = MyLua:readerStringFromFile(kMusic)
    settings.music = stored == nil or stored == "true"
    game.log("setting %s %s", kMusic, stored == nil and "not stored yet, music on" or
             "stored as " .. stored)
end

function settings.toggleMusic()
    settings.music = not settings.music
    MyLua:writeStringtoFile_string(kMusic, settings.music and "true" or "false")
    game.log("setting %s now %s", kMusic, settings.music and "true" or "false")
end
