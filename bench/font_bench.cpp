// Text rendering: RenderText of a 200-character paragraph at size 20, wrapped to
// 400 pixels, plain and with outline and shadow (the text objects' heaviest
// style), into a generated texture on the recording device.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/font/bV_Font.h"
#include "platform/font/bV_FreeType.h"
#include "platform/font/bV_TextStyle.h"
#include "support/BenchDevices.h"
#include "support/BenchFolder.h"

namespace
{
const std::string kParagraph =
    "The lighthouse keeper left a brass key under the third step, a map folded "
    "into the clock, and a note: look for the heron, the lantern and the ship! "
    "Find all three of them before the tide turns at dusk";

// A working folder holding the sample game's font and the engine pieces that
// rendering needs: a file manager, FreeType and a texture device.
class FontBench
{
public:
    FontBench() : m_pDevice(MakeRecordingDevice()), m_textures(m_pDevice.get())
    {
        for (const std::string sFace : {"sans.bvfnt", "sans_b.bvfnt"})
            m_folder.Copy(std::filesystem::path(BV_SAMPLE_FONT_DIR) / sFace, "assets/fonts/" + sFace);
        m_folder.Enter();
        InitFreeTypeLibrary();
        m_pFont = std::make_unique<bV_Font>();
        m_bLoaded = m_pFont->Load("assets/fonts/sans");
    }
    ~FontBench()
    {
        m_pFont.reset();
        ReleaseFreeTypeLibrary();
    }

    bool IsLoaded() const { return m_bLoaded; }
    bV_Font& Font() { return *m_pFont; }

private:
    BenchFolder m_folder;
    std::unique_ptr<bvhost::gpu::RecordingDevice> m_pDevice;
    ScopedTextureDevice m_textures;
    std::unique_ptr<bV_Font> m_pFont;
    bool m_bLoaded = false;
};

// With bFresh, every render alternates between sizes 20 and 21, so the font's
// glyphs at the size are never loaded yet; otherwise the same text is rendered
// again, as a text object rebuilds it.
void RenderParagraph(benchmark::State& state, bV_TextStyle style, bool bFresh)
{
    FontBench bench;
    if (!bench.IsLoaded() || kParagraph.size() != 200)
    {
        state.SkipWithError("the sample font did not load (build bv_sample_fonts)");
        return;
    }
    for (auto _ : state)
    {
        if (bFresh)
            style.fontsize = style.fontsize == 20 ? 21 : 20;
        benchmark::DoNotOptimize(bench.Font().RenderText(kParagraph, 400, style).get());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kParagraph.size()));
}

bV_TextStyle OutlineShadow()
{
    bV_TextStyle style;
    style.display_outline = true;
    style.outline_size = 2;
    style.display_shadow = true;
    style.shadow_pos_x = 2.0f;
    style.shadow_pos_y = 2.0f;
    return style;
}
}  // namespace

static void BM_RenderTextPlain(benchmark::State& state)
{
    RenderParagraph(state, bV_TextStyle(), state.range(0) != 0);
}
BENCHMARK(BM_RenderTextPlain)->ArgName("fresh")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_RenderTextOutlineShadow(benchmark::State& state)
{
    RenderParagraph(state, OutlineShadow(), state.range(0) != 0);
}
BENCHMARK(BM_RenderTextOutlineShadow)->ArgName("fresh")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
