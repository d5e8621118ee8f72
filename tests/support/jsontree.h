#pragma once

// A JSON document written out as everything json::Value tells of it, so that the reader's own
// index and simdjson's DOM can be compared: kinds in order, keys and string bytes exactly,
// numbers as the bits of toDouble() and what toInt64() makes of them (which tells an integer from
// a fraction wherever the difference shows), and what each key's lookup finds.

#include "platform/json.h"

#include <QByteArray>
#include <QString>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace jsontree {

inline void appendBytes(std::string &out, std::string_view bytes)
{
    out += std::to_string(bytes.size());
    out += ':';
    out.append(bytes.data(), bytes.size());
}

// The value alone: a container by its kind and size only.
inline void describeShallow(const json::Value &v, std::string &out);

inline void describe(const json::Value &v, std::string &out)
{
    if (v.isObject()) {
        const auto o = v.toObject();
        out += '{';
        o.forEach([&](std::string_view key, const json::Value &member) {
            out += 'k';
            appendBytes(out, key);
            describe(member, out);
            // The lookup: the first member of the name, or nothing when that one is null.
            out += '=';
            if (const auto found = o.find(key))
                describeShallow(*found, out);
            else
                out += '-';
        });
        out += '}';
    } else if (v.isArray()) {
        const auto a = v.toArray();
        out += '[';
        out += std::to_string(a.size());
        a.forEach([&](const json::Value &item) { describe(item, out); });
        out += ']';
    } else {
        describeShallow(v, out);
    }
}

inline void describeShallow(const json::Value &v, std::string &out)
{
    if (v.isNull()) {
        out += 'n';
    } else if (v.isObject()) {
        out += "{…}";
    } else if (v.isArray()) {
        out += "[" + std::to_string(v.toArray().size()) + "…]";
    } else if (v.isString()) {
        out += 's';
        appendBytes(out, v.toStringView());
    } else if (v.isNumber()) {
        char bits[32];
        std::snprintf(bits, sizeof bits, "d%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v.toDouble())));
        out += bits;
        try {
            out += 'i' + std::to_string(v.toInt64());
        } catch (const json::Error &e) {
            out += "!" + e.message().toStdString();
        }
    } else {
        out += v.toBool() ? 't' : 'f';
    }
}

// What the reader makes of `bytes`: the tree, or "error: " and the sentence.
inline std::string read(const QByteArray &bytes)
{
    QString error;
    const auto parsed = json::detail::parse(bytes, json::kDefaultMaxBytes, error);
    if (!parsed)
        return "error: " + error.toStdString();
    std::string out;
    describe(json::detail::root(*parsed), out);
    return out;
}

// The same from simdjson's DOM alone.
inline std::string readByDomOnly(const QByteArray &bytes)
{
    QString error;
    const auto parsed = json::detail::parseDomOnly(bytes, error);
    if (!parsed)
        return "error: " + error.toStdString();
    std::string out;
    describe(json::detail::root(*parsed), out);
    return out;
}

} // namespace jsontree
