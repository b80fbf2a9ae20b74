/*
 * Implements the strict JSON readers for plain values, vectors and flag lists, and the check for
 * unknown members of an object. Each reader tests the JSON type before converting and reports a
 * mismatch through Fail, which throws with the file and path. Readers of arrays extend the path
 * with the index, so an error names the exact element.
 */
#include "core/config/ConfigJson.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orv::Core {

void JsonValue::Fail(std::string_view what) const
{
    throw ConfigError(File + ": " + Path + ": " + std::string(what));
}

void ReadValue(const JsonValue& v, bool& out)
{
    if (!v.Value.is_boolean()) {
        v.Fail("expected a boolean, got " + v.TypeName());
    }
    out = v.Value.get<bool>();
}

void ReadValue(const JsonValue& v, std::int32_t& out)
{
    if (!v.Value.is_number_integer()) {
        v.Fail("expected an integer, got " + v.TypeName());
    }
    auto value = v.Value.get<std::int64_t>();
    // An unsigned value above the 64-bit signed range would wrap in the conversion above:
    // 18446744073709551615 becomes -1 and would pass the range test below.
    if (v.Value.is_number_unsigned() && v.Value.get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max()) {
        v.Fail("integer out of range");
    }
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        v.Fail("integer out of range");
    }
    out = static_cast<std::int32_t>(value);
}

void ReadValue(const JsonValue& v, std::uint32_t& out)
{
    // Values from 2^63 up also turn negative in this conversion and are refused here, while
    // 5000000000 passes and fails the range test below.
    if (!v.Value.is_number_integer() || v.Value.get<std::int64_t>() < 0) {
        v.Fail("expected a non-negative integer, got " + v.TypeName());
    }
    auto value = v.Value.get<std::uint64_t>();
    if (value > std::numeric_limits<std::uint32_t>::max()) {
        v.Fail("integer out of range");
    }
    out = static_cast<std::uint32_t>(value);
}

void ReadValue(const JsonValue& v, float& out)
{
    if (!v.Value.is_number()) {
        v.Fail("expected a number, got " + v.TypeName());
    }
    auto value = v.Value.get<double>();
    // Checked as a double, before narrowing: 1e39 is finite here but has no float value.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        v.Fail("number out of range");
    }
    out = static_cast<float>(value);
}

void ReadValue(const JsonValue& v, std::string& out)
{
    // Null stands for an empty string, unlike the numbers and booleans, which refuse it.
    if (v.Value.is_null()) {
        out.clear();
        return;
    }
    if (!v.Value.is_string()) {
        v.Fail("expected a string, got " + v.TypeName());
    }
    out = v.Value.get<std::string>();
}

namespace {

// Writes N consecutive floats from out, so the caller passes the first component of a vector with
// exactly N of them. A failure part way leaves the earlier components already overwritten.
template <int N>
void ReadVector(const JsonValue& v, float* out)
{
    if (!v.Value.is_array() || v.Value.size() != N) {
        v.Fail("expected an array of " + std::to_string(N) + " numbers, got " + v.TypeName());
    }
    for (int i = 0; i < N; ++i) {
        ReadValue(JsonValue{v.Value[static_cast<std::size_t>(i)], v.Context, v.File,
                            v.Path + "[" + std::to_string(i) + "]"},
                  out[i]);
    }
}

} // namespace

void ReadValue(const JsonValue& v, glm::vec2& out) { ReadVector<2>(v, &out.x); }
void ReadValue(const JsonValue& v, glm::vec3& out) { ReadVector<3>(v, &out.x); }
void ReadValue(const JsonValue& v, glm::vec4& out) { ReadVector<4>(v, &out.x); }

JsonObject::JsonObject(const JsonValue& value) : _value(value)
{
    if (!_value.Value.is_object()) {
        _value.Fail("expected an object, got " + _value.TypeName());
    }
}

void JsonObject::Done() const
{
    // Keys in a JSON object are unique, so finding as many members as it holds means none is left
    // over. Only a mismatch, such as 3 found of 4, pays for the search that names the unknown key.
    if (_found == _value.Value.size()) {
        return;
    }
    for (const auto& [key, unused] : _value.Value.items()) {
        if (std::find(_consumed.begin(), _consumed.end(), key) == _consumed.end()) {
            throw ConfigError(_value.File + ": " + _value.Path + ": unknown member \"" + key + "\"");
        }
    }
}

void ReadValue(const JsonValue& v, std::shared_ptr<std::vector<bool>>& out)
{
    if (v.Value.is_null()) {
        out = nullptr;
        return;
    }
    if (!v.Value.is_array()) {
        v.Fail("expected an array, got " + v.TypeName());
    }
    // Filled apart and handed over at the end, so a bad element leaves the caller's list as it
    // was.
    auto flags = std::make_shared<std::vector<bool>>();
    for (std::size_t i = 0; i < v.Value.size(); ++i) {
        bool flag = false;
        ReadValue(JsonValue{v.Value[i], v.Context, v.File, v.Path + "[" + std::to_string(i) + "]"}, flag);
        flags->push_back(flag);
    }
    out = std::move(flags);
}

} // namespace Orv::Core
