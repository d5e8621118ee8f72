/*
 * Builds the frames sent to a monitor and checks the ones that come back, with helpers for
 * identifiers, integers and hex text. command prefixes data with its identifier and length, and
 * frame adds wrapper, checksum, stuffing and flags. On the way back decode undoes the framing, and
 * accepts compares the echoed identifiers with those sent.
 */
#include "pm5/pmprotocol.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace PMProtocol {

namespace {

// Everything between the flags that could be mistaken for a flag travels as F3 and an offset.
void appendStuffed(QByteArray &out, std::uint8_t byte)
{
    // F2 travels as F3 02. The escape byte is in the range too, as F3 03, since decode would
    // otherwise take it for the start of a pair.
    if (byte >= 0xF0 && byte <= 0xF3) {
        out.append(char(kEscape));
        out.append(char(byte - 0xF0));
    } else {
        out.append(char(byte));
    }
}

} // namespace

// A view, not a copy: it is valid only while the buffer's bytes live and stay unchanged.
std::span<const std::uint8_t> asBytes(QByteArrayView buffer)
{
    return {reinterpret_cast<const std::uint8_t *>(buffer.data()), std::size_t(buffer.size())};
}

QString uuid(QStringView digits)
{
    QString text = u"CE06"_s;
    text += digits;
    text += u"-43E5-11E4-916C-0800200C9A66"_s;
    return text;
}

bool isPM5Advertisement(const QStringList &names, const QStringList &services)
{
    static const QStringList accepted = {
        uuid(u"0000").toUpper(),
        uuid(u"0010").toUpper(),
        uuid(u"0020").toUpper(),
        uuid(u"0030").toUpper(),
    };
    for (const QString &service : services) {
        if (accepted.contains(service.toUpper()))
            return true;
    }
    for (const QString &name : names) {
        const QString upper = name.trimmed().toUpper();
        // A separator is required after the prefix: "PM5 123" passes, "PM50" does not.
        if (upper == u"PM5"_s || upper.startsWith(u"PM5 "_s) || upper.startsWith(u"PM5-"_s))
            return true;
    }
    return false;
}

Bytes command(std::uint8_t identifier, std::span<const std::uint8_t> data)
{
    Q_ASSERT_X(data.size() <= kMaxContent, "PMProtocol::command", "data longer than 255 bytes");
    // Q_ASSERT_X does nothing in release builds, so longer data is cut here and the length byte
    // stays true to what follows.
    const auto count = std::min(data.size(), kMaxContent);
    Bytes out;
    out.reserve(count + 2);
    out.push_back(identifier);
    out.push_back(std::uint8_t(count));
    out.insert(out.end(), data.begin(), data.begin() + std::ptrdiff_t(count));
    return out;
}

QByteArray frame(std::span<const std::uint8_t> content)
{
    Q_ASSERT_X(content.size() <= kMaxContent, "PMProtocol::frame", "content longer than 255 bytes");
    const auto count = std::min(content.size(), kMaxContent);
    QByteArray out;
    // Worst case: two flags, plus two bytes each for wrapper, length, checksum and every content
    // byte.
    out.reserve(qsizetype(2 * count + 8));
    out.append(char(kStartFlag));
    // The checksum is the XOR of the unstuffed wrapper, length and content. Content 01 01 03 gives
    // 76^03^01^01^03 = 76, so the frame is F1 76 03 01 01 03 76 F2.
    std::uint8_t checksum = kWrapper ^ std::uint8_t(count);
    appendStuffed(out, kWrapper);
    appendStuffed(out, std::uint8_t(count));
    for (std::size_t i = 0; i < count; ++i) {
        checksum ^= content[i];
        appendStuffed(out, content[i]);
    }
    // The checksum can itself fall in F0 to F3, so it is stuffed as well.
    appendStuffed(out, checksum);
    out.append(char(kStopFlag));
    return out;
}

std::optional<Bytes> decode(QByteArrayView buffer)
{
    const auto bytes = asBytes(buffer);
    // The size is tested first: front and back need a byte, and the subtraction below would wrap
    // around for fewer than two.
    if (bytes.size() < 2 || bytes.front() != kStartFlag || bytes.back() != kStopFlag)
        return std::nullopt;
    const auto inner = bytes.subspan(1, bytes.size() - 2);
    Bytes out;
    out.reserve(inner.size());
    bool escapePending = false;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const std::uint8_t byte = inner[i];
        if (escapePending) {
            // Only offsets 0 to 3 are ever produced by stuffing.
            if (byte > 0x03)
                return std::nullopt;
            out.push_back(std::uint8_t(0xF0 + byte));
            escapePending = false;
        } else if (byte == kEscape) {
            if (i + 1 == inner.size())
                return std::nullopt;
            escapePending = true;
        } else {
            // A stray flag byte inside the frame is content, not a new start.
            out.push_back(byte);
        }
    }
    // At least one byte and its checksum must remain, so a bare F1 F2 is refused.
    if (out.size() < 2)
        return std::nullopt;
    std::uint8_t checksum = 0;
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        checksum ^= out[i];
    if (checksum != out.back())
        return std::nullopt;
    out.pop_back();
    return out;
}

bool accepts(QByteArrayView buffer, std::span<const std::uint8_t> commands)
{
    const auto bytes = decode(buffer);
    // A reply begins with status, wrapper and length, hence at least three bytes.
    if (!bytes || bytes->size() < 3)
        return false;
    const Bytes &b = *bytes;
    // The length counts what follows those three bytes: in 01 76 01 14 it is 1, and the
    // acknowledged command is 14.
    if ((b[0] & 0x30) != 0 || b[1] != kWrapper || std::size_t(b[2]) != b.size() - 3)
        return false;
    // Given both end points, std::equal also fails when the reply lists more or fewer commands.
    return std::equal(b.begin() + 3, b.end(), commands.begin(), commands.end());
}

std::array<std::uint8_t, 4> be32(std::int64_t value)
{
    // Negative values keep their two's complement bits; 10000 becomes 00 00 27 10.
    const auto bits = std::uint32_t(std::uint64_t(value) & 0xFFFF'FFFFu);
    return {std::uint8_t(bits >> 24), std::uint8_t(bits >> 16), std::uint8_t(bits >> 8), std::uint8_t(bits)};
}

std::int64_t le(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count)
{
    Q_ASSERT_X(offset <= bytes.size() && count <= bytes.size() - offset, "PMProtocol::le",
               "range outside the bytes");
    std::uint64_t value = 0;
    // Stops at eight bytes because shifting a 64-bit value by 64 or more is undefined. Bytes 10 27
    // 00 give 0x10 + (0x27 << 8) = 10000.
    for (std::size_t i = 0; i < count && i < 8; ++i) {
        if (offset + i >= bytes.size())
            break;
        value |= std::uint64_t(bytes[offset + i]) << (8 * i);
    }
    return std::int64_t(value);
}

QString hex(std::span<const std::uint8_t> bytes)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    QString out;
    out.reserve(qsizetype(bytes.size() * 3));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            out.append(u' ');
        out.append(QChar(digits[bytes[i] >> 4]));
        out.append(QChar(digits[bytes[i] & 0x0F]));
    }
    return out;
}

QString hex(const QByteArray &bytes)
{
    return hex(asBytes(bytes));
}

} // namespace PMProtocol
