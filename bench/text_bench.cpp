// Long texts: RenderText of a paragraph repeated to N characters at size 20, wrapped
// to a width (at 1 pixel every character is a line of its own, and the texture is
// refused after the wrap for its height, so that case measures the wrap alone), and
// a text field ("textedit") on a GL device given an N-character text: its characters measured,
// the text rendered and the caret laid out in the next Process. Both should grow
// linearly with N. A fitted text ("textadapt") on a GL device given an N-character
// text too wide for 200 pixels: cut to fit with "...", or run, with a step of it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/values/bV_Data.h"
#include "objects/bG_TextAdapt.h"
#include "objects/bG_TextEdit.h"
#include "platform/font/bV_Font.h"
#include "platform/font/bV_FreeType.h"
#include "platform/font/bV_TextStyle.h"
#include "support/BenchDevices.h"
#include "support/BenchFolder.h"
#include "support/BenchScene.h"

namespace
{
const std::string kParagraph =
    "The lighthouse keeper left a brass key under the third step, a map folded "
    "into the clock, and a note: look for the heron, the lantern and the ship! ";

std::string LongText(size_t uChars)
{
    std::string sText;
    while (sText.size() < uChars)
        sText += kParagraph;
    sText.resize(uChars);
    return sText;
}

// A working folder holding the sample game's font, FreeType and a scene over the
// texture device, whose resource hub gives the text field its font.
class TextBench
{
public:
    explicit TextBench(bV_TextureDevice* pDevice) : m_scene(pDevice)
    {
        for (const std::string sFace : {"sans.bvfnt", "sans_b.bvfnt"})
            m_folder.Copy(std::filesystem::path(BV_SAMPLE_FONT_DIR) / sFace, "assets/fonts/" + sFace);
        m_folder.Enter();
        InitFreeTypeLibrary();
        m_pFont = m_scene.Hub().GetFont("assets/fonts/sans");
    }
    ~TextBench()
    {
        m_pFont.reset();
        m_scene.Hub().Clear();
        ReleaseFreeTypeLibrary();
    }

    bV_Font* Font() { return m_pFont.get(); }

private:
    BenchFolder m_folder;
    BenchScene m_scene;
    std::shared_ptr<bV_Font> m_pFont;
};
}  // namespace

static void BM_WrapText(benchmark::State& state)
{
    const std::unique_ptr<bvhost::gpu::RecordingDevice> pDevice = MakeRecordingDevice();
    TextBench bench(pDevice.get());
    if (!bench.Font())
    {
        state.SkipWithError("the sample font did not load (build bv_sample_fonts)");
        return;
    }
    const std::string sText = LongText(static_cast<size_t>(state.range(0)));
    const bV_TextStyle style;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.Font()->RenderText(sText, static_cast<int>(state.range(1)), style).get());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WrapText)
    ->ArgNames({"chars", "width"})
    ->ArgsProduct({{2000, 16000}, {1, 400}})
    ->Unit(benchmark::kMillisecond);

// On a GL device, as in the game: every texture made is uploaded.
static void BM_TextFieldSetText(benchmark::State& state)
{
    GlWindow window;
    if (!window.Open(state, "text bench", 320, 240))
        return;
    TextBench bench(window.Device());
    if (!bench.Font())
    {
        state.SkipWithError("the sample font did not load (build bv_sample_fonts)");
        return;
    }
    bV_DataTable setup;
    setup.SetString("res", "assets/fonts/sans");
    setup.SetInt("maxwidth", static_cast<int>(state.range(1)));
    bG_TextEdit field;
    field.SetProperties(setup);
    field.LoadGraphic();
    bV_DataTable text;
    text.SetString("text", LongText(static_cast<size_t>(state.range(0))));
    for (auto _ : state)
    {
        field.SetProperties(text);
        field.Process(bV_FrameInfo(0.016f, 0.016f, 0.0f));
    }
    field.UnloadGraphic();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextFieldSetText)
    ->ArgNames({"chars", "maxwidth"})
    ->ArgsProduct({{2500, 20000}, {-1, 1, 400}})
    ->Unit(benchmark::kMillisecond);

// On a GL device, as in the game: the fit's tries, and the texture shown uploaded.
static void BM_TextAdaptFit(benchmark::State& state)
{
    GlWindow window;
    if (!window.Open(state, "text bench", 320, 240))
        return;
    TextBench bench(window.Device());
    if (!bench.Font())
    {
        state.SkipWithError("the sample font did not load (build bv_sample_fonts)");
        return;
    }
    bV_DataTable setup;
    setup.SetString("res", "assets/fonts/sans");
    setup.SetInt("maxwidth", 200);
    setup.SetInt("shorttext_type", static_cast<int>(state.range(1)));
    setup.SetBool("disprawtext", true);
    bG_TextAdapt text;
    text.SetProperties(setup);
    text.LoadGraphic();
    bV_DataTable content;
    content.SetString("text", LongText(static_cast<size_t>(state.range(0))));
    const bV_FrameInfo step(0.2f, 0.2f, 0.0f);
    for (auto _ : state)
    {
        text.SetProperties(content);
        text.Process(step);
    }
    text.UnloadGraphic();
}
BENCHMARK(BM_TextAdaptFit)
    ->ArgNames({"chars", "running"})
    ->ArgsProduct({{40, 400}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
