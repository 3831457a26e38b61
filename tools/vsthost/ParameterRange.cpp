/*
 * Finds out which texts a parameter takes and checks user text against them. probeRange records
 * the display texts at normalised 0 and 1 and parses each one as a number. accepts then matches a
 * switch by exact text and anything else by numeric range.
 */
#include "ParameterRange.h"

#include <charconv>
#include <cmath>

namespace vsthost {

std::optional<double> parseNumber(const std::string& text)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars must use up the whole text, so "40 dB" leaves stop short of end and is refused,
    // as is an empty text.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool ParameterRange::accepts(const std::string& text) const
{
    if (isSwitch())
        return text == low || text == high;
    const auto value = parseNumber(text);
    return value && *value >= *min && *value <= *max;
}

std::string ParameterRange::describe() const
{
    return isSwitch() ? low + " or " + high : "a number from " + low + " to " + high;
}

ParameterRange probeRange(VstPlugin& plugin, int index)
{
    const float value = plugin.parameter(index);
    ParameterRange range;
    plugin.setParameter(index, 0.0f);
    range.low = plugin.parameterDisplay(index);
    plugin.setParameter(index, 1.0f);
    range.high = plugin.parameterDisplay(index);
    plugin.setParameter(index, value);
    range.min = parseNumber(range.low);
    range.max = parseNumber(range.high);
    return range;
}

} // namespace vsthost
