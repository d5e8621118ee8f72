#pragma once

// The texts of the race countdown overlay for the count the store publishes: "GET READY" over
// the seconds left, then "ROW!" at the gun.

#include "shell/windowmodel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

class RaceCountdownModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int number READ number WRITE setNumber NOTIFY countChanged FINAL)
    Q_PROPERTY(bool go READ go WRITE setGo NOTIFY countChanged FINAL)
    Q_PROPERTY(QString heading READ heading NOTIFY countChanged FINAL)
    Q_PROPERTY(QString countText READ countText NOTIFY countChanged FINAL)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY countChanged FINAL)
    Q_PROPERTY(bool cancelShown READ cancelShown NOTIFY countChanged FINAL)

public:
    using WindowModel::WindowModel;

    [[nodiscard]] int number() const { return m_number; }
    void setNumber(int number);
    [[nodiscard]] bool go() const { return m_go; }
    void setGo(bool go);

    // Empty at the gun, so the line keeps its place.
    [[nodiscard]] QString heading() const;
    // The seconds left, never below 1 while counting; "ROW!" at the gun.
    [[nodiscard]] QString countText() const;
    // "Row!", or "Starting in " and the unclamped count.
    [[nodiscard]] QString accessibleName() const;
    [[nodiscard]] bool cancelShown() const { return !m_go; }

Q_SIGNALS:
    void countChanged();

private:
    int m_number = 0;
    bool m_go = false;
};
