#pragma once

#include "app/controller_catalogue.h"

#include <QDialog>
#include <QJsonArray>

class QLabel;
class QTableWidget;
class QVBoxLayout;

// The read-only viewer of the model catalogue: the model codes above, the
// details of the model double-clicked below.
class ModelCatalogueDialog : public QDialog {
    Q_OBJECT
public:
    // Reads the catalogue file at `path`.
    ModelCatalogueDialog(QWidget* parent, const QString& path);

    void showModelDetails(int row);

    QTableWidget* modelList() const { return m_list; }
    QLabel* hintLabel() const { return m_hint; }
    QVBoxLayout* topArea() const { return m_top; }
    QVBoxLayout* leftColumn() const { return m_left; }
    QVBoxLayout* rightColumn() const { return m_right; }
    int shownRow() const { return m_shownRow; }

private:
    void addFieldSection(QVBoxLayout* column, int spacingBefore, const QString& title,
                         const QList<catalogue::FieldRow>& rows);
    void addAxisTable(const catalogue::AxisTable& axes);

    QJsonArray m_models;
    QTableWidget* m_list = nullptr;
    QLabel* m_hint = nullptr;
    QVBoxLayout* m_top = nullptr;
    QVBoxLayout* m_left = nullptr;
    QVBoxLayout* m_right = nullptr;
    int m_shownRow = -1;
};
