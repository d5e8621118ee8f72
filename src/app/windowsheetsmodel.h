#pragma once

#include "shell/windowmodel.h"

#include <QString>
#include <QtQml/qqml.h>

// The rules of the window's sheets and dialogs: which are presented, the results sheet's title,
// buttons and certification row, the store's error as the "Keelwise Live" alert, and what each
// button does. The view state that presents them is the window's (RootViewState).
class WindowSheetsModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    // Results sheet.
    Q_PROPERTY(bool resultsOpen READ resultsOpen NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(QString resultsTitle READ resultsTitle NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(bool clearResultsEnabled READ clearResultsEnabled NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(bool certificationRowVisible READ certificationRowVisible NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(QString certificationNote READ certificationNote NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(QString certifyLabel READ certifyLabel NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(bool certifyEnabled READ certifyEnabled NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(QString certificationMessage READ certificationMessage NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(QString resultsError READ resultsError NOTIFY sheetsChanged FINAL) // empty: none
    // The setup sheet shows the group workout setup in a group workout session.
    Q_PROPERTY(bool groupWorkoutSetup READ groupWorkoutSetup NOTIFY sheetsChanged FINAL)
    // The alert "Keelwise Live": the store's error text unchanged.
    Q_PROPERTY(QString errorText READ errorText NOTIFY sheetsChanged FINAL)

public:
    explicit WindowSheetsModel(QObject *parent = nullptr);

    [[nodiscard]] bool resultsOpen() const;
    [[nodiscard]] QString resultsTitle() const;
    [[nodiscard]] bool clearResultsEnabled() const;
    [[nodiscard]] bool certificationRowVisible() const;
    [[nodiscard]] QString certificationNote() const;
    [[nodiscard]] QString certifyLabel() const;
    [[nodiscard]] bool certifyEnabled() const;
    [[nodiscard]] QString certificationMessage() const;
    [[nodiscard]] QString resultsError() const;
    [[nodiscard]] bool groupWorkoutSetup() const;
    [[nodiscard]] QString errorText() const;

    Q_INVOKABLE void clearResults();  // "Clear results": the store's results go, the sheet closes
    Q_INVOKABLE void closeResults();  // "Done"
    Q_INVOKABLE void certifyResults(); // "Certify results & close event"; does not wait
    Q_INVOKABLE void startFromCurrentMetres(); // "Start from current metres"
    Q_INVOKABLE void joinPiece();      // "Load piece & join": starts the join, closes at once
    // The session chooser has gone, however it went: closes the window it was asked to close,
    // or else opens the setup sheet when the chooser asked for it.
    Q_INVOKABLE void chooserDismissed();

Q_SIGNALS:
    void sheetsChanged();

private:
    void followInputs(WindowContext &context) override;
    void refresh() override;

    // Every value above, as the view was last told of it.
    struct Sheets
    {
        bool resultsOpen = false;
        QString resultsTitle;
        bool clearResultsEnabled = false;
        bool certificationRowVisible = false;
        QString certificationNote;
        QString certifyLabel;
        bool certifyEnabled = false;
        QString certificationMessage;
        QString resultsError;
        bool groupWorkoutSetup = false;
        QString errorText;

        friend bool operator==(const Sheets &, const Sheets &) = default;
    };
    [[nodiscard]] Sheets sheets() const;

    Sheets m_shown;
};
