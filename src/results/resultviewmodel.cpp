#include "results/resultviewmodel.h"

#include "model/pacetext.h"
#include "session/sessionresults.h"

ResultViewModel::ResultViewModel(QObject *parent) : WindowModel(parent)
{
    m_result.id = QUuid();
    rebuild(false);
}

ResultViewModel::~ResultViewModel() = default;

QString ResultViewModel::paceTitle()
{
    return paceUnit().toUpper();
}

void ResultViewModel::followInputs(WindowContext &)
{
    follow(results(), &SessionResults::changed, &ResultViewModel::refresh);
}

void ResultViewModel::refresh()
{
    if (results() && results()->latest())
        showResult(*results()->latest());
}

void ResultViewModel::showResult(const SessionResult &result)
{
    if (result == m_result)
        return;
    const bool same = result.id == m_result.id;
    m_result = result;
    rebuild(same);
}

void ResultViewModel::setTextStyle(const TextStyle &style)
{
    m_style = style;
    rebuild(true);
}

void ResultViewModel::rebuild(bool sameResult)
{
    // Another result is a new board; an update of the same one (a certification) changes lines.
    if (sameResult) {
        m_lines.update(ResultBoard::lines(m_result, m_style.locale));
        m_teams.update(ResultBoard::teams(m_result, m_style.locale));
    } else {
        m_lines.reset(ResultBoard::lines(m_result, m_style.locale));
        m_teams.reset(ResultBoard::teams(m_result, m_style.locale));
    }
    m_certification = ResultBoard::certification(m_result, m_style);
    m_summary = ResultBoard::summary(m_result, m_style);
    m_teamsHeading = ResultBoard::teamsHeading(m_result);
    Q_EMIT resultChanged();
}
