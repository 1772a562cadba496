-- The twin of the particle frames of particles_bench in LÖVE 11.4, for comparison only.
function love.conf(t)
    t.window.title = "LOVE particle bench"
    t.window.width = 1024
    t.window.height = 768
    t.window.vsync = 0
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
end
