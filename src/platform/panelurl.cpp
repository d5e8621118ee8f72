/*
 * Rejoins a scheme-less absolute URL into one local file path, so "/tmp/a?b#c", parsed as path,
 * query and fragment, becomes whole again.
 */
#include "platform/panelurl.h"

QUrl PanelUrl::chosenFile(const QUrl &url)
{
    if (!url.scheme().isEmpty() || !url.path().startsWith(u'/'))
        return url;
    QString path = url.path(QUrl::FullyDecoded);
    if (url.hasQuery())
        path += u'?' + url.query(QUrl::FullyDecoded);
    if (url.hasFragment())
        path += u'#' + url.fragment(QUrl::FullyDecoded);
    return QUrl::fromLocalFile(path);
}
