#include "platform/json.h"
#include "platform/uuidparse.h"

#include <QThread>

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

using namespace Qt::StringLiterals;

namespace json {

namespace {

// Large buffers of a document are fresh memory, faulted in one 4 KB page at a time on first
// touch; where the kernel offers transparent huge pages on request, one fault maps 2 MB. Only a
// hint: without it the pages fault as before. Advises whole pages inside the block only.
void adviseHugePages(void *data, std::size_t bytes)
{
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kPage = 4096;
    constexpr std::size_t kWorthIt = std::size_t(4) << 20;
    if (bytes < kWorthIt)
        return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kPage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// Work for several threads: how many runs `amount` makes at about `perRun` each (at least one,
// at most one per core and never more than kMostRuns), and running them, the first on the
// calling thread.
constexpr std::size_t kMostRuns = 6;
constexpr std::size_t kItemsPerRun = 16 * 1024;            // list items to write (a trace point is ~35 bytes)
constexpr qsizetype kItemsPerBatch = 4 * 1024;             // taken by a thread at a time
constexpr std::size_t kBytesPerRun = std::size_t(4) << 20; // bytes to copy

std::size_t runsFor(std::size_t amount, std::size_t perRun)
{
    const auto cores = std::size_t(std::max(1, QThread::idealThreadCount())); // the cores this process may use
    return std::max<std::size_t>(1, std::min({cores, kMostRuns, amount / perRun}));
}

void inParallel(std::size_t runs, const std::function<void(std::size_t)> &run)
{
    std::vector<std::jthread> threads;
    threads.reserve(runs - 1);
    for (std::size_t r = 1; r < runs; ++r) {
        try {
            threads.emplace_back(run, r);
        } catch (const std::system_error &) { // no thread to be had: this one does it
            run(r);
        }
    }
    run(0);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Writing

// The sorted style keeps each value as its compact text (scalars) or as children, and renders
// once the whole document is known.
struct Writer::Node
{
    struct Member;
    enum class Kind { Scalar, Object, Array } kind = Kind::Scalar;
    std::string text;             // scalar text, already JSON
    std::vector<Member> members;  // object members
    std::vector<Node> items;      // array items
};

struct Writer::Node::Member
{
    std::string key; // as written, unescaped
    Node value;
};

struct Writer::Out
{
    Writer &w;
    void append(const char *data, std::size_t size) { w.put(data, size); }
    void append(std::string_view text) { w.put(text.data(), text.size()); }
    void push_back(char c) { w.put(c); }
};

void Writer::grow(std::size_t more)
{
    if (m_used + more > m_capacity) {
        const std::size_t wanted = std::max({m_used + more, m_capacity * 2, std::size_t(4096)});
        m_out.resize(qsizetype(m_used));
        m_out.reserve(qsizetype(wanted)); // realloc: the written bytes move with the block
        m_out.resize(m_out.capacity());
        m_data = m_out.data();
        m_capacity = std::size_t(m_out.size());
        m_limit = std::min(m_limit, m_capacity);
        adviseHugePages(m_data + m_used, m_capacity - m_used);
    }
#ifdef MADV_POPULATE_WRITE
    // A state document is tens of MB of fresh memory. Taking it one 4 KB page fault at a time
    // costs more than writing the bytes when faults are slow (virtual machines); mapping 1 MB
    // windows ahead with one call each halves that. Only a hint: errors leave the faults.
    constexpr std::size_t kWindow = std::size_t(1) << 20;
    if (m_capacity >= 4 * kWindow) {
        const std::size_t limit = std::min(m_capacity, std::max(m_used + more, m_limit + kWindow));
        constexpr std::uintptr_t kPage = 4096;
        const auto begin = reinterpret_cast<std::uintptr_t>(m_data + m_limit) & ~(kPage - 1);
        const auto end = reinterpret_cast<std::uintptr_t>(m_data + limit) & ~(kPage - 1);
        if (end > begin)
            madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
        m_limit = limit;
        return;
    }
#endif
    m_limit = m_capacity;
}

inline void Writer::put(const char *data, std::size_t size)
{
    if (m_limit - m_used < size) [[unlikely]]
        grow(size);
    std::memcpy(m_data + m_used, data, size);
    m_used += size;
}

inline void Writer::put(char c)
{
    if (m_limit == m_used) [[unlikely]]
        grow(1);
    m_data[m_used++] = c;
}

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Out: std::string (the sorted style's scalar texts) or Writer::Out.
template<class Out>
void appendEscaped(Out &out, std::string_view utf8)
{
    out.push_back('"');
    std::size_t start = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Names and texts rarely hold anything to escape: pass them eight bytes at a time.
        while (i + 8 <= utf8.size() && !detail::needsEscape(detail::loadWord<std::uint64_t>(utf8.data() + i)))
            i += 8;
        if (i == utf8.size())
            break;
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(utf8.data() + start, i - start);
        start = i + 1;
        switch (c) {
        case '"': out.append(std::string_view("\\\"")); break;
        case '\\': out.append(std::string_view("\\\\")); break;
        case '\n': out.append(std::string_view("\\n")); break;
        case '\r': out.append(std::string_view("\\r")); break;
        case '\t': out.append(std::string_view("\\t")); break;
        case '\b': out.append(std::string_view("\\b")); break;
        case '\f': out.append(std::string_view("\\f")); break;
        default: {
            const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            out.append(escape, sizeof escape);
        }
        }
    }
    out.append(utf8.data() + start, utf8.size() - start);
    out.push_back('"');
}

template<class Out>
void appendString(Out &out, QStringView text)
{
    // Most texts are short and ASCII: convert those through a stack buffer, not an allocation.
    char ascii[128];
    if (text.size() <= qsizetype(sizeof ascii)) {
        std::size_t n = 0;
        for (const QChar c : text) {
            if (c.unicode() >= 0x80)
                break;
            ascii[n++] = char(c.unicode());
        }
        if (n == std::size_t(text.size())) {
            appendEscaped(out, std::string_view(ascii, n));
            return;
        }
    }
    // QString::toUtf8 turns a lone surrogate into a replacement character: the output stays valid.
    const QByteArray utf8 = text.toUtf8();
    appendEscaped(out, std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

// ---------------------------------------------------------------------------------------------
// Numbers. Digits are made eight at a time in a 64-bit word and stored whole, so the writers
// below may store up to detail::kNumberRoom bytes past where they start, beyond the text's end.

static_assert(std::endian::native == std::endian::little, "digits are laid out as little-endian words");

constexpr std::uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000,
                                         1'000'000'000, 10'000'000'000, 100'000'000'000, 1'000'000'000'000,
                                         10'000'000'000'000, 100'000'000'000'000, 1'000'000'000'000'000,
                                         10'000'000'000'000'000, 100'000'000'000'000'000,
                                         1'000'000'000'000'000'000, 10'000'000'000'000'000'000u};
constexpr std::uint64_t kEightDigits = 100'000'000;

int digitCount(std::uint64_t n)
{
    n |= 1; // the same count (a power of ten is even), and 0 counts one digit
    const int guess = int(std::bit_width(n)) * 1233 >> 12; // · log10(2), never too high
    return guess + 1 - int(n < kPowersOfTen[guess]);
}

// The eight decimal digits of n < 10^8, leading zeros included, as ASCII in memory order (the
// first digit in the lowest byte). The number is split into two halves of four digits, each
// half into two pairs, each pair into two digits, every part of the word at once; a multiply
// and a shift stand in for each division, exact over the range they see, and no product
// reaches the next part.
[[gnu::always_inline]] inline std::uint64_t eightDigits(std::uint64_t n)
{
    const std::uint64_t halves = (n / 10'000) | ((n % 10'000) << 32);
    const std::uint64_t hundreds = ((halves * 10'486) >> 20) & 0x0000'007F'0000'007F; // x / 100, x < 10^4
    const std::uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F'000F'000F'000F; // x / 10, x < 100
    const std::uint64_t digits = tens | ((pairs - tens * 10) << 8);
    return digits + 0x3030'3030'3030'3030;
}

[[gnu::always_inline]] inline void store(char *p, std::uint64_t word)
{
    std::memcpy(p, &word, sizeof word);
}

// The last `count` (1…8) of the eight digits of n < 10^8.
[[gnu::always_inline]] inline void storeLast(char *p, std::uint64_t n, int count)
{
    store(p, eightDigits(n) >> (8 * (8 - count)));
}

// A whole number n < 10^16.
[[gnu::always_inline]] inline char *writeWhole(char *p, std::uint64_t n)
{
    if (n < kEightDigits) {
        const int count = digitCount(n);
        storeLast(p, n, count);
        return p + count;
    }
    const std::uint64_t high = n / kEightDigits;
    const int count = digitCount(high);
    storeLast(p, high, count);
    store(p + count, eightDigits(n - high * kEightDigits));
    return p + count + 8;
}

// The whole part, a point, and `fraction` as exactly `decimals` digits (1…16, leading zeros
// included).
char *writeParts(char *p, std::uint64_t whole, std::uint64_t fraction, int decimals)
{
    p = writeWhole(p, whole);
    *p++ = '.';
    if (decimals <= 8) {
        storeLast(p, fraction, decimals);
        return p + decimals;
    }
    const std::uint64_t high = fraction / kEightDigits;
    storeLast(p, high, decimals - 8);
    store(p + decimals - 8, eightDigits(fraction - high * kEightDigits));
    return p + decimals;
}

// A double as m / 2^q, m an integer below 2^53 (2^52 ≤ m for normal numbers).
struct Binary
{
    std::uint64_t m;
    int q;
};

// The text of n / 10^decimals, the shortest of v (the sign is written). Its whole part is v's:
// were there a whole number between the two, it would lie closer to v than half a unit in the
// last place and read back as v, which no whole number does for a v with a fraction.
[[gnu::noinline]] char *writeShortest(char *p, std::uint64_t n, int decimals, Binary v)
{
    const std::uint64_t whole = v.q < 64 ? v.m >> v.q : 0;
    return writeParts(p, whole, n - whole * kPowersOfTen[decimals], decimals);
}

Binary binaryOf(std::uint64_t bits)
{
    const int exponent = int((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    if (exponent == 0)
        return {fraction, 1074}; // zero and subnormals
    return {fraction | (std::uint64_t(1) << 52), 1075 - exponent};
}

// The text of a value 2^-11 ≤ v < 2^43 with a fraction (q from 10 to 63; the sign is written)
// when one to three decimals give it: measured times and distances, hundredths of a second and
// tenths of a metre. For n / 10^k to read back as v = m / 2^q it must lie within half a unit in
// the last place, |n · 2^q − m · 10^k| ≤ 10^k / 2, never on the bound itself (10^k · (2m ± 1)
// holds k factors of two, n · 2^(q + 1) at least 11), so how reading breaks ties is moot. That
// bound is below 2^q / 2, so only the n nearest m · 10^k / 2^q can, and it is tested in exact
// integers (m · 10^k < 2^63). Trying k from 1 up gives the fewest decimals, which for a value
// with a fraction is the fewest digits, and never a trailing zero; fixed notation is never
// longer than an exponent here (0.001 and 1e-03 tie, and std::to_chars prefers fixed). Returns
// nullptr when v needs more decimals.
[[gnu::always_inline]] inline char *writeFewDecimals(char *p, Binary v)
{
    const std::uint64_t half = std::uint64_t(1) << (v.q - 1);
    for (int k = 1; k <= 3; ++k) {
        const std::uint64_t scaled = v.m * kPowersOfTen[k];
        const std::uint64_t n = (scaled + half) >> v.q;
        const auto rest = static_cast<std::int64_t>(scaled - (n << v.q)); // |rest| ≤ 2^(q - 1)
        if (2 * std::uint64_t(rest < 0 ? -rest : rest) > kPowersOfTen[k])
            continue;
        if (n < kEightDigits) {
            // All the digits in one word, "0." before a value below 1; the point goes in
            // between two stores of it.
            const int count = std::max(digitCount(n), k + 1);
            const int whole = count - k;
            const std::uint64_t text = eightDigits(n) >> (8 * (8 - count));
            store(p, text);
            p[whole] = '.';
            store(p + whole + 1, text >> (8 * whole));
            return p + count + 1;
        }
        return writeShortest(p, n, k, v);
    }
    return nullptr;
}

// The shortest text of a value 1 ≤ v < 2^53 with a fraction (q from 1 to 52; the sign is
// written): chiefly race times that are sums of clock steps, with 13 to 17 digits. Exact
// integer arithmetic in place of Ryu: the fewest decimals k for which some n / 10^k reads back
// as v give the fewest digits; of those n the one nearest v, ties to even, which is the choice
// std::to_chars makes. Fixed notation is always the shorter here.
[[gnu::noinline]] char *writeExactFraction(char *p, Binary v)
{
    __extension__ typedef unsigned __int128 Wide;
    const std::uint64_t m = v.m;
    const int q = v.q;
    // With 10^d > 2^q ≥ 10^(d - 1), the n for which n / 10^d reads back as v span more than
    // one and less than ten: some n fits, and at most one multiple of ten.
    int decimals = q * 78'913 / 262'144 + 1; // q · log10(2), rounded down, + 1
    const std::uint64_t power = kPowersOfTen[decimals];
    const Wide centre = Wide(m) * power; // v · 10^d in units of 2^-q, below 2^107
    // The range, v ± half a unit in the last place: (2 · centre ∓ power) in units of 2^-(q + 1).
    const int shift = q + 1;
    const Wide lowEdge = 2 * centre - power;
    const Wide highEdge = 2 * centre + power;
    const Wide mask = (Wide(1) << shift) - 1;
    const bool boundsRead = m % 2 == 0; // reading rounds ties to even
    const std::uint64_t low = std::uint64_t(lowEdge >> shift) + ((lowEdge & mask) != 0 || !boundsRead ? 1 : 0);
    const std::uint64_t high = std::uint64_t(highEdge >> shift) - ((highEdge & mask) == 0 && !boundsRead ? 1 : 0);
    std::uint64_t n = 0;
    if ((low + 9) / 10 <= high / 10) {
        // One decimal fewer; that n is then alone in its range, so only its trailing zeros go.
        n = high / 10;
        --decimals;
        while (decimals > 1 && n % 10 == 0) {
            n /= 10;
            --decimals;
        }
    } else {
        // The n nearest v, ties to even: the range is wider than one, so it holds that n.
        n = std::uint64_t(centre >> q);
        const Wide rest = centre & ((Wide(1) << q) - 1);
        const Wide half = Wide(1) << (q - 1);
        if (rest > half || (rest == half && (n & 1) != 0))
            ++n;
    }
    return writeShortest(p, n, decimals, v);
}

// Every value the common paths of formatNumber leave: zero, whole numbers from 2^43, fractions
// beyond one to three decimals outside 1…2^43, the very small and the very large.
[[gnu::noinline]] char *formatRarely(char *buf, double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    char *p = buf;
    *p = '-';
    p += bits >> 63;
    const Binary v = binaryOf(bits);
    if (v.m == 0) {
        if (p == buf) {
            *p = '0';
            return p + 1;
        }
        // "-0" would read back as the integer 0 and lose the sign
        std::memcpy(p, "0.0", 3);
        return p + 3;
    }
    const double magnitude = std::fabs(value);
    if (v.q <= 0 || (v.q <= 52 && (v.m & ((std::uint64_t(1) << v.q) - 1)) == 0)) {
        if (magnitude < 1e15)
            return writeWhole(p, static_cast<std::uint64_t>(magnitude));
    } else if (v.q <= 52) {
        return writeExactFraction(p, v);
    }
    // Below 1 with more than three decimals, very large or very small.
    char *end = std::to_chars(buf, buf + detail::kNumberRoom, value).ptr;
    // A whole number past 2^63 can come out in fixed notation ("77779777777777780000"), which
    // the reader takes for an integer too large for it, refusing the whole document: such a
    // number is written in exponent form instead, which reads back as the same double.
    if (magnitude >= 0x1p63 && std::find_if(buf, end, [](char c) { return c == '.' || c == 'e'; }) == end)
        return std::to_chars(buf, buf + detail::kNumberRoom, value, std::chars_format::scientific).ptr;
    return end;
}

} // namespace

namespace detail {

char *formatNumber(char *buf, double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const Binary v = binaryOf(bits);
    if (v.q < 10 || v.q > 63) [[unlikely]]
        return formatRarely(buf, value);
    // 2^-11 ≤ |value| < 2^43
    char *p = buf;
    *p = '-';
    p += bits >> 63;
    if (v.q <= 52 && (v.m & ((std::uint64_t(1) << v.q) - 1)) == 0)
        return writeWhole(p, v.m >> v.q);
    if (char *end = writeFewDecimals(p, v))
        return end;
    if (v.q <= 52)
        return writeExactFraction(p, v);
    return formatRarely(buf, value);
}

} // namespace detail

Writer::Writer(Style style) : m_style(style)
{
    if (m_style == Style::SortedPretty)
        m_root = std::make_unique<Node>();
}

Writer::~Writer() = default;

void Writer::reserve(std::size_t bytes)
{
    if (bytes > m_capacity)
        grow(bytes - m_used);
}

void Writer::fail(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = reason;
}

std::string_view Writer::pendingKey() const
{
    if (m_style != Style::Compact || m_used == m_escapedKeyEnd)
        return m_pendingKey;
    // A plain key holds no quote: its text runs from the quote before it to the `":` at the end.
    const char *end = m_data + m_used - 2;
    const char *begin = end;
    while (begin[-1] != '"')
        --begin;
    return {begin, std::size_t(end - begin)};
}

namespace {
Writer::Node *place(std::vector<Writer::Node *> &stack, Writer::Node *root, std::string &pendingKey)
{
    if (stack.empty())
        return root;
    Writer::Node *parent = stack.back();
    if (parent->kind == Writer::Node::Kind::Object) {
        parent->members.push_back({std::move(pendingKey), {}});
        pendingKey.clear();
        return &parent->members.back().value;
    }
    parent->items.emplace_back();
    return &parent->items.back();
}
} // namespace

void Writer::appendRaw(std::string_view text)
{
    if (m_style == Style::Compact) {
        ensureRoom(1);
        commaIfDue();
        put(text.data(), text.size());
        valueWritten();
        return;
    }
    Node *n = place(m_stack, m_root.get(), m_pendingKey);
    n->kind = Node::Kind::Scalar;
    n->text.assign(text);
}

void Writer::beginSorted(bool object)
{
    Node *n = place(m_stack, m_root.get(), m_pendingKey);
    n->kind = object ? Node::Kind::Object : Node::Kind::Array;
    m_stack.push_back(n);
}

void Writer::endSorted()
{
    if (!m_stack.empty())
        m_stack.pop_back();
}

void Writer::keySlow(std::string_view name)
{
    m_pendingKey.assign(name);
    if (m_style != Style::Compact)
        return;
    ensureRoom(1);
    commaIfDue();
    Out out{*this};
    appendEscaped(out, name);
    put(':');
    m_escapedKeyEnd = m_used;
    m_needComma = false;
}

void Writer::numberSlow(double value)
{
    if (!std::isfinite(value)) {
        // Compact: a member's value follows its key's colon, and no other value does.
        const bool member = m_style == Style::Compact ? m_used > 0 && m_data[m_used - 1] == ':'
                                                      : !m_stack.empty() && m_stack.back()->kind == Node::Kind::Object;
        const std::string_view name = member ? pendingKey() : std::string_view();
        fail(name.empty() ? u"A number that is not finite cannot be written."_s
                          : u"A number that is not finite cannot be written for \u201C"_s
                                + QString::fromUtf8(name.data(), qsizetype(name.size())) + u"\u201D."_s);
        appendRaw("0");
        return;
    }
    char buf[detail::kNumberRoom];
    appendRaw(std::string_view(buf, std::size_t(detail::formatNumber(buf, value) - buf)));
}

void Writer::null()
{
    appendRaw("null");
}

void Writer::boolean(bool value)
{
    appendRaw(value ? "true" : "false");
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
        ensureRoom(1);
        commaIfDue();
        Out out{*this};
        appendString(out, value);
        valueWritten();
        return;
    }
    std::string text;
    appendString(text, value);
    appendRaw(text);
}

void Writer::stringUtf8(std::string_view value)
{
    if (m_style == Style::Compact) {
        ensureRoom(1);
        commaIfDue();
        Out out{*this};
        appendEscaped(out, value);
        valueWritten();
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

template<class Out>
void newline(Out &out, int depth)
{
    out.push_back('\n');
    for (int i = 0; i < depth; ++i)
        out.append("  ", 2);
}

template<class Out>
void render(Out &out, const Writer::Node &node, int depth)
{
    switch (node.kind) {
    case Writer::Node::Kind::Scalar:
        out.append(node.text);
        return;
    case Writer::Node::Kind::Object: {
        if (node.members.empty()) {
            out.append(std::string_view("{}"));
            return;
        }
        std::vector<const Writer::Node::Member *> sorted;
        sorted.reserve(node.members.size());
        for (const auto &m : node.members)
            sorted.push_back(&m);
        // std::string compares bytes as unsigned: UTF-8 byte order is code-point order.
        std::stable_sort(sorted.begin(), sorted.end(), [](auto *a, auto *b) { return a->key < b->key; });
        out.push_back('{');
        bool first = true;
        for (auto *m : sorted) {
            if (!first)
                out.push_back(',');
            first = false;
            newline(out, depth + 1);
            appendEscaped(out, m->key);
            out.append(std::string_view(" : "));
            render(out, m->value, depth + 1);
        }
        newline(out, depth);
        out.push_back('}');
        return;
    }
    case Writer::Node::Kind::Array: {
        if (node.items.empty()) {
            out.append(std::string_view("[]"));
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

std::size_t Writer::startValue()
{
    ensureRoom(1);
    commaIfDue();
    m_needComma = false; // the value itself finds its comma written, as after a key
    return m_used;
}

std::size_t Writer::copyValue(std::string_view compactText)
{
    ensureRoom(1);
    commaIfDue();
    const std::size_t at = m_used;
    put(compactText.data(), compactText.size());
    valueWritten();
    return at;
}

QByteArray Writer::take()
{
    m_reuse = nullptr;
    if (m_style == Style::SortedPretty) {
        if (ok()) {
            Out out{*this};
            render(out, *m_root, 0);
        }
        m_root = std::make_unique<Node>();
        m_stack.clear();
    }
    m_out.resize(qsizetype(m_used));
    m_data = nullptr;
    m_used = m_capacity = m_limit = 0;
    m_needComma = false;
    m_depth = 0;
    m_pendingKey.clear();
    m_escapedKeyEnd = 0;
    QByteArray result = std::exchange(m_out, QByteArray());
    if (!ok())
        return {};
    return result;
}

// ---------------------------------------------------------------------------------------------
// Reusing texts

struct TextReuse::Spans
{
    struct Span
    {
        std::shared_ptr<const void> keep; // a copy of the list, so that its data stays the same
        std::size_t at = 0;
        std::size_t size = 0;
    };
    std::atomic<bool> busy = false;              // a document is being encoded with the texts
    std::unordered_map<const void *, Span> last; // in the last document
    std::unordered_map<const void *, Span> next; // in the one being put together

    // Where the value written leaves each large list out, in document order.
    struct Place
    {
        std::size_t at = 0; // in the value
        const void *list = nullptr;
    };
    std::vector<Place> places;

    // Lists the last document does not hold, in document order, and their texts once written.
    struct New
    {
        std::shared_ptr<const void> keep;
        void (*write)(Writer &, const void *) = nullptr;
        qsizetype items = 0;
        std::string_view text; // into one of newTexts
    };
    std::unordered_map<const void *, New> fresh;
    std::vector<New *> newOrder;
    std::vector<QByteArray> newTexts;

    void clear()
    {
        next.clear();
        places.clear();
        fresh.clear();
        newOrder.clear();
        newTexts.clear();
    }
};

TextReuse::TextReuse() : m_spans(std::make_unique<Spans>()) {}

TextReuse::~TextReuse() = default;

std::size_t TextReuse::remembered() const
{
    return m_spans->last.size();
}

::Result<QByteArray> TextReuse::encode(void (*document)(Writer &, const void *), const void *context)
{
    const auto plainly = [&]() -> ::Result<QByteArray> {
        Writer w;
        document(w, context);
        if (!w.ok())
            return Failure{w.error()};
        return w.take();
    };
    if (m_spans->busy.exchange(true))
        return plainly();
    struct Done
    {
        Spans &spans;
        ~Done()
        {
            spans.clear();
            spans.busy = false;
        }
    } done{*m_spans};

    Writer w;
    w.m_reuse = this;
    document(w, context);
    if (!w.ok() || !writeNewLists())
        return plainly();
    QByteArray bytes = putTogether(w.take());
    m_document = bytes;
    m_spans->last.swap(m_spans->next);
    return bytes;
}

bool TextReuse::place(Writer &w, const void *list)
{
    m_spans->places.push_back({w.copyValue(""), list});
    return m_spans->last.contains(list) || m_spans->fresh.contains(list);
}

void TextReuse::found(const void *list, std::shared_ptr<const void> keep, void (*write)(Writer &, const void *), qsizetype items)
{
    const auto [entry, added] = m_spans->fresh.try_emplace(list, Spans::New{std::move(keep), write, items, {}});
    if (added)
        m_spans->newOrder.push_back(&entry->second);
}

bool TextReuse::writeNewLists()
{
    // Threads take batches of whole lists in turn, each writing into a buffer of its own: a busy
    // machine slows some threads more than others.
    Spans &spans = *m_spans;
    qsizetype items = 0;
    for (const Spans::New *n : spans.newOrder)
        items += n->items;
    std::vector<std::size_t> batches{0}; // where each batch of newOrder begins
    for (qsizetype i = 0, inBatch = 0; i < qsizetype(spans.newOrder.size()); ++i) {
        inBatch += spans.newOrder[std::size_t(i)]->items;
        if (inBatch >= kItemsPerBatch) {
            batches.push_back(std::size_t(i) + 1);
            inBatch = 0;
        }
    }
    if (batches.back() != spans.newOrder.size())
        batches.push_back(spans.newOrder.size());
    const std::size_t runs = runsFor(std::size_t(items), kItemsPerRun);

    struct Run
    {
        struct Written
        {
            std::size_t list = 0; // into newOrder
            std::size_t at = 0;   // in text
            std::size_t size = 0;
        };
        std::vector<Written> lists;
        QByteArray text;
        bool ok = true;
    };
    std::vector<Run> work(runs);
    std::atomic<std::size_t> nextBatch = 0;
    inParallel(runs, [&](std::size_t r) {
        Run &run = work[r];
        Writer w;
        for (std::size_t b = nextBatch++; b + 1 < batches.size() && w.ok(); b = nextBatch++) {
            for (std::size_t i = batches[b]; i < batches[b + 1]; ++i) {
                const Spans::New &n = *spans.newOrder[i];
                const std::size_t at = w.startValue();
                n.write(w, n.keep.get());
                run.lists.push_back({i, at, w.written() - at});
                if (run.lists.size() == 1) // room for a fair share, at the first list's rate
                    w.reserve(std::size_t(double(w.written()) / double(n.items) * double(items) / double(runs) * 1.25));
            }
        }
        run.ok = w.ok();
        run.text = w.take();
    });
    if (!std::all_of(work.begin(), work.end(), [](const Run &run) { return run.ok; }))
        return false;
    for (Run &run : work) {
        for (const Run::Written &written : run.lists)
            spans.newOrder[written.list]->text = std::string_view(run.text.constData() + written.at, written.size);
        spans.newTexts.push_back(std::move(run.text));
    }
    return true;
}

QByteArray TextReuse::putTogether(const QByteArray &value)
{
    // The document in segments, in order: the value up to a list, the list's text, and so on.
    Spans &spans = *m_spans;
    struct Segment
    {
        std::size_t at = 0; // in the document
        const char *from = nullptr;
        std::size_t size = 0;
    };
    std::vector<Segment> segments;
    segments.reserve(2 * spans.places.size() + 1);
    std::size_t at = 0;
    std::size_t valueAt = 0;
    const auto add = [&](const char *from, std::size_t size) {
        if (size > 0)
            segments.push_back({at, from, size});
        at += size;
    };
    for (const Spans::Place &place : spans.places) {
        add(value.constData() + valueAt, place.at - valueAt);
        valueAt = place.at;
        std::string_view text;
        std::shared_ptr<const void> keep;
        if (const auto n = spans.fresh.find(place.list); n != spans.fresh.end()) {
            text = n->second.text;
            keep = n->second.keep;
        } else {
            const Spans::Span &last = spans.last.at(place.list);
            text = std::string_view(m_document.constData() + last.at, last.size);
            keep = last.keep;
        }
        spans.next.try_emplace(place.list, Spans::Span{std::move(keep), at, text.size()});
        add(text.data(), text.size());
    }
    add(value.constData() + valueAt, std::size_t(value.size()) - valueAt);

    // Copied over several threads when it is megabytes, each mapping the fresh pages it writes.
    QByteArray document(qsizetype(at), Qt::Uninitialized);
    char *out = document.data();
    adviseHugePages(out, at);
    const std::size_t runs = runsFor(at, kBytesPerRun);
    inParallel(runs, [&](std::size_t r) {
        const std::size_t begin = at * r / runs;
        const std::size_t end = at * (r + 1) / runs;
        auto segment = std::upper_bound(segments.begin(), segments.end(), begin, [](std::size_t where, const Segment &s) { return where < s.at; });
        if (segment != segments.begin())
            --segment;
        for (; segment != segments.end() && segment->at < end; ++segment) {
            const std::size_t from = std::max(begin, segment->at);
            const std::size_t to = std::min(end, segment->at + segment->size);
            if (to > from)
                std::memcpy(out + from, segment->from + (from - segment->at), to - from);
        }
    });
    return document;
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

void failType(const char *expected)
{
    throw Error(u"expected "_s + QString::fromLatin1(expected));
}

void failOutOfRange()
{
    throw Error(u"number out of range"_s);
}

void failMissing(std::string_view key)
{
    Error e(u"is missing"_s);
    e.prependKey(key);
    throw e;
}

void failMemberType(std::string_view key, const char *expected)
{
    Error e(u"expected "_s + QString::fromLatin1(expected));
    e.prependKey(key);
    throw e;
}

namespace {

static_assert(sizeof(simdjson::dom::element) <= 16);
static_assert(alignof(simdjson::dom::element) <= 8);
static_assert(std::is_trivially_copyable_v<simdjson::dom::element>);


} // namespace

QUuid uuidFromKey(std::string_view key)
{
    if (auto u = parseUuidText(key.data(), key.size()))
        return *u;
    throw Error(u"expected a UUID"_s);
}

namespace detail {

// The document's own index (see Tape) accepts only what simdjson accepts and reads it to the
// same values; whatever it is not sure of (a syntax error, an integer of 19 or more digits, an
// exponent near the ends of the double range, "-0", a surrogate or NUL escape, deep nesting) it
// leaves to simdjson's DOM, which then gives the verdict and the error sentence it always gave.
// Compared with the DOM it spares a tape of 8 to 16 bytes per value, a copy of every string and
// a structural index, all of it fresh memory faulted in page by page.

// What a Tape points into.
struct TapeStore
{
    QByteArray bytes; // holds the document while its values are read
    std::unique_ptr<Tape::Entry[]> entries;
    std::string unescaped;
};

// Offsets and lengths fit an entry's payload while the document stays below this size.
constexpr std::size_t kMaxTapeBytes = std::size_t(1) << Tape::kKindShift;

namespace {

constexpr std::uint32_t entryBits(Tape::Kind kind, std::uint32_t payload = 0)
{
    return (std::uint32_t(kind) << Tape::kKindShift) | payload;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The text between the quotes with its escapes resolved, appended to `out`.
bool unescapeInto(std::string &out, const char *p, const char *end)
{
    while (p < end) {
        const char c = *p++;
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        switch (*p++) { // an escape is never the last character: the scan saw its successor
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
            if (end - p < 4)
                return false;
            std::uint32_t code = 0;
            for (int i = 0; i < 4; ++i) {
                const int h = hexDigitValue(p[i]);
                if (h < 0)
                    return false;
                code = code * 16 + std::uint32_t(h);
            }
            p += 4;
            // Surrogates (paired or not) and NUL: the DOM's rules, not ours.
            if (code == 0 || (code >= 0xD800 && code <= 0xDFFF))
                return false;
            if (code < 0x80) {
                out.push_back(char(code));
            } else if (code < 0x800) {
                out.push_back(char(0xC0 | (code >> 6)));
                out.push_back(char(0x80 | (code & 0x3F)));
            } else {
                out.push_back(char(0xE0 | (code >> 12)));
                out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
                out.push_back(char(0x80 | (code & 0x3F)));
            }
            break;
        }
        default: return false;
        }
    }
    return true;
}

// Where the next quote, backslash, control character or byte of a multi-byte character is,
// from `p` (or `end`). Eight bytes at a time: the lowest flagged byte of a word is always a
// true find.
[[gnu::always_inline]] inline const char *nextSpecial(const char *p, const char *end)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    while (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        const std::uint64_t quote = w ^ (kOnes * '"');
        const std::uint64_t backslash = w ^ (kOnes * '\\');
        const std::uint64_t found = (((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) | ((w - kOnes * 0x20) & ~w) | w)
                                    & kHigh;
        if (found)
            return p + (__builtin_ctzll(found) >> 3);
        p += 8;
    }
    while (p < end && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20 && static_cast<unsigned char>(*p) < 0x80)
        ++p;
    return p;
}

class TapeBuilder
{
public:
    TapeBuilder(Tape &tape, TapeStore &store) : m_tape(tape), m_store(store)
    {
        // A value and the comma, colon or bracket after it take at least two bytes and at most
        // two entries (a number); the root has nothing after it.
        m_capacity = tape.size + 2;
        store.entries.reset(new Tape::Entry[m_capacity]); // untouched until written
        adviseHugePages(store.entries.get(), m_capacity * sizeof(Tape::Entry));
    }

    bool build();

private:
    struct Open
    {
        std::uint32_t index;
        std::uint32_t count;
        bool object;
    };
    // Deeper documents are the DOM's to judge: it has its own depth limit.
    static constexpr std::size_t kMaxDepth = 512;

    Tape &m_tape;
    TapeStore &m_store;
    std::size_t m_capacity = 0;
    std::unique_ptr<Open[]> m_open{new Open[kMaxDepth]};
};

// The string whose opening quote `p` is on; `p` ends past its closing quote.
[[gnu::always_inline]] inline bool scanString(const char *&p, const char *end, const char *source, std::string &unescaped, Tape::Entry &entry)
{
    const char *const first = ++p;
    // Keys and most texts are short ASCII: when the closing quote is the first special byte of
    // the next eight, that is the whole string.
    if (end - first >= 8) {
        const char *const special = nextSpecial(first, first + 8);
        if (special < first + 8 && *special == '"') {
            entry = {std::uint32_t(first - source), entryBits(Tape::Text, std::uint32_t(special - first))};
            p = special + 1;
            return true;
        }
    }
    bool escaped = false;
    bool multiByte = false;
    for (;;) {
        p = nextSpecial(p, end);
        if (p == end)
            return false;
        if (*p == '"')
            break;
        if (static_cast<unsigned char>(*p) >= 0x80) {
            multiByte = true;
            ++p;
            continue;
        }
        if (*p != '\\')
            return false; // control characters must be escaped
        escaped = true;
        if (end - p < 2)
            return false;
        p += 2;
    }
    const char *const last = p++;
    // Outside strings the grammar allows only ASCII, so this checks the whole document's UTF-8.
    if (multiByte && !simdjson::validate_utf8(first, std::size_t(last - first)))
        return false;
    if (!escaped) {
        entry = {std::uint32_t(first - source), entryBits(Tape::Text, std::uint32_t(last - first))};
        return true;
    }
    const std::size_t offset = unescaped.size();
    if (!unescapeInto(unescaped, first, last))
        return false;
    entry = {std::uint32_t(offset), entryBits(Tape::EscapedText, std::uint32_t(unescaped.size() - offset))};
    return true;
}

// The high bit of each byte of `w` that holds no decimal digit, as far as the first such byte and
// past it while no byte above 0xF9 carries into the next.
[[gnu::always_inline]] inline std::uint64_t nonDigits(std::uint64_t w)
{
    const std::uint64_t other = ((w & 0xF0F0F0F0F0F0F0F0u) ^ 0x3030303030303030u)
                                | (((w + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) ^ 0x3030303030303030u);
    return (((other & 0x7F7F7F7F7F7F7F7Fu) + 0x7F7F7F7F7F7F7F7Fu) | other) & 0x8080808080808080u;
}

// The value of the first `count` (1…8) digit characters of `w`, all at once.
[[gnu::always_inline]] inline std::uint64_t digitsValue(std::uint64_t w, int count)
{
    // The digits moved to the top, zeros before them, then combined in pairs, fours and eights.
    std::uint64_t digits = count == 8 ? w : w << (8 * (8 - count));
    digits = ((digits & 0x0F0F0F0F0F0F0F0Fu) * 2561) >> 8;
    digits = ((digits & 0x00FF00FF00FF00FFu) * 6553601) >> 16;
    return ((digits & 0x0000FFFF0000FFFFu) * 42949672960001u) >> 32;
}

// The run of decimal digits at `p`, appended to `value` (which wraps past 19 digits, where the
// caller gives up anyway); returns how many there were. Eight at a time where the bytes allow.
[[gnu::always_inline]] inline int digitRun(const char *&p, const char *end, std::uint64_t &value)
{
    static constexpr std::uint64_t kScale[] = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000};
    int total = 0;
    while (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        const std::uint64_t flags = nonDigits(w);
        const int run = flags ? __builtin_ctzll(flags) >> 3 : 8;
        if (run > 0)
            value = value * kScale[run] + digitsValue(w, run);
        p += run;
        total += run;
        if (run < 8)
            return total;
    }
    while (p < end && isDigit(*p)) {
        value = value * 10 + std::uint64_t(*p++ - '0');
        ++total;
    }
    return total;
}

__extension__ typedef unsigned __int128 Wide;

// 2^(127 + L) / 5^k rounded down, for k = 0…18, with L = ⌈log2 5^k⌉: the reciprocals of the
// powers of five, scaled into [2^127, 2^128).
struct Reciprocal
{
    Wide value;
    int scale; // L
};

constexpr std::array<Reciprocal, 19> reciprocalsOfFive()
{
    std::array<Reciprocal, 19> table{};
    std::uint64_t power = 1;
    for (int k = 0; k <= 18; ++k, power *= 5) {
        const int scale = int(std::bit_width(power - 1));
        // Long division of 2^(127 + scale) by 5^k, a bit at a time: the remainder stays below 5^k.
        Wide quotient = 0;
        std::uint64_t remainder = 0;
        for (int bit = 127 + scale; bit >= 0; --bit) {
            remainder = remainder * 2 + (bit == 127 + scale ? 1 : 0);
            if (remainder >= power) {
                remainder -= power;
                quotient |= Wide(1) << bit; // the quotient is below 2^128: never a bit past 127
            }
        }
        table[std::size_t(k)] = {quotient, scale};
    }
    return table;
}

constexpr auto kReciprocalsOfFive = reciprocalsOfFive();

// mantissa / 10^scale correctly rounded (ties to even) for 0 < mantissa < 2^64 and scale ≤ 18,
// as the bits of a double; nothing when the product below lies too near a halfway point to be
// sure (an exact halfway value always does), and an exact parser must answer.
//
// With m' = mantissa · 2^z (the top bit set) and R = 2^(127 + L) / 5^scale rounded down, the top
// 128 bits H of the 192-bit product m' · R fall short of the exact m' · 2^(127 + L) / 5^scale
// / 2^64 by less than 2 (less than 1 from R, less than 1 from dropping the low 64 bits), and
// the value is that exact product times 2^-(63 + L + z + scale). Every number in [H, H + 2)
// rounds to the same 53 bits unless the bits dropped by rounding lie within 2 below half.
std::optional<std::uint64_t> quotientBits(std::uint64_t mantissa, int scale)
{
    const Reciprocal &r = kReciprocalsOfFive[std::size_t(scale)];
    const int z = std::countl_zero(mantissa);
    const std::uint64_t m = mantissa << z;
    const Wide low = Wide(m) * std::uint64_t(r.value);
    const Wide high = Wide(m) * std::uint64_t(r.value >> 64) + (low >> 64);
    const int top = 127 - (std::uint64_t(high >> 64) != 0 ? std::countl_zero(std::uint64_t(high >> 64))
                                                          : 64 + std::countl_zero(std::uint64_t(high)));
    const int shift = top - 52; // H ≥ 2^125: at least 73 bits drop
    const Wide half = Wide(1) << (shift - 1);
    const Wide dropped = high & ((Wide(1) << shift) - 1);
    if (dropped + 2 >= half && dropped <= half)
        return std::nullopt;
    std::uint64_t significand = std::uint64_t(high >> shift) + (dropped > half ? 1 : 0);
    int exponent = shift - 63 - r.scale - z - scale + 52; // of the leading bit
    if (significand == std::uint64_t(1) << 53) {
        significand >>= 1;
        ++exponent;
    }
    // 1e-18 ≤ value < 2^64: always a normal double
    return (std::uint64_t(exponent + 1023) << 52) | (significand & ((std::uint64_t(1) << 52) - 1));
}

// The number at `p` into one entry (digits that fit 32 bits, no exponent) or two; returns how
// many, 0 where the DOM must judge. Only numbers both parsers read alike: at most 18 digits and
// an exponent within ±280, so every one is a finite, normal double or fits an int64; "-0" is the
// DOM's to classify.
[[gnu::always_inline]] inline int scanNumber(const char *&p, const char *end, Tape::Entry *entries)
{
    const char *const first = p;
    const bool negative = *p == '-';
    if (negative)
        ++p;

    // Most numbers are measured values of three to six digits, whole or with a fraction, and
    // end within eight bytes: one load finds the point and the end, and one conversion reads the
    // digits on both sides of the point together.
    if (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        const std::uint64_t flags = nonDigits(w);
        const int whole = flags ? __builtin_ctzll(flags) >> 3 : 8;
        if (whole >= 1 && whole <= 6 && (whole == 1 || *p != '0')) {
            const char after = p[whole];
            if (after == '.') {
                const std::uint64_t rest = flags >> (8 * (whole + 1));
                const int decimals = rest ? __builtin_ctzll(rest) >> 3 : 8;
                const int length = whole + 1 + decimals;
                if (decimals >= 1 && length < 8 && (p[length] | 0x20) != 'e') {
                    const std::uint64_t below = (std::uint64_t(1) << (8 * whole)) - 1;
                    const auto digits = std::uint32_t(digitsValue((w & below) | ((w >> 8) & ~below), whole + decimals));
                    entries[0] = {digits, entryBits(Tape::ShortFraction, std::uint32_t(decimals) | (negative ? Tape::kNegativeFraction : 0))};
                    p += length;
                    return 1;
                }
            } else if ((after | 0x20) != 'e') {
                const auto v = std::int32_t(digitsValue(w, whole));
                if (negative && v == 0)
                    return 0; // "-0": the DOM's to classify
                entries[0] = {std::bit_cast<std::uint32_t>(negative ? -v : v), entryBits(Tape::ShortInteger)};
                p += whole;
                return 1;
            }
        }
    }

    std::uint64_t mantissa = 0;
    int digits = 0;
    bool zero = false;
    if (p < end && *p == '0') {
        zero = true;
        digits = 1;
        ++p;
    } else {
        digits = digitRun(p, end, mantissa);
        if (digits == 0)
            return 0;
    }
    bool fraction = false;
    int scale = 0;
    if (p < end && *p == '.') {
        fraction = true;
        ++p;
        scale = digitRun(p, end, mantissa);
        if (scale == 0)
            return 0;
        digits += scale;
    }
    bool exponent = false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        fraction = exponent = true;
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        std::uint64_t power = 0;
        const int powerDigits = digitRun(p, end, power);
        if (powerDigits == 0 || powerDigits > 3 || power > 280)
            return 0;
    }
    if (digits > 18 || (negative && zero && !fraction))
        return 0;

    // Digits that fit 32 bits and no exponent: one entry, converted when read.
    if (!exponent && mantissa <= std::numeric_limits<std::uint32_t>::max()) {
        if (fraction) {
            entries[0] = {std::uint32_t(mantissa), entryBits(Tape::ShortFraction, std::uint32_t(scale) | (negative ? Tape::kNegativeFraction : 0))};
            return 1;
        }
        if (mantissa <= std::uint64_t(std::numeric_limits<std::int32_t>::max())) {
            const auto v = negative ? -std::int32_t(mantissa) : std::int32_t(mantissa);
            entries[0] = {std::bit_cast<std::uint32_t>(v), entryBits(Tape::ShortInteger)};
            return 1;
        }
    }

    std::uint64_t bits = 0;
    if (!fraction) {
        const auto v = negative ? -std::int64_t(mantissa) : std::int64_t(mantissa);
        bits = std::bit_cast<std::uint64_t>(v);
    } else {
        std::optional<std::uint64_t> quotient;
        if (!exponent) // and so the digits exceed 32 bits
            quotient = quotientBits(mantissa, scale);
        if (quotient) {
            bits = *quotient | (negative ? std::uint64_t(1) << 63 : 0);
        } else {
            double v = 0;
            if (std::from_chars(first, p, v).ec != std::errc())
                return 0;
            bits = std::bit_cast<std::uint64_t>(v);
        }
    }
    entries[0] = {0, entryBits(fraction ? Tape::Fraction : Tape::Integer)};
    entries[1] = {std::uint32_t(bits), std::uint32_t(bits >> 32)};
    return 2;
}

inline bool scanLiteral(const char *&p, const char *end, std::string_view word)
{
    if (std::size_t(end - p) < word.size() || std::memcmp(p, word.data(), word.size()) != 0)
        return false;
    p += word.size();
    return true;
}

bool TapeBuilder::build()
{
    const char *const source = m_tape.source;
    std::string &unescaped = m_store.unescaped;
    const char *p = source;
    const char *const end = p + m_tape.size;
    Tape::Entry *const entries = m_store.entries.get();
    const std::uint32_t capacity = std::uint32_t(std::min<std::size_t>(m_capacity, Tape::kPayloadMask));
    std::uint32_t count = 0;
    Open *const bottom = m_open.get();
    Open *top = nullptr; // the innermost open object or array
    // Written documents are compact: each place in the grammar first tests for the character it
    // expects, and only what fails that test is checked for whitespace.
    const auto skipSpace = [&]() __attribute__((always_inline)) {
        while (p < end && static_cast<unsigned char>(*p) <= ' ' && isSpace(*p))
            ++p;
    };
    const auto depth = [&] { return top ? std::size_t(top - bottom) + 1 : 0; };
    const auto open = [&](bool object) {
        top = top ? top + 1 : bottom;
        *top = {count, 0, object};
        entries[count++] = {0, 0};
    };
    const auto close = [&] {
        entries[top->index] = {top->count, entryBits(top->object ? Tape::Object : Tape::Array, count)};
        top = top == bottom ? nullptr : top - 1;
    };
    skipSpace();

    // One label per place in the grammar, so that each branch stays predictable.
value:
    if (p == end || capacity - count < 2)
        return false;
    if (isDigit(*p) || *p == '-') {
        // the most common value, tested first
        const int written = scanNumber(p, end, entries + count);
        if (written == 0)
            return false;
        count += std::uint32_t(written);
        goto after;
    }
    switch (*p) {
    case ' ': case '\t': case '\n': case '\r':
        ++p;
        skipSpace();
        goto value;
    case '{':
        if (depth() >= kMaxDepth)
            return false;
        ++p;
        open(true);
        if (p < end && *p == '"')
            goto key;
        skipSpace();
        if (p < end && *p == '}') {
            ++p;
            close();
            goto after;
        }
        goto key;
    case '[':
        if (depth() >= kMaxDepth)
            return false;
        ++p;
        open(false);
        skipSpace();
        if (p < end && *p == ']') {
            ++p;
            close();
            goto after;
        }
        ++top->count;
        goto value;
    case '"':
        if (!scanString(p, end, source, unescaped, entries[count]))
            return false;
        ++count;
        goto after;
    case 't':
        if (!scanLiteral(p, end, "true"))
            return false;
        entries[count++] = {0, entryBits(Tape::True)};
        goto after;
    case 'f':
        if (!scanLiteral(p, end, "false"))
            return false;
        entries[count++] = {0, entryBits(Tape::False)};
        goto after;
    case 'n':
        if (!scanLiteral(p, end, "null"))
            return false;
        entries[count++] = {0, entryBits(Tape::Null)};
        goto after;
    default:
        return false;
    }

key:
    if (p < end && *p != '"')
        skipSpace();
    if (p == end || *p != '"' || capacity - count < 1 || !scanString(p, end, source, unescaped, entries[count]))
        return false;
    ++count;
    ++top->count;
    if (p < end && *p != ':')
        skipSpace();
    if (p == end || *p != ':')
        return false;
    ++p;
    goto value;

after:
    if (!top) {
        skipSpace();
        return p == end; // anything after the root value refuses the document
    }
    if (p == end)
        return false;
    switch (*p) {
    case ',':
        ++p;
        if (top->object)
            goto key;
        ++top->count;
        goto value;
    case '}':
    case ']':
        if (*p != (top->object ? '}' : ']'))
            return false;
        ++p;
        close();
        goto after;
    case ' ': case '\t': case '\n': case '\r':
        ++p;
        skipSpace();
        goto after;
    default:
        return false;
    }
}

} // namespace

} // namespace detail

namespace {

using detail::Tape;

std::int64_t integerAt(const Tape &tape, std::uint32_t i)
{
    return std::bit_cast<std::int64_t>(tape.numberBits(i));
}

double fractionAt(const Tape &tape, std::uint32_t i)
{
    return std::bit_cast<double>(tape.numberBits(i));
}

} // namespace

Value::Value(const simdjson::dom::element &element)
{
    new (m_storage) simdjson::dom::element(element);
}

const simdjson::dom::element &Value::element() const
{
    return *std::launder(reinterpret_cast<const simdjson::dom::element *>(m_storage));
}

Tape::Kind Value::domKind() const
{
    switch (element().type()) {
    case simdjson::dom::element_type::ARRAY: return Tape::Array;
    case simdjson::dom::element_type::OBJECT: return Tape::Object;
    case simdjson::dom::element_type::INT64: return Tape::Integer;
    case simdjson::dom::element_type::UINT64: return Tape::Unsigned;
    case simdjson::dom::element_type::DOUBLE: return Tape::Fraction;
    case simdjson::dom::element_type::STRING: return Tape::Text;
    case simdjson::dom::element_type::BOOL: return element().get_bool().value_unsafe() ? Tape::True : Tape::False;
    case simdjson::dom::element_type::NULL_VALUE: return Tape::Null;
    }
    return Tape::Null;
}

bool Value::toBool() const
{
    if (m_tape) {
        switch (m_tape->kind(m_index)) {
        case Tape::True: return true;
        case Tape::False: return false;
        default: failType("true or false");
        }
    }
    bool v = false;
    if (element().get_bool().get(v))
        failType("true or false");
    return v;
}

double Value::domToDouble() const
{
    const auto &e = element();
    switch (e.type()) {
    case simdjson::dom::element_type::DOUBLE: return double(e.get_double());
    case simdjson::dom::element_type::INT64: return double(std::int64_t(e.get_int64()));
    case simdjson::dom::element_type::UINT64: return double(std::uint64_t(e.get_uint64()));
    default: failType("a number");
    }
}

namespace {

std::int64_t wholeNumber(double d)
{
    if (d != std::trunc(d))
        failType("a whole number");
    if (!(d >= -9.2e18 && d <= 9.2e18))
        failOutOfRange();
    return std::int64_t(d);
}

} // namespace

std::int64_t Value::toInt64() const
{
    if (m_tape) {
        switch (m_tape->kind(m_index)) {
        case Tape::ShortInteger: return m_tape->shortInteger(m_index);
        case Tape::ShortFraction: return wholeNumber(m_tape->shortFraction(m_index));
        case Tape::Integer: return integerAt(*m_tape, m_index);
        case Tape::Fraction: return wholeNumber(fractionAt(*m_tape, m_index));
        default: failType("a whole number");
        }
    }
    const auto &e = element();
    switch (e.type()) {
    case simdjson::dom::element_type::INT64: return std::int64_t(e.get_int64());
    case simdjson::dom::element_type::UINT64: failOutOfRange();
    case simdjson::dom::element_type::DOUBLE: return wholeNumber(double(e.get_double()));
    default: failType("a whole number");
    }
}

std::string_view Value::toStringView() const
{
    if (m_tape) {
        if (!isString())
            failType("a string");
        return m_tape->text(m_index);
    }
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
    if (m_tape) {
        if (!isString())
            failType("a UUID");
        v = m_tape->text(m_index);
    } else if (element().get_string().get(v)) {
        failType("a UUID");
    }
    if (auto u = parseUuidText(v.data(), v.size()))
        return *u;
    failType("a UUID");
}

Array Value::toArray() const
{
    if (!isArray())
        failType("an array");
    return Array(*this);
}

std::size_t Array::size() const
{
    if (const Tape *tape = m_value.m_tape)
        return tape->entries[m_value.m_index].a;
    return simdjson::dom::array(m_value.element()).size();
}

Value Array::at(std::size_t index) const
{
    // Walks from the start: use forEach() for sequential reads.
    if (const Tape *tape = m_value.m_tape) {
        const std::uint32_t self = m_value.m_index;
        if (index >= tape->entries[self].a)
            failOutOfRange();
        std::uint32_t i = self + 1;
        for (std::size_t n = 0; n < index; ++n)
            i = tape->next(i);
        return Value(*tape, i);
    }
    simdjson::dom::element child;
    if (simdjson::dom::array(m_value.element()).at(index).get(child))
        failOutOfRange();
    return Value(child);
}

void Array::forEachItem(void (*fn)(void *, const Value &), void *ctx) const
{
    // Documents on a tape are walked inline by forEach().
    for (auto child : simdjson::dom::array(m_value.element()))
        fn(ctx, Value(child));
}

std::optional<Value> Object::domFind(std::string_view key) const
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
    if (const Tape *tape = m_value.m_tape) {
        const std::uint32_t end = tape->payload(m_value.m_index);
        for (std::uint32_t i = m_value.m_index + 1; i < end; i = tape->next(i + 1))
            fn(ctx, tape->text(i), Value(*tape, i + 1));
        return;
    }
    for (auto field : simdjson::dom::object(m_value.element()))
        fn(ctx, field.key, Value(field.value));
}

namespace detail {

struct Parsed
{
    Tape tape;
    TapeStore store;
    bool onTape = false;
    std::unique_ptr<simdjson::dom::parser> parser; // only for documents the tape leaves to the DOM
    simdjson::dom::element root;
};

namespace {

// The document's own index, or false when the document is the DOM's to judge.
bool readOnTape(Parsed &parsed, const QByteArray &bytes, const char *data, std::size_t size)
{
    if (size >= kMaxTapeBytes)
        return false;
    Tape &tape = parsed.tape;
    tape.source = data;
    tape.size = size;
    if (!TapeBuilder(tape, parsed.store).build()) {
        parsed.store = TapeStore();
        return false;
    }
    parsed.store.bytes = bytes;
    tape.entries = parsed.store.entries.get();
    tape.unescaped = parsed.store.unescaped.data();
    parsed.onTape = true;
    return true;
}

std::shared_ptr<Parsed> parseDom(std::shared_ptr<Parsed> parsed, const char *data, std::size_t size, bool padded, QString &error)
{
    parsed->parser = std::make_unique<simdjson::dom::parser>();
    simdjson::dom::parser &parser = *parsed->parser;
    // A fresh parser's buffers (structural indexes, tape, strings) are several times the
    // document and untouched: allocate them now, so that they can take huge pages. A small
    // document leaves the sizing to the parser.
    if (size >= (std::size_t(1) << 20) && !parser.allocate(size)) {
        const std::size_t capacity = parser.capacity();
        if (parser.implementation)
            adviseHugePages(parser.implementation->structural_indexes.get(), capacity * sizeof(std::uint32_t));
        adviseHugePages(parser.doc.tape.get(), capacity * sizeof(std::uint64_t));
        adviseHugePages(parser.doc.string_buf.get(), capacity);
    }
    // simdjson reads up to SIMDJSON_PADDING bytes past the end; without that room it copies the
    // document into a padded buffer first.
    auto result = parser.parse(data, size, !padded);
    if (result.error()) {
        error = u"The document is not valid JSON ("_s + QString::fromUtf8(simdjson::error_message(result.error())) + u")."_s;
        return nullptr;
    }
    // The parser keeps its own copy of the document in its tape and string buffer.
    parsed->root = result.value_unsafe();
    return parsed;
}

bool tooLarge(std::size_t size, std::size_t maxBytes, QString &error)
{
    if (size <= maxBytes)
        return false;
    error = u"The document is larger than %1 bytes."_s.arg(maxBytes);
    return true;
}

} // namespace

std::shared_ptr<Parsed> parse(const char *data, std::size_t size, std::size_t maxBytes, QString &error)
{
    if (tooLarge(size, maxBytes, error))
        return nullptr;
    // The index points into the document: keep a copy of bytes whose owner is unknown.
    const QByteArray copy(data, qsizetype(size));
    auto parsed = std::make_shared<Parsed>();
    if (readOnTape(*parsed, copy, copy.constData(), size))
        return parsed;
    return parseDom(std::move(parsed), copy.constData(), size, false, error);
}

std::shared_ptr<Parsed> parse(const QByteArray &bytes, std::size_t maxBytes, QString &error)
{
    if (tooLarge(std::size_t(bytes.size()), maxBytes, error))
        return nullptr;
    auto parsed = std::make_shared<Parsed>();
    if (readOnTape(*parsed, bytes, bytes.constData(), std::size_t(bytes.size())))
        return parsed;
    // The bytes after the end belong to the same allocation: reading them is safe, and
    // skipping the copy spares a second buffer of the document's size.
    // (Qt 6.4 has no const data_ptr(); reading the free space changes nothing.)
    const bool padded = const_cast<QByteArray &>(bytes).data_ptr().freeSpaceAtEnd() >= qsizetype(simdjson::SIMDJSON_PADDING);
    return parseDom(std::move(parsed), bytes.constData(), std::size_t(bytes.size()), padded, error);
}

std::shared_ptr<Parsed> parseDomOnly(const QByteArray &bytes, QString &error)
{
    return parseDom(std::make_shared<Parsed>(), bytes.constData(), std::size_t(bytes.size()), false, error);
}

bool readByIndex(const Parsed &parsed)
{
    return parsed.onTape;
}

Value root(const Parsed &parsed)
{
    if (parsed.onTape)
        return Value(parsed.tape, 0);
    return Value(parsed.root);
}

} // namespace detail

} // namespace json
