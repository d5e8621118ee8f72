#pragma once

#include "model/erg.h"
#include "shell/windowmodel.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

#include "shell/rootviewstate.h"

// The name editor: an erg's screen name and club, or a crew's name and colour. It opens on the
// record as it was when asked for (the window's editingErg or editingCrew, or one given here),
// writes by id when saved, and closes by clearing what the window asked for.
class EntityNameEditorModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RootViewState *viewState READ viewState WRITE setViewState NOTIFY viewStateChanged FINAL)
    Q_PROPERTY(bool editingCrew READ editingCrew NOTIFY openedChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY openedChanged FINAL)
    Q_PROPERTY(QString ergName READ ergName NOTIFY openedChanged FINAL)   // empty for a crew
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder NOTIFY openedChanged FINAL)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString club READ club WRITE setClub NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(int clubLimit READ clubLimit CONSTANT FINAL) // characters a club keeps
    Q_PROPERTY(int color READ color WRITE setColor NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QStringList colorTitles READ colorTitles CONSTANT FINAL)
    Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY fieldsChanged FINAL)

public:
    static constexpr qsizetype kMaxClub = 80;

    explicit EntityNameEditorModel(QObject *parent = nullptr);

    [[nodiscard]] RootViewState *viewState() const { return m_viewState; }
    void setViewState(RootViewState *state); // opens on its editingErg or editingCrew
    // Opens on these copies; exactly one is meant to be given.
    void open(std::optional<Erg> erg, std::optional<Crew> crew);

    [[nodiscard]] bool editingCrew() const { return m_crew.has_value(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString ergName() const { return m_erg ? m_erg->name : QString(); }
    [[nodiscard]] QString namePlaceholder() const;
    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] QString club() const { return m_club; }
    [[nodiscard]] static int clubLimit() { return int(kMaxClub); }
    [[nodiscard]] int color() const { return m_color; }
    [[nodiscard]] static QStringList colorTitles();
    [[nodiscard]] bool saveEnabled() const;
    void setName(const QString &name);
    void setClub(const QString &club);
    void setColor(int color);

    // "Save" and Return in the name field: writes what the form holds, then closes.
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void viewStateChanged();
    void openedChanged();
    void fieldsChanged();
    void dismissed();

private:
    void dismiss();

    QPointer<RootViewState> m_viewState;
    std::optional<Erg> m_erg;
    std::optional<Crew> m_crew;
    QString m_name;
    QString m_club;
    int m_color = 0;
};
