-- The second season, brought by the second update.
game.season = { number = 2, name = "the tide season" }
