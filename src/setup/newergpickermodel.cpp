#include "setup/newergpickermodel.h"

#include "pm5/bluetoothstore.h"
#include "session/sessionroster.h"
#include "session/sessionstore.h"
#include "session/uuidtext.h"

using namespace Qt::StringLiterals;

NewErgPickerModel::NewErgPickerModel(QObject *parent) : SetupModel(parent) {}

void NewErgPickerModel::refresh()
{
    const SessionStore *s = store();
    if (!s)
        return;
    const BluetoothStore &bluetooth = s->bluetooth();
    QList<NewErgRow> rows;
    for (const QUuid &id : roster()->newErgIds())
        rows.append({.id = id, .name = bluetooth.discovered().value(id, u"PM5"_s), .nickname = m_nicknames.value(id)});
    m_monitors.update(std::move(rows));

    const bool addEnabled = s->phase() != Phase::programming && !(s->demoMode() && s->busy());
    QString emptyText = u"No new ergs found"_s;
    if (bluetooth.permissionDenied())
        emptyText = u"Bluetooth permission needed"_s;
    else if (bluetooth.scanning())
        emptyText = u"Looking for new ergs…"_s;
    if (addEnabled == m_addEnabled && bluetooth.scanning() == m_scanning && emptyText == m_emptyText)
        return;
    m_addEnabled = addEnabled;
    m_scanning = bluetooth.scanning();
    m_emptyText = emptyText;
    Q_EMIT changed();
}

void NewErgPickerModel::setNickname(const QString &ergId, const QString &text)
{
    const auto id = readUuid(ergId);
    if (!id || m_nicknames.value(*id) == text)
        return;
    m_nicknames.insert(*id, text);
    refresh();
}

void NewErgPickerModel::add(const QString &ergId)
{
    SessionStore *s = store();
    const auto id = readUuid(ergId);
    if (!s || !id)
        return;
    // Both are taken before leaving demo mode, whose new search empties the discovered monitors.
    const QString nickname = m_nicknames.value(*id).trimmed();
    const QString name = s->bluetooth().discovered().value(*id, u"Erg"_s);
    if (s->demoMode() && !s->busy())
        roster()->setMode(RosterMode::live);
    roster()->registerErg(*id, name, nickname.isEmpty() ? std::nullopt : std::optional<QString>(nickname));
    refresh();
}

void NewErgPickerModel::searchAgain()
{
    if (SessionStore *s = store())
        s->bluetooth().scan();
}
