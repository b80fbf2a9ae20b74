/*
 * Turns the benchmark library's finished runs into figures that can be looked up by name, and
 * tallies checks against budgets. RunSelected hands the reporter to the library, which calls
 * ReportRuns as results come in, so the lookups find nothing before that.
 */
#include "BenchReport.h"

#include <cstdio>

namespace Bench {

double Figures::Counter(const std::string& name, double missing) const
{
    const auto found = Counters.find(name);
    return found != Counters.end() ? found->second : missing;
}

void Reporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        Figures figures;
        // The adjusted times come multiplied by the run's time unit, so dividing by the same
        // multiplier gives seconds: 1500 in a nanosecond run becomes 1500 / 1e9 = 0.0000015.
        const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
        figures.RealSeconds = run.GetAdjustedRealTime() / unit;
        figures.CpuSeconds = run.GetAdjustedCPUTime() / unit;
        for (const auto& [name, counter] : run.counters) {
            figures.Counters[name] = counter.value;
        }
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
            const std::string& args = run.run_name.args;
            // Has to be a copy, since the same figures are moved into _runs below.
            _medians[run.run_name.function_name + (args.empty() ? "" : "/" + args)] = figures;
        }
        _runs[run.benchmark_name()] = std::move(figures);
    }
    ConsoleReporter::ReportRuns(runs);
}

const Figures* Reporter::Find(const std::string& name) const
{
    const auto found = _runs.find(name);
    return found != _runs.end() ? &found->second : nullptr;
}

const Figures* Reporter::Median(const std::string& name) const
{
    const auto found = _medians.find(name);
    return found != _medians.end() ? &found->second : nullptr;
}

bool Budgets::Keep(bool withinBudget)
{
    // One failed check keeps the tally false for good, while the return value is this check's own
    // verdict.
    _ok = _ok && withinBudget;
    return withinBudget;
}

bool Budgets::AtMost(const std::string& what, double value, double budget, const char* unit)
{
    const bool ok = value <= budget;
    std::printf("  %-52s %10.2f %-3s (budget %g: %s)\n", what.c_str(), value, unit, budget, ok ? "ok" : "OVER");
    return Keep(ok);
}

bool RunSelected(int argc, char** argv, Reporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    // Initialize takes the flags it knows out of argv, so whatever is left counts as unrecognized.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return false;
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

} // namespace Bench
