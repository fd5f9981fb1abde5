#pragma once

// Ownership of "a calculation runs". The routine that finds the flag clear sets it and is its
// owner; only the owner clears it, when its guard ends. A request made while the flag is set gets
// a guard that owns nothing: it must not start, and ending it leaves the flag set.

#include <utility>

namespace Results {

class CalculationGuard {
public:
    explicit CalculationGuard(bool& flag) : flag_(&flag), owner_(!flag) { flag = true; }
    CalculationGuard(const CalculationGuard&) = delete;
    CalculationGuard& operator=(const CalculationGuard&) = delete;
    CalculationGuard(CalculationGuard&& o) noexcept
        : flag_(std::exchange(o.flag_, nullptr)), owner_(std::exchange(o.owner_, false))
    {
    }
    CalculationGuard& operator=(CalculationGuard&&) = delete;
    ~CalculationGuard() { release(); }

    /// This guard set the flag (the request may run).
    bool owns() const { return owner_; }
    /// Ends the ownership early (the flag is cleared when owned).
    void release()
    {
        if (owner_ && flag_) *flag_ = false;
        owner_ = false;
        flag_ = nullptr;
    }

private:
    bool* flag_;
    bool owner_;
};

}  // namespace Results
