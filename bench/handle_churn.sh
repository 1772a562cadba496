#!/usr/bin/env bash
# The screensaver under the usual handle pattern of scripts: every frame a timer's
# handler makes 100 objects in the scene, each with a Lua handle whose finalizer deletes
# the object, and drops the last frame's handles. The collector keeps up when the
# process's memory and the frame rate hold still: this prints the resident size, the
# frames per second, the Lua heap and the objects still waiting for their finalizer at
# 10 s and at the end.
#
#   bash bench/handle_churn.sh [seconds] [screensaver]
#
# seconds: how long it runs (default 60); screensaver: the program (default the
# release-bench build's, from scripts/build-bench.sh). Needs Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
program=${2:-build/release-bench/bin/brimvault-screensaver}
[ -x "$program" ] || { echo "handle_churn.sh: no program at $program (bash scripts/build-bench.sh)" >&2; exit 1; }
program=$(realpath "$program")

work=$(mktemp -d)
pid=
# The display server and the screensaver run in a process group of their own, ended as one.
stop() {
    [ -n "$pid" ] || return 0
    kill -TERM -- "-$pid" 2>/dev/null || true
    while kill -0 -- "-$pid" 2>/dev/null; do sleep 0.2; done
}
trap 'stop; rm -rf "$work"' EXIT
assets=$work/content/assets
mkdir -p "$assets/scr" "$work/home"
cat >"$assets/config.json" <<'JSON'
{"Brimvault": {"publisherName": "Bench", "gameName": "Churn"}, "save_settings": {"folder": "Churn"}}
JSON
cat >"$assets/scr/mod_scr.xml" <<'XML'
<module name="scr"><objs><obj name="scr_wrapper"><obj name="scr_root"><timer name="tick"/></obj></obj></objs></module>
XML
cat >"$assets/scr/mod_scr.lua" <<'LUA'
-- name=scr
local made, finalized, ticks = 0, 0, 0
local handles = {}
local function Handle(name)
    local handle = newproxy(true)
    getmetatable(handle).__gc = function()
        bv.obj.Delete(name)
        finalized = finalized + 1
    end
    return handle
end
local function Tick()
    ticks = ticks + 1
    local fresh = {}
    for i = 1, 100 do
        made = made + 1
        local name = "churn_" .. made
        bv.obj.Create(name, "obj")
        bv.obj.Attach(name, "scr_root")
        fresh[i] = Handle(name)
    end
    handles = fresh
    if ticks % 50 == 0 then
        bv.dbg.Trace(string.format("churn: frames %d heap %d waiting %d", ticks,
            collectgarbage("count"), made - finalized))
    end
    bv.obj.Set("tick", {time = 0, playing = true})
end
function public.Start()
    bv.obj.Set("tick", {endtrig = Tick, time = 0, playing = true})
end
LUA

log=$work/home/data/Bench/Churn_scr/logfile.txt
(cd "$work/content" && exec setsid env HOME="$work/home" XDG_DATA_HOME="$work/home/data" SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1024x768x24" "$program" /s) >/dev/null 2>&1 &
pid=$!

# The last trace line's frames, heap and waiting finalizers, and the process's size.
sample() {
    local line rss
    line=$(grep "churn: frames" "$log" 2>/dev/null | tail -1 || true)
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$(pgrep -n -f "^$program")/status" 2>/dev/null || echo 0)
    echo "${line##*churn: } rss_kb $rss"
}
# The frames a sample counted (0 before the first trace).
frames() {
    local count
    count=$(sed -nE 's/^frames ([0-9]+).*/\1/p' <<<"$1")
    echo "${count:-0}"
}

sleep 5
at5=$(sample)
sleep 5
at10=$(sample)
sleep $((seconds - 15))
before=$(sample)
sleep 5
atEnd=$(sample)

echo "at 10 s: $at10 fps $(( ($(frames "$at10") - $(frames "$at5")) / 5 ))"
echo "at ${seconds} s: $atEnd fps $(( ($(frames "$atEnd") - $(frames "$before")) / 5 ))"
