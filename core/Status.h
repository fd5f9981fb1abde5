#pragma once

// One outcome vocabulary for every search, pass and reader, and one feedback object for long
// work. The routines on the program's globals keep their own codes and out-parameters; they map
// these at their boundary. Qt-free.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

namespace Tensoria {

/// What a routine achieved.
enum class StatusCode : std::uint8_t {
    Ok = 0,
    BadInput,       ///< an argument outside its valid range; nothing was changed
    NoConvergence,  ///< an iteration or evaluation cap was reached, or no finite result was found
    Singular,       ///< a singular or ill-conditioned system
    Cancelled,      ///< stopped through the feedback object
    IoError,        ///< a file could not be read or written
};

/// Outcome of a routine: its code and the iterations (or evaluations) it used.
struct Status {
    StatusCode code = StatusCode::Ok;
    int iterations = 0;

    constexpr bool ok() const { return code == StatusCode::Ok; }
    constexpr explicit operator bool() const { return ok(); }
    static constexpr Status Success(int it = 0) { return {StatusCode::Ok, it}; }
    static constexpr Status Failure(StatusCode c, int it = 0) { return {c, it}; }
};

/// English name of a status code (for test output and logs).
constexpr std::string_view ToString(StatusCode c)
{
    switch (c) {
    case StatusCode::Ok: return "ok";
    case StatusCode::BadInput: return "bad input";
    case StatusCode::NoConvergence: return "no convergence";
    case StatusCode::Singular: return "singular";
    case StatusCode::Cancelled: return "cancelled";
    case StatusCode::IoError: return "I/O error";
    }
    return "unknown";
}

/// Progress, polled cancel and an evaluation budget for long work. A routine calls
/// setProgress now and then and polls isCanceled() between steps; the window only observes.
/// Thread-safe: workers may report and poll while the window cancels.
class Feedback {
public:
    Feedback() = default;
    explicit Feedback(std::int64_t evaluationBudget) : budget_(evaluationBudget) {}
    Feedback(const Feedback&) = delete;
    Feedback& operator=(const Feedback&) = delete;

    /// Asks the work to stop at its next poll.
    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    /// The work was asked to stop, or its evaluation budget is used up.
    bool isCanceled() const
    {
        return cancelled_.load(std::memory_order_relaxed) ||
               (budget_ > 0 && used_.load(std::memory_order_relaxed) >= budget_);
    }
    /// Progress in percent (0..100); calls the observer when one is set.
    void setProgress(double percent)
    {
        progress_.store(percent, std::memory_order_relaxed);
        if (onProgress) onProgress(percent);
    }
    double progress() const { return progress_.load(std::memory_order_relaxed); }
    /// Counts n evaluations against the budget (0 = no budget).
    void addEvaluations(std::int64_t n) { used_.fetch_add(n, std::memory_order_relaxed); }
    std::int64_t evaluations() const { return used_.load(std::memory_order_relaxed); }
    std::int64_t budget() const { return budget_; }

    /// Observer of progress reports; called on the reporting thread.
    std::function<void(double)> onProgress;

private:
    std::atomic<bool> cancelled_{false};
    std::atomic<double> progress_{0};
    std::atomic<std::int64_t> used_{0};
    std::int64_t budget_ = 0;
};

}  // namespace Tensoria
