#pragma once
// A host's automation delegate for tests: records every call as a line of text and, when asked to,
// applies each value request back to the parameter the way a host does.
#include "AAX_IAutomationDelegate.h"
#include "AAX_IParameter.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace aax2test {

class RecordingAutomationDelegate : public AAX_IAutomationDelegate {
public:
    // Called for every RequestValue; set it to apply requests the way a host does.
    std::function<void(const char*, double)> onRequest;
    std::vector<std::string> calls;

    AAX_Result RegisterControl(const char* id) override { return record("register", id); }
    AAX_Result UnregisterControl(const char* id) override { return record("unregister", id); }
    AAX_Result RequestValue(const char* id, double v) override
    {
        record("request", id, v);
        if (onRequest)
            onRequest(id, v);
        return 0;
    }
    AAX_Result ReportValue(const char* id, double v) override { return record("report", id, v); }
    AAX_Result RequestTouch(const char* id) override { return record("touch", id); }
    AAX_Result RequestRelease(const char* id) override { return record("release", id); }
    AAX_Result Forward9(AAX_PassThrough) override { return 0; }

    std::size_t count(const std::string& prefix) const
    {
        std::size_t n = 0;
        for (const auto& c : calls)
            n += c.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

private:
    AAX_Result record(const char* what, const char* id)
    {
        calls.push_back(std::string(what) + " " + id);
        return 0;
    }
    AAX_Result record(const char* what, const char* id, double v)
    {
        std::ostringstream text;
        text << what << " " << id << " " << v;
        calls.push_back(text.str());
        return 0;
    }
};

} // namespace aax2test
