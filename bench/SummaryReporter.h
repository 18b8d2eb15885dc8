// The console report of a benchmark program, followed by the lines it prints from the finished
// runs (a time as a multiple of its reference, a share): each program gives what to print.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    using Summary = std::function<void(const SummaryReporter&)>;

    explicit SummaryReporter(Summary summary)
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular),
          summary_(std::move(summary)) {}

    // A benchmark's real time per iteration in its display unit: the median of its repetitions
    // when it is repeated; 0 when it did not run.
    double time(const std::string& name) const {
        auto found = times_.find(name);
        return found == times_.end() ? 0 : found->second;
    }
    // The ratio of two benchmarks' times; 0 when either did not run.
    double ratio(const std::string& ours, const std::string& reference) const {
        double base = time(reference);
        return base > 0 ? time(ours) / base : 0;
    }
    // A counter of a benchmark's last run; 0 when it did not run.
    double counter(const std::string& name, const std::string& counterName) const {
        auto run = lastRuns_.find(name);
        if (run == lastRuns_.end()) return 0;
        auto value = run->second.counters.find(counterName);
        return value == run->second.counters.end() ? 0 : value->second.value;
    }
    long long iterations(const std::string& name) const {
        auto run = lastRuns_.find(name);
        return run == lastRuns_.end() ? 0 : static_cast<long long>(run->second.iterations);
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration) {
                lastRuns_[name] = run;
                if (run.repetitions <= 1) times_[name] = run.GetAdjustedRealTime();
            } else if (run.aggregate_name == "median") {
                times_[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        summary_(*this);
    }

  private:
    Summary summary_;
    std::map<std::string, double> times_;
    std::map<std::string, Run> lastRuns_;
};
