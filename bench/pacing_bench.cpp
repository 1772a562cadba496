// Frame pacing of the sample game: the game program's own flow (engine, application,
// main loop with its frame limiter at 60 frames per second) on its first level. After
// a warm-up that covers loading the level, it measures for a number of seconds the
// interval between the starts of successive frames (mean and 99th percentile) and the
// processor time the main thread takes per second of wall time, prints them and ends
// the game. The per-user folders go to a private folder that is removed at the end.
//
//     pacing_bench [seconds = 10] [warm-up seconds = 3]
//
// It sits beside the game's "assets", as the game does.

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <vector>

#include "application/bG_Application.h"
#include "assembly/RunProgram.h"
#include "platform/engine/Brimvault.h"
#include "platform/engine/bV_ProcessListener.h"

namespace
{
using Clock = std::chrono::steady_clock;

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double SecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Notes the start of every frame; ends the game once the measured time is over.
class PacingMeter : public bV_ProcessListener
{
public:
    PacingMeter(double fWarmUp, double fMeasured) : m_fWarmUp(fWarmUp), m_fMeasured(fMeasured) {}

    bool BeforeProcess(const bV_FrameInfo& /*frameInfo*/) override
    {
        const Clock::time_point now = Clock::now();
        if (!m_bStarted)
        {
            m_bStarted = true;
            m_first = now;
        }
        else if (!m_bMeasuring && SecondsBetween(m_first, now) >= m_fWarmUp)
        {
            m_bMeasuring = true;
            m_start = now;
            m_fStartCpu = ThreadCpuSeconds();
        }
        else if (m_bMeasuring && !m_bDone)
        {
            m_vIntervals.push_back(SecondsBetween(m_last, now));
            if (SecondsBetween(m_start, now) >= m_fMeasured)
                Finish(now);
        }
        m_last = now;
        return true;
    }
    void AfterProcess(const bV_FrameInfo& /*frameInfo*/) override {}

    void Print() const
    {
        if (m_vIntervals.empty())
        {
            std::printf("pacing_bench: no frames were measured\n");
            return;
        }
        std::vector<double> vSorted = m_vIntervals;
        std::sort(vSorted.begin(), vSorted.end());
        const double fMean = std::accumulate(vSorted.begin(), vSorted.end(), 0.0) / static_cast<double>(vSorted.size());
        const size_t uCount = vSorted.size();
        const size_t uP99 = std::min(uCount - 1, static_cast<size_t>(static_cast<double>(uCount) * 0.99));
        std::printf("pacing_bench: %zu frames in %.2f s: interval mean %.3f ms, 99th percentile %.3f ms, "
                    "longest %.3f ms; main thread %.1f ms of processor time per second (%.1f %% of a core)\n",
                    vSorted.size(), m_fWall, fMean * 1e3, vSorted[uP99] * 1e3, vSorted.back() * 1e3,
                    m_fCpu / m_fWall * 1e3, m_fCpu / m_fWall * 100.0);
    }

private:
    void Finish(Clock::time_point now)
    {
        m_bDone = true;
        m_fCpu = ThreadCpuSeconds() - m_fStartCpu;
        m_fWall = SecondsBetween(m_start, now);
        Brimvault::GetEngine()->Quit();
    }

    double m_fWarmUp;
    double m_fMeasured;
    bool m_bStarted = false;
    bool m_bMeasuring = false;
    bool m_bDone = false;
    Clock::time_point m_first;
    Clock::time_point m_start;
    Clock::time_point m_last;
    double m_fStartCpu = 0.0;
    double m_fCpu = 0.0;
    double m_fWall = 0.0;
    std::vector<double> m_vIntervals;
};

// Per-user folders of the run's own, so that no player's settings are touched.
class PrivateHome
{
public:
    PrivateHome() : m_root(std::filesystem::temp_directory_path() / ("bv-pacing-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_root / "run");
        std::filesystem::permissions(m_root / "run", std::filesystem::perms::owner_all);
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (m_root / "run").c_str(), 1);
    }
    ~PrivateHome()
    {
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

private:
    std::filesystem::path m_root;
};
} // namespace

int main(int argc, char** argv)
{
    const double fSeconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const double fWarmUp = argc > 2 ? std::atof(argv[2]) : 3.0;
    const PrivateHome home;
    PacingMeter meter(fWarmUp, fSeconds);
    const int iResult = RunWithEngine("assets/config", [&meter] {
        return RunCheckedApplication(bG_Application::CheckStart(), [&meter] {
            auto pApplication = std::make_unique<bG_Application>();
            Brimvault::GetEngine()->AddProcessListener(&meter);
            return pApplication;
        });
    });
    meter.Print();
    return iResult;
}
