#pragma once

#include <QTemporaryDir>

// Points AppPaths at a fresh temporary folder for the lifetime of the object.
class TempPaths
{
public:
    TempPaths();
    ~TempPaths();
    TempPaths(const TempPaths &) = delete;
    TempPaths &operator=(const TempPaths &) = delete;

    [[nodiscard]] QString root() const; // the Tidewing folder the stores see
    [[nodiscard]] QString file(const QString &name) const;

private:
    QTemporaryDir m_dir;
};
