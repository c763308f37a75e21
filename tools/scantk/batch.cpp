#include "batch.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "admission.h"

namespace scantk_cli {

namespace {

constexpr std::size_t kProgressFrom = 5;  // inputs before a progress bar is worth showing

class Progress {
public:
    Progress(std::size_t total, bool shown) : total_(total), shown_(shown) {}
    void clear() const {
        if (shown_) std::fputs("\r\033[K", stderr);
    }
    void draw(std::size_t done) const {
        if (!shown_) return;
        constexpr int kWidth = 30;
        const int filled = static_cast<int>(kWidth * done / total_);
        std::fprintf(stderr, "\r[%.*s%*s] %zu/%zu", filled, "==============================", kWidth - filled, "", done,
                     total_);
        std::fflush(stderr);
    }

private:
    std::size_t total_;
    bool shown_;
};

}  // namespace

int combined_exit_code(const std::vector<Outcome>& outcomes) {
    int code = kExitFound;
    for (Outcome o : outcomes) {
        const int c = exit_code_of(o);
        if (c == kExitError) return kExitError;
        if (c == kExitNothing) code = kExitNothing;
    }
    return code;
}

int run_batch(const char* command, const Shared& shared, std::size_t count,
              const std::function<Record(std::size_t index)>& work) {
    const bool several = count > 1;
    const Progress progress(count,
                            count >= kProgressFrom && shared.verbosity != Verbosity::quiet && ::isatty(STDERR_FILENO));
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::optional<Record>> records(count);
    std::vector<Outcome> outcomes;
    std::mutex lock;
    std::condition_variable ready;
    std::atomic<std::size_t> next{0};
    bool stdout_failed = false;

    MemoryBudget budget(shared.max_memory);
    const std::size_t per_record = std::max<std::size_t>(1, shared.inputs_per_record);
    const auto guarded = [&](std::size_t i) {
        try {
            // The record's pages are admitted first, and hold their room
            // in the budget until the record is done.
            MemoryBudget::Hold hold;
            if (shared.max_memory > 0) {
                std::vector<const Input*> pages;
                for (std::size_t k = i * per_record; k < (i + 1) * per_record && k < shared.inputs.size(); ++k)
                    pages.push_back(&shared.inputs[k]);
                if (auto refused = admit(pages, shared, budget, hold)) return std::move(*refused);
            }
            const auto begun = std::chrono::steady_clock::now();
            Record r = work(i);
            r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
            return r;
        } catch (const std::exception& e) {
            const std::size_t first = i * per_record;  // the record's first input names it
            return error_record(first < shared.inputs.size() ? shared.inputs[first].name : "", e.what());
        }
    };
    const auto worker = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            Record r = guarded(i);
            std::lock_guard<std::mutex> guard(lock);
            records[i] = std::move(r);
            ready.notify_all();
        }
    };
    const std::size_t threads =
        std::min<std::size_t>(static_cast<std::size_t>(shared.jobs < 1 ? 1 : shared.jobs), count);
    std::vector<std::thread> pool;
    if (threads > 1)
        for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(worker);

    // Print in input order, each record as soon as it and those before it
    // are done; with one job the work runs here, one input at a time.
    for (std::size_t i = 0; i < count; ++i) {
        Record r;
        if (pool.empty()) {
            r = guarded(i);
        } else {
            std::unique_lock<std::mutex> guard(lock);
            ready.wait(guard, [&] { return records[i].has_value(); });
            r = std::move(*records[i]);
            records[i].reset();
        }
        progress.clear();
        print_record(command, r, shared.json, several, shared.verbosity);
        outcomes.push_back(r.outcome);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            // The records that follow would be lost too: no more work is
            // started, and the caller reports the failed output.
            next = count;
            stdout_failed = true;
            break;
        }
        progress.draw(i + 1);
    }
    for (std::thread& t : pool) t.join();
    progress.clear();
    if (shared.verbosity == Verbosity::verbose)
        std::fprintf(stderr, "scantk %s: %zu record%s in %.2f s on %zu job%s\n", command, outcomes.size(),
                     outcomes.size() == 1 ? "" : "s",
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                     std::max<std::size_t>(threads, 1), threads > 1 ? "s" : "");
    return stdout_failed ? kExitError : combined_exit_code(outcomes);
}

}  // namespace scantk_cli
