// The memory the tool lets its pages take at once. Each input is admitted
// only when the memory its page will need (estimated from its header)
// fits beside the pages being read; the others wait in input order, so
// that a large page waits for room instead of failing for want of memory
// while other pages are read.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace scantk_cli {

class MemoryBudget {
public:
    // Room taken by a page while it is read, given back when destroyed.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) { other.budget_ = nullptr; }
        Hold& operator=(Hold&& other) noexcept;
        ~Hold() { release(); }
        void release();

    private:
        friend class MemoryBudget;
        Hold(MemoryBudget* budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes) {}
        MemoryBudget* budget_ = nullptr;
        std::uint64_t bytes_ = 0;
    };

    explicit MemoryBudget(std::uint64_t total) : total_(total) {}
    std::uint64_t total() const { return total_; }

    // Waits until `bytes` (at most total()) fit beside what is held, after
    // every caller that came before. A caller holding room must not ask
    // for more: reserve all a record needs at once.
    Hold reserve(std::uint64_t bytes);

private:
    void give_back(std::uint64_t bytes);

    const std::uint64_t total_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::uint64_t held_ = 0;
    std::uint64_t next_ticket_ = 0, serving_ = 0;
};

// Half of the memory this process may use: the machine's, or less when a
// control group or a resource limit caps it.
std::uint64_t default_memory_budget();

// "512M", "4G", "1.5G" or a number of bytes (K, M, G, T are powers of
// 1024, an optional "B" or "iB" after them); false for anything else.
bool parse_memory_size(const std::string& text, std::uint64_t& bytes);

// "1.5 GiB", "300 MiB" for messages.
std::string memory_text(std::uint64_t bytes);

}  // namespace scantk_cli
