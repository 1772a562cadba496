/*
 * Keeps the process-wide pointer choice as one static table of twelve shapes, one per SystemCursor
 * kind, whose addresses are the handles LoadSystemCursor gives out. SetCursor records the choice
 * and Apply passes it to SDL, creating each SDL system cursor on its first showing. Before SDL's
 * video is up, Apply only marks the choice as not applied, and ShowChosenCursor applies it later.
 * A null choice hides the pointer.
 */
#include "host/window_cursor.h"

#include "host/window_sdl.h"

#include <SDL.h>

#include <array>

namespace bvhost {

namespace {

struct CursorState {
    std::array<CursorShape, kSystemCursorCount> shapes{};
    // SDL's cursor of each kind, made the first time it is shown. SDL keeps its
    // cursors until its video ends, which the host never does before exit.
    std::array<SDL_Cursor*, kSystemCursorCount> sdlCursors{};
    CursorHandle shown = nullptr;
    // Whether SDL shows the choice; false until the display is up.
    bool bApplied = false;
};

CursorState& State()
{
    // Built once on first use: each shape takes its kind from its index, so the table order
    // follows the enum, and the arrow is the starting choice.
    static CursorState s_state = [] {
        CursorState state;
        for (int i = 0; i < kSystemCursorCount; ++i)
            state.shapes[static_cast<std::size_t>(i)].kind = static_cast<SystemCursor>(i);
        state.shown = &state.shapes[static_cast<std::size_t>(SystemCursor::Arrow)];
        return state;
    }();
    return s_state;
}

SDL_SystemCursor SdlKindOf(SystemCursor kind)
{
    switch (kind) {
    case SystemCursor::Arrow: return SDL_SYSTEM_CURSOR_ARROW;
    case SystemCursor::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case SystemCursor::Wait: return SDL_SYSTEM_CURSOR_WAIT;
    case SystemCursor::Crosshair: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case SystemCursor::WaitArrow: return SDL_SYSTEM_CURSOR_WAITARROW;
    case SystemCursor::SizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case SystemCursor::SizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case SystemCursor::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case SystemCursor::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case SystemCursor::SizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    case SystemCursor::No: return SDL_SYSTEM_CURSOR_NO;
    case SystemCursor::Hand: return SDL_SYSTEM_CURSOR_HAND;
    }
    // Reached only by a value outside the enum.
    return SDL_SYSTEM_CURSOR_ARROW;
}

void Apply(CursorState& state)
{
    // Recorded on every call, so a choice made before video init stays marked as not applied and a
    // later SetCursor with the same handle still reaches SDL.
    state.bApplied = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!state.bApplied)
        return;
    if (!state.shown) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // Cached per kind, so SDL_CreateSystemCursor runs once for each kind that succeeds; a failed
    // creation leaves null and is tried again at the next Apply.
    SDL_Cursor*& pCursor = state.sdlCursors[static_cast<std::size_t>(state.shown->kind)];
    if (!pCursor)
        pCursor = SDL_CreateSystemCursor(SdlKindOf(state.shown->kind));
    // A display without that shape keeps the one it shows.
    if (pCursor)
        SDL_SetCursor(pCursor);
    SDL_ShowCursor(SDL_ENABLE);
}

} // namespace

CursorHandle LoadSystemCursor(SystemCursor kind)
{
    const auto uIndex = static_cast<std::size_t>(kind);
    // A kind at or past kSystemCursorCount gives null, which SetCursor treats as hiding the
    // pointer.
    return uIndex < State().shapes.size() ? &State().shapes[uIndex] : nullptr;
}

CursorHandle SetCursor(CursorHandle cursor)
{
    CursorState& state = State();
    const CursorHandle previous = state.shown;
    // Skips SDL only when the same handle has already been applied.
    if (cursor == previous && state.bApplied)
        return previous;
    state.shown = cursor;
    Apply(state);
    return previous;
}

CursorHandle GetCursor()
{
    return State().shown;
}

void ShowChosenCursor()
{
    Apply(State());
}

} // namespace bvhost
