-- The first season, brought by the first update.
game.season = { number = 1, name = "the dragon season" }
