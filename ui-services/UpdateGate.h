#pragma once

// Whether a window's handlers act on its controls. The gate is shut before the window is ready
// (its first show has not ended, it closes) and while the window fills its controls from the
// model. A fill holds the gate through a counting guard: fills nest, and each guard releases only
// its own hold, so the end of an inner fill never opens the gate of an outer one.

class UpdateGate {
public:
    /// Handlers may act: the window is ready and nothing fills it.
    operator bool() const { return ready_ && holds_ == 0; }
    /// The window becomes ready (true) or stops being ready (false); holds stay counted.
    UpdateGate& operator=(bool ready)
    {
        ready_ = ready;
        return *this;
    }
    UpdateGate() = default;
    UpdateGate(const UpdateGate&) = delete;
    UpdateGate& operator=(const UpdateGate&) = delete;

    /// Shuts the gate while it lives.
    class Hold {
    public:
        explicit Hold(UpdateGate& gate) : gate_(gate) { ++gate_.holds_; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { --gate_.holds_; }

    private:
        UpdateGate& gate_;
    };

private:
    bool ready_ = false;
    int holds_ = 0;
};
