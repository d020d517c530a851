#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// The settings of a component kind as data: one rule per setting (its
// parameter key, its form and what a setter accepts) and the current
// values. Every setter, the reader and the writer of the kinds run through
// this one table.
class ComponentSettings {
public:
    enum class Form { Real, Whole, Text };
    enum class Check {
        Any,          // every value of the form
        Positive,     // greater than 0 (NaN refused)
        NonNegative,  // 0 or greater (NaN refused)
        Range,        // whole numbers from low to high, inclusive
        OneOf,        // one of the allowed texts, case-sensitive
        ClampToBound  // never refused: min(value, setting `bound`), then <= 0 or NaN becomes 0
    };
    struct Rule {
        QString key;
        Form form;
        Check check;
        QVariant initial;
        int low = 0;
        int high = 0;
        QStringList allowed;
        QString bound;
    };

    explicit ComponentSettings(QList<Rule> rules);

    // Stores the value when its rule accepts it (converted to the rule's
    // form, clamped where the rule clamps) and returns true; a key without a
    // rule, a value of another form or one the rule refuses changes nothing.
    bool store(const QString& key, const QVariant& value);

    QVariant value(const QString& key) const { return m_values.value(key); }
    double real(const QString& key) const { return m_values.value(key).toDouble(); }
    int whole(const QString& key) const { return m_values.value(key).toInt(); }
    QString text(const QString& key) const { return m_values.value(key).toString(); }

    // Every setting in rule order, as JSON values.
    QStringList keys() const;
    QJsonObject toJson() const;

private:
    const Rule* rule(const QString& key) const;

    QList<Rule> m_rules;
    QMap<QString, QVariant> m_values;
};
