-- The season the packaged game knows; updates bring newer seasons.
game.season = { number = 0, name = "the preview" }
