// The connection code decoder, which reads text pasted by the operator or
// handed over by the web-service account, and the service address check inside it.
//
// Beyond not crashing, every accepted code must hold what the decoder promises: a server in
// its normalised form, a UUID event id, a key of 1 to 200 characters without control
// characters, and a value that survives being encoded and decoded again.

#include "fuzztargets.h"

#include "live/connectioncode.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace {

void check(bool holds)
{
    fuzz::promise(holds, "an accepted connection code keeps the decoder's promises");
}

} // namespace

void fuzz::connectionCode(Bytes data)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data.data()), qsizetype(data.size()));

    const auto decoded = decodeConnectionCode(text);
    if (decoded.ok()) {
        const ConnectionCode &code = decoded.value();
        check(code.version == 1);
        check(validatedServer(code.server) == code.server);
        check(code.eventId.size() == 36);
        check(!code.key.isEmpty());
        for (const QString &field : {code.key, code.eventName, code.club}) {
            for (const QChar c : field)
                check(c.category() != QChar::Other_Control);
        }
        const QString again = encodeConnectionCode(code);
        if (again.size() <= kMaxConnectionCodeLength) {
            const auto redecoded = decodeConnectionCode(again);
            check(redecoded.ok() && redecoded.value() == code);
        }
    } else {
        const QString message = decoded.error();
        check(message.startsWith(u"Invalid connection code. The code must begin with KW1."_s)
              || message.startsWith(u"This connection code is invalid."_s));
    }

    if (const auto server = validatedServer(text)) {
        check(!server->endsWith(u'/'));
        check(server->startsWith(u"https://"_s) || server->startsWith(u"http://"_s));
        check(validatedServer(*server) == server);
    }
}
