// Decodes arbitrary bytes into a small nested model through the JSON kit. Any input must give
// a value or an error, never a crash; a value must encode again, in both styles, and decode
// back to itself.
#include "fuzztargets.h"

#include "platform/json.h"


namespace {

enum class Lane { inside, outside };

} // namespace

// A specialization of json::EnumTexts cannot sit in the unnamed namespace, so that namespace
// closes here and reopens below. It has to come after Lane and before the code that makes the kit
// look up Lane's texts.
template<>
struct json::EnumTexts<Lane>
{
    static constexpr std::pair<Lane, std::string_view> items[] = {{Lane::inside, "inside"}, {Lane::outside, "outside"}};
};

namespace {

struct Split
{
    double seconds = 0;
    std::optional<std::int64_t> strokes;
    Lane lane = Lane::inside;

    void toJson(json::Writer &w) const
    {
        w.beginObject();
        w.field("seconds", seconds);
        w.field("strokes", strokes);
        w.field("lane", lane);
        w.endObject();
    }
    // readIfPresent writes straight into the member, so a missing "lane" keeps the default inside,
    // while required and optional return what is assigned.
    static Split fromJson(const json::Value &v)
    {
        const auto o = v.toObject();
        Split s;
        s.seconds = o.required<double>("seconds");
        s.strokes = o.optional<std::int64_t>("strokes");
        o.readIfPresent("lane", s.lane);
        return s;
    }
    // Compares seconds exactly, so the round trip holds only if the writer prints enough digits
    // for the same double to come back; 0.1 must not return as a neighbouring value.
    friend bool operator==(const Split &, const Split &) = default;
};

struct Entry
{
    QUuid id;
    QString name;
    int metres = 0;
    bool finished = false;
    std::vector<Split> splits;
    std::map<QString, QList<int>> marks;
    QMap<QUuid, Split> byErg;
    std::optional<std::vector<Lane>> lanes;
    // std::vector accepts the still incomplete Entry, which makes the model recursive: the input
    // decides how deep the tree goes.
    std::vector<Entry> children;

    void toJson(json::Writer &w) const
    {
        w.beginObject();
        w.field("id", id);
        w.field("name", name);
        w.field("metres", metres);
        w.field("finished", finished);
        w.field("splits", splits);
        w.field("marks", marks);
        w.field("byErg", byErg);
        w.field("lanes", lanes);
        w.field("children", children);
        w.endObject();
    }
    // Only id, name and metres are required. An object with just those three gives finished false,
    // empty splits, marks, byErg and children, and no lanes.
    static Entry fromJson(const json::Value &v)
    {
        const auto o = v.toObject();
        Entry e;
        e.id = o.required<QUuid>("id");
        e.name = o.required<QString>("name");
        e.metres = o.required<int>("metres");
        o.readIfPresent("finished", e.finished);
        o.readIfPresent("splits", e.splits);
        o.readIfPresent("marks", e.marks);
        o.readIfPresent("byErg", e.byErg);
        e.lanes = o.optional<std::vector<Lane>>("lanes");
        o.readIfPresent("children", e.children);
        return e;
    }
    friend bool operator==(const Entry &, const Entry &) = default;
};

void roundTrip(const Entry &entry, json::Writer::Style style)
{
    const auto encoded = json::encode(entry, style);
    fuzz::promise(encoded.ok(), "a decoded value encodes");
    // A handler that does not trap returns to this point, and encoded then has no value to decode.
    if (!encoded.ok())
        return;
    const auto decoded = json::decode<Entry>(encoded.value());
    fuzz::promise(decoded.ok() && decoded.value() == entry, "an encoded value decodes to itself");
}

} // namespace

void fuzz::json(Bytes data)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data.data()), qsizetype(data.size()));
    // Inside this function json also names the function itself, but lookup before :: ignores
    // functions, so this still reaches the json namespace.
    const auto decoded = json::decode<Entry>(bytes, 1 << 20);
    if (!decoded.ok()) {
        promise(!decoded.error().isEmpty(), "a refusal says why");
        return;
    }
    roundTrip(decoded.value(), json::Writer::Style::Compact);
    roundTrip(decoded.value(), json::Writer::Style::SortedPretty);
}
