/*
 * Derives the overlay's texts on demand from a number and a go flag; the setters ignore an
 * unchanged value and otherwise emit the one signal that all the properties share.
 */
#include "display/racecountdownmodel.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void RaceCountdownModel::setNumber(int number)
{
    if (number == m_number)
        return;
    m_number = number;
    Q_EMIT countChanged();
}

void RaceCountdownModel::setGo(bool go)
{
    if (go == m_go)
        return;
    m_go = go;
    Q_EMIT countChanged();
}

QString RaceCountdownModel::heading() const
{
    return m_go ? QString() : u"GET READY"_s;
}

QString RaceCountdownModel::countText() const
{
    return m_go ? u"ROW!"_s : QString::number(std::max(m_number, 1));
}

QString RaceCountdownModel::accessibleName() const
{
    return m_go ? u"Row!"_s : u"Starting in "_s + QString::number(m_number);
}
