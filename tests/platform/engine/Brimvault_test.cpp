/*
 * Tests the engine facade, through TestEngine, by the order in which it calls its listeners, scene
 * and renderer. Every fake writes to one shared CallLog, so each test compares the whole sequence
 * of calls. A frame from Update gives process listeners their before-calls in order, then their
 * after-calls, then sends the scene a pointer event at the cursor and updates it. Render brackets
 * draw listeners and the scene draw inside the renderer's frame calls; Input and activation go
 * through input listeners. Display mode toggles and Run are checked with a TestApplication that
 * answers fixed modes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/script/bV_ScriptHub.h"
#include "platform/cursor/bV_Cursor.h"
#include "platform/engine/bV_Application.h"
#include "platform/render/bV_Render.h"
#include "platform/resources/bV_ResHub.h"
#include "scene/manager/bV_SceneManager.h"
#include "scene/object/bV_Object.h"
#include "support/TestEngine.h"

namespace
{
using CallLog = std::vector<std::string>;

// A scene object that writes what the frame loop asks of it into the log.
class ProbeObject : public bV_Object
{
public:
    // Pick logs the event type and hands pPicked back unchanged, so the probe never takes a pick
    // from objects under it.
    explicit ProbeObject(CallLog& log) : bV_Object("probe"), m_log(log) {}
    void Update(const bV_FrameInfo& fi) override
    {
        m_log.push_back("scene.update");
        m_lastFrame = fi;
    }
    bV_Object* Pick(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState&) override
    {
        m_log.push_back("scene.pointer" + std::to_string(event.type));
        m_lastEvent = event;
        return pPicked;
    }
    void Draw(bV_Render*, const bV_RenderState&) override { m_log.push_back("scene.draw"); }
    void RefreshGraphics(bool bRecursive) override { m_log.push_back(bRecursive ? "scene.refresh" : "scene.refresh0"); }

    bV_FrameInfo m_lastFrame;
    bV_InputEvent m_lastEvent;

private:
    CallLog& m_log;
};

// Only the frame and draw bracket calls are logged; the draw calls do nothing, so the log shows
// where listeners and the scene fall between begin and end.
class LogRender : public bV_Render
{
public:
    explicit LogRender(CallLog& log) : m_log(log) {}
    void BeginFrame() override { m_log.push_back("render.beginframe"); }
    void EndFrame() override { m_log.push_back("render.endframe"); }
    void BeginDraw() override { m_log.push_back("render.begindraw"); }
    void EndDraw() override { m_log.push_back("render.enddraw"); }
    void DrawLine(float, float, float, float, float, float, const float*, const bV_RenderState&) override {}
    void DrawPrimitives(const std::shared_ptr<bV_Texture>&, const bV_VertexList&, const bV_IndexList&,
                        const bV_DrawState&) override
    {
    }

private:
    CallLog& m_log;
};

// One listener of every kind; each answer and each call can be scripted per test.
class Probe : public bV_DrawListener, public bV_InputListener, public bV_ProcessListener
{
public:
    // BeforeProcess, BeforeDraw, CanChangeDisplayMode and BeforeInput all return the same answer,
    // so one Refuse makes the probe veto every walk it is in.
    Probe(CallLog& log, std::string sName) : m_log(log), m_sName(std::move(sName)) {}

    bool BeforeProcess(const bV_FrameInfo& fi) override
    {
        Note("before", fi);
        // The hook runs after the call is logged, so a change it makes to the listeners appears in
        // the log after this listener's own line.
        if (onBefore)
            onBefore();
        return m_bAnswer;
    }
    void AfterProcess(const bV_FrameInfo& fi) override { Note("after", fi); }
    bool BeforeDraw(bV_Render*) override
    {
        m_log.push_back(m_sName + ".beforedraw");
        if (onBefore)
            onBefore();
        return m_bAnswer;
    }
    void AfterDraw(bV_Render*) override { m_log.push_back(m_sName + ".afterdraw"); }
    void OnDeviceReset() override { m_log.push_back(m_sName + ".reset"); }
    bool CanChangeDisplayMode(bool) override
    {
        m_log.push_back(m_sName + ".canchange");
        if (onCanChange)
            onCanChange();
        return m_bAnswer;
    }
    void OnDisplayModeToggled(bool bFullscreen) override
    {
        m_log.push_back(m_sName + ".toggled" + std::to_string(bFullscreen));
        if (onToggled)
            onToggled(bFullscreen);
    }
    void OnDisplayModeSet(const bV_DisplayMode& mode) override
    {
        // The width shows which mode was applied: 800 windowed or 1920 full screen, from
        // TestApplication.
        m_log.push_back(m_sName + ".modeset" + std::to_string(mode.width));
    }
    bool BeforeInput(const bV_InputEvent& event) override
    {
        m_log.push_back(m_sName + ".beforeinput" + std::to_string(event.type));
        if (onBefore)
            onBefore();
        return m_bAnswer;
    }
    void AfterInput(const bV_InputEvent& event) override
    {
        m_log.push_back(m_sName + ".afterinput" + std::to_string(event.type));
    }
    void OnActivate() override { m_log.push_back(m_sName + ".activate"); }
    void OnDeactivate() override { m_log.push_back(m_sName + ".deactivate"); }

    void Refuse() { m_bAnswer = false; }

    std::function<void()> onBefore;
    std::function<void()> onCanChange;
    std::function<void(bool)> onToggled;
    bV_FrameInfo m_lastFrame;

private:
    void Note(const char* sWhat, const bV_FrameInfo& fi)
    {
        m_log.push_back(m_sName + "." + sWhat);
        m_lastFrame = fi;
    }

    CallLog& m_log;
    std::string m_sName;
    bool m_bAnswer = true;
};

class TestApplication : public bV_Application
{
public:
    explicit TestApplication(CallLog& log) : m_log(log) {}
    void AfterInit() override { m_log.push_back("app.afterinit"); }
    void BeforeShutdown() override { m_log.push_back("app.beforeshutdown"); }
    void AfterProcess(const bV_FrameInfo&) override { m_log.push_back("app.after"); }
    void OnDisplayModeSet(const bV_DisplayMode& mode) override
    {
        m_log.push_back("app.modeset" + std::to_string(mode.width));
    }
    bV_DisplayMode GetDisplayMode() override { return bV_DisplayMode{false, 800, 600, "Test"}; }
    // Full screen is 1920 wide and windowed 800, so a logged mode set shows which of the two was
    // applied.
    bV_DisplayMode GetDisplayModeFor(bool bFullscreen) override
    {
        return bV_DisplayMode{bFullscreen, bFullscreen ? 1920 : 800, 600, "Test"};
    }

private:
    CallLog& m_log;
};

class FacadeTest : public ::testing::Test
{
protected:
    FacadeTest()
    {
        // The frame sends the scene a pointer event at the cursor, so the global is set before any
        // frame runs.
        bV_Cursor::Set(&m_cursor);
        // Kept as a plain pointer so tests can read what the object last saw.
        m_pProbeObject = new ProbeObject(m_log);
        m_scene.AddToOrigin(m_pProbeObject);
    }
    // Cleared first, so the global no longer points at m_cursor once the members are destroyed.
    ~FacadeTest() override { bV_Cursor::Set(nullptr); }

    // Runs one frame and returns the log it wrote.
    CallLog Frame(float fDt = 1.0f / 60.0f)
    {
        m_log.clear();
        // Both dt and real dt are fDt, and the clock stays at 1.
        m_engine.Update(bV_FrameInfo(fDt, fDt, 1.0f));
        return m_log;
    }

    CallLog m_log;
    TestEngine m_engine{"Publisher", "Game"};
    bV_SceneManager m_scene;
    bV_Cursor m_cursor;
    ProbeObject* m_pProbeObject = nullptr;
};

TEST_F(FacadeTest, ConstructionPublishesTheEngineAndDestructionClearsIt)
{
    EXPECT_EQ(Brimvault::GetEngine(), &m_engine);
    {
        // A second engine replaces the global until it is gone; the global never dangles.
        TestEngine other;
        EXPECT_EQ(Brimvault::GetEngine(), &other);
    }
    // The global is left null, not set back to m_engine, once the second engine is gone.
    EXPECT_EQ(Brimvault::GetEngine(), nullptr);
}

TEST_F(FacadeTest, ProcessListenersRunInOrderThenTheSceneStep)
{
    Probe a(m_log, "a"), b(m_log, "b");
    m_engine.AddProcessListener(&a);
    m_engine.AddProcessListener(&b);
    m_cursor.SetPosition(12.0f, 34.0f);
    // After every after-call the scene gets a pointer event of type 5 at the cursor's position,
    // with key 0xF00, and only then is it updated.
    EXPECT_EQ(Frame(), (CallLog{"a.before", "b.before", "a.after", "b.after", "scene.pointer5", "scene.update"}));
    EXPECT_EQ(m_pProbeObject->m_lastEvent.key, 0xF00);
    EXPECT_FLOAT_EQ(m_pProbeObject->m_lastEvent.x, 12.0f);
    EXPECT_FLOAT_EQ(m_pProbeObject->m_lastEvent.y, 34.0f);
}

TEST_F(FacadeTest, AVetoSkipsLaterListenersAndTheSceneButEveryoneGetsAfterProcess)
{
    bV_ScriptHub scripts;
    bV_ScriptHub::Set(&scripts);
    Probe a(m_log, "a"), b(m_log, "b"), c(m_log, "c");
    // b's veto keeps c from being asked and skips the scene step, but all three still get
    // AfterProcess.
    b.Refuse();
    m_engine.AddProcessListener(&a);
    m_engine.AddProcessListener(&b);
    m_engine.AddProcessListener(&c);
    // The call is queued rather than run, and it stays queued through a vetoed frame; it runs once
    // a frame reaches the scene step.
    scripts.CallFunction(scripts.CompileFunction("flushed = true"), "probe", true);

    EXPECT_EQ(Frame(), (CallLog{"a.before", "b.before", "a.after", "b.after", "c.after"}));
    std::unique_ptr<bV_Data> pFlushed(scripts.GetGlobal("flushed"));
    EXPECT_EQ(pFlushed->GetType(), Data_Null) << "the deferred call must stay queued";

    m_engine.RemoveProcessListener(&b);
    Frame();
    pFlushed.reset(scripts.GetGlobal("flushed"));
    EXPECT_EQ(pFlushed->GetType(), Data_Bool);
    bV_ScriptHub::Set(nullptr);
}

TEST_F(FacadeTest, ListenersRemovedOrAddedDuringTheWalkFollowTheSnapshot)
{
    Probe a(m_log, "a"), b(m_log, "b"), late(m_log, "late");
    // b is removed and late is added while a's BeforeProcess runs. b gets no call in this frame,
    // while late waits for the next one.
    a.onBefore = [&] {
        m_engine.RemoveProcessListener(&b);
        m_engine.AddProcessListener(&late);
    };
    m_engine.AddProcessListener(&a);
    m_engine.AddProcessListener(&b);
    EXPECT_EQ(Frame(), (CallLog{"a.before", "a.after", "scene.pointer5", "scene.update"}));
    a.onBefore = nullptr;
    EXPECT_EQ(Frame(), (CallLog{"a.before", "late.before", "a.after", "late.after", "scene.pointer5", "scene.update"}));
}

TEST_F(FacadeTest, AListenerDestroyedDuringAnyWalkIsNeverCalledAgain)
{
    struct Case
    {
        const char* name;
        std::function<void(Brimvault&, Probe*)> add;
        std::function<void(Brimvault&)> run;
    };
    const std::vector<Case> vCases = {
        {"process", [](Brimvault& e, Probe* p) { e.AddProcessListener(p); },
         [](Brimvault& e) { e.Update(bV_FrameInfo(0.01f, 0.01f, 0.0f)); }},
        {"draw", [](Brimvault& e, Probe* p) { e.AddDrawListener(p); }, [](Brimvault& e) { e.Render(); }},
        {"input", [](Brimvault& e, Probe* p) { e.AddInputListener(p); },
         [](Brimvault& e) { e.Input(bV_InputEvent{}); }},
    };
    // The draw walk needs a renderer; one is made for all three cases.
    m_engine.UseRender(new LogRender(m_log));
    m_engine.CreateRender();
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.name);
        // "first" is asked and remembered, then "second" destroys it and the one after.
        auto* pFirst = new Probe(m_log, "first");
        Probe second(m_log, "second");
        auto* pThird = new Probe(m_log, "third");
        second.onBefore = [&] {
            delete pFirst;
            delete pThird;
            pFirst = pThird = nullptr;
        };
        c.add(m_engine, pFirst);
        c.add(m_engine, &second);
        c.add(m_engine, pThird);
        m_log.clear();
        c.run(m_engine); // AddressSanitizer reports any call into the deleted probes
        for (const std::string& sCall : m_log)
        {
            // No line may start with "third", and "first" may log its before-call but never its
            // after-call.
            EXPECT_NE(sCall.rfind("third", 0), 0u) << sCall;
            EXPECT_NE(sCall.find("first.after"), 0u) << sCall;
        }
        // second is destroyed at the end of this pass, so it is taken off every list before the
        // next case walks them.
        m_engine.RemoveProcessListener(&second);
        m_engine.RemoveDrawListener(&second);
        m_engine.RemoveInputListener(&second);
    }
}

TEST_F(FacadeTest, FixedDtReplacesBothTimesButNotTheClock)
{
    Probe a(m_log, "a");
    m_engine.AddProcessListener(&a);
    m_engine.SetFixedDT(0.02f);
    m_log.clear();
    // The fixed dt replaces both dt and real dt, while the clock of 7.5 passes through.
    m_engine.Update(bV_FrameInfo(0.05f, 0.05f, 7.5f));
    for (const bV_FrameInfo& fi : {a.m_lastFrame, m_pProbeObject->m_lastFrame})
    {
        EXPECT_FLOAT_EQ(fi.dt, 0.02f);
        EXPECT_FLOAT_EQ(fi.realDt, 0.02f);
        EXPECT_FLOAT_EQ(fi.time, 7.5f);
    }
    // The remaining slots are filled with frames whose 0.5 is replaced by 0.02, so the average is
    // 1 / 0.02 = 50 fps.
    for (int i = 1; i < Brimvault::kFrameTimeCount; ++i)
        Frame(0.5f);
    EXPECT_NEAR(m_engine.GetAverageFPS(), 50.0f, 0.01f) << "the ring holds the fixed dt";

    // A fixed dt of 0 switches it off, and the next frame uses its own dt again.
    m_engine.SetFixedDT(0.0f); // 0 switches it off
    Frame(0.1f);
    EXPECT_FLOAT_EQ(a.m_lastFrame.dt, 0.1f);
}

TEST_F(FacadeTest, AverageFpsComesFromTheRingOfSixtyFrameTimes)
{
    for (int i = 0; i < 30; ++i)
        Frame(1.0f / 60.0f);
    // 30 frames of 1/60 sum to 0.5 over 60 slots, a mean of 1/120 s, so the average is 120 fps.
    EXPECT_NEAR(m_engine.GetAverageFPS(), 120.0f, 0.01f) << "unwritten entries count as 0";
    for (int i = 0; i < 30; ++i)
        Frame(1.0f / 60.0f);
    EXPECT_NEAR(m_engine.GetAverageFPS(), 60.0f, 0.01f);
    for (int i = 0; i < 60; ++i)
        Frame(1.0f / 30.0f); // the ring wraps and forgets the old frames
    // Sixty frames of 1/30 overwrite every slot, so nothing of the 60 fps frames is left.
    EXPECT_NEAR(m_engine.GetAverageFPS(), 30.0f, 0.01f);
    // GetFPS gives the target rate, 60 by default, not the measured one.
    EXPECT_FLOAT_EQ(m_engine.GetFPS(), 60.0f);
    m_engine.SetTargetFPS(30.0f);
    EXPECT_FLOAT_EQ(m_engine.GetFPS(), 30.0f);
}

TEST_F(FacadeTest, RenderAsksDrawListenersAndTellsThoseAsked)
{
    // Without a renderer, no listener is asked and the scene is not drawn.
    m_engine.Render(); // without a renderer nothing happens
    EXPECT_TRUE(m_log.empty());

    m_engine.UseRender(new LogRender(m_log));
    m_engine.CreateRender();
    Probe a(m_log, "a"), b(m_log, "b"), c(m_log, "c");
    m_engine.AddDrawListener(&a);
    m_engine.AddDrawListener(&b);
    m_engine.AddDrawListener(&c);
    m_engine.Render();
    EXPECT_EQ(m_log, (CallLog{"render.beginframe", "render.begindraw", "a.beforedraw", "b.beforedraw",
                              "c.beforedraw", "scene.draw", "a.afterdraw", "b.afterdraw", "c.afterdraw",
                              "render.enddraw", "render.endframe"}));
    // b's veto keeps c from being asked and the scene from being drawn; AfterDraw goes only to a
    // and b, the listeners that were asked.
    b.Refuse();
    m_log.clear();
    m_engine.Render();
    EXPECT_EQ(m_log, (CallLog{"render.beginframe", "render.begindraw", "a.beforedraw", "b.beforedraw",
                              "a.afterdraw", "b.afterdraw", "render.enddraw", "render.endframe"}));
}

TEST_F(FacadeTest, InputMovesTheCursorAndReachesTheSceneUnlessVetoed)
{
    Probe a(m_log, "a"), b(m_log, "b");
    m_engine.AddInputListener(&a);
    m_engine.AddInputListener(&b);
    struct Case
    {
        int type;
        bool moves;
    };
    // Every type goes through the listeners and the scene, but only types 3, 4 and 5 move the
    // cursor.
    for (const Case& c : {Case{3, true}, Case{4, true}, Case{5, true}, Case{0, false}, Case{7, false}})
    {
        SCOPED_TRACE(c.type);
        m_cursor.SetPosition(1.0f, 1.0f);
        m_log.clear();
        bV_InputEvent event;
        event.type = c.type;
        event.x = 10.9f;
        event.y = 20.2f;
        m_engine.Input(event);
        const std::string t = std::to_string(c.type);
        EXPECT_EQ(m_log, (CallLog{"a.beforeinput" + t, "b.beforeinput" + t, "scene.pointer" + t,
                                  "a.afterinput" + t, "b.afterinput" + t}));
        EXPECT_FLOAT_EQ(m_cursor.GetPosition().x, c.moves ? 10.0f : 1.0f) << "truncated to whole pixels";
        EXPECT_FLOAT_EQ(m_cursor.GetPosition().y, c.moves ? 20.0f : 1.0f);
    }
    // a's veto keeps b and the scene from seeing the event; only a gets AfterInput.
    a.Refuse();
    m_log.clear();
    m_engine.Input(bV_InputEvent{});
    EXPECT_EQ(m_log, (CallLog{"a.beforeinput0", "a.afterinput0"}));
}

// Loads nothing and never fails, so the hub can hold entries without reading files.
class PlainResource : public bV_Resource
{
public:
    bool Load(const std::string&) override { return true; }
};

TEST_F(FacadeTest, ActivationTravelsAsInputAndDeactivationFollowsIt)
{
    Probe a(m_log, "a");
    m_engine.AddInputListener(&a);
    m_engine.OnActivate();
    // Listeners hear OnActivate before it travels as an input event of type 8; on deactivation,
    // type 9 travels first and OnDeactivate comes last.
    EXPECT_EQ(m_log, (CallLog{"a.activate", "a.beforeinput8", "scene.pointer8", "a.afterinput8"}));

    // Losing the focus also drops the resources that nothing holds any more.
    bV_ResHub hub;
    // Deactivation reaches the hub through this global, and the test clears it again at the end.
    SetResHub(&hub);
    const std::shared_ptr<bV_Resource> pHeld = hub.Add("held", new PlainResource());
    hub.Add("unused", new PlainResource());
    m_log.clear();
    m_engine.OnDeactivate();
    EXPECT_EQ(m_log, (CallLog{"a.beforeinput9", "scene.pointer9", "a.afterinput9", "a.deactivate"}));
    // "held" survives because pHeld still holds it; nothing holds "unused", so deactivating drops
    // it.
    EXPECT_EQ(hub.Find("held"), pHeld);
    EXPECT_EQ(hub.Find("unused"), nullptr);
    SetResHub(nullptr);
}

TEST_F(FacadeTest, DeviceResetRefreshesTheSceneThenTellsDrawListeners)
{
    Probe a(m_log, "a");
    m_engine.AddDrawListener(&a);
    m_engine.OnDeviceReset();
    // The scene is refreshed recursively before any draw listener hears of the reset.
    EXPECT_EQ(m_log, (CallLog{"scene.refresh", "a.reset"}));
}

TEST_F(FacadeTest, ToggleStopsAtTheFirstRefusalAndTellsOnlyThoseThatAgreed)
{
    TestApplication app(m_log);
    m_engine.SetApplication(&app);
    // Removing the application as a draw listener keeps it out of the log, so the log shows only
    // the probes.
    m_engine.RemoveDrawListener(&app);
    Probe a(m_log, "a"), b(m_log, "b"), c(m_log, "c");
    m_engine.AddDrawListener(&a);
    m_engine.AddDrawListener(&b);
    m_engine.AddDrawListener(&c);
    b.Refuse();
    // b refuses, so c is never asked and no mode is set. a, the only one that agreed, is told with
    // false, and the call returns false.
    EXPECT_FALSE(m_engine.ToggleDisplayMode(true));
    EXPECT_EQ(m_log, (CallLog{"a.canchange", "b.canchange", "a.toggled0"}));
    EXPECT_FALSE(m_engine.IsFullscreen());

    m_engine.RemoveDrawListener(&b);
    m_log.clear();
    EXPECT_TRUE(m_engine.ToggleDisplayMode(true));
    // All listeners are asked first, then each gets the full screen mode (1920 wide) and then the
    // toggle, in the order they were added.
    EXPECT_EQ(m_log, (CallLog{"a.canchange", "c.canchange", "a.modeset1920", "c.modeset1920", "a.toggled1",
                              "c.toggled1"}));
    EXPECT_EQ(m_engine.GetWidth(), 1920);
    EXPECT_TRUE(m_engine.IsFullscreen());
}

// A listener told of a toggle may ask for another one. That toggle waits until the
// running one has finished and runs at the start of the next frame, never inside it;
// of the toggles asked for meanwhile the last one runs, once, as it would have won
// had they run in turn. A listener that asks each time it is told toggles once a frame
// rather than holding the frame. The listeners stop asking after a few times.
TEST_F(FacadeTest, AToggleAskedForDuringAToggleWaitsForItAndRunsInTheNextFrame)
{
    TestApplication app(m_log);
    m_engine.SetApplication(&app);
    m_engine.RemoveDrawListener(&app);
    Probe first(m_log, "first"), last(m_log, "last");
    m_engine.AddDrawListener(&first);
    m_engine.AddDrawListener(&last);

    struct Row
    {
        const char* sWhat;
        int iFirstAsks;          // times the first listener asks for the other mode when told
        bool bLastAsksFullScreen; // the last listener asks once for full screen besides
        std::vector<int> vToggles; // toggles run when the first one returns, then after each frame
        bool bFullscreen;
    };
    const Row kRows[] = {
        {"a listener asks once", 1, false, {1, 2, 2}, false},
        {"two listeners ask during one toggle", 1, true, {1, 2, 2}, true},
        {"a listener asks each time it is told", 3, false, {1, 2, 3, 4, 4}, false},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.sWhat);
        // Each row starts windowed at 800 x 600.
        m_engine.ApplyDisplayMode({false, 800, 600, "Test"});
        int iDepth = 0, iMaxDepth = 0, iToggles = 0, iFirstAsks = 0;
        bool bLastAsked = !row.bLastAsksFullScreen;
        // A toggle is counted when first is asked, and iDepth stays up until last has been told. A
        // toggle that started inside another would push iMaxDepth to 2.
        first.onCanChange = [&] {
            ++iToggles;
            iMaxDepth = std::max(iMaxDepth, ++iDepth);
        };
        first.onToggled = [&](bool bFullscreen) {
            if (iFirstAsks == row.iFirstAsks)
                return;
            ++iFirstAsks;
            m_engine.ToggleDisplayMode(!bFullscreen);
        };
        last.onToggled = [&](bool) {
            if (!bLastAsked)
            {
                bLastAsked = true;
                m_engine.ToggleDisplayMode(true);
            }
            --iDepth;
        };

        EXPECT_TRUE(m_engine.ToggleDisplayMode(true));
        // The first count is taken as soon as the first toggle returns, then one count after each
        // frame.
        std::vector<int> vToggles{iToggles};
        EXPECT_TRUE(m_engine.IsFullscreen()) << "the first toggle is the one that ran";
        while (vToggles.size() < row.vToggles.size())
        {
            Frame();
            vToggles.push_back(iToggles);
        }
        EXPECT_EQ(vToggles, row.vToggles);
        EXPECT_EQ(iMaxDepth, 1) << "no toggle ran inside another";
        EXPECT_EQ(m_engine.IsFullscreen(), row.bFullscreen);
        EXPECT_EQ(m_engine.GetWidth(), row.bFullscreen ? 1920 : 800);
    }
    // The hooks capture the last row's locals by reference, which are gone now, while first and
    // last are still registered.
    first.onToggled = nullptr;
    last.onToggled = nullptr;
}

TEST_F(FacadeTest, DuplicatesStayUntilRemovedOneAtATime)
{
    Probe a(m_log, "a");
    m_engine.AddProcessListener(&a);
    m_engine.AddProcessListener(&a);
    // A listener added twice is called twice; each Remove takes away one of the two.
    EXPECT_EQ(Frame(), (CallLog{"a.before", "a.before", "a.after", "a.after", "scene.pointer5", "scene.update"}));
    m_engine.RemoveProcessListener(&a);
    EXPECT_EQ(Frame(), (CallLog{"a.before", "a.after", "scene.pointer5", "scene.update"}));
    m_engine.RemoveProcessListener(&a);
    // A Remove with nothing left to take has no effect.
    m_engine.RemoveProcessListener(&a); // nothing left: no effect
    EXPECT_EQ(Frame(), (CallLog{"scene.pointer5", "scene.update"}));
}

TEST_F(FacadeTest, SetApplicationRegistersItsFourInterfacesOnce)
{
    TestApplication app(m_log), other(m_log);
    // A second SetApplication with the same application adds nothing: it still gets one
    // AfterProcess a frame.
    m_engine.SetApplication(&app);
    m_engine.SetApplication(&app);
    EXPECT_EQ(Frame(), (CallLog{"app.after", "scene.pointer5", "scene.update"}));
    // Replacing the application takes the old one off, and SetApplication(nullptr) leaves none.
    m_engine.SetApplication(&other);
    EXPECT_EQ(m_engine.GetApplication(), &other);
    EXPECT_EQ(Frame(), (CallLog{"app.after", "scene.pointer5", "scene.update"}));
    m_engine.SetApplication(nullptr);
    EXPECT_EQ(Frame(), (CallLog{"scene.pointer5", "scene.update"}));
}

TEST_F(FacadeTest, RunStartsLoopsAndShutsDownInOrder)
{
    TestApplication app(m_log);
    Probe watcher(m_log, "w");
    m_engine.AddDrawListener(&watcher);
    auto* pRender = new LogRender(m_log);
    m_engine.UseRender(pRender);
    // Run sets the display mode, calls AfterInit, runs TestEngine's main loop once, calls
    // BeforeShutdown and releases the renderer, so the renderer is null afterwards.
    m_engine.Run(&app);
    // The application is registered after its mode is set, so only the watcher hears it.
    EXPECT_EQ(m_log, (CallLog{"w.modeset800", "app.afterinit", "app.beforeshutdown"}));
    EXPECT_EQ(m_engine.GetMainLoopRuns(), 1);
    EXPECT_EQ(m_engine.GetReleaseRenderCalls(), 1);
    EXPECT_EQ(m_engine.GetRender(), nullptr);
    EXPECT_EQ(m_engine.GetWidth(), 800);
    EXPECT_EQ(m_engine.GetApplication(), &app);
    EXPECT_FALSE(m_engine.HasStartFailed());
}

TEST_F(FacadeTest, RunReturnsWithoutAnApplicationOrADisplayMode)
{
    // With no application, Run returns before the main loop.
    m_engine.Run(nullptr);
    EXPECT_EQ(m_engine.GetMainLoopRuns(), 0);

    TestApplication app(m_log);
    m_engine.UseRender(new LogRender(m_log));
    // When no display mode can be set, Run releases the renderer it was given, keeps no
    // application, logs nothing and marks the start as failed.
    m_engine.FailDisplayMode(true);
    m_engine.Run(&app);
    EXPECT_EQ(m_engine.GetMainLoopRuns(), 0);
    EXPECT_EQ(m_engine.GetRender(), nullptr) << "no renderer over no device";
    EXPECT_EQ(m_engine.GetApplication(), nullptr);
    EXPECT_TRUE(m_log.empty());
    EXPECT_TRUE(m_engine.HasStartFailed()) << "the program ends with a failure code";
}

TEST(FacadeLifetime, ListenersMayOutliveOrPredeceaseTheEngine)
{
    CallLog log;
    // Made on the heap so it can be deleted while the engine still has it registered.
    auto* pApp = new TestApplication(log);
    {
        TestEngine engine;
        Probe early(log, "early");
        engine.AddProcessListener(&early);
        engine.SetApplication(pApp);
        // Deleting the application is enough for the engine to forget it: GetApplication turns
        // null, and the frame that follows calls only the remaining listener.
        delete pApp; // the program deletes its application before the engine
        EXPECT_EQ(engine.GetApplication(), nullptr);
        engine.Update(bV_FrameInfo(0.01f, 0.01f, 0.0f));
        EXPECT_EQ(log, (CallLog{"early.before", "early.after"}));
    }
    // This probe is created and destroyed after the engine is gone, and the global stays null.
    Probe late(log, "late"); // destroyed after the engine: must not touch it
    EXPECT_EQ(Brimvault::GetEngine(), nullptr);
}

TEST(FacadeDefaults, BaseAnswersOfThePlatformOperations)
{
    TestEngine engine;
    EXPECT_EQ(engine.GetPublisherName(), "Kettlewood Games");
    EXPECT_EQ(engine.GetGameName(), "Game");
    engine.SetGameName("Saves");
    EXPECT_EQ(engine.GetGameName(), "Saves");
    // The base engine answers "undefined" for orientation and paradigm, 1 for gamma, an empty
    // string for the document copy and a zero desktop size.
    EXPECT_EQ(engine.GetInterfaceOrientation(), "undefined");
    EXPECT_EQ(engine.GetInterfaceParadigm(), "undefined");
    EXPECT_TRUE(engine.IsAvailable());
    EXPECT_FLOAT_EQ(engine.GetGamma(), 1.0f);
    engine.SetGamma(0.5f);
    EXPECT_FLOAT_EQ(engine.GetGamma(), 0.5f);
    EXPECT_EQ(engine.CopyFileToMyDocs("x"), "");
    EXPECT_FLOAT_EQ(engine.GetDesktopSize().x, 0.0f);
}
} // namespace
