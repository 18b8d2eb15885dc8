-- The start script: the shell's update scene runs it, plain, once the update check is done. Every
-- other script of the game is encrypted and loaded through MyLua:import, which finds an updated
-- copy in the writable directory before the packaged one.
MyLua:import("scripts/game/app")
game.app.start(__LUA_STARTUP_FILE__)
