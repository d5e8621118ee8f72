#include "model/fundraising.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

double Fundraising::earned(double metres, double defaultGoal) const
{
    const double goal = goalMetres > 0 ? goalMetres : defaultGoal;
    if (!std::isfinite(metres) || !(pledged > 0) || !std::isfinite(pledged) || !(goal > 0) || !std::isfinite(goal))
        return 0;
    return pledged * std::clamp(metres / goal, 0.0, 1.0);
}

namespace {

struct CurrencySymbol
{
    QLocale::Language language;
    QString symbol;
};

// Qt's locale data knows each locale's own currency only, so the symbol of any other currency
// comes from the locales that use it: code -> (language, symbol), built once.
const QHash<QString, QList<CurrencySymbol>> &symbolsByCode()
{
    static const QHash<QString, QList<CurrencySymbol>> table = [] {
        QHash<QString, QList<CurrencySymbol>> out;
        const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        for (const QLocale &l : locales) {
            const QString code = l.currencySymbol(QLocale::CurrencyIsoCode);
            const QString symbol = l.currencySymbol(QLocale::CurrencySymbol);
            if (!code.isEmpty() && !symbol.isEmpty())
                out[code].append({l.language(), symbol});
        }
        return out;
    }();
    return table;
}

QString symbolFor(const QString &code, const QLocale &locale)
{
    if (code == locale.currencySymbol(QLocale::CurrencyIsoCode))
        return locale.currencySymbol(QLocale::CurrencySymbol);
    const auto it = symbolsByCode().constFind(code);
    if (it == symbolsByCode().constEnd() || it->isEmpty())
        return code;
    QString symbol = it->constFirst().symbol;
    for (const CurrencySymbol &s : *it) {
        if (s.language == locale.language()) {
            symbol = s.symbol;
            break;
        }
    }
    // A foreign currency must not pass for the reader's own: Canadian dollars shown in a US
    // locale would read as "$", so the code stands in for the symbol there.
    if (symbol == locale.currencySymbol(QLocale::CurrencySymbol))
        return code;
    return symbol;
}

// ISO 4217 minor units of the currencies that do not use two decimals.
int decimalsFor(const QString &code)
{
    static const QStringList none = {u"BIF"_s, u"CLP"_s, u"DJF"_s, u"GNF"_s, u"ISK"_s, u"JPY"_s, u"KMF"_s, u"KRW"_s,
                                     u"PYG"_s, u"RWF"_s, u"UGX"_s, u"UYI"_s, u"VND"_s, u"VUV"_s, u"XAF"_s, u"XOF"_s,
                                     u"XPF"_s};
    static const QStringList three = {u"BHD"_s, u"IQD"_s, u"JOD"_s, u"KWD"_s, u"LYD"_s, u"OMR"_s, u"TND"_s};
    if (none.contains(code))
        return 0;
    if (three.contains(code))
        return 3;
    return 2;
}

} // namespace

QString Fundraising::money(double amount, const QLocale &locale) const
{
    const QString code = currency.trimmed().toUpper();
    return locale.toCurrencyString(amount, symbolFor(code, locale), decimalsFor(code));
}

void Fundraising::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("pledged", pledged);
    w.field("currency", currency);
    w.field("goalMetres", goalMetres);
    w.endObject();
}

Fundraising Fundraising::fromJson(const json::Value &v)
{
    const json::Object o = v.toObject();
    Fundraising f;
    f.pledged = o.required<double>("pledged");
    f.currency = o.required<QString>("currency");
    f.goalMetres = o.required<double>("goalMetres");
    return f;
}
