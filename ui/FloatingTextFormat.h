#pragma once

#include <string>

namespace Orv::Ui {

// A floating-text style's format, taken apart once: a format holding a single "{}" or "{0}" and no other
// brace puts the number between two fixed parts, which are joined without formatting; any other format is
// formatted with the number as its argument, and one that cannot be (no usable placeholder) shows the bare
// number.
class FloatingTextFormat {
public:
    FloatingTextFormat() = default;
    explicit FloatingTextFormat(const std::string& format);

    [[nodiscard]] std::string Apply(const std::string& number) const;
    // The same text from a format not taken apart.
    [[nodiscard]] static std::string Apply(const std::string& format, const std::string& number);

private:
    std::string _format;
    bool _plain = false;
    std::string _before;
    std::string _after;
};

} // namespace Orv::Ui
