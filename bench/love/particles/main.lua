-- The twin of particles_bench's GL frames (BM_RndFrameGl10k, BM_RndFrameGl50k) in LÖVE
-- 11.4, for comparison only: two fountains of N/2 particles a second living about a
-- second (N alive), additive 8 x 8 white quads that speed, fall, grow, spin and fade
-- from yellow to red, stepped by 1/60 s a frame in steady state; LÖVE's loop without
-- its 1 ms sleep. Prints the frames per second.
--
--     love bench/love/particles [N = 10000] [seconds = 5]

local kFrameStep = 1 / 60
local count, seconds
local systems = {}

local function Fountain(image, fX, iPerSecond)
    local ps = love.graphics.newParticleSystem(image, math.ceil(iPerSecond * 1.2))
    ps:setPosition(fX, 600)
    ps:setEmissionRate(iPerSecond)
    ps:setParticleLifetime(0.9, 1.1)
    ps:setEmissionArea("uniform", 40, 10)
    ps:setDirection(-1.57)
    ps:setSpread(1.6)
    ps:setSpeed(300, 424)
    ps:setLinearAcceleration(0, 400, 0, 400)
    ps:setLinearDamping(0.7, 0.7)
    ps:setSizes(0.5, 1.5)
    ps:setSpin(-1, 3)
    ps:setColors(1, 0.9, 0.4, 1, 1, 0.3, 0.1, 0)
    ps:start()
    return ps
end

function love.load(args)
    count = tonumber(args[1]) or 10000
    seconds = tonumber(args[2]) or 5
    local data = love.image.newImageData(8, 8)
    data:mapPixel(function() return 1, 1, 1, 1 end)
    local image = love.graphics.newImage(data)
    systems = {Fountain(image, 350, count / 2), Fountain(image, 670, count / 2)}
    for _ = 1, 90 do
        for _, ps in ipairs(systems) do ps:update(kFrameStep) end
    end
end

function love.run()
    love.load(love.arg.parseGameArguments(arg))
    local frames, start = 0, nil
    return function()
        love.event.pump()
        for name in love.event.poll() do
            if name == "quit" then return 0 end
        end
        for _, ps in ipairs(systems) do ps:update(kFrameStep) end
        love.graphics.origin()
        love.graphics.clear(0, 0, 0, 1)
        love.graphics.setBlendMode("add")
        for _, ps in ipairs(systems) do love.graphics.draw(ps) end
        love.graphics.present()
        local now = love.timer.getTime()
        frames = frames + 1
        start = start or now
        if now - start >= seconds then
            local alive = 0
            for _, ps in ipairs(systems) do alive = alive + ps:getCount() end
            io.write(string.format("particles %d: %.1f frames per second (%d frames in %.2f s)\n",
                                   alive, (frames - 1) / (now - start), frames, now - start))
            io.flush()
            return 0
        end
    end
end
