#pragma once

#include <QString>

#include <utility>
#include <variant>

// The live broadcast's one error: the complete sentence shown to the operator.
struct BroadcastError
{
    QString message;

    [[nodiscard]] QString errorDescription() const { return message; }
    friend bool operator==(const BroadcastError &, const BroadcastError &) = default;
};

// What a broadcast operation gives back: its value, or the sentence saying why not.
template<class T>
class [[nodiscard]] BroadcastResult
{
public:
    BroadcastResult(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    BroadcastResult(BroadcastError error) : m_state(std::in_place_index<1>, std::move(error)) {}

    [[nodiscard]] bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] T &value() { return std::get<0>(m_state); }
    [[nodiscard]] const T &value() const { return std::get<0>(m_state); }
    [[nodiscard]] T take() { return std::move(std::get<0>(m_state)); }
    [[nodiscard]] BroadcastError error() const { return ok() ? BroadcastError{} : std::get<1>(m_state); }

private:
    std::variant<T, BroadcastError> m_state;
};

// An operation that only succeeds or fails.
template<>
class [[nodiscard]] BroadcastResult<void>
{
public:
    BroadcastResult() = default;
    BroadcastResult(BroadcastError error) : m_error(std::move(error)), m_failed(true) {}

    [[nodiscard]] bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] BroadcastError error() const { return m_error; }

private:
    BroadcastError m_error;
    bool m_failed = false;
};
