#pragma once

// Keeps `value` in `field` and says whether it differed, so that a setter tells observers only
// of a real change.
template<class T>
bool assignIfChanged(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
