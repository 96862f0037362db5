-- Control script of the solo player: gives libmpv's own window the controls
-- of the multi player's tiles, its banners, its help and its exit keys.
-- Runs in libmpv's Lua 5.2 script host; every binding is forced so that it
-- wins over libmpv's defaults for the same key.

local emergency_stop = mp.get_opt("vexa-emergency") == "yes"

local ZOOM_MIN = 20
local ZOOM_MAX = 500
local ZOOM_STEP = 20
local SEEK_STEP = 10
local VOLUME_STEP = 5
local WHEEL_PAN_PX = 80

local MESSAGE_SECONDS = 0.8

-- The view state lives here and is only ever written to libmpv, never read
-- back, so the script's own values win at its next action.
local zoom_percent = 100
local pan_x, pan_y = 0, 0
local rotation = 0
local drag_last = nil

local function clamp(v, lo, hi)
    return math.max(lo, math.min(hi, v))
end

-- The pan at which the zoomed picture's edge reaches the window's edge,
-- in fractions of the zoomed picture.
local function max_pan()
    if zoom_percent <= 100 then
        return 0
    end
    local s = zoom_percent / 100
    return (s - 1) / (2 * s)
end

local function apply_pan()
    local m = max_pan()
    pan_x = clamp(pan_x, -m, m)
    pan_y = clamp(pan_y, -m, m)
    mp.set_property_number("video-pan-x", pan_x)
    mp.set_property_number("video-pan-y", pan_y)
end

local function apply_zoom()
    mp.set_property_number("video-zoom", math.log(zoom_percent / 100) / math.log(2))
    apply_pan()
    mp.osd_message(string.format("ズーム %d%%", zoom_percent), MESSAGE_SECONDS)
end

local function step_zoom(dir)
    zoom_percent = clamp(zoom_percent + dir * ZOOM_STEP, ZOOM_MIN, ZOOM_MAX)
    apply_zoom()
end

-- Dividing by the displayed picture's size makes the picture follow the
-- pointer one to one.
local function pan_by_pixels(dx, dy)
    if zoom_percent <= 100 then
        return
    end
    local dim = mp.get_property_native("osd-dimensions")
    if dim == nil then
        return
    end
    local vw = dim.w - dim.ml - dim.mr
    local vh = dim.h - dim.mt - dim.mb
    if vw <= 0 or vh <= 0 then
        return
    end
    pan_x = pan_x + dx / vw
    pan_y = pan_y + dy / vh
    apply_pan()
end

local function on_drag_mouse(_, pos)
    if drag_last == nil or pos == nil then
        return
    end
    pan_by_pixels(pos.x - drag_last.x, pos.y - drag_last.y)
    drag_last = { x = pos.x, y = pos.y }
end

local function stop_drag()
    if drag_last ~= nil then
        drag_last = nil
        mp.unobserve_property(on_drag_mouse)
    end
end

-- libmpv matches a button release whatever the modifiers, so letting Ctrl go
-- first still ends the drag here. A plain drag moves the window; from the
-- press with Ctrl to the release libmpv's window drag is off, since it
-- would move the window and release every key, ending the pan.
local function on_pan_drag(event)
    if event.event == "down" then
        mp.set_property_bool("window-dragging", false)
        if zoom_percent <= 100 then
            return
        end
        local pos = mp.get_property_native("mouse-pos")
        if pos == nil then
            return
        end
        drag_last = { x = pos.x, y = pos.y }
        mp.observe_property("mouse-pos", "native", on_drag_mouse)
    elseif event.event == "up" then
        mp.set_property_bool("window-dragging", true)
        stop_drag()
    end
end

local function rotate(delta)
    rotation = (rotation + delta) % 360
    mp.set_property_number("video-rotate", rotation)
    mp.osd_message(string.format("回転 %d°", rotation), MESSAGE_SECONDS)
end

local function toggle_loop()
    local on = mp.get_property("loop-file") ~= "no"
    if on then
        mp.set_property("loop-file", "no")
        mp.osd_message("繰り返し OFF", MESSAGE_SECONDS)
    else
        mp.set_property("loop-file", "inf")
        mp.osd_message("繰り返し ON", MESSAGE_SECONDS)
    end
end

local function format_time(t)
    local s = math.floor(t + 0.5)
    local h = math.floor(s / 3600)
    local m = math.floor((s % 3600) / 60)
    local sec = s % 60
    if h > 0 then
        return string.format("%d:%02d:%02d", h, m, sec)
    end
    return string.format("%d:%02d", m, sec)
end

-- A point that is set, or cannot be read, is cleared; otherwise it is set
-- at the current position. The two points are not compared.
local function ab_point(which, label)
    local key = "ab-loop-" .. which
    if mp.get_property(key) ~= "no" then
        mp.set_property(key, "no")
        mp.osd_message(label .. "点 解除", MESSAGE_SECONDS)
        return
    end
    local t = mp.get_property_number("time-pos")
    if t == nil then
        return
    end
    mp.set_property_number(key, t)
    mp.osd_message(label .. "点 " .. format_time(t), MESSAGE_SECONDS)
end

local function reset_view()
    zoom_percent = 100
    pan_x, pan_y = 0, 0
    rotation = 0
    mp.set_property_number("video-zoom", 0)
    mp.set_property_number("video-pan-x", 0)
    mp.set_property_number("video-pan-y", 0)
    mp.set_property_number("video-rotate", 0)
    mp.set_property("ab-loop-a", "no")
    mp.set_property("ab-loop-b", "no")
end

local function bind(key, name, handler, flags)
    mp.add_forced_key_binding(key, name, handler, flags)
end

bind("Ctrl+MBTN_LEFT", "vexa-pan-drag", on_pan_drag, { complex = true })
bind("WHEEL_UP", "vexa-zoom-in", function() step_zoom(1) end)
bind("WHEEL_DOWN", "vexa-zoom-out", function() step_zoom(-1) end)
bind("Ctrl+WHEEL_UP", "vexa-pan-up", function() pan_by_pixels(0, -WHEEL_PAN_PX) end)
bind("Ctrl+WHEEL_DOWN", "vexa-pan-down", function() pan_by_pixels(0, WHEEL_PAN_PX) end)
bind("Ctrl+WHEEL_LEFT", "vexa-pan-left", function() pan_by_pixels(-WHEEL_PAN_PX, 0) end)
bind("Ctrl+WHEEL_RIGHT", "vexa-pan-right", function() pan_by_pixels(WHEEL_PAN_PX, 0) end)
bind("r", "vexa-rotate-cw", function() rotate(90) end)
bind("R", "vexa-rotate-ccw", function() rotate(-90) end)
-- A script's commands show nothing on screen unless told: "osd-auto" lets
-- the player's osd-on-seek option show its seek bar.
bind("LEFT", "vexa-seek-back", function()
    mp.commandv("osd-auto", "seek", tostring(-SEEK_STEP), "relative+exact")
end, { repeatable = true })
bind("RIGHT", "vexa-seek-fwd", function()
    mp.commandv("osd-auto", "seek", tostring(SEEK_STEP), "relative+exact")
end, { repeatable = true })
bind("UP", "vexa-vol-up", function()
    mp.commandv("osd-msg-bar", "add", "volume", tostring(VOLUME_STEP))
end, { repeatable = true })
bind("DOWN", "vexa-vol-down", function()
    mp.commandv("osd-msg-bar", "add", "volume", tostring(-VOLUME_STEP))
end, { repeatable = true })
bind("L", "vexa-loop", toggle_loop)
for _, key in ipairs({ "a", "A", "Ctrl+a" }) do
    bind(key, "vexa-ab-a-" .. key, function() ab_point("a", "A") end)
end
for _, key in ipairs({ "b", "B", "Ctrl+b" }) do
    bind(key, "vexa-ab-b-" .. key, function() ab_point("b", "B") end)
end

-- Banners, help and exit keys.

local BANNER_FORMAT = "{\\an5\\pos(640,360)\\fs%d\\b1\\bord3\\shad0\\1c&HFFFFFF&\\3c&H9314FF&}%s"
local SOUND_ONLY_TEXT = "♪ SoundOnly"
local LOAD_ERROR_TEXT = "読み込めませんでした"
local DROP_TEXT = "ここに動画をドロップ"

local banner = nil
local first_load = true

local function show_banner(text, size)
    banner.data = string.format(BANNER_FORMAT, size, text)
    banner:update()
end

local function hide_banner()
    banner:remove()
end

-- Cover art is a video track marked as album art and does not count.
local function has_real_video()
    local tracks = mp.get_property_native("track-list") or {}
    for _, track in ipairs(tracks) do
        if track.type == "video" and track.albumart ~= true then
            return true
        end
    end
    return false
end

local HELP = table.concat({
    "操作方法",
    "Space  一時停止 / 再開",
    "← →  10秒戻す / 進む　↑ ↓  音量",
    "ホイール  ズーム（20〜500%）",
    "Ctrl+ドラッグ / Ctrl+ホイール  ズーム位置を移動",
    "R / Shift+R  回転",
    "A / B  A-Bループの開始点 / 終了点（再押しで解除）",
    "Shift+L  繰り返し ON/OFF",
    "ダブルクリック  全画面　Esc  全画面解除 / 終了",
    emergency_stop and "Enter  緊急停止（即終了）" or "",
}, "\n")

-- The help's longest line takes most of a 16:9 window's width. A narrower
-- window would wrap its lines and push the last ones under the controller
-- or out of the window, so there the help keeps its lines and shrinks to
-- the width it has. OSD sizes are in units of a 720-high canvas.
local function help_scale()
    local dim = mp.get_property_native("osd-dimensions")
    if dim == nil or dim.w <= 0 or dim.h <= 0 then
        return 1
    end
    local margins = 2 * mp.get_property_number("osd-margin-x", 25)
    local room = 720 * dim.w / dim.h - margins
    return math.min(1, room / (1280 - margins))
end

local function show_help()
    local s = help_scale()
    local percent = math.floor(s * 100)
    local outline = s * mp.get_property_number("osd-border-size", 3)
    -- The expanded codes let the size tags through as such; the help after
    -- them stays plain text.
    local size = string.format("${osd-ass-cc/0}{\\fscx%d\\fscy%d\\bord%.2f}${osd-ass-cc/1}",
        percent, percent, outline)
    mp.commandv("expand-properties", "show-text", size .. HELP, "6000")
end

local function escape()
    if mp.get_property_bool("fullscreen") == true then
        mp.set_property_bool("fullscreen", false)
    else
        mp.commandv("quit")
    end
end

-- Taken whatever the setting, so ENTER never keeps a default meaning.
local function emergency()
    if not emergency_stop then
        return
    end
    mp.set_property_bool("mute", true)
    mp.commandv("quit")
end

bind("ESC", "vexa-escape", escape)
bind("ENTER", "vexa-emergency", emergency)
bind("KP_ENTER", "vexa-emergency-kp", emergency)
bind("F1", "vexa-help", show_help)
bind("?", "vexa-help-q", show_help)

banner = mp.create_osd_overlay("ass-events")
banner.res_x = 1280
banner.res_y = 720

mp.register_event("start-file", function()
    reset_view()
    hide_banner()
end)

mp.register_event("file-loaded", function()
    if has_real_video() then
        hide_banner()
    else
        show_banner(SOUND_ONLY_TEXT, 64)
    end
    if first_load then
        first_load = false
        mp.osd_message("F1: 操作方法", 2)
    end
end)

mp.register_event("end-file", function(event)
    if event.reason == "error" then
        show_banner(LOAD_ERROR_TEXT, 40)
    end
end)

mp.observe_property("idle-active", "bool", function(_, idle)
    if idle == true and first_load then
        show_banner(DROP_TEXT, 40)
    end
end)
