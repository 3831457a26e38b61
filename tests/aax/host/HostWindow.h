#pragma once
// A host's top-level X window for an editor: created mapped, its children counted and its pixels read.
#include <cstdint>
#include <memory>
#include <vector>

namespace simhost {

class HostWindow {
public:
    HostWindow(int width, int height);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool Open() const;
    unsigned long Id() const;
    unsigned Children() const;
    // 0xRRGGBB per pixel, row by row; empty when the pixels cannot be read.
    std::vector<uint32_t> Capture() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

} // namespace simhost
