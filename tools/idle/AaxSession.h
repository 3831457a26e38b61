#pragma once
// An AAX module held as a host holds it while nothing plays: one effect initialised through the simulated host
// and, on request, its editor shown in a host window. Everything is released in order at the end.
#include <memory>
#include <string>

namespace bh::tools {

class AaxSession {
public:
    AaxSession(const std::string& modulePath, bool showEditor);
    ~AaxSession();
    AaxSession(const AaxSession&) = delete;
    AaxSession& operator=(const AaxSession&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

} // namespace bh::tools
