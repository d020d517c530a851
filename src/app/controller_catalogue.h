#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The catalogue of controller models that comes with the tool, read from
// "型号数据.json" beside the executable, and the details of one model as the
// viewer lays them out. Plain code; the dialog only shows it.
namespace catalogue {

// The catalogue file, read from the application folder and never written.
inline const QString ModelCatalogFile = QStringLiteral("型号数据.json");

// The catalogue file's path: the application folder followed by "/" and
// ModelCatalogFile; tests install their own (an empty source: the default).
using PathSource = std::function<QString()>;
void setPathSource(PathSource source);
QString catalogueFilePath();

// The models under "型号列表", or an empty list when the file is missing,
// unreadable, not JSON, not an object or has no models.
QJsonArray loadModels(const QString& path);

// One line of a parameter section.
struct FieldRow {
    QString label;   // empty for a line without label
    QString value;   // empty when the file gives nothing
    bool operator==(const FieldRow& other) const { return label == other.label && value == other.value; }
};

// The axis table: the kept keys after "轴" and one row of texts per axis
// (the per-axis entries, untrimmed; empty where the file gives none).
struct AxisTable {
    QStringList columns;            // "轴" first
    QList<QStringList> rows;        // cell 0 is "%1 轴"
};

struct ModelDetails {
    bool hasAxisTable = false;
    AxisTable axes;
    QList<FieldRow> axisNotes;
    QList<FieldRow> communication;
    QList<FieldRow> inputPower;
    QList<FieldRow> normalIo;
    QList<FieldRow> highSpeedIo;
};

QString modelCode(const QJsonValue& model);
QString modelField(const QJsonObject& model, const QString& section, const QString& key);
QString formatPoints(const QString& points, const QString& type);
QList<FieldRow> axisNoteRows(const QString& notes);
ModelDetails detailsOf(const QJsonValue& model);
// True when a section of these rows is shown: some row has a value.
bool sectionShown(const QList<FieldRow>& rows);

} // namespace catalogue
