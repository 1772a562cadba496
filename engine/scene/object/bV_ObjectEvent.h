#pragma once

// The script handlers of a scene object, by index; their property keys are
// kObjectEventKeys in the same order.
enum bV_ObjectEvent : int
{
    kEventMouseDown = 0,
    kEventMouseUp = 1,
    kEventMouseEnter = 2,
    kEventMouseLeave = 3,
    kEventMouseEnterDrag = 4,
    kEventMouseLeaveDrag = 5,
    kEventStartDrag = 6,
    kEventDragDrop = 7,
    kEventDrag = 8,
    kObjectEventCount = 9,
};

inline constexpr const char* kObjectEventKeys[kObjectEventCount] = {
    "event_mdown",       "event_mup",        "event_menter",    "event_mleave",   "event_menter_drag",
    "event_mleave_drag", "event_startdrag",  "event_dragdrop",  "event_drag",
};
