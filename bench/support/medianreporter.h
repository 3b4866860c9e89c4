#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

// Prints the runs as Google Benchmark does and keeps each benchmark's time per iteration for the ratios a
// benchmark prints at the end: the median when it ran repeatedly, otherwise its one run.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times[name] = run.GetAdjustedRealTime();
                medians.insert(name);
            } else if (run.run_type == Run::RT_Iteration && medians.count(name) == 0) {
                times[name] = run.GetAdjustedRealTime();
            }
        }
    }

    // The time of the benchmark named so ("BM_Load/1000"), also when repetitions set in the code added
    // "/repeats:N" to its name; 0 when it did not run.
    double time(const std::string& name) const {
        for (const auto& [key, value] : times)
            if (key == name || key.rfind(name + "/", 0) == 0)
                return value;
        return 0;
    }

    bool hasMedians() const { return !medians.empty(); }

private:
    std::map<std::string, double> times;
    std::set<std::string> medians;
};

// A benchmark program's main: runs the benchmarks the command line chose through a MedianReporter, then
// prints the ratios with summary, which answers whether every target it printed was met. 1 for an option
// Google Benchmark does not know or a missed target, otherwise 0.
template <typename Summary> int runWithMedians(int& argc, char** argv, Summary&& summary) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool met = summary(reporter);
    benchmark::Shutdown();
    return met ? 0 : 1;
}

// "met" or "MISSED" for a ratio against its target; a miss also clears met. A ratio that was not
// measured (a benchmark left out by a filter) is no miss.
inline const char* verdict(double ratio, double target, bool& met) {
    if (!(ratio > 0))
        return "not run";
    if (ratio <= target)
        return "met";
    met = false;
    return "MISSED";
}
