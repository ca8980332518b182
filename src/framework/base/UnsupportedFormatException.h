#pragma once
// The framework's unsupported-format exception: input that does not have the form its
// reader expects. It carries no message and no position.
#include <exception>

namespace fw {

class UnsupportedFormatException : public std::exception {
public:
    const char* what() const noexcept override { return "unsupported format"; }
};

} // namespace fw
