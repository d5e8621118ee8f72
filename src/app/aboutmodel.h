#pragma once

#include "shell/windowmodel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqml.h>

// The About window's texts: the version and build from the program's Info dictionary, the link
// to the live service, and the notices of the open-source software the program is built on. The
// About window belongs to no session window: its context stays unset, and every text is fixed.
class AboutModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString version READ version CONSTANT FINAL)
    Q_PROPERTY(QString buildId READ buildId CONSTANT FINAL)
    Q_PROPERTY(QString buildDate READ buildDate CONSTANT FINAL)
    Q_PROPERTY(QString serviceLinkLabel READ serviceLinkLabel CONSTANT FINAL)
    Q_PROPERTY(QUrl serviceUrl READ serviceUrl CONSTANT FINAL) // empty unless https
    Q_PROPERTY(QString notice READ notice CONSTANT FINAL)
    Q_PROPERTY(QStringList licences READ licences CONSTANT FINAL)

public:
    explicit AboutModel(QObject *parent = nullptr); // the running build's values
    AboutModel(const QVariantMap &info, const QUrl &serviceBaseUrl, QObject *parent = nullptr);

    [[nodiscard]] QString version() const { return m_version; }
    [[nodiscard]] QString buildId() const { return m_buildId; }
    [[nodiscard]] QString buildDate() const { return m_buildDate; }
    [[nodiscard]] QString serviceLinkLabel() const { return m_serviceLinkLabel; }
    [[nodiscard]] QUrl serviceUrl() const { return m_serviceUrl; }
    [[nodiscard]] QString notice() const;
    [[nodiscard]] QStringList licences() const; // "Name: licence", one line each

private:
    QString m_version;
    QString m_buildId;
    QString m_buildDate;
    QString m_serviceLinkLabel;
    QUrl m_serviceUrl;
};
