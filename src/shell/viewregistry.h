#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>
#include <QtQml/qqml.h>

#include <optional>

// The views one screen shows inside another's, each under one name: the screen asks for the
// view by its name and places it by the address this table gives, so no screen imports another
// and none passes addresses to the next. The table names each address once.
class ViewRegistry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ViewRegistry(QObject *parent = nullptr);

    // Every registered name, in the table's order.
    [[nodiscard]] static QStringList names();
    // The address of the view registered under `name`; none for a name not registered.
    [[nodiscard]] static std::optional<QUrl> find(QStringView name);

    // For the views: the address of the view registered under `name`. A name not registered is
    // an error in the asking script, which the engine prints with its file and line, and an
    // empty address: a mistyped name never passes as a blank view.
    Q_INVOKABLE QUrl address(const QString &name) const;
};
