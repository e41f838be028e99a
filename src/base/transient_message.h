#pragma once

#include <string>
#include <string_view>

namespace th {

// The transient message window: shown while its tick count is above 0, counted down by the
// polling tick, hidden at 0.
class TransientMessage {
public:
    void Show(std::string_view text, int ticks)
    {
        text_ = text;
        ticks_ = ticks;
    }
    // One tick; true while the window is to be shown.
    [[nodiscard]] bool Step()
    {
        if (ticks_ <= 0)
            return false;
        --ticks_;
        return true;
    }
    [[nodiscard]] const std::string& text() const { return text_; }

private:
    std::string text_;
    int ticks_ = 0;
};

} // namespace th
