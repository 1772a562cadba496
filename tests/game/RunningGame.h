#pragma once

#include <memory>
#include <string>
#include <vector>

#include "application/bG_Application.h"
#include "core/messages/bV_MessageId.h"
#include "level/bG_Level.h"
#include "support/GameServices.h"

// The game application started on the test engine (a 1366 x 768 window on a 1920 x
// 1080 desktop, so the root sits at x 171 unscaled) with its first level running:
// "assets/levels/yard/mod_yard", whose start code puts its objects into the level's
// content. In that content a key overlaps a slot of a panel, and a far key lies
// apart; each takes input over 20 x 20 units around its position. Every message
// name is a script global.
class RunningGame
{
public:
    // sConfigExtra: more keys of the configuration's top object, each after a comma.
    explicit RunningGame(const std::string& sConfigExtra = std::string())
        : m_services(R"json({"save_settings": {"folder": "Yard"},
                             "start_point": {"module": "assets/levels/yard/mod_yard", "func": "mod_yard.Start()"},
                             "default_settings": {"fullscreen": false})json" +
                     sConfigExtra + "}")
    {
        FileSandbox& files = m_services.Files();
        files.WriteWorkFile("assets/shared/interface/int_loading.xml",
                            "<module name=\"int_loading\"><objs><obj name=\"overlay_wrapper\">"
                            "<obj name=\"int_loading\"/></obj></objs></module>");
        files.WriteWorkFile("assets/shared/interface/int_loading.lua",
                            "-- name=int_loading\nfunction public.Init() end\n");
        const std::string sArea = "inputrect_init=\"1\" inputrect_x=\"-10\" inputrect_y=\"-10\" inputrect_w=\"20\" "
                                  "inputrect_h=\"20\"";
        files.WriteWorkFile("assets/levels/yard/mod_yard.xml",
                            "<module name=\"mod_yard\"><objs><obj name=\"yard_wrapper\"><obj name=\"yard\">"
                            "<obj name=\"panel\"><obj name=\"slot\" pos_x=\"100\" pos_y=\"100\" " + sArea +
                                "/></obj>"
                                "<obj name=\"key\" pos_x=\"105\" pos_y=\"105\" " + sArea + "/>"
                                "<obj name=\"far_key\" pos_x=\"300\" pos_y=\"100\" " + sArea + "/>"
                                "</obj></obj></objs></module>");
        files.WriteWorkFile("assets/levels/yard/mod_yard.lua", "-- name=mod_yard\n"
                                                               "function public.Start()\n"
                                                               "    bv.obj.Attach('yard', 'bg_level_internal')\n"
                                                               "end\n");
        m_services.Engine().SetDesktopSize(1920.0f, 1080.0f);
        bV_MessageId::PublishAllToScript();
        m_pApp = std::make_unique<bG_Application>();
        m_bStarted = m_services.Engine().Start(m_pApp.get());
        for (int i = 0; i < 10 && !IsRunning(); ++i)
            Frame();
    }
    ~RunningGame()
    {
        if (m_bStarted)
            m_services.Engine().Shutdown();
        m_pApp.reset();
        bG_Level::SetFirstLoad(true);
        bG_Level::SetCanShowLoading(false);
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    bool IsRunning() const
    {
        const bG_Level* pLevel = m_pApp->GetLevel();
        return pLevel && pLevel->GetLoadingState() == bG_Level::LevelRunning;
    }
    // One frame of a tenth of a second.
    void Frame() { m_services.Engine().Update(bV_FrameInfo(0.1f, 0.1f, 0.0f)); }

    GameServices& Services() { return m_services; }
    bG_Application& App() { return *m_pApp; }
    bG_Level& Level() { return *m_pApp->GetLevel(); }

    // The log lines written since the last call.
    std::vector<std::string> NewLogLines()
    {
        const std::vector<std::string> vAll = m_services.LogLines();
        const std::vector<std::string> vNew(vAll.begin() + static_cast<long>(std::min(m_uLogSeen, vAll.size())),
                                            vAll.end());
        m_uLogSeen = vAll.size();
        return vNew;
    }

private:
    GameServices m_services;
    std::unique_ptr<bG_Application> m_pApp;
    bool m_bStarted = false;
    size_t m_uLogSeen = 0;
};
