/*
 * Declares the bar's text getters, its two change signals and access to the individual controls.
 */
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

// Search field, scope, type and status lists and the "显示:" boxes above the
// variable list panel's table.
class VariableFilterBar : public QWidget {
    Q_OBJECT

public:
    explicit VariableFilterBar(QWidget* parent = nullptr);

    QString searchText() const;
    QString scopeText() const;
    QString typeText() const;
    QString statusText() const;

    QLineEdit* searchEdit() const { return m_searchEdit; }
    QComboBox* scopeCombo() const { return m_scopeCombo; }
    QComboBox* typeCombo() const { return m_typeCombo; }
    QComboBox* statusCombo() const { return m_statusCombo; }
    // `which` runs from 0 to 2 and is not checked: global, local, unused.
    QCheckBox* showCheck(int which) const { return m_showChecks[which]; }

public slots:
    void clearFilters();

signals:
    // Sent apart from filterChanged, so a listener has to connect to both to follow every control.
    void searchTextChanged(const QString& text);
    void filterChanged();

private:
    QLineEdit* m_searchEdit = nullptr;
    QComboBox* m_scopeCombo = nullptr;
    QComboBox* m_typeCombo = nullptr;
    QComboBox* m_statusCombo = nullptr;
    QCheckBox* m_showChecks[3] = {};
};
