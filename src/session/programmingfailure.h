#pragma once

#include "pm5/bleerror.h"

#include <QString>

#include <exception>

// The operator-facing sentence of whatever a monitor call threw: the PM5 link's own reason,
// else the text of an unexpected failure, so that no failure escapes a programming run.
[[nodiscard]] inline QString programmingFailureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const BLEError &error) {
        return error.errorDescription();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
    }
    return QStringLiteral("The monitor could not be programmed.");
}
