// The UI's layout pass over a canvas of 200 and 1,000 objects (panels of anchored images and labels):
// a frame where nothing changed, a frame where one label's text changes, a full rebuild, and a frame in
// which 1,000 anchored widgets all move. Each is the median of five repetitions; steady frames also count
// their heap allocations. Budgets are checked on CPU time (a loaded machine stalls the wall clock, not
// the work); exits non-zero when a figure is over its budget.

#include "AllocationCounter.h"
#include "BenchReport.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::Scene::GameObject;
using Engine::Scene::RectTransform;
using Engine::Scene::SceneManager;
using Engine::Ui::Canvas;
using Engine::Ui::CanvasGroup;
using Engine::Ui::Image;
using Engine::Ui::Text;
using Engine::Ui::UiSystem;

constexpr int PanelSize = 10;  // a panel and nine widgets under it

// A HUD-like canvas: `objects` UI objects below one screen canvas, in panels of an image and nine
// anchored widgets (images, every third a label).
struct Hud {
    explicit Hud(int objects)
    {
        SceneManager::Reset();
        ui = std::make_unique<UiSystem>();
        ui->SetScreenSize({1920.0f, 1080.0f});
        auto& root = GameObject::Create("Canvas", nullptr, GameObject::TransformKind::Rect);
        root.AddComponent<Canvas>();
        for (int p = 0; p < objects / PanelSize; ++p) {
            auto& panel = GameObject::Create("Panel", &root.GetTransform(), GameObject::TransformKind::Rect);
            auto* panelRect = panel.GetRectTransform();
            panelRect->SetAnchorMin({0.0f, 0.0f});
            panelRect->SetAnchorMax({0.0f, 0.0f});
            panelRect->SetSizeDelta({180.0f, 120.0f});
            panelRect->SetAnchoredPosition({static_cast<float>(p % 10) * 190.0f, static_cast<float>(p / 10) * 10.0f});
            panel.AddComponent<Image>();
            for (int w = 1; w < PanelSize; ++w) {
                auto& widget = GameObject::Create("Widget", &panel.GetTransform(), GameObject::TransformKind::Rect);
                auto* rect = widget.GetRectTransform();
                rect->SetAnchorMin({0.1f * static_cast<float>(w), 0.5f});
                rect->SetAnchorMax({0.1f * static_cast<float>(w), 0.5f});
                rect->SetSizeDelta({16.0f, 16.0f});
                if (w % 3 == 0) {
                    auto& text = widget.AddComponent<Text>();
                    text.SetText("12");
                    text.FontSize = 14.0f;
                    labels.push_back(&text);
                } else {
                    widget.AddComponent<Image>();
                }
                widgets.push_back(rect);
            }
        }
        ui->Rebuild();
    }
    ~Hud()
    {
        ui.reset();
        SceneManager::Reset();
    }

    std::unique_ptr<UiSystem> ui;
    std::vector<RectTransform*> widgets;
    std::vector<Text*> labels;
};

void CountAllocations(benchmark::State& state, long long before)
{
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(AllocationCount() - before) /
                                                            static_cast<double>(state.iterations()));
}

void BM_NoChangeFrame(benchmark::State& state)
{
    Hud hud(static_cast<int>(state.range(0)));
    hud.ui->Rebuild();
    const long long before = AllocationCount();
    for (auto _ : state) {
        hud.ui->Rebuild();
        benchmark::DoNotOptimize(hud.ui->DrawList().Items.data());
    }
    CountAllocations(state, before);
}

void BM_OneTextChangeFrame(benchmark::State& state)
{
    Hud hud(static_cast<int>(state.range(0)));
    Text& label = *hud.labels[hud.labels.size() / 2];
    const std::string texts[2] = {"34", "567"};
    std::size_t frame = 0;
    const long long before = AllocationCount();
    for (auto _ : state) {
        label.SetText(texts[++frame % 2]);
        hud.ui->Rebuild();
        benchmark::DoNotOptimize(hud.ui->DrawList().Items.data());
    }
    CountAllocations(state, before);
}

void BM_FullRebuild(benchmark::State& state)
{
    Hud hud(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        hud.ui->Invalidate();
        hud.ui->Rebuild();
        benchmark::DoNotOptimize(hud.ui->DrawList().Items.data());
    }
    state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

// Health bars following enemies: every anchored widget moves every frame.
void BM_MoveAnchoredWidgets(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Hud hud((count + PanelSize - 2) / (PanelSize - 1) * PanelSize);
    std::vector<RectTransform*>& widgets = hud.widgets;
    widgets.resize(static_cast<std::size_t>(state.range(0)));
    float offset = 0.0f;
    const long long before = AllocationCount();
    for (auto _ : state) {
        offset = offset > 10.0f ? 0.0f : offset + 0.5f;
        for (auto* widget : widgets) {
            widget->SetAnchoredPosition({offset, -offset});
        }
        hud.ui->Rebuild();
        benchmark::DoNotOptimize(hud.ui->DrawList().Items.data());
    }
    CountAllocations(state, before);
}

// A battle's bars: under one layer, `count` faded bars (a back and a main trace with their fills, a
// label) following their enemies, every one moved every frame, and floating texts among them, a few
// shown and a few hidden every frame (a change of the shape, so the list is merged as the bars move).
// A fixed count of frames: the sweep between them costs more than the rebuild.
// Between frames the rest of the game's work runs: a sweep over a large buffer stands in for it, so
// the rebuild meets its lists cold as it does in a battle. Only the rebuild is timed.
void BM_MovingBarsWithFloatingTexts(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    SceneManager::Reset();
    auto ui = std::make_unique<UiSystem>();
    ui->SetScreenSize({1920.0f, 1080.0f});
    auto& root = GameObject::Create("Canvas", nullptr, GameObject::TransformKind::Rect);
    root.AddComponent<Canvas>();
    auto& bars = GameObject::Create("Bars", &root.GetTransform(), GameObject::TransformKind::Rect);
    const auto make = [](const char* name, GameObject& parent, glm::vec2 size) -> GameObject& {
        auto& object = GameObject::Create(name, &parent.GetTransform(), GameObject::TransformKind::Rect);
        object.GetRectTransform()->SetSizeDelta(size);
        return object;
    };
    std::vector<RectTransform*> moved;
    std::vector<GameObject*> texts;
    for (std::size_t b = 0; b < count; ++b) {
        auto& bar = make("Bar", bars, {80.0f, 10.0f});
        bar.AddComponent<Image>();
        bar.AddComponent<CanvasGroup>();
        for (const char* trace : {"Back", "Main"}) {
            auto& frame = make(trace, bar, {76.0f, 8.0f});
            make("Fill", frame, {70.0f, 8.0f}).AddComponent<Image>();
        }
        make("Label", bar, {60.0f, 12.0f}).AddComponent<Text>().SetText("70/100");
        moved.push_back(bar.GetRectTransform());
        if (b % 20 == 0) {
            auto& text = make("FloatingText", bars, {50.0f, 20.0f});
            make("Label", text, {50.0f, 20.0f}).AddComponent<Text>().SetText("12");
            texts.push_back(&text);
        }
    }
    ui->Rebuild();
    std::vector<std::byte> others(16u << 20);  // past every core's own caches
    std::size_t frame = 0;
    const long long before = AllocationCount();
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t k = 0; k < others.size(); k += 64) {
            others[k] = static_cast<std::byte>(frame);
        }
        ++frame;
        const float offset = static_cast<float>(frame % 20);
        for (std::size_t b = 0; b < moved.size(); ++b) {
            moved[b]->SetAnchoredPosition({static_cast<float>(b % 40) * 45.0f + offset, static_cast<float>(b / 40) * 40.0f});
        }
        for (std::size_t t = frame % 10; t < texts.size(); t += 10) {
            texts[t]->SetActive(!texts[t]->ActiveSelf());
        }
        state.ResumeTiming();
        ui->Rebuild();
        benchmark::DoNotOptimize(ui->DrawList().Items.data());
    }
    CountAllocations(state, before);
    ui.reset();
    SceneManager::Reset();
}

#define UI_BENCH(fn) BENCHMARK(fn)->Arg(200)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true)
UI_BENCH(BM_NoChangeFrame)->Unit(benchmark::kNanosecond);
UI_BENCH(BM_OneTextChangeFrame)->Unit(benchmark::kNanosecond);
UI_BENCH(BM_FullRebuild)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_MoveAnchoredWidgets)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_MovingBarsWithFloatingTexts)->Arg(1000)->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    Bench::Reporter reporter;
    if (!Bench::RunSelected(argc, argv, reporter)) {
        return 1;
    }
    // Medians in nanoseconds of CPU time, -1 for a case the filter left out.
    const auto time = [&](const std::string& name) {
        const Bench::Figures* run = reporter.Median(name);
        return run != nullptr ? run->CpuSeconds * 1e9 : -1.0;
    };
    const auto counter = [&](const std::string& name, const char* counter) {
        const Bench::Figures* run = reporter.Median(name);
        return run != nullptr ? run->Counter(counter) : -1.0;
    };
    Bench::Budgets check;
    std::printf("\nMedians of five repetitions, CPU time:\n");
    for (const int n : {200, 1000}) {
        const std::string arg = "/" + std::to_string(n);
        const double none = time("BM_NoChangeFrame" + arg);
        const double text = time("BM_OneTextChangeFrame" + arg);
        const double full = time("BM_FullRebuild" + arg);
        if (none < 0.0 || text < 0.0 || full < 0.0) {
            continue;  // filtered out
        }
        std::printf("%d objects: no change %.0f ns, one text %.0f ns, full rebuild %.0f ns (%.1f ns/object)\n", n,
                    none, text, full, full / n);
        if (n == 1000) {
            check.AtMost("frame with no change (ns)", none, 2000.0, "ns");
        }
        check.AtMost("one text change / full rebuild, " + std::to_string(n) + " objects (%)", 100.0 * text / full, 20.0,
                     "%");
        check.AtMost("full rebuild per object, " + std::to_string(n) + " objects", full / n, 100.0, "ns");
        check.AtMost("heap allocations, frame with no change, " + std::to_string(n),
                     counter("BM_NoChangeFrame" + arg, "allocs_per_frame"), 0.0, "");
        check.AtMost("heap allocations, frame with a text change, " + std::to_string(n),
                     counter("BM_OneTextChangeFrame" + arg, "allocs_per_frame"), 0.0, "");
    }
    if (const double moved = time("BM_MoveAnchoredWidgets/1000"); moved >= 0.0) {
        check.AtMost("1,000 anchored widgets moved and re-placed (us)", moved / 1000.0, 200.0, "us");
        check.AtMost("heap allocations, frame of moved widgets",
                     counter("BM_MoveAnchoredWidgets/1000", "allocs_per_frame"), 0.0, "");
    }
    if (const double bars = time("BM_MovingBarsWithFloatingTexts/1000"); bars >= 0.0) {
        std::printf("1,000 moving bars with floating texts shown and hidden: %.1f us a rebuild\n", bars / 1000.0);
        check.AtMost("heap allocations, frame of moving bars and floating texts",
                     counter("BM_MovingBarsWithFloatingTexts/1000", "allocs_per_frame"), 0.0, "");
    }
    return check.ExitCode();
}
