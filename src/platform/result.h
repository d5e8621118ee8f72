#pragma once

#include <QString>

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// Results without a machine-readable reason carry this empty code type.
enum class NoCode {};

// Why an operation gave no value: one complete sentence for the operator, and where a caller
// must tell reasons apart (a missing file from an unreadable one), a code beside it. Callers
// decide on the code, never on the wording.
template<class Code = NoCode>
struct Failure
{
    QString message;
    std::optional<Code> code = std::nullopt;

    friend bool operator==(const Failure &, const Failure &) = default;
};

// `Failure{sentence}` and `Failure{sentence, code}` without spelling the code type (clang 14
// deduces an aggregate's arguments only through guides).
Failure(QString) -> Failure<NoCode>;
template<class Code>
Failure(QString, Code) -> Failure<Code>;

// The outcome of a decode, a read, a write or a request: its value, or the failure saying why not.
// Failures pass between results of other value types through failure().
template<class T, class Code = NoCode>
class [[nodiscard]] Result
{
public:
    using Value = T;

    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure<Code> failure) : m_state(std::in_place_index<1>, std::move(failure)) {}
    // A failure without a code fits every result.
    template<class C = Code>
        requires(!std::is_same_v<C, NoCode>)
    Result(Failure<NoCode> failure)
        : m_state(std::in_place_index<1>, Failure<Code>{std::move(failure.message), std::nullopt})
    {}

    [[nodiscard]] bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    [[nodiscard]] T &value() & { return std::get<0>(m_state); }
    [[nodiscard]] const T &value() const & { return std::get<0>(m_state); }
    [[nodiscard]] T take() { return std::move(std::get<0>(m_state)); }
    [[nodiscard]] T valueOr(T fallback) const & { return ok() ? value() : std::move(fallback); }

    // Empty on success.
    [[nodiscard]] QString error() const { return ok() ? QString() : std::get<1>(m_state).message; }
    [[nodiscard]] std::optional<Code> code() const { return ok() ? std::nullopt : std::get<1>(m_state).code; }
    [[nodiscard]] const Failure<Code> &failure() const { return std::get<1>(m_state); }

    friend bool operator==(const Result &, const Result &) = default;

private:
    std::variant<T, Failure<Code>> m_state;
};

// An operation that only succeeds or fails.
template<class Code>
class [[nodiscard]] Result<void, Code>
{
public:
    using Value = void;

    Result() = default;
    Result(Failure<Code> failure) : m_failure(std::move(failure)) {}
    template<class C = Code>
        requires(!std::is_same_v<C, NoCode>)
    Result(Failure<NoCode> failure) : m_failure(Failure<Code>{std::move(failure.message), std::nullopt})
    {}

    [[nodiscard]] bool ok() const { return !m_failure.has_value(); }
    explicit operator bool() const { return ok(); }

    [[nodiscard]] QString error() const { return m_failure ? m_failure->message : QString(); }
    [[nodiscard]] std::optional<Code> code() const { return m_failure ? m_failure->code : std::nullopt; }
    [[nodiscard]] const Failure<Code> &failure() const { return *m_failure; }

    friend bool operator==(const Result &, const Result &) = default;

private:
    std::optional<Failure<Code>> m_failure;
};

// Success of a Result<void>, for symmetry with `return value;` in the other results.
inline constexpr struct Success
{
    template<class Code>
    operator Result<void, Code>() const { return {}; }
} success{};
