/*
 * Each update sorts the ids as text, then keeps, replaces or advances the selection, restarting
 * the dwell time unless it keeps it.
 */
#include "model/statboardrotation.h"

#include <algorithm>

StatBoardRotation::StatBoardRotation(std::optional<QString> selected) : selected(std::move(selected)) {}

void StatBoardRotation::update(const QStringList &ids, double now, double dwell)
{
    QStringList sorted = ids;
    std::sort(sorted.begin(), sorted.end());

    if (sorted.isEmpty()) {
        selected.reset();
        m_changedAt = now;
        return;
    }

    const qsizetype k = selected ? sorted.indexOf(*selected) : -1;
    if (k < 0) {
        selected = sorted.first();
        m_changedAt = now;
        return;
    }

    const double minimumDwell = dwell >= 1 ? dwell : 1;
    if (now - m_changedAt < minimumDwell)
        return;
    // Wraps round: of three ids, index 2 leads to (2 + 1) % 3 = 0. A lone id follows itself.
    selected = sorted.at((k + 1) % sorted.size());
    m_changedAt = now;
}
