/*
 * Mirrors the heads of Lua's thread and global states and uses them to read and write fields that
 * the API hides. Knows checks the layout by setting values through the API and comparing the
 * mirrored fields with them, then restores the state. The accessors assume that this check has
 * passed for the state.
 */
#include "core/script/bV_LuaPrivate.h"

#include <lua.hpp>

#include <cstdint>

namespace
{
// The heads of Lua 5.1.5's global and thread states, field for field up to the last one
// read here (lstate.h); the types are luaconf.h's for this platform (lu_mem is size_t).
struct GCObject;

// The union and the type tag match a Lua value in size, which is all that placing the later fields
// needs.
struct Value
{
    union
    {
        GCObject* pObject;
        void* pPointer;
        lua_Number dNumber;
        int iBoolean;
    } value;
    int iType;
};

// Every field is listed only so that the threshold, the byte counts, pause, step multiplier and
// main thread fall at the right offsets.
struct GlobalHead
{
    GCObject** ppStringHash;
    uint32_t uStringCount;
    int iStringSlots;
    lua_Alloc pAllocate;
    void* pAllocatorData;
    unsigned char cCurrentWhite;
    unsigned char cCollectorState;
    int iSweptStrings;
    GCObject* pRoot;
    GCObject** ppSweep;
    GCObject* pGray;
    GCObject* pGrayAgain;
    GCObject* pWeak;
    GCObject* pToFinalize;
    char* pBuffer;
    size_t nBuffered;
    size_t nBufferSize;
    size_t nThreshold;
    size_t nTotalBytes;
    size_t nEstimate;
    size_t nDebt;
    int iPause;
    int iStepMultiplier;
    lua_CFunction pPanic;
    Value registry;
    lua_State* pMainThread;
};

// The earlier fields place the hook mask, the two hook counts and the hook pointer at their
// offsets.
struct ThreadHead
{
    GCObject* pNext;
    unsigned char cType;
    unsigned char cMarked;
    unsigned char cStatus;
    Value* pTop;
    Value* pBase;
    GlobalHead* pGlobal;
    void* pCallInfo;
    const void* pSavedCode;
    Value* pStackLast;
    Value* pStack;
    void* pEndCallInfo;
    void* pBaseCallInfo;
    int iStackSize;
    int iCallInfoSize;
    unsigned short uCCalls;
    unsigned short uBaseCCalls;
    unsigned char cHookMask;
    unsigned char cAllowHook;
    int iBaseHookCount;
    int iHookCount;
    lua_Hook pHook;
};

ThreadHead& Thread(lua_State* L)
{
    // Reinterprets whatever lies at the state's address, so it is valid only for a state that
    // Knows accepted.
    return *reinterpret_cast<ThreadHead*>(L);
}

GlobalHead& Global(lua_State* L)
{
    // Every thread of a state points to the same global state, so the collector fields are shared.
    return *Thread(L).pGlobal;
}

// A count no state is likely to hold by chance, for the check.
constexpr int kProbeCount = 0x5eed;

// Does nothing; only its address is compared.
void ProbeHook(lua_State*, lua_Debug*) {}

bool KnowsCollector(lua_State* L)
{
    GlobalHead& global = Global(L);
    void* pAllocatorData = nullptr;
    const lua_Alloc pAllocate = lua_getallocf(L, &pAllocatorData);
    // Whole kilobytes plus the byte remainder. Example: 37 and 512 give 37*1024+512 = 38400, which
    // must equal the mirrored total.
    const size_t nInUse = static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
    // Setting a value returns the old one, which is written straight back, so pause and step
    // multiplier end up unchanged.
    const int iPause = lua_gc(L, LUA_GCSETPAUSE, 200);
    lua_gc(L, LUA_GCSETPAUSE, iPause);
    const int iStepMultiplier = lua_gc(L, LUA_GCSETSTEPMUL, 200);
    lua_gc(L, LUA_GCSETSTEPMUL, iStepMultiplier);
    if (global.pAllocate != pAllocate || global.pAllocatorData != pAllocatorData || global.pMainThread != L ||
        global.nTotalBytes != nInUse || global.iPause != iPause || global.iStepMultiplier != iStepMultiplier)
        return false;
    const size_t nThreshold = global.nThreshold;
    // Stopping must set the mirrored threshold to kStopped, and restarting must set it to the
    // bytes in use. Both confirm the field's offset.
    lua_gc(L, LUA_GCSTOP, 0);
    const bool bStopped = global.nThreshold == bV_LuaPrivate::kStopped;
    lua_gc(L, LUA_GCRESTART, 0);
    if (!bStopped || global.nThreshold != nInUse)
        return false;
    // Restoring the threshold saved earlier undoes the restart's step at the next allocation. The
    // early returns above skip this.
    global.nThreshold = nThreshold;
    return true;
}

bool KnowsHookCount(lua_State* L)
{
    // A distinctive count makes a chance match unlikely; lua_sethook sets both the base count and
    // the count left.
    lua_sethook(L, ProbeHook, LUA_MASKCOUNT, kProbeCount);
    const ThreadHead& thread = Thread(L);
    const bool bKnown = thread.pHook == ProbeHook && thread.cHookMask == LUA_MASKCOUNT &&
                        thread.iBaseHookCount == kProbeCount && thread.iHookCount == kProbeCount;
    // Removing the hook returns a state without a hook to how it was.
    lua_sethook(L, nullptr, 0, 0);
    return bKnown;
}
} // namespace

// The thread's fields first: they lie past the pointer to the global state, so when they
// are right, that pointer is too.
bool bV_LuaPrivate::Knows(lua_State* pState)
{
    return KnowsHookCount(pState) && KnowsCollector(pState);
}

size_t& bV_LuaPrivate::CollectorThreshold(lua_State* pState)
{
    // Writable, so a caller can save the threshold and later put it back.
    return Global(pState).nThreshold;
}

const size_t& bV_LuaPrivate::BytesInUse(lua_State* pState)
{
    return Global(pState).nTotalBytes;
}

int& bV_LuaPrivate::InstructionsLeft(lua_State* pThread)
{
    // Unlike the collector fields, this belongs to the given thread alone.
    return Thread(pThread).iHookCount;
}
