-- The first script: the shell's update screen runs it, plain, once the update check is done.
-- Keep it this small: every other script is encrypted by kit/build and imported, and an update
-- replaces the imported ones (an updated copy is found before the packaged one).
MyLua:import("scripts/game/app")
game.start("title")
