#pragma once

#include "variables/coordinate_table.h"

#include <QDialog>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class QTableWidget;
class QPushButton;

// Grid of the coordinate sets 0 to 31 with their Modbus addresses. The
// static functions are the coordinate table itself and need no instance.
class CoordinateManagerDialog : public QDialog {
    Q_OBJECT

public:
    using CoordinateData = CoordinateTable::CoordinateData;

    static constexpr int kRowCount = 32;

    // The coordinate table itself, under the dialog's name; it lives in the
    // store's library, which links no widgets.
    static inline QMap<int, CoordinateData>& s_coordinateData = CoordinateTable::s_coordinateData;

    explicit CoordinateManagerDialog(QWidget* parent = nullptr);

    static CoordinateData getCoordinate(int index) { return CoordinateTable::getCoordinate(index); }
    static void setCoordinate(int index, double x, double y, double z, double u)
    {
        CoordinateTable::setCoordinate(index, x, y, z, u);
    }
    static QMap<int, CoordinateData> getAllCoordinates() { return CoordinateTable::getAllCoordinates(); }
    static void setAllCoordinates(const QMap<int, CoordinateData>& coordinates)
    {
        CoordinateTable::setAllCoordinates(coordinates);
    }
    static void clearAllCoordinates() { CoordinateTable::clearAllCoordinates(); }
    static QJsonObject serialize() { return CoordinateTable::serialize(); }
    static void deserialize(const QJsonObject& json) { CoordinateTable::deserialize(json); }

    // The text of the Modbus address column for one row.
    static QString modbusAddressText(int row);

    // Seams for the modal parts, so the dialog runs headless in tests:
    // the value editor returns the new value or nothing on Cancel; the
    // notifier shows an information message (title, text).
    using ValuePrompt = std::function<std::optional<double>(QWidget* parent, double current)>;
    using Notifier = std::function<void(QWidget* parent, const QString& title, const QString& text)>;
    void setValuePrompt(ValuePrompt prompt);
    void setNotifier(Notifier notifier);

    QTableWidget* table() const { return m_table; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* closeButton() const { return m_closeButton; }

public slots:
    void onCellDoubleClicked(int row, int column);
    void onSaveButtonClicked();

private:
    void initTableData();
    void updateModbusAddress(int row);
    void syncFromStaticData();
    void syncToStaticData();

    QTableWidget* m_table = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    ValuePrompt m_valuePrompt;
    Notifier m_notifier;
};
