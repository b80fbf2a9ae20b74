#pragma once

// What the benchmark programs share besides the allocation counter: a console reporter that keeps the
// figures of the run, so that a program can check its budgets once the run is over, and the tally of
// those checks that gives the program's exit code (0 within every budget, 2 over one of them; 1 for a
// command line the benchmark library does not know).

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace Bench {

// One run's time per iteration and its counters (as the table shows them: a median run holds the
// medians of the repetitions).
struct Figures {
    double RealSeconds = 0.0;  // manual time for a case timed by hand
    double CpuSeconds = 0.0;
    std::map<std::string, double> Counters;

    // The counter, or `missing` when the run has none of that name.
    double Counter(const std::string& name, double missing = -1.0) const;
};

class Reporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // A run by the name the table gives it ("BM_EventsFrame/10000"); null when it did not run.
    const Figures* Find(const std::string& name) const;
    // The median of a repeated case by its name and arguments, without the suffixes the repetitions
    // add ("FixedStep/Grid", "Iterate/1/1000000", "BM_ViewSync/1000"); null when it did not run.
    const Figures* Median(const std::string& name) const;
    // Every run by the name the table gives it, in name order.
    const std::map<std::string, Figures>& Runs() const { return _runs; }

private:
    std::map<std::string, Figures> _runs;
    std::map<std::string, Figures> _medians;
};

// The budgets a program checks, and its exit code.
class Budgets {
public:
    // Keeps the verdict of a check the program prints itself; returns it.
    bool Keep(bool withinBudget);
    // A figure that must stay at or under its budget: prints
    // "  <what> <value> <unit> (budget <budget>: ok|OVER)" and keeps the verdict.
    bool AtMost(const std::string& what, double value, double budget, const char* unit);
    bool Ok() const { return _ok; }
    int ExitCode() const { return _ok ? 0 : 2; }

private:
    bool _ok = true;
};

// Runs the benchmarks the command line selects into `reporter`. False when the command line holds an
// argument the library does not know (it has said so; the program exits 1).
bool RunSelected(int argc, char** argv, Reporter& reporter);

} // namespace Bench
