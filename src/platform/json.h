#pragma once

// The JSON coding kit every file and wire format of the system goes through.
//
// Writing streams into a byte buffer (numbers as std::to_chars's shortest round trip; large
// lists written over several threads, or copied from the document before when unchanged); the
// sorted style collects it first to order keys.
// Reading indexes the document in one strict pass of its own (falling back to simdjson's DOM for
// documents it leaves to that parser, which also words every syntax error) and converts to values
// through Object::required/optional.
//
// Rules: keys equal field names; an absent optional is left out and reads as absent when
// missing or null; a missing, null or wrongly typed required member fails the whole document
// with an error that names the key's path; an unknown enumeration text fails; an integer
// field refuses a fractional number; a non-finite number cannot be written; UUIDs are written
// as 36 upper-case characters and read strictly (no braces); unknown keys are ignored.
//
// A type takes part by declaring `void toJson(json::Writer &) const` and
// `static T fromJson(const json::Value &)`; an enumeration by specialising json::EnumTexts.

#include "platform/result.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>

#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace simdjson::dom {
class element;
}

namespace json {

namespace detail {

// The index of a parsed document, built by json.cpp in one strict pass over its bytes: one entry
// of 8 bytes per key and per value (two for a number too long for one). Strings without escapes
// stay in the document's bytes. Laid out here so that the readers below walk it inline.
struct Tape
{
    enum Kind : std::uint32_t {
        Null, True, False, Text, EscapedText,
        ShortInteger, // one entry: a = the int32's bits
        ShortFraction, // one entry: a = the decimal digits as an integer, payload = sign and scale
        Integer, Fraction, // two entries: the kind, then the int64's or double's bits
        Unsigned, // only in simdjson's DOM: an integer past int64
        Object, Array
    };

    // Objects and arrays: a = the number of members or elements, payload = the index after the
    // last entry inside. Strings: a = the offset of the first character in `source` (Text) or in
    // `unescaped` (EscapedText), payload = the length. An object's entries are key, value, key,
    // value…
    struct Entry
    {
        std::uint32_t a;
        std::uint32_t b; // kind in the top 4 bits, payload below
    };
    static constexpr unsigned kKindShift = 28;
    static constexpr std::uint32_t kPayloadMask = (std::uint32_t(1) << kKindShift) - 1;
    // A short fraction's payload: the number of decimals below the sign bit.
    static constexpr std::uint32_t kNegativeFraction = 32;
    static constexpr std::uint32_t kScaleMask = kNegativeFraction - 1;

    const Entry *entries = nullptr;
    const char *source = nullptr;
    std::size_t size = 0;
    const char *unescaped = nullptr;

    [[nodiscard]] Kind kind(std::uint32_t i) const { return Kind(entries[i].b >> kKindShift); }
    [[nodiscard]] std::uint32_t payload(std::uint32_t i) const { return entries[i].b & kPayloadMask; }
    [[nodiscard]] std::uint32_t next(std::uint32_t i) const
    {
        const Kind k = kind(i);
        return k >= Object ? payload(i) : i + 1 + (k >= Integer ? 1 : 0);
    }
    [[nodiscard]] std::string_view text(std::uint32_t i) const
    {
        const char *base = kind(i) == Text ? source : unescaped;
        return {base + entries[i].a, payload(i)};
    }
    [[nodiscard]] std::uint64_t numberBits(std::uint32_t i) const
    {
        return std::uint64_t(entries[i + 1].a) | (std::uint64_t(entries[i + 1].b) << 32);
    }
    [[nodiscard, gnu::always_inline]] std::uint32_t member(std::uint32_t object, std::string_view key) const;
    // The number at `i` as a double; false for any other kind.
    [[gnu::always_inline]] bool readDouble(std::uint32_t i, double &value) const
    {
        switch (kind(i)) {
        case ShortFraction: value = shortFraction(i); return true;
        case Fraction: value = std::bit_cast<double>(numberBits(i)); return true;
        case ShortInteger: value = double(shortInteger(i)); return true;
        case Integer: value = double(std::bit_cast<std::int64_t>(numberBits(i))); return true;
        default: return false;
        }
    }
    [[nodiscard]] std::int64_t shortInteger(std::uint32_t i) const { return std::bit_cast<std::int32_t>(entries[i].a); }
    [[nodiscard]] double shortFraction(std::uint32_t i) const
    {
        // At most 18 decimals, and digits that fit 32 bits: both operands are exact doubles, so the
        // one division rounds as an exact parser does.
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                             1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
        const std::uint32_t p = payload(i);
        const double v = double(entries[i].a) / kPowers[p & kScaleMask];
        return p & kNegativeFraction ? -v : v;
    }
};

template<class Word>
Word loadWord(const char *p)
{
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Keys are short: word loads (the first and the last overlapping) beat a call to memcmp and a
// loop over bytes.
inline bool sameBytes(const char *p, const char *q, std::size_t n)
{
    using W64 = std::uint64_t;
    using W32 = std::uint32_t;
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            if (loadWord<W64>(p + i) != loadWord<W64>(q + i))
                return false;
        }
        return loadWord<W64>(p + n - 8) == loadWord<W64>(q + n - 8);
    }
    if (n >= 4)
        return loadWord<W32>(p) == loadWord<W32>(q) && loadWord<W32>(p + n - 4) == loadWord<W32>(q + n - 4);
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] != q[i])
            return false;
    }
    return true;
}

inline bool sameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && sameBytes(a.data(), b.data(), a.size());
}

// The index of the value of the first member named `key` in the object at `object` (as
// simdjson's lookup finds it), 0 when there is none.
inline std::uint32_t Tape::member(std::uint32_t object, std::string_view key) const
{
    const std::uint32_t end = payload(object);
    for (std::uint32_t i = object + 1; i < end; i = next(i + 1)) {
        const Entry k = entries[i];
        if ((k.b & kPayloadMask) == key.size()
            && sameBytes((Kind(k.b >> kKindShift) == Text ? source : unescaped) + k.a, key.data(), key.size()))
            return i + 1;
    }
    return 0;
}

} // namespace detail

// ---------------------------------------------------------------------------------------------
// Enumerations: specialise with the exact texts the files and the wire use.
//   template<> struct json::EnumTexts<WorkUnit> {
//       static constexpr std::pair<WorkUnit, std::string_view> items[] = {
//           {WorkUnit::metres, "metres"}, {WorkUnit::seconds, "seconds"}};
//   };
template<class E>
struct EnumTexts;

template<class E>
[[nodiscard]] constexpr std::string_view enumText(E value)
{
    for (const auto &[v, text] : EnumTexts<E>::items)
        if (v == value)
            return text;
    return {};
}

template<class E>
[[nodiscard]] constexpr std::optional<E> enumFromText(std::string_view text)
{
    for (const auto &[v, t] : EnumTexts<E>::items)
        if (t == text)
            return v;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace detail {
// The shortest text that reads back as `value` (finite), as std::to_chars gives it, except that
// whole numbers below 1e15 are written in full (2000, not 2e+03), a negative zero as "-0.0" so
// that it keeps its sign, and whole numbers past 2^63 in exponent form. Writes at most 24 bytes
// but may touch up to kNumberRoom bytes at `buf`; returns the end.
constexpr std::size_t kNumberRoom = 64;
char *formatNumber(char *buf, double value);

// Whether a word of bytes holds a control character, a quote or a backslash: the bytes a JSON
// text must escape (the exact "has a byte less than n" test on all bytes at once).
template<class Word>
bool needsEscape(Word w)
{
    constexpr Word ones = Word(~Word(0)) / 0xFF;
    constexpr Word highs = ones * 0x80;
    const auto hasZero = [](Word x) { return (x - ones) & ~x & highs; };
    return (((w - ones * 0x20) & ~w & highs) | hasZero(w ^ (ones * '"')) | hasZero(w ^ (ones * '\\'))) != 0;
}

// Whether a key can be written as it is, between quotes: nothing in it to escape. Keys are field
// names, so this is checked a word at a time (for a literal key the compiler folds it away); the
// last word overlaps the one before.
inline bool isPlainKey(std::string_view name)
{
    const char *p = name.data();
    const std::size_t n = name.size();
    if (n >= 8) {
        if (n > 64)
            return false;
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (needsEscape(loadWord<std::uint64_t>(p + i)))
                return false;
        return !needsEscape(loadWord<std::uint64_t>(p + n - 8));
    }
    if (n >= 4)
        return !needsEscape(loadWord<std::uint32_t>(p)) && !needsEscape(loadWord<std::uint32_t>(p + n - 4));
    for (std::size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) < 0x20 || p[i] == '"' || p[i] == '\\')
            return false;
    return true;
}
} // namespace detail

class TextReuse;

class Writer
{
public:
    enum class Style {
        Compact,      // no whitespace; keys in the order they were written
        SortedPretty, // two-space indent, "key" : value, keys sorted at every level
    };

    explicit Writer(Style style = Style::Compact);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    void reserve(std::size_t bytes);

    // The compact style's containers, plain keys and finite numbers are written inline below:
    // a state document is about a million small objects of two numbers each.
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);

    void null();
    void boolean(bool value);
    void number(double value); // a non-finite value fails the document
    void integer(std::int64_t value);
    void string(QStringView value);
    void stringUtf8(std::string_view value);
    void uuid(const QUuid &value);

    // key + value; an absent optional writes nothing at all.
    template<class T>
    void field(std::string_view name, const T &value);

    // A whole object of number members, {"seconds":12.5,"metres":61.2}, the same as
    // beginObject, a field for each and endObject, in one step: a state document holds about a
    // million of them (trace points).
    struct NumberField
    {
        std::string_view name;
        double value;
    };
    template<std::size_t N>
    void numberObject(const NumberField (&fields)[N]);

    // The failure that stopped the document (a non-finite number), empty while none.
    [[nodiscard]] bool ok() const { return m_error.isEmpty(); }
    [[nodiscard]] QString error() const { return m_error; }

    // The finished document; empty when writing failed.
    [[nodiscard]] QByteArray take();

    // Compact style only, for TextReuse: where the next value begins in the output once the
    // comma before it is written; a value given as its finished compact text, returning where
    // it went; and the bytes written so far.
    std::size_t startValue();
    std::size_t copyValue(std::string_view compactText);
    [[nodiscard]] std::size_t written() const { return m_used; }
    // The reuse this document is written for (TextReuse::encode), that takes its large lists.
    [[nodiscard]] TextReuse *textReuse() const { return m_reuse; }

    struct Node; // a value of the sorted style's document tree

private:
    struct Out; // the output as a sink for the escaping and rendering helpers

    // The sorted style, and what the compact style rarely meets: keys to escape, numbers that
    // are not finite.
    void beginSorted(bool object);
    void endSorted();
    void open(char bracket);  // '{' or '['
    void close(char bracket); // '}' or ']'
    void keySlow(std::string_view name);
    void numberSlow(double value);

    // Compact: room for `bytes` more, then the comma a value or key needs after the one before.
    void ensureRoom(std::size_t bytes)
    {
        if (m_limit - m_used < bytes) [[unlikely]]
            grow(bytes);
    }
    void commaIfDue()
    {
        m_data[m_used] = ',';
        m_used += m_needComma ? 1 : 0;
    }
    void valueWritten() { m_needComma = m_depth != 0; } // values side by side at the top are no list

    [[nodiscard]] std::string_view pendingKey() const;
    void appendRaw(std::string_view text);
    void fail(const QString &reason);
    void put(const char *data, std::size_t size);
    void put(char c);
    void grow(std::size_t more);

    Style m_style;
    // The output. While writing, its size is its whole capacity and m_used counts the bytes
    // written, so appending is a bounds check and a copy; it grows in place with realloc and
    // take() hands it over without a copy.
    QByteArray m_out;
    char *m_data = nullptr;
    std::size_t m_used = 0;
    std::size_t m_capacity = 0;
    std::size_t m_limit = 0; // writes up to here need no check; at most m_capacity
    // Compact: whether a comma is due before the next key or value, and how many containers
    // are open. A container that ends always holds a value in the one around it, so the comma
    // state of enclosing containers needs no stack.
    bool m_needComma = false;
    std::size_t m_depth = 0;
    std::unique_ptr<Node> m_root;       // sorted output tree
    std::vector<Node *> m_stack;        // open containers (sorted)
    // The key of the value to come, unescaped, to name the member in an error and (sorted) to
    // order it. A compact key with nothing to escape is not copied: it is read back from the
    // output, which ends in `"key":` while its value is due. An escaped one is copied, and
    // m_escapedKeyEnd marks where its colon ends.
    std::string m_pendingKey;
    std::size_t m_escapedKeyEnd = 0;
    QString m_error;
    TextReuse *m_reuse = nullptr;

    friend class TextReuse;
};

// Lists of T that take part in TextReuse: large lists a document holds unchanged from one save
// to the next. A type opts in by specialising this to true.
template<class T>
struct ReusesText : std::false_type {};

template<class T>
void write(Writer &w, const T &value);

// The compact texts of large lists in the last document written, found again by the identity
// of each list's shared data. While this keeps a copy of a list, that data cannot change: an
// edit of any other copy detaches it first. So a list whose data is the same as in the last
// document is copied from that document's bytes instead of written again, and a history of
// tens of megabytes that gained one result is mostly copied. Holds the last document (about
// its size in memory) and one entry per list.
class TextReuse
{
public:
    TextReuse();
    ~TextReuse();
    TextReuse(const TextReuse &) = delete;
    TextReuse &operator=(const TextReuse &) = delete;

    // The compact document `document(w)` writes, the same bytes as a plain encode. Its value
    // is written once with its large lists left out; the lists the last document holds are
    // copied from it, new ones are written on several threads when there are many (a first
    // save after reading is all new lists), and the whole is put together over several
    // threads. On failure (a number that is not finite) it is written plainly to say where,
    // and the last document stays the one to copy from. One document at a time: another,
    // meanwhile, is written plainly and leaves the texts as they are.
    template<class F>
    [[nodiscard]] ::Result<QByteArray> encode(const F &document)
    {
        return encode([](Writer &w, const void *f) { (*static_cast<const F *>(f))(w); }, &document);
    }
    [[nodiscard]] ::Result<QByteArray> encode(void (*document)(Writer &, const void *), const void *context);

    // Lists the last document holds, to copy from (read while no document is being encoded).
    [[nodiscard]] std::size_t remembered() const;

    // A large list in the document being encoded: left out of its value, to be copied in.
    template<class T>
    void write(Writer &w, const QList<T> &list)
    {
        if (list.size() < kWorthIt)
            return writeItems(w, list);
        if (!place(w, list.constData()))
            found(list.constData(), std::make_shared<const QList<T>>(list), &writeItemsOf<T>, list.size());
    }

private:
    static constexpr qsizetype kWorthIt = 16;
    struct Spans;

    template<class T>
    static void writeItems(Writer &w, const QList<T> &list);
    template<class T>
    static void writeItemsOf(Writer &w, const void *list)
    {
        writeItems(w, *static_cast<const QList<T> *>(list));
    }
    // Marks where the list goes; whether its text is known already.
    bool place(Writer &w, const void *list);
    // A list to write: a copy keeps its data the same meanwhile.
    void found(const void *list, std::shared_ptr<const void> keep, void (*write)(Writer &, const void *), qsizetype items);
    bool writeNewLists();
    QByteArray putTogether(const QByteArray &value);

    std::unique_ptr<Spans> m_spans;
    QByteArray m_document; // the last document written
};

inline void Writer::beginObject()
{
    open('{');
}

inline void Writer::beginArray()
{
    open('[');
}

inline void Writer::endObject()
{
    close('}');
}

inline void Writer::endArray()
{
    close(']');
}

inline void Writer::open(char bracket)
{
    if (m_style != Style::Compact) [[unlikely]] {
        beginSorted(bracket == '{');
        return;
    }
    ensureRoom(2);
    commaIfDue();
    m_data[m_used++] = bracket;
    m_needComma = false;
    ++m_depth;
}

inline void Writer::close(char bracket)
{
    if (m_style != Style::Compact) [[unlikely]] {
        endSorted();
        return;
    }
    ensureRoom(1);
    m_data[m_used++] = bracket;
    m_depth -= m_depth != 0 ? 1 : 0;
    valueWritten();
}

inline void Writer::key(std::string_view name)
{
    if (m_style != Style::Compact || !detail::isPlainKey(name)) [[unlikely]] {
        keySlow(name);
        return;
    }
    ensureRoom(name.size() + 4);
    commaIfDue();
    char *p = m_data + m_used;
    *p++ = '"';
    std::memcpy(p, name.data(), name.size());
    p += name.size();
    *p++ = '"';
    *p++ = ':';
    m_used = std::size_t(p - m_data);
    m_needComma = false;
}

// Inlined whole, members unrolled, so that a caller's literal keys are checked and copied at
// compile time.
template<std::size_t N>
[[gnu::always_inline]] inline void Writer::numberObject(const NumberField (&fields)[N])
{
    constexpr auto each = []<std::size_t... I>(std::index_sequence<I...>, const auto &f) { (f(I), ...); };
    constexpr auto members = std::make_index_sequence<N>();
    // Room for a comma, the braces and every member at its longest.
    std::size_t room = 3;
    bool direct = m_style == Style::Compact;
    each(members, [&](std::size_t i) {
        room += 4 + fields[i].name.size() + detail::kNumberRoom;
        direct = direct && detail::isPlainKey(fields[i].name) && std::isfinite(fields[i].value);
    });
    if (!direct) [[unlikely]] {
        beginObject();
        for (const NumberField &f : fields)
            field(f.name, f.value);
        endObject();
        return;
    }
    ensureRoom(room);
    char *const base = m_data;
    char *p = base + m_used;
    *p = ',';
    p += m_needComma ? 1 : 0;
    *p++ = '{';
    each(members, [&](std::size_t i) {
        if (i > 0)
            *p++ = ',';
        *p++ = '"';
        std::memcpy(p, fields[i].name.data(), fields[i].name.size());
        p += fields[i].name.size();
        *p++ = '"';
        *p++ = ':';
        p = detail::formatNumber(p, fields[i].value);
    });
    *p++ = '}';
    m_used = std::size_t(p - base);
    valueWritten();
}

inline void Writer::number(double value)
{
    if (m_style != Style::Compact || !std::isfinite(value)) [[unlikely]] {
        numberSlow(value);
        return;
    }
    ensureRoom(detail::kNumberRoom + 1);
    commaIfDue();
    m_used = std::size_t(detail::formatNumber(m_data + m_used, value) - m_data);
    valueWritten();
}

template<class T>
struct IsOptional : std::false_type {};
template<class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template<class T>
void write(Writer &w, const T &value)
{
    if constexpr (std::is_same_v<T, bool>) {
        w.boolean(value);
    } else if constexpr (std::is_enum_v<T>) {
        w.stringUtf8(enumText(value));
    } else if constexpr (std::is_integral_v<T>) {
        w.integer(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        w.number(static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, QString>) {
        w.string(value);
    } else if constexpr (std::is_same_v<T, QUuid>) {
        w.uuid(value);
    } else if constexpr (IsOptional<T>::value) {
        if (value)
            write(w, *value);
        else
            w.null();
    } else if constexpr (requires { value.toJson(w); }) {
        value.toJson(w);
    } else if constexpr (requires { value.begin()->first; value.begin()->second; }) {
        // maps keyed by text or UUID are objects
        w.beginObject();
        for (const auto &[k, v] : value) {
            if constexpr (std::is_same_v<std::decay_t<decltype(k)>, QUuid>)
                w.key(k.toString(QUuid::WithoutBraces).toUpper().toStdString());
            else
                w.key(k.toStdString());
            write(w, v);
        }
        w.endObject();
    } else if constexpr (requires { value.begin().key(); value.begin().value(); }) {
        w.beginObject();
        for (auto it = value.begin(); it != value.end(); ++it) {
            if constexpr (std::is_same_v<std::decay_t<decltype(it.key())>, QUuid>)
                w.key(it.key().toString(QUuid::WithoutBraces).toUpper().toStdString());
            else
                w.key(it.key().toStdString());
            write(w, it.value());
        }
        w.endObject();
    } else {
        // vectors, lists and sets are arrays
        if constexpr (requires { requires std::is_same_v<T, QList<typename T::value_type>>; } && ReusesText<typename T::value_type>::value) {
            if (TextReuse *reuse = w.textReuse())
                return reuse->write(w, value);
        }
        w.beginArray();
        for (const auto &item : value)
            write(w, item);
        w.endArray();
    }
}

template<class T>
void TextReuse::writeItems(Writer &w, const QList<T> &list)
{
    w.beginArray();
    for (const T &item : list)
        json::write(w, item);
    w.endArray();
}

template<class T>
void Writer::field(std::string_view name, const T &value)
{
    if constexpr (IsOptional<T>::value) {
        if (!value)
            return;
    }
    key(name);
    write(*this, value);
}

// The whole document of one value.
template<class T>
[[nodiscard]] ::Result<QByteArray> encode(const T &value, Writer::Style style = Writer::Style::Compact)
{
    Writer w(style);
    write(w, value);
    if (!w.ok())
        return Failure{w.error()};
    return w.take();
}

// How many items from `first` on fit `room` bytes of compact text, a comma between each two:
// what a list may keep of its items when the rest of its document takes the other bytes (a
// file the reader refuses past a size is never written past it). Fails for an item that cannot
// be written.
template<class It>
[[nodiscard]] ::Result<std::size_t> itemsThatFit(It first, It last, std::int64_t room)
{
    std::size_t count = 0;
    for (; first != last; ++first) {
        const auto text = encode(*first);
        if (!text)
            return Failure{text.error()};
        const std::int64_t more = std::int64_t(text.value().size()) + (count > 0 ? 1 : 0);
        if (more > room)
            break;
        room -= more;
        ++count;
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// Reading

// Thrown inside decoding only; decode() turns it into a Result. Never crosses a slot.
class Error
{
public:
    explicit Error(QString reason) : m_reason(std::move(reason)) {}
    void prependKey(std::string_view key);
    void prependIndex(std::size_t index);
    [[nodiscard]] QString message() const; // "history[2].rows[0].seconds: expected a number"

private:
    QString m_path;
    QString m_reason;
};

class Object;
class Array;

class Value
{
public:
    explicit Value(const simdjson::dom::element &element);
    Value(const detail::Tape &tape, std::uint32_t index) : m_tape(&tape), m_index(index) {}

    [[nodiscard]] bool isNull() const { return kind() == detail::Tape::Null; }
    [[nodiscard]] bool isObject() const { return kind() == detail::Tape::Object; }
    [[nodiscard]] bool isArray() const { return kind() == detail::Tape::Array; }
    [[nodiscard]] bool isString() const { return kind() == detail::Tape::Text || kind() == detail::Tape::EscapedText; }
    [[nodiscard]] bool isNumber() const
    {
        const detail::Tape::Kind k = kind();
        return k >= detail::Tape::ShortInteger && k <= detail::Tape::Unsigned;
    }

    [[nodiscard]] bool toBool() const;
    [[nodiscard]] double toDouble() const;      // any JSON number
    [[nodiscard]] std::int64_t toInt64() const; // refuses fractions and numbers out of range
    [[nodiscard]] QString toString() const;
    [[nodiscard]] std::string_view toStringView() const; // UTF-8, valid while the document lives
    [[nodiscard]] QUuid toUuid() const;
    [[nodiscard]] Object toObject() const;
    [[nodiscard]] Array toArray() const;

    template<class T>
    [[nodiscard]] T as() const;

private:
    friend class Object;
    friend class Array;
    [[nodiscard]] detail::Tape::Kind kind() const { return m_tape ? m_tape->kind(m_index) : domKind(); }
    [[nodiscard]] detail::Tape::Kind domKind() const;
    [[nodiscard]] double domToDouble() const;
    const simdjson::dom::element &element() const;
    // A value of the document's own index, or (m_tape null) an element of simdjson's DOM.
    const detail::Tape *m_tape = nullptr;
    union {
        std::uint32_t m_index;
        alignas(8) unsigned char m_storage[16];
    };
};

class Array
{
public:
    [[nodiscard]] std::size_t size() const;
    [[nodiscard]] Value at(std::size_t index) const;

    // Every element as T; an error names the failing index.
    template<class T>
    void readInto(T &container) const;

    // Each element in order.
    template<class F>
    void forEach(F &&f) const;

private:
    friend class Value;
    void forEachItem(void (*fn)(void *, const Value &), void *ctx) const;
    explicit Array(const Value &value) : m_value(value) {}
    Value m_value;
};

class Object
{
public:
    [[nodiscard]] bool contains(std::string_view key) const; // present and not null
    [[nodiscard]] std::optional<Value> find(std::string_view key) const; // present and not null

    // A missing or null member fails; so does a value of the wrong type.
    template<class T>
    [[nodiscard]] T required(std::string_view key) const;

    // A missing or null member is absent; a value of the wrong type fails.
    template<class T>
    [[nodiscard]] std::optional<T> optional(std::string_view key) const;

    // A missing or null member leaves `target` as it is; a wrong type fails.
    template<class T>
    void readIfPresent(std::string_view key, T &target) const;

    // Each member as (key, value), in document order.
    template<class F>
    void forEach(F &&f) const;

private:
    friend class Value;
    explicit Object(const Value &value) : m_value(value) {}
    [[nodiscard]] std::optional<Value> domFind(std::string_view key) const;
    // `value` as T; an error names `key` first.
    template<class T>
    static T member(const Value &value, std::string_view key);
    template<class T>
    [[nodiscard]] T requiredFromDom(std::string_view key) const;
    void forEachMember(void (*fn)(void *, std::string_view, const Value &), void *ctx) const;
    Value m_value;
};

template<class T>
struct IsVectorLike : std::false_type {};
template<class T, class A>
struct IsVectorLike<std::vector<T, A>> : std::true_type {};
template<class T>
struct IsVectorLike<QList<T>> : std::true_type {};
template<class T>
struct IsSetLike : std::false_type {};
template<class T>
struct IsSetLike<std::set<T>> : std::true_type {};
template<class T>
struct IsSetLike<QSet<T>> : std::true_type {};
template<class T>
struct IsMapLike : std::false_type {};
template<class K, class V>
struct IsMapLike<std::map<K, V>> : std::true_type {};
template<class K, class V>
struct IsMapLike<QMap<K, V>> : std::true_type {};
template<class K, class V>
struct IsMapLike<QHash<K, V>> : std::true_type {};

[[noreturn]] void failUnknownEnum(std::string_view text);
[[noreturn]] void failType(const char *expected); // "expected …"
[[noreturn]] void failOutOfRange();
[[noreturn]] void failMissing(std::string_view key); // "key: is missing"
[[noreturn]] void failMemberType(std::string_view key, const char *expected); // "key: expected …"
QUuid uuidFromKey(std::string_view key); // throws Error on a malformed UUID

inline double Value::toDouble() const
{
    if (!m_tape)
        return domToDouble();
    double value;
    if (!m_tape->readDouble(m_index, value))
        failType("a number");
    return value;
}

inline Object Value::toObject() const
{
    if (!isObject())
        failType("an object");
    return Object(*this);
}

inline std::optional<Value> Object::find(std::string_view key) const
{
    const detail::Tape *tape = m_value.m_tape;
    if (!tape)
        return domFind(key);
    const std::uint32_t at = tape->member(m_value.m_index, key);
    if (at == 0 || tape->kind(at) == detail::Tape::Null)
        return std::nullopt;
    return Value(*tape, at);
}

template<class T>
T Value::as() const
{
    if constexpr (std::is_same_v<T, bool>) {
        return toBool();
    } else if constexpr (std::is_enum_v<T>) {
        const auto text = toStringView();
        if (auto v = enumFromText<T>(text))
            return *v;
        failUnknownEnum(text);
    } else if constexpr (std::is_integral_v<T>) {
        const std::int64_t v = toInt64();
        if (v < std::int64_t(std::numeric_limits<T>::min()) || (v > 0 && std::uint64_t(v) > std::uint64_t(std::numeric_limits<T>::max())))
            failOutOfRange();
        return static_cast<T>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(toDouble());
    } else if constexpr (std::is_same_v<T, QString>) {
        return toString();
    } else if constexpr (std::is_same_v<T, QUuid>) {
        return toUuid();
    } else if constexpr (IsVectorLike<T>::value || IsSetLike<T>::value) {
        T out;
        toArray().readInto(out);
        return out;
    } else if constexpr (IsMapLike<T>::value) {
        T out;
        toObject().forEach([&](std::string_view key, const Value &v) {
            // key_type/mapped_type: QMap and QHash iterators have no first/second
            using K = typename T::key_type;
            using V = typename T::mapped_type;
            try {
                if constexpr (std::is_same_v<K, QUuid>)
                    out[uuidFromKey(key)] = v.as<V>();
                else
                    out[QString::fromUtf8(key.data(), qsizetype(key.size()))] = v.as<V>();
            } catch (Error &e) {
                e.prependKey(key);
                throw;
            }
        });
        return out;
    } else {
        return T::fromJson(*this);
    }
}

template<class T>
void Array::readInto(T &container) const
{
    using Item = std::decay_t<decltype(*container.begin())>;
    std::size_t i = 0;
    if constexpr (IsVectorLike<T>::value && std::is_default_constructible_v<Item> && requires { { container.data() } -> std::same_as<Item *>; }) {
        // Sized once and filled in place: appending checks capacity (and QList its sharing) for
        // every element.
        const auto first = container.size();
        container.resize(first + decltype(first)(size()));
        Item *out = container.data() + first;
        forEach([&](const Value &item) {
            try {
                out[i] = item.template as<Item>();
            } catch (Error &e) {
                e.prependIndex(i);
                throw;
            }
            ++i;
        });
        return;
    }
    if constexpr (IsVectorLike<T>::value)
        container.reserve(size());
    forEach([&](const Value &item) {
        try {
            if constexpr (IsSetLike<T>::value)
                container.insert(item.template as<Item>());
            else
                container.push_back(item.template as<Item>());
        } catch (Error &e) {
            e.prependIndex(i);
            throw;
        }
        ++i;
    });
}

template<class F>
void Array::forEach(F &&f) const
{
    if (const detail::Tape *tape = m_value.m_tape) {
        const std::uint32_t end = tape->payload(m_value.m_index);
        for (std::uint32_t i = m_value.m_index + 1; i < end; i = tape->next(i))
            f(Value(*tape, i));
        return;
    }
    forEachItem([](void *ctx, const Value &v) { (*static_cast<F *>(ctx))(v); }, &f);
}

template<class F>
void Object::forEach(F &&f) const
{
    forEachMember([](void *ctx, std::string_view key, const Value &v) { (*static_cast<F *>(ctx))(key, v); }, &f);
}

template<class T>
T Object::member(const Value &value, std::string_view key)
{
    try {
        return value.as<T>();
    } catch (Error &e) {
        e.prependKey(key);
        throw;
    }
}

template<class T>
T Object::requiredFromDom(std::string_view key) const
{
    const auto v = domFind(key);
    if (!v)
        failMissing(key);
    return member<T>(*v, key);
}

template<class T>
T Object::required(std::string_view key) const
{
    if (const detail::Tape *tape = m_value.m_tape) {
        const std::uint32_t at = tape->member(m_value.m_index, key);
        if (at == 0 || tape->kind(at) == detail::Tape::Null)
            failMissing(key);
        return member<T>(Value(*tape, at), key);
    }
    return requiredFromDom<T>(key);
}

// Most members read are numbers: read in place, inline where the key is known, with no handler
// to name the key on the way out.
template<>
[[gnu::always_inline]] inline double Object::required<double>(std::string_view key) const
{
    const detail::Tape *tape = m_value.m_tape;
    if (!tape) [[unlikely]]
        return requiredFromDom<double>(key);
    const std::uint32_t at = tape->member(m_value.m_index, key);
    double value;
    if (at != 0 && tape->readDouble(at, value))
        return value;
    if (at == 0 || tape->kind(at) == detail::Tape::Null)
        failMissing(key);
    failMemberType(key, "a number");
}

template<class T>
std::optional<T> Object::optional(std::string_view key) const
{
    const auto v = find(key);
    if (!v)
        return std::nullopt;
    return member<T>(*v, key);
}

template<class T>
void Object::readIfPresent(std::string_view key, T &target) const
{
    if constexpr (IsOptional<T>::value)
        target = optional<typename T::value_type>(key);
    else if (auto v = optional<T>(key))
        target = std::move(*v);
}

// Parses a whole document (at most `maxBytes`) and converts its root to T.
namespace detail {
struct Parsed;
std::shared_ptr<Parsed> parse(const char *data, std::size_t size, std::size_t maxBytes, QString &error);
// Reads the bytes in place when their buffer has room for the parser's padding after the end.
std::shared_ptr<Parsed> parse(const QByteArray &bytes, std::size_t maxBytes, QString &error);
Value root(const Parsed &parsed);
// Whether the reader's own index holds the document (not simdjson's DOM): for tests that must
// reach the index's own paths.
bool readByIndex(const Parsed &parsed);
// The document read by simdjson's DOM alone, never by the reader's own index: the reference that
// tests and fuzzing hold the index to. Not for the application's readers.
std::shared_ptr<Parsed> parseDomOnly(const QByteArray &bytes, QString &error);
} // namespace detail

constexpr std::size_t kDefaultMaxBytes = 256u * 1024 * 1024;

template<class T>
[[nodiscard]] ::Result<T> decode(const QByteArray &bytes, std::size_t maxBytes = kDefaultMaxBytes)
{
    QString error;
    auto parsed = detail::parse(bytes, maxBytes, error);
    if (!parsed)
        return Failure{error};
    try {
        return detail::root(*parsed).template as<T>();
    } catch (const Error &e) {
        return Failure{e.message()};
    }
}

// Runs `fn(const Value &root)` over a parsed document, turning a thrown Error into a failure.
template<class F>
[[nodiscard]] auto decodeWith(const QByteArray &bytes, F &&fn, std::size_t maxBytes = kDefaultMaxBytes)
    -> ::Result<decltype(fn(std::declval<const Value &>()))>
{
    QString error;
    auto parsed = detail::parse(bytes, maxBytes, error);
    if (!parsed)
        return Failure{error};
    try {
        return fn(detail::root(*parsed));
    } catch (const Error &e) {
        return Failure{e.message()};
    }
}

} // namespace json
