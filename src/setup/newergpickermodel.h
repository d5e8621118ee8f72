#pragma once

#include "session/rowlistmodel.h"
#include "setup/setupmodel.h"

#include <QHash>
#include <QString>
#include <QUuid>

// One monitor the picker offers: found by the search, neither an erg nor connected yet.
struct NewErgRow
{
    QUuid id{};
    QString name{};     // the advertised name, "PM5" once the monitor is no longer discovered
    QString nickname{}; // the screen name typed for it so far

    static QList<RowRole<NewErgRow>> roles()
    {
        return {{"ergId", &NewErgRow::id}, {"name", &NewErgRow::name}, {"nickname", &NewErgRow::nickname}};
    }
};
class NewErgListModel : public RowListModel<NewErgRow>
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    using RowListModel::RowListModel;
};

// The "Add erg" sheet: registers discovered monitors as ergs, one "Add" at a time, each under
// the screen name typed beside it. Typed names live only as long as the sheet.
class NewErgPickerModel : public SetupModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NewErgListModel *monitors READ monitors CONSTANT FINAL)
    Q_PROPERTY(bool listed READ listed NOTIFY changed FINAL)
    Q_PROPERTY(bool addEnabled READ addEnabled NOTIFY changed FINAL)
    Q_PROPERTY(bool scanning READ scanning NOTIFY changed FINAL)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed FINAL)

public:
    explicit NewErgPickerModel(QObject *parent = nullptr);

    [[nodiscard]] NewErgListModel *monitors() { return &m_monitors; }
    [[nodiscard]] bool listed() const { return m_monitors.rowCount() > 0; }
    [[nodiscard]] bool addEnabled() const { return m_addEnabled; }
    [[nodiscard]] bool scanning() const { return m_scanning; }
    [[nodiscard]] QString emptyText() const { return m_emptyText; }

    // Every edit of a row's screen-name field.
    Q_INVOKABLE void setNickname(const QString &ergId, const QString &text);
    // "Add": leaves an idle demo session for the live roster first, then registers the monitor.
    Q_INVOKABLE void add(const QString &ergId);
    Q_INVOKABLE void searchAgain();

Q_SIGNALS:
    // One area signal for every property above that names it, said only when one of them moved.
    void changed();

protected:
    void refresh() override;

private:
    NewErgListModel m_monitors;
    QHash<QUuid, QString> m_nicknames;
    bool m_addEnabled = false;
    bool m_scanning = false;
    QString m_emptyText;
};
