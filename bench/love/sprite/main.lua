-- The twin of bench/sprite_bench.cpp in LÖVE 11.4, for comparison only (LÖVE is no part
-- of the build or the tests): N sprites of one S x S disc move across a 1024 x 768
-- window by a fixed step a frame and bounce off its edges; LÖVE's own loop without its
-- 1 ms sleep. Prints the frames per second in sprite_bench's words.
--
--     love bench/love/sprite [N = 10000] [S = 64] [seconds = 5]

local kWidth, kHeight, kFrameStep = 1024, 768, 1 / 60
local count, side, seconds
local image
local sprites = {}

local function DiscImage(iSide)
    local data = love.image.newImageData(iSide, iSide)
    local fRadius = iSide / 2
    data:mapPixel(function(x, y)
        local dx, dy = x + 0.5 - fRadius, y + 0.5 - fRadius
        if dx * dx + dy * dy <= fRadius * fRadius or iSide <= 2 then
            return 0x40 / 255, 0xA0 / 255, 0xF0 / 255, 1
        end
        return 0, 0, 0, 0
    end)
    return love.graphics.newImage(data)
end

function love.load(args)
    count = tonumber(args[1]) or 10000
    side = tonumber(args[2]) or 64
    seconds = tonumber(args[3]) or 5
    image = DiscImage(side)
    local random = love.math.newRandomGenerator(12345)
    for i = 1, count do
        sprites[i] = {random:random() * kWidth, random:random() * kHeight,
                      random:random() * 400 - 200, random:random() * 400 - 200}
    end
end

local function Update()
    for i = 1, count do
        local s = sprites[i]
        s[1] = s[1] + s[3] * kFrameStep
        s[2] = s[2] + s[4] * kFrameStep
        if s[1] < 0 or s[1] > kWidth then s[3] = -s[3] end
        if s[2] < 0 or s[2] > kHeight then s[4] = -s[4] end
    end
end

local function Draw()
    local half = side / 2
    for i = 1, count do
        local s = sprites[i]
        love.graphics.draw(image, s[1], s[2], 0, 1, 1, half, half)
    end
end

-- Frames are counted from the first one drawn, as sprite_bench counts them.
function love.run()
    love.load(love.arg.parseGameArguments(arg))
    local frames, start = 0, nil
    return function()
        love.event.pump()
        for name in love.event.poll() do
            if name == "quit" then return 0 end
        end
        Update()
        love.graphics.origin()
        love.graphics.clear(0, 0, 0, 1)
        Draw()
        love.graphics.present()
        local now = love.timer.getTime()
        frames = frames + 1
        start = start or now
        if now - start >= seconds then
            io.write(string.format("sprites %d, side %d: %.1f frames per second (%d frames in %.2f s)\n",
                                   count, side, (frames - 1) / (now - start), frames, now - start))
            io.flush()
            return 0
        end
    end
end
