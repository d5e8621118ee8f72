#include "setup/paceergeditormodel.h"

#include "shell/rootviewstate.h"
#include "model/pacetext.h"
#include "platform/clock.h"
#include "session/sessionstore.h"
#include "session/uuidtext.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

PaceErgEditorModel::PaceErgEditorModel(QObject *parent) : SetupModel(parent) {}

void PaceErgEditorModel::setViewState(RootViewState *state)
{
    if (m_viewState == state)
        return;
    m_viewState = state;
    if (state)
        open(state->editingPace());
    Q_EMIT viewStateChanged();
}

PaceErgEditorModel::Shown PaceErgEditorModel::shown() const
{
    return {.name = m_name,
            .kind = m_kind,
            .target = m_target,
            .strokeRate = m_strokeRate,
            .replayId = m_replayId,
            .strokeRateLabel = strokeRateLabel(),
            .showsPicker = showsPicker(),
            .optionValues = optionValues(),
            .optionLabels = optionLabels(),
            .choiceNote = choiceNote(),
            .saveTitle = saveTitle(),
            .valid = valid(),
            .refusal = refusal()};
}

void PaceErgEditorModel::refresh()
{
    updateShown(m_shown, shown(), &PaceErgEditorModel::fieldsChanged);
}

void PaceErgEditorModel::open(std::optional<PaceErg> existing)
{
    m_existing = std::move(existing);
    m_name = m_existing ? m_existing->name : u"Pace boat"_s;
    m_strokeRate = m_existing ? int(m_existing->strokeRate.value_or(24)) : 24;
    // Whole seconds, as every pace is shown: saving a boat of 2:05.7 again rows it at 2:05.
    m_target = m_existing ? split(m_existing->pace) : u"2:00"_s;
    m_kind = existingIsReplay() ? 1 : 0;
    m_replayId = existingIsReplay() ? u"existing"_s : QString();
    refresh();
}

void PaceErgEditorModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    refresh();
}

void PaceErgEditorModel::setKind(int kind)
{
    if (m_kind == kind || kind < 0 || kind > 1)
        return;
    m_kind = kind;
    refresh();
}

void PaceErgEditorModel::setTarget(const QString &target)
{
    if (m_target == target)
        return;
    m_target = target;
    refresh();
}

void PaceErgEditorModel::setStrokeRate(int rate)
{
    rate = std::clamp(rate, kLowestRate, kHighestRate);
    if (m_strokeRate == rate)
        return;
    m_strokeRate = rate;
    refresh();
}

void PaceErgEditorModel::setReplayId(const QString &id)
{
    if (m_replayId == id)
        return;
    m_replayId = id;
    refresh();
}

QString PaceErgEditorModel::strokeRateLabel() const
{
    return u"Hold stroke rate: "_s + QString::number(m_strokeRate) + u" spm"_s;
}

QStringList PaceErgEditorModel::presets()
{
    return {u"1:45"_s, u"2:00"_s, u"2:15"_s, u"2:30"_s};
}

QString PaceErgEditorModel::paceUnit()
{
    return ::paceUnit();
}

QList<PaceChoice> PaceErgEditorModel::choices() const
{
    QList<PaceChoice> list;
    if (!store())
        return list;
    const QLocale locale;
    for (const SessionResult &result : store()->saved().history) {
        const QDateTime date = QDateTime::fromSecsSinceEpoch(qint64(result.date + Clock::kUnixOffset));
        const QString when = locale.toString(date.date(), QLocale::ShortFormat) + u' '
            + locale.toString(date.time(), QLocale::ShortFormat);
        for (const ResultRow &row : result.rows) {
            if (!(row.metres > 0) || !(row.seconds > 0))
                continue;
            list.append({uuidText(result.id) + u'-' + uuidText(row.id),
                         row.name + u" · "_s + result.workout.name + u" · "_s + when, row});
        }
    }
    return list;
}

std::optional<PaceChoice> PaceErgEditorModel::choice() const
{
    for (PaceChoice &c : choices()) {
        if (c.id == m_replayId)
            return std::move(c);
    }
    return std::nullopt;
}

bool PaceErgEditorModel::showsPicker() const
{
    return existingIsReplay() || !choices().isEmpty();
}

QStringList PaceErgEditorModel::optionValues() const
{
    QStringList values;
    if (existingIsReplay())
        values.append(u"existing"_s);
    values.append(QString());
    for (const PaceChoice &c : choices())
        values.append(c.id);
    return values;
}

QStringList PaceErgEditorModel::optionLabels() const
{
    QStringList labels;
    if (existingIsReplay())
        labels.append(m_existing->source.value_or(u"Current recording"_s));
    labels.append(u"Choose a rower’s result"_s);
    for (const PaceChoice &c : choices())
        labels.append(c.label);
    return labels;
}

QString PaceErgEditorModel::choiceNote() const
{
    const auto chosen = choice();
    if (!chosen)
        return {};
    if (!recordingOf(chosen->row))
        return {}; // the refusal says why it cannot be replayed
    return chosen->row.trace && chosen->row.trace->size() > 1
        ? u"Replays recorded distance over time, including rests."_s
        : u"This older result has totals only. The boat will use its average pace."_s;
}

QString PaceErgEditorModel::saveTitle() const
{
    return m_existing ? u"Save"_s : u"Add boat"_s;
}

bool PaceErgEditorModel::valid() const
{
    if (m_name.trimmed().isEmpty())
        return false;
    if (m_kind == 0)
        return PaceErg::parseSplit(m_target).has_value();
    if (const auto chosen = choice())
        return recordingOf(chosen->row).ok();
    return m_replayId == u"existing"_s && existingIsReplay();
}

QString PaceErgEditorModel::refusal() const
{
    if (m_name.trimmed().isEmpty())
        return u"Enter a name for the boat."_s;
    if (m_kind == 0 && !PaceErg::parseSplit(m_target))
        return u"Enter a pace per 500 m as minutes and seconds (2:05 or 1:58.5) or as seconds (125), from 1 second to 24 hours."_s;
    if (m_kind != 0) {
        if (const auto chosen = choice())
            return recordingOf(chosen->row).error();
    }
    return {};
}

Result<QList<ReplayPoint>> PaceErgEditorModel::recordingOf(const ResultRow &row)
{
    if (row.trace && row.trace->size() >= 2)
        return row.trace->unpacked();
    return QList<ReplayPoint>{{0, 0}, {row.seconds, row.metres}};
}

void PaceErgEditorModel::addBoat()
{
    SessionStore *s = store();
    if (!s || !valid())
        return;
    PaceErg boat;
    if (m_kind != 0) {
        if (m_replayId == u"existing"_s && m_existing) {
            boat = *m_existing;
            boat.name = m_name;
        } else {
            const auto chosen = choice();
            if (!chosen)
                return;
            const ResultRow &row = chosen->row;
            const bool traced = row.trace && row.trace->size() >= 2;
            auto recording = recordingOf(row);
            if (!recording)
                return;
            boat = PaceErg{.id = QUuid::createUuid(),
                           .name = m_name,
                           .pace = row.pace(),
                           .recording = recording.take(),
                           .source = row.name + u" · "_s + (traced ? u"recorded replay"_s : u"average pace replay"_s),
                           .enabled = true,
                           .strokeRate = std::nullopt};
        }
    } else {
        boat = PaceErg{.id = QUuid::createUuid(),
                       .name = m_name,
                       .pace = *PaceErg::parseSplit(m_target),
                       .recording = std::nullopt,
                       .source = std::nullopt,
                       .enabled = true,
                       .strokeRate = std::nullopt};
    }
    boat.strokeRate = m_strokeRate;
    boat.name = m_name.trimmed();

    SavedState saved = s->saved();
    const auto at = m_existing ? std::find_if(saved.paceErgs.begin(), saved.paceErgs.end(),
                                              [&](const PaceErg &p) { return p.id == m_existing->id; })
                               : saved.paceErgs.end();
    if (at != saved.paceErgs.end()) {
        boat.id = m_existing->id;
        boat.enabled = m_existing->enabled;
        *at = boat;
    } else {
        saved.paceErgs.append(boat);
    }
    s->setSaved(std::move(saved));
    s->save();
    dismiss();
}

void PaceErgEditorModel::cancel()
{
    dismiss();
}

void PaceErgEditorModel::dismiss()
{
    if (m_viewState)
        m_viewState->setEditingPace(std::nullopt);
    Q_EMIT dismissed();
}
