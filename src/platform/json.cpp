#include "platform/json.h"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>

using namespace Qt::StringLiterals;

namespace json {

// ---------------------------------------------------------------------------------------------
// Writing

// The sorted style keeps each value as its compact text (scalars) or as children, and renders
// once the whole document is known.
struct Writer::Node
{
    enum class Kind { Scalar, Object, Array } kind = Kind::Scalar;
    std::string text;                                     // scalar text, already JSON
    std::vector<std::pair<std::string, Node>> members;    // object members (key as written, unescaped)
    std::vector<Node> items;                              // array items
};

namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendEscaped(std::string &out, std::string_view utf8)
{
    out.push_back('"');
    std::size_t start = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(utf8.data() + start, i - start);
        start = i + 1;
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        default:
            out.append("\\u00");
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    out.append(utf8.data() + start, utf8.size() - start);
    out.push_back('"');
}

void appendString(std::string &out, QStringView text)
{
    // Most texts are short: convert through a stack buffer of UTF-8 where possible.
    const QByteArray utf8 = text.toUtf8();
    appendEscaped(out, std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void render(std::string &out, const Writer::Node &node, int depth);

void newline(std::string &out, int depth)
{
    out.push_back('\n');
    out.append(std::size_t(depth) * 2, ' ');
}

} // namespace

Writer::Writer(Style style) : m_style(style)
{
    if (m_style == Style::SortedPretty)
        m_root = std::make_unique<Node>();
}

Writer::~Writer() = default;

void Writer::reserve(std::size_t bytes)
{
    m_out.reserve(bytes);
}

void Writer::fail(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = reason;
}

void Writer::beforeValue()
{
    if (m_style != Style::Compact)
        return;
    if (!m_needComma.empty()) {
        if (m_pendingKey.empty()) {
            // array item
            if (m_needComma.back())
                m_out.push_back(',');
            m_needComma.back() = true;
        } else {
            if (m_needComma.back())
                m_out.push_back(',');
            m_needComma.back() = true;
            m_out.append(m_pendingKey);
            m_out.push_back(':');
            m_pendingKey.clear();
        }
    }
}

namespace {
Writer::Node *place(std::vector<Writer::Node *> &stack, Writer::Node *root, std::string &pendingKey, bool &rootUsed)
{
    if (stack.empty()) {
        rootUsed = true;
        return root;
    }
    Writer::Node *parent = stack.back();
    if (parent->kind == Writer::Node::Kind::Object) {
        parent->members.emplace_back(std::move(pendingKey), Writer::Node{});
        pendingKey.clear();
        return &parent->members.back().second;
    }
    parent->items.emplace_back();
    return &parent->items.back();
}
} // namespace

void Writer::appendRaw(std::string_view text)
{
    if (m_style == Style::Compact) {
        beforeValue();
        m_out.append(text);
        return;
    }
    bool rootUsed = false;
    Node *n = place(m_stack, m_root.get(), m_pendingKey, rootUsed);
    n->kind = Node::Kind::Scalar;
    n->text.assign(text);
}

void Writer::beginObject()
{
    if (m_style == Style::Compact) {
        beforeValue();
        m_out.push_back('{');
        m_needComma.push_back(false);
        return;
    }
    bool rootUsed = false;
    Node *n = place(m_stack, m_root.get(), m_pendingKey, rootUsed);
    n->kind = Node::Kind::Object;
    m_stack.push_back(n);
}

void Writer::endObject()
{
    if (m_style == Style::Compact) {
        m_out.push_back('}');
        m_needComma.pop_back();
        return;
    }
    m_stack.pop_back();
}

void Writer::beginArray()
{
    if (m_style == Style::Compact) {
        beforeValue();
        m_out.push_back('[');
        m_needComma.push_back(false);
        return;
    }
    bool rootUsed = false;
    Node *n = place(m_stack, m_root.get(), m_pendingKey, rootUsed);
    n->kind = Node::Kind::Array;
    m_stack.push_back(n);
}

void Writer::endArray()
{
    if (m_style == Style::Compact) {
        m_out.push_back(']');
        m_needComma.pop_back();
        return;
    }
    m_stack.pop_back();
}

void Writer::key(std::string_view name)
{
    m_pendingKey.clear();
    // The sorted style orders members by their text, so it keeps keys unescaped until rendering.
    if (m_style == Style::Compact)
        appendEscaped(m_pendingKey, name);
    else
        m_pendingKey.assign(name);
}

void Writer::null()
{
    appendRaw("null");
}

void Writer::boolean(bool value)
{
    appendRaw(value ? "true" : "false");
}

void Writer::number(double value)
{
    if (!std::isfinite(value)) {
        std::string_view name = m_pendingKey;
        if (m_style == Style::Compact && name.size() >= 2)
            name = name.substr(1, name.size() - 2); // drop the quotes
        fail(name.empty() ? u"A number that is not finite cannot be written."_s
                          : u"A number that is not finite cannot be written for “"_s
                                + QString::fromUtf8(name.data(), qsizetype(name.size())) + u"”."_s);
        appendRaw("0");
        return;
    }
    char buf[32];
    // Whole numbers print without a fraction (2000, not 2000.0 or 2e+03), as other JSON
    // writers do; everything else takes the shortest text that reads back to the same double.
    std::to_chars_result r;
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
    else
        r = std::to_chars(buf, buf + sizeof buf, value);
    if (value == 0 && std::signbit(value))
        appendRaw("-0.0"); // "-0" would read back as the integer 0 and lose the sign
    else
        appendRaw(std::string_view(buf, std::size_t(r.ptr - buf)));
}

void Writer::integer(std::int64_t value)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    appendRaw(std::string_view(buf, std::size_t(r.ptr - buf)));
}

void Writer::string(QStringView value)
{
    if (m_style == Style::Compact) {
        beforeValue();
        appendString(m_out, value);
        return;
    }
    std::string text;
    appendString(text, value);
    appendRaw(text);
}

void Writer::stringUtf8(std::string_view value)
{
    if (m_style == Style::Compact) {
        beforeValue();
        appendEscaped(m_out, value);
        return;
    }
    std::string text;
    appendEscaped(text, value);
    appendRaw(text);
}

void Writer::uuid(const QUuid &value)
{
    // QUuid::toByteArray gives lower-case hex; the system writes UUIDs upper-case.
    QByteArray text = value.toByteArray(QUuid::WithoutBraces);
    for (char &c : text)
        if (c >= 'a' && c <= 'f')
            c = char(c - 'a' + 'A');
    stringUtf8(std::string_view(text.constData(), std::size_t(text.size())));
}

namespace {

void render(std::string &out, const Writer::Node &node, int depth)
{
    switch (node.kind) {
    case Writer::Node::Kind::Scalar:
        out.append(node.text);
        return;
    case Writer::Node::Kind::Object: {
        if (node.members.empty()) {
            out.append("{}");
            return;
        }
        std::vector<const std::pair<std::string, Writer::Node> *> sorted;
        sorted.reserve(node.members.size());
        for (const auto &m : node.members)
            sorted.push_back(&m);
        std::stable_sort(sorted.begin(), sorted.end(), [](auto *a, auto *b) { return a->first < b->first; });
        out.push_back('{');
        bool first = true;
        for (auto *m : sorted) {
            if (!first)
                out.push_back(',');
            first = false;
            newline(out, depth + 1);
            appendEscaped(out, m->first);
            out.append(" : ");
            render(out, m->second, depth + 1);
        }
        newline(out, depth);
        out.push_back('}');
        return;
    }
    case Writer::Node::Kind::Array: {
        if (node.items.empty()) {
            out.append("[]");
            return;
        }
        out.push_back('[');
        bool first = true;
        for (const auto &item : node.items) {
            if (!first)
                out.push_back(',');
            first = false;
            newline(out, depth + 1);
            render(out, item, depth + 1);
        }
        newline(out, depth);
        out.push_back(']');
        return;
    }
    }
}

} // namespace

QByteArray Writer::take()
{
    if (!ok())
        return {};
    if (m_style == Style::SortedPretty) {
        m_out.clear();
        render(m_out, *m_root, 0);
        m_root = std::make_unique<Node>();
    }
    QByteArray result(m_out.data(), qsizetype(m_out.size()));
    m_out.clear();
    return result;
}

// ---------------------------------------------------------------------------------------------
// Reading

void Error::prependKey(std::string_view key)
{
    const QString k = QString::fromUtf8(key.data(), qsizetype(key.size()));
    if (m_path.isEmpty())
        m_path = k;
    else if (m_path.startsWith(u'['))
        m_path = k + m_path;
    else
        m_path = k + u'.' + m_path;
}

void Error::prependIndex(std::size_t index)
{
    const QString i = u'[' + QString::number(index) + u']';
    if (m_path.isEmpty() || m_path.startsWith(u'['))
        m_path = i + m_path;
    else
        m_path = i + u'.' + m_path;
}

QString Error::message() const
{
    if (m_path.isEmpty())
        return m_reason;
    return m_path + u": "_s + m_reason;
}

void failUnknownEnum(std::string_view text)
{
    throw Error(u"unknown value \u201C"_s + QString::fromUtf8(text.data(), qsizetype(std::min<std::size_t>(text.size(), 80)))
                + u"\u201D"_s);
}

void failOutOfRange()
{
    throw Error(u"number out of range"_s);
}

namespace {

static_assert(sizeof(simdjson::dom::element) <= 16);
static_assert(alignof(simdjson::dom::element) <= 8);
static_assert(std::is_trivially_copyable_v<simdjson::dom::element>);

[[noreturn]] void failType(const char *expected)
{
    throw Error(u"expected "_s + QString::fromLatin1(expected));
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<QUuid> parseUuid(std::string_view text)
{
    // Exactly 8-4-4-4-12 hexadecimal digits; no braces, no other forms.
    if (text.size() != 36)
        return std::nullopt;
    for (std::size_t i = 0; i < 36; ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : hexValue(text[i]) < 0)
            return std::nullopt;
    }
    return QUuid::fromString(QLatin1StringView(text.data(), qsizetype(text.size())));
}

} // namespace

QUuid uuidFromKey(std::string_view key)
{
    if (auto u = parseUuid(key))
        return *u;
    throw Error(u"expected a UUID"_s);
}

Value::Value(const simdjson::dom::element &element)
{
    new (m_storage) simdjson::dom::element(element);
}

const simdjson::dom::element &Value::element() const
{
    return *std::launder(reinterpret_cast<const simdjson::dom::element *>(m_storage));
}

bool Value::isNull() const { return element().is_null(); }
bool Value::isObject() const { return element().is_object(); }
bool Value::isArray() const { return element().is_array(); }
bool Value::isString() const { return element().is_string(); }
bool Value::isNumber() const { return element().is_number(); }

bool Value::toBool() const
{
    bool v = false;
    if (element().get_bool().get(v))
        failType("true or false");
    return v;
}

double Value::toDouble() const
{
    const auto &e = element();
    switch (e.type()) {
    case simdjson::dom::element_type::DOUBLE: return double(e.get_double());
    case simdjson::dom::element_type::INT64: return double(std::int64_t(e.get_int64()));
    case simdjson::dom::element_type::UINT64: return double(std::uint64_t(e.get_uint64()));
    default: failType("a number");
    }
}

std::int64_t Value::toInt64() const
{
    const auto &e = element();
    switch (e.type()) {
    case simdjson::dom::element_type::INT64: return std::int64_t(e.get_int64());
    case simdjson::dom::element_type::UINT64: failOutOfRange();
    case simdjson::dom::element_type::DOUBLE: {
        const double d = double(e.get_double());
        if (d != std::trunc(d))
            failType("a whole number");
        if (!(d >= -9.2e18 && d <= 9.2e18))
            failOutOfRange();
        return std::int64_t(d);
    }
    default: failType("a whole number");
    }
}

std::string_view Value::toStringView() const
{
    std::string_view v;
    if (element().get_string().get(v))
        failType("a string");
    return v;
}

QString Value::toString() const
{
    const auto v = toStringView();
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

QUuid Value::toUuid() const
{
    std::string_view v;
    if (element().get_string().get(v))
        failType("a UUID");
    if (auto u = parseUuid(v))
        return *u;
    failType("a UUID");
}

Object Value::toObject() const
{
    if (!element().is_object())
        failType("an object");
    return Object(*this);
}

Array Value::toArray() const
{
    if (!element().is_array())
        failType("an array");
    return Array(*this);
}

std::size_t Array::size() const
{
    return simdjson::dom::array(m_value.element()).size();
}

Value Array::at(std::size_t index) const
{
    // Walks from the start: use forEach() for sequential reads.
    simdjson::dom::element child;
    if (simdjson::dom::array(m_value.element()).at(index).get(child))
        failOutOfRange();
    return Value(child);
}

void Array::forEachItem(void (*fn)(void *, const Value &), void *ctx) const
{
    for (auto child : simdjson::dom::array(m_value.element()))
        fn(ctx, Value(child));
}

std::optional<Value> Object::find(std::string_view key) const
{
    simdjson::dom::element child;
    if (simdjson::dom::object(m_value.element()).at_key(key).get(child))
        return std::nullopt;
    if (child.is_null())
        return std::nullopt;
    return Value(child);
}

bool Object::contains(std::string_view key) const
{
    return find(key).has_value();
}

void Object::forEachMember(void (*fn)(void *, std::string_view, const Value &), void *ctx) const
{
    for (auto field : simdjson::dom::object(m_value.element()))
        fn(ctx, field.key, Value(field.value));
}

namespace detail {

struct Parsed
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
};

std::shared_ptr<Parsed> parse(const char *data, std::size_t size, std::size_t maxBytes, QString &error)
{
    if (size > maxBytes) {
        error = u"The document is larger than %1 bytes."_s.arg(maxBytes);
        return nullptr;
    }
    auto parsed = std::make_shared<Parsed>();
    // simdjson reads a little past the end: copy into a padded buffer.
    simdjson::padded_string padded(data, size);
    auto result = parsed->parser.parse(padded);
    if (result.error()) {
        error = u"The document is not valid JSON ("_s + QString::fromUtf8(simdjson::error_message(result.error())) + u")."_s;
        return nullptr;
    }
    // The parser keeps its own copy of the document in its tape and string buffer.
    parsed->root = result.value_unsafe();
    return parsed;
}

Value root(const Parsed &parsed)
{
    return Value(parsed.root);
}

} // namespace detail

} // namespace json
