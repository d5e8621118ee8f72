/*
 * Maps the Logbook records to and from JSON, with an account nesting its user and results. The
 * same fromJson() methods for users and results read both the service's answers and the cache
 * file, so a key renamed here must still match the service and the files already written.
 */
#include "web/logbookrecords.h"

#include "platform/json.h"

using namespace Qt::StringLiterals;

// The match is exact and case-sensitive, so "Rower" or an unknown type counts as not indoor
// rowing.
bool LogbookResult::indoorRowing() const
{
    return type == u"rower"_s || type == u"dynamic"_s || type == u"slides"_s;
}

void LogbookUser::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("id", id);
    w.field("username", username);
    w.endObject();
}

LogbookUser LogbookUser::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    LogbookUser u;
    u.id = o.required<std::int64_t>("id");
    u.username = o.required<QString>("username");
    return u;
}

void LogbookResult::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("id", id);
    w.field("date", date);
    w.field("distance", distance);
    w.field("time", time);
    w.field("type", type);
    w.endObject();
}

// One result lacking one of these keys fails the list it stands in, not just itself. The date
// stays text, as readAllResults() sorts on it.
LogbookResult LogbookResult::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    LogbookResult r;
    r.id = o.required<std::int64_t>("id");
    r.date = o.required<QString>("date");
    r.distance = o.required<std::int64_t>("distance");
    r.time = o.required<std::int64_t>("time");
    r.type = o.required<QString>("type");
    return r;
}

LogbookChallenge LogbookChallenge::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    LogbookChallenge c;
    c.key = o.required<QString>("key");
    c.name = o.required<QString>("name");
    c.start = o.required<QString>("start");
    c.end = o.required<QString>("end");
    c.link = o.required<QString>("link");
    c.activity = o.optional<QString>("activity");
    return c;
}

void LogbookAccount::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("user", user);
    w.field("results", results);
    w.field("refreshed", refreshed);
    w.endObject();
}

LogbookAccount LogbookAccount::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    LogbookAccount a;
    a.user = o.required<LogbookUser>("user");
    a.results = o.required<QList<LogbookResult>>("results");
    // An account without this time still loads; when the cache merges two copies, it gives way to
    // one that has a time.
    a.refreshed = o.optional<double>("refreshed");
    return a;
}
