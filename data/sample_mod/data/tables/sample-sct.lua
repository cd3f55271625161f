-- Runs once while the engine starts, before the game init hooks.

Globals.sampleGreeting = "the sample greeting"

local units = { "light", "medium", "heavy" }
ba.print("Sample mod: " .. #units .. " unit classes, bit " .. bit.OR(1, 4) .. "\n")
