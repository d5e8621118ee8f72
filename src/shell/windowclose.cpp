#include "shell/windowclose.h"

using namespace Qt::StringLiterals;

std::optional<CloseQuestion> WindowCloseRules::question(WindowKind kind, Phase phase, bool sessionOpen)
{
    switch (phase) {
    case Phase::rowing:
    case Phase::paused:
        return CloseQuestion{u"Finish this race and close the window?"_s,
                             u"The race is finished now and its result is kept."_s,
                             u"Finish and Close"_s, true};
    case Phase::countdown:
        return CloseQuestion{u"Stop this race and close the window?"_s,
                             u"The countdown stops; a race stopped before its start keeps no result."_s,
                             u"Stop and Close"_s, true};
    case Phase::programming:
        return CloseQuestion{u"Close the window while the ergs are being prepared?"_s,
                             u"Preparing the ergs stops, and the race does not start."_s,
                             u"Close Window"_s, false};
    case Phase::ready:
    case Phase::results:
        break;
    }
    if (kind == WindowKind::further && sessionOpen)
        return CloseQuestion{u"Close this window and its session?"_s,
                             u"A session in a further window cannot be opened again once the window closes. "
                             u"Save it to a session file first to keep it."_s,
                             u"Close Window"_s, false};
    return std::nullopt;
}
