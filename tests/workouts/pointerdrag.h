#pragma once

#include "support/screenharness.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

// A press on the middle of `from`, a move in ten steps and a release over the middle of `to`:
// the drag a hand makes, through the window's own mouse events.
inline void pointerDrag(ScreenHarness &screen, const QString &from, const QString &to)
{
    QQuickItem *source = screen.item(from);
    QQuickItem *target = screen.item(to);
    ASSERT_TRUE(source) << from.toStdString();
    ASSERT_TRUE(target) << to.toStdString();
    const QPoint start = source->mapToScene(QPointF(source->width() / 2, source->height() / 2)).toPoint();
    const QPoint end = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mousePress(screen.window(), Qt::LeftButton, {}, start);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(screen.window(), start + (end - start) * step / 10);
    QTest::mouseRelease(screen.window(), Qt::LeftButton, {}, end);
    screen.settle();
}
