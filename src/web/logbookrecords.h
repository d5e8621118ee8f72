#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace json {
class Writer;
class Value;
}

// The records the Concept2 Logbook service sends; the user and results are also what the
// Logbook cache keeps. JSON keys equal the field names, unknown keys are ignored. No record
// ever holds a token.

struct LogbookUser
{
    std::int64_t id = 0;
    QString username;

    void toJson(json::Writer &w) const;
    static LogbookUser fromJson(const json::Value &v);
    friend bool operator==(const LogbookUser &, const LogbookUser &) = default;
};

struct LogbookResult
{
    std::int64_t id = 0;
    QString date;              // as the service sends it; its first ten characters are "yyyy-MM-dd"
    std::int64_t distance = 0; // metres
    std::int64_t time = 0;     // tenths of a second
    QString type;              // the machine the piece was done on

    [[nodiscard]] double seconds() const { return double(time) / 10.0; }
    // Only the rowing machine and its slides and dynamic forms; other ergometers are not rowing.
    [[nodiscard]] bool indoorRowing() const;

    void toJson(json::Writer &w) const;
    static LogbookResult fromJson(const json::Value &v);
    friend bool operator==(const LogbookResult &, const LogbookResult &) = default;
};

struct LogbookChallenge
{
    QString key;
    QString name;
    QString start; // "yyyy-MM-dd"
    QString end;   // "yyyy-MM-dd"
    QString link;
    std::optional<QString> activity;

    // The same key in two seasons is two challenges.
    [[nodiscard]] QString id() const { return key + start; }

    static LogbookChallenge fromJson(const json::Value &v);
    friend bool operator==(const LogbookChallenge &, const LogbookChallenge &) = default;
};

// One connected account as the cache keeps it.
struct LogbookAccount
{
    LogbookUser user;
    QList<LogbookResult> results; // newest date first
    std::optional<double> refreshed; // seconds since 1 January 2001 UTC of the last successful fetch

    [[nodiscard]] std::int64_t id() const { return user.id; }

    void toJson(json::Writer &w) const;
    static LogbookAccount fromJson(const json::Value &v);
    friend bool operator==(const LogbookAccount &, const LogbookAccount &) = default;
};

// Every answer of the service: the payload and, for lists, how many pages there are.
template<class T>
struct LogbookEnvelope
{
    T data{};
    std::optional<std::int64_t> totalPages; // meta.pagination.total_pages; absent without either
};
